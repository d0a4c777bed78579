// Reading and writing through a managed pointer by its pointee kind. What
// each kind addresses is said here once: the VM's own loads, its receiver
// test and the native runtime's loads, stores and object arguments all go
// through these, so that none of them can read a kind differently.
#pragma once

#include <cstdint>
#include <cstring>

#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript {

// A scalar at an address that need not be aligned for it: pointees and
// typed array elements sit in packed bytes.
template <typename T>
T ReadAt(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void WriteAt(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// `bytes` bytes of floats take the floats of a vector value, zeros for any
// other value.
inline void StoreFloatVector(void* p, size_t bytes, const Value& v) {
  if (v.tag == kTagVector) std::memcpy(p, &v.payload, bytes);
  else std::memset(p, 0, bytes);
}

namespace pointee_detail {

[[noreturn]] inline void ThrowNullAddress() {
  BkCurrentVm()->Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
}

}  // namespace pointee_detail

// The struct type a managed pointer carries (kind 'M' keeps it in the extra word).
inline RtType* StructTypeOfPointer(const Value& pointer) {
  return pointer.sub == pointee::kStruct ? reinterpret_cast<RtType*>(static_cast<uintptr_t>(pointer.extra)) : nullptr;
}

// The VM a struct copy is made on: the type's own, else the current one.
inline BkVm& VmOfStructType(const RtType* type) {
  if (type != nullptr && type->vm != nullptr) return *type->vm;
  return *BkCurrentVm();
}

// The pointee as a Value. Narrow integers widen to tag 1, a float32 loads as
// the float32-held-widened form, an object slot or a Value holding a null
// reference loads as null (tag 0), struct data as a new copy of the struct.
// Kinds not listed address a Value: when it is an inline float vector, the
// kind (below 4) picks one of its floats. A null address raises the
// null-reference exception; a raw pointer, or struct data whose type is not
// known, raises through BkThrowRawPointerAccess.
inline Value LoadPointee(const void* a, uint8_t kind, RtType* structType) {
  if (a == nullptr) pointee_detail::ThrowNullAddress();
  switch (kind) {
    case pointee::kInt32: return Value::Int32(ReadAt<int32_t>(a));
    case pointee::kInt64: return Value::Int64(ReadAt<int64_t>(a));
    case pointee::kFloat32:
    case pointee::kFloat32Alt: return Value::Float32(ReadAt<float>(a));
    case pointee::kFloat64: return Value::Float64(ReadAt<double>(a));
    case pointee::kObjectSlot: return Value::Object(ReadAt<ObjectHeader*>(a));
    case pointee::kVec2:
    case pointee::kVec3:
    case pointee::kVec4: return Value::Vector(static_cast<const float*>(a), FloatVectorWidth(kind));
    case pointee::kUInt8: return Value::Int32(ReadAt<uint8_t>(a));
    case pointee::kInt8: return Value::Int32(ReadAt<int8_t>(a));
    case pointee::kUInt16: return Value::Int32(ReadAt<uint16_t>(a));
    case pointee::kInt16: return Value::Int32(ReadAt<int16_t>(a));
    case pointee::kStruct:
      if (structType == nullptr) BkThrowRawPointerAccess();
      return Value::Object(InlineStructCopy(VmOfStructType(structType), structType, a));
    case pointee::kRaw: BkThrowRawPointerAccess();
    case pointee::kWholeValue: return NullObjectAsNull(*static_cast<const Value*>(a));
    default: {
      const Value& v = *static_cast<const Value*>(a);
      if (v.tag == kTagVector && kind < 4) return Value::Float32(v.Floats()[kind]);
      return NullObjectAsNull(v);
    }
  }
}

// Writes a Value through the pointer: numbers convert by the value rules and
// narrow integers keep their low bits, an object slot takes the reference
// (null for anything else), a vector takes the floats of a vector value
// (zeros for anything else), struct data the fields of an instance. The
// barrier, where one is due, is the caller's. Null address, raw pointer and
// unknown struct type raise as for LoadPointee.
inline void StorePointee(void* a, uint8_t kind, RtType* structType, const Value& v) {
  if (a == nullptr) pointee_detail::ThrowNullAddress();
  switch (kind) {
    case pointee::kInt32: WriteAt(a, ValueToInt32(v)); return;
    case pointee::kInt64: WriteAt(a, ValueToInt64(v)); return;
    case pointee::kFloat32:
    case pointee::kFloat32Alt: WriteAt(a, ValueToFloat32(v)); return;
    case pointee::kFloat64: WriteAt(a, ValueToDouble(v)); return;
    case pointee::kObjectSlot: WriteAt(a, ValueToObject(v)); return;
    case pointee::kVec2:
    case pointee::kVec3:
    case pointee::kVec4: StoreFloatVector(a, static_cast<size_t>(FloatVectorWidth(kind)) * sizeof(float), v); return;
    case pointee::kUInt8:
    case pointee::kInt8: WriteAt(a, static_cast<uint8_t>(ValueToInt32(v))); return;
    case pointee::kUInt16:
    case pointee::kInt16: WriteAt(a, static_cast<uint16_t>(ValueToInt32(v))); return;
    case pointee::kStruct:
      if (structType == nullptr) BkThrowRawPointerAccess();
      InlineStructStore(a, structType, v);
      return;
    case pointee::kRaw: BkThrowRawPointerAccess();
    case pointee::kWholeValue: *static_cast<Value*>(a) = v; return;
    default: {
      auto& target = *static_cast<Value*>(a);
      if (target.tag == kTagVector && kind < 4) target.Floats()[kind] = ValueToFloat32(v);
      else target = v;
      return;
    }
  }
}

// The object an instance method finds at the pointee: the reference an
// object slot or a Value holds, a new copy of struct data; null for every
// kind that holds no object. Raises as LoadPointee.
inline ObjectHeader* PointeeObject(const void* a, uint8_t kind, RtType* structType) {
  return ValueToObject(LoadPointee(a, kind, structType));
}

// Whether PointeeObject would find an object, without making one: struct
// data always gives one, and a raw pointer is left to the access, which
// raises its own exception.
inline bool PointeeNamesObject(const void* a, uint8_t kind) {
  if (a == nullptr) return false;
  if (kind == pointee::kStruct || kind == pointee::kRaw) return true;
  return LoadPointee(a, kind, nullptr).tag == kTagObject;
}

}  // namespace brennik::bkscript
