/*
 * Binds the native bodies to a VM whose method count and assembly hash both match, and holds the
 * tables read afterwards. RegisterNativeBodiesFrom copies the VM's records into tables addressed
 * by index, writes each row's pointers into its method record, then hooks up the static accessors
 * and the collector's roots callback. Running a static constructor reads TypeTable, so
 * registration has to come before any static access that can trigger one.
 */
#include "runtime/registration.hpp"

#include <cstring>

#include "assembly/assembly_hash.hpp"
#include "assembly/ids.hpp"
#include "runtime/static_accessors.hpp"
#include "runtime/statics.hpp"
#include "runtime/tables.hpp"

namespace orv {

static_assert(kMethodCount == kExpectedMethodCount, "the assembly definition must declare every method of the system");

namespace rt {

constinit bk::RtField* FieldTable[kFieldCount > 0 ? kFieldCount : 1];
constinit bk::RtExternal* ExternalTable[kExternalCount > 0 ? kExternalCount : 1];
constinit bk::RtMethod* MethodTable[kMethodCount > 0 ? kMethodCount : 1];
constinit bk::RtType* TypeTable[kTypeCount > 0 ? kTypeCount : 1];
constinit bk::StringObject* LiteralTable[kLiteralCount > 0 ? kLiteralCount : 1];
constinit bk::BkVm* CurrentVm = nullptr;
constinit uint8_t StaticCtorDone[kTypeCount > 0 ? kTypeCount : 1];

void ResetStaticStorage() {
  // Slots and flags are reset together: a flag left at 1 would let Static skip the constructor and
  // hand out a freshly reset slot.
  g_statics = StaticStorageBlock{};
  std::memset(StaticCtorDone, 0, sizeof StaticCtorDone);
}

void RunTypeStaticConstructor(bk::BkVm& vm, int32_t type) {
  bk::RtType* record = TypeTable[type];
  vm.RunStaticConstructor(record);
  // Any state but done leaves the flag 0, so the next access through Static asks the VM again.
  StaticCtorDone[type] = record->staticInitState == bk::kStaticInitDone ? 1 : 0;
}

void ReportStaticRoots(std::vector<bk::ObjectHeader*>& roots) {
  for (const StaticRoot& root : kStaticRoots) {
    if (root.object != nullptr) {
      if (bk::ObjectHeader* o = g_statics.*root.object; o != nullptr) roots.push_back(o);
    } else {
      const bk::Value& v = g_statics.*root.value;
      if (v.tag == bk::kTagObject && v.payload != 0) roots.push_back(v.AsObject());
    }
  }
}

void RegisterNativeBodies(bk::BkVm& vm) { RegisterNativeBodiesFrom(vm, NativeMethodTable, kNativeMethodRows + 1); }

void RegisterNativeBodiesFrom(bk::BkVm& vm, const NativeMethodEntry* table, int32_t maxRows) {
  // Only the assembly these bodies were generated from is bound.
  if (vm.methods.size() != static_cast<size_t>(kExpectedMethodCount) || vm.assemblyHash != kAssemblyHash) {
    // Refusal comes before anything is changed here, so the tables and statics of an earlier
    // registration stay as they were.
    vm.nativeRefused = 1;
    return;
  }
  CurrentVm = &vm;
  ResetStaticStorage();
  for (int32_t i = 0; i < kFieldCount; ++i) FieldTable[i] = vm.Field(i);
  // The VM's lookup takes a token with the external bit, the table the plain index.
  for (int32_t i = 0; i < kExternalCount; ++i) ExternalTable[i] = vm.External(i | bk::kExternalBit);
  for (int32_t i = 0; i < kMethodCount; ++i) MethodTable[i] = vm.Method(i);
  for (int32_t i = 0; i < kTypeCount; ++i) TypeTable[i] = vm.Type(i);
  for (int32_t i = 0; i < kLiteralCount; ++i) LiteralTable[i] = vm.Literal(i);
  for (int32_t row = 0; row < maxRows; ++row) {
    const NativeMethodEntry& entry = table[row];
    if (entry.methodIndex < 0) break;
    bk::RtMethod* record = vm.Method(entry.methodIndex);
    record->invoker = entry.invoker;
    record->body = entry.body != nullptr ? entry.body() : nullptr;
    record->signatureHash = entry.signatureHash;
  }
  // Runs after FieldTable is filled, since it writes through those records; a negative field ends
  // it.
  for (const StaticAccessorEntry* a = kStaticAccessorTable; a->field >= 0; ++a) {
    FieldTable[a->field]->getter = a->getter;
    FieldTable[a->field]->setter = a->setter;
  }
  vm.staticRootsCallbacks.push_back(&ReportStaticRoots);
  vm.nativeInstalled = 1;
}

}  // namespace rt
}  // namespace orv
