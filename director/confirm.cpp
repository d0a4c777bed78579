// The confirm press of the facility screens. Each handler decides from its
// facility's state what the press means, checks the price itself, and then
// offline calls the model's operation or online sends the action code and
// changes nothing here: the effect comes back with the server's state.
// Several shortfalls are answered by opening the screen of what is missing.
#include "director/confirm_steps.hpp"

namespace orv::bodies {

using namespace orv::director;

namespace {

constexpr int32_t kScreenRateUpgrade = 9;
constexpr int32_t kScreenMainLevelUp = 10;
constexpr int32_t kScreenKind18Full = 13;
constexpr int32_t kMaxWorkers = 3;
constexpr int32_t kMaxQueued = 3;
constexpr int32_t kTopMainLevel = 5;
constexpr int32_t kNoToast = -1;  // in place of a literal

// The large building a large-building screen stands for: 15..18 as chosen,
// any other choice the kind-14 building.
int32_t LargeKindShown(int32_t chosen) { return chosen >= 15 && chosen <= 18 ? chosen : 14; }

bool Unclaimed(bk::BkVm& vm, scr::GameState* state, int32_t site) {
  return rt::ArrayLoadInt(vm, Checked(vm, state->WorldMap)->SiteLevels, site) < 0;
}

bool PlacedAndFinished(int32_t tile, int32_t workLeft) { return tile != 0 && workLeft <= 0; }

// The placement step every placing handler shares. A refused spot does
// nothing and says nothing: the cursor view shows the reason already. The
// toast is made only once the placing has succeeded.
template <typename Place, typename Toast>
void PlaceAtCursor(bk::BkVm& vm, scr::GameDirector* self, int32_t code, bool redrawAfterSend, Place place,
                   Toast toast) {
  const int32_t tile = CursorTile(vm, self);
  if (GivesReason(PlacementError(vm, self, tile))) return;
  if (self->Online) {
    SendCode(vm, self, code);
    if (redrawAfterSend) Redraw(vm, self);
    return;
  }
  if (!place(tile)) return;
  if (bk::StringObject* text = toast()) GameDirector_ShowToast(vm, self, text);
  SaveAndRedraw(vm, self);
}

bk::StringObject* NoToast() { return nullptr; }

// The pause step. Online the pause code goes out while the facility runs and
// the one after it (resume) while it is paused. Offline the model's own rule
// decides whether the flag may flip; the save and the redraw come in every
// case.
template <typename Facility>
void TogglePaused(bk::BkVm& vm, scr::GameDirector* self, Facility* facility, int32_t pauseCode,
                  int32_t (*setPaused)(bk::BkVm&, Facility*, int32_t)) {
  if (self->Online) {
    SendCode(vm, self, facility->Paused == 0 ? pauseCode : pauseCode + 1);
    return;
  }
  setPaused(vm, facility, facility->Paused == 0 ? 1 : 0);
  SaveAndRedraw(vm, self);
}

// Kinds 6 and 7: still building closes, unplaced places, placed pauses.
template <typename Producer>
void ConfirmProducer(bk::BkVm& vm, scr::GameDirector* self, Producer* producer, int32_t placeCode,
                     int32_t placedText, int32_t (*place)(bk::BkVm&, Producer*, scr::GameState*, int32_t),
                     int32_t (*setPaused)(bk::BkVm&, Producer*, int32_t)) {
  scr::GameState* state = Checked(vm, self->State);
  if (producer->BuildWorkLeft > 0) {
    GameDirector_CloseScreen(vm, self);
  } else if (GameDirector_IsPlacementMode(vm, self)) {
    PlaceAtCursor(
        vm, self, placeCode, true, [&](int32_t tile) { return place(vm, producer, state, tile) != 0; },
        [&] { return Text(placedText); });
  } else {
    TogglePaused(vm, self, producer, placeCode + 1, setPaused);
  }
}

// The kind-13 producer needs map site 2 claimed: until it is, the press
// takes the player to that site.
void PlaceKind13(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::Kind13Producer* producer) {
  if (Unclaimed(vm, state, 2)) {
    GameDirector_SelectSite(vm, self, 2);
    return;
  }
  PlaceAtCursor(
      vm, self, 55, false, [&](int32_t tile) { return Kind13Producer_Place(vm, producer, state, tile) != 0; },
      NoToast);
}

// The large buildings need map site 3 claimed: until it is, the press takes
// the player to that site.
void PlaceLarge(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::LargeBuilding* building,
                int32_t kind) {
  if (Unclaimed(vm, state, 3)) {
    GameDirector_SelectSite(vm, self, 3);
    return;
  }
  PlaceAtCursor(
      vm, self, 5 * kind - 10, false,
      [&](int32_t tile) { return LargeBuilding_Place(vm, building, state, tile) != 0; }, NoToast);
}

// An online code, or offline the operation and, when it succeeds, a save,
// the toast (if any) and a redraw.
template <typename Operation>
void ApplyOrSend(bk::BkVm& vm, scr::GameDirector* self, int32_t code, Operation operation, int32_t toast) {
  if (self->Online) {
    SendCode(vm, self, code);
    return;
  }
  if (!operation()) return;
  GameDirector_SaveGame(vm, self);
  if (toast != kNoToast) GameDirector_ShowToast(vm, self, Text(toast));
  Redraw(vm, self);
}

}  // namespace

// The primary action has already sent a finished home to the fleet screen.
void GameDirector_ConfirmSite(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmSite);
  if (!GameDirector_IsPlacementMode(vm, self)) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  scr::GameState* state = Checked(vm, self->State);
  const int32_t site = self->SelectedSite;
  if (site <= 0) {
    PlaceAtCursor(
        vm, self, 4, true,
        [&](int32_t tile) { return HomeBase_Place(vm, Checked(vm, state->Home), state, tile) != 0; },
        [] { return Text(lit::HomePlacedText); });
    return;
  }
  PlaceAtCursor(
      vm, self, CodePlus(4, site), true,
      [&](int32_t tile) { return WorldMap_ClaimSite(vm, Checked(vm, state->WorldMap), state, site, tile) != 0; },
      [&] { return rt::ConcatStrings2(vm, Text(lit::SiteClaimedText), GameDirector_SiteName(vm, site)); });
}

void GameDirector_ConfirmKind6Producer(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmKind6Producer);
  scr::Kind6Producer* producer = Checked(vm, Checked(vm, self->State)->Kind6Producer);
  ConfirmProducer(vm, self, producer, 9, lit::Kind6PlacedText, Kind6Producer_Place, Kind6Producer_SetPaused);
}

void GameDirector_ConfirmKind7Producer(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmKind7Producer);
  scr::Kind7Producer* producer = Checked(vm, Checked(vm, self->State)->Kind7Producer);
  ConfirmProducer(vm, self, producer, 12, lit::Kind7PlacedText, Kind7Producer_Place, Kind7Producer_SetPaused);
}

void GameDirector_ConfirmKind13Producer(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmKind13Producer);
  scr::GameState* state = Checked(vm, self->State);
  scr::Kind13Producer* producer = Checked(vm, state->Kind13Producer);
  if (producer->BuildWorkLeft > 0) {
    GameDirector_CloseScreen(vm, self);
  } else if (producer->Tile != 0) {
    TogglePaused(vm, self, producer, 58, Kind13Producer_SetPaused);
  } else {
    PlaceKind13(vm, self, state, producer);
  }
}

// Hiring takes two presses: the first only arms the hire of the next worker
// and shows it, so that a stray press never spends the stocks. Any screen
// change disarms it.
void GameDirector_ConfirmKind8Facility(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmKind8Facility);
  scr::GameState* state = Checked(vm, self->State);
  scr::Kind8Facility* kind8 = Checked(vm, state->Kind8Facility);
  if (GameDirector_IsPlacementMode(vm, self)) {
    PlaceAtCursor(
        vm, self, 15, true, [&](int32_t tile) { return Kind8Facility_Place(vm, kind8, state, tile) != 0; },
        [] { return Text(lit::Kind8PlacedText); });
    return;
  }
  if (!PlacedAndFinished(kind8->Tile, kind8->BuildWorkLeft)) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  if (!GameState_IsKind8OptionActive(vm, state)) {
    GameDirector_OpenMainFacility(vm, self);
    return;
  }
  if (state->WorkerCount == kMaxWorkers) {
    GameDirector_OpenBuildQueue(vm, self);
    return;
  }
  if (Checked(vm, state->Kind6Producer)->Stock < GameState_NextWorkerKind6Cost(vm, state)) {
    GameDirector_OpenKind6Producer(vm, self);
    return;
  }
  if (Checked(vm, state->Kind7Producer)->Stock < GameState_NextWorkerKind7Cost(vm, state)) {
    GameDirector_OpenKind7Producer(vm, self);
    return;
  }
  const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(state->WorkerCount) + 1u);
  if (self->HireArmed != n) {
    self->HireArmed = n;
    Redraw(vm, self);
    return;
  }
  self->HireArmed = 0;
  if (self->Online) {
    SendCode(vm, self, n == 2 ? 53 : 54);
    return;
  }
  if (!GameState_AddWorker(vm, state, n)) return;
  // The new worker may take the head of the queue at once.
  PlacedItemList_Tick(vm, Checked(vm, state->BuildQueue), state);
  GameDirector_SaveGame(vm, self);
  GameDirector_ShowToast(
      vm, self, rt::ConcatStrings3(vm, Text(lit::HiredLeadingText), NumberText(vm, n), Text(lit::HiredTrailingText)));
  Redraw(vm, self);
}

// Starting an option takes one press; cancelling the running one takes two,
// since a cancel gives back only part of the price. Pressing any option
// while another runs only moves the selection to the running one.
void GameDirector_ConfirmMainFacility(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmMainFacility);
  scr::GameState* state = Checked(vm, self->State);
  scr::MainFacility* main = Checked(vm, state->MainFacility);
  if (main->LevelUpWorkLeft > 0) {
    GameDirector_SetScreen(vm, self, kScreenMainLevelUp);
    return;
  }
  if (PlacedItemList_IndexOfKind(vm, Checked(vm, state->BuildQueue), 11) >= 0) {
    GameDirector_OpenBuildQueue(vm, self);
    return;
  }
  if (GameDirector_IsPlacementMode(vm, self)) {
    PlaceAtCursor(
        vm, self, 34, false, [&](int32_t tile) { return MainFacility_Place(vm, main, state, tile) != 0; },
        [] { return Text(lit::MainFacilityPlacedText); });
    return;
  }
  if (!PlacedAndFinished(main->Tile, main->BuildWorkLeft)) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  const int32_t b = self->SelectedOption;
  if (MainFacility_HasOption(vm, main, b)) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  const int32_t r = main->Option;
  if (r != 0 && r != b) {
    self->SelectedOption = r;
    Redraw(vm, self);
    return;
  }
  if (r == b) {
    if (self->ArmedOption != b) {
      self->ArmedOption = b;
      Redraw(vm, self);
      return;
    }
    self->ArmedOption = 0;
    if (self->Online) {
      SendCode(vm, self, b == 4 ? 44 : CodePlus(39, b));
      return;
    }
    if (!MainFacility_CancelOption(vm, main, state, b)) return;
    GameDirector_ShowToast(vm, self, Text(lit::OptionCancelledText));
    SaveAndRedraw(vm, self);
    return;
  }
  self->ArmedOption = 0;
  const int32_t cost = b == 4 ? 12 : static_cast<int32_t>(2u * static_cast<uint32_t>(b));
  if (Checked(vm, state->Kind7Producer)->Stock < cost) return;
  if (b == 4) {
    scr::Kind8Facility* kind8 = Checked(vm, state->Kind8Facility);
    if (!PlacedAndFinished(kind8->Tile, kind8->BuildWorkLeft)) {
      GameDirector_OpenKind8Facility(vm, self);
      return;
    }
  }
  if (self->Online) {
    SendCode(vm, self, b == 4 ? 43 : CodePlus(36, b));
    return;
  }
  if (!MainFacility_StartOption(vm, main, state, b)) return;
  bk::StringObject* name = GameDirector_NoticeKindName(vm, b);
  GameDirector_ShowToast(vm, self, rt::ConcatStrings2(vm, Text(lit::OptionStartedText), name));
  SaveAndRedraw(vm, self);
}

// Screen 9 is the supply-rate upgrade (job 12), screen 10 the main
// facility's level-up (job 11). With every worker busy the job goes into
// the queue instead, priced when it starts.
void GameDirector_ConfirmJob(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmJob);
  scr::GameState* state = Checked(vm, self->State);
  const bool rateUpgrade = self->ScreenMode == kScreenRateUpgrade;
  const int32_t job = rateUpgrade ? 12 : 11;
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  scr::MainFacility* main = Checked(vm, state->MainFacility);
  if (GameState_PendingWorkOfJob(vm, state, job) > 0) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  if (rateUpgrade && core->RateUpgraded != 0) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  if (!rateUpgrade && (main->Option != 0 || main->Level >= kTopMainLevel)) {
    GameDirector_OpenMainFacility(vm, self);
    return;
  }
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  if (PlacedItemList_IndexOfKind(vm, queue, job) >= 0) {
    GameDirector_OpenBuildQueue(vm, self);
    return;
  }
  if (GameState_IsBuildBlocked(vm, state)) {
    if (PlacedItemList_Count(vm, queue) != kMaxQueued) GameDirector_QueueAction(vm, self, 0, job, 0);
    return;
  }
  if (rateUpgrade) {
    if (state->MainStock < 50) return;
    ApplyOrSend(vm, self, 48, [&] { return BaseCore_StartRateUpgrade(vm, core, state) != 0; }, kNoToast);
    return;
  }
  const int32_t cost = static_cast<int32_t>(2u * static_cast<uint32_t>(main->Level));
  if (Checked(vm, state->Kind7Producer)->Stock < cost) return;
  ApplyOrSend(vm, self, 45, [&] { return MainFacility_StartLevelUp(vm, main, state) != 0; }, kNoToast);
}

// The large-building screen, by the building of the chosen kind. Kind 18
// needs an active kind 17 and room below its level; kind 17 activates
// once, then shows its upgrade panel; kind 16 raises the storage tiers,
// the second only from its panel.
void GameDirector_ConfirmLargeBuilding(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmLargeBuilding);
  scr::GameState* state = Checked(vm, self->State);
  const int32_t k = LargeKindShown(self->SelectedLargeKind);
  scr::LargeBuilding* building = Checked(vm, GameState_LargeBuildingOfKind(vm, state, k));
  if (k == 18) {
    const int32_t level = Checked(vm, state->Kind17Building)->Count;
    if (level == 0) {
      GameDirector_OpenLargeBuilding(vm, self, 17);
      return;
    }
    if (building->Paused == 0 && building->Count == level) {
      GameDirector_SetScreen(vm, self, kScreenKind18Full);
      return;
    }
  }
  if (k == 17 && building->Tile != 0) {
    if (building->BuildWorkLeft > 0) {
      GameDirector_CloseScreen(vm, self);
    } else if (building->Count > 0) {
      self->Kind17UpgradeShown = self->Kind17UpgradeShown != 0 ? 0 : 1;
      Redraw(vm, self);
    } else if (LargeBuilding_CanActivateKind17(vm, building, state)) {
      ApplyOrSend(vm, self, 78, [&] { return LargeBuilding_ActivateKind17(vm, building, state) != 0; },
                  lit::Kind17ActivatedText);
    } else {
      GameDirector_OpenLargeBuilding(vm, self, Checked(vm, state->Kind14Building)->Count >= 2 ? 15 : 14);
    }
    return;
  }
  if (k == 16 && state->StorageTier >= 1) {
    if (self->StorageTierShown == 0 || state->StorageTier == 2) {
      self->StorageTierShown = self->StorageTierShown != 0 ? 0 : 1;
      Redraw(vm, self);
    } else if (state->MainStock < 240 || Checked(vm, state->Kind6Producer)->Stock < 30) {
      GameDirector_ShowToast(vm, self, Text(lit::StorageTier2ShortText));
    } else {
      ApplyOrSend(vm, self, 86, [&] { return GameState_RaiseStorageTier2(vm, state) != 0; }, lit::StorageTier2Text);
    }
    return;
  }
  if (k == 16 && state->StorageTier == 0 && PlacedAndFinished(building->Tile, building->BuildWorkLeft)) {
    if (state->MainStock < 160) {
      GameDirector_ShowToast(vm, self, Text(lit::StorageTier1ShortText));
    } else {
      ApplyOrSend(vm, self, 85, [&] { return GameState_RaiseStorageTier1(vm, state) != 0; }, lit::StorageTier1Text);
    }
    return;
  }
  if (building->BuildWorkLeft > 0 || (k == 16 && building->Tile != 0)) {
    GameDirector_CloseScreen(vm, self);
  } else if (building->Tile != 0) {
    TogglePaused(vm, self, building, 5 * k - 7, LargeBuilding_SetPaused);
  } else {
    PlaceLarge(vm, self, state, building, k);
  }
}

// The map expansion (job 19) needs both producers placed and 80 kind-6 and
// 30 kind-13 units; a shortfall opens the producer that is short.
void GameDirector_ConfirmExpansion(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmExpansion);
  scr::GameState* state = Checked(vm, self->State);
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  scr::Kind13Producer* kind13 = Checked(vm, state->Kind13Producer);
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  if (core->MapTier == 2) {
    GameDirector_SetScreen(vm, self, kScreenRateUpgrade);
  } else if (core->ExpansionWorkLeft > 0) {
    GameDirector_CloseScreen(vm, self);
  } else if (PlacedItemList_IndexOfKind(vm, queue, 19) >= 0) {
    GameDirector_OpenBuildQueue(vm, self);
  } else if (kind6->Tile == 0) {
    GameDirector_OpenKind6Producer(vm, self);
  } else if (kind13->Tile == 0) {
    GameDirector_OpenKind13Producer(vm, self);
  } else if (GameState_IsBuildBlocked(vm, state)) {
    if (PlacedItemList_Count(vm, queue) == kMaxQueued) {
      GameDirector_ShowToast(vm, self, Text(lit::QueueFullText));
    } else {
      GameDirector_QueueAction(vm, self, 0, 19, 0);
    }
  } else if (kind6->Stock < 80) {
    GameDirector_OpenKind6Producer(vm, self);
  } else if (kind13->Stock < 30) {
    GameDirector_OpenKind13Producer(vm, self);
  } else {
    ApplyOrSend(vm, self, 87, [&] { return BaseCore_StartExpansion(vm, core, state) != 0; }, kNoToast);
  }
}

}  // namespace orv::bodies
