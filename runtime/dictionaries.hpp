// Dictionaries from native code: the indexer store with its call-site cache,
// the native search and append on the VM's dictionary storage, key hashing
// and key equality by the base library's rules, and the comparison of two
// values by operator.
//
// A dictionary is searched here while its policy is 0: fewer than 8 entries
// are scanned, from 8 on an open-addressing index (a power of two of at
// least 16 slots, at most half full, linear probing) is used. The first key
// whose script type defines its own equality hands the dictionary to the VM
// for good.
#pragma once

#include <cstdint>

#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/vm.hpp"

namespace orv::rt {

namespace bk = brennik::bkscript;
using DictPayload = bk::intr::DictPayload;

// `dictionary[key] = value`: args = {receiver, key, value}. A receiver that is
// no native dictionary goes to `external`, the base-library indexer setter.
// Returns the null value (or the setter's result).
//
// `cache` is the call site's own word, in static storage and zero at start:
// a `static constinit uint32_t` at the site does. It is only a hint: the
// position it holds is taken only when the entry there has the very key
// object being stored, so a stale word (another dictionary, a new VM, moved
// entries) costs one search and never a wrong store, and nothing resets it.
bk::Value DictionarySetItem(bk::BkVm& vm, bk::RtExternal* external, bk::Value* args, uint32_t& cache);

// The entry position of `key`, or -1. A null key raises
// "System.ArgumentNullException" "Value cannot be null. (Parameter 'key')".
int32_t DictionaryFind(DictPayload* payload, bk::BkVm& vm, const bk::Value& key);
// DictionaryFind that first tries the cached position and remembers a found one.
int32_t DictionaryFindCached(bk::BkVm& vm, DictPayload* payload, const bk::Value& key, uint32_t& cache);
// Appends an entry for a key known to be absent; returns its position.
int32_t DictionaryAppend(DictPayload* payload, bk::BkVm& vm, const bk::Value& key, const bk::Value& value);

// The slot steps of an append: the position it takes, and the bookkeeping
// once the entry is there.
int32_t FreeSlotPosition(const DictPayload* payload, int32_t count);
void TakeFreeSlot(DictPayload* payload, int32_t position);

// Index upkeep after an append at the end, and a full rebuild.
void IndexAddLast(bk::BkVm& vm, DictPayload* payload);
void IndexRebuild(DictPayload* payload, bk::BkVm& vm);

// Whether the key is a script instance whose type defines its own equality.
bool KeyHasScriptEquality(bk::BkVm& vm, const bk::Value& key);

// Key hash; 1, 1L and 1.0 hash alike, a box like its content, a nullable
// like its value (or null).
uint32_t HashValue(bk::BkVm& vm, const bk::Value& key);
// The base library's hash code of a value.
int32_t HashObject(bk::BkVm& vm, const bk::Value& v);
// The hash code of a number as the base-library type `typeName` ("char",
// "System.Char", "float", ... ) would give it.
int32_t HashByDeclaredType(bk::BkVm& vm, const bk::Value& v, const char* typeName);
int32_t DoubleHash(double d);

// Key equality: `a` is the stored key, `b` the key looked for.
bool ValuesEqual(bk::BkVm& vm, const bk::Value& a, const bk::Value& b);

enum CompareOp : int32_t {
  kCompareEqual = 0,
  kCompareNotEqual = 1,
  kCompareLess = 2,
  kCompareLessOrEqual = 3,
  kCompareGreater = 4,
  kCompareGreaterOrEqual = 5,
};
// `a op b`. `unsignedOrUnordered`: integers compare unsigned, and an ordered
// operator on a NaN gives this value.
bool CompareValues(int32_t op, const bk::Value& a, const bk::Value& b, bool unsignedOrUnordered);

// Dates and time spans, boxed or not.
const bk::intr::DatePayload* DateTimePayload(const bk::Value& v);
bool IsDateTimeBox(bk::BkVm& vm, const bk::BoxObject* box);
bool IsTimeSpanBox(bk::BkVm& vm, const bk::BoxObject* box);
int64_t DateTimeTicksOfBox(const bk::BoxObject* box);
// The ticks of a time span value (null is 0); anything else raises
// "System.InvalidCastException" with `context` leading the message.
int64_t TimeSpanTicks(bk::BkVm& vm, const bk::Value& v, const char* context);

// Whether the cached position of a store site holds the very key object.
inline bool CachedPositionHolds(const DictPayload* payload, const bk::Value& key, uint32_t cache) {
  if (payload->policy == bk::intr::kDictPolicyNoCache || cache >= payload->entries.size()) return false;
  const bk::Value& stored = payload->entries[cache].key;
  return stored.tag == bk::kTagObject && key.tag == bk::kTagObject && stored.payload == key.payload;
}

}  // namespace orv::rt
