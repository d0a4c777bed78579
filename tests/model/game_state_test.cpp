// A new game state and the read-only status queries over it: every initial
// value, the sub-objects it owns, whether a kind is built and idle, and the
// calendar read from the date code.
#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using GameStateModel = ModelTest;

// Builds each game state with the real constructor inside a registered VM, then checks it by
// reading its fields or by calling the queries in bodies. Where a query needs a particular
// situation, the test writes the fields directly or claims a site and clears the work counters, so
// no time has to be advanced. Each test makes its own state, but the steps inside one test build
// on each other and can't be reordered freely. Tile 0 stands for "not placed" and site level -1
// for "unclaimed" throughout, and the other test files start from the values fixed here.
TEST_F(GameStateModel, ANewStateHasEveryInitialValue) {
  scr::GameState* s = NewState();
  // The values are copied when the table is built, so it is a picture of the state straight after
  // the constructor. Some starting values aren't 0: the main facility has level 1 while its tile
  // is still 0, so its level can't tell whether it stands.
  struct Field {
    const char* name;
    int32_t value, expected;
  } fields[] = {
      {"StorageTier", s->StorageTier, 0},
      {"Kind15First", s->Kind15First, 0},
      {"UpkeepMinute", s->UpkeepMinute, 0},
      {"UpkeepOverdueSeen", s->UpkeepOverdueSeen, 0},
      {"UpkeepPayments", s->UpkeepPayments, 0},
      {"DateCode", s->DateCode, 10201},
      {"OneTimeUnlock", s->OneTimeUnlock, 0},
      {"HomeStage", s->HomeStage, 0},
      {"DayCountdown", s->DayCountdown, 86400},
      {"MainStock", s->MainStock, 60},
      {"BaseLevel", s->BaseLevel, 1},
      {"LevelUpWorkLeft", s->LevelUpWorkLeft, 0},
      {"MainPaused", s->MainPaused, 0},
      {"Worker1Job", s->Worker1Job, 0},
      {"Worker2Job", s->Worker2Job, 0},
      {"WorkerCount", s->WorkerCount, 1},
      {"BaseTile", s->BaseTile, 0},
      {"DemolitionKind", s->DemolitionKind, 0},
      {"DemolitionWorkLeft", s->DemolitionWorkLeft, 0},
      {"RefundKind", s->RefundKind, 0},
      {"BaseCore::SurplusStore", s->BaseCore->SurplusStore, 60},
      {"BaseCore::CycleProgress", s->BaseCore->CycleProgress, 0},
      {"BaseCore::RateUpgraded", s->BaseCore->RateUpgraded, 0},
      {"BaseCore::MapTier", s->BaseCore->MapTier, 1},
      {"BaseCore::ExpansionWorkLeft", s->BaseCore->ExpansionWorkLeft, 0},
      {"MainFacility::Level", s->MainFacility->Level, 1},
      {"MainFacility::Tile", s->MainFacility->Tile, 0},
      {"MainFacility::Option", s->MainFacility->Option, 0},
      {"MainFacility::OptionBits", s->MainFacility->OptionBits, 0},
      {"MainFacility::Boost", s->MainFacility->Boost, 0},
      {"HomeBase::Tile", s->Home->Tile, 0},
      {"Kind8Facility::Tile", s->Kind8Facility->Tile, 0},
      {"Kind6Producer::Stock", s->Kind6Producer->Stock, 0},
      {"Kind7Producer::Stock", s->Kind7Producer->Stock, 0},
      {"Kind13Producer::Stock", s->Kind13Producer->Stock, 0},
      {"Automation::Phase", s->Automation->Phase, 0},
      {"Fleet::Unlocked", s->Fleet->Unlocked, 0},
      {"Fleet::SelectedClass", s->Fleet->SelectedClass, 0},
      {"Expedition::TaskKind", s->Expedition->TaskKind, 0},
      {"Expedition::ChartNode", s->Expedition->ChartNode, 1},
      {"Expedition::LocationJobTimer", s->Expedition->LocationJobTimer, -1},
      {"Expedition::ServerSlot", s->Expedition->ServerSlot, 1},
      {"Expedition::SlotCount", s->Expedition->SlotCount, 1},
      {"Expedition::Activity", s->Expedition->Activity, 0},
      {"Expedition::HomeLocation", s->Expedition->HomeLocation, 2},
      {"Expedition::Returning", s->Expedition->Returning, 0},
      {"WorldMap::FavouredSite", s->WorldMap->FavouredSite, 0},
      {"WorldMap::Seed", s->WorldMap->Seed, 1},
      {"WorldMap::Worker0Site", s->WorldMap->Worker0Site, 0},
  };
  // EXPECT rather than ASSERT, so that one wrong value doesn't hide the others; the name tells
  // which row failed.
  for (const auto& f : fields) EXPECT_EQ(f.value, f.expected) << f.name;

  // The order matters here: index i has to be the building of kind 14 + i, as in kLargeSpots.
  const scr::LargeBuilding* large[] = {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building,
                                       s->Kind18Building};
  for (int32_t i = 0; i < 5; ++i) {
    // Stops the test before a null building is read in the next lines.
    ASSERT_NE(large[i], nullptr);
    EXPECT_EQ(large[i]->Kind, 14 + i) << "the large buildings hold kinds 14 to 18 in order";
    EXPECT_EQ(large[i]->Tile, 0);
    for (int32_t j = 0; j < i; ++j) EXPECT_NE(large[i], large[j]) << "one object each";
  }
  // Unclaimed is -1, not 0, so code that works out a change of level has to treat -1 specially;
  // the offline tests count it as 0.
  for (int32_t site = 1; site <= 4; ++site) EXPECT_EQ(At(s->WorldMap->SiteLevels, site), -1) << "site " << site << " unclaimed";
  EXPECT_EQ(At(s->WorldMap->SiteLevels, 0), 0) << "entry 0 is never a site";

  // Site numbers start at 1, so the four sites need an array of length 5 with entry 0 unused.
  struct Array {
    const char* name;
    bk::ArrayObject* array;
    int32_t length;
  } arrays[] = {
      {"CalendarValues", s->CalendarValues, 11},     {"BuildQueue::Entries", s->BuildQueue->Entries, 3},
      {"Automation::Slots", s->Automation->Slots, 10}, {"Expedition::LocationStates", s->Expedition->LocationStates, 11},
      {"Expedition::LocationValues", s->Expedition->LocationValues, 11}, {"WorldMap::Tiles", s->WorldMap->Tiles, 9},
      {"WorldMap::SiteLevels", s->WorldMap->SiteLevels, 5},
  };
  for (const auto& a : arrays) {
    ASSERT_NE(a.array, nullptr) << a.name;
    EXPECT_EQ(Length(a.array), a.length) << a.name;
    // These two arrays are left out by pointer because the constructor fills them with other
    // values: the generated tiles and the -1 of unclaimed sites. The rest must be zero throughout.
    if (a.array != s->WorldMap->Tiles && a.array != s->WorldMap->SiteLevels) {
      for (int32_t i = 0; i < a.length; ++i) EXPECT_EQ(At(a.array, i), 0) << a.name << "[" << i << "]";
    }
  }
}

// The fixture's fixed building spots were chosen to keep clear of the sites of this one map. If
// the generated tiles change, this test fails first and explains refused placements in other
// tests.
TEST_F(GameStateModel, ANewStateCarriesTheMapOfSeedOneAroundTileZero) {
  scr::GameState* s = NewState();
  // Entries 0 to 4 must equal kSiteTiles in the fixture, which the claims in other tests pass as
  // the site's tile; change both together.
  const int32_t tiles[9] = {0, 2062, 1837, 800, 2908, 3019, 715, 3057, 753};
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(At(s->WorldMap->Tiles, i), tiles[i]) << "tile entry " << i;
  EXPECT_EQ(s->WorldMap->BonusSite, 4);
}

TEST_F(GameStateModel, TheOfflineReportStartsEmpty) {
  auto* report = static_cast<scr::OfflineReport*>(vm.NewInstance(rt::TypeTable[ty::OfflineReport]));
  bodies::OfflineReport_ctor(vm, report);
  ASSERT_NE(report->Deltas, nullptr);
  EXPECT_EQ(Length(report->Deltas), 10);
  EXPECT_EQ(report->SecondsAway, 0);
}

// Site n is kind n + 1, so claiming site 2 makes kind 3 answer with 1837, while kind 2 answers 0
// although the map already holds 2062 for site 1.
TEST_F(GameStateModel, TileOfKindNamesOnlyWhatStandsOrIsClaimed) {
  scr::GameState* s = NewState();
  ClaimAndFinish(s, 2);
  // Arbitrary, distinct tiles written past the placement checks, so that an answer taken from the
  // wrong object shows.
  s->Home->Tile = 111;
  s->Kind18Building->Tile = 222;
  struct Case {
    int32_t kind, tile;
    const char* why;
  } cases[] = {
      {1, 111, "the home"},
      {3, kSiteTiles[2], "a claimed site"},
      {2, 0, "an unclaimed site, although its tile is known"},
      {18, 222, "a large building"},
      {14, 0, "a large building not placed"},
      {9, 0, "a job without a tile"},
      {11, 0, "a job without a tile"},
      {12, 0, "a job without a tile"},
      {19, 0, "a job without a tile"},
      {0, 0, "no kind"},
      {20, 0, "no kind"},
  };
  for (const auto& c : cases) EXPECT_EQ(bodies::GameState_TileOfKind(vm, s, c.kind), c.tile) << c.why;
  // Runs one past each end of the kinds 1 to 19. The four jobs accepted here are the ones the
  // table above lists as having no tile, so the two queries have to agree.
  for (int32_t kind = 0; kind <= 20; ++kind)
    EXPECT_EQ(bodies::GameState_IsUnplacedJob(vm, s, kind) != 0, kind == 9 || kind == 11 || kind == 12 || kind == 19) << kind;
}

// Each step changes a field or two and asks again, so a changed answer can be traced to that
// change.
TEST_F(GameStateModel, BuiltAndIdleNeedsTheWorkDone) {
  scr::GameState* s = NewState();
  s->MainStock = 500;
  // ClaimAndFinish isn't used because the state between claim and finish is what the next two
  // checks need.
  ASSERT_TRUE(bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, 2, kSiteTiles[2]));
  EXPECT_FALSE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 3)) << "a site still being claimed is not idle";
  EXPECT_FALSE(bodies::GameState_IsSite2Ready(vm, s)) << "nor ready";
  // Clears the work counters and frees the workers but leaves the site's level alone, so the site
  // stays claimed and now counts as idle.
  FinishWork(s);
  EXPECT_TRUE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 3));
  EXPECT_TRUE(bodies::GameState_IsSite2Ready(vm, s));

  s->BaseCore->RateUpgradeWorkLeft = 5;
  EXPECT_FALSE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 12)) << "the rate upgrade while it runs";
  s->BaseCore->RateUpgradeWorkLeft = 0;
  s->BaseCore->RateUpgraded = 1;
  EXPECT_TRUE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 12)) << "and after it";

  // Placed, at a high level and with no level-up running: nothing is left that could make kinds 9
  // and 11 busy, so the false answers come from the kinds themselves.
  s->MainFacility->Tile = Tile(kMainSpot);
  s->MainFacility->Level = 5;
  s->LevelUpWorkLeft = 0;
  EXPECT_FALSE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 9)) << "kinds 9 and 11 are never idle";
  EXPECT_FALSE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 11));

  // Index 1 is the spot of kind 15, since the spots start at kind 14.
  s->Kind15Building->Tile = Tile(kLargeSpots[1]);
  s->Kind15Building->BuildWorkLeft = 3;
  EXPECT_FALSE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 15)) << "a large building under construction";
  s->Kind15Building->BuildWorkLeft = 0;
  EXPECT_TRUE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 15));
  // No expansion work is left at this point, so the false answer comes from map tier 1 alone; tier
  // 2 turns it to true.
  EXPECT_FALSE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 19)) << "the map is not expanded";
  s->BaseCore->MapTier = 2;
  EXPECT_TRUE(bodies::GameState_IsKindBuiltAndIdle(vm, s, 19));
}

// Options 1 to 3 each answer to one bit, worth 1, 2 and 4. Option 4 is a comparison with 8 instead
// of a bit test.
TEST_F(GameStateModel, OptionBitsAreReadThroughSignedRemainders) {
  scr::GameState* s = NewState();
  scr::MainFacility* main = s->MainFacility;
  // The loop goes on to 16 because that is the first value where the two readings of option 4
  // part: 16 has the bit worth 8 clear, yet option 4 must answer true. Up to 15 both readings
  // agree.
  for (int32_t bits = 0; bits <= 16; ++bits) {
    main->OptionBits = bits;
    EXPECT_EQ(bodies::MainFacility_HasOption(vm, main, 1) != 0, bits % 2 == 1) << bits;
    EXPECT_EQ(bodies::MainFacility_HasOption(vm, main, 2) != 0, (bits & 2) != 0) << bits;
    EXPECT_EQ(bodies::MainFacility_HasOption(vm, main, 3) != 0, (bits & 4) != 0) << bits;
    EXPECT_EQ(bodies::MainFacility_HasOption(vm, main, 4) != 0, bits >= 8) << "option 4 for bits 8 and up: " << bits;
  }
  main->OptionBits = 0;
  EXPECT_FALSE(bodies::MainFacility_IsOptionAvailable(vm, main, 2)) << "option 2 follows option 1";
  EXPECT_FALSE(bodies::MainFacility_IsOptionAvailable(vm, main, 4)) << "option 4 follows option 3";
  EXPECT_TRUE(bodies::MainFacility_IsOptionAvailable(vm, main, 3));
  // 1 | 4 is 5, options 1 and 3 held, which opens options 2 and 4. Option 3 was open with no bits
  // at all.
  main->OptionBits = 1 | 4;
  EXPECT_TRUE(bodies::MainFacility_IsOptionAvailable(vm, main, 2));
  EXPECT_TRUE(bodies::MainFacility_IsOptionAvailable(vm, main, 4));

  // The bits are still 5 here, without option 4, and the kind-8 facility has no tile. The lines
  // below supply both and leave the construction as the last obstacle.
  EXPECT_FALSE(bodies::GameState_IsKind8OptionActive(vm, s));
  main->OptionBits = 8;
  s->Kind8Facility->Tile = Tile(kKind8Spot);
  s->Kind8Facility->BuildWorkLeft = 1;
  EXPECT_FALSE(bodies::GameState_IsKind8OptionActive(vm, s)) << "the kind-8 facility still being built";
  s->Kind8Facility->BuildWorkLeft = 0;
  EXPECT_TRUE(bodies::GameState_IsKind8OptionActive(vm, s));
}

TEST_F(GameStateModel, StatusCodeTestsInItsOrder) {
  scr::GameState* s = NewState();
  // The first condition that holds decides the code. Each row from the second to the sixth
  // switches off one more cause and leaves the later ones on, so two tests in the wrong order
  // would give another code. busy is an amount of work, not a flag, which is why -3 counts as
  // none.
  struct Case {
    int32_t built, busy, paused, full, low, code;
    const char* why;
  } cases[] = {
      {0, 5, 1, 1, 1, 1, "not built comes first"},
      {1, 5, 1, 1, 1, 2, "then busy"},
      {1, 0, 1, 1, 1, 3, "then paused"},
      {1, 0, 0, 1, 1, 4, "full before low input"},
      {1, 0, 0, 0, 1, 5, "low input"},
      {1, 0, 0, 0, 0, 0, "ready"},
      {1, -3, 0, 0, 0, 0, "no busy work below 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(bodies::GameState_StatusCode(vm, s, c.built, c.busy, c.paused, c.full, c.low), c.code) << c.why;
}

TEST_F(GameStateModel, DateCodeGivesYearPhaseAndDay) {
  scr::GameState* s = NewState();
  // The code is year * 10000 + phase * 100 + day. For 500712 that gives 500712 / 10000 = 50, 5007
  // % 100 = 7 and 500712 % 100 = 12; the year may have more than one digit.
  struct Case {
    int32_t code, year, phase, day;
  } cases[] = {{10201, 1, 2, 1}, {31005, 3, 10, 5}, {500712, 50, 7, 12}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    s->DateCode = c.code;
    EXPECT_EQ(bodies::GameState_DateYear(vm, s), c.year) << c.code;
    EXPECT_EQ(bodies::GameState_DatePhase(vm, s), c.phase) << c.code;
    EXPECT_EQ(bodies::GameState_DateDay(vm, s), c.day) << c.code;
  }
  // 0 means that no site is favoured. Phase 2, where a new game starts, gives 0 and so agrees with
  // the initial FavouredSite; phase 8 gives site 1, which GiveClockWork in the fixture relies on.
  const int32_t favoured[11] = {0, 1, 0, 3, 0, 2, 4, 4, 1, 3, 2};  // by phase 0..10
  for (int32_t phase = 0; phase <= 10; ++phase) EXPECT_EQ(bodies::GameState_PhaseFavouredSite(vm, s, phase), favoured[phase]) << phase;
  // The first phase past the table answers 0 as well.
  EXPECT_EQ(bodies::GameState_PhaseFavouredSite(vm, s, 11), 0);
}

// The tile lies 3 below the anchor on both axes: (-3, 2) gives (-6, -1) and (6, 6) gives (3, 3).
// Two stages are checked so that a fixed result can't pass.
TEST_F(GameStateModel, HomeAnchorTileCentresAFootprintOnTheAnchor) {
  scr::GameState* s = NewState();
  EXPECT_EQ(bodies::GameState_HomeAnchorTile(vm, s), Tile({-6, -1})) << "stage 0: anchor (-3, 2)";
  s->HomeStage = 5;
  EXPECT_EQ(bodies::GameState_HomeAnchorX(vm, s), 6);
  EXPECT_EQ(bodies::GameState_HomeAnchorY(vm, s), 6);
  EXPECT_EQ(bodies::GameState_HomeAnchorTile(vm, s), Tile({3, 3}));
}

}  // namespace
}  // namespace orv::test
