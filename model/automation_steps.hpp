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
inline IntRun SiteLevelsRun(bk::BkVm& vm, const scr::GameState* state) { return LiveReads{vm, state}.Levels(); }

// The statuses and steps below read the rest of the state through `reads`:
// LiveReads for the script methods, the clock's facts of the tick for the
// clock.
template <typename Reads>
inline int32_t LevelOfSite(const Reads& reads, const IntRun& levels, int32_t site) {
  reads.Map();
  return levels.Get(site);
}

// A site: not claimed, being claimed, paused, then full; it never lacks input.
template <typename Reads>
[[gnu::always_inline]] inline int32_t SiteStatus(const Reads& reads, const IntRun& levels, int32_t site) {
  scr::WorldMap* map = reads.Map();
  const int32_t level = levels.Get(site);
  return StatusCode(level >= 0, IsSiteBound(map, site) ? 1 : 0, reads.Core()->SitesPaused, level >= reads.MainCap(), false);
}

// Kinds 14 and 15; the upkeep does not enter their status.
template <typename Reads>
[[gnu::always_inline]] inline int32_t LargeStatus(const Reads& reads, const IntRun& levels, scr::LargeBuilding* building) {
  return StatusCode(building->Tile != 0, building->BuildWorkLeft, building->Paused, building->Count >= LargeCapacity(building, reads),
                    LevelOfSite(reads, levels, 3) < 2);
}

template <typename Reads>
[[gnu::always_inline]] inline int32_t CategoryStatus(scr::GameState* self, const IntRun& levels, int32_t category, const Reads& reads) {
  switch (category) {
    case kSite3Category: return SiteStatus(reads, levels, 3);
    case kKind15Category: return LargeStatus(reads, levels, reads.Kind15());
    case kKind14Category: return LargeStatus(reads, levels, reads.Kind14());
    case kMainStockCategory:
      return StatusCode(true, self->LevelUpWorkLeft, self->MainPaused, self->MainStock >= reads.MainCap(), false);
    case kSite1Category: return SiteStatus(reads, levels, 1);
    case kKind6Category: {
      const scr::Kind6Producer* p = reads.Kind6();
      return StatusCode(p->Tile != 0, p->BuildWorkLeft, p->Paused, p->Stock >= reads.Kind6Cap(), self->MainStock < 3);
    }
    case kKind7Category: {
      const scr::Kind7Producer* p = reads.Kind7();
      const bool low = reads.Kind6()->Stock < 1 || LevelOfSite(reads, levels, 1) < 2;
      return StatusCode(p->Tile != 0, p->BuildWorkLeft, p->Paused, p->Stock >= reads.Kind7Cap(), low);
    }
    case kSite2Category: return SiteStatus(reads, levels, 2);
    case kKind13Category: {
      const scr::Kind13Producer* p = reads.Kind13();
      return StatusCode(p->Tile != 0, p->BuildWorkLeft, p->Paused, p->Stock >= reads.Kind13Cap(), LevelOfSite(reads, levels, 2) < 3);
    }
    default: return SiteStatus(reads, levels, 4);
  }
}
inline int32_t CategoryStatus(bk::BkVm& vm, scr::GameState* self, const IntRun& levels, int32_t category) {
  return CategoryStatus(self, levels, category, LiveReads{vm, self});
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
template <typename Reads>
inline int32_t AssignIdleCategories(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, const Reads& reads) {
  reads.CheckState();
  const int32_t level = reads.Kind17Level();
  int32_t given = 0;
  // The statuses only read, and only int32 arrays are written, so both
  // runs stay valid.
  IntRun slots(vm, self->Slots);
  auto&& levels = reads.Levels();
  for (int32_t category = 0; category < kCategoryCount; ++category) {
    slots.Set(category, 0);
    if (given < level && CategoryStatus(state, levels, category, reads) == 0) {
      ++given;
      slots.Set(category, given);
    }
  }
  return given;
}
inline int32_t AssignIdleCategories(bk::BkVm& vm, scr::Automation* self, scr::GameState* state) {
  return AssignIdleCategories(vm, self, state, LiveReads{vm, state});
}

// A site's extra step adds one level, without the growth multipliers.
// `levels` is SiteLevelsRun of the state.
template <typename Reads>
[[gnu::always_inline]] inline void GrowSiteOnce(const Reads& reads, IntRun& levels, int32_t site) {
  reads.Map();
  const int32_t level = levels.Get(site);
  if (level < reads.MainCap()) levels.Set(site, level + 1);
}

inline void StepSite(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, int32_t category, int32_t site) {
  if (!IsSlotEnabled(vm, self, category)) return;
  Checked(vm, state);
  IntRun levels = SiteLevelsRun(vm, state);
  GrowSiteOnce(LiveReads{vm, state}, levels, site);
}


// The phase moves on working seconds only, while kind 17 is active and its
// upkeep paid. True when this second's extra steps are due: at phase 0, and
// at phase 2 while kind 18 has units, once the slots are given out afresh.
template <typename Reads>
inline bool StepAutomationRound(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, int32_t working, const Reads& reads) {
  reads.CheckState();
  if (working == 0 || reads.Kind17Level() == 0 || reads.Overdue()) return false;
  self->Phase = Add(self->Phase, 1) % 4;
  self->Kind18Count = reads.Kind18()->Count;
  if (self->Phase == 0 || (self->Phase == 2 && self->Kind18Count != 0)) return AssignIdleCategories(vm, self, state, reads) >= 1;
  return false;
}
inline bool StepAutomationRound(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, int32_t working) {
  return StepAutomationRound(vm, self, state, working, LiveReads{vm, state});
}

// The extra steps of every enabled category; each is a step as on a working
// second, not a unit.
template <typename Reads>
inline void RunAutomationRound(bk::BkVm& vm, scr::Automation* self, scr::GameState* state, const Reads& reads) {
  reads.CheckState();
  // The slots are read in the same order as one IsSlotEnabled per category
  // would, and the sites stepped as StepSite does, through runs: the steps
  // in between store only int32 values into int32 arrays, which keeps both
  // arrays' form (even were the slots the site levels), and nothing writes
  // the automation's phase or count, the state's map or the map's levels.
  const IntRun slots(vm, self->Slots);
  auto&& levels = reads.Levels();
  auto enabled = [&](int32_t category) { return IsSlotNumberEnabled(self, slots.Get(category)); };
  if (enabled(kMainStockCategory) && CanMainStockGrow(state)) {
    const int32_t cap = reads.MainCap();
    const int32_t stock = Add(state->MainStock, IncomeForLevel(reads, state->BaseLevel));
    state->MainStock = stock >= cap ? cap : stock;
  }
  if (enabled(kSite3Category)) GrowSiteOnce(reads, levels, 3);
  if (enabled(kSite1Category)) GrowSiteOnce(reads, levels, 1);
  if (enabled(kSite2Category)) GrowSiteOnce(reads, levels, 2);
  if (enabled(kSite4Category)) GrowSiteOnce(reads, levels, 4);
  if (enabled(kKind6Category)) StepKind6(reads.Kind6(), state, true, reads);
  if (enabled(kKind7Category)) StepKind7(vm, reads.Kind7(), true, reads);
  if (enabled(kKind13Category)) StepKind13(vm, reads.Kind13(), true, reads);
  // Neither of these two reads can raise: slots 3 to 9 were read above.
  const bool run14 = enabled(kKind14Category), run15 = enabled(kKind15Category);
  scr::LargeBuilding* kind14 = reads.Kind14();
  scr::LargeBuilding* kind15 = reads.Kind15();
  StepKind14And15(vm, state, kind14, kind15, run14, run15, true, reads);
}
inline void RunAutomationRound(bk::BkVm& vm, scr::Automation* self, scr::GameState* state) {
  RunAutomationRound(vm, self, state, LiveReads{vm, state});
}

}  // namespace orv::model
