#include <cmath>

#include "brennik/math.hpp"

namespace brennik {

namespace {

Quat Multiply(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// A right-handed rotation of `degrees` about one unit axis.
Quat AboutAxis(float ax, float ay, float az, float degrees) {
  double half = static_cast<double>(degrees) * 3.14159265358979323846 / 360.0;
  float s = static_cast<float>(std::sin(half));
  return {ax * s, ay * s, az * s, static_cast<float>(std::cos(half))};
}

}  // namespace

Quat Quat::FromEulerDegrees(const Vec3& degrees) {
  Quat pitch = AboutAxis(1, 0, 0, degrees.x);
  Quat yaw = AboutAxis(0, 1, 0, degrees.y);
  Quat roll = AboutAxis(0, 0, 1, degrees.z);
  // Applied to a vector right to left: roll, then pitch, then yaw.
  return Multiply(yaw, Multiply(pitch, roll));
}

}  // namespace brennik
