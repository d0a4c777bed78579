// Binding the native bodies to the VM that loaded the matching assembly.
#pragma once

#include <cstdint>

#include "brennik/bkscript/vm.hpp"
#include "runtime/invoker.hpp"

namespace orv {

// The assembly the bodies were generated from has exactly this many methods.
inline constexpr int32_t kExpectedMethodCount = 1211;

extern const rt::NativeMethodEntry NativeMethodTable[];
extern const int32_t kNativeMethodRows;

namespace rt {

void RegisterNativeBodies(brennik::bkscript::BkVm& vm);
// The same with a given table: the walk stops at the first negative index
// or after `maxRows` rows.
void RegisterNativeBodiesFrom(brennik::bkscript::BkVm& vm, const NativeMethodEntry* table, int32_t maxRows);

}  // namespace rt
}  // namespace orv
