// The longer vector and quaternion helpers: normalising, the perpendicular
// axis, the matrix-to-quaternion conversion and the look rotation.
//
// Every step is a float32 operation in the order written here; the
// expressions are kept as separate operations on purpose (a build that fused
// multiply and add would change low bits of the results).

#include "runtime/math.hpp"

#include "runtime/checks.hpp"

namespace orv::rt {

namespace {

using brennik::Quat;
using brennik::Vec3;

// The world axis to cross against when a vector needs a perpendicular: x,
// unless x is the vector's largest component (ties go to x), then y. This
// keeps the cross product well away from zero for any non-zero v.
Vec3 ReferenceAxisFor(Vec3 v) {
  const float ax = AbsFloat(v.x);
  const float ay = AbsFloat(v.y);
  const float az = AbsFloat(v.z);
  if (ax <= ay && ax <= az) return Vec3{1.0f, 0.0f, 0.0f};
  return Vec3{0.0f, 1.0f, 0.0f};
}

float LargestMagnitude(Quat q) {
  float m = AbsFloat(q.x);
  if (AbsFloat(q.y) > m) m = AbsFloat(q.y);
  if (AbsFloat(q.z) > m) m = AbsFloat(q.z);
  if (AbsFloat(q.w) > m) m = AbsFloat(q.w);
  return m;
}

}  // namespace

Vec3 Vec3Normalize(Vec3 v) {
  if (!Vec3IsFinite(v)) return Vec3{};
  const float length = Vec3Length(v);
  // Divides rather than multiplying by a reciprocal. A vector too long to
  // square in float32 has an infinite length and so comes out as zeros.
  if (length > 0.0f) return Vec3{v.x / length, v.y / length, v.z / length};
  return Vec3{};
}

Vec3 OrthogonalTo(Vec3 v) { return Vec3Normalize(Vec3Cross(v, ReferenceAxisFor(v))); }

Quat QuatNormalize(Quat q) {
  // The common case: scale by the reciprocal length.
  const float length = QuatLength(q);
  const float inverse = 1.0f / length;
  const Quat scaled = QuatScale(q, inverse);
  if (QuatIsFinite(scaled) && QuatIsUnit(scaled)) return scaled;

  // The squares overflowed or underflowed in float32: bring the largest
  // component to 1 first, which puts the length between 1 and 2, then
  // normalise. True divisions here (not QuatDivide), so equal components come
  // out exact.
  if (QuatIsFinite(q)) {
    const float largest = LargestMagnitude(q);
    if (largest != 0.0f) {
      const Quat rescaled{q.x / largest, q.y / largest, q.z / largest, q.w / largest};
      const float rescaledLength = QuatLength(rescaled);
      return Quat{rescaled.x / rescaledLength, rescaled.y / rescaledLength, rescaled.z / rescaledLength,
                  rescaled.w / rescaledLength};
    }
  }

  // Zero, infinite or NaN: nothing sensible to normalise.
  return QuatIdentity();
}

// Columns c0, c1, c2; element (row i, column j) is component i of column j.
// The branch keeps s well away from zero: the trace when it is positive,
// otherwise the largest diagonal element.
Quat QuatFromMatrix(Vec3 c0, Vec3 c1, Vec3 c2) {
  const float trace = c0.x + c1.y + c2.z;
  Quat q;
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    q = Quat{(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, s / 4.0f};
  } else if (c0.x > c1.y && c0.x > c2.z) {
    const float s = 2.0f * std::sqrt(1.0f + c0.x - c1.y - c2.z);
    q = Quat{s / 4.0f, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
  } else if (c1.y > c2.z) {
    const float s = 2.0f * std::sqrt(1.0f + c1.y - c0.x - c2.z);
    q = Quat{(c1.x + c0.y) / s, s / 4.0f, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
  } else {
    const float s = 2.0f * std::sqrt(1.0f + c2.z - c0.x - c1.y);
    q = Quat{(c2.x + c0.z) / s, (c2.y + c1.z) / s, s / 4.0f, (c0.y - c1.x) / s};
  }
  // Normalising also turns the NaNs of a degenerate matrix into the identity.
  return QuatNormalize(q);
}

// Builds the basis right, up, back (the local x, y and z axes in world
// space) and converts it. Local -z looks along forward, so z is the back axis.
Quat QuatLookRotation(Vec3 forward, Vec3 up) {
  // A zero or non-finite forward normalises to zero; the fallbacks below
  // still produce a finite basis.
  const Vec3 back = Vec3Negate(Vec3Normalize(forward));
  Vec3 right = Vec3Cross(up, back);

  if (Vec3IsNearZero(right)) {
    if (!Vec3IsNearZero(up)) {
      // up parallel to forward (or forward unusable): any right axis
      // perpendicular to up will do.
      right = OrthogonalTo(up);
    } else {
      // No usable up: derive the right axis from the back axis alone.
      right = Vec3Normalize(Vec3Cross(back, ReferenceAxisFor(back)));
    }
  }

  right = Vec3Normalize(right);
  const Vec3 upAxis = Vec3Cross(back, right);
  return QuatFromMatrix(right, upAxis, back);
}

Quat QuatLookRotationUp(Vec3 forward) { return QuatLookRotation(forward, Vec3{0.0f, 1.0f, 0.0f}); }

int32_t CheckedDivide(bk::BkVm& vm, int32_t a, int32_t b) { return Divide<int32_t>(vm, a, b); }

}  // namespace orv::rt
