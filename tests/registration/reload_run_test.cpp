// A reload in the middle of a played game, through the program's scripted
// run with the director's own capture and restore: the game goes on as if
// no reload had happened, with the same screen, stocks and camera.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "director/director_scene.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

using brennik::Transform;

// The views other work builds, answered as views that draw nothing, so that
// the refresh runs to its end.
struct ViewsAnswered {
  static bk::Value Nothing(const bk::Value*, int32_t) { return bk::Value{}; }
  AnsweredRecord<meth::GameDirector_SetRegionView> regionView{&Nothing};
};

// A scripted run of the real program with the views answered; the answers
// patch the run's VM, so they go before it does.
class AnsweredRun {
 public:
  AnsweredRun() : run_(data_.path(), [this] { views_.emplace(); }) {}
  ~AnsweredRun() { views_.reset(); }
  ScriptedEngine& operator*() { return run_; }
  ScriptedEngine* operator->() { return &run_; }
  // The transcript with the data folder, which differs between runs, named alike.
  std::vector<std::string> Transcript() const {
    std::vector<std::string> lines;
    for (std::string line : run_.transcript()) {
      for (size_t at; (at = line.find(data_.path())) != std::string::npos;)
        line.replace(at, data_.path().size(), "DATA/");
      lines.push_back(line);
    }
    return lines;
  }
  Transform Camera() const { return run_.Object("Main Camera")->transform; }
  int ScriptExceptions() const {
    int n = 0;
    for (const std::string& line : run_.log()) n += line.find("script exception") != std::string::npos ? 1 : 0;
    return n;
  }

 private:
  TempFolder data_;
  std::optional<ViewsAnswered> views_;
  ScriptedEngine run_;
};

bool SameTransform(const Transform& a, const Transform& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
         a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
         a.rotation.w == b.rotation.w;
}

// The game starts; then the stock grows over five seconds away, the sites
// screen opens and the camera takes a quarter turn.
constexpr const char* kStart =
    "clock utc set 1750000000\n"
    "frames 3 0.1\n";
constexpr const char* kPlay =
    "clock utc advance 5\n"
    "frames 2 0.1\n"
    "click SitesButton\n"
    "frames 2 0.1\n"
    "click RotateButton\n"
    "frames 2 0.1\n";
// Then it goes on: frames without input, more time away, another turn, the
// screen closed with Escape.
constexpr const char* kGoOn =
    "frames 2 0.1\n"
    "clock utc advance 5\n"
    "frames 2 0.1\n"
    "click RotateButton\n"
    "frames 2 0.1\n"
    "key 4194305\n"  // Escape
    "frames 2 0.1\n";

TEST(ScriptedReload, TheNextFramesShowTheSameScreenStockAndCamera) {
  AnsweredRun run;
  ASSERT_TRUE(run->started()) << run->startError();
  ASSERT_EQ(run->Run(kStart), "");
  const Transform start = run.Camera();
  const std::string startStock = run->Label("StockLabel");
  const std::string startTitle = run->Label("PanelTitle");
  ASSERT_EQ(run->Run(kPlay), "");
  // What the play changed, so that keeping it shows.
  const std::string stock = run->Label("StockLabel");
  const std::string title = run->Label("PanelTitle");
  const Transform camera = run.Camera();
  ASSERT_NE(stock, startStock);
  ASSERT_NE(title, startTitle);
  ASSERT_FALSE(SameTransform(camera, start));
  ASSERT_EQ(run.ScriptExceptions(), 0);
  const std::string saved = run->SaveFile();

  ASSERT_EQ(run->Run("reload\nframes 3 0.1\n"), "");
  EXPECT_EQ(run->Label("StockLabel"), stock);
  EXPECT_EQ(run->Label("PanelTitle"), title);
  EXPECT_TRUE(SameTransform(run.Camera(), camera)) << "the camera stays where the turn left it";
  EXPECT_EQ(run->SaveFile(), saved) << "neither the reload nor the frames without a change save";

  // Five more seconds away grow the stock from where it was, not from the start.
  ASSERT_EQ(run->Run("clock utc advance 5\nframes 1 0.1\n"), "");
  EXPECT_EQ(std::stoi(run->Label("StockLabel")) - std::stoi(stock), std::stoi(stock) - std::stoi(startStock));
  EXPECT_EQ(run->Label("PanelTitle"), title) << "the refresh after the catch-up draws the same screen";
  ASSERT_EQ(run->Run("click RotateButton\nframes 2 0.1\n"), "");
  EXPECT_FALSE(SameTransform(run.Camera(), camera)) << "the fresh director turns the camera";
  EXPECT_EQ(run.ScriptExceptions(), 0);
}

TEST(ScriptedReload, ARunWithAReloadGoesOnAsTheSameRunWithout) {
  std::vector<std::string> transcripts[2];
  Transform cameras[2];
  std::string stocks[2], saves[2];
  for (int reloaded = 0; reloaded < 2; ++reloaded) {
    SCOPED_TRACE(reloaded != 0 ? "with a reload" : "without");
    AnsweredRun run;
    ASSERT_TRUE(run->started()) << run->startError();
    ASSERT_EQ(run->Run(std::string(kStart) + kPlay + (reloaded != 0 ? "reload\n" : "") + kGoOn), "");
    EXPECT_EQ(run.ScriptExceptions(), 0);
    transcripts[reloaded] = run.Transcript();
    cameras[reloaded] = run.Camera();
    stocks[reloaded] = run->Label("StockLabel");
    saves[reloaded] = run->SaveFile();
  }
  EXPECT_EQ(transcripts[1], transcripts[0]);
  EXPECT_TRUE(SameTransform(cameras[1], cameras[0]));
  EXPECT_EQ(stocks[1], stocks[0]);
  EXPECT_EQ(saves[1], saves[0]) << "the saves after the reload write what the run without it writes";
}

}  // namespace
}  // namespace orv::test
