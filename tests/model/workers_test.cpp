// Workers and their jobs: worker 0's priority order, handing a starting job
// to the first free worker, the work left on each job, and the queue entries.
#include <functional>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using Workers = ModelTest;

// Worker 0 has no stored job: it is worked out from the pending work each time it is asked for.
// From kind 13 down to the base level-up each case sets one job together with the next in line, so
// the cases link into one chain. Swapping two neighbours there breaks the case that names them.
TEST_F(Workers, WorkerZeroTakesPendingWorkInItsPriorityOrder) {
  struct Case {
    const char* why;
    std::function<void(scr::GameState*)> set;
    int32_t job;
  } cases[] = {
      {"nothing pending", [](scr::GameState*) {}, 0},
      {"a demolition comes before everything", [](scr::GameState* s) {
         s->BaseCore->ExpansionWorkLeft = 5;
         // A demolition is reported under the kind being torn down, so job 7 can mean building
         // kind 7 or demolishing it.
         s->DemolitionKind = 7;
         s->DemolitionWorkLeft = 3;
       }, 7},
      {"the expansion before the large buildings", [](scr::GameState* s) {
         s->BaseCore->ExpansionWorkLeft = 5;
         s->Kind18Building->BuildWorkLeft = 5;
       }, 19},
      {"a held job is left to its worker", [](scr::GameState* s) {
         s->BaseCore->ExpansionWorkLeft = 5;
         // The expansion still has work, but worker 1 holds job 19, so the search passes over it
         // and goes on to kind 14.
         s->Worker1Job = 19;
         s->Kind14Building->BuildWorkLeft = 5;
       }, 14},
      {"large buildings from kind 18 down", [](scr::GameState* s) {
         s->Kind15Building->BuildWorkLeft = 5;
         s->Kind17Building->BuildWorkLeft = 5;
       }, 17},
      {"kind 13 before the rate upgrade", [](scr::GameState* s) {
         s->Kind13Producer->BuildWorkLeft = 1;
         s->BaseCore->RateUpgradeWorkLeft = 1;
       }, 13},
      {"the rate upgrade before the main level-up", [](scr::GameState* s) {
         s->BaseCore->RateUpgradeWorkLeft = 1;
         s->MainFacility->LevelUpWorkLeft = 1;
       }, 12},
      {"the main level-up before the home", [](scr::GameState* s) {
         s->MainFacility->LevelUpWorkLeft = 1;
         s->Home->BuildWorkLeft = 1;
       }, 11},
      {"the home before worker 0's claim", [](scr::GameState* s) {
         s->Home->BuildWorkLeft = 1;
         s->WorldMap->Worker0Site = 3;
       }, 1},
      {"worker 0's claim is the claim job of its site", [](scr::GameState* s) {
         // The claim job is the site number plus one, so site 3 gives job 4. The site alone makes
         // the claim pending; its work left is not set here.
         s->WorldMap->Worker0Site = 3;
         s->Kind6Producer->BuildWorkLeft = 1;
       }, 4},
      {"kind 6 before kind 7", [](scr::GameState* s) {
         s->Kind6Producer->BuildWorkLeft = 1;
         s->Kind7Producer->BuildWorkLeft = 1;
       }, 6},
      {"kind 7 before kind 8", [](scr::GameState* s) {
         s->Kind7Producer->BuildWorkLeft = 1;
         s->Kind8Facility->BuildWorkLeft = 1;
       }, 7},
      {"kind 8 before the main facility", [](scr::GameState* s) {
         s->Kind8Facility->BuildWorkLeft = 1;
         s->MainFacility->BuildWorkLeft = 1;
       }, 8},
      {"the main facility before the base level-up", [](scr::GameState* s) {
         s->MainFacility->BuildWorkLeft = 1;
         s->LevelUpWorkLeft = 1;
       }, 10},
      {"the base level-up last", [](scr::GameState* s) { s->LevelUpWorkLeft = 1; }, 9},
      {"the base level-up held by worker 2", [](scr::GameState* s) {
         s->LevelUpWorkLeft = 1;
         s->Worker2Job = 9;
       }, 0},
      {"work of 0 or below is not pending", [](scr::GameState* s) {
         s->Home->BuildWorkLeft = -4;
         s->DemolitionWorkLeft = 0;
         // A demolition kind without work left must not count, or worker 0 would stay on job 6 for
         // good.
         s->DemolitionKind = 6;
       }, 0},
  };
  for (const auto& c : cases) {
    scr::GameState* s = NewState();
    c.set(s);
    EXPECT_EQ(bodies::GameState_NextMainWorkerJob(vm, s), c.job) << c.why;
  }
}

// The result is the worker's number plus one: 1 for worker 0, 2 for worker 1 and 3 for worker 2.
// Only workers 1 and 2 have the job written down.
TEST_F(Workers, AStartingJobGoesToTheFirstFreeWorker) {
  scr::GameState* s = NewState();
  s->WorkerCount = 3;
  EXPECT_EQ(bodies::GameState_TakeWorkerSlot(vm, s, 1), 1) << "worker 0 is free: nothing is stored";
  EXPECT_EQ(s->Worker1Job, 0);
  // The order matters: the slot is taken first and the work set afterwards. With the work set
  // first, worker 0 would already look busy with this very job, and the job would go to worker 1.
  s->Home->BuildWorkLeft = 6;  // the started job's work, set after the slot was taken
  EXPECT_EQ(bodies::GameState_NextMainWorkerJob(vm, s), 1);
  EXPECT_EQ(bodies::GameState_TakeWorkerSlot(vm, s, 13), 2) << "worker 0 works on the home";
  EXPECT_EQ(s->Worker1Job, 13);
  EXPECT_EQ(bodies::GameState_TakeWorkerSlot(vm, s, 14), 3) << "worker 1 is busy";
  EXPECT_EQ(s->Worker2Job, 14);
  EXPECT_EQ(bodies::GameState_NextMainWorkerJob(vm, s), 1) << "worker 0 keeps the home";
  EXPECT_FALSE(bodies::GameState_IsJobFree(vm, s, 14));
  // Free means held by neither worker 1 nor worker 2. Job 1 therefore counts as free although
  // worker 0 is working on it.
  EXPECT_TRUE(bodies::GameState_IsJobFree(vm, s, 1));
}

// Worker 0 is busy while it finds pending work, workers 1 and 2 while they hold a job. The count
// of busy workers is set against WorkerCount, so the same work on the home fills a base with one
// worker but not one with two.
TEST_F(Workers, BusyCountsAgainstTheWorkerCount) {
  scr::GameState* s = NewState();
  EXPECT_FALSE(bodies::GameState_AllWorkersBusy(vm, s));
  EXPECT_FALSE(bodies::GameState_IsAnyWorkPending(vm, s));
  EXPECT_FALSE(bodies::GameState_HasExtraWorkers(vm, s));
  s->Home->BuildWorkLeft = 6;
  EXPECT_TRUE(bodies::GameState_AllWorkersBusy(vm, s)) << "one worker, on the home";
  EXPECT_TRUE(bodies::GameState_IsAnyWorkPending(vm, s));
  s->WorkerCount = 2;
  EXPECT_TRUE(bodies::GameState_HasExtraWorkers(vm, s));
  EXPECT_FALSE(bodies::GameState_AllWorkersBusy(vm, s)) << "a second worker is free";
  // Job 13 is held without any build work behind it, which shows that the stored job alone makes
  // worker 1 busy.
  s->Worker1Job = 13;
  EXPECT_EQ(bodies::GameState_BusyWorkerCount(vm, s), 2);
  EXPECT_TRUE(bodies::GameState_AllWorkersBusy(vm, s));
  s->Home->BuildWorkLeft = 0;
  EXPECT_EQ(bodies::GameState_BusyWorkerCount(vm, s), 1) << "worker 1's job keeps it busy on its own";
  EXPECT_TRUE(bodies::GameState_IsAnyWorkPending(vm, s)) << "a held job is pending whatever its work";
  // One of two workers is free and the queue is empty, so a direct start is allowed. The queued
  // entry below changes that although the worker stays free, which keeps a direct start from
  // overtaking the queue.
  EXPECT_FALSE(bodies::GameState_IsBuildBlocked(vm, s));
  SetAt(s->BuildQueue->Entries, 0, bodies::PlacedItemList_PackEntry(vm, s->BuildQueue, 9, 0));
  EXPECT_TRUE(bodies::GameState_IsBuildBlocked(vm, s)) << "a queued head blocks a direct start";
}

// Where a job has a counter of its own, the counter holds the job's number, so a value read from
// the wrong field shows up at once. Kind 15 is left without work to show a plain 0.
TEST_F(Workers, PendingWorkOfEachJob) {
  scr::GameState* s = NewState();
  s->Home->BuildWorkLeft = 1;
  s->Kind6Producer->BuildWorkLeft = 6;
  s->Kind7Producer->BuildWorkLeft = 7;
  s->Kind8Facility->BuildWorkLeft = 8;
  s->LevelUpWorkLeft = 9;
  s->MainFacility->BuildWorkLeft = 10;
  s->MainFacility->LevelUpWorkLeft = 11;
  s->BaseCore->RateUpgradeWorkLeft = 12;
  s->Kind13Producer->BuildWorkLeft = 13;
  s->Kind14Building->BuildWorkLeft = 14;
  s->Kind16Building->BuildWorkLeft = 16;
  s->Kind18Building->BuildWorkLeft = 18;
  s->BaseCore->ExpansionWorkLeft = 19;
  scr::WorldMap* map = s->WorldMap;
  // The three claims get values that match no job number, since which of them applies depends on
  // who holds the claim: worker 1 holds job 3, worker 2 holds job 4, and job 2 is held by neither
  // and so falls to worker 0.
  map->Worker0SiteWorkLeft = 100;
  map->Worker1SiteWorkLeft = 101;
  map->Worker2SiteWorkLeft = 102;
  s->Worker1Job = 3;
  s->Worker2Job = 4;
  struct Case {
    int32_t job, work;
    const char* why;
  } cases[] = {
      {1, 1, "the home"},
      {2, 100, "a claim no other worker holds is worker 0's"},
      {3, 101, "worker 1's claim"},
      {4, 102, "worker 2's claim"},
      {6, 6, ""}, {7, 7, ""}, {8, 8, ""}, {9, 9, ""}, {10, 10, ""}, {11, 11, ""}, {12, 12, ""}, {13, 13, ""},
      {14, 14, ""}, {15, 0, "a building with no work"}, {16, 16, ""}, {18, 18, ""}, {19, 19, ""},
      {0, 0, "no job"}, {20, 0, "no job"},
  };
  for (const auto& c : cases) EXPECT_EQ(bodies::GameState_PendingWorkOfJob(vm, s, c.job), c.work) << "job " << c.job << " " << c.why;
  // Kind 6 now has build work 6 and demolition work 5, and the demolition wins. Job 7 keeps its 7,
  // as the demolition applies only to the kind it names.
  s->DemolitionKind = 6;
  s->DemolitionWorkLeft = 5;
  EXPECT_EQ(bodies::GameState_PendingWorkOfJob(vm, s, 6), 5) << "the demolition, not the build work";
  EXPECT_EQ(bodies::GameState_PendingWorkOfJob(vm, s, 7), 7);
}

// A claim job carries its work in the worker's claim slot on the map, with the site being the job
// less one: job 4 is site 3 and job 5 is site 4.
TEST_F(Workers, RestoringWorkersOneAndTwo) {
  scr::GameState* s = NewState();
  scr::WorldMap* map = s->WorldMap;
  bodies::GameState_AssignWorker1(vm, s, 4, 7);
  EXPECT_EQ(s->Worker1Job, 4);
  EXPECT_EQ(map->Worker1Site, 3) << "the claim of site 3";
  EXPECT_EQ(map->Worker1SiteWorkLeft, 7);
  // This call follows a claim on purpose: site 3 and its work of 7 are still in the slot and must
  // go, or worker 1 would keep a claim it no longer has. The 7 passed with job 12 does not reach
  // the slot.
  bodies::GameState_AssignWorker1(vm, s, 12, 7);
  EXPECT_EQ(s->Worker1Job, 12);
  EXPECT_EQ(map->Worker1Site, 0) << "any other job clears the claim slot";
  EXPECT_EQ(map->Worker1SiteWorkLeft, 0);
  bodies::GameState_AssignWorker2(vm, s, 5, 9);
  EXPECT_EQ(s->Worker2Job, 5);
  EXPECT_EQ(map->Worker2Site, 4);
  EXPECT_EQ(map->Worker2SiteWorkLeft, 9);
  // Job 2 is the claim of site 1, yet it clears the slot like a job that is no claim, so the site
  // 4 from the call before is gone.
  bodies::GameState_AssignWorker2(vm, s, 2, 9);
  EXPECT_EQ(map->Worker2Site, 0) << "site 1 is never claimed by workers 1 and 2";
}

// An entry is kind * 8192 + tile: kind 7 on tile 1234 packs to 57344 + 1234 = 58578. The factor
// must stay above the largest tile id, 6400, or a tile would spill into the kind.
TEST_F(Workers, QueueEntriesPackKindAndTile) {
  scr::GameState* s = NewState();
  scr::PlacedItemList* q = s->BuildQueue;
  const int32_t packed = bodies::PlacedItemList_PackEntry(vm, q, 7, 1234);
  EXPECT_EQ(bodies::PlacedItemList_KindOf(vm, q, packed), 7);
  EXPECT_EQ(bodies::PlacedItemList_TileOf(vm, q, packed), 1234);
  EXPECT_EQ(bodies::PlacedItemList_PackEntry(vm, q, 9, 0), 9 * 8192) << "a job without a tile";
  EXPECT_EQ(bodies::PlacedItemList_TileOf(vm, q, bodies::PlacedItemList_PackEntry(vm, q, 19, 6400)), 6400);
  SetAt(q->Entries, 0, packed);
  // Entry 1 is left free on purpose. The gap hides entry 2 from the count but not from the search
  // by kind, so the two agree only while the entries are kept without gaps.
  SetAt(q->Entries, 2, bodies::PlacedItemList_PackEntry(vm, q, 12, 0));
  EXPECT_EQ(bodies::PlacedItemList_Count(vm, q), 1) << "counting stops at the first free entry";
  EXPECT_EQ(bodies::PlacedItemList_IndexOfKind(vm, q, 12), 2) << "finding skips it";
  // A free entry is 0 and would unpack to kind 0, so without a check for free entries this search
  // would find entry 1.
  EXPECT_EQ(bodies::PlacedItemList_IndexOfKind(vm, q, 0), -1) << "a free entry is no kind 0";
}

}  // namespace
}  // namespace orv::test
