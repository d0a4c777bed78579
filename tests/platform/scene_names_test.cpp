// The scene-name families and the generated main scene agree: every name the
// code can build from the assembly's literals is an object of the scene file,
// every object of the file is such a name, made by one family only, and each
// starts as its row says, inside the object its row names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "assembly/scene_names.hpp"
#include "brennik/engine.hpp"
#include "host/host.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"

namespace {

using orv::scene::kNameFamilies;
using orv::scene::kNameFamilyCount;
using orv::scene::NameFamily;

struct Built {
  const NameFamily* family;
  int32_t index;  // 0 for the first number of the range
};

std::string LiteralText(brennik::bkscript::BkVm& vm, int32_t literal) {
  return vm.StringOf(brennik::bkscript::Value::Object(orv::rt::Literal(literal)));
}

// Every name of every family, as scripts build it: the literal, then the
// decimal number and the second literal.
std::map<std::string, Built> BuildAllNames(brennik::bkscript::BkVm& vm, std::vector<std::string>* collisions) {
  std::map<std::string, Built> names;
  for (int32_t f = 0; f < kNameFamilyCount; ++f) {
    const NameFamily& family = kNameFamilies[f];
    std::string prefix = LiteralText(vm, family.prefix);
    std::string suffix = family.suffix < 0 ? "" : LiteralText(vm, family.suffix);
    std::vector<std::string> made;
    if (!family.numbered) made.push_back(prefix);
    for (int32_t n = family.first; family.numbered && n <= family.last; ++n)
      made.push_back(prefix + std::to_string(n) + suffix);
    for (int32_t i = 0; i < static_cast<int32_t>(made.size()); ++i)
      if (!names.emplace(made[i], Built{&family, i}).second) collisions->push_back(made[i]);
  }
  return names;
}

TEST(SceneNames, EveryBuiltNameIsAnObjectOfTheSceneFileAndEveryObjectIsABuiltName) {
  orv::test::EngineHost host;
  std::vector<std::string> collisions;
  std::map<std::string, Built> built = BuildAllNames(host.vm(), &collisions);
  EXPECT_TRUE(collisions.empty()) << "two families make '" << collisions.front() << "'";

  std::string error;
  ASSERT_TRUE(host.engine->sceneManager().LoadSceneFile("Scenes/Main.bkscene", &error)) << error;
  std::set<std::string> inFile;
  for (const auto& o : host.engine->sceneManager().Active()->objects()) {
    EXPECT_TRUE(inFile.insert(o->name()).second) << "the file holds '" << o->name() << "' twice";
    auto it = built.find(o->name());
    if (it == built.end()) {
      ADD_FAILURE() << "the file's '" << o->name() << "' is made by no family";
      continue;
    }
    SCOPED_TRACE(o->name());
    const NameFamily& row = *it->second.family;
    EXPECT_EQ(o->active(), row.active);
    std::string parent;
    if (row.parent >= 0) {
      const NameFamily& holder = kNameFamilies[row.parent];
      parent = LiteralText(host.vm(), holder.prefix);
      if (holder.numbered) parent += std::to_string(holder.first + it->second.index);
      if (holder.numbered && holder.suffix >= 0) parent += LiteralText(host.vm(), holder.suffix);
    }
    EXPECT_EQ(o->parent() == nullptr ? "" : o->parent()->name(), parent);
    EXPECT_EQ(o->Find<brennik::ui::next::Canvas>() != nullptr, row.canvas);
    auto* control = o->Find<brennik::UiControlComponent>();
    ASSERT_EQ(control != nullptr, row.control != orv::scene::ControlKind::kNone);
    if (control == nullptr) continue;
    EXPECT_EQ(static_cast<int>(control->kind), static_cast<int>(row.control));
    EXPECT_EQ(control->rect.x, row.x + it->second.index * row.stepX);
    EXPECT_EQ(control->rect.y, row.y + it->second.index * row.stepY);
    EXPECT_EQ(control->rect.width, row.width);
    EXPECT_EQ(control->rect.height, row.height);
  }
  for (const auto& [name, b] : built) EXPECT_EQ(inFile.count(name), 1u) << "'" << name << "' is not in the file";
}

TEST(SceneNames, TheMainSceneFactoryMakesNoNameOfAFamily) {
  orv::test::EngineHost host;
  host.engine->sceneManager().RegisterSceneFactory("MainScene", &orv::host::BuildMainScene);
  std::string error;
  ASSERT_TRUE(host.engine->sceneManager().LoadSceneFile("Scenes/Main.bkscene", &error)) << error;
  std::set<std::string> seen;
  for (const auto& o : host.engine->sceneManager().Active()->objects())
    EXPECT_TRUE(seen.insert(o->name()).second) << "two objects are named '" << o->name() << "'";
}

}  // namespace
