// The cursor and placement view over the generated scene: the cursor-bound
// objects over no placement, an allowed and a refused one, the toast line's
// hint or refusal and when a showing toast keeps it, and the sites screen's
// info panel for the home and for a map site.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "presentation/view_fixture.hpp"

namespace orv::test {
namespace {

// Drives the cursor view's refresh: a test writes the screen, the chosen site, the cursor cell and
// the base into the director, puts the placement check's answer in err, calls Refresh() and then
// reads objects and labels back from the scene. The cursor starts on cell (7, -4), and several
// expected values below are worked out from that cell, so changing it here breaks them.
class CursorView : public ViewTest {
 protected:
  CursorView() {
    d->CursorX = 7;
    d->CursorY = -4;
  }
  // Reads through d on each call, so after a test replaces the director these two accessors reach
  // the new base and not the old one.
  scr::GameState* state() { return d->State; }
  scr::WorldMap* map() { return d->State->WorldMap; }

  // Gives back the text of how the run ended: tests compare it with "no exception" or hand it to
  // IsNullReference.
  std::string Refresh() { return Run(bodies::GameDirector_RefreshCursorView); }
  int32_t Tile(int32_t x, int32_t y) { return bodies::TileGrid_ToTile(vm, x, y); }
  Vec3 TileAt(int32_t tile) { return bodies::TileGrid_TileToWorld(vm, tile); }
  int32_t HomeTile() { return Tile(kHomeSpot.x, kHomeSpot.y); }

  // The sites screen with the home or map site j chosen.
  void OnSites(int32_t j) {
    // Screen 3 serves the home and the map sites alike; site 0 stands for the home and a higher
    // number for that map site.
    d->ScreenMode = 3;
    d->SelectedSite = j;
  }
  void HomeAt(int32_t tile, int32_t workLeft) {
    // Tile 0 means the home is not placed. A real tile with work left means it is being built, and
    // a real tile with no work left means it is finished.
    state()->Home->Tile = tile;
    state()->Home->BuildWorkLeft = workLeft;
  }
  // A claim is just a level written for the site. The panel shows that same number as the site's
  // stock, so a level of 120 reads as 120 against the cap.
  void Claim(int32_t site, int32_t level) { SetAt(map()->SiteLevels, site, level); }

  // The placement check as the test sets it; called with the cursor tile.
  std::string err;
  // Stays at -1 until the check is asked, so a refresh that skipped the check would not pass for
  // one that asked about the cursor tile.
  int32_t checkedTile = -1;
  // Answers the placement check in place of the real one. The lambda reads err at the time of the
  // call, so a test can change the answer between two refreshes; an empty err means the spot is
  // allowed. It is declared after err and checkedTile because it uses both, and members are built
  // in order and destroyed in reverse.
  AnsweredRecord<meth::GameDirector_PlacementErrorText> placementError{[this](const bk::Value* args, int32_t) {
    checkedTile = bk::ValueToInt32(args[1]);
    return bk::Value::Object(vm.NewStringUtf8(err));
  }};

  static std::string Row(int32_t family, int32_t n) { return Named(family, n); }
};

TEST_F(CursorView, TheCursorBoundObjectsFollowThePlacementAndTheHome) {
  // The first fields are the inputs: demolition is the kind being taken down (0 for none, 1 for
  // the home) and tier 2 is the 80 x 80 map. The flags after err say which objects must be
  // showing, and stateText is the id of the state label's literal.
  struct Case {
    const char* why;
    int32_t screen, site, homeWork, demolition, tier;
    bool homePlaced;
    std::string err;
    bool area1, area2, ghost, blocked, model, flag;
    int32_t stateText;
  };
  // This text arrives through the same string as a refusal, but the objects treat it differently:
  // the ghost and the flag stay away as for a refusal, while the blocked marker stays hidden too.
  const std::string wait = Lit(lit::WaitingForServerText);
  // Two things decide the rows: whether something is being placed, and the state of the home. With
  // screen 3, site 0, no home and a refusal, the area and the blocked marker show and the ghost
  // does not; clear the refusal and the ghost takes the marker's place. A finished home keeps its
  // model while a site is claimed or a producer placed.
  const std::vector<Case> cases = {
      {"not placing, home finished", 0, 0, 0, 0, 1, true, "", false, false, false, false, true, false,
       lit::HomePlacedStateText},
      {"the home under demolition hides its model", 0, 0, 0, 1, 1, true, "", false, false, false, false, false, false,
       lit::HomePlacedStateText},
      {"another kind under demolition", 0, 0, 0, 2, 1, true, "", false, false, false, false, true, false,
       lit::HomePlacedStateText},
      {"no home and nothing to place", 0, 0, 0, 0, 1, false, "", false, false, false, false, false, false,
       lit::NoHomeStateText},
      {"the home being built: its ghost stands, no model", 0, 0, 3, 0, 1, true, "", false, false, true, false, false,
       false, lit::HomePlacedStateText},
      {"placing the home where it is allowed", 3, 0, 0, 0, 1, false, "", true, false, true, false, false, false,
       lit::PlacingStateText},
      {"placing the home where it is refused", 3, 0, 0, 0, 1, false, "Too close to the edge", true, false, false, true,
       false, false, lit::PlacingStateText},
      {"waiting for the server is no refusal of the spot", 3, 0, 0, 0, 1, false, wait, true, false, false, false, false,
       false, lit::PlacingStateText},
      {"placing on the 80 x 80 map shows only its area", 3, 0, 0, 0, 2, false, "", false, true, true, false, false,
       false, lit::PlacingStateText},
      {"claiming a site: the flag, no home ghost", 3, 2, 0, 0, 1, true, "", true, false, false, false, true, true,
       lit::PlacingStateText},
      {"a refused claim: no flag", 3, 2, 0, 0, 1, true, "Not the site's tile", true, false, false, true, true, false,
       lit::PlacingStateText},
      {"placing a producer: no ghost of the home", 4, 0, 0, 0, 1, true, "", true, false, false, false, true, false,
       lit::PlacingStateText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The rows share one director, so each row writes all of its inputs again; a value left over
    // from the row before would decide the wrong case.
    d->ScreenMode = c.screen;
    d->SelectedSite = c.site;
    // An unplaced home is written as tile 0, whatever work the row names.
    HomeAt(c.homePlaced ? HomeTile() : 0, c.homeWork);
    state()->DemolitionKind = c.demolition;
    state()->BaseCore->MapTier = c.tier;
    err = c.err;
    // Hidden by hand before each refresh, so a flag found showing was put there by this refresh
    // and not by an earlier claim row.
    Object(Lit(lit::SiteFlagName)).SetActive(false);
    // Stops the test on an exception, since the checks below would then read a scene that was only
    // partly updated.
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Shown(Lit(lit::PlacementArea1Name)), c.area1);
    EXPECT_EQ(Shown(Lit(lit::PlacementArea2Name)), c.area2);
    EXPECT_EQ(Shown(Lit(lit::HomeGhostName)), c.ghost);
    EXPECT_EQ(Shown(Lit(lit::BlockedCursorName)), c.blocked);
    EXPECT_EQ(Shown(Lit(lit::HomeModelName)), c.model);
    EXPECT_EQ(Shown(Lit(lit::SiteFlagName)), c.flag);
    EXPECT_EQ(Label(lit::PlacementStateLabelName), Lit(c.stateText));
  }
}

// The objects are set in turn, the label after them: a missing home ghost
// ends the view with the placement area set and the rest untouched.
TEST_F(CursorView, TheObjectsAreSetInTurnAndAMissingOneEndsTheViewThere) {
  OnSites(0);
  // With a refusal the blocked marker is due, as the table above shows for the same inputs. Its
  // staying hidden below therefore proves that the refresh stopped before reaching it.
  err = "Too close to the edge";
  scene->Control(Lit(lit::PlacementStateLabelName))->text = "kept";
  // Objects are looked up by name, so renaming the ghost is enough to make its lookup come back
  // empty and raise the null reference.
  Object(Lit(lit::HomeGhostName)).SetName("taken away");
  EXPECT_TRUE(IsNullReference(Refresh()));
  EXPECT_TRUE(Shown(Lit(lit::PlacementArea1Name))) << "the placement area comes first";
  EXPECT_FALSE(Shown(Lit(lit::BlockedCursorName))) << "the blocked-cursor marker comes after the ghost";
  EXPECT_EQ(Label(lit::PlacementStateLabelName), "kept") << "the label comes after the objects";
}

TEST_F(CursorView, TheCursorObjectsStandAtTheCursorCellAndTheHomeObjectsAtTheHomeTile) {
  const Vec3 cursor{10.0f, 0.0f, -1.0f};  // cell (7, -4) plus 3 on x and z
  const Vec3 home = TileAt(HomeTile());

  OnSites(0);
  // A refusal shows the blocked marker and hides the ghost, which lets one refresh check the
  // position of both a visible and a hidden object.
  err = "Too close to the edge";
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_EQ(checkedTile, Tile(7, -4)) << "the check is asked about the cursor tile";
  EXPECT_TRUE(Near(At(Lit(lit::BlockedCursorName)), cursor));
  EXPECT_TRUE(Near(At(Lit(lit::HomeGhostName)), cursor)) << "placed while placing, even while hidden";

  // Off the map the cell still gives the point.
  d->CursorX = 90;
  d->CursorY = -95;
  err = "";
  ASSERT_EQ(Refresh(), "no exception");
  // 90 + 3 = 93 and -95 + 3 = -92: the point comes straight from the cell, with no clamping to the
  // map's edge.
  EXPECT_TRUE(Near(At(Lit(lit::HomeGhostName)), Vec3{93.0f, 0.0f, -92.0f}));

  // Being built, the ghost stands on the home tile; finished, the model does.
  d->ScreenMode = 0;
  // The cursor is still far off the map here, so a ghost found on the home tile cannot have been
  // placed by the cursor.
  HomeAt(HomeTile(), 4);
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_TRUE(Near(At(Lit(lit::HomeGhostName)), home));
  HomeAt(HomeTile(), 0);
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_TRUE(Near(At(Lit(lit::HomeModelName)), home));

  // The claim needs the cursor back on cell (7, -4), because the expected point was worked out
  // from it. err is still empty, so the claim is allowed and the flag is due.
  OnSites(3);
  d->CursorX = 7;
  d->CursorY = -4;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_TRUE(Near(At(Lit(lit::SiteFlagName)), cursor)) << "the claim preview";
}

TEST_F(CursorView, TheToastLineShowsTheScreensHintTheBlockedTextOrTheRefusal) {
  // blocked stands for every worker being busy, err is the placement check's answer, and toast is
  // the full line expected.
  struct Case {
    const char* why;
    int32_t screen, site;
    bool blocked;
    std::string err;
    std::string toast;
  };
  const std::string refusal = Lit(lit::PlacementRefusalPrefix);
  // For the toast line the waiting text is a refusal like another and gets the prefix, although
  // the blocked marker in the scene ignores it.
  const std::string wait = Lit(lit::WaitingForServerText);
  // The line is chosen in order: a refusal, then the blocked text, then the screen's own hint. On
  // screen 4 with the workers busy and "Too close" as the answer, the line is the prefix plus "Too
  // close"; without the answer it would be the blocked text.
  const std::vector<Case> cases = {
      {"a large building", 12, 0, false, "", Lit(lit::LargeBuildingHintText)},
      {"the main facility", 8, 0, false, "", Lit(lit::MainFacilityHintText)},
      {"the kind-8 facility", 6, 0, false, "", Lit(lit::Kind8HintText)},
      {"the kind-7 producer", 5, 0, false, "", Lit(lit::Kind7HintText)},
      {"the kind-6 producer", 4, 0, false, "", Lit(lit::ProducerHintText)},
      {"the kind-13 producer shares the kind-6 hint", 11, 0, false, "", Lit(lit::ProducerHintText)},
      {"the home", 3, 0, false, "", Lit(lit::HomeHintText)},
      {"a map site", 3, 4, false, "", Lit(lit::SiteHintText)},
      {"every worker busy: the blocked text replaces the hint", 5, 0, true, "", Lit(lit::PlacementBlockedHintText)},
      {"a refusal", 4, 0, false, "Too close", refusal + "Too close"},
      {"a refusal wins over the blocked text", 4, 0, true, "Too close", refusal + "Too close"},
      {"waiting for the server reads as a refusal", 3, 0, false, wait, refusal + wait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->ScreenMode = c.screen;
    d->SelectedSite = c.site;
    // Slot 0 is written in each row, with 0 to empty it, so a blocked row does not leave the next
    // one blocked.
    SetAt(state()->BuildQueue->Entries, 0, c.blocked ? 7 : 0);
    err = c.err;
    // Raised in each row so that finding it down afterwards shows that this refresh cleared it.
    d->UiDirty = true;
    // A known earlier text makes a refresh that writes nothing fail the check.
    scene->Control(Lit(lit::ToastLabelName))->text = "earlier";
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::ToastLabelName), c.toast);
    EXPECT_FALSE(d->UiDirty) << "writing the feedback clears the flag";
  }
}

TEST_F(CursorView, AToastStillShowingKeepsTheToastLineUntilItsTimeRunsOut) {
  // dirty is the flag a fresh toast raises, placing says whether there is something to place, and
  // written whether the feedback may replace the toast.
  struct Case {
    const char* why;
    float timer;
    bool dirty, placing;
    bool written;
  };
  // The toast is kept while both hold: the flag is up and time is left. So 2.5 with the flag keeps
  // it and 2.5 without the flag does not, while 0.0 already counts as run out. Having nothing to
  // place leaves the line alone even when the time is over.
  const std::vector<Case> cases = {
      {"a toast showing: kept", 2.5f, true, true, false},
      {"its time ran out: the feedback returns", 0.0f, true, true, true},
      {"overdue", -0.1f, true, true, true},
      {"a timer without a fresh toast", 2.5f, false, true, true},
      {"nothing to place: the line is left alone", 0.0f, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnSites(0);
    // A finished home on screen 3 leaves nothing to place, and tile 0 makes the home the thing
    // being placed.
    HomeAt(c.placing ? 0 : HomeTile(), 0);
    d->ToastTimer = c.timer;
    d->UiDirty = c.dirty;
    scene->Control(Lit(lit::ToastLabelName))->text = "a toast";
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::ToastLabelName), c.written ? Lit(lit::HomeHintText) : "a toast");
    // The flag goes down together with the write. In the first row it was up and nothing was
    // written, so it must still be up; in the fourth it was down from the start and stays so.
    EXPECT_EQ(d->UiDirty != 0, c.dirty && !c.written);
  }
}

TEST_F(CursorView, OffTheFacilityScreensNeitherTheToastNorThePanelIsWritten) {
  d->ScreenMode = 0;
  d->UiDirty = true;
  for (int32_t label : {lit::ToastLabelName, lit::PanelTitleName, lit::PanelStatusName})
    scene->Control(Lit(label))->text = "kept";
  ASSERT_EQ(Refresh(), "no exception");
  for (int32_t label : {lit::ToastLabelName, lit::PanelTitleName, lit::PanelStatusName})
    EXPECT_EQ(Label(label), "kept") << Lit(label);
  // The flag is cleared by writing the feedback, so with no write it has to survive.
  EXPECT_TRUE(d->UiDirty);
}

// The sites panel: each case sets the state and names the labels it checks;
// a later line of the panel may overwrite an earlier one.
TEST_F(CursorView, TheSitesPanelDescribesTheHomeOrTheChosenSite) {
  using Labels = std::vector<std::pair<std::string, std::string>>;
  const std::string title = Lit(lit::PanelTitleName), subtitle = Lit(lit::PanelSubtitleName),
                    stateLine = Lit(lit::PanelStateName), status = Lit(lit::PanelStatusName);
  // The three numbered rows of the panel, c for a caption and v for its value; a caption changes
  // with the situation, so a value is best read together with it.
  const std::string c1 = Row(lit::PanelCaptionName, 1), v1 = Row(lit::PanelValueName, 1),
                    c2 = Row(lit::PanelCaptionName, 2), v2 = Row(lit::PanelValueName, 2),
                    c3 = Row(lit::PanelCaptionName, 3), v3 = Row(lit::PanelValueName, 3);
  // set runs after the case's fresh director is in place. It captures by reference, so it reaches
  // the new director and not the one that existed when the table was built.
  struct Case {
    const char* why;
    std::function<void()> set;
    Labels expected;
  };
  // Asks the map itself for the yield, so the test fixes the format and not the number. It runs
  // while the table is being built, on the fixture's first map, and so relies on a fresh
  // director's map giving the same yield at that tile.
  auto yieldAt = [this](int32_t tile) {
    return std::to_string(bodies::WorldMap_YieldAt(vm, map(), tile)) + Lit(lit::YieldSeparatorText) + "20" +
           Lit(lit::YieldSuffixText);
  };
  // A marker, not a real text: the worker's status depends on the case's own state, so the loop
  // puts the real status in its place when it compares.
  const std::string workStatus = "(work status)";
  const std::vector<Case> cases = {
      {"placing the home where it is allowed",
       [&] { OnSites(0); },
       {{title, Lit(lit::HomePlacingTitle)},
        {subtitle, Lit(lit::HomeDescriptionText)},
        {stateLine, Lit(lit::NotPlacedText)},
        {c1, Lit(lit::YieldCaption)},
        {v1, yieldAt(Tile(7, -4))},
        {c2, Lit(lit::PositionCaption)},
        {v2, "40, 29"},
        {c3, Lit(lit::CostCaption)},
        {v3, "30" + Lit(lit::CostUnitText) + "6" + Lit(lit::WorkUnitText)},
        {status, Lit(lit::HomePlacingStatusText)}}},
      {"placing the home where it is refused",
       [&] {
         OnSites(0);
         err = "Too close";
       },
       {{stateLine, "Too close"}, {status, Lit(lit::CursorRefusedText)}}},
      {"the boost shortens the home's work",
       [&] {
         OnSites(0);
         // The boost takes 2 off the work, 6 down to 4, and leaves the cost of 30 as it was.
         state()->MainFacility->Boost = 1;
       },
       {{v3, "30" + Lit(lit::CostUnitText) + "4" + Lit(lit::WorkUnitText)}}},
      {"columns and rows on the 80 x 80 map count from its edge",
       [&] {
         OnSites(0);
         state()->BaseCore->MapTier = 2;
         // The 80 x 80 map adds 41 to a cell: -40 + 41 = 1 and 39 + 41 = 80, its first column and
         // its last row. The starting map adds 33, which is why cell (7, -4) reads "40, 29" above.
         d->CursorX = -40;
         d->CursorY = 39;
       },
       {{v2, "1, 80"}}},
      {"the home being built",
       [&] {
         OnSites(0);
         HomeAt(HomeTile(), 3);
       },
       {{title, Lit(lit::HomeTitleText)},
        {stateLine, Lit(lit::AvatarWorkText)},
        {c1, Lit(lit::FootprintCaption)},
        {v1, Lit(lit::FootprintValue)},
        {v2, "43, 38"},
        {c3, Lit(lit::StatusCaption)},
        {v3, workStatus},
        {status, Lit(lit::PlacedActionText)}}},
      {"the home built and idle: a fleet order",
       [&] {
         OnSites(0);
         HomeAt(HomeTile(), 0);
         state()->Fleet->OrderTimer = 7;
       },
       {{stateLine, Lit(lit::SiteIdleText)},
        {c3, Lit(lit::FleetCaption)},
        {v3, Lit(lit::FleetOrderPrefix) + "7" + Lit(lit::FleetOrderSuffix)},
        {status, Lit(lit::HomeActionText)}}},
      {"the home built and idle: the fleet's transports",
       [&] {
         OnSites(0);
         HomeAt(HomeTile(), 0);
         state()->Fleet->Unlocked = 1;
         // The panel adds the two counts, 2 + 1 = 3, into one number of transports.
         state()->Fleet->Class2Count = 2;
         state()->Fleet->Class3Count = 1;
       },
       {{v3, Lit(lit::FleetPrefix) + "3" + Lit(lit::FleetSuffix)}}},
      {"the home built and idle: no fleet yet",
       [&] {
         OnSites(0);
         HomeAt(HomeTile(), 0);
       },
       {{v3, Lit(lit::NoFleetText)}}},
      {"claiming site 3",
       [&] { OnSites(3); },
       {{title, Lit(lit::SiteTitlePrefix) + Lit(lit::SiteName3)},
        {subtitle, Lit(lit::Site3DescriptionText)},
        {stateLine, Lit(lit::NotPlacedText)},
        {c1, Lit(lit::FootprintCaption)},
        {c3, Lit(lit::CostCaption)},
        {v3, "35" + Lit(lit::CostUnitText) + "7" + Lit(lit::WorkUnitText)},
        {status, Lit(lit::ClaimStatusText)}}},
      {"the boost shortens a claim's work",
       [&] {
         OnSites(3);
         state()->MainFacility->Boost = 1;
       },
       {{v3, "35" + Lit(lit::CostUnitText) + "5" + Lit(lit::WorkUnitText)}}},
      {"site 3 claimed and worked on",
       [&] {
         OnSites(3);
         Claim(3, 120);
         // A worker at the site turns the panel to the work status, although the level of 120
         // already makes it a claimed site.
         map()->Worker1Site = 3;
       },
       {{stateLine, Lit(lit::AvatarWorkText)},
        {c3, Lit(lit::StatusCaption)},
        {v3, workStatus},
        {status, Lit(lit::PlacedActionText)}}},
      {"site 3 claimed and idle",
       [&] {
         OnSites(3);
         Claim(3, 120);
       },
       {{c1, Lit(lit::CycleCaption)},
        {c3, Lit(lit::SiteName3) + Lit(lit::LevelCaptionSuffix)},
        {v3, "120" + Lit(lit::StockCapSeparator) + "500"},
        {status, Lit(lit::PlacedActionText)}}},
      {"storage tier 1 raises the cap",
       [&] {
         OnSites(3);
         Claim(3, 120);
         // The stock stays at 120 and the cap beside it goes from 500 to 1000.
         state()->StorageTier = 1;
       },
       {{v3, "120" + Lit(lit::StockCapSeparator) + "1000"}}},
      {"paused sites",
       [&] {
         OnSites(3);
         Claim(3, 120);
         state()->BaseCore->SitesPaused = 1;
       },
       {{stateLine, Lit(lit::SitePausedText)}, {v1, Lit(lit::IdleCycleText)}}},
      {"a site at its cap is full",
       [&] {
         OnSites(3);
         // 500 is exactly the cap at storage tier 0, so reaching the cap is enough to be full.
         Claim(3, 500);
       },
       {{stateLine, Lit(lit::SiteFullText)}, {v1, Lit(lit::IdleCycleText)}}},
      {"paused wins over full",
       [&] {
         OnSites(3);
         Claim(3, 500);
         state()->BaseCore->SitesPaused = 1;
       },
       {{stateLine, Lit(lit::SitePausedText)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts from a fresh base: nothing placed, nothing claimed.
    d = NewDirector();
    // The scene is built around one director, so it has to be replaced together with d.
    scene = std::make_unique<DirectorScene>(vm, d);
    ASSERT_TRUE(scene->loaded());
    d->CursorX = 7;
    d->CursorY = -4;
    // err belongs to the fixture and not to the director, so a fresh director does not reset it;
    // without this line a refusal would carry over into the next case.
    err = "";
    // Runs after the cursor is put back, because a case may move the cursor itself, as the 80 x 80
    // one does.
    c.set();
    ASSERT_EQ(Refresh(), "no exception");
    // Asked for after the case is set up, so it is the status of this case's own worker.
    const std::string work = TextOf(bodies::GameDirector_WorkStatusText(vm, d));
    for (const auto& [label, text] : c.expected) EXPECT_EQ(Label(label), text == workStatus ? work : text) << label;
  }
}

TEST_F(CursorView, AClaimedIdleSiteShowsItsCycleByTheSupplysProgress) {
  OnSites(3);
  Claim(3, 120);
  std::vector<int32_t> seen;
  for (int32_t surplus : {-9, 100000}) {  // a supply of 1 a second, and plenty
    state()->BaseCore->SurplusStore = surplus;
    // The expected percentage comes from the cycle function itself, so the test checks how the
    // panel presents it and not the formula.
    const int32_t percent = bodies::BaseCore_CycleProgressPercent(vm, state()->BaseCore, state());
    seen.push_back(percent);
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::PanelStateName), Lit(percent < 100 ? lit::SiteCycleRunningText : lit::SiteCycleDoneText))
        << surplus;
    EXPECT_EQ(Label(Row(lit::PanelValueName, 1)), std::to_string(percent) + Lit(lit::CyclePercentSuffix));
  }
  // These two checks make sure the loop reached both sides of 100; otherwise one of the two state
  // texts could go untested.
  ASSERT_LT(seen[0], 100) << "a supply short of the demand";
  ASSERT_EQ(seen[1], 100) << "a supply that covers it";
  // The supply still covers the demand here, so the level of 499 against the cap of 500 is what
  // this check turns on.
  Claim(3, 499);
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_NE(Label(lit::PanelStateName), Lit(lit::SiteFullText)) << "one below the cap is not full";
}

TEST_F(CursorView, ASitesGrowthCaptionSaysWhetherItIsFavouredAndHowFastItGrows) {
  struct Case {
    const char* why;
    bool favoured, bonus;
    int32_t caption;
    int32_t g;
  };
  // The number starts at 1 and gains one for being favoured and one for the bonus, so both give 1
  // + 1 + 1 = 3. Either alone gives 2, and then the caption tells which of the two it was.
  const std::vector<Case> cases = {
      {"favoured bonus site: the top growth", true, true, lit::FavouredTopGrowthCaption, 3},
      {"favoured without the bonus", true, false, lit::FavouredGrowthCaption, 2},
      {"the bonus alone", false, true, lit::FasterGrowthCaption, 2},
      {"neither", false, false, lit::NormalGrowthCaption, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnSites(2);
    // Sites 1 and 4 are there to point the bonus and the favour away from the chosen site 2.
    map()->BonusSite = c.bonus ? 2 : 1;
    map()->FavouredSite = c.favoured ? 2 : 4;
    state()->BaseCore->MapTier = 2;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(Row(lit::PanelCaptionName, 2)), Lit(c.caption));
    EXPECT_EQ(Label(Row(lit::PanelValueName, 2)),
              Lit(lit::GrowthPrefix) + std::to_string(c.g) + Lit(lit::GrowthSuffix));
  }
}

}  // namespace
}  // namespace orv::test
