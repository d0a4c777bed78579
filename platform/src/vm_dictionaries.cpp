// Dictionaries as the VM keeps them: creation, the VM's own lookups, stores,
// removal and clearing, and the VM's policy for dictionaries whose keys
// define their own equality.
//
// Native code searches and extends a dictionary under policy 0 with its own
// hash; the VM never reads that index. Under policy 0 the VM scans, and
// whenever it moves or adds entries it drops the index, which the next
// native search rebuilds. Under any other policy the index is the VM's,
// hashed with intr::DefaultHash.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/vm.hpp"
#include "dictionary_state.hpp"
#include "heap.hpp"

namespace brennik::bkscript {

namespace {

constexpr const char* kArgumentNullType = "System.ArgumentNullException";
constexpr const char* kNullKeyMessage = "Value cannot be null. (Parameter 'key')";

intr::DictPayload& PayloadOrRaise(BkVm& vm, ObjectHeader* dictionary) {
  if (dictionary == nullptr)
    vm.Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
  intr::DictPayload* p = intr::DictionaryPayloadOf(dictionary);
  if (p == nullptr) vm.Throw("System.InvalidCastException", "the object is not a dictionary");
  return *p;
}

void RememberIfOld(ObjectHeader* o) {
  if (o->oldGeneration != 0 && o->remembered == 0) GcRememberSlow(o);
}

int32_t CountOf(const intr::DictPayload& p) { return static_cast<int32_t>(p.entries.size()); }

uint32_t VmHash(BkVm& vm, const Value& key) { return static_cast<uint32_t>(intr::DefaultHash(vm, key)); }

// A search by the VM: by the default equality; a key of a type with its own
// equality first hands a native dictionary over to the VM's policy.
int32_t VmFind(BkVm& vm, intr::DictPayload& p, const Value& key) {
  if (key.tag == kTagNull) vm.Throw(kArgumentNullType, kNullKeyMessage);
  if (p.policy == intr::kDictPolicyNative && VmKeyHasScriptEquality(vm, key)) intr::DictUseVirtual(vm, &p);
  if (p.policy != intr::kDictPolicyNative) return intr::DictPolicyFind(vm, &p, key);
  for (int32_t i = 0; i < CountOf(p); ++i)
    if (intr::DefaultEquals(vm, p.entries[i].key, key, nullptr)) return i;
  return -1;
}

}  // namespace

BkVm::DictionaryState::~DictionaryState() {
  for (intr::DictPayload* p : payloads) {
    p->~DictPayload();
    BkPoolFree(p, sizeof(intr::DictPayload));
  }
}

void BkVm::DestroyDictionaryState(DictionaryState* state) { delete state; }

BkVm::DictionaryState& BkVm::dictionaryState() {
  if (!dictionaryState_) dictionaryState_.reset(new DictionaryState);
  return *dictionaryState_;
}

int32_t VmFreeSlotPosition(const intr::DictPayload& p) {
  if (p.freeSlots.empty()) return CountOf(p);
  auto at = std::lower_bound(p.liveSlots.begin(), p.liveSlots.end(), p.freeSlots.back());
  return static_cast<int32_t>(at - p.liveSlots.begin());
}

void VmTakeFreeSlot(intr::DictPayload& p, int32_t position) {
  if (p.freeSlots.empty()) return;
  int32_t slot = p.freeSlots.back();
  p.freeSlots.pop_back();
  if (p.freeSlots.empty()) p.liveSlots.clear();  // every slot below the count is live again
  else p.liveSlots.insert(p.liveSlots.begin() + position, slot);
}

ObjectHeader* BkVm::DefaultEqualityComparer() {
  DictionaryState& state = dictionaryState();
  if (state.defaultComparer == nullptr) {
    struct Block {
      IntrinsicObject object;
      IntrinsicPayload payload;
    };
    auto* o = static_cast<IntrinsicObject*>(heap_->Allocate(
        sizeof(Block), kKindIntrinsic, BuiltinType("System.Collections.Generic.EqualityComparer`1")));
    auto* payload = new (&reinterpret_cast<Block*>(o)->payload) IntrinsicPayload;
    payload->payloadKind = kPayloadComparer;
    o->intrinsicClass = kIntrinsicOther;
    o->payload = payload;
    o->gcWord |= kGcPinned;
    state.defaultComparer = o;
  }
  return state.defaultComparer;
}

IntrinsicObject* BkVm::NewDictionary(ObjectHeader* comparer) {
  if (comparer != nullptr && comparer != DefaultEqualityComparer())
    Throw("System.InvalidCastException", "the comparer is not an equality comparer of this VM");
  DictionaryState& state = dictionaryState();
  state.payloads.reserve(state.payloads.size() + 1);
  auto* p = new (BkPoolAlloc(sizeof(intr::DictPayload))) intr::DictPayload;
  state.payloads.push_back(p);
  p->vm = this;
  p->comparer = comparer;
  auto* o = static_cast<IntrinsicObject*>(heap_->Allocate(sizeof(IntrinsicObject), kKindIntrinsic,
                                                          BuiltinType("System.Collections.Generic.Dictionary`2")));
  o->intrinsicClass = kIntrinsicDictionary;
  o->payload = p;
  return o;
}

bool BkVm::DictionaryGet(ObjectHeader* dictionary, const Value& key, Value* value) {
  intr::DictPayload& p = PayloadOrRaise(*this, dictionary);
  int32_t at = VmFind(*this, p, key);
  if (at < 0) return false;
  if (value != nullptr) *value = p.entries[at].value;
  return true;
}

void BkVm::DictionarySet(ObjectHeader* dictionary, const Value& key, const Value& value) {
  intr::DictPayload& p = PayloadOrRaise(*this, dictionary);
  int32_t at = VmFind(*this, p, key);
  RememberIfOld(dictionary);
  if (at >= 0) {
    p.entries[at].value = value;
    return;
  }
  if (p.policy != intr::kDictPolicyNative) {
    intr::DictPolicyAppend(*this, &p, key, value);
    return;
  }
  // The native append's slot steps; the index is hashed by native rules, so
  // it is dropped here and rebuilt by the next native search.
  int32_t position = VmFreeSlotPosition(p);
  p.index.clear();
  p.entries.insert(p.entries.begin() + position, intr::DictEntry{key, value});
  VmTakeFreeSlot(p, position);
  p.modified = 1;
  ++p.version;
}

bool BkVm::DictionaryRemove(ObjectHeader* dictionary, const Value& key) {
  intr::DictPayload& p = PayloadOrRaise(*this, dictionary);
  int32_t at = VmFind(*this, p, key);
  if (at < 0) return false;
  // Holes are tracked from the first removal on: until then slot i is entry i.
  if (p.freeSlots.empty()) {
    p.liveSlots.resize(p.entries.size());
    std::iota(p.liveSlots.begin(), p.liveSlots.end(), 0);
  }
  int32_t slot = p.liveSlots[at];
  p.entries.erase(p.entries.begin() + at);
  p.liveSlots.erase(p.liveSlots.begin() + at);
  p.freeSlots.push_back(slot);
  if (p.entries.empty()) {  // nothing left to keep an order for
    p.liveSlots.clear();
    p.freeSlots.clear();
  }
  // Later entries moved down one place; whoever searches next rebuilds.
  p.index.clear();
  ++p.version;
  return true;
}

void BkVm::DictionaryClear(ObjectHeader* dictionary) {
  intr::DictPayload& p = PayloadOrRaise(*this, dictionary);
  p.entries.clear();
  p.index.clear();
  p.liveSlots.clear();
  p.freeSlots.clear();
  ++p.version;
}

namespace intr {

void DictUseVirtual(BkVm& vm, DictPayload* payload) {
  if (payload->policy != kDictPolicyNative) return;
  payload->policy = kDictPolicyVirtual;
  payload->index.clear();  // hashed by native rules; the VM builds its own
  if (payload->vm == nullptr) payload->vm = &vm;
}

int32_t DictPolicyFind(BkVm& vm, DictPayload* payload, const Value& key) {
  DictPayload& p = *payload;
  if (CountOf(p) < kDictLinearLimit) {
    for (int32_t i = 0; i < CountOf(p); ++i)
      if (DefaultEquals(vm, p.entries[i].key, key, nullptr)) return i;
    return -1;
  }
  if (p.index.empty()) DictPolicyRebuild(payload);
  return DictIndexFind(p.index, VmHash(vm, key),
                       [&](int32_t at) { return DefaultEquals(vm, p.entries[at].key, key, nullptr); });
}

void DictPolicyRebuild(DictPayload* payload) {
  BkVm& vm = payload->vm != nullptr ? *payload->vm : *BkCurrentVm();
  // Built aside: a hash that raises leaves the old index untouched.
  PoolVector<int32_t> index(DictIndexSizeFor(CountOf(*payload)), kIndexEmptySlot);
  for (int32_t i = 0; i < CountOf(*payload); ++i) DictIndexInsert(index, VmHash(vm, payload->entries[i].key), i);
  payload->index.swap(index);
}

int32_t DictPolicyAppend(BkVm& vm, DictPayload* payload, const Value& key, const Value& value) {
  DictPayload& p = *payload;
  int32_t position = VmFreeSlotPosition(p);
  int32_t count = CountOf(p) + 1;
  bool addToIndex = position == count - 1 && count >= kDictLinearLimit && !p.index.empty() &&
                    p.index.size() >= 2 * static_cast<size_t>(count);
  uint32_t hash = addToIndex ? VmHash(vm, key) : 0;  // before any change: it may raise
  if (!addToIndex) p.index.clear();
  p.entries.insert(p.entries.begin() + position, DictEntry{key, value});
  VmTakeFreeSlot(p, position);
  p.modified = 1;
  ++p.version;
  if (addToIndex) DictIndexInsert(p.index, hash, position);
  else if (position == count - 1 && count >= kDictLinearLimit) DictPolicyRebuild(payload);
  return position;
}

}  // namespace intr

}  // namespace brennik::bkscript
