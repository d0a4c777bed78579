// Prices, works, caps and refunds: every number the rules pay or wait for.
// All of them only read the state.
#include <algorithm>

#include "model/kinds.hpp"
#include "model/production_rules.hpp"

namespace orv::bodies {

using namespace orv::model;

// ---- caps by storage tier ----

int32_t GameState_MainCap(bk::BkVm& vm, scr::GameState* self) { return MainCap(self); }
int32_t GameState_Kind6Cap(bk::BkVm& vm, scr::GameState* self) { return Kind6Cap(self); }
int32_t GameState_Kind7Cap(bk::BkVm& vm, scr::GameState* self) { return Kind7Cap(self); }
int32_t GameState_Kind13Cap(bk::BkVm& vm, scr::GameState* self) { return Kind13Cap(self); }

// ---- prices and works of the jobs ----

// The main-stock price of a job kind; the jobs paid from producer stocks
// (8, 10, 11, 19) cost nothing here.
int32_t GameState_BuildCost(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameState_BuildCost);
  return BuildCost(vm, self, kind);
}

int32_t GameState_LevelUpCost(bk::BkVm& vm, scr::GameState* self) { return BaseLevelUpCost(self); }

int32_t GameState_LevelUpWork(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_LevelUpWork);
  return Boosted(Checked(vm, self->MainFacility), Mul(8, self->BaseLevel));
}

// The price of the worker about to be added, read before the count rises.
int32_t GameState_NextWorkerKind7Cost(bk::BkVm& vm, scr::GameState* self) { return self->WorkerCount == 1 ? 28 : 140; }
int32_t GameState_NextWorkerKind6Cost(bk::BkVm& vm, scr::GameState* self) { return self->WorkerCount == 1 ? 35 : 175; }

// Half the main price; the producer-stock parts of the refunds of kinds 8
// and 10 are paid by the demolition itself.
int32_t GameState_RefundOf(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameState_RefundOf);
  return GameState_BuildCost(vm, self, kind) / 2;
}

int32_t WorldMap_ClaimCost(bk::BkVm& vm, scr::WorldMap* self, int32_t site) { return Add(Mul(5, site), 20); }
int32_t WorldMap_ClaimWork(bk::BkVm& vm, scr::WorldMap* self, int32_t site) { return Add(site, 4); }

// ---- income and waiting ----

int32_t GameState_IncomeForLevel(bk::BkVm& vm, scr::GameState* self, int32_t level) {
  rt::Frame frame(vm, meth::GameState_IncomeForLevel);
  return IncomeForLevel(vm, self, level);
}

int32_t GameState_IncomePerCycle(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_IncomePerCycle);
  return IncomeForLevel(vm, self, self->BaseLevel);
}

// Working ticks until the producers' stocks cover the needs: a kind-6 unit
// every 2nd working step (two a step with option 2), a kind-7 unit every 3rd,
// each kind-7 unit using up one kind-6 unit.
int32_t GameState_WaitTicksFor(bk::BkVm& vm, scr::GameState* self, int32_t kind6Need, int32_t kind7Need) {
  rt::Frame frame(vm, meth::GameState_WaitTicksFor);
  const scr::Kind6Producer* kind6 = Checked(vm, self->Kind6Producer);
  const scr::Kind7Producer* kind7 = Checked(vm, self->Kind7Producer);
  const scr::MainFacility* main = Checked(vm, self->MainFacility);
  const int32_t kind7Short = kind7->Stock < kind7Need ? Sub(kind7Need, kind7->Stock) : 0;
  const int32_t kind6ToMake = Add(Sub(kind7Short, kind6->Stock), kind6Need);
  const int32_t kind6Steps = HasOption(main, 2) ? Add(kind6ToMake, 1) / 2 : kind6ToMake;
  const int32_t kind6Wait = kind6ToMake > 0 ? Sub(Mul(2, kind6Steps), kind6->StepCounter) : 0;
  int32_t kind7Wait = 0;
  if (kind7Short > 0) {
    kind7Wait = Sub(Mul(3, kind7Short), kind7->StepCounter);
    if (kind6->Stock < 1) kind7Wait = Add(kind7Wait, Sub(1, kind6->StepCounter));
  }
  return std::max(kind6Wait, kind7Wait);
}

// ---- the main facility ----

int32_t MainFacility_IsBuiltAndIdle(bk::BkVm& vm, scr::MainFacility* self) { return IsBuiltAndIdle(self->Tile, self->BuildWorkLeft); }
int32_t MainFacility_HasOption(bk::BkVm& vm, scr::MainFacility* self, int32_t option) { return HasOption(self, option); }

// Option 2 follows option 1 and option 4 follows option 3.
int32_t MainFacility_IsOptionAvailable(bk::BkVm& vm, scr::MainFacility* self, int32_t option) {
  if (option == 2) return HasOption(self, 1);
  if (option == 4) return HasOption(self, 3);
  return true;
}

int32_t MainFacility_Boosted(bk::BkVm& vm, scr::MainFacility* self, int32_t work) { return Boosted(self, work); }
int32_t MainFacility_LevelUpCost(bk::BkVm& vm, scr::MainFacility* self) { return MainLevelUpCost(self); }
int32_t MainFacility_LevelUpWork(bk::BkVm& vm, scr::MainFacility* self) { return Boosted(self, Add(Mul(4, self->Level), 8)); }

namespace {

int32_t OptionBaseDuration(int32_t option) {
  if (option == 1) return 60;
  return option == 2 ? 90 : 120;
}

int32_t OptionCost(int32_t option) { return option == 4 ? 12 : Mul(2, option); }

}  // namespace

int32_t MainFacility_OptionCost(bk::BkVm& vm, scr::MainFacility* self, int32_t option) { return OptionCost(option); }
int32_t MainFacility_OptionBaseDuration(bk::BkVm& vm, scr::MainFacility* self, int32_t option) { return OptionBaseDuration(option); }

// Each level above 1 takes a tenth off; the division comes last.
int32_t MainFacility_OptionDuration(bk::BkVm& vm, scr::MainFacility* self, int32_t option) {
  return Mul(Sub(11, self->Level), OptionBaseDuration(option)) / 10;
}

// Half the running option's price, never more than the kind-7 stock has room for.
int32_t MainFacility_OptionRefund(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::MainFacility_OptionRefund);
  if (self->Option == 0) return 0;
  Checked(vm, state);
  const int32_t room = Sub(GameState_Kind7Cap(vm, state), Checked(vm, state->Kind7Producer)->Stock);
  return std::min(OptionCost(self->Option) / 2, room);
}

int32_t HomeBase_IsBuiltAndIdle(bk::BkVm& vm, scr::HomeBase* self) { return IsBuiltAndIdle(self->Tile, self->BuildWorkLeft); }

}  // namespace orv::bodies
