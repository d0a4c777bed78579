// The frame loop: every frame the director feeds touch input, lets the online
// session speak first, brings the simulation up to the wall clock (offline)
// or mirrors the server (online), reports what finished meanwhile, animates,
// drives the music and event sounds, and routes input to the view that is
// shown. Ending the frame means returning at once: nothing later in the frame
// runs, so the order of the steps is the rule.
//
// Members that other parts of the game build are called through their method
// records, so one still without a body raises its missing-method exception
// instead of being skipped.
#include <algorithm>

#include "brennik/bkscript/api_library.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;

namespace {

// Engine key codes polled on the base map.
constexpr int32_t kKeyEscape = 0x400001;
constexpr int32_t kKeyB = 0x42;
constexpr int32_t kKeyU = 0x55;
constexpr int32_t kKeyP = 0x50;

// However long the absence, at most 30 days are simulated.
constexpr int64_t kLongestCatchUp = 2592000;

constexpr int32_t kScreenRateUpgrade = 9;
constexpr int32_t kScreenMainFacilityLevelUp = 10;
constexpr int32_t kScreenAutomation = 13;

bk::Value Obj(const void* o) { return bk::Value::Object(o); }

void Call(bk::BkVm& vm, int32_t method, scr::GameDirector* self) {
  rt::CallOnRecord(vm, method, self);
}

// The online members take the frame time as a double.
bk::Value CallWithSeconds(bk::BkVm& vm, int32_t method, scr::GameDirector* self, rt::Float32 dt) {
  bk::Value args[2] = {Obj(self), bk::Value::Float64(static_cast<double>(dt))};
  return rt::CallThroughRecord(vm, method, args, 2);
}

bool Clicked(bk::BkVm& vm, scr::GameDirector* self, scr::UiButton* button) {
  return GameDirector_ButtonClicked(vm, self, button) != 0;
}

bool ClickedEntry(bk::BkVm& vm, scr::GameDirector* self, bk::ArrayObject* buttons, int32_t i) {
  return Clicked(vm, self, static_cast<scr::UiButton*>(rt::ArrayLoadObject(vm, buttons, i)));
}

bool KeyDown(bk::BkVm& vm, int32_t key) { return api::Input_KeyPressed(vm, key); }

void Toast(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* text) { GameDirector_ShowToast(vm, self, text); }
void Toast(bk::BkVm& vm, scr::GameDirector* self, int32_t literal) { Toast(vm, self, Text(literal)); }
void ToastWithNumber(bk::BkVm& vm, scr::GameDirector* self, int32_t literal, int32_t n) {
  Toast(vm, self, rt::ConcatStrings2(vm, Text(literal), NumberText(vm, n)));
}

int32_t Kind17LevelOf(bk::BkVm& vm, scr::GameState* state) { return Checked(vm, state->Kind17Building)->Count; }

// What the catch-up compares across the simulated time, taken before it.
struct Snapshot {
  int32_t baseLevel;
  int32_t homeWork;
  int32_t workerSite[3];
  int32_t queueLength;
  int32_t mainLevel, mainWork, mainOption;
  int32_t rateUpgraded, mapTier;
  int32_t kind8Work, kind7Work, large15Work, large16Work, large17Work, large18Work, large14Work, kind13Work, kind6Work;
  int32_t kind17Level;
  bool overdue;
  int32_t demolitionKind, refundKind;
  int32_t fleetTimer;
  int32_t expeditionSignature;
};

// One number that moves whenever the traveller's state does; the sum wraps
// like the 32-bit arithmetic it stands for.
int32_t ExpeditionSignature(const scr::Expedition* e) {
  uint32_t s = static_cast<uint32_t>(e->Activity) + static_cast<uint32_t>(e->TaskStepsLeft) +
               static_cast<uint32_t>(e->LocationJobTimer) + 16u * static_cast<uint32_t>(e->Target) +
               256u * static_cast<uint32_t>(e->Pick) + 4096u * static_cast<uint32_t>(e->ActivityTimer);
  if (e->Returning != 0) s += 8388608u;
  return static_cast<int32_t>(s);
}

Snapshot Take(bk::BkVm& vm, scr::GameState* state) {
  Snapshot s{};
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  scr::MainFacility* main = Checked(vm, state->MainFacility);
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  s.baseLevel = state->BaseLevel;
  s.homeWork = Checked(vm, state->Home)->BuildWorkLeft;
  s.workerSite[0] = map->Worker0Site;
  s.workerSite[1] = map->Worker1Site;
  s.workerSite[2] = map->Worker2Site;
  s.queueLength = PlacedItemList_Count(vm, Checked(vm, state->BuildQueue));
  s.mainLevel = main->Level;
  s.mainWork = main->BuildWorkLeft;
  s.mainOption = main->Option;
  s.rateUpgraded = core->RateUpgraded;
  s.mapTier = core->MapTier;
  s.kind8Work = Checked(vm, state->Kind8Facility)->BuildWorkLeft;
  s.kind7Work = Checked(vm, state->Kind7Producer)->BuildWorkLeft;
  s.large15Work = Checked(vm, state->Kind15Building)->BuildWorkLeft;
  s.large16Work = Checked(vm, state->Kind16Building)->BuildWorkLeft;
  s.large17Work = Checked(vm, state->Kind17Building)->BuildWorkLeft;
  s.large18Work = Checked(vm, state->Kind18Building)->BuildWorkLeft;
  s.large14Work = Checked(vm, state->Kind14Building)->BuildWorkLeft;
  s.kind13Work = Checked(vm, state->Kind13Producer)->BuildWorkLeft;
  s.kind6Work = Checked(vm, state->Kind6Producer)->BuildWorkLeft;
  s.kind17Level = Kind17LevelOf(vm, state);
  s.overdue = GameState_IsUpkeepOverdue(vm, state) != 0;
  s.demolitionKind = state->DemolitionKind;
  s.refundKind = state->RefundKind;
  s.fleetTimer = Checked(vm, state->Fleet)->OrderTimer;
  s.expeditionSignature = ExpeditionSignature(Checked(vm, state->Expedition));
  return s;
}

bool Finished(int32_t before, int32_t now) { return before > 0 && now == 0; }

// A facility's construction that ran out: its toast, then a save.
void BuiltNotice(bk::BkVm& vm, scr::GameDirector* self, int32_t before, int32_t now, int32_t literal) {
  if (!Finished(before, now)) return;
  Toast(vm, self, literal);
  GameDirector_SaveGame(vm, self);
}

// Offline, the wall clock passed the last simulated second: the seconds are
// marked as done first, then simulated, then what finished is reported, one
// toast and one save for each, in a fixed order so that the last toast stands.
void CatchUp(bk::BkVm& vm, scr::GameDirector* self, int64_t now) {
  const int64_t elapsed = now - self->LastProcessedSecond;
  self->LastProcessedSecond = now;
  scr::GameState* state = Checked(vm, self->State);
  GameState_UpdateDayCountdown(vm, state, now - self->DayReference);
  const Snapshot b = Take(vm, state);
  GameState_AdvanceTime(vm, state, static_cast<int32_t>(std::min(elapsed, kLongestCatchUp)));
  const Snapshot a = Take(vm, state);

  if (Finished(b.demolitionKind, a.demolitionKind)) GameDirector_ShowDemolitionNotice(vm, self, b.demolitionKind);
  if (a.fleetTimer != b.fleetTimer || a.expeditionSignature != b.expeditionSignature || a.refundKind != b.refundKind ||
      a.demolitionKind != b.demolitionKind)
    GameDirector_SaveGame(vm, self);
  if (a.mapTier != b.mapTier) {
    GameDirector_SaveGame(vm, self);
    Toast(vm, self, lit::MapExpandedText);
  }
  if (a.rateUpgraded != b.rateUpgraded) {
    const int32_t rate = BaseCore_SupplyRate(vm, Checked(vm, state->BaseCore));
    Toast(vm, self, rt::ConcatStrings3(vm, Text(lit::RateUpgradedText), NumberText(vm, rate), Text(lit::RateUnitText)));
    GameDirector_SaveGame(vm, self);
  } else if (a.mainLevel != b.mainLevel) {
    ToastWithNumber(vm, self, lit::MainLevelReachedText, a.mainLevel);
    GameDirector_SaveGame(vm, self);
  }
  if (Finished(b.mainWork, a.mainWork) || Finished(b.mainOption, a.mainOption)) {
    if (b.mainWork > 0)
      Toast(vm, self, lit::MainFacilityBuiltText);
    else
      Toast(vm, self,
            rt::ConcatStrings2(vm, Text(lit::OptionFinishedText), GameDirector_NoticeKindName(vm, b.mainOption)));
    GameDirector_SaveGame(vm, self);
  }
  BuiltNotice(vm, self, b.kind8Work, a.kind8Work, lit::Kind8BuiltText);
  BuiltNotice(vm, self, b.kind7Work, a.kind7Work, lit::Kind7BuiltText);
  BuiltNotice(vm, self, b.large15Work, a.large15Work, lit::Large15BuiltText);
  BuiltNotice(vm, self, b.large16Work, a.large16Work, lit::Large16BuiltText);
  GameDirector_ShowKind17Notices(vm, self, b.kind17Level, b.overdue ? 1 : 0);
  BuiltNotice(vm, self, b.large17Work, a.large17Work, lit::Large17BuiltText);
  BuiltNotice(vm, self, b.large18Work, a.large18Work, lit::Large18BuiltText);
  BuiltNotice(vm, self, b.large14Work, a.large14Work, lit::Large14BuiltText);
  BuiltNotice(vm, self, b.kind13Work, a.kind13Work, lit::Kind13BuiltText);
  BuiltNotice(vm, self, b.kind6Work, a.kind6Work, lit::Kind6BuiltText);
  for (int32_t w = 2; w >= 0; --w) {
    const int32_t site = b.workerSite[w];
    if (site == 0 || a.workerSite[w] == site) continue;
    Toast(vm, self, rt::ConcatStrings2(vm, GameDirector_SiteName(vm, site), Text(lit::SiteJobFinishedText)));
    GameDirector_SaveGame(vm, self);
  }
  BuiltNotice(vm, self, b.homeWork, a.homeWork, lit::HomeFinishedText);
  if (a.baseLevel > b.baseLevel) {
    ToastWithNumber(vm, self, lit::BaseLevelReachedText, a.baseLevel);
    GameDirector_SaveGame(vm, self);
  }
  if (a.queueLength != b.queueLength) {
    GameDirector_SaveGame(vm, self);
    if (GameState_IsAnyWorkPending(vm, state))
      Toast(vm, self, rt::ConcatStrings2(vm, Text(lit::WorkNowText), GameDirector_WorkStatusText(vm, self)));
  }
  GameDirector_RefreshUi(vm, self);
}

// A click on worker row i of the kind-8 screen looks at that worker's job:
// the camera goes to where its avatar works and the job's own screen opens.
void OpenWorkerJob(bk::BkVm& vm, scr::GameDirector* self, int32_t i) {
  self->PrimaryHeld = 0;
  scr::GameState* state = Checked(vm, self->State);
  const int32_t job = i == 0 ? GameState_NextMainWorkerJob(vm, state) : i == 1 ? state->Worker1Job : state->Worker2Job;
  if (job == 0) {
    Toast(vm, self, lit::IdleWorkerText);
    return;
  }
  scr::WorkerAvatar* avatar = Checked(vm, i == 0 ? self->Avatar0 : i == 1 ? self->Avatar1 : self->Avatar2);
  const brennik::Vec3 target = WorkerAvatar_get_Target(vm, avatar);
  self->CameraTargetX = target.x;
  self->CameraTargetZ = target.z;
  GameDirector_ApplyCamera(vm, self);
  switch (job) {
    case 19: GameDirector_OpenHomePanel(vm, self); return;
    case 12: GameDirector_SetScreen(vm, self, kScreenRateUpgrade); return;
    case 11: GameDirector_SetScreen(vm, self, kScreenMainFacilityLevelUp); return;
    case 9: GameDirector_OpenOverview(vm, self); return;
    case 1:
      self->SelectedSite = 0;
      GameDirector_SetScreen(vm, self, kScreenSites);
      return;
    case 14: case 15: case 16: case 17: case 18:
      self->SelectedLargeKind = job;
      GameDirector_SetScreen(vm, self, kScreenLargeBuilding);
      return;
    case 13: GameDirector_SetScreen(vm, self, kScreenKind13); return;
    case 10: GameDirector_SetScreen(vm, self, kScreenMainFacility); return;
    case 6: GameDirector_SetScreen(vm, self, kScreenKind6); return;
    case 7: GameDirector_SetScreen(vm, self, kScreenKind7); return;
    case 8: GameDirector_SetScreen(vm, self, kScreenKind8); return;
    case 2: case 3: case 4: case 5: GameDirector_SelectSite(vm, self, job - 1); return;
    default: return;
  }
}

// A row of the main facility's option list: row 2 stands for option 4 once
// option 3 is owned.
void SelectOptionRow(bk::BkVm& vm, scr::GameDirector* self, int32_t i) {
  self->PrimaryHeld = 0;
  self->ArmedOption = 0;
  scr::MainFacility* main = Checked(vm, Checked(vm, self->State)->MainFacility);
  if (i == 2 && MainFacility_HasOption(vm, main, 3)) {
    self->SelectedOption = 4;
  } else if (!MainFacility_IsOptionAvailable(vm, main, i + 1)) {
    Toast(vm, self, lit::OptionUnavailableText);
  } else {
    self->SelectedOption = i + 1;
  }
  GameDirector_RefreshUi(vm, self);
}

// The base map's buttons and keys, polled in a fixed order; the first of
// most of them that acts ends the frame, a few let polling go on.
void PollBaseMap(bk::BkVm& vm, scr::GameDirector* self, rt::Float32 dt) {
  if (self->ToastTimer > 0) self->ToastTimer -= static_cast<float>(dt);
  if (self->UiDirty && self->ToastTimer <= 0) {
    if (GameDirector_IsPlacementMode(vm, self)) {
      Call(vm, meth::GameDirector_RefreshCursorView, self);
    } else {
      const int32_t hint = !self->LastSaveOk  ? lit::SaveFailedText
                           : self->TouchSeen ? lit::TouchHintText
                                             : lit::MouseHintText;
      GameDirector_SetLabelText(vm, self, Text(lit::ToastLabelName), Text(hint));
    }
    self->UiDirty = 0;
  }

  for (int32_t i = 1; i <= 4; ++i) {
    if (ClickedEntry(vm, self, self->SiteButtons, i)) {
      GameDirector_SelectSite(vm, self, i);
      return;
    }
  }
  scr::GameState* state = Checked(vm, self->State);
  const scr::Kind8Facility* kind8 = Checked(vm, state->Kind8Facility);
  if (self->ScreenMode == kScreenKind8 && kind8->Tile > 0 && kind8->BuildWorkLeft == 0) {
    for (int32_t i = 0; i < state->WorkerCount; ++i) {
      if (ClickedEntry(vm, self, self->RowButtons, i)) {
        OpenWorkerJob(vm, self, i);
        return;
      }
    }
  }
  if (Clicked(vm, self, self->AutomationButton)) {
    self->PrimaryHeld = 0;
    GameDirector_SetScreen(vm, self, self->ScreenMode == kScreenAutomation ? kScreenMap : kScreenAutomation);
    return;
  }
  if (Clicked(vm, self, self->RateUpgradeButton)) {
    self->PrimaryHeld = 0;
    GameDirector_SetScreen(vm, self, kScreenRateUpgrade);
    return;
  }
  if (Clicked(vm, self, self->DemolishButton)) {
    self->PrimaryHeld = 0;
    GameDirector_OpenDemolition(vm, self, GameDirector_ViewFacilityKind(vm, self));
    return;
  }
  if (self->ScreenMode == kScreenDemolition && KeyDown(vm, kKeyEscape)) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  if (Clicked(vm, self, self->SecondaryButton)) {
    self->PrimaryHeld = 0;
    Call(vm, meth::GameDirector_SecondaryAction, self);
    return;
  }
  if (Clicked(vm, self, self->MainFacilityButton)) {
    GameDirector_OpenMainFacility(vm, self);
    return;
  }
  const scr::MainFacility* main = Checked(vm, state->MainFacility);
  if (self->ScreenMode == kScreenMainFacility && main->Tile > 0 && main->BuildWorkLeft == 0) {
    for (int32_t i = 0; i < 3; ++i) {
      if (ClickedEntry(vm, self, self->RowButtons, i)) {
        SelectOptionRow(vm, self, i);
        return;
      }
    }
    if (KeyDown(vm, kKeyEscape)) GameDirector_CloseScreen(vm, self);
  }
  if (Clicked(vm, self, self->BuildQueueButton)) {
    GameDirector_OpenBuildQueue(vm, self);
    return;
  }
  if (self->ScreenMode == kScreenBuildQueue) {
    for (int32_t i = 0; i < 3; ++i) {
      if (ClickedEntry(vm, self, self->RowButtons, i)) {
        GameDirector_SelectQueueEntry(vm, self, i);
        return;
      }
    }
    if (KeyDown(vm, kKeyEscape)) GameDirector_CloseScreen(vm, self);
  }
  if (Clicked(vm, self, self->Kind8Button)) return GameDirector_OpenKind8Facility(vm, self);
  if (Clicked(vm, self, self->Kind7Button)) return GameDirector_OpenKind7Producer(vm, self);
  if (Clicked(vm, self, self->Large15Button)) return GameDirector_OpenLargeBuilding(vm, self, 15);
  if (Clicked(vm, self, self->Large16Button)) return GameDirector_OpenLargeBuilding(vm, self, 16);
  if (Clicked(vm, self, self->Large17Button)) return GameDirector_OpenLargeBuilding(vm, self, 17);
  if (Clicked(vm, self, self->Large18Button)) return GameDirector_OpenLargeBuilding(vm, self, 18);
  if (Clicked(vm, self, self->Large14Button)) return GameDirector_OpenLargeBuilding(vm, self, 14);
  if (Clicked(vm, self, self->Kind13Button)) return GameDirector_OpenKind13Producer(vm, self);
  if (Clicked(vm, self, self->Kind6Button)) return GameDirector_OpenKind6Producer(vm, self);
  if (Clicked(vm, self, self->SitesButton) || KeyDown(vm, kKeyB)) {
    self->PrimaryHeld = 0;
    GameDirector_OpenSites(vm, self);
    return;
  }
  if (GameDirector_IsPlacementMode(vm, self) && KeyDown(vm, kKeyEscape)) GameDirector_CloseScreen(vm, self);
  if (Clicked(vm, self, self->CloseButton)) GameDirector_CloseScreen(vm, self);
  if (Clicked(vm, self, self->OverviewButton)) GameDirector_OpenOverview(vm, self);
  if (Clicked(vm, self, self->RegionButton)) GameDirector_OpenRegionView(vm, self);
  if (Clicked(vm, self, self->PrimaryButton)) {
    self->PrimaryHeld = 0;
    Call(vm, meth::GameDirector_PrimaryAction, self);
    return;
  }
  if (Clicked(vm, self, self->PauseButton)) GameDirector_TogglePause(vm, self);
  if (Clicked(vm, self, self->RotateButton)) {
    self->PrimaryHeld = 0;
    Call(vm, meth::GameDirector_RotateCamera, self);
    return;
  }
  if (Clicked(vm, self, self->ResetCameraButton)) {
    GameDirector_ResetCamera(vm, self);
    return;
  }
  // On the overview the primary action is the base level-up.
  if (KeyDown(vm, kKeyU)) {
    GameDirector_OpenOverview(vm, self);
    Call(vm, meth::GameDirector_PrimaryAction, self);
  }
  if (KeyDown(vm, kKeyP)) GameDirector_TogglePause(vm, self);
  Call(vm, meth::GameDirector_HandleMapInput, self);
}

}  // namespace

void GameDirector_Update(bk::BkVm& vm, scr::GameDirector* self, rt::Float32 dt) {
  rt::Frame frame(vm, meth::GameDirector_Update);
  GameDirector_HandleTouch(vm, self);
  if (!self->TouchSeen && api::Input_get_TouchCount() > 0) {
    self->TouchSeen = 1;
    for (int32_t i = 1; i <= 2; ++i)
      GameDirector_SetLabelText(vm, self, rt::ConcatStrings2(vm, Text(lit::ControlHintLabelName), NumberText(vm, i)),
                                Text(lit::TouchHintText));
  }
  // The online pump may take the whole frame, as while the sign-in panel is open.
  if (bk::ValueToInt32(CallWithSeconds(vm, meth::GameDirector_UpdateOnline, self, dt)) != 0) return;
  GameDirector_HandleSettingsButtons(vm, self);
  if (self->SelfTestStep > 0) GameDirector_StepUiSelfTest(vm, self);

  const int64_t now = bk::ValueToInt64(rt::CallExternal(vm, ext::BaseLib_UnixSecondsNow, nullptr, 0));
  if (self->Online) {
    CallWithSeconds(vm, meth::GameDirector_SyncOnline, self, dt);
  } else if (now > self->LastProcessedSecond) {
    CatchUp(vm, self, now);
  }

  // Every avatar moves on, whatever the others report.
  const bool moved0 = WorkerAvatar_Animate(vm, Checked(vm, self->Avatar0)) != 0;
  const bool moved1 = WorkerAvatar_Animate(vm, Checked(vm, self->Avatar1)) != 0;
  const bool moved2 = WorkerAvatar_Animate(vm, Checked(vm, self->Avatar2)) != 0;
  if (moved0 || moved1 || moved2) GameDirector_RefreshUi(vm, self);
  GameDirector_AnimateFleetAtHome(vm, self);
  GameDirector_AnimateHomeActivity(vm, self);

  scr::AudioSettings* audio = Checked(vm, self->Audio);
  AudioSettings_UpdateMusic(vm, audio, GameDirector_MusicStateCode(vm, self), dt);
  // Online, the local model means nothing until the server's first state.
  if (!self->Online || self->SnapshotsSeen > 0) {
    scr::GameState* state = Checked(vm, self->State);
    const int32_t activity = Checked(vm, state->Expedition)->Activity;
    AudioSettings_PlayEventSounds(vm, audio, self->RegionViewOn, activity,
                                  WorkerAvatar_GetActivityState(vm, Checked(vm, self->Avatar0)),
                                  WorkerAvatar_GetActivityState(vm, Checked(vm, self->Avatar1)),
                                  WorkerAvatar_GetActivityState(vm, Checked(vm, self->Avatar2)));
  }

  if (Clicked(vm, self, self->CloseUpButton)) {
    if (self->RegionViewOn) {
      GameDirector_CloseScreen(vm, self);
    } else {
      self->CloseUpDay = GameState_DateDay(vm, Checked(vm, self->State));
      GameDirector_SetScreen(vm, self, kScreenCloseUp);
    }
    return;
  }
  // Off the base map a toast runs its time as on it, while the region and
  // close-up panels leave the toast line to it.
  if (self->ScreenMode == kScreenCloseUp || self->CloseUpOn || self->RegionViewOn) {
    if (self->ToastTimer > 0) self->ToastTimer -= static_cast<float>(dt);
  }
  if (self->ScreenMode == kScreenCloseUp || self->CloseUpOn) {
    if (GameDirector_IsSpecialView(vm, self)) {
      Call(vm, meth::GameDirector_HandleSpecialViewInput, self);
    } else {
      // Today's close-up, opened by its button, has no expedition activity to
      // mark, but its buttons still answer: the unlock, the picks and leaving.
      if (self->CloseUpOn) Call(vm, meth::GameDirector_AnimateActivityMarker, self);
      Call(vm, meth::GameDirector_HandleCloseUpButtons, self);
    }
    return;
  }
  if (self->RegionViewOn) {
    Call(vm, meth::GameDirector_HandleRegionInput, self);
    return;
  }
  PollBaseMap(vm, self, dt);
}

// A refund that is still waiting for room makes the cost text meaningless.
void GameDirector_ShowDemolitionNotice(bk::BkVm& vm, scr::GameDirector* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameDirector_ShowDemolitionNotice);
  scr::GameState* state = Checked(vm, self->State);
  if (state->RefundKind == 0)
    Toast(vm, self, rt::ConcatStrings2(vm, Text(lit::DemolitionDoneText), GameState_CostText(vm, state, kind)));
  else
    Toast(vm, self, lit::DemolitionRefundWaitingText);
}

// The upkeep's turn outranks a level: one toast at most. A level reached from
// 0 is the building being finished, which has its own toast.
void GameDirector_ShowKind17Notices(bk::BkVm& vm, scr::GameDirector* self, int32_t levelBefore, int32_t overdueBefore) {
  rt::Frame frame(vm, meth::GameDirector_ShowKind17Notices);
  scr::GameState* state = Checked(vm, self->State);
  const bool overdue = GameState_IsUpkeepOverdue(vm, state) != 0;
  const bool wasOverdue = overdueBefore != 0;
  const int32_t level = Kind17LevelOf(vm, state);
  if (overdue && !wasOverdue) {
    Toast(vm, self, lit::OverviewUpkeepOverdueText);
  } else if (wasOverdue && !overdue) {
    Toast(vm, self, lit::UpkeepSettledText);
  } else if (levelBefore > 0 && level > levelBefore) {
    Toast(vm, self, rt::ConcatStrings3(vm, Text(lit::Kind17LevelFirstText), NumberText(vm, level),
                                       Text(lit::Kind17LevelSecondText)));
  }
}

}  // namespace orv::bodies
