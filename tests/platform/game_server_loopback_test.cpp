// The client's network manager over real TCP against the test game server
// on the loopback address: joins accepted only with a token issued for the
// account, the spawn of the player object, a request answered by the
// server's state messages, a resent request applied once, requests on
// another client's object ignored, and a dropped connection raising
// Disconnected once. Each case starts its own server; the waits are bounded
// by frame counts, never measured.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <iterator>
#include <random>
#include <fstream>
#include <thread>

#include "assembly/bodies.hpp"
#include "brennik/application.hpp"
#include "assembly/layouts.hpp"
#include "runtime/tables.hpp"
#include "platform/net_client_fixture.hpp"
#include "support/temp_folder.hpp"
#include "support/test_game_server.hpp"

namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
namespace net = brennik::net;
namespace lit = orv::lit;
namespace rt = orv::rt;
using orv::test::kToken;
using orv::test::kRequestId;

constexpr int64_t kAccount = 77;
constexpr int32_t kPause = 2;
constexpr int32_t kUnknownCode = 99;

std::string Literal(int32_t index) {
  const bk::StringObject* s = rt::Literal(index);
  std::string out;
  for (int32_t i = 0; i < s->length; ++i) out += static_cast<char>(s->units[i]);
  return out;
}

class GameServerLoopback : public orv::test::NetClientTest {
 public:
  GameServerLoopback() : NetClientTest(/*tcp=*/true) {
    std::ofstream(tokens_) << "12 " << std::string(64, 'z') << "\n" << kAccount << " " << kToken << "\n";
    server_ = std::make_unique<orv::test::TestGameServer>(tokens_.string(), Literal(lit::ServerPortVariable));
    EXPECT_TRUE(api::Prefab_RegisterFromJsonAt(vm(), Text(Literal(lit::PlayerBlueprintName)), Text("{}"),
                                               Text(Literal(lit::PlayerBlueprintResource))));
  }

  // The port the harness handed over, read where the client reads it.
  uint16_t Port() {
    auto text = brennik::ProcessEnvironmentValue(Literal(lit::ServerPortVariable));
    return text ? static_cast<uint16_t>(std::stoi(*text)) : 0;
  }
  bool FramesUntil(const std::function<bool()>& done) {
    return orv::test::FramesUntil([&] { Frame(); }, done, 4000);
  }
  bool JoinAndSpawn(int64_t account = kAccount, const std::string& token = kToken) {
    if (!Start(Port(), token, account)) return false;
    return FramesUntil([&] { return Count("registering") == 1 || Count("disconnected") == 1; }) &&
           Count("registering") == 1;
  }
  // A request from the player object, then frames until its answer.
  bool Request(uint64_t stamp, int32_t code, int32_t argument = 0) {
    writeStamp_ = stamp;
    writeFields_ = {code, argument, 1};
    size_t before = events_.size();
    SendFromPlayer(kRequestId);
    return FramesUntil([&] { return events_.size() > before && events_.back().rfind("snapshot", 0) == 0; });
  }

  int Snapshots() const {
    int n = 0;
    for (const std::string& e : events_) n += e.rfind("snapshot", 0) == 0 ? 1 : 0;
    return n;
  }

  orv::test::TempFolder folder_;
  std::filesystem::path tokens_ = std::filesystem::path(folder_.path()) / "issued.txt";
  std::unique_ptr<orv::test::TestGameServer> server_;
};

TEST_F(GameServerLoopback, AJoinWithAnIssuedTokenIsAcceptedAndThePlayerObjectSpawned) {
  ASSERT_NE(Port(), 0) << "the server started and its port is in the environment";
  ASSERT_TRUE(JoinAndSpawn());
  ASSERT_GE(events_.size(), 3u);
  EXPECT_EQ(events_[0], "connected");
  EXPECT_EQ(events_[1], "spawned by " + std::to_string(api::NetworkManager_get_LocalClientId(vm())))
      << "the player object is this client's own";
  EXPECT_EQ(vm().StringOf(api::GameObject_get_BlueprintName(vm(), spawned_)), Literal(lit::PlayerBlueprintName));
}

TEST_F(GameServerLoopback, AJoinIsRefusedWithoutATokenIssuedForItsAccount) {
  struct Case {
    const char* why;
    int64_t account;
    std::string token;
  } cases[] = {
      {"a token nobody issued", kAccount, std::string(64, 'n')},
      {"a token issued for another account", kAccount, std::string(64, 'z')},
      {"the right token under another account", 78, kToken},
  };
  for (const Case& c : cases) {
    events_.clear();
    ASSERT_TRUE(Start(Port(), c.token, c.account)) << c.why;
    EXPECT_TRUE(FramesUntil([&] { return Count("disconnected") == 1; })) << c.why;
    EXPECT_EQ(Count("connected"), 0) << c.why;
    EXPECT_EQ(Count("spawned by 1") + Count("registering"), 0) << c.why;
  }
  // Told to refuse, the server turns away even an issued token.
  ASSERT_TRUE(server_->Control("refuse"));
  events_.clear();
  ASSERT_TRUE(Start(Port()));
  EXPECT_TRUE(FramesUntil([&] { return Count("disconnected") == 1; }));
  EXPECT_EQ(Count("connected"), 0);
  ASSERT_TRUE(server_->Control("accept"));
  events_.clear();
  EXPECT_TRUE(JoinAndSpawn());
}

TEST_F(GameServerLoopback, ARequestIsAnsweredWithTheServersStateAndAResentOneIsAppliedOnce) {
  ASSERT_TRUE(JoinAndSpawn());
  // A poll: the state of a new game, packed by the model.
  ASSERT_TRUE(Request(0, 0));
  auto* fresh = static_cast<orv::scr::GameState*>(vm().NewInstance(rt::TypeTable[orv::ty::GameState]));
  orv::bodies::GameState_ctor(vm(), fresh);
  EXPECT_EQ(events_.back(), "snapshot " + std::to_string(fresh->MainStock) + " at 1");
  EXPECT_FALSE(lastPaused_);
  EXPECT_EQ(lastResult_, 0) << "no action answered yet";

  ASSERT_TRUE(Request(1, kPause));
  EXPECT_TRUE(lastPaused_);
  EXPECT_EQ(lastResult_, 1);
  EXPECT_EQ(lastStamp_, 2u) << "an applied action makes a new state";

  // The same request again, as after a lost answer: the remembered answer,
  // not a second pause (which the model would refuse).
  ASSERT_TRUE(Request(1, kPause));
  EXPECT_EQ(lastResult_, 1);
  EXPECT_EQ(lastStamp_, 2u);

  ASSERT_TRUE(Request(2, kUnknownCode));
  EXPECT_EQ(lastResult_, -2) << "a code the server does not apply is refused with its own text";
  ASSERT_TRUE(Request(3, kPause));
  EXPECT_EQ(lastResult_, -1) << "pausing a paused income is refused by the model";
}

TEST_F(GameServerLoopback, OnlyTheOwnerOfThePlayerObjectActsOnIt) {
  ASSERT_TRUE(JoinAndSpawn());
  // A second connection of its own account, speaking the wire directly.
  std::unique_ptr<brennik::Transport> other = brennik::NewTcpTransport();
  ASSERT_TRUE(other->Open("127.0.0.1", Port()));
  other->Send(net::EncodeFrame(net::Join{kAccount, kToken}));
  uint64_t otherObject = 0;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(FramesUntil([&] {
    while (other->Receive(&bytes))
      if (auto f = net::DecodeFrame(bytes, &error))
        if (auto* s = std::get_if<net::Spawn>(&*f)) otherObject = s->objectId;
    return otherObject != 0;
  }));
  // The server numbers the player objects in the order of the joins.
  uint64_t ownObject = otherObject - 1;
  // The other client pauses on this client's object, then polls on its own;
  // the answer to the poll comes after the pause was handled.
  auto request = [](uint64_t stamp, int32_t code) {
    net::PayloadWriter w;
    w.UInt64(stamp);
    w.Int32(code);
    w.Int32(0);
    w.Int32(1);
    return w.bytes();
  };
  other->Send(net::EncodeFrame(net::Rpc{ownObject, kRequestId, request(1, kPause)}));
  other->Send(net::EncodeFrame(net::Rpc{otherObject, kRequestId, request(0, 0)}));
  std::optional<bool> paused;
  ASSERT_TRUE(FramesUntil([&] {
    while (other->Receive(&bytes))
      if (auto f = net::DecodeFrame(bytes, &error))
        if (auto* r = std::get_if<net::Rpc>(&*f); r != nullptr && r->messageId == orv::test::kSnapshotId) {
          net::PayloadReader p(r->payload);
          uint64_t stamp;
          int32_t word;
          bool flag;
          if (p.UInt64(&stamp) && p.Int32(&word) && p.Int32(&word) && p.Int32(&word) && p.Bool(&flag)) paused = flag;
        }
    return paused.has_value();
  }));
  EXPECT_FALSE(*paused) << "a request on another client's object is not applied";
  other->Close();
  // The owner's own request is.
  ASSERT_TRUE(Request(1, kPause));
  EXPECT_TRUE(lastPaused_);
}

TEST_F(GameServerLoopback, ASilentServerReadsRequestsAndAnswersNoneUntilToldToSpeak) {
  ASSERT_TRUE(JoinAndSpawn());
  events_.clear();
  ASSERT_TRUE(server_->Control("silent"));
  writeStamp_ = 0;
  writeFields_ = {0, 0, 1};
  long long before = server_->RequestsRead();
  SendFromPlayer(kRequestId);
  bool read = false;
  for (int i = 0; i < 4000 && !read; ++i) {
    Frame();
    read = server_->RequestsRead() == before + 1;
  }
  ASSERT_TRUE(read) << "the server read the poll";
  ASSERT_TRUE(server_->Control("speak"));
  // A pause after speaking: its answer is the first snapshot since the
  // silence, since an answer to the poll would have come before it.
  writeStamp_ = 1;
  writeFields_ = {kPause, 0, 1};
  SendFromPlayer(kRequestId);
  ASSERT_TRUE(FramesUntil([&] { return lastResult_ == 1; }));
  EXPECT_EQ(Snapshots(), 1) << "the poll read while silent was never answered";
}

TEST_F(GameServerLoopback, ADroppedConnectionRaisesDisconnectedOnce) {
  ASSERT_TRUE(JoinAndSpawn());
  ASSERT_TRUE(server_->Control("drop"));
  EXPECT_TRUE(FramesUntil([&] { return Count("disconnected") == 1; }));
  for (int i = 0; i < 20; ++i) Frame();
  api::NetworkManager_Stop(vm());
  EXPECT_EQ(Count("disconnected"), 1);
  EXPECT_FALSE(api::NetworkManager_get_IsClientMode(vm()));
  // The same server takes the rejoin.
  events_.clear();
  EXPECT_TRUE(JoinAndSpawn());
}

}  // namespace

namespace {

// Seeded random and cut frames, each framed with its true length so that it
// reaches the server's frame reader, then a whole join and poll: the server
// is still there and answers (a sanitizer report would have ended it). The
// connection has not joined, so its requests are dropped unread; the
// request reader is fed as the owner by the next case.
TEST_F(GameServerLoopback, SeededRandomAndCutFramesNeverBreakTheServersReader) {
  std::mt19937_64 rng(0x5E4FE4ull);
  auto request = [](uint64_t objectId) {
    net::PayloadWriter w;
    w.UInt64(0);
    w.Int32(0);
    w.Int32(0);
    w.Int32(1);
    return net::EncodeFrame(net::Rpc{objectId, kRequestId, w.bytes()});
  };
  std::vector<std::vector<uint8_t>> valid = {net::EncodeFrame(net::Join{kAccount, kToken}), request(1000),
                                             net::EncodeFrame(net::Spawn{1, 2, "x"})};
  std::unique_ptr<brennik::Transport> raw = brennik::NewTcpTransport();
  ASSERT_TRUE(raw->Open("127.0.0.1", Port()));
  for (int i = 0; i < 600; ++i) {
    std::vector<uint8_t> body;
    if (i % 2 == 0) {
      body.resize(1 + rng() % 40);
      for (uint8_t& b : body) b = static_cast<uint8_t>(rng());
    } else {
      const std::vector<uint8_t>& v = valid[rng() % valid.size()];
      body.assign(v.begin() + 4, v.begin() + 4 + static_cast<std::ptrdiff_t>(1 + rng() % (v.size() - 4)));
      if (body.size() > 1 && rng() % 2 == 0) body[1 + rng() % (body.size() - 1)] ^= static_cast<uint8_t>(1 + rng() % 255);
    }
    // A close would end the case early; a join would take the connection's one join.
    if (body[0] == static_cast<uint8_t>(net::FrameKind::kClose) || body[0] == static_cast<uint8_t>(net::FrameKind::kJoin))
      body[0] = 0x7F;
    std::vector<uint8_t> frame = {static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8), 0, 0};
    frame.insert(frame.end(), body.begin(), body.end());
    raw->Send(std::move(frame));
  }
  raw->Send(net::EncodeFrame(net::Join{kAccount, kToken}));
  uint64_t object = 0;
  bool answered = false;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(FramesUntil([&] {
    while (raw->Receive(&bytes))
      if (auto f = net::DecodeFrame(bytes, &error)) {
        if (auto* s = std::get_if<net::Spawn>(&*f)) {
          object = s->objectId;
          raw->Send(request(object));
        }
        if (auto* r = std::get_if<net::Rpc>(&*f); r != nullptr && r->messageId == orv::test::kSnapshotId) answered = true;
      }
    return answered || raw->Ended();
  }));
  EXPECT_TRUE(answered) << "the server joined and answered after the damage";
  raw->Close();
  // And a client of the game still joins.
  EXPECT_TRUE(JoinAndSpawn());
}

// The requests of a joined owner, seeded and random: whole with any code,
// argument, stamp and slot (the placements at tiles off the map among them),
// cut short, or with a byte flipped. The server applies what it takes
// through the model and answers; afterwards it still answers a poll (a
// sanitizer report would have ended it) and has read the whole ones.
TEST_F(GameServerLoopback, SeededRandomRequestsOfTheOwnerNeverBreakTheServer) {
  std::mt19937_64 rng(0x0DDC0DEull);
  std::unique_ptr<brennik::Transport> raw = brennik::NewTcpTransport();
  ASSERT_TRUE(raw->Open("127.0.0.1", Port()));
  raw->Send(net::EncodeFrame(net::Join{kAccount, kToken}));
  uint64_t object = 0;
  std::vector<uint8_t> bytes;
  std::string error;
  int snapshots = 0;
  auto drain = [&] {
    while (raw->Receive(&bytes))
      if (auto f = net::DecodeFrame(bytes, &error)) {
        if (auto* spawn = std::get_if<net::Spawn>(&*f)) object = spawn->objectId;
        if (auto* r = std::get_if<net::Rpc>(&*f); r != nullptr && r->messageId == orv::test::kSnapshotId) ++snapshots;
      }
  };
  ASSERT_TRUE(FramesUntil([&] {
    drain();
    return object != 0 || raw->Ended();
  }));
  ASSERT_NE(object, 0u);

  const int32_t codes[] = {0, 1, 2, 3, 4, 21, kUnknownCode};
  auto word = [&]() -> int32_t {
    switch (rng() % 4) {
      case 0: return static_cast<int32_t>(rng());
      case 1: return static_cast<int32_t>(rng() % 8) - 2;
      case 2: return rng() % 2 == 0 ? INT32_MIN : INT32_MAX;
      default: return static_cast<int32_t>(rng() % 70000);
    }
  };
  int whole = 0;
  for (int i = 0; i < 800; ++i) {
    net::PayloadWriter w;
    w.UInt64(rng() % 3 == 0 ? rng() : rng() % 40);  // small stamps come back, so remembered answers are asked for
    w.Int32(rng() % 8 == 0 ? word() : codes[rng() % std::size(codes)]);
    w.Int32(word());
    w.Int32(rng() % 4 == 0 ? word() : 1);
    std::vector<uint8_t> payload = w.bytes();
    const int form = static_cast<int>(rng() % 3);
    if (form == 1) payload.resize(rng() % payload.size());
    if (form == 2) payload[rng() % payload.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    whole += form == 1 ? 0 : 1;
    raw->Send(net::EncodeFrame(net::Rpc{object, kRequestId, payload}));
    if (i % 50 == 49) drain();
  }
  const int before = snapshots;
  net::PayloadWriter poll;
  poll.UInt64(0);
  poll.Int32(0);
  poll.Int32(0);
  poll.Int32(1);
  raw->Send(net::EncodeFrame(net::Rpc{object, kRequestId, poll.bytes()}));
  EXPECT_TRUE(FramesUntil([&] {
    drain();
    return snapshots > before && server_->RequestsRead() == whole + 1;
  }));
  EXPECT_FALSE(raw->Ended()) << "the server kept the connection";
  EXPECT_EQ(server_->RequestsRead(), whole + 1) << "every whole request was read, and no cut one";
  raw->Close();
}

}  // namespace
