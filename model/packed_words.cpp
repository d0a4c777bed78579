// The 32-bit words in which the save data and the server's messages carry
// the base core, the map tier, the kind-13 producer, the large buildings, the
// main facility, the fleet, the demolition and the traveller's task, activity
// and location states. Each writer adds its fields at fixed weights; each
// reader takes them apart again and, where a word can come damaged from
// outside, refuses what no writer produces and leaves the state the rule
// names. All arithmetic is 32-bit signed with truncating division.
#include "model/expedition_rules.hpp"
#include "model/rules.hpp"

namespace orv::bodies {

using namespace orv::model;
namespace ex = orv::model::expedition;

namespace {

constexpr int32_t Flag(int32_t value) { return value != 0 ? 1 : 0; }

constexpr int32_t kBit16 = 1 << 16;
constexpr int32_t kBit17 = 1 << 17;
constexpr int32_t kBit18 = 1 << 18;
constexpr int32_t kBit21 = 1 << 21;
constexpr int32_t kBit23 = 1 << 23;
constexpr int32_t kBit25 = 1 << 25;
constexpr int32_t kBit27 = 1 << 27;
constexpr int32_t kBit28 = 1 << 28;

}  // namespace

// ---- base core ----
// SurplusStore in bits 0-5, CycleProgress in 6-15, RateUpgraded 16,
// SitesPaused 17, RateUpgradeWorkLeft from 18.

int32_t BaseCore_Pack(bk::BkVm& vm, scr::BaseCore* self) {
  return Add(Add(Add(Add(self->SurplusStore, Mul(64, self->CycleProgress)), kBit16 * Flag(self->RateUpgraded)),
                 kBit17 * Flag(self->SitesPaused)),
             Mul(kBit18, self->RateUpgradeWorkLeft));
}

// Refused unchanged: a negative word, a surplus above 60, a progress of 1000
// or more, a rate-upgrade work above 10. A finished upgrade has no work left.
void BaseCore_Unpack(bk::BkVm& vm, scr::BaseCore* self, int32_t word) {
  const int32_t surplus = word % 64;
  const int32_t progress = word / 64 % 1024;
  if (word < 0 || surplus > 60 || progress >= 1000 || word >= 11 * kBit18) return;
  self->SurplusStore = surplus;
  self->CycleProgress = progress;
  self->RateUpgraded = word / kBit16 % 2;
  self->SitesPaused = word / kBit17 % 2;
  self->RateUpgradeWorkLeft = self->RateUpgraded != 0 ? 0 : word / kBit18;
}

// ---- map tier ----
// 32: the whole map; 1..20: the core with that much expansion work left;
// anything else: the core, no expansion running.

int32_t BaseCore_MapTierWord(bk::BkVm& vm, scr::BaseCore* self) { return self->MapTier == 2 ? 32 : self->ExpansionWorkLeft; }

void BaseCore_RestoreMapTier(bk::BkVm& vm, scr::BaseCore* self, int32_t word) {
  self->MapTier = word == 32 ? 2 : 1;
  self->ExpansionWorkLeft = word >= 1 && word <= 20 ? word : 0;
}

// ---- kind-13 producer ----
// Tile in bits 0-12, BuildWorkLeft 13-16, Stock mod 256 in 17-24, the step
// 25-26, Paused 27, and from 28 the stock's multiples of 256.

int32_t Kind13Producer_Pack(bk::BkVm& vm, scr::Kind13Producer* self) {
  int32_t word = Add(self->Tile, Mul(1 << 13, self->BuildWorkLeft));
  word = Add(word, Mul(kBit17, self->Stock % 256));
  word = Add(word, Mul(kBit25, self->StepCounter));
  word = Add(word, kBit27 * Flag(self->Paused));
  return Add(word, self->Stock >= 256 ? kBit28 : 0);
}

void Kind13Producer_Unpack(bk::BkVm& vm, scr::Kind13Producer* self, int32_t word) {
  self->Tile = word % 8192;
  self->BuildWorkLeft = word / 8192 % 16;
  self->Stock = Add(Mul(word / kBit28, 256), word / kBit17 % 256);
  self->StepCounter = word / kBit25 % 4;
  self->Paused = word / kBit27 % 2 == 1 ? 1 : 0;
}

// ---- large buildings ----
// Tile in bits 0-12, BuildWorkLeft 13-16, Paused 27; kinds 14 to 17 keep
// Count in 17-24 and Progress in 25-26, kind 18 Count in 17-20 and its
// longer Progress in 21-26.

int32_t LargeBuilding_Pack(bk::BkVm& vm, scr::LargeBuilding* self) {
  int32_t word = Add(self->Tile, Mul(1 << 13, self->BuildWorkLeft));
  word = Add(word, Mul(kBit17, self->Count));
  word = Add(word, Mul(self->Progress, self->Kind == 18 ? kBit21 : kBit25));
  return Add(word, kBit27 * Flag(self->Paused));
}

// The object's kind must be set before: it decides the layout.
void LargeBuilding_Unpack(bk::BkVm& vm, scr::LargeBuilding* self, int32_t word) {
  const bool kind18 = self->Kind == 18;
  self->Tile = word % 8192;
  self->BuildWorkLeft = word / 8192 % 16;
  self->Count = word / kBit17 % (kind18 ? 16 : 256);
  self->Progress = kind18 ? word / kBit21 % 64 : word / kBit25 % 4;
  self->Paused = word >= kBit27 ? 1 : 0;
}

// ---- main facility ----
// BuildWorkLeft in bits 0-3, Option mod 4 in 4-5, OptionTimer 6-12,
// OptionBits mod 8 in 13-15, Boost 16, option 4 running 17, option 4
// researched 18. The tile travels apart.

int32_t MainFacility_Pack(bk::BkVm& vm, scr::MainFacility* self) {
  int32_t word = Add(self->BuildWorkLeft, Mul(16, self->Option % 4));
  word = Add(word, Mul(64, self->OptionTimer));
  word = Add(word, Mul(8192, self->OptionBits % 8));
  word = Add(word, kBit16 * Flag(self->Boost));
  word = Add(word, self->Option == 4 ? kBit17 : 0);
  return Add(word, HasOption(self, 4) ? kBit18 : 0);
}

void MainFacility_Unpack(bk::BkVm& vm, scr::MainFacility* self, int32_t tile, int32_t word) {
  self->Tile = tile;
  self->BuildWorkLeft = word % 16;
  self->Option = word / 16 % 4;
  self->OptionTimer = word / 64 % 128;
  self->OptionBits = word / 8192 % 8;
  self->Boost = word % kBit17 >= kBit16 ? 1 : 0;
  if (word % kBit18 >= kBit17) self->Option = 4;
  if (word >= kBit18) self->OptionBits = Add(self->OptionBits, 8);
}

// Whether a restored facility is one the rules could have left: a build in
// progress with nothing else going on, options researched in their order,
// and a running option that is available, not yet researched and within its
// duration.
int32_t MainFacility_IsValidRestored(bk::BkVm& vm, scr::MainFacility* self, int32_t anyWorkPending) {
  rt::Frame frame(vm, meth::MainFacility_IsValidRestored);
  if (self->BuildWorkLeft > 12) return false;
  if (self->BuildWorkLeft > 0 && (anyWorkPending != 0 || self->Option != 0 || self->OptionBits != 0)) return false;
  if (HasOption(self, 2) && !HasOption(self, 1)) return false;
  if ((self->Boost != 0 || HasOption(self, 4)) && !HasOption(self, 3)) return false;
  if (self->Option == 0) return self->OptionTimer == 0;
  return self->OptionTimer > 0 && self->OptionTimer <= MainFacility_OptionDuration(vm, self, self->Option) &&
         MainFacility_IsOptionAvailable(vm, self, self->Option) && !HasOption(self, self->Option);
}

// ---- fleet ----
// 0: locked and no order; else 1 + SelectedClass + 4 Class2Count
// + 20 Class3Count + 100 OrderType + 400 OrderTimer.

int32_t Fleet_Pack(bk::BkVm& vm, scr::Fleet* self) {
  if (self->Unlocked == 0 && self->OrderType == 0) return 0;
  int32_t word = Add(1, self->SelectedClass);
  word = Add(word, Mul(4, self->Class2Count));
  word = Add(word, Mul(20, self->Class3Count));
  word = Add(word, Mul(100, self->OrderType));
  return Add(word, Mul(400, self->OrderTimer));
}

// The fleet is emptied first; a word is taken only when it is a fleet the
// rules could reach: at most four transports, a selected class that is
// owned, a timer exactly while an order runs and within its build time, and
// while an order runs nothing selected and room for one more (the unlock
// order with no transports at all).
void Fleet_Unpack(bk::BkVm& vm, scr::Fleet* self, int32_t word) {
  rt::Frame frame(vm, meth::Fleet_Unpack);
  self->Unlocked = 0;
  self->Class2Count = 0;
  self->Class3Count = 0;
  self->OrderType = 0;
  self->OrderTimer = 0;
  self->SelectedClass = 0;
  const int32_t v = Sub(word, 1);
  if (v < 0 || v > 6799) return;
  const int32_t selected = v % 4, class2 = v / 4 % 5, class3 = v / 20 % 5, type = v / 100 % 4, timer = v / 400;
  const int32_t owned = class2 + class3;
  if (owned > 4 || selected == 1) return;
  if ((selected == 2 && class2 == 0) || (selected == 3 && class3 == 0)) return;
  if ((timer == 0) != (type == 0) || timer > Fleet_BuildTime(vm, self, type)) return;
  if (type != 0 && (selected != 0 || owned >= 4 || (type == 1 && owned != 0))) return;
  self->Unlocked = type == 1 ? 0 : 1;
  self->OrderType = type;
  self->OrderTimer = timer;
  self->SelectedClass = selected;
  self->Class2Count = class2;
  self->Class3Count = class3;
}

// ---- demolition ----
// DemolitionKind in bits 0-4, DemolitionWorkLeft 5-8, RefundKind from 9.

int32_t GameState_PackDemolition(bk::BkVm& vm, scr::GameState* self) {
  return Add(Add(self->DemolitionKind, Mul(32, self->DemolitionWorkLeft)), Mul(512, self->RefundKind));
}

void GameState_UnpackDemolition(bk::BkVm& vm, scr::GameState* self, int32_t word) {
  self->DemolitionKind = word % 32;
  self->DemolitionWorkLeft = word / 32 % 16;
  self->RefundKind = word / 512;
}

// ---- the traveller's task ----
// TaskKind in bits 0-2, TaskStepsLeft 3-7, TaskBits from 8.

int32_t Expedition_PackTask(bk::BkVm& vm, scr::Expedition* self) {
  return Add(Add(self->TaskKind, Mul(8, self->TaskStepsLeft)), Mul(256, self->TaskBits));
}

// The task is cleared first; the finished bits of a word up to 4095 are
// always taken, the running task only when its steps fit its kind and its
// bit is set exactly when the steps have fallen to the bit's limit.
void Expedition_UnpackTask(bk::BkVm& vm, scr::Expedition* self, int32_t word) {
  self->TaskKind = 0;
  self->TaskStepsLeft = 0;
  self->TaskBits = 0;
  if (static_cast<uint32_t>(word) > 4095u) return;
  self->TaskBits = word / 256;
  const int32_t k = word % 8, s = word / 8 % 32;
  if (!ex::IsTaskKind(k) || s == 0 || s > ex::TaskLimitB(k)) return;
  if (ex::HasTaskBit(self, k) != (s <= ex::TaskLimitA(k))) return;
  self->TaskKind = k;
  self->TaskStepsLeft = s;
}

// ---- the traveller's activity ----
// Activity in bits 0-3, Target 4-7, Pick 8-11, ActivityTimer 12-22,
// Returning 23.

int32_t Expedition_PackActivity(bk::BkVm& vm, scr::Expedition* self) {
  int32_t word = Add(self->Activity, Mul(16, self->Target));
  word = Add(word, Mul(256, self->Pick));
  word = Add(word, Mul(4096, self->ActivityTimer));
  return Add(word, kBit23 * Flag(self->Returning));
}

namespace {

// The longest timer an activity can have left; 0 for the untimed ones.
int32_t ActivityTimerLimit(const scr::Expedition* e, int32_t activity, int32_t target) {
  switch (activity) {
    case ex::kDeparting: return ex::kDepartSeconds;
    case ex::kTravelling: return ex::TravelTime(e, target);
    case ex::kLocationWork: return ex::kLocationWorkSeconds;
    case ex::kSecondLocationWork: return ex::kSecondLocationWorkSeconds;
    case ex::kPickingEntry: return ex::kPickSeconds;
    case ex::kOnChartTrip: return ex::TravelTimeB(e, e->TripNode);
    default: return 0;
  }
}

}  // namespace

// The home location and the unlocked mask come with the word; the activity
// is cleared and taken from the word only when it is one the rules could
// have left, given the task, the mode, the bound trip and the chart node
// restored before it.
void Expedition_UnpackActivity(bk::BkVm& vm, scr::Expedition* self, int32_t word, int32_t maskWord, int32_t home) {
  self->HomeLocation = home;
  self->UnlockedMask = static_cast<uint32_t>(maskWord) <= 1023u ? maskWord : 0;
  self->Activity = 0;
  self->ActivityTimer = 0;
  self->Target = 0;
  self->Pick = 0;
  self->Returning = 0;
  self->DoneMask = 0;

  if (self->TaskStepsLeft != 0 || word < 1 || word > 0xFFFFFF) return;
  const int32_t c = word % 16, d = word / 16 % 16;
  if (c == 0 || c > ex::kOnChartTrip || d == 0 || d > ex::kLocationCount) return;
  const int32_t p = word / 256 % 16, t = word / 4096 % 2048;
  const bool r = word >= kBit23;

  const bool bound = self->TripNode != 0;
  if (r && c != ex::kTravelling && c != ex::kOnChartTrip) return;
  if (c == ex::kOnChartTrip && !bound) return;
  if (bound) {
    if (self->TripNode < 1 || self->TripNode > ex::kChartNodeCount || self->TripNode == self->ChartNode) return;
    if (d != ex::kChartLocation || p != 0) return;
    if (c != ex::kAtLocation && c != ex::kLocationWork && c != ex::kLocationWorkFinished && c != ex::kOnChartTrip) return;
  } else if (c == ex::kPickingEntry || c == ex::kEntryPicked) {
    if (p < 1 || p > ex::LocationGroup(d)) return;
  } else if (p != 0) {
    return;
  }
  const int32_t limit = ActivityTimerLimit(self, c, d);
  if (t > limit || (limit > 0 && t == 0)) return;

  self->Activity = c;
  self->Target = d;
  self->Pick = p;
  self->ActivityTimer = t;
  self->Returning = r ? 1 : 0;
}

// ---- the locations' states ----
// The ten states as the digits of a base-3 number, location 1 least
// significant.

int32_t Expedition_PackLocationStates(bk::BkVm& vm, scr::Expedition* self) {
  rt::Frame frame(vm, meth::Expedition_PackLocationStates);
  int32_t word = 0, weight = 1;
  for (int32_t i = 1; i <= ex::kLocationCount; ++i, weight *= 3) word = Add(word, Mul(Elem(vm, self->LocationStates, i), weight));
  return word;
}

// Digits beyond the tenth are ignored.
void Expedition_UnpackLocationStates(bk::BkVm& vm, scr::Expedition* self, int32_t word) {
  rt::Frame frame(vm, meth::Expedition_UnpackLocationStates);
  for (int32_t i = 1; i <= ex::kLocationCount; ++i, word /= 3) SetElem(vm, self->LocationStates, i, word % 3);
}

}  // namespace orv::bodies
