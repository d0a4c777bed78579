// The input functions: they read the current engine's per-frame input
// state, and read as idle input when no engine runs.
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"

namespace brennik::bkscript::api {

namespace {

// Each input function enters its call here before it reads any state, so a call answered with idle
// input is logged too.
EngineCallLog& Calls() { return EngineCallLog::Instance(); }

const InputState& State() {
  // Static, because the function returns a reference to it that has to outlive the call.
  static const InputState idle;
  // Looked up on every call, so a change of engine is seen by the next read.
  BrennikEngine* e = BrennikEngine::Current();
  return e != nullptr ? e->input() : idle;
}

// The text of a name argument; empty for anything that is no string.
std::string NameOf(BkVm& vm, const Value& name) { return vm.StringOf(name); }

}  // namespace

bool Input_KeyPressed(BkVm& vm, int32_t key) {
  Calls().Enter(vm, "Input_KeyPressed", {key});
  return ResultOr("Input_KeyPressed", State().KeyWentDown(key));
}

// Reads the held state, unlike Input_MouseButtonPressed, which reads the button going down.
bool Input_MouseButtonDown(BkVm& vm, int32_t button) {
  Calls().Enter(vm, "Input_MouseButtonDown", {button});
  return ResultOr("Input_MouseButtonDown", State().ButtonHeld(button));
}

bool Input_MouseButtonPressed(BkVm& vm, int32_t button) {
  Calls().Enter(vm, "Input_MouseButtonPressed", {button});
  return ResultOr("Input_MouseButtonPressed", State().ButtonWentDown(button));
}

bool Input_get_IsPointerOverUI(BkVm& vm) {
  Calls().Enter(vm, "Input_get_IsPointerOverUI", {});
  return ResultOr("Input_get_IsPointerOverUI", State().pointerOverUi());
}

Vec3 Input_MousePosition(BkVm& vm) {
  Calls().Enter(vm, "Input_MousePosition", {});
  // The pointer has two coordinates, so z is filled with 0: (320, 200) comes back as (320, 200,
  // 0).
  Vec2 p = State().pointer();
  return ResultOr("Input_MousePosition", Vec3{p.x, p.y, 0});
}

Vec3 Input_MouseScrollDelta(BkVm& vm) {
  Calls().Enter(vm, "Input_MouseScrollDelta", {});
  // The wheel goes into y alone: two steps give (0, 2, 0).
  return ResultOr("Input_MouseScrollDelta", Vec3{0, State().wheelSteps(), 0});
}

int32_t Input_get_TouchCount() {
  Calls().Enter("Input_get_TouchCount", {});
  return ResultOr("Input_get_TouchCount", static_cast<int32_t>(State().touches().size()));
}

Vec2 Input_GetTouchPosition(int32_t index) {
  Calls().Enter("Input_GetTouchPosition", {index});
  const auto& touches = State().touches();
  // An index outside the list gives Vec2{} instead of a read past its end: with two touches, 0 and
  // 1 are read, -1 and 2 are not.
  Vec2 at = index >= 0 && static_cast<size_t>(index) < touches.size() ? touches[static_cast<size_t>(index)] : Vec2{};
  return ResultOr("Input_GetTouchPosition", at);
}

float Input_get_PinchFactor() {
  Calls().Enter("Input_get_PinchFactor", {});
  return ResultOr("Input_get_PinchFactor", State().pinchFactor());
}

float InputActions_GetAxis(BkVm& vm, Value axis) {
  Calls().Enter(vm, "InputActions_GetAxis", {axis});
  return ResultOr("InputActions_GetAxis", State().Axis(NameOf(vm, axis)));
}

bool InputActions_HasAxis(BkVm& vm, Value axis) {
  Calls().Enter(vm, "InputActions_HasAxis", {axis});
  return ResultOr("InputActions_HasAxis", State().HasAxis(NameOf(vm, axis)));
}

bool InputActions_Load(BkVm& vm, Value map) {
  Calls().Enter(vm, "InputActions_Load", {map});
  BrennikEngine* e = BrennikEngine::Current();
  // Loading changes the engine's input, so it can't go through State(), which is const and may be
  // the shared idle state. Without an engine the answer is false.
  bool loaded = e != nullptr && e->input().LoadActionMap(NameOf(vm, map));
  return ResultOr("InputActions_Load", loaded);
}

}  // namespace brennik::bkscript::api
