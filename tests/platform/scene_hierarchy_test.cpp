// Objects inside other objects: an object takes part in the scene (takes the
// pointer, is recorded as active) only while it and every parent are active,
// a hidden parent control hides the controls inside it, and each object keeps
// its own flag, so showing the parent again brings back exactly what was on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "brennik/scripted_run.hpp"
#include "brennik/services.hpp"
#include "support/engine_host.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace api = brennik::bkscript::api;
using brennik::Vec2;
using brennik::bkscript::Value;

// A panel whose controls lie outside its own rectangle, so that each is seen
// on its own; a holder without a control inside it, and one control already
// off when the panel goes.
constexpr const char* kScene = R"({"format": "bkscene", "version": 1, "name": "Main", "objects": [
    {"name": "Panel", "components": [{"type": "Control", "kind": "label", "rect": [0, 0, 100, 100]}]},
    {"name": "Panel.Name", "parent": "Panel",
     "components": [{"type": "Control", "kind": "lineedit", "rect": [200, 0, 100, 30]}]},
    {"name": "Panel.Box", "parent": "Panel"},
    {"name": "Panel.Box.Go", "parent": "Panel.Box",
     "components": [{"type": "Control", "kind": "button", "rect": [200, 100, 100, 30]}]},
    {"name": "Panel.Off", "parent": "Panel", "active": false,
     "components": [{"type": "Control", "kind": "button", "rect": [200, 200, 100, 30]}]},
    {"name": "Beside", "components": [{"type": "Control", "kind": "button", "rect": [400, 0, 100, 30]}]}]})";

// Each point lies inside the rectangle of one control in `kScene` and no other. `kGo`, for
// example, is (250, 110) within x 200 to 300 and y 100 to 130.
const Vec2 kPanel{50, 50}, kName{250, 10}, kGo{250, 110}, kOff{250, 210}, kBeside{450, 10};

struct Hierarchy : ::testing::Test {
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with `scene` still
    // null.
    ASSERT_TRUE(host.engine->sceneManager().LoadSceneText(kScene, &error)) << error;
    scene = host.engine->sceneManager().Active();
  }
  Value Find(const char* name) {
    return api::Scene_Find(host.vm(), api::SceneHandle(*scene), Value::Object(host.vm().NewStringUtf8(name)));
  }
  // This sets the object's own flag through the script function, whereas `ShowControl` leaves the
  // object active and hides only the control on it.
  void Activate(const char* name, bool on) { api::GameObject_set_Active(host.vm(), Find(name), on); }
  void ShowControl(const char* name, bool on) {
    api::UiControl_set_Visible(host.vm(), api::UiControl_Of(host.vm(), Find(name)), on);
  }
  // A point with no control under it gives an empty optional, which counts as not over a control.
  bool Over(Vec2 pixel) const { return scene->ControlAt(pixel).value_or(false); }
  // The result is dereferenced unchecked, so the name must exist. Tests that expect an object to
  // be gone call `FindByName` themselves.
  brennik::GameObject& Object(const char* name) const { return *scene->FindByName(name); }

  orv::test::EngineHost host;
  // Not owned: the scene belongs to the engine inside `host` and is valid only as long as that is.
  brennik::Scene* scene = nullptr;
};

TEST_F(Hierarchy, TheFileNamesEachObjectsParent) {
  EXPECT_EQ(Object("Panel").parent(), nullptr);
  EXPECT_EQ(Object("Panel.Name").parent(), &Object("Panel"));
  // The parent comes from the `parent` field of the scene text. The dots in the names only mirror
  // it.
  EXPECT_EQ(Object("Panel.Box.Go").parent(), &Object("Panel.Box"));
  EXPECT_EQ(Object("Beside").parent(), nullptr);
}

TEST_F(Hierarchy, AHiddenParentKeepsThePointerOffTheControlsInsideItUntilItShowsAgain) {
  struct Case {
    const char* why;
    // Called with false to hide and with true to show again.
    std::function<void(bool)> show;
    std::vector<Vec2> hidden;  // the controls that go with it
  };
  const std::vector<Case> cases = {
      {"the panel's object deactivated", [&](bool on) { Activate("Panel", on); }, {kPanel, kName, kGo}},
      {"the panel's control hidden, its object still active", [&](bool on) { ShowControl("Panel", on); },
       {kPanel, kName, kGo}},
      {"a holder without a control deactivated, two levels above the button",
       [&](bool on) { Activate("Panel.Box", on); }, {kGo}},
  };
  // Every case ends by showing what it hid, so the next one starts from the scene as loaded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    c.show(false);
    for (Vec2 p : c.hidden) EXPECT_FALSE(Over(p)) << p.x << ", " << p.y;
    EXPECT_TRUE(Over(kBeside)) << "a control outside the panel stays";
    EXPECT_FALSE(Over(kOff)) << "off before, still off";
    c.show(true);
    for (Vec2 p : c.hidden) EXPECT_TRUE(Over(p)) << p.x << ", " << p.y;
    EXPECT_FALSE(Over(kOff)) << "showing the parent does not switch on what was off";
  }
}

TEST_F(Hierarchy, EachObjectKeepsItsOwnFlagUnderAnInactiveParent) {
  auto& vm = host.vm();
  Activate("Panel", false);
  EXPECT_TRUE(api::GameObject_get_Active(vm, Find("Panel.Name"))) << "the object's own flag, untouched";
  EXPECT_FALSE(Object("Panel.Name").ActiveInHierarchy());
  EXPECT_FALSE(Object("Panel.Box.Go").ActiveInHierarchy()) << "a grandparent counts";
  // The flag is changed while the parent is away. It is stored at once but takes effect only when
  // `Panel` returns, with no further call on this object.
  Activate("Panel.Off", true);
  EXPECT_TRUE(api::GameObject_get_Active(vm, Find("Panel.Off")));
  EXPECT_FALSE(Object("Panel.Off").ActiveInHierarchy()) << "switched on inside a hidden parent: still out";
  EXPECT_FALSE(Over(kOff));
  Activate("Panel", true);
  EXPECT_TRUE(Object("Panel.Off").ActiveInHierarchy());
  EXPECT_TRUE(Over(kOff));
}

TEST_F(Hierarchy, TheRecordOfActiveObjectsFollowsTheHierarchyAndRestoresExactlyWhatWasOn) {
  orv::test::TempFolder folder;
  brennik::ServicesOptions options;
  options.application.args = {"--data", folder.path()};
  brennik::EngineServices services(options);
  brennik::ScriptedRun run(*host.engine, services);
  std::string error;
  // Runs a single frame and returns the transcript line it produced, the last one.
  auto frame = [&] {
    EXPECT_TRUE(run.Run("frame 0.1", &error)) << error;
    return run.transcript().back();
  };
  // The first frame sets the state that later frames are compared with, which is why the next
  // record is number 2.
  frame();
  Activate("Panel", false);
  // Each record lists changes against the frame before, by name order rather than file order:
  // `Panel.Box` comes ahead of `Panel.Name`, although the scene text has them the other way round.
  EXPECT_EQ(frame(), R"({"frame":2,"deactivated":["Panel","Panel.Box","Panel.Box.Go","Panel.Name"]})")
      << "what was already off is not listed again";
  // While the panel is away, one control inside it is switched off and the
  // one that was off is switched on: neither shows yet.
  Activate("Panel.Name", false);
  Activate("Panel.Off", true);
  // Both flags changed, but neither object was active in the hierarchy before or after, so the
  // record has no lists.
  EXPECT_EQ(frame(), R"({"frame":3})");
  Activate("Panel", true);
  // `Panel.Name` is missing because its own flag went off meanwhile, and `Panel.Off` appears
  // because its flag went on.
  EXPECT_EQ(frame(), R"({"frame":4,"activated":["Panel","Panel.Box","Panel.Box.Go","Panel.Off"]})");
}

TEST_F(Hierarchy, AParentThatWouldMakeALoopOrLiesElsewhereIsRefused) {
  // `scene` was fetched in SetUp, so the lookups below still search the loaded scene after this
  // second one is made.
  brennik::Scene& other = host.engine->sceneManager().CreateScene("Other");
  brennik::GameObject& stranger = other.AddGameObject();
  struct Case {
    const char* why;
    brennik::GameObject* parent;
  };
  // Taking `Panel.Box.Go` as parent would close a ring, Box to Go and back to Box, and a walk up
  // the parents would never end.
  const std::vector<Case> cases = {
      {"the object itself", &Object("Panel.Box")},
      {"an object inside it", &Object("Panel.Box.Go")},
      {"an object of another scene", &stranger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(Object("Panel.Box").SetParent(c.parent));
    EXPECT_EQ(Object("Panel.Box").parent(), &Object("Panel")) << "a refusal changes nothing";
  }
  // The same object accepts a legal parent, so the refusals above were due to the parents offered.
  // Null is legal too and puts the object at the top level.
  EXPECT_TRUE(Object("Panel.Box").SetParent(&Object("Beside")));
  EXPECT_TRUE(Object("Panel.Box").SetParent(nullptr));
  EXPECT_EQ(Object("Panel.Box").parent(), nullptr);
}

TEST_F(Hierarchy, DestroyingAParentDestroysWhatLiesInsideIt) {
  host.engine->DestroyObject(Object("Panel.Box").id());
  // The scene is looked at only after a full frame has run, so the test does not depend on the
  // objects vanishing during the call itself.
  host.engine->RunFrame(1.0 / 60);
  EXPECT_EQ(scene->FindByName("Panel.Box"), nullptr);
  EXPECT_EQ(scene->FindByName("Panel.Box.Go"), nullptr) << "none outlives its parent";
  EXPECT_NE(scene->FindByName("Panel.Name"), nullptr) << "its siblings stay";
  // The button's control must be gone along with its object, or the pointer would still find it
  // here.
  EXPECT_FALSE(Over(kGo));
}

}  // namespace
