// Array element access in both storage forms: packed int32 elements and
// tagged Values. The inline load and store are what the bodies emit.
#include <benchmark/benchmark.h>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/arrays.hpp"

namespace bk = brennik::bkscript;
namespace rt = orv::rt;

namespace {

constexpr int32_t kElements = 1024;

// An int32 array, turned tagged when asked: one store of a value the packed
// form cannot hold, then every element back to a small integer.
bk::ArrayObject* MakeInts(bk::BkVm& vm, bool tagged) {
  bk::ArrayObject* a = vm.NewArray(bk::kSlotInt32, 0, kElements);
  if (tagged) rt::ArrayStoreElement(a->storage, 0, bk::Value::Int64(1));
  for (int32_t i = 0; i < kElements; ++i) rt::ArrayStoreInt(vm, a, i, i);
  return a;
}

void LoadAll(benchmark::State& state, bool tagged) {
  bk::BkVm vm;
  bk::ArrayObject* a = MakeInts(vm, tagged);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kElements; ++i) sum += rt::ArrayLoadInt(vm, a, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

void StoreAll(benchmark::State& state, bool tagged) {
  bk::BkVm vm;
  bk::ArrayObject* a = MakeInts(vm, tagged);
  int32_t v = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kElements; ++i) rt::ArrayStoreInt(vm, a, i, v + i);
    ++v;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_ArrayLoadIntTyped(benchmark::State& state) { LoadAll(state, false); }
void BM_ArrayLoadIntTagged(benchmark::State& state) { LoadAll(state, true); }
void BM_ArrayStoreIntTyped(benchmark::State& state) { StoreAll(state, false); }
void BM_ArrayStoreIntTagged(benchmark::State& state) { StoreAll(state, true); }

// ++a[i] through an element address, as compound assignment does.
void BM_ArrayIncrementThroughAddressTyped(benchmark::State& state) {
  bk::BkVm vm;
  bk::ArrayObject* a = MakeInts(vm, false);
  for (auto _ : state) {
    for (int32_t i = 0; i < kElements; ++i)
      ++*static_cast<int32_t*>(rt::ArrayElementAddress(vm, a, i, rt::kAddressInt32, nullptr, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

}  // namespace

BENCHMARK(BM_ArrayLoadIntTyped);
BENCHMARK(BM_ArrayLoadIntTagged);
BENCHMARK(BM_ArrayStoreIntTyped);
BENCHMARK(BM_ArrayStoreIntTagged);
BENCHMARK(BM_ArrayIncrementThroughAddressTyped);
