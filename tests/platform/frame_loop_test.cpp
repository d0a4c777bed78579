// The stand-in engine's run: the frame loop drives scripts through the
// script-side Dispatcher, calls each hook a script advertises until its
// class reports it absent, survives script exceptions, and ends cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/collector.hpp"
#include "runtime/statics.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/test_vm.hpp"

namespace orv {
namespace {

namespace bk = brennik::bkscript;
using brennik::GameObject;

// Checks the engine's run at two levels. The fixture cases step RunFrame by hand, a quarter second
// at a time, and read back recorded calls, counters and log lines; the EngineMain cases hand a
// whole command line to Main and compare its exit code. Where a case needs a hook with behaviour
// of its own, it puts a plain function in the method's invoker before the first frame, and that
// function reports through file-level counters which the case must reset itself.
brennik::HostOptions EvenSteps() {
  brennik::HostOptions o;
  o.fixedUpdateHz = 8;  // two fixed steps in each frame of a quarter second, exactly
  return o;
}

class FrameLoop : public ::testing::Test {
 protected:
  FrameLoop() : host(test::QuietSwitches(), EvenSteps()) {}
  // Every call makes a new scene as well, so a case that wants two scripts on one object has to
  // keep the returned reference.
  GameObject& Object() { return engine.sceneManager().CreateScene("S").AddGameObject(); }
  // Goes straight to the engine, past Dispatcher_Attach, because only this way can a case choose
  // the mask of advertised hooks. The returned header serves to tell whose hook was called.
  bk::ObjectHeader* Attach(GameObject& o, int32_t type, uint32_t mask) {
    bk::ObjectHeader* script = host.vm().NewInstance(rt::TypeTable[type]);
    engine.AttachScript(o, script, mask);
    return script;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.25);
  }
  size_t Count(const char* function) { return calls.log.CallsOf(function).size(); }

  test::EngineHost host;
  // Bound to what host owns, so host must stay declared above it: members are initialised in the
  // order of their declaration.
  brennik::BrennikEngine& engine = *host.engine;
  test::RecordedCalls calls;
};

TEST_F(FrameLoop, EveryFrameEntersTheDispatcherThroughTheVm) {
  // The object carries no script: the counts below are the engine's own entries into the
  // Dispatcher, not hooks of a class.
  Object();
  Frames(3);
  EXPECT_EQ(Count("Dispatcher_cctor"), 1u) << "the static constructor runs once, first";
  EXPECT_EQ(calls.log.calls().front().function, "Dispatcher_cctor");
  // Three frames of 0.25 s at 8 steps a second make 3 * 0.25 * 8 = 6 steps.
  EXPECT_EQ(Count("Dispatcher_OnFixedUpdate"), 6u);
  EXPECT_EQ(Count("Dispatcher_OnSceneFixedUpdateNative"), 6u);
  ASSERT_EQ(Count("Dispatcher_OnUpdate"), 3u);
  EXPECT_EQ(Count("Dispatcher_OnLateUpdate"), 3u);
  EXPECT_EQ(calls.log.CallsOf("Dispatcher_OnUpdate")[0].args, std::vector<bk::api::CallArg>{0.25f});
  // A fixed step is handed its own length, 1/8 s, not the frame's 0.25. Both are exact in binary,
  // so comparing floats for equality holds.
  EXPECT_EQ(calls.log.CallsOf("Dispatcher_OnFixedUpdate")[0].args, std::vector<bk::api::CallArg>{0.125f});
  EXPECT_EQ(engine.framesRun(), 3u);
}

// Behaviour overrides nothing: each hook it is asked for runs its default
// once, which reports it absent.
TEST_F(FrameLoop, AHookTheClassDoesNotOverrideIsCalledOnceAndThenNoMore) {
  struct Case {
    const char* why;
    uint32_t mask;
    // The three hooks share one default function, so this counts the hooks that were tried, not
    // the frames. With Update and FixedUpdate advertised, five frames hold 5 updates and 10 fixed
    // steps, yet only 2 calls are expected.
    size_t floatDefaults;  // FixedUpdate, Update, LateUpdate defaults called, over five frames
  };
  const std::vector<Case> cases = {
      {"nothing advertised: no per-frame hook runs", 0, 0},
      {"Update only", brennik::kHookMaskUpdate, 1},
      {"Update and FixedUpdate, two fixed steps a frame", brennik::kHookMaskUpdate | brennik::kHookMaskFixedUpdate, 2},
      {"all three", brennik::kHookMaskAll, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    test::EngineHost fresh(test::QuietSwitches(), EvenSteps());
    // The fixture's log also records the calls made through fresh. Without the reset the counts
    // would add up from case to case: 0, 1, 3, 6 in place of 0, 1, 2, 3.
    calls.log.Reset(true);
    bk::ObjectHeader* script = fresh.vm().NewInstance(rt::TypeTable[ty::Behaviour]);
    fresh.engine->AttachScript(fresh.engine->sceneManager().CreateScene("S").AddGameObject(), script, c.mask);
    for (int i = 0; i < 5; ++i) fresh.engine->RunFrame(0.25);
    EXPECT_EQ(Count("Behaviour_NoHookFloat"), c.floatDefaults);
    EXPECT_EQ(Count("Behaviour_NoHook"), 3u) << "Awake, OnEnable and Start run once whatever the mask";
    for (const auto& call : calls.log.CallsOf("Behaviour_NoHookFloat"))
      EXPECT_EQ(call.args[0], bk::api::CallArg(bk::api::Self{script}));
  }
}

int g_updates = 0;
int g_starts = 0;

// Stand-ins for a class's own hooks: an Update that fails in its first frame.
void UpdateFailingFirst(bk::BkVm& vm, const bk::Value*, int32_t, bk::Value* result) {
  // The count goes up before the throw, so the failing call is included: four frames give
  // g_updates == 4 with one exception.
  if (++g_updates == 1) vm.Throw("System.InvalidOperationException", "the first frame fails");
  *result = {};
}
void CountingStart(bk::BkVm&, const bk::Value*, int32_t, bk::Value* result) {
  ++g_starts;
  *result = {};
}

TEST_F(FrameLoop, AScriptExceptionInAHookIsLoggedAndTheNextFrameGoesOn) {
  rt::MethodTable[meth::PlayerController_Update]->invoker = &UpdateFailingFirst;
  rt::MethodTable[meth::PlayerController_Start]->invoker = &CountingStart;
  g_updates = g_starts = 0;
  GameObject& o = Object();
  Attach(o, ty::PlayerController, brennik::kHookMaskUpdate);
  // Attached after the failing script and to the same object, so that its turn comes after the
  // exception within the first frame.
  bk::ObjectHeader* neighbour = Attach(o, ty::Behaviour, brennik::kHookMaskUpdate);
  Frames(4);
  EXPECT_EQ(g_updates, 4) << "an overridden hook is never reported absent and runs every frame";
  EXPECT_EQ(g_starts, 1);
  EXPECT_EQ(engine.scriptExceptions(), 1u);
  ASSERT_FALSE(engine.logLines().empty());
  EXPECT_EQ(engine.logLines().back(),
            "script exception in Orvandel.Scripts.PlayerController.Update: System.InvalidOperationException: the first "
            "frame fails");
  // The exception left the hook early; the VM must still have unwound its chain of frames, or the
  // next call would start on top of a dead one.
  EXPECT_EQ(host.vm().currentFrame, nullptr);
  // The failure did not keep the next script of the same object from its own hook.
  auto floats = calls.log.CallsOf("Behaviour_NoHookFloat");
  // One call in four frames: the neighbour was reached in spite of the failure, and its default
  // Update then reported itself absent.
  ASSERT_EQ(floats.size(), 1u);
  EXPECT_EQ(floats[0].args[0], bk::api::CallArg(bk::api::Self{neighbour}));
}

TEST_F(FrameLoop, DispatcherAttachHooksTheObjectFromTheNextFrameAndDetachStopsIt) {
  GameObject& o = Object();
  bk::ObjectHeader* script = host.vm().NewInstance(rt::TypeTable[ty::NetworkBehaviour]);
  // The script side names the object by its id and passes no mask, unlike AttachScript.
  bk::api::Dispatcher_Attach(host.vm(), o.id(), bk::Value::Object(script));
  ASSERT_EQ(o.scripts.size(), 1u);
  Frames(1);
  EXPECT_EQ(Count("NetworkBehaviour_OnEnable"), 1u) << "its own OnEnable, not the default";
  bk::api::Dispatcher_DetachAllNative(host.vm(), o.id());
  EXPECT_TRUE(o.scripts.empty());
  // No object has this id. The last log line must contain the number, which shows that the refusal
  // came from this call.
  bk::api::Dispatcher_Attach(host.vm(), 999999, bk::Value::Object(script));
  EXPECT_NE(engine.logLines().back().find("999999"), std::string::npos) << "an unknown object is logged, not attached";
}

// A run that allocates every frame and keeps only the newest of it: the
// collector must keep the live heap bounded and never free what is reachable.
void UpdateAllocating(bk::BkVm& vm, const bk::Value*, int32_t, bk::Value* result) {
  ++g_updates;
  // One array, eight boxes and eight strings make 17 objects a call, the figure the freed count in
  // the test is worked out from.
  bk::ArrayObject* array = vm.NewArray(bk::kSlotObject, -1, 8);
  for (int i = 0; i < 8; ++i) {
    bk::BoxObject* box = vm.NewBox(bk::Value::Object(vm.NewStringUtf8("frame garbage " + std::to_string(i))), -1);
    // An array keeps its elements either as raw object pointers in typedBytes or as Values in
    // values, and isTyped tells which. Code that reads the array back has to make the same choice.
    if (array->storage.isTyped) reinterpret_cast<bk::ObjectHeader**>(array->storage.typedBytes.data())[i] = box;
    else array->storage.values[i] = bk::Value::Object(box);
  }
  // The newest array is reachable from a static; the one before it is not.
  rt::StaticSlot<st::BuildStamp_Commit>() = array;
  *result = {};
}

TEST_F(FrameLoop, AThousandFramesThatAllocateKeepTheLiveHeapBounded) {
  brennik::EngineSwitches switches = test::QuietSwitches();
  // A small threshold, so that a thousand frames cross it many times; the test asks for more than
  // ten minor collections and at least one full one.
  switches.collectAfterBytes = 16 * 1024;
  switches.verifyBarrier = true;
  test::EngineHost run(switches, EvenSteps());
  rt::MethodTable[meth::PlayerController_Update]->invoker = &UpdateAllocating;
  rt::MethodTable[meth::PlayerController_Start]->invoker = &CountingStart;
  g_updates = 0;
  bk::ObjectHeader* script = run.vm().NewInstance(rt::TypeTable[ty::PlayerController]);
  run.engine->AttachScript(run.engine->sceneManager().CreateScene("S").AddGameObject(), script,
                           brennik::kHookMaskUpdate);
  // Taken after the script is attached and before the first frame, so that objects which were
  // there from the start do not count as growth.
  size_t startObjects = bk::UsageOf(run.vm()).objects;
  size_t most = 0;
  for (int i = 0; i < 1000; ++i) {
    run.engine->RunFrame(0.25);
    // The peak is sampled after every frame, since a look at the end alone would miss a heap that
    // swelled and shrank again.
    most = std::max(most, bk::UsageOf(run.vm()).objects);
  }
  EXPECT_EQ(g_updates, 1000);
  const brennik::CollectorTotals& totals = run.engine->collectorTotals();
  EXPECT_GT(totals.minor, 10u);
  EXPECT_GT(totals.full, 0u);
  EXPECT_EQ(totals.barrierMisses, 0u);
  // 1000 * 17 / 2 is 8500, half of the 17000 objects the hook allocates.
  EXPECT_GT(totals.objectsFreed, 1000u * 17 / 2) << "most of the 17 objects a frame were freed";
  // 2000 objects are what about 117 frames allocate; with nothing freed the heap would grow by
  // 17000.
  EXPECT_LT(most, startObjects + 2000) << "what a frame leaves behind does not pile up";
  // What is reachable survived intact: the script and the newest frame's objects.
  EXPECT_TRUE(bk::HeapHolds(run.vm(), script));
  auto* newest = static_cast<bk::ArrayObject*>(rt::StaticSlot<st::BuildStamp_Commit>());
  // Asked before the array is read, and with ASSERT, so that a freed array ends the test here and
  // is not dereferenced below.
  ASSERT_TRUE(bk::HeapHolds(run.vm(), newest));
  bk::Value first = newest->storage.isTyped
                        ? bk::Value::Object(reinterpret_cast<bk::ObjectHeader**>(newest->storage.typedBytes.data())[0])
                        : newest->storage.values[0];
  auto* box = static_cast<bk::BoxObject*>(first.AsObject());
  // Reading the text follows the whole chain from the static through array and box to the string,
  // so each link must have been kept.
  EXPECT_EQ(run.vm().StringOf(box->value), "frame garbage 0");
  // The slot is no part of run, so it is cleared before run and its heap go away.
  rt::StaticSlot<st::BuildStamp_Commit>() = nullptr;
}

// ---- the whole run ----

struct MainCase {
  const char* why;
  std::vector<std::string> args;
  std::string assembly;  // empty: the program's own
  std::string scene;
  int exitCode;
};

TEST(EngineMain, ReturnsTheCodeOfHowTheRunEnded) {
  const std::vector<MainCase> cases = {
      {"a clean run of a few frames", {"--frames", "3", "--quiet"}, "", "Scenes/Main.bkscene", 0},
      {"no frames at all", {"--frames", "0", "--quiet"}, "", "Scenes/Main.bkscene", 0},
      {"no assembly file", {"--frames", "1", "--quiet"}, "/nonexistent/Orvandel.Scripts.dll", "Scenes/Main.bkscene",
       brennik::kExitAssemblyMissing},
      {"no start-up scene file", {"--frames", "1", "--quiet"}, "", "Scenes/Missing.bkscene", brennik::kExitSceneMissing},
      {"a frame count that is no number", {"--frames", "many"}, "", "Scenes/Main.bkscene", brennik::kExitBadSwitch},
      {"a negative frame time", {"--frame-time", "-1"}, "", "Scenes/Main.bkscene", brennik::kExitBadSwitch},
      {"a switch without its value", {"--frames"}, "", "Scenes/Main.bkscene", brennik::kExitBadSwitch},
  };
  // Each failing case breaks one thing and leaves the others valid, so its exit code can have only
  // one cause.
  for (const MainCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> words = {"orvandel"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // Filled only once words is complete: a later insertion could move the strings and leave these
    // pointers dangling.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    brennik::HostOptions options;
    options.scriptAssemblyPath = c.assembly.empty() ? test::AssemblyPath() : c.assembly;
    options.startupScene = c.scene;
    EXPECT_EQ(brennik::Main(static_cast<int>(argv.size()), argv.data(), options), c.exitCode);
  }
}

// The program's own assembly with one literal changed: it loads, and its
// hash is not the one the bodies were generated from.
std::string ForeignAssemblyFile() {
  std::string bytes = test::ReadAssemblyFile();
  size_t literal = bytes.rfind("\nL\t");
  // The search starts one past the newline that opens the last L line, so it finds the newline
  // that ends it: "\nL\tabc\n" becomes "\nL\tabc!\n". The file needs at least one such line.
  bytes.insert(bytes.find('\n', literal + 1), "!");
  // A random part in the name keeps test processes running side by side from writing the same
  // file.
  std::random_device seed;
  auto path = std::filesystem::temp_directory_path() / ("orv-foreign-" + std::to_string(seed()) + ".dll");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anyone gets the path.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// What ends a run is said on stderr whatever the switches; --quiet keeps only
// the log lines of a run that goes on.
TEST(EngineMain, AFatalErrorReachesStderrEvenWhenQuiet) {
  std::string foreign = ForeignAssemblyFile();
  struct Case {
    const char* why;
    std::string assembly;
    std::string scene;
    int exitCode;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"no start-up scene file", test::AssemblyPath(), "Scenes/Missing.bkscene", brennik::kExitSceneMissing,
       "cannot read the scene: "},
      {"an assembly the bodies were not generated from", foreign, "Scenes/Main.bkscene", brennik::kExitNativeRefused,
       "does not match the program's built-in hash; native code refused"},
      {"no assembly file", "/nonexistent/Orvandel.Scripts.dll", "Scenes/Main.bkscene", brennik::kExitAssemblyMissing,
       "cannot load the script assembly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> words = {"orvandel", "--frames", "1", "--quiet"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    brennik::HostOptions options;
    options.scriptAssemblyPath = c.assembly;
    options.startupScene = c.scene;
    // The capture encloses Main alone and is ended before the checks, so their own output is not
    // mixed in. Only one capture of stderr can be open at a time, so every round has to end its
    // own.
    testing::internal::CaptureStderr();
    int code = brennik::Main(static_cast<int>(argv.size()), argv.data(), options);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.exitCode);
    // Only a part of the message is looked for, so the text around it may vary.
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
  // The loop uses EXPECT and not ASSERT, so a failed case still reaches this removal.
  std::filesystem::remove(foreign);
}

}  // namespace
}  // namespace orv
