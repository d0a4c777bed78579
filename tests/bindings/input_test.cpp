// The input functions the game calls directly read the engine's per-frame
// input state, which the input source fills once at the start of each frame.
#include <gtest/gtest.h>

#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/input.hpp"
#include "support/engine_host.hpp"

namespace orv {
namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using brennik::InputEvents;
using brennik::Vec2;

constexpr int32_t kKeyB = 0x42;
constexpr int32_t kPrimary = 0;
constexpr int32_t kSecondary = 1;

// A test queues events in source, runs a frame and then reads the input functions. The
// constructor's body runs after both members exist, so the engine is given the address of a
// finished source.
class InputFunctions : public ::testing::Test {
 protected:
  InputFunctions() { host.engine->SetInputSource(&source); }
  void Frame() { host.engine->RunFrame(1.0 / 60); }
  // Makes a new string object on each call, so the axis lookups below have to go by text, not by
  // object.
  bk::Value Text(const char* s) { return bk::Value::Object(host.vm().NewStringUtf8(s)); }

  test::EngineHost host;
  brennik::ScriptedInputSource source;
};

TEST_F(InputFunctions, WhatWentDownLastsOneFrameWhatIsHeldLastsUntilReleased) {
  InputEvents press;
  press.keysDown = {kKeyB};
  press.buttonsDown = {kSecondary};
  press.pointer = Vec2{640, 360};
  press.wheelSteps = 2;
  press.pinchFactor = 1.5f;
  press.touches = std::vector<Vec2>{{10, 20}, {30, 40}};
  press.pointerOverUi = true;
  InputEvents quiet;
  InputEvents release;
  release.buttonsUp = {kSecondary};
  // An empty list is a report of its own: the quiet frame leaves touches unset and the count stays
  // 2, while this one brings it to 0.
  release.touches = std::vector<Vec2>{};
  InputEvents click;  // pressed and released within one frame
  click.buttonsDown = {kPrimary};
  click.buttonsUp = {kPrimary};
  // All four are queued before the first frame runs, and each frame takes one, so this order must
  // match that of the expected rows.
  for (auto* f : {&press, &quiet, &release, &click}) source.Add(*f);

  // The WentDown fields are compared with MouseButtonPressed, which lasts one frame, and the Held
  // fields with MouseButtonDown, which lasts until the release.
  struct Expected {
    const char* why;
    bool keyB, secondaryWentDown, secondaryHeld, primaryWentDown, primaryHeld;
    float wheel, pinch;
    Vec2 pointer;
    int32_t touches;
    bool overUi;
  } frames[] = {
      {"the frame of the press", true, true, true, false, false, 2, 1.5f, {640, 360}, 2, true},
      {"a quiet frame: the key and the press are over, the button still held, wheel and pinch reset", false, false,
       true, false, false, 0, 0, {640, 360}, 2, true},
      {"the release ends the hold; the touches lift", false, false, false, false, false, 0, 0, {640, 360}, 0, true},
      {"a click within one frame went down but is not held", false, false, false, true, false, 0, 0, {640, 360}, 0,
       true},
  };
  bk::BkVm& vm = host.vm();
  for (const Expected& e : frames) {
    SCOPED_TRACE(e.why);
    Frame();
    EXPECT_EQ(api::Input_KeyPressed(vm, kKeyB), e.keyB);
    // A key that no event names must stay up, which rules out an answer for any key at all.
    EXPECT_FALSE(api::Input_KeyPressed(vm, 0x55));
    EXPECT_EQ(api::Input_MouseButtonPressed(vm, kSecondary), e.secondaryWentDown);
    EXPECT_EQ(api::Input_MouseButtonDown(vm, kSecondary), e.secondaryHeld);
    EXPECT_EQ(api::Input_MouseButtonPressed(vm, kPrimary), e.primaryWentDown);
    EXPECT_EQ(api::Input_MouseButtonDown(vm, kPrimary), e.primaryHeld);
    EXPECT_EQ(api::Input_MouseScrollDelta(vm).y, e.wheel);
    EXPECT_EQ(api::Input_MouseScrollDelta(vm).x, 0);
    // Without a pinch in the frame the factor reads 0, not 1, so a caller must not multiply by it
    // unchecked.
    EXPECT_EQ(api::Input_get_PinchFactor(), e.pinch);
    brennik::Vec3 at = api::Input_MousePosition(vm);
    EXPECT_EQ(at.x, e.pointer.x);
    EXPECT_EQ(at.y, e.pointer.y);
    EXPECT_EQ(at.z, 0);
    EXPECT_EQ(api::Input_get_TouchCount(), e.touches);
    EXPECT_EQ(api::Input_get_IsPointerOverUI(vm), e.overUi);
  }
}

TEST_F(InputFunctions, TouchPositionsByIndexAndNoneOutsideTheTouches) {
  InputEvents touch;
  touch.touches = std::vector<Vec2>{{10, 20}, {30, 40}};
  source.Add(touch);
  Frame();
  // Index 2 is one past the last touch and -1 lies before the first. Both give (0, 0), which a
  // touch in the corner would give too, so a caller has to compare with the touch count.
  struct Case {
    int32_t index;
    Vec2 at;
  } cases[] = {{0, {10, 20}}, {1, {30, 40}}, {2, {0, 0}}, {-1, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Vec2 p = api::Input_GetTouchPosition(c.index);
    EXPECT_EQ(p.x, c.at.x);
    EXPECT_EQ(p.y, c.at.y);
  }
}

TEST_F(InputFunctions, AxesAreKnownOnceTheirMapIsLoadedAndReadClamped) {
  bk::BkVm& vm = host.vm();
  // Defining a map makes its name known to the engine; its axes exist for the game only after
  // Load.
  host.engine->input().DefineActionMap("Player", {"Horizontal", "Vertical"});
  EXPECT_FALSE(api::InputActions_HasAxis(vm, Text("Horizontal"))) << "no map loaded yet";
  EXPECT_FALSE(api::InputActions_Load(vm, Text("Vehicle"))) << "a map the engine does not know";
  EXPECT_FALSE(api::InputActions_Load(vm, bk::Value::Int32(1))) << "a name that is no text";
  EXPECT_TRUE(api::InputActions_Load(vm, Text("Player")));
  EXPECT_TRUE(api::InputActions_HasAxis(vm, Text("Horizontal")));
  EXPECT_FALSE(api::InputActions_HasAxis(vm, Text("Jump")));
  EXPECT_EQ(api::InputActions_GetAxis(vm, Text("Horizontal")), 0.0f) << "at rest until the source reports";

  InputEvents tilt;
  tilt.axes = {{"Horizontal", 2.0f}, {"Vertical", -0.25f}};
  source.Add(tilt);
  Frame();
  EXPECT_EQ(api::InputActions_GetAxis(vm, Text("Horizontal")), 1.0f) << "clamped to -1 .. 1";
  EXPECT_EQ(api::InputActions_GetAxis(vm, Text("Vertical")), -0.25f);
  // Nothing is queued for this frame, so the source reports no axes.
  Frame();
  EXPECT_EQ(api::InputActions_GetAxis(vm, Text("Vertical")), -0.25f) << "an axis keeps its last report";
  // An unknown axis reads 0 like one at rest; HasAxis tells them apart.
  EXPECT_EQ(api::InputActions_GetAxis(vm, Text("Jump")), 0.0f);
}

TEST_F(InputFunctions, EachCallReachesTheEngineCallLogWithItsArguments) {
  // Recording starts here, so it must come before the calls. Making the string adds no entry,
  // which leaves exactly three.
  test::RecordedCalls calls;
  bk::Value name = Text("Horizontal");
  api::Input_KeyPressed(host.vm(), kKeyB);
  api::InputActions_HasAxis(host.vm(), name);
  api::Input_GetTouchPosition(3);
  ASSERT_EQ(calls.log.calls().size(), 3u);
  EXPECT_EQ(calls.log.calls()[0].args, (std::vector<api::CallArg>{kKeyB}));
  EXPECT_EQ(calls.log.calls()[1].args, (std::vector<api::CallArg>{name}));
  EXPECT_EQ(calls.log.calls()[2].args, (std::vector<api::CallArg>{int32_t{3}}));
}

}  // namespace
}  // namespace orv
