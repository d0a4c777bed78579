/*
 * Keeps the checked int32 read out of line by forwarding to ArrayLoadInt.
 */
#include "runtime/array_fast.hpp"

namespace orv::rt {

int32_t IntAtChecked(bk::BkVm& vm, bk::ArrayObject* array, int32_t index) { return ArrayLoadInt(vm, array, index); }

}  // namespace orv::rt
