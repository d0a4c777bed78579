// What the benchmark programs that run script bodies share: the VM with the
// program's own assembly, found beside the program as the host finds it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "brennik/bkscript/vm.hpp"
#include "brennik/paths.hpp"
#include "host/host.hpp"

namespace orv::bench {

// A benchmark cannot run on a broken set-up: it says `program: what` and ends.
[[noreturn]] inline void Fail(const char* program, const char* what) {
  std::fprintf(stderr, "%s: %s\n", program, what);
  std::exit(1);
}

// Loaded and registered on first use, kept for the program's life.
inline brennik::bkscript::BkVm& ProgramVm(const char* program) {
  static brennik::bkscript::BkVm* vm = [program] {
    auto* v = new brennik::bkscript::BkVm;
    std::string error;
    if (!v->LoadAssembly(brennik::ResolveContentPath(host::kScriptAssemblyPath), &error)) Fail(program, error.c_str());
    v->RunRegistrars();
    if (v->nativeInstalled == 0) Fail(program, "the assembly was refused");
    return v;
  }();
  return *vm;
}

}  // namespace orv::bench
