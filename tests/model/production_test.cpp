// The producers, the kind-14 and kind-15 alternation, the large buildings'
// production, the kind-17 activation and upkeep, and the main facility's
// per-second counters.
#include <functional>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using Prepare = std::function<void(scr::GameState*)>;

// What a producer step may change.
struct Observed {
  // The expected values are written by position, so the order here has to match both Observe and
  // the rows. {7, 0, 0, 2, 0, 0, 0, 0, 0} means 7 main and 2 kind-6 units with the kind-6 counter
  // at 0. A field added in the middle would shift the numbers of all rows.
  int32_t main, site1, site2, kind6Stock, kind6Counter, kind7Stock, kind7Counter, kind13Stock, kind13Counter;
  // All nine values are compared, so a step that touches another producer's stock or counter fails
  // too, not just one that gets its own result wrong.
  bool operator==(const Observed&) const = default;
};

class Production : public ModelTest {
 protected:
  Observed Observe(scr::GameState* s) {
    // Listed in the declaration order of Observed. All the fields are int32_t, so the compiler
    // would accept two swapped entries without a word.
    return {s->MainStock,
            At(s->WorldMap->SiteLevels, 1),
            At(s->WorldMap->SiteLevels, 2),
            s->Kind6Producer->Stock,
            s->Kind6Producer->StepCounter,
            s->Kind7Producer->Stock,
            s->Kind7Producer->StepCounter,
            s->Kind13Producer->Stock,
            s->Kind13Producer->StepCounter};
  }
  // Writes the level straight into the map without any claim, so a test can give a site exactly
  // the amount that a step needs, or one too few.
  void Site(scr::GameState* s, int32_t site, int32_t level) { SetAt(s->WorldMap->SiteLevels, site, level); }
};

// GoogleTest finds this function by argument-dependent lookup when a comparison fails, so it has
// to stay in the namespace of Observed. Producers are printed as stock/counter: "k6 1/0" is one
// unit and a counter of 0.
void PrintTo(const Observed& o, std::ostream* os) {
  *os << "main " << o.main << " site1 " << o.site1 << " site2 " << o.site2 << " k6 " << o.kind6Stock << "/" << o.kind6Counter << " k7 "
      << o.kind7Stock << "/" << o.kind7Counter << " k13 " << o.kind13Stock << "/" << o.kind13Counter;
}

// A step needs its full inputs even when it takes nothing yet; if they are missing, the counter
// stays where it is and earlier progress is kept. The inputs go only on the step that completes a
// unit: the second for kind 6 (3 main), the third for kind 7 (2 site-1 levels and a kind-6 unit),
// the fourth for kind 13 (3 site-2 levels).
TEST_F(Production, EachProducerStepsOnlyWithItsInputsAndTakesThemOnTheCompletingStep) {
  enum Which { kSix, kSeven, kThirteen };
  struct Case {
    const char* why;
    Which producer;
    bool working;
    Prepare prepare;
    Observed expected;  // all other values start at 0 (main 10, sites 1 and 2 at 0)
  } cases[] = {
      {"kind 6: a first step takes nothing", kSix, true, [](scr::GameState* s) { s->MainStock = 3; },
       {3, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"kind 6: the second step takes 3 main for a unit", kSix, true,
       [](scr::GameState* s) {
         s->MainStock = 3;
         // One step is done already, so this is the completing one: 3 main less 3 leaves 0, the
         // stock rises to 1 and the counter returns to 0.
         s->Kind6Producer->StepCounter = 1;
       },
       {0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"kind 6: with 2 main it does not step", kSix, true,
       [](scr::GameState* s) {
         // One main short of the 3 needed. The counter has to stay at 1, neither completing nor
         // falling back to 0.
         s->MainStock = 2;
         s->Kind6Producer->StepCounter = 1;
       },
       {2, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"kind 6: not on a second that is not working", kSix, false, [](scr::GameState*) {}, {10, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"kind 6: not while paused", kSix, true, [](scr::GameState* s) { s->Kind6Producer->Paused = 1; },
       {10, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"kind 6: not at its cap", kSix, true, [](scr::GameState* s) { s->Kind6Producer->Stock = 250; },
       {10, 0, 0, 250, 0, 0, 0, 0, 0}},
      {"kind 6: at storage tier 2 the cap is 500", kSix, true,
       [](scr::GameState* s) {
         s->StorageTier = 2;
         // 250 is the normal cap, at which the row above does not step. Under the cap of 500 the
         // counter moves to 1, and no main is taken because it is a first step.
         s->Kind6Producer->Stock = 250;
       },
       {10, 0, 0, 250, 1, 0, 0, 0, 0}},
      {"kind 6: option 2 makes a second unit", kSix, true,
       [](scr::GameState* s) {
         // Options are stored as bits, and 3 is options 1 and 2 together (1 + 2). The second unit
         // costs nothing extra: main goes from 10 to 7 while the stock rises by 2.
         s->MainFacility->OptionBits = 3;
         s->Kind6Producer->StepCounter = 1;
       },
       {7, 0, 0, 2, 0, 0, 0, 0, 0}},
      {"kind 6: but only where there is room for it", kSix, true,
       [](scr::GameState* s) {
         s->MainFacility->OptionBits = 3;
         // One below the cap of 250: the regular unit fills it and the second is dropped rather
         // than pushing the stock to 251. The price of 3 main is paid all the same.
         s->Kind6Producer->Stock = 249;
         s->Kind6Producer->StepCounter = 1;
       },
       {7, 0, 0, 250, 0, 0, 0, 0, 0}},
      {"kind 6: a damaged counter past its unit completes at once", kSix, true,
       [](scr::GameState* s) { s->Kind6Producer->StepCounter = 9; }, {7, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"kind 7: the third step takes 2 site-1 levels and a kind-6 unit", kSeven, true,
       [this](scr::GameState* s) {
         Site(s, 1, 2);
         s->Kind6Producer->Stock = 1;
         // The next step is the third. The inputs set above are exactly what it takes, so site 1
         // and the kind-6 stock both end at 0.
         s->Kind7Producer->StepCounter = 2;
       },
       {10, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"kind 7: an earlier step takes nothing", kSeven, true,
       [this](scr::GameState* s) {
         Site(s, 1, 2);
         s->Kind6Producer->Stock = 1;
         s->Kind7Producer->StepCounter = 1;
       },
       {10, 2, 0, 1, 0, 0, 2, 0, 0}},
      {"kind 7: site 1 at level 1 stops it", kSeven, true,
       [this](scr::GameState* s) {
         Site(s, 1, 1);
         // Plenty of kind-6 units, so that the site level is the one input missing. The next row
         // turns this round, with site 1 at 9 and no kind-6 unit.
         s->Kind6Producer->Stock = 5;
         s->Kind7Producer->StepCounter = 2;
       },
       {10, 1, 0, 5, 0, 0, 2, 0, 0}},
      {"kind 7: no kind-6 unit stops it", kSeven, true,
       [this](scr::GameState* s) {
         Site(s, 1, 9);
         s->Kind7Producer->StepCounter = 2;
       },
       {10, 9, 0, 0, 0, 0, 2, 0, 0}},
      {"kind 7: not at its cap of 150", kSeven, true,
       [this](scr::GameState* s) {
         Site(s, 1, 9);
         s->Kind6Producer->Stock = 1;
         s->Kind7Producer->Stock = 150;
       },
       {10, 9, 0, 1, 0, 150, 0, 0, 0}},
      {"kind 13: the fourth step takes 3 site-2 levels", kThirteen, true,
       [this](scr::GameState* s) {
         Site(s, 2, 3);
         s->Kind13Producer->StepCounter = 3;
       },
       {10, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"kind 13: site 2 at level 2 stops it", kThirteen, true,
       [this](scr::GameState* s) {
         Site(s, 2, 2);
         s->Kind13Producer->StepCounter = 3;
       },
       {10, 0, 2, 0, 0, 0, 0, 0, 3}},
      {"kind 13: an earlier step takes nothing", kThirteen, true,
       [this](scr::GameState* s) {
         Site(s, 2, 3);
         // The third step moves the counter to 3 and leaves site 2 at 3, as the levels are taken
         // only by the fourth.
         s->Kind13Producer->StepCounter = 2;
       },
       {10, 0, 3, 0, 0, 0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    // Set before the row's preparation, so that a row can replace it with its own amount. The
    // other order would undo rows such as the one with 2 main.
    s->MainStock = 10;
    c.prepare(s);
    switch (c.producer) {
      case kSix: bodies::Kind6Producer_Step(vm, s->Kind6Producer, s, c.working); break;
      case kSeven: bodies::Kind7Producer_Step(vm, s->Kind7Producer, s, c.working); break;
      case kThirteen: bodies::Kind13Producer_Step(vm, s->Kind13Producer, s, c.working); break;
    }
    EXPECT_EQ(Observe(s), c.expected);
  }
}

// A step counter already past the step that completes a unit (only a
// damaged state holds one) completes the unit at the next step and starts
// again from 0, rather than climbing for ever.
TEST_F(Production, ACounterPastItsUnitCompletesAtOnce) {
  struct Case {
    const char* why;
    // These return references, so that one function serves both to set the counter and to read it
    // back. The lambdas must spell out int32_t& as their return type; left to deduction they would
    // return a copy, and the reference would not reach the state.
    std::function<int32_t&(scr::GameState*)> counter, units;
    std::function<void(scr::GameState*)> step;
    int32_t past;
  } cases[] = {
      {"kind 7, two steps past its third", [](scr::GameState* s) -> int32_t& { return s->Kind7Producer->StepCounter; },
       [](scr::GameState* s) -> int32_t& { return s->Kind7Producer->Stock; },
       [this](scr::GameState* s) { bodies::Kind7Producer_Step(vm, s->Kind7Producer, s, true); }, 4},
      {"kind 13, past its fourth", [](scr::GameState* s) -> int32_t& { return s->Kind13Producer->StepCounter; },
       [](scr::GameState* s) -> int32_t& { return s->Kind13Producer->Stock; },
       [this](scr::GameState* s) { bodies::Kind13Producer_Step(vm, s->Kind13Producer, s, true); }, 9},
      {"kind 14, at 3 where its third step leaves 0", [](scr::GameState* s) -> int32_t& { return s->Kind14Building->Progress; },
       [](scr::GameState* s) -> int32_t& { return s->Kind14Building->Count; },
       [this](scr::GameState* s) { bodies::LargeBuilding_StepProduction(vm, s->Kind14Building, s, true); }, 3},
      {"kind 18, past its 30th", [](scr::GameState* s) -> int32_t& { return s->Kind18Building->Progress; },
       [](scr::GameState* s) -> int32_t& { return s->Kind18Building->Count; },
       [this](scr::GameState* s) { bodies::LargeBuilding_StepKind18(vm, s->Kind18Building, s, true); }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    // Level 6 covers the dearest site input here, the 3 levels of kind 13, so a missing input
    // cannot be what stops a step. Kind 7 also needs the kind-6 stock set below.
    for (int32_t site = 1; site <= 3; ++site) Site(s, site, 6);
    s->Kind6Producer->Stock = 5;
    c.counter(s) = c.past;
    c.step(s);
    // Exactly one unit, however far past the counter was. The surplus is dropped and not carried
    // over: kind 18 starts at 40, and the counter ends at 0, not at 10.
    EXPECT_EQ(c.units(s), 1);
    EXPECT_EQ(c.counter(s), 0);
  }
}

TEST_F(Production, AProducerUnderConstructionOnlyCountsDown) {
  // Both values are tried because construction goes on in seconds that are not working, while
  // production does not.
  for (bool working : {true, false}) {
    SCOPED_TRACE(working);
    scr::GameState* s = FullBase();
    s->MainStock = 10;
    s->Kind6Producer->BuildWorkLeft = 2;
    // One step short of a unit and with 10 main in stock, production would complete here if
    // construction did not hold it back, so the unchanged counter and stock below mean something.
    s->Kind6Producer->StepCounter = 1;
    bodies::Kind6Producer_Step(vm, s->Kind6Producer, s, working);
    EXPECT_EQ(s->Kind6Producer->BuildWorkLeft, 1);
    EXPECT_EQ(s->Kind6Producer->StepCounter, 1);
    EXPECT_EQ(s->MainStock, 10);
    // A producer that is not placed does nothing at all.
    scr::GameState* fresh = NewState();
    // Build work on a producer without a tile is an artificial state. It shows that the test for
    // being placed comes before the countdown, so the 2 must stay.
    fresh->Kind7Producer->BuildWorkLeft = 2;
    bodies::Kind7Producer_Step(vm, fresh->Kind7Producer, fresh, working);
    EXPECT_EQ(fresh->Kind7Producer->BuildWorkLeft, 2);
  }
}

// Both buildings draw on site 3, and Kind15First says which one steps first. When exactly one of
// them makes a unit, the other goes first next time; when both or neither do, the order stays.
// With level 2 and both at progress 2, the first takes the 2 levels and leaves nothing for the
// second.
TEST_F(Production, KindsFourteenAndFifteenTakeTurnsAtSiteThree) {
  struct Case {
    const char* why;
    int32_t kind15First, site3, progress14, progress15;
    // run14 and run15 tell which building may work in this step. With extra set, the step is an
    // additional one and runs only the flagged kinds; the order still changes by the same rule.
    bool run14, run15, extra;
    int32_t count14, count15, site3After, kind15FirstAfter;
  } cases[] = {
      {"kind 14 first takes the 2 levels; kind 15 goes first next", 0, 2, 2, 2, true, true, false, 1, 0, 0, 1},
      {"kind 15 first takes them; kind 14 goes first next", 1, 2, 2, 2, true, true, false, 0, 1, 0, 0},
      {"both produce: the order stays", 1, 4, 2, 2, true, true, false, 1, 1, 0, 1},
      {"neither produces: the order stays", 1, 1, 2, 2, true, true, false, 0, 0, 1, 1},
      {"an extra step runs only the flagged kind", 1, 4, 2, 2, false, true, true, 0, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    s->Kind15First = c.kind15First;
    SetAt(s->WorldMap->SiteLevels, 3, c.site3);
    // Two steps are done, so the next one completes a unit if the site still holds 2 levels. The
    // outcome then depends on the order and the level alone.
    s->Kind14Building->Progress = c.progress14;
    s->Kind15Building->Progress = c.progress15;
    bodies::GameState_StepKind14And15(vm, s, c.run14, c.run15, c.extra);
    EXPECT_EQ(s->Kind14Building->Count, c.count14);
    EXPECT_EQ(s->Kind15Building->Count, c.count15);
    EXPECT_EQ(At(s->WorldMap->SiteLevels, 3), c.site3After);
    EXPECT_EQ(s->Kind15First, c.kind15FirstAfter);
  }
}

TEST_F(Production, ARegularStepCountsDownBothBuildingsEvenWhenNotWorking) {
  scr::GameState* s = FullBase();
  s->Kind14Building->BuildWorkLeft = 3;
  s->Kind15Building->BuildWorkLeft = 1;
  // Neither kind is flagged to work and this is not an extra step, yet both countdowns go down by
  // 1. Tying the countdown to the flags would stall construction in idle seconds.
  bodies::GameState_StepKind14And15(vm, s, false, false, false);
  EXPECT_EQ(s->Kind14Building->BuildWorkLeft, 2);
  EXPECT_EQ(s->Kind15Building->BuildWorkLeft, 0);
  // An extra step leaves an unflagged building alone.
  bodies::GameState_StepKind14And15(vm, s, true, false, true);
  EXPECT_EQ(s->Kind14Building->BuildWorkLeft, 1);
}

using LargeBuildings = Production;

// The capacity is 250 with kind 16 standing, and 100 without it or while it is being demolished.
// Being above the capacity stops production but does not cut the count. A unit takes three steps
// and 2 levels of site 3, which are taken on the last of them.
TEST_F(LargeBuildings, ProductionOfKindFourteen) {
  struct Case {
    const char* why;
    Prepare prepare;
    bool working;
    // The expected return value: true only for the step that completes a unit, not for one that
    // merely makes progress.
    bool unit;
    int32_t count, progress, site3, buildWorkLeft;
  } cases[] = {
      {"under construction it only counts down, working or not", [](scr::GameState* s) { s->Kind14Building->BuildWorkLeft = 2; },
       false, false, 0, 0, 6, 1},
      {"a step with site 3 at 2 takes nothing yet", [](scr::GameState*) {}, true, false, 0, 1, 6, 0},
      {"the third step takes 2 levels for a unit", [](scr::GameState* s) { s->Kind14Building->Progress = 2; }, true, true, 1, 0, 4, 0},
      {"site 3 at level 1 stops it", [this](scr::GameState* s) { Site(s, 3, 1); }, true, false, 0, 0, 1, 0},
      {"not on a second that is not working", [](scr::GameState*) {}, false, false, 0, 0, 6, 0},
      {"not while paused", [](scr::GameState* s) { s->Kind14Building->Paused = 1; }, true, false, 0, 0, 6, 0},
      {"with kind 16 standing it goes on past 100", [](scr::GameState* s) { s->Kind14Building->Count = 100; }, true, false, 100, 1, 6, 0},
      {"it stops at 250", [](scr::GameState* s) { s->Kind14Building->Count = 250; }, true, false, 250, 0, 6, 0},
      {"while kind 16 is demolished the capacity is 100 at once",
       [](scr::GameState* s) {
         s->Kind14Building->Count = 120;
         // Kind 16 still has its tile, but its demolition has begun, and that alone lowers the
         // capacity. The 120 units stay as they are and the progress does not move.
         s->DemolitionKind = 16;
       },
       true, false, 120, 0, 6, 0},
      {"without kind 16 it stops at 100",
       [](scr::GameState* s) {
         s->Kind16Building->Tile = 0;
         s->Kind14Building->Count = 100;
       },
       true, false, 100, 0, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    // Given before the preparation, so that the row with site 3 at level 1 can override it.
    Site(s, 3, 6);
    c.prepare(s);
    EXPECT_EQ(bodies::LargeBuilding_StepProduction(vm, s->Kind14Building, s, c.working) != 0, c.unit);
    EXPECT_EQ(s->Kind14Building->Count, c.count);
    EXPECT_EQ(s->Kind14Building->Progress, c.progress);
    EXPECT_EQ(At(s->WorldMap->SiteLevels, 3), c.site3);
    EXPECT_EQ(s->Kind14Building->BuildWorkLeft, c.buildWorkLeft);
  }
}

// Kind 18 has conditions of its own on top of being placed and built: its count must be below the
// level of kind 17, which is 2 in a full base, and the upkeep must not be overdue, which it is at
// minute 60.
TEST_F(LargeBuildings, OnlyKindsFourteenFifteenAndEighteenProduce) {
  struct Case {
    const char* why;
    int32_t kind;
    Prepare prepare;
    bool canProduce;
  } cases[] = {
      {"kind 14 built and idle", 14, [](scr::GameState*) {}, true},
      {"kind 15 built and idle", 15, [](scr::GameState*) {}, true},
      {"kind 16 never", 16, [](scr::GameState*) {}, false},
      {"kind 17 never", 17, [](scr::GameState*) {}, false},
      {"kind 18 below the kind-17 level", 18, [](scr::GameState*) {}, true},
      {"kind 18 at the kind-17 level", 18, [](scr::GameState* s) { s->Kind18Building->Count = 2; }, false},
      {"kind 18 while the upkeep is overdue", 18, [](scr::GameState* s) { s->UpkeepMinute = 60; }, false},
      {"kind 15 not placed", 15, [](scr::GameState* s) { s->Kind15Building->Tile = 0; }, false},
      {"kind 15 under construction", 15, [](scr::GameState* s) { s->Kind15Building->BuildWorkLeft = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    c.prepare(s);
    scr::LargeBuilding* b = bodies::GameState_LargeBuildingOfKind(vm, s, c.kind);
    EXPECT_EQ(bodies::LargeBuilding_CanProduce(vm, b, s) != 0, c.canProduce);
  }
}

TEST_F(LargeBuildings, KindEighteenMakesAUnitEveryThirtyWorkingSecondsUpToTheKind17Level) {
  scr::GameState* s = FullBase();  // kind 17 at level 2
  scr::LargeBuilding* b = s->Kind18Building;
  // 29 steps, one short of a unit: the count must still be 0 and the progress must show all 29.
  for (int32_t second = 1; second <= 29; ++second) bodies::LargeBuilding_StepKind18(vm, b, s, true);
  EXPECT_EQ(b->Count, 0);
  EXPECT_EQ(b->Progress, 29);
  bodies::LargeBuilding_StepKind18(vm, b, s, false);  // an idle second does not count
  bodies::LargeBuilding_StepKind18(vm, b, s, true);
  EXPECT_EQ(b->Count, 1);
  EXPECT_EQ(b->Progress, 0);
  // Sixty seconds would be enough for two units, but with 1 made already there is room for only
  // one. The first 30 seconds make it, and the other 30 must not even move the progress, hence the
  // 0 below.
  for (int32_t second = 1; second <= 60; ++second) bodies::LargeBuilding_StepKind18(vm, b, s, true);
  EXPECT_EQ(b->Count, 2);  // full at the level
  EXPECT_EQ(b->Progress, 0);
  // Under construction it only counts down.
  b->BuildWorkLeft = 2;
  // Empties the building, so that being full cannot explain why the progress stays at 0;
  // construction must be the reason.
  b->Count = 0;
  bodies::LargeBuilding_StepKind18(vm, b, s, true);
  EXPECT_EQ(b->BuildWorkLeft, 1);
  EXPECT_EQ(b->Progress, 0);
}

// Kind 17's Count is its level: 0 is inactive, and activation sets it to 2. The units of kinds 14
// and 15 are only a condition, so their counts are compared with the starting values in every row.
TEST_F(LargeBuildings, KindSeventeenActivatesOnceWithTwoUnitsOfEachWithoutTakingThem) {
  struct Case {
    const char* why;
    int32_t kind, level, count14, count15, buildWorkLeft;
    bool activates;
  } cases[] = {
      {"two of each", 17, 0, 2, 2, 0, true},
      {"one kind-15 unit short", 17, 0, 5, 1, 0, false},
      {"already active", 17, 2, 9, 9, 0, false},
      {"still under construction", 17, 0, 2, 2, 1, false},
      {"another kind", 16, 0, 2, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    scr::LargeBuilding* b = bodies::GameState_LargeBuildingOfKind(vm, s, c.kind);
    // The level goes to kind 17 even when the row asks another building. In the row for kind 16
    // this shows that calling the function on the wrong building leaves kind 17 at 0.
    s->Kind17Building->Count = c.level;
    b->BuildWorkLeft = c.buildWorkLeft;
    s->Kind14Building->Count = c.count14;
    s->Kind15Building->Count = c.count15;
    EXPECT_EQ(bodies::LargeBuilding_ActivateKind17(vm, b, s) != 0, c.activates);
    EXPECT_EQ(s->Kind17Building->Count, c.activates ? 2 : c.level);
    EXPECT_EQ(s->Kind14Building->Count, c.count14);
    EXPECT_EQ(s->Kind15Building->Count, c.count15);
  }
}

// A minute that reaches 60 in this step and can be paid at once is on time; one that was at 60
// before is late. On-time payments below level 8 are counted. The third raises the level if each
// count was at least 2L + 1 before paying: at level 2, 5 units less 2 leave 3, the level becomes 3
// and the counter restarts at 0. With 4 units the payment is made, but the counter stays at 2.
TEST_F(LargeBuildings, UpkeepIsPaidEveryMinuteAndEveryThirdOnTimePaymentLevelsUp) {
  struct Case {
    const char* why;
    int32_t level, minute, payments, count14, count15;
    int32_t levelAfter, minuteAfter, paymentsAfter, count14After, count15After;
    bool overdueAfter;
  } cases[] = {
      {"an inactive building has no upkeep", 0, 59, 0, 5, 5, 0, 59, 0, 5, 5, false},
      {"the minute counts on", 2, 10, 0, 5, 5, 2, 11, 0, 5, 5, false},
      {"a due payment of L of each, counted", 2, 59, 0, 2, 2, 2, 0, 1, 0, 0, false},
      {"a count short: the upkeep waits at 60, overdue", 3, 59, 0, 3, 2, 3, 60, 0, 3, 2, true},
      {"still short a second later", 3, 60, 1, 3, 2, 3, 60, 1, 3, 2, true},
      {"paid late once both reach L: not counted", 3, 60, 1, 3, 3, 3, 0, 1, 0, 0, false},
      {"the third on-time payment with 2L + 1 of each levels up", 2, 59, 2, 5, 5, 3, 0, 0, 3, 3, false},
      {"with 4 of each it pays but waits for the next", 2, 59, 2, 4, 4, 2, 0, 2, 2, 2, false},
      {"a late third payment does not level up", 2, 60, 2, 9, 9, 2, 0, 2, 7, 7, false},
      {"at level 8 payments no longer count", 8, 59, 0, 20, 20, 8, 0, 0, 12, 12, false},
      // A minute counter above 60 is held only by a damaged state: it is due
      // like 60, so the upkeep cannot stop for good, but not overdue.
      {"a minute above 60 is paid once both counts cover it", 2, 61, 0, 5, 5, 2, 0, 1, 3, 3, false},
      {"a minute above 60 with a count short waits", 3, 75, 1, 3, 2, 3, 75, 1, 3, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    s->Kind17Building->Count = c.level;
    // A row that starts at 59 falls due within this one step, while a row that starts at 60 has
    // missed its second already. That difference decides whether a payment is counted.
    s->UpkeepMinute = c.minute;
    s->UpkeepPayments = c.payments;
    s->Kind14Building->Count = c.count14;
    s->Kind15Building->Count = c.count15;
    bodies::GameState_StepKind17Upkeep(vm, s);
    EXPECT_EQ(s->Kind17Building->Count, c.levelAfter);
    EXPECT_EQ(s->UpkeepMinute, c.minuteAfter);
    EXPECT_EQ(s->UpkeepPayments, c.paymentsAfter);
    EXPECT_EQ(s->Kind14Building->Count, c.count14After);
    EXPECT_EQ(s->Kind15Building->Count, c.count15After);
    // Overdue means a minute of exactly 60, so the row that waits at 75 still expects false.
    EXPECT_EQ(bodies::GameState_IsUpkeepOverdue(vm, s) != 0, c.overdueAfter);
  }
}

// The time left is the number of whole payments the units cover, times 60, less the seconds gone:
// 7 units at level 3 cover 2 payments, so 120 - 20 = 100. With 2 units no payment is covered and
// the result is 0, not -20.
TEST_F(LargeBuildings, UpkeepFiguresForTheViews) {
  struct Case {
    const char* why;
    int32_t level, minute, count14, count15, units;
    // An inactive building shows level 2, the one it would start at, but its requirement is 1,
    // which is 2L + 1 for the stored level 0. At level 8 the formula still gives 17, although the
    // level cannot rise.
    int32_t shownLevel, requirement, secondsLeft;
    // This depends on the level and on the counts of kinds 14 and 15, not on the units passed for
    // the time left. The third row is true with only 2 units passed, because both counts are 7.
    bool canLevel;
  } cases[] = {
      {"7 units at level 3, 20 s into the minute", 3, 20, 7, 7, 7, 3, 7, 100, true},
      {"one unit too few to level", 3, 20, 7, 6, 7, 3, 7, 100, false},
      {"fewer units than the level: no time left", 3, 20, 7, 7, 2, 3, 7, 0, true},
      {"inactive: figures at the activation level", 0, 0, 9, 9, 5, 2, 1, 120, false},
      {"level 8 cannot rise", 8, 0, 99, 99, 16, 8, 17, 120, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    s->Kind17Building->Count = c.level;
    s->UpkeepMinute = c.minute;
    s->Kind14Building->Count = c.count14;
    s->Kind15Building->Count = c.count15;
    EXPECT_EQ(bodies::GameState_Kind17Level(vm, s), c.shownLevel);
    EXPECT_EQ(bodies::GameState_Kind17LevelRequirement(vm, s), c.requirement);
    EXPECT_EQ(bodies::GameState_UpkeepSecondsLeft(vm, s, c.units), c.secondsLeft);
    EXPECT_EQ(bodies::GameState_CanLevelKind17(vm, s) != 0, c.canLevel);
  }
}

TEST_F(LargeBuildings, DayCountdownFromTheSecondsElapsed) {
  struct Case {
    // Elapsed time has 64 bits and the countdown 32, so the limits must be applied before
    // narrowing. The low 32 bits of 1 << 40 are all zero: cut down first, it would look like no
    // time at all and give 86400 instead of 0.
    int64_t elapsed;
    int32_t countdown;
  } cases[] = {{-5, 86400}, {0, 86400}, {86000, 400}, {86399, 1}, {86400, 0}, {int64_t{1} << 40, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    scr::GameState* s = NewState();
    // The result is 86400 less the elapsed seconds, held between 0 and 86400. A negative time, as
    // after a clock set back, gives the full day and not more.
    bodies::GameState_UpdateDayCountdown(vm, s, c.elapsed);
    EXPECT_EQ(s->DayCountdown, c.countdown);
  }
}

using MainFacilityStep = ModelTest;

// The three kinds of work have separate counters, and each row runs one of them for a single
// second. An option's number stays set while its timer runs and returns to 0 when it ends, which
// is what frees the facility for the next one.
TEST_F(MainFacilityStep, CountersRunDownAndFinishTheirWork) {
  struct Case {
    const char* why;
    // Option n sets the bit 1 << (n - 1) when it finishes: option 3 turns 3 into 3 + 4 = 7, and
    // option 4 turns 7 into 15. The bit has to be combined with "or", since adding it would turn
    // the last row's 1 into 2 and so mark another option.
    int32_t levelUpLeft, buildLeft, option, timer, bits;
    int32_t level, levelUpLeftAfter, buildLeftAfter, optionAfter, timerAfter, bitsAfter;
  } cases[] = {
      {"the last level-up second raises the level", 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0},
      {"an earlier one does not", 2, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {"build work counts down", 0, 3, 0, 0, 0, 1, 0, 2, 0, 0, 0},
      {"a running option counts down", 0, 0, 2, 5, 1, 1, 0, 0, 2, 4, 1},
      {"option 3 finishing sets bit 4 and frees the facility", 0, 0, 3, 1, 3, 1, 0, 0, 0, 0, 7},
      {"option 4 finishing sets bit 8", 0, 0, 4, 1, 7, 1, 0, 0, 0, 0, 15},
      {"an option already researched is not added twice", 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = NewState();
    scr::MainFacility* m = s->MainFacility;
    m->LevelUpWorkLeft = c.levelUpLeft;
    m->BuildWorkLeft = c.buildLeft;
    m->Option = c.option;
    m->OptionTimer = c.timer;
    m->OptionBits = c.bits;
    bodies::MainFacility_Step(vm, m);
    // The expected level is absolute: the facility starts at level 1 in a new state, so only the
    // row whose level-up ends in this second expects 2.
    EXPECT_EQ(m->Level, c.level);
    EXPECT_EQ(m->LevelUpWorkLeft, c.levelUpLeftAfter);
    EXPECT_EQ(m->BuildWorkLeft, c.buildLeftAfter);
    EXPECT_EQ(m->Option, c.optionAfter);
    EXPECT_EQ(m->OptionTimer, c.timerAfter);
    EXPECT_EQ(m->OptionBits, c.bitsAfter);
  }
}

}  // namespace
}  // namespace orv::test
