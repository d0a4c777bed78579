// The player's commands: the primary and the secondary command of the active
// screen, the pause toggle, and the path every action code takes. Offline a
// command calls the model's operation at once and, when it succeeds, saves
// and redraws; online it only sends the code, and the effect arrives with a
// later state from the server. The first matching row of each command
// decides, so the rows are tried in their order.
#include "director/director.hpp"
#include "model/expedition_rules.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace ex = orv::model::expedition;

namespace {

constexpr int32_t kScreenRegionView = 2;
constexpr int32_t kScreenJobSupply = 9;
constexpr int32_t kScreenJobMainLevelUp = 10;
constexpr int32_t kScreenKind17Panel = 13;
constexpr int32_t kScreenHomePanel = 16;
constexpr int32_t kScreenFleet = 18;

constexpr int32_t kTopBaseLevel = 5;
constexpr int32_t kBaseLevelUpKind = 9;
constexpr int32_t kKind17 = 17;
constexpr int32_t kUpkeepOverdue = 2;  // the report's upkeep state that sends the player to kind 17

// Fleet choices of screen 18: 0 changes the class, 2 and 3 order that build
// type, 4 is the online-only command pair.
constexpr int32_t kChoiceClass = 0;
constexpr int32_t kChoiceOrder2 = 2;
constexpr int32_t kChoiceOrder3 = 3;
constexpr int32_t kChoiceOnlinePair = 4;

// Action codes sent from here.
constexpr int32_t kCodeLevelUp = 1;
constexpr int32_t kCodePause = 2;
constexpr int32_t kCodeResume = 3;
constexpr int32_t kCodePauseSites = 51;
constexpr int32_t kCodeResumeSites = 52;
constexpr int32_t kCodeGo = 131;
constexpr int32_t kCodeLeaveCloseUp = 171;
constexpr int32_t kFirstSlotCode = 181;
constexpr int32_t kLastSlotCode = 186;
constexpr int32_t kFirstChartCode = 201;

constexpr float kChartPitch = 1.04f;

// Members still reached through their method records, where the tests
// answer them (a redraw, a send); the rest are called directly.
void CallOnSelf(bk::BkVm& vm, int32_t method, scr::GameDirector* self) {
  rt::CallOnRecord(vm, method, self);
}

void Redraw(bk::BkVm& vm, scr::GameDirector* self) { CallOnSelf(vm, meth::GameDirector_RefreshUi, self); }

void QueueAction(bk::BkVm& vm, scr::GameDirector* self, int32_t kind, int32_t tile) {
  GameDirector_QueueAction(vm, self, false, kind, tile);
}

int32_t CursorTile(bk::BkVm& vm, const scr::GameDirector* self) {
  return TileGrid_ToTile(vm, self->CursorX, self->CursorY);
}

bool HasText(bk::BkVm& vm, bk::StringObject* text) { return text != nullptr && rt::StringLength(vm, text) > 0; }

bool DemolitionRuns(scr::GameState* state) { return state->DemolitionWorkLeft > 0; }

// The confirm handler of a facility screen; 0 for a screen without one.
int32_t FacilityConfirm(int32_t screen) {
  switch (screen) {
    case kScreenSites: return meth::GameDirector_ConfirmSite;
    case kScreenKind6: return meth::GameDirector_ConfirmKind6Producer;
    case kScreenKind7: return meth::GameDirector_ConfirmKind7Producer;
    case kScreenKind8: return meth::GameDirector_ConfirmKind8Facility;
    case kScreenMainFacility: return meth::GameDirector_ConfirmMainFacility;
    case kScreenKind13: return meth::GameDirector_ConfirmKind13Producer;
    case kScreenLargeBuilding: return meth::GameDirector_ConfirmLargeBuilding;
    default: return 0;
  }
}

// The confirm of a screen that is neither a facility nor the report; 0 for
// none.
int32_t ScreenConfirm(int32_t screen) {
  switch (screen) {
    case kScreenHomePanel: return meth::GameDirector_ConfirmExpansion;
    case kScreenGoals: return meth::GameDirector_ConfirmGoal;
    case kScreenJobSupply:
    case kScreenJobMainLevelUp: return meth::GameDirector_ConfirmJob;
    case kScreenBuildQueue: return meth::GameDirector_ConfirmQueueEntry;
    default: return 0;
  }
}

// With the home finished, the sites screen's confirm goes on to the fleet,
// on the order of a first transport while the fleet owns none.
void OpenFleetFromHome(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  scr::Fleet* fleet = Checked(vm, state->Fleet);
  self->FleetChoice = fleet->Class2Count + fleet->Class3Count <= 0 ? kChoiceOrder2 : kChoiceClass;
  GameDirector_SetScreen(vm, self, kScreenFleet);
}

bool HomeSelectedAndFinished(bk::BkVm& vm, const scr::GameDirector* self, scr::GameState* state) {
  if (self->ScreenMode != kScreenSites || self->SelectedSite != 0) return false;
  scr::HomeBase* home = Checked(vm, state->Home);
  return home->Tile > 0 && home->BuildWorkLeft == 0;
}

// Page 1 leads on to what the report asks for; otherwise the page turns.
void ReportConfirm(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  if (self->ReportPage != 0) {
    if (Checked(vm, self->Report)->UpkeepState == kUpkeepOverdue) {
      GameDirector_OpenLargeBuilding(vm, self, kKind17);
      return;
    }
    if (Checked(vm, state->Expedition)->Activity > 0) {
      GameDirector_OpenRegionView(vm, self);
      return;
    }
  }
  self->ReportPage = self->ReportPage != 0 ? 0 : 1;
  Redraw(vm, self);
}

// While every worker is busy, confirming an allowed spot queues the
// facility there instead of placing it; a refused spot shows its reason in
// the cursor view, so no toast.
void QueueWhileBlocked(bk::BkVm& vm, scr::GameDirector* self) {
  const int32_t tile = CursorTile(vm, self);
  if (HasText(vm, GameDirector_PlacementErrorText(vm, self, tile))) return;
  QueueAction(vm, self, KindOfScreen(self), tile);
}

void BaseLevelUp(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  if (GameState_IsBuildBlocked(vm, state) && state->LevelUpWorkLeft == 0 && state->BaseLevel < kTopBaseLevel) {
    bk::StringObject* why =
        PlacedItemList_WhyNotEnqueue(vm, Checked(vm, state->BuildQueue), state, kBaseLevelUpKind, 0);
    if (HasText(vm, why)) {
      GameDirector_ShowToast(vm, self, why);
    } else {
      QueueAction(vm, self, kBaseLevelUpKind, 0);
    }
    return;
  }
  if (state->BaseLevel >= kTopBaseLevel) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  if (self->Online) {
    GameDirector_SendActionCode(vm, self, kCodeLevelUp);
    return;
  }
  if (GameState_StartLevelUp(vm, state)) {
    GameDirector_ShowToast(vm, self, Text(lit::LevelUpStartedText));
    GameDirector_SaveGame(vm, self);
    Redraw(vm, self);
    return;
  }
  if (state->LevelUpWorkLeft > 0) return;
  GameDirector_ShowToast(vm, self, Text(state->MainPaused != 0 ? lit::LevelUpPausedRefusedText : lit::LevelUpRefusedText));
}

// 0 -> 2 -> 3 -> 0; online 3 goes on to the command pair first.
int32_t NextFleetChoice(int32_t choice, bool online) {
  switch (choice) {
    case kChoiceClass: return kChoiceOrder2;
    case kChoiceOrder2: return kChoiceOrder3;
    case kChoiceOrder3: return online ? kChoiceOnlinePair : kChoiceClass;
    default: return kChoiceClass;
  }
}

void ToggleSites(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  if (self->Online) {
    GameDirector_SendActionCode(vm, self, core->SitesPaused == 0 ? kCodePauseSites : kCodeResumeSites);
    return;
  }
  core->SitesPaused = core->SitesPaused != 0 ? 0 : 1;
  GameDirector_SaveGame(vm, self);
  Redraw(vm, self);
}

bool HeldReportHasTimeAway(const scr::GameDirector* self) {
  return self->Report != nullptr && self->Report->SecondsAway > 0;
}

}  // namespace

void GameDirector_PrimaryAction(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_PrimaryAction);
  const int32_t screen = self->ScreenMode;
  if (screen == kScreenDemolition) {
    GameDirector_ConfirmDemolition(vm, self);
    return;
  }
  scr::GameState* state = Checked(vm, self->State);
  if (DemolitionRuns(state)) {
    GameDirector_OpenDemolition(vm, self, state->DemolitionKind);
    return;
  }
  if (screen == kScreenMap) {
    GameDirector_OpenHomePanel(vm, self);
    return;
  }
  if (screen == kScreenFleet) {
    GameDirector_ConfirmFleet(vm, self);
    return;
  }
  if (HomeSelectedAndFinished(vm, self, state)) {
    OpenFleetFromHome(vm, self, state);
    return;
  }
  if (const int32_t confirm = ScreenConfirm(screen); confirm != 0) {
    CallOnSelf(vm, confirm, self);
    return;
  }
  if (screen == kScreenKind17Panel) {
    GameDirector_OpenLargeBuilding(vm, self, kKind17);
    return;
  }
  if (screen == kScreenOfflineReport) {
    ReportConfirm(vm, self, state);
    return;
  }
  if (GameDirector_IsPlacementMode(vm, self) && GameState_IsBuildBlocked(vm, state)) {
    QueueWhileBlocked(vm, self);
    return;
  }
  if (const int32_t confirm = FacilityConfirm(screen); confirm != 0) {
    CallOnSelf(vm, confirm, self);
    return;
  }
  if (screen == kScreenOverview) {
    BaseLevelUp(vm, self, state);
    return;
  }
  GameDirector_OpenOverview(vm, self);
}

void GameDirector_SecondaryAction(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_SecondaryAction);
  const int32_t screen = self->ScreenMode;
  scr::GameState* state = Checked(vm, self->State);
  if (screen == kScreenFleet) {
    scr::Fleet* fleet = Checked(vm, state->Fleet);
    if (fleet->Unlocked == 0 || fleet->OrderTimer > 0) {
      GameDirector_OpenSites(vm, self);
      return;
    }
    self->FleetChoice = NextFleetChoice(self->FleetChoice, self->Online != 0);
    Redraw(vm, self);
    return;
  }
  if (screen == kScreenDemolition) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  if (DemolitionRuns(state)) {
    GameDirector_OpenDemolition(vm, self, state->DemolitionKind);
    return;
  }
  if (GameDirector_NeedsHomePlacement(vm, self)) {
    GameDirector_SuggestHomeSpot(vm, self);
    return;
  }
  if (GameDirector_CanUseOuterRing(vm, self)) {
    GameDirector_NextCandidateSpot(vm, self);
    return;
  }
  if (screen == kScreenOfflineReport) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  if (screen == kScreenGoals && HeldReportHasTimeAway(self)) {
    GameDirector_OpenOfflineReport(vm, self);
    return;
  }
  if (GameDirector_ShowsGoalHint(vm, self)) {
    GameDirector_SetScreen(vm, self, screen == kScreenGoals ? kScreenMap : kScreenGoals);
    return;
  }
  if (screen == kScreenMainFacility || screen == kScreenJobMainLevelUp) {
    GameDirector_SetScreen(vm, self, screen == kScreenMainFacility ? kScreenJobMainLevelUp : kScreenMainFacility);
    return;
  }
  if (screen == kScreenJobSupply) ToggleSites(vm, self, state);
}

// The overview opens afterwards in both modes, and its opening redraws.
void GameDirector_TogglePause(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_TogglePause);
  scr::GameState* state = Checked(vm, self->State);
  if (DemolitionRuns(state)) return;
  if (self->Online) {
    GameDirector_SendActionCode(vm, self, state->MainPaused == 0 ? kCodePause : kCodeResume);
  } else {
    state->MainPaused = state->MainPaused != 0 ? 0 : 1;
    GameDirector_SaveGame(vm, self);
  }
  GameDirector_OpenOverview(vm, self);
}

// Codes that queue, cancel or demolish at a tile of their own are sent by
// their handlers with that tile; only the placements carry the cursor's.
void GameDirector_SendActionCode(bk::BkVm& vm, scr::GameDirector* self, int32_t code) {
  rt::Frame frame(vm, meth::GameDirector_SendActionCode);
  const int32_t argument = GameDirector_CarriesCursorTile(vm, code) ? CursorTile(vm, self) : 0;
  GameDirector_SendAction(vm, self, code, argument);
}

int32_t GameDirector_CarriesCursorTile(bk::BkVm& vm, int32_t code) {
  rt::Frame frame(vm, meth::GameDirector_CarriesCursorTile);
  switch (code) {
    case 4: case 5: case 6: case 7: case 8: case 9:  // the home and the four site claims, the kind-6 producer
    case 12: case 15: case 34: case 55:              // kinds 7, 8, 10 and 13
    case 60: case 65: case 70: case 75: case 80:     // the large buildings 14..18
      return 1;
    default: return 0;
  }
}

// A refusal writes the toast line and nothing else: no toast time, no
// redraw request.
void GameDirector_PerformAction(bk::BkVm& vm, scr::GameDirector* self, int32_t code) {
  rt::Frame frame(vm, meth::GameDirector_PerformAction);
  if (self->Online) {
    GameDirector_SendActionCode(vm, self, code);
    return;
  }
  scr::GameState* state = Checked(vm, self->State);
  if (Expedition_ApplyAction(vm, Checked(vm, state->Expedition), state, code)) {
    GameDirector_SaveGame(vm, self);
    GameDirector_AfterAction(vm, self, code);
    Redraw(vm, self);
    return;
  }
  GameDirector_SetLabelText(vm, self, Text(lit::ToastLabelName), Text(lit::ExpeditionRefusedText));
}

void GameDirector_AfterAction(bk::BkVm& vm, scr::GameDirector* self, int32_t code) {
  rt::Frame frame(vm, meth::GameDirector_AfterAction);
  const bool onRegion = self->ScreenMode == kScreenRegionView;
  if (code >= kFirstChartCode && onRegion) {
    GameDirector_SetRegionCameraPreset(vm, self);
    self->OrbitPitch = kChartPitch;
    GameDirector_ApplyOrbitCamera(vm, self);
  } else if (code >= kFirstSlotCode && code <= kLastSlotCode) {
    // The newest slot the server announced becomes this client's, and a
    // poll asks for its state at once.
    GameDirector_CloseScreen(vm, self);
    scr::GameState* state = Checked(vm, self->State);
    self->ServerSlot = Checked(vm, state->Expedition)->SlotCount;
    scr::NetPlayer* player = Checked(vm, self->LocalPlayer);
    player->ServerSlot = self->ServerSlot;
    NetPlayer_SendCommand(vm, player, 0, 0, 0);
    return;
  }
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* expedition = Checked(vm, state->Expedition);
  if (code == kCodeGo && expedition->Activity == ex::kDeparting &&
      expedition->Target == GameState_DatePhase(vm, state)) {
    GameDirector_FocusHome(vm, self);
    return;
  }
  if (self->ScreenMode != kScreenRegionView) return;
  if (expedition->Activity == ex::kTravelling) {
    GameDirector_SetRegionCameraPreset(vm, self);
    self->RegionZoomed = 0;
  } else if (code == kCodeLeaveCloseUp) {
    self->SelectedLocation = expedition->Target;
  }
}

// Goal codes 1..6 and the facility each one advises building.
int32_t GameDirector_AdviceKind(bk::BkVm& vm, scr::GameDirector* self, int32_t advice) {
  rt::Frame frame(vm, meth::GameDirector_AdviceKind);
  switch (advice) {
    case 1: return 9;
    case 2: return 4;
    case 3: return 14;
    case 4: return 15;
    default: return 17;
  }
}

}  // namespace orv::bodies
