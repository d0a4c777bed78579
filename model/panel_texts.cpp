// The model's own panel texts: the names and subtitles of the large
// buildings, the expedition's mode, a demolition's refund, the supply cycle's
// progress and the time away of the offline report. Numbers are plain
// decimal text joined to fixed texts with nothing between.
#include <string>

#include "model/model.hpp"
#include "runtime/strings.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

// Two numbers, each followed by its fixed text.
bk::StringObject* TwoNumbers(bk::BkVm& vm, int32_t a, int32_t aText, int32_t b, int32_t bText) {
  std::u16string text;
  rt::AppendInt32Text(text, a);
  rt::AppendStringObject(text, Text(aText));
  rt::AppendInt32Text(text, b);
  rt::AppendStringObject(text, Text(bText));
  return rt::FinishInterpolation(vm, text);
}

}  // namespace

bk::StringObject* LargeBuilding_KindSubtitle(bk::BkVm& vm, scr::LargeBuilding* self) {
  rt::Frame frame(vm, meth::LargeBuilding_KindSubtitle);
  switch (self->Kind) {
    case 15: return Text(lit::LargeBuilding15Subtitle);
    case 16: return Text(lit::LargeBuilding16Subtitle);
    case 17: return Text(lit::LargeBuilding17Subtitle);
    case 18: return LargeBuilding_KindName(vm, self);  // the generator is its own subtitle
    default: return Text(lit::LargeBuilding14Subtitle);
  }
}

bk::StringObject* Expedition_ModeText(bk::BkVm& vm, scr::Expedition* self) {
  switch (self->Mode) {
    case 2: return Text(lit::Class2Text);
    case 3: return Text(lit::Class3Text);
    case 4: return Text(lit::ExpeditionMode4Text);
    default: return Text(lit::ExpeditionModeOtherText);
  }
}

bk::StringObject* GameState_CostText(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameState_CostText);
  if (kind == kKind8) return Text(lit::Kind8RefundText);
  if (kind == kMain) return Text(lit::Kind10RefundText);
  std::u16string text;
  rt::AppendInt32Text(text, GameState_RefundOf(vm, self, kind));
  rt::AppendStringObject(text, Text(lit::UnitMainText));
  return rt::FinishInterpolation(vm, text);
}

// Divides only when the demand exceeds what the cycle can supply, so the
// demand is above 0 there.
int32_t BaseCore_CycleProgressPercent(bk::BkVm& vm, scr::BaseCore* self, scr::GameState* gameState) {
  rt::Frame frame(vm, meth::BaseCore_CycleProgressPercent);
  const int32_t demand = BaseCore_Demand(vm, self, gameState);
  const int32_t rate = BaseCore_SupplyRate(vm, self);
  const int32_t supplied = Add(self->SurplusStore, rate);
  if (supplied >= demand) return 100;
  return rt::Divide(vm, Mul(supplied, 100), demand);
}

// Always two numbers, the second possibly 0.
bk::StringObject* OfflineReport_DurationText(bk::BkVm& vm, scr::OfflineReport* self) {
  rt::Frame frame(vm, meth::OfflineReport_DurationText);
  const int32_t t = self->SecondsAway;
  if (t / 86400 > 0) return TwoNumbers(vm, t / 86400, lit::DaysText, (t / 3600) % 24, lit::HoursAfterDaysText);
  if (t / 3600 > 0) return TwoNumbers(vm, t / 3600, lit::HoursJoinerText, (t / 60) % 60, lit::MinutesText);
  return TwoNumbers(vm, t / 60, lit::MinutesJoinerText, t % 60, lit::SecondsUnitText);
}

}  // namespace orv::bodies
