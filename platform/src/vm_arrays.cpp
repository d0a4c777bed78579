// Array creation and the release of array buffers.
#include <new>
#include <string_view>
#include <utility>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/vm.hpp"
#include "heap.hpp"

namespace brennik::bkscript {
namespace {

// The width code of a 32-bit integer element, from the element type's name.
int8_t NarrowCodeOf(const RtType* elementType) {
  if (elementType == nullptr) return narrow::kInt32;
  std::string_view name = elementType->fullName;
  if (name == "System.Byte") return narrow::kUInt8;
  if (name == "System.SByte") return narrow::kInt8;
  if (name == "System.UInt16" || name == "System.Char") return narrow::kUInt16;
  if (name == "System.Int16") return narrow::kInt16;
  return narrow::kInt32;
}

uint32_t NarrowElementSize(int8_t code) {
  switch (code) {
    case narrow::kUInt8:
    case narrow::kInt8: return 1;
    case narrow::kUInt16:
    case narrow::kInt16: return 2;
    default: return 4;
  }
}

// Bytes of one packed element, or 0 when the kind has no packed form.
uint32_t PackedElementSize(SlotKind kind, const RtType* elementType, int8_t code) {
  switch (kind) {
    case kSlotInt32: return NarrowElementSize(code);
    case kSlotInt64:
    case kSlotFloat64:
    case kSlotObject:
    case kSlotVec2: return 8;
    case kSlotFloat32: return 4;
    case kSlotVec3: return 12;
    case kSlotVec4:
    case kSlotQuat: return 16;
    case kSlotStruct:
      return elementType != nullptr && elementType->dataSize > 0 ? static_cast<uint32_t>(elementType->dataSize) : 0;
    default: return 0;
  }
}

void ReleaseArray(ObjectHeader* object) { static_cast<ArrayObject*>(object)->~ArrayObject(); }

}  // namespace

ArrayObject* BkVm::NewArray(SlotKind kind, int32_t elementToken, int32_t count) {
  if (count < 0) Throw("System.OverflowException", "Arithmetic operation resulted in an overflow.");
  RtType* elementType = TypeOfToken(elementToken);
  RtType* arrayType = BuiltinType("System.Array");
  ObjectHeader* memory = heap_->Allocate(sizeof(ArrayObject), kKindArray, arrayType);
  auto* array = new (static_cast<void*>(memory)) ArrayObject();
  array->kind = kKindArray;
  array->type = arrayType;
  heap_->OnRelease(array, &ReleaseArray);

  array->elementToken = elementToken;
  array->elemNarrow = kind == kSlotInt32 ? NarrowCodeOf(elementType) : narrow::kInt32;
  ArrayStorage& s = array->storage;
  s.owner = array;
  s.count = static_cast<uint64_t>(count);
  uint32_t size = PackedElementSize(kind, elementType, array->elemNarrow);
  if (size == 0) {
    // No packed form (or an element struct the VM cannot size): tagged from the start.
    s.values.resize(s.count);
    return array;
  }
  s.slotKind = kind;
  s.structType = kind == kSlotStruct ? elementType : nullptr;
  s.isTyped = true;
  s.vmFlag = 1;
  s.narrowCode = kind == kSlotInt32 ? array->elemNarrow : narrow::kInt32;
  s.elementSize = size;
  s.typedBytes.resize(s.count * size);
  return array;
}

void BkRetireTypedBytes(ArrayStorage& storage) {
  ObjectHeader* owner = storage.owner;
  bool ownArray = owner != nullptr && owner->kind == kKindArray && &static_cast<ArrayObject*>(owner)->storage == &storage;
  if (ownArray && storage.typedBytes.capacity() != 0) {
    // Moving a buffer into the list keeps its address.
    static_cast<ArrayObject*>(owner)->retiredBytes.push_back(std::move(storage.typedBytes));
  }
  PoolVector<uint8_t>().swap(storage.typedBytes);
}

}  // namespace brennik::bkscript
