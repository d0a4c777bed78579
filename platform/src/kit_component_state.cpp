// The engine's side of the navigation agents, the network path mover and
// transform, and the projectile: the initial values their constructors give
// the fields the components keep in the script object, and the three
// properties the engine keeps itself. Every function still records its call
// (engine_calls.hpp); a getter returns what a test programmed, else what the
// engine holds.
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

EngineCallLog& Calls() { return EngineCallLog::Instance(); }

// The engine finds a component's field by its name, in the object's class
// or a base of it.
unsigned char* FieldSlot(ObjectHeader* object, std::string_view name) {
  if (object == nullptr || object->kind != kKindInstance) return nullptr;
  for (const RtType* t = object->type; t != nullptr; t = t->parent)
    for (int32_t i = 0; i < t->fieldCount; ++i) {
      const RtField* f = t->fields[i];
      if ((f->flags & (kFieldStatic | kFieldConstant)) == 0 && name == f->name)
        return static_cast<unsigned char*>(InstanceData(object)) + f->offset;
    }
  return nullptr;
}

template <typename T>
void Put(ObjectHeader* object, std::string_view name, T value) {
  if (unsigned char* slot = FieldSlot(object, name)) std::memcpy(slot, &value, sizeof value);
}

// A property's value per component. A constructor starts its object's entry
// afresh, so an address the collector reused never sees an old value.
template <typename T>
std::unordered_map<const ObjectHeader*, T>& Property() {
  static std::unordered_map<const ObjectHeader*, T> values;
  return values;
}

template <typename T, int Tag>
struct Stored {
  static T Get(const ObjectHeader* object, T neutral) {
    auto& values = Property<Stored>();
    auto it = values.find(object);
    return it == values.end() ? neutral : it->second.value;
  }
  static void Set(const ObjectHeader* object, T v) { Property<Stored>()[object] = Stored{v}; }
  T value;
};

using TargetPosition = Stored<Vec3, 0>;
using FaceDirection = Stored<bool, 1>;
using SuspendOwnerReports = Stored<bool, 2>;

// The initial values behind the components' default texts. The agent's
// first two floats start alike, and the target position and the
// projectile's vector, the agent's third float and the projectile's float.
constexpr Vec3 kInitialTarget{0.0f, 0.0f, 1.0f};
constexpr float kInitialAgentFloatA = 3.5f;
constexpr float kInitialAgentFloatC = 20.0f;
constexpr float kInitialAgentFloatD = 0.25f;

void StartAgent(ObjectHeader* agent) {
  TargetPosition::Set(agent, kInitialTarget);
  Put(agent, "AgentFloatA", kInitialAgentFloatA);
  Put(agent, "AgentFloatB", kInitialAgentFloatA);
  Put(agent, "AgentFloatC", kInitialAgentFloatC);
  Put(agent, "AgentFloatD", kInitialAgentFloatD);
}

}  // namespace

// ---- navigation agents ----

void NavAgent_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent_ctor", {self});
  StartAgent(self.object);
}

void NavAgent3D_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent3D_ctor", {self});
  StartAgent(self.object);
  Put(self.object, "Agent3DFloatA", 0.0f);
  Put(self.object, "Agent3DFloatB", 1.0f);
}

Vec3 NavAgent_get_TargetPosition(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent_get_TargetPosition", {self});
  return ResultOr("NavAgent_get_TargetPosition", TargetPosition::Get(self.object, Vec3{}));
}

void NavAgent_set_TargetPosition(BkVm& vm, Self self, Vec3 target) {
  Calls().Enter(vm, "NavAgent_set_TargetPosition", {self, target});
  TargetPosition::Set(self.object, target);
}

// ---- projectile ----

void Projectile_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "Projectile_ctor", {self});
  Put(self.object, "ProjectileVec3A", kInitialTarget);
  Put(self.object, "ProjectileFloatA", kInitialAgentFloatC);
  Put(self.object, "ProjectileBoolA", int32_t{1});
}

// ---- network path mover and transform ----

void NetworkPathMover_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "NetworkPathMover_ctor", {self});
  FaceDirection::Set(self.object, true);
}

bool NetworkPathMover_get_FaceDirection(BkVm& vm, Self self) {
  Calls().Enter(vm, "NetworkPathMover_get_FaceDirection", {self});
  return ResultOr("NetworkPathMover_get_FaceDirection", FaceDirection::Get(self.object, false));
}

void NetworkPathMover_set_FaceDirection(BkVm& vm, Self self, bool face) {
  Calls().Enter(vm, "NetworkPathMover_set_FaceDirection", {self, face});
  FaceDirection::Set(self.object, face);
}

void NetworkTransform_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "NetworkTransform_ctor", {self});
  SuspendOwnerReports::Set(self.object, false);
}

bool NetworkTransform_get_SuspendOwnerReports(BkVm& vm, Self self) {
  Calls().Enter(vm, "NetworkTransform_get_SuspendOwnerReports", {self});
  return ResultOr("NetworkTransform_get_SuspendOwnerReports", SuspendOwnerReports::Get(self.object, false));
}

void NetworkTransform_set_SuspendOwnerReports(BkVm& vm, Self self, bool suspend) {
  Calls().Enter(vm, "NetworkTransform_set_SuspendOwnerReports", {self, suspend});
  SuspendOwnerReports::Set(self.object, suspend);
}

}  // namespace brennik::bkscript::api
