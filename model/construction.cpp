// The operations that start work on the base. Each runs its check first and
// changes nothing, pays nothing, when the check refuses; otherwise it pays
// the whole price, takes a worker where its job needs one (before the work
// counter is set, so the new work does not make worker 0 look busy), and
// records the work. Each answers whether it did anything.
#include "model/placement_rules.hpp"
#include "model/workers.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

// Turns the reason given by a check into a yes or no. The demolition start uses it because its
// check answers with a reason object, while the placement checks can be tested directly.
bool Refused(bk::StringObject* reason) { return !IsAllowed(reason); }

scr::MainFacility* MainOf(bk::BkVm& vm, scr::GameState* state) { return Checked(vm, state->MainFacility); }

}  // namespace

// ---- placements ----

int32_t HomeBase_Place(bk::BkVm& vm, scr::HomeBase* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::HomeBase_Place);
  if (HomePlaceRefusal(vm, self, state, tile)) return false;
  // The price is written out here, while the demolition refund is half of what GameState_BuildCost
  // gives for the kind. A price changed here does not change that refund by itself.
  state->MainStock = Sub(state->MainStock, 30);
  GameState_TakeWorkerSlot(vm, state, kHome);
  self->Tile = tile;
  // The boost is applied once, to the base work of 6, and the result is what gets stored.
  self->BuildWorkLeft = Boosted(MainOf(vm, state), 6);
  return true;
}

// Kinds 6, 7, 8 and 10 take no worker slot: worker 0 builds them in its order.
int32_t Kind6Producer_Place(bk::BkVm& vm, scr::Kind6Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind6Producer_Place);
  if (Kind6PlaceRefusal(vm, self, state, tile)) return false;
  state->MainStock = Sub(state->MainStock, 50);
  self->Tile = tile;
  self->BuildWorkLeft = Boosted(MainOf(vm, state), 8);
  return true;
}

// Same steps as the kind-6 placement, with a price of 60 from the main stock and a base work of
// 10.
int32_t Kind7Producer_Place(bk::BkVm& vm, scr::Kind7Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind7Producer_Place);
  if (Kind7PlaceRefusal(vm, self, state, tile)) return false;
  state->MainStock = Sub(state->MainStock, 60);
  self->Tile = tile;
  self->BuildWorkLeft = Boosted(MainOf(vm, state), 10);
  return true;
}

// Paid from two producer stocks instead of the main stock, so both producers are fetched before
// either stock is touched.
int32_t Kind8Facility_Place(bk::BkVm& vm, scr::Kind8Facility* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind8Facility_Place);
  if (Kind8PlaceRefusal(vm, self, state, tile)) return false;
  scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  // Demolition later gives back 3 of these 6 units and 1 of the 3 kind-7 units, which is half of
  // each, rounded down.
  kind6->Stock = Sub(kind6->Stock, 6);
  kind7->Stock = Sub(kind7->Stock, 3);
  self->Tile = tile;
  self->BuildWorkLeft = Boosted(MainOf(vm, state), 12);
  return true;
}

// The main facility's own build is never shortened by its boost.
int32_t MainFacility_Place(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::MainFacility_Place);
  if (MainPlaceRefusal(vm, self, state, tile)) return false;
  scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  // Demolishing the main facility pays back 2 of these 4 units.
  kind7->Stock = Sub(kind7->Stock, 4);
  self->Tile = tile;
  self->BuildWorkLeft = 12;
  return true;
}

// Unlike kinds 6 and 7, this producer occupies a worker, so the slot is taken between the payment
// and the setting of the work.
int32_t Kind13Producer_Place(bk::BkVm& vm, scr::Kind13Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind13Producer_Place);
  if (Kind13PlaceRefusal(vm, self, state, tile)) return false;
  state->MainStock = Sub(state->MainStock, 70);
  GameState_TakeWorkerSlot(vm, state, kKind13);
  self->Tile = tile;
  self->BuildWorkLeft = Boosted(MainOf(vm, state), 10);
  return true;
}

// One class serves several kinds of building, so price, work and job kind all come from the
// object. Demolition clears such a building in place and keeps its kind, which lets the same
// object be placed again.
int32_t LargeBuilding_Place(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::LargeBuilding_Place);
  if (LargePlaceRefusal(vm, self, state, tile)) return false;
  state->MainStock = Sub(state->MainStock, LargeBuilding_BuildCost(vm, self));
  GameState_TakeWorkerSlot(vm, state, self->Kind);
  self->Tile = tile;
  self->BuildWorkLeft = Boosted(MainOf(vm, state), LargeBuilding_BuildWork(vm, self));
  return true;
}

// The claim of site i: the site's level becomes 0 at once, and the claim's
// work is kept in the claim slot of the worker that took it.
int32_t WorldMap_ClaimSite(bk::BkVm& vm, scr::WorldMap* self, scr::GameState* state, int32_t site, int32_t tile) {
  rt::Frame frame(vm, meth::WorldMap_ClaimSite);
  if (ClaimRefusal(vm, self, state, site, tile)) return false;
  // The price is 5 * site + 20, so site 1 costs 25 and site 4 costs 40.
  state->MainStock = Sub(state->MainStock, WorldMap_ClaimCost(vm, self, site));
  // The base work is site + 4, for example 7 for site 3, before the boost. It is worked out ahead
  // of the switch because each branch stores the same amount.
  const int32_t work = Boosted(MainOf(vm, state), WorldMap_ClaimWork(vm, self, site));
  // Job kinds 2 to 5 stand for sites 1 to 4, hence site + 1; the end of a demolition turns the
  // kind back with kind - 1. The answer is one higher than the number in the field names: 3
  // selects the Worker2 fields and 2 the Worker1 fields.
  switch (GameState_TakeWorkerSlot(vm, state, site + 1)) {
    case 3:
      self->Worker2Site = site;
      self->Worker2SiteWorkLeft = work;
      break;
    case 2:
      self->Worker1Site = site;
      self->Worker1SiteWorkLeft = work;
      break;
    // Any answer other than 2 or 3 lands on worker 0.
    default:
      self->Worker0Site = site;
      self->Worker0SiteWorkLeft = work;
      break;
  }
  // Level 0 marks the site as taken; the end of a demolition writes -1 to make it unclaimed again.
  SetElem(vm, self->SiteLevels, site, 0);
  return true;
}

// ---- jobs without a tile ----
// Conditions are tested in order and the first that fails refuses.

int32_t GameState_StartLevelUp(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_StartLevelUp);
  // A level-up already under way refuses a second one, and level 5 is the last.
  if (AllWorkersBusy(vm, self) || self->LevelUpWorkLeft > 0 || self->BaseLevel >= 5) return false;
  const int32_t price = GameState_LevelUpCost(vm, self);
  if (self->MainStock < price) return false;
  self->MainStock = Sub(self->MainStock, price);
  GameState_TakeWorkerSlot(vm, self, kBaseLevelUp);
  // The work is 8 times the present level, before the boost: going up from level 3 starts from 24.
  // The level itself does not change here.
  self->LevelUpWorkLeft = GameState_LevelUpWork(vm, self);
  return true;
}

int32_t MainFacility_StartLevelUp(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::MainFacility_StartLevelUp);
  // The result is dropped; the call is made for its check alone, before the facility's own fields
  // are tested.
  Checked(vm, state);
  // A running option blocks the level-up, and StartOption refuses while level-up work is left, so
  // the two never start on top of each other.
  if (!IsBuiltAndIdle(self->Tile, self->BuildWorkLeft) || self->Level >= 5 || self->Option != 0 || self->LevelUpWorkLeft > 0)
    return false;
  if (AllWorkersBusy(vm, state)) return false;
  scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  const int32_t price = MainFacility_LevelUpCost(vm, self);
  if (kind7->Stock < price) return false;
  kind7->Stock = Sub(kind7->Stock, price);
  GameState_TakeWorkerSlot(vm, state, kMainLevelUp);
  // The base work is 4 * level + 8, so 16 at level 2, and the facility then applies its own boost
  // to it.
  self->LevelUpWorkLeft = MainFacility_LevelUpWork(vm, self);
  return true;
}

// Can be done once: a set RateUpgraded refuses for good, and work still left refuses a second
// start in the meantime.
int32_t BaseCore_StartRateUpgrade(bk::BkVm& vm, scr::BaseCore* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::BaseCore_StartRateUpgrade);
  Checked(vm, state);
  if (self->RateUpgraded != 0 || self->RateUpgradeWorkLeft > 0 || AllWorkersBusy(vm, state)) return false;
  if (state->MainStock < 50) return false;
  state->MainStock = Sub(state->MainStock, 50);
  GameState_TakeWorkerSlot(vm, state, kRateUpgrade);
  self->RateUpgradeWorkLeft = Boosted(MainOf(vm, state), 10);
  return true;
}

// Open at map tier 1 and no other. It is paid from two producer stocks, 80 of kind 6 and 30 of
// kind 13, and both amounts are tested before either is taken, so a shortage of the second leaves
// the first whole.
int32_t BaseCore_StartExpansion(bk::BkVm& vm, scr::BaseCore* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::BaseCore_StartExpansion);
  Checked(vm, state);
  if (self->MapTier != 1 || self->ExpansionWorkLeft > 0 || AllWorkersBusy(vm, state)) return false;
  scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  if (kind6->Stock < 80) return false;
  scr::Kind13Producer* kind13 = Checked(vm, state->Kind13Producer);
  if (kind13->Stock < 30) return false;
  kind6->Stock = Sub(kind6->Stock, 80);
  kind13->Stock = Sub(kind13->Stock, 30);
  GameState_TakeWorkerSlot(vm, state, kExpansion);
  self->ExpansionWorkLeft = Boosted(MainOf(vm, state), 20);
  return true;
}

// ---- options of the main facility ----

// An option takes no worker; the tick counts its timer down.
int32_t MainFacility_StartOption(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state, int32_t option) {
  rt::Frame frame(vm, meth::MainFacility_StartOption);
  Checked(vm, state);
  if (!IsBuiltAndIdle(self->Tile, self->BuildWorkLeft) || self->LevelUpWorkLeft > 0) return false;
  // A level-up that is still waiting in the build queue blocks an option as well, although no work
  // has begun on it.
  if (PlacedItemList_IndexOfKind(vm, Checked(vm, state->BuildQueue), kMainLevelUp) >= 0) return false;
  // Options are numbered 1 to 4 and one runs at a time; Option is 0 when none does.
  if (option < 1 || option > 4 || self->Option != 0) return false;
  // An option already held cannot be started again, and 2 and 4 also need 1 and 3 to be held
  // first.
  if (HasOption(self, option) || !MainFacility_IsOptionAvailable(vm, self, option)) return false;
  // Option 4 alone also needs the kind-8 facility to be standing and finished.
  if (option == 4) {
    const scr::Kind8Facility* kind8 = Checked(vm, state->Kind8Facility);
    if (!IsBuiltAndIdle(kind8->Tile, kind8->BuildWorkLeft)) return false;
  }
  scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  // Options 1 to 4 cost 2, 4, 6 and 12 kind-7 units.
  const int32_t price = MainFacility_OptionCost(vm, self, option);
  if (kind7->Stock < price) return false;
  kind7->Stock = Sub(kind7->Stock, price);
  self->Option = option;
  // The duration is fixed at the start from the present level: option 2 at level 3 takes (11 - 3)
  // * 90 / 10 = 72.
  self->OptionTimer = MainFacility_OptionDuration(vm, self, option);
  return true;
}

// Stops the running option with a refund that fits the kind-7 stock.
int32_t MainFacility_CancelOption(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state, int32_t option) {
  rt::Frame frame(vm, meth::MainFacility_CancelOption);
  Checked(vm, state);
  // With nothing running, Option is 0 and would match a request for 0, so that number is refused
  // by name. The caller must name the option that is really running.
  if (option == 0 || option != self->Option) return false;
  // Must be read before Option is cleared, since the refund of option 0 is 0. Option 4 gives back
  // 6 of its 12 units, or 4 if the stock has room for just 4; the rest is lost.
  const int32_t refund = MainFacility_OptionRefund(vm, self, state);
  scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  kind7->Stock = Add(kind7->Stock, refund);
  self->Option = 0;
  self->OptionTimer = 0;
  return true;
}

// ---- workers, storage, the one-time unlock ----

// Hires worker `count` (2 or 3): needs option 4 with the kind-8 facility
// finished, and pays both stocks.
int32_t GameState_AddWorker(bk::BkVm& vm, scr::GameState* self, int32_t count) {
  rt::Frame frame(vm, meth::GameState_AddWorker);
  if (!GameState_IsKind8OptionActive(vm, self)) return false;
  // The caller names the worker it expects to get, so a repeated request for worker 2 is refused
  // once there are two.
  if (count != Add(self->WorkerCount, 1) || count > 3) return false;
  scr::Kind7Producer* kind7 = Checked(vm, self->Kind7Producer);
  scr::Kind6Producer* kind6 = Checked(vm, self->Kind6Producer);
  // Both prices depend on WorkerCount and so are read before it rises: 28 and 35 for the second
  // worker, 140 and 175 for the third.
  const int32_t price7 = GameState_NextWorkerKind7Cost(vm, self), price6 = GameState_NextWorkerKind6Cost(vm, self);
  if (kind7->Stock < price7 || kind6->Stock < price6) return false;
  kind7->Stock = Sub(kind7->Stock, price7);
  kind6->Stock = Sub(kind6->Stock, price6);
  self->WorkerCount = Add(self->WorkerCount, 1);
  return true;
}

namespace {

// The storage-tier jobs are started on a finished kind-16 building.
bool Kind16Stands(bk::BkVm& vm, scr::GameState* state) {
  const scr::LargeBuilding* kind16 = Checked(vm, state->Kind16Building);
  return kind16->Tile != 0 && kind16->BuildWorkLeft == 0;
}

}  // namespace

// Takes effect at once, with no worker and no work counter. The tier must be exactly 0, so the
// price cannot be paid twice.
int32_t GameState_RaiseStorageTier1(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_RaiseStorageTier1);
  if (!Kind16Stands(vm, self) || self->StorageTier != 0 || self->MainStock < 160) return false;
  self->MainStock = Sub(self->MainStock, 160);
  self->StorageTier = 1;
  return true;
}

// Follows tier 1 and cannot skip it. The price is split between 240 of the main stock and 30 of
// kind 6, and both are tested before anything is paid.
int32_t GameState_RaiseStorageTier2(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_RaiseStorageTier2);
  if (!Kind16Stands(vm, self) || self->StorageTier != 1 || self->MainStock < 240) return false;
  scr::Kind6Producer* kind6 = Checked(vm, self->Kind6Producer);
  if (kind6->Stock < 30) return false;
  self->MainStock = Sub(self->MainStock, 240);
  kind6->Stock = Sub(kind6->Stock, 30);
  self->StorageTier = 2;
  return true;
}

// Sets a flag that makes every later call refuse while it stays set. The main facility must be
// finished, at level 2 or higher, and busy with neither a level-up nor an option.
int32_t GameState_TryOneTimeUnlock(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_TryOneTimeUnlock);
  if (self->OneTimeUnlock != 0) return false;
  const scr::MainFacility* main = MainOf(vm, self);
  if (main->Tile <= 0 || main->BuildWorkLeft != 0 || main->Level < 2 || main->LevelUpWorkLeft > 0 || main->Option != 0)
    return false;
  scr::Kind7Producer* kind7 = Checked(vm, self->Kind7Producer);
  // Demolition work in progress on any kind refuses the unlock, not just work on the main
  // facility.
  if (kind7->Stock < 12 || self->DemolitionWorkLeft > 0) return false;
  kind7->Stock = Sub(kind7->Stock, 12);
  self->OneTimeUnlock = 1;
  return true;
}

// ---- the producers' pause switches ----

namespace {

// A template, so that one body serves the three producer classes through the field names they
// share. A producer that is not placed or still being built refuses the switch; otherwise the
// value is stored as given, and the answer is true even if it was already set.
template <typename Producer>
bool SetPaused(Producer* producer, int32_t value) {
  if (producer->Tile == 0 || producer->BuildWorkLeft > 0) return false;
  producer->Paused = value;
  return true;
}

}  // namespace

int32_t Kind6Producer_SetPaused(bk::BkVm& vm, scr::Kind6Producer* self, int32_t value) { return SetPaused(self, value); }
int32_t Kind7Producer_SetPaused(bk::BkVm& vm, scr::Kind7Producer* self, int32_t value) { return SetPaused(self, value); }
int32_t Kind13Producer_SetPaused(bk::BkVm& vm, scr::Kind13Producer* self, int32_t value) { return SetPaused(self, value); }

// ---- demolition ----

// Starts 8 seconds of demolition of what stands at the tile; worker 0 takes it
// first in its order, and whatever produces stops at once.
int32_t GameState_StartDemolition(bk::BkVm& vm, scr::GameState* self, int32_t kind, int32_t tile) {
  rt::Frame frame(vm, meth::GameState_StartDemolition);
  // An unplaced kind has tile 0 and would match a request for tile 0, so the tile must be positive
  // as well as equal.
  if (tile <= 0 || tile != GameState_TileOfKind(vm, self, kind)) return false;
  if (Refused(GameState_WhyNotDemolish(vm, self, kind))) return false;
  // The kind is kept because GameState_FinishDemolition reads it to know what to remove; that step
  // then hands it to RefundKind for the refund.
  self->DemolitionKind = kind;
  self->DemolitionWorkLeft = 8;
  // Pausing lasts until the removal: a producer is then replaced by a fresh object, and a large
  // building has Paused set back to 0. Kinds not listed here just get the demolition work.
  switch (kind) {
    case kKind6: Checked(vm, self->Kind6Producer)->Paused = 1; break;
    case kKind7: Checked(vm, self->Kind7Producer)->Paused = 1; break;
    case kKind13: Checked(vm, self->Kind13Producer)->Paused = 1; break;
    case 14:
    case 15:
    case 18: Checked(vm, LargeBuildingOfKind(self, kind))->Paused = 1; break;
    default: break;
  }
  return true;
}

}  // namespace orv::bodies
