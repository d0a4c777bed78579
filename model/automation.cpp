// Automation, driven by the active kind-17 building: every fourth working
// second each of the first L ready production categories (L = the kind-17
// level) runs one extra step, and two working seconds later the first K of
// them (K = the kind-18 count) run once more. Which categories run follows
// only from their status when the slots are given out.
#include "model/automation_steps.hpp"

namespace orv::bodies {

using namespace orv::model;

int32_t GameState_CategoryStatus(bk::BkVm& vm, scr::GameState* self, int32_t category) {
  rt::Frame frame(vm, meth::GameState_CategoryStatus);
  return CategoryStatus(vm, self, SiteLevelsRun(vm, self), category);
}

int32_t GameState_IdleCategoryCount(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_IdleCategoryCount);
  int32_t idle = 0;
  const IntRun levels = SiteLevelsRun(vm, self);
  for (int32_t category = 0; category < kCategoryCount; ++category)
    if (CategoryStatus(vm, self, levels, category) == 0) ++idle;
  return idle;
}

int32_t Automation_AssignIdleCategories(bk::BkVm& vm, scr::Automation* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::Automation_AssignIdleCategories);
  return AssignIdleCategories(vm, self, state);
}

// The phase moves on working seconds only, while kind 17 is active and its
// upkeep paid. True when this second's extra steps are due: at phase 0, and
// at phase 2 while kind 18 has units, once the slots are given out afresh.
int32_t Automation_StepRound(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::Automation_StepRound);
  return StepAutomationRound(vm, self, state, working);
}

int32_t Automation_IsSlotEnabled(bk::BkVm& vm, scr::Automation* self, int32_t category) {
  rt::Frame frame(vm, meth::Automation_IsSlotEnabled);
  return IsSlotEnabled(vm, self, category);
}

void Automation_StepSite(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, int32_t category, int32_t site) {
  rt::Frame frame(vm, meth::Automation_StepSite);
  StepSite(vm, self, state, category, site);
}

// The extra steps of every enabled category; each is a step as on a working
// second, not a unit.
void Automation_RunRound(bk::BkVm& vm, scr::Automation* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::Automation_RunRound);
  RunAutomationRound(vm, self, state);
}

}  // namespace orv::bodies
