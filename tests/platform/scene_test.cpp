// Scene files, the component type registry, the Euler convention and the
// settings qualifiers of the stand-in engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brennik/engine.hpp"
#include "brennik/project_settings.hpp"
#include "support/engine_host.hpp"

namespace {

using brennik::GameObject;

// One faulty scene text and what its refusal must mention. The reason is searched for inside the
// error, so the rest of the message may be reworded freely.
struct BadScene {
  const char* why;
  const char* text;
  const char* reason;  // a part of the error
};

TEST(SceneFiles, AMalformedFileIsRefusedWithItsReasonAndBuildsNothing) {
  // Object and attachment numbers in the errors count from 0, so "object 1" is the second in the
  // list. Where the fault lies in an object that has a name, the name is expected too, as in
  // object 0 ("A").
  const std::vector<BadScene> cases = {
      {"not JSON", "{ name: Main", "not valid JSON"},
      {"not an object", "[]", "not a JSON object"},
      {"another format", R"({"format": "scene", "version": 1, "name": "M"})", "\"format\""},
      {"an unknown version", R"({"format": "bkscene", "version": 2, "name": "M"})", "version"},
      {"no name", R"({"format": "bkscene", "version": 1})", "\"name\""},
      {"objects not a list", R"({"format": "bkscene", "version": 1, "name": "M", "objects": {}})", "\"objects\""},
      {"a position of two numbers",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A", "position": [1, 2]}]})",
       "object 0 (\"A\"): \"position\""},
      {"an unknown component",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A", "components": [{"type": "Jet"}]}]})",
       "no component type \"Jet\""},
      {"a light kind out of range",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A", "components": [{"type": "Light", "kind": 9}]}]})",
       "\"kind\""},
      {"a script that is no name",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A", "scripts": [3]}]})", "script"},
      {"attachments not a list", R"({"format": "bkscene", "version": 1, "name": "M", "attach": {}})", "\"attach\""},
      {"an attachment without its object",
       R"({"format": "bkscene", "version": 1, "name": "M", "attach": [{"scripts": ["A.B"]}]})", "attachment 0"},
      {"an attachment's script that is no name",
       R"({"format": "bkscene", "version": 1, "name": "M", "attach": [{"object": "Rig", "scripts": [1]}]})",
       "attachment 0 (\"Rig\")"},
      {"a parent that is no name",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A"}, {"name": "B", "parent": 1}]})",
       "object 1 (\"B\"): \"parent\" must be a text"},
      {"a parent listed after its child: a loop could follow",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "B", "parent": "A"}, {"name": "A"}]})",
       "object 0 (\"B\"): \"parent\" must name an object listed before it"},
      {"an object its own parent",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A", "parent": "A"}]})",
       "object 0 (\"A\"): \"parent\""},
      {"a parent the file does not hold, though the factory may make it",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "B", "parent": "Main Camera"}]})",
       "object 0 (\"B\"): \"parent\""},
      {"a later object at fault keeps the earlier from being built",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A"}, {"name": 5}]})", "object 1"},
  };
  for (const BadScene& c : cases) {
    SCOPED_TRACE(c.why);
    // A new engine for each case: otherwise a scene wrongly built by an earlier case would make
    // the emptiness check fail under the wrong one.
    orv::test::EngineHost host;
    std::string error;
    EXPECT_FALSE(host.engine->sceneManager().LoadSceneText(c.text, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // In the last case object 0 is valid and object 1 is not, so this holds only if a refusal
    // leaves no partly filled scene behind.
    EXPECT_TRUE(host.engine->sceneManager().scenes().empty());
  }
}

// Adds one object, under a name neither scene file uses, so a test can tell what came from the
// factory from what came from the file. It is registered as "Markers" in one test and as
// "MainScene" in another.
void TwoMarkers(brennik::Scene& scene) {
  scene.AddGameObject().SetName("From the factory");
}

TEST(SceneFiles, TheFactoryFillsTheSceneFirstThenTheFilesObjectsFollowInOrder) {
  orv::test::EngineHost host;
  auto& scenes = host.engine->sceneManager();
  // The file refers to its factory by this name, so the registration has to come before the load.
  scenes.RegisterSceneFactory("Markers", &TwoMarkers);
  std::string error;
  ASSERT_TRUE(scenes.LoadSceneText(R"({"format": "bkscene", "version": 1, "name": "Main", "factory": "Markers",
      "objects": [{"name": "HUD", "position": [1, 2, 3], "components": [{"type": "Canvas", "sortOrder": 4}]},
                  {"name": "Lamp", "rotation": [0, 90, 0],
                   "components": [{"type": "Light", "kind": 2, "castsShadows": true}]}]})",
                                   &error))
      << error;
  brennik::Scene* scene = scenes.Active();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->name(), "Main");
  // One object from the factory and two from the file. The check is fatal because the next line
  // indexes the list.
  ASSERT_EQ(scene->objects().size(), 3u);
  EXPECT_EQ(scene->objects()[0]->name(), "From the factory");
  GameObject* hud = scene->FindByName("HUD");
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->transform.position.z, 3.0f);
  // HUD lists a single component, so it is at index 0. The cast gives null if the file's "Canvas"
  // made some other type.
  auto* canvas = dynamic_cast<brennik::ui::next::Canvas*>(hud->components[0].component);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortOrder, 4);
  EXPECT_EQ(canvas->owner, hud);
  // The mask has one bit for each type id below 64. The 1 must be 64 bits wide, since shifting a
  // plain int by 32 or more is undefined. Canvas has id 3, so its bit is 8.
  EXPECT_NE(hud->componentMask & (uint64_t{1} << canvas->typeId), 0u);
  auto* lamp = dynamic_cast<brennik::LightComponent*>(scene->FindByName("Lamp")->components[0].component);
  ASSERT_NE(lamp, nullptr);
  // The file gives the kind as the number 2, which has to land on the spot light.
  EXPECT_EQ(lamp->kind, brennik::kLightSpot);
  EXPECT_TRUE(lamp->castsShadows);
}

TEST(SceneFiles, TheShippedStartupSceneUsesTheMainSceneFactoryAndHoldsTheHud) {
  orv::test::EngineHost host;
  // The small factory stands under the name the shipped file asks for. Its object can turn up at
  // index 0 only if the file really names "MainScene" as its factory.
  host.engine->sceneManager().RegisterSceneFactory("MainScene", &TwoMarkers);
  std::string error;
  ASSERT_TRUE(host.engine->sceneManager().LoadSceneFile("Scenes/Main.bkscene", &error)) << error;
  brennik::Scene* scene = host.engine->sceneManager().Active();
  EXPECT_EQ(scene->objects()[0]->name(), "From the factory");
  ASSERT_NE(scene->FindByName("HUD"), nullptr);
  EXPECT_EQ(scene->FindByName("HUD")->components.size(), 1u);
}

TEST(ComponentTypes, OneIdPerNameWithTheEnginesOwnFirstAndIdsBeyond64) {
  using brennik::detail::ComponentTypeIdForName;
  EXPECT_EQ(ComponentTypeIdForName(brennik::CameraComponent3D::kTypeName), 0u);
  EXPECT_EQ(ComponentTypeIdForName(brennik::ui::next::Canvas::kTypeName), 3u);
  uint32_t highest = 0;
  // Seventy new names need seventy different ids, and the engine's own types already hold some of
  // the low ones, so the last id handed out must pass 63.
  for (int i = 0; i < 70; ++i) highest = ComponentTypeIdForName("test type " + std::to_string(i));
  EXPECT_GE(highest, 64u) << "a registry can hand out ids that have no mask bit";
  // Asking again must look the name up and not register it a second time, or two components of one
  // type could end up with different ids.
  EXPECT_EQ(ComponentTypeIdForName("test type 69"), highest) << "the same name keeps its id";
}

// The result is the negated third column of the rotation matrix, which is right only for a unit
// quaternion. For a yaw of 90, y and w are both about 0.7071, so x is -(2 * 0.5) = -1 and z is -(1
// - 2 * 0.5) = 0: the view points along -x.
brennik::Vec3 Forward(const brennik::Quat& q) {
  // -z rotated by q.
  float x = q.x, y = q.y, z = q.z, w = q.w;
  return {-(2 * (x * z + w * y)), -(2 * (y * z - w * x)), -(1 - 2 * (x * x + y * y))};
}

TEST(EulerDegrees, PitchTiltsTheViewYawTurnsItRollLeavesIt) {
  struct Case {
    const char* why;
    brennik::Vec3 degrees;
    brennik::Vec3 forward;
  };
  // The case with both angles fixes the order. Pitch first gives straight down, which a yaw about
  // the vertical leaves alone; yaw first would give -x, which a pitch about x leaves alone. In the
  // last case 8 / sqrt(8 * 8 + 10 * 10) is 0.6247, the sine of 38.66 degrees.
  const std::vector<Case> cases = {
      {"no rotation looks along -z", {0, 0, 0}, {0, 0, -1}},
      {"a pitch of -90 looks straight down", {-90, 0, 0}, {0, -1, 0}},
      {"a yaw of 90 turns -z to -x", {0, 90, 0}, {-1, 0, 0}},
      {"a roll does not move the forward axis", {0, 0, 45}, {0, 0, -1}},
      {"a yaw after a pitch straight down still looks down", {-90, 90, 0}, {0, -1, 0}},
      {"the camera's pitch drops 8 for every 10", {-38.66f, 0, 0}, {0, -0.6247f, -0.7809f}},
  };
  for (const Case& c : cases) {
    brennik::Vec3 f = Forward(brennik::Quat::FromEulerDegrees(c.degrees));
    EXPECT_NEAR(f.x, c.forward.x, 1e-4) << c.why;
    EXPECT_NEAR(f.y, c.forward.y, 1e-4) << c.why;
    EXPECT_NEAR(f.z, c.forward.z, 1e-4) << c.why;
  }
}

TEST(ProjectSettings, AQualifiedKeyWinsOverThePlainOneInListOrder) {
  namespace ps = brennik::projectsettings;
  // This replaces settings that are not tied to any engine object, so they would outlive the test.
  // The last line puts the default file back for the tests that follow.
  ps::UseSettingsText(R"({"rate": 1, "rate@linux": 2, "rate@debug": 3})");
  const ps::Qualifiers none{""};
  // With no qualifier in play the plain key answers, although two qualified ones exist.
  EXPECT_EQ(ps::ResolveInt("rate", 0, none, none, none, 0), 1);
  EXPECT_EQ(ps::ResolveInt("rate", 0, {"linux"}, {"debug"}, none, 0), 2) << "platforms come before profiles";
  // There is no rate@windows, so the search moves on to the profile and finds rate@debug before it
  // would fall back to the plain 1.
  EXPECT_EQ(ps::ResolveInt("rate", 0, {"windows"}, {"debug"}, none, 0), 3);
  EXPECT_EQ(ps::ResolveInt("missing", 9, {"linux"}, none, none, 0), 9);
  // The checks above are non-fatal, so this line is reached even when one of them fails.
  ps::UseDefaultSettingsFile();
}

}  // namespace
