// Mark and sweep over the heap of one VM; see collector.hpp.
#include "brennik/bkscript/collector.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base_library.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/text_builder.hpp"
#include "brennik/bkscript/vm.hpp"
#include "dictionary_state.hpp"
#include "heap.hpp"

namespace brennik::bkscript {

namespace {

// Where the references sit in the data of one type: pointer slots and Value
// slots, by offset from the start of the data, inline structs flattened.
struct TracePlan {
  std::vector<int32_t> references;
  std::vector<int32_t> values;
};

class Marker {
 public:
  Marker(BkVm& vm, bool full) : vm_(vm), full_(full) {}

  void Push(ObjectHeader* o) {
    if (o == nullptr || (o->gcWord & kGcMarked) != 0) return;
    // A minor collection neither frees nor traces old objects; the old ones
    // that point at young ones were remembered by the write barrier.
    if (!full_ && o->oldGeneration != 0) return;
    o->gcWord |= kGcMarked;
    marked_.push_back(o);
    stack_.push_back(o);
    if (counting_) ++misses_;
  }
  void PushValue(const Value& v) {
    if (v.tag == kTagObject && v.payload != 0) Push(v.AsObject());
  }

  void Drain() {
    while (!stack_.empty()) {
      ObjectHeader* o = stack_.back();
      stack_.pop_back();
      TraceChildren(o);
    }
  }

  // Pushes what `o` refers to, whether or not `o` itself is marked.
  void TraceChildren(ObjectHeader* o) {
    switch (o->kind) {
      case kKindInstance: TraceData(InstanceData(o), PlanFor(o->type)); break;
      case kKindString: break;
      case kKindArray: TraceArray(static_cast<ArrayObject*>(o)->storage); break;
      case kKindBox: PushValue(static_cast<BoxObject*>(o)->value); break;
      case kKindDelegate: Push(static_cast<DelegateObject*>(o)->target); break;
      case kKindIntrinsic: TraceIntrinsic(static_cast<IntrinsicObject*>(o)); break;
      default: break;
    }
  }

  // Children found from here on were reachable only through old objects.
  void CountNewMarks(bool on) { counting_ = on; }
  size_t misses() const { return misses_; }
  const std::vector<ObjectHeader*>& marked() const { return marked_; }

 private:
  void TraceData(const void* data, const TracePlan& plan) {
    const auto* base = static_cast<const unsigned char*>(data);
    for (int32_t off : plan.references) Push(*reinterpret_cast<ObjectHeader* const*>(base + off));
    for (int32_t off : plan.values) PushValue(*reinterpret_cast<const Value*>(base + off));
  }

  void TraceArray(const ArrayStorage& s) {
    if (!s.isTyped) {
      for (const Value& v : s.values) PushValue(v);
      return;
    }
    if (s.slotKind == kSlotObject) {
      for (uint64_t i = 0; i < s.count; ++i) Push(reinterpret_cast<ObjectHeader* const*>(s.typedBytes.data())[i]);
    } else if (s.slotKind == kSlotStruct && s.structType != nullptr) {
      const TracePlan& plan = PlanFor(s.structType);
      for (uint64_t i = 0; i < s.count; ++i) TraceData(s.typedBytes.data() + i * s.elementSize, plan);
    }
  }

  void TraceIntrinsic(IntrinsicObject* o) {
    IntrinsicPayload* p = o->payload;
    if (p == nullptr) return;
    switch (p->payloadKind) {
      case kPayloadDictionary: {
        auto* d = static_cast<intr::DictPayload*>(p);
        for (const intr::DictEntry& e : d->entries) {
          PushValue(e.key);
          PushValue(e.value);
        }
        Push(d->comparer);
        break;
      }
      case kPayloadValueTuple: {
        auto* t = static_cast<intr::ValueTuplePayload*>(p);
        for (int32_t i = 0; i < std::min(t->count, kTupleCapacity); ++i) PushValue(t->elements[i]);
        break;
      }
      case kPayloadRefTuple: {
        auto* t = static_cast<intr::RefTuplePayload*>(p);
        for (int32_t i = 0; i < std::min(t->count, kTupleCapacity); ++i) PushValue(t->elements[i]);
        break;
      }
      case kPayloadNullable: PushValue(static_cast<intr::NullablePayload*>(p)->value); break;
      default: break;  // string builders, time spans, dates, type identities hold no references
    }
  }

  bool IsScriptType(const RtType* t) const { return t->token >= 0 && vm_.Type(t->token) == t; }

  const TracePlan& PlanFor(const RtType* type) {
    auto it = plans_.find(type);
    if (it != plans_.end()) return it->second;
    TracePlan plan;
    if (type != nullptr) AddPlan(type, 0, &plan);
    return plans_.emplace(type, std::move(plan)).first->second;
  }

  // The instance fields of `type` and its script bases, at `base` in the data.
  void AddPlan(const RtType* type, int32_t base, TracePlan* plan) {
    for (const RtType* t = type; t != nullptr; t = t->parent) {
      if (!IsScriptType(t)) {
        // The base library's exceptions keep their message first in the data.
        if (std::string_view(t->fullName) == "System.Exception" && !IsScriptType(type))
          plan->references.push_back(base + static_cast<int32_t>(offsetof(ExceptionData, message)));
        continue;
      }
      for (int32_t i = 0; i < t->fieldCount; ++i) {
        const RtField* f = t->fields[i];
        if ((f->flags & kFieldStatic) != 0) continue;
        switch (f->trace) {
          case kTraceReference: plan->references.push_back(base + f->offset); break;
          case kTraceValue: plan->values.push_back(base + f->offset); break;
          case kTraceStruct: {
            const RtType* inner = vm_.TypeOfToken(f->typeToken);
            if (inner != nullptr && inner != type) AddPlan(inner, base + f->offset, plan);
            break;
          }
          default: break;
        }
      }
    }
  }

  BkVm& vm_;
  bool full_;
  bool counting_ = false;
  size_t misses_ = 0;
  std::vector<ObjectHeader*> stack_;
  std::vector<ObjectHeader*> marked_;
  std::unordered_map<const RtType*, TracePlan> plans_;
};

// The heap frees object memory only: the buffers the VM keeps apart for
// string builders and dictionaries go with their dead objects here.
void ReleaseNativePayloads(BkVm& vm, const std::unordered_set<const IntrinsicPayload*>& dead) {
  if (dead.empty()) return;
  auto& builders = vm.stringBuilderPayloads;
  builders.erase(std::remove_if(builders.begin(), builders.end(), [&](const auto& p) { return dead.count(p.get()) != 0; }),
                 builders.end());
  if (!vm.dictionaryState_) return;
  auto& dictionaries = vm.dictionaryState().payloads;
  auto kept = std::remove_if(dictionaries.begin(), dictionaries.end(), [&](intr::DictPayload* p) {
    if (dead.count(p) == 0) return false;
    p->~DictPayload();
    BkPoolFree(p, sizeof(intr::DictPayload));
    return true;
  });
  dictionaries.erase(kept, dictionaries.end());
}

}  // namespace

CollectionResult Collect(BkVm& vm, const std::vector<ObjectHeader*>& extraRoots, const CollectOptions& options) {
  CollectionResult result;
  // Native locals are not roots: never while a body runs.
  if (vm.currentFrame != nullptr) return result;
  result.ran = true;
  Heap& heap = vm.heap();
  Marker marker(vm, options.full);

  std::vector<ObjectHeader*> roots;
  for (StaticRootsCallback report : vm.staticRootsCallbacks) report(roots);
  for (int32_t i = 0; i < vm.LiteralCount(); ++i) roots.push_back(vm.Literal(i));
  for (const Heap::Block& b : heap.blocks())
    if ((b.object->gcWord & kGcPinned) != 0) roots.push_back(b.object);
  roots.insert(roots.end(), extraRoots.begin(), extraRoots.end());
  for (ObjectHeader* r : roots) marker.Push(r);
  if (!options.full) {
    for (ObjectHeader* o : heap.remembered())
      if (o->oldGeneration != 0) marker.TraceChildren(o);
  }
  marker.Drain();

  if (!options.full && options.verifyBarrier) {
    for (const Heap::Block& b : heap.blocks()) {
      if (b.object->oldGeneration == 0) continue;
      marker.CountNewMarks(true);
      marker.TraceChildren(b.object);
      marker.CountNewMarks(false);
      marker.Drain();
    }
    result.barrierMisses = marker.misses();
  }

  auto isDead = [&](const ObjectHeader* o) {
    if ((o->gcWord & (kGcMarked | kGcPinned)) != 0) return false;
    return options.full || o->oldGeneration == 0;
  };
  // Native payloads are found while their objects still exist.
  std::unordered_set<const IntrinsicPayload*> deadPayloads;
  for (const Heap::Block& b : heap.blocks()) {
    if (b.object->kind != kKindIntrinsic || !isDead(b.object)) continue;
    auto* intrinsic = static_cast<IntrinsicObject*>(b.object);
    if (intrinsic->payload != nullptr && (intrinsic->intrinsicClass == kIntrinsicDictionary || IsStringBuilder(intrinsic)))
      deadPayloads.insert(intrinsic->payload);
  }
  ReleaseNativePayloads(vm, deadPayloads);
  result.freedBytes = heap.Sweep(isDead, &result.freed);

  // Every survivor is old now, so no old object points at a young one.
  for (const Heap::Block& b : heap.blocks()) {
    b.object->oldGeneration = 1;
    b.object->remembered = 0;
  }
  heap.ForgetRemembered();
  for (ObjectHeader* o : marker.marked()) o->gcWord &= ~kGcMarked;
  result.marked = marker.marked().size();
  return result;
}

HeapUsage UsageOf(BkVm& vm) {
  Heap& heap = vm.heap();
  return {heap.objectCount(), heap.bytesAllocated(), heap.bytesSinceCollection()};
}

bool HeapHolds(BkVm& vm, const ObjectHeader* object) {
  for (const Heap::Block& b : vm.heap().blocks())
    if (b.object == object) return true;
  return false;
}

}  // namespace brennik::bkscript
