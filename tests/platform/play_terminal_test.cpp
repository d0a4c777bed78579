// `orvandel --play` as a player meets it in a terminal: the program runs on
// a pseudo-terminal over a fresh data folder, draws the start screen, takes
// the level-up key and a button picked from the list, and ends cleanly on
// its quit key with the game saved. Texts are read off the screen by their
// literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

#include "runtime/tables.hpp"
#include "support/temp_folder.hpp"
#include "support/test_vm.hpp"
#include "platform/pty_screen.hpp"

namespace {

// A literal's text, as the screen shows it.
std::string L(int32_t literal) {
  const orv::rt::bk::StringObject* s = orv::rt::Literal(literal);
  std::string out;
  for (int32_t i = 0; i < s->length; ++i) out += s->units[i] < 0x80 ? static_cast<char>(s->units[i]) : '?';
  return out;
}

// The key the button list shows in front of a button's name, or 0.
char PickKeyOf(const orv::test::TerminalScreen& screen, const std::string& button) {
  for (const std::string& row : screen.rows()) {
    size_t at = row.find("  " + button);
    if (at != std::string::npos && at > 0 && row[at - 1] != ' ') return row[at - 1];
  }
  return 0;
}

TEST(PlayInTerminal, TheStartScreenTakesKeysAndAButtonPickAndQuittingLeavesTheSave) {
  orv::test::RegisteredVm literals;  // the literal table the texts are read from
  orv::test::TempFolder data;
  // Tall enough that every label of the start screen has a line of its own.
  orv::test::PtyProgram play(ORV_PROGRAM_FILE, {"--play", "--data", data.path(), "--frame-time", "0.005"}, 160, 70);
  ASSERT_TRUE(play.started());

  ASSERT_TRUE(play.WaitFor(L(orv::lit::OverviewSubtitleText))) << play.screen().Text();
  EXPECT_TRUE(play.WaitFor(L(orv::lit::MouseHintText))) << "the toast of a fresh start";

  play.Send("u");
  ASSERT_TRUE(play.WaitFor(L(orv::lit::LevelUpStartedText))) << play.screen().Text();

  play.Send("\t");
  ASSERT_TRUE(play.WaitFor(L(orv::lit::SitesButtonName))) << play.screen().Text();
  char pick = PickKeyOf(play.screen(), L(orv::lit::SitesButtonName));
  ASSERT_NE(pick, 0) << play.screen().Text();
  play.Send(std::string(1, pick));
  // The sites screen's placement state, beside the label's name.
  ASSERT_TRUE(play.WaitFor(L(orv::lit::PlacementStateLabelName) + ": " + L(orv::lit::PlacingStateText)))
      << play.screen().Text();

  play.Send("q");
  EXPECT_EQ(play.WaitForExit(), 0) << play.output();

  std::string save = orv::test::ReadFile(data.path() + "orvandel_save.json");
  std::smatch stock;
  ASSERT_TRUE(std::regex_search(save, stock, std::regex("\"MainStock\": (-?[0-9]+)"))) << save;
  EXPECT_LT(std::stoi(stock[1]), 60) << "the save holds the level-up's price paid";
}

TEST(PlayInTerminal, WithoutATerminalItSaysSoAndEndsAsOnABadSwitch) {
  orv::test::TempFolder data;
  std::string command = std::string(ORV_PROGRAM_FILE) + " --play --data " + data.path() + " </dev/null >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

}  // namespace
