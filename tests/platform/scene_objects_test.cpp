// Scene objects as scripts reach them through the engine functions: found by
// exact name whatever their active flag, transforms kept bit for bit, mesh
// nodes and the camera's projection.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace {

namespace api = brennik::bkscript::api;
namespace rt = orv::rt;
namespace ty = orv::ty;
using brennik::Quat;
using brennik::Vec2;
using brennik::Vec3;
using brennik::bkscript::Value;

// The tests below lean on these names and values: Marker starts inactive, Marker2 continues its
// name, Avatar has exactly the nodes Part1 and Part2, and the camera's field of view is 50.
// Changing any of them means changing the checks that quote it.
constexpr const char* kScene = R"({"format": "bkscene", "version": 1, "name": "Main", "objects": [
    {"name": "CameraRig", "position": [0, 8, 10], "rotation": [-38, 15, 0],
     "components": [{"type": "Camera", "isMain": true, "fieldOfView": 50}]},
    {"name": "Marker", "active": false},
    {"name": "Marker2"},
    {"name": "Avatar", "components": [{"type": "MeshRenderer", "nodes": ["Part1", "Part2"]}]}]})";

// gtest builds a new fixture for each test, so each gets its own engine and freshly loaded scene.
// That is why one test can destroy Marker and another can rewrite its transform without upsetting
// the rest.
struct SceneFixture : ::testing::Test {
  // The handle is taken only after the load has succeeded, because Active() is dereferenced for
  // it. A fatal failure here makes gtest skip the test's body, so no test runs against a missing
  // scene.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.engine->sceneManager().LoadSceneText(kScene, &error)) << error;
    scene = api::SceneHandle(*host.engine->sceneManager().Active());
  }
  Value Text(const char* s) { return Value::Object(host.vm().NewStringUtf8(s)); }
  Value Find(const char* name) { return api::Scene_Find(host.vm(), scene, Text(name)); }
  // Only the type's name is filled in, so the wrapper is picked by name alone. The object is
  // looked up by name on each call, and a component it does not have comes back as a null value.
  Value Component(const char* object, const char* wrapper) {
    brennik::bkscript::RtType type;
    type.name = wrapper;
    return api::GameObject_GetComponent(host.vm(), Find(object), {&type, 0});
  }
  // The result is a text that begins with the exception's type name. Callers test it with
  // rfind(name, 0) == 0u, which holds only if the text starts with that name, so the message after
  // it is free to change.
  std::string Raised(const std::function<void()>& f) { return orv::test::Raised(host.vm(), f); }

  // Declared before the scene handle, so the engine is built first and destroyed last.
  orv::test::EngineHost host;
  Value scene;
};

TEST_F(SceneFixture, AnObjectIsFoundByItsExactNameOnlyAndWhateverItsActiveFlag) {
  struct Case {
    const char* why;
    const char* name;
    bool found;
  };
  const std::vector<Case> cases = {
      {"inactive in the file, still there from the start", "Marker", true},
      {"a name that continues another is its own object", "Marker2", true},
      {"the comparison is ordinal, not case-blind", "marker", false},
      {"a prefix of a name is not that name", "Mark", false},
      {"a trailing blank is part of the name", "Marker ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Value v = Find(c.name);
    // A name that matches nothing gives a null value and raises nothing, so the tag alone tells
    // found from not found.
    EXPECT_EQ(v.tag != brennik::bkscript::kTagNull, c.found);
  }
  EXPECT_FALSE(api::GameObject_get_Active(host.vm(), Find("Marker")));
  Value marker2 = Find("Marker2");
  api::GameObject_set_Active(host.vm(), marker2, false);
  EXPECT_FALSE(api::GameObject_get_Active(host.vm(), marker2));
  // Equal payloads show that the lookup gave the very same object, not merely some object of that
  // name.
  EXPECT_EQ(Find("Marker2").payload, marker2.payload) << "a deactivated object is still found by name";
  api::GameObject_set_Active(host.vm(), marker2, true);
  EXPECT_TRUE(api::GameObject_get_Active(host.vm(), marker2));
}

TEST_F(SceneFixture, AMissingOrDestroyedObjectRaisesTheNullReferenceException) {
  Value marker = Find("Marker");
  // The handle in marker is kept on purpose: after this call its payload names an object that is
  // gone, and using it must raise just as a null does.
  host.engine->DestroyObject(marker.payload);
  const std::string nullRef = "System.NullReferenceException";
  // No frame runs between the destruction and this lookup, so the object has to leave the name
  // search at once.
  EXPECT_EQ(Find("Marker").tag, brennik::bkscript::kTagNull);
  EXPECT_EQ(Raised([&] { api::GameObject_get_Active(host.vm(), marker); }).rfind(nullRef, 0), 0u);
  EXPECT_EQ(Raised([&] { api::GameObject_get_Transform(host.vm(), Value::Null()); }).rfind(nullRef, 0), 0u);
  EXPECT_EQ(Raised([&] { api::Scene_Find(host.vm(), Value::Null(), Text("Avatar")); }).rfind(nullRef, 0), 0u);
  // A transform handle is not an object handle, nor the other way round.
  Value transform = api::GameObject_get_Transform(host.vm(), Find("Avatar"));
  EXPECT_EQ(Raised([&] { api::GameObject_get_Active(host.vm(), transform); }).rfind(nullRef, 0), 0u);
  // The value looked up under the Transform wrapper goes to a camera setter, which has to check
  // the kind of component it is given before writing to it.
  EXPECT_EQ(Raised([&] { api::Camera3D_set_FovDegrees(host.vm(), Component("Avatar", "Transform"), 40); })
                .rfind(nullRef, 0),
            0u);
}

// Comparing bits tells -0.0f from 0.0f, which compare equal as floats, so a lost sign would
// otherwise go unseen.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(SceneFixture, TransformsReadBackBitForBit) {
  // 0.1f and 1.0f / 3 have no exact binary form, the smallest denormal would vanish if flushed to
  // zero, and 16777217 is 2^24 + 1, which a float already rounds to 16777216 here in the literal.
  const float awkward[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), 16777217.0f, -3.4e38f, 1.0f / 3};
  Value t = api::GameObject_get_Transform(host.vm(), Find("Marker"));
  for (float a : awkward) {
    SCOPED_TRACE(a);
    // The three parts differ, so swapped axes show up. For -3.4e38f the doubled value overflows to
    // minus infinity, so an infinite coordinate has to survive the trip as well.
    api::Transform_set_Position(host.vm(), t, {a, -a, a * 2});
    Vec3 p = api::Transform_get_Position(host.vm(), t);
    EXPECT_EQ(Bits(p.x), Bits(a));
    EXPECT_EQ(Bits(p.y), Bits(-a));
    EXPECT_EQ(Bits(p.z), Bits(a * 2));
    // A rotation is stored as given, not normalised.
    api::Transform_set_Rotation(host.vm(), t, {a, 0.5f, -a, 0.7f});
    // With a = 0.1 the squares add up to 0.01 + 0.25 + 0.01 + 0.49 = 0.76, so normalising would
    // move w away from 0.7 and fail the check.
    Quat q = api::Transform_get_Rotation(host.vm(), t);
    EXPECT_EQ(Bits(q.x), Bits(a));
    EXPECT_EQ(Bits(q.w), Bits(0.7f));
    api::Transform_set_Scale(host.vm(), t, {a, 1, 2});
    EXPECT_EQ(Bits(api::Transform_get_Scale(host.vm(), t).x), Bits(a));
    // The call before left y at 1 and z at 2, so finding a in both shows that the uniform setter
    // writes every axis and not x alone.
    api::Transform_set_UniformScale(host.vm(), t, a);
    Vec3 s = api::Transform_get_Scale(host.vm(), t);
    EXPECT_EQ(Bits(s.y), Bits(a));
    EXPECT_EQ(Bits(s.z), Bits(a));
  }
}

TEST_F(SceneFixture, ComponentsAreFoundByTheirWrapperType) {
  struct Case {
    const char* why;
    const char* object;
    const char* wrapper;
    bool found;
  };
  const std::vector<Case> cases = {
      {"the camera rig carries the camera", "CameraRig", "Camera3D", true},
      {"a mesh object has its renderer", "Avatar", "MeshRenderer", true},
      {"every object has a transform", "Marker", "Transform", true},
      {"no camera on a mesh object", "Avatar", "Camera3D", false},
      {"no renderer on the camera", "CameraRig", "MeshRenderer", false},
      {"a wrapper the stand-in does not model", "Avatar", "RigidBody3D", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The calls are not wrapped in Raised: a missing component, or a wrapper name the engine does
    // not know, is expected to give null, not an exception.
    EXPECT_EQ(Component(c.object, c.wrapper).tag != brennik::bkscript::kTagNull, c.found);
  }
}

TEST_F(SceneFixture, MeshNodesRecordTheirHiddenFlagAndAnUnknownNodeIsLoggedOnce) {
  Value mesh = Component("Avatar", "MeshRenderer");
  // This is the engine's own component behind the script handle, so the flags are read directly
  // and not through the function under test.
  auto* renderer = host.engine->sceneManager().Active()->FindByName("Avatar")->Find<brennik::MeshRendererComponent>();
  api::MeshRenderer_SetNodeHidden(host.vm(), mesh, Text("Part2"), true);
  EXPECT_TRUE(renderer->NodeHidden("Part2"));
  EXPECT_FALSE(renderer->NodeHidden("Part1"));
  api::MeshRenderer_SetNodeHidden(host.vm(), mesh, Text("Part2"), false);
  EXPECT_FALSE(renderer->NodeHidden("Part2"));

  // The log may already hold lines from the engine's start, so the new ones are counted from here.
  size_t before = host.engine->logLines().size();
  for (int i = 0; i < 3; ++i) api::MeshRenderer_SetNodeHidden(host.vm(), mesh, Text("Part7"), true);
  // Node names are compared by case: part1 is not Part1, so it counts as a second unknown name
  // with a line of its own.
  api::MeshRenderer_SetNodeHidden(host.vm(), mesh, Text("part1"), true);
  const auto& log = host.engine->logLines();
  // Four calls with two unknown names leave two lines. The check is fatal because the next ones
  // index the log at before and before + 1.
  ASSERT_EQ(log.size(), before + 2) << "each unknown name once";
  EXPECT_NE(log[before].find("'Part7'"), std::string::npos) << log[before];
  EXPECT_NE(log[before + 1].find("'part1'"), std::string::npos) << log[before + 1];
  EXPECT_FALSE(renderer->NodeHidden("Part1")) << "an unknown name changes no node";
}

TEST_F(SceneFixture, TheCameraFunctionsDriveItsProjectionAndScreenToWorldInvertsWorldToScreen) {
  Value camera = Component("CameraRig", "Camera3D");
  EXPECT_EQ(api::Camera3D_get_FovDegrees(host.vm(), camera), 50.0f);
  struct Case {
    const char* why;
    int32_t projection;
    Vec2 pixel;
    float depth;
  };
  const std::vector<Case> cases = {
      {"perspective, the centre", 0, {640, 360}, 12},
      {"perspective, the top-left corner", 0, {0, 0}, 3},
      {"perspective, off-centre and far", 0, {1100, 90}, 250},
      {"orthographic, the centre", 1, {640, 360}, 7},
      {"orthographic, the bottom-right corner", 1, {1280, 720}, 1},
      {"orthographic, off-centre", 1, {200.5f, 611.25f}, 40},
  };
  // One camera serves all the cases, so each sets projection, field of view and size afresh. The
  // last case leaves it orthographic with size 9, and the checks after the loop depend on that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    api::Camera3D_set_Projection(host.vm(), camera, c.projection);
    api::Camera3D_set_FovDegrees(host.vm(), camera, 40);
    api::Camera3D_set_OrthographicSize(host.vm(), camera, 9);
    EXPECT_EQ(api::Camera3D_get_Projection(host.vm(), camera), c.projection);
    // The depth passed in should come back as the z of WorldToScreen, so the round trip covers all
    // three numbers.
    Vec3 world = api::Camera3D_ScreenToWorld(host.vm(), camera, c.pixel, c.depth);
    Vec3 back = api::Camera3D_WorldToScreen(host.vm(), camera, world);
    // Relative to the viewport and the depth: single precision allows no more.
    EXPECT_NEAR(back.x / 1280, c.pixel.x / 1280, 1e-4);
    EXPECT_NEAR(back.y / 720, c.pixel.y / 720, 1e-4);
    // The tolerance grows with the scale: 1e-4 allows about 0.13 pixel across 1280, 0.07 across
    // 720, and 0.025 at a depth of 250.
    EXPECT_NEAR(back.z / c.depth, 1.0f, 1e-4);
  }
  // The orthographic size sets the view's half height: the top and bottom
  // edges lie that far above and below the centre's point.
  Vec3 top = api::Camera3D_ScreenToWorld(host.vm(), camera, {640, 0}, 5);
  Vec3 bottom = api::Camera3D_ScreenToWorld(host.vm(), camera, {640, 720}, 5);
  // The rig is tilted, so the view's vertical does not lie along one world axis and the full
  // distance is needed. With size 9 on each side of the centre it is 2 * 9 = 18.
  float height = std::hypot(top.x - bottom.x, top.y - bottom.y, top.z - bottom.z);
  EXPECT_NEAR(height, 18.0f, 1e-4);
  EXPECT_EQ(Raised([&] { api::Camera3D_set_Projection(host.vm(), camera, 2); }).rfind("System.ArgumentException", 0),
            0u);
  // 1 is what the last case of the loop set, so the setter must refuse the value before storing
  // it.
  EXPECT_EQ(api::Camera3D_get_Projection(host.vm(), camera), 1) << "a refused projection changes nothing";
}

TEST_F(SceneFixture, TheBehaviourReachesItsObjectAndScene) {
  brennik::GameObject* rig = host.engine->sceneManager().Active()->FindByName("CameraRig");
  brennik::bkscript::ObjectHeader* script = host.vm().NewInstance(rt::TypeTable[ty::Behaviour]);
  // The bare instance belongs to no object until it is attached. Both getters below answer from
  // this link, so it has to come first.
  host.engine->AttachScript(*rig, script, brennik::kHookMaskAll);
  Value object = api::Behaviour_get_GameObject(host.vm(), {script});
  EXPECT_EQ(object.payload, Find("CameraRig").payload);
  Value sceneOfScript = api::Behaviour_get_Scene(host.vm(), {script});
  // The scene handle is proved by use: only if it stands for the loaded scene can Avatar be found
  // through it.
  EXPECT_NE(api::Scene_Find(host.vm(), sceneOfScript, Text("Avatar")).tag, brennik::bkscript::kTagNull);
}

}  // namespace
