// The base-library members for texts, numbers, the environment, the UTC
// clock and the log, called as the assembly's external records call them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/pointee_access.hpp"
#include "brennik/services.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace bk = brennik::bkscript;
namespace ext = orv::ext;

// An engine with services over a fixed environment and a held UTC clock.
struct BaseLibHost {
  // Both callbacks capture this and read env and utc when they are called, not when the services
  // are built. A test can therefore change utc later and see the new time, but the host must stay
  // where it was constructed: a copy or move would leave the callbacks pointing at the old object.
  explicit BaseLibHost(std::map<std::string, std::string> environment = {}) : env(std::move(environment)) {
    brennik::ServicesOptions o;
    o.application.args = {"--data", folder.path()};
    o.application.environment = [this](std::string_view name) -> std::optional<std::string> {
      auto it = env.find(std::string(name));
      // An unknown name gives no value instead of an empty text, which keeps "unset" apart from
      // "set but empty".
      if (it == env.end()) return std::nullopt;
      return it->second;
    };
    o.application.utcClock = [this] { return utc; };
    services = std::make_unique<brennik::EngineServices>(o);
  }
  bk::BkVm& vm() { return host.vm(); }
  // Looks the member up by its external id, checks that an implementation is bound, and calls it
  // directly without running any script body. The arguments are taken by value, so the array
  // handed to the vm lives until the call returns.
  bk::Value Call(int32_t external, std::vector<bk::Value> args) {
    bk::RtExternal* e = vm().External(external);
    EXPECT_NE(e, nullptr);
    EXPECT_NE(e->impl, nullptr) << e->name << " is bound";
    return vm().CallExternalDirect(e, args.data(), static_cast<int32_t>(args.size()), false, false);
  }
  std::string CallText(int32_t external, std::vector<bk::Value> args) { return vm().StringOf(Call(external, args)); }
  bk::Value Text(const std::string& s) { return bk::Value::Object(vm().NewStringUtf8(s)); }

  // Declaration order matters here: members are destroyed in reverse, so the services go first,
  // while the clock, the environment, the folder and the engine they were built over still exist.
  orv::test::EngineHost host;
  orv::test::TempFolder folder;
  std::map<std::string, std::string> env;
  int64_t utc = 0;
  std::unique_ptr<brennik::EngineServices> services;
};

TEST(BaseLibrary, NumbersAndTruthValuesBecomeTexts) {
  BaseLibHost h;
  struct Case {
    const char* why;
    int32_t member;
    // Truth values travel as Int32 1 and 0, so the member that is called, not the tag of the
    // argument, decides between "1" and "True".
    bk::Value arg;
    const char* text;
  };
  // The edge rows guard against common shortcuts. Negating INT32_MIN to print its digits would
  // overflow, and printing 0.1f through a double with many digits would show 0.10000000149 instead
  // of the short text that reads back to the same float. The shift starts from int64_t{1} because
  // shifting a 32-bit int by 40 is undefined.
  const std::vector<Case> cases = {
      {"zero has one digit", ext::BaseLib_Int32ToText, bk::Value::Int32(0), "0"},
      {"no grouping", ext::BaseLib_Int32ToText, bk::Value::Int32(1234567), "1234567"},
      {"a minus sign", ext::BaseLib_Int32ToText, bk::Value::Int32(-42), "-42"},
      {"the lowest int has no positive twin", ext::BaseLib_Int32ToText, bk::Value::Int32(INT32_MIN), "-2147483648"},
      {"64-bit beyond 32 bits", ext::BaseLib_Int64ToText, bk::Value::Int64(int64_t{1} << 40), "1099511627776"},
      {"the lowest 64-bit value", ext::BaseLib_Int64ToText, bk::Value::Int64(INT64_MIN), "-9223372036854775808"},
      {"a float reads back", ext::BaseLib_FloatToText, bk::Value::Float32(0.1f), "0.1"},
      {"a whole float", ext::BaseLib_FloatToText, bk::Value::Float32(-3.0f), "-3"},
      {"not a number", ext::BaseLib_FloatToText, bk::Value::Float32(std::numeric_limits<float>::quiet_NaN()), "NaN"},
      {"true", ext::BaseLib_BoolToText, bk::Value::Int32(1), "True"},
      {"false", ext::BaseLib_BoolToText, bk::Value::Int32(0), "False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(h.CallText(c.member, {c.arg}), c.text);
  }
}

TEST(BaseLibrary, DecimalTextsParseAndATryParseLeavesItsTargetOnFailure) {
  BaseLibHost h;
  struct Case {
    const char* why;
    const char* text;
    bool ok;
    int64_t value;
    const char* parseRaises;  // the exception type of Parse when not ok
  };
  // Two kinds of failure are told apart. Well-formed digits outside the 64-bit range, such as
  // 9223372036854775808, overflow, while text that is no whole number at all is a format error.
  // The two limits themselves must still parse.
  const std::vector<Case> cases = {
      {"plain", "42", true, 42, ""},
      {"signs", "-17", true, -17, ""},
      {"a plus sign", "+5", true, 5, ""},
      {"white space around it", "  7\t", true, 7, ""},
      {"the highest value", "9223372036854775807", true, INT64_MAX, ""},
      {"the lowest value", "-9223372036854775808", true, INT64_MIN, ""},
      {"one past the highest", "9223372036854775808", false, 0, "System.OverflowException"},
      {"one past the lowest", "-9223372036854775809", false, 0, "System.OverflowException"},
      {"empty", "", false, 0, "System.FormatException"},
      {"a sign alone", "-", false, 0, "System.FormatException"},
      {"a fraction", "1.5", false, 0, "System.FormatException"},
      {"space inside", "1 2", false, 0, "System.FormatException"},
      {"a letter after digits", "12a", false, 0, "System.FormatException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A value that no row parses to, so an untouched target can be told from one that was set to 0
    // on failure.
    int64_t target = -999;
    // The pointer carries the kind of its pointee, so the member writes a full 64-bit value into
    // the local.
    bk::Value pointer = bk::Value::Pointer(&target, bk::pointee::kInt64);
    bk::Value ok = h.Call(ext::BaseLib_TryParseInt64, {h.Text(c.text), pointer});
    EXPECT_EQ(ok.AsInt64() != 0, c.ok);
    EXPECT_EQ(target, c.ok ? c.value : -999);
    if (c.ok) {
      EXPECT_EQ(h.Call(ext::BaseLib_ParseInt64, {h.Text(c.text)}).AsInt64(), c.value);
    } else {
      std::string raised = orv::test::Raised(h.vm(), [&] { h.Call(ext::BaseLib_ParseInt64, {h.Text(c.text)}); });
      // Only the exception type is compared: the raised text is cut at its first colon, which
      // drops the message. With no colon the whole text is compared.
      EXPECT_EQ(raised.substr(0, raised.find(':')), c.parseRaises);
    }
  }
  int64_t target = 3;
  EXPECT_EQ(h.Call(ext::BaseLib_TryParseInt64, {bk::Value::Null(), bk::Value::Pointer(&target, bk::pointee::kInt64)}).AsInt64(), 0);
  EXPECT_EQ(target, 3) << "a null text fails without touching the target";
}

TEST(BaseLibrary, ConcatJoinsInOrderAndAMissingEntryCountsAsEmpty) {
  BaseLibHost h;
  bk::BkVm& vm = h.vm();
  // The null at index 1 and the empty text at index 3 both add nothing, so five entries join to
  // "Site", "12" and a space with a check mark. The last part is UTF-8 beyond ASCII, to show that
  // the bytes survive the trip through the vm's strings.
  std::vector<bk::ObjectHeader*> parts = {vm.NewStringUtf8("Site"), nullptr, vm.NewStringUtf8("12"),
                                          vm.NewStringUtf8(""), vm.NewStringUtf8(" \xE2\x9C\x93")};
  bk::ArrayObject* array = vm.NewArray(bk::kSlotObject, ext::SystemString_Type, static_cast<int32_t>(parts.size()));
  for (size_t i = 0; i < parts.size(); ++i) {
    // An array keeps its elements either as raw bytes, elementSize apart, or as tagged values, and
    // the test fills whichever it was given. In raw storage a null entry is just a null pointer
    // copied in; in tagged storage it has to be written as a Null value.
    if (array->storage.isTyped)
      std::memcpy(array->storage.typedBytes.data() + i * array->storage.elementSize, &parts[i], sizeof parts[i]);
    else
      array->storage.values[i] = parts[i] ? bk::Value::Object(parts[i]) : bk::Value::Null();
  }
  EXPECT_EQ(h.CallText(ext::BaseLib_ConcatTexts, {bk::Value::Object(array)}), "Site12 \xE2\x9C\x93");
  bk::ArrayObject* none = vm.NewArray(bk::kSlotObject, ext::SystemString_Type, 0);
  EXPECT_EQ(h.CallText(ext::BaseLib_ConcatTexts, {bk::Value::Object(none)}), "");
}

TEST(BaseLibrary, FloorGoesDownForNegativesAndKeepsWholeNumbers) {
  BaseLibHost h;
  // The negative fractions separate floor from cutting off the decimals: -2.1 must give -3, where
  // truncation would give -2, and -0.5 must give -1.
  const std::vector<std::pair<double, double>> cases = {{2.7, 2.0}, {-2.1, -3.0}, {-0.5, -1.0}, {5.0, 5.0}, {-4.0, -4.0}};
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    bk::Value r = h.Call(ext::BaseLib_Floor, {bk::Value::Float64(in)});
    // The result stays a double; it does not turn into an integer even though it is whole.
    EXPECT_EQ(r.tag, bk::kTagFloat64);
    EXPECT_EQ(bk::ValueToDouble(r), out);
  }
}

TEST(BaseLibrary, TheEnvironmentAndTheUtcClockComeFromTheServices) {
  BaseLibHost h({{"ORV_ACCOUNT", "17"}, {"ORV_EMPTY", ""}});
  EXPECT_EQ(h.CallText(ext::BaseLib_EnvironmentValue, {h.Text("ORV_ACCOUNT")}), "17");
  bk::Value empty = h.Call(ext::BaseLib_EnvironmentValue, {h.Text("ORV_EMPTY")});
  ASSERT_TRUE(empty.IsObject() && empty.AsObject() != nullptr) << "set but empty is a text";
  // PATH is normally set in a real process, so a null here shows that the lookup went to the map
  // given above.
  bk::Value unset = h.Call(ext::BaseLib_EnvironmentValue, {h.Text("PATH")});
  EXPECT_TRUE(bk::ValueToObject(unset) == nullptr) << "the process environment is not read in tests";
  h.utc = 1'766'700'000;
  EXPECT_EQ(h.Call(ext::BaseLib_UnixSecondsNow, {}).AsInt64(), 1'766'700'000);
  // The clock is moved back an hour, 1766700000 - 3600 = 1766696400, so a member that cached the
  // time or refused to go backwards would fail.
  h.utc -= 3600;
  EXPECT_EQ(h.Call(ext::BaseLib_UnixSecondsNow, {}).AsInt64(), 1'766'696'400);
}

TEST(BaseLibrary, LogLinesReachTheEngineLogWithSecretValuesHidden) {
  BaseLibHost h({{"ORV_JOIN_TOKEN", "tk-5521"}, {"ORV_PASSWORD", "hunter2"}, {"ORV_USER", "mira"}});
  // All three variables are read before any line is logged. ORV_USER is among them so that its row
  // shows that reading a value is not enough to hide it; the name counts.
  for (const char* name : {"ORV_JOIN_TOKEN", "ORV_PASSWORD", "ORV_USER"})
    h.Call(ext::BaseLib_EnvironmentValue, {h.Text(name)});
  struct Case {
    const char* why;
    const char* line;
    const char* logged;
  };
  // Hiding replaces the value wherever it occurs in the line and keeps the text around it, so two
  // occurrences give two marks.
  const std::vector<Case> cases = {
      {"a plain line", "started: level 3", "started: level 3"},
      {"a token", "joining with tk-5521", "joining with [hidden]"},
      {"a password twice", "hunter2/hunter2", "[hidden]/[hidden]"},
      {"a value of a name that is no secret stays", "user mira", "user mira"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    h.Call(ext::BaseLib_LogLine, {h.Text(c.line)});
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(h.host.engine->logLines().empty());
    EXPECT_EQ(h.host.engine->logLines().back(), c.logged);
  }
}

}  // namespace
