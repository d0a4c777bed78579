// The region's orbit camera and the region screen's input, on a director on
// the camera rig of the main scene with a perspective camera: where the
// preset puts the eye, the ring and the backdrop, the zoom and its limits,
// the pick by the nearer hit of the click's ray, the rotate button's wrap,
// and the order in which the frame's steps and buttons are tried. The
// locations stand at their anchors of the state's year.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/input.hpp"
#include "director/director.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "runtime/invoker.hpp"
#include "runtime/math.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;
using brennik::InputEvents;
using brennik::Vec2;
using brennik::Vec3;

// The bound is absolute and applies to each component. The expected vectors are written out to
// three or four decimals, so a much tighter bound would fail on their rounding alone.
constexpr float kTolerance = 1e-3f;
// Button 0 pans and picks, while button 1 orbits; Press and Release take either number.
constexpr int32_t kPrimary = 0;
// Frame writes this into the stamp before the call and counts a carrier move when another value
// stands there afterwards.
constexpr int32_t kNoStamp = -77;                // no task timer reads this

// Each test sets director fields by hand, queues input or presses a control, and runs one call of
// HandleRegionInput through Frame. What the call did is then read from three places: the
// director's fields, the transforms of the scene's objects, and the two counters that Frame keeps.
// The director, the scene and the input source live as long as the test, so held buttons, unpolled
// clicks and camera fields carry over from one Frame to the next, and tests with a loop set again
// what they compare.
class OrbitCamera : public DirectorTest {
 public:
  // A fatal gtest assertion needs a function that returns void, so the constructor only stops
  // early when the scene did not load, and SetUp then fails the test with the load error. The
  // perspective projection and the 40 degree field of view have to be in place before a test turns
  // points into pixels.
  OrbitCamera() {
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    if (!scene->loaded()) return;
    scene->camera().projection = brennik::Projection::kPerspective;
    scene->camera().fieldOfViewDegrees = 40.0f;
    rt::StoreReference(d, d->State, NewState());
    FindButtons();
  }
  // The call log is one shared instance, and a test below programs a clock reading into it.
  // Resetting it here runs even when an assertion ended the test early.
  ~OrbitCamera() override { api::EngineCallLog::Instance().Reset(false); }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  void FindButtons() { FindEveryButton(vm, d); }
  // A click is a flag on the control that stays set until the director polls that button. A button
  // that was not reached in one frame therefore still acts in a later one, which is how the order
  // tests see who came first.
  void Click(int32_t nameLiteral) { scene->Control(Lit(nameLiteral))->pressed = true; }
  // True while the click has not been taken, so it tells a button that was never polled from one
  // that was polled and had no visible effect.
  bool Pending(int32_t nameLiteral) { return scene->Control(Lit(nameLiteral))->pressed; }

  // A frame of the region screen's input, counting the region panels drawn
  // (each writes its hint line) and the frames the task carrier moved in
  // (while a task runs, each stamps the task's timer).
  void Frame(InputEvents e = {}) {
    // The events must be queued before BeginFrame, which reads the source for this frame; the
    // director's call comes after both.
    source.Add(std::move(e));
    scene->engine().input().BeginFrame(&source);
    // The mark replaces the hint left by an earlier frame. Without it, one drawn panel would be
    // counted again in every later frame.
    scene->Control(Lit(lit::PanelHintName))->text = "-";
    d->TaskStampValue = kNoStamp;
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_HandleRegionInput(vm, d); });
    // A fatal failure leaves only Frame, not the test that called it, so the counters stay as they
    // were and the test's own checks still run.
    ASSERT_EQ(raised, "no exception");
    if (scene->Label(Lit(lit::PanelHintName)) == Lit(lit::CloseText)) ++panels;
    if (d->TaskStampValue != kNoStamp) ++carriers;
  }
  static InputEvents Pointer(Vec2 at) {
    InputEvents e;
    e.pointer = at;
    return e;
  }
  // Only the change of the button is sent. A test holds the button by sending Pointer frames
  // between a Press and its Release.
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
  // Positive steps zoom in and negative ones zoom out; a value of 0 is used for frames that zoom
  // by the pinch alone or not at all.
  static InputEvents Wheel(float steps) {
    InputEvents e;
    e.wheelSteps = steps;
    return e;
  }

  bk::Value CameraHandle() { return api::Handle(scene->rig(), api::HandleKind::kCamera3D); }
  // The depth in z is dropped, so a point behind the camera gives a pixel too. The tests therefore
  // pass it the point the camera looks at.
  Vec2 PixelOf(Vec3 world) {
    const Vec3 s = api::Camera3D_WorldToScreen(vm, CameraHandle(), world);
    return {s.x, s.y};
  }
  // Two depths at the same pixel give two points of one ray, and their difference is its
  // direction.
  Vec3 RayPoint(Vec2 pixel, float depth) { return api::Camera3D_ScreenToWorld(vm, CameraHandle(), pixel, depth); }
  brennik::Transform& TransformOf(const std::string& name) { return scene->Object(name)->transform; }
  // The camera at `from`, looking at `at`: the click on that point's pixel
  // sends the ray through both.
  Vec2 Aim(Vec3 from, Vec3 at) {
    // The pose is written straight to the rig, while the orbit's target, distance and angles keep
    // their old values. Whatever places the camera again from those fields undoes the aim, so a
    // test calls the preset first and aims last, just before the click.
    scene->rig().transform.position = from;
    scene->rig().transform.rotation = rt::QuatLookRotation(Minus(at, from), Vec3{0, 1, 0});
    // The director keeps its own copy of the eye, so it is moved together with the rig to keep the
    // two in agreement.
    d->OrbitEye = from;
    return PixelOf(at);
  }
  // From above and a little behind: the ray through q runs down at right
  // angles to x, so a point beside q in x stands that far off it.
  Vec2 AimDownAt(Vec3 q) { return Aim(Plus(q, Vec3{0, 10, 0.5f}), q); }
  static Vec3 Plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  static Vec3 Minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  // Returns the point on the line from far through near, as far past near as the two are apart.
  // With near at x = 2 and far at x = 5 it gives x = -1: an eye there meets near after 3 units and
  // far after 6.
  static Vec3 Beyond(Vec3 near, Vec3 far) { return Plus(near, Minus(near, far)); }

  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
  // BeginFrame gets the address of this source, so it is a member that lives through all frames of
  // a test.
  brennik::ScriptedInputSource source;
  Vec3 Anchor(int32_t k) { return bodies::GameDirector_LocationAnchor(vm, d, k); }
  // Both counters run through the whole test and are not cleared by Frame. Loops compare with the
  // value read before the click.
  int32_t panels = 0, carriers = 0;
};

// Checks the components separately and without stopping, so that one run shows every axis that is
// off.
void ExpectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kTolerance) << what;
  EXPECT_NEAR(got.y, want.y, kTolerance) << what;
  EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

// ---- the camera formula, the preset and the ring ----

TEST_F(OrbitCamera, ThePresetPutsTheEyeUpAndBackAndLooksAlongTheNegatedDirection) {
  // Both fields are given values the preset has to deal with: the following flag is set so that
  // its clearing shows.
  d->RegionZoomed = 1;
  d->SelectedLocation = 4;
  bodies::GameDirector_SetRegionCameraPreset(vm, d);
  EXPECT_EQ(d->RegionZoomed, 0);
  ExpectNear(d->OrbitTarget, {300, 0, 0}, "target");
  // The direction has length 1 and belongs to a pitch of 0.55 and a yaw of -0.05: sin 0.55 =
  // 0.5227 is its y.
  ExpectNear(d->OrbitDirection, {-0.0426f, 0.5227f, 0.8515f}, "direction toward the camera");
  // The eye is not simply 29.5 units along the direction from the target. That product gives the
  // height, 29.5 x 0.5227 = 15.42, but -1.26 in x, where the eye stands at +0.07. The remaining
  // 1.33 lies sideways on the ground, at right angles to the view, so the target appears left of
  // the centre.
  ExpectNear(d->OrbitEye, {300.069f, 15.419f, 25.184f}, "eye");
  ExpectNear(scene->rig().transform.position, d->OrbitEye, "the rig stands at the eye");
  // Because of that sideways shift the rotation cannot be checked by looking at the target. The
  // ray through the middle pixel is used instead: from depth 1 to depth 2 it advances by exactly
  // one unit of the view direction.
  const Vec3 a = RayPoint({640, 360}, 1.0f);
  const Vec3 b = RayPoint({640, 360}, 2.0f);
  ExpectNear(Vec3{b.x - a.x, b.y - a.y, b.z - a.z}, {0.0426f, -0.5227f, -0.8515f},
             "the view's centre looks along -dir");
  const Vec3 eye = d->OrbitEye, dir = d->OrbitDirection;
  ExpectNear(TransformOf(Lit(lit::RegionBackdropName)).position,
             {eye.x - 55 * dir.x, eye.y - 55 * dir.y, eye.z - 55 * dir.z}, "backdrop 55 ahead");
  ExpectNear(TransformOf(Lit(lit::RegionBackdropName)).scale, {1.65f, 1.65f, 1.65f}, "backdrop scale");
  // The flat objects take over the rig's rotation so that they face the view squarely. The
  // components are compared one by one, so the negated quaternion, which is the same rotation,
  // would not pass.
  const brennik::Quat q = scene->rig().transform.rotation;
  for (int32_t name : {lit::RegionBackdropName, lit::RegionBillboardName, lit::SelectionRingName,
                       lit::DestinationMarkerName}) {
    const brennik::Quat r = TransformOf(Lit(name)).rotation;
    EXPECT_NEAR(r.x, q.x, kTolerance) << Lit(name);
    EXPECT_NEAR(r.y, q.y, kTolerance) << Lit(name);
    EXPECT_NEAR(r.z, q.z, kTolerance) << Lit(name);
    EXPECT_NEAR(r.w, q.w, kTolerance) << Lit(name);
  }
}

// The offset grows with the location's size and the scale follows it: scale divided by offset is
// 3.667 for every pair except that of location 4, where 1.0608 / 0.1872 = 5.667. The case for 0
// shows that an unlisted number falls into the common pair instead of failing.
TEST_F(OrbitCamera, TheRingStandsOutTowardTheCameraAndIsScaledByItsLocationsPair) {
  struct Case {
    const char* why;
    int32_t location;
    float scale, offset;
  };
  const Case cases[] = {
      {"location 4 has its own pair", 4, 1.0608f, 0.1872f},
      {"1 shares the pair of 7", 1, 0.3696f, 0.1008f},
      {"7", 7, 0.3696f, 0.1008f},
      {"2 shares the pair of 5", 2, 0.528f, 0.144f},
      {"5", 5, 0.528f, 0.144f},
      {"3 alone", 3, 0.4752f, 0.1296f},
      {"any other", 8, 0.4224f, 0.1152f},
      {"a value outside 1..10 takes the other pair", 0, 0.4224f, 0.1152f},
  };
  // The ring is pushed along the direction the preset has computed, so the preset has to run
  // before the first placement.
  bodies::GameDirector_SetRegionCameraPreset(vm, d);
  const Vec3 dir = d->OrbitDirection;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The expected position starts from the same anchor function, so the test fixes the offset and
    // the scale but not where the locations stand.
    const Vec3 a = Anchor(c.location);
    d->SelectedLocation = c.location;
    bodies::GameDirector_PlaceLocationRing(vm, d);
    const brennik::Transform& ring = TransformOf(Lit(lit::SelectionRingName));
    ExpectNear(ring.scale, {c.scale, c.scale, c.scale}, "scale");
    ExpectNear(ring.position, {a.x + c.offset * dir.x, a.y + c.offset * dir.y, a.z + c.offset * dir.z},
               "offset toward the camera");
  }
}

// ---- zoom ----

TEST_F(OrbitCamera, TheWheelAndThePinchZoomWithinThreeToFortyFive) {
  // One wheel step is 1.75 units. From 10, one step gives 8.25. Two steps and a pinch of 2 give
  // (10 - 3.5) / 2 = 3.25, whereas dividing first would give 5 - 3.5 = 1.5, clamped to 3. The
  // limits apply to the result: 44.5 + 1.75 = 46.25 becomes 45. A pinch of 0 stands for no pinch
  // and is not used as a divisor.
  struct Case {
    const char* why;
    float distance, wheel, pinch, want;
    bool placed;
  };
  const Case cases[] = {
      {"+1 at 4 clamps to 3, not 2.25", 4, 1, 0, 3, true},
      {"-1 at 44.5 clamps to 45, not 46.25", 44.5f, -1, 0, 45, true},
      {"a plain step in", 10, 1, 0, 8.25f, true},
      {"a pinch divides after the wheel", 10, 0, 2, 5, true},
      {"wheel then pinch, not pinch then wheel", 10, 2, 2, 3.25f, true},
      {"no wheel and a pinch of exactly 1 changes nothing", 10, 0, 1, 10, false},
      {"no wheel and no pinch changes nothing", 10, 0, 0, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The preset brings back the other orbit fields, and the distance of the case must be written
    // after it because the preset sets 29.5.
    bodies::GameDirector_SetRegionCameraPreset(vm, d);
    d->OrbitDistance = c.distance;
    d->PinchScale = c.pinch;
    // No orbit places the camera at this point, so a rig that still stands there after the frame
    // was not placed again.
    scene->rig().transform.position = Vec3{1, 2, 3};
    Frame(Wheel(c.wheel));
    EXPECT_NEAR(d->OrbitDistance, c.want, kTolerance);
    const Vec3 at = scene->rig().transform.position;
    EXPECT_EQ(at.x != 1.0f || at.y != 2.0f || at.z != 3.0f, c.placed) << "the camera is re-placed on a change only";
  }
}

// ---- the pick ----

class OrbitPick : public OrbitCamera {
 public:
  // The preset gives all picks the same orbit fields to begin with. Each aim then overrides only
  // the rig's pose and the eye.
  void SetUp() override {
    OrbitCamera::SetUp();
    bodies::GameDirector_SetRegionCameraPreset(vm, d);
  }
  // The pick is decided on the release, by how far the pointer has moved since the press, so a
  // click takes two frames even when it does not move.
  void ClickAt(Vec2 at, Vec2 releaseAt) {
    Frame(Press(kPrimary, at));
    Frame(Release(kPrimary, releaseAt));
  }
};

TEST_F(OrbitPick, TheNearerOfTwoHitLocationsIsPicked) {
  // Location 5 counts as size 10 (radius 0.85), 9 as size 8 (radius 0.73).
  struct Case {
    const char* why;
    // The aim is a function because it needs the anchors of a live fixture and moves the camera as
    // a side effect. It has to run right before its own click, not while the table is built.
    std::function<Vec2(OrbitPick&)> aim;
    int32_t want;
  };
  // The first two cases swap near and far between locations 3 and 7, so neither the first hit nor
  // the last hit in number order can pass both. All three radii quoted in these pick tests fit
  // 0.25 + 0.06 x size, for example 0.25 + 0.6 = 0.85 for size 10.
  const Case cases[] = {
      {"the later number nearer wins over the earlier one farther",
       [](OrbitPick& t) { return t.Aim(Beyond(t.Anchor(7), t.Anchor(3)), t.Anchor(7)); }, 7},
      {"the earlier number nearer keeps it",
       [](OrbitPick& t) { return t.Aim(Beyond(t.Anchor(3), t.Anchor(7)), t.Anchor(3)); }, 3},
      {"one 0.8 off the ray but within its radius, nearer than one on it",
       [](OrbitPick& t) {
         const Vec3 a5 = t.Anchor(5), a9 = t.Anchor(9);
         const Vec3 along = Minus(a9, a5);
         // The vector from 5 to 9 is turned by a right angle on the ground and cut to 0.8, which
         // gives a point beside location 5. The ray runs through that point to the centre of 9, so
         // it passes 5 at no more than 0.8, inside 0.85, and meets 9 head on but farther away.
         const float n = std::sqrt(along.x * along.x + along.z * along.z);
         const Vec3 beside = Plus(a5, Vec3{0.8f * along.z / n, 0, -0.8f * along.x / n});
         return t.Aim(Beyond(beside, a9), a9);
       },
       5},
      {"0.84 off, from above: still within the radius",
       [](OrbitPick& t) { return t.AimDownAt(Plus(t.Anchor(5), {0.84f, 0, 0})); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // 10 is not the expected result of any case, so a pick that did nothing is noticed; the
    // following flag is set because a hit has to clear it.
    d->SelectedLocation = 10;
    d->RegionZoomed = 1;
    const Vec2 at = c.aim(*this);
    const int32_t before = panels;
    ClickAt(at, at);
    EXPECT_EQ(d->SelectedLocation, c.want);
    EXPECT_EQ(d->RegionZoomed, 0);
    // One panel over both frames: the press draws nothing and the release draws once.
    EXPECT_EQ(panels, before + 1);
  }
}

TEST_F(OrbitPick, AMissKeepsTheSelectionAndStillRefreshesThePanel) {
  struct Case {
    const char* why;
    std::function<Vec2(OrbitPick&)> aim;
  };
  // The ray passes location 3 at exactly 0.8, because it runs at right angles to x, and the radius
  // is 0.79. Together with the hit at 0.84 against 0.85, this pins the radii from both sides.
  const Case cases[] = {
      {"just beyond the radius 0.79 of location 3",
       [](OrbitPick& t) { return t.AimDownAt(Plus(t.Anchor(3), {0.8f, 0, 0})); }},
      {"a location behind the camera",
       [](OrbitPick& t) {
         // The eye looks directly away from location 8, so the line of the ray, extended
         // backwards, goes through its centre. Only the test that a hit lies ahead of the eye
         // rejects it.
         const Vec3 eye = Plus(t.Anchor(8), Vec3{0, 3, 0.5f});
         return t.Aim(eye, Beyond(eye, t.Anchor(8)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->SelectedLocation = 6;
    d->RegionZoomed = 1;
    const Vec2 at = c.aim(*this);
    const int32_t before = panels;
    ClickAt(at, at);
    EXPECT_EQ(d->SelectedLocation, 6);
    EXPECT_EQ(d->RegionZoomed, 1) << "nothing hit, nothing cleared";
    EXPECT_EQ(panels, before + 1);
  }
}

TEST_F(OrbitPick, FourPixelsIsStillAClickAndMoreIsAPan) {
  struct Case {
    const char* why;
    float dx;
    bool picks;
  };
  const Case cases[] = {
    {"moved exactly 4: the squared distance 16 is not above 16", 4.0f, true},
    {"moved 4.1: a pan, no pick", 4.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bodies::GameDirector_SetRegionCameraPreset(vm, d);
    // The preset must come before the aim, since it places the rig itself and would replace the
    // aimed pose.
    const Vec2 at = AimDownAt(Anchor(5));
    d->SelectedLocation = 1;
    ClickAt(at, Vec2{at.x + c.dx, at.y});
    EXPECT_EQ(d->SelectedLocation, c.picks ? 5 : 1);
    // The flag is read after the release, so a pan leaves it set, and the case that picks shows it
    // at 0.
    EXPECT_EQ(d->Panning != 0, !c.picks);
  }
}

// ---- panning and orbiting ----

TEST_F(OrbitCamera, APanMovesTheTargetOnTheGroundWithinTheRegion) {
  // The drag holds the ground: moving the pointer left by 100 pixels moves the target right by 100
  // x 0.012 = 1.2. The limits cut the result, so 311.5 + 1.2 = 312.7 becomes 312. The last case
  // moves by only 5 pixels, just above the 4 that still count as a click, and gives 5 x 0.012 =
  // 0.06.
  struct Case {
    const char* why;
    Vec3 target;
    Vec2 to;
    Vec3 want;
  };
  // At yaw 0, pitch pi/2 and distance 10: a pixel is 0.012 across and along.
  const Case cases[] = {
      {"left by 100 pixels moves x by +1.2", {300, 0, 0}, {540, 360}, {301.2f, 0, 0}},
      {"up by 100 pixels moves z by +1.2", {300, 0, 0}, {640, 260}, {300, 0, 1.2f}},
      {"x is held at 312", {311.5f, 0, 0}, {540, 360}, {312, 0, 0}},
      {"z is held at -12", {300, 0, -11.5f}, {640, 460}, {300, 0, -12}},
      {"a target above the ground comes down to 0", {300, 3, 0}, {640, 355}, {300, 0, 0.06f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->OrbitYaw = 0;
    d->OrbitPitch = 1.5707964f;
    d->OrbitDistance = 10;
    d->OrbitTarget = c.target;
    // A pan also ends following, so the flag is set for every case.
    d->RegionZoomed = 1;
    Frame(Press(kPrimary, {640, 360}));
    Frame(Pointer(c.to));
    ExpectNear(d->OrbitTarget, c.want, "target");
    EXPECT_EQ(d->RegionZoomed, 0);
    // The release ends the hold, so the next case begins with a press of its own and measures from
    // there.
    Frame(Release(kPrimary, c.to));
  }
}

TEST_F(OrbitCamera, OrbitingTurnsTheYawFreelyAndKeepsThePitchWithinItsLimits) {
  // A pixel turns the yaw by 0.006 and the pitch by 0.005. From 1.4, 40 pixels down would reach
  // 1.6 and stop at 1.45; from 0.3, 60 pixels up would reach 0 and stop at 0.18. The last case
  // goes past a full turn, -6.6 against -6.283, and is left as it is.
  struct Case {
    const char* why;
    float yaw, pitch;
    Vec2 to;
    float wantYaw, wantPitch;
  };
  const Case cases[] = {
      {"right by 100 turns the yaw by -0.6, down by 20 lifts the pitch 0.1", 0, 0.5f, {740, 380}, -0.6f, 0.6f},
      {"the pitch stops at 1.45", 0, 1.4f, {640, 400}, 0, 1.45f},
      {"the pitch stops at 0.18", 0, 0.3f, {640, 300}, 0, 0.18f},
      {"the yaw is not wrapped", -6.0f, 0.5f, {740, 360}, -6.6f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->OrbitYaw = c.yaw;
    d->OrbitPitch = c.pitch;
    d->OrbitDistance = 20;
    d->OrbitTarget = Vec3{300, 0, 0};
    Frame(Press(1, {640, 360}));
    Frame(Pointer(c.to));
    EXPECT_NEAR(d->OrbitYaw, c.wantYaw, kTolerance);
    EXPECT_NEAR(d->OrbitPitch, c.wantPitch, kTolerance);
    EXPECT_EQ(d->OrbitPressed, 1);
    Frame(Release(1, c.to));
    EXPECT_EQ(d->OrbitPressed, 0);
  }
}

// ---- buttons ----

TEST_F(OrbitCamera, RotateSelectsTheNextLocationAndWrapsFromTenToOne) {
  struct Case {
    int32_t from, to;
  };
  // The selection steps by number alone: location 4, which is special in other places, is neither
  // skipped on leaving nor on wrapping.
  const Case cases[] = {{10, 1}, {1, 2}, {4, 5}, {9, 10}};
  for (const Case& c : cases) {
    d->SelectedLocation = c.from;
    d->LocationInspect = 1;
    d->RegionZoomed = 1;
    Click(lit::RotateButtonName);
    Frame();
    EXPECT_EQ(d->SelectedLocation, c.to) << c.from;
    EXPECT_EQ(d->LocationInspect, 0);
    EXPECT_EQ(d->RegionZoomed, 0);
  }
  // One redraw for each of the four clicks, summed over the loop.
  EXPECT_EQ(panels, 4);
}

TEST_F(OrbitCamera, TheButtonsAreTriedInTheirOrderAndTheFirstEndsTheFrame) {
  // Reset before primary before rotate: the later clicks wait for a poll.
  d->SelectedLocation = 3;
  d->OrbitDistance = 7;
  const int32_t screen = d->ScreenMode;
  // The clicks are set in the reverse of the order in which they are polled, so the order of
  // pressing cannot explain the result. Each frame takes one of them and returns, and the three
  // effects are told apart by distance, screen and selection.
  Click(lit::RotateButtonName);
  Click(lit::PrimaryButtonName);
  Click(lit::ResetCameraButtonName);
  Frame();
  EXPECT_NEAR(d->OrbitDistance, 29.5f, kTolerance) << "the reset acted";
  EXPECT_EQ(d->RegionActionCode, -1) << "its panel offers to build the home";
  EXPECT_EQ(d->ScreenMode, screen);
  EXPECT_EQ(d->SelectedLocation, 3);
  EXPECT_TRUE(Pending(lit::RotateButtonName));
  EXPECT_TRUE(Pending(lit::PrimaryButtonName));
  Frame();
  EXPECT_EQ(d->ScreenMode, 3) << "then the primary action: the sites screen, to build the home";
  EXPECT_EQ(d->SelectedLocation, 3);
  Frame();
  EXPECT_EQ(d->SelectedLocation, 4) << "then the rotate";
}

TEST_F(OrbitCamera, TheChartTakesTheFrameBeforeAnythingElse) {
  d->State->Expedition->TaskKind = 1;  // a task on its way: the carrier has a flight to show
  d->State->Expedition->TaskStepsLeft = 12;
  d->ChartOpen = 1;
  d->SelectedLocation = 10;
  Click(lit::ChartButtonName);
  Click(lit::RotateButtonName);
  // With the chart open, its own input is handled first and the frame ends there: the chart button
  // is taken, but neither the carrier nor the rotate button is reached.
  Frame();
  EXPECT_EQ(d->ScreenMode, 2) << "the chart's own input took the chart button: it left for the location view";
  EXPECT_EQ(carriers, 0) << "the carrier waits while the chart is open";
  EXPECT_TRUE(Pending(lit::RotateButtonName));
  d->ChartOpen = 0;
  // The selection is written again so that the final step from 10 to 1 does not depend on what the
  // chart's frame did with it.
  d->SelectedLocation = 10;
  Click(lit::ChartButtonName);
  Frame();
  EXPECT_TRUE(d->ChartOpen) << "closed, the chart button opens it";
  // Opening the chart ends the frame before the carrier step too, so the count is still 0.
  EXPECT_EQ(carriers, 0);
  EXPECT_TRUE(Pending(lit::RotateButtonName));
  d->ChartOpen = 0;
  // With the chart closed and its click used up, the frame gets as far as the carrier and then the
  // rotate click that has waited since the first frame.
  Frame();
  EXPECT_EQ(carriers, 1);
  EXPECT_EQ(d->SelectedLocation, 1) << "the rotate, last";
}

TEST_F(OrbitCamera, ALocationButtonSelectsAndAimsAtItsLocationAndStopsTheLaterTurns) {
  // All models start unrotated, so any other rotation after the frame was written by it.
  for (int32_t k = 1; k <= 10; ++k) TransformOf(Lit(lit::LocationModelText) + std::to_string(k)).rotation = {};
  // The turn is computed from the time since start, so a fixed clock of 20 seconds makes the
  // angles exact.
  api::EngineCallLog::Instance().ProgramResult("Time_get_RealtimeSinceStart", 20.0);
  d->LocationInspect = 1;
  d->RegionZoomed = 1;
  d->RegionActionCode = 0;
  scene->Control(Lit(lit::ChoiceButtonName) + "6")->pressed = true;
  Frame();
  EXPECT_EQ(d->SelectedLocation, 6);
  EXPECT_EQ(d->LocationInspect, 0);
  EXPECT_EQ(d->RegionZoomed, 0);
  ExpectNear(d->OrbitTarget, Anchor(6), "aimed at the location");
  EXPECT_EQ(panels, 1);
  for (int32_t k = 1; k <= 10; ++k) {
    const brennik::Quat r = TransformOf(Lit(lit::LocationModelText) + std::to_string(k)).rotation;
    const bool turned = r.y != 0.0f || r.w != 1.0f;
    // The loop turns a model and then polls that location's button before going on. The click on 6
    // ends it after model 6 has turned, so 7 to 10 stay unrotated; location 4 is never turned.
    EXPECT_EQ(turned, k <= 6 && k != 4) << "location " << k;
  }
  // Location 1 turns by twice a = (0.055 + 0.009) x 20 = 1.28.
  const brennik::Quat first = TransformOf(Lit(lit::LocationModelText) + "1").rotation;
  // A quaternion holds half the angle: with a = 1.28 the model has turned by 2.56 about the y
  // axis, and y and w are the sine and cosine of a.
  EXPECT_NEAR(first.y, std::sin(1.28f), kTolerance);
  EXPECT_NEAR(first.w, std::cos(1.28f), kTolerance);
  const brennik::Quat fifth = TransformOf(Lit(lit::LocationModelText) + "5").rotation;
  EXPECT_NEAR(fifth.y, std::sin(0.1f * 20), kTolerance) << "(0.055 + 0.045) x 20";
}

TEST_F(OrbitCamera, TheRegionButtonFollowsOnlyAnActiveExpedition) {
  scr::Expedition* e = d->State->Expedition;
  const int32_t home = bodies::GameState_DatePhase(vm, d->State);
  struct Case {
    const char* why;
    bool zoomed;
    int32_t activity, returning, target;
    bool wantZoomed;
    int32_t wantSelected;
    float wantDistance;
  };
  // The button toggles. Following is stopped first, whatever the activity, and is started only
  // when the activity is not 0. Returning then decides between the target and the home. The idle
  // case keeps 7 as its target to show that a leftover target is not followed.
  const Case cases[] = {
      {"idle: no following, the preset and the home", false, 0, 0, 7, false, home, 29.5f},
      {"active: follows to the target", false, 3, 0, 7, true, 7, 6.8f},
      {"active and returning: follows to the home", false, 3, 1, 7, true, home, 6.8f},
      {"following: stops, the preset and the home", true, 3, 0, 7, false, home, 29.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->RegionZoomed = c.zoomed;
    d->LocationInspect = 1;
    // 12 is neither 29.5 nor 6.8, so both outcomes have to write the distance.
    d->OrbitDistance = 12;
    d->SelectedLocation = 9;
    e->Activity = c.activity;
    e->Returning = c.returning;
    e->Target = c.target;
    Click(lit::RegionButtonName);
    Frame();
    EXPECT_EQ(d->RegionZoomed != 0, c.wantZoomed);
    EXPECT_EQ(d->SelectedLocation, c.wantSelected);
    EXPECT_NEAR(d->OrbitDistance, c.wantDistance, kTolerance);
    EXPECT_EQ(d->LocationInspect, 0);
  }
}

TEST_F(OrbitCamera, TheCloseLookIsLeftByTheButtonThatHasNoActionThere) {
  struct Case {
    const char* why;
    int32_t code, button;
    bool leaves;
  };
  // A negative code such as -5 means that the primary button has nothing to do, so it becomes the
  // way out. With an action on offer it keeps that action, and the secondary button leaves
  // instead.
  const Case cases[] = {
      {"no action: the primary leaves", -5, lit::PrimaryButtonName, true},
      {"an action: the secondary leaves", 151, lit::SecondaryButtonName, true},
      {"an action: the primary keeps its action", 151, lit::PrimaryButtonName, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->LocationInspect = 1;
    d->OrbitDistance = 3.7f;
    d->RegionActionCode = c.code;
    // The mark makes sure that the refusal read below was written in this frame.
    scene->Control(Lit(lit::ToastLabelName))->text = "-";
    Click(c.button);
    Frame();
    EXPECT_EQ(d->LocationInspect == 0, c.leaves);
    if (c.leaves) { EXPECT_NEAR(d->OrbitDistance, 29.5f, kTolerance); }
    // Kept, the action is performed: the model refuses the far location's
    // job to a traveller at home.
    if (!c.leaves) { EXPECT_EQ(scene->Label(Lit(lit::ToastLabelName)), Lit(lit::ExpeditionRefusedText)); }
  }
}

TEST_F(OrbitCamera, InspectLooksAtTheHomeWhenTheSelectedLocationIsUnknown) {
  scr::Expedition* e = d->State->Expedition;
  const int32_t home = bodies::GameState_DatePhase(vm, d->State);
  struct Case {
    const char* why;
    int32_t selected, state, want;
  };
  const Case cases[] = {
      {"a known location stays", 7, 1, 7},
      {"an unknown one gives way to the home", 7, 0, home},
      {"location 4 counts as known", 4, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The state entry decides whether a location is known: 0 is unknown, except for location 4.
    // The first two cases use the same location, so only the entry can make the difference.
    rt::ArrayStoreInt(vm, e->LocationStates, c.selected, c.state);
    d->SelectedLocation = c.selected;
    // Inspecting sets distance and pitch but keeps the yaw, so a value is put there that has to
    // survive.
    d->OrbitYaw = 0.3f;
    Click(lit::InspectButtonName);
    Frame();
    EXPECT_EQ(d->SelectedLocation, c.want);
    EXPECT_EQ(d->LocationInspect, 1);
    const Vec3 a = Anchor(c.want);
    ExpectNear(d->OrbitTarget, {a.x, a.y + 1.35f, a.z}, "raised above the location");
    EXPECT_NEAR(d->OrbitDistance, 3.7f, kTolerance);
    EXPECT_NEAR(d->OrbitPitch, 0.42f, kTolerance);
    EXPECT_NEAR(d->OrbitYaw, 0.3f, kTolerance);
  }
}

TEST_F(OrbitCamera, TheKeysCloseTheScreenAndResetTheCamera) {
  constexpr int32_t kEscapeKey = 0x400001;
  constexpr int32_t kHomeKey = 0x40000D;
  bodies::GameDirector_SetScreen(vm, d, 2);
  d->OrbitDistance = 12;
  d->LocationInspect = 1;
  // The reset key comes first, while the screen is open, to show that it leaves the screen alone.
  // The other key would already have changed the mode.
  InputEvents home;
  home.keysDown = {kHomeKey};
  Frame(home);
  EXPECT_NEAR(d->OrbitDistance, 29.5f, kTolerance);
  EXPECT_EQ(d->LocationInspect, 0);
  EXPECT_EQ(d->ScreenMode, 2);
  InputEvents escape;
  escape.keysDown = {kEscapeKey};
  Frame(escape);
  EXPECT_EQ(d->ScreenMode, 0) << "closed";
}

TEST_F(OrbitCamera, TwoTouchesEndThePressAndTheOrbitWithoutAPick) {
  bodies::GameDirector_SetRegionCameraPreset(vm, d);
  const Vec2 five = AimDownAt(Anchor(5));
  d->SelectedLocation = 2;
  Frame(Press(kPrimary, five));
  // Set directly, as though the orbit button were held as well, so that a single frame has both
  // holds to end.
  d->OrbitPressed = 1;
  InputEvents two;
  two.touches = std::vector<Vec2>{{100, 100}, {200, 200}};
  Frame(two);
  EXPECT_EQ(d->PrimaryHeld, 0);
  EXPECT_EQ(d->OrbitPressed, 0);
  // The fingers are lifted in a frame of their own, so that the release below is judged without
  // two touches being present.
  InputEvents none;
  none.touches = std::vector<Vec2>{};
  Frame(none);
  // Same pixel as the press and aimed at location 5: had the press still counted, this would
  // select 5.
  Frame(Release(kPrimary, five));
  EXPECT_EQ(d->SelectedLocation, 2) << "the release of an ended press picks nothing";
  EXPECT_EQ(panels, 0);
}

// ---- the close-up screen ----

class CloseUpButtons : public OrbitCamera {
 protected:
  // A frame of the close-up's buttons, counting the close-up redrawn: the
  // redraw puts the camera at its fixed distance.
  void CloseUpFrame() {
    // Follows the same steps as Frame but calls the close-up's own handler. The distance is set to
    // -1, and 26 is a constant the redraw assigns, so the exact comparison is sound. No redraw
    // leaves -1.
    source.Add({});
    scene->engine().input().BeginFrame(&source);
    d->OrbitDistance = -1;
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_HandleCloseUpButtons(vm, d); });
    ASSERT_EQ(raised, "no exception");
    if (d->OrbitDistance == 26.0f) ++redraws;
  }
  int32_t redraws = 0;
};

TEST_F(CloseUpButtons, RotateStepsThePickRoundTheLocationsGroupAndDoesNothingWithoutOne) {
  struct Case {
    const char* why;
    int32_t location, from, to;
    bool redrawn;
  };
  // The size of the group comes from the target location: ten for 8, six for 1, nine for 3, none
  // for 4. The step adds one and goes back to 1 past the last, and without a group neither the
  // pick nor the camera is touched.
  const Case cases[] = {
      {"location 8 has ten picks: 10 wraps to 1", 8, 10, 1, true},
      {"location 8: 9 to 10", 8, 9, 10, true},
      {"location 1 has six: 6 wraps to 1", 1, 6, 1, true},
      {"location 3 has nine", 3, 8, 9, true},
      {"location 4 has none: nothing happens", 4, 2, 2, false},
      {"a value outside 1..10 has none either", 11, 3, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->CloseUpOn = 1;
    d->State->Expedition->Target = c.location;
    d->State->Expedition->Activity = 7;
    d->CloseUpDay = c.from;
    const int32_t before = redraws;
    Click(lit::RotateButtonName);
    CloseUpFrame();
    EXPECT_EQ(d->CloseUpDay, c.to);
    EXPECT_EQ(redraws, before + (c.redrawn ? 1 : 0));
    // Cleared by hand so that a click which was not taken cannot act in the next case.
    scene->Control(Lit(lit::RotateButtonName))->pressed = false;
  }
}

TEST_F(CloseUpButtons, TheChoiceButtonsReachAsFarAsTheGroup) {
  struct Case {
    const char* why;
    int32_t location, button;
    bool taken;
  };
  const Case cases[] = {
      {"location 8: the tenth button chooses", 8, 10, true},
      {"location 1: the sixth chooses", 1, 6, true},
      {"location 1: the seventh is beyond its six", 1, 7, false},
      {"location 4: not even the first", 4, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->CloseUpOn = 1;
    d->State->Expedition->Target = c.location;
    d->State->Expedition->Activity = 7;  // choosing: the redraw keeps the choice
    // 0 is not the number of any choice button, so a choice that was not taken stays visible as 0.
    d->CloseUpDay = 0;
    const std::string name = Lit(lit::ChoiceButtonName) + std::to_string(c.button);
    scene->Control(name)->pressed = true;
    const int32_t before = redraws;
    CloseUpFrame();
    EXPECT_EQ(d->CloseUpDay, c.taken ? c.button : 0);
    EXPECT_EQ(redraws, before + (c.taken ? 1 : 0)) << "a choice taken is drawn";
    // The buttons are polled only up to the size of the group, so a click beyond it stays pending
    // instead of being swallowed.
    EXPECT_EQ(scene->Control(name)->pressed, !c.taken) << "a button beyond the group is not polled";
    scene->Control(name)->pressed = false;
  }
}

TEST_F(CloseUpButtons, ResetGoesBackToTheFirstPickOrToTodayOffline) {
  d->CloseUpOn = 1;
  d->State->Expedition->Target = 8;
  d->State->Expedition->Activity = 7;
  d->CloseUpDay = 7;
  Click(lit::ResetCameraButtonName);
  CloseUpFrame();
  EXPECT_EQ(d->CloseUpDay, 1);
  // With the close-up flag at 0 the same button goes to the day of the state's date instead of
  // pick 1.
  d->CloseUpOn = 0;
  d->CloseUpDay = 7;
  Click(lit::ResetCameraButtonName);
  CloseUpFrame();
  EXPECT_EQ(d->CloseUpDay, bodies::GameState_DateDay(vm, d->State));
  EXPECT_EQ(redraws, 2);
}

TEST_F(CloseUpButtons, RotateBeforeResetAndTheChoicesLast) {
  d->CloseUpOn = 1;
  d->State->Expedition->Target = 8;
  d->State->Expedition->Activity = 7;
  d->CloseUpDay = 3;
  // One click is taken per frame and the others stay set. The results differ, so each frame shows
  // which button acted: 3 + 1 = 4 for the rotate, 1 for the reset, 9 for the choice.
  Click(lit::ResetCameraButtonName);
  Click(lit::RotateButtonName);
  scene->Control(Lit(lit::ChoiceButtonName) + "9")->pressed = true;
  CloseUpFrame();
  EXPECT_EQ(d->CloseUpDay, 4) << "the rotate first";
  CloseUpFrame();
  EXPECT_EQ(d->CloseUpDay, 1) << "then the reset";
  CloseUpFrame();
  EXPECT_EQ(d->CloseUpDay, 9) << "then the choice";
}

TEST_F(OrbitCamera, AMissingStateOrSceneObjectRaisesTheNullReference) {
  // This director was not given to a DirectorScene, nor were any buttons looked up for it.
  scr::GameDirector* loose = NewDirector();
  // A result of 0 from rfind with start 0 means that the text begins with the type's name; the
  // rest of the message is left open.
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_ApplyOrbitCamera(vm, loose); })
                .rfind("System.NullReferenceException", 0),
            0u);
  rt::StoreReference(d, d->State, static_cast<scr::GameState*>(nullptr));
  // The inspect button reads the location states, so its click leads the handler to the state that
  // was just removed. The frame is begun by hand because Frame would fail on a raised exception.
  Click(lit::InspectButtonName);
  source.Add({});
  scene->engine().input().BeginFrame(&source);
  EXPECT_EQ(
      Raised(vm, [&] { bodies::GameDirector_HandleRegionInput(vm, d); }).rfind("System.NullReferenceException", 0),
      0u);
}

}  // namespace
}  // namespace orv::test
