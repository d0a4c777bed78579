// Intrinsic objects that native code reads directly: the payloads of time
// spans, dates, tuples, nullables and type identities, and the storage of a
// dictionary, which native code searches and extends itself while the
// dictionary's keys use the built-in equality.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript {

// The first byte of every payload.
inline constexpr uint8_t kPayloadDictionary = 2;
inline constexpr uint8_t kPayloadComparer = 3;
inline constexpr uint8_t kPayloadTimeSpan = 7;
inline constexpr uint8_t kPayloadValueTuple = 9;
inline constexpr uint8_t kPayloadNullable = 10;
inline constexpr uint8_t kPayloadTypeIdentity = 11;
inline constexpr uint8_t kPayloadDateTime = 25;
inline constexpr uint8_t kPayloadRefTuple = 55;

// Class byte of the intrinsics that are neither a dictionary nor a string
// builder (time spans, dates, tuples, nullables, type identities, the
// comparer): their payload kind says what they are.
inline constexpr uint8_t kIntrinsicOther = 0;

// Elements a tuple payload holds at most.
inline constexpr int32_t kTupleCapacity = 8;

namespace intr {

// Native buffers of intrinsics take their memory from the VM's pool, as
// array buffers do.
using bkscript::PoolAllocator;
using bkscript::PoolVector;

struct DictEntry {
  Value key;
  Value value;
};
static_assert(sizeof(DictEntry) == 48, "an entry is a key and a value");

// Who searches and maintains a dictionary.
inline constexpr uint8_t kDictPolicyNative = 0;   // native code, by the built-in key equality
inline constexpr uint8_t kDictPolicyVirtual = 1;  // the VM: a key type defines its own equality
inline constexpr uint8_t kDictPolicyNoCache = 2;  // the VM, and call sites never reuse a cached position

// Below this many entries a search scans; from it on it uses the index.
inline constexpr int32_t kDictLinearLimit = 8;
inline constexpr int32_t kDictMinIndexSlots = 16;
inline constexpr int32_t kIndexEmptySlot = -1;

// What must hold for the native helpers:
// - `entries` is in enumeration order;
// - `index` is empty or a power of two of at least 16 slots, at most half
//   full, holding every entry position exactly once, hashed by the rules of
//   the dictionary's policy;
// - while `freeSlots` is empty the slot of entry i is i and `liveSlots` is
//   empty; otherwise `liveSlots` holds the slots of the entries, ascending,
//   and `freeSlots` the slots removals freed, most recent last.
struct DictPayload : IntrinsicPayload {
  DictPayload() { payloadKind = kPayloadDictionary; }
  PoolVector<DictEntry> entries;
  PoolVector<int32_t> index;
  uint8_t policy = kDictPolicyNative;
  // The VM's own fields.
  BkVm* vm = nullptr;                // the owner, for the VM's rebuild
  ObjectHeader* comparer = nullptr;  // as given to the constructor
  uint32_t version = 0;              // bumped by the VM's own changes
  uint8_t modified = 0;              // set by every append
  PoolVector<int32_t> liveSlots;
  PoolVector<int32_t> freeSlots;
};

// The index's own rules, the same for the VM and the native helpers, so that
// either may extend or search an index the other built. Linear probing runs
// from the hash to the first empty slot; at most half full, one exists.

// Slots of a fresh index for `count` entries: 16, doubled until at most half full.
inline size_t DictIndexSizeFor(int32_t count) {
  size_t size = kDictMinIndexSlots;
  while (size < 2 * static_cast<size_t>(count)) size *= 2;
  return size;
}

inline void DictIndexInsert(PoolVector<int32_t>& index, uint32_t hash, int32_t position) {
  const size_t mask = index.size() - 1;
  for (size_t s = hash & mask;; s = (s + 1) & mask) {
    if (index[s] == kIndexEmptySlot) {
      index[s] = position;
      return;
    }
  }
}

// The entry position of a key of `hash` for which `isKeyAt(position)` holds;
// -1 where the probe meets an empty slot first.
template <typename IsKeyAt>
int32_t DictIndexFind(const PoolVector<int32_t>& index, uint32_t hash, IsKeyAt&& isKeyAt) {
  const size_t mask = index.size() - 1;
  for (size_t s = hash & mask;; s = (s + 1) & mask) {
    const int32_t at = index[s];
    if (at < 0) return -1;
    if (isKeyAt(at)) return at;
  }
}

struct TimeSpanPayload : IntrinsicPayload {
  int64_t ticks = 0;
};

struct ValueTuplePayload : IntrinsicPayload {
  int32_t count = 0;
  Value elements[kTupleCapacity];
};

struct NullablePayload : IntrinsicPayload {
  uint8_t hasValue = 0;
  Value value;
  int32_t typeToken = -1;  // the declared type of the value; negative when unknown
};

struct TypeIdentityPayload : IntrinsicPayload {
  int64_t id = -1;           // a type token, or negative
  const char* name = "";     // namespace-qualified, narrow
};

// Set in `flags` when the payload is not a plain date.
inline constexpr uint8_t kDateNotPlain = 1;

struct DatePayload : IntrinsicPayload {
  int64_t ticks = 0;
  uint8_t flags = 0;
};

struct RefTuplePayload : IntrinsicPayload {
  int32_t count = 0;
  Value elements[kTupleCapacity];
};

// The equality members a script type defines itself (declared by the type or
// by one of its script base types), filled once per type by ResolveEquality.
struct TypeEquality {
  RtMethod* equals = nullptr;       // the first one-parameter Equals
  RtMethod* hash = nullptr;         // GetHashCode()
  RtMethod* typedEquals = nullptr;  // value types: a second one-parameter Equals (the typed one)
};

// The payload of an intrinsic object value, or null.
inline IntrinsicPayload* PayloadOf(const Value& v) {
  if (v.tag != kTagObject) return nullptr;
  ObjectHeader* o = v.AsObject();
  if (o == nullptr || o->kind != kKindIntrinsic) return nullptr;
  return static_cast<IntrinsicObject*>(o)->payload;
}

// The payload kind of an intrinsic object value, or 0.
inline uint8_t PayloadKindOf(const Value& v) {
  IntrinsicPayload* p = PayloadOf(v);
  return p != nullptr ? p->payloadKind : 0;
}

// The storage of a dictionary object (kind 5, class kIntrinsicDictionary,
// with a payload), or null for anything else.
inline DictPayload* DictionaryPayloadOf(ObjectHeader* o) {
  if (o == nullptr || o->kind != kKindIntrinsic) return nullptr;
  auto* intrinsic = static_cast<IntrinsicObject*>(o);
  if (intrinsic->intrinsicClass != kIntrinsicDictionary || intrinsic->payload == nullptr ||
      intrinsic->payload->payloadKind != kPayloadDictionary)
    return nullptr;
  return static_cast<DictPayload*>(intrinsic->payload);
}

}  // namespace intr
}  // namespace brennik::bkscript
