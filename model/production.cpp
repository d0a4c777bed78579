// One second of each small producer, of the kind-14 and kind-15 pair and of
// the main facility's counters. A producer counts its build work down every
// second; once built it steps on working seconds while its inputs are there,
// and takes the inputs only on the step that completes a unit.
#include "model/production_rules.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

constexpr int32_t kKind6MainInput = 3;   // main stock per kind-6 unit
constexpr int32_t kKind7SiteInput = 2;   // site-1 levels per kind-7 unit
constexpr int32_t kKind7Kind6Input = 1;  // kind-6 units per kind-7 unit
constexpr int32_t kKind13SiteInput = 3;  // site-2 levels per kind-13 unit

// One more step toward a unit; true when it completes the unit (the
// counter stood at `steps` - 1 or, in a damaged state, beyond: such a
// counter completes at once instead of climbing for ever). The counter
// starts again from 0.
bool CompletesUnit(int32_t& stepCounter, int32_t steps) {
  const int32_t before = stepCounter;
  stepCounter = Add(before, 1);
  if (before < steps - 1) return false;
  stepCounter = 0;
  return true;
}

// A placed producer under construction counts its work down, working second
// or not; true while that is all it does.
bool CountsDownBuild(int32_t& buildWorkLeft) {
  if (buildWorkLeft <= 0) return false;
  buildWorkLeft -= 1;
  return true;
}

}  // namespace

void Kind6Producer_Step(bk::BkVm& vm, scr::Kind6Producer* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::Kind6Producer_Step);
  if (self->Tile == 0 || CountsDownBuild(self->BuildWorkLeft)) return;
  Checked(vm, state);
  const int32_t cap = GameState_Kind6Cap(vm, state);
  if (working == 0 || self->Paused != 0 || self->Stock >= cap || state->MainStock < kKind6MainInput) return;
  if (!CompletesUnit(self->StepCounter, 2)) return;
  state->MainStock -= kKind6MainInput;
  self->Stock = Add(self->Stock, 1);
  // Option 2 makes a second unit, only where there is room for it.
  if (HasOption(Checked(vm, state->MainFacility), 2) && self->Stock < cap) self->Stock += 1;
}

void Kind7Producer_Step(bk::BkVm& vm, scr::Kind7Producer* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::Kind7Producer_Step);
  if (self->Tile == 0 || CountsDownBuild(self->BuildWorkLeft)) return;
  Checked(vm, state);
  if (working == 0 || self->Paused != 0 || self->Stock >= GameState_Kind7Cap(vm, state)) return;
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  const int32_t site1 = SiteLevel(vm, map->SiteLevels, 1);
  if (site1 < kKind7SiteInput || kind6->Stock < kKind7Kind6Input) return;
  if (!CompletesUnit(self->StepCounter, 3)) return;
  SetElem(vm, map->SiteLevels, 1, site1 - kKind7SiteInput);
  kind6->Stock -= kKind7Kind6Input;
  self->Stock = Add(self->Stock, 1);
}

void Kind13Producer_Step(bk::BkVm& vm, scr::Kind13Producer* self, scr::GameState* state, int32_t working) {
  rt::Frame frame(vm, meth::Kind13Producer_Step);
  if (self->Tile == 0 || CountsDownBuild(self->BuildWorkLeft)) return;
  Checked(vm, state);
  if (self->Paused != 0 || working == 0 || self->Stock >= GameState_Kind13Cap(vm, state)) return;
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  const int32_t site2 = SiteLevel(vm, map->SiteLevels, 2);
  if (site2 < kKind13SiteInput) return;
  if (!CompletesUnit(self->StepCounter, 4)) return;
  SetElem(vm, map->SiteLevels, 2, site2 - kKind13SiteInput);
  self->Stock = Add(self->Stock, 1);
}

// Kinds 14 and 15 draw on the same site levels, so the one that steps first
// may take what the other needs; the one that produced alone goes second
// next time. A regular step (extra false) steps both whatever their flags,
// so both count their build work down; an extra step only the flagged ones.
void GameState_StepKind14And15(bk::BkVm& vm, scr::GameState* self, int32_t run14, int32_t run15, int32_t extra) {
  rt::Frame frame(vm, meth::GameState_StepKind14And15);
  scr::LargeBuilding* kind14 = Checked(vm, self->Kind14Building);
  scr::LargeBuilding* kind15 = Checked(vm, self->Kind15Building);
  const bool step14 = run14 != 0 || extra == 0;
  const bool step15 = run15 != 0 || extra == 0;
  bool made14 = false, made15 = false;
  if (self->Kind15First != 0) {
    made15 = step15 && LargeBuilding_StepProduction(vm, kind15, self, run15);
    made14 = step14 && LargeBuilding_StepProduction(vm, kind14, self, run14);
  } else {
    made14 = step14 && LargeBuilding_StepProduction(vm, kind14, self, run14);
    made15 = step15 && LargeBuilding_StepProduction(vm, kind15, self, run15);
  }
  if (made14 && !made15) self->Kind15First = 1;
  if (made15 && !made14) self->Kind15First = 0;
}

// The main facility's level-up, build work and research timer, one second
// each. A finished option sets its bit and frees the facility for the next.
void MainFacility_Step(bk::BkVm& vm, scr::MainFacility* self) {
  if (self->LevelUpWorkLeft > 0) {
    self->LevelUpWorkLeft -= 1;
    if (self->LevelUpWorkLeft == 0) self->Level = Add(self->Level, 1);
  }
  if (self->BuildWorkLeft > 0) self->BuildWorkLeft -= 1;
  if (self->OptionTimer > 0) {
    self->OptionTimer -= 1;
    if (self->OptionTimer == 0) {
      // Bits 1, 2, 4, 8 for options 1 to 4. A bit that is already set (only
      // a restored or mirrored state can hold one) is not added twice, which
      // would carry into the next option's bit.
      const int32_t option = self->Option;
      if (option >= 1 && option <= 4 && !HasOption(self, option)) self->OptionBits = Add(self->OptionBits, 1 << (option - 1));
      self->Option = 0;
    }
  }
}

}  // namespace orv::bodies
