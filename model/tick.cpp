// The base model's only clock: the fleet and the traveller take a whole
// duration at once, the rest of the base runs as one-second ticks of a fixed
// list of steps, cut to a cap, with a skip of whole minutes once a base with
// an active control centre has settled into a repeating minute.
#include <algorithm>
#include <array>
#include <string>

#include "model/automation_steps.hpp"
#include "model/supply_steps.hpp"
#include "model/queue_head.hpp"
#include "model/workers.hpp"
#include "runtime/strings.hpp"

namespace orv::model {

namespace {

// The longest duration one call may be asked for: 30 days.
constexpr int32_t kLongestAdvance = 2592000;

// The sub-objects the clock reaches, each checked once per call before
// anything changes: a damaged state raises before its first tick instead of
// partway through one. Only the end of a demolition puts a fresh object in
// place of a facility, and the clock takes them again then.
struct Parts {
  scr::BaseCore* core;
  scr::Automation* automation;
  scr::HomeBase* home;
  scr::Kind8Facility* kind8;
  scr::WorldMap* map;
  scr::Kind6Producer* kind6;
  scr::Kind7Producer* kind7;
  scr::Kind13Producer* kind13;
  scr::LargeBuilding* kind14;
  scr::LargeBuilding* kind15;
  scr::LargeBuilding* kind16;
  scr::LargeBuilding* kind17;
  scr::LargeBuilding* kind18;
  scr::MainFacility* main;
  scr::PlacedItemList* queue;

  static Parts Of(bk::BkVm& vm, const scr::GameState* s) {
    return {Checked(vm, s->BaseCore),      Checked(vm, s->Automation),     Checked(vm, s->Home),
            Checked(vm, s->Kind8Facility), Checked(vm, s->WorldMap),       Checked(vm, s->Kind6Producer),
            Checked(vm, s->Kind7Producer), Checked(vm, s->Kind13Producer), Checked(vm, s->Kind14Building),
            Checked(vm, s->Kind15Building), Checked(vm, s->Kind16Building), Checked(vm, s->Kind17Building),
            Checked(vm, s->Kind18Building), Checked(vm, s->MainFacility),   Checked(vm, s->BuildQueue)};
  }

  // The members of LiveReads that the fingerprint reads, already checked.
  scr::WorldMap* Map() const { return map; }
  scr::BaseCore* Core() const { return core; }
  scr::Kind6Producer* Kind6() const { return kind6; }
  scr::Kind7Producer* Kind7() const { return kind7; }
  scr::Kind13Producer* Kind13() const { return kind13; }
  scr::LargeBuilding* Kind14() const { return kind14; }
  scr::LargeBuilding* Kind15() const { return kind15; }
  scr::LargeBuilding* Kind17() const { return kind17; }
  scr::LargeBuilding* Kind18() const { return kind18; }
  scr::Automation* Automation() const { return automation; }
};

// What several steps of one tick read and no step before the end of a
// demolition changes, taken once at the start of the tick (after the
// refund): the caps (the storage tier changes only by an operation), the
// kind-17 level and the overdue upkeep (both change first where a
// demolition ends and in the upkeep step), and the capacity of kinds 14 and
// 15 (the kind-16 countdown changes it, after the last step that reads it).
// The members are those of LiveReads, so each step reads the same whichever
// it is given. From the end of a demolition on, the clock reads live again.
struct TickFacts {
  const Parts& parts;
  int32_t mainCap, kind6Cap, kind7Cap, kind13Cap;
  int32_t kind17Level;
  bool overdue;
  int32_t sharedLargeCapacity;
  // The site levels as one run for the same steps: they store only int32
  // values into int32 arrays, which keeps the levels' form, and none of them
  // gives the map other levels.
  mutable IntRun levels;

  TickFacts(bk::BkVm& vm, const Parts& p, const scr::GameState* s)
      : parts(p),
        mainCap(model::MainCap(s)),
        kind6Cap(model::Kind6Cap(s)),
        kind7Cap(model::Kind7Cap(s)),
        kind13Cap(model::Kind13Cap(s)),
        kind17Level(Kind17LevelOf(p.kind17)),
        overdue(IsUpkeepOverdue(kind17Level, s)),
        sharedLargeCapacity(model::SharedLargeCapacity(p.kind16, s)),
        levels(vm, p.map->SiteLevels) {}

  void CheckState() const {}
  scr::MainFacility* Main() const { return parts.main; }
  scr::WorldMap* Map() const { return parts.map; }
  scr::BaseCore* Core() const { return parts.core; }
  scr::Kind6Producer* Kind6() const { return parts.kind6; }
  scr::Kind7Producer* Kind7() const { return parts.kind7; }
  scr::Kind13Producer* Kind13() const { return parts.kind13; }
  scr::LargeBuilding* Kind14() const { return parts.kind14; }
  scr::LargeBuilding* Kind15() const { return parts.kind15; }
  scr::LargeBuilding* Kind18() const { return parts.kind18; }
  int32_t MainCap() const { return mainCap; }
  int32_t Kind6Cap() const { return kind6Cap; }
  int32_t Kind7Cap() const { return kind7Cap; }
  int32_t Kind13Cap() const { return kind13Cap; }
  int32_t Kind17Level() const { return kind17Level; }
  bool Overdue() const { return overdue; }
  int32_t SharedLargeCapacity() const { return sharedLargeCapacity; }
  IntRun& Levels() const { return levels; }
};

struct Fingerprint {
  std::array<int32_t, 19> values;
  bool operator==(const Fingerprint&) const = default;
};

// The 19 values the fingerprint is made of, in its order, through `reads`
// (LiveReads, or the clock's parts, checked already). Comparing them is the
// same as comparing the texts: the separator cannot occur in a number.
template <typename Reads>
void TakeFingerprint(bk::BkVm& vm, const scr::GameState* state, const Reads& reads, Fingerprint& out) {
  const scr::WorldMap* map = reads.Map();
  const scr::Kind6Producer* kind6 = reads.Kind6();
  const scr::Kind7Producer* kind7 = reads.Kind7();
  int32_t* v = out.values.data();
  v[0] = state->MainStock;
  for (int32_t site = 1; site <= 4; ++site) v[site] = Elem(vm, map->SiteLevels, site);
  v[5] = kind6->Stock;
  v[6] = kind6->StepCounter;
  v[7] = kind7->Stock;
  v[8] = kind7->StepCounter;
  v[9] = bodies::Kind13Producer_Pack(vm, reads.Kind13());
  v[10] = bodies::BaseCore_Pack(vm, reads.Core());
  v[11] = state->Kind15First;
  v[12] = bodies::LargeBuilding_Pack(vm, reads.Kind14());
  v[13] = bodies::LargeBuilding_Pack(vm, reads.Kind15());
  v[14] = Kind17LevelOf(reads.Kind17());
  v[15] = state->UpkeepMinute;
  v[16] = state->UpkeepPayments;
  v[17] = reads.Automation()->Phase;
  v[18] = bodies::LargeBuilding_Pack(vm, reads.Kind18());
}

// A worker whose job has no work left is free again.
inline void ReleaseWorker(bk::BkVm& vm, scr::GameState* state, int32_t& job) {
  if (job > 0 && bodies::GameState_PendingWorkOfJob(vm, state, job) == 0) job = 0;
}

// One second of the whole base. Later steps see what earlier ones changed
// and several draw on the same stocks, so the order is the rule. The supply
// clock links its script method's frame (the profiling counts ticks by it);
// every other step is the frameless helper its script method runs too.
void RunTick(bk::BkVm& vm, scr::GameState* s, Parts& p) {
  using namespace orv::bodies;
  if (s->RefundKind != 0) GameState_CollectDemolitionRefund(vm, s);
  const TickFacts facts(vm, p, s);
  scr::BaseCore* core = p.core;
  bool working;
  {
    rt::Frame frame(vm, meth::BaseCore_StepCycle);
    working = StepSupplyCycle(vm, core, s, facts);
  }
  const bool assigned = StepAutomationRound(vm, p.automation, s, working, facts);

  CountDown(p.home->BuildWorkLeft);
  CountDown(p.kind8->BuildWorkLeft);
  // A running base level-up takes the second's income.
  if (s->LevelUpWorkLeft > 0) {
    if (CountDown(s->LevelUpWorkLeft)) s->BaseLevel = Add(s->BaseLevel, 1);
  } else if (working && CanMainStockGrow(s)) {
    const int32_t cap = facts.MainCap();
    const int32_t stock = Add(s->MainStock, IncomeForLevel(facts, s->BaseLevel));
    s->MainStock = stock >= cap ? cap : stock;
  }
  GrowSites(p.map, facts.Levels(), 1, working && core->SitesPaused == 0, facts.MainCap(), core->MapTier);
  StepKind6(p.kind6, s, working, facts);
  StepKind7(vm, p.kind7, working, facts);
  StepKind13(vm, p.kind13, working, facts);
  StepKind14And15(vm, s, p.kind14, p.kind15, working, working, false, facts);
  if (assigned) RunAutomationRound(vm, p.automation, s, facts);

  if (CountDown(core->ExpansionWorkLeft)) core->MapTier = 2;
  CountDown(p.kind16->BuildWorkLeft);
  CountDown(p.kind17->BuildWorkLeft);
  StepKind18(p.kind18, working, facts);
  // A demolition ends and is refunded in the same second when the refund
  // fits; the facility it removed is a fresh object from then on.
  if (CountDown(s->DemolitionWorkLeft)) {
    GameState_FinishDemolition(vm, s);
    p = Parts::Of(vm, s);
    GameState_CollectDemolitionRefund(vm, s);
  }
  StepKind17Upkeep(vm, s);
  if (IsUpkeepOverdue(vm, s)) s->UpkeepOverdueSeen = 1;
  MainFacility_Step(vm, p.main);

  // Only now, after every countdown of the second, are finished jobs let go.
  ReleaseWorker(vm, s, s->Worker1Job);
  ReleaseWorker(vm, s, s->Worker2Job);
  if (HasOption(p.main, 3) && !IsAnyWorkPending(vm, s)) p.main->Boost = 1;
  // The queue's own step asks first whether a worker is free, so that test
  // is not repeated here; a head that waits could not start anyway.
  const int32_t head = IntAt(vm, p.queue->Entries, 0);
  if (head != 0 && !WaitOfHead(vm, s, QueuedKind(head)).Waits()) PlacedItemList_Tick(vm, p.queue, s);
}

// A fingerprint is worth taking only at a minute boundary of a base whose
// upkeep runs, with more than a minute of ticks left and nothing under way
// that would make two minutes differ.
bool AtSettledMinute(bk::BkVm& vm, scr::GameState* s, const Parts& p, int32_t t, int32_t n) {
  if (Kind17LevelOf(p.kind17) <= 0) return false;
  if ((t + 1) % 60 != 0 || n - t <= 60) return false;
  if (IsAnyWorkPending(vm, s)) return false;
  if (bodies::PlacedItemList_Count(vm, p.queue) != 0) return false;
  return p.main->Option == 0;
}

// n ticks, each followed by the fast-forward check.
void RunTicks(bk::BkVm& vm, scr::GameState* state, Parts& parts, int32_t n) {
  Fingerprint previous{}, current{};
  bool havePrevious = false;  // the first fingerprint of a call never matches
  for (int32_t t = 0; t < n; ++t) {
    RunTick(vm, state, parts);
    if (!AtSettledMinute(vm, state, parts, t, n)) continue;
    TakeFingerprint(vm, state, parts, current);
    // The minute repeats: the ticks up to the last minute boundary before
    // the end would leave the state as it is.
    if (havePrevious && current == previous) t += (n - t - 1) / 60 * 60;
    previous = current;
    havePrevious = true;
  }
}

}  // namespace

}  // namespace orv::model

namespace orv::bodies {

using namespace orv::model;

void GameState_AdvanceTime(bk::BkVm& vm, scr::GameState* self, int32_t seconds) {
  rt::Frame frame(vm, meth::GameState_AdvanceTime);
  if (seconds <= 0) return;
  scr::Fleet* fleet = Checked(vm, self->Fleet);
  scr::Expedition* expedition = Checked(vm, self->Expedition);
  Parts parts = Parts::Of(vm, self);
  Fleet_Advance(vm, fleet, seconds);
  // The calendar stands still during a call, so the favoured site is set once.
  parts.map->FavouredSite = GameState_PhaseFavouredSite(vm, self, GameState_DatePhase(vm, self));
  Expedition_Advance(vm, expedition, self, seconds);
  RunTicks(vm, self, parts, std::min(seconds, GameState_TickCap(vm, self)));
}

// While the control centre is active its upkeep falls due every minute, so
// the base runs the whole absence of up to 30 days. Otherwise it runs for the
// work still pending, a margin for the workshop to use up its site, the
// queued constructions and a margin by storage tier.
int32_t GameState_TickCap(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_TickCap);
  if (Kind17LevelOf(vm, self) > 0) return kLongestAdvance;
  const scr::BaseCore* core = Checked(vm, self->BaseCore);
  const scr::MainFacility* main = Checked(vm, self->MainFacility);
  const scr::WorldMap* map = Checked(vm, self->WorldMap);
  const int32_t pending[] = {
      core->ExpansionWorkLeft,
      core->RateUpgradeWorkLeft,
      Checked(vm, self->Kind13Producer)->BuildWorkLeft,
      Checked(vm, self->Kind14Building)->BuildWorkLeft,
      Checked(vm, self->Kind15Building)->BuildWorkLeft,
      Checked(vm, self->Kind16Building)->BuildWorkLeft,
      Checked(vm, self->Kind17Building)->BuildWorkLeft,
      Checked(vm, self->Kind6Producer)->BuildWorkLeft,
      Checked(vm, self->Kind7Producer)->BuildWorkLeft,
      Checked(vm, self->Kind8Facility)->BuildWorkLeft,
      Checked(vm, self->Home)->BuildWorkLeft,
      self->DemolitionWorkLeft,
      main->LevelUpWorkLeft,
      main->BuildWorkLeft,
      main->OptionTimer,
      self->LevelUpWorkLeft,
      map->Worker0SiteWorkLeft,
      map->Worker1SiteWorkLeft,
      map->Worker2SiteWorkLeft,
  };
  int32_t cap = 0;
  for (int32_t work : pending) cap = Add(cap, work);
  cap = Add(cap, Mul(1500, LargeBuilding_StepsPerProduct(vm, Checked(vm, self->Kind14Building))));
  const int32_t queued = PlacedItemList_Count(vm, Checked(vm, self->BuildQueue));
  cap = Add(cap, Mul(queued, self->StorageTier == 0 ? 1040 : 2040));
  int32_t margin = 20460;
  if (self->StorageTier == 0) margin -= 3000;
  if (self->StorageTier == 2) margin += 5400 + 6000;
  return Add(cap, margin);
}

// The fingerprint as the text the assembly knows: the 19 values in decimal,
// joined by the separator, built in one buffer into one string.
bk::StringObject* GameState_Fingerprint(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_Fingerprint);
  Fingerprint values;
  TakeFingerprint(vm, self, LiveReads{vm, self}, values);
  std::u16string buffer;
  for (size_t i = 0; i < values.values.size(); ++i) {
    if (i > 0) rt::AppendStringObject(buffer, Text(lit::FingerprintSeparatorText));
    rt::AppendInt32Text(buffer, values.values[i]);
  }
  return rt::FinishInterpolation(vm, buffer);
}

}  // namespace orv::bodies
