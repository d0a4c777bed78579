#include "brennik/project_settings.hpp"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "paths.hpp"

namespace brennik::projectsettings {
namespace {

using nlohmann::json;

struct Source {
  std::mutex lock;
  bool loaded = false;
  std::string path;  // empty: the file beside the program
  bool fromText = false;
  std::string text;
  json settings = json::object();
};

Source& TheSource() {
  static Source source;
  return source;
}

json ParseObject(const std::string& text, const std::string& where) {
  json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (parsed.is_object()) return parsed;
  if (!text.empty()) std::fprintf(stderr, "brennik: project settings %s are not a JSON object; using defaults\n", where.c_str());
  return json::object();
}

// The settings, read on first use. Returned by value: a test may swap the
// source while another resolution runs.
json Settings() {
  Source& s = TheSource();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.loaded) {
    s.loaded = true;
    if (s.fromText) {
      s.settings = ParseObject(s.text, "text");
    } else {
      std::string path = s.path.empty() ? ResolveContentPath("ProjectSettings.json") : s.path;
      std::ifstream in(path, std::ios::binary);
      std::ostringstream bytes;
      if (in) bytes << in.rdbuf();
      s.settings = ParseObject(bytes.str(), path);
    }
  }
  return s.settings;
}

// The value of the first qualified key found, else of the plain key, else null.
const json* Find(const json& settings, std::string_view key, const Qualifiers& platforms, const Qualifiers& profiles,
                 const Qualifiers& features) {
  for (const Qualifiers* list : {&platforms, &profiles, &features}) {
    for (const std::string& q : *list) {
      if (q.empty()) continue;
      auto it = settings.find(std::string(key) + "@" + q);
      if (it != settings.end()) return &*it;
    }
  }
  auto it = settings.find(std::string(key));
  return it != settings.end() ? &*it : nullptr;
}

template <typename T, typename Accept>
T Resolve(std::string_view key, T fallback, const Qualifiers& platforms, const Qualifiers& profiles,
          const Qualifiers& features, int32_t flags, Accept accept) {
  json settings = Settings();
  const json* v = Find(settings, key, platforms, profiles, features);
  if (v != nullptr && accept(*v)) return v->get<T>();
  if (v != nullptr)
    std::fprintf(stderr, "brennik: project setting \"%.*s\" has the wrong type; using its default\n",
                 static_cast<int>(key.size()), key.data());
  else if ((flags & kLogMissing) != 0)
    std::fprintf(stderr, "brennik: project setting \"%.*s\" is not set\n", static_cast<int>(key.size()), key.data());
  return fallback;
}

bool FitsInt32(const json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    return i >= INT32_MIN && i <= INT32_MAX;
  }
  return false;
}

void Replace(bool fromText, std::string path, std::string text) {
  Source& s = TheSource();
  std::lock_guard<std::mutex> guard(s.lock);
  s.loaded = false;
  s.fromText = fromText;
  s.path = std::move(path);
  s.text = std::move(text);
  s.settings = json::object();
}

}  // namespace

int32_t ResolveInt(std::string_view key, int32_t fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                   const Qualifiers& features, int32_t flags) {
  return Resolve<int32_t>(key, fallback, platforms, profiles, features, flags, FitsInt32);
}

bool ResolveBool(std::string_view key, bool fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                 const Qualifiers& features, int32_t flags) {
  return Resolve<bool>(key, fallback, platforms, profiles, features, flags, [](const json& v) { return v.is_boolean(); });
}

float ResolveFloat(std::string_view key, float fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                   const Qualifiers& features, int32_t flags) {
  return Resolve<float>(key, fallback, platforms, profiles, features, flags, [](const json& v) { return v.is_number(); });
}

std::string ResolveString(std::string_view key, std::string_view fallback, const Qualifiers& platforms,
                          const Qualifiers& profiles, const Qualifiers& features, int32_t flags) {
  return Resolve<std::string>(key, std::string(fallback), platforms, profiles, features, flags,
                              [](const json& v) { return v.is_string(); });
}

void UseSettingsFile(const std::string& path) { Replace(false, path, {}); }
void UseSettingsText(std::string_view json) { Replace(true, {}, std::string(json)); }
void UseDefaultSettingsFile() { Replace(false, {}, {}); }

}  // namespace brennik::projectsettings
