// JSON documents the engine reads (project settings, scene files): parsed
// once, with a bound on nesting, and read through range-checked conversions.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace brennik {

// No file the engine reads nests anywhere near this deep; a deeper document
// is refused before it is built, since walking or copying it recurses.
inline constexpr int kMaxJsonDepth = 64;

// Parses one document (comments allowed). False, with where the text stops
// being JSON ("line L, column C") or that it nests too deep, otherwise.
bool ParseJsonDocument(std::string_view text, nlohmann::json* out, std::string* error);

// The value as a 32-bit signed integer; false for anything else, including
// unsigned values beyond the signed 64-bit range.
bool Int32Of(const nlohmann::json& v, int32_t* out);
// The value as a finite 32-bit float; false for non-numbers and numbers
// beyond its range.
bool FloatOf(const nlohmann::json& v, float* out);

}  // namespace brennik
