// The engine's field-text parser and formatter (api_reflection.hpp).
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "brennik/bkscript/api_reflection.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

// Being noreturn lets ScriptFieldParse_Bool end without a return value; that holds only as long as
// vm.Throw does not return.
[[noreturn]] void Refuse(BkVm& vm) { vm.Throw("System.FormatException", "The input string was not in a correct format."); }

std::string TextOf(BkVm& vm, const Value& text) {
  ObjectHeader* o = ValueToObject(NullObjectAsNull(text));
  // Null and objects of other kinds are refused just like malformed text.
  if (o == nullptr || o->kind != kKindString) Refuse(vm);
  return vm.StringOf(text);
}

// The result is a view into the caller's characters, so the string behind it must outlive it.
std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

template <typename I>
I ReadInteger(BkVm& vm, std::string_view s) {
  s = Trim(s);
  // from_chars takes no leading plus sign, so one is dropped here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  I v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "12x" stops at the x and is refused. Overflow comes back in
  // r.ec, as with "2147483648" for an int32_t, and a minus sign is an error for unsigned types.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) Refuse(vm);
  return v;
}

float ReadFloat(BkVm& vm, std::string_view s) {
  s = Trim(s);
  // These three spellings are the ones FloatText writes, so its output reads back.
  if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (s == "Infinity") return std::numeric_limits<float>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) Refuse(vm);
  return v;
}

std::string FloatText(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same float, such
  // as 0.1. It adds no terminator, so the length comes from r.ptr.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
  return std::string(buffer, static_cast<size_t>(r.ptr - buffer));
}

Value Text(BkVm& vm, const std::string& s) { return Value::Object(vm.NewStringUtf8(s)); }

// Folds only the ASCII letters, so the result does not depend on the locale.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The enum's members: its constant fields, in declaration order.
template <typename F>
void ForEachMember(const RtType* type, F&& f) {
  // With no type there are no members: parsing then refuses the text and formatting falls back to
  // the number.
  if (type == nullptr) return;
  for (int32_t i = 0; i < type->fieldCount; ++i)
    if ((type->fields[i]->flags & kFieldConstant) != 0 && f(*type->fields[i])) return;
}

}  // namespace

Value ScriptFieldParse_Int(BkVm& vm, Value text) { return Value::Int32(ReadInteger<int32_t>(vm, TextOf(vm, text))); }
Value ScriptFieldParse_UInt(BkVm& vm, Value text) {
  // The unsigned bits travel in a signed slot: 4294967295 is stored as -1, and the cast in
  // ScriptFieldParse_FormatUInt turns it back.
  return Value::Int32(static_cast<int32_t>(ReadInteger<uint32_t>(vm, TextOf(vm, text))));
}
Value ScriptFieldParse_Long(BkVm& vm, Value text) { return Value::Int64(ReadInteger<int64_t>(vm, TextOf(vm, text))); }
Value ScriptFieldParse_Float(BkVm& vm, Value text) { return Value::Float32(ReadFloat(vm, TextOf(vm, text))); }

Value ScriptFieldParse_Bool(BkVm& vm, Value text) {
  // Kept in a local because the trimmed view below points into it.
  const std::string all = TextOf(vm, text);
  std::string_view s = Trim(all);
  if (SameIgnoringCase(s, "true")) return Value::Int32(1);
  if (SameIgnoringCase(s, "false")) return Value::Int32(0);
  Refuse(vm);
}

Value ScriptFieldParse_Vec3(BkVm& vm, Value text) {
  std::string all = TextOf(vm, text);
  std::string_view s = Trim(all);
  // Parentheses are optional but come off only as a pair; in "(1, 2, 3" the first part stays "(1"
  // and ReadFloat refuses it.
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
  float f[3] = {};
  for (int i = 0; i < 3; ++i) {
    size_t comma = s.find(',');
    // The first two parts must be followed by a comma and the third must not: "1,2" fails at i = 1
    // and "1,2,3,4" at i = 2.
    if ((i < 2) != (comma != std::string_view::npos)) Refuse(vm);
    // For the last part comma is npos, and substr then takes all that is left.
    f[i] = ReadFloat(vm, s.substr(0, comma));
    s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
  }
  return Value::Vector(f, 3);
}

Value ScriptFieldParse_Enum(BkVm& vm, TypeArg type, Value text) {
  // The temporary text lives until the end of this statement, long enough for name to copy the
  // trimmed part.
  std::string name(Trim(TextOf(vm, text)));
  bool found = false;
  int64_t value = 0;
  ForEachMember(type.type, [&](const RtField& f) {
    // The match is exact, including case, and a member's number is not accepted in place of its
    // name.
    if (name != f.name) return false;
    found = true;
    value = f.constant;
    return true;
  });
  if (!found) Refuse(vm);
  return Value::Int32(static_cast<int32_t>(value));
}

Value ScriptFieldParse_FormatInt(BkVm& vm, Value value) { return Text(vm, std::to_string(ValueToInt32(value))); }
Value ScriptFieldParse_FormatUInt(BkVm& vm, Value value) {
  return Text(vm, std::to_string(static_cast<uint32_t>(ValueToInt64(value))));
}
Value ScriptFieldParse_FormatLong(BkVm& vm, Value value) { return Text(vm, std::to_string(ValueToInt64(value))); }
Value ScriptFieldParse_FormatFloat(BkVm& vm, Value value) { return Text(vm, FloatText(ValueToFloat32(value))); }
Value ScriptFieldParse_FormatBool(BkVm& vm, Value value) { return Text(vm, ValueToInt64(value) != 0 ? "True" : "False"); }

Value ScriptFieldParse_FormatString(BkVm&, Value value) {
  ObjectHeader* o = ValueToObject(NullObjectAsNull(value));
  // A value that is not a string formats as null instead of throwing.
  return o != nullptr && o->kind == kKindString ? value : Value::Null();
}

Value ScriptFieldParse_FormatVec3(BkVm& vm, Value value) {
  if (value.tag != kTagVector) return Value::Null();
  const float* f = value.Floats();
  // Same shape as ScriptFieldParse_Vec3 accepts; the blank after each comma is trimmed by
  // ReadFloat.
  return Text(vm, "(" + FloatText(f[0]) + ", " + FloatText(f[1]) + ", " + FloatText(f[2]) + ")");
}

Value ScriptFieldParse_FormatEnum(BkVm& vm, TypeArg type, Value value) {
  const int32_t v = ValueToInt32(value);
  // The number stands unless a member matches, so a combination without a name of its own still
  // gives text.
  std::string name = std::to_string(v);
  ForEachMember(type.type, [&](const RtField& f) {
    // Both sides are compared as 32 bits, the width ScriptFieldParse_Enum returns. When members
    // share a value, the first declared gives the name.
    if (static_cast<int32_t>(f.constant) != v) return false;
    name = f.name;
    return true;
  });
  return Text(vm, name);
}

}  // namespace brennik::bkscript::api

#include "brennik/bkscript/array.hpp"

namespace brennik::bkscript::api {

namespace {

// Fetches one element for the SignalArgs functions and takes it out of its box. It throws for a
// value that is not an array, an index out of range, or a typed array whose slots are not objects.
Value Element(BkVm& vm, const Value& arrayValue, int32_t index) {
  ObjectHeader* o = ValueToObject(NullObjectAsNull(arrayValue));
  if (o == nullptr || o->kind != kKindArray)
    vm.Throw("System.NullReferenceException", "array access on null");
  const ArrayStorage& s = static_cast<ArrayObject*>(o)->storage;
  if (index < 0 || static_cast<uint64_t>(index) >= s.count)
    vm.Throw("System.IndexOutOfRangeException", "Index was outside the bounds of the array.");
  Value v;
  // An untyped array stores whole Values; a typed one packs raw slots, each elementSize bytes
  // wide.
  if (!s.isTyped) {
    v = s.values[static_cast<size_t>(index)];
  } else if (s.slotKind == kSlotObject) {
    ObjectHeader* e = nullptr;
    // The pointer is copied out of the byte storage: with 8-byte elements, index 2 starts at byte
    // 16.
    std::memcpy(&e, s.typedBytes.data() + static_cast<size_t>(index) * s.elementSize, sizeof e);
    v = e == nullptr ? Value::Null() : Value::Object(e);
  } else {
    vm.Throw("System.InvalidCastException", "the arguments are not an object array");
  }
  ObjectHeader* e = ValueToObject(v);
  // Numbers in an object array arrive boxed, and the conversions in the callers need the value
  // inside.
  if (e != nullptr && e->kind == kKindBox) return static_cast<BoxObject*>(e)->value;
  return v;
}

template <typename V>
V VectorOf(const Value& v) {
  V out{};
  // Anything but a vector leaves the zeroed result. Only sizeof out bytes are copied, so a smaller
  // type takes just the leading floats.
  if (v.tag == kTagVector) std::memcpy(static_cast<void*>(&out), v.Floats(), sizeof out);
  return out;
}

}  // namespace

int32_t SignalArgs_Int(BkVm& vm, Value array, int32_t index) { return ValueToInt32(Element(vm, array, index)); }
int64_t SignalArgs_Long(BkVm& vm, Value array, int32_t index) { return ValueToInt64(Element(vm, array, index)); }
double SignalArgs_Double(BkVm& vm, Value array, int32_t index) { return ValueToDouble(Element(vm, array, index)); }
Value SignalArgs_String(BkVm& vm, Value array, int32_t index) {
  Value v = Element(vm, array, index);
  ObjectHeader* o = ValueToObject(NullObjectAsNull(v));
  // An element of another kind yields null, while a bad array or index still throws from Element.
  return o != nullptr && o->kind == kKindString ? v : Value::Null();
}
Vec2 SignalArgs_Vec2(BkVm& vm, Value array, int32_t index) { return VectorOf<Vec2>(Element(vm, array, index)); }
Vec3 SignalArgs_Vec3(BkVm& vm, Value array, int32_t index) { return VectorOf<Vec3>(Element(vm, array, index)); }

}  // namespace brennik::bkscript::api
