/*
 * Turns each frame's input events into state that game code can query. BeginFrame starts a frame:
 * it clears what lasts for one frame only, such as presses, wheel and pinch, then merges what the
 * source reports. Held buttons, pointer, touches and axis values carry over until an event changes
 * them.
 */
#include "brennik/input.hpp"

#include <algorithm>
#include <cmath>

namespace brennik {

namespace {

// Buttons beyond the 32 a mask holds are never pressed.
uint32_t ButtonBit(int32_t button) { return button >= 0 && button < 32 ? 1u << button : 0u; }

// NaN is caught first because clamp would let it through; 3 becomes 1.
float ClampAxis(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

}  // namespace

void ScriptedInputSource::Poll(InputEvents& events) {
  // Once the queue is empty the events stay as passed in, which from BeginFrame means no new
  // input.
  if (frames_.empty()) return;
  events = std::move(frames_.front());
  frames_.pop_front();
}

void InputState::BeginFrame(InputSource* source) {
  keysDown_.clear();
  buttonsDown_ = 0;
  wheelSteps_ = 0;
  pinchFactor_ = 0;
  if (source == nullptr) return;
  InputEvents e;
  source->Poll(e);
  keysDown_ = std::move(e.keysDown);
  for (int32_t b : e.buttonsDown) {
    buttonsDown_ |= ButtonBit(b);
    buttonsHeld_ |= ButtonBit(b);
  }
  // A press and a release in one frame: it went down, and is no longer held.
  for (int32_t b : e.buttonsUp) buttonsHeld_ &= ~ButtonBit(b);
  if (e.pointer) pointer_ = *e.pointer;
  wheelSteps_ = e.wheelSteps;
  if (e.touches) touches_ = std::move(*e.touches);
  pinchFactor_ = e.pinchFactor;
  if (e.pointerOverUi) pointerOverUi_ = *e.pointerOverUi;
  for (const auto& [axis, value] : e.axes) axes_[axis] = ClampAxis(value);
}

bool InputState::KeyWentDown(int32_t key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

bool InputState::ButtonWentDown(int32_t button) const { return (buttonsDown_ & ButtonBit(button)) != 0; }
bool InputState::ButtonHeld(int32_t button) const { return (buttonsHeld_ & ButtonBit(button)) != 0; }

void InputState::DefineActionMap(const std::string& name, std::vector<std::string> axes) {
  maps_[name] = std::move(axes);
}

bool InputState::LoadActionMap(const std::string& name) {
  auto it = maps_.find(name);
  if (it == maps_.end()) return false;
  // emplace leaves an axis that already has a value alone, so loading a map does not reset it.
  for (const std::string& axis : it->second) axes_.emplace(axis, 0.0f);
  return true;
}

float InputState::Axis(const std::string& axis) const {
  auto it = axes_.find(axis);
  return it == axes_.end() ? 0.0f : it->second;
}

}  // namespace brennik
