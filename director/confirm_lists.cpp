// The confirm press of the screens that are no single facility: the build
// queue and its queue-or-cancel command, the demolition, the fleet and its
// transport class, and the goal screen, which only takes the player to
// where the next goal is worked on.
#include "director/confirm_steps.hpp"

namespace orv::bodies {

using namespace orv::director;

namespace {

constexpr int32_t kScreenMainLevelUp = 10;
constexpr int32_t kScreenFleet = 18;

// A fleet choice and the fleet types of the class orders.
constexpr int32_t kChoiceClass = 0;
constexpr int32_t kChoiceOrderClass2 = 2;
constexpr int32_t kChoiceStage = 4;
constexpr int32_t kUnlockOrder = 1;
constexpr int32_t kSelectNoClass = 4;
constexpr int32_t kSelectClass2 = 5;
constexpr int32_t kSelectClass3 = 6;

// The online codes of queueing and cancelling a kind, and whether they carry
// the entry's tile; codes 0: the kind cannot be queued.
struct QueueCodes {
  int32_t queue, cancel;
  bool carriesTile;
};

QueueCodes QueueCodesOf(int32_t kind) {
  if (kind >= 1 && kind <= 9) return {kind + 15, kind + 24, true};
  if (kind >= 14 && kind <= 18) return {5 * kind - 9, 5 * kind - 8, true};
  switch (kind) {
    case 10: return {35, 36, true};
    case 11: return {46, 47, false};
    case 12: return {49, 50, false};
    case 13: return {56, 57, true};
    case 19: return {88, 89, false};
    default: return {0, 0, false};
  }
}

void OpenFleetScreen(bk::BkVm& vm, scr::GameDirector* self, int32_t choice) {
  self->FleetChoice = choice;
  GameDirector_SetScreen(vm, self, kScreenFleet);
}

}  // namespace

// Offline the queue changes at once and the queue screen shows the result;
// online the server answers, and its answer brings the toast.
void GameDirector_QueueAction(bk::BkVm& vm, scr::GameDirector* self, int32_t cancel, int32_t kind, int32_t tile) {
  rt::Frame frame(vm, meth::GameDirector_QueueAction);
  if (self->Online) {
    const QueueCodes codes = QueueCodesOf(kind);
    const int32_t code = cancel != 0 ? codes.cancel : codes.queue;
    if (code == 0) return;
    if (codes.carriesTile) {
      SendWith(vm, self, code, tile);
    } else {
      SendCode(vm, self, code);
    }
    return;
  }
  scr::GameState* state = Checked(vm, self->State);
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  const bool changed = cancel != 0 ? PlacedItemList_Cancel(vm, queue, kind, tile) != 0
                                   : PlacedItemList_Enqueue(vm, queue, state, kind, tile) != 0;
  if (!changed) {
    GameDirector_ShowToast(vm, self, Text(lit::QueueRefusedText));
    Redraw(vm, self);
    return;
  }
  // A free worker takes the new head at once, and the save holds that.
  PlacedItemList_Tick(vm, queue, state);
  GameDirector_SaveGame(vm, self);
  GameDirector_OpenBuildQueue(vm, self);
  GameDirector_ShowToast(vm, self, Text(cancel != 0 ? lit::DequeuedText : lit::QueuedText));
}

// An entry another queued entry depends on stays: the queue screen opens
// again, where the dependency is shown.
void GameDirector_ConfirmQueueEntry(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmQueueEntry);
  const int32_t entry = self->SelectedQueueEntry;
  if (entry == 0) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  scr::PlacedItemList* queue = Checked(vm, Checked(vm, self->State)->BuildQueue);
  const int32_t kind = PlacedItemList_KindOf(vm, queue, entry);
  if (GivesReason(PlacedItemList_DependencyText(vm, queue, kind))) {
    GameDirector_OpenBuildQueue(vm, self);
    return;
  }
  GameDirector_QueueAction(vm, self, 1, kind, PlacedItemList_TileOf(vm, queue, entry));
}

// The facility was chosen when the screen opened; one that has moved or can
// no longer be demolished only closes the screen. While a request is in
// flight the press waits for its answer.
void GameDirector_ConfirmDemolition(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmDemolition);
  if (self->PendingStamp != 0) return;
  scr::GameState* state = Checked(vm, self->State);
  const int32_t kind = self->DemolitionChoiceKind;
  const int32_t tile = self->DemolitionChoiceTile;
  if (GameState_TileOfKind(vm, state, kind) != tile || GivesReason(GameState_WhyNotDemolish(vm, state, kind))) {
    GameDirector_CloseScreen(vm, self);
    return;
  }
  if (self->Online) {
    SendWith(vm, self, CodePlus(90, kind), tile);
  } else if (GameState_StartDemolition(vm, state, kind, tile)) {
    GameDirector_SaveGame(vm, self);
  }
  Redraw(vm, self);
}

// While the fleet is locked every press orders its unlock. Choice 0 steps
// the transport class; choice 4 online answers the server's stage of the
// special departure.
void GameDirector_ConfirmFleet(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmFleet);
  scr::GameState* state = Checked(vm, self->State);
  scr::Fleet* fleet = Checked(vm, state->Fleet);
  if (fleet->OrderTimer > 0) {
    GameDirector_OpenSites(vm, self);
    return;
  }
  int32_t t = fleet->Unlocked == 0 ? kUnlockOrder : self->FleetChoice;
  if (t == kChoiceStage && self->Online) {
    const int32_t stage = Checked(vm, state->Expedition)->SpecialTimer;
    if (stage == 2) {
      GameDirector_OpenRegionView(vm, self);
    } else if (stage < 2) {
      SendCode(vm, self, stage == 0 ? 174 : 175);
    }
    return;
  }
  if (t == kChoiceClass) {
    if (static_cast<int64_t>(fleet->Class2Count) + fleet->Class3Count == 0) {
      self->FleetChoice = kChoiceOrderClass2;
      Redraw(vm, self);
      return;
    }
    t = GameDirector_NextFleetClassType(vm, self);
  }
  if (t <= 3 && GivesReason(Fleet_WhyNotBuild(vm, fleet, state, t))) return;
  if (self->Online) {
    SendCode(vm, self, CodePlus(120, t));
    return;
  }
  if (!Fleet_Order(vm, fleet, state, t)) return;
  SaveAndRedraw(vm, self);
}

// The class cycles none, 2, 3, none, skipping a class without transports.
int32_t GameDirector_NextFleetClassType(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_NextFleetClassType);
  scr::Fleet* fleet = Checked(vm, Checked(vm, self->State)->Fleet);
  const int32_t s = fleet->SelectedClass;
  if (s == 0 && fleet->Class2Count >= 1) return kSelectClass2;
  if (s == 3) return kSelectNoClass;
  if (fleet->Class3Count >= 1) return kSelectClass3;
  return kSelectNoClass;
}

// Goals 1..6 are built facilities: a queued one is shown in the queue,
// else the screen it is built from opens.
void GameDirector_ConfirmGoal(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmGoal);
  const int32_t g = CallForInt(vm, meth::GameDirector_NextGoalCode, self);
  if (g >= 1 && g <= 6) {
    const int32_t k = CallForInt(vm, meth::GameDirector_AdviceKind, self, g);
    const int32_t row = PlacedItemList_IndexOfKind(vm, Checked(vm, Checked(vm, self->State)->BuildQueue), k);
    if (row >= 0) {
      GameDirector_OpenBuildQueue(vm, self);
      GameDirector_SelectQueueEntry(vm, self, row);
    } else if (g == 1) {
      GameDirector_OpenOverview(vm, self);
    } else if (g == 2) {
      GameDirector_SelectSite(vm, self, 3);
    } else {
      GameDirector_OpenLargeBuilding(vm, self, k);
    }
    return;
  }
  switch (g) {
    case 7: GameDirector_OpenSites(vm, self); return;
    case 8: GameDirector_SelectSite(vm, self, 4); return;
    case 10: GameDirector_SelectSite(vm, self, 1); return;
    case 11: GameDirector_OpenKind6Producer(vm, self); return;
    case 12: GameDirector_OpenKind7Producer(vm, self); return;
    case 13: GameDirector_OpenMainFacility(vm, self); return;
    case 14:
    case 17: GameDirector_SetScreen(vm, self, kScreenMainLevelUp); return;
    case 15:
      self->CloseUpDay = GameState_DateDay(vm, Checked(vm, self->State));
      GameDirector_SetScreen(vm, self, kScreenCloseUp);
      return;
    case 16: OpenFleetScreen(vm, self, kChoiceOrderClass2); return;
    case 18: OpenFleetScreen(vm, self, kChoiceStage); return;
    case 19:
      if (Checked(vm, Checked(vm, self->State)->Fleet)->SelectedClass == 0) {
        OpenFleetScreen(vm, self, kChoiceOrderClass2);
      } else {
        GameDirector_OpenRegionView(vm, self);
      }
      return;
    default:
      if (g == 9 || g >= 20) GameDirector_OpenRegionView(vm, self);
      return;
  }
}

}  // namespace orv::bodies
