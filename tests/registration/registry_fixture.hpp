// A VM with the engine over it, recording engine calls, whose game classes'
// field-list holders are answered here until their own static constructors
// exist: each stores an empty array of field records, as a class without
// editor fields has.
#pragma once

#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "director/director_scene.hpp"
#include "runtime/statics.hpp"
#include "support/engine_host.hpp"

namespace orv::test {

inline bk::Value EmptyFieldList(bk::ObjectHeader*& slot) {
  slot = rt::CurrentVm->NewArray(bk::kSlotObject, ty::ScriptFieldInfo, 0);
  return bk::Value{};
}

// The two game classes' field-list holders answered with empty lists; the
// player controller's raises while `playerFieldsFailures` is above 0.
struct GameFieldListsAnswered {
  int playerFieldsFailures = 0;
  int playerFieldsCalls = 0;
  AnsweredRecord<meth::GameDirectorFieldList_cctor> directorFields{[](const bk::Value*, int32_t) {
    return EmptyFieldList(rt::StaticSlot<st::GameDirectorFieldList_Fields>());
  }};
  AnsweredRecord<meth::PlayerControllerFieldList_cctor> playerFields{[this](const bk::Value*, int32_t) {
    ++playerFieldsCalls;
    if (playerFieldsFailures > 0) {
      --playerFieldsFailures;
      rt::CurrentVm->Throw("System.InvalidOperationException", "field list unavailable");
    }
    return EmptyFieldList(rt::StaticSlot<st::PlayerControllerFieldList_Fields>());
  }};
};

struct RegistryWorld {
  EngineHost host;
  RecordedCalls calls;
  GameFieldListsAnswered fieldLists;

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
