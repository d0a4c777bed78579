// The catch-up of the time the game was closed, and the report of what
// changed while it was: the two snapshots around the run leave the changes.
#include "model/rules.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

// Shorter absences are simply run; they make no report.
constexpr int32_t kShortestReported = 120;

constexpr int32_t kFirstKind = 1;
constexpr int32_t kLastKind = 19;

inline void AddSigned(int32_t& field, int32_t sign, int32_t value) { field = Add(field, Mul(sign, value)); }

inline void AddSignedAt(bk::BkVm& vm, bk::ArrayObject* array, int32_t index, int32_t sign, int32_t value) {
  SetElem(vm, array, index, Add(Elem(vm, array, index), Mul(sign, value)));
}

// Upkeep states of the report.
constexpr int32_t kUpkeepNeverOverdue = 0;
constexpr int32_t kUpkeepPaidSince = 1;
constexpr int32_t kUpkeepOverdueNow = 2;

}  // namespace

void OfflineReport_ApplyOffline(bk::BkVm& vm, scr::OfflineReport* self, scr::GameState* state, int32_t seconds) {
  rt::Frame frame(vm, meth::OfflineReport_ApplyOffline);
  Checked(vm, state);
  if (seconds < kShortestReported) {
    GameState_AdvanceTime(vm, state, seconds);
    return;
  }
  self->SecondsAway = seconds;
  OfflineReport_Snapshot(vm, self, state, -1);
  const int32_t option = Checked(vm, state->MainFacility)->Option;
  // Overdue at load counts as overdue during the absence; every overdue tick
  // of the run sets the flag again.
  state->UpkeepOverdueSeen = GameState_IsUpkeepOverdue(vm, state) ? 1 : 0;
  GameState_AdvanceTime(vm, state, seconds);
  OfflineReport_Snapshot(vm, self, state, +1);
  // The main facility is read again: a demolition may have replaced it.
  if (option > 0 && HasOption(Checked(vm, state->MainFacility), option)) self->OptionFinished = option;
  if (GameState_IsUpkeepOverdue(vm, state))
    self->UpkeepState = kUpkeepOverdueNow;
  else
    self->UpkeepState = state->UpkeepOverdueSeen != 0 ? kUpkeepPaidSince : kUpkeepNeverOverdue;
}

// Adds sign times the values the report shows. A kind being demolished is
// left out of both snapshots, so a kind that is built and ready at both ends
// cancels out and the mask keeps exactly the kinds that became ready.
void OfflineReport_Snapshot(bk::BkVm& vm, scr::OfflineReport* self, scr::GameState* state, int32_t sign) {
  rt::Frame frame(vm, meth::OfflineReport_Snapshot);
  Checked(vm, state);
  bk::ArrayObject* deltas = self->Deltas;
  AddSignedAt(vm, deltas, 0, sign, state->MainStock);
  const scr::WorldMap* map = Checked(vm, state->WorldMap);
  for (int32_t site = 1; site <= 4; ++site) {
    const int32_t level = Elem(vm, map->SiteLevels, site);
    if (level > 0) AddSignedAt(vm, deltas, site, sign, level);
  }
  AddSignedAt(vm, deltas, 5, sign, Checked(vm, state->Kind6Producer)->Stock);
  AddSignedAt(vm, deltas, 6, sign, Checked(vm, state->Kind7Producer)->Stock);
  AddSignedAt(vm, deltas, 7, sign, Checked(vm, state->Kind13Producer)->Stock);
  AddSignedAt(vm, deltas, 8, sign, Checked(vm, state->Kind14Building)->Count);
  AddSignedAt(vm, deltas, 9, sign, Checked(vm, state->Kind15Building)->Count);
  AddSigned(self->Kind17LevelDelta, sign, Kind17LevelOf(vm, state));
  AddSigned(self->Kind18CountDelta, sign, Checked(vm, state->Kind18Building)->Count);
  AddSigned(self->BaseLevelDelta, sign, state->BaseLevel);
  AddSigned(self->MainFacilityLevelDelta, sign, Checked(vm, state->MainFacility)->Level);
  int32_t ready = 0;
  for (int32_t kind = kFirstKind; kind <= kLastKind; ++kind)
    if (kind != state->DemolitionKind && GameState_IsKindBuiltAndIdle(vm, state, kind)) ready |= 1 << (kind - 1);
  AddSigned(self->IdleKindsMask, sign, ready);
}

// Bit k - 1 of the mask; kinds of 1 or less read bit 0. The mask has 32
// bits, so a kind above 31 has none.
int32_t OfflineReport_HasKind(bk::BkVm& vm, scr::OfflineReport* self, int32_t k) {
  if (k > 31) return false;
  const int32_t power = k <= 1 ? 1 : 1 << (k - 1);
  return self->IdleKindsMask / power % 2 == 1;
}

}  // namespace orv::bodies
