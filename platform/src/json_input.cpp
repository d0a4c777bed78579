#include "json_input.hpp"

#include <cmath>
#include <limits>

namespace brennik {

namespace {

struct TooDeep {};

}  // namespace

bool ParseJsonDocument(std::string_view text, nlohmann::json* out, std::string* error) {
  using nlohmann::json;
  // The callback sees each container open at the depth of its parent, so the
  // document's own object opens at 0.
  json::parser_callback_t depthCheck = [](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw TooDeep{};
    return true;
  };
  try {
    *out = json::parse(text, depthCheck, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    return true;
  } catch (const TooDeep&) {
    *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  } catch (const json::parse_error& e) {
    // The library's text names the line and column, or the byte, where it stopped.
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0) what.erase(0, what.find("] ") + 2);
    *error = "not valid JSON (" + what + "; byte " + std::to_string(e.byte) + ")";
  } catch (const json::exception& e) {
    // A number too large for a double ("1e400") is the library's range error.
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0) what.erase(0, what.find("] ") + 2);
    *error = "not valid JSON (" + what + ")";
  }
  *out = json();
  return false;
}

bool Int32Of(const nlohmann::json& v, int32_t* out) {
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    *out = static_cast<int32_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    *out = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

bool FloatOf(const nlohmann::json& v, float* out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  *out = static_cast<float>(d);
  return true;
}

}  // namespace brennik
