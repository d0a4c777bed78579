// The home-anchor view over the generated scene: where the anchor's pieces
// stand for each home stage and in which order they are placed, the tier
// variants, the supply line, the hint objects and the hint line with its
// rules in turn, and the panel of the supply-upgrade and level-up screens.
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"

namespace orv::test {
namespace {

// Each case sets the screen, the home stage or the job fields, runs the home-anchor refresh once,
// and reads positions, visibility and label texts. The refresh works in a fixed order: pieces are
// placed before the variants are switched, and the supply line is written before the hint objects,
// which come before the hint line. The tests prove that order by renaming an object, so that the
// refresh ends at it with a null reference. AtGoal and SetDemand bring the state to a known goal
// or demand and assert that they got there.
class HomeAnchor : public ViewTest {
 protected:
  // These accessors go through d->State each time, so they stay right after a test installs a new
  // state.
  scr::GameState* state() { return d->State; }
  scr::BaseCore* core() { return d->State->BaseCore; }
  scr::MainFacility* main() { return d->State->MainFacility; }

  // Returns "no exception" for a normal end and otherwise a text that IsNullReference can
  // recognise, so a test can go on and look at what was done before the stop.
  std::string Refresh() {
    return Run([](bk::BkVm& vm, scr::GameDirector* self) { bodies::GameDirector_RefreshHomeAnchorView(vm, self); });
  }

  // The indices are -1 or 1 and the minus sign is kept, so CornerA(-1, 1) ends in "-11" and
  // CornerA(1, -1) in "1-1". The scene's objects are found by exactly these names.
  static std::string CornerA(int32_t i, int32_t j) {
    return Lit(lit::HomeCornerAText) + std::to_string(i) + std::to_string(j);
  }
  static std::string CornerB(int32_t i, int32_t j) {
    return Lit(lit::HomeCornerBText) + std::to_string(i) + std::to_string(j);
  }

  int32_t Demand() { return bodies::BaseCore_Demand(vm, core(), state()); }
  // The demand is the base level plus what else the state asks for, so the
  // base level sets it.
  void SetDemand(int32_t demand) {
    // With the level at 0, Demand returns only the other parts. If those came to 4, a demand of 30
    // would need level 26; without this reset the old level would be counted twice.
    state()->BaseLevel = 0;
    state()->BaseLevel = demand - Demand();
    // Catches a state in which the demand does not rise one for one with the base level.
    ASSERT_EQ(Demand(), demand);
  }

  // Marks only the labels given, so that a test can tell which of them the next refresh writes.
  void Blank(std::initializer_list<int32_t> labels) {
    for (int32_t label : labels) scene->Control(Lit(label))->text = kUntouched;
  }
  std::string Row(int32_t family, int32_t row) { return Label(Named(family, row)); }

  // The state at the next goal of that code: goal 3 with the base at level 2
  // and site 3 claimed; goal 6 with kinds 14, 15 and 17 built, the last at
  // level 0; goal 8 with it at level 1, the traveller idle, the home built
  // and site 4 still to claim.
  void AtGoal(int32_t goal) {
    scr::GameState* s = state();
    // The base level and site 3 are the same for each goal here, so the helper serves goals 3, 6
    // and 8 only.
    s->BaseLevel = 2;
    SetAt(s->WorldMap->SiteLevels, 3, 0);
    // The three buildings are placed together: goals 4 and 5 would get the state of goal 3 and
    // fail the assertion at the end.
    for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind17Building}) {
      b->Tile = goal >= 6 ? 1500 : 0;
      b->BuildWorkLeft = 0;
    }
    // This count and the home's tile separate goal 8 from goal 6.
    s->Kind17Building->Count = goal >= 8 ? 1 : 0;
    s->Expedition->Activity = 0;
    s->Home->Tile = goal >= 8 ? 1447 : 0;
    s->Home->BuildWorkLeft = 0;
    SetAt(s->WorldMap->SiteLevels, 4, -1);
    // A failure here leaves the helper but not the test that called it.
    ASSERT_EQ(bodies::GameDirector_NextGoalCode(vm, d), goal);
  }

  static inline const std::string kUntouched = "-";
};

TEST_F(HomeAnchor, ThePiecesStandAroundTheAnchorOfTheHomeStage) {
  struct Case {
    const char* why;
    int32_t stage;
    // The anchor's y becomes the third component of a position; the second component is the
    // height.
    float x, y;
  };
  // Stages 2 and 3 differ by 3 in y at the same x of -6, while stages 4 and 5 stand at x 6 and
  // differ by 2.
  const std::vector<Case> cases = {
      {"stage 0 has its own anchor", 0, -3, 2},
      {"stages 1 to 3 stand left, rising by 3", 2, -6, 5},
      {"the last of them", 3, -6, 8},
      {"stage 4 moves right", 4, 6, 4},
      {"stage 5", 5, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    state()->HomeStage = c.stage;
    ASSERT_EQ(Refresh(), "no exception");
    // Each kind of piece has its own fixed height, and only the two ground coordinates follow the
    // anchor.
    EXPECT_TRUE(Near(At(Lit(lit::HomeGroundMarkerName)), Vec3{c.x, 0.025f, c.y})) << At(Lit(lit::HomeGroundMarkerName));
    EXPECT_TRUE(Near(At(Lit(lit::HomeRaisedMarkerName)), Vec3{c.x, 0.49f, c.y}));
    // The two signs give four corners of each kind.
    for (int32_t i : {-1, 1}) {
      for (int32_t j : {-1, 1}) {
        // For corner A, i goes with the offset 3.05 along x and j with 2.46 along the third axis.
        // Corner B swaps the axes: for i = 1 and j = -1, A stands at +3.05, -2.46 and B at -2.46,
        // +3.05 from the anchor.
        EXPECT_TRUE(Near(At(CornerA(i, j)), Vec3{c.x + 3.05f * i, 0.552f, c.y + 2.46f * j})) << CornerA(i, j);
        EXPECT_TRUE(Near(At(CornerB(i, j)), Vec3{c.x + 2.46f * j, 0.552f, c.y + 3.05f * i})) << CornerB(i, j);
      }
    }
    // The variants share one spot, so it is their visibility that decides which of them is seen.
    for (int32_t variant : {lit::HomeTier1Name, lit::HomeTier2Name, lit::HomeRateUpgradeName})
      EXPECT_TRUE(Near(At(Lit(variant)), Vec3{c.x, 0.54f, c.y})) << Lit(variant);
    EXPECT_TRUE(Near(At(Lit(lit::HomeFrontMarkerName)), Vec3{c.x, 0.45f, c.y + 3.02f}));
  }
  // Stage 0 as numbers, so that a wrong sign or factor cannot cancel out.
  state()->HomeStage = 0;
  ASSERT_EQ(Refresh(), "no exception");
  // The anchor is at -3, 2, so the corner is at -3 - 3.05 = -6.05 and 2 - 2.46 = -0.46.
  EXPECT_TRUE(Near(At(CornerA(-1, -1)), Vec3{-6.05f, 0.552f, -0.46f}));
  // With the offsets swapped this gives -3 - 2.46 = -5.46 and 2 - 3.05 = -1.05.
  EXPECT_TRUE(Near(At(CornerB(-1, -1)), Vec3{-5.46f, 0.552f, -1.05f}));
  EXPECT_TRUE(Near(At(Lit(lit::HomeFrontMarkerName)), Vec3{-3, 0.45f, 5.02f}));
}

// A missing piece stops the view: the pieces before it in the placing order
// stand at the anchor, those after it keep their old place.
TEST_F(HomeAnchor, ThePiecesArePlacedInTurnAndAMissingOneStopsTheRest) {
  // The corners alternate A and B for each pair of signs, with i as the outer loop. Any change in
  // the placing order must be repeated in this list.
  const std::vector<std::string> order = {Lit(lit::HomeGroundMarkerName),
                                          Lit(lit::HomeRaisedMarkerName),
                                          CornerA(-1, -1),
                                          CornerB(-1, -1),
                                          CornerA(-1, 1),
                                          CornerB(-1, 1),
                                          CornerA(1, -1),
                                          CornerB(1, -1),
                                          CornerA(1, 1),
                                          CornerB(1, 1),
                                          Lit(lit::HomeTier1Name),
                                          Lit(lit::HomeTier2Name),
                                          Lit(lit::HomeRateUpgradeName),
                                          Lit(lit::HomeFrontMarkerName)};
  // Far from every place the anchor can give, so a piece that was moved cannot seem to be still
  // here.
  const Vec3 away{100, 100, 100};
  for (size_t missing = 0; missing < order.size(); ++missing) {
    SCOPED_TRACE(order[missing]);
    // The round before moved the pieces to the anchor, so all of them are sent away again.
    for (const std::string& name : order) Object(name).transform.position = away;
    // Tier 2 would show the second variant, which is hidden next; if it is still hidden
    // afterwards, the refresh ended before the switching.
    core()->MapTier = 2;
    Object(Lit(lit::HomeTier2Name)).SetActive(false);
    // The refresh finds pieces by name, so a renamed object counts as missing while it stays in
    // the scene.
    Object(order[missing]).SetName("gone");
    EXPECT_TRUE(IsNullReference(Refresh()));
    // The name comes back before the positions are read, because those lookups and the next round
    // use it too.
    Object("gone").SetName(order[missing]);
    for (size_t k = 0; k < order.size(); ++k) {
      if (k == missing) continue;
      // With piece 2 missing, pieces 0 and 1 have moved and those from 3 on are still away, so
      // being away must equal k > missing.
      EXPECT_EQ(Near(At(order[k]), away), k > missing) << order[k];
    }
    EXPECT_FALSE(Shown(Lit(lit::HomeTier2Name))) << "the variants are shown only after every piece stands";
  }
}

TEST_F(HomeAnchor, TheVariantsShowTheMapTierAndTheRateUpgrade) {
  struct Case {
    const char* why;
    int32_t tier, upgraded;
    bool tier1, tier2, upgrade;
  };
  // The tier is matched exactly, as tier 3 shows neither variant, and the rate upgrade is switched
  // independently of it.
  const std::vector<Case> cases = {
      {"a new base", 1, 0, true, false, false},
      {"expanded", 2, 0, false, true, false},
      {"upgraded", 1, 1, true, false, true},
      {"both", 2, 1, false, true, true},
      {"a tier out of range shows neither tier", 3, 0, false, false, false},
  };
  for (const Case& c : cases) {
    core()->MapTier = c.tier;
    core()->RateUpgraded = c.upgraded;
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    EXPECT_EQ(Shown(Lit(lit::HomeTier1Name)), c.tier1) << c.why;
    EXPECT_EQ(Shown(Lit(lit::HomeTier2Name)), c.tier2) << c.why;
    EXPECT_EQ(Shown(Lit(lit::HomeRateUpgradeName)), c.upgrade) << c.why;
  }
}

TEST_F(HomeAnchor, TheSupplyLineShowsDemandAndRateTheStoreOrTheCoverage) {
  struct Case {
    const char* why;
    // The demand is reached through the base level, and the store is the surplus saved up.
    int32_t demand, store;
    std::string line;
  };
  const std::string rate = Lit(lit::RateSuffixText);
  // The rate is 10 in these cases. At a demand of 10 the store rule would hold too, since 0 + 10
  // >= 10, so the comparison with the rate has to come first. The percentage appears only when
  // store and rate together fall short.
  const std::vector<Case> cases = {
      {"demand below the rate", 7, 0, Lit(lit::SupplyLeadText) + "7" + Lit(lit::RatioSeparatorText) + "10" + rate},
      {"demand equal to the rate still shows both", 10, 0,
       Lit(lit::SupplyLeadText) + "10" + Lit(lit::RatioSeparatorText) + "10" + rate},
      {"the store covers the shortfall: 25 + 10 >= 30", 30, 25,
       Lit(lit::SupplyStoreLead) + "25" + Lit(lit::StoreSuffixText)},
      {"just covered: 20 + 10 = 30", 30, 20, Lit(lit::SupplyStoreLead) + "20" + Lit(lit::StoreSuffixText)},
      {"not covered: (5 + 10) * 100 / 30 = 50", 30, 5,
       Lit(lit::SupplyCoverageLead) + "50" + Lit(lit::PercentSuffixText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The state is kept between cases, which works because SetDemand replaces the base level
    // instead of adding to it.
    SetDemand(c.demand);
    core()->SurplusStore = c.store;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::SupplyLabelName), c.line);
  }
}

TEST_F(HomeAnchor, TheHintObjectsShowOnTheScreensThatTakeAHintAndOnlySomeGetAHintLine) {
  struct Case {
    const char* why;
    int32_t screen;
    // The tile and the work left decide only for screen 8, where the main facility must be placed
    // and finished.
    int32_t mainTile, mainWork;
    // The hint objects and the hint line are separate results: the first five screens show the
    // objects but leave the line alone.
    bool shown, written;
  };
  const std::vector<Case> cases = {
      {"the demolition screen", 17, 0, 0, true, false},
      {"the fleet screen", 18, 0, 0, true, false},
      {"the close-up", 19, 0, 0, true, false},
      {"the region screen", 2, 0, 0, true, false},
      {"the offline report", 15, 0, 0, true, false},
      {"the map: the goal hint", 0, 0, 0, true, true},
      {"the supply upgrade", 9, 0, 0, true, true},
      {"the level-up", 10, 0, 0, true, true},
      {"the kind-6 screen takes no hint", 4, 0, 0, false, false},
      {"the main facility still building", 8, 900, 3, false, false},
      {"the main facility not placed", 8, 0, 0, false, false},
      {"the main facility finished", 8, 900, 0, true, true},
  };
  // Goal 3 gives the map a goal text to write, without which the line could stay untouched there
  // for another reason.
  AtGoal(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->ScreenMode = c.screen;
    main()->Tile = c.mainTile;
    main()->BuildWorkLeft = c.mainWork;
    // The scene keeps its texts between cases, so the marker has to be written again before each
    // refresh.
    Blank({lit::PanelHintName, lit::PanelTitleName, lit::PanelStateName, lit::PanelStatusName});
    ASSERT_EQ(Refresh(), "no exception");
    for (int32_t hint : {lit::HomeHintArrowName, lit::HomeHintFrameName, lit::HomeHintGlowName})
      EXPECT_EQ(Shown(Lit(hint)), c.shown) << Lit(hint);
    EXPECT_EQ(Label(lit::PanelHintName) != kUntouched, c.written);
    // Screens 9 and 10 are the supply upgrade and the level-up, the two whose title, state and
    // status this view writes.
    const bool panel = c.screen == 9 || c.screen == 10;
    for (int32_t label : {lit::PanelTitleName, lit::PanelStateName, lit::PanelStatusName})
      EXPECT_EQ(Label(label) != kUntouched, panel) << Lit(label) << ": only the job screens' panel is written here";
  }
}

TEST_F(HomeAnchor, TheHintLineTakesTheFirstRuleThatHolds) {
  struct Case {
    const char* why;
    // The away value is the report's seconds away, and the level is the main facility's.
    int32_t screen, tier, selectedSite, goal, away, level;
    std::string hint;
  };
  // Up to goal 6 the line carries the goal's number, and later goals show their text alone.
  const std::string goal3 =
      Lit(lit::GoalHintLead) + "3" + Lit(lit::GoalSeparatorText) + TextOf(bodies::GameDirector_GoalText(vm, 3));
  const std::string goal8 = Lit(lit::LaterGoalHintLead) + TextOf(bodies::GameDirector_GoalText(vm, 8));
  // Pairs of cases show which rule gives way: selecting a site removes the outer ring hint, and 0
  // seconds away removes the report hint. Past goal 6 the overview writes nothing, while the map
  // still shows the goal. A level of 3 announces level 4, and level 5 has nothing above it.
  const std::vector<Case> cases = {
      {"the outer ring wins over the goal hint on the sites screen", 3, 2, 0, 3, 0, 1, Lit(lit::OuterRingHint)},
      {"a chosen site keeps the outer ring out: the goal hint", 3, 2, 1, 3, 0, 1, goal3},
      {"the report wins over the goals screen's hint", 14, 1, 0, 3, 60, 1, Lit(lit::ReportHint)},
      {"no time away: the goals screen's own hint", 14, 1, 0, 3, 0, 1, Lit(lit::GoalsScreenHint)},
      {"the map shows the goal with its number", 0, 1, 0, 3, 0, 1, goal3},
      {"goal 6 still has its number", 0, 1, 0, 6, 0, 1,
       Lit(lit::GoalHintLead) + "6" + Lit(lit::GoalSeparatorText) + TextOf(bodies::GameDirector_GoalText(vm, 6))},
      {"a later goal only by its text", 0, 1, 0, 8, 0, 1, goal8},
      {"the overview past goal 6 shows no goal: no hint line", 1, 1, 0, 8, 0, 1, kUntouched},
      {"the main facility below the top: the next level", 8, 1, 0, 8, 0, 3, Lit(lit::NextLevelHintLead) + "4"},
      {"the main facility at the top", 8, 1, 0, 8, 0, 5, Lit(lit::TopLevelHint)},
  };
  // Screen 8 takes a hint only with the main facility placed and finished, so this holds for all
  // cases.
  main()->Tile = 900;
  main()->BuildWorkLeft = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->ScreenMode = c.screen;
    core()->MapTier = c.tier;
    d->SelectedSite = c.selectedSite;
    // AtGoal writes every field it relies on, so the cases can move from goal 8 back to goal 3 on
    // one state.
    AtGoal(c.goal);
    d->Report->SecondsAway = c.away;
    main()->Level = c.level;
    Blank({lit::PanelHintName});
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::PanelHintName), c.hint);
  }
}

// The cursor spots nearest the bound on either side: the highest yield that
// allows the home and the lowest that refuses it.
TEST_F(HomeAnchor, PlacingTheHomeTheHintSaysWhetherTheCursorSpotsYieldAllowsIt) {
  d->ScreenMode = 3;
  d->SelectedSite = 0;
  // If no home placement were needed, the line would follow other rules and the yields would not
  // be tested at all.
  ASSERT_NE(bodies::GameDirector_NeedsHomePlacement(vm, d), 0);
  struct Spot {
    // The start values lie outside what the search accepts: -1 is below any yield kept as allowed,
    // and the large value set next is above those expected as refused.
    int32_t x = 0, y = 0, yield = -1;
  } allowed, refused;
  refused.yield = 1 << 30;
  // Goes through 121 by 121 cursor spots, since which yields occur depends on the generated map.
  for (int32_t x = -60; x <= 60; ++x) {
    for (int32_t y = -60; y <= 60; ++y) {
      const int32_t yield = bodies::WorldMap_YieldAt(vm, state()->WorldMap, bodies::TileGrid_ToTile(vm, x, y));
      // The bound of 20 itself still allows the home. The strict comparison keeps the first spot
      // found with the highest allowed yield.
      if (yield <= 20 && yield > allowed.yield) allowed = {x, y, yield};
      if (yield > 20 && yield < refused.yield) refused = {x, y, yield};
    }
  }
  // Both searches must have found a spot, or the loop below would test the start values at 0, 0.
  ASSERT_GE(allowed.yield, 0);
  ASSERT_LT(refused.yield, 1 << 30);
  for (const Spot& spot : {allowed, refused}) {
    d->CursorX = spot.x;
    d->CursorY = spot.y;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::PanelHintName), Lit(spot.yield <= 20 ? lit::SpotAllowedHint : lit::SpotRefusedHint))
        << "yield " << spot.yield;
  }
}

// Screen 14 needs the report's time away to choose its hint, so a missing report must come out as
// an exception and not as a default hint.
TEST_F(HomeAnchor, TheGoalsScreenWithoutAReportRaisesTheNullReference) {
  d->ScreenMode = 14;
  d->Report = nullptr;
  EXPECT_TRUE(IsNullReference(Refresh()));
}

// The supply-upgrade screen: the balance line by the surplus, the store and
// the coverage, and the rows of demand, store and the upgrade.
TEST_F(HomeAnchor, TheSupplyPanelWeighsTheSurplusTheStoreAndTheCoverage) {
  struct Case {
    const char* why;
    int32_t demand, store;
    std::string state;
  };
  const std::string rate = Lit(lit::RateSuffixText);
  // The rate is 10 and the store holds 60. A demand of 7 leaves a surplus of 3, which overflows
  // only at 60. A demand of 30 is short by 20 a second, so 25 lasts 25 / 20 = 1 whole second. With
  // 5 in store the coverage (5 + 10) * 100 / 30 = 50 is shown instead of a time.
  const std::vector<Case> cases = {
      {"a surplus with room in the store", 7, 0, Lit(lit::SurplusLeadText) + "3" + rate},
      {"the store one short of full", 7, 59, Lit(lit::SurplusLeadText) + "3" + rate},
      {"a full store: the surplus overflows", 7, 60, "3" + Lit(lit::OverflowSuffixText)},
      {"balanced", 10, 0, Lit(lit::BalancedText)},
      {"a shortfall the store covers: 25 / 20 lasts 1 s", 30, 25,
       Lit(lit::ShortfallLeadText) + "1" + Lit(lit::SecondsUnitText)},
      {"a shortfall of 1 with 9 in store: 9 s", 11, 9, Lit(lit::ShortfallLeadText) + "9" + Lit(lit::SecondsUnitText)},
      {"not covered: the coverage replaces the balance", 30, 5,
       Lit(lit::PanelCoverageLead) + "50" + Lit(lit::PercentSuffixText)},
  };
  d->ScreenMode = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetDemand(c.demand);
    core()->SurplusStore = c.store;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::PanelStateName), c.state);
    // The rows of demand and store are the same in form whichever balance text the case expects.
    EXPECT_EQ(Row(lit::PanelValueName, 1),
              std::to_string(c.demand) + Lit(lit::RatioSeparatorText) + "10" + Lit(lit::RateSuffixText));
    EXPECT_EQ(Row(lit::PanelValueName, 2),
              std::to_string(c.store) + Lit(lit::RatioSeparatorText) + "60" + Lit(lit::StoreSuffixText));
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::SupplyTitleText));
    EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::SupplySubtitleText));
  }
}

TEST_F(HomeAnchor, TheSupplyPanelsHintAndUpgradeRowFollowThePauseTheBoostAndTheUpgrade) {
  struct Case {
    const char* why;
    // The four inputs are set anew for each case, so the shared state carries nothing over.
    int32_t paused, boost, upgraded, tier;
    int32_t hint, caption;
    std::string value;
  };
  // The price of 50 is the same with and without the boost, which changes only the work.
  const std::string cost = "50" + Lit(lit::SecondCostUnitText);
  // The boost takes 2 off the work, 10 - 2 = 8. After the upgrade the row gives the base rate of
  // the map tier, 10 or 14, in place of cost and work.
  const std::vector<Case> cases = {
      {"before the upgrade: its cost and work", 0, 0, 0, 1, lit::SupplyRunningHint, lit::UpgradeCostCaption,
       cost + "10" + Lit(lit::DurationSuffixText)},
      {"the boost shortens the work", 0, 1, 0, 1, lit::SupplyRunningHint, lit::UpgradeCostCaption,
       cost + "8" + Lit(lit::DurationSuffixText)},
      {"paused sites get the other hint", 1, 0, 0, 1, lit::SupplyPausedHint, lit::UpgradeCostCaption,
       cost + "10" + Lit(lit::DurationSuffixText)},
      {"upgraded at tier 1: the base rate 10", 0, 0, 1, 1, lit::SupplyRunningHint, lit::UpgradedCaption,
       Lit(lit::UpgradedLeadText) + "10" + Lit(lit::UpgradedCloseText)},
      {"upgraded at tier 2: the base rate 14", 0, 0, 1, 2, lit::SupplyRunningHint, lit::UpgradedCaption,
       Lit(lit::UpgradedLeadText) + "14" + Lit(lit::UpgradedCloseText)},
  };
  d->ScreenMode = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The pause changes the hint and nothing in the upgrade row.
    core()->SitesPaused = c.paused;
    main()->Boost = c.boost;
    core()->RateUpgraded = c.upgraded;
    core()->MapTier = c.tier;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::PanelHintName), Lit(c.hint));
    EXPECT_EQ(Row(lit::PanelCaptionName, 3), Lit(c.caption));
    EXPECT_EQ(Row(lit::PanelValueName, 3), c.value);
  }
}

TEST_F(HomeAnchor, TheLevelUpPanelBelowAndAtTheTopLevel) {
  struct Case {
    const char* why;
    // An option above 0 is a running one and changes only the state text, not the rows.
    int32_t level, option;
    int32_t state;
    std::string value1, caption2, value2, caption3;
  };
  // The bonus is 10 percent for each level above the first: level 4 has (4 - 1) * 10 = 30 and
  // offers 40 next. Level 5 has 40 and no next level, so its rows use fixed texts.
  const std::vector<Case> cases = {
      {"level 1: no bonus yet", 1, 0, lit::LevelUpStateText, "0" + Lit(lit::PercentSuffixText),
       Lit(lit::NextBonusCaption), "10" + Lit(lit::BonusSuffixText),
       Lit(lit::LevelLeadText) + "2" + Lit(lit::LevelCloseText)},
      {"level 4: the last below the top", 4, 0, lit::LevelUpStateText, "30" + Lit(lit::PercentSuffixText),
       Lit(lit::NextBonusCaption), "40" + Lit(lit::BonusSuffixText),
       Lit(lit::LevelLeadText) + "5" + Lit(lit::LevelCloseText)},
      {"level 5: the top", 5, 0, lit::TopLevelStateText, "40" + Lit(lit::PercentSuffixText), Lit(lit::TopBonusCaption),
       Lit(lit::TopLevelValue2), Lit(lit::TopLevelCaption3)},
      {"a running option wins over the top level", 5, 2, lit::OptionRunningStateText,
       "40" + Lit(lit::PercentSuffixText), Lit(lit::TopBonusCaption), Lit(lit::TopLevelValue2),
       Lit(lit::TopLevelCaption3)},
  };
  d->ScreenMode = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    main()->Level = c.level;
    main()->Option = c.option;
    ASSERT_EQ(Refresh(), "no exception");
    // The title shows the present level, while the caption of row 3 names the one the job leads
    // to.
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::LevelUpTitleLead) + std::to_string(c.level));
    EXPECT_EQ(Label(lit::PanelStateName), Lit(c.state));
    EXPECT_EQ(Row(lit::PanelValueName, 1), c.value1);
    EXPECT_EQ(Row(lit::PanelCaptionName, 2), c.caption2);
    EXPECT_EQ(Row(lit::PanelValueName, 2), c.value2);
    EXPECT_EQ(Row(lit::PanelCaptionName, 3), c.caption3);
    if (c.level < 5) {
      // The cost is twice the present level, so 2 at level 1 and 8 at level 4. The work is asked
      // of its own body because other fields may affect it.
      EXPECT_EQ(Row(lit::PanelValueName, 3), std::to_string(2 * c.level) + Lit(lit::LevelUpCostUnit) +
                                                 std::to_string(bodies::MainFacility_LevelUpWork(vm, main())) +
                                                 Lit(lit::DurationSuffixText));
    } else {
      EXPECT_EQ(Row(lit::PanelValueName, 3), Lit(lit::TopLevelValue3));
    }
  }
}

// The status of both job screens, first rule that holds. Each case sets the
// rule it shows together with the later rules it must win over.
TEST_F(HomeAnchor, TheJobPanelsStatusTakesTheFirstRuleThatHolds) {
  struct Case {
    const char* why;
    // The others column is 1 for a busy worker and 3 for a full queue, and kind7 is the stock that
    // pays for a level-up.
    int32_t screen, work, level, option, queued, others, stock, kind7;
    bool upgraded;
    std::string status;
  };
  // A level-up from level 3 costs 2 * 3 = 6 units, so a stock of 2 is 4 short.
  const std::string need7 = Lit(lit::NeedPrefixText) + "4" + Lit(lit::UnitKind7Text);
  // The upgrade costs 50 of the main stock, so 49 is 1 short and 50 is just enough. A running
  // option blocks the level-up but not the upgrade, and a finished upgrade wins even over a queued
  // one.
  const std::vector<Case> cases = {
      {"level-up work left wins over the top level", 10, 4, 5, 0, 0, 0, 500, 20, false, Lit(lit::NoActionText)},
      {"the top level wins over a queued level-up", 10, 0, 5, 0, 1, 0, 500, 20, false, Lit(lit::NotNowText)},
      {"queued wins over a running option", 10, 0, 3, 2, 1, 0, 500, 20, false, Lit(lit::InQueueText)},
      {"a running option wins over a blocked build", 10, 0, 3, 2, 0, 1, 500, 20, false, Lit(lit::NotNowText)},
      {"a blocked build wins over a shortage: will queue", 10, 0, 3, 0, 0, 1, 500, 2, false,
       Lit(lit::PlacementQueuedStatus)},
      {"a full queue", 10, 0, 3, 0, 0, 3, 500, 2, false, Lit(lit::QueueFullText)},
      {"level 3 with 2 kind-7 units: 4 short", 10, 0, 3, 0, 0, 0, 500, 2, false, need7},
      {"level 3 with 6 kind-7 units: the level-up starts", 10, 0, 3, 0, 0, 0, 500, 6, false,
       Lit(lit::LevelUpStartText)},
      {"the upgrade done: nothing to do", 9, 0, 3, 0, 1, 0, 500, 0, true, Lit(lit::NoActionText)},
      {"the supply screen ignores a running option", 9, 0, 3, 2, 0, 0, 49, 0, false,
       Lit(lit::NeedPrefixText) + "1" + Lit(lit::UnitMainText)},
      {"50 main stock start the upgrade", 9, 0, 3, 0, 0, 0, 50, 0, false, Lit(lit::RateUpgradeStartText)},
      {"queued on the supply screen", 9, 0, 3, 0, 1, 0, 0, 0, false, Lit(lit::InQueueText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new state clears the queue and the work left; the screen belongs to the director and is
    // set separately.
    d->State = NewState();
    d->ScreenMode = c.screen;
    // Job 12 is the rate upgrade and 11 the level-up. The number must match the screen, since the
    // panel looks for its own job in the queue.
    const int32_t job = c.screen == 9 ? 12 : 11;
    // The two jobs keep their work left in different objects, so the table's single column goes to
    // the one that belongs to the screen.
    if (c.screen == 9)
      core()->RateUpgradeWorkLeft = c.work;
    else
      main()->LevelUpWorkLeft = c.work;
    main()->Level = c.level;
    main()->Option = c.option;
    core()->RateUpgraded = c.upgraded ? 1 : 0;
    state()->MainStock = c.stock;
    state()->Kind7Producer->Stock = c.kind7;
    // Taken after the new state is installed, so that the entries go into the queue the refresh
    // reads.
    scr::PlacedItemList* queue = state()->BuildQueue;
    int32_t slot = 0;
    // The screen's own job goes in first, and the other kinds follow from the next slot.
    if (c.queued) SetAt(queue->Entries, slot++, bodies::PlacedItemList_PackEntry(vm, queue, job, 0));
    if (c.others == 1) {
      state()->LevelUpWorkLeft = 5;  // worker 0 raises the base level
    } else {
      for (int32_t k : {6, 7, 13}) {
        // Adds entries until the queue holds as many as the case asks for, the own job included;
        // with 0 it adds none.
        if (slot < c.others) SetAt(queue->Entries, slot++, bodies::PlacedItemList_PackEntry(vm, queue, k, 0));
      }
    }
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::PanelStatusName), c.status);
    // While the job runs, row 3 changes from cost to the worker's status followed by the work left
    // in seconds.
    if (c.work > 0) {
      EXPECT_EQ(Row(lit::PanelValueName, 3), TextOf(bodies::GameDirector_WorkerStatusText(vm, d, job)) +
                                                 Lit(lit::OptionSeparatorText) + std::to_string(c.work) +
                                                 Lit(lit::SecondsUnitText));
    }
  }
}

// The supply line is written before the hint objects are switched, and the
// hint objects before the hint line: a missing one stops the later steps.
TEST_F(HomeAnchor, TheSupplyLineComesBeforeTheHintObjectsAndTheyBeforeTheHintLine) {
  // On the map with goal 3 a complete refresh would write a goal hint, so an untouched hint line
  // really means that the refresh stopped early.
  d->ScreenMode = 0;
  AtGoal(3);
  // Hidden at the start, so that an object seen later must have been shown by the refresh.
  for (int32_t hint : {lit::HomeHintArrowName, lit::HomeHintFrameName, lit::HomeHintGlowName})
    Object(Lit(hint)).SetActive(false);

  Object(Lit(lit::SupplyLabelName)).SetName("gone");
  EXPECT_TRUE(IsNullReference(Refresh()));
  // The label needs its name back before it can be blanked, because Blank finds controls by name.
  Object("gone").SetName(Lit(lit::SupplyLabelName));
  EXPECT_FALSE(Shown(Lit(lit::HomeHintArrowName))) << "the hint objects wait for the supply line";

  Blank({lit::SupplyLabelName, lit::PanelHintName});
  // The glow is switched after the arrow, so with it missing the arrow is already shown when the
  // refresh ends.
  Object(Lit(lit::HomeHintGlowName)).SetName("gone");
  EXPECT_TRUE(IsNullReference(Refresh()));
  Object("gone").SetName(Lit(lit::HomeHintGlowName));
  EXPECT_NE(Label(lit::SupplyLabelName), kUntouched);
  EXPECT_TRUE(Shown(Lit(lit::HomeHintArrowName)));
  EXPECT_EQ(Label(lit::PanelHintName), kUntouched) << "the hint line waits for the hint objects";
}

}  // namespace
}  // namespace orv::test
