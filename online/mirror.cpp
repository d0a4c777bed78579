// Online, the server holds the game: a player action becomes a request to
// it, at most one in flight, and the state it sends back is the game.
#include <initializer_list>

#include "director/director.hpp"
#include "online/net_player.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;

namespace {

void SetStatus(bk::BkVm& vm, scr::GameDirector* self, int32_t text) {
  GameDirector_SetLabelText(vm, self, Text(lit::ConnectionStatusLabelName), Text(text));
}

// A diagnostic line: its text, then each value after a blank.
void LogValues(bk::BkVm& vm, int32_t text, std::initializer_list<int64_t> values) {
  bk::StringObject* line = Text(text);
  for (int64_t v : values) {
    bk::Value arg = bk::Value::Int64(v);
    auto* number = static_cast<bk::StringObject*>(bk::ValueToObject(rt::CallExternal(vm, ext::BaseLib_Int64ToText, &arg, 1)));
    line = rt::ConcatStrings3(vm, line, Text(lit::LogValueSeparator), number);
  }
  bk::Value arg = bk::Value::Object(line);
  rt::CallExternal(vm, ext::BaseLib_LogLine, &arg, 1);
}

// The server's values for the few fields with a documented range are held
// to it here, whatever the server sent: the game indexes by them.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
constexpr int32_t kFewestWorkers = 1;
constexpr int32_t kMostWorkers = 3;
constexpr int32_t kTopStorageTier = 2;

// Elements first..last of one array into the same elements of another,
// every access checked against both arrays' bounds.
void CopyElements(bk::BkVm& vm, bk::ArrayObject* from, bk::ArrayObject* to, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) rt::ArrayStoreInt(vm, to, i, rt::ArrayLoadInt(vm, from, i));
}

constexpr float kPollSeconds = 1.0f;
constexpr float kPendingPollSeconds = 3.0f;

// Every value of the last messages into the game state, through the
// unpackers that restore the local save, in the order whose notices
// compare a value before and after its change.
void Mirror(bk::BkVm& vm, scr::GameDirector* self, scr::NetPlayer* p, bool first) {
  const bool diagnose = first || p->ActionResult != 0;
  scr::GameState* s = Checked(vm, self->State);
  s->BaseLevel = p->BaseLevel;
  s->MainStock = p->MainStock;
  s->LevelUpWorkLeft = p->LevelUpWork;
  s->MainPaused = p->Paused;
  scr::HomeBase* home = Checked(vm, s->Home);
  home->Tile = p->HomeTile;
  home->BuildWorkLeft = p->HomeWork;
  scr::Kind6Producer* k6 = Checked(vm, s->Kind6Producer);
  k6->Tile = p->Kind6Tile;
  k6->BuildWorkLeft = p->Kind6Work;
  k6->Stock = p->Kind6Stock;
  k6->StepCounter = p->Kind6Step;
  k6->Paused = p->Kind6Paused;
  if (diagnose && k6->Tile > 0) LogValues(vm, lit::MirrorKind6Log, {k6->Tile, k6->Stock, k6->Paused});
  CopyElements(vm, p->BuildQueue, Checked(vm, s->BuildQueue)->Entries, 0, 2);
  scr::MainFacility* main = Checked(vm, s->MainFacility);
  const int32_t optionBefore = main->Option;
  MainFacility_Unpack(vm, main, p->MainFacilityTile, p->MainFacilityWord);
  main->Level = p->MainFacilityLevel;
  main->LevelUpWorkLeft = p->MainFacilityLevelUpWork;
  scr::BaseCore* core = Checked(vm, s->BaseCore);
  BaseCore_Unpack(vm, core, p->BaseCoreWord);
  BaseCore_RestoreMapTier(vm, core, p->MapTierWord);
  s->Kind15First = p->Kind14And15Turn;
  LargeBuilding_Unpack(vm, Checked(vm, s->Kind15Building), p->Kind15Word);
  LargeBuilding_Unpack(vm, Checked(vm, s->Kind16Building), p->Kind16Word);
  s->StorageTier = Clamp(p->StorageTier, 0, kTopStorageTier);
  scr::LargeBuilding* kind17 = Checked(vm, s->Kind17Building);
  const int32_t kind17LevelBefore = kind17->Count;
  const int32_t overdueBefore = GameState_IsUpkeepOverdue(vm, s);
  LargeBuilding_Unpack(vm, kind17, p->Kind17Word);
  s->UpkeepMinute = p->UpkeepMinutes;
  s->UpkeepPayments = p->UpkeepPayments;
  Checked(vm, s->Automation)->Phase = p->AutomationPhase;
  if (!first) GameDirector_ShowKind17Notices(vm, self, kind17LevelBefore, overdueBefore);
  LargeBuilding_Unpack(vm, Checked(vm, s->Kind18Building), p->Kind18Word);
  LargeBuilding_Unpack(vm, Checked(vm, s->Kind14Building), p->Kind14Word);
  Kind13Producer_Unpack(vm, Checked(vm, s->Kind13Producer), p->Kind13Word);

  if (!first && optionBefore > 0 && MainFacility_HasOption(vm, main, optionBefore))
    GameDirector_ShowToast(vm, self, rt::ConcatStrings2(vm, Text(lit::OptionDonePrefix), GameDirector_NoticeKindName(vm, optionBefore)));

  scr::Kind8Facility* k8 = Checked(vm, s->Kind8Facility);
  k8->Tile = p->Kind8Tile;
  k8->BuildWorkLeft = p->Kind8Work;
  if (diagnose && k8->Tile > 0) LogValues(vm, lit::MirrorKind8Log, {k8->Tile, k8->BuildWorkLeft});
  scr::Kind7Producer* k7 = Checked(vm, s->Kind7Producer);
  k7->Tile = p->Kind7Tile;
  k7->BuildWorkLeft = p->Kind7Work;
  k7->Stock = p->Kind7Stock;
  k7->StepCounter = p->Kind7Step;
  k7->Paused = p->Kind7Paused;
  if (diagnose && k7->Tile > 0) LogValues(vm, lit::MirrorKind7Log, {k7->Tile, k7->Stock, k7->Paused});
  s->BaseTile = p->BaseTile;
  s->OneTimeUnlock = p->OneTimeUnlock;
  s->DateCode = p->DateCode;
  s->DayCountdown = p->DayCountdown;
  CopyElements(vm, p->CalendarValues, s->CalendarValues, 1, 10);
  Fleet_Unpack(vm, Checked(vm, s->Fleet), p->FleetWord);
  scr::Expedition* trip = Checked(vm, s->Expedition);
  Expedition_UnpackTask(vm, trip, p->TaskWord);
  s->HomeStage = p->HomeStage;
  trip->ChartNode = GameState_DateYear(vm, s);
  trip->TripNode = p->BoundTarget;
  trip->TripPrice = p->BoundTargetTime;
  trip->LocationJobTimer = p->LocationJobTimer;
  Expedition_UnpackLocationStates(vm, trip, p->LocationStatesWord);
  trip->SpecialTimer = p->ExpeditionStage;
  trip->ServerSlot = p->CurrentSlot;
  trip->SlotCount = p->SlotCount;
  trip->Mode = p->ExpeditionMode;
  trip->Cargo = p->Cargo;
  CopyElements(vm, p->LocationValues, trip->LocationValues, 1, 10);
  Expedition_UnpackActivity(vm, trip, p->ActivityWord, p->UnlockedLocations, GameState_DatePhase(vm, s));
  trip->DoneMask = p->DoneMask;
  scr::WorldMap* map = Checked(vm, s->WorldMap);
  WorldMap_GenerateSites(vm, map, p->SiteSeed, s->BaseTile != 0 ? s->BaseTile : p->HomeTile);
  const int32_t demolitionBefore = s->DemolitionKind;
  GameState_UnpackDemolition(vm, s, p->DemolitionWord);
  if (demolitionBefore > 0 && s->DemolitionKind == 0) GameDirector_ShowDemolitionNotice(vm, self, demolitionBefore);
  map->Worker0Site = p->Worker0Site;
  map->Worker0SiteWorkLeft = p->Worker0SiteWork;
  s->WorkerCount = Clamp(p->WorkerCount, kFewestWorkers, kMostWorkers);
  GameState_AssignWorker1(vm, s, p->Worker1Job, p->Worker1Work);
  GameState_AssignWorker2(vm, s, p->Worker2Job, p->Worker2Work);
  CopyElements(vm, p->SiteLevels, map->SiteLevels, 1, 4);

  if (diagnose) {
    const int32_t level1 = rt::ArrayLoadInt(vm, map->SiteLevels, 1);
    if (level1 >= 0) LogValues(vm, lit::MirrorSite1Log, {rt::ArrayLoadInt(vm, map->Tiles, 1), level1, map->Seed});
    if (home->Tile > 0) LogValues(vm, lit::MirrorHomeLog, {home->Tile, home->BuildWorkLeft});
  }
  GameDirector_RefreshUi(vm, self);
  if (diagnose)
    LogValues(vm, lit::MirrorSummaryLog,
              {s->BaseLevel, s->MainStock, s->LevelUpWorkLeft, p->StateStamp, p->ActionResult, s->MainPaused});
}

void Resend(bk::BkVm& vm, scr::GameDirector* self, scr::NetPlayer* player) {
  NetPlayer_SendCommand(vm, player, static_cast<int64_t>(self->PendingStamp), self->PendingCode, self->PendingArg);
}

}  // namespace

void GameDirector_SyncOnline(bk::BkVm& vm, scr::GameDirector* self, double seconds) {
  rt::Frame frame(vm, meth::GameDirector_SyncOnline);
  scr::NetPlayer* player = self->LocalPlayer;
  if (player == nullptr) return;
  self->PollTimer = static_cast<float>(static_cast<double>(self->PollTimer) + seconds);

  // A snapshot of another slot is neither mirrored nor counted, and keeps
  // the watchdog running.
  if (player->SnapshotCounter != self->SnapshotsSeen && player->CurrentSlot == self->ServerSlot) {
    // The slot mirrored last is not the client's: its game starts afresh.
    if (Checked(vm, Checked(vm, self->State)->Expedition)->ServerSlot != self->ServerSlot) {
      self->ScreenMode = kScreenMap;
      ResetLocalState(vm, self);
      self->SeenPhase = -1;
      self->SeenHomeTile = -1;
      GameDirector_SetRegionView(vm, self, 0);
      GameDirector_ResetCamera(vm, self);
    }

    self->ConnectWatchdog = 0.0f;
    const bool first = self->SnapshotsSeen == 0;
    if (first) AudioSettings_ResetSoundState(vm, Checked(vm, self->Audio));
    self->SnapshotsSeen = player->SnapshotCounter;
    scr::OfflineReport* report = Checked(vm, player->OfflineReport);
    if (report->SecondsAway > 0 && report != self->Report) {
      rt::StoreReference(self, self->Report, report);
      self->ReportPage = 0;
      self->ScreenMode = kScreenOfflineReport;
    }

    Mirror(vm, self, player, first);

    if (first) {
      // A connection made again: the retries are over, and the action
      // that was in flight when it was lost goes out again with its stamp.
      if (self->RetryAttempts > 0) {
        bk::Value arg = bk::Value::Object(Text(lit::ReconnectedLog));
        rt::CallExternal(vm, ext::BaseLib_LogLine, &arg, 1);
      }
      self->RetryAttempts = 0;
      SetStatus(vm, self, lit::ConnectedText);
      if (self->PendingStamp == 0) {
        GameDirector_ShowToast(vm, self, Text(lit::ConnectedToast));
      } else {
        SetStatus(vm, self, lit::ConnectedResendingText);
        GameDirector_ShowToast(vm, self, Text(lit::ResendingToast));
        Resend(vm, self, player);
      }
      if (self->ActOnceOption) {
        self->ActOnceOption = 0;
        GameDirector_PrimaryAction(vm, self);
        self->ResendOnce = 1;
      }
    } else if (self->PendingStamp != 0 && player->AckStamp == static_cast<int64_t>(self->PendingStamp) &&
               player->ActionResult != 0) {
      if (self->ResendOnce) {
        self->ResendOnce = 0;
        Resend(vm, self, player);
      } else {
        self->PendingStamp = 0;
        SetStatus(vm, self, lit::ConnectedText);
        GameDirector_ShowActionResult(vm, self, self->PendingCode, player->ActionResult);
      }
    }
    if (self->PauseOnceOption && self->PendingStamp == 0) {
      self->PauseOnceOption = 0;
      GameDirector_TogglePause(vm, self);
    }
    self->PollTimer = 0.0f;
  }

  // While an action is pending each poll sends it again: the server answers
  // a stamp it has seen without applying it twice.
  const float period = self->PendingStamp != 0 ? kPendingPollSeconds : kPollSeconds;
  if (self->PollTimer >= period) {
    if (self->PendingStamp != 0) Resend(vm, self, player);
    else NetPlayer_SendCommand(vm, player, 0, 0, 0);
    self->PollTimer = 0.0f;
  }
}

// Only in the slot the client mirrors, and only once the server's state for
// it is here: an action based on no state would be answered against a state
// the player never saw. A stamp of 0 holds nothing pending (0 means none),
// so its answer is never shown.
void GameDirector_SendAction(bk::BkVm& vm, scr::GameDirector* self, int32_t code, int32_t argument) {
  rt::Frame frame(vm, meth::GameDirector_SendAction);
  scr::NetPlayer* player = self->LocalPlayer;
  if (player == nullptr || self->SnapshotsSeen == 0 ||
      Checked(vm, Checked(vm, self->State)->Expedition)->ServerSlot != self->ServerSlot) {
    GameDirector_ShowToast(vm, self, Text(lit::NotConnectedText));
    return;
  }
  if (self->PendingStamp != 0) {
    GameDirector_ShowToast(vm, self, Text(lit::ActionStillPendingText));
    return;
  }
  self->PendingStamp = static_cast<uint64_t>(player->StateStamp);
  self->PendingCode = code;
  self->PendingArg = argument;
  SetStatus(vm, self, lit::ConnectionStatusSendingText);
  self->PollTimer = 0.0f;
  NetPlayer_SendCommand(vm, player, static_cast<int64_t>(self->PendingStamp), code, argument);
}

}  // namespace orv::bodies
