// The engine object and its frame loop.
#include "brennik/engine.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "brennik/bkscript/api_web.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik {

namespace bk = bkscript;

namespace {

constinit BrennikEngine* g_currentEngine = nullptr;

// Indexed by hook value minus one, so the order must match the Hook enum. These are also the
// method names ResolveHook looks for in script types, so a changed spelling here stops that hook
// from being found.
constexpr const char* kHookNames[kHookCount] = {
    "Awake",          "Start",         "Update",           "FixedUpdate",        "LateUpdate",
    "OnEnable",       "OnDisable",     "OnTransformChanged", "OnTriggerEnter",   "OnTriggerExit",
    "OnCollisionEnter", "OnCollisionExit", "OnDestroy",    "OnBecameVisible",    "OnBecameInvisible",
    "OnApplicationFocus", "OnTimeScaleChanged", "OnParentChanged", "OnSceneMessage", "GetConfigurationWarnings",
    "OnValidate",     "OnDrawGizmos",  "OnApplicationPause", "OnApplicationQuit",
};

constexpr size_t kLogLinesKept = 10000;
// Fixed steps one frame may catch up; beyond that the simulation falls behind.
constexpr int kMaxFixedStepsPerFrame = 8;
// Every this many collections is a full one.
constexpr uint64_t kFullCollectionEvery = 8;

// Hook values start at 1, so value 3 gives 1 << 2 = 4. The names listed above use values up to 24,
// which fit in 32 bits.
uint32_t HookBit(Hook h) { return 1u << (static_cast<int>(h) - 1); }

bool ParseCount(std::string_view text, int64_t* out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size() && *out >= 0;
}

// strtod needs a terminated string, which a string_view does not promise, hence the copy. It also
// accepts "inf" and "nan", which isfinite turns away, and text left over after the number, as in
// "1s", fails the end test.
bool ParseSeconds(std::string_view text, double* out) {
  std::string copy(text);
  char* end = nullptr;
  *out = std::strtod(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(*out) && *out >= 0 && *out <= 3600;
}

}  // namespace

const char* HookName(Hook hook) {
  int i = static_cast<int>(hook) - 1;
  return i >= 0 && i < kHookCount ? kHookNames[i] : "";
}

bool ParseEngineSwitches(int argc, char** argv, EngineSwitches* out, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--frames") {
      const char* v = value("--frames");
      if (v == nullptr) return false;
      if (!ParseCount(v, &out->frames)) {
        *error = std::string("--frames needs a count of frames, not '") + v + "'";
        return false;
      }
    } else if (a == "--frame-time") {
      const char* v = value("--frame-time");
      if (v == nullptr) return false;
      if (!ParseSeconds(v, &out->frameTime)) {
        *error = std::string("--frame-time needs seconds from 0 to 3600, not '") + v + "'";
        return false;
      }
    } else if (a == "--script" || a == "--transcript") {
      const char* v = value(a == "--script" ? "--script" : "--transcript");
      if (v == nullptr) return false;
      (a == "--script" ? out->scriptPath : out->transcriptPath) = v;
    } else if (a == "--play") {
      out->play = true;
    } else if (a == "--no-hud") {
      out->suppressHud = true;
    } else if (a == "--quiet") {
      out->quiet = true;
    }
  }
  if (out->play && !out->scriptPath.empty()) {
    *error = "--play and --script cannot both drive the frames";
    return false;
  }
  return true;
}

// The hook being called: the default bodies report against it.
struct BrennikEngine::HookCall {
  GameObject* owner;
  uint64_t serial;
  bk::ObjectHeader* object;
  Hook hook;
  HookCall* previous;
};

// Held by every pass over the scripts and every hook call: while one is,
// destroyed objects stay allocated, so no caller up the stack is left
// holding a freed object. The last one to end frees them.
class BrennikEngine::Busy {
 public:
  explicit Busy(BrennikEngine& engine) : engine_(engine) { ++engine_.busy_; }
  ~Busy() {
    if (--engine_.busy_ == 0 && engine_.destroyedWaiting_) engine_.RemoveDestroyedObjects();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  BrennikEngine& engine_;
};

BrennikEngine::BrennikEngine(bk::BkVm& vm, const HostOptions& options, const EngineSwitches& switches)
    : vm_(&vm),
      options_(options),
      switches_(switches),
      scenes_(*this),
      network_(std::make_unique<NetworkManager>(*this)),
      previous_(g_currentEngine) {
  hudSuppressed = switches.suppressHud ? 1 : 0;
  uiRoot.referenceWidth = options.uiReferenceWidth;
  uiRoot.referenceHeight = options.uiReferenceHeight;
  g_currentEngine = this;
}

BrennikEngine::~BrennikEngine() {
  network_.reset();  // closes a connection without raising script events
  scenes_.UnloadAll();
  if (g_currentEngine == this) g_currentEngine = previous_;
}

BrennikEngine* BrennikEngine::Current() { return g_currentEngine; }

void BrennikEngine::PostToEngineThread(std::function<void()> task) { queue_.push_back(std::move(task)); }

size_t BrennikEngine::DrainEngineThreadQueue() {
  size_t ran = 0;
  while (!queue_.empty()) {
    // Taken out of the queue before it runs, so a task may post more tasks; those run in this same
    // drain.
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    task();
    ++ran;
  }
  return ran;
}

void BrennikEngine::Log(std::string line) {
  if (!switches_.quiet) std::fprintf(stderr, "brennik: %s\n", line.c_str());
  log_.push_back(std::move(line));
  ++logLinesWritten_;
  if (log_.size() > kLogLinesKept) log_.pop_front();
}

void BrennikEngine::LogFatal(std::string line) {
  std::fprintf(stderr, "brennik: %s\n", line.c_str());
  log_.push_back(std::move(line));
  ++logLinesWritten_;
  if (log_.size() > kLogLinesKept) log_.pop_front();
}

void BrennikEngine::LogScriptException(const std::string& where, bk::ObjectHeader* exception) {
  ++scriptExceptions_;
  // A member without a body raises on every call, frame after frame: its
  // first report names it, the rest are only counted.
  if (vm_->ExceptionTypeName(exception) == "System.MissingMethodException") {
    std::string message = vm_->ExceptionMessage(exception);
    for (const std::string& m : missingMethodsReported_)
      if (m == message) return;
    missingMethodsReported_.push_back(std::move(message));
  }
  Log("script exception in " + where + ": " + vm_->ExceptionTypeName(exception) + ": " + vm_->ExceptionMessage(exception));
}

// ---- scripts ----

bool BrennikEngine::FindScriptType(std::string_view qualifiedName, bk::ScriptTypeRecord* out) {
  // The static get_TypeInfos methods are gathered on the first lookup and kept. The flag is set
  // even when none is found, so methods added to the VM afterwards go unnoticed while it stays
  // set.
  if (!registriesFound_) {
    registriesFound_ = true;
    for (bk::RtMethod* m : vm_->methods)
      if (m->owner != nullptr && (m->flags & bk::kMethodStatic) != 0 && std::strcmp(m->name, "get_TypeInfos") == 0)
        registryGetters_.push_back(m);
    // Runs parallel to registryGetters_, one flag for each getter, so a registry that throws on
    // every lookup is logged once.
    registryFailureLogged_.assign(registryGetters_.size(), false);
  }
  bk::Value key = bk::Value::Object(vm_->NewStringUtf8(qualifiedName));
  for (size_t i = 0; i < registryGetters_.size(); ++i) {
    bk::Value table;
    try {
      table = vm_->Invoke(registryGetters_[i], nullptr, 0);
    } catch (const bk::BkThrow& thrown) {
      if (!registryFailureLogged_[i]) {
        registryFailureLogged_[i] = true;
        LogScriptException(std::string(registryGetters_[i]->owner->fullName) + ".TypeInfos", thrown.exception);
      }
      continue;
    }
    bk::Value record;
    if (table.tag != bk::kTagObject || !vm_->DictionaryGet(table.AsObject(), key, &record)) continue;
    if (bk::ReadScriptTypeRecord(*vm_, bk::ValueToObject(record), out)) return true;
  }
  return false;
}

// Null means an unknown type, no factory, a factory that threw or one that returned null; hookMask
// is left alone in the first three cases. The new object is in no list that AppendRoots reports
// until AttachScript takes it, so no collection may come between unless something else holds it.
bk::ObjectHeader* BrennikEngine::CreateScript(std::string_view qualifiedName, uint32_t* hookMask) {
  bk::ScriptTypeRecord record;
  if (!FindScriptType(qualifiedName, &record) || record.factory == nullptr) return nullptr;
  bk::ObjectHeader* script = nullptr;
  try {
    script = bk::ValueToObject(vm_->InvokeDelegate(record.factory, nullptr, 0));
  } catch (const bk::BkThrow& thrown) {
    LogScriptException(std::string(qualifiedName) + " factory", thrown.exception);
    return nullptr;
  }
  if (hookMask != nullptr) *hookMask = record.hookMask;
  return script;
}

bool BrennikEngine::FirstReportOfUnknownScript(std::string_view qualifiedName) {
  for (const std::string& n : unknownScriptsReported_)
    if (n == qualifiedName) return false;
  unknownScriptsReported_.emplace_back(qualifiedName);
  return true;
}

void BrennikEngine::AttachScript(GameObject& owner, bk::ObjectHeader* script, uint32_t hookMask) {
  if (script == nullptr || owner.destroyed()) return;
  AttachedScript s;
  s.object = script;
  s.hookMask = hookMask;
  // The serial still names the same attachment after entries around it have moved or gone. No hook
  // runs here; StartPendingScripts finds the new entry by its awake flag.
  s.serial = nextScriptSerial_++;
  owner.scripts.push_back(s);
}

GameObject* BrennikEngine::FindObject(uint64_t id) const {
  for (const auto& scene : scenes_.scenes())
    for (const auto& o : scene->objects())
      if (o->id() == id && !o->destroyed()) return o.get();
  return nullptr;
}

void BrennikEngine::DetachAll(uint64_t id) {
  if (GameObject* o = FindObject(id)) o->scripts.clear();
}

// The pointer is good only until the list changes, so StartScript and StopScript ask again after
// their hooks. ref.owner is followed unchecked: a Busy must be held while refs are in use, or the
// owner could be freed.
AttachedScript* BrennikEngine::Live(const ScriptRef& ref) const {
  for (AttachedScript& s : ref.owner->scripts)
    if (s.serial == ref.serial) return &s;
  return nullptr;
}

void BrennikEngine::CallHookOn(const ScriptRef& ref, Hook hook, const bk::Value* args, int32_t count) {
  std::vector<AttachedScript>& scripts = ref.owner->scripts;
  for (size_t i = 0; i < scripts.size(); ++i)
    if (scripts[i].serial == ref.serial) return CallHook(*ref.owner, i, hook, args, count);
}

// Each step asks again whether the script is still attached: the step
// before may have detached or destroyed it, or its object.
void BrennikEngine::StartScript(const ScriptRef& ref) {
  AttachedScript* s = Live(ref);
  if (s == nullptr || s->awake) return;
  // Set before the hook, so a pass begun inside Awake does not start the script again. The same
  // order holds below: OnEnable and Start find their own flag already set.
  s->awake = true;
  CallHookOn(ref, Hook::kAwake, nullptr, 0);
  s = Live(ref);
  if (s == nullptr || s->stopped) return;
  s->enabled = true;
  CallHookOn(ref, Hook::kOnEnable, nullptr, 0);
  s = Live(ref);
  if (s == nullptr || s->stopped) return;
  s->started = true;
  CallHookOn(ref, Hook::kStart, nullptr, 0);
}

void BrennikEngine::StopScript(const ScriptRef& ref) {
  AttachedScript* s = Live(ref);
  // A script that is not yet awake gets no OnDisable or OnDestroy, and a stopped one is not
  // stopped twice, even when its own OnDestroy destroys it.
  if (s == nullptr || !s->awake || s->stopped) return;
  s->stopped = true;
  // Keeps the entry in the list while the hooks run: CallHookOn finds the script by serial, so an
  // entry erased during OnDisable would miss its OnDestroy.
  s->stopping = true;
  if (s->enabled) {
    s->enabled = false;
    CallHookOn(ref, Hook::kOnDisable, nullptr, 0);
  }
  if (Live(ref) != nullptr) CallHookOn(ref, Hook::kOnDestroy, nullptr, 0);
  s = Live(ref);
  if (s == nullptr) return;
  s->stopping = false;
  if (s->detachWhenStopped) DetachDestroyed(ref);
}

// A destroyed script leaves its list at once, unless its own stop is still
// running further up the stack; then it leaves when that stop ends.
void BrennikEngine::DetachDestroyed(const ScriptRef& ref) {
  std::vector<AttachedScript>& scripts = ref.owner->scripts;
  for (size_t i = 0; i < scripts.size(); ++i) {
    if (scripts[i].serial != ref.serial) continue;
    if (scripts[i].stopping) scripts[i].detachWhenStopped = true;
    else scripts.erase(scripts.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void BrennikEngine::DestroyScript(GameObject& owner, bk::ObjectHeader* script) {
  Busy busy(*this);
  for (const AttachedScript& s : owner.scripts)
    if (s.object == script) {
      ScriptRef ref{&owner, s.serial};
      StopScript(ref);
      DetachDestroyed(ref);
      return;
    }
}

// The object is first hidden from FindObject, then its scripts stop, the dispatcher is told, the
// remaining scripts are detached, and the children go through the same steps. The object itself is
// removed later, when the last Busy ends.
void BrennikEngine::DestroyObject(uint64_t id) {
  GameObject* object = FindObject(id);
  if (object == nullptr) return;
  Busy busy(*this);
  object->destroyed_ = true;  // from here on not found: a second destroy does nothing
  destroyedWaiting_ = true;
  std::vector<ScriptRef> refs;
  for (const AttachedScript& s : object->scripts) refs.push_back({object, s.serial});
  for (const ScriptRef& ref : refs) StopScript(ref);
  bk::Value idValue = bk::Value::Int64(static_cast<int64_t>(id));
  CallDispatcher("OnGameObjectDestroyedNative", &idValue, 1);
  refs.clear();
  for (const AttachedScript& s : object->scripts) refs.push_back({object, s.serial});
  for (const ScriptRef& ref : refs) DetachDestroyed(ref);
  // Taken after the object's own hooks, which may have destroyed some already.
  std::vector<uint64_t> inside;
  for (const auto& o : object->scene().objects())
    if (o->parent() == object && !o->destroyed()) inside.push_back(o->id());
  // By id and not by pointer: a hook of one child may already have destroyed the next, and then
  // FindObject returns null and nothing is done.
  for (uint64_t child : inside) DestroyObject(child);
}

void BrennikEngine::RemoveDestroyedObjects() {
  destroyedWaiting_ = false;
  for (const auto& scene : scenes_.scenes()) scene->RemoveDestroyed();
}

bk::RtMethod* BrennikEngine::ResolveHook(bk::RtType* type, Hook hook) {
  // Finding a hook means comparing names across the VM's methods, so the first hook called on a
  // type fills its whole table. Slot 0 stays null because hooks count from 1; a null elsewhere
  // means that no class in the chain has an instance method of that name.
  auto found = hookTables_.find(type);
  if (found == hookTables_.end()) {
    // The most derived method of each hook's name: an override, or the default.
    std::vector<bk::RtMethod*> table(kHookCount + 1, nullptr);
    for (int slot = 1; slot <= kHookCount; ++slot) {
      const char* name = kHookNames[slot - 1];
      // Starts at the type itself and moves to the parent only when nothing matched: with B
      // deriving from A and both defining Update, B's is kept.
      for (bk::RtType* t = type; t != nullptr && table[slot] == nullptr; t = t->parent)
        for (bk::RtMethod* m : vm_->methods)
          if (m->owner == t && !m->IsStatic() && std::strcmp(m->name, name) == 0) {
            table[slot] = m;
            break;
          }
    }
    found = hookTables_.emplace(type, std::move(table)).first;
  }
  return found->second[static_cast<size_t>(hook)];
}

void BrennikEngine::CallHook(GameObject& owner, size_t index, Hook hook, const bk::Value* args, int32_t count) {
  if (index >= owner.scripts.size()) return;
  AttachedScript& script = owner.scripts[index];
  if (script.IsAbsent(hook)) return;
  bk::ObjectHeader* object = script.object;
  bk::RtMethod* method = ResolveHook(object->type, hook);
  if (method == nullptr) {
    script.absentHooks |= HookBit(hook);  // not a behaviour of the script library
    return;
  }
  Busy busy(*this);
  bk::Value argv[4];
  argv[0] = bk::Value::Object(object);
  // Slot 0 is the script itself, which leaves room for three arguments, so count must not exceed
  // 3. With count 1, argv[1] is args[0] and Invoke gets 2.
  for (int32_t i = 0; i < count && i < 3; ++i) argv[i + 1] = args[i];
  HookCall call{&owner, script.serial, object, hook, currentHook_};
  currentHook_ = &call;
  try {
    vm_->Invoke(method, argv, count + 1);
  } catch (const bk::BkThrow& thrown) {
    LogScriptException(std::string(object->type->fullName) + "." + HookName(hook), thrown.exception);
  } catch (...) {
    // `call` lives in this stack frame, so currentHook_ must be put back before an exception
    // leaves; otherwise it would point at a dead frame. Script exceptions are logged above and go
    // no further, so one failing hook does not end a pass.
    currentHook_ = call.previous;
    throw;
  }
  currentHook_ = call.previous;
}

// Every pass visits the scripts that were attached when it began, in scene,
// object and attachment order, and asks for each again before its hook.
void BrennikEngine::CallHookOnAll(Hook hook, uint32_t maskBit, const bk::Value* args, int32_t count) {
  // maskBit narrows the pass to scripts whose hookMask shares a bit with it; 0 takes in all that
  // are started and not stopped.
  Busy busy(*this);
  std::vector<ScriptRef> refs;
  for (const auto& scene : scenes_.scenes())
    for (const auto& object : scene->objects())
      for (const AttachedScript& s : object->scripts)
        if (s.started && !s.stopped && (maskBit == 0 || (s.hookMask & maskBit) != 0))
          refs.push_back({object.get(), s.serial});
  for (const ScriptRef& ref : refs) {
    AttachedScript* s = Live(ref);
    if (s != nullptr && !s->stopped) CallHookOn(ref, hook, args, count);
  }
}

void BrennikEngine::ReportHookAbsent(bk::ObjectHeader* self) {
  HookCall* call = currentHook_;
  // A report counts when `self` is the script of the innermost running hook; a default body run on
  // some other object leaves no mark. The script is sought by serial, since it may have been
  // detached during the call.
  if (call == nullptr || call->object != self || self == nullptr) return;
  if (AttachedScript* s = Live({call->owner, call->serial})) s->absentHooks |= HookBit(call->hook);
}

void BrennikEngine::CallDispatcher(const char* member, const bk::Value* args, int32_t count) {
  // Type and members are looked up on first use. While no such type exists the scan is repeated on
  // the next call, and a member the type does not define is passed over in silence.
  if (dispatcherType_ == nullptr) {
    for (int32_t i = 0; i < vm_->TypeCount(); ++i)
      if (std::strcmp(vm_->Type(i)->fullName, "Brennik.Dispatcher") == 0) dispatcherType_ = vm_->Type(i);
    if (dispatcherType_ == nullptr) return;
    for (bk::RtMethod* m : vm_->methods)
      if (m->owner == dispatcherType_ && (m->flags & bk::kMethodStatic) != 0) dispatcherMembers_.emplace(m->name, m);
  }
  auto it = dispatcherMembers_.find(member);
  if (it == dispatcherMembers_.end()) return;
  try {
    vm_->RunStaticConstructor(dispatcherType_);
    vm_->Invoke(it->second, args, count);
  } catch (const bk::BkThrow& thrown) {
    LogScriptException(std::string("Brennik.Dispatcher.") + member, thrown.exception);
  }
}

void BrennikEngine::PostScriptWork(const bk::Value& callback, const bk::Value& state) {
  scriptWork_.emplace_back(callback, state);
}

void BrennikEngine::RunScriptWork() {
  std::vector<std::pair<bk::Value, bk::Value>> work;
  // The swap leaves scriptWork_ empty, so work posted by a callback waits for the next call and
  // does not disturb this loop. AppendRoots no longer reports the pairs taken out, so no
  // collection belongs inside the loop; RunFrame collects at the end of the frame.
  work.swap(scriptWork_);
  for (auto& [callback, state] : work) {
    try {
      if (callback.tag != bk::kTagObject) vm_->Throw("System.NullReferenceException", "delegate invoke on null");
      vm_->InvokeDelegate(callback.AsObject(), &state, 1);
    } catch (const bk::BkThrow& thrown) {
      LogScriptException("posted work", thrown.exception);
    }
  }
}

void BrennikEngine::StartPendingScripts() {
  Busy busy(*this);
  // Collected first, since Awake and the hooks after it can attach scripts and change the lists
  // being walked. Scripts attached meanwhile wait for the next call.
  std::vector<ScriptRef> refs;
  for (const auto& scene : scenes_.scenes())
    for (const auto& object : scene->objects())
      for (const AttachedScript& s : object->scripts)
        if (!s.awake) refs.push_back({object.get(), s.serial});
  for (const ScriptRef& ref : refs) StartScript(ref);
}

void BrennikEngine::StopAllScripts() {
  Busy busy(*this);
  std::vector<ScriptRef> refs;
  for (const auto& scene : scenes_.scenes())
    for (const auto& object : scene->objects())
      for (const AttachedScript& s : object->scripts)
        if (s.awake && !s.stopped) refs.push_back({object.get(), s.serial});
  for (const ScriptRef& ref : refs) StopScript(ref);
}

// ---- the run ----

bool BrennikEngine::BuildStartupScene(std::string* error) {
  if (!scenes_.LoadSceneFile(options_.startupScene, error)) return false;
  bk::Value scene = bk::Value::Int32(static_cast<int32_t>(scenes_.Active()->number()));
  CallDispatcher("OnSceneLoadedNative", &scene, 1);
  return true;
}

// The order matters: input and queued work come first, then newly attached scripts, then fixed
// steps, update and late update. Scripts attached before StartPendingScripts get Awake, OnEnable
// and Start ahead of this frame's updates; those attached later are left for the next frame's
// call.
void BrennikEngine::RunFrame(double dt) {
  input_.BeginFrame(inputSource_);
  // Clicks from code made during the last frame land now, so this frame's
  // polling is the first to see them.
  for (const auto& scene : scenes_.scenes())
    for (const auto& o : scene->objects())
      if (auto* c = o->Find<UiControlComponent>()) c->BeginFrame();
  if (Scene* active = scenes_.Active())
    if (std::optional<bool> over = active->ControlAt(input_.pointer())) input_.SetPointerOverUi(*over);
  DrainEngineThreadQueue();
  // Web replies resume their tasks here, on the frame thread, before any
  // script's update of this frame.
  {
    Busy busy(*this);
    bk::api::RunWebContinuations(*vm_);
  }
  RunScriptWork();
  network_->Dispatch();
  StartPendingScripts();
  if (options_.fixedUpdateHz > 0) {
    // At 50 Hz a step is 0.02 s: a frame of 0.05 s runs two steps and carries about 0.01 s over to
    // the next frame. A rate of 0 or less turns fixed steps off.
    double step = 1.0 / options_.fixedUpdateHz;
    fixedAccumulator_ += dt;
    int steps = 0;
    while (fixedAccumulator_ >= step && steps < kMaxFixedStepsPerFrame) {
      fixedAccumulator_ -= step;
      ++steps;
      bk::Value stepValue = bk::Value::Float32(static_cast<float>(step));
      CallDispatcher("OnFixedUpdate", &stepValue, 1);
      // By index, with the size read again each round, so the loop holds no iterator across a call
      // into script code.
      for (size_t s = 0; s < scenes_.scenes().size(); ++s) {
        bk::Value args[2] = {bk::Value::Int32(static_cast<int32_t>(scenes_.scenes()[s]->number())), stepValue};
        CallDispatcher("OnSceneFixedUpdateNative", args, 2);
      }
    }
    // Drops the backlog at the limit. Starting from zero, a frame of 0.5 s at 0.02 s a step runs 8
    // steps, 0.16 s, and forgets the other 0.34 s.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;
  }
  bk::Value dtValue = bk::Value::Float32(static_cast<float>(dt));
  CallDispatcher("OnUpdate", &dtValue, 1);
  CallDispatcher("OnLateUpdate", &dtValue, 1);
  ++uiRoot.framesDrawn;
  ++framesRun_;
  // Stands at the end, when this frame's script calls have returned: bk::Collect does nothing
  // while a script frame is active, and objects held in native locals are not roots.
  MaybeCollect();
}

// Scripts are told of quitting first and stopped next. The unload notices, last scene to first, go
// out while the scenes still exist, because the loop reads their numbers; UnloadAll therefore
// comes last.
void BrennikEngine::Shutdown() {
  CallDispatcher("OnQuittingNative", nullptr, 0);
  StopAllScripts();
  for (size_t s = scenes_.scenes().size(); s-- > 0;) {
    bk::Value scene = bk::Value::Int32(static_cast<int32_t>(scenes_.scenes()[s]->number()));
    CallDispatcher("OnSceneUnloadedNative", &scene, 1);
  }
  CallDispatcher("OnSessionStopNative", nullptr, 0);
  scenes_.UnloadAll();
}

int BrennikEngine::BeginRun() {
  std::string error;
  if (!BuildStartupScene(&error)) {
    LogFatal(error);
    return kExitSceneMissing;
  }
  DrainEngineThreadQueue();
  return 0;
}

int BrennikEngine::Run() {
  if (const int code = BeginRun(); code != 0) return code;
  for (int64_t i = 0; i < switches_.frames; ++i) RunFrame(switches_.frameTime);
  Shutdown();
  bk::HeapUsage heap = bk::UsageOf(*vm_);
  char line[200];
  std::snprintf(line, sizeof line, "ran %llu frames of %g s; %llu script exceptions; %zu objects live after %llu collections",
                static_cast<unsigned long long>(framesRun_), switches_.frameTime,
                static_cast<unsigned long long>(scriptExceptions_), heap.objects,
                static_cast<unsigned long long>(collector_.minor + collector_.full));
  std::printf("brennik: %s\n", line);
  return 0;
}

// ---- collector ----

void BrennikEngine::AppendRoots(std::vector<bk::ObjectHeader*>& roots) const {
  // A script object the engine holds across a collection must be listed here, since the collector
  // does not look into the engine's own memory. Nulls do no harm, as the marker skips them.
  for (const auto& scene : scenes_.scenes())
    for (const auto& object : scene->objects())
      for (const AttachedScript& s : object->scripts) roots.push_back(s.object);
  for (const ReloadCapture& c : reloadCaptures_) {
    roots.push_back(c.script);
    roots.push_back(c.bag);
  }
  network_->AppendRoots(roots);
  for (const auto& [callback, state] : scriptWork_) {
    if (callback.tag == bk::kTagObject) roots.push_back(callback.AsObject());
    if (state.tag == bk::kTagObject) roots.push_back(state.AsObject());
  }
}

void BrennikEngine::Collect(bool full) {
  std::vector<bk::ObjectHeader*> roots;
  AppendRoots(roots);
  bk::CollectOptions options;
  options.full = full;
  options.verifyBarrier = switches_.verifyBarrier;
  bk::CollectionResult r = bk::Collect(*vm_, roots, options);
  // Refused while a script body runs. The counters stay as they were, so a refused collection does
  // not use up a turn towards the next full one.
  if (!r.ran) return;
  ++(full ? collector_.full : collector_.minor);
  collector_.objectsFreed += r.freed;
  collector_.barrierMisses += r.barrierMisses;
  if (r.barrierMisses != 0)
    Log("collector: " + std::to_string(r.barrierMisses) +
        " young objects were reachable only through old objects the write barrier had not remembered");
}

void BrennikEngine::MaybeCollect() {
  if (bk::UsageOf(*vm_).bytesSinceCollection < switches_.collectAfterBytes) return;
  uint64_t done = collector_.minor + collector_.full;
  // Counts the collection about to run: with 7 done, 8 % 8 is 0 and it is full; with 0 to 6 done
  // it is minor.
  Collect((done + 1) % kFullCollectionEvery == 0);
}

}  // namespace brennik
