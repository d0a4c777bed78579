// The base-map camera and input of a director on the camera rig of the main
// scene: where the rig stands for each yaw, zoom and target, the zoom steps
// and their limits, the orbit drag and the quarter turn of a click, the pan
// and its threshold and clamp, the pinch, and what a click picks. Input runs
// through the engine's per-frame state, one frame at a time, in the frame
// loop's order (touches first, then the map).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/input.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;
using brennik::InputEvents;
using brennik::Vec2;
using brennik::Vec3;

// One tolerance serves world units, degrees and pixels alike. Values that must come out exact,
// such as the zoom limits and the reset yaw, are compared with EXPECT_EQ instead.
constexpr float kTolerance = 1e-3f;
// About 42.857. The expected positions and zoom results that start from the reset size were worked
// out from this number and change with it.
constexpr float kResetSize = 300.0f / 7.0f;
constexpr int32_t kHomeKey = 0x40000D;
constexpr int32_t kPrimary = 0;
constexpr int32_t kSecondary = 1;
constexpr int32_t kGoalsScreen = 14;  // shows nothing that awaits placement

// Fixture for a director attached to a loaded scene, with the camera in its reset pose when a test
// begins. Tests write the yaw, size and target fields directly; the rig does not follow such a
// write until ApplyCamera runs, or a call that places the camera itself, such as Zoom or
// ResetCamera.
class MapCamera : public DirectorTest {
 protected:
  MapCamera() {
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    // A fatal assertion cannot be used in a constructor, so a failed load just leaves early here,
    // before the scene is touched, and SetUp reports it.
    if (!scene->loaded()) return;
    bodies::GameDirector_ResetCamera(vm, d);
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  // One frame: the engine applies the events, then the frame loop's two
  // handlers run in its order.
  void Frame(InputEvents e) {
    // One entry is added and one frame begun for each call, so the script and the engine's frames
    // stay in step.
    source.Add(std::move(e));
    scene->engine().input().BeginFrame(&source);
    // HandleTouch works out the pinch that HandleMapInput then zooms by. In the other order a
    // two-finger pinch would act one frame late, and the press would still be live in the frame
    // the second finger lands.
    const std::string raised = Raised(vm, [&] {
      bodies::GameDirector_HandleTouch(vm, d);
      bodies::GameDirector_HandleMapInput(vm, d);
    });
    // A failed assertion leaves Frame but not the test that called it, so the checks after the
    // call still run.
    ASSERT_EQ(raised, "no exception");
  }
  // Carries no button change: a button pressed in an earlier frame stays held through it, which is
  // how the drag tests make their held frames.
  static InputEvents Pointer(Vec2 at) {
    InputEvents e;
    e.pointer = at;
    return e;
  }
  static InputEvents Press(int32_t button, Vec2 at) {
    InputEvents e = Pointer(at);
    e.buttonsDown = {button};
    return e;
  }
  static InputEvents Release(int32_t button, Vec2 at) {
    InputEvents e = Pointer(at);
    e.buttonsUp = {button};
    return e;
  }
  // Pressed and let go within one frame.
  static InputEvents Tap(int32_t button, Vec2 at) {
    InputEvents e = Press(button, at);
    e.buttonsUp = {button};
    return e;
  }
  // The factor is the engine's own pinch, where 0 means none. With exactly two touches the
  // director measures the spacing itself and does not use this number.
  static InputEvents Touches(std::vector<Vec2> at, float pinchFactor = 0) {
    InputEvents e;
    e.touches = std::move(at);
    e.pinchFactor = pinchFactor;
    return e;
  }

  bk::Value CameraHandle() { return api::Handle(scene->rig(), api::HandleKind::kCamera3D); }
  // The pixel the camera shows a world point at.
  Vec2 PixelOf(Vec3 world) {
    // Holds for the camera as it stands at the call. A pixel taken before a reset, a zoom or a
    // turn no longer shows the same point, so tests take it after the camera is placed.
    const Vec3 s = api::Camera3D_WorldToScreen(vm, CameraHandle(), world);
    return {s.x, s.y};
  }
  // The reverse of PixelOf for a point at the given height: pixel to world, on the plane y =
  // height. The same pixel gives different x and z for different heights because the camera looks
  // down at a slant.
  Vec3 Ground(Vec2 pixel, float height) {
    return bodies::GameDirector_ScreenToGround(vm, d, Vec3{pixel.x, pixel.y, 0}, height);
  }
  // The way the camera looks, from two points of one ray.
  Vec3 Forward() {
    // The camera is orthographic, so the rays of all pixels run in parallel and the pixel (100,
    // 100) serves as well as another. The difference is not normalised; callers pass it through
    // Unit.
    const Vec3 a = api::Camera3D_ScreenToWorld(vm, CameraHandle(), Vec2{100, 100}, 1.0f);
    const Vec3 b = api::Camera3D_ScreenToWorld(vm, CameraHandle(), Vec2{100, 100}, 2.0f);
    return {b.x - a.x, b.y - a.y, b.z - a.z};
  }
  // The tile whose footprint holds the ground point well inside it.
  int32_t TileUnder(Vec3 g) {
    // A footprint starts at its tile and spans six cells, so starting two cells before the point
    // leaves it at least two cells from the near edge and three from the far one. For 15.5 the
    // tile starts at 13, the footprint is [13, 19) and the point lies 2.5 inside.
    return Tile({static_cast<int32_t>(std::floor(g.x)) - 2, static_cast<int32_t>(std::floor(g.z)) - 2});
  }
  void PlaceRegionMarker(Vec3 at) { scene->Object(Lit(lit::RegionMarkerName))->transform.position = at; }

  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
  brennik::ScriptedInputSource source;
  // A redraw writes the stock label first; the redraws since the mark are
  // counted by those writes in the engine's record.
  RecordedCalls recorded;
  size_t redrawMark = 0;
  // Remembers how long the record is now; Redraws counts from there on, so label writes made while
  // a row is set up do not count.
  void MarkRedraws() { redrawMark = recorded.log.calls().size(); }
  int32_t Redraws() {
    int32_t n = 0;
    // The handle in the first argument is resolved to its object and compared with the stock
    // label, since writes to other labels, the toast among them, use the same engine function.
    const std::vector<brennik::bkscript::api::EngineCall>& calls = recorded.log.calls();
    for (size_t i = redrawMark; i < calls.size(); ++i)
      if (calls[i].function == "UiLabel_set_Text" &&
          brennik::bkscript::api::ObjectOf(calls[i].args[0].As<bk::Value>(),
                                           brennik::bkscript::api::HandleKind::kControl) ==
              scene->Object(Lit(lit::StockLabelName)))
        ++n;
    return n;
  }
};

void ExpectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kTolerance) << what;
  EXPECT_NEAR(got.y, want.y, kTolerance) << what;
  EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

// Needs a vector that is not zero: a zero length would divide 0 by 0 and every comparison with the
// result would fail.
Vec3 Unit(Vec3 v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

// ---- the camera formula ----

TEST_F(MapCamera, TheRigStandsAboveTheTargetTurnedByTheYawAndShiftedByTheZoom) {
  // With a = cos yaw + sin yaw and b = cos yaw - sin yaw, the rig stands at target + 32 (a, b) + s
  // (b, -a) in x and z, where s = 2 x size / 15, and at a fixed height. For yaw 90, size 15 and
  // target (5, -7): a = 1, b = -1, s = 2, so x = 5 + 32 - 2 = 35 and z = -7 - 32 - 2 = -41. The
  // zoom shift runs square to the view, so it does not change where the camera looks.
  struct Case {
    const char* why;
    float yaw, size, tx, tz;
    Vec3 position;
    Vec3 forward;  // before normalising
  };
  // At yaw 45 the sine and cosine are both half of the root of 2, which makes a the root of 2 and
  // b zero: the camera looks along x alone, and z keeps just the zoom shift.
  const float r2 = std::sqrt(2.0f);
  const Case cases[] = {
      {"the reset: 32 out along x and z, shifted by 2 x 300/7 / 15", 0, kResetSize, 0, 0, {37.714286f, 34.6f, 26.285714f},
       {-1, -1, -1}},
      {"a quarter turn about a target off the origin", 90, 15, 5, -7, {35, 34.6f, -41}, {-1, -1, 1}},
      {"half a turn", 180, 15, 0, 0, {-34, 34.6f, -30}, {1, -1, 1}},
      {"three quarters", 270, 15, 0, 0, {-30, 34.6f, 34}, {1, -1, -1}},
      {"a free yaw between the steps", 45, 7.5f, 0, 0, {45.254834f, 34.6f, -1.4142136f}, {-r2, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->CameraYaw = c.yaw;
    d->CameraSize = c.size;
    d->CameraTargetX = c.tx;
    d->CameraTargetZ = c.tz;
    bodies::GameDirector_ApplyCamera(vm, d);
    ExpectNear(scene->rig().transform.position, c.position, "position");
    // Position and direction are checked apart, because a rig in the right place with a wrong
    // rotation would pass the first check alone.
    ExpectNear(Unit(Forward()), Unit(c.forward), "looks along (-a, -1, -b)");
    EXPECT_EQ(scene->camera().orthographicSize, c.size);
  }
  // At yaw 0 the camera looks down at 35.26 degrees.
  d->CameraYaw = 0;
  bodies::GameDirector_ApplyCamera(vm, d);
  // The direction is (-1, -1, -1) before normalising, so its y is -1 / sqrt(3) = -0.577, and the
  // arcsine of 0.577 is 35.26 degrees.
  EXPECT_NEAR(std::asin(-Unit(Forward()).y) * 180.0f / 3.14159265f, 35.26f, 0.01f);
}

// This second director is not given to a scene, so it has no object to find the camera through.
// The script exception has to come out with its type name first; rfind at position 0 returning 0
// is a test for that prefix.
TEST_F(MapCamera, ADirectorOnNoObjectRaisesTheNullReference) {
  scr::GameDirector* loose = NewDirector();
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_ApplyCamera(vm, loose); }).rfind("System.NullReferenceException", 0),
            0u);
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_ScreenToGround(vm, loose, Vec3{1, 2, 0}, 0.0f); })
                .rfind("System.NullReferenceException", 0),
            0u);
}

// Each field is first moved off its reset value, so a field the reset forgot would show. The last
// check reads the rig itself, which proves that the reset also applies the camera and does not
// just write the fields.
TEST_F(MapCamera, AResetPutsTheCameraBackAndLetsGoOfTheOrbitAndThePress) {
  d->CameraYaw = 270;
  d->CameraSize = 12;
  d->CameraTargetX = 20;
  d->CameraTargetZ = -9;
  d->OrbitPressed = 1;
  d->PrimaryHeld = 1;
  bodies::GameDirector_ResetCamera(vm, d);
  EXPECT_EQ(d->CameraYaw, 0.0f);
  EXPECT_EQ(d->CameraSize, kResetSize);
  EXPECT_EQ(d->CameraTargetX, 0.0f);
  EXPECT_EQ(d->CameraTargetZ, 0.0f);
  EXPECT_EQ(d->OrbitPressed, 0);
  EXPECT_EQ(d->PrimaryHeld, 0);
  ExpectNear(scene->rig().transform.position, {37.714286f, 34.6f, 26.285714f}, "the reset pose is placed");
}

// Both inputs arrive in one frame. Reset first gives 42.857 / 1.074 = 39.906; zooming first would
// leave the plain reset size, and zooming without a reset would give about 18.6.
TEST_F(MapCamera, TheHomeKeyResetsTheCameraBeforeTheWheelZooms) {
  d->CameraYaw = 90;
  d->CameraSize = 20;
  d->CameraTargetX = 10;
  InputEvents e;
  e.keysDown = {kHomeKey};
  e.wheelSteps = 1;
  Frame(e);
  EXPECT_EQ(d->CameraYaw, 0.0f);
  EXPECT_EQ(d->CameraTargetX, 0.0f);
  EXPECT_NEAR(d->CameraSize, 39.906f, kTolerance) << "one step in from the reset size, not from 20";
}

// ---- zoom ----

TEST_F(MapCamera, ZoomStepsInByDivisionOutByMultiplicationThenPinchesWithinTheLimits) {
  // The factor for the wheel is 1 plus a fixed share for each step: 1.074 for one step and 1.148
  // for two. Two steps in one call are therefore not two calls of one step, which would multiply
  // to 1.153. The pinch divides the size after the wheel, as in 30 / 1.074 / 2 = 13.967, and the
  // clamp to 9..48 comes last.
  struct Case {
    const char* why;
    float size, scroll, pinch, expected;
  };
  const Case cases[] = {
      {"one step in from the reset size", kResetSize, 1, 0, 39.906f},
      {"one step out is no inverse of a step in", kResetSize, -1, 0, 46.026f},
      {"two steps at once in", kResetSize, 2, 0, 37.336f},
      {"two steps at once out", 30, -2, 0, 34.436f},
      {"too far in stops at 9", 10, 3, 0, 9},
      {"too far out stops at 48", 47, -1, 0, 48},
      {"a pinch of 2 halves the size", 30, 0, 2, 15},
      {"a pinch below 1 widens the view", 20, 0, 0.5f, 40},
      {"a pinch too far out stops at 48", 30, 0, 0.5f, 48},
      {"a pinch too far in stops at 9", 20, 0, 10, 9},
      {"a pinch of 0 is none", 30, 0, 0, 30},
      {"a negative pinch is none", 30, 0, -2, 30},
      {"the wheel step, then the pinch", 30, 1, 2, 13.967f},
      {"a size outside the limits comes back into them with any call", 60, 0, 0, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The size is written straight into the field, past the limits if the row says so, and the rig
    // does not know of it until Zoom places the camera.
    d->CameraSize = c.size;
    bodies::GameDirector_Zoom(vm, d, c.scroll, c.pinch);
    EXPECT_NEAR(d->CameraSize, c.expected, kTolerance);
    // Compared with the director's field and not with the row, so the camera has to hold the very
    // same number, clamp included.
    EXPECT_EQ(scene->camera().orthographicSize, d->CameraSize) << "the camera is placed from the new size";
  }
}

TEST_F(MapCamera, RepeatedWheelStepsStopAtTheLimits) {
  auto wheel = [](float steps) {
    InputEvents e;
    e.wheelSteps = steps;
    return e;
  };
  // About 22 single steps lead from the reset size down to 9 and about 24 from 9 up to 48. Forty
  // frames each way leave a good number that push against the limit, where the size has to stay
  // exact.
  for (int i = 0; i < 40; ++i) Frame(wheel(1));
  EXPECT_EQ(d->CameraSize, 9.0f);
  for (int i = 0; i < 40; ++i) Frame(wheel(-1));
  EXPECT_EQ(d->CameraSize, 48.0f);
}

// A size outside the limits shows whether the zoom was called at all: any
// call clamps it.
TEST_F(MapCamera, OnlyAWheelStepOrARealPinchCallsTheZoom) {
  // A factor of 1 would not change a size within the limits, so looking at the size there could
  // not tell a call from no call. Starting at 60, a call brings the size to 48 or below and a
  // frame without one leaves it at 60.
  struct Case {
    const char* why;
    float wheel, pinch;
    bool zooms;
  };
  const Case cases[] = {
      {"a quiet frame", 0, 0, false},
      {"a pinch of exactly 1 is none", 0, 1, false},
      {"a pinch of 0 is none", 0, 0, false},
      {"a negative pinch is none", 0, -1, false},
      {"any other pinch zooms", 0, 1.0001f, true},
      {"a wheel step zooms", 1, 0, true},
      {"a wheel step out zooms", -0.5f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->CameraSize = 60;
    InputEvents e;
    e.wheelSteps = c.wheel;
    e.pinchFactor = c.pinch;
    Frame(e);
    EXPECT_EQ(d->CameraSize <= 48.0f, c.zooms);
  }
}

// ---- touches ----

TEST_F(MapCamera, TwoTouchesMeasureThePinchFromOneFrameToTheNext) {
  // TouchState carries the spacing of two touches over to the next frame, and 0 means there is
  // nothing to compare with. PinchScale is this frame's spacing over the last one: (120, 160) is
  // 200 pixels apart, and 200 / 100 = 2. Both spacings have to be above 4 pixels, otherwise the
  // scale is 1, though the new spacing is still stored for the next frame.
  struct Step {
    std::vector<Vec2> touches;
    float enginePinch;
    float pinchScale, touchState;
  };
  struct Case {
    const char* why;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"spread from 100 to 200 pixels: a pinch of 2; the first frame has nothing to compare with",
       {{{{0, 0}, {100, 0}}, 0, 1, 100}, {{{0, 0}, {120, 160}}, 0, 2, 200}}},
      {"closing from 200 to 50",
       {{{{0, 0}, {0, 200}}, 0, 1, 200}, {{{10, 10}, {40, 50}}, 0, 0.25f, 50}}},
      {"a spacing of 4 pixels last frame measures nothing",
       {{{{0, 0}, {4, 0}}, 0, 1, 4}, {{{0, 0}, {8, 0}}, 0, 1, 8}}},
      {"nor a spacing of 4 pixels this frame", {{{{0, 0}, {8, 0}}, 0, 1, 8}, {{{0, 0}, {0, 4}}, 0, 1, 4}}},
      {"just above 4 on both frames", {{{{0, 0}, {4.5f, 0}}, 0, 1, 4.5f}, {{{0, 0}, {9, 0}}, 0, 2, 9}}},
      {"three touches forget the spacing and take the engine's pinch",
       {{{{0, 0}, {100, 0}}, 0, 1, 100}, {{{0, 0}, {100, 0}, {50, 50}}, 1.5f, 1.5f, 0}, {{{0, 0}, {300, 0}}, 0, 1, 300}}},
      {"one touch takes the engine's pinch, none included", {{{{5, 5}}, 0, 0, 0}, {{{5, 5}}, 0.8f, 0.8f, 0}}},
      {"no touch", {{{}, 1.25f, 1.25f, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Drops the spacing the previous row ended with; otherwise the first frame of a row would be
    // measured against it.
    d->TouchState = 0;
    int n = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(n++);
      Frame(Touches(s.touches, s.enginePinch));
      EXPECT_NEAR(d->PinchScale, s.pinchScale, kTolerance);
      EXPECT_NEAR(d->TouchState, s.touchState, kTolerance);
    }
  }
}

// The first frame stores a spacing of 100 and leaves the zoom alone, since a scale of 1 is no
// pinch. The second measures 200 / 100 = 2 and the size falls from 30 to 15 in that same frame.
TEST_F(MapCamera, APinchOfTwoFingersZoomsInTheFrameItEndsTheirPress) {
  d->CameraSize = 30;
  Frame(Touches({{0, 0}, {100, 0}}));
  EXPECT_EQ(d->CameraSize, 30.0f) << "the first frame of two touches measures nothing";
  Frame(Touches({{0, 0}, {200, 0}}));
  EXPECT_NEAR(d->CameraSize, 15.0f, kTolerance);
}

// A tap on the main facility would open its screen: with two fingers down
// nothing is clicked, panned or turned, and a later release finds no press.
TEST_F(MapCamera, TwoFingersNeverClickPanOrTurn) {
  scr::GameState* s = d->State;
  d->ScreenMode = kGoalsScreen;
  // The point is taken at height 0.4, the plane on which clicks are matched with footprints, so
  // the main facility's tile lies right under the pixel and a click that slipped through would
  // open a screen.
  const Vec2 over = PixelOf({15.5f, 0.4f, 15.5f});
  s->MainFacility->Tile = TileUnder(Ground(over, 0.4f));
  struct Case {
    const char* why;
    std::vector<InputEvents> frames;
  };
  // The fingers are set on a copy of a pointer or button frame, so one frame carries both kinds of
  // input.
  auto withTouches = [](InputEvents e) {
    e.touches = std::vector<Vec2>{{10, 10}, {200, 10}};
    return e;
  };
  // An empty list says that the fingers are gone. A frame that leaves the touches unset says
  // nothing of the kind: the third row's release has none set and still counts as made under two
  // fingers.
  auto lifted = [](InputEvents e) {
    e.touches = std::vector<Vec2>{};
    return e;
  };
  // Some 72 pixels away, far beyond the 4 pixel threshold, so one finger would certainly pan with
  // this move.
  const Vec2 moved{over.x + 60, over.y + 40};
  const std::vector<Case> cases = {
      {"pressed, then released while two fingers are down",
       {Press(kPrimary, over), withTouches(Release(kPrimary, over)), lifted(Pointer(over))}},
      {"tapped while two fingers are down", {withTouches(Tap(kPrimary, over)), lifted(Pointer(over))}},
      {"pressed, dragged and released under two fingers",
       {Press(kPrimary, over), withTouches(Pointer(moved)), Release(kPrimary, moved), lifted(Pointer(moved))}},
      {"the fingers lift before the release: the press was let go already",
       {Press(kPrimary, over), withTouches(Pointer(over)), lifted(Release(kPrimary, over))}},
      {"a secondary click under two fingers does not turn the map",
       {Press(kSecondary, over), withTouches(Release(kSecondary, over)), lifted(Pointer(over))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Every row begins from the same screen, yaw and target, so that a row which did click, pan or
    // turn could not spoil the next. The camera is applied because the pixel was computed for this
    // pose.
    d->ScreenMode = kGoalsScreen;
    d->CameraYaw = 0;
    d->CameraTargetX = d->CameraTargetZ = 0;
    bodies::GameDirector_ApplyCamera(vm, d);
    for (const InputEvents& e : c.frames) Frame(e);
    EXPECT_EQ(d->ScreenMode, kGoalsScreen) << "no click";
    EXPECT_EQ(d->CameraTargetX, 0.0f) << "no pan";
    EXPECT_EQ(d->CameraTargetZ, 0.0f);
    EXPECT_EQ(d->CameraYaw, 0.0f) << "no quarter turn";
    EXPECT_EQ(d->PrimaryHeld, 0);
    EXPECT_EQ(d->OrbitPressed, 0);
  }
  // The counter-check: the same pixel with the fingers lifted does open a screen, so the rows
  // above were stopped by the touches and not by a badly placed tile.
  Frame(Tap(kPrimary, over));
  EXPECT_EQ(d->ScreenMode, 8) << "one finger clicks the main facility";
}

// ---- orbit ----

TEST_F(MapCamera, TheSecondaryButtonOrbitsPastFourPixelsAndTurnsAQuarterOnAClick) {
  // The yaw turns by 0.3 degrees for each pixel of x: 100 pixels to the left of 500 give -30,
  // which wraps to 330. Up to and including 4 pixels the press stays a click, and its release adds
  // 90 degrees. Once the threshold is passed the press remains a drag, even when the pointer
  // returns to where it began.
  struct Case {
    const char* why;
    float startYaw;
    std::vector<float> moves;  // pointer x of each held frame after the press at 500
    float release;             // pointer x of the release frame
    float yaw;
  };
  const Case cases[] = {
      {"100 pixels to the left from yaw 0", 0, {450, 400}, 400, 330},
      {"100 pixels to the right", 0, {600}, 600, 30},
      {"past 360 wraps", 350, {600}, 600, 20},
      {"exactly 4 pixels is still a click", 0, {504}, 504, 90},
      {"exactly 4 pixels to the left too", 180, {496}, 496, 270},
      {"4.01 pixels drags", 0, {504.01f}, 504.01f, 1.203f},
      {"a drag back to its start stays a drag", 0, {520, 500}, 500, 0},
      {"a click without moving", 270, {}, 500, 0},
      {"vertical movement is no drag", 90, {}, 500, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->CameraYaw = c.startYaw;
    Frame(Press(kSecondary, {500, 300}));
    // The press alone turns nothing. It just arms the orbit; whether it is a drag or a click is
    // settled by the movement and the release.
    EXPECT_EQ(d->OrbitPressed, 1);
    for (float x : c.moves) Frame(Pointer({x, 300}));
    // Rows without held frames let go 80 pixels away in y. They still count as clicks, since the
    // orbit looks at x alone.
    Frame(Release(kSecondary, {c.release, c.moves.empty() ? 380.0f : 300.0f}));
    EXPECT_NEAR(d->CameraYaw, c.yaw, kTolerance);
    EXPECT_EQ(d->OrbitPressed, 0);
    // The expected direction is built from the expected yaw by the camera formula, so a yaw that
    // changed without the camera being placed again would fail here.
    ExpectNear(Unit(Forward()), Unit({-(std::cos(c.yaw * 3.14159265f / 180) + std::sin(c.yaw * 3.14159265f / 180)), -1,
                                      -(std::cos(c.yaw * 3.14159265f / 180) - std::sin(c.yaw * 3.14159265f / 180))}),
               "the camera follows the yaw");
  }
}

// The fourth quarter has to give exactly 0 and not 360, which the fifth click then builds on. The
// second loop goes on from 90 and calls RotateCamera directly, showing that it makes the same turn
// as the click.
TEST_F(MapCamera, SecondaryClicksTurnTheMapRoundInQuarters) {
  const float expected[] = {90, 180, 270, 0, 90};
  for (float yaw : expected) {
    Frame(Tap(kSecondary, {640, 360}));
    EXPECT_EQ(d->CameraYaw, yaw);
  }
  for (float yaw : {180.0f, 270.0f, 0.0f}) {
    bodies::GameDirector_RotateCamera(vm, d);
    EXPECT_EQ(d->CameraYaw, yaw);
  }
}

// A press over a control is ignored as a whole: its release off the interface finds no orbit and
// makes no quarter turn. A secondary press off the interface claims the frame, so the primary
// press beside it is not taken.
TEST_F(MapCamera, AnOrbitDragStartsOnlyOffTheInterfaceAndTakesTheWholeFrame) {
  InputEvents overUi = Press(kSecondary, {500, 300});
  overUi.pointerOverUi = true;
  Frame(overUi);
  EXPECT_EQ(d->OrbitPressed, 0) << "a press over a control starts no orbit";
  InputEvents off = Release(kSecondary, {500, 300});
  off.pointerOverUi = false;
  Frame(off);
  EXPECT_EQ(d->CameraYaw, 0.0f);

  // Both buttons at once: the orbit begins and the primary press is not taken.
  InputEvents both = Press(kSecondary, {500, 300});
  both.buttonsDown.push_back(kPrimary);
  Frame(both);
  EXPECT_EQ(d->OrbitPressed, 1);
  EXPECT_EQ(d->PrimaryHeld, 0);

  // A primary press held when the orbit begins is let go.
  Frame(Release(kSecondary, {500, 300}));
  // The primary button went down together with the secondary one, so it is let go before the press
  // that should be taken. By now the secondary release has made a quarter turn, which puts the yaw
  // at 90 and gives the start yaw checked below a value other than 0.
  Frame(Release(kPrimary, {500, 300}));
  Frame(Press(kPrimary, {500, 300}));
  ASSERT_EQ(d->PrimaryHeld, 1);
  // Called directly and not through a frame, so that the effect on the held primary press is seen
  // without the handler's own order of steps.
  bodies::GameDirector_BeginOrbitDrag(vm, d, 500);
  EXPECT_EQ(d->PrimaryHeld, 0);
  EXPECT_EQ(d->OrbitStartX, 500.0f);
  EXPECT_EQ(d->OrbitStartYaw, d->CameraYaw);
  EXPECT_EQ(d->OrbitDragging, 0);
}

// Each call measures from where the drag began, not from the call before. Started at x 200 with
// yaw 90, x 100 gives 90 - 30 = 60, and x -200 gives 90 - 120 = -30, which becomes 330. Taking the
// 400 pixels off the 60 would give 300. The last argument tells whether the button is still held;
// 0 ends the orbit.
TEST_F(MapCamera, TheOrbitDragDrivenDirectly) {
  d->CameraYaw = 90;
  bodies::GameDirector_BeginOrbitDrag(vm, d, 200);
  bodies::GameDirector_OrbitDrag(vm, d, 100, 1);
  EXPECT_NEAR(d->CameraYaw, 60, kTolerance);
  EXPECT_EQ(d->OrbitDragging, 1);
  EXPECT_EQ(d->OrbitPressed, 1);
  bodies::GameDirector_OrbitDrag(vm, d, -200, 0);
  EXPECT_NEAR(d->CameraYaw, 330, kTolerance) << "a negative yaw gets 360";
  EXPECT_EQ(d->OrbitPressed, 0);
  bodies::GameDirector_BeginOrbitDrag(vm, d, 0);
  EXPECT_EQ(d->OrbitDragging, 0) << "a new drag starts undecided";
}

// ---- pan ----

TEST_F(MapCamera, APrimaryDragPansOnceItHasMovedMoreThanFourPixels) {
  // The threshold is the length of the move and has to be exceeded: (3, 3) is 4.24 pixels long and
  // pans, while (2.8, 2.8) is 3.96 and does not, though both stay below 4 on each axis.
  struct Case {
    const char* why;
    Vec2 by;
    bool pans;
  };
  const Case cases[] = {
      {"exactly 4 pixels across", {4, 0}, false},
      {"4.01 pixels across", {4.01f, 0}, true},
      {"exactly 4 pixels down", {0, -4}, false},
      {"4.01 pixels up: the pan measures both directions, not x alone", {0, 4.01f}, true},
      {"3 and 3: 4.24 pixels slant", {3, 3}, true},
      {"2.8 and 2.8: 3.96 pixels slant", {2.8f, 2.8f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bodies::GameDirector_ResetCamera(vm, d);
    const Vec2 from{640, 360};
    const Vec2 to{from.x + c.by.x, from.y + c.by.y};
    // Taken before the press, while the camera still stands in its reset pose; after the pan this
    // world point has to be found under the new pixel.
    const Vec3 under = Ground(from, 0);
    Frame(Press(kPrimary, from));
    Frame(Pointer(to));
    // The third and the last row follow rows that panned, so the flag also has to have been
    // cleared between two presses.
    EXPECT_EQ(d->Panning, c.pans ? 1 : 0);
    if (c.pans) {
      ExpectNear(Ground(to, 0), under, "the ground point under the pointer stays under it");
      // The press point moves along with each panned frame, so the next frame measures just the
      // new part of the move. Left at the start, it would apply the earlier part again.
      EXPECT_EQ(d->PressPoint.x, to.x);
      EXPECT_EQ(d->PressPoint.y, to.y);
    } else {
      EXPECT_EQ(d->CameraTargetX, 0.0f);
      EXPECT_EQ(d->CameraTargetZ, 0.0f);
    }
    Frame(Release(kPrimary, to));
    EXPECT_EQ(d->PrimaryHeld, 0);
  }
}

// A yaw between the quarters mixes x and z, so a pan with an axis or a sign wrong would lose the
// point. The moves are small enough that the target stays clear of the map's limit; at the limit
// the point would slip from under the pointer.
TEST_F(MapCamera, ThePanFollowsThePointerFrameByFrameAtAnyYaw) {
  d->CameraYaw = 135;
  d->CameraSize = 20;
  bodies::GameDirector_ApplyCamera(vm, d);
  const Vec2 from{400, 300};
  const Vec3 under = Ground(from, 0);
  Frame(Press(kPrimary, from));
  for (Vec2 at : {Vec2{420, 310}, Vec2{470, 280}, Vec2{520, 250}}) {
    Frame(Pointer(at));
    ExpectNear(Ground(at, 0), under, "still under the pointer");
  }
}

// A press and a release 680 pixels apart are enough, because a move that arrives with its release
// is still panned. The target overshoots in x and z together and has to stop exactly at 32, or at
// 40 for tier 2.
TEST_F(MapCamera, ThePanKeepsTheTargetOnTheMap) {
  struct Case {
    const char* why;
    int32_t tier;
    float limit;
  };
  const Case cases[] = {{"map tier 1", 1, 32}, {"map tier 2 reaches further", 2, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->State->BaseCore->MapTier = c.tier;
    bodies::GameDirector_ResetCamera(vm, d);
    d->CameraSize = 48;
    bodies::GameDirector_ApplyCamera(vm, d);
    // A drag down the whole screen moves the target along the view by over
    // a hundred units in x and in z; one back up moves it the other way.
    Frame(Press(kPrimary, {640, 20}));
    Frame(Release(kPrimary, {640, 700}));
    // The direction of the first drag is read from the result, not assumed. What matters is that
    // both axes stop at the same edge and that the way back ends at the opposite one.
    const float side = d->CameraTargetX > 0 ? 1.0f : -1.0f;
    EXPECT_EQ(d->CameraTargetX, side * c.limit);
    EXPECT_EQ(d->CameraTargetZ, side * c.limit);
    Frame(Press(kPrimary, {640, 700}));
    Frame(Release(kPrimary, {640, 20}));
    EXPECT_EQ(d->CameraTargetX, -side * c.limit) << "held at the other edge";
    EXPECT_EQ(d->CameraTargetZ, -side * c.limit);
  }
}

// The limit is 40 for tier 2 and 32 for other tiers, on both sides of zero. A value on the edge
// itself comes back unchanged.
TEST_F(MapCamera, ClampToMapLimitsAValueToTheMapsHalfWidth) {
  struct Case {
    const char* why;
    int32_t tier;
    float v, expected;
  };
  const Case cases[] = {
      {"inside tier 1", 1, 31.9f, 31.9f},
      {"the edge itself", 1, 32, 32},
      {"beyond tier 1", 1, 32.5f, 32},
      {"beyond tier 1 the other way", 1, -50, -32},
      {"beyond tier 1, inside tier 2", 2, 39, 39},
      {"beyond tier 2", 2, 45, 40},
      {"beyond tier 2 the other way", 2, -45, -40},
      {"any tier but 2 is tier 1", 3, 35, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->State->BaseCore->MapTier = c.tier;
    EXPECT_EQ(static_cast<float>(bodies::GameDirector_ClampToMap(vm, d, c.v)), c.expected);
  }
}

// The steps of a primary press in their order: the threshold, then the pan,
// then the release; and a move that released in the same frame is a pan.
TEST_F(MapCamera, AMoveReleasedInItsOwnFramePansAndDoesNotClick) {
  d->ScreenMode = kGoalsScreen;
  const Vec2 from{640, 360};
  // Puts the main facility under the press, so a release that was wrongly taken for a click would
  // show by opening its screen.
  d->State->MainFacility->Tile = TileUnder(Ground(from, 0.4f));
  const Vec3 under = Ground(from, 0);
  Frame(Press(kPrimary, from));
  Frame(Release(kPrimary, {from.x + 30, from.y}));
  EXPECT_NE(d->CameraTargetX, 0.0f) << "it panned";
  ExpectNear(Ground({from.x + 30, from.y}, 0), under, "by the whole move");
  EXPECT_EQ(d->ScreenMode, kGoalsScreen) << "no click";
  EXPECT_EQ(d->PrimaryHeld, 0);
}

// A click needs the pointer off the interface at both ends. The first tap fails at the press; the
// second press is taken, but its release over a control opens nothing and still lets the press go.
TEST_F(MapCamera, APressOrAReleaseOverTheInterfaceIsNoClick) {
  d->ScreenMode = kGoalsScreen;
  const Vec2 at{640, 360};
  d->State->MainFacility->Tile = TileUnder(Ground(at, 0.4f));
  InputEvents overUi = Tap(kPrimary, at);
  overUi.pointerOverUi = true;
  Frame(overUi);
  EXPECT_EQ(d->PrimaryHeld, 0);
  EXPECT_EQ(d->ScreenMode, kGoalsScreen) << "pressed over a control";

  InputEvents off = Press(kPrimary, at);
  off.pointerOverUi = false;
  Frame(off);
  InputEvents ontoUi = Release(kPrimary, at);
  ontoUi.pointerOverUi = true;
  Frame(ontoUi);
  EXPECT_EQ(d->PrimaryHeld, 0);
  EXPECT_EQ(d->ScreenMode, kGoalsScreen) << "let go over a control";

  // The same pixel and tile as before with just the interface flag off. Screen 8 opens, which
  // shows that the flag was what held the earlier ones back.
  InputEvents clear = Tap(kPrimary, at);
  clear.pointerOverUi = false;
  Frame(clear);
  EXPECT_EQ(d->ScreenMode, 8) << "the same press off the interface clicks";
}

// ---- the pointer on the ground ----

TEST_F(MapCamera, ScreenToGroundMeetsThePlaneOfTheHeightAlongThePointersRay) {
  // Two checks pin the point down: its y has to be the height of the plane, and the camera has to
  // show it at the pixel it came from. Together they allow just one point on the ray, so no
  // expected x and z need to be written out.
  struct Case {
    const char* why;
    float yaw, size;
    Vec2 pixel;
    float height;
  };
  const Case cases[] = {
      {"the centre on the ground", 0, kResetSize, {640, 360}, 0},
      {"a corner at the click height", 0, kResetSize, {0, 0}, 0.4f},
      {"the far corner at the landmark height", 90, 13, {1280, 720}, 2},
      {"a free yaw, below the ground", 200, 9, {10, 700}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->CameraYaw = c.yaw;
    d->CameraSize = c.size;
    bodies::GameDirector_ApplyCamera(vm, d);
    const Vec3 g = Ground(c.pixel, c.height);
    EXPECT_NEAR(g.y, c.height, kTolerance);
    const Vec2 back = PixelOf(g);
    EXPECT_NEAR(back.x, c.pixel.x, kTolerance);
    EXPECT_NEAR(back.y, c.pixel.y, kTolerance);
  }
  // A camera looking level meets no plane: the ray's near point stands in.
  scene->rig().transform.rotation = brennik::Quat{0, 0, 0, 1};
  // With no y component in the ray there is no place where it crosses the plane, and dividing by
  // that component would give no usable number. The point at depth 1 comes back untouched, hence
  // the exact comparison.
  const Vec3 near = api::Camera3D_ScreenToWorld(vm, CameraHandle(), Vec2{300, 200}, 1.0f);
  const Vec3 g = Ground({300, 200}, 0);
  EXPECT_EQ(g.x, near.x);
  EXPECT_EQ(g.y, near.y);
  EXPECT_EQ(g.z, near.z);
}

// ---- clicks while a facility awaits placement ----

TEST_F(MapCamera, APlacementClickCentresTheFootprintOnTheClickedCell) {
  // The clicked point is rounded to the nearest whole cell and 3, half of the footprint's six, is
  // taken off. For (10.4, -2.6) that is 10 - 3 = 7 and -3 - 3 = -6. The rows near a half stay 0.05
  // away from it, so the small error of going to a pixel and back cannot tip the rounding.
  struct Case {
    const char* why;
    float yaw, size;
    Vec3 world;  // where the click lands at the click height
    int32_t x, y;
  };
  const Case cases[] = {
      {"the cell of (10.4, -2.6)", 0, kResetSize, {10.4f, 0.4f, -2.6f}, 7, -6},
      {"the same cell from another yaw and zoom", 90, 13, {10.4f, 0.4f, -2.6f}, 7, -6},
      {"from a half up rounds up", 0, kResetSize, {2.55f, 0.4f, 3.45f}, 0, 0},
      {"below a half rounds down, on both sides of zero", 0, kResetSize, {-0.45f, 0.4f, -0.55f}, -3, -4},
      {"the cursor is not kept on the map", 0, 48, {60.2f, 0.4f, -50.7f}, 57, -54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh state for each row, so that the producer is still waiting for its place and the
    // click is taken as a placement.
    rt::StoreReference(d, d->State, NewState());
    d->ScreenMode = 4;  // the kind-6 producer, not placed yet
    d->CameraYaw = c.yaw;
    d->CameraSize = c.size;
    bodies::GameDirector_ApplyCamera(vm, d);
    // A running toast and a clear dirty flag are the starting point, so the checks after the click
    // can tell that the click itself ended the toast and redrew.
    d->ToastTimer = 3;
    d->UiDirty = 0;
    scene->Control(Lit(lit::ToastLabelName))->text = "an earlier toast";
    MarkRedraws();
    Frame(Tap(kPrimary, PixelOf(c.world)));
    EXPECT_EQ(d->CursorX, c.x);
    EXPECT_EQ(d->CursorY, c.y);
    EXPECT_EQ(d->ToastTimer, 0.0f);
    // The click ends the toast before the redraw, whose placement line then
    // takes the toast line and leaves nothing more to redraw.
    EXPECT_NE(scene->Label(Lit(lit::ToastLabelName)), "an earlier toast");
    EXPECT_EQ(d->UiDirty, 0);
    EXPECT_EQ(Redraws(), 1);
    EXPECT_EQ(d->ScreenMode, 4) << "the screen stays";
  }
}

// Site 3 starts at cell 13 and the click lands at 15.3. With no site chosen the click is centred,
// 15 - 3 = 12; with one chosen the cursor takes the tile of the site that was hit, 13. The hit
// site counts, not the chosen one: site 1 is selected while its tile lies far away.
TEST_F(MapCamera, APlacementClickWaitsForAPendingRequestAndSnapsToAChosenSite) {
  scr::WorldMap* map = d->State->WorldMap;
  const Vec3 onSite3{15.3f, 0.4f, 15.3f};
  const int32_t site3 = TileUnder(onSite3);
  struct Case {
    const char* why;
    int32_t selectedSite;
    uint64_t pending;
    int32_t site2Tile;  // 0: far off
    int32_t x, y;
    int32_t redraws;
  };
  const int32_t far = Tile({-30, 30});
  const Case cases[] = {
      {"a request in flight: nothing happens", 0, 7, far, 4, 2, 0},
      {"no site chosen: the cursor centres on the click", 0, 0, far, 12, 12, 1},
      {"a site chosen: the cursor snaps to the site hit", 1, 0, far, 13, 13, 1},
      {"of two sites hit, the later one", 1, 0, Tile({14, 14}), 13, 13, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // All four sites are moved away first, so a row is decided by sites 2 and 3 alone. In the last
    // row site 2 starts at 14 and also holds the click, yet the cursor goes to 13, the tile of
    // site 3.
    for (int32_t i = 1; i <= 4; ++i) SetAt(map->Tiles, i, far);
    SetAt(map->Tiles, 2, c.site2Tile);
    SetAt(map->Tiles, 3, site3);
    SetAt(map->SiteLevels, 1, -1);  // site 1 not claimed: the sites screen places it
    d->ScreenMode = 3;
    d->SelectedSite = c.selectedSite;
    d->PendingStamp = c.pending;
    // No row expects the cursor here after a click that was taken, so finding (4, 2) again proves
    // that the pending request stopped it.
    d->CursorX = 4;
    d->CursorY = 2;
    MarkRedraws();
    // Guards the setup: outside placement the same click would go to the pick table and the rows
    // would test something else.
    ASSERT_TRUE(bodies::GameDirector_IsPlacementMode(vm, d));
    Frame(Tap(kPrimary, PixelOf(onSite3)));
    EXPECT_EQ(d->CursorX, c.x);
    EXPECT_EQ(d->CursorY, c.y);
    EXPECT_EQ(Redraws(), c.redraws);
    EXPECT_EQ(d->ScreenMode, 3);
    EXPECT_EQ(d->SelectedSite, c.selectedSite) << "no site is opened while placing";
  }
}

// ---- the pick table ----

// What a click opened: the screen, the site choice and the large kind.
struct Opened {
  int32_t screen;
  int32_t site = 2;    // the choice a case starts with, unless something changes it
  int32_t large = 0;   // the large kind chosen; 0: unchanged
};

// Adds a known starting point and one check for what a click opened. The starting values differ
// from what a pick writes, so a pick that did nothing cannot pass for one that worked.
class Picks : public MapCamera {
 protected:
  // Everything off the map's middle: the sites far out, no facility placed,
  // the region marker far off, the goals screen shown.
  void Clear() {
    rt::StoreReference(d, d->State, NewState());
    scr::GameState* s = d->State;
    for (int32_t i = 1; i <= 4; ++i) SetAt(s->WorldMap->Tiles, i, Tile({30, 30}));
    PlaceRegionMarker({200, 0, 200});
    // Also puts the camera into its reset pose, so a pixel for the click has to be computed after
    // Clear.
    bodies::GameDirector_ResetCamera(vm, d);
    d->ScreenMode = kGoalsScreen;
    // Site 2 is chosen beforehand because facility picks set the choice to 0; a click that hits
    // nothing has to leave the 2 in place.
    d->SelectedSite = 2;
    d->SelectedLargeKind = 0;
    d->StorageTierShown = 1;
  }
  void ExpectOpened(const Opened& o) {
    EXPECT_EQ(d->ScreenMode, o.screen);
    EXPECT_EQ(d->SelectedSite, o.site);
    // A pick of a large building also takes the shown storage tier back from 1 to 0. With large at
    // 0 neither of the two fields is looked at.
    if (o.large != 0) {
      EXPECT_EQ(d->SelectedLargeKind, o.large);
      EXPECT_EQ(d->StorageTierShown, 0);
    }
  }
};

using Place = std::function<void(scr::GameState* s, int32_t tile)>;

struct PickCase {
  const char* why;
  std::vector<Place> hits;  // each given a tile under the click
  Opened opened;
};

// The rows are tried in this order: main facility, kind 8, kind 7, large buildings 15, 16, 17, 18
// and 14, kind 13, kind 6, the sites, the home. Each overlap row sets two neighbours of that order
// against each other, so together they fix the whole of it. Note that 14 comes last among the
// large buildings.
TEST_F(Picks, EachFacilityAndSiteOpensItsScreenAndTheFirstOfOverlappingFootprintsWins) {
  const Place main = [](scr::GameState* s, int32_t t) { s->MainFacility->Tile = t; };
  const Place kind8 = [](scr::GameState* s, int32_t t) { s->Kind8Facility->Tile = t; };
  const Place kind7 = [](scr::GameState* s, int32_t t) { s->Kind7Producer->Tile = t; };
  const Place large14 = [](scr::GameState* s, int32_t t) { s->Kind14Building->Tile = t; };
  const Place large15 = [](scr::GameState* s, int32_t t) { s->Kind15Building->Tile = t; };
  const Place large16 = [](scr::GameState* s, int32_t t) { s->Kind16Building->Tile = t; };
  const Place large17 = [](scr::GameState* s, int32_t t) { s->Kind17Building->Tile = t; };
  const Place large18 = [](scr::GameState* s, int32_t t) { s->Kind18Building->Tile = t; };
  const Place kind13 = [](scr::GameState* s, int32_t t) { s->Kind13Producer->Tile = t; };
  const Place kind6 = [](scr::GameState* s, int32_t t) { s->Kind6Producer->Tile = t; };
  auto site = [this](int32_t j) {
    return Place([this, j](scr::GameState* s, int32_t t) { SetAt(s->WorldMap->Tiles, j, t); });
  };
  const Place home = [](scr::GameState* s, int32_t t) { s->Home->Tile = t; };
  const std::vector<PickCase> cases = {
      {"the main facility alone", {main}, {8, 0}},
      {"the kind-8 facility alone", {kind8}, {6, 0}},
      {"the kind-7 producer alone", {kind7}, {5, 0}},
      {"large building 15 alone", {large15}, {12, 0, 15}},
      {"large building 14 alone", {large14}, {12, 0, 14}},
      {"the kind-13 producer alone", {kind13}, {11, 0}},
      {"the kind-6 producer alone", {kind6}, {4, 0}},
      {"a site alone", {site(1)}, {3, 1}},
      {"the home alone: no site chosen", {home}, {3, 0}},
      // Each pair of neighbouring rows over one point: the earlier row wins.
      {"the main facility over the kind-8 facility", {main, kind8}, {8, 0}},
      {"the main facility over a producer", {main, kind6}, {8, 0}},
      {"the kind-8 facility over the kind-7 producer", {kind8, kind7}, {6, 0}},
      {"the kind-7 producer over the large buildings", {kind7, large15}, {5, 0}},
      {"large 15 over 16", {large15, large16}, {12, 0, 15}},
      {"large 16 over 17", {large16, large17}, {12, 0, 16}},
      {"large 17 over 18", {large17, large18}, {12, 0, 17}},
      {"large 18 over 14", {large18, large14}, {12, 0, 18}},
      {"large 14 over the kind-13 producer", {large14, kind13}, {12, 0, 14}},
      {"the kind-13 producer over the kind-6 producer", {kind13, kind6}, {11, 0}},
      {"the kind-6 producer over a site", {kind6, site(2)}, {4, 0}},
      {"a site over the home", {site(4), home}, {3, 4}},
      {"of two sites, the later", {site(3), site(1)}, {3, 3}},
  };
  const Vec3 point{15.5f, 0.4f, 15.5f};
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.why);
    Clear();
    const Vec2 pixel = PixelOf(point);
    // The pixel does not change, so all hits of a row get the same tile and their footprints
    // overlap completely; the order of the tests alone decides. It is not the order of placing:
    // site 3 is set before site 1 and still wins.
    for (const Place& p : c.hits) p(d->State, TileUnder(Ground(pixel, 0.4f)));
    Frame(Tap(kPrimary, pixel));
    ExpectOpened(c.opened);
  }
}

TEST_F(Picks, AFacilityWithoutATileAndAClickBesideAFootprintPickNothing) {
  struct Case {
    const char* why;
    Vec3 click;
    std::function<void(scr::GameState*)> setup;
  };
  const int32_t atOrigin = Tile({10, 10});  // footprint x and z in [10, 16)
  const std::vector<Case> cases = {
      {"nothing there", {20.5f, 0.4f, 20.5f}, nullptr},
      {"tile 0 stands for no place: its cell is not picked",
       {-30.5f, 0.4f, -29.5f},
       [](scr::GameState* s) {
         s->MainFacility->Tile = 0;
         s->Kind6Producer->Tile = 0;
         s->Kind14Building->Tile = 0;
         s->Home->Tile = 0;
       }},
      {"just past the footprint's far edge in x", {16.05f, 0.4f, 12}, [&](scr::GameState* s) { s->Kind6Producer->Tile = atOrigin; }},
      {"just before its near edge in z", {12, 0.4f, 9.95f}, [&](scr::GameState* s) { s->Kind6Producer->Tile = atOrigin; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Clear();
    if (c.setup) c.setup(d->State);
    Frame(Tap(kPrimary, PixelOf(c.click)));
    ExpectOpened({kGoalsScreen});
  }
  // The counter-check close to the corner: (15.95, 10.05) is just inside on both axes and opens
  // the kind-6 producer's screen.
  Clear();
  d->State->Kind6Producer->Tile = atOrigin;
  Frame(Tap(kPrimary, PixelOf({15.95f, 0.4f, 10.05f})));
  ExpectOpened({4, 0});
}

// The landmarks are measured where the pointer's ray meets the plane y = 2.
TEST_F(Picks, TheLandmarksCloseTheScreenOpenTheOverviewOrTheRegionView) {
  // The rows close in on each reach from both sides. An offset of 2.4 on both axes is 3.39 away
  // and still hits the anchor, while 2.475 on both is just over 3.5 and misses. The overview point
  // reaches between 2.8 and 2.85, the region marker between 2.6 and 2.7 across the plane.
  struct Case {
    const char* why;
    Vec3 click;  // on the plane y = 2
    std::function<void(scr::GameState*)> setup;
    Opened opened;
  };
  const Vec3 anchor{-3, 2, 2};  // the home anchor of a new game
  const Vec3 overview{3, 2, -3};
  const Vec3 region{-12, 2, -12};
  const std::vector<Case> cases = {
      {"on the home anchor: the screen closes", anchor, nullptr, {0, 0}},
      {"3.4 from the anchor", {anchor.x + 2.4f, 2, anchor.z + 2.4f}, nullptr, {0, 0}},
      {"3.5 from the anchor", {anchor.x + 2.475f, 2, anchor.z - 2.475f}, nullptr, {kGoalsScreen}},
      {"the anchor follows the home's stage", {-8, 2, 2}, [](scr::GameState* s) { s->HomeStage = 1; }, {0, 0}},
      {"on the overview point", overview, nullptr, {1, 0}},
      {"2.8 from it", {overview.x + 2.8f, 2, overview.z}, nullptr, {1, 0}},
      {"2.85 from it", {overview.x, 2, overview.z - 2.85f}, nullptr, {kGoalsScreen}},
      {"0.45 above the region marker", region, nullptr, {2, 0}},
      {"2.6 from it", {region.x + 2.6f, 2, region.z}, nullptr, {2, 0}},
      {"2.7 from it", {region.x, 2, region.z + 2.7f}, nullptr, {kGoalsScreen}},
      {"the region view waits for the task", region, [](scr::GameState* s) { s->Expedition->TaskStepsLeft = 1; },
       {kGoalsScreen}},
      {"and for the activity", region, [](scr::GameState* s) { s->Expedition->Activity = 3; }, {kGoalsScreen}},
      {"the home's tile comes before its anchor", anchor,
       [this](scr::GameState* s) { s->Home->Tile = TileUnder(Ground(PixelOf({-3, 2, 2}), 0.4f)); }, {3, 0}},
      {"the anchor comes before the region marker", anchor, [this](scr::GameState*) { PlaceRegionMarker({-3, 1.55f, 3}); },
       {0, 0}},
      {"the overview comes before the region marker", overview,
       [this](scr::GameState*) { PlaceRegionMarker({3, 1.55f, -2}); }, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Clear();
    // The marker goes to its usual spot before the row's setup runs, since the last two rows move
    // it to one unit from the anchor or the overview point, where both landmarks are in reach and
    // the order decides.
    PlaceRegionMarker({region.x, region.y - 0.45f, region.z});
    if (c.setup) c.setup(d->State);
    Frame(Tap(kPrimary, PixelOf(c.click)));
    ExpectOpened(c.opened);
  }
}

// The coordinates go straight to the pick, without a camera or a click. The tile at (-20, 20)
// covers x in [-20, -14) and z in [20, 26), which holds the point (-17.5, 22.5).
TEST_F(Picks, ALargeBuildingPickRemembersTheKindAskedFor) {
  struct Case {
    const char* why;
    int32_t kind;
    int32_t building;  // the building whose footprint holds the point
    bool picked;
  };
  const Case cases[] = {
      {"kind 16 over its own building", 16, 16, true},
      {"kind 16 over another's", 16, 17, false},
      {"any kind but 15..18 stands for the kind-14 building", 19, 14, true},
      {"kind 0 too", 0, 14, true},
      {"kind 14 not over it", 14, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Clear();
    scr::LargeBuilding* buildings[] = {d->State->Kind14Building, d->State->Kind15Building, d->State->Kind16Building,
                                       d->State->Kind17Building, d->State->Kind18Building};
    // The array starts with kind 14, so the kind less 14 is the index. The other buildings keep no
    // tile and cannot be hit.
    buildings[c.building - 14]->Tile = Tile({-20, 20});
    EXPECT_EQ(bodies::GameDirector_PickLargeBuilding(vm, d, c.kind, -17.5f, 22.5f), c.picked ? 1 : 0);
    if (c.picked) {
      // What is remembered is the number asked for, not the building that was found: 19 finds the
      // kind-14 building, and the chosen kind is then 19.
      ExpectOpened({12, 0, c.kind});
    } else {
      // A miss changes nothing at all: the goals screen, the site choice and the shown tier are as
      // Clear left them, so a caller can go on to the next row.
      ExpectOpened({kGoalsScreen});
      EXPECT_EQ(d->StorageTierShown, 1);
    }
  }
}

}  // namespace
}  // namespace orv::test
