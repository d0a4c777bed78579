// The self-test switch in a start of the real program, and each group of
// checks made to fail by an answered rule or camera record. A group's line
// is the only thing that tells its result, so the tests read the log: which
// lines, in which order, on which frame.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brennik/engine.hpp"
#include "director/director.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/raised.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

// The literal texts as the run's VM held them: they are kept once read, for
// the comparisons after the run's VM has gone.
std::map<int32_t, std::string>& KeptTexts() {
  static std::map<int32_t, std::string> texts;
  return texts;
}
std::string L(int32_t literal) {
  auto it = KeptTexts().find(literal);
  if (it != KeptTexts().end()) return it->second;
  const bk::StringObject* s = rt::Literal(literal);
  std::string out;
  for (int32_t i = 0; i < s->length; ++i) out += static_cast<char>(s->units[i]);
  KeptTexts()[literal] = out;
  return out;
}
std::string Step(int32_t screen, const char* yaw) {
  return L(lit::SelfTestStepLeadText) + std::to_string(screen) + L(lit::SelfTestStepYawText) + yaw;
}

// Every self-test line the log can hold but the step lines.
const int32_t kResultTexts[] = {
    lit::SelfTestChartPassText,      lit::SelfTestChartFailText,      lit::SelfTestWaitPassText,
    lit::SelfTestWaitFailText,       lit::SelfTestLevelUpPassText,    lit::SelfTestLevelUpFailText,
    lit::SelfTestExpeditionPassText, lit::SelfTestExpeditionFailText, lit::SelfTestZoomPassText,
    lit::SelfTestZoomFailText,       lit::SelfTestUiPassText,         lit::SelfTestUiFailText,
};
bool IsSelfTestLine(const std::string& line) {
  if (line.starts_with(L(lit::SelfTestStepLeadText))) return true;
  for (int32_t t : kResultTexts)
    if (line == L(t)) return true;
  return false;
}

// Members another part of the game builds and this tree may still lack:
// until they have a body, a start answers them with nothing, but for the two
// the UI self-test walks through (the region view switch and the region
// view's overview button). A member with a body is left as it is.
class StandInsForMissingBodies {
 public:
  StandInsForMissingBodies() {
    for (int32_t m = 0; m < kMethodCount; ++m) {
      bk::RtMethod* record = rt::MethodTable[m];
      if (record->invoker != nullptr || record->body != nullptr) continue;
      replaced_.push_back(m);
      record->invoker = m == meth::GameDirector_SetRegionView    ? &RegionSwitch
                        : m == meth::GameDirector_HandleRegionInput ? &RegionButtons
                                                                    : &Nothing;
    }
  }
  ~StandInsForMissingBodies() {
    for (int32_t m : replaced_) rt::MethodTable[m]->invoker = nullptr;
  }

 private:
  static void Nothing(bk::BkVm&, const bk::Value*, int32_t, bk::Value* result) { *result = bk::Value::Null(); }
  static void RegionSwitch(bk::BkVm&, const bk::Value* args, int32_t, bk::Value* result) {
    static_cast<scr::GameDirector*>(bk::ValueToObject(args[0]))->RegionViewOn = bk::ValueToInt32(args[1]);
    *result = bk::Value::Null();
  }
  static void RegionButtons(bk::BkVm& vm, const bk::Value* args, int32_t, bk::Value* result) {
    auto* d = static_cast<scr::GameDirector*>(bk::ValueToObject(args[0]));
    if (bodies::GameDirector_ButtonClicked(vm, d, d->OverviewButton)) bodies::GameDirector_OpenOverview(vm, d);
    *result = bk::Value::Null();
  }
  std::vector<int32_t> replaced_;
};

// A start with the self-test switch and `frames` frames after it; the
// self-test lines of each frame, frame 1 first.
struct SelfTestRun {
  std::vector<std::vector<std::string>> linesByFrame;
  std::vector<std::string> lines;
  std::string startLine;
};

// Answers a test gives on method records for the length of one run; made
// once the run's VM has bound its bodies and dropped before it goes.
using Answers = std::function<std::shared_ptr<void>()>;

SelfTestRun RunWithSwitch(int32_t frames, const Answers& answers = {}) {
  TempFolder data;
  std::optional<StandInsForMissingBodies> standIns;
  std::shared_ptr<void> answered;
  SelfTestRun out;
  ScriptedEngine run(
      data.path(),
      [&] {
        if (answers) answered = answers();
        standIns.emplace();
      },
      {"--selftest"});
  EXPECT_TRUE(run.started()) << run.startError();
  for (int32_t t : kResultTexts) L(t);
  for (int32_t t :
       {lit::SelfTestStepLeadText, lit::SelfTestStepYawText, lit::StartLogLevelText, lit::StartLogStockText})
    L(t);
  size_t seen = 0;
  for (int32_t f = 0; f < frames; ++f) {
    EXPECT_EQ(run.Run("frame 0.1\n"), "");
    std::vector<std::string> lines;
    const auto& log = run.log();
    for (; seen < log.size(); ++seen) {
      if (IsSelfTestLine(log[seen])) {
        lines.push_back(log[seen]);
        out.lines.push_back(log[seen]);
      }
      if (log[seen].starts_with(L(lit::StartLogLevelText))) out.startLine = log[seen];
    }
    out.linesByFrame.push_back(lines);
  }
  EXPECT_EQ(run.engine().scriptExceptions(), 0u);
  brennik::GameObject* rig = run.Object("Main Camera");
  if (rig != nullptr && !rig->scripts.empty()) {
    const auto* d = static_cast<const scr::GameDirector*>(rig->scripts[0].object);
    EXPECT_EQ(d->SelfTestStep, 0) << "the UI self-test has ended";
    EXPECT_EQ(d->CameraYaw, 0.0f);
    EXPECT_EQ(d->CameraSize, 300.0f / 7.0f);
    EXPECT_EQ(d->OrbitPressed, 0) << "no orbit drag is left in progress";
  }
  standIns.reset();
  answered.reset();
  return out;
}

template <int32_t Method>
Answers Answer(typename AnsweredRecord<Method>::Answer answer) {
  return [answer] { return std::static_pointer_cast<void>(std::make_shared<AnsweredRecord<Method>>(answer)); };
}

bk::Value Nothing() { return bk::Value::Null(); }
// The VM of the run an answer is called in.
bk::BkVm& VmOf() { return brennik::BrennikEngine::Current()->vm(); }

TEST(SelfTests, WithCorrectRulesEveryLineIsAPassOnItsFrame) {
  const SelfTestRun r = RunWithSwitch(20);
  const std::vector<std::string> all = {
      L(lit::SelfTestChartPassText),      L(lit::SelfTestWaitPassText), L(lit::SelfTestLevelUpPassText),
      L(lit::SelfTestExpeditionPassText), Step(0, "0"),                 Step(2, "0"),
      Step(1, "0"),                       Step(1, "90"),                L(lit::SelfTestZoomPassText),
      Step(1, "0"),                       L(lit::SelfTestUiPassText),
  };
  EXPECT_EQ(r.lines, all);
  // The start's own frame holds the four rule and simulation lines; the UI
  // test's first step is that frame's, so step n comes on frame n.
  ASSERT_EQ(r.linesByFrame.size(), 20u);
  EXPECT_EQ(r.linesByFrame[0], std::vector<std::string>(all.begin(), all.begin() + 4));
  const std::vector<std::pair<int32_t, std::vector<std::string>>> stepFrames = {
      {5, {Step(0, "0")}},
      {8, {Step(2, "0")}},
      {11, {Step(1, "0")}},
      {14, {Step(1, "90"), L(lit::SelfTestZoomPassText)}},
      {17, {Step(1, "0"), L(lit::SelfTestUiPassText)}},
  };
  for (const auto& [frame, lines] : stepFrames)
    EXPECT_EQ(r.linesByFrame[static_cast<size_t>(frame - 1)], lines) << frame;
  // The self-tests' own game states are not the player's.
  const std::string untouched = L(lit::StartLogLevelText) + "1" + L(lit::StartLogStockText) + "60";
  EXPECT_EQ(r.startLine.rfind(untouched, 0), 0u) << r.startLine;
}

// Each check made to fail by a rule or camera operation answered wrongly:
// its own group logs the fail text, and every other group still passes.
TEST(SelfTests, EachGroupLogsItsFailTextAlone) {
  struct Case {
    const char* why;
    Answers answers;
    int32_t failing;  // the one group's pass text that turns into its fail text
  };
  const std::vector<Case> cases = {
      {"a transport trip not six longer",
       Answer<meth::Expedition_TripTime>([](const bk::Value* a, int32_t) {
         auto* e = static_cast<scr::Expedition*>(bk::ValueToObject(a[0]));
         const int32_t t = bodies::Expedition_TripTime(VmOf(), e, bk::ValueToInt32(a[1]));
         return bk::Value::Int32(t + (e->Mode == 3 ? 1 : 0));
       }),
       lit::SelfTestChartPassText},
      {"a travel time above 2047",
       Answer<meth::Expedition_TravelTimeB>([](const bk::Value*, int32_t) { return bk::Value::Int32(2048); }),
       lit::SelfTestChartPassText},
      {"a trip of no time on one pair",
       Answer<meth::Expedition_TripTime>([](const bk::Value* a, int32_t) {
         auto* e = static_cast<scr::Expedition*>(bk::ValueToObject(a[0]));
         const int32_t b = bk::ValueToInt32(a[1]);
         if (e->ChartNode == 2 && b == 3) return bk::Value::Int32(e->Mode == 3 ? 6 : 0);
         return bk::Value::Int32(bodies::Expedition_TripTime(VmOf(), e, b));
       }),
       lit::SelfTestChartPassText},
      {"a wait one tick longer",
       Answer<meth::GameState_WaitTicksFor>([](const bk::Value* a, int32_t) {
         auto* g = static_cast<scr::GameState*>(bk::ValueToObject(a[0]));
         return bk::Value::Int32(
             bodies::GameState_WaitTicksFor(VmOf(), g, bk::ValueToInt32(a[1]), bk::ValueToInt32(a[2])) + 1);
       }),
       lit::SelfTestWaitPassText},
      {"a level-up always refused", Answer<meth::GameState_StartLevelUp>([](const bk::Value*, int32_t) {
         return bk::Value::Int32(0);
       }),
       lit::SelfTestLevelUpPassText},
      {"income earned while paused", Answer<meth::GameState_AdvanceTime>([](const bk::Value* a, int32_t) {
         auto* g = static_cast<scr::GameState*>(bk::ValueToObject(a[0]));
         const int32_t paused = g->MainPaused;
         g->MainPaused = 0;
         bodies::GameState_AdvanceTime(VmOf(), g, bk::ValueToInt32(a[1]));
         g->MainPaused = paused;
         return Nothing();
       }),
       lit::SelfTestLevelUpPassText},
      {"the traveller refuses every action",
       Answer<meth::Expedition_ApplyAction>([](const bk::Value*, int32_t) { return bk::Value::Int32(0); }),
       lit::SelfTestExpeditionPassText},
      {"a task word not unpacked",
       Answer<meth::Expedition_UnpackTask>([](const bk::Value*, int32_t) { return Nothing(); }),
       lit::SelfTestExpeditionPassText},
      {"an activity word not unpacked",
       Answer<meth::Expedition_UnpackActivity>([](const bk::Value*, int32_t) { return Nothing(); }),
       lit::SelfTestExpeditionPassText},
      {"a zoom that does nothing",
       Answer<meth::GameDirector_Zoom>([](const bk::Value*, int32_t) { return Nothing(); }),
       lit::SelfTestZoomPassText},
      {"a rotate button that does not turn",
       Answer<meth::GameDirector_RotateCamera>([](const bk::Value*, int32_t) { return Nothing(); }),
       lit::SelfTestUiPassText},
  };
  const std::pair<int32_t, int32_t> groups[] = {
      {lit::SelfTestChartPassText, lit::SelfTestChartFailText},
      {lit::SelfTestWaitPassText, lit::SelfTestWaitFailText},
      {lit::SelfTestLevelUpPassText, lit::SelfTestLevelUpFailText},
      {lit::SelfTestExpeditionPassText, lit::SelfTestExpeditionFailText},
      {lit::SelfTestZoomPassText, lit::SelfTestZoomFailText},
      {lit::SelfTestUiPassText, lit::SelfTestUiFailText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const SelfTestRun r = RunWithSwitch(20, c.answers);
    std::vector<std::string> results;
    for (const std::string& line : r.lines)
      if (!line.starts_with(L(lit::SelfTestStepLeadText))) results.push_back(line);
    std::vector<std::string> expected;
    for (const auto& [pass, fail] : groups) expected.push_back(L(pass == c.failing ? fail : pass));
    EXPECT_EQ(results, expected);
  }
}

TEST(SelfTests, WithoutTheSwitchNothingIsLogged) {
  TempFolder data;
  std::optional<StandInsForMissingBodies> standIns;
  ScriptedEngine run(data.path(), [&] { standIns.emplace(); });
  ASSERT_EQ(run.Run("frames 20 0.1\n"), "");
  for (const std::string& line : run.log()) EXPECT_FALSE(IsSelfTestLine(line)) << line;
  standIns.reset();
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// The level-up sequence's time steps, with the income paused or running,
// are the same whatever its checks give; the expedition's 500 s follow.
TEST(SelfTests, TheTimeStepsAreMadeInOrderWhateverACheckGives) {
  static std::vector<std::string> steps;
  const std::vector<std::string> expected = {"7",    "4",    "100 paused", "2592000", "1000",
                                             "1000", "1000", "500"};
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "every level-up refused" : "correct rules");
    steps.clear();
    const SelfTestRun r = RunWithSwitch(20, [refused]() -> std::shared_ptr<void> {
      auto time = std::make_shared<AnsweredRecord<meth::GameState_AdvanceTime>>([](const bk::Value* a, int32_t) {
        auto* g = static_cast<scr::GameState*>(bk::ValueToObject(a[0]));
        const int32_t seconds = bk::ValueToInt32(a[1]);
        steps.push_back(std::to_string(seconds) + (g->MainPaused != 0 ? " paused" : ""));
        bodies::GameState_AdvanceTime(VmOf(), g, seconds);
        return Nothing();
      });
      if (!refused) return time;
      auto levelUp = std::make_shared<AnsweredRecord<meth::GameState_StartLevelUp>>(
          [](const bk::Value*, int32_t) { return bk::Value::Int32(0); });
      return std::make_shared<std::pair<decltype(time), decltype(levelUp)>>(time, levelUp);
    });
    // The player's own game runs its catch-up through the same record: only
    // the self-tests' steps are read, the first eight.
    ASSERT_GE(steps.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 8), expected);
    EXPECT_EQ(r.lines.size(), 11u);
  }
}

}  // namespace
}  // namespace orv::test
