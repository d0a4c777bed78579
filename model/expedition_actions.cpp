// The player's commands to the traveller, applied offline: departing and
// coming back, travelling between the home location and one other location,
// the location works, picking entries, chart trips and the one-time location
// job. Travel and trips are paid in levels of map site 4.
#include "model/expedition_rules.hpp"
#include "model/reasons.hpp"
#include "model/rules.hpp"

namespace orv::bodies {

using namespace orv::model;
namespace ex = orv::model::expedition;

namespace {

constexpr int32_t kTravelSite = 4;  // the site whose level pays for travel
constexpr int32_t kLocationJobKind6 = 80;
constexpr int32_t kLocationJobKind7 = 20;
constexpr int32_t kLocationJobSeconds = 60;

constexpr int32_t kGo = 131;
constexpr int32_t kFirstTravel = 141;
constexpr int32_t kLastTravel = 150;
constexpr int32_t kLocationWorkCode = 151;
constexpr int32_t kSecondLocationWorkCode = 152;
constexpr int32_t kFirstPick = 161;
constexpr int32_t kLastPick = 170;
constexpr int32_t kStopChoosing = 171;
constexpr int32_t kLocationJobCode = 187;
constexpr int32_t kFirstTrip = 201;
constexpr int32_t kLastTrip = 250;

bool IsAtLocation(const scr::Expedition* e) { return e->Activity == ex::kAtHomeLocation || e->Activity == ex::kAtLocation; }

void StartActivity(scr::Expedition* e, int32_t activity, int32_t seconds) {
  e->Activity = activity;
  e->ActivityTimer = seconds;
}

// The travel currency: site 4's level, usable only while no worker is
// claiming the site.
struct TravelPurse {
  bk::BkVm& vm;
  scr::WorldMap* map;

  bool CanPay(int32_t price) const { return !IsSiteBound(map, kTravelSite) && Elem(vm, map->SiteLevels, kTravelSite) >= price; }
  void Pay(int32_t price) const { SetElem(vm, map->SiteLevels, kTravelSite, Sub(Elem(vm, map->SiteLevels, kTravelSite), price)); }
};

// Code 131: depart from the base, leave after a picked entry, or close a
// finished location work, by the current activity.
bool Go(bk::BkVm& vm, scr::Expedition* e, scr::GameState* state, int32_t phase) {
  switch (e->Activity) {
    case ex::kLocationWorkFinished:
      if (e->Target != ex::kChartLocation) SetElem(vm, e->LocationStates, e->Target, 1);
      e->Activity = ex::kAtLocation;
      return true;
    case ex::kAtBase: {
      const scr::HomeBase* home = Checked(vm, state->Home);
      if (home->Tile == 0 || home->BuildWorkLeft > 0) return false;
      const scr::Fleet* fleet = Checked(vm, state->Fleet);
      if (fleet->OrderTimer > 0 || e->SpecialTimer > 2) return false;
      e->Mode = e->SpecialTimer == 2 ? ex::kSpecialMode : fleet->SelectedClass;
      e->Target = phase;
      e->Pick = 0;
      StartActivity(e, ex::kDeparting, ex::kDepartSeconds);
      return true;
    }
    case ex::kEntryPicked:
      if (e->Mode == ex::kSpecialMode) return false;
      e->Pick = 0;
      StartActivity(e, ex::kDeparting, ex::kDepartSeconds);
      return true;
    default: return false;
  }
}

// Codes 141 to 150: from the home location out to one other location, or
// from there back home. Both ways are measured between the home location and
// the outer location, so the way back costs and takes what the way out did.
bool Travel(bk::BkVm& vm, scr::Expedition* e, scr::GameState* state, int32_t code) {
  const int32_t loc = code - 140;
  if (!IsAtLocation(e) || loc == e->Target) return false;
  int32_t dest;
  if (e->Target == e->HomeLocation)
    dest = loc;
  else if (loc == e->HomeLocation)
    dest = e->Target;
  else
    return false;  // from an outer location the traveller goes home first

  const TravelPurse purse{vm, Checked(vm, state->WorldMap)};
  const int32_t price = ex::TripCost(e, dest);
  if (!purse.CanPay(price)) return false;

  const bool outward = loc != e->HomeLocation;
  if (outward && e->Mode == ex::kSpecialMode) {
    if (loc == 4 || loc == 7 || !ex::IsLocationUnlocked(e, loc) || Expedition_LocationValueHigh(vm, e, loc) != 0) return false;
  }
  if (outward && ex::HasTransportMode(e->Mode) && loc != 4) {
    if (e->Cargo != 0 || Expedition_LocationValueHigh(vm, e, loc) == 0) return false;
    const int32_t load = Expedition_LoadAmount(vm, e, loc, state->MainStock);
    if (load == 0) return false;
    e->Cargo = load;
    state->MainStock = Sub(state->MainStock, load);
  }

  purse.Pay(price);
  e->Target = dest;
  e->Returning = outward ? 0 : 1;
  StartActivity(e, ex::kTravelling, ex::TravelTime(e, dest));
  return true;
}

// Code 151: location 4's work needs nothing; elsewhere the location must be
// in state 1, which the work turns into 2.
bool LocationWork(bk::BkVm& vm, scr::Expedition* e) {
  if (!IsAtLocation(e)) return false;
  if (e->Target != ex::kChartLocation) {
    if (Elem(vm, e->LocationStates, e->Target) != 1) return false;
    SetElem(vm, e->LocationStates, e->Target, 2);
  }
  StartActivity(e, ex::kLocationWork, ex::kLocationWorkSeconds);
  return true;
}

}  // namespace

int32_t Expedition_IsExpeditionCode(bk::BkVm& vm, int32_t code) {
  return (code >= kFirstTrip && code <= kLastTrip) || code == kGo || (code >= kFirstTravel && code <= kSecondLocationWorkCode) ||
         (code >= kFirstPick && code <= kLastPick) || code == kStopChoosing;
}

int32_t Expedition_ApplyAction(bk::BkVm& vm, scr::Expedition* self, scr::GameState* state, int32_t code) {
  rt::Frame frame(vm, meth::Expedition_ApplyAction);
  if (code == kLocationJobCode) return Expedition_StartLocationJob(vm, self, state);
  Checked(vm, state);
  if (self->TaskStepsLeft > 0 || self->ActivityTimer > 0 || state->DemolitionWorkLeft > 0 || !Expedition_IsExpeditionCode(vm, code))
    return false;

  // The home location follows the calendar phase; the refresh stays even
  // when the code is refused below.
  const int32_t phase = GameState_DatePhase(vm, state);
  self->HomeLocation = phase;

  if (code >= kFirstTrip) return Expedition_StartTrip(vm, self, state, code - 200);
  // While a chart trip is bound the traveller is at location 4 and can only
  // work there or close the work.
  if (self->TripNode != 0 && code != kGo && code != kLocationWorkCode) return false;

  if (code == kGo) return Go(vm, self, state, phase);
  if (code >= kFirstTravel && code <= kLastTravel) return Travel(vm, self, state, code);
  if (code == kStopChoosing) {
    if (self->Activity != ex::kChoosingEntry) return false;
    self->Activity = ex::kAtLocation;
    return true;
  }
  if (code == kLocationWorkCode) return LocationWork(vm, self);
  if (code == kSecondLocationWorkCode) {
    if (!IsAtLocation(self) || self->Target == ex::kChartLocation) return false;
    StartActivity(self, ex::kSecondLocationWork, ex::kSecondLocationWorkSeconds);
    return true;
  }
  // Codes 161 to 170: pick an entry while choosing.
  const int32_t n = code - 160;
  if (self->Activity != ex::kChoosingEntry || !Expedition_CanSelectLocation(vm, self, state, n)) return false;
  self->Pick = n;
  StartActivity(self, ex::kPickingEntry, ex::kPickSeconds);
  return true;
}

// A chart trip from the home location to node a (outward), or, with a trip
// bound, from location 4 back over the same node for the stored price.
int32_t Expedition_StartTrip(bk::BkVm& vm, scr::Expedition* self, scr::GameState* state, int32_t a) {
  rt::Frame frame(vm, meth::Expedition_StartTrip);
  Checked(vm, state);
  // The current node follows the calendar year; it stays refreshed even when
  // the trip is refused.
  self->ChartNode = GameState_DateYear(vm, state);

  const bool bound = self->TripNode > 0;
  if (bound) {
    if (self->Activity != ex::kAtLocation || self->Target != ex::kChartLocation || a != self->ChartNode) return false;
  } else {
    if (!IsAtLocation(self) || self->Target != self->HomeLocation || a == self->ChartNode) return false;
  }
  const int32_t node = bound ? self->TripNode : a;
  const int32_t price = ex::TripTime(self, node);
  const TravelPurse purse{vm, Checked(vm, state->WorldMap)};
  if (!purse.CanPay(price)) return false;

  purse.Pay(price);
  self->Returning = bound ? 1 : 0;
  self->TripNode = node;
  self->TripPrice = price;
  self->Target = ex::kChartLocation;
  StartActivity(self, ex::kOnChartTrip, ex::TravelTimeB(self, node));
  return true;
}

bk::StringObject* Expedition_WhyNotLocationJob(bk::BkVm& vm, scr::Expedition* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::Expedition_WhyNotLocationJob);
  Checked(vm, state);
  if (self->LocationJobTimer >= 0) return Text(lit::LocationJobDoneText);
  const scr::Fleet* fleet = Checked(vm, state->Fleet);
  if (fleet->Unlocked == 0) return Text(lit::LocationJobNoTransportsText);
  if (fleet->OrderTimer > 0 || self->SpecialTimer > 2) return Text(lit::LocationJobFleetBusyText);
  if (state->DemolitionWorkLeft > 0) return Text(lit::LocationJobDemolitionText);
  if (auto* reason = ShortageOf(vm, kLocationJobKind6, Checked(vm, state->Kind6Producer)->Stock, lit::UnitKind6Text)) return reason;
  if (auto* reason = ShortageOf(vm, kLocationJobKind7, Checked(vm, state->Kind7Producer)->Stock, lit::UnitKind7Text)) return reason;
  return Allowed();
}

// Once in a game: paid from the producers, it runs 60 s, and its end puts the
// home location of that moment into state 1.
int32_t Expedition_StartLocationJob(bk::BkVm& vm, scr::Expedition* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::Expedition_StartLocationJob);
  if (!IsAllowed(Expedition_WhyNotLocationJob(vm, self, state))) return false;
  scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  kind6->Stock = Sub(kind6->Stock, kLocationJobKind6);
  kind7->Stock = Sub(kind7->Stock, kLocationJobKind7);
  self->LocationJobTimer = kLocationJobSeconds;
  return true;
}

}  // namespace orv::bodies
