// Text helpers of the native bodies: joining strings, building interpolated
// strings, reading characters, enum values as text, and StringBuilder access.
// Texts are UTF-16 code units, measured and compared as units; nothing here
// decodes surrogate pairs. Joining and appending never fail on bad operands:
// a null reference or an object that is not a string counts as the empty text.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "brennik/bkscript/text_builder.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/checks.hpp"

namespace orv::rt {

namespace bk = brennik::bkscript;

// ---- text of string objects ----

// One shared, immutable empty text, made on first use.
inline const std::u16string& EmptyText() {
  static const std::u16string empty;
  return empty;
}

inline bool IsStringObject(const bk::ObjectHeader* object) {
  return object != nullptr && object->kind == bk::kKindString;
}

// The text of a string object; the empty text for null or any other object.
inline std::u16string_view StringText(const bk::ObjectHeader* object) {
  if (!IsStringObject(object)) return EmptyText();
  const auto* s = static_cast<const bk::StringObject*>(object);
  return {s->units, static_cast<size_t>(s->length)};
}

// A new string object from a text, as a value (tag 0 when the VM gives none).
bk::Value StringValue(bk::BkVm& vm, std::u16string_view text);

// ---- joining ----

// A new string holding the operands' texts in order; the result is allocated
// once, at its final length, and never null.
bk::StringObject* ConcatStrings2(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b);
bk::StringObject* ConcatStrings3(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b,
                                 const bk::ObjectHeader* c);
bk::StringObject* ConcatStrings4(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b,
                                 const bk::ObjectHeader* c, const bk::ObjectHeader* d);

// ---- interpolation ----
//
// A body builds an interpolated string in a buffer of its own: it empties the
// buffer, appends literal pieces and holes in order, and finishes. Finishing
// leaves the buffer empty with its capacity kept, so a reused buffer stops
// allocating once it has grown to the longest text it builds.

inline void AppendStringObject(std::u16string& buffer, const bk::ObjectHeader* object) {
  buffer.append(StringText(object));
}

inline void AppendCodeUnit(std::u16string& buffer, char16_t unit) { buffer.push_back(unit); }

// The value in decimal, as "%lld" writes it, each character one code unit.
inline void AppendInt64Text(std::u16string& buffer, int64_t value) {
  char digits[32];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  // Widened on the stack: appending a range of another character type would
  // build a temporary string first.
  char16_t units[32];
  size_t n = static_cast<size_t>(end - digits);
  for (size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(digits[i]);
  buffer.append(units, n);
}

inline void AppendInt32Text(std::u16string& buffer, int32_t value) { AppendInt64Text(buffer, value); }

// A hole of any other type: the VM writes it. `holeType` is the external record
// of the hole's static type; `format` the format string object, or null.
void AppendInterpolationHole(bk::BkVm& vm, std::u16string& buffer, const bk::RtExternal* holeType,
                             const bk::Value& value, const bk::ObjectHeader* format);

// The buffer's text as a new string; the buffer is left empty.
bk::StringObject* FinishInterpolation(bk::BkVm& vm, std::u16string& buffer);

// ---- characters, length, equality ----

[[noreturn]] void ThrowStringIndex(bk::BkVm& vm);

// The code unit at `index`; null raises the null-reference exception, an
// index outside [0, length) the index exception.
inline char16_t CharAt(bk::BkVm& vm, const bk::StringObject* s, int32_t index) {
  CheckNotNull(vm, s);
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(s->length)) [[unlikely]]
    ThrowStringIndex(vm);
  return s->units[index];
}

inline int32_t StringLength(bk::BkVm& vm, const bk::StringObject* s) { return CheckNotNull(vm, s)->length; }

// The same reference (both null included), or two strings of the same units.
inline bool StringEquals(const bk::StringObject* a, const bk::StringObject* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr || a->length != b->length) return false;
  return std::u16string_view(a->units, static_cast<size_t>(a->length)) ==
         std::u16string_view(b->units, static_cast<size_t>(b->length));
}

// ---- enum values as text ----

struct EnumUnderlyingType {
  const char* keyword;
  const char* typeName;
  uint8_t bits;
  bool isUnsigned;
};

inline constexpr EnumUnderlyingType EnumUnderlyingTypes[8] = {
    {"byte", "System.Byte", 8, true},     {"sbyte", "System.SByte", 8, false},
    {"short", "System.Int16", 16, false}, {"ushort", "System.UInt16", 16, true},
    {"int", "System.Int32", 32, false},   {"uint", "System.UInt32", 32, true},
    {"long", "System.Int64", 64, false},  {"ulong", "System.UInt64", 64, true},
};

// A width code: the bits in the low byte, kEnumWidthUnsigned when unsigned;
// 0 (no known underlying type) is read as signed 64 bits.
inline constexpr uint16_t kEnumWidthUnsigned = 0x100;

inline constexpr int EnumWidthBits(uint16_t widthCode) { return widthCode & 0xFF; }

// The width code of an underlying type named by keyword or type name, else 0.
uint16_t EnumWidthCode(std::string_view typeName);

// The width code of an enum type: from its first instance field whose declared
// type is a base-library type (the field that holds the value).
uint16_t EnumUnderlyingWidth(bk::BkVm& vm, const bk::RtType* enumType);

// v cut to the width's low bits; unchanged for a width of 0 or 64 bits.
inline constexpr uint64_t MaskToEnumWidth(uint64_t v, uint16_t widthCode) {
  int bits = EnumWidthBits(widthCode);
  if (bits == 0 || bits >= 64) return v;
  return v & ((uint64_t{1} << bits) - 1);
}

// v read at the width (64 signed bits when the width is 0): its magnitude,
// the masked value, and whether it is negative.
void DecimalParts(int64_t v, uint16_t widthCode, uint64_t& magnitude, uint64_t& masked, bool& negative);

// "-" for a negative value, then the magnitude's digits.
std::u16string DecimalText(uint64_t magnitude, bool negative);

// The names of the members that compose v, joined by ", " in ascending order
// of value; empty when v is 0, the type has no constants, or members cannot
// compose v exactly.
std::u16string EnumFlagsText(const bk::RtType* enumType, int64_t v, uint16_t widthCode);

// The member whose value equals v at the enum's width; else the composed
// flags text (a flags enum, or forceFlags); else v in decimal.
std::u16string EnumName(bk::BkVm& vm, const bk::RtType* enumType, int64_t v, bool forceFlags);

// EnumName of a value given as a tagged value, as a new string value. A
// managed pointer is read through first; int32 is sign-extended, a float
// truncated toward zero, anything else is 0.
bk::Value EnumToString(bk::BkVm& vm, const bk::RtType* enumType, const bk::Value& value);

// ---- StringBuilder ----

[[noreturn]] void ThrowNotStringBuilder(bk::BkVm& vm);

// The buffer of a StringBuilder; null raises the null-reference exception,
// any other object "not a StringBuilder".
inline std::u16string& StringBuilderBuffer(bk::BkVm& vm, bk::ObjectHeader* object) {
  CheckNotNull(vm, object);
  if (!bk::IsStringBuilder(object)) [[unlikely]]
    ThrowNotStringBuilder(vm);
  return bk::StringBuilderPayloadBuffer(object);
}

inline bk::ObjectHeader* StringBuilderAppendChar(bk::BkVm& vm, bk::ObjectHeader* builder, char16_t unit) {
  StringBuilderBuffer(vm, builder).push_back(unit);
  return builder;
}

// Appends nothing for a null or non-string argument; the receiver is checked first.
inline bk::ObjectHeader* StringBuilderAppendString(bk::BkVm& vm, bk::ObjectHeader* builder, const bk::ObjectHeader* s) {
  StringBuilderBuffer(vm, builder).append(StringText(s));
  return builder;
}

}  // namespace orv::rt
