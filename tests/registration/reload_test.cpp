// A script reload: each attached script's captured state carried into a
// fresh instance that takes its place, and the references the bag does not
// carry moved to it. The director's capture and restore are answered here
// with a few fields, so that a test sees which fields came through the bag
// and can make either of them raise.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assembly/layouts.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "registration/registry_fixture.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

using brennik::GameObject;

// What the answered capture keeps: three of the director's fields, of the
// three widths, by bag.
struct Carried {
  int32_t screenMode;
  uint32_t cameraYawBits;
  int64_t lastProcessedSecond;
};

// Joins the answered capture to the answered restore: one writes an entry under the bag's address,
// the other reads it under the same address. The map outlives a single test and holds plain
// pointers, which keep no bag alive.
std::map<const bk::ObjectHeader*, Carried>& Bags() {
  static std::map<const bk::ObjectHeader*, Carried> bags;
  return bags;
}

scr::GameDirector* Director(const bk::Value& v) { return static_cast<scr::GameDirector*>(rt::ValueToObject(v)); }

struct DirectorStateAnswered {
  // Cleared at both ends because a later test's bag may get an address used before; a leftover
  // entry would then let a restore succeed with no capture behind it.
  DirectorStateAnswered() { Bags().clear(); }
  ~DirectorStateAnswered() { Bags().clear(); }
  // Switches rather than countdowns: while one is above 0, each call of its answer raises. The
  // counters below go up before the raise, so a failed call is counted too.
  int captureFailures = 0, restoreFailures = 0;
  int captures = 0, restores = 0;
  std::vector<std::string> emptyEntries;  // keys the capture also puts into the bag, each holding null
  AnsweredRecord<meth::GameDirectorReflection_CaptureState> capture{[this](const bk::Value* a, int32_t) {
    ++captures;
    if (captureFailures > 0) rt::CurrentVm->Throw("System.InvalidOperationException", "capture failed");
    // The answered restore reads nothing from these entries; that the key is present is what
    // counts, even with null as its value.
    for (const std::string& key : emptyEntries)
      bk::api::StateBag_Set(*rt::CurrentVm, bk::api::Self{rt::ValueToObject(a[1])},
                            bk::Value::Object(rt::CurrentVm->NewStringUtf8(key)), bk::Value::Null());
    scr::GameDirector* d = Director(a[0]);
    Bags()[rt::ValueToObject(a[1])] = {d->ScreenMode, std::bit_cast<uint32_t>(d->CameraYaw), d->LastProcessedSecond};
    return bk::Value{};
  }};
  AnsweredRecord<meth::GameDirectorReflection_RestoreState> restore{[this](const bk::Value* a, int32_t) {
    ++restores;
    if (restoreFailures > 0) rt::CurrentVm->Throw("System.InvalidOperationException", "restore failed");
    scr::GameDirector* d = Director(a[0]);
    // at() throws for a bag that no capture filled, where the index operator would quietly hand
    // back zeros and the restore would look as if it had worked.
    const Carried& c = Bags().at(rt::ValueToObject(a[1]));
    d->ScreenMode = c.screenMode;
    d->CameraYaw = std::bit_cast<float>(c.cameraYawBits);
    d->LastProcessedSecond = c.lastProcessedSecond;
    return bk::Value{};
  }};
  // The player controller captures and restores nothing.
  AnsweredRecord<meth::PlayerControllerReflection_CaptureState> playerCapture{
      [](const bk::Value*, int32_t) { return bk::Value{}; }};
  AnsweredRecord<meth::PlayerControllerReflection_RestoreState> playerRestore{
      [](const bk::Value*, int32_t) { return bk::Value{}; }};
};

// Makes the object that the scene text's attach list names; the text's own objects list holds the
// player alone, so without this factory there would be no rig for the director.
void RigFactory(brennik::Scene& scene) { scene.AddGameObject().SetName("Rig"); }

struct ReloadWorld {
  ReloadWorld() {
    engine().sceneManager().RegisterSceneFactory("Rig", &RigFactory);
    std::string error;
    // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor does
    // not allow. A failed load is reported with its error text and the constructor goes on.
    EXPECT_TRUE(engine().sceneManager().LoadSceneText(
        R"({"format": "bkscene", "version": 1, "name": "T", "factory": "Rig",
            "objects": [{"name": "Player", "scripts": ["Orvandel.Scripts.PlayerController"]}],
            "attach": [{"object": "Rig", "scripts": ["Orvandel.Scripts.GameDirector"]}]})",
        &error))
        << error;
  }
  brennik::BrennikEngine& engine() { return *host.engine; }
  GameObject& Object(const char* name) { return *engine().sceneManager().Active()->FindByName(name); }
  // Looked up afresh on each call, so the same expression gives the old instance before a reload
  // and the one in its place after it. A pointer kept from before still names the old one.
  scr::GameDirector* AttachedDirector() { return static_cast<scr::GameDirector*>(Object("Rig").scripts.at(0).object); }

  // The order of these members matters: the recorder and the answers work on the host's VM, so the
  // host is built first and, as members go in reverse, destroyed last.
  EngineHost host;
  RecordedCalls calls;
  DirectorStateAnswered state;
};

TEST(ScriptReload, AFreshDirectorTakesTheOldOnesPlaceWithItsCapturedFields) {
  ReloadWorld w;
  scr::GameDirector* old = w.AttachedDirector();
  old->ScreenMode = 3;
  old->CameraYaw = std::bit_cast<float>(0x7FC00001u);  // a NaN payload survives only by its bits
  // Wide enough to show a loss: cut to 32 bits it would come back as 0x76543210, and a trip
  // through a double would round it, as doubles this large are 1024 apart.
  old->LastProcessedSecond = int64_t{0x7EDCBA9876543210};
  old->PinchScale = 7.0f;  // not captured
  EXPECT_EQ(w.engine().ReloadScripts(), 2) << "the director and the player controller";
  scr::GameDirector* fresh = w.AttachedDirector();
  ASSERT_NE(fresh, old);
  EXPECT_EQ(fresh->ScreenMode, 3);
  EXPECT_EQ(std::bit_cast<uint32_t>(fresh->CameraYaw), 0x7FC00001u);
  EXPECT_EQ(fresh->LastProcessedSecond, int64_t{0x7EDCBA9876543210});
  EXPECT_EQ(fresh->PinchScale, 1.0f) << "a field the capture does not carry holds the constructor's value";
  EXPECT_EQ(w.Object("Rig").scripts.size(), 1u);
  EXPECT_EQ(w.Object("Rig").scripts[0].hookMask, brennik::kHookMaskUpdate);
  EXPECT_EQ(w.state.captures, 1);
  EXPECT_EQ(w.state.restores, 1);
}

TEST(ScriptReload, AStartedScriptIsNotStartedAgainAndItsHooksGoOn) {
  ReloadWorld w;
  w.engine().RunFrame(1.0 / 60);  // the scripts start
  GameObject& player = w.Object("Player");
  bk::ObjectHeader* old = player.scripts.at(0).object;
  ASSERT_EQ(w.calls.log.CallsOf("InputActions_HasAxis").size(), 1u);
  w.engine().ReloadScripts();
  w.calls.log.Reset(true);
  ASSERT_NE(player.scripts.at(0).object, old);
  EXPECT_TRUE(player.scripts[0].started);
  brennik::ScriptedInputSource source;
  brennik::InputEvents e;
  e.axes["MoveHorizontal"] = 1.0f;
  source.Add(e);
  w.engine().SetInputSource(&source);
  float x = player.transform.position.x;
  w.engine().RunFrame(0.25);
  // The source is a local that is destroyed before the world, so the engine must let go of it
  // first.
  w.engine().SetInputSource(nullptr);
  EXPECT_TRUE(w.calls.log.CallsOf("InputActions_HasAxis").empty()) << "no second Start";
  EXPECT_EQ(player.transform.position.x, x + 1.0f) << "the fresh instance walks";
  for (const auto& call : w.calls.log.CallsOf("Behaviour_NoHook"))
    EXPECT_NE(call.args[0], bk::api::CallArg(bk::api::Self{old})) << "the old instance gets no hooks";
}

TEST(ScriptReload, AScriptWhoseCaptureOrRestoreRaisesStaysAsItWas) {
  for (bool captureFails : {true, false}) {
    SCOPED_TRACE(captureFails ? "capture raises" : "restore raises");
    ReloadWorld w;
    (captureFails ? w.state.captureFailures : w.state.restoreFailures) = 1;
    scr::GameDirector* old = w.AttachedDirector();
    EXPECT_EQ(w.engine().ReloadScripts(), 1) << "only the player controller is carried across";
    EXPECT_EQ(w.AttachedDirector(), old);
    // A carried director loses these references to its successor. Here the old one must still have
    // them, so a reload may not strip it before the restore has succeeded, or must put them back.
    EXPECT_NE(old->State, nullptr) << "the director that stays keeps what it owns";
    EXPECT_NE(old->Audio, nullptr);
    EXPECT_EQ(w.engine().scriptExceptions(), 1u);
  }
}

// The director's references are no captured fields: they move from the old
// instance to the fresh one, which goes on with the old one's game.
TEST(ScriptReload, TheReferencesTheBagDoesNotCarryMoveToTheFreshDirector) {
  struct Case {
    const char* why;
    std::function<const void*(const scr::GameDirector*)> slot;
  };
  const std::vector<Case> cases = {
      {"the game state: the stocks go on", [](const scr::GameDirector* d) { return d->State; }},
      {"the offline report", [](const scr::GameDirector* d) { return d->Report; }},
      {"the first worker avatar", [](const scr::GameDirector* d) { return d->Avatar0; }},
      {"the last worker avatar", [](const scr::GameDirector* d) { return d->Avatar2; }},
      {"the sign-in panel", [](const scr::GameDirector* d) { return d->Login; }},
      {"the audio settings", [](const scr::GameDirector* d) { return d->Audio; }},
      {"a button found by the start, which the constructor leaves null",
       [](const scr::GameDirector* d) { return d->MusicButton; }},
      {"an array of buttons", [](const scr::GameDirector* d) { return d->SiteButtons; }},
  };
  ReloadWorld w;
  scr::GameDirector* old = w.AttachedDirector();
  old->ScreenMode = 3;
  // No frame has run, so no start has filled this field; it is given a button by hand, as the loop
  // below refuses a null slot.
  rt::StoreReference(old, old->MusicButton,
                     static_cast<scr::UiButton*>(w.host.vm().NewInstance(rt::TypeTable[ty::UiButton])));
  std::vector<const void*> owned;
  for (const Case& c : cases) owned.push_back(c.slot(old));
  ASSERT_EQ(w.engine().ReloadScripts(), 2);
  scr::GameDirector* fresh = w.AttachedDirector();
  ASSERT_NE(fresh, old);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].why);
    ASSERT_NE(owned[i], nullptr);
    EXPECT_EQ(cases[i].slot(fresh), owned[i]) << "the fresh director holds the old one's, not its constructor's";
    EXPECT_EQ(cases[i].slot(old), nullptr) << "moved, not shared";
  }
  EXPECT_EQ(fresh->ScreenMode, 3) << "the value fields still come from the bag";
}

// A field the bag holds an entry for is the restore's to write, reference
// or not: nothing moves over it.
TEST(ScriptReload, AReferenceTheBagCarriesIsLeftToTheRestore) {
  ReloadWorld w;
  // The key is the field's name. The answered restore writes three value fields and leaves Report
  // alone, so the fresh director should keep the one its constructor made.
  w.state.emptyEntries = {"Report"};
  scr::GameDirector* old = w.AttachedDirector();
  scr::OfflineReport* report = old->Report;
  scr::GameState* state = old->State;
  ASSERT_EQ(w.engine().ReloadScripts(), 2);
  scr::GameDirector* fresh = w.AttachedDirector();
  EXPECT_NE(fresh->Report, nullptr) << "the constructor's report";
  EXPECT_NE(fresh->Report, report);
  EXPECT_EQ(old->Report, report);
  EXPECT_EQ(fresh->State, state) << "the fields the bag does not name still move";
}

TEST(ScriptReload, AScriptNoRegistryKnowsStaysAsItWas) {
  ReloadWorld w;
  GameObject& extra = w.engine().sceneManager().Active()->AddGameObject();
  // An instance of the engine's base class itself, which is not among the registered script types,
  // so a reload has no way to make a successor for it.
  bk::ObjectHeader* foreign = w.host.vm().NewInstance(rt::TypeTable[ty::Behaviour]);
  w.engine().AttachScript(extra, foreign, brennik::kHookMaskUpdate);
  EXPECT_EQ(w.engine().ReloadScripts(), 2);
  EXPECT_EQ(extra.scripts.at(0).object, foreign);
}

// In a scripted run of the real program: the reload between frames keeps
// the director's captured fields and writes no save file.
TEST(ScriptReload, AReloadInAScriptedRunWritesNoSave) {
  TempFolder data;
  // Empty until the run calls back: the answers patch a VM, which does not exist before the run is
  // being built.
  std::optional<DirectorStateAnswered> state;
  ScriptedEngine run(data.path(), [&] { state.emplace(); });
  // The answers patch the run's VM: they go before it does.
  struct Unanswer {
    std::optional<DirectorStateAnswered>& state;
    // Locals go in reverse order, and the optional was declared before the run, so on its own it
    // would outlive it. This guard, declared after the run, clears it first, also when an ASSERT
    // returns early.
    ~Unanswer() { state.reset(); }
  } unanswer{state};
  ASSERT_TRUE(run.started()) << run.startError();
  ASSERT_EQ(run.Run("frames 3 0.1\n"), "");
  GameObject* rig = run.Object("Main Camera");
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(rig->scripts.size(), 1u) << "the director rides the camera rig";
  auto* before = static_cast<scr::GameDirector*>(rig->scripts[0].object);
  before->ScreenMode = 2;
  std::string saved = run.SaveFile();
  size_t transcriptLines = run.transcript().size();
  ASSERT_EQ(run.Run("reload\n"), "");
  auto* after = static_cast<scr::GameDirector*>(rig->scripts.at(0).object);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->ScreenMode, 2);
  EXPECT_EQ(run.SaveFile(), saved);
  EXPECT_EQ(run.transcript().size(), transcriptLines) << "a reload is no frame";
  // Run hands back an empty string on success and an error text otherwise, so a non-empty result
  // means the extra word was refused.
  EXPECT_NE(run.Run("reload now\n"), "") << "reload takes nothing";
}

}  // namespace
}  // namespace orv::test
