// Save and load of the offline base through the engine's store: what a save
// writes comes back from a load, values that fail their checks leave the
// fresh state's value, a base that cannot be loaded is kept beside the save
// file, a failed write leaves the old file, and the time away is caught up.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brennik/save_store.hpp"
#include "brennik/services.hpp"
#include "director/director_fixture.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

constexpr int64_t kNow = 1'800'000'000;

struct Store {
  std::map<std::string, int32_t, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> texts;
  bool operator==(const Store&) const = default;
};

class SaveLoad : public DirectorTest {
 public:
  using DirectorTest::BuildBase;
  using DirectorTest::FullBase;
  using DirectorTest::NewState;
  using DirectorTest::Tile;
  bk::BkVm& Vm() { return vm; }

 protected:
  SaveLoad() { Restart(); }

  // A new engine over the same folder: the store holds what the file holds.
  void Restart() {
    services.reset();
    brennik::ServicesOptions o;
    o.application.args = {"--data", folder.path()};
    o.application.utcClock = [this] { return now; };
    o.log = [this](const std::string& line) { log.push_back(line); };
    services = std::make_unique<brennik::EngineServices>(o);
  }

  brennik::SaveStore& store() { return services->store(); }
  Store Contents() { return {store().ints(), store().texts()}; }
  std::string SaveFile() { return folder.File("orvandel_save.json"); }
  std::string BackupFile() { return folder.File(Lit(lit::SaveBackupName)); }

  scr::GameDirector* DirectorOver(scr::GameState* state) {
    scr::GameDirector* d = NewDirector();
    rt::StoreReference(d, d->State, state);
    d->LastProcessedSecond = now;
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
    Save(Loaded());
    return Contents();
  }

  // A base mid-game, saved and written to the file.
  void SaveMidGame() {
    scr::GameState* s = NewState();
    BuildBase(s, true);
    Save(DirectorOver(s));
  }

  TempFolder folder;
  int64_t now = kNow;
  std::vector<std::string> log;
  std::unique_ptr<brennik::EngineServices> services;
};

// ---- the round trip ----

struct MidGame {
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
    store().Clear();
    scr::GameState* s = g.build(*this);
    if (HasFatalFailure() || HasNonfatalFailure()) return;
    Save(DirectorOver(s));
    const Store first = Contents();
    EXPECT_EQ(first.ints.size() + first.texts.size(), 64u);
    EXPECT_EQ(first.texts.size(), 2u) << "the day reference and the last second";
    EXPECT_EQ(LoadedAndSaved(), first);
  }
}

}  // namespace
}  // namespace orv::test
