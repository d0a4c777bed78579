/*
 * Both the raw read and the VM load take the build-time path ORV_ASSEMBLY_FILE, and each throws on
 * failure.
 */
#include "support/test_vm.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orv::test {

std::string AssemblyPath() { return ORV_ASSEMBLY_FILE; }

std::string ReadAssemblyFile() {
  std::ifstream in(AssemblyPath(), std::ios::binary);
  if (!in) throw std::runtime_error("no assembly file at " + AssemblyPath());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

RegisteredVm::RegisteredVm() {
  std::string error;
  if (!vm.LoadAssembly(AssemblyPath(), &error)) throw std::runtime_error(error);
  vm.RunRegistrars();
  // Loading can succeed with nothing installed, so the count is checked once the registrars have
  // run.
  if (vm.nativeInstalled == 0) throw std::runtime_error("the program's own assembly was refused");
}

}  // namespace orv::test
