// The supply clock, the demand it is set against, one whole second of a
// small base, and the growth of the claimed sites.
#include <functional>
#include <string>
#include <vector>

#include "model/model_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

using Supply = ModelTest;
using Prepare = std::function<void(scr::GameState*)>;

// The working flags of consecutive seconds, as 'W' (working) and '.' (not).
std::string Seconds(bk::BkVm& vm, scr::GameState* s, int32_t count) {
  std::string out;
  // Each call advances the same state by one step, so surplus and progress carry over from one
  // character to the next and the string reads as a history.
  for (int32_t i = 0; i < count; ++i) out += bodies::BaseCore_StepCycle(vm, s->BaseCore, s) ? 'W' : '.';
  return out;
}

// A second works outright when store plus rate covers the demand, and what is left over goes back
// into the store, at most 60. Otherwise the store is emptied and the covered share is added to the
// progress in thousandths; reaching 1000 makes a working second and takes 1000 off. Against 30
// that gives 333, 666, 999, then 1332, which works and leaves 332.
TEST_F(Supply, WorkingSecondsFollowTheShareOfDemandCovered) {
  // A fresh state demands only the main stock's growth: base level + 1.
  struct Case {
    const char* why;
    int32_t surplus, demand, rateUpgradeLeft;
    std::string seconds;
    // Both are read after the last character of the string. In the rate upgrade case the first
    // second leaves 555 (10 of 18), and the two covered seconds after it do not touch that
    // progress.
    int32_t surplusAfter, progressAfter;
  } cases[] = {
      {"supply 10 against 20 works every second second", 0, 20, 0, ".W.W.W", 0, 0},
      {"against 30 progress climbs by 333: the 4th second is the first, then every 3rd", 0, 30, 0, "...W..W..W", 0, 330},
      {"a surplus above 60 is cut to 60", 60, 2, 0, "WWW", 60, 0},
      {"a stored surplus carries the base through short seconds", 60, 40, 0, "WW...W", 0, 0},
      {"a short second empties the store: 5 + 10 against 30", 5, 30, 0, ".", 0, 500},
      {"the second the rate upgrade finishes still supplies 10, the next 18", 0, 18, 1, ".WW", 0, 555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = NewState();
    // The main stock's growth is the only demand here and asks base level + 1, so a wanted demand
    // of 20 needs level 19.
    s->BaseLevel = c.demand - 1;
    s->BaseCore->SurplusStore = c.surplus;
    s->BaseCore->RateUpgradeWorkLeft = c.rateUpgradeLeft;
    // Asserted rather than expected: the working pattern means nothing if the state asks for a
    // different demand than the case names.
    ASSERT_EQ(bodies::BaseCore_Demand(vm, s->BaseCore, s), c.demand);
    // The length of the expected string also sets how many seconds run.
    EXPECT_EQ(Seconds(vm, s, static_cast<int32_t>(c.seconds.size())), c.seconds);
    EXPECT_EQ(s->BaseCore->SurplusStore, c.surplusAfter);
    EXPECT_EQ(s->BaseCore->CycleProgress, c.progressAfter);
  }
}

// The two bonuses add up independently: the second map tier gives 4 and the upgrade 8, so both
// together make 10 + 4 + 8 = 22. The base rate includes the tier but not the upgrade.
TEST_F(Supply, RateDependsOnTheMapTierAndTheUpgrade) {
  struct Case {
    int32_t mapTier, upgraded, base, rate;
  } cases[] = {{1, 0, 10, 10}, {2, 0, 14, 14}, {1, 1, 10, 18}, {2, 1, 14, 22}};
  for (const Case& c : cases) {
    // Tier and upgrade are packed into one number for the failure message: 21 is tier 2 with the
    // upgrade.
    SCOPED_TRACE(c.mapTier * 10 + c.upgraded);
    scr::GameState* s = NewState();
    s->BaseCore->MapTier = c.mapTier;
    s->BaseCore->RateUpgraded = c.upgraded;
    EXPECT_EQ(bodies::BaseCore_SupplyRateBase(vm, s->BaseCore), c.base);
    EXPECT_EQ(bodies::BaseCore_SupplyRate(vm, s->BaseCore), c.rate);
  }
}

// The full base asks 21, and most cases take one part out and check the drop: 2 for a site or a
// producer, 4 for kinds 14 and 15 together, 1 for kind 18. A part that only lacks its input keeps
// its share, as the starved kind-7 producer shows.
TEST_F(Supply, DemandCountsWhatIsReadyToGrowOrProduce) {
  struct Case {
    const char* why;
    bool fullBase;
    Prepare prepare;
    int32_t demand;
  } cases[] = {
      {"a new base: the main stock's growth at level 1", false, [](scr::GameState*) {}, 2},
      {"a paused main stock asks nothing", false, [](scr::GameState* s) { s->MainPaused = 1; }, 0},
      {"nor one at its cap", false, [](scr::GameState* s) { s->MainStock = 500; }, 0},
      {"nor one whose base level-up is running", false, [](scr::GameState* s) { s->LevelUpWorkLeft = 4; }, 0},
      {"every part of a full base: 2 main, 4 sites, 3 producers, kinds 14, 15 and 18", true, [](scr::GameState*) {}, 2 + 8 + 6 + 5},
      {"a site being claimed does not grow", true, [](scr::GameState* s) { s->WorldMap->Worker1Site = 2; }, 19},
      {"a site at the cap does not grow", true, [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 4, 500); }, 19},
      {"paused sites ask nothing", true, [](scr::GameState* s) { s->BaseCore->SitesPaused = 1; }, 13},
      {"a starved kind-7 producer still counts", true, [](scr::GameState* s) { s->Kind6Producer->Stock = 0; }, 21},
      {"a paused, a full and an unfinished producer do not", true,
       [](scr::GameState* s) {
         // Three different reasons to drop out, one per producer, so each must take off its own 2
         // to get from 21 to 15.
         s->Kind6Producer->Paused = 1;
         s->Kind7Producer->Stock = 150;
         s->Kind13Producer->BuildWorkLeft = 3;
       },
       15},
      {"kind 18 stops while the upkeep is overdue", true, [](scr::GameState* s) { s->UpkeepMinute = 60; }, 20},
      {"kinds 14 and 15 at their capacity", true,
       [](scr::GameState* s) { s->Kind14Building->Count = s->Kind15Building->Count = 250; }, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = c.fullBase ? FullBase() : NewState();
    c.prepare(s);
    EXPECT_EQ(bodies::BaseCore_Demand(vm, s->BaseCore, s), c.demand);
  }
}

// A small base: the home, site 1 and the kind-6 and kind-7 producers, each
// producer one step short of a unit.
class OneSecond : public ModelTest {
 protected:
  scr::GameState* SmallBase() {
    scr::GameState* s = NewState();
    BuildBase(s, false);
    s->MainStock = 100;
    SetAt(s->WorldMap->SiteLevels, 1, 4);
    // With this unit in stock the kind-6 count ends where it began in a working second: 1, plus
    // the one made, less the one kind 7 takes.
    s->Kind6Producer->Stock = 1;
    // A kind-6 unit takes two steps and a kind-7 unit three, so counters of 1 and 2 make the next
    // step complete a unit in both and return both counters to 0.
    s->Kind6Producer->StepCounter = 1;
    s->Kind7Producer->StepCounter = 2;
    return s;
  }
};

TEST_F(OneSecond, AWorkingSecondEarnsGrowsAndProducesAnIdleOneDoesNot) {
  struct Case {
    const char* why;
    Prepare prepare;
    int32_t main, site1, kind6Stock, kind6Counter, kind7Stock, kind7Counter, progress;
  } cases[] = {
      // Income 2 (100 -> 102), site 1 grows to 5, kind 6 takes 3 for a
      // unit (99, 2), kind 7 takes 2 site levels and a kind-6 unit (3, 1, 1).
      {"working: income, growth and both units", [](scr::GameState*) {}, 99, 3, 1, 0, 1, 0, 0},
      // Income is cut to the cap before kind 6 takes its input.
      {"income is cut to the cap", [](scr::GameState* s) { s->MainStock = 499; }, 497, 3, 1, 0, 1, 0, 0},
      // Demand 11 + 2 + 2 + 2 = 17 against 10 from an empty store: 588
      // thousandths, not a working second, so nothing grows or steps.
      {"a supply deficit: nothing is earned, grown or made",
       [](scr::GameState* s) {
         // Any surplus left in the store could make up the 7 that the supply of 10 lacks, and the
         // second would work after all.
         s->BaseCore->SurplusStore = 0;
         s->BaseLevel = 10;
       },
       100, 4, 1, 1, 0, 2, 588},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = SmallBase();
    c.prepare(s);
    // This goes through the whole advance rather than the single step functions, so the expected
    // values also depend on the order of income, growth and production.
    bodies::GameState_AdvanceTime(vm, s, 1);
    EXPECT_EQ(s->MainStock, c.main);
    EXPECT_EQ(At(s->WorldMap->SiteLevels, 1), c.site1);
    EXPECT_EQ(s->Kind6Producer->Stock, c.kind6Stock);
    EXPECT_EQ(s->Kind6Producer->StepCounter, c.kind6Counter);
    EXPECT_EQ(s->Kind7Producer->Stock, c.kind7Stock);
    EXPECT_EQ(s->Kind7Producer->StepCounter, c.kind7Counter);
    EXPECT_EQ(s->BaseCore->CycleProgress, c.progress);
  }
}

// A growing site gains 1, or 2 if its bonus is doubled, plus 1 if it is favoured; the result is
// then cut to the cap. With both, 498 + 3 = 501 becomes 500. The cut also lowers a level that was
// already above the cap, and -1 marks an unclaimed site, which stays as it is.
TEST_F(Supply, SitesGrowByTheirFactorUpToTheCap) {
  struct Case {
    const char* why;
    int32_t site, bonus, favoured, seed, mapTier, heldWork, level, cap;
    bool grow;
    int32_t after;
  } cases[] = {
      {"a free claimed site grows by 1", 1, 4, 0, 1, 1, 0, 0, 500, true, 1},
      {"the bonus site of an old seed's core map is not doubled", 4, 4, 0, 1, 1, 0, 7, 500, true, 8},
      {"the bonus site doubles on the expanded map", 4, 4, 0, 1, 2, 0, 7, 500, true, 9},
      {"and on a new game's map", 4, 4, 0, 65521, 1, 0, 7, 500, true, 9},
      {"the favoured site adds one share", 2, 4, 2, 1, 1, 0, 7, 500, true, 9},
      {"doubled and favoured: 3", 4, 4, 4, 65600, 1, 0, 7, 500, true, 10},
      {"a site still being claimed does not grow", 3, 4, 0, 1, 1, 3, 0, 500, true, 0},
      {"growth stops at the cap", 4, 4, 4, 65600, 1, 0, 498, 500, true, 500},
      {"a level above the cap is set to the cap", 1, 4, 0, 1, 1, 0, 700, 500, true, 500},
      {"an unclaimed site does not grow", 1, 4, 0, 1, 1, 0, -1, 500, true, -1},
      {"nothing grows without a working second", 1, 4, 0, 1, 1, 0, 5, 500, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = NewState();
    scr::WorldMap* map = s->WorldMap;
    map->BonusSite = c.bonus;
    map->FavouredSite = c.favoured;
    map->Seed = c.seed;
    SetAt(map->SiteLevels, c.site, c.level);
    // Only a case with claim work puts the site in a worker's slot; a held site must stay at its
    // level even though it is already at 0 and not at -1.
    if (c.heldWork > 0) {
      map->Worker2Site = c.site;
      map->Worker2SiteWorkLeft = c.heldWork;
    }
    // The cap and the map tier are passed in, so no case has to set them on the state.
    bodies::WorldMap_GrowSites(vm, map, 1, c.grow, c.cap, c.mapTier);
    EXPECT_EQ(At(map->SiteLevels, c.site), c.after);
  }
}

// The per-second reads and writes of the site levels take a shortcut for
// the levels' own in-place form; every other form of the array must answer,
// grow and raise exactly as the checked element access does.
TEST_F(Supply, SiteLevelsOfAnyArrayFormGrowAndCountAlike) {
  enum Form { kInPlace, kTagged, kTooShort, kMissing };
  struct Case {
    const char* why;
    Form form;
    const char* raised;
  } cases[] = {
      {"the levels' own form", kInPlace, "no exception"},
      {"a storage turned tagged gives the same levels", kTagged, "no exception"},
      {"an array without sites 3 and 4 raises at site 3",
       kTooShort, "System.IndexOutOfRangeException: Index was outside the bounds of the array."},
      {"a missing array raises", kMissing, "System.NullReferenceException: array access on null"},
  };
  // Index 0 is no site. The levels cover a favoured site, an unclaimed one, one a single step
  // below the cap and the bonus site.
  const int32_t start[5] = {0, 3, -1, 499, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = NewState();
    scr::WorldMap* map = s->WorldMap;
    map->BonusSite = 4;
    map->FavouredSite = 1;
    // Length 3 leaves only indexes 0 to 2, so site 3 is the first access out of range. The array
    // is swapped before the levels are written, or they would be lost with the old one.
    if (c.form == kTooShort) map->SiteLevels = static_cast<bk::ArrayObject*>(vm.NewArray(bk::kSlotInt32, ext::ModelInt32_Type, 3));
    for (int32_t site = 1; site < Length(map->SiteLevels) && site <= 4; ++site) SetAt(map->SiteLevels, site, start[site]);
    // Converted only after the fill, so that the levels written in the first form have to survive
    // the change of storage.
    if (c.form == kTagged) rt::ConvertToTaggedStorage(map->SiteLevels->storage);
    // This comes last because the fill above reads the array's length and would fail on null.
    if (c.form == kMissing) map->SiteLevels = nullptr;
    int32_t demand = -1;
    EXPECT_EQ(Raised(vm, [&] { demand = bodies::BaseCore_Demand(vm, s->BaseCore, s); }), c.raised);
    // Growth runs after the demand is taken, because it changes the levels the demand is counted
    // from: site 3 at 499 still asks, but at 500 it would not.
    EXPECT_EQ(Raised(vm, [&] { bodies::WorldMap_GrowSites(vm, map, 1, 1, 500, 2); }), c.raised);
    if (c.form == kTooShort) { EXPECT_EQ(At(map->SiteLevels, 1), 5) << "site 1 grew (favoured) before site 3 raised"; }
    if (c.form != kInPlace && c.form != kTagged) continue;
    EXPECT_EQ(demand, 2 + 3 * 2) << "the main stock and sites 1, 3 and 4 ask; site 2 is unclaimed";
    // Map tier 2 is passed in, so bonus site 4 doubles: 7 + 2 = 9. Favoured site 1 gets 3 + 2 = 5,
    // its own 1 and the extra share.
    const int32_t after[5] = {0, 5, -1, 500, 9};
    for (int32_t site = 1; site <= 4; ++site) EXPECT_EQ(At(map->SiteLevels, site), after[site]) << "site " << site;
  }
}

// The claim work must go down even in a second that does not work; only the growth depends on the
// flag.
TEST_F(Supply, ClaimWorkCountsDownWithOrWithoutGrowth) {
  for (bool grow : {true, false}) {
    SCOPED_TRACE(grow);
    scr::GameState* s = NewState();
    scr::WorldMap* map = s->WorldMap;
    // Level 0 means claimed but not grown. Left at -1, the sites would stay put for being
    // unclaimed, and the test would show nothing about the slots.
    SetAt(map->SiteLevels, 2, 0);
    SetAt(map->SiteLevels, 3, 0);
    map->Worker0Site = 2;
    map->Worker0SiteWorkLeft = 1;
    map->Worker1Site = 3;
    map->Worker1SiteWorkLeft = 2;
    bodies::WorldMap_GrowSites(vm, map, 1, grow, 500, 1);
    // The slot whose work ran out is free; the other still holds its site.
    EXPECT_EQ(map->Worker0Site, 0);
    EXPECT_EQ(map->Worker0SiteWorkLeft, 0);
    EXPECT_EQ(map->Worker1Site, 3);
    EXPECT_EQ(map->Worker1SiteWorkLeft, 1);
    // Neither grew in this second: a site grows from the second after its claim.
    EXPECT_EQ(At(map->SiteLevels, 2), 0);
    EXPECT_EQ(At(map->SiteLevels, 3), 0);
    // In this second site 2 is free and may grow, while worker 1's work goes from 1 to 0 and its
    // slot is released in turn.
    bodies::WorldMap_GrowSites(vm, map, 1, grow, 500, 1);
    EXPECT_EQ(At(map->SiteLevels, 2), grow ? 1 : 0);
    EXPECT_EQ(map->Worker1Site, 0);
  }
}

}  // namespace
}  // namespace orv::test
