/*
 * Supplies an application's run clock, wall clock, environment lookup and data folder, with
 * process-wide defaults for whatever the options leave unset. The constructor fills in those
 * defaults first, then picks the data folder from the arguments or the per-user location, and last
 * reads the run clock for its zero point. Later time readings are measured from that point and
 * share the last value returned, which also carries over when the clock is replaced.
 */
#include "brennik/application.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace brennik {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemUnixSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::string> ProcessEnvironmentValue(std::string_view name) {
  // The view need not be null-terminated, so getenv gets a temporary string; the result is copied
  // because later environment changes can invalidate the pointer.
  const char* v = std::getenv(std::string(name).c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

void SetProcessEnvironmentValue(std::string_view name, const std::optional<std::string>& value) {
  std::string n(name);
#if defined(_WIN32)
  _putenv_s(n.c_str(), value ? value->c_str() : "");
#else
  // No value removes the variable; an empty string still sets it.
  if (value)
    setenv(n.c_str(), value->c_str(), 1);
  else
    unsetenv(n.c_str());
#endif
}

bool IsSecretEnvironmentName(std::string_view name) {
  std::string upper(name);
  // toupper is undefined for negative values, hence the unsigned char parameter.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // Matches anywhere in the name, so "api_key" and "KEYBOARD" both count.
  for (const char* word : {"PASSWORD", "PASSWD", "TOKEN", "SECRET", "KEY", "CREDENTIAL"})
    if (upper.find(word) != std::string::npos) return true;
  return false;
}

std::string WithTrailingSeparator(std::string folder) {
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  if (folder.empty()) return std::string{'.', separator};
  char last = folder.back();
  if (last != '/' && last != separator) folder += separator;
  return folder;
}

std::string PerUserDataFolder(std::string_view organization, std::string_view application) {
  namespace fs = std::filesystem;
  fs::path base;
#if defined(_WIN32)
  if (auto appData = ProcessEnvironmentValue("APPDATA")) base = *appData;
#elif defined(__APPLE__)
  if (auto home = ProcessEnvironmentValue("HOME")) base = fs::path(*home) / "Library" / "Application Support";
#else
  // A variable that is set but empty falls through to HOME.
  if (auto xdg = ProcessEnvironmentValue("XDG_DATA_HOME"); xdg && !xdg->empty())
    base = *xdg;
  else if (auto home = ProcessEnvironmentValue("HOME"))
    base = fs::path(*home) / ".local" / "share";
#endif
  if (base.empty()) base = fs::current_path();
  return WithTrailingSeparator((base / std::string(organization) / std::string(application)).string());
}

Application::Application(ApplicationOptions options) : options_(std::move(options)) {
  if (!options_.runClock) options_.runClock = &SteadySeconds;
  if (!options_.utcClock) options_.utcClock = &SystemUnixSeconds;
  if (!options_.environment) options_.environment = &ProcessEnvironmentValue;
  std::string data;
  const std::vector<std::string>& args = options_.args;
  // The last "--data" wins; one without a following argument is ignored.
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--data") data = args[i + 1];
  dataPath_ = data.empty() ? PerUserDataFolder(options_.organizationName, options_.applicationName)
                           : WithTrailingSeparator(data);
  start_ = options_.runClock();
}

double Application::RealtimeSinceStart() {
  // The maximum keeps readings from going backwards if the clock does.
  last_ = std::max(last_, options_.runClock() - start_);
  return last_;
}

void Application::SetRunClock(SecondsSource clock) {
  // The new clock continues from the last reading instead of starting over.
  options_.runClock = std::move(clock);
  // With last_ at 5 and the new clock at 100, start_ becomes 95, so a reading at 101 gives 6.
  start_ = options_.runClock() - last_;
}

}  // namespace brennik
