// The reflection sets of the navigation agents, the network identity, path
// mover and transform, the projectile and the wave spawner: one descriptor
// table per class. The engine keeps three of their fields itself (the
// agent's target position, the mover's facing and the transform's report
// pause), reached only through its property pair; the private fields are
// reached through their accessors, the other editor fields in place.
#include <cstddef>

#include "assembly/statics.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "reflection/captured_fields.hpp"
#include "runtime/statics.hpp"

namespace orv::bodies {

ORV_ACCESSED_FIELDS_NavAgent(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_NavAgent3D(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_NetworkIdentity(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_NetworkPathMover(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_NetworkTransform(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_Projectile(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_WaveSpawner(ORV_REFL_ACCESSOR)

namespace {

namespace api = brennik::bkscript::api;
using bk::Value;
using refl::Access;
using refl::Field;
using refl::Kind;

// The generated layouts derive from the object header; a field's place is
// counted from the end of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define ORV_KIT_OFFSET(Class, Name) static_cast<int32_t>(offsetof(scr::Class, Name) - sizeof(bk::ObjectHeader))

// A private captured field, through its accessor.
#define ORV_KIT_PRIVATE(Class, Name, K) ORV_REFL_CAPTURED_BY_ACCESSOR(Class, Name, K, lit::Class##Key_##Name)

// An editor field kept in the object, also captured.
#define ORV_KIT_EDITOR(Class, Name, K, Declaring, Default)                                                  \
  Field{.name = lit::Class##Key_##Name, .kind = K, .offset = ORV_KIT_OFFSET(Class, Name), .editor = true,    \
        .captured = true, .defaultText = lit::Default, .declaringType = lit::Declaring##ShortName},

// An editor field the engine keeps, through its property pair.
#define ORV_KIT_PROPERTY(Name, K, Declaring, Default, Get, Set)                                             \
  Field{.name = lit::Name, .kind = K, .access = Access::kProperty, .get = Get, .set = Set, .editor = true,    \
        .captured = true, .defaultText = lit::Default, .declaringType = lit::Declaring##ShortName},

Value Vector(brennik::Vec3 v) { return Value::Vector(&v.x, 3); }
brennik::Vec3 VectorOf(const Value& v) {
  brennik::Vec3 out{};
  if (v.tag == bk::kTagVector) out = {v.Floats()[0], v.Floats()[1], v.Floats()[2]};
  return out;
}
Value Flag(bool b) { return Value::Int32(b ? 1 : 0); }

Value GetTargetPosition(bk::BkVm& vm, bk::ObjectHeader* t) { return Vector(api::NavAgent_get_TargetPosition(vm, {t})); }
void SetTargetPosition(bk::BkVm& vm, bk::ObjectHeader* t, const Value& v) {
  api::NavAgent_set_TargetPosition(vm, {t}, VectorOf(v));
}
Value GetFaceDirection(bk::BkVm& vm, bk::ObjectHeader* t) { return Flag(api::NetworkPathMover_get_FaceDirection(vm, {t})); }
void SetFaceDirection(bk::BkVm& vm, bk::ObjectHeader* t, const Value& v) {
  api::NetworkPathMover_set_FaceDirection(vm, {t}, bk::ValueToInt64(v) != 0);
}
Value GetSuspendOwnerReports(bk::BkVm& vm, bk::ObjectHeader* t) {
  return Flag(api::NetworkTransform_get_SuspendOwnerReports(vm, {t}));
}
void SetSuspendOwnerReports(bk::BkVm& vm, bk::ObjectHeader* t, const Value& v) {
  api::NetworkTransform_set_SuspendOwnerReports(vm, {t}, bk::ValueToInt64(v) != 0);
}

bk::RtType* AvoidanceMode(bk::BkVm&) { return rt::TypeTable[ty::NavAvoidanceMode]; }
const int32_t kAvoidanceNames[] = {lit::NavAvoidanceSimpleName, lit::NavAvoidancePredictiveName};

// The agent's fields as a class that is or derives from it lists them: the
// keys and accessors are the class's own, the declaring type the agent's.
#define ORV_KIT_NAV_AGENT_FIELDS(Class)                                                                     \
  ORV_KIT_PRIVATE(Class, AgentVec3A, vec3)                                                                  \
  ORV_KIT_PRIVATE(Class, AgentBoolA, bool)                                                                  \
  ORV_KIT_PRIVATE(Class, AgentBoolB, bool)                                                                  \
  ORV_KIT_PROPERTY(NavAgentTargetPositionName, Kind::kVec3, NavAgent, KitTargetPositionText,         \
                   GetTargetPosition, SetTargetPosition)                                                    \
  ORV_KIT_EDITOR(Class, AgentFloatA, Kind::kFloat, NavAgent, KitStoppingDistanceText)                     \
  ORV_KIT_EDITOR(Class, AgentFloatB, Kind::kFloat, NavAgent, KitStoppingDistanceText)                     \
  ORV_KIT_EDITOR(Class, AgentFloatC, Kind::kFloat, NavAgent, KitTravelSpeedText)                     \
  ORV_KIT_EDITOR(Class, AgentFloatD, Kind::kFloat, NavAgent, KitTurnRateText)                     \
  ORV_KIT_EDITOR(Class, AgentBoolC, Kind::kBool, NavAgent, KitFalseText)                             \
  Field{.name = lit::Class##Key_AgentEnumA, .kind = Kind::kEnum, .offset = ORV_KIT_OFFSET(Class, AgentEnumA), \
        .editor = true, .captured = true, .enumType = AvoidanceMode, .defaultText = lit::NavAvoidanceSimpleName, \
        .declaringType = lit::NavAgentShortName, .enumNames = 2, .enumNameLiterals = kAvoidanceNames},        \
  ORV_KIT_EDITOR(Class, AgentBoolD, Kind::kBool, NavAgent, KitFalseText)                             \
  ORV_KIT_PRIVATE(Class, AgentIntA, i32)                                                                    \
  ORV_KIT_PRIVATE(Class, AgentUIntA, u32)                                                                   \
  ORV_KIT_PRIVATE(Class, AgentBoolE, bool)                                                                  \
  ORV_KIT_PRIVATE(Class, AgentBoolF, bool)                                                                  \
  ORV_KIT_PRIVATE(Class, AgentBoolG, bool)                                                                  \
  ORV_KIT_PRIVATE(Class, AgentDoubleA, f64)                                                                 \
  ORV_KIT_PRIVATE(Class, AgentUIntB, u32)                                                                   \
  ORV_KIT_PRIVATE(Class, AgentUIntC, u32)

const Field kNavAgentFields[] = {ORV_KIT_NAV_AGENT_FIELDS(NavAgent)};

const Field kNavAgent3DFields[] = {
    ORV_KIT_EDITOR(NavAgent3D, Agent3DFloatA, Kind::kFloat, NavAgent3D, KitZeroText)
    ORV_KIT_EDITOR(NavAgent3D, Agent3DFloatB, Kind::kFloat, NavAgent3D, KitOneText)
    ORV_KIT_NAV_AGENT_FIELDS(NavAgent3D)};

const Field kNetworkIdentityFields[] = {ORV_CAPTURED_FIELDS_NetworkIdentity(ORV_REFL_CAPTURED_BY_ACCESSOR)};

const Field kNetworkPathMoverFields[] = {
    ORV_CAPTURED_FIELDS_NetworkPathMover(ORV_REFL_CAPTURED_BY_ACCESSOR)
    ORV_KIT_PROPERTY(NetworkPathMoverFaceDirectionName, Kind::kBool, NetworkPathMover, KitTrueText,
                     GetFaceDirection, SetFaceDirection)};

const Field kNetworkTransformFields[] = {
    ORV_KIT_PRIVATE(NetworkTransform, TransformVec3A, vec3)
    ORV_KIT_PRIVATE(NetworkTransform, TransformVec3B, vec3)
    ORV_KIT_PRIVATE(NetworkTransform, TransformFloatA, f32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformFloatB, f32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformVec3C, vec3)
    ORV_KIT_PRIVATE(NetworkTransform, TransformIntA, i32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformFloatC, f32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformDoubleA, f64)
    ORV_KIT_PROPERTY(NetworkTransformSuspendOwnerReportsName, Kind::kBool, NetworkTransform, KitFalseText,
                     GetSuspendOwnerReports, SetSuspendOwnerReports)
    ORV_KIT_PRIVATE(NetworkTransform, TransformIntB, i32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformIntC, i32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformFloatD, f32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformIntD, i32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformBoolA, bool)
    ORV_KIT_PRIVATE(NetworkTransform, TransformBoolB, bool)
    ORV_KIT_PRIVATE(NetworkTransform, TransformFloatE, f32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformVec3D, vec3)
    ORV_KIT_PRIVATE(NetworkTransform, TransformIntE, i32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformIntF, i32)
    ORV_KIT_PRIVATE(NetworkTransform, TransformFloatF, f32)};

const Field kProjectileFields[] = {
    ORV_KIT_EDITOR(Projectile, ProjectileVec3A, Kind::kVec3, Projectile, KitTargetPositionText)
    ORV_KIT_EDITOR(Projectile, ProjectileFloatA, Kind::kFloat, Projectile, KitTravelSpeedText)
    ORV_KIT_EDITOR(Projectile, ProjectileBoolA, Kind::kBool, Projectile, KitTrueText)
    ORV_KIT_PRIVATE(Projectile, ProjectileFloatB, f32)};

const Field kWaveSpawnerFields[] = {ORV_CAPTURED_FIELDS_WaveSpawner(ORV_REFL_CAPTURED_BY_ACCESSOR)};

#pragma GCC diagnostic pop

// Connectable methods: each calls the engine's function with the target
// and drops what it returns.
const refl::Param kOneVec3[] = {refl::Param::kVec3};
const refl::Param kOneDouble[] = {refl::Param::kDouble};

const refl::Method kNavAgentMethods[] = {
    {lit::NavAgentGetNextPathPositionName, {},
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) { api::NavAgent_GetNextPathPosition(vm, {t}); }},
    {lit::NavAgentResolveVelocityName, kOneVec3,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) { api::NavAgent_ResolveVelocity(vm, {t}, VectorOf(a[0])); }},
};

const refl::Method kNetworkPathMoverMethods[] = {
    {lit::NetworkPathMoverHaltName, {}, [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) { api::NetworkPathMover_Halt(vm, {t}); }},
    {lit::NetworkPathMoverPositionAtName, kOneDouble,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) {
       api::NetworkPathMover_PositionAt(vm, {t}, bk::ValueToDouble(a[0]));
     }},
};

const refl::Set kNavAgentSet{ty::NavAgent, kNavAgentFields, kNavAgentMethods};
const refl::Set kNavAgent3DSet{ty::NavAgent3D, kNavAgent3DFields, kNavAgentMethods};
const refl::Set kNetworkIdentitySet{ty::NetworkIdentity, kNetworkIdentityFields};
const refl::Set kNetworkPathMoverSet{ty::NetworkPathMover, kNetworkPathMoverFields, kNetworkPathMoverMethods};
const refl::Set kNetworkTransformSet{ty::NetworkTransform, kNetworkTransformFields};
const refl::Set kProjectileSet{ty::Projectile, kProjectileFields};
const refl::Set kWaveSpawnerSet{ty::WaveSpawner, kWaveSpawnerFields};

}  // namespace

// The members every reflected class has, each over its class's table.
#define ORV_KIT_REFLECTION(Class, set)                                                                       \
  void Class##FieldList_cctor(bk::BkVm& vm) {                                                               \
    rt::Frame frame(vm, meth::Class##FieldList_cctor);                                                       \
    rt::StaticSlot<st::Class##FieldList_Fields>() = refl::BuildFieldList(vm, set);                           \
  }                                                                                                          \
  int32_t Class##Reflection_SetFieldFromText(bk::BkVm& vm, bk::ObjectHeader* target, bk::StringObject* fieldName, \
                                             bk::StringObject* text) {                                       \
    rt::Frame frame(vm, meth::Class##Reflection_SetFieldFromText);                                           \
    return refl::SetFieldFromText(vm, set, target, fieldName, text) ? 1 : 0;                                 \
  }                                                                                                          \
  bk::StringObject* Class##Reflection_FormatField(bk::BkVm& vm, bk::ObjectHeader* target,                    \
                                                  bk::StringObject* fieldName) {                             \
    rt::Frame frame(vm, meth::Class##Reflection_FormatField);                                                \
    return refl::FormatField(vm, set, target, fieldName);                                                    \
  }                                                                                                          \
  void Class##Reflection_CaptureState(bk::BkVm& vm, bk::ObjectHeader* target, scr::StateBag* bag) {          \
    rt::Frame frame(vm, meth::Class##Reflection_CaptureState);                                               \
    refl::CaptureState(vm, set, target, bag);                                                                \
  }                                                                                                          \
  void Class##Reflection_RestoreState(bk::BkVm& vm, bk::ObjectHeader* target, scr::StateBag* bag) {          \
    rt::Frame frame(vm, meth::Class##Reflection_RestoreState);                                               \
    refl::RestoreState(vm, set, target, bag);                                                                \
  }

// The members of a class with connectable methods: its signal table, the
// invoker and the two stubs, which answer null and false unread.
#define ORV_KIT_SIGNALS(Class, set)                                                                          \
  void Class##SignalTable_cctor(bk::BkVm& vm) {                                                             \
    rt::Frame frame(vm, meth::Class##SignalTable_cctor);                                                     \
    rt::StaticSlot<st::Class##SignalTable_Table>() =                                                         \
        refl::BuildSignalTable(vm, set, meth::Class##Reflection_SignalTableStub1,                            \
                               meth::Class##Reflection_SignalTableStub2, meth::Class##Reflection_InvokeConnectable); \
  }                                                                                                          \
  int32_t Class##Reflection_InvokeConnectable(bk::BkVm& vm, bk::ObjectHeader* target, bk::StringObject* methodName, \
                                              bk::ArrayObject* args) {                                       \
    rt::Frame frame(vm, meth::Class##Reflection_InvokeConnectable);                                          \
    return refl::InvokeConnectable(vm, set, target, methodName, args) ? 1 : 0;                               \
  }                                                                                                          \
  bk::ObjectHeader* Class##Reflection_SignalTableStub1(bk::BkVm& vm) {                                       \
    rt::Frame frame(vm, meth::Class##Reflection_SignalTableStub1);                                           \
    return nullptr;                                                                                          \
  }                                                                                                          \
  int32_t Class##Reflection_SignalTableStub2(bk::BkVm& vm, bk::ObjectHeader*, bk::StringObject*, bk::ArrayObject*) { \
    rt::Frame frame(vm, meth::Class##Reflection_SignalTableStub2);                                           \
    return 0;                                                                                                \
  }

ORV_KIT_REFLECTION(NavAgent, kNavAgentSet)
ORV_KIT_SIGNALS(NavAgent, kNavAgentSet)
ORV_KIT_REFLECTION(NavAgent3D, kNavAgent3DSet)
ORV_KIT_SIGNALS(NavAgent3D, kNavAgent3DSet)
ORV_KIT_REFLECTION(NetworkIdentity, kNetworkIdentitySet)
ORV_KIT_REFLECTION(NetworkPathMover, kNetworkPathMoverSet)
ORV_KIT_SIGNALS(NetworkPathMover, kNetworkPathMoverSet)
ORV_KIT_REFLECTION(NetworkTransform, kNetworkTransformSet)
ORV_KIT_REFLECTION(Projectile, kProjectileSet)
ORV_KIT_REFLECTION(WaveSpawner, kWaveSpawnerSet)

}  // namespace orv::bodies
