// Conversions, the environment, the UTC clock and the log of the base
// library. Texts follow the invariant culture: no grouping, a minus sign,
// "True" and "False".
#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/base_services.hpp"
#include "brennik/bkscript/pointee_access.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "brennik/services.hpp"
#include "brennik/paths.hpp"

namespace brennik::bkscript {

namespace {

// Returns nothing when the file cannot be opened, which keeps that case apart from an empty file.
// Binary mode keeps the bytes as they are on platforms that would translate line ends.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  // For an empty file this insertion sets the stream's fail bit, but the text is still a valid
  // empty string.
  out << in.rdbuf();
  return out.str();
}

Value Text(BkVm& vm, std::string_view s) { return Value::Object(vm.NewStringUtf8(s)); }

// Gives access to one argument by position. The reference points into the caller's array, and a
// position past the count throws before anything is read.
const Value& Arg(BkVm& vm, const Value* args, int32_t count, int32_t i) {
  if (i >= count) vm.Throw("System.ArgumentException", "too few arguments for a base-library member");
  return args[i];
}

// The string object of an argument, or null for a null reference.
StringObject* StringArg(BkVm& vm, const Value& v) {
  // Null passes through, so each caller decides what it means: the parser throws, joining treats
  // it as empty, and the log writes an empty line.
  ObjectHeader* o = ValueToObject(NullObjectAsNull(v));
  if (o != nullptr && o->kind != kKindString) vm.Throw("System.InvalidCastException", "the argument is not a text");
  return static_cast<StringObject*>(o);
}

Value Int32ToText(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  return Text(vm, std::to_string(ValueToInt32(Arg(vm, args, count, 0))));
}

Value Int64ToText(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  return Text(vm, std::to_string(ValueToInt64(Arg(vm, args, count, 0))));
}

// The shortest text that reads back as the same float.
Value FloatToText(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  float f = ValueToFloat32(Arg(vm, args, count, 0));
  // These are handled first because to_chars would spell them "nan" and "inf".
  if (std::isnan(f)) return Text(vm, "NaN");
  if (std::isinf(f)) return Text(vm, f < 0 ? "-Infinity" : "Infinity");
  char buffer[64];
  // The float overload is needed for the shortest form: 0.1f gives "0.1", whereas widened to
  // double it would give a long run of digits. No terminator is written, so the length comes from
  // the returned pointer.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
  return Text(vm, std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
}

Value BoolToText(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  return Text(vm, ValueToInt64(Arg(vm, args, count, 0)) != 0 ? "True" : "False");
}

enum class ParseResult { kOk, kFormat, kOverflow };

// Decimal text with optional white space around it and one optional sign.
ParseResult ParseDecimal(std::string_view s, int64_t* out) {
  // The set is spelled out so that the result does not depend on the process locale.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Empty text, blanks alone and a lone sign all end here as format errors.
  if (s.empty()) return ParseResult::kFormat;
  uint64_t magnitude = 0;
  // The negative side reaches one further, to 9223372036854775808. That magnitude has no positive
  // int64_t counterpart, which is why the sign is applied in unsigned arithmetic further down.
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  bool overflow = false;
  for (char c : s) {
    if (c < '0' || c > '9') return ParseResult::kFormat;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // The test is rearranged so that it cannot overflow itself. With the positive limit
    // 9223372036854775807 and magnitude 922337203685477580, the digit 7 still fits because (limit
    // - 7) / 10 equals the magnitude, while for 8 the quotient is one lower and the flag is set.
    if (magnitude > (limit - digit) / 10) overflow = true;
    else magnitude = magnitude * 10 + digit;
  }
  // Overflow is reported only after all characters were seen, so a long number followed by a
  // letter counts as a format error. The output is written only on success.
  if (overflow) return ParseResult::kOverflow;
  *out = negative ? static_cast<int64_t>(~magnitude + 1) : static_cast<int64_t>(magnitude);
  return ParseResult::kOk;
}

Value ParseInt64(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  StringObject* s = StringArg(vm, Arg(vm, args, count, 0));
  if (s == nullptr) vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 's')");
  int64_t v = 0;
  // Turns each parse failure into its own script exception; TryParseInt64 uses the same parser but
  // folds both into 0.
  switch (ParseDecimal(vm.StringOf(Value::Object(s)), &v)) {
    case ParseResult::kOk: return Value::Int64(v);
    case ParseResult::kFormat:
      vm.Throw("System.FormatException", "The input string was not in a correct format.");
    case ParseResult::kOverflow:
      vm.Throw("System.OverflowException", "Value was either too large or too small for an Int64.");
  }
  return Value::Int64(v);
}

Value TryParseInt64(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  StringObject* s = StringArg(vm, Arg(vm, args, count, 0));
  const Value& target = Arg(vm, args, count, 1);
  // A target that is no pointer is a mistake of the calling code, so it throws even when the text
  // would not parse.
  if (target.tag != kTagPointer) vm.Throw("System.ArgumentException", "the parse target is no reference");
  int64_t v = 0;
  // A null text is an ordinary failure here and not an exception, unlike in ParseInt64.
  if (s == nullptr || ParseDecimal(vm.StringOf(Value::Object(s)), &v) != ParseResult::kOk) return Value::Int32(0);
  StorePointee(target.AsAddress(), target.sub, StructTypeOfPointer(target), Value::Int64(v));
  return Value::Int32(1);
}

Value ConcatTexts(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  ObjectHeader* o = ValueToObject(NullObjectAsNull(Arg(vm, args, count, 0)));
  if (o == nullptr) vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'values')");
  if (o->kind != kKindArray) vm.Throw("System.InvalidCastException", "the argument is not an array of texts");
  const ArrayStorage& storage = static_cast<ArrayObject*>(o)->storage;
  std::string joined;
  for (uint64_t i = 0; i < storage.count; ++i) {
    Value element;
    // Typed arrays hold raw bytes, so an object reference is copied out with memcpy, which needs
    // no alignment. Elements of a typed array that holds no objects become null and so add nothing
    // to the text.
    if (storage.isTyped) {
      ObjectHeader* e = nullptr;
      if (storage.slotKind == kSlotObject) std::memcpy(&e, storage.typedBytes.data() + i * storage.elementSize, sizeof e);
      element = e == nullptr ? Value::Null() : Value::Object(e);
    } else {
      // Untyped arrays hold full values; one that is neither text nor null makes StringArg throw.
      element = storage.values[i];
    }
    // A missing entry counts as the empty text.
    if (StringObject* text = StringArg(vm, element)) joined += vm.StringOf(Value::Object(text));
  }
  return Text(vm, joined);
}

Value EnvironmentValue(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  StringObject* name = StringArg(vm, Arg(vm, args, count, 0));
  if (name == nullptr) vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'variable')");
  std::string n = vm.StringOf(Value::Object(name));
  EngineServices* services = EngineServices::Current();
  // The engine's services answer when they are present, and the process environment is asked only
  // without them.
  std::optional<std::string> v = services != nullptr ? services->EnvironmentValue(n) : ProcessEnvironmentValue(n);
  // An unset variable gives null, while one set to nothing gives an empty text.
  return v ? Text(vm, *v) : Value::Null();
}

Value UnixSecondsNow(BkVm&, const RtExternal&, const Value*, int32_t) {
  // The application's clock comes first, so script time follows the host; the system clock serves
  // when no services exist.
  EngineServices* services = EngineServices::Current();
  return Value::Int64(services != nullptr ? services->application().UnixSecondsNow() : SystemUnixSeconds());
}

Value Floor(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  return Value::Float64(std::floor(ValueToDouble(Arg(vm, args, count, 0))));
}

Value LogLine(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  StringObject* text = StringArg(vm, Arg(vm, args, count, 0));
  std::string line = text == nullptr ? std::string() : vm.StringOf(Value::Object(text));
  // The services take the line first, then a running engine; with neither, the line is dropped.
  if (EngineServices* services = EngineServices::Current())
    services->Log(line);
  else if (BrennikEngine* engine = BrennikEngine::Current())
    engine->Log(line);
  return Value::Null();
}

// White space as the base library's Trim() knows it: the Unicode space
// separators, the line and paragraph separators, and the controls 9 to 13,
// 0x85 and 0xA0.
bool IsWhiteSpace(char16_t c) {
  // All these characters fit in one UTF-16 unit and none lies in the surrogate range, so text can
  // be tested unit by unit without splitting a pair.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without the white space around it; the receiver is the text.
Value TrimText(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  StringObject* text = StringArg(vm, Arg(vm, args, count, 0));
  // The text is the receiver of the call, so null is a null reference error and not a bad
  // argument.
  if (text == nullptr) vm.Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
  // The two bounds form a half-open range. For "  ab " they move from 0 and 5 to 2 and 4, leaving
  // two units; for blanks alone they meet and the result is empty.
  int32_t first = 0, last = text->length;
  while (first < last && IsWhiteSpace(text->units[first])) ++first;
  while (last > first && IsWhiteSpace(text->units[last - 1])) --last;
  // Nothing to trim returns the same object and saves an allocation.
  if (first == 0 && last == text->length) return Value::Object(text);
  return Value::Object(vm.NewString(std::u16string_view(text->units + first, static_cast<size_t>(last - first))));
}

// The elements of a byte array, read or written whatever its storage.
ArrayObject* ByteArrayArg(BkVm& vm, const Value& v) {
  // Null passes through here too: ReadResource takes it as a request for the size alone, while
  // Utf8GetString rejects it.
  ObjectHeader* o = ValueToObject(NullObjectAsNull(v));
  if (o != nullptr && o->kind != kKindArray) vm.Throw("System.InvalidCastException", "the argument is not an array");
  return static_cast<ArrayObject*>(o);
}
uint8_t ByteAt(const ArrayStorage& s, size_t i) {
  if (s.isTyped && s.elementSize == 1) return s.typedBytes[i];
  // Elements held as values are cut to their low byte, so 300 reads as 44 and -1 as 255.
  return static_cast<uint8_t>(ValueToInt32(s.values[i]));
}
void SetByte(ArrayStorage& s, size_t i, uint8_t b) {
  if (s.isTyped && s.elementSize == 1) s.typedBytes[i] = b;
  else s.values[i] = Value::Int32(b);
}

// Copies a content file into a byte array and returns the file's full size, or -1 when the name is
// refused or the file cannot be read. A first call with a null buffer gives the size to allocate,
// and a second one fills the array.
Value ReadResource(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  StringObject* name = StringArg(vm, Arg(vm, args, count, 0));
  ArrayObject* buffer = ByteArrayArg(vm, Arg(vm, args, count, 1));
  const int64_t capacity = ValueToInt64(Arg(vm, args, count, 2));
  if (name == nullptr) vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'name')");
  const std::string n = vm.StringOf(Value::Object(name));
  // Names must be relative to the content folder. The test for two dots is a plain search, so a
  // name such as "a..b" is refused as well.
  if (n.empty() || n.front() == '/' || n.front() == '\\' || n.find("..") != std::string::npos ||
      n.find(':') != std::string::npos)
    return Value::Int32(-1);
  std::optional<std::string> bytes = ReadWholeFile(ResolveContentPath(n));
  // The size is returned as a 32-bit integer, so a larger file is reported like a missing one.
  if (!bytes || bytes->size() > 0x7FFFFFFFu) return Value::Int32(-1);
  if (buffer != nullptr) {
    ArrayStorage& s = buffer->storage;
    // The smallest of the three bounds wins, and a negative capacity counts as 0. With a capacity
    // of 64, an array of 100 and a file of 500 bytes, 64 bytes are copied and 500 is returned,
    // which tells the caller that the data was cut.
    const uint64_t fill = std::min<uint64_t>({static_cast<uint64_t>(capacity < 0 ? 0 : capacity), s.count, bytes->size()});
    for (uint64_t i = 0; i < fill; ++i) SetByte(s, i, static_cast<uint8_t>((*bytes)[i]));
  }
  return Value::Int32(static_cast<int32_t>(bytes->size()));
}

Value Utf8GetString(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  ArrayObject* bytes = ByteArrayArg(vm, Arg(vm, args, count, 0));
  const int64_t start = ValueToInt64(Arg(vm, args, count, 1));
  const int64_t length = ValueToInt64(Arg(vm, args, count, 2));
  if (bytes == nullptr) vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'bytes')");
  const ArrayStorage& s = bytes->storage;
  if (start < 0 || length < 0 || static_cast<uint64_t>(start + length) > s.count)
    vm.Throw("System.ArgumentOutOfRangeException", "Index and count must refer to a location within the buffer.");
  // The bytes are gathered first and converted together, so a character of several bytes is not
  // split.
  std::string text;
  text.reserve(static_cast<size_t>(length));
  for (int64_t i = start; i < start + length; ++i) text += static_cast<char>(ByteAt(s, static_cast<size_t>(i)));
  return Text(vm, text);
}

struct ServiceMember {
  const char* name;
  BaseLibraryFn fn;
};

// The names are constants shared through a header; they must match the external names character
// for character.
const ServiceMember kServiceMembers[] = {
    {kInt32ToText, &Int32ToText},     {kInt64ToText, &Int64ToText},
    {kFloatToText, &FloatToText},     {kBoolToText, &BoolToText},
    {kParseInt64, &ParseInt64},       {kTryParseInt64, &TryParseInt64},
    {kConcatTexts, &ConcatTexts},     {kEnvironmentValue, &EnvironmentValue},
    {kUnixSecondsNow, &UnixSecondsNow}, {kFloor, &Floor},
    {kLogLine, &LogLine},             {kTrimText, &TrimText},
    {kReadResource, &ReadResource},   {kUtf8GetString, &Utf8GetString},
};

}  // namespace

// Null means that the name is not a service, and FindBaseMember then goes on to its next lookup.
BaseLibraryFn FindServiceMember(std::string_view name) {
  for (const ServiceMember& m : kServiceMembers)
    if (name == m.name) return m.fn;
  return nullptr;
}

}  // namespace brennik::bkscript
