// What a call raised, as "Type: message", or "no exception".
#pragma once

#include <functional>
#include <string>

#include "brennik/bkscript/vm.hpp"

namespace orv::test {

inline std::string Raised(brennik::bkscript::BkVm& vm, const std::function<void()>& f) {
  try {
    f();
  } catch (const brennik::bkscript::BkThrow& t) {
    return vm.ExceptionTypeName(t.exception) + ": " + vm.ExceptionMessage(t.exception);
  }
  return "no exception";
}

}  // namespace orv::test
