/*
 * Answers typed lookups from one JSON object of settings, held in a process-wide source that is
 * read on first use and then cached. Each public Resolve function passes its own type check to one
 * shared template, which locks the source, loads it if needed, picks the most specific key and
 * converts the value. The Use functions only swap the source and drop the cache, so the next
 * lookup does the reading. Problems are printed to stderr and the caller simply receives its
 * fallback.
 */
#include "brennik/project_settings.hpp"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "input_file.hpp"
#include "json_input.hpp"
#include "brennik/paths.hpp"

namespace brennik::projectsettings {
namespace {

using nlohmann::json;

// The lock guards all the other fields. With fromText set, text is the input and path is ignored;
// otherwise path is used.
struct Source {
  std::mutex lock;
  bool loaded = false;
  std::string path;  // empty: the file beside the program
  bool fromText = false;
  std::string text;
  json settings = json::object();
};

// A function-local static is built on the first call, so a lookup made during static
// initialisation still finds a constructed source.
Source& TheSource() {
  static Source source;
  return source;
}

json ParseObject(const std::string& text, const std::string& where) {
  json parsed;
  std::string error;
  if (!ParseJsonDocument(text, &parsed, &error)) {
    std::fprintf(stderr, "brennik: project settings %s: %s; using defaults\n", where.c_str(), error.c_str());
    return json::object();
  }
  if (!parsed.is_object()) {
    std::fprintf(stderr, "brennik: project settings %s are not a JSON object; using defaults\n", where.c_str());
    return json::object();
  }
  return parsed;
}

// The settings, read and parsed once, on first use. The caller holds the
// source's lock for as long as it reads them: a test may swap the source
// while another resolution runs.
const json& LoadedSettings(Source& s) {
  if (!s.loaded) {
    // Set before reading, so a missing or refused file is neither retried nor reported again on
    // every lookup; only Replace clears it.
    s.loaded = true;
    if (s.fromText) {
      // Empty text means no settings at all, and skips the parser and its error message.
      s.settings = s.text.empty() ? json::object() : ParseObject(s.text, "text");
    } else {
      std::string path = s.path.empty() ? ResolveContentPath("ProjectSettings.json") : s.path;
      std::string bytes;
      std::string error;
      switch (ReadInputFile(path, &bytes, &error)) {
        case InputFile::kRead: s.settings = ParseObject(bytes, path); break;
        case InputFile::kMissing: s.settings = json::object(); break;  // no file: every default
        case InputFile::kRefused:
          std::fprintf(stderr, "brennik: project settings: %s; using defaults\n", error.c_str());
          s.settings = json::object();
          break;
      }
    }
  }
  return s.settings;
}

// The value of the first qualified key found, else of the plain key, else null.
const json* Find(const json& settings, std::string_view key, const Qualifiers& platforms, const Qualifiers& profiles,
                 const Qualifiers& features) {
  // List order is precedence: platforms, then profiles, then features, and within a list the
  // earlier entry wins. For key "speed" with platform "linux" and feature "vr", the tries are
  // "speed@linux", "speed@vr", then "speed".
  for (const Qualifiers* list : {&platforms, &profiles, &features}) {
    for (const std::string& q : *list) {
      if (q.empty()) continue;
      auto it = settings.find(std::string(key) + "@" + q);
      // The pointer leads into the cached object, so it is valid only while the caller holds the
      // source's lock.
      if (it != settings.end()) return &*it;
    }
  }
  auto it = settings.find(std::string(key));
  return it != settings.end() ? &*it : nullptr;
}

// The accept callable returns whether the JSON value has the wanted type and, if so, stores the
// converted value through its pointer.
template <typename T, typename Accept>
T Resolve(std::string_view key, T fallback, const Qualifiers& platforms, const Qualifiers& profiles,
          const Qualifiers& features, int32_t flags, Accept accept) {
  Source& s = TheSource();
  std::lock_guard<std::mutex> guard(s.lock);
  const json* v = Find(LoadedSettings(s), key, platforms, profiles, features);
  T value{};
  // A qualified entry of the wrong type ends the search: the result is the fallback, not the plain
  // key's value. Such an entry is reported regardless of the flags, while an absent key is
  // reported only with kLogMissing.
  if (v != nullptr && accept(*v, &value)) return value;
  if (v != nullptr)
    std::fprintf(stderr, "brennik: project setting \"%.*s\" has the wrong type; using its default\n",
                 static_cast<int>(key.size()), key.data());
  else if ((flags & kLogMissing) != 0)
    std::fprintf(stderr, "brennik: project setting \"%.*s\" is not set\n", static_cast<int>(key.size()), key.data());
  return fallback;
}

void Replace(bool fromText, std::string path, std::string text) {
  Source& s = TheSource();
  std::lock_guard<std::mutex> guard(s.lock);
  // Clearing this flag makes the next lookup load again, even when the same file is named, which
  // picks up edits to it.
  s.loaded = false;
  s.fromText = fromText;
  s.path = std::move(path);
  s.text = std::move(text);
  s.settings = json::object();
}

}  // namespace

int32_t ResolveInt(std::string_view key, int32_t fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                   const Qualifiers& features, int32_t flags) {
  return Resolve<int32_t>(key, fallback, platforms, profiles, features, flags, Int32Of);
}

bool ResolveBool(std::string_view key, bool fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                 const Qualifiers& features, int32_t flags) {
  return Resolve<bool>(key, fallback, platforms, profiles, features, flags, [](const json& v, bool* out) {
    // Nothing is coerced: a 1 or the text "true" counts as the wrong type and yields the fallback.
    if (!v.is_boolean()) return false;
    *out = v.get<bool>();
    return true;
  });
}

float ResolveFloat(std::string_view key, float fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                   const Qualifiers& features, int32_t flags) {
  return Resolve<float>(key, fallback, platforms, profiles, features, flags, FloatOf);
}

std::string ResolveString(std::string_view key, std::string_view fallback, const Qualifiers& platforms,
                          const Qualifiers& profiles, const Qualifiers& features, int32_t flags) {
  return Resolve<std::string>(key, std::string(fallback), platforms, profiles, features, flags,
                              [](const json& v, std::string* out) {
                                if (!v.is_string()) return false;
                                *out = v.get<std::string>();
                                return true;
                              });
}

void UseSettingsFile(const std::string& path) { Replace(false, path, {}); }
void UseSettingsText(std::string_view json) { Replace(true, {}, std::string(json)); }
void UseDefaultSettingsFile() { Replace(false, {}, {}); }

}  // namespace brennik::projectsettings
