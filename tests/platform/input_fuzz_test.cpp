// Damaged inputs, made from the real files by a seeded generator: the
// assembly loader, the settings reader and the scene reader each either
// refuse with a message or accept, and never crash, hang or read outside
// what they hold (the sanitizer build runs the same cases). The cases are
// fixed by the seed, so a failure repeats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "brennik/project_settings.hpp"
#include "host/host.hpp"
#include "support/engine_host.hpp"
#include "support/test_vm.hpp"

namespace {

namespace bk = brennik::bkscript;

constexpr uint64_t kSeed = 0x0A7DE1F022ull;
// The assembly is the largest input and the slowest to load and trace.
constexpr int kAssemblyCases = 300;
constexpr int kJsonCases = 1000;

// A file beside the program (the build copies the content there).
std::string ContentFile(const std::string& relative) {
  std::filesystem::path p = std::filesystem::path(orv::test::AssemblyPath()).parent_path().parent_path() / relative;
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  // One to three damages of the given text.
  std::string Damage(std::string text, bool json) {
    int n = Pick(1, 3);
    for (int i = 0; i < n; ++i) {
      switch (Pick(0, json ? 6 : 5)) {
        case 0: FlipByte(text); break;
        case 1: Truncate(text); break;
        case 2: InsertBytes(text); break;
        case 3: CopySlice(text); break;
        case 4: HugeNumber(text); break;
        case 5: OddToken(text); break;
        case 6: DeepNesting(text); break;
      }
    }
    return text;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  size_t At(const std::string& t) { return t.empty() ? 0 : std::uniform_int_distribution<size_t>(0, t.size())(rng_); }

  void FlipByte(std::string& t) {
    if (t.empty()) return;
    size_t i = std::uniform_int_distribution<size_t>(0, t.size() - 1)(rng_);
    t[i] = static_cast<char>(t[i] ^ (1 << Pick(0, 7)));
  }
  void Truncate(std::string& t) { t.resize(At(t)); }
  void InsertBytes(std::string& t) {
    static const char kBytes[] = "\t\n\\\"{}[],:-0123456789eE.tfn \x01\xff";
    std::string bytes;
    for (int i = Pick(1, 8); i > 0; --i) bytes += kBytes[Pick(0, sizeof kBytes - 2)];
    t.insert(At(t), bytes);
  }
  void CopySlice(std::string& t) {
    if (t.empty()) return;
    size_t from = At(t);
    std::string slice = t.substr(from, static_cast<size_t>(Pick(1, 200)));
    t.insert(At(t), slice);
  }
  // Replaces the number at or after a random place with one beyond the
  // ranges the readers narrow to.
  void HugeNumber(std::string& t) {
    static const char* kHuge[] = {"18446744073709551615", "-9223372036854775809", "9223372036854775808",
                                  "4294967296",           "2147483648",           "-2147483649",
                                  "1e400",                "-1e39",                "99999999999999999999999999"};
    ReplaceNumber(t, kHuge[Pick(0, 8)]);
  }
  // Tokens and indices that name nothing, or almost something.
  void OddToken(std::string& t) {
    static const char* kOdd[] = {"-2", "-9", "-1", "0", "1073741824", "1073741999", "-1073741824", "-2147483648",
                                 "2147483647", "255", "256"};
    ReplaceNumber(t, kOdd[Pick(0, 10)]);
  }
  void ReplaceNumber(std::string& t, const std::string& number) {
    size_t i = t.find_first_of("-0123456789", At(t));
    if (i == std::string::npos) return;
    size_t end = t.find_first_not_of("-0123456789.eE+", i);
    t.replace(i, (end == std::string::npos ? t.size() : end) - i, number);
  }
  void DeepNesting(std::string& t) {
    size_t levels = static_cast<size_t>(Pick(0, 1) == 0 ? Pick(60, 70) : Pick(1000, 20000));
    bool objects = Pick(0, 1) == 0;
    std::string open, close;
    for (size_t i = 0; i < levels; ++i) {
      open += objects ? "{\"k\":" : "[";
      close += objects ? "}" : "]";
    }
    size_t at = t.find(':', At(t));
    if (at == std::string::npos) at = t.size();
    else ++at;
    t.insert(at, open + "0" + close);
  }

  std::mt19937_64 rng_;
};

TEST(InputFuzz, TheAssemblyLoaderRefusesWithAMessageOrLoads) {
  const std::string original = orv::test::ReadAssemblyFile();
  Mutator m(kSeed);
  int refused = 0;
  for (int i = 0; i < kAssemblyCases; ++i) {
    std::string damaged = m.Damage(original, /*json=*/false);
    bk::BkVm vm;
    std::string error;
    if (!vm.LoadAssemblyBytes(damaged, &error)) {
      ++refused;
      EXPECT_FALSE(error.empty()) << "case " << i;
      continue;
    }
    // What loaded must bear use: registration (refused for any other hash),
    // an instance of every type, and a collection that traces them.
    vm.RunRegistrars();
    std::vector<bk::ObjectHeader*> roots;
    for (int32_t t = 0; t < vm.TypeCount(); ++t) roots.push_back(vm.NewInstance(vm.Type(t)));
    bk::CollectOptions full;
    full.full = true;
    bk::Collect(vm, roots, full);
  }
  EXPECT_GT(refused, kAssemblyCases / 4) << "the damage reaches the checks";
}

TEST(InputFuzz, TheSettingsReaderFallsBackWithAMessageOrReads) {
  const std::string original = ContentFile("ProjectSettings.json");
  ASSERT_FALSE(original.empty());
  Mutator m(kSeed + 1);
  for (int i = 0; i < kJsonCases; ++i) {
    brennik::projectsettings::UseSettingsText(m.Damage(original, /*json=*/true));
    testing::internal::CaptureStderr();
    orv::host::BuildHostOptions(false);
    std::string said = testing::internal::GetCapturedStderr();
    // Whatever was wrong is said, line by line, by the settings reader.
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("brennik: project setting", 0), 0u) << "case " << i << ": " << line;
  }
  brennik::projectsettings::UseDefaultSettingsFile();
}

TEST(InputFuzz, TheSceneReaderRefusesWithAMessageOrBuilds) {
  const std::vector<std::string> originals = {
      ContentFile("Scenes/Main.bkscene"),
      R"({"format": "bkscene", "version": 1, "name": "Main", "factory": "MainScene",
          "objects": [{"name": "HUD", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [1, 1, 1],
                       "components": [{"type": "Canvas", "sortOrder": 4}, {"type": "Camera", "isMain": true, "fieldOfView": 60}]},
                      {"name": "Lamp", "components": [{"type": "Light", "kind": 2, "castsShadows": true, "intensity": 1},
                                                      {"type": "MeshRenderer", "shape": 5, "size": [30, 1, 30]}],
                       "scripts": ["Orvandel.Scripts.PlayerController"]}]})",
  };
  ASSERT_FALSE(originals[0].empty());
  orv::test::EngineHost host;
  auto& scenes = host.engine->sceneManager();
  Mutator m(kSeed + 2);
  int refused = 0;
  for (int i = 0; i < kJsonCases; ++i) {
    std::string error;
    if (!scenes.LoadSceneText(m.Damage(originals[static_cast<size_t>(i) % originals.size()], /*json=*/true), &error)) {
      ++refused;
      EXPECT_FALSE(error.empty()) << "case " << i;
      EXPECT_TRUE(scenes.scenes().empty()) << "case " << i << ": a refused file builds nothing";
    }
    scenes.UnloadAll();
  }
  EXPECT_GT(refused, kJsonCases / 4) << "the damage reaches the checks";
}

}  // namespace
