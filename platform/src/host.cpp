#include "brennik/host.hpp"

#include <cstdio>
#include <string>

#include "brennik/bkscript/vm.hpp"
#include "paths.hpp"

namespace brennik {

int Main(int /*argc*/, char** /*argv*/, const HostOptions& options) {
  bkscript::BkVm vm;
  std::string path = ResolveContentPath(options.scriptAssemblyPath);
  std::string error;
  if (!vm.LoadAssembly(path, &error)) {
    std::fprintf(stderr, "brennik: cannot load the script assembly: %s\n", error.c_str());
    return kExitAssemblyMissing;
  }
  vm.RunRegistrars();
  size_t bound = 0;
  for (bkscript::RtMethod* m : vm.methods)
    if (m->invoker != nullptr) ++bound;
  if (vm.nativeRefused != 0 || vm.nativeInstalled == 0) {
    std::printf("brennik: loaded %zu methods from %s; native code refused\n", vm.methods.size(), path.c_str());
    return kExitNativeRefused;
  }
  std::printf("brennik: loaded %d types, %zu methods, %d fields, %d externals, %d literals; bound %zu native bodies\n",
              vm.TypeCount(), vm.methods.size(), vm.FieldCount(), vm.ExternalCount(), vm.LiteralCount(), bound);
  return 0;
}

}  // namespace brennik
