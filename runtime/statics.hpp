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
  if constexpr (S::pool == StaticPool::kWords32) return g_statics.words32[S::slot];
  else if constexpr (S::pool == StaticPool::kWords64) return g_statics.words64[S::slot];
  else if constexpr (S::pool == StaticPool::kFloats32) return g_statics.floats32[S::slot];
  else if constexpr (S::pool == StaticPool::kFloats64) return g_statics.floats64[S::slot];
  else if constexpr (S::pool == StaticPool::kObjects) return g_statics.objects[S::slot];
  else return g_statics.values[S::slot];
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
