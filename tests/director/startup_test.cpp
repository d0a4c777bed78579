// Start-up as one sequence of what it does: the engine calls it makes, the
// members of other parts it calls (recorded on their method records, so the
// members still without a body can be watched too), the environment values
// it reads and the lines it logs. The argument sets decide the branches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/engine.hpp"
#include "brennik/services.hpp"
#include "director/director.hpp"
#include "director/director_fixture.hpp"
#include "host/component_pool.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

// What happened, and how many engine calls had been made before it.
struct Event {
  // Taken from the size of the engine log when the event is noted, so an event at position 3 came
  // after calls 0 to 2 and before call 3. Sequence merges the two lists by this number.
  size_t enginePosition;
  std::string what;
};

// A function-local static, because the recorders are plain function pointers and cannot carry a
// pointer to the fixture. It outlives a single test, so the fixture's constructor clears it, and a
// test that runs Start several times and reads the sequence must clear it between runs.
std::vector<Event>& Events() {
  static std::vector<Event> events;
  return events;
}

// The position is an index into the engine log as it stands now. Resetting that log without
// clearing the events would leave positions that no longer match its calls.
void Note(std::string what) {
  Events().push_back({api::EngineCallLog::Instance().calls().size(), std::move(what)});
}

// The members Start calls, each with how its call reads in the sequence.
struct Watched {
  int32_t method;
  const char* name;
  // Parameters begin at index 1: JoinServer has its token at 1 and its account id at 2. Only one
  // index fits here, so Recorder adds the account id itself.
  int32_t shownArgument;  // the argument index shown after the name, -1 none
};
// The position of a row ties it to its recorder in kRecorders and to its saved invoker in saved_.
// A new row gets its recorder through kWatchedCount without further edits, but it also adds an
// entry to the sequence wherever Start calls that member.
const Watched kWatched[] = {
    {meth::LoginPanel_Setup, "login setup", -1},
    {meth::AudioSettings_Init, "audio", -1},
    {meth::GameDirector_RefreshVolumeLabels, "volume labels", -1},
    {meth::GameDirector_LoadGame, "load", -1},
    {meth::GameDirector_SetLabelText, "label", 1},
    {meth::GameDirector_SetRegionView, "region switch", 1},
    {meth::GameDirector_RefreshUi, "refresh", -1},
    {meth::GameDirector_JoinServer, "join", 1},
    {meth::GameDirector_SaveGame, "save", -1},
    {meth::LoginPanel_Show, "login show", -1},
    {meth::LoginPanel_AutoFill, "login autofill", -1},
    {meth::GameDirector_SetScreen, "screen", 1},
    {meth::GameDirector_RunSimulationSelfTest, "self-test", -1},
    {meth::GameDirector_StartDevClient, "dev client", -1},
};
constexpr int32_t kWatchedCount = static_cast<int32_t>(sizeof(kWatched) / sizeof(kWatched[0]));

// An object argument is read as a string, so a row may show an object only where the member takes
// a string. Any other tag is printed as an integer, as in "screen 14".
std::string ArgumentText(bk::BkVm& vm, const bk::Value& v) {
  if (v.tag == bk::kTagObject) return vm.StringOf(v);
  return std::to_string(bk::ValueToInt64(v));
}

// The director whose Start runs.
scr::GameDirector*& Starting() {
  // Started sets this before it calls Start. The recorders read the director's fields through it,
  // so it must not be null while they are installed.
  static scr::GameDirector* d = nullptr;
  return d;
}

// The avatars are bound where the sign-in panel is set up: each to that
// scene, with its own index.
std::string AvatarsAt(const bk::Value& scene) {
  const scr::WorkerAvatar* avatars[3] = {Starting()->Avatar0, Starting()->Avatar1, Starting()->Avatar2};
  for (int32_t i = 0; i < 3; ++i) {
    const bk::Value& s = avatars[i]->Scene;
    // Tag and payload must both match, so the avatar has to hold the very scene handle that was
    // passed to the panel. The first mismatch settles the result for all three.
    if (avatars[i]->Index != i || s.tag != scene.tag || s.payload != scene.payload) return "avatars unbound";
  }
  return "avatars bound";
}

// An invoker has nowhere to store which row it serves, so the row index is a template argument and
// each row gets a function of its own. The member's real body is not called: a recorded load or
// save changes nothing in the state.
template <int32_t I>
void Recorder(bk::BkVm& vm, const bk::Value* args, int32_t count, bk::Value* result) {
  const Watched& w = kWatched[I];
  // Noted ahead of the member's own entry, so "avatars bound" stands just before "login setup".
  // Checking here and not after Start proves that the binding is done by the time the panel is set
  // up.
  if (w.method == meth::LoginPanel_Setup && count > 1) Note(AvatarsAt(args[1]));
  std::string what = w.name;
  // An index beyond the arguments passed is not read; the entry is then the bare name.
  if (w.shownArgument >= 0 && w.shownArgument < count) what += " " + ArgumentText(vm, args[w.shownArgument]);
  if (w.method == meth::GameDirector_JoinServer && count > 2) what += " " + ArgumentText(vm, args[2]);
  // The switch acts only on a change: asked for the side it is already on,
  // it does nothing.
  if (w.method == meth::GameDirector_SetRegionView) what += Starting()->RegionViewOn ? " from on" : " from off";
  Note(what);
  *result = bk::Value::Null();
}

// Expands 0, 1, 2 and so on into &Recorder<0>, &Recorder<1>, &Recorder<2>, so element i serves row
// i of kWatched.
template <int32_t... I>
constexpr std::array<bk::Invoker, sizeof...(I)> Recorders(std::integer_sequence<int32_t, I...>) {
  return {&Recorder<I>...};
}
const auto kRecorders = Recorders(std::make_integer_sequence<int32_t, kWatchedCount>());

// Swaps the recorders onto the method records for its life.
class RecordedMembers {
 public:
  RecordedMembers() {
    for (int32_t i = 0; i < kWatchedCount; ++i) {
      bk::RtMethod* record = rt::MethodTable[kWatched[i].method];
      // The old invoker has to be saved before the next line overwrites it, and in table order,
      // since the destructor puts it back by index.
      saved_.push_back(record->invoker);
      record->invoker = kRecorders[static_cast<size_t>(i)];
    }
  }
  // The records belong to rt::MethodTable and not to the fixture, so a recorder left behind would
  // also answer calls in later tests.
  ~RecordedMembers() {
    for (int32_t i = 0; i < kWatchedCount; ++i) rt::MethodTable[kWatched[i].method]->invoker = saved_[static_cast<size_t>(i)];
  }

 private:
  std::vector<bk::Invoker> saved_;
};

class StartUp : public DirectorTest {
 protected:
  StartUp() {
    Events().clear();
    engine = std::make_unique<brennik::BrennikEngine>(vm, brennik::HostOptions(), QuietSwitches());
    std::string error;
    EXPECT_TRUE(engine->sceneManager().LoadSceneFile("Scenes/Main.bkscene", &error)) << error;
    scene = api::SceneHandle(*engine->sceneManager().Active());
    rig = &engine->sceneManager().Active()->AddGameObject();
    // Sequence recognises a camera placement by the call that sets the orthographic size, so the
    // rig's camera is orthographic.
    host::AddPooledComponent<brennik::CameraComponent3D>(*rig)->projection = brennik::Projection::kOrthographic;
  }

  // Runs Start over the arguments and environment values given; the
  // sequence of what it did is then in Events().
  scr::GameDirector* Started(const std::vector<std::string>& args, std::map<std::string, std::string> environment = {}) {
    brennik::ServicesOptions o;
    o.application.args = args;
    // The map is captured by value because the function goes to the services, which live on after
    // this call. An unset variable gives nullopt and one set to nothing gives an empty string, so
    // the tests can tell the two apart.
    o.application.environment = [environment](std::string_view name) -> std::optional<std::string> {
      // Noted before the lookup, so reading a variable that is not set shows in the sequence as
      // well.
      Note("env " + std::string(name));
      auto it = environment.find(std::string(name));
      if (it == environment.end()) return std::nullopt;
      return it->second;
    };
    o.log = [](const std::string& line) { Note("log " + line); };
    services = std::make_unique<brennik::EngineServices>(o);
    director = NewDirector();
    Starting() = director;
    // Zoomed, turned and moved, so that only a reset puts the camera back.
    director->CameraYaw = 90;
    // Sequence tells a reset by the size 300 / 7, about 42.86. A start value of 20 cannot be
    // mistaken for it.
    director->CameraSize = 20;
    director->CameraTargetX = 7;
    {
      // The block keeps the recorders to Start alone; what a test calls afterwards meets the real
      // members again.
      RecordedMembers members;
      calls.log.ProgramResult("Behaviour_get_Scene", scene);
      calls.log.ProgramResult("Behaviour_get_GameObject", api::Handle(*rig));
      bodies::GameDirector_Start(vm, director);
    }
    return director;
  }

  // The engine calls worth showing, merged with the events in order.
  std::vector<std::string> Sequence() {
    std::vector<std::string> out;
    const auto& log = calls.log.calls();
    size_t e = 0;
    // Goes one step past the last call, because an event noted after the final engine call has a
    // position equal to log.size() and would otherwise be lost.
    for (size_t i = 0; i <= log.size(); ++i) {
      // The index e only moves forward, which works because positions never fall from one event to
      // the next. Events at the same position keep the order in which they were noted.
      for (; e < Events().size() && Events()[e].enginePosition == i; ++e) out.push_back(Events()[e].what);
      if (i == log.size()) break;
      const api::EngineCall& c = log[i];
      if (c.function == "Application_get_CommandLineArgs") out.push_back("args");
      if (c.function == "Scene_Find") out.push_back("find " + vm.StringOf(c.args[1].As<bk::Value>()));
      if (c.function == "GameObject_set_Active") out.push_back("activate");
      // The camera is placed last by its orthographic size: the reset size
      // after a reset.
      if (c.function == "Camera3D_set_OrthographicSize")
        out.push_back(c.args[1].As<float>() == 300.0f / 7.0f ? "reset camera" : "camera");
    }
    return out;
  }
  // The sequence without the button finds, which the order test checks.
  std::vector<std::string> Steps() {
    std::vector<std::string> s = Sequence();
    std::erase_if(s, [](const std::string& x) {
      return x.starts_with("find ") && (x.find("Button") != std::string::npos);
    });
    return s;
  }
  // Only the member calls and log lines, for the branch tables; the region
  // switch, the same on every branch, is left to the order test.
  std::vector<std::string> Members() {
    std::vector<std::string> s = Steps();
    // Works by exclusion: a new kind of entry appears in the branch tables until it is named here.
    // Entries without an argument are matched whole, those with one by their prefix.
    std::erase_if(s, [](const std::string& x) {
      return x == "args" || x == "activate" || x.starts_with("find ") || x.starts_with("env ") || x.starts_with("log ") ||
             x.starts_with("avatar") || x == "login setup" || x == "audio" || x == "volume labels" ||
             x.starts_with("label") || x.starts_with("region switch");
    });
    return s;
  }
  static std::string Switch(int32_t literal) { return Lit(literal); }
  // Uses the same literals as the start-up line itself, so only the order of the pieces and the
  // values are tested. "True" and "False" are how .NET writes a bool.
  static std::string LogLine(int32_t level, int32_t stock, bool saved) {
    return "log " + Lit(lit::StartLogLevelText) + std::to_string(level) + Lit(lit::StartLogStockText) +
           std::to_string(stock) + Lit(lit::StartLogSavedText) + (saved ? "True" : "False");
  }

  RecordedCalls calls;
  std::unique_ptr<brennik::BrennikEngine> engine;
  std::unique_ptr<brennik::EngineServices> services;
  bk::Value scene;
  // Owned by the active scene, so it is valid only as long as the engine keeps that scene.
  brennik::GameObject* rig = nullptr;  // the camera rig the director sits on
  scr::GameDirector* director = nullptr;
};


// The join token is read even though nothing asks to go online, while the account id is not. Level
// and stock are taken from the director after Start, so the test fixes the form of the log line
// and not the starting values.
TEST_F(StartUp, AnOfflineStartRunsItsStepsInOrder) {
  Started({});
  const std::vector<std::string> expected = {
      "args",
      "avatars bound",
      "login setup",
      "audio",
      "volume labels",
      "env " + Lit(lit::JoinTokenVariable),
      "load",
      "find " + Lit(lit::HudName),
      "activate",
      "label " + Lit(lit::SlotLabelName),
      "region switch 0 from on",
      "reset camera",
      "refresh",
      "save",
      LogLine(director->State->BaseLevel, director->State->MainStock, true),
  };
  EXPECT_EQ(Steps(), expected);
  EXPECT_EQ(director->CameraYaw, 0.0f) << "the camera turned back by the reset";
  EXPECT_EQ(director->CameraTargetX, 0.0f);
}

TEST_F(StartUp, EveryButtonIsFoundInItsOrderAroundTheSlotLabelAndSetToToggleMode) {
  Started({});
  std::vector<std::string> expected;
  auto find = [&](int32_t name) { expected.push_back("find " + Lit(name)); };
  // Both bounds are included, and the number follows the name directly: choices 1 to 10, rows 0 to
  // 2, sites 1 to 4.
  auto numbered = [&](int32_t name, int first, int last) {
    for (int i = first; i <= last; ++i) expected.push_back("find " + Lit(name) + std::to_string(i));
  };
  find(lit::MusicButtonName);
  find(lit::SoundButtonName);
  expected.push_back("audio");
  find(lit::ChartButtonName);
  find(lit::InspectButtonName);
  find(lit::CloseUpButtonName);
  expected.push_back("label " + Lit(lit::SlotLabelName));
  for (int32_t n : {lit::CloseButtonName, lit::OverviewButtonName, lit::RegionButtonName}) find(n);
  numbered(lit::ChoiceButtonName, 1, 10);
  for (int32_t n : {lit::PrimaryButtonName, lit::PauseButtonName, lit::RotateButtonName, lit::ResetCameraButtonName,
                    lit::SitesButtonName, lit::AutomationButtonName, lit::RateUpgradeButtonName, lit::SecondaryButtonName,
                    lit::DemolishButtonName, lit::BuildQueueButtonName})
    find(n);
  numbered(lit::RowButtonName, 0, 2);
  for (int32_t n : {lit::MainFacilityButtonName, lit::Kind8ButtonName, lit::Kind7ButtonName, lit::Large15ButtonName,
                    lit::Large16ButtonName, lit::Large17ButtonName, lit::Large18ButtonName, lit::Large14ButtonName,
                    lit::Kind13ButtonName, lit::Kind6ButtonName})
    find(n);
  numbered(lit::SiteButtonName, 1, 4);
  expected.push_back("reset camera");

  std::vector<std::string> seen = Sequence();
  // The entries that are not finds stay as anchors. They show, for example, that the music and
  // sound buttons are found before the audio settings are initialised.
  std::erase_if(seen, [](const std::string& x) {
    return !(x.find("Button") != std::string::npos || x == "audio" || x.starts_with("label") || x == "reset camera");
  });
  EXPECT_EQ(seen, expected);

  // 28 single buttons, 10 choices, 3 rows and 4 sites make 45.
  EXPECT_EQ(calls.log.CallsOf("UiButton_set_ToggleMode").size(), 45u);
  for (const api::EngineCall& c : calls.log.CallsOf("UiButton_set_ToggleMode")) EXPECT_TRUE(c.args[1].As<bool>());
  // Each kept button stands for its own control.
  bk::Value primary = api::UiControl_Of(vm, api::Scene_Find(vm, scene, bk::Value::Object(rt::Literal(lit::PrimaryButtonName))));
  // Compared with a second, separate find. That find adds calls to the engine log, so it has to
  // come after the sequence has been read.
  EXPECT_EQ(orv::director::ButtonHandle(vm, director->PrimaryButton).payload, primary.payload);
  bk::Value site4 = api::UiControl_Of(
      vm, api::Scene_Find(vm, scene, bk::Value::Object(rt::StringValue(vm, u"SiteButton4").AsObject())));
  // A site's button is stored at the site's own number, so site 4 is element 4.
  EXPECT_EQ(orv::director::ButtonHandle(vm, static_cast<scr::UiButton*>(rt::ArrayLoadObject(vm, director->SiteButtons, 4))).payload,
            site4.payload);
}

// The screens, the self-test and the developer client follow the order of the arguments. The
// sign-in panel comes before them with a fixed order of its own, show and then fill, and all of
// this waits until the save is done.
TEST_F(StartUp, TheSwitchesDecideTheBranchAndPassTwoActsInArgumentOrder) {
  struct Case {
    const char* why;
    std::vector<std::string> args;
    std::map<std::string, std::string> environment;
    std::vector<std::string> members;
    // The state Start must end in, not the one asked for: the online switch without a token ends
    // with false.
    bool online;
  };
  const std::string token = Lit(lit::JoinTokenVariable);
  const std::string id = Lit(lit::AccountIdVariable);
  const std::vector<Case> cases = {
      {"no arguments: offline, loaded and saved once", {}, {}, {"load", "reset camera", "refresh", "save"}, false},
      {"online without a join token falls back to offline with the sign-in panel shown after the save",
       {Switch(lit::SwitchOnline)},
       {},
       {"load", "reset camera", "refresh", "save", "login show"},
       false},
      {"an empty join token counts as none",
       {Switch(lit::SwitchOnline)},
       {{token, ""}},
       {"load", "reset camera", "refresh", "save", "login show"},
       false},
      {"online with a token: no load, no save, and the pass-two and panel switches do nothing",
       {Switch(lit::SwitchShowLogin), Switch(lit::SwitchOpenGoals), Switch(lit::SwitchOnline),
        Switch(lit::SwitchAutoFillLogin), Switch(lit::SwitchSelfTest)},
       {{token, "tok"}, {id, "42"}},
       {"reset camera", "refresh", "refresh", "join tok 42"},
       true},
      {"online without an account id joins as id 0",
       {Switch(lit::SwitchOnline)},
       {{token, "tok"}},
       {"reset camera", "refresh", "refresh", "join tok 0"},
       true},
      {"show-login then auto-fill, after the save, whatever their order",
       {Switch(lit::SwitchAutoFillLogin), Switch(lit::SwitchShowLogin)},
       {},
       {"load", "reset camera", "refresh", "save", "login show", "login autofill"},
       false},
      {"the goals screen then the automation screen: the later wins",
       {Switch(lit::SwitchOpenGoals), Switch(lit::SwitchOpenAutomation)},
       {},
       {"load", "reset camera", "refresh", "save", "screen 14", "screen 13"},
       false},
      {"the automation screen then the goals screen",
       {Switch(lit::SwitchOpenAutomation), Switch(lit::SwitchOpenGoals)},
       {},
       {"load", "reset camera", "refresh", "save", "screen 13", "screen 14"},
       false},
      {"the self-test and the developer client, in argument order, after the sign-in panel",
       {Switch(lit::SwitchDevClient), Switch(lit::SwitchShowLogin), Switch(lit::SwitchSelfTest)},
       {},
       {"load", "reset camera", "refresh", "save", "login show", "dev client", "self-test"},
       false},
      {"a switch given twice acts once",
       {Switch(lit::SwitchShowLogin), Switch(lit::SwitchShowLogin)},
       {},
       {"load", "reset camera", "refresh", "save", "login show"},
       false},
      {"a switch inside a longer argument, or cut short, or in other case, is no switch",
       {"x" + Switch(lit::SwitchOpenGoals), Switch(lit::SwitchOpenGoals) + " ",
        Switch(lit::SwitchOnline).substr(0, Switch(lit::SwitchOnline).size() - 1), "--OPEN-AUTOMATION"},
       {{token, "tok"}},
       {"load", "reset camera", "refresh", "save"},
       false},
      {"unknown arguments between switches are ignored",
       {"--data", "/nowhere", Switch(lit::SwitchOpenAutomation), "junk"},
       {},
       {"load", "reset camera", "refresh", "save", "screen 13"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Cleared together with the engine log below, because the positions of the events count the
    // calls in that log.
    Events().clear();
    calls.log.Reset(true);
    scr::GameDirector* d = Started(c.args, c.environment);
    EXPECT_EQ(Members(), c.members);
    EXPECT_EQ(d->Online != 0, c.online);
    std::vector<std::string> logs = Sequence();
    std::erase_if(logs, [](const std::string& x) { return !x.starts_with("log "); });
    if (c.online) {
      EXPECT_TRUE(logs.empty()) << "an online start logs no start-up line";
      EXPECT_EQ(d->State->MainStock, 0);
      EXPECT_EQ(d->State->MainPaused, 1);
    } else {
      // The whole list is compared, so a second start-up line would fail too. The line says "True"
      // although the save was only recorded, so it does not depend on SaveGame's body having run.
      EXPECT_EQ(logs, std::vector<std::string>{LogLine(d->State->BaseLevel, d->State->MainStock, true)});
    }
  }
}

TEST_F(StartUp, TheFirstPassSetsTheOnlineOptionsAtAnyPosition) {
  struct Case {
    const char* why;
    std::vector<std::string> args;
    bool actOnce, pauseOnce;
  };
  const std::vector<Case> cases = {
      {"neither", {Switch(lit::SwitchOnline)}, false, false},
      {"act-once last", {Switch(lit::SwitchOnline), "x", Switch(lit::SwitchActOnce)}, true, false},
      {"pause-once first", {Switch(lit::SwitchPauseOnce), Switch(lit::SwitchOnline)}, false, true},
      {"both, the online switch between", {Switch(lit::SwitchActOnce), Switch(lit::SwitchOnline), Switch(lit::SwitchPauseOnce)},
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The token keeps these starts online; without it Start falls back to offline. The events need
    // no clearing here, since only fields of the director are checked.
    scr::GameDirector* d = Started(c.args, {{Lit(lit::JoinTokenVariable), "tok"}});
    EXPECT_EQ(d->ActOnceOption != 0, c.actOnce);
    EXPECT_EQ(d->PauseOnceOption != 0, c.pauseOnce);
  }
}

// Every member a plain offline start reaches has its body, and so has the
// developer client's, which without its token starts nothing and says
// nothing.
TEST_F(StartUp, EveryMemberAStartReachesHasItsBody) {
  // No recorders are installed here, so Start reaches the real bodies. The second argument set is
  // what leads it into the developer client as well.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--dev-client"}}) {
    brennik::ServicesOptions o;
    o.log = [](const std::string&) {};
    o.application.args = args;
    services = std::make_unique<brennik::EngineServices>(o);
    scr::GameDirector* d = NewDirector();
    calls.log.ProgramResult("Behaviour_get_Scene", scene);
    calls.log.ProgramResult("Behaviour_get_GameObject", api::Handle(*rig));
    EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_Start(vm, d); }), "no exception");
    EXPECT_TRUE(calls.log.CallsOf("NetworkManager_StartClient").empty());
  }
}

TEST_F(StartUp, AButtonThatIsNoButtonOrIsMissingEndsStart) {
  brennik::ServicesOptions o;
  services = std::make_unique<brennik::EngineServices>(o);
  scr::GameDirector* d = NewDirector();
  calls.log.ProgramResult("Behaviour_get_Scene", scene);
  // The first name belongs to an object that is not a button, so the cast fails; the second finds
  // no object, so a null is used. Only the exception's type name is looked for, which leaves its
  // message free to change.
  EXPECT_NE(Raised(vm, [&] { bodies::GameDirector_FindToggleButton(vm, d, rt::Literal(lit::PanelTitleName)); })
                .find("System.InvalidCastException"),
            std::string::npos);
  EXPECT_NE(Raised(vm, [&] { bodies::GameDirector_FindToggleButton(vm, d, rt::Literal(lit::EmptyText)); })
                .find("System.NullReferenceException"),
            std::string::npos);
}

}  // namespace
}  // namespace orv::test
