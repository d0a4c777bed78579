// Behaviour and NetworkBehaviour: the constructors, the default hook bodies
// (each tells the engine that the class has no body of its own for the hook)
// and the members the engine calls.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/frame.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;

void Behaviour_ctor(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_ctor);
  api::Behaviour_ctor(vm, fwd::Receiver(vm, self));
}

// ---- default hooks, in slot order ----

void Behaviour_Awake(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_Awake);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_Start(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_Start);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_Update(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 dt) {
  rt::Frame frame(vm, meth::Behaviour_Update);
  api::Behaviour_NoHookFloat(fwd::Receiver(vm, self), fwd::Float(dt));
}

void Behaviour_FixedUpdate(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 dt) {
  rt::Frame frame(vm, meth::Behaviour_FixedUpdate);
  api::Behaviour_NoHookFloat(fwd::Receiver(vm, self), fwd::Float(dt));
}

void Behaviour_LateUpdate(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 dt) {
  rt::Frame frame(vm, meth::Behaviour_LateUpdate);
  api::Behaviour_NoHookFloat(fwd::Receiver(vm, self), fwd::Float(dt));
}

void Behaviour_OnEnable(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnEnable);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_OnDisable(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnDisable);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_OnTransformChanged(bk::BkVm& vm, scr::Behaviour* self, scr::Mat4 transform) {
  rt::Frame frame(vm, meth::Behaviour_OnTransformChanged);
  api::Behaviour_NoHookMat4(fwd::Receiver(vm, self), fwd::Copy<api::Mat4>(transform));
}

void Behaviour_OnTriggerEnter(bk::BkVm& vm, scr::Behaviour* self, bk::ObjectHeader* other) {
  rt::Frame frame(vm, meth::Behaviour_OnTriggerEnter);
  api::Behaviour_NoHookValue(fwd::Receiver(vm, self), fwd::Object(other));
}

void Behaviour_OnTriggerExit(bk::BkVm& vm, scr::Behaviour* self, bk::ObjectHeader* other) {
  rt::Frame frame(vm, meth::Behaviour_OnTriggerExit);
  api::Behaviour_NoHookValue(fwd::Receiver(vm, self), fwd::Object(other));
}

void Behaviour_OnCollisionEnter(bk::BkVm& vm, scr::Behaviour* self, scr::CollisionInfo collision) {
  rt::Frame frame(vm, meth::Behaviour_OnCollisionEnter);
  api::Behaviour_NoHookCollision(fwd::Receiver(vm, self), fwd::Copy<api::CollisionInfo>(collision));
}

void Behaviour_OnCollisionExit(bk::BkVm& vm, scr::Behaviour* self, scr::CollisionInfo collision) {
  rt::Frame frame(vm, meth::Behaviour_OnCollisionExit);
  api::Behaviour_NoHookCollision(fwd::Receiver(vm, self), fwd::Copy<api::CollisionInfo>(collision));
}

void Behaviour_OnDestroy(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnDestroy);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_OnBecameVisible(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnBecameVisible);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_OnBecameInvisible(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnBecameInvisible);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_OnApplicationFocus(bk::BkVm& vm, scr::Behaviour* self, int32_t focused) {
  rt::Frame frame(vm, meth::Behaviour_OnApplicationFocus);
  api::Behaviour_NoHookBool(fwd::Receiver(vm, self), fwd::Bool(focused));
}

void Behaviour_OnTimeScaleChanged(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 scale) {
  rt::Frame frame(vm, meth::Behaviour_OnTimeScaleChanged);
  api::Behaviour_NoHookFloat(fwd::Receiver(vm, self), fwd::Float(scale));
}

void Behaviour_OnParentChanged(bk::BkVm& vm, scr::Behaviour* self, bk::ObjectHeader* parent) {
  rt::Frame frame(vm, meth::Behaviour_OnParentChanged);
  api::Behaviour_NoHookValue(fwd::Receiver(vm, self), fwd::Object(parent));
}

void Behaviour_OnSceneMessage(bk::BkVm& vm, scr::Behaviour* self, bk::ObjectHeader* message) {
  rt::Frame frame(vm, meth::Behaviour_OnSceneMessage);
  api::Behaviour_NoHookValue(fwd::Receiver(vm, self), fwd::Object(message));
}

bk::ObjectHeader* Behaviour_GetConfigurationWarnings(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_GetConfigurationWarnings);
  bk::Value warnings = api::Behaviour_GetConfigurationWarnings(vm, fwd::Receiver(vm, self));
  return fwd::ObjectResult(warnings);
}

void Behaviour_OnValidate(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnValidate);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_OnDrawGizmos(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnDrawGizmos);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_OnApplicationPause(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnApplicationPause);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

void Behaviour_OnApplicationQuit(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_OnApplicationQuit);
  api::Behaviour_NoHook(fwd::Receiver(vm, self));
}

// ---- members the engine calls ----

void Behaviour_RefreshActiveState(bk::BkVm& vm, scr::Behaviour* self) {
  rt::Frame frame(vm, meth::Behaviour_RefreshActiveState);
  api::Behaviour_RefreshActiveState(vm, fwd::Receiver(vm, self));
}

void NetworkBehaviour_ctor(bk::BkVm& vm, scr::NetworkBehaviour* self) {
  rt::Frame frame(vm, meth::NetworkBehaviour_ctor);
  api::NetworkBehaviour_ctor(vm, fwd::Receiver(vm, self));
}

void NetworkBehaviour_OnEnable(bk::BkVm& vm, scr::NetworkBehaviour* self) {
  rt::Frame frame(vm, meth::NetworkBehaviour_OnEnable);
  api::NetworkBehaviour_OnEnable(vm, fwd::Receiver(vm, self));
}

void NetworkBehaviour_RegisterRpcHandlers(bk::BkVm& vm, scr::NetworkBehaviour* self, bk::ObjectHeader* identity) {
  rt::Frame frame(vm, meth::NetworkBehaviour_RegisterRpcHandlers);
  api::NetworkBehaviour_RegisterRpcHandlers(vm, fwd::Receiver(vm, self), fwd::Object(identity));
}

}  // namespace orv::bodies
