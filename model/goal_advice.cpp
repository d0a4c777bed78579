// The goal advice: a stateless reading of the base, the map, the traveller
// and the fleet.
#include "model/goal_advice.hpp"

#include "model/rules.hpp"

namespace orv::model {

namespace {

// Built here means placed and finished; a damaged negative work counts as
// finished.
inline bool Built(int32_t tile, int32_t buildWorkLeft) { return tile != 0 && buildWorkLeft <= 0; }
inline bool Built(const scr::LargeBuilding* b) { return Built(b->Tile, b->BuildWorkLeft); }

// A site still to be claimed, or still being claimed.
inline bool SitePending(bk::BkVm& vm, const scr::WorldMap* map, int32_t site) { return !IsSiteReady(vm, map, site); }

}  // namespace

int32_t NextGoalCode(bk::BkVm& vm, scr::GameState* state, bool online) {
  Checked(vm, state);
  const scr::WorldMap* map = Checked(vm, state->WorldMap);
  scr::Expedition* expedition = Checked(vm, state->Expedition);
  const scr::MainFacility* main = Checked(vm, state->MainFacility);
  if (state->BaseLevel < 2) return 1;
  if (SitePending(vm, map, 3)) return 2;
  if (!Built(Checked(vm, state->Kind14Building))) return 3;
  if (!Built(Checked(vm, state->Kind15Building))) return 4;
  const scr::LargeBuilding* kind17 = Checked(vm, state->Kind17Building);
  if (!Built(kind17)) return 5;
  if (Kind17LevelOf(vm, state) == 0) return 6;
  if (expedition->Activity > 0) return 20;
  const scr::HomeBase* home = Checked(vm, state->Home);
  if (!Built(home->Tile, home->BuildWorkLeft)) return 7;
  if (SitePending(vm, map, 4)) return 8;
  if (expedition->SlotCount == 1 &&
      !bodies::Expedition_HasEmptyUnlockedLocation(vm, expedition, bodies::GameState_DatePhase(vm, state)))
    return 9;
  if (SitePending(vm, map, 1)) return 10;
  const scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  if (!Built(kind6->Tile, kind6->BuildWorkLeft)) return 11;
  const scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  if (!Built(kind7->Tile, kind7->BuildWorkLeft)) return 12;
  if (main->Tile <= 0 || main->BuildWorkLeft != 0) return 13;
  if (main->Level < 2) return 14;
  if (state->OneTimeUnlock == 0) return 15;
  if (Checked(vm, state->Fleet)->Unlocked == 0) return 16;
  if (!online) return 21;
  if (expedition->SlotCount > 1) return 19;
  if (main->Level < 3) return 17;
  return 18;
}

}  // namespace orv::model
