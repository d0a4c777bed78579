// The rules by which a tagged value is read as a number or an object. The
// VM and the native runtime read values by the same rules, so they live here
// once; a reader that needs another rule says so where it reads.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "brennik/bkscript/value.hpp"

namespace brennik::bkscript {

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

// A Value slot asked for an object address holds {tag 4, null} until a
// reference is written through it; everywhere else an object reference is
// never null. Whoever reads a Value that may come from such a slot reads it
// through this, and sees the null it is.
inline Value NullObjectAsNull(const Value& v) {
  return v.tag == kTagObject && v.payload == 0 ? Value::Null() : v;
}

// The object of a reference; null for null and for anything that is no reference.
inline ObjectHeader* ValueToObject(const Value& v) { return v.tag == kTagObject ? v.AsObject() : nullptr; }

// Numbers: tags 1 to 3 by their value, anything else 0.
inline double ValueToDouble(const Value& v) {
  switch (v.tag) {
    case kTagInt32: return static_cast<double>(v.AsInt32());
    case kTagInt64: return static_cast<double>(v.AsInt64());
    case kTagFloat64: return v.AsDouble();
    default: return 0.0;
  }
}

inline int64_t ValueToInt64(const Value& v) {
  switch (v.tag) {
    case kTagInt32: return v.AsInt32();
    case kTagInt64: return v.AsInt64();
    case kTagFloat64: return TruncateToInt64(v.AsDouble());
    default: return 0;
  }
}

// The low 32 bits of either integer, not narrowed further.
inline int32_t ValueToInt32(const Value& v) {
  switch (v.tag) {
    case kTagInt32:
    case kTagInt64: return static_cast<int32_t>(static_cast<uint32_t>(v.payload));
    case kTagFloat64: return TruncateToInt32(v.AsDouble());
    default: return 0;
  }
}

// ValueToInt64, except that a reference or a managed pointer gives its raw
// address bits: what a 64-bit integer parameter or slot takes.
inline int64_t ValueToInt64OrAddress(const Value& v) {
  if (v.tag == kTagObject || v.tag == kTagPointer) return static_cast<int64_t>(v.payload);
  return ValueToInt64(v);
}

inline float ValueToFloat32(const Value& v) { return static_cast<float>(ValueToDouble(v)); }

// Floats of the vector a pointee kind addresses: 2, 3, 4, or 0 for any other kind.
inline int FloatVectorWidth(uint8_t pointeeKind) {
  switch (pointeeKind) {
    case pointee::kVec2: return 2;
    case pointee::kVec3: return 3;
    case pointee::kVec4: return 4;
    default: return 0;
  }
}

}  // namespace brennik::bkscript
