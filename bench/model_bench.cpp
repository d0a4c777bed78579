// The base model's clock: one busy second of a mid-game base, the 30-day
// worst case that never settles, the same on a settled base that skips whole
// minutes, and the capped catch-up of a base without the control centre.
// Each reports the time per tick run and what the VM allocated meanwhile:
// heap objects and pool bytes per call (both must stay 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/arrays.hpp"
#include "runtime/tables.hpp"

namespace {

namespace bk = brennik::bkscript;
namespace scr = orv::scr;
namespace bodies = orv::bodies;
namespace rt = orv::rt;

constexpr int32_t kThirtyDays = 2592000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "model_bench: %s\n", what);
  std::exit(1);
}

void Require(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// The VM with the program's own assembly, found beside the program as the
// host finds it.
bk::BkVm& Vm() {
  static bk::BkVm* vm = [] {
    auto* v = new bk::BkVm;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string path = (exe.parent_path() / "Scripts" / "Orvandel.Scripts.dll").string();
    std::string error;
    if (!v->LoadAssembly(path, &error)) Fail(error.c_str());
    v->RunRegistrars();
    Require(v->nativeInstalled != 0, "the assembly was refused");
    return v;
  }();
  return *vm;
}

int32_t Tile(int32_t x, int32_t y) { return bodies::TileGrid_ToTile(Vm(), x, y); }

// Spots clear of one another and of the seed-1 map's sites.
struct Spot {
  int32_t x, y;
};
constexpr Spot kHome{10, 5}, kKind6{20, 5}, kKind7{10, 15}, kKind8{20, -10}, kMain{-15, -10}, kKind13{0, -30};
constexpr Spot kLarge[5] = {{-25, -12}, {-10, 22}, {20, 22}, {-30, -30}, {22, -30}};
constexpr int32_t kSiteTiles[5] = {0, 2062, 1837, 800, 2908};

// Every running work ends at once, as if its seconds had passed.
void FinishWork(scr::GameState* s) {
  s->Home->BuildWorkLeft = s->Kind6Producer->BuildWorkLeft = s->Kind7Producer->BuildWorkLeft = 0;
  s->Kind8Facility->BuildWorkLeft = s->Kind13Producer->BuildWorkLeft = s->MainFacility->BuildWorkLeft = 0;
  for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building, s->Kind18Building})
    b->BuildWorkLeft = 0;
  scr::WorldMap* map = s->WorldMap;
  map->Worker0Site = map->Worker0SiteWorkLeft = map->Worker1Site = map->Worker1SiteWorkLeft = 0;
  map->Worker2Site = map->Worker2SiteWorkLeft = 0;
  s->Worker1Job = s->Worker2Job = 0;
}

scr::GameState* NewState() {
  bk::BkVm& vm = Vm();
  auto* s = static_cast<scr::GameState*>(vm.NewInstance(rt::TypeTable[orv::ty::GameState]));
  bodies::GameState_ctor(vm, s);
  return s;
}

// Everything placed through its operation and finished: the home, the four
// sites, the three producers, the kind-8 and main facilities and the five
// large buildings, the control centre active.
scr::GameState* FullBase() {
  bk::BkVm& vm = Vm();
  scr::GameState* s = NewState();
  auto step = [s](bool ok, const char* what) {
    Require(ok, what);
    FinishWork(s);
    s->MainStock = 500;
  };
  s->MainStock = 500;
  step(bodies::HomeBase_Place(vm, s->Home, s, Tile(kHome.x, kHome.y)), "home");
  for (int32_t site = 1; site <= 4; ++site) step(bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, site, kSiteTiles[site]), "site");
  step(bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6.x, kKind6.y)), "kind 6");
  step(bodies::Kind7Producer_Place(vm, s->Kind7Producer, s, Tile(kKind7.x, kKind7.y)), "kind 7");
  s->Kind6Producer->Stock = 6;
  s->Kind7Producer->Stock = 3;
  step(bodies::Kind8Facility_Place(vm, s->Kind8Facility, s, Tile(kKind8.x, kKind8.y)), "kind 8");
  s->Kind7Producer->Stock = 4;
  step(bodies::MainFacility_Place(vm, s->MainFacility, s, Tile(kMain.x, kMain.y)), "main facility");
  step(bodies::Kind13Producer_Place(vm, s->Kind13Producer, s, Tile(kKind13.x, kKind13.y)), "kind 13");
  scr::LargeBuilding* large[] = {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building, s->Kind18Building};
  for (int32_t i = 0; i < 5; ++i) {
    if (large[i]->Kind == 18) s->Kind17Building->Count = 2;
    step(bodies::LargeBuilding_Place(vm, large[i], s, Tile(kLarge[i].x, kLarge[i].y)), "large building");
  }
  s->Kind6Producer->Stock = s->Kind7Producer->Stock = s->Kind13Producer->Stock = 0;
  return s;
}

// A mid-game base at work: tier 2, the supply upgraded, every producer and
// large building running from half-empty stocks, the control centre at level
// 6 with generator units, so the automation's extra rounds run too.
scr::GameState* BusyBase() {
  bk::BkVm& vm = Vm();
  scr::GameState* s = FullBase();
  s->StorageTier = 2;
  s->BaseCore->RateUpgraded = 1;
  s->MainStock = 300;
  const int32_t levels[5] = {0, 400, 300, 400, 200};
  for (int32_t site = 1; site <= 4; ++site) rt::ArrayStoreInt(vm, s->WorldMap->SiteLevels, site, levels[site]);
  s->Kind6Producer->Stock = 100;
  s->Kind7Producer->Stock = 50;
  s->Kind13Producer->Stock = 40;
  s->Kind14Building->Count = s->Kind15Building->Count = 60;
  s->Kind17Building->Count = 6;
  s->Kind18Building->Count = 3;
  return s;
}

// A base with the control centre active that has settled into repeating
// minutes, advanced in calls of a minute, which never skip.
scr::GameState* SettledBase() {
  scr::GameState* s = FullBase();
  s->MainStock = 300;
  s->Kind14Building->Count = s->Kind15Building->Count = 20;
  for (int32_t i = 0; i < 2000; ++i) bodies::GameState_AdvanceTime(Vm(), s, 60);
  return s;
}

// What one call allocated, summed over the run.
struct Allocations {
  size_t objects = 0, poolBytes = 0;
  size_t objectsBefore = 0, poolBefore = 0;
  void Start() {
    objectsBefore = bk::UsageOf(Vm()).objects;
    poolBefore = bk::BkPoolBytesInUse();
  }
  void Stop() {
    objects += bk::UsageOf(Vm()).objects - objectsBefore;
    poolBytes += bk::BkPoolBytesInUse() - poolBefore;
  }
  void Report(benchmark::State& state, double ticks) {
    state.counters["heap_objects_per_call"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kAvgIterations);
    state.counters["pool_bytes_per_call"] = benchmark::Counter(static_cast<double>(poolBytes), benchmark::Counter::kAvgIterations);
    state.counters["ticks_per_call"] = ticks;
    state.counters["time_per_tick"] = benchmark::Counter(ticks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
};

// Ticks one call runs, counted once beforehand through the profiling
// switch: the supply clock steps once a tick.
uint64_t CountTicks(scr::GameState* s, int32_t seconds) {
  bk::BkVm& vm = Vm();
  vm.profiling = 1;
  const uint64_t before = rt::MethodTable[orv::meth::BaseCore_StepCycle]->calls;
  bodies::GameState_AdvanceTime(vm, s, seconds);
  const uint64_t ran = rt::MethodTable[orv::meth::BaseCore_StepCycle]->calls - before;
  vm.profiling = 0;
  return ran;
}

// Busy seconds in calls of a minute (no fingerprint is ever due), on a fresh
// busy base every ten minutes so that nothing fills up and falls idle.
void BM_BusyTick(benchmark::State& state) {
  constexpr int32_t kCalls = 10;
  Allocations allocations;
  for (auto _ : state) {
    state.PauseTiming();
    scr::GameState* s = BusyBase();
    state.ResumeTiming();
    allocations.Start();
    for (int32_t i = 0; i < kCalls; ++i) bodies::GameState_AdvanceTime(Vm(), s, 60);
    allocations.Stop();
  }
  allocations.Report(state, kCalls * 60);
}
BENCHMARK(BM_BusyTick)->Unit(benchmark::kMicrosecond);

// Thirty days with the control centre active and a queued expansion that
// can never start (its kind-13 units never come): every second is run.
void BM_ThirtyDaysNeverSettling(benchmark::State& state) {
  bk::BkVm& vm = Vm();
  scr::GameState* s = FullBase();
  s->Kind14Building->Count = s->Kind15Building->Count = 20;
  Require(bodies::Kind13Producer_SetPaused(vm, s->Kind13Producer, 1), "pause kind 13");
  Require(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, 19, 0), "queue the expansion");
  const uint64_t ticks = CountTicks(s, kThirtyDays);
  Require(ticks == static_cast<uint64_t>(kThirtyDays), "a blocked queue runs every second");
  Allocations allocations;
  for (auto _ : state) {
    allocations.Start();
    bodies::GameState_AdvanceTime(vm, s, kThirtyDays);
    allocations.Stop();
  }
  allocations.Report(state, static_cast<double>(ticks));
}
BENCHMARK(BM_ThirtyDaysNeverSettling)->Unit(benchmark::kMillisecond);

// Thirty days on a settled base: two equal fingerprints a minute apart, then
// a skip to the last minute before the end.
void BM_ThirtyDaysSettled(benchmark::State& state) {
  scr::GameState* s = SettledBase();
  const uint64_t ticks = CountTicks(s, kThirtyDays);
  Require(ticks < 200, "a settled base skips");
  Allocations allocations;
  for (auto _ : state) {
    allocations.Start();
    bodies::GameState_AdvanceTime(Vm(), s, kThirtyDays);
    allocations.Stop();
  }
  allocations.Report(state, static_cast<double>(ticks));
}
BENCHMARK(BM_ThirtyDaysSettled)->Unit(benchmark::kMicrosecond);

// Thirty days away from a base without the control centre at tier 2 with
// three queued constructions that wait for a main stock that does not grow:
// the catch-up stops at the tick cap.
void BM_ThirtyDaysTickCap(benchmark::State& state) {
  bk::BkVm& vm = Vm();
  scr::GameState* s = NewState();
  s->MainStock = 500;
  Require(bodies::HomeBase_Place(vm, s->Home, s, Tile(kHome.x, kHome.y)), "home");
  FinishWork(s);
  Require(bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, 1, kSiteTiles[1]), "site 1");
  FinishWork(s);
  Require(bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6.x, kKind6.y)), "kind 6");
  FinishWork(s);
  Require(bodies::Kind7Producer_Place(vm, s->Kind7Producer, s, Tile(kKind7.x, kKind7.y)), "kind 7");
  FinishWork(s);
  s->StorageTier = 2;
  s->MainStock = 0;
  s->MainPaused = 1;
  for (auto [kind, tile] : {std::pair{3, kSiteTiles[2]}, std::pair{4, kSiteTiles[3]}, std::pair{13, Tile(kKind13.x, kKind13.y)}})
    Require(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, kind, tile), "queue");
  const uint64_t ticks = CountTicks(s, kThirtyDays);
  Require(ticks == 36360 + 3 * 2040, "the cap of tier 2 with three queued");
  Allocations allocations;
  for (auto _ : state) {
    allocations.Start();
    bodies::GameState_AdvanceTime(vm, s, kThirtyDays);
    allocations.Stop();
  }
  allocations.Report(state, static_cast<double>(ticks));
}
BENCHMARK(BM_ThirtyDaysTickCap)->Unit(benchmark::kMillisecond);

}  // namespace
