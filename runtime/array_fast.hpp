// In-place reads and writes of int32 script arrays for hot loops: an array
// whose storage is typed, 32 bits wide and declared as int32 is read and
// written directly; any other array, a missing one or an index outside it
// takes the checked path (ArrayLoadInt, ArrayStoreInt), which raises or
// converts as every element access does, so the answers are theirs.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/arrays.hpp"

namespace orv::rt {

// The slow path of an int32 element read, out of line so that the fast one stays small.
int32_t IntAtChecked(bk::BkVm& vm, bk::ArrayObject* array, int32_t index);

// The storage is read in place: packed 4-byte int32 elements.
[[gnu::always_inline]] inline bool IsInPlaceIntArray(const bk::ArrayObject* array) {
  return array != nullptr && array->kind == bk::kKindArray && IsTypedIntStorage(array->storage) &&
         array->storage.narrowCode == bk::narrow::kInt32 && array->elemNarrow == bk::narrow::kInt32 &&
         array->storage.elementSize == sizeof(int32_t);
}

// The in-place elements are int32 values in the storage's bytes. A store of
// one goes through an int32 pointer rather than a byte copy: a byte copy may
// change anything as far as the compiler knows, so every object pointer and
// field that a hot loop holds in a register would be read again after each
// store; an int32 store can change no pointer. Every other access of these
// bytes is a byte copy, which may read what any store wrote.
[[gnu::always_inline]] inline int32_t ReadInPlaceInt(const uint8_t* bytes, int32_t index) {
  int32_t v;
  std::memcpy(&v, bytes + static_cast<size_t>(index) * sizeof v, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void WriteInPlaceInt(uint8_t* bytes, int32_t index, int32_t v) {
  reinterpret_cast<int32_t*>(bytes)[index] = v;
}

[[gnu::always_inline]] inline int32_t IntAt(bk::BkVm& vm, bk::ArrayObject* array, int32_t index) {
  if (IsInPlaceIntArray(array) && index >= 0 && static_cast<uint64_t>(index) < array->storage.count) [[likely]]
    return ReadInPlaceInt(array->storage.typedBytes.data(), index);
  return IntAtChecked(vm, array, index);
}

[[gnu::always_inline]] inline void SetIntAt(bk::BkVm& vm, bk::ArrayObject* array, int32_t index, int32_t value) {
  if (IsInPlaceIntArray(array) && index >= 0 && static_cast<uint64_t>(index) < array->storage.count) [[likely]] {
    WriteInPlaceInt(array->storage.typedBytes.data(), index, value);
    return;
  }
  ArrayStoreInt(vm, array, index, value);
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
      bytes_ = array->storage.typedBytes.data();
      count_ = array->storage.count;
    }
  }
  [[gnu::always_inline]] int32_t Get(int32_t index) const {
    if (static_cast<uint64_t>(index) < count_) [[likely]]
      return ReadInPlaceInt(bytes_, index);
    return IntAtChecked(vm_, array_, index);
  }
  [[gnu::always_inline]] void Set(int32_t index, int32_t value) {
    if (static_cast<uint64_t>(index) < count_) [[likely]] {
      WriteInPlaceInt(bytes_, index, value);
      return;
    }
    ArrayStoreInt(vm_, array_, index, value);
  }

 private:
  bk::BkVm& vm_;
  bk::ArrayObject* array_;
  uint8_t* bytes_ = nullptr;
  uint64_t count_ = 0;  // 0 sends every access down the checked path
};

}  // namespace orv::rt
