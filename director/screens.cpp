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

constexpr int32_t kScreenMap = 0;
constexpr int32_t kScreenOverview = 1;
constexpr int32_t kScreenSites = 3;
constexpr int32_t kScreenKind6 = 4;
constexpr int32_t kScreenKind7 = 5;
constexpr int32_t kScreenKind8 = 6;
constexpr int32_t kScreenBuildQueue = 7;
constexpr int32_t kScreenMainFacility = 8;
constexpr int32_t kScreenKind13 = 11;
constexpr int32_t kScreenLargeBuilding = 12;
constexpr int32_t kScreenGoals = 14;
constexpr int32_t kScreenOfflineReport = 15;
constexpr int32_t kScreenDemolition = 17;

// Goal codes up to this one still show the goal hint on screens 1, 3 and 12.
constexpr int32_t kLastHintedGoal = 6;

bk::Value Obj(bk::ObjectHeader* o) { return bk::Value::Object(o); }

// Members that other steps build, reached through their method records.
void CallOnSelf(bk::BkVm& vm, int32_t method, scr::GameDirector* self) {
  bk::Value arg = Obj(self);
  rt::CallThroughRecord(vm, method, &arg, 1);
}

int32_t NextGoalCode(bk::BkVm& vm, scr::GameDirector* self) {
  bk::Value arg = Obj(self);
  return bk::ValueToInt32(rt::CallThroughRecord(vm, meth::GameDirector_NextGoalCode, &arg, 1));
}

// A camera target at a tile's cell + 3: the centre of its 6 x 6 footprint.
void TargetCellOf(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  self->CameraTargetX = static_cast<float>(TileGrid_TileX(vm, tile) + 3);
  self->CameraTargetZ = static_cast<float>(TileGrid_TileY(vm, tile) + 3);
}

bk::StringObject* UiName(bk::BkVm& vm, bk::StringObject* name) {
  return rt::ConcatStrings2(vm, Text(lit::UiNamePrefix), name);
}

// The facility kind a screen shows: the large building chosen, the producer
// or facility of its own screen, else the home (1) or map site j (j + 1).
int32_t KindOfScreen(const scr::GameDirector* self) {
  switch (self->ScreenMode) {
    case kScreenLargeBuilding: return self->SelectedLargeKind;
    case kScreenKind13: return 13;
    case kScreenMainFacility: return 10;
    case kScreenKind8: return 8;
    case kScreenKind7: return 7;
    case kScreenKind6: return 6;
    default: return self->SelectedSite + 1;
  }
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
  CallOnSelf(vm, meth::GameDirector_ApplyCamera, self);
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
  return NextGoalCode(vm, self) <= kLastHintedGoal ? 1 : 0;
}

// Reading a click resets it, so each click is reported once, on the first
// poll after it; one nobody polls waits for its button's next poll.
int32_t GameDirector_ButtonClicked(bk::BkVm& vm, scr::GameDirector* self, bk::ObjectHeader* button) {
  rt::Frame frame(vm, meth::GameDirector_ButtonClicked);
  const bk::Value control = Checked(vm, static_cast<scr::UiButton*>(button))->Control;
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
  const bk::Value musicButton = Checked(vm, self->MusicButton)->Control;
  const bk::Value soundButton = Checked(vm, self->SoundButton)->Control;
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
