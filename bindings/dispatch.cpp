// Dispatcher, Engine, MainThread and BrennikSynchronizationContext: the
// entries through which the engine drives the script world, each handing
// its call straight back to the engine.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/frame.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;

// ---- Dispatcher ----

void Dispatcher_cctor(bk::BkVm& vm) { fwd::Static<&api::Dispatcher_cctor>(vm, meth::Dispatcher_cctor); }

// Static entries have no receiver, so nothing is checked before the call; the frame is still
// linked first, and an exception raised by the engine function unwinds through it.
void Dispatcher_OnUpdate(bk::BkVm& vm, rt::Float32 dt) {
  fwd::Static<&api::Dispatcher_OnUpdate>(vm, meth::Dispatcher_OnUpdate, dt);
}

void Dispatcher_OnFixedUpdate(bk::BkVm& vm, rt::Float32 dt) {
  fwd::Static<&api::Dispatcher_OnFixedUpdate>(vm, meth::Dispatcher_OnFixedUpdate, dt);
}

void Dispatcher_OnLateUpdate(bk::BkVm& vm, rt::Float32 dt) {
  fwd::Static<&api::Dispatcher_OnLateUpdate>(vm, meth::Dispatcher_OnLateUpdate, dt);
}

// The id must meet a 64-bit engine parameter. An integer of another width is rejected at compile
// time rather than cut short; with an unsigned one, -1 would arrive as the same 64 set bits.
void Dispatcher_DetachAllNative(bk::BkVm& vm, int64_t id) {
  fwd::Static<&api::Dispatcher_DetachAllNative>(vm, meth::Dispatcher_DetachAllNative, id);
}

void Dispatcher_OnGameObjectDestroyedNative(bk::BkVm& vm, int64_t id) {
  fwd::Static<&api::Dispatcher_OnGameObjectDestroyedNative>(vm, meth::Dispatcher_OnGameObjectDestroyedNative, id);
}

void Dispatcher_OnSceneChangedNative(bk::BkVm& vm) {
  fwd::Static<&api::Dispatcher_OnSceneChangedNative>(vm, meth::Dispatcher_OnSceneChangedNative);
}

// The scene number is passed on without a range check, negative values included.
void Dispatcher_OnSceneLoadedNative(bk::BkVm& vm, int32_t scene) {
  fwd::Static<&api::Dispatcher_OnSceneLoadedNative>(vm, meth::Dispatcher_OnSceneLoadedNative, scene);
}

void Dispatcher_OnSceneUnloadedNative(bk::BkVm& vm, int32_t scene) {
  fwd::Static<&api::Dispatcher_OnSceneUnloadedNative>(vm, meth::Dispatcher_OnSceneUnloadedNative, scene);
}

void Dispatcher_OnObjectMovedNative(bk::BkVm& vm, int64_t id) {
  fwd::Static<&api::Dispatcher_OnObjectMovedNative>(vm, meth::Dispatcher_OnObjectMovedNative, id);
}

void Dispatcher_OnQuittingNative(bk::BkVm& vm) {
  fwd::Static<&api::Dispatcher_OnQuittingNative>(vm, meth::Dispatcher_OnQuittingNative);
}

// Arguments are matched by position. A float parameter also accepts an integer, so the compiler
// cannot be relied on to catch scene and dt being swapped.
void Dispatcher_OnSceneFixedUpdateNative(bk::BkVm& vm, int32_t scene, rt::Float32 dt) {
  fwd::Static<&api::Dispatcher_OnSceneFixedUpdateNative>(vm, meth::Dispatcher_OnSceneFixedUpdateNative, scene, dt);
}

void Dispatcher_OnSessionStopNative(bk::BkVm& vm) {
  fwd::Static<&api::Dispatcher_OnSessionStopNative>(vm, meth::Dispatcher_OnSessionStopNative);
}

// The captured data comes back as one object reference. If the engine returns a Value that holds
// no object, the caller gets null, so null has to be expected.
bk::ObjectHeader* Dispatcher_CaptureReloadFields(bk::BkVm& vm) {
  return fwd::Static<&api::Dispatcher_CaptureReloadFields>(vm, meth::Dispatcher_CaptureReloadFields);
}

// The three references have the same type, so exchanging two of them compiles without complaint;
// their order must follow the engine function's parameters. Null is accepted for each at this
// level. A bool result would come back as exactly 0 or 1.
int32_t Dispatcher_ReloadAttach(bk::BkVm& vm, int64_t id, bk::ObjectHeader* first, bk::ObjectHeader* second,
                                bk::ObjectHeader* third) {
  return fwd::Static<&api::Dispatcher_ReloadAttach>(vm, meth::Dispatcher_ReloadAttach, id, first, second, third);
}

// ---- Engine ----

void Engine_cctor(bk::BkVm& vm) { fwd::Static<&api::Engine_cctor>(vm, meth::Engine_cctor); }

// Nothing is cached on this side: every call asks the engine again, and the reference may be null.
bk::ObjectHeader* Engine_get_Instance(bk::BkVm& vm) {
  return fwd::Static<&api::Engine_get_Instance>(vm, meth::Engine_get_Instance);
}

// Runs on an object that is already allocated; a null self raises before the engine function is
// entered.
void Engine_ctor(bk::BkVm& vm, scr::Engine* self) { fwd::Instance<&api::Engine_ctor>(vm, meth::Engine_ctor, self); }

// ---- MainThread ----

void MainThread_cctor(bk::BkVm& vm) { fwd::Static<&api::MainThread_cctor>(vm, meth::MainThread_cctor); }

// The reference returned is whatever object the engine hands back, or null if its Value holds
// none.
bk::ObjectHeader* MainThread_Install(bk::BkVm& vm) {
  return fwd::Static<&api::MainThread_Install>(vm, meth::MainThread_Install);
}

// ---- BrennikSynchronizationContext ----

void BrennikSynchronizationContext_ctor(bk::BkVm& vm, scr::BrennikSynchronizationContext* self) {
  fwd::Instance<&api::BrennikSynchronizationContext_ctor>(vm, meth::BrennikSynchronizationContext_ctor, self);
}

// Neither callback nor state is checked for null here. For Value parameters both travel as object
// references, tag 4 when set and tag 0 when null, so the delegate is not invoked or unpacked by
// this body.
void BrennikSynchronizationContext_Post(bk::BkVm& vm, scr::BrennikSynchronizationContext* self,
                                        bk::DelegateObject* callback, bk::ObjectHeader* state) {
  fwd::Instance<&api::BrennikSynchronizationContext_Post>(vm, meth::BrennikSynchronizationContext_Post, self, callback,
                                                          state);
}

// Has the same shape as Post; this body neither waits nor queues, so any difference in timing
// between the two comes from the engine functions.
void BrennikSynchronizationContext_Send(bk::BkVm& vm, scr::BrennikSynchronizationContext* self,
                                        bk::DelegateObject* callback, bk::ObjectHeader* state) {
  fwd::Instance<&api::BrennikSynchronizationContext_Send>(vm, meth::BrennikSynchronizationContext_Send, self, callback,
                                                          state);
}

// No fields are copied here; the engine function decides which object is returned.
bk::ObjectHeader* BrennikSynchronizationContext_CreateCopy(bk::BkVm& vm, scr::BrennikSynchronizationContext* self) {
  return fwd::Instance<&api::BrennikSynchronizationContext_CreateCopy>(
      vm, meth::BrennikSynchronizationContext_CreateCopy, self);
}

}  // namespace orv::bodies
