// The reflection set every registered script class shares: one descriptor
// table per class, from which its field list, its set and format by text,
// its state capture and restore and its connectable methods are all served.
// Each member runs its steps in one order: the target check, the name match,
// the parse, the null test, then the store or the read.
#pragma once

#include <cstdint>
#include <span>

#include "brennik/bkscript/vm.hpp"
#include "runtime/body_types.hpp"

namespace orv::refl {

namespace bk = brennik::bkscript;

// The engine's field kinds, by their codes.
enum class Kind : int32_t {
  kInt = 0,
  kUInt = 1,
  kLong = 2,
  kDouble = 3,  // captured only: no editor field of this system is a double
  kFloat = 4,
  kBool = 6,
  kString = 7,
  kEnum = 8,
  kVec3 = 10,
  kDataAsset = 0x100,  // captured only, as the asset's text: no editor field is a data asset
};

// Where a field lives: in the object at an offset, behind its own accessor
// (which tests the target for null), or behind the engine's property pair.
enum class Access : uint8_t { kDirect, kAccessor, kProperty };

using Accessor = void* (*)(bk::BkVm& vm, bk::ObjectHeader* target);
using PropertyGet = bk::Value (*)(bk::BkVm& vm, bk::ObjectHeader* target);
using EnumRecord = bk::RtType* (*)(bk::BkVm& vm);
using PropertySet = void (*)(bk::BkVm& vm, bk::ObjectHeader* target, const bk::Value& value);

struct Field {
  int32_t name;  // literal: the field's name, its key and its editor name
  Kind kind;
  Access access = Access::kDirect;
  int32_t offset = 0;  // direct: from the start of the instance data
  Accessor accessor = nullptr;
  PropertyGet get = nullptr;
  PropertySet set = nullptr;
  bool editor = false;    // listed, set and formatted by text
  bool captured = false;  // carried across a reload
  EnumRecord enumType = nullptr;  // Enum: the enum's type record
  int32_t defaultText = 0;   // editor fields: literal of the new instance's value
  int32_t declaringType = 0; // editor fields: literal of the declaring class's short name
  int32_t enumNames = 0;     // Enum editor fields: how many members
  const int32_t* enumNameLiterals = nullptr;
};

// A connectable method's parameter types.
enum class Param : uint8_t { kInt, kLong, kDouble, kString, kVec2, kVec3 };

using Call = void (*)(bk::BkVm& vm, bk::ObjectHeader* target, const bk::Value* args);

struct Method {
  int32_t name;  // literal
  std::span<const Param> params;
  Call call;
};

struct Set {
  int32_t type;  // the class's type index
  std::span<const Field> fields;
  std::span<const Method> methods = {};
};

// The array of ScriptFieldInfo for the editor fields, in table order.
bk::ArrayObject* BuildFieldList(bk::BkVm& vm, const Set& set);

// The class's ScriptSignalTable: no signals, its connectable methods in
// table order each with its parameter-type texts, and static delegates over
// the two stubs and the invoker (method indices).
bk::ObjectHeader* BuildSignalTable(bk::BkVm& vm, const Set& set, int32_t firstStub, int32_t secondStub,
                                   int32_t invoker);

bool SetFieldFromText(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::StringObject* name,
                      bk::StringObject* text);
bk::StringObject* FormatField(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::StringObject* name);
void CaptureState(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::ObjectHeader* bag);
void RestoreState(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::ObjectHeader* bag);
bool InvokeConnectable(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::StringObject* name,
                       bk::ObjectHeader* args);

// The target check alone: a non-null target of another class raises the
// invalid-cast error.
void CheckTarget(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target);

}  // namespace orv::refl
