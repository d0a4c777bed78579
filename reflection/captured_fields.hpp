// Rows of a class's captured fields as the generator derives them from its
// field lines (assembly/reflection_sets.hpp): X(Class, Field, kind, key),
// every captured field in ORV_CAPTURED_FIELDS_<Class>, those declared with
// an accessor in ORV_ACCESSED_FIELDS_<Class>. These macros turn the accessed
// rows into the class's FieldRef accessors, and rows into descriptor-table
// entries that reach each field through its accessor (a set whose captured
// fields are all private takes its whole table from the captured rows).
#pragma once

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/reflection_sets.hpp"
#include "reflection/reflection_set.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"

// The kinds of the definition's field words, and the address each accessor hands out.
#define ORV_REFL_KIND_i32 ::orv::refl::Kind::kInt
#define ORV_REFL_KIND_u32 ::orv::refl::Kind::kUInt
#define ORV_REFL_KIND_i64 ::orv::refl::Kind::kLong
#define ORV_REFL_KIND_u64 ::orv::refl::Kind::kLong
#define ORV_REFL_KIND_f32 ::orv::refl::Kind::kFloat
#define ORV_REFL_KIND_f64 ::orv::refl::Kind::kDouble
#define ORV_REFL_KIND_bool ::orv::refl::Kind::kBool
#define ORV_REFL_KIND_vec3 ::orv::refl::Kind::kVec3
#define ORV_REFL_KIND_str ::orv::refl::Kind::kString
#define ORV_REFL_KIND_asset ::orv::refl::Kind::kDataAsset
#define ORV_REFL_REF_i32 int32_t*
#define ORV_REFL_REF_u32 int32_t*
#define ORV_REFL_REF_i64 int64_t*
#define ORV_REFL_REF_u64 int64_t*
#define ORV_REFL_REF_f32 float*
#define ORV_REFL_REF_f64 double*
#define ORV_REFL_REF_bool uint8_t*
#define ORV_REFL_REF_vec3 brennik::Vec3*
#define ORV_REFL_REF_str bk::StringObject**
#define ORV_REFL_REF_asset bk::ObjectHeader**

// What an accessor does before it hands out a reference field's address:
// a reference may be stored through it, so the target is remembered first.
#define ORV_REFL_BARRIER_i32(self)
#define ORV_REFL_BARRIER_u32(self)
#define ORV_REFL_BARRIER_i64(self)
#define ORV_REFL_BARRIER_u64(self)
#define ORV_REFL_BARRIER_f32(self)
#define ORV_REFL_BARRIER_f64(self)
#define ORV_REFL_BARRIER_bool(self)
#define ORV_REFL_BARRIER_vec3(self)
#define ORV_REFL_BARRIER_str(self) rt::WriteBarrier(self);
#define ORV_REFL_BARRIER_asset(self) rt::WriteBarrier(self);

// An accessor body (in namespace orv::bodies): the field's address inside a
// target that is not null. A 64-bit field is addressed with all its bits
// whatever its sign; a bool slot by its low byte.
#define ORV_REFL_ACCESSOR(Class, Name, K, key)                                                    \
  ORV_REFL_REF_##K Class##Reflection_FieldRef_##Name(bk::BkVm& vm, bk::ObjectHeader* target) {  \
    rt::Frame frame(vm, meth::Class##Reflection_FieldRef_##Name);                                 \
    auto* self = static_cast<scr::Class*>(rt::CheckNotNull(vm, target));                          \
    ORV_REFL_BARRIER_##K(self)                                                                    \
    return reinterpret_cast<ORV_REFL_REF_##K>(&self->Name);                                       \
  }

// A descriptor entry of a captured field reached through its accessor. The
// entry's kind must be the accessor's: the address it hands out converts to
// the kind's own pointer type only.
#define ORV_REFL_CAPTURED_BY_ACCESSOR(Class, Name, K, key)                                        \
  ::orv::refl::Field{.name = key,                                                                 \
                     .kind = ORV_REFL_KIND_##K,                                                   \
                     .access = ::orv::refl::Access::kAccessor,                                    \
                     .accessor = [](bk::BkVm& vm, bk::ObjectHeader* t) -> void* {                 \
                       ORV_REFL_REF_##K ref = ::orv::bodies::Class##Reflection_FieldRef_##Name(vm, t); \
                       return ref;                                                                \
                     },                                                                           \
                     .captured = true},
