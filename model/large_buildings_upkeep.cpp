// What the large buildings do once built: kinds 14 and 15 turn levels of
// site 3 into units, kind 18 makes units out of time while the upkeep is
// paid, and kind 17, once activated, demands an upkeep of kind-14 and
// kind-15 units every minute, whose on-time payments raise its level.
#include <algorithm>

#include "model/production_steps.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

constexpr int32_t kDaySeconds = 86400;

}  // namespace

int32_t LargeBuilding_CanProduce(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::LargeBuilding_CanProduce);
  return CanProduce(vm, self, Checked(vm, state));
}

int32_t LargeBuilding_StepProduction(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::LargeBuilding_StepProduction);
  return StepLargeProduction(vm, self, state, working);
}

void LargeBuilding_StepKind18(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::LargeBuilding_StepKind18);
  StepKind18(vm, self, state, working);
}

// A finished kind-17 building at level 0 activates once two units of each
// of kinds 14 and 15 exist; the units are not taken.
int32_t LargeBuilding_CanActivateKind17(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::LargeBuilding_CanActivateKind17);
  Checked(vm, state);
  return self->Kind == 17 && IsBuiltAndIdle(self->Tile, self->BuildWorkLeft) && self->Count == 0 &&
         CountsCover(vm, state, kActivatedLevel);
}

int32_t LargeBuilding_ActivateKind17(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::LargeBuilding_ActivateKind17);
  if (!LargeBuilding_CanActivateKind17(vm, self, state)) return false;
  self->Count = kActivatedLevel;
  return true;
}

int32_t GameState_Kind17LevelRequirement(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_Kind17LevelRequirement);
  return Kind17LevelRequirement(vm, self);
}

int32_t GameState_CanLevelKind17(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_CanLevelKind17);
  return CanLevelKind17(vm, self);
}

// The level the upkeep figures are shown for: an inactive building shows the
// level its activation would give.
int32_t GameState_Kind17Level(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_Kind17Level);
  const int32_t level = Kind17LevelOf(vm, self);
  return level == 0 ? kActivatedLevel : level;
}

// How many seconds `count` units pay the upkeep for, from now.
int32_t GameState_UpkeepSecondsLeft(bk::BkVm& vm, scr::GameState* self, int32_t count) {
  rt::Frame frame(vm, meth::GameState_UpkeepSecondsLeft);
  const int32_t minutes = rt::Divide(vm, count, GameState_Kind17Level(vm, self));
  return std::max(Sub(Mul(minutes, 60), self->UpkeepMinute), 0);
}

void GameState_StepKind17Upkeep(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_StepKind17Upkeep);
  StepKind17Upkeep(vm, self);
}

// Seconds to the next calendar day, from the seconds since the day began.
void GameState_UpdateDayCountdown(bk::BkVm& vm, scr::GameState* self, int64_t elapsed) {
  if (elapsed >= kDaySeconds)
    self->DayCountdown = 0;
  else if (elapsed < 0)
    self->DayCountdown = kDaySeconds;
  else
    self->DayCountdown = kDaySeconds - static_cast<int32_t>(elapsed);
}

}  // namespace orv::bodies
