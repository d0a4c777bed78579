// The traveller's action codes applied offline: a whole expedition from the
// base out to location 4 and back, a chart trip and its return, the codes
// each state refuses, the transports' cargo, and the one-time location job.
#include <functional>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// Holds one state and its expedition for the running test. Tests that loop over cases replace both
// and call Ready again, so the two pointers must be changed together or e would belong to an older
// state.
class ExpeditionActions : public ModelTest {
 protected:
  void SetUp() override { Ready(state); }

  // A finished base whose fourth site has `level` levels to travel with.
  void Ready(scr::GameState* s, int32_t level = 40) {
    BuildBase(s, false);
    // Travel is paid from this site's level. The default of 40 covers five trips to location 4 at
    // 8 levels each.
    SetAt(s->WorldMap->SiteLevels, 4, level);
  }
  bool Apply(int32_t code) { return bodies::Expedition_ApplyAction(vm, e, state, code) != 0; }
  void Advance(int32_t seconds) { bodies::Expedition_Advance(vm, e, state, seconds); }
  int32_t Site4() { return At(state->WorldMap->SiteLevels, 4); }
  int32_t ActivityWord() { return bodies::Expedition_PackActivity(vm, e); }
  // Builds the word that Expedition_PackActivity should return: activity in bits 0 to 3, target in
  // 4 to 7, pick in 8 to 11, the timer from bit 12 and the returning flag in bit 23. Word(4, 2, 0,
  // 0, 0) is 4 + 32 = 36. A timer of 2048 or more would run into the flag.
  static int32_t Word(int32_t activity, int32_t target, int32_t pick, int32_t timer, int32_t returning) {
    return activity + 16 * target + 256 * pick + 4096 * timer + (returning << 23);
  }

  // One step of a walk: a code, or (code 0) seconds passing.
  struct Step {
    // With code 0 only the seconds count and accepted is ignored; with any other code the seconds
    // are ignored.
    int32_t code, seconds;
    bool accepted;
    int32_t activityWord, site4;
    const char* what;
  };
  // The activity word and site 4's level are compared after every step, refused ones included, so
  // a refused code has to leave both as the step before left them.
  void Walk(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.code != 0)
        EXPECT_EQ(Apply(s.code), s.accepted) << s.what;
      else
        Advance(s.seconds);
      EXPECT_EQ(ActivityWord(), s.activityWord) << s.what;
      EXPECT_EQ(Site4(), s.site4) << s.what;
    }
  }

  // Must stay declared before e, whose initializer reads it; members are initialised in the order
  // of declaration.
  scr::GameState* state = NewState();
  scr::Expedition* e = state->Expedition;
};

// Codes 141 and up name a location as code - 140, so 144 goes to 4 and 142 goes home. The first
// number in each word is the activity: 1 departing, 2 arrived from the base, 3 travelling, 4 at a
// location, 5 and 6 working, 7 choosing, 8 picking, 10 work finished. Coming back home gives 4,
// not the 2 of the first arrival. The levels fall by 8 a trip: 40, 32, 24.
TEST_F(ExpeditionActions, FromTheBaseToLocation4AndBack) {
  Walk({
      {131, 0, true, Word(1, 2, 0, 40, 0), 40, "depart toward the home location (phase 2)"},
      {0, 40, true, Word(2, 2, 0, 0, 0), 40, "arrived at the home location"},
      {144, 0, true, Word(3, 4, 0, 107, 0), 32, "travel to 4: 8 levels, 107 s on foot"},
      {0, 100, true, Word(3, 4, 0, 7, 0), 32, "on the way"},
      {0, 7, true, Word(4, 4, 0, 0, 0), 32, "at location 4"},
      {151, 0, true, Word(5, 4, 0, 20, 0), 32, "location 4's work needs no state"},
      {0, 20, true, Word(10, 4, 0, 0, 0), 32, "work finished"},
      {131, 0, true, Word(4, 4, 0, 0, 0), 32, "closed"},
      {142, 0, true, Word(3, 4, 0, 107, 1), 24, "back home at the price of the way out"},
      {0, 107, true, Word(4, 2, 0, 0, 0), 24, "at the home location again"},
      {152, 0, true, Word(6, 2, 0, 30, 0), 24, "the second work"},
      {0, 30, true, Word(7, 2, 0, 0, 0), 24, "choosing an entry"},
      {161, 0, true, Word(8, 2, 1, 90, 0), 24, "the calendar day's entry"},
      {0, 90, true, Word(0, 0, 0, 0, 0), 24, "picked at home without cargo: back at the base"},
  });
  // Location n has bit n - 1. Comparing the whole mask also shows that the stops at location 2 set
  // nothing.
  EXPECT_EQ(e->UnlockedMask, 1 << 3) << "location 4 was unlocked by the arrival; home never gets a bit";
  EXPECT_EQ(e->Mode, 0);
  EXPECT_EQ(At(e->LocationStates, 4), 0) << "location 4 keeps no state";
}

// Codes 201 and up name a chart node as code - 200. The current node stays 1 during the whole
// trip, which is why 201 is refused at the start and is the code for the return later. While the
// trip is bound, only the location work and that return are open to the traveller.
TEST_F(ExpeditionActions, AChartTripAndItsReturn) {
  // The usual 40 levels would pay for one leg of 35 but not for the way back; 100 leaves 30 after
  // both.
  SetAt(state->WorldMap->SiteLevels, 4, 100);
  Walk({
      {131, 0, true, Word(1, 2, 0, 40, 0), 100, "depart"},
      {0, 40, true, Word(2, 2, 0, 0, 0), 100, "at the home location"},
      {201, 0, false, Word(2, 2, 0, 0, 0), 100, "no trip to the current node"},
      {205, 0, true, Word(11, 4, 0, 273, 0), 65, "to node 5: 218 away, (218 - 117) / 4 + 10 = 35 levels"},
      {0, 273, true, Word(4, 4, 0, 0, 0), 65, "at location 4 with the trip bound"},
      {142, 0, false, Word(4, 4, 0, 0, 0), 65, "no travel while the trip is bound"},
      {152, 0, false, Word(4, 4, 0, 0, 0), 65, "no second work either"},
      {151, 0, true, Word(5, 4, 0, 20, 0), 65, "but the location work"},
      {0, 20, true, Word(10, 4, 0, 0, 0), 65, ""},
      {131, 0, true, Word(4, 4, 0, 0, 0), 65, "and closing it"},
      {205, 0, false, Word(4, 4, 0, 0, 0), 65, "the return names the current node, not the trip's"},
      {201, 0, true, Word(11, 4, 0, 273, 1), 30, "the return costs the stored 35, not a fresh short price"},
      {0, 273, true, Word(4, 2, 0, 0, 0), 30, "back at the home location, the trip unbound"},
  });
  // The stored price serves the return only, so it has to be cleared together with the node once
  // the traveller is back.
  EXPECT_EQ(e->TripNode, 0);
  EXPECT_EQ(e->TripPrice, 0);
}

// A refused code may still change these two fields: the home location and the chart node are
// brought up to date from the date before the code is judged. Both calls here are refused, yet the
// new values remain.
TEST_F(ExpeditionActions, TheRefreshesFromTheCalendarStayOnRefusal) {
  state->DateCode = 30501;  // year 3, phase 5
  EXPECT_FALSE(Apply(171)) << "not choosing an entry";
  EXPECT_EQ(e->HomeLocation, 5);
  EXPECT_FALSE(Apply(210)) << "a trip from the base";
  EXPECT_EQ(e->ChartNode, 3);
  EXPECT_TRUE(Apply(131));
  EXPECT_EQ(e->Target, 5) << "the departure heads for the phase's location";
}

// Each row breaks one condition in a state that is otherwise ready, so the refusal can be put down
// to that condition. Site 4 with 7 levels, for instance, is one below the price of 8.
TEST_F(ExpeditionActions, RefusedCodesChangeNothing) {
  struct Case {
    // Returns void because ASSERT_TRUE needs that. A failed ASSERT leaves only this function, so
    // the row still goes on to its check.
    std::function<void()> arrange;
    int32_t code;
    const char* why;
  } cases[] = {
      {[&] { e->TaskKind = 1, e->TaskStepsLeft = 5; }, 131, "a task runs"},
      {[&] { ASSERT_TRUE(Apply(131)); }, 131, "a timed activity runs"},
      {[&] { state->DemolitionWorkLeft = 3; }, 131, "a demolition runs"},
      {[] {}, 172, "not an expedition code"},
      {[] {}, 153, "not an expedition code"},
      {[] {}, 200, "no node 0"},
      {[] {}, 251, "no node 51"},
      {[&] { state->Home->BuildWorkLeft = 2; }, 131, "the home is not finished"},
      {[&] { state->Fleet->OrderTimer = 5, state->Fleet->OrderType = 1; }, 131, "a fleet order runs"},
      {[&] { e->SpecialTimer = 3; }, 131, "a special departure is counting down"},
      {[&] { e->Activity = 2, e->Target = 2; }, 142, "already at the home location"},
      {[&] { e->Activity = 4, e->Target = 4; }, 143, "from an outer location the traveller goes home first"},
      {[&] { e->Activity = 2, e->Target = 2, state->WorldMap->Worker0Site = 4; }, 144, "site 4 is being claimed"},
      {[&] { e->Activity = 2, e->Target = 2, SetAt(state->WorldMap->SiteLevels, 4, 7); }, 144, "a level short"},
      {[&] { e->Activity = 2, e->Target = 2, SetAt(state->WorldMap->SiteLevels, 4, 100), state->WorldMap->Worker1Site = 4; }, 205,
       "a trip while site 4 is claimed"},
      {[&] { e->Activity = 4, e->Target = 3; }, 151, "location 3 is not in state 1"},
      {[&] { e->Activity = 4, e->Target = 4; }, 152, "no second work at location 4"},
      {[&] { e->Activity = 5, e->Target = 3; }, 151, "not at a location"},
      {[&] { e->Activity = 2, e->Target = 2; }, 171, "not choosing"},
      {[&] { e->Activity = 7, e->Target = 2; }, 162, "at home only the calendar day's entry"},
      {[&] { e->Activity = 9, e->Target = 3, e->Mode = 4; }, 131, "the special mode does not leave a picked entry"},
      {[&] { e->Activity = 6, e->Target = 3; }, 131, "no code 131 in a running work"},
  };
  for (const auto& c : cases) {
    // The lambdas reach state and e through the fixture, so they act on the objects assigned here
    // even though the table was built earlier. Both must be replaced before arrange runs.
    state = NewState();
    e = state->Expedition;
    Ready(state);
    c.arrange();
    ExpectRefusedUnchanged(state, [&] { return Apply(c.code); }, c.why);
  }
}

// The mode is normally the selected class. A SpecialTimer of 2 overrides it with mode 4, even when
// no class is selected, while 1 does not. At 3 the departure is refused altogether, as the table
// of refused codes shows.
TEST_F(ExpeditionActions, DepartureModesFollowTheFleetAndTheSpecialTimer) {
  struct Case {
    int32_t selectedClass, specialTimer, mode;
  } cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 3}, {3, 2, 4}, {0, 2, 4}};
  for (const auto& c : cases) {
    state = NewState();
    e = state->Expedition;
    Ready(state);
    state->Fleet->Unlocked = 1;
    state->Fleet->SelectedClass = c.selectedClass;
    e->SpecialTimer = c.specialTimer;
    ASSERT_TRUE(Apply(131)) << c.selectedClass << "/" << c.specialTimer;
    EXPECT_EQ(e->Mode, c.mode) << c.selectedClass << "/" << c.specialTimer;
  }
}

// The counterpart of the refused row with 7 levels: 8 levels pay the price of 8 and leave 0, so
// the comparison has to allow equality.
TEST_F(ExpeditionActions, TheExactPriceIsEnough) {
  SetAt(state->WorldMap->SiteLevels, 4, 8);
  ASSERT_TRUE(Apply(131));
  Advance(40);
  EXPECT_TRUE(Apply(144));
  EXPECT_EQ(Site4(), 0);
}

// Location work elsewhere than 4 needs state 1, which the location job's end
// gives the home location; it leaves state 2, and closing it sets 1 again.
TEST_F(ExpeditionActions, LocationWorkTurnsTheLocationState) {
  SetAt(e->LocationStates, 2, 1);
  ASSERT_TRUE(Apply(131));
  Advance(40);
  ASSERT_TRUE(Apply(151));
  // The state turns to 2 when the work starts, not when it ends, which leaves the second 151
  // without the state 1 it needs.
  EXPECT_EQ(At(e->LocationStates, 2), 2);
  EXPECT_FALSE(Apply(151)) << "working";
  Advance(20);
  EXPECT_EQ(e->Activity, 10);
  // What code 131 does depends on the activity: at the base it departs, after a finished work it
  // closes that work, and on a picked entry it leaves the entry.
  ASSERT_TRUE(Apply(131));
  EXPECT_EQ(At(e->LocationStates, 2), 1);
  EXPECT_EQ(e->Activity, 4);
}

// Follows one load of 50 from the base's main stock. It is taken on at the departure for location
// 3, stays aboard on the way home and then rules out a second loading trip.
TEST_F(ExpeditionActions, ATransportLoadsCargoOnTheWayOut) {
  state->Fleet->Unlocked = 1;
  state->Fleet->Class2Count = 1;
  state->Fleet->SelectedClass = 2;
  state->MainStock = 500;
  // The value has two parts: the high part, here 2, is a multiple of 2048, and 100 is the rest.
  // The high part must not be 0 for a transport to travel there, and it names the one entry that
  // can be picked, hence code 162 below.
  SetAt(e->LocationValues, 3, 2 * 2048 + 100);
  SetAt(state->WorldMap->SiteLevels, 4, 100);
  ASSERT_TRUE(Apply(131));
  Advance(40);
  EXPECT_FALSE(Apply(146)) << "location 6 has no high part to travel for";
  ASSERT_TRUE(Apply(143));
  EXPECT_EQ(e->Cargo, 50) << "a class-2 transport carries 50";
  EXPECT_EQ(state->MainStock, 450);
  // In whole numbers 170 / 12 is 14, plus 2 makes 16, and 100 - 16 = 84.
  EXPECT_EQ(Site4(), 84) << "(159 + 11) / 12 + 2";
  EXPECT_EQ(e->ActivityTimer, 265) << "159 x 60 / 36, rounded up";
  Advance(265);
  ASSERT_TRUE(Apply(152));
  Advance(30);
  EXPECT_FALSE(Apply(161)) << "with a transport only the entry the value names";
  ASSERT_TRUE(Apply(162));
  Advance(90);
  EXPECT_EQ(e->Activity, 9);
  ASSERT_TRUE(Apply(131)) << "leave the picked entry";
  Advance(40);
  EXPECT_EQ(e->Activity, 4);
  EXPECT_EQ(e->Target, 3);
  // Loading belongs to the way out only, so the main stock must still be 450 after this departure.
  ASSERT_TRUE(Apply(142)) << "home, without loading";
  EXPECT_EQ(state->MainStock, 450);
  Advance(265);
  EXPECT_EQ(e->Target, 2);
  // Levels are not the reason for this refusal: 84 - 16 = 68 are left, and the trip to location 4
  // right after it is accepted.
  EXPECT_FALSE(Apply(143)) << "still carrying the last load";
  EXPECT_TRUE(Apply(144)) << "location 4 takes no load";
}

// Mode 4 asks for the opposite of a loaded transport: the location's value must have no high part.
// Locations 7 and 4 are unlocked here, so their refusal comes from the location itself and not
// from a missing bit.
TEST_F(ExpeditionActions, TheSpecialModeTravelsOnlyToEmptyUnlockedRegularLocations) {
  SetAt(e->LocationValues, 5, 2048);
  e->UnlockedMask = (1 << 4) | (1 << 2) | (1 << 6) | (1 << 3);  // 5, 3, 7 and 4
  struct Case {
    int32_t code;
    bool accepted;
    const char* why;
  } cases[] = {
      {143, true, "unlocked and empty"},
      {145, false, "unlocked but with a high part"},
      {149, false, "locked"},
      {147, false, "location 7 never"},
      {144, false, "location 4 never"},
  };
  for (const auto& c : cases) {
    // The accepted first row sends the traveller off, so activity, target and timer are put back
    // for each row; otherwise the later ones would be refused for being on the way.
    e->Mode = 4, e->Activity = 2, e->Target = 2, e->ActivityTimer = 0;
    EXPECT_EQ(Apply(c.code), c.accepted) << c.why;
  }
}

// ---- the one-time location job ----

TEST_F(ExpeditionActions, TheLocationJobCheckReportsTheFirstFaultInItsOrder) {
  // All faults are present at once and are mended one by one, so every step shows which fault
  // comes next in the order. A timer of 0 means the job is done and -1 that it has not been
  // started.
  e->LocationJobTimer = 0;
  state->DemolitionWorkLeft = 2;
  e->SpecialTimer = 3;
  state->Kind6Producer->Stock = 50;
  state->Kind7Producer->Stock = 5;
  struct Step {
    std::string reason;
    std::function<void()> mend;
  } steps[] = {
      {Lit(lit::LocationJobDoneText), [&] { e->LocationJobTimer = -1; }},
      {Lit(lit::LocationJobNoTransportsText), [&] { state->Fleet->Unlocked = 1; }},
      {Lit(lit::LocationJobFleetBusyText), [&] { e->SpecialTimer = 2; }},
      {Lit(lit::LocationJobDemolitionText), [&] { state->DemolitionWorkLeft = 0; }},
      {Shortage(30, lit::UnitKind6Text), [&] { state->Kind6Producer->Stock = 80; }},
      {Shortage(15, lit::UnitKind7Text), [&] { state->Kind7Producer->Stock = 20; }},
      {"", [] {}},
  };
  // The reason is read before the mend, so each row names the fault that its own mend removes. The
  // shortages are 80 - 50 = 30 and 20 - 5 = 15, and mending to exactly 80 and 20 is enough.
  for (const auto& step : steps) {
    EXPECT_EQ(TextOf(bodies::Expedition_WhyNotLocationJob(vm, e, state)), step.reason);
    step.mend();
  }
  // A running order gives the same text as the special timer did, this time with the timer at 2,
  // which does not count as busy.
  state->Fleet->OrderTimer = 1;
  EXPECT_EQ(TextOf(bodies::Expedition_WhyNotLocationJob(vm, e, state)), Lit(lit::LocationJobFleetBusyText)) << "an order runs";
}

// The job takes 80 kind-6 and 20 kind-7 units when it starts and needs 60 seconds. Only its end
// sets the home location to state 1, so after 59 seconds the state is still 0.
TEST_F(ExpeditionActions, TheLocationJobRunsOnceAndOpensTheHomeLocation) {
  state->Fleet->Unlocked = 1;
  state->Kind6Producer->Stock = 100;
  state->Kind7Producer->Stock = 30;
  ASSERT_TRUE(Apply(131));
  ASSERT_GT(e->ActivityTimer, 0);
  EXPECT_TRUE(Apply(187)) << "decided by its own check even while the traveller departs";
  EXPECT_EQ(state->Kind6Producer->Stock, 20);
  EXPECT_EQ(state->Kind7Producer->Stock, 10);
  EXPECT_EQ(e->LocationJobTimer, 60);
  Advance(59);
  EXPECT_EQ(At(e->LocationStates, 2), 0);
  Advance(1);
  EXPECT_EQ(e->LocationJobTimer, 0);
  EXPECT_EQ(At(e->LocationStates, 2), 1);
  // Both stocks are filled again so that a shortage cannot be the reason for the refusal; what
  // remains is the timer at 0.
  state->Kind6Producer->Stock = 100;
  state->Kind7Producer->Stock = 30;
  ExpectRefusedUnchanged(state, [&] { return Apply(187); }, "once in a game");
}

// Running from 0 to 300 checks both edges of every range, such as 140, 153, 172, 200 and 251. Code
// 187 does not belong to the set although Expedition_ApplyAction carries it out, so this function
// is no test of what that one accepts.
TEST_F(ExpeditionActions, TheCodesOfTheExpedition) {
  for (int32_t code = 0; code <= 300; ++code) {
    const bool expected = code == 131 || (code >= 141 && code <= 152) || (code >= 161 && code <= 171) || (code >= 201 && code <= 250);
    EXPECT_EQ(bodies::Expedition_IsExpeditionCode(vm, code) != 0, expected) << code;
  }
}

}  // namespace
}  // namespace orv::test
