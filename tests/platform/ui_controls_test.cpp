// Interface controls as scripts reach them: labels, buttons and line edits
// keep their kind, a click from code lands on the next frame, and the
// pointer is over the interface inside a visible control's rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "brennik/input.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace {

namespace api = brennik::bkscript::api;
using brennik::bkscript::Value;

// A rect gives left, top, width and height, so Go covers 400 to 520 across and 300 to 360 down.
// The tests on pointer positions and kinds depend on these numbers and names; Plain has no control
// at all.
constexpr const char* kScene = R"({"format": "bkscene", "version": 1, "name": "Main", "objects": [
    {"name": "Title", "components": [{"type": "Control", "kind": "label", "rect": [100, 50, 200, 40]}]},
    {"name": "Go", "components": [{"type": "Control", "kind": "button", "rect": [400, 300, 120, 60]}]},
    {"name": "Name", "components": [{"type": "Control", "kind": "lineedit", "rect": [0, 600, 300, 30]}]},
    {"name": "Password", "components": [{"type": "Control", "kind": "lineedit", "rect": [0, 640, 300, 30]}]},
    {"name": "Hidden", "components": [{"type": "Control", "kind": "button", "rect": [800, 0, 100, 100]}]},
    {"name": "Off", "active": false,
     "components": [{"type": "Control", "kind": "button", "rect": [800, 200, 100, 100]}]},
    {"name": "Plain"}]})";

struct Controls : ::testing::Test {
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.engine->sceneManager().LoadSceneText(kScene, &error)) << error;
    scene = api::SceneHandle(*host.engine->sceneManager().Active());
    // From here on the frames take their input from the fixture's scripted source, so a test
    // decides what the pointer does.
    host.engine->SetInputSource(&input);
  }
  Value Text(const char* s) { return Value::Object(host.vm().NewStringUtf8(s)); }
  // Goes the way a script would, from the scene to the object to its control. The result is a null
  // value when the object has no control.
  Value Control(const char* name) {
    return api::UiControl_Of(host.vm(), api::Scene_Find(host.vm(), scene, Text(name)));
  }
  std::string Read(const Value& text) { return host.vm().StringOf(text); }
  // The director's poll: read the pressed flag and reset it.
  bool Poll(const Value& button) {
    // The flag has to be read before the reset, or the click would be wiped out unseen.
    bool pressed = api::UiButton_get_ButtonPressed(host.vm(), button);
    api::UiButton_set_ButtonPressed(host.vm(), button, false);
    return pressed;
  }
  void Frame() { host.engine->RunFrame(1.0 / 60); }

  orv::test::EngineHost host;
  brennik::ScriptedInputSource input;
  Value scene;
};

TEST_F(Controls, AClickFromCodeIsSeenByTheNextFramesPollExactlyOnce) {
  // Both rounds use the same button in the same engine, so the first must leave it released for
  // the second to start clean.
  for (bool toggle : {true, false}) {
    SCOPED_TRACE(toggle ? "toggle mode" : "plain button");
    Value go = Control("Go");
    api::UiButton_set_ToggleMode(host.vm(), go, toggle);
    Frame();
    api::UiButton_Press(host.vm(), go);
    // This poll also writes false while the click is still waiting. The click must survive that
    // and show up after the next frame.
    EXPECT_FALSE(Poll(go)) << "never in the frame that clicked";
    Frame();
    EXPECT_TRUE(Poll(go));
    EXPECT_FALSE(Poll(go)) << "a poll resets it";
    Frame();
    EXPECT_FALSE(Poll(go)) << "one click, one poll";
  }
}

TEST_F(Controls, OnlyAToggleButtonStaysPressedUntilItIsReset) {
  Value go = Control("Go");
  for (bool toggle : {true, false}) {
    SCOPED_TRACE(toggle ? "toggle mode" : "plain button");
    api::UiButton_set_ToggleMode(host.vm(), go, toggle);
    api::UiButton_Press(host.vm(), go);
    // One frame lets the click arrive and the second gives a plain button time to spring back;
    // after a single frame both modes would read as pressed.
    Frame();
    Frame();
    EXPECT_EQ(api::UiButton_get_ButtonPressed(host.vm(), go), toggle);
    // The toggle button is still down at this point and would carry over into the plain round.
    api::UiButton_set_ButtonPressed(host.vm(), go, false);
  }
}

TEST_F(Controls, AControlKeepsItsKindAndAnotherKindsFunctionRaisesInvalidCast) {
  struct Case {
    const char* why;
    const char* control;
    // The calls take different arguments, so each row wraps its own in a function that needs only
    // the control.
    std::function<void(Value)> call;
    const char* raised;
  };
  auto& vm = host.vm();
  const std::vector<Case> cases = {
      {"a label asked for as a button", "Title", [&](Value c) { api::UiButton_get_ButtonPressed(vm, c); },
       "System.InvalidCastException: Unable to cast object of type 'UiLabel' to type 'UiButton'."},
      {"a label clicked", "Title", [&](Value c) { api::UiButton_Press(vm, c); },
       "System.InvalidCastException: Unable to cast object of type 'UiLabel' to type 'UiButton'."},
      {"a button given label text", "Go", [&](Value c) { api::UiLabel_set_Text(vm, c, Text("x")); },
       "System.InvalidCastException: Unable to cast object of type 'UiButton' to type 'UiLabel'."},
      {"a line edit asked for as a label", "Name", [&](Value c) { api::UiLabel_get_Text(vm, c); },
       "System.InvalidCastException: Unable to cast object of type 'UiLineEdit' to type 'UiLabel'."},
      {"a label focused as a line edit", "Title", [&](Value c) { api::UiLineEdit_GrabFocus(vm, c); },
       "System.InvalidCastException: Unable to cast object of type 'UiLabel' to type 'UiLineEdit'."},
      {"visibility is every kind's", "Name", [&](Value c) { api::UiControl_set_Visible(vm, c, true); }, "no exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Value control = Control(c.control);
    // The whole message is compared, which also checks that it names the control's real kind first
    // and the requested kind second.
    EXPECT_EQ(orv::test::Raised(vm, [&] { c.call(control); }), c.raised);
  }
  EXPECT_EQ(Control("Plain").tag, brennik::bkscript::kTagNull) << "an object without a control has none";
}

TEST_F(Controls, LabelsAndLineEditsKeepTheirTextsAndTheFocusIsOne) {
  auto& vm = host.vm();
  Value title = Control("Title"), name = Control("Name"), password = Control("Password");
  api::UiLabel_set_Text(vm, title, Text("Harbour"));
  EXPECT_EQ(Read(api::UiLabel_get_Text(vm, title)), "Harbour");
  // Done after a real text was set, so the empty result shows that null replaced "Harbour" and was
  // not ignored.
  api::UiLabel_set_Text(vm, title, Value::Null());
  EXPECT_EQ(Read(api::UiLabel_get_Text(vm, title)), "") << "a null text reads as the empty text";

  api::UiLineEdit_set_Secret(vm, password, true);
  api::UiLineEdit_set_Text(vm, password, Text("s3cret"));
  EXPECT_TRUE(api::UiLineEdit_get_Secret(vm, password));
  EXPECT_FALSE(api::UiLineEdit_get_Secret(vm, name));
  // The secret flag affects only what is displayed: a script still reads the full text back.
  EXPECT_EQ(Read(api::UiLineEdit_get_Text(vm, password)), "s3cret") << "masked when shown, kept as typed";
  api::UiLineEdit_Clear(vm, password);
  EXPECT_EQ(Read(api::UiLineEdit_get_Text(vm, password)), "");

  api::UiLineEdit_GrabFocus(vm, name);
  // The second grab is what the test is about: without it, nothing would show that the name edit
  // loses the focus.
  api::UiLineEdit_GrabFocus(vm, password);
  EXPECT_TRUE(api::UiLineEdit_get_HasFocus(vm, password));
  EXPECT_FALSE(api::UiLineEdit_get_HasFocus(vm, name)) << "taking the focus takes it from the other edit";
}

TEST_F(Controls, ThePointerIsOverTheInterfaceInsideAVisibleControlOfAnActiveObject) {
  api::UiControl_set_Visible(host.vm(), Control("Hidden"), false);
  // Read through a newly fetched control, which shows that the setting is kept by the control
  // itself and not by the value used to set it.
  EXPECT_FALSE(api::UiControl_get_Visible(host.vm(), Control("Hidden")));
  struct Case {
    const char* why;
    brennik::Vec2 pointer;
    bool over;
  };
  // The left and top edges belong to a control, the right and bottom edges do not. Title starts at
  // 100, 50 and is 200 by 40, so its corner counts as inside, while x 300 and y 90 are the first
  // positions outside.
  const std::vector<Case> cases = {
      {"inside the button", {460, 330}, true},
      {"the top-left corner is inside", {100, 50}, true},
      {"the right edge is outside", {300, 60}, false},
      {"the bottom edge is outside", {150, 90}, false},
      {"between controls", {640, 100}, false},
      {"over a hidden control", {850, 50}, false},
      {"over the control of an inactive object", {850, 250}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    brennik::InputEvents e;
    e.pointer = c.pointer;
    // The report says the opposite of the expected answer in each case, so an engine that simply
    // passed it on would fail them all.
    e.pointerOverUi = !c.over;  // the scene's controls decide, not the report
    input.Add(e);
    // The event only takes effect when a frame runs, so it has to be added first and the answer
    // read afterwards.
    Frame();
    EXPECT_EQ(host.engine->input().pointerOverUi(), c.over);
  }
}

}  // namespace
