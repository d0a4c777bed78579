// The reflection sets of the navigation agents, the network identity, path
// mover and transform, the projectile and the wave spawner: one descriptor
// table per class. The engine keeps three of their fields itself (the
// agent's target position, the mover's facing and the transform's report
// pause), reached only through its property pair; the private fields are
// reached through their accessors, the other editor fields in place.
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "reflection/component_fields.hpp"

namespace orv::bodies {

// Describes seven component classes to the shared reflection code as constant tables. Each class
// gets a field table, some also a method table, and a refl::Set ties these to the type-table index
// that the shared code checks targets against. The accessor lines come first because the field
// tables refer to what they define, and the member lines at the end bind each finished set to its
// class. At run time the shared Read and Store pick a field's route from its descriptor: a get and
// set pair, an accessor, or an offset.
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
using refl::Field;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// Passes the address of x and a count of three, so it relies on x, y and z lying next to each
// other as floats.
Value Vector(brennik::Vec3 v) { return Value::Vector(&v.x, 3); }
// Any value that is not a vector becomes (0, 0, 0). This differs from a plain vec3 field, which
// the shared Store leaves as it was when the value has another tag.
brennik::Vec3 VectorOf(const Value& v) {
  brennik::Vec3 out{};
  if (v.tag == bk::kTagVector) out = {v.Floats()[0], v.Floats()[1], v.Floats()[2]};
  return out;
}
// Bools travel in a Value as an int32 of 0 or 1, the same form the shared Read gives for bool
// fields kept in memory.
Value Flag(bool b) { return Value::Int32(b ? 1 : 0); }

Value GetTargetPosition(bk::BkVm& vm, bk::ObjectHeader* t) { return Vector(api::NavAgent_get_TargetPosition(vm, {t})); }
// The shared Store calls this after its null test on the target, so t is not null here. A value
// without a vector tag moves the target position to the origin.
void SetTargetPosition(bk::BkVm& vm, bk::ObjectHeader* t, const Value& v) {
  api::NavAgent_set_TargetPosition(vm, {t}, VectorOf(v));
}
Value GetFaceDirection(bk::BkVm& vm, bk::ObjectHeader* t) { return Flag(api::NetworkPathMover_get_FaceDirection(vm, {t})); }
// Any non-zero integer counts as true: 1 and 2 both set it, 0 clears it.
void SetFaceDirection(bk::BkVm& vm, bk::ObjectHeader* t, const Value& v) {
  api::NetworkPathMover_set_FaceDirection(vm, {t}, bk::ValueToInt64(v) != 0);
}
Value GetSuspendOwnerReports(bk::BkVm& vm, bk::ObjectHeader* t) {
  return Flag(api::NetworkTransform_get_SuspendOwnerReports(vm, {t}));
}
// Takes the value as a 64-bit integer first, so a number whose low 32 bits are zero still counts
// as true.
void SetSuspendOwnerReports(bk::BkVm& vm, bk::ObjectHeader* t, const Value& v) {
  api::NetworkTransform_set_SuspendOwnerReports(vm, {t}, bk::ValueToInt64(v) != 0);
}

// Looked up on each call, so the constant field table can hold this function and needs no type
// pointer when it is initialised.
bk::RtType* AvoidanceMode(bk::BkVm&) { return rt::TypeTable[ty::NavAvoidanceMode]; }
// The field list reads as many entries from here as the descriptor's enumNames says, which is 2. A
// new mode needs a literal here and a higher count there, or the loop would miss it.
const int32_t kAvoidanceNames[] = {lit::NavAvoidanceSimpleName, lit::NavAvoidancePredictiveName};

// The agent's fields as a class that is or derives from it lists them: the
// keys and accessors are the class's own, the declaring type the agent's.
#define ORV_KIT_NAV_AGENT_FIELDS(Class)                                                                               \
  ORV_REFL_PRIVATE(Class, AgentVec3A, vec3)                                                                           \
  ORV_REFL_PRIVATE(Class, AgentBoolA, bool)                                                                           \
  ORV_REFL_PRIVATE(Class, AgentBoolB, bool)                                                                           \
  ORV_REFL_PROPERTY(NavAgent, lit::NavAgentTargetPositionName, vec3, lit::KitTargetPositionText,                      \
                    GetTargetPosition, SetTargetPosition),                                                            \
  ORV_REFL_EDITOR(Class, NavAgent, AgentFloatA, f32, lit::KitStoppingDistanceText),                                   \
  ORV_REFL_EDITOR(Class, NavAgent, AgentFloatB, f32, lit::KitStoppingDistanceText),                                   \
  ORV_REFL_EDITOR(Class, NavAgent, AgentFloatC, f32, lit::KitTravelSpeedText),                                        \
  ORV_REFL_EDITOR(Class, NavAgent, AgentFloatD, f32, lit::KitTurnRateText),                                           \
  ORV_REFL_EDITOR(Class, NavAgent, AgentBoolC, bool, lit::KitFalseText),                                              \
  Field{.name = lit::Class##Key_AgentEnumA, .kind = refl::Kind::kEnum, .offset = ORV_REFL_OFFSET(Class, AgentEnumA),  \
        .editor = true, .captured = true, .enumType = AvoidanceMode, .defaultText = lit::NavAvoidanceSimpleName,      \
        .declaringType = lit::NavAgentShortName, .enumNames = 2, .enumNameLiterals = kAvoidanceNames},                \
  ORV_REFL_EDITOR(Class, NavAgent, AgentBoolD, bool, lit::KitFalseText),                                              \
  ORV_REFL_PRIVATE(Class, AgentIntA, i32)                                                                             \
  ORV_REFL_PRIVATE(Class, AgentUIntA, u32)                                                                            \
  ORV_REFL_PRIVATE(Class, AgentBoolE, bool)                                                                           \
  ORV_REFL_PRIVATE(Class, AgentBoolF, bool)                                                                           \
  ORV_REFL_PRIVATE(Class, AgentBoolG, bool)                                                                           \
  ORV_REFL_PRIVATE(Class, AgentDoubleA, f64)                                                                          \
  ORV_REFL_PRIVATE(Class, AgentUIntB, u32)                                                                            \
  ORV_REFL_PRIVATE(Class, AgentUIntC, u32)

// The private entries in these tables bring their own trailing comma, while editor and property
// entries need one written after them. Mixing the two up breaks the initialiser.
const Field kNavAgentFields[] = {ORV_KIT_NAV_AGENT_FIELDS(NavAgent)};

// The two fields of the 3D class come before the agent's, and the editor's list keeps that order.
// Passing NavAgent3D to the shared macro makes the offsets those of the 3D layout, while the
// declaring type stays NavAgent.
const Field kNavAgent3DFields[] = {
    ORV_REFL_EDITOR(NavAgent3D, NavAgent3D, Agent3DFloatA, f32, lit::KitZeroText),
    ORV_REFL_EDITOR(NavAgent3D, NavAgent3D, Agent3DFloatB, f32, lit::KitOneText),
    ORV_KIT_NAV_AGENT_FIELDS(NavAgent3D)};

// Built wholly from the captured-fields list, so a field added to that list reaches the table
// without an edit here.
const Field kNetworkIdentityFields[] = {ORV_CAPTURED_FIELDS_NetworkIdentity(ORV_REFL_CAPTURED_BY_ACCESSOR)};

// The engine-kept facing has no address to read, so it is added by hand after the list of fields
// reached through accessors.
const Field kNetworkPathMoverFields[] = {
    ORV_CAPTURED_FIELDS_NetworkPathMover(ORV_REFL_CAPTURED_BY_ACCESSOR)
    ORV_REFL_PROPERTY(NetworkPathMover, lit::NetworkPathMoverFaceDirectionName, bool, lit::KitTrueText,
                      GetFaceDirection, SetFaceDirection)};

// Written out entry by entry so that the property can stand between private fields. The order
// decides in which order values are captured; restoring goes by name, so it does not depend on
// positions.
const Field kNetworkTransformFields[] = {
    ORV_REFL_PRIVATE(NetworkTransform, TransformVec3A, vec3)
    ORV_REFL_PRIVATE(NetworkTransform, TransformVec3B, vec3)
    ORV_REFL_PRIVATE(NetworkTransform, TransformFloatA, f32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformFloatB, f32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformVec3C, vec3)
    ORV_REFL_PRIVATE(NetworkTransform, TransformIntA, i32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformFloatC, f32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformDoubleA, f64)
    ORV_REFL_PROPERTY(NetworkTransform, lit::NetworkTransformSuspendOwnerReportsName, bool, lit::KitFalseText,
                      GetSuspendOwnerReports, SetSuspendOwnerReports),
    ORV_REFL_PRIVATE(NetworkTransform, TransformIntB, i32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformIntC, i32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformFloatD, f32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformIntD, i32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformBoolA, bool)
    ORV_REFL_PRIVATE(NetworkTransform, TransformBoolB, bool)
    ORV_REFL_PRIVATE(NetworkTransform, TransformFloatE, f32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformVec3D, vec3)
    ORV_REFL_PRIVATE(NetworkTransform, TransformIntE, i32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformIntF, i32)
    ORV_REFL_PRIVATE(NetworkTransform, TransformFloatF, f32)};

// The default texts only describe the fields in the editor's list. The shared code does not write
// them into a projectile.
const Field kProjectileFields[] = {
    ORV_REFL_EDITOR(Projectile, Projectile, ProjectileVec3A, vec3, lit::KitTargetPositionText),
    ORV_REFL_EDITOR(Projectile, Projectile, ProjectileFloatA, f32, lit::KitTravelSpeedText),
    ORV_REFL_EDITOR(Projectile, Projectile, ProjectileBoolA, bool, lit::KitTrueText),
    ORV_REFL_PRIVATE(Projectile, ProjectileFloatB, f32)};

const Field kWaveSpawnerFields[] = {ORV_CAPTURED_FIELDS_WaveSpawner(ORV_REFL_CAPTURED_BY_ACCESSOR)};

#pragma GCC diagnostic pop

// Connectable methods: each calls the engine's function with the target
// and drops what it returns.
const refl::Param kOneVec3[] = {refl::Param::kVec3};
// One entry stands for one argument. The shared caller rejects an array with fewer arguments than
// entries and converts each by its entry, so the method below can read a[0] without testing its
// tag.
const refl::Param kOneDouble[] = {refl::Param::kDouble};

// An empty parameter list accepts an argument array of any length and ignores its contents, but
// the array itself must still be there.
const refl::Method kNavAgentMethods[] = {
    {lit::NavAgentGetNextPathPositionName, {},
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) { api::NavAgent_GetNextPathPosition(vm, {t}); }},
    {lit::NavAgentResolveVelocityName, kOneVec3,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) { api::NavAgent_ResolveVelocity(vm, {t}, VectorOf(a[0])); }},
};

// Names are compared in table order and the first match is called, so two entries with one name
// would leave the second out of reach.
const refl::Method kNetworkPathMoverMethods[] = {
    {lit::NetworkPathMoverHaltName, {}, [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) { api::NetworkPathMover_Halt(vm, {t}); }},
    {lit::NetworkPathMoverPositionAtName, kOneDouble,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) {
       api::NetworkPathMover_PositionAt(vm, {t}, bk::ValueToDouble(a[0]));
     }},
};

// The type index must be that of the class whose offsets the field table holds, since the target
// check relies on it before an offset is applied.
const refl::Set kNavAgentSet{ty::NavAgent, kNavAgentFields, kNavAgentMethods};
// The agent's method table serves here unchanged, because its calls go through the engine and use
// no offset or key of the class.
const refl::Set kNavAgent3DSet{ty::NavAgent3D, kNavAgent3DFields, kNavAgentMethods};
// A set without a method table makes each connectable call by name answer false.
const refl::Set kNetworkIdentitySet{ty::NetworkIdentity, kNetworkIdentityFields};
const refl::Set kNetworkPathMoverSet{ty::NetworkPathMover, kNetworkPathMoverFields, kNetworkPathMoverMethods};
const refl::Set kNetworkTransformSet{ty::NetworkTransform, kNetworkTransformFields};
const refl::Set kProjectileSet{ty::Projectile, kProjectileFields};
const refl::Set kWaveSpawnerSet{ty::WaveSpawner, kWaveSpawnerFields};

}  // namespace

// The signal line appears only for the three classes whose sets have methods: the two agents and
// the path mover.
ORV_REFL_SET_MEMBERS(NavAgent, kNavAgentSet)
ORV_REFL_SIGNAL_MEMBERS(NavAgent, kNavAgentSet)
ORV_REFL_SET_MEMBERS(NavAgent3D, kNavAgent3DSet)
ORV_REFL_SIGNAL_MEMBERS(NavAgent3D, kNavAgent3DSet)
ORV_REFL_SET_MEMBERS(NetworkIdentity, kNetworkIdentitySet)
ORV_REFL_SET_MEMBERS(NetworkPathMover, kNetworkPathMoverSet)
ORV_REFL_SIGNAL_MEMBERS(NetworkPathMover, kNetworkPathMoverSet)
ORV_REFL_SET_MEMBERS(NetworkTransform, kNetworkTransformSet)
ORV_REFL_SET_MEMBERS(Projectile, kProjectileSet)
ORV_REFL_SET_MEMBERS(WaveSpawner, kWaveSpawnerSet)

}  // namespace orv::bodies
