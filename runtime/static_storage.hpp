// Where script statics live and how a body reaches one. Each static has one
// fixed slot; the generated descriptor in st:: names its pool and slot.
#pragma once

#include <cstdint>

#include "brennik/bkscript/vm.hpp"

namespace orv::rt {

enum class StaticPool { kWords32, kWords64, kFloats32, kFloats64, kObjects, kValues };

// Runs a type's static constructor unless its flag says it has completed;
// the flag is set only once the VM reports the constructor done.
void RunTypeStaticConstructor(brennik::bkscript::BkVm& vm, int32_t type);

}  // namespace orv::rt
