// The region view switch over the generated scene: which side shows after a
// switch either way, that a request for the current side costs no engine
// call, the transient state it drops, the task's location it selects, the
// location models' places and sizes, the plate's turn with the year, the
// region labels and the camera; and the steps' order, read from the engine's
// record of what the switch did to the scene.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "brennik/engine.hpp"
#include "presentation/view_fixture.hpp"
#include "runtime/invoker.hpp"
#include "support/engine_host.hpp"
#include "support/scene_events.hpp"

namespace orv::test {
namespace {

// Exact comparison without tolerance, for values the switch should take over unchanged; Near is
// used where rounding may differ.
bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Fixture for switching between base map and region. The name lists group the scene's objects by
// how they should behave, so a test can set a group to the wrong state, switch, and list what was
// not corrected.
class RegionView : public ViewTest {
 protected:
  // Year 1, phase 1, day 1: a fixed date, since the plate's turn and the title label depend on the
  // year.
  RegionView() { d->State->DateCode = 10101; }

  std::string Switch(bool on) {
    return Run([on](bk::BkVm& v, scr::GameDirector* g) { bodies::GameDirector_SetRegionView(v, g, on); });
  }

  static std::string Grid(int32_t i, int32_t j) { return Lit(lit::SpecialGridText) + std::to_string(i) + Lit(lit::GroundJoinerText) + std::to_string(j); }

  // Every object the switch hides in either direction.
  static std::vector<std::string> AlwaysHidden() {
    // Numbering differs between the groups: route dots and the grid count from 0, the others from
    // 1. The list has to follow the scene's own numbers, as each entry is looked up by name.
    std::vector<std::string> names;
    for (int32_t n = 1; n <= 50; ++n) names.push_back(Named(lit::ChartNodeText, n));
    for (int32_t k = 1; k <= 10; ++k) names.push_back(Named(lit::LocationMarkerText, k));
    for (int32_t i = 0; i <= 11; ++i) names.push_back(Named(lit::RouteDotText, i));
    names.push_back(Lit(lit::TaskCarrierName));
    for (int32_t o : {lit::SpecialBackdropName, lit::SpecialFrameName, lit::SpecialLampName, lit::SpecialPointerName,
                      lit::SpecialChoiceMarkerName, lit::SpecialBoardName})
      names.push_back(Lit(o));
    for (int32_t k = 1; k <= 6; ++k) names.push_back(Named(lit::SpecialChoiceText, k));
    for (int32_t i = 0; i <= 3; ++i)
      for (int32_t j = 0; j <= 3; ++j) names.push_back(Grid(i, j));
    names.push_back(Lit(lit::DestinationMarkerName));
    for (int32_t k = 1; k <= 10; ++k)
      for (int32_t o : {lit::LocationGlowText, lit::LocationPathText, lit::LocationBeaconText}) names.push_back(Named(o, k));
    return names;
  }
  // What shows exactly while the region view is on.
  static std::vector<std::string> RegionSide() {
    std::vector<std::string> names;
    for (int32_t o : {lit::RegionBackdropName, lit::RegionPlateName, lit::RegionBillboardName, lit::SelectionRingName,
                      lit::RegionMistName, lit::RegionHorizonName})
      names.push_back(Lit(o));
    for (int32_t k = 1; k <= 10; ++k) {
      names.push_back(Named(lit::LocationModelText, k));
      for (int32_t o : {lit::LocationTreesText, lit::LocationRocksText, lit::LocationHutsText, lit::LocationWaterText,
                        lit::LocationTrailText})
        names.push_back(Named(o, k));
      // A location button live on the base map would keep a click for the
      // region view, and its label the region's last text.
      names.push_back(Named(lit::ChoiceButtonName, k));
      names.push_back(Named(lit::LocationButtonLabelText, k));
    }
    return names;
  }
  // Kept apart from RegionSide because these four show only on screen 2 without the close-up, not
  // whenever the region view is on.
  static std::vector<std::string> PlainRegion() {
    return {Lit(lit::PlainRegionSeaName), Lit(lit::PlainRegionCoastName), Lit(lit::PlainRegionCompassName),
            Lit(lit::PlainRegionLegendName)};
  }
  static std::vector<std::string> BaseScenery() {
    std::vector<std::string> names;
    for (int32_t n = 1; n <= 61; ++n) names.push_back(Named(lit::BaseSceneryText, n));
    return names;
  }

  // Tests use this to put a group into the state opposite to the expected one, so that a switch
  // which skips an object is noticed.
  void SetAll(const std::vector<std::string>& names, bool on) {
    for (const std::string& n : names) Object(n).SetActive(on);
  }
  // The names of the group whose state is not `on`.
  std::vector<std::string> NotShown(const std::vector<std::string>& names, bool on) {
    // Returning the names instead of a yes or no makes a failed comparison with the empty list
    // print which objects are wrong.
    std::vector<std::string> wrong;
    for (const std::string& n : names)
      if (Shown(n) != on) wrong.push_back(n);
    return wrong;
  }

  // The orbit camera's preset places the region's backdrop; nothing else
  // of the switch does.
  static size_t Presets(const std::vector<std::string>& events) {
    // Counts how often the preset ran, by the exact event text of placing the backdrop: one for a
    // switch on, none for a switch off or a request that does nothing.
    size_t n = 0;
    for (const std::string& e : events) n += e == "place " + Lit(lit::RegionBackdropName) ? 1 : 0;
    return n;
  }
};

using Names = std::vector<std::string>;

TEST_F(RegionView, SwitchingOnShowsTheRegionSideAndHidesTheBaseSceneryTheCloseUpKeepsThePlainObjectsHidden) {
  struct Case {
    const char* why;
    int32_t screen;
    bool closeUp;
    bool plain;
  };
  // The plain objects need both conditions: screen 2 and no close-up flag. Screen 19 hides them
  // even with the flag off.
  const std::vector<Case> cases = {
      {"the region screen proper", 2, false, true},
      {"the region screen with the close-up on", 2, true, false},
      {"screen 19, a close-up", 19, false, false},
      {"screen 19 with the close-up flag", 19, true, false},
  };
  for (const Case& c : cases) {
    // The previous row left the region view on. Without this reset the next request would be for
    // the current side and would change nothing.
    d->RegionViewOn = false;
    d->ScreenMode = c.screen;
    d->CloseUpOn = c.closeUp;
    SetAll(AlwaysHidden(), true);
    // The plain objects start in the opposite of their expected state, so the first row needs them
    // shown by the switch and the other three need them hidden.
    SetAll(PlainRegion(), !c.plain);
    SetAll(RegionSide(), false);
    SetAll(BaseScenery(), true);
    ASSERT_EQ(Switch(true), "no exception") << c.why;
    EXPECT_EQ(NotShown(AlwaysHidden(), false), Names{}) << c.why;
    EXPECT_EQ(NotShown(PlainRegion(), c.plain), Names{}) << c.why;
    EXPECT_EQ(NotShown(RegionSide(), true), Names{}) << c.why;
    EXPECT_EQ(NotShown(BaseScenery(), false), Names{}) << c.why;
    EXPECT_EQ(Label(lit::RegionNoteLabelName), Lit(lit::RegionNoteText)) << c.why;
  }
}

// A real switch on comes first, so the region side is in the state the switch itself produces when
// the switch off has to clear it.
TEST_F(RegionView, SwitchingOffShowsTheBaseSceneryAndHidesTheWholeRegionSide) {
  d->ScreenMode = 2;
  ASSERT_EQ(Switch(true), "no exception");
  d->ScreenMode = 0;
  // The switch on has just hidden this group; showing it again gives the switch off something to
  // hide.
  SetAll(AlwaysHidden(), true);
  SetAll(PlainRegion(), true);
  // Objects of other views on the map stay as they are.
  Object(Lit(lit::FollowIdleText)).SetActive(false);
  // One foreign object is hidden and the other shown, so a switch that hid or showed either of
  // them wholesale would be caught.
  Object(Named(lit::HomeVehicleText, 3)).SetActive(true);
  ASSERT_EQ(Switch(false), "no exception");
  EXPECT_EQ(NotShown(BaseScenery(), true), Names{});
  EXPECT_EQ(NotShown(AlwaysHidden(), false), Names{});
  EXPECT_EQ(NotShown(PlainRegion(), false), Names{});
  EXPECT_EQ(NotShown(RegionSide(), false), Names{});
  EXPECT_FALSE(Shown(Lit(lit::FollowIdleText)));
  EXPECT_TRUE(Shown(Named(lit::HomeVehicleText, 3)));
}

TEST_F(RegionView, ARequestForTheCurrentSideMakesNoEngineCallAndKeepsTheTransientState) {
  for (bool on : {false, true}) {
    d->ScreenMode = on ? 2 : 0;
    // Sets the current side equal to the one requested, which is the condition for the early
    // return.
    d->RegionViewOn = on;
    d->RegionZoomed = d->LocationInspect = d->ChartOpen = d->ChartArrived = true;
    d->OrbitPressed = d->PrimaryHeld = true;
    // A running task with kind 7 would move the selection from 2 to 7 in a real switch on, so the
    // selection staying at 2 shows that this step was not reached.
    d->State->Expedition->TaskStepsLeft = 3;
    d->State->Expedition->TaskKind = 7;
    d->SelectedLocation = 2;
    // The recorder is created after the setup, so the log holds the calls of the switch alone.
    RecordedCalls calls;
    ASSERT_EQ(Switch(on), "no exception");
    EXPECT_TRUE(calls.log.calls().empty()) << (on ? "on" : "off") << ": " << calls.log.calls().size() << " calls";
    EXPECT_TRUE(d->RegionZoomed && d->LocationInspect && d->ChartOpen && d->ChartArrived) << on;
    EXPECT_TRUE(d->OrbitPressed && d->PrimaryHeld) << on;
    EXPECT_EQ(d->SelectedLocation, 2) << on;
  }
}

TEST_F(RegionView, ASwitchEitherWayDropsTheRegionViewsTransientStateAndTheDrags) {
  // The order makes both passes real switches: the first turns the view on, and the second starts
  // from there and turns it off. The flags are raised again in each pass because the first one
  // cleared them.
  for (bool on : {true, false}) {
    d->ScreenMode = 2;
    d->RegionZoomed = d->LocationInspect = d->ChartOpen = d->ChartArrived = true;
    d->OrbitPressed = d->PrimaryHeld = true;
    ASSERT_EQ(Switch(on), "no exception");
    EXPECT_EQ(d->RegionViewOn != 0, on);
    EXPECT_FALSE(d->RegionZoomed || d->LocationInspect || d->ChartOpen || d->ChartArrived) << on;
    EXPECT_FALSE(d->OrbitPressed || d->PrimaryHeld) << on;
  }
}

// The task's kind doubles as the number of its location. It counts only while steps are left: with
// 0 steps a leftover kind of 7 must not replace the selected 2.
TEST_F(RegionView, SwitchingOnWhileATaskRunsSelectsTheTasksLocation) {
  struct Case {
    const char* why;
    bool on;
    int32_t stepsLeft, taskKind, selectedBefore, selectedAfter;
  };
  const std::vector<Case> cases = {
      {"a task running: its location", true, 4, 7, 2, 7},
      {"one step left still runs", true, 1, 9, 2, 9},
      {"no task: the selection stays", true, 0, 7, 2, 2},
      {"switching off keeps the selection", false, 4, 7, 2, 2},
  };
  for (const Case& c : cases) {
    // Starting from the opposite side makes each row a real switch, whatever the row before left
    // behind.
    d->RegionViewOn = !c.on;
    d->ScreenMode = 2;
    d->State->Expedition->TaskStepsLeft = c.stepsLeft;
    d->State->Expedition->TaskKind = c.taskKind;
    d->SelectedLocation = c.selectedBefore;
    ASSERT_EQ(Switch(c.on), "no exception") << c.why;
    EXPECT_EQ(d->SelectedLocation, c.selectedAfter) << c.why;
  }
}

TEST_F(RegionView, EachLocationModelStandsAtItsAnchorAtItsOwnSize) {
  // Locations count from 1, so entry 0 is only a filler that lets k index the table directly.
  const float scale[11] = {0, 0.42f, 0.60f, 0.54f, 0.569343f, 0.60f, 0.48f, 0.42f, 0.48f, 0.48f, 0.48f};
  d->ScreenMode = 2;
  ASSERT_EQ(Switch(true), "no exception");
  for (int32_t k = 1; k <= 10; ++k) {
    const std::string model = Named(lit::LocationModelText, k);
    const Vec3 anchor = bodies::GameDirector_LocationAnchor(vm, d, k);
    EXPECT_TRUE(Same(At(model), anchor)) << k << ": " << At(model) << " not at " << anchor;
    // The scale is equal on all three axes and compared exactly, so a changed size has to be
    // changed in this table to the same digits.
    EXPECT_TRUE(Same(ScaleOf(model), Vec3{scale[k], scale[k], scale[k]})) << k << ": " << ScaleOf(model);
  }
  // Hidden models keep the places of the last switch-on.
  Object(Named(lit::LocationModelText, 4)).transform.position = Vec3{1, 2, 3};
  RecordedCalls calls;
  ASSERT_EQ(Switch(false), "no exception");
  // rfind with start 0 returns 0 only if the event begins with the prefix. The prefix carries no
  // location number, so placing any of the ten models during the switch off fails the test.
  for (const std::string& e : SceneEvents(calls.log))
    EXPECT_NE(e.rfind("place " + Lit(lit::LocationModelText), 0), 0u) << e;
  EXPECT_TRUE(Same(At(Named(lit::LocationModelText, 4)), Vec3{1, 2, 3}));
}

// The turn is (year - 1) times the golden angle, and the year is the date code's part above 10000:
// 30101 is year 3, turned twice. The title label is checked alongside because it is made from the
// same year.
TEST_F(RegionView, ThePlateTurnsAboutTheVerticalAxisByTheGoldenAngleEachYear) {
  struct Case {
    const char* why;
    int32_t year;
    double degrees;  // the whole turn, not reduced: its half angle fixes the sign
  };
  const std::vector<Case> cases = {
      {"year 1 is the identity", 1, 0.0},
      {"year 2 is turned once", 2, 137.5077},
      {"year 3 is turned twice, past half a turn", 3, 2 * 137.50776405},
      {"year 9 is turned eight times, past three turns", 9, 8 * 137.50776405},
  };
  for (const Case& c : cases) {
    // Each row needs a real switch on, since the plate would otherwise keep the previous year's
    // turn.
    d->RegionViewOn = false;
    d->ScreenMode = 2;
    d->State->DateCode = c.year * 10000 + 101;
    ASSERT_EQ(Switch(true), "no exception") << c.why;
    const Quat q = TurnOf(Lit(lit::RegionPlateName));
    // Dividing by 360 converts to radians and halves the angle in one step. For year 3 the half
    // angle is about 137.5 degrees, giving y = 0.675 and w = -0.737; a turn first reduced to -85
    // degrees would give the same rotation with both signs reversed.
    const double half = c.degrees * M_PI / 360.0;
    EXPECT_TRUE(Near(q, Quat{0.0f, static_cast<float>(std::sin(half)), 0.0f, static_cast<float>(std::cos(half))}))
        << c.why << ": " << q;
    EXPECT_EQ(Label(lit::RegionTitleLabelName), TextOf(bodies::GameDirector_OrdinalText(vm, c.year))) << c.why;
  }
  // The turn is worked out in single precision from the half angle.
  const float a = static_cast<float>(2.0 * 2.399962902069092);
  // This is still the year 9 turn from the loop's last row; its x and z must be exactly 0, not
  // merely near it.
  const Quat q = TurnOf(Lit(lit::RegionPlateName));
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
  d->RegionViewOn = false;
  d->State->DateCode = 30101;
  ASSERT_EQ(Switch(true), "no exception");
  EXPECT_EQ(TurnOf(Lit(lit::RegionPlateName)).y, std::sin(a * 0.5f));
  EXPECT_EQ(TurnOf(Lit(lit::RegionPlateName)).w, std::cos(a * 0.5f));
}

TEST_F(RegionView, TheRegionLabelsSayWhichSideShows) {
  struct Case {
    bool on;
    int32_t captionA, captionB, follow;
  };
  // The on row has to come first: the director starts on the base map, so a leading request for
  // off would write no labels. Captions and follow text change with the side, while title, heading
  // and note are the same on both.
  const std::vector<Case> cases = {
      {true, lit::RegionCaptionAOnText, lit::RegionCaptionBOnText, lit::RegionBackText},
      {false, lit::RegionCaptionAOffText, lit::RegionCaptionBOffText, lit::BaseFollowText},
  };
  d->State->DateCode = 40101;
  d->ScreenMode = 2;
  for (const Case& c : cases) {
    ASSERT_EQ(Switch(c.on), "no exception") << c.on;
    EXPECT_EQ(Label(lit::RegionTitleLabelName), TextOf(bodies::GameDirector_OrdinalText(vm, 4))) << c.on;
    EXPECT_EQ(Label(lit::RegionHeadingLabelName), Lit(lit::RegionHeadingText)) << c.on;
    EXPECT_EQ(Label(lit::RegionCaptionALabelName), Lit(c.captionA)) << c.on;
    EXPECT_EQ(Label(lit::RegionCaptionBLabelName), Lit(c.captionB)) << c.on;
    EXPECT_EQ(Label(lit::FollowLabelName), Lit(c.follow)) << c.on;
    EXPECT_EQ(Label(lit::RegionNoteLabelName), Lit(lit::RegionNoteText)) << c.on;
  }
}

TEST_F(RegionView, OnTheCameraTurnsPerspectiveAt40DegreesBeforeTheOrbitPresetOffItIsTheBaseMapsAgain) {
  brennik::CameraComponent3D& camera = scene->camera();
  d->ScreenMode = 2;
  // The events outlive the inner block, which ends the first recording before the switch off
  // begins its own.
  std::vector<std::string> on;
  {
    RecordedCalls calls;
    ASSERT_EQ(Switch(true), "no exception");
    on = SceneEvents(calls.log);
  }
  EXPECT_EQ(Presets(on), 1u);
  // FirstAt gives the list's length for an event that is absent, so these comparisons also fail if
  // the step never happened. The count of one preset above makes sure that the backdrop's own
  // index is a real one.
  EXPECT_LT(FirstAt(on, "perspective"), FirstAt(on, "place " + Lit(lit::RegionBackdropName)));
  EXPECT_LT(FirstAt(on, "field of view"), FirstAt(on, "place " + Lit(lit::RegionBackdropName)));
  EXPECT_EQ(camera.projection, brennik::Projection::kPerspective);
  EXPECT_EQ(camera.fieldOfViewDegrees, 40.0f);
  EXPECT_EQ(d->OrbitDistance, 29.5f) << "the preset's distance";

  // Off: the base-map camera from its own fields, wherever the orbit left the rig.
  d->ScreenMode = 0;
  d->CameraYaw = 90;
  d->CameraTargetX = 4;
  d->CameraTargetZ = -6;
  d->CameraSize = 21;
  // The rig is moved far from any base-map place, so a switch off that left it alone could not
  // pass.
  scene->rig().transform.position = Vec3{400, 25, 19};
  RecordedCalls calls;
  ASSERT_EQ(Switch(false), "no exception");
  const std::vector<std::string> off = SceneEvents(calls.log);
  EXPECT_EQ(camera.projection, brennik::Projection::kOrthographic);
  EXPECT_EQ(camera.orthographicSize, 21.0f);
  // The result of the switch is saved, the rig cleared, and the base map's own camera routine run
  // directly. Equal places mean that the switch off applied that same routine, without the test
  // repeating its arithmetic.
  const Vec3 placed = scene->rig().transform.position;
  const Quat turned = scene->rig().transform.rotation;
  scene->rig().transform.position = Vec3{0, 0, 0};
  bodies::GameDirector_ApplyCamera(vm, d);
  EXPECT_TRUE(Same(placed, scene->rig().transform.position)) << placed;
  EXPECT_TRUE(Near(turned, scene->rig().transform.rotation));
  EXPECT_EQ(Presets(off), 0u) << "the preset is the region's only";
}

// The steps' order as the scene saw them.
TEST_F(RegionView, TheStepsRunInTheirOrder) {
  d->ScreenMode = 2;
  d->State->DateCode = 20101;
  d->State->Expedition->TaskStepsLeft = 2;
  d->State->Expedition->TaskKind = 6;
  d->SelectedLocation = 2;
  SetAll(BaseScenery(), true);
  // The glow starts shown and, on the next line, the trees hidden, so hiding the one and showing
  // the other are real changes in the scene.
  Object(Named(lit::LocationGlowText, 3)).SetActive(true);
  Object(Named(lit::LocationTreesText, 3)).SetActive(false);
  RecordedCalls calls;
  ASSERT_EQ(Switch(true), "no exception");
  const std::vector<std::string> events = SceneEvents(calls.log);
  // Reports an event that never occurred by name, instead of letting a comparison of positions
  // fail without a reason. It uses EXPECT because a lambda that returns a value cannot hold an
  // ASSERT.
  auto at = [&](const std::string& event) {
    const size_t i = FirstAt(events, event);
    EXPECT_LT(i, events.size()) << "no " << event;
    return i;
  };
  // The first model's placement and the backdrop's placement are the two fixed points: most of the
  // other steps are measured as before or after one of them.
  const size_t firstModel = at("place " + Named(lit::LocationModelText, 1));
  const size_t camera = at("place " + Lit(lit::RegionBackdropName));
  EXPECT_LT(at("show " + Lit(lit::RegionBackdropName)), firstModel) << "the region objects show before the locations";
  EXPECT_LT(at("show " + Lit(lit::RegionHorizonName)), firstModel);
  EXPECT_GT(at("hide " + Named(lit::BaseSceneryText, 1)), firstModel) << "the base scenery goes after the locations";
  // Location 3 stands for the order inside one location: overlays hidden, model shown, model
  // placed, details shown.
  const size_t thirdModel = at("place " + Named(lit::LocationModelText, 3));
  EXPECT_LT(at("hide " + Named(lit::LocationGlowText, 3)), thirdModel) << "a location's overlays go before its model";
  EXPECT_LT(at("show " + Named(lit::LocationModelText, 3)), thirdModel)
      << "a location's model shows before it is placed";
  EXPECT_GT(at("show " + Named(lit::LocationTreesText, 3)), thirdModel)
      << "a location's details show after its model is placed";
  for (int32_t n = 1; n <= 61; ++n)
    EXPECT_LT(at("hide " + Named(lit::BaseSceneryText, n)), camera) << "the base scenery goes before the camera";
  EXPECT_LT(at("turn " + Lit(lit::RegionPlateName)), camera) << "the plate turns before the camera";
  EXPECT_LT(at("label " + Lit(lit::FollowLabelName)), camera) << "the labels are written before the camera";
  EXPECT_EQ(Label(lit::FollowLabelName), Lit(lit::RegionBackText));
  // The task's location is selected before the camera: the ring the camera
  // placed already stands at it.
  EXPECT_EQ(d->SelectedLocation, 6);
  // Placing the ring again for location 6 must not move it. Had the camera run while location 2
  // was still selected, this second placement would shift the ring.
  const Vec3 ring = At(Lit(lit::SelectionRingName));
  bodies::GameDirector_PlaceLocationRing(vm, d);
  EXPECT_TRUE(Same(At(Lit(lit::SelectionRingName)), ring)) << ring;
}

TEST_F(RegionView, AMissingObjectRaisesAfterTheSwitchWasRecordedSoTheSameRequestThenDoesNothing) {
  d->ScreenMode = 2;
  // Number 30 lies in the middle of the base scenery, so the switch fails after it has begun and
  // before it reaches the camera.
  Object(Named(lit::BaseSceneryText, 30)).SetName("gone");
  RecordedCalls calls;
  EXPECT_TRUE(IsNullReference(Switch(true)));
  EXPECT_TRUE(d->RegionViewOn);
  EXPECT_EQ(Presets(SceneEvents(calls.log)), 0u) << "the switch stopped where the object was missing";
  // The side was recorded before the failure, so the repeated request counts as one for the
  // current side. The recorder is still running, so the preset count below covers both requests.
  EXPECT_EQ(Switch(true), "no exception");
  EXPECT_EQ(Presets(SceneEvents(calls.log)), 0u);
}

TEST_F(RegionView, AMissingStateOrExpeditionRaisesTheNullReference) {
  d->ScreenMode = 2;
  d->State->Expedition = nullptr;
  EXPECT_TRUE(IsNullReference(Switch(true)));
  // Needed so that the request for off is a real switch; a request for the current side would
  // return without raising anything.
  d->RegionViewOn = true;
  d->State = nullptr;
  EXPECT_TRUE(IsNullReference(Switch(false)));
}

}  // namespace
}  // namespace orv::test
