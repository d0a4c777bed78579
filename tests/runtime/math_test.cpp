/*
 * Checks the runtime's vector, quaternion, bit-pattern, hash and checked-division helpers against
 * results worked out by other means. Most tests walk a table of inputs, expected results and a
 * reason, and the reason goes into the failure trace. The rotation tests do not copy the formulas
 * under test: they carry axes through the quaternion with the double-precision Rotate below and
 * compare where those axes land. Comparisons are exact or on raw bits where the last bit, the sign
 * of zero or a NaN matters, and use a tolerance elsewhere. The tests share only constants and pure
 * helpers, so they can run in any order, and the division tests build their own script VM because
 * a zero divisor raises a script exception through it.
 */
#include "runtime/math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "brennik/bkscript/vm.hpp"

namespace {

using brennik::Quat;
using brennik::Vec3;
using namespace orv::rt;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Sine and cosine of 45 degrees. A quaternion stores the half angle, so a quarter turn has this
// magnitude both in w and along its axis. It is const because std::sqrt is not portably constexpr.
const float kHalfSqrt2 = std::sqrt(0.5f);

// Reference maths in double, independent of the code under test.
struct D3 {
  // A double carries 53 significant bits against 24 in a float, so rounding in the reference stays
  // far below the tolerances used here, and a mismatch points at the float32 result.
  double x, y, z;
};

D3 ToD3(Vec3 v) { return {v.x, v.y, v.z}; }
D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// There is no guard for a zero or NaN vector: the division would give NaN and the comparison after
// it would fail. Callers pass only vectors that have a direction.
D3 Normalized(D3 v) {
  const double n = std::sqrt(Dot(v, v));
  return {v.x / n, v.y / n, v.z / n};
}

// v rotated by q: v + 2w(u x v) + 2u x (u x v), u the vector part.
D3 Rotate(Quat q, D3 v) {
  // The formula holds for a unit q only; with any other length the result is no longer a pure
  // rotation. Callers therefore check or normalise the length first.
  const D3 u{q.x, q.y, q.z};
  const D3 c = Cross(u, v);
  // Doubling the cross product once serves both terms: w * t is the 2w term and u x t is the last
  // one. For q = (0,1,0,0) and v = (0,0,-1), c is (-1,0,0), t is (-2,0,0) and ut is (0,0,2), so v
  // lands on (0,0,1), the half turn about y.
  const D3 t{2 * c.x, 2 * c.y, 2 * c.z};
  const D3 ut = Cross(u, t);
  return {v.x + q.w * t.x + ut.x, v.y + q.w * t.y + ut.y, v.z + q.w * t.z + ut.z};
}

// The casts are required, since brace initialisation rejects an implicit narrowing from double to
// float.
Vec3 ToVec3(D3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// Non-fatal checks, so one failure still reports the other components. A NaN in actual or expected
// fails, because no comparison with NaN holds.
void ExpectNear(D3 actual, D3 expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares component by component, so q and -q count as different although they rotate alike. A
// caller that accepts either sign has to align them first, as the matrix round trip does.
void ExpectNear(Quat actual, Quat expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Exact component equality; -0 matches +0.
void ExpectSame(Vec3 actual, Vec3 expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

void ExpectFiniteUnit(Quat q) {
  // Streams the components, because a bare "false" would not show which one went bad. The length
  // check alone would report only a NaN or an infinity.
  EXPECT_TRUE(QuatIsFinite(q)) << q.x << ' ' << q.y << ' ' << q.z << ' ' << q.w;
  EXPECT_NEAR(QuatLengthSquared(q), 1.0, 1e-5);
}

// The local frame is right-handed: x points right, y up and +z backwards, which makes forward -z.
// The tests below read right, up and forward off a rotation by rotating these three.
const D3 kLocalX{1, 0, 0};
const D3 kLocalY{0, 1, 0};
const D3 kLocalForward{0, 0, -1};

// ---- look rotation --------------------------------------------------------

TEST(LookRotation, KnownOrientations) {
  struct Case {
    Vec3 forward, up;
    Quat expected;
    const char* why;
  };
  // Quaternions are written x, y, z, w. The quarter turn has a negative y because a positive turn
  // about y takes -z towards -x, and here it must go to +x.
  const std::vector<Case> cases = {
      {{0, 0, 1}, {0, 1, 0}, {0, 1, 0, 0}, "looking along +z is a half turn about y"},
      {{0, 0, -1}, {0, 1, 0}, {0, 0, 0, 1}, "local -z already looks along -z"},
      {{1, 0, 0}, {0, 1, 0}, {0, -kHalfSqrt2, 0, kHalfSqrt2}, "a quarter turn to the right about y"},
      {{0, 0, -7}, {0, 3, 0}, {0, 0, 0, 1}, "lengths of forward and up do not matter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A direct comparison also pins the sign that is returned: (0,0,0,-1) is the same orientation
    // as the identity but would fail here.
    ExpectNear(QuatLookRotation(c.forward, c.up), c.expected, 1e-6);
  }
}

// The defining property: local -z lands on the normalised forward, and local
// y on the part of up perpendicular to forward. The directions cover every
// branch of the matrix conversion, non-unit input and a non-vertical up.
TEST(LookRotation, MapsLocalAxesOntoForwardAndUp) {
  struct Case {
    Vec3 forward, up;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{0.3f, -0.2f, -1}, {0, 1, 0}, "positive trace"},
      {{0, 0.2f, 1}, {0, -1, 0}, "upside down, right axis dominates the diagonal"},
      {{0.2f, 0.1f, 1}, {0, 1, 0}, "facing back, up axis dominates the diagonal"},
      {{0.1f, 0, -1}, {0, -1, 0}, "upside down facing -z, back axis dominates"},
      {{3, -4, 12}, {0, 1, 0}, "non-unit forward"},
      {{-5, 1, 0.5f}, {0, 2, 0}, "non-unit up"},
      {{1, 0, 0}, {0, 0, 1}, "up along z"},
      {{0.001f, 1, 0}, {0, 1, 0}, "nearly parallel, cross product just above the near-zero threshold"},
      {{-1, -1, -1}, {1, 1, 0}, "oblique up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Quat q = QuatLookRotation(c.forward, c.up);
    // Comes before the calls to Rotate, which give meaningful directions only for a unit
    // quaternion.
    ExpectFiniteUnit(q);
    const D3 f = Normalized(ToD3(c.forward));
    ExpectNear(Rotate(q, kLocalForward), f, 1e-5);
    const D3 up = ToD3(c.up);
    const double along = Dot(up, f);
    // Subtracts from up its projection on f. For forward (-1,-1,-1) and up (1,1,0), along is about
    // -1.155 and the projection is (2/3,2/3,2/3). That leaves (1/3,1/3,-2/3), or about
    // (0.408,0.408,-0.816) once normalised.
    const D3 expectedUp = Normalized({up.x - along * f.x, up.y - along * f.y, up.z - along * f.z});
    // Looser than the forward check because of the nearly parallel case: the perpendicular part of
    // up is only about 0.001 long there, so normalising it magnifies float32 rounding about a
    // thousand times.
    ExpectNear(Rotate(q, kLocalY), expectedUp, 1e-4);
  }
}

// When up cannot define the right axis the rotation still has to be a proper
// orientation; which right axis it picks is fixed, because callers see it as
// the roll of the object.
TEST(LookRotation, DegenerateInputPicksFallbackRightAxis) {
  struct Case {
    Vec3 forward, up;
    // False where forward is NaN or infinite. The reference Normalized would give NaN for such a
    // vector, so only the right axis can be compared.
    bool forwardUsable;
    Vec3 expectedRight;
    const char* why;
  };
  // The expected axes agree with the OrthogonalTo table further down. With up (0,1,0) the right
  // axis is up crossed with x, (0,0,-1). With no usable up it comes from the back axis:
  // (0.6,0,0.8) crossed with y gives (-0.8,0,0.6).
  const std::vector<Case> cases = {
      {{0, 1, 0}, {0, 1, 0}, true, {0, 0, -1}, "up parallel to forward: perpendicular to up"},
      {{0, -3, 0}, {0, 2, 0}, true, {0, 0, -1}, "up opposite to forward"},
      {{1e-6f, 1, 0}, {0, 1, 0}, true, {0, 0, -1}, "cross product below the threshold counts as parallel"},
      {{0, 0, -1}, {0, 0, 0}, true, {0, 1, 0}, "zero up: back axis (0,0,1) crosses x"},
      {{-0.6f, 0, -0.8f}, {0, 0, 0}, true, {-0.8f, 0, 0.6f}, "zero up: back axis has a large x, so it crosses y"},
      {{0, 0, -1}, {1e-6f, 0, 0}, true, {0, 1, 0}, "an up below the threshold counts as zero"},
      {{kNaN, 0, 0}, {0, 1, 0}, false, {0, 0, -1}, "NaN forward normalises to zero, right is perpendicular to up"},
      {{kInf, 0, 0}, {0, 1, 0}, false, {0, 0, -1}, "infinite forward behaves like NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Quat q = QuatLookRotation(c.forward, c.up);
    ExpectFiniteUnit(q);
    // Runs for the unusable forwards too, since the right axis is then fixed by up alone.
    ExpectNear(Rotate(q, kLocalX), ToD3(c.expectedRight), 1e-5);
    if (c.forwardUsable) ExpectNear(Rotate(q, kLocalForward), Normalized(ToD3(c.forward)), 1e-5);
  }
}

TEST(LookRotation, AnyInputGivesFiniteUnitQuaternion) {
  // Mixes zero, NaN, infinite and extreme finite vectors in either argument. In float32 the square
  // of 1e30 overflows to infinity and that of 1e-30 underflows to zero, so finite input can still
  // lose its length. Only a finite unit result is demanded, and no particular direction.
  const std::vector<std::pair<Vec3, Vec3>> inputs = {
      {{0, 0, 0}, {0, 0, 0}},       {{0, 0, 0}, {0, 1, 0}},          {{1, 0, 0}, {kNaN, 0, 0}},
      {{1, 0, 0}, {0, kInf, 0}},    {{kNaN, kNaN, kNaN}, {0, 0, 0}}, {{1e30f, 1e30f, 0}, {0, 1, 0}},
      {{1e-30f, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {1e30f, 1e30f, 0}},
  };
  for (const auto& [forward, up] : inputs) {
    SCOPED_TRACE(testing::Message() << forward.x << ',' << forward.y << ',' << forward.z << " up " << up.x << ','
                                    << up.y << ',' << up.z);
    ExpectFiniteUnit(QuatLookRotation(forward, up));
  }
}

TEST(LookRotation, UpVariantUsesWorldUp) {
  // The last direction is parallel to world up, so the fallback path is compared as well as the
  // ordinary one. Equality is exact, so both functions have to arrive at the same bits.
  for (const Vec3 forward : {Vec3{0, 0, 1}, Vec3{2, -1, 3}, Vec3{0, 1, 0}}) {
    EXPECT_TRUE(QuatEquals(QuatLookRotationUp(forward), QuatLookRotation(forward, {0, 1, 0})));
  }
}

// ---- matrix conversion ----------------------------------------------------

// Builds the matrix of a known rotation and converts it back; the quaternions
// exercise each of the four branches with non-zero off-diagonal elements.
TEST(QuatFromMatrix, RoundTripsRotations) {
  // The trace of a rotation matrix is 4w² - 1, so a small w makes it negative and the largest
  // diagonal element decides the branch. For "x dominant" the squares sum to 0.94, w² is about
  // 0.0106 after normalising and the trace is about -0.96. The half turns have w = 0 and a trace
  // of exactly -1.
  const std::vector<std::pair<Quat, const char*>> cases = {
      {{0.1f, 0.2f, 0.3f, 0.927362f}, "small rotation, positive trace"},
      {{1, 0, 0, 0}, "half turn about x"},
      {{0, 1, 0, 0}, "half turn about y"},
      {{0, 0, 1, 0}, "half turn about z"},
      {{0.8f, 0.5f, 0.2f, 0.1f}, "x dominant"},
      {{0.3f, 0.9f, 0.2f, 0.1f}, "y dominant"},
      {{0.2f, 0.3f, 0.9f, 0.1f}, "z dominant"},
  };
  for (const auto& [raw, why] : cases) {
    SCOPED_TRACE(why);
    // The dominant rows are not unit length as written. The length is taken in double and divided
    // out, because Rotate yields a true rotation matrix only from a unit q.
    const double n = std::sqrt(double(raw.x) * raw.x + double(raw.y) * raw.y + double(raw.z) * raw.z +
                               double(raw.w) * raw.w);
    const Quat q{float(raw.x / n), float(raw.y / n), float(raw.z / n), float(raw.w / n)};
    // The images of the x, y and z axes are the columns of the rotation matrix, and they are
    // passed in that order. Passing rows instead would give the inverse rotation.
    const Quat back =
        QuatFromMatrix(ToVec3(Rotate(q, {1, 0, 0})), ToVec3(Rotate(q, {0, 1, 0})), ToVec3(Rotate(q, {0, 0, 1})));
    // q and -q are the same rotation.
    const double sign = (double(back.x) * q.x + double(back.y) * q.y + double(back.z) * q.z + double(back.w) * q.w) < 0
                            ? -1.0
                            : 1.0;
    // A negative four-component dot product means the result came back as the opposite
    // representative. If a half turn about x returned (-1,0,0,0), the dot with q would be -1 and
    // the flip would restore (1,0,0,0) before the strict comparison.
    ExpectNear(Quat{float(sign * back.x), float(sign * back.y), float(sign * back.z), float(sign * back.w)}, q, 1e-5);
  }
}

TEST(QuatFromMatrix, ResultIsNormalised) {
  // Twice the identity is no rotation matrix, yet the scale must not reach the quaternion.
  ExpectNear(QuatFromMatrix({2, 0, 0}, {0, 2, 0}, {0, 0, 2}), QuatIdentity(), 1e-6);
  // A NaN in a single element is enough to give the exact identity and no NaN components.
  EXPECT_TRUE(QuatEquals(QuatFromMatrix({kNaN, 0, 0}, {0, 1, 0}, {0, 0, 1}), QuatIdentity()));
}

// ---- normalising ----------------------------------------------------------

TEST(Vec3Normalize, Cases) {
  struct Case {
    Vec3 in, expected;
    const char* why;
  };
  // Squares are taken in float32, so a finite vector may have no usable length: 1e20 squared is
  // 1e40, above the float maximum of about 3.4e38, and 1e20 divided by infinity is zero.
  // QuatNormalize treats the same situation differently and rescales.
  const std::vector<Case> cases = {
      {{3, 4, 0}, {0.6f, 0.8f, 0}, "ordinary vector"},
      {{-2, 0, 0}, {-1, 0, 0}, "sign kept"},
      {{0, 0, 0}, {0, 0, 0}, "zero has no direction"},
      {{kInf, 0, 0}, {0, 0, 0}, "infinite component"},
      {{0, -kInf, 0}, {0, 0, 0}, "negative infinity"},
      {{kNaN, 1, 1}, {0, 0, 0}, "NaN component"},
      {{1e20f, 0, 0}, {0, 0, 0}, "float32 square overflows: infinite length divides to zero"},
      {{1e-30f, 0, 0}, {0, 0, 0}, "float32 square underflows: zero length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Exact comparison works because the length of (3,4,0) is exactly 5, and 3/5 and 4/5 round to
    // the same floats as the literals 0.6f and 0.8f.
    ExpectSame(Vec3Normalize(c.in), c.expected);
  }
}

TEST(OrthogonalTo, CrossesTheAxisFurthestFromV) {
  struct Case {
    Vec3 in, expected;
    const char* why;
  };
  // Operand order fixes the sign: v comes first, then the chosen axis. (2,1,3) crossed with
  // (0,1,0) is (-3,0,2), whose length is the square root of 13. Swapping the operands would mirror
  // each non-zero result, and with it the fallback roll of a look rotation.
  const std::vector<Case> cases = {
      {{1, 0, 0}, {0, 0, 1}, "x largest: crossed with y"},
      {{0, 1, 0}, {0, 0, -1}, "x smallest: crossed with x"},
      {{0, 0, 5}, {0, 1, 0}, "x ties y as smallest: x wins, result unit"},
      {{1, 1, 1}, {0, kHalfSqrt2, -kHalfSqrt2}, "all equal: x"},
      {{2, 1, 3}, {-3 / std::sqrt(13.0f), 0, 2 / std::sqrt(13.0f)}, "x not the smallest: y"},
      {{0, 0, 0}, {0, 0, 0}, "zero has no perpendicular"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Vec3 r = OrthogonalTo(c.in);
    ExpectNear(ToD3(r), ToD3(c.expected), 1e-6);
    // Checks perpendicularity independently of the table, so a mistyped expected vector cannot
    // pass unnoticed.
    EXPECT_NEAR(Dot(ToD3(r), ToD3(c.in)), 0.0, 1e-6);
  }
}

TEST(QuatNormalize, Cases) {
  struct Case {
    Quat in, expected;
    const char* why;
  };
  // Rescaling divides by the largest magnitude first. For (3e19,4e19,0,0) the squares exceed the
  // float range, but dividing by 4e19 gives (0.75,1), whose length is 1.25, and then (0.6,0.8). An
  // infinite component cannot be rescued this way, since infinity over infinity is NaN.
  const std::vector<Case> cases = {
      {{0, 0, 0, 2}, {0, 0, 0, 1}, "ordinary"},
      {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, "equal components"},
      {{1e30f, 1e30f, 1e30f, 1e30f}, {0.5f, 0.5f, 0.5f, 0.5f}, "squares overflow: rescaled by the largest"},
      {{3e19f, 4e19f, 0, 0}, {0.6f, 0.8f, 0, 0}, "squares overflow, unequal components"},
      {{-1e30f, 0, 0, 0}, {-1, 0, 0, 0}, "rescaling uses magnitudes and keeps the sign"},
      {{1e-30f, 0, 0, 0}, {1, 0, 0, 0}, "squares underflow: rescaled too"},
      {{0, 0, 0, 0}, {0, 0, 0, 1}, "zero: identity"},
      {{kNaN, 0, 0, 1}, {0, 0, 0, 1}, "NaN: identity"},
      {{kInf, 0, 0, 0}, {0, 0, 0, 1}, "infinite: identity, not (1,0,0,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ExpectNear(QuatNormalize(c.in), c.expected, 1e-6);
  }
  // The rescaling path is pinned bit for bit: each component is divided by
  // the largest magnitude and then by the float32 length of the result.
  // Multiplying by reciprocals instead lands one ulp away here.
  EXPECT_TRUE(QuatEquals(QuatNormalize({1e30f, 1e30f, 1e30f, 1e30f}), QuatMake(0.5f, 0.5f, 0.5f, 0.5f)));
  // Hexadecimal literals name each float exactly, so the outcome depends on the order of the
  // divisions and not on how a decimal was rounded.
  EXPECT_TRUE(QuatEquals(QuatNormalize({0x1.f8def8p+102f, 0x1.d06362p+101f, 0, 0}),
                         QuatMake(0x1.d129d6p-1f, 0x1.abdd56p-2f, 0, 0)));
}

// ---- predicates -----------------------------------------------------------

TEST(QuatIsUnit, ToleranceOnSquaredLength) {
  struct Case {
    float w;
    bool unit;
    const char* why;
  };
  // The rows place the limit on the squared length between 0.0008 and 0.0012 away from 1, on both
  // sides. Testing the plain length against such a limit would accept 1.0006, which is only 0.0006
  // off.
  const std::vector<Case> cases = {
      {1.0f, true, "exact"},
      {1.0004f, true, "squared 1.0008"},
      {1.0006f, false, "squared 1.0012"},
      {0.9996f, true, "squared 0.9992"},
      {0.9994f, false, "squared 0.9988"},
      {kInf, false, "infinite"},
      {kNaN, false, "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(QuatIsUnit(QuatMake(0, 0, 0, c.w)), c.unit);
  }
}

TEST(Finiteness, ExponentAllOnesIsNotFinite) {
  // The largest float has the biggest exponent field below all ones, and the smallest subnormal
  // has an exponent field of zero, so these two mark both ends of the finite range.
  EXPECT_TRUE(FloatIsFinite(std::numeric_limits<float>::max()));
  EXPECT_TRUE(FloatIsFinite(std::numeric_limits<float>::denorm_min()));
  EXPECT_TRUE(FloatIsFinite(-0.0f));
  EXPECT_FALSE(FloatIsFinite(kInf));
  EXPECT_FALSE(FloatIsFinite(-kInf));
  EXPECT_FALSE(FloatIsFinite(kNaN));
  // Each component position is checked.
  EXPECT_FALSE(Vec3IsFinite({0, 0, kNaN}));
  EXPECT_FALSE(Vec3IsFinite({kInf, 0, 0}));
  EXPECT_TRUE(Vec3IsFinite({1, 2, 3}));
  EXPECT_FALSE(QuatIsFinite({0, 0, 0, kInf}));
  EXPECT_FALSE(QuatIsFinite({0, kNaN, 0, 1}));
  EXPECT_TRUE(QuatIsFinite({}));
}

TEST(NearZero, StrictlyBelowThreshold) {
  struct Case {
    float x;
    bool nearZero;
    const char* why;
  };
  // The largest float below the threshold. Paired with the threshold itself it leaves no float
  // between the accepted and the rejected value, so a change from < to <= is caught.
  const float below = std::nextafter(kNearZero, 0.0f);
  const std::vector<Case> cases = {
      {0.0f, true, "zero"},           {-0.0f, true, "negative zero"},  {below, true, "just below"},
      {-below, true, "magnitude"},    {kNearZero, false, "threshold"}, {-kNearZero, false, "negative threshold"},
      {kNaN, false, "NaN is not near zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(IsNearZero(c.x), c.nearZero);
  }
  EXPECT_TRUE(Vec3IsNearZero({below, -below, 0}));
  EXPECT_FALSE(Vec3IsNearZero({0, 0, kNearZero})) << "every component counts";
}

TEST(ApproxEqual, EqualOrStrictlyWithinEpsilon) {
  EXPECT_TRUE(ApproxEqual(kInf, kInf, 0.001f)) << "equal infinities differ by NaN, so equality is tested first";
  EXPECT_TRUE(ApproxEqual(1.0f, 1.0005f, 0.001f));
  EXPECT_TRUE(ApproxEqual(1.0005f, 1.0f, 0.001f));
  EXPECT_FALSE(ApproxEqual(1.0f, 1.002f, 0.001f));
  // 0.5 and the difference are exact in binary, so the two sides really are equal and rounding
  // cannot decide the case.
  EXPECT_FALSE(ApproxEqual(0.0f, 0.5f, 0.5f)) << "the bound is strict";
  EXPECT_FALSE(ApproxEqual(kNaN, kNaN, 1.0f));
}

// ---- equality -------------------------------------------------------------

TEST(Equality, ExactFloatComparison) {
  EXPECT_TRUE(Vec3Equals({0, 0, 0}, {-0.0f, -0.0f, -0.0f})) << "-0 equals +0";
  EXPECT_FALSE(Vec3Equals({kNaN, 0, 0}, {kNaN, 0, 0})) << "NaN equals nothing, not even itself";
  EXPECT_FALSE(Vec3Equals({0, 0, 1}, {0, 0, std::nextafter(1.0f, 2.0f)})) << "no tolerance";
  EXPECT_TRUE(Vec2Equals({-0.0f, 1}, {0, 1}));
  EXPECT_FALSE(Vec2Equals({0, kNaN}, {0, kNaN}));
  EXPECT_TRUE(QuatEquals({0, 0, 0, 1}, {-0.0f, 0, -0.0f, 1}));
  EXPECT_FALSE(QuatEquals({0, 0, 0, kNaN}, {0, 0, 0, kNaN}));
  EXPECT_FALSE(QuatEquals({0, 0, 0, 1}, {0, 0, 0, -1})) << "q and -q are unequal values";
}

// The loops must cover every element: the last one decides these cases.
TEST(Equality, BoxAndMatrixCompareEveryElement) {
  float a[6] = {1, 2, 3, 4, 5, 6};
  float b[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(BoxEquals6(a, b));
  b[5] = 7;
  EXPECT_FALSE(BoxEquals6(a, b));
  // Both sides get the same NaN, which separates a float comparison from a bytewise one: memcmp
  // would call these arrays equal. The signed zeros that follow make the opposite check.
  b[5] = a[5] = kNaN;
  EXPECT_FALSE(BoxEquals6(a, b));
  a[5] = 0.0f;
  b[5] = -0.0f;
  EXPECT_TRUE(BoxEquals6(a, b));

  // Runs the overload for Aabb, which has to keep the same rules for signed zero and for the last
  // element as the array form.
  EXPECT_TRUE(BoxEquals6(brennik::Aabb{0, 0, 0, 1, 1, 1}, brennik::Aabb{-0.0f, 0, 0, 1, 1, 1}));
  EXPECT_FALSE(BoxEquals6(brennik::Aabb{0, 0, 0, 1, 1, 1}, brennik::Aabb{0, 0, 0, 1, 1, 2}));

  brennik::Mat4 m, n;
  // Each element has a distinct value, so comparing the wrong pair of indices shows up as
  // inequality.
  for (int i = 0; i < 16; ++i) m.m[i] = n.m[i] = float(i);
  EXPECT_TRUE(Mat4Equals(m, n));
  n.m[15] = 99;
  EXPECT_FALSE(Mat4Equals(m, n));
  n.m[15] = m.m[15] = kNaN;
  EXPECT_FALSE(Mat4Equals(m, n));
}

// ---- arithmetic -----------------------------------------------------------

TEST(Vec3Arithmetic, NegateFlipsSignBits) {
  // Computing 0 - x would give +0 here. The sign bit must be flipped instead, and since EXPECT_EQ
  // on floats cannot tell the zeros apart, the bits are compared.
  const Vec3 zero = Vec3Negate({0, 0, 0});
  EXPECT_EQ(FloatBits(zero.x), 0x80000000u);
  EXPECT_EQ(FloatBits(zero.y), 0x80000000u);
  EXPECT_EQ(FloatBits(zero.z), 0x80000000u);
  const Vec3 back = Vec3Negate({FloatFromBits(0xFFC00001u), -0.0f, 2.0f});
  EXPECT_EQ(FloatBits(back.x), 0x7FC00001u) << "a NaN keeps its payload and loses its sign";
  EXPECT_EQ(FloatBits(back.y), 0u);
  EXPECT_EQ(back.z, -2.0f);
}

TEST(Vec3Arithmetic, CrossIsRightHandedAndOrdered) {
  ExpectSame(Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  ExpectSame(Vec3Cross({0, 1, 0}, {0, 0, 1}), {1, 0, 0});
  ExpectSame(Vec3Cross({0, 0, 1}, {1, 0, 0}), {0, 1, 0});
  ExpectSame(Vec3Cross({0, 1, 0}, {1, 0, 0}), {0, 0, -1});
  // Distinct components catch a swapped index that the unit axes might hide: 2*6 - 3*5 = -3, 3*4 -
  // 1*6 = 6 and 1*5 - 2*4 = -3.
  ExpectSame(Vec3Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
}

// QuatDivide multiplies by the reciprocal; Vec3Divide divides. For this
// value the two differ in the last bit.
TEST(Arithmetic, DivisionForms) {
  // Two float steps above 1, about 1.00000024.
  const float x = FloatFromBits(0x3F800002u);
  // Guards the choice of x. If both forms rounded alike, the next two checks would pass whichever
  // form the functions used.
  ASSERT_NE(x / 3.0f, x * (1.0f / 3.0f));
  EXPECT_EQ(QuatDivide(QuatMake(x, 0, 0, 0), 3.0f).x, x * (1.0f / 3.0f));
  EXPECT_EQ(Vec3Divide(Vec3Make(x, 0, 0), 3.0f).x, x / 3.0f);
  ExpectSame(Vec3Add({1, 2, 3}, {10, 20, 30}), {11, 22, 33});
  ExpectSame(Vec3Subtract({1, 2, 3}, {10, 20, 30}), {-9, -18, -27});
  ExpectSame(Vec3Scale({1, -2, 3}, 2), {2, -4, 6});
  EXPECT_TRUE(QuatEquals(QuatScale({1, 2, 3, 4}, 0.5f), QuatMake(0.5f, 1, 1.5f, 2)));
}

TEST(Lengths, SingleSumOfSquares) {
  EXPECT_EQ(Vec3LengthSquared({1, 2, 3}), 14.0f);
  EXPECT_EQ(Vec3Length({2, 3, 6}), 7.0f);
  EXPECT_EQ(QuatLengthSquared({1, 2, 3, 4}), 30.0f);
  EXPECT_EQ(QuatLength({1, 1, 1, 1}), 2.0f);
  // The square, 1e40, is infinite in float32. Summing in double would return 1e20 and break
  // agreement with Vec3Normalize, which gives zero for the same vector.
  EXPECT_EQ(Vec3Length({1e20f, 0, 0}), kInf) << "float32 throughout, no wider intermediate";
}

TEST(Constructors, IdentityAndComponentOrder) {
  EXPECT_TRUE(QuatEquals(QuatIdentity(), Quat{}));
  const Quat q = QuatMake(1, 2, 3, 4);
  EXPECT_EQ(q.x, 1);
  EXPECT_EQ(q.w, 4);
  const Vec3 v = Vec3Make(1, 2, 3);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.z, 3);
}

// The argument is narrowed to float32 before the float32 function: the
// double results would be far smaller.
TEST(LibraryFunctions, NarrowFirst) {
  EXPECT_EQ(Sine(3.14159265358979323846), std::sin(3.14159274f));
  // The float nearest pi lies slightly above it, so its sine is about -8.7e-8, while the sine of
  // the double is about 1.2e-16. The bound tells the two apart even if both sides of the previous
  // check went wrong together.
  EXPECT_LT(Sine(3.14159265358979323846), -8e-8f);
  EXPECT_EQ(Cosine(1.57079632679489661923), std::cos(1.57079637f));
  EXPECT_LT(Cosine(1.57079632679489661923), -4e-8f);
  // The double root would be 1e-25, which a float32 can hold, so a zero proves that the narrowing
  // came first.
  EXPECT_EQ(SquareRoot(1e-50), 0.0f) << "1e-50 narrows to zero";
  EXPECT_EQ(SquareRoot(2.0), std::sqrt(2.0f));
}

// ---- bit patterns ---------------------------------------------------------

TEST(Bits, Reinterpretation) {
  EXPECT_EQ(FloatBits(1.0f), 0x3F800000u);
  EXPECT_EQ(FloatBits(-0.0f), 0x80000000u);
  EXPECT_EQ(DoubleBits(1.0), 0x3FF0000000000000ull);
  EXPECT_EQ(DoubleBits(-2.0), 0xC000000000000000ull);
  EXPECT_EQ(FloatFromBits(0x40490FDBu), 3.14159274f);
  EXPECT_EQ(DoubleFromBits(0x4000000000000000ull), 2.0);
  // NaN payloads survive both ways.
  EXPECT_EQ(FloatBits(FloatFromBits(0x7FC12345u)), 0x7FC12345u);
  EXPECT_EQ(DoubleBits(DoubleFromBits(0xFFF8000000000ABCull)), 0xFFF8000000000ABCull);
}

TEST(Bits, PackFloatsPutsFirstInLowHalf) {
  EXPECT_EQ(PackFloats(1.0f, -2.0f), 0xC00000003F800000ull);
  // The low half is 0x80000000. Widened as a signed integer it would fill the upper half with ones
  // and destroy the second float.
  EXPECT_EQ(PackFloats(-0.0f, 0.0f), 0x0000000080000000ull) << "no sign extension from the low half";
}

TEST(Bits, AbsoluteValues) {
  EXPECT_EQ(FloatBits(AbsFloat(-0.0f)), 0u) << "-0 gives +0, not -0";
  EXPECT_EQ(AbsFloat(-3.5f), 3.5f);
  EXPECT_EQ(AbsFloat(-kInf), kInf);
  // The result is a double again, although the value passes through float32 on the way.
  EXPECT_EQ(DoubleBits(AbsToFloat(-0.0)), 0u);
  EXPECT_EQ(AbsToFloat(-0.1), static_cast<double>(0.1f)) << "narrowed to float32 first";
  EXPECT_EQ(AbsToFloat(-1e300), std::numeric_limits<double>::infinity()) << "beyond float32 range";
}

// ---- hashes ---------------------------------------------------------------

TEST(Hashes, FloatHashAgreesWithEquality) {
  struct Case {
    uint32_t bits, hash;
    const char* why;
  };
  // Values that compare equal must hash alike, which is why -0 maps to the hash of +0. NaN
  // patterns collapse to one hash, 0x7F800000, shared with positive infinity; that collision is
  // allowed, since a hash only narrows a search.
  const std::vector<Case> cases = {
      {0x00000000u, 0x00000000u, "+0"},
      {0x80000000u, 0x00000000u, "-0 hashes like +0"},
      {0x7FC00000u, 0x7F800000u, "quiet NaN"},
      {0xFFC00000u, 0x7F800000u, "negative NaN"},
      {0x7F800001u, 0x7F800000u, "signalling NaN payload dropped"},
      {0x7F800000u, 0x7F800000u, "infinity is its own pattern"},
      {0xFF800000u, 0xFF800000u, "negative infinity keeps its sign"},
      {0x3F800000u, 0x3F800000u, "1.0"},
      {0xBF800000u, 0xBF800000u, "-1.0"},
      {0x00000001u, 0x00000001u, "smallest subnormal is not zero"},
      {0x80000001u, 0x80000001u, "negative subnormal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(FloatHash(FloatFromBits(c.bits)), c.hash);
  }
}

TEST(Hashes, CharHashRepeatsTheCharacter) {
  EXPECT_EQ(CharHash(u'\0'), 0u);
  // The code 0x0041 appears in both 16-bit halves, 0x0041 shifted left by 16 combined with itself.
  EXPECT_EQ(CharHash(u'A'), 0x00410041u);
  EXPECT_EQ(CharHash(u'\u00E9'), 0x00E900E9u);
  EXPECT_EQ(CharHash(char16_t(0xFFFF)), 0xFFFFFFFFu) << "no overflow into a wider value";
}

TEST(Hashes, FoldHash64XorsHalves) {
  // The halves are 0x01234567 and 0x89ABCDEF; each pair of digits differs only in its top bit,
  // which gives 8 throughout. Equal halves cancel to zero, as two cases below show.
  EXPECT_EQ(FoldHash64(0x0123456789ABCDEFull), 0x88888888u);
  EXPECT_EQ(FoldHash64(0xFFFFFFFF00000000ull), 0xFFFFFFFFu);
  EXPECT_EQ(FoldHash64(0xFFFFFFFFFFFFFFFFull), 0u);
  EXPECT_EQ(FoldHash64(0x0000000100000001ull), 0u);
  EXPECT_EQ(FoldHash64(42), 42u);
}

// ---- checked division -----------------------------------------------------

TEST(CheckedDivide, Quotients) {
  brennik::bkscript::BkVm vm;
  struct Case {
    int32_t a, b, expected;
    const char* why;
  };
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Negating the smallest value gives 2147483648, one above the int32 maximum. Plain C++ division
  // leaves that undefined and some processors trap on it, so it needs a path of its own. Wrapped
  // to 32 bits it is the smallest value again.
  const std::vector<Case> cases = {
      {kMin, -1, kMin, "the one overflowing quotient wraps instead of trapping"},
      {7, -1, -7, "divisor -1 negates"},
      {kMax, -1, -kMax, "largest value negated"},
      {-7, 2, -3, "truncates toward zero, not down"},
      {7, -2, -3, "negative divisor truncates toward zero"},
      {kMin, 1, kMin, "divisor 1"},
      {kMin, 2, kMin / 2, "most negative halves exactly"},
      {0, 5, 0, "zero dividend"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(CheckedDivide(vm, c.a, c.b), c.expected);
  }
}

TEST(CheckedDivide, ZeroDivisorRaisesDivideByZero) {
  brennik::bkscript::BkVm vm;
  // Includes a zero dividend, since 0/0 has to raise like any other division by zero.
  for (const int32_t a : {1, 0, -5}) {
    SCOPED_TRACE(a);
    // A try block in place of EXPECT_THROW, because the caught object carries the script exception
    // whose type and message are read through the same VM.
    try {
      CheckedDivide(vm, a, 0);
      ADD_FAILURE() << "expected a script exception";
    } catch (const brennik::bkscript::BkThrow& e) {
      EXPECT_EQ(vm.ExceptionTypeName(e.exception), "System.DivideByZeroException");
      EXPECT_EQ(vm.ExceptionMessage(e.exception), "Attempted to divide by zero.");
    }
  }
  // The dividend of the overflow case with a zero divisor: special handling of the smallest value
  // must not get ahead of the zero check.
  EXPECT_THROW(CheckedDivide(vm, std::numeric_limits<int32_t>::min(), 0), brennik::bkscript::BkThrow);
}

}  // namespace
