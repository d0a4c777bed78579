// The base model's only clock: the fleet and the traveller take a whole
// duration at once, the rest of the base runs as one-second ticks of a fixed
// list of steps, cut to a cap, with a skip of whole minutes once a base with
// an active control centre has settled into a repeating minute.
#include <algorithm>
#include <array>
#include <string>

#include "model/automation_steps.hpp"
#include "model/queue_head.hpp"
#include "model/workers.hpp"
#include "runtime/strings.hpp"

namespace orv::model {

namespace {

// The longest duration one call may be asked for: 30 days.
constexpr int32_t kLongestAdvance = 2592000;

struct Fingerprint {
  std::array<int32_t, 19> values;
  bool operator==(const Fingerprint&) const = default;
};

// The 19 values the fingerprint is made of, in its order. Comparing them is
// the same as comparing the texts: the separator cannot occur in a number.
void TakeFingerprint(bk::BkVm& vm, scr::GameState* state, Fingerprint& out) {
  const scr::WorldMap* map = Checked(vm, state->WorldMap);
  const scr::Kind6Producer* kind6 = Checked(vm, state->Kind6Producer);
  const scr::Kind7Producer* kind7 = Checked(vm, state->Kind7Producer);
  int32_t* v = out.values.data();
  v[0] = state->MainStock;
  for (int32_t site = 1; site <= 4; ++site) v[site] = Elem(vm, map->SiteLevels, site);
  v[5] = kind6->Stock;
  v[6] = kind6->StepCounter;
  v[7] = kind7->Stock;
  v[8] = kind7->StepCounter;
  v[9] = bodies::Kind13Producer_Pack(vm, Checked(vm, state->Kind13Producer));
  v[10] = bodies::BaseCore_Pack(vm, Checked(vm, state->BaseCore));
  v[11] = state->Kind15First;
  v[12] = bodies::LargeBuilding_Pack(vm, Checked(vm, state->Kind14Building));
  v[13] = bodies::LargeBuilding_Pack(vm, Checked(vm, state->Kind15Building));
  v[14] = Kind17LevelOf(vm, state);
  v[15] = state->UpkeepMinute;
  v[16] = state->UpkeepPayments;
  v[17] = Checked(vm, state->Automation)->Phase;
  v[18] = bodies::LargeBuilding_Pack(vm, Checked(vm, state->Kind18Building));
}

inline int32_t QueueHead(bk::BkVm& vm, scr::GameState* state) { return IntAt(vm, Checked(vm, state->BuildQueue)->Entries, 0); }

// A worker whose job has no work left is free again.
inline void ReleaseWorker(bk::BkVm& vm, scr::GameState* state, int32_t& job) {
  if (job > 0 && bodies::GameState_PendingWorkOfJob(vm, state, job) == 0) job = 0;
}

// One second of the whole base. Later steps see what earlier ones changed
// and several draw on the same stocks, so the order is the rule. The supply
// clock runs as its script method (its frame is what the profiling counts
// ticks by); every other step is the frameless helper its script method
// runs too.
void RunTick(bk::BkVm& vm, scr::GameState* s) {
  using namespace orv::bodies;
  if (s->RefundKind != 0) GameState_CollectDemolitionRefund(vm, s);
  scr::BaseCore* core = Checked(vm, s->BaseCore);
  const bool working = BaseCore_StepCycle(vm, core, s);
  const bool assigned = StepAutomationRound(vm, Checked(vm, s->Automation), s, working);

  CountDown(Checked(vm, s->Home)->BuildWorkLeft);
  CountDown(Checked(vm, s->Kind8Facility)->BuildWorkLeft);
  // A running base level-up takes the second's income.
  if (s->LevelUpWorkLeft > 0) {
    if (CountDown(s->LevelUpWorkLeft)) s->BaseLevel = Add(s->BaseLevel, 1);
  } else if (working && CanMainStockGrow(s)) {
    const int32_t cap = MainCap(s);
    const int32_t stock = Add(s->MainStock, IncomeForLevel(vm, s, s->BaseLevel));
    s->MainStock = stock >= cap ? cap : stock;
  }
  GrowSites(vm, Checked(vm, s->WorldMap), 1, working && core->SitesPaused == 0, MainCap(s), core->MapTier);
  StepKind6(vm, Checked(vm, s->Kind6Producer), s, working);
  StepKind7(vm, Checked(vm, s->Kind7Producer), s, working);
  StepKind13(vm, Checked(vm, s->Kind13Producer), s, working);
  StepKind14And15(vm, s, working, working, false);
  if (assigned) RunAutomationRound(vm, Checked(vm, s->Automation), s);

  if (CountDown(core->ExpansionWorkLeft)) core->MapTier = 2;
  CountDown(Checked(vm, s->Kind16Building)->BuildWorkLeft);
  CountDown(Checked(vm, s->Kind17Building)->BuildWorkLeft);
  StepKind18(vm, Checked(vm, s->Kind18Building), s, working);
  // A demolition ends and is refunded in the same second when the refund fits.
  if (CountDown(s->DemolitionWorkLeft)) {
    GameState_FinishDemolition(vm, s);
    GameState_CollectDemolitionRefund(vm, s);
  }
  StepKind17Upkeep(vm, s);
  if (IsUpkeepOverdue(vm, s)) s->UpkeepOverdueSeen = 1;
  scr::MainFacility* main = Checked(vm, s->MainFacility);  // the demolition may have replaced it
  MainFacility_Step(vm, main);

  // Only now, after every countdown of the second, are finished jobs let go.
  ReleaseWorker(vm, s, s->Worker1Job);
  ReleaseWorker(vm, s, s->Worker2Job);
  if (HasOption(main, 3) && !IsAnyWorkPending(vm, s)) main->Boost = 1;
  // The queue's own step asks first whether a worker is free, so that test
  // is not repeated here; a head that waits could not start anyway.
  const int32_t head = QueueHead(vm, s);
  if (head != 0 && !WaitOfHead(vm, s, QueuedKind(head)).Waits()) PlacedItemList_Tick(vm, Checked(vm, s->BuildQueue), s);
}

// A fingerprint is worth taking only at a minute boundary of a base whose
// upkeep runs, with more than a minute of ticks left and nothing under way
// that would make two minutes differ.
bool AtSettledMinute(bk::BkVm& vm, scr::GameState* s, int32_t t, int32_t n) {
  if (Kind17LevelOf(vm, s) <= 0) return false;
  if ((t + 1) % 60 != 0 || n - t <= 60) return false;
  if (IsAnyWorkPending(vm, s)) return false;
  if (bodies::PlacedItemList_Count(vm, Checked(vm, s->BuildQueue)) != 0) return false;
  return Checked(vm, s->MainFacility)->Option == 0;
}

// n ticks, each followed by the fast-forward check.
void RunTicks(bk::BkVm& vm, scr::GameState* state, int32_t n) {
  Fingerprint previous{}, current{};
  bool havePrevious = false;  // the first fingerprint of a call never matches
  for (int32_t t = 0; t < n; ++t) {
    RunTick(vm, state);
    if (!AtSettledMinute(vm, state, t, n)) continue;
    TakeFingerprint(vm, state, current);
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
  Fleet_Advance(vm, Checked(vm, self->Fleet), seconds);
  // The calendar stands still during a call, so the favoured site is set once.
  Checked(vm, self->WorldMap)->FavouredSite = GameState_PhaseFavouredSite(vm, self, GameState_DatePhase(vm, self));
  Expedition_Advance(vm, Checked(vm, self->Expedition), self, seconds);
  RunTicks(vm, self, std::min(seconds, GameState_TickCap(vm, self)));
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
  TakeFingerprint(vm, self, values);
  std::u16string buffer;
  for (size_t i = 0; i < values.values.size(); ++i) {
    if (i > 0) rt::AppendStringObject(buffer, Text(lit::FingerprintSeparatorText));
    rt::AppendInt32Text(buffer, values.values[i]);
  }
  return rt::FinishInterpolation(vm, buffer);
}

}  // namespace orv::bodies
