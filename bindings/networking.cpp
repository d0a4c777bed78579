// The networking classes: replicated variables, the networked components,
// the network manager, the stats value and the message objects. Every body
// forwards; a NetworkVariable member hands on its instantiation's type
// argument, and the grace value's initialiser stores what the engine returns
// with the struct-assignment rule.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/statics.hpp"
#include "runtime/structs.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;

// ---- NetworkVariable: the same six members for each instantiation ----

#define ORV_NETWORK_VARIABLE(Class, typeArg)                                                                    \
  int32_t Class##_get_FieldIndex(bk::BkVm& vm, scr::Class* self) {                                              \
    return fwd::Generic<&api::NetworkVariable_get_FieldIndex>(vm, meth::Class##_get_FieldIndex, typeArg, self); \
  }                                                                                                             \
  int32_t Class##_get_Reliable(bk::BkVm& vm, scr::Class* self) {                                                \
    return fwd::Generic<&api::NetworkVariable_get_Reliable>(vm, meth::Class##_get_Reliable, typeArg, self);     \
  }                                                                                                             \
  int32_t Class##_get_IsDirty(bk::BkVm& vm, scr::Class* self) {                                                 \
    return fwd::Generic<&api::NetworkVariable_get_IsDirty>(vm, meth::Class##_get_IsDirty, typeArg, self);       \
  }                                                                                                             \
  void Class##_ClearDirty(bk::BkVm& vm, scr::Class* self) {                                                     \
    fwd::Generic<&api::NetworkVariable_ClearDirty>(vm, meth::Class##_ClearDirty, typeArg, self);                \
  }                                                                                                             \
  void Class##_WriteValue(bk::BkVm& vm, scr::Class* self, bk::ObjectHeader* message) {                          \
    fwd::Generic<&api::NetworkVariable_WriteValue>(vm, meth::Class##_WriteValue, typeArg, self, message);       \
  }                                                                                                             \
  void Class##_ReadValue(bk::BkVm& vm, scr::Class* self, bk::ObjectHeader* message) {                           \
    fwd::Generic<&api::NetworkVariable_ReadValue>(vm, meth::Class##_ReadValue, typeArg, self, message);         \
  }

// Routes replicated variables, networked components, messages and their static set-up to the
// engine. Each of these four lines expands to six functions, 24 in all, which share six generic
// engine functions and differ in method id and type argument. For example,
// NetworkVariable_Int32_get_FieldIndex calls NetworkVariable_get_FieldIndex with the type argument
// made from NetInt32_Type. String and Int32 name their type through an external record, Vec3 and
// Quat through a script type. The typeArg text is pasted into each body, so it is evaluated anew
// on each call.
ORV_NETWORK_VARIABLE(NetworkVariable_String, fwd::ExternalTypeArg(ext::SystemString_Type))
ORV_NETWORK_VARIABLE(NetworkVariable_Vec3, fwd::ScriptTypeArg(ty::Vec3))
ORV_NETWORK_VARIABLE(NetworkVariable_Quat, fwd::ScriptTypeArg(ty::Quat))
ORV_NETWORK_VARIABLE(NetworkVariable_Int32, fwd::ExternalTypeArg(ext::NetInt32_Type))

#undef ORV_NETWORK_VARIABLE

// ---- NetworkTransform ----

void NetworkTransform_cctor(bk::BkVm& vm) {
  // The engine function does the whole static set-up, so no slot is named here, unlike in the
  // RecentDespawns initialiser further down.
  fwd::Static<&api::NetworkTransform_cctor>(vm, meth::NetworkTransform_cctor);
}

// The registry's NetworkTransform factories run this on each new instance through its address,
// which fixes the parameters as the VM and self.
void NetworkTransform_ctor(bk::BkVm& vm, scr::NetworkTransform* self) {
  fwd::Instance<&api::NetworkTransform_ctor>(vm, meth::NetworkTransform_ctor, self);
}

void NetworkTransform_Start(bk::BkVm& vm, scr::NetworkTransform* self) {
  fwd::Instance<&api::NetworkTransform_Start>(vm, meth::NetworkTransform_Start, self);
}

void NetworkTransform_OnDestroy(bk::BkVm& vm, scr::NetworkTransform* self) {
  fwd::Instance<&api::NetworkTransform_OnDestroy>(vm, meth::NetworkTransform_OnDestroy, self);
}

// Update and FixedUpdate take the same arguments and differ only in engine function and method id,
// so when copying one to the other, both names must be changed.
void NetworkTransform_Update(bk::BkVm& vm, scr::NetworkTransform* self, rt::Float32 dt) {
  fwd::Instance<&api::NetworkTransform_Update>(vm, meth::NetworkTransform_Update, self, dt);
}

void NetworkTransform_FixedUpdate(bk::BkVm& vm, scr::NetworkTransform* self, rt::Float32 dt) {
  fwd::Instance<&api::NetworkTransform_FixedUpdate>(vm, meth::NetworkTransform_FixedUpdate, self, dt);
}

// The identity arrives as a plain object header and is passed on without a type check in this
// body.
void NetworkTransform_RegisterRpcHandlers(bk::BkVm& vm, scr::NetworkTransform* self, bk::ObjectHeader* identity) {
  fwd::Instance<&api::NetworkTransform_RegisterRpcHandlers>(vm, meth::NetworkTransform_RegisterRpcHandlers, self,
                                                            identity);
}

// The three change handlers differ in what they receive: an int32_t count here, a Vec3 for the
// position and a Quat for the rotation. Each value is handed on by the body as it came, with no
// comparison against an earlier one.
void NetworkTransform_OnTeleportCountChanged(bk::BkVm& vm, scr::NetworkTransform* self, int32_t count) {
  fwd::Instance<&api::NetworkTransform_OnTeleportCountChanged>(vm, meth::NetworkTransform_OnTeleportCountChanged, self,
                                                               count);
}

void NetworkTransform_OnPositionChanged(bk::BkVm& vm, scr::NetworkTransform* self, brennik::Vec3 position) {
  fwd::Instance<&api::NetworkTransform_OnPositionChanged>(vm, meth::NetworkTransform_OnPositionChanged, self, position);
}

void NetworkTransform_OnRotationChanged(bk::BkVm& vm, scr::NetworkTransform* self, brennik::Quat rotation) {
  fwd::Instance<&api::NetworkTransform_OnRotationChanged>(vm, meth::NetworkTransform_OnRotationChanged, self, rotation);
}

// ---- NetworkPathMover ----

void NetworkPathMover_ctor(bk::BkVm& vm, scr::NetworkPathMover* self) {
  // Called by the registry's factories as well, so a new parameter here would break their
  // CreateConstructed instantiations.
  fwd::Instance<&api::NetworkPathMover_ctor>(vm, meth::NetworkPathMover_ctor, self);
}

void NetworkPathMover_Start(bk::BkVm& vm, scr::NetworkPathMover* self) {
  fwd::Instance<&api::NetworkPathMover_Start>(vm, meth::NetworkPathMover_Start, self);
}

void NetworkPathMover_Update(bk::BkVm& vm, scr::NetworkPathMover* self, rt::Float32 dt) {
  fwd::Instance<&api::NetworkPathMover_Update>(vm, meth::NetworkPathMover_Update, self, dt);
}

// The path is an untyped object header; this body neither inspects it nor keeps a reference to it.
void NetworkPathMover_Apply(bk::BkVm& vm, scr::NetworkPathMover* self, bk::ObjectHeader* path) {
  fwd::Instance<&api::NetworkPathMover_Apply>(vm, meth::NetworkPathMover_Apply, self, path);
}

// ---- NetworkIdentity, NetworkManager ----

void NetworkIdentity_ctor(bk::BkVm& vm, scr::NetworkIdentity* self) {
  // NetworkIdentity is a registered kit class too, so its constructor keeps the same shape of VM
  // and self.
  fwd::Instance<&api::NetworkIdentity_ctor>(vm, meth::NetworkIdentity_ctor, self);
}

void NetworkManager_cctor(bk::BkVm& vm) { fwd::Static<&api::NetworkManager_cctor>(vm, meth::NetworkManager_cctor); }

// The grace value is a value-tuple static: an engine value of the same
// shape updates the tuple it holds in place, anything else replaces it.
void NetworkManager_RecentDespawns_cctor(bk::BkVm& vm) {
  // The engine getter below is called directly and not through a forward that takes a method id,
  // so the frame must be open before that call.
  rt::Frame frame(vm, meth::NetworkManager_RecentDespawns_cctor);
  // AssignValue replaces the StoreResult used for other statics because the slot may already hold
  // a tuple to update in place. C++ does not fix which of the two arguments is evaluated first, so
  // neither may come to depend on the other.
  rt::AssignValue(rt::StaticSlot<st::NetworkManager_RecentDespawns_Grace>(),
                  api::NetworkManager_RecentDespawns_Grace(vm));
}

// ---- NetworkStats, messages, exception ----

bk::StringObject* NetworkStats_ToString(bk::BkVm& vm, rt::Ref<scr::NetworkStats> self) {
  // The stats are a struct reached through a Ref, not an object pointer, so the call goes through
  // OfValue, as ToString of the float value types does, and not through Instance.
  return fwd::OfValue<&api::NetworkStats_ToString>(vm, meth::NetworkStats_ToString, self);
}

void NetMessageReader_cctor(bk::BkVm& vm) {
  fwd::Static<&api::NetMessageReader_cctor>(vm, meth::NetMessageReader_cctor);
}

// The start position follows the message and is passed on unchecked by this body, so its valid
// range is a matter for the caller and the engine function.
void NetMessageReader_ctor(bk::BkVm& vm, scr::NetMessageReader* self, bk::ObjectHeader* message, int32_t start) {
  fwd::Instance<&api::NetMessageReader_ctor>(vm, meth::NetMessageReader_ctor, self, message, start);
}

void NetMessageWriter_ctor(bk::BkVm& vm, scr::NetMessageWriter* self) {
  fwd::Instance<&api::NetMessageWriter_ctor>(vm, meth::NetMessageWriter_ctor, self);
}

void MalformedMessageException_ctor(bk::BkVm& vm, scr::MalformedMessageException* self, bk::ObjectHeader* message) {
  // This body writes no field itself. The RawMessage getter, defined with the reflection records,
  // reads its field straight from the object and makes no engine call, so that field has to be
  // filled by the time the getter is used.
  fwd::Instance<&api::MalformedMessageException_ctor>(vm, meth::MalformedMessageException_ctor, self, message);
}

}  // namespace orv::bodies
