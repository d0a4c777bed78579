// The text helpers every reason and label text is built with: joining three
// texts, and an interpolated text built in a reused buffer.
#include <benchmark/benchmark.h>

#include <string>

#include "brennik/bkscript/vm.hpp"
#include "runtime/strings.hpp"

namespace bk = brennik::bkscript;
namespace rt = orv::rt;

// The stand-in VM keeps every object until it goes away, so each run makes
// a fresh VM for its batch of strings.
static void BM_ConcatStrings3(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bk::BkVm vm;
    bk::StringObject* prefix = vm.NewString(u"Needs ");
    bk::StringObject* amount = vm.NewString(u"250");
    bk::StringObject* unit = vm.NewString(u" more stone");
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(rt::ConcatStrings3(vm, prefix, amount, unit));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ConcatStrings3);

static void BM_InterpolationReusedBuffer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bk::BkVm vm;
    bk::StringObject* prefix = vm.NewString(u"Slot ");
    bk::StringObject* suffix = vm.NewString(u" is ready");
    std::u16string buffer;
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      buffer.clear();
      rt::AppendStringObject(buffer, prefix);
      rt::AppendInt32Text(buffer, i - 500);
      rt::AppendStringObject(buffer, suffix);
      benchmark::DoNotOptimize(rt::FinishInterpolation(vm, buffer));
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InterpolationReusedBuffer);

static void BM_AppendInt64Text(benchmark::State& state) {
  std::u16string buffer;
  int64_t v = INT64_MIN;
  for (auto _ : state) {
    buffer.clear();
    rt::AppendInt64Text(buffer, v++);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_AppendInt64Text);
