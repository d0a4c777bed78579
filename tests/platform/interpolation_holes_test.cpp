// The stand-in VM's text of interpolation holes: plain invariant numbers, the
// simple numeric formats, and what non-numbers write. These are the stand-in's
// own choices; the cases pin them so that texts built from holes stay stable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/text_builder.hpp"
#include "brennik/bkscript/vm.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;

namespace {

// Each value from kInt32 on is the index of its name in kHoleTypes, so both lists must change
// together and in the same order. kUntyped is -1 to stay outside the table.
enum Hole : int32_t { kUntyped = -1, kInt32, kUInt32, kByte, kSByte, kInt64, kUInt64, kBoolean, kChar, kSingle, kDouble, kString };
constexpr const char* kHoleTypes[] = {"System.Int32", "System.UInt32", "System.Byte",   "System.SByte",
                                      "System.Int64", "System.UInt64", "System.Boolean", "System.Char",
                                      "System.Single", "System.Double", "System.String"};

// The test framework builds a new fixture for each test, so every test has its own VM and objects
// made in one are not seen by another.
struct HoleVm : ::testing::Test {
  void SetUp() override {
    fmt::AssemblyImage image;
    // Rows are added in table order, which makes a Hole value usable as the row number of its
    // external type.
    for (const char* name : kHoleTypes) image.externals.push_back({name, fmt::kExternalType, 0, 0, 0});
    // The one type defined by the image itself gets index 0; NonNumbers creates an instance of it.
    image.types.push_back({"Thing", "Game", fmt::kNoToken, 0, 8, 8, 0, -1});
    std::string error;
    // A fatal failure in SetUp skips the test body, so no case runs on a VM without its types.
    ASSERT_TRUE(vm.LoadAssemblyBytes(fmt::WriteAssembly(image), &error)) << error;
  }
  std::string Text(Hole type, const bk::Value& v, std::string_view format = "") {
    // Setting the external bit on the row number gives the token to look up. An untyped hole
    // passes null instead, because -1 has every bit set and names no row.
    const bk::RtExternal* e = type == kUntyped ? nullptr : vm.External(type | bk::kExternalBit);
    std::string out;
    // The text comes as UTF-16 units. Anything outside ASCII becomes '?', so an unexpected
    // character shows up as a mismatch instead of being cut down to some other one.
    for (char16_t c : bk::InterpHoleText(vm, e, v, format)) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
  }
  bk::BkVm vm;
};

struct Case {
  const char* why;
  Hole type;
  bk::Value value;
  const char* format;
  const char* expect;
};

}  // namespace

TEST_F(HoleVm, IntegersAtTheirTypesWidth) {
  // The value brings the bits and the hole's type decides how they are read: -56 in a byte hole
  // keeps its low eight bits, 256 - 56 = 200, and -1 in a uint32 hole is 4294967295. Without a
  // type the value's own width and sign count. An int32 in an int64 hole must keep its sign.
  const Case cases[] = {
      {"plain", kInt32, bk::Value::Int32(42), "", "42"},
      {"negative", kInt32, bk::Value::Int32(-42), "", "-42"},
      {"untyped 32-bit", kUntyped, bk::Value::Int32(INT32_MIN), "", "-2147483648"},
      {"untyped 64-bit", kUntyped, bk::Value::Int64(INT64_MIN), "", "-9223372036854775808"},
      {"uint32 all ones", kUInt32, bk::Value::Int32(-1), "", "4294967295"},
      {"uint64 all ones", kUInt64, bk::Value::Int64(-1), "", "18446744073709551615"},
      {"byte held as a negative int32", kByte, bk::Value::Int32(-56), "", "200"},
      {"sbyte minimum", kSByte, bk::Value::Int32(-128), "", "-128"},
      {"an int64 hole given an int32", kInt64, bk::Value::Int32(-5), "", "-5"},
  };
  // Failures here are non-fatal, so one run reports every wrong case, each named by its `why`.
  for (const Case& c : cases) EXPECT_EQ(Text(c.type, c.value, c.format), c.expect) << c.why;
}

TEST_F(HoleVm, IntegerFormats) {
  // The digits after D are a minimum that leaves out the sign, so -5 with D3 is -005 and 12345
  // with D2 stays whole. X takes its width from the hole's type, so -1 gives eight F's as an int32
  // and two as an sbyte. A format that is not supported falls back to the plain number: 12 with
  // "0.00" is 12, not 12.00.
  const Case cases[] = {
      {"D pads with zeros", kInt32, bk::Value::Int32(7), "D2", "07"},
      {"D pads after the sign", kInt32, bk::Value::Int32(-5), "D3", "-005"},
      {"D never cuts", kInt32, bk::Value::Int32(12345), "D2", "12345"},
      {"lowercase letter", kInt32, bk::Value::Int32(7), "d3", "007"},
      {"N groups thousands", kInt32, bk::Value::Int32(1234567), "N0", "1,234,567"},
      {"N negative with decimals", kInt32, bk::Value::Int32(-1234), "N1", "-1,234.0"},
      {"N of three digits has no separator", kInt32, bk::Value::Int32(999), "N0", "999"},
      {"N without digits writes two decimals", kInt32, bk::Value::Int32(1000), "N", "1,000.00"},
      {"F of an integer", kInt32, bk::Value::Int32(5), "F1", "5.0"},
      {"X at the type's width", kInt32, bk::Value::Int32(-1), "X", "FFFFFFFF"},
      {"x lowercase", kInt32, bk::Value::Int32(255), "x4", "00ff"},
      {"X of an sbyte", kSByte, bk::Value::Int32(-1), "X", "FF"},
      {"X of an int64", kInt64, bk::Value::Int64(-2), "X", "FFFFFFFFFFFFFFFE"},
      {"G is plain", kInt32, bk::Value::Int32(-3), "G", "-3"},
      {"a custom pattern is plain", kInt32, bk::Value::Int32(12), "0.00", "12"},
      {"too many digits is plain", kInt32, bk::Value::Int32(12), "D100", "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.type, c.value, c.format), c.expect) << c.why;
}

// Fixed formats round by the exact binary value. 2.5 and -0.125 are true ties and move away from
// zero, to 3 and -0.13, while 1.005 is stored slightly below its decimal form and gives 1.00. The
// sign is settled after rounding, so -0.001 with F2 has none.
TEST_F(HoleVm, FloatsShortestAndFixed) {
  const double inf = std::numeric_limits<double>::infinity();
  // The shortest text depends on the width: 0.1f widened to a double is about 0.100000001490116,
  // so a float32 must be written with float32 digits to give 0.1. The plain form switches to an
  // exponent from 1e15 up and at 0.00001, and the exponent has at least two digits.
  const Case cases[] = {
      {"shortest round trip", kDouble, bk::Value::Float64(0.1), "", "0.1"},
      {"a float32 as a float32", kUntyped, bk::Value::Float32(0.1f), "", "0.1"},
      {"a float32 hole given a widened double", kSingle, bk::Value::Float64(static_cast<float>(0.3f)), "", "0.3"},
      {"a whole number", kDouble, bk::Value::Float64(3.0), "", "3"},
      {"fifteen digits stay fixed", kDouble, bk::Value::Float64(123456789012345.0), "", "123456789012345"},
      {"sixteen take an exponent", kDouble, bk::Value::Float64(1e15), "", "1E+15"},
      {"small stays fixed", kDouble, bk::Value::Float64(0.0001), "", "0.0001"},
      {"smaller takes an exponent", kDouble, bk::Value::Float64(0.00001), "", "1E-05"},
      {"mantissa digits", kDouble, bk::Value::Float64(-1.5e300), "", "-1.5E+300"},
      {"NaN", kDouble, bk::Value::Float64(std::nan("")), "", "NaN"},
      {"infinity", kDouble, bk::Value::Float64(inf), "", "Infinity"},
      {"negative infinity", kDouble, bk::Value::Float64(-inf), "F2", "-Infinity"},
      {"F rounds a tie away from zero", kDouble, bk::Value::Float64(2.5), "F0", "3"},
      {"F rounds a negative tie away from zero", kDouble, bk::Value::Float64(-0.125), "F2", "-0.13"},
      {"F below a tie in binary", kDouble, bk::Value::Float64(1.005), "F2", "1.00"},
      {"F carries into the integral digits", kDouble, bk::Value::Float64(99.5), "F0", "100"},
      {"F carries through nines", kDouble, bk::Value::Float64(9.96), "F1", "10.0"},
      {"F pads", kDouble, bk::Value::Float64(1.5), "F3", "1.500"},
      {"F without digits writes two", kDouble, bk::Value::Float64(2.0 / 3.0), "F", "0.67"},
      {"a result of zero has no sign", kDouble, bk::Value::Float64(-0.001), "F2", "0.00"},
      {"F of a large value", kDouble, bk::Value::Float64(1e20), "F0", "100000000000000000000"},
      {"N groups a float", kDouble, bk::Value::Float64(-1234567.891), "N2", "-1,234,567.89"},
      {"D of a float is plain", kDouble, bk::Value::Float64(2.5), "D3", "2.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.type, c.value, c.format), c.expect) << c.why;
}

TEST_F(HoleVm, NonNumbers) {
  // The pointer case reads this variable through its address, so it must stay alive until the loop
  // at the end has run.
  int32_t stored = 17;
  float floats[3] = {1, 2.5f, -3};
  bk::ObjectHeader* thing = vm.NewInstance(vm.Type(0));
  bk::Value loop;
  // The slot is declared first so that its own address can be stored in it. The table holds a
  // copy, but that copy still points at `loop`, which points at itself, so following pointers
  // without a bound would never finish. The expected result is empty text.
  loop = bk::Value::Pointer(&loop, bk::pointee::kWholeValue);
  // A box carries its own type, which stands in for the missing hole type: an int32 1 boxed as a
  // Boolean writes True, and a boxed 5 still takes D2 and writes 05. A pointer is followed to its
  // target before formatting, so 17 with D3 gives 017.
  const Case cases[] = {
      {"true", kBoolean, bk::Value::Int32(1), "", "True"},
      {"any non-zero is true", kBoolean, bk::Value::Int32(-2), "", "True"},
      {"false", kBoolean, bk::Value::Int32(0), "", "False"},
      {"a char", kChar, bk::Value::Int32('A'), "", "A"},
      {"null", kString, bk::Value::Null(), "", ""},
      {"a string ignores the format", kString, bk::Value::Object(vm.NewString(u"abc")), "D5", "abc"},
      {"a box as its declared type", kUntyped, bk::Value::Object(vm.NewBox(bk::Value::Int32(1), kBoolean | bk::kExternalBit)), "",
       "True"},
      {"a boxed number takes the format", kUntyped,
       bk::Value::Object(vm.NewBox(bk::Value::Int32(5), kInt32 | bk::kExternalBit)), "D2", "05"},
      {"a builder's text", kUntyped, bk::Value::Object(vm.NewStringBuilder(u"built")), "", "built"},
      {"an instance's type name", kUntyped, bk::Value::Object(thing), "", "Game.Thing"},
      {"through a pointer", kInt32, bk::Value::Pointer(&stored, bk::pointee::kInt32), "D3", "017"},
      {"a slot that points at itself ends", kUntyped, loop, "", ""},
      {"a vector", kUntyped, bk::Value::Vector(floats, 3), "", "(1, 2.5, -3)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.type, c.value, c.format), c.expect) << c.why;
}
