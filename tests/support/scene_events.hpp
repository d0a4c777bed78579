// What a run did to the scene, in its order, read back from the engine's
// record of its calls: the steps of a routine whose members all run for
// real show in the order of what they leave behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "brennik/bkscript/api_scene.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/engine.hpp"

namespace orv::test {

// One line per call that changes the scene: "show NAME" and "hide NAME" (an
// object set active or not), "place NAME" and "turn NAME" (its transform's
// position or rotation), "label NAME" (a label's text), and "perspective",
// "orthographic" and "field of view" (the camera's). Calls on an object no
// longer in the scene read "gone".
inline std::vector<std::string> SceneEvents(const brennik::bkscript::api::EngineCallLog& log) {
  namespace api = brennik::bkscript::api;
  auto name = [](const api::CallArg& handle, api::HandleKind kind) {
    const brennik::GameObject* o = api::ObjectOf(handle.As<brennik::bkscript::Value>(), kind);
    return o == nullptr ? std::string("gone") : o->name();
  };
  std::vector<std::string> events;
  for (const api::EngineCall& c : log.calls()) {
    const std::string_view f = c.function;
    if (f == "GameObject_set_Active") {
      events.push_back((c.args[1].As<uint8_t>() != 0 ? "show " : "hide ") + name(c.args[0], api::HandleKind::kObject));
    } else if (f == "Transform_set_Position") {
      events.push_back("place " + name(c.args[0], api::HandleKind::kTransform));
    } else if (f == "Transform_set_Rotation") {
      events.push_back("turn " + name(c.args[0], api::HandleKind::kTransform));
    } else if (f == "UiLabel_set_Text") {
      events.push_back("label " + name(c.args[0], api::HandleKind::kControl));
    } else if (f == "Camera3D_set_Projection") {
      events.push_back(c.args[1].As<int32_t>() == 0 ? "perspective" : "orthographic");
    } else if (f == "Camera3D_set_FovDegrees") {
      events.push_back("field of view");
    }
  }
  return events;
}

// Where the first event of that text stands; the events' size when none.
inline size_t FirstAt(const std::vector<std::string>& events, const std::string& event) {
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i] == event) return i;
  return events.size();
}

}  // namespace orv::test
