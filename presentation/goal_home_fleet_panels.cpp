// The info panel of three screens without scene objects of their own: the
// next goal with what it needs, the map expansion offered on the home tile,
// and the fleet with its order or class choice and the expedition's server
// stage. The builders only write labels, and only those the case names.
#include <initializer_list>
#include <string>

#include "presentation/scene_view.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

using presentation::Set;
// The using-declaration above keeps the string form visible next to this one. With only the
// using-directive, this name would hide it and the inner call would not compile.
void Set(bk::BkVm& vm, scr::GameDirector* self, int32_t label, int32_t literal) { Set(vm, self, label, Text(literal)); }
using presentation::SetRow;
// A bare int32_t as last argument is taken as a literal id, not as a number to show. Figures must
// go through NumberText first, or they would be looked up as texts.
void SetRow(bk::BkVm& vm, scr::GameDirector* self, int32_t family, int32_t row, int32_t literal) {
  SetRow(vm, self, family, row, Text(literal));
}

// Appends the parts in the order given, for labels of four or more parts, which the fixed two-part
// and three-part concatenations used elsewhere cannot build.
bk::StringObject* Join(bk::BkVm& vm, std::initializer_list<const bk::ObjectHeader*> parts) {
  std::u16string text;
  for (const bk::ObjectHeader* part : parts) rt::AppendStringObject(text, part);
  return rt::FinishInterpolation(vm, text);
}

// First goal code without a numbered title. From here up the rows come from
// GameDirector_RefreshGoalDetail, so kGoals needs no entry for them.
constexpr int32_t kLaterGoals = 7;
// Kept out of kGoals because it depends on three buildings at once instead of on one job with one
// cost.
constexpr int32_t kActivationGoal = 6;

// One row per goal code, used directly as the index. The three text fields are literal ids,
// resolved only when a label is written.
struct GoalRow {
  // Serves as the job for pending work, as the kind looked for in the build queue and, for goals 3
  // to 5, as the large building kind whose cost is asked.
  int32_t job;
  int32_t stateText;
  // Shown in row 3 only when the job is neither running nor queued and the stock covers the cost.
  int32_t advice;
  // The status line, unless the job already waits in the build queue.
  int32_t action;
};

// Goals 1 to 5: the job that meets each, its state line, its advice and its
// action; goal 5 starts with the activation's action.
constexpr GoalRow kGoals[6] = {
    {0, 0, 0, 0},
    {9, lit::Goal1StateText, lit::Goal1AdviceText, lit::Goal1ActionText},
    {4, lit::Goal2StateText, lit::Goal2AdviceText, lit::Goal2ActionText},
    {14, lit::Goal3StateText, lit::Goals3To5AdviceText, lit::Goal3ActionText},
    {15, lit::Goal4StateText, lit::Goals3To5AdviceText, lit::Goal4ActionText},
    {17, lit::Goal5StateText, lit::Goals3To5AdviceText, lit::ActivateText},
};

// Fills the rows for goal 6. Title and subtitle are already written by the caller, so this adds
// the state, three rows and the status.
void FillActivationGoal(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  scr::LargeBuilding* kind17 = Checked(vm, GameState_LargeBuildingOfKind(vm, state, 17));
  // Readiness is decided by the kind 17 building together with the whole state. The counts below
  // inform the player but are not tested here.
  Set(vm, self, lit::PanelStateName,
      LargeBuilding_CanActivateKind17(vm, kind17, state) ? lit::Goal6ReadyText : lit::Goal6NotReadyText);
  SetRow(vm, self, lit::PanelCaptionName, 1, lit::Goal6Caption1);
  SetRow(vm, self, lit::PanelValueName, 1,
         rt::ConcatStrings2(vm, NumberText(vm, Checked(vm, state->Kind14Building)->Count), Text(lit::CountSuffixText)));
  SetRow(vm, self, lit::PanelCaptionName, 2, lit::Goal6Caption2);
  SetRow(vm, self, lit::PanelValueName, 2,
         rt::ConcatStrings2(vm, NumberText(vm, Checked(vm, state->Kind15Building)->Count), Text(lit::CountSuffixText)));
  SetRow(vm, self, lit::PanelCaptionName, 3, lit::Goal6Caption3);
  SetRow(vm, self, lit::PanelValueName, 3, lit::Goal6Value3);
  Set(vm, self, lit::PanelStatusName, lit::ActivateText);
}

// Fills the rows for goals 1 to 5. The code c must lie in that range because it indexes kGoals
// unchecked; GameDirector_RefreshGoalPanel sees to that.
void FillJobGoal(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, int32_t c) {
  const GoalRow& goal = kGoals[c];
  int32_t need;
  // Goal 1 scales with the base level, so level 3 needs 40 * 3 = 120. Goal 2 has a flat need, and
  // goals 3 to 5 ask the building itself, so their cost is not repeated here.
  switch (c) {
    case 1:
      need = 40 * state->BaseLevel;
      break;
    case 2:
      need = 35;
      break;
    default:
      need = LargeBuilding_BuildCost(vm, Checked(vm, GameState_LargeBuildingOfKind(vm, state, goal.job)));
      break;
  }
  int32_t w = GameState_PendingWorkOfJob(vm, state, goal.job);
  // Pending work for goal 2 counts only while at least one of the three workers is at site 3.
  // Otherwise it is cleared, and every later test treats the job as not running.
  if (c == 2) {
    const scr::WorldMap* map = Checked(vm, state->WorldMap);
    if (map->Worker0Site != 3 && map->Worker1Site != 3 && map->Worker2Site != 3) w = 0;
  }
  // A negative index means the job is not queued; 0 is a valid position, so the tests below
  // compare with 0 and do not use the index as a truth value.
  const int32_t i = PlacedItemList_IndexOfKind(vm, Checked(vm, state->BuildQueue), goal.job);
  const int32_t stock = state->MainStock;
  // A stock equal to the need is enough. A job that is running or queued is never reported as
  // short, whatever the stock.
  const bool shortOfStock = stock < need && w == 0 && i < 0;

  Set(vm, self, lit::PanelStateName, goal.stateText);
  SetRow(vm, self, lit::PanelCaptionName, 1, lit::MainStockCaption);
  SetRow(vm, self, lit::PanelValueName, 1, NumberText(vm, stock));
  // Caption and value of row 2 switch on the same test, cost before work starts and remaining work
  // after. Change both together, or the number would stand under the wrong caption.
  SetRow(vm, self, lit::PanelCaptionName, 2, w < 1 ? lit::RequiredCaption : lit::GoalWorkCaption);
  SetRow(vm, self, lit::PanelValueName, 2,
         w < 1 ? rt::ConcatStrings2(vm, NumberText(vm, need), Text(lit::UnitMainText))
               : rt::ConcatStrings2(vm, NumberText(vm, w), Text(lit::DurationSuffixText)));
  // Running work takes precedence over a queue entry, and a queue entry over the invitation to
  // start.
  SetRow(vm, self, lit::PanelCaptionName, 3,
         w >= 1   ? lit::WorkRunningCaption
         : i >= 0 ? lit::QueuedCaption
                  : lit::StartCaption);
  bk::StringObject* third;
  // Follows the same precedence as the caption above, with one text for running and queued alike.
  if (w > 0 || i >= 0) {
    third = Text(lit::InHandText);
  } else if (shortOfStock) {
    // While the main income is paused, the pause is named instead of the gap. Otherwise the gap is
    // shown: a need of 120 with a stock of 85 gives 35.
    third = state->MainPaused != 0 ? Text(lit::GoalIncomePausedText)
                                   : rt::ConcatStrings3(vm, Text(lit::MissingLeadText), NumberText(vm, need - stock),
                                                        Text(lit::MissingCloseText));
  } else {
    third = Text(goal.advice);
  }
  SetRow(vm, self, lit::PanelValueName, 3, third);
  Set(vm, self, lit::PanelStatusName, i >= 0 ? lit::InQueueText : goal.action);
}

}  // namespace

// Asks for the next goal code once and hands it to one of three fillers. Title and subtitle are
// written before the split, so the fillers can rely on them being set.
void GameDirector_RefreshGoalPanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshGoalPanel);
  const int32_t c = GameDirector_NextGoalCode(vm, self);
  Set(vm, self, lit::PanelTitleName,
      c < kLaterGoals ? rt::ConcatStrings3(vm, Text(lit::GoalTitleLead), NumberText(vm, c), Text(lit::GoalTitleClose))
                      : Text(lit::LaterGoalsTitle));
  Set(vm, self, lit::PanelSubtitleName, GameDirector_GoalText(vm, c));
  // Later goals leave before the state is fetched, since the detail builder receives only the
  // director and the code.
  if (c >= kLaterGoals) {
    GameDirector_RefreshGoalDetail(vm, self, c);
    return;
  }
  scr::GameState* state = Checked(vm, self->State);
  if (c == kActivationGoal) {
    FillActivationGoal(vm, self, state);
  } else {
    // Codes below 1 have no usable row, as row 0 of kGoals is only a filler, so they are shown
    // with the row of goal 5.
    FillJobGoal(vm, self, state, c >= 1 ? c : 5);
  }
}

// Shows one of three situations, tested in this order: already expanded, expansion under way,
// expansion on offer. The first two return early, so the costs and the queue are looked at only
// for an offer.
void GameDirector_RefreshExpansionPanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshExpansionPanel);
  // The same code finds the worker's status text and the entry in the build queue.
  constexpr int32_t kExpansionJob = 19;
  // Used for both the displayed ratio and the shortage test, so the panel cannot show one cost and
  // check another. The same holds for kKind13Cost.
  constexpr int32_t kKind6Cost = 80;
  constexpr int32_t kKind13Cost = 30;
  scr::GameState* state = Checked(vm, self->State);
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  Set(vm, self, lit::PanelTitleName, rt::ConcatStrings2(vm, Text(lit::MapTierLeadText), NumberText(vm, core->MapTier)));
  Set(vm, self, lit::PanelSubtitleName, lit::MapPanelSubtitleText);

  if (core->MapTier == 2) {
    Set(vm, self, lit::PanelStateName, lit::ExpandedStateText);
    SetRow(vm, self, lit::PanelCaptionName, 1, lit::ExpandedCaption1);
    // This figure is fixed, while row 2 shows the rate the base core reports. The supply-upgrade
    // panel uses the same 14 as its base for map tier 2, so the two belong together.
    SetRow(vm, self, lit::PanelValueName, 1, rt::ConcatStrings2(vm, NumberText(vm, 14), Text(lit::RateSuffixText)));
    SetRow(vm, self, lit::PanelCaptionName, 2, lit::ExpandedCaption2);
    SetRow(vm, self, lit::PanelValueName, 2,
           rt::ConcatStrings2(vm, NumberText(vm, BaseCore_SupplyRate(vm, core)), Text(lit::RateSuffixText)));
    SetRow(vm, self, lit::PanelCaptionName, 3, lit::ExpandedCaption3);
    SetRow(vm, self, lit::PanelValueName, 3, lit::ExpandedValue3);
    Set(vm, self, lit::PanelStatusName, lit::ExpandedStatusText);
    return;
  }

  // Any work left means the expansion has begun. Costs are no longer shown, and the status offers
  // no action.
  if (core->ExpansionWorkLeft >= 1) {
    Set(vm, self, lit::PanelStateName, GameDirector_WorkerStatusText(vm, self, kExpansionJob));
    SetRow(vm, self, lit::PanelCaptionName, 1, lit::ExpansionCaption1);
    SetRow(vm, self, lit::PanelValueName, 1, lit::ExpansionValue1);
    SetRow(vm, self, lit::PanelCaptionName, 2, lit::ExpansionCaption2);
    SetRow(vm, self, lit::PanelValueName, 2, lit::ExpansionValue2);
    SetRow(vm, self, lit::PanelCaptionName, 3, lit::ExpansionCaption3);
    SetRow(vm, self, lit::PanelValueName, 3,
           rt::ConcatStrings2(vm, NumberText(vm, core->ExpansionWorkLeft), Text(lit::WorkSuffixText)));
    Set(vm, self, lit::PanelStatusName, lit::NoActionText);
    return;
  }

  scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  scr::Kind13Producer* kind13 = Checked(vm, state->Kind13Producer);
  Set(vm, self, lit::PanelStateName, lit::ExpandableStateText);
  SetRow(vm, self, lit::PanelCaptionName, 1, lit::Kind6StockCaption);
  SetRow(
      vm, self, lit::PanelValueName, 1,
      rt::ConcatStrings3(vm, NumberText(vm, kind6->Stock), Text(lit::RatioSeparatorText), NumberText(vm, kKind6Cost)));
  SetRow(vm, self, lit::PanelCaptionName, 2, lit::Kind13StockCaption);
  SetRow(vm, self, lit::PanelValueName, 2,
         rt::ConcatStrings3(vm, NumberText(vm, kind13->Stock), Text(lit::RatioSeparatorText),
                            NumberText(vm, kKind13Cost)));
  SetRow(vm, self, lit::PanelCaptionName, 3, lit::ExpansionWorkCaption);
  // A non-zero Boost on the main facility lowers the displayed work from 20 to 18.
  const int32_t work = Checked(vm, state->MainFacility)->Boost != 0 ? 18 : 20;
  SetRow(vm, self, lit::PanelValueName, 3, rt::ConcatStrings2(vm, NumberText(vm, work), Text(lit::DurationSuffixText)));
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  int32_t status;
  // The order of these tests decides which obstacle is named. The queue entry comes first, so an
  // expansion already waiting is not reported as blocked or short of stock.
  if (PlacedItemList_IndexOfKind(vm, queue, kExpansionJob) >= 0) {
    status = lit::InQueueText;
  } else if (kind6->Tile == 0) {
    status = lit::NoKind6Text;
  } else if (kind13->Tile == 0) {
    status = lit::NoKind13Text;
  } else if (GameState_IsBuildBlocked(vm, state)) {
    // With three entries the queue itself is the reason given; any other block gets the general
    // text.
    status = PlacedItemList_Count(vm, queue) == 3 ? lit::QueueFullText : lit::PlacementQueuedStatus;
  } else if (kind6->Stock < kKind6Cost) {
    status = lit::Kind6ShortText;
  } else if (kind13->Stock < kKind13Cost) {
    status = lit::Kind13ShortText;
  } else {
    status = lit::ExpandText;
  }
  Set(vm, self, lit::PanelStatusName, status);
}

namespace {

// The class names of the fleet's order types and selected classes: 2 and 3
// are the names the expedition's mode texts give those modes, every other
// the other-class name.
bk::StringObject* ClassName(int32_t c) {
  return Text(c == 2 ? lit::Class2Text : c == 3 ? lit::Class3Text : lit::OtherClassName);
}

// SpecialTimer holds both stage and countdown: 0 is no stage, 1 the first stage, 2 ready, and
// larger values count down towards 2.
void FillServerStage(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::Expedition* expedition) {
  const int32_t s = expedition->SpecialTimer;
  Set(vm, self, lit::PanelSubtitleName, Text(lit::ExpeditionMode4Text));
  bk::StringObject* stage;
  if (s == 0) {
    stage = Text(lit::NoStageText);
  } else if (s == 1) {
    stage = Text(lit::Stage1Text);
  } else if (s == 2) {
    // Once the expedition is in mode 4, its own status text replaces the plain ready text.
    stage = expedition->Mode == 4 ? GameDirector_ExpeditionStatusText(vm, self) : Text(lit::StageReadyText);
  } else {
    // The offset removes the two values reserved for stages, so a timer of 12 shows 10 seconds and
    // a timer of 3 shows 1.
    stage = rt::ConcatStrings3(vm, Text(lit::StageCountdownLead), NumberText(vm, s - 2), Text(lit::SecondsUnitText));
  }
  Set(vm, self, lit::PanelStateName, stage);
  SetRow(vm, self, lit::PanelCaptionName, 1, lit::StageCaption1);
  SetRow(vm, self, lit::PanelValueName, 1,
         rt::ConcatStrings3(vm, Text(lit::LevelLeadText), NumberText(vm, Checked(vm, state->MainFacility)->Level),
                            Text(lit::LevelCloseMainText)));
  SetRow(vm, self, lit::PanelCaptionName, 2, lit::StageCaption2);
  SetRow(vm, self, lit::PanelValueName, 2, state->OneTimeUnlock == 1 ? lit::UnlockedText : lit::LockedText);
  // Without a stage the toast label gets its own text, and the return keeps the location notice
  // below from replacing it.
  if (s == 0) {
    SetRow(vm, self, lit::PanelCaptionName, 3, lit::Stage0Caption3);
    SetRow(vm, self, lit::PanelValueName, 3, lit::Stage0Value3);
    Set(vm, self, lit::PanelStatusName, lit::Stage0StatusText);
    Set(vm, self, lit::ToastLabelName, lit::Stage0ToastText);
    return;
  }
  if (s == 1) {
    SetRow(vm, self, lit::PanelCaptionName, 3, lit::Stage1Caption3);
    SetRow(vm, self, lit::PanelValueName, 3, lit::Stage1Value3);
    Set(vm, self, lit::PanelStatusName, lit::Stage1StatusText);
  } else {
    SetRow(vm, self, lit::PanelCaptionName, 3, lit::StageCaption3);
    SetRow(vm, self, lit::PanelValueName, 3, lit::StageValue3);
    Set(vm, self, lit::PanelStatusName, s == 2 ? lit::StageReadyStatus : lit::StageCountingStatus);
  }
  // Whether a location is free depends on the current date phase, so the notice is worked out anew
  // on each refresh.
  const bool free = Expedition_HasEmptyUnlockedLocation(vm, expedition, GameState_DatePhase(vm, state));
  Set(vm, self, lit::ToastLabelName, free ? lit::FreeLocationNotice : lit::NoFreeLocationNotice);
}

// Fills the state, row 3 and the status for choice 0. Rows 1 and 2 keep the class counts the
// caller has written.
void FillClassChoice(bk::BkVm& vm, scr::GameDirector* self, scr::Fleet* fleet) {
  Set(vm, self, lit::PanelSubtitleName, lit::ClassChoiceSubtitle);
  Set(vm, self, lit::PanelStateName,
      fleet->SelectedClass == 0 ? Text(lit::NoClassText)
                                : rt::ConcatStrings2(vm, ClassName(fleet->SelectedClass), Text(lit::ClassSuffixText)));
  SetRow(vm, self, lit::PanelCaptionName, 3, lit::CapacityCaption);
  const int32_t c2 = fleet->Class2Count;
  const int32_t c3 = fleet->Class3Count;
  // Each class 3 transport adds 150 and each class 2 transport 50. Two of class 2 and one of class
  // 3 give 250 in 3 transports.
  SetRow(vm, self, lit::PanelValueName, 3,
         Join(vm, {NumberText(vm, 150 * c3 + 50 * c2), Text(lit::CapacityJoinerText), NumberText(vm, c2 + c3),
                   Text(lit::TransportsSuffixText)}));
  int32_t status;
  // With no transports there is nothing to select, so a hint appears and the next class is not
  // asked for.
  if (c2 == 0 && c3 == 0) {
    status = lit::ClassChoiceHint;
  } else {
    const int32_t next = GameDirector_NextFleetClassType(vm, self);
    // The action names what the next selection would be: 4 stands for no class, 5 for class 2, and
    // any other code is shown as class 3.
    status = next == 4 ? lit::NoClassAction : next == 5 ? lit::Class2Action : lit::Class3Action;
  }
  Set(vm, self, lit::PanelStatusName, status);
}

// Shows an order of type t, either under way or on offer. Type 1 is the unlock, 2 is class 2, and
// the remaining types take the class 3 texts and figures.
void FillBuildOrder(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::Fleet* fleet, int32_t t) {
  bk::StringObject* w = Fleet_WhyNotBuild(vm, fleet, state, t);
  Set(vm, self, lit::PanelSubtitleName, ClassName(t));
  const int32_t order = t == 1 ? lit::UnlockOrderText : t == 2 ? lit::Class2OrderText : lit::Class3OrderText;
  // A running order returns before the refusal text is used, so the player sees the remaining
  // seconds and no reason against a further order.
  if (fleet->OrderTimer > 0) {
    Set(vm, self, lit::PanelStateName,
        rt::ConcatStrings3(vm, Text(lit::BuildingLeadText), NumberText(vm, fleet->OrderTimer),
                           Text(lit::SecondsUnitText)));
    SetRow(vm, self, lit::PanelCaptionName, 3, order);
    SetRow(vm, self, lit::PanelValueName, 3, lit::BuildingValue3);
    Set(vm, self, lit::PanelStatusName, lit::BuildingActionText);
    return;
  }
  // Both a null and an empty reason mean that the order may be placed.
  const bool refused = w != nullptr && w->length > 0;
  Set(vm, self, lit::PanelStateName, refused ? w : Text(order));
  // Time and both costs are picked by the same type test and must stay in step: type 1 reads 8, 16
  // and 4, type 2 reads 10, 30 and 6, the rest 16, 60 and 12. They only feed labels here.
  const int32_t seconds = t == 1 ? 8 : t == 2 ? 10 : 16;
  const int32_t kind6 = t == 1 ? 16 : t == 2 ? 30 : 60;
  const int32_t kind7 = t == 1 ? 4 : t == 2 ? 6 : 12;
  SetRow(vm, self, lit::PanelCaptionName, 3,
         rt::ConcatStrings3(vm, Text(lit::BuildTimeLead), NumberText(vm, seconds), Text(lit::SecondsUnitText)));
  SetRow(
      vm, self, lit::PanelValueName, 3,
      Join(vm, {NumberText(vm, kind6), Text(lit::OrderCostJoiner), NumberText(vm, kind7), Text(lit::UnitKind7Text)}));
  bk::StringObject* status;
  // The reason itself is already on the state line, so the status only says that the order is
  // refused.
  if (refused) {
    status = Text(lit::PlacementRefusedText);
  } else if (t == 1) {
    status = Text(lit::UnlockActionText);
  } else {
    status = rt::ConcatStrings2(vm, Text(lit::OrderLeadText), ClassName(t));
  }
  Set(vm, self, lit::PanelStatusName, status);
}

}  // namespace

// Writes the title and class counts, then the hint, then lets one filler complete the panel
// according to t.
void GameDirector_RefreshFleetPanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshFleetPanel);
  scr::GameState* state = Checked(vm, self->State);
  scr::Fleet* fleet = Checked(vm, state->Fleet);
  const bool ordering = fleet->OrderTimer > 0;
  // A running order decides the view whatever the player has chosen: with an order of type 2
  // running, a choice of 4 still shows that order. A fleet not yet unlocked always gets type 1,
  // the unlock.
  const int32_t t = ordering ? fleet->OrderType : fleet->Unlocked != 0 ? self->FleetChoice : 1;

  Set(vm, self, lit::PanelTitleName, lit::FleetTitleText);
  // Rows 1 and 2 are written before the fillers run because FillServerStage replaces them with its
  // own, while the other two fillers leave them standing.
  SetRow(vm, self, lit::PanelCaptionName, 1, lit::Class2Caption);
  SetRow(vm, self, lit::PanelValueName, 1, NumberText(vm, fleet->Class2Count));
  SetRow(vm, self, lit::PanelCaptionName, 2, lit::Class3Caption);
  SetRow(vm, self, lit::PanelValueName, 2, NumberText(vm, fleet->Class3Count));

  int32_t hint;
  // The hint follows the player's choice, not t, so a running order or a locked fleet has to be
  // caught first.
  if (ordering || fleet->Unlocked == 0) {
    hint = lit::GeneralHintText;
  } else if (self->FleetChoice == 0) {
    hint = lit::ClassChoiceHint;
  } else if (self->FleetChoice == 2) {
    hint = lit::Class2Hint;
  } else if (self->FleetChoice == 3 && self->Online) {
    // Class 3 has a separate hint while online; offline it shares the general order hint with the
    // remaining choices.
    hint = lit::OnlineClass3Hint;
  } else {
    hint = lit::OrderHint;
  }
  Set(vm, self, lit::PanelHintName, hint);

  if (t == 4) {
    FillServerStage(vm, self, state, Checked(vm, state->Expedition));
  } else if (t == 0) {
    FillClassChoice(vm, self, fleet);
  } else {
    FillBuildOrder(vm, self, state, fleet, t);
  }
}

}  // namespace orv::bodies
