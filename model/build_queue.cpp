// The build queue: up to three planned constructions, head first, kept at
// the front of a 3-entry array as packed placements (kind * 8192 + tile;
// 0 is a free entry). The head starts through the same operation the player
// would call as soon as a worker is free and the main stock covers it.
#include "model/queue_head.hpp"
#include "model/reasons.hpp"
#include "model/workers.hpp"
#include "runtime/strings.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

constexpr int32_t kEntries = 3;

int32_t KindOf(int32_t packed) { return QueuedKind(packed); }
int32_t TileOf(int32_t packed) { return QueuedTile(packed); }

int32_t Entry(bk::BkVm& vm, scr::PlacedItemList* queue, int32_t index) { return IntAt(vm, queue->Entries, index); }

bool IsQueued(bk::BkVm& vm, scr::PlacedItemList* queue, int32_t kind) { return PlacedItemList_IndexOfKind(vm, queue, kind) >= 0; }

bk::StringObject* Reason(bk::StringObject* text) { return IsAllowed(text) ? nullptr : text; }

// Queue tests for the jobs without a tile (kinds 9, 11, 12, 19); null for any
// other kind.
bk::StringObject* UnplacedJobReason(bk::BkVm& vm, scr::GameState* state, int32_t kind, int32_t tile) {
  switch (kind) {
    case kExpansion: {
      const scr::BaseCore* core = Checked(vm, state->BaseCore);
      if (tile != 0 || core->MapTier != 1 || core->ExpansionWorkLeft > 0) return Text(lit::QueueNotNowText);
      if (Checked(vm, state->Kind6Producer)->Tile == 0 || Checked(vm, state->Kind13Producer)->Tile == 0)
        return Text(lit::QueueNeedsProducersText);
      return Allowed();
    }
    case kRateUpgrade: {
      const scr::BaseCore* core = Checked(vm, state->BaseCore);
      if (tile != 0 || core->RateUpgraded != 0 || core->RateUpgradeWorkLeft > 0) return Text(lit::QueueRateUpgradeText);
      return Allowed();
    }
    case kMainLevelUp: {
      const scr::MainFacility* main = Checked(vm, state->MainFacility);
      if (tile != 0 || main->Tile <= 0 || main->BuildWorkLeft != 0 || main->Option != 0 || main->LevelUpWorkLeft > 0 ||
          main->Level >= 5)
        return Text(lit::QueueNotNowText);
      return Allowed();
    }
    case kBaseLevelUp:
      if (tile != 0 || state->LevelUpWorkLeft > 0 || state->BaseLevel >= 5) return Text(lit::QueueNotNowText);
      return Allowed();
    default: return nullptr;
  }
}

// A prerequisite counts as present when it is queued too.
bk::StringObject* PrerequisiteReason(bk::BkVm& vm, scr::PlacedItemList* queue, scr::GameState* state, int32_t kind) {
  bk::ArrayObject* levels = Checked(vm, state->WorldMap)->SiteLevels;
  auto siteMissing = [&](int32_t site) { return Elem(vm, levels, site) < 0 && !IsQueued(vm, queue, site + 1); };
  if (kind == 18 && Kind17LevelOf(vm, state) == 0) return Text(lit::NeedsKind17Text);
  if (IsLargeKind(kind) && siteMissing(3)) return Text(lit::NeedsSite3Text);
  if (kind == kKind13 && siteMissing(2)) return Text(lit::NeedsSite2Text);
  if (kind == kKind7) {
    if (siteMissing(1)) return Text(lit::NeedsSite1Text);
    if (Checked(vm, state->Kind6Producer)->Tile == 0 && !IsQueued(vm, queue, kKind6)) return Text(lit::NeedsKind6Text);
  }
  if ((kind == kKind8 || kind == kMain) && Checked(vm, state->Kind7Producer)->Tile == 0 && !IsQueued(vm, queue, kKind7))
    return Text(lit::NeedsKind7Text);
  return nullptr;
}

}  // namespace

// ---- entries ----

int32_t PlacedItemList_PackEntry(bk::BkVm& vm, scr::PlacedItemList* self, int32_t kind, int32_t tile) {
  return Add(Mul(kind, kQueueTileSpan), tile);
}
int32_t PlacedItemList_KindOf(bk::BkVm& vm, scr::PlacedItemList* self, int32_t packed) { return KindOf(packed); }
int32_t PlacedItemList_TileOf(bk::BkVm& vm, scr::PlacedItemList* self, int32_t packed) { return TileOf(packed); }

// The used entries at the front; counting stops at the first free one.
int32_t PlacedItemList_Count(bk::BkVm& vm, scr::PlacedItemList* self) {
  rt::Frame frame(vm, meth::PlacedItemList_Count);
  int32_t count = 0;
  while (count < kEntries && Entry(vm, self, count) != 0) ++count;
  return count;
}

// The first entry of a kind; free entries are skipped, not taken as the end.
int32_t PlacedItemList_IndexOfKind(bk::BkVm& vm, scr::PlacedItemList* self, int32_t kind) {
  rt::Frame frame(vm, meth::PlacedItemList_IndexOfKind);
  for (int32_t i = 0; i < kEntries; ++i) {
    const int32_t entry = Entry(vm, self, i);
    if (entry != 0 && KindOf(entry) == kind) return i;
  }
  return -1;
}

// The later entries move up and the last becomes free.
void PlacedItemList_RemoveAt(bk::BkVm& vm, scr::PlacedItemList* self, int32_t index) {
  rt::Frame frame(vm, meth::PlacedItemList_RemoveAt);
  // An index from a script wraps as the VM's does and meets the index check.
  for (int32_t j = Add(index, 1); j < kEntries; ++j) SetElem(vm, self->Entries, Sub(j, 1), Entry(vm, self, j));
  SetElem(vm, self->Entries, kEntries - 1, 0);
}

int32_t GameState_IsBuildBlocked(bk::BkVm& vm, scr::GameState* self) {
  rt::Frame frame(vm, meth::GameState_IsBuildBlocked);
  return AllWorkersBusy(vm, self) || Entry(vm, Checked(vm, self->BuildQueue), 0) != 0;
}

// ---- queueing and cancelling ----

// Looser than the placement checks: a queued prerequisite counts, no price
// is tested, but a queued entry keeps others away from its tile.
bk::StringObject* PlacedItemList_WhyNotEnqueue(bk::BkVm& vm, scr::PlacedItemList* self, scr::GameState* state, int32_t kind,
                                               int32_t tile) {
  rt::Frame frame(vm, meth::PlacedItemList_WhyNotEnqueue);
  Checked(vm, state);
  if (kind < 1 || kind > kExpansion) return Text(lit::QueueInvalidKindText);
  if (IsQueued(vm, self, kind)) return Text(lit::QueueAlreadyQueuedText);
  if (PlacedItemList_Count(vm, self) == kEntries) return Text(lit::QueueFullText);
  if (auto* unplaced = UnplacedJobReason(vm, state, kind, tile)) return unplaced;
  if (IsClaimKind(kind)) {
    // A claim stands on its site's tile, so the area tests are skipped.
    scr::WorldMap* map = Checked(vm, state->WorldMap);
    const int32_t site = kind - 1;
    if (Elem(vm, map->SiteLevels, site) >= 0) return Text(lit::AlreadyPlacedText);
    if (tile != Elem(vm, map->Tiles, site))
      return rt::ConcatStrings2(vm, Text(lit::ClaimNotSiteTileText), WorldMap_SiteName(vm, map, site));
  } else {
    if (GameState_TileOfKind(vm, state, kind) > 0) return Text(lit::AlreadyPlacedText);
    if (auto* blocked = Reason(GameState_BlockingReasonAt(vm, state, tile))) return blocked;
    if (NearKind8(vm, state, tile)) return Text(lit::TooCloseToKind8Text);
  }
  for (int32_t i = 0; i < kEntries; ++i) {
    const int32_t entry = Entry(vm, self, i);
    if (entry != 0 && grid::IsNear(tile, TileOf(entry))) return Text(lit::QueueTooCloseToQueuedText);
  }
  if (auto* missing = PrerequisiteReason(vm, self, state, kind)) return missing;
  return Allowed();
}

int32_t PlacedItemList_Enqueue(bk::BkVm& vm, scr::PlacedItemList* self, scr::GameState* state, int32_t kind, int32_t tile) {
  rt::Frame frame(vm, meth::PlacedItemList_Enqueue);
  if (!IsAllowed(PlacedItemList_WhyNotEnqueue(vm, self, state, kind, tile))) return false;
  // The check has refused a full queue, so the next free entry exists.
  SetElem(vm, self->Entries, PlacedItemList_Count(vm, self), PlacedItemList_PackEntry(vm, self, kind, tile));
  return true;
}

// Why a queued entry of a kind cannot be cancelled: a later entry needs it.
bk::StringObject* PlacedItemList_DependencyText(bk::BkVm& vm, scr::PlacedItemList* self, int32_t kind) {
  rt::Frame frame(vm, meth::PlacedItemList_DependencyText);
  struct Dependant {
    int32_t kind, text;
  };
  static constexpr Dependant kOnSite3[] = {{17, lit::QueueNeededByKind17Text},
                                           {16, lit::QueueNeededByKind16Text},
                                           {15, lit::QueueNeededByKind15Text},
                                           {14, lit::QueueNeededByKind14Text}};
  static constexpr Dependant kOnSite2[] = {{kKind13, lit::QueueNeededByKind13Text}};
  static constexpr Dependant kOnKind7Prerequisite[] = {{kKind7, lit::QueueNeededByKind7Text}};
  static constexpr Dependant kOnKind7[] = {{kKind8, lit::QueueNeededByKind8Text}, {kMain, lit::QueueNeededByKind10Text}};
  auto first = [&](const auto& dependants) -> bk::StringObject* {
    for (const Dependant& d : dependants)
      if (IsQueued(vm, self, d.kind)) return Text(d.text);
    return Allowed();
  };
  switch (kind) {
    case 4: return first(kOnSite3);
    case 3: return first(kOnSite2);
    case 2:
    case kKind6: return first(kOnKind7Prerequisite);
    case kKind7: return first(kOnKind7);
    default: return Allowed();
  }
}

int32_t PlacedItemList_Cancel(bk::BkVm& vm, scr::PlacedItemList* self, int32_t kind, int32_t tile) {
  rt::Frame frame(vm, meth::PlacedItemList_Cancel);
  const int32_t index = PlacedItemList_IndexOfKind(vm, self, kind);
  if (index == -1 || TileOf(Entry(vm, self, index)) != tile) return false;
  if (!IsAllowed(PlacedItemList_DependencyText(vm, self, kind))) return false;
  PlacedItemList_RemoveAt(vm, self, index);
  return true;
}

// ---- running the head ----

namespace {

// The operation that starts a job of the kind, as the player would call it.
bool StartJob(bk::BkVm& vm, scr::GameState* state, int32_t kind, int32_t tile) {
  return ForKind(state, kind,
                 Overloaded{[&](scr::HomeBase* home) { return HomeBase_Place(vm, Checked(vm, home), state, tile) != 0; },
                            [&](SiteClaim claim) {
                              return WorldMap_ClaimSite(vm, Checked(vm, state->WorldMap), state, claim.site, tile) != 0;
                            },
                            [&](scr::Kind6Producer* p) { return Kind6Producer_Place(vm, Checked(vm, p), state, tile) != 0; },
                            [&](scr::Kind7Producer* p) { return Kind7Producer_Place(vm, Checked(vm, p), state, tile) != 0; },
                            [&](scr::Kind8Facility* f) { return Kind8Facility_Place(vm, Checked(vm, f), state, tile) != 0; },
                            [&](BaseLevelUpJob) { return GameState_StartLevelUp(vm, state) != 0; },
                            [&](scr::MainFacility* main) { return MainFacility_Place(vm, Checked(vm, main), state, tile) != 0; },
                            [&](MainLevelUpJob) {
                              return MainFacility_StartLevelUp(vm, Checked(vm, state->MainFacility), state) != 0;
                            },
                            [&](RateUpgradeJob) {
                              return BaseCore_StartRateUpgrade(vm, Checked(vm, state->BaseCore), state) != 0;
                            },
                            [&](scr::Kind13Producer* p) { return Kind13Producer_Place(vm, Checked(vm, p), state, tile) != 0; },
                            [&](ExpansionJob) { return BaseCore_StartExpansion(vm, Checked(vm, state->BaseCore), state) != 0; },
                            [&](scr::LargeBuilding* b) { return LargeBuilding_Place(vm, Checked(vm, b), state, tile) != 0; },
                            [](NoKind) { return false; }});
}

}  // namespace

namespace {

// The head starts when the main stock covers its price; a worker is free.
// Its start is not even tried while it waits for anything else its start
// operation would refuse on.
void StartHead(bk::BkVm& vm, scr::PlacedItemList* self, scr::GameState* state, int32_t head) {
  const int32_t kind = KindOf(head), tile = TileOf(head);
  if (WaitOfHead(vm, state, kind).Waits()) return;
  if (StartJob(vm, state, kind, tile)) PlacedItemList_RemoveAt(vm, self, 0);
}

}  // namespace

// Starts the head when a worker is free and the main stock covers its price.
// A head whose operation refuses stays where it is: the queue waits for it
// and never skips it.
void PlacedItemList_RunHead(bk::BkVm& vm, scr::PlacedItemList* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::PlacedItemList_RunHead);
  Checked(vm, state);
  const int32_t head = Entry(vm, self, 0);
  if (head == 0 || AllWorkersBusy(vm, state)) return;
  StartHead(vm, self, state, head);
}

// One tick starts as many queued constructions as there are free workers, in
// queue order; a head that cannot start holds back the entries behind it.
// Each round makes the tests the head's own run would make first (a head, a
// free worker) on the same state, so it goes on to start the head directly.
void PlacedItemList_Tick(bk::BkVm& vm, scr::PlacedItemList* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::PlacedItemList_Tick);
  Checked(vm, state);
  for (int32_t round = 0; round < state->WorkerCount; ++round) {
    const int32_t head = Entry(vm, self, 0);
    if (head == 0 || AllWorkersBusy(vm, state)) return;
    StartHead(vm, self, state, head);
    if (Entry(vm, self, 0) == head) return;
  }
}

// What the head is waiting for; the empty text when nothing but a worker or
// pending work holds it back.
bk::StringObject* PlacedItemList_StatusText(bk::BkVm& vm, scr::PlacedItemList* self, scr::GameState* state) {
  rt::Frame frame(vm, meth::PlacedItemList_StatusText);
  Checked(vm, state);
  const int32_t head = Entry(vm, self, 0);
  if (head == 0 || AllWorkersBusy(vm, state)) return Allowed();
  const HeadWait wait = WaitOfHead(vm, state, KindOf(head));
  if (wait.literal != HeadWait::kNone) return Text(wait.literal);
  return wait.mainShort <= 0 ? Allowed() : ShortageText(vm, wait.mainShort, lit::UnitMainText);
}

}  // namespace orv::bodies
