// The save store: values through the engine functions, the file round trip
// between two engines, atomic writes under failure, unreadable files.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "brennik/bkscript/api_services.hpp"
#include "brennik/save_store.hpp"
#include "brennik/services.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace api = brennik::bkscript::api;
namespace bk = brennik::bkscript;
using brennik::EngineServices;
using brennik::SaveStore;
using orv::test::ReadFile;
using orv::test::TempFolder;

// The folder goes in as the command line `--data <folder>`, which is how the services learn where
// their store file lives. Two services built from the same folder therefore share one file, and
// tests with different folders cannot see each other's values.
brennik::ServicesOptions InFolder(const TempFolder& folder) {
  brennik::ServicesOptions o;
  o.application.args = {"--data", folder.path()};
  return o;
}

bk::Value Text(bk::BkVm& vm, const std::string& s) { return bk::Value::Object(vm.NewStringUtf8(s)); }

// An engine whose save functions reach the store of a folder of its own.
struct StoreEngine {
  orv::test::EngineHost host;
  TempFolder folder;
  // Member order matters here: `folder` must exist before this initializer reads its path, and it
  // is destroyed only after the services are gone. Constructing the services is all the wiring
  // needed, since the save functions are handed nothing but the VM.
  EngineServices services{InFolder(folder)};
  bk::BkVm& vm = host.vm();
};

// A store with something of every kind worth keeping apart in a file.
SaveStore SampleStore() {
  // The two integer limits would expose any narrowing or sign loss on the way through the file.
  SaveStore s;
  s.SetInt("Level", 7);
  s.SetInt("Lowest", INT32_MIN);
  s.SetInt("Highest", INT32_MAX);
  // An empty key is a key like any other and has to survive the round trip.
  s.SetInt("", -1);
  // Quotes, a backslash and a newline all need escaping inside a JSON string, so a writer that
  // copied the text raw would produce a file that does not parse.
  s.SetString("Name", "Orvandel \"Base\" \\ one\nline two");
  // The bytes are UTF-8: C3 A4 is one two-byte letter and E2 9C 93 one three-byte sign. The first
  // escape ends at `r`, which is no hex digit.
  s.SetString("Unicode", "G\xC3\xA4rten \xE2\x9C\x93");
  s.SetString("Empty", "");
  return s;
}

TEST(SaveStore, ValuesWrittenByOneEngineAreReadByTheNextFromTheFile) {
  TempFolder folder;
  const std::string key = "Stock";
  {
    // This scope destroys the first host and services before the second pair is built, so the
    // values read below can only have come from the file.
    orv::test::EngineHost host;
    EngineServices services(InFolder(folder));
    bk::BkVm& vm = host.vm();
    api::SaveData_SetInt(vm, Text(vm, key), -123456);
    api::SaveData_SetInt(vm, Text(vm, "Lowest"), INT32_MIN);
    api::SaveData_SetString(vm, Text(vm, "Token"), Text(vm, "a \"quoted\"\nline \xE2\x9C\x93"));
    api::SaveData_SetString(vm, Text(vm, "Null"), bk::Value::Null());
    // The path has to be the services' own store path, because the second engine never asks for a
    // load: its services read that file while they are constructed.
    ASSERT_TRUE(api::SaveData_Save(vm, Text(vm, services.StoreFilePath())));
  }
  orv::test::EngineHost host;
  EngineServices services(InFolder(folder));
  bk::BkVm& vm = host.vm();
  EXPECT_EQ(api::SaveData_GetInt(vm, Text(vm, key), 0), -123456);
  // The default of 0 differs from the stored value, so a lost key could not pass for a kept one.
  EXPECT_EQ(api::SaveData_GetInt(vm, Text(vm, "Lowest"), 0), INT32_MIN);
  EXPECT_EQ(vm.StringOf(api::SaveData_GetString(vm, Text(vm, "Token"), bk::Value::Null())),
            "a \"quoted\"\nline \xE2\x9C\x93");
  // The default is null here, so a key missing from the file would come back as null. Getting a
  // string object proves that the key itself was saved.
  bk::Value stored = api::SaveData_GetString(vm, Text(vm, "Null"), bk::Value::Null());
  ASSERT_TRUE(stored.IsObject() && stored.AsObject() != nullptr) << "a null text is kept as the empty text";
  EXPECT_EQ(vm.StringOf(stored), "");
}

TEST(SaveStore, AnAbsentKeyGivesTheDefaultAndKindsDoNotShareKeys) {
  StoreEngine e;
  bk::BkVm& vm = e.vm;
  bk::Value fallback = Text(vm, "fallback");
  api::SaveData_SetString(vm, Text(vm, "Both"), Text(vm, "text"));
  // A text under a key is no integer under it, and the other way round.
  EXPECT_EQ(api::SaveData_GetInt(vm, Text(vm, "Both"), 42), 42);
  api::SaveData_SetInt(vm, Text(vm, "Number"), 5);
  bk::Value got = api::SaveData_GetString(vm, Text(vm, "Number"), fallback);
  // Comparing the objects rather than their texts means that an equal copy of the default would
  // fail.
  EXPECT_EQ(got.AsObject(), fallback.AsObject()) << "the default itself comes back";
  EXPECT_EQ(api::SaveData_GetInt(vm, Text(vm, "Missing"), -9), -9);
}

TEST(SaveStore, ANullKeyRaisesTheArgumentNullException) {
  StoreEngine e;
  bk::BkVm& vm = e.vm;
  // `Raised` gives the exception as text with the type name ahead of the first colon. Without a
  // colon `find` returns npos and `substr` keeps the whole text, so the comparison still works.
  std::string raised = orv::test::Raised(vm, [&] { api::SaveData_GetInt(vm, bk::Value::Null(), 0); });
  EXPECT_EQ(raised.substr(0, raised.find(':')), "System.ArgumentNullException");
}

TEST(SaveStore, EngineFunctionsAreRecordedWithTheirArguments) {
  orv::test::EngineHost host;
  orv::test::RecordedCalls calls;
  TempFolder folder;
  EngineServices services(InFolder(folder));
  bk::BkVm& vm = host.vm();
  // Key and path are kept in variables so that the recorded arguments can be compared with the
  // very values that were passed in.
  bk::Value key = Text(vm, "K");
  api::SaveData_SetInt(vm, key, 3);
  bk::Value path = Text(vm, folder.File("s.json"));
  EXPECT_TRUE(api::SaveData_Save(vm, path));
  auto set = calls.log.CallsOf("SaveData_SetInt");
  // The size is asserted, not just expected, because the next line indexes the first call.
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].args, (std::vector<api::CallArg>{key, int32_t{3}}));
  auto save = calls.log.CallsOf("SaveData_Save");
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].args, (std::vector<api::CallArg>{path}));
}

TEST(SaveStore, AFailedWriteAfterAnyNumberOfBytesLeavesTheOldFileWholeAndLoadable) {
  TempFolder folder;
  const std::string path = folder.File("game.json");
  SaveStore old = SampleStore();
  ASSERT_TRUE(old.Save(path));
  const std::string oldBytes = ReadFile(path);
  SaveStore next = SampleStore();
  next.SetInt("Level", 8);
  next.SetString("Name", "a longer name than before, so the new file differs in size");
  // The loop limit comes from the new content, not the old file. With k running from 0 to newSize
  // - 1, every attempt stops at least one byte short of a complete file.
  const size_t newSize = next.Serialize().size();
  ASSERT_GT(newSize, 0u);
  for (bool killed : {false, true}) {
    for (size_t k = 0; k < newSize; ++k) {
      SCOPED_TRACE("stopped after " + std::to_string(k) + " bytes" + (killed ? ", program killed" : ""));
      // The fault holds the number of bytes let through and whether the program dies at that point
      // instead of seeing the write fail. It is set again for each attempt.
      next.SetWriteFault({static_cast<int64_t>(k), killed});
      EXPECT_FALSE(next.Save(path));
      ASSERT_EQ(ReadFile(path), oldBytes);
      // A write that merely fails removes its temporary file, while a killed program has no chance
      // to and leaves it behind. In both cases the real path still holds the old bytes.
      EXPECT_EQ(orv::test::Exists(brennik::TemporaryPathFor(path)), killed);
      SaveStore reread;
      std::vector<std::string> log;
      ASSERT_TRUE(reread.Load(path, [&](const std::string& l) { log.push_back(l); }));
      // The comparison is with `old`, so `Level` must read 7 and not the 8 that the failed save
      // was carrying.
      EXPECT_EQ(reread.ints(), old.ints());
      EXPECT_EQ(reread.texts(), old.texts());
      // A leftover temporary file must not make the load report anything.
      EXPECT_TRUE(log.empty());
    }
  }
  // With no fault the same write goes through, over a leftover temporary file.
  next.SetWriteFault({});
  // The loop ends with a killed attempt, so a partial temporary file from it is still lying there
  // when this save starts. The save has to overwrite it and leave nothing behind.
  ASSERT_TRUE(next.Save(path));
  EXPECT_EQ(ReadFile(path), next.Serialize());
  EXPECT_FALSE(orv::test::Exists(brennik::TemporaryPathFor(path)));
}

TEST(SaveStore, AnInjectedFailureMakesSaveDataSaveReturnFalse) {
  StoreEngine e;
  bk::BkVm& vm = e.vm;
  bk::Value path = Text(vm, e.services.StoreFilePath());
  api::SaveData_SetInt(vm, Text(vm, "A"), 1);
  ASSERT_TRUE(api::SaveData_Save(vm, path));
  const std::string before = ReadFile(e.services.StoreFilePath());
  api::SaveData_SetInt(vm, Text(vm, "A"), 2);
  // Zero bytes and no kill: the write fails before anything reaches the disk, and the script
  // function must turn that into false rather than an exception. The store in memory already holds
  // 2 while the file keeps 1.
  e.services.store().SetWriteFault({0, false});
  EXPECT_FALSE(api::SaveData_Save(vm, path));
  EXPECT_EQ(ReadFile(e.services.StoreFilePath()), before);
}

TEST(SaveStore, SaveDataSaveReportsWhereItCouldWrite) {
  StoreEngine e;
  bk::BkVm& vm = e.vm;
  // A directory now occupies the path that the second case tries to write as a file.
  std::filesystem::create_directories(e.folder.File("taken"));
  struct Case {
    const char* why;
    std::string path;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"a folder that does not exist yet is made", e.folder.File("new/deeper/s.json"), true},
      {"a folder where the file should be", e.folder.File("taken"), false},
      {"no path at all", "", false},
  };
  api::SaveData_SetInt(vm, Text(vm, "A"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(api::SaveData_Save(vm, Text(vm, c.path)), c.ok);
    // Only a successful save has a file to compare, and its bytes must be exactly what the store
    // serializes to.
    if (c.ok) { EXPECT_EQ(ReadFile(c.path), e.services.store().Serialize()); }
  }
  // The refused save must not have replaced the directory with a file.
  EXPECT_TRUE(std::filesystem::is_directory(e.folder.File("taken")));
}

struct Unreadable {
  const char* why;
  std::string bytes;
};

TEST(SaveStore, AnUnreadableFileIsMovedAsideLoggedAndTheStoreStartsEmpty) {
  // Both truncated cases are cut from a valid file, so the missing tail is the only thing wrong
  // with them.
  const std::string good = SampleStore().Serialize();
  // The hand-written JSON cases keep the expected shape except for one point. 2147483648 is
  // INT32_MAX + 1 and -2147483649 is INT32_MIN - 1, the nearest values that do not fit. One bad
  // entry makes the whole file unreadable; nothing is loaded from it in part.
  const std::vector<Unreadable> cases = {
      {"truncated in the middle", good.substr(0, good.size() / 2)},
      {"truncated to its first byte", good.substr(0, 1)},
      {"an empty file", ""},
      {"not JSON", "level=7\n"},
      {"JSON of another format", R"({"format": "other", "version": 1, "ints": {}, "texts": {}})"},
      {"an unknown version", R"({"format": "brennik-save", "version": 2, "ints": {}, "texts": {}})"},
      {"no texts section", R"({"format": "brennik-save", "version": 1, "ints": {}})"},
      {"an integer beyond 32 bits", R"({"format": "brennik-save", "version": 1, "ints": {"a": 2147483648}, "texts": {}})"},
      {"an integer below 32 bits", R"({"format": "brennik-save", "version": 1, "ints": {"a": -2147483649}, "texts": {}})"},
      {"a fraction for an integer", R"({"format": "brennik-save", "version": 1, "ints": {"a": 1.5}, "texts": {}})"},
      {"a number for a text", R"({"format": "brennik-save", "version": 1, "ints": {}, "texts": {"a": 1}})"},
  };
  for (const Unreadable& c : cases) {
    SCOPED_TRACE(c.why);
    TempFolder folder;
    // The name must be the one the services look for in the data folder. Under another name the
    // file would stay where it is and the checks below would fail.
    const std::string path = folder.File("orvandel_save.json");
    orv::test::WriteFile(path, c.bytes);
    std::vector<std::string> log;
    brennik::ServicesOptions options = InFolder(folder);
    options.log = [&](const std::string& l) { log.push_back(l); };
    // Loading happens in this constructor, so the file and the log callback must both be in place
    // before it.
    EngineServices services(options);
    EXPECT_TRUE(services.store().ints().empty());
    EXPECT_TRUE(services.store().texts().empty());
    EXPECT_FALSE(orv::test::Exists(path));
    ASSERT_TRUE(orv::test::Exists(path + ".unreadable")) << "the file is kept, never deleted";
    EXPECT_EQ(ReadFile(path + ".unreadable"), c.bytes);
    ASSERT_EQ(log.size(), 1u);
    // The log line has to name the new location, so that a user can find the file again.
    EXPECT_NE(log[0].find(path + ".unreadable"), std::string::npos) << log[0];
  }
}

TEST(SaveStore, ASecondUnreadableFileDoesNotReplaceTheFirstOneMovedAside) {
  TempFolder folder;
  const std::string path = folder.File("s.json");
  // Neither text is JSON. The first file takes the name ending in `.unreadable`; the second finds
  // that name in use and gets `-2` added.
  for (const char* bytes : {"first", "second"}) {
    orv::test::WriteFile(path, bytes);
    SaveStore s;
    // Load also works without a log callback, and it reports the unreadable file through its
    // result.
    EXPECT_FALSE(s.Load(path, nullptr));
  }
  EXPECT_EQ(ReadFile(path + ".unreadable"), "first");
  EXPECT_EQ(ReadFile(path + ".unreadable-2"), "second");
}

// A missing file is the normal first start, unlike a file of zero bytes, which counts as
// unreadable and is logged.
TEST(SaveStore, AMissingFileGivesAnEmptyStoreWithoutALogLine) {
  TempFolder folder;
  std::vector<std::string> log;
  brennik::ServicesOptions options = InFolder(folder);
  options.log = [&](const std::string& l) { log.push_back(l); };
  EngineServices services(options);
  EXPECT_TRUE(services.store().ints().empty());
  EXPECT_TRUE(log.empty());
}

}  // namespace
