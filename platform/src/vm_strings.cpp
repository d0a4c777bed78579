// Strings the VM makes for native code: strings filled in place, string
// builders, and the text of interpolation holes.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "brennik/bkscript/text_builder.hpp"
#include "brennik/bkscript/vm.hpp"
#include "heap.hpp"
#include "text.hpp"

namespace brennik::bkscript {

StringObject* BkVm::AllocateString(int32_t length) {
  if (length < 0) Throw("System.OutOfMemoryException", "a string longer than the VM can hold");
  size_t bytes = sizeof(StringObject) + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
  auto* s = static_cast<StringObject*>(heap_->Allocate(bytes, kKindString, BuiltinType("System.String")));
  s->units = reinterpret_cast<char16_t*>(s + 1);
  s->length = length;
  s->capacity = length;
  return s;
}

IntrinsicObject* BkVm::NewStringBuilder(std::u16string_view text) {
  std::unique_ptr<IntrinsicPayload, void (*)(IntrinsicPayload*)> owned(
      new StringBuilderPayload, [](IntrinsicPayload* p) { delete static_cast<StringBuilderPayload*>(p); });
  auto* payload = static_cast<StringBuilderPayload*>(owned.get());
  payload->buffer.assign(text);
  stringBuilderPayloads.push_back(std::move(owned));
  auto* o = static_cast<IntrinsicObject*>(
      heap_->Allocate(sizeof(IntrinsicObject), kKindIntrinsic, BuiltinType("System.Text.StringBuilder")));
  o->intrinsicClass = kIntrinsicStringBuilder;
  o->payload = payload;
  return o;
}

void AppendUtf8AsUtf16(std::u16string& out, std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    out += Utf8ToUtf16(utf8);
    return;
  }
  // Widened in place: appending a range of chars would build a temporary.
  size_t at = out.size();
  out.resize(at + utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) out[at + i] = static_cast<char16_t>(utf8[i]);
}

// ---- interpolation holes ----
//
// How the stand-in writes a hole (the base library's invariant culture, kept
// simple):
// - null, and a null reference, write nothing;
// - a string writes its text, a StringBuilder its buffer, a box its content
//   as the box's declared type, any other object its type's full name;
// - a managed pointer is read through first;
// - booleans write "True" or "False", a char its code unit;
// - integers write plain decimal at the width and signedness of the hole's
//   type (int32 for an untyped 32-bit value, int64 for a 64-bit one);
// - floats write the shortest text that reads back to the same value, with
//   an exponent ("1E+15", "1E-05") once the point would sit more than 15
//   digits left or 4 places right of the first digit; "NaN", "Infinity",
//   "-Infinity"; a float32 is written as a float32, not as its widened double;
// - inline vectors write "(x, y, z)" with floats as above.
// Formats: "D<n>" pads an integer with zeros to n digits; "F<n>" writes n
// decimals (2 when n is missing), "N<n>" the same with "," between groups of
// three digits; "X<n>"/"x<n>" writes an integer's two's-complement hex at its
// width, padded to n digits. Rounding is half away from zero on the value's
// exact binary value; a result that rounds to zero carries no minus sign.
// n above 99, "G", an empty format and every other format (custom patterns
// included) write the plain text; "D" and "X" of a float write it plainly too.
// Format letters are case-insensitive except that "x" writes lowercase hex.

namespace {

enum class HoleKind : uint8_t { kNone, kInteger, kBoolean, kChar, kSingle, kDouble };

struct HoleTypeInfo {
  std::string_view name;
  HoleKind kind;
  uint8_t bits;
  bool isUnsigned;
};

constexpr HoleTypeInfo kHoleTypes[] = {
    {"System.Boolean", HoleKind::kBoolean, 32, false}, {"System.Char", HoleKind::kChar, 16, true},
    {"System.SByte", HoleKind::kInteger, 8, false},    {"System.Byte", HoleKind::kInteger, 8, true},
    {"System.Int16", HoleKind::kInteger, 16, false},   {"System.UInt16", HoleKind::kInteger, 16, true},
    {"System.Int32", HoleKind::kInteger, 32, false},   {"System.UInt32", HoleKind::kInteger, 32, true},
    {"System.Int64", HoleKind::kInteger, 64, false},   {"System.UInt64", HoleKind::kInteger, 64, true},
    {"System.Single", HoleKind::kSingle, 32, false},   {"System.Double", HoleKind::kDouble, 64, false},
};

HoleTypeInfo InfoOf(const RtExternal* type) {
  if (type != nullptr)
    for (const HoleTypeInfo& t : kHoleTypes)
      if (t.name == type->name) return t;
  return {"", HoleKind::kNone, 0, false};
}

struct NumberFormat {
  char letter = 0;  // 0: plain text
  int precision = -1;
  bool lowerHex = false;
};

NumberFormat ParseFormat(std::string_view f) {
  NumberFormat n;
  if (f.empty()) return n;
  char c = f[0];
  char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper != 'D' && upper != 'F' && upper != 'N' && upper != 'X') return n;
  std::string_view digits = f.substr(1);
  if (digits.size() > 2) return n;
  int precision = -1;
  if (!digits.empty()) {
    precision = 0;
    for (char d : digits) {
      if (d < '0' || d > '9') return n;
      precision = precision * 10 + (d - '0');
    }
  }
  n.letter = upper;
  n.precision = precision;
  n.lowerHex = c == 'x';
  return n;
}

// Digits of `integral` with "," between groups of three when `group` is set.
void AppendIntegral(std::string& out, std::string_view integral, bool group) {
  if (!group) {
    out += integral;
    return;
  }
  size_t lead = integral.size() % 3 == 0 ? 3 : integral.size() % 3;
  out += integral.substr(0, lead);
  for (size_t i = lead; i < integral.size(); i += 3) {
    out += ',';
    out += integral.substr(i, 3);
  }
}

// Magnitude digits, sign, and the F/N/D layout shared by integers and floats.
void AppendFixed(std::string& out, bool negative, std::string_view integral, std::string_view fraction, bool group) {
  bool zero = integral.find_first_not_of('0') == std::string_view::npos &&
              fraction.find_first_not_of('0') == std::string_view::npos;
  if (negative && !zero) out += '-';
  AppendIntegral(out, integral, group);
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
}

void AppendInteger(std::string& out, uint64_t magnitude, bool negative, uint64_t bitsAtWidth, const NumberFormat& f) {
  char digits[24];
  if (f.letter == 'X') {
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, bitsAtWidth, 16);
    std::string_view hex(digits, static_cast<size_t>(end - digits));
    for (int pad = f.precision - static_cast<int>(hex.size()); pad > 0; --pad) out += '0';
    for (char c : hex) out += f.lowerHex ? c : static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    return;
  }
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
  std::string_view text(digits, static_cast<size_t>(end - digits));
  if (f.letter == 'D') {
    if (negative) out += '-';
    for (int pad = f.precision - static_cast<int>(text.size()); pad > 0; --pad) out += '0';
    out += text;
    return;
  }
  if (f.letter == 'F' || f.letter == 'N') {
    std::string zeros(static_cast<size_t>(f.precision < 0 ? 2 : f.precision), '0');
    AppendFixed(out, negative, text, zeros, f.letter == 'N');
    return;
  }
  if (negative) out += '-';
  out += text;
}

// The shortest digits that read back as the same value, laid out as the base
// library writes a number without a format.
template <typename F>
void AppendShortest(std::string& out, F v) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-Infinity" : "Infinity";
    return;
  }
  if (std::signbit(v)) out += '-';
  v = std::fabs(v);
  if (v == 0) {
    out += '0';
    return;
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
  std::string_view sci(buffer, static_cast<size_t>(end - buffer));
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  int pointAt = exponent + 1;  // digits before the decimal point
  if (pointAt > 15 || pointAt < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (pointAt <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-pointAt), '0');
    out += digits;
  } else if (static_cast<size_t>(pointAt) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(pointAt) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(pointAt));
    out += '.';
    out.append(digits, static_cast<size_t>(pointAt));
  }
}

// n decimals, rounded half away from zero. The C library prints the exact
// binary value rounded to nearest, which differs only on an exact tie, where
// it picks the even digit. A value is a tie at n decimals exactly when its
// lowest set bit is 2^-(n+1) (v * 2 * 10^n is then odd); a tie is printed one
// place further, exactly, and rounded up by hand.
void AppendFixedDouble(std::string& out, double v, int decimals, bool group) {
  if (std::isnan(v) || std::isinf(v)) {
    AppendShortest(out, v);
    return;
  }
  double a = std::fabs(v);
  double scaled = a < 0x1p53 ? std::ldexp(a, decimals + 1) : 0.5;
  bool tie = scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0;
  char buffer[512];  // 309 integral digits, the point, at most 100 decimals
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals + (tie ? 1 : 0), a);
  std::string_view text(buffer);
  size_t point = text.find('.');
  std::string integral(text.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
  if (tie) {
    fraction.pop_back();  // the 5 of the tie
    int i = static_cast<int>(fraction.size()) - 1;
    for (; i >= 0 && fraction[static_cast<size_t>(i)] == '9'; --i) fraction[static_cast<size_t>(i)] = '0';
    if (i >= 0) {
      ++fraction[static_cast<size_t>(i)];
    } else {
      int j = static_cast<int>(integral.size()) - 1;
      for (; j >= 0 && integral[static_cast<size_t>(j)] == '9'; --j) integral[static_cast<size_t>(j)] = '0';
      if (j >= 0) ++integral[static_cast<size_t>(j)];
      else integral.insert(integral.begin(), '1');
    }
  }
  AppendFixed(out, std::signbit(v), integral, fraction, group);
}

void AppendFloat(std::string& out, double v, bool single, const NumberFormat& f) {
  if (f.letter == 'F' || f.letter == 'N') {
    AppendFixedDouble(out, v, f.precision < 0 ? 2 : f.precision, f.letter == 'N');
  } else if (single) {
    AppendShortest(out, static_cast<float>(v));
  } else {
    AppendShortest(out, v);
  }
}

// Boxes and pointers are followed this far; a value slot that points at
// itself, or a box holding a box, ends there instead of looping.
constexpr int kMaxIndirections = 4;

void AppendHole(BkVm& vm, std::u16string& out, const RtExternal* holeType, const Value& value, std::string_view format,
                int depth);

void AppendNumberHole(std::u16string& out, const HoleTypeInfo& type, const Value& v, const NumberFormat& f) {
  std::string text;
  if (v.tag == kTagFloat64) {
    AppendFloat(text, v.AsDouble(), v.sub == kSubFloat32 || type.kind == HoleKind::kSingle, f);
  } else {
    int bits = type.kind == HoleKind::kInteger ? type.bits : v.tag == kTagInt64 ? 64 : 32;
    bool isUnsigned = type.kind == HoleKind::kInteger && type.isUnsigned;
    uint64_t raw = v.tag == kTagInt64 ? v.payload : static_cast<uint64_t>(static_cast<int64_t>(v.AsInt32()));
    uint64_t atWidth = bits == 64 ? raw : raw & ((uint64_t{1} << bits) - 1);
    bool negative = false;
    uint64_t magnitude = atWidth;
    if (!isUnsigned) {
      uint64_t sign = uint64_t{1} << (bits - 1);
      if ((atWidth & sign) != 0) {
        negative = true;
        magnitude = (~atWidth + 1) & (bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1);
      }
    }
    AppendInteger(text, magnitude, negative, atWidth, f);
  }
  AppendUtf8AsUtf16(out, text);
}

void AppendObjectHole(BkVm& vm, std::u16string& out, ObjectHeader* o, std::string_view format, int depth) {
  switch (o->kind) {
    case kKindString: {
      auto* s = static_cast<StringObject*>(o);
      out.append(s->units, static_cast<size_t>(s->length));
      return;
    }
    case kKindBox: {
      auto* box = static_cast<BoxObject*>(o);
      if (depth < kMaxIndirections) AppendHole(vm, out, vm.External(box->typeToken), box->value, format, depth + 1);
      return;
    }
    default:
      if (IsStringBuilder(o)) {
        out += StringBuilderPayloadBuffer(o);
        return;
      }
      if (o->type != nullptr) AppendUtf8AsUtf16(out, o->type->fullName);
      return;
  }
}

void AppendHole(BkVm& vm, std::u16string& out, const RtExternal* holeType, const Value& value, std::string_view format,
                int depth) {
  HoleTypeInfo type = InfoOf(holeType);
  switch (value.tag) {
    case kTagNull: return;
    case kTagObject: AppendObjectHole(vm, out, value.AsObject(), format, depth); return;
    case kTagPointer:
      if (depth < kMaxIndirections) AppendHole(vm, out, holeType, LoadThrough(value), format, depth + 1);
      return;
    case kTagVector: {
      std::string text = "(";
      for (int i = 0; i < value.sub && i < 4; ++i) {
        if (i > 0) text += ", ";
        AppendShortest(text, value.Floats()[i]);
      }
      text += ')';
      AppendUtf8AsUtf16(out, text);
      return;
    }
    case kTagInt32:
    case kTagInt64:
      if (type.kind == HoleKind::kBoolean) {
        out += (value.tag == kTagInt64 ? value.payload : static_cast<uint32_t>(value.payload)) != 0 ? u"True" : u"False";
        return;
      }
      if (type.kind == HoleKind::kChar) {
        out += static_cast<char16_t>(value.payload);
        return;
      }
      [[fallthrough]];
    case kTagFloat64: AppendNumberHole(out, type, value, ParseFormat(format)); return;
    default: return;
  }
}

}  // namespace

std::u16string InterpHoleText(BkVm& vm, const RtExternal* holeType, const Value& value, std::string_view format) {
  std::u16string out;
  AppendHole(vm, out, holeType, value, format, 0);
  return out;
}

}  // namespace brennik::bkscript
