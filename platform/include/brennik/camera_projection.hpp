// How a camera maps pixels to world points and back.
//
// Pixels: the origin is the top-left corner of the viewport, x grows to the
// right and y grows DOWN; (width, height) is the bottom-right corner, so the
// centre of the view is (width / 2, height / 2). Pixel coordinates are
// continuous, not whole pixels.
//
// The camera looks along its local -z axis with local +y up and +x to the
// right, placed by its world position and rotation. The vertical field of
// view is in degrees; the orthographic size is half the view's height in
// world units. The viewport is fixed, not the window's.
//
// Depth is the distance along the camera's ray through the pixel: from the
// camera's position in a perspective view, from the pixel's point on the
// camera plane in an orthographic one.
#pragma once

#include <cstdint>
#include <optional>

#include "brennik/math.hpp"

namespace brennik {

enum class Projection : int32_t { kPerspective = 0, kOrthographic = 1 };

struct Viewport {
  int32_t width = 1280;
  int32_t height = 720;
};

// The viewport of the project settings ("windowWidth", "windowHeight"); a
// missing or non-positive value gives 1280 by 720.
Viewport ViewportFromSettings();

struct CameraView {
  Projection projection = Projection::kPerspective;
  float fovDegrees = 60.0f;
  float orthographicSize = 5.0f;
  Viewport viewport;
  Vec3 position;
  Quat rotation;
};

// The world point at `depth` on the camera's ray through `pixel`.
Vec3 ScreenToWorld(const CameraView& camera, Vec2 pixel, float depth);

// The pixel of a world point (x, y) and its depth (z), the inverse of
// ScreenToWorld. None for a point a perspective camera cannot see: on or
// behind the camera plane.
std::optional<Vec3> WorldToScreen(const CameraView& camera, Vec3 world);

}  // namespace brennik
