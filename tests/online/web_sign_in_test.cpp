// The web sign-in end to end: the game started with the auto-filled form,
// the test sign-in service on the loopback address, and every outcome the
// player can meet, read from the panel's fields, its status label and the
// service's record of what it was sent. The join is answered here: the
// pump hands the token to it and the test keeps what it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_web.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "runtime/checks.hpp"
#include "runtime/tables.hpp"
#include "support/scripted_engine.hpp"
#include "support/self_signed_certificate.hpp"
#include "support/signin_service.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;

constexpr const char* kName = "ann";
constexpr const char* kPassword = "pass-word-9";
const std::string kToken64(64, 't');

std::string Text(const bk::StringObject* s) {
  if (s == nullptr) return "<null>";
  std::string out;
  for (int32_t i = 0; i < s->length; ++i) out += s->units[i] < 0x80 ? static_cast<char>(s->units[i]) : '?';
  return out;
}

std::string Lit(int32_t literal) { return Text(rt::Literal(literal)); }

struct Join {
  std::string token;
  int64_t accountId;
};

class WebSignInTest : public ::testing::Test {
 protected:
  ~WebSignInTest() override { Calls().Reset(false); }
  // Starts the game with the auto-filled form; `control` lines go to the
  // service first. The form is submitted on the second frame, after
  // `beforeSubmit`.
  void Start(const std::vector<std::string>& control = {}, const char* name = kName,
             const char* password = kPassword, const std::function<void()>& beforeSubmit = {}) {
    ASSERT_GT(service_.port(), 0);
    for (const std::string& line : control) ASSERT_TRUE(service_.Control(line)) << line;
    run_.emplace(folder_.path(), [this] { AnswerJoin(); }, std::vector<std::string>{"--autofill-login"});
    ASSERT_TRUE(run_->started()) << run_->startError();
    Do("env " + Lit(lit::LoginSignInPortVariable) + " " + std::to_string(service_.port()) + "\n" + "env " +
       Lit(lit::LoginAutoFillNameVariable) + " " + name + "\n" + "env " + Lit(lit::LoginAutoFillPasswordVariable) +
       " " + password + "\nframe 0.1\n");
    if (beforeSubmit) beforeSubmit();
    Do("frame 0.1\n");
  }
  // The join runs for real; the game server it would start its client for
  // is stood in for by the engine's record, which keeps the token and the
  // account id the client was started with.
  void AnswerJoin() {
    Calls().Reset(true);
    Calls().ProgramResult("NetworkManager_StartClient", true);
    seenCalls_ = 0;
  }
  static api::EngineCallLog& Calls() { return api::EngineCallLog::Instance(); }
  // The joins since the last clearing.
  std::vector<Join>& joins() {
    const std::vector<api::EngineCall>& calls = Calls().calls();
    for (; seenCalls_ < calls.size(); ++seenCalls_) {
      const api::EngineCall& c = calls[seenCalls_];
      if (c.function != "NetworkManager_StartClient") continue;
      joins_.push_back({Text(static_cast<bk::StringObject*>(bk::ValueToObject(c.args[2].As<bk::Value>()))),
                        c.args[3].As<int64_t>()});
    }
    return joins_;
  }
  void Stop() {
    run_.reset();
    Calls().Reset(false);
  }
  // A case of a table begins with no game running, no join seen and the
  // service answering both requests as usual.
  void StartOver() {
    joins().clear();
    Stop();
    ASSERT_TRUE(service_.Control("normal signin"));
    ASSERT_TRUE(service_.Control("normal token"));
  }
  void Do(const std::string& script) { ASSERT_EQ(run_->Run(script), "") << script; }
  scr::LoginPanel* panel() {
    return static_cast<scr::GameDirector*>(run_->Object("Main Camera")->scripts.at(0).object)->Login;
  }
  std::string Status() { return run_->Label(Lit(lit::LoginControlPrefix) + Lit(lit::LoginStatusLabelName)); }

  // Frames until the sign-in is idle again and its answers are in. The
  // web client's own time-out bounds the wait; the test keeps no clock.
  void Settle() {
    for (int i = 0; i < 4000 && (panel()->Busy || api::PendingWebRequests() > 0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Do("frame 0.1\n");
    }
    Do("frame 0.1\nframe 0.1\n");  // the pump takes the token on the frame after
  }
  // The sign-in tasks not yet ended.
  std::vector<const scr::SignInTask*> RunningSignIns() {
    std::vector<bk::ObjectHeader*> held;
    api::AppendWebRoots(held);
    std::vector<const scr::SignInTask*> tasks;
    for (bk::ObjectHeader* o : held)
      if (o->type == rt::TypeTable[ty::SignInTask])
        tasks.push_back(reinterpret_cast<const scr::SignInTask*>(bk::InstanceData(o)));
    return tasks;
  }
  size_t Sent(const std::string& path) {
    size_t n = 0;
    for (const nlohmann::json& r : service_.Records()) n += r["path"] == path ? 1 : 0;
    return n;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (const nlohmann::json& r : service_.Records()) out.push_back(r["path"].get<std::string>());
    return out;
  }

  TempFolder folder_;
  std::string issued_ = folder_.File("issued.txt");
  SigninService service_{issued_};
  std::vector<Join> joins_;
  size_t seenCalls_ = 0;
  std::optional<ScriptedEngine> run_;
};

const std::vector<std::string> kBoth = {"/api/signin", "/api/token"};
const std::vector<std::string> kFirstOnly = {"/api/signin"};

TEST_F(WebSignInTest, EveryOutcomeOfAFormSignIn) {
  struct Case {
    std::vector<std::string> control;
    std::vector<std::string> paths;  // what the service was sent
    bool joins;
    bool credentialKept;
    bool open;
    int32_t status;  // the literal the status label shows; -1: not checked (the panel closed)
    const char* why;
  };
  const std::string reply = "reply token ";
  // Literals are read once the game has loaded them, so the table names them.
  const Case cases[] = {
      {{}, kBoth, true, true, false, -1, "success: the token reaches the join and the panel closes"},
      {{"status signin 429"}, kFirstOnly, false, false, true, lit::LoginRateLimitedText,
       "rate limited: no request 2"},
      {{"status signin 401"}, kFirstOnly, false, false, true, lit::LoginRequest1FailedText,
       "401 on request 1 is a plain failure"},
      {{"status signin 500"}, kFirstOnly, false, false, true, lit::LoginRequest1FailedText,
       "another failure status"},
      {{"status token 401"}, kBoth, false, false, true, lit::LoginRejectedText,
       "request 2 rejected: the credential goes and the panel opens again"},
      {{"status token 403"}, kBoth, false, false, true, lit::LoginRejectedText, "403 as 401"},
      {{"status token 500"}, kBoth, false, true, true, lit::LoginRequest2FailedText,
       "request 2 failed: the credential stays for a refresh"},
      {{reply + R"({"Token":")" + std::string(63, 't') + R"(","AccountId":7})"}, kBoth, false, true, true,
       lit::LoginSignInErrorText, "a token of 63 characters"},
      {{reply + R"({"Token":")" + std::string(65, 't') + R"(","AccountId":7})"}, kBoth, false, true, true,
       lit::LoginSignInErrorText, "a token of 65 characters"},
      {{reply + R"({"Token":")" + kToken64 + R"(","AccountId":0})"}, kBoth, false, true, true,
       lit::LoginSignInErrorText, "account id 0"},
      {{reply + R"({"Token":")" + kToken64 + R"(","AccountId":-3})"}, kBoth, false, true, true,
       lit::LoginSignInErrorText, "a negative account id"},
      {{reply + R"({"Token":")" + kToken64 + R"(","AccountId":1})"}, kBoth, true, true, false, -1,
       "exactly 64 characters and id 1 are accepted"},
      {{"reply token null"}, kBoth, false, true, true, lit::LoginSignInErrorText, "no result record"},
      {{"reply token not json"}, kBoth, false, true, true, lit::LoginSignInErrorText, "an unreadable result"},
      {{"reply signin not json"}, kFirstOnly, false, false, true, lit::LoginSignInErrorText,
       "an unreadable reply to request 1"},
      {{R"(reply signin {"Credential":""})"}, kFirstOnly, false, false, true, lit::LoginRequest1FailedText,
       "an empty credential is a failed request 1"},
      {{R"(reply signin {})"}, kFirstOnly, false, false, true, lit::LoginRequest1FailedText,
       "a missing credential is a failed request 1"},
      {{R"(reply signin {"Credential":"ab\u0001cd"})"}, kFirstOnly, false, false, true,
       lit::LoginRequest1FailedText, "a control character would reach the header"},
      {{R"(reply signin {"Credential":"ab\ncd"})"}, kFirstOnly, false, false, true,
       lit::LoginRequest1FailedText, "a line break would split the header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_NO_FATAL_FAILURE(StartOver());
    const size_t before = service_.Records().size();
    Start(c.control);
    if (HasFatalFailure()) return;
    EXPECT_EQ(panel()->Busy, 1) << "the sign-in runs once the form is submitted";
    Settle();
    std::vector<std::string> paths = Paths();
    paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(paths, c.paths);
    EXPECT_EQ(panel()->Busy, 0) << "every ending but a stale one frees the panel";
    EXPECT_EQ(joins().size(), c.joins ? 1u : 0u);
    if (c.joins && !joins().empty()) {
      EXPECT_EQ(joins()[0].token.size(), 64u);
      EXPECT_GT(joins()[0].accountId, 0);
    }
    EXPECT_EQ(Text(panel()->JoinToken), "") << "the pump took the token, or none came";
    EXPECT_EQ(panel()->StoredCredential->length > 0, c.credentialKept);
    EXPECT_EQ(panel()->IsOpen != 0, c.open);
    EXPECT_EQ(panel()->RetryRequested, 0) << "form mode never asks for a retry";
    if (c.status >= 0) {
      EXPECT_EQ(Status(), Lit(c.status));
    }
  }
}

TEST_F(WebSignInTest, TheSuccessfulSignInHandsOverTheIssuedTokenAndAccount) {
  Start();
  Settle();
  ASSERT_EQ(joins().size(), 1u);
  EXPECT_EQ(ReadFile(issued_), "1001 " + joins()[0].token + "\n") << "the game server checks joins against this";
  EXPECT_EQ(joins()[0].accountId, 1001);
  std::vector<nlohmann::json> records = service_.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], kName);
  EXPECT_EQ(records[0]["passwordLength"], std::string(kPassword).size()) << "the password as typed";
  EXPECT_EQ(records[1]["authorization"], "credential 1");
  EXPECT_EQ(records[1]["requestText"], Lit(lit::LoginTokenRequestText));
}

TEST_F(WebSignInTest, AServiceSlowerThanTheTimeOutEndsInTheSignInError) {
  Start({"delay signin 8"});
  Settle();
  EXPECT_EQ(Status(), Lit(lit::LoginSignInErrorText));
  EXPECT_EQ(panel()->Busy, 0);
  EXPECT_TRUE(joins().empty());
  bool logged = false;
  for (const std::string& line : run_->log()) logged |= line.find(Lit(lit::LoginSignInErrorLogText)) != std::string::npos;
  EXPECT_TRUE(logged);
}

// The other side of the time-out: a service that answers within its six
// seconds, slow as it is, signs the player in.
TEST_F(WebSignInTest, AServiceAnsweringJustWithinTheTimeOutSignsIn) {
  Start({"delay signin 5"});
  Settle();
  EXPECT_EQ(panel()->Busy, 0);
  EXPECT_EQ(joins().size(), 1u);
}

TEST_F(WebSignInTest, ACancelDuringRequestOneLeavesItsAnswerUnwritten) {
  // The answer, when it comes, would show a text and leave the panel busy
  // until read: neither may happen once the player has cancelled.
  Start({"delay signin 1", "status signin 429"});
  ASSERT_EQ(panel()->Busy, 1);
  const int32_t attempt = panel()->Attempt;
  Do("click " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginCancelButtonName) + "\nframe 0.1\nframe 0.1\n");
  EXPECT_EQ(panel()->Attempt, attempt + 1);
  EXPECT_EQ(panel()->Busy, 0) << "the reset frees the panel at once";
  EXPECT_EQ(panel()->IsOpen, 0);
  const std::string statusAtCancel = Status();
  for (int i = 0; i < 4000 && api::PendingWebRequests() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Do("frame 0.1\n");
  }
  Do("frame 0.1\nframe 0.1\n");
  ASSERT_EQ(Paths(), kFirstOnly) << "the request ran to its end";
  EXPECT_EQ(Status(), statusAtCancel) << "no text from the stale answer";
  EXPECT_NE(Status(), Lit(lit::LoginRateLimitedText));
  EXPECT_EQ(panel()->Busy, 0);
  EXPECT_EQ(panel()->IsOpen, 0);
}

// A sign-in cancelled and started again: the older task still waits while
// the newer runs. However the older one ends, it may change nothing of the
// panel, which is the newer one's now: not its busy flag, not its status, not
// its credential, and no token of its own reaches the join. The cancel comes
// between two frames, as the form would make it in one frame's update, so
// that the older task can be caught at each of its waits, its result read
// among them; the new form is submitted on the next frame.
TEST_F(WebSignInTest, AnOlderSignInEndingLateChangesNothingOfTheNewerOne) {
  struct Case {
    std::vector<std::string> older;  // the older task's answers
    int32_t awaiting;                // where it waits at the cancel: response 1, response 2 or the result read
    std::vector<std::string> newer;  // then the newer task's, slower than the older's
    int newerAfterSeconds;           // how long after the older request the newer one starts
    const char* why;
  };
  const Case cases[] = {
      {{"delay signin 1", "status signin 429"}, 0, {"normal signin", "delay signin 3"}, 0,
       "rate limited: its text and its freeing of the panel"},
      {{"delay signin 8"}, 0, {"normal signin", "delay signin 5"}, 2,
       "timed out: the catch clause's text and log line"},
      {{"delay token 1", "status token 401"}, 2, {"normal token", "delay token 3"}, 0,
       "rejected: it would empty the newer credential and open the panel with its text"},
      {{}, 3, {"delay signin 3"}, 0, "its result read as the cancel came: its token would reach the join"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_NO_FATAL_FAILURE(StartOver());
    const std::string held = c.awaiting == 0 ? "signin" : "token";
    const size_t arrivedBefore = Sent("/api/" + held);  // every earlier request was answered
    Start(c.older);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 4000 && (RunningSignIns().size() != 1 || RunningSignIns()[0]->State != c.awaiting); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Do("frame 0.1\n");
    }
    ASSERT_EQ(RunningSignIns().size(), 1u);
    ASSERT_EQ(RunningSignIns()[0]->State, c.awaiting);
    // A held request has its answer fixed once it has arrived.
    if (c.awaiting != 3) {
      ASSERT_TRUE(service_.Control("await " + held + " " + std::to_string(arrivedBefore + 1)));
    }
    std::this_thread::sleep_for(std::chrono::seconds(c.newerAfterSeconds));
    for (const std::string& line : c.newer) ASSERT_TRUE(service_.Control(line)) << line;
    bk::BkVm& vm = run_->engine().vm();
    bodies::LoginPanel_Reset(vm, panel());
    bodies::LoginPanel_AutoFill(vm, panel());
    Do("frame 0.1\n");  // the press of the filled form is read on this frame
    ASSERT_EQ(panel()->Busy, 1) << "the newer sign-in runs";
    const int32_t attempt = panel()->Attempt;

    // Until the older task has ended; the newer is held back longer.
    for (int i = 0; i < 4000 && RunningSignIns().size() > 1; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Do("frame 0.1\n");
    }
    ASSERT_EQ(RunningSignIns().size(), 1u);
    ASSERT_EQ(RunningSignIns()[0]->Attempt, attempt) << "the newer one is still running";
    EXPECT_EQ(panel()->Busy, 1);
    EXPECT_EQ(Status(), Lit(lit::LoginSigningInText));
    EXPECT_EQ(panel()->IsOpen, 1);
    EXPECT_EQ(panel()->RetryRequested, 0);
    EXPECT_EQ(Text(panel()->JoinToken), "");
    EXPECT_EQ(panel()->AccountId, 0);
    EXPECT_TRUE(joins().empty());
    if (c.awaiting == 2) {
      EXPECT_GT(panel()->StoredCredential->length, 0) << "the newer sign-in's credential stays";
    }
    for (const std::string& line : run_->log())
      EXPECT_EQ(line.find(Lit(lit::LoginSignInErrorLogText)), std::string::npos) << line;

    // The newer one then ends as its own answers say.
    Settle();
    EXPECT_EQ(panel()->Busy, 0);
    ASSERT_EQ(joins().size(), 1u);
    const std::string issued = ReadFile(issued_);
    const size_t lastLine = issued.rfind('\n', issued.size() - 2);
    EXPECT_EQ(issued.substr(lastLine == std::string::npos ? 0 : lastLine + 1),
              std::to_string(joins()[0].accountId) + " " + joins()[0].token + "\n")
        << "the join has the newest token issued";
  }
}

TEST_F(WebSignInTest, RefreshModeSendsRequestTwoAloneWithTheStoredCredential) {
  struct Case {
    const char* control;  // for the refresh's request 2
    bool joins;
    bool credentialKept;
    bool retry;
    bool open;
    bool logged;  // the sign-in error log line
    const char* why;
  };
  const Case cases[] = {
      {nullptr, true, true, false, false, false, "a fresh token for the stored credential"},
      {"status token 500", false, true, true, false, false, "a failure asks for a retry and shows nothing"},
      {"status token 401", false, false, false, true, false, "a rejected credential goes; the panel opens for a form"},
      {"status token 403", false, false, false, true, false, "403 as 401"},
      {"reply token not json", false, true, true, false, true,
       "an unreadable result asks for a retry, shows nothing and writes the log line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    joins().clear();
    Stop();
    ASSERT_TRUE(service_.Control("normal token"));
    Start();
    Settle();
    ASSERT_EQ(joins().size(), 1u);
    const size_t before = service_.Records().size();
    if (c.control != nullptr) {
      ASSERT_TRUE(service_.Control(c.control));
    }
    const std::string statusBefore = Status();
    bodies::LoginPanel_RetrySignIn(run_->engine().vm(), panel());
    EXPECT_EQ(panel()->Busy, 1);
    Settle();
    std::vector<nlohmann::json> records = service_.Records();
    ASSERT_EQ(records.size(), before + 1) << "request 2 alone";
    EXPECT_EQ(records.back()["path"], "/api/token");
    EXPECT_NE(records.back()["authorization"], "none");
    EXPECT_NE(records.back()["authorization"], "unknown") << "the credential stored by the form sign-in";
    EXPECT_EQ(joins().size(), c.joins ? 2u : 1u);
    if (c.joins && joins().size() == 2) {
      EXPECT_NE(joins()[1].token, joins()[0].token);
    }
    EXPECT_EQ(panel()->StoredCredential->length > 0, c.credentialKept);
    EXPECT_EQ(panel()->RetryRequested != 0, c.retry);
    EXPECT_EQ(panel()->IsOpen != 0, c.open);
    EXPECT_EQ(panel()->Busy, 0);
    if (c.retry) {
      EXPECT_EQ(Status(), statusBefore) << "refresh mode shows nothing";
    }
    bool logged = false;
    for (const std::string& line : run_->log()) logged |= line.find(Lit(lit::LoginSignInErrorLogText)) != std::string::npos;
    EXPECT_EQ(logged, c.logged);
    if (c.open) {
      EXPECT_EQ(Status(), Lit(lit::LoginRejectedText));
    }
  }
}

TEST_F(WebSignInTest, NoPasswordCredentialOrTokenReachesALogALabelATranscriptOrTheSave) {
  Start();
  Settle();
  ASSERT_EQ(joins().size(), 1u);
  const std::string credential = Text(panel()->StoredCredential);
  ASSERT_FALSE(credential.empty());
  // A failing one too: its error path writes a log line.
  ASSERT_TRUE(service_.Control("reply token not json"));
  bodies::LoginPanel_RetrySignIn(run_->engine().vm(), panel());
  Settle();
  std::vector<std::string> seen(run_->transcript().begin(), run_->transcript().end());
  seen.insert(seen.end(), run_->log().begin(), run_->log().end());
  for (const auto& object : run_->engine().sceneManager().Active()->objects())
    if (auto* c = object->Find<brennik::UiControlComponent>()) seen.push_back(c->text);
  Do("frames 5 1\n");
  seen.push_back(run_->SaveFile());
  ASSERT_GT(seen.size(), 10u);
  for (const std::string& s : seen) {
    EXPECT_EQ(s.find(kPassword), std::string::npos) << s;
    EXPECT_EQ(s.find(credential), std::string::npos) << "a credential in: " << s;
    EXPECT_EQ(s.find(joins()[0].token), std::string::npos) << "a token in: " << s;
  }
  EXPECT_EQ(Text(panel()->JoinToken), "");
}

TEST_F(WebSignInTest, TheFormChecksNameAndPasswordLengthsBeforeAnythingIsSent) {
  struct Case {
    std::string name;
    std::string password;
    int32_t status;  // the literal the form shows
    bool sent;
    const char* why;
  };
  const std::string p8(8, 'p');
  const Case cases[] = {
      {"ab", p8, lit::LoginNameRefusedText, false, "2 characters are too few"},
      {"abc", p8, lit::LoginSigningInText, true, "3 are enough"},
      {std::string(32, 'n'), p8, lit::LoginSigningInText, true, "32 are allowed"},
      {std::string(33, 'n'), p8, lit::LoginNameRefusedText, false, "33 are too many"},
      {"abc", std::string(7, 'p'), lit::LoginPasswordRefusedText, false, "a password of 7 is too short"},
      {"abc", std::string(128, 'p'), lit::LoginSigningInText, true, "128 are allowed"},
      {"abc", std::string(129, 'p'), lit::LoginPasswordRefusedText, false, "129 are too many"},
      {"ab", std::string(7, 'p'), lit::LoginNameRefusedText, false, "both wrong: only the name is named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Stop();
    // The answer waits, so the status the form set is still there to read.
    ASSERT_TRUE(service_.Control("delay signin 1"));
    const size_t before = service_.Records().size();
    Start({}, c.name.c_str(), c.password.c_str());
    EXPECT_EQ(Status(), Lit(c.status));
    EXPECT_EQ(panel()->Busy != 0, c.sent);
    const std::string passwordEdit = Lit(lit::LoginControlPrefix) + Lit(lit::LoginPasswordEditName);
    EXPECT_EQ(run_->Label(passwordEdit).empty(), c.sent) << "an accepted form lets the password go; a refused one keeps it";
    Settle();
    EXPECT_EQ(service_.Records().size() > before, c.sent);
  }
  ASSERT_TRUE(service_.Control("normal signin"));
}

// The form left open by a refused name, with a name and password that pass
// typed in; then one key, or a click of the page button, on the next frame.
TEST_F(WebSignInTest, TheFormsKeysAndItsPageButton) {
  constexpr int32_t kEnter = 0x400005, kKeypadEnter = 0x400006, kEscape = 0x400001;
  constexpr int32_t kPageButton = 0;
  struct Case {
    int32_t key;  // or the page button
    bool signsIn;
    bool resets;
    const char* why;
  };
  const Case cases[] = {
      {kEnter, true, false, "Enter submits"},
      {kKeypadEnter, true, false, "so does keypad Enter"},
      {kEscape, false, true, "Escape resets and closes"},
      {kPageButton, false, false, "the page button: the password goes, the address shows, nothing is sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Stop();
    const size_t before = service_.Records().size();
    Start({}, "ab", kPassword);
    if (HasFatalFailure()) return;
    const std::string nameEdit = Lit(lit::LoginControlPrefix) + Lit(lit::LoginNameEditName);
    const std::string passwordEdit = Lit(lit::LoginControlPrefix) + Lit(lit::LoginPasswordEditName);
    ASSERT_EQ(Status(), Lit(lit::LoginNameRefusedText));
    run_->Object(nameEdit)->Find<brennik::UiControlComponent>()->text = kName;
    ASSERT_EQ(run_->Label(passwordEdit), kPassword) << "a refused form keeps the password";
    const int32_t attempt = panel()->Attempt;
    Do((c.key == kPageButton ? "click " + Lit(lit::LoginControlPrefix) + Lit(lit::LoginOpenPageButtonName)
                             : "key " + std::to_string(c.key)) +
       "\nframe 0.1\n");
    EXPECT_EQ(panel()->Busy != 0, c.signsIn);
    EXPECT_EQ(panel()->Attempt, c.resets ? attempt + 1 : attempt);
    EXPECT_EQ(panel()->IsOpen != 0, !c.resets);
    EXPECT_EQ(run_->Label(passwordEdit), "") << "the password edit is cleared in every case";
    if (c.signsIn) {
      EXPECT_EQ(Status(), Lit(lit::LoginSigningInText));
    } else if (!c.resets) {
      EXPECT_EQ(Status(), Text(panel()->PageAddress));
    }
    if (c.resets) {
      EXPECT_EQ(run_->Label(nameEdit), "");
    }
    Settle();
    EXPECT_EQ(service_.Records().size() - before, c.signsIn ? 2u : 0u);
  }
}

// Presses made while a sign-in runs are read and dropped: neither starts
// anything then or later. Once the sign-in has ended, a press works again.
TEST_F(WebSignInTest, PressesWhileASignInRunsAreUsedUpAndDropped) {
  Start({"delay signin 1", "status token 500"});
  ASSERT_EQ(panel()->Busy, 1);
  const std::string prefix = Lit(lit::LoginControlPrefix);
  const std::string passwordEdit = prefix + Lit(lit::LoginPasswordEditName);
  run_->Object(passwordEdit)->Find<brennik::UiControlComponent>()->text = kPassword;
  Do("click " + prefix + Lit(lit::LoginSubmitButtonName) + "\nclick " + prefix + Lit(lit::LoginOpenPageButtonName) +
     "\nframe 0.1\n");
  EXPECT_EQ(Status(), Lit(lit::LoginSigningInText)) << "the page button did not act";
  EXPECT_EQ(run_->Label(passwordEdit), kPassword) << "nor did the sign-in button";
  Settle();
  EXPECT_EQ(Paths(), kBoth) << "one sign-in";
  ASSERT_EQ(Status(), Lit(lit::LoginRequest2FailedText));
  ASSERT_EQ(panel()->IsOpen, 1);
  Do("frame 0.1\nframe 0.1\n");
  EXPECT_EQ(Paths(), kBoth) << "no press was kept for later";
  Do("click " + prefix + Lit(lit::LoginSubmitButtonName) + "\nframe 0.1\n");
  EXPECT_EQ(panel()->Busy, 1) << "idle again, a press signs in";
  Settle();
}

TEST_F(WebSignInTest, TheTaskKeepsNoPasswordOnceRequestOneIsOnItsWay) {
  Start({"delay signin 1"});
  ASSERT_EQ(panel()->Busy, 1);
  std::vector<bk::ObjectHeader*> held;
  api::AppendWebRoots(held);
  int machines = 0;
  for (bk::ObjectHeader* o : held) {
    if (o->type != rt::TypeTable[ty::SignInTask]) continue;
    ++machines;
    const auto* task = reinterpret_cast<const scr::SignInTask*>(bk::InstanceData(o));
    EXPECT_EQ(task->State, 0) << "suspended at request 1";
    EXPECT_EQ(Text(task->Password), "");
    EXPECT_EQ(Text(task->Name), kName);
  }
  EXPECT_EQ(machines, 1);
  Settle();
}

// The sign-in service over HTTPS with a certificate of its own making,
// which no system trusts, reached by a host name, so that the web client may
// not fall back to plain HTTP. The panel's service address is the one the
// task reads; the test points it there, as a deployed build's address
// texts would.
class SecureSignInTest : public WebSignInTest {
 protected:
  static CertificateFiles MakeCertificate(const TempFolder& folder) {
    CertificateFiles files;
    EXPECT_TRUE(WriteSelfSignedCertificate(folder.path(), "localhost", &files));
    return files;
  }
  void PointAtSecureService() {
    const std::string address =
        "https://localhost:" + std::to_string(secure_.port()) + Lit(lit::LoginServiceSuffix);
    scr::LoginPanel* p = panel();
    rt::StoreReference(p, p->ServiceAddress, run_->engine().vm().NewStringUtf8(address));
  }

  TempFolder keys_;
  CertificateFiles files_ = MakeCertificate(keys_);
  SigninService secure_{issued_, &files_};
};

TEST_F(SecureSignInTest, AnUntrustedCertificateFailsTheSignInBeforeThePasswordIsSent) {
  ASSERT_GT(secure_.port(), 0) << "the HTTPS service did not start";
  Start({}, kName, kPassword, [this] {
    EXPECT_EQ(panel()->Busy, 0) << "not yet submitted";
    PointAtSecureService();
  });
  if (HasFatalFailure()) return;
  EXPECT_EQ(panel()->Busy, 1);
  Settle();
  EXPECT_EQ(Status(), Lit(lit::LoginSignInErrorText)) << "a failed request ends in the catch clause";
  EXPECT_EQ(panel()->Busy, 0);
  EXPECT_EQ(Text(panel()->StoredCredential), "");
  EXPECT_EQ(Text(panel()->JoinToken), "");
  EXPECT_EQ(panel()->AccountId, 0);
  EXPECT_TRUE(joins().empty());
  EXPECT_TRUE(secure_.Records().empty()) << "no request got past the handshake";
  EXPECT_TRUE(service_.Records().empty()) << "nothing fell back to the plain service";
  bool logged = false;
  for (const std::string& line : run_->log()) logged |= line.find(Lit(lit::LoginSignInErrorLogText)) != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace orv::test
