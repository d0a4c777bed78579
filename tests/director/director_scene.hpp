// A director attached to the generated main scene of an engine over the
// test's VM, so that its labels and buttons are the scene's own; and method
// records that a test answers itself for the members a later step builds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "brennik/bkscript/api.hpp"
#include "brennik/engine.hpp"
#include "brennik/services.hpp"
#include "director/director.hpp"
#include "director/director_fixture.hpp"
#include "host/component_pool.hpp"
#include "model/model_fixture.hpp"
#include "support/temp_folder.hpp"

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
      // The avatars as start-up leaves them: each knows the director's scene.
      const bk::Value handle =
          brennik::bkscript::api::Behaviour_get_Scene(vm, brennik::bkscript::api::Self{director});
      scr::WorkerAvatar* avatars[3] = {director->Avatar0, director->Avatar1, director->Avatar2};
      for (int32_t i = 0; i < 3; ++i) bodies::WorkerAvatar_Init(vm, avatars[i], handle, i);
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

// Every button field of the director found in the scene by its name, as
// start-up finds them.
inline void FindEveryButton(bk::BkVm& vm, scr::GameDirector* d) {
  auto find = [&](scr::UiButton*& field, int32_t name) {
    rt::StoreReference(d, field, bodies::GameDirector_FindToggleButton(vm, d, rt::Literal(name)));
  };
  auto numbered = [&](bk::ArrayObject* array, int32_t name, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
      bk::StringObject* full = rt::ConcatStrings2(vm, rt::Literal(name), orv::director::NumberText(vm, i));
      rt::ArrayStoreObject(vm, array, i, bodies::GameDirector_FindToggleButton(vm, d, full));
    }
  };
  find(d->MusicButton, lit::MusicButtonName);
  find(d->SoundButton, lit::SoundButtonName);
  find(d->ChartButton, lit::ChartButtonName);
  find(d->InspectButton, lit::InspectButtonName);
  find(d->CloseUpButton, lit::CloseUpButtonName);
  find(d->CloseButton, lit::CloseButtonName);
  find(d->OverviewButton, lit::OverviewButtonName);
  find(d->RegionButton, lit::RegionButtonName);
  numbered(d->ChoiceButtons, lit::ChoiceButtonName, 1, 10);
  find(d->PrimaryButton, lit::PrimaryButtonName);
  find(d->PauseButton, lit::PauseButtonName);
  find(d->RotateButton, lit::RotateButtonName);
  find(d->ResetCameraButton, lit::ResetCameraButtonName);
  find(d->SitesButton, lit::SitesButtonName);
  find(d->AutomationButton, lit::AutomationButtonName);
  find(d->RateUpgradeButton, lit::RateUpgradeButtonName);
  find(d->SecondaryButton, lit::SecondaryButtonName);
  find(d->DemolishButton, lit::DemolishButtonName);
  find(d->BuildQueueButton, lit::BuildQueueButtonName);
  numbered(d->RowButtons, lit::RowButtonName, 0, 2);
  find(d->MainFacilityButton, lit::MainFacilityButtonName);
  find(d->Kind8Button, lit::Kind8ButtonName);
  find(d->Kind7Button, lit::Kind7ButtonName);
  find(d->Large15Button, lit::Large15ButtonName);
  find(d->Large16Button, lit::Large16ButtonName);
  find(d->Large17Button, lit::Large17ButtonName);
  find(d->Large18Button, lit::Large18ButtonName);
  find(d->Large14Button, lit::Large14ButtonName);
  find(d->Kind13Button, lit::Kind13ButtonName);
  find(d->Kind6Button, lit::Kind6ButtonName);
  numbered(d->SiteButtons, lit::SiteButtonName, 1, 4);
}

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

// A director attached to the generated main scene, over engine services
// that keep their data in a folder of the test's own.
class DirectorInFolder : public DirectorTest {
 public:
  DirectorInFolder() {
    brennik::ServicesOptions o;
    o.application.args = {"--data", folder.path()};
    services = std::make_unique<brennik::EngineServices>(o);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
  }

  TempFolder folder;
  std::unique_ptr<brennik::EngineServices> services;
  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
};

}  // namespace orv::test
