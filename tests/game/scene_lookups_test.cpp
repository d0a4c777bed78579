// The whole offline game, played in the process as its played run plays it,
// looks up only names the generated scene holds: a name no object bears
// would raise in the view that looks it up, or leave an object unseen.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/engine_host.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

// Each script is one start of the game over the same data folder.
const char* const kScripts[] = {"whole_build.txt", "whole_away.txt", "whole_region.txt"};

TEST(SceneLookups, EveryNameLookedUpInTheWholeGameIsAnObjectOfTheScene) {
  TempFolder data;
  // The names are read from the record after the run, so nothing may be
  // collected under them.
  brennik::EngineSwitches switches = QuietSwitches();
  switches.collectAfterBytes = SIZE_MAX;
  // Each missing name with the first script that looked it up.
  std::map<std::string, std::string> missing;
  size_t lookups = 0;
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    const std::string text = ReadFile(std::string(ORV_RUNS_FOLDER) + script);
    ASSERT_FALSE(text.empty());
    RecordedCalls calls;
    ScriptedEngine game(data.path(), {}, {}, switches);
    ASSERT_TRUE(game.started()) << game.startError();
    ASSERT_EQ(game.Run(text), "");
    for (const std::string& line : game.log()) ASSERT_EQ(line.find("exception"), std::string::npos) << line;
    const brennik::Scene& scene = *game.engine().sceneManager().Active();
    for (const api::EngineCall& c : calls.log.CallsOf("Scene_Find")) {
      ++lookups;
      const std::string name = game.engine().vm().StringOf(c.args[1].As<brennik::bkscript::Value>());
      if (scene.FindByName(name) == nullptr) missing.emplace(name, script);
    }
  }
  EXPECT_GT(lookups, 10000u) << "the run looks its views up on every refresh";
  for (const auto& [name, script] : missing) ADD_FAILURE() << script << " looks up " << name << ", which no object bears";
}

}  // namespace
}  // namespace orv::test
