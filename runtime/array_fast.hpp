// In-place reads and writes of int32 script arrays for hot loops: an array
// whose storage is typed, 32 bits wide and declared as int32 is read and
// written directly; any other array, a missing one or an index outside it
// takes the checked path (ArrayLoadInt, ArrayStoreInt), which raises or
// converts as every element access does, so the answers are theirs.
#pragma once

#include <cstdint>

#include "runtime/arrays.hpp"

namespace orv::rt {

// The slow path of an int32 element read, out of line so that the fast one stays small.
int32_t IntAtChecked(bk::BkVm& vm, bk::ArrayObject* array, int32_t index);

// The storage is read in place.
[[gnu::always_inline]] inline bool IsInPlaceIntArray(const bk::ArrayObject* array) {
  return array != nullptr && array->kind == bk::kKindArray && IsTypedIntStorage(array->storage) &&
         array->storage.narrowCode == bk::narrow::kInt32 && array->elemNarrow == bk::narrow::kInt32;
}

[[gnu::always_inline]] inline int32_t IntAt(bk::BkVm& vm, bk::ArrayObject* array, int32_t index) {
  if (IsInPlaceIntArray(array) && index >= 0 && static_cast<uint64_t>(index) < array->storage.count) [[likely]]
    return ReadPackedInt(TypedElement(array->storage, index), bk::narrow::kInt32);
  return IntAtChecked(vm, array, index);
}

// One int32 array for a run of reads and writes: whether the array is in
// the in-place form is tested once, then an index inside it is read or
// written directly; any other index, and any array in another form, takes
// the checked path on every access. Sound while only int32 stores touch any
// array meanwhile: an int32 store into this form never changes the form or
// moves the bytes (even when two runs share one array). Use it only over
// code that does nothing else with arrays.
class IntRun {
 public:
  [[gnu::always_inline]] IntRun(bk::BkVm& vm, bk::ArrayObject* array) : vm_(vm), array_(array) {
    if (IsInPlaceIntArray(array)) [[likely]] {
      storage_ = &array->storage;
      count_ = array->storage.count;
    }
  }
  [[gnu::always_inline]] int32_t Get(int32_t index) const {
    if (static_cast<uint64_t>(index) < count_) [[likely]]
      return ReadPackedInt(TypedElement(*storage_, index), bk::narrow::kInt32);
    return IntAtChecked(vm_, array_, index);
  }
  [[gnu::always_inline]] void Set(int32_t index, int32_t value) {
    if (static_cast<uint64_t>(index) < count_) [[likely]] {
      WritePackedInt(TypedElement(*storage_, index), bk::narrow::kInt32, value);
      return;
    }
    ArrayStoreInt(vm_, array_, index, value);
  }

 private:
  bk::BkVm& vm_;
  bk::ArrayObject* array_;
  ArrayStorage* storage_ = nullptr;
  uint64_t count_ = 0;  // 0 sends every access down the checked path
};

}  // namespace orv::rt
