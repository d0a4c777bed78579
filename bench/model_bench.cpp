// The base model's clock: one busy second of a mid-game base beside the
// same rules as a plain loop (the floor), the 30-day catch-ups that never
// settle (a queued kind-8 or kind-10 facility whose stock never comes, a
// blocked expansion), a full busy base over 30 days, a settled base that
// skips whole minutes, and the capped catch-up of a base without the
// control centre. Each reports the time per tick run and what was allocated
// meanwhile: C++ allocations (operator new, counted here), VM heap objects
// and pool bytes, per call and per tick (all must stay 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/arrays.hpp"
#include "runtime/tables.hpp"
#include "plain_tick.hpp"
#include "program_vm.hpp"

// Every C++ allocation of the program is counted, so that a rule that builds
// a temporary text or container on a hot path shows up. (The replacement
// pair is malloc and free, which the compiler cannot see matched.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> gNewCalls{0};
}  // namespace

void* operator new(std::size_t size) {
  gNewCalls.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace bk = brennik::bkscript;
namespace scr = orv::scr;
namespace bodies = orv::bodies;
namespace rt = orv::rt;

constexpr int32_t kThirtyDays = 2592000;

[[noreturn]] void Fail(const char* what) { orv::bench::Fail("model_bench", what); }

void Require(bool ok, const char* what) {
  if (!ok) Fail(what);
}

bk::BkVm& Vm() { return orv::bench::ProgramVm("model_bench"); }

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
// sites, the three producers, the kind-8 and main facilities (each unless
// left out) and the five large buildings, the control centre active.
scr::GameState* FullBase(bool withKind8 = true, bool withMain = true) {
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
  if (withKind8) step(bodies::Kind8Facility_Place(vm, s->Kind8Facility, s, Tile(kKind8.x, kKind8.y)), "kind 8");
  s->Kind7Producer->Stock = 4;
  if (withMain) step(bodies::MainFacility_Place(vm, s->MainFacility, s, Tile(kMain.x, kMain.y)), "main facility");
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

// What the timed calls allocated, summed over the run: C++ allocations,
// VM heap objects and VM pool bytes.
struct Allocations {
  uint64_t news = 0, objects = 0, poolBytes = 0;
  uint64_t newsBefore = 0, objectsBefore = 0, poolBefore = 0;
  void Start() {
    objectsBefore = bk::UsageOf(Vm()).objects;
    poolBefore = bk::BkPoolBytesInUse();
    newsBefore = gNewCalls.load(std::memory_order_relaxed);
  }
  void Stop() {
    news += gNewCalls.load(std::memory_order_relaxed) - newsBefore;
    objects += bk::UsageOf(Vm()).objects - objectsBefore;
    poolBytes += bk::BkPoolBytesInUse() - poolBefore;
  }
  void Report(benchmark::State& state, double ticks) {
    const double calls = static_cast<double>(state.iterations());
    const double all = static_cast<double>(news + objects);
    state.counters["allocs_per_tick"] = calls > 0 && ticks > 0 ? all / calls / ticks : 0;
    state.counters["new_per_call"] = benchmark::Counter(static_cast<double>(news), benchmark::Counter::kAvgIterations);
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

// Thirty days advanced again on the same state each run, the allocations
// reported per tick of the `ticks` one such advance runs.
void MeasureThirtyDays(benchmark::State& state, scr::GameState* s, uint64_t ticks) {
  Allocations allocations;
  for (auto _ : state) {
    allocations.Start();
    bodies::GameState_AdvanceTime(Vm(), s, kThirtyDays);
    allocations.Stop();
  }
  allocations.Report(state, static_cast<double>(ticks));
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

// The busy base as plain structs, field for field.
plain::Base ToPlain(scr::GameState* s) {
  bk::BkVm& vm = Vm();
  plain::Base b{};
  b.mainStock = s->MainStock, b.baseLevel = s->BaseLevel, b.levelUpWorkLeft = s->LevelUpWorkLeft, b.mainPaused = s->MainPaused;
  b.storageTier = s->StorageTier, b.worker1Job = s->Worker1Job, b.worker2Job = s->Worker2Job, b.workerCount = s->WorkerCount;
  b.demolitionKind = s->DemolitionKind, b.demolitionWorkLeft = s->DemolitionWorkLeft, b.kind15First = s->Kind15First;
  b.upkeepMinute = s->UpkeepMinute, b.upkeepPayments = s->UpkeepPayments, b.upkeepOverdueSeen = s->UpkeepOverdueSeen;
  const scr::BaseCore* c = s->BaseCore;
  b.surplus = c->SurplusStore, b.cycleProgress = c->CycleProgress, b.rateUpgradeWorkLeft = c->RateUpgradeWorkLeft;
  b.rateUpgraded = c->RateUpgraded, b.sitesPaused = c->SitesPaused, b.mapTier = c->MapTier, b.expansionWorkLeft = c->ExpansionWorkLeft;
  const scr::WorldMap* m = s->WorldMap;
  for (int32_t site = 0; site <= 4; ++site) b.siteLevels[site] = rt::ArrayLoadInt(vm, m->SiteLevels, site);
  b.workerSite = {m->Worker0Site, m->Worker1Site, m->Worker2Site};
  b.workerSiteWork = {m->Worker0SiteWorkLeft, m->Worker1SiteWorkLeft, m->Worker2SiteWorkLeft};
  b.bonusSite = m->BonusSite, b.favouredSite = m->FavouredSite, b.seed = m->Seed;
  auto producer = [](const auto* p) { return plain::Producer{p->Tile, p->BuildWorkLeft, p->Paused, p->Stock, p->StepCounter}; };
  b.kind6 = producer(s->Kind6Producer), b.kind7 = producer(s->Kind7Producer), b.kind13 = producer(s->Kind13Producer);
  const scr::LargeBuilding* large[] = {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building, s->Kind18Building};
  for (int32_t i = 0; i < 5; ++i)
    b.large[i] = {large[i]->Kind, large[i]->Tile, large[i]->BuildWorkLeft, large[i]->Count, large[i]->Progress, large[i]->Paused};
  const scr::MainFacility* f = s->MainFacility;
  b.mainTile = f->Tile, b.mainBuildWorkLeft = f->BuildWorkLeft, b.mainLevel = f->Level, b.mainLevelUpWorkLeft = f->LevelUpWorkLeft;
  b.optionBits = f->OptionBits, b.option = f->Option, b.optionTimer = f->OptionTimer, b.boost = f->Boost;
  b.homeTile = s->Home->Tile, b.homeBuildWorkLeft = s->Home->BuildWorkLeft;
  b.kind8Tile = s->Kind8Facility->Tile, b.kind8BuildWorkLeft = s->Kind8Facility->BuildWorkLeft;
  b.phase = s->Automation->Phase, b.kind18Count = s->Automation->Kind18Count;
  for (int32_t i = 0; i < 10; ++i) b.slots[i] = rt::ArrayLoadInt(vm, s->Automation->Slots, i);
  return b;
}

// The state values the tick changes, as one list to compare.
std::vector<int32_t> Values(const plain::Base& b) {
  std::vector<int32_t> v = {b.mainStock, b.baseLevel, b.surplus, b.cycleProgress, b.kind15First, b.upkeepMinute,
                            b.upkeepPayments, b.upkeepOverdueSeen, b.phase, b.kind18Count, b.worker1Job, b.worker2Job};
  v.insert(v.end(), b.siteLevels.begin(), b.siteLevels.end());
  v.insert(v.end(), b.slots.begin(), b.slots.end());
  for (const plain::Producer* p : {&b.kind6, &b.kind7, &b.kind13}) v.insert(v.end(), {p->stock, p->stepCounter});
  for (const plain::Large& l : b.large) v.insert(v.end(), {l.count, l.progress, l.buildWorkLeft});
  return v;
}

// The plain loop and the model must agree on the busy base, second for
// second, or the floor would not be the same rules.
void RequirePlainLoopMatches() {
  static const bool checked = [] {
    scr::GameState* s = BusyBase();
    plain::Base b = ToPlain(s);
    for (int32_t minute = 0; minute < 30; ++minute) {
      bodies::GameState_AdvanceTime(Vm(), s, 60);
      for (int32_t t = 0; t < 60; ++t) plain::Tick(b);
      Require(Values(ToPlain(s)) == Values(b), "the plain loop and the model tick differ");
    }
    return true;
  }();
  (void)checked;
}

// The floor: the busy base's ten minutes as the plain loop.
void BM_BusyTickPlainLoop(benchmark::State& state) {
  RequirePlainLoopMatches();
  const plain::Base start = ToPlain(BusyBase());
  for (auto _ : state) {
    plain::Base b = start;
    benchmark::DoNotOptimize(b);
    for (int32_t t = 0; t < 600; ++t) plain::Tick(b);
    benchmark::DoNotOptimize(b);
  }
  state.counters["time_per_tick"] = benchmark::Counter(600, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BusyTickPlainLoop)->Unit(benchmark::kMicrosecond);

// Thirty days of a base whose queue head never starts: every second is run.
void RunThirtyDaysUnsettled(benchmark::State& state, scr::GameState* s) {
  const uint64_t ticks = CountTicks(s, kThirtyDays);
  Require(ticks == static_cast<uint64_t>(kThirtyDays), "a blocked queue runs every second");
  MeasureThirtyDays(state, s, ticks);
  Require(s->BuildQueue != nullptr && rt::ArrayLoadInt(Vm(), s->BuildQueue->Entries, 0) != 0, "the head stays queued");
}

// The control centre active and a queued expansion that can never start
// (its kind-13 units never come).
void BM_ThirtyDaysBlockedExpansion(benchmark::State& state) {
  bk::BkVm& vm = Vm();
  scr::GameState* s = FullBase();
  s->Kind14Building->Count = s->Kind15Building->Count = 20;
  Require(bodies::Kind13Producer_SetPaused(vm, s->Kind13Producer, 1), "pause kind 13");
  Require(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, 19, 0), "queue the expansion");
  RunThirtyDaysUnsettled(state, s);
}
BENCHMARK(BM_ThirtyDaysBlockedExpansion)->Unit(benchmark::kMillisecond);

// A queued kind-8 facility or main facility (kind 10), which costs nothing
// from the main stock, so every second the head's start is tried, while its
// kind-7 units never come (the kind-7 producer is paused and empty).
void RunThirtyDaysQueuedUnpricedHead(benchmark::State& state, int32_t kind) {
  bk::BkVm& vm = Vm();
  scr::GameState* s = FullBase(kind != 8, kind != 10);
  s->Kind14Building->Count = s->Kind15Building->Count = 20;
  Require(bodies::Kind7Producer_SetPaused(vm, s->Kind7Producer, 1), "pause kind 7");
  const int32_t tile = kind == 8 ? Tile(kKind8.x, kKind8.y) : Tile(kMain.x, kMain.y);
  Require(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, kind, tile), "queue the facility");
  RunThirtyDaysUnsettled(state, s);
}
void BM_ThirtyDaysQueuedKind8(benchmark::State& state) { RunThirtyDaysQueuedUnpricedHead(state, 8); }
BENCHMARK(BM_ThirtyDaysQueuedKind8)->Unit(benchmark::kMillisecond);
void BM_ThirtyDaysQueuedKind10(benchmark::State& state) { RunThirtyDaysQueuedUnpricedHead(state, 10); }
BENCHMARK(BM_ThirtyDaysQueuedKind10)->Unit(benchmark::kMillisecond);

// The busy base left alone for thirty days, from a fresh copy each time.
void BM_ThirtyDaysBusyBase(benchmark::State& state) {
  const uint64_t ticks = CountTicks(BusyBase(), kThirtyDays);
  Allocations allocations;
  for (auto _ : state) {
    state.PauseTiming();
    scr::GameState* s = BusyBase();
    state.ResumeTiming();
    allocations.Start();
    bodies::GameState_AdvanceTime(Vm(), s, kThirtyDays);
    allocations.Stop();
  }
  allocations.Report(state, static_cast<double>(ticks));
}
BENCHMARK(BM_ThirtyDaysBusyBase)->Unit(benchmark::kMillisecond);

// Thirty days on a settled base: two equal fingerprints a minute apart, then
// a skip to the last minute before the end.
void BM_ThirtyDaysSettled(benchmark::State& state) {
  scr::GameState* s = SettledBase();
  const uint64_t ticks = CountTicks(s, kThirtyDays);
  Require(ticks < 200, "a settled base skips");
  MeasureThirtyDays(state, s, ticks);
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
  MeasureThirtyDays(state, s, ticks);
}
BENCHMARK(BM_ThirtyDaysTickCap)->Unit(benchmark::kMillisecond);

}  // namespace
