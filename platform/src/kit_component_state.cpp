// The engine's side of the navigation agents, the network path mover and
// transform, and the projectile: their constructors, which give the fields
// the components keep in the script object their initial values
// (kit_components.cpp), and the three properties the engine keeps itself.
// Every function still records its call (engine_calls.hpp); a getter returns
// what a test programmed, else what the engine holds.
#include <string_view>
#include <unordered_map>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/api_kit_components.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

EngineCallLog& Calls() { return EngineCallLog::Instance(); }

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

void StartAgent(BkVm& vm, Self self) {
  TargetPosition::Set(self.object, kKitInitialTargetPosition);
  KitComponent_SetInitialValues(vm, self);
}

}  // namespace

// ---- navigation agents ----

void NavAgent_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent_ctor", {self});
  StartAgent(vm, self);
}

void NavAgent3D_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent3D_ctor", {self});
  StartAgent(vm, self);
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
  KitComponent_SetInitialValues(vm, self);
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
