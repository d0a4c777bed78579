// Where script statics live and how a body reaches one. Each static has one
// fixed slot, a member of the generated storage block; the generated
// descriptor in st:: names it.
#pragma once

#include <cstdint>

#include "brennik/bkscript/vm.hpp"

namespace orv::rt {

struct StaticStorageBlock;

// One reference static as the collector's roots callback walks them: a
// pointer slot, or a static held as a whole Value (exactly one is set).
struct StaticRoot {
  brennik::bkscript::ObjectHeader* StaticStorageBlock::*object;
  brennik::bkscript::Value StaticStorageBlock::*value;
};

// Runs a type's static constructor unless its flag says it has completed;
// the flag is set only once the VM reports the constructor done.
void RunTypeStaticConstructor(brennik::bkscript::BkVm& vm, int32_t type);

}  // namespace orv::rt
