// The engine functions behind the reflection and scripting-support classes:
// each records its call (api_reflection.hpp).
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

EngineCallLog& Calls() { return EngineCallLog::Instance(); }

}  // namespace

// Puts all thirteen arguments into one list in declaration order, self first, so an entry can be
// read against this signature. Nothing is written to the object here: the field description exists
// only as the logged call.
void ScriptFieldInfo_ctor(BkVm& vm, Self self, Value name, int32_t kind, Value typeName, Value declaringType,
                          Value first, float rangeMin, float rangeMax, Value second, Value defaultText,
                          Value defaultValue, Value enumNames, bool flag) {
  Calls().Enter(vm, "ScriptFieldInfo_ctor",
                {self, name, kind, typeName, declaringType, first, rangeMin, rangeMax, second, defaultText,
                 defaultValue, enumNames, flag});
}

void ScriptConnectableMethod_ctor(BkVm& vm, Self self, Value name, Value parameterTypes) {
  Calls().Enter(vm, "ScriptConnectableMethod_ctor", {self, name, parameterTypes});
}

void ScriptSignalTable_ctor(BkVm& vm, Self self, Value signals, Value methods, Value firstStub, Value secondStub,
                            Value invoker) {
  Calls().Enter(vm, "ScriptSignalTable_ctor", {self, signals, methods, firstStub, secondStub, invoker});
}

Value ScriptFieldParse_Inv(BkVm& vm) {
  Calls().Enter(vm, "ScriptFieldParse_Inv", {});
  // The script gets what ResultOr yields for this name, with a default-constructed Value as the
  // fallback; nothing is parsed here. The name repeats the one given to Enter, so the two
  // spellings must stay the same.
  return ResultOr("ScriptFieldParse_Inv", Value{});
}

void StateBag_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "StateBag_ctor", {self}); }

// Takes no VM, unlike its neighbours, and therefore uses the Enter overload without one. The json
// value is logged as it came, and no migration is done here.
Value DataAsset_MigrateJson(Self self, Value json, int32_t version) {
  Calls().Enter("DataAsset_MigrateJson", {self, json, version});
  return ResultOr("DataAsset_MigrateJson", Value{});
}

Value DataAssetRegistry_cache(BkVm& vm) {
  Calls().Enter(vm, "DataAssetRegistry_cache", {});
  return ResultOr("DataAssetRegistry_cache", Value{});
}

Value DataAssetRegistry_options(BkVm& vm) {
  Calls().Enter(vm, "DataAssetRegistry_options", {});
  return ResultOr("DataAssetRegistry_options", Value{});
}

void DataAssetLoadException_ctor(BkVm& vm, Self self, Value assetPath, Value loadError) {
  Calls().Enter(vm, "DataAssetLoadException_ctor", {self, assetPath, loadError});
}

void ScriptError_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "ScriptError_ctor", {self}); }

// The id is logged as a full unsigned 64-bit number between self and message. The exception object
// itself is not written to.
void MissingScriptException_ctor(BkVm& vm, Self self, uint64_t id, Value message) {
  Calls().Enter(vm, "MissingScriptException_ctor", {self, id, message});
}

}  // namespace brennik::bkscript::api
