// Scripted runs: each command reaches the engine as the frame it precedes
// sees it, a bad line is refused with its number, the transcript records
// what changed on each frame, and the same script gives the same transcript.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "host/component_pool.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace {

using orv::test::ScriptedEngine;

// A button on the factory's player object, for clicks by name.
brennik::UiControlComponent& AddButton(ScriptedEngine& run) {
  // The component sits on Player, and a click names the object that holds the button, so "click
  // Player" finds this one. The object must already exist, because the lookup's result is
  // dereferenced unchecked.
  auto* button = orv::host::AddPooledComponent<brennik::UiControlComponent>(*run.Object("Player"));
  button->kind = brennik::ControlKind::kButton;
  button->rect = {10, 10, 100, 40};
  return *button;
}

// Each case runs its whole script and then looks at the engine as the last frame left it.
// Something that lasts a single frame, such as a key going down, must therefore be sent just
// before that final frame.
TEST(ScriptedRuns, EachCommandReachesTheFrameItPrecedes) {
  struct Case {
    const char* why;
    const char* script;
    std::function<bool(ScriptedEngine&)> holds;
  };
  // The clock sums are exact: 10 + 0.5 + 0.25 is 10.75 in binary too. The UTC case ends at
  // 1700000000 + 120 although a frame of one second follows, so frames do not move that clock. In
  // "env n 1" the name also occurs inside "env", which would mislead a parser that searched the
  // line for it.
  const std::vector<Case> cases = {
      {"a key went down on the next frame only", "key 32\nframe 0.1",
       [](ScriptedEngine& r) { return r.engine().input().KeyWentDown(32); }},
      {"the pointer moves to a pixel", "mouse 300.5 200\nframe 0.1",
       [](ScriptedEngine& r) { return r.engine().input().pointer().x == 300.5f && r.engine().input().pointer().y == 200; }},
      {"a press at a pixel holds the button and moves the pointer there", "press 1 20 30\nframe 0.1",
       [](ScriptedEngine& r) {
         auto& in = r.engine().input();
         return in.ButtonWentDown(1) && in.ButtonHeld(1) && in.pointer().x == 20 && in.pointer().y == 30;
       }},
      {"a release ends the hold", "press 0 20 30\nframe 0.1\nrelease 0 20 30\nframe 0.1",
       [](ScriptedEngine& r) { return !r.engine().input().ButtonHeld(0); }},
      {"a press at a world point lands on its pixel through the main camera",
       // The first frame starts the game, which places its camera.
       "frame 0.1\npress 0 world 0 0 0\nframe 0.1",
       [](ScriptedEngine& r) {
         // The expected pixel is worked out from the camera as it stands after the run. Exact
         // equality holds only while the camera stays still between the press and this check.
         const auto* camera = r.Object("Main Camera")->Find<brennik::CameraComponent3D>();
         auto pixel = brennik::WorldToScreen(brennik::ViewOf(*camera), {0, 0, 0});
         auto p = r.engine().input().pointer();
         // The projection may give no pixel, so that is tested before the pixel is read.
         return pixel && p.x == pixel->x && p.y == pixel->y && r.engine().input().ButtonWentDown(0);
       }},
      {"wheel steps add up within a frame", "wheel 1\nwheel 2\nframe 0.1",
       [](ScriptedEngine& r) { return r.engine().input().wheelSteps() == 3; }},
      {"touches and a pinch", "touch 1 2 3 4\npinch 1.5\nframe 0.1",
       [](ScriptedEngine& r) {
         // Four numbers are two x y pairs, hence two touches.
         return r.engine().input().touches().size() == 2 && r.engine().input().pinchFactor() == 1.5f;
       }},
      {"touch none lifts them", "touch 1 2\nframe 0.1\ntouch none\nframe 0.1",
       [](ScriptedEngine& r) { return r.engine().input().touches().empty(); }},
      {"a frame advances the run clock by its seconds", "clock run set 10\nframe 0.5\nframe 0.25",
       [](ScriptedEngine& r) { return r.services().application().RealtimeSinceStart() == 10.75; }},
      {"the UTC clock is set and advanced apart from the run clock",
       "clock utc set 1700000000\nclock utc advance 120\nframe 1",
       [](ScriptedEngine& r) { return r.services().application().UnixSecondsNow() == 1700000120; }},
      {"an environment value keeps the rest of its line", "env ORV_MODE  offline please ",
       [](ScriptedEngine& r) { return r.services().application().EnvironmentValue("ORV_MODE") == "offline please"; }},
      {"a name found in the command word itself is still the name", "env n 1",
       [](ScriptedEngine& r) { return r.services().application().EnvironmentValue("n") == "1"; }},
      {"comments and blank lines are nothing", "# a comment\n\n   \nframe 0.1 # one frame",
       [](ScriptedEngine& r) { return r.transcript().size() == 1; }},
  };
  orv::test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new engine for each case keeps held buttons, clocks and environment values from leaking
    // into the next. Only the data folder is shared.
    ScriptedEngine run(folder.path());
    ASSERT_TRUE(run.started()) << run.startError();
    // Run answers with the error text, so an empty one means that every line was accepted.
    EXPECT_EQ(run.Run(c.script), "");
    EXPECT_TRUE(c.holds(run));
  }
}

TEST(ScriptedRuns, AClickByNameIsSeenOnTheFrameAfterItOnly) {
  orv::test::TempFolder folder;
  ScriptedEngine run(folder.path());
  brennik::UiControlComponent& button = AddButton(run);
  EXPECT_EQ(run.Run("click Player"), "");
  // The command only leaves the click waiting; nothing is pressed until a frame runs. Run can be
  // called again and again on the same engine, and what is waiting carries over.
  EXPECT_FALSE(button.pressed);
  EXPECT_EQ(run.Run("frame 0.1"), "");
  EXPECT_TRUE(button.pressed);
  EXPECT_EQ(run.Run("frame 0.1"), "");
  // The press lasts one frame and is cleared by the next without any release command.
  EXPECT_FALSE(button.pressed);
}

TEST(ScriptedRuns, ABadLineIsRefusedWithItsNumberAndTheLinesBeforeItHaveRun) {
  struct Case {
    const char* why;
    const char* script;
    const char* error;
  };
  // "click PanelTitle" shows that an object of that name is not enough: it must hold a button.
  // "watch Sun Ground" names two objects and is refused as a whole, not cut down to the first.
  const std::vector<Case> cases = {
      {"an unknown command", "frame 0.1\njump 3", "line 2: no command 'jump'"},
      {"a frame without seconds", "frame", "line 1: frame needs the seconds it lasts"},
      {"negative seconds", "frame -1", "line 1: frame needs the seconds it lasts"},
      {"seconds that are no number", "frame 0.1s", "line 1: frame needs the seconds it lasts"},
      {"a third mouse button", "press 2 1 1", "line 1: press needs a button (0 or 1) and a pixel x y, or world x y z"},
      {"a world point behind the camera", "press 0 world 0 8 20", "line 1: the main camera does not see that world point"},
      {"a fractional UTC time", "clock utc set 1.5", "line 1: the UTC clock counts whole seconds"},
      {"an odd touch coordinate", "touch 1 2 3", "line 1: touch needs pixel pairs x y, or none"},
      {"a click on a label", "click PanelTitle", "line 1: no button is named 'PanelTitle'"},
      {"a click on no object", "click Nobody", "line 1: no button is named 'Nobody'"},
      {"a watch of no object", "watch Nobody", "line 1: no object is named 'Nobody'"},
      {"a watch of two objects", "watch Sun Ground", "line 1: watch needs the name of one object"},
  };
  orv::test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ScriptedEngine run(folder.path());
    EXPECT_EQ(run.Run(c.script), c.error);
    // Only the first script has a good frame before its bad line, so it alone leaves one entry.
    // The newline in the prefix matters: "frame 0.1s" also begins with "frame 0.1", but it is
    // refused and must leave none.
    EXPECT_EQ(run.transcript().size(), std::string(c.script).rfind("frame 0.1\n", 0) == 0 ? 1u : 0u);
  }
}

TEST(ScriptedRuns, TheTranscriptHoldsWhatChangedOnEachFrame) {
  orv::test::TempFolder folder;
  ScriptedEngine run(folder.path());
  // The game starts on the first frame and settles on the second; what a
  // frame after those holds is what the test changed.
  ASSERT_EQ(run.Run("frame 0.1\nframe 0.1"), "");
  const std::string first = run.transcript()[0];
  EXPECT_NE(first.find(R"("StockLabel":)"), std::string::npos) << "the game's start shows in the first frame";
  // A frame in which nothing was touched. It becomes entry 2, checked below to hold its number
  // alone, which proves that the game has settled and adds nothing of its own to frame 4.
  ASSERT_EQ(run.Run("frame 0.1"), "");
  // From here to the next Run the engine is changed directly, between frames, so all of it must
  // appear together in the entry of frame 4.
  run.Object("PanelTitle")->Find<brennik::UiControlComponent>()->text = "Harbour";
  run.Object("PanelHint")->SetActive(false);
  run.engine().Log("a line");
  run.services().audio().SetBusVolume(brennik::kBusMusic, 0.5f);
  ASSERT_TRUE(run.store().Save(run.services().StoreFilePath()));
  run.Object("Main Camera")->Find<brennik::CameraComponent3D>()->projection = brennik::Projection::kPerspective;
  // A coordinate that rounds to a negative zero reads as zero.
  run.Object("Sun")->transform.position = {0.5f, -0.001f, 12.345f};
  // Two frames follow the changes: the first must report them and the second must not.
  ASSERT_EQ(run.Run("watch Sun\nframe 0.1\nframe 0.1"), "");
  run.Object("PanelHint")->SetActive(true);
  ASSERT_EQ(run.Run("frame 0.1"), "");
  // Two frames to settle, one quiet, two after the changes and one after the reactivation make
  // six.
  ASSERT_EQ(run.transcript().size(), 6u);
  EXPECT_EQ(run.transcript()[2], R"({"frame":3})");
  std::string path = run.services().StoreFilePath();
  // The audio line and the save path are taken from this run, since the path depends on the
  // temporary folder.
  std::string audio = run.audio().back().ToString();
  // The whole line is compared, so the order of the keys and the number format are fixed too.
  // Sun's 0.5, -0.001 and 12.345 are written with two decimals as 0.50 0.00 12.35.
  EXPECT_EQ(run.transcript()[3], R"({"frame":4,"labels":{"PanelTitle":"Harbour"},"deactivated":["PanelHint"],)"
                                 R"("camera":"perspective 60.00 37.71 34.60 26.29","placed":{"Sun":"0.50 0.00 12.35"},)"
                                 R"("log":["a line"],"audio":[")" + audio + R"("],"saves":[{"path":")" + path +
                                     R"(","ok":true}]})");
  EXPECT_EQ(run.transcript()[4], R"({"frame":5})") << "what did not change again is not repeated";
  // Sun is still watched here but has not moved, so only the reactivated hint is listed.
  EXPECT_EQ(run.transcript()[5], R"({"frame":6,"activated":["PanelHint"]})");
  EXPECT_EQ(run.Label("PanelTitle"), "Harbour");
  EXPECT_NE(run.SaveFile().find('{'), std::string::npos);
}

TEST(ScriptedRuns, TheSameScriptOf600FramesGivesTheSameTranscriptTwice) {
  // The clock is set to a fixed time first, so that the time of day at which the test runs cannot
  // make the transcripts differ.
  std::string script = "clock utc set 1750000000\nenv ORV_MODE offline\n";
  for (int i = 0; i < 600; ++i) {
    // Commands are added before the frame line of the same pass, so they act on that frame. The
    // first key comes at i = 7 and is 65 + 7 = 72; at i = 57 it is 65 + 5 = 70.
    if (i % 50 == 7) script += "key " + std::to_string(65 + i % 26) + "\n";
    if (i % 90 == 11) script += "mouse " + std::to_string(i) + " " + std::to_string(720 - i) + "\npress 0 " +
                                std::to_string(i) + " 40\n";
    // One pass after the press at i % 90 == 11, so button 0 is held for a single frame and let go
    // one pixel further right.
    if (i % 90 == 12) script += "release 0 " + std::to_string(i) + " 40\n";
    if (i % 120 == 30) script += "click Player\n";
    if (i % 200 == 99) script += "press 1 world 1 0 -2\nwheel -2\n";
    script += "frame 0.0166667\n";
  }
  std::vector<std::string> transcripts[2];
  for (auto& transcript : transcripts) {
    orv::test::TempFolder folder;  // the game saves: each run starts from an empty data folder
    ScriptedEngine run(folder.path());
    // Without this button "click Player" would be refused and the script would stop at its first
    // click.
    AddButton(run);
    ASSERT_EQ(run.Run(script), "");
    // The saves name their folder, which differs between the runs.
    for (std::string line : run.transcript()) {
      // Each search starts again from the beginning until the folder is gone from the line,
      // however often it occurs. This ends because the replacement does not contain the folder's
      // path. The line is a copy, so the run's own transcript stays as it was.
      for (size_t at; (at = line.find(folder.path())) != std::string::npos;) line.replace(at, folder.path().size(), "DATA/");
      transcript.push_back(line);
    }
  }
  // Checked first because two transcripts that both stopped early would still equal each other.
  ASSERT_EQ(transcripts[0].size(), 600u);
  EXPECT_EQ(transcripts[0], transcripts[1]);
}

}  // namespace
