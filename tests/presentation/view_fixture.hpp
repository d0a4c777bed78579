// A director in the generated main scene with a fake run clock, read back
// only through the scene: which objects are active, where they stand, how
// they are turned and scaled, and what the labels say. Objects are named by
// the literals their names are built from.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "brennik/application.hpp"
#include "brennik/services.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/raised.hpp"

namespace orv::test {

using brennik::Quat;
using brennik::Vec3;

class ViewTest : public DirectorTest {
 protected:
  ViewTest() {
    brennik::ServicesOptions o;
    o.application.runClock = [this] { return 100.0 + now; };
    services = std::make_unique<brennik::EngineServices>(o);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  static std::string Named(int32_t literal, int32_t n) { return Lit(literal) + std::to_string(n); }

  brennik::GameObject& Object(const std::string& name) {
    brennik::GameObject* o = scene->Object(name);
    if (o == nullptr) ADD_FAILURE() << "no object '" << name << "' in the scene";
    return o != nullptr ? *o : *scene->Object(Lit(lit::HudName));
  }
  bool Shown(const std::string& name) { return Object(name).active(); }
  using ModelTest::At;
  Vec3 At(const std::string& name) { return Object(name).transform.position; }
  Vec3 ScaleOf(const std::string& name) { return Object(name).transform.scale; }
  Quat TurnOf(const std::string& name) { return Object(name).transform.rotation; }
  std::string Label(int32_t literal) { return scene->Label(Lit(literal)); }
  std::string Label(const std::string& name) { return scene->Label(name); }

  // Runs a body; what it raised, or "no exception".
  template <typename F>
  std::string Run(F body) {
    return Raised(vm, [&] { body(vm, d); });
  }

  std::unique_ptr<brennik::EngineServices> services;
  double now = 0;
  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
};

inline bool IsNullReference(const std::string& raised) {
  return raised.rfind("System.NullReferenceException", 0) == 0;
}

inline bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }
inline bool Near(Vec3 a, Vec3 b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
inline bool Near(Quat a, Quat b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z) && Near(a.w, b.w); }

}  // namespace orv::test

namespace brennik {
inline std::ostream& operator<<(std::ostream& o, const Vec3& v) {
  return o << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& o, const Quat& q) {
  return o << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace brennik
