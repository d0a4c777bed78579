// The host's start-up options, its configuration callback, the HUD task, the
// main scene and the component pools, against the stand-in engine.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "brennik/project_settings.hpp"
#include "host/component_pool.hpp"
#include "host/host.hpp"
#include "support/engine_host.hpp"

namespace orv {
namespace {

using brennik::GameObject;
using brennik::HostOptions;

// ---- options ----

struct SettingCase {
  // Pasted between quotes into a one-entry JSON object by the override test, so it has to be
  // spelled exactly as the settings reader looks it up.
  const char* key;
  // Gives the member back as text, so that numbers, flags and strings can be held in one table and
  // compared in the same way.
  std::function<std::string(const HostOptions&)> read;
  std::string byDefault;  // with no settings at all
  // Raw JSON, pasted in unquoted: a string value must therefore carry its own quotes, as the
  // startupScene row does.
  const char* json;       // a settings value of the right type
  std::string overridden;
};

// Integer, bool and floating members all convert to double, so one function serves them. "%g"
// drops trailing zeros: 1280 gives "1280", true gives "1" and 0.5 gives "0.5". It keeps six
// significant digits, so a table value with more would be rounded, and 1000000 would come out as
// "1e+06".
std::string Str(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Returns a reference to one list built on the first call. The override test tells rows apart by
// their addresses, so returning a copy would break it. A row's overridden value must differ from
// its default, or the row would prove nothing.
const std::vector<SettingCase>& SettingCases() {
  static const std::vector<SettingCase> cases = {
      {"windowWidth", [](auto& o) { return Str(o.windowWidth); }, "1280", "1920", "1920"},
      {"windowHeight", [](auto& o) { return Str(o.windowHeight); }, "720", "1080", "1080"},
      {"windowResizable", [](auto& o) { return Str(o.windowResizable); }, "0", "true", "1"},
      {"startFullscreenMode", [](auto& o) { return Str(o.startFullscreenMode); }, "0", "2", "2"},
      {"colorSpace", [](auto& o) { return Str(o.colorSpace); }, "0", "1", "1"},
      {"renderWidth", [](auto& o) { return Str(o.renderWidth); }, "0", "640", "640"},
      {"renderHeight", [](auto& o) { return Str(o.renderHeight); }, "0", "360", "360"},
      {"scalingMode", [](auto& o) { return Str(o.scalingMode); }, "2", "1", "1"},
      {"uiReferenceWidth", [](auto& o) { return Str(o.uiReferenceWidth); }, "960", "1024", "1024"},
      {"uiReferenceHeight", [](auto& o) { return Str(o.uiReferenceHeight); }, "540", "768", "768"},
      {"uiScaleMode", [](auto& o) { return Str(o.uiScaleMode); }, "1", "0", "0"},
      {"uiScreenMatchMode", [](auto& o) { return Str(o.uiScreenMatchMode); }, "0.5", "0.25", "0.25"},
      {"contentScaleMode", [](auto& o) { return Str(o.contentScaleMode); }, "0", "2", "2"},
      {"contentScaleAspect", [](auto& o) { return Str(o.contentScaleAspect); }, "1", "3", "3"},
      {"contentScaleStretch", [](auto& o) { return Str(o.contentScaleStretch); }, "0", "1", "1"},
      {"contentScaleFactor", [](auto& o) { return Str(o.contentScaleFactor); }, "1", "1.5", "1.5"},
      {"contentScaleWidth", [](auto& o) { return Str(o.contentScaleWidth); }, "0", "800", "800"},
      {"contentScaleHeight", [](auto& o) { return Str(o.contentScaleHeight); }, "0", "450", "450"},
      {"contentScaleFollowDisplay", [](auto& o) { return Str(o.contentScaleFollowDisplay); }, "1", "false", "0"},
      {"pixelsPerUnit", [](auto& o) { return Str(o.pixelsPerUnit); }, "0", "32", "32"},
      {"fixedUpdateHz", [](auto& o) { return Str(o.fixedUpdateHz); }, "60", "50", "50"},
      {"physicsJitterFix", [](auto& o) { return Str(o.physicsJitterFix); }, "0.5", "0.75", "0.75"},
      {"networkTickRate", [](auto& o) { return Str(o.networkTickRate); }, "20", "30", "30"},
      {"startupScene", [](auto& o) { return o.startupScene; }, "Scenes/Main.bkscene", "\"Scenes/Other.bkscene\"",
       "Scenes/Other.bkscene"},
  };
  return cases;
}

// Puts a settings text in force for one scope. The destructor goes back to the default file even
// when a failed ASSERT leaves the test early, so later tests do not see this text.
struct SettingsSource {
  explicit SettingsSource(std::string_view json) { brennik::projectsettings::UseSettingsText(json); }
  ~SettingsSource() { brennik::projectsettings::UseDefaultSettingsFile(); }
};

TEST(HostOptions, WithoutSettingsEveryMemberHoldsTheProjectsDefault) {
  // An empty object is readable JSON without a key, so the defaults come from missing keys here
  // and not from a failed parse.
  SettingsSource none("{}");
  HostOptions o = host::BuildHostOptions(false);
  // Ties the table to a fixed number of rows: a new setting needs both its row and a new count
  // here. It also keeps the loop below from passing on an empty table.
  ASSERT_EQ(SettingCases().size(), 24u);
  for (const SettingCase& c : SettingCases()) EXPECT_EQ(c.read(o), c.byDefault) << c.key;
  EXPECT_FALSE(o.editorShell);
  EXPECT_EQ(o.applicationName, "Orvandel");
  EXPECT_EQ(o.organizationName, "");
  EXPECT_EQ(o.scriptRuntime, "bkscript");
  EXPECT_EQ(o.sceneList, std::vector<std::string>{"Scenes/Main.bkscene"});
  // Left as the engine set them: main fills these in.
  EXPECT_EQ(o.scriptAssemblyPath, HostOptions().scriptAssemblyPath);
  EXPECT_EQ(o.configure, nullptr);
}

// Sets one key at a time and reads the whole table back, so a key that is wired to the wrong
// member shows up twice: its own member keeps the default and another one changes.
TEST(HostOptions, ASettingsFileOverridesEachKeyAndLeavesTheOthers) {
  for (const SettingCase& c : SettingCases()) {
    SCOPED_TRACE(c.key);
    // For the first row this builds {"windowWidth": 1920}. The object lives for one pass of the
    // loop, so the keys never add up.
    SettingsSource one(std::string("{\"") + c.key + "\": " + c.json + "}");
    HostOptions o = host::BuildHostOptions(false);
    EXPECT_EQ(c.read(o), c.overridden);
    // The row under test is skipped by address, which leaves the 23 others to be checked against
    // their defaults.
    for (const SettingCase& other : SettingCases())
      if (&other != &c) { EXPECT_EQ(other.read(o), other.byDefault) << other.key << " changed too"; }
  }
}

TEST(HostOptions, ASettingOfTheWrongTypeOrUnreadableSettingsGiveTheDefault) {
  // The first three texts are valid objects with an unusable value, the fourth does not parse, and
  // the last parses but is not an object. All must end in the same default, without an exception
  // reaching the test.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"a text where a number belongs", R"({"windowWidth": "wide"})"},
      {"a number beyond 32 bits", R"({"windowWidth": 5000000000})"},
      {"a fraction where an integer belongs", R"({"windowWidth": 1.5})"},
      {"not JSON at all", "windowWidth = 3"},
      {"a JSON list", "[1280]"},
  };
  for (auto [why, json] : cases) {
    // Declared inside the loop so that one text is withdrawn before the next is installed.
    SettingsSource s(json);
    EXPECT_EQ(host::BuildHostOptions(false).windowWidth, 1280) << why;
  }
}

TEST(HostOptions, TheShippedSettingsFileIsFoundBesideTheProgram) {
  // Asks for the default file explicitly, so the result does not depend on which test ran before.
  brennik::projectsettings::UseDefaultSettingsFile();
  EXPECT_EQ(host::BuildHostOptions(false).startupScene, "Scenes/Main.bkscene");
  EXPECT_EQ(host::BuildHostOptions(false).windowWidth, 1280);
}

// ---- Configure and the HUD task ----

class HostCallbacks : public ::testing::Test {
 protected:
  // A "HUD" object with a canvas added the way the engine adds one.
  GameObject& Hud(brennik::Scene& scene, bool withCanvas) {
    GameObject& hud = scene.AddGameObject();
    hud.SetName("HUD");
    if (withCanvas) {
      // The entry's deleter matches this new: the component is handed over with the function that
      // frees it, and the fixture keeps no pointer of its own.
      auto* canvas = new brennik::ui::next::Canvas();
      canvas->owner = &hud;
      canvas->typeId = host::ComponentTypeId<brennik::ui::next::Canvas>();
      hud.components.Append({[](brennik::Component* c) { delete c; }, canvas});
      // Lookup by type needs this bit for ids below 64, so a canvas appended without it would not
      // be found. The shift is valid only while the type id is below 64.
      hud.componentMask |= uint64_t{1} << canvas->typeId;
    }
    return hud;
  }
  // An unchecked cast that relies on the canvas being the first component. Callers must know that
  // the object has one, since entry 0 is read without a test.
  brennik::ui::next::Canvas* CanvasOf(GameObject& o) {
    return static_cast<brennik::ui::next::Canvas*>(o.components[0].component);
  }

  // Must stay above the reference below: members are initialised in declaration order, and that
  // reference is bound through this object.
  test::EngineHost host;
  brennik::BrennikEngine& engine = *host.engine;
};

TEST_F(HostCallbacks, WithTheHudFlagClearTheTaskGivesTheCanvasTheEnginesRoot) {
  host::Configure(engine, nullptr);
  // The scene is created after Configure has run, so the posted task has to look up the scene and
  // the HUD when it runs, not when it is posted.
  GameObject& hud = Hud(engine.sceneManager().CreateScene("Main"), true);
  EXPECT_EQ(CanvasOf(hud)->root, nullptr) << "nothing happens before the engine thread runs the task";
  // The count is the number of tasks run: exactly one was posted.
  EXPECT_EQ(engine.DrainEngineThreadQueue(), 1u);
  EXPECT_EQ(CanvasOf(hud)->root, &engine.uiRoot);
  EXPECT_EQ(engine.sceneManager().FactoryFor("MainScene"), &host::BuildMainScene);
}

TEST_F(HostCallbacks, WithTheHudFlagSetNoTaskIsPostedAndTheSceneIsStillRegistered) {
  // Set before Configure, which is where the flag is read. The empty queue below shows that the
  // task was not posted at all, as opposed to posted and returning early.
  engine.hudSuppressed = 1;
  host::Configure(engine, nullptr);
  EXPECT_EQ(engine.DrainEngineThreadQueue(), 0u);
  EXPECT_EQ(engine.sceneManager().FactoryFor("MainScene"), &host::BuildMainScene);
}

TEST_F(HostCallbacks, EveryEarlyReturnOfTheTaskLeavesEverythingUnchanged) {
  struct Case {
    const char* why;
    // Returns null when the case has no object to watch; the checks below then look at the log
    // alone.
    std::function<GameObject*(brennik::BrennikEngine&)> arrange;  // the object whose canvas must stay unset
  };
  const std::vector<Case> cases = {
      {"no active scene", [](auto&) { return nullptr; }},
      {"no object named HUD",
       [this](auto& e) {
         // This object has a canvas and its mask bit, so the name is the one thing that can stop
         // the task.
         GameObject& other = Hud(e.sceneManager().CreateScene("Main"), true);
         other.SetName("Hud");  // the name must match exactly
         return &other;
       }},
      {"a HUD without a canvas", [this](auto& e) { return &Hud(e.sceneManager().CreateScene("Main"), false); }},
      {"a canvas whose mask bit is clear",
       [this](auto& e) {
         GameObject& hud = Hud(e.sceneManager().CreateScene("Main"), true);
         // The canvas stays in the component list; clearing the mask alone must be enough to hide
         // it from the task.
         hud.componentMask = 0;
         return &hud;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new engine for each case, because a scene left by an earlier case would spoil "no active
    // scene" and could offer a HUD to the others.
    test::EngineHost fresh;
    GameObject* watched = c.arrange(*fresh.engine);
    // Taken after the arrangement and before the call, so the fourth case compares against its
    // cleared mask of 0.
    uint64_t mask = watched != nullptr ? watched->componentMask : 0;
    host::AttachHudCanvas(*fresh.engine);
    // The HUD without a canvas has an empty component list, and CanvasOf would read past its end
    // without this test.
    if (watched != nullptr && !watched->components.empty()) { EXPECT_EQ(CanvasOf(*watched)->root, nullptr); }
    if (watched != nullptr) { EXPECT_EQ(watched->componentMask, mask); }
    EXPECT_TRUE(fresh.engine->logLines().empty()) << "misses are silent";
  }
}

TEST(FindComponentOfType, IdsFrom64OnAreFoundByTheScanAloneAndLowerIdsNeedTheirMaskBit) {
  test::EngineHost host;
  GameObject& o = host.engine->sceneManager().CreateScene("S").AddGameObject();
  brennik::Component low, high;
  low.typeId = 5;
  // The mask has 64 bits, numbered 0 to 63, so 70 lies outside it while 5 has a bit of its own.
  high.typeId = 70;
  o.components.Append({nullptr, &low});
  o.components.Append({nullptr, &high});
  EXPECT_EQ(host::FindComponentOfType(o, 70), &high) << "no mask bit exists for 70";
  EXPECT_EQ(host::FindComponentOfType(o, 5), nullptr) << "bit 5 is clear";
  // Nothing but the bit changes between the two lookups of id 5, so the different result is due to
  // the mask.
  o.componentMask |= uint64_t{1} << 5;
  EXPECT_EQ(host::FindComponentOfType(o, 5), &low);
  EXPECT_EQ(host::FindComponentOfType(o, 71), nullptr);
}

// ---- the main scene ----

brennik::Vec3 Rotate(const brennik::Quat& q, const brennik::Vec3& v) {
  // v + 2w(u x v) + 2u x (u x v)
  brennik::Vec3 u{q.x, q.y, q.z};
  auto cross = [](brennik::Vec3 a, brennik::Vec3 b) {
    return brennik::Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  brennik::Vec3 t = cross(u, v);
  // Doubling the cross product once serves both terms of the formula: w * t is the second and u x
  // t the third. The result is a pure rotation only for a unit quaternion; with the identity, u
  // and t are zero and v comes back unchanged.
  t = {2 * t.x, 2 * t.y, 2 * t.z};
  brennik::Vec3 ut = cross(u, t);
  return {v.x + q.w * t.x + ut.x, v.y + q.w * t.y + ut.y, v.z + q.w * t.z + ut.z};
}

TEST_F(HostCallbacks, TheMainSceneHoldsCameraSunGroundPlayerWithTheirSettings) {
  brennik::Scene& scene = engine.sceneManager().CreateScene("MainScene");
  host::BuildMainScene(scene);
  // ASSERT and not EXPECT, since the lines below index four objects.
  ASSERT_EQ(scene.objects().size(), 4u);
  const char* names[] = {"Main Camera", "Sun", "Ground", "Player"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(scene.objects()[i]->name(), names[i]);
  GameObject& camera = *scene.objects()[0];
  GameObject& sun = *scene.objects()[1];
  GameObject& ground = *scene.objects()[2];
  GameObject& player = *scene.objects()[3];
  for (GameObject* o : {&camera, &sun, &ground, &player}) ASSERT_EQ(o->components.size(), 1u) << o->name();

  // The camera at (0, 8, 10) looks along its forward (-z rotated) through the origin.
  EXPECT_EQ(camera.transform.position.y, 8.0f);
  EXPECT_EQ(camera.transform.position.z, 10.0f);
  // Before rotation the view direction is -z, the same convention that the sun is checked with
  // below.
  brennik::Vec3 forward = Rotate(camera.transform.rotation, {0, 0, -1});
  // Looking from (0, 8, 10) at the origin, forward is about (0, -0.625, -0.781). That gives t =
  // 12.8, and 8 - 12.8 * 0.625 = 0, so the ray meets the origin.
  double t = 10.0 / -forward.z;  // steps until z reaches 0
  EXPECT_NEAR(8.0 + t * forward.y, 0.0, 1e-3);
  EXPECT_NEAR(t * forward.x, 0.0, 1e-6);
  auto* cam = dynamic_cast<brennik::CameraComponent3D*>(camera.components[0].component);
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->isMain);
  EXPECT_EQ(cam->projection, brennik::Projection::kOrthographic) << "the game opens on the base map";

  auto* light = dynamic_cast<brennik::LightComponent*>(sun.components[0].component);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->kind, 0);
  EXPECT_TRUE(light->castsShadows);
  // Pitching a unit forward vector 50 degrees down gives y = -sin 50 = -0.766. The limit of -0.7
  // corresponds to about 44 degrees, so a clearly shallower sun fails.
  brennik::Vec3 sunForward = Rotate(sun.transform.rotation, {0, 0, -1});
  EXPECT_LT(sunForward.y, -0.7f) << "pitched 50 degrees down";
  EXPECT_EQ(sun.transform.position.x, 0.0f);

  auto* groundMesh = dynamic_cast<brennik::MeshRendererComponent*>(ground.components[0].component);
  ASSERT_NE(groundMesh, nullptr);
  EXPECT_EQ(groundMesh->shape, 5);
  EXPECT_EQ(groundMesh->size.x, 30.0f);
  EXPECT_EQ(groundMesh->size.y, 1.0f);
  EXPECT_EQ(groundMesh->size.z, 30.0f);

  EXPECT_EQ(player.transform.position.y, 0.5f);
  EXPECT_EQ(player.transform.rotation.w, 1.0f) << "the player's rotation is left as created";
  auto* playerMesh = dynamic_cast<brennik::MeshRendererComponent*>(player.components[0].component);
  ASSERT_NE(playerMesh, nullptr);
  // A freshly made component supplies the expected shape, so the check follows the engine's
  // default without repeating its number.
  brennik::MeshRendererComponent defaults;
  EXPECT_EQ(playerMesh->shape, defaults.shape);

  // Only the player carries a script: the player controller, made by its
  // registry's factory and advertising the update hook alone.
  for (GameObject* o : {&camera, &sun, &ground}) EXPECT_TRUE(o->scripts.empty()) << o->name();
  ASSERT_EQ(player.scripts.size(), 1u);
  EXPECT_EQ(std::string(player.scripts[0].object->type->fullName), "Orvandel.Scripts.PlayerController");
  EXPECT_EQ(player.scripts[0].hookMask, brennik::kHookMaskUpdate);
  EXPECT_TRUE(engine.logLines().empty());
}

// ---- pools ----

TEST_F(HostCallbacks, The257thComponentOpensASecondBlockAndAReturnedOneIsHandedOutNext) {
  using brennik::CameraComponent3D;
  // The pool is reached by component type and not through the fixture's engine, so it may already
  // hold objects from other tests. Hence the checks compare with the counts taken here and not
  // with absolute numbers.
  auto& pool = host::PoolOf<CameraComponent3D>();
  GameObject& owner = engine.sceneManager().CreateScene("S").AddGameObject();
  size_t blocks = pool.blocks.size();
  uint64_t live = pool.liveCount;
  // Use up what the pool has free, then one whole block.
  size_t free = pool.freeList.size();
  std::vector<CameraComponent3D*> taken;
  // Takes what was free plus 256. With 3 free objects that is 259 additions: 3 from the free list
  // and 256 from one new block, which leaves the free list empty.
  for (size_t i = 0; i < free + host::kPoolBlockObjects; ++i) taken.push_back(host::AddPooledComponent<CameraComponent3D>(owner));
  size_t full = pool.blocks.size();
  EXPECT_EQ(full, blocks + 1) << "256 more than were free take exactly one new block";
  EXPECT_TRUE(pool.freeList.empty());
  CameraComponent3D* next = host::AddPooledComponent<CameraComponent3D>(owner);
  EXPECT_EQ(pool.blocks.size(), full + 1) << "the next component opens a block";
  EXPECT_EQ(next, pool.blocks.back()) << "and is the block's first object";
  EXPECT_EQ(pool.liveCount, live + taken.size() + 1);

  // The owner started empty, so its entry 10 is the component stored in taken[10]. The ASSERT
  // below confirms this before the object is given back.
  brennik::ComponentEntry entry = owner.components.Remove(10);
  CameraComponent3D* returned = taken[10];
  ASSERT_EQ(entry.component, returned);
  entry.deleter(entry.component);  // the engine returns a removed component through its entry
  EXPECT_EQ(pool.liveCount, live + taken.size());
  // The block opened a moment ago still has unused objects, so getting the same address again
  // shows that the returned one is taken first.
  CameraComponent3D* again = host::AddPooledComponent<CameraComponent3D>(owner);
  EXPECT_EQ(again, returned);
  EXPECT_FALSE(again->isMain) << "a handed-out component starts from the engine's defaults";
  host::PooledDeleter<CameraComponent3D>(nullptr);  // a null component is ignored
  EXPECT_EQ(pool.liveCount, live + taken.size() + 1);
}

TEST_F(HostCallbacks, AnAdditionSetsOwnerTypeAndMaskCountsAGenerationAndIsReportedOnlyWhenBothAgree) {
  struct Case {
    uint8_t flags;
    bool recording;
    bool reported;
  };
  // The four combinations of the object's flag and the global recording switch; only the last has
  // both set and expects an entry.
  for (Case c : {Case{0, false, false}, Case{1, false, false}, Case{0, true, false}, Case{1, true, true}}) {
    GameObject& owner = engine.sceneManager().CreateScene("S").AddGameObject();
    owner.changeFeedFlags = c.flags;
    brennik::SetChangeFeedRecording(c.recording);
    // Empties the feed just before the addition, so its size afterwards counts this addition and
    // nothing from an earlier case.
    brennik::ClearChangeFeed();
    // Copies the value out of the shared counter; keeping the pointer would compare the counter
    // with itself.
    uint64_t generation = *brennik::ComponentGeneration();
    auto* light = host::AddPooledComponent<brennik::LightComponent>(owner);
    // Switched off before the checks, so recording does not stay on for whatever runs next.
    brennik::SetChangeFeedRecording(false);
    EXPECT_EQ(light->owner, &owner);
    EXPECT_EQ(light->typeId, host::ComponentTypeId<brennik::LightComponent>());
    EXPECT_NE(owner.componentMask & (uint64_t{1} << light->typeId), 0u);
    EXPECT_EQ(*brennik::ComponentGeneration(), generation + 1);
    EXPECT_EQ(brennik::ChangeFeed().size(), c.reported ? 1u : 0u) << int{c.flags} << c.recording;
  }
}

// A failed append must not leave the owner claiming a component it lacks.
TEST_F(HostCallbacks, AFailedAppendLeavesTheMaskAsItWasAndReturnsTheComponentToItsPool) {
  using brennik::MeshRendererComponent;
  auto& pool = host::PoolOf<MeshRendererComponent>();
  uint64_t bit = uint64_t{1} << host::ComponentTypeId<MeshRendererComponent>();
  // The two cases pull in opposite directions. Without an earlier renderer the bit must end clear;
  // with one it must survive, so a clean-up that simply cleared the bit would fail the second
  // case.
  for (bool hadOne : {false, true}) {
    SCOPED_TRACE(hadOne ? "the owner already has a mesh renderer" : "the owner has none");
    GameObject& owner = engine.sceneManager().CreateScene("S").AddGameObject();
    if (hadOne) host::AddPooledComponent<MeshRendererComponent>(owner);
    // Read after the optional first renderer, which stays alive and belongs in the count.
    uint64_t live = pool.liveCount;
    uint64_t generation = *brennik::ComponentGeneration();
    // Armed directly before the call under test; any append in between would use up the failure.
    owner.components.FailNextAppend();
    EXPECT_THROW(host::AddPooledComponent<MeshRendererComponent>(owner), std::bad_alloc);
    EXPECT_EQ((owner.componentMask & bit) != 0, hadOne);
    EXPECT_EQ(owner.components.size(), hadOne ? 1u : 0u);
    // An unchanged count shows that the component taken for the failed addition went back to the
    // pool.
    EXPECT_EQ(pool.liveCount, live);
    EXPECT_EQ(*brennik::ComponentGeneration(), generation) << "a failed addition is no addition";
  }
}

}  // namespace
}  // namespace orv
