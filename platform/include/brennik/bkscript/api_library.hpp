// The engine functions behind the script library's value types and library
// classes (input, input actions, localization, health, cooldown, the state
// machine, the tweener, tree items, the post-processing stack), and the
// input functions the game calls directly.
//
// Where the game relies on no effect, the stand-in records the call and
// returns the neutral value its comment names. The input functions read the
// engine's per-frame input state (brennik/input.hpp).
#pragma once

#include <cstdint>

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

// ---- value types: Equals(object) false, GetHashCode 0, ToString null ----
bool Vec2_EqualsObj(BkVm& vm, Vec2 value, Value other);
int32_t Vec2_GetHashCode(BkVm& vm, Vec2 value);
Value Vec2_ToString(BkVm& vm, Vec2 value);
bool Vec3_EqualsObj(BkVm& vm, Vec3 value, Value other);
int32_t Vec3_GetHashCode(BkVm& vm, Vec3 value);
Value Vec3_ToString(BkVm& vm, Vec3 value);
bool Quat_EqualsObj(BkVm& vm, Quat value, Value other);
int32_t Quat_GetHashCode(BkVm& vm, Quat value);
Value Quat_ToString(BkVm& vm, Quat value);
bool Color_EqualsObj(BkVm& vm, Color value, Value other);
int32_t Color_GetHashCode(BkVm& vm, Color value);
Value Color_ToString(BkVm& vm, Color value);
void Color_cctor(BkVm& vm);
bool Aabb_EqualsObj(BkVm& vm, Aabb value, Value other);
int32_t Aabb_GetHashCode(BkVm& vm, Aabb value);
Value Aabb_ToString(BkVm& vm, Aabb value);
bool Mat4_EqualsObj(BkVm& vm, Mat4 value, Value other);
int32_t Mat4_GetHashCode(BkVm& vm, Mat4 value);
Value Mat4_ToString(BkVm& vm, Mat4 value);
Value CollisionInfo_ToString(BkVm& vm, CollisionInfo value);

// ---- Input and InputActions ----
void Input_cctor(BkVm& vm);
// The static getters return null Values.
Value InputActions_LegacyKeyNames(BkVm& vm);
Value InputActions_Options(BkVm& vm);
Value InputActions_bindings(BkVm& vm);
Value InputActions_actionIds(BkVm& vm);
Value InputActions_axisIds(BkVm& vm);
void InputActions_BindingSet_ctor(BkVm& vm, Self self);
void InputActions_ActionBinding_ctor(BkVm& vm, Self self);
void InputActions_RichBinding_ctor(BkVm& vm, Self self);
void InputActions_AxisBinding_ctor(BkVm& vm, Self self);

// Input of this frame: a key or button that went down this frame; a button held.
bool Input_KeyPressed(BkVm& vm, int32_t key);
bool Input_MouseButtonDown(BkVm& vm, int32_t button);
bool Input_MouseButtonPressed(BkVm& vm, int32_t button);
bool Input_get_IsPointerOverUI(BkVm& vm);
// The pointer in pixels (z 0); the wheel steps of this frame in y.
Vec3 Input_MousePosition(BkVm& vm);
Vec3 Input_MouseScrollDelta(BkVm& vm);
int32_t Input_get_TouchCount();
// The position of touch `index` in pixels; (0, 0) for a touch not on the screen.
Vec2 Input_GetTouchPosition(int32_t index);
// This frame's pinch factor; 0 and less: no pinch.
float Input_get_PinchFactor();
// An axis of the loaded input-action maps, -1 to 1; 0 for an unknown axis or a name that is no string.
float InputActions_GetAxis(BkVm& vm, Value axis);
bool InputActions_HasAxis(BkVm& vm, Value axis);
// Loads the named input-action map; false when the engine knows no map of that name.
bool InputActions_Load(BkVm& vm, Value map);

// ---- Localization: object getters null, bools false, the ratio 0, the count 0 ----
Value Localization_Tables(BkVm& vm);
Value Localization_locale(BkVm& vm);
Value Localization_fallbackLocale(BkVm& vm);
bool Localization_pseudolocalizationEnabled(BkVm& vm);
Value Localization_LocaleChanged(BkVm& vm);
float Localization_PseudolocalizationExpansionRatio(BkVm& vm);
Value Localization_PseudolocalizationPrefix(BkVm& vm);
Value Localization_PseudolocalizationSuffix(BkVm& vm);
Value Localization_AutoLoadPath(BkVm& vm);
bool Localization_autoLoadAttempted(BkVm& vm);
bool Localization_nativeTables(BkVm& vm);
bool Localization_nativeMissing(BkVm& vm);
bool Localization_nativeSynced(BkVm& vm);
int32_t Localization_KeyCount(BkVm& vm);
Value Localization_CommaDecimalDotGroupLanguages(BkVm& vm);
Value Localization_CommaDecimalSpaceGroupLanguages(BkVm& vm);
Value Localization_DotDecimalApostropheGroupLocales(BkVm& vm);
Value Localization_DotDecimalCommaGroupLocales(BkVm& vm);
Value Localization_CommaDecimalSpaceGroupLocales(BkVm& vm);

// ---- kit library classes ----
void Health_ctor(BkVm& vm, Self self, float maximum, float current);
void Cooldown_ctor(Self self);
void StateMachine_ctor(BkVm& vm, TypeArg type, Self self);
void Tweening_Tweener_Restart(BkVm& vm, Self self);
void TreeItem_ctor(BkVm& vm, Self self, uint64_t handle, int32_t column);
void PostProcessStack_ctor(BkVm& vm, Self self, uint64_t handle);

}  // namespace brennik::bkscript::api
