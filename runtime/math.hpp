// Vector, quaternion and numeric helpers the native bodies use on the
// engine's value types instead of calling into the engine.
//
// Everything is single precision and evaluated in the order written: the
// script code these bodies replace computed in float32 step by step, and
// results such as a squared length overflowing to infinity are part of the
// behaviour the game relies on. None of these helpers raises except
// CheckedDivide; bad input gives the zero vector or the identity.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "brennik/math.hpp"

namespace brennik::bkscript {
class BkVm;
}

namespace orv::rt {

// A length or a component below this (in absolute value) counts as zero.
inline constexpr float kNearZero = 1e-5f;
static_assert(std::bit_cast<uint32_t>(kNearZero) == 0x3727C5ACu, "near-zero threshold must be float32 0x3727C5AC");

// A quaternion whose squared length differs from 1 by less than this is unit.
inline constexpr float kUnitTolerance = 0.001f;

inline constexpr uint32_t kFloatSignBit = 0x80000000u;
inline constexpr uint32_t kFloatExponentBits = 0x7F800000u;

// ---- bit patterns --------------------------------------------------------

inline uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }
inline uint64_t DoubleBits(double d) { return std::bit_cast<uint64_t>(d); }
inline float FloatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }
inline double DoubleFromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

// Two float32 patterns in one word: a in bits 0-31, b in bits 32-63.
inline uint64_t PackFloats(float a, float b) {
  return static_cast<uint64_t>(FloatBits(a)) | (static_cast<uint64_t>(FloatBits(b)) << 32);
}

// Finite means the exponent is not all ones: neither infinite nor NaN.
inline bool FloatIsFinite(float f) { return (FloatBits(f) & kFloatExponentBits) != kFloatExponentBits; }

// Clears the sign bit, so -0 gives +0 (and a NaN loses its sign).
inline float AbsFloat(float f) { return FloatFromBits(FloatBits(f) & ~kFloatSignBit); }

// The absolute value of d as a float32, widened back: the narrowing comes
// first, so a value beyond float range gives infinity.
inline double AbsToFloat(double d) { return static_cast<double>(AbsFloat(static_cast<float>(d))); }

// ---- hashes --------------------------------------------------------------

// Folds a 64-bit value into 32 bits: low half XOR high half.
inline uint32_t FoldHash64(uint64_t v) { return static_cast<uint32_t>(v) ^ static_cast<uint32_t>(v >> 32); }

// The character repeated in both halves (c * 65537).
inline uint32_t CharHash(char16_t c) { return static_cast<uint32_t>(c) * 65537u; }

// Values that compare equal must hash equal: every NaN hashes alike and +0
// and -0 hash alike, by keeping only the exponent bits of those.
inline uint32_t FloatHash(float f) {
  const uint32_t bits = FloatBits(f);
  const uint32_t magnitude = bits & ~kFloatSignBit;
  const bool isNaN = magnitude > kFloatExponentBits;
  if (isNaN || magnitude == 0) return bits & kFloatExponentBits;
  return bits;
}

// ---- scalars -------------------------------------------------------------

inline bool IsNearZero(float x) { return AbsFloat(x) < kNearZero; }

inline bool ApproxEqual(float a, float b, float eps) { return a == b || AbsFloat(a - b) < eps; }

// The float32 library functions; the argument is narrowed to float32 first.
inline float Sine(double x) { return std::sin(static_cast<float>(x)); }
inline float Cosine(double x) { return std::cos(static_cast<float>(x)); }
inline float SquareRoot(double x) { return std::sqrt(static_cast<float>(x)); }

// ---- constructors --------------------------------------------------------

inline brennik::Vec3 Vec3Make(float x, float y, float z) { return brennik::Vec3{x, y, z}; }
inline brennik::Quat QuatMake(float x, float y, float z, float w) { return brennik::Quat{x, y, z, w}; }
inline brennik::Quat QuatIdentity() { return brennik::Quat{0.0f, 0.0f, 0.0f, 1.0f}; }

// ---- Vec3 arithmetic -----------------------------------------------------

inline brennik::Vec3 Vec3Add(brennik::Vec3 a, brennik::Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline brennik::Vec3 Vec3Subtract(brennik::Vec3 a, brennik::Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline brennik::Vec3 Vec3Scale(brennik::Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline brennik::Vec3 Vec3Divide(brennik::Vec3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }

// Flips the three sign bits: zeros become negative zeros, NaNs flip too.
inline brennik::Vec3 Vec3Negate(brennik::Vec3 v) {
  return {FloatFromBits(FloatBits(v.x) ^ kFloatSignBit), FloatFromBits(FloatBits(v.y) ^ kFloatSignBit),
          FloatFromBits(FloatBits(v.z) ^ kFloatSignBit)};
}

// a x b, right-handed.
inline brennik::Vec3 Vec3Cross(brennik::Vec3 a, brennik::Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Vec3LengthSquared(brennik::Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Vec3Length(brennik::Vec3 v) { return std::sqrt(Vec3LengthSquared(v)); }

inline bool Vec3IsFinite(brennik::Vec3 v) { return FloatIsFinite(v.x) && FloatIsFinite(v.y) && FloatIsFinite(v.z); }
inline bool Vec3IsNearZero(brennik::Vec3 v) { return IsNearZero(v.x) && IsNearZero(v.y) && IsNearZero(v.z); }

// ---- Quat arithmetic -----------------------------------------------------

inline brennik::Quat QuatScale(brennik::Quat q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
// Multiplies by the reciprocal rather than dividing each component.
inline brennik::Quat QuatDivide(brennik::Quat q, float s) { return QuatScale(q, 1.0f / s); }

inline float QuatLengthSquared(brennik::Quat q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w; }
inline float QuatLength(brennik::Quat q) { return std::sqrt(QuatLengthSquared(q)); }

inline bool QuatIsFinite(brennik::Quat q) {
  return FloatIsFinite(q.x) && FloatIsFinite(q.y) && FloatIsFinite(q.z) && FloatIsFinite(q.w);
}

// Exactly 1 or within the tolerance; an infinite or NaN length is never unit.
inline bool QuatIsUnit(brennik::Quat q) {
  const float lengthSquared = QuatLengthSquared(q);
  return lengthSquared == 1.0f || AbsFloat(lengthSquared - 1.0f) < kUnitTolerance;
}

// ---- exact equality ------------------------------------------------------
// Plain float comparison of every component: -0 equals +0 and a NaN
// component makes the values unequal, even against itself.

inline bool Vec2Equals(brennik::Vec2 a, brennik::Vec2 b) { return a.x == b.x && a.y == b.y; }
inline bool Vec3Equals(brennik::Vec3 a, brennik::Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool QuatEquals(brennik::Quat a, brennik::Quat b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Two boxes of six floats each (min x, y, z then max x, y, z).
inline bool BoxEquals6(const float* a, const float* b) {
  for (int i = 0; i < 6; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}
inline bool BoxEquals6(const brennik::Aabb& a, const brennik::Aabb& b) {
  return a.minX == b.minX && a.minY == b.minY && a.minZ == b.minZ && a.maxX == b.maxX && a.maxY == b.maxY &&
         a.maxZ == b.maxZ;
}

inline bool Mat4Equals(const brennik::Mat4& a, const brennik::Mat4& b) {
  for (int i = 0; i < 16; ++i)
    if (!(a.m[i] == b.m[i])) return false;
  return true;
}

// ---- out of line ---------------------------------------------------------

// v scaled to unit length; (0, 0, 0) when a component is not finite or the
// float32 length is not above 0 (which includes squares that underflow).
brennik::Vec3 Vec3Normalize(brennik::Vec3 v);

// A unit vector perpendicular to v, crossed against whichever of x or y is
// furthest from v's direction; (0, 0, 0) when v is zero or not finite.
brennik::Vec3 OrthogonalTo(brennik::Vec3 v);

// q at unit length. A length that overflows or underflows in float32 is
// recovered by rescaling by the largest component first; a zero or
// non-finite q gives the identity.
brennik::Quat QuatNormalize(brennik::Quat q);

// The quaternion of a 3x3 rotation matrix given as its three columns (the
// images of the local x, y and z axes), normalised. Any input gives a finite
// result.
brennik::Quat QuatFromMatrix(brennik::Vec3 column0, brennik::Vec3 column1, brennik::Vec3 column2);

// The orientation that turns local -z onto forward and local +y as close
// to up as it can. Degenerate input (up parallel to forward, zero up, zero
// or NaN forward) still gives a finite unit quaternion.
brennik::Quat QuatLookRotation(brennik::Vec3 forward, brennik::Vec3 up);

// QuatLookRotation with world up (0, 1, 0).
brennik::Quat QuatLookRotationUp(brennik::Vec3 forward);

// 32-bit a / b truncating toward zero. b == 0 raises the script's
// System.DivideByZeroException; b == -1 gives -a, wrapping for INT32_MIN
// instead of trapping.
int32_t CheckedDivide(brennik::bkscript::BkVm& vm, int32_t a, int32_t b);

}  // namespace orv::rt
