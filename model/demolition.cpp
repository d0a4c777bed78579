// The end of a demolition: the facility is removed (a fresh object of its
// class takes its place; a large building is cleared; a site is unclaimed)
// and half its build cost is refunded, whole, as soon as it fits the caps.
#include <cstdint>

#include "model/rules.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

// A fresh, empty object of a facility's class in place of the old one.
template <typename T>
void Replace(bk::BkVm& vm, scr::GameState* state, T*& field, void (*ctor)(bk::BkVm&, T*)) {
  T* fresh = NewObject<T>(vm);
  ctor(vm, fresh);
  rt::StoreReference(state, field, fresh);
}

// The kinds a demolition can remove; any other kind removes nothing.
bool IsDemolishable(int32_t kind) {
  return (kind >= kHome && kind <= kKind8) || kind == kMain || kind == kKind13 || IsLargeKind(kind);
}

// The parts of a refund paid into the producer stocks.
int32_t Kind6RefundOf(int32_t kind) { return kind == kKind8 ? 3 : 0; }
int32_t Kind7RefundOf(int32_t kind) {
  if (kind == kKind8) return 1;
  return kind == kMain ? 2 : 0;
}

// A stock that stays within its cap after the payment; the sum is taken
// wide so that no stock value, however damaged, can wrap past the cap.
bool Fits(int32_t stock, int32_t payment, int32_t cap) { return static_cast<int64_t>(stock) + payment <= cap; }

}  // namespace

void GameState_FinishDemolition(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_FinishDemolition);
  const int32_t kind = self->DemolitionKind;
  // Only a damaged state names any other kind: then nothing is removed and
  // nothing is refunded (read literally, such a number would clear the
  // kind-14 building and refund whatever its job costs).
  if (!IsDemolishable(kind)) {
    self->DemolitionKind = 0;
    return;
  }
  switch (kind) {
    case kHome:
      // The map's sites stay where they were generated around the first home.
      if (self->BaseTile == 0) self->BaseTile = Checked(vm, self->Home)->Tile;
      Replace(vm, self, self->Home, HomeBase_ctor);
      break;
    case 2:
    case 3:
    case 4:
    case 5: SetElem(vm, Checked(vm, self->WorldMap)->SiteLevels, kind - 1, -1); break;
    case kKind6: Replace(vm, self, self->Kind6Producer, Kind6Producer_ctor); break;
    case kKind7: Replace(vm, self, self->Kind7Producer, Kind7Producer_ctor); break;
    case kKind8: Replace(vm, self, self->Kind8Facility, Kind8Facility_ctor); break;
    case kMain: Replace(vm, self, self->MainFacility, MainFacility_ctor); break;
    case kKind13: Replace(vm, self, self->Kind13Producer, Kind13Producer_ctor); break;
    default: {
      // A large building keeps its object and its kind.
      scr::LargeBuilding* building = Checked(vm, LargeBuildingOfKind(self, kind));
      building->Tile = 0;
      building->Count = 0;
      building->Progress = 0;
      building->Paused = 0;
    }
  }
  self->RefundKind = kind;
  self->DemolitionKind = 0;
}

// The refund is paid whole or waits whole: all three stocks must have room.
void GameState_CollectDemolitionRefund(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_CollectDemolitionRefund);
  const int32_t kind = self->RefundKind;
  if (kind == 0) return;
  const int32_t main = GameState_RefundOf(vm, self, kind);
  const int32_t six = Kind6RefundOf(kind);
  const int32_t seven = Kind7RefundOf(kind);
  scr::Kind6Producer* kind6 = Checked(vm, self->Kind6Producer);
  scr::Kind7Producer* kind7 = Checked(vm, self->Kind7Producer);
  if (!Fits(self->MainStock, main, GameState_MainCap(vm, self)) || !Fits(kind6->Stock, six, GameState_Kind6Cap(vm, self)) ||
      !Fits(kind7->Stock, seven, GameState_Kind7Cap(vm, self)))
    return;
  self->MainStock = Add(self->MainStock, main);
  kind6->Stock = Add(kind6->Stock, six);
  kind7->Stock = Add(kind7->Stock, seven);
  self->RefundKind = 0;
}

}  // namespace orv::bodies
