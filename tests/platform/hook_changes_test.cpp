// Hooks that change what the engine is walking: a hook may attach scripts,
// detach them, destroy scripts and destroy objects (its own included), in
// any hook the engine calls. Whatever a hook does, no script receives a hook
// after it is gone, the start and stop of every script keep their order, and
// nothing freed is touched (the sanitizer build and the library's own bounds
// checks see to the last).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"

namespace brennik {
// Hook names in failure messages.
inline void PrintTo(Hook h, std::ostream* out) { *out << HookName(h); }
}  // namespace brennik

namespace orv {
namespace {

namespace bk = brennik::bkscript;
using brennik::GameObject;
using brennik::Hook;

enum class Action {
  kDetachOwnObjectsScripts,
  kAttachAnother,
  kDestroySelf,
  kDestroyNeighbour,
  kDestroyOwnObject,
  kDestroyOtherObject,
};

const char* ActionName(Action a) {
  switch (a) {
    case Action::kDetachOwnObjectsScripts: return "detaches the scripts of its object";
    case Action::kAttachAnother: return "attaches another script to its object";
    case Action::kDestroySelf: return "destroys itself";
    case Action::kDestroyNeighbour: return "destroys the next script of its object";
    case Action::kDestroyOwnObject: return "destroys its own object";
    case Action::kDestroyOtherObject: return "destroys the other object";
  }
  return "";
}

struct Entry {
  int frame;
  bk::ObjectHeader* script;
  Hook hook;  // the hook called; or, for a marker, the one during which it was made
  enum Kind { kHook, kDetached, kAttached } kind = kHook;
};

// The world the scripted hooks act on; one per case.
struct World {
  brennik::BrennikEngine* engine = nullptr;
  int frame = 0;
  std::vector<Entry> journal;
  std::map<bk::ObjectHeader*, GameObject*> ownerOf;
  bk::ObjectHeader* actor = nullptr;
  bk::ObjectHeader* neighbour = nullptr;
  GameObject* other = nullptr;
  Hook when = Hook::kAwake;
  Action action = Action::kAttachAnother;
  bool done = false;
  size_t objectsAfterFrames = 0;
  int foundAfterFrames = 0;

  bk::ObjectHeader* Attach(GameObject& owner) {
    bk::ObjectHeader* script = engine->vm().NewInstance(rt::TypeTable[ty::Behaviour]);
    engine->AttachScript(owner, script, brennik::kHookMaskAll);
    ownerOf[script] = &owner;
    return script;
  }

  void Act(Hook hook) {
    GameObject& own = *ownerOf[actor];
    switch (action) {
      case Action::kDetachOwnObjectsScripts:
        engine->DetachAll(own.id());
        for (auto [script, owner] : ownerOf)
          if (owner == &own) journal.push_back({frame, script, hook, Entry::kDetached});
        break;
      case Action::kAttachAnother: journal.push_back({frame, Attach(own), hook, Entry::kAttached}); break;
      case Action::kDestroySelf: engine->DestroyScript(own, actor); break;
      case Action::kDestroyNeighbour: engine->DestroyScript(own, neighbour); break;
      case Action::kDestroyOwnObject: engine->DestroyObject(own.id()); break;
      case Action::kDestroyOtherObject: engine->DestroyObject(other->id()); break;
    }
  }
};

World* g_world = nullptr;

template <Hook H>
void Scripted(bk::BkVm&, const bk::Value* args, int32_t, bk::Value* result) {
  *result = {};
  World& w = *g_world;
  bk::ObjectHeader* self = args[0].AsObject();
  w.journal.push_back({w.frame, self, H});
  if (self == w.actor && H == w.when && !w.done) {
    w.done = true;
    w.Act(H);
  }
}

struct Scripting {
  Hook hook;
  int32_t method;
  bk::Invoker invoker;
};
// Every hook the engine calls, in the order a script first meets them.
const Scripting kScripted[] = {
    {Hook::kAwake, meth::Behaviour_Awake, &Scripted<Hook::kAwake>},
    {Hook::kOnEnable, meth::Behaviour_OnEnable, &Scripted<Hook::kOnEnable>},
    {Hook::kStart, meth::Behaviour_Start, &Scripted<Hook::kStart>},
    {Hook::kFixedUpdate, meth::Behaviour_FixedUpdate, &Scripted<Hook::kFixedUpdate>},
    {Hook::kUpdate, meth::Behaviour_Update, &Scripted<Hook::kUpdate>},
    {Hook::kLateUpdate, meth::Behaviour_LateUpdate, &Scripted<Hook::kLateUpdate>},
    {Hook::kOnApplicationQuit, meth::Behaviour_OnApplicationQuit, &Scripted<Hook::kOnApplicationQuit>},
    {Hook::kOnDisable, meth::Behaviour_OnDisable, &Scripted<Hook::kOnDisable>},
    {Hook::kOnDestroy, meth::Behaviour_OnDestroy, &Scripted<Hook::kOnDestroy>},
};

bool IsPerFrame(Hook h) {
  return h == Hook::kFixedUpdate || h == Hook::kUpdate || h == Hook::kLateUpdate || h == Hook::kOnApplicationQuit;
}

constexpr int kFrames = 3;
constexpr int kShutdown = 99;

// Runs the world: object A holds the actor and its neighbour, object B one
// more script; three frames of two fixed steps each, then the shut-down.
void RunWorld(World& w) {
  brennik::HostOptions options;
  options.fixedUpdateHz = 8;
  test::EngineHost host(test::QuietSwitches(), options);
  for (const Scripting& s : kScripted) rt::MethodTable[s.method]->invoker = s.invoker;
  w.engine = host.engine.get();
  g_world = &w;
  brennik::Scene& scene = host.engine->sceneManager().CreateScene("S");
  GameObject& a = scene.AddGameObject();
  GameObject& b = scene.AddGameObject();
  w.other = &b;
  uint64_t aId = a.id(), bId = b.id();
  w.actor = w.Attach(a);
  w.neighbour = w.Attach(a);
  w.Attach(b);
  for (w.frame = 1; w.frame <= kFrames; ++w.frame) host.engine->RunFrame(0.25);
  w.objectsAfterFrames = scene.objects().size();
  w.foundAfterFrames = (host.engine->FindObject(aId) != nullptr) + (host.engine->FindObject(bId) != nullptr);
  w.frame = kShutdown;
  host.engine->Shutdown();
  g_world = nullptr;
}

// The hooks one script received, in order; of one frame only, or of all (0).
std::vector<Hook> HooksOf(const World& w, bk::ObjectHeader* script, int frame = 0) {
  std::vector<Hook> out;
  for (const Entry& e : w.journal)
    if (e.script == script && e.kind == Entry::kHook && (frame == 0 || e.frame == frame)) out.push_back(e.hook);
  return out;
}

// The order every script's hooks must keep, whatever happened around it:
// Awake, OnEnable, Start, then per-frame hooks, then OnDisable (only after
// an OnEnable) and OnDestroy, each of these at most once and OnDestroy last.
void ExpectLifecycleOrder(const std::vector<Hook>& hooks, const std::string& who) {
  SCOPED_TRACE(who);
  int phase = 0;  // 0 none, 1 awake, 2 enabled, 3 started, 4 disabled, 5 destroyed
  bool enabled = false;
  for (Hook h : hooks) {
    switch (h) {
      case Hook::kAwake: EXPECT_EQ(phase, 0) << "Awake first and once"; phase = 1; break;
      case Hook::kOnEnable: EXPECT_EQ(phase, 1) << "OnEnable right after Awake"; phase = 2; enabled = true; break;
      case Hook::kStart: EXPECT_EQ(phase, 2) << "Start right after OnEnable"; phase = 3; break;
      case Hook::kOnDisable:
        EXPECT_TRUE(enabled) << "OnDisable only after OnEnable";
        EXPECT_LT(phase, 4) << "OnDisable once, before OnDestroy";
        phase = 4;
        break;
      case Hook::kOnDestroy: EXPECT_GE(phase, 1) << "OnDestroy only after Awake"; EXPECT_LT(phase, 5); phase = 5; break;
      default:
        EXPECT_TRUE(IsPerFrame(h));
        EXPECT_EQ(phase, 3) << brennik::HookName(h) << " only between Start and the stop";
    }
  }
}

struct Case {
  Hook when;
  Action action;
};

std::vector<Case> EveryHookAndAction() {
  std::vector<Case> cases;
  for (const Scripting& s : kScripted)
    for (Action a : {Action::kDetachOwnObjectsScripts, Action::kAttachAnother, Action::kDestroySelf,
                     Action::kDestroyNeighbour, Action::kDestroyOwnObject, Action::kDestroyOtherObject})
      cases.push_back({s.hook, a});
  return cases;
}

bool DuringShutdown(Hook h) { return h == Hook::kOnApplicationQuit || h == Hook::kOnDisable || h == Hook::kOnDestroy; }

TEST(HookChanges, WhateverAHookChangesNoScriptHearsAfterItIsGoneAndEveryLifecycleKeepsItsOrder) {
  for (const Case& c : EveryHookAndAction()) {
    std::string why = std::string("a script that ") + ActionName(c.action) + " in " + brennik::HookName(c.when);
    SCOPED_TRACE(why);
    World w;
    w.when = c.when;
    w.action = c.action;
    RunWorld(w);
    ASSERT_TRUE(w.done) << "the actor reached its hook";
    std::vector<bk::ObjectHeader*> scripts;
    for (auto [script, owner] : w.ownerOf) scripts.push_back(script);
    for (bk::ObjectHeader* script : scripts) {
      std::string who = script == w.actor ? "the actor" : script == w.neighbour ? "the neighbour" : "another script";
      std::vector<Hook> hooks = HooksOf(w, script);
      ExpectLifecycleOrder(hooks, who);
      // Detached: nothing after the marker. Otherwise every script that woke
      // up is destroyed exactly once by the end of the run.
      bool detached = false;
      int attachedIn = 0;
      for (const Entry& e : w.journal) {
        if (e.script != script) continue;
        if (e.kind == Entry::kDetached) detached = true;
        else if (e.kind == Entry::kAttached) attachedIn = e.frame;
        else {
          EXPECT_FALSE(detached) << who << " heard " << brennik::HookName(e.hook) << " after it was detached";
          if (attachedIn != 0 && e.hook == Hook::kAwake) {
            EXPECT_EQ(e.frame, attachedIn + 1) << who << " attached in a hook starts at the next frame";
          }
        }
      }
      if (!detached && !hooks.empty()) {
        EXPECT_EQ(std::count(hooks.begin(), hooks.end(), Hook::kOnDestroy), 1) << who;
      }
      if (attachedIn == kShutdown) { EXPECT_TRUE(hooks.empty()) << "attached during the shut-down: never started"; }
    }
    // A destroyed object is out of its scene once no hook runs any more.
    bool destroysAnObject = c.action == Action::kDestroyOwnObject || c.action == Action::kDestroyOtherObject;
    size_t left = destroysAnObject && !DuringShutdown(c.when) ? 1 : 2;
    EXPECT_EQ(w.objectsAfterFrames, left);
    EXPECT_EQ(w.foundAfterFrames, static_cast<int>(left));
  }
}

// The hooks of the scripts nearest to a change, exactly, in the frame of
// the change (the shut-down counts as one).
TEST(HookChanges, TheScriptsNextToAChangeHearExactlyWhatIsDue) {
  using H = Hook;
  const std::vector<H> firstFrame = {H::kAwake,       H::kOnEnable,    H::kStart, H::kFixedUpdate,
                                     H::kFixedUpdate, H::kUpdate, H::kLateUpdate};
  const std::vector<H> quitAndStop = {H::kOnApplicationQuit, H::kOnDisable, H::kOnDestroy};
  struct Exact {
    const char* why;
    Hook when;
    Action action;
    int frame;
    std::vector<H> actor;
    std::vector<H> neighbour;
  };
  const std::vector<Exact> cases = {
      {"detached in Awake: no OnEnable on the removed entry, and the neighbour never starts", H::kAwake,
       Action::kDetachOwnObjectsScripts, 1, {H::kAwake}, {}},
      {"destroyed in Awake: its stop follows at once, without OnDisable as OnEnable never ran", H::kAwake,
       Action::kDestroySelf, 1, {H::kAwake, H::kOnDestroy}, firstFrame},
      {"its neighbour destroyed in OnEnable: the neighbour never wakes", H::kOnEnable, Action::kDestroyNeighbour, 1,
       firstFrame, {}},
      {"its object destroyed in the first Update: both stop there, the neighbour before its own Update", H::kUpdate,
       Action::kDestroyOwnObject, 1,
       {H::kAwake, H::kOnEnable, H::kStart, H::kFixedUpdate, H::kFixedUpdate, H::kUpdate, H::kOnDisable, H::kOnDestroy},
       {H::kAwake, H::kOnEnable, H::kStart, H::kFixedUpdate, H::kFixedUpdate, H::kOnDisable, H::kOnDestroy}},
      {"destroyed in its own OnDisable: its OnDestroy still follows", H::kOnDisable, Action::kDestroySelf, kShutdown,
       quitAndStop, quitAndStop},
      {"its object destroyed in its own OnDestroy: nothing runs twice", H::kOnDestroy, Action::kDestroyOwnObject,
       kShutdown, quitAndStop, quitAndStop},
  };
  for (const Exact& c : cases) {
    SCOPED_TRACE(c.why);
    World w;
    w.when = c.when;
    w.action = c.action;
    RunWorld(w);
    EXPECT_EQ(HooksOf(w, w.actor, c.frame), c.actor);
    EXPECT_EQ(HooksOf(w, w.neighbour, c.frame), c.neighbour);
  }
}

TEST(HookChanges, AScriptAttachedInAHookStartsAtTheNextFrameBeforeItsFirstUpdate) {
  for (Hook when : {Hook::kStart, Hook::kFixedUpdate, Hook::kUpdate, Hook::kLateUpdate}) {
    SCOPED_TRACE(brennik::HookName(when));
    World w;
    w.when = when;
    w.action = Action::kAttachAnother;
    RunWorld(w);
    const Entry* attached = nullptr;
    for (const Entry& e : w.journal)
      if (e.kind == Entry::kAttached) attached = &e;
    ASSERT_NE(attached, nullptr);
    std::vector<Entry> own;
    for (const Entry& e : w.journal)
      if (e.script == attached->script && e.kind == Entry::kHook) own.push_back(e);
    ASSERT_GE(own.size(), 4u);
    EXPECT_EQ(attached->frame, 1);
    EXPECT_EQ(own[0].hook, Hook::kAwake);
    EXPECT_EQ(own[0].frame, 2) << "nothing in the frame it was attached in";
    EXPECT_EQ(own[2].hook, Hook::kStart);
    EXPECT_EQ(own[3].frame, 2) << "its first per-frame hook follows in the same frame";
  }
}

// Outside any hook a destroyed object goes at once; the script side hears of
// it through the Dispatcher; nothing attaches to it any more.
TEST(HookChanges, AnObjectDestroyedOutsideAHookStopsItsScriptsTellsTheDispatcherAndGoesAtOnce) {
  World w;
  test::EngineHost host;
  for (const Scripting& s : kScripted) rt::MethodTable[s.method]->invoker = s.invoker;
  w.engine = host.engine.get();
  g_world = &w;
  test::RecordedCalls calls;
  brennik::Scene& scene = host.engine->sceneManager().CreateScene("S");
  GameObject& a = scene.AddGameObject();
  uint64_t id = a.id();
  bk::ObjectHeader* script = w.Attach(a);
  w.frame = 1;
  host.engine->RunFrame(0.25);
  host.engine->DestroyObject(id);
  EXPECT_EQ(HooksOf(w, script).back(), Hook::kOnDestroy);
  EXPECT_TRUE(scene.objects().empty()) << "freed at once: no hook was running";
  EXPECT_EQ(host.engine->FindObject(id), nullptr);
  auto told = calls.log.CallsOf("Dispatcher_OnGameObjectDestroyedNative");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].args, std::vector<bk::api::CallArg>{id});
  host.engine->DestroyObject(id);
  EXPECT_EQ(calls.log.CallsOf("Dispatcher_OnGameObjectDestroyedNative").size(), 1u) << "a second destroy does nothing";
  g_world = nullptr;
}

}  // namespace
}  // namespace orv
