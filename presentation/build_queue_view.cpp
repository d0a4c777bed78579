// The build queue as the player sees it: the counter beside the buttons,
// the three panel rows that screens 6, 7 and 8 share, and on the queue
// screen the panel with the entries, the head's status and what the
// selected entry blocks. The only write outside the scene is dropping a
// selection that no longer names a queued entry, so that the confirm of the
// queue screen finds nothing to cancel.
#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

constexpr int32_t kQueueCapacity = 3;
constexpr int32_t kWorkersScreen = 6;
constexpr int32_t kQueueScreen = 7;
constexpr int32_t kOptionsScreen = 8;


}  // namespace

void GameDirector_RefreshBuildQueueView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshBuildQueueView);
  scr::GameState* state = Checked(vm, self->State);
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  const int32_t n = PlacedItemList_Count(vm, queue);
  const int32_t w = state->WorkerCount;

  Set(vm, self, lit::QueueCounterName,
      rt::ConcatStrings4(vm, Text(lit::QueueLeadText), NumberText(vm, n), Text(lit::RatioSeparatorText),
                         NumberText(vm, kQueueCapacity)));

  const int32_t screen = self->ScreenMode;
  const scr::MainFacility* main = Checked(vm, state->MainFacility);
  const scr::Kind8Facility* kind8 = Checked(vm, state->Kind8Facility);
  const bool mainBuilt = main->Tile > 0 && main->BuildWorkLeft == 0;
  const bool kind8Built = kind8->Tile > 0 && kind8->BuildWorkLeft == 0;
  for (int32_t i = 0; i < 3; ++i) {
    const bool shown = (screen == kQueueScreen && i < n) || (screen == kOptionsScreen && mainBuilt) ||
                       (screen == kWorkersScreen && kind8Built && i < w);
    Show(vm, FindNumbered(vm, self, lit::RowButtonName, i), shown);
  }
  if (screen != kQueueScreen) return;

  // A selection whose kind left the queue, or came back at another tile, is
  // stale.
  const int32_t sel = self->SelectedQueueEntry;
  const int32_t k = PlacedItemList_KindOf(vm, queue, sel);
  const int32_t j = PlacedItemList_IndexOfKind(vm, queue, k);
  bk::StringObject* blocker = Text(lit::EmptyText);
  if (j < 0 || rt::ArrayLoadInt(vm, queue->Entries, j) != sel) {
    self->SelectedQueueEntry = 0;
  } else if (sel != 0) {
    blocker = PlacedItemList_DependencyText(vm, queue, k);
  }

  bk::StringObject* workers = w >= 2 ? rt::ConcatStrings2(vm, NumberText(vm, w), Text(lit::QueueWorkersSuffix))
                                     : Text(lit::QueueSingleWorkerText);
  Set(vm, self, lit::PanelTitleName,
      rt::ConcatStrings4(vm, workers, Text(lit::QueueTitleText), NumberText(vm, n), Text(lit::QueueTitleSuffix)));
  Set(vm, self, lit::PanelSubtitleName, Text(lit::QueueSubtitleText));
  Set(vm, self, lit::PanelStateName,
      n < 1 || GameState_AllWorkersBusy(vm, state) ? GameDirector_WorkStatusText(vm, self)
                                                   : PlacedItemList_StatusText(vm, queue, state));

  SetRow(vm, self, lit::PanelCaptionName, 1,
         n != 0 ? GameDirector_QueueEntryText(vm, self, 0) : Text(lit::QueueEmptyText));
  SetRow(vm, self, lit::PanelValueName, 1, GameDirector_QueueEntryEffectText(vm, self, 0));
  SetRow(vm, self, lit::PanelCaptionName, 2, GameDirector_QueueEntryText(vm, self, 1));
  SetRow(vm, self, lit::PanelValueName, 2, GameDirector_QueueEntryEffectText(vm, self, 1));
  SetRow(vm, self, lit::PanelCaptionName, 3,
         n > 2 ? rt::ConcatStrings3(vm, GameDirector_QueueEntryText(vm, self, 2), Text(lit::QueueEntrySeparator),
                                    GameDirector_QueueEntryEffectText(vm, self, 2))
               : Text(lit::QueueThirdRowText));

  // The selection is read again: the check above may have dropped it.
  bk::StringObject* third = nullptr;
  if (n == 0) {
    third = Text(lit::QueueNothingText);
  } else if (!IsEmpty(blocker)) {
    third = blocker;
  } else if (self->SelectedQueueEntry == 0) {
    third = Text(lit::QueueSelectHint);
  } else {
    third = rt::ConcatStrings2(vm, GameDirector_FacilityKindName(vm, k), Text(lit::QueueCancelSuffix));
  }
  SetRow(vm, self, lit::PanelValueName, 3, third);

  bk::StringObject* status = Text(lit::QueueCancelAction);
  if (self->SelectedQueueEntry == 0) {
    status = Text(lit::NoActionText);
  } else if (!IsEmpty(blocker)) {
    status = Text(lit::QueueCancelBlockedAction);
  }
  Set(vm, self, lit::PanelStatusName, status);
}

}  // namespace orv::bodies
