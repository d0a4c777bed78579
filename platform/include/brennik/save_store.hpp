// The engine's save store: named 32-bit integers and texts kept in memory,
// filled from one file when the engine starts and written whole on request.
//
// The file is JSON of our own shape:
//   {"format": "brennik-save", "version": 1, "ints": {...}, "texts": {...}}
// A write goes to a temporary file in the same folder, is flushed to disk and
// then renamed over the old file, so at every moment the path names either
// the complete old file or the complete new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennik {

// What a test makes the next file writes do: stop after `failAfterBytes`
// bytes of the temporary file and report failure (negative: never), and, to
// stand for a killed program, leave the partial temporary file behind.
struct WriteFault {
  int64_t failAfterBytes = -1;
  bool leaveTemporary = false;
};

// Writes `bytes` to `path` atomically (temporary file, flush, rename). False
// when any step fails; the old file at `path` is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, const WriteFault& fault = {});

// The name of the temporary file a write to `path` goes through.
std::string TemporaryPathFor(const std::string& path);

class SaveStore {
 public:
  using LogSink = std::function<void(const std::string& line)>;

  // Replaces the contents with the file's. A missing file leaves the store
  // empty. A file that cannot be read is renamed aside (never deleted), the
  // fact is logged and the store starts empty. Returns true when the file
  // was read.
  bool Load(const std::string& path, const LogSink& log);

  int32_t GetInt(std::string_view key, int32_t fallback) const;
  std::optional<std::string> GetString(std::string_view key) const;
  void SetInt(std::string_view key, int32_t value);
  void SetString(std::string_view key, std::string_view value);
  void Clear();

  // The whole store as the file holds it.
  std::string Serialize() const;
  // Writes the whole store to `path` through WriteFileAtomically.
  bool Save(const std::string& path) const;
  // Every write asked for, in order, with its outcome.
  struct Write {
    std::string path;
    bool succeeded;
  };
  const std::vector<Write>& writes() const { return writes_; }

  // Every later write behaves as `fault` says, until set again.
  void SetWriteFault(const WriteFault& fault) { fault_ = fault; }

  const std::map<std::string, int32_t, std::less<>>& ints() const { return ints_; }
  const std::map<std::string, std::string, std::less<>>& texts() const { return texts_; }

 private:
  std::map<std::string, int32_t, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> texts_;
  WriteFault fault_;
  mutable std::vector<Write> writes_;
};

// Where an unreadable file at `path` is moved: the first free one of
// "<path>.unreadable", "<path>.unreadable-2", ...
std::string AsidePathFor(const std::string& path);

}  // namespace brennik
