// The per-kind values of the five large buildings, their names, their pause
// switch and the overdue test of the kind-17 upkeep.
#include "model/kinds.hpp"
#include "model/placement_rules.hpp"
#include "model/production_rules.hpp"

namespace orv::bodies {

using namespace orv::model;

// Kind is 14 after the building's own constructor; GameState_ctor writes 15 to 18 as its last
// step, so these tests hold only once it has finished.
int32_t LargeBuilding_IsKind16(bk::BkVm& vm, scr::LargeBuilding* self) { return self->Kind == 16; }
int32_t LargeBuilding_IsKind17(bk::BkVm& vm, scr::LargeBuilding* self) { return self->Kind == 17; }
int32_t LargeBuilding_IsKind18(bk::BkVm& vm, scr::LargeBuilding* self) { return self->Kind == 18; }

// Kind 14 has no case of its own in the price table and gets its default, 60.
int32_t LargeBuilding_BuildCost(bk::BkVm& vm, scr::LargeBuilding* self) { return LargeBuildCost(self); }

// Kinds 16 to 18 take 12 units of work; 14, 15 and any other value take 10.
int32_t LargeBuilding_BuildWork(bk::BkVm& vm, scr::LargeBuilding* self) { return self->Kind >= 16 && self->Kind <= 18 ? 12 : 10; }

int32_t LargeBuilding_Capacity(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::LargeBuilding_Capacity);
  return LargeCapacity(vm, self, Checked(vm, state));
}

int32_t LargeBuilding_StepsPerProduct(bk::BkVm& vm, scr::LargeBuilding* self) { return StepsPerProduct(self); }
int32_t LargeBuilding_DemandUnits(bk::BkVm& vm, scr::LargeBuilding* self) { return DemandUnits(self); }

// Kinds 16 and 17 produce nothing and have no switch.
int32_t LargeBuilding_SetPaused(bk::BkVm& vm, scr::LargeBuilding* self, int32_t value) {
  // A refused call leaves Paused as it was. Work left of zero or below counts as finished, so a
  // placed kind 14 with -1 left can still be switched.
  if (self->Kind == 16 || self->Kind == 17 || self->Tile == 0 || self->BuildWorkLeft > 0) return false;
  self->Paused = value;
  return true;
}

bk::StringObject* LargeBuilding_KindName(bk::BkVm& vm, scr::LargeBuilding* self) { return Text(LargeKindNameLiteral(self->Kind)); }

scr::LargeBuilding* GameState_LargeBuildingOfKind(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  return LargeBuildingOfKind(self, kind);
}

// OfflineReport_ApplyOffline asks this before its run, to seed UpkeepOverdueSeen, and again
// afterwards, to choose the reported upkeep state.
int32_t GameState_IsUpkeepOverdue(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_IsUpkeepOverdue);
  return IsUpkeepOverdue(vm, self);
}

}  // namespace orv::bodies
