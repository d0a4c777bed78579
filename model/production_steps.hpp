// One second of each producer and of the large buildings that make units,
// as frameless inline steps. The script methods Kind6Producer::Step,
// Kind7Producer::Step, Kind13Producer::Step, LargeBuilding::StepProduction,
// LargeBuilding::StepKind18 and GameState::StepKind14And15 link their frame
// and run these; the clock and the automation, which run them several times
// a second inside their own frames, call them directly. A producer counts its
// build work down every second; once built it steps on working seconds while
// its inputs are there, and takes the inputs only on the step that completes
// a unit. The caller has checked the object stepped; everything else is
// read through the caller's reads in the order the rules read it (LiveReads
// checks each there; the clock's facts were checked once per call).
#pragma once

#include <algorithm>

#include "model/production_rules.hpp"

namespace orv::model {

inline constexpr int32_t kKind6MainInput = 3;   // main stock per kind-6 unit
inline constexpr int32_t kKind7SiteInput = 2;   // site-1 levels per kind-7 unit
inline constexpr int32_t kKind7Kind6Input = 1;  // kind-6 units per kind-7 unit
inline constexpr int32_t kKind13SiteInput = 3;  // site-2 levels per kind-13 unit
inline constexpr int32_t kSite3Input = 2;       // site-3 levels per kind-14 or kind-15 unit

// One more step toward a unit; true when it completes the unit (the
// counter stood at `steps` - 1 or, in a damaged state, beyond: such a
// counter completes at once instead of climbing for ever). The counter
// starts again from 0.
inline bool CompletesUnit(int32_t& stepCounter, int32_t steps) {
  const int32_t before = stepCounter;
  stepCounter = Add(before, 1);
  if (before < steps - 1) return false;
  stepCounter = 0;
  return true;
}

// A placed producer under construction counts its work down, working second
// or not; true while that is all it does.
inline bool CountsDownBuild(int32_t& buildWorkLeft) {
  if (buildWorkLeft <= 0) return false;
  buildWorkLeft -= 1;
  return true;
}

// Each step reads the rest of the state through `reads`: LiveReads for the
// script methods, the clock's facts of the tick for the clock.
template <typename Reads>
inline void StepKind6(scr::Kind6Producer* self, scr::GameState* state, int32_t working, const Reads& reads) {
  if (self->Tile == 0 || CountsDownBuild(self->BuildWorkLeft)) return;
  reads.CheckState();
  const int32_t cap = reads.Kind6Cap();
  if (working == 0 || self->Paused != 0 || self->Stock >= cap || state->MainStock < kKind6MainInput) return;
  if (!CompletesUnit(self->StepCounter, 2)) return;
  state->MainStock -= kKind6MainInput;
  self->Stock = Add(self->Stock, 1);
  // Option 2 makes a second unit, only where there is room for it.
  if (HasOption(reads.Main(), 2) && self->Stock < cap) self->Stock += 1;
}

template <typename Reads>
inline void StepKind7(bk::BkVm& vm, scr::Kind7Producer* self, int32_t working, const Reads& reads) {
  if (self->Tile == 0 || CountsDownBuild(self->BuildWorkLeft)) return;
  reads.CheckState();
  if (working == 0 || self->Paused != 0 || self->Stock >= reads.Kind7Cap()) return;
  reads.Map();
  scr::Kind6Producer* kind6 = reads.Kind6();
  auto&& levels = reads.Levels();
  const int32_t site1 = levels.Get(1);
  if (site1 < kKind7SiteInput || kind6->Stock < kKind7Kind6Input) return;
  if (!CompletesUnit(self->StepCounter, 3)) return;
  levels.Set(1, site1 - kKind7SiteInput);
  kind6->Stock -= kKind7Kind6Input;
  self->Stock = Add(self->Stock, 1);
}

template <typename Reads>
inline void StepKind13(bk::BkVm& vm, scr::Kind13Producer* self, int32_t working, const Reads& reads) {
  if (self->Tile == 0 || CountsDownBuild(self->BuildWorkLeft)) return;
  reads.CheckState();
  if (self->Paused != 0 || working == 0 || self->Stock >= reads.Kind13Cap()) return;
  reads.Map();
  auto&& levels = reads.Levels();
  const int32_t site2 = levels.Get(2);
  if (site2 < kKind13SiteInput) return;
  if (!CompletesUnit(self->StepCounter, 4)) return;
  levels.Set(2, site2 - kKind13SiteInput);
  self->Stock = Add(self->Stock, 1);
}

inline void StepKind6(bk::BkVm& vm, scr::Kind6Producer* self, scr::GameState* state, int32_t working) {
  StepKind6(self, state, working, LiveReads{vm, state});
}
inline void StepKind7(bk::BkVm& vm, scr::Kind7Producer* self, scr::GameState* state, int32_t working) {
  StepKind7(vm, self, working, LiveReads{vm, state});
}
inline void StepKind13(bk::BkVm& vm, scr::Kind13Producer* self, scr::GameState* state, int32_t working) {
  StepKind13(vm, self, working, LiveReads{vm, state});
}

// One second of kind 14 or 15; true when it made a unit. Site 3 must hold
// the whole input on every step; it is taken on the third.
template <typename Reads>
inline bool StepLargeProduction(bk::BkVm& vm, scr::LargeBuilding* self, int32_t working, const Reads& reads) {
  if (self->BuildWorkLeft > 0) {
    self->BuildWorkLeft -= 1;
    return false;
  }
  if (working == 0) return false;
  reads.CheckState();
  if (!CanProduce(self, reads)) return false;
  reads.Map();
  auto&& levels = reads.Levels();
  const int32_t site3 = levels.Get(3);
  if (site3 < kSite3Input) return false;
  if (!CompletesUnit(self->Progress, StepsPerProduct(self))) return false;
  levels.Set(3, site3 - kSite3Input);
  self->Count = Add(self->Count, 1);
  return true;
}
inline bool StepLargeProduction(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t working) {
  return StepLargeProduction(vm, self, working, LiveReads{vm, state});
}

// Kinds 14 and 15 draw on the same site levels, so the one that steps first
// may take what the other needs; the one that produced alone goes second
// next time. A regular step (extra false) steps both whatever their flags,
// so both count their build work down; an extra step only the flagged ones.
// `self` is the state, checked by the caller, and its two buildings are
// `kind14` and `kind15`, checked too.
template <typename Reads>
inline void StepKind14And15(bk::BkVm& vm, scr::GameState* self, scr::LargeBuilding* kind14, scr::LargeBuilding* kind15, int32_t run14,
                            int32_t run15, int32_t extra, const Reads& reads) {
  const bool step14 = run14 != 0 || extra == 0;
  const bool step15 = run15 != 0 || extra == 0;
  bool made14 = false, made15 = false;
  if (self->Kind15First != 0) {
    made15 = step15 && StepLargeProduction(vm, kind15, run15, reads);
    made14 = step14 && StepLargeProduction(vm, kind14, run14, reads);
  } else {
    made14 = step14 && StepLargeProduction(vm, kind14, run14, reads);
    made15 = step15 && StepLargeProduction(vm, kind15, run15, reads);
  }
  if (made14 && !made15) self->Kind15First = 1;
  if (made15 && !made14) self->Kind15First = 0;
}
inline void StepKind14And15(bk::BkVm& vm, scr::GameState* self, int32_t run14, int32_t run15, int32_t extra) {
  scr::LargeBuilding* kind14 = Checked(vm, self->Kind14Building);
  scr::LargeBuilding* kind15 = Checked(vm, self->Kind15Building);
  StepKind14And15(vm, self, kind14, kind15, run14, run15, extra, LiveReads{vm, self});
}

// Kind 18 takes no input: a unit every 30 working seconds below its capacity.
template <typename Reads>
inline void StepKind18(scr::LargeBuilding* self, int32_t working, const Reads& reads) {
  if (self->BuildWorkLeft > 0) {
    self->BuildWorkLeft -= 1;
    return;
  }
  if (working == 0) return;
  reads.CheckState();
  if (!CanProduce(self, reads)) return;
  if (CompletesUnit(self->Progress, StepsPerProduct(self))) self->Count = Add(self->Count, 1);
}
inline void StepKind18(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t working) {
  StepKind18(self, working, LiveReads{vm, state});
}

inline constexpr int32_t kNewGameSeed = 65521;  // seeds drawn for a new game start here

// One claim slot's work counts down; a slot whose work is gone is free.
inline void CountDownClaim(int32_t& site, int32_t& workLeft, int32_t seconds) {
  workLeft = std::max(Sub(workLeft, seconds), 0);
  if (workLeft == 0) site = 0;
}

// Growth of the claimed sites and the countdown of the claim slots. A site a
// slot still holds grows only by the seconds beyond the slot's work; the
// bonus site doubles on a new-game map or the expanded map, the favoured
// site adds one more share. Levels are cut to the cap where they grow.
// `levels` is a run over the map's levels.
inline void GrowSites(scr::WorldMap* self, IntRun& levels, int32_t seconds, int32_t grow, int32_t cap, int32_t mapTier) {
  if (grow != 0) {
    const bool doubled = self->Seed >= kNewGameSeed || mapTier >= 2;
    for (int32_t site = 1; site <= 4; ++site) {
      const int32_t level = levels.Get(site);
      if (level < 0) continue;
      const int32_t d = Sub(seconds, HeldWork(self, site));
      int32_t g = site == self->BonusSite && doubled ? Mul(2, d) : d;
      if (site == self->FavouredSite) g = Add(g, d);
      if (g <= 0) continue;
      // A level already above the cap is set to the cap as well.
      levels.Set(site, static_cast<int64_t>(g) >= static_cast<int64_t>(cap) - level ? cap : level + g);
    }
  }
  CountDownClaim(self->Worker0Site, self->Worker0SiteWorkLeft, seconds);
  CountDownClaim(self->Worker1Site, self->Worker1SiteWorkLeft, seconds);
  CountDownClaim(self->Worker2Site, self->Worker2SiteWorkLeft, seconds);
}
inline void GrowSites(bk::BkVm& vm, scr::WorldMap* self, int32_t seconds, int32_t grow, int32_t cap, int32_t mapTier) {
  // The levels are read only when the sites grow.
  IntRun levels(vm, grow != 0 ? self->SiteLevels : nullptr);
  GrowSites(self, levels, seconds, grow, cap, mapTier);
}

// The kind-17 upkeep.
inline constexpr int32_t kUpkeepDue = 60;              // the minute counter stands here when a payment is due
inline constexpr int32_t kActivatedLevel = 2;          // the level an activation gives
inline constexpr int32_t kHighestLevel = 8;
inline constexpr int32_t kOnTimePaymentsPerLevel = 2;  // the third on-time payment may level up

// Both kind-14 and kind-15 counts hold at least `units`.
inline bool CountsCover(bk::BkVm& vm, const scr::GameState* state, int32_t units) {
  return Checked(vm, state->Kind14Building)->Count >= units && Checked(vm, state->Kind15Building)->Count >= units;
}

inline int32_t Kind17LevelRequirement(bk::BkVm& vm, const scr::GameState* state) { return Add(Mul(2, Kind17LevelOf(vm, state)), 1); }

inline bool CanLevelKind17(bk::BkVm& vm, const scr::GameState* state) {
  const int32_t level = Kind17LevelOf(vm, state);
  return level >= 1 && level < kHighestLevel && CountsCover(vm, state, Kind17LevelRequirement(vm, state));
}

// One second of the upkeep. The minute counter climbs to 60, where a
// payment of L units of each of kinds 14 and 15 falls due; it waits there,
// overdue, until both counts cover it. Every third payment made on time
// raises the level when the counts held 2L + 1 before the payment.
inline void StepKind17Upkeep(bk::BkVm& vm, scr::GameState* self) {
  const int32_t level = Kind17LevelOf(vm, self);
  // An inactive building has no upkeep; a negative level, which only a
  // damaged state holds, would pay with units it gives away.
  if (level <= 0) return;
  const bool late = IsUpkeepOverdue(vm, self);
  if (self->UpkeepMinute < kUpkeepDue) self->UpkeepMinute += 1;
  // Beyond 60 (a damaged counter) counts as due too, so the upkeep cannot
  // stop falling due for good.
  if (self->UpkeepMinute < kUpkeepDue || !CountsCover(vm, self, level)) return;
  bool up = false;
  if (!late && level < kHighestLevel) {
    if (self->UpkeepPayments < kOnTimePaymentsPerLevel)
      self->UpkeepPayments += 1;
    else
      up = CanLevelKind17(vm, self);
  }
  scr::LargeBuilding* kind14 = self->Kind14Building;
  scr::LargeBuilding* kind15 = self->Kind15Building;
  kind14->Count -= level;
  kind15->Count -= level;
  self->UpkeepMinute = 0;
  if (up) {
    self->Kind17Building->Count = level + 1;
    self->UpkeepPayments = 0;
  }
}

}  // namespace orv::model
