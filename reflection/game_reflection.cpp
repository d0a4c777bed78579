// The reflection sets of the game's own two behaviours. Neither has editor
// fields or connectable methods; the director carries its value fields
// across a reload, each through its own accessor, the player controller
// carries nothing.
#include "assembly/statics.hpp"
#include "brennik/bkscript/array.hpp"
#include "reflection/captured_fields.hpp"
#include "runtime/statics.hpp"

namespace orv::bodies {

ORV_CAPTURED_FIELDS_GameDirector(ORV_REFL_ACCESSOR)

namespace {

const refl::Field kDirectorFields[] = {ORV_CAPTURED_FIELDS_GameDirector(ORV_REFL_CAPTURED_BY_ACCESSOR)};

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
