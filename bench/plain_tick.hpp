// The floor the model's tick is measured against: the same integer rules of
// one second of a base, written over plain C++ structs with no VM, no
// frames, no checks and no arrays in script storage. It covers what a busy
// base runs every second (supply, automation, income, site growth, the
// producers and large buildings, the upkeep, the main facility, the workers
// and the release of workers); the paths a busy base never takes (a
// demolition's finish and refund, the queue, which it keeps empty) are left out, so the
// benchmark checks that the two agree on its own busy base before it times
// anything.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace plain {

// Advances one flat Base value by one second per Tick call; the helpers above Tick either read
// that value or change it in place. Tick first settles whether supply covered demand, and that
// flag then gates income, site growth and production, while construction counts down regardless.
// Stock flows from the sites and the main store into the producers, and from there into the
// upkeep. The steps read each other's results, so their order is part of the rules: finished work
// is counted down before workers are released.
struct Producer {
  int32_t tile, buildWorkLeft, paused, stock, stepCounter;
};

struct Large {
  int32_t kind, tile, buildWorkLeft, count, progress, paused;
};

struct Base {
  // Work-left fields hold seconds and stop at 0, which means nothing is under way. Tile fields use
  // 0 for not placed.
  int32_t mainStock, baseLevel, levelUpWorkLeft, mainPaused, storageTier;
  int32_t worker1Job, worker2Job, workerCount, demolitionKind, demolitionWorkLeft;
  int32_t kind15First, upkeepMinute, upkeepPayments, upkeepOverdueSeen;
  // base core
  int32_t surplus, cycleProgress, rateUpgradeWorkLeft, rateUpgraded, sitesPaused, mapTier, expansionWorkLeft;
  // world map
  std::array<int32_t, 5> siteLevels;
  // Index 0 belongs to the main worker, 1 to worker 1 and 2 to worker 2. Site 0 means that worker
  // is bound to none.
  std::array<int32_t, 3> workerSite, workerSiteWork;
  int32_t bonusSite, favouredSite, seed;
  Producer kind6, kind7, kind13;
  std::array<Large, 5> large;  // kinds 14 to 18
  // main facility
  int32_t mainTile, mainBuildWorkLeft, mainLevel, mainLevelUpWorkLeft, optionBits, option, optionTimer, boost;
  int32_t homeTile, homeBuildWorkLeft, kind8Tile, kind8BuildWorkLeft;
  // automation
  int32_t phase, kind18Count;
  // One entry per category, holding its rank from 1 in the current round, or 0 when it got no
  // place.
  std::array<int32_t, 10> slots;

  // Valid for kinds 14 to 18 only; kind 14 is element 0 and kind 18 element 4.
  Large& L(int32_t kind) { return large[kind - 14]; }
  const Large& L(int32_t kind) const { return large[kind - 14]; }
};

inline int32_t MainCap(const Base& b) { return b.storageTier <= 0 ? 500 : 1000; }
// Tier 1 raises only the main cap. These producer caps wait for tier 2.
inline int32_t Kind6Cap(const Base& b) { return b.storageTier == 2 ? 500 : 250; }
inline int32_t Kind7Cap(const Base& b) { return b.storageTier == 2 ? 300 : 150; }
inline int32_t Kind13Cap(const Base& b) { return b.storageTier == 2 ? 300 : 150; }
// Option n is bit n - 1, read by arithmetic. With optionBits 5, options 1 (5 % 2 = 1) and 3 (5 % 8
// = 5, above 3) are on, while 2 and 4 are off. Option 3 is handled by the default case.
inline bool HasOption(const Base& b, int32_t option) {
  switch (option) {
    case 1: return b.optionBits % 2 != 0;
    case 2: return b.optionBits % 4 > 1;
    case 4: return b.optionBits > 7;
    default: return b.optionBits % 8 > 3;
  }
}
inline bool CanMainGrow(const Base& b) { return b.mainPaused == 0 && b.levelUpWorkLeft == 0 && b.mainStock < MainCap(b); }
// The test for site > 0 matters because idle workers store 0, which would otherwise match.
inline bool Bound(const Base& b, int32_t site) {
  return site > 0 && (site == b.workerSite[0] || site == b.workerSite[1] || site == b.workerSite[2]);
}
// StepUpkeep holds the minute at 60 until the payment is made, so 60 seen between steps means the
// payment is late.
inline bool Overdue(const Base& b) { return b.L(17).count > 0 && b.upkeepMinute == 60; }
// Kind 18 may hold as many as kind 17 has levels, and kind 17 stops at 8. The rest hold 100, or
// 250 while kind 16 stands finished and is not the kind being demolished.
inline int32_t Capacity(const Base& b, const Large& l) {
  if (l.kind == 18) return b.L(17).count;
  if (l.kind == 17) return 8;
  const Large& k16 = b.L(16);
  return k16.tile > 0 && k16.buildWorkLeft == 0 && b.demolitionKind != 16 ? 250 : 100;
}
inline bool CanProduce(const Base& b, const Large& l) {
  if (l.kind == 18 && Overdue(b)) return false;
  if (l.kind == 16 || l.kind == 17) return false;
  return l.tile != 0 && l.buildWorkLeft == 0 && l.paused == 0 && l.count < Capacity(b, l);
}
// Being overdue halves income, rounded up: base level 3 with option 1 gives 7, then (7 + 1) / 2 =
// 4.
inline int32_t Income(const Base& b) {
  const int32_t income = 2 * b.baseLevel + (HasOption(b, 1) ? 1 : 0);
  return Overdue(b) ? (income + 1) / 2 : income;
}
inline bool JobFree(const Base& b, int32_t job) { return b.worker1Job != job && b.worker2Job != job; }

// The main worker's job is not stored but derived from the pending work, first match wins. JobFree
// skips work that worker 1 or 2 has already taken, so one job is not counted twice.
inline int32_t MainWorkerJob(const Base& b) {
  if (b.demolitionWorkLeft > 0) return b.demolitionKind;
  if (b.expansionWorkLeft > 0 && JobFree(b, 19)) return 19;
  for (int32_t kind = 18; kind >= 14; --kind)
    if (b.L(kind).buildWorkLeft > 0 && JobFree(b, kind)) return kind;
  if (b.kind13.buildWorkLeft > 0 && JobFree(b, 13)) return 13;
  if (b.rateUpgradeWorkLeft > 0 && JobFree(b, 12)) return 12;
  if (b.mainLevelUpWorkLeft > 0 && JobFree(b, 11)) return 11;
  if (b.homeBuildWorkLeft > 0 && JobFree(b, 1)) return 1;
  // Site jobs are the site number plus one, so jobs 2 to 5 stand for sites 1 to 4.
  if (b.workerSite[0] > 0) return b.workerSite[0] + 1;
  if (b.kind6.buildWorkLeft > 0) return 6;
  if (b.kind7.buildWorkLeft > 0) return 7;
  if (b.kind8BuildWorkLeft > 0) return 8;
  if (b.mainBuildWorkLeft > 0) return 10;
  if (b.levelUpWorkLeft > 0 && JobFree(b, 9)) return 9;
  return 0;
}
inline bool AnyWorkPending(const Base& b) { return b.worker1Job != 0 || b.worker2Job != 0 || MainWorkerJob(b) != 0; }
inline bool AllBusy(const Base& b) {
  return (b.worker1Job > 0) + (b.worker2Job > 0) + (MainWorkerJob(b) > 0) >= b.workerCount;
}

inline int32_t PendingWork(const Base& b, int32_t job) {
  // A demolition uses the number of the kind it removes, so it is tested first; otherwise the
  // kind's own build work, possibly 0, would release the worker early.
  if (b.demolitionWorkLeft >= 1 && job == b.demolitionKind) return b.demolitionWorkLeft;
  switch (job) {
    case 1: return b.homeBuildWorkLeft;
    case 2:
    case 3:
    case 4:
    case 5:
      // The site work sits in the slot of whichever worker holds the job; if neither numbered
      // worker does, it is the main worker's.
      if (job == b.worker2Job) return b.workerSiteWork[2];
      if (job == b.worker1Job) return b.workerSiteWork[1];
      return b.workerSiteWork[0];
    case 6: return b.kind6.buildWorkLeft;
    case 7: return b.kind7.buildWorkLeft;
    case 8: return b.kind8BuildWorkLeft;
    case 9: return b.levelUpWorkLeft;
    case 10: return b.mainBuildWorkLeft;
    case 11: return b.mainLevelUpWorkLeft;
    case 12: return b.rateUpgradeWorkLeft;
    case 13: return b.kind13.buildWorkLeft;
    case 19: return b.expansionWorkLeft;
    default: return job >= 14 && job <= 18 ? b.L(job).buildWorkLeft : 0;
  }
}

inline bool Wants(const Producer& p, int32_t cap) { return p.tile != 0 && p.buildWorkLeft == 0 && p.paused == 0 && p.stock < cap; }

// Sums what each part able to run this second draws. At base level 3 with everything running: main
// 4, four sites 8, three producers 6, kinds 18, 15 and 14 together 5, so 23.
inline int32_t Demand(const Base& b) {
  int32_t demand = CanMainGrow(b) ? b.baseLevel + 1 : 0;
  if (b.sitesPaused == 0) {
    for (int32_t site = 1; site <= 4; ++site) {
      const int32_t level = b.siteLevels[site];
      if (level >= 0 && level < MainCap(b) && !Bound(b, site)) demand += 2;
    }
  }
  if (Wants(b.kind6, Kind6Cap(b))) demand += 2;
  if (Wants(b.kind7, Kind7Cap(b))) demand += 2;
  if (b.kind13.tile > 0 && Wants(b.kind13, Kind13Cap(b))) demand += 2;
  for (int32_t kind : {18, 15, 14}) {
    const Large& l = b.L(kind);
    if (CanProduce(b, l)) demand += l.kind == 18 ? 1 : (l.kind == 16 || l.kind == 17 ? 0 : 2);
  }
  return demand;
}

inline bool StepCycle(Base& b) {
  const int32_t demand = Demand(b);
  // The rate is taken before the upgrade counts down, so an upgrade that finishes now first counts
  // in the next second.
  const int32_t rate = (b.mapTier == 2 ? 14 : 10) + (b.rateUpgraded != 0 ? 8 : 0);
  if (b.rateUpgradeWorkLeft > 0 && --b.rateUpgradeWorkLeft == 0) b.rateUpgraded = 1;
  const int32_t supply = b.surplus + rate;
  if (supply >= demand) {
    b.surplus = std::min(supply - demand, 60);
    return true;
  }
  b.surplus = 0;
  // A shortfall slows the base instead of stopping it, in thousandths of a cycle. Supply 10
  // against demand 23 adds 434 a second: 434, 868, then 1302, which works and carries 302 over.
  // The division needs demand above 0, which holds here as supply is below it and not negative.
  b.cycleProgress += supply * 1000 / demand;
  if (b.cycleProgress < 1000) return false;
  b.cycleProgress -= 1000;
  return true;
}

// The first matching state wins, and 0 means ready to run. StepRound gives places only to
// categories at 0.
inline int32_t Status(bool built, int32_t busy, int32_t paused, bool full, bool low) {
  if (!built) return 1;
  if (busy > 0) return 2;
  if (paused != 0) return 3;
  if (full) return 4;
  if (low) return 5;
  return 0;
}

inline int32_t SiteStatus(const Base& b, int32_t site) {
  const int32_t level = b.siteLevels[site];
  return Status(level >= 0, Bound(b, site) ? 1 : 0, b.sitesPaused, level >= MainCap(b), false);
}

inline int32_t LargeStatus(const Base& b, const Large& l) {
  return Status(l.tile != 0, l.buildWorkLeft, l.paused, l.count >= Capacity(b, l), b.siteLevels[3] < 2);
}

// The category numbers must match those RunRound passes to enabled, and their order is the
// priority for places.
inline int32_t CategoryStatus(const Base& b, int32_t category) {
  switch (category) {
    case 0: return SiteStatus(b, 3);
    case 1: return LargeStatus(b, b.L(15));
    case 2: return LargeStatus(b, b.L(14));
    case 3: return Status(true, b.levelUpWorkLeft, b.mainPaused, b.mainStock >= MainCap(b), false);
    case 4: return SiteStatus(b, 1);
    case 5: return Status(b.kind6.tile != 0, b.kind6.buildWorkLeft, b.kind6.paused, b.kind6.stock >= Kind6Cap(b), b.mainStock < 3);
    case 6:
      return Status(b.kind7.tile != 0, b.kind7.buildWorkLeft, b.kind7.paused, b.kind7.stock >= Kind7Cap(b),
                    b.kind6.stock < 1 || b.siteLevels[1] < 2);
    case 7: return SiteStatus(b, 2);
    case 8:
      return Status(b.kind13.tile != 0, b.kind13.buildWorkLeft, b.kind13.paused, b.kind13.stock >= Kind13Cap(b), b.siteLevels[2] < 3);
    default: return SiteStatus(b, 4);
  }
}

inline bool StepRound(Base& b, bool working) {
  if (!working || b.L(17).count == 0 || Overdue(b)) return false;
  // The phase moves only in working seconds. Phase 0 brings a round for every placed category;
  // phase 2 brings one only when kind 18 has a count, and RunRound then limits it to that many
  // places.
  b.phase = (b.phase + 1) % 4;
  b.kind18Count = b.L(18).count;
  if (!(b.phase == 0 || (b.phase == 2 && b.kind18Count != 0))) return false;
  int32_t given = 0;
  const int32_t level = b.L(17).count;
  for (int32_t category = 0; category < 10; ++category) {
    b.slots[category] = 0;
    // Places go to the first ready categories up to kind 17's level. At level 3, if categories 0,
    // 1, 4 and 5 are ready, then 0, 1 and 4 get ranks 1, 2 and 3.
    if (given < level && CategoryStatus(b, category) == 0) b.slots[category] = ++given;
  }
  return given >= 1;
}

// True on every steps-th call, then starts over: with 3 steps, false, false, true. It changes the
// counter, so callers test it last; a blocked producer then keeps its progress.
inline bool Completes(int32_t& counter, int32_t steps) {
  const int32_t before = counter++;
  if (before < steps - 1) return false;
  counter = 0;
  return true;
}

inline void StepKind6(Base& b, bool working) {
  Producer& p = b.kind6;
  if (p.tile == 0) return;
  // Build work counts down even in a second that does not work, and production starts with the
  // next call.
  if (p.buildWorkLeft > 0) {
    --p.buildWorkLeft;
    return;
  }
  const int32_t cap = Kind6Cap(b);
  if (!working || p.paused != 0 || p.stock >= cap || b.mainStock < 3 || !Completes(p.stepCounter, 2)) return;
  b.mainStock -= 3;
  ++p.stock;
  // Option 2 yields a second unit for the same 3 of main stock, unless the first one filled the
  // store.
  if (HasOption(b, 2) && p.stock < cap) ++p.stock;
}

inline void StepKind7(Base& b, bool working) {
  Producer& p = b.kind7;
  if (p.tile == 0) return;
  if (p.buildWorkLeft > 0) {
    --p.buildWorkLeft;
    return;
  }
  if (!working || p.paused != 0 || p.stock >= Kind7Cap(b)) return;
  if (b.siteLevels[1] < 2 || b.kind6.stock < 1 || !Completes(p.stepCounter, 3)) return;
  b.siteLevels[1] -= 2;
  --b.kind6.stock;
  ++p.stock;
}

inline void StepKind13(Base& b, bool working) {
  Producer& p = b.kind13;
  if (p.tile == 0) return;
  if (p.buildWorkLeft > 0) {
    --p.buildWorkLeft;
    return;
  }
  if (p.paused != 0 || !working || p.stock >= Kind13Cap(b)) return;
  if (b.siteLevels[2] < 3 || !Completes(p.stepCounter, 4)) return;
  b.siteLevels[2] -= 3;
  ++p.stock;
}

inline bool StepLarge(Base& b, Large& l, bool working) {
  if (l.buildWorkLeft > 0) {
    --l.buildWorkLeft;
    return false;
  }
  if (!working || !CanProduce(b, l) || b.siteLevels[3] < 2) return false;
  if (!Completes(l.progress, l.kind == 18 ? 30 : 3)) return false;
  b.siteLevels[3] -= 2;
  ++l.count;
  return true;
}

// A normal step visits both kinds even when not working, so their construction goes on; an extra
// round visits only the enabled ones.
inline void Step14And15(Base& b, bool run14, bool run15, bool extra) {
  const bool step14 = run14 || !extra, step15 = run15 || !extra;
  bool made14 = false, made15 = false;
  if (b.kind15First != 0) {
    made15 = step15 && StepLarge(b, b.L(15), run15);
    made14 = step14 && StepLarge(b, b.L(14), run14);
  } else {
    made14 = step14 && StepLarge(b, b.L(14), run14);
    made15 = step15 && StepLarge(b, b.L(15), run15);
  }
  // Both draw on site 3, so whoever made one alone goes second next time. With 3 left and both
  // due, the first takes 2 and the other finds only 1; the swap gives it the next turn.
  if (made14 && !made15) b.kind15First = 1;
  if (made15 && !made14) b.kind15First = 0;
}

inline void GrowOnce(Base& b, int32_t site) {
  if (b.siteLevels[site] < MainCap(b)) ++b.siteLevels[site];
}

inline void RunRound(Base& b) {
  auto enabled = [&](int32_t category) {
    const int32_t slot = b.slots[category];
    return slot > 0 && (b.phase == 0 || b.kind18Count >= slot);
  };
  if (enabled(3) && CanMainGrow(b)) b.mainStock = std::min(b.mainStock + Income(b), MainCap(b));
  // Sites grow before the producers step, so a unit added here can be used in the same round.
  if (enabled(0)) GrowOnce(b, 3);
  if (enabled(4)) GrowOnce(b, 1);
  if (enabled(7)) GrowOnce(b, 2);
  if (enabled(9)) GrowOnce(b, 4);
  if (enabled(5)) StepKind6(b, true);
  if (enabled(6)) StepKind7(b, true);
  if (enabled(8)) StepKind13(b, true);
  Step14And15(b, enabled(2), enabled(1), true);
}

inline int32_t HeldWork(const Base& b, int32_t site) {
  for (int32_t w = 0; w < 3; ++w)
    if (b.workerSite[w] == site) return b.workerSiteWork[w];
  return 0;
}

inline void GrowSites(Base& b, bool grow) {
  if (grow) {
    const bool doubled = b.seed >= 65521 || b.mapTier >= 2;
    const int32_t cap = MainCap(b);
    for (int32_t site = 1; site <= 4; ++site) {
      const int32_t level = b.siteLevels[site];
      if (level < 0) continue;
      // Held work cancels growth: with 1 left d is 0, with more it is negative, and the site is
      // skipped. A free site gains 1, or 3 when it is both the doubled bonus site and the favoured
      // one.
      const int32_t d = 1 - HeldWork(b, site);
      int32_t g = site == b.bonusSite && doubled ? 2 * d : d;
      if (site == b.favouredSite) g += d;
      if (g <= 0) continue;
      b.siteLevels[site] = g >= cap - level ? cap : level + g;
    }
  }
  // Runs whether or not the sites grew, and after the growth, so a site in its last second of work
  // still gains nothing.
  for (int32_t w = 0; w < 3; ++w) {
    b.workerSiteWork[w] = std::max(b.workerSiteWork[w] - 1, 0);
    if (b.workerSiteWork[w] == 0) b.workerSite[w] = 0;
  }
}

// True only in the call that reaches 0; a counter already at 0 stays there and gives false.
inline bool CountDown(int32_t& left) { return left > 0 && --left == 0; }

inline void StepUpkeep(Base& b) {
  const int32_t level = b.L(17).count;
  if (level <= 0) return;
  // Read before the minute advances, so a payment made in the very second the minute reaches 60 is
  // on time.
  const bool late = Overdue(b);
  if (b.upkeepMinute < 60) ++b.upkeepMinute;
  // With too little of kind 14 or 15, the minute stays at 60 and the payment is tried again each
  // second.
  if (b.upkeepMinute < 60 || b.L(14).count < level || b.L(15).count < level) return;
  bool up = false;
  if (!late && level < 8) {
    if (b.upkeepPayments < 2)
      ++b.upkeepPayments;
    else
      up = b.L(14).count >= 2 * level + 1 && b.L(15).count >= 2 * level + 1;
  }
  b.L(14).count -= level;
  b.L(15).count -= level;
  b.upkeepMinute = 0;
  if (up) {
    b.L(17).count = level + 1;
    b.upkeepPayments = 0;
  }
}

inline void StepMain(Base& b) {
  if (b.mainLevelUpWorkLeft > 0 && --b.mainLevelUpWorkLeft == 0) ++b.mainLevel;
  if (b.mainBuildWorkLeft > 0) --b.mainBuildWorkLeft;
  if (b.optionTimer > 0 && --b.optionTimer == 0) {
    // The bit is added, not or-ed, so the HasOption test is needed to keep a repeated option from
    // carrying into the next bit.
    if (b.option >= 1 && b.option <= 4 && !HasOption(b, b.option)) b.optionBits += 1 << (b.option - 1);
    b.option = 0;
  }
}

// One second, the steps in the model's order. Kept out of line, as the
// model's tick is: inlined into the timing loop, the code's placement alone
// moved its time by up to half again, and the floor should be the fastest
// form of these rules.
[[gnu::noinline]] inline void Tick(Base& b) {
  const bool working = StepCycle(b);
  // Places are given from the state before this second's steps; the round itself runs after them.
  const bool assigned = StepRound(b, working);
  CountDown(b.homeBuildWorkLeft);
  CountDown(b.kind8BuildWorkLeft);
  // Income is skipped for the whole level-up, including the second that completes it.
  if (b.levelUpWorkLeft > 0) {
    if (CountDown(b.levelUpWorkLeft)) ++b.baseLevel;
  } else if (working && CanMainGrow(b)) {
    b.mainStock = std::min(b.mainStock + Income(b), MainCap(b));
  }
  GrowSites(b, working && b.sitesPaused == 0);
  StepKind6(b, working);
  StepKind7(b, working);
  StepKind13(b, working);
  Step14And15(b, working, working, false);
  if (assigned) RunRound(b);
  // Set after GrowSites, so the larger map affects growth and the supply rate from the next
  // second.
  if (CountDown(b.expansionWorkLeft)) b.mapTier = 2;
  CountDown(b.L(16).buildWorkLeft);
  CountDown(b.L(17).buildWorkLeft);
  Large& k18 = b.L(18);
  if (k18.buildWorkLeft > 0) {
    // Kind 18 needs 30 working seconds per unit and, unlike kinds 14 and 15, takes nothing from
    // site 3.
    --k18.buildWorkLeft;
  } else if (working && CanProduce(b, k18) && Completes(k18.progress, 30)) {
    ++k18.count;
  }
  CountDown(b.demolitionWorkLeft);
  StepUpkeep(b);
  if (Overdue(b)) b.upkeepOverdueSeen = 1;
  StepMain(b);
  // This follows all countdowns, so a worker is freed in the same second its work runs out, and
  // the pending-work test below sees it as free.
  if (b.worker1Job > 0 && PendingWork(b, b.worker1Job) == 0) b.worker1Job = 0;
  if (b.worker2Job > 0 && PendingWork(b, b.worker2Job) == 0) b.worker2Job = 0;
  if (HasOption(b, 3) && !AnyWorkPending(b)) b.boost = 1;
  // The queue's step ends at its head test: a busy base queues nothing.
}

}  // namespace plain
