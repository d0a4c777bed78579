// Advancing the base: the fleet and the traveller take the whole duration,
// the base runs capped one-second ticks in a fixed step order, and a base
// with an active control centre skips whole minutes once they repeat.
#include <functional>
#include <string>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// One second of a base a test builds: the case changes it, the second runs,
// the case checks what the second did.
struct SecondCase {
  const char* why;
  std::function<void(scr::GameState*)> set;
  std::function<void(scr::GameState*)> expect;
};

class Tick : public ModelTest {
 protected:
  template <size_t N>
  void PlayOneSecondEach(const SecondCase (&cases)[N], const std::function<scr::GameState*()>& base) {
    for (const SecondCase& c : cases) {
      SCOPED_TRACE(c.why);
      scr::GameState* s = base();
      c.set(s);
      bodies::GameState_AdvanceTime(vm, s, 1);
      c.expect(s);
    }
  }

  // Ticks run by one advance: the supply clock steps exactly once a tick,
  // and the profiling switch counts its calls.
  uint64_t Advance(scr::GameState* s, int32_t seconds) {
    vm.profiling = 1;
    const uint64_t before = rt::MethodTable[meth::BaseCore_StepCycle]->calls;
    bodies::GameState_AdvanceTime(vm, s, seconds);
    const uint64_t ran = rt::MethodTable[meth::BaseCore_StepCycle]->calls - before;
    vm.profiling = 0;
    return ran;
  }

  // The same duration as calls of one minute at most, which never skip.
  void AdvanceInMinutes(scr::GameState* s, int32_t seconds) {
    for (; seconds > 0; seconds -= 60) bodies::GameState_AdvanceTime(vm, s, seconds < 60 ? seconds : 60);
  }

  void Enqueue(scr::GameState* s, int32_t kind, int32_t tile) {
    ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, kind, tile))
        << TextOf(bodies::PlacedItemList_WhyNotEnqueue(vm, s->BuildQueue, s, kind, tile));
  }
  int32_t Queued(scr::GameState* s) { return bodies::PlacedItemList_Count(vm, s->BuildQueue); }

  // A built base whose control centre is active and whose stocks start
  // full enough that it settles into a repeating minute.
  scr::GameState* ActiveBase() {
    scr::GameState* s = FullBase();
    s->MainStock = 300;
    s->Kind14Building->Count = s->Kind15Building->Count = 20;
    s->Kind6Producer->Stock = 40;
    for (int32_t site = 1; site <= 4; ++site) SetAt(s->WorldMap->SiteLevels, site, 100);
    return s;
  }
};

TEST_F(Tick, NoTimeChangesNothingNotEvenTheFleetOrTheTraveller) {
  for (int32_t seconds : {0, -1, -2592000}) {
    scr::GameState* s = NewState();
    GiveClockWork(s);
    const auto before = Snapshot(s);
    EXPECT_EQ(Advance(s, seconds), 0u) << seconds;
    EXPECT_EQ(Snapshot(s), before) << seconds;
  }
}

// Without an active control centre one call runs at most the pending work,
// a margin by storage tier and a share per queued construction. The queued
// entries here never start: the main stock is empty and does not grow.
TEST_F(Tick, TheTickCapWithoutTheControlCentre) {
  struct Case {
    const char* why;
    int32_t tier, queued, seconds;
    bool homeUnderConstruction;
    int32_t cap;
    uint64_t ticks;
  } cases[] = {
      {"a long absence at tier 0", 0, 0, 2592000, false, 21960, 21960},
      {"tier 1 has the larger margin", 1, 0, 2592000, false, 24960, 24960},
      {"tier 2 the largest", 2, 0, 2592000, false, 36360, 36360},
      {"a queued construction adds 1040 at tier 0", 0, 1, 2592000, false, 23000, 23000},
      {"three add 3120", 0, 3, 2592000, false, 25080, 25080},
      {"a queued construction adds 2040 above tier 0", 1, 1, 2592000, false, 27000, 27000},
      {"three at tier 2", 2, 3, 2592000, false, 42480, 42480},
      {"pending work adds its seconds", 0, 0, 2592000, true, 21966, 21966},
      {"fewer seconds than the cap all run", 0, 0, 5000, false, 21960, 5000},
      {"the cap exactly", 0, 0, 21960, false, 21960, 21960},
  };
  for (const Case& c : cases) {
    scr::GameState* s = NewState();
    if (c.homeUnderConstruction) {
      ASSERT_TRUE(bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot)));
    }
    s->MainStock = 0;
    s->MainPaused = 1;
    s->StorageTier = c.tier;
    const int32_t entries[3][2] = {{6, Tile(kKind6Spot)}, {2, kSiteTiles[1]}, {7, Tile(kKind7Spot)}};
    for (int32_t i = 0; i < c.queued; ++i) Enqueue(s, entries[i][0], entries[i][1]);
    EXPECT_EQ(bodies::GameState_TickCap(vm, s), c.cap) << c.why;
    EXPECT_EQ(Advance(s, c.seconds), c.ticks) << c.why;
    EXPECT_EQ(Queued(s), c.queued) << c.why;
  }
}

// Every work still pending lengthens the cap by its seconds, except kind
// 18's build work.
TEST_F(Tick, EachPendingWorkCounterLengthensTheCap) {
  using Field = std::function<int32_t&(scr::GameState*)>;
  struct Case {
    const char* why;
    Field field;
    bool counted;
  } cases[] = {
      {"the map expansion", [](scr::GameState* s) -> int32_t& { return s->BaseCore->ExpansionWorkLeft; }, true},
      {"the rate upgrade", [](scr::GameState* s) -> int32_t& { return s->BaseCore->RateUpgradeWorkLeft; }, true},
      {"the kind-13 producer", [](scr::GameState* s) -> int32_t& { return s->Kind13Producer->BuildWorkLeft; }, true},
      {"the kind-14 building", [](scr::GameState* s) -> int32_t& { return s->Kind14Building->BuildWorkLeft; }, true},
      {"the kind-15 building", [](scr::GameState* s) -> int32_t& { return s->Kind15Building->BuildWorkLeft; }, true},
      {"the kind-16 building", [](scr::GameState* s) -> int32_t& { return s->Kind16Building->BuildWorkLeft; }, true},
      {"the kind-17 building", [](scr::GameState* s) -> int32_t& { return s->Kind17Building->BuildWorkLeft; }, true},
      {"the kind-6 producer", [](scr::GameState* s) -> int32_t& { return s->Kind6Producer->BuildWorkLeft; }, true},
      {"the kind-7 producer", [](scr::GameState* s) -> int32_t& { return s->Kind7Producer->BuildWorkLeft; }, true},
      {"the kind-8 facility", [](scr::GameState* s) -> int32_t& { return s->Kind8Facility->BuildWorkLeft; }, true},
      {"the home", [](scr::GameState* s) -> int32_t& { return s->Home->BuildWorkLeft; }, true},
      {"a demolition", [](scr::GameState* s) -> int32_t& { return s->DemolitionWorkLeft; }, true},
      {"the main facility's level-up", [](scr::GameState* s) -> int32_t& { return s->MainFacility->LevelUpWorkLeft; }, true},
      {"the main facility's build", [](scr::GameState* s) -> int32_t& { return s->MainFacility->BuildWorkLeft; }, true},
      {"the research", [](scr::GameState* s) -> int32_t& { return s->MainFacility->OptionTimer; }, true},
      {"the base level-up", [](scr::GameState* s) -> int32_t& { return s->LevelUpWorkLeft; }, true},
      {"worker 0's claim", [](scr::GameState* s) -> int32_t& { return s->WorldMap->Worker0SiteWorkLeft; }, true},
      {"worker 1's claim", [](scr::GameState* s) -> int32_t& { return s->WorldMap->Worker1SiteWorkLeft; }, true},
      {"worker 2's claim", [](scr::GameState* s) -> int32_t& { return s->WorldMap->Worker2SiteWorkLeft; }, true},
      {"not kind 18's build work", [](scr::GameState* s) -> int32_t& { return s->Kind18Building->BuildWorkLeft; }, false},
  };
  for (const Case& c : cases) {
    scr::GameState* s = NewState();
    c.field(s) = 7;
    EXPECT_EQ(bodies::GameState_TickCap(vm, s), 21960 + (c.counted ? 7 : 0)) << c.why;
  }
  // All of them at once add up.
  scr::GameState* s = NewState();
  for (const Case& c : cases) c.field(s) = 7;
  EXPECT_EQ(bodies::GameState_TickCap(vm, s), 21960 + 7 * 19);
}

TEST_F(Tick, TheFleetAndTheTravellerTakeTheWholeAbsenceWhileTheTicksAreCapped) {
  scr::GameState* s = NewState();
  s->Fleet->OrderType = 1;  // the unlock order
  s->Fleet->OrderTimer = 2592000;
  s->Expedition->LocationJobTimer = 2592000;
  s->DateCode = 10801;
  EXPECT_EQ(Advance(s, 2592000), 21960u);
  EXPECT_EQ(s->Fleet->Unlocked, 1) << "the order ended on the last second";
  EXPECT_EQ(s->Fleet->OrderTimer, 0);
  EXPECT_EQ(s->Expedition->LocationJobTimer, 0);
  EXPECT_EQ(At(s->Expedition->LocationStates, s->Expedition->HomeLocation), 1) << "the location job finished";
  EXPECT_EQ(s->WorldMap->FavouredSite, 1) << "phase 8 favours site 1";
}

// A new game with three queued constructions and one worker: each starts
// when the worker is free and the stock covers it, and income, growth and
// production follow from the supply every second.
TEST_F(Tick, AnEarlyGame) {
  scr::GameState* s = NewState();
  Enqueue(s, 1, Tile(kHomeSpot));
  Enqueue(s, 2, kSiteTiles[1]);
  Enqueue(s, 6, Tile(kKind6Spot));
  struct Checkpoint {
    const char* why;
    int32_t at;  // seconds since the start
    int32_t mainStock, queued, homeWork, claimWork, siteLevel, kind6Work, kind6Stock, kind6Step;
  } checkpoints[] = {
      {"the home starts in the first second, after its income: 60 + 2 - 30", 1, 32, 2, 6, 0, -1, 0, 0, 0},
      {"the home takes 6 seconds; the claim of site 1 starts as it ends: 32 + 12 - 25", 7, 19, 1, 0, 5, 0, 0, 0, 0},
      {"a site being claimed does not grow", 11, 27, 1, 0, 1, 0, 0, 0, 0},
      {"the claim ends, the kind-6 producer waits for 50", 12, 29, 1, 0, 0, 0, 0, 0, 0},
      {"the site grows 1 a second; the producer starts at 51", 23, 1, 0, 0, 0, 11, 8, 0, 0},
      {"the producer is built 8 seconds later", 31, 17, 0, 0, 0, 19, 0, 0, 0},
      {"its first step", 32, 19, 0, 0, 0, 20, 0, 0, 1},
      {"its second step makes a unit of 3 main stock", 33, 18, 0, 0, 0, 21, 0, 1, 0},
      {"a few hundred seconds in", 300, 153, 0, 0, 0, 288, 0, 134, 1},
  };
  int32_t now = 0;
  for (const Checkpoint& c : checkpoints) {
    bodies::GameState_AdvanceTime(vm, s, c.at - now);
    now = c.at;
    EXPECT_EQ(s->MainStock, c.mainStock) << c.why;
    EXPECT_EQ(Queued(s), c.queued) << c.why;
    EXPECT_EQ(s->Home->BuildWorkLeft, c.homeWork) << c.why;
    EXPECT_EQ(s->WorldMap->Worker0SiteWorkLeft, c.claimWork) << c.why;
    EXPECT_EQ(s->WorldMap->Worker0Site, c.claimWork > 0 ? 1 : 0) << c.why;
    EXPECT_EQ(At(s->WorldMap->SiteLevels, 1), c.siteLevel) << c.why;
    EXPECT_EQ(s->Kind6Producer->BuildWorkLeft, c.kind6Work) << c.why;
    EXPECT_EQ(s->Kind6Producer->Stock, c.kind6Stock) << c.why;
    EXPECT_EQ(s->Kind6Producer->StepCounter, c.kind6Step) << c.why;
  }
  EXPECT_EQ(s->Home->Tile, Tile(kHomeSpot));
  EXPECT_EQ(s->Kind6Producer->Tile, Tile(kKind6Spot));
  EXPECT_EQ(s->BaseCore->SurplusStore, 60) << "the supply covered every second";
}

// Two workers start the two large buildings in the same second; the base
// level-up queued behind them waits for a free worker and starts in the
// second they both finish, once the workers have been let go.
TEST_F(Tick, TwoWorkersStartTwoConstructionsTogetherAndTheLevelUpFollows) {
  scr::GameState* s = NewState();
  BuildBase(s, true);
  ClaimAndFinish(s, 3);
  s->WorkerCount = 2;
  s->MainStock = 200;
  s->MainPaused = 1;  // no income and no kind-6 units bought: the prices alone move the stock
  ASSERT_TRUE(bodies::Kind6Producer_SetPaused(vm, s->Kind6Producer, 1));
  Enqueue(s, 14, Tile(kLargeSpots[0]));
  Enqueue(s, 15, Tile(kLargeSpots[1]));
  Enqueue(s, 9, 0);
  struct Checkpoint {
    const char* why;
    int32_t at;
    int32_t mainStock, queued, work14, work15, worker1Job, levelUpWork, baseLevel;
  } checkpoints[] = {
      {"both start in the first second: 200 - 60 - 75", 1, 65, 1, 10, 10, 15, 0, 1},
      {"both workers busy: the level-up waits", 10, 65, 1, 1, 1, 15, 0, 1},
      {"both finish, worker 1 is let go and worker 0 takes the level-up: 65 - 40", 11, 25, 0, 0, 0, 0, 8, 1},
      {"the level-up ends 8 seconds later", 19, 25, 0, 0, 0, 0, 0, 2},
  };
  int32_t now = 0;
  for (const Checkpoint& c : checkpoints) {
    bodies::GameState_AdvanceTime(vm, s, c.at - now);
    now = c.at;
    EXPECT_EQ(s->MainStock, c.mainStock) << c.why;
    EXPECT_EQ(Queued(s), c.queued) << c.why;
    EXPECT_EQ(s->Kind14Building->BuildWorkLeft, c.work14) << c.why;
    EXPECT_EQ(s->Kind15Building->BuildWorkLeft, c.work15) << c.why;
    EXPECT_EQ(s->Worker1Job, c.worker1Job) << c.why;
    EXPECT_EQ(s->LevelUpWorkLeft, c.levelUpWork) << c.why;
    EXPECT_EQ(s->BaseLevel, c.baseLevel) << c.why;
  }
}

// Later steps of a second see what earlier ones changed, so each case sets
// up one second whose outcome shows the order of two steps.
TEST_F(Tick, TheStepsOfASecondInTheirOrder) {
  const SecondCase cases[] = {
      {"a base level-up that ends takes that second's income; the next earns at the new level",
       [](scr::GameState* s) {
         s->LevelUpWorkLeft = 1;
         s->MainStock = 100;
       },
       [this](scr::GameState* s) {
         EXPECT_EQ(s->BaseLevel, 2);
         EXPECT_EQ(s->MainStock, 100);
         bodies::GameState_AdvanceTime(vm, s, 1);
         EXPECT_EQ(s->MainStock, 104);
       }},
      {"the income comes before the kind-6 producer steps: 1 + 2 covers its 3",
       [](scr::GameState* s) {
         s->Kind6Producer->Paused = 0;
         s->MainStock = 1;
       },
       [](scr::GameState* s) {
         EXPECT_EQ(s->Kind6Producer->StepCounter, 1);
         EXPECT_EQ(s->MainStock, 3);
       }},
      {"the sites grow before the kind-7 producer steps: site 1 reaches the 2 it needs",
       [this](scr::GameState* s) {
         SetAt(s->WorldMap->SiteLevels, 1, 1);
         s->Kind6Producer->Stock = 5;
       },
       [](scr::GameState* s) { EXPECT_EQ(s->Kind7Producer->StepCounter, 1); }},
      {"the kind-6 producer steps before the kind-7 producer, which needs the unit just made",
       [](scr::GameState* s) {
         s->Kind6Producer->Paused = 0;
         s->Kind6Producer->StepCounter = 1;
       },
       [](scr::GameState* s) {
         EXPECT_EQ(s->Kind6Producer->Stock, 1) << "made; a step takes its input only when it completes a unit";
         EXPECT_EQ(s->Kind7Producer->StepCounter, 1);
       }},
      {"worker 1 is let go after the main facility's level-up counts its last second",
       [](scr::GameState* s) {
         s->WorkerCount = 2;
         s->Worker1Job = 11;
         s->MainFacility->LevelUpWorkLeft = 1;
       },
       [](scr::GameState* s) {
         EXPECT_EQ(s->MainFacility->Level, 2);
         EXPECT_EQ(s->Worker1Job, 0);
       }},
      {"the boost waits for the workers let go in the same second",
       [](scr::GameState* s) {
         s->MainFacility->OptionBits = 1 + 2 + 4;
         s->WorkerCount = 2;
         s->Worker1Job = 12;
         s->BaseCore->RateUpgradeWorkLeft = 1;
       },
       [](scr::GameState* s) {
         EXPECT_EQ(s->Worker1Job, 0);
         EXPECT_EQ(s->MainFacility->Boost, 1);
       }},
      {"the boost comes before the queue, so the queued claim starts boosted",
       [this](scr::GameState* s) {
         s->MainFacility->OptionBits = 1 + 2 + 4;
         Enqueue(s, 3, kSiteTiles[2]);
       },
       [](scr::GameState* s) {
         EXPECT_EQ(s->MainFacility->Boost, 1);
         EXPECT_EQ(s->WorldMap->Worker0Site, 2);
         EXPECT_EQ(s->WorldMap->Worker0SiteWorkLeft, 4) << "6 less the boost's 2";
       }},
      {"the overdue flag is set in the second the upkeep falls due unpaid",
       [](scr::GameState* s) {
         s->Kind17Building->Tile = 1;
         s->Kind17Building->Count = 2;
         s->UpkeepMinute = 59;
       },
       [](scr::GameState* s) {
         EXPECT_EQ(s->UpkeepMinute, 60);
         EXPECT_EQ(s->UpkeepOverdueSeen, 1);
       }},
  };
  PlayOneSecondEach(cases, [this] {
    // A small base whose supply covers every second; the kind-6 producer is
    // paused unless a case needs it, so that it leaves the main stock alone.
    scr::GameState* s = NewState();
    BuildBase(s, true);
    s->BaseCore->SurplusStore = 60;
    s->MainStock = 100;
    SetAt(s->WorldMap->SiteLevels, 1, 10);
    s->Kind6Producer->Paused = 1;
    s->Kind6Producer->Stock = s->Kind7Producer->Stock = 0;
    return s;
  });
}

// A pending refund is paid before the supply is set against the demand: a
// refund that fills the main stock takes its growth out of this second's
// demand. Base level 3 and four claimed sites ask 4 + 8 of the supply of 10;
// without the main stock's 4 the second works and the sites grow.
TEST_F(Tick, ARefundIsPaidBeforeTheSupplyIsWeighed) {
  scr::GameState* s = NewState();
  s->BaseLevel = 3;
  for (int32_t site = 1; site <= 4; ++site) SetAt(s->WorldMap->SiteLevels, site, 0);
  s->BaseCore->SurplusStore = 0;
  s->MainStock = 475;
  s->RefundKind = 6;  // 25 main
  bodies::GameState_AdvanceTime(vm, s, 1);
  EXPECT_EQ(s->RefundKind, 0);
  EXPECT_EQ(s->MainStock, 500);
  EXPECT_GE(At(s->WorldMap->SiteLevels, 1), 1) << "a working second";
  EXPECT_EQ(s->BaseCore->CycleProgress, 0);
}

// A base with an active control centre: the slots are given out at the
// start of the second, the automation's extra steps follow the regular ones,
// and kind 18 steps before the upkeep. The control centre at level 1 gives
// one slot, to the first ready category; the sites are paused, so no site
// category is ready.
TEST_F(Tick, TheStepsOfAnActiveBaseInTheirOrder) {
  const SecondCase cases[] = {
      {"the main stock's extra income comes after the kind-6 producer looked for its 3",
       [](scr::GameState* s) {
         s->Kind14Building->Paused = s->Kind15Building->Paused = 1;
         s->MainStock = 0;
       },
       [this](scr::GameState* s) {
         EXPECT_EQ(At(s->Automation->Slots, 3), 1) << "the main stock held the slot";
         EXPECT_EQ(s->MainStock, 4) << "two incomes of 2";
         EXPECT_EQ(s->Kind6Producer->StepCounter, 0) << "2 was too little when it stepped";
       }},
      {"the slots are given before the income fills the main stock",
       [](scr::GameState* s) {
         s->Kind14Building->Paused = s->Kind15Building->Paused = 1;
         s->MainStock = 499;
       },
       [this](scr::GameState* s) {
         EXPECT_EQ(At(s->Automation->Slots, 3), 1) << "the main stock was not yet full when the slot was given";
         EXPECT_EQ(s->MainStock, 500);
       }},
      {"kind 18 steps before the upkeep falls due unpaid in the same second",
       [](scr::GameState* s) {
         s->Kind14Building->Count = 0;
         s->UpkeepMinute = 59;
         s->Kind18Building->Progress = 29;
       },
       [](scr::GameState* s) {
         EXPECT_EQ(s->UpkeepMinute, 60);
         EXPECT_EQ(s->Kind18Building->Count, 1);
       }},
      {"the regular step of kinds 14 and 15 runs first: kind 14, first in turn, takes site 3",
       [this](scr::GameState* s) {
         SetAt(s->WorldMap->SiteLevels, 3, 2);
         s->Kind14Building->Progress = s->Kind15Building->Progress = 2;
         s->Kind15First = 0;
       },
       [this](scr::GameState* s) {
         EXPECT_EQ(At(s->Automation->Slots, 1), 1) << "kind 15 held the slot";
         EXPECT_EQ(s->Kind14Building->Count, 21);
         EXPECT_EQ(s->Kind15Building->Count, 20);
         EXPECT_EQ(s->Kind15First, 1);
       }},
  };
  PlayOneSecondEach(cases, [this] {
    scr::GameState* s = FullBase();
    s->Kind17Building->Count = 1;
    s->Automation->Phase = 3;  // this second's round is phase 0
    s->BaseCore->SitesPaused = 1;
    s->BaseCore->SurplusStore = 60;
    s->Kind14Building->Count = s->Kind15Building->Count = 20;
    s->MainStock = 100;
    return s;
  });
}

TEST_F(Tick, TheBoostSwitchesOnAtTheEndOfTheFirstSecondWithNoWorkPending) {
  scr::GameState* s = NewState();
  BuildBase(s, true);
  s->MainFacility->OptionBits = 1 + 2 + 4;  // option 3 researched
  s->Kind8Facility->BuildWorkLeft = 3;
  bodies::GameState_AdvanceTime(vm, s, 2);
  EXPECT_EQ(s->MainFacility->Boost, 0) << "work is still pending";
  bodies::GameState_AdvanceTime(vm, s, 1);
  EXPECT_EQ(s->Kind8Facility->BuildWorkLeft, 0);
  EXPECT_EQ(s->MainFacility->Boost, 1) << "switched on in the second the work ended";
}

// The fast-forward must never change where a base ends up: the same absence
// run in calls of a minute, which never skip, ends in the same state field
// by field.
TEST_F(Tick, TheFastForwardEndsWhereTheFullRunEnds) {
  const int32_t absence = 100000;
  scr::GameState* skipping = ActiveBase();
  const uint64_t ran = Advance(skipping, absence);
  scr::GameState* full = ActiveBase();
  AdvanceInMinutes(full, absence);
  EXPECT_EQ(Snapshot(skipping), Snapshot(full));
  EXPECT_LT(ran, static_cast<uint64_t>(absence)) << "the base settled and whole minutes were skipped";
  EXPECT_EQ((absence - ran) % 60, 0u) << "only whole minutes are skipped";
  EXPECT_GT(full->Kind17Building->Count, 0);
  EXPECT_EQ(bodies::GameState_IsUpkeepOverdue(vm, full), 0) << "the upkeep kept being paid";
}

// While anything is under way two minutes may differ, so nothing is skipped.
TEST_F(Tick, NothingIsSkippedWhileTheBaseIsNotSettled) {
  struct Case {
    const char* why;
    std::function<void(scr::GameState*)> set;
    uint64_t ticks;
  } cases[] = {
      {"a settled base skips", [](scr::GameState*) {}, 0},
      {"a queued expansion that never gets its kind-13 units", [this](scr::GameState* s) {
         ASSERT_TRUE(bodies::Kind13Producer_SetPaused(vm, s->Kind13Producer, 1));
         s->Kind13Producer->Stock = 0;
         Enqueue(s, 19, 0);
       }, 20000},
      {"an option under research for longer than the call", [](scr::GameState* s) {
         s->MainFacility->Option = 1;
         s->MainFacility->OptionTimer = 30000;
       }, 20000},
      {"a construction longer than the call, whose work is in no fingerprint value",
       [](scr::GameState* s) { s->Kind16Building->BuildWorkLeft = 30000; }, 20000},
      {"a control centre at level 0: the cap, no fingerprints", [](scr::GameState* s) { s->Kind17Building->Count = 0; },
       20000},
  };
  for (const Case& c : cases) {
    scr::GameState* s = ActiveBase();
    AdvanceInMinutes(s, 20000);  // settle first
    c.set(s);
    const uint64_t ran = Advance(s, 20000);
    if (c.ticks != 0) EXPECT_EQ(ran, c.ticks) << c.why;
    else EXPECT_LT(ran, 200u) << c.why;
  }
}

// On a base that repeats every minute the first two fingerprints agree, a
// minute apart; the skip goes to the last minute boundary before the end.
TEST_F(Tick, HowManyTicksASettledBaseRuns) {
  struct Case {
    int32_t seconds;
    uint64_t ticks;
    const char* why;
  } cases[] = {
      {60, 60, "too short for a fingerprint"},
      {120, 120, "one fingerprint only: at the second boundary a minute is left, not more"},
      {121, 121, "likewise"},
      {180, 120, "the second fingerprint matches and the last minute is skipped"},
      {181, 121, "the skip stops short of the last second"},
      {239, 179, "119 ticks are left after the match, 59 mod 60: the skip is one minute, not two"},
      {1000, 160, "up to 119, a skip of 840, then 960 to 999"},
      {100000, 160, "the same for any longer call"},
  };
  scr::GameState* s = ActiveBase();
  AdvanceInMinutes(s, 20000);
  for (const Case& c : cases) EXPECT_EQ(Advance(s, c.seconds), c.ticks) << c.seconds << ": " << c.why;
}

TEST_F(Tick, TheFingerprintText) {
  scr::GameState* s = NewState();
  EXPECT_EQ(TextOf(bodies::GameState_Fingerprint(vm, s)), "60;-1;-1;-1;-1;0;0;0;0;0;60;0;0;0;0;0;0;0;0")
      << "a new game: the main stock, four unclaimed sites, the base core's word 60 (its surplus)";
  s->MainStock = 7;
  SetAt(s->WorldMap->SiteLevels, 4, 12);
  s->Kind7Producer->StepCounter = 2;
  s->Kind15First = 1;
  s->Kind17Building->Count = 3;
  s->Automation->Phase = 2;
  s->Kind18Building->Count = 1;  // its word: the count from bit 17
  EXPECT_EQ(TextOf(bodies::GameState_Fingerprint(vm, s)), "7;-1;-1;-1;12;0;0;0;2;0;60;1;0;0;3;0;0;2;131072");
}

// Each of the 19 values in its place: a value left out or taken from the
// wrong field would let two different minutes look alike.
TEST_F(Tick, EveryValueOfTheFingerprintInItsPlace) {
  scr::GameState* s = NewState();
  s->MainStock = 101;
  for (int32_t site = 1; site <= 4; ++site) SetAt(s->WorldMap->SiteLevels, site, 10 + site);
  s->Kind6Producer->Stock = 21;
  s->Kind6Producer->StepCounter = 1;
  s->Kind7Producer->Stock = 23;
  s->Kind7Producer->StepCounter = 2;
  s->Kind13Producer->Tile = 100;
  s->Kind13Producer->Stock = 3;  // its word: tile + stock from bit 17
  s->BaseCore->SurplusStore = 33;
  s->BaseCore->CycleProgress = 5;  // the base core's word: surplus + 64 x progress
  s->Kind15First = 1;
  s->Kind14Building->Tile = 200;
  s->Kind14Building->Count = 4;
  s->Kind15Building->Tile = 300;
  s->Kind15Building->Count = 6;
  s->Kind17Building->Count = 5;
  s->UpkeepMinute = 17;
  s->UpkeepPayments = 2;
  s->Automation->Phase = 3;
  s->Kind18Building->Tile = 400;
  s->Kind18Building->Count = 7;
  s->Kind18Building->Progress = 9;  // kind 18's progress from bit 21
  EXPECT_EQ(TextOf(bodies::GameState_Fingerprint(vm, s)),
            "101;11;12;13;14;21;1;23;2;393316;353;1;524488;786732;5;17;2;3;19792272");
}

}  // namespace
}  // namespace orv::test
