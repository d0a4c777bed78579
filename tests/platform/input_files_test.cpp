// The files the engine reads whole (scene files, project settings, the script
// assembly) come from paths a user can change: only regular files of a
// bounded size are read, documents are bounded in depth, and numbers are
// range-checked before they are narrowed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "brennik/project_settings.hpp"
#include "support/engine_host.hpp"

namespace {

namespace fs = std::filesystem;
namespace ps = brennik::projectsettings;

// Builds `levels` arrays around `inner`, so Nested(2) gives [[0]]. Brackets inside `inner` would
// add to the depth; the default 0 adds none.
std::string Nested(int levels, const std::string& inner = "0") {
  return std::string(static_cast<size_t>(levels), '[') + inner + std::string(static_cast<size_t>(levels), ']');
}

// A scene whose one Canvas component carries `settings` after its type.
std::string SceneWithCanvas(const std::string& settings) {
  // The literal stops right after the type's closing quote, so the comma belongs to the extra
  // member: with empty `settings` the component closes at once, and otherwise `settings` must hold
  // whole "key": value members without a leading comma.
  return R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "HUD", "components": [{"type": "Canvas")" +
         (settings.empty() ? std::string() : ", " + settings) + "}]}]}";
}

// The reason is searched for inside the error, so a case may give the whole message or just the
// part that matters. It must not be null, as its first character is read to tell the two kinds of
// case apart.
struct SceneCase {
  const char* why;
  std::string text;
  const char* reason;  // empty: accepted
};

TEST(SceneInput, NumbersAndNestingBeyondTheirRangeAreRefused) {
  // The document, its "objects" list, the object, its "components" list and
  // the component are five levels; the extra member adds the rest.
  const int used = 5;
  // With five levels used, 64 - 5 = 59 brackets reach the limit exactly and 60 make 65, which is
  // refused. The first value is 2^64 - 1, which becomes -1 when cast to a signed type and would
  // then pass a 32-bit check, so the range has to be tested on the unsigned value. 1e400 already
  // fails in the JSON parser, so its message names no key.
  const std::vector<SceneCase> cases = {
      {"an unsigned value that wraps to -1 as a signed one", SceneWithCanvas(R"("sortOrder": 18446744073709551615)"),
       "\"sortOrder\" must be a 32-bit integer"},
      {"just above the 32-bit range", SceneWithCanvas(R"("sortOrder": 2147483648)"), "\"sortOrder\""},
      {"just below it", SceneWithCanvas(R"("sortOrder": -2147483649)"), "\"sortOrder\""},
      {"the largest 32-bit value is taken", SceneWithCanvas(R"("sortOrder": 2147483647)"), ""},
      {"a position beyond the float range",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A", "position": [1e300, 0, 0]}]})",
       "\"position\" must be three numbers within the 32-bit float range"},
      {"an intensity beyond the float range",
       R"({"format": "bkscene", "version": 1, "name": "M", "objects": [{"name": "A", "components": [{"type": "Light", "intensity": -1e39}]}]})",
       "\"intensity\""},
      {"a component nested a hundred thousand levels deep", SceneWithCanvas(R"("extra": )" + Nested(100000)),
       "scene: nested deeper than 64 levels"},
      {"nesting to the limit is read", SceneWithCanvas(R"("extra": )" + Nested(64 - used)), ""},
      {"one level past the limit", SceneWithCanvas(R"("extra": )" + Nested(64 - used + 1)), "nested deeper"},
      {"a syntax error names its line and column", "{\n  \"format\": \"bkscene\",\n  \"name\": ,\n}",
       "at line 3, column"},
      {"a number beyond even a double", SceneWithCanvas(R"("sortOrder": 1e400)"),
       "not valid JSON (number overflow parsing '1e400')"},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case gets its own engine, so a scene accepted by an earlier case cannot show up in the
    // emptiness check below.
    orv::test::EngineHost host;
    std::string error;
    bool loaded = host.engine->sceneManager().LoadSceneText(c.text, &error);
    if (*c.reason == '\0') {
      EXPECT_TRUE(loaded) << error;
      continue;
    }
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // A refusal must also leave nothing half built behind.
    EXPECT_TRUE(host.engine->sceneManager().scenes().empty());
  }
}

// The settings source is set through free functions and outlasts the caller, so the destructor
// puts the default file back however the scope ends. Don't nest two of these: the inner one's end
// would also drop the outer one's text.
struct SettingsSource {
  explicit SettingsSource(const std::string& json) { ps::UseSettingsText(json); }
  ~SettingsSource() { ps::UseDefaultSettingsFile(); }
};

TEST(SettingsInput, ABadValueOrDocumentGivesTheDefaultAndSaysWhy) {
  struct Case {
    const char* why;
    std::string json;
    int32_t rate;  // the defaults are 5 and 0.5
    float scale;
    const char* message;  // a part of what is printed
  };
  // A value of the wrong type costs only itself: in the first case rate falls back to 5 while
  // scale is still read as 1. A document that cannot be parsed costs every value, so with 1e400
  // the good rate of 7 is lost too, whereas 1e300 is a valid double and only scale falls back.
  const std::vector<Case> cases = {
      {"an unsigned value beyond the signed 64-bit range", R"({"rate": 18446744073709551615, "scale": 1})", 5, 1.0f,
       "\"rate\" has the wrong type"},
      {"a float beyond the float range", R"({"rate": 7, "scale": 1e300})", 7, 0.5f, "\"scale\" has the wrong type"},
      {"a document nested a hundred thousand levels deep", R"({"rate": 7, "scale": )" + Nested(100000) + "}", 5, 0.5f,
       "nested deeper than 64 levels; using defaults"},
      {"a syntax error names its line and column", "{\n\"rate\": 7,\n\"scale\" 2\n}", 5, 0.5f, "at line 3, column"},
      {"a number beyond even a double", R"({"rate": 7, "scale": 1e400})", 5, 0.5f, "number overflow parsing '1e400'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SettingsSource source(c.json);
    const ps::Qualifiers none{""};
    // Capture starts after the text is set, so the expected message has to come from the resolve
    // calls below.
    testing::internal::CaptureStderr();
    // The defaults passed here differ from the values written in the documents, so a fallback
    // cannot be mistaken for a successful read.
    int32_t rate = ps::ResolveInt("rate", 5, none, none, none, 0);
    float scale = ps::ResolveFloat("scale", 0.5f, none, none, none, 0);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(scale, c.scale);
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
  }
}

// A fresh folder under the system's temporary folder, removed at the end.
struct TempFolder {
  TempFolder() {
    std::random_device seed;
    // Two random draws keep test processes running at the same time apart, since
    // create_directories does not fail on a folder that already exists.
    path = fs::temp_directory_path() / ("orv-input-" + std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    // The error_code overload is used because remove_all would otherwise throw on failure, and an
    // exception leaving a destructor ends the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Each way a path can name something other than a readable file, with what
// every reader must say about it.
struct PathCase {
  const char* why;
  std::string path;
  const char* reason;
};

// The big file and the pipe live inside `temp`, so it must outlive the use of the returned paths.
std::vector<PathCase> UnreadablePaths(const TempFolder& temp) {
  std::vector<PathCase> cases = {
      {"a folder", temp.path.string(), "is not a regular file"},
      {"an endless device", "/dev/zero", "is not a regular file"},
  };
  // Sparse: a file one byte over the limit costs no disk.
  fs::path big = temp.path / "big";
  // The temporary stream closes at the end of this statement, so the byte is on file before the
  // resize. The new size is 64 * 1048576 + 1 = 67108865 bytes.
  std::ofstream(big).put('{');
  fs::resize_file(big, (uint64_t{64} << 20) + 1);
  cases.push_back({"a regular file over the size limit", big.string(), "is larger than 67108864 bytes"});
#if !defined(_WIN32)
  fs::path pipe = temp.path / "pipe";
  // Opening a pipe for reading normally blocks until a writer appears, so a reader that opened it
  // before checking its kind would hang. Where the pipe cannot be made, the case is left out.
  if (mkfifo(pipe.c_str(), 0600) == 0) cases.push_back({"a pipe nobody writes to", pipe.string(), "is not a regular file"});
#endif
  return cases;
}

TEST(InputFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  TempFolder temp;
  for (const PathCase& c : UnreadablePaths(temp)) {
    // Without that device the path would simply be missing, which is a different refusal from the
    // one expected here.
    if (c.path == "/dev/zero" && !fs::exists(c.path)) continue;
    SCOPED_TRACE(c.why);
    {
      orv::test::EngineHost host;
      std::string error;
      EXPECT_FALSE(host.engine->sceneManager().LoadSceneFile(c.path, &error));
      EXPECT_NE(error.find(c.reason), std::string::npos) << "scene: " << error;
    }
    {
      brennik::bkscript::BkVm vm;
      std::string error;
      EXPECT_FALSE(vm.LoadAssembly(c.path, &error));
      EXPECT_NE(error.find(c.reason), std::string::npos) << "assembly: " << error;
    }
    {
      ps::UseSettingsFile(c.path);
      const ps::Qualifiers none{""};
      testing::internal::CaptureStderr();
      // The settings reader returns no error, so a refusal shows as the default value plus a
      // printed reason. The checks up to the reset are non-fatal ones, so the capture is always
      // ended and the default file always restored.
      EXPECT_EQ(ps::ResolveInt("rate", 5, none, none, none, 0), 5);
      std::string printed = testing::internal::GetCapturedStderr();
      EXPECT_NE(printed.find(c.reason), std::string::npos) << "settings: " << printed;
      ps::UseDefaultSettingsFile();
    }
  }
}

TEST(InputFiles, AMissingSettingsFileGivesEveryDefaultSilently) {
  TempFolder temp;
  // The folder was just created, so nothing can exist under this name. Unlike a path that names
  // something unreadable, an absent file counts as normal and must print nothing.
  ps::UseSettingsFile((temp.path / "absent.json").string());
  const ps::Qualifiers none{""};
  testing::internal::CaptureStderr();
  EXPECT_EQ(ps::ResolveInt("rate", 5, none, none, none, 0), 5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ps::UseDefaultSettingsFile();
}

}  // namespace
