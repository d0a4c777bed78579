// Small rules that many bodies read: the boost, the option bits, whether a
// worker holds a job, which object is the large building of a kind, the
// kind-17 level, whether a site is ready, one second off a work counter, and
// the nearness of a tile to each facility.
#pragma once

#include "model/grid.hpp"
#include "model/model.hpp"
#include "runtime/array_fast.hpp"

namespace orv::model {

using rt::IntAt;
using rt::IntRun;

// A work shortened by the main facility's boost, when the boost is set at the
// moment the work starts.
inline int32_t Boosted(const scr::MainFacility* main, int32_t work) { return main->Boost != 0 ? Sub(work, 2) : work; }

// Finished options are bits 1, 2, 4 and 8, read through signed remainders so
// that damaged bits answer as the rules always have.
inline bool HasOption(const scr::MainFacility* main, int32_t option) {
  const int32_t bits = main->OptionBits;
  switch (option) {
    case 1: return bits % 2 != 0;
    case 2: return bits % 4 > 1;
    case 4: return bits > 7;
    default: return bits % 8 > 3;
  }
}

inline bool IsBuiltAndIdle(int32_t tile, int32_t buildWorkLeft) { return tile > 0 && buildWorkLeft == 0; }

// Neither worker 1 nor worker 2 holds the job.
inline bool IsJobFree(const scr::GameState* state, int32_t job) {
  return state->Worker1Job != job && state->Worker2Job != job;
}

// Kinds 15 to 18 give their building; every other number the kind-14 one.
inline scr::LargeBuilding* LargeBuildingOfKind(const scr::GameState* state, int32_t kind) {
  switch (kind) {
    case 15: return state->Kind15Building;
    case 16: return state->Kind16Building;
    case 17: return state->Kind17Building;
    case 18: return state->Kind18Building;
    default: return state->Kind14Building;
  }
}

// The level of the kind-17 building (its count): above 0 while it is active.
inline int32_t Kind17LevelOf(const scr::LargeBuilding* kind17) { return kind17->Count; }
inline int32_t Kind17LevelOf(bk::BkVm& vm, const scr::GameState* state) { return Kind17LevelOf(Checked(vm, state->Kind17Building)); }

// The claim slot (of worker 0, 1 or 2) that holds a site, looked for in
// worker order; -1 when none does.
inline int32_t ClaimSlotHolding(const scr::WorldMap* map, int32_t site) {
  if (site <= 0) return -1;
  if (site == map->Worker0Site) return 0;
  if (site == map->Worker1Site) return 1;
  if (site == map->Worker2Site) return 2;
  return -1;
}

// A worker's claim slot holds the site: it is being claimed and does not grow.
inline bool IsSiteBound(const scr::WorldMap* map, int32_t site) { return ClaimSlotHolding(map, site) >= 0; }

// The claim work left on a site; 0 when no slot holds it.
inline int32_t HeldWork(const scr::WorldMap* map, int32_t site) {
  switch (ClaimSlotHolding(map, site)) {
    case 0: return map->Worker0SiteWorkLeft;
    case 1: return map->Worker1SiteWorkLeft;
    case 2: return map->Worker2SiteWorkLeft;
    default: return 0;
  }
}

[[gnu::always_inline]] inline int32_t SiteLevel(bk::BkVm& vm, bk::ArrayObject* levels, int32_t site) {
  return IntAt(vm, levels, site);
}

// A site that is claimed (level 0 or more) and no longer being claimed.
inline bool IsSiteReady(bk::BkVm& vm, const scr::WorldMap* map, int32_t site) {
  return SiteLevel(vm, map->SiteLevels, site) >= 0 && !IsSiteBound(map, site);
}

// A work counter that runs down by one second; true in the second it ends.
inline bool CountDown(int32_t& workLeft) {
  if (workLeft <= 0) return false;
  return --workLeft == 0;
}

inline bool IsLargeKind(int32_t kind) { return kind >= kFirstLarge && kind <= kLastLarge; }
inline bool IsClaimKind(int32_t kind) { return kind >= kFirstClaim && kind <= kLastClaim; }

}  // namespace orv::model

namespace orv::model {

// Nearness of a tile to the facilities of a state: footprints that would
// overlap. A facility that is not placed (tile 0) is never near.
inline bool NearHome(bk::BkVm& vm, const scr::GameState* s, int32_t tile) { return grid::IsNear(tile, Checked(vm, s->Home)->Tile); }
inline bool NearKind6(bk::BkVm& vm, const scr::GameState* s, int32_t tile) {
  return grid::IsNear(tile, Checked(vm, s->Kind6Producer)->Tile);
}
inline bool NearKind7(bk::BkVm& vm, const scr::GameState* s, int32_t tile) {
  return grid::IsNear(tile, Checked(vm, s->Kind7Producer)->Tile);
}
inline bool NearKind8(bk::BkVm& vm, const scr::GameState* s, int32_t tile) {
  return grid::IsNear(tile, Checked(vm, s->Kind8Facility)->Tile);
}
inline bool NearKind13(bk::BkVm& vm, const scr::GameState* s, int32_t tile) {
  return grid::IsNear(tile, Checked(vm, s->Kind13Producer)->Tile);
}
inline bool NearMain(bk::BkVm& vm, const scr::GameState* s, int32_t tile) {
  return grid::IsNear(tile, Checked(vm, s->MainFacility)->Tile);
}

}  // namespace orv::model
