// What the build queue's head waits for: a producer stock or a prerequisite
// its start needs, then the main stock its price needs. Every one of these
// is a condition the start operation itself refuses on, so a head that waits
// cannot start, and the clock tries the start only once the head waits for
// nothing: a blocked head costs a few field reads a second, with no text and
// no allocation. The status text reports the same wait as a text.
#pragma once

#include "model/kinds.hpp"
#include "model/production_rules.hpp"

namespace orv::model {

// A queued entry is a packed placement, kind * 8192 + tile (the tile takes
// the low 13 bits); 0 is a free entry.
inline constexpr int32_t kQueueTileSpan = 8192;
constexpr int32_t QueuedKind(int32_t packed) { return packed / kQueueTileSpan; }
constexpr int32_t QueuedTile(int32_t packed) { return packed % kQueueTileSpan; }

struct HeadWait {
  static constexpr int32_t kNone = -1;
  int32_t literal = kNone;  // the status text of a missing stock or prerequisite
  int32_t mainShort = 0;    // else the main stock still missing (0 or below: none)
  bool Waits() const { return literal != kNone || mainShort > 0; }
};

// Kind 13 needs site 2 ready, kinds 14 to 18 their prerequisite (kind 18 the
// kind-17 building active, the others site 3 ready).
inline bool LargePrerequisiteMet(bk::BkVm& vm, const scr::LargeBuilding* building, const scr::GameState* state) {
  if (building->Kind == 18) return Kind17LevelOf(vm, state) > 0;
  return IsSiteReady(vm, Checked(vm, state->WorldMap), 3);
}

inline HeadWait WaitOfHead(bk::BkVm& vm, scr::GameState* state, int32_t kind) {
  auto stock6 = [&] { return Checked(vm, state->Kind6Producer)->Stock; };
  auto stock7 = [&] { return Checked(vm, state->Kind7Producer)->Stock; };
  switch (kind) {
    case kExpansion:
      if (stock6() < 80) return {lit::QueueShortKind6Text};
      if (Checked(vm, state->Kind13Producer)->Stock < 30) return {lit::QueueShortKind13Text};
      return {};
    case kKind8:
      if (stock7() < 3) return {lit::QueueShortKind7Text};
      if (stock6() < 6) return {lit::QueueShortKind6Text};
      break;
    case kMainLevelUp:
      if (stock7() < MainLevelUpCost(Checked(vm, state->MainFacility))) return {lit::QueueShortKind7Text};
      break;
    case kMain:
      if (stock7() < 4) return {lit::QueueShortKind7Text};
      break;
    case kKind13:
      if (!IsSiteReady(vm, Checked(vm, state->WorldMap), 2)) return {lit::QueueSite2NotReadyText};
      break;
    default:
      if (IsLargeKind(kind) && !LargePrerequisiteMet(vm, Checked(vm, LargeBuildingOfKind(state, kind)), state))
        return {lit::QueuePrerequisiteText};
      break;
  }
  return {HeadWait::kNone, Sub(BuildCost(vm, state, kind), state->MainStock)};
}

}  // namespace orv::model
