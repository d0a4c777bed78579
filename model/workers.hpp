// Which job worker 0 holds and how many workers are busy, as frameless
// inline rules: the clock and the build queue ask them every second inside
// their own frames, and the script methods GameState::NextMainWorkerJob,
// GameState::BusyWorkerCount, GameState::AllWorkersBusy and
// GameState::IsAnyWorkPending answer with them. They only read the state.
#pragma once

#include "model/rules.hpp"

namespace orv::model {

inline bool Pending(int32_t workLeft) { return workLeft > 0; }

// Worker 0's job; 0 when it is free. A demolition pre-empts everything, then
// come the jobs that take a worker slot, then the ones only worker 0 does.
inline int32_t NextMainWorkerJob(bk::BkVm& vm, const scr::GameState* self) {
  if (Pending(self->DemolitionWorkLeft)) return self->DemolitionKind;
  const scr::BaseCore* core = Checked(vm, self->BaseCore);
  if (Pending(core->ExpansionWorkLeft) && IsJobFree(self, kExpansion)) return kExpansion;
  for (int32_t kind = kLastLarge; kind >= kFirstLarge; --kind)
    if (Pending(Checked(vm, LargeBuildingOfKind(self, kind))->BuildWorkLeft) && IsJobFree(self, kind)) return kind;
  if (Pending(Checked(vm, self->Kind13Producer)->BuildWorkLeft) && IsJobFree(self, kKind13)) return kKind13;
  if (Pending(core->RateUpgradeWorkLeft) && IsJobFree(self, kRateUpgrade)) return kRateUpgrade;
  const scr::MainFacility* main = Checked(vm, self->MainFacility);
  if (Pending(main->LevelUpWorkLeft) && IsJobFree(self, kMainLevelUp)) return kMainLevelUp;
  if (Pending(Checked(vm, self->Home)->BuildWorkLeft) && IsJobFree(self, kHome)) return kHome;
  const int32_t claimedSite = Checked(vm, self->WorldMap)->Worker0Site;
  if (claimedSite > 0) return Add(claimedSite, 1);
  if (Pending(Checked(vm, self->Kind6Producer)->BuildWorkLeft)) return kKind6;
  if (Pending(Checked(vm, self->Kind7Producer)->BuildWorkLeft)) return kKind7;
  if (Pending(Checked(vm, self->Kind8Facility)->BuildWorkLeft)) return kKind8;
  if (Pending(main->BuildWorkLeft)) return kMain;
  if (Pending(self->LevelUpWorkLeft) && IsJobFree(self, kBaseLevelUp)) return kBaseLevelUp;
  return 0;
}

inline int32_t BusyWorkerCount(bk::BkVm& vm, const scr::GameState* self) {
  return (self->Worker1Job > 0 ? 1 : 0) + (self->Worker2Job > 0 ? 1 : 0) + (NextMainWorkerJob(vm, self) > 0 ? 1 : 0);
}

inline bool AllWorkersBusy(bk::BkVm& vm, const scr::GameState* self) { return BusyWorkerCount(vm, self) >= self->WorkerCount; }

inline bool IsAnyWorkPending(bk::BkVm& vm, const scr::GameState* self) {
  return self->Worker1Job != 0 || self->Worker2Job != 0 || NextMainWorkerJob(vm, self) != 0;
}

}  // namespace orv::model
