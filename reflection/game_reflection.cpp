// The reflection sets of the game's own two behaviours. Neither has editor
// fields or connectable methods; the director carries its value fields
// across a reload, each through its own accessor, the player controller
// carries nothing.
#include <array>
#include <cstddef>

#include "assembly/bodies.hpp"
#include "brennik/bkscript/array.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/reflection_sets.hpp"
#include "assembly/statics.hpp"
#include "reflection/reflection_set.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/statics.hpp"

namespace orv::bodies {

// The kinds of the definition's field words, and the address each accessor hands out.
#define ORV_REFL_KIND_i32 refl::Kind::kInt
#define ORV_REFL_KIND_i64 refl::Kind::kLong
#define ORV_REFL_KIND_u64 refl::Kind::kLong
#define ORV_REFL_KIND_f32 refl::Kind::kFloat
#define ORV_REFL_KIND_bool refl::Kind::kBool
#define ORV_REFL_KIND_vec3 refl::Kind::kVec3
#define ORV_REFL_REF_i32 int32_t*
#define ORV_REFL_REF_i64 int64_t*
#define ORV_REFL_REF_u64 int64_t*
#define ORV_REFL_REF_f32 float*
#define ORV_REFL_REF_bool uint8_t*
#define ORV_REFL_REF_vec3 brennik::Vec3*

// An accessor: the field's address inside a target that is not null. A
// 64-bit field is addressed with all its bits whatever its sign; a bool
// slot by its low byte.
#define ORV_REFL_ACCESSOR(Class, Name, K, key)                                                           \
  ORV_REFL_REF_##K Class##Reflection_FieldRef_##Name(bk::BkVm& vm, bk::ObjectHeader* target) {          \
    rt::Frame frame(vm, meth::Class##Reflection_FieldRef_##Name);                                          \
    auto* self = static_cast<scr::Class*>(rt::CheckNotNull(vm, target));                                   \
    return reinterpret_cast<ORV_REFL_REF_##K>(&self->Name);                                             \
  }
ORV_CAPTURED_FIELDS_GameDirector(ORV_REFL_ACCESSOR)

namespace {

#define ORV_REFL_CAPTURED(Class, Name, K, key)                                                            \
  refl::Field{.name = key,                                                                                 \
              .kind = ORV_REFL_KIND_##K,                                                                \
              .access = refl::Access::kAccessor,                                                           \
              .accessor = [](bk::BkVm& vm, bk::ObjectHeader* t) -> void* {                                 \
                return Class##Reflection_FieldRef_##Name(vm, t);                                           \
              },                                                                                           \
              .captured = true},
const refl::Field kDirectorFields[] = {ORV_CAPTURED_FIELDS_GameDirector(ORV_REFL_CAPTURED)};

const refl::Set kDirectorSet{ty::GameDirector, kDirectorFields};
const refl::Set kPlayerControllerSet{ty::PlayerController, {}};

}  // namespace

void GameDirectorFieldList_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::GameDirectorFieldList_cctor);
  rt::StaticSlot<st::GameDirectorFieldList_Fields>() = refl::BuildFieldList(vm, kDirectorSet);
}

// The director lists no field by name: after the target check every name,
// a captured field's included, gives false and null.
int32_t GameDirectorReflection_SetFieldFromText(bk::BkVm& vm, bk::ObjectHeader* target, bk::StringObject* fieldName,
                                                bk::StringObject* text) {
  rt::Frame frame(vm, meth::GameDirectorReflection_SetFieldFromText);
  return refl::SetFieldFromText(vm, kDirectorSet, target, fieldName, text) ? 1 : 0;
}

bk::StringObject* GameDirectorReflection_FormatField(bk::BkVm& vm, bk::ObjectHeader* target,
                                                     bk::StringObject* fieldName) {
  rt::Frame frame(vm, meth::GameDirectorReflection_FormatField);
  return refl::FormatField(vm, kDirectorSet, target, fieldName);
}

void GameDirectorReflection_CaptureState(bk::BkVm& vm, bk::ObjectHeader* target, scr::StateBag* bag) {
  rt::Frame frame(vm, meth::GameDirectorReflection_CaptureState);
  refl::CaptureState(vm, kDirectorSet, target, bag);
}

void GameDirectorReflection_RestoreState(bk::BkVm& vm, bk::ObjectHeader* target, scr::StateBag* bag) {
  rt::Frame frame(vm, meth::GameDirectorReflection_RestoreState);
  refl::RestoreState(vm, kDirectorSet, target, bag);
}

void PlayerControllerFieldList_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::PlayerControllerFieldList_cctor);
  rt::StaticSlot<st::PlayerControllerFieldList_Fields>() = refl::BuildFieldList(vm, kPlayerControllerSet);
}

int32_t PlayerControllerReflection_SetFieldFromText(bk::BkVm& vm, bk::ObjectHeader* target,
                                                    bk::StringObject* fieldName, bk::StringObject* text) {
  rt::Frame frame(vm, meth::PlayerControllerReflection_SetFieldFromText);
  return refl::SetFieldFromText(vm, kPlayerControllerSet, target, fieldName, text) ? 1 : 0;
}

bk::StringObject* PlayerControllerReflection_FormatField(bk::BkVm& vm, bk::ObjectHeader* target,
                                                         bk::StringObject* fieldName) {
  rt::Frame frame(vm, meth::PlayerControllerReflection_FormatField);
  return refl::FormatField(vm, kPlayerControllerSet, target, fieldName);
}

// Nothing is captured: neither the bag nor the target is touched.
void PlayerControllerReflection_CaptureState(bk::BkVm& vm, bk::ObjectHeader* target, scr::StateBag* bag) {
  rt::Frame frame(vm, meth::PlayerControllerReflection_CaptureState);
  refl::CaptureState(vm, kPlayerControllerSet, target, bag);
}

void PlayerControllerReflection_RestoreState(bk::BkVm& vm, bk::ObjectHeader* target, scr::StateBag* bag) {
  rt::Frame frame(vm, meth::PlayerControllerReflection_RestoreState);
  refl::RestoreState(vm, kPlayerControllerSet, target, bag);
}

}  // namespace orv::bodies
