// The sign-in panel's start-up members over the generated main scene: the
// steps each takes in its order, the addresses built from the port, the
// status it opens with, and the auto-fill from the environment, which logs
// that it filled the form and never what with.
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

class LoginPanelTest : public ModelTest {
 protected:
  LoginPanelTest() {
    brennik::ServicesOptions o;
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
  void SetUp() override { ASSERT_TRUE(loaded) << loadError; }

  static brennik::EngineSwitches Quiet() {
    brennik::EngineSwitches s;
    s.quiet = true;
    return s;
  }

  brennik::UiControlComponent* Control(const std::string& name) {
    brennik::GameObject* o = engine->sceneManager().Active()->FindByName(name);
    return o == nullptr ? nullptr : o->Find<brennik::UiControlComponent>();
  }
  brennik::UiControlComponent* PanelControl(int32_t name) { return Control(Lit(lit::LoginControlPrefix) + Lit(name)); }

  // The engine calls made while recording, each as its function's name,
  // a find with the name it looked for; the answered members' marks among them.
  std::vector<std::string> Sequence() {
    std::vector<std::string> out;
    const auto& log = calls.log.calls();
    size_t m = 0;
    for (size_t i = 0; i <= log.size(); ++i) {
      for (; m < marks.size() && marks[m].first == i; ++m) out.push_back(marks[m].second);
      if (i == log.size()) break;
      const api::EngineCall& c = log[i];
      if (c.function == "Scene_Find")
        out.push_back("find " + vm.StringOf(c.args[1].As<bk::Value>()));
      else if (c.function != "UiControl_Of")
        out.push_back(c.function);
    }
    return out;
  }
  void Mark(std::string what) { marks.emplace_back(calls.log.calls().size(), std::move(what)); }

  // The members a later step builds, answered as the panel expects them to
  // behave, each leaving its mark in the sequence before the engine calls
  // it makes itself.
  bk::Value FindControl(const bk::Value* args) {
    Mark("find control " + vm.StringOf(args[1]));
    bk::StringObject* path = rt::ConcatStrings2(vm, rt::Literal(lit::LoginControlPrefix),
                                                static_cast<bk::StringObject*>(bk::ValueToObject(args[1])));
    return api::UiControl_Of(vm, api::Scene_Find(vm, panel->PanelScene, bk::Value::Object(path)));
  }
  bk::Value AsToggleButton(const bk::Value* args) {
    Mark("toggle");
    if (bk::NullObjectAsNull(args[1]).tag == bk::kTagNull) rt::ThrowNullReference(vm);
    api::UiButton_set_ToggleMode(vm, args[1], true);
    auto* button = static_cast<scr::UiButton*>(vm.NewInstance(rt::TypeTable[ty::UiButton]));
    button->Control = args[1];
    return bk::Value::Object(button);
  }
  bk::Value SetStatus(const bk::Value* args) {
    Mark("status " + vm.StringOf(args[1]) + " = " + vm.StringOf(args[2]));
    bk::StringObject* path = rt::ConcatStrings2(vm, rt::Literal(lit::LoginControlPrefix),
                                                static_cast<bk::StringObject*>(bk::ValueToObject(args[1])));
    api::UiLabel_set_Text(vm, api::UiControl_Of(vm, api::Scene_Find(vm, panel->PanelScene, bk::Value::Object(path))),
                          args[2]);
    return bk::Value();
  }

  void RunSetup() {
    AnsweredRecord<meth::LoginPanel_SignInPort> port([this](const bk::Value*, int32_t) {
      Mark("port");
      return bk::Value::Int32(signInPort);
    });
    bodies::LoginPanel_Setup(vm, panel, scene);
  }

  std::map<std::string, std::string> environment;
  std::vector<std::string> logged;
  std::unique_ptr<brennik::EngineServices> services;
  std::unique_ptr<brennik::BrennikEngine> engine;
  bool loaded = false;
  std::string loadError;
  bk::Value scene;
  scr::LoginPanel* panel = nullptr;
  int32_t signInPort = 5080;
  RecordedCalls calls;
  std::vector<std::pair<size_t, std::string>> marks;
  AnsweredRecord<meth::LoginPanel_FindControl> findControl{[this](const bk::Value* a, int32_t) { return FindControl(a); }};
  AnsweredRecord<meth::LoginPanel_AsToggleButton> toggle{[this](const bk::Value* a, int32_t) { return AsToggleButton(a); }};
  AnsweredRecord<meth::LoginPanel_SetStatus> status{[this](const bk::Value* a, int32_t) { return SetStatus(a); }};
};

TEST_F(LoginPanelTest, SetupFindsPreparesAndHidesItsControlsInOrder) {
  RunSetup();
  const std::vector<std::string> expected = {
      "find " + Lit(lit::LoginRootName),
      "find " + Lit(lit::OnlineButtonName),
      "toggle",
      "UiButton_set_ToggleMode",
      "find control " + Lit(lit::LoginNameEditName),
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginNameEditName),
      "find control " + Lit(lit::LoginPasswordEditName),
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginPasswordEditName),
      "UiLineEdit_set_Secret",
      "find control " + Lit(lit::LoginSubmitButtonName),
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginSubmitButtonName),
      "toggle",
      "UiButton_set_ToggleMode",
      "find control " + Lit(lit::LoginOpenPageButtonName),
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginOpenPageButtonName),
      "toggle",
      "UiButton_set_ToggleMode",
      "find control " + Lit(lit::LoginCancelButtonName),
      "find " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginCancelButtonName),
      "toggle",
      "UiButton_set_ToggleMode",
      "UiControl_set_Visible",
      "port",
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
  signInPort = 8080;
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
    panel->IsOpen = 0;
    api::UiControl_set_Visible(vm, panel->Root, false);
    PanelControl(lit::LoginNameEditName)->text = "rowan";
    PanelControl(lit::LoginPasswordEditName)->text = "hunter22secret";
    calls.log.Reset(true);
    marks.clear();
    bodies::LoginPanel_Show(vm, panel, vm.NewStringUtf8(c.message));
    const std::vector<std::string> expected = {
        "UiControl_set_Visible", "UiLineEdit_Clear",
        "status " + Lit(lit::LoginStatusLabelName) + " = " + c.status,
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
    environment = c.environment;
    logged.clear();
    PanelControl(lit::LoginNameEditName)->text = "stale";
    calls.log.Reset(true);
    marks.clear();
    bodies::LoginPanel_AutoFill(vm, panel);
    const std::vector<std::string> expected = {
        "UiControl_set_Visible",
        "UiLineEdit_Clear",
        "status " + Lit(lit::LoginStatusLabelName) + " = " + Lit(lit::LoginDefaultStatusText),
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
    object->SetName("Elsewhere");
    EXPECT_NE(Raised(vm, [&] { RunSetup(); }).find("System.NullReferenceException"), std::string::npos);
    object->SetName(c.object);
  }
}

}  // namespace
}  // namespace orv::test
