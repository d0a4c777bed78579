// A VM with the engine over it, recording engine calls, and the registries'
// own static constructors and field lists.
#pragma once

#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "director/director_scene.hpp"
#include "runtime/statics.hpp"
#include "support/engine_host.hpp"

namespace orv::test {

// The player controller's field-list holder, its runs counted, raising while
// `failures` is above 0: a field list that cannot be built, which the game
// registry must survive. Otherwise the holder's own static constructor runs.
struct FailingPlayerFieldList {
  int failures = 0;
  int calls = 0;
  AnsweredRecord<meth::PlayerControllerFieldList_cctor> record{[this](const bk::Value*, int32_t) {
    ++calls;
    if (failures > 0) {
      --failures;
      rt::CurrentVm->Throw("System.InvalidOperationException", "field list unavailable");
    }
    bodies::PlayerControllerFieldList_cctor(*rt::CurrentVm);
    return bk::Value{};
  }};
};

struct RegistryWorld {
  EngineHost host;
  RecordedCalls calls;
  FailingPlayerFieldList playerFields;

  bk::BkVm& vm() { return host.vm(); }
  // A static getter called as the engine calls it, through the VM.
  bk::ObjectHeader* Get(int32_t getter) {
    return rt::ValueToObject(vm().Invoke(rt::MethodTable[getter], nullptr, 0));
  }
  // A table's keys in stored order, and its values.
  std::vector<std::string> Keys(bk::ObjectHeader* table) {
    std::vector<std::string> keys;
    for (const auto& e : bk::intr::DictionaryPayloadOf(table)->entries) keys.push_back(vm().StringOf(e.key));
    return keys;
  }
  std::vector<bk::ObjectHeader*> Values(bk::ObjectHeader* table) {
    std::vector<bk::ObjectHeader*> values;
    for (const auto& e : bk::intr::DictionaryPayloadOf(table)->entries) values.push_back(rt::ValueToObject(e.value));
    return values;
  }
};

}  // namespace orv::test
