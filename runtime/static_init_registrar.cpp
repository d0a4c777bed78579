// The program's one dynamic initialiser: it hands the registration routine
// to the VM before main runs. Linked into every program as an object file so
// that no linker drops it.
#include "brennik/bkscript/vm.hpp"
#include "runtime/registration.hpp"

namespace {

struct StaticInitRegistrar {
  StaticInitRegistrar() { brennik::bkscript::AddGeneratedRegistrar(&orv::rt::RegisterNativeBodies); }
};

const StaticInitRegistrar registrar;

}  // namespace
