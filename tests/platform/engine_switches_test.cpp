// The engine's switches as the command line gives them: the terminal front
// end's switch, and the one combination that cannot run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennik/engine.hpp"

namespace {

// Parses each argument list with ParseEngineSwitches and checks two things separately: whether the
// line is accepted and what play holds afterwards. The refused lines compare play as well, so the
// switch must be stored even when the parse fails.
struct SwitchCase {
  const char* why;
  std::vector<std::string> args;
  bool accepted;
  bool play;
};

TEST(EngineSwitches, PlayRunsInTheTerminalAndCannotBeDrivenByAScriptAsWell) {
  const std::vector<SwitchCase> cases = {
      {"no switch: the headless frames", {}, true, false},
      {"play, anywhere on the line", {"--data", "d", "--play"}, true, true},
      {"play with a frame interval", {"--play", "--frame-time", "0.01"}, true, true},
      {"a script and play both drive the frames", {"--play", "--script", "run.txt"}, false, true},
      {"in either order", {"--script", "run.txt", "--play"}, false, true},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<char*> argv{const_cast<char*>("orvandel")};
    // The pointers borrow the strings in c.args, which outlive the call. With the program name in
    // slot 0, two arguments give a count of 3.
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    brennik::EngineSwitches s;
    std::string error;
    EXPECT_EQ(ParseEngineSwitches(static_cast<int>(argv.size()), argv.data(), &s, &error), c.accepted) << error;
    EXPECT_EQ(s.play, c.play);
  }
}

}  // namespace
