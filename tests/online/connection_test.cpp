// The director's connection over the in-memory link, driven through the
// program's frames: the join's checks, a second join for the same account
// or another, the spawn of this client's player object and the ones it
// ignores, a lost connection's delay and notice, leaving online mode for the
// local save, the developer client and the stored blueprint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "online/online_game.hpp"

namespace orv::test {
namespace {

TEST(Connection, AJoinStartsTheClientOnlyWhenEveryCheckPasses) {
  struct Case {
    const char* why;
    std::string token;
    int64_t account;
    std::string port;  // the environment value; empty: absent
    bool joins;
  };
  const std::vector<Case> cases = {
      {"all checks pass", kJoinToken, 1, "1024", true},
      {"a token one short", std::string(63, 'j'), 5, "4000", false},
      {"a token one long", std::string(65, 'j'), 5, "4000", false},
      {"account 0", kJoinToken, 0, "4000", false},
      {"the port below the range", kJoinToken, 5, "1023", false},
      {"the top port", kJoinToken, 5, "65535", true},
      {"the port above the range", kJoinToken, 5, "65536", false},
      {"a port that is no number counts as 0", kJoinToken, 5, "abc", false},
      {"no port given: the built-in one", kJoinToken, 5, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnlineGame g;
    if (!c.port.empty()) g.Do("env " + LitText(lit::ServerPortVariable) + " " + c.port + "\n");
    g.Frame();
    g.HandOver(c.token, c.account);
    g.Frame();
    scr::GameDirector* d = g.director();
    EXPECT_TRUE(d->Online);
    EXPECT_EQ(d->AccountId, c.account);
    // A new account's state is reset before the checks, whatever they find.
    EXPECT_EQ(d->State->MainStock, 0);
    EXPECT_EQ(d->State->MainPaused, 1);
    EXPECT_EQ(d->ReconnectPending != 0, !c.joins);
    const OnlineGame::Sent sent = g.TakeSent();
    EXPECT_EQ(sent.joins.size(), c.joins ? 1u : 0u);
    if (c.joins) {
      EXPECT_EQ(sent.joins[0].accountId, c.account);
      EXPECT_EQ(g.link().openedHost, LitText(lit::ServerHostText));
      EXPECT_EQ(g.Status(), LitText(lit::ConnectionJoiningText));
      EXPECT_EQ(g.Toast(), LitText(lit::JoiningToast));
    } else {
      EXPECT_EQ(d->RetryDelay, 1.0f);
      EXPECT_EQ(g.Status(), LitText(lit::ConnectionLostText));
      EXPECT_EQ(g.Toast(), LitText(lit::LostWithoutCredentialToast));
    }
  }
}

TEST(Connection, ASecondJoinRestartsTheClientAndKeepsTheGameOnlyForTheSameAccount) {
  OnlineGame g;
  g.Join();
  scr::GameDirector* d = g.director();
  ASSERT_NE(d->LocalPlayer, nullptr);
  scr::GameState* state = d->State;
  scr::OfflineReport* report = d->Report;
  g.TakeSent();

  g.HandOver();
  g.Frame();
  EXPECT_EQ(d->State, state);
  EXPECT_EQ(d->Report, report);
  EXPECT_EQ(d->LocalPlayer, nullptr);
  EXPECT_EQ(d->ReconnectPending, 0) << "the stop's disconnect event is not a loss";
  OnlineGame::Sent sent = g.TakeSent();
  EXPECT_EQ(sent.closes, 1);
  EXPECT_EQ(sent.joins.size(), 1u);

  g.HandOver(kJoinToken, kAccount + 1);
  g.Frame();
  EXPECT_NE(d->State, state);
  EXPECT_NE(d->Report, report);
  EXPECT_EQ(d->AccountId, kAccount + 1);
}

TEST(Connection, OnlyThisClientsPlayerObjectGetsTheNetworkedPlayer) {
  struct Case {
    const char* why;
    uint64_t owner;
    std::string blueprint;  // empty: the player blueprint
    std::function<void(OnlineGame&)> before;
    bool attached;
  };
  const std::vector<Case> cases = {
      {"this client's player object", kClient, "", nullptr, true},
      {"another client's", kClient + 1, "", nullptr, false},
      {"another blueprint", kClient, "Crate", nullptr, false},
      {"while reconnecting", kClient, "", [](OnlineGame& g) { g.director()->ReconnectPending = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnlineGame g;
    g.Do("env " + LitText(lit::ServerPortVariable) + " 4000\n");
    g.Frame();
    g.HandOver();
    g.Frame();
    g.director()->ServerSlot = 2;
    if (c.before) c.before(g);
    // The blueprint the client did not register is not spawned by the
    // engine at all; register it so the director's own filter is reached.
    brennik::BrennikEngine::Current()->network().RegisterBlueprint("Crate", "{}", "test");
    g.TakeSent();
    g.AcceptAndSpawn(c.owner, c.blueprint.empty() ? LitText(lit::PlayerBlueprintName) : c.blueprint);
    g.Frame();
    scr::NetPlayer* p = g.director()->LocalPlayer;
    EXPECT_EQ(p != nullptr, c.attached);
    if (p == nullptr && c.attached) continue;
    const OnlineGame::Sent sent = g.TakeSent();
    if (c.attached) {
      EXPECT_EQ(p->ServerSlot, 2);
      EXPECT_EQ(sent.requests, (std::vector<Request>{{0, 0, 0, 2}})) << "a poll at once";
    } else {
      EXPECT_TRUE(sent.requests.empty());
    }
  }
}

TEST(Connection, ASecondSpawnKeepsTheFirstPlayer) {
  OnlineGame g;
  g.Join();
  scr::NetPlayer* first = g.director()->LocalPlayer;
  ASSERT_NE(first, nullptr);
  g.link().Deliver(net::EncodeFrame(net::Spawn{kPlayerObject + 1, kClient, LitText(lit::PlayerBlueprintName)}));
  g.Frame();
  EXPECT_EQ(g.director()->LocalPlayer, first);
}

TEST(Connection, ALostConnectionWaitsLongerAfterEachRetryAndSaysWhatIsLost) {
  struct Case {
    const char* why;
    int32_t attempts;
    bool credential;
    uint64_t pending;
    float delay;
    int32_t toast;
  };
  const std::vector<Case> cases = {
      {"no retry since the last state", 0, true, 0, 1.0f, lit::LostToast},
      {"after one retry", 1, true, 0, 2.0f, lit::LostToast},
      {"after two", 2, true, 0, 5.0f, lit::LostToast},
      {"after three", 3, true, 0, 5.0f, lit::LostToast},
      {"an action in flight", 0, true, 12, 1.0f, lit::LostWithActionPendingToast},
      {"no credential to retry with wins over the action", 0, false, 12, 1.0f, lit::LostWithoutCredentialToast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnlineGame g;
    g.Join();
    scr::GameDirector* d = g.director();
    d->RetryAttempts = c.attempts;
    d->PendingStamp = c.pending;
    if (c.credential)
      rt::StoreReference(d->Login, d->Login->StoredCredential, g.run().engine().vm().NewStringUtf8("credential"));
    g.link().End();
    g.Frame();
    EXPECT_EQ(d->ReconnectPending, 1);
    EXPECT_EQ(d->LocalPlayer, nullptr);
    // With a credential the countdown ran on the frame that saw the loss.
    EXPECT_EQ(d->RetryDelay, c.credential ? static_cast<float>(c.delay - static_cast<double>(0.1f)) : c.delay);
    EXPECT_EQ(d->PendingStamp, c.pending) << "a loss keeps the action";
    EXPECT_EQ(g.Status(), LitText(lit::ConnectionLostText));
    EXPECT_EQ(g.Toast(), LitText(c.toast));
  }
}

TEST(Connection, LeavingOnlineModeStopsTheClientAndReloadsTheLocalSaveUnchanged) {
  OnlineGame g;
  g.Frame();
  const std::string saved = g.run().SaveFile();
  ASSERT_FALSE(saved.empty());
  const int32_t stock = g.director()->State->MainStock;
  g.HandOver();
  g.Frame();
  g.AcceptAndSpawn();
  g.Frame();
  scr::GameDirector* d = g.director();
  d->PendingStamp = 5;
  d->ServerSlot = 3;
  g.TakeSent();
  bodies::GameDirector_LeaveOnline(g.run().engine().vm(), d);
  g.Frame();
  EXPECT_EQ(d->Online, 0);
  EXPECT_EQ(d->LocalPlayer, nullptr);
  EXPECT_EQ(d->PendingStamp, 0u);
  EXPECT_EQ(d->ServerSlot, 1);
  EXPECT_EQ(d->AccountId, 0);
  EXPECT_EQ(d->State->MainStock, stock);
  EXPECT_EQ(d->State->MainPaused, 0);
  EXPECT_EQ(g.TakeSent().closes, 1);
  EXPECT_EQ(g.Status(), LitText(lit::OnlineLeftText));
  EXPECT_EQ(g.Toast(), LitText(lit::OnlineLeftToast));
  EXPECT_EQ(g.run().SaveFile(), saved) << "nothing of the online game reaches the save";
}

// A local game unlike a new one, so that the game found after leaving can
// only be the one the save holds: the online game (emptied by the join) and
// a new game both differ from it.
TEST(Connection, LeavingOnlineModeBringsBackTheLocalGameTheSaveHolds) {
  OnlineGame g;
  g.Frame();
  scr::GameDirector* d = g.director();
  bk::BkVm& vm = g.run().engine().vm();
  auto* fresh = static_cast<scr::GameState*>(vm.NewInstance(rt::TypeTable[ty::GameState]));
  bodies::GameState_ctor(vm, fresh);
  const int32_t localSeed = fresh->WorldMap->Seed + 1234;
  d->State->WorldMap->Seed = localSeed;
  g.HandOver();
  g.Frame();  // the join saves the local game before it gives way
  const std::string saved = g.run().SaveFile();
  g.AcceptAndSpawn();
  g.Frame();
  ASSERT_EQ(d->Online, 1);
  EXPECT_NE(d->State->WorldMap->Seed, localSeed) << "online, the local game is not the one shown";
  bodies::GameDirector_LeaveOnline(vm, d);
  g.Frame();
  EXPECT_EQ(d->Online, 0);
  EXPECT_EQ(d->State->WorldMap->Seed, localSeed);
  EXPECT_EQ(g.run().SaveFile(), saved);
}

TEST(Connection, TheDeveloperClientConnectsWithItsOwnTokenAndNothingElse) {
  struct Case {
    const char* why;
    std::string token;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"a token of 32 characters", std::string(32, 'd'), true},
      {"one short: no message at all", std::string(31, 'd'), false},
  };
  // The names as they read, kept across the games: a game's texts go with it.
  std::string tokenVariable, portVariable, devSwitch;
  {
    RegisteredVm texts;
    tokenVariable = LitText(lit::DevTokenVariable);
    portVariable = LitText(lit::DevPortVariable);
    devSwitch = LitText(lit::SwitchDevClient);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    brennik::SetProcessEnvironmentValue(tokenVariable, c.token);
    brennik::SetProcessEnvironmentValue(portVariable, "4100");
    OnlineGame g({devSwitch});
    g.Frame();
    g.link().Deliver(net::EncodeFrame(net::JoinAccepted{kClient}));
    g.Frame();
    brennik::SetProcessEnvironmentValue(tokenVariable, std::nullopt);
    brennik::SetProcessEnvironmentValue(portVariable, std::nullopt);
    auto logged = [&](int32_t line) {
      for (const std::string& l : g.run().log())
        if (l.find(LitText(line)) != std::string::npos) return true;
      return false;
    };
    EXPECT_EQ(logged(lit::DevClientStartedLog), c.starts);
    EXPECT_EQ(logged(lit::DevClientConnectedLog), c.starts);
    EXPECT_EQ(g.link().openedPort, c.starts ? 4100 : 0);
    EXPECT_EQ(g.director()->Online, 0);
    const OnlineGame::Sent sent = g.TakeSent();
    EXPECT_EQ(sent.joins.size(), c.starts ? 1u : 0u);
    if (c.starts && !sent.joins.empty()) { EXPECT_EQ(sent.joins[0].accountId, 1); }
  }
}

// The blueprint is read from beside the program; the director's reading of
// a resource answers its bytes as text, and nothing for a missing one.
TEST(Connection, AStoredResourceIsReadWholeOrNotAtAll) {
  OnlineGame g;
  g.Frame();
  bk::BkVm& vm = g.run().engine().vm();
  bk::StringObject* text = bodies::GameDirector_ReadResourceText(vm, rt::Literal(lit::PlayerBlueprintResource));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(PlainText(text), ReadFile(ORV_BLUEPRINT_SOURCE));
  EXPECT_EQ(bodies::GameDirector_ReadAllBytes(vm, vm.NewStringUtf8("Blueprints/Missing.json")), nullptr);
  EXPECT_EQ(bodies::GameDirector_ReadAllBytes(vm, vm.NewStringUtf8("../CMakeCache.txt")), nullptr)
      << "a name that climbs out of the folder names nothing";
  EXPECT_EQ(bodies::GameDirector_RegisterPlayerPrefab(vm), 1);
}

}  // namespace
}  // namespace orv::test
