// The engine's float value types, passed by value.
#pragma once

namespace brennik {

struct Vec2 {
  float x = 0, y = 0;
};
struct Vec3 {
  float x = 0, y = 0, z = 0;
};
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  // Euler angles in degrees: x is the pitch, y the yaw, z the roll, applied
  // roll first, then pitch, then yaw, each right-handed about its world axis.
  // With -z as forward, a negative pitch tilts the view down.
  static Quat FromEulerDegrees(const Vec3& degrees);
};
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};
struct Aabb {
  float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};
struct Mat4 {
  float m[16] = {};
};

static_assert(sizeof(Vec2) == 8 && sizeof(Vec3) == 12 && sizeof(Quat) == 16);
static_assert(sizeof(Color) == 16 && sizeof(Aabb) == 24 && sizeof(Mat4) == 64);

}  // namespace brennik
