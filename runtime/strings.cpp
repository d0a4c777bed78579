/*
 * Builds text results for the native bodies: joined strings, interpolated strings and enum values
 * as text. The Concat functions turn their operands into views and share JoinTexts. Enum text
 * starts from the width of the underlying type: values and member constants are cut to it before
 * they are compared, and EnumName goes from an exact member to composed flags to decimal digits,
 * taking the first that yields text.
 */
#include "runtime/strings.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/values.hpp"

namespace orv::rt {

bk::Value StringValue(bk::BkVm& vm, std::u16string_view text) { return bk::Value::Object(vm.NewString(text)); }

// ---- joining ----

namespace {

// One allocation at the final length, one copy of each part.
template <size_t N>
bk::StringObject* JoinTexts(bk::BkVm& vm, const std::u16string_view (&parts)[N]) {
  size_t total = 0;
  for (std::u16string_view p : parts) total += p.size();
  // A string's length is an int32, so the size_t sum is checked before the cast below could change
  // it.
  if (total > static_cast<size_t>(std::numeric_limits<int32_t>::max())) [[unlikely]]
    vm.Throw("System.OutOfMemoryException", "the joined text is too long for a string");
  bk::StringObject* s = vm.AllocateString(static_cast<int32_t>(total));
  char16_t* out = s->units;
  for (std::u16string_view p : parts) {
    if (!p.empty()) std::memcpy(out, p.data(), p.size() * sizeof(char16_t));
    out += p.size();
  }
  return s;
}

}  // namespace

bk::StringObject* ConcatStrings2(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b) {
  const std::u16string_view parts[] = {StringText(a), StringText(b)};
  return JoinTexts(vm, parts);
}

bk::StringObject* ConcatStrings3(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b,
                                 const bk::ObjectHeader* c) {
  const std::u16string_view parts[] = {StringText(a), StringText(b), StringText(c)};
  return JoinTexts(vm, parts);
}

bk::StringObject* ConcatStrings4(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b,
                                 const bk::ObjectHeader* c, const bk::ObjectHeader* d) {
  const std::u16string_view parts[] = {StringText(a), StringText(b), StringText(c), StringText(d)};
  return JoinTexts(vm, parts);
}

// ---- interpolation ----

void AppendInterpolationHole(bk::BkVm& vm, std::u16string& buffer, const bk::RtExternal* holeType,
                             const bk::Value& value, const bk::ObjectHeader* format) {
  std::string formatText = IsStringObject(format) ? vm.StringOf(bk::Value::Object(format)) : std::string();
  buffer += bk::InterpHoleText(vm, holeType, value, formatText);
}

bk::StringObject* FinishInterpolation(bk::BkVm& vm, std::u16string& buffer) {
  bk::StringObject* s = vm.NewString(buffer);
  buffer.clear();
  return s;
}

// ---- characters ----

void ThrowStringIndex(bk::BkVm& vm) { vm.Throw("System.IndexOutOfRangeException", "string index"); }

// ---- enum values as text ----

uint16_t EnumWidthCode(std::string_view typeName) {
  // Names must match exactly: "ushort" and "System.UInt16" both give 16 | 0x100 = 0x110, "int"
  // gives 0x20.
  for (const EnumUnderlyingType& t : EnumUnderlyingTypes)
    if (typeName == t.keyword || typeName == t.typeName) return static_cast<uint16_t>(t.bits | (t.isUnsigned ? kEnumWidthUnsigned : 0));
  return 0;
}

uint16_t EnumUnderlyingWidth(bk::BkVm& vm, const bk::RtType* enumType) {
  if (enumType == nullptr) return 0;
  for (int32_t i = 0; i < enumType->fieldCount; ++i) {
    const bk::RtField* f = enumType->fields[i];
    // Enum members are constant fields, so these are passed over to reach the instance field that
    // holds the value.
    if ((f->flags & (bk::kFieldStatic | bk::kFieldConstant)) != 0) continue;
    if (f->typeToken < 0 || (f->typeToken & bk::kExternalBit) == 0) continue;
    const bk::RtExternal* e = vm.External(f->typeToken);
    return e != nullptr ? EnumWidthCode(e->name) : 0;
  }
  return 0;
}

// The same bits read differently by sign: v = 255 gives magnitude 255 with code 0x108 (byte), but
// with code 8 (sbyte) the shift is 56, the signed value -1, the magnitude 1 and negative true.
// masked is 255 in both.
void DecimalParts(int64_t v, uint16_t widthCode, uint64_t& magnitude, uint64_t& masked, bool& negative) {
  int bits = EnumWidthBits(widthCode);
  if (bits == 0 || bits > 64) bits = 64;
  masked = MaskToEnumWidth(static_cast<uint64_t>(v), static_cast<uint16_t>(bits));
  if ((widthCode & kEnumWidthUnsigned) != 0) {
    magnitude = masked;
    negative = false;
    return;
  }
  // Sign-extend from the width; the magnitude of the minimum is 2^(bits-1),
  // which unsigned negation gives exactly.
  int shift = 64 - bits;
  int64_t signedValue = static_cast<int64_t>(masked << shift) >> shift;
  negative = signedValue < 0;
  magnitude = negative ? 0 - static_cast<uint64_t>(signedValue) : static_cast<uint64_t>(signedValue);
}

std::u16string DecimalText(uint64_t magnitude, bool negative) {
  // 24 chars hold a sign and the 20 digits of the largest uint64_t, so to_chars cannot run out of
  // room.
  char digits[24];
  char* start = digits;
  if (negative) *start = '-';
  auto [end, ec] = std::to_chars(digits + (negative ? 1 : 0), digits + sizeof digits, magnitude);
  return std::u16string(start, end);
}

namespace {

void AppendName(std::u16string& out, const bk::RtField* field) { bk::AppendUtf8AsUtf16(out, field->name); }

bool IsConstant(const bk::RtField* f) { return (f->flags & bk::kFieldConstant) != 0; }

}  // namespace

std::u16string EnumFlagsText(const bk::RtType* enumType, int64_t v, uint16_t widthCode) {
  uint64_t rest = MaskToEnumWidth(static_cast<uint64_t>(v), widthCode);
  if (rest == 0 || enumType == nullptr) return {};
  struct Member {
    uint64_t value;
    const bk::RtField* field;
    bool taken;
  };
  std::vector<Member> members;
  members.reserve(static_cast<size_t>(enumType->fieldCount));
  for (int32_t i = 0; i < enumType->fieldCount; ++i) {
    const bk::RtField* f = enumType->fields[i];
    // Constants are cut like v: an sbyte member of -1 becomes 255, and uncut its high bits would
    // never fit in rest.
    if (IsConstant(f)) members.push_back({MaskToEnumWidth(static_cast<uint64_t>(f->constant), widthCode), f, false});
  }
  if (members.empty()) return {};
  // Equal values keep their declaration order, so the walk from the top meets the last declared
  // first; once it is taken its bits are gone from rest and a non-zero twin no longer fits.
  std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.value < b.value; });
  // From the largest down, without stopping at 0: a member that fits what is
  // left is taken. A zero-valued member always fits, so any zero member but
  // the smallest is taken; the smallest is skipped when it is 0.
  for (size_t i = members.size(); i-- > 0;) {
    uint64_t c = members[i].value;
    if (i == 0 && c == 0) continue;
    if ((rest & c) == c) {
      members[i].taken = true;
      // c is a subset of rest, so subtracting clears exactly its bits: with members 1, 2 and 4, v
      // = 5 takes 4, then 1, and the names still come out in ascending order.
      rest -= c;
    }
  }
  // Bits that no member covers discard the whole result: v = 5 with members 1 and 2 leaves 4, and
  // EnumName then writes "5".
  if (rest != 0) return {};
  std::u16string text;
  for (const Member& m : members) {
    if (!m.taken) continue;
    if (!text.empty()) text += u", ";
    AppendName(text, m.field);
  }
  return text;
}

std::u16string EnumName(bk::BkVm& vm, const bk::RtType* enumType, int64_t v, bool forceFlags) {
  uint16_t width = EnumUnderlyingWidth(vm, enumType);
  uint64_t masked = MaskToEnumWidth(static_cast<uint64_t>(v), width);
  if (enumType != nullptr) {
    for (int32_t i = 0; i < enumType->fieldCount; ++i) {
      const bk::RtField* f = enumType->fields[i];
      // Fields are tried in order, so the first of several members with the same value gives the
      // name.
      if (IsConstant(f) && MaskToEnumWidth(static_cast<uint64_t>(f->constant), width) == masked) {
        std::u16string name;
        AppendName(name, f);
        return name;
      }
    }
    if ((enumType->flags & bk::kTypeFlagsAttribute) != 0 || forceFlags) {
      std::u16string flags = EnumFlagsText(enumType, v, width);
      if (!flags.empty()) return flags;
    }
  }
  // Reached also for a null type, whose width 0 means signed 64 bits, and for 0 with no zero
  // member, since EnumFlagsText returns empty text for it.
  uint64_t magnitude = 0, maskedValue = 0;
  bool negative = false;
  DecimalParts(v, width, magnitude, maskedValue, negative);
  return DecimalText(magnitude, negative);
}

bk::Value EnumToString(bk::BkVm& vm, const bk::RtType* enumType, const bk::Value& value) {
  bk::Value v = value.tag == bk::kTagPointer ? bk::LoadThrough(value) : value;
  // forceFlags is false here, so only the type's own flags bit allows composed names.
  return StringValue(vm, EnumName(vm, enumType, ValueToInt64(v), false));
}

// ---- StringBuilder ----

void ThrowNotStringBuilder(bk::BkVm& vm) { vm.Throw("System.InvalidCastException", "not a StringBuilder"); }

}  // namespace orv::rt
