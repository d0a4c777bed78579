// The screen refresh of a director in the main scene: the views it calls and
// their order, the large-building views' arguments, the panel routine each
// screen gets, the close-up switch, and the always-visible labels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api_scene.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

class Refresh : public DirectorTest {
 protected:
  Refresh() {
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    if (!scene->loaded()) return;
    // The avatars as start-up leaves them: each knows the director's scene.
    const bk::Value handle = brennik::bkscript::api::Behaviour_get_Scene(vm, brennik::bkscript::api::Self{d});
    scr::WorkerAvatar* avatars[3] = {d->Avatar0, d->Avatar1, d->Avatar2};
    for (int32_t i = 0; i < 3; ++i) bodies::WorkerAvatar_Init(vm, avatars[i], handle, i);
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  // A view answered by the test: the call is written to the log under its name.
  template <int32_t Method>
  AnsweredRecord<Method> Logged(const char* name) {
    return AnsweredRecord<Method>([this, name](const bk::Value* args, int32_t count) {
      std::string entry = name;
      if (count == 4) entry += " " + std::to_string(bk::ValueToInt32(args[1]));
      if (count == 2) entry += bk::ValueToInt32(args[1]) != 0 ? " on" : " off";
      log.push_back(entry);
      return bk::Value::Null();
    });
  }

  void Run() {
    log.clear();
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_RefreshUi(vm, d); });
    ASSERT_EQ(raised, "no exception") << "after " << (log.empty() ? std::string("nothing") : log.back());
  }

  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
  std::vector<std::string> log;
  bool special = false;
  AnsweredRecord<meth::GameDirector_IsSpecialView> isSpecial{
      [this](const bk::Value*, int32_t) { return bk::Value::Int32(special ? 1 : 0); }};
  AnsweredRecord<meth::GameDirector_PlacementErrorText> placementError{
      [](const bk::Value*, int32_t) { return bk::Value::Object(rt::Literal(lit::EmptyText)); }};
  AnsweredRecord<meth::GameDirector_RefreshGroundVariant> ground = Logged<meth::GameDirector_RefreshGroundVariant>("ground");
  AnsweredRecord<meth::GameDirector_RefreshMapSites> sites = Logged<meth::GameDirector_RefreshMapSites>("sites");
  AnsweredRecord<meth::GameDirector_RefreshCursorView> cursor = Logged<meth::GameDirector_RefreshCursorView>("cursor");
  AnsweredRecord<meth::GameDirector_RefreshBuildQueueView> queue = Logged<meth::GameDirector_RefreshBuildQueueView>("queue");
  AnsweredRecord<meth::GameDirector_RefreshHomeAnchorView> home = Logged<meth::GameDirector_RefreshHomeAnchorView>("home");
  AnsweredRecord<meth::GameDirector_RefreshAutomationView> automation =
      Logged<meth::GameDirector_RefreshAutomationView>("automation");
  AnsweredRecord<meth::GameDirector_RefreshDemolitionView> demolition =
      Logged<meth::GameDirector_RefreshDemolitionView>("demolition");
  AnsweredRecord<meth::GameDirector_SetRegionView> region = Logged<meth::GameDirector_SetRegionView>("region");
  AnsweredRecord<meth::GameDirector_RefreshSpecialRegionPanel> specialPanel =
      Logged<meth::GameDirector_RefreshSpecialRegionPanel>("special panel");
  AnsweredRecord<meth::GameDirector_RefreshCloseUpView> closeUp = Logged<meth::GameDirector_RefreshCloseUpView>("close-up panel");
  AnsweredRecord<meth::GameDirector_RefreshRegionPanel> regionPanel =
      Logged<meth::GameDirector_RefreshRegionPanel>("region panel");
  AnsweredRecord<meth::GameDirector_RefreshFleetPanel> fleet = Logged<meth::GameDirector_RefreshFleetPanel>("fleet panel");
  AnsweredRecord<meth::GameDirector_RefreshExpansionPanel> expansion =
      Logged<meth::GameDirector_RefreshExpansionPanel>("expansion panel");
  AnsweredRecord<meth::GameDirector_RefreshGoalPanel> goals = Logged<meth::GameDirector_RefreshGoalPanel>("goal panel");
  // Built on another branch; the large-building view hands over to them.
  AnsweredRecord<meth::GameDirector_RefreshKind17Panel> kind17Panel =
      Logged<meth::GameDirector_RefreshKind17Panel>("kind-17 panel");
  AnsweredRecord<meth::GameDirector_RefreshStorageTierPanel> storagePanel =
      Logged<meth::GameDirector_RefreshStorageTierPanel>("storage-tier panel");
};

// The views answered through their records; the large-building and facility
// views run between the cursor view and the build-queue view (their order is
// tested below, by a missing object that ends the refresh).
const std::vector<std::string> kViews = {"ground", "sites", "cursor", "queue", "home", "automation", "demolition"};

std::vector<std::string> Then(std::vector<std::string> v, std::initializer_list<std::string> more) {
  v.insert(v.end(), more);
  return v;
}

TEST_F(Refresh, CallsTheViewsInTurnThenTheRegionSwitchThenTheActiveScreensPanel) {
  struct Case {
    const char* why;
    int32_t screen;
    bool special;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"the map: its panel is written here, no panel routine", 0, false, Then(kViews, {"region off"})},
      {"a special view wins over every screen", 2, true, Then(kViews, {"region on", "special panel"})},
      {"screen 19 shows the close-up", 19, false, Then(kViews, {"region on", "close-up panel"})},
      {"the region screen away from the target", 2, false, Then(kViews, {"region on", "region panel"})},
      {"the fleet screen", 18, false, Then(kViews, {"region off", "fleet panel"})},
      {"the expansion screen", 16, false, Then(kViews, {"region off", "expansion panel"})},
      {"the goals screen", 14, false, Then(kViews, {"region off", "goal panel"})},
      {"the demolition screen: its view wrote the panel", 17, false, Then(kViews, {"region off"})},
      {"the offline report: the automation view wrote it", 15, false, Then(kViews, {"region off"})},
  };
  for (const Case& c : cases) {
    d->ScreenMode = c.screen;
    special = c.special;
    Run();
    EXPECT_EQ(log, c.calls) << c.why;
  }
}

TEST_F(Refresh, ReachingTheTargetOnTheRegionScreenSwitchesTheCloseUpOnAndLeavingSwitchesItOff) {
  struct Case {
    const char* why;
    int32_t screen, activity;
    bool closeUpAfter;
    std::vector<std::string> tail;
  };
  const std::vector<Case> cases = {
      {"activity 7 on the region screen: the region view is re-created", 2, 7, true,
       {"region off", "region on", "close-up panel"}},
      {"activity 9 still wants it: no re-creation", 2, 9, true, {"region on", "close-up panel"}},
      {"activity 10 leaves the close-up", 2, 10, false, {"region off", "region on", "region panel"}},
      {"activity 8 off the region screen is not wanted", 0, 8, false, {"region off"}},
  };
  for (const Case& c : cases) {
    d->ScreenMode = c.screen;
    d->State->Expedition->Activity = c.activity;
    Run();
    EXPECT_EQ(d->CloseUpOn != 0, c.closeUpAfter) << c.why;
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(kViews.size()), log.end()), c.tail) << c.why;
  }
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
    brennik::GameObject* model = scene->Object(Lit(views[missing].model));
    ASSERT_NE(model, nullptr) << Lit(views[missing].model);
    model->SetName("elsewhere");
    log.clear();
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_RefreshUi(vm, d); });
    model->SetName(Lit(views[missing].model));
    EXPECT_EQ(raised.rfind("System.NullReferenceException", 0), 0u) << raised;
    EXPECT_EQ(log, (std::vector<std::string>{"ground", "sites", "cursor"})) << Lit(views[missing].model);
    for (size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(scene->Label(label(views[i])) != "untouched", i <= missing)
          << label(views[i]) << " with " << Lit(views[missing].model) << " missing";
    }
  }
}

// The views that run directly find every object and label they name in the
// generated scene, on every screen, for a fresh game and a full base.
TEST_F(Refresh, RunsOnEveryScreenOverTheGeneratedSceneWithoutAnException) {
  for (bool full : {false, true}) {
    if (full) rt::StoreReference(d, d->State, FullBase());
    for (int32_t screen = 0; screen <= 19; ++screen) {
      for (int32_t large = 14; large <= 18; ++large) {
        d->ScreenMode = screen;
        d->SelectedLargeKind = large;
        log.clear();
        const std::string raised = Raised(vm, [&] { bodies::GameDirector_RefreshUi(vm, d); });
        EXPECT_EQ(raised, "no exception") << "screen " << screen << ", large kind " << large << (full ? ", full base" : "");
        if (screen != 12) break;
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

}  // namespace
}  // namespace orv::test
