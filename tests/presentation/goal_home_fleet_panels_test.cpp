// The goal, home (map expansion) and fleet panels over the generated scene:
// which labels each case writes and with what, the rules of each status line
// in turn, and the labels a case leaves alone.
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"

namespace orv::test {
namespace {

// Each test sets up a game state by hand, runs one of three refresh bodies through Run and
// compares the label texts left in the scene. The wrappers return the outcome as text, with "no
// exception" for a normal end, so a case asserts that before it reads a label. Expected texts are
// joined from the literal table and from numbers worked out in the case. Some loops start each
// case from a new state because queue entries or work left would carry over; the others keep one
// state and set every field their table varies.
class GoalHomeFleetPanels : public ViewTest {
 protected:
  // Reads d->State on each call, so the helpers follow a test that replaces the state. A pointer
  // kept from before the replacement would still refer to the old state.
  scr::GameState* state() { return d->State; }

  std::string Goals() {
    return Run([](bk::BkVm& vm, scr::GameDirector* self) { bodies::GameDirector_RefreshGoalPanel(vm, self); });
  }
  std::string Home() {
    return Run([](bk::BkVm& vm, scr::GameDirector* self) { bodies::GameDirector_RefreshExpansionPanel(vm, self); });
  }
  std::string FleetPanel() {
    return Run([](bk::BkVm& vm, scr::GameDirector* self) { bodies::GameDirector_RefreshFleetPanel(vm, self); });
  }

  // The scene names a row's label by its family and its number from 1 to 3, so a caption and its
  // value share the number.
  std::string Row(int32_t family, int32_t row) { return Label(Named(family, row)); }
  // Writes the marker into the panel's labels before a refresh, so that a text the refresh wrote
  // can be told from a label it left alone.
  void BlankAll() {
    for (int32_t label : {lit::PanelTitleName, lit::PanelSubtitleName, lit::PanelStateName, lit::PanelStatusName,
                          lit::PanelHintName, lit::ToastLabelName})
      scene->Control(Lit(label))->text = kUntouched;
    for (int32_t row = 1; row <= 3; ++row) {
      scene->Control(Named(lit::PanelCaptionName, row))->text = kUntouched;
      scene->Control(Named(lit::PanelValueName, row))->text = kUntouched;
    }
  }
  // Fills the queue from slot 0 on every call and clears nothing behind the last entry. A second
  // call on the same state therefore overwrites the entries of the first instead of adding to
  // them.
  void Queue(std::initializer_list<int32_t> kinds) {
    int32_t slot = 0;
    for (int32_t k : kinds)
      SetAt(state()->BuildQueue->Entries, slot++, bodies::PlacedItemList_PackEntry(vm, state()->BuildQueue, k, 0));
  }

  // The state at the next goal of that code, each step of the goal rule met
  // up to it: the base at level 2, site 3 claimed, kinds 14, 15 and 17 built
  // in turn, kind 17 at level 1, the traveller idle, the home built and site
  // 4 still to claim.
  void AtGoal(int32_t goal) {
    scr::GameState* s = state();
    // Goal 1 is the level-up itself, so it is the one goal that keeps the base at level 1.
    s->BaseLevel = goal >= 2 ? 2 : 1;
    // A level of -1 means unclaimed and 0 means claimed, so goal 2 still finds site 3 open.
    SetAt(s->WorldMap->SiteLevels, 3, goal >= 3 ? 0 : -1);
    // Holds the goal that asks for the building now visited: 3 for kind 14, 4 for kind 15, 5 for
    // kind 17. Goal 5 thus places the first two (5 > 3, 5 > 4) and leaves the third unplaced (5 >
    // 5 fails).
    int32_t kind = 3;
    for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind17Building}) {
      // The increment runs for each building whether or not it is placed, which keeps the counter
      // in step with the list. A tile of 0 means not placed.
      b->Tile = goal > kind++ ? 1500 : 0;
      // A placed building counts as built only with no work left.
      b->BuildWorkLeft = 0;
    }
    // Goals 6 and 7 would get the same settings here, so the helper serves goals 1 to 6 and 8.
    s->Kind17Building->Count = goal >= 8 ? 1 : 0;
    s->Expedition->Activity = 0;
    s->Home->Tile = goal >= 8 ? 1447 : 0;
    s->Home->BuildWorkLeft = 0;
    SetAt(s->WorldMap->SiteLevels, 4, -1);
    // Checks the settings against the goal rule itself. A failed assertion leaves only this
    // helper, so the test goes on with the failure recorded.
    ASSERT_EQ(bodies::GameDirector_NextGoalCode(vm, d), goal);
  }

  // Works as a marker only as long as no panel writes a lone dash as its text.
  static inline const std::string kUntouched = "-";
};

TEST_F(GoalHomeFleetPanels, GoalOneShowsTheLevelUpsPriceAndWhatIsMissing) {
  struct Case {
    const char* why;
    // A levelUpWork above 0 means the level-up is already running, which replaces the price in row
    // 2 by the work left.
    int32_t stock, paused, levelUpWork;
    bool queued;
    // Row 1 has no columns here because it shows the main stock in each case.
    std::string caption2, value2, caption3, value3, status;
  };
  // With this price of 40, a stock of 20 leaves 40 - 20 = 20 missing, and a stock of 40 is already
  // enough.
  const std::string price = "40" + Lit(lit::UnitMainText);
  // The cases separate what each condition changes. The pause replaces only the missing amount,
  // running work changes rows 2 and 3 but keeps the action, and a queued job keeps the price but
  // changes the caption of row 3 and the status.
  const std::vector<Case> cases = {
      {"20 short with the income running", 20, 0, 0, false, Lit(lit::RequiredCaption), price, Lit(lit::StartCaption),
       Lit(lit::MissingLeadText) + "20" + Lit(lit::MissingCloseText), Lit(lit::Goal1ActionText)},
      {"short while the income is paused", 20, 1, 0, false, Lit(lit::RequiredCaption), price, Lit(lit::StartCaption),
       Lit(lit::GoalIncomePausedText), Lit(lit::Goal1ActionText)},
      {"exactly the price: the advice", 40, 0, 0, false, Lit(lit::RequiredCaption), price, Lit(lit::StartCaption),
       Lit(lit::Goal1AdviceText), Lit(lit::Goal1ActionText)},
      {"the level-up under way", 20, 0, 7, false, Lit(lit::GoalWorkCaption), "7" + Lit(lit::DurationSuffixText),
       Lit(lit::WorkRunningCaption), Lit(lit::InHandText), Lit(lit::Goal1ActionText)},
      {"the level-up queued", 20, 0, 0, true, Lit(lit::RequiredCaption), price, Lit(lit::QueuedCaption),
       Lit(lit::InHandText), Lit(lit::InQueueText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new state per case keeps the work left and the queue entry of one case out of the next.
    d->State = NewState();
    AtGoal(1);
    state()->MainStock = c.stock;
    state()->MainPaused = c.paused;
    state()->LevelUpWorkLeft = c.levelUpWork;
    // Kind 9 is the job of the base level-up, so the panel must find it in the queue and report it
    // there.
    if (c.queued) Queue({9});
    ASSERT_EQ(Goals(), "no exception");
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::GoalTitleLead) + "1" + Lit(lit::GoalTitleClose));
    // The expected subtitle comes from the goal text body, so this checks that the text reaches
    // the label and not its wording.
    EXPECT_EQ(Label(lit::PanelSubtitleName), TextOf(bodies::GameDirector_GoalText(vm, 1)));
    EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::Goal1StateText));
    EXPECT_EQ(Row(lit::PanelCaptionName, 1), Lit(lit::MainStockCaption));
    EXPECT_EQ(Row(lit::PanelValueName, 1), std::to_string(c.stock));
    EXPECT_EQ(Row(lit::PanelCaptionName, 2), c.caption2);
    EXPECT_EQ(Row(lit::PanelValueName, 2), c.value2);
    EXPECT_EQ(Row(lit::PanelCaptionName, 3), c.caption3);
    EXPECT_EQ(Row(lit::PanelValueName, 3), c.value3);
    EXPECT_EQ(Label(lit::PanelStatusName), c.status);
  }
}

TEST_F(GoalHomeFleetPanels, EachGoalBelowSixHasItsJobPriceStateAdviceAndAction) {
  struct Case {
    const char* why;
    int32_t goal;
    // The state, advice and action are literal numbers that are looked up at the comparison, while
    // the price is already text.
    int32_t stateText;
    std::string price;
    int32_t advice, action;
  };
  const std::string unit = Lit(lit::UnitMainText);
  // Goals 3 to 5 share one advice text and differ in state, price and action, so a mixed-up goal
  // shows in those three columns.
  const std::vector<Case> cases = {
      {"goal 2: the claim costs 35", 2, lit::Goal2StateText, "35", lit::Goal2AdviceText, lit::Goal2ActionText},
      {"goal 3: the workshop's price", 3, lit::Goal3StateText, "60", lit::Goals3To5AdviceText, lit::Goal3ActionText},
      {"goal 4: the mill's price", 4, lit::Goal4StateText, "75", lit::Goals3To5AdviceText, lit::Goal4ActionText},
      {"goal 5: the control centre's price, the activation's action", 5, lit::Goal5StateText, "100",
       lit::Goals3To5AdviceText, lit::ActivateText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->State = NewState();
    // 500 covers the highest price of 100, so row 3 holds the advice and not a missing amount.
    state()->MainStock = 500;
    AtGoal(c.goal);
    ASSERT_EQ(Goals(), "no exception");
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::GoalTitleLead) + std::to_string(c.goal) + Lit(lit::GoalTitleClose));
    EXPECT_EQ(Label(lit::PanelStateName), Lit(c.stateText));
    EXPECT_EQ(Row(lit::PanelValueName, 2), c.price + unit);
    EXPECT_EQ(Row(lit::PanelValueName, 3), Lit(c.advice));
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.action));
  }
}

// Both cases have claim work pending; only the site the worker stands at differs. The panel must
// therefore look at the site as well as at the job.
TEST_F(GoalHomeFleetPanels, GoalTwoCountsTheClaimsWorkOnlyWhileAWorkerIsAtSiteThree) {
  struct Case {
    const char* why;
    int32_t worker1Site;
    bool working;
  };
  const std::vector<Case> cases = {
      {"worker 1 claims site 3", 3, true},
      {"worker 1 is at another site: the work is not the goal's", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->State = NewState();
    AtGoal(2);
    // Against the claim's price of 35 this stock is 35 - 10 = 25 short, the amount row 3 names
    // when the work is not counted.
    state()->MainStock = 10;
    state()->Worker1Job = 4;
    state()->WorldMap->Worker1Site = c.worker1Site;
    state()->WorldMap->Worker1SiteWorkLeft = 9;
    // The pending work is 9 in both cases, so the second case proves that the panel passes over
    // existing work and not that there is none.
    ASSERT_EQ(bodies::GameState_PendingWorkOfJob(vm, state(), 4), 9);
    ASSERT_EQ(Goals(), "no exception");
    EXPECT_EQ(Row(lit::PanelCaptionName, 2), Lit(c.working ? lit::GoalWorkCaption : lit::RequiredCaption));
    EXPECT_EQ(Row(lit::PanelValueName, 2),
              c.working ? "9" + Lit(lit::DurationSuffixText) : "35" + Lit(lit::UnitMainText));
    // Running work replaces the shortage as well, although the stock of 10 is below the price in
    // both cases.
    EXPECT_EQ(Row(lit::PanelValueName, 3),
              c.working ? Lit(lit::InHandText) : Lit(lit::MissingLeadText) + "25" + Lit(lit::MissingCloseText));
  }
}

TEST_F(GoalHomeFleetPanels, GoalSixWeighsTheActivationAndLaterGoalsLeaveThePanelToTheirDetail) {
  AtGoal(6);
  // Different counts, 2 and 1, so that swapped rows would show. AtGoal leaves these two counts
  // alone.
  state()->Kind14Building->Count = 2;
  state()->Kind15Building->Count = 1;
  ASSERT_EQ(Goals(), "no exception");
  // Readiness is asked of the rule body on the same state, so the test follows either answer and
  // fails only when the panel disagrees with it.
  EXPECT_EQ(
      Label(lit::PanelStateName),
      Lit(bodies::LargeBuilding_CanActivateKind17(vm, state()->Kind17Building, state()) ? lit::Goal6ReadyText
                                                                                        : lit::Goal6NotReadyText));
  EXPECT_EQ(Row(lit::PanelValueName, 1), "2" + Lit(lit::CountSuffixText));
  EXPECT_EQ(Row(lit::PanelValueName, 2), "1" + Lit(lit::CountSuffixText));
  EXPECT_EQ(Label(lit::PanelStatusName), Lit(lit::ActivateText));
  // The detail writes its own title, so any other title shows that goal 6 is drawn by the panel
  // itself.
  EXPECT_NE(Label(lit::PanelTitleName), Lit(lit::GoalDetailTitle)) << "goal 6 has no detail";

  // A later goal: the panel keeps its subtitle and is the goal's detail,
  // which drawn again for goal 8 changes nothing; the hint line is not the
  // panel's.
  AtGoal(8);
  // Clears the texts goal 6 left behind, which could otherwise pass for what goal 8 writes.
  BlankAll();
  ASSERT_EQ(Goals(), "no exception");
  EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::GoalDetailTitle));
  EXPECT_EQ(Label(lit::PanelSubtitleName), TextOf(bodies::GameDirector_GoalText(vm, 8)));
  EXPECT_EQ(Label(lit::PanelHintName), kUntouched);
  // Keeps the state, the status and the three values as the panel left them. The captions are not
  // part of this comparison.
  std::vector<std::string> drawn;
  for (int32_t label : {lit::PanelStateName, lit::PanelStatusName}) drawn.push_back(Label(label));
  for (int32_t row = 1; row <= 3; ++row) drawn.push_back(Row(lit::PanelValueName, row));
  // Runs the detail directly for goal 8; equal texts before and after show that the panel had
  // already drawn exactly this.
  ASSERT_EQ(Raised(vm, [&] { bodies::GameDirector_RefreshGoalDetail(vm, d, 8); }), "no exception");
  std::vector<std::string> again;
  for (int32_t label : {lit::PanelStateName, lit::PanelStatusName}) again.push_back(Label(label));
  for (int32_t row = 1; row <= 3; ++row) again.push_back(Row(lit::PanelValueName, row));
  EXPECT_EQ(drawn, again);
  // Without this check the two lists would also be equal if neither run had written anything.
  for (const std::string& text : drawn) EXPECT_NE(text, kUntouched);
}

// The home panel at map tier 1 before the expansion: each case sets its rule
// and every later one, so the earlier must win.
TEST_F(GoalHomeFleetPanels, TheHomePanelsStatusTakesTheFirstRuleThatHolds) {
  struct Case {
    const char* why;
    // Placement is separate from stock: an unplaced producer must give its own text even though
    // its stock of 0 is short as well.
    bool queued, kind6Placed, kind13Placed;
    int32_t busyOrQueued;  // 0 free, 1 a busy worker, 3 a full queue
    // The stocks are compared with 80 and 30. The table has 79 and 29, one below each bound, and
    // 80 and 30, which are just enough.
    int32_t kind6, kind13;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"queued wins over a missing producer", true, false, false, 0, 0, 0, lit::InQueueText},
      {"no kind-6 producer wins over no kind-13", false, false, false, 1, 0, 0, lit::NoKind6Text},
      {"no kind-13 producer wins over a blocked build", false, true, false, 1, 0, 0, lit::NoKind13Text},
      {"a busy worker: the build will queue", false, true, true, 1, 0, 0, lit::PlacementQueuedStatus},
      {"a full queue", false, true, true, 3, 0, 0, lit::QueueFullText},
      {"kind-6 short wins over kind-13 short", false, true, true, 0, 79, 29, lit::Kind6ShortText},
      {"kind-6 enough, kind-13 short", false, true, true, 0, 90, 20, lit::Kind13ShortText},
      {"both enough", false, true, true, 0, 80, 30, lit::ExpandText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->State = NewState();
    // Kind 19 is the expansion's own job. It takes slot 0, which the full-queue call below would
    // overwrite, so a case uses one or the other.
    if (c.queued) Queue({19});
    // Work left on the base level-up keeps a worker busy, so a new build would have to wait in the
    // queue.
    if (c.busyOrQueued == 1) state()->LevelUpWorkLeft = 5;
    // Three entries fill the queue, and none of them is the expansion, so the queued rule cannot
    // hold.
    if (c.busyOrQueued == 3) Queue({6, 7, 13});
    state()->Kind6Producer->Tile = c.kind6Placed ? 700 : 0;
    state()->Kind13Producer->Tile = c.kind13Placed ? 900 : 0;
    state()->Kind6Producer->Stock = c.kind6;
    state()->Kind13Producer->Stock = c.kind13;
    ASSERT_EQ(Home(), "no exception");
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status));
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::MapTierLeadText) + "1");
    EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::MapPanelSubtitleText));
    // The stock rows are expected even with no producer placed: the first case reads 0 of 80 and 0
    // of 30.
    EXPECT_EQ(Row(lit::PanelValueName, 1), std::to_string(c.kind6) + Lit(lit::RatioSeparatorText) + "80");
    EXPECT_EQ(Row(lit::PanelValueName, 2), std::to_string(c.kind13) + Lit(lit::RatioSeparatorText) + "30");
  }
}

TEST_F(GoalHomeFleetPanels, TheHomePanelExpandedRunningAndTheBoostedWork) {
  struct Case {
    const char* why;
    int32_t tier, work, boost;
    // An empty state means the text is asked of the worker status body, and an empty status means
    // the status is not compared.
    std::string state, value3, status;
  };
  // The work for a start is 20, or 20 - 2 = 18 with the boost. Once the expansion runs, row 3
  // shows the work left, here 5, with another suffix.
  const std::vector<Case> cases = {
      {"not expanded: 20 s of work", 1, 0, 0, Lit(lit::ExpandableStateText), "20" + Lit(lit::DurationSuffixText), ""},
      {"the boost takes 2 off", 1, 0, 1, Lit(lit::ExpandableStateText), "18" + Lit(lit::DurationSuffixText), ""},
      {"the expansion running", 1, 5, 0, "", "5" + Lit(lit::WorkSuffixText), Lit(lit::NoActionText)},
      {"expanded", 2, 0, 0, Lit(lit::ExpandedStateText), Lit(lit::ExpandedValue3), Lit(lit::ExpandedStatusText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    state()->BaseCore->MapTier = c.tier;
    state()->BaseCore->ExpansionWorkLeft = c.work;
    state()->MainFacility->Boost = c.boost;
    ASSERT_EQ(Home(), "no exception");
    EXPECT_EQ(Label(lit::PanelStateName),
              c.state.empty() ? TextOf(bodies::GameDirector_WorkerStatusText(vm, d, 19)) : c.state);
    EXPECT_EQ(Row(lit::PanelValueName, 3), c.value3);
    // The status before the expansion depends on producers and stocks, which this test does not
    // set.
    if (!c.status.empty()) { EXPECT_EQ(Label(lit::PanelStatusName), c.status); }
    // At tier 2 the first two rows change from stocks against prices to rates.
    if (c.tier == 2) {
      EXPECT_EQ(Row(lit::PanelValueName, 1), "14" + Lit(lit::RateSuffixText));
      EXPECT_EQ(Row(lit::PanelValueName, 2),
                std::to_string(bodies::BaseCore_SupplyRate(vm, state()->BaseCore)) + Lit(lit::RateSuffixText));
    }
  }
}

TEST_F(GoalHomeFleetPanels, TheFleetsHintFollowsTheOrderTheUnlockAndTheChoice) {
  struct Case {
    const char* why;
    // The choice selects what the panel is about: 0 is the class choice, 2 and 3 are classes, and
    // 5 stands for the other orders.
    int32_t unlocked, timer, choice;
    bool online;
    int32_t hint;
  };
  // The first two cases keep choice 2, which alone would give the class 2 hint, so they show that
  // a locked fleet and a running order come first.
  const std::vector<Case> cases = {
      {"not unlocked: the plain hint", 0, 0, 2, false, lit::GeneralHintText},
      {"an order running: the plain hint", 1, 3, 2, false, lit::GeneralHintText},
      {"the class choice", 1, 0, 0, false, lit::ClassChoiceHint},
      {"class 2", 1, 0, 2, false, lit::Class2Hint},
      {"class 3 online", 1, 0, 3, true, lit::OnlineClass3Hint},
      {"class 3 offline: the order hint", 1, 0, 3, false, lit::OrderHint},
      {"another order", 1, 0, 5, false, lit::OrderHint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    state()->Fleet->Unlocked = c.unlocked;
    state()->Fleet->OrderTimer = c.timer;
    // The order type stays set even with the timer at 0, so the timer alone must tell whether an
    // order is running.
    state()->Fleet->OrderType = 2;
    d->FleetChoice = c.choice;
    // Being online matters for class 3, where it replaces the order hint by a hint of its own.
    d->Online = c.online;
    ASSERT_EQ(FleetPanel(), "no exception");
    EXPECT_EQ(Label(lit::PanelHintName), Lit(c.hint));
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::FleetTitleText));
  }
}

TEST_F(GoalHomeFleetPanels, ALockedFleetOffersItsUnlockOrderAndARunningOrderCountsDown) {
  scr::Fleet* fleet = state()->Fleet;
  fleet->Unlocked = 0;
  // While the fleet is locked, the panel offers the unlock order instead of the chosen class 3.
  d->FleetChoice = 3;
  ASSERT_EQ(FleetPanel(), "no exception");
  // The unlock is order type 1. An empty reason means it can be placed; otherwise the reason
  // itself becomes the state text and the status says refused.
  const std::string why = TextOf(bodies::Fleet_WhyNotBuild(vm, fleet, state(), 1));
  EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::OtherClassName));
  EXPECT_EQ(Label(lit::PanelStateName), why.empty() ? Lit(lit::UnlockOrderText) : why);
  EXPECT_EQ(Row(lit::PanelCaptionName, 3), Lit(lit::BuildTimeLead) + "8" + Lit(lit::SecondsUnitText));
  EXPECT_EQ(Row(lit::PanelValueName, 3), "16" + Lit(lit::OrderCostJoiner) + "4" + Lit(lit::UnitKind7Text));
  EXPECT_EQ(Label(lit::PanelStatusName), Lit(why.empty() ? lit::UnlockActionText : lit::PlacementRefusedText));

  // Unlocked, the same choice now names its class, and the running timer of 6 takes the place of
  // the offer.
  fleet->Unlocked = 1;
  fleet->OrderType = 3;
  fleet->OrderTimer = 6;
  ASSERT_EQ(FleetPanel(), "no exception");
  EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::Class3Text));
  EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::BuildingLeadText) + "6" + Lit(lit::SecondsUnitText));
  EXPECT_EQ(Row(lit::PanelCaptionName, 3), Lit(lit::Class3OrderText));
  EXPECT_EQ(Label(lit::PanelStatusName), Lit(lit::BuildingActionText));
}

TEST_F(GoalHomeFleetPanels, TheClassChoiceShowsTheCapacityAndTheNextClassesAction) {
  struct Case {
    const char* why;
    // The selected value is not limited to real classes: the last case uses 1 to reach the
    // fallback name.
    int32_t class2, class3, selected, next;
    std::string state, status;
  };
  // The next class type: 5 (class 2) from no class while class-2 transports
  // exist, 4 (no class) after class 3, else 6 (class 3) while class-3
  // transports exist.
  const std::vector<Case> cases = {
      {"no transports: the choice hint", 0, 0, 0, 4, Lit(lit::NoClassText), Lit(lit::ClassChoiceHint)},
      {"class 3 chosen: next type 4", 2, 1, 3, 4, Lit(lit::Class3Text) + Lit(lit::ClassSuffixText),
       Lit(lit::NoClassAction)},
      {"no class chosen: next type 5", 2, 1, 0, 5, Lit(lit::NoClassText), Lit(lit::Class2Action)},
      {"class 2 chosen: next type 6", 2, 1, 2, 6, Lit(lit::Class2Text) + Lit(lit::ClassSuffixText),
       Lit(lit::Class3Action)},
      {"another value chosen: next type 6", 2, 1, 1, 6, Lit(lit::OtherClassName) + Lit(lit::ClassSuffixText),
       Lit(lit::Class3Action)},
  };
  // The class choice is reached only with the fleet unlocked and choice 0, so both are set once
  // for all cases.
  state()->Fleet->Unlocked = 1;
  d->FleetChoice = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    state()->Fleet->Class2Count = c.class2;
    state()->Fleet->Class3Count = c.class3;
    state()->Fleet->SelectedClass = c.selected;
    // Checks the type rule first, so that a wrong status below points to the panel. Types alone do
    // not fix the status: the first two cases both give 4, but without transports the hint appears
    // instead of an action.
    ASSERT_EQ(bodies::GameDirector_NextFleetClassType(vm, d), c.next);
    ASSERT_EQ(FleetPanel(), "no exception");
    EXPECT_EQ(Label(lit::PanelStateName), c.state);
    EXPECT_EQ(Label(lit::PanelStatusName), c.status);
    EXPECT_EQ(Row(lit::PanelValueName, 1), std::to_string(c.class2));
    EXPECT_EQ(Row(lit::PanelValueName, 2), std::to_string(c.class3));
  }
  // Reads the labels the last case left: 2 + 1 = 3 transports, with 250 as their capacity.
  EXPECT_EQ(Row(lit::PanelValueName, 3), "250" + Lit(lit::CapacityJoinerText) + "3" + Lit(lit::TransportsSuffixText));
}

TEST_F(GoalHomeFleetPanels, TheServerStageByItsTimer) {
  struct Case {
    const char* why;
    // The stage is written to the expedition's special timer, and the mode matters only once the
    // stage is ready.
    int32_t stage, mode;
    std::string state;
    int32_t status;
    // False only for stage 0, which has its own toast; the other stages tell whether a location is
    // free.
    bool noticeOfLocation;
  };
  // Stage 2 is the ready point, so a higher timer counts down to it: 7 - 2 = 5 seconds.
  const std::vector<Case> cases = {
      {"no stage", 0, 1, Lit(lit::NoStageText), lit::Stage0StatusText, false},
      {"stage 1", 1, 1, Lit(lit::Stage1Text), lit::Stage1StatusText, true},
      {"stage 2 ready", 2, 1, Lit(lit::StageReadyText), lit::StageReadyStatus, true},
      {"stage 2 in mode 4: the expedition's status", 2, 4, "", lit::StageReadyStatus, true},
      {"stage 7 counts 5 down", 7, 1, Lit(lit::StageCountdownLead) + "5" + Lit(lit::SecondsUnitText),
       lit::StageCountingStatus, true},
  };
  state()->Fleet->Unlocked = 1;
  d->FleetChoice = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    state()->Expedition->SpecialTimer = c.stage;
    state()->Expedition->Mode = c.mode;
    ASSERT_EQ(FleetPanel(), "no exception");
    // The subtitle is the same for modes 1 and 4, so it follows the fleet choice and not the
    // expedition's mode.
    EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::ExpeditionMode4Text));
    EXPECT_EQ(Label(lit::PanelStateName),
              c.state.empty() ? TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d)) : c.state);
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status));
    // Whether a location is free depends on the date phase as well, so the expectation asks the
    // same body on the same state.
    const bool free = bodies::Expedition_HasEmptyUnlockedLocation(vm, state()->Expedition,
                                                                  bodies::GameState_DatePhase(vm, state())) != 0;
    const int32_t notice = !c.noticeOfLocation ? lit::Stage0ToastText
                           : free              ? lit::FreeLocationNotice
                                               : lit::NoFreeLocationNotice;
    EXPECT_EQ(Label(lit::ToastLabelName), Lit(notice));
  }
}

}  // namespace
}  // namespace orv::test
