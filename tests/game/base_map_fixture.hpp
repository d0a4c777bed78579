// The game as a player meets it on the base map: the program's scripted run
// over a data folder of its own. Tests read labels by their literal names,
// active objects, the save file and the log.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "director/director_scene.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {

// A literal's text as the scripted run reports a label (characters outside
// ASCII read as '?'); with a number, the name of the object of that number.
inline std::string L(int32_t literal) {
  const brennik::bkscript::StringObject* s = rt::Literal(literal);
  std::string out;
  for (int32_t i = 0; i < s->length; ++i) out += s->units[i] < 0x80 ? static_cast<char>(s->units[i]) : '?';
  return out;
}
inline std::string L(int32_t literal, int32_t number) { return L(literal) + std::to_string(number); }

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

// A played game over a data folder of its own, at a wall clock the test
// moves: `Begin` starts the program (again, for a restart), `Do` plays a
// script and fails on any script exception.
class PlayedGame : public ::testing::Test {
 protected:
  void SetUp() override { Begin(); }

  void Begin() {
    run_.reset();
    run_ = std::make_unique<BaseMapRun>(folder_.path());
    ASSERT_TRUE((*run_)->started()) << (*run_)->startError();
    Do("clock utc set " + std::to_string(now_) + "\nframe 0.1\nframe 0.1");
  }
  ScriptedEngine& R() { return **run_; }
  void Do(const std::string& script) {
    const size_t before = R().engine().scriptExceptions();
    ASSERT_EQ(R().Run(script), "");
    ASSERT_EQ(R().engine().scriptExceptions(), before) << "no script exception while playing:\n" << Log();
  }
  void Press(int32_t button) { Do("click " + L(button) + "\nframe 0.1"); }
  void Wait(int seconds) {
    now_ += seconds;
    Do("clock utc advance " + std::to_string(seconds) + "\nframe 0.1\nframe 0.1");
  }
  std::string Label(int32_t name) { return R().Label(L(name)); }
  bool Shows(int32_t name) { return R().Active(L(name)); }
  std::string Log() {
    std::string all;
    for (const auto& line : R().log()) all += line + "\n";
    return all;
  }
  Seen Look() { return orv::test::Look(R()); }

  int64_t now_ = 1750000000;  // the wall clock, which a restart keeps
  TempFolder folder_;
  std::unique_ptr<BaseMapRun> run_;
};

}  // namespace orv::test
