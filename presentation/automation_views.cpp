// The automation view and the demolition view, the last view builders of a
// refresh. The automation view renumbers the idle categories' slots on every
// refresh, switches the base map between its own objects and the ten table
// rows only when the table flag changes (the layout cache), and fills the
// table of the automation screen; the offline report screen shares the rows
// and fills them through its own panel. The demolition view shows the
// demolition indicators over a facility the screen shows and fills the
// demolition screen's panel.
#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

constexpr int32_t kAutomationScreen = 13;
constexpr int32_t kOfflineReportScreen = 15;
constexpr int32_t kDemolitionScreen = 17;
// Also the number of table rows; category i fills row i, counted from 0.
constexpr int32_t kCategories = 10;
// The work of a demolition, in seconds.
constexpr int32_t kDemolitionWork = 8;

constexpr int32_t kMapObjects[7] = {lit::AutomationMap1Name, lit::AutomationMap2Name, lit::AutomationMap3Name,
                                    lit::AutomationMap4Name, lit::AutomationMap5Name, lit::AutomationMap6Name,
                                    lit::AutomationMap7Name};
constexpr int32_t kIndicators[3] = {lit::DemolitionMarkerName, lit::DemolitionBeamName, lit::DemolitionSignName};

void ShowNumbered(bk::BkVm& vm, scr::GameDirector* self, int32_t family, int32_t n, bool on) {
  Show(vm, FindNumbered(vm, self, family, n), on);
}

// Kinds whose demolition refund is paid into the main stock alone; the
// others are told that the stores may take part of it too.
bool RefundsToMainStockOnly(int32_t kind) {
  // Kinds 2 to 7 and 13 to 15 answer true. The answer picks a text in the demolition panel and
  // moves no stock: kind 7 reads as main stock alone, kind 8 as stores too.
  switch (kind) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 13:
    case 14:
    case 15:
      return true;
    default:
      return false;
  }
}

// Switches everything that depends on the table flag in one go. Since the caller skips it while
// the flag stays the same, an object shown or hidden elsewhere keeps that state until the flag
// next changes.
void TableLayout(bk::BkVm& vm, scr::GameDirector* self, bool table) {
  self->AutomationLayoutSet = true;
  self->AutomationLayoutForTable = table;
  for (int32_t name : kMapObjects) Show(vm, FindObject(vm, self, name), !table);
  for (int32_t i = 0; i < kCategories; ++i) {
    ShowNumbered(vm, self, lit::AutomationRowText, i, table);
    // These three groups are hidden in both directions. When the table comes on, the code that
    // fills the rows runs later in the same refresh and shows the groups each row needs.
    ShowNumbered(vm, self, lit::TableStatusGroupName, i, false);
    ShowNumbered(vm, self, lit::TableSlotGroupName, i, false);
    ShowNumbered(vm, self, lit::TableIdleMarkName, i, false);
  }
}

// Takes idle, lv17 and a from the caller, so the panel's numbers agree with the counter written
// just before.
void AutomationTable(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::Automation* automation,
                     int32_t idle, int32_t lv17, int32_t a) {
  const scr::LargeBuilding* kind17 = Checked(vm, state->Kind17Building);
  const int32_t kind18Count = Checked(vm, state->Kind18Building)->Count;
  Set(vm, self, lit::PanelTitleName,
      rt::ConcatStrings3(vm, Text(lit::AutomationTitleLead), NumberText(vm, lv17), Text(lit::AutomationTitleSuffix)));
  Set(vm, self, lit::PanelSubtitleName,
      rt::ConcatStrings4(vm, NumberText(vm, a), Text(lit::RatioSeparatorText), NumberText(vm, idle),
                         Text(lit::AutomationSubtitleSuffix)));
  // With categories left over, the text counts those waiting: 6 idle and 4 assigned give 2.
  // Otherwise it counts the free places: a lv17 of 5 with 3 assigned also gives 2, under the other
  // suffix.
  bk::StringObject* free = a < idle
                               ? rt::ConcatStrings2(vm, NumberText(vm, idle - a), Text(lit::AutomationWaitingSuffix))
                               : rt::ConcatStrings2(vm, NumberText(vm, lv17 - a), Text(lit::AutomationFreeSlotsSuffix));
  // Overdue upkeep replaces the whole line, the free or waiting count included.
  Set(vm, self, lit::PanelStateName,
      GameState_IsUpkeepOverdue(vm, state)
          ? Text(lit::AutomationOverdueText)
          : rt::ConcatStrings2(vm, free,
                               Text(kind18Count <= 0 ? lit::AutomationNoKind18Suffix : lit::AutomationKind18Suffix)));

  for (int32_t i = 0; i < kCategories; ++i) {
    const int32_t st = GameState_CategoryStatus(vm, state, i);
    SetRow(vm, self, lit::TableNameLabelName, i, GameDirector_CategoryName(vm, i));
    // Status 0 is the case that can hold a slot; any other status shows its text instead. Both
    // groups are set each time because the row may have been in the other state at the last
    // refresh.
    ShowNumbered(vm, self, lit::TableStatusGroupName, i, st != 0);
    ShowNumbered(vm, self, lit::TableSlotGroupName, i, st == 0);
    if (st != 0) {
      SetRow(vm, self, lit::TableStatusLabelName, i, GameDirector_CategoryStatusText(vm, st));
      ShowNumbered(vm, self, lit::TableIdleMarkName, i, false);
    } else {
      // An ok category without a slot shows its idle mark in place of the
      // slot group shown just above.
      const int32_t s = rt::ArrayLoadInt(vm, automation->Slots, i);
      ShowNumbered(vm, self, lit::TableSlotGroupName, i, s > 0);
      // Slots count from 1, and 0 means none. A slot up to kind18Count reads as ready and a higher
      // one as waiting: with a count of 2, slots 1 and 2 are ready and slot 3 waits.
      if (s > 0) {
        SetRow(vm, self, lit::TableSlotLabelName, i,
                    rt::ConcatStrings2(
                        vm, Text(s > kind18Count ? lit::AutomationSlotWaitingLead : lit::AutomationSlotReadyLead),
                        NumberText(vm, s)));
      }
      ShowNumbered(vm, self, lit::TableIdleMarkName, i, s == 0);
    }
  }
  Set(vm, self, lit::PanelStatusName,
      Text(kind17->Tile > 0 ? lit::NeedsKind17PanelText : lit::AutomationBuildKind17Text));
}

}  // namespace

// Assigns the slots first, because the counter and the table rows both show the result, and writes
// the counter before the screen is looked at, so it is current on every screen.
void GameDirector_RefreshAutomationView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshAutomationView);
  scr::GameState* state = Checked(vm, self->State);
  scr::Automation* automation = Checked(vm, state->Automation);
  const int32_t idle = GameState_IdleCategoryCount(vm, state);
  const int32_t lv17 = Checked(vm, state->Kind17Building)->Count;
  const int32_t a = Automation_AssignIdleCategories(vm, automation, state);

  Set(vm, self, lit::AutomationCounterName,
      rt::ConcatStrings4(vm, Text(lit::AutomationCounterLead), NumberText(vm, a), Text(lit::RatioSeparatorText),
                         NumberText(vm, idle)));

  const int32_t screen = self->ScreenMode;
  const bool table = screen == kAutomationScreen || screen == kOfflineReportScreen;
  // The first refresh lays out whatever the flag says, since there is no earlier state to compare.
  // Going from screen 13 to 15 changes nothing here, as both use the table.
  if (!self->AutomationLayoutSet || (self->AutomationLayoutForTable != 0) != table) TableLayout(vm, self, table);

  if (!table) return;
  // The offline report has its own text for the same panel, so it returns before AutomationTable
  // could write over it.
  if (screen == kOfflineReportScreen) {
    GameDirector_RefreshOfflineReportPanel(vm, self);
    return;
  }
  AutomationTable(vm, self, state, automation, idle, lv17, a);
}

// Has two independent halves: the indicators follow the facility in view, while the panel follows
// the kind and tile stored as the demolition choice. The two kinds can differ.
void GameDirector_RefreshDemolitionView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshDemolitionView);
  scr::GameState* state = Checked(vm, self->State);
  const int32_t v = GameDirector_ViewFacilityKind(vm, self);
  for (int32_t name : kIndicators) Show(vm, FindObject(vm, self, name), v != 0);
  if (v != 0) {
    // The time left appears only over the facility being demolished; any other facility in view
    // shows the offer text, even while that work runs.
    Set(vm, self, lit::DemolitionLabelName,
        state->DemolitionKind == v
            ? rt::ConcatStrings3(vm, Text(lit::DemolitionRunningLead), NumberText(vm, state->DemolitionWorkLeft),
                                 Text(lit::DurationSuffixText))
            : Text(lit::DemolitionOfferText));
  }
  if (self->ScreenMode != kDemolitionScreen) return;

  const int32_t k = self->DemolitionChoiceKind;
  const int32_t t = self->DemolitionChoiceTile;
  // The choice was stored as a kind with its tile. If the kind now stands elsewhere or is gone,
  // the tiles differ and the choice is stale: stored 12 against a present 20 makes same false.
  const int32_t t0 = GameState_TileOfKind(vm, state, k);
  const bool running = state->DemolitionKind == k;
  bk::StringObject* why = GameState_WhyNotDemolish(vm, state, k);
  const bool same = t0 == t;
  // The one condition behind the action line, the hint and the allowed texts: the choice is
  // current, its demolition is not already running and no reason speaks against it.
  const bool ok = same && !running && IsEmpty(why);

  Set(vm, self, lit::PanelTitleName, Text(lit::DemolitionTitleText));
  Set(vm, self, lit::PanelSubtitleName, GameDirector_FacilityKindName(vm, k));
  // Starts with the refusal reason, which stays if no case below applies. A stale choice is tested
  // first, so it hides both a running demolition and any reason.
  bk::StringObject* stateText = why;
  if (!same) {
    stateText = Text(lit::DemolitionGoneText);
  } else if (running) {
    stateText = WorkerAvatar_GetStatusText(vm, Checked(vm, self->Avatar0));
  } else if (ok) {
    stateText = Text(lit::DemolitionAllowedText);
  }
  Set(vm, self, lit::PanelStateName, stateText);

  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::DemolitionWorkCaption));
  // A stale choice shows 0, a running demolition its remaining seconds, and one not yet started
  // the full 8.
  const int32_t work = !same ? 0 : running ? state->DemolitionWorkLeft : kDemolitionWork;
  SetRow(vm, self, lit::PanelValueName, 1,
              rt::ConcatStrings2(vm, NumberText(vm, work), Text(lit::DurationSuffixText)));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::DemolitionRefundCaption));
  SetRow(vm, self, lit::PanelValueName, 2, GameState_CostText(vm, state, k));
  // A running demolition takes the refused caption as well, because ok is false while it runs.
  SetRow(vm, self, lit::PanelCaptionName, 3,
              Text(!same ? lit::DemolitionGoneCaption
                   : ok  ? lit::DemolitionAllowedCaption
                         : lit::DemolitionRefusedCaption));
  bk::StringObject* refund = nullptr;
  // A refund still pending comes before everything else in this row, whichever kind it belongs to
  // and even when the choice is stale.
  if (state->RefundKind != 0) {
    refund = rt::ConcatStrings2(vm, Text(lit::DemolitionRefundPendingLead),
                                GameState_CostText(vm, state, state->RefundKind));
  } else if (!same) {
    refund = Text(lit::DemolitionGoneValue);
  } else {
    refund = Text(RefundsToMainStockOnly(k) ? lit::DemolitionRefundToMainStock : lit::DemolitionRefundToStores);
  }
  SetRow(vm, self, lit::PanelValueName, 3, refund);
  // A nonzero PendingStamp swaps the action text for its pending form; without ok there is no
  // action to name, whatever the stamp.
  Set(vm, self, lit::PanelStatusName,
      ok ? Text(self->PendingStamp == 0 ? lit::DemolishAction : lit::DemolishPendingAction) : Text(lit::NoActionText));
  Set(vm, self, lit::PanelHintName, Text(ok ? lit::DemolitionHintText : lit::GeneralHintText));
}

}  // namespace orv::bodies
