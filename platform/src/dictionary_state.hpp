// What the VM keeps for its dictionaries and for key equality, and the slot
// steps its own appends and removals share.
#pragma once

#include <unordered_map>
#include <vector>

#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript {

struct BkVm::DictionaryState {
  DictionaryState() = default;
  DictionaryState(const DictionaryState&) = delete;
  DictionaryState& operator=(const DictionaryState&) = delete;
  ~DictionaryState();

  // Every dictionary payload the VM made; they live as long as the VM.
  std::vector<intr::DictPayload*> payloads;
  ObjectHeader* defaultComparer = nullptr;
  // The equality members of each type met, valid for the assembly marked below
  // (a new assembly brings new records, possibly at old addresses).
  std::unordered_map<const RtType*, intr::TypeEquality> equality;
  const void* equalityMethods = nullptr;
  const void* equalityTypes = nullptr;
  uint64_t equalityHash = 0;
};

// The position an append takes: the end, or the place of the most recently
// freed slot among the live ones.
int32_t VmFreeSlotPosition(const intr::DictPayload& p);
// The slot bookkeeping of an append at `position`.
void VmTakeFreeSlot(intr::DictPayload& p, int32_t position);
// Whether a key's script type defines its own equality.
bool VmKeyHasScriptEquality(BkVm& vm, const Value& key);

}  // namespace brennik::bkscript
