// Project settings: values a project ships in "ProjectSettings.json" beside
// the program, each resolved by key with a built-in default.
//
// The file is one JSON object of key to value. A key may also appear
// qualified as "key@qualifier"; the resolvers try the qualifiers of their
// three lists (platform, build profile, feature tag) in that order before the
// plain key, and an empty qualifier stands for none. A missing file, a
// missing key or a value of the wrong type gives the default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brennik::projectsettings {

using Qualifiers = std::vector<std::string>;

// Flags of a resolution.
inline constexpr int32_t kLogMissing = 1;  // log a key the settings do not hold

int32_t ResolveInt(std::string_view key, int32_t fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                   const Qualifiers& features, int32_t flags);
bool ResolveBool(std::string_view key, bool fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                 const Qualifiers& features, int32_t flags);
float ResolveFloat(std::string_view key, float fallback, const Qualifiers& platforms, const Qualifiers& profiles,
                   const Qualifiers& features, int32_t flags);
std::string ResolveString(std::string_view key, std::string_view fallback, const Qualifiers& platforms,
                          const Qualifiers& profiles, const Qualifiers& features, int32_t flags);

// The settings source. By default the file beside the program, read once on
// first use. A text that is not a JSON object counts as no settings.
void UseSettingsFile(const std::string& path);
void UseSettingsText(std::string_view json);
void UseDefaultSettingsFile();

}  // namespace brennik::projectsettings
