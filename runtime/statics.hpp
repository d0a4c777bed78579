// Typed access to script statics, with the static constructor run first.
#pragma once

#include "assembly/statics.hpp"
#include "runtime/tables.hpp"

namespace orv::rt {

inline void EnsureStaticsReady(bk::BkVm& vm, int32_t type) {
  if (StaticCtorDone[type] == 0) RunTypeStaticConstructor(vm, type);
}

// The slot itself, without running the owner's static constructor: for the
// owner's own code.
template <typename S>
typename S::type& StaticSlot() {
  return g_statics.*S::slot;
}

// The slot after the owner's static constructor has run.
template <typename S>
typename S::type& Static(bk::BkVm& vm) {
  EnsureStaticsReady(vm, S::owner);
  return StaticSlot<S>();
}

void ResetStaticStorage();
// The collector's roots among the statics: live object pointers, in storage order.
void ReportStaticRoots(std::vector<bk::ObjectHeader*>& roots);

}  // namespace orv::rt
