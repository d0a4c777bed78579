// A whole sign-in and join as the player meets them, against both test
// programs on the loopback address: the auto-filled form goes to the test
// sign-in service, the join token it issued to the test game server, which
// checks it against what the service issued, spawns the player object and
// sends its game, which the client mirrors. A dropped connection is then
// mended by a refresh-mode sign-in and a second join. Every log line,
// transcript line, label, engine call record and the save of that run are
// read for the password, the credential and both join tokens.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "director/director_scene.hpp"
#include "online/online_game.hpp"
#include "support/signin_service.hpp"
#include "support/test_game_server.hpp"

namespace orv::test {
namespace {

constexpr const char* kName = "ann";
constexpr const char* kPassword = "pass-word-9";

// The tokens the service issued, oldest first.
std::vector<std::string> IssuedTokens(const std::string& file) {
  std::vector<std::string> tokens;
  std::istringstream in(ReadFile(file));
  std::string account, token;
  while (in >> account >> token) tokens.push_back(token);
  return tokens;
}

// The line with every copy of the secret replaced by its role, so that a
// failure shows where a secret was and not the secret itself.
std::string Masked(std::string line, const std::string& secret, const char* role) {
  for (size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at))
    line.replace(at, secret.size(), role);
  return line;
}

class SignInAndPlay : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_GT(service_.port(), 0) << "the sign-in service did not start";
    ASSERT_NE(server_.port(), 0) << "the game server did not start";
    run_.emplace(data_.path(), std::function<void()>{}, std::vector<std::string>{LitText(lit::SwitchAutoFillLogin)});
    ASSERT_TRUE(run_->started()) << run_->startError();
  }
  void TearDown() override { run_.reset(); }  // its texts go with it

  scr::GameDirector* d() { return static_cast<scr::GameDirector*>(run_->Object("Main Camera")->scripts.at(0).object); }
  void Do(const std::string& script) { ASSERT_EQ(run_->Run(script), "") << script; }
  // Frames of a tenth of a second.
  bool FramesUntil(const std::function<bool()>& done, int most = 3000) {
    return test::FramesUntil([&] { Do("frame 0.1\n"); }, done, most);
  }
  // The form's values; the start-up filled the form already, so its press
  // reads them on the next frame.
  void FillTheForm() {
    Do("env " + LitText(lit::LoginSignInPortVariable) + " " + std::to_string(service_.port()) + "\n" + "env " +
       LitText(lit::LoginAutoFillNameVariable) + " " + kName + "\n" + "env " +
       LitText(lit::LoginAutoFillPasswordVariable) + " " + kPassword + "\n");
  }
  bool Playing() {
    return FramesUntil([&] { return d()->Online && d()->SnapshotsSeen > 0 && d()->ReconnectPending == 0; });
  }

  TempFolder folder_;
  TempFolder data_;
  RegisteredVm texts_;  // the literals, named before the game starts
  const std::string issued_ = [this] {
    const std::string path = folder_.File("issued.txt");
    std::ofstream{path};
    return path;
  }();
  SigninService service_{issued_};
  TestGameServer server_{issued_, LitText(lit::ServerPortVariable)};
  std::optional<ScriptedEngine> run_;
};

TEST_F(SignInAndPlay, SignInJoinPlayAndRejoinLeaveNoSecretInAnythingShown) {
  RecordedCalls calls;
  FillTheForm();
  ASSERT_TRUE(Playing());
  const std::string saved = run_->SaveFile();  // the local game, kept as the join found it

  // Signed in through the panel, joined with the token issued for the account.
  std::vector<nlohmann::json> records = service_.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["path"], "/api/signin");
  EXPECT_EQ(records[1]["path"], "/api/token");
  EXPECT_EQ(d()->AccountId, 1001);
  ASSERT_EQ(IssuedTokens(issued_).size(), 1u);
  ASSERT_NE(d()->LocalPlayer, nullptr) << "the spawned player object carries the networked player";
  EXPECT_GT(d()->LocalPlayer->SnapshotCounter, 0);
  EXPECT_EQ(run_->Label(LitText(lit::ConnectionStatusLabelName)), LitText(lit::ConnectedText));
  const std::string credential = PlainText(d()->Login->StoredCredential);
  ASSERT_FALSE(credential.empty());

  // The server's game for a new account is a new model's state; the join
  // emptied the client's, so what it holds now came from the server.
  bk::BkVm& vm = run_->engine().vm();
  auto* fresh = static_cast<scr::GameState*>(vm.NewInstance(rt::TypeTable[ty::GameState]));
  bodies::GameState_ctor(vm, fresh);
  scr::GameState* s = d()->State;
  EXPECT_NE(fresh->MainStock, 0) << "else the mirror would show nothing";
  EXPECT_EQ(s->MainStock, fresh->MainStock);
  EXPECT_EQ(s->BaseLevel, fresh->BaseLevel);
  EXPECT_EQ(s->MainPaused, fresh->MainPaused);
  EXPECT_EQ(s->WorkerCount, fresh->WorkerCount);
  EXPECT_EQ(s->Home->Tile, fresh->Home->Tile);
  EXPECT_EQ(s->Kind6Producer->Tile, fresh->Kind6Producer->Tile);

  // A lost connection with a credential stored: a refresh-mode sign-in
  // fetches a fresh token, and the client joins again with it.
  ASSERT_TRUE(server_.Control("drop"));
  ASSERT_TRUE(FramesUntil([&] { return d()->ReconnectPending != 0; }));
  ASSERT_TRUE(Playing());
  records = service_.Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2]["path"], "/api/token") << "request 2 alone";
  EXPECT_EQ(records[2]["authorization"], "credential 1");
  const std::vector<std::string> tokens = IssuedTokens(issued_);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_NE(tokens[0], tokens[1]);
  EXPECT_EQ(d()->AccountId, 1001);

  std::vector<std::string> seen(run_->transcript().begin(), run_->transcript().end());
  seen.insert(seen.end(), run_->log().begin(), run_->log().end());
  for (const auto& object : run_->engine().sceneManager().Active()->objects())
    if (auto* c = object->Find<brennik::UiControlComponent>()) seen.push_back(c->text);
  for (const auto& call : calls.log.calls()) {
    std::ostringstream text;
    text << call;
    seen.push_back(text.str());
  }
  EXPECT_EQ(run_->SaveFile(), saved) << "online play writes no save";
  seen.push_back(run_->SaveFile());
  ASSERT_GT(seen.size(), 100u);
  for (const std::string& line : seen) {
    EXPECT_EQ(line.find(kPassword), std::string::npos) << Masked(line, kPassword, "<password>");
    EXPECT_EQ(line.find(credential), std::string::npos) << Masked(line, credential, "<credential>");
    for (const std::string& token : tokens)
      EXPECT_EQ(line.find(token), std::string::npos) << Masked(line, token, "<join token>");
  }
}

// Each retry after the loss is a real refresh-mode sign-in whose fresh
// token the server refuses; the fourth refusal gives up and opens the panel.
TEST_F(SignInAndPlay, FourRefusedRejoinsEachWithAFreshTokenThenGivingUp) {
  FillTheForm();
  ASSERT_TRUE(Playing());
  ASSERT_TRUE(server_.Control("refuse"));
  ASSERT_TRUE(server_.Control("drop"));
  for (int attempt = 1; attempt <= 4; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(FramesUntil([&] { return d()->RetryAttempts == attempt; }));
    EXPECT_EQ(run_->Label(LitText(lit::ToastLabelName)),
              LitText(lit::RetryToastPrefix) + std::to_string(attempt) + LitText(lit::RetryToastSuffix));
  }
  ASSERT_TRUE(FramesUntil([&] { return d()->Online == 0; }));
  EXPECT_TRUE(d()->Login->IsOpen);
  EXPECT_EQ(run_->Label(LitText(lit::LoginControlPrefix) + LitText(lit::LoginStatusLabelName)),
            LitText(lit::RetryGiveUpText));
  EXPECT_EQ(PlainText(d()->Login->StoredCredential), "") << "giving up forgets the credential";
  std::vector<std::string> paths;
  for (const nlohmann::json& r : service_.Records()) paths.push_back(r["path"].get<std::string>());
  EXPECT_EQ(paths, (std::vector<std::string>{"/api/signin", "/api/token", "/api/token", "/api/token", "/api/token",
                                             "/api/token"}))
      << "the form's two requests, then request 2 alone for each retry";
  EXPECT_EQ(IssuedTokens(issued_).size(), 5u);
}

}  // namespace
}  // namespace orv::test
