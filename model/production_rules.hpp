// The readiness tests and small figures that the per-second steps ask
// several times a second: whether a large building can produce, how much it
// holds, whether the kind-17 upkeep is overdue, the caps by storage tier, the
// status of a category, the income. Inline and frameless, so that a step asks
// them within its own frame; the script methods of the same names (for
// example LargeBuilding::Capacity, LargeBuilding::CanProduce,
// GameState::IsUpkeepOverdue, GameState::MainCap) answer with these.
#pragma once

#include "model/rules.hpp"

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
inline bool IsUpkeepOverdue(bk::BkVm& vm, const scr::GameState* state) {
  return Kind17LevelOf(vm, state) > 0 && state->UpkeepMinute == 60;
}

// Kind 18 holds as many units as the kind-17 level, kind 17 rises to level
// 8, and the others hold 250 while a finished kind-16 building stands that
// is not being demolished, else 100.
inline int32_t LargeCapacity(bk::BkVm& vm, const scr::LargeBuilding* building, const scr::GameState* state) {
  if (building->Kind == 18) return Kind17LevelOf(vm, state);
  if (building->Kind == 17) return 8;
  const scr::LargeBuilding* kind16 = Checked(vm, state->Kind16Building);
  return kind16->Tile > 0 && kind16->BuildWorkLeft == 0 && state->DemolitionKind != 16 ? 250 : 100;
}

// Kinds 14, 15 and 18 produce while placed, finished, running and below
// their capacity; kind 18 not while the upkeep is overdue.
inline bool CanProduce(bk::BkVm& vm, const scr::LargeBuilding* building, const scr::GameState* state) {
  if (building->Kind == 18 && IsUpkeepOverdue(vm, state)) return false;
  if (building->Kind == 16 || building->Kind == 17) return false;
  return building->Tile != 0 && building->BuildWorkLeft == 0 && building->Paused == 0 &&
         building->Count < LargeCapacity(vm, building, state);
}

// The main stock's income of a base level: twice the level, one more with
// option 1; overdue upkeep halves it, rounding up.
inline int32_t IncomeForLevel(bk::BkVm& vm, const scr::GameState* state, int32_t level) {
  const int32_t bonus = HasOption(Checked(vm, state->MainFacility), 1) ? 1 : 0;
  const int32_t income = Add(Mul(2, level), bonus);
  return IsUpkeepOverdue(vm, state) ? Add(income, 1) / 2 : income;
}

}  // namespace orv::model
