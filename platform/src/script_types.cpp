// ScriptTypeInfo records: filled through the engine functions of the record
// class, read by the engine when it creates a script by name.
#include "brennik/bkscript/script_types.hpp"

#include <cstring>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript {

namespace {

constexpr const char* kRecordClass = "Brennik.ScriptTypeInfo";

// Searches the object's own type first and then its parents, so a field declared in a derived type
// wins over one of the same name further up. Static fields and constants are skipped because they
// have no slot inside the instance. Null and objects that are not plain instances give null, which
// spares the callers that test.
const RtField* FieldNamed(const ObjectHeader* object, std::string_view name) {
  if (object == nullptr || object->kind != kKindInstance) return nullptr;
  for (const RtType* t = object->type; t != nullptr; t = t->parent)
    for (int32_t i = 0; i < t->fieldCount; ++i) {
      const RtField* f = t->fields[i];
      if ((f->flags & (kFieldStatic | kFieldConstant)) == 0 && name == f->name) return f;
    }
  return nullptr;
}

// The offset counts bytes from the start of the instance data. It is meaningful for a field that
// FieldNamed found on this same object.
unsigned char* Slot(ObjectHeader* object, const RtField* field) {
  return static_cast<unsigned char*>(InstanceData(object)) + field->offset;
}

// Null can mean an empty field or a type without such a field; callers cannot tell which. memcpy
// reads the slot without assuming anything about its alignment or declared type.
ObjectHeader* LoadReference(ObjectHeader* object, std::string_view name) {
  const RtField* f = FieldNamed(object, name);
  if (f == nullptr) return nullptr;
  ObjectHeader* value = nullptr;
  std::memcpy(&value, Slot(object, f), sizeof value);
  return value;
}

// A missing field reads as 0, the same as a stored 0.
int32_t LoadInt32(ObjectHeader* object, std::string_view name) {
  const RtField* f = FieldNamed(object, name);
  if (f == nullptr) return 0;
  int32_t value = 0;
  std::memcpy(&value, Slot(object, f), sizeof value);
  return value;
}

// Compares the full name of the object's exact type, so an instance of a class derived from the
// record class does not count.
bool IsRecord(const ObjectHeader* object) {
  return object != nullptr && object->kind == kKindInstance && object->type != nullptr &&
         std::strcmp(object->type->fullName, kRecordClass) == 0;
}

api::EngineCallLog& Calls() { return api::EngineCallLog::Instance(); }

}  // namespace

bool StoreNamedReference(ObjectHeader* object, std::string_view field, ObjectHeader* value) {
  const RtField* f = FieldNamed(object, field);
  if (f == nullptr) return false;
  // An object of the old generation that is not yet remembered must be noted before it may hold a
  // new reference. A generational collector that looks at young objects and remembered old ones
  // could otherwise miss the value and free it while it is in use.
  if (object->oldGeneration != 0 && object->remembered == 0) GcRememberSlow(object);
  std::memcpy(Slot(object, f), &value, sizeof value);
  return true;
}

// Needs no note to the collector, since a number is not a reference it follows. False means the
// type has no such field and nothing was written.
bool StoreNamedInt32(ObjectHeader* object, std::string_view field, int32_t value) {
  const RtField* f = FieldNamed(object, field);
  if (f == nullptr) return false;
  std::memcpy(Slot(object, f), &value, sizeof value);
  return true;
}

// Gathers what the constructor and the two setters below stored, using the same field names; a
// name changed on one side would quietly read as null or 0. When the object is not a record, out
// is left untouched.
bool ReadScriptTypeRecord(BkVm& vm, ObjectHeader* record, ScriptTypeRecord* out) {
  if (!IsRecord(record)) return false;
  out->record = record;
  out->qualifiedName = vm.StringOf(Value::Object(LoadReference(record, "QualifiedName")));
  out->shortName = vm.StringOf(Value::Object(LoadReference(record, "ShortName")));
  out->factory = LoadReference(record, "Factory");
  out->fields = LoadReference(record, "Fields");
  out->setFieldFromText = LoadReference(record, "SetFieldFromText");
  out->formatField = LoadReference(record, "FormatField");
  out->captureState = LoadReference(record, "CaptureState");
  out->restoreState = LoadReference(record, "RestoreState");
  // The script side has a signed number; the cast keeps its bits, so -1 becomes a mask with all 32
  // bits set.
  out->hookMask = static_cast<uint32_t>(LoadInt32(record, "HookMask"));
  out->baseTypeName = vm.StringOf(Value::Object(LoadReference(record, "BaseTypeName")));
  out->signals = LoadReference(record, "Signals");
  return true;
}

namespace api {

// Logs the call before changing anything, then stores the arguments by field name. The results of
// the stores are ignored, so a record class lacking one of these fields still gets the others.
void ScriptTypeInfo_ctor(BkVm& vm, Self self, Value qualifiedName, Value shortName, Value factory, Value fields,
                         Value setFieldFromText, Value formatField, Value captureState, Value restoreState,
                         int32_t hookMask, int32_t further, Value extra) {
  Calls().Enter(vm, "ScriptTypeInfo_ctor",
                {self, qualifiedName, shortName, factory, fields, setFieldFromText, formatField, captureState,
                 restoreState, hookMask, further, extra});
  ObjectHeader* r = self.object;
  StoreNamedReference(r, "QualifiedName", ValueToObject(qualifiedName));
  StoreNamedReference(r, "ShortName", ValueToObject(shortName));
  StoreNamedReference(r, "Factory", ValueToObject(factory));
  StoreNamedReference(r, "Fields", ValueToObject(fields));
  StoreNamedReference(r, "SetFieldFromText", ValueToObject(setFieldFromText));
  StoreNamedReference(r, "FormatField", ValueToObject(formatField));
  StoreNamedReference(r, "CaptureState", ValueToObject(captureState));
  StoreNamedReference(r, "RestoreState", ValueToObject(restoreState));
  StoreNamedInt32(r, "HookMask", hookMask);
  StoreNamedInt32(r, "Further", further);
  StoreNamedReference(r, "Extra", ValueToObject(extra));
}

// The constructor does not take this value, so it arrives by a separate call. A record must have
// had it before ReadScriptTypeRecord runs for the base name to be seen.
void ScriptTypeInfo_set_BaseTypeName(BkVm& vm, Self self, Value name) {
  Calls().Enter(vm, "ScriptTypeInfo_set_BaseTypeName", {self, name});
  StoreNamedReference(self.object, "BaseTypeName", ValueToObject(name));
}

void ScriptTypeInfo_set_Signals(BkVm& vm, Self self, Value signals) {
  Calls().Enter(vm, "ScriptTypeInfo_set_Signals", {self, signals});
  StoreNamedReference(self.object, "Signals", ValueToObject(signals));
}

// The stand-in finds the registries through their getters; the list handed
// here is recorded and not used.
void ScriptFactory_cctor(BkVm& vm) { Calls().Enter(vm, "ScriptFactory_cctor", {}); }
void ScriptFactory_UseRegistries(BkVm& vm, Value registries) {
  Calls().Enter(vm, "ScriptFactory_UseRegistries", {registries});
}

}  // namespace api

}  // namespace brennik::bkscript
