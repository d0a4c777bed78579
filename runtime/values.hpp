// Conversions between tagged values and native numbers.
#pragma once

#include <cstdint>

#include "brennik/bkscript/value.hpp"
#include "brennik/bkscript/value_conversions.hpp"

namespace orv::rt {

namespace bk = brennik::bkscript;

// The value rules are the VM's own; bodies use them under these names.
using bk::FloatVectorWidth;
using bk::NullObjectAsNull;
using bk::TruncateDouble;
using bk::TruncateToInt32;
using bk::TruncateToInt64;
using bk::ValueToDouble;
using bk::ValueToFloat32;
using bk::ValueToInt32;
using bk::ValueToInt64;
using bk::ValueToInt64OrAddress;
using bk::ValueToObject;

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

}  // namespace orv::rt
