// The engine services a game reaches through the engine functions beyond the
// scene: the application (command line, data folder, environment, clocks)
// the save store and the audio. One set serves the engine functions at a time: the
// one constructed last, as with the engine itself.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "brennik/application.hpp"
#include "brennik/audio.hpp"
#include "brennik/save_store.hpp"

namespace brennik {

struct ServicesOptions {
  ApplicationOptions application;
  // The save file in the persistent-data folder that fills the store at
  // start; the game writes its store under the same name.
  std::string storeFileName = "orvandel_save.json";
  // The clip paths that load; every other path gives handle 0.
  std::set<std::string> loadableClips;
  // Where the services' own log lines and the scripts' log lines go; by
  // default the current engine's log (standard error without an engine).
  std::function<void(const std::string& line)> log;
};

class EngineServices {
 public:
  // Reads the save file into the store.
  explicit EngineServices(ServicesOptions options = {});
  ~EngineServices();
  EngineServices(const EngineServices&) = delete;
  EngineServices& operator=(const EngineServices&) = delete;

  static EngineServices* Current();

  Application& application() { return application_; }
  SaveStore& store() { return store_; }
  Audio& audio() { return audio_; }
  // The persistent-data path followed by the store's file name.
  std::string StoreFilePath() const { return application_.PersistentDataPath() + options_.storeFileName; }

  // One line to the log. Every value the environment handed out under a
  // secret name is replaced by a mark first, wherever it appears.
  void Log(const std::string& line);
  // The environment value, remembered for masking when its name is secret.
  std::optional<std::string> EnvironmentValue(std::string_view name);

  static constexpr const char* kHiddenMark = "[hidden]";

 private:
  ServicesOptions options_;
  Application application_;
  SaveStore store_;
  Audio audio_;
  std::vector<std::string> secrets_;
  EngineServices* previous_;
};

}  // namespace brennik
