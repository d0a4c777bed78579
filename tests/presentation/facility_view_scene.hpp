// A director in the generated main scene for the facility and large-building
// views: the placement check answered by the test, the two panels the
// large-building view hands over to told by what they write, and readers for
// objects and labels by their names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api_scene.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/raised.hpp"

namespace orv::test {

class FacilityViewTest : public DirectorTest {
 protected:
  FacilityViewTest() {
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    if (!scene->loaded()) return;
    const bk::Value handle = brennik::bkscript::api::Behaviour_get_Scene(vm, brennik::bkscript::api::Self{d});
    scr::WorkerAvatar* avatars[3] = {d->Avatar0, d->Avatar1, d->Avatar2};
    for (int32_t i = 0; i < 3; ++i) bodies::WorkerAvatar_Init(vm, avatars[i], handle, i);
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  scr::GameState* state() const { return d->State; }

  // A fresh game state with the four sites claimed at level 0, so that a
  // refused spot is refused for the spot and not for a missing site.
  scr::GameState* Fresh() {
    scr::GameState* s = NewState();
    rt::StoreReference(d, d->State, s);
    for (int32_t site = 1; site <= 4; ++site) SetAt(s->WorldMap->SiteLevels, site, 0);
    d->ScreenMode = 0;
    d->CursorX = kFreeSpot.x;
    d->CursorY = kFreeSpot.y;
    refusal = -1;
    return s;
  }

  // The placement check answers the empty text, or the literal refusal.
  int32_t refusal = -1;
  std::vector<int32_t> placementTiles;
  AnsweredRecord<meth::GameDirector_PlacementErrorText> placementError{[this](const bk::Value* args, int32_t) {
    placementTiles.push_back(bk::ValueToInt32(args[1]));
    return bk::Value::Object(rt::Literal(refusal < 0 ? lit::EmptyText : refusal));
  }};

  bool Shown(const std::string& name) const { return Object(name)->active(); }
  brennik::Vec3 At(const std::string& name) const {
    namespace api = brennik::bkscript::api;
    return api::Transform_get_Position(vm, api::GameObject_get_Transform(vm, api::Handle(*Object(name))));
  }
  void MoveTo(const std::string& name, brennik::Vec3 p) const {
    namespace api = brennik::bkscript::api;
    api::Transform_set_Position(vm, api::GameObject_get_Transform(vm, api::Handle(*Object(name))), p);
  }
  brennik::GameObject* Object(const std::string& name) const {
    brennik::GameObject* o = scene->Object(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  brennik::Vec3 World(int32_t tile) const { return bodies::TileGrid_TileToWorld(vm, tile); }

  std::string Label(const std::string& name) const { return scene->Label(name); }
  std::string Label(int32_t literal) const { return scene->Label(Lit(literal)); }
  std::string Caption(int32_t row) const { return scene->Label(Lit(lit::PanelCaptionName) + std::to_string(row)); }
  std::string Value(int32_t row) const { return scene->Label(Lit(lit::PanelValueName) + std::to_string(row)); }

  // Every label of the info panel, so that a test sees which ones a view wrote.
  std::vector<std::string> PanelNames() const {
    std::vector<std::string> names = {Lit(lit::PanelTitleName), Lit(lit::PanelSubtitleName), Lit(lit::PanelStateName),
                                      Lit(lit::PanelStatusName)};
    for (int row = 1; row <= 3; ++row) {
      names.push_back(Lit(lit::PanelCaptionName) + std::to_string(row));
      names.push_back(Lit(lit::PanelValueName) + std::to_string(row));
    }
    return names;
  }
  void Untouch() const {
    for (const std::string& n : PanelNames()) scene->Control(n)->text = kUntouched;
  }
  // The panel drawn in the large-building view's place, by what only it
  // writes: the kind-17 panel's first caption, the storage page's subtitle.
  std::vector<std::string> Panels() const {
    if (Caption(1) == Lit(lit::Kind14TimeCaption)) return {"kind17"};
    if (Label(lit::PanelSubtitleName) == Lit(lit::Kind16TierActionText)) return {"storage"};
    return {};
  }
  int Written() const {
    int n = 0;
    for (const std::string& name : PanelNames()) n += Label(name) != kUntouched;
    return n;
  }

  static std::string Num(int32_t n) { return std::to_string(n); }

  static constexpr const char* kUntouched = "untouched";
  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
};

inline bool Near(brennik::Vec3 a, brennik::Vec3 b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

}  // namespace orv::test
