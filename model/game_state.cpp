// The state of one base: the constructors of the game state and of every
// sub-object it owns, and the read-only status queries over them.
#include "model/grid.hpp"
#include "model/kinds.hpp"
#include "model/production_rules.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

// A new sub-object with its constructor run, stored into a field of `owner`.
template <typename T, typename Owner>
T* Construct(bk::BkVm& vm, Owner* owner, T*& field, void (*ctor)(bk::BkVm&, T*)) {
  T* object = NewObject<T>(vm);
  ctor(vm, object);
  rt::StoreReference(owner, field, object);
  return object;
}

template <typename Owner>
void NewArrayField(bk::BkVm& vm, Owner* owner, bk::ArrayObject*& field, int32_t count) {
  rt::StoreReference(owner, field, NewIntArray(vm, count));
}

}  // namespace

// ---- constructors ----
// Fields not named start at 0, as the VM allocates them.

void GameState_ctor(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_ctor);
  self->StorageTier = 0;
  Construct(vm, self, self->BaseCore, BaseCore_ctor);
  Construct(vm, self, self->MainFacility, MainFacility_ctor);
  Construct(vm, self, self->BuildQueue, PlacedItemList_ctor);
  Construct(vm, self, self->Kind8Facility, Kind8Facility_ctor);
  Construct(vm, self, self->Kind7Producer, Kind7Producer_ctor);
  Construct(vm, self, self->Kind14Building, LargeBuilding_ctor);
  Construct(vm, self, self->Kind15Building, LargeBuilding_ctor);
  Construct(vm, self, self->Kind16Building, LargeBuilding_ctor);
  Construct(vm, self, self->Kind17Building, LargeBuilding_ctor);
  Construct(vm, self, self->Kind18Building, LargeBuilding_ctor);
  Construct(vm, self, self->Automation, Automation_ctor);
  self->Kind15First = 0;
  self->UpkeepMinute = 0;
  self->UpkeepOverdueSeen = 0;
  self->UpkeepPayments = 0;
  Construct(vm, self, self->Kind13Producer, Kind13Producer_ctor);
  Construct(vm, self, self->Kind6Producer, Kind6Producer_ctor);
  self->DateCode = 10201;  // year 1, phase 2, day 1
  self->OneTimeUnlock = 0;
  self->HomeStage = 0;
  self->DayCountdown = 86400;
  NewArrayField(vm, self, self->CalendarValues, 11);
  Construct(vm, self, self->Fleet, Fleet_ctor);
  Construct(vm, self, self->Expedition, Expedition_ctor);
  Construct(vm, self, self->WorldMap, WorldMap_ctor);
  Construct(vm, self, self->Home, HomeBase_ctor);
  self->MainStock = 60;
  self->BaseLevel = 1;
  self->LevelUpWorkLeft = 0;
  self->MainPaused = 0;
  self->Worker1Job = 0;
  self->Worker2Job = 0;
  self->WorkerCount = 1;
  self->BaseTile = 0;
  self->DemolitionKind = 0;
  self->DemolitionWorkLeft = 0;
  self->RefundKind = 0;
  // The large-building constructor gives kind 14; the other four get theirs last.
  self->Kind15Building->Kind = 15;
  self->Kind16Building->Kind = 16;
  self->Kind17Building->Kind = 17;
  self->Kind18Building->Kind = 18;
}

void HomeBase_ctor(bk::BkVm& vm, scr::HomeBase* self) {}
void Kind8Facility_ctor(bk::BkVm& vm, scr::Kind8Facility* self) {}
void Kind6Producer_ctor(bk::BkVm& vm, scr::Kind6Producer* self) {}
void Kind7Producer_ctor(bk::BkVm& vm, scr::Kind7Producer* self) {}
void Kind13Producer_ctor(bk::BkVm& vm, scr::Kind13Producer* self) {}
void Fleet_ctor(bk::BkVm& vm, scr::Fleet* self) {}

void BaseCore_ctor(bk::BkVm& vm, scr::BaseCore* self) {
  self->SurplusStore = 60;
  self->MapTier = 1;
}

void MainFacility_ctor(bk::BkVm& vm, scr::MainFacility* self) { self->Level = 1; }

void LargeBuilding_ctor(bk::BkVm& vm, scr::LargeBuilding* self) { self->Kind = 14; }

void PlacedItemList_ctor(bk::BkVm& vm, scr::PlacedItemList* self) {
  rt::Frame frame(vm, meth::PlacedItemList_ctor);
  NewArrayField(vm, self, self->Entries, 3);
}

void Automation_ctor(bk::BkVm& vm, scr::Automation* self) {
  rt::Frame frame(vm, meth::Automation_ctor);
  NewArrayField(vm, self, self->Slots, 10);
}

// The constructor is the initialiser.
void Expedition_ctor(bk::BkVm& vm, scr::Expedition* self) {
  rt::Frame frame(vm, meth::Expedition_ctor);
  Expedition_Init(vm, self);
}

void Expedition_Init(bk::BkVm& vm, scr::Expedition* self) {
  rt::Frame frame(vm, meth::Expedition_Init);
  self->ChartNode = 1;
  self->LocationJobTimer = -1;  // the one-time location job was never started
  NewArrayField(vm, self, self->LocationStates, 11);
  self->ServerSlot = 1;
  self->SlotCount = 1;
  NewArrayField(vm, self, self->LocationValues, 11);
  self->HomeLocation = 2;
}

void OfflineReport_ctor(bk::BkVm& vm, scr::OfflineReport* self) {
  rt::Frame frame(vm, meth::OfflineReport_ctor);
  NewArrayField(vm, self, self->Deltas, 10);
}

// ---- status queries ----

int32_t GameState_IsKind8OptionActive(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_IsKind8OptionActive);
  const scr::Kind8Facility* kind8 = Checked(vm, self->Kind8Facility);
  return IsBuiltAndIdle(kind8->Tile, kind8->BuildWorkLeft) && HasOption(Checked(vm, self->MainFacility), 4);
}

int32_t GameState_IsSite2Ready(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_IsSite2Ready);
  return IsSiteReady(vm, Checked(vm, self->WorldMap), 2);
}

int32_t GameState_IsUnplacedJob(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  return kind == kBaseLevelUp || kind == kMainLevelUp || kind == kRateUpgrade || kind == kExpansion;
}

int32_t GameState_HomeAnchorX(bk::BkVm& vm, scr::GameState* self) { return grid::HomeAnchorXOf(self->HomeStage); }
int32_t GameState_HomeAnchorY(bk::BkVm& vm, scr::GameState* self) { return grid::HomeAnchorYOf(self->HomeStage); }

// The tile of the footprint centred on the anchor point.
int32_t GameState_HomeAnchorTile(bk::BkVm& vm, scr::GameState* self) {
  return grid::ToTile(Sub(grid::HomeAnchorXOf(self->HomeStage), 3), Sub(grid::HomeAnchorYOf(self->HomeStage), 3));
}

// The tile of what a kind names; a site's tile only once it is claimed, and
// 0 for the jobs without a tile of their own.
int32_t GameState_TileOfKind(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameState_TileOfKind);
  return ForKind(self, kind,
                 Overloaded{[&](SiteClaim claim) {
                              scr::WorldMap* map = Checked(vm, self->WorldMap);
                              return Elem(vm, map->SiteLevels, claim.site) >= 0 ? Elem(vm, map->Tiles, claim.site) : 0;
                            },
                            [&](auto* facility) { return Checked(vm, facility)->Tile; },
                            [](auto) { return 0; }});
}

// A facility placed and finished, a site ready, the rate upgrade done, the
// map expanded; the level-ups (9 and 11) are never idle: they are only ever
// work.
int32_t GameState_IsKindBuiltAndIdle(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameState_IsKindBuiltAndIdle);
  return ForKind(self, kind,
                 Overloaded{[&](SiteClaim claim) { return IsSiteReady(vm, Checked(vm, self->WorldMap), claim.site); },
                            [&](RateUpgradeJob) { return Checked(vm, self->BaseCore)->RateUpgraded != 0; },
                            [&](ExpansionJob) { return Checked(vm, self->BaseCore)->MapTier == 2; },
                            [&](auto* facility) {
                              Checked(vm, facility);
                              return IsBuiltAndIdle(facility->Tile, facility->BuildWorkLeft);
                            },
                            [](auto) { return false; }});
}

int32_t GameState_StatusCode(bk::BkVm& vm, scr::GameState* self, int32_t built, int32_t busyWork, int32_t paused, int32_t full,
                             int32_t lowInput) {
  return StatusCode(built != 0, busyWork, paused, full != 0, lowInput != 0);
}

}  // namespace orv::bodies
