// The engine functions behind the value types and the library classes that
// the game relies on for no effect: each records its call and returns its
// neutral value (named in api_library.hpp), or the result a test programmed.
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

// Used directly by the functions that return nothing; those with a result go through Recorded,
// which takes the neutral value as its last argument.
EngineCallLog& Calls() { return EngineCallLog::Instance(); }

}  // namespace

// ---- value types ----

#define BK_VALUE_TYPE_FUNCTIONS(Type)                                                          \
  bool Type##_EqualsObj(BkVm& vm, Type value, Value other) {                                   \
    return Recorded(vm, #Type "_EqualsObj", {value, other}, false);                             \
  }                                                                                            \
  int32_t Type##_GetHashCode(BkVm& vm, Type value) {                                           \
    return Recorded(vm, #Type "_GetHashCode", {value}, int32_t{0});                             \
  }                                                                                            \
  Value Type##_ToString(BkVm& vm, Type value) { return Recorded(vm, #Type "_ToString", {value}, Value{}); }

// Each line defines three functions for its type: Vec2 gives Vec2_EqualsObj, Vec2_GetHashCode and
// Vec2_ToString, logged under exactly those names because #Type is joined to the suffix. The
// neutral answers ignore the value: EqualsObj is false even for an equal value, and each hash is
// 0.
BK_VALUE_TYPE_FUNCTIONS(Vec2)
BK_VALUE_TYPE_FUNCTIONS(Vec3)
BK_VALUE_TYPE_FUNCTIONS(Quat)
BK_VALUE_TYPE_FUNCTIONS(Color)
BK_VALUE_TYPE_FUNCTIONS(Aabb)
BK_VALUE_TYPE_FUNCTIONS(Mat4)

#undef BK_VALUE_TYPE_FUNCTIONS

void Color_cctor(BkVm& vm) { Calls().Enter(vm, "Color_cctor", {}); }

// Written out by hand because this type gets only a ToString; the macro would also define the
// equality and hash functions.
Value CollisionInfo_ToString(BkVm& vm, CollisionInfo value) {
  return Recorded(vm, "CollisionInfo_ToString", {value}, Value{});
}

// ---- Input and InputActions ----

void Input_cctor(BkVm& vm) { Calls().Enter(vm, "Input_cctor", {}); }

// This getter and the next four build no table or list; the caller receives a default Value unless
// a test programmed a result.
Value InputActions_LegacyKeyNames(BkVm& vm) { return Recorded(vm, "InputActions_LegacyKeyNames", {}, Value{}); }
Value InputActions_Options(BkVm& vm) { return Recorded(vm, "InputActions_Options", {}, Value{}); }
Value InputActions_bindings(BkVm& vm) { return Recorded(vm, "InputActions_bindings", {}, Value{}); }
Value InputActions_actionIds(BkVm& vm) { return Recorded(vm, "InputActions_actionIds", {}, Value{}); }
Value InputActions_axisIds(BkVm& vm) { return Recorded(vm, "InputActions_axisIds", {}, Value{}); }

// The binding constructors only record; they fill no fields and add nothing to what
// InputActions_bindings returns.
void InputActions_BindingSet_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "InputActions_BindingSet_ctor", {self}); }
void InputActions_ActionBinding_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "InputActions_ActionBinding_ctor", {self});
}
void InputActions_RichBinding_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "InputActions_RichBinding_ctor", {self}); }
void InputActions_AxisBinding_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "InputActions_AxisBinding_ctor", {self}); }

// ---- Localization ----

#define BK_LOCALIZATION_GETTER(Field, Result, neutral) \
  Result Localization_##Field(BkVm& vm) { return Recorded(vm, "Localization_" #Field, {}, Result{neutral}); }

// The third argument goes between the braces of Result{neutral}. Left empty it gives Value{},
// while KeyCount with 0 gives int32_t{0}. The field name becomes part of both the function and the
// logged name, so locale defines Localization_locale and its spelling, small first letter
// included, has to be kept.
BK_LOCALIZATION_GETTER(Tables, Value, )
BK_LOCALIZATION_GETTER(locale, Value, )
BK_LOCALIZATION_GETTER(fallbackLocale, Value, )
BK_LOCALIZATION_GETTER(pseudolocalizationEnabled, bool, false)
BK_LOCALIZATION_GETTER(LocaleChanged, Value, )
BK_LOCALIZATION_GETTER(PseudolocalizationExpansionRatio, float, 0.0f)
BK_LOCALIZATION_GETTER(PseudolocalizationPrefix, Value, )
BK_LOCALIZATION_GETTER(PseudolocalizationSuffix, Value, )
BK_LOCALIZATION_GETTER(AutoLoadPath, Value, )
BK_LOCALIZATION_GETTER(autoLoadAttempted, bool, false)
BK_LOCALIZATION_GETTER(nativeTables, bool, false)
BK_LOCALIZATION_GETTER(nativeMissing, bool, false)
BK_LOCALIZATION_GETTER(nativeSynced, bool, false)
BK_LOCALIZATION_GETTER(KeyCount, int32_t, 0)
BK_LOCALIZATION_GETTER(CommaDecimalDotGroupLanguages, Value, )
BK_LOCALIZATION_GETTER(CommaDecimalSpaceGroupLanguages, Value, )
BK_LOCALIZATION_GETTER(DotDecimalApostropheGroupLocales, Value, )
BK_LOCALIZATION_GETTER(DotDecimalCommaGroupLocales, Value, )
BK_LOCALIZATION_GETTER(CommaDecimalSpaceGroupLocales, Value, )

#undef BK_LOCALIZATION_GETTER

// ---- kit library classes ----

void Health_ctor(BkVm& vm, Self self, float maximum, float current) {
  // The maximum comes before the current value, and neither is stored or clamped: a current of 150
  // with a maximum of 100 is logged as given.
  Calls().Enter(vm, "Health_ctor", {self, maximum, current});
}
// The one constructor in this group that takes no vm.
void Cooldown_ctor(Self self) { Calls().Enter("Cooldown_ctor", {self}); }
// The type argument stands before self, both in the signature and in the log.
void StateMachine_ctor(BkVm& vm, TypeArg type, Self self) { Calls().Enter(vm, "StateMachine_ctor", {type, self}); }
void Tweening_Tweener_Restart(BkVm& vm, Self self) { Calls().Enter(vm, "Tweening_Tweener_Restart", {self}); }
// The handle is logged as a plain 64-bit number and never followed to an object here.
void TreeItem_ctor(BkVm& vm, Self self, uint64_t handle, int32_t column) {
  Calls().Enter(vm, "TreeItem_ctor", {self, handle, column});
}
void PostProcessStack_ctor(BkVm& vm, Self self, uint64_t handle) {
  Calls().Enter(vm, "PostProcessStack_ctor", {self, handle});
}

}  // namespace brennik::bkscript::api
