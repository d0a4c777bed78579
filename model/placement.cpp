// The rule checks: may a facility stand at a tile, may a site be claimed,
// may a facility be demolished. Each answers the empty text or the first
// reason that applies, in a fixed order, and changes nothing; the matching
// operation runs the same check first.
#include "model/queue_head.hpp"
#include "model/reasons.hpp"
#include "runtime/strings.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

// The zone test for the state's map tier and home stage; null when allowed.
bk::StringObject* ZoneReason(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  bk::StringObject* zone = TileGrid_ZoneText(vm, tile, Checked(vm, state->BaseCore)->MapTier, state->HomeStage);
  return IsAllowed(zone) ? nullptr : zone;
}

bk::StringObject* Reason(bk::StringObject* text) { return IsAllowed(text) ? nullptr : text; }

bk::StringObject* SitesReason(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  return Reason(WorldMap_WhyNotNearSites(vm, Checked(vm, state->WorldMap), tile));
}

bk::StringObject* LargeBuildingReason(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  return Reason(GameState_WhyNotNearLargeBuilding(vm, state, tile));
}

// The two worker tests: a facility that takes a worker of its own needs one
// free; one that worker 0 builds in its order needs all work finished.
bk::StringObject* NoFreeWorker(bk::BkVm& vm, scr::GameState* state) {
  return GameState_AllWorkersBusy(vm, state) ? Text(lit::WorkersBusyText) : nullptr;
}

bk::StringObject* WorkPending(bk::BkVm& vm, scr::GameState* state) {
  return GameState_IsAnyWorkPending(vm, state) ? Text(lit::WorkersBusyText) : nullptr;
}

bk::StringObject* Or(bk::StringObject* reason) { return reason != nullptr ? reason : Allowed(); }

}  // namespace

// ---- area checks ----

// The name of the first large building, from kind 18 down, whose footprint
// the tile's would overlap.
bk::StringObject* GameState_WhyNotNearLargeBuilding(bk::BkVm& vm, scr::GameState* self, int32_t tile) {
  rt::Frame frame(vm, meth::GameState_WhyNotNearLargeBuilding);
  for (int32_t kind = kLastLarge; kind >= kFirstLarge; --kind) {
    scr::LargeBuilding* building = Checked(vm, LargeBuildingOfKind(self, kind));
    if (grid::IsNear(tile, building->Tile)) return LargeBuilding_KindName(vm, building);
  }
  return Allowed();
}

// Everything that keeps a footprint off a tile except the kind-8 facility.
bk::StringObject* GameState_BlockingReasonAt(bk::BkVm& vm, scr::GameState* self, int32_t tile) {
  rt::Frame frame(vm, meth::GameState_BlockingReasonAt);
  if (auto* zone = ZoneReason(vm, self, tile)) return zone;
  if (NearHome(vm, self, tile)) return Text(lit::TooCloseToHomeText);
  if (NearKind6(vm, self, tile)) return Text(lit::TooCloseToKind6Text);
  if (NearKind7(vm, self, tile)) return Text(lit::TooCloseToKind7Text);
  if (auto* large = LargeBuildingReason(vm, self, tile)) return large;
  if (NearKind13(vm, self, tile)) return Text(lit::TooCloseToKind13Text);
  if (NearMain(vm, self, tile)) return Text(lit::TooCloseToMainText);
  return WorldMap_WhyNotNearSites(vm, Checked(vm, self->WorldMap), tile);
}

bk::StringObject* GameState_WhyNotAreaOrKind8(bk::BkVm& vm, scr::GameState* self, int32_t tile) {
  rt::Frame frame(vm, meth::GameState_WhyNotAreaOrKind8);
  if (auto* blocked = Reason(GameState_BlockingReasonAt(vm, self, tile))) return blocked;
  return NearKind8(vm, self, tile) ? Text(lit::TooCloseToKind8Text) : Allowed();
}

// ---- placement checks ----
// Each facility tests its neighbours in its own order; the order is part of
// the rule, since with several faults the player sees the first.

bk::StringObject* HomeBase_WhyNotPlace(bk::BkVm& vm, scr::HomeBase* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::HomeBase_WhyNotPlace);
  Checked(vm, state);
  if (self->Tile != 0) return Text(lit::HomeAlreadyPlacedText);
  if (auto* zone = ZoneReason(vm, state, tile)) return zone;
  if (NearKind6(vm, state, tile)) return Text(lit::TooCloseToKind6Text);
  if (auto* sites = SitesReason(vm, state, tile)) return sites;
  if (NearKind7(vm, state, tile)) return Text(lit::TooCloseToKind7Text);
  if (NearKind8(vm, state, tile)) return Text(lit::TooCloseToKind8Text);
  if (auto* large = LargeBuildingReason(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Text(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Text(lit::TooCloseToMainText);
  if (auto* busy = NoFreeWorker(vm, state)) return busy;
  return Or(ShortageOf(vm, 30, state->MainStock, lit::UnitMainText));
}

bk::StringObject* Kind6Producer_WhyNotPlace(bk::BkVm& vm, scr::Kind6Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind6Producer_WhyNotPlace);
  Checked(vm, state);
  if (self->Tile != 0) return Text(lit::AlreadyPlacedText);
  if (auto* zone = ZoneReason(vm, state, tile)) return zone;
  if (NearHome(vm, state, tile)) return Text(lit::TooCloseToHomeText);
  if (auto* sites = SitesReason(vm, state, tile)) return sites;
  if (NearKind7(vm, state, tile)) return Text(lit::TooCloseToKind7Text);
  if (NearKind8(vm, state, tile)) return Text(lit::TooCloseToKind8Text);
  if (auto* large = LargeBuildingReason(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Text(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Text(lit::TooCloseToMainText);
  if (auto* pending = WorkPending(vm, state)) return pending;
  return Or(ShortageOf(vm, 50, state->MainStock, lit::UnitMainText));
}

bk::StringObject* Kind7Producer_WhyNotPlace(bk::BkVm& vm, scr::Kind7Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind7Producer_WhyNotPlace);
  Checked(vm, state);
  if (self->Tile != 0) return Text(lit::AlreadyPlacedText);
  if (auto* zone = ZoneReason(vm, state, tile)) return zone;
  if (NearHome(vm, state, tile)) return Text(lit::TooCloseToHomeText);
  if (NearKind6(vm, state, tile)) return Text(lit::TooCloseToKind6Text);
  if (auto* sites = SitesReason(vm, state, tile)) return sites;
  if (NearKind8(vm, state, tile)) return Text(lit::TooCloseToKind8Text);
  if (auto* large = LargeBuildingReason(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Text(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Text(lit::TooCloseToMainText);
  if (auto* pending = WorkPending(vm, state)) return pending;
  if (Elem(vm, Checked(vm, state->WorldMap)->SiteLevels, 1) < 0) return Text(lit::NeedsSite1Text);
  if (Checked(vm, state->Kind6Producer)->Tile == 0) return Text(lit::NeedsKind6Text);
  return Or(ShortageOf(vm, 60, state->MainStock, lit::UnitMainText));
}

bk::StringObject* Kind8Facility_WhyNotPlace(bk::BkVm& vm, scr::Kind8Facility* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind8Facility_WhyNotPlace);
  Checked(vm, state);
  if (self->Tile != 0) return Text(lit::AlreadyPlacedText);
  if (auto* blocked = Reason(GameState_BlockingReasonAt(vm, state, tile))) return blocked;
  if (auto* pending = WorkPending(vm, state)) return pending;
  const scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  if (kind7->Tile == 0) return Text(lit::NeedsKind7Text);
  if (auto* short7 = ShortageOf(vm, 3, kind7->Stock, lit::UnitKind7Text)) return short7;
  return Or(ShortageOf(vm, 6, Checked(vm, state->Kind6Producer)->Stock, lit::UnitKind6Text));
}

bk::StringObject* MainFacility_WhyNotPlace(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::MainFacility_WhyNotPlace);
  Checked(vm, state);
  if (self->Tile > 0) return Text(lit::AlreadyPlacedText);
  if (auto* blocked = Reason(GameState_BlockingReasonAt(vm, state, tile))) return blocked;
  if (NearKind8(vm, state, tile)) return Text(lit::TooCloseToKind8Text);
  if (auto* pending = WorkPending(vm, state)) return pending;
  const scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  if (kind7->Tile == 0) return Text(lit::NeedsKind7Text);
  return Or(ShortageOf(vm, 4, kind7->Stock, lit::UnitKind7Text));
}

bk::StringObject* Kind13Producer_WhyNotPlace(bk::BkVm& vm, scr::Kind13Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind13Producer_WhyNotPlace);
  Checked(vm, state);
  if (self->Tile != 0) return Text(lit::AlreadyPlacedText);
  if (auto* area = Reason(GameState_WhyNotAreaOrKind8(vm, state, tile))) return area;
  if (!GameState_IsSite2Ready(vm, state)) return Text(lit::NeedsSite2Text);
  if (auto* busy = NoFreeWorker(vm, state)) return busy;
  return Or(ShortageOf(vm, 70, state->MainStock, lit::UnitMainText));
}

bk::StringObject* LargeBuilding_WhyNotPlace(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::LargeBuilding_WhyNotPlace);
  Checked(vm, state);
  if (self->Tile > 0) return Text(lit::AlreadyPlacedText);
  if (auto* area = Reason(GameState_WhyNotAreaOrKind8(vm, state, tile))) return area;
  if (!LargeBuilding_HasPrerequisite(vm, self, state)) return Text(self->Kind == 18 ? lit::NeedsKind17Text : lit::NeedsSite3Text);
  if (auto* busy = NoFreeWorker(vm, state)) return busy;
  return Or(ShortageOf(vm, LargeBuilding_BuildCost(vm, self), state->MainStock, lit::UnitMainText));
}

// Kind 18 needs the kind-17 building active; the others site 3 claimed and
// no longer being claimed.
int32_t LargeBuilding_HasPrerequisite(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::LargeBuilding_HasPrerequisite);
  Checked(vm, state);
  return LargePrerequisiteMet(vm, self, state);
}

// ---- the claim of a site ----

// The claim of site i (job kind i + 1) at tile t. The kind-6 producer does
// not keep a claim away.
bk::StringObject* WorldMap_WhyNotClaim(bk::BkVm& vm, scr::WorldMap* self, scr::GameState* state, int32_t site, int32_t tile) {
  rt::Frame frame(vm, meth::WorldMap_WhyNotClaim);
  Checked(vm, state);
  if (site < 1 || site > 4) return Text(lit::ClaimBadSiteText);
  if (Elem(vm, self->SiteLevels, site) >= 0) return Text(lit::ClaimAlreadyClaimedText);
  if (auto* zone = ZoneReason(vm, state, tile)) return zone;
  if (NearHome(vm, state, tile)) return Text(lit::TooCloseToHomeText);
  if (tile != Elem(vm, self->Tiles, site))
    return rt::ConcatStrings2(vm, Text(lit::ClaimNotSiteTileText), WorldMap_SiteName(vm, self, site));
  if (NearKind7(vm, state, tile)) return Text(lit::TooCloseToKind7Text);
  if (NearKind8(vm, state, tile)) return Text(lit::TooCloseToKind8Text);
  if (auto* large = LargeBuildingReason(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Text(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Text(lit::TooCloseToMainText);
  if (auto* busy = NoFreeWorker(vm, state)) return busy;
  return Or(ShortageOf(vm, WorldMap_ClaimCost(vm, self, site), state->MainStock, lit::UnitMainText));
}

// ---- demolition ----

// Why the facility of a kind cannot be demolished now: nothing may depend on
// it, no work may be pending and the last refund must have been paid.
bk::StringObject* GameState_WhyNotDemolish(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameState_WhyNotDemolish);
  if (GameState_TileOfKind(vm, self, kind) == 0) return Text(lit::DemolishNotPlacedText);
  if (GameState_IsAnyWorkPending(vm, self)) return Text(lit::DemolishWorkPendingText);
  if (PlacedItemList_Count(vm, Checked(vm, self->BuildQueue)) > 0) return Text(lit::DemolishWorkPendingText);
  if (self->RefundKind > 0) return Text(lit::DemolishRefundPendingText);
  if (kind == kHome) {
    if (Checked(vm, self->Expedition)->Activity != 0) return Text(lit::DemolishTravellerBusyText);
    const scr::Fleet* fleet = Checked(vm, self->Fleet);
    if (fleet->Unlocked != 0 || fleet->OrderType != 0) return Text(lit::DemolishFleetText);
  }
  if (kind == kKind8 && self->WorkerCount > 1) return Text(lit::DemolishExtraWorkersText);
  if (kind == kMain) {
    const scr::MainFacility* main = Checked(vm, self->MainFacility);
    if (main->OptionBits > 0 || main->Option != 0 || main->Level > 1) return Text(lit::DemolishMainInUseText);
  }
  if (kind == kKind6 && Checked(vm, self->Kind7Producer)->Tile > 0) return Text(lit::DemolishNeededByKind7Text);
  if (kind == kKind7 && (Checked(vm, self->Kind8Facility)->Tile > 0 || Checked(vm, self->MainFacility)->Tile > 0))
    return Text(lit::DemolishNeededByKinds8And10Text);
  if (kind == 2 && Checked(vm, self->Kind7Producer)->Tile > 0) return Text(lit::DemolishSite1NeededText);
  if (kind == 3 && Checked(vm, self->Kind13Producer)->Tile > 0) return Text(lit::DemolishSite2NeededText);
  if (kind == 4) {
    for (int32_t large = kFirstLarge; large <= 17; ++large)  // kind 18 does not use the site
      if (Checked(vm, LargeBuildingOfKind(self, large))->Tile > 0) return Text(lit::DemolishSite3NeededText);
  }
  if (kind == 16 && (self->StorageTier > 0 || Checked(vm, self->Kind14Building)->Count > 100 ||
                     Checked(vm, self->Kind15Building)->Count > 100))
    return Text(lit::DemolishStorageText);
  if (kind == 18 && Checked(vm, self->Kind18Building)->Count > 0) return Text(lit::DemolishKind18InUseText);
  if (kind == 17 && Kind17LevelOf(vm, self) > 0) return Text(lit::DemolishKind17ActiveText);
  if ((kind == 14 || kind == 15) && Kind17LevelOf(vm, self) > 0) return Text(lit::DemolishNeededByKind17Text);
  return Allowed();
}

}  // namespace orv::bodies
