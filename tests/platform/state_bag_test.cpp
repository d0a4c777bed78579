// The stand-in engine's state bag, the typed look-ups into it, the field
// text parser and formatter, and the readers of connectable-call arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "assembly/ids.hpp"
#include "brennik/bkscript/api_reflection.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "runtime/arrays.hpp"
#include "runtime/calls.hpp"
#include "runtime/tables.hpp"
#include "support/raised.hpp"
#include "support/test_vm.hpp"

namespace orv::test {
namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using bk::Value;

const std::string kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
const std::string kBadText = "System.FormatException: The input string was not in a correct format.";
// Raised gives this text when the call returns normally, so one string comparison covers both
// outcomes: a plain return, or an exception with its type and message.
const std::string kNone = "no exception";

// The framework builds a new fixture for each test, so a test starts with its own VM and sees no
// entry or object that another test made.
class StateBagTest : public ::testing::Test {
 protected:
  bk::ObjectHeader* Bag() { return vm.NewInstance(rt::TypeTable[ty::StateBag]); }
  Value Text(const char* t) { return Value::Object(vm.NewStringUtf8(t)); }
  // The token sets the type the box claims to hold and the typed look-ups go by it, so it has to
  // match the kind of value passed in.
  Value Box(const Value& v, int32_t token) { return Value::Object(vm.NewBox(v, token)); }
  std::string Str(const Value& v) {
    bk::ObjectHeader* o = bk::ValueToObject(v);
    return o == nullptr ? "<none>" : vm.StringOf(v);
  }
  // Has to stay above vm: members are initialised in the order they are declared, and vm is a
  // reference into this object.
  RegisteredVm registered;
  bk::BkVm& vm = registered.vm;
};

TEST_F(StateBagTest, ATypedLookupAnswersOnlyForABoxOfItsOwnType) {
  bk::ObjectHeader* bag = Bag();
  api::StateBag_Set(vm, {bag}, Text("int"), Box(Value::Int32(-7), ext::ReflectionInt32_Type));
  // The lowest int64 plus 3 has bits set in both halves (0x80000000 and 0x00000003), so a copy of
  // only 32 bits would show in the result.
  api::StateBag_Set(vm, {bag}, Text("long"), Box(Value::Int64(INT64_MIN + 3), ext::ReflectionInt64_Type));
  api::StateBag_Set(vm, {bag}, Text("float"), Box(Value::Float32(0.1f), ext::ReflectionSingle_Type));
  api::StateBag_Set(vm, {bag}, Text("flag"), Box(Value::Int32(1), ext::ReflectionBoolean_Type));
  api::StateBag_Set(vm, {bag}, Text("text"), Text("hello"));
  struct Case {
    const char* why;
    int32_t lookup;
    const char* key;
    uint8_t pointee;
    bool found;
    // The expected values assume a little-endian machine, where a narrow write changes the low end
    // of the local. The float 0.1 has the bits 0x3DCCCCCD, so a four-byte write leaves
    // 0xFFFFFFFF3DCCCCCD; the bool writes only the byte 01 and leaves seven bytes of FF. A write
    // that is too wide would clear some of those ones.
    uint64_t bits;  // what the local holds after the look-up (it starts all ones)
  } cases[] = {
      {"an int32 box", ext::StateBag_TryGetInt32, "int", bk::pointee::kInt32, true, 0xFFFFFFFFFFFFFFF9ull},
      {"all 64 bits", ext::StateBag_TryGetInt64, "long", bk::pointee::kInt64, true, 0x8000000000000003ull},
      {"a float by its bits", ext::StateBag_TryGetSingle, "float", bk::pointee::kFloat32, true,
       0xFFFFFFFF00000000ull | 0x3DCCCCCDu},
      {"a bool writes one byte", ext::StateBag_TryGetBoolean, "flag", bk::pointee::kUInt8, true, 0xFFFFFFFFFFFFFF01ull},
      {"an int64 box is no int32", ext::StateBag_TryGetInt32, "long", bk::pointee::kInt32, false, ~0ull},
      {"an int32 box is no float", ext::StateBag_TryGetSingle, "int", bk::pointee::kFloat32, false, ~0ull},
      {"a text is no box", ext::StateBag_TryGetInt32, "text", bk::pointee::kInt32, false, ~0ull},
      {"an absent key", ext::StateBag_TryGetInt32, "none", bk::pointee::kInt32, false, ~0ull},
      {"keys are matched with case", ext::StateBag_TryGetInt32, "Int", bk::pointee::kInt32, false, ~0ull},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that a failed look-up can be seen to leave the caller's variable
    // untouched: all 64 ones must still be there.
    uint64_t local = ~0ull;
    // The pointee kind travels with the address and states how wide the variable behind it is; it
    // is chosen per case to fit the look-up that is called.
    Value args[3] = {Value::Object(bag), Text(c.key), Value::Pointer(&local, c.pointee)};
    // The look-up is reached by its token, with its arguments in an array, and its bool answer
    // comes back as an int32, hence the comparison with zero.
    EXPECT_EQ(bk::ValueToInt32(rt::CallExternal(vm, c.lookup, args, 3)) != 0, c.found) << c.why;
    EXPECT_EQ(local, c.bits) << c.why;
  }
  // The same variable serves both calls on purpose. It holds "hello" after the hit, so the null
  // tag after the miss proves that this look-up clears its result, unlike the typed ones above,
  // which leave theirs alone.
  Value found;
  EXPECT_TRUE(api::StateBag_TryGet(vm, {nullptr, ext::SystemString_Type}, {bag}, Text("text"), &found));
  EXPECT_EQ(Str(found), "hello");
  EXPECT_FALSE(api::StateBag_TryGet(vm, {nullptr, ext::SystemString_Type}, {bag}, Text("none"), &found));
  EXPECT_EQ(found.tag, bk::kTagNull);
}

TEST_F(StateBagTest, ALaterStoreReplacesAndTheEntriesLiveWithTheBag) {
  bk::ObjectHeader* bag = Bag();
  EXPECT_EQ(bk::StateBagCount(vm, bag), 0);
  api::StateBag_Set(vm, {bag}, Text("k"), Box(Value::Int32(1), ext::ReflectionInt32_Type));
  // Storing null under a present key neither removes the entry nor adds a second one: the count
  // stays at 1.
  api::StateBag_Set(vm, {bag}, Text("k"), Value::Null());
  EXPECT_EQ(bk::StateBagCount(vm, bag), 1);
  // Starts as an int32, so a null tag afterwards can only come from the look-up having written it.
  Value v = Value::Int32(9);
  ASSERT_TRUE(bk::StateBagFind(vm, bag, "k", &v));
  EXPECT_EQ(v.tag, bk::kTagNull) << "a null entry is an entry";
  api::StateBag_Set(vm, {bag}, Text("kept"), Box(Value::Int64(77), ext::ReflectionInt64_Type));
  // The bag is the only object handed to the collector here. The key and the box holding 77 are
  // kept by no variable of this test, so they must be reached through the bag to survive.
  bk::Collect(vm, {bag});
  ASSERT_TRUE(bk::StateBagFind(vm, bag, "kept", &v));
  // The cast does not check the type; it is valid because the entry was stored as a box a few
  // lines earlier.
  EXPECT_EQ(bk::ValueToInt64(static_cast<bk::BoxObject*>(bk::ValueToObject(v))->value), 77);
}

TEST_F(StateBagTest, ANullBagOrAnotherObjectIsRefused) {
  int32_t local = 0;
  // Key and pointer are both usable, so the null bag is the one thing left that can raise.
  Value args[3] = {Value::Null(), Text("k"), Value::Pointer(&local, bk::pointee::kInt32)};
  EXPECT_EQ(Raised(vm, [&] { rt::CallExternal(vm, ext::StateBag_TryGetInt32, args, 3); }), kNullReference);
  EXPECT_EQ(Raised(vm, [&] { api::StateBag_Set(vm, {nullptr}, Text("k"), Value::Null()); }), kNullReference);
  // An object that is not null but has another type. For this and for the null key the test asks
  // only that something is raised, without fixing which exception.
  bk::ObjectHeader* other = vm.NewInstance(rt::TypeTable[ty::ScriptFieldInfo]);
  EXPECT_NE(Raised(vm, [&] { api::StateBag_Set(vm, {other}, Text("k"), Value::Null()); }), kNone);
  EXPECT_NE(Raised(vm, [&] { api::StateBag_Set(vm, {Bag()}, Value::Null(), Value::Null()); }), kNone)
      << "a null key";
}

TEST_F(StateBagTest, FieldTextsReadAndFormatInTheEngineForms) {
  struct Case {
    const char* why;
    // Plain function pointers with one shared signature let a single loop drive all the types; a
    // row must pair a parser with the formatter of the same type.
    Value (*parse)(bk::BkVm&, Value);
    Value (*format)(bk::BkVm&, Value);
    const char* text;
    // When this is a failure text there is no value to format, so the row's last column is left
    // empty and is not read. An example is 2147483648, one more than the greatest int32, which
    // must be refused and not wrap round.
    std::string raised;
    std::string formatted;  // the parsed value formatted again
  } cases[] = {
      {"an int", &api::ScriptFieldParse_Int, &api::ScriptFieldParse_FormatInt, " -42 ", kNone, "-42"},
      {"an int with a plus", &api::ScriptFieldParse_Int, &api::ScriptFieldParse_FormatInt, "+7", kNone, "7"},
      {"an int too wide", &api::ScriptFieldParse_Int, &api::ScriptFieldParse_FormatInt, "2147483648", kBadText, ""},
      {"an int with a tail", &api::ScriptFieldParse_Int, &api::ScriptFieldParse_FormatInt, "12a", kBadText, ""},
      {"an empty int", &api::ScriptFieldParse_Int, &api::ScriptFieldParse_FormatInt, "", kBadText, ""},
      {"a uint's top bit", &api::ScriptFieldParse_UInt, &api::ScriptFieldParse_FormatUInt, "4294967295", kNone,
       "4294967295"},
      {"a negative uint", &api::ScriptFieldParse_UInt, &api::ScriptFieldParse_FormatUInt, "-1", kBadText, ""},
      {"a long's least", &api::ScriptFieldParse_Long, &api::ScriptFieldParse_FormatLong, "-9223372036854775808", kNone,
       "-9223372036854775808"},
      {"a whole float reads as the int text", &api::ScriptFieldParse_Float, &api::ScriptFieldParse_FormatFloat, "1.0",
       kNone, "1"},
      {"float zero reads as the int zero", &api::ScriptFieldParse_Float, &api::ScriptFieldParse_FormatFloat, "0", kNone,
       "0"},
      {"a float's shortest form", &api::ScriptFieldParse_Float, &api::ScriptFieldParse_FormatFloat, "0.1", kNone, "0.1"},
      {"a float that is no number", &api::ScriptFieldParse_Float, &api::ScriptFieldParse_FormatFloat, "one", kBadText,
       ""},
      {"a bool in any case", &api::ScriptFieldParse_Bool, &api::ScriptFieldParse_FormatBool, "tRuE", kNone, "True"},
      {"a bool as a number", &api::ScriptFieldParse_Bool, &api::ScriptFieldParse_FormatBool, "1", kBadText, ""},
      {"a vector", &api::ScriptFieldParse_Vec3, &api::ScriptFieldParse_FormatVec3, "(1, -2.5, 0)", kNone,
       "(1, -2.5, 0)"},
      {"a vector without parentheses", &api::ScriptFieldParse_Vec3, &api::ScriptFieldParse_FormatVec3, "1,2,3", kNone,
       "(1, 2, 3)"},
      {"a vector one short", &api::ScriptFieldParse_Vec3, &api::ScriptFieldParse_FormatVec3, "(1, 2)", kBadText, ""},
      {"a vector one long", &api::ScriptFieldParse_Vec3, &api::ScriptFieldParse_FormatVec3, "1,2,3,4", kBadText, ""},
  };
  for (const Case& c : cases) {
    Value parsed;
    // The assignment happens inside the call, so parsed keeps its default value if the parser
    // raises; that is why formatting waits for the check below.
    EXPECT_EQ(Raised(vm, [&] { parsed = c.parse(vm, Text(c.text)); }), c.raised) << c.why;
    if (c.raised == kNone) {
      EXPECT_EQ(Str(c.format(vm, parsed)), c.formatted) << c.why;
    }
    // A null text counts as badly formatted for all the parsers in the table, and does not raise
    // the null reference exception.
    EXPECT_EQ(Raised(vm, [&] { c.parse(vm, Value::Null()); }), kBadText) << c.why << ": a null text";
  }
  // A value that is not a text gives a null result here, where the parsers above would raise.
  EXPECT_EQ(Str(api::ScriptFieldParse_FormatString(vm, Value::Int32(3))), "<none>") << "no text, no result";
  EXPECT_EQ(Str(api::ScriptFieldParse_FormatString(vm, Text("as is"))), "as is");
}

TEST_F(StateBagTest, ArgumentReadersUnboxAndRefuseAMissingArray) {
  bk::ArrayObject* a = vm.NewArray(bk::kSlotObject, ext::SystemObject_Type, 3);
  // 2 to the power of 40 does not fit in 32 bits, so a reader that went through an int32 would
  // lose it.
  rt::ArrayStoreElement(a->storage, 0, Box(Value::Int64(int64_t{1} << 40), ext::ReflectionInt64_Type));
  rt::ArrayStoreElement(a->storage, 1, Box(Value::Int32(-3), ext::ReflectionInt32_Type));
  rt::ArrayStoreElement(a->storage, 2, Text("go"));
  Value array = Value::Object(a);
  EXPECT_EQ(api::SignalArgs_Long(vm, array, 0), int64_t{1} << 40);
  EXPECT_EQ(api::SignalArgs_Int(vm, array, 1), -3);
  // The same box of -3 is read as an int above and as a double here: the reader converts the
  // number and does not demand a box of its own type.
  EXPECT_EQ(api::SignalArgs_Double(vm, array, 1), -3.0);
  EXPECT_EQ(Str(api::SignalArgs_String(vm, array, 2)), "go");
  EXPECT_EQ(Str(api::SignalArgs_String(vm, array, 1)), "<none>") << "a number is no text";
  // This message differs from the one for a null bag, so the shared constant cannot be used.
  EXPECT_EQ(Raised(vm, [&] { api::SignalArgs_Int(vm, Value::Null(), 0); }),
            "System.NullReferenceException: array access on null");
  // The array has three elements, so 3 is the first index past the end.
  EXPECT_EQ(Raised(vm, [&] { api::SignalArgs_Int(vm, array, 3); }),
            "System.IndexOutOfRangeException: Index was outside the bounds of the array.");
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// Seeded: every float's text reads back as the same bits, every int's text
// as the same int, and damaged texts either read or are refused with the
// format error, never anything else.
TEST_F(StateBagTest, FieldTextsRoundTripAndDamagedOnesAreRefusedCleanly) {
  // The fixed seed makes this generator yield the same sequence on each run, so a failing input
  // can be reproduced.
  std::mt19937_64 random(0x5EED0F1E1Dull);
  for (int i = 0; i < 2000; ++i) {
    // Taking raw bits instead of a random number in some range also lets very small values,
    // infinities and negative zero turn up.
    const uint32_t bits = static_cast<uint32_t>(random());
    float f;
    std::memcpy(&f, &bits, 4);
    // Many bit patterns mean "not a number" and a text cannot tell them apart, so they are left
    // out. The int check further down is skipped for that round too.
    if (std::isnan(f)) continue;
    Value text = api::ScriptFieldParse_FormatFloat(vm, Value::Float32(f));
    const float back = bk::ValueToFloat32(api::ScriptFieldParse_Float(vm, text));
    // Bits are compared because negative zero equals zero as a float, and a lost sign would go
    // unnoticed.
    uint32_t backBits;
    std::memcpy(&backBits, &back, 4);
    ASSERT_EQ(backBits, bits) << Str(text);
    const int32_t n = static_cast<int32_t>(random());
    ASSERT_EQ(bk::ValueToInt32(api::ScriptFieldParse_Int(vm, api::ScriptFieldParse_FormatInt(vm, Value::Int32(n)))), n);
  }
  // Built from the characters of valid texts, so that random strings come close to numbers,
  // vectors, True, False, NaN and Infinity instead of failing at the first character.
  const std::string alphabet = "0123456789+-.,()eE \tTrueFalsNIfinity";
  Value (*parsers[])(bk::BkVm&, Value) = {&api::ScriptFieldParse_Int,   &api::ScriptFieldParse_UInt,
                                          &api::ScriptFieldParse_Long,  &api::ScriptFieldParse_Float,
                                          &api::ScriptFieldParse_Bool,  &api::ScriptFieldParse_Vec3};
  for (int i = 0; i < 3000; ++i) {
    // Lengths run from 0 to 11, so the empty text is tried as well.
    std::string s(random() % 12, ' ');
    for (char& c : s) c = alphabet[random() % alphabet.size()];
    for (auto parse : parsers) {
      // The parsed value is dropped: a damaged text may happen to be valid, such as "7", and only
      // the kind of outcome is tested.
      const std::string raised = Raised(vm, [&] { parse(vm, Text(s.c_str())); });
      ASSERT_TRUE(raised == kNone || raised == kBadText) << "'" << s << "': " << raised;
    }
  }
}

}  // namespace
}  // namespace orv::test
