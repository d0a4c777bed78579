// The readiness tests and small figures that the per-second steps ask
// several times a second: whether a large building can produce, how much it
// holds, whether the kind-17 upkeep is overdue, the caps by storage tier, the
// status of a category, the income. Inline and frameless, so that a step asks
// them within its own frame; the script methods of the same names (for
// example LargeBuilding::Capacity, LargeBuilding::CanProduce,
// GameState::IsUpkeepOverdue, GameState::MainCap) answer with these.
#pragma once

#include "model/rules.hpp"
#include "runtime/array_fast.hpp"

namespace orv::model {

// The caps by storage tier.
inline int32_t MainCap(const scr::GameState* state) { return state->StorageTier <= 0 ? 500 : 1000; }
inline int32_t Kind6Cap(const scr::GameState* state) { return state->StorageTier == 2 ? 500 : 250; }
inline int32_t Kind7Cap(const scr::GameState* state) { return state->StorageTier == 2 ? 300 : 150; }
inline int32_t Kind13Cap(const scr::GameState* state) { return state->StorageTier == 2 ? 300 : 150; }

// The main stock grows while it runs, no base level-up takes its income and
// it is below its cap.
inline bool CanMainStockGrow(const scr::GameState* state) {
  return state->MainPaused == 0 && state->LevelUpWorkLeft == 0 && state->MainStock < MainCap(state);
}

// The status of a production category: not built, busy, paused, full and
// input low are tested in that order.
inline int32_t StatusCode(bool built, int32_t busyWork, int32_t paused, bool full, bool lowInput) {
  if (!built) return 1;
  if (busyWork > 0) return 2;
  if (paused != 0) return 3;
  if (full) return 4;
  if (lowInput) return 5;
  return 0;
}

// Kind 18 makes a unit every 30 steps, kinds 14 and 15 every 3.
inline int32_t StepsPerProduct(const scr::LargeBuilding* building) { return building->Kind == 18 ? 30 : 3; }

// What a ready large building asks of the supply.
inline int32_t DemandUnits(const scr::LargeBuilding* building) {
  if (building->Kind == 18) return 1;
  return building->Kind == 16 || building->Kind == 17 ? 0 : 2;
}

// A payment is due (the minute counter stands at 60) while kind 17 is active.
inline bool IsUpkeepOverdue(int32_t kind17Level, const scr::GameState* state) { return kind17Level > 0 && state->UpkeepMinute == 60; }
inline bool IsUpkeepOverdue(bk::BkVm& vm, const scr::GameState* state) { return IsUpkeepOverdue(Kind17LevelOf(vm, state), state); }

// Kinds 14 and 15 hold 250 while a finished kind-16 building stands that is
// not being demolished, else 100.
inline int32_t SharedLargeCapacity(const scr::LargeBuilding* kind16, const scr::GameState* state) {
  return kind16->Tile > 0 && kind16->BuildWorkLeft == 0 && state->DemolitionKind != 16 ? 250 : 100;
}

// What the per-second steps read of the state besides the object each one
// steps, each read as the rule reaches it and checked there. The script
// methods step through these, so a damaged state raises where it always
// has; the clock passes its facts of the tick instead (tick.cpp), with the
// same members.
struct LiveReads {
  bk::BkVm& vm;
  const scr::GameState* state;

  void CheckState() const { Checked(vm, state); }
  scr::MainFacility* Main() const { return Checked(vm, state->MainFacility); }
  scr::WorldMap* Map() const { return Checked(vm, state->WorldMap); }
  scr::BaseCore* Core() const { return Checked(vm, state->BaseCore); }
  scr::Kind6Producer* Kind6() const { return Checked(vm, state->Kind6Producer); }
  scr::Kind7Producer* Kind7() const { return Checked(vm, state->Kind7Producer); }
  scr::Kind13Producer* Kind13() const { return Checked(vm, state->Kind13Producer); }
  scr::LargeBuilding* Kind14() const { return Checked(vm, state->Kind14Building); }
  scr::LargeBuilding* Kind15() const { return Checked(vm, state->Kind15Building); }
  scr::LargeBuilding* Kind17() const { return Checked(vm, state->Kind17Building); }
  scr::LargeBuilding* Kind18() const { return Checked(vm, state->Kind18Building); }
  scr::Automation* Automation() const { return Checked(vm, state->Automation); }
  // The site levels as a run, taken without checking the map: every step
  // checks the map (Map) before it reads a level, and a missing map gives a
  // run that is never read.
  rt::IntRun Levels() const {
    const scr::WorldMap* map = state->WorldMap;
    return rt::IntRun(vm, map != nullptr ? map->SiteLevels : nullptr);
  }
  int32_t MainCap() const { return model::MainCap(state); }
  int32_t Kind6Cap() const { return model::Kind6Cap(state); }
  int32_t Kind7Cap() const { return model::Kind7Cap(state); }
  int32_t Kind13Cap() const { return model::Kind13Cap(state); }
  int32_t Kind17Level() const { return Kind17LevelOf(vm, state); }
  bool Overdue() const { return IsUpkeepOverdue(vm, state); }
  int32_t SharedLargeCapacity() const { return model::SharedLargeCapacity(Checked(vm, state->Kind16Building), state); }
};

// Kind 18 holds as many units as the kind-17 level, kind 17 rises to level
// 8, and the others hold the shared capacity.
template <typename Reads>
inline int32_t LargeCapacity(const scr::LargeBuilding* building, const Reads& reads) {
  if (building->Kind == 18) return reads.Kind17Level();
  if (building->Kind == 17) return 8;
  return reads.SharedLargeCapacity();
}
inline int32_t LargeCapacity(bk::BkVm& vm, const scr::LargeBuilding* building, const scr::GameState* state) {
  return LargeCapacity(building, LiveReads{vm, state});
}

// Kinds 14, 15 and 18 produce while placed, finished, running and below
// their capacity; kind 18 not while the upkeep is overdue.
template <typename Reads>
inline bool CanProduce(const scr::LargeBuilding* building, const Reads& reads) {
  if (building->Kind == 18 && reads.Overdue()) return false;
  if (building->Kind == 16 || building->Kind == 17) return false;
  return building->Tile != 0 && building->BuildWorkLeft == 0 && building->Paused == 0 &&
         building->Count < LargeCapacity(building, reads);
}
inline bool CanProduce(bk::BkVm& vm, const scr::LargeBuilding* building, const scr::GameState* state) {
  return CanProduce(building, LiveReads{vm, state});
}

// The main stock's income of a base level: twice the level, one more with
// option 1; overdue upkeep halves it, rounding up.
template <typename Reads>
inline int32_t IncomeForLevel(const Reads& reads, int32_t level) {
  const int32_t bonus = HasOption(reads.Main(), 1) ? 1 : 0;
  const int32_t income = Add(Mul(2, level), bonus);
  return reads.Overdue() ? Add(income, 1) / 2 : income;
}
inline int32_t IncomeForLevel(bk::BkVm& vm, const scr::GameState* state, int32_t level) {
  return IncomeForLevel(LiveReads{vm, state}, level);
}

}  // namespace orv::model
