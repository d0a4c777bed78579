// Save and load of the offline base. The 64 keys are one table, written in
// its order by the saver and read through it by the loader, so a key's text,
// its value and its default exist once. The loader's rule checks run in the
// order the checks depend on each other (what a check reads is restored
// before it); a value that fails them leaves the fresh state's value.
#include <climits>

#include "brennik/bkscript/api_services.hpp"
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::director {

namespace api = brennik::bkscript::api;

namespace {

// The rows of the key table, in the order the saver writes them.
enum Key : int32_t {
  // The enumerators index kSaveKeys, so both must keep the same order and a new key needs a row at
  // the same place. Some runs are also reached by adding to their first member: the four site
  // levels, and the five keys each of the kind-6 and kind-7 producers in the order tile, work,
  // stock, step, paused. kKeyCount stays last because it sizes the table.
  kDayReference, kFleetWord, kExpeditionMode, kOneTimeUnlock, kBoundTarget, kBoundTime, kLocationJobTimer,
  kLocationStates, kActivityWord, kUnlockedMask, kTaskWord, kMapSeed, kBaseTile, kDemolitionWord,
  kSiteLevel1, kSiteLevel2, kSiteLevel3, kSiteLevel4, kWorker0Site, kWorker0Work, kWorkerCount, kWorker2Job,
  kWorker2SiteWork, kWorker1Job, kWorker1SiteWork, kKind6Tile, kKind6Work, kKind6Stock, kKind6Step, kKind6Paused,
  kKind7Tile, kKind7Work, kKind7Stock, kKind7Step, kKind7Paused, kKind14Turn, kLarge15Word, kLarge16Word,
  kStorageTier, kAutomationPhase, kKind17Payments, kKind17Seconds, kLarge17Word, kLarge18Word, kLarge14Word,
  kKind13Word, kMapTierWord, kCoreWord, kMainFacilityLevel, kMainFacilityLevelUp, kMainFacilityTile,
  kMainFacilityWord, kKind8Tile, kKind8Work, kMainStock, kBaseLevel, kLevelUpLeft, kMainPaused, kHomeTile,
  kHomeWork, kQueueEntry0, kQueueEntry1, kQueueEntry2, kLastSecond, kKeyCount
};

using Director = scr::GameDirector;

// These accessors walk from the director to one part of the state and check each step for null.
// They fetch the object anew on each call, which matters during a load: the main facility and the
// kind-13 producer may be replaced by new objects, and a pointer taken earlier would then refer to
// the discarded one.
scr::GameState* StateOf(bk::BkVm& vm, Director* d) { return Checked(vm, d->State); }
scr::BaseCore* CoreOf(bk::BkVm& vm, Director* d) { return Checked(vm, StateOf(vm, d)->BaseCore); }
scr::MainFacility* MainOf(bk::BkVm& vm, Director* d) { return Checked(vm, StateOf(vm, d)->MainFacility); }
scr::WorldMap* MapOf(bk::BkVm& vm, Director* d) { return Checked(vm, StateOf(vm, d)->WorldMap); }
scr::Expedition* TripOf(bk::BkVm& vm, Director* d) { return Checked(vm, StateOf(vm, d)->Expedition); }
scr::HomeBase* HomeOf(bk::BkVm& vm, Director* d) { return Checked(vm, StateOf(vm, d)->Home); }
scr::Kind6Producer* Kind6Of(bk::BkVm& vm, Director* d) { return Checked(vm, StateOf(vm, d)->Kind6Producer); }
scr::Kind7Producer* Kind7Of(bk::BkVm& vm, Director* d) { return Checked(vm, StateOf(vm, d)->Kind7Producer); }
scr::Kind8Facility* Kind8Of(bk::BkVm& vm, Director* d) { return Checked(vm, StateOf(vm, d)->Kind8Facility); }
scr::LargeBuilding* LargeOf(bk::BkVm& vm, Director* d, int32_t kind) {
  return Checked(vm, bodies::GameState_LargeBuildingOfKind(vm, StateOf(vm, d), kind));
}
int32_t SiteLevel(bk::BkVm& vm, Director* d, int32_t site) {
  return rt::ArrayLoadInt(vm, MapOf(vm, d)->SiteLevels, site);
}
int32_t QueueEntry(bk::BkVm& vm, Director* d, int32_t index) {
  return rt::ArrayLoadInt(vm, Checked(vm, StateOf(vm, d)->BuildQueue)->Entries, index);
}
// Reduces a flag to 0 or 1, since the loader compares the stored value with exactly 1 and would
// read another non-zero value as off.
int32_t Flag(int32_t v) { return v != 0 ? 1 : 0; }

// One row describes how a key is named, what the saver writes for it and what the loader accepts.
// The range is not applied by Read itself; a loader asks InRange and decides what a refused value
// means.
struct SaveKey {
  int32_t literal;
  // With family 3 the key is the literal's text followed by "3". The site levels use 1 to 4 and
  // the queue entries 0 to 2.
  int32_t family;  // -1: the key is the literal alone; else this number follows it as decimal text
  bool time;       // a 64-bit second as decimal text instead of an integer
  int64_t (*written)(bk::BkVm&, Director*);
  // Several defaults lie outside their own range on purpose, such as -1 for a site level with the
  // range 0 to 1000. A missing key then fails the range test and the fresh state's value stays.
  int32_t fallback;                            // the default of a missing key...
  // Runs at the moment of reading, so what it looks at must have been restored by then. The
  // default of the one-time unlock depends on the main facility's level, which is why that key is
  // read after the facility is loaded.
  int32_t (*fallbackOf)(bk::BkVm&, Director*);  // ...unless it depends on what is loaded already
  // Inclusive at both ends. For the two time rows these limits are not consulted: LoadGame
  // compares those seconds itself.
  int32_t lo, hi;                              // the range a loaded value must lie in to be kept
};

// The open ends of a range. A row with both refuses nothing by range; where such a value still
// needs a check, as the producers' tiles do, the loader makes it.
constexpr int32_t kAny = INT32_MIN, kAll = INT32_MAX;

// Wraps an expression in a function without captures, so it can be stored as a plain pointer and
// is evaluated at save time. The expression may use the names vm and d.
#define ORV_VALUE(expr) [](bk::BkVm& vm, Director* d) -> int64_t { return (expr); }

// key, family, time, written value, default, default from the state, range kept on load
const SaveKey kSaveKeys[kKeyCount] = {
    {lit::SaveKeyDayReference, -1, true, ORV_VALUE(d->DayReference), 0, nullptr, 1, kAll},
    {lit::SaveKeyFleetWord, -1, false, ORV_VALUE(bodies::Fleet_Pack(vm, Checked(vm, StateOf(vm, d)->Fleet))), 0,
     nullptr, kAny, kAll},
    {lit::SaveKeyExpeditionMode, -1, false, ORV_VALUE(TripOf(vm, d)->Mode), 0, nullptr, kAny, kAll},
    {lit::SaveKeyOneTimeUnlock, -1, false, ORV_VALUE(StateOf(vm, d)->OneTimeUnlock), 0,
     [](bk::BkVm& vm, Director* d) { return MainOf(vm, d)->Level >= 3 ? 1 : 0; }, kAny, kAll},
    {lit::SaveKeyBoundTarget, -1, false, ORV_VALUE(TripOf(vm, d)->TripNode), 0, nullptr, kAny, kAll},
    {lit::SaveKeyBoundTime, -1, false, ORV_VALUE(TripOf(vm, d)->TripPrice), 0, nullptr, kAny, kAll},
    {lit::SaveKeyLocationJobTimer, -1, false, ORV_VALUE(TripOf(vm, d)->LocationJobTimer), -1, nullptr, kAny, kAll},
    {lit::SaveKeyLocationStates, -1, false, ORV_VALUE(bodies::Expedition_PackLocationStates(vm, TripOf(vm, d))), 0,
     nullptr, kAny, kAll},
    {lit::SaveKeyActivityWord, -1, false, ORV_VALUE(bodies::Expedition_PackActivity(vm, TripOf(vm, d))), 0, nullptr,
     kAny, kAll},
    {lit::SaveKeyUnlockedMask, -1, false, ORV_VALUE(TripOf(vm, d)->UnlockedMask), 0, nullptr, kAny, kAll},
    {lit::SaveKeyTaskWord, -1, false, ORV_VALUE(bodies::Expedition_PackTask(vm, TripOf(vm, d))), 0, nullptr, kAny,
     kAll},
    {lit::SaveKeyMapSeed, -1, false, ORV_VALUE(MapOf(vm, d)->Seed), 0,
     [](bk::BkVm&, Director* d) { return static_cast<int32_t>(d->LastProcessedSecond % 65521); }, 0, 131041},
    {lit::SaveKeyBaseTile, -1, false, ORV_VALUE(StateOf(vm, d)->BaseTile), 0, nullptr, 1, 6400},
    {lit::SaveKeyDemolitionWord, -1, false, ORV_VALUE(bodies::GameState_PackDemolition(vm, StateOf(vm, d))), 0,
     nullptr, 1, 9216},
    {lit::SaveKeySiteLevel, 1, false, ORV_VALUE(SiteLevel(vm, d, 1)), -1, nullptr, 0, 1000},
    {lit::SaveKeySiteLevel, 2, false, ORV_VALUE(SiteLevel(vm, d, 2)), -1, nullptr, 0, 1000},
    {lit::SaveKeySiteLevel, 3, false, ORV_VALUE(SiteLevel(vm, d, 3)), -1, nullptr, 0, 1000},
    {lit::SaveKeySiteLevel, 4, false, ORV_VALUE(SiteLevel(vm, d, 4)), -1, nullptr, 0, 1000},
    {lit::SaveKeyWorker0Site, -1, false, ORV_VALUE(MapOf(vm, d)->Worker0Site), 0, nullptr, 1, 4},
    {lit::SaveKeyWorker0Work, -1, false, ORV_VALUE(MapOf(vm, d)->Worker0SiteWorkLeft), 0, nullptr, 1, kAll},
    {lit::SaveKeyWorkerCount, -1, false, ORV_VALUE(StateOf(vm, d)->WorkerCount), 2, nullptr, 1, 3},
    {lit::SaveKeyWorker2Job, -1, false, ORV_VALUE(StateOf(vm, d)->Worker2Job), 0, nullptr, kAny, kAll},
    {lit::SaveKeyWorker2SiteWork, -1, false, ORV_VALUE(MapOf(vm, d)->Worker2SiteWorkLeft), 0, nullptr, 1, kAll},
    {lit::SaveKeyWorker1Job, -1, false, ORV_VALUE(StateOf(vm, d)->Worker1Job), 0, nullptr, kAny, kAll},
    {lit::SaveKeyWorker1SiteWork, -1, false, ORV_VALUE(MapOf(vm, d)->Worker1SiteWorkLeft), 0, nullptr, 1, kAll},
    {lit::SaveKeyKind6Tile, -1, false, ORV_VALUE(Kind6Of(vm, d)->Tile), 0, nullptr, kAny, kAll},
    {lit::SaveKeyKind6Work, -1, false, ORV_VALUE(Kind6Of(vm, d)->BuildWorkLeft), 0, nullptr, 0, 8},
    {lit::SaveKeyKind6Stock, -1, false, ORV_VALUE(Kind6Of(vm, d)->Stock), 0, nullptr, 0, 500},
    {lit::SaveKeyKind6Step, -1, false, ORV_VALUE(Kind6Of(vm, d)->StepCounter), 0, nullptr, 0, 1},
    {lit::SaveKeyKind6Paused, -1, false, ORV_VALUE(Flag(Kind6Of(vm, d)->Paused)), 0, nullptr, kAny, kAll},
    {lit::SaveKeyKind7Tile, -1, false, ORV_VALUE(Kind7Of(vm, d)->Tile), 0, nullptr, kAny, kAll},
    {lit::SaveKeyKind7Work, -1, false, ORV_VALUE(Kind7Of(vm, d)->BuildWorkLeft), 0, nullptr, 0, 10},
    {lit::SaveKeyKind7Stock, -1, false, ORV_VALUE(Kind7Of(vm, d)->Stock), 0, nullptr, 0, 300},
    {lit::SaveKeyKind7Step, -1, false, ORV_VALUE(Kind7Of(vm, d)->StepCounter), 0, nullptr, 0, 2},
    {lit::SaveKeyKind7Paused, -1, false, ORV_VALUE(Flag(Kind7Of(vm, d)->Paused)), 0, nullptr, kAny, kAll},
    {lit::SaveKeyKind14Turn, -1, false, ORV_VALUE(StateOf(vm, d)->Kind15First), 0, nullptr, kAny, kAll},
    {lit::SaveKeyLarge15Word, -1, false, ORV_VALUE(bodies::LargeBuilding_Pack(vm, LargeOf(vm, d, 15))), 0, nullptr, 1,
     268435455},
    {lit::SaveKeyLarge16Word, -1, false, ORV_VALUE(bodies::LargeBuilding_Pack(vm, LargeOf(vm, d, 16))), 0, nullptr, 1,
     131071},
    {lit::SaveKeyStorageTier, -1, false, ORV_VALUE(StateOf(vm, d)->StorageTier), 0, nullptr, 1, 2},
    {lit::SaveKeyAutomationPhase, -1, false, ORV_VALUE(Checked(vm, StateOf(vm, d)->Automation)->Phase), 0, nullptr, 0,
     3},
    {lit::SaveKeyKind17Payments, -1, false, ORV_VALUE(StateOf(vm, d)->UpkeepPayments), 0, nullptr, 0, 2},
    {lit::SaveKeyKind17Seconds, -1, false, ORV_VALUE(StateOf(vm, d)->UpkeepMinute), 0, nullptr, 0, 60},
    {lit::SaveKeyLarge17Word, -1, false, ORV_VALUE(bodies::LargeBuilding_Pack(vm, LargeOf(vm, d, 17))), 0, nullptr, 1,
     268435455},
    {lit::SaveKeyLarge18Word, -1, false, ORV_VALUE(bodies::LargeBuilding_Pack(vm, LargeOf(vm, d, 18))), 0, nullptr, 1,
     268435455},
    {lit::SaveKeyLarge14Word, -1, false, ORV_VALUE(bodies::LargeBuilding_Pack(vm, LargeOf(vm, d, 14))), 0, nullptr, 1,
     268435455},
    {lit::SaveKeyKind13Word, -1, false,
     ORV_VALUE(bodies::Kind13Producer_Pack(vm, Checked(vm, StateOf(vm, d)->Kind13Producer))), 0, nullptr, 1,
     536870911},
    {lit::SaveKeyMapTierWord, -1, false, ORV_VALUE(bodies::BaseCore_MapTierWord(vm, CoreOf(vm, d))), 0, nullptr, kAny,
     kAll},
    {lit::SaveKeyCoreWord, -1, false, ORV_VALUE(bodies::BaseCore_Pack(vm, CoreOf(vm, d))), 60, nullptr, kAny, kAll},
    {lit::SaveKeyMainFacilityLevel, -1, false, ORV_VALUE(MainOf(vm, d)->Level), 1, nullptr, 1, 5},
    {lit::SaveKeyMainFacilityLevelUp, -1, false, ORV_VALUE(MainOf(vm, d)->LevelUpWorkLeft), 0, nullptr, 0, kAll},
    {lit::SaveKeyMainFacilityTile, -1, false, ORV_VALUE(MainOf(vm, d)->Tile), 0, nullptr, 1, kAll},
    {lit::SaveKeyMainFacilityWord, -1, false, ORV_VALUE(bodies::MainFacility_Pack(vm, MainOf(vm, d))), 0, nullptr, 0,
     524287},
    {lit::SaveKeyKind8Tile, -1, false, ORV_VALUE(Kind8Of(vm, d)->Tile), 0, nullptr, kAny, kAll},
    {lit::SaveKeyKind8Work, -1, false, ORV_VALUE(Kind8Of(vm, d)->BuildWorkLeft), 0, nullptr, 0, 12},
    {lit::SaveKeyMainStock, -1, false, ORV_VALUE(StateOf(vm, d)->MainStock), 60, nullptr, 0, 1000},
    {lit::SaveKeyBaseLevel, -1, false, ORV_VALUE(StateOf(vm, d)->BaseLevel), 1, nullptr, 1, 5},
    {lit::SaveKeyLevelUpLeft, -1, false, ORV_VALUE(StateOf(vm, d)->LevelUpWorkLeft), 0, nullptr, 0, 40},
    {lit::SaveKeyMainPaused, -1, false, ORV_VALUE(Flag(StateOf(vm, d)->MainPaused)), 0, nullptr, kAny, kAll},
    {lit::SaveKeyHomeTile, -1, false, ORV_VALUE(HomeOf(vm, d)->Tile), 0, nullptr, kAny, kAll},
    {lit::SaveKeyHomeWork, -1, false, ORV_VALUE(HomeOf(vm, d)->BuildWorkLeft), 0, nullptr, 0, 6},
    {lit::SaveKeyQueueEntry, 0, false, ORV_VALUE(QueueEntry(vm, d, 0)), 0, nullptr, 1, kAll},
    {lit::SaveKeyQueueEntry, 1, false, ORV_VALUE(QueueEntry(vm, d, 1)), 0, nullptr, 1, kAll},
    {lit::SaveKeyQueueEntry, 2, false, ORV_VALUE(QueueEntry(vm, d, 2)), 0, nullptr, 1, kAll},
    {lit::SaveKeyLastSecond, -1, true, ORV_VALUE(d->LastProcessedSecond), 0, nullptr, 1, kAll},
};

#undef ORV_VALUE

bk::Value Obj(const bk::ObjectHeader* o) { return bk::Value::Object(const_cast<bk::ObjectHeader*>(o)); }

// Saver and loader both build the key's name here, so a change to the scheme moves both together
// but leaves values under the old names unread.
bk::StringObject* KeyText(bk::BkVm& vm, const SaveKey& key) {
  if (key.family < 0) return Text(key.literal);
  bk::Value n = bk::Value::Int32(key.family);
  bk::Value number = rt::CallExternal(vm, ext::BaseLib_Int32ToText, &n, 1);
  return rt::ConcatStrings2(vm, Text(key.literal), bk::ValueToObject(number));
}

// Looks up the limits by key, so a value should be tested against its own key. LoadWorldMap uses
// the first site's key for four sites, which works because their rows have equal limits.
bool InRange(Key k, int32_t v) { return kSaveKeys[k].lo <= v && v <= kSaveKeys[k].hi; }

// Kinds outside 14 to 17 map to the key of kind 18. Callers here pass 14 to 18 only; a new large
// kind needs its own case, or it would read the range of kind 18.
Key LargeWordKey(int32_t kind) {
  switch (kind) {
    case 14: return kLarge14Word;
    case 15: return kLarge15Word;
    case 16: return kLarge16Word;
    case 17: return kLarge17Word;
    default: return kLarge18Word;
  }
}

// The stored integer of a key, or its default.
int32_t Read(bk::BkVm& vm, Director* d, Key k) {
  const SaveKey& key = kSaveKeys[k];
  // The state-dependent default takes precedence over the fixed one. It is computed before the
  // store is asked, even if the key turns out to be present.
  int32_t fallback = key.fallbackOf != nullptr ? key.fallbackOf(vm, d) : key.fallback;
  return api::SaveData_GetInt(vm, Obj(KeyText(vm, key)), fallback);
}

// The stored second of a text key; false when it is missing or does not
// parse as a 64-bit integer.
bool ReadSecond(bk::BkVm& vm, Key k, int64_t* out) {
  bk::Value text = api::SaveData_GetString(vm, Obj(KeyText(vm, kSaveKeys[k])), Obj(rt::Literal(lit::EmptyText)));
  // The parser writes into this local through a pointer value. The caller's variable is assigned
  // after success only, so a failed read leaves it as it was.
  int64_t parsed = 0;
  bk::Value args[2] = {text, bk::Value::Pointer(&parsed, bk::pointee::kInt64)};
  if (bk::ValueToInt32(rt::CallExternal(vm, ext::BaseLib_TryParseInt64, args, 2)) == 0) return false;
  *out = parsed;
  return true;
}

// Integers go through a 32-bit cast, so what a row yields must fit in 32 bits unless the row is
// marked as time. Seconds are stored as decimal text, which keeps their full 64-bit range.
void Write(bk::BkVm& vm, Director* d, const SaveKey& key) {
  bk::Value keyText = Obj(KeyText(vm, key));
  int64_t value = key.written(vm, d);
  if (!key.time) {
    api::SaveData_SetInt(vm, keyText, static_cast<int32_t>(value));
    return;
  }
  bk::Value v = bk::Value::Int64(value);
  bk::Value text = rt::CallExternal(vm, ext::BaseLib_Int64ToText, &v, 1);
  // A conversion that returns no object is replaced by the empty-text literal, so the store is not
  // handed a null text.
  api::SaveData_SetString(vm, keyText, bk::ValueToObject(text) == nullptr ? Obj(rt::Literal(lit::EmptyText)) : text);
}

int64_t Now(bk::BkVm& vm) { return bk::ValueToInt64(rt::CallExternal(vm, ext::BaseLib_UnixSecondsNow, nullptr, 0)); }

// Joins folder and name with nothing in between, so a separator has to be part of one of the two
// texts.
bk::StringObject* PathOf(bk::BkVm& vm, int32_t fileLiteral) {
  bk::Value folder = api::Application_get_PersistentDataPath(vm);
  return rt::ConcatStrings2(vm, bk::ValueToObject(folder), Text(fileLiteral));
}

// The WhyNot functions and their relatives answer with a reason text, and length 0 means no
// objection. The load checks below read it as permission.
bool IsEmpty(bk::BkVm& vm, bk::StringObject* reason) { return rt::StringLength(vm, reason) == 0; }

void LogLine(bk::BkVm& vm, bk::StringObject* line) {
  bk::Value arg = Obj(line);
  rt::CallExternal(vm, ext::BaseLib_LogLine, &arg, 1);
}

// An abandoned load starts a new game, and the next save would overwrite the
// player's base with it. The store still holds the file's values, since a
// load only reads, so writing it under the backup name keeps that base beside
// the save file; only the next abandoned load replaces the copy.
void KeepAbandonedSave(bk::BkVm& vm) {
  bk::StringObject* backup = PathOf(vm, lit::SaveBackupName);
  // The save call receives a different path but the same store, so no key has to be written again
  // before it. Success and failure are both logged, and the load goes on to the new game either
  // way.
  if (api::SaveData_Save(vm, Obj(backup)))
    LogLine(vm, rt::ConcatStrings2(vm, Text(lit::LoadAbandonedText), backup));
  else
    LogLine(vm, Text(lit::LoadBackupFailedText));
}

}  // namespace
}  // namespace orv::director

namespace orv::bodies {

using namespace orv::director;

// Does nothing in online mode, so the local save then stays as it was. Otherwise the whole table
// goes into the store in row order and is then saved to the file once.
void GameDirector_SaveGame(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_SaveGame);
  if (self->Online) return;
  // Settled before the first key is written, so that the stock and the demolition word in the file
  // describe the same moment.
  GameState_CollectDemolitionRefund(vm, StateOf(vm, self));
  for (const SaveKey& key : kSaveKeys) Write(vm, self, key);
  // LastSaveOk records the outcome, and a failure is also shown to the player. The values remain
  // in the store in that case, and the next save writes them again from the state.
  self->LastSaveOk = api::SaveData_Save(vm, Obj(PathOf(vm, lit::SaveFileName))) ? 1 : 0;
  if (!self->LastSaveOk) GameDirector_ShowToast(vm, self, Text(lit::SaveFailedText));
}

// Restores the base on top of a fresh state. Values from the store are checked one by one, in an
// order where each check finds what it reads already restored: level and stock, map tier, home,
// sites, producers, facilities, workers, large buildings, queue. A single bad value costs only its
// own part, except for level, stock and level-up work, which abandon the load. The time away is
// simulated last, on the finished state.
void GameDirector_LoadGame(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_LoadGame);
  scr::OfflineReport* report = NewObject<scr::OfflineReport>(vm);
  OfflineReport_ctor(vm, report);
  rt::StoreReference(self, self->Report, report);
  self->ReportPage = 0;
  const int64_t now = Now(vm);
  // Set before the reads because the default of the map seed is derived from it.
  self->LastProcessedSecond = now;
  scr::GameState* state = StateOf(vm, self);
  scr::WorldMap* map = MapOf(vm, self);
  // Gives a new game its map, as such a game returns before LoadWorldMap runs. For a positive time
  // the seed lies between 65521 and 131041, the latter being the upper limit accepted on load. A
  // saved base generates its sites again from its own seed.
  WorldMap_GenerateSites(vm, map, static_cast<int32_t>(now % 65521) + 65521, 0);
  int64_t dayReference = 0;
  // The present is the starting value; a stored reference replaces it only if it is positive and
  // not in the future. The countdown below is therefore never given a negative span.
  self->DayReference = now;
  if (ReadSecond(vm, kDayReference, &dayReference) && dayReference > 0 && dayReference <= now)
    self->DayReference = dayReference;
  GameState_UpdateDayCountdown(vm, state, now - self->DayReference);
  int64_t last = 0;
  // The last second decides whether there is a save at all: if it is missing or unreadable, the
  // remaining keys are ignored. The day reference above was still taken over.
  if (!ReadSecond(vm, kLastSecond, &last)) return;  // a new game

  const int32_t level = Read(vm, self, kBaseLevel);
  const int32_t stock = Read(vm, self, kMainStock);
  const int32_t left = Read(vm, self, kLevelUpLeft);
  // The level-up limit follows the level: 8 units at level 1, 32 at level 4. Level 5 is the top
  // and may have none left, although the plain range would allow up to 40. Level and stock are
  // assigned after this test, so an abandoned load leaves the fresh ones in place.
  if (!InRange(kBaseLevel, level) || !InRange(kMainStock, stock) || !InRange(kLevelUpLeft, left) || left > 8 * level ||
      (level == 5 && left > 0)) {
    KeepAbandonedSave(vm);
    return;
  }
  state->BaseLevel = level;
  state->MainStock = stock;
  // The jobs are read early because heldBy decides who owns unfinished work. Work held by worker 1
  // or 2 is left at zero for now and handed back by rebind, once it is known how many workers
  // there are.
  const int32_t w1 = Read(vm, self, kWorker1Job);
  const int32_t w2 = Read(vm, self, kWorker2Job);
  auto heldBy = [&](int32_t job) { return w1 == job || w2 == job; };
  // From here on a non-zero value means that worker 0 is busy with the level-up. The checks of the
  // home, the site and the producers rely on that.
  state->LevelUpWorkLeft = heldBy(9) ? 0 : left;
  state->MainPaused = Read(vm, self, kMainPaused) == 1 ? 1 : 0;

  scr::BaseCore* core = CoreOf(vm, self);
  BaseCore_RestoreMapTier(vm, core, Read(vm, self, kMapTierWord));
  // The expansion work is kept aside and cleared, so that the loaders below do not take it for
  // pending work. It returns through giveBack or rebind. The rate upgrade is treated the same way
  // as x12.
  const int32_t x19 = core->ExpansionWorkLeft;
  core->ExpansionWorkLeft = 0;

  scr::HomeBase* home = HomeOf(vm, self);
  const int32_t homeTile = Read(vm, self, kHomeTile);
  const int32_t homeWork = Read(vm, self, kHomeWork);
  // The zone test needs the map tier restored above. Unfinished work on the home is accepted if
  // another worker holds it or if no level-up occupies worker 0, since worker 0 cannot have both.
  if (IsEmpty(vm, TileGrid_WhyNotInZone(vm, homeTile, core->MapTier)) && InRange(kHomeWork, homeWork) &&
      (heldBy(1) || homeWork == 0 || state->LevelUpWorkLeft == 0)) {
    home->Tile = homeTile;
    home->BuildWorkLeft = heldBy(1) ? 0 : homeWork;
  }

  // The order is fixed by what each loader reads: kind 7 needs a finished kind 6 and the site
  // levels, kind 8 needs a finished kind 7, and the main facility needs kind 7 and, for one of its
  // options, kind 8.
  GameDirector_LoadWorldMap(vm, self);
  GameDirector_LoadKind6Producer(vm, self);
  GameDirector_LoadKind7Producer(vm, self);
  GameDirector_LoadKind8Facility(vm, self);
  GameDirector_LoadMainFacility(vm, self);

  const int32_t workers = Read(vm, self, kWorkerCount);
  // Comes after the facilities because the number of workers counts only while the kind-8 option
  // is active. Otherwise the fresh state's number stays, and jobs of workers who are not there are
  // resolved in rebind.
  if (InRange(kWorkerCount, workers) && GameState_IsKind8OptionActive(vm, state)) state->WorkerCount = workers;

  BaseCore_Unpack(vm, core, Read(vm, self, kCoreWord));
  const int32_t x12 = core->RateUpgradeWorkLeft;
  core->RateUpgradeWorkLeft = 0;

  // Fetched after LoadMainFacility, which may have put a new object into the state. Taking the
  // pointer earlier would change the discarded one.
  scr::MainFacility* main = MainOf(vm, self);
  int32_t mlu = Read(vm, self, kMainFacilityLevelUp);
  // A level-up needs a placed, finished facility without an option in progress and below level 5,
  // and no more work than such a step takes. Anything else becomes 0, which the code below reads
  // as no level-up.
  if (!(main->Tile > 0 && main->BuildWorkLeft == 0 && main->Option == 0 && main->Level < 5 && mlu >= 0 &&
        mlu <= MainFacility_LevelUpWork(vm, main)))
    mlu = 0;

  // Worker 0 gets back at most the first pending one of its own jobs.
  auto giveBack = [&](int32_t job) { return !heldBy(job) && !GameState_IsAnyWorkPending(vm, state); };
  // The sequence 19, 12, 11 is the priority. A kept value of 0 leaves nothing pending, so the next
  // job still gets its chance; a positive one makes the later calls answer false.
  if (giveBack(19)) core->ExpansionWorkLeft = x19;
  if (giveBack(12)) core->RateUpgradeWorkLeft = x12;
  if (giveBack(11)) main->LevelUpWorkLeft = mlu;

  // Hands a job back to worker 1 or 2. If that worker is not hired, the kept work of jobs 19, 12,
  // 11 and 9 is dropped, an unfinished home is removed and a site is given up, so no job is left
  // without someone to do it.
  auto rebind = [&](int32_t worker, int32_t job, bool hired) {
    // Jobs whose remaining work has a field of its own pass 0 after setting that field. A site job
    // passes the work itself.
    auto bind = [&](int32_t work) {
      if (worker == 1)
        GameState_AssignWorker1(vm, state, job, work);
      else
        GameState_AssignWorker2(vm, state, job, work);
    };
    if (job == 19 && hired && x19 > 0) {
      core->ExpansionWorkLeft = x19;
      bind(0);
    } else if (job == 12 && hired && x12 > 0) {
      core->RateUpgradeWorkLeft = x12;
      bind(0);
    } else if (job == 11 && hired && mlu != 0) {
      main->LevelUpWorkLeft = mlu;
      bind(0);
    } else if (job == 1 && home->Tile != 0 && homeWork > 0) {
      // Both conditions matter: the tile is set only if the home passed its checks above, and a
      // finished home has no work to hand out.
      if (hired) {
        home->BuildWorkLeft = homeWork;
        bind(0);
      } else {
        home->Tile = 0;  // nobody is left to finish the home
      }
    } else if (job == 9 && hired && left > 0) {
      state->LevelUpWorkLeft = left;
      bind(0);
    } else if (job >= 3 && job <= 5) {
      // Jobs 3, 4 and 5 are the sites 2, 3 and 4.
      const int32_t site = job - 1;
      // A site that worker 0 is on, or whose level is not 0, offers nothing to take up. The worker
      // then stays without a job and the site is left alone.
      if (map->Worker0Site == site || SiteLevel(vm, self, site) != 0) return;
      const int32_t work = Read(vm, self, worker == 1 ? kWorker1SiteWork : kWorker2SiteWork);
      // The limit is the one that worker 0 has in LoadWorldMap, site + 4, expressed by the job:
      // job 3 is site 2 and allows 6. If the test fails, the site's level goes back to -1, the
      // same value that is the default of a missing level.
      if (hired && InRange(worker == 1 ? kWorker1SiteWork : kWorker2SiteWork, work) && work <= job + 3)
        bind(work);
      else
        rt::ArrayStoreInt(vm, map->SiteLevels, site, -1);
    }
  };
  if (w1 != 0) rebind(1, w1, state->WorkerCount >= 2);
  // Two workers cannot hold the same job. With equal entries worker 1 keeps it and the second is
  // ignored. Worker 2 exists only at a count of 3.
  if (w2 != 0 && w2 != w1) rebind(2, w2, state->WorkerCount == 3);

  const int32_t kind13Word = Read(vm, self, kKind13Word);
  if (InRange(kKind13Word, kind13Word)) {
    // The word is unpacked into a separate object, and the state's producer is replaced only if
    // everything fits. A refused word therefore leaves no half-restored producer behind.
    auto* producer = NewObject<scr::Kind13Producer>(vm);
    Kind13Producer_ctor(vm, producer);
    Kind13Producer_Unpack(vm, producer, kind13Word);
    bool install = false;
    if (IsEmpty(vm, GameState_WhyNotAreaOrKind8(vm, state, producer->Tile)) && GameState_IsSite2Ready(vm, state) &&
        producer->BuildWorkLeft <= 10 && producer->Stock <= 300) {
      if (producer->BuildWorkLeft == 0) {
        // A finished producer needs no worker. One under construction must have no stock, pause or
        // step, and needs a builder: the hired worker whose job is 13, or worker 0 if it has no
        // next job and neither of the others claims this one.
        install = true;
      } else if (producer->Stock == 0 && producer->Paused == 0 && producer->StepCounter == 0) {
        if (w1 == 13 && state->WorkerCount >= 2) {
          GameState_AssignWorker1(vm, state, 13, 0);
          install = true;
        } else if (w2 == 13 && state->WorkerCount == 3) {
          GameState_AssignWorker2(vm, state, 13, 0);
          install = true;
        } else {
          install = GameState_NextMainWorkerJob(vm, state) == 0 && !heldBy(13);
        }
      }
    }
    if (install) rt::StoreReference(state, state->Kind13Producer, producer);
  }
  state->Kind15First = Read(vm, self, kKind14Turn) == 1 ? 1 : 0;

  // Kind 16 comes first among the large buildings because the storage tier counts only while it
  // stands finished, and the tier in turn sets the caps below.
  GameDirector_LoadLargeBuilding(vm, self, 16, Read(vm, self, kLarge16Word), w1, w2);
  const int32_t tier = Read(vm, self, kStorageTier);
  scr::LargeBuilding* kind16 = LargeOf(vm, self, 16);
  if (InRange(kStorageTier, tier) && kind16->Tile > 0 && kind16->BuildWorkLeft == 0) state->StorageTier = tier;
  // The caps of the storage tier; only values above a cap change.
  auto cut = [](int32_t& v, int32_t cap) {
    // The ranges in the table allow for the largest tier, so a stock can pass them and still be
    // too high for the tier that was restored. A kind-6 stock of 400, for instance, survives at
    // tier 2 and becomes 250 below it.
    if (v > cap) v = cap;
  };
  cut(Kind6Of(vm, self)->Stock, state->StorageTier == 2 ? 500 : 250);
  cut(Kind7Of(vm, self)->Stock, state->StorageTier == 2 ? 300 : 150);
  // Read from the state again, since the block above may have installed a new producer.
  cut(Checked(vm, state->Kind13Producer)->Stock, state->StorageTier == 2 ? 300 : 150);
  cut(state->MainStock, state->StorageTier == 0 ? 500 : 1000);
  for (int32_t site = 1; site <= 4; ++site) {
    const int32_t cap = state->StorageTier == 0 ? 500 : 1000;
    if (SiteLevel(vm, self, site) > cap) rt::ArrayStoreInt(vm, map->SiteLevels, site, cap);
  }

  // Kind 17 has to precede kind 18, whose check compares its count with the kind-17 level. Its
  // count also decides whether the automation phase and the upkeep values are taken over.
  GameDirector_LoadLargeBuilding(vm, self, 15, Read(vm, self, kLarge15Word), w1, w2);
  GameDirector_LoadLargeBuilding(vm, self, 17, Read(vm, self, kLarge17Word), w1, w2);
  const int32_t kind17Level = LargeOf(vm, self, 17)->Count;
  const int32_t phase = Read(vm, self, kAutomationPhase);
  if (kind17Level > 0 && InRange(kAutomationPhase, phase)) Checked(vm, state->Automation)->Phase = phase;
  const int32_t payments = Read(vm, self, kKind17Payments);
  // Payments are restored for levels 1 to 7 only, while the seconds below need just a level above
  // 0.
  if (kind17Level >= 1 && kind17Level <= 7 && InRange(kKind17Payments, payments)) state->UpkeepPayments = payments;
  const int32_t seconds = Read(vm, self, kKind17Seconds);
  if (kind17Level > 0 && InRange(kKind17Seconds, seconds)) state->UpkeepMinute = seconds;
  GameDirector_LoadLargeBuilding(vm, self, 18, Read(vm, self, kLarge18Word), w1, w2);
  GameDirector_LoadLargeBuilding(vm, self, 14, Read(vm, self, kLarge14Word), w1, w2);

  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  for (Key k : {kQueueEntry0, kQueueEntry1, kQueueEntry2}) {
    // An entry packs two numbers as first * 8192 + second: 49252 gives 6 and 100. Multiples of
    // 8192 have 0 as the second number.
    const int32_t entry = Read(vm, self, k);
    // The first entry that is missing, out of range or refused ends the loop. Later ones are
    // dropped, as they stood behind it in the queue.
    if (!InRange(k, entry) || !PlacedItemList_Enqueue(vm, queue, state, entry / 8192, entry % 8192)) break;
  }

  const int32_t demolition = Read(vm, self, kDemolitionWord);
  if (InRange(kDemolitionWord, demolition)) {
    // The word has two forms. Below 512 it is a demolition under way, with the kind in the lowest
    // 32 values and the work above it: 102 is kind 6 with 3 units left. From 512 on it is a refund
    // still owed, and only exact multiples count: 3584 is 7 * 512, the refund for kind 7.
    const int32_t refund = demolition / 512;
    if (refund == 0) {
      const int32_t kind = demolition % 32, work = demolition / 32 % 16;
      // StartDemolition applies its own rules at the tile where the kind stands now, so the
      // building must be restored by this point. The work left is set afterwards, because the
      // demolition had already progressed when it was saved.
      if (work >= 1 && work <= 8 && GameState_StartDemolition(vm, state, kind, GameState_TileOfKind(vm, state, kind)))
        state->DemolitionWorkLeft = work;
    } else if (demolition == refund * 512 && refund != 9 && refund != 11 && refund != 12) {
      // Only noted here; the next offline save collects it before writing.
      state->RefundKind = refund;
    }
  }

  // The fleet is restored only with a finished home. Without one its word is ignored and the fresh
  // fleet stays.
  if (home->Tile > 0 && home->BuildWorkLeft == 0)
    Fleet_Unpack(vm, Checked(vm, state->Fleet), Read(vm, self, kFleetWord));
  scr::Expedition* trip = TripOf(vm, self);
  trip->Mode = Read(vm, self, kExpeditionMode);
  state->OneTimeUnlock = Read(vm, self, kOneTimeUnlock);
  Expedition_UnpackTask(vm, trip, Read(vm, self, kTaskWord));
  trip->ChartNode = GameState_DateYear(vm, state);
  trip->TripNode = Read(vm, self, kBoundTarget);
  trip->TripPrice = Read(vm, self, kBoundTime);
  trip->LocationJobTimer = Read(vm, self, kLocationJobTimer);
  Expedition_UnpackLocationStates(vm, trip, Read(vm, self, kLocationStates));
  // Unpacked with the current date phase, and last among the expedition's values, after its mode,
  // task, trip and location states are in place.
  Expedition_UnpackActivity(vm, trip, Read(vm, self, kActivityWord), Read(vm, self, kUnlockedMask),
                            GameState_DatePhase(vm, state));

  // A clock behind the saved second simulates nothing.
  if (last > 0 && last < now) {
    // Limited to 2592000 seconds, which is 30 days of 86400. The limit also keeps the value within
    // 32 bits for the cast below.
    const int64_t away = now - last < 2592000 ? now - last : 2592000;
    OfflineReport_ApplyOffline(vm, report, state, static_cast<int32_t>(away));
    // The report screen opens only if the simulation counted some time; otherwise the screen stays
    // as it was.
    if (report->SecondsAway > 0) self->ScreenMode = 15;
  }
}

void GameDirector_LoadWorldMap(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_LoadWorldMap);
  scr::GameState* state = StateOf(vm, self);
  scr::WorldMap* map = MapOf(vm, self);
  int32_t seed = Read(vm, self, kMapSeed);
  // A missing seed gets the time-based default and passes. This replaces a stored seed outside the
  // range, and does so with a constant, so the same save gives the same map at each load.
  if (!InRange(kMapSeed, seed)) seed = 1;
  const int32_t baseTile = Read(vm, self, kBaseTile);
  state->BaseTile = InRange(kBaseTile, baseTile) ? baseTile : 0;
  // Without a stored base tile the home's tile takes its place, so the home has to be restored
  // before this runs. Generating comes before the levels, which are written into the map's array
  // below.
  WorldMap_GenerateSites(vm, map, seed, state->BaseTile != 0 ? state->BaseTile : HomeOf(vm, self)->Tile);
  for (int32_t site = 1; site <= 4; ++site) {
    const int32_t level = Read(vm, self, static_cast<Key>(kSiteLevel1 + site - 1));
    if (InRange(kSiteLevel1, level)) rt::ArrayStoreInt(vm, map->SiteLevels, site, level);
  }
  const int32_t site = Read(vm, self, kWorker0Site);
  const int32_t work = Read(vm, self, kWorker0Work);
  // Worker 0 can be on a site only if its level is 0 and neither the home nor the level-up keeps
  // worker 0 busy. The work has to be between 1 and site + 4, which is 5 for site 1.
  if (InRange(kWorker0Site, site) && SiteLevel(vm, self, site) == 0 && InRange(kWorker0Work, work) && work <= site + 4 &&
      HomeOf(vm, self)->BuildWorkLeft == 0 && state->LevelUpWorkLeft == 0) {
    map->Worker0Site = site;
    map->Worker0SiteWorkLeft = work;
  }
}

namespace {

// What the kind-6 and kind-7 producers share on load: the ranges of their
// keys, and the extra conditions of one still under construction.
// `placeable` adds what the producer needs of the others at its tile.
template <typename Producer>
void LoadProducer(bk::BkVm& vm, scr::GameDirector* self, Producer* producer, Key first,
                  bool (*placeable)(bk::BkVm&, scr::GameDirector*, int32_t tile)) {
  // The five keys are reached by their distance from first, so this works only for a run in the
  // order tile, work, stock, step, paused. Nothing is written to the producer until all checks are
  // passed, so a refusal leaves the fresh one.
  scr::GameState* state = StateOf(vm, self);
  const int32_t tile = Read(vm, self, first);
  const int32_t work = Read(vm, self, static_cast<Key>(first + 1));
  const int32_t stock = Read(vm, self, static_cast<Key>(first + 2));
  const int32_t step = Read(vm, self, static_cast<Key>(first + 3));
  if (placeable != nullptr && !placeable(vm, self, tile)) return;
  if (!IsEmpty(vm, TileGrid_WhyNotInZone(vm, tile, CoreOf(vm, self)->MapTier)) ||
      !IsEmpty(vm, WorldMap_WhyNotNearSites(vm, MapOf(vm, self), tile)) ||
      TileGrid_IsNear(vm, tile, HomeOf(vm, self)->Tile) || !InRange(static_cast<Key>(first + 1), work) ||
      !InRange(static_cast<Key>(first + 2), stock) || !InRange(static_cast<Key>(first + 3), step))
    return;
  // An unfinished producer takes up worker 0, so worker 0 must have no level-up, site or home to
  // work on. It also cannot have produced anything yet.
  if (work > 0 && (state->LevelUpWorkLeft != 0 || MapOf(vm, self)->Worker0SiteWorkLeft != 0 ||
                   HomeOf(vm, self)->BuildWorkLeft != 0 || stock != 0 || step != 0))
    return;
  producer->Tile = tile;
  producer->BuildWorkLeft = work;
  producer->Stock = stock;
  producer->StepCounter = step;
  // A pause is kept for a finished producer only; one under construction is restored as running
  // whatever the key says.
  producer->Paused = work == 0 && Read(vm, self, static_cast<Key>(first + 4)) == 1 ? 1 : 0;
}

}  // namespace

void GameDirector_LoadKind6Producer(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_LoadKind6Producer);
  LoadProducer(vm, self, Kind6Of(vm, self), kKind6Tile, nullptr);
}

void GameDirector_LoadKind7Producer(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_LoadKind7Producer);
  // Beside a finished kind-6 producer, with site 1 claimed and worker 0 off it.
  auto placeable = [](bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
    // The tile must not be near the kind-6 producer by TileGrid_IsNear, and that producer must be
    // finished. Hence kind 6 is loaded first.
    scr::Kind6Producer* kind6 = Kind6Of(vm, self);
    return kind6->Tile != 0 && kind6->BuildWorkLeft == 0 && !TileGrid_IsNear(vm, tile, kind6->Tile) &&
           SiteLevel(vm, self, 1) >= 0 && MapOf(vm, self)->Worker0Site != 1;
  };
  LoadProducer(vm, self, Kind7Of(vm, self), kKind7Tile, placeable);
}

void GameDirector_LoadKind8Facility(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_LoadKind8Facility);
  scr::GameState* state = StateOf(vm, self);
  scr::Kind7Producer* kind7 = Kind7Of(vm, self);
  const int32_t tile = Read(vm, self, kKind8Tile);
  const int32_t work = Read(vm, self, kKind8Work);
  // Tile and work are assigned together or not at all. Unfinished work is accepted only if nothing
  // else is pending, and the tile must be free of blocking reasons in the state restored so far.
  if (kind7->Tile != 0 && kind7->BuildWorkLeft == 0 && InRange(kKind8Work, work) &&
      (work == 0 || !GameState_IsAnyWorkPending(vm, state)) && IsEmpty(vm, GameState_BlockingReasonAt(vm, state, tile))) {
    scr::Kind8Facility* kind8 = Kind8Of(vm, self);
    kind8->Tile = tile;
    kind8->BuildWorkLeft = work;
  }
}

void GameDirector_LoadMainFacility(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_LoadMainFacility);
  scr::GameState* state = StateOf(vm, self);
  scr::Kind7Producer* kind7 = Kind7Of(vm, self);
  scr::Kind8Facility* kind8 = Kind8Of(vm, self);
  const int32_t tile = Read(vm, self, kMainFacilityTile);
  const int32_t word = Read(vm, self, kMainFacilityWord);
  if (!InRange(kMainFacilityTile, tile) || !InRange(kMainFacilityWord, word) || kind7->Tile == 0 ||
      kind7->BuildWorkLeft != 0 || !IsEmpty(vm, GameState_BlockingReasonAt(vm, state, tile)) ||
      TileGrid_IsNear(vm, tile, kind8->Tile))
    return;
  // Checked as a separate object and stored in the state only at the end, so a refused word does
  // not disturb the fresh facility.
  auto* restored = NewObject<scr::MainFacility>(vm);
  MainFacility_ctor(vm, restored);
  restored->Level = 1;
  MainFacility_Unpack(vm, restored, tile, word);
  const int32_t level = Read(vm, self, kMainFacilityLevel);
  // The level starts at 1 and the stored one counts only for a placed and finished facility. One
  // under construction therefore stays at 1.
  if (restored->Tile > 0 && restored->BuildWorkLeft == 0 && InRange(kMainFacilityLevel, level)) restored->Level = level;
  // Option 4, whether present or in progress, requires a finished kind-8 facility. Without it the
  // whole facility is refused, not just the option.
  if ((MainFacility_HasOption(vm, restored, 4) || restored->Option == 4) &&
      !(kind8->Tile != 0 && kind8->BuildWorkLeft == 0))
    return;
  // Packing the restored facility has to give the same word again. A word with parts that
  // unpacking dropped or changed is refused this way.
  if (MainFacility_IsValidRestored(vm, restored, GameState_IsAnyWorkPending(vm, state)) &&
      MainFacility_Pack(vm, restored) == word)
    rt::StoreReference(state, state->MainFacility, restored);
}

void GameDirector_LoadLargeBuilding(bk::BkVm& vm, scr::GameDirector* self, int32_t kind, int32_t word,
                                    int32_t worker1Job, int32_t worker2Job) {
  rt::Frame frame(vm, meth::GameDirector_LoadLargeBuilding);
  // The default 0 lies below the range of the large-building words, so a building that was not
  // saved ends here.
  if (!InRange(LargeWordKey(kind), word)) return;
  scr::GameState* state = StateOf(vm, self);
  // A scratch building takes the word for the checks. The one in the state is unpacked on the last
  // line, after the word has passed.
  auto* building = NewObject<scr::LargeBuilding>(vm);
  LargeBuilding_ctor(vm, building);
  building->Kind = kind;
  LargeBuilding_Unpack(vm, building, word);
  // When the count has reached the kind-17 level there is no room for a further unit, so progress
  // towards one is refused. This needs kind 17 to be loaded already.
  if (kind == 18 && building->Count == GameState_Kind17Level(vm, state) && building->Progress != 0) return;
  if (kind == 17 && (building->Paused != 0 || building->Progress != 0 || building->Count == 1)) return;
  if (!IsEmpty(vm, GameState_WhyNotAreaOrKind8(vm, state, building->Tile)) ||
      !LargeBuilding_HasPrerequisite(vm, building, state) ||
      building->BuildWorkLeft > LargeBuilding_BuildWork(vm, building) ||
      building->Count > LargeBuilding_Capacity(vm, building, state) ||
      building->Progress >= LargeBuilding_StepsPerProduct(vm, building))
    return;
  // A building under construction must be empty and unpaused, and it needs a builder. The hired
  // worker whose job is this kind gets it; otherwise worker 0 does, provided it has no next job
  // and neither worker's job names this kind. In the remaining cases the building is dropped.
  if (building->BuildWorkLeft > 0) {
    if (building->Paused != 0 || building->Count != 0 || building->Progress != 0) return;
    if (kind == worker1Job && state->WorkerCount >= 2)
      GameState_AssignWorker1(vm, state, kind, 0);
    else if (kind == worker2Job && state->WorkerCount == 3)
      GameState_AssignWorker2(vm, state, kind, 0);
    else if (GameState_NextMainWorkerJob(vm, state) != 0 || kind == worker1Job || kind == worker2Job)
      return;
  }
  LargeBuilding_Unpack(vm, LargeOf(vm, self, kind), word);
}

}  // namespace orv::bodies
