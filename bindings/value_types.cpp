// The engine's float value types and its collision record. The typed Equals
// is computed here, so comparing two vectors needs no call into the engine;
// every other member copies the value and hands it to the engine.
#include "bindings/value_types.hpp"

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "bindings/forwarding.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;

// ---- typed equality: leaves, no frame ----

int32_t Vec2_Equals(bk::BkVm&, rt::Ref<scr::Vec2> self, brennik::Vec2 other) { return fwd::SameFloats(*self, other); }
int32_t Vec3_Equals(bk::BkVm&, rt::Ref<scr::Vec3> self, brennik::Vec3 other) { return fwd::SameFloats(*self, other); }
int32_t Quat_Equals(bk::BkVm&, rt::Ref<scr::Quat> self, brennik::Quat other) { return fwd::SameFloats(*self, other); }
int32_t Color_Equals(bk::BkVm&, rt::Ref<scr::Color> self, brennik::Color other) { return fwd::SameFloats(*self, other); }
int32_t Aabb_Equals(bk::BkVm&, rt::Ref<scr::Aabb> self, scr::Aabb other) { return fwd::SameFloats(*self, other); }
int32_t Mat4_Equals(bk::BkVm&, rt::Ref<scr::Mat4> self, scr::Mat4 other) { return fwd::SameFloats(*self, other); }

// ---- the members the engine answers ----

#define ORV_VALUE_TYPE_MEMBERS(Type)                                                                        \
  int32_t Type##_EqualsObj(bk::BkVm& vm, rt::Ref<scr::Type> self, bk::ObjectHeader* other) {               \
    return fwd::OfValue<&api::Type##_EqualsObj>(vm, meth::Type##_EqualsObj, self, other);                   \
  }                                                                                                         \
  int32_t Type##_GetHashCode(bk::BkVm& vm, rt::Ref<scr::Type> self) {                                       \
    return fwd::OfValue<&api::Type##_GetHashCode>(vm, meth::Type##_GetHashCode, self);                      \
  }                                                                                                         \
  bk::StringObject* Type##_ToString(bk::BkVm& vm, rt::Ref<scr::Type> self) {                                \
    return fwd::OfValue<&api::Type##_ToString>(vm, meth::Type##_ToString, self);                            \
  }

ORV_VALUE_TYPE_MEMBERS(Vec2)
ORV_VALUE_TYPE_MEMBERS(Vec3)
ORV_VALUE_TYPE_MEMBERS(Quat)
ORV_VALUE_TYPE_MEMBERS(Color)
ORV_VALUE_TYPE_MEMBERS(Aabb)
ORV_VALUE_TYPE_MEMBERS(Mat4)

#undef ORV_VALUE_TYPE_MEMBERS

void Color_cctor(bk::BkVm& vm) { fwd::Static<&api::Color_cctor>(vm, meth::Color_cctor); }

bk::StringObject* CollisionInfo_ToString(bk::BkVm& vm, rt::Ref<scr::CollisionInfo> self) {
  return fwd::OfValue<&api::CollisionInfo_ToString>(vm, meth::CollisionInfo_ToString, self);
}

}  // namespace orv::bodies
