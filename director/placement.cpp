// Where the facility of the active screen may go: the one placement check
// every facility screen, the cursor view and the refresh share, and the two
// searches that move the cursor to a usable spot. A spot is usable when the
// model allows a facility there by area and by the kind-8 facility and no
// queued construction stands near it.
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;

namespace {

constexpr int32_t kMostYieldForHint = 20;  // up to this yield the home hint jumps to a second tile
constexpr int32_t kFirstSecondTile = 5;
constexpr int32_t kLastSecondTile = 8;
constexpr int32_t kRings = 16;
constexpr int32_t kRingCandidates = 36;
constexpr int32_t kRingStep = 7;
constexpr int32_t kRingOffset = 31;
constexpr int32_t kRingNear = 33;   // the cell of the near side's column or row
constexpr int32_t kRingFar = -39;   // and of the far side's

void CallOnSelf(bk::BkVm& vm, int32_t method, scr::GameDirector* self) {
  rt::CallOnRecord(vm, method, self);
}

bool HasText(bk::BkVm& vm, bk::StringObject* text) { return text != nullptr && rt::StringLength(vm, text) > 0; }

// The large building a large-building screen stands for: 15..18 as chosen,
// any other choice the kind-14 building.
int32_t LargeKindShown(int32_t chosen) { return chosen >= 15 && chosen <= 18 ? chosen : 14; }

bool WaitsForServer(const scr::GameDirector* self) {
  return self->Online && (self->ReconnectPending || self->SnapshotsSeen == 0 || self->PendingStamp != 0);
}

bk::StringObject* FacilityCheck(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, int32_t tile) {
  switch (self->ScreenMode) {
    case kScreenLargeBuilding:
      return LargeBuilding_WhyNotPlace(
          vm, Checked(vm, GameState_LargeBuildingOfKind(vm, state, LargeKindShown(self->SelectedLargeKind))), state,
          tile);
    case kScreenKind13: return Kind13Producer_WhyNotPlace(vm, Checked(vm, state->Kind13Producer), state, tile);
    case kScreenMainFacility: return MainFacility_WhyNotPlace(vm, Checked(vm, state->MainFacility), state, tile);
    case kScreenKind8: return Kind8Facility_WhyNotPlace(vm, Checked(vm, state->Kind8Facility), state, tile);
    case kScreenKind7: return Kind7Producer_WhyNotPlace(vm, Checked(vm, state->Kind7Producer), state, tile);
    case kScreenKind6: return Kind6Producer_WhyNotPlace(vm, Checked(vm, state->Kind6Producer), state, tile);
    default:
      if (self->SelectedSite <= 0) return HomeBase_WhyNotPlace(vm, Checked(vm, state->Home), state, tile);
      return WorldMap_WhyNotClaim(vm, Checked(vm, state->WorldMap), state, self->SelectedSite, tile);
  }
}

// A cell off the map has tile 0, which no check accepts.
bool Acceptable(bk::BkVm& vm, scr::GameState* state, int32_t x, int32_t y) {
  const int32_t tile = TileGrid_ToTile(vm, x, y);
  if (tile == 0) return false;
  if (HasText(vm, GameState_WhyNotAreaOrKind8(vm, state, tile))) return false;
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  const int32_t queued = PlacedItemList_Count(vm, queue);
  for (int32_t i = 0; i < queued; ++i) {
    const int32_t entry = rt::ArrayLoadInt(vm, queue->Entries, i);
    if (TileGrid_IsNear(vm, tile, PlacedItemList_TileOf(vm, queue, entry))) return false;
  }
  return true;
}

// The camera looks at the centre of the 6 x 6 footprint at the cursor.
void MoveCursor(bk::BkVm& vm, scr::GameDirector* self, int32_t x, int32_t y) {
  self->CursorX = x;
  self->CursorY = y;
  self->CameraTargetX = static_cast<float>(x + 3);
  self->CameraTargetZ = static_cast<float>(y + 3);
  GameDirector_ApplyCamera(vm, self);
}

}  // namespace

// The empty text allows; while the server is not ready nothing is allowed.
bk::StringObject* GameDirector_PlacementErrorText(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  rt::Frame frame(vm, meth::GameDirector_PlacementErrorText);
  if (WaitsForServer(self)) return Text(lit::WaitingForServerText);
  scr::GameState* state = Checked(vm, self->State);
  if (GameState_IsBuildBlocked(vm, state))
    return PlacedItemList_WhyNotEnqueue(vm, Checked(vm, state->BuildQueue), state, KindOfScreen(self), tile);
  return FacilityCheck(vm, self, state, tile);
}

// Far from every yield source the hint steps through the second tiles in
// turn; near one it looks for the nearest usable cell along the four axes,
// ring by ring.
void GameDirector_SuggestHomeSpot(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_SuggestHomeSpot);
  scr::GameState* state = Checked(vm, self->State);
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  const int32_t x = self->CursorX, y = self->CursorY;
  if (WorldMap_YieldAt(vm, map, TileGrid_ToTile(vm, x, y)) <= kMostYieldForHint) {
    const int32_t t = rt::ArrayLoadInt(vm, map->Tiles, self->HomeSpotIndex);
    self->HomeSpotIndex = self->HomeSpotIndex == kLastSecondTile ? kFirstSecondTile : self->HomeSpotIndex + 1;
    MoveCursor(vm, self, TileGrid_TileX(vm, t), TileGrid_TileY(vm, t));
    CallOnSelf(vm, meth::GameDirector_RefreshUi, self);
    return;
  }
  for (int32_t i = 1; i <= kRings; ++i) {
    const int32_t candidates[4][2] = {{x + i, y}, {x - i, y}, {x, y + i}, {x, y - i}};
    for (const auto& c : candidates) {
      if (!Acceptable(vm, state, c[0], c[1])) continue;
      MoveCursor(vm, self, c[0], c[1]);
      CallOnSelf(vm, meth::GameDirector_RefreshUi, self);
      return;
    }
  }
  GameDirector_ShowToast(vm, self, Text(lit::NoHomeSpotText));
}

// The walk goes round the four sides in turn and resumes where the last
// call stopped; a full round that finds nothing ends where it began.
void GameDirector_NextCandidateSpot(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_NextCandidateSpot);
  scr::GameState* state = Checked(vm, self->State);
  for (int32_t attempt = 0; attempt < kRingCandidates; ++attempt) {
    const int32_t c = self->CandidateIndex;
    self->CandidateIndex = (c + 1) % kRingCandidates;
    const int32_t a = kRingStep * ((c / 4 + 4) % 9) - kRingOffset;
    int32_t x = 0, y = 0;
    switch (c % 4) {
      case 0: x = kRingNear, y = a; break;
      case 1: x = a, y = kRingNear; break;
      case 2: x = kRingFar, y = a; break;
      default: x = a, y = kRingFar; break;
    }
    if (!Acceptable(vm, state, x, y)) continue;
    MoveCursor(vm, self, x, y);
    GameDirector_ShowToast(vm, self, Text(lit::RingSpotFoundText));
    return;
  }
  GameDirector_ShowToast(vm, self, Text(lit::NoRingSpotText));
}

}  // namespace orv::bodies
