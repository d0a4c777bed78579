// Script arrays as the VM lays them out. The VM creates arrays and owns their
// memory; native code reads and writes the elements in place through this
// record, so its fields and their order belong to the VM's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript {

// The element kind of typed array storage. Storage that holds tagged values
// reports kSlotObject.
enum SlotKind : uint8_t {
  kSlotInt32 = 1,  // 1, 2 or 4 bytes by the narrow code
  kSlotInt64 = 2,
  kSlotFloat32 = 3,
  kSlotFloat64 = 4,
  kSlotObject = 5,
  kSlotVec2 = 7,
  kSlotVec3 = 8,
  kSlotVec4 = 9,
  kSlotQuat = 10,
  kSlotStruct = 11,  // the bytes of an inline script struct of `structType`
};

// Width codes of 32-bit integer elements (read as signed).
namespace narrow {
inline constexpr int8_t kInt32 = 0;
inline constexpr int8_t kUInt8 = 1;
inline constexpr int8_t kInt8 = -1;
inline constexpr int8_t kUInt16 = 2;
inline constexpr int8_t kInt16 = -2;
}  // namespace narrow

// The buffers of arrays and of intrinsics come from the VM's pool; what goes
// back is always the capacity.
template <typename T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT: rebinding
  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(BkPoolAlloc(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) { BkPoolFree(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

template <typename T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

// While `isTyped`, `typedBytes` holds `count` elements of `elementSize` bytes
// and `values` is empty; once tagged, `values` holds `count` entries,
// `typedBytes` is empty, `slotKind` is kSlotObject, `elementSize` and
// `narrowCode` are 0 and `structType` is null. Storage never returns to
// typed and `count` never changes.
struct ArrayStorage {
  SlotKind slotKind = kSlotObject;
  RtType* structType = nullptr;  // for kSlotStruct only
  ObjectHeader* owner = nullptr;  // the array object; receives the write barrier
  bool isTyped = false;
  uint8_t vmFlag = 0;     // the VM's mark of packed storage; cleared with isTyped
  int8_t narrowCode = 0;  // narrow:: code of kSlotInt32 elements
  uint32_t elementSize = 0;
  uint64_t count = 0;
  PoolVector<Value> values;
  PoolVector<uint8_t> typedBytes;
};

struct ArrayObject : ObjectHeader {
  ArrayStorage storage;
  // The VM's own bookkeeping, outside the storage record.
  int32_t elementToken = 0;
  // The narrowing of the declared element type. Kept apart from the storage's
  // narrow code because it must survive the conversion to tagged storage.
  int8_t elemNarrow = 0;
  // Typed bytes taken out of the storage by the conversion to tagged storage.
  // An element address handed out before the conversion may still be written
  // through, so the bytes live until the array itself is released.
  PoolVector<PoolVector<uint8_t>> retiredBytes;
};

inline int8_t BkVm::ElemNarrow(const ArrayObject* array) const { return array->elemNarrow; }

}  // namespace brennik::bkscript
