// The reflection records, the field text parser, the state bag, the data
// assets and the scripting exceptions; and the five small members of script
// classes that call nothing.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/statics.hpp"
#include "runtime/structs.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;
using rt::StaticSlot;

// Builds the records that describe script types, fields, methods and signals, and fills the
// statics of the field parser and the asset registry. Constructors pass their arguments to the
// engine in declared order, and only a field's default value is copied on the way. The static
// constructors open a frame and store one getter's result per slot. The exception getters at the
// end skip the engine and read fields directly, so they rely on the object having been constructed
// first.
void ScriptTypeInfo_ctor(bk::BkVm& vm, scr::ScriptTypeInfo* self, bk::StringObject* qualifiedName,
                         bk::StringObject* shortName, bk::DelegateObject* factory, bk::ArrayObject* fields,
                         bk::DelegateObject* setFieldFromText, bk::DelegateObject* formatField,
                         bk::DelegateObject* captureState, bk::DelegateObject* restoreState, int32_t hookMask,
                         int32_t further, bk::ObjectHeader* extra) {
  // Eleven arguments follow self. Four delegates stand in a row (set, format, capture, restore),
  // and so do two strings and two integers; a swap within such a run would still compile.
  fwd::Instance<&api::ScriptTypeInfo_ctor>(vm, meth::ScriptTypeInfo_ctor, self, qualifiedName, shortName, factory, fields,
                                           setFieldFromText, formatField, captureState, restoreState, hookMask, further,
                                           extra);
}

// The default value reaches the engine as its own Value; an inline struct
// as a copy, so the engine never shares it with the field list that built
// the record.
void ScriptFieldInfo_ctor(bk::BkVm& vm, scr::ScriptFieldInfo* self, bk::StringObject* name, int32_t kind,
                          bk::StringObject* typeName, bk::StringObject* declaringType, bk::ObjectHeader* first,
                          rt::Float32 rangeMin, rt::Float32 rangeMax, bk::ObjectHeader* second,
                          bk::StringObject* defaultText, bk::Value defaultValue, bk::ArrayObject* enumNames,
                          int32_t flag) {
  // The copy is an argument of the forward, so it is made before Instance is entered. The other
  // arguments are pointers or plain numbers and go through as they are.
  fwd::Instance<&api::ScriptFieldInfo_ctor>(vm, meth::ScriptFieldInfo_ctor, self, name, kind, typeName, declaringType,
                                            first, rangeMin, rangeMax, second, defaultText,
                                            rt::CopyOnRead(vm, defaultValue), enumNames, flag);
}

void ScriptConnectableMethod_ctor(bk::BkVm& vm, scr::ScriptConnectableMethod* self, bk::StringObject* name,
                                  bk::ArrayObject* parameterTypes) {
  fwd::Instance<&api::ScriptConnectableMethod_ctor>(vm, meth::ScriptConnectableMethod_ctor, self, name, parameterTypes);
}

// The signals array comes before the methods array, and the invoker is the last of three
// delegates. The types do not guard this order.
void ScriptSignalTable_ctor(bk::BkVm& vm, scr::ScriptSignalTable* self, bk::ArrayObject* signals,
                            bk::ArrayObject* methods, bk::DelegateObject* firstStub, bk::DelegateObject* secondStub,
                            bk::DelegateObject* invoker) {
  fwd::Instance<&api::ScriptSignalTable_ctor>(vm, meth::ScriptSignalTable_ctor, self, signals, methods, firstStub,
                                              secondStub, invoker);
}

void ScriptFieldParse_cctor(bk::BkVm& vm) {
  // Opened by hand because StoreResult receives only the VM and the slot, not the method id.
  rt::Frame frame(vm, meth::ScriptFieldParse_cctor);
  fwd::StoreResult<&api::ScriptFieldParse_Inv>(vm, StaticSlot<st::ScriptFieldParse_Inv>());
}

void StateBag_ctor(bk::BkVm& vm, scr::StateBag* self) { fwd::Instance<&api::StateBag_ctor>(vm, meth::StateBag_ctor, self); }

// Whatever object the engine returns goes back to the caller as it is; this body does not compare
// it with the json passed in.
bk::ObjectHeader* DataAsset_MigrateJson(bk::BkVm& vm, scr::DataAsset* self, bk::ObjectHeader* json, int32_t version) {
  return fwd::Instance<&api::DataAsset_MigrateJson>(vm, meth::DataAsset_MigrateJson, self, json, version);
}

// The cache first, then the options.
void DataAssetRegistry_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::DataAssetRegistry_cctor);
  fwd::StoreResult<&api::DataAssetRegistry_cache>(vm, StaticSlot<st::DataAssetRegistry_cache>());
  fwd::StoreResult<&api::DataAssetRegistry_options>(vm, StaticSlot<st::DataAssetRegistry_options>());
}

// The path and the load error are both plain object headers, so only their order separates them.
// The two getters below return the matching fields.
void DataAssetLoadException_ctor(bk::BkVm& vm, scr::DataAssetLoadException* self, bk::ObjectHeader* assetPath,
                                 bk::ObjectHeader* loadError) {
  fwd::Instance<&api::DataAssetLoadException_ctor>(vm, meth::DataAssetLoadException_ctor, self, assetPath, loadError);
}

void ScriptError_ctor(bk::BkVm& vm, scr::ScriptError* self) {
  fwd::Instance<&api::ScriptError_ctor>(vm, meth::ScriptError_ctor, self);
}

// The id is 64 bits wide and comes before the message.
void MissingScriptException_ctor(bk::BkVm& vm, scr::MissingScriptException* self, int64_t id,
                                 bk::StringObject* message) {
  fwd::Instance<&api::MissingScriptException_ctor>(vm, meth::MissingScriptException_ctor, self, id, message);
}

// ---- members that call nothing: no frame, no check ----

void BrennikSynchronizationContext_OperationStarted(bk::BkVm&, scr::BrennikSynchronizationContext*) {}
// Does nothing, as its Started counterpart does, so no count of running operations is kept here.
// The unnamed parameters keep the signature in line with the other bodies.
void BrennikSynchronizationContext_OperationCompleted(bk::BkVm&, scr::BrennikSynchronizationContext*) {}
// Returns the reference the exception holds, not a copy. Since self is dereferenced directly, the
// caller must pass a live object; the same holds for the two getters that follow.
bk::ObjectHeader* DataAssetLoadException_get_AssetPath(bk::BkVm&, scr::DataAssetLoadException* self) {
  return self->AssetPath;
}
bk::ObjectHeader* DataAssetLoadException_get_LoadError(bk::BkVm&, scr::DataAssetLoadException* self) {
  return self->LoadError;
}
bk::ObjectHeader* MalformedMessageException_get_RawMessage(bk::BkVm&, scr::MalformedMessageException* self) {
  return self->RawMessage;
}

}  // namespace orv::bodies
