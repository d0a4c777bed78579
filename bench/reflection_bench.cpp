// The director's reload state: one capture of its 82 fields into a bag that
// already holds them, and one restore of that bag into a director. Each
// reports the time per call and the VM heap objects made per call (the
// capture makes one box per field, the restore none).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/tables.hpp"
#include "program_vm.hpp"

namespace bk = brennik::bkscript;
namespace bodies = orv::bodies;
namespace rt = orv::rt;
namespace scr = orv::scr;
namespace ty = orv::ty;

namespace {

bk::BkVm& Vm() { return orv::bench::ProgramVm("reflection_bench"); }

scr::GameDirector* NewDirector(bk::BkVm& vm) {
  auto* d = static_cast<scr::GameDirector*>(vm.NewInstance(rt::TypeTable[ty::GameDirector]));
  bodies::GameDirector_ctor(vm, d);
  return d;
}

constexpr int64_t kCollectEvery = 256;

void BM_DirectorCapture(benchmark::State& state) {
  bk::BkVm& vm = Vm();
  scr::GameDirector* d = NewDirector(vm);
  auto* bag = static_cast<scr::StateBag*>(vm.NewInstance(rt::TypeTable[ty::StateBag]));
  bodies::GameDirectorReflection_CaptureState(vm, d, bag);
  size_t objects = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const size_t before = bk::UsageOf(vm).objects;
    bodies::GameDirectorReflection_CaptureState(vm, d, bag);
    objects += bk::UsageOf(vm).objects - before;
    if (++n % kCollectEvery == 0) {
      state.PauseTiming();
      bk::Collect(vm, {d, bag});
      state.ResumeTiming();
    }
  }
  state.counters["heap_objects_per_call"] = static_cast<double>(objects) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DirectorCapture);

void BM_DirectorRestore(benchmark::State& state) {
  bk::BkVm& vm = Vm();
  scr::GameDirector* live = NewDirector(vm);
  scr::GameDirector* fresh = NewDirector(vm);
  auto* bag = static_cast<scr::StateBag*>(vm.NewInstance(rt::TypeTable[ty::StateBag]));
  bodies::GameDirectorReflection_CaptureState(vm, live, bag);
  const size_t before = bk::UsageOf(vm).objects;
  for (auto _ : state) bodies::GameDirectorReflection_RestoreState(vm, fresh, bag);
  state.counters["heap_objects_per_call"] =
      static_cast<double>(bk::UsageOf(vm).objects - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DirectorRestore);

}  // namespace
