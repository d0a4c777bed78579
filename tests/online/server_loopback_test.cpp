// Online play end to end: the program's scripted run against the test game
// server on the loopback address, joined at start-up with the join token
// and account id of the environment. The state mirrored is the server's
// own model's; an action is accepted, refused, withheld and asked for
// again, survives a dropped connection and a rejoin, a silent server is
// caught by the watchdog, refused rejoins end in giving up, and leaving
// online play finds the local save as it was. Waits are bounded by frame
// counts, never measured.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sstream>
#include <thread>

#include "director/director_scene.hpp"
#include "online/online_game.hpp"
#include "support/test_game_server.hpp"

namespace orv::test {
namespace {

class ServerLoopback : public ::testing::Test {
 public:
  ServerLoopback() {
    std::ofstream(tokens_.File("tokens")) << kAccount << " " << kJoinToken << "\n";
    server_ = std::make_unique<TestGameServer>(tokens_.File("tokens"), LitText(lit::ServerPortVariable));
    brennik::SetProcessEnvironmentValue(tokenVariable_, kJoinToken);
    brennik::SetProcessEnvironmentValue(accountVariable_, std::to_string(kAccount));
    game_ = std::make_unique<OnlineGame>(std::vector<std::string>{LitText(lit::SwitchOnline)}, /*tcp=*/true);
  }
  ~ServerLoopback() override {
    game_.reset();  // its texts go with it: the names were kept as they read
    brennik::SetProcessEnvironmentValue(tokenVariable_, std::nullopt);
    brennik::SetProcessEnvironmentValue(accountVariable_, std::nullopt);
  }
  void SetUp() override { ASSERT_NE(server_->port(), 0) << "the test server did not start"; }

  OnlineGame& g() { return *game_; }
  scr::GameDirector* d() { return game_->director(); }
  bk::BkVm& vm() { return game_->run().engine().vm(); }

  // Frames of a tenth of a second.
  bool FramesUntil(const std::function<bool()>& done, int most = 3000) {
    return test::FramesUntil([&] { g().Frame(); }, done, most, std::chrono::milliseconds(1));
  }
  bool Connected() {
    return FramesUntil([&] { return d()->SnapshotsSeen > 0 && d()->ReconnectPending == 0; });
  }
  bool Answered() {
    return FramesUntil([&] { return d()->PendingStamp == 0; });
  }

  TempFolder tokens_;
  RegisteredVm texts_;  // the literals, named before the game starts
  const std::string tokenVariable_ = LitText(lit::JoinTokenVariable);
  const std::string accountVariable_ = LitText(lit::AccountIdVariable);
  std::unique_ptr<TestGameServer> server_;
  std::unique_ptr<OnlineGame> game_;
};

TEST_F(ServerLoopback, TheFirstStateMirroredIsTheServersGame) {
  ASSERT_TRUE(Connected());
  ASSERT_NE(d()->LocalPlayer, nullptr);
  EXPECT_EQ(g().Status(), LitText(lit::ConnectedText));
  // The server's game for a new account is a new model's state.
  auto* fresh = static_cast<scr::GameState*>(vm().NewInstance(rt::TypeTable[ty::GameState]));
  bodies::GameState_ctor(vm(), fresh);
  scr::GameState* s = d()->State;
  EXPECT_EQ(s->MainStock, fresh->MainStock);
  EXPECT_EQ(s->BaseLevel, fresh->BaseLevel);
  EXPECT_EQ(s->MainPaused, fresh->MainPaused);
  EXPECT_EQ(s->WorkerCount, fresh->WorkerCount);
  EXPECT_EQ(s->DateCode, fresh->DateCode);
  EXPECT_EQ(s->Home->Tile, fresh->Home->Tile);
  EXPECT_EQ(s->Kind6Producer->Tile, fresh->Kind6Producer->Tile);
  EXPECT_EQ(s->WorldMap->Seed, fresh->WorldMap->Seed);
}

TEST_F(ServerLoopback, AnActionIsAcceptedOrRefusedWithItsToastAndTheMirroredChange) {
  ASSERT_TRUE(Connected());
  const int32_t paused = d()->State->MainPaused;
  bodies::GameDirector_SendAction(vm(), d(), paused == 0 ? 2 : 3, 0);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(g().Toast(), LitText(lit::OverviewDoneText));
  EXPECT_EQ(d()->State->MainPaused, paused == 0 ? 1 : 0);

  bodies::GameDirector_SendAction(vm(), d(), 99, 0);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(g().Toast(), LitText(lit::ServerRefusedText));
}

// The server takes the request but answers nothing until told to speak;
// the client asks again after its wait with the same stamp, and the answer
// shows the request applied once (a second pause would be refused).
TEST_F(ServerLoopback, AWithheldAnswerIsAskedForAgainAndTheActionAppliedOnce) {
  ASSERT_TRUE(Connected());
  ASSERT_EQ(d()->State->MainPaused, 0);
  ASSERT_TRUE(server_->Control("silent"));
  bodies::GameDirector_SendAction(vm(), d(), 2, 0);
  for (int i = 0; i < 10; ++i) g().Frame();
  EXPECT_NE(d()->PendingStamp, 0u);
  ASSERT_TRUE(server_->Control("speak"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(g().Toast(), LitText(lit::OverviewDoneText));
  EXPECT_EQ(d()->State->MainPaused, 1);
  EXPECT_EQ(d()->ReconnectPending, 0) << "the wait is far below the watchdog's";
}

TEST_F(ServerLoopback, ADroppedConnectionKeepsTheActionAndTheRejoinSendsItAgainWithItsStamp) {
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(server_->Control("silent"));
  bodies::GameDirector_SendAction(vm(), d(), 2, 0);
  const uint64_t stamp = d()->PendingStamp;
  ASSERT_NE(stamp, 0u);
  for (int i = 0; i < 3; ++i) g().Frame();
  ASSERT_TRUE(server_->Control("drop"));
  ASSERT_TRUE(FramesUntil([&] { return d()->ReconnectPending != 0; }));
  EXPECT_EQ(g().Toast(), LitText(lit::LostWithoutCredentialToast));
  EXPECT_EQ(d()->PendingStamp, stamp);
  ASSERT_TRUE(server_->Control("speak"));
  g().HandOver();  // a fresh sign-in's hand-over
  ASSERT_TRUE(FramesUntil([&] { return d()->SnapshotsSeen > 0; }));
  EXPECT_EQ(g().Toast(), LitText(lit::ResendingToast));
  EXPECT_EQ(d()->PendingStamp, stamp) << "sent again with its old stamp";
  ASSERT_TRUE(Answered());
  EXPECT_EQ(g().Toast(), LitText(lit::OverviewDoneText)) << "one answer: applied once";
  EXPECT_EQ(d()->State->MainPaused, 1);
}

TEST_F(ServerLoopback, ASilentServerIsCaughtByTheWatchdog) {
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(server_->Control("silent"));
  for (int i = 0; i < 95; ++i) g().Frame();
  EXPECT_EQ(d()->ReconnectPending, 0) << "polls go on unanswered for ten seconds";
  for (int i = 0; i < 10; ++i) g().Frame();
  EXPECT_EQ(d()->ReconnectPending, 1);
  EXPECT_EQ(g().Status(), LitText(lit::ConnectionLostText));
}

// With a stored credential each expiry signs in again (answered here with a
// fresh hand-over, as the sign-in gives it) and the server refuses each
// join; after the fourth the director gives up and opens the panel.
TEST_F(ServerLoopback, FourRefusedRejoinsWithTheirWaitsAndToastsThenGivingUp) {
  ASSERT_TRUE(Connected());
  AnsweredRecord<meth::LoginPanel_SignInAsync> signIn{[this](const bk::Value*, int32_t) {
    g().HandOver();
    return bk::Value::Null();
  }};
  rt::StoreReference(d()->Login, d()->Login->StoredCredential, vm().NewStringUtf8("credential"));
  ASSERT_TRUE(server_->Control("refuse"));
  ASSERT_TRUE(server_->Control("drop"));
  const float waits[] = {1.0f, 2.0f, 5.0f, 5.0f};
  for (int attempt = 1; attempt <= 4; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(FramesUntil([&] { return d()->ReconnectPending != 0 && d()->RetryAttempts == attempt - 1; }));
    // The delay is set by the loss, then counted down from the same frame.
    int frames = 0;
    ASSERT_TRUE(FramesUntil([&] {
      ++frames;
      return d()->RetryAttempts == attempt;
    }));
    EXPECT_NEAR(frames * 0.1, waits[attempt - 1], 0.25);
    EXPECT_EQ(g().Toast(), LitText(lit::RetryToastPrefix) + std::to_string(attempt) + LitText(lit::RetryToastSuffix));
  }
  ASSERT_TRUE(FramesUntil([&] { return d()->Online == 0; }));
  EXPECT_TRUE(d()->Login->IsOpen);
  EXPECT_EQ(g().run().Label(LitText(lit::LoginControlPrefix) + LitText(lit::LoginStatusLabelName)),
            LitText(lit::RetryGiveUpText));
}

// Online play never saves: leaving it loads the local save, which is as the
// start left it.
TEST_F(ServerLoopback, LeavingOnlineModeReloadsTheLocalSaveUnchanged) {
  const std::string before = g().run().SaveFile();
  ASSERT_TRUE(Connected());
  bodies::GameDirector_SendAction(vm(), d(), 2, 0);
  ASSERT_TRUE(Answered());
  bodies::GameDirector_LeaveOnline(vm(), d());
  g().Frame();
  EXPECT_EQ(d()->Online, 0);
  EXPECT_EQ(g().run().SaveFile(), before);
  EXPECT_EQ(g().Toast(), LitText(lit::OnlineLeftToast));
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// The join token reaches the engine and the wire only: no log line, no
// frame of the transcript (every label shown is in it), not the save, and
// not the text form of any engine call recorded.
TEST_F(ServerLoopback, TheJoinTokenIsInNoLogTranscriptSaveOrCallRecord) {
  RecordedCalls calls;
  ASSERT_TRUE(Connected());
  bodies::GameDirector_SendAction(vm(), d(), 2, 0);
  ASSERT_TRUE(Answered());
  ASSERT_TRUE(server_->Control("drop"));
  ASSERT_TRUE(FramesUntil([&] { return d()->ReconnectPending != 0; }));
  g().HandOver();
  ASSERT_TRUE(Connected());
  ASSERT_FALSE(calls.log.CallsOf("NetworkManager_StartClient").empty());
  for (const std::string& line : g().run().log()) EXPECT_EQ(line.find(kJoinToken), std::string::npos) << line;
  for (const std::string& line : g().run().transcript()) EXPECT_EQ(line.find(kJoinToken), std::string::npos) << line;
  EXPECT_EQ(g().run().SaveFile().find(kJoinToken), std::string::npos);
  for (const auto& call : calls.log.calls()) {
    std::ostringstream text;
    text << call;
    EXPECT_EQ(text.str().find(kJoinToken), std::string::npos) << text.str();
  }
}

}  // namespace
}  // namespace orv::test
