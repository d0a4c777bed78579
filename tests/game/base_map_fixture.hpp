// The game as a player meets it on the base map: the program's scripted run
// over a data folder of its own. Tests read labels by their literal names,
// active objects, the save file and the log.
#pragma once

#include <memory>
#include <string>

#include "director/director_scene.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {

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
