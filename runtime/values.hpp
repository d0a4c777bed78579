// Conversions between tagged values and native numbers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "brennik/bkscript/value.hpp"

namespace orv::rt {

namespace bk = brennik::bkscript;

// Truncation toward zero with a defined result everywhere: NaN gives 0 and
// values beyond the range give its nearest end.
template <typename I>
constexpr I TruncateDouble(double d) {
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  // max() is not exactly representable; anything at or above 2^(bits-1) saturates.
  if (d >= -static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::max();
  return static_cast<I>(d);
}
inline int32_t TruncateToInt32(double d) { return TruncateDouble<int32_t>(d); }
inline int64_t TruncateToInt64(double d) { return TruncateDouble<int64_t>(d); }

inline double ValueToDouble(const bk::Value& v) {
  switch (v.tag) {
    case bk::kTagInt32: return static_cast<double>(v.AsInt32());
    case bk::kTagInt64: return static_cast<double>(v.AsInt64());
    case bk::kTagFloat64: return v.AsDouble();
    default: return 0.0;
  }
}

inline int64_t ValueToInt64(const bk::Value& v) {
  switch (v.tag) {
    case bk::kTagInt32: return v.AsInt32();
    case bk::kTagInt64: return v.AsInt64();
    case bk::kTagFloat64: return TruncateToInt64(v.AsDouble());
    default: return 0;
  }
}

inline int32_t ValueToInt32(const bk::Value& v) {
  switch (v.tag) {
    case bk::kTagInt32:
    case bk::kTagInt64: return static_cast<int32_t>(static_cast<uint32_t>(v.payload));
    case bk::kTagFloat64: return TruncateToInt32(v.AsDouble());
    default: return 0;
  }
}

// Element kinds of typed arrays that NarrowValue knows.
inline constexpr int kElementInt32 = 1;
inline constexpr int kElementFloat32 = 3;

// Prepares a value for a typed array element of the given kind.
inline bk::Value NarrowValue(int elementKind, const bk::Value& v) {
  if (elementKind == kElementFloat32 && v.tag == bk::kTagFloat64) return bk::Value::Float32(static_cast<float>(v.AsDouble()));
  if (elementKind == kElementInt32 && v.tag == bk::kTagInt64) return bk::Value::Int32(static_cast<int32_t>(v.payload));
  return v;
}

inline bk::Value ObjectToValue(const void* object) { return bk::Value::Object(object); }

inline int FloatVectorWidth(uint8_t pointeeKind) {
  switch (pointeeKind) {
    case bk::pointee::kVec2: return 2;
    case bk::pointee::kVec3: return 3;
    case bk::pointee::kVec4: return 4;
    default: return 0;
  }
}

}  // namespace orv::rt
