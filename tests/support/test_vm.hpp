// A VM that has loaded the program's own script assembly and bound its bodies.
#pragma once

#include <string>

#include "brennik/bkscript/vm.hpp"

namespace orv::test {

std::string AssemblyPath();
std::string ReadAssemblyFile();

struct RegisteredVm {
  RegisteredVm();
  brennik::bkscript::BkVm vm;
};

}  // namespace orv::test
