// The cases of the binding bodies: each calls one body the way the VM does,
// through its invoker with tagged arguments, and says which engine function
// must hear of it, with which converted arguments, and what the body returns.
// Every area's cases live beside its focused tests; the walk over the
// native method table (forwarding_test.cpp) runs them all and fails for a
// binding body that has none.
#pragma once

#include <cstring>
#include <optional>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"

namespace orv::test {

struct BodyCase {
  const char* why;
  int32_t method;
  std::vector<brennik::bkscript::Value> args;  // the receiver first for an instance body
  const char* function;  // null: the body computes its result and calls nothing
  std::vector<brennik::bkscript::api::CallArg> expected;
  std::optional<brennik::bkscript::api::CallArg> engineResult;  // programmed into the engine function
  brennik::bkscript::Value result;                              // what the body returns through its invoker
  // Engine calls the body makes after the first one, in order (the static
  // constructors that fill several statics).
  std::vector<brennik::bkscript::api::EngineCall> further = {};
};

// What the cases run against: a registered VM with an engine, the call log
// recording, and objects made for the cases.
struct CaseWorld {
  brennik::bkscript::ObjectHeader* New(int32_t type) { return host.vm().NewInstance(rt::TypeTable[type]); }
  // An instance of a value type holding `data`.
  template <typename T>
  brennik::bkscript::ObjectHeader* Holding(int32_t type, const T& data) {
    brennik::bkscript::ObjectHeader* o = New(type);
    std::memcpy(brennik::bkscript::InstanceData(o), &data, sizeof data);
    return o;
  }

  EngineHost host;
  RecordedCalls calls;
};

// Values the cases of every area pass where a fault would show: a number
// where an object reference is due, and a 64-bit id with its top and bottom
// bits set, so that a narrowing or a sign turn changes it.
inline const brennik::bkscript::Value kNotObject = brennik::bkscript::Value::Int32(7);
inline constexpr uint64_t kTopBit = 0x8000000000000001ull;

std::vector<BodyCase> CoreBindingCases(CaseWorld& w);
std::vector<BodyCase> ValueTypeAndLibraryCases(CaseWorld& w);
std::vector<BodyCase> NetworkingCases(CaseWorld& w);
std::vector<BodyCase> KitCases(CaseWorld& w);
std::vector<BodyCase> NavigationCases(CaseWorld& w);
std::vector<BodyCase> ReflectionCases(CaseWorld& w);

}  // namespace orv::test
