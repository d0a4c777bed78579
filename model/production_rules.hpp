// The readiness tests that the per-second steps ask several times a second:
// whether a large building can produce, how much it holds, whether the
// kind-17 upkeep is overdue. Inline and frameless, so that a step asks them
// within its own frame; the script methods LargeBuilding::Capacity,
// LargeBuilding::CanProduce and GameState::IsUpkeepOverdue answer with these.
#pragma once

#include "model/rules.hpp"

namespace orv::model {

// A site's level, read several times a second. The model's own int32
// arrays are read in place; anything else (a missing array, an index
// outside it, a storage that turned tagged) takes the checked path, which
// raises or converts as every element access does.
int32_t SiteLevelChecked(bk::BkVm& vm, bk::ArrayObject* levels, int32_t site);

[[gnu::always_inline]] inline int32_t SiteLevel(bk::BkVm& vm, bk::ArrayObject* levels, int32_t site) {
  if (levels != nullptr && levels->kind == bk::kKindArray && site >= 0) {
    const bk::ArrayStorage& s = levels->storage;
    if (static_cast<uint64_t>(site) < s.count && rt::IsTypedIntStorage(s) && s.narrowCode == bk::narrow::kInt32 &&
        levels->elemNarrow == bk::narrow::kInt32) [[likely]]
      return rt::ReadPackedInt(rt::TypedElement(s, site), bk::narrow::kInt32);
  }
  return SiteLevelChecked(vm, levels, site);
}

// A payment is due (the minute counter stands at 60) while kind 17 is active.
inline bool IsUpkeepOverdue(bk::BkVm& vm, const scr::GameState* state) {
  return Checked(vm, state->Kind17Building)->Count > 0 && state->UpkeepMinute == 60;
}

// Kind 18 holds as many units as the kind-17 level, kind 17 rises to level
// 8, and the others hold 250 while a finished kind-16 building stands that
// is not being demolished, else 100.
inline int32_t LargeCapacity(bk::BkVm& vm, const scr::LargeBuilding* building, const scr::GameState* state) {
  if (building->Kind == 18) return Checked(vm, state->Kind17Building)->Count;
  if (building->Kind == 17) return 8;
  const scr::LargeBuilding* kind16 = Checked(vm, state->Kind16Building);
  return kind16->Tile > 0 && kind16->BuildWorkLeft == 0 && state->DemolitionKind != 16 ? 250 : 100;
}

// Kinds 14, 15 and 18 produce while placed, finished, running and below
// their capacity; kind 18 not while the upkeep is overdue.
inline bool CanProduce(bk::BkVm& vm, const scr::LargeBuilding* building, const scr::GameState* state) {
  if (building->Kind == 18 && IsUpkeepOverdue(vm, state)) return false;
  if (building->Kind == 16 || building->Kind == 17) return false;
  return building->Tile != 0 && building->BuildWorkLeft == 0 && building->Paused == 0 &&
         building->Count < LargeCapacity(vm, building, state);
}

}  // namespace orv::model
