// The typed equality of the float value types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace orv::fwd {

// The index of the first pair of components, in storage order, that is not
// equal by the IEEE rule (a NaN equals nothing, itself included; -0 equals
// +0); `count` when every pair is equal. Nothing past that pair is read.
inline int FirstUnequalComponent(const float* a, const float* b, int count) {
  for (int i = 0; i < count; ++i)
    if (!(a[i] == b[i])) return i;
  return count;
}

// 1 when two values of one float value type are equal component by component, else 0.
template <typename A, typename B>
inline int32_t SameFloats(const A& a, const B& b) {
  static_assert(sizeof(A) == sizeof(B) && sizeof(A) % sizeof(float) == 0, "two values of one float type");
  constexpr int kCount = static_cast<int>(sizeof(A) / sizeof(float));
  return FirstUnequalComponent(reinterpret_cast<const float*>(&a), reinterpret_cast<const float*>(&b), kCount) == kCount;
}

}  // namespace orv::fwd
