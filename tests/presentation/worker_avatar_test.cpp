// The worker avatars driven by a fake run clock over a scene that holds
// their objects, observed only through the objects' transforms and active
// flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/application.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "brennik/engine.hpp"
#include "brennik/services.hpp"
#include "runtime/arrays.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"

namespace orv {
namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using brennik::Vec3;

class WorkerAvatars : public ::testing::Test {
 protected:
  void SetUp() override {
    brennik::ServicesOptions o;
    o.application.runClock = [this] { return 100.0 + now; };
    services = std::make_unique<brennik::EngineServices>(o);
    std::string error;
    ASSERT_TRUE(host.engine->sceneManager().LoadSceneText(SceneText(), &error)) << error;
    scene = api::SceneHandle(*host.engine->sceneManager().Active());
    state = static_cast<scr::GameState*>(vm().NewInstance(rt::TypeTable[ty::GameState]));
    bodies::GameState_ctor(vm(), state);
    for (int32_t i = 0; i < 3; ++i) {
      avatars[i] = static_cast<scr::WorkerAvatar*>(vm().NewInstance(rt::TypeTable[ty::WorkerAvatar]));
      bodies::WorkerAvatar_ctor(vm(), avatars[i]);
      bodies::WorkerAvatar_Init(vm(), avatars[i], scene, i);
    }
  }

  bk::BkVm& vm() { return host.vm(); }
  std::string Lit(int32_t literal) { return vm().StringOf(bk::Value::Object(rt::Literal(literal))); }

  // Every object an avatar may touch; the job objects carry the six part nodes.
  std::string SceneText() {
    std::string objects;
    auto add = [&](const std::string& name, bool mesh) {
      if (!objects.empty()) objects += ",";
      objects += R"({"name": ")" + name + R"(", "active": false)";
      if (mesh) objects += R"(, "components": [{"type": "MeshRenderer", "nodes": [)" + PartNodes() + "]}]";
      objects += "}";
    };
    for (int32_t prefix : {lit::EmptyText, lit::AvatarPrefix1Text, lit::AvatarPrefix2Text}) {
      add(Lit(prefix) + Lit(lit::AvatarBodyText), false);
      add(Lit(prefix) + Lit(lit::AvatarBeamText), false);
      for (int i = 0; i < 12; ++i) add(Lit(prefix) + Lit(lit::AvatarEffectText) + std::to_string(i), false);
    }
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 14, 15, 16, 17, 18}) {
      add(Lit(lit::JobMarkerText) + std::to_string(k), false);
      add(Lit(lit::JobObjectText) + std::to_string(k), true);
    }
    add(Lit(lit::StationMarkerAText), false);
    add(Lit(lit::StationMarkerBText), false);
    return R"({"format": "bkscene", "version": 1, "name": "Main", "objects": [)" + objects + "]}";
  }
  std::string PartNodes() {
    std::string nodes;
    for (int i = 0; i < 6; ++i) nodes += (i ? ", \"" : "\"") + Lit(lit::AvatarPartNodeText) + std::to_string(i) + "\"";
    return nodes;
  }

  brennik::GameObject* Object(const std::string& name) {
    return host.engine->sceneManager().Active()->FindByName(name);
  }
  bool Shown(const std::string& name) { return Object(name)->active(); }
  Vec3 At(const std::string& name) {
    return api::Transform_get_Position(vm(), api::GameObject_get_Transform(vm(), api::Handle(*Object(name))));
  }
  std::string Body(int32_t avatar) {
    return Lit(avatar == 0 ? lit::EmptyText : avatar == 1 ? lit::AvatarPrefix1Text : lit::AvatarPrefix2Text) +
           Lit(lit::AvatarBodyText);
  }
  std::string Marker(int k) { return Lit(lit::JobMarkerText) + std::to_string(k); }

  // Worker 0 builds the kind-6 producer (8 units of work unboosted) on a tile.
  void StartKind6(int32_t workLeft) {
    state->Kind6Producer->Tile = bodies::TileGrid_ToTile(vm(), 20, 14);
    state->Kind6Producer->BuildWorkLeft = workLeft;
  }
  void Sync(int32_t avatar) { bodies::WorkerAvatar_SyncWithState(vm(), avatars[avatar], state, 0, 0); }
  bool Animate(int32_t avatar) { return bodies::WorkerAvatar_Animate(vm(), avatars[avatar]) != 0; }

  test::EngineHost host;
  std::unique_ptr<brennik::EngineServices> services;
  double now = 0;
  bk::Value scene;
  scr::GameState* state = nullptr;
  scr::WorkerAvatar* avatars[3] = {};
};

TEST_F(WorkerAvatars, AJobIsFlownOutCircledAndFlownHomeWithOneLanding) {
  Sync(0);
  const Vec3 rest = avatars[0]->RestSpot;
  EXPECT_TRUE(Shown(Body(0)));
  EXPECT_EQ(At(Body(0)).y, rest.y) << "resting at its spot";

  StartKind6(8);  // a fresh job: nothing done yet
  Sync(0);
  EXPECT_EQ(bodies::WorkerAvatar_GetActivityState(vm(), avatars[0]), 1);
  EXPECT_TRUE(avatars[0]->FromRest);
  EXPECT_TRUE(Shown(Marker(6))) << "the job's marker stands while the building has parts to go";

  // The out-flight takes 2 of the 8 units: 0.68 of lift, then the arc.
  struct Step {
    const char* why;
    double at;
    bool sameXZ;  // still straight above the rest spot
    bool flipped;
  };
  const Step steps[] = {
      {"early in the lift the avatar only rises", 0.3, true, false},
      {"the end of the lift is still above the rest spot", 0.67, true, false},
      {"the arc leaves the rest spot", 0.9, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    now = s.at;
    EXPECT_EQ(Animate(0), s.flipped);
    const Vec3 p = At(Body(0));
    EXPECT_EQ(p.x == rest.x && p.z == rest.z, s.sameXZ);
  }
  now = 0.3;
  EXPECT_GT(At(Body(0)).y, rest.y - 1) << "the lift rises from the rest height";

  // One tick later 2 units are done and one more smoothed in: working.
  state->Kind6Producer->BuildWorkLeft = 7;
  now = 1.0;
  Sync(0);
  now = 2.0;
  EXPECT_TRUE(Animate(0)) << "the flip to working is reported";
  EXPECT_FALSE(Animate(0)) << "and reported once";
  EXPECT_EQ(bodies::WorkerAvatar_GetActivityState(vm(), avatars[0]), 2);
  EXPECT_TRUE(Shown(Lit(lit::AvatarBeamText)));
  const Vec3 target = avatars[0]->Target;
  const Vec3 p = At(Body(0));
  const float dx = p.x - target.x, dz = p.z - target.z;
  EXPECT_NEAR(dx * dx + dz * dz, 2.3f * 2.3f, 1e-3) << "circling at radius 2.3";

  // The job ends: a 1.25 s return, then one landing.
  state->Kind6Producer->BuildWorkLeft = 0;
  now = 10.0;
  Sync(0);
  EXPECT_TRUE(bodies::WorkerAvatar_IsReturning(vm(), avatars[0]));
  EXPECT_FALSE(Shown(Lit(lit::AvatarBeamText))) << "the beam goes with the job";
  EXPECT_EQ(bodies::WorkerAvatar_GetActivityState(vm(), avatars[0]), 0);
  now = 10.5;
  EXPECT_FALSE(Animate(0));
  now = 11.25;
  EXPECT_TRUE(Animate(0)) << "the landing is reported";
  EXPECT_FALSE(Animate(0)) << "once";
  EXPECT_FALSE(bodies::WorkerAvatar_IsReturning(vm(), avatars[0]));
  const Vec3 home = At(Body(0));
  EXPECT_EQ(home.x, rest.x);
  EXPECT_EQ(home.y, rest.y);
  EXPECT_EQ(home.z, rest.z);
}

TEST_F(WorkerAvatars, TheSyncFollowsEachWorkersJobAndLeavesUnhiredWorkersAlone) {
  state->WorkerCount = 2;
  state->Worker1Job = 13;
  state->Kind13Producer->Tile = bodies::TileGrid_ToTile(vm(), 26, 14);
  state->Kind13Producer->BuildWorkLeft = 10;
  StartKind6(8);
  Sync(0);
  Sync(1);
  Sync(2);
  EXPECT_EQ(avatars[1]->Job, 13) << "avatar 1 mirrors worker 1";
  EXPECT_EQ(avatars[0]->Job, 6) << "avatar 0 mirrors the main worker, not worker 1";
  EXPECT_EQ(avatars[1]->Target.x, bodies::TileGrid_TileToWorld(vm(), state->Kind13Producer->Tile).x);
  EXPECT_TRUE(Shown(Body(1)));
  EXPECT_FALSE(avatars[2]->Active);
  EXPECT_FALSE(Shown(Body(2))) << "an unhired worker's body is never touched";
  EXPECT_EQ(avatars[2]->Job, 0);
}

// An avatar whose worker is not hired makes no engine call at all, whatever
// the state asks of the others: the scene's own visibility stands.
TEST_F(WorkerAvatars, AnUnhiredAvatarMakesNoEngineCall) {
  state->Worker2Job = 6;
  StartKind6(8);
  test::RecordedCalls recorded;
  Sync(2);
  EXPECT_FALSE(Animate(2));
  EXPECT_TRUE(recorded.log.calls().empty()) << recorded.log.calls().size() << " calls";
}

TEST_F(WorkerAvatars, ResetHidesTheAvatarAndForgetsItsJob) {
  StartKind6(8);
  Sync(0);
  ASSERT_TRUE(Shown(Marker(6)));
  bodies::WorkerAvatar_Reset(vm(), avatars[0]);
  EXPECT_FALSE(Shown(Marker(6)));
  EXPECT_FALSE(Shown(Body(0)));
  EXPECT_EQ(avatars[0]->Job, 0);
  EXPECT_EQ(bodies::WorkerAvatar_GetActivityState(vm(), avatars[0]), 0);
}

// The markers avatar 0 places: its own (lifted), the build queue's and the
// facility being placed.
TEST_F(WorkerAvatars, AvatarZeroMarksItsJobTheQueueAndThePreview) {
  const int32_t cursor = bodies::TileGrid_ToTile(vm(), 30, 20);
  const int32_t tile6 = bodies::TileGrid_ToTile(vm(), 10, 22);
  const int32_t tile13 = bodies::TileGrid_ToTile(vm(), 16, 22);
  scr::PlacedItemList* queue = state->BuildQueue;
  rt::ArrayStoreInt(vm(), queue->Entries, 0, bodies::PlacedItemList_PackEntry(vm(), queue, 6, tile6));
  rt::ArrayStoreInt(vm(), queue->Entries, 1, bodies::PlacedItemList_PackEntry(vm(), queue, 13, tile13));
  struct Case {
    const char* why;
    bool busy;       // avatar 0 works on the kind-8 facility
    float previewY;  // the preview marker's height
  };
  const Case cases[] = {
      {"idle: the preview is the avatar's own marker, lifted", false, 0.025f},
      {"busy: the preview is a plain queue-style marker", true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    state->Kind8Facility->Tile = bodies::TileGrid_ToTile(vm(), 36, 30);
    state->Kind8Facility->BuildWorkLeft = c.busy ? 12 : 0;
    bodies::WorkerAvatar_SyncWithState(vm(), avatars[0], state, 7, cursor);
    EXPECT_TRUE(Shown(Marker(6)));
    EXPECT_TRUE(Shown(Marker(13)));
    EXPECT_TRUE(Shown(Marker(7)));
    EXPECT_EQ(At(Marker(6)).x, bodies::TileGrid_TileToWorld(vm(), tile6).x);
    EXPECT_EQ(At(Marker(13)).z, bodies::TileGrid_TileToWorld(vm(), tile13).z);
    EXPECT_EQ(At(Marker(6)).y, 0.0f) << "queue markers have no lift";
    EXPECT_EQ(At(Marker(7)).x, bodies::TileGrid_TileToWorld(vm(), cursor).x);
    EXPECT_EQ(At(Marker(7)).y, c.previewY);
    EXPECT_EQ(Shown(Marker(8)), c.busy) << "the job's own marker";
  }
}

// The own marker moves with the avatar's job: the one it marked before is
// hidden when it marks another (avatar 1 places no queue markers that would
// hide it anyway).
TEST_F(WorkerAvatars, AnAvatarHidesTheMarkerItNoLongerMarks) {
  state->WorkerCount = 2;
  state->Worker1Job = 6;
  StartKind6(8);
  Sync(1);
  ASSERT_TRUE(Shown(Marker(6)));
  EXPECT_EQ(At(Marker(6)).y, 0.025f) << "the job's own marker is lifted";
  state->Worker1Job = 13;
  state->Kind13Producer->Tile = bodies::TileGrid_ToTile(vm(), 26, 14);
  state->Kind13Producer->BuildWorkLeft = 10;
  Sync(1);
  EXPECT_FALSE(Shown(Marker(6))) << "the old job's marker goes";
  EXPECT_TRUE(Shown(Marker(13)));
}

// A job change in mid-flight flies one arc on from where the avatar is.
TEST_F(WorkerAvatars, ANewJobInFlightStartsFromWhereTheAvatarIs) {
  StartKind6(8);
  Sync(0);
  now = 0.9;
  Animate(0);
  const Vec3 there = At(Body(0));
  state->Kind6Producer->BuildWorkLeft = 0;
  state->Kind7Producer->Tile = bodies::TileGrid_ToTile(vm(), 8, 8);
  state->Kind7Producer->BuildWorkLeft = 10;
  Sync(0);
  EXPECT_EQ(avatars[0]->Job, 7);
  EXPECT_FALSE(avatars[0]->FromRest) << "no second lift";
  EXPECT_EQ(avatars[0]->FlightStart.x, there.x);
  EXPECT_EQ(avatars[0]->FlightStart.y, there.y);
  EXPECT_FALSE(bodies::WorkerAvatar_IsReturning(vm(), avatars[0]));
}

// A job that comes while the avatar flies home starts where the avatar is,
// not at the rest spot it has not reached.
TEST_F(WorkerAvatars, ANewJobOnTheWayHomeStartsInTheAir) {
  StartKind6(8);
  Sync(0);
  now = 0.9;
  Animate(0);
  state->Kind6Producer->BuildWorkLeft = 0;
  Sync(0);
  now = 1.5;
  Animate(0);
  ASSERT_TRUE(bodies::WorkerAvatar_IsReturning(vm(), avatars[0]));
  const Vec3 there = At(Body(0));
  state->Kind7Producer->Tile = bodies::TileGrid_ToTile(vm(), 8, 8);
  state->Kind7Producer->BuildWorkLeft = 10;
  Sync(0);
  EXPECT_FALSE(avatars[0]->FromRest);
  EXPECT_EQ(avatars[0]->FlightStart.y, there.y) << "from the point of the return flight";
  EXPECT_NE(avatars[0]->FlightStart.y, avatars[0]->RestSpot.y);
}

// A demolition shows the whole building in the out-flight, then takes its
// parts away one by one; it never shows a marker.
TEST_F(WorkerAvatars, ADemolitionTakesThePartsAwayAndShowsNoMarker) {
  StartKind6(0);
  state->DemolitionKind = 6;
  state->DemolitionWorkLeft = 8;
  Sync(0);
  EXPECT_FALSE(Shown(Marker(6)));
  auto* mesh = Object(Lit(lit::JobObjectText) + "6")->Find<brennik::MeshRendererComponent>();
  auto partsShown = [&] {
    int n = 0;
    for (int i = 0; i < 6; ++i) n += mesh->NodeHidden(Lit(lit::AvatarPartNodeText) + std::to_string(i)) ? 0 : 1;
    return n;
  };
  EXPECT_EQ(partsShown(), 6) << "the whole building during the out-flight";
  EXPECT_TRUE(Shown(Lit(lit::JobObjectText) + "6"));
  state->DemolitionWorkLeft = 1;  // 7 of 8 units done
  now = 1.0;
  Sync(0);
  now = 2.0;
  Animate(0);
  EXPECT_EQ(partsShown(), 1) << "all the work done: one part is left standing";
  EXPECT_FALSE(Shown(Marker(6)));
}

// The same work over the main scene the game ships: its job objects must carry
// the part nodes the avatars hide, or every construction shown would fault.
TEST_F(WorkerAvatars, TheShippedSceneShowsTheWorkOfEveryKindWithATile) {
  std::string error;
  ASSERT_TRUE(host.engine->sceneManager().LoadSceneFile("Scenes/Main.bkscene", &error)) << error;
  scene = api::SceneHandle(*host.engine->sceneManager().Active());
  for (int32_t i = 0; i < 3; ++i) bodies::WorkerAvatar_Init(vm(), avatars[i], scene, i);
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 14, 15, 16, 17, 18}) {
    auto* mesh = Object(Lit(lit::JobObjectText) + std::to_string(k))->Find<brennik::MeshRendererComponent>();
    ASSERT_NE(mesh, nullptr) << "job object " << k;
    for (int i = 0; i < 6; ++i) {
      const std::string node = Lit(lit::AvatarPartNodeText) + std::to_string(i);
      EXPECT_TRUE(mesh->SetNodeHidden(node, false)) << "job object " << k << " has no node " << node;
    }
  }
  StartKind6(4);  // half the work done
  Sync(0);
  now = 2.0;
  Animate(0);
  auto* mesh = Object(Lit(lit::JobObjectText) + "6")->Find<brennik::MeshRendererComponent>();
  int shown = 0;
  for (int i = 0; i < 6; ++i) shown += mesh->NodeHidden(Lit(lit::AvatarPartNodeText) + std::to_string(i)) ? 0 : 1;
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 6) << "part of the building stands while the work runs";
}

// A base level of 0 (a damaged save) gives the level-up a work length of 0,
// so the out-flight's share and the circling's share of it are both 0: the
// avatar then stands where that part of the job ends, never at an infinite
// or undefined point.
TEST_F(WorkerAvatars, AJobOfNoLengthPutsTheAvatarAtTheEndOfItsFlightOrItsCircle) {
  struct Case {
    const char* why;
    int32_t workLeft;
    double at;
    int32_t activity;  // 1 flying out, 2 working
  };
  const Case cases[] = {
      {"work pending at the start: the out-flight's share is 0", 5, 0.0, 1},
      {"a second into the last unit: the circling's share is 0", 1, 1.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bodies::WorkerAvatar_Reset(vm(), avatars[0]);
    state->BaseLevel = 0;
    state->LevelUpWorkLeft = c.workLeft;
    now += 5.0;
    const double start = now;
    Sync(0);
    ASSERT_EQ(avatars[0]->Job, 9);
    ASSERT_EQ(avatars[0]->WorkLength, 0);
    now = start + c.at;
    Animate(0);
    EXPECT_EQ(bodies::WorkerAvatar_GetActivityState(vm(), avatars[0]), c.activity);
    const Vec3 p = At(Body(0));
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.x << " " << p.y << " " << p.z;
    // Both ends lie 2.3 beside the job's point at the working height.
    const Vec3 target = avatars[0]->Target;
    EXPECT_NEAR(p.x, target.x + 2.3f, 1e-3);
    EXPECT_NEAR(p.y, avatars[0]->TravelHeight - 0.5f, 1e-3);
    EXPECT_NEAR(p.z, target.z, 1e-3);
  }
}

}  // namespace
}  // namespace orv
