// The wire between a game client and a game server, shared by the engine's
// network manager and the test game server.
//
// A connection carries frames: a 32-bit little-endian body length, then the
// body: one byte naming the frame, then its fields. A body is never empty and
// never longer than kMaxFrameBody; a length outside that range ends the
// connection, since nothing after it can be trusted to start a frame.
//
//   Join         client to server: i64 account id, text join token
//   JoinAccepted server to client: u64 the client's id
//   JoinRefused  server to client: nothing; the server closes next
//   Spawn        server to client: u64 network object id, u64 owner client id,
//                text blueprint name
//   Rpc          either way: u64 network object id, u32 message id, then the
//                message's payload bytes up to the end of the body
//   Close        either way: nothing; the sender closes next
//
// A text is a 16-bit little-endian byte count, then that many UTF-8 bytes.
// A body whose fields run past its end, or that has bytes left after the
// last field of a fixed-shape frame, is malformed.
//
// The payload of a remote call is a fixed sequence of fields without tags:
// Int32 as 4 bytes and UInt64 as 8 bytes, little-endian, a Bool as one byte
// (0 false, anything else true). The engine's message reader and writer and
// the test server use the same PayloadWriter and PayloadReader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brennik::net {

inline constexpr size_t kFrameHeader = 4;
inline constexpr uint32_t kMaxFrameBody = 64 * 1024;
// A join token, a blueprint name: far below the 16-bit count.
inline constexpr size_t kMaxWireText = 1024;

enum class FrameKind : uint8_t {
  kJoin = 1,
  kJoinAccepted = 2,
  kJoinRefused = 3,
  kSpawn = 4,
  kRpc = 5,
  kClose = 6,
};

struct Join {
  int64_t accountId = 0;
  std::string token;  // secret: never in a log line or a text form
};
struct JoinAccepted {
  uint64_t clientId = 0;
};
struct JoinRefused {};
struct Spawn {
  uint64_t objectId = 0;
  uint64_t ownerClientId = 0;
  std::string blueprint;
};
struct Rpc {
  uint64_t objectId = 0;
  uint32_t messageId = 0;
  std::vector<uint8_t> payload;
};
struct Close {};

using Frame = std::variant<Join, JoinAccepted, JoinRefused, Spawn, Rpc, Close>;

// The whole frame, header included. A text longer than kMaxWireText or a
// payload that makes the body too long is a caller's error: it throws
// std::length_error rather than send what the other side must refuse.
std::vector<uint8_t> EncodeFrame(const Frame& frame);

// One whole frame (header and body, nothing more): the frame, or nullopt
// with the reason in `error`. Refuses a frame shorter than its header or its
// length, a length of 0 or beyond the limit, bytes beyond the length, an
// unknown kind, fields that run past the body and bytes after fixed fields.
std::optional<Frame> DecodeFrame(const uint8_t* data, size_t size, std::string* error);
inline std::optional<Frame> DecodeFrame(const std::vector<uint8_t>& bytes, std::string* error) {
  return DecodeFrame(bytes.data(), bytes.size(), error);
}

// For logs: the frame's kind and fields, the join token masked.
std::string Describe(const Frame& frame);
// A secret as it may appear in a text: its presence, never its characters.
inline constexpr std::string_view kMaskedSecret = "***";

// Cuts a byte stream into whole frames by their length prefix only; the
// frames are decoded later, by their reader. A length outside 1 to
// kMaxFrameBody makes the splitter fail for good.
class FrameSplitter {
 public:
  // Appends received bytes; false once the stream has failed.
  bool Push(const uint8_t* data, size_t size);
  // The next whole frame, header included.
  bool Next(std::vector<uint8_t>* frame);
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

 private:
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  bool failed_ = false;
  std::string error_;
};

// Every number on the wire, a frame's length and a text's count included, is
// little-endian, `n` bytes of it.
inline void PutLittleEndian(uint8_t* at, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void AppendLittleEndian(std::vector<uint8_t>& out, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline uint64_t LittleEndianAt(const uint8_t* at, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(at[i]) << (8 * i);
  return v;
}

// ---- remote-call payloads ----

class PayloadWriter {
 public:
  void Int32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
  void UInt64(uint64_t v) { Put(v, 8); }
  void Bool(bool v) { Put(v ? 1 : 0, 1); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  void Put(uint64_t v, size_t n) { AppendLittleEndian(bytes_, v, n); }
  std::vector<uint8_t> bytes_;
};

// Each read fails, and changes nothing, when fewer bytes are left than the field needs.
class PayloadReader {
 public:
  PayloadReader() = default;
  explicit PayloadReader(std::vector<uint8_t> bytes, size_t start = 0)
      : bytes_(std::move(bytes)), next_(start < bytes_.size() ? start : bytes_.size()) {}
  bool Int32(int32_t* out) {
    uint64_t v;
    if (!Take(4, &v)) return false;
    *out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  bool UInt64(uint64_t* out) { return Take(8, out); }
  bool Bool(bool* out) {
    uint64_t v;
    if (!Take(1, &v)) return false;
    *out = v != 0;
    return true;
  }
  size_t remaining() const { return bytes_.size() - next_; }

 private:
  bool Take(size_t n, uint64_t* out) {
    if (remaining() < n) return false;
    *out = LittleEndianAt(bytes_.data() + next_, n);
    next_ += n;
    return true;
  }
  std::vector<uint8_t> bytes_;
  size_t next_ = 0;
};

}  // namespace brennik::net
