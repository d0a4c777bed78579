// Automation: the status of each production category, the slots given to
// the ready ones, the phase that decides when they run, and the extra steps.
#include <functional>
#include <string>
#include <vector>

#include "model/model_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

using Prepare = std::function<void(scr::GameState*)>;

class Automation : public ModelTest {
 protected:
  // Levels run from -1 for an unclaimed site, through 0 for one just claimed, up to the cap of
  // 500.
  void Site(scr::GameState* s, int32_t site, int32_t level) { SetAt(s->WorldMap->SiteLevels, site, level); }
  // Copies the ten slots into a vector, so a test can compare the whole assignment at once. The
  // index is the category and the value its slot number.
  std::vector<int32_t> Slots(scr::GameState* s) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < 10; ++i) out.push_back(At(s->Automation->Slots, i));
    return out;
  }
};

TEST_F(Automation, CategoryStatusTestsBuiltBusyPausedFullAndInputInThatOrder) {
  // A full base: every site claimed at level 0, every producer built and
  // empty, no main stock.
  struct Case {
    const char* why;
    int32_t category;
    Prepare prepare;
    // 0 is ready, 1 not built or unclaimed, 2 being built, claimed or levelled up, 3 paused, 4
    // full and 5 short of input. When several of the non-zero ones apply, the lowest is returned.
    int32_t status;
  } cases[] = {
      {"site 3 ready", 0, [](scr::GameState*) {}, 0},
      {"site 3 unclaimed", 0, [this](scr::GameState* s) { Site(s, 3, -1); }, 1},
      {"site 3 being claimed, even while paused", 0,
       [](scr::GameState* s) {
         // Two conditions hold at once here: the claim gives 2 and the pause would give 3. The
         // expected 2 fixes their order.
         s->WorldMap->Worker0Site = 3;
         s->BaseCore->SitesPaused = 1;
       },
       2},
      {"paused sites, even when full", 0,
       [this](scr::GameState* s) {
         // Paused and at the cap together: 3 is expected and not 4, so the pause is tested before
         // the level.
         s->BaseCore->SitesPaused = 1;
         Site(s, 3, 500);
       },
       3},
      {"site 3 at the cap", 0, [this](scr::GameState* s) { Site(s, 3, 500); }, 4},
      {"kind 14 not placed", 2, [](scr::GameState* s) { s->Kind14Building->Tile = 0; }, 1},
      {"kind 14 under construction", 2, [](scr::GameState* s) { s->Kind14Building->BuildWorkLeft = 3; }, 2},
      {"kind 14 paused", 2, [](scr::GameState* s) { s->Kind14Building->Paused = 1; }, 3},
      {"kind 15 full before its input is tested", 1, [](scr::GameState* s) { s->Kind15Building->Count = 250; }, 4},
      {"kind 14 with site 3 at 1 lacks input", 2, [this](scr::GameState* s) { Site(s, 3, 1); }, 5},
      {"kind 14 with site 3 at 2 is ready", 2, [this](scr::GameState* s) { Site(s, 3, 2); }, 0},
      {"the main stock is ready", 3, [](scr::GameState*) {}, 0},
      {"the main stock during a base level-up", 3, [](scr::GameState* s) { s->LevelUpWorkLeft = 5; }, 2},
      {"the main stock paused", 3, [](scr::GameState* s) { s->MainPaused = 1; }, 3},
      {"the main stock at its cap", 3, [](scr::GameState* s) { s->MainStock = 500; }, 4},
      {"kind 6 needs 3 main stock", 5, [](scr::GameState* s) { s->MainStock = 2; }, 5},
      {"kind 6 with 3", 5, [](scr::GameState* s) { s->MainStock = 3; }, 0},
      {"kind 6 full", 5,
       [](scr::GameState* s) {
         // Exactly the input that kind 6 needs, so the status can only come from its full stock.
         s->MainStock = 3;
         s->Kind6Producer->Stock = 250;
       },
       4},
      {"kind 7 without a kind-6 unit", 6, [this](scr::GameState* s) { Site(s, 1, 9); }, 5},
      {"kind 7 with site 1 at 1", 6,
       [this](scr::GameState* s) {
         // One below the 2 that kind 7 needs from site 1, while the kind-6 unit is present.
         // Together with the case before it, this shows that either input missing is enough for
         // status 5.
         Site(s, 1, 1);
         s->Kind6Producer->Stock = 1;
       },
       5},
      {"kind 7 with both inputs", 6,
       [this](scr::GameState* s) {
         // The smallest amounts that make kind 7 ready: 2 from site 1 and one kind-6 unit.
         Site(s, 1, 2);
         s->Kind6Producer->Stock = 1;
       },
       0},
      {"kind 7 not placed", 6, [](scr::GameState* s) { s->Kind7Producer->Tile = 0; }, 1},
      {"kind 13 with site 2 at 2", 8, [this](scr::GameState* s) { Site(s, 2, 2); }, 5},
      {"kind 13 with site 2 at 3", 8, [this](scr::GameState* s) { Site(s, 2, 3); }, 0},
      {"kind 13 paused", 8,
       [this](scr::GameState* s) {
         Site(s, 2, 3);
         s->Kind13Producer->Paused = 1;
       },
       3},
      {"site 4", 9, [this](scr::GameState* s) { Site(s, 4, -1); }, 1},
      {"any other category is site 4", 12, [this](scr::GameState* s) { Site(s, 4, -1); }, 1},
      {"a negative one too", -1, [](scr::GameState* s) { s->WorldMap->Worker2Site = 4; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new base for each case, so what one case prepares does not reach the next.
    scr::GameState* s = FullBase();
    c.prepare(s);
    EXPECT_EQ(bodies::GameState_CategoryStatus(vm, s, c.category), c.status);
  }
  scr::GameState* s = FullBase();
  // With an empty main stock and sites at level 0 the producers are built but have no input, so
  // they do not count.
  EXPECT_EQ(bodies::GameState_IdleCategoryCount(vm, s), 5);  // the four sites and the main stock
  // Three main stock is what kind 6 needs, and the main stock itself is far from its cap of 500,
  // so the count rises by exactly one.
  s->MainStock = 3;
  EXPECT_EQ(bodies::GameState_IdleCategoryCount(vm, s), 6);
}

// Adds a base with a known set of ready categories, so the expected slots can be written out in
// full.
class Assignment : public Automation {
 protected:
  // Exactly categories 0 (site 3), 3 (main stock) and 5 (kind 6) ready.
  scr::GameState* ThreeReady(int32_t level) {
    scr::GameState* s = FullBase();
    // Sites 1 and 4 are taken out by being full and site 2 by being unclaimed. Site 3 keeps the
    // level 0 of the full base and stays ready, but is too low to feed kind 14.
    Site(s, 1, 500);
    Site(s, 2, -1);
    Site(s, 4, 500);
    s->MainStock = 3;
    // The count of this building is the automation level, which limits how many slots are given
    // out.
    s->Kind17Building->Count = level;
    // No case expects a 9, so a slot that the assignment fails to overwrite shows up in the
    // comparison.
    for (int32_t i = 0; i < 10; ++i) SetAt(s->Automation->Slots, i, 9);  // left from an earlier assignment
    return s;
  }
};

TEST_F(Assignment, TheFirstLReadyCategoriesGetSlotsOneToL) {
  struct Case {
    const char* why;
    // The number given is the smaller of the level and the ready categories: level 2 with three
    // ready gives 2, level 8 with three ready gives 3.
    int32_t level, given;
    // Indexed by category, with 0 for no slot. {1, 0, 0, 2, 0, 3, ...} means slot 1 for category
    // 0, slot 2 for category 3 and slot 3 for category 5.
    std::vector<int32_t> slots;
  } cases[] = {
      {"level 2: the third ready category gets none", 2, 2, {1, 0, 0, 2, 0, 0, 0, 0, 0, 0}},
      {"level 3: all three", 3, 3, {1, 0, 0, 2, 0, 3, 0, 0, 0, 0}},
      {"a higher level gives no more than are ready", 8, 3, {1, 0, 0, 2, 0, 3, 0, 0, 0, 0}},
      {"inactive: none, and the old slots are cleared", 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = ThreeReady(c.level);
    EXPECT_EQ(bodies::Automation_AssignIdleCategories(vm, s->Automation, s), c.given);
    EXPECT_EQ(Slots(s), c.slots);
  }
}

TEST_F(Assignment, ACategoryThatBecameFullLosesItsSlotAndTheLaterOnesMoveUp) {
  scr::GameState* s = ThreeReady(3);
  // The first assignment gives category 5 slot 3; the second call has to work on these filled
  // slots and not on a blank array.
  bodies::Automation_AssignIdleCategories(vm, s->Automation, s);
  s->MainStock = 500;  // the main stock is full; kind 6 still has its input
  EXPECT_EQ(bodies::Automation_AssignIdleCategories(vm, s->Automation, s), 2);
  // Category 3 drops to 0 and category 5 moves from slot 3 to slot 2, so the numbers stay without
  // a gap.
  EXPECT_EQ(Slots(s), (std::vector<int32_t>{1, 0, 0, 0, 0, 2, 0, 0, 0, 0}));
}

// The phase runs 1, 2, 3, 0 and round again, one step for each working second. Extra steps are due
// on reaching 0, and on reaching 2 as well when there are kind-18 units.
TEST_F(Automation, ThePhaseMovesOnWorkingSecondsWhileKind17IsActiveAndPaid) {
  // 'W' a working second, '.' one that is not; phases after each second;
  // 'T' where the second's extra steps are due.
  struct Case {
    const char* why;
    int32_t level, kind18Count, upkeepMinute;
    // One character for each second in all three strings, so they must be equally long. In
    // "W.W..W" the third second is the second working one: the phase reaches 2 and the steps are
    // due there, but not again in the idle seconds that stay at 2.
    std::string seconds, phases, due;
  } cases[] = {
      {"extra steps every fourth working second", 2, 0, 0, "WWWWW", "12301", "...T."},
      {"with kind-18 units also at phase 2", 2, 1, 0, "WWWW", "1230", ".T.T"},
      {"seconds that are not working do not count", 2, 1, 0, "W.W..W", "112223", "..T..."},
      {"overdue upkeep stops it", 2, 1, 60, "WWW", "000", "..."},
      {"so does an inactive kind 17", 0, 1, 0, "WWW", "000", "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    s->Kind17Building->Count = c.level;
    s->Kind18Building->Count = c.kind18Count;
    s->UpkeepMinute = c.upkeepMinute;
    std::string phases, due;
    for (char second : c.seconds) {
      // The call moves the phase and reports whether extra steps are due, so the phase has to be
      // read after it.
      const bool extra = bodies::Automation_StepRound(vm, s->Automation, s, second == 'W') != 0;
      // A single digit is enough because the phase stays between 0 and 3.
      phases += static_cast<char>('0' + s->Automation->Phase);
      due += extra ? 'T' : '.';
    }
    EXPECT_EQ(phases, c.phases);
    EXPECT_EQ(due, c.due);
    // The automation keeps its own copy of the kind-18 count. It is expected to be filled once a
    // working second has passed with kind 17 active and upkeep below 60 minutes; otherwise it is
    // still 0.
    EXPECT_EQ(s->Automation->Kind18Count, c.seconds.find('W') != std::string::npos && c.level > 0 && c.upkeepMinute < 60 ? c.kind18Count : 0);
  }
}

// A category without a slot is never enabled. At phase 0 having a slot is enough; at phase 2 the
// slot number must also not exceed the kind-18 count, so count 1 lets slot 1 run and holds back
// slot 2.
TEST_F(Automation, AtPhaseTwoOnlyTheSlotsUpToTheKind18CountRun) {
  struct Case {
    int32_t phase, kind18Count, category;
    bool enabled;
  } cases[] = {
      {0, 0, 0, true}, {0, 0, 5, true},  {2, 1, 0, true}, {2, 1, 3, false},
      {2, 3, 5, true}, {2, 0, 0, false}, {0, 0, 1, false},  // category 1 has no slot
  };
  // One state serves all the cases: the slots stay fixed, and each case sets both the phase and
  // the count before asking.
  scr::GameState* s = FullBase();
  SetAt(s->Automation->Slots, 0, 1);
  SetAt(s->Automation->Slots, 3, 2);
  SetAt(s->Automation->Slots, 5, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " count " << c.kind18Count << " category " << c.category);
    s->Automation->Phase = c.phase;
    s->Automation->Kind18Count = c.kind18Count;
    EXPECT_EQ(bodies::Automation_IsSlotEnabled(vm, s->Automation, c.category) != 0, c.enabled);
  }
}

TEST_F(Automation, ExtraStepsAreStepsOfTheEnabledCategories) {
  // Holds every amount that a step in these cases could change, so a category that steps without
  // being enabled is caught too.
  struct Observed {
    int32_t main, site1, site3, site4, kind6Stock, count14, count15;
    bool operator==(const Observed&) const = default;
  };
  struct Case {
    const char* why;
    // Categories not listed here have no slot and must not step.
    std::vector<std::pair<int32_t, int32_t>> slots;  // category, slot number
    int32_t phase, kind18Count;
    Prepare prepare;
    Observed expected;  // from main 10, every site 0, nothing made
  } cases[] = {
      {"the main stock earns one second's income", {{3, 1}}, 0, 0, [](scr::GameState*) {}, {12, 0, 0, 0, 0, 0, 0}},
      {"not while paused", {{3, 1}}, 0, 0, [](scr::GameState* s) { s->MainPaused = 1; }, {10, 0, 0, 0, 0, 0, 0}},
      {"cut to the cap", {{3, 1}}, 0, 0, [](scr::GameState* s) { s->MainStock = 499; }, {500, 0, 0, 0, 0, 0, 0}},
      {"a site adds 1 even as the doubled, favoured site", {{9, 1}}, 0, 0,
       [](scr::GameState* s) {
         s->WorldMap->Seed = 65600;
         // The favoured site would grow faster in an ordinary second; the expected level of 1
         // shows that the extra step leaves the bonus out.
         s->WorldMap->FavouredSite = 4;
       },
       {10, 0, 0, 1, 0, 0, 0}},
      {"a site at the cap stays there", {{4, 1}}, 0, 0, [this](scr::GameState* s) { Site(s, 1, 500); }, {10, 500, 0, 0, 0, 0, 0}},
      {"kind 6 steps as on a working second", {{5, 1}}, 0, 0,
       [](scr::GameState* s) {
         // Exactly one unit's input, with the step counter placed so that this step completes the
         // unit: the main stock goes from 3 to 0 and the kind-6 stock from 0 to 1.
         s->MainStock = 3;
         s->Kind6Producer->StepCounter = 1;
       },
       {0, 0, 0, 0, 1, 0, 0}},
      {"kinds 14 and 15 both step", {{1, 1}, {2, 2}}, 0, 0,
       [this](scr::GameState* s) {
         // Enough for both buildings at 2 each, which is why site 3 ends at 0. In the next case
         // only kind 14 runs and 2 are left.
         Site(s, 3, 4);
         // One step short of completion, so a single extra step raises the count to 1.
         s->Kind14Building->Progress = s->Kind15Building->Progress = 2;
       },
       {10, 0, 0, 0, 0, 1, 1}},
      {"only the enabled one of them", {{2, 1}}, 0, 0,
       [this](scr::GameState* s) {
         Site(s, 3, 4);
         s->Kind14Building->Progress = s->Kind15Building->Progress = 2;
       },
       {10, 0, 2, 0, 0, 1, 0}},
      {"at phase 2 a slot above the kind-18 count waits", {{4, 1}, {3, 2}}, 2, 1, [](scr::GameState*) {}, {10, 1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    s->MainStock = 10;
    for (auto [category, slot] : c.slots) SetAt(s->Automation->Slots, category, slot);
    s->Automation->Phase = c.phase;
    s->Automation->Kind18Count = c.kind18Count;
    // Runs after the common values are set, so a case can replace the main stock of 10 with its
    // own, such as 499 or 3.
    c.prepare(s);
    // Called directly with a phase set by hand, so these cases test the steps alone and not the
    // decision when they are due.
    bodies::Automation_RunRound(vm, s->Automation, s);
    const Observed got{s->MainStock, At(s->WorldMap->SiteLevels, 1), At(s->WorldMap->SiteLevels, 3), At(s->WorldMap->SiteLevels, 4),
                       s->Kind6Producer->Stock, s->Kind14Building->Count, s->Kind15Building->Count};
    // Compared as a whole, with the amounts printed by hand, because the test library does not
    // know how to show this struct.
    EXPECT_TRUE(got == c.expected) << got.main << " " << got.site1 << " " << got.site3 << " " << got.site4 << " " << got.kind6Stock << " "
                                   << got.count14 << " " << got.count15;
  }
}

// The slot and site-level reads and writes of a round take a shortcut for
// the arrays' own in-place form; every other form must give out the same
// slots, step the same sites and raise exactly as the checked element
// access does.
TEST_F(Automation, RoundsOverArraysOfAnyFormAssignStepAndRaiseAlike) {
  // The first three forms hold the same values and must behave alike; the last three lack
  // something and must raise.
  enum Form { kInPlace, kSlotsTagged, kLevelsTagged, kSlotsTooShort, kSlotsMissing, kLevelsMissing };
  constexpr const char* kIndex = "System.IndexOutOfRangeException: Index was outside the bounds of the array.";
  constexpr const char* kArrayNull = "System.NullReferenceException: array access on null";
  struct Case {
    const char* why;
    Form form;
    // The exact text expected from Raised, so both the exception's type and its message have to
    // match, not merely the fact that something was raised.
    const char* assignRaised;
    const char* roundRaised;
  } cases[] = {
      {"the arrays' own form, the reference", kInPlace, "no exception", "no exception"},
      {"slots turned tagged", kSlotsTagged, "no exception", "no exception"},
      {"site levels turned tagged", kLevelsTagged, "no exception", "no exception"},
      {"slots without category 3 raise there", kSlotsTooShort, kIndex, kIndex},
      {"missing slots raise at once", kSlotsMissing, kArrayNull, kArrayNull},
      {"missing site levels raise at the first site read", kLevelsMissing, kArrayNull, kArrayNull},
  };
  struct Observed {
    int32_t given, main, kind6Stock;
    // Levels holds sites 1 to 4, so index 0 is site 1.
    std::vector<int32_t> slots, levels;
    bool operator==(const Observed&) const = default;
  };
  // Ready: site 3, the main stock, kind 6 and site 4; the others are full,
  // unclaimed or lack input.
  const std::vector<int32_t> assigned = {1, 0, 0, 2, 0, 3, 0, 0, 0, 4};
  // Filled by the in-place case, which must therefore stay first in the table; the tagged forms
  // are compared with it.
  Observed reference{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    s->MainStock = 3;
    // Four slots for the four ready categories, so the level cuts nothing off.
    s->Kind17Building->Count = 4;
    s->Kind6Producer->StepCounter = 1;
    // Indexed by site, entry 0 being unused: site 1 is at the cap, site 2 unclaimed, site 3 at 0
    // and site 4 at 7.
    const int32_t start[5] = {0, 500, -1, 0, 7};
    for (int32_t site = 1; site <= 4; ++site) Site(s, site, start[site]);
    scr::Automation* a = s->Automation;
    // The forms are changed after the levels are written, so a tagged array carries the same
    // values and the writes above never meet a missing array.
    if (c.form == kSlotsTagged) rt::ConvertToTaggedStorage(a->Slots->storage);
    if (c.form == kLevelsTagged) rt::ConvertToTaggedStorage(s->WorldMap->SiteLevels->storage);
    // Three entries cover categories 0 to 2, so the read for category 3 is the first one out of
    // range.
    if (c.form == kSlotsTooShort) a->Slots = static_cast<bk::ArrayObject*>(vm.NewArray(bk::kSlotInt32, ext::ModelInt32_Type, 3));
    if (c.form == kSlotsMissing) a->Slots = nullptr;
    if (c.form == kLevelsMissing) s->WorldMap->SiteLevels = nullptr;

    Observed got{};
    // The result is stored inside the lambda, so it keeps its initial 0 if the call raises.
    EXPECT_EQ(Raised(vm, [&] { got.given = bodies::Automation_AssignIdleCategories(vm, a, s); }), c.assignRaised);
    // A round from the reference's slots wherever the slots can hold them.
    if (a->Slots != nullptr)
      for (int32_t i = 0; i < Length(a->Slots) && i < 10; ++i) SetAt(a->Slots, i, assigned[static_cast<size_t>(i)]);
    // At phase 0 the kind-18 count does not matter, so every category with a slot takes part in
    // the round.
    a->Phase = 0;
    EXPECT_EQ(Raised(vm, [&] { bodies::Automation_RunRound(vm, a, s); }), c.roundRaised);
    if (c.form == kSlotsTooShort || c.form == kSlotsMissing) {
      EXPECT_EQ(s->MainStock, 3) << "nothing stepped before the slot read";
    }
    // 3 plus the income of 2. Had kind 6 already taken its 3, the stock would be 2, so the main
    // stock goes first, then site 3, and kind 6 comes later.
    if (c.form == kLevelsMissing) { EXPECT_EQ(s->MainStock, 5) << "the main stock stepped before site 3 raised"; }
    // The raising cases end here: they have no full result to compare, and reading their slots or
    // levels back would itself fail.
    if (std::string(c.assignRaised) != "no exception") continue;

    got.main = s->MainStock;
    got.kind6Stock = s->Kind6Producer->Stock;
    got.slots = Slots(s);
    for (int32_t site = 1; site <= 4; ++site) got.levels.push_back(At(s->WorldMap->SiteLevels, site));
    // Only the reference is checked against written-out numbers; the other forms are held to it by
    // the comparison below.
    if (c.form == kInPlace) {
      EXPECT_EQ(got.given, 4);
      EXPECT_EQ(got.slots, assigned);
      EXPECT_EQ(got.levels, (std::vector<int32_t>{500, -1, 1, 8})) << "sites 3 and 4 stepped, site 1 at the cap did not";
      reference = got;
    }
    EXPECT_TRUE(got == reference) << got.given << " " << got.main << " " << got.kind6Stock;
  }
}

// Runs a whole second through GameState_AdvanceTime. No slot is set by hand, so the second itself
// must assign the slots, move the phase and run the extra steps.
TEST_F(Automation, InATickThePhaseZeroSecondEarnsTwiceAndGrowsSiteThreeTwice) {
  // A full base at level 2 with nothing in store: categories 0 (site 3) and
  // 3 (the main stock) take the two slots. The second's own income is 2 and
  // every site grows by 1; the extra steps add 2 more and 1 more to site 3.
  struct Case {
    const char* why;
    // The phase before the second: 3 moves on to 0, where extra steps are due, and 0 moves on to
    // 1, where they are not.
    int32_t phaseBefore, upkeepMinute;
    int32_t main, site3, phase, kind18Progress, minuteAfter;
  } cases[] = {
      {"the phase reaches 0: extra steps", 3, 0, 4, 2, 0, 1, 1},
      {"the phase reaches 1: none", 0, 0, 2, 1, 1, 1, 1},
      // Overdue: income (2 + 1) / 2 = 1, no automation, no kind-18 progress,
      // and the payment of 2 of each cannot be made.
      {"overdue upkeep", 3, 60, 1, 1, 3, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    s->Automation->Phase = c.phaseBefore;
    s->UpkeepMinute = c.upkeepMinute;
    bodies::GameState_AdvanceTime(vm, s, 1);
    EXPECT_EQ(s->MainStock, c.main);
    EXPECT_EQ(At(s->WorldMap->SiteLevels, 3), c.site3);
    // These sites have no slot and grow by their ordinary 1 in every case, even with upkeep
    // overdue.
    for (int32_t site : {1, 2, 4}) EXPECT_EQ(At(s->WorldMap->SiteLevels, site), 1) << site;
    EXPECT_EQ(s->Automation->Phase, c.phase);
    EXPECT_EQ(s->Kind18Building->Progress, c.kind18Progress);
    // With upkeep overdue the value stays at 60, because the failed payment neither resets it nor
    // lets it count on.
    EXPECT_EQ(s->UpkeepMinute, c.minuteAfter);
  }
}

}  // namespace
}  // namespace orv::test
