// The offline game driven as a player meets it: start-up, the level-up, the
// pause, restarts after time away and a save that cannot be written, read
// from the labels, the save file and the log.
#include <gtest/gtest.h>

#include <string>

#include "game/game_run.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

// Plays the start, income, level-up, pause, catch-up and failed-save rules of the game through
// scripted input. Each test, or each row of a table of cases, takes its own TempFolder, so it
// begins with no save, and starts a GameRun there at a chosen UTC second. Input goes in as script
// lines with a frame after them, because the results are read once that frame has run. The restart
// tests end the first GameRun's scope before a second one opens the same folder, so the two share
// only what was saved.
constexpr int64_t kStart = 1800000000;
constexpr int64_t kDay = 86400;

// A literal's text, as the labels and the log hold it.
std::string L(int32_t literal) {
  const bk::StringObject* s = rt::Literal(literal);
  std::string out;
  // Each unit from 0x80 up becomes one '?', so the length is kept but two texts that differ only
  // in such letters compare equal.
  for (int32_t i = 0; i < s->length; ++i) out += s->units[i] < 0x80 ? static_cast<char>(s->units[i]) : '?';
  return out;
}

int StartLines(const ScriptedEngine& run) {
  int n = 0;
  // With a start position of 0, rfind can match only at the front of the line, which makes this a
  // prefix test.
  for (const std::string& line : run.log()) n += line.rfind(L(lit::StartLogLevelText), 0) == 0 ? 1 : 0;
  return n;
}

TEST(OfflineStart, AFreshStartShowsTheMapWithTheFirstStockAndWritesEveryKey) {
  TempFolder data;
  GameRun game(data.path(), kStart);
  EXPECT_EQ(game.director()->ScreenMode, 1);
  EXPECT_EQ(game.Label("StockLabel"), "60");
  EXPECT_EQ(game.Label("IncomeLabel"), L(lit::IncomeRunningText));
  EXPECT_EQ(game.Label("ToastLabel"), L(lit::MouseHintText));
  const auto* camera = game.run().Object("Main Camera")->Find<brennik::CameraComponent3D>();
  EXPECT_EQ(camera->projection, brennik::Projection::kOrthographic) << "the base map is seen from above, flat";
  brennik::SaveStore file;
  ASSERT_TRUE(file.Load(game.run().services().StoreFilePath(), {})) << "the start-up writes the file";
  // Integer and text keys are counted together, so a change to the set of saved keys has to change
  // this number too.
  EXPECT_EQ(file.ints().size() + file.texts().size(), 64u);
  EXPECT_EQ(file.GetInt("MainStock", -1), 60);
  EXPECT_EQ(StartLines(game.run()), 1);
  EXPECT_EQ(game.run().log().back(), L(lit::StartLogLevelText) + "1" + L(lit::StartLogStockText) + "60" +
                                        L(lit::StartLogSavedText) + "True");
  for (const std::string& line : game.run().log()) EXPECT_EQ(line.find("exception"), std::string::npos) << line;
}

TEST(OfflineStart, TheIncomeAddsToTheStockEachSecond) {
  TempFolder data;
  GameRun game(data.path(), kStart);
  game.Seconds(3);
  // The running income is 2 a second: 60 + 3 * 2 = 66.
  EXPECT_EQ(game.Label("StockLabel"), "66");
}

// The base level-up, however the player asks for it.
TEST(OfflineStart, TheLevelUpPaysItsPriceRunsItsWorkAndToastsEachStep) {
  struct Case {
    const char* input;
    const char* why;
  } cases[] = {
      {"click PrimaryButton", "the map's primary button opens on the overview's action"},
      {"key 85", "the key U opens the overview and takes its action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFolder data;
    GameRun game(data.path(), kStart);
    game.Do(std::string(c.input) + "\nframe 0.1\n");
    EXPECT_EQ(game.Label("StockLabel"), "20") << "60 less the price of 40";
    EXPECT_EQ(game.Label("ToastLabel"), L(lit::LevelUpStartedText));
    EXPECT_EQ(game.SavedInt("MainStock"), 20) << "the paid level-up is saved at once";
    // The duration comes from the save and not from a number in the test. SavedInt gives INT32_MIN
    // for an absent key, so the check below also catches a missing entry before it is used as a
    // loop count.
    const int32_t left = game.SavedInt("LevelUpLeft");
    ASSERT_GT(left, 0);
    game.Seconds(left);
    EXPECT_EQ(game.director()->State->BaseLevel, 2);
    EXPECT_EQ(game.Label("ToastLabel"), L(lit::BaseLevelReachedText) + "2");
    EXPECT_EQ(game.SavedInt("BaseLevel"), 2);
  }
}

TEST(OfflineStart, APauseStopsTheIncomeAndIsSaved) {
  struct Case {
    const char* input;
    const char* why;
  } cases[] = {
      {"key 80", "the key P"},
      {"click PauseButton", "the pause button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFolder data;
    GameRun game(data.path(), kStart);
    game.Do(std::string(c.input) + "\nframe 0.1\n");
    EXPECT_EQ(game.Label("IncomeLabel"), L(lit::IncomePausedText));
    EXPECT_EQ(game.SavedInt("MainPaused"), 1);
    game.Seconds(5);
    // Five running seconds would have made this 70.
    EXPECT_EQ(game.Label("StockLabel"), "60");
    game.Do(std::string(c.input) + "\nframe 0.1\n");
    EXPECT_EQ(game.Label("IncomeLabel"), L(lit::IncomeRunningText));
    EXPECT_EQ(game.SavedInt("MainPaused"), 0);
    game.Seconds(1);
    // One second after resuming adds just its own 2, so the paused seconds are not paid
    // afterwards.
    EXPECT_EQ(game.Label("StockLabel"), "62");
  }
}

// A second start over the same folder, the UTC clock moved on from the last
// second the first run simulated.
TEST(OfflineStart, ARestartReportsTheTimeAwayFromTwoMinutesOnAndCatchesUpAtMostThirtyDays) {
  struct Case {
    int64_t away;
    bool report;
    // Compared with the report only when one is expected, so the 0 of the first row is not read.
    int64_t simulated;
    const char* why;
  } cases[] = {
      {119, false, 0, "a second short of the report"},
      {120, true, 120, "the first away time reported"},
      {40 * kDay, true, 30 * kDay, "the catch-up stops at thirty days"},
      {30 * kDay, true, 30 * kDay, "thirty days are caught up whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFolder data;
    int64_t saved = 0;
    {
      GameRun first(data.path(), kStart);
      first.Do("key 80\nframe 0.1\n");  // a save with the clock of the first run
      // Taken from the run itself and not from kStart, so that the time away is exact to the
      // second; 119 and 120 lie on either side of the limit.
      saved = first.director()->LastProcessedSecond;
    }
    GameRun again(data.path(), saved + c.away);
    EXPECT_EQ(again.director()->ScreenMode, c.report ? 15 : 1);
    if (c.report) {
      // Stops the test here if there is no report, since the next line reads through the pointer.
      ASSERT_NE(again.director()->Report, nullptr);
      EXPECT_EQ(again.director()->Report->SecondsAway, c.simulated);
    }
    // Holds past the limit as well: after 40 days away 30 are simulated, 2592000 seconds, yet the
    // clock moves on by all 40.
    EXPECT_EQ(again.director()->LastProcessedSecond, saved + c.away) << "the clock is caught up";
    EXPECT_EQ(StartLines(again.run()), 1);
  }
}

TEST(OfflineStart, ASaveWithAClockInTheFutureSimulatesNothing) {
  TempFolder data;
  {
    GameRun first(data.path(), kStart);
    first.Seconds(2);
    // The first press pauses and the second resumes, both in the same UTC second, so the stock
    // stays at 60 + 2 * 2 = 64.
    first.Do("key 80\nframe 0.1\nkey 80\nframe 0.1\n");  // saved running, stock 64
  }
  GameRun again(data.path(), kStart - kDay);
  EXPECT_EQ(again.director()->ScreenMode, 1) << "no report";
  EXPECT_EQ(again.Label("StockLabel"), "64");
  EXPECT_EQ(again.director()->LastProcessedSecond, kStart - kDay) << "the game goes on from the clock it reads";
  again.Seconds(1);
  // Income resumes with the next second, without waiting for the clock to pass the saved time
  // again.
  EXPECT_EQ(again.Label("StockLabel"), "66");
}

TEST(OfflineStart, AFailedWriteToastsThenLeavesItsHintAndKeepsTheOldFile) {
  TempFolder data;
  GameRun game(data.path(), kStart);
  const std::string path = game.run().services().StoreFilePath();
  // Read before the fault is set, so this is the file the start-up wrote.
  const std::string before = ReadFile(path);
  game.run().store().SetWriteFault({.failAfterBytes = 10, .leaveTemporary = false});
  // The pause key is used because it makes the game save.
  game.Do("key 80\nframe 0.1\n");
  ASSERT_FALSE(game.run().store().writes().empty());
  EXPECT_FALSE(game.run().store().writes().back().succeeded);
  EXPECT_EQ(game.Label("ToastLabel"), L(lit::SaveFailedText));
  game.Do("frames 60 0.1\n");  // the toast runs out
  EXPECT_EQ(game.Label("ToastLabel"), L(lit::SaveFailedText)) << "the hint line keeps the failure in view";
  EXPECT_EQ(ReadFile(path), before);
  game.run().store().SetWriteFault({});
  // The second press saves again, now without the fault; the 60 frames, 6 seconds, let any toast
  // run out so that the label shows the hint line.
  game.Do("key 80\nframe 0.1\nframes 60 0.1\n");
  EXPECT_EQ(game.Label("ToastLabel"), L(lit::MouseHintText)) << "a save that works takes the failure hint away";
}

}  // namespace
}  // namespace orv::test
