// Where the player is about to build and what the placement check says:
// the cursor-bound objects, the placement area of the map's size, the home
// model at the home tile, the placement-state label, the placement hint or
// refusal in the toast label, and on the sites screen the info panel of the
// home or the chosen site.
#include "presentation/scene_view.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

// On this screen alone the home ghost can follow the cursor and the info panel is written. The
// value is also one of the cases in IsFacilityScreen, so the refresh does not return before it
// reaches the panel.
constexpr int32_t kSitesScreen = 3;

// Compares the texts StringOf gives for the two objects, not the object pointers, so two separate
// objects with equal text count as the same.
bool SameText(bk::BkVm& vm, bk::StringObject* a, bk::StringObject* b) {
  return vm.StringOf(bk::Value::Object(a)) == vm.StringOf(bk::Value::Object(b));
}

// Decides whether the refresh goes on to the toast label and the panel. On any screen not listed,
// such as 7, 9 or 10, it stops after the placement-state label.
bool IsFacilityScreen(int32_t screen) {
  switch (screen) {
    case 3: case 4: case 5: case 6: case 8: case 11: case 12: return true;
    default: return false;
  }
}

// Returns a literal id for the caller to pass to Text. The selected site matters only in the
// default case, which is where the sites screen lands: 0 is the home, any other value a map site.
int32_t PlacementHint(int32_t screen, int32_t selectedSite) {
  switch (screen) {
    case 12: return lit::LargeBuildingHintText;
    case 8: return lit::MainFacilityHintText;
    case 6: return lit::Kind8HintText;
    case 5: return lit::Kind7HintText;
    case 4: case 11: return lit::ProducerHintText;
    default: return selectedSite == 0 ? lit::HomeHintText : lit::SiteHintText;
  }
}

// Called only for a nonzero site, so the default case stands for site 4 and never for the home.
int32_t SiteDescription(int32_t site) {
  switch (site) {
    case 1: return lit::Site1DescriptionText;
    case 2: return lit::Site2DescriptionText;
    case 3: return lit::Site3DescriptionText;
    default: return lit::Site4DescriptionText;
  }
}


// Taken once per refresh and read by both the scene objects and the info panel, so the two cannot
// disagree about the cursor or the placement check.
struct CursorInputs {
  bool placing;
  // 0 means the home has not been placed; the tile is already set while the home is still being
  // built.
  int32_t homeTile;
  bool homeBuilding;
  // 0 is treated as no tile: the panel then shows the no-position text and leaves out the yield.
  int32_t cursorTile;
  bk::StringObject* err;  // empty: placing is allowed
  Vec3 cursorPoint;
};

// Cells are counted from 1 at the map's edge.
bk::StringObject* PositionText(bk::BkVm& vm, int32_t tile, int32_t mapTier) {
  if (tile == 0) return Text(lit::NoPositionText);
  // Shifts the tile coordinates so that the lowest one reads as 1. A TileX of -40 is shown as 1 at
  // map tier 2, and a TileX of -32 is shown as 1 at the other tiers.
  const int32_t offset = mapTier == 2 ? 41 : 33;
  return rt::ConcatStrings3(vm, NumberText(vm, TileGrid_TileX(vm, tile) + offset), Text(lit::PositionSeparatorText),
                            NumberText(vm, TileGrid_TileY(vm, tile) + offset));
}

bk::StringObject* FleetLine(bk::BkVm& vm, const scr::Fleet* fleet) {
  // A running order is reported first, even when the fleet is already unlocked, so the ship counts
  // are hidden until the timer is down to 0.
  if (fleet->OrderTimer > 0)
    return rt::ConcatStrings3(vm, Text(lit::FleetOrderPrefix), NumberText(vm, fleet->OrderTimer),
                              Text(lit::FleetOrderSuffix));
  if (fleet->Unlocked)
    return rt::ConcatStrings3(vm, Text(lit::FleetPrefix), NumberText(vm, fleet->Class3Count + fleet->Class2Count),
                              Text(lit::FleetSuffix));
  return Text(lit::NoFleetText);
}

int32_t GrowthCaption(int32_t site, int32_t favoured, int32_t g) {
  // The favoured site has its top caption only at exactly 3, while other sites change caption
  // above 1. A multiplier of 2 therefore gives the plain favoured caption at the favoured site and
  // the faster caption elsewhere.
  if (site == favoured) return g == 3 ? lit::FavouredTopGrowthCaption : lit::FavouredGrowthCaption;
  return g > 1 ? lit::FasterGrowthCaption : lit::NormalGrowthCaption;
}

// The ten lines of the info panel for the home (site 0) or map site s, in
// order; a later line may overwrite an earlier one.
void WriteSitesPanel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, const CursorInputs& in) {
  // 0 selects the home. Other values index SiteLevels and Tiles directly, so the arrays are read
  // only in the branch for a nonzero site.
  const int32_t s = self->SelectedSite;
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  int32_t level = 0;
  bool placed = false;
  bool busy = false;
  int32_t tile = 0;
  if (s == 0) {
    placed = in.homeTile != 0;
    busy = in.homeBuilding;
    tile = placed ? in.homeTile : in.cursorTile;
  } else {
    // A negative level marks a site that is not claimed. Level 0 already counts as placed, so a
    // claimed but empty site shows its own tile and not the cursor's.
    level = rt::ArrayLoadInt(vm, map->SiteLevels, s);
    placed = level >= 0;
    busy = map->Worker0Site == s || map->Worker1Site == s || map->Worker2Site == s;
    tile = placed ? rt::ArrayLoadInt(vm, map->Tiles, s) : in.cursorTile;
  }
  const bool boost = Checked(vm, state->MainFacility)->Boost != 0;
  // Used for display only; nothing is paid here. The home costs 30, site 1 costs 25 and site 4
  // costs 40. The boost takes 2 off the work: site 3 goes from 7 to 5, the home from 6 to 4.
  const int32_t cost = s == 0 ? 30 : 5 * s + 20;
  const int32_t work = s == 0 ? (boost ? 4 : 6) : (boost ? s + 2 : s + 4);
  // The error is empty outside placement mode, so an unplaced site that is merely being looked at
  // is not shown as refused.
  const bool refused = !IsEmpty(in.err);

  Set(vm, self, lit::PanelTitleName,
      s == 0 ? Text(in.placing ? lit::HomePlacingTitle : lit::HomeTitleText)
             : rt::ConcatStrings2(vm, Text(lit::SiteTitlePrefix), GameDirector_SiteName(vm, s)));
  Set(vm, self, lit::PanelSubtitleName, Text(s == 0 ? lit::HomeDescriptionText : SiteDescription(s)));
  // The worker status is asked for by s + 1, so the home is passed as 1 and site 1 as 2.
  Set(vm, self, lit::PanelStateName,
      placed ? (busy ? GameDirector_WorkerStatusText(vm, self, s + 1) : Text(lit::SiteIdleText))
             : (refused ? in.err : Text(lit::NotPlacedText)));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::FootprintCaption));
  SetRow(vm, self, lit::PanelValueName, 1, Text(lit::FootprintValue));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::PositionCaption));
  SetRow(vm, self, lit::PanelValueName, 2, PositionText(vm, tile, core->MapTier));
  // Replaces the footprint row while the home is being placed. A cursor without a tile has no
  // yield to look up, so the footprint stays.
  if (s == 0 && in.placing && tile != 0) {
    // 20 is the highest yield at which the home may stand.
    SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::YieldCaption));
    SetRow(vm, self, lit::PanelValueName, 1,
           rt::ConcatStrings4(vm, NumberText(vm, WorldMap_YieldAt(vm, map, tile)), Text(lit::YieldSeparatorText),
                              NumberText(vm, 20), Text(lit::YieldSuffixText)));
  }
  SetRow(vm, self, lit::PanelCaptionName, 3, Text(placed ? lit::StatusCaption : lit::CostCaption));
  if (placed) {
    SetRow(vm, self, lit::PanelValueName, 3, GameDirector_WorkStatusText(vm, self));
    Set(vm, self, lit::PanelStatusName, Text(lit::PlacedActionText));
  } else {
    SetRow(vm, self, lit::PanelValueName, 3,
           rt::ConcatStrings4(vm, NumberText(vm, cost), Text(lit::CostUnitText), NumberText(vm, work),
                              Text(lit::WorkUnitText)));
    Set(vm, self, lit::PanelStatusName,
        Text(refused ? lit::CursorRefusedText : s == 0 ? lit::HomePlacingStatusText : lit::ClaimStatusText));
  }
  // A finished home needs no work status, so its action text and the fleet take over the status
  // line and row 3 written just above.
  if (s == 0 && placed && !busy) {
    Set(vm, self, lit::PanelStatusName, Text(lit::HomeActionText));
    SetRow(vm, self, lit::PanelCaptionName, 3, Text(lit::FleetCaption));
    SetRow(vm, self, lit::PanelValueName, 3, FleetLine(vm, Checked(vm, state->Fleet)));
  }
  if (s == 0) return;

  // For a map site the growth takes row 2, so the position written earlier stays visible only for
  // the home.
  const int32_t g = WorldMap_SiteGrowthMultiplier(vm, map, s, core->MapTier);
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(GrowthCaption(s, map->FavouredSite, g)));
  SetRow(vm, self, lit::PanelValueName, 2,
         rt::ConcatStrings3(vm, Text(lit::GrowthPrefix), NumberText(vm, g), Text(lit::GrowthSuffix)));
  // An unclaimed site keeps its cost row and a busy one its work status; the cycle and stock rows
  // below are for claimed sites without a worker on them.
  if (!placed || busy) return;

  // The site level doubles as its stock, and this is the most it can hold.
  const int32_t cap = state->StorageTier < 1 ? 500 : 1000;
  const bool paused = core->SitesPaused != 0;
  const int32_t percent = BaseCore_CycleProgressPercent(vm, core, state);
  // The first match wins: a pause hides a full stock, and a full stock hides the cycle. With a cap
  // of 500, level 500 reads as full whatever the percentage, while level 499 at 60 percent reads
  // as running.
  const int32_t siteState = paused         ? lit::SitePausedText
                            : level >= cap ? lit::SiteFullText
                            : percent < 100 ? lit::SiteCycleRunningText
                                            : lit::SiteCycleDoneText;
  Set(vm, self, lit::PanelStateName, Text(siteState));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::CycleCaption));
  SetRow(vm, self, lit::PanelValueName, 1,
         !paused && level < cap ? rt::ConcatStrings2(vm, NumberText(vm, percent), Text(lit::CyclePercentSuffix))
                                : Text(lit::IdleCycleText));
  SetRow(vm, self, lit::PanelCaptionName, 3,
         rt::ConcatStrings2(vm, GameDirector_SiteName(vm, s), Text(lit::LevelCaptionSuffix)));
  SetRow(vm, self, lit::PanelValueName, 3,
         rt::ConcatStrings3(vm, NumberText(vm, level), Text(lit::StockCapSeparator), NumberText(vm, cap)));
}

}  // namespace

// Takes the snapshot first, then updates the scene objects and the state label on every screen.
// Only afterwards do the screen checks decide about the toast label and the panel.
void GameDirector_RefreshCursorView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshCursorView);
  scr::GameState* state = Checked(vm, self->State);
  CursorInputs in{};
  in.placing = GameDirector_IsPlacementMode(vm, self) != 0;
  scr::HomeBase* home = Checked(vm, state->Home);
  in.homeTile = home->Tile;
  in.homeBuilding = home->BuildWorkLeft > 0;
  in.cursorTile = TileGrid_ToTile(vm, self->CursorX, self->CursorY);
  // Outside placement mode the error is the empty text, which makes allowed true. That is why the
  // tests below check placing as well as allowed.
  in.err = in.placing ? PlacementErrorText(vm, self, in.cursorTile) : Text(lit::EmptyText);
  // Straight from the cell, also when it lies off the map.
  in.cursorPoint = Vec3{static_cast<float>(self->CursorX + 3), 0.0f, static_cast<float>(self->CursorY + 3)};
  const bool allowed = IsEmpty(in.err);

  const int32_t tier = Checked(vm, state->BaseCore)->MapTier;
  // At most one area is shown, and none at a map tier other than 1 or 2.
  Show(vm, FindObject(vm, self, lit::PlacementArea1Name), in.placing && tier == 1);
  Show(vm, FindObject(vm, self, lit::PlacementArea2Name), in.placing && tier == 2);
  const bk::Value ghost = FindObject(vm, self, lit::HomeGhostName);
  // A home under construction shows its ghost on every screen; the cursor preview needs the sites
  // screen with the home selected.
  Show(vm, ghost,
       in.homeBuilding || (in.placing && self->ScreenMode == kSitesScreen && self->SelectedSite == 0 && allowed));
  // Waiting for the server is no refusal of the spot itself.
  const bk::Value blocked = FindObject(vm, self, lit::BlockedCursorName);
  Show(vm, blocked, in.placing && !allowed && !SameText(vm, in.err, Text(lit::WaitingForServerText)));
  const bk::Value model = FindObject(vm, self, lit::HomeModelName);
  Show(vm, model, in.homeTile != 0 && !in.homeBuilding && state->DemolitionKind != 1);
  // The model is moved even while it is hidden, so it is already in position when it is shown.
  if (in.homeTile != 0) Place(vm, model, TileWorld(vm, in.homeTile));

  // Construction goes before the cursor: the ghost stays on the building site even while the
  // player is placing something else.
  if (in.homeBuilding) {
    Place(vm, ghost, TileWorld(vm, in.homeTile));
  } else if (in.placing) {
    Place(vm, ghost, in.cursorPoint);
  }
  if (in.placing) Place(vm, blocked, in.cursorPoint);
  if (in.placing && self->SelectedSite > 0 && allowed) {
    // The claim preview takes worker 0's mark to the cursor.
    const bk::Value flag = FindObject(vm, self, lit::SiteFlagName);
    Show(vm, flag, true);
    Place(vm, flag, in.cursorPoint);
  }
  // Placing goes before the home's own state, and a home still under construction already counts
  // as placed here.
  Set(vm, self, lit::PlacementStateLabelName,
      Text(in.placing ? lit::PlacingStateText : in.homeTile != 0 ? lit::HomePlacedStateText : lit::NoHomeStateText));

  if (!IsFacilityScreen(self->ScreenMode)) return;

  // A toast still showing keeps the label until the frame loop calls again.
  if (in.placing && !(self->ToastTimer > 0 && self->UiDirty)) {
    bk::StringObject* text = Text(PlacementHint(self->ScreenMode, self->SelectedSite));
    // Each later text replaces the one before it, so a refusal of the spot wins over the blocked
    // text, and that wins over the hint.
    if (GameState_IsBuildBlocked(vm, state)) text = Text(lit::PlacementBlockedHintText);
    if (!allowed) text = rt::ConcatStrings2(vm, Text(lit::PlacementRefusalPrefix), in.err);
    Set(vm, self, lit::ToastLabelName, text);
    // With the flag cleared, the next refresh may write the label even if ToastTimer is still
    // above 0.
    self->UiDirty = false;
  }

  if (self->ScreenMode == kSitesScreen) WriteSitesPanel(vm, self, state, in);
}

}  // namespace orv::bodies
