// The rule checks: may a facility stand at a tile, may a site be claimed,
// may a facility be demolished. Each answers the empty text or the first
// reason that applies, in a fixed order, and changes nothing; the matching
// operation runs the same check first.
#include "model/placement_rules.hpp"
#include "model/queue_head.hpp"
#include "runtime/strings.hpp"

namespace orv::model {

namespace {

// The zone test for the state's map tier and home stage.
Refusal ZoneRefusal(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  // ZoneReason answers 0 for a permitted tile and otherwise the number of a text, which goes into
  // the refusal as it is. A new zone reason must therefore be a text number too.
  const int32_t zone = grid::ZoneReason(tile, Checked(vm, state->BaseCore)->MapTier, state->HomeStage);
  return zone == 0 ? Refusal{} : Refusal::Of(zone);
}

// Fetches the world map from the state so that the placement checks can test the sites in one call
// at whatever point their order asks for.
Refusal SitesRefusalOf(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  return SitesRefusal(vm, Checked(vm, state->WorldMap), tile);
}

// The name of the first large building, from kind 18 down, whose footprint
// the tile's would overlap.
Refusal LargeBuildingRefusal(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  // The loop runs downwards, so a tile near both the kind-18 and the kind-14 building is answered
  // with the name of kind 18. Reversing it would change the text the player sees, not whether the
  // tile is refused.
  for (int32_t kind = kLastLarge; kind >= kFirstLarge; --kind) {
    scr::LargeBuilding* building = Checked(vm, LargeBuildingOfKind(state, kind));
    if (grid::IsNear(tile, building->Tile)) return Refusal::Of(LargeKindNameLiteral(building->Kind));
  }
  return {};
}

// A near facility, by its too-close text.
Refusal Near(bool near, int32_t literal) { return near ? Refusal::Of(literal) : Refusal{}; }

// The two worker tests: a facility that takes a worker of its own needs one
// free; one that worker 0 builds in its order needs all work finished.
Refusal NoFreeWorker(bk::BkVm& vm, scr::GameState* state) {
  // Near serves here as a plain "refuse with this text if true"; nothing about distance is tested.
  return Near(bodies::GameState_AllWorkersBusy(vm, state) != 0, lit::WorkersBusyText);
}

// Gives the same text as NoFreeWorker though the condition differs, so the text alone does not
// tell which of the two tests refused.
Refusal WorkPending(bk::BkVm& vm, scr::GameState* state) {
  return Near(bodies::GameState_IsAnyWorkPending(vm, state) != 0, lit::WorkersBusyText);
}

Refusal AreaOrKind8Refusal(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  // A Refusal declared in a condition counts as true when it holds a reason, so the line passes on
  // the first reason found and otherwise falls through. The checks below are all chained this way.
  if (Refusal blocked = BlockingRefusalAt(vm, state, tile)) return blocked;
  return Near(NearKind8(vm, state, tile), lit::TooCloseToKind8Text);
}

}  // namespace

// The neighbour chain shared by the kind-8, main, kind-13 and large building checks. Kind 8 is
// left out, because the kind-8 check uses the chain for itself; the others add that test right
// after it. The home, kind-6, kind-7 and claim checks write out chains of their own, since their
// order differs and each leaves some neighbour out.
Refusal BlockingRefusalAt(bk::BkVm& vm, scr::GameState* state, int32_t tile) {
  if (Refusal zone = ZoneRefusal(vm, state, tile)) return zone;
  if (NearHome(vm, state, tile)) return Refusal::Of(lit::TooCloseToHomeText);
  if (NearKind6(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind6Text);
  if (NearKind7(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind7Text);
  if (Refusal large = LargeBuildingRefusal(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Refusal::Of(lit::TooCloseToMainText);
  return SitesRefusalOf(vm, state, tile);
}

// Each facility tests its neighbours in its own order; the order is part of
// the rule, since with several faults the player sees the first.

Refusal HomePlaceRefusal(bk::BkVm& vm, scr::HomeBase* self, scr::GameState* state, int32_t tile) {
  // The result is dropped: the call is made only for its check of the state, ahead of the first
  // test, which reads nothing but the facility itself.
  Checked(vm, state);
  // Tile 0 stands for "not placed", so any other value ends the check before the new tile is
  // looked at.
  if (self->Tile != 0) return Refusal::Of(lit::HomeAlreadyPlacedText);
  if (Refusal zone = ZoneRefusal(vm, state, tile)) return zone;
  if (NearKind6(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind6Text);
  if (Refusal sites = SitesRefusalOf(vm, state, tile)) return sites;
  if (NearKind7(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind7Text);
  if (NearKind8(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind8Text);
  if (Refusal large = LargeBuildingRefusal(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Refusal::Of(lit::TooCloseToMainText);
  // The home takes a free worker, so other work may still be running. Kinds 6, 7, 8 and the main
  // facility use WorkPending at this point instead.
  if (Refusal busy = NoFreeWorker(vm, state)) return busy;
  // The price comes last, so a shortage is reported only for a tile and a moment that are
  // otherwise fine. An empty result here means the placement is allowed.
  return Refusal::Short(MainPriceOf(self), state->MainStock, lit::UnitMainText);
}

Refusal Kind6PlaceRefusal(bk::BkVm& vm, scr::Kind6Producer* self, scr::GameState* state, int32_t tile) {
  Checked(vm, state);
  if (self->Tile != 0) return Refusal::Of(lit::AlreadyPlacedText);
  if (Refusal zone = ZoneRefusal(vm, state, tile)) return zone;
  if (NearHome(vm, state, tile)) return Refusal::Of(lit::TooCloseToHomeText);
  if (Refusal sites = SitesRefusalOf(vm, state, tile)) return sites;
  if (NearKind7(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind7Text);
  if (NearKind8(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind8Text);
  if (Refusal large = LargeBuildingRefusal(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Refusal::Of(lit::TooCloseToMainText);
  // All work must be finished here, not just one worker free: this is one of the facilities worker
  // 0 builds in its order.
  if (Refusal pending = WorkPending(vm, state)) return pending;
  return Refusal::Short(MainPriceOf(self), state->MainStock, lit::UnitMainText);
}

Refusal Kind7PlaceRefusal(bk::BkVm& vm, scr::Kind7Producer* self, scr::GameState* state, int32_t tile) {
  Checked(vm, state);
  if (self->Tile != 0) return Refusal::Of(lit::AlreadyPlacedText);
  if (Refusal zone = ZoneRefusal(vm, state, tile)) return zone;
  if (NearHome(vm, state, tile)) return Refusal::Of(lit::TooCloseToHomeText);
  if (NearKind6(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind6Text);
  if (Refusal sites = SitesRefusalOf(vm, state, tile)) return sites;
  if (NearKind8(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind8Text);
  if (Refusal large = LargeBuildingRefusal(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Refusal::Of(lit::TooCloseToMainText);
  if (Refusal pending = WorkPending(vm, state)) return pending;
  // A negative level marks an unclaimed site, the same reading ClaimRefusal uses; level 0 already
  // counts as claimed.
  if (Elem(vm, Checked(vm, state->WorldMap)->SiteLevels, 1) < 0) return Refusal::Of(lit::NeedsSite1Text);
  // GameState_WhyNotDemolish holds the other half of this rule: kind 6 cannot be demolished while
  // kind 7 stands. Change both together.
  if (Checked(vm, state->Kind6Producer)->Tile == 0) return Refusal::Of(lit::NeedsKind6Text);
  return Refusal::Short(MainPriceOf(self), state->MainStock, lit::UnitMainText);
}

Refusal Kind8PlaceRefusal(bk::BkVm& vm, scr::Kind8Facility* self, scr::GameState* state, int32_t tile) {
  Checked(vm, state);
  if (self->Tile != 0) return Refusal::Of(lit::AlreadyPlacedText);
  // The chain is called without the kind-8 test, since the only kind-8 facility is the one being
  // placed and the line above has shown that it has no tile.
  if (Refusal blocked = BlockingRefusalAt(vm, state, tile)) return blocked;
  if (Refusal pending = WorkPending(vm, state)) return pending;
  const scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  if (kind7->Tile == 0) return Refusal::Of(lit::NeedsKind7Text);
  // This facility is paid for in goods, 3 of kind 7 and 6 of kind 6, and not from MainStock. With
  // 2 of kind 7 and none of kind 6 the player is told only about kind 7; the kind-6 shortage shows
  // once the first is met.
  if (Refusal short7 = Refusal::Short(3, kind7->Stock, lit::UnitKind7Text)) return short7;
  return Refusal::Short(6, Checked(vm, state->Kind6Producer)->Stock, lit::UnitKind6Text);
}

Refusal MainPlaceRefusal(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state, int32_t tile) {
  Checked(vm, state);
  if (self->Tile > 0) return Refusal::Of(lit::AlreadyPlacedText);
  if (Refusal blocked = BlockingRefusalAt(vm, state, tile)) return blocked;
  if (NearKind8(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind8Text);
  if (Refusal pending = WorkPending(vm, state)) return pending;
  const scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  if (kind7->Tile == 0) return Refusal::Of(lit::NeedsKind7Text);
  // Only kind-7 goods are asked for, 4 of them; MainStock plays no part in this check.
  return Refusal::Short(4, kind7->Stock, lit::UnitKind7Text);
}

Refusal Kind13PlaceRefusal(bk::BkVm& vm, scr::Kind13Producer* self, scr::GameState* state, int32_t tile) {
  Checked(vm, state);
  if (self->Tile != 0) return Refusal::Of(lit::AlreadyPlacedText);
  if (Refusal area = AreaOrKind8Refusal(vm, state, tile)) return area;
  // The site must be ready, not merely have a level of 0 or above as the kind-7 check accepts for
  // site 1.
  if (!IsSiteReady(vm, Checked(vm, state->WorldMap), 2)) return Refusal::Of(lit::NeedsSite2Text);
  if (Refusal busy = NoFreeWorker(vm, state)) return busy;
  return Refusal::Short(MainPriceOf(self), state->MainStock, lit::UnitMainText);
}

Refusal LargePlaceRefusal(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t tile) {
  Checked(vm, state);
  if (self->Tile > 0) return Refusal::Of(lit::AlreadyPlacedText);
  if (Refusal area = AreaOrKind8Refusal(vm, state, tile)) return area;
  // The prerequisite test itself branches on the kind, so the text must branch the same way: kind
  // 18 depends on the kind-17 building, the other large kinds on site 3.
  if (!LargePrerequisiteMet(vm, self, state)) return Refusal::Of(self->Kind == 18 ? lit::NeedsKind17Text : lit::NeedsSite3Text);
  if (Refusal busy = NoFreeWorker(vm, state)) return busy;
  return Refusal::Short(LargeBuildCost(self), state->MainStock, lit::UnitMainText);
}

// The claim of site i (job kind i + 1) at tile t. The kind-6 producer does
// not keep a claim away.
Refusal ClaimRefusal(bk::BkVm& vm, scr::WorldMap* self, scr::GameState* state, int32_t site, int32_t tile) {
  Checked(vm, state);
  // This range test must stay ahead of the lines that use the site number as an index into
  // SiteLevels and Tiles.
  if (site < 1 || site > 4) return Refusal::Of(lit::ClaimBadSiteText);
  if (Elem(vm, self->SiteLevels, site) >= 0) return Refusal::Of(lit::ClaimAlreadyClaimedText);
  if (Refusal zone = ZoneRefusal(vm, state, tile)) return zone;
  if (NearHome(vm, state, tile)) return Refusal::Of(lit::TooCloseToHomeText);
  // A claim is valid only on the exact tile of its site, which is why the general sites test is
  // not called here: it would be judging the site against itself. Zone and home come earlier, so a
  // wrong tile close to the home is answered with the home text and not with this one.
  if (tile != Elem(vm, self->Tiles, site)) return Refusal::Joined(lit::ClaimNotSiteTileText, SiteNameLiteral(site));
  if (NearKind7(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind7Text);
  if (NearKind8(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind8Text);
  if (Refusal large = LargeBuildingRefusal(vm, state, tile)) return large;
  if (NearKind13(vm, state, tile)) return Refusal::Of(lit::TooCloseToKind13Text);
  if (NearMain(vm, state, tile)) return Refusal::Of(lit::TooCloseToMainText);
  if (Refusal busy = NoFreeWorker(vm, state)) return busy;
  return Refusal::Short(bodies::WorldMap_ClaimCost(vm, self, site), state->MainStock, lit::UnitMainText);
}

}  // namespace orv::model

namespace orv::bodies {

using namespace orv::model;

// ---- area checks ----

bk::StringObject* GameState_WhyNotNearLargeBuilding(bk::BkVm& vm, scr::GameState* self, int32_t tile) {
  // The helper is local to this file and works on Refusal values; a string object is made only
  // here, at the end, inside the frame.
  rt::Frame frame(vm, meth::GameState_WhyNotNearLargeBuilding);
  return TextOf(vm, LargeBuildingRefusal(vm, self, tile));
}

bk::StringObject* GameState_BlockingReasonAt(bk::BkVm& vm, scr::GameState* self, int32_t tile) {
  rt::Frame frame(vm, meth::GameState_BlockingReasonAt);
  return TextOf(vm, BlockingRefusalAt(vm, self, tile));
}

bk::StringObject* GameState_WhyNotAreaOrKind8(bk::BkVm& vm, scr::GameState* self, int32_t tile) {
  rt::Frame frame(vm, meth::GameState_WhyNotAreaOrKind8);
  return TextOf(vm, AreaOrKind8Refusal(vm, self, tile));
}

// ---- placement checks ----

bk::StringObject* HomeBase_WhyNotPlace(bk::BkVm& vm, scr::HomeBase* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::HomeBase_WhyNotPlace);
  return TextOf(vm, HomePlaceRefusal(vm, self, state, tile));
}

bk::StringObject* Kind6Producer_WhyNotPlace(bk::BkVm& vm, scr::Kind6Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind6Producer_WhyNotPlace);
  return TextOf(vm, Kind6PlaceRefusal(vm, self, state, tile));
}

bk::StringObject* Kind7Producer_WhyNotPlace(bk::BkVm& vm, scr::Kind7Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind7Producer_WhyNotPlace);
  return TextOf(vm, Kind7PlaceRefusal(vm, self, state, tile));
}

bk::StringObject* Kind8Facility_WhyNotPlace(bk::BkVm& vm, scr::Kind8Facility* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind8Facility_WhyNotPlace);
  return TextOf(vm, Kind8PlaceRefusal(vm, self, state, tile));
}

bk::StringObject* MainFacility_WhyNotPlace(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::MainFacility_WhyNotPlace);
  return TextOf(vm, MainPlaceRefusal(vm, self, state, tile));
}

bk::StringObject* Kind13Producer_WhyNotPlace(bk::BkVm& vm, scr::Kind13Producer* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::Kind13Producer_WhyNotPlace);
  return TextOf(vm, Kind13PlaceRefusal(vm, self, state, tile));
}

bk::StringObject* LargeBuilding_WhyNotPlace(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t tile) {
  rt::Frame frame(vm, meth::LargeBuilding_WhyNotPlace);
  return TextOf(vm, LargePlaceRefusal(vm, self, state, tile));
}

// Kind 18 needs the kind-17 building active; the others site 3 claimed and
// no longer being claimed.
int32_t LargeBuilding_HasPrerequisite(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state) {
  // Answers the same test that LargePlaceRefusal applies, but without the tile, worker and price
  // conditions, so a true result does not mean the building can be placed.
  rt::Frame frame(vm, meth::LargeBuilding_HasPrerequisite);
  Checked(vm, state);
  return LargePrerequisiteMet(vm, self, state);
}

// ---- the claim of a site ----

bk::StringObject* WorldMap_WhyNotClaim(bk::BkVm& vm, scr::WorldMap* self, scr::GameState* state, int32_t site, int32_t tile) {
  rt::Frame frame(vm, meth::WorldMap_WhyNotClaim);
  return TextOf(vm, ClaimRefusal(vm, self, state, site, tile));
}

// ---- demolition ----

// Why the facility of a kind cannot be demolished now: nothing may depend on
// it, no work may be pending and the last refund must have been paid.
bk::StringObject* GameState_WhyNotDemolish(bk::BkVm& vm, scr::GameState* self, int32_t kind) {
  rt::Frame frame(vm, meth::GameState_WhyNotDemolish);
  // Must come first: the dependency tests further down assume that the facility exists.
  if (GameState_TileOfKind(vm, self, kind) == 0) return Text(lit::DemolishNotPlacedText);
  if (GameState_IsAnyWorkPending(vm, self)) return Text(lit::DemolishWorkPendingText);
  // Buildings still waiting in the queue count as pending work as well, and get the same text.
  if (PlacedItemList_Count(vm, Checked(vm, self->BuildQueue)) > 0) return Text(lit::DemolishWorkPendingText);
  // The state has a single RefundKind, so a second demolition has to wait until the first refund
  // is settled.
  if (self->RefundKind > 0) return Text(lit::DemolishRefundPendingText);
  if (kind == kHome) {
    if (Checked(vm, self->Expedition)->Activity != 0) return Text(lit::DemolishTravellerBusyText);
    const scr::Fleet* fleet = Checked(vm, self->Fleet);
    // Both fields are needed. While the unlock order, type 1, is running, Unlocked is still 0 and
    // only OrderType shows that the fleet is in use.
    if (fleet->Unlocked != 0 || fleet->OrderType != 0) return Text(lit::DemolishFleetText);
  }
  if (kind == kKind8 && self->WorkerCount > 1) return Text(lit::DemolishExtraWorkersText);
  if (kind == kMain) {
    const scr::MainFacility* main = Checked(vm, self->MainFacility);
    // OptionBits covers researched options and Option the running one. During the very first
    // research the bits are still 0, so only Option blocks; once it is done, only the bits do.
    if (main->OptionBits > 0 || main->Option != 0 || main->Level > 1) return Text(lit::DemolishMainInUseText);
  }
  if (kind == kKind6 && Checked(vm, self->Kind7Producer)->Tile > 0) return Text(lit::DemolishNeededByKind7Text);
  // Mirrors the placement checks of kind 8 and the main facility, which both require a placed
  // kind-7 producer.
  if (kind == kKind7 && (Checked(vm, self->Kind8Facility)->Tile > 0 || Checked(vm, self->MainFacility)->Tile > 0))
    return Text(lit::DemolishNeededByKinds8And10Text);
  // Kinds 2, 3 and 4 are sites 1, 2 and 3, as a site's job kind is its number plus one. Each is
  // held by what its placement check requires: site 1 by kind 7, site 2 by kind 13, site 3 by the
  // large buildings. Site 4, kind 5, has no such test.
  if (kind == 2 && Checked(vm, self->Kind7Producer)->Tile > 0) return Text(lit::DemolishSite1NeededText);
  if (kind == 3 && Checked(vm, self->Kind13Producer)->Tile > 0) return Text(lit::DemolishSite2NeededText);
  if (kind == 4) {
    for (int32_t large = kFirstLarge; large <= 17; ++large)  // kind 18 does not use the site
      if (Checked(vm, LargeBuildingOfKind(self, large))->Tile > 0) return Text(lit::DemolishSite3NeededText);
  }
  // A count of exactly 100 in the kind-14 and kind-15 buildings does not block; 101 in either
  // does, and so does any storage tier above 0, whatever the counts.
  if (kind == 16 && (self->StorageTier > 0 || Checked(vm, self->Kind14Building)->Count > 100 ||
                     Checked(vm, self->Kind15Building)->Count > 100))
    return Text(lit::DemolishStorageText);
  if (kind == 18 && Checked(vm, self->Kind18Building)->Count > 0) return Text(lit::DemolishKind18InUseText);
  if (kind == 17 && Kind17LevelOf(vm, self) > 0) return Text(lit::DemolishKind17ActiveText);
  // The kind-17 level that keeps kind 17 itself in place also holds kinds 14 and 15, with a text
  // naming the dependency.
  if ((kind == 14 || kind == 15) && Kind17LevelOf(vm, self) > 0) return Text(lit::DemolishNeededByKind17Text);
  // A kind without a test of its own, such as 13, gets here after passing just the general tests:
  // placed, no work pending, queue empty, refund paid.
  return Allowed();
}

}  // namespace orv::bodies
