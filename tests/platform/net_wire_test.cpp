// The wire between client and server: every frame kind survives its
// encoding, the reader refuses each damaged form with nothing decoded, the
// stream splitter hands out whole frames however the bytes arrive, and
// seeded random and cut frames never crash the reader or the splitter.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "brennik/net_wire.hpp"

namespace {

namespace net = brennik::net;
using Bytes = std::vector<uint8_t>;

// Checks the frame encoding against bytes built by hand: a four-byte little-endian body length, a
// kind byte, then the fields. Header writes whatever length it is given, true or false, while
// Framed takes it from the body so that only the body can be at fault. DecodeFrame is given one
// complete frame, whereas FrameSplitter collects a stream in pieces and returns each frame with
// its header still on. The payload writer and reader are tested without a frame around them, and
// the last test feeds seeded damage to both the decoder and the splitter.
Bytes Header(uint32_t length) {
  return {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
          static_cast<uint8_t>(length >> 24)};
}
// A frame whose header claims the body's real length.
Bytes Framed(Bytes body) {
  // Framed({0x7F}) gives 1, 0, 0, 0, 0x7F.
  Bytes out = Header(static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(NetWire, EveryFrameKindReadsBackAsItWasWritten) {
  // The values expose width and order mistakes: a negative account id, an object id whose eight
  // bytes all differ, and a payload with a 0 in the middle and a 255 at the end.
  net::Join join{-7, std::string(64, 't')};
  net::Spawn spawn{0x1122334455667788ull, 3, "NetPlayerBlueprint"};
  net::Rpc rpc{42, 0x900D4DE7u, {1, 2, 3, 0, 255}};
  std::string error;

  auto j = net::DecodeFrame(net::EncodeFrame(join), &error);
  // ASSERT rather than EXPECT, because the lines after it dereference the result. A frame decoded
  // as the wrong kind also fails the test, since std::get throws.
  ASSERT_TRUE(j) << error;
  EXPECT_EQ(std::get<net::Join>(*j).accountId, -7);
  EXPECT_EQ(std::get<net::Join>(*j).token, join.token);

  auto a = net::DecodeFrame(net::EncodeFrame(net::JoinAccepted{~0ull}), &error);
  ASSERT_TRUE(a) << error;
  // All 64 bits are set, so an id narrowed on the way would not compare equal.
  EXPECT_EQ(std::get<net::JoinAccepted>(*a).clientId, ~0ull);

  auto s = net::DecodeFrame(net::EncodeFrame(spawn), &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(std::get<net::Spawn>(*s).objectId, spawn.objectId);
  EXPECT_EQ(std::get<net::Spawn>(*s).ownerClientId, 3u);
  EXPECT_EQ(std::get<net::Spawn>(*s).blueprint, spawn.blueprint);

  auto r = net::DecodeFrame(net::EncodeFrame(rpc), &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(std::get<net::Rpc>(*r).objectId, 42u);
  EXPECT_EQ(std::get<net::Rpc>(*r).messageId, 0x900D4DE7u);
  EXPECT_EQ(std::get<net::Rpc>(*r).payload, rpc.payload);

  // An empty payload is a message without fields, not a damaged frame.
  auto empty = net::DecodeFrame(net::EncodeFrame(net::Rpc{1, 2, {}}), &error);
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(std::get<net::Rpc>(*empty).payload.empty());

  // These two kinds consist of the kind byte alone, so the kind is all there is to compare.
  EXPECT_TRUE(std::holds_alternative<net::JoinRefused>(*net::DecodeFrame(net::EncodeFrame(net::JoinRefused{}), &error)));
  EXPECT_TRUE(std::holds_alternative<net::Close>(*net::DecodeFrame(net::EncodeFrame(net::Close{}), &error)));
}

TEST(NetWire, TheReaderRefusesShortOversizedAndMalformedFrames) {
  // The body is 14 bytes: the kind, 8 for the account id, 2 for the token count and 3 for "abc".
  // Cases that skip the first 4 bytes take this body without its header.
  Bytes join = net::EncodeFrame(net::Join{5, "abc"});
  Bytes spawn = net::EncodeFrame(net::Spawn{1, 2, "P"});
  Bytes rpc = net::EncodeFrame(net::Rpc{1, 2, {9}});
  // The header still claims 14 bytes while 13 follow it.
  Bytes joinCut(join.begin(), join.end() - 1);
  Bytes withExtra = join;
  withExtra.push_back(0);
  // Where a case uses Framed, the length is true and the refusal has to come from the kind or the
  // fields. In the others the length itself is out of range or disagrees with the bytes present:
  // {8, 0, 0, 0, 5, 1, 2} claims 8 and brings 3. Kinds run from 1 to 6, so 0 and 7 lie just
  // outside.
  struct Case {
    const char* why;
    Bytes bytes;
  } cases[] = {
      {"no bytes at all", {}},
      {"shorter than the length prefix", {1, 0, 0}},
      {"a body shorter than its length", {8, 0, 0, 0, 5, 1, 2}},
      {"a length of 0: there is no kind to read", Header(0)},
      {"a length one past the limit, refused before its body is read", Header(net::kMaxFrameBody + 1)},
      {"a length far past the limit", Header(0xFFFFFFFFu)},
      {"bytes after the length the header claims", withExtra},
      {"an unknown kind", Framed({0x7F})},
      {"the kind just past the last", Framed({7})},
      {"kind 0", Framed({0})},
      {"a join whose token ends early, header fixed up", [&] { Bytes b = Framed(Bytes(join.begin() + 4, join.end() - 1)); return b; }()},
      {"a join without its token count", Framed({1, 5, 0, 0, 0, 0, 0, 0, 0})},
      {"a join whose account id is cut", Framed({1, 5, 0, 0})},
      {"a token count beyond the text limit",
       Framed({1, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(net::kMaxWireText + 1),
               static_cast<uint8_t>((net::kMaxWireText + 1) >> 8)})},
      {"an accepted join without its client id", Framed({2, 1, 2, 3})},
      {"a refused join with a field", Framed({3, 0})},
      {"a spawn without its owner", Framed({4, 1, 0, 0, 0, 0, 0, 0, 0})},
      {"a spawn whose name runs past the body", Bytes(Framed(Bytes(spawn.begin() + 4, spawn.end() - 1)))},
      {"a remote call without its message id", Framed({5, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0})},
      {"a close with a field", Framed({6, 1})},
      {"a whole frame cut by one byte", joinCut},
      {"a remote call cut inside its header", Bytes(rpc.begin(), rpc.begin() + 3)},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by an earlier one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(net::DecodeFrame(c.bytes, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
  // At the limit itself the frame is whole.
  net::Rpc biggest{1, 2, Bytes(net::kMaxFrameBody - 13, 0xAB)};
  std::string error;
  // The 13 bytes taken off the payload are the kind (1), the object id (8) and the message id (4),
  // which makes the body exactly `kMaxFrameBody`.
  EXPECT_TRUE(net::DecodeFrame(net::EncodeFrame(biggest), &error)) << error;
  // One more byte puts the body over the limit, and the encoder throws instead of producing a
  // frame that the reader would refuse.
  biggest.payload.push_back(0);
  EXPECT_THROW(net::EncodeFrame(biggest), std::length_error);
}

TEST(NetWire, ATextFormNeverShowsTheJoinToken) {
  // One repeated letter lets a search for a single character catch even a partial leak. It works
  // as long as neither the mask nor the rest of the text contains a Q.
  std::string token(64, 'Q');
  std::string text = net::Describe(net::Join{12, token});
  EXPECT_EQ(text.find('Q'), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(net::kMaskedSecret)), std::string::npos) << text;
  // Only the token is masked; the account id stays readable.
  EXPECT_NE(text.find("12"), std::string::npos) << text;
}

TEST(NetWire, TheSplitterHandsOutWholeFramesHoweverTheBytesArrive) {
  Bytes stream;
  std::vector<Bytes> frames = {net::EncodeFrame(net::Join{1, "tok"}), net::EncodeFrame(net::Rpc{2, 3, {4, 5}}),
                               net::EncodeFrame(net::Close{})};
  for (const Bytes& f : frames) stream.insert(stream.end(), f.begin(), f.end());
  // The frames take 18, 19 and 5 bytes, 42 together. Chunks of 1 and 3 split the four-byte
  // headers, chunks of 7 complete the first frame on the third push, and the last size delivers
  // everything at once.
  for (size_t chunk : {size_t{1}, size_t{3}, size_t{7}, stream.size()}) {
    net::FrameSplitter splitter;
    std::vector<Bytes> out;
    for (size_t at = 0; at < stream.size(); at += chunk) {
      ASSERT_TRUE(splitter.Push(stream.data() + at, std::min(chunk, stream.size() - at)));
      // The splitter is emptied after each push, since one push may complete several frames.
      Bytes f;
      while (splitter.Next(&f)) out.push_back(f);
    }
    EXPECT_EQ(out, frames) << "chunks of " << chunk;
  }
}

TEST(NetWire, TheSplitterFailsForGoodOnALengthOutsideTheLimit) {
  struct Case {
    const char* why;
    uint32_t length;
  } cases[] = {{"zero", 0}, {"one past the limit", net::kMaxFrameBody + 1}};
  for (const Case& c : cases) {
    net::FrameSplitter splitter;
    Bytes good = net::EncodeFrame(net::Close{});
    Bytes bad = Header(c.length);
    Bytes stream = good;
    stream.insert(stream.end(), bad.begin(), bad.end());
    // A byte after the bad header, which must not be taken for the start of another frame.
    stream.push_back(6);
    splitter.Push(stream.data(), stream.size());
    Bytes f;
    EXPECT_TRUE(splitter.Next(&f)) << c.why << ": the whole frame before it is handed out";
    EXPECT_FALSE(splitter.Next(&f)) << c.why;
    // Next also returns false when it merely needs more bytes, so failed() is what tells the two
    // apart.
    EXPECT_TRUE(splitter.failed()) << c.why;
    // After a bad length there is no telling where the next frame begins, so even a good frame has
    // to be refused.
    EXPECT_FALSE(splitter.Push(good.data(), good.size())) << c.why << ": nothing after it is read";
    EXPECT_FALSE(splitter.Next(&f)) << c.why;
  }
}

TEST(NetWire, PayloadFieldsReadBackAndAShortFieldChangesNothing) {
  net::PayloadWriter w;
  // The highest and the lowest bit are set, so losing either half of the number shows.
  w.UInt64(0x8000000000000001ull);
  w.Int32(-2);
  w.Bool(true);
  // 8 + 4 + 1 bytes, with no tags or padding between the fields.
  EXPECT_EQ(w.bytes().size(), 13u);
  net::PayloadReader r(w.bytes());
  uint64_t stamp = 0;
  int32_t code = 0;
  bool flag = false;
  ASSERT_TRUE(r.UInt64(&stamp));
  ASSERT_TRUE(r.Int32(&code));
  ASSERT_TRUE(r.Bool(&flag));
  EXPECT_EQ(stamp, 0x8000000000000001ull);
  EXPECT_EQ(code, -2);
  EXPECT_TRUE(flag);
  net::PayloadReader shortOne(Bytes{1, 2, 3});
  int32_t untouched = 77;
  // Four bytes are needed and three are there. The refused read must change neither the target nor
  // the reader's position.
  EXPECT_FALSE(shortOne.Int32(&untouched));
  EXPECT_EQ(untouched, 77);
  EXPECT_EQ(shortOne.remaining(), 3u);
}

TEST(NetWire, SeededRandomAndCutFramesNeverCrashTheReaderOrTheSplitter) {
  // The fixed seed gives the same cases on every run, so a failure can be repeated.
  std::mt19937_64 rng(0x5EED0F1E7ull);
  std::vector<Bytes> valid = {net::EncodeFrame(net::Join{3, std::string(64, 'x')}),
                              net::EncodeFrame(net::Spawn{1, 2, "Blueprint"}),
                              net::EncodeFrame(net::Rpc{1, 0x6E123E38u, Bytes(20, 1)}),
                              net::EncodeFrame(net::JoinAccepted{9}), net::EncodeFrame(net::Close{})};
  int decoded = 0;
  for (int i = 0; i < 4000; ++i) {
    Bytes b;
    // Even rounds use up to 39 random bytes; odd rounds damage a real frame.
    if (i % 2 == 0) {
      b.resize(rng() % 40);
      for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
      if (b.size() >= 5 && rng() % 2 == 0) {
        // A plausible header, so the cases reach the bodies' readers.
        uint32_t n = static_cast<uint32_t>(b.size() - 4);
        // At most 35 bytes follow the header, so the low byte holds the length and the other three
        // are 0.
        b[0] = static_cast<uint8_t>(n);
        b[1] = b[2] = b[3] = 0;
        b[4] = static_cast<uint8_t>(1 + rng() % 6);
      }
    } else {
      b = valid[rng() % valid.size()];
      // The new size runs from 0 to the full size, so some frames stay whole.
      b.resize(rng() % (b.size() + 1));
      // The XOR value is between 1 and 255, never 0, so the chosen byte really changes.
      if (!b.empty() && rng() % 2 == 0) b[rng() % b.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    }
    std::string error;
    // Either result is fine here, because a changed payload byte still leaves a well-formed frame.
    if (net::DecodeFrame(b, &error)) ++decoded;
    // A new splitter for each case, since a failed one stays failed.
    net::FrameSplitter splitter;
    splitter.Push(b.data(), b.size());
    Bytes f;
    while (splitter.Next(&f)) EXPECT_LE(f.size(), net::kFrameHeader + net::kMaxFrameBody);
  }
  EXPECT_GT(decoded, 0) << "some cases are whole frames, so the readers past the header run";
}

}  // namespace
