/*
 * Stores into, searches and extends the VM's dictionary payloads, with the hashing, equality and
 * operator comparison of values beside them. A store runs from DictionarySetItem through
 * DictionaryFindCached to DictionaryFind, and on a miss to DictionaryAppend. The payload's policy
 * picks the path: under the native one a small dictionary is scanned and a larger one goes through
 * its index, while the other policies are handed to the intr helpers. HashValue and ValuesEqual
 * have to agree, since keys that are equal but hash apart can be missed once the index is in use.
 * An empty index is rebuilt by the next search that needs it; an index lacking an entry would hide
 * that entry.
 */
#include "runtime/dictionaries.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "brennik/bkscript/pointee_access.hpp"
#include "runtime/checks.hpp"
#include "runtime/values.hpp"

namespace orv::rt {

namespace {

namespace intr = bk::intr;
using bk::Value;

constexpr const char* kArgumentNullType = "System.ArgumentNullException";
constexpr const char* kNullKeyMessage = "Value cannot be null. (Parameter 'key')";
constexpr const char* kInvalidCastType = "System.InvalidCastException";

constexpr uint32_t kFnvOffsetBasis = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 0x01000193u;

int32_t CountOf(const DictPayload* p) { return static_cast<int32_t>(p->entries.size()); }

bool IsNumberTag(uint8_t tag) { return tag == bk::kTagInt32 || tag == bk::kTagInt64 || tag == bk::kTagFloat64; }

// Both halves count, so 0x100000002 gives 1 ^ 2 = 3, and a 64-bit -1 gives 0.
uint32_t Fold(uint64_t x) { return static_cast<uint32_t>(x) ^ static_cast<uint32_t>(x >> 32); }

// Null for a null reference as well as for an object of another kind, so callers can test and
// unwrap in one step.
bk::BoxObject* BoxOf(const Value& v) {
  bk::ObjectHeader* o = ValueToObject(v);
  return o != nullptr && o->kind == bk::kKindBox ? static_cast<bk::BoxObject*>(o) : nullptr;
}

const intr::NullablePayload* NullableOf(const Value& v) {
  if (intr::PayloadKindOf(v) != bk::kPayloadNullable) return nullptr;
  return static_cast<const intr::NullablePayload*>(intr::PayloadOf(v));
}

const intr::TimeSpanPayload* TimeSpanOf(const Value& v) {
  if (intr::PayloadKindOf(v) != bk::kPayloadTimeSpan) return nullptr;
  return static_cast<const intr::TimeSpanPayload*>(intr::PayloadOf(v));
}

bool IsValueTypeInstance(const bk::ObjectHeader* o) {
  return o->kind == bk::kKindInstance && o->type != nullptr && o->type->IsValueType();
}

// A token of a base-library type inside the VM's external table. Negative
// tokens are no tokens at all (and have the external bit set).
bool IsBaseLibraryTypeToken(bk::BkVm& vm, int32_t token) {
  return token >= 0 && (token & bk::kExternalBit) != 0 && vm.External(token) != nullptr;
}

bool SameTypeTokens(bk::BkVm& vm, int32_t a, int32_t b) { return intr::SameTypeIds(vm, a, "", b, ""); }

// Both arguments must be strings, as the casts are unchecked. Lengths are compared first, which
// keeps memcmp inside both buffers.
bool SameUnits(const bk::ObjectHeader* x, const bk::ObjectHeader* y) {
  auto* s = static_cast<const bk::StringObject*>(x);
  auto* t = static_cast<const bk::StringObject*>(y);
  return s->length == t->length &&
         std::memcmp(s->units, t->units, sizeof(char16_t) * static_cast<size_t>(s->length)) == 0;
}

// Zeros and NaNs keep just their exponent bits: -0.0f goes from 0x80000000 to 0, like +0.0f, and
// every NaN becomes 0x7F800000, whatever its sign and payload bits.
int32_t FloatHash(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  if (std::isnan(f) || f == 0.0f) bits &= 0x7F800000u;
  return static_cast<int32_t>(bits);
}

// Mixes in whole 16-bit units rather than bytes. An empty string yields the offset basis.
uint32_t StringHash(const bk::StringObject* s) {
  uint32_t h = kFnvOffsetBasis;
  for (int32_t i = 0; i < s->length; ++i) h = (h ^ s->units[i]) * kFnvPrime;
  return h;
}

[[noreturn]] void RaiseInvalidCast(bk::BkVm& vm, const char* context, std::string_view detail) {
  std::string message(context);
  message += detail;
  vm.Throw(kInvalidCastType, message.c_str());
}

// The object of a receiver: a reference, a whole value or an object slot
// reached through a managed pointer; null for anything else.
bk::ObjectHeader* ReceiverObject(const Value& receiver) {
  if (receiver.tag == bk::kTagObject) return receiver.AsObject();
  if (receiver.tag != bk::kTagPointer || receiver.payload == 0) return nullptr;
  // Other kinds of pointer do not lead to an object, and the null returned for them sends
  // DictionarySetItem to the base library.
  if (receiver.sub != bk::pointee::kWholeValue && receiver.sub != bk::pointee::kObjectSlot) return nullptr;
  return bk::PointeeObject(receiver.AsAddress(), receiver.sub, nullptr);
}

// The fallback for a receiver that has no dictionary payload. The receiver counts as an argument:
// two parameters plus a receiver make 3. The call does not construct and is dispatched virtually.
bk::Value StoreThroughBaseLibrary(bk::BkVm& vm, bk::RtExternal* external, bk::Value* args) {
  int32_t count = external->paramCount + (external->hasReceiver != 0 ? 1 : 0);
  // The store has three values; a record declaring more must not read past them.
  if (count > 3) count = 3;
  return vm.CallExternalDirect(external, args, count, false, true);
}

// Two non-null objects, not both boxes: structs by content (also against
// a box of exactly their type), reference tuples by elements, else identity.
bool ObjectsEqual(bk::BkVm& vm, const Value& a, const Value& b) {
  bk::ObjectHeader* x = a.AsObject();
  bk::ObjectHeader* y = b.AsObject();
  // Two structs of different types fall through to the next test, where neither is a box, and so
  // end up unequal.
  if (IsValueTypeInstance(x) && IsValueTypeInstance(y) && x->type == y->type) return intr::ScriptStructOrEnumEquals(vm, a, b);
  if (IsValueTypeInstance(x) || IsValueTypeInstance(y)) {
    const Value& instance = IsValueTypeInstance(x) ? a : b;
    bk::BoxObject* box = BoxOf(IsValueTypeInstance(x) ? b : a);
    if (box == nullptr) return false;
    // The box must hold an instance of the very same type; its content, not the box, is then
    // compared with the struct.
    const Value& content = box->value;
    const bk::ObjectHeader* held = ValueToObject(content);
    bool sameType = held != nullptr && held->kind == bk::kKindInstance && held->type == instance.AsObject()->type;
    return sameType && intr::ScriptStructOrEnumEquals(vm, instance, content);
  }
  if (intr::PayloadKindOf(a) == bk::kPayloadRefTuple && intr::PayloadKindOf(b) == bk::kPayloadRefTuple)
    return intr::RefTupleEquals(vm, x, y);
  return x == y;
}

// What is left when not both sides are references: numbers, vectors, and
// everything else read as an integer.
//
// "Everything else as 0" makes the integer 0 (and 0.0, and null) equal to any
// object that is no box, and to any inline vector, while HashValue gives those
// other hashes. Lookups of such mixed keys therefore depend on the size of
// the dictionary (scanned below 8 entries, hashed from 8 on). The rule is
// kept exactly because the native-policy dictionaries of this program are
// keyed by strings only; it must not be reused for anything that mixes
// numbers with objects.
bool NumbersEqual(const Value& a, const Value& b) {
  // One float64 side is enough to compare both as doubles, so the integer 3 equals 3.0. NaN equals
  // NaN here, unlike in CompareValues, so that a NaN key can be found again.
  if (a.tag == bk::kTagFloat64 || b.tag == bk::kTagFloat64) {
    double x = ValueToDouble(a), y = ValueToDouble(b);
    return x == y || (std::isnan(x) && std::isnan(y));
  }
  // Compares the same 16 bytes that HashValue hashes, so equal vectors share a hash.
  if (a.tag == bk::kTagVector && b.tag == bk::kTagVector) return a.payload == b.payload && a.extra == b.extra;
  return ValueToInt64(a) == ValueToInt64(b);  // neither is a float64 here
}

template <typename T>
bool Compare(int32_t op, T x, T y) {
  switch (op) {
    case kCompareEqual: return x == y;
    case kCompareNotEqual: return x != y;
    case kCompareLess: return x < y;
    case kCompareLessOrEqual: return x <= y;
    case kCompareGreater: return x > y;
    case kCompareGreaterOrEqual: return x >= y;
    default: return false;
  }
}

// The word a reference-like comparison reads.
uint64_t ComparisonWord(const Value& v) {
  switch (v.tag) {
    case bk::kTagObject:
    case bk::kTagPointer: return v.payload;
    // Sign-extended so that an int32 -1 gives the same word as an int64 -1. Null falls to the
    // default and reads as 0, equal to a null address.
    case bk::kTagInt32: return static_cast<uint64_t>(static_cast<int64_t>(v.AsInt32()));
    case bk::kTagInt64: return v.payload;
    default: return 0;
  }
}

}  // namespace

// ---- the indexer store ----

bk::Value DictionarySetItem(bk::BkVm& vm, bk::RtExternal* external, bk::Value* args, uint32_t& cache) {
  // The arguments are receiver, key and value, in that order. The barrier on a direct receiver
  // comes before anything is stored, whichever path the store then takes.
  const Value& receiver = args[0];
  if (receiver.tag == bk::kTagObject) WriteBarrier(receiver.AsObject());
  bk::ObjectHeader* owner = ReceiverObject(receiver);
  DictPayload* payload = intr::DictionaryPayloadOf(owner);
  if (payload == nullptr) return StoreThroughBaseLibrary(vm, external, args);
  // A dictionary reached through a managed pointer gets its barrier here:
  // the store below puts references into storage it owns.
  if (receiver.tag != bk::kTagObject) WriteBarrier(owner);
  // A key that is already present keeps its stored key object and its position; just the value is
  // replaced. A new key is appended, and its position becomes the call site's next guess.
  int32_t found = DictionaryFindCached(vm, payload, args[1], cache);
  if (found >= 0) payload->entries[found].value = args[2];
  else cache = static_cast<uint32_t>(DictionaryAppend(payload, vm, args[1], args[2]));
  return Value::Null();
}

// ---- native search and append ----

int32_t DictionaryFindCached(bk::BkVm& vm, DictPayload* payload, const Value& key, uint32_t& cache) {
  // The cache belongs to the call site and is a guess: it is used once CachedPositionHolds accepts
  // it for this payload and key. A miss leaves the old guess in place.
  if (CachedPositionHolds(payload, key, cache)) return static_cast<int32_t>(cache);
  int32_t found = DictionaryFind(payload, vm, key);
  if (found >= 0 && payload->policy != intr::kDictPolicyNoCache) cache = static_cast<uint32_t>(found);
  return found;
}

int32_t DictionaryFind(DictPayload* payload, bk::BkVm& vm, const Value& sought) {
  // A null object reference is turned into the null tag first, so one test catches both forms of a
  // null key.
  const Value key = NullObjectAsNull(sought);
  if (key.tag == bk::kTagNull) vm.Throw(kArgumentNullType, kNullKeyMessage);
  // Keys with equality of their own must not go through the native hash and comparison. The policy
  // is read again below because DictUseVirtual works on the payload and can change it.
  if (payload->policy == intr::kDictPolicyNative && KeyHasScriptEquality(vm, key)) intr::DictUseVirtual(vm, payload);
  if (payload->policy != intr::kDictPolicyNative) return intr::DictPolicyFind(vm, payload, key);
  const int32_t count = CountOf(payload);
  // Below the limit no hash is computed and the index is not consulted.
  if (count < intr::kDictLinearLimit) {
    for (int32_t i = 0; i < count; ++i)
      if (ValuesEqual(vm, payload->entries[i].key, key)) return i;
    return -1;
  }
  // The index can be missing here after an insertion in the middle or after a hash that raised.
  if (payload->index.empty()) IndexRebuild(payload, vm);
  // The hash picks the candidates and ValuesEqual decides, so two different keys with one hash are
  // still told apart.
  return intr::DictIndexFind(payload->index, HashValue(vm, key),
                             [&](int32_t at) { return ValuesEqual(vm, payload->entries[at].key, key); });
}

// The caller must have searched first: neither a duplicate nor a null key is detected here.
// Returns the position of the new entry.
int32_t DictionaryAppend(DictPayload* payload, bk::BkVm& vm, const Value& key, const Value& value) {
  // Taken before any append, since the append changes the entry count and the slots that it is
  // worked out from.
  const int32_t position = FreeSlotPosition(payload, CountOf(payload));
  if (payload->policy == intr::kDictPolicyNative && KeyHasScriptEquality(vm, key)) intr::DictUseVirtual(vm, payload);
  if (payload->policy != intr::kDictPolicyNative) {
    intr::DictPolicyAppend(vm, payload, key, value);
    return position;  // a hint for the call-site cache only
  }
  payload->modified = 1;
  // A freed slot can also lie behind all live ones: live {0, 1} with slot 2 free gives position 2,
  // the end. No entry moves then, so the index can be extended instead of dropped.
  if (position == CountOf(payload)) {
    payload->entries.push_back(intr::DictEntry{key, value});
    TakeFreeSlot(payload, position);
    IndexAddLast(vm, payload);
    return position;
  }
  // The new entry takes the place in the order that its reused slot had, and the entries from
  // there on move up by one.
  payload->entries.insert(payload->entries.begin() + position, intr::DictEntry{key, value});
  TakeFreeSlot(payload, position);
  payload->index.clear();  // positions moved; the next search rebuilds it
  return position;
}

// Entries are stored without holes, while liveSlots holds, in ascending order, the slot number of
// each entry as long as holes exist. The last freed slot is reused first, and its position is the
// number of live slots below it: live {0, 2, 3} with slot 1 freed gives 1.
int32_t FreeSlotPosition(const DictPayload* payload, int32_t count) {
  if (payload->freeSlots.empty()) return count;
  const auto& live = payload->liveSlots;
  return static_cast<int32_t>(std::lower_bound(live.begin(), live.end(), payload->freeSlots.back()) - live.begin());
}

// Must get the position FreeSlotPosition gave for this same slot, or liveSlots loses its order and
// the binary search fails. Live {0, 3} and free {2, 1} with position 1 become live {0, 1, 3} and
// free {2}.
void TakeFreeSlot(DictPayload* payload, int32_t position) {
  if (payload->freeSlots.empty()) return;
  int32_t slot = payload->freeSlots.back();
  payload->freeSlots.pop_back();
  if (payload->freeSlots.empty()) payload->liveSlots.clear();  // no holes remain
  else payload->liveSlots.insert(payload->liveSlots.begin() + position, slot);
}

// Expects the new entry to be the last one, already stored.
void IndexAddLast(bk::BkVm& vm, DictPayload* payload) {
  const int32_t count = CountOf(payload);
  if (count < intr::kDictLinearLimit) return;
  // The index keeps at least two places per entry. With 16 places the 8th entry still fits, while
  // the 9th needs 18 and causes a rebuild, which takes in the new entry too.
  if (payload->index.empty() || payload->index.size() < 2 * static_cast<size_t>(count)) {
    IndexRebuild(payload, vm);
    return;
  }
  uint32_t hash;
  try {
    // Hashing can run into VM calls that raise, so it is done before the index is touched.
    hash = HashValue(vm, payload->entries[count - 1].key);
  } catch (...) {
    payload->index.clear();  // the entry is stored; an index without it would hide it
    throw;
  }
  intr::DictIndexInsert(payload->index, hash, count - 1);
}

void IndexRebuild(DictPayload* payload, bk::BkVm& vm) {
  // Under the other policies the index is rebuilt by the helper, because HashValue does not know
  // their equality.
  if (payload->policy != intr::kDictPolicyNative) {
    intr::DictPolicyRebuild(payload);
    return;
  }
  // Built aside, and the old one dropped first: if a hash raises, the
  // dictionary is left with no index rather than a partial one.
  payload->index.clear();
  intr::PoolVector<int32_t> index(intr::DictIndexSizeFor(CountOf(payload)), intr::kIndexEmptySlot);
  for (int32_t i = 0; i < CountOf(payload); ++i) intr::DictIndexInsert(index, HashValue(vm, payload->entries[i].key), i);
  payload->index.swap(index);
}

// Either half is enough: a type that defines just equals or just a hash already differs from the
// native rules. A typed equals counts for value types alone. Boxes are not looked into.
bool KeyHasScriptEquality(bk::BkVm& vm, const Value& key) {
  bk::ObjectHeader* o = ValueToObject(key);
  if (o == nullptr || o->kind != bk::kKindInstance || o->type == nullptr) return false;
  const intr::TypeEquality& eq = intr::ResolveEquality(vm, o->type);
  return eq.equals != nullptr || eq.hash != nullptr || (o->type->IsValueType() && eq.typedEquals != nullptr);
}

// ---- hashing ----

uint32_t HashValue(bk::BkVm& vm, const Value& key) {
  // Boxes and nullables are peeled off, however deeply nested, because ValuesEqual lets a box or
  // nullable equal its bare content. An empty nullable continues as null, which hashes to 0.
  Value v = key;
  for (;;) {
    if (bk::BoxObject* box = BoxOf(v)) {
      v = box->value;
    } else if (const intr::NullablePayload* n = NullableOf(v)) {
      v = n->hasValue != 0 ? n->value : Value::Null();
    } else {
      break;
    }
  }
  if (v.tag == bk::kTagVector) {
    uint32_t h = kFnvOffsetBasis;
    unsigned char bytes[16];
    std::memcpy(bytes, &v.payload, 8);
    std::memcpy(bytes + 8, &v.extra, 8);
    for (unsigned char b : bytes) h = (h ^ b) * kFnvPrime;
    return h;
  }
  if (IsNumberTag(v.tag)) {
    // All numbers are hashed as doubles, so the int32 5, the int64 5 and 5.0 share one hash, as
    // NumbersEqual requires.
    double d = ValueToDouble(v);
    if (d == 0.0) d = 0.0;  // -0.0 hashes as +0.0
    uint64_t h;
    std::memcpy(&h, &d, sizeof h);
    // One bit pattern stands for all NaNs, which NumbersEqual treats as equal.
    if (std::isnan(d)) h = 0x7FF8000000000000ull;
    // The rounds bring the high bits down. Without them 1.0 and 2.0, whose low 32 bits are all
    // zero, would both be cut to 0 by the final cast.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
  }
  uint32_t h = static_cast<uint32_t>(HashObject(vm, v));
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return h;
}

// Gives the hash of the value's own type, so unlike in HashValue the int32 5 and 5.0 differ.
// HashValue has peeled boxes and nullables and handled numbers before it calls this; those
// branches serve direct calls.
int32_t HashObject(bk::BkVm& vm, const Value& v) {
  switch (v.tag) {
    case bk::kTagObject: break;
    case bk::kTagInt32: return v.AsInt32();
    case bk::kTagInt64: return static_cast<int32_t>(Fold(v.payload));
    case bk::kTagFloat64:
      return v.sub == bk::kSubFloat32 ? FloatHash(static_cast<float>(v.AsDouble())) : DoubleHash(v.AsDouble());
    default: return 0;
  }
  bk::ObjectHeader* o = v.AsObject();
  if (o == nullptr) return 0;
  switch (o->kind) {
    case bk::kKindString: return static_cast<int32_t>(StringHash(static_cast<bk::StringObject*>(o)));
    case bk::kKindIntrinsic: {
      bk::IntrinsicPayload* p = intr::PayloadOf(v);
      switch (p != nullptr ? p->payloadKind : 0) {
        case bk::kPayloadRefTuple: return intr::RefTupleHash(vm, o);
        case bk::kPayloadValueTuple: {
          auto* t = static_cast<intr::ValueTuplePayload*>(p);
          uint32_t h = 17;
          // Order matters, and the unsigned arithmetic wraps on overflow. A single element with
          // hash 5 gives 17 * 31 + 5 = 532.
          for (int32_t i = 0; i < t->count; ++i) h = h * 31 + static_cast<uint32_t>(intr::DefaultHash(vm, t->elements[i]));
          return static_cast<int32_t>(h);
        }
        case bk::kPayloadTypeIdentity: {
          auto* t = static_cast<intr::TypeIdentityPayload*>(p);
          return intr::TypeIdentityHash(vm, t->id, t->name);
        }
        case bk::kPayloadNullable: {
          auto* n = static_cast<intr::NullablePayload*>(p);
          return n->hasValue != 0 ? HashObject(vm, n->value) : 0;
        }
        case bk::kPayloadTimeSpan: return static_cast<int32_t>(Fold(static_cast<intr::TimeSpanPayload*>(p)->ticks));
        case bk::kPayloadDateTime:
          // A date that DateTimePayload turns down is hashed by identity, which matches
          // ValuesEqual, where such a date equals just itself.
          if (const intr::DatePayload* d = DateTimePayload(v)) return static_cast<int32_t>(Fold(d->ticks));
          break;
        default: break;
      }
      return static_cast<int32_t>(Fold(v.payload));  // the object's identity
    }
    case bk::kKindBox: {
      auto* box = static_cast<bk::BoxObject*>(o);
      if (IsTimeSpanBox(vm, box))
        return static_cast<int32_t>(Fold(TimeSpanTicks(vm, box->value, "TimeSpan.GetHashCode")));
      if (IsDateTimeBox(vm, box)) return static_cast<int32_t>(Fold(DateTimeTicksOfBox(box)));
      // The content's tag alone does not tell a char or a bool from an int, so the declared type's
      // name chooses the hash.
      if (IsBaseLibraryTypeToken(vm, box->typeToken))
        return HashByDeclaredType(vm, box->value, vm.External(box->typeToken)->name);
      return HashObject(vm, box->value);
    }
    case bk::kKindInstance:
      if (o->type != nullptr && o->type->IsValueType()) return intr::ScriptStructHash(vm, v);
      break;
    default: break;
  }
  return static_cast<int32_t>(Fold(v.payload));
}

int32_t HashByDeclaredType(bk::BkVm& vm, const Value& v, const char* typeName) {
  // Relies on the order of the tags: those after float64 are not plain scalars, and the type name
  // has no say over them.
  if (v.tag > bk::kTagFloat64) return HashObject(vm, v);
  std::string_view name(typeName);
  if (name == "char" || name == "System.Char") {
    // Cut to 16 bits, then repeated in both halves: 'A' is 65 and gives 65 * 65537 = 4259905.
    uint32_t c = static_cast<uint16_t>(ValueToInt32(v));
    return static_cast<int32_t>(c * 65537u);
  }
  if (name == "float" || name == "System.Single") return FloatHash(ValueToFloat32(v));
  if (name == "double" || name == "System.Double") return DoubleHash(ValueToDouble(v));
  if (name == "long" || name == "ulong" || name == "System.Int64" || name == "System.UInt64")
    return static_cast<int32_t>(Fold(static_cast<uint64_t>(ValueToInt64(v))));
  if (name == "bool" || name == "System.Boolean") return TruncateToInt64(ValueToDouble(v)) != 0 ? 1 : 0;
  return HashObject(vm, v);
}

// Works like FloatHash on 64 bits and then folds: 1.0 is 0x3FF0000000000000 and gives 0x3FF00000,
// while both zeros give 0.
int32_t DoubleHash(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  if (std::isnan(d) || d == 0.0) bits &= 0x7FF0000000000000ull;
  return static_cast<int32_t>(Fold(bits));
}

// ---- equality ----

bool ValuesEqual(bk::BkVm& vm, const Value& stored, const Value& sought) {
  // Works on copies, because unwrapping overwrites a side and starts another round; the caller's
  // key and the stored entry stay untouched.
  Value a = stored, b = sought;
  // Whenever a side is replaced by what it holds, the rules start over.
  for (;;) {
    // Needed in every round, as unwrapped content may be a null reference and the code below reads
    // the kind of an object without a null test.
    a = NullObjectAsNull(a);
    b = NullObjectAsNull(b);
    // The same object, two strings, two value tuples, two type identities.
    if (a.tag == bk::kTagObject && b.tag == bk::kTagObject) {
      bk::ObjectHeader* x = a.AsObject();
      bk::ObjectHeader* y = b.AsObject();
      if (x == y) return true;
      if (x->kind == bk::kKindString && y->kind == bk::kKindString) return SameUnits(x, y);
      if (x->kind == bk::kKindIntrinsic && y->kind == bk::kKindIntrinsic) {
        uint8_t kx = intr::PayloadKindOf(a), ky = intr::PayloadKindOf(b);
        if (kx == bk::kPayloadValueTuple && ky == bk::kPayloadValueTuple) {
          auto* s = static_cast<intr::ValueTuplePayload*>(intr::PayloadOf(a));
          auto* t = static_cast<intr::ValueTuplePayload*>(intr::PayloadOf(b));
          if (s->count != t->count) return false;
          for (int32_t i = 0; i < s->count; ++i)
            if (!intr::DefaultEquals(vm, s->elements[i], t->elements[i], nullptr)) return false;
          return true;
        }
        if (kx == bk::kPayloadTypeIdentity && ky == bk::kPayloadTypeIdentity) {
          auto* s = static_cast<intr::TypeIdentityPayload*>(intr::PayloadOf(a));
          auto* t = static_cast<intr::TypeIdentityPayload*>(intr::PayloadOf(b));
          return intr::SameTypeIds(vm, s->id, s->name, t->id, t->name);
        }
      }
    }

    // Nullables: by presence, declared type and value.
    const intr::NullablePayload* na = NullableOf(a);
    const intr::NullablePayload* nb = NullableOf(b);
    if (na != nullptr && nb != nullptr) {
      // Two empty nullables are equal whatever their declared types; an empty one never equals a
      // full one.
      if (na->hasValue == 0 || nb->hasValue == 0) return na->hasValue == 0 && nb->hasValue == 0;
      // A negative token means the type is not known, and the check is skipped. With both known, a
      // nullable int 1 and a nullable long 1 are unequal.
      if (na->typeToken >= 0 && nb->typeToken >= 0 && !SameTypeTokens(vm, na->typeToken, nb->typeToken)) return false;
      a = na->value;
      b = nb->value;
      continue;
    }
    if (na != nullptr || nb != nullptr) {
      const intr::NullablePayload* n = na != nullptr ? na : nb;
      // A copy, since the two references below alias a and b and are assigned through.
      const Value other = na != nullptr ? b : a;
      Value& nullableSide = na != nullptr ? a : b;
      Value& otherSide = na != nullptr ? b : a;
      if (other.tag == bk::kTagNull) return n->hasValue == 0;
      if (n->hasValue == 0) return false;
      if (bk::BoxObject* box = BoxOf(other)) {
        if (n->typeToken >= 0 && box->typeToken >= 0) {
          if (!SameTypeTokens(vm, n->typeToken, box->typeToken)) return false;
          // A token without the external bit is not a base-library type, so the content is
          // compared as a script struct or enum.
          if ((n->typeToken & bk::kExternalBit) == 0) return intr::ScriptStructOrEnumEquals(vm, n->value, box->value);
          nullableSide = n->value;
          otherSide = box->value;
          continue;
        }
        // With a declared type missing, the tags stand in for it: an int32 5 does not equal a
        // boxed 5.0, although NumbersEqual would accept the pair.
        if (IsNumberTag(n->value.tag) && IsNumberTag(box->value.tag) && n->value.tag != box->value.tag) return false;
      }
      nullableSide = n->value;
      continue;
    }

    // Time spans and dates by ticks; alone, equal to null when zero.
    const intr::TimeSpanPayload* ta = TimeSpanOf(a);
    const intr::TimeSpanPayload* tb = TimeSpanOf(b);
    if (ta != nullptr && tb != nullptr) return ta->ticks == tb->ticks;
    if (ta != nullptr || tb != nullptr) {
      int64_t ticks = ta != nullptr ? ta->ticks : tb->ticks;
      // Null and zero ticks both hash to 0, so the scan and the index give the same answer for
      // this pair.
      return (ta != nullptr ? b : a).tag == bk::kTagNull && ticks == 0;
    }

    const intr::DatePayload* da = DateTimePayload(a);
    const intr::DatePayload* db = DateTimePayload(b);
    if (da != nullptr && db != nullptr) return da->ticks == db->ticks;
    if (da != nullptr || db != nullptr) {
      int64_t ticks = da != nullptr ? da->ticks : db->ticks;
      return (da != nullptr ? b : a).tag == bk::kTagNull && ticks == 0;
    }

    // A reference against a non-reference: a box gives way to its content.
    const bool aReference = a.tag == bk::kTagNull || a.tag == bk::kTagObject;
    const bool bReference = b.tag == bk::kTagNull || b.tag == bk::kTagObject;
    if (aReference != bReference) {
      // The declared type of the box is dropped here: a boxed int64 5 against a bare int32 5 ends
      // in NumbersEqual and is equal.
      Value& side = aReference ? a : b;
      if (bk::BoxObject* box = BoxOf(side)) {
        side = box->value;
        continue;
      }
      return NumbersEqual(a, b);
    }
    if (!aReference) return NumbersEqual(a, b);

    // Two references: null only equals null; two boxes by kind, declared type and content.
    if (a.tag == bk::kTagNull || b.tag == bk::kTagNull) return a.tag == b.tag;
    bk::BoxObject* ba = BoxOf(a);
    bk::BoxObject* bb = BoxOf(b);
    if (ba != nullptr && bb != nullptr) {
      // Spans and dates are settled before the type tokens, because a box declared as one may hold
      // null, which counts as zero ticks.
      bool spanA = IsTimeSpanBox(vm, ba), spanB = IsTimeSpanBox(vm, bb);
      if (spanA && spanB) return TimeSpanTicks(vm, ba->value, "TimeSpan") == TimeSpanTicks(vm, bb->value, "TimeSpan");
      if (spanA || spanB) return false;
      bool dateA = IsDateTimeBox(vm, ba), dateB = IsDateTimeBox(vm, bb);
      if (dateA && dateB) return DateTimeTicksOfBox(ba) == DateTimeTicksOfBox(bb);
      if (dateA || dateB) return false;
      if (ba->typeToken >= 0 && bb->typeToken >= 0 && !SameTypeTokens(vm, ba->typeToken, bb->typeToken)) return false;
      a = ba->value;
      b = bb->value;
      continue;
    }
    // At most one side is still a box here, as ObjectsEqual expects.
    return ObjectsEqual(vm, a, b);
  }
}

// ---- comparison by operator ----

bool CompareValues(int32_t op, const Value& a, const Value& b, bool unsignedOrUnordered) {
  if (op < kCompareEqual || op > kCompareGreaterOrEqual) return false;
  if (a.tag == bk::kTagFloat64 || b.tag == bk::kTagFloat64) {
    double x = ValueToDouble(a), y = ValueToDouble(b);
    if (std::isnan(x) || std::isnan(y)) {
      if (op == kCompareEqual) return false;
      if (op == kCompareNotEqual) return true;
      return unsignedOrUnordered;
    }
    return Compare(op, x, y);
  }
  auto referenceLike = [](uint8_t tag) {
    return tag == bk::kTagNull || tag == bk::kTagObject || tag == bk::kTagPointer;
  };
  // Compared as unsigned words whatever the flag says; strings and boxes are not looked into, so
  // this is identity and not content.
  if (referenceLike(a.tag) || referenceLike(b.tag)) return Compare(op, ComparisonWord(a), ComparisonWord(b));
  if (a.tag == bk::kTagInt64 || b.tag == bk::kTagInt64) {
    int64_t x = ValueToInt64(a), y = ValueToInt64(b);
    if (unsignedOrUnordered) return Compare(op, static_cast<uint64_t>(x), static_cast<uint64_t>(y));
    return Compare(op, x, y);
  }
  int32_t x = ValueToInt32(a), y = ValueToInt32(b);
  if (unsignedOrUnordered) return Compare(op, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  return Compare(op, x, y);
}

// ---- dates and time spans ----

const bk::intr::DatePayload* DateTimePayload(const Value& v) {
  if (intr::PayloadKindOf(v) != bk::kPayloadDateTime) return nullptr;
  auto* d = static_cast<const intr::DatePayload*>(intr::PayloadOf(v));
  // A date with the flag set yields null, so callers treat it as an ordinary object and not by its
  // ticks.
  return (d->flags & intr::kDateNotPlain) == 0 ? d : nullptr;
}

bool IsDateTimeBox(bk::BkVm& vm, const bk::BoxObject* box) {
  // A box holding null has no payload to inspect, so its declared type decides. IsTimeSpanBox
  // follows the same rule.
  if (box->value.tag == bk::kTagNull)
    return IsBaseLibraryTypeToken(vm, box->typeToken) && vm.IsDateTimeExternal(box->typeToken);
  return DateTimePayload(box->value) != nullptr;
}

bool IsTimeSpanBox(bk::BkVm& vm, const bk::BoxObject* box) {
  if (box->value.tag == bk::kTagNull)
    return IsBaseLibraryTypeToken(vm, box->typeToken) && vm.IsTimeSpanExternal(box->typeToken);
  return TimeSpanOf(box->value) != nullptr;
}

// Call it after IsDateTimeBox has said yes: a box that holds no plain date also gives 0, which
// could not be told from a real zero.
int64_t DateTimeTicksOfBox(const bk::BoxObject* box) {
  const intr::DatePayload* d = DateTimePayload(box->value);
  return d != nullptr ? d->ticks : 0;
}

// Accepts a span directly or through a managed pointer, and reads null as 0. Anything else raises,
// with the context opening the message, as in "TimeSpan: not a TimeSpan".
int64_t TimeSpanTicks(bk::BkVm& vm, const Value& v, const char* context) {
  Value x = NullObjectAsNull(v.tag == bk::kTagPointer ? bk::LoadThrough(v) : v);
  if (x.tag == bk::kTagNull) return 0;
  if (x.tag == bk::kTagObject && x.AsObject()->kind == bk::kKindIntrinsic) {
    if (const intr::TimeSpanPayload* t = TimeSpanOf(x)) return t->ticks;
    std::string detail = ": wrong intrinsic object (";
    detail += intr::IntrinsicName(static_cast<const bk::IntrinsicObject*>(x.AsObject()));
    detail += ")";
    RaiseInvalidCast(vm, context, detail);
  }
  RaiseInvalidCast(vm, context, ": not a TimeSpan");
}

}  // namespace orv::rt
