// The information panels whose content is special: the offline report with
// its two pages and ten lines, the control centre's panel and its upgrade
// page, the warehouse's storage-tier page and the detail of the later goals.
// They read the state and the report and write labels and the report rows'
// groups; they change no game state. A filler writes only the labels it
// names, so every other label keeps its text. Nothing is caught: a missing
// part of the state or a missing row object raises the null-reference
// exception, and what was written before it keeps its new text.
#include "brennik/bkscript/api_scene.hpp"
#include "director/director.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;

namespace {

bk::Value Obj(const void* o) { return bk::Value::Object(o); }

// Bounds the page loops and the guard in GameDirector_ShowOfflineReportObjects, so rows run from 0
// to 9. Page 0 also reads that many entries of the report's Deltas.
constexpr int32_t kReportLines = 10;
// This state alone switches both report pages to their overdue texts and gives the upkeep line a
// minus sign. State 1 changes only the wording of that line.
constexpr int32_t kUpkeepOverdueNow = 2;
constexpr int32_t kUpkeepOverdueAtStart = 1;
constexpr int32_t kUpkeepClock = 60;  // seconds between two upkeep payments
constexpr int32_t kKind17TopLevel = 8;
constexpr int32_t kKind17Payments = 3;  // payments that raise the level by one
constexpr int32_t kLastFacilityKind = 19;
constexpr int32_t kTier2MainPrice = 240;
constexpr int32_t kTier2Kind6Price = 30;
constexpr int32_t kTier2Kind6Cap = 500;
constexpr int32_t kTier2OtherCap = 300;

void Set(bk::BkVm& vm, scr::GameDirector* self, int32_t label, bk::StringObject* value) {
  GameDirector_SetLabelText(vm, self, Text(label), value);
}

// The label name is the family's text followed directly by the row number, so row 3 ends in "3".
// Report rows count from 0, while the rows of the other panels here count from 1.
void SetRow(bk::BkVm& vm, scr::GameDirector* self, int32_t family, int32_t row, bk::StringObject* value) {
  GameDirector_SetLabelText(vm, self, rt::ConcatStrings2(vm, Text(family), NumberText(vm, row)), value);
}

// Object `line` of a row family, shown or hidden.
void ShowRowObject(bk::BkVm& vm, scr::GameDirector* self, int32_t family, int32_t line, bool on) {
  // The row object is looked up by its composed name on each call and nothing is cached. The
  // handle check comes before the activation, so a name that finds nothing stops the refresh at
  // this row.
  bk::Value scene = api::Behaviour_get_Scene(vm, api::Self{self});
  bk::StringObject* name = rt::ConcatStrings2(vm, Text(family), NumberText(vm, line));
  api::GameObject_set_Active(vm, CheckedHandle(vm, api::Scene_Find(vm, scene, Obj(name))), on);
}

bk::StringObject* Ratio(bk::BkVm& vm, int32_t count, int32_t total) {
  return rt::ConcatStrings3(vm, NumberText(vm, count), Text(lit::RatioSeparatorText), NumberText(vm, total));
}

// The seconds until the next upkeep payment, as the countdown line.
bk::StringObject* Countdown(bk::BkVm& vm, const scr::GameState* state) {
  // UpkeepMinute counts seconds here, whatever its name says: 45 gives 60 - 45 = 15 seconds left,
  // and 0 gives the full 60. The result is not clamped.
  return rt::ConcatStrings3(vm, Text(lit::CountdownLeadText), NumberText(vm, kUpkeepClock - state->UpkeepMinute),
                            Text(lit::SecondsUnitText));
}

// The callers pass a difference they have already found to be positive, so no sign or zero is
// handled here.
bk::StringObject* Shortfall(bk::BkVm& vm, int32_t missing, int32_t unit) {
  return rt::ConcatStrings3(vm, Text(lit::NeedPrefixText), NumberText(vm, missing), Text(unit));
}

// Line `line` of the report: its name, and its value under its sign.
void Line(bk::BkVm& vm, scr::GameDirector* self, int32_t line, bk::StringObject* name, bk::StringObject* value,
          int32_t sign) {
  GameDirector_ShowOfflineReportObjects(vm, self, line, name, value, sign);
}

void ReportPage0(bk::BkVm& vm, scr::GameDirector* self, scr::OfflineReport* report, bool overdue) {
  Set(vm, self, lit::PanelStateName, Text(overdue ? lit::ReportPage0OverdueHeader : lit::ReportPage0Header));
  for (int32_t j = 0; j < kReportLines; ++j) {
    // One number serves as both text and sign. A delta of -5 is written to the decrease label, 0
    // to the neutral status label and 5 to the slot label.
    const int32_t d = rt::ArrayLoadInt(vm, report->Deltas, j);
    Line(vm, self, j, GameDirector_ReportLineTypeText(vm, j), GameDirector_SignedNumberText(vm, d), d);
  }
  Set(vm, self, lit::PanelStatusName, Text(lit::ReportPage0Action));
}

// Any value other than 1 and 2 falls back to the state 0 text, so an unexpected state still yields
// a line.
int32_t UpkeepLineText(int32_t upkeepState) {
  switch (upkeepState) {
    case kUpkeepOverdueNow: return lit::UpkeepState2Text;
    case kUpkeepOverdueAtStart: return lit::UpkeepState1Text;
    default: return lit::UpkeepState0Text;
  }
}

// The events of the absence, in a fixed order from line 3 on; lines from 10
// on are dropped by the line itself, and the rest of the page is emptied.
void ReportPage1(bk::BkVm& vm, scr::GameDirector* self, scr::OfflineReport* report, bool overdue) {
  Set(vm, self, lit::PanelStateName, Text(overdue ? lit::ReportPage1OverdueHeader : lit::ReportPage1Header));
  Line(vm, self, 0, Text(lit::ReportKind17LineText), GameDirector_SignedNumberText(vm, report->Kind17LevelDelta),
       report->Kind17LevelDelta);
  Line(vm, self, 1, Text(lit::Kind18CountCaption), GameDirector_SignedNumberText(vm, report->Kind18CountDelta),
       report->Kind18CountDelta);
  // Only an upkeep that is overdue now counts as a loss. One that was overdue at the start still
  // gets the positive sign.
  Line(vm, self, 2, Text(lit::UpkeepLineText), Text(UpkeepLineText(report->UpkeepState)),
       report->UpkeepState == kUpkeepOverdueNow ? -1 : +1);
  // The expedition is loaded even when it is idle, because the footer reads its Activity too. A
  // missing one raises after the header and the first three lines have been written.
  scr::Expedition* expedition = Checked(vm, Checked(vm, self->State)->Expedition);
  int32_t n = 3;
  // Any non-zero Activity earns a line here, while the footer below asks for a positive one.
  if (expedition->Activity != 0) {
    Line(vm, self, 3, Expedition_ModeText(vm, expedition), GameDirector_TripStatusText(vm, self), +1);
    // The toast label is written only in this branch. Without an expedition it keeps whatever text
    // it had.
    Set(vm, self, lit::ToastLabelName,
        Text(expedition->ActivityTimer > 0 ? lit::TravellingHintText : lit::ReportExpeditionHint));
    n = 4;
  }
  // The field is both flag and value: a positive number says that an option finished and is also
  // the kind whose name is shown.
  if (report->OptionFinished > 0) {
    Line(vm, self, n, GameDirector_NoticeKindName(vm, report->OptionFinished), Text(lit::ReportOptionFinishedText), +1);
    ++n;
  }
  // Only a rise is reported, which is why the sign can be a constant +1. The main facility's level
  // below follows the same rule.
  if (report->BaseLevelDelta > 0) {
    Line(vm, self, n, Text(lit::ReportBaseLevelLineText), GameDirector_SignedNumberText(vm, report->BaseLevelDelta), +1);
    ++n;
  }
  if (report->MainFacilityLevelDelta > 0) {
    Line(vm, self, n, Text(lit::ReportMainLevelLineText),
         GameDirector_SignedNumberText(vm, report->MainFacilityLevelDelta), +1);
    ++n;
  }
  for (int32_t k = 1; k <= kLastFacilityKind; ++k) {
    if (!OfflineReport_HasKind(vm, report, k)) continue;
    Line(vm, self, n, GameDirector_FacilityKindName(vm, k), Text(lit::ReportCompletedText), +1);
    ++n;
  }
  if (n == 3) {
    Line(vm, self, 3, Text(lit::ReportNothingName), Text(lit::ReportNothingValue), 0);
    n = 4;
  }
  // Clears what an earlier refresh or the other page left in these rows. With n = 5, rows 5 to 9
  // get empty texts, and sign 0 hides their gain and loss objects. With n at 10 or more nothing is
  // left to clear.
  for (; n < kReportLines; ++n) Line(vm, self, n, Text(lit::EmptyText), Text(lit::EmptyText), 0);
  // The footer says what the page's primary action does.
  const int32_t footer = overdue                  ? lit::ReportPage1OverdueAction
                         : expedition->Activity > 0 ? lit::ExpeditionFooterText
                                                    : lit::ReportPage1TurnAction;
  // An overdue upkeep takes precedence over a running expedition, so with both the footer names
  // the overdue action.
  Set(vm, self, lit::PanelStatusName, Text(footer));
}

}  // namespace

void GameDirector_ShowOfflineReportObjects(bk::BkVm& vm, scr::GameDirector* self, int32_t line,
                                           bk::StringObject* name, bk::StringObject* value, int32_t sign) {
  rt::Frame frame(vm, meth::GameDirector_ShowOfflineReportObjects);
  // ReportPage1 relies on this guard: it keeps counting past the last row and leaves the dropping
  // to this line.
  if (line >= kReportLines) return;
  SetRow(vm, self, lit::TableNameLabelName, line, name);
  // The three conditions exclude each other, so exactly one of the row's objects is visible
  // afterwards. All three are set each time because the row may have had another sign before.
  ShowRowObject(vm, self, lit::TableStatusGroupName, line, sign == 0);
  ShowRowObject(vm, self, lit::TableSlotGroupName, line, sign > 0);
  ShowRowObject(vm, self, lit::TableIdleMarkName, line, sign < 0);
  const int32_t valueLabel = sign == 0  ? lit::TableStatusLabelName
                             : sign < 0 ? lit::TableDecreaseLabelName
                                        : lit::TableSlotLabelName;
  // Only the label that matches the sign gets the value. The labels of the other two signs keep
  // their old text, which is why their objects have to be hidden above.
  SetRow(vm, self, valueLabel, line, value);
}

void GameDirector_RefreshOfflineReportPanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshOfflineReportPanel);
  // The report is checked before any label is written, so a refresh without a report leaves the
  // panel as it was.
  scr::OfflineReport* report = Checked(vm, self->Report);
  const bool page1 = self->ReportPage != 0;
  const bool overdue = report->UpkeepState == kUpkeepOverdueNow;
  // Title, hint and subtitle are set here for both pages. The page functions fill only the state
  // line, the rows and the footer, and page 1 sometimes the toast label.
  Set(vm, self, lit::PanelTitleName, rt::ConcatStrings2(vm, Text(lit::ReportTitleLead), OfflineReport_DurationText(vm, report)));
  Set(vm, self, lit::PanelHintName, Text(lit::GeneralHintText));
  Set(vm, self, lit::PanelSubtitleName, Text(page1 ? lit::ReportPage1Subtitle : lit::ReportPage0Subtitle));
  if (page1)
    ReportPage1(vm, self, report, overdue);
  else
    ReportPage0(vm, self, report, overdue);
}

void GameDirector_RefreshKind17Panel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshKind17Panel);
  scr::GameState* state = Checked(vm, self->State);
  scr::LargeBuilding* building = Checked(vm, state->Kind17Building);
  // The building's Count is its level. Zero or less means that it is not active yet, and the whole
  // panel then speaks of activation instead of upkeep.
  const int32_t level = building->Count;
  // The upgrade page needs an active building, so the flag has no effect at level 0. The return
  // comes before the first label, so the two pages do not mix their texts in one refresh.
  if (level > 0 && self->Kind17UpgradeShown) {
    GameDirector_RefreshKind17UpgradePanel(vm, self);
    return;
  }
  // The answer is used for both the state line and the footer, so the two agree on whether
  // activation is possible.
  const bool can = LargeBuilding_CanActivateKind17(vm, building, state);
  bk::StringObject* stateText = nullptr;
  if (level <= 0)
    stateText = Text(can ? lit::Kind17ReadyText : lit::Kind17NotReadyText);
  else
    stateText = GameState_IsUpkeepOverdue(vm, state) ? Text(lit::Kind17OverdueText) : Countdown(vm, state);
  Set(vm, self, lit::PanelStateName, stateText);
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::Kind14TimeCaption));
  // The count is kept because the footer needs it again to tell which building holds up the
  // activation.
  const int32_t kind14 = Checked(vm, state->Kind14Building)->Count;
  SetRow(vm, self, lit::PanelValueName, 1, GameDirector_Kind17TimeLeftText(vm, self, kind14));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::Kind15TimeCaption));
  SetRow(vm, self, lit::PanelValueName, 2,
         GameDirector_Kind17TimeLeftText(vm, self, Checked(vm, state->Kind15Building)->Count));
  SetRow(vm, self, lit::PanelCaptionName, 3, Text(level <= 0 ? lit::Kind17ActivationCaption : lit::Kind17UpkeepCaption));
  // One payment takes the same amount from each of the two stocks.
  bk::StringObject* q = NumberText(vm, GameState_Kind17Level(vm, state));
  SetRow(vm, self, lit::PanelValueName, 3,
         rt::ConcatStrings4(vm, q, Text(lit::Kind17FirstAmountSuffix), q, Text(lit::Kind17SecondAmountSuffix)));
  int32_t status = lit::Kind17RunningActionText;
  // When activation is not possible, kind 14 is named first: a count of 0 or 1 blames it whatever
  // kind 15 has. From 2 on the footer points to kind 15.
  if (level <= 0) {
    status = can               ? lit::Kind17ActivateAction
             : kind14 < 2      ? lit::Kind17NeedKind14Action
                               : lit::Kind17NeedKind15Action;
  }
  Set(vm, self, lit::PanelStatusName, Text(status));
}

void GameDirector_RefreshKind17UpgradePanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshKind17UpgradePanel);
  scr::GameState* state = Checked(vm, self->State);
  const int32_t level = Checked(vm, state->Kind17Building)->Count;
  // An exact match. At the top level the payment count no longer matters, so its ratio gives way
  // to the full text and the blocked state cannot appear.
  const bool top = level == kKind17TopLevel;
  const int32_t p = state->UpkeepPayments;
  const bool overdue = GameState_IsUpkeepOverdue(vm, state);
  int32_t s = top ? lit::UpgradeTopStateText : lit::UpgradeStateText;
  // With two of three payments made, the next one would raise the level, so only now does it
  // matter whether the level may rise. An overdue payment overrides this text two lines below.
  if (p == 2 && !top && !GameState_CanLevelKind17(vm, state)) s = lit::UpgradeBlockedStateText;
  Set(vm, self, lit::PanelSubtitleName, Text(lit::Kind17RunningActionText));
  Set(vm, self, lit::PanelStateName, Text(overdue ? lit::UpgradeOverdueText : s));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::UpgradeLevelCaption));
  SetRow(vm, self, lit::PanelValueName, 1, Ratio(vm, level, kKind17TopLevel));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::UpgradePaymentsCaption));
  SetRow(vm, self, lit::PanelValueName, 2, top ? Text(lit::StatusFullText) : Ratio(vm, p, kKind17Payments));
  if (overdue) {
    // An overdue payment means that one of the two stocks held less than the level.
    SetRow(vm, self, lit::PanelCaptionName, 3, Text(lit::UpgradeOverdueCaption));
    // Kind 14 is tested and kind 15 follows by elimination. At level 4 a kind-14 count of 3 is
    // short. If both are short, only kind 14 is named.
    const bool kind14Short = Checked(vm, state->Kind14Building)->Count < level;
    SetRow(vm, self, lit::PanelValueName, 3, Text(kind14Short ? lit::UpgradeKind14ShortText : lit::UpgradeKind15ShortText));
  } else if (top) {
    SetRow(vm, self, lit::PanelCaptionName, 3, Text(lit::UpkeepLineText));
    SetRow(vm, self, lit::PanelValueName, 3, rt::ConcatStrings2(vm, NumberText(vm, level), Text(lit::UpgradeTopLevelSuffix)));
  } else {
    // In this branch the countdown stands in the caption and the value tells what the level still
    // waits for. The requirement is computed only at two payments; before that a fixed text says
    // that payments are pending.
    SetRow(vm, self, lit::PanelCaptionName, 3, Countdown(vm, state));
    bk::StringObject* value =
        p == 2 ? rt::ConcatStrings3(vm, Text(lit::UpgradeRequirementLead),
                                    NumberText(vm, GameState_Kind17LevelRequirement(vm, state)),
                                    Text(lit::UpgradeRequirementSuffix))
               : Text(lit::UpgradePaymentsPendingText);
    SetRow(vm, self, lit::PanelValueName, 3, value);
  }
  Set(vm, self, lit::PanelStatusName, Text(lit::UpgradeActionText));
}

// Shown at tiers 1 and 2 only: at tier 1 it offers tier 2 and its price.
void GameDirector_RefreshStorageTierPanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshStorageTierPanel);
  scr::GameState* state = Checked(vm, self->State);
  // Any tier other than 2 takes the tier 1 texts, so the caller has to keep tier 0 away from this
  // page.
  const bool top = state->StorageTier == 2;
  Set(vm, self, lit::PanelSubtitleName, Text(lit::Kind16TierActionText));
  Set(vm, self, lit::PanelStateName, Text(top ? lit::Tier2StateText : lit::Tier1StateText));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::Kind6StockCaption));
  // The producers are read only at tier 2, where the rows show stock against capacity. At tier 1
  // the first two rows are fixed texts and the third is the price, so a missing kind-7 or kind-13
  // producer goes unnoticed there.
  SetRow(vm, self, lit::PanelValueName, 1,
         top ? Ratio(vm, Checked(vm, state->Kind6Producer)->Stock, kTier2Kind6Cap) : Text(lit::Tier1FirstValue));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(top ? lit::Kind7StockCaption : lit::Tier1SecondCaption));
  SetRow(vm, self, lit::PanelValueName, 2,
         top ? Ratio(vm, Checked(vm, state->Kind7Producer)->Stock, kTier2OtherCap) : Text(lit::Tier1SecondValue));
  SetRow(vm, self, lit::PanelCaptionName, 3, Text(top ? lit::Kind13StockCaption : lit::Tier1ThirdCaption));
  SetRow(vm, self, lit::PanelValueName, 3,
         top ? Ratio(vm, Checked(vm, state->Kind13Producer)->Stock, kTier2OtherCap)
             : rt::ConcatStrings4(vm, NumberText(vm, kTier2MainPrice), Text(lit::TierCostJoinerText),
                                  NumberText(vm, kTier2Kind6Price), Text(lit::UnitKind6Text)));
  // The confirm handler raises the tier on the same two thresholds, the main
  // stock's shortage reported first.
  bk::StringObject* status = nullptr;
  // A main stock of 200 reports 40 missing, even if kind 6 is short too. With 240 in the main
  // stock and 25 of kind 6, it reports 5 missing. Exactly 240 and 30 are enough for the upgrade
  // action.
  if (top) {
    status = Text(lit::Tier2ActionText);
  } else if (state->MainStock < kTier2MainPrice) {
    status = Shortfall(vm, kTier2MainPrice - state->MainStock, lit::UnitMainText);
  } else {
    const int32_t kind6 = Checked(vm, state->Kind6Producer)->Stock;
    status = kind6 < kTier2Kind6Price ? Shortfall(vm, kTier2Kind6Price - kind6, lit::UnitKind6Text)
                                      : Text(lit::Tier2UpgradeAction);
  }
  Set(vm, self, lit::PanelStatusName, status);
}

namespace {

// This goal follows the expedition live: its action and state line are computed from the current
// trip, and it has its own footer and hint.
constexpr int32_t kTripGoal = 20;

bk::StringObject* GoalAction(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state,
                             const scr::Expedition* expedition, int32_t code) {
  // Codes without a case of their own share the default advice, so a new goal shows that text
  // until it gets a case here.
  switch (code) {
    case 8: case 10: return Text(lit::Goal2AdviceText);
    case 9: return Text(lit::Goal9ActionText);
    case 14: case 17: return Text(lit::Goal14ActionText);
    case 15: return Text(lit::Goal15ActionText);
    case 16: return Text(lit::Goal16ActionText);
    case 18: return Text(expedition->SpecialTimer == 2 ? lit::Goal18Stage2Text : lit::Goal18OtherText);
    // The mode is tested first, so the fleet is needed only when the expedition is in neither mode
    // 2 nor mode 3.
    case 19: {
      // A transport class is chosen, or the expedition already runs with one.
      const bool chosen = expedition->Mode == 2 || expedition->Mode == 3 || Checked(vm, state->Fleet)->SelectedClass != 0;
      return Text(chosen ? lit::Goal19ClassChosenText : lit::Goal19NoClassText);
    }
    case kTripGoal: return GameDirector_TripStatusText(vm, self);
    case 21: return Text(lit::Goal21ActionText);
    default: return Text(lit::Goals3To5AdviceText);
  }
}

// The five goals that point at a screen of their own get a hint; -1: none.
int32_t GoalHint(int32_t code) {
  switch (code) {
    case 9: return lit::Goal9HintText;
    case 15: return lit::Goal15HintText;
    case 18: return lit::Goal18HintText;
    case 19: return lit::Goal19HintText;
    case kTripGoal: return lit::Goal20HintText;
    default: return -1;
  }
}

}  // namespace

void GameDirector_RefreshGoalDetail(bk::BkVm& vm, scr::GameDirector* self, int32_t code) {
  rt::Frame frame(vm, meth::GameDirector_RefreshGoalDetail);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* expedition = Checked(vm, state->Expedition);
  // Built before the first label is written, so a failure while choosing the action leaves the
  // panel's old content whole. It is shown only in row 3.
  bk::StringObject* action = GoalAction(vm, self, state, expedition, code);
  Set(vm, self, lit::PanelTitleName, Text(lit::GoalDetailTitle));
  Set(vm, self, lit::PanelStateName,
      code == kTripGoal ? GameDirector_ExpeditionStatusText(vm, self) : Text(lit::GoalDetailStateText));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::GoalSite4Caption));
  const int32_t site4 = rt::ArrayLoadInt(vm, Checked(vm, state->WorldMap)->SiteLevels, 4);
  // A negative level marks the site as unclaimed. Level 0 counts as claimed and is shown as a
  // number.
  SetRow(vm, self, lit::PanelValueName, 1, site4 < 0 ? Text(lit::GoalSite4UnclaimedText) : NumberText(vm, site4));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::GoalSlotCaption));
  SetRow(vm, self, lit::PanelValueName, 2, NumberText(vm, expedition->SlotCount));
  SetRow(vm, self, lit::PanelCaptionName, 3, Text(lit::StartCaptionText));
  SetRow(vm, self, lit::PanelValueName, 3, action);
  Set(vm, self, lit::PanelStatusName, Text(code == kTripGoal ? lit::ExpeditionFooterText : lit::GoalDetailAction));
  const int32_t hint = GoalHint(code);
  // The test accepts 0 as a valid text, which is why "none" is -1. For a goal without a hint the
  // toast label keeps its previous text.
  if (hint >= 0) Set(vm, self, lit::ToastLabelName, Text(hint));
}

}  // namespace orv::bodies
