// Native dictionary search and append at 8, 64 and 4096 entries, with string
// keys (as the type registries use them) and with int32 keys. Eight entries
// is the first size searched through the index.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/dictionaries.hpp"

namespace bk = brennik::bkscript;
namespace rt = orv::rt;

namespace {

enum KeyKind { kStringKeys, kIntKeys };

std::vector<bk::Value> MakeKeys(bk::BkVm& vm, KeyKind kind, int64_t count) {
  std::vector<bk::Value> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    if (kind == kStringKeys) keys.push_back(bk::Value::Object(vm.NewStringUtf8("Orvandel.Scripts.Kit" + std::to_string(i))));
    else keys.push_back(bk::Value::Int32(static_cast<int32_t>(i * 2654435761u)));
  }
  return keys;
}

// A search of every key in turn; string keys are looked up with other
// objects of equal text, so no search is decided by identity.
void BM_DictionaryFind(benchmark::State& state, KeyKind kind) {
  bk::BkVm vm;
  const int64_t count = state.range(0);
  std::vector<bk::Value> keys = MakeKeys(vm, kind, count);
  std::vector<bk::Value> probes = MakeKeys(vm, kind, count);
  rt::DictPayload* p = bk::intr::DictionaryPayloadOf(vm.NewDictionary());
  for (int64_t i = 0; i < count; ++i) rt::DictionaryAppend(p, vm, keys[i], bk::Value::Int32(static_cast<int32_t>(i)));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::DictionaryFind(p, vm, probes[next]));
    if (++next == probes.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// Filling an emptied dictionary with `count` new keys (its buffers are kept).
void BM_DictionaryAppend(benchmark::State& state, KeyKind kind) {
  bk::BkVm vm;
  const int64_t count = state.range(0);
  std::vector<bk::Value> keys = MakeKeys(vm, kind, count);
  bk::IntrinsicObject* d = vm.NewDictionary();
  rt::DictPayload* p = bk::intr::DictionaryPayloadOf(d);
  for (auto _ : state) {
    vm.DictionaryClear(d);
    for (int64_t i = 0; i < count; ++i) rt::DictionaryAppend(p, vm, keys[i], bk::Value::Int32(static_cast<int32_t>(i)));
    benchmark::DoNotOptimize(p->entries.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The indexer store as a registry makes it: every key has its own store
// site, and storing it again finds it through that site's cached position.
void BM_DictionarySetItemCachedSites(benchmark::State& state) {
  bk::BkVm vm;
  const int64_t count = state.range(0);
  std::vector<bk::Value> keys = MakeKeys(vm, kStringKeys, count);
  std::vector<uint32_t> sites(keys.size(), 0);
  bk::IntrinsicObject* d = vm.NewDictionary();
  bk::RtExternal unused;  // never called: the receiver is a native dictionary
  size_t next = 0;
  for (auto _ : state) {
    bk::Value args[3] = {bk::Value::Object(d), keys[next], bk::Value::Int32(1)};
    benchmark::DoNotOptimize(rt::DictionarySetItem(vm, &unused, args, sites[next]));
    if (++next == keys.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(BM_DictionaryFind, strings, kStringKeys)->Arg(8)->Arg(64)->Arg(4096);
BENCHMARK_CAPTURE(BM_DictionaryFind, ints, kIntKeys)->Arg(8)->Arg(64)->Arg(4096);
BENCHMARK_CAPTURE(BM_DictionaryAppend, strings, kStringKeys)->Arg(8)->Arg(64)->Arg(4096);
BENCHMARK_CAPTURE(BM_DictionaryAppend, ints, kIntKeys)->Arg(8)->Arg(64)->Arg(4096);
BENCHMARK(BM_DictionarySetItemCachedSites)->Arg(8)->Arg(64)->Arg(4096);
