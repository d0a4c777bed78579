// The engine functions behind the engine's script-library classes, named
// after class and member. Each records its call in the engine-call log
// (engine_calls.hpp) and then does the engine's part.
#pragma once

#include <cstdint>

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

// ---- Behaviour ----
// A new behaviour is constructed; from now on the engine may attach it.
void Behaviour_ctor(BkVm& vm, Self self);
// The default hook bodies: the object's class has no body of its own for the
// hook being called, so the engine stops calling it on that object.
void Behaviour_NoHook(Self self);
void Behaviour_NoHookFloat(Self self, float arg);
void Behaviour_NoHookMat4(Self self, Mat4 arg);
void Behaviour_NoHookValue(Self self, Value arg);
void Behaviour_NoHookCollision(Self self, CollisionInfo arg);
void Behaviour_NoHookBool(Self self, bool arg);
Value Behaviour_GetConfigurationWarnings(BkVm& vm, Self self);
void Behaviour_RefreshActiveState(BkVm& vm, Self self);

// ---- NetworkBehaviour ----
void NetworkBehaviour_ctor(BkVm& vm, Self self);
void NetworkBehaviour_OnEnable(BkVm& vm, Self self);
void NetworkBehaviour_RegisterRpcHandlers(BkVm& vm, Self self, Value identity);

// ---- Component wrappers ----
void Component_ctor(BkVm& vm, Self self, uint64_t handle);

// ---- Dispatcher ----
void Dispatcher_cctor(BkVm& vm);
void Dispatcher_OnUpdate(BkVm& vm, float dt);
void Dispatcher_OnFixedUpdate(BkVm& vm, float dt);
void Dispatcher_OnLateUpdate(BkVm& vm, float dt);
void Dispatcher_DetachAllNative(BkVm& vm, uint64_t id);
void Dispatcher_OnGameObjectDestroyedNative(BkVm& vm, uint64_t id);
void Dispatcher_OnSceneChangedNative(BkVm& vm);
void Dispatcher_OnSceneLoadedNative(BkVm& vm, uint32_t scene);
void Dispatcher_OnSceneUnloadedNative(BkVm& vm, uint32_t scene);
void Dispatcher_OnObjectMovedNative(BkVm& vm, uint64_t id);
void Dispatcher_OnQuittingNative(BkVm& vm);
void Dispatcher_OnSceneFixedUpdateNative(BkVm& vm, uint32_t scene, float dt);
void Dispatcher_OnSessionStopNative(BkVm& vm);
Value Dispatcher_CaptureReloadFields(BkVm& vm);
int32_t Dispatcher_ReloadAttach(BkVm& vm, uint64_t id, Value first, Value second, Value third);
// Attaches a constructed script object to the scene object `id`.
void Dispatcher_Attach(BkVm& vm, uint64_t id, Value script);

// ---- Engine, MainThread, BrennikSynchronizationContext ----
void Engine_cctor(BkVm& vm);
Value Engine_get_Instance(BkVm& vm);
void Engine_ctor(BkVm& vm, Self self);
void MainThread_cctor(BkVm& vm);
Value MainThread_Install(BkVm& vm);
void BrennikSynchronizationContext_ctor(BkVm& vm, Self self);
void BrennikSynchronizationContext_Post(BkVm& vm, Self self, Value callback, Value state);
void BrennikSynchronizationContext_Send(BkVm& vm, Self self, Value callback, Value state);
Value BrennikSynchronizationContext_CreateCopy(BkVm& vm, Self self);

}  // namespace brennik::bkscript::api

#include "brennik/bkscript/api_library.hpp"
#include "brennik/bkscript/api_network.hpp"
#include "brennik/bkscript/api_kit.hpp"
#include "brennik/bkscript/api_reflection.hpp"
#include "brennik/bkscript/api_scene.hpp"
