// The answer to an action sent to the server: one toast chosen by the code
// and the result (1 accepted, -2 refused by the server with its own text,
// anything else refused), then a redraw. Answers to queue changes first open
// the build queue, so that the toast is shown over it. Accepted expedition
// and slot codes get no toast but the same follow-up as a local success.
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;

namespace {

constexpr int32_t kAccepted = 1;
constexpr int32_t kRefusedByServer = -2;

struct Answer {
  int32_t accepted;  // the literal shown on success; -1: the follow-up instead
  int32_t refused;
  bool opensQueue;
};

// The rows in the order they are tried; the first whose codes match decides.
Answer AnswerFor(int32_t c) {
  if (c == 172) return {lit::UnlockDoneText, lit::UnlockRefusedText, false};
  if (c >= 131) return {-1, lit::ExpeditionRefusedText, false};
  if (c >= 120) return {c < 124 ? lit::TransportsOrderedText : lit::TransportClassChosenText, lit::FleetRefusedText, false};
  if (c >= 110) return {lit::ServerRangeDoneText, lit::ServerRangeRefusedText, false};
  if (c >= 90) return {lit::DemolitionStartedText, lit::DemolitionRefusedText, false};
  if (c >= 87) return {lit::ExpansionDoneText, lit::ExpansionRefusedText, c != 87};
  if (c == 86) return {lit::StorageTier2Text, lit::StorageTier2RefusedText, false};
  if (c == 85) return {lit::StorageTier1Text, lit::StorageTier1RefusedText, false};
  if (c == 78) return {lit::Kind17ActivatedText, lit::ActivationRefusedText, false};
  if (c >= 60) {
    const int32_t step = (c - 60) % 5;  // 0 place, 1 queue, 2 cancel, 3 pause, 4 resume
    return {lit::LargeBuildingDoneText, lit::BuildingRefusedText, step == 1 || step == 2};
  }
  if (c >= 55) return {lit::Kind13DoneText, lit::ProducerRefusedText, c == 56 || c == 57};
  if (c >= 53) return {lit::WorkerAddedText, lit::WorkerRefusedText, false};
  if (c >= 45) {
    switch (c) {
      case 46: case 49: return {lit::QueuedText, lit::BuildingRefusedText, true};
      case 47: case 50: return {lit::DequeuedText, lit::BuildingRefusedText, true};
      case 51: case 52: return {lit::SitesToggledText, lit::BuildingRefusedText, false};
      default: return {lit::PlacementDoneText, lit::BuildingRefusedText, false};  // 45 and 48
    }
  }
  if (c >= 37) {
    const bool starts = c <= 39 || c == 43;
    return {starts ? lit::OptionStartAcceptedText : lit::OptionCancelledText, lit::OptionRefusedText, false};
  }
  if (c == 34) return {lit::PlacementDoneText, lit::PlacementRefusedText, false};
  if (c >= 16) return {c <= 24 || c == 35 ? lit::QueuedText : lit::DequeuedText, lit::QueueRefusedText, true};
  if (c == 13 || c == 14) return {lit::Kind7ToggledText, lit::Kind7RefusedText, false};
  if (c == 10 || c == 11) return {lit::Kind6ToggledText, lit::ProducerRefusedText, false};
  if (c < 4) return {lit::OverviewDoneText, lit::OverviewRefusedText, false};
  return {lit::PlacementDoneText, lit::PlacementRefusedText, false};  // 4..9, 12 and 15
}

}  // namespace

void GameDirector_ShowActionResult(bk::BkVm& vm, scr::GameDirector* self, int32_t code, int32_t result) {
  rt::Frame frame(vm, meth::GameDirector_ShowActionResult);
  if (result == kRefusedByServer) {
    GameDirector_ShowToast(vm, self, Text(lit::ServerRefusedText));
  } else {
    const Answer answer = AnswerFor(code);
    if (answer.opensQueue) GameDirector_OpenBuildQueue(vm, self);
    if (result != kAccepted) {
      GameDirector_ShowToast(vm, self, Text(answer.refused));
    } else if (answer.accepted >= 0) {
      GameDirector_ShowToast(vm, self, Text(answer.accepted));
    } else {
      GameDirector_AfterAction(vm, self, code);
    }
  }
  bk::Value arg = bk::Value::Object(self);
  rt::CallThroughRecord(vm, meth::GameDirector_RefreshUi, &arg, 1);
}

}  // namespace orv::bodies
