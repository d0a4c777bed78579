/*
 * Holds the host-side services of a running engine and makes the newest instance reachable through
 * a global pointer. Instances nest: each remembers the one before it and puts it back when
 * destroyed. Values read from secret-named environment variables are collected, and Log replaces
 * them in each line before the sink sees it, so masking covers only values already read through
 * EnvironmentValue.
 */
#include "brennik/services.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "brennik/engine.hpp"

namespace brennik {

namespace {
EngineServices* g_currentServices = nullptr;

void DefaultLog(const std::string& line) {
  if (BrennikEngine* e = BrennikEngine::Current())
    e->Log(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

EngineServices::EngineServices(ServicesOptions options)
    : options_(std::move(options)), application_(options_.application),
      audio_(options_.loadableClips),
      previous_(g_currentServices) {
  if (!options_.log) options_.log = &DefaultLog;
  // Set after the sink has its default and before the store loads, because loading may log through
  // this object.
  g_currentServices = this;
  store_.Load(StoreFilePath(), [this](const std::string& line) { Log(line); });
}

EngineServices::~EngineServices() {
  if (g_currentServices == this) g_currentServices = previous_;
}

EngineServices* EngineServices::Current() { return g_currentServices; }

void EngineServices::Log(const std::string& line) {
  std::string masked = line;
  for (const std::string& secret : secrets_) {
    // The search resumes behind the inserted mark, so a secret that occurs in the mark itself
    // cannot loop forever.
    for (size_t at = masked.find(secret); at != std::string::npos; at = masked.find(secret, at + std::strlen(kHiddenMark)))
      masked.replace(at, secret.size(), kHiddenMark);
  }
  options_.log(masked);
}

std::optional<std::string> EngineServices::EnvironmentValue(std::string_view name) {
  std::optional<std::string> v = application_.EnvironmentValue(name);
  if (v && !v->empty() && IsSecretEnvironmentName(name) &&
      std::find(secrets_.begin(), secrets_.end(), *v) == secrets_.end()) {
    // Empty values never get here: find would match them at every position.
    secrets_.push_back(*v);
    // Longer secrets first, so one that contains another is hidden whole.
    std::sort(secrets_.begin(), secrets_.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  }
  return v;
}

}  // namespace brennik
