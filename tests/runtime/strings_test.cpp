// Text helpers of the bodies: joining, interpolation, characters, enum values
// as text and StringBuilder access, against a small assembly of our own whose
// enum types cover the widths and member layouts the rules distinguish.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/text_builder.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/strings.hpp"
#include "support/assembly_vm.hpp"
#include "support/raised.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;
namespace rt = orv::rt;

namespace {

// Good for the ASCII texts compared here: a unit from 0x80 up becomes a question mark, and a
// surrogate pair becomes two.
std::string Utf8(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Gives null a text of its own, so a null result cannot be mistaken for an empty string.
std::string TextOf(const bk::StringObject* s) {
  return s == nullptr ? "<null>" : Utf8(std::u16string_view(s->units, static_cast<size_t>(s->length)));
}

// Written as the type name, a colon and the message, the form in which Raised returns an
// exception, so they can be compared directly.
const std::string kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
const std::string kStringIndex = "System.IndexOutOfRangeException: string index";
const std::string kNotBuilder = "System.InvalidCastException: not a StringBuilder";

// Base-library types the enums are declared over, by external index.
enum External : int32_t { kByte, kSByte, kInt32, kUInt64, kString, kExternalCount };
// Must stay in the order of the External enum, since the position here becomes the external index
// in the assembly.
constexpr const char* kExternalNames[] = {"System.Byte", "System.SByte", "System.Int32", "System.UInt64", "System.String"};
// External indices start at 0, so a negative number cannot be mistaken for one.
constexpr int32_t kNone = -2;  // an enum without a value field

// The value has 64 bits whatever the enum's width, which lets a byte enum declare a constant such
// as 0x101.
struct Member {
  const char* name;
  int64_t value;
};
// One row of the table below, from which a type, its value field and its constants are built.
struct EnumDef {
  const char* name;
  bool flags;
  int32_t underlying;  // an External, or kNone
  std::vector<Member> members;
};

// Index = type index in the assembly.
const std::vector<EnumDef> kEnums = {
    {"Abc", true, kInt32, {{"A", 1}, {"B", 2}, {"C", 4}}},
    {"AbcPlain", false, kInt32, {{"A", 1}, {"B", 2}, {"C", 4}}},
    {"WithNone", true, kInt32, {{"None", 0}, {"One", 1}}},
    {"Signed8", false, kSByte, {{"One", 1}}},
    {"Unsigned8", false, kByte, {{"One", 1}}},
    {"Overlap", true, kInt32, {{"A", 1}, {"B", 2}, {"AB", 3}, {"C", 4}}},
    {"Zeros", true, kInt32, {{"None", 0}, {"Zero", 0}, {"A", 1}, {"B", 2}}},
    // Constants wider than the byte: compared on their low 8 bits.
    {"Masked8", true, kByte, {{"Low", 0x101}, {"High", 0x80}}},
    {"Unknown", false, kString, {{"One", 1}}},  // no such underlying type: signed 64 bits
    {"NoValueField", false, kNone, {{"One", 1}}},
    {"Unsigned64", false, kUInt64, {{"One", 1}}},
    {"NoMembers", true, kInt32, {}},
    // Declared out of order: the composed text follows the values.
    {"Shuffled", true, kInt32, {{"Four", 4}, {"One", 1}, {"Two", 2}}},
    {"Wide8", false, kByte, {{"Low", 0x101}}},
};
// Used directly as type indices, so the names must follow the order of kEnums. kPeculiar is 14,
// one past the last row, because its type is added after the table has been worked through.
enum EnumIndex : int32_t {
  kAbc, kAbcPlain, kWithNone, kSigned8, kUnsigned8, kOverlap, kZeros, kMasked8, kUnknown, kNoValueField,
  kUnsigned64, kNoMembers, kShuffled, kWide8,
  kPeculiar,  // value field behind fields that do not count as the value field
};

// Turns kEnums into assembly bytes for the fixture to load. Fields are appended owner by owner,
// the value field before the constants.
std::string EnumAssembly() {
  fmt::AssemblyImage image;
  // Pushed first and in enum order, so External value i combined with the external bit names entry
  // i of kExternalNames.
  for (const char* name : kExternalNames) image.externals.push_back({name, fmt::kExternalType, 0, 0, 0});
  // Returns the index of the type just added, which its fields then need as their owner.
  auto addEnum = [&](const char* name, bool flags) {
    uint32_t typeFlags = bk::kTypeValueType | bk::kTypeEnum | (flags ? bk::kTypeFlagsAttribute : 0u);
    image.types.push_back({name, "T", fmt::kNoToken, typeFlags, 4, 4, 0, -1});
    return static_cast<int32_t>(image.types.size() - 1);
  };
  // The stored type is written as i32 for every width. The tests below still expect widths such as
  // 8 and 64, so the width has to come from the token's type.
  auto valueField = [&](int32_t owner, const char* name, uint32_t flags, int32_t token) {
    image.fields.push_back({owner, name, flags, "i32", 0, 4, 0, token});
  };
  for (const EnumDef& e : kEnums) {
    int32_t t = addEnum(e.name, e.flags);
    // An enum marked kNone gets no value field at all, which is one of the two ways to end up
    // without an underlying type.
    if (e.underlying != kNone) valueField(t, "value__", 0, e.underlying | bk::kExternalBit);
    for (const Member& m : e.members)
      image.fields.push_back({t, m.name, bk::kFieldStatic | bk::kFieldConstant, "i32", 0, 4, m.value, t});
  }
  // Before its byte value field: a static field of a base-library type, an
  // instance field of no base-library type, and one whose token carries the
  // base-library bit but is negative. None of them is the value field.
  int32_t t = addEnum("Peculiar", false);
  // Declared over int32 on purpose: if it were taken for the value field, the width would be 32
  // and not that of an unsigned byte.
  valueField(t, "shared", bk::kFieldStatic, kInt32 | bk::kExternalBit);
  valueField(t, "plain", 0, fmt::kNoToken);
  valueField(t, "script", 0, 0);
  // 0xC0000000 has the top bit set and is therefore negative as an int32, so testing for the
  // external bit alone would accept it.
  valueField(t, "negative", 0, static_cast<int32_t>(0xC0000000u));
  valueField(t, "value__", 0, kByte | bk::kExternalBit);
  image.fields.push_back({t, "One", bk::kFieldStatic | bk::kFieldConstant, "i32", 0, 4, 1, t});
  return fmt::WriteAssembly(image);
}

// Gives each test a VM that has loaded the assembly built above, and a short way to make strings.
struct TextVm : orv::test::AssemblyVmTest<&EnumAssembly> {
  void SetUp() override {
    // A fatal failure in the base set-up only leaves that function. The wrapper makes this one
    // stop too, before it uses a VM that did not load.
    ASSERT_NO_FATAL_FAILURE(AssemblyVmTest::SetUp());
    // Four fields that do not count, the value field and one constant make 6, so the loader has
    // kept the odd fields the width test relies on.
    ASSERT_EQ(vm.Type(kPeculiar)->fieldCount, 6);
  }
  bk::StringObject* S(std::u16string_view text) { return vm.NewString(text); }
};

}  // namespace

// ---- joining ----

TEST_F(TextVm, ConcatenationTreatsNullAndNonStringsAsEmpty) {
  // An object of each kind that is not a string: a box, an instance and a builder. They have text
  // or a value of their own, and joining must still use none of it.
  bk::ObjectHeader* box = vm.NewBox(bk::Value::Int32(42), kInt32 | bk::kExternalBit);
  bk::ObjectHeader* instance = vm.NewInstance(vm.Type(kAbc));
  bk::ObjectHeader* builder = vm.NewStringBuilder(u"built");
  bk::ObjectHeader* ab = S(u"ab");
  bk::ObjectHeader* cd = S(u"cd");
  bk::ObjectHeader* empty = S(u"");
  struct Case {
    const char* why;
    std::vector<bk::ObjectHeader*> operands;
    std::string expect;
  } cases[] = {
      {"two strings", {ab, cd}, "abcd"},
      {"null first", {nullptr, cd}, "cd"},
      {"null second", {ab, nullptr}, "ab"},
      {"a boxed integer contributes nothing", {box, cd}, "cd"},
      {"an instance contributes nothing", {ab, instance}, "ab"},
      {"a builder is no string", {builder, ab}, "ab"},
      {"null in the middle", {ab, nullptr, cd}, "abcd"},
      {"three nulls", {nullptr, nullptr, nullptr}, ""},
      {"an empty string", {empty, ab, empty}, "ab"},
      {"the same object twice", {ab, ab, ab}, "ababab"},
      {"four, one of them boxed", {ab, box, cd, ab}, "abcdab"},
      {"four nulls", {nullptr, nullptr, nullptr, nullptr}, ""},
  };
  // The number of operands picks the helper, so a case needs two, three or four of them.
  for (const auto& c : cases) {
    const auto& o = c.operands;
    bk::StringObject* s = o.size() == 2   ? rt::ConcatStrings2(vm, o[0], o[1])
                          : o.size() == 3 ? rt::ConcatStrings3(vm, o[0], o[1], o[2])
                                          : rt::ConcatStrings4(vm, o[0], o[1], o[2], o[3]);
    // Fatal, as the next lines read through the pointer. It also states the rule that joining
    // nothing but nulls gives an empty string and not null.
    ASSERT_NE(s, nullptr) << c.why;
    EXPECT_EQ(s->kind, bk::kKindString) << c.why;
    EXPECT_EQ(TextOf(s), c.expect) << c.why;
    // The expected texts are ASCII, so their byte count equals the number of UTF-16 units.
    EXPECT_EQ(s->length, static_cast<int32_t>(c.expect.size())) << c.why;
  }
  EXPECT_EQ(TextOf(static_cast<bk::StringObject*>(ab)), "ab") << "operands are left as they were";
}

TEST_F(TextVm, ConcatenationCopiesCodeUnitsNotCharacters) {
  // Embedded NULs and lone surrogate halves are units like any other.
  const std::u16string a(u"x\0y", 3), b(u"\xD83D"), c(u"\xDE00z");
  // The units D83D and DE00 are halves of one character and only meet in the result. A join that
  // went through another encoding would damage them while apart; copying units gives 3 + 1 + 2 = 6
  // units.
  bk::StringObject* s = rt::ConcatStrings3(vm, S(a), S(b), S(c));
  // Compared with an explicit length, because the NUL inside the first piece would end a
  // comparison of terminated strings after the x.
  EXPECT_EQ(std::u16string_view(s->units, static_cast<size_t>(s->length)), a + b + c);
  // Reads one unit past the text, where the terminator lies; the length does not count it.
  EXPECT_EQ(s->units[s->length], u'\0') << "terminated like every string the VM makes";
}

// ---- interpolation ----

TEST(IntegerText, WritesPlainDecimal) {
  // The int64 limits are the important rows: the minimum has no positive counterpart in 64 bits,
  // so it cannot be written by negating it first.
  struct Case {
    int64_t value;
    std::string expect;
  } cases[] = {
      {0, "0"},
      {-1, "-1"},
      {INT64_MIN, "-9223372036854775808"},  // 20 characters, sign included
      {INT64_MAX, "9223372036854775807"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cases) {
    // Starts with text already in the buffer, so a helper that overwrites or clears it fails on
    // the first row.
    std::u16string buffer = u"n=";
    rt::AppendInt64Text(buffer, c.value);
    EXPECT_EQ(Utf8(buffer), "n=" + c.expect) << "appends after what is there";
  }
  std::u16string buffer;
  // Widening without the sign would give 2147483648 here, with no minus.
  rt::AppendInt32Text(buffer, INT32_MIN);
  EXPECT_EQ(Utf8(buffer), "-2147483648") << "an int32 is sign-extended";
}

// Builds one text in the way a generated body does, appending pieces and holes to a shared buffer
// and finishing it into a string, then uses the same buffer twice more.
TEST_F(TextVm, InterpolationJoinsPiecesAndHolesAndEmptiesTheBuffer) {
  const int32_t int32 = kInt32 | bk::kExternalBit;
  bk::ObjectHeader* f2 = S(u"F2");
  bk::ObjectHeader* d3 = S(u"D3");
  std::u16string buffer;
  rt::AppendStringObject(buffer, S(u"Slot "));
  rt::AppendInt32Text(buffer, -7);
  rt::AppendStringObject(buffer, nullptr);  // a null piece appends nothing
  rt::AppendStringObject(buffer, vm.NewBox(bk::Value::Int32(1), int32));  // neither does a non-string
  rt::AppendCodeUnit(buffer, u':');
  // This hole has a type and a format: 5 with D3 is padded to 005.
  rt::AppendInterpolationHole(vm, buffer, vm.External(int32), bk::Value::Int32(5), d3);
  rt::AppendCodeUnit(buffer, u' ');
  // No type is given for this hole, so the Value's own tag has to say that it is a float64; 2.5
  // with F2 gives 2.50.
  rt::AppendInterpolationHole(vm, buffer, nullptr, bk::Value::Float64(2.5), f2);
  rt::AppendCodeUnit(buffer, u' ');
  // A format that is not a string is no format.
  rt::AppendInterpolationHole(vm, buffer, vm.External(int32), bk::Value::Int32(9), vm.NewBox(bk::Value::Int32(3), int32));
  // A string object contributes its text, and the null in the next hole contributes nothing, so
  // the result ends in done.
  rt::AppendInterpolationHole(vm, buffer, nullptr, bk::Value::Object(S(u" done")), nullptr);
  rt::AppendInterpolationHole(vm, buffer, nullptr, bk::Value::Null(), nullptr);

  // The pieces in order are Slot, -7, the colon, 005, 2.50, 9 and done. The two appends that added
  // nothing leave no gap between -7 and the colon.
  bk::StringObject* s = rt::FinishInterpolation(vm, buffer);
  EXPECT_EQ(TextOf(s), "Slot -7:005 2.50 9 done");
  EXPECT_TRUE(buffer.empty()) << "finishing leaves the buffer empty";

  // Reuses the buffer without clearing it, which is right only because finishing has emptied it.
  rt::AppendInt32Text(buffer, 1);
  EXPECT_EQ(TextOf(rt::FinishInterpolation(vm, buffer)), "1") << "a reused buffer starts from nothing";
  // Checked after the buffer was written again, so a result that still shared the buffer's memory
  // would have changed.
  EXPECT_EQ(TextOf(s), "Slot -7:005 2.50 9 done") << "the first result is its own copy";
  bk::StringObject* none = rt::FinishInterpolation(vm, buffer);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->length, 0) << "an empty buffer gives an empty string, not null";
}

// ---- characters, length, equality ----

TEST_F(TextVm, CharAtChecksNullAndRange) {
  bk::StringObject* abc = S(u"abc");
  bk::StringObject* empty = S(u"");
  // The expected column holds either the single character or the whole exception text, which lets
  // good and bad indices share one table.
  struct Case {
    const char* why;
    bk::StringObject* s;
    int32_t index;
    std::string expect;  // the unit, or the exception
  } cases[] = {
      {"first", abc, 0, "a"},
      {"last", abc, 2, "c"},
      {"index equal to the length", abc, 3, kStringIndex},
      {"negative", abc, -1, kStringIndex},
      {"most negative", abc, INT32_MIN, kStringIndex},
      {"empty string", empty, 0, kStringIndex},
      {"null", nullptr, 0, kNullReference},
  };
  for (const auto& c : cases) {
    std::string got;
    // The assignment happens only if nothing is raised, so got stays empty in the failing cases.
    std::string raised = Raised([&] { got = std::string(1, static_cast<char>(rt::CharAt(vm, c.s, c.index))); });
    // Raised gives a fixed text when nothing was thrown, and only then is the character compared;
    // otherwise the exception is.
    EXPECT_EQ(raised == "no exception" ? got : raised, c.expect) << c.why;
  }
  EXPECT_EQ(rt::StringLength(vm, abc), 3);
  EXPECT_EQ(rt::StringLength(vm, empty), 0);
  EXPECT_EQ(Raised([&] { rt::StringLength(vm, nullptr); }), kNullReference);
}

TEST_F(TextVm, StringEqualityComparesUnits) {
  bk::StringObject* ab = S(u"ab");
  // Null is an ordinary operand here and raises nothing: two nulls are equal, and null differs
  // from any string, as the rows show.
  struct Case {
    const char* why;
    bk::StringObject* a;
    bk::StringObject* b;
    bool equal;
  } cases[] = {
      {"the same reference", ab, ab, true},
      {"both null", nullptr, nullptr, true},
      {"null and a string", nullptr, ab, false},
      {"a string and null", ab, nullptr, false},
      {"equal texts, two objects", ab, S(u"ab"), true},
      {"a prefix", ab, S(u"abc"), false},
      {"last unit differs", ab, S(u"ac"), false},
      {"empty and empty", S(u""), S(u""), true},
      {"units after a NUL count", S(std::u16string(u"a\0b", 3)), S(std::u16string(u"a\0c", 3)), false},
  };
  for (const auto& c : cases) {
    // Asks both ways round, because a comparison led by one side's length could take a prefix for
    // equal in one direction only.
    EXPECT_EQ(rt::StringEquals(c.a, c.b), c.equal) << c.why;
    EXPECT_EQ(rt::StringEquals(c.b, c.a), c.equal) << c.why << " (swapped)";
  }
}

// ---- enum values as text ----

TEST(EnumWidths, UnderlyingTypesByKeywordOrName) {
  // The code is the width in bits, with 0x100 added for unsigned types: byte is 8 + 0x100 = 0x108
  // and ulong is 64 + 0x100 = 0x140. A code of 0 means that the name is no underlying type.
  struct Case {
    const char* name;
    uint16_t code;
  } cases[] = {
      {"byte", 0x108},          {"System.Byte", 0x108},   {"sbyte", 8},      {"System.Int16", 16},
      {"ushort", 0x110},        {"int", 32},              {"System.UInt32", 0x120},
      {"long", 64},             {"System.UInt64", 0x140},
      {"Byte", 0},              // exact match only
      {"System.String", 0},     {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::EnumWidthCode(c.name), c.code) << c.name;
}

TEST_F(TextVm, EnumUnderlyingWidthIsTheValueFieldsType) {
  // Finds the value field among the type's fields and turns the name of its type into a code.
  // Unknown has such a field but over a string, NoValueField has none, and both end at 0.
  struct Case {
    const char* why;
    int32_t type;
    uint16_t code;
  } cases[] = {
      {"sbyte", kSigned8, 8},
      {"byte", kUnsigned8, 0x108},
      {"ulong", kUnsigned64, 0x140},
      {"a type name that is no underlying type", kUnknown, 0},
      {"no value field", kNoValueField, 0},
      {"static, non-base-library and negative-token fields are skipped", kPeculiar, 0x108},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::EnumUnderlyingWidth(vm, vm.Type(c.type)), c.code) << c.why;
}

TEST_F(TextVm, EnumNamesExactThenFlagsThenDecimal) {
  // The value is first cut to the enum's width, then looked up as a member, then composed from
  // flags if the type is a flags enum or the caller forces it, and written as a number if all of
  // that fails.
  struct Case {
    const char* why;
    int32_t type;
    int64_t value;
    bool forceFlags;
    std::string expect;
  } cases[] = {
      {"exact member", kAbc, 2, false, "B"},
      {"two flags", kAbc, 3, false, "A, B"},
      {"all flags", kAbc, 7, false, "A, B, C"},
      {"a bit no member has", kAbc, 8, false, "8"},
      {"members and a bit no member has", kAbc, 9, false, "9"},
      {"zero without a zero member", kAbc, 0, false, "0"},
      {"negative without a member", kAbc, -3, false, "-3"},
      {"not a flags enum", kAbcPlain, 3, false, "3"},
      {"not a flags enum, flags forced", kAbcPlain, 3, true, "A, B"},
      {"a zero member by exact match", kWithNone, 0, false, "None"},
      {"signed 8-bit 255 is -1", kSigned8, 255, false, "-1"},
      {"unsigned 8-bit 255", kUnsigned8, 255, false, "255"},
      {"unsigned 8-bit -1 is 255", kUnsigned8, -1, false, "255"},
      {"signed 8-bit -128", kSigned8, 128, false, "-128"},
      {"high bits beyond the width are dropped", kUnsigned8, 0x301, false, "One"},
      {"constants are masked too", kWide8, 1, false, "Low"},
      {"masked flags", kMasked8, 0x181, false, "Low, High"},
      {"the largest combination first", kOverlap, 7, false, "AB, C"},
      {"a combined member by exact match", kOverlap, 3, false, "AB"},
      {"a second zero member is taken", kZeros, 3, false, "Zero, A, B"},
      {"a zero value is the first zero member", kZeros, 0, false, "None"},
      {"an exact member wins over a composition", kZeros, 2, false, "B"},
      {"ascending by value, not by declaration", kShuffled, 7, false, "One, Two, Four"},
      {"no underlying type: 64 signed bits", kUnknown, -1, false, "-1"},
      {"no underlying type, minimum", kUnknown, INT64_MIN, false, "-9223372036854775808"},
      {"no value field: 64 signed bits", kNoValueField, INT64_MIN + 1, false, "-9223372036854775807"},
      {"unsigned 64 bits", kUnsigned64, -1, false, "18446744073709551615"},
      {"flags without members", kNoMembers, 5, false, "5"},
      {"the value field after fields that do not count", kPeculiar, 0x1FF, false, "255"},
  };
  // Some rows traced: 0x181 on a byte is 0x81, which is High (0x80) plus Low (0x101 cut to 1).
  // Overlap 7 takes C, leaving 3 for AB, and the names are then listed in ascending order. Abc 9
  // takes A, but the 8 left over has no member, so the whole value is written as 9.
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(rt::EnumName(vm, vm.Type(c.type), c.value, c.forceFlags)), c.expect) << c.why;
}

TEST_F(TextVm, FlagsTextIsEmptyWhenMembersCannotComposeTheValue) {
  // Calls the composing step by itself with a given width. It does not ask whether the type is a
  // flags enum: Unsigned8 is none and still yields One. The empty text is how it says that the
  // value cannot be composed.
  struct Case {
    const char* why;
    int32_t type;
    int64_t value;
    uint16_t width;
    std::string expect;
  } cases[] = {
      {"zero", kAbc, 0, 32, ""},
      {"a bit left over", kAbc, 9, 32, ""},
      {"composed", kAbc, 5, 32, "A, C"},
      {"no constants", kNoMembers, 1, 32, ""},
      {"bits above the width are cut before the walk", kUnsigned8, 0x101, 0x108, "One"},
      {"only high bits: zero at the width", kUnsigned8, 0x100, 0x108, ""},
  };
  // At width 0x108 only the low 8 bits take part: 0x101 becomes 1, which is One, and 0x100 becomes
  // 0, for which there is no text.
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(rt::EnumFlagsText(vm.Type(c.type), c.value, c.width)), c.expect) << c.why;
}

TEST_F(TextVm, EnumToStringReadsEveryValueForm) {
  // The two locals are the targets of the pointer cases and have to live until the loop has read
  // through them.
  int32_t stored = 4;
  bk::Value inValue = bk::Value::Int32(2);
  // Each row hands over the value in another form, which is reduced to 64 bits before the name is
  // looked up: 2.9 becomes 2 and so B, and 2^40 + 4 cut to 32 bits becomes 4 and so C.
  struct Case {
    const char* why;
    int32_t type;
    bk::Value value;
    std::string expect;
  } cases[] = {
      {"int32", kAbc, bk::Value::Int32(3), "A, B"},
      {"int32 sign-extended", kUnknown, bk::Value::Int32(-1), "-1"},
      {"int64", kUnknown, bk::Value::Int64(int64_t{1} << 40), "1099511627776"},
      {"int64 cut to an int32 enum's width", kAbc, bk::Value::Int64((int64_t{1} << 40) | 4), "C"},
      {"float truncated toward zero", kAbc, bk::Value::Float64(2.9), "B"},
      {"negative float truncated toward zero", kUnknown, bk::Value::Float64(-1.9), "-1"},
      {"through a pointer", kAbc, bk::Value::Pointer(&stored, bk::pointee::kInt32), "C"},
      {"through a pointer to a whole value", kAbc, bk::Value::Pointer(&inValue, bk::pointee::kWholeValue), "B"},
      {"null is 0", kWithNone, bk::Value::Null(), "None"},
      {"an object is 0", kAbc, bk::Value::Object(vm.NewString(u"7")), "0"},
  };
  for (const auto& c : cases) {
    bk::Value v = rt::EnumToString(vm, vm.Type(c.type), c.value);
    // Two fatal checks come before the cast: the Value must hold an object, and that object must
    // be a string, or TextOf would read foreign memory.
    ASSERT_EQ(v.tag, bk::kTagObject) << c.why;
    ASSERT_EQ(v.AsObject()->kind, bk::kKindString) << c.why;
    EXPECT_EQ(TextOf(static_cast<bk::StringObject*>(v.AsObject())), c.expect) << c.why;
  }
}

// ---- StringBuilder ----

TEST_F(TextVm, StringBuilderAppendsToItsBuffer) {
  // Starts with one character, so the final text also shows that appending keeps what the builder
  // was created with.
  bk::ObjectHeader* builder = vm.NewStringBuilder(u"x");
  // The builder itself comes back, also for a null text, so that calls can be chained.
  EXPECT_EQ(rt::StringBuilderAppendChar(vm, builder, u'='), builder) << "returns the builder";
  EXPECT_EQ(rt::StringBuilderAppendString(vm, builder, nullptr), builder);
  rt::StringBuilderAppendString(vm, builder, vm.NewBox(bk::Value::Int32(1), kInt32 | bk::kExternalBit));
  rt::StringBuilderAppendString(vm, builder, S(u"42"));
  // Only the =, and the 42 were added to the x: the null and the boxed 1 in between left no trace.
  EXPECT_EQ(Utf8(rt::StringBuilderBuffer(vm, builder)), "x=42") << "null and non-strings append nothing";
}

TEST_F(TextVm, StringBuilderMisuseRaises) {
  bk::StringBuilderPayload wrongKind;
  // Gives the payload another kind than a builder's, so the class of the object alone must not be
  // enough to accept it.
  wrongKind.payloadKind = 7;
  // Built by hand on the stack, since a builder made by the VM comes with its proper payload and
  // could not show these states.
  bk::IntrinsicObject dictionary, builderWithoutPayload, builderWithOtherPayload;
  // All three share the intrinsic kind, which leaves the class and the payload as the only things
  // to tell them apart.
  for (bk::IntrinsicObject* o : {&dictionary, &builderWithoutPayload, &builderWithOtherPayload}) o->kind = bk::kKindIntrinsic;
  dictionary.intrinsicClass = bk::kIntrinsicDictionary;
  builderWithoutPayload.intrinsicClass = bk::kIntrinsicStringBuilder;
  builderWithOtherPayload.intrinsicClass = bk::kIntrinsicStringBuilder;
  builderWithOtherPayload.payload = &wrongKind;
  // Null is the one receiver that raises a null reference; the others are real objects of the
  // wrong sort and raise an invalid cast.
  struct Case {
    const char* why;
    bk::ObjectHeader* receiver;
    std::string expect;
  } cases[] = {
      {"null", nullptr, kNullReference},
      {"a string", S(u"abc"), kNotBuilder},
      {"a box", vm.NewBox(bk::Value::Int32(1), 0), kNotBuilder},
      {"a script instance", vm.NewInstance(vm.Type(kAbc)), kNotBuilder},
      {"another intrinsic object", &dictionary, kNotBuilder},
      {"a builder's class without a payload", &builderWithoutPayload, kNotBuilder},
      {"a builder's class with another payload", &builderWithOtherPayload, kNotBuilder},
  };
  bk::StringObject* text = S(u"t");
  // Sends each receiver through all three functions, as each must check it before touching the
  // buffer.
  for (const auto& c : cases) {
    EXPECT_EQ(Raised([&] { rt::StringBuilderBuffer(vm, c.receiver); }), c.expect) << c.why;
    EXPECT_EQ(Raised([&] { rt::StringBuilderAppendChar(vm, c.receiver, u'a'); }), c.expect) << c.why;
    EXPECT_EQ(Raised([&] { rt::StringBuilderAppendString(vm, c.receiver, text); }), c.expect) << c.why;
    EXPECT_EQ(Raised([&] { rt::StringBuilderAppendString(vm, c.receiver, nullptr); }), c.expect)
        << c.why << ": the receiver is checked even when there is nothing to append";
  }
  // Index 1 is the string row, so this line depends on the order of the cases. Both appends were
  // tried on that string, and its text must still be the original.
  EXPECT_EQ(TextOf(static_cast<bk::StringObject*>(cases[1].receiver)), "abc") << "a string is never written to";
}
