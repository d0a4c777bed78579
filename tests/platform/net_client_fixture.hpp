// A client engine whose network handlers are method records the tests
// answer: the director's spawn, disconnect and connected handlers, the
// player's registration and two of its message handlers, and the action
// closure's writer. Each answer appends what happened to `events_`.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/net_wire.hpp"
#include "brennik/network.hpp"
#include "director/director_scene.hpp"
#include "support/engine_host.hpp"

namespace orv::test {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
namespace net = brennik::net;
using Bytes = std::vector<uint8_t>;

// Runs an engine whose client dials an in-memory link, so a test plays the server by delivering
// encoded frames and reads the outcome from `events_`. Start opens the connection, and delivered
// frames wait on the link until Frame runs the engine once. A spawn must be handled before any
// snapshot: its answer attaches `player_` to the new object, and the player's registration ties
// the message ids to the answers below. Calls the other way go through SendFromPlayer, whose
// payload the test sets in `writeStamp_` and `writeFields_`.
constexpr uint32_t kSnapshotId = 0x900D4DE7u;
constexpr uint32_t kCalendarId = 0x7666A0B6u;
constexpr uint32_t kRequestId = 0x6E123E38u;
constexpr uint64_t kServerObject = 500;
inline const std::string kToken(64, 'k');

// Members are built in declaration order before the constructor body runs, so `link_` and the
// answers exist by the time the engine is wired up. They are destroyed in reverse, which ends the
// answers while the host is still alive.
class NetClientTest : public ::testing::Test {
 public:
  // Over the in-memory link unless `tcp`.
  explicit NetClientTest(bool tcp = false) {
    // The factory copies the shared pointer, so the engine's transport and the test hold the same
    // link. It has to be set before Start, which opens the transport.
    if (!tcp)
      host_.engine->network().SetTransportFactory([link = link_] { return brennik::NewMemoryTransport(link); });
    host_.engine->sceneManager().CreateScene("Net");
    director_ = vm().NewInstance(rt::TypeTable[ty::GameDirector]);
    player_ = vm().NewInstance(rt::TypeTable[ty::NetPlayer]);
    api::NetworkManager_add_ObjectSpawned(vm(), Delegate(director_, meth::GameDirector_OnObjectSpawned));
    api::NetworkManager_add_Disconnected(vm(), Delegate(director_, meth::GameDirector_OnDisconnected));
    api::NetworkManager_add_Connected(vm(), Delegate(director_, meth::GameDirector_OnDevClientConnected));
    // Spawn frames name the key "PlayerBlueprint", while the object made from it is called
    // "NetPlayerObject". EXPECT is used because an ASSERT returns from its function, which a
    // constructor does not allow.
    EXPECT_TRUE(api::Prefab_RegisterFromJsonAt(vm(), Text("PlayerBlueprint"), Text(R"({"name": "NetPlayerObject"})"),
                                               Text("Blueprints/Player.json")));
  }

  bk::BkVm& vm() { return host_.vm(); }
  brennik::BrennikEngine& engine() { return *host_.engine; }
  bk::Value Text(const std::string& s) { return bk::Value::Object(vm().NewStringUtf8(s)); }
  bk::Value Delegate(bk::ObjectHeader* target, int32_t method) {
    return bk::Value::Object(vm().NewDelegate(target, rt::MethodTable[method]));
  }
  // False means that no client was started, either because the link refused to open or because one
  // is already running.
  bool Start(uint16_t port = 4100, const std::string& token = kToken, int64_t account = 77) {
    return api::NetworkManager_StartClient(vm(), Text("127.0.0.1"), port, Text(token), account);
  }
  void Frame() { engine().RunFrame(1.0 / 60); }
  // The head of a state snapshot: the stamp, the stock word, two more
  // words, the paused flag and the action result.
  static Bytes Snapshot(int32_t value, uint64_t stamp) {
    // The fields take 8 + 4 + 4 + 4 + 1 + 4 = 25 bytes and carry no tags, so their order and
    // widths must match the reads in `onSnapshot_`.
    net::PayloadWriter w;
    w.UInt64(stamp);
    w.Int32(value);
    w.Int32(0);
    w.Int32(0);
    w.Bool(false);
    w.Int32(0);
    return net::EncodeFrame(net::Rpc{kServerObject, kSnapshotId, w.bytes()});
  }
  // The server accepts and spawns this client's player object.
  void Joined() {
    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(Start());
    link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
    link_->Deliver(net::EncodeFrame(net::Spawn{kServerObject, 3, "PlayerBlueprint"}));
    Frame();
    // Drops "connected", "spawned by 3" and "registering", so a test sees just what happens after
    // the join.
    events_.clear();
  }
  bool Logged(const std::string& part) const {
    // Searches the engine's whole list of lines, so clearing `events_` does not hide earlier ones.
    for (const std::string& line : host_.engine->logLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  int Count(const std::string& event) const {
    int n = 0;
    // The whole text must match: "snapshot 5" does not count "snapshot 5 at 10".
    for (const std::string& e : events_) n += e == event ? 1 : 0;
    return n;
  }

  EngineHost host_;
  std::shared_ptr<brennik::MemoryLink> link_ = std::make_shared<brennik::MemoryLink>();
  bk::ObjectHeader* director_ = nullptr;
  bk::ObjectHeader* player_ = nullptr;
  std::vector<std::string> events_;
  // The object of the latest spawn, kept so that tests can ask for its id and blueprint name.
  bk::Value spawned_;

  // The director's handlers and the player's registration and handlers.
  AnsweredRecord<meth::GameDirector_OnObjectSpawned> onSpawned_{[this](const bk::Value* args, int32_t) {
    spawned_ = args[1];
    events_.push_back("spawned by " + std::to_string(static_cast<uint64_t>(args[3].AsInt64())));
    // The one `player_` is attached to whichever object was spawned, so repeated spawns in a test
    // share it.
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
    // Handlers are registered through the identity passed in. An id not registered here, such as
    // `kRequestId`, which the client itself sends, has no handler on this side.
    api::Self registrar{args[1].AsObject()};
    api::NetworkIdentity_RegisterClientRpcHandler(vm(), registrar, kSnapshotId,
                                                  Delegate(player_, meth::NetPlayer_OnStateSnapshot));
    api::NetworkIdentity_RegisterClientRpcHandler(vm(), registrar, kCalendarId,
                                                  Delegate(player_, meth::NetPlayer_OnCalendarState));
    return bk::Value();
  }};
  // Reads all of its fields before it keeps any, as the game's handlers do.
  bool lastPaused_ = false;
  int32_t lastResult_ = 0;
  uint64_t lastStamp_ = 0;
  AnsweredRecord<meth::NetPlayer_OnStateSnapshot> onSnapshot_{[this](const bk::Value* args, int32_t) {
    api::Self reader{args[1].AsObject()};
    // If the payload ends early, the failing read leaves the answer before the event is pushed. A
    // payload holding just the stamp stops at the next read and leaves no trace in `events_`.
    uint64_t stamp = api::NetMessageReader_ReadUInt64(vm(), reader);
    int32_t value = api::NetMessageReader_ReadInt32(vm(), reader);
    // These two words are not kept, but reading them moves the reader on to the paused flag.
    api::NetMessageReader_ReadInt32(vm(), reader);
    api::NetMessageReader_ReadInt32(vm(), reader);
    bool paused = api::NetMessageReader_ReadBool(vm(), reader);
    int32_t result = api::NetMessageReader_ReadInt32(vm(), reader);
    events_.push_back("snapshot " + std::to_string(value) + " at " + std::to_string(stamp));
    lastStamp_ = stamp;
    lastPaused_ = paused;
    lastResult_ = result;
    return bk::Value();
  }};
  AnsweredRecord<meth::NetPlayer_OnCalendarState> onCalendar_{[this](const bk::Value*, int32_t) {
    // The payload is not read, so one of any length is accepted.
    events_.push_back("calendar");
    return bk::Value();
  }};
  // What the writer writes: a stamp, then 32-bit fields.
  uint64_t writeStamp_ = 9;
  // With the defaults the payload is the stamp 9 and the number 45, 12 bytes in all.
  std::vector<int32_t> writeFields_ = {45};
  AnsweredRecord<meth::ActionSendClosure_Write> onWrite_{[this](const bk::Value* args, int32_t) {
    api::Self writer{args[1].AsObject()};
    api::NetMessageWriter_WriteUInt64(vm(), writer, writeStamp_);
    for (int32_t f : writeFields_) api::NetMessageWriter_WriteInt32(vm(), writer, f);
    return bk::Value();
  }};
  // A remote call from the player object, written by the writer above.
  void SendFromPlayer(uint32_t messageId) {
    // The closure only serves as the delegate's target. Its write method is answered by
    // `onWrite_`, which fills the message.
    bk::ObjectHeader* closure = vm().NewInstance(rt::TypeTable[ty::ActionSendClosure]);
    api::NetworkManager_SendServerRpc(vm(), bk::Value::Object(player_), messageId, true, bk::Value(),
                                      Delegate(closure, meth::ActionSendClosure_Write));
  }
};

}  // namespace orv::test
