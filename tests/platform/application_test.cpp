// The application services: data folder, command line, the run clock and
// the UTC clock, through the engine functions where the game reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brennik/application.hpp"
#include "brennik/bkscript/api_services.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/services.hpp"
#include "support/engine_host.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace api = brennik::bkscript::api;
namespace bk = brennik::bkscript;
using brennik::Application;
using brennik::ApplicationOptions;

// On Windows the preferred separator is a wchar_t, so the cast makes it a char that can be
// appended to and compared with std::string.
constexpr char kSep = static_cast<char>(std::filesystem::path::preferred_separator);

struct DataCase {
  const char* why;
  std::vector<std::string> args;
  std::string expected;  // empty: the per-user folder
};

TEST(Application, ThePersistentDataPathEndsWithASeparatorWhereverItComesFrom) {
  // Built from the same two names that each case puts in its options, so a case with an empty
  // expected text can be compared with it.
  const std::string perUser = brennik::PerUserDataFolder("Org", "Game");
  const std::vector<DataCase> cases = {
      {"no switch: the per-user folder", {}, ""},
      {"a folder without a separator gets one", {"--data", "saves"}, std::string("saves") + kSep},
      {"a folder with one keeps just one", {"--frames", "3", "--data", "/tmp/x/"}, "/tmp/x/"},
      {"the last of two switches wins", {"--data", "a", "--data", "b"}, std::string("b") + kSep},
      {"a switch without its folder is ignored", {"--data"}, ""},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.why);
    ApplicationOptions o;
    o.organizationName = "Org";
    o.applicationName = "Game";
    o.args = c.args;
    Application app(o);
    EXPECT_EQ(app.PersistentDataPath(), c.expected.empty() ? perUser : c.expected);
  }
  // The cases above only compare the application with this function, so its own result is checked
  // here. The assert comes first because back() on an empty string is undefined.
  ASSERT_FALSE(perUser.empty());
  EXPECT_EQ(perUser.back(), kSep);
  EXPECT_NE(perUser.find(std::string("Org") + kSep + "Game"), std::string::npos);
}

TEST(Application, TheRunClockNeverGoesBackAndTheUtcClockIsSeparate) {
  double now = 100.0;
  int64_t utc = 1'700'000'000;
  ApplicationOptions o;
  // Both clocks capture by reference: assigning to now or utc moves the time the application sees,
  // without rebuilding it.
  o.runClock = [&] { return now; };
  o.utcClock = [&] { return utc; };
  Application app(o);
  struct Step {
    const char* why;
    double runClock;
    double expected;
  };
  // The steps share one application, so their order matters. With a start of 100.0, the source at
  // 100.25 would give 0.25, below the 1.5 already reported, so 1.5 stays. At 103.0 the result is
  // 103.0 - 100.0 = 3.0; adding the advance from 100.25 to the held 1.5 would give 4.25.
  const std::vector<Step> steps = {
      {"at start", 100.0, 0.0},
      {"forward", 101.5, 1.5},
      {"the source goes back: the reading holds", 100.25, 1.5},
      {"forward again from the source, not from the held reading", 103.0, 3.0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    now = s.runClock;
    EXPECT_EQ(app.RealtimeSinceStart(), s.expected);
    EXPECT_EQ(app.UnixSecondsNow(), 1'700'000'000) << "the UTC clock does not follow the run clock";
  }
  utc -= 86'400;
  EXPECT_EQ(app.UnixSecondsNow(), 1'699'913'600) << "the UTC clock may go back";
  EXPECT_EQ(app.RealtimeSinceStart(), 3.0);
  // A clock swapped in later continues from the last reading.
  app.SetRunClock([] { return 5.0; });
  // Measured against the old start of 100.0, the new source's 5.0 would give -95.0.
  EXPECT_EQ(app.RealtimeSinceStart(), 3.0);
}

TEST(Application, EngineFunctionsGiveTheDataPathTheArgumentsAndTheRunClock) {
  orv::test::EngineHost host;
  orv::test::TempFolder folder;
  double now = 7.0;
  brennik::ServicesOptions o;
  // The script must see the whole list, including the switch and folder that the application
  // itself uses. The empty last entry tests that an empty text does not become null.
  o.application.args = {"--data", folder.path(), "--offline", ""};
  o.application.runClock = [&] { return now; };
  // Constructed while now is 7.0, which becomes the start of the run clock. The object is not
  // named again but has to stay in scope for the engine calls below.
  brennik::EngineServices services(o);
  bk::BkVm& vm = host.vm();

  EXPECT_EQ(vm.StringOf(api::Application_get_PersistentDataPath(vm)), folder.path());
  bk::Value args = api::Application_get_CommandLineArgs(vm);
  ASSERT_TRUE(args.IsObject());
  auto* array = static_cast<bk::ArrayObject*>(args.AsObject());
  // An assert, because the loop indexes the array by the option count and a shorter array would be
  // read past its end.
  ASSERT_EQ(array->storage.count, o.application.args.size());
  for (size_t i = 0; i < o.application.args.size(); ++i) {
    SCOPED_TRACE(i);
    const bk::ArrayStorage& st = array->storage;
    bk::Value element;
    // Either storage layout is accepted. Typed storage keeps raw references in a byte buffer,
    // element i starting at i * elementSize, and memcpy reads one without relying on the buffer's
    // alignment. The o in this block hides the options only until the block ends.
    if (st.isTyped) {
      bk::ObjectHeader* o = nullptr;
      std::memcpy(&o, st.typedBytes.data() + i * st.elementSize, sizeof o);
      element = bk::Value::Object(o);
    } else {
      element = st.values[i];
    }
    ASSERT_TRUE(element.IsObject() && element.AsObject() != nullptr) << "an empty argument is a text, not null";
    EXPECT_EQ(vm.StringOf(element), o.application.args[i]);
  }
  // 9.5 less the 7.0 read at the start gives 2.5, which a double holds exactly.
  now = 9.5;
  EXPECT_EQ(api::Time_get_RealtimeSinceStart(vm), 2.5);
}

}  // namespace
