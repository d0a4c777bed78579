// What the networked player's reflection set does beyond the suite over
// every registered class (registered_class_sets_test.cpp): the default texts
// against a fresh player, the references it neither lists nor carries, text
// access by name, and the request its connectable method sends from the
// player's own slot.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/net_wire.hpp"
#include "runtime/arrays.hpp"
#include "runtime/statics.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;
using bk::Value;

// Whole texts are compared with what Raised gives back, so both the exception type and its message
// are pinned. kNone is the result when the call ends without raising.
const std::string kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
const std::string kFormat = "System.FormatException: The input string was not in a correct format.";
const std::string kNone = "no exception";

// The value fields that hold a truth value. They take a four-byte slot as an Int does, so size
// alone cannot tell them apart, and Fill and the checks on defaults and on setting look them up
// here by name.
const std::set<std::string> kFlags = {"Kind7Paused", "Kind6Paused", "Paused"};

// The player's value fields in declaration order: every instance field the
// collector does not trace (the arrays, the command delegate and the offline
// report are traced references).
std::vector<const bk::RtField*> ValueFields(const bk::RtType* t) {
  std::vector<const bk::RtField*> out;
  for (int32_t i = 0; i < t->fieldCount; ++i) {
    const bk::RtField* f = t->fields[i];
    // A static or a constant has no place in an instance, so its offset must not be used with At.
    // The trace test then drops the references.
    if ((f->flags & (bk::kFieldStatic | bk::kFieldConstant)) == 0 && f->trace == bk::kTraceNone) out.push_back(f);
  }
  return out;
}

// Gives a test its own engine host and call log. Players are compared by the raw bytes of their
// fields, so a check does not depend on the code that parses or formats them.
class NetPlayerReflectionSet : public ::testing::Test {
 protected:
  bk::BkVm& vm() { return host.vm(); }
  bk::StringObject* S(const char* text) { return vm().NewStringUtf8(text); }
  std::string Text(bk::StringObject* s) { return s == nullptr ? "<null>" : vm().StringOf(Value::Object(s)); }
  // Null becomes a marker text, so a failed comparison stays readable and StringOf is not asked
  // for the text of a null reference.
  std::string Text(const Value& v) { return bk::ValueToObject(v) == nullptr ? "<null>" : vm().StringOf(v); }
  scr::StateBag* Bag() { return static_cast<scr::StateBag*>(vm().NewInstance(rt::TypeTable[ty::StateBag])); }
  // The player is made by the program's own creation body and not by a bare NewInstance, because
  // the tests rely on its starting values, such as ServerSlot at 1, and on its own arrays.
  scr::NetPlayer* Fresh() {
    return static_cast<scr::NetPlayer*>(bodies::NetPlayerRegistryLambdaHolder_CreateNetPlayer(vm(), nullptr));
  }
  std::vector<const bk::RtField*> Fields() { return ValueFields(rt::TypeTable[ty::NetPlayer]); }
  unsigned char* At(bk::ObjectHeader* o, const bk::RtField* f) {
    // The offset counts from the start of the instance data, not from the object header.
    return static_cast<unsigned char*>(bk::InstanceData(o)) + f->offset;
  }
  bool Same(bk::ObjectHeader* a, bk::ObjectHeader* b, const bk::RtField* f) {
    return std::memcmp(At(a, f), At(b, f), static_cast<size_t>(f->size)) == 0;
  }
  // Every value field gets bits no constructor gives, in a form a wrong
  // width would change: a stamp's upper half differs from its lower.
  void Fill(scr::NetPlayer* p) {
    // The counter goes into the bits of every field that is not a flag, so a value restored into
    // the wrong field shows up as a difference.
    uint32_t n = 0;
    for (const bk::RtField* f : Fields()) {
      ++n;
      if (kFlags.count(f->name)) {
        // A flag gets a plain 1. Restoring a bool normalizes its slot to 0 or 1, so odd bits here
        // would fail the later byte comparison with the live player.
        const int32_t one = 1;
        std::memcpy(At(p, f), &one, 4);
      } else if (f->size == 8) {
        // With n = 1 this is 0xF000000100000001: a copy that kept 32 bits would lose both the sign
        // and the counter.
        const uint64_t v = 0xF000000000000001ull + (uint64_t{n} << 32);
        std::memcpy(At(p, f), &v, 8);
      } else {
        // With n = 1 this is 0x80000101 and with n = 68 it is 0x80004401, so the value stays
        // negative as an int32 and its top and lowest bits stay set.
        const uint32_t v = 0x80000001u ^ (n << 8);
        std::memcpy(At(p, f), &v, 4);
      }
    }
  }
  // The elements must be boxed already: the array has object slots and nothing here boxes a plain
  // number.
  bk::ArrayObject* Args(const std::vector<Value>& boxed) {
    bk::ArrayObject* a = vm().NewArray(bk::kSlotObject, ext::SystemObject_Type, static_cast<int32_t>(boxed.size()));
    for (size_t i = 0; i < boxed.size(); ++i) rt::ArrayStoreElement(a->storage, static_cast<int32_t>(i), boxed[i]);
    return a;
  }
  // The requests sent, as their writers write them: stamp, code, argument, slot.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    // Argument 4 of a send is the delegate that writes the payload. It is run against a new writer
    // and the bytes are read back, so the text shows the payload itself and not the values the
    // sender was called with.
    for (const api::EngineCall& c : calls.log.CallsOf("NetworkManager_SendServerRpc")) {
      bk::ObjectHeader* writer = vm().NewInstance(rt::TypeTable[ty::NetMessageWriter]);
      api::NetMessageWriter_ctor(vm(), api::Self{writer});
      Value arg = Value::Object(writer);
      vm().InvokeDelegate(c.args[4].As<Value>().AsObject(), &arg, 1);
      brennik::net::PayloadReader r(api::NetMessageBytes(writer));
      uint64_t stamp = 0;
      int32_t code = 0, argument = 0, slot = 0;
      // The reads must keep the order in which the payload was written. The comma operator runs
      // them from left to right.
      r.UInt64(&stamp), r.Int32(&code), r.Int32(&argument), r.Int32(&slot);
      out.push_back(std::to_string(stamp) + " " + std::to_string(code) + " " + std::to_string(argument) + " slot " +
                    std::to_string(slot));
    }
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the host exists before the
  // recorder is built and outlives it.
  EngineHost host;
  RecordedCalls calls;
};

TEST_F(NetPlayerReflectionSet, AFreshPlayerFormatsEveryFieldAsItsListedDefaultText) {
  // Run by hand while calls is recording, so that the log holds the constructor call of every
  // listed field. Argument 1 is the field's name and argument 9 its default text.
  bodies::NetPlayerFieldList_cctor(vm());
  std::vector<api::EngineCall> infos = calls.log.CallsOf("ScriptFieldInfo_ctor");
  std::vector<std::string> names;
  for (const bk::RtField* f : Fields()) names.push_back(f->name);
  // The counts are asserted, not just expected, because the loop below indexes infos by the
  // position in names and a shorter list would be read past its end.
  ASSERT_EQ(names.size(), 68u);
  ASSERT_EQ(infos.size(), names.size()) << "every value field is an editor field";
  // The fields a fresh player starts elsewhere than at zero or false.
  const std::vector<std::pair<std::string, int32_t>> started = {
      {"LocationJobTimer", -1}, {"ServerSlot", 1}, {"CurrentSlot", 1}, {"SlotCount", 1}, {"DateCode", 10201}};
  scr::NetPlayer* fresh = Fresh();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(Text(infos[i].args[1].As<Value>()), name) << "in declaration order";
    const std::string listed = Text(infos[i].args[9].As<Value>());
    EXPECT_EQ(Text(bodies::NetPlayerReflection_FormatField(vm(), fresh, S(name.c_str()))), listed);
    // A field missing from started keeps 0 here. LocationJobTimer, for one, gets -1 and must be
    // listed as the text of -1.
    int32_t value = 0;
    for (const auto& [n, v] : started)
      if (n == name) value = v;
    // Comparing the list with the formatter alone could pass with both wrong in the same way, so
    // the listed text is also checked against the expected value. For a flag, 0 is formatted as a
    // bool.
    const Value want = kFlags.count(name) ? api::ScriptFieldParse_FormatBool(vm(), Value::Int32(0))
                                          : api::ScriptFieldParse_FormatInt(vm(), Value::Int32(value));
    EXPECT_EQ(listed, Text(want));
  }
}

// The four arrays and the offline report are no keys: a restore leaves a
// fresh player's own, and sends nothing to the server.
TEST_F(NetPlayerReflectionSet, ARestoreLeavesTheUncarriedReferencesAloneAndSendsNothing) {
  scr::NetPlayer* live = Fresh();
  Fill(live);
  scr::StateBag* bag = Bag();
  bodies::NetPlayerReflection_CaptureState(vm(), live, bag);
  scr::NetPlayer* fresh = Fresh();
  // The references are noted before the restore, to be compared by identity afterwards. Equal
  // contents in a new array would not be enough.
  bk::ObjectHeader* const arrays[] = {fresh->LocationValues, fresh->BuildQueue, fresh->SiteLevels,
                                      fresh->CalendarValues, fresh->OfflineReport};
  // Reset after the capture and both creations, so the check for sent requests covers the restore
  // alone.
  calls.log.Reset(true);
  bodies::NetPlayerReflection_RestoreState(vm(), fresh, bag);
  // Fill gave the live player bits a new one does not have, so equal bytes here mean that the
  // field went through the bag.
  for (const bk::RtField* f : Fields()) EXPECT_TRUE(Same(live, fresh, f)) << f->name;
  const bk::ObjectHeader* const after[] = {fresh->LocationValues, fresh->BuildQueue, fresh->SiteLevels,
                                           fresh->CalendarValues, fresh->OfflineReport};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], arrays[i]) << "a reference the set does not carry stays the fresh one's";
  EXPECT_TRUE(calls.log.CallsOf("NetworkManager_SendServerRpc").empty()) << "a restore sends nothing";
}

TEST_F(NetPlayerReflectionSet, AFieldIsSetAndFormattedByItsExactNameAlone) {
  struct Case {
    const char* why;
    const char* name;  // null: a null name
    const char* text;
    bool nullTarget;
    int32_t result;
    std::string raised;
    const char* formatted;  // what the field then formats to (unread for a null target); null: not a field
  } cases[] = {
      {"an Int field", "WorkerCount", "3", false, 1, kNone, "3"},
      {"the least Int", "ActionResult", "-2147483648", false, 1, kNone, "-2147483648"},
      {"a Long beyond 32 bits", "StateStamp", "-9223372036854775807", false, 1, kNone, "-9223372036854775807"},
      {"a Long's upper half", "AckStamp", "4294967296", false, 1, kNone, "4294967296"},
      {"a flag set true", "Paused", "true", false, 1, kNone, "True"},
      {"a flag set false", "Kind7Paused", "False", false, 1, kNone, "False"},
      {"an array of the player's", "LocationValues", "1", false, 0, kNone, nullptr},
      {"another array", "BuildQueue", "1", false, 0, kNone, nullptr},
      {"the site levels", "SiteLevels", "1", false, 0, kNone, nullptr},
      {"the calendar values", "CalendarValues", "1", false, 0, kNone, nullptr},
      {"the command delegate", "CommandHandler", "1", false, 0, kNone, nullptr},
      {"the offline report", "OfflineReport", "1", false, 0, kNone, nullptr},
      {"another letter case", "serverSlot", "2", false, 0, kNone, nullptr},
      {"a trailing space", "ServerSlot ", "2", false, 0, kNone, nullptr},
      {"a null name", nullptr, "2", false, 0, kNone, nullptr},
      {"a text that is no number", "Cargo", "many", false, 0, kFormat, "0"},
      {"a null target, a known name", "Cargo", "4", true, 0, kNullReference, ""},
      {"a null target, a text that is no number: the parse first", "Cargo", "many", true, 0, kFormat, ""},
      {"a null target, an array's name", "SiteLevels", "1", true, 0, kNone, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::NetPlayer* p = Fresh();
    // A second new player serves as the baseline: what differs from it afterwards was changed by
    // the call. This relies on two new players having equal value fields.
    scr::NetPlayer* before = Fresh();
    bk::ObjectHeader* target = c.nullTarget ? nullptr : p;
    bk::StringObject* name = c.name == nullptr ? nullptr : S(c.name);
    calls.log.Reset(true);
    // The -1 survives when the call raises, so it cannot be mistaken for 0, no such field, or 1,
    // field set.
    int32_t result = -1;
    EXPECT_EQ(Raised(vm(), [&] { result = bodies::NetPlayerReflection_SetFieldFromText(vm(), target, name, S(c.text)); }),
              c.raised);
    if (c.raised == kNone) { EXPECT_EQ(result, c.result); }
    EXPECT_TRUE(calls.log.CallsOf("NetworkManager_SendServerRpc").empty()) << "setting a field sends nothing";
    // Only the named field changed; a Bool holds exactly 0 or 1.
    for (const bk::RtField* f : Fields()) {
      // The result is tested first, so a null c.name does not reach std::string. After a raise the
      // result is still -1, no field counts as named, and all of them must be unchanged.
      const bool named = result == 1 && std::string(f->name) == c.name;
      if (!named) { EXPECT_TRUE(Same(p, before, f)) << f->name; }
      if (named && kFlags.count(f->name)) {
        int32_t slot = -1;
        // All four bytes are read, so bits left over in the upper part of the slot would fail the
        // check too.
        std::memcpy(&slot, At(p, f), 4);
        EXPECT_EQ(slot, std::string(c.text) == "true" ? 1 : 0);
      }
    }
    // Formatting: a name that is no field gives null for any target; a
    // field of a null target raises before anything is read.
    bk::StringObject* text = nullptr;
    const std::string raised = Raised(vm(), [&] { text = bodies::NetPlayerReflection_FormatField(vm(), target, name); });
    // This test comes before the one for a null target, because a name that is no field, such as
    // SiteLevels, gives null without raising even when the target is null.
    if (c.formatted == nullptr) {
      EXPECT_EQ(raised, kNone);
      EXPECT_EQ(text, nullptr);
    } else if (c.nullTarget) {
      EXPECT_EQ(raised, kNullReference);
    } else {
      EXPECT_EQ(Text(text), c.formatted);
    }
  }
}

// The request carries the slot the player is in, and only the method's own
// name sends it.
TEST_F(NetPlayerReflectionSet, TheConnectableMethodSendsOneRequestFromThePlayersSlotByItsNameAlone) {
  // The box holds a negative Int64, while Sent reads the stamp back unsigned, so the request text
  // begins with 17293822569102704641.
  const Value stamp = Value::Object(vm().NewBox(Value::Int64(static_cast<int64_t>(0xF000000000000001ull)),
                                                ext::ReflectionInt64_Type));
  const Value code = Value::Object(vm().NewBox(Value::Int32(21), ext::ReflectionInt32_Type));
  const Value argument = Value::Object(vm().NewBox(Value::Int32(-812), ext::ReflectionInt32_Type));
  const Value extra = Value::Object(vm().NewBox(Value::Int32(99), ext::ReflectionInt32_Type));
  const std::string request = std::to_string(0xF000000000000001ull) + " 21 -812 slot 2";
  struct Case {
    const char* why;
    const char* name;
    std::vector<Value> args;
    bool nullTarget;
    int32_t result;
    std::string raised;
    std::vector<std::string> sent;
  } cases[] = {
      {"three arguments: the stamp, the code and the argument, in the player's slot", "SendCommand",
       {stamp, code, argument}, false, 1, kNone, {request}},
      {"the member it reaches by another name", "SendActionRequest", {stamp, code, argument, extra}, false, 0, kNone,
       {}},
      {"a null target, an unknown name", "Send", {stamp, code, argument}, true, 0, kNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::NetPlayer* p = Fresh();
    // A new player starts in slot 1, so the 2 in the request can come only from reading the
    // player's field at the time of the call.
    p->ServerSlot = 2;
    bk::ArrayObject* args = Args(c.args);
    calls.log.Reset(true);
    int32_t result = -1;
    EXPECT_EQ(Raised(vm(), [&] {
                result = bodies::NetPlayerReflection_InvokeConnectable(vm(), c.nullTarget ? nullptr : p, S(c.name), args);
              }),
              c.raised);
    if (c.raised == kNone) { EXPECT_EQ(result, c.result); }
    // The whole list is compared, so a second request or one sent for an unknown name fails as
    // well.
    EXPECT_EQ(Sent(), c.sent);
  }
}

TEST_F(NetPlayerReflectionSet, TheSignalTableHasNoSignalsAndTheStubsSendNothing) {
  bodies::NetPlayerSignalTable_cctor(vm());
  std::vector<api::EngineCall> tables = calls.log.CallsOf("ScriptSignalTable_ctor");
  ASSERT_EQ(tables.size(), 1u);
  auto* signals = static_cast<bk::ArrayObject*>(bk::ValueToObject(tables[0].args[1].As<Value>()));
  ASSERT_NE(signals, nullptr);
  EXPECT_EQ(signals->storage.count, 0u) << "no signals of its own";
  scr::NetPlayer* p = Fresh();
  calls.log.Reset(true);
  // The stub is given the name that InvokeConnectable accepts, so the 0 is the stub's own answer
  // and not that of a failed name lookup.
  EXPECT_EQ(bodies::NetPlayerReflection_SignalTableStub2(vm(), p, S("SendCommand"), Args({})), 0);
  EXPECT_TRUE(calls.log.CallsOf("NetworkManager_SendServerRpc").empty());
}

}  // namespace
}  // namespace orv::test
