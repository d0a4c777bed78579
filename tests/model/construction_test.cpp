// Starting work: every job pays its whole price, records its work (shortened
// by the boost when the boost is on as it starts) and goes to the right
// worker; a refused operation pays and changes nothing.
#include <functional>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using Construction = ModelTest;

// Serves both as the stock held and as the price paid. The rows fill it by position, so the order
// main, kind 6, kind 7, kind 13 must not change without changing every price in the table.
struct Stocks {
  int32_t main, kind6, kind7, kind13;
};

Stocks StocksOf(const scr::GameState* s) {
  return {s->MainStock, s->Kind6Producer->Stock, s->Kind7Producer->Stock, s->Kind13Producer->Stock};
}

// Runs each of the 19 kinds with and without the boost, on a state with a single worker. Each row
// prepares what its job requires, starts it, then compares the price, the recorded work and the
// worker that took it.
TEST_F(Construction, EveryJobPaysAndStartsItsWork) {
  using Prepare = std::function<void(scr::GameState*)>;
  using Start = std::function<bool(scr::GameState*)>;
  using Work = std::function<int32_t(scr::GameState*)>;
  const Prepare nothing = [](scr::GameState*) {};
  // The preparation shared by kinds 14 to 18, which all need site 3.
  const Prepare site3 = [&](scr::GameState* s) { ClaimAndFinish(s, 3); };
  // Index i stands for kind 14 + i and for the spot with the same index, so large(2) places kind
  // 16 on kLargeSpots[2]. The index is copied into the lambda, which outlives this call.
  auto large = [&](int32_t i) -> Start {
    return [this, i](scr::GameState* s) {
      // The array is built on each call because the building pointers belong to the state passed
      // in, and every run has a new one.
      scr::LargeBuilding* b[] = {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building, s->Kind18Building};
      return bodies::LargeBuilding_Place(vm, b[i], s, Tile(kLargeSpots[i])) != 0;
    };
  };
  // Uses the same index as large, so both must list the buildings in the same order; otherwise a
  // row would read the work of another building.
  auto largeWork = [](int32_t i) -> Work {
    return [i](scr::GameState* s) {
      scr::LargeBuilding* b[] = {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building, s->Kind18Building};
      return b[i]->BuildWorkLeft;
    };
  };
  // Site n is claimed by kind n + 1: claim(1) belongs to the row for kind 2 and claim(4) to the
  // row for kind 5.
  auto claim = [&](int32_t site) -> Start {
    return [this, site](scr::GameState* s) { return bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, site, kSiteTiles[site]) != 0; };
  };
  // With one worker a claim can only land in the slot of worker 0, so the four claim rows can
  // share this reader.
  const Work claimWork = [](scr::GameState* s) { return s->WorldMap->Worker0SiteWorkLeft; };
  struct Case {
    int32_t kind;
    Prepare prepare;
    Start start;
    Work work;
    // The boost takes 2 off the work, for example 12 to 10 for kind 8. The exception is kind 10,
    // the main facility, which stays at 12 either way.
    int32_t unboosted, boosted;
    Stocks paid;
  } cases[] = {
      {1, nothing, [&](scr::GameState* s) { return bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot)) != 0; },
       [](scr::GameState* s) { return s->Home->BuildWorkLeft; }, 6, 4, {30, 0, 0, 0}},
      {2, nothing, claim(1), claimWork, 5, 3, {25, 0, 0, 0}},
      {3, nothing, claim(2), claimWork, 6, 4, {30, 0, 0, 0}},
      {4, nothing, claim(3), claimWork, 7, 5, {35, 0, 0, 0}},
      {5, nothing, claim(4), claimWork, 8, 6, {40, 0, 0, 0}},
      {6, nothing, [&](scr::GameState* s) { return bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6Spot)) != 0; },
       [](scr::GameState* s) { return s->Kind6Producer->BuildWorkLeft; }, 8, 6, {50, 0, 0, 0}},
      {7,
       [&](scr::GameState* s) {
         // Kind 7 needs site 1 and kind 6 in place, and it also waits for all other work, so the
         // preparation has to finish the construction before the row starts.
         ClaimAndFinish(s, 1);
         bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6Spot));
         FinishWork(s);
       },
       [&](scr::GameState* s) { return bodies::Kind7Producer_Place(vm, s->Kind7Producer, s, Tile(kKind7Spot)) != 0; },
       [](scr::GameState* s) { return s->Kind7Producer->BuildWorkLeft; }, 10, 8, {60, 0, 0, 0}},
      {8, [&](scr::GameState* s) { BuildBase(s, false); },
       [&](scr::GameState* s) { return bodies::Kind8Facility_Place(vm, s->Kind8Facility, s, Tile(kKind8Spot)) != 0; },
       [](scr::GameState* s) { return s->Kind8Facility->BuildWorkLeft; }, 12, 10, {0, 6, 3, 0}},
      {9, nothing, [&](scr::GameState* s) { return bodies::GameState_StartLevelUp(vm, s) != 0; },
       [](scr::GameState* s) { return s->LevelUpWorkLeft; }, 8, 6, {40, 0, 0, 0}},
      {10, [&](scr::GameState* s) { BuildBase(s, false); },
       [&](scr::GameState* s) { return bodies::MainFacility_Place(vm, s->MainFacility, s, Tile(kMainSpot)) != 0; },
       [](scr::GameState* s) { return s->MainFacility->BuildWorkLeft; }, 12, 12, {0, 0, 4, 0}},
      {11, [&](scr::GameState* s) { BuildBase(s, true); },
       [&](scr::GameState* s) { return bodies::MainFacility_StartLevelUp(vm, s->MainFacility, s) != 0; },
       [](scr::GameState* s) { return s->MainFacility->LevelUpWorkLeft; }, 12, 10, {0, 0, 2, 0}},
      {12, nothing, [&](scr::GameState* s) { return bodies::BaseCore_StartRateUpgrade(vm, s->BaseCore, s) != 0; },
       [](scr::GameState* s) { return s->BaseCore->RateUpgradeWorkLeft; }, 10, 8, {50, 0, 0, 0}},
      {13, [&](scr::GameState* s) { ClaimAndFinish(s, 2); },
       [&](scr::GameState* s) { return bodies::Kind13Producer_Place(vm, s->Kind13Producer, s, Tile(kKind13Spot)) != 0; },
       [](scr::GameState* s) { return s->Kind13Producer->BuildWorkLeft; }, 10, 8, {70, 0, 0, 0}},
      {14, site3, large(0), largeWork(0), 10, 8, {60, 0, 0, 0}},
      {15, site3, large(1), largeWork(1), 10, 8, {75, 0, 0, 0}},
      {16, site3, large(2), largeWork(2), 12, 10, {120, 0, 0, 0}},
      {17, site3, large(3), largeWork(3), 12, 10, {100, 0, 0, 0}},
      {18, [&](scr::GameState* s) { ClaimAndFinish(s, 3); s->Kind17Building->Count = 2; }, large(4), largeWork(4), 12, 10,
       {120, 0, 0, 0}},
      {19,
       [&](scr::GameState* s) {
         BuildBase(s, false);
         ClaimAndFinish(s, 2);
         // Refilled after the earlier steps, so that the price of 70 for kind 13 is covered.
         s->MainStock = 500;
         bodies::Kind13Producer_Place(vm, s->Kind13Producer, s, Tile(kKind13Spot));
         // Frees the only worker for the expansion and completes the kind-13 producer it depends
         // on.
         FinishWork(s);
       },
       [&](scr::GameState* s) { return bodies::BaseCore_StartExpansion(vm, s->BaseCore, s) != 0; },
       [](scr::GameState* s) { return s->BaseCore->ExpansionWorkLeft; }, 20, 18, {0, 80, 0, 30}},
  };
  for (const auto& c : cases)
    for (int32_t boost : {0, 1}) {
      scr::GameState* s = NewState();
      // The preparation runs before the stocks and the boost are set, so neither its own payments
      // nor its own work can show up in the checked numbers.
      c.prepare(s);
      // Stops here if a helper failed, as the start would then be refused for the wrong reason.
      ASSERT_FALSE(HasFatalFailure());
      // More than the dearest job in the table needs, which is 120. The difference from 400
      // afterwards is the price alone.
      s->MainStock = 400;
      // The largest unit prices are 80 of kind 6 and 30 of kind 13, so 200 of each covers every
      // row.
      s->Kind6Producer->Stock = s->Kind7Producer->Stock = s->Kind13Producer->Stock = 200;
      // Set on the field directly, because most rows have no main facility that could switch it
      // on.
      s->MainFacility->Boost = boost;
      ASSERT_TRUE(c.start(s)) << "kind " << c.kind;
      const Stocks now = StocksOf(s);
      // All four stocks are compared, including those expected to be 0, so a job that took a wrong
      // resource fails too. For kind 8 the main stock must stay at 400 while kind 6 drops to 194
      // and kind 7 to 197.
      EXPECT_EQ(400 - now.main, c.paid.main) << "kind " << c.kind << ": main stock paid";
      EXPECT_EQ(200 - now.kind6, c.paid.kind6) << "kind " << c.kind << ": kind-6 units paid";
      EXPECT_EQ(200 - now.kind7, c.paid.kind7) << "kind " << c.kind << ": kind-7 units paid";
      EXPECT_EQ(200 - now.kind13, c.paid.kind13) << "kind " << c.kind << ": kind-13 units paid";
      EXPECT_EQ(c.work(s), boost ? c.boosted : c.unboosted) << "kind " << c.kind << (boost ? " boosted" : "");
      // The job of worker 0 is worked out from the work that is pending, whereas workers 1 and 2
      // keep theirs in a field. That is why the next check expects Worker1Job to stay 0.
      EXPECT_EQ(bodies::GameState_NextMainWorkerJob(vm, s), c.kind) << "worker 0 takes kind " << c.kind;
      EXPECT_EQ(s->Worker1Job, 0) << "worker 0 needs no job field, kind " << c.kind;
      // The single worker is now taken, so nobody is left for another job.
      EXPECT_TRUE(bodies::GameState_AllWorkersBusy(vm, s));
    }
}

// A claim has no building to hold its work. The site number and the work left are kept in the slot
// of the worker who does it.
TEST_F(Construction, AClaimTakesTheSiteAtOnceAndWorksInItsSlot) {
  scr::GameState* s = NewState();
  ASSERT_TRUE(bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, 3, kSiteTiles[3]));
  // The claim of site 3 costs 35, so the new state began with 60.
  EXPECT_EQ(s->MainStock, 25);
  EXPECT_EQ(s->WorldMap->Worker0Site, 3);
  EXPECT_EQ(s->WorldMap->Worker0SiteWorkLeft, 7);
  EXPECT_EQ(At(s->WorldMap->SiteLevels, 3), 0) << "claimed at once";
  // Asked for by job number, the claim of site 3 is kind 4, and the answer comes from the worker's
  // slot.
  EXPECT_EQ(bodies::GameState_PendingWorkOfJob(vm, s, 4), 7);
}

// Each job is started twice, once with worker 1 as the first free worker and once with worker 2.
// The worker's job field must hold the kind, and its site slot must be filled for a claim and stay
// 0 for everything else.
TEST_F(Construction, JobsThatTakeAWorkerGoToTheNextFreeOne) {
  struct Case {
    const char* why;
    std::function<void(scr::GameState*)> prepare;
    std::function<bool(scr::GameState*)> start;
    int32_t job;  // the job workers 1 and 2 take
    int32_t site;  // for a claim: the site their slot holds
  } cases[] = {
      {"kind 13", [&](scr::GameState* s) { ClaimAndFinish(s, 2); },
       [&](scr::GameState* s) { return bodies::Kind13Producer_Place(vm, s->Kind13Producer, s, Tile(kKind13Spot)) != 0; }, 13, 0},
      {"a large building", [&](scr::GameState* s) { ClaimAndFinish(s, 3); },
       [&](scr::GameState* s) { return bodies::LargeBuilding_Place(vm, s->Kind16Building, s, Tile(kLargeSpots[2])) != 0; }, 16, 0},
      {"the claim of site 2", [](scr::GameState*) {},
       [&](scr::GameState* s) { return bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, 2, kSiteTiles[2]) != 0; }, 3, 2},
      {"the base level-up", [](scr::GameState*) {}, [&](scr::GameState* s) { return bodies::GameState_StartLevelUp(vm, s) != 0; }, 9, 0},
      {"the rate upgrade", [](scr::GameState*) {},
       [&](scr::GameState* s) { return bodies::BaseCore_StartRateUpgrade(vm, s->BaseCore, s) != 0; }, 12, 0},
  };
  for (const auto& c : cases)
    for (int32_t worker : {1, 2}) {
      scr::GameState* s = NewState();
      c.prepare(s);
      s->MainStock = 500;
      // Placed while there is still only one worker, so that the home is sure to go to worker 0.
      // Raising the worker count first would leave that less plain.
      ASSERT_TRUE(bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot)));  // worker 0 builds the home
      // Worker numbers start at 0, so worker 1 needs a count of 2 and worker 2 a count of 3.
      s->WorkerCount = worker + 1;
      // Worker 1 is made busy by writing both its job and the matching work; the two belong
      // together, as a job number without work left would describe nothing under way.
      if (worker == 2) s->Worker1Job = 12, s->BaseCore->RateUpgradeWorkLeft = 9;  // worker 1 is busy too
      // The rate upgrade cannot keep worker 1 busy when it is itself the job under test, since it
      // would already be running. The base level-up takes its place, with the same 9 units of
      // work.
      if (worker == 2 && c.job == 12) s->Worker1Job = 9, s->BaseCore->RateUpgradeWorkLeft = 0, s->LevelUpWorkLeft = 9;
      // Filled up again, as the home has just cost 30.
      s->MainStock = 500;
      ASSERT_TRUE(c.start(s)) << c.why << ", worker " << worker;
      EXPECT_EQ(worker == 1 ? s->Worker1Job : s->Worker2Job, c.job) << c.why << ", worker " << worker;
      EXPECT_EQ(worker == 1 ? s->WorldMap->Worker1Site : s->WorldMap->Worker2Site, c.site) << c.why << ", worker " << worker;
      // The new job must not displace what worker 0 is doing. Kind 1 is the home.
      EXPECT_EQ(bodies::GameState_NextMainWorkerJob(vm, s), 1) << "worker 0 keeps the home: " << c.why;
      EXPECT_TRUE(bodies::GameState_AllWorkersBusy(vm, s));
    }
}

// Kinds 6 and 7 are built by worker 0 and start only when nobody is working. The home differs: it
// can go to another free worker while kind 6 is under construction.
TEST_F(Construction, WorkerZerosOwnFacilitiesWaitForAllWork) {
  scr::GameState* s = NewState();
  ASSERT_TRUE(bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6Spot)));
  EXPECT_EQ(s->Worker1Job, 0) << "no worker field";
  EXPECT_EQ(s->Worker2Job, 0);
  EXPECT_EQ(bodies::GameState_NextMainWorkerJob(vm, s), 6);
  // Kind 6 has used 50 of the starting stock, too much for the home's 30 to be covered by the
  // rest.
  s->MainStock = 500;
  s->WorkerCount = 2;
  EXPECT_TRUE(bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot))) << "the home takes the second worker";
  EXPECT_EQ(s->Worker1Job, 1);
  // Ends both jobs, so that the worker made busy below is the only one at work.
  FinishWork(s);
  ClaimAndFinish(s, 1);
  // Worker 0 is idle and site 1 and kind 6 are in place, which leaves the job of worker 1 as the
  // obstacle.
  s->Worker1Job = 12;
  s->BaseCore->RateUpgradeWorkLeft = 5;
  ExpectRefusedUnchanged(
      s, [&] { return bodies::Kind7Producer_Place(vm, s->Kind7Producer, s, Tile(kKind7Spot)) != 0; }, "worker 1 still works");
}

// Each row meets the other requirements as far as it can and breaks one, so the refusal can be put
// down to that one. The comparison covers the whole state, which also catches a price taken before
// the check has failed.
TEST_F(Construction, RefusedOperationsPayAndChangeNothing) {
  struct Case {
    const char* why;
    std::function<void(scr::GameState*)> prepare;
    std::function<bool(scr::GameState*)> start;
  } cases[] = {
      {"a home short by 1", [](scr::GameState* s) { s->MainStock = 29; },
       [&](scr::GameState* s) { return bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot)) != 0; }},
      {"a claim of a claimed site", [&](scr::GameState* s) { ClaimAndFinish(s, 1); },
       [&](scr::GameState* s) { return bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, 1, kSiteTiles[1]) != 0; }},
      {"a third worker while there is one", [&](scr::GameState* s) {
         BuildBase(s, true);
         // One bit for each of the four options: 15 means all are done and 7 means option 4 is
         // still missing.
         s->MainFacility->OptionBits = 15;
         // Far more than the third worker costs, 140 and 175, so the refusal comes from the
         // missing second worker.
         s->Kind6Producer->Stock = s->Kind7Producer->Stock = 200;
       },
       [&](scr::GameState* s) { return bodies::GameState_AddWorker(vm, s, 3) != 0; }},
      {"a second worker one kind-6 unit short", [&](scr::GameState* s) {
         BuildBase(s, true);
         s->MainFacility->OptionBits = 15;
         s->Kind7Producer->Stock = 28;
         // The second worker costs 28 of kind 7 and 35 of kind 6. The first stock is exactly
         // enough and the second is one short, so a partial payment of kind 7 would be noticed.
         s->Kind6Producer->Stock = 34;
       },
       [&](scr::GameState* s) { return bodies::GameState_AddWorker(vm, s, 2) != 0; }},
      {"a second worker without option 4", [&](scr::GameState* s) {
         BuildBase(s, true);
         s->MainFacility->OptionBits = 7;
         s->Kind6Producer->Stock = s->Kind7Producer->Stock = 200;
       },
       [&](scr::GameState* s) { return bodies::GameState_AddWorker(vm, s, 2) != 0; }},
      {"option 2 before option 1", [&](scr::GameState* s) { BuildBase(s, true); s->Kind7Producer->Stock = 100; },
       [&](scr::GameState* s) { return bodies::MainFacility_StartOption(vm, s->MainFacility, s, 2) != 0; }},
      {"option 1 while a main level-up is queued", [&](scr::GameState* s) {
         BuildBase(s, true);
         s->Kind7Producer->Stock = 100;
         // Kind 11 with tile 0, packed as the queue stores it. A level-up that is only queued
         // already blocks an option.
         SetAt(s->BuildQueue->Entries, 0, 11 * 8192);
       },
       [&](scr::GameState* s) { return bodies::MainFacility_StartOption(vm, s->MainFacility, s, 1) != 0; }},
      {"option 4 while kind 8 is being built", [&](scr::GameState* s) {
         BuildBase(s, true);
         s->MainFacility->OptionBits = 7;
         // Work left on the building is what marks it as under construction.
         s->Kind8Facility->BuildWorkLeft = 3;
         s->Kind7Producer->Stock = 100;
       },
       [&](scr::GameState* s) { return bodies::MainFacility_StartOption(vm, s->MainFacility, s, 4) != 0; }},
      {"an option short of kind-7 units", [&](scr::GameState* s) { BuildBase(s, true); s->Kind7Producer->Stock = 1; },
       [&](scr::GameState* s) { return bodies::MainFacility_StartOption(vm, s->MainFacility, s, 1) != 0; }},
      {"cancelling an option that does not run", [&](scr::GameState* s) { BuildBase(s, true); s->MainFacility->Option = 2; },
       [&](scr::GameState* s) { return bodies::MainFacility_CancelOption(vm, s->MainFacility, s, 1) != 0; }},
      {"the expansion one kind-13 unit short", [&](scr::GameState* s) {
         s->Kind6Producer->Stock = 80;
         // The expansion costs 80 of kind 6 and 30 of kind 13; only the second falls short.
         s->Kind13Producer->Stock = 29;
       },
       [&](scr::GameState* s) { return bodies::BaseCore_StartExpansion(vm, s->BaseCore, s) != 0; }},
      {"the rate upgrade done", [](scr::GameState* s) { s->BaseCore->RateUpgraded = 1; },
       [&](scr::GameState* s) { return bodies::BaseCore_StartRateUpgrade(vm, s->BaseCore, s) != 0; }},
      {"the base at level 5", [](scr::GameState* s) { s->BaseLevel = 5; s->MainStock = 500; },
       [&](scr::GameState* s) { return bodies::GameState_StartLevelUp(vm, s) != 0; }},
      {"a main level-up during an option", [&](scr::GameState* s) {
         BuildBase(s, true);
         // A running option occupies the main facility, while the kind-7 stock would cover the
         // level-up.
         s->MainFacility->Option = 1;
         s->Kind7Producer->Stock = 100;
       },
       [&](scr::GameState* s) { return bodies::MainFacility_StartLevelUp(vm, s->MainFacility, s) != 0; }},
      {"storage tier 2 before tier 1", [&](scr::GameState* s) {
         ClaimAndFinish(s, 3);
         s->MainStock = 500;
         bodies::LargeBuilding_Place(vm, s->Kind16Building, s, Tile(kLargeSpots[2]));
         FinishWork(s);
         // Tops the stock up after the building was paid for. Tier 2 costs 240 and 30 kind-6
         // units, both covered here, so only the missing tier 1 can stop it.
         s->MainStock = 500;
         s->Kind6Producer->Stock = 100;
       },
       [&](scr::GameState* s) { return bodies::GameState_RaiseStorageTier2(vm, s) != 0; }},
      {"storage without a finished kind 16", [](scr::GameState* s) { s->MainStock = 500; },
       [&](scr::GameState* s) { return bodies::GameState_RaiseStorageTier1(vm, s) != 0; }},
      {"the one-time unlock at main level 1", [&](scr::GameState* s) { BuildBase(s, true); s->Kind7Producer->Stock = 100; },
       [&](scr::GameState* s) { return bodies::GameState_TryOneTimeUnlock(vm, s) != 0; }},
      {"a demolition at another tile", [&](scr::GameState* s) { BuildBase(s, false); s->Kind7Producer->Tile = 0; },
       [&](scr::GameState* s) { return bodies::GameState_StartDemolition(vm, s, 6, Tile(kKind6Spot) + 1) != 0; }},
      {"a demolition the check refuses", [&](scr::GameState* s) { BuildBase(s, false); },
       [&](scr::GameState* s) { return bodies::GameState_StartDemolition(vm, s, 6, Tile(kKind6Spot)) != 0; }},
      {"pausing a producer under construction", [&](scr::GameState* s) {
         // Left unfinished on purpose: the switch is refused while there is construction work
         // left.
         bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6Spot));
       },
       [&](scr::GameState* s) { return bodies::Kind6Producer_SetPaused(vm, s->Kind6Producer, 1) != 0; }},
      {"pausing the kind-16 building", [&](scr::GameState* s) { s->Kind16Building->Tile = Tile(kLargeSpots[2]); },
       [&](scr::GameState* s) { return bodies::LargeBuilding_SetPaused(vm, s->Kind16Building, 1) != 0; }},
  };
  for (const auto& c : cases) {
    scr::GameState* s = NewState();
    c.prepare(s);
    ASSERT_FALSE(HasFatalFailure()) << c.why;
    ExpectRefusedUnchanged(s, [&] { return c.start(s); }, c.why);
  }
}

// One state is carried through all the steps, so each expected number builds on the one before.
// Stocks are reset where a new price is tested, often to exactly that price, so that a remainder
// of 0 proves it.
TEST_F(Construction, WorkersStorageOptionsAndTheUnlock) {
  scr::GameState* s = NewState();
  BuildBase(s, true);
  s->MainFacility->OptionBits = 15;
  s->Kind7Producer->Stock = 28;
  s->Kind6Producer->Stock = 35;
  ASSERT_TRUE(bodies::GameState_AddWorker(vm, s, 2));
  EXPECT_EQ(s->WorkerCount, 2);
  EXPECT_EQ(s->Kind7Producer->Stock, 0) << "both prices paid";
  EXPECT_EQ(s->Kind6Producer->Stock, 0);
  // Five times the price of the second worker: 5 * 28 and 5 * 35.
  s->Kind7Producer->Stock = 140;
  s->Kind6Producer->Stock = 175;
  ASSERT_TRUE(bodies::GameState_AddWorker(vm, s, 3));
  EXPECT_EQ(s->WorkerCount, 3);
  EXPECT_EQ(s->Kind7Producer->Stock + s->Kind6Producer->Stock, 0);
  s->Kind7Producer->Stock = 500;
  EXPECT_FALSE(bodies::GameState_AddWorker(vm, s, 4)) << "three at most";

  // Leaves only option 1 done, which is what option 2 requires.
  s->MainFacility->OptionBits = 1;
  s->MainFacility->Level = 3;
  s->Kind7Producer->Stock = 10;
  ASSERT_TRUE(bodies::MainFacility_StartOption(vm, s->MainFacility, s, 2));
  EXPECT_EQ(s->MainFacility->Option, 2);
  EXPECT_EQ(s->MainFacility->OptionTimer, 72);
  // Option 2 costs 4 units, paid when it starts and not when its timer of 72 runs out.
  EXPECT_EQ(s->Kind7Producer->Stock, 6);
  EXPECT_FALSE(bodies::MainFacility_StartOption(vm, s->MainFacility, s, 3)) << "one option at a time";
  s->Kind7Producer->Stock = 150;  // the cap at tier 0
  // The refund is limited by the storage cap: the stock is already at 150, so the 2 units due are
  // lost, yet the cancellation itself succeeds.
  ASSERT_TRUE(bodies::MainFacility_CancelOption(vm, s->MainFacility, s, 2));
  EXPECT_EQ(s->Kind7Producer->Stock, 150) << "no room, no refund";
  EXPECT_EQ(s->MainFacility->Option, 0);
  EXPECT_EQ(s->MainFacility->OptionTimer, 0);
  // The same start and cancellation with room to spare: 150 - 4 = 146, and the refund of 2 gives
  // 148.
  ASSERT_TRUE(bodies::MainFacility_StartOption(vm, s->MainFacility, s, 2));
  ASSERT_TRUE(bodies::MainFacility_CancelOption(vm, s->MainFacility, s, 2));
  EXPECT_EQ(s->Kind7Producer->Stock, 148) << "half the price of 4 back";

  ASSERT_TRUE(bodies::GameState_TryOneTimeUnlock(vm, s));
  EXPECT_EQ(s->OneTimeUnlock, 1);
  // The unlock costs 12 units, taken from the 148 left by the cancelled option.
  EXPECT_EQ(s->Kind7Producer->Stock, 136);
  EXPECT_FALSE(bodies::GameState_TryOneTimeUnlock(vm, s)) << "once only";
  EXPECT_EQ(s->Kind7Producer->Stock, 136);

  ClaimAndFinish(s, 3);
  s->MainStock = 500;
  ASSERT_TRUE(bodies::LargeBuilding_Place(vm, s->Kind16Building, s, Tile(kLargeSpots[2])));
  // Set high enough for tier 1, so the refusal below can only be due to the unfinished building.
  s->MainStock = 500;
  EXPECT_FALSE(bodies::GameState_RaiseStorageTier1(vm, s)) << "kind 16 still being built";
  FinishWork(s);
  // Exactly the price of both tiers: 160 for tier 1 leaves 240, and tier 2 takes the rest.
  s->MainStock = 400;
  ASSERT_TRUE(bodies::GameState_RaiseStorageTier1(vm, s));
  EXPECT_EQ(s->StorageTier, 1);
  EXPECT_EQ(s->MainStock, 240);
  s->Kind6Producer->Stock = 30;
  ASSERT_TRUE(bodies::GameState_RaiseStorageTier2(vm, s));
  EXPECT_EQ(s->StorageTier, 2);
  EXPECT_EQ(s->MainStock, 0);
  EXPECT_EQ(s->Kind6Producer->Stock, 0);
}

// Demolition work is reported under the kind of the building being removed, just as its
// construction would be, so the queries by job number need no kind of their own for it.
TEST_F(Construction, ADemolitionStartsWithWorkerZeroAndStopsProduction) {
  scr::GameState* s = NewState();
  BuildBase(s, false);
  // Both kind and tile must match the standing building; the refusal table has a row where the
  // tile is off by one.
  ASSERT_TRUE(bodies::GameState_StartDemolition(vm, s, 7, Tile(kKind7Spot)));
  EXPECT_EQ(s->DemolitionKind, 7);
  EXPECT_EQ(s->DemolitionWorkLeft, 8);
  EXPECT_EQ(s->Kind7Producer->Paused, 1) << "the producer stops";
  EXPECT_EQ(bodies::GameState_NextMainWorkerJob(vm, s), 7);
  EXPECT_EQ(s->Worker1Job, 0) << "no worker slot";

  // A second state, as the first has a demolition running. It repeats the check for a large
  // building, which has its own pause field.
  scr::GameState* full = FullBase();
  full->Kind17Building->Count = 0;
  ASSERT_TRUE(bodies::GameState_StartDemolition(vm, full, 15, Tile(kLargeSpots[1])));
  EXPECT_EQ(full->Kind15Building->Paused, 1);
  // The 8 units of work are the same as for kind 7, although kind 15 took 10 to build without the
  // boost.
  EXPECT_EQ(bodies::GameState_PendingWorkOfJob(vm, full, 15), 8);
}

// The setters return whether the switch was accepted, not the new value: setting Paused back to 0
// also gives true.
TEST_F(Construction, PauseSwitches) {
  scr::GameState* s = FullBase();
  EXPECT_TRUE(bodies::Kind6Producer_SetPaused(vm, s->Kind6Producer, 1));
  EXPECT_EQ(s->Kind6Producer->Paused, 1);
  EXPECT_TRUE(bodies::Kind7Producer_SetPaused(vm, s->Kind7Producer, 1));
  EXPECT_TRUE(bodies::Kind13Producer_SetPaused(vm, s->Kind13Producer, 1));
  EXPECT_EQ(s->Kind13Producer->Paused, 1);
  EXPECT_TRUE(bodies::Kind13Producer_SetPaused(vm, s->Kind13Producer, 0));
  EXPECT_EQ(s->Kind13Producer->Paused, 0);
  // Large buildings share one setter, which decides by building: kind 18 can be paused, kinds 16
  // and 17 cannot.
  EXPECT_TRUE(bodies::LargeBuilding_SetPaused(vm, s->Kind18Building, 1));
  EXPECT_EQ(s->Kind18Building->Paused, 1);
  EXPECT_FALSE(bodies::LargeBuilding_SetPaused(vm, s->Kind17Building, 1)) << "kind 17 has no switch";
}

}  // namespace
}  // namespace orv::test
