// One second of each small producer, of the kind-14 and kind-15 pair and of
// the main facility's counters. The steps themselves are in
// production_steps.hpp, shared with the clock and the automation.
#include "model/production_steps.hpp"

namespace orv::bodies {

using namespace orv::model;

void Kind6Producer_Step(bk::BkVm& vm, scr::Kind6Producer* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::Kind6Producer_Step);
  StepKind6(vm, self, state, working);
}

void Kind7Producer_Step(bk::BkVm& vm, scr::Kind7Producer* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::Kind7Producer_Step);
  StepKind7(vm, self, state, working);
}

void Kind13Producer_Step(bk::BkVm& vm, scr::Kind13Producer* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::Kind13Producer_Step);
  StepKind13(vm, self, state, working);
}

void GameState_StepKind14And15(bk::BkVm& vm, scr::GameState* self, int32_t run14, int32_t run15, int32_t extra) {
  rt::Frame frame(vm, meth::GameState_StepKind14And15);
  StepKind14And15(vm, self, run14, run15, extra);
}

// The main facility's level-up, build work and research timer, one second
// each. A finished option sets its bit and frees the facility for the next.
void MainFacility_Step(bk::BkVm& vm, scr::MainFacility* self) {
  if (CountDown(self->LevelUpWorkLeft)) self->Level = Add(self->Level, 1);
  CountDown(self->BuildWorkLeft);
  if (CountDown(self->OptionTimer)) {
    // Bits 1, 2, 4, 8 for options 1 to 4. A bit that is already set (only
    // a restored or mirrored state can hold one) is not added twice, which
    // would carry into the next option's bit.
    const int32_t option = self->Option;
    if (option >= 1 && option <= 4 && !HasOption(self, option)) self->OptionBits = Add(self->OptionBits, 1 << (option - 1));
    self->Option = 0;
  }
}

}  // namespace orv::bodies
