// The engine's side of script-type registration: what a ScriptTypeInfo
// record holds once its constructor and property setters have run, and how
// the engine finds a class's record by its qualified name.
//
// The record's state lives in the record object's own fields (declared with
// the class in the script assembly), so the collector keeps the delegates and
// the field list alive for as long as the record is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"

namespace brennik::bkscript {

class BkVm;

// One class's record as the engine reads it. Objects are null when the
// registry passed none.
struct ScriptTypeRecord {
  ObjectHeader* record = nullptr;
  std::string qualifiedName;
  std::string shortName;
  ObjectHeader* factory = nullptr;
  ObjectHeader* fields = nullptr;
  ObjectHeader* setFieldFromText = nullptr;
  ObjectHeader* formatField = nullptr;
  ObjectHeader* captureState = nullptr;
  ObjectHeader* restoreState = nullptr;
  uint32_t hookMask = 0;
  std::string baseTypeName;
  ObjectHeader* signals = nullptr;
};

// Reads a record object; false when it is no ScriptTypeInfo.
bool ReadScriptTypeRecord(BkVm& vm, ObjectHeader* record, ScriptTypeRecord* out);

// Writes one named field of a script instance: a reference (barrier first)
// or a 32-bit integer. False when the object's class has no such field.
bool StoreNamedReference(ObjectHeader* object, std::string_view field, ObjectHeader* value);
bool StoreNamedInt32(ObjectHeader* object, std::string_view field, int32_t value);

}  // namespace brennik::bkscript
