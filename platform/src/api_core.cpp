// The engine functions behind Behaviour, NetworkBehaviour, the component
// wrappers, the Dispatcher, Engine, MainThread and the synchronization context.
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"

namespace brennik::bkscript::api {

namespace {

// Each engine function below enters its name and arguments here before it does anything else, so a
// call that then finds no engine, or returns early, has still been entered.
EngineCallLog& Calls() { return EngineCallLog::Instance(); }

// Shared by the two Dispatcher functions that end an object's scripts. Nothing here checks that
// `id` still names an object, and with no current engine the call does nothing.
void DetachAll(uint64_t id) {
  if (BrennikEngine* e = BrennikEngine::Current()) e->DetachAll(id);
}

// Passes on the script object alone, not which hook was tried, so the engine has to tell that from
// the call it is making at the time.
void ReportAbsent(Self self) {
  if (BrennikEngine* e = BrennikEngine::Current()) e->ReportHookAbsent(self.object);
}

// `args` is borrowed: the per-frame callers pass the address of a local Value, which is gone once
// they return, so it must not be kept beyond this call.
void HooksOnAll(Hook hook, uint32_t maskBit, const Value* args, int32_t count) {
  if (BrennikEngine* e = BrennikEngine::Current()) e->CallHookOnAll(hook, maskBit, args, count);
}

}  // namespace

// ---- Behaviour ----

void Behaviour_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "Behaviour_ctor", {self}); }

// Body a hook call reaches when the script's class has no override of its own. The variants below
// differ only in the argument they take, which is entered in the log and otherwise ignored. They
// receive no VM, hence the form of Enter without one.
void Behaviour_NoHook(Self self) {
  Calls().Enter("Behaviour_NoHook", {self});
  ReportAbsent(self);
}
void Behaviour_NoHookFloat(Self self, float arg) {
  Calls().Enter("Behaviour_NoHookFloat", {self, arg});
  ReportAbsent(self);
}
void Behaviour_NoHookMat4(Self self, Mat4 arg) {
  Calls().Enter("Behaviour_NoHookMat4", {self, arg});
  ReportAbsent(self);
}
void Behaviour_NoHookValue(Self self, Value arg) {
  Calls().Enter("Behaviour_NoHookValue", {self, arg});
  ReportAbsent(self);
}
void Behaviour_NoHookCollision(Self self, CollisionInfo arg) {
  Calls().Enter("Behaviour_NoHookCollision", {self, arg});
  ReportAbsent(self);
}
void Behaviour_NoHookBool(Self self, bool arg) {
  Calls().Enter("Behaviour_NoHookBool", {self, arg});
  ReportAbsent(self);
}

Value Behaviour_GetConfigurationWarnings(BkVm& vm, Self self) {
  Calls().Enter(vm, "Behaviour_GetConfigurationWarnings", {self});
  // The name is the same one given to Enter, as in each function below that returns a value;
  // change the two together.
  return ResultOr("Behaviour_GetConfigurationWarnings", Value{});
}

void Behaviour_RefreshActiveState(BkVm& vm, Self self) { Calls().Enter(vm, "Behaviour_RefreshActiveState", {self}); }

// ---- NetworkBehaviour ----

void NetworkBehaviour_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "NetworkBehaviour_ctor", {self}); }
void NetworkBehaviour_OnEnable(BkVm& vm, Self self) { Calls().Enter(vm, "NetworkBehaviour_OnEnable", {self}); }
// Only enters the call: `identity` is not used further and no handler is registered here, so that
// is left to the script's override.
void NetworkBehaviour_RegisterRpcHandlers(BkVm& vm, Self self, Value identity) {
  Calls().Enter(vm, "NetworkBehaviour_RegisterRpcHandlers", {self, identity});
}

// ---- Component wrappers ----

void Component_ctor(BkVm& vm, Self self, uint64_t handle) { Calls().Enter(vm, "Component_ctor", {self, handle}); }

// ---- Dispatcher ----

void Dispatcher_cctor(BkVm& vm) { Calls().Enter(vm, "Dispatcher_cctor", {}); }

// Runs the update hook on the attached scripts. The step is wrapped as one 32-bit float Value, so
// 0.5 seconds arrives as a single argument and the count is 1. The fixed and late versions differ
// only in the hook and its mask bit, which must be changed as a pair.
void Dispatcher_OnUpdate(BkVm& vm, float dt) {
  Calls().Enter(vm, "Dispatcher_OnUpdate", {dt});
  Value arg = Value::Float32(dt);
  HooksOnAll(Hook::kUpdate, kHookMaskUpdate, &arg, 1);
}

void Dispatcher_OnFixedUpdate(BkVm& vm, float dt) {
  Calls().Enter(vm, "Dispatcher_OnFixedUpdate", {dt});
  Value arg = Value::Float32(dt);
  HooksOnAll(Hook::kFixedUpdate, kHookMaskFixedUpdate, &arg, 1);
}

void Dispatcher_OnLateUpdate(BkVm& vm, float dt) {
  Calls().Enter(vm, "Dispatcher_OnLateUpdate", {dt});
  Value arg = Value::Float32(dt);
  HooksOnAll(Hook::kLateUpdate, kHookMaskLateUpdate, &arg, 1);
}

void Dispatcher_DetachAllNative(BkVm& vm, uint64_t id) {
  Calls().Enter(vm, "Dispatcher_DetachAllNative", {id});
  DetachAll(id);
}

// Takes the same path as DetachAllNative; only the name entered in the log tells the two apart.
void Dispatcher_OnGameObjectDestroyedNative(BkVm& vm, uint64_t id) {
  Calls().Enter(vm, "Dispatcher_OnGameObjectDestroyedNative", {id});
  DetachAll(id);
}

void Dispatcher_OnSceneChangedNative(BkVm& vm) { Calls().Enter(vm, "Dispatcher_OnSceneChangedNative", {}); }
void Dispatcher_OnSceneLoadedNative(BkVm& vm, uint32_t scene) {
  Calls().Enter(vm, "Dispatcher_OnSceneLoadedNative", {scene});
}
void Dispatcher_OnSceneUnloadedNative(BkVm& vm, uint32_t scene) {
  Calls().Enter(vm, "Dispatcher_OnSceneUnloadedNative", {scene});
}
void Dispatcher_OnObjectMovedNative(BkVm& vm, uint64_t id) { Calls().Enter(vm, "Dispatcher_OnObjectMovedNative", {id}); }

// The quit hook takes no arguments, so the null pointer goes with a count of 0. The mask argument
// is 0 as well, where the per-frame hooks pass their own bit.
void Dispatcher_OnQuittingNative(BkVm& vm) {
  Calls().Enter(vm, "Dispatcher_OnQuittingNative", {});
  HooksOnAll(Hook::kOnApplicationQuit, 0, nullptr, 0);
}

// Enters the call but runs no hook: fixed-update hooks are run from Dispatcher_OnFixedUpdate, so
// running them here too would step scripts twice when both are called.
void Dispatcher_OnSceneFixedUpdateNative(BkVm& vm, uint32_t scene, float dt) {
  Calls().Enter(vm, "Dispatcher_OnSceneFixedUpdateNative", {scene, dt});
}
void Dispatcher_OnSessionStopNative(BkVm& vm) { Calls().Enter(vm, "Dispatcher_OnSessionStopNative", {}); }

// The engine keeps the captured bags itself until their scripts are attached
// again; the script side is handed nothing.
Value Dispatcher_CaptureReloadFields(BkVm& vm) {
  Calls().Enter(vm, "Dispatcher_CaptureReloadFields", {});
  // With no current engine nothing is captured, yet the value returned below is built the same
  // way, so the caller cannot tell the difference.
  if (BrennikEngine* e = BrennikEngine::Current()) e->CaptureReloadFields();
  return ResultOr("Dispatcher_CaptureReloadFields", Value{});
}

// The three objects: the fresh script, the one it replaces, its state bag.
int32_t Dispatcher_ReloadAttach(BkVm& vm, uint64_t id, Value first, Value second, Value third) {
  Calls().Enter(vm, "Dispatcher_ReloadAttach", {id, first, second, third});
  BrennikEngine* e = BrennikEngine::Current();
  int32_t attached = e == nullptr ? 0
                                  : e->ReloadAttach(id, ValueToObject(first), ValueToObject(second), ValueToObject(third));
  // Unlike the other functions, the fallback here is the engine's own outcome, or 0 without an
  // engine. The attaching has already happened by this point, whatever value is returned.
  return ResultOr("Dispatcher_ReloadAttach", attached);
}

void Dispatcher_Attach(BkVm& vm, uint64_t id, Value script) {
  Calls().Enter(vm, "Dispatcher_Attach", {id, script});
  BrennikEngine* engine = BrennikEngine::Current();
  // Leaves without a message, because the log used below belongs to the engine.
  if (engine == nullptr) return;
  GameObject* owner = engine->FindObject(id);
  // The tag is tested before AsObject is called further down, and the owner before it is
  // dereferenced. For id 7 with a null script, the line logged names 7 and nothing is attached.
  if (owner == nullptr || script.tag != kTagObject) {
    engine->Log("Dispatcher.Attach: no scene object " + std::to_string(id) + " or no script object; nothing attached");
    return;
  }
  // Without the class's registered hook mask every per-frame hook is tried;
  // those the class does not override report themselves absent.
  engine->AttachScript(*owner, script.AsObject(), kHookMaskAll);
}

// ---- Engine, MainThread, BrennikSynchronizationContext ----

void Engine_cctor(BkVm& vm) { Calls().Enter(vm, "Engine_cctor", {}); }
Value Engine_get_Instance(BkVm& vm) {
  Calls().Enter(vm, "Engine_get_Instance", {});
  return ResultOr("Engine_get_Instance", Value{});
}
void Engine_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "Engine_ctor", {self}); }
void MainThread_cctor(BkVm& vm) { Calls().Enter(vm, "MainThread_cctor", {}); }
Value MainThread_Install(BkVm& vm) {
  Calls().Enter(vm, "MainThread_Install", {});
  return ResultOr("MainThread_Install", Value{});
}

void BrennikSynchronizationContext_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "BrennikSynchronizationContext_ctor", {self});
}

// Hands the callback and its state to the engine rather than invoking them here, unlike Send.
// Without a current engine the pair is dropped once the call has been entered.
void BrennikSynchronizationContext_Post(BkVm& vm, Self self, Value callback, Value state) {
  Calls().Enter(vm, "BrennikSynchronizationContext_Post", {self, callback, state});
  if (BrennikEngine* e = BrennikEngine::Current()) e->PostScriptWork(callback, state);
}

// Needs only the VM, not a current engine. `state` is passed as the single argument, and a
// callback that is not an object is skipped silently.
void BrennikSynchronizationContext_Send(BkVm& vm, Self self, Value callback, Value state) {
  Calls().Enter(vm, "BrennikSynchronizationContext_Send", {self, callback, state});
  // The caller is on the engine thread already: the callback runs now.
  if (callback.tag == kTagObject) vm.InvokeDelegate(callback.AsObject(), &state, 1);
}

// Creates no second context: the fallback handed to ResultOr is an empty value.
Value BrennikSynchronizationContext_CreateCopy(BkVm& vm, Self self) {
  Calls().Enter(vm, "BrennikSynchronizationContext_CreateCopy", {self});
  return ResultOr("BrennikSynchronizationContext_CreateCopy", Value{});
}

}  // namespace brennik::bkscript::api
