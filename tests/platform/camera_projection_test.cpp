// Pixels to world points and back, in both projections: known points, the
// round trip, y pointing down, points behind the camera and the viewport.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brennik/camera_projection.hpp"
#include "brennik/project_settings.hpp"

namespace {

using brennik::CameraView;
using brennik::Projection;
using brennik::Quat;
using brennik::Vec2;
using brennik::Vec3;

// Compares axis by axis with an absolute tolerance, so a failure names the coordinate that is off.
void ExpectNear(Vec3 a, Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Sets projection and pose and leaves the rest at the CameraView defaults. The expected points
// below count on those: a 1280 by 720 viewport, a 60 degree field of view and an orthographic size
// of 5.
CameraView Camera(Projection p, Vec3 position = {}, Vec3 eulerDegrees = {}) {
  CameraView c;
  c.projection = p;
  c.position = position;
  c.rotation = Quat::FromEulerDegrees(eulerDegrees);
  return c;
}

TEST(CameraProjection, KnownPixelsLandOnKnownWorldPoints) {
  // Half the view's height at distance 1 is tan(30 degrees), about 0.577; times the aspect of
  // 1.778 this gives a half width of about 1.026.
  const float t = static_cast<float>(std::tan(30.0 * 3.14159265358979323846 / 180.0));  // half of 60 degrees
  const float aspect = 1280.0f / 720.0f;
  auto unit = [](Vec3 v) {
    float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vec3{v.x / n, v.y / n, v.z / n};
  };
  // Direction of the ray through the top-left pixel. It is scaled to length 1 because perspective
  // depth is measured along the ray: (-1.026, 0.577, -1) has length 1.545, so depth 2 lands near
  // (-1.329, 0.747, -1.295), not at z = -2.
  Vec3 corner = unit({-t * aspect, t, -1});
  struct Case {
    const char* why;
    CameraView camera;
    Vec2 pixel;
    float depth;
    Vec3 world;
  };
  // Pixel (640, 360) is the centre of the default viewport, so those rows test position and
  // rotation alone. In the orthographic centre row the camera stands 30 above the origin, pitched
  // straight down, and depth 30 brings it to the origin. The orthographic corner is at x = -5 *
  // 1.778, about -8.889, whatever the depth.
  const std::vector<Case> cases = {
      {"the centre looks along -z", Camera(Projection::kPerspective), {640, 360}, 10, {0, 0, -10}},
      {"the top-left corner is up and left", Camera(Projection::kPerspective), {0, 0}, 2,
       {2 * corner.x, 2 * corner.y, 2 * corner.z}},
      {"depth is the distance along the ray, not along the axis", Camera(Projection::kPerspective), {0, 720}, 1,
       {corner.x, -corner.y, corner.z}},
      {"the camera's position moves the point", Camera(Projection::kPerspective, {1, 2, 3}), {640, 360}, 4, {1, 2, -1}},
      {"a yaw of 90 degrees looks along -x", Camera(Projection::kPerspective, {}, {0, 90, 0}), {640, 360}, 5, {-5, 0, 0}},
      {"orthographic centre", Camera(Projection::kOrthographic, {0, 30, 0}, {-90, 0, 0}), {640, 360}, 30, {0, 0, 0}},
      {"orthographic corner: size is half the height", Camera(Projection::kOrthographic), {0, 0}, 3,
       {-5 * aspect, 5, -3}},
      {"orthographic bottom-right", Camera(Projection::kOrthographic), {1280, 720}, 0, {5 * aspect, -5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ExpectNear(brennik::ScreenToWorld(c.camera, c.pixel, c.depth), c.world, 1e-5f);
  }
}

TEST(CameraProjection, PixelYGrowsDownwards) {
  for (Projection p : {Projection::kPerspective, Projection::kOrthographic}) {
    SCOPED_TRACE(static_cast<int>(p));
    CameraView c = Camera(p);
    Vec3 high = brennik::ScreenToWorld(c, {640, 100}, 10);
    Vec3 low = brennik::ScreenToWorld(c, {640, 600}, 10);
    EXPECT_GT(high.y, low.y);
    Vec3 left = brennik::ScreenToWorld(c, {100, 360}, 10);
    Vec3 right = brennik::ScreenToWorld(c, {1100, 360}, 10);
    EXPECT_LT(left.x, right.x);
  }
}

TEST(CameraProjection, ScreenToWorldAndWorldToScreenInvertEachOther) {
  struct Setup {
    const char* why;
    CameraView camera;
  };
  std::vector<Setup> setups;
  // Three cameras for each projection, six setups in all. The plain one isolates the projection
  // maths; the other two add position, rotation and lens values, so a wrong order of rotation and
  // translation cannot cancel out unseen.
  for (Projection p : {Projection::kPerspective, Projection::kOrthographic}) {
    bool ortho = p == Projection::kOrthographic;
    setups.push_back({ortho ? "ortho, unrotated" : "perspective, unrotated", Camera(p)});
    CameraView map = Camera(p, {12.5f, 34.6f, -20}, {-60, 45, 0});
    // Size and angle are both set whatever the projection, so one block serves both. The size is
    // half the height, about 42.9 world units.
    map.orthographicSize = 300.0f / 7.0f;
    map.fovDegrees = 40;
    setups.push_back({ortho ? "ortho, a map camera high and turned" : "perspective, high and turned", map});
    CameraView odd = Camera(p, {-3, 1, 7}, {20, -130, 15});
    // This viewport has the same 16:9 aspect as the default, so it changes the scale in pixels but
    // not the shape of the view.
    odd.viewport = {1920, 1080};
    odd.fovDegrees = 75;
    odd.orthographicSize = 2.5f;
    setups.push_back({ortho ? "ortho, rolled, another viewport" : "perspective, rolled, another viewport", odd});
  }
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.why);
    const float w = static_cast<float>(s.camera.viewport.width), h = static_cast<float>(s.camera.viewport.height);
    // Fractions of the viewport, with 0 and 1 for its edges: 5 by 4 by 3 gives 60 points for each
    // setup.
    for (float fx : {0.0f, 0.13f, 0.5f, 0.87f, 1.0f}) {
      for (float fy : {0.0f, 0.31f, 0.5f, 1.0f}) {
        for (float depth : {0.5f, 10.0f, 80.0f}) {
          Vec2 pixel{fx * w, fy * h};
          Vec3 world = brennik::ScreenToWorld(s.camera, pixel, depth);
          auto back = brennik::WorldToScreen(s.camera, world);
          ASSERT_TRUE(back.has_value());
          // World points are single precision, so a pixel can come back only
          // as exactly as a float world point pins it down: compared in
          // viewport units (0 to 1), and the depth relative to itself.
          EXPECT_NEAR(back->x / w, pixel.x / w, 1e-4f);
          EXPECT_NEAR(back->y / h, pixel.y / h, 1e-4f);
          // Relative, so the allowed error grows with distance: 0.008 at depth 80 but 0.00005 at
          // depth 0.5.
          EXPECT_NEAR(back->z / depth, 1.0f, 1e-4f);
          // From the world side the round trip holds in world units.
          ExpectNear(brennik::ScreenToWorld(s.camera, {back->x, back->y}, back->z), world, 1e-4f);
        }
      }
    }
  }
}

// The unrotated camera looks along -z, so z = 5 is behind it. A point at z = 0 has no distance
// along the view axis to divide by, and it too gives no pixel. The orthographic view needs no such
// division and returns a point behind the camera with negative depth, so its callers must look at
// the sign themselves.
TEST(CameraProjection, APerspectiveCameraSeesNothingBehindItself) {
  CameraView p = Camera(Projection::kPerspective);
  EXPECT_FALSE(brennik::WorldToScreen(p, {0, 0, 5}).has_value());
  EXPECT_FALSE(brennik::WorldToScreen(p, {3, 0, 0}).has_value()) << "on the camera plane";
  auto ortho = brennik::WorldToScreen(Camera(Projection::kOrthographic), {0, 0, 5});
  ASSERT_TRUE(ortho.has_value());
  EXPECT_EQ(ortho->z, -5.0f) << "an orthographic view gives the signed depth";
}

TEST(CameraProjection, TheViewportComesFromTheProjectSettings) {
  struct Case {
    const char* why;
    const char* settings;
    int32_t width, height;
  };
  // In the last row the width of 1920 is dropped along with the bad height: the default applies to
  // the pair, not to one side.
  const std::vector<Case> cases = {
      {"not set", "{}", 1280, 720},
      {"set", R"({"windowWidth": 1920, "windowHeight": 1080})", 1920, 1080},
      {"a zero height is not a viewport", R"({"windowWidth": 1920, "windowHeight": 0})", 1280, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    brennik::projectsettings::UseSettingsText(c.settings);
    brennik::Viewport v = brennik::ViewportFromSettings();
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
  }
  // The settings text is shared by the whole process, so the default is put back for later tests.
  // The loop uses EXPECT, which lets a failing case still get here.
  brennik::projectsettings::UseDefaultSettingsFile();
}

}  // namespace
