// The server's state mirrored into the game over the in-memory link: the
// first state of a connection, the fields with documented ranges held to
// them, a hostile state that must not reach memory it does not own, the
// answer to the action in flight (accepted, refused, withheld and resent),
// another slot's state ignored, and the resend after a rejoin.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "online/online_game.hpp"

namespace orv::test {
namespace {

// Field n of a snapshot at index n; 5, 18 and 23 are flags.
using Fields = std::array<int64_t, 33>;

class Mirror : public ::testing::Test {
 public:
  // Joined, the player attached, its first poll taken.
  void SetUp() override {
    g.Join();
    g.TakeSent();
  }
  scr::GameDirector* d() { return g.director(); }

  // One update of the server: the slot, expedition and calendar states,
  // then the snapshot, as the server orders them.
  void State(Fields f, uint64_t ack = 0, int32_t slot = 1) {
    if (f[1] == 0) f[1] = stamp;
    net::PayloadWriter slotState;
    slotState.Int32(slot);
    slotState.Int32(1);
    for (int i = 3; i <= 14; ++i) slotState.Int32(0);
    g.Send(kSlotStateId, slotState);
    net::PayloadWriter trip;
    for (int i = 1; i <= 9; ++i) trip.Int32(i == 7 ? -1 : 0);
    trip.UInt64(ack);
    trip.Int32(0);
    g.Send(kExpeditionStateId, trip);
    net::PayloadWriter snapshot;
    snapshot.UInt64(static_cast<uint64_t>(f[1]));
    for (int n = 2; n <= 32; ++n) {
      if (n == 5 || n == 18 || n == 23) snapshot.Bool(f[n] != 0);
      else snapshot.Int32(static_cast<int32_t>(f[n]));
    }
    g.Send(kStateSnapshotId, snapshot);
    g.Frame();
  }
  // A plain state: stock 200, base level 2, the given result.
  Fields Plain(int32_t result = 0) {
    Fields f{};
    f[2] = 200;
    f[3] = 2;
    f[6] = result;
    return f;
  }

  OnlineGame g;
  uint64_t stamp = 41;
};

TEST_F(Mirror, TheFirstStateBecomesTheGameAndTheConnectionIsMade) {
  d()->RetryAttempts = 2;
  Fields f = Plain();
  f[7] = 8192 * 0 + 1234;                         // the home tile
  f[15] = 3 + 16 * 1 + 4194304 * 2;               // worker 0's site work, worker 1's job, three workers
  f[16] = 2222, f[19] = 75, f[18] = 1;            // the kind-6 producer
  f[28] = 6 * 8192 + 2300, f[29] = 7 * 8192 + 2400;  // two queue entries
  State(f);
  scr::GameState* s = d()->State;
  EXPECT_EQ(d()->SnapshotsSeen, 1);
  EXPECT_EQ(s->MainStock, 200);
  EXPECT_EQ(s->BaseLevel, 2);
  EXPECT_EQ(s->Home->Tile, 1234);
  EXPECT_EQ(s->WorkerCount, 3);
  EXPECT_EQ(s->Worker1Job, 1);
  EXPECT_EQ(s->Kind6Producer->Tile, 2222);
  EXPECT_EQ(s->Kind6Producer->Stock, 75);
  EXPECT_EQ(s->Kind6Producer->Paused, 1);
  EXPECT_EQ(rt::ArrayLoadInt(g.run().engine().vm(), s->BuildQueue->Entries, 0), 6 * 8192 + 2300);
  EXPECT_EQ(rt::ArrayLoadInt(g.run().engine().vm(), s->BuildQueue->Entries, 1), 7 * 8192 + 2400);
  EXPECT_EQ(d()->RetryAttempts, 0);
  EXPECT_EQ(d()->ConnectWatchdog, 0.0f);
  EXPECT_EQ(g.Status(), LitText(lit::ConnectedText));
  EXPECT_EQ(g.Toast(), LitText(lit::ConnectedToast));
  bool reconnected = false;
  for (const std::string& l : g.run().log()) reconnected |= l == LitText(lit::ReconnectedLog);
  EXPECT_TRUE(reconnected) << "made again after retries";
}

// The game indexes by the worker count and the storage tier; whatever the
// server sends, they stay in their ranges.
TEST_F(Mirror, TheFieldsWithDocumentedRangesAreHeldToThem) {
  struct Case {
    const char* why;
    int64_t workersWord;  // field 15
    int64_t tierWord;     // field 27
    int32_t workers, tier;
  };
  const std::vector<Case> cases = {
      {"in range", 4194304 * 1, 32768 * 1, 2, 1},
      {"the top of each range", 4194304 * 2, 32768 * 2, 3, 2},
      {"above: a hundred workers, tier 3", 4194304 * 100, 32768 * 3, 3, 2},
      {"below: a negative word", -4194304 * 5, -32768, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Fields f = Plain();
    f[1] = static_cast<int64_t>(++stamp);
    f[15] = c.workersWord;
    f[27] = c.tierWord;
    State(f);
    EXPECT_EQ(d()->State->WorkerCount, c.workers);
    EXPECT_EQ(d()->State->StorageTier, c.tier);
  }
}

// Extreme words in every field: the game may refuse them, frame by frame,
// but never reaches outside its arrays (the sanitizer build watches), and a
// sane state afterwards is mirrored as usual.
TEST_F(Mirror, AHostileStateReachesNoMemoryItDoesNotOwn) {
  for (int64_t v : {int64_t{INT32_MIN}, int64_t{INT32_MAX}, int64_t{-1}, int64_t{8191}, int64_t{-8191}}) {
    SCOPED_TRACE(v);
    Fields f;
    f.fill(v);
    f[1] = static_cast<int64_t>(++stamp);
    State(f);
    for (int i = 0; i < 3; ++i) g.Frame();
  }
  Fields f = Plain();
  f[1] = static_cast<int64_t>(++stamp);
  State(f);
  EXPECT_EQ(d()->State->MainStock, 200);
}

TEST_F(Mirror, TheAnswerToTheActionInFlightIsShownOnce) {
  struct Case {
    const char* why;
    int32_t code;
    int32_t result;
    int32_t toast;
  };
  const std::vector<Case> cases = {
      {"accepted", 2, 1, lit::OverviewDoneText},
      {"refused", 2, -1, lit::OverviewRefusedText},
      {"refused by the server, with its own text whatever the code", 45, -2, lit::ServerRefusedText},
  };
  State(Plain());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const uint64_t based = stamp;
    bodies::GameDirector_SendAction(g.run().engine().vm(), d(), c.code, 0);
    EXPECT_EQ(d()->PendingStamp, based);
    EXPECT_EQ(g.TakeSent().requests, (std::vector<Request>{{based, c.code, 0, 1}}));
    ++stamp;
    State(Plain(c.result), based);
    EXPECT_EQ(d()->PendingStamp, 0u);
    EXPECT_EQ(g.Toast(), LitText(c.toast));
    EXPECT_EQ(g.Status(), LitText(lit::ConnectedText));
  }
}

// No answer yet (another stamp, or the result 0): the action stays pending
// and goes out again with every poll, three seconds apart.
TEST_F(Mirror, AWithheldAnswerIsAskedForAgainWithTheSameStamp) {
  State(Plain());
  bodies::GameDirector_SendAction(g.run().engine().vm(), d(), 1, 0);
  g.TakeSent();
  State(Plain(1), /*ack=*/stamp - 1);  // the answer to an older request
  State(Plain(0), /*ack=*/stamp);      // this request's stamp, but no result
  EXPECT_EQ(d()->PendingStamp, stamp);
  g.TakeSent();
  for (int i = 0; i < 29; ++i) g.Frame();
  EXPECT_TRUE(g.TakeSent().requests.empty()) << "not before three seconds";
  g.Frame();
  g.Frame();
  EXPECT_EQ(g.TakeSent().requests, (std::vector<Request>{{stamp, 1, 0, 1}}));
}

TEST_F(Mirror, AnotherSlotsStateIsNeitherMirroredNorCountedAndPollsGoOn) {
  State(Plain());
  Fields other = Plain();
  other[2] = 999;
  other[1] = static_cast<int64_t>(++stamp);
  State(other, 0, /*slot=*/2);
  EXPECT_EQ(d()->State->MainStock, 200);
  EXPECT_EQ(d()->SnapshotsSeen, 1);
  EXPECT_GT(d()->ConnectWatchdog, 0.0f);
  g.TakeSent();
  for (int i = 0; i < 11; ++i) g.Frame();
  EXPECT_EQ(g.TakeSent().requests, (std::vector<Request>{{0, 0, 0, 1}})) << "a poll a second";
}

// The action in flight when the connection was lost goes out again, with
// its old stamp, on the first state of the next connection.
TEST_F(Mirror, TheFirstStateAfterARejoinSendsThePendingActionAgain) {
  State(Plain());
  bodies::GameDirector_SendAction(g.run().engine().vm(), d(), 2, 0);
  const uint64_t based = stamp;
  g.link().End();
  g.Frame();
  ASSERT_EQ(d()->ReconnectPending, 1);
  EXPECT_EQ(g.Toast(), LitText(lit::LostWithoutCredentialToast));
  g.HandOver();
  g.Frame();
  g.AcceptAndSpawn();
  g.Frame();
  g.TakeSent();
  stamp = 70;
  State(Plain());
  EXPECT_EQ(g.Status(), LitText(lit::ConnectedResendingText));
  EXPECT_EQ(g.Toast(), LitText(lit::ResendingToast));
  EXPECT_EQ(g.TakeSent().requests, (std::vector<Request>{{based, 2, 0, 1}}));
  EXPECT_EQ(d()->PendingStamp, based);
  State(Plain(1), based);
  EXPECT_EQ(d()->PendingStamp, 0u);
  EXPECT_EQ(g.Toast(), LitText(lit::OverviewDoneText));
}

// The whole client's dispatch, the player's real handlers and the mirror
// behind them, fed seeded random messages: the game's messages whole with
// random words, cut short or with a byte flipped, and frames of random bytes.
// Nothing crashes or reaches outside its memory (the sanitizer build
// watches), the connection stays, and a sane state afterwards is mirrored.
TEST_F(Mirror, SeededRandomAndCutMessagesNeverBreakTheHandlersOrTheMirror) {
  std::mt19937_64 rng(0x0A1D17ull);
  // The game's messages with their field counts: Int32s, except where noted.
  auto randomWord = [&]() -> int32_t {
    switch (rng() % 4) {
      case 0: return static_cast<int32_t>(rng());
      case 1: return static_cast<int32_t>(rng() % 16) - 4;
      case 2: return static_cast<int32_t>(rng() % 4) == 0 ? INT32_MIN : INT32_MAX;
      default: return static_cast<int32_t>(rng() % 70000);
    }
  };
  auto whole = [&](uint32_t id) {
    net::PayloadWriter w;
    if (id == kStateSnapshotId) {
      w.UInt64(rng() % 3 == 0 ? rng() : ++stamp);
      for (int n = 2; n <= 32; ++n) {
        if (n == 5 || n == 18 || n == 23) w.Bool(rng() % 2 == 0);
        else w.Int32(randomWord());
      }
    } else if (id == kExpeditionStateId) {
      for (int i = 1; i <= 9; ++i) w.Int32(randomWord());
      w.UInt64(rng() % 2 == 0 ? 0 : rng());
      w.Int32(randomWord());
    } else {
      const int words = id == kSlotStateId ? 14 : id == kCalendarStateId ? 12 : 18;
      for (int i = 0; i < words; ++i) w.Int32(i == 0 && id == kSlotStateId && rng() % 2 == 0 ? 1 : randomWord());
    }
    return w.bytes();
  };
  const uint32_t ids[] = {kStateSnapshotId, kExpeditionStateId, kSlotStateId, kCalendarStateId, kOfflineReportId};
  int handled = 0;
  for (int i = 0; i < 1200; ++i) {
    const uint32_t id = ids[rng() % std::size(ids)];
    Bytes frame;
    switch (rng() % 4) {
      case 0:  // whole, random words
        frame = net::EncodeFrame(net::Rpc{kPlayerObject, id, whole(id)});
        ++handled;
        break;
      case 1: {  // cut short
        Bytes payload = whole(id);
        payload.resize(rng() % payload.size());
        frame = net::EncodeFrame(net::Rpc{kPlayerObject, id, payload});
        break;
      }
      case 2: {  // a byte of the frame flipped, its length kept true
        frame = net::EncodeFrame(net::Rpc{kPlayerObject, id, whole(id)});
        frame[4 + rng() % (frame.size() - 4)] ^= static_cast<uint8_t>(1 + rng() % 255);
        break;
      }
      default: {  // random bytes under a true length
        frame.resize(5 + rng() % 60);
        for (uint8_t& b : frame) b = static_cast<uint8_t>(rng());
        const uint32_t n = static_cast<uint32_t>(frame.size() - 4);
        for (int k = 0; k < 4; ++k) frame[static_cast<size_t>(k)] = static_cast<uint8_t>(n >> (8 * k));
      }
    }
    // Never a close or a refusal: the connection must outlive the damage.
    if (frame[4] == static_cast<uint8_t>(net::FrameKind::kClose) ||
        frame[4] == static_cast<uint8_t>(net::FrameKind::kJoinRefused))
      frame[4] = 0x7F;
    g.link().Deliver(std::move(frame));
    // Frames far apart enough that the watchdog stays quiet between states.
    if (i % 20 == 19) g.Frame(0.01);
  }
  g.Frame(0.01);
  ASSERT_GT(handled, 100);
  EXPECT_GT(d()->SnapshotsSeen, 10) << "random states reached the mirror";
  EXPECT_EQ(d()->Online, 1);
  EXPECT_EQ(d()->ReconnectPending, 0) << "no damage ends the connection";
  stamp += 1000;
  State(Plain());
  EXPECT_EQ(d()->State->MainStock, 200);
  EXPECT_EQ(d()->State->BaseLevel, 2);
}

}  // namespace
}  // namespace orv::test
