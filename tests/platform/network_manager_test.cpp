// The network manager in client mode over the in-memory transport: what the
// client sends, the order in which received messages reach the scripts (on
// the frame, never before), damaged and unhandled messages dropped with the
// next one still arriving, and Disconnected raised exactly once however the
// connection ends. The script handlers are method records the tests answer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net_client_fixture.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
namespace api = brennik::bkscript::api;
namespace net = brennik::net;
using NetworkManagerTest = orv::test::NetClientTest;
using orv::test::kServerObject;
using orv::test::kSnapshotId;
using orv::test::kCalendarId;
using orv::test::kRequestId;
using orv::test::kToken;
using orv::test::AnsweredRecord;
namespace bk = brennik::bkscript;
namespace meth = orv::meth;
namespace ty = orv::ty;
namespace rt = orv::rt;

// Drives a client from Start to its end by delivering server frames on the link, running the
// engine frame by frame and comparing the exact list of script events. Messages to the player need
// the accepted join and the spawn before them, which Joined does in one go where the joining
// itself is not under test. Tests that loop over cases keep the same engine and link throughout,
// so each round clears the events or joins again before it checks anything. What the client sends
// is taken from the link and decoded back into fields.
TEST_F(NetworkManagerTest, TheClientJoinsWithItsTokenAndIsConnectedOnlyOnceTheServerAccepts) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(link_->opened);
  EXPECT_EQ(link_->openedHost, "127.0.0.1");
  EXPECT_EQ(link_->openedPort, 4100);
  // The join goes out during Start itself, before any frame has run.
  std::vector<Bytes> sent = link_->TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  std::string error;
  auto join = net::DecodeFrame(sent[0], &error);
  ASSERT_TRUE(join) << error;
  EXPECT_EQ(std::get<net::Join>(*join).token, kToken);
  EXPECT_EQ(std::get<net::Join>(*join).accountId, 77);
  // Client mode is on from Start, not from the server's answer.
  EXPECT_TRUE(api::NetworkManager_get_IsClientMode(vm()));
  EXPECT_FALSE(Start()) << "a second client while one runs";

  Frame();
  EXPECT_TRUE(events_.empty()) << "nothing is raised before the server answers";
  // The local client id stays 0 until the accepted join brings the real one.
  EXPECT_EQ(api::NetworkManager_get_LocalClientId(vm()), 0u);
  link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
  EXPECT_TRUE(events_.empty()) << "a received frame waits for the frame";
  Frame();
  EXPECT_EQ(events_, std::vector<std::string>{"connected"});
  EXPECT_EQ(api::NetworkManager_get_LocalClientId(vm()), 3u);
  for (const std::string& line : engine().logLines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(NetworkManagerTest, TheJoinTokenIsInNoLogLineAndNoRecordsTextForm) {
  // Made before Start so that the starting call falls within the recording.
  orv::test::RecordedCalls recorded;
  ASSERT_TRUE(Start());
  link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
  Frame();
  api::NetworkManager_Stop(vm());
  std::vector<api::EngineCall> starts = recorded.log.CallsOf("NetworkManager_StartClient");
  // Without this check, a call that was never recorded would also pass the search for the token.
  ASSERT_EQ(starts.size(), 1u) << "the call is still recorded";
  std::ostringstream text;
  for (const api::EngineCall& call : recorded.log.calls()) text << call << "\n";
  EXPECT_EQ(text.str().find(kToken), std::string::npos);
  for (const std::string& line : engine().logLines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(NetworkManagerTest, AClientThatCannotReachTheServerDoesNotStart) {
  // Set before Start, because that is when the link is opened.
  link_->refuseOpen = true;
  EXPECT_FALSE(Start());
  EXPECT_FALSE(api::NetworkManager_get_IsClientMode(vm()));
  // Runs a frame so that an event held back until then would show.
  Frame();
  EXPECT_TRUE(events_.empty()) << "a client that never started is never disconnected";
}

TEST_F(NetworkManagerTest, ReceivedMessagesReachTheScriptsInTheirOrderOnTheFrame) {
  ASSERT_TRUE(Start());
  // All five frames are waiting when the single Frame runs, so the handlers registered by the
  // spawn must already serve the snapshot that follows it in the same pass.
  link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
  link_->Deliver(net::EncodeFrame(net::Spawn{kServerObject, 3, "PlayerBlueprint"}));
  link_->Deliver(Snapshot(5, 10));
  link_->Deliver(net::EncodeFrame(net::Rpc{kServerObject, kCalendarId, {}}));
  link_->Deliver(Snapshot(6, 11));
  Frame();
  // The calendar stays between the two snapshots, which shows that messages are not grouped by id.
  EXPECT_EQ(events_, (std::vector<std::string>{"connected", "spawned by 3", "registering", "snapshot 5 at 10",
                                               "calendar", "snapshot 6 at 11"}));
  // The spawned object is made from its blueprint and knows its name.
  brennik::GameObject* object = api::ObjectOf(spawned_, api::HandleKind::kObject);
  ASSERT_NE(object, nullptr);
  // This name comes from the blueprint's JSON; the key it was registered under is checked next.
  EXPECT_EQ(object->name(), "NetPlayerObject");
  EXPECT_EQ(vm().StringOf(api::GameObject_get_BlueprintName(vm(), spawned_)), "PlayerBlueprint");
  // An object added to the scene by hand, for contrast with the spawned one.
  brennik::GameObject& local = engine().sceneManager().Active()->AddGameObject();
  EXPECT_EQ(api::GameObject_get_BlueprintName(vm(), api::Handle(local)).tag, bk::kTagNull)
      << "an object the network did not spawn has no blueprint";
}

// The messages of a frame are handled before any script's update of that
// frame, so the scripts always update over the latest server state.
TEST_F(NetworkManagerTest, AFramesMessagesAreHandledBeforeTheScriptsUpdate) {
  // This answer exists in this test alone, so the event lists of the others hold no "update".
  AnsweredRecord<meth::NetPlayer_Update> update{[this](const bk::Value*, int32_t) {
    events_.push_back("update");
    return bk::Value();
  }};
  Joined();
  Frame();
  // Shows first that a frame without messages gives exactly one update.
  ASSERT_EQ(events_, std::vector<std::string>{"update"}) << "the spawned player updates every frame";
  events_.clear();
  link_->Deliver(Snapshot(8, 2));
  Frame();
  EXPECT_EQ(events_, (std::vector<std::string>{"snapshot 8 at 2", "update"}));
}

TEST_F(NetworkManagerTest, ADamagedOrUnhandledMessageIsDroppedAndLoggedAndTheNextStillArrives) {
  net::PayloadWriter shortPayload;
  shortPayload.UInt64(5);  // the fields after the stamp are missing
  // The header still claims a body of 38 bytes, but after the cut only 35 follow it.
  Bytes cut = Snapshot(1, 1);
  cut.resize(cut.size() - 3);
  // `logged` is a part of the expected log line, not the whole of it.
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
  // Each case gets its own number, 100 to 106, so a snapshot from an earlier case cannot pass for
  // the one expected.
  int32_t next = 100;
  for (const Case& c : cases) {
    events_.clear();
    // The bad frame and a good one wait together, so dropping the first must not end the handling
    // of that frame's messages.
    link_->Deliver(c.frame);
    link_->Deliver(Snapshot(next, 1));
    Frame();
    // The single event also proves that the bad message left none, even where its handler had
    // begun to read.
    EXPECT_EQ(events_, std::vector<std::string>{"snapshot " + std::to_string(next) + " at 1"}) << c.why;
    EXPECT_TRUE(Logged(c.logged)) << c.why;
    EXPECT_TRUE(api::NetworkManager_get_IsClientMode(vm())) << c.why << ": the connection stays";
    ++next;
  }
}

TEST_F(NetworkManagerTest, DisconnectedIsRaisedOnceHoweverTheConnectionEnds) {
  struct Case {
    const char* why;
    // The fixture is passed in, so the lambdas in the table need no captures.
    std::function<void(NetworkManagerTest&)> end;
  } cases[] = {
      {"the server closes", [](NetworkManagerTest& t) { t.link_->Deliver(net::EncodeFrame(net::Close{})); }},
      {"the connection breaks", [](NetworkManagerTest& t) { t.link_->End(); }},
      {"the server refuses the join", [](NetworkManagerTest& t) { t.link_->Deliver(net::EncodeFrame(net::JoinRefused{})); }},
      {"the client stops", [](NetworkManagerTest& t) { api::NetworkManager_Stop(t.vm()); }},
      {"a close, then the break, then a stop",
       [](NetworkManagerTest& t) {
         // The close and the break are both waiting when the frame runs, and the stop comes after
         // the client has ended. The three together may raise only one event.
         t.link_->Deliver(net::EncodeFrame(net::Close{}));
         t.link_->End();
         t.Frame();
         api::NetworkManager_Stop(t.vm());
       }},
  };
  for (const Case& c : cases) {
    link_->TakeSent();
    // Starts a new client on the same engine, which works only if the previous round really ended
    // its own. It also clears the events, so the counts below belong to this round.
    Joined();
    // The id is read while the object still exists; after the end it serves to show that the
    // object is gone.
    uint64_t local = api::GameObject_get_Id(vm(), spawned_);
    c.end(*this);
    // The first frame handles the end, and the second would reveal an event raised again.
    Frame();
    Frame();
    EXPECT_EQ(Count("disconnected"), 1) << c.why;
    EXPECT_FALSE(api::NetworkManager_get_IsClientMode(vm())) << c.why;
    EXPECT_EQ(engine().FindObject(local), nullptr) << c.why << ": the spawned object goes with its connection";
    api::NetworkManager_Stop(vm());
    EXPECT_EQ(Count("disconnected"), 1) << c.why << ": a stop after the end raises nothing";
    // The client closes its side of the link even when the server ended the connection first.
    EXPECT_TRUE(link_->closedByClient) << c.why;
  }
}

TEST_F(NetworkManagerTest, ARemoteCallToTheServerCarriesTheWrittenPayloadOnceJoined) {
  auto send = [&] { SendFromPlayer(kRequestId); };
  ASSERT_TRUE(Start());
  // Removes the join from the sent frames, so that whatever is found later comes from the remote
  // calls.
  link_->TakeSent();
  send();
  EXPECT_TRUE(link_->TakeSent().empty()) << "before the join is accepted nothing is sent";
  EXPECT_TRUE(Logged("not connected"));

  link_->Deliver(net::EncodeFrame(net::JoinAccepted{3}));
  link_->Deliver(net::EncodeFrame(net::Spawn{kServerObject, 3, "PlayerBlueprint"}));
  Frame();
  send();
  std::vector<Bytes> sent = link_->TakeSent();
  // Exactly one frame: the call made before the join was accepted was dropped, not kept for later.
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
  // 9 and 45 are the fixture's defaults for the written stamp and field.
  EXPECT_EQ(stamp, 9u);
  EXPECT_EQ(code, 45);
  // Nothing follows the 12 written bytes, so the client adds nothing of its own to the payload.
  EXPECT_EQ(r.remaining(), 0u);
}

TEST_F(NetworkManagerTest, SeededRandomAndCutMessagesNeverCrashOrCorruptTheClient) {
  // Joins first so that the player's handlers are registered and damaged messages can get as far
  // as their reads.
  Joined();
  std::mt19937_64 rng(0xD15BA7C4ull);
  // Besides the two handled messages, this includes a spawn of a second object and a repeated
  // accept, which a joined client must also survive.
  std::vector<Bytes> valid = {Snapshot(1, 2), net::EncodeFrame(net::Rpc{kServerObject, kCalendarId, {1, 2}}),
                              net::EncodeFrame(net::Spawn{kServerObject + 1, 3, "PlayerBlueprint"}),
                              net::EncodeFrame(net::JoinAccepted{3})};
  for (int i = 0; i < 1500; ++i) {
    Bytes b;
    // Every third message is pure noise of up to 47 bytes; the others start from a real frame.
    if (i % 3 == 0) {
      b.resize(rng() % 48);
      for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    } else {
      b = valid[rng() % valid.size()];
      // The new size lies between 4 and the full size, so the header always stays whole. An
      // accepted join of 13 bytes ends up with 4 to 13.
      b.resize(4 + rng() % (b.size() - 3));
      // With a size of 4 there is no body byte to change, and the modulo would divide by zero.
      if (rng() % 2 == 0 && b.size() > 4) b[4 + rng() % (b.size() - 4)] ^= static_cast<uint8_t>(1 + rng() % 255);
      // Fix the length up half the time, so damaged bodies reach their readers.
      if (rng() % 2 == 0) {
        uint32_t n = static_cast<uint32_t>(b.size() - 4);
        // Writes the length low byte first, as the wire has it.
        for (int k = 0; k < 4; ++k) b[static_cast<size_t>(k)] = static_cast<uint8_t>(n >> (8 * k));
      }
    }
    // Never a close or a refusal: the connection must outlive the damage.
    if (b.size() > 4 && (b[4] == static_cast<uint8_t>(net::FrameKind::kClose) ||
                         b[4] == static_cast<uint8_t>(net::FrameKind::kJoinRefused)))
      b[4] = 0x7F;
    link_->Deliver(std::move(b));
    // Fifty messages pile up before each frame, so damaged and whole ones are handled in one pass.
    // The 1500 rounds make 30 such batches, the last one ending with the loop.
    if (i % 50 == 49) Frame();
  }
  Frame();
  // Removes what the surviving messages left behind, so that the check below sees the new
  // snapshot.
  events_.clear();
  link_->Deliver(Snapshot(4242, 7));
  Frame();
  EXPECT_EQ(events_.back(), "snapshot 4242 at 7") << "the client still takes whole messages";
  EXPECT_TRUE(api::NetworkManager_get_IsClientMode(vm()));
  EXPECT_EQ(Count("disconnected"), 0);
}

}  // namespace
