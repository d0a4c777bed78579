// The engine's state bag and the script library's typed look-ups into it
// (state_bag.hpp).
#include "brennik/bkscript/state_bag.hpp"

#include <cstring>
#include <string>

#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/pointee_access.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript {

namespace {

constexpr const char* kEntriesField = "Entries";

// Never returns, so EntriesSlot can read the bag right after its null check.
[[noreturn]] void ThrowNullBag(BkVm& vm) {
  vm.Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
}

// The bag's slot for its dictionary: the reference field the bag's type
// declares for it.
ObjectHeader** EntriesSlot(BkVm& vm, ObjectHeader* bag) {
  if (bag == nullptr) ThrowNullBag(vm);
  if (bag->kind == kKindInstance && bag->type != nullptr) {
    // Walks from the object's own type up through its parents, so an instance of a derived bag
    // type is accepted too. Static fields are passed over because they have no place in the
    // instance data.
    for (const RtType* t = bag->type; t != nullptr; t = t->parent)
      for (int32_t i = 0; i < t->fieldCount; ++i) {
        const RtField* f = t->fields[i];
        if ((f->flags & kFieldStatic) == 0 && std::strcmp(f->name, kEntriesField) == 0)
          return reinterpret_cast<ObjectHeader**>(static_cast<unsigned char*>(InstanceData(bag)) + f->offset);
      }
  }
  // Reached by objects that are no plain instance as well as by instances whose types declare no
  // such field.
  vm.Throw("System.InvalidCastException", "the object is not a state bag");
}

// Null until the first StateBag_Set on the bag, so callers must allow for it.
ObjectHeader* Entries(BkVm& vm, ObjectHeader* bag) { return *EntriesSlot(vm, bag); }

// A key that is not a string raises the same exception as a null one.
ObjectHeader* KeyObject(BkVm& vm, const Value& key) {
  ObjectHeader* k = ValueToObject(NullObjectAsNull(key));
  if (k == nullptr || k->kind != kKindString)
    vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'key')");
  return k;
}

// The bag is checked before the key: a null bag raises the null reference error even when the key
// is bad too. A bad key throws even if the bag has no dictionary yet.
bool Find(BkVm& vm, ObjectHeader* bag, const Value& key, Value* value) {
  ObjectHeader* entries = Entries(vm, bag);
  Value k = Value::Object(KeyObject(vm, key));
  return entries != nullptr && vm.DictionaryGet(entries, k, value);
}

// A typed look-up: the local takes the value of a box of `typeName` only.
template <const char* const* TypeName, uint8_t Pointee>
Value TryGetTyped(BkVm& vm, const RtExternal&, const Value* args, int32_t count) {
  // The arguments are the bag, the key and the address of the local that takes the value.
  if (count < 3) vm.Throw("System.ArgumentException", "too few arguments for a base-library member");
  ObjectHeader* bag = ValueToObject(NullObjectAsNull(args[0]));
  const Value& local = args[2];
  if (local.tag != kTagPointer) vm.Throw("System.ArgumentException", "the look-up target is no reference");
  Value found;
  // On a miss the local keeps what it held, unlike StateBag_TryGet, which overwrites its target
  // with null.
  if (!Find(vm, bag, args[1], &found)) return Value::Int32(0);
  ObjectHeader* o = ValueToObject(found);
  // The box's full type name must match exactly and nothing is converted: a boxed System.Int32 of
  // 5 is not found by the System.Int64 look-up.
  if (o == nullptr || o->kind != kKindBox || o->type == nullptr || std::strcmp(o->type->fullName, *TypeName) != 0)
    return Value::Int32(0);
  StorePointee(local.AsAddress(), Pointee, nullptr, static_cast<BoxObject*>(o)->value);
  return Value::Int32(1);
}

// Named constants, because the template takes their addresses and a string literal cannot be a
// template argument.
constexpr const char* kInt32Name = "System.Int32";
// Stored through the same 32-bit pointee as System.Int32; only the name check keeps the two apart.
constexpr const char* kUInt32Name = "System.UInt32";
constexpr const char* kInt64Name = "System.Int64";
constexpr const char* kSingleName = "System.Single";
constexpr const char* kDoubleName = "System.Double";
constexpr const char* kBooleanName = "System.Boolean";
constexpr const char* kVec3Name = "Brennik.Vec3";

struct Member {
  const char* name;
  BaseLibraryFn fn;
};

// A bool local is one byte: the look-up writes 0 or 1 into it and nothing beside.
const Member kMembers[] = {
    {kStateBagTryGetInt32, &TryGetTyped<&kInt32Name, pointee::kInt32>},
    {kStateBagTryGetUInt32, &TryGetTyped<&kUInt32Name, pointee::kInt32>},
    {kStateBagTryGetInt64, &TryGetTyped<&kInt64Name, pointee::kInt64>},
    {kStateBagTryGetSingle, &TryGetTyped<&kSingleName, pointee::kFloat32>},
    {kStateBagTryGetDouble, &TryGetTyped<&kDoubleName, pointee::kFloat64>},
    {kStateBagTryGetBoolean, &TryGetTyped<&kBooleanName, pointee::kUInt8>},
    {kStateBagTryGetVec3, &TryGetTyped<&kVec3Name, pointee::kVec3>},
};

}  // namespace

// Compares by content, and gives null for a name that is not in the table.
BaseLibraryFn FindStateBagMember(std::string_view name) {
  for (const Member& m : kMembers)
    if (name == m.name) return m.fn;
  return nullptr;
}

int32_t StateBagCount(BkVm& vm, ObjectHeader* bag) {
  intr::DictPayload* p = intr::DictionaryPayloadOf(Entries(vm, bag));
  // Freed slots stay in the entry list and are subtracted: 5 entries with 2 free slots count as 3.
  // Without a payload the count is 0.
  return p == nullptr ? 0 : static_cast<int32_t>(p->entries.size() - p->freeSlots.size());
}

// Makes a new VM string for the key on each call, then follows the same path as the script
// look-ups.
bool StateBagFind(BkVm& vm, ObjectHeader* bag, std::string_view key, Value* value) {
  return Find(vm, bag, Value::Object(vm.NewStringUtf8(key)), value);
}

}  // namespace brennik::bkscript

namespace brennik::bkscript::api {

void StateBag_Set(BkVm& vm, Self bag, Value key, Value value) {
  EngineCallLog::Instance().Enter(vm, "StateBag_Set", {bag, key, value});
  ObjectHeader** slot = EntriesSlot(vm, bag.object);
  // The key is checked before a dictionary is made, so a rejected key leaves an empty bag as it
  // was.
  Value k = Value::Object(KeyObject(vm, key));
  if (*slot == nullptr) {
    // A bag holds every captured field of a class: searched through the
    // VM's hashed index, not entry by entry.
    ObjectHeader* entries = vm.NewDictionary();
    intr::DictUseVirtual(vm, intr::DictionaryPayloadOf(entries));
    // The bag may be old while its new dictionary is young. Unless the bag is remembered, a
    // collection of the young generation could miss this reference. A bag already remembered needs
    // no second entry.
    if (bag.object->oldGeneration != 0 && bag.object->remembered == 0) GcRememberSlow(bag.object);
    *slot = entries;
  }
  vm.DictionarySet(*slot, k, NullObjectAsNull(value));
}

// The requested type goes only to the call log: a value of another type is still found and handed
// over as it is.
bool StateBag_TryGet(BkVm& vm, TypeArg type, Self bag, Value key, Value* value) {
  EngineCallLog::Instance().Enter(vm, "StateBag_TryGet", {type, bag, key});
  Value found;
  bool present = Find(vm, bag.object, key, &found);
  *value = present ? found : Value::Null();
  return present;
}

}  // namespace brennik::bkscript::api
