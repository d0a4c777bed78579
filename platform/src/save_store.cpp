/*
 * Keeps integers and texts by key in memory and stores them as one versioned JSON document. Saving
 * serializes both maps, writes the bytes to a temporary file beside the target, flushes it, and
 * renames it over the target, so an interrupted save leaves the previous file intact. Loading
 * validates the whole document before the store takes any of it; a file that fails is moved aside
 * under a free name and the store starts empty. Setters touch memory only, so changes last only
 * once Save succeeds.
 */
#include "brennik/save_store.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace brennik {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Loading checks both the name and the version, so changing either makes existing saves count as
// unreadable and get moved aside.
constexpr const char* kFormatName = "brennik-save";
constexpr int kFormatVersion = 1;

#if defined(_WIN32)
bool WriteAndFlush(const std::string& path, std::string_view bytes, size_t limit) {
  HANDLE h = CreateFileW(fs::path(path).wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  size_t n = bytes.size() < limit ? bytes.size() : limit;
  DWORD written = 0;
  bool ok = n == 0 || (WriteFile(h, bytes.data(), static_cast<DWORD>(n), &written, nullptr) && written == n);
  // A write cut short by the limit must report failure, otherwise a truncated file would replace
  // the good one.
  ok = ok && n == bytes.size() && FlushFileBuffers(h);
  CloseHandle(h);
  return ok;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  // Write-through makes the call return only once the move has reached the disk.
  return MoveFileExW(fs::path(from).wstring().c_str(), fs::path(to).wstring().c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
#else
// Writes at most limit bytes and succeeds only if that was all of them. With 10 bytes and a limit
// of 4, four are written, done differs from 10, and the result is false.
bool WriteAndFlush(const std::string& path, std::string_view bytes, size_t limit) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t n = bytes.size() < limit ? bytes.size() : limit;
  size_t done = 0;
  bool ok = true;
  while (done < n) {
    // A write may take fewer bytes than asked, so the loop goes on from what was accepted.
    ssize_t w = ::write(fd, bytes.data() + done, n - done);
    // A signal arrived before anything was written; this is no error, so the same write is tried
    // again.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(w);
  }
  // The data must be on disk before the rename, or a crash could leave the final name pointing at
  // incomplete contents.
  ok = ok && done == bytes.size() && ::fsync(fd) == 0;
  // Close stands first so that the descriptor is released even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  return ok;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  // The rename itself must reach the disk before the write counts as done.
  std::string folder = fs::path(to).parent_path().string();
  // A bare file name has an empty parent, which stands for the current directory. Failing to open
  // the folder does not undo the rename, so the result stays true.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
#endif

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  *out = s.str();
  return true;
}

// The store's maps from the file's text; false, with the reason, when the
// text is not a complete save file of this format.
bool Parse(const std::string& text, std::map<std::string, int32_t, std::less<>>* ints,
           std::map<std::string, std::string, std::less<>>* texts, std::string* reason) {
  // The false argument makes a syntax error come back as a discarded value instead of an
  // exception.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    *reason = "not JSON";
    return false;
  }
  if (!doc.is_object() || doc.value("format", std::string()) != kFormatName) {
    *reason = "not a save file";
    return false;
  }
  if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int64_t>() != kFormatVersion) {
    *reason = "unknown version";
    return false;
  }
  const json* i = doc.contains("ints") ? &doc["ints"] : nullptr;
  const json* t = doc.contains("texts") ? &doc["texts"] : nullptr;
  if (i == nullptr || t == nullptr || !i->is_object() || !t->is_object()) {
    *reason = "missing a section";
    return false;
  }
  for (auto it = i->begin(); it != i->end(); ++it) {
    if (!it->is_number_integer()) {
      *reason = "integer '" + it.key() + "' is not a whole number";
      return false;
    }
    // Unsigned values are compared unsigned: 18446744073709551615 read as int64_t would become -1
    // and pass the signed range test.
    bool inRange = it->is_number_unsigned()
                       ? it->get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                       : it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                             it->get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!inRange) {
      *reason = "integer '" + it.key() + "' is out of range";
      return false;
    }
    int64_t v = it->get<int64_t>();
    ints->insert_or_assign(it.key(), static_cast<int32_t>(v));
  }
  for (auto it = t->begin(); it != t->end(); ++it) {
    if (!it->is_string()) {
      *reason = "text '" + it.key() + "' is not a text";
      return false;
    }
    texts->insert_or_assign(it.key(), it->get<std::string>());
  }
  return true;
}

}  // namespace

// The temporary shares the target's folder, and so normally its file system, which the rename
// needs to replace the target in one step.
std::string TemporaryPathFor(const std::string& path) { return path + ".writing"; }

std::string AsidePathFor(const std::string& path) {
  std::error_code ec;
  std::string candidate = path + ".unreadable";
  // Earlier set-aside files are kept: if "a.unreadable" exists, the next candidate is
  // "a.unreadable-2", then "a.unreadable-3".
  for (int n = 2; fs::exists(fs::path(candidate), ec); ++n) candidate = path + ".unreadable-" + std::to_string(n);
  return candidate;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, const WriteFault& fault) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // An error here is not checked, because opening the temporary then fails and reports it.
  if (!parent.empty()) fs::create_directories(parent, ec);
  std::string temporary = TemporaryPathFor(path);
  // A negative failAfterBytes means no limit; zero or more makes any longer write fail after that
  // many bytes.
  size_t limit = fault.failAfterBytes < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(fault.failAfterBytes);
  bool ok = WriteAndFlush(temporary, bytes, limit) && bytes.size() <= limit;
  if (ok) ok = ReplaceFile(temporary, path);
  if (!ok && !fault.leaveTemporary) fs::remove(fs::path(temporary), ec);
  return ok;
}

// Returns true only when the store was filled from the file. A missing file gives false without a
// log message, while an unreadable one is also moved and logged.
bool SaveStore::Load(const std::string& path, const LogSink& log) {
  Clear();
  std::error_code ec;
  if (!fs::exists(fs::path(path), ec)) return false;
  std::string text;
  std::string reason = "cannot be opened";
  // Parse may fail after filling part of its maps, so it works on locals and the store takes them
  // only on success.
  std::map<std::string, int32_t, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> texts;
  if (ReadWholeFile(path, &text) && Parse(text, &ints, &texts, &reason)) {
    ints_ = std::move(ints);
    texts_ = std::move(texts);
    return true;
  }
  std::string aside = AsidePathFor(path);
  // Moving the file keeps its contents from being overwritten by the next save to the same path.
  fs::rename(fs::path(path), fs::path(aside), ec);
  if (log) {
    if (ec)
      log("save file " + path + " could not be read (" + reason + ") nor moved aside (" + ec.message() +
          "); the store starts empty");
    else
      log("save file " + path + " could not be read (" + reason + "); moved to " + aside + "; the store starts empty");
  }
  return false;
}

// The maps' transparent comparison lets a string_view be looked up without building a string.
int32_t SaveStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

std::optional<std::string> SaveStore::GetString(std::string_view key) const {
  auto it = texts_.find(key);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

void SaveStore::SetInt(std::string_view key, int32_t value) { ints_.insert_or_assign(std::string(key), value); }

void SaveStore::SetString(std::string_view key, std::string_view value) {
  texts_.insert_or_assign(std::string(key), std::string(value));
}

void SaveStore::Clear() {
  ints_.clear();
  texts_.clear();
}

std::string SaveStore::Serialize() const {
  json doc = json::object();
  doc["format"] = kFormatName;
  doc["version"] = kFormatVersion;
  json ints = json::object();
  for (const auto& [k, v] : ints_) ints[k] = v;
  json texts = json::object();
  for (const auto& [k, v] : texts_) texts[k] = v;
  doc["ints"] = std::move(ints);
  doc["texts"] = std::move(texts);
  // A text that is not valid UTF-8 (an unpaired surrogate from a script) is
  // written with replacement characters rather than failing the whole save.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool SaveStore::Save(const std::string& path) const {
  bool ok = WriteFileAtomically(path, Serialize(), fault_);
  // Failed attempts are recorded too, each with its outcome.
  writes_.push_back({path, ok});
  return ok;
}

}  // namespace brennik
