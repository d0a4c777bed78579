// The state of one base: the constructors of the game state and of every
// sub-object it owns, and the read-only status queries over them.
#include "model/grid.hpp"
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

namespace {

// A site that is claimed (level 0 or more) and no longer being claimed.
bool IsSiteReady(bk::BkVm& vm, scr::GameState* state, int32_t site) {
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  return Elem(vm, map->SiteLevels, site) >= 0 && !IsSiteBound(map, site);
}

}  // namespace

int32_t GameState_IsSite2Ready(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_IsSite2Ready);
  return IsSiteReady(vm, self, 2);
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
  switch (kind) {
    case kHome: return Checked(vm, self->Home)->Tile;
    case 2:
    case 3:
    case 4:
    case 5: {
      scr::WorldMap* map = Checked(vm, self->WorldMap);
      return Elem(vm, map->SiteLevels, kind - 1) >= 0 ? Elem(vm, map->Tiles, kind - 1) : 0;
    }
    case kKind6: return Checked(vm, self->Kind6Producer)->Tile;
    case kKind7: return Checked(vm, self->Kind7Producer)->Tile;
    case kKind8: return Checked(vm, self->Kind8Facility)->Tile;
    case kMain: return Checked(vm, self->MainFacility)->Tile;
    case kKind13: return Checked(vm, self->Kind13Producer)->Tile;
    default:
      if (IsLargeKind(kind)) return Checked(vm, LargeBuildingOfKind(self, kind))->Tile;
      return 0;
  }
}

int32_t GameState_IsKindBuiltAndIdle(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameState_IsKindBuiltAndIdle);
  switch (kind) {
    case kHome: {
      const scr::HomeBase* home = Checked(vm, self->Home);
      return IsBuiltAndIdle(home->Tile, home->BuildWorkLeft);
    }
    case 2:
    case 3:
    case 4:
    case 5: return IsSiteReady(vm, self, kind - 1);
    case kKind6: {
      const scr::Kind6Producer* p = Checked(vm, self->Kind6Producer);
      return IsBuiltAndIdle(p->Tile, p->BuildWorkLeft);
    }
    case kKind7: {
      const scr::Kind7Producer* p = Checked(vm, self->Kind7Producer);
      return IsBuiltAndIdle(p->Tile, p->BuildWorkLeft);
    }
    case kKind8: {
      const scr::Kind8Facility* f = Checked(vm, self->Kind8Facility);
      return IsBuiltAndIdle(f->Tile, f->BuildWorkLeft);
    }
    case kMain: {
      const scr::MainFacility* f = Checked(vm, self->MainFacility);
      return IsBuiltAndIdle(f->Tile, f->BuildWorkLeft);
    }
    case kRateUpgrade: return Checked(vm, self->BaseCore)->RateUpgraded != 0;
    case kKind13: {
      const scr::Kind13Producer* p = Checked(vm, self->Kind13Producer);
      return IsBuiltAndIdle(p->Tile, p->BuildWorkLeft);
    }
    case kExpansion: return Checked(vm, self->BaseCore)->MapTier == 2;
    default:
      if (IsLargeKind(kind)) {
        const scr::LargeBuilding* b = Checked(vm, LargeBuildingOfKind(self, kind));
        return IsBuiltAndIdle(b->Tile, b->BuildWorkLeft);
      }
      return false;  // 9 and 11 are never idle: they are only ever work
  }
}

int32_t GameState_StatusCode(bk::BkVm& vm, scr::GameState* self, int32_t built, int32_t busyWork, int32_t paused, int32_t full,
                             int32_t lowInput) {
  return StatusCode(built != 0, busyWork, paused, full != 0, lowInput != 0);
}

}  // namespace orv::bodies
