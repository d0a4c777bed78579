// Prices, works, caps and refunds: the one table every rule draws on, and
// the main facility's boost that shortens a work when it starts.
#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using Costs = ModelTest;

// The array index is the kind number. The loop also covers 0, 9 and 20, which cost nothing either,
// so both ends of the range are pinned down.
TEST_F(Costs, MainStockPriceOfEveryJobKind) {
  scr::GameState* s = NewState();
  s->BaseLevel = 3;
  // The jobs paid from producer stocks (8, 10, 11, 19) cost no main stock.
  const int32_t price[21] = {0, 30, 25, 30, 35, 40, 50, 60, 0, 120, 0, 0, 50, 70, 60, 75, 120, 100, 120, 0, 0};
  for (int32_t kind = 0; kind <= 20; ++kind) EXPECT_EQ(bodies::GameState_BuildCost(vm, s, kind), price[kind]) << "kind " << kind;
  // Claiming site n costs what job kind n + 1 costs: site 1 is price[2] = 25 and site 4 is
  // price[5] = 40. Its work is n + 4, so 5 for site 1 and 8 for site 4. A new price for kinds 2 to
  // 5 therefore has to reach both cost functions.
  for (int32_t site = 1; site <= 4; ++site) {
    EXPECT_EQ(bodies::WorldMap_ClaimCost(vm, s->WorldMap, site), price[site + 1]) << "the claim of site " << site;
    EXPECT_EQ(bodies::WorldMap_ClaimWork(vm, s->WorldMap, site), site + 4);
  }
  EXPECT_EQ(bodies::GameState_LevelUpCost(vm, s), 120) << "40 a level";
}

// The expected figures follow from the two levels: base work is 8 * base level, main work is 8 + 4
// * main level, and main cost is 2 * main level. With base 3 and main 2 that gives 24, 16 and 4.
// The boost takes a flat 2 off either work, not a share of it: 24 becomes 22 and 12 becomes 10.
// The cost stays as it is.
TEST_F(Costs, WorksWithAndWithoutTheBoost) {
  scr::GameState* s = NewState();
  scr::MainFacility* main = s->MainFacility;
  struct Case {
    int32_t boost, baseLevel, mainLevel, baseLevelUp, mainLevelUp, mainLevelUpCost;
    const char* why;
  } cases[] = {
      {0, 1, 1, 8, 12, 2, "the first level-ups"},
      {1, 1, 1, 6, 10, 2, "boosted: 2 seconds less"},
      {0, 3, 2, 24, 16, 4, "base level 3, main level 2"},
      {1, 3, 2, 22, 14, 4, "the same boosted"},
      {0, 4, 4, 32, 24, 8, "higher levels"},
  };
  for (const auto& c : cases) {
    main->Boost = c.boost;
    s->BaseLevel = c.baseLevel;
    main->Level = c.mainLevel;
    EXPECT_EQ(bodies::GameState_LevelUpWork(vm, s), c.baseLevelUp) << c.why;
    EXPECT_EQ(bodies::MainFacility_LevelUpWork(vm, main), c.mainLevelUp) << c.why;
    EXPECT_EQ(bodies::MainFacility_LevelUpCost(vm, main), c.mainLevelUpCost) << c.why;
    // A work of 10 passed in directly shows the same flat 2 off, independent of either level.
    EXPECT_EQ(bodies::MainFacility_Boosted(vm, main, 10), c.boost ? 8 : 10) << c.why;
  }
}

// The costs repeat entries 14 to 18 of the price array in the first test, so a changed price must
// be changed in both places.
TEST_F(Costs, LargeBuildingsByKind) {
  scr::GameState* s = NewState();
  struct Case {
    scr::LargeBuilding* building;
    int32_t cost, work, steps, demand;
  } cases[] = {
      {s->Kind14Building, 60, 10, 3, 2}, {s->Kind15Building, 75, 10, 3, 2}, {s->Kind16Building, 120, 12, 3, 0},
      {s->Kind17Building, 100, 12, 3, 0}, {s->Kind18Building, 120, 12, 30, 1},
  };
  const int32_t names[] = {lit::LargeBuilding14Name, lit::LargeBuilding15Name, lit::LargeBuilding16Name, lit::LargeBuilding17Name,
                           lit::LargeBuilding18Name};
  for (int32_t i = 0; i < 5; ++i) {
    const auto& c = cases[i];
    // The rows and names[] are both in kind order, so the row index gives the kind. A row moved or
    // inserted out of order would be compared with the wrong number and name.
    const int32_t kind = 14 + i;
    EXPECT_EQ(bodies::LargeBuilding_BuildCost(vm, c.building), c.cost) << kind;
    EXPECT_EQ(bodies::LargeBuilding_BuildWork(vm, c.building), c.work) << kind;
    EXPECT_EQ(bodies::LargeBuilding_StepsPerProduct(vm, c.building), c.steps) << kind;
    EXPECT_EQ(bodies::LargeBuilding_DemandUnits(vm, c.building), c.demand) << kind;
    EXPECT_EQ(TextOf(bodies::LargeBuilding_KindName(vm, c.building)), Lit(names[i])) << kind;
    // This compares addresses: the lookup has to return the state's own building, not merely one
    // with equal fields.
    EXPECT_EQ(bodies::GameState_LargeBuildingOfKind(vm, s, kind), c.building) << kind;
    EXPECT_EQ(bodies::LargeBuilding_IsKind16(vm, c.building) != 0, kind == 16);
    EXPECT_EQ(bodies::LargeBuilding_IsKind17(vm, c.building) != 0, kind == 17);
    EXPECT_EQ(bodies::LargeBuilding_IsKind18(vm, c.building) != 0, kind == 18);
  }
  EXPECT_EQ(bodies::GameState_LargeBuildingOfKind(vm, s, 3), s->Kind14Building) << "any other number gives kind 14";
  // A building whose Kind is none of 14 to 18 falls back to kind 14's name and its price of 60,
  // just as the lookup above does for the number 3.
  s->Kind14Building->Kind = 99;
  EXPECT_EQ(TextOf(bodies::LargeBuilding_KindName(vm, s->Kind14Building)), Lit(lit::LargeBuilding14Name));
  EXPECT_EQ(bodies::LargeBuilding_BuildCost(vm, s->Kind14Building), 60);
}

// One state is taken through placing, building, finishing and demolishing kind 16, so the order of
// the steps matters. The limit rises from 100 to 250 only while kind 16 has a tile, has no build
// work left and is not being demolished.
TEST_F(Costs, CapacityOfTheLargeBuildings) {
  scr::GameState* s = NewState();
  s->Kind17Building->Count = 5;
  EXPECT_EQ(bodies::LargeBuilding_Capacity(vm, s->Kind18Building, s), 5) << "kind 18 holds the kind-17 level";
  // Count is still 5 here, so the 8 is a limit of its own and not kind 17's current level.
  EXPECT_EQ(bodies::LargeBuilding_Capacity(vm, s->Kind17Building, s), 8);
  EXPECT_EQ(bodies::LargeBuilding_Capacity(vm, s->Kind14Building, s), 100) << "no kind-16 building";
  s->Kind16Building->Tile = Tile(kLargeSpots[2]);
  s->Kind16Building->BuildWorkLeft = 4;
  EXPECT_EQ(bodies::LargeBuilding_Capacity(vm, s->Kind15Building, s), 100) << "kind 16 under construction";
  s->Kind16Building->BuildWorkLeft = 0;
  EXPECT_EQ(bodies::LargeBuilding_Capacity(vm, s->Kind15Building, s), 250);
  EXPECT_EQ(bodies::LargeBuilding_Capacity(vm, s->Kind16Building, s), 250);
  // Only DemolitionKind changes. The tile and the finished work stay as they were, so the larger
  // limit is lost as soon as the demolition is marked, before the building is gone.
  s->DemolitionKind = 16;
  EXPECT_EQ(bodies::LargeBuilding_Capacity(vm, s->Kind14Building, s), 100) << "kind 16 being demolished";
}

// Tier 1 raises only the main cap, from 500 to 1000. Tier 2 leaves that cap alone and doubles the
// three producer caps. Tier -1 gives the figures of tier 0.
TEST_F(Costs, CapsByStorageTier) {
  scr::GameState* s = NewState();
  struct Case {
    int32_t tier, main, kind6, kind7, kind13;
  } cases[] = {{0, 500, 250, 150, 150}, {1, 1000, 250, 150, 150}, {2, 1000, 500, 300, 300}, {-1, 500, 250, 150, 150}};
  for (const auto& c : cases) {
    s->StorageTier = c.tier;
    EXPECT_EQ(bodies::GameState_MainCap(vm, s), c.main) << c.tier;
    EXPECT_EQ(bodies::GameState_Kind6Cap(vm, s), c.kind6) << c.tier;
    EXPECT_EQ(bodies::GameState_Kind7Cap(vm, s), c.kind7) << c.tier;
    EXPECT_EQ(bodies::GameState_Kind13Cap(vm, s), c.kind13) << c.tier;
  }
}

// Each level above 1 takes a tenth of the level 1 duration off: option 2 at level 3 runs 90 - 2 *
// 9 = 72 seconds, option 3 at level 4 runs 120 - 3 * 12 = 84.
TEST_F(Costs, OptionsPricesDurationsAndRefunds) {
  scr::GameState* s = NewState();
  scr::MainFacility* main = s->MainFacility;
  struct Duration {
    int32_t option, level, seconds;
  } durations[] = {{1, 1, 60}, {2, 1, 90}, {3, 1, 120}, {4, 1, 120}, {2, 3, 72}, {3, 4, 84}, {1, 5, 36}, {2, 5, 54}, {4, 5, 72}};
  for (const auto& d : durations) {
    main->Level = d.level;
    EXPECT_EQ(bodies::MainFacility_OptionDuration(vm, main, d.option), d.seconds) << "option " << d.option << " at level " << d.level;
  }
  // Entry 0 only fills the index. The duration loop leaves the facility at level 5, so the prices
  // are read at that level.
  const int32_t cost[5] = {0, 2, 4, 6, 12};
  for (int32_t option = 1; option <= 4; ++option) EXPECT_EQ(bodies::MainFacility_OptionCost(vm, main, option), cost[option]);

  struct Refund {
    int32_t option, tier, stock, refund;
    const char* why;
  } refunds[] = {
      {0, 0, 0, 0, "no option runs"},
      {1, 0, 0, 1, "half the price"},
      {4, 0, 0, 6, "half of 12"},
      {4, 2, 297, 3, "no more than the room left"},
      {3, 0, 150, 0, "a full stock takes nothing back"},
  };
  // The refund is half the option's price, cut to the free room in the kind-7 stock. Tier 2 caps
  // that stock at 300, so at 297 the half of 12 shrinks from 6 to 3. A demolition refund behaves
  // differently: it waits until it fits whole.
  for (const auto& r : refunds) {
    main->Option = r.option;
    s->StorageTier = r.tier;
    s->Kind7Producer->Stock = r.stock;
    EXPECT_EQ(bodies::MainFacility_OptionRefund(vm, main, s), r.refund) << r.why;
  }
}

// The refund is half the main stock price, rounded down: 75 / 2 = 37 for kind 15 and 25 / 2 = 12
// for kind 2. Kinds 8, 10 and 19 cost no main stock and so return none; the demolition tests show
// 8 and 10 being refunded in producer units.
TEST_F(Costs, DemolitionRefundsAndWorkerPrices) {
  scr::GameState* s = NewState();
  struct Case {
    int32_t kind, refund;
  } cases[] = {{15, 37}, {2, 12}, {1, 15}, {8, 0}, {10, 0}, {19, 0}, {18, 60}};
  for (const auto& c : cases) EXPECT_EQ(bodies::GameState_RefundOf(vm, s, c.kind), c.refund) << c.kind;
  EXPECT_EQ(bodies::GameState_NextWorkerKind7Cost(vm, s), 28);
  EXPECT_EQ(bodies::GameState_NextWorkerKind6Cost(vm, s), 35);
  // With two workers both prices are five times as high, 28 to 140 and 35 to 175. The same pairs
  // are the needs in the waiting test below, so a price change touches both tests.
  s->WorkerCount = 2;
  EXPECT_EQ(bodies::GameState_NextWorkerKind7Cost(vm, s), 140);
  EXPECT_EQ(bodies::GameState_NextWorkerKind6Cost(vm, s), 175);
}

// Upkeep is overdue only when two things meet: a kind 17 level above 0 and a minute that has
// reached 60. Level 3 earns 2 * 3 = 6, which becomes 3; with option 1 it earns 7, which becomes 4.
TEST_F(Costs, IncomeIsHalvedWhileUpkeepIsOverdue) {
  scr::GameState* s = NewState();
  struct Case {
    int32_t optionBits, kind17Level, minute, income;
    const char* why;
  } cases[] = {
      {0, 0, 0, 6, "two a level"},
      {1, 0, 0, 7, "option 1 adds one"},
      {0, 2, 60, 3, "overdue: half, rounded up"},
      {1, 2, 60, 4, "overdue with option 1"},
      {0, 0, 60, 6, "no upkeep without an active kind 17"},
      {0, 2, 59, 6, "not yet due"},
  };
  for (const auto& c : cases) {
    s->MainFacility->OptionBits = c.optionBits;
    s->Kind17Building->Count = c.kind17Level;
    s->UpkeepMinute = c.minute;
    EXPECT_EQ(bodies::GameState_IncomeForLevel(vm, s, 3), c.income) << c.why;
  }
  // The last row leaves minute 59 and no option bits, so upkeep is not due and the cycle pays the
  // full 2 * 3 = 6. An overdue row placed last would halve this figure.
  s->BaseLevel = 3;
  EXPECT_EQ(bodies::GameState_IncomePerCycle(vm, s), 6);
}

// The needs add up because each kind-7 unit also uses up a kind-6 unit: 35 + 28 = 63 kind-6 units
// at 2 ticks each make 126. Kind 7 takes 3 ticks a unit itself, so once option 2 yields a kind-6
// unit every tick, kind 7 is the slower one: 140 * 3 + 1 = 421 against 315. The extra tick fits
// the wait for the first kind-6 unit.
TEST_F(Costs, WaitingForProducerStocks) {
  scr::GameState* s = NewState();
  struct Case {
    int32_t need6, need7, stock6, stock7, step6, step7, options, ticks;
    const char* why;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, "nothing needed"},
      {6, 0, 0, 0, 0, 0, 0, 12, "a kind-6 unit every second step"},
      {6, 0, 0, 0, 0, 0, 2, 6, "two a step with option 2"},
      {6, 0, 4, 0, 1, 0, 0, 3, "stock and progress count"},
      {35, 28, 0, 0, 0, 0, 0, 126, "the second worker's price"},
      {175, 140, 0, 0, 0, 0, 0, 630, "the third worker's price"},
      {80, 20, 0, 0, 0, 0, 0, 200, "kind 6 decides"},
      {175, 140, 0, 0, 0, 0, 1 | 2, 421, "kind 7 decides with option 2"},
      {0, 3, 10, 0, 0, 1, 0, 8, "kind 7 from a kind-6 stock"},
  };
  // The rows share one state, so each sets all five fields; a leftover stock or step count would
  // shorten the next wait. With 4 in stock and one step done, 6 units take (6 - 4) * 2 - 1 = 3
  // ticks. For kind 7 the last row gives 3 * 3 - 1 = 8.
  for (const auto& c : cases) {
    s->Kind6Producer->Stock = c.stock6;
    s->Kind7Producer->Stock = c.stock7;
    s->Kind6Producer->StepCounter = c.step6;
    s->Kind7Producer->StepCounter = c.step7;
    s->MainFacility->OptionBits = c.options;
    EXPECT_EQ(bodies::GameState_WaitTicksFor(vm, s, c.need6, c.need7), c.ticks) << c.why;
  }
}

}  // namespace
}  // namespace orv::test
