// The fleet: unlocking it, ordering transports of class 2 or 3 (at most four
// in all), choosing the class the next departure takes, and the running
// order's countdown.
#include "model/expedition_rules.hpp"
#include "model/reasons.hpp"

namespace orv::bodies {

using namespace orv::model;
namespace ex = orv::model::expedition;

namespace {

constexpr int32_t kUnlockOrder = 1;
constexpr int32_t kClass2Order = 2;
constexpr int32_t kMostTransports = 4;

int32_t Size(const scr::Fleet* fleet) { return Add(fleet->Class2Count, fleet->Class3Count); }

// The traveller is departing or out with a transport, or a special
// departure is near: the fleet cannot be touched.
bool IsTravellerUsingFleet(const scr::Expedition* e, int32_t specialTimerLimit) {
  return e->Activity == ex::kDeparting || ex::HasTransportMode(e->Mode) || e->SpecialTimer > specialTimerLimit;
}

}  // namespace

// Types 1 (unlock), 2 and 3 (a transport of that class); any other type
// prices like type 3.
int32_t Fleet_Kind6Cost(bk::BkVm& vm, scr::Fleet* self, int32_t type) {
  if (type == 1) return 16;
  return type == 2 ? 30 : 60;
}

int32_t Fleet_Kind7Cost(bk::BkVm& vm, scr::Fleet* self, int32_t type) {
  if (type == 1) return 4;
  return type == 2 ? 6 : 12;
}

int32_t Fleet_BuildTime(bk::BkVm& vm, scr::Fleet* self, int32_t type) {
  if (type == 1) return 8;
  return type == 2 ? 10 : 16;
}

int32_t Fleet_Size(bk::BkVm& vm, scr::Fleet* self) { return Size(self); }

// 50 per class-2 transport, 150 per class-3 transport.
int32_t Fleet_TotalCapacity(bk::BkVm& vm, scr::Fleet* self) {
  return Mul(Add(self->Class2Count, Mul(3, self->Class3Count)), 50);
}

bk::StringObject* Fleet_WhyNotBuild(bk::BkVm& vm, scr::Fleet* self, scr::GameState* state, int32_t type) {
  rt::Frame frame(vm, meth::Fleet_WhyNotBuild);
  Checked(vm, state);
  const scr::HomeBase* home = Checked(vm, state->Home);
  if (home->Tile == 0 || home->BuildWorkLeft > 0) return Text(lit::FleetHomeNeededText);
  const scr::Expedition* e = Checked(vm, state->Expedition);
  if (e->SpecialTimer >= 2) return Text(lit::FleetSpecialDepartureText);
  if (ex::HasTransportMode(e->Mode)) return Text(lit::FleetTransportsAwayText);
  if (e->Activity == ex::kDeparting) return Text(lit::FleetTravellerDepartingText);
  if (state->DemolitionWorkLeft > 0) return Text(lit::FleetDemolitionRunningText);
  if (self->OrderTimer > 0) return Text(lit::FleetOrderRunningText);
  // The unlock comes first and only once; transports only after it.
  if (type < 1 || type > 3 || (self->Unlocked != 0) == (type == kUnlockOrder)) return Text(lit::FleetInvalidOrderText);
  if (Size(self) >= kMostTransports) return Text(lit::FleetFullText);
  const scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  if (kind7->Tile == 0 || kind7->BuildWorkLeft > 0) return Text(lit::FleetNeedsKind7Text);
  if (auto* reason = ShortageOf(vm, Fleet_Kind6Cost(vm, self, type), Checked(vm, state->Kind6Producer)->Stock, lit::UnitKind6Text))
    return reason;
  if (auto* reason = ShortageOf(vm, Fleet_Kind7Cost(vm, self, type), kind7->Stock, lit::UnitKind7Text)) return reason;
  return Allowed();
}

// Types 1 to 3 place an order, paid whole; types 4 to 6 choose no class,
// class 2 or class 3 for the next departure.
int32_t Fleet_Order(bk::BkVm& vm, scr::Fleet* self, scr::GameState* state, int32_t type) {
  rt::Frame frame(vm, meth::Fleet_Order);
  Checked(vm, state);
  if (IsTravellerUsingFleet(Checked(vm, state->Expedition), 1)) return false;

  if (type < 4 || type > 6) {
    if (!IsAllowed(Fleet_WhyNotBuild(vm, self, state, type))) return false;
    scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
    scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
    kind6->Stock = Sub(kind6->Stock, Fleet_Kind6Cost(vm, self, type));
    kind7->Stock = Sub(kind7->Stock, Fleet_Kind7Cost(vm, self, type));
    self->OrderType = type;
    self->SelectedClass = 0;
    self->OrderTimer = Fleet_BuildTime(vm, self, type);
    return true;
  }

  if (self->Unlocked == 0 || self->OrderTimer > 0) return false;
  const int32_t chosen = type == 4 ? 0 : type - 3;  // 5 -> class 2, 6 -> class 3
  const bool owned = chosen == 0 || (chosen == 2 ? self->Class2Count > 0 : self->Class3Count > 0);
  if (chosen == self->SelectedClass || state->DemolitionWorkLeft > 0 || !owned) return false;
  self->SelectedClass = chosen;
  return true;
}

// The running order counts down; when it ends it takes effect, and a new
// transport becomes the selected class.
void Fleet_Advance(bk::BkVm& vm, scr::Fleet* self, int32_t n) {
  if (n <= 0 || self->OrderTimer == 0) return;
  self->OrderTimer = n >= self->OrderTimer ? 0 : self->OrderTimer - n;
  if (self->OrderTimer != 0) return;
  if (self->OrderType == kUnlockOrder) {
    self->Unlocked = 1;
  } else if (self->OrderType == kClass2Order) {
    self->Class2Count = Add(self->Class2Count, 1);
    self->SelectedClass = 2;
  } else {
    // Type 3; a damaged order type of any other value still adds the class-3
    // transport, and the selection names that class so that it stays one
    // the fleet owns.
    self->Class3Count = Add(self->Class3Count, 1);
    self->SelectedClass = 3;
  }
  self->OrderType = 0;
}

}  // namespace orv::bodies
