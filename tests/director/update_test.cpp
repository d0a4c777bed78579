// The frame loop of a director in the main scene, seen as one merged record
// of what it does: the members of other parts it calls (answered on their
// method records), and the engine calls that show its own steps (the touch
// count, the settings poll, the UTC clock, the avatars' clock, music, sounds,
// labels and saves). The frame's step order, the offline catch-up with its
// toasts and saves, the notice routines and the base map's polling table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/engine.hpp"
#include "brennik/input.hpp"
#include "brennik/services.hpp"
#include "director/director.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

// The UTC second the tests start from. Marks and clock moves are written relative to it, such as
// kNow - 7 for seven seconds to catch up.
constexpr int64_t kNow = 1'800'000'000;
constexpr int32_t kEscape = 0x400001;
constexpr int32_t kKeyB = 0x42;
constexpr int32_t kKeyU = 0x55;
constexpr int32_t kKeyP = 0x50;
constexpr float kDt = 0.125f;  // exact in binary, so timer arithmetic reads back exactly
// In seconds: 30 * 86400 = 2592000, the longest stretch one catch-up simulates.
constexpr int32_t kThirtyDays = 2592000;
// The polling test compares the camera's size with this for exact equality, so it has to be the
// same float that the reset produces. It is written as the float division and not as a rounded
// decimal for that reason.
constexpr float kResetSize = 300.0f / 7.0f;  // the base map camera's size after a reset

// What happened, and how many engine calls had been made before it.
struct Event {
  // The index of the engine call that came next. An event noted after three calls carries 3 and is
  // placed before the call at index 3 when the two records are merged.
  size_t enginePosition;
  std::string what;
};
// One list for the whole process, so that the answers made by Noted can write to it without
// holding the fixture. The constructor and each frame clear it, otherwise events of an earlier
// test or frame would be merged into the current one.
std::vector<Event>& Events() {
  static std::vector<Event> events;
  return events;
}
void Note(std::string what) { Events().push_back({api::EngineCallLog::Instance().calls().size(), std::move(what)}); }

// Each name becomes a loadable path in the constructor: "click" is registered as
// "Audio/click.ogg".
const char* const kClips[] = {"click",     "flight",    "work",      "work_end", "activity1", "activity3", "activity5",
                              "activity2", "activity9", "music0",    "music1",   "music2",    "music3"};

// Public, so that the setups in the tables can reach it.
class DirectorFrame : public DirectorTest {
 public:
  using ModelTest::Tile;
  using ModelTest::vm;

  // The engine services are set up before the director and the scene that use them. The members
  // declared below are already constructed at this point, so the answers on the method records are
  // in place. The closing assignments leave the director at rest: no seconds to catch up and no
  // hint waiting to be written, so each test adds just the work it wants to see.
  DirectorFrame() {
    Events().clear();
    brennik::ServicesOptions o;
    o.application.args = {"--data", folder.path()};
    // A read of this clock is not looked up in the engine call log, so it notes itself. The value
    // is read from the member at each call, which lets a test move time by assigning to now.
    o.application.utcClock = [this] {
      Note("clock");
      return now;
    };
    // The run clock notes nothing, because a read of it already shows in the engine call log as
    // Time_get_RealtimeSinceStart.
    o.application.runClock = [this] { return runTime; };
    for (const char* clip : kClips) o.loadableClips.insert(std::string("Audio/") + clip + ".ogg");
    o.log = [](const std::string&) {};
    services = std::make_unique<brennik::EngineServices>(o);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    // A fatal assertion cannot be used in a constructor, so a scene that failed to load just ends
    // the setup here. SetUp then reports the load error, and the test body, which would work on a
    // half-made fixture, does not run.
    if (!scene->loaded()) return;
    const bk::Value handle = api::Behaviour_get_Scene(vm, api::Self{d});
    scr::WorkerAvatar* avatars[3] = {d->Avatar0, d->Avatar1, d->Avatar2};
    for (int32_t i = 0; i < 3; ++i) bodies::WorkerAvatar_Init(vm, avatars[i], handle, i);
    FindButtons();
    bodies::AudioSettings_Init(vm, d->Audio);
    // Engine calls name a control by its handle, not by its scene name. This map lets the merged
    // record turn the handle back into a readable label name; a label missing from it leaves no
    // text entry there.
    for (const char* name : {"ToastLabel", "ControlHintLabel1", "ControlHintLabel2"}) labels[HandleOf(name)] = name;
    stockLabel = HandleOf("StockLabel");
    musicButton = orv::director::ButtonHandle(vm, d->MusicButton).payload;
    // With the mark equal to the clock, a frame has zero seconds to simulate until a test moves
    // now forward or the mark back.
    d->LastProcessedSecond = now;
    d->DayReference = now - 100;
    d->UiDirty = 0;
  }
  // This is the first place where a fatal assertion can stop the test: a failure here skips the
  // body.
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  // Goes from the name to the scene object, then to its UI control, and returns the payload of
  // that control's handle. Engine calls carry the same payload in their arguments, so the two can
  // be compared as plain numbers.
  uint64_t HandleOf(const std::string& name) {
    return api::UiControl_Of(vm, api::Scene_Find(vm, api::Behaviour_get_Scene(vm, api::Self{d}),
                                                 bk::Value::Object(vm.NewStringUtf8(name))))
        .payload;
  }

  // Every polled button, as Start finds them.
  void FindButtons() { FindEveryButton(vm, d); }

  // A click on the button of that scene object, waiting for its poll.
  void Click(const std::string& name) { scene->Control(name)->pressed = true; }
  // Still true after a frame means that no poll took the press, which is how a test shows that a
  // button was not reached.
  bool Pending(const std::string& name) { return scene->Control(name)->pressed; }
  // A press that a case left unpolled would act in the next case's frame. Tables that click
  // buttons therefore start each case with this.
  void ClearClicks() {
    for (const auto& o : brennik::BrennikEngine::Current()->sceneManager().Active()->objects())
      if (auto* c = o->Find<brennik::UiControlComponent>()) c->pressed = false;
  }
  // Gives the director a new state between the cases of a table, so that work finished or built in
  // one case does not reach the next. Only the state is replaced: the director's own fields, such
  // as the screen, the timers and the camera, keep their values and have to be set by the case
  // itself.
  scr::GameState* FreshState() {
    scr::GameState* s = NewState();
    rt::StoreReference(d, d->State, s);
    return s;
  }

  // One frame: the input reaches the engine's state first, then Update runs.
  void Frame(brennik::InputEvents input = {}, float dt = kDt) {
    // Both records are emptied together, because an event's position counts the engine calls since
    // the log was last reset. Clearing one without the other would merge the events at the wrong
    // places. What a test reads afterwards belongs to this frame alone.
    Events().clear();
    calls.log.Reset(true);
    source.Add(std::move(input));
    brennik::BrennikEngine::Current()->input().BeginFrame(&source);
    // Raised turns a script exception into text, so a frame that raises fails the test with the
    // exception's description. A test that wants the exception has to run the frame by hand.
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_Update(vm, d, dt); });
    EXPECT_EQ(raised, "no exception");
  }
  static brennik::InputEvents Keys(std::vector<int32_t> keys) {
    brennik::InputEvents e;
    e.keysDown = std::move(keys);
    return e;
  }
  // One finger only: enough to count as a touch, too few for a pinch to be measured.
  static brennik::InputEvents Touch() {
    brennik::InputEvents e;
    e.touches = std::vector<brennik::Vec2>{{100, 100}};
    return e;
  }

  // The members' calls merged with the engine calls that show a step.
  std::vector<std::string> Sequence() {
    // Walks the engine calls by index and puts each noted event before the call it preceded. Calls
    // that stand for a step are translated to a short name, and the others are dropped, so a new
    // kind of step stays invisible until it gets a line here.
    std::vector<std::string> out;
    const auto& log = calls.log.calls();
    size_t e = 0;
    // The loop runs one index past the last call. Events noted after the final engine call have a
    // position equal to the log's size, and this extra round is what writes them out before the
    // break.
    for (size_t i = 0; i <= log.size(); ++i) {
      for (; e < Events().size() && Events()[e].enginePosition == i; ++e) out.push_back(Events()[e].what);
      if (i == log.size()) break;
      const api::EngineCall& c = log[i];
      if (c.function == "Input_get_TouchCount") out.push_back("touch count");
      // The UI self-test steps by pressing buttons.
      if (c.function == "UiButton_Press") out.push_back("self-test");
      // Only the touch handling reads the engine's pinch factor.
      if (c.function == "Input_get_PinchFactor") out.push_back("touch");
      // One button stands for the whole settings poll. Other button polls happen in the same
      // frame, and counting them too would hide where the settings come in the order.
      if (c.function == "UiButton_get_ButtonPressed" && c.args[0].As<bk::Value>().payload == musicButton)
        out.push_back("settings");
      if (c.function == "Time_get_RealtimeSinceStart") out.push_back("time");
      if (c.function == "Audio_PlayMusic") out.push_back("music");
      if (c.function == "Audio_PlaySFX") out.push_back("sfx");
      if (c.function == "SaveData_Save") out.push_back("save");
      // The home's animations are known by the first object each looks up.
      if (c.function == "Scene_Find") {
        const std::string name = vm.StringOf(c.args[1].As<bk::Value>());
        if (name == Lit(lit::StageMarkerName)) out.push_back("fleet");
        if (name == Lit(lit::FollowIdleText)) out.push_back("home activity");
      }
      // The refresh writes the stock label first: that write stands for it.
      if (c.function == "UiLabel_set_Text" && c.args[0].As<bk::Value>().payload == stockLabel) out.push_back("refresh");
      if (c.function == "UiLabel_set_Text") {
        // The text is kept with the label's name, so a sequence checks what was written and not
        // just that something was. The stock label is not in this map and shows as "refresh"
        // alone.
        auto it = labels.find(c.args[0].As<bk::Value>().payload);
        if (it != labels.end()) out.push_back(it->second + ": " + vm.StringOf(c.args[1].As<bk::Value>()));
      }
    }
    return out;
  }
  // Only the entries among `kept`.
  std::vector<std::string> Only(const std::set<std::string>& kept) {
    // Filters without sorting or removing repeats: two refreshes in a frame still give two
    // entries, so a test can check both the order and the count.
    std::vector<std::string> s = Sequence();
    std::erase_if(s, [&](const std::string& x) { return kept.count(x) == 0; });
    return s;
  }
  // The toasts and saves, in order. The region panel writes its idle hint
  // into the toast's label while no toast shows: that is no notice.
  std::vector<std::string> Notices() {
    std::vector<std::string> s = Sequence();
    std::vector<std::string> out;
    for (const std::string& x : s) {
      if (x == "save") out.push_back(x);
      // The prefix "ToastLabel: " is 12 characters long, so substr(12) is the text alone.
      if (x.starts_with("ToastLabel: ") && x.substr(12) != Lit(lit::RegionIdleHint)) out.push_back("toast " + x.substr(12));
    }
    return out;
  }
  // Reads what the label shows now, not the call record. It therefore also works after a notice
  // routine is called directly, without a frame.
  std::string Toast() { return scene->Label("ToastLabel"); }

  template <int32_t Method>
  AnsweredRecord<Method> Noted(const char* name) {
    // The answer takes the place of the method's body: it notes the name and returns null, so
    // nothing the real method would change in the director happens. Only the pointer to the name
    // is captured, so it has to be a string literal or something else that outlives the record.
    return AnsweredRecord<Method>([name](const bk::Value*, int32_t) {
      Note(name);
      return bk::Value::Null();
    });
  }

  // Declared first, so it is destroyed last: the services are given this folder as their data
  // folder and have to be gone before it is.
  TempFolder folder;
  // Two separate clocks: the catch-up works from this one in UTC seconds, while the avatars'
  // flights and the music work from runTime. A test can move either one and leave the other still.
  int64_t now = kNow;
  double runTime = 0;
  std::unique_ptr<brennik::EngineServices> services;
  RecordedCalls calls;
  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
  brennik::ScriptedInputSource source;
  std::map<uint64_t, std::string> labels;
  uint64_t musicButton = 0;
  uint64_t stockLabel = 0;

  // The answer the online pump gives. True means the pump took the frame, and Update stops there.
  bool onlineConsumes = false;
  // The screen that was open at the moment the primary action ran, or -1 if it has not run. The
  // screen after the frame could not show whether it was opened before or after the action.
  int32_t primaryScreen = -1;

  // Reads onlineConsumes when it is called, not when the record is made, so a test can set the
  // answer in its body.
  AnsweredRecord<meth::GameDirector_UpdateOnline> online{[this](const bk::Value*, int32_t) {
    Note("online");
    return bk::Value::Int32(onlineConsumes ? 1 : 0);
  }};
  AnsweredRecord<meth::GameDirector_SyncOnline> sync = Noted<meth::GameDirector_SyncOnline>("sync");
  AnsweredRecord<meth::GameDirector_HandleSpecialViewInput> specialInput =
      Noted<meth::GameDirector_HandleSpecialViewInput>("special input");
  AnsweredRecord<meth::GameDirector_AnimateActivityMarker> marker = Noted<meth::GameDirector_AnimateActivityMarker>("marker");
  AnsweredRecord<meth::GameDirector_HandleCloseUpButtons> closeUpButtons =
      Noted<meth::GameDirector_HandleCloseUpButtons>("close-up buttons");
  AnsweredRecord<meth::GameDirector_HandleRegionInput> regionInput = Noted<meth::GameDirector_HandleRegionInput>("region input");
  AnsweredRecord<meth::GameDirector_HandleMapInput> mapInput = Noted<meth::GameDirector_HandleMapInput>("map input");
  AnsweredRecord<meth::GameDirector_PrimaryAction> primary{[this](const bk::Value*, int32_t) {
    Note("primary");
    primaryScreen = d->ScreenMode;
    return bk::Value::Null();
  }};
  AnsweredRecord<meth::GameDirector_SecondaryAction> secondary = Noted<meth::GameDirector_SecondaryAction>("secondary");
  AnsweredRecord<meth::GameDirector_RotateCamera> rotate = Noted<meth::GameDirector_RotateCamera>("rotate");
  // The frame's own call of the cursor view (the refresh calls it directly).
  AnsweredRecord<meth::GameDirector_RefreshCursorView> cursor = Noted<meth::GameDirector_RefreshCursorView>("cursor view");
  AnsweredRecord<meth::GameDirector_PlacementErrorText> placementError{
      [](const bk::Value*, int32_t) { return bk::Value::Object(rt::Literal(lit::EmptyText)); }};
  // The home-anchor view and the goal panel run for real and ask for the
  // next goal: goal 1.
  AnsweredRecord<meth::GameDirector_NextGoalCode> v9{[](const bk::Value*, int32_t) { return bk::Value::Int32(1); }};
};

// ---- the frame's steps ----

TEST_F(DirectorFrame, AFrameRunsItsStepsInOrder) {
  // Something to show at every step: a first touch, the self-test at its
  // first press, a second to catch up, all three avatars landing, music
  // asked for long enough, a worker that stopped working.
  d->SelfTestStep = 2;
  d->State->WorkerCount = 0;  // no avatar is synced by a refresh, so the avatars' clock is read by Animate alone
  // At run time 100 these returns started 99 seconds ago, so all three avatars land in this frame.
  // They still give one refresh between them.
  for (scr::WorkerAvatar* a : {d->Avatar0, d->Avatar1, d->Avatar2}) a->ReturnStartedAt = 1.0;
  runTime = 100;
  // Code 0 was requested at second 10 while code 1 is playing and no fade is left. At run time 100
  // the request is 90 seconds old, and the change of music goes through.
  d->Audio->PlayingCode = 1;
  d->Audio->RequestedCode = 0;
  d->Audio->RequestedTime = 10;
  d->Audio->FadeLeft = 0;
  d->Audio->LastActivity = 0;
  // The last state heard for worker 0 is 2, while the new state has no worker at work. That
  // difference is what gives the sound effect.
  rt::ArrayStoreInt(vm, d->Audio->LastWorkerStates, 0, 2);
  // Without this the idle hint at the end of the frame would have no reason to be written.
  d->UiDirty = 1;
  now = kNow + 1;
  Frame(Touch());
  const std::string hint = Lit(lit::TouchHintText);
  const std::vector<std::string> expected = {
      "touch count",  // the touch handling: fewer than two touches measure no pinch
      "touch",
      "touch count",
      "ControlHintLabel1: " + hint,
      "ControlHintLabel2: " + hint,
      "online",
      "settings",
      "self-test",
      "clock",
      "refresh",  // the catch-up ends with a refresh
      "time",
      "time",
      "time",
      "refresh",  // an avatar landed
      "fleet",
      "time",  // the home activity's stamp reads the run clock before its first look-up
      "home activity",
      "music",
      "sfx",
      "ToastLabel: " + hint,
      "map input",
  };
  // The whole sequence is compared, unfiltered, so a step that appears twice or in a new place
  // fails as well as one that is lacking.
  EXPECT_EQ(Sequence(), expected);
  EXPECT_NE(d->TouchSeen, 0);
}

// Work is laid out for the steps that follow the pump: a self-test press, an avatar ready to land,
// a minute to catch up and a click on the primary button. Any of them running would leave a trace.
// The touch handling comes before the pump, so its hints are written even in a frame that is
// taken.
TEST_F(DirectorFrame, TheOnlinePumpTakingTheFrameStopsEverythingAfterIt) {
  onlineConsumes = true;
  d->SelfTestStep = 1;
  d->Avatar0->ReturnStartedAt = 1.0;
  runTime = 100;
  now = kNow + 60;
  Click("PrimaryButton");
  Frame(Touch());
  const std::string hint = Lit(lit::TouchHintText);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"touch count", "touch", "touch count", "ControlHintLabel1: " + hint,
                                                  "ControlHintLabel2: " + hint, "online"}));
  EXPECT_EQ(d->LastProcessedSecond, kNow) << "nothing was simulated";
  EXPECT_TRUE(Pending("PrimaryButton")) << "no input was polled";
}

TEST_F(DirectorFrame, TheTouchHintIsWrittenOnceOnTheFirstTouch) {
  struct Case {
    const char* why;
    bool touchSeen;
    bool touches;
    bool written;
  };
  const Case cases[] = {
      {"no touch yet", false, false, false},
      {"the first touch", false, true, true},
      {"a later touch: the hints are the touch ones already", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->TouchSeen = c.touchSeen;
    Frame(c.touches ? Touch() : brennik::InputEvents{});
    std::vector<std::string> s = Sequence();
    // The first touch changes two labels, ControlHintLabel1 and ControlHintLabel2, so a write
    // counts as 2 and not 1.
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const std::string& x) { return x.starts_with("ControlHintLabel"); }),
              c.written ? 2 : 0);
    // The flag stays set once a touch was seen. A frame without touches does not clear it.
    EXPECT_EQ(d->TouchSeen != 0, c.touchSeen || c.touches);
  }
}

TEST_F(DirectorFrame, OnlineTheServerIsMirroredAndEventSoundsWaitForItsFirstState) {
  struct Case {
    const char* why;
    bool online;
    int32_t snapshots;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {"offline: the catch-up, then the sounds", false, 0, {"clock", "refresh", "sfx"}},
      {"online before the first state: mirrored, no sounds", true, 0, {"clock", "sync"}},
      {"online after the first state: mirrored, sounds", true, 1, {"clock", "sync", "sfx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->Online = c.online;
    d->SnapshotsSeen = c.snapshots;
    d->LastProcessedSecond = kNow;
    // Set again for each case, so that a sound is due in all three. Its absence in the second case
    // then comes from SnapshotsSeen being 0 and not from having nothing to play.
    d->Audio->LastActivity = 0;
    rt::ArrayStoreInt(vm, d->Audio->LastWorkerStates, 0, 2);
    now = kNow + 5;
    Frame();
    EXPECT_EQ(Only({"clock", "sync", "refresh", "sfx"}), c.steps);
    // Online the clock is read, but the mark stays at kNow although five seconds passed, since no
    // local simulation ran. Offline the same five seconds are simulated and the mark moves to kNow
    // + 5.
    EXPECT_EQ(d->LastProcessedSecond, c.online ? kNow : kNow + 5);
  }
}

TEST_F(DirectorFrame, AvatarsAllMoveOnAndOneThatLandedRefreshes) {
  struct Case {
    const char* why;
    double returnedAt[3];
    int32_t refreshes;
  };
  // With the run clock at 100, a return stamped 1.0 is 99 seconds old and has landed, while one
  // stamped 99.5 is half a second old and still flying. A stamp of 0 means that no return is under
  // way.
  const Case cases[] = {
      {"none under way", {0, 0, 0}, 0},
      {"the last one lands", {0, 0, 1.0}, 1},
      {"the first lands and the others still fly: all move on, one refresh", {1.0, 99.5, 99.5}, 1},
  };
  d->State->WorkerCount = 0;
  runTime = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::WorkerAvatar* avatars[3] = {d->Avatar0, d->Avatar1, d->Avatar2};
    for (int32_t i = 0; i < 3; ++i) avatars[i]->ReturnStartedAt = c.returnedAt[i];
    Frame();
    EXPECT_EQ(Only({"refresh"}).size(), static_cast<size_t>(c.refreshes));
    // Landing clears the stamp to 0, and a flight still running keeps its own. Had an avatar that
    // landed kept 1.0, it would land again in the next frame and refresh each time.
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_EQ(avatars[i]->ReturnStartedAt, c.returnedAt[i] == 1.0 ? 0.0 : c.returnedAt[i]) << "avatar " << i;
  }
}

TEST_F(DirectorFrame, TheViewShownTakesTheInput) {
  struct Case {
    const char* why;
    bool closeUpClick;
    bool regionView;
    int32_t screen;
    bool closeUpOn;
    bool specialExpedition;  // in mode 4 at activity 9: with the close-up on, the special view
    std::vector<std::string> steps;
    int32_t screenAfter;
  };
  // The rows go down the order of precedence: the close-up button, the special view, the close-up
  // or screen 19, the region view and last the base map. Several conditions are set at once in
  // most rows, and the steps show which of them won. For example, RegionViewOn is set together
  // with CloseUpOn, and just the close-up's input runs.
  const std::vector<Case> cases = {
      {"the close-up button over the region view closes it", true, true, 2, false, false, {"refresh"}, 0},
      {"the close-up button elsewhere opens today's close-up", true, false, 0, false, false, {"refresh"}, 19},
      {"the close-up button wins over the close-up screen's own input", true, false, 19, true, false, {"refresh"}, 19},
      {"a special view on the close-up screen", false, true, 19, true, true, {"special input"}, 19},
      {"the special view wins over the close-up", false, true, 2, true, true, {"special input"}, 2},
      {"the close-up", false, true, 2, true, false, {"marker", "close-up buttons"}, 2},
      {"screen 19 without a close-up: its buttons, and no activity to mark", false, true, 19, false, false,
       {"close-up buttons"}, 19},
      {"the region view", false, true, 2, false, false, {"region input"}, 2},
      {"the base map", false, false, 0, false, false, {"map input"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearClicks();
    if (c.closeUpClick) Click("CloseUpButton");
    d->RegionViewOn = c.regionView;
    d->ScreenMode = c.screen;
    d->CloseUpOn = c.closeUpOn;
    // Starts from 0 so that the check below can tell that the click stored today's date.
    d->CloseUpDay = 0;
    // Two seconds is longer than one frame, so a view that counts the toast down leaves 2.0 -
    // 0.125 = 1.875, and a screen that opens leaves exactly 0.
    d->ToastTimer = 2.0f;
    d->UiDirty = 1;
    d->State->Expedition->Mode = c.specialExpedition ? 4 : 0;
    d->State->Expedition->Activity = c.specialExpedition ? 9 : 0;
    Frame();
    EXPECT_EQ(Only({"refresh", "special input", "marker", "close-up buttons", "region input", "map input"}), c.steps);
    EXPECT_EQ(d->ScreenMode, c.screenAfter);
    // Every view runs a toast's time down; a screen opened ends it.
    EXPECT_EQ(d->ToastTimer, c.closeUpClick ? 0.0f : 2.0f - kDt);
    // Over the region view the click closes the view instead of opening a close-up, so there is no
    // day to compare.
    if (c.closeUpClick && !c.regionView) {
      EXPECT_EQ(d->CloseUpDay, bodies::GameState_DateDay(vm, d->State));
    }
  }
}

// ---- the offline catch-up ----

TEST_F(DirectorFrame, TheCatchUpSimulatesTheWholeSecondsPassedUpToThirtyDays) {
  struct Case {
    const char* why;
    int64_t last;  // LastProcessedSecond before the frame
    int32_t simulated;
  };
  const Case cases[] = {
      {"one second", kNow - 1, 1},
      {"seven seconds in one frame", kNow - 7, 7},
      {"the clock stands still", kNow, 0},
      {"the clock went back", kNow + 50, 0},
      {"exactly thirty days", kNow - kThirtyDays, kThirtyDays},
      {"forty days: thirty are simulated, the rest dropped", kNow - 40 * 86400, kThirtyDays},
  };
  // At the cap of 2592000 seconds the order still has 408000 left. Were it shorter than the cap,
  // it would finish on the way and its timer would no longer measure how many seconds were
  // simulated.
  constexpr int32_t kOrderTimer = 3000000;  // an order longer than the cap shows how far time went
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FreshState();
    d->State->Fleet->OrderType = 2;
    d->State->Fleet->OrderTimer = kOrderTimer;
    // A marker value: it is still there afterwards if no second was simulated, and it is
    // overwritten when the catch-up ran.
    d->State->DayCountdown = -7;
    d->LastProcessedSecond = c.last;
    Frame();
    EXPECT_EQ(d->State->Fleet->OrderTimer, kOrderTimer - c.simulated);
    // When the clock went back 50 seconds the mark stays ahead at kNow + 50, so those seconds are
    // not simulated a second time once the clock reaches them again. After forty days the mark
    // goes all the way to kNow and not to thirty days past the old one; otherwise the next frame
    // would pick up the ten days that were dropped.
    EXPECT_EQ(d->LastProcessedSecond, std::max(c.last, kNow)) << "it only moves forward";
    EXPECT_EQ(d->State->DayCountdown != -7, c.simulated > 0) << "the day countdown moves with the catch-up only";
  }
}

// The first frame takes the order from 100 to 99 and moves the mark to kNow. The second finds the
// mark equal to the clock and simulates nothing. One more second on the clock then gives 98.
TEST_F(DirectorFrame, TwoFramesInOneSecondSimulateItOnce) {
  d->State->Fleet->OrderType = 2;
  d->State->Fleet->OrderTimer = 100;
  d->LastProcessedSecond = kNow - 1;
  Frame();
  Frame();
  EXPECT_EQ(d->State->Fleet->OrderTimer, 99);
  now = kNow + 1;
  Frame();
  EXPECT_EQ(d->State->Fleet->OrderTimer, 98);
}

// The seconds are marked before they are simulated: a simulation that
// raises does not run them again on the next frame.
TEST_F(DirectorFrame, ACatchUpThatRaisesHasMarkedItsSeconds) {
  d->LastProcessedSecond = kNow - 10;
  // The simulation needs this object, so taking it away makes the catch-up raise partway through.
  d->State->Automation = nullptr;
  // The steps of Frame are written out here because Frame itself expects that nothing is raised.
  Events().clear();
  calls.log.Reset(true);
  source.Add({});
  brennik::BrennikEngine::Current()->input().BeginFrame(&source);
  EXPECT_NE(Raised(vm, [&] { bodies::GameDirector_Update(vm, d, kDt); }).find("System.NullReferenceException"),
            std::string::npos);
  EXPECT_EQ(d->LastProcessedSecond, kNow);
}


// What finished during one simulated second gives its toast and its save,
// in the catch-up's order; each case's state has the work that finishes set
// to its last second. The frame ends in the region view, so the toast's
// timer is read as the toast left it.
TEST_F(DirectorFrame, WhatFinishedIsToastedAndSavedInOrder) {
  using Setup = std::function<void(DirectorFrame&, scr::GameState*)>;
  // A setup also gets the fixture, because some need its Tile helper to place a building before it
  // can be finished or demolished.
  struct Case {
    const char* why;
    Setup setup;
    std::vector<std::string> notices;
  };
  // Adds the same "toast " prefix that Notices writes, so that expected and recorded entries
  // compare as plain strings.
  auto toast = [](const std::string& text) { return "toast " + text; };
  auto lit = [&](int32_t literal) { return toast(Lit(literal)); };
  // A work counter of 1 reaches zero in the single second each case simulates. Most finished work
  // gives a toast followed by its save, but the order and the pairing differ: the expanded map
  // saves first, a fleet order saves without a toast, and the overdue upkeep shows a toast without
  // a save. When several things finish together, the order of the list is the order in which the
  // catch-up tells them.
  const std::vector<Case> cases = {
      {"nothing finished: no toast, no save", [](DirectorFrame&, scr::GameState*) {}, {}},
      {"a fleet order moving on is saved without a toast",
       [](DirectorFrame&, scr::GameState* s) {
         s->Fleet->OrderType = 2;
         s->Fleet->OrderTimer = 5;
       },
       {"save"}},
      {"the map expanded: saved first, then the toast",
       [](DirectorFrame&, scr::GameState* s) { s->BaseCore->ExpansionWorkLeft = 1; }, {"save", lit(lit::MapExpandedText)}},
      {"the rate upgrade with the new rate; a main-facility level in the same second gives no toast",
       [](DirectorFrame&, scr::GameState* s) {
         s->BaseCore->RateUpgradeWorkLeft = 1;
         s->MainFacility->Level = 1;
         s->MainFacility->LevelUpWorkLeft = 1;
       },
       {toast(Lit(lit::RateUpgradedText) + "18" + Lit(lit::RateUnitText)), "save"}},
      {"a main-facility level alone",
       [](DirectorFrame&, scr::GameState* s) {
         s->MainFacility->Level = 1;
         s->MainFacility->LevelUpWorkLeft = 1;
       },
       {toast(Lit(lit::MainLevelReachedText) + "2"), "save"}},
      {"the main facility built while an option ended: the built text",
       [](DirectorFrame&, scr::GameState* s) {
         s->MainFacility->BuildWorkLeft = 1;
         s->MainFacility->Option = 2;
         s->MainFacility->OptionTimer = 1;
       },
       {lit(lit::MainFacilityBuiltText), "save"}},
      {"an option ended: the option-finished text and the option that ran",
       [](DirectorFrame&, scr::GameState* s) {
         s->MainFacility->Option = 2;
         s->MainFacility->OptionTimer = 1;
       },
       {toast(Lit(lit::OptionFinishedText) + Lit(lit::Option2Name)), "save"}},
      {"two finished in one second: two toasts, the later stands",
       [](DirectorFrame&, scr::GameState* s) {
         s->Kind8Facility->BuildWorkLeft = 1;
         s->Home->BuildWorkLeft = 1;
       },
       {lit(lit::Kind8BuiltText), "save", lit(lit::HomeFinishedText), "save"}},
      {"every construction at once, in the catch-up's order; the kind-17 level from 0 gives no level toast",
       [](DirectorFrame& t, scr::GameState* s) {
         s->MainFacility->BuildWorkLeft = 1;
         s->Kind8Facility->BuildWorkLeft = 1;
         for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building,
                                       s->Kind18Building}) {
           // The five buildings stand on the same tile; the case looks at their notices and not at
           // the map. They are told in the order 15, 16, 17, 18 and then 14, which differs from
           // the order of this loop.
           b->Tile = t.Tile(kFreeSpot);
           b->BuildWorkLeft = 1;
         }
         s->Kind7Producer->Tile = t.Tile(kKind7Spot);
         s->Kind7Producer->BuildWorkLeft = 1;
         s->Kind13Producer->Tile = t.Tile(kKind13Spot);
         s->Kind13Producer->BuildWorkLeft = 1;
         s->Kind6Producer->Tile = t.Tile(kKind6Spot);
         s->Kind6Producer->BuildWorkLeft = 1;
         s->Home->BuildWorkLeft = 1;
         // This is the base's own level-up, which comes last of all and takes the level to 2.
         s->LevelUpWorkLeft = 1;
       },
       {lit(lit::MainFacilityBuiltText), "save", lit(lit::Kind8BuiltText), "save", lit(lit::Kind7BuiltText), "save",
        lit(lit::Large15BuiltText), "save", lit(lit::Large16BuiltText), "save", lit(lit::Large17BuiltText), "save",
        lit(lit::Large18BuiltText), "save", lit(lit::Large14BuiltText), "save", lit(lit::Kind13BuiltText), "save",
        lit(lit::Kind6BuiltText), "save", lit(lit::HomeFinishedText), "save",
        toast(Lit(lit::BaseLevelReachedText) + "2"), "save"}},
      {"the kind-17 notices stand between the large buildings 16 and 17",
       [](DirectorFrame& t, scr::GameState* s) {
         s->Kind16Building->Tile = t.Tile(kFreeSpot);
         s->Kind16Building->BuildWorkLeft = 1;
         s->Kind17Building->Tile = t.Tile(kFreeSpot);
         s->Kind17Building->BuildWorkLeft = 1;
         s->Kind18Building->Tile = t.Tile(kFreeSpot);
         s->Kind18Building->BuildWorkLeft = 1;
         // The building already has a level before the frame, so this is not the change from 0
         // that counts as having just been built.
         s->Kind17Building->Count = 2;
         // One more step takes it from 59 to 60, the value at which the upkeep counts as overdue.
         s->UpkeepMinute = 59;  // falls due this second, with nothing to pay it
       },
       {lit(lit::Large16BuiltText), "save", lit(lit::OverviewUpkeepOverdueText), lit(lit::Large17BuiltText), "save",
        lit(lit::Large18BuiltText), "save"}},
      {"the site claims of workers 2, 1 and 0, in that order",
       [](DirectorFrame&, scr::GameState* s) {
         // Worker 0 holds site 1, worker 1 site 2 and worker 2 site 3, so the site names in the
         // toasts show that the workers are gone through backwards.
         s->WorldMap->Worker0Site = 1;
         s->WorldMap->Worker0SiteWorkLeft = 1;
         s->WorldMap->Worker1Site = 2;
         s->WorldMap->Worker1SiteWorkLeft = 1;
         s->WorldMap->Worker2Site = 3;
         s->WorldMap->Worker2SiteWorkLeft = 1;
       },
       {toast(Lit(lit::SiteName3) + Lit(lit::SiteJobFinishedText)), "save",
        toast(Lit(lit::SiteName2) + Lit(lit::SiteJobFinishedText)), "save",
        toast(Lit(lit::SiteName1) + Lit(lit::SiteJobFinishedText)), "save"}},
      {"a claim still running is no notice",
       [](DirectorFrame&, scr::GameState* s) {
         s->WorldMap->Worker0Site = 1;
         s->WorldMap->Worker0SiteWorkLeft = 5;
       },
       {}},
      {"a demolition ended and was refunded: the demolition text and its cost, saved for the changed kinds",
       [](DirectorFrame& t, scr::GameState* s) {
         s->Kind8Facility->Tile = t.Tile(kKind8Spot);
         s->DemolitionKind = 8;
         s->DemolitionWorkLeft = 1;
       },
       {toast(Lit(lit::DemolitionDoneText) + Lit(lit::Kind8RefundText)), "save"}},
      {"a demolition ended while its refund waits for room: the fixed text",
       [](DirectorFrame& t, scr::GameState* s) {
         s->Kind8Facility->Tile = t.Tile(kKind8Spot);
         // With this much in stock there is no room for the refund, so the demolition ends with
         // the refund still owed. The case before differs in having the room, and there the toast
         // names what was paid back.
         s->Kind6Producer->Stock = 250;
         s->DemolitionKind = 8;
         s->DemolitionWorkLeft = 1;
       },
       {lit(lit::DemolitionRefundWaitingText), "save"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FreshState();
    c.setup(*this, s);
    // On the region screen the frame ends in the region's input, which
    // counts the toast's time down once after the catch-up raised it.
    d->ScreenMode = 2;
    d->RegionViewOn = 1;
    // Starts at 0 so that a case without a toast also ends at exactly 0.
    d->ToastTimer = 0;
    d->LastProcessedSecond = kNow - 1;
    // The store keeps its writes from case to case, so only the difference counts. It checks the
    // saves a second way, by what reached the store and not by the call record.
    const size_t writesBefore = services->store().writes().size();
    Frame();
    EXPECT_EQ(Notices(), c.notices);
    size_t saves = static_cast<size_t>(std::count(c.notices.begin(), c.notices.end(), "save"));
    EXPECT_EQ(services->store().writes().size() - writesBefore, saves) << "the save store saw each save";
    // More notices than saves means that at least one toast is among them. The search runs from
    // the back, because a later toast replaces the text of an earlier one.
    if (c.notices.size() > static_cast<size_t>(saves)) {
      auto last = std::find_if(c.notices.rbegin(), c.notices.rend(), [](const std::string& x) { return x != "save"; });
      EXPECT_EQ("toast " + Toast(), *last) << "the last toast stands";
      // A toast is given four seconds, and the region's input takes one frame off: 4.0 - 0.125 =
      // 3.875. With several toasts in one second the time starts anew for each and does not add
      // up.
      EXPECT_EQ(d->ToastTimer, 4.0f - kDt);
    } else {
      EXPECT_EQ(d->ToastTimer, 0.0f);
    }
  }
}

// A change of the build queue saves; with work under way it also says what
// is being done now.
TEST_F(DirectorFrame, AQueueThatMovedSavesAndTellsTheWorkNow) {
  scr::GameState* s = FreshState();
  BuildBase(s, true);
  s->MainStock = 300;
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, 3, kSiteTiles[2]));
  // Taken after the entry was added and before the frame, so the count changes only if the frame
  // itself moves the queue.
  const int32_t before = bodies::PlacedItemList_Count(vm, s->BuildQueue);
  d->RegionViewOn = 1;
  d->LastProcessedSecond = kNow - 1;
  Frame();
  // The two assertions guard the case: without a queue that moved and work that is pending, the
  // notice would have no reason to appear, and a failure below would point at the wrong thing.
  ASSERT_NE(bodies::PlacedItemList_Count(vm, s->BuildQueue), before) << "the head started";
  ASSERT_TRUE(bodies::GameState_IsAnyWorkPending(vm, s));
  // The expected text is built after the frame, from the state the frame left behind, because the
  // work named in the toast is the one that has just begun.
  const std::string work = TextOf(bodies::GameDirector_WorkStatusText(vm, d));
  std::vector<std::string> n = Notices();
  ASSERT_FALSE(n.empty());
  // The save and the toast are the last two notices of the frame. Reading from the end leaves room
  // for notices that other work gave before them.
  EXPECT_EQ(n.back(), "toast " + Lit(lit::WorkNowText) + work);
  EXPECT_EQ(n[n.size() - 2], "save") << "saved before the toast";
}

TEST_F(DirectorFrame, ADemolitionNoticeNamesTheRefundOnlyWhenItWasPaid) {
  struct Case {
    const char* why;
    // The kind whose refund is still owed, or 0 once it has been paid. The notice chooses its text
    // by this, and looks at the kind passed in only to name what was paid.
    int32_t refundKind;
    int32_t kind;
    std::string toast;
  };
  const std::vector<Case> cases = {
      {"paid, kind 8: its refund text", 0, 8, Lit(lit::DemolitionDoneText) + Lit(lit::Kind8RefundText)},
      {"paid, the main facility: its refund text", 0, 10, Lit(lit::DemolitionDoneText) + Lit(lit::Kind10RefundText)},
      {"still waiting: the fixed text, whatever the kind", 8, 8, Lit(lit::DemolitionRefundWaitingText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->State->RefundKind = c.refundKind;
    bodies::GameDirector_ShowDemolitionNotice(vm, d, c.kind);
    EXPECT_EQ(Toast(), c.toast);
  }
}

TEST_F(DirectorFrame, TheKind17NoticesPutTheUpkeepBeforeTheLevel) {
  struct Case {
    const char* why;
    // The caller passes the level and the overdue flag from before the simulated second, and the
    // routine compares them with what the state holds now. A level of 0 stands for a building that
    // was not finished yet.
    int32_t levelBefore;
    bool overdueBefore;
    int32_t levelNow;
    bool overdueNow;
    std::string toast;  // empty: no toast
  };
  const std::string level3 = Lit(lit::Kind17LevelFirstText) + "3" + Lit(lit::Kind17LevelSecondText);
  const std::vector<Case> cases = {
      {"nothing changed", 2, false, 2, false, ""},
      {"fell overdue", 2, false, 2, true, Lit(lit::OverviewUpkeepOverdueText)},
      {"settled", 2, true, 2, false, Lit(lit::UpkeepSettledText)},
      {"still overdue: nothing new", 2, true, 2, true, ""},
      {"a level up", 2, false, 3, false, level3},
      {"a level up while falling overdue: the upkeep wins", 2, false, 3, true, Lit(lit::OverviewUpkeepOverdueText)},
      {"a level up while settling: the upkeep wins", 2, true, 3, false, Lit(lit::UpkeepSettledText)},
      {"a level up while staying overdue", 2, true, 3, true, level3},
      {"the level from 0: the building was finished, no level toast", 0, false, 2, false, ""},
      {"a level that fell", 3, false, 2, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Emptied before each call, because the routine leaves the label alone when there is nothing
    // to tell. Without this the text of the case before would look like a new toast.
    scene->Control("ToastLabel")->text = "";
    d->State->Kind17Building->Count = c.levelNow;
    // 60 puts the upkeep overdue, and 10 is well short of it.
    d->State->UpkeepMinute = c.overdueNow ? 60 : 10;
    bodies::GameDirector_ShowKind17Notices(vm, d, c.levelBefore, c.overdueBefore ? 1 : 0);
    EXPECT_EQ(Toast(), c.toast);
  }
}

// ---- the base map ----

TEST_F(DirectorFrame, TheIdleHintFollowsTheToastAndTheSaveAndTheTouch) {
  struct Case {
    const char* why;
    float timer;
    bool dirty;
    bool placement;
    bool saveOk;
    bool touchSeen;
    std::vector<std::string> seen;
    float timerAfter;
  };
  const std::string mouse = "ToastLabel: " + Lit(lit::MouseHintText);
  const std::vector<Case> cases = {
      {"a toast still showing keeps its label", 1.0f, true, false, true, false, {}, 0.875f},
      {"a toast running out this frame gives way", 0.125f, true, false, true, false, {mouse}, 0.0f},
      {"nothing new to say", 0.0f, false, false, true, false, {}, 0.0f},
      {"the mouse hint", 0.0f, true, false, true, false, {mouse}, 0.0f},
      {"the touch hint once a touch was seen", 0.0f, true, false, true, true, {"ToastLabel: " + Lit(lit::TouchHintText)}, 0.0f},
      {"the save-failure hint outranks the touch hint", 0.0f, true, false, false, true,
       {"ToastLabel: " + Lit(lit::SaveFailedText)}, 0.0f},
      {"while placing, the cursor view speaks instead", 0.0f, true, true, false, true, {"cursor view"}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The frame takes 0.125 off the timer: 1.0 becomes 0.875 and the toast keeps the label, while
    // 0.125 becomes exactly 0 and the hint is written in that same frame. A timer already at 0
    // does not go below it.
    d->ToastTimer = c.timer;
    d->UiDirty = c.dirty;
    d->ScreenMode = c.placement ? 3 : 0;  // the sites screen with no home placed is placement mode
    d->LastSaveOk = c.saveOk;
    d->TouchSeen = c.touchSeen;
    Frame();
    std::vector<std::string> s = Sequence();
    // The cursor view is kept next to the toast label's writes, because in placement mode it takes
    // the place of the hint.
    std::erase_if(s, [](const std::string& x) { return !x.starts_with("ToastLabel") && x != "cursor view"; });
    EXPECT_EQ(s, c.seen);
    EXPECT_EQ(d->ToastTimer, c.timerAfter);
    // The flag outlives the frame while a toast is showing, so the hint is put off and not lost.
    // Once the hint or the cursor view has been shown, the flag is cleared, which is why an idle
    // frame writes nothing.
    EXPECT_EQ(d->UiDirty != 0, c.dirty && c.timerAfter > 0);
  }
}

// One table for the base map's poll: what is clicked or pressed, on which
// screen, and what acts. A frame that ends early never reaches the map
// input; pairs of clicks show which of two steps comes first.
TEST_F(DirectorFrame, TheBaseMapPollsItsButtonsAndKeysInOrder) {
  using Setup = std::function<void(DirectorFrame&)>;
  struct Case {
    const char* why;
    int32_t screen;
    std::vector<std::string> clicks;
    std::vector<int32_t> keys;
    std::vector<std::string> acts;
    int32_t screenAfter;
    bool heldAfter;
    Setup setup = nullptr;
    int32_t largeKindAfter = -1;  // -1: not looked at
  };
  // Worker rows are polled on the screen of a finished kind-8 facility. Two workers make
  // RowButton1 a valid row, and job 7 sends the click to screen 5, which the table expects when
  // the row wins.
  auto kind8Built = [](DirectorFrame& t) {
    t.d->State->Kind8Facility->Tile = t.Tile(kKind8Spot);
    t.d->State->WorkerCount = 2;
    t.d->State->Worker1Job = 7;
  };
  auto mainBuilt = [](DirectorFrame& t) {
    t.d->State->MainFacility->Tile = t.Tile(kMainSpot);
    t.d->State->MainFacility->OptionBits = 7;  // options 1 to 3 owned
  };
  // Writes an entry straight into slot 0 of the queue, packed as 3 * 8192 plus the tile. Nothing
  // is checked or paid as it would be through Enqueue; it is there to give RowButton0 something to
  // act on.
  auto queued = [](DirectorFrame& t) { rt::ArrayStoreInt(t.vm, t.d->State->BuildQueue->Entries, 0, 3 * 8192 + kSiteTiles[3]); };
  const std::string map = "map input";
  // Clicks are flags set before the frame, so their order in a row has no effect. With Kind6Button
  // and Kind8Button both down, ending on screen 6 and not 4 shows that kind 8 is polled first. An
  // empty list of acts means that a step ended the frame before the map input. Rows said to go on
  // also list what ran after them, so moving a poll or adding an early return shows up here.
  const std::vector<Case> cases = {
      {"nothing: the map input", 0, {}, {}, {map}, 0, true},
      {"a site button", 0, {"SiteButton2"}, {}, {}, 3, false},
      {"the first site button clicked wins", 0, {"SiteButton3", "SiteButton1"}, {}, {}, 3, false},
      {"a site button before a worker row", 6, {"SiteButton1", "RowButton1"}, {}, {}, 3, false, kind8Built},
      {"a worker row before the automation button", 6, {"RowButton1", "AutomationButton"}, {}, {}, 5, false,
       kind8Built},
      {"the automation button", 0, {"AutomationButton"}, {}, {}, 13, false},
      {"the automation button on its own screen goes back to the map", 13, {"AutomationButton"}, {}, {}, 0, false},
      {"the automation button before the rate upgrade", 0, {"AutomationButton", "RateUpgradeButton"}, {}, {}, 13, false},
      {"the rate upgrade", 0, {"RateUpgradeButton"}, {}, {}, 9, false},
      {"the rate upgrade before the demolish button", 4, {"RateUpgradeButton", "DemolishButton"}, {}, {}, 9, false},
      {"the demolish button with nothing to demolish still ends the frame", 0, {"DemolishButton"}, {}, {}, 0, false},
      {"the demolish button before Escape on the demolition screen", 17, {"DemolishButton"}, {kEscape}, {}, 17, false},
      {"Escape on the demolition screen", 17, {}, {kEscape}, {}, 0, true},
      {"Escape on the demolition screen before the secondary button", 17, {"SecondaryButton"}, {kEscape}, {}, 0, true},
      {"the secondary button", 0, {"SecondaryButton"}, {}, {"secondary"}, 0, false},
      {"the secondary button before the main facility", 0, {"SecondaryButton", "MainFacilityButton"}, {}, {"secondary"}, 0,
       false},
      {"the main facility's button before its option rows", 8, {"MainFacilityButton", "RowButton2"}, {}, {}, 8,
       false, mainBuilt},
      {"an option row before the build queue", 8, {"RowButton0", "BuildQueueButton"}, {}, {}, 8, false, mainBuilt},
      {"Escape on the main facility's screen closes it and polling goes on", 8, {}, {kEscape}, {map}, 0, true, mainBuilt},
      {"the option rows of an unbuilt main facility are not polled", 8, {"RowButton0"}, {}, {map}, 8, true},
      {"the build queue", 0, {"BuildQueueButton"}, {}, {}, 7, false},
      {"the build queue before a queue row", 7, {"BuildQueueButton", "RowButton0"}, {}, {}, 7, false, queued},
      {"a queue row before the kind-8 button", 7, {"RowButton0", "Kind8Button"}, {}, {}, 7, false, queued},
      {"Escape on the queue closes it and polling goes on", 7, {}, {kEscape}, {map}, 0, true},
      // The screen of a facility not placed yet resets the camera as it opens.
      {"the kind-8 button", 0, {"Kind8Button"}, {}, {"reset camera"}, 6, false},
      {"the kind-8 button before the kind-6 button", 0, {"Kind6Button", "Kind8Button"}, {}, {"reset camera"}, 6, false},
      {"the kind-7 button before the mill", 0, {"Large15Button", "Kind7Button"}, {}, {"reset camera"}, 5, false},
      {"the large buildings 15 to 18 before 14", 0, {"Large14Button", "Large18Button"}, {}, {}, 12, false,
       nullptr, 18},
      {"the mill before the warehouse", 0, {"Large16Button", "Large15Button"}, {}, {}, 12, false, nullptr, 15},
      {"the kind-13 button before the kind-6 button", 0, {"Kind6Button", "Kind13Button"}, {}, {}, 11, false},
      {"the kind-6 button before the sites button", 0, {"Kind6Button", "SitesButton"}, {}, {"reset camera"}, 4, false},
      {"the sites button", 0, {"SitesButton"}, {}, {"reset camera"}, 3, false},
      {"key B", 0, {}, {kKeyB}, {"reset camera"}, 3, false},
      {"key B while placing cancels the placing before Escape could", 3, {}, {kKeyB, kEscape}, {}, 0, false},
      {"Escape while placing closes the screen and polling goes on", 3, {}, {kEscape}, {map}, 0, true},
      {"the close button goes on", 1, {"CloseButton"}, {}, {map}, 0, true},
      {"the overview button goes on", 0, {"OverviewButton"}, {}, {map}, 1, true},
      // Switching the region view on lets go of the press.
      {"the region button goes on", 0, {"RegionButton"}, {}, {map}, 2, false},
      {"close, then the overview", 4, {"CloseButton", "OverviewButton"}, {}, {map}, 1, true},
      {"the overview, then the region", 0, {"RegionButton", "OverviewButton"}, {}, {map}, 2, false},
      {"the region button before the primary button", 0, {"RegionButton", "PrimaryButton"}, {}, {"primary"}, 2, false},
      {"the primary button", 0, {"PrimaryButton"}, {}, {"primary"}, 0, false},
      {"the primary button before the pause button", 0, {"PrimaryButton", "PauseButton"}, {}, {"primary"}, 0, false},
      // A pause toggle opens the overview.
      {"the pause button goes on", 0, {"PauseButton"}, {}, {"pause", map}, 1, true},
      {"the pause button before the rotate button", 0, {"PauseButton", "RotateButton"}, {}, {"pause", "rotate"}, 1, false},
      {"the rotate button before the camera reset", 0, {"RotateButton", "ResetCameraButton"}, {}, {"rotate"}, 0, false},
      // The reset lets go of the press.
      {"the camera reset before key P", 0, {"ResetCameraButton"}, {kKeyP}, {"reset camera"}, 0, false},
      {"key U: the overview, then its primary action", 0, {}, {kKeyU}, {"primary", map}, 1, true},
      {"key P", 0, {}, {kKeyP}, {"pause", map}, 1, true},
      {"keys U and P", 0, {}, {kKeyP, kKeyU}, {"primary", "pause", map}, 1, true},
      {"the pause button and key P each toggle", 0, {"PauseButton"}, {kKeyP}, {"pause", "pause", map}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FreshState();
    ClearClicks();
    d->RegionViewOn = 0;  // a case before may have switched the region view on
    d->ScreenMode = c.screen;
    d->SelectedSite = 0;
    // Set as if the primary button were being held, so that a step which lets go of the press can
    // be told from one that leaves it.
    d->PrimaryHeld = 1;
    d->UiDirty = 0;
    d->ToastTimer = 0;
    // Runs after the common values are set, so a case can override them, and before the clicks are
    // placed.
    if (c.setup) c.setup(*this);
    // Zoomed and moved: a reset shows by the size and target it restores
    // (it ends the polling).
    d->CameraSize = 20;
    // Both differ from what a reset restores, the size 300 / 7 and the target 0, so a camera that
    // was left alone cannot be taken for one that was reset.
    d->CameraTargetX = 7;
    for (const std::string& b : c.clicks) Click(b);
    Frame(Keys(c.keys));
    // Offline a pause toggle saves the state it toggled: its save stands for it.
    std::vector<std::string> acts = Only({"primary", "secondary", "save", "rotate", map});
    std::replace(acts.begin(), acts.end(), std::string("save"), std::string("pause"));
    // The reset is read from the state after the frame and not from the call record, so it goes to
    // the end of the list whatever its place was.
    if (d->CameraSize == kResetSize && d->CameraTargetX == 0.0f) acts.push_back("reset camera");
    EXPECT_EQ(acts, c.acts);
    // Two toggles in one frame cancel out: the pause button together with key P gives "pause"
    // twice and leaves the state running. Only an odd number of toggles leaves it paused.
    EXPECT_EQ(d->State->MainPaused != 0, std::count(c.acts.begin(), c.acts.end(), "pause") % 2 == 1);
    EXPECT_EQ(d->ScreenMode, c.screenAfter);
    EXPECT_EQ(d->PrimaryHeld != 0, c.heldAfter);
    if (c.largeKindAfter >= 0) {
      EXPECT_EQ(d->SelectedLargeKind, c.largeKindAfter);
    }
  }
}

TEST_F(DirectorFrame, AnOptionRowSelectsItsOptionOrSaysItIsUnavailable) {
  struct Case {
    const char* why;
    // Option 1 is bit 1, option 2 is bit 2 and option 3 is bit 4: a value of 3 owns the first two,
    // and 7 owns all three.
    int32_t owned;  // option bits
    int32_t row;
    // Differs from the expected selection in the rows that select something, so the change is
    // visible. In the unavailable row the two are equal, because the click has to leave the
    // selection as it was.
    int32_t before;  // a selection the main facility's view keeps as it is
    int32_t selected;
    std::string toast;
  };
  const std::vector<Case> cases = {
      {"row 0: option 1", 0, 0, 3, 1, ""},
      {"row 1 before option 1 is owned: unavailable, the selection stays", 0, 1, 3, 3, Lit(lit::OptionUnavailableText)},
      {"row 1 once option 1 is owned", 1, 1, 3, 2, ""},
      {"row 2 without option 3: option 3, which needs no other", 0, 2, 1, 3, ""},
      {"row 2 with option 2 owned: option 3", 3, 2, 1, 3, ""},
      {"row 2 once option 3 is owned stands for option 4", 7, 2, 1, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FreshState();
    ClearClicks();
    scene->Control("ToastLabel")->text = "";
    d->State->MainFacility->Tile = Tile(kMainSpot);
    d->State->MainFacility->OptionBits = c.owned;
    d->ScreenMode = 8;
    d->SelectedOption = c.before;
    // An option was armed before the click. Any row clicked here disarms it, even the one that
    // turns out to be unavailable, so a confirmation begun for one option cannot carry over to
    // another.
    d->ArmedOption = 2;
    d->PrimaryHeld = 1;
    Click("RowButton" + std::to_string(c.row));
    Frame();
    EXPECT_EQ(d->SelectedOption, c.selected);
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_EQ(d->ArmedOption, 0);
    EXPECT_EQ(d->PrimaryHeld, 0);
    // Exactly one refresh and no map input: the click on a row ends the frame.
    EXPECT_EQ(Only({"refresh", "map input"}), std::vector<std::string>{"refresh"});
  }
}

TEST_F(DirectorFrame, AWorkerRowLooksAtItsWorkersJob) {
  struct Case {
    const char* why;
    int32_t job;  // worker 1's
    int32_t screen;
    int32_t selectedSite;  // -1: not looked at
    int32_t largeKind;     // -1: not looked at
    bool avatarCamera;     // false: the screen's opener places the camera itself
  };
  // Each job leads to the screen of the thing being worked on. Jobs 2 to 5 are site claims, with
  // the site being the job minus 1: job 2 opens site 1 and job 5 opens site 4. Jobs 14 and 18
  // share screen 12 and differ in the large kind that is selected.
  const Case cases[] = {
      {"the home anchor's job", 19, 16, -1, -1, false},
      {"the rate upgrade", 12, 9, -1, -1, true},
      {"the main facility's level-up", 11, 10, -1, -1, true},
      {"the base level-up", 9, 1, -1, -1, true},
      {"the home", 1, 3, 0, -1, true},
      {"the workshop", 14, 12, -1, 14, true},
      {"the generator", 18, 12, -1, 18, true},
      {"the kind-13 producer", 13, 11, -1, -1, true},
      {"the main facility", 10, 8, -1, -1, true},
      {"the kind-6 producer", 6, 4, -1, -1, true},
      {"the kind-7 producer", 7, 5, -1, -1, true},
      {"the kind-8 facility", 8, 6, -1, -1, true},
      {"the claim of site 1", 2, 3, 1, -1, false},
      {"the claim of site 4", 5, 3, 4, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FreshState();
    ClearClicks();
    d->State->Kind8Facility->Tile = Tile(kKind8Spot);
    d->State->WorkerCount = 2;
    d->State->Worker1Job = c.job;
    // The camera takes over x and z from the avatar's target. The height of 3 plays no part in
    // where the camera looks.
    d->Avatar1->Target = brennik::Vec3{12.5f, 3.0f, -7.25f};
    d->ScreenMode = 6;
    // This and the large kind below start at values that differ from the results looked at, so a
    // match means the click set them.
    d->SelectedSite = 2;
    d->SelectedLargeKind = 15;
    d->PrimaryHeld = 1;
    // Kept from before the frame, because the screen that opens may change both, and the expected
    // position below has to be worked out with the values in force when the camera was first
    // moved.
    const float yaw = d->CameraYaw, size = d->CameraSize;
    Click("RowButton1");
    Frame();
    // Copied out here, before ApplyCamera is called again below and moves the rig once more.
    std::vector<api::EngineCall> placements = calls.log.CallsOf("Transform_set_Position");
    EXPECT_EQ(d->ScreenMode, c.screen);
    // The camera's first placement in the frame looks at the worker's job:
    // the camera moves there before the screen opens.
    const uint64_t rig = api::GameObject_get_Transform(vm, api::Handle(scene->rig())).payload;
    // Other objects are moved in the same frame, so only the placements of the camera's rig are
    // kept.
    std::erase_if(placements, [&](const api::EngineCall& p) { return p.args[0].As<bk::Value>().payload != rig; });
    // The expected position is not written down as numbers. The camera is pointed at the job with
    // the old yaw and size, ApplyCamera places the rig, and that position is compared with the
    // first one of the frame. The values the frame left are saved here and put back afterwards,
    // because the checks that follow read them.
    const float afterX = d->CameraTargetX, afterZ = d->CameraTargetZ, afterYaw = d->CameraYaw, afterSize = d->CameraSize;
    d->CameraTargetX = 12.5f;
    d->CameraTargetZ = -7.25f;
    d->CameraYaw = yaw;
    d->CameraSize = size;
    bodies::GameDirector_ApplyCamera(vm, d);
    const brennik::Vec3 atJob = scene->rig().transform.position;
    ASSERT_FALSE(placements.empty());
    const brennik::Vec3 first = placements.front().args[1].As<brennik::Vec3>();
    // Exact equality is right for these floats: the same routine worked them out from the same
    // inputs.
    EXPECT_TRUE(first.x == atJob.x && first.y == atJob.y && first.z == atJob.z);
    d->CameraTargetX = afterX;
    d->CameraTargetZ = afterZ;
    d->CameraYaw = afterYaw;
    d->CameraSize = afterSize;
    // In the other cases the screen's opener moves the camera again after the first placement, so
    // the final target is not the worker's job.
    if (c.avatarCamera) {
      EXPECT_EQ(d->CameraTargetX, 12.5f);
      EXPECT_EQ(d->CameraTargetZ, -7.25f);
    }
    if (c.selectedSite >= 0) {
      EXPECT_EQ(d->SelectedSite, c.selectedSite);
    }
    if (c.largeKind >= 0) {
      EXPECT_EQ(d->SelectedLargeKind, c.largeKind);
    }
    EXPECT_EQ(d->PrimaryHeld, 0);
  }
}

TEST_F(DirectorFrame, AWorkerRowOfAnIdleWorkerSaysSoAndLeavesTheCamera) {
  struct Case {
    const char* why;
    int32_t kind8Work;
    int32_t workers;
    const char* row;
    // A row that is not polled keeps its press waiting and the primary button held, while one that
    // is polled takes the press and lets go.
    bool polled;
  };
  const Case cases[] = {
      {"worker 0 without a job", 0, 1, "RowButton0", true},
      {"worker 1 without a job", 0, 2, "RowButton1", true},
      {"a row beyond the hired workers is not polled", 0, 1, "RowButton1", false},
      {"rows of a kind-8 facility still being built are not polled", 3, 2, "RowButton0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FreshState();
    ClearClicks();
    scene->Control("ToastLabel")->text = "";
    d->State->Kind8Facility->Tile = Tile(kKind8Spot);
    d->State->Kind8Facility->BuildWorkLeft = c.kind8Work;
    d->State->WorkerCount = c.workers;
    // Far from the camera's target of 1 and 2, so a row that moved the camera to the idle worker
    // would be noticed.
    d->Avatar0->Target = brennik::Vec3{30, 0, 30};
    d->CameraTargetX = 1;
    d->CameraTargetZ = 2;
    d->ScreenMode = 6;
    d->PrimaryHeld = 1;
    Click(c.row);
    Frame();
    // Saying that the worker is idle is all the click does: the checks below hold the camera and
    // the screen to what they were.
    EXPECT_EQ(Toast(), c.polled ? Lit(lit::IdleWorkerText) : "");
    EXPECT_EQ(d->CameraTargetX, 1);
    EXPECT_EQ(d->CameraTargetZ, 2);
    EXPECT_EQ(d->ScreenMode, 6);
    EXPECT_EQ(d->PrimaryHeld != 0, !c.polled);
    EXPECT_EQ(Pending(c.row), !c.polled);
  }
}

TEST_F(DirectorFrame, KeyUOpensTheOverviewAndRunsItsPrimaryActionThere) {
  // Screen 1 is the overview itself. It comes last to show that key U keeps it open and does not
  // switch it off.
  for (int32_t screen : {0, 4, 6, 12, 1}) {
    SCOPED_TRACE(screen);
    FreshState();
    d->ScreenMode = screen;
    // Reset for each screen, because the value of the previous round would otherwise pass the
    // check even if the action did not run.
    primaryScreen = -1;
    Frame(Keys({kKeyU}));
    EXPECT_EQ(primaryScreen, 1);
    EXPECT_EQ(d->ScreenMode, 1);
  }
}

}  // namespace
}  // namespace orv::test
