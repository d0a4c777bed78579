// The catch-up of the time the game was closed and its report: the changes
// of stocks, sites, counts and levels, the kinds that became ready, a
// research finished while away and the state of the control centre's upkeep.
#include <algorithm>
#include <functional>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// Runs a game state through ApplyOffline and checks the report it fills in against the state
// before and after. A state is built, given the situation to test and then advanced by the seconds
// away, so anything written to it must come before that call. The report holds ten deltas,
// separate level changes, a mask of kinds that became ready, a research flag and an upkeep state.
// Each case uses a fresh state and a fresh report.
class Offline : public ModelTest {
 protected:
  scr::OfflineReport* NewReport() {
    auto* report = static_cast<scr::OfflineReport*>(vm.NewInstance(rt::TypeTable[ty::OfflineReport]));
    bodies::OfflineReport_ctor(vm, report);
    return report;
  }
  // Returns void because ASSERT_TRUE requires it. A refusal leaves only this helper, not the
  // calling test, and prints the reason the queue gives.
  void Enqueue(scr::GameState* s, int32_t kind, int32_t tile) {
    ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, kind, tile))
        << TextOf(bodies::PlacedItemList_WhyNotEnqueue(vm, s->BuildQueue, s, kind, tile));
  }
  // Copies the deltas so that all ten can be compared at once. Their order is main stock, sites 1
  // to 4, the stocks of kinds 6, 7 and 13, then the counts of kinds 14 and 15.
  std::vector<int32_t> Deltas(scr::OfflineReport* r) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < 10; ++i) out.push_back(At(r->Deltas, i));
    return out;
  }
  // A built base with an active control centre and units to pay with.
  scr::GameState* ActiveBase() {
    // FullBase leaves kind 17 at level 2, which is what makes it active. Kinds 14 and 15 supply
    // the units its upkeep is paid with, so both get 20.
    scr::GameState* s = FullBase();
    s->Kind14Building->Count = s->Kind15Building->Count = 20;
    return s;
  }
};

TEST_F(Offline, AbsencesBelowTwoMinutesAreRunButNotReported) {
  // Two seconds counts either side of the limit. 119 seconds still move the stock to 60 + 2 * 119
  // = 298 but leave the report blank; 120 seconds give 300 and a delta of 240.
  struct Case {
    int32_t seconds;
    int32_t mainStock;  // two a second from 60
    int32_t secondsAway, mainDelta;
  } cases[] = {
      {119, 298, 0, 0},
      {120, 300, 120, 240},
  };
  for (const Case& c : cases) {
    scr::GameState* s = NewState();
    scr::OfflineReport* report = NewReport();
    // Taken from a second, untouched report, so the comparison covers every integer field and the
    // deltas as well, not just the two read below.
    const auto emptyReport = Snapshot(NewReport());
    bodies::OfflineReport_ApplyOffline(vm, report, s, c.seconds);
    EXPECT_EQ(s->MainStock, c.mainStock) << c.seconds;
    EXPECT_EQ(report->SecondsAway, c.secondsAway) << c.seconds;
    EXPECT_EQ(At(report->Deltas, 0), c.mainDelta) << c.seconds;
    if (c.secondsAway == 0) { EXPECT_EQ(Snapshot(report), emptyReport) << "the report stays empty"; }
  }
}

// Five minutes away from a new game with three queued constructions: the
// home, the claim of site 1 and the kind-6 producer all start and finish.
TEST_F(Offline, ACatchUpReportsItsChangesAndTheKindsThatBecameReady) {
  scr::GameState* s = NewState();
  // Kinds go into the queue, not site numbers: site 1 is kind 2. The three entries fill the queue,
  // whose length is 3.
  Enqueue(s, 1, Tile(kHomeSpot));
  Enqueue(s, 2, kSiteTiles[1]);
  Enqueue(s, 6, Tile(kKind6Spot));
  scr::OfflineReport* report = NewReport();
  bodies::OfflineReport_ApplyOffline(vm, report, s, 300);
  EXPECT_EQ(report->SecondsAway, 300);
  // 60 -> 153 main stock, site 1 from unclaimed (counted 0) to 288, 134 kind-6 units.
  EXPECT_EQ(Deltas(report), (std::vector<int32_t>{93, 288, 0, 0, 0, 134, 0, 0, 0, 0}));
  // Kind k is bit k - 1, so kinds 1, 2 and 6 give 1, 2 and 32, together 35.
  EXPECT_EQ(report->IdleKindsMask, 1 | 2 | 32) << "the home, site 1 and the kind-6 producer";
  struct Kind {
    int32_t k;
    bool finished;
  } kinds[] = {{1, true}, {2, true}, {3, false}, {6, true}, {7, false}, {9, false}, {19, false}};
  for (const Kind& k : kinds) EXPECT_EQ(bodies::OfflineReport_HasKind(vm, report, k.k) != 0, k.finished) << k.k;
  EXPECT_EQ(report->BaseLevelDelta, 0);
  EXPECT_EQ(report->MainFacilityLevelDelta, 0);
  EXPECT_EQ(report->Kind17LevelDelta, 0);
  EXPECT_EQ(report->OptionFinished, 0);
  EXPECT_EQ(report->UpkeepState, 0);
}

// Ten minutes away from a full base whose producers and large buildings
// all run: each change the report holds is the change a plain run of the
// same state makes.
TEST_F(Offline, EveryChangeOfAFullBaseIsReported) {
  // The first ten entries follow the order of the report's deltas, so one index serves both.
  // Entries 10 and 11 are the kind-17 level and the kind-18 count, which the report keeps in
  // fields of their own. Unclaimed sites count as 0, as they do in the report.
  const auto values = [this](scr::GameState* s) {
    std::vector<int32_t> v = {s->MainStock};
    for (int32_t site = 1; site <= 4; ++site) v.push_back(std::max(At(s->WorldMap->SiteLevels, site), 0));
    v.insert(v.end(), {s->Kind6Producer->Stock, s->Kind7Producer->Stock, s->Kind13Producer->Stock, s->Kind14Building->Count,
                       s->Kind15Building->Count, s->Kind17Building->Count, s->Kind18Building->Count, s->BaseLevel, s->MainFacility->Level});
    return v;
  };
  // Called twice to get two equal states. FullBase ends with empty stocks, so they are given
  // starting amounts here, and the sites get the distinct levels 5, 10, 15 and 20.
  const auto prepare = [this] {
    scr::GameState* s = ActiveBase();
    s->MainStock = 200;
    s->Kind6Producer->Stock = 10;
    s->Kind18Building->Count = 0;
    for (int32_t site = 1; site <= 4; ++site) SetAt(s->WorldMap->SiteLevels, site, 5 * site);
    s->UpkeepPayments = 2;  // the next payment on time raises the control centre
    return s;
  };
  // Serves as the measure for the report. The values have to be read before and after the advance
  // because it changes the state in place.
  scr::GameState* plain = prepare();
  const std::vector<int32_t> before = values(plain);
  bodies::GameState_AdvanceTime(vm, plain, 600);
  const std::vector<int32_t> after = values(plain);

  // A second state is needed, since the first has already lived through its 600 seconds.
  scr::GameState* away = prepare();
  scr::OfflineReport* report = NewReport();
  bodies::OfflineReport_ApplyOffline(vm, report, away, 600);
  const char* names[] = {"main stock", "site 1", "site 2", "site 3", "site 4", "kind-6 stock", "kind-7 stock", "kind-13 stock",
                         "kind-14 count", "kind-15 count"};
  for (int32_t i = 0; i < 10; ++i) {
    // Without this check a value that stood still would match a delta of 0 and prove nothing.
    EXPECT_NE(after[i], before[i]) << names[i] << ": the case must change it";
    EXPECT_EQ(At(report->Deltas, i), after[i] - before[i]) << names[i];
  }
  EXPECT_EQ(report->Kind17LevelDelta, after[10] - before[10]);
  EXPECT_NE(after[11] - before[11], 0) << "the kind-18 count must change";
  // The two changes must differ, or a report that swapped the two fields would still pass.
  EXPECT_NE(after[11] - before[11], after[10] - before[10]) << "and not as the control centre's level does";
  EXPECT_EQ(report->Kind18CountDelta, after[11] - before[11]);
  EXPECT_EQ(report->BaseLevelDelta, 0);
  EXPECT_EQ(report->MainFacilityLevelDelta, 0);
}

TEST_F(Offline, LevelsAndResearchFinishedWhileAway) {
  // Each row builds its own state, because the cases need different bases. The mask is 0 in all of
  // them: a level-up, a research or a demolition makes no kind newly ready.
  struct Case {
    const char* why;
    std::function<scr::GameState*()> make;
    int32_t seconds;
    int32_t baseLevel, mainLevel, kind17Level, option, mask;
  } cases[] = {
      {"a base level-up under way", [this] {
         scr::GameState* s = NewState();
         BuildBase(s, false);
         s->MainStock = 40;
         // EXPECT and not ASSERT, as an ASSERT can't be used in a function that returns a value.
         EXPECT_TRUE(bodies::GameState_StartLevelUp(vm, s));
         return s;
       }, 200, 1, 0, 0, 0, 0},
      {"a main-facility level-up under way", [this] {
         scr::GameState* s = NewState();
         BuildBase(s, true);
         s->Kind7Producer->Stock = 2;
         EXPECT_TRUE(bodies::MainFacility_StartLevelUp(vm, s->MainFacility, s));
         return s;
       }, 200, 0, 1, 0, 0, 0},
      {"research started before the absence and finished during it", [this] {
         scr::GameState* s = NewState();
         BuildBase(s, true);
         s->Kind7Producer->Stock = 2;
         EXPECT_TRUE(bodies::MainFacility_StartOption(vm, s->MainFacility, s, 1));
         return s;
       }, 200, 0, 0, 0, 1, 0},
      {"research that outlasts the absence", [this] {
         scr::GameState* s = NewState();
         BuildBase(s, true);
         // Written directly instead of started, so that the timer can be set to 500, well past the
         // 200 seconds away. Bit 1 is held because option 2 follows option 1.
         s->MainFacility->Option = 2;
         s->MainFacility->OptionBits = 1;
         s->MainFacility->OptionTimer = 500;
         return s;
       }, 200, 0, 0, 0, 0, 0},
      {"research finished before the absence", [this] {
         scr::GameState* s = NewState();
         BuildBase(s, true);
         // An option already held must not be reported: the flag tells of research that ended
         // during the absence, not of what the base owns.
         s->MainFacility->OptionBits = 1;
         return s;
       }, 200, 0, 0, 0, 0, 0},
      {"the third payment on time raises the control centre", [this] {
         scr::GameState* s = ActiveBase();
         // Two payments are already counted, so the next one on time is the third. The shortest
         // absence that is reported, 120 seconds, is long enough for it.
         s->UpkeepPayments = 2;
         return s;
       }, 120, 0, 0, 1, 0, 0},
      // Left out of both snapshots, the kind being demolished neither
      // counts as ready at the start nor as lost at the end.
      {"a demolition that ends while away", [this] {
         scr::GameState* s = NewState();
         BuildBase(s, false);
         EXPECT_TRUE(bodies::GameState_StartDemolition(vm, s, 7, Tile(kKind7Spot)));
         return s;
       }, 200, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    scr::GameState* s = c.make();
    scr::OfflineReport* report = NewReport();
    bodies::OfflineReport_ApplyOffline(vm, report, s, c.seconds);
    EXPECT_EQ(report->BaseLevelDelta, c.baseLevel) << c.why;
    EXPECT_EQ(report->MainFacilityLevelDelta, c.mainLevel) << c.why;
    EXPECT_EQ(report->Kind17LevelDelta, c.kind17Level) << c.why;
    EXPECT_EQ(report->OptionFinished, c.option) << c.why;
    EXPECT_EQ(report->IdleKindsMask, c.mask) << c.why;
  }
}

TEST_F(Offline, TheUpkeepState) {
  // State 0 means nothing was overdue, 1 that an overdue payment was made during the absence, and
  // 2 that it was still open at the end. The last row sets the overdue flag beforehand and expects
  // 0, so the catch-up can't take over what an earlier run left there.
  struct Case {
    const char* why;
    std::function<void(scr::GameState*)> set;
    int32_t state;
  } cases[] = {
      {"paid on time throughout", [](scr::GameState*) {}, 0},
      {"overdue at load and paid in the first second", [](scr::GameState* s) { s->UpkeepMinute = 60; }, 1},
      {"overdue at load and paid once units came in", [](scr::GameState* s) {
         s->UpkeepMinute = 60;
         // Kind 15 has too few units at first but isn't paused, so it goes on producing until the
         // payment can be made.
         s->Kind15Building->Count = 1;
       }, 1},
      {"falls due while away with nothing to pay", [](scr::GameState* s) {
         s->Kind14Building->Count = s->Kind15Building->Count = 0;
         // Pausing both keeps new units from coming in; with the counts alone at 0 the payment
         // might still be made later.
         s->Kind14Building->Paused = s->Kind15Building->Paused = 1;
       }, 2},
      {"overdue at load and never paid", [](scr::GameState* s) {
         s->UpkeepMinute = 60;
         // Kind 15 keeps its 20 units here, yet the upkeep stays unpaid: a lack of kind-14 units
         // alone is enough to block it.
         s->Kind14Building->Count = 0;
         s->Kind14Building->Paused = 1;
       }, 2},
      {"a stale flag from an earlier run does not count", [](scr::GameState* s) { s->UpkeepOverdueSeen = 1; }, 0},
  };
  for (const Case& c : cases) {
    scr::GameState* s = ActiveBase();
    c.set(s);
    scr::OfflineReport* report = NewReport();
    bodies::OfflineReport_ApplyOffline(vm, report, s, 300);
    EXPECT_EQ(report->UpkeepState, c.state) << c.why;
  }
}

TEST_F(Offline, WhichKindsTheMaskHolds) {
  // 31 holds the bits of kinds 1 to 5, so kind 6 is missing, while 32 is exactly its bit. The
  // value (1 << 19) - 1 holds kinds 1 to 19 and not 20. With -1 every bit is set, and kind 32
  // still answers false although its bit would be the topmost one.
  struct Case {
    int32_t mask, k;
    bool has;
  } cases[] = {
      {1, 1, true},      {1, 0, true},  // kinds of 1 or less read the lowest bit
      {1, -5, true},     {2, 1, false}, {32, 6, true},  {31, 6, false},
      {1 << 18, 19, true}, {(1 << 19) - 1, 20, false},
      {-1, 32, false},   {-1, 40, false},  // beyond the mask's bits
  };
  for (const Case& c : cases) {
    scr::OfflineReport* report = NewReport();
    // The mask is written straight into an empty report, so HasKind is tested without running a
    // catch-up.
    report->IdleKindsMask = c.mask;
    EXPECT_EQ(bodies::OfflineReport_HasKind(vm, report, c.k) != 0, c.has) << c.mask << " " << c.k;
  }
}

}  // namespace
}  // namespace orv::test
