// Descriptor rows and bodies shared by the reflection sets of the kit
// components: the reference kinds' accessors, and the members every set
// serves from its table (the field list, text access, capture and restore,
// and for a class with connectable methods its signal table, invoker and
// the two stubs).
#pragma once

#include <cstddef>

#include "assembly/statics.hpp"
#include "brennik/bkscript/array.hpp"
#include "reflection/captured_fields.hpp"
#include "runtime/statics.hpp"

#define ORV_REFL_KIND_str ::orv::refl::Kind::kString
#define ORV_REFL_KIND_asset ::orv::refl::Kind::kDataAsset
#define ORV_REFL_REF_str bk::StringObject**
#define ORV_REFL_REF_asset bk::ObjectHeader**

// An accessor of a private reference field: a reference may be stored
// through the address it hands out, so the target is remembered first.
#define ORV_REFL_REFERENCE_ACCESSOR(Class, Name, K)                                             \
  ORV_REFL_REF_##K Class##Reflection_FieldRef_##Name(bk::BkVm& vm, bk::ObjectHeader* target) { \
    rt::Frame frame(vm, meth::Class##Reflection_FieldRef_##Name);                                \
    auto* self = static_cast<scr::Class*>(rt::CheckNotNull(vm, target));                         \
    rt::WriteBarrier(self);                                                                      \
    return reinterpret_cast<ORV_REFL_REF_##K>(&self->Name);                                      \
  }

// An editor field stored in the object: listed, set and formatted by its
// name, and captured under the same text. `Declaring` names the class whose
// short name the list gives (the class itself, or the kit base that
// declares an inherited field).
#define ORV_REFL_EDITOR(Class, Declaring, Name, K, defaultLiteral)                                          \
  ::orv::refl::Field{.name = lit::Class##Key_##Name,                                                          \
                     .kind = ORV_REFL_KIND_##K,                                                               \
                     .offset = static_cast<int32_t>(offsetof(scr::Class, Name) - sizeof(bk::ObjectHeader)),  \
                     .editor = true,                                                                          \
                     .captured = true,                                                                        \
                     .defaultText = defaultLiteral,                                                           \
                     .declaringType = lit::Declaring##ShortName}

// A private field captured through its accessor.
#define ORV_REFL_PRIVATE(Class, Name, K) ORV_REFL_CAPTURED_BY_ACCESSOR(Class, Name, K, lit::Class##Key_##Name)

// The members of a set without connectable methods (in namespace orv::bodies).
#define ORV_REFL_SET_MEMBERS(Class, set)                                                                        \
  void Class##FieldList_cctor(bk::BkVm& vm) {                                                                   \
    rt::Frame frame(vm, meth::Class##FieldList_cctor);                                                          \
    rt::StaticSlot<st::Class##FieldList_Fields>() = ::orv::refl::BuildFieldList(vm, set);                      \
  }                                                                                                             \
  int32_t Class##Reflection_SetFieldFromText(bk::BkVm& vm, bk::ObjectHeader* target, bk::StringObject* fieldName, \
                                             bk::StringObject* text) {                                          \
    rt::Frame frame(vm, meth::Class##Reflection_SetFieldFromText);                                              \
    return ::orv::refl::SetFieldFromText(vm, set, target, fieldName, text) ? 1 : 0;                            \
  }                                                                                                             \
  bk::StringObject* Class##Reflection_FormatField(bk::BkVm& vm, bk::ObjectHeader* target,                       \
                                                  bk::StringObject* fieldName) {                                \
    rt::Frame frame(vm, meth::Class##Reflection_FormatField);                                                   \
    return ::orv::refl::FormatField(vm, set, target, fieldName);                                               \
  }                                                                                                             \
  void Class##Reflection_CaptureState(bk::BkVm& vm, bk::ObjectHeader* target, scr::StateBag* bag) {            \
    rt::Frame frame(vm, meth::Class##Reflection_CaptureState);                                                  \
    ::orv::refl::CaptureState(vm, set, target, bag);                                                            \
  }                                                                                                             \
  void Class##Reflection_RestoreState(bk::BkVm& vm, bk::ObjectHeader* target, scr::StateBag* bag) {            \
    rt::Frame frame(vm, meth::Class##Reflection_RestoreState);                                                  \
    ::orv::refl::RestoreState(vm, set, target, bag);                                                            \
  }

// The further members of a set with connectable methods. The stubs read
// nothing and answer null and false.
#define ORV_REFL_SIGNAL_MEMBERS(Class, set)                                                                      \
  void Class##SignalTable_cctor(bk::BkVm& vm) {                                                                 \
    rt::Frame frame(vm, meth::Class##SignalTable_cctor);                                                        \
    rt::StaticSlot<st::Class##SignalTable_Table>() =                                                            \
        ::orv::refl::BuildSignalTable(vm, set, meth::Class##Reflection_SignalTableStub1,                        \
                                      meth::Class##Reflection_SignalTableStub2,                                 \
                                      meth::Class##Reflection_InvokeConnectable);                               \
  }                                                                                                             \
  bk::ObjectHeader* Class##Reflection_SignalTableStub1(bk::BkVm& vm, bk::ObjectHeader*) {                       \
    rt::Frame frame(vm, meth::Class##Reflection_SignalTableStub1);                                              \
    return nullptr;                                                                                             \
  }                                                                                                             \
  int32_t Class##Reflection_SignalTableStub2(bk::BkVm& vm, bk::ObjectHeader*, bk::StringObject*,                \
                                             bk::ArrayObject*) {                                                \
    rt::Frame frame(vm, meth::Class##Reflection_SignalTableStub2);                                              \
    return 0;                                                                                                   \
  }                                                                                                             \
  int32_t Class##Reflection_InvokeConnectable(bk::BkVm& vm, bk::ObjectHeader* target, bk::StringObject* name,   \
                                              bk::ArrayObject* args) {                                          \
    rt::Frame frame(vm, meth::Class##Reflection_InvokeConnectable);                                             \
    return ::orv::refl::InvokeConnectable(vm, set, target, name, args) ? 1 : 0;                                \
  }
