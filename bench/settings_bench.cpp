// Start-up with a large project settings file: the settings are parsed once
// and every key is looked up in place, so the cost is one parse however many
// keys the host resolves.
#include <benchmark/benchmark.h>

#include <string>

#include "brennik/project_settings.hpp"

namespace ps = brennik::projectsettings;

namespace {

// About `bytes` of settings: the keys the host reads, then filler entries.
std::string LargeSettings(size_t bytes) {
  std::string text = R"({"windowWidth": 1920, "windowHeight": 1080, "startupScene": "Scenes/Main.bkscene")";
  for (size_t i = 0; text.size() < bytes; ++i) text += ", \"filler" + std::to_string(i) + "\": [1, 2.5, \"three\", {\"four\": 4}]";
  return text + "}";
}

const char* const kKeys[] = {"windowWidth", "windowHeight", "windowResizable", "startFullscreenMode", "colorSpace",
                             "renderWidth", "renderHeight", "scalingMode", "uiReferenceWidth", "uiReferenceHeight",
                             "uiScaleMode", "uiScreenMatchMode", "contentScaleMode", "contentScaleAspect",
                             "contentScaleStretch", "contentScaleFactor", "contentScaleWidth", "contentScaleHeight",
                             "contentScaleFollowDisplay", "pixelsPerUnit", "fixedUpdateHz", "physicsJitterFix",
                             "networkTickRate"};

}  // namespace

// Reading the settings anew and resolving every key the host resolves.
static void BM_ResolveEveryKeyOfALargeSettingsText(benchmark::State& state) {
  const std::string text = LargeSettings(static_cast<size_t>(state.range(0)) << 20);
  const ps::Qualifiers none{""};
  for (auto _ : state) {
    ps::UseSettingsText(text);
    int64_t sum = 0;
    for (const char* key : kKeys) sum += ps::ResolveInt(key, 0, none, none, none, 0);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(ps::ResolveString("startupScene", "", none, none, none, 0));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  ps::UseDefaultSettingsFile();
}
BENCHMARK(BM_ResolveEveryKeyOfALargeSettingsText)->Arg(1)->Arg(17)->Unit(benchmark::kMillisecond);
