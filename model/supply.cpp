// The supply clock: each second the base core's supply is set against the
// demand of everything ready to grow or produce, and only a second whose
// demand is covered (a working second) earns income, grows the sites and
// runs the producers. Also the growth of the claimed sites and the countdown
// of the claim work.
#include "model/supply_steps.hpp"

namespace orv::bodies {

using namespace orv::model;

int32_t GameState_CanMainStockGrow(bk::BkVm& vm, scr::GameState* self) { return CanMainStockGrow(self); }

int32_t BaseCore_SupplyRateBase(bk::BkVm& vm, scr::BaseCore* self) { return SupplyRateBase(self); }

int32_t BaseCore_SupplyRate(bk::BkVm& vm, scr::BaseCore* self) { return SupplyRate(self); }

int32_t BaseCore_Demand(bk::BkVm& vm, scr::BaseCore* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::BaseCore_Demand);
  return SupplyDemand(vm, self, state, LiveReads{vm, state});
}

int32_t BaseCore_StepCycle(bk::BkVm& vm, scr::BaseCore* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::BaseCore_StepCycle);
  return StepSupplyCycle(vm, self, state, LiveReads{vm, state});
}

void WorldMap_GrowSites(bk::BkVm& vm, scr::WorldMap* self, int32_t seconds, int32_t grow, int32_t cap, int32_t mapTier) {
  rt::Frame frame(vm, meth::WorldMap_GrowSites);
  GrowSites(vm, self, seconds, grow, cap, mapTier);
}

}  // namespace orv::bodies
