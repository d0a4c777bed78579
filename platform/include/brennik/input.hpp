// The engine's per-frame input state. The input source reports what the
// devices did since the previous frame; the engine applies that once at the
// start of each frame, and the input functions of the script library read
// the result all frame long.
//
// What lasts and what does not: a key or button that went down is seen as
// such on that frame only; a button stays held until a frame reports it
// released; the pointer, the touches on the screen, the pointer-over-control
// flag and the axis values keep their last report; wheel steps and the pinch
// factor are this frame's alone and read 0 on a frame that reports none.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "brennik/math.hpp"

namespace brennik {

// What the devices did since the previous frame.
struct InputEvents {
  std::vector<int32_t> keysDown;      // engine key codes that went down
  std::vector<int32_t> buttonsDown;   // mouse buttons pressed (0 primary, 1 secondary)
  std::vector<int32_t> buttonsUp;     // mouse buttons released
  std::optional<Vec2> pointer;        // where the pointer moved to, in pixels
  float wheelSteps = 0;               // positive towards the scene
  std::optional<std::vector<Vec2>> touches;  // the touches now on the screen, when they changed
  float pinchFactor = 0;              // this frame's pinch; 0 and less: none
  std::optional<bool> pointerOverUi;  // whether the pointer is now over a control
  std::map<std::string, float> axes;  // input-action axis values reported, -1 to 1
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills in what happened since the previous call; called once per frame.
  virtual void Poll(InputEvents& events) = 0;
};

// A source that plays back prepared frames, one per poll; nothing happens
// once they are used up.
class ScriptedInputSource : public InputSource {
 public:
  void Add(InputEvents frame) { frames_.push_back(std::move(frame)); }
  void Poll(InputEvents& events) override;
  size_t pending() const { return frames_.size(); }

 private:
  std::deque<InputEvents> frames_;
};

class InputState {
 public:
  // Starts a frame: forgets what was this frame's alone, then applies what
  // the source reports (nothing without a source).
  void BeginFrame(InputSource* source);

  bool KeyWentDown(int32_t key) const;
  bool ButtonWentDown(int32_t button) const;
  bool ButtonHeld(int32_t button) const;
  Vec2 pointer() const { return pointer_; }
  float wheelSteps() const { return wheelSteps_; }
  const std::vector<Vec2>& touches() const { return touches_; }
  float pinchFactor() const { return pinchFactor_; }
  bool pointerOverUi() const { return pointerOverUi_; }
  // The engine's own hit test of the pointer against the scene's controls,
  // which decides over the source's report.
  void SetPointerOverUi(bool over) { pointerOverUi_ = over; }

  // Input-action maps: a map names the axes it defines; loading it makes
  // them known (at 0 until the source reports a value).
  void DefineActionMap(const std::string& name, std::vector<std::string> axes);
  bool LoadActionMap(const std::string& name);
  bool HasAxis(const std::string& axis) const { return axes_.count(axis) != 0; }
  // The axis value, -1 to 1; 0 for an axis not known.
  float Axis(const std::string& axis) const;

 private:
  std::vector<int32_t> keysDown_;
  uint32_t buttonsDown_ = 0;
  uint32_t buttonsHeld_ = 0;
  Vec2 pointer_{};
  float wheelSteps_ = 0;
  std::vector<Vec2> touches_;
  float pinchFactor_ = 0;
  bool pointerOverUi_ = false;
  std::map<std::string, float> axes_;
  std::map<std::string, std::vector<std::string>> maps_;
};

}  // namespace brennik
