// The sign-in panel's start-up members over the generated main scene: the
// steps each takes in its order, the addresses built from the port, the
// status it opens with, and the auto-fill from the environment, which logs
// that it filled the form and never what with; the members every frame and
// every start run through: the control lookup, the toggle buttons, the
// status label, the consumed presses and the sign-in port.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/engine.hpp"
#include "brennik/services.hpp"
#include "director/director_scene.hpp"
#include "model/model_fixture.hpp"
#include "support/engine_host.hpp"
#include "runtime/strings.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

// Each test gets its own engine with the main scene loaded and a panel that has been constructed
// but not set up. A test therefore calls RunSetup first, or puts the scene into PanelScene itself
// when it needs only a control lookup. The environment and the log are plain members, so a test
// steers the one and reads the other directly.
class LoginPanelTest : public ModelTest {
 protected:
  // The load result is only kept here, because a fatal gtest assertion needs a function returning
  // void and cannot stand in a constructor. If the load fails, the scene handle stays null and
  // SetUp ends the test before its body runs.
  LoginPanelTest() {
    brennik::ServicesOptions o;
    // The map is searched at each call and not copied, so a test may change it after construction
    // and the next read sees the change. A name that is not in the map answers nullopt, which
    // differs from a name present with an empty value.
    o.application.environment = [this](std::string_view name) -> std::optional<std::string> {
      auto it = environment.find(std::string(name));
      if (it == environment.end()) return std::nullopt;
      return it->second;
    };
    o.log = [this](const std::string& line) { logged.push_back(line); };
    services = std::make_unique<brennik::EngineServices>(o);
    engine = std::make_unique<brennik::BrennikEngine>(vm, brennik::HostOptions(), Quiet());
    std::string error;
    loaded = engine->sceneManager().LoadSceneFile("Scenes/Main.bkscene", &error);
    loadError = error;
    if (loaded) scene = api::SceneHandle(*engine->sceneManager().Active());
    panel = static_cast<scr::LoginPanel*>(vm.NewInstance(rt::TypeTable[ty::LoginPanel]));
    bodies::LoginPanel_ctor(vm, panel);
  }
  // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null scene.
  void SetUp() override { ASSERT_TRUE(loaded) << loadError; }

  static brennik::EngineSwitches Quiet() {
    brennik::EngineSwitches s;
    s.quiet = true;
    return s;
  }

  // Answers null both when no object has the name and when the object carries no control
  // component. The name is searched as given, with no prefix, which suits the root and the online
  // button.
  brennik::UiControlComponent* Control(const std::string& name) {
    brennik::GameObject* o = engine->sceneManager().Active()->FindByName(name);
    return o == nullptr ? nullptr : o->Find<brennik::UiControlComponent>();
  }
  // For the controls inside the form, whose object names are the panel's prefix followed by the
  // short name.
  brennik::UiControlComponent* PanelControl(int32_t name) { return Control(Lit(lit::LoginControlPrefix) + Lit(name)); }

  // The engine calls made while recording, each as its function's name,
  // a find with the name it looked for.
  std::vector<std::string> Sequence() {
    std::vector<std::string> out;
    // Handle conversions (UiControl_Of) are left out to keep the expected lists short. Any other
    // call is kept under its own name, so an extra, missing or reordered engine call makes the
    // comparison fail. For a find, the second argument is the name looked for.
    for (const api::EngineCall& c : calls.log.calls()) {
      if (c.function == "Scene_Find")
        out.push_back("find " + vm.StringOf(c.args[1].As<bk::Value>()));
      else if (c.function != "UiControl_Of")
        out.push_back(c.function);
    }
    return out;
  }

  void RunSetup() { bodies::LoginPanel_Setup(vm, panel, scene); }

  // The services hold callbacks that read the map and append to the log through this fixture.
  // Members are destroyed in reverse order, so with these two declared first they outlive both the
  // engine and the services; keep them above.
  std::map<std::string, std::string> environment;
  std::vector<std::string> logged;
  std::unique_ptr<brennik::EngineServices> services;
  std::unique_ptr<brennik::BrennikEngine> engine;
  bool loaded = false;
  std::string loadError;
  bk::Value scene;
  scr::LoginPanel* panel = nullptr;
  RecordedCalls calls;
};

TEST_F(LoginPanelTest, SetupFindsPreparesAndHidesItsControlsInOrder) {
  RunSetup();
  // The root is looked up first but hidden last, after the controls are ready. Each button takes
  // three steps: find, toggle mode, wrapper. The password edit is made secret straight after its
  // lookup, while the name edit is only found. The log is not reset before Setup, so this list
  // also requires that building the fixture recorded no listed call.
  const std::vector<std::string> expected = {
      "find " + Lit(lit::LoginRootName),
      "find " + Lit(lit::OnlineButtonName),
      "UiButton_set_ToggleMode",
      "Component_ctor",  // the button's wrapper
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginNameEditName),
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginPasswordEditName),
      "UiLineEdit_set_Secret",
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginSubmitButtonName),
      "UiButton_set_ToggleMode",
      "Component_ctor",
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginOpenPageButtonName),
      "UiButton_set_ToggleMode",
      "Component_ctor",
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginCancelButtonName),
      "UiButton_set_ToggleMode",
      "Component_ctor",
      "UiControl_set_Visible",
  };
  EXPECT_EQ(Sequence(), expected);
  EXPECT_FALSE(Control(Lit(lit::LoginRootName))->visible) << "the panel starts closed";
  EXPECT_TRUE(PanelControl(lit::LoginPasswordEditName)->secret);
  EXPECT_FALSE(PanelControl(lit::LoginNameEditName)->secret);
  for (int32_t name : {lit::LoginSubmitButtonName, lit::LoginOpenPageButtonName, lit::LoginCancelButtonName})
    EXPECT_TRUE(PanelControl(name)->toggleMode) << Lit(name);
  EXPECT_TRUE(Control(Lit(lit::OnlineButtonName))->toggleMode);
  EXPECT_EQ(panel->IsOpen, 0);
}

TEST_F(LoginPanelTest, SetupBuildsBothAddressesFromThePort) {
  // Must be set before Setup runs, since Setup reads the port while it builds the addresses and
  // stores them in the panel. With 8080 both begin with the prefix and "8080" and differ only in
  // the suffix.
  environment[Lit(lit::LoginSignInPortVariable)] = "8080";
  RunSetup();
  const std::string base = Lit(lit::LoginAddressPrefix) + "8080";
  EXPECT_EQ(TextOf(panel->PageAddress), base + Lit(lit::LoginPageSuffix));
  EXPECT_EQ(TextOf(panel->ServiceAddress), base + Lit(lit::LoginServiceSuffix));
}

TEST_F(LoginPanelTest, ShowOpensWithItsMessageOrTheDefaultAndKeepsTheName) {
  struct Case {
    const char* message;
    std::string status;
    const char* why;
  };
  const Case cases[] = {
      {"", Lit(lit::LoginDefaultStatusText), "an empty message shows the default status"},
      {"Server lost.", "Server lost.", "a message is shown as it stands"},
  };
  RunSetup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The panel is closed and both edits are filled again for each case, because the previous Show
    // left it open with an empty password. Without this the second case could pass on what the
    // first one left behind.
    panel->IsOpen = 0;
    api::UiControl_set_Visible(vm, panel->Root, false);
    PanelControl(lit::LoginNameEditName)->text = "rowan";
    PanelControl(lit::LoginPasswordEditName)->text = "hunter22secret";
    // Comes after the preparation, since hiding the root just above goes through the same engine
    // call that Show uses and would otherwise appear in the sequence.
    calls.log.Reset(true);
    bodies::LoginPanel_Show(vm, panel, vm.NewStringUtf8(c.message));
    // There is a single clear, and the texts checked below show that it is the password edit's.
    // The status label is looked up by name on each Show, whereas the root and the edits are used
    // without a new find.
    const std::vector<std::string> expected = {
        "UiControl_set_Visible", "UiLineEdit_Clear",
        "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginStatusLabelName), "UiLabel_set_Text",
        "UiLineEdit_GrabFocus"};
    EXPECT_EQ(Sequence(), expected);
    EXPECT_EQ(panel->IsOpen, 1);
    EXPECT_TRUE(Control(Lit(lit::LoginRootName))->visible);
    EXPECT_EQ(PanelControl(lit::LoginStatusLabelName)->text, c.status);
    EXPECT_EQ(PanelControl(lit::LoginNameEditName)->text, "rowan");
    EXPECT_EQ(PanelControl(lit::LoginPasswordEditName)->text, "");
    EXPECT_TRUE(PanelControl(lit::LoginNameEditName)->focused);
  }
}

TEST_F(LoginPanelTest, AutoFillFillsBothEditsFromTheEnvironmentAndPressesSignIn) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string name;
    std::string password;
    const char* why;
  };
  const std::string nameVar = Lit(lit::LoginAutoFillNameVariable);
  const std::string passwordVar = Lit(lit::LoginAutoFillPasswordVariable);
  const Case cases[] = {
      {{{nameVar, "rowan"}, {passwordVar, "hunter22secret"}}, "rowan", "hunter22secret", "both values given"},
      {{}, "", "", "absent values leave both edits empty"},
      {{{passwordVar, "hunter22secret"}}, "", "hunter22secret", "each edit reads its own value"},
  };
  RunSetup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Replaces the whole map, so a value from the case before cannot leak into one that leaves it
    // absent.
    environment = c.environment;
    logged.clear();
    // Show keeps the name that is already in the edit. Starting from a stale one proves that an
    // absent variable makes AutoFill write an empty text rather than skip the edit.
    PanelControl(lit::LoginNameEditName)->text = "stale";
    calls.log.Reset(true);
    bodies::LoginPanel_AutoFill(vm, panel);
    // The first five calls are the same as those of Show, so the form is opened and its password
    // cleared before anything is filled in. The two texts must follow the clear, or the password
    // would be wiped again, and the press comes last so that both edits are filled by then.
    const std::vector<std::string> expected = {
        "UiControl_set_Visible",
        "UiLineEdit_Clear",
        "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginStatusLabelName),
        "UiLabel_set_Text",
        "UiLineEdit_GrabFocus",
        "UiLineEdit_set_Text",
        "UiLineEdit_set_Text",
        "UiLineEdit_get_Secret",
        "UiButton_Press"};
    EXPECT_EQ(Sequence(), expected);
    EXPECT_EQ(panel->IsOpen, 1);
    EXPECT_EQ(PanelControl(lit::LoginNameEditName)->text, c.name);
    EXPECT_EQ(PanelControl(lit::LoginPasswordEditName)->text, c.password);
    EXPECT_TRUE(PanelControl(lit::LoginPasswordEditName)->secret);
    ASSERT_EQ(logged.size(), 1u) << "the secret edit is filled, so the fill is logged";
    EXPECT_EQ(logged[0], Lit(lit::LoginAutoFillLogText));
    for (const std::string& line : logged) EXPECT_EQ(line.find("hunter22secret"), std::string::npos);
  }
}

TEST_F(LoginPanelTest, AutoFillWritesNoLogLineWhileThePasswordEditShowsItsText) {
  RunSetup();
  environment = {{Lit(lit::LoginAutoFillPasswordVariable), "hunter22secret"}};
  // Has to follow RunSetup, which turns the secret mode on. AutoFill asks the edit for its mode
  // after filling it, and here the answer suppresses the log line.
  PanelControl(lit::LoginPasswordEditName)->secret = false;
  bodies::LoginPanel_AutoFill(vm, panel);
  EXPECT_TRUE(logged.empty());
}

TEST_F(LoginPanelTest, SetupRaisesTheNullReferenceWhenAControlItCannotDoWithoutIsMissing) {
  struct Case {
    std::string object;
    const char* why;
  };
  const Case cases[] = {
      {Lit(lit::LoginRootName), "the root is looked up directly in the scene"},
      {Lit(lit::LoginControlPrefix) + Lit(lit::LoginPasswordEditName), "the password edit is made secret at once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    brennik::GameObject* object = engine->sceneManager().Active()->FindByName(c.object);
    ASSERT_NE(object, nullptr);
    // Renaming hides the object from lookups by name without removing it from the scene. The old
    // name is given back after each case because both share one scene: with the root still
    // renamed, the second case would raise at the root and never reach the password edit.
    object->SetName("Elsewhere");
    EXPECT_NE(Raised(vm, [&] { RunSetup(); }).find("System.NullReferenceException"), std::string::npos);
    object->SetName(c.object);
  }
}

TEST_F(LoginPanelTest, TheSignInPortIsTheEnvironmentsOnlyWhenItIsAServicePort) {
  struct Case {
    std::optional<std::string> value;
    int32_t port;
    const char* why;
  };
  // The accepted range is 1024 to 65535 inclusive, and everything else falls back to 5080. The
  // long value is 4294967296 + 8080, so cutting it to 32 bits would give exactly 8080 and pass the
  // range check; the range must be judged on the unshortened number.
  const Case cases[] = {
      {"8080", 8080, "a port in the range is taken"},
      {"1024", 1024, "the lowest port a service may use"},
      {"65535", 65535, "the highest port"},
      {"1023", 5080, "just below the range"},
      {"65536", 5080, "just above the range"},
      {"0", 5080, "zero"},
      {"-8080", 5080, "a negative number"},
      {"port", 5080, "text that is not a number"},
      {"4294975376", 5080, "8080 beyond 32 bits must not wrap to 8080"},
      {"", 5080, "the empty text"},
      {std::nullopt, 5080, "an absent value"},
  };
  for (const Case& c : cases) {
    environment.clear();
    // An absent value leaves the name out of the map, so the lookup answers nullopt. The empty
    // text is stored as a real value, which keeps the last two cases distinct.
    if (c.value) environment[Lit(lit::LoginSignInPortVariable)] = *c.value;
    EXPECT_EQ(bodies::LoginPanel_SignInPort(vm), c.port) << c.why;
  }
}

TEST_F(LoginPanelTest, FindControlLooksTheNameUpUnderThePanelsPrefix) {
  // The lookup needs nothing but the scene, so it is set by hand and Setup is not run.
  panel->PanelScene = scene;
  const bk::Value found = bodies::LoginPanel_FindControl(vm, panel, rt::Literal(lit::LoginNameEditName));
  EXPECT_EQ(api::ObjectOf(found, api::HandleKind::kControl),
            engine->sceneManager().Active()->FindByName(Lit(lit::LoginControlPrefix) + Lit(lit::LoginNameEditName)));
  // A failed find may come back as an object handle that merely counts as null, so it is turned
  // into a plain null before its tag is compared.
  EXPECT_EQ(bk::NullObjectAsNull(bodies::LoginPanel_FindControl(vm, panel, rt::Literal(lit::LoginRootName))).tag,
            bk::kTagNull)
      << "the root's own name carries no prefix, so the panel does not find it among its controls";
  panel->PanelScene = bk::Value::Null();
  EXPECT_NE(Raised(vm, [&] { bodies::LoginPanel_FindControl(vm, panel, rt::Literal(lit::LoginNameEditName)); })
                .find("System.NullReferenceException"),
            std::string::npos);
}

TEST_F(LoginPanelTest, AsToggleButtonWrapsAButtonAndRefusesAnythingElse) {
  // Setup is not run here, so it cannot be what put the cancel button into toggle mode; the call
  // under test is.
  panel->PanelScene = scene;
  auto control = [&](int32_t name) { return bodies::LoginPanel_FindControl(vm, panel, rt::Literal(name)); };
  struct Case {
    int32_t name;  // -1: no control at all
    const char* raised;
    const char* why;
  };
  const Case cases[] = {
      {lit::LoginCancelButtonName, nullptr, "a button is switched to toggle mode and wrapped"},
      {lit::LoginStatusLabelName, "System.InvalidCastException", "a label is no button"},
      {lit::LoginNameEditName, "System.InvalidCastException", "a line edit is no button"},
      {-1, "System.NullReferenceException", "no control"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const bk::Value handle = c.name < 0 ? bk::Value::Null() : control(c.name);
    scr::UiButton* button = nullptr;
    const std::string raised = Raised(vm, [&] { button = bodies::LoginPanel_AsToggleButton(vm, panel, handle); });
    if (c.raised != nullptr) {
      EXPECT_NE(raised.find(c.raised), std::string::npos) << raised;
      continue;
    }
    // Raised answers this text when the call finishes normally. Both assertions are fatal because
    // the next line reads through the wrapper.
    ASSERT_EQ(raised, "no exception");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(api::ObjectOf(button->Control, api::HandleKind::kControl), api::ObjectOf(handle, api::HandleKind::kControl));
    EXPECT_TRUE(PanelControl(c.name)->toggleMode);
  }
}

TEST_F(LoginPanelTest, SetStatusWritesTheNamedLabelOfThePanel) {
  RunSetup();
  bodies::LoginPanel_SetStatus(vm, panel, rt::Literal(lit::LoginStatusLabelName), vm.NewStringUtf8("Signing in"));
  EXPECT_EQ(PanelControl(lit::LoginStatusLabelName)->text, "Signing in");
  struct Case {
    const char* label;
    const char* raised;
    const char* why;
  };
  // The label is named without the prefix, as in FindControl. A name that finds nothing raises a
  // null reference, and one that finds another kind of control fails at the cast, before any text
  // is written.
  const Case cases[] = {
      {"NoSuchLabel", "System.NullReferenceException", "a label the panel does not have"},
      {"SubmitButton", "System.InvalidCastException", "a control that is no label"},
  };
  for (const Case& c : cases) {
    const std::string raised = Raised(
        vm, [&] { bodies::LoginPanel_SetStatus(vm, panel, vm.NewStringUtf8(c.label), vm.NewStringUtf8("x")); });
    EXPECT_NE(raised.find(c.raised), std::string::npos) << c.why << ": " << raised;
  }
  EXPECT_EQ(PanelControl(lit::LoginSubmitButtonName)->text, "") << "a refused write leaves the control as it was";
}

TEST_F(LoginPanelTest, AClickOfTheOnlineButtonIsReadOnceAndOnlyOnce) {
  RunSetup();
  brennik::UiControlComponent* online = Control(Lit(lit::OnlineButtonName));
  struct Step {
    bool click;  // the button is pressed before the read
    bool read;
    const char* why;
  };
  // The steps run in order on one panel, and the third depends on the second: the read that
  // reports the click also clears the pressed flag, so a second read finds nothing. Clearing it on
  // the read keeps one click from acting on several frames.
  const Step steps[] = {
      {false, false, "nothing pressed"},
      {true, true, "a click is read"},
      {false, false, "and consumed: the next frame reads nothing"},
      {true, true, "a later click is read again"},
  };
  for (const Step& s : steps) {
    if (s.click) online->pressed = true;
    EXPECT_EQ(bodies::LoginPanel_IsOnlineButtonPressed(vm, panel) != 0, s.read) << s.why;
    EXPECT_FALSE(online->pressed) << s.why;
  }
  PanelControl(lit::LoginSubmitButtonName)->pressed = true;
  EXPECT_EQ(bodies::LoginPanel_IsOnlineButtonPressed(vm, panel), 0) << "another button's click is not the online button's";
  EXPECT_TRUE(PanelControl(lit::LoginSubmitButtonName)->pressed) << "and stays for its own reader";
  EXPECT_NE(Raised(vm, [&] { bodies::LoginPanel_ConsumePress(vm, panel, nullptr); }).find("System.NullReferenceException"),
            std::string::npos);
}

TEST_F(LoginPanelTest, ACredentialIsStoredWhenItHasAtLeastOneCharacter) {
  struct Case {
    const char* credential;
    bool stored;
  };
  for (const Case& c : {Case{"", false}, Case{"k", true}, Case{"refresh-credential", true}}) {
    rt::StoreReference(panel, panel->StoredCredential, vm.NewStringUtf8(c.credential));
    EXPECT_EQ(bodies::LoginPanel_HasStoredCredential(vm, panel) != 0, c.stored) << '"' << c.credential << '"';
  }
  // An empty credential and a null one are different states: the empty text answers no, while null
  // raises. Code that forgets a credential must therefore store an empty text if this member is
  // still to be called.
  panel->StoredCredential = nullptr;
  EXPECT_NE(Raised(vm, [&] { bodies::LoginPanel_HasStoredCredential(vm, panel); }).find("System.NullReferenceException"),
            std::string::npos)
      << "a missing credential text is a script fault, not a crash";
}

TEST_F(LoginPanelTest, SetupRaisesTheInvalidCastWhenAFoundControlIsNotOfItsKind) {
  struct Case {
    std::string object;
    brennik::ControlKind kind;
    const char* why;
  };
  const Case cases[] = {
      {Lit(lit::OnlineButtonName), brennik::ControlKind::kLabel, "the online button is a label"},
      {Lit(lit::LoginControlPrefix) + Lit(lit::LoginPasswordEditName), brennik::ControlKind::kButton,
       "the password edit cannot be made secret"},
      {Lit(lit::LoginControlPrefix) + Lit(lit::LoginOpenPageButtonName), brennik::ControlKind::kLineEdit,
       "a form button is a line edit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    brennik::UiControlComponent* control = Control(c.object);
    ASSERT_NE(control, nullptr);
    // The kind is put back after each case because Setup casts in a fixed order, the online button
    // first. If that button stayed a label, the later cases would raise there and never reach the
    // control they name.
    const brennik::ControlKind kept = control->kind;
    control->kind = c.kind;
    EXPECT_NE(Raised(vm, [&] { RunSetup(); }).find("System.InvalidCastException"), std::string::npos);
    control->kind = kept;
  }
}

TEST_F(LoginPanelTest, ARetryStartsARefreshSignInOnlyWhenIdleWithACredential) {
  std::vector<std::string> started;
  bool failAtOnce = false;
  // Stands in for the sign-in, so a retry only leaves a line with the name, password and attempt
  // it passed. Both outer variables are captured by reference, so the flag set near the end of the
  // test changes what this same record does.
  AnsweredRecord<meth::LoginPanel_SignInAsync> signIn{[&](const bk::Value* args, int32_t) {
    started.push_back("name '" + vm.StringOf(args[1]) + "' password '" + vm.StringOf(args[2]) + "' attempt " +
                      std::to_string(bk::ValueToInt32(args[3])));
    if (failAtOnce) panel->RetryRequested = 1;
    return bk::Value::Null();
  }};
  struct Case {
    bool busy;
    const char* credential;
    bool starts;
    const char* why;
  };
  const Case cases[] = {
      {false, "refresh-credential", true, "idle with a credential: a refresh with the empty name and password"},
      {true, "refresh-credential", false, "a sign-in runs already"},
      {false, "", false, "no credential to refresh with"},
  };
  for (const Case& c : cases) {
    started.clear();
    panel->Busy = c.busy;
    // A value other than zero shows that the retry hands on the current attempt as it is, neither
    // reset nor counted up.
    panel->Attempt = 7;
    panel->RetryRequested = 1;
    rt::StoreReference(panel, panel->StoredCredential, vm.NewStringUtf8(c.credential));
    bodies::LoginPanel_RetrySignIn(vm, panel);
    EXPECT_EQ(started, c.starts ? std::vector<std::string>{"name '' password '' attempt 7"} : std::vector<std::string>{})
        << c.why;
    EXPECT_EQ(panel->RetryRequested != 0, !c.starts) << c.why << ": the request is cleared only by a retry that starts";
  }
  // The request is cleared before the sign-in starts, so a sign-in that asks
  // for another try before it returns keeps its request.
  failAtOnce = true;
  panel->Busy = 0;
  panel->RetryRequested = 0;
  rt::StoreReference(panel, panel->StoredCredential, vm.NewStringUtf8("refresh-credential"));
  bodies::LoginPanel_RetrySignIn(vm, panel);
  EXPECT_EQ(panel->RetryRequested, 1);
}

}  // namespace
}  // namespace orv::test
