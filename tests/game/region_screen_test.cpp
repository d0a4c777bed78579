// The region screen as a player reaches it from the base map and leaves it
// again, read from the camera the program draws with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/game_run.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

// Follows the main camera through one visit to the region: the map's view is recorded, the region
// button must change projection and eye, and the close button must bring the recorded view back.
// Button names come from this function, which narrows each unit to a char, so it suits plain ASCII
// literals.
std::string L(int32_t literal) {
  const bk::StringObject* s = rt::Literal(literal);
  return std::string(s->units, s->units + s->length);
}

std::string Shown(brennik::Vec3 v) {
  return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
}

// The tolerance applies to each axis by itself and is inclusive, so 0 asks for exact equality.
bool Near(brennik::Vec3 a, brennik::Vec3 b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

TEST(RegionScreen, TheRegionButtonLooksAtTheRegionFromThePresetEyeAndTheCloseButtonGivesTheMapItsCameraBack) {
  TempFolder data;
  GameRun game(data.path(), 1800000000);
  // A fresh start opens in mode 1, so the panel is closed first to reach mode 0, the state the
  // visit must return to.
  game.Do("click " + L(lit::CloseButtonName) + "\nframe 0.1\n");
  ASSERT_EQ(game.director()->ScreenMode, 0);
  brennik::GameObject* rig = game.run().Object("Main Camera");
  const auto* camera = rig->Find<brennik::CameraComponent3D>();
  // A copy, which the region's camera move cannot change; rig and camera stay pointers and show
  // the live state.
  const brennik::Transform map = rig->transform;
  const float mapSize = camera->orthographicSize;
  EXPECT_EQ(camera->projection, brennik::Projection::kOrthographic) << "the base map from its first frame on";

  game.Do("click " + L(lit::RegionButtonName) + "\nframe 0.1\n");
  EXPECT_EQ(game.director()->ScreenMode, 2);
  EXPECT_EQ(camera->projection, brennik::Projection::kPerspective);
  EXPECT_EQ(camera->fieldOfViewDegrees, 40.0f);
  EXPECT_TRUE(Near(rig->transform.position, {300.069f, 15.419f, 25.184f}, 0.001f)) << Shown(rig->transform.position);

  game.Do("click " + L(lit::CloseButtonName) + "\nframe 0.1\n");
  EXPECT_EQ(game.director()->ScreenMode, 0);
  EXPECT_EQ(camera->projection, brennik::Projection::kOrthographic);
  EXPECT_EQ(camera->orthographicSize, mapSize);
  EXPECT_TRUE(Near(rig->transform.position, map.position, 0.0f)) << Shown(rig->transform.position);
}

}  // namespace
}  // namespace orv::test
