// The program's scripted run in the process: an engine over the real
// assembly with the host's configuration and the generated main scene,
// services over a data folder, and the same command interpreter that
// `orvandel --script` uses. Tests read what the run left behind.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/scripted_run.hpp"
#include "brennik/services.hpp"
#include "host/host.hpp"
#include "support/engine_host.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {

class ScriptedEngine {
 public:
  // `dataFolder` holds the save file (ending with a separator). `beforeScene`
  // runs once the VM has bound the bodies and before the start-up scene is
  // built (a test answers method records there). `switches` follow the data
  // folder on the command line; `engineSwitches` are the engine's own.
  explicit ScriptedEngine(const std::string& dataFolder, const std::function<void()>& beforeScene = {},
                          const std::vector<std::string>& switches = {},
                          const brennik::EngineSwitches& engineSwitches = QuietSwitches())
      : host_(engineSwitches, host::BuildHostOptions(false)) {
    brennik::ServicesOptions o;
    o.application.args = {"--data", dataFolder};
    o.application.args.insert(o.application.args.end(), switches.begin(), switches.end());
    services_ = std::make_unique<brennik::EngineServices>(o);
    if (beforeScene) beforeScene();
    host::Configure(*host_.engine, nullptr);
    std::string error;
    started_ = host_.engine->BuildStartupScene(&error);
    startError_ = error;
    host_.engine->DrainEngineThreadQueue();
    run_ = std::make_unique<brennik::ScriptedRun>(*host_.engine, *services_);
  }

  bool started() const { return started_; }
  const std::string& startError() const { return startError_; }
  // Runs the commands; the reason of the first bad line, or empty.
  std::string Run(const std::string& script) {
    std::string error;
    return run_->Run(script, &error) ? std::string() : error;
  }
  const std::vector<std::string>& transcript() const { return run_->transcript(); }

  brennik::GameObject* Object(const std::string& name) const {
    return host_.engine->sceneManager().Active()->FindByName(name);
  }
  std::string Label(const std::string& name) const { return Object(name)->Find<brennik::UiControlComponent>()->text; }
  bool Active(const std::string& name) const { return Object(name)->ActiveInHierarchy(); }
  brennik::SaveStore& store() { return services_->store(); }
  std::string SaveFile() const { return ReadFile(services_->StoreFilePath()); }
  const std::deque<std::string>& log() const { return host_.engine->logLines(); }
  const std::vector<brennik::AudioCall>& audio() { return services_->audio().log(); }
  brennik::BrennikEngine& engine() { return *host_.engine; }
  brennik::EngineServices& services() { return *services_; }

 private:
  EngineHost host_;
  std::unique_ptr<brennik::EngineServices> services_;
  std::unique_ptr<brennik::ScriptedRun> run_;
  bool started_ = false;
  std::string startError_;
};

}  // namespace orv::test
