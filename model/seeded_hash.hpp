// The world map's seeded hash, on its own so that the compiler can evaluate
// it: a step that overflowed instead of wrapping is not a constant
// expression, so the table in tests/model/world_map_test.cpp stops the build
// of every configuration, not only the sanitized one.
#pragma once

#include <cstdint>

#include "model/model.hpp"

namespace orv::model {

inline constexpr int32_t kHashModulus = 65521;

// The seed comes from a save or from the server unchecked, so every step
// wraps in 32 bits instead of overflowing; for the seeds a game draws (0 up
// to twice the modulus) nothing wraps and every step stays within 0..65520.
constexpr int32_t SeededHash(int32_t seed, int32_t k) {
  int32_t h = Add(Mul(k, 7919), seed) % kHashModulus;
  h = Add(Mul(h, 25173), 13849) % kHashModulus;
  return Add(Mul(h, 109), 815) % kHashModulus;
}

}  // namespace orv::model
