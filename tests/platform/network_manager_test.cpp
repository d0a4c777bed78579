// The network manager in client mode over the in-memory transport: what the
// client sends, the order in which received messages reach the scripts (on
// the frame, never before), damaged and unhandled messages dropped with the
// next one still arriving, and Disconnected raised exactly once however the
// connection ends. The script handlers are method records the tests answer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/net_wire.hpp"
#include "brennik/network.hpp"
#include "director/director_scene.hpp"
#include "support/engine_host.hpp"

namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
namespace net = brennik::net;
using orv::test::AnsweredRecord;
namespace meth = orv::meth;
namespace ty = orv::ty;
namespace rt = orv::rt;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kSnapshotId = 0x900D4DE7u;
constexpr uint32_t kCalendarId = 0x7666A0B6u;
constexpr uint32_t kRequestId = 0x6E123E38u;
constexpr uint64_t kServerObject = 500;
const std::string kToken(64, 'k');

class NetworkManagerTest : public ::testing::Test {
 public:
  NetworkManagerTest() {
    host_.engine->network().SetTransportFactory([link = link_] { return brennik::NewMemoryTransport(link); });
    host_.engine->sceneManager().CreateScene("Net");
    director_ = vm().NewInstance(rt::TypeTable[ty::GameDirector]);
    player_ = vm().NewInstance(rt::TypeTable[ty::NetPlayer]);
    api::NetworkManager_add_ObjectSpawned(vm(), Delegate(director_, meth::GameDirector_OnObjectSpawned));
    api::NetworkManager_add_Disconnected(vm(), Delegate(director_, meth::GameDirector_OnDisconnected));
    api::NetworkManager_add_Connected(vm(), Delegate(director_, meth::GameDirector_OnDevClientConnected));
    EXPECT_TRUE(api::Prefab_RegisterFromJsonAt(vm(), Text("PlayerBlueprint"), Text(R"({"name": "NetPlayerObject"})"),
                                               Text("Blueprints/Player.json")));
  }

  bk::BkVm& vm() { return host_.vm(); }
  brennik::BrennikEngine& engine() { return *host_.engine; }
  bk::Value Text(const std::string& s) { return bk::Value::Object(vm().NewStringUtf8(s)); }
  bk::Value Delegate(bk::ObjectHeader* target, int32_t method) {
    return bk::Value::Object(vm().NewDelegate(target, rt::MethodTable[method]));
  }
  bool Start() { return api::NetworkManager_StartClient(vm(), Text("127.0.0.1"), 4100, Text(kToken), 77); }
  void Frame() { engine().RunFrame(1.0 / 60); }
  static Bytes Snapshot(int32_t value, uint64_t stamp) {
    net::PayloadWriter w;
    w.Int32(value);
    w.UInt64(stamp);
    return net::EncodeFrame(net::Rpc{kServerObject, kSnapshotId, w.bytes()});
  }
  // The server accepts and spawns this client's player object.
  void Joined() {
    ASSERT_TRUE(Start());
    link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
    link_->Deliver(net::EncodeFrame(net::Spawn{kServerObject, 3, "PlayerBlueprint"}));
    Frame();
    events_.clear();
  }
  bool Logged(const std::string& part) const {
    for (const std::string& line : host_.engine->logLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : events_) n += e == event ? 1 : 0;
    return n;
  }

  orv::test::EngineHost host_;
  std::shared_ptr<brennik::MemoryLink> link_ = std::make_shared<brennik::MemoryLink>();
  bk::ObjectHeader* director_ = nullptr;
  bk::ObjectHeader* player_ = nullptr;
  std::vector<std::string> events_;
  bk::Value spawned_;

  // The director's handlers and the player's registration and handlers.
  AnsweredRecord<meth::GameDirector_OnObjectSpawned> onSpawned_{[this](const bk::Value* args, int32_t) {
    spawned_ = args[1];
    events_.push_back("spawned by " + std::to_string(static_cast<uint64_t>(args[3].AsInt64())));
    api::Dispatcher_Attach(vm(), api::GameObject_get_Id(vm(), args[1]), bk::Value::Object(player_));
    return bk::Value();
  }};
  AnsweredRecord<meth::GameDirector_OnDisconnected> onDisconnected_{[this](const bk::Value*, int32_t) {
    events_.push_back("disconnected");
    return bk::Value();
  }};
  AnsweredRecord<meth::GameDirector_OnDevClientConnected> onConnected_{[this](const bk::Value*, int32_t) {
    events_.push_back("connected");
    return bk::Value();
  }};
  AnsweredRecord<meth::NetPlayer_RegisterRpcHandlers> onRegister_{[this](const bk::Value* args, int32_t) {
    events_.push_back("registering");
    api::Self registrar{args[1].AsObject()};
    api::NetworkIdentity_RegisterClientRpcHandler(vm(), registrar, kSnapshotId,
                                                  Delegate(player_, meth::NetPlayer_OnStateSnapshot));
    api::NetworkIdentity_RegisterClientRpcHandler(vm(), registrar, kCalendarId,
                                                  Delegate(player_, meth::NetPlayer_OnCalendarState));
    return bk::Value();
  }};
  // Reads all of its fields before it keeps any, as the game's handlers do.
  AnsweredRecord<meth::NetPlayer_OnStateSnapshot> onSnapshot_{[this](const bk::Value* args, int32_t) {
    api::Self reader{args[1].AsObject()};
    int32_t value = api::NetMessageReader_ReadInt32(vm(), reader);
    uint64_t stamp = api::NetMessageReader_ReadUInt64(vm(), reader);
    events_.push_back("snapshot " + std::to_string(value) + " at " + std::to_string(stamp));
    return bk::Value();
  }};
  AnsweredRecord<meth::NetPlayer_OnCalendarState> onCalendar_{[this](const bk::Value*, int32_t) {
    events_.push_back("calendar");
    return bk::Value();
  }};
  AnsweredRecord<meth::ActionSendClosure_Write> onWrite_{[this](const bk::Value* args, int32_t) {
    api::Self writer{args[1].AsObject()};
    api::NetMessageWriter_WriteUInt64(vm(), writer, 9);
    api::NetMessageWriter_WriteInt32(vm(), writer, 45);
    return bk::Value();
  }};
};

TEST_F(NetworkManagerTest, TheClientJoinsWithItsTokenAndIsConnectedOnlyOnceTheServerAccepts) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(link_->opened);
  EXPECT_EQ(link_->openedHost, "127.0.0.1");
  EXPECT_EQ(link_->openedPort, 4100);
  std::vector<Bytes> sent = link_->TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  std::string error;
  auto join = net::DecodeFrame(sent[0], &error);
  ASSERT_TRUE(join) << error;
  EXPECT_EQ(std::get<net::Join>(*join).token, kToken);
  EXPECT_EQ(std::get<net::Join>(*join).accountId, 77);
  EXPECT_TRUE(api::NetworkManager_get_IsClientMode(vm()));
  EXPECT_FALSE(Start()) << "a second client while one runs";

  Frame();
  EXPECT_TRUE(events_.empty()) << "nothing is raised before the server answers";
  EXPECT_EQ(api::NetworkManager_get_LocalClientId(vm()), 0u);
  link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
  EXPECT_TRUE(events_.empty()) << "a received frame waits for the frame";
  Frame();
  EXPECT_EQ(events_, std::vector<std::string>{"connected"});
  EXPECT_EQ(api::NetworkManager_get_LocalClientId(vm()), 3u);
  for (const std::string& line : engine().logLines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(NetworkManagerTest, AClientThatCannotReachTheServerDoesNotStart) {
  link_->refuseOpen = true;
  EXPECT_FALSE(Start());
  EXPECT_FALSE(api::NetworkManager_get_IsClientMode(vm()));
  Frame();
  EXPECT_TRUE(events_.empty()) << "a client that never started is never disconnected";
}

TEST_F(NetworkManagerTest, ReceivedMessagesReachTheScriptsInTheirOrderOnTheFrame) {
  ASSERT_TRUE(Start());
  link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
  link_->Deliver(net::EncodeFrame(net::Spawn{kServerObject, 3, "PlayerBlueprint"}));
  link_->Deliver(Snapshot(5, 10));
  link_->Deliver(net::EncodeFrame(net::Rpc{kServerObject, kCalendarId, {}}));
  link_->Deliver(Snapshot(6, 11));
  Frame();
  EXPECT_EQ(events_, (std::vector<std::string>{"connected", "spawned by 3", "registering", "snapshot 5 at 10",
                                               "calendar", "snapshot 6 at 11"}));
  // The spawned object is made from its blueprint and knows its name.
  brennik::GameObject* object = api::ObjectOf(spawned_, api::HandleKind::kObject);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->name(), "NetPlayerObject");
  EXPECT_EQ(vm().StringOf(api::GameObject_get_BlueprintName(vm(), spawned_)), "PlayerBlueprint");
  brennik::GameObject& local = engine().sceneManager().Active()->AddGameObject();
  EXPECT_EQ(api::GameObject_get_BlueprintName(vm(), api::Handle(local)).tag, bk::kTagNull)
      << "an object the network did not spawn has no blueprint";
}

TEST_F(NetworkManagerTest, ADamagedOrUnhandledMessageIsDroppedAndLoggedAndTheNextStillArrives) {
  net::PayloadWriter shortPayload;
  shortPayload.Int32(5);  // the stamp is missing
  Bytes cut = Snapshot(1, 1);
  cut.resize(cut.size() - 3);
  struct Case {
    const char* why;
    Bytes frame;
    const char* logged;
  } cases[] = {
      {"a frame of an unknown kind", {1, 0, 0, 0, 0x7F}, api::kMalformedMessage},
      {"a frame cut short by the sender", cut, api::kMalformedMessage},
      {"a message shorter than the fields its handler reads",
       net::EncodeFrame(net::Rpc{kServerObject, kSnapshotId, shortPayload.bytes()}), api::kMalformedMessage},
      {"a message id nobody handles", net::EncodeFrame(net::Rpc{kServerObject, 0x12345678u, {}}), "no handler"},
      {"a message to an object that was never spawned", net::EncodeFrame(net::Rpc{999, kSnapshotId, {}}),
       "no handler"},
      {"a spawn of a blueprint nobody registered", net::EncodeFrame(net::Spawn{501, 3, "Other"}), "dropped"},
      {"a join sent to the client", net::EncodeFrame(net::Join{1, "x"}), "not sent to a client"},
  };
  Joined();
  int32_t next = 100;
  for (const Case& c : cases) {
    events_.clear();
    link_->Deliver(c.frame);
    link_->Deliver(Snapshot(next, 1));
    Frame();
    EXPECT_EQ(events_, std::vector<std::string>{"snapshot " + std::to_string(next) + " at 1"}) << c.why;
    EXPECT_TRUE(Logged(c.logged)) << c.why;
    EXPECT_TRUE(api::NetworkManager_get_IsClientMode(vm())) << c.why << ": the connection stays";
    ++next;
  }
}

TEST_F(NetworkManagerTest, DisconnectedIsRaisedOnceHoweverTheConnectionEnds) {
  struct Case {
    const char* why;
    std::function<void(NetworkManagerTest&)> end;
  } cases[] = {
      {"the server closes", [](NetworkManagerTest& t) { t.link_->Deliver(net::EncodeFrame(net::Close{})); }},
      {"the connection breaks", [](NetworkManagerTest& t) { t.link_->End(); }},
      {"the server refuses the join", [](NetworkManagerTest& t) { t.link_->Deliver(net::EncodeFrame(net::JoinRefused{})); }},
      {"the client stops", [](NetworkManagerTest& t) { api::NetworkManager_Stop(t.vm()); }},
      {"a close, then the break, then a stop",
       [](NetworkManagerTest& t) {
         t.link_->Deliver(net::EncodeFrame(net::Close{}));
         t.link_->End();
         t.Frame();
         api::NetworkManager_Stop(t.vm());
       }},
  };
  for (const Case& c : cases) {
    link_->TakeSent();
    Joined();
    uint64_t local = api::GameObject_get_Id(vm(), spawned_);
    c.end(*this);
    Frame();
    Frame();
    EXPECT_EQ(Count("disconnected"), 1) << c.why;
    EXPECT_FALSE(api::NetworkManager_get_IsClientMode(vm())) << c.why;
    EXPECT_EQ(engine().FindObject(local), nullptr) << c.why << ": the spawned object goes with its connection";
    api::NetworkManager_Stop(vm());
    EXPECT_EQ(Count("disconnected"), 1) << c.why << ": a stop after the end raises nothing";
    EXPECT_TRUE(link_->closedByClient) << c.why;
  }
}

TEST_F(NetworkManagerTest, ARemoteCallToTheServerCarriesTheWrittenPayloadOnceJoined) {
  bk::ObjectHeader* closure = vm().NewInstance(rt::TypeTable[ty::ActionSendClosure]);
  auto send = [&] {
    api::NetworkManager_SendServerRpc(vm(), bk::Value::Object(player_), kRequestId, true, bk::Value(),
                                      Delegate(closure, meth::ActionSendClosure_Write));
  };
  ASSERT_TRUE(Start());
  link_->TakeSent();
  send();
  EXPECT_TRUE(link_->TakeSent().empty()) << "before the join is accepted nothing is sent";
  EXPECT_TRUE(Logged("not connected"));

  link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
  link_->Deliver(net::EncodeFrame(net::Spawn{kServerObject, 3, "PlayerBlueprint"}));
  Frame();
  send();
  std::vector<Bytes> sent = link_->TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  std::string error;
  auto frame = net::DecodeFrame(sent[0], &error);
  ASSERT_TRUE(frame) << error;
  const net::Rpc& rpc = std::get<net::Rpc>(*frame);
  EXPECT_EQ(rpc.objectId, kServerObject) << "addressed by the server's id of the object";
  EXPECT_EQ(rpc.messageId, kRequestId);
  net::PayloadReader r(rpc.payload);
  uint64_t stamp = 0;
  int32_t code = 0;
  ASSERT_TRUE(r.UInt64(&stamp));
  ASSERT_TRUE(r.Int32(&code));
  EXPECT_EQ(stamp, 9u);
  EXPECT_EQ(code, 45);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST_F(NetworkManagerTest, SeededRandomAndCutMessagesNeverCrashOrCorruptTheClient) {
  Joined();
  std::mt19937_64 rng(0xD15BA7C4ull);
  std::vector<Bytes> valid = {Snapshot(1, 2), net::EncodeFrame(net::Rpc{kServerObject, kCalendarId, {1, 2}}),
                              net::EncodeFrame(net::Spawn{kServerObject + 1, 3, "PlayerBlueprint"}),
                              net::EncodeFrame(net::JoinAccepted{3})};
  for (int i = 0; i < 1500; ++i) {
    Bytes b;
    if (i % 3 == 0) {
      b.resize(rng() % 48);
      for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    } else {
      b = valid[rng() % valid.size()];
      b.resize(4 + rng() % (b.size() - 3));
      if (rng() % 2 == 0 && b.size() > 4) b[4 + rng() % (b.size() - 4)] ^= static_cast<uint8_t>(1 + rng() % 255);
      // Fix the length up half the time, so damaged bodies reach their readers.
      if (rng() % 2 == 0) {
        uint32_t n = static_cast<uint32_t>(b.size() - 4);
        for (int k = 0; k < 4; ++k) b[static_cast<size_t>(k)] = static_cast<uint8_t>(n >> (8 * k));
      }
    }
    // Never a close or a refusal: the connection must outlive the damage.
    if (b.size() > 4 && (b[4] == static_cast<uint8_t>(net::FrameKind::kClose) ||
                         b[4] == static_cast<uint8_t>(net::FrameKind::kJoinRefused)))
      b[4] = 0x7F;
    link_->Deliver(std::move(b));
    if (i % 50 == 49) Frame();
  }
  Frame();
  events_.clear();
  link_->Deliver(Snapshot(4242, 7));
  Frame();
  EXPECT_EQ(events_.back(), "snapshot 4242 at 7") << "the client still takes whole messages";
  EXPECT_TRUE(api::NetworkManager_get_IsClientMode(vm()));
  EXPECT_EQ(Count("disconnected"), 0);
}

}  // namespace
