// Which worker holds which job and how much work is left on it. Workers 1
// and 2 hold an explicit job; worker 0 holds whatever pending work no other
// worker holds, in a fixed priority order.
#include "model/workers.hpp"

#include "model/kinds.hpp"

namespace orv::bodies {

using namespace orv::model;

int32_t GameState_NextMainWorkerJob(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_NextMainWorkerJob);
  return NextMainWorkerJob(vm, self);
}

// Registers a starting job with the first free worker: 1 for worker 0 (which
// needs no field), 2 for worker 1, 3 for worker 2. It must run before the
// job's work is set, or the new work would make worker 0 look busy. Callers
// have found a worker free; worker 2 is not tested.
int32_t GameState_TakeWorkerSlot(bk::BkVm& vm, scr::GameState* self, int32_t job) {
  rt::Frame frame(vm, meth::GameState_TakeWorkerSlot);
  if (NextMainWorkerJob(vm, self) == 0) return 1;
  if (self->Worker1Job == 0) {
    self->Worker1Job = job;
    return 2;
  }
  self->Worker2Job = job;
  return 3;
}

int32_t GameState_IsJobFree(bk::BkVm& vm, scr::GameState* self, int32_t job) { return IsJobFree(self, job); }
int32_t GameState_HasExtraWorkers(bk::BkVm& vm, scr::GameState* self) { return self->WorkerCount > 1; }

namespace {

// Workers 1 and 2 can hold the claims of sites 2 to 4 (site 1 is claimed
// before a second worker exists); any other job clears the claim slot.
void AssignWorker(int32_t& jobField, int32_t& siteField, int32_t& siteWorkField, int32_t job, int32_t work) {
  jobField = job;
  const bool claim = job >= 3 && job <= kLastClaim;
  siteField = claim ? job - 1 : 0;
  siteWorkField = claim ? work : 0;
}

}  // namespace

void GameState_AssignWorker1(bk::BkVm& vm, scr::GameState* self, int32_t job, int32_t work) {
  rt::Frame frame(vm, meth::GameState_AssignWorker1);
  scr::WorldMap* map = Checked(vm, self->WorldMap);
  AssignWorker(self->Worker1Job, map->Worker1Site, map->Worker1SiteWorkLeft, job, work);
}

void GameState_AssignWorker2(bk::BkVm& vm, scr::GameState* self, int32_t job, int32_t work) {
  rt::Frame frame(vm, meth::GameState_AssignWorker2);
  scr::WorldMap* map = Checked(vm, self->WorldMap);
  AssignWorker(self->Worker2Job, map->Worker2Site, map->Worker2SiteWorkLeft, job, work);
}

// Seconds of work left on a job kind; a running demolition of the kind
// answers for it. 0: done, never started, or no job kind.
int32_t GameState_PendingWorkOfJob(bk::BkVm& vm, scr::GameState* self, int32_t job) {
  rt::Frame frame(vm, meth::GameState_PendingWorkOfJob);
  if (self->DemolitionWorkLeft >= 1 && job == self->DemolitionKind) return self->DemolitionWorkLeft;
  return ForKind(self, job,
                 Overloaded{[&](SiteClaim) {
                              const scr::WorldMap* map = Checked(vm, self->WorldMap);
                              if (job == self->Worker2Job) return map->Worker2SiteWorkLeft;
                              if (job == self->Worker1Job) return map->Worker1SiteWorkLeft;
                              return map->Worker0SiteWorkLeft;
                            },
                            [&](BaseLevelUpJob) { return self->LevelUpWorkLeft; },
                            [&](MainLevelUpJob) { return Checked(vm, self->MainFacility)->LevelUpWorkLeft; },
                            [&](RateUpgradeJob) { return Checked(vm, self->BaseCore)->RateUpgradeWorkLeft; },
                            [&](ExpansionJob) { return Checked(vm, self->BaseCore)->ExpansionWorkLeft; },
                            [&](auto* facility) { return Checked(vm, facility)->BuildWorkLeft; },
                            [](NoKind) { return 0; }});
}

int32_t GameState_IsAnyWorkPending(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_IsAnyWorkPending);
  return IsAnyWorkPending(vm, self);
}

int32_t GameState_BusyWorkerCount(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_BusyWorkerCount);
  return BusyWorkerCount(vm, self);
}

int32_t GameState_AllWorkersBusy(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_AllWorkersBusy);
  return AllWorkersBusy(vm, self);
}

}  // namespace orv::bodies
