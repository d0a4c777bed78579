// The game as a player meets it on the base map: the program's scripted run
// over a data folder of its own, with the views still being built answered
// by no-ops. Tests read labels by their literal names, active objects, the
// save file and the log.
#pragma once

#include <memory>
#include <string>

#include "director/director_scene.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {

// Views other helpers are building right now. Each answers with nothing, so
// that a refresh that reaches them goes on; drop an entry once its member
// has a body of its own.
struct ViewsInTheMaking {
  static bk::Value None(const bk::Value*, int32_t) { return bk::Value{}; }
  AnsweredRecord<meth::GameDirector_RefreshBuildQueueView> buildQueue{&None};
  AnsweredRecord<meth::GameDirector_RefreshAutomationView> automation{&None};
  AnsweredRecord<meth::GameDirector_RefreshDemolitionView> demolition{&None};
};

// One run of the program over `folder`; a second over the same folder is a
// restart.
class BaseMapRun {
 public:
  // The game starts on the first frame, so the answers are in place in
  // time; they go before the VM that holds their records.
  explicit BaseMapRun(const std::string& folder) : engine_(folder), views_(std::make_unique<ViewsInTheMaking>()) {}
  ScriptedEngine& operator*() { return engine_; }
  ScriptedEngine* operator->() { return &engine_; }

 private:
  ScriptedEngine engine_;
  std::unique_ptr<ViewsInTheMaking> views_;
};

}  // namespace orv::test
