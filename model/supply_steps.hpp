// The supply clock's second as frameless inline steps: the demand of
// everything ready to grow or produce, and the second's supply set against
// it. BaseCore::Demand and BaseCore::StepCycle link their frames and run
// these with LiveReads; the clock links the StepCycle frame itself and runs
// them with its facts of the tick.
#pragma once

#include <algorithm>

#include "model/production_steps.hpp"

namespace orv::model {

inline constexpr int32_t kSurplusLimit = 60;  // supply carried into the next second
inline constexpr int32_t kCycleThousandths = 1000;

// What one ready thing asks of the supply.
inline constexpr int32_t kSiteDemand = 2;
inline constexpr int32_t kProducerDemand = 2;

// A producer counts toward the demand while it is placed, finished, running
// and has room; whether its inputs are there is not asked.
inline bool ProducerWantsSupply(int32_t tile, int32_t buildWorkLeft, int32_t paused, int32_t stock, int32_t cap) {
  return tile != 0 && buildWorkLeft == 0 && paused == 0 && stock < cap;
}

// The demand of everything ready this second.
template <typename Reads>
inline int32_t SupplyDemand(bk::BkVm& vm, const scr::BaseCore* self, const scr::GameState* state, const Reads& reads) {
  reads.CheckState();
  int32_t demand = CanMainStockGrow(state) ? Add(state->BaseLevel, 1) : 0;

  if (self->SitesPaused == 0) {
    const scr::WorldMap* map = reads.Map();
    const int32_t cap = reads.MainCap();
    auto&& levels = reads.Levels();
    for (int32_t site = 1; site <= 4; ++site) {
      const int32_t level = levels.Get(site);
      if (level >= 0 && level < cap && !IsSiteBound(map, site)) demand = Add(demand, kSiteDemand);
    }
  }

  const scr::Kind6Producer* kind6 = reads.Kind6();
  if (ProducerWantsSupply(kind6->Tile, kind6->BuildWorkLeft, kind6->Paused, kind6->Stock, reads.Kind6Cap()))
    demand = Add(demand, kProducerDemand);
  const scr::Kind7Producer* kind7 = reads.Kind7();
  if (ProducerWantsSupply(kind7->Tile, kind7->BuildWorkLeft, kind7->Paused, kind7->Stock, reads.Kind7Cap()))
    demand = Add(demand, kProducerDemand);
  const scr::Kind13Producer* kind13 = reads.Kind13();
  if (kind13->Tile > 0 && ProducerWantsSupply(kind13->Tile, kind13->BuildWorkLeft, kind13->Paused, kind13->Stock, reads.Kind13Cap()))
    demand = Add(demand, kProducerDemand);

  const scr::LargeBuilding* kind18 = reads.Kind18();
  if (CanProduce(kind18, reads)) demand = Add(demand, DemandUnits(kind18));
  const scr::LargeBuilding* kind15 = reads.Kind15();
  if (CanProduce(kind15, reads)) demand = Add(demand, DemandUnits(kind15));
  const scr::LargeBuilding* kind14 = reads.Kind14();
  if (CanProduce(kind14, reads)) demand = Add(demand, DemandUnits(kind14));
  return demand;
}

// The supply of a second: more on the expanded map, more once upgraded.
inline int32_t SupplyRateBase(const scr::BaseCore* self) { return self->MapTier == 2 ? 14 : 10; }
inline int32_t SupplyRate(const scr::BaseCore* self) { return SupplyRateBase(self) + (self->RateUpgraded != 0 ? 8 : 0); }

// One second of supply; true when it covers the demand (a working second).
// The demand and the rate are both taken before anything of this second
// changes, so the second in which the rate upgrade finishes still supplies
// at the old rate.
template <typename Reads>
inline bool StepSupplyCycle(bk::BkVm& vm, scr::BaseCore* self, const scr::GameState* state, const Reads& reads) {
  const int32_t demand = SupplyDemand(vm, self, state, reads);
  const int32_t rate = SupplyRate(self);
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

}  // namespace orv::model
