// The game as a player meets it: the program's scripted run over a data
// folder.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "director/director_scene.hpp"
#include "support/scripted_engine.hpp"

namespace orv::test {

// One start of the program over `dataFolder` with the UTC clock at `utc`
// from the first frame on.
class GameRun {
 public:
  GameRun(const std::string& dataFolder, int64_t utc) {
    run_ = std::make_unique<ScriptedEngine>(dataFolder);
    Do("clock utc set " + std::to_string(utc) + "\nframe 0.1\n");
  }
  // Runs script lines; a bad line fails the test.
  void Do(const std::string& script) { EXPECT_EQ(run_->Run(script), "") << script; }
  // `seconds` UTC seconds, one frame of a tenth of a second after each.
  void Seconds(int seconds) {
    for (int i = 0; i < seconds; ++i) Do("clock utc advance 1\nframe 0.1\n");
  }

  ScriptedEngine& run() { return *run_; }
  scr::GameDirector* director() const {
    return static_cast<scr::GameDirector*>(run_->Object("Main Camera")->scripts.at(0).object);
  }
  std::string Label(const std::string& name) const { return run_->Label(name); }
  int32_t SavedInt(const std::string& key) {
    brennik::SaveStore file;
    file.Load(run_->services().StoreFilePath(), {});
    return file.GetInt(key, INT32_MIN);
  }

 private:
  std::unique_ptr<ScriptedEngine> run_;
};

}  // namespace orv::test
