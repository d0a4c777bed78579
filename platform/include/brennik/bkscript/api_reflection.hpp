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

// The engine's field-text parser and formatter. A parse is given the text as
// a Value (a string object, or the empty value for null) and returns the
// value; text it cannot read (null included) raises "System.FormatException".
// A format returns a new text, or the empty value when it has none to give.
// Forms: integers in decimal with an optional sign; floats as the shortest
// text that reads back as the same float ("1", "0.5", "NaN"); bools "True"
// and "False" (read without regard to case); vectors "(x, y, z)" (the
// parentheses optional when read); enums by member name.
namespace brennik::bkscript::api {

Value ScriptFieldParse_Int(BkVm& vm, Value text);
Value ScriptFieldParse_UInt(BkVm& vm, Value text);
Value ScriptFieldParse_Long(BkVm& vm, Value text);
Value ScriptFieldParse_Float(BkVm& vm, Value text);
Value ScriptFieldParse_Bool(BkVm& vm, Value text);
Value ScriptFieldParse_Vec3(BkVm& vm, Value text);
Value ScriptFieldParse_Enum(BkVm& vm, TypeArg type, Value text);
Value ScriptFieldParse_FormatInt(BkVm& vm, Value value);
Value ScriptFieldParse_FormatUInt(BkVm& vm, Value value);
Value ScriptFieldParse_FormatLong(BkVm& vm, Value value);
Value ScriptFieldParse_FormatFloat(BkVm& vm, Value value);
Value ScriptFieldParse_FormatBool(BkVm& vm, Value value);
Value ScriptFieldParse_FormatString(BkVm& vm, Value value);
Value ScriptFieldParse_FormatVec3(BkVm& vm, Value value);
Value ScriptFieldParse_FormatEnum(BkVm& vm, TypeArg type, Value value);

}  // namespace brennik::bkscript::api

// The engine's readers of a connectable method's arguments: element `index`
// of an object array (a box is read through), converted to the parameter
// type. A missing array or element raises the null-reference exception.
namespace brennik::bkscript::api {

int32_t SignalArgs_Int(BkVm& vm, Value array, int32_t index);
int64_t SignalArgs_Long(BkVm& vm, Value array, int32_t index);
double SignalArgs_Double(BkVm& vm, Value array, int32_t index);
Value SignalArgs_String(BkVm& vm, Value array, int32_t index);
Vec2 SignalArgs_Vec2(BkVm& vm, Value array, int32_t index);
Vec3 SignalArgs_Vec3(BkVm& vm, Value array, int32_t index);

}  // namespace brennik::bkscript::api
