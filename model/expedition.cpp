// The traveller: where the region's locations and the chart's nodes lie,
// what travelling between them costs and takes, which locations and entries
// are open, and the clock that runs its timers down.
#include <algorithm>

#include "model/expedition_rules.hpp"

namespace orv::bodies {

using namespace orv::model;
namespace ex = orv::model::expedition;

// ---- geometry, prices and times ----

brennik::Vec3 Expedition_LocationPosition(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::LocationPosition(a); }
brennik::Vec3 Expedition_LayoutPosition(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::LayoutPosition(a); }
int32_t Expedition_Distance(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::Distance(self, a); }
int32_t Expedition_DistanceB(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::DistanceB(self, a); }
int32_t Expedition_TripCost(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::TripCost(self, a); }
int32_t Expedition_TripTime(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::TripTime(self, a); }
int32_t Expedition_SpeedDivisor(bk::BkVm& vm, scr::Expedition* self) { return ex::SpeedDivisor(self->Mode); }
int32_t Expedition_TravelTime(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::TravelTime(self, a); }
int32_t Expedition_TravelTimeB(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::TravelTimeB(self, a); }
int32_t Expedition_Capacity(bk::BkVm& vm, scr::Expedition* self) { return ex::Capacity(self->Mode); }
int32_t Expedition_LocationGroup(bk::BkVm& vm, scr::Expedition* self, int32_t a) { return ex::LocationGroup(a); }

// A location's value carries two numbers: the amount there (value mod 2048)
// and a high part (value / 2048).
int32_t Expedition_LocationAmount(bk::BkVm& vm, scr::Expedition* self, int32_t a) {
  rt::Frame frame(vm, meth::Expedition_LocationAmount);
  return Elem(vm, self->LocationValues, a) % 2048;
}

int32_t Expedition_LocationValueHigh(bk::BkVm& vm, scr::Expedition* self, int32_t a) {
  rt::Frame frame(vm, meth::Expedition_LocationValueHigh);
  return Elem(vm, self->LocationValues, a) / 2048;
}

int32_t Expedition_LoadAmount(bk::BkVm& vm, scr::Expedition* self, int32_t a, int32_t wanted) {
  rt::Frame frame(vm, meth::Expedition_LoadAmount);
  return std::min({wanted, ex::Capacity(self->Mode), Expedition_LocationAmount(vm, self, a)});
}

// The region view turns by this much per calendar year.
rt::Float32 Expedition_GoldenAngle(bk::BkVm& vm, scr::Expedition* self, int32_t a) {
  return static_cast<double>(static_cast<float>(static_cast<double>(Sub(a, 1)) * 2.399962902069092));
}

// ---- predicates ----

int32_t Expedition_HasTransportMode(bk::BkVm& vm, scr::Expedition* self) { return ex::HasTransportMode(self->Mode); }
int32_t Expedition_IsSpecialMode(bk::BkVm& vm, scr::Expedition* self) { return self->Mode == ex::kSpecialMode; }

int32_t Expedition_IsRegularLocation(bk::BkVm& vm, scr::Expedition* self, int32_t a) {
  return a >= 1 && a <= ex::kLocationCount && a != 4 && a != 7;
}

int32_t Expedition_HasTaskBit(bk::BkVm& vm, scr::Expedition* self, int32_t k) { return ex::HasTaskBit(self, k); }
int32_t Expedition_IsLocationUnlocked(bk::BkVm& vm, scr::Expedition* self, int32_t n) { return ex::IsLocationUnlocked(self, n); }

// An unlocked location, other than `except`, 4 and 7, whose value has no
// high part.
int32_t Expedition_HasEmptyUnlockedLocation(bk::BkVm& vm, scr::Expedition* self, int32_t except) {
  rt::Frame frame(vm, meth::Expedition_HasEmptyUnlockedLocation);
  for (int32_t i = 1; i <= ex::kLocationCount; ++i) {
    if (i == except || i == 4 || i == 7) continue;
    if (ex::IsLocationUnlocked(self, i) && Expedition_LocationValueHigh(vm, self, i) == 0) return true;
  }
  return false;
}

// Entry n of the target location exists and is not done yet.
int32_t Expedition_IsEntryOpen(bk::BkVm& vm, scr::Expedition* self, int32_t n) {
  const int32_t target = self->Target;
  if (n < 1 || target < 1 || target > ex::kLocationCount || target == ex::kChartLocation) return false;
  return n <= ex::LocationGroup(target) && !ex::HasBit(self->DoneMask, n);
}

// At the home location only the calendar day's entry can be picked; with a
// transport only the one the target's value names; on foot any open entry.
int32_t Expedition_CanSelectLocation(bk::BkVm& vm, scr::Expedition* self, scr::GameState* state, int32_t n) {
  rt::Frame frame(vm, meth::Expedition_CanSelectLocation);
  if (self->Target == self->HomeLocation) return n == GameState_DateDay(vm, Checked(vm, state));
  if (ex::HasTransportMode(self->Mode)) return n > 0 && n == Expedition_LocationValueHigh(vm, self, self->Target);
  return Expedition_IsEntryOpen(vm, self, n);
}

int32_t Expedition_TaskLimitA(bk::BkVm& vm, scr::Expedition* self, int32_t k) { return ex::TaskLimitA(k); }
int32_t Expedition_TaskLimitBase(bk::BkVm& vm, scr::Expedition* self, int32_t k) { return ex::TaskLimitBase(k); }
int32_t Expedition_TaskLimitB(bk::BkVm& vm, scr::Expedition* self, int32_t k) { return ex::TaskLimitB(k); }

// ---- the clock ----

namespace {

// What a timer of `left` seconds shows n seconds later: it stops at 0.
int32_t TimerAfter(int32_t left, int32_t n) { return n >= left ? 0 : left - n; }

}  // namespace

// n whole seconds pass: the location job, the special departure's countdown,
// the activity, then the task.
void Expedition_Advance(bk::BkVm& vm, scr::Expedition* self, scr::GameState* state, int32_t n) {
  rt::Frame frame(vm, meth::Expedition_Advance);
  if (n < 1) return;

  if (self->LocationJobTimer > 0) {
    self->LocationJobTimer = TimerAfter(self->LocationJobTimer, n);
    if (self->LocationJobTimer == 0 && Elem(vm, self->LocationStates, self->HomeLocation) == 0)
      SetElem(vm, self->LocationStates, self->HomeLocation, 1);
  }

  // Above 2 the special timer counts down to 2, where the next departure
  // takes the special mode; 0, 1 and 2 stay.
  if (self->SpecialTimer > 2) self->SpecialTimer = Sub(self->SpecialTimer, 2) <= n ? 2 : self->SpecialTimer - n;

  Expedition_AdvanceActivity(vm, self, n);

  // A task earns its bit once its steps left fall to its limit. Only a task
  // that was counting can earn one: with no task the limit of kind 0 is 0
  // and the steps are 0, which would otherwise add a bit on every call.
  if (self->TaskStepsLeft != 0) {
    self->TaskStepsLeft = TimerAfter(self->TaskStepsLeft, n);
    if (self->TaskStepsLeft <= ex::TaskLimitA(self->TaskKind) && !ex::HasTaskBit(self, self->TaskKind))
      self->TaskBits = Add(self->TaskBits, ex::TaskBitOf(self->TaskKind));
  }
  if (self->TaskStepsLeft == 0) self->TaskKind = 0;
}

// The timed activity runs down; when its timer reaches 0 the activity moves
// on as its expiry says.
void Expedition_AdvanceActivity(bk::BkVm& vm, scr::Expedition* self, int32_t n) {
  if (self->ActivityTimer <= 0 || n <= 0) return;
  self->ActivityTimer = TimerAfter(self->ActivityTimer, n);
  if (self->ActivityTimer != 0) return;
  switch (self->Activity) {
    case ex::kDeparting:
      self->Activity = self->Target == self->HomeLocation ? ex::kAtHomeLocation : ex::kAtLocation;
      return;
    case ex::kTravelling:
      if (self->Returning != 0) self->Target = self->HomeLocation;
      self->Returning = 0;
      if (!ex::IsLocationUnlocked(self, self->Target)) self->UnlockedMask = ex::WithBit(self->UnlockedMask, self->Target);
      self->Activity = ex::kAtLocation;
      return;
    case ex::kLocationWork: self->Activity = ex::kLocationWorkFinished; return;
    case ex::kSecondLocationWork: self->Activity = ex::kChoosingEntry; return;
    case ex::kPickingEntry:
      self->Activity = ex::kEntryPicked;
      // Picked at the home location with nothing carried: back at the base.
      if (self->Target == self->HomeLocation && self->Cargo == 0) {
        self->Target = 0;
        self->Pick = 0;
        self->Activity = ex::kAtBase;
        self->Mode = ex::kOnFoot;
      }
      return;
    case ex::kOnChartTrip:
      if (self->Returning != 0) {
        self->TripNode = 0;
        self->TripPrice = 0;
        self->Target = self->HomeLocation;
      }
      self->Returning = 0;
      self->Activity = ex::kAtLocation;
      return;
    default: return;  // only the timer changes
  }
}

}  // namespace orv::bodies
