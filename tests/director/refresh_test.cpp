// The screen refresh of a director in the main scene: the views it calls and
// their order, the large-building views' arguments, the panel routine each
// screen gets, the close-up switch and the day it opens on, the always-visible
// labels and the follow label, worker 0's preview, the state lines while
// placing with every worker busy, and the map and overview panels. The map
// views it calls directly run for real over the scene; their order shows in
// what they leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api_scene.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "runtime/invoker.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

// A director in the main scene with every member it reaches running for
// real.
class RefreshedScene : public DirectorTest {
 protected:
  RefreshedScene() {
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
};

class Refresh : public RefreshedScene {
 protected:
  // The refresh's log: where the region switch turned the region view on,
  // "region on" (it turns the camera perspective for the region's preset),
  // and the region panel drawn, in the order they came; then the close-up.
  void Run() {
    log.clear();
    d->OrbitDistance = 0;
    const size_t start = recorded.log.calls().size();
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_RefreshUi(vm, d); });
    const std::vector<brennik::bkscript::api::EngineCall>& calls = recorded.log.calls();
    for (size_t i = start; i < calls.size(); ++i) {
      if (calls[i].function == "Camera3D_set_Projection" && calls[i].args[1].As<int32_t>() == 0)
        log.push_back("region on");
      if (calls[i].function == "UiLabel_set_Text") {
        const std::string panel = PanelTitled(vm.StringOf(calls[i].args[1].As<bk::Value>()));
        if (!panel.empty()) log.push_back(panel);
      }
    }
    ASSERT_EQ(raised, "no exception") << "after " << (log.empty() ? std::string("nothing") : log.back());
    if (CloseUpDrawn()) log.push_back("close-up panel");
  }
  // The region panels show by the title each writes: the special view's
  // names its pick, the region's its location.
  std::string PanelTitled(const std::string& text) const {
    if (text.starts_with(Lit(lit::SpecialPickPrefix))) return "special panel";
    if (text.find(Lit(lit::RegionTitleJoiner)) != std::string::npos) return "region panel";
    return "";
  }
  // The close-up view, the last of the refresh where it runs, leaves the
  // camera at its fixed distance with the rig moved to the eye.
  bool CloseUpDrawn() const {
    const brennik::Vec3 rig = scene->rig().transform.position;
    return d->OrbitDistance == 26.0f && rig.x == d->OrbitEye.x && rig.y == d->OrbitEye.y && rig.z == d->OrbitEye.z;
  }

  RecordedCalls recorded;
  std::vector<std::string> log;
  // Why the cursor spot is refused; empty: it is allowed.
  std::string refusal;
  AnsweredRecord<meth::GameDirector_PlacementErrorText> placementError{
      [this](const bk::Value*, int32_t) { return bk::Value::Object(vm.NewStringUtf8(refusal)); }};
  // The home-anchor view and the goal panel ask for the next goal; goal 1
  // keeps the later goals' detail out of the way.
  int32_t nextGoal = 1;
  AnsweredRecord<meth::GameDirector_NextGoalCode> goalCode{
      [this](const bk::Value*, int32_t) { return bk::Value::Int32(nextGoal); }};
};

// The views answered through their records; the map views, the large-building
// and facility views, the build-queue, home-anchor, automation and
// demolition views all run for real (their order is tested below): none is
// answered any more.
const std::vector<std::string> kViews = {};

std::vector<std::string> Then(std::vector<std::string> v, std::initializer_list<std::string> more) {
  v.insert(v.end(), more);
  return v;
}

// Each case starts on the base map, so that a region screen switches the
// region view on. Every panel routine runs for real: the fleet, expansion
// and goal panels show by the title each writes, the region panels by their
// entries in the log.
TEST_F(Refresh, CallsTheViewsInTurnThenTheRegionSwitchThenTheActiveScreensPanel) {
  const std::string untouched = "-";
  struct Case {
    const char* why;
    int32_t screen;
    bool special;  // the expedition in mode 4 at activity 9
    std::vector<std::string> calls;
    bool regionViewAfter;
    std::string title;  // empty: the map panel titles itself; "*": any title of the screen's view
  };
  const std::vector<Case> cases = {
      {"the map: its panel is written here, no panel routine", 0, false, kViews, false, ""},
      {"a special view wins over every screen", 2, true, Then(kViews, {"region on", "special panel"}), true, "*"},
      {"the special expedition off the region screen is no special view", 0, true, kViews, false, ""},
      {"screen 19 shows the close-up", 19, false, Then(kViews, {"region on", "close-up panel"}), true, ""},
      {"the region screen away from the target", 2, false, Then(kViews, {"region on", "region panel"}), true, "*"},
      {"the fleet screen", 18, false, kViews, false, Lit(lit::FleetTitleText)},
      {"the expansion screen", 16, false, kViews, false, Lit(lit::MapTierLeadText) + "1"},
      {"the goals screen", 14, false, kViews, false, Lit(lit::GoalTitleLead) + "1" + Lit(lit::GoalTitleClose)},
      {"the demolition screen: its view wrote the panel", 17, false, kViews, false, "*"},
      {"the offline report: the automation view wrote it", 15, false, kViews, false, "*"},
  };
  for (const Case& c : cases) {
    d->RegionViewOn = false;
    d->CloseUpOn = false;
    d->ScreenMode = c.screen;
    d->State->Expedition->Mode = c.special ? 4 : 0;
    d->State->Expedition->Activity = c.special ? 9 : 0;
    scene->Control(Lit(lit::PanelTitleName))->text = untouched;
    Run();
    EXPECT_EQ(log, c.calls) << c.why;
    EXPECT_EQ(d->RegionViewOn != 0, c.regionViewAfter) << c.why;
    // "*": the screen's own view wrote a title of its own.
    if (c.title == "*") {
      EXPECT_NE(scene->Label(Lit(lit::PanelTitleName)), untouched) << c.why;
    } else if (!c.title.empty()) {
      EXPECT_EQ(scene->Label(Lit(lit::PanelTitleName)), c.title) << c.why;
    }
  }
}

// The home-anchor view runs after the build-queue view and before the
// automation view, on every screen: the supply line shows when it ran.
TEST_F(Refresh, TheHomeAnchorViewRunsBetweenTheBuildQueueAndTheAutomationViews) {
  // A view whose object is missing raises and ends the refresh there: the
  // home anchor's supply line shows whether it ran before.
  const std::string untouched = "-";
  for (int32_t screen : {0, 2, 4, 9, 14, 18}) {
    for (const auto& [missing, homeRan] : {std::pair{lit::QueueCounterName, false}, {lit::AutomationCounterName, true}}) {
      d->ScreenMode = screen;
      d->RegionViewOn = false;
      scene->Control(Lit(lit::SupplyLabelName))->text = untouched;
      brennik::GameObject* o = scene->Object(Lit(missing));
      ASSERT_NE(o, nullptr);
      o->SetName("gone");
      const std::string raised = Raised(vm, [&] { bodies::GameDirector_RefreshUi(vm, d); });
      o->SetName(Lit(missing));
      EXPECT_EQ(raised.rfind("System.NullReferenceException", 0), 0u) << "screen " << screen << ": " << raised;
      EXPECT_EQ(scene->Label(Lit(lit::SupplyLabelName)) != untouched, homeRan) << "screen " << screen << " without " << Lit(missing);
    }
  }
}

// The cases run in turn from the plain region view: a change of the close-up
// switches the region view off first, so the next switch-on redoes it.
TEST_F(Refresh, ReachingTheTargetOnTheRegionScreenSwitchesTheCloseUpOnAndLeavingSwitchesItOff) {
  struct Case {
    const char* why;
    int32_t screen, activity;
    bool closeUpAfter;
    std::vector<std::string> tail;
  };
  const std::vector<Case> cases = {
      {"activity 7 on the region screen: the region view is re-created", 2, 7, true, {"region on", "close-up panel"}},
      {"activity 9 still wants it: no re-creation", 2, 9, true, {"close-up panel"}},
      {"so does activity 8", 2, 8, true, {"close-up panel"}},
      {"activity 10 leaves the close-up", 2, 10, false, {"region on", "region panel"}},
      {"activity 8 off the region screen is not wanted", 0, 8, false, {}},
  };
  d->ScreenMode = 2;
  d->State->Expedition->Target = 3;  // the close-up draws its location's model
  Run();
  ASSERT_TRUE(d->RegionViewOn);
  for (const Case& c : cases) {
    d->ScreenMode = c.screen;
    d->State->Expedition->Activity = c.activity;
    Run();
    EXPECT_EQ(d->CloseUpOn != 0, c.closeUpAfter) << c.why;
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(kViews.size()), log.end()), c.tail) << c.why;
  }
  EXPECT_FALSE(d->RegionViewOn) << "the map switches the region view off";
}

// The ground variant, the map sites and the cursor view run in this order,
// after the avatars: each case is the trace one pair leaves when it runs the
// right way round.
TEST_F(Refresh, TheGroundTheSitesAndTheCursorViewRunInTurn) {
  scr::GameState* state = d->State;
  scr::WorldMap* map = state->WorldMap;
  Run();

  // A phase change clears the seen seed, so the sites after it lay out anew.
  state->DateCode = 10501;
  Run();
  EXPECT_EQ(d->SeenSeed, map->Seed) << "the ground variant ran before the map sites";

  // Worker 0 on site 2 takes the site flag there; claiming site 1 at the
  // cursor takes it to the cursor, and the later view wins.
  map->Worker0Site = 2;
  d->ScreenMode = 3;
  d->SelectedSite = 1;
  d->CursorX = 7;
  d->CursorY = -4;
  Run();
  const brennik::Vec3 flag = scene->Object(Lit(lit::SiteFlagName))->transform.position;
  EXPECT_EQ(flag.x, 10.0f) << "the cursor view ran after the map sites";
  EXPECT_EQ(flag.z, -1.0f) << "the cursor view ran after the map sites";
  // That the cursor view runs before the large buildings is shown by the
  // test of the large-building and facility views below.
}

// A view whose model object is missing raises and ends the refresh there:
// every view before it has written its map label, none after it has.
TEST_F(Refresh, RunsTheLargeBuildingViewsThenTheFacilityViewsInTheirOrderBetweenTheCursorAndTheQueue) {
  struct View {
    int32_t model, label, suffix;  // suffix -1: the label's name is the literal alone
  };
  // In the order the refresh calls them.
  const std::vector<View> views = {
      {lit::Large15ObjectName, lit::Large15ObjectName, lit::LargeLabelSuffix},
      {lit::Large16ObjectName, lit::Large16ObjectName, lit::LargeLabelSuffix},
      {lit::Large17ObjectName, lit::Large17ObjectName, lit::LargeLabelSuffix},
      {lit::Large18ObjectName, lit::Large18ObjectName, lit::LargeLabelSuffix},
      {lit::Large14ObjectName, lit::Large14ObjectName, lit::LargeLabelSuffix},
      {lit::Kind13ModelName, lit::Kind13NameLabel, -1},
      {lit::Kind6ModelName, lit::Kind6NameLabel, -1},
      {lit::Kind7ModelName, lit::Kind7NameLabel, -1},
      {lit::Kind8ModelName, lit::Kind8NameLabel, -1},
      {lit::MainFacilityModelName, lit::MainFacilityLabel, -1},
  };
  auto label = [&](const View& v) { return Lit(v.label) + (v.suffix < 0 ? "" : Lit(v.suffix)); };
  for (size_t missing = 0; missing < views.size(); ++missing) {
    for (const View& v : views) scene->Control(label(v))->text = "untouched";
    scene->Control(Lit(lit::PlacementStateLabelName))->text = "untouched";
    brennik::GameObject* model = scene->Object(Lit(views[missing].model));
    ASSERT_NE(model, nullptr) << Lit(views[missing].model);
    model->SetName("elsewhere");
    log.clear();
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_RefreshUi(vm, d); });
    model->SetName(Lit(views[missing].model));
    EXPECT_EQ(raised.rfind("System.NullReferenceException", 0), 0u) << raised;
    EXPECT_NE(scene->Label(Lit(lit::PlacementStateLabelName)), "untouched") << "the cursor view ran first";
    EXPECT_TRUE(log.empty()) << "the build-queue view and those after it did not run";
    for (size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(scene->Label(label(views[i])) != "untouched", i <= missing)
          << label(views[i]) << " with " << Lit(views[missing].model) << " missing";
    }
  }
}

// The views that run directly find every object and label they name in the
// generated scene, on every screen, for a fresh game and a full base.
// Every screen is refreshed from the region view on and from it off, so that
// each screen both switches the region view and finds it already as it
// wants it; the special expedition adds the special view's panel on the
// region screens. The region members run for real.
TEST_F(RefreshedScene, RunsOnEveryScreenWithTheRegionViewOnAndOffOverTheGeneratedSceneWithoutAnException) {
  for (bool full : {false, true}) {
    if (full) rt::StoreReference(d, d->State, FullBase());
    for (bool special : {false, true}) {
      d->State->Expedition->Mode = special ? 4 : 0;
      d->State->Expedition->Activity = special ? 9 : 0;
      for (bool regionOn : {false, true}) {
        for (int32_t screen = 0; screen <= 19; ++screen) {
          for (int32_t large = 14; large <= 18; ++large) {
            d->RegionViewOn = regionOn;
            d->CloseUpOn = false;
            d->ScreenMode = screen;
            d->SelectedLargeKind = large;
            const std::string raised = Raised(vm, [&] { bodies::GameDirector_RefreshUi(vm, d); });
            EXPECT_EQ(raised, "no exception")
                << "screen " << screen << ", large kind " << large << (full ? ", full base" : "")
                << (special ? ", special expedition" : "") << (regionOn ? ", region view on" : ", region view off");
            if (screen != 12) break;
          }
        }
      }
    }
  }
}

TEST_F(Refresh, TheStockLabelAndTheGrowthMarkersFollowTheState) {
  d->State->MainStock = 417;
  Run();
  EXPECT_EQ(scene->Label(Lit(lit::StockLabelName)), "417");
  const bool grow = bodies::GameState_CanMainStockGrow(vm, d->State) != 0;
  EXPECT_EQ(scene->Object(Lit(lit::GrowingMarkerName))->active(), grow);
  EXPECT_EQ(scene->Object(Lit(lit::StalledMarkerName))->active(), !grow);
}

TEST_F(Refresh, TheMapPanelShowsTheSlotInTwoDigitsAndTheStockAgainstItsCap) {
  struct Case {
    const char* why;
    int32_t slot, storageTier, stock;
    std::string title, stockLine;
  };
  const std::vector<Case> cases = {
      {"a slot below 10 gets a leading zero", 3, 0, 120, "Slot 03", "120 / 500"},
      {"a slot of two digits stands as it is", 12, 0, 500, "Slot 12", "500 / 500"},
      {"storage tier 1 raises the cap to 1000", 10, 1, 501, "Slot 10", "501 / 1000"},
  };
  d->ScreenMode = 0;
  for (const Case& c : cases) {
    d->State->Expedition->ServerSlot = c.slot;
    d->State->StorageTier = c.storageTier;
    d->State->MainStock = c.stock;
    Run();
    EXPECT_EQ(scene->Label(Lit(lit::PanelTitleName)), c.title) << c.why;
    EXPECT_EQ(scene->Label(Lit(lit::PanelValueName) + "2"), c.stockLine) << c.why;
  }
}

// Worker 0, idle, shows as its own marker the kind it would place: the
// screen's kind where a confirm would take the cursor spot.
TEST_F(Refresh, WorkerZeroPreviewsTheScreensKindOnlyWhereAPlacementWouldBeTaken) {
  struct Case {
    const char* why;
    int32_t screen;
    std::string refusal;
    bool online;
    uint64_t stamp;
    bool argIsTile;
    int32_t preview;
  };
  const std::vector<Case> cases = {
      {"the map screen places nothing", 0, "", false, 0, false, 0},
      {"the overview places nothing", 1, "", false, 0, false, 0},
      {"the kind-6 screen over an allowed spot", 4, "", false, 0, false, 6},
      {"a refused spot shows nothing", 4, "Too close", false, 0, false, 0},
      {"a refused spot with an online request for that very tile in flight", 4, "Too close", true, 9, true, 6},
      {"the request in flight is for another tile", 4, "Too close", true, 9, false, 0},
      {"no request in flight", 4, "Too close", true, 0, true, 0},
      {"offline, a left-over request counts for nothing", 4, "Too close", false, 9, true, 0},
      {"the kind-7 screen", 5, "", false, 0, false, 7},
      {"the kind-8 screen", 6, "", false, 0, false, 8},
      {"the main facility's screen", 8, "", false, 0, false, 10},
      {"the kind-13 screen", 11, "", false, 0, false, 13},
      {"the large-building screen shows the kind chosen", 12, "", false, 0, false, 15},
      {"the sites screen on the home: site 0 + 1", 3, "", false, 0, false, 1},
  };
  d->SelectedLargeKind = 15;
  d->SelectedSite = 0;
  d->CursorX = 3;
  d->CursorY = -4;
  const int32_t tile = bodies::TileGrid_ToTile(vm, d->CursorX, d->CursorY);
  for (const Case& c : cases) {
    d->ScreenMode = c.screen;
    refusal = c.refusal;
    d->Online = c.online;
    d->PendingStamp = c.stamp;
    d->PendingArg = c.argIsTile ? tile : tile + 1;
    Run();
    EXPECT_EQ(d->Avatar0->MarkerKind, c.preview) << c.why;
  }
}

TEST_F(Refresh, PlacingWithEveryWorkerBusySaysWhetherTheSpotItselfIsRefused) {
  struct Case {
    const char* why;
    int32_t screen;
    bool busy;
    std::string refusal;
    std::string state, status;
  };
  const std::string untouched = "-";
  const std::vector<Case> cases = {
      {"an allowed spot: the build would wait in the queue", 4, true, "", Lit(lit::PlacementQueuedText),
       Lit(lit::PlacementQueuedStatus)},
      {"a refused spot names its reason", 4, true, "Too close", "Too close", Lit(lit::PlacementRefusedStatus)},
      {"the same on the kind-13 screen", 11, true, "Too close", "Too close", Lit(lit::PlacementRefusedStatus)},
      {"and on the sites screen over an unclaimed site", 3, true, "", Lit(lit::PlacementQueuedText),
       Lit(lit::PlacementQueuedStatus)},
      {"a free worker: the view's own lines stay", 4, false, "Too close", untouched, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->State = NewState();
    d->State->MainStock = 500;
    d->ScreenMode = c.screen;
    d->SelectedSite = 1;
    if (c.busy) {
      // Worker 0 builds the home: the only worker is busy, while site 1 and
      // kinds 6 and 13 are still to be placed.
      ASSERT_TRUE(bodies::HomeBase_Place(vm, d->State->Home, d->State, Tile(kHomeSpot)))
          << TextOf(bodies::HomeBase_WhyNotPlace(vm, d->State->Home, d->State, Tile(kHomeSpot)));
      ASSERT_NE(bodies::GameState_IsBuildBlocked(vm, d->State), 0);
    }
    refusal = c.refusal;
    for (int32_t label : {lit::PanelStateName, lit::PanelStatusName, lit::PanelTitleName})
      scene->Control(Lit(label))->text = untouched;
    Run();
    if (c.state == untouched) {
      // The facility view's own lines stand: none of the refresh's texts.
      EXPECT_NE(scene->Label(Lit(lit::PanelStateName)), Lit(lit::PlacementQueuedText));
      EXPECT_NE(scene->Label(Lit(lit::PanelStatusName)), Lit(lit::PlacementQueuedStatus));
      EXPECT_NE(scene->Label(Lit(lit::PanelStatusName)), Lit(lit::PlacementRefusedStatus));
    } else {
      EXPECT_EQ(scene->Label(Lit(lit::PanelStateName)), c.state);
      EXPECT_EQ(scene->Label(Lit(lit::PanelStatusName)), c.status);
    }
    // The screen's view, which runs before, titles the panel: on the sites
    // screen the cursor view with the chosen site.
    if (c.screen == 3) {
      EXPECT_EQ(scene->Label(Lit(lit::PanelTitleName)), Lit(lit::SiteTitlePrefix) + TextOf(bodies::GameDirector_SiteName(vm, 1)));
    } else {
      EXPECT_NE(scene->Label(Lit(lit::PanelTitleName)), untouched) << "the screen's view writes the rest of its panel";
    }
  }
}

TEST_F(Refresh, TheCloseUpOpensOnTheDayOfTheTargetOrTheLocationsOwnValue) {
  struct Case {
    const char* why;
    bool onBefore;
    int32_t activity, target, mode, locationValue, dayBefore;
    int32_t day;
  };
  // Phase 3, day 17.
  const int32_t dateCode = 10000 + 3 * 100 + 17;
  const std::vector<Case> cases = {
      {"at the target of today's phase: today's day", false, 7, 3, 0, 0, 0, 17},
      {"a target of another phase: day 1", false, 7, 4, 0, 0, 0, 1},
      {"mode 2 and a high location value: that value", false, 7, 3, 2, 5 * 2048 + 100, 0, 5},
      {"mode 3 and a high value, another phase: the value still", false, 7, 4, 3, 6 * 2048, 0, 6},
      {"mode 3 with the high part 0: the day stays", false, 7, 3, 3, 2047, 0, 17},
      {"mode 1 ignores the location value", false, 7, 3, 1, 5 * 2048, 0, 17},
      {"switching off sets the day as well", true, 0, 4, 0, 0, 12, 1},
      {"no switch: the day is kept", true, 7, 3, 2, 5 * 2048, 12, 12},
  };
  d->ScreenMode = 2;
  for (const Case& c : cases) {
    d->State->DateCode = dateCode;
    scr::Expedition* e = d->State->Expedition;
    e->Activity = c.activity;
    e->Target = c.target;
    e->Mode = c.mode;
    SetAt(e->LocationValues, c.target, c.locationValue);
    d->CloseUpOn = c.onBefore;
    d->CloseUpDay = c.dayBefore;
    // While the entry is being chosen (activity 7) the close-up keeps the
    // day and draws it into its title; during the rest of a visit it shows
    // the expedition's pick instead.
    d->RegionViewOn = false;
    Run();
    EXPECT_EQ(d->CloseUpDay, c.day) << c.why;
    if (d->CloseUpOn) {
      const std::string title = scene->Label(Lit(lit::PanelTitleName));
      const std::string day = Lit(lit::RegionJoinerText) + std::to_string(c.day);
      EXPECT_EQ(title.substr(title.size() - std::min(title.size(), day.size())), day) << c.why << ": " << title;
    }
    SetAt(e->LocationValues, c.target, 0);
  }
}

// A first refresh settles the region switch, which writes the follow label
// itself; the second shows what the refresh alone writes.
TEST_F(Refresh, TheFollowLabelIsWrittenOnlyWhileTheRegionViewIsOff) {
  struct Case {
    const char* why;
    int32_t screen;
    int32_t activity;
    bool idle;  // else the expedition's status
  };
  const std::vector<Case> cases = {
      {"the expedition at home", 0, 0, true},
      {"the expedition under way", 0, 3, false},
      {"the region view shows it itself", 2, 3, false},
  };
  const uint64_t follow =
      api::UiControl_Of(vm, api::Scene_Find(vm, api::Behaviour_get_Scene(vm, api::Self{d}),
                                            bk::Value::Object(vm.NewStringUtf8(Lit(lit::FollowLabelName)))))
          .payload;
  for (const Case& c : cases) {
    d->ScreenMode = c.screen;
    d->State->Expedition->Activity = c.activity;
    Run();
    const size_t start = recorded.log.calls().size();
    Run();
    std::vector<std::string> written;
    const std::vector<api::EngineCall>& calls = recorded.log.calls();
    for (size_t i = start; i < calls.size(); ++i) {
      if (calls[i].function == "UiLabel_set_Text" && calls[i].args[0].As<bk::Value>().payload == follow)
        written.push_back(vm.StringOf(calls[i].args[1].As<bk::Value>()));
    }
    // On the region screen only the region panel writes the label: the
    // expedition's mode.
    const std::string expected = c.screen == 2 ? TextOf(bodies::Expedition_ModeText(vm, d->State->Expedition))
                                 : c.idle      ? Lit(lit::FollowIdleText)
                                               : TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d));
    EXPECT_EQ(written, std::vector<std::string>{expected}) << c.why;
  }
}

// The overview screen's panel over the state of a base: the title, the state
// line and its order, the income row, the stock row, and the level-up rows.
class OverviewPanel : public Refresh {
 protected:
  // A base whose claimed sites and producers ask for more supply than the
  // base rate gives, so that a cycle takes more than a second.
  void SetUp() override {
    Refresh::SetUp();
    d->State = FullBase();
    d->ScreenMode = 1;
    SetCycleReady(false);
  }
  std::string Label(int32_t name, const char* row = "") { return scene->Label(Lit(name) + row); }
  int32_t Progress() { return bodies::BaseCore_CycleProgressPercent(vm, d->State->BaseCore, d->State); }
  // A cycle that is ready (100) or not (below 100).
  void SetCycleReady(bool ready) { d->State->BaseCore->SurplusStore = ready ? 1000000 : 0; }
};

TEST_F(OverviewPanel, TheTitleAndTheStockAgainstItsCap) {
  d->State->BaseLevel = 3;
  d->State->MainStock = 700;
  d->State->StorageTier = 1;
  Run();
  EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::OverviewTitleText) + "3");
  EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::OverviewSubtitleText));
  EXPECT_EQ(Label(lit::PanelCaptionName, "1"), Lit(lit::OverviewIncomeCaption));
  EXPECT_EQ(Label(lit::PanelCaptionName, "2"), Lit(lit::OverviewStockCaption));
  EXPECT_EQ(Label(lit::PanelValueName, "2"), "700" + Lit(lit::StockCapSeparator) + "1000");
}

// Each reason is set together with the next one down, so the earlier must win.
TEST_F(OverviewPanel, TheStateLineNamesTheFirstThingThatHoldsTheIncomeBack) {
  struct Case {
    const char* why;
    bool paused, full, overdue, ready;
    int32_t levelUpLeft;
    std::string state;
  };
  const std::vector<Case> cases = {
      {"paused over a full store", true, true, false, false, 0, Lit(lit::IncomePausedText)},
      {"full over an overdue upkeep", false, true, true, false, 0, Lit(lit::OverviewStockFullText)},
      {"an overdue upkeep over a ready cycle", false, false, true, true, 0, Lit(lit::OverviewUpkeepOverdueText)},
      {"a ready cycle", false, false, false, true, 0, Lit(lit::OverviewCycleReadyText)},
      {"a running cycle", false, false, false, false, 0, Lit(lit::OverviewCycleRunningText)},
      {"a base level-up under way replaces even a pause", true, false, false, false, 12, "level-up"},
  };
  for (const Case& c : cases) {
    scr::GameState* s = d->State;
    s->MainPaused = c.paused;
    s->MainStock = c.full ? 500 : 499;
    s->Kind17Building->Count = c.overdue ? 2 : 0;
    s->UpkeepMinute = c.overdue ? 60 : 0;
    s->LevelUpWorkLeft = c.levelUpLeft;
    SetCycleReady(c.ready);
    ASSERT_EQ(Progress() >= 100, c.ready) << c.why;
    Run();
    const std::string expected =
        c.state == "level-up" ? TextOf(bodies::GameDirector_WorkerStatusText(vm, d, 9)) : c.state;
    EXPECT_EQ(Label(lit::PanelStateName), expected) << c.why;
  }
}

TEST_F(OverviewPanel, TheIncomeRowShowsAStallTheCyclesProgressOrTheIncome) {
  struct Case {
    const char* why;
    bool paused, ready;
    std::string value;  // "%": the progress in percent
  };
  const std::vector<Case> cases = {
      {"a store that cannot grow", true, true, Lit(lit::OverviewNotGrowingText)},
      {"a cycle under way shows its progress", false, false, "%"},
      {"a ready cycle shows what it brings", false, true, "income"},
  };
  for (const Case& c : cases) {
    d->State->MainPaused = c.paused;
    SetCycleReady(c.ready);
    Run();
    std::string expected = c.value;
    if (c.value == "%") expected = std::to_string(Progress()) + Lit(lit::OverviewPercentText);
    if (c.value == "income")
      expected = Lit(lit::OverviewIncomePrefix) + std::to_string(bodies::GameState_IncomePerCycle(vm, d->State)) +
                 Lit(lit::OverviewIncomeSuffix);
    EXPECT_EQ(Label(lit::PanelValueName, "1"), expected) << c.why;
  }
}

TEST_F(OverviewPanel, TheLevelUpRowsForTheTopLevelTheNextLevelAndALevelUpUnderWay) {
  struct Case {
    const char* why;
    int32_t level, stock, levelUpLeft;
    std::string caption, value, status;
  };
  auto n = [](int32_t v) { return std::to_string(v); };
  scr::GameState* s = d->State;
  auto income = [&](int32_t level) { return n(bodies::GameState_IncomeForLevel(vm, s, level)); };
  const std::vector<Case> cases = {
      {"level 2 short of its price of 80", 2, 50, 0,
       Lit(lit::OverviewNextLevelPrefix) + "3" + Lit(lit::OverviewNextIncomeText) + income(3) +
           Lit(lit::OverviewNextIncomeSuffix),
       "80" + Lit(lit::OverviewCostText) + "work" + Lit(lit::OverviewWorkSuffix),
       Lit(lit::OverviewShortPrefix) + "30" + Lit(lit::OverviewShortSuffix)},
      {"one short of the price", 1, 39, 0, "", "", Lit(lit::OverviewShortPrefix) + "1" + Lit(lit::OverviewShortSuffix)},
      {"exactly the price: ready", 1, 40, 0, "", "", Lit(lit::OverviewReadyStatus)},
      {"the top level shows no price", 5, 400, 0, Lit(lit::OverviewTopLevelCaption),
       Lit(lit::OverviewTopIncomePrefix) + "income" + Lit(lit::OverviewTopIncomeSuffix), Lit(lit::OverviewTopLevelStatus)},
      {"a level-up with 10 left", 2, 0, 10, Lit(lit::OverviewRisingPrefix) + "3", Lit(lit::OverviewRisingValue),
       Lit(lit::OverviewWorkLeftText) + "10"},
      {"a level-up with 9 left is almost done", 4, 0, 9, Lit(lit::OverviewRisingPrefix) + "5",
       Lit(lit::OverviewRisingValue), Lit(lit::OverviewAlmostDoneText) + "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    s->BaseLevel = c.level;
    s->MainStock = c.stock;
    s->LevelUpWorkLeft = c.levelUpLeft;
    Run();
    auto fill = [&](std::string text) {
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"work", n(bodies::GameState_LevelUpWork(vm, s))},
                                        {"income", n(bodies::GameState_IncomePerCycle(vm, s))}}) {
        const size_t at = text.find(mark);
        if (at != std::string::npos) text.replace(at, mark.size(), value);
      }
      return text;
    };
    if (!c.caption.empty()) { EXPECT_EQ(Label(lit::PanelCaptionName, "3"), c.caption); }
    if (!c.value.empty()) { EXPECT_EQ(Label(lit::PanelValueName, "3"), fill(c.value)); }
    EXPECT_EQ(Label(lit::PanelStatusName), c.status);
  }
}

// The only worker busy and no level-up running: a level-up would have to
// queue, so the rows give its price and why it could not be queued.
TEST_F(OverviewPanel, ALevelUpThatWouldQueueShowsItsPriceAndTheQueuesAnswer) {
  d->State = NewState();
  scr::GameState* s = d->State;
  s->MainStock = 500;
  ASSERT_TRUE(bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot)));
  s->BaseLevel = 2;
  ASSERT_NE(bodies::GameState_IsBuildBlocked(vm, s), 0);
  Run();
  EXPECT_EQ(Label(lit::PanelCaptionName, "3"), Lit(lit::OverviewBlockedLevelPrefix) + "3" +
                                                   Lit(lit::OverviewBlockedCostText) + "80" +
                                                   Lit(lit::OverviewBlockedCostSuffix));
  EXPECT_EQ(Label(lit::PanelValueName, "3"), TextOf(bodies::GameDirector_WorkStatusText(vm, d)));
  std::string why = TextOf(bodies::PlacedItemList_WhyNotEnqueue(vm, s->BuildQueue, s, 9, 0));
  EXPECT_EQ(Label(lit::PanelStatusName), why.empty() ? Lit(lit::OverviewBlockedStatus) : why);

  // Put it in the queue: the queue's answer is now that it is queued already.
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, 9, 0));
  Run();
  EXPECT_EQ(Label(lit::PanelStatusName), TextOf(bodies::PlacedItemList_WhyNotEnqueue(vm, s->BuildQueue, s, 9, 0)));
  EXPECT_NE(Label(lit::PanelStatusName), "");
}

// The build-queue view runs after the main-facility view and before the home
// anchor, then the automation view, then the demolition view: an object one
// of them misses ends the refresh there; the label the view before it writes
// and the log of the answered views show which ran.
TEST_F(Refresh, TheQueueAutomationAndDemolitionViewsRunInTurnAroundTheHomeAnchor) {
  struct Case {
    const char* why;
    int32_t screen, missing, writtenBefore;
    bool homeRan;  // the home anchor's supply line was written before
  };
  const std::vector<Case> cases = {
      {"the queue view, after the main facility and before the home anchor", 0, lit::QueueCounterName,
       lit::MainFacilityLabel, false},
      {"the automation view, after the queue view and the home anchor", 15, lit::AutomationCounterName,
       lit::QueueCounterName, true},
      {"the demolition view, after the automation view", 15, lit::DemolitionMarkerName, lit::AutomationCounterName,
       true},
  };
  for (const Case& c : cases) {
    d->ScreenMode = c.screen;
    scene->Control(Lit(c.writtenBefore))->text = "untouched";
    scene->Control(Lit(lit::SupplyLabelName))->text = "untouched";
    brennik::GameObject* o = scene->Object(Lit(c.missing));
    ASSERT_NE(o, nullptr) << c.why;
    o->SetName("gone");
    log.clear();
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_RefreshUi(vm, d); });
    o->SetName(Lit(c.missing));
    EXPECT_EQ(raised.rfind("System.NullReferenceException", 0), 0u) << c.why << ": " << raised;
    EXPECT_NE(scene->Label(Lit(c.writtenBefore)), "untouched") << c.why;
    EXPECT_EQ(scene->Label(Lit(lit::SupplyLabelName)) != "untouched", c.homeRan) << c.why;
  }
}

// The queue, automation and demolition screens keep the panel their views
// wrote: nothing later in the refresh writes over it.
TEST_F(Refresh, TheQueueAutomationAndDemolitionScreensKeepThePanelTheirViewsWrote) {
  const struct {
    const char* why;
    int32_t screen;
    std::string titleLead;
  } cases[] = {
      {"the queue screen", 7, Lit(lit::QueueSingleWorkerText)},
      {"the automation screen", 13, Lit(lit::AutomationTitleLead)},
      {"the demolition screen", 17, Lit(lit::DemolitionTitleText)},
  };
  for (const auto& c : cases) {
    d->ScreenMode = c.screen;
    Run();
    EXPECT_EQ(scene->Label(Lit(lit::PanelTitleName)).rfind(c.titleLead, 0), 0u)
        << c.why << ": " << scene->Label(Lit(lit::PanelTitleName));
  }
}

// The whole refresh in one order, read from the engine's record of the
// names it looks up: each view is known by a name only it looks up, and the
// views must first look up theirs in the refresh's order.
TEST_F(Refresh, LooksUpEachViewsObjectsInTheRefreshsOrder) {
  struct View {
    const char* view;
    std::string firstName;  // a name no view before it looks up
  };
  // In the order of the refresh.
  const std::vector<View> views = {
      {"stock label", Lit(lit::StockLabelName)},
      {"income label", Lit(lit::IncomeLabelName)},
      {"growth markers", Lit(lit::GrowingMarkerName)},
      {"worker avatars", Lit(lit::AvatarBodyText)},
      {"slot label", Lit(lit::SlotLabelName)},
      {"ground variant", Lit(lit::GroundVariant1Row0Name) + "0"},
      {"map sites", Lit(lit::SiteLabelText) + "1"},
      {"cursor view", Lit(lit::PlacementStateLabelName)},
      {"large building 15", Lit(lit::Large15ObjectName) + Lit(lit::LargeLabelSuffix)},
      {"large building 16", Lit(lit::Large16ObjectName) + Lit(lit::LargeLabelSuffix)},
      {"large building 17", Lit(lit::Large17ObjectName) + Lit(lit::LargeLabelSuffix)},
      {"large building 18", Lit(lit::Large18ObjectName) + Lit(lit::LargeLabelSuffix)},
      {"large building 14", Lit(lit::Large14ObjectName) + Lit(lit::LargeLabelSuffix)},
      {"kind-13 producer", Lit(lit::Kind13NameLabel)},
      {"kind-6 producer", Lit(lit::Kind6NameLabel)},
      {"kind-7 producer", Lit(lit::Kind7NameLabel)},
      {"kind-8 facility", Lit(lit::Kind8NameLabel)},
      {"main facility", Lit(lit::MainFacilityLabel)},
      {"build queue", Lit(lit::QueueCounterName)},
      {"home anchor", Lit(lit::SupplyLabelName)},
      {"automation", Lit(lit::AutomationCounterName)},
      {"demolition", Lit(lit::DemolitionMarkerName)},
      {"region switch", Lit(lit::ChartNodeText) + "1"},
      {"follow label", Lit(lit::FollowLabelName)},
      {"region panel", "<region panel>"},
      {"map or overview panel", Lit(lit::PanelTitleName)},
  };
  struct Case {
    const char* why;
    int32_t screen;
    std::vector<std::string> absent;  // the views that look nothing up in this refresh
  };
  const std::vector<Case> cases = {
      {"a fresh director on the map: every base view, the follow label, then the map panel", 0,
       {"region switch", "region panel"}},
      {"the overview: the ground is laid out already; its panel comes last", 1,
       {"ground variant", "region switch", "region panel"}},
      {"the region screen: the switch after the views, which writes the follow label itself, then the panel", 2,
       {"ground variant", "map or overview panel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->ScreenMode = c.screen;
    RecordedCalls calls;
    Run();
    std::vector<std::string> names;
    const std::vector<brennik::bkscript::api::EngineCall>& record = calls.log.calls();
    for (const brennik::bkscript::api::EngineCall& call : record) {
      if (call.function == "Scene_Find") names.push_back(vm.StringOf(call.args[1].As<bk::Value>()));
      // The region panel looks up the panel's title first, as the map and
      // overview panels do: the title it writes makes that look-up its own.
      if (call.function == "UiLabel_set_Text" && PanelTitled(vm.StringOf(call.args[1].As<bk::Value>())) == "region panel") {
        const auto title = std::find(names.rbegin(), names.rend(), Lit(lit::PanelTitleName));
        if (title != names.rend()) *title = "<region panel>";
      }
    }
    std::vector<std::pair<size_t, std::string>> seen;
    std::vector<std::string> expected;
    for (const View& v : views) {
      const auto at = std::find(names.begin(), names.end(), v.firstName);
      const bool absent = std::find(c.absent.begin(), c.absent.end(), v.view) != c.absent.end();
      if (!absent) expected.push_back(v.view);
      if (at != names.end()) seen.emplace_back(static_cast<size_t>(at - names.begin()), v.view);
    }
    std::sort(seen.begin(), seen.end());
    std::vector<std::string> order;
    for (const auto& [at, view] : seen) order.push_back(view);
    EXPECT_EQ(order, expected);
  }
}

}  // namespace
}  // namespace orv::test
