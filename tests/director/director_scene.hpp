// A director attached to the generated main scene of an engine over the
// test's VM, so that its labels and buttons are the scene's own; and method
// records that a test answers itself for the members a later step builds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "brennik/bkscript/api.hpp"
#include "brennik/engine.hpp"
#include "host/component_pool.hpp"
#include "model/model_fixture.hpp"

namespace orv::test {

class DirectorScene {
 public:
  DirectorScene(bk::BkVm& vm, scr::GameDirector* director) : vm_(vm) {
    engine_ = std::make_unique<brennik::BrennikEngine>(vm, brennik::HostOptions(), Quiet());
    std::string error;
    loaded_ = engine_->sceneManager().LoadSceneFile("Scenes/Main.bkscene", &error);
    loadError_ = error;
    if (loaded_) {
      // The director sits on the camera rig, which carries the base map's
      // orthographic camera.
      brennik::Scene& scene = *engine_->sceneManager().Active();
      rig_ = &scene.AddGameObject();
      auto* camera = host::AddPooledComponent<brennik::CameraComponent3D>(*rig_);
      camera->isMain = true;
      camera->projection = brennik::Projection::kOrthographic;
      engine_->AttachScript(*rig_, director, brennik::kHookMaskUpdate);
    }
  }
  brennik::BrennikEngine& engine() { return *engine_; }
  brennik::GameObject& rig() const { return *rig_; }
  brennik::CameraComponent3D& camera() const { return *rig_->Find<brennik::CameraComponent3D>(); }
  bool loaded() const { return loaded_; }
  const std::string& loadError() const { return loadError_; }

  brennik::GameObject* Object(const std::string& name) const {
    return engine_->sceneManager().Active()->FindByName(name);
  }
  brennik::UiControlComponent* Control(const std::string& name) const {
    brennik::GameObject* o = Object(name);
    return o == nullptr ? nullptr : o->Find<brennik::UiControlComponent>();
  }
  std::string Label(const std::string& name) const { return Control(name)->text; }

  // A toggle button of that name in the scene and the script wrapper that
  // stands for it.
  scr::UiButton* AddButton(const std::string& name) {
    brennik::GameObject& o = engine_->sceneManager().Active()->AddGameObject();
    o.SetName(name);
    auto* control = host::AddPooledComponent<brennik::UiControlComponent>(o);
    control->kind = brennik::ControlKind::kButton;
    control->toggleMode = true;
    auto* button = static_cast<scr::UiButton*>(vm_.NewInstance(rt::TypeTable[ty::UiButton]));
    button->Control = brennik::bkscript::api::UiControl_Of(vm_, brennik::bkscript::api::Handle(o));
    return button;
  }

 private:
  static brennik::EngineSwitches Quiet() {
    brennik::EngineSwitches s;
    s.quiet = true;
    return s;
  }
  bk::BkVm& vm_;
  std::unique_ptr<brennik::BrennikEngine> engine_;
  brennik::GameObject* rig_ = nullptr;
  bool loaded_ = false;
  std::string loadError_;
};

// Answers the calls through one method record for the life of a test.
template <int32_t Method>
class AnsweredRecord {
 public:
  using Answer = std::function<bk::Value(const bk::Value* args, int32_t count)>;
  explicit AnsweredRecord(Answer answer) : record_(rt::MethodTable[Method]), saved_(record_->invoker) {
    answer_() = std::move(answer);
    record_->invoker = &Invoke;
  }
  ~AnsweredRecord() {
    record_->invoker = saved_;
    answer_() = nullptr;
  }

 private:
  static Answer& answer_() {
    static Answer a;
    return a;
  }
  static void Invoke(bk::BkVm&, const bk::Value* args, int32_t count, bk::Value* result) {
    *result = answer_()(args, count);
  }
  bk::RtMethod* record_;
  bk::Invoker saved_;
};

}  // namespace orv::test
