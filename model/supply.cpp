// The supply clock: each second the base core's supply is set against the
// demand of everything ready to grow or produce, and only a second whose
// demand is covered (a working second) earns income, grows the sites and
// runs the producers. Also the growth of the claimed sites and the countdown
// of the claim work.
#include <algorithm>

#include "model/production_steps.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

constexpr int32_t kSurplusLimit = 60;     // supply carried into the next second
constexpr int32_t kCycleThousandths = 1000;
constexpr int32_t kSiteCount = 4;

// What one ready thing asks of the supply.
constexpr int32_t kSiteDemand = 2;
constexpr int32_t kProducerDemand = 2;

// A producer counts toward the demand while it is placed, finished, running
// and has room; whether its inputs are there is not asked.
bool ProducerWantsSupply(int32_t tile, int32_t buildWorkLeft, int32_t paused, int32_t stock, int32_t cap) {
  return tile != 0 && buildWorkLeft == 0 && paused == 0 && stock < cap;
}

// The demand of everything ready this second, for the supply clock and
// BaseCore::Demand alike.
int32_t Demand(bk::BkVm& vm, scr::BaseCore* self, scr::GameState* state) {
  Checked(vm, state);
  int32_t demand = CanMainStockGrow(state) ? Add(state->BaseLevel, 1) : 0;

  if (self->SitesPaused == 0) {
    scr::WorldMap* map = Checked(vm, state->WorldMap);
    const int32_t cap = MainCap(state);
    const IntRun levels(vm, map->SiteLevels);
    for (int32_t site = 1; site <= kSiteCount; ++site) {
      const int32_t level = levels.Get(site);
      if (level >= 0 && level < cap && !IsSiteBound(map, site)) demand = Add(demand, kSiteDemand);
    }
  }

  const scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  if (ProducerWantsSupply(kind6->Tile, kind6->BuildWorkLeft, kind6->Paused, kind6->Stock, Kind6Cap(state)))
    demand = Add(demand, kProducerDemand);
  const scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  if (ProducerWantsSupply(kind7->Tile, kind7->BuildWorkLeft, kind7->Paused, kind7->Stock, Kind7Cap(state)))
    demand = Add(demand, kProducerDemand);
  const scr::Kind13Producer* kind13 = Checked(vm, state->Kind13Producer);
  if (kind13->Tile > 0 && ProducerWantsSupply(kind13->Tile, kind13->BuildWorkLeft, kind13->Paused, kind13->Stock, Kind13Cap(state)))
    demand = Add(demand, kProducerDemand);

  for (scr::LargeBuilding* building : {state->Kind18Building, state->Kind15Building, state->Kind14Building}) {
    if (CanProduce(vm, Checked(vm, building), state)) demand = Add(demand, DemandUnits(building));
  }
  return demand;
}

}  // namespace

int32_t GameState_CanMainStockGrow(bk::BkVm& vm, scr::GameState* self) { return CanMainStockGrow(self); }

int32_t BaseCore_SupplyRateBase(bk::BkVm& vm, scr::BaseCore* self) { return self->MapTier == 2 ? 14 : 10; }

int32_t BaseCore_SupplyRate(bk::BkVm& vm, scr::BaseCore* self) {
  return BaseCore_SupplyRateBase(vm, self) + (self->RateUpgraded != 0 ? 8 : 0);
}

int32_t BaseCore_Demand(bk::BkVm& vm, scr::BaseCore* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::BaseCore_Demand);
  return Demand(vm, self, state);
}

// The demand and the rate are both taken before anything of this second
// changes, so the second in which the rate upgrade finishes still supplies
// at the old rate.
int32_t BaseCore_StepCycle(bk::BkVm& vm, scr::BaseCore* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::BaseCore_StepCycle);
  const int32_t demand = Demand(vm, self, state);
  const int32_t rate = BaseCore_SupplyRate(vm, self);
  if (CountDown(self->RateUpgradeWorkLeft)) self->RateUpgraded = 1;
  const int32_t supply = Add(self->SurplusStore, rate);
  if (supply >= demand) {
    self->SurplusStore = std::min(Sub(supply, demand), kSurplusLimit);
    return true;
  }
  // Short of supply the base works the share supply / demand of its seconds.
  // A valid state never gets here with a demand of 0 (any supply covers
  // it); a damaged surplus could, and then raises like any division by 0.
  self->SurplusStore = 0;
  self->CycleProgress = Add(self->CycleProgress, rt::Divide(vm, Mul(supply, kCycleThousandths), demand));
  if (self->CycleProgress < kCycleThousandths) return false;
  self->CycleProgress -= kCycleThousandths;
  return true;
}

void WorldMap_GrowSites(bk::BkVm& vm, scr::WorldMap* self, int32_t seconds, int32_t grow, int32_t cap, int32_t mapTier) {
  rt::Frame frame(vm, meth::WorldMap_GrowSites);
  GrowSites(vm, self, seconds, grow, cap, mapTier);
}

}  // namespace orv::bodies
