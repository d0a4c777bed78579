// A script reload: every attached script's state carried into a fresh
// instance of its class, as the engine does around a new script assembly.
// The stand-in has one assembly, so the classes stay the same; what it shows
// is the carrying.
//
// What a reload keeps, for each script attached to a live scene object whose
// class a script-type registry knows (by the class's qualified name):
//  - the fields its class's capture puts into a state bag: the class's restore
//    writes them into a fresh instance that the record's factory made;
//  - the references the bag does not carry: every instance field the
//    collector traces (object, text, array and delegate slots and tagged
//    values, the class's own and its parents') under a name the bag holds no
//    entry for moves from the old instance to the fresh one after the
//    restore, and the old instance's slot is cleared. So a fresh script goes
//    on with the objects the old one owned and the scene handles it found:
//    the director keeps its game state (the stocks), its offline report, its
//    worker avatars, its sign-in panel, its audio settings, its networked
//    player and its buttons, and what its constructor made in their place is
//    left to the collector;
//  - its place: the same scene object, the same position among the object's
//    scripts, the record's hook mask, and its progress: a script that had
//    started is not started again (no Awake, OnEnable or Start runs on the
//    fresh instance), one that had not starts at the next frame as usual.
// What it drops:
//  - every plain value field (numbers, flags, vectors) and inline struct the
//    bag does not carry: it holds what the constructor gave it;
//  - the old instance: it gets no OnDisable and no OnDestroy and is left to
//    the collector, holding none of the references that moved;
//  - the hooks it had reported absent (the fresh instance reports again).
// What refers to it: once every script is in its place, a delegate bound to
// a replaced script (the network manager's handlers, a button's) is bound to
// the fresh one, and an object's reference field (or tagged value) holding a
// replaced script holds the fresh one, so the director's networked player
// and the handlers of the server's messages reach the scripts now attached.
// Arrays, dictionaries and inline structs are left as they are.
// Nothing is moved between instances of two different classes. Nothing else
// runs: no hook, no scene change, no save, so a reload never writes the save
// file. A script whose class no registry knows, or whose capture, factory or
// restore raises (logged), stays as it was, with all its references.
#include <cstring>
#include <unordered_map>

#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "heap.hpp"

namespace brennik {

namespace bk = bkscript;

namespace {

constexpr const char* kStateBagClass = "Brennik.StateBag";

bk::ObjectHeader* NewStateBag(bk::BkVm& vm) {
  for (int32_t i = 0; i < vm.TypeCount(); ++i) {
    bk::RtType* type = vm.Type(i);
    if (std::strcmp(type->fullName, kStateBagClass) != 0) continue;
    bk::ObjectHeader* bag = vm.NewInstance(type);
    for (bk::RtMethod* m : vm.methods)
      if (m->owner == type && (m->flags & bk::kMethodConstructor) != 0) {
        bk::Value self = bk::Value::Object(bag);
        vm.Invoke(m, &self, 1);
        break;
      }
    return bag;
  }
  vm.Throw("System.MissingMethodException", "the script assembly declares no Brennik.StateBag");
}

// The references the bag does not carry move from `replaced` to `fresh`, by
// the class's field layout.
void MoveUncarriedReferences(bk::BkVm& vm, bk::ObjectHeader* replaced, bk::ObjectHeader* fresh,
                             bk::ObjectHeader* bag) {
  if (replaced->kind != bk::kKindInstance || fresh->kind != bk::kKindInstance || replaced->type != fresh->type) return;
  for (const bk::RtType* t = fresh->type; t != nullptr; t = t->parent)
    for (int32_t i = 0; i < t->fieldCount; ++i) {
      const bk::RtField* f = t->fields[i];
      if ((f->flags & (bk::kFieldStatic | bk::kFieldConstant)) != 0) continue;
      if (f->trace != bk::kTraceReference && f->trace != bk::kTraceValue) continue;
      bk::Value carried;
      if (bag != nullptr && bk::StateBagFind(vm, bag, f->name, &carried)) continue;
      auto* from = static_cast<unsigned char*>(bk::InstanceData(replaced)) + f->offset;
      auto* to = static_cast<unsigned char*>(bk::InstanceData(fresh)) + f->offset;
      if (fresh->oldGeneration != 0 && fresh->remembered == 0) bk::GcRememberSlow(fresh);
      std::memcpy(to, from, static_cast<size_t>(f->size));
      std::memset(from, 0, static_cast<size_t>(f->size));
    }
}

void Barrier(bk::ObjectHeader* holder) {
  if (holder->oldGeneration != 0 && holder->remembered == 0) bk::GcRememberSlow(holder);
}

// Every delegate and every instance field of the heap that refers to a
// replaced script refers to its replacement afterwards.
void ForwardReplaced(bk::BkVm& vm, const std::unordered_map<bk::ObjectHeader*, bk::ObjectHeader*>& replacement) {
  auto forward = [&](bk::ObjectHeader* o) -> bk::ObjectHeader* {
    auto it = o == nullptr ? replacement.end() : replacement.find(o);
    return it == replacement.end() ? nullptr : it->second;
  };
  for (const bk::Heap::Block& b : vm.heap().blocks()) {
    bk::ObjectHeader* o = b.object;
    if (replacement.count(o) != 0) continue;  // a replaced script is left to the collector
    if (o->kind == bk::kKindDelegate) {
      auto* d = static_cast<bk::DelegateObject*>(o);
      if (bk::ObjectHeader* fresh = forward(d->target)) {
        Barrier(o);
        d->target = fresh;
      }
      continue;
    }
    if (o->kind != bk::kKindInstance) continue;
    for (const bk::RtType* t = o->type; t != nullptr; t = t->parent)
      for (int32_t i = 0; i < t->fieldCount; ++i) {
        const bk::RtField* f = t->fields[i];
        if ((f->flags & (bk::kFieldStatic | bk::kFieldConstant)) != 0) continue;
        auto* slot = static_cast<unsigned char*>(bk::InstanceData(o)) + f->offset;
        if (f->trace == bk::kTraceReference) {
          bk::ObjectHeader* held = nullptr;
          std::memcpy(&held, slot, sizeof held);
          if (bk::ObjectHeader* fresh = forward(held)) {
            Barrier(o);
            std::memcpy(slot, &fresh, sizeof fresh);
          }
        } else if (f->trace == bk::kTraceValue) {
          bk::Value held;
          std::memcpy(&held, slot, sizeof held);
          if (bk::ObjectHeader* fresh = forward(held.IsObject() ? bk::ValueToObject(held) : nullptr)) {
            Barrier(o);
            const bk::Value now = bk::Value::Object(fresh);
            std::memcpy(slot, &now, sizeof now);
          }
        }
      }
  }
}

}  // namespace

void BrennikEngine::CaptureReloadFields() {
  reloadCaptures_.clear();
  std::vector<std::pair<GameObject*, bk::ObjectHeader*>> attached;
  for (const auto& scene : scenes_.scenes())
    for (const auto& o : scene->objects())
      if (!o->destroyed())
        for (const AttachedScript& s : o->scripts) attached.emplace_back(o.get(), s.object);
  for (const auto& [owner, script] : attached) {
    bk::ScriptTypeRecord record;
    if (!FindScriptType(script->type->fullName, &record) || record.captureState == nullptr) continue;
    try {
      bk::ObjectHeader* bag = NewStateBag(*vm_);
      bk::Value args[2] = {bk::Value::Object(script), bk::Value::Object(bag)};
      vm_->InvokeDelegate(record.captureState, args, 2);
      reloadCaptures_.push_back({owner->id(), script, bag});
    } catch (const bk::BkThrow& thrown) {
      LogScriptException(std::string(script->type->fullName) + " capture", thrown.exception);
    }
  }
}

int32_t BrennikEngine::ReloadAttach(uint64_t id, bk::ObjectHeader* fresh, bk::ObjectHeader* replaced,
                                    bk::ObjectHeader* bag) {
  GameObject* owner = FindObject(id);
  bk::ScriptTypeRecord record;
  if (owner == nullptr || fresh == nullptr || replaced == nullptr || !FindScriptType(fresh->type->fullName, &record))
    return 0;
  // Restored first: a restore that raises leaves the old script in its place.
  bk::Value args[2] = {bk::Value::Object(fresh), bk::Value::Object(bag)};
  if (record.restoreState != nullptr) vm_->InvokeDelegate(record.restoreState, args, 2);
  for (AttachedScript& s : owner->scripts)
    if (s.object == replaced) {
      MoveUncarriedReferences(*vm_, replaced, fresh, bag);
      s.object = fresh;
      s.hookMask = record.hookMask;
      s.absentHooks = 0;
      ++reloadsAttached_;
      return 1;
    }
  return 0;
}

int BrennikEngine::ReloadScripts() {
  CallDispatcher("CaptureReloadFields", nullptr, 0);
  uint64_t before = reloadsAttached_;
  const std::vector<ReloadCapture> captures = reloadCaptures_;  // the list stays a root until the end
  std::unordered_map<bk::ObjectHeader*, bk::ObjectHeader*> replacement;  // replaced script -> fresh
  for (const ReloadCapture& c : captures) {
    bk::ScriptTypeRecord record;
    if (!FindScriptType(c.script->type->fullName, &record) || record.factory == nullptr) continue;
    bk::ObjectHeader* fresh = nullptr;
    try {
      fresh = bk::ValueToObject(vm_->InvokeDelegate(record.factory, nullptr, 0));
    } catch (const bk::BkThrow& thrown) {
      LogScriptException(record.qualifiedName + " factory", thrown.exception);
      continue;
    }
    bk::Value args[4] = {bk::Value::Int64(static_cast<int64_t>(c.objectId)), bk::Value::Object(fresh),
                         bk::Value::Object(c.script), bk::Value::Object(c.bag)};
    const uint64_t attachedBefore = reloadsAttached_;
    CallDispatcher("ReloadAttach", args, 4);
    if (reloadsAttached_ != attachedBefore) replacement[c.script] = fresh;
  }
  ForwardReplaced(*vm_, replacement);
  reloadCaptures_.clear();
  return static_cast<int>(reloadsAttached_ - before);
}

}  // namespace brennik
