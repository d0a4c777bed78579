// Getters and setters through which the VM reads and writes the statics
// that have field-record accessors.
#pragma once

#include <cstdint>

#include "runtime/statics.hpp"
#include "runtime/values.hpp"

namespace orv::rt {

struct StaticAccessorEntry {
  int32_t field;  // negative in the terminating row
  bk::StaticGetter getter;
  bk::StaticSetter setter;
};

extern const StaticAccessorEntry kStaticAccessorTable[];

template <typename S>
bk::Value GetStatic(bk::BkVm& vm) {
  const auto& slot = Static<S>(vm);
  using T = typename S::type;
  if constexpr (std::is_same_v<T, int64_t>) return bk::Value::Int64(slot);
  else if constexpr (std::is_same_v<T, int32_t>) return bk::Value::Int32(slot);
  else if constexpr (std::is_same_v<T, float>) return bk::Value::Float32(slot);
  else if constexpr (std::is_same_v<T, double>) return bk::Value::Float64(slot);
  else if constexpr (std::is_same_v<T, bk::ObjectHeader*>) return bk::Value::Object(slot);
  else return slot;
}

// Converts by the argument's tag; a static slot is a root, so no barrier.
template <typename S>
void SetStatic(bk::BkVm& vm, const bk::Value& v) {
  auto& slot = Static<S>(vm);
  using T = typename S::type;
  if constexpr (std::is_same_v<T, int64_t>) {
    slot = ValueToInt64OrAddress(v);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    slot = ValueToInt32(v);
  } else if constexpr (std::is_same_v<T, float>) {
    slot = ValueToFloat32(v);
  } else if constexpr (std::is_same_v<T, double>) {
    slot = ValueToDouble(v);
  } else if constexpr (std::is_same_v<T, bk::ObjectHeader*>) {
    slot = ValueToObject(v);
  } else {
    slot = v;
  }
}

template <typename S>
constexpr StaticAccessorEntry AccessorRow() {
  return {S::field, &GetStatic<S>, &SetStatic<S>};
}

}  // namespace orv::rt
