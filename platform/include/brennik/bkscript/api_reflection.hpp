// The engine functions behind the reflection records, the field text
// parser, the state bag, the data assets and the scripting exceptions. The
// stand-in records each call; the getters and MigrateJson return null Values.
// A ScriptTypeInfo record also keeps what it was given (script_types.hpp).
#pragma once

#include <cstdint>

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

void ScriptTypeInfo_ctor(BkVm& vm, Self self, Value qualifiedName, Value shortName, Value factory, Value fields,
                         Value setFieldFromText, Value formatField, Value captureState, Value restoreState,
                         int32_t hookMask, int32_t further, Value extra);
// The two record properties the registries set after construction.
void ScriptTypeInfo_set_BaseTypeName(BkVm& vm, Self self, Value name);
void ScriptTypeInfo_set_Signals(BkVm& vm, Self self, Value signals);
void ScriptFactory_cctor(BkVm& vm);
void ScriptFactory_UseRegistries(BkVm& vm, Value registries);
void ScriptFieldInfo_ctor(BkVm& vm, Self self, Value name, int32_t kind, Value typeName, Value declaringType,
                          Value first, float rangeMin, float rangeMax, Value second, Value defaultText,
                          Value defaultValue, Value enumNames, bool flag);
void ScriptConnectableMethod_ctor(BkVm& vm, Self self, Value name, Value parameterTypes);
void ScriptSignalTable_ctor(BkVm& vm, Self self, Value signals, Value methods, Value firstStub, Value secondStub,
                            Value invoker);
Value ScriptFieldParse_Inv(BkVm& vm);
void StateBag_ctor(BkVm& vm, Self self);
Value DataAsset_MigrateJson(Self self, Value json, int32_t version);
Value DataAssetRegistry_cache(BkVm& vm);
Value DataAssetRegistry_options(BkVm& vm);
void DataAssetLoadException_ctor(BkVm& vm, Self self, Value assetPath, Value loadError);
void ScriptError_ctor(BkVm& vm, Self self);
void MissingScriptException_ctor(BkVm& vm, Self self, uint64_t id, Value message);

}  // namespace brennik::bkscript::api
