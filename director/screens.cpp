// The screens, the polled buttons and the toast line. One screen is active
// at a time; changing it clears what belonged to the screen that is left and
// redraws everything. Buttons are toggle buttons, so a click stays pending
// until someone polls that button, and is reported exactly once.
#include "brennik/bkscript/api_scene.hpp"
#include "brennik/bkscript/api_services.hpp"
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;

namespace {

constexpr float kToastSeconds = 4.0f;

// Goal codes up to this one still show the goal hint on screens 1, 3 and 12.
constexpr int32_t kLastHintedGoal = 6;

bk::Value Obj(bk::ObjectHeader* o) { return bk::Value::Object(o); }

// Members still reached through their method records, where the tests
// answer them (a redraw, a send); the rest are called directly.
void CallOnSelf(bk::BkVm& vm, int32_t method, scr::GameDirector* self) {
  rt::CallOnRecord(vm, method, self);
}

// A camera target at a tile's cell + 3: the centre of its 6 x 6 footprint.
void TargetCellOf(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  self->CameraTargetX = static_cast<float>(TileGrid_TileX(vm, tile) + 3);
  self->CameraTargetZ = static_cast<float>(TileGrid_TileY(vm, tile) + 3);
}

bk::StringObject* UiName(bk::BkVm& vm, bk::StringObject* name) {
  return rt::ConcatStrings2(vm, Text(lit::UiNamePrefix), name);
}

bool ShowsAFacility(int32_t screen) {
  switch (screen) {
    case kScreenSites:
    case kScreenKind6:
    case kScreenKind7:
    case kScreenKind8:
    case kScreenMainFacility:
    case kScreenKind13:
    case kScreenLargeBuilding: return true;
    default: return false;
  }
}

}  // namespace

// What the screen that is left was doing ends here: its toast, its site
// choice (unless the sites screen opens again) and a first press that armed
// an option or a hire. The mode is not checked; callers pass 0..19.
void GameDirector_SetScreen(bk::BkVm& vm, scr::GameDirector* self, int32_t mode) {
  rt::Frame frame(vm, meth::GameDirector_SetScreen);
  self->Kind17UpgradeShown = 0;
  self->UiDirty = 1;
  self->ToastTimer = 0;
  if (mode != kScreenSites) self->SelectedSite = 0;
  self->ArmedOption = 0;
  self->HireArmed = 0;
  self->ScreenMode = mode;
  CallOnSelf(vm, meth::GameDirector_RefreshUi, self);
}

void GameDirector_CloseScreen(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_CloseScreen);
  GameDirector_SetScreen(vm, self, kScreenMap);
}

void GameDirector_OpenOverview(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenOverview);
  GameDirector_SetScreen(vm, self, kScreenOverview);
}

// The report always opens on its first page.
void GameDirector_OpenOfflineReport(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenOfflineReport);
  self->ReportPage = 0;
  GameDirector_SetScreen(vm, self, kScreenOfflineReport);
}

void GameDirector_OpenBuildQueue(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenBuildQueue);
  self->PrimaryHeld = 0;
  self->SelectedQueueEntry = 0;
  GameDirector_SetScreen(vm, self, kScreenBuildQueue);
}

// Kind 0 is what the demolish button gives on a screen with nothing to
// demolish.
void GameDirector_OpenDemolition(bk::BkVm& vm, scr::GameDirector* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameDirector_OpenDemolition);
  if (kind == 0) return;
  scr::GameState* state = Checked(vm, self->State);
  self->DemolitionChoiceKind = kind;
  self->DemolitionChoiceTile = GameState_TileOfKind(vm, state, kind);
  TargetCellOf(vm, self, self->DemolitionChoiceTile);
  GameDirector_ApplyCamera(vm, self);
  GameDirector_SetScreen(vm, self, kScreenDemolition);
}

int32_t GameDirector_ViewKindOf(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ViewKindOf);
  return KindOfScreen(self);
}

// Only a placed facility that is not still being built or worked on can be
// demolished; the one under demolition stays the screen's facility.
int32_t GameDirector_ViewFacilityKind(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ViewFacilityKind);
  if (!ShowsAFacility(self->ScreenMode)) return 0;
  const int32_t kind = KindOfScreen(self);
  scr::GameState* state = Checked(vm, self->State);
  if (GameState_TileOfKind(vm, state, kind) == 0) return 0;
  if (GameState_PendingWorkOfJob(vm, state, kind) > 0 && kind != state->DemolitionKind) return 0;
  return kind;
}

int32_t GameDirector_NeedsHomePlacement(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_NeedsHomePlacement);
  if (self->ScreenMode != kScreenSites || self->SelectedSite != 0) return 0;
  scr::GameState* state = Checked(vm, self->State);
  scr::HomeBase* home = Checked(vm, state->Home);
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  return home->Tile == 0 && core->MapTier == 1 ? 1 : 0;
}

int32_t GameDirector_ShowsGoalHint(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ShowsGoalHint);
  const int32_t screen = self->ScreenMode;
  if (screen == kScreenMap || screen == kScreenGoals) return 1;
  if (screen != kScreenOverview && screen != kScreenSites && screen != kScreenLargeBuilding) return 0;
  return GameDirector_NextGoalCode(vm, self) <= kLastHintedGoal ? 1 : 0;
}

// Reading a click resets it, so each click is reported once, on the first
// poll after it; one nobody polls waits for its button's next poll.
int32_t GameDirector_ButtonClicked(bk::BkVm& vm, scr::GameDirector* self, bk::ObjectHeader* button) {
  rt::Frame frame(vm, meth::GameDirector_ButtonClicked);
  const bk::Value control = ButtonHandle(vm, static_cast<scr::UiButton*>(button));
  if (!api::UiButton_get_ButtonPressed(vm, control)) return 0;
  api::UiButton_set_ButtonPressed(vm, control, false);
  AudioSettings_PlayClick(vm, Checked(vm, self->Audio));
  return 1;
}

void GameDirector_ShowToast(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* text) {
  rt::Frame frame(vm, meth::GameDirector_ShowToast);
  GameDirector_SetLabelText(vm, self, Text(lit::ToastLabelName), text);
  self->ToastTimer = kToastSeconds;
  self->UiDirty = 1;
}

// Looked up anew on every write: nothing is cached. A missing label raises
// the null-reference exception, a control that is no label the invalid cast.
void GameDirector_SetLabelText(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* labelName,
                               bk::StringObject* value) {
  rt::Frame frame(vm, meth::GameDirector_SetLabelText);
  bk::Value scene = api::Behaviour_get_Scene(vm, {self});
  bk::Value object = api::Scene_Find(vm, scene, Obj(UiName(vm, labelName)));
  bk::Value control = api::UiControl_Of(vm, object);
  if (control.tag == bk::kTagNull) rt::ThrowNullReference(vm);
  api::UiLabel_set_Text(vm, control, Obj(value));
}

// Both pressed in one frame: only the music level moves, and both clicks
// are spent. A failed write keeps the new level, which the next save writes.
void GameDirector_HandleSettingsButtons(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_HandleSettingsButtons);
  const bk::Value musicButton = ButtonHandle(vm, self->MusicButton);
  const bk::Value soundButton = ButtonHandle(vm, self->SoundButton);
  const bool music = api::UiButton_get_ButtonPressed(vm, musicButton);
  if (!music && !api::UiButton_get_ButtonPressed(vm, soundButton)) return;
  api::UiButton_set_ButtonPressed(vm, musicButton, false);
  api::UiButton_set_ButtonPressed(vm, soundButton, false);
  AudioSettings_CycleLevel(vm, Checked(vm, self->Audio), music ? 1 : 0);
  GameDirector_RefreshVolumeLabels(vm, self);
  bk::Value folder = api::Application_get_PersistentDataPath(vm);
  bk::StringObject* path = rt::ConcatStrings2(vm, bk::ValueToObject(folder), Text(lit::SaveFileName));
  if (!api::SaveData_Save(vm, Obj(path))) GameDirector_ShowToast(vm, self, Text(lit::SettingsNotSavedText));
}

}  // namespace orv::bodies

namespace orv::bodies {

namespace {

constexpr int32_t kScreenRegion = 2;
constexpr int32_t kScreenExpansion = 16;
constexpr float kFocusedCameraSize = 13.0f;
constexpr int32_t kPackedKindStep = 8192;  // a queue entry is kind x 8192 + tile

// The large building a large-building screen stands for: 15..18 as chosen,
// any other choice the kind-14 building.
int32_t LargeKindShown(int32_t chosen) { return chosen >= 15 && chosen <= 18 ? chosen : 14; }

void SetCursorToTile(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  self->CursorX = TileGrid_TileX(vm, tile);
  self->CursorY = TileGrid_TileY(vm, tile);
}

void TargetCursor(scr::GameDirector* self) {
  self->CameraTargetX = static_cast<float>(self->CursorX + 3);
  self->CameraTargetZ = static_cast<float>(self->CursorY + 3);
}

}  // namespace

void GameDirector_OpenHomePanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenHomePanel);
  scr::GameState* state = Checked(vm, self->State);
  self->CameraTargetX = static_cast<float>(GameState_HomeAnchorX(vm, state));
  self->CameraTargetZ = static_cast<float>(GameState_HomeAnchorY(vm, state));
  GameDirector_ApplyCamera(vm, self);
  GameDirector_SetScreen(vm, self, kScreenExpansion);
}

// The traveller's destination while it is on the way out, else the
// location of the current calendar phase.
void GameDirector_OpenRegionView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenRegionView);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* expedition = Checked(vm, state->Expedition);
  self->SelectedLocation = expedition->Target > 0 && expedition->Returning == 0 ? expedition->Target
                                                                                  : GameState_DatePhase(vm, state);
  GameDirector_SetScreen(vm, self, kScreenRegion);
}

// j is a map site 1..4: the sites screen and its views index the site
// arrays with it.
void GameDirector_SelectSite(bk::BkVm& vm, scr::GameDirector* self, int32_t j) {
  rt::Frame frame(vm, meth::GameDirector_SelectSite);
  self->PrimaryHeld = 0;
  self->SelectedSite = j;
  scr::WorldMap* map = Checked(vm, Checked(vm, self->State)->WorldMap);
  SetCursorToTile(vm, self, rt::ArrayLoadInt(vm, map->Tiles, j));
  TargetCursor(self);
  GameDirector_ApplyCamera(vm, self);
  GameDirector_SetScreen(vm, self, kScreenSites);
}

// A second press of the selected row deselects it. Entries that stand for
// work on the home anchor or the main facility look at those.
void GameDirector_SelectQueueEntry(bk::BkVm& vm, scr::GameDirector* self, int32_t i) {
  rt::Frame frame(vm, meth::GameDirector_SelectQueueEntry);
  self->PrimaryHeld = 0;
  scr::GameState* state = Checked(vm, self->State);
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  const int32_t entry = rt::ArrayLoadInt(vm, queue->Entries, i);
  self->SelectedQueueEntry = self->SelectedQueueEntry == entry ? 0 : entry;
  if (self->SelectedQueueEntry != 0) {
    const int32_t kind = entry / kPackedKindStep;
    int32_t tile = PlacedItemList_TileOf(vm, queue, entry);
    if (kind == 19 || kind == 12) tile = GameState_HomeAnchorTile(vm, state);
    if (kind == 11) tile = Checked(vm, state->MainFacility)->Tile;
    if (tile != 0) {
      TargetCellOf(vm, self, tile);
    } else {
      self->CameraTargetX = 3;
      self->CameraTargetZ = -3;
    }
    GameDirector_ApplyCamera(vm, self);
  }
  CallOnSelf(vm, meth::GameDirector_RefreshUi, self);
}

// Pressing the sites button while placing cancels the placing.
void GameDirector_OpenSites(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenSites);
  if (GameDirector_IsPlacementMode(vm, self)) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  self->SelectedSite = 0;
  self->CursorX = 4;
  self->CursorY = 2;
  const int32_t home = Checked(vm, Checked(vm, self->State)->Home)->Tile;
  if (home == 0) {
    GameDirector_ResetCamera(vm, self);
  } else {
    TargetCellOf(vm, self, home);
    GameDirector_ApplyCamera(vm, self);
  }
  GameDirector_SetScreen(vm, self, kScreenSites);
}

void GameDirector_FocusHome(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_FocusHome);
  GameDirector_CloseScreen(vm, self);
  TargetCellOf(vm, self, Checked(vm, Checked(vm, self->State)->Home)->Tile);
  self->CameraSize = kFocusedCameraSize;
  GameDirector_ApplyCamera(vm, self);
}

// The screen shows a facility that is not placed yet, so its confirm places
// it at the cursor.
int32_t GameDirector_IsPlacementMode(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_IsPlacementMode);
  scr::GameState* state = Checked(vm, self->State);
  auto unplaced = [&](int32_t kind) { return GameState_TileOfKind(vm, state, kind) == 0 ? 1 : 0; };
  switch (self->ScreenMode) {
    case kScreenSites: {
      const int32_t j = self->SelectedSite;
      if (j == 0) return Checked(vm, state->Home)->Tile == 0 ? 1 : 0;
      return rt::ArrayLoadInt(vm, Checked(vm, state->WorldMap)->SiteLevels, j) < 0 ? 1 : 0;
    }
    case kScreenKind6: return unplaced(6);
    case kScreenKind7: return unplaced(7);
    case kScreenKind13: return unplaced(13);
    case kScreenKind8: return unplaced(8);
    case kScreenMainFacility: return unplaced(10);
    case kScreenLargeBuilding: return unplaced(LargeKindShown(self->SelectedLargeKind));
    default: return 0;
  }
}

int32_t GameDirector_CanUseOuterRing(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_CanUseOuterRing);
  if (Checked(vm, Checked(vm, self->State)->BaseCore)->MapTier != 2) return 0;
  if (!GameDirector_IsPlacementMode(vm, self)) return 0;
  return self->ScreenMode == kScreenSites && self->SelectedSite > 0 ? 0 : 1;
}

}  // namespace orv::bodies

// The facility buttons. Each opens its facility's screen: pressed again while
// its ghost is shown it cancels the placing; a facility that waits in the
// build queue opens the queue on its row; a placed one is looked at; an
// unplaced one gets a default cursor cell, moved to a fallback cell when
// that cell fails the facility's check.
namespace orv::bodies {

namespace {

constexpr int32_t kScreenMainFacilityLevelUp = 10;

struct Cell {
  int32_t x, y;
};

enum class UnplacedCamera { kReset, kResetThenTarget, kTarget };

struct FacilityOpener {
  int32_t kind;
  int32_t screen;
  bool queued;  // the kind can wait in the build queue
  UnplacedCamera camera;
  Cell defaultCell;
  // Whether the default cell must give way; null: it never does.
  bool (*movesCursor)(bk::BkVm& vm, scr::GameState* state, int32_t tile);
  Cell fallbackCell;
};

bool GivesAText(bk::BkVm& vm, bk::StringObject* reason) {
  return reason != nullptr && rt::StringLength(vm, reason) > 0;
}

bool NearHome(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  return TileGrid_IsNear(vm, tile, Checked(vm, state->Home)->Tile) != 0;
}
bool NearHomeOrKind6(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  return NearHome(vm, state, tile) || TileGrid_IsNear(vm, tile, GameState_TileOfKind(vm, state, 6)) != 0;
}
bool Blocked(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  return GivesAText(vm, GameState_BlockingReasonAt(vm, state, tile));
}
bool BlockedOrNearKind8(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  return Blocked(vm, state, tile) || TileGrid_IsNear(vm, tile, GameState_TileOfKind(vm, state, 8)) != 0;
}
bool OutOfAreaOrNearKind8(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  return GivesAText(vm, GameState_WhyNotAreaOrKind8(vm, state, tile));
}

constexpr FacilityOpener kKind6Opener{6, kScreenKind6, false, UnplacedCamera::kReset, {4, 2}, &NearHome, {-6, 6}};
constexpr FacilityOpener kKind7Opener{7, kScreenKind7, false, UnplacedCamera::kReset, {-3, 6}, &NearHomeOrKind6, {6, -5}};
constexpr FacilityOpener kKind8Opener{8, kScreenKind8, false, UnplacedCamera::kReset, {6, -4}, &Blocked, {3, 8}};
constexpr FacilityOpener kMainOpener{10,      kScreenMainFacility, true, UnplacedCamera::kResetThenTarget,
                                     {-2, -12}, &BlockedOrNearKind8, {6, 4}};
constexpr FacilityOpener kKind13Opener{13,         kScreenKind13, true, UnplacedCamera::kTarget,
                                       {4, -12},   &OutOfAreaOrNearKind8, {-10, -13}};
constexpr FacilityOpener kLargeOpeners[5] = {
    {14, kScreenLargeBuilding, true, UnplacedCamera::kTarget, {-10, 6}, nullptr, {0, 0}},
    {15, kScreenLargeBuilding, true, UnplacedCamera::kTarget, {6, 8}, nullptr, {0, 0}},
    {16, kScreenLargeBuilding, true, UnplacedCamera::kTarget, {-10, -13}, nullptr, {0, 0}},
    {17, kScreenLargeBuilding, true, UnplacedCamera::kTarget, {-13, 0}, &OutOfAreaOrNearKind8, {6, -12}},
    {18, kScreenLargeBuilding, true, UnplacedCamera::kTarget, {4, -12}, &OutOfAreaOrNearKind8, {8, -18}},
};

// Everything up to the screen switch; false when the press was used up
// (placing cancelled, or the queue opened instead).
bool PrepareFacilityScreen(bk::BkVm& vm, scr::GameDirector* self, const FacilityOpener& o, bool sameChoice) {
  self->PrimaryHeld = 0;
  if (self->ScreenMode == o.screen && sameChoice && GameDirector_IsPlacementMode(vm, self)) {
    GameDirector_CloseScreen(vm, self);
    return false;
  }
  scr::GameState* state = Checked(vm, self->State);
  if (o.queued) {
    const int32_t row = PlacedItemList_IndexOfKind(vm, Checked(vm, state->BuildQueue), o.kind);
    if (row >= 0) {
      GameDirector_OpenBuildQueue(vm, self);
      GameDirector_SelectQueueEntry(vm, self, row);
      return false;
    }
  }
  const int32_t tile = GameState_TileOfKind(vm, state, o.kind);
  if (tile != 0) {
    TargetCellOf(vm, self, tile);
    GameDirector_ApplyCamera(vm, self);
    return true;
  }
  Cell cell = o.defaultCell;
  if (o.movesCursor != nullptr && o.movesCursor(vm, state, TileGrid_ToTile(vm, cell.x, cell.y))) cell = o.fallbackCell;
  self->CursorX = cell.x;
  self->CursorY = cell.y;
  if (o.camera != UnplacedCamera::kTarget) GameDirector_ResetCamera(vm, self);
  if (o.camera != UnplacedCamera::kReset) {
    TargetCursor(self);
    GameDirector_ApplyCamera(vm, self);
  }
  return true;
}

void OpenFacility(bk::BkVm& vm, scr::GameDirector* self, const FacilityOpener& o) {
  if (PrepareFacilityScreen(vm, self, o, true)) GameDirector_SetScreen(vm, self, o.screen);
}

}  // namespace

void GameDirector_OpenKind6Producer(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenKind6Producer);
  OpenFacility(vm, self, kKind6Opener);
}

void GameDirector_OpenKind7Producer(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenKind7Producer);
  OpenFacility(vm, self, kKind7Opener);
}

void GameDirector_OpenKind8Facility(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenKind8Facility);
  OpenFacility(vm, self, kKind8Opener);
}

void GameDirector_OpenKind13Producer(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenKind13Producer);
  OpenFacility(vm, self, kKind13Opener);
}

// A running level-up takes the button to its own screen before any other
// rule; otherwise the screen opens on the running option, else on the first
// option not yet owned.
void GameDirector_OpenMainFacility(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenMainFacility);
  scr::MainFacility* main = Checked(vm, Checked(vm, self->State)->MainFacility);
  if (main->LevelUpWorkLeft > 0) {
    GameDirector_SetScreen(vm, self, kScreenMainFacilityLevelUp);
    return;
  }
  if (!PrepareFacilityScreen(vm, self, kMainOpener, true)) return;
  if (main->Option != 0) {
    self->SelectedOption = main->Option;
  } else if (!MainFacility_HasOption(vm, main, 1)) {
    self->SelectedOption = 1;
  } else {
    self->SelectedOption = MainFacility_HasOption(vm, main, 2) ? 3 : 2;
  }
  GameDirector_SetScreen(vm, self, kScreenMainFacility);
}

// Pressing another large building's button while one is being placed opens
// that one instead of cancelling.
void GameDirector_OpenLargeBuilding(bk::BkVm& vm, scr::GameDirector* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameDirector_OpenLargeBuilding);
  self->StorageTierShown = 0;
  const FacilityOpener& o = kLargeOpeners[LargeKindShown(kind) - 14];
  if (!PrepareFacilityScreen(vm, self, o, self->SelectedLargeKind == kind)) return;
  self->SelectedLargeKind = kind;
  GameDirector_SetScreen(vm, self, kScreenLargeBuilding);
}

}  // namespace orv::bodies
