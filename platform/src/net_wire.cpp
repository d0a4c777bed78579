/*
 * Turns messages into length-prefixed byte frames and back, and cuts a received byte stream into
 * such frames. A frame is a length prefix of kFrameHeader bytes and then a body, whose first byte
 * is the kind and whose rest is that kind's fields in a fixed order. EncodeFrame and DecodeFrame
 * must agree on that order field by field. FrameSplitter looks only at the length and hands out
 * frames with the prefix still on, which is the form DecodeFrame expects. Encoding throws when a
 * limit is exceeded, while decoding and splitting report failure through their results.
 */
#include "brennik/net_wire.hpp"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace brennik::net {

namespace {

// Builds one frame from front to back. The prefix is reserved first and filled in by Finish, when
// the body's length is known. A Join with a 3-byte token has a body of 1 + 8 + 2 + 3 = 14 bytes,
// so its prefix says 14.
class BodyWriter {
 public:
  explicit BodyWriter(FrameKind kind) {
    bytes_.resize(kFrameHeader);
    bytes_.push_back(static_cast<uint8_t>(kind));
  }
  void U64(uint64_t v) { Put(v, 8); }
  void U32(uint32_t v) { Put(v, 4); }
  void Text(const std::string& text) {
    if (text.size() > kMaxWireText) throw std::length_error("a wire text is longer than its limit");
    // The length takes two bytes, so kMaxWireText must not exceed 65535, or a longer text would
    // lose the upper part of its length.
    Put(text.size(), 2);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  void Bytes(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  // Moves the bytes out, so a writer is good for one frame. The length stored leaves out the
  // prefix itself but counts the kind byte.
  std::vector<uint8_t> Finish() {
    size_t body = bytes_.size() - kFrameHeader;
    if (body > kMaxFrameBody) throw std::length_error("a frame is longer than its limit");
    PutLittleEndian(bytes_.data(), body, kFrameHeader);
    return std::move(bytes_);
  }

 private:
  void Put(uint64_t v, size_t n) { AppendLittleEndian(bytes_, v, n); }
  std::vector<uint8_t> bytes_;
};

// Reads fields in order from bytes it does not own, which must outlive it. The position next_
// never passes size_, so size_ - next_ cannot wrap below zero. A failed read may already have
// moved the position, as when a text's length is read but its characters are missing, so the
// caller gives up the whole frame.
class BodyReader {
 public:
  BodyReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U64(uint64_t* out) { return Take(8, out); }
  bool U32(uint32_t* out) {
    uint64_t v;
    if (!Take(4, &v)) return false;
    *out = static_cast<uint32_t>(v);
    return true;
  }
  bool Text(std::string* out) {
    uint64_t n;
    // The length is compared with the bytes left rather than added to the position, so no claimed
    // length can overflow the test.
    if (!Take(2, &n) || n > kMaxWireText || size_ - next_ < n) return false;
    out->assign(reinterpret_cast<const char*>(data_ + next_), static_cast<size_t>(n));
    next_ += static_cast<size_t>(n);
    return true;
  }
  // Takes whatever is left, which may be nothing. Only the last field of a frame can be read this
  // way, as it has no length of its own.
  void Rest(std::vector<uint8_t>* out) {
    out->assign(data_ + next_, data_ + size_);
    next_ = size_;
  }
  bool AtEnd() const { return next_ == size_; }

 private:
  bool Take(size_t n, uint64_t* out) {
    if (size_ - next_ < n) return false;
    *out = LittleEndianAt(data_ + next_, n);
    next_ += n;
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

uint32_t LengthOf(const uint8_t* header) { return static_cast<uint32_t>(LittleEndianAt(header, kFrameHeader)); }

// A body has at least its kind byte, so a length of 0 is invalid. The upper limit bounds how many
// bytes the splitter would gather for one frame.
bool LengthAllowed(uint32_t n) { return n >= 1 && n <= kMaxFrameBody; }

std::optional<Frame> Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> EncodeFrame(const Frame& frame) {
  return std::visit(
      [](const auto& f) {
        using T = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<T, Join>) {
          BodyWriter w(FrameKind::kJoin);
          // The signed id travels as its unsigned bit pattern and DecodeFrame casts it back, so -1
          // goes out as eight 0xFF bytes and returns as -1.
          w.U64(static_cast<uint64_t>(f.accountId));
          w.Text(f.token);
          return w.Finish();
        } else if constexpr (std::is_same_v<T, JoinAccepted>) {
          BodyWriter w(FrameKind::kJoinAccepted);
          w.U64(f.clientId);
          return w.Finish();
        } else if constexpr (std::is_same_v<T, JoinRefused>) {
          return BodyWriter(FrameKind::kJoinRefused).Finish();
        } else if constexpr (std::is_same_v<T, Spawn>) {
          BodyWriter w(FrameKind::kSpawn);
          w.U64(f.objectId);
          w.U64(f.ownerClientId);
          w.Text(f.blueprint);
          return w.Finish();
        } else if constexpr (std::is_same_v<T, Rpc>) {
          BodyWriter w(FrameKind::kRpc);
          w.U64(f.objectId);
          w.U32(f.messageId);
          w.Bytes(f.payload);
          return w.Finish();
        } else {
          // A message type added to Frame without a branch of its own stops the build here instead
          // of being sent as a Close.
          static_assert(std::is_same_v<T, Close>);
          return BodyWriter(FrameKind::kClose).Finish();
        }
      },
      frame);
}

// Takes exactly one frame, prefix included, and returns nothing, with a reason in error if that is
// not null, when any byte is missing or left over.
std::optional<Frame> DecodeFrame(const uint8_t* data, size_t size, std::string* error) {
  if (size < kFrameHeader) return Fail(error, "the frame is shorter than its length prefix");
  // The prefix can be read only after the size test above. Together the checks leave size equal to
  // kFrameHeader + length with length at least 1, so the kind byte exists and length - 1 below
  // cannot wrap.
  uint32_t length = LengthOf(data);
  if (!LengthAllowed(length)) return Fail(error, "the frame's length is outside 1 to the limit");
  if (size - kFrameHeader < length) return Fail(error, "the frame is shorter than its length");
  if (size - kFrameHeader > length) return Fail(error, "the frame has bytes beyond its length");
  BodyReader r(data + kFrameHeader + 1, length - 1);
  const char* truncated = "the frame's fields run past its end";
  const char* trailing = "the frame has bytes after its last field";
  switch (static_cast<FrameKind>(data[kFrameHeader])) {
    case FrameKind::kJoin: {
      Join j;
      uint64_t account;
      if (!r.U64(&account) || !r.Text(&j.token)) return Fail(error, truncated);
      if (!r.AtEnd()) return Fail(error, trailing);
      j.accountId = static_cast<int64_t>(account);
      return Frame{std::move(j)};
    }
    case FrameKind::kJoinAccepted: {
      JoinAccepted a;
      if (!r.U64(&a.clientId)) return Fail(error, truncated);
      if (!r.AtEnd()) return Fail(error, trailing);
      return Frame{a};
    }
    case FrameKind::kJoinRefused:
      if (!r.AtEnd()) return Fail(error, trailing);
      return Frame{JoinRefused{}};
    case FrameKind::kSpawn: {
      Spawn s;
      if (!r.U64(&s.objectId) || !r.U64(&s.ownerClientId) || !r.Text(&s.blueprint)) return Fail(error, truncated);
      if (!r.AtEnd()) return Fail(error, trailing);
      return Frame{std::move(s)};
    }
    case FrameKind::kRpc: {
      Rpc c;
      if (!r.U64(&c.objectId) || !r.U32(&c.messageId)) return Fail(error, truncated);
      // An Rpc has no test for trailing bytes, because everything after the message id is its
      // payload.
      r.Rest(&c.payload);
      return Frame{std::move(c)};
    }
    case FrameKind::kClose:
      if (!r.AtEnd()) return Fail(error, trailing);
      return Frame{Close{}};
  }
  // Reached when the kind byte matches none of the cases above.
  return Fail(error, "the frame's kind is unknown");
}

std::string Describe(const Frame& frame) {
  return std::visit(
      [](const auto& f) -> std::string {
        using T = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<T, Join>) {
          // The token is masked because the text is meant for display, and NetworkManager writes
          // such descriptions to the log.
          return "Join{account " + std::to_string(f.accountId) + ", token " + std::string(kMaskedSecret) + "}";
        } else if constexpr (std::is_same_v<T, JoinAccepted>) {
          return "JoinAccepted{client " + std::to_string(f.clientId) + "}";
        } else if constexpr (std::is_same_v<T, JoinRefused>) {
          return "JoinRefused{}";
        } else if constexpr (std::is_same_v<T, Spawn>) {
          return "Spawn{object " + std::to_string(f.objectId) + ", owner " + std::to_string(f.ownerClientId) +
                 ", blueprint \"" + f.blueprint + "\"}";
        } else if constexpr (std::is_same_v<T, Rpc>) {
          char id[16];
          // Always eight hex digits, so 42 shows as 0x0000002A; that is 10 characters and the
          // terminator, which fits the 16-byte buffer.
          std::snprintf(id, sizeof id, "0x%08X", f.messageId);
          return "Rpc{object " + std::to_string(f.objectId) + ", message " + id + ", " +
                 std::to_string(f.payload.size()) + " bytes}";
        } else {
          return "Close{}";
        }
      },
      frame);
}

// Adds received bytes, which may end in the middle of a frame or even of a prefix. A forbidden
// length at the front is caught as soon as its prefix is complete, before any of its body is
// awaited. After a failure every later call returns false, since nothing in the stream marks where
// the next frame would begin.
bool FrameSplitter::Push(const uint8_t* data, size_t size) {
  if (failed_) return false;
  // Drop what was handed out before growing, so a long stream keeps a short buffer.
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
  if (buffer_.size() - start_ >= kFrameHeader && !LengthAllowed(LengthOf(buffer_.data() + start_))) {
    failed_ = true;
    error_ = "a frame's length is outside 1 to the limit";
  }
  return !failed_;
}

// Copies out the next whole frame, or returns false when more bytes are needed or the stream has
// failed. Call it until it returns false after each Push, because one Push can complete several
// frames.
bool FrameSplitter::Next(std::vector<uint8_t>* frame) {
  if (failed_ || buffer_.size() - start_ < kFrameHeader) return false;
  uint32_t length = LengthOf(buffer_.data() + start_);
  if (!LengthAllowed(length)) {
    failed_ = true;
    error_ = "a frame's length is outside 1 to the limit";
    return false;
  }
  if (buffer_.size() - start_ - kFrameHeader < length) return false;
  auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
  frame->assign(first, first + static_cast<std::ptrdiff_t>(kFrameHeader + length));
  // Only the start moves; the bytes stay in the buffer until all of it has been handed out. With a
  // body of 14 the start advances by kFrameHeader + 14.
  start_ += kFrameHeader + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (buffer_.size() - start_ >= kFrameHeader && !LengthAllowed(LengthOf(buffer_.data() + start_))) {
    // The frame just copied is good and still goes out with true. The bad length behind it shows
    // in failed() at once and makes the next call return false.
    failed_ = true;
    error_ = "a frame's length is outside 1 to the limit";
  }
  return true;
}

}  // namespace brennik::net
