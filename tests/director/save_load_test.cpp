// Save and load of the offline base through the engine's store: what a save
// writes comes back from a load, values that fail their checks leave the
// fresh state's value, a base that cannot be loaded is kept beside the save
// file, a failed write leaves the old file, and the time away is caught up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brennik/save_store.hpp"
#include "brennik/services.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

// The clock of every case starts here. The fixture's now is set to it and the engine reads now
// through a callback, so a test moves time by assigning now. Nothing depends on the real clock.
constexpr int64_t kNow = 1'800'000'000;

// Holds copies of both of the store's maps, so a Store taken earlier stays valid after the live
// store is cleared or refilled. The defaulted comparison covers keys as well as values, so one
// missing or extra key makes two stores unequal.
struct Store {
  std::map<std::string, int32_t, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> texts;
  bool operator==(const Store&) const = default;
};

// The using-declarations make the base fixture's helpers public. The table rows below keep plain
// function pointers, whose lambdas cannot capture the fixture. They get it as a SaveLoad& and can
// reach its public members only.
class SaveLoad : public DirectorTest {
 public:
  using DirectorTest::BuildBase;
  using DirectorTest::FullBase;
  using DirectorTest::NewState;
  using DirectorTest::Tile;
  bk::BkVm& Vm() { return vm; }
  brennik::SaveStore& store() { return services->store(); }
  // NewGameStore is a free function and cannot call the protected LoadedAndSaved, so this public
  // name passes the call on.
  Store LoadedAndSavedPublic() { return LoadedAndSaved(); }

 protected:
  SaveLoad() { Restart(); }

  // A new engine over the same folder: the store holds what the file holds.
  void Restart() {
    // The old engine has to be gone before the next one is built over the same folder. With the
    // assignment below alone, the new one would be constructed while the old one still existed.
    services.reset();
    brennik::ServicesOptions o;
    o.application.args = {"--data", folder.path()};
    // Captures the fixture, not a value, so a later change of now reaches the running engine
    // without another Restart.
    o.application.utcClock = [this] { return now; };
    o.log = [this](const std::string& line) { log.push_back(line); };
    services = std::make_unique<brennik::EngineServices>(o);
  }

  Store Contents() { return {store().ints(), store().texts()}; }
  std::string SaveFile() { return folder.File("orvandel_save.json"); }
  std::string BackupFile() { return folder.File(Lit(lit::SaveBackupName)); }

  // Wraps a hand-built state in a director that looks as if it had just run. LastProcessedSecond
  // equals now, so a load at the same moment has no time to catch up and the state comes back
  // unchanged.
  scr::GameDirector* DirectorOver(scr::GameState* state) {
    scr::GameDirector* d = NewDirector();
    rt::StoreReference(d, d->State, state);
    d->LastProcessedSecond = now;
    // Deliberately not now: a load replaces a refused day reference with now, so a reference of
    // now would look the same whether it was kept or replaced.
    d->DayReference = now - 1000;
    return d;
  }
  void Save(scr::GameDirector* d) { bodies::GameDirector_SaveGame(vm, d); }
  // A director as start-up makes it, loaded from the store.
  scr::GameDirector* Loaded() {
    scr::GameDirector* d = NewDirector();
    bodies::GameDirector_LoadGame(vm, d);
    return d;
  }
  // The store a load of the current store leaves behind after the next save.
  Store LoadedAndSaved() {
    // What a load refused shows up as a different value in the next save, so whole loads can be
    // compared as stores. The save overwrites the live store, so callers that still need the old
    // contents copy them first.
    Save(Loaded());
    return Contents();
  }

  // A base mid-game, saved and written to the file.
  void SaveMidGame() {
    scr::GameState* s = NewState();
    BuildBase(s, true);
    Save(DirectorOver(s));
  }

  // Members are destroyed in reverse order: the engine goes first, while now and log, which its
  // callbacks use, still exist, and the folder goes last.
  TempFolder folder;
  int64_t now = kNow;
  std::vector<std::string> log;
  std::unique_ptr<brennik::EngineServices> services;
};

// ---- the round trip ----

struct MidGame {
  // The builder reports its own setup failures through EXPECT, and the test looks for them before
  // it saves anything.
  const char* name;
  const char* reason;
  scr::GameState* (*build)(SaveLoad& t);
};

const MidGame kMidGames[] = {
    {"queue", "three entries waiting; they come back in order, or the head would change",
     [](SaveLoad& t) {
       scr::GameState* s = t.NewState();
       t.BuildBase(s, true);
       s->MainStock = 300;
       EXPECT_TRUE(bodies::PlacedItemList_Enqueue(t.Vm(), s->BuildQueue, s, 3, kSiteTiles[2]));
       EXPECT_TRUE(bodies::PlacedItemList_Enqueue(t.Vm(), s->BuildQueue, s, 4, kSiteTiles[3]));
       EXPECT_TRUE(bodies::PlacedItemList_Enqueue(t.Vm(), s->BuildQueue, s, 13, t.Tile(kKind13Spot)));
       return s;
     }},
    {"demolition", "a demolition part done: its word carries kind and work, and the facility must still stand",
     [](SaveLoad& t) {
       // The demolition is started through the game's own call and only then moved on by hand to 5
       // work left, so the saved word describes one that is under way.
       scr::GameState* s = t.NewState();
       t.BuildBase(s, true);
       EXPECT_TRUE(bodies::GameState_StartDemolition(t.Vm(), s, 8, s->Kind8Facility->Tile));
       s->DemolitionWorkLeft = 5;
       return s;
     }},
    {"kind17", "the kind-17 building at level 3 with its upkeep counters and automation phase, kind 18 beside it",
     [](SaveLoad& t) {
       scr::GameState* s = t.FullBase();
       s->Kind17Building->Count = 3;
       s->Kind18Building->Count = 2;
       s->UpkeepPayments = 1;
       s->UpkeepMinute = 42;
       s->Automation->Phase = 2;
       // The tier has to go with the stock of 777 below: at tier 0 a load cuts the main stock to
       // 500, and the round trip would not match.
       s->StorageTier = 1;
       s->MainStock = 777;
       s->MainPaused = 1;
       s->Kind6Producer->Paused = 1;
       return s;
     }},
};

TEST_F(SaveLoad, EveryKeyComesBackAsSavedOnMidGameStates) {
  for (const MidGame& g : kMidGames) {
    SCOPED_TRACE(std::string(g.name) + ": " + g.reason);
    // Keys left by the previous state would otherwise be counted, and could hide a key that this
    // save does not write.
    store().Clear();
    scr::GameState* s = g.build(*this);
    // EXPECT inside a builder does not stop the test, so a failed setup is caught here. The return
    // ends the whole test, not just this state.
    if (HasFatalFailure() || HasNonfatalFailure()) return;
    Save(DirectorOver(s));
    const Store first = Contents();
    // Comparing a save with its reload cannot notice a field that is not saved at all, so the
    // number of keys is fixed too: 62 integers and 2 texts. Adding or removing a key means
    // changing this number.
    EXPECT_EQ(first.ints.size() + first.texts.size(), 64u);
    EXPECT_EQ(first.texts.size(), 2u) << "the day reference and the last second";
    EXPECT_EQ(LoadedAndSaved(), first);
  }
}

// ---- the load checks ----

// The store of a new game at the same moment: what a load that refuses
// everything leaves behind.
Store NewGameStore(SaveLoad& t, const std::string& dayReference);

// The good and bad values are functions of the saved value, because a packed word is valid only in
// relation to the base it came from. The outcome may show under another key: a bad Kind7Work is
// seen in Kind7Tile, since the whole producer is dropped.
struct Check {
  const char* key;
  int32_t (*good)(int32_t saved);  // a value the check keeps...
  int32_t (*bad)(int32_t saved);   // ...and one it refuses
  const char* observed;            // the key that shows the outcome
  std::optional<int32_t> refused;  // what the observed key holds after the bad value; none: the new game's value
  const char* reason;
};

// The good value for words with no constant that would fit: what the base itself saved has to pass
// the check.
int32_t Same(int32_t saved) { return saved; }
// Turns a constant into a function of the type the table expects, so fixed and derived values can
// share one column.
template <int32_t V>
int32_t Value(int32_t) {
  return V;
}
// A kind-17 word with its count (its level) set to 1.
int32_t Level1(int32_t saved) { return (saved & ~(255 << 17)) | (1 << 17); }

// Many rows sit on both sides of a limit, such as tiles 6400 (80 x 80) and 6401, or seeds 131041
// and 131042. The bad words 524288 (1 << 19) and 131072 (1 << 17) set a single bit just above what
// the layout uses. Kind6Step appears twice because one bad step takes down two producers: kind 6
// itself and kind 7, which needs it.
const Check kChecks[] = {
    {"MapSeed", Value<131041>, Value<131042>, "MapSeed", 1, "the largest seed stays, one above becomes seed 1"},
    {"MapSeed", Value<0>, Value<-5>, "MapSeed", 1, "a negative seed becomes seed 1"},
    {"BaseTile", Value<6400>, Value<6401>, "BaseTile", std::nullopt, "the last tile of the 80 by 80 map, one past it"},
    {"SiteLevel2", Value<500>, Value<1001>, "SiteLevel2", -1, "a site level above 1000 leaves the site unclaimed"},
    {"Kind6Stock", Value<250>, Value<501>, "Kind6Stock", std::nullopt, "stock above the producer's largest"},
    {"Kind6Step", Value<1>, Value<2>, "Kind6Tile", std::nullopt, "a step the kind-6 producer never reaches"},
    {"Kind6Step", Value<1>, Value<2>, "Kind7Tile", std::nullopt, "the kind-7 producer needs the kind-6 one standing"},
    {"Kind7Stock", Value<150>, Value<301>, "Kind7Stock", std::nullopt, "stock above the kind-7 producer's largest"},
    {"Kind7Work", Same, Value<11>, "Kind7Tile", std::nullopt, "more build work than the kind-7 producer takes"},
    {"Kind8Work", Same, Value<13>, "Kind8Tile", std::nullopt, "more build work than the kind-8 facility takes"},
    {"HomeWork", Same, Value<7>, "HomeTile", std::nullopt, "more build work than the home takes"},
    {"MainFacilityLevel", Value<5>, Value<6>, "MainFacilityLevel", 1, "a level past the last keeps level 1"},
    {"MainFacilityWord", Same, Value<524288>, "MainFacilityTile", std::nullopt, "a word wider than the layout"},
    {"MainFacilityWord", Same, Value<(1 << 17) + 16>, "MainFacilityTile", std::nullopt,
     "option 4 and an option in bits 4-5 do not pack back to the same word"},
    {"StorageTier", Value<2>, Value<3>, "StorageTier", std::nullopt, "a tier past the second"},
    {"AutomationPhase", Value<3>, Value<4>, "AutomationPhase", std::nullopt, "a phase past the last"},
    {"Kind17Payments", Value<2>, Value<3>, "Kind17Payments", std::nullopt, "more payments than a level takes"},
    {"Kind17Seconds", Value<60>, Value<61>, "Kind17Seconds", std::nullopt, "more than a minute since the payment"},
    {"Large16Word", Same, Value<131072>, "Large16Word", std::nullopt, "a kind-16 word with bits it does not use"},
    {"Large17Word", Same, Level1, "Large17Word", std::nullopt, "kind 17 never stands at level 1"},
    {"Worker0Site", Same, Value<5>, "Worker0Site", std::nullopt, "there are four sites"},
};

TEST_F(SaveLoad, EachLoadCheckKeepsItsGoodValueAndRefusesItsBadOne) {
  // The full base is used so that a dropped building differs from the new game, where nothing is
  // placed.
  scr::GameState* s = FullBase();
  s->MainStock = 300;
  Save(DirectorOver(s));
  const Store base = Contents();
  // NewGameStore clears the store, so the base has to be copied out before this call.
  const Store fresh = NewGameStore(*this, base.texts.at("DayReference"));
  for (const Check& c : kChecks) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.reason);
    const int32_t saved = base.ints.at(c.key);
    for (bool good : {true, false}) {
      // LoadedAndSaved has overwritten the store in the pass before, so it is rebuilt from the
      // base each time. Exactly one key then differs from a save known to load.
      store().Clear();
      for (auto& [k, v] : base.ints) store().SetInt(k, v);
      for (auto& [k, v] : base.texts) store().SetString(k, v);
      store().SetInt(c.key, good ? c.good(saved) : c.bad(saved));
      const Store after = LoadedAndSaved();
      // If the observed key is the changed one, it must hold the good value; otherwise it must
      // still hold the base's. Kind6Step 1 is watched through Kind6Tile, so the base's tile is
      // expected. After a bad value the row's own refused value counts, such as seed 1, or else
      // the new game's.
      if (good)
        EXPECT_EQ(after.ints.at(c.observed), std::string(c.observed) == c.key ? c.good(saved) : base.ints.at(c.observed));
      else
        EXPECT_EQ(after.ints.at(c.observed), c.refused.value_or(fresh.ints.at(c.observed)));
    }
  }
}

// ---- abandoned loads ----

struct BaseValues {
  // These three values decide over the whole load: unlike the single checks above, one of them out
  // of range drops the entire base.
  int32_t level, stock, left;
  bool abandoned;
  const char* reason;
};

// Level-up work may reach 8 x level: at level 2, 16 loads and 17 does not. Level 5 is the last, so
// there even 1 is too much. The main stock may be 0 to 1000 here, whatever the storage tier later
// leaves of it.
const BaseValues kBaseValues[] = {
    {0, 60, 0, true, "no level 0"},
    {6, 60, 0, true, "no level past 5"},
    {1, 1001, 0, true, "a main stock above 1000"},
    {1, -1, 0, true, "a negative main stock"},
    {2, 60, 17, true, "level-up work of 8 x level + 1"},
    {5, 60, 1, true, "any level-up work at the last level"},
    {2, 1000, 16, false, "8 x level and the largest stock still load"},
    {5, 0, 0, false, "the last level without work loads"},
};

TEST_F(SaveLoad, BaseValuesOutOfRangeStartANewGame) {
  SaveMidGame();
  const Store base = Contents();
  const Store fresh = NewGameStore(*this, base.texts.at("DayReference"));
  for (const BaseValues& c : kBaseValues) {
    SCOPED_TRACE(c.reason);
    store().Clear();
    for (auto& [k, v] : base.ints) store().SetInt(k, v);
    for (auto& [k, v] : base.texts) store().SetString(k, v);
    store().SetInt("BaseLevel", c.level);
    store().SetInt("MainStock", c.stock);
    store().SetInt("LevelUpLeft", c.left);
    const Store after = LoadedAndSaved();
    if (c.abandoned) {
      // Comparing the whole store shows that nothing of the refused base, not even its valid
      // parts, leaks into the new game.
      EXPECT_EQ(after, fresh);
    } else {
      EXPECT_EQ(after.ints.at("BaseLevel"), c.level);
      // The home at its old tile shows that the base was loaded and not replaced by a new game
      // with similar values.
      EXPECT_EQ(after.ints.at("HomeTile"), base.ints.at("HomeTile"));
      EXPECT_EQ(after.ints.at("MainStock"), std::min(c.stock, 500)) << "storage tier 0 cuts the main stock to 500";
    }
  }
}

// The bytes of the save file after the store is given `level` and written.
std::string WriteSaveWithLevel(SaveLoad& t, const std::string& path, int32_t level) {
  // Sets the key in the store directly, past the director, because a director's save would write
  // the level of its own state. The bytes are returned now because later saves replace the file.
  t.store().SetInt("BaseLevel", level);
  EXPECT_TRUE(t.store().Save(path));
  return ReadFile(path);
}

TEST_F(SaveLoad, AnAbandonedLoadKeepsTheFileBesideItUntilTheNextAbandonedLoad) {
  SaveMidGame();
  const std::string first = WriteSaveWithLevel(*this, SaveFile(), 0);
  // The restart makes the load start from the file, as a real start does, and not from the store
  // still in memory.
  Restart();
  Save(Loaded());
  EXPECT_EQ(ReadFile(BackupFile()), first) << "the base the new game's save replaced";
  EXPECT_NE(ReadFile(SaveFile()), first);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), Lit(lit::LoadAbandonedText) + BackupFile());

  Restart();
  // The log belongs to the fixture and outlives a restart, so the line from the abandoned load has
  // to go before its absence can be checked.
  log.clear();
  Save(Loaded());
  EXPECT_EQ(ReadFile(BackupFile()), first) << "a load that goes through leaves the copy";
  EXPECT_TRUE(log.empty());

  // Level 6 is refused like level 0 but gives other bytes, so the first copy and the second can be
  // told apart.
  const std::string second = WriteSaveWithLevel(*this, SaveFile(), 6);
  Restart();
  // There is no save after this load: the copy is made by the load itself, before anything could
  // overwrite the file.
  Loaded();
  EXPECT_EQ(ReadFile(BackupFile()), second) << "the next abandoned load replaces it";
}

TEST_F(SaveLoad, ANewGameKeepsNoCopy) {
  Save(Loaded());
  EXPECT_FALSE(std::filesystem::exists(BackupFile()));
}

// ---- writing ----

TEST_F(SaveLoad, AFailedWriteIsReportedAndLeavesTheOldFile) {
  scr::GameState* s = NewState();
  BuildBase(s, true);
  scr::GameDirector* d = DirectorOver(s);
  Save(d);
  ASSERT_TRUE(d->LastSaveOk);
  const std::string before = ReadFile(SaveFile());
  // The failed save reports through a toast, whose label is in the main scene, so the scene has to
  // be loaded before the save that fails.
  DirectorScene scene(vm, d);
  ASSERT_TRUE(scene.loaded()) << scene.loadError();
  store().SetWriteFault({0, false});
  // Changes the state so that the later successful save must produce a different file; without it
  // the last check could not tell a real write from none.
  s->MainStock += 7;
  Save(d);
  EXPECT_FALSE(d->LastSaveOk);
  EXPECT_EQ(scene.Label(Lit(lit::ToastLabelName)), Lit(lit::SaveFailedText));
  EXPECT_EQ(d->ToastTimer, 4.0f);
  EXPECT_EQ(ReadFile(SaveFile()), before);
  store().SetWriteFault({});
  Save(d);
  EXPECT_TRUE(d->LastSaveOk) << "the next save tries again";
  EXPECT_NE(ReadFile(SaveFile()), before);
}

TEST_F(SaveLoad, APendingRefundIsCollectedBeforeTheKeysAreWritten) {
  scr::GameState* s = NewState();
  BuildBase(s, true);
  s->MainStock = 100;
  s->RefundKind = 14;
  const int32_t refund = bodies::GameState_RefundOf(vm, s, 14);
  // With a refund of 0, the stock check below would pass even if the refund were not collected.
  ASSERT_GT(refund, 0);
  Save(DirectorOver(s));
  // The default of -1 tells a key that was never written from one written as 0.
  EXPECT_EQ(store().GetInt("DemolitionWord", -1), 0) << "no refund left to restore";
  EXPECT_EQ(store().GetInt("MainStock", -1), 100 + refund) << "the stock written holds the refund";
}

TEST_F(SaveLoad, OnlineNothingIsSaved) {
  scr::GameDirector* d = NewDirector();
  d->Online = 1;
  // Starts the flag at 0 so that the check at the end shows an online save leaves it alone and
  // does not report success.
  d->LastSaveOk = 0;
  Save(d);
  EXPECT_EQ(Contents(), Store{});
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
  EXPECT_FALSE(d->LastSaveOk);
}

// ---- time ----

struct Away {
  // Screen 15 is the offline report and screen 1 the overview. A row can be simulated and still
  // report 0 seconds, because short absences are caught up without being shown.
  int64_t seconds;  // between the saved last second and the load
  int32_t reported;
  int32_t screen;
  bool simulated;
  const char* reason;
};

// The row with 0 seconds has to come before the positive ones, since it supplies the state they
// are compared with. In the last row 40 days are 3456000 seconds, and the report is cut to 30 x
// 86400 = 2592000.
const Away kAways[] = {
    {-3600, 0, 1, false, "a clock behind the save simulates nothing"},
    {0, 0, 1, false, "loaded in the second it was saved"},
    {119, 0, 1, true, "short of the report: simulated, not shown"},
    {120, 120, 15, true, "the report opens at two minutes"},
    {40 * 86400, 2592000, 15, true, "at most thirty days are caught up"},
};

TEST_F(SaveLoad, TheTimeAwayIsCaughtUpAndReported) {
  SaveMidGame();
  const Store saved = Contents();
  std::vector<int64_t> still;
  for (const Away& c : kAways) {
    SCOPED_TRACE(c.reason);
    store().Clear();
    for (auto& [k, v] : saved.ints) store().SetInt(k, v);
    for (auto& [k, v] : saved.texts) store().SetString(k, v);
    // The engine reads now through its callback, so moving it here is enough for the next load to
    // see the time away.
    now = kNow + c.seconds;
    scr::GameDirector* d = Loaded();
    EXPECT_EQ(d->Report->SecondsAway, c.reported);
    EXPECT_EQ(d->ScreenMode, c.screen);
    // The last second jumps to now in every row: after a clock set back, and also past the
    // thirty-day limit, so the ten days left over are not caught up by a later load.
    EXPECT_EQ(d->LastProcessedSecond, now);
    std::vector<int64_t> state = Snapshot(d->State);
    if (c.seconds == 0) still = state;
    // The 0 row compares the state with itself and so agrees with its simulated value of false.
    // Negative rows are left out because still is empty when they run.
    if (c.seconds >= 0) { EXPECT_EQ(state != still, c.simulated); }
    if (c.seconds < 0) {
      // The day countdown follows the clock; compare what the clock behind
      // the save must not move: the stocks.
      EXPECT_EQ(d->State->MainStock, saved.ints.at("MainStock"));
      EXPECT_EQ(d->State->Kind6Producer->Stock, saved.ints.at("Kind6Stock"));
    }
  }
  now = kNow;
}

TEST_F(SaveLoad, AFirstStartIsANewGame) {
  scr::GameDirector* d = Loaded();
  // The top of the range is also the largest seed the load check keeps, so a new game's seed in
  // this range is not replaced by 1 on the next load.
  EXPECT_GE(d->State->WorldMap->Seed, 65521);
  EXPECT_LE(d->State->WorldMap->Seed, 131041);
  EXPECT_EQ(d->State->DayCountdown, 86400);
  EXPECT_EQ(d->Report->SecondsAway, 0);
  EXPECT_EQ(d->ScreenMode, 1);
  EXPECT_EQ(d->DayReference, now);
}

struct DayReferenceCase {
  std::string text;
  // An offset of 0 covers both now being kept and a refused text being replaced by now, which look
  // the same from outside.
  int64_t kept;  // offset from now
  const char* reason;
};

TEST_F(SaveLoad, ADayReferenceIsKeptOnlyWhenItParsesAndIsNotLater) {
  // "12ab" matters because a lenient parser would read 12, an earlier second that would then be
  // kept.
  const DayReferenceCase cases[] = {
      {std::to_string(kNow - 500), -500, "an earlier second is kept"},
      {std::to_string(kNow), 0, "now itself is kept"},
      {std::to_string(kNow + 1), 0, "a later second is replaced by now"},
      {"12ab", 0, "a text that does not parse is replaced by now"},
      {"0", 0, "zero is no reference"},
  };
  for (const DayReferenceCase& c : cases) {
    SCOPED_TRACE(c.reason);
    store().Clear();
    // No other key is set, so the base starts as a new game while the day reference is still
    // judged on its own.
    store().SetString("DayReference", c.text);
    EXPECT_EQ(Loaded()->DayReference, now + c.kept);
  }
}

// ---- restores with rules of their own ----

struct Restore {
  // These keys are laid over a complete saved base. The check gets the loaded state itself, before
  // another save could change it.
  std::vector<std::pair<const char*, int32_t>> keys;
  void (*check)(SaveLoad& t, scr::GameState* s);
  const char* reason;
};

// A queue entry is kind x 8192 + tile. Tiles end at 6400, so they fit below 8192 and the two parts
// cannot mix. Kind 3 belongs to site 2: a site's kind is its number plus one.
constexpr int32_t kSite2Entry = 3 * 8192 + kSiteTiles[2];

// Workers are counted from 0, so worker 1 needs a WorkerCount of at least 2 and worker 2 needs 3.
// In DemolitionWord, multiples of 512 carry the refund's kind and the nine bits below carry a
// running demolition: 10 * 512 is a refund alone, and adding 3 * 32 + 7 = 103 puts both in one
// word.
const Restore kRestores[] = {
    {{{"WorkerCount", 1}, {"Worker1Job", 1}, {"HomeWork", 3}},
     [](SaveLoad&, scr::GameState* s) {
       EXPECT_EQ(s->Home->Tile, 0);
       EXPECT_EQ(s->Worker1Job, 0);
     },
     "worker 1 building the home while only one worker is hired: the unfinished home is dropped"},
    {{{"WorkerCount", 3}, {"Worker1Job", 1}, {"HomeWork", 3}},
     [](SaveLoad&, scr::GameState* s) {
       // Job 1 is the home. The work left comes back from HomeWork once the worker holding that
       // job counts as hired.
       EXPECT_NE(s->Home->Tile, 0);
       EXPECT_EQ(s->Home->BuildWorkLeft, 3);
       EXPECT_EQ(s->Worker1Job, 1);
     },
     "with the worker hired the home goes on being built by it"},
    {{{"WorkerCount", 3}, {"Worker1Job", 1}, {"Worker2Job", 1}, {"HomeWork", 3}},
     [](SaveLoad&, scr::GameState* s) {
       EXPECT_EQ(s->Worker1Job, 1);
       EXPECT_EQ(s->Worker2Job, 0);
     },
     "worker 2 holding worker 1's job loses it"},
    {{{"WorkerCount", 1}, {"Worker1Job", 3}, {"SiteLevel2", 0}, {"Worker1SiteWork", 2}},
     [](SaveLoad& t, scr::GameState* s) { EXPECT_EQ(rt::ArrayLoadInt(t.Vm(), s->WorldMap->SiteLevels, 2), -1); },
     "a site at level 0 whose worker is not hired becomes unclaimed"},
    {{{"WorkerCount", 3}, {"Worker1Job", 3}, {"SiteLevel2", 0}, {"Worker1SiteWork", 7}},
     [](SaveLoad& t, scr::GameState* s) { EXPECT_EQ(rt::ArrayLoadInt(t.Vm(), s->WorldMap->SiteLevels, 2), -1); },
     "site work above what the site's claim takes unclaims it"},
    {{{"WorkerCount", 3}, {"Worker1Job", 3}, {"SiteLevel2", 0}, {"Worker1SiteWork", 6}},
     [](SaveLoad& t, scr::GameState* s) {
       // The claim takes at most 6 work, so 6 is restored here while 7 in the row above unclaims
       // the site. Level 0 means claimed and -1 unclaimed.
       EXPECT_EQ(rt::ArrayLoadInt(t.Vm(), s->WorldMap->SiteLevels, 2), 0);
       EXPECT_EQ(s->Worker1Job, 3);
       EXPECT_EQ(s->WorldMap->Worker1SiteWorkLeft, 6);
     },
     "the largest site work of the claim binds the worker again"},
    {{{"WorkerCount", 3}, {"Worker2Job", 9}, {"LevelUpLeft", 5}},
     [](SaveLoad&, scr::GameState* s) {
       EXPECT_EQ(s->Worker2Job, 9);
       EXPECT_EQ(s->LevelUpWorkLeft, 5);
     },
     "the base level-up goes back to the worker that held it"},
    {{{"WorkerCount", 2}, {"Worker2Job", 9}, {"LevelUpLeft", 5}},
     [](SaveLoad&, scr::GameState* s) {
       // Two workers are workers 0 and 1, so worker 2 is gone, and the level-up's work goes with
       // its job.
       EXPECT_EQ(s->Worker2Job, 0);
       EXPECT_EQ(s->LevelUpWorkLeft, 0);
     },
     "a level-up held by a worker no longer hired is dropped"},
    {{{"Worker0Site", 2}, {"SiteLevel2", 0}, {"Worker0Work", 6}},
     [](SaveLoad&, scr::GameState* s) {
       // Worker 0 has no job key in these rows: its claim is restored from Worker0Site and
       // Worker0Work.
       EXPECT_EQ(s->WorldMap->Worker0Site, 2);
       EXPECT_EQ(s->WorldMap->Worker0SiteWorkLeft, 6);
     },
     "worker 0 goes back to the site it was claiming, with the largest work of that claim"},
    {{{"Worker0Site", 2}, {"SiteLevel2", 0}, {"Worker0Work", 7}},
     [](SaveLoad&, scr::GameState* s) { EXPECT_EQ(s->WorldMap->Worker0Site, 0); },
     "more work than the claim takes leaves worker 0 off the site"},
    {{{"MapTierWord", 5}, {"CoreWord", (3 << 18) + 60}},
     [](SaveLoad&, scr::GameState* s) {
       EXPECT_EQ(s->BaseCore->ExpansionWorkLeft, 5);
       EXPECT_EQ(s->BaseCore->RateUpgradeWorkLeft, 0);
     },
     "worker 0 gets back only the first of its pending jobs: the expansion before the rate upgrade"},
    {{{"WorkerCount", 3}, {"Worker1Job", 12}, {"MapTierWord", 5}, {"CoreWord", (3 << 18) + 60}},
     [](SaveLoad&, scr::GameState* s) {
       // CoreWord carries the rate upgrade's work from bit 18 up, so 3 << 18 returns as 3. Worker
       // 1 holds that job, which leaves worker 0 free for the expansion, and both survive.
       EXPECT_EQ(s->BaseCore->ExpansionWorkLeft, 5);
       EXPECT_EQ(s->BaseCore->RateUpgradeWorkLeft, 3);
       EXPECT_EQ(s->Worker1Job, 12);
     },
     "the rate upgrade held by worker 1 goes back to it while worker 0 takes the expansion"},
    {{{"DemolitionWord", 9 * 512}},
     [](SaveLoad&, scr::GameState* s) { EXPECT_EQ(s->RefundKind, 0); },
     "kind 9 never waits for a refund"},
    {{{"DemolitionWord", 10 * 512}},
     [](SaveLoad&, scr::GameState* s) { EXPECT_EQ(s->RefundKind, 10); },
     "the main facility's refund is still owed"},
    {{{"DemolitionWord", 10 * 512 + 3 * 32 + 7}},
     [](SaveLoad&, scr::GameState* s) {
       EXPECT_EQ(s->RefundKind, 0);
       EXPECT_EQ(s->DemolitionKind, 0);
       EXPECT_EQ(s->DemolitionWorkLeft, 0);
     },
     "a running demolition and a pending refund together restore neither"},
    {{{"QueueEntry0", 0}, {"QueueEntry1", kSite2Entry}},
     [](SaveLoad& t, scr::GameState* s) { EXPECT_EQ(rt::ArrayLoadInt(t.Vm(), s->BuildQueue->Entries, 0), 0); },
     "the queue restore stops at the first empty entry"},
    {{{"QueueEntry0", kSite2Entry}},
     [](SaveLoad& t, scr::GameState* s) {
       EXPECT_EQ(rt::ArrayLoadInt(t.Vm(), s->BuildQueue->Entries, 0), kSite2Entry);
     },
     "a valid head entry is queued again"},
};

TEST_F(SaveLoad, WorkersJobsDemolitionAndQueueAreRestoredByTheirRules) {
  scr::GameState* built = NewState();
  BuildBase(built, true);
  built->MainFacility->OptionBits = 4 | 8;  // option 4 owned: more workers may be hired
  Save(DirectorOver(built));
  const Store base = Contents();
  // If the base did not load whole, a row could pass or fail because of the base and not because
  // of its own keys.
  ASSERT_EQ(LoadedAndSaved(), base) << "the base itself loads whole";
  for (const Restore& c : kRestores) {
    SCOPED_TRACE(c.reason);
    store().Clear();
    for (auto& [k, v] : base.ints) store().SetInt(k, v);
    for (auto& [k, v] : base.texts) store().SetString(k, v);
    // Written after the base so that the row's values win over the saved ones.
    for (auto& [k, v] : c.keys) store().SetInt(k, v);
    c.check(*this, Loaded()->State);
  }
}

// The day reference is carried over because a new game would otherwise take now, while the saved
// bases hold an earlier second. Whole stores could then not be compared. The call clears and
// refills the live store.
Store NewGameStore(SaveLoad& t, const std::string& dayReference) {
  t.store().Clear();
  t.store().SetString("DayReference", dayReference);
  return t.LoadedAndSavedPublic();
}

}  // namespace
}  // namespace orv::test
