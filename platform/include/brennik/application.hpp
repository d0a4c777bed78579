// What the engine tells a game about its run: the command line, the folder
// for persistent data, the environment and two clocks.
//
// The two clocks are separate on purpose: the run clock counts seconds since
// start and never goes back, the UTC clock is the wall clock in whole
// seconds and may jump either way. Tests replace both, and the environment.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennik {

using SecondsSource = std::function<double()>;
using UnixSecondsSource = std::function<int64_t()>;
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

// The process's monotonic clock in seconds, the system's UTC clock in whole
// seconds since the Unix epoch, and the process environment.
double SteadySeconds();
int64_t SystemUnixSeconds();
std::optional<std::string> ProcessEnvironmentValue(std::string_view name);
// Sets the process environment value, or removes it for nullopt.
void SetProcessEnvironmentValue(std::string_view name, const std::optional<std::string>& value);

// The per-user data folder of an application, ending with a separator:
// $XDG_DATA_HOME (else ~/.local/share) on Linux, Application Support on
// macOS, %APPDATA% on Windows, then organization/application below it.
std::string PerUserDataFolder(std::string_view organization, std::string_view application);

// Whether an environment variable of that name holds a secret, whose value
// must never reach a log.
bool IsSecretEnvironmentName(std::string_view name);

struct ApplicationOptions {
  // The arguments after the program name.
  std::vector<std::string> args;
  std::string organizationName = "Orvandel";
  std::string applicationName = "Orvandel";
  SecondsSource runClock;         // default SteadySeconds
  UnixSecondsSource utcClock;     // default SystemUnixSeconds
  EnvironmentReader environment;  // default ProcessEnvironmentValue
};

class Application {
 public:
  explicit Application(ApplicationOptions options = {});

  // The folder the game's files go in, ending with a separator: `--data DIR`
  // when given, else the per-user data folder.
  const std::string& PersistentDataPath() const { return dataPath_; }
  const std::vector<std::string>& CommandLineArgs() const { return options_.args; }

  // Seconds since the application started; never less than an earlier reading.
  double RealtimeSinceStart();
  int64_t UnixSecondsNow() const { return options_.utcClock(); }
  std::optional<std::string> EnvironmentValue(std::string_view name) const { return options_.environment(name); }

  void SetRunClock(SecondsSource clock);
  void SetUtcClock(UnixSecondsSource clock) { options_.utcClock = std::move(clock); }
  void SetEnvironment(EnvironmentReader environment) { options_.environment = std::move(environment); }

 private:
  ApplicationOptions options_;
  std::string dataPath_;
  double start_ = 0;
  double last_ = 0;
};

// `folder` with a trailing separator, so a file name can be appended directly.
std::string WithTrailingSeparator(std::string folder);

}  // namespace brennik
