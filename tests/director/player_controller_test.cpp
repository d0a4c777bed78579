// The player script walking its object with the two input axes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "brennik/engine.hpp"
#include "runtime/math.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace bk = brennik::bkscript;

using brennik::Quat;
using brennik::Vec3;

constexpr const char* kHorizontal = "MoveHorizontal";
constexpr const char* kVertical = "MoveVertical";

// Each test builds its own world: an engine host, a recorder of runtime calls, a scripted input
// source and one object carrying the script. Call Axes before Update, since Update reads the axes
// of the frame that was last begun.
struct PlayerWorld {
  PlayerWorld() {
    brennik::Scene& scene = host.engine->sceneManager().CreateScene("Test");
    player = &scene.AddGameObject();
    player->SetName("Player");
    player->transform.position = {1.0f, 0.5f, -2.0f};
    // A facing that is neither identity nor unit length (its squares add up to 0.95), so even a
    // renormalised rotation would show up as a change.
    player->transform.rotation = Quat{0.1f, 0.2f, 0.3f, 0.9f};
    // NewInstance does not run the script's constructor, so its body is called by hand before the
    // script is attached.
    script = static_cast<scr::PlayerController*>(host.vm().NewInstance(rt::TypeTable[ty::PlayerController]));
    bodies::PlayerController_ctor(host.vm(), script);
    host.engine->AttachScript(*player, script, brennik::kHookMaskUpdate);
  }
  // The axes the devices report for the next frame.
  void Axes(float h, float v) {
    brennik::InputEvents e;
    e.axes[kHorizontal] = h;
    e.axes[kVertical] = v;
    // The source has to hold the event before BeginFrame reads from it, and from then on the
    // engine also counts both axes as known.
    source.Add(e);
    host.engine->input().BeginFrame(&source);
  }
  // Calls the script body directly with a chosen dt, so no engine frame has to run.
  void Update(float dt) { bodies::PlayerController_Update(host.vm(), script, dt); }

  EngineHost host;
  // Members are initialised before the constructor body runs, so the log also holds the calls made
  // while the player is set up.
  RecordedCalls calls;
  brennik::ScriptedInputSource source;
  brennik::GameObject* player = nullptr;
  scr::PlayerController* script = nullptr;
};

struct WalkCase {
  const char* why;
  float h, v, dt;
  // A displacement, not a velocity: at speed 4, half a stick for a dt of 1 gives 4 * 0.5 * 1 = 2.
  float dx, dz;  // the expected move
  bool turns;
};

TEST(PlayerController, WalksOnTheGroundPlaneAndFacesWhereItWalks) {
  const float diagonal = 4.0f * 0.5f * 0.70710677f;
  const WalkCase cases[] = {
      {"a full diagonal is normalised: 0.7071 of the speed on each axis", 1, 1, 0.5f, diagonal, -diagonal, true},
      {"half a stick moves at half speed, not normalised", 0.5f, 0, 1.0f, 2.0f, 0, true},
      {"the vertical axis pushes towards -z", 0, 1, 0.25f, 0, -1.0f, true},
      {"a tiny input moves but keeps the facing", 0.005f, 0.005f, 1.0f, 0.02f, -0.02f, false},
      {"no input: no move, the facing stays", 0, 0, 1.0f, 0, 0, false},
      {"a length of exactly 1 is left as it is", -1, 0, 0.5f, -2.0f, 0, true},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh world per case, so no position, facing or axis value carries over from the previous
    // one.
    PlayerWorld w;
    Vec3 before = w.player->transform.position;
    Quat facing = w.player->transform.rotation;
    w.Axes(c.h, c.v);
    w.Update(c.dt);
    Vec3 after = w.player->transform.position;
    // The move is recovered by subtracting positions, which rounds, hence the tolerance; the
    // height is compared exactly.
    EXPECT_NEAR(after.x - before.x, c.dx, 1e-5f);
    EXPECT_NEAR(after.z - before.z, c.dz, 1e-5f);
    EXPECT_EQ(after.y, before.y) << "the height is never changed";
    Quat now = w.player->transform.rotation;
    if (c.turns) {
      // The facing uses the normalised direction even where the move does not: half a stick gives
      // (1, 0, 0) here.
      Vec3 d = rt::Vec3Normalize(Vec3{c.h, 0, -c.v});
      Quat want = rt::QuatLookRotation(d, Vec3{0, 1, 0});
      // A bitwise comparison, which tells even -0 from +0, so the script's result must match these
      // runtime functions to the last bit.
      EXPECT_EQ(std::memcmp(&now, &want, sizeof now), 0) << "faces the direction of movement";
    } else {
      EXPECT_EQ(std::memcmp(&now, &facing, sizeof now), 0);
    }
  }
}

TEST(PlayerController, FacingThresholdLiesBetweenTheTwoSidesOfASquaredLengthOf00001) {
  // 0.0071^2 * 2 = 0.00010082 turns; 0.007^2 * 2 = 0.000098 does not.
  const std::pair<float, bool> cases[] = {{0.0071f, true}, {0.007f, false}};
  for (const auto& [axis, turns] : cases) {
    PlayerWorld w;
    Quat facing = w.player->transform.rotation;
    w.Axes(axis, axis);
    w.Update(0.1f);
    Quat now = w.player->transform.rotation;
    EXPECT_EQ(std::memcmp(&now, &facing, sizeof now) != 0, turns) << axis;
  }
}

TEST(PlayerController, StartLoadsTheActionMapOnlyWhenTheHorizontalAxisIsUnknown) {
  {
    PlayerWorld w;
    bodies::PlayerController_Start(w.host.vm(), w.script);
    // A fatal assertion, because the next check indexes the first recorded call.
    ASSERT_EQ(w.calls.log.CallsOf("InputActions_Load").size(), 1u) << "no axis known yet";
    EXPECT_EQ(w.host.vm().StringOf(w.calls.log.CallsOf("InputActions_Load")[0].args[0].As<bk::Value>()),
              "PlayerMovement");
    EXPECT_EQ(w.host.vm().StringOf(w.calls.log.CallsOf("InputActions_HasAxis")[0].args[0].As<bk::Value>()), kHorizontal);
  }
  {
    PlayerWorld w;
    w.Axes(0, 0);  // the source reported the axes: they are known
    bodies::PlayerController_Start(w.host.vm(), w.script);
    EXPECT_TRUE(w.calls.log.CallsOf("InputActions_Load").empty());
  }
}

TEST(PlayerController, AScriptWithoutAnObjectRaisesTheNullReference) {
  PlayerWorld w;
  // The script instance stays in use after this; only its tie to the object is cut.
  w.host.engine->DetachAll(w.player->id());
  w.Axes(1, 0);
  EXPECT_EQ(Raised(w.host.vm(), [&] { w.Update(0.1f); }),
            "System.NullReferenceException: Object reference not set to an instance of an object.");
}

TEST(PlayerController, TheConstructorRunsTheBehaviourBaseAndNothingElse) {
  EngineHost host;
  RecordedCalls calls;
  auto* script = static_cast<scr::PlayerController*>(host.vm().NewInstance(rt::TypeTable[ty::PlayerController]));
  bodies::PlayerController_ctor(host.vm(), script);
  // The recorder exists before NewInstance, so the count of one covers the allocation as well as
  // the constructor.
  ASSERT_EQ(calls.log.calls().size(), 1u);
  EXPECT_EQ(calls.log.calls()[0].function, "Behaviour_ctor");
}

}  // namespace
}  // namespace orv::test
