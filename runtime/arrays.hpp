// Element access on script arrays. Bodies read and write elements in place,
// without a call into the VM: every access checks the array and the index,
// converts between the stored form and a Value, applies the write barrier to
// the array where a reference may be stored, and turns typed storage into
// tagged storage the first time a value arrives that the typed form cannot
// hold. The 32-bit integer load and store are inline; the rest is out of line.
#pragma once

#include <cstdint>
#include <cstring>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/checks.hpp"
#include "runtime/values.hpp"

namespace orv::rt {

using bk::ArrayObject;
using bk::ArrayStorage;
using bk::SlotKind;

// The form of element address a caller asks for.
enum AddressKind : int32_t {
  kAddressInt32 = 0,
  kAddressInt64 = 1,
  kAddressFloat32 = 2,
  kAddressFloat64 = 3,
  kAddressObject = 4,
  kAddressValue = 5,  // a whole Value (managed pointer)
  kAddressVector = 6,
  kAddressStruct = 7,
};

inline constexpr const char* kArrayNullMessage = "array access on null";
inline constexpr const char* kIndexOutOfRangeType = "System.IndexOutOfRangeException";
inline constexpr const char* kIndexOutOfRangeMessage = "Index was outside the bounds of the array.";
inline constexpr const char* kNotSupportedType = "System.NotSupportedException";
inline constexpr const char* kFloat32InTaggedSlotMessage = "a managed pointer to a float32 inside a tagged slot";

[[noreturn]] void ThrowArrayNull(bk::BkVm& vm);
[[noreturn]] void ThrowIndexOutOfRange(bk::BkVm& vm);

// ---- checks ----

// The object as an array; null or anything else raises the array's
// null-reference exception.
inline ArrayObject* CheckArray(bk::BkVm& vm, bk::ObjectHeader* object) {
  if (object == nullptr || object->kind != bk::kKindArray) [[unlikely]]
    ThrowArrayNull(vm);
  return static_cast<ArrayObject*>(object);
}

// The index widened, when 0 <= index < count.
inline int64_t CheckArrayIndex(bk::BkVm& vm, const ArrayObject* array, int32_t index) {
  if (index < 0 || static_cast<uint64_t>(index) >= array->storage.count) [[unlikely]]
    ThrowIndexOutOfRange(vm);
  return index;
}

inline int32_t ArrayLength(bk::BkVm& vm, bk::ObjectHeader* array) {
  return static_cast<int32_t>(static_cast<uint32_t>(CheckArray(vm, array)->storage.count));
}

// ---- narrow integers ----

// A 32-bit value reduced to the declared element width: 1 and 2 keep the low
// 8 or 16 bits, -1 and -2 sign-extend them, anything else keeps the value.
inline int32_t NarrowInt(int32_t v, int8_t code) {
  if (code == bk::narrow::kInt32) [[likely]]
    return v;
  switch (code) {
    case bk::narrow::kUInt8: return static_cast<uint8_t>(v);
    case bk::narrow::kUInt16: return static_cast<uint16_t>(v);
    case bk::narrow::kInt16: return static_cast<int16_t>(v);
    case bk::narrow::kInt8: return static_cast<int8_t>(v);
    default: return v;
  }
}

// A packed integer element of the storage's width.
inline int32_t ReadPackedInt(const uint8_t* p, int8_t code) {
  if (code == bk::narrow::kInt32) [[likely]] {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  switch (code) {
    case bk::narrow::kInt16: {
      int16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case bk::narrow::kInt8: return static_cast<int8_t>(*p);
    case bk::narrow::kUInt8: return *p;
    case bk::narrow::kUInt16: {
      uint16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    default: {
      int32_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
  }
}

inline void WritePackedInt(uint8_t* p, int8_t code, int32_t v) {
  if (code == bk::narrow::kInt32) [[likely]] {
    std::memcpy(p, &v, sizeof v);
    return;
  }
  switch (code) {
    case bk::narrow::kInt16:
    case bk::narrow::kUInt16: {
      auto w = static_cast<uint16_t>(v);
      std::memcpy(p, &w, sizeof w);
      return;
    }
    case bk::narrow::kInt8:
    case bk::narrow::kUInt8: *p = static_cast<uint8_t>(v); return;
    default: std::memcpy(p, &v, sizeof v); return;
  }
}

inline bool IsTypedIntStorage(const ArrayStorage& s) { return s.isTyped && s.slotKind == bk::kSlotInt32; }
inline bool IsTypedObjectStorage(const ArrayStorage& s) { return s.isTyped && s.slotKind == bk::kSlotObject; }

// The packed bytes of element i of typed storage.
inline uint8_t* TypedElement(ArrayStorage& s, int64_t i) {
  return s.typedBytes.data() + static_cast<size_t>(i) * s.elementSize;
}
inline const uint8_t* TypedElement(const ArrayStorage& s, int64_t i) {
  return s.typedBytes.data() + static_cast<size_t>(i) * s.elementSize;
}

// ---- elements of a storage (no checks) ----

bk::Value ArrayLoadTypedElement(const ArrayStorage& storage, int32_t index);
bk::Value ArrayLoadElement(const ArrayStorage& storage, int32_t index);
int32_t ArrayLoadIntElement(const ArrayStorage& storage, int32_t index);
bk::ObjectHeader* ArrayLoadObjectElement(const ArrayStorage& storage, int32_t index);
// A copy of a struct element: value semantics for the caller.
bk::Value ArrayLoadStructElement(const ArrayStorage& storage, int32_t index);

bool ValueFitsSlotKind(const ArrayStorage& storage, const bk::Value& value);
void ConvertToTaggedStorage(ArrayStorage& storage);
void ArrayStoreElement(ArrayStorage& storage, int32_t index, const bk::Value& value);
// The in-place typed write without the fit check; a value the kind cannot
// take stores 0. Reference and struct elements still get the barrier.
void ArrayStoreTypedElement(ArrayStorage& storage, int32_t index, const bk::Value& value);
void ArrayStoreIntElement(ArrayStorage& storage, int32_t index, int32_t v);
void ArrayStoreObjectElement(ArrayStorage& storage, int32_t index, bk::ObjectHeader* o);
void ArrayStoreStructElement(ArrayStorage& storage, int32_t index, const bk::Value& value);

// ---- checked loads and stores ----

// The element's Value as an int32: tag 1 narrowed, tag 2's low 32 bits as
// they are, tag 3 truncated, anything else 0.
inline int32_t IntOfElementValue(const bk::Value& v, int8_t n) {
  return v.tag == bk::kTagInt32 ? NarrowInt(v.AsInt32(), n) : ValueToInt32(v);
}

inline int32_t ArrayLoadInt(bk::BkVm& vm, bk::ObjectHeader* arrayObject, int32_t index) {
  ArrayObject* array = CheckArray(vm, arrayObject);
  int64_t i = CheckArrayIndex(vm, array, index);
  int8_t n = vm.ElemNarrow(array);
  ArrayStorage& s = array->storage;
  if (IsTypedIntStorage(s)) return NarrowInt(ReadPackedInt(TypedElement(s, i), s.narrowCode), n);
  if (s.isTyped) return IntOfElementValue(ArrayLoadTypedElement(s, static_cast<int32_t>(i)), n);
  return IntOfElementValue(s.values[static_cast<size_t>(i)], n);
}

inline void ArrayStoreInt(bk::BkVm& vm, bk::ObjectHeader* arrayObject, int32_t index, int32_t v) {
  ArrayObject* array = CheckArray(vm, arrayObject);
  int64_t i = CheckArrayIndex(vm, array, index);
  v = NarrowInt(v, vm.ElemNarrow(array));
  ArrayStorage& s = array->storage;
  if (IsTypedIntStorage(s)) {
    WritePackedInt(TypedElement(s, i), s.narrowCode, v);
    return;
  }
  ArrayStoreElement(s, static_cast<int32_t>(i), bk::Value::Int32(v));
}

bk::ObjectHeader* ArrayLoadObject(bk::BkVm& vm, bk::ObjectHeader* array, int32_t index);
void ArrayStoreObject(bk::BkVm& vm, bk::ObjectHeader* array, int32_t index, bk::ObjectHeader* o);
// ArrayStoreInt for callers that also pass the declared width (8 or 16):
// used when the VM reports no narrowing for the array.
void ArrayStoreIntChecked(bk::BkVm& vm, bk::ObjectHeader* array, int32_t index, int32_t v, int32_t width);

// ---- element addresses ----

// An address for a `ref` argument or a compound assignment (++a[i], a[i] += n):
// a plain address of the asked kind, or for kAddressValue on typed storage a
// packed element pointer. Asking for a kind that typed storage cannot give
// in place (an int32 address into a byte array, say) turns the storage
// tagged and gives the coerced slot instead, so a write never spills past
// its element. An address stays writable after a later conversion of the
// same array: the old typed bytes live as long as the array.
void* ArrayElementAddress(bk::BkVm& vm, bk::ObjectHeader* array, int32_t index, int32_t addressKind,
                          bk::RtType* structType, int32_t vectorWidth);
// The payload address of a tagged slot after coercing it to the asked kind.
void* TaggedSlotAddress(bk::BkVm& vm, bk::Value* slot, int32_t addressKind, bk::RtType* structType,
                        int32_t vectorWidth);
void* TypedElementAddress(ArrayStorage& storage, int32_t index);
void* TaggedElementAddress(ArrayStorage& storage, int32_t index);
// A tag-5 Value addressing the element.
bk::Value ElementPointerValue(ArrayStorage& storage, int32_t index);

uint8_t PointeeKindForSlotKind(uint8_t slotKind, int8_t narrowCode = 0);
// The element kind the VM uses for an element type.
SlotKind SlotKindForType(bk::BkVm& vm, int32_t typeToken);

// ---- packed element pointers ----
// Low 56 bits the address, top byte the pointee kind plus one; a top byte of
// 0 addresses a whole Value.

inline constexpr uint64_t kPackedAddressMask = (uint64_t{1} << 56) - 1;

inline uint64_t PackPointer(const void* address, uint8_t pointeeKind) {
  auto top = static_cast<uint8_t>(pointeeKind + 1);  // 0xFF wraps to 0: a whole Value
  return (reinterpret_cast<uintptr_t>(address) & kPackedAddressMask) | (uint64_t{top} << 56);
}
inline void* UnpackPointer(uint64_t word) { return reinterpret_cast<void*>(static_cast<uintptr_t>(word & kPackedAddressMask)); }
inline bool HasPointeeKind(uint64_t word) { return (word >> 56) != 0; }
inline uint8_t PointeeKindOf(uint64_t word) {
  return HasPointeeKind(word) ? static_cast<uint8_t>((word >> 56) - 1) : bk::pointee::kWholeValue;
}
inline bk::Value PointerValue(uint64_t word) { return bk::Value::Pointer(UnpackPointer(word), PointeeKindOf(word)); }

// Reads or writes through a managed pointer (tag 5) or a packed element pointer.
bk::Value LoadThroughPointer(const bk::Value& pointer);
bk::Value LoadThroughPointer(uint64_t packed);
void StoreThroughPointer(const bk::Value& pointer, const bk::Value& value);
void StoreThroughPointer(uint64_t packed, const bk::Value& value);

// ---- values in slots ----

// The script instance a Value holds directly, or inside a box; null otherwise.
bk::ObjectHeader* InstanceOfValue(const bk::Value& value);
// Stores into a Value slot, updating an inline struct it holds in place.
void AssignValueSlot(bk::Value& slot, const bk::Value& value);

}  // namespace orv::rt
