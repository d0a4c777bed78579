// The screen refresh: everything that depends on the model and on the active
// screen is written again, so calling it twice in a row changes nothing.
// Labels and objects are looked up by name on every call; a missing one
// raises the null-reference exception and ends the refresh where it stands.
#include "brennik/bkscript/api_scene.hpp"
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;

namespace {

bk::Value Obj(const void* o) { return bk::Value::Object(o); }

// A negative countLabel stands for a building without a count label, and the view then gets the
// empty-text literal in place of a label name. Kinds 16, 17 and 18 are refreshed that way; kinds
// 14 and 15 pass a real label.
void LargeView(bk::BkVm& vm, scr::GameDirector* self, int32_t kind, int32_t objectName, int32_t countLabel) {
  GameDirector_RefreshLargeBuildingView(vm, self, kind, Text(objectName),
                                        countLabel < 0 ? rt::Literal(lit::EmptyText) : Text(countLabel));
}

// Finds the object by name in the director's own scene and switches it. This relies on Scene_Find
// returning objects that are switched off too, since a marker hidden by one refresh is looked up
// again by the next.
void SetObjectActive(bk::BkVm& vm, scr::GameDirector* self, int32_t name, bool on) {
  bk::Value scene = api::Behaviour_get_Scene(vm, api::Self{self});
  api::GameObject_set_Active(vm, CheckedHandle(vm, api::Scene_Find(vm, scene, Obj(Text(name)))), on);
}

}  // namespace

namespace {

// Asks for the placement error through the method's record instead of calling the body directly.
// Both null and a text of length 0 mean that the tile is allowed, so a caller has to test for the
// two.
bk::StringObject* PlacementError(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  bk::Value args[2] = {Obj(self), bk::Value::Int32(tile)};
  return static_cast<bk::StringObject*>(
      bk::ValueToObject(rt::CallThroughRecord(vm, meth::GameDirector_PlacementErrorText, args, 2)));
}

// Screens whose panel a view builder of the earlier steps wrote already.
bool WritesOwnPanel(int32_t screen) {
  // Asked last in the chain of panels in RefreshUi: a true answer leaves the panel as the view
  // builders wrote it. Screens 14, 16 and 18 are absent here because RefreshUi branches to their
  // own panel refresh before it asks.
  switch (screen) {
    case 17: case 13: case 15: case 9: case 10: case 7: return true;
    default: return false;
  }
}

// Worker 0 previews the kind of the current screen where a placement would
// be taken: a spot that is allowed, or the spot of an online request still
// in flight.
int32_t PreviewKind(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  // The result 0 means no preview, the same value that workers 1 and 2 are given.
  if (!GameDirector_IsPlacementMode(vm, self)) return 0;
  bk::StringObject* error = PlacementError(vm, self, tile);
  const bool allowed = error == nullptr || error->length == 0;
  // While an online request is in flight the preview stays even if the tile is now refused, but
  // only as long as the cursor is on the requested tile. Moving the cursor away makes the ordinary
  // placement check decide again.
  const bool requested = self->Online && self->PendingStamp != 0 && self->PendingArg == tile;
  if (!allowed && !requested) return 0;
  return KindOfScreen(self);
}

}  // namespace

namespace {

void Set(bk::BkVm& vm, scr::GameDirector* self, int32_t label, bk::StringObject* value) {
  GameDirector_SetLabelText(vm, self, Text(label), value);
}

// A label of a numbered row of the info panel: its name is the family's
// text followed by the row number.
void SetRow(bk::BkVm& vm, scr::GameDirector* self, int32_t family, int32_t row, bk::StringObject* value) {
  // Row 2 of the caption family, for example, addresses the label named by the family's text plus
  // "2". The label objects in the scene have to follow this scheme, because a name that is not
  // found ends the refresh.
  GameDirector_SetLabelText(vm, self, rt::ConcatStrings2(vm, Text(family), NumberText(vm, row)), value);
}

// The main stock's cap: a storage tier raises it.
int32_t StockCap(const scr::GameState* state) { return state->StorageTier >= 1 ? 1000 : 500; }

// Builds the text for the stock row of both the map and the overview panel, so the two screens
// show the same cap.
bk::StringObject* StockAndCap(bk::BkVm& vm, scr::GameState* state) {
  const int32_t cap = StockCap(state);
  return rt::ConcatStrings3(vm, NumberText(vm, state->MainStock), Text(lit::StockCapSeparator), NumberText(vm, cap));
}

// Fills title, subtitle, state, three numbered rows and the status line of the map screen.
// BaseCore is checked before the first use of its tier, after the title has been written already.
void RefreshMapPanel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::Expedition* expedition) {
  const int32_t slot = expedition->ServerSlot;
  bk::StringObject* digits = NumberText(vm, slot);
  // Single digits get a leading zero: slot 7 gives "07" and slot 12 stays "12". A negative slot is
  // left unpadded, as a zero in front of its minus sign would not read as a number.
  if (slot >= 0 && slot < 10) digits = rt::ConcatStrings2(vm, Text(lit::LeadingZeroText), digits);
  Set(vm, self, lit::PanelTitleName, rt::ConcatStrings2(vm, Text(lit::MapPanelTitleText), digits));
  Set(vm, self, lit::PanelSubtitleName, Text(lit::MapPanelSubtitleText));
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  Set(vm, self, lit::PanelStateName, rt::ConcatStrings2(vm, Text(lit::MapPanelTierText), NumberText(vm, core->MapTier)));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::MapPanelPhaseCaption));
  SetRow(vm, self, lit::PanelValueName, 1, GameDirector_PhaseName(vm, GameState_DatePhase(vm, state)));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::MapPanelStockCaption));
  SetRow(vm, self, lit::PanelValueName, 2, StockAndCap(vm, state));
  bk::StringObject* workers = Text(lit::MapPanelWorkersCaption);
  // With a single worker the caption itself tells what worker 0 is doing, or that it is idle. From
  // two workers on, a fixed caption is used. The value beside it comes from the work status text
  // in both cases.
  if (state->WorkerCount < 2) {
    workers = GameState_IsAnyWorkPending(vm, state) ? WorkerAvatar_GetStatusText(vm, Checked(vm, self->Avatar0))
                                                    : Text(lit::MapPanelIdleText);
  }
  SetRow(vm, self, lit::PanelCaptionName, 3, workers);
  SetRow(vm, self, lit::PanelValueName, 3, GameDirector_WorkStatusText(vm, self));
  // An expansion under way already counts as expanded, so the status stops offering one as soon as
  // the work has begun and not when the tier changes.
  const bool expanded = core->MapTier == 2 || core->ExpansionWorkLeft > 0;
  Set(vm, self, lit::PanelStatusName, Text(expanded ? lit::MapPanelExpandedStatus : lit::MapPanelExpandableStatus));
}

// Five parts joined into one text.
bk::StringObject* Join5(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b, const bk::ObjectHeader* c,
                        const bk::ObjectHeader* d, const bk::ObjectHeader* e) {
  std::u16string text;
  for (const bk::ObjectHeader* part : {a, b, c, d, e}) rt::AppendStringObject(text, part);
  return rt::FinishInterpolation(vm, text);
}

// The state line names the first thing that holds the income back, or what
// the cycle is doing; a running base level-up is shown instead.
bk::StringObject* OverviewStateText(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::BaseCore* core,
                                    int32_t cap) {
  // The tests run from the strongest hold-up to the weakest, and the first that applies wins: a
  // paused income is named even when the stock is also full. The full test is an equality, so it
  // counts on the stock not exceeding the cap; loading a save cuts it to the same limits of 500
  // and 1000.
  bk::StringObject* text = Text(lit::OverviewCycleRunningText);
  if (state->MainPaused) {
    text = Text(lit::IncomePausedText);
  } else if (state->MainStock == cap) {
    text = Text(lit::OverviewStockFullText);
  } else if (GameState_IsUpkeepOverdue(vm, state)) {
    text = Text(lit::OverviewUpkeepOverdueText);
  } else if (BaseCore_CycleProgressPercent(vm, core, state) >= 100) {
    text = Text(lit::OverviewCycleReadyText);
  }
  // Placed after the chain so that it replaces whatever was chosen above. The 9 is the job number
  // of the base level-up, the same as kLevelUpJob below.
  if (state->LevelUpWorkLeft > 0) text = GameDirector_WorkerStatusText(vm, self, 9);
  return text;
}

// The level-up rows: the top level, a level-up that would have to queue, the
// next level's price and gain, or the level-up under way.
void RefreshLevelUpRows(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  // The branches choose caption, value and status together, and each of them sets all three before
  // they are written at the end. The top level has to be tested first, since the other branches
  // speak of level + 1, which does not exist there.
  constexpr int32_t kTopLevel = 5;
  constexpr int32_t kLevelUpJob = 9;
  const int32_t level = state->BaseLevel;
  // The price grows with the current level: going from level 3 to 4 costs 3 * 40 = 120.
  const int32_t cost = level * 40;
  bk::StringObject* caption;
  bk::StringObject* value;
  bk::StringObject* status;
  if (level == kTopLevel) {
    caption = Text(lit::OverviewTopLevelCaption);
    value = rt::ConcatStrings3(vm, Text(lit::OverviewTopIncomePrefix), NumberText(vm, GameState_IncomePerCycle(vm, state)),
                               Text(lit::OverviewTopIncomeSuffix));
    status = Text(lit::OverviewTopLevelStatus);
  } else if (GameState_IsBuildBlocked(vm, state) && state->LevelUpWorkLeft == 0) {
    // Reached when something else blocks building. A running level-up is excluded by the condition
    // on LevelUpWorkLeft, so it falls through to the last branch and is shown as progress instead
    // of as a blocked one.
    caption = Join5(vm, Text(lit::OverviewBlockedLevelPrefix), NumberText(vm, level + 1), Text(lit::OverviewBlockedCostText),
                    NumberText(vm, cost), Text(lit::OverviewBlockedCostSuffix));
    value = GameDirector_WorkStatusText(vm, self);
    // Asks the queue whether the level-up could be lined up, with 0 as the tile because the job
    // has none. A reason is shown as it stands; without one the general blocked status takes its
    // place.
    status = PlacedItemList_WhyNotEnqueue(vm, Checked(vm, state->BuildQueue), state, kLevelUpJob, 0);
    if (status == nullptr || status->length == 0) status = Text(lit::OverviewBlockedStatus);
  } else if (state->LevelUpWorkLeft <= 0) {
    caption = Join5(vm, Text(lit::OverviewNextLevelPrefix), NumberText(vm, level + 1), Text(lit::OverviewNextIncomeText),
                    NumberText(vm, GameState_IncomeForLevel(vm, state, level + 1)), Text(lit::OverviewNextIncomeSuffix));
    value = rt::ConcatStrings4(vm, NumberText(vm, cost), Text(lit::OverviewCostText),
                               NumberText(vm, GameState_LevelUpWork(vm, state)), Text(lit::OverviewWorkSuffix));
    // With a price of 120 and a stock of 90 the status names the missing 30. A stock exactly equal
    // to the price counts as enough.
    status = state->MainStock < cost ? rt::ConcatStrings3(vm, Text(lit::OverviewShortPrefix),
                                                          NumberText(vm, cost - state->MainStock), Text(lit::OverviewShortSuffix))
                                     : Text(lit::OverviewReadyStatus);
  } else {
    caption = rt::ConcatStrings2(vm, Text(lit::OverviewRisingPrefix), NumberText(vm, level + 1));
    value = Text(lit::OverviewRisingValue);
    // The wording changes with the work left: 10 still uses the ordinary text, 9 and below the one
    // for almost done. The number follows in both cases.
    status = rt::ConcatStrings2(
        vm, Text(state->LevelUpWorkLeft > 9 ? lit::OverviewWorkLeftText : lit::OverviewAlmostDoneText),
        NumberText(vm, state->LevelUpWorkLeft));
  }
  SetRow(vm, self, lit::PanelCaptionName, 3, caption);
  SetRow(vm, self, lit::PanelValueName, 3, value);
  Set(vm, self, lit::PanelStatusName, status);
}

void RefreshOverviewPanel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  const int32_t cap = StockCap(state);
  Set(vm, self, lit::PanelTitleName, rt::ConcatStrings2(vm, Text(lit::OverviewTitleText), NumberText(vm, state->BaseLevel)));
  Set(vm, self, lit::PanelSubtitleName, Text(lit::OverviewSubtitleText));
  Set(vm, self, lit::PanelStateName, OverviewStateText(vm, self, state, core, cap));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::OverviewIncomeCaption));
  bk::StringObject* income;
  const int32_t progress = BaseCore_CycleProgressPercent(vm, core, state);
  // A stock that cannot grow is reported before the progress, because a percentage would suggest
  // an income that is not coming. Otherwise 99 shows as a percentage, and from 100 on the amount
  // the cycle yields is shown.
  if (!GameState_CanMainStockGrow(vm, state)) {
    income = Text(lit::OverviewNotGrowingText);
  } else if (progress < 100) {
    income = rt::ConcatStrings2(vm, NumberText(vm, progress), Text(lit::OverviewPercentText));
  } else {
    income = rt::ConcatStrings3(vm, Text(lit::OverviewIncomePrefix), NumberText(vm, GameState_IncomePerCycle(vm, state)),
                                Text(lit::OverviewIncomeSuffix));
  }
  SetRow(vm, self, lit::PanelValueName, 1, income);
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::OverviewStockCaption));
  SetRow(vm, self, lit::PanelValueName, 2, StockAndCap(vm, state));
  RefreshLevelUpRows(vm, self, state);
}

}  // namespace

// Works from the general to the particular: labels and markers, workers, building views, the
// region view, and the information panel last. The panel has to come after the building views,
// since some of those write it for their own screens.
void GameDirector_RefreshUi(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshUi);
  scr::GameState* state = Checked(vm, self->State);
  GameDirector_SetLabelText(vm, self, Text(lit::StockLabelName), NumberText(vm, state->MainStock));
  GameDirector_SetLabelText(vm, self, Text(lit::IncomeLabelName),
                            Text(state->MainPaused ? lit::IncomePausedText : lit::IncomeRunningText));

  const bool grow = GameState_CanMainStockGrow(vm, state);
  SetObjectActive(vm, self, lit::GrowingMarkerName, grow);
  SetObjectActive(vm, self, lit::StalledMarkerName, !grow);

  // One tile serves both the preview of worker 0 and the placement error further down, so the two
  // cannot disagree about the spot under the cursor.
  const int32_t tile = TileGrid_ToTile(vm, self->CursorX, self->CursorY);
  // Worker 0 alone receives a preview kind and the cursor's tile; the other two follow the state
  // with zeros for both.
  WorkerAvatar_SyncWithState(vm, Checked(vm, self->Avatar0), state, PreviewKind(vm, self, tile), tile);
  WorkerAvatar_SyncWithState(vm, Checked(vm, self->Avatar1), state, 0, 0);
  WorkerAvatar_SyncWithState(vm, Checked(vm, self->Avatar2), state, 0, 0);

  scr::Expedition* expedition = Checked(vm, state->Expedition);
  GameDirector_SetLabelText(
      vm, self, Text(lit::SlotLabelName),
      rt::ConcatStrings2(vm, GameDirector_LevelText(vm, expedition->ServerSlot), Text(lit::SlotLabelSuffix)));

  GameDirector_RefreshGroundVariant(vm, self);
  GameDirector_RefreshMapSites(vm, self);
  GameDirector_RefreshCursorView(vm, self);

  LargeView(vm, self, 15, lit::Large15ObjectName, lit::Large15CountLabel);
  LargeView(vm, self, 16, lit::Large16ObjectName, -1);
  LargeView(vm, self, 17, lit::Large17ObjectName, -1);
  LargeView(vm, self, 18, lit::Large18ObjectName, -1);
  LargeView(vm, self, 14, lit::Large14ObjectName, lit::Large14CountLabel);

  GameDirector_RefreshKind13ProducerView(vm, self);
  GameDirector_RefreshKind6ProducerView(vm, self);
  GameDirector_RefreshKind7ProducerView(vm, self);
  GameDirector_RefreshKind8FacilityView(vm, self);
  GameDirector_RefreshMainFacilityView(vm, self);
  GameDirector_RefreshBuildQueueView(vm, self);
  GameDirector_RefreshHomeAnchorView(vm, self);
  GameDirector_RefreshAutomationView(vm, self);
  GameDirector_RefreshDemolitionView(vm, self);

  // The close-up is wanted on the region screen while the expedition is at
  // its target (activities 7 to 9); switching it re-creates the region view.
  const int32_t activity = expedition->Activity;
  const bool want = self->ScreenMode == kScreenRegion && activity >= 7 && activity <= 9;
  // Acts on a change only, so repeated refreshes do not rebuild the view. The region view is
  // switched off before CloseUpOn changes, and the SetRegionView call after this block switches it
  // on again with the new setting.
  if (want != (self->CloseUpOn != 0)) {
    GameDirector_SetRegionView(vm, self, false);
    self->CloseUpOn = want;
    // The close-up uses today's day when the target is the current date phase, otherwise day 1. In
    // modes 2 and 3 a positive high value stored for the target replaces either of them; zero or
    // less leaves the choice as it is.
    self->CloseUpDay = expedition->Target == GameState_DatePhase(vm, state) ? GameState_DateDay(vm, state) : 1;
    if (expedition->Mode == 2 || expedition->Mode == 3) {
      const int32_t high = Expedition_LocationValueHigh(vm, expedition, expedition->Target);
      if (high > 0) self->CloseUpDay = high;
    }
  }
  // Must stay after the close-up switch, because it brings back the view that the switch took
  // down. On the region screen the view ends up on whether or not the close-up changed.
  GameDirector_SetRegionView(vm, self, self->ScreenMode == kScreenRegion || self->ScreenMode == kScreenCloseUp);

  // The follow label is written only while the region view is off. With the view on, its previous
  // text stays.
  if (!self->RegionViewOn) {
    GameDirector_SetLabelText(vm, self, Text(lit::FollowLabelName),
                              activity == 0 ? Text(lit::FollowIdleText) : GameDirector_ExpeditionStatusText(vm, self));
  }

  // The first match decides who writes the panel. The close-up is tested ahead of the plain region
  // screen because CloseUpOn is set while ScreenMode is still the region screen; the other way
  // round the close-up panel would not be reached from there.
  if (GameDirector_IsSpecialView(vm, self)) {
    GameDirector_RefreshSpecialRegionPanel(vm, self);
  } else if (self->CloseUpOn || self->ScreenMode == kScreenCloseUp) {
    GameDirector_RefreshCloseUpView(vm, self);
  } else if (self->ScreenMode == kScreenRegion) {
    GameDirector_RefreshRegionPanel(vm, self);
  } else if (self->ScreenMode == 18) {
    GameDirector_RefreshFleetPanel(vm, self);
  } else if (self->ScreenMode == 16) {
    GameDirector_RefreshExpansionPanel(vm, self);
  } else if (self->ScreenMode == 14) {
    GameDirector_RefreshGoalPanel(vm, self);
  } else if (!WritesOwnPanel(self->ScreenMode)) {
    // Applies when a placement is being chosen while other work blocks building. The refusal text
    // replaces the state line if the spot is bad; otherwise both lines say that the placement
    // would be queued.
    if (GameDirector_IsPlacementMode(vm, self) && GameState_IsBuildBlocked(vm, state)) {
      // A confirm would queue the placement: say whether the spot itself is refused.
      bk::StringObject* error = PlacementError(vm, self, tile);
      const bool refused = error != nullptr && error->length > 0;
      GameDirector_SetLabelText(vm, self, Text(lit::PanelStateName), refused ? error : Text(lit::PlacementQueuedText));
      GameDirector_SetLabelText(vm, self, Text(lit::PanelStatusName),
                                Text(refused ? lit::PlacementRefusedStatus : lit::PlacementQueuedStatus));
    }
    if (self->ScreenMode == kScreenMap) RefreshMapPanel(vm, self, state, expedition);
    if (self->ScreenMode == kScreenOverview) RefreshOverviewPanel(vm, self, state);
  }
}

}  // namespace orv::bodies
