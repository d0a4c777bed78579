// The VM's tagged value and the byte codes that travel with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brennik::bkscript {

struct ObjectHeader;
struct RtType;

enum ValueTag : uint8_t {
  kTagNull = 0,
  kTagInt32 = 1,
  kTagInt64 = 2,
  kTagFloat64 = 3,
  kTagObject = 4,
  kTagPointer = 5,
  kTagVector = 6,
};

// Sub-kind of a float64 value that holds a float32 widened.
inline constexpr uint8_t kSubFloat32 = 1;

// What a managed pointer (tag 5) points at; its sub-kind byte.
namespace pointee {
inline constexpr uint8_t kInt32 = 0x40;
inline constexpr uint8_t kInt64 = 'A';
inline constexpr uint8_t kFloat32 = 'B';
inline constexpr uint8_t kFloat64 = 'C';
inline constexpr uint8_t kObjectSlot = 'D';
inline constexpr uint8_t kVec2 = 'E';
inline constexpr uint8_t kVec3 = 'F';
inline constexpr uint8_t kVec4 = 'G';
inline constexpr uint8_t kFloat32Alt = 'H';
inline constexpr uint8_t kUInt8 = 'I';
inline constexpr uint8_t kInt8 = 'J';
inline constexpr uint8_t kUInt16 = 'K';
inline constexpr uint8_t kInt16 = 'L';
inline constexpr uint8_t kStruct = 'M';
inline constexpr uint8_t kRaw = 'N';
inline constexpr uint8_t kWholeValue = 0xFF;
}  // namespace pointee

// 24 bytes: tag, sub-kind, six zero bytes, payload, extra.
struct Value {
  uint8_t tag = 0;
  uint8_t sub = 0;
  uint8_t pad[6] = {};
  uint64_t payload = 0;
  uint64_t extra = 0;

  static Value Null() { return {}; }
  static Value Int32(int32_t v) {
    Value r;
    r.tag = kTagInt32;
    r.payload = static_cast<uint32_t>(v);
    return r;
  }
  static Value Int64(int64_t v) {
    Value r;
    r.tag = kTagInt64;
    r.payload = static_cast<uint64_t>(v);
    return r;
  }
  static Value Float64(double v, uint8_t sub = 0) {
    Value r;
    r.tag = kTagFloat64;
    r.sub = sub;
    std::memcpy(&r.payload, &v, sizeof v);
    return r;
  }
  // A float32 held widened.
  static Value Float32(float v) { return Float64(static_cast<double>(v), kSubFloat32); }
  // Tag 4, or tag 0 for a null pointer.
  static Value Object(const void* p) {
    Value r;
    if (p != nullptr) {
      r.tag = kTagObject;
      r.payload = reinterpret_cast<uintptr_t>(p);
    }
    return r;
  }
  static Value Pointer(void* address, uint8_t kind, uint64_t extra = 0) {
    Value r;
    r.tag = kTagPointer;
    r.sub = kind;
    r.payload = reinterpret_cast<uintptr_t>(address);
    r.extra = extra;
    return r;
  }
  // An inline vector of 2 to 4 floats: x and y in the payload, z and w in extra.
  static Value Vector(const float* f, int count) {
    Value r;
    r.tag = kTagVector;
    r.sub = static_cast<uint8_t>(count);
    float four[4] = {0, 0, 0, 0};
    std::memcpy(four, f, sizeof(float) * static_cast<size_t>(count));
    std::memcpy(&r.payload, four, 8);
    std::memcpy(&r.extra, four + 2, 8);
    return r;
  }

  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(payload)); }
  int64_t AsInt64() const { return static_cast<int64_t>(payload); }
  double AsDouble() const {
    double d;
    std::memcpy(&d, &payload, sizeof d);
    return d;
  }
  ObjectHeader* AsObject() const { return reinterpret_cast<ObjectHeader*>(static_cast<uintptr_t>(payload)); }
  void* AsAddress() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(payload)); }
  // The floats of an inline vector, in place: payload then extra are contiguous.
  const float* Floats() const { return reinterpret_cast<const float*>(&payload); }
  float* Floats() { return reinterpret_cast<float*>(&payload); }
  bool IsObject() const { return tag == kTagObject; }
};

static_assert(sizeof(Value) == 24, "a tagged value is 24 bytes");
static_assert(offsetof(Value, extra) == offsetof(Value, payload) + 8, "vector floats run from payload into extra");

}  // namespace brennik::bkscript
