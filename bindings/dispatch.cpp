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

void Dispatcher_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::Dispatcher_cctor);
  api::Dispatcher_cctor(vm);
}

void Dispatcher_OnUpdate(bk::BkVm& vm, rt::Float32 dt) {
  rt::Frame frame(vm, meth::Dispatcher_OnUpdate);
  api::Dispatcher_OnUpdate(vm, fwd::Float(dt));
}

void Dispatcher_OnFixedUpdate(bk::BkVm& vm, rt::Float32 dt) {
  rt::Frame frame(vm, meth::Dispatcher_OnFixedUpdate);
  api::Dispatcher_OnFixedUpdate(vm, fwd::Float(dt));
}

void Dispatcher_OnLateUpdate(bk::BkVm& vm, rt::Float32 dt) {
  rt::Frame frame(vm, meth::Dispatcher_OnLateUpdate);
  api::Dispatcher_OnLateUpdate(vm, fwd::Float(dt));
}

void Dispatcher_DetachAllNative(bk::BkVm& vm, int64_t id) {
  rt::Frame frame(vm, meth::Dispatcher_DetachAllNative);
  api::Dispatcher_DetachAllNative(vm, fwd::Handle(id));
}

void Dispatcher_OnGameObjectDestroyedNative(bk::BkVm& vm, int64_t id) {
  rt::Frame frame(vm, meth::Dispatcher_OnGameObjectDestroyedNative);
  api::Dispatcher_OnGameObjectDestroyedNative(vm, fwd::Handle(id));
}

void Dispatcher_OnSceneChangedNative(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::Dispatcher_OnSceneChangedNative);
  api::Dispatcher_OnSceneChangedNative(vm);
}

void Dispatcher_OnSceneLoadedNative(bk::BkVm& vm, int32_t scene) {
  rt::Frame frame(vm, meth::Dispatcher_OnSceneLoadedNative);
  api::Dispatcher_OnSceneLoadedNative(vm, fwd::SceneNumber(scene));
}

void Dispatcher_OnSceneUnloadedNative(bk::BkVm& vm, int32_t scene) {
  rt::Frame frame(vm, meth::Dispatcher_OnSceneUnloadedNative);
  api::Dispatcher_OnSceneUnloadedNative(vm, fwd::SceneNumber(scene));
}

void Dispatcher_OnObjectMovedNative(bk::BkVm& vm, int64_t id) {
  rt::Frame frame(vm, meth::Dispatcher_OnObjectMovedNative);
  api::Dispatcher_OnObjectMovedNative(vm, fwd::Handle(id));
}

void Dispatcher_OnQuittingNative(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::Dispatcher_OnQuittingNative);
  api::Dispatcher_OnQuittingNative(vm);
}

void Dispatcher_OnSceneFixedUpdateNative(bk::BkVm& vm, int32_t scene, rt::Float32 dt) {
  rt::Frame frame(vm, meth::Dispatcher_OnSceneFixedUpdateNative);
  api::Dispatcher_OnSceneFixedUpdateNative(vm, fwd::SceneNumber(scene), fwd::Float(dt));
}

void Dispatcher_OnSessionStopNative(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::Dispatcher_OnSessionStopNative);
  api::Dispatcher_OnSessionStopNative(vm);
}

bk::ObjectHeader* Dispatcher_CaptureReloadFields(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::Dispatcher_CaptureReloadFields);
  bk::Value fields = api::Dispatcher_CaptureReloadFields(vm);
  return fwd::ObjectResult(fields);
}

int32_t Dispatcher_ReloadAttach(bk::BkVm& vm, int64_t id, bk::ObjectHeader* first, bk::ObjectHeader* second,
                                bk::ObjectHeader* third) {
  rt::Frame frame(vm, meth::Dispatcher_ReloadAttach);
  return api::Dispatcher_ReloadAttach(vm, fwd::Handle(id), fwd::Object(first), fwd::Object(second), fwd::Object(third));
}

// ---- Engine ----

void Engine_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::Engine_cctor);
  api::Engine_cctor(vm);
}

bk::ObjectHeader* Engine_get_Instance(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::Engine_get_Instance);
  bk::Value instance = api::Engine_get_Instance(vm);
  return fwd::ObjectResult(instance);
}

void Engine_ctor(bk::BkVm& vm, scr::Engine* self) {
  rt::Frame frame(vm, meth::Engine_ctor);
  api::Engine_ctor(vm, fwd::Receiver(vm, self));
}

// ---- MainThread ----

void MainThread_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::MainThread_cctor);
  api::MainThread_cctor(vm);
}

bk::ObjectHeader* MainThread_Install(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::MainThread_Install);
  bk::Value context = api::MainThread_Install(vm);
  return fwd::ObjectResult(context);
}

// ---- BrennikSynchronizationContext ----

void BrennikSynchronizationContext_ctor(bk::BkVm& vm, scr::BrennikSynchronizationContext* self) {
  rt::Frame frame(vm, meth::BrennikSynchronizationContext_ctor);
  api::BrennikSynchronizationContext_ctor(vm, fwd::Receiver(vm, self));
}

void BrennikSynchronizationContext_Post(bk::BkVm& vm, scr::BrennikSynchronizationContext* self,
                                        bk::DelegateObject* callback, bk::ObjectHeader* state) {
  rt::Frame frame(vm, meth::BrennikSynchronizationContext_Post);
  api::BrennikSynchronizationContext_Post(vm, fwd::Receiver(vm, self), fwd::Object(callback), fwd::Object(state));
}

void BrennikSynchronizationContext_Send(bk::BkVm& vm, scr::BrennikSynchronizationContext* self,
                                        bk::DelegateObject* callback, bk::ObjectHeader* state) {
  rt::Frame frame(vm, meth::BrennikSynchronizationContext_Send);
  api::BrennikSynchronizationContext_Send(vm, fwd::Receiver(vm, self), fwd::Object(callback), fwd::Object(state));
}

bk::ObjectHeader* BrennikSynchronizationContext_CreateCopy(bk::BkVm& vm, scr::BrennikSynchronizationContext* self) {
  rt::Frame frame(vm, meth::BrennikSynchronizationContext_CreateCopy);
  bk::Value copy = api::BrennikSynchronizationContext_CreateCopy(vm, fwd::Receiver(vm, self));
  return fwd::ObjectResult(copy);
}

}  // namespace orv::bodies
