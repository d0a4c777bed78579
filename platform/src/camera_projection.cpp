/*
 * Converts between pixels and world positions for a camera, in perspective or orthographic
 * projection. Both directions build the same axes from the rotation and the same half extents from
 * the viewport, so one undoes the other up to rounding. Pixels count from the top left with y
 * downwards. Both need a viewport with non-zero width and height.
 */
#include "brennik/camera_projection.hpp"

#include <cmath>

#include "brennik/project_settings.hpp"

namespace brennik {

namespace {

// Worked in double so that a round trip loses only the final rounding.
struct D3 {
  double x, y, z;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(D3 a) { return std::sqrt(Dot(a, a)); }
D3 Of(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 ToVec3(D3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// The camera's right, up and forward axes in world space.
struct Basis {
  D3 right, up, forward;
};

D3 Rotate(const Quat& q, D3 v) {
  double n = std::sqrt(double{q.x} * q.x + double{q.y} * q.y + double{q.z} * q.z + double{q.w} * q.w);
  // A zero or NaN quaternion has no direction to normalise, so it counts as no rotation.
  if (!(n > 0)) return v;
  D3 u{q.x / n, q.y / n, q.z / n};
  double w = q.w / n;
  // v' = v + 2w (u x v) + 2 u x (u x v)
  D3 t{2 * (u.y * v.z - u.z * v.y), 2 * (u.z * v.x - u.x * v.z), 2 * (u.x * v.y - u.y * v.x)};
  D3 c{u.y * t.z - u.z * t.y, u.z * t.x - u.x * t.z, u.x * t.y - u.y * t.x};
  return v + t * w + c;
}

// The camera looks along its negative z axis.
Basis BasisOf(const Quat& q) { return {Rotate(q, {1, 0, 0}), Rotate(q, {0, 1, 0}), Rotate(q, {0, 0, -1})}; }

struct Extent {
  double halfWidth, halfHeight;  // at unit distance (perspective) or in world units (orthographic)
};

Extent ExtentOf(const CameraView& c) {
  double aspect = static_cast<double>(c.viewport.width) / c.viewport.height;
  // Dividing by 360 takes half the angle in radians: 90 degrees gives tan(45°), a half height of
  // 1.
  double halfHeight = c.projection == Projection::kOrthographic
                          ? double{c.orthographicSize}
                          : std::tan(double{c.fovDegrees} * 3.14159265358979323846 / 360.0);
  return {halfHeight * aspect, halfHeight};
}

}  // namespace

Viewport ViewportFromSettings() {
  namespace ps = projectsettings;
  const ps::Qualifiers none{""};
  Viewport v;
  int32_t w = ps::ResolveInt("windowWidth", v.width, none, none, none, 0);
  int32_t h = ps::ResolveInt("windowHeight", v.height, none, none, none, 0);
  // The settings count only as a pair; if either is not positive, the default size stays.
  if (w > 0 && h > 0) v = {w, h};
  return v;
}

Vec3 ScreenToWorld(const CameraView& camera, Vec2 pixel, float depth) {
  Basis b = BasisOf(camera.rotation);
  Extent e = ExtentOf(camera);
  // Maps pixels to -1 to 1: at width 800, x = 400 gives 0 and x = 800 gives 1.
  double nx = 2.0 * pixel.x / camera.viewport.width - 1.0;
  double ny = 1.0 - 2.0 * pixel.y / camera.viewport.height;
  D3 offset = b.right * (nx * e.halfWidth) + b.up * (ny * e.halfHeight);
  D3 origin = Of(camera.position);
  if (camera.projection == Projection::kOrthographic) return ToVec3(origin + offset + b.forward * double{depth});
  D3 ray = b.forward + offset;
  // Perspective depth is the distance along the ray, not along the forward axis, hence the
  // division by its length.
  return ToVec3(origin + ray * (double{depth} / Length(ray)));
}

std::optional<Vec3> WorldToScreen(const CameraView& camera, Vec3 world) {
  Basis b = BasisOf(camera.rotation);
  Extent e = ExtentOf(camera);
  D3 v = Of(world) - Of(camera.position);
  double x = Dot(v, b.right), y = Dot(v, b.up), z = Dot(v, b.forward);
  double nx, ny, depth;
  if (camera.projection == Projection::kOrthographic) {
    nx = x / e.halfWidth;
    ny = y / e.halfHeight;
    depth = z;
  } else {
    // Points level with or behind the camera have no pixel, and the division needs a positive z.
    if (!(z > 0)) return std::nullopt;
    nx = x / (z * e.halfWidth);
    ny = y / (z * e.halfHeight);
    // The straight distance matches the depth ScreenToWorld expects.
    depth = Length(v);
  }
  return Vec3{static_cast<float>((nx + 1.0) * camera.viewport.width / 2.0),
              static_cast<float>((1.0 - ny) * camera.viewport.height / 2.0), static_cast<float>(depth)};
}

}  // namespace brennik
