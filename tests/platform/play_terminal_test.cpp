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

// The glyph the legend gives a group of objects, or 0.
char GlyphOf(const orv::test::TerminalScreen& screen, const std::string& group) {
  for (const std::string& row : screen.rows())
    for (size_t at = row.find(" " + group); at != std::string::npos; at = row.find(" " + group, at + 1)) {
      size_t end = at + 1 + group.size();
      if (at >= 1 && row[at - 1] != ' ' && (at < 2 || row[at - 2] == ' ') && (end == row.size() || row[end] == ' '))
        return row[at - 1];
    }
  return 0;
}

// Where the button list shows a button's name: its row and column, or -1.
std::pair<int, int> ListedAt(const orv::test::TerminalScreen& screen, const std::string& button) {
  for (size_t r = 0; r < screen.rows().size(); ++r)
    if (size_t at = screen.rows()[r].find("  " + button + " "); at != std::string::npos)
      return {static_cast<int>(r), static_cast<int>(at) + 2};
  return {-1, -1};
}

TEST(PlayInTerminal, AListedButtonIsPressedByItsKeyOrByAClickOnItsLine) {
  orv::test::RegisteredVm literals;
  for (bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "a click on its line" : "its key");
    orv::test::TempFolder data;
    orv::test::PtyProgram play(ORV_PROGRAM_FILE, {"--play", "--data", data.path(), "--frame-time", "0.005"}, 160, 70);
    ASSERT_TRUE(play.started());
    ASSERT_TRUE(play.WaitFor(L(orv::lit::MouseHintText))) << play.screen().Text();
    play.Send("\t");
    const std::string sites = L(orv::lit::SitesButtonName);
    ASSERT_TRUE(play.WaitUntil([&](const orv::test::TerminalScreen& s) { return ListedAt(s, sites).first >= 0; }))
        << play.screen().Text();
    if (byClick) {
      auto [row, column] = ListedAt(play.screen(), sites);
      const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
      // The release once the press was seen: the list closes on the press.
      play.Send("\033[<0;" + at + "M");
      EXPECT_TRUE(play.WaitUntil([&](const orv::test::TerminalScreen& s) { return ListedAt(s, sites).first < 0; }));
      play.Send("\033[<0;" + at + "m");
    } else {
      play.Send(std::string(1, PickKeyOf(play.screen(), sites)));
    }
    // The sites screen, not the screen of a button beside it: the home's ghost shows.
    EXPECT_TRUE(play.WaitUntil([&](const orv::test::TerminalScreen& s) { return GlyphOf(s, L(orv::lit::HomeGhostName)) != 0; }))
        << play.screen().Text();
    play.Send("q");
    EXPECT_EQ(play.WaitForExit(), 0) << play.output();
  }
}

TEST(PlayInTerminal, AClickOnAMapCellMovesThePlacementCursorUnderIt) {
  orv::test::RegisteredVm literals;
  orv::test::TempFolder data;
  orv::test::PtyProgram play(ORV_PROGRAM_FILE, {"--play", "--data", data.path(), "--frame-time", "0.005"}, 160, 70);
  ASSERT_TRUE(play.started());
  ASSERT_TRUE(play.WaitFor(L(orv::lit::MouseHintText))) << play.screen().Text();
  play.Send("b");  // the game's own key for the sites screen
  const std::string ghost = L(orv::lit::HomeGhostName);
  ASSERT_TRUE(play.WaitUntil([&](const orv::test::TerminalScreen& s) { return GlyphOf(s, ghost) != 0; }))
      << play.screen().Text();
  // Where the cursor stands: the ghost, or the blocked mark on a refused spot.
  const std::string blocked = L(orv::lit::BlockedCursorName);
  auto cursorNear = [&](const orv::test::TerminalScreen& s, int column, int row) {
    const char shown[2] = {GlyphOf(s, ghost), GlyphOf(s, blocked)};
    for (int r = std::max(row - 1, 0); r <= row + 1 && r < static_cast<int>(s.rows().size()); ++r)
      for (int c = std::max(column - 2, 0); c <= column + 2; ++c)
        for (char g : shown)
          if (g != 0 && s.rows()[static_cast<size_t>(r)][static_cast<size_t>(c)] == g) return true;
    return false;
  };

  // Ground cells in the lower half of the drawn ground, from three quarters
  // down and from the right. The game takes a click whose pixel lies under
  // one of the interface's controls as the interface's, so the first cell
  // the cursor follows counts.
  const std::vector<std::string> rows = play.screen().rows();
  auto mapPart = [&](int r) { return rows[static_cast<size_t>(r)].substr(0, rows[static_cast<size_t>(r)].find('|')); };
  int top = -1, bottom = -1;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    if (mapPart(r).find("GGG") != std::string::npos) {
      if (top < 0) top = r;
      bottom = r;
    }
  ASSERT_GE(top, 0) << play.screen().Text();
  std::vector<int> tryRows;
  for (int r = (top + 3 * bottom) / 4, step = 1; r > (top + bottom) / 2 && r < bottom; r += step, step = -step - (step > 0 ? 1 : -1))
    tryRows.push_back(r);
  int clicked = -1, clickedRow = -1, tries = 0;
  for (int row : tryRows) {
    const std::string line = mapPart(row);
    for (int c = static_cast<int>(line.rfind('G')) - 1; c > 0 && clicked < 0 && tries < 16; c -= 4) {
      if (line[static_cast<size_t>(c)] != 'G' || cursorNear(play.screen(), c, row)) continue;
      ++tries;
      // A press and a release of the primary button as an xterm reports
      // them (1-based column and row), apart as a player's hand makes them.
      const std::string at = std::to_string(c + 1) + ";" + std::to_string(row + 1);
      auto near = [&](const orv::test::TerminalScreen& s) { return cursorNear(s, c, row); };
      play.Send("\033[<0;" + at + "M");
      play.WaitUntil(near, 0.1);
      play.Send("\033[<0;" + at + "m");
      if (play.WaitUntil(near, 0.3)) {
        clicked = c;
        clickedRow = row;
      }
    }
  }
  EXPECT_GE(clicked, 0) << "no click on the lower ground brought the cursor under it\n" << play.screen().Text();
  if (clicked >= 0) { EXPECT_TRUE(cursorNear(play.screen(), clicked, clickedRow)); }

  play.Send("q");
  EXPECT_EQ(play.WaitForExit(), 0) << play.output();
}

TEST(PlayInTerminal, WithoutATerminalItSaysSoAndEndsAsOnABadSwitch) {
  orv::test::TempFolder data;
  std::string command = std::string(ORV_PROGRAM_FILE) + " --play --data " + data.path() + " </dev/null >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

}  // namespace
