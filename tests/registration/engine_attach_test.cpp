// The engine creating the scripts a scene names through the registries'
// records, attaching them with their records' hook masks, and running on
// without the ones no registry knows.
#include <gtest/gtest.h>

#include <string>

#include "registration/registry_fixture.hpp"

namespace orv::test {
namespace {

using brennik::GameObject;

constexpr const char* kPlayerClass = "Orvandel.Scripts.PlayerController";
constexpr const char* kDirectorClass = "Orvandel.Scripts.GameDirector";

// The scene's factory makes one object the file attaches a script to.
void RigFactory(brennik::Scene& scene) { scene.AddGameObject().SetName("Rig"); }

std::string SceneText(const std::string& objects, const std::string& attach = "") {
  std::string text = R"({"format": "bkscene", "version": 1, "name": "T", "factory": "Rig", "objects": [)" + objects + "]";
  if (!attach.empty()) text += R"(, "attach": [)" + attach + "]";
  return text + "}";
}

int LinesWith(const brennik::BrennikEngine& engine, const std::string& text) {
  int n = 0;
  for (const std::string& line : engine.logLines()) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

struct AttachWorld {
  AttachWorld() { engine().sceneManager().RegisterSceneFactory("Rig", &RigFactory); }
  brennik::BrennikEngine& engine() { return *host.engine; }
  bool Load(const std::string& text) {
    std::string error;
    bool ok = engine().sceneManager().LoadSceneText(text, &error);
    EXPECT_EQ(error, "");
    return ok;
  }
  GameObject& Object(const char* name) { return *engine().sceneManager().Active()->FindByName(name); }

  EngineHost host;
  RecordedCalls calls;
  FailingPlayerFieldList playerFields;
};

TEST(EngineAttach, TheScenesScriptsAreMadeByTheirRegistriesWithTheirHookMasks) {
  AttachWorld w;
  ASSERT_TRUE(w.Load(SceneText(R"({"name": "Player", "scripts": ["Orvandel.Scripts.PlayerController"]})",
                               R"({"object": "Rig", "scripts": ["Orvandel.Scripts.GameDirector"]})")));
  GameObject& player = w.Object("Player");
  GameObject& rig = w.Object("Rig");
  ASSERT_EQ(player.scripts.size(), 1u);
  ASSERT_EQ(rig.scripts.size(), 1u) << "the factory's object got the file's script";
  EXPECT_EQ(std::string(player.scripts[0].object->type->fullName), kPlayerClass);
  EXPECT_EQ(std::string(rig.scripts[0].object->type->fullName), kDirectorClass);
  EXPECT_EQ(player.scripts[0].hookMask, brennik::kHookMaskUpdate);
  EXPECT_EQ(rig.scripts[0].hookMask, brennik::kHookMaskUpdate);
  EXPECT_EQ(w.calls.log.CallsOf("Behaviour_ctor").size(), 2u) << "each was constructed by its factory";
  EXPECT_TRUE(w.engine().logLines().empty());
}

TEST(EngineAttach, AnUnknownNameIsReportedOnceAndItsObjectsRunOnWithoutIt) {
  AttachWorld w;
  ASSERT_TRUE(w.Load(SceneText(R"({"name": "A", "scripts": ["Orvandel.Scripts.Nothing"]},
                                  {"name": "B", "scripts": ["Orvandel.Scripts.Nothing", "Orvandel.Scripts.PlayerController"]})")));
  EXPECT_EQ(LinesWith(w.engine(), "'Orvandel.Scripts.Nothing'"), 1);
  EXPECT_TRUE(w.Object("A").scripts.empty());
  ASSERT_EQ(w.Object("B").scripts.size(), 1u) << "the known script beside it is attached";
  EXPECT_EQ(std::string(w.Object("B").scripts[0].object->type->fullName), kPlayerClass);
  // Registries not built yet may have raised while the name was looked for; the frames add nothing.
  uint64_t raisedWhileLooking = w.engine().scriptExceptions();
  w.engine().RunFrame(1.0 / 60);
  w.engine().RunFrame(1.0 / 60);
  EXPECT_EQ(LinesWith(w.engine(), "'Orvandel.Scripts.Nothing'"), 1) << "frames do not report it again";
  EXPECT_EQ(w.engine().scriptExceptions(), raisedWhileLooking);
}

TEST(EngineAttach, AnAttachmentToAnObjectTheSceneLacksIsLoggedAndSkipped) {
  AttachWorld w;
  ASSERT_TRUE(w.Load(SceneText("", R"({"object": "Nowhere", "scripts": ["Orvandel.Scripts.GameDirector"]})")));
  EXPECT_EQ(LinesWith(w.engine(), "'Nowhere'"), 1);
  EXPECT_TRUE(w.Object("Rig").scripts.empty());
}

// The per-frame update reaches a script exactly when its record's mask says so.
TEST(EngineAttach, TheUpdateHookFollowsTheRecordsMask) {
  const std::pair<int32_t, bool> cases[] = {{0x400, true}, {0x100, false}, {0, false}};
  for (const auto& [mask, moves] : cases) {
    SCOPED_TRACE(mask);
    AttachWorld w;
    brennik::bkscript::ScriptTypeRecord record;
    ASSERT_TRUE(w.engine().FindScriptType(kPlayerClass, &record));
    brennik::bkscript::StoreNamedInt32(record.record, "HookMask", mask);
    ASSERT_TRUE(w.Load(SceneText(R"({"name": "Player", "scripts": ["Orvandel.Scripts.PlayerController"]})")));
    GameObject& player = w.Object("Player");
    brennik::ScriptedInputSource source;
    brennik::InputEvents e;
    e.axes["MoveHorizontal"] = 1.0f;
    source.Add(e);
    source.Add(e);
    w.engine().SetInputSource(&source);
    w.engine().RunFrame(0.25);
    w.engine().RunFrame(0.25);
    EXPECT_EQ(player.transform.position.x != 0.0f, moves);
    EXPECT_EQ(w.engine().scriptExceptions(), 0u);
    w.engine().SetInputSource(nullptr);
  }
}

// A registry whose table cannot be built is logged the first time only and
// asked again for the next name.
TEST(EngineAttach, ARegistryThatRaisesIsLoggedOnceAndAskedAgain) {
  AttachWorld w;
  w.playerFields.failures = 2;
  ASSERT_TRUE(w.Load(SceneText(R"({"name": "A", "scripts": ["Orvandel.Scripts.PlayerController"]},
                                  {"name": "B", "scripts": ["Orvandel.Scripts.PlayerController"]},
                                  {"name": "C", "scripts": ["Orvandel.Scripts.PlayerController"]})")));
  EXPECT_EQ(LinesWith(w.engine(), "GameScriptRegistry.TypeInfos"), 1);
  EXPECT_TRUE(w.Object("A").scripts.empty());
  EXPECT_TRUE(w.Object("B").scripts.empty());
  EXPECT_EQ(w.Object("C").scripts.size(), 1u) << "the third ask finds the table built";
}


// A hook that reaches a member without a body raises on every frame; the
// log names the member once and the run goes on to its end.
TEST(EngineAttach, AMissingMemberIsLoggedOnceWithItsNameAndTheFramesRunOn) {
  AttachWorld w;
  AnsweredRecord<meth::PlayerController_Update> missing([](const bk::Value*, int32_t) -> bk::Value {
    rt::CurrentVm->Throw("System.MissingMethodException", "no native body for Orvandel.Scripts.Example::Member");
  });
  ASSERT_TRUE(w.Load(SceneText(R"({"name": "Player", "scripts": ["Orvandel.Scripts.PlayerController"]})")));
  for (int i = 0; i < 3; ++i) w.engine().RunFrame(1.0 / 60);
  EXPECT_EQ(w.engine().framesRun(), 3u);
  EXPECT_EQ(w.engine().scriptExceptions(), 3u) << "each raise is counted";
  EXPECT_EQ(LinesWith(w.engine(), "Orvandel.Scripts.Example::Member"), 1);
  EXPECT_EQ(LinesWith(w.engine(), "Orvandel.Scripts.PlayerController.Update"), 1) << "the line says where it was raised";
}

// Other exceptions are each worth a line: a fault that repeats is a fault each time.
TEST(EngineAttach, OtherScriptExceptionsAreLoggedEachTime) {
  AttachWorld w;
  AnsweredRecord<meth::PlayerController_Update> failing([](const bk::Value*, int32_t) -> bk::Value {
    rt::CurrentVm->Throw("System.InvalidOperationException", "walked into a wall");
  });
  ASSERT_TRUE(w.Load(SceneText(R"({"name": "Player", "scripts": ["Orvandel.Scripts.PlayerController"]})")));
  for (int i = 0; i < 3; ++i) w.engine().RunFrame(1.0 / 60);
  EXPECT_EQ(LinesWith(w.engine(), "walked into a wall"), 3);
}

}  // namespace
}  // namespace orv::test
