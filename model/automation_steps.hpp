// The automation's rules as frameless inline steps: the status of each
// production category, the giving out of slots, and the round of extra
// steps. The script methods of automation.cpp link their frames and run
// these; the clock runs them within its own.
#pragma once

#include "model/production_steps.hpp"

namespace orv::model {

constexpr int32_t kCategoryCount = 10;

// The categories, each a thing that can grow or produce.
enum Category : int32_t {
  kSite3Category = 0,
  kKind15Category = 1,
  kKind14Category = 2,
  kMainStockCategory = 3,
  kSite1Category = 4,
  kKind6Category = 5,
  kKind7Category = 6,
  kSite2Category = 7,
  kKind13Category = 8,
  kSite4Category = 9,  // and any other number
};

// The site levels as the statuses read them: a run over the map's levels,
// taken before any status checks the map (a missing map gives a run that
// is never read, since every read checks the map first). The statuses and
// the slot numbers given out meanwhile store only int32 values into int32
// arrays, which keeps the levels' form, so the run reads what a checked
// read would, even were the slots the site levels.
inline IntRun SiteLevelsRun(bk::BkVm& vm, const scr::GameState* state) {
  const scr::WorldMap* map = state->WorldMap;
  return IntRun(vm, map != nullptr ? map->SiteLevels : nullptr);
}

inline int32_t LevelOfSite(bk::BkVm& vm, scr::GameState* state, const IntRun& levels, int32_t site) {
  Checked(vm, state->WorldMap);
  return levels.Get(site);
}

// A site: not claimed, being claimed, paused, then full; it never lacks input.
[[gnu::always_inline]] inline int32_t SiteStatus(bk::BkVm& vm, scr::GameState* state, const IntRun& levels, int32_t site) {
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  const int32_t level = levels.Get(site);
  return StatusCode(level >= 0, IsSiteBound(map, site) ? 1 : 0, Checked(vm, state->BaseCore)->SitesPaused, level >= MainCap(state),
                    false);
}

// Kinds 14 and 15; the upkeep does not enter their status.
[[gnu::always_inline]] inline int32_t LargeStatus(bk::BkVm& vm, scr::GameState* state, const IntRun& levels, scr::LargeBuilding* building) {
  Checked(vm, building);
  return StatusCode(building->Tile != 0, building->BuildWorkLeft, building->Paused,
                    building->Count >= LargeCapacity(vm, building, state), LevelOfSite(vm, state, levels, 3) < 2);
}

[[gnu::always_inline]] inline int32_t CategoryStatus(bk::BkVm& vm, scr::GameState* self, const IntRun& levels, int32_t category) {
  switch (category) {
    case kSite3Category: return SiteStatus(vm, self, levels, 3);
    case kKind15Category: return LargeStatus(vm, self, levels, self->Kind15Building);
    case kKind14Category: return LargeStatus(vm, self, levels, self->Kind14Building);
    case kMainStockCategory:
      return StatusCode(true, self->LevelUpWorkLeft, self->MainPaused, self->MainStock >= MainCap(self), false);
    case kSite1Category: return SiteStatus(vm, self, levels, 1);
    case kKind6Category: {
      const scr::Kind6Producer* p = Checked(vm, self->Kind6Producer);
      return StatusCode(p->Tile != 0, p->BuildWorkLeft, p->Paused, p->Stock >= Kind6Cap(self), self->MainStock < 3);
    }
    case kKind7Category: {
      const scr::Kind7Producer* p = Checked(vm, self->Kind7Producer);
      const bool low = Checked(vm, self->Kind6Producer)->Stock < 1 || LevelOfSite(vm, self, levels, 1) < 2;
      return StatusCode(p->Tile != 0, p->BuildWorkLeft, p->Paused, p->Stock >= Kind7Cap(self), low);
    }
    case kSite2Category: return SiteStatus(vm, self, levels, 2);
    case kKind13Category: {
      const scr::Kind13Producer* p = Checked(vm, self->Kind13Producer);
      return StatusCode(p->Tile != 0, p->BuildWorkLeft, p->Paused, p->Stock >= Kind13Cap(self), LevelOfSite(vm, self, levels, 2) < 3);
    }
    default: return SiteStatus(vm, self, levels, 4);
  }
}

// At phase 0 every slot runs; at phase 2 the slots up to the kind-18 count.
[[gnu::always_inline]] inline bool IsSlotNumberEnabled(const scr::Automation* automation, int32_t slot) {
  return slot > 0 && (automation->Phase == 0 || automation->Kind18Count >= slot);
}

inline bool IsSlotEnabled(bk::BkVm& vm, const scr::Automation* automation, int32_t category) {
  return IsSlotNumberEnabled(automation, IntAt(vm, automation->Slots, category));
}

// The first L ready categories, in category order, get the slot numbers 1
// to L; every other category gets 0. Returns how many slots were given.
inline int32_t AssignIdleCategories(bk::BkVm& vm, scr::Automation* self, scr::GameState* state) {
  Checked(vm, state);
  const int32_t level = Kind17LevelOf(vm, state);
  int32_t given = 0;
  // The statuses only read, and only int32 arrays are written, so both
  // runs stay valid.
  IntRun slots(vm, self->Slots);
  const IntRun levels = SiteLevelsRun(vm, state);
  for (int32_t category = 0; category < kCategoryCount; ++category) {
    slots.Set(category, 0);
    if (given < level && CategoryStatus(vm, state, levels, category) == 0) {
      ++given;
      slots.Set(category, given);
    }
  }
  return given;
}

// A site's extra step adds one level, without the growth multipliers.
// `state` is checked; `levels` is SiteLevelsRun of it.
[[gnu::always_inline]] inline void GrowSiteOnce(bk::BkVm& vm, scr::GameState* state, IntRun& levels, int32_t site) {
  Checked(vm, state->WorldMap);
  const int32_t level = levels.Get(site);
  if (level < MainCap(state)) levels.Set(site, level + 1);
}

inline void StepSite(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, int32_t category, int32_t site) {
  if (!IsSlotEnabled(vm, self, category)) return;
  Checked(vm, state);
  IntRun levels = SiteLevelsRun(vm, state);
  GrowSiteOnce(vm, state, levels, site);
}


// The phase moves on working seconds only, while kind 17 is active and its
// upkeep paid. True when this second's extra steps are due: at phase 0, and
// at phase 2 while kind 18 has units, once the slots are given out afresh.
inline bool StepAutomationRound(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, int32_t working) {
  Checked(vm, state);
  if (working == 0 || Kind17LevelOf(vm, state) == 0 || IsUpkeepOverdue(vm, state)) return false;
  self->Phase = Add(self->Phase, 1) % 4;
  self->Kind18Count = Checked(vm, state->Kind18Building)->Count;
  if (self->Phase == 0 || (self->Phase == 2 && self->Kind18Count != 0)) return AssignIdleCategories(vm, self, state) >= 1;
  return false;
}

// The extra steps of every enabled category; each is a step as on a working
// second, not a unit.
inline void RunAutomationRound(bk::BkVm& vm, scr::Automation* self, scr::GameState* state) {
  Checked(vm, state);
  // The slots are read in the same order as one IsSlotEnabled per category
  // would, and the sites stepped as StepSite does, through runs: the steps
  // in between store only int32 values into int32 arrays, which keeps both
  // arrays' form (even were the slots the site levels), and nothing writes
  // the automation's phase or count, the state's map or the map's levels.
  const IntRun slots(vm, self->Slots);
  IntRun levels = SiteLevelsRun(vm, state);
  auto enabled = [&](int32_t category) { return IsSlotNumberEnabled(self, slots.Get(category)); };
  if (enabled(kMainStockCategory) && CanMainStockGrow(state)) {
    const int32_t cap = MainCap(state);
    const int32_t stock = Add(state->MainStock, IncomeForLevel(vm, state, state->BaseLevel));
    state->MainStock = stock >= cap ? cap : stock;
  }
  if (enabled(kSite3Category)) GrowSiteOnce(vm, state, levels, 3);
  if (enabled(kSite1Category)) GrowSiteOnce(vm, state, levels, 1);
  if (enabled(kSite2Category)) GrowSiteOnce(vm, state, levels, 2);
  if (enabled(kSite4Category)) GrowSiteOnce(vm, state, levels, 4);
  if (enabled(kKind6Category)) StepKind6(vm, Checked(vm, state->Kind6Producer), state, true);
  if (enabled(kKind7Category)) StepKind7(vm, Checked(vm, state->Kind7Producer), state, true);
  if (enabled(kKind13Category)) StepKind13(vm, Checked(vm, state->Kind13Producer), state, true);
  // Neither of these two reads can raise: slots 3 to 9 were read above.
  StepKind14And15(vm, state, enabled(kKind14Category), enabled(kKind15Category), true);
}

}  // namespace orv::model
