// Behaviour and NetworkBehaviour: the constructors, the default hook bodies
// (each tells the engine that the class has no body of its own for the hook)
// and the members the engine calls.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/frame.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;

// Gives Behaviour and NetworkBehaviour members bodies that do no work of their own: each links a
// frame, checks self and makes one engine call through fwd::Instance. The default hooks share a
// few engine functions picked by parameter shape, so Awake and OnDestroy both end in
// Behaviour_NoHook. The engine function receives the receiver and the hook's argument, while the
// method id goes to the frame alone. No state is kept here and no body calls another. The
// NetworkBehaviour bodies go to engine functions of their own.
void Behaviour_ctor(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_ctor>(vm, meth::Behaviour_ctor, self);
}

// ---- default hooks, in slot order ----

void Behaviour_Awake(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_Awake, self);
}

// The method id is a plain int32_t, so pairing this body with another hook's id would still
// compile and leave the frame naming the wrong method.
void Behaviour_Start(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_Start, self);
}

// A hook with an argument needs the NoHook variant of the same shape: EngineCall asserts that the
// argument count, receiver included, matches the engine function's parameter list.
void Behaviour_Update(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 dt) {
  fwd::Instance<&api::Behaviour_NoHookFloat>(vm, meth::Behaviour_Update, self, dt);
}

void Behaviour_FixedUpdate(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 dt) {
  fwd::Instance<&api::Behaviour_NoHookFloat>(vm, meth::Behaviour_FixedUpdate, self, dt);
}

void Behaviour_LateUpdate(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 dt) {
  fwd::Instance<&api::Behaviour_NoHookFloat>(vm, meth::Behaviour_LateUpdate, self, dt);
}

void Behaviour_OnEnable(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnEnable, self);
}

void Behaviour_OnDisable(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnDisable, self);
}

// If the engine's matrix is a distinct type, the struct goes over as a byte copy, and a size
// mismatch stops the build.
void Behaviour_OnTransformChanged(bk::BkVm& vm, scr::Behaviour* self, scr::Mat4 transform) {
  fwd::Instance<&api::Behaviour_NoHookMat4>(vm, meth::Behaviour_OnTransformChanged, self, transform);
}

// Only self is checked for null. A null other goes through, as a tag 0 Value where the engine
// function takes a Value.
void Behaviour_OnTriggerEnter(bk::BkVm& vm, scr::Behaviour* self, bk::ObjectHeader* other) {
  fwd::Instance<&api::Behaviour_NoHookValue>(vm, meth::Behaviour_OnTriggerEnter, self, other);
}

void Behaviour_OnTriggerExit(bk::BkVm& vm, scr::Behaviour* self, bk::ObjectHeader* other) {
  fwd::Instance<&api::Behaviour_NoHookValue>(vm, meth::Behaviour_OnTriggerExit, self, other);
}

void Behaviour_OnCollisionEnter(bk::BkVm& vm, scr::Behaviour* self, scr::CollisionInfo collision) {
  fwd::Instance<&api::Behaviour_NoHookCollision>(vm, meth::Behaviour_OnCollisionEnter, self, collision);
}

void Behaviour_OnCollisionExit(bk::BkVm& vm, scr::Behaviour* self, scr::CollisionInfo collision) {
  fwd::Instance<&api::Behaviour_NoHookCollision>(vm, meth::Behaviour_OnCollisionExit, self, collision);
}

void Behaviour_OnDestroy(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnDestroy, self);
}

void Behaviour_OnBecameVisible(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnBecameVisible, self);
}

void Behaviour_OnBecameInvisible(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnBecameInvisible, self);
}

// The script's bool is 32 bits wide. For an engine bool parameter it is tested against zero, so 1
// and 2 both arrive as true.
void Behaviour_OnApplicationFocus(bk::BkVm& vm, scr::Behaviour* self, int32_t focused) {
  fwd::Instance<&api::Behaviour_NoHookBool>(vm, meth::Behaviour_OnApplicationFocus, self, focused);
}

void Behaviour_OnTimeScaleChanged(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 scale) {
  fwd::Instance<&api::Behaviour_NoHookFloat>(vm, meth::Behaviour_OnTimeScaleChanged, self, scale);
}

void Behaviour_OnParentChanged(bk::BkVm& vm, scr::Behaviour* self, bk::ObjectHeader* parent) {
  fwd::Instance<&api::Behaviour_NoHookValue>(vm, meth::Behaviour_OnParentChanged, self, parent);
}

void Behaviour_OnSceneMessage(bk::BkVm& vm, scr::Behaviour* self, bk::ObjectHeader* message) {
  fwd::Instance<&api::Behaviour_NoHookValue>(vm, meth::Behaviour_OnSceneMessage, self, message);
}

// Unlike the other default hooks this one returns something, so it has its own engine function. A
// Value result is unpacked to its object reference, and any tag other than 4 comes back as null.
bk::ObjectHeader* Behaviour_GetConfigurationWarnings(bk::BkVm& vm, scr::Behaviour* self) {
  return fwd::Instance<&api::Behaviour_GetConfigurationWarnings>(vm, meth::Behaviour_GetConfigurationWarnings, self);
}

void Behaviour_OnValidate(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnValidate, self);
}

void Behaviour_OnDrawGizmos(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnDrawGizmos, self);
}

void Behaviour_OnApplicationPause(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnApplicationPause, self);
}

void Behaviour_OnApplicationQuit(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_NoHook>(vm, meth::Behaviour_OnApplicationQuit, self);
}

// ---- members the engine calls ----

void Behaviour_RefreshActiveState(bk::BkVm& vm, scr::Behaviour* self) {
  fwd::Instance<&api::Behaviour_RefreshActiveState>(vm, meth::Behaviour_RefreshActiveState, self);
}

// Behaviour_ctor is not called from here; construction is this single engine call on an object
// that already exists.
void NetworkBehaviour_ctor(bk::BkVm& vm, scr::NetworkBehaviour* self) {
  fwd::Instance<&api::NetworkBehaviour_ctor>(vm, meth::NetworkBehaviour_ctor, self);
}

// Replaces the default OnEnable with a real engine function, so Behaviour_NoHook is not reached
// through this body.
void NetworkBehaviour_OnEnable(bk::BkVm& vm, scr::NetworkBehaviour* self) {
  fwd::Instance<&api::NetworkBehaviour_OnEnable>(vm, meth::NetworkBehaviour_OnEnable, self);
}

// A null identity raises nothing here; the null check covers self alone.
void NetworkBehaviour_RegisterRpcHandlers(bk::BkVm& vm, scr::NetworkBehaviour* self, bk::ObjectHeader* identity) {
  fwd::Instance<&api::NetworkBehaviour_RegisterRpcHandlers>(vm, meth::NetworkBehaviour_RegisterRpcHandlers, self, identity);
}

}  // namespace orv::bodies
