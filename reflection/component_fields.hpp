// The one form of every reflection set: descriptor entries for the fields a
// set lists by name, and the members every set serves from its table (the
// field list, text access, capture and restore, and for a class with
// connectable methods its signal table, invoker and the two stubs). The
// captured private fields' rows and accessors are in captured_fields.hpp.
//
// A file whose table places fields by their offset silences
// -Winvalid-offsetof around it: the generated layouts derive from the
// object header, so offsetof sees no standard layout.
#pragma once

#include <cstddef>
#include <type_traits>

#include "assembly/statics.hpp"
#include "brennik/bkscript/array.hpp"
#include "reflection/captured_fields.hpp"
#include "runtime/statics.hpp"

// A field's place, counted from the end of the object header.
#define ORV_REFL_OFFSET(Class, Name) static_cast<int32_t>(offsetof(scr::Class, Name) - sizeof(bk::ObjectHeader))

// How the layouts store a field of each kind word (a bool in a 32-bit slot).
#define ORV_REFL_STORED_i32 int32_t
#define ORV_REFL_STORED_u32 uint32_t
#define ORV_REFL_STORED_i64 int64_t
#define ORV_REFL_STORED_u64 uint64_t
#define ORV_REFL_STORED_f32 float
#define ORV_REFL_STORED_f64 double
#define ORV_REFL_STORED_bool int32_t
#define ORV_REFL_STORED_vec3 brennik::Vec3
#define ORV_REFL_STORED_str bk::StringObject*

namespace orv::refl {

// The place of a field stored in the object, refused at compile time when
// the kind its entry names is not the kind the definition gave the field.
template <typename Stored, typename Declared>
constexpr int32_t StoredOffset(int32_t offset) {
  static_assert(std::is_same_v<Stored, Declared>, "the entry's kind is not its field's");
  return offset;
}

}  // namespace orv::refl

// An editor field stored in the object: listed, set and formatted by its
// name, and captured under the same text. `Declaring` names the class whose
// short name the list gives (the class itself, or the kit base that
// declares an inherited field).
#define ORV_REFL_EDITOR(Class, Declaring, Name, K, defaultLiteral)                                             \
  ::orv::refl::Field{.name = lit::Class##Key_##Name,                                                           \
                     .kind = ORV_REFL_KIND_##K,                                                                \
                     .offset = ::orv::refl::StoredOffset<ORV_REFL_STORED_##K, decltype(scr::Class::Name)>(     \
                         ORV_REFL_OFFSET(Class, Name)),                                                        \
                     .editor = true,                                                                           \
                     .captured = true,                                                                         \
                     .defaultText = defaultLiteral,                                                            \
                     .declaringType = lit::Declaring##ShortName}

// An editor field the engine keeps, reached only through its property pair;
// its name literal is also its key.
#define ORV_REFL_PROPERTY(Declaring, nameLiteral, K, defaultLiteral, getter, setter) \
  ::orv::refl::Field{.name = nameLiteral,                                            \
                     .kind = ORV_REFL_KIND_##K,                                      \
                     .access = ::orv::refl::Access::kProperty,                       \
                     .get = getter,                                                  \
                     .set = setter,                                                  \
                     .editor = true,                                                 \
                     .captured = true,                                               \
                     .defaultText = defaultLiteral,                                  \
                     .declaringType = lit::Declaring##ShortName}

// A private field captured through its accessor (the entry ends in a comma,
// as the generated rows expand to).
#define ORV_REFL_PRIVATE(Class, Name, K) ORV_REFL_CAPTURED_BY_ACCESSOR(Class, Name, K, lit::Class##Key_##Name)

// The members of every set (in namespace orv::bodies).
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
// nothing and answer null and false; the engine's first callback is given
// the target, as the second is.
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
