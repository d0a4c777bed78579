// The connection pump of a director in the main scene, one frame at a time:
// the join token handed over, the open panel, the online/offline button,
// the watchdog in 32-bit float, the reconnect countdown and its attempts,
// and the order in which it looks at them. The session's join, leave and
// loss and the panel's form and reset run for real; each frame's steps are
// read back in order from what they leave in the engine's record. The
// refresh sign-in is answered by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api_scene.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/engine.hpp"
#include "brennik/services.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

const std::string kToken(64, 't');

// Public: the cases' set-ups reach the fixture through a reference. The
// join saves the local game and the leave loads it, in the fixture's folder.
class Pump : public DirectorInFolder {
 public:
  Pump() {
    if (!scene->loaded()) return;
    panel = d->Login;
    bodies::LoginPanel_Setup(vm, panel, api::Behaviour_get_Scene(vm, api::Self{d}));
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }
  ~Pump() override { Calls().Reset(false); }

  static api::EngineCallLog& Calls() { return api::EngineCallLog::Instance(); }

  template <int32_t Method>
  AnsweredRecord<Method> Logged(const char* name, std::function<void()> effect = nullptr) {
    return AnsweredRecord<Method>([this, name, effect](const bk::Value*, int32_t) {
      log.push_back(name);
      if (effect) effect();
      return bk::Value::Null();
    });
  }

  // One frame of the pump; its result and the calls it made.
  // The game server is reachable: a join starts its client.
  bool Frame(double dt) {
    log.clear();
    Calls().Reset(true);
    Calls().ProgramResult("NetworkManager_StartClient", true);
    int32_t consumed = 0;
    const std::string raised = Raised(vm, [&] { consumed = bodies::GameDirector_UpdateOnline(vm, d, dt); });
    EXPECT_EQ(raised, "no exception");
    ReadSteps();
    return consumed != 0;
  }

  // What each member leaves, in the order it was left: the join starts the
  // client with its token and account id, the leave and the loss each write
  // the connection status, the form refuses the empty name of a submitted
  // form, the reset closes the panel.
  void ReadSteps() {
    const std::string status = Lit(lit::ConnectionStatusLabelName);
    const std::string loginStatus = Lit(lit::LoginControlPrefix) + Lit(lit::LoginStatusLabelName);
    const brennik::GameObject* root = api::ObjectOf(panel->Root, api::HandleKind::kControl);
    auto textOf = [](const api::CallArg& a) {
      return TextOf(static_cast<bk::StringObject*>(bk::ValueToObject(a.As<bk::Value>())));
    };
    for (const api::EngineCall& c : Calls().calls()) {
      if (c.function == "NetworkManager_StartClient") {
        log.push_back("join " + textOf(c.args[2]) + " " + std::to_string(c.args[3].As<int64_t>()));
      } else if (c.function == "UiLabel_set_Text") {
        const brennik::GameObject* label = api::ObjectOf(c.args[0].As<bk::Value>(), api::HandleKind::kControl);
        const std::string name = label == nullptr ? "" : label->name();
        const std::string text = textOf(c.args[1]);
        if (name == status && text == Lit(lit::OnlineLeftText)) log.push_back("leave");
        if (name == status && text == Lit(lit::ConnectionLostText)) log.push_back("lost");
        if (name == loginStatus && text == Lit(lit::LoginNameRefusedText)) log.push_back("form");
      } else if (c.function == "UiControl_set_Visible" && c.args[1].As<uint8_t>() == 0 &&
                 api::ObjectOf(c.args[0].As<bk::Value>(), api::HandleKind::kControl) == root) {
        log.push_back("reset");
      }
    }
  }
  // The open panel's form shows that it ran by refusing the empty name.
  void OpenWithSubmit() {
    panel->IsOpen = 1;
    Submit();
  }
  void Submit() { scene->Control(Lit(lit::LoginControlPrefix) + Lit(lit::LoginSubmitButtonName))->pressed = true; }

  void SetCredential(const char* text) { rt::StoreReference(panel, panel->StoredCredential, vm.NewStringUtf8(text)); }
  void SetJoinToken(const std::string& text) {
    rt::StoreReference(panel, panel->JoinToken, vm.NewStringUtf8(text));
  }
  brennik::UiControlComponent* OnlineButton() { return scene->Control(Lit(lit::OnlineButtonName)); }
  std::string Status() { return scene->Label(Lit(lit::LoginControlPrefix) + Lit(lit::LoginStatusLabelName)); }
  std::string Toast() { return scene->Label(Lit(lit::ToastLabelName)); }
  std::string RetryToast(int32_t n) { return Lit(lit::RetryToastPrefix) + std::to_string(n) + Lit(lit::RetryToastSuffix); }

  // Online, the connection lost and a credential stored: the countdown runs.
  void ReconnectPending(float delay, int32_t attempts) {
    d->Online = 1;
    d->ReconnectPending = 1;
    d->RetryDelay = delay;
    d->RetryAttempts = attempts;
    SetCredential("refresh-credential");
  }

  scr::LoginPanel* panel = nullptr;
  std::vector<std::string> log;
  std::vector<std::string> joined;
  // The retry's refresh sign-in.
  AnsweredRecord<meth::LoginPanel_SignInAsync> retry = Logged<meth::LoginPanel_SignInAsync>("retry");
};

TEST_F(Pump, EachFrameTakesTheFirstStepThatApplies) {
  struct Case {
    const char* why;
    std::function<void(Pump&)> given;
    double dt;
    bool consumed;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"offline with nothing waiting: the frame goes on", [](Pump&) {}, 0.1, false, {}},
      {"a join token is taken and joined with its account id; online then, the watchdog starts",
       [](Pump& t) {
         t.panel->AccountId = 77;
         t.SetJoinToken(kToken);
       },
       0.1, false, {"join " + kToken + " 77"}},
      {"a token that came while the panel is open is joined first, then online play ends for the form",
       [](Pump& t) {
         t.panel->AccountId = 5;
         t.SetJoinToken(kToken);
         t.OpenWithSubmit();
       },
       0.1, true, {"join " + kToken + " 5", "leave", "form"}},
      {"the open panel runs its form", [](Pump& t) { t.OpenWithSubmit(); }, 0.1, true, {"form"}},
      {"the open panel ends online play first",
       [](Pump& t) {
         t.OpenWithSubmit();
         t.d->Online = 1;
       },
       0.1, true, {"leave", "form"}},
      {"the open panel wins over a click of the online button, which waits",
       [](Pump& t) {
         t.OpenWithSubmit();
         t.OnlineButton()->pressed = true;
       },
       0.1, true, {"form"}},
      {"the online button while online: the panel forgets the session, then online play ends",
       [](Pump& t) {
         t.d->Online = 1;
         t.OnlineButton()->pressed = true;
       },
       0.1, true, {"reset", "leave"}},
      {"the online button while reconnecting is handled before the countdown",
       [](Pump& t) {
         t.ReconnectPending(0.01f, 4);
         t.OnlineButton()->pressed = true;
       },
       0.1, true, {"reset", "leave"}},
      {"joining: the watchdog below its limit", [](Pump& t) { t.d->Online = 1; }, 9.0, false, {}},
      {"joining: the watchdog past its limit counts the connection as lost",
       [](Pump& t) {
         t.d->Online = 1;
         t.d->ConnectWatchdog = 9.5f;
       },
       0.6, false, {"lost"}},
      {"connected: the watchdog runs there too",
       [](Pump& t) {
         t.d->Online = 1;
         t.d->SnapshotsSeen = 3;
         t.d->ConnectWatchdog = 10.0f;
       },
       0.001, false, {"lost"}},
      {"reconnecting runs no watchdog",
       [](Pump& t) {
         t.ReconnectPending(3.0f, 0);
         t.d->ConnectWatchdog = 50.0f;
       },
       0.1, false, {}},
      {"reconnecting without a stored credential waits for the player",
       [](Pump& t) {
         t.ReconnectPending(0.01f, 0);
         t.SetCredential("");
       },
       1.0, false, {}},
      {"reconnecting while a sign-in runs waits for its answer",
       [](Pump& t) {
         t.ReconnectPending(0.01f, 0);
         t.panel->Busy = 1;
       },
       1.0, false, {}},
      {"the delay runs out: a retry", [](Pump& t) { t.ReconnectPending(0.25f, 0); }, 0.25, false, {"retry"}},
      {"the delay runs out after the fourth retry: give up",
       [](Pump& t) { t.ReconnectPending(0.25f, 4); }, 0.5, true, {"reset", "leave"}},
      {"four retries made but the delay still runs: nothing yet",
       [](Pump& t) { t.ReconnectPending(2.0f, 4); }, 0.5, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Pump& t = *this;
    d->Online = 0;
    d->ReconnectPending = 0;
    d->SnapshotsSeen = 0;
    d->ConnectWatchdog = 0.0f;
    d->RetryDelay = 0.0f;
    d->RetryAttempts = 0;
    panel->IsOpen = 0;
    panel->Busy = 0;
    panel->AccountId = 0;
    SetJoinToken("");
    SetCredential("");
    OnlineButton()->pressed = false;
    scene->Control(Lit(lit::LoginControlPrefix) + Lit(lit::LoginSubmitButtonName))->pressed = false;
    c.given(t);
    EXPECT_EQ(Frame(c.dt), c.consumed);
    EXPECT_EQ(log, c.calls);
    EXPECT_EQ(TextOf(panel->JoinToken), "") << "a token is taken once";
  }
}

TEST_F(Pump, TheOnlineButtonWhileOfflineOpensThePanelAndTheClickActsOnNothingElse) {
  d->PrimaryHeld = 1;
  d->OrbitPressed = 1;
  OnlineButton()->pressed = true;
  EXPECT_TRUE(Frame(0.1));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(panel->IsOpen, 1);
  EXPECT_EQ(Status(), Lit(lit::LoginDefaultStatusText)) << "opened with the empty text: its default status";
  EXPECT_EQ(d->PrimaryHeld, 0);
  EXPECT_EQ(d->OrbitPressed, 0);
  EXPECT_FALSE(OnlineButton()->pressed) << "the click is consumed";
  Submit();
  EXPECT_TRUE(Frame(0.1));
  EXPECT_EQ(log, std::vector<std::string>{"form"}) << "the next frame runs the open panel";
}

TEST_F(Pump, TheWatchdogAddsTheFrameIn32BitFloatAndFiresOnlyPastTenSeconds) {
  const float belowTen = std::nextafter(10.0f, 0.0f);
  const double ulp = 10.0 - static_cast<double>(belowTen);
  struct Case {
    float before;
    double dt;
    bool fires;
    const char* why;
  };
  const Case cases[] = {
      {belowTen, ulp + 1e-8, false, "a sum just over 10 in 64 bits rounds to exactly 10.0 in 32 bits: not past it"},
      {10.0f, 1e-6, true, "the next float above 10.0 is past it"},
      {belowTen, 0.0, false, "just below 10"},
      {5.0f, 5.0, false, "exactly 10.0 has not passed it"},
      {5.0f, 5.001, true, "over 10.0"},
  };
  for (const Case& c : cases) {
    d->Online = 1;
    d->ReconnectPending = 0;
    d->ConnectWatchdog = c.before;
    Frame(c.dt);
    EXPECT_EQ(log == std::vector<std::string>{"lost"}, c.fires) << c.why;
    EXPECT_EQ(d->ConnectWatchdog, static_cast<float>(static_cast<double>(c.before) + c.dt)) << c.why;
  }
}

TEST_F(Pump, TheReconnectCountdownAndItsRequestedDelay) {
  struct Case {
    float delay;
    bool requested;
    bool stored;
    double dt;
    float delayAfter;
    bool requestedAfter;
    const char* why;
  };
  const Case cases[] = {
      {1.0f, false, true, 0.25, 0.75f, false, "the delay counts down by the frame"},
      {0.1f, true, true, 0.5, 4.5f, false, "a refresh that asked for a retry waits 5 seconds from this frame"},
      {0.1f, true, false, 0.5, 0.1f, true, "without a credential the request waits too, untouched"},
  };
  for (const Case& c : cases) {
    ReconnectPending(c.delay, 1);
    if (!c.stored) SetCredential("");
    panel->RetryRequested = c.requested;
    EXPECT_FALSE(Frame(c.dt)) << c.why;
    EXPECT_TRUE(log.empty()) << c.why;
    EXPECT_FLOAT_EQ(d->RetryDelay, c.delayAfter) << c.why;
    EXPECT_EQ(panel->RetryRequested != 0, c.requestedAfter) << c.why;
  }
}

// A refresh sign-in that keeps failing with a retry request: four attempts
// five seconds apart, each toasted with its number, then the director
// leaves online mode and shows the panel with the give-up text.
TEST_F(Pump, FourRetriesAreToastedInTurnThenTheDirectorGivesUp) {
  AnsweredRecord<meth::LoginPanel_SignInAsync> failing{[this](const bk::Value*, int32_t) {
    log.push_back("retry");
    panel->RetryRequested = 1;
    return bk::Value::Null();
  }};
  ReconnectPending(1.0f, 0);
  std::vector<std::string> seen;
  int32_t frames = 0;
  bool consumed = false;
  while (!consumed && frames < 40) {
    ++frames;
    consumed = Frame(1.0);
    if (log == std::vector<std::string>{"retry"}) seen.push_back(std::to_string(frames) + ": " + Toast());
  }
  const std::vector<std::string> expected = {"1: " + RetryToast(1), "6: " + RetryToast(2), "11: " + RetryToast(3),
                                             "16: " + RetryToast(4)};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(frames, 21) << "the fifth expiry gives up";
  EXPECT_EQ(log, (std::vector<std::string>{"reset", "leave"}));
  EXPECT_EQ(panel->IsOpen, 1);
  EXPECT_EQ(Status(), Lit(lit::RetryGiveUpText));
  EXPECT_EQ(d->RetryAttempts, 0) << "leaving online mode starts the count again";
}

TEST_F(Pump, AMissingPanelOrJoinTokenRaisesTheNullReference) {
  struct Case {
    std::function<void(Pump&)> damage;
    const char* why;
  };
  const Case cases[] = {
      {[](Pump& t) { t.d->Login = nullptr; }, "no panel"},
      {[](Pump& t) { t.panel->JoinToken = nullptr; }, "no join token text"},
  };
  for (const Case& c : cases) {
    scr::LoginPanel* kept = d->Login;
    c.damage(*this);
    EXPECT_NE(Raised(vm, [&] { bodies::GameDirector_UpdateOnline(vm, d, 0.1); }).find("System.NullReferenceException"),
              std::string::npos)
        << c.why;
    d->Login = kept;
    SetJoinToken("");
  }
}

}  // namespace
}  // namespace orv::test
