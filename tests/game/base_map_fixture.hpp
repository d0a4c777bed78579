// The game as a player meets it on the base map: the program's scripted run
// over a data folder of its own. Tests read labels by their literal names,
// active objects, the save file and the log.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "director/director_scene.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {

// What the player sees: every label's text and whether each object shows.
struct Seen {
  std::map<std::string, std::string> labels;
  std::map<std::string, bool> active;
};
inline Seen Look(ScriptedEngine& run) {
  Seen s;
  for (const auto& o : run.engine().sceneManager().Active()->objects()) {
    if (o->destroyed()) continue;
    s.active[o->name()] = o->ActiveInHierarchy();
    if (const auto* c = o->Find<brennik::UiControlComponent>(); c != nullptr && c->kind == brennik::ControlKind::kLabel)
      s.labels[o->name()] = c->text;
  }
  return s;
}

// One run of the program over `folder`; a second over the same folder is a
// restart.
class BaseMapRun {
 public:
  explicit BaseMapRun(const std::string& folder) : engine_(folder) {}
  ScriptedEngine& operator*() { return engine_; }
  ScriptedEngine* operator->() { return &engine_; }

 private:
  ScriptedEngine engine_;
};

}  // namespace orv::test
