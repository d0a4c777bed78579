// The collector: non-moving mark and sweep over the VM's heap.
//
// It runs only when no native body is on the stack (native locals are not
// roots), so the engine calls it between frames. Roots are the objects the
// static-roots callbacks report, the literals and pinned objects, and
// whatever the caller holds (the engine's attached scripts). Survivors become
// old-generation.
//
// A minor collection frees young objects only: old objects stay, and only
// the old objects the write barrier remembered are traced, so a reference
// stored into an old object without the barrier would be missed. With
// `verifyBarrier` such references are found, counted, and kept alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "brennik/bkscript/object.hpp"

namespace brennik::bkscript {

class BkVm;

struct CollectionResult {
  bool ran = false;  // false: a native body was on the stack, nothing was done
  size_t marked = 0;
  size_t freed = 0;
  size_t freedBytes = 0;
  size_t barrierMisses = 0;
};

struct CollectOptions {
  bool full = true;
  bool verifyBarrier = false;
};

CollectionResult Collect(BkVm& vm, const std::vector<ObjectHeader*>& extraRoots, const CollectOptions& options = {});

struct HeapUsage {
  size_t objects = 0;
  size_t bytes = 0;
  size_t bytesSinceCollection = 0;
};
HeapUsage UsageOf(BkVm& vm);
// Whether the VM's heap still holds the object (it was not collected).
bool HeapHolds(BkVm& vm, const ObjectHeader* object);

// How the collector traces a field of the given kind of the assembly's
// field records ("obj", "value", "struct:T", ...).
enum FieldTrace : uint8_t {
  kTraceNone = 0,
  kTraceReference = 1,  // an object pointer
  kTraceValue = 2,      // a tagged Value
  kTraceStruct = 3,     // an inline struct of the field's type token
};
uint8_t FieldTraceOf(std::string_view fieldKind);

}  // namespace brennik::bkscript
