// The rule checks: each answers the first reason that applies, in its own
// order, or the empty text; none of them changes the state.
#include <functional>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using Placement = ModelTest;

// The offset is dx columns and dy rows, and the result is not clipped to the zone, so each caller
// must pick an offset that lands where its row needs it. From {12, -4} an offset of (-5, 0) gives
// {7, -4}.
Spot Beside(Spot s, int32_t dx, int32_t dy) { return {s.x + dx, s.y + dy}; }

// One full base serves all rows, because the two checks only read it. Where two reasons apply, the
// row pins down their order: five columns from the home is close to kind 6 as well, yet the home's
// text has to win. A reason added to the checks needs a row of its own, and one more for its place
// in the order if it can overlap another.
TEST_F(Placement, TheAreaChecksOfAFullBase) {
  scr::GameState* s = FullBase();
  struct Case {
    Spot at;
    // These are the texts of GameState_BlockingReasonAt and GameState_WhyNotAreaOrKind8 for the
    // same tile. They differ in the kind-8 row alone, where the first check answers the empty
    // text, so a caller that must stay clear of kind 8 cannot rely on the first check.
    std::string blocking, withKind8;
    const char* why;
  } cases[] = {
      {{27, 0}, Lit(lit::ZoneOutsideText), Lit(lit::ZoneOutsideText), "the zone first"},
      {Beside(kHomeSpot, 5, 5), Lit(lit::TooCloseToHomeText), Lit(lit::TooCloseToHomeText), "the home"},
      {Beside(kKind6Spot, 5, 0), Lit(lit::TooCloseToKind6Text), Lit(lit::TooCloseToKind6Text), "kind 6"},
      {Beside(kHomeSpot, 5, 0), Lit(lit::TooCloseToHomeText), Lit(lit::TooCloseToHomeText), "the home before kind 6"},
      {Beside(kKind7Spot, 0, 5), Lit(lit::TooCloseToKind7Text), Lit(lit::TooCloseToKind7Text), "kind 7"},
      {Beside(kLargeSpots[1], 5, -5), Lit(lit::LargeBuilding15Name), Lit(lit::LargeBuilding15Name), "a large building, by its name"},
      {Beside(kLargeSpots[4], 0, 5), Lit(lit::LargeBuilding18Name), Lit(lit::LargeBuilding18Name), "kind 18"},
      {Beside(kKind13Spot, 3, 0), Lit(lit::TooCloseToKind13Text), Lit(lit::TooCloseToKind13Text), "kind 13"},
      {Beside(kMainSpot, 0, -4), Lit(lit::TooCloseToMainText), Lit(lit::TooCloseToMainText), "the main facility"},
      {{-19, 0}, NearSite(lit::SiteName1), NearSite(lit::SiteName1), "a site last"},
      {Beside(kKind8Spot, 0, 5), "", Lit(lit::TooCloseToKind8Text), "kind 8 is not an area test of its own"},
      {kFreeSpot, "", "", "a free tile"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextOf(bodies::GameState_BlockingReasonAt(vm, s, Tile(c.at))), c.blocking) << c.why;
    EXPECT_EQ(TextOf(bodies::GameState_WhyNotAreaOrKind8(vm, s, Tile(c.at))), c.withKind8) << c.why;
  }
  // The spot asked about is the building's own tile, so the distance is zero. kLargeSpots follows
  // the kinds from 14 on: index 3 is kind 17 here, as index 1 is kind 15 and index 4 is kind 18 in
  // the rows above. The answer is the building's name, not a text shared by all large buildings.
  EXPECT_EQ(TextOf(bodies::GameState_WhyNotNearLargeBuilding(vm, s, Tile(kLargeSpots[3]))), Lit(lit::LargeBuilding17Name));
  EXPECT_EQ(TextOf(bodies::GameState_WhyNotNearLargeBuilding(vm, s, Tile(kFreeSpot))), "");
}

// Most rows change one thing about a new state, so that a single reason can apply. The two rows
// labelled "first" set up two reasons at once and show which is answered. The price follows from
// the stock rows: 28 is short by 2 and 30 is enough, so it is 30.
TEST_F(Placement, TheHomeChecksInItsOrder) {
  struct Case {
    const char* why;
    // It runs on the row's own new state before the snapshot is taken, so what it changes does not
    // count as a change made by the check.
    std::function<void(scr::GameState*)> set;
    Spot at;
    // The expected text is a function, so it is built when its row is compared and not while the
    // table is being filled.
    std::function<std::string()> reason;
  } cases[] = {
      {"a free tile", [](scr::GameState*) {}, kHomeSpot, [] { return std::string(); }},
      {"off the map", [](scr::GameState*) {}, {40, 0}, [&] { return Lit(lit::ZoneOutsideText); }},
      {"the home area", [](scr::GameState*) {}, {-3, -3}, [&] { return Lit(lit::ZoneHomeAreaText); }},
      {"on a site", [](scr::GameState*) {}, {12, -4}, [&] { return NearSite(lit::SiteName2); }},
      {"too much yield", [](scr::GameState*) {}, {-17, 20}, [&] { return Lit(lit::TooMuchYieldText); }},
      {"28 in stock: short by 2", [](scr::GameState* s) { s->MainStock = 28; }, kHomeSpot, [&] { return Shortage(2, lit::UnitMainText); }},
      {"exactly the price", [](scr::GameState* s) { s->MainStock = 30; }, kHomeSpot, [] { return std::string(); }},
      {"the worker builds the kind-6 producer", [&](scr::GameState* s) {
         // There is no FinishWork here on purpose: the construction just begun keeps the worker
         // occupied, which is the reason this row expects. The next row finishes the work, and
         // only then can the distance to kind 6 be the answer.
         bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6Spot));
       }, kHomeSpot, [&] { return Lit(lit::WorkersBusyText); }},
      {"near the kind-6 producer", [&](scr::GameState* s) {
         bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6Spot));
         // Without this call the worker would still be building, and the row could answer with the
         // busy text instead of the distance.
         FinishWork(s);
       }, Beside(kKind6Spot, -4, 4), [&] { return Lit(lit::TooCloseToKind6Text); }},
      {"out of zone and near the kind-6 producer: the zone first", [&](scr::GameState* s) {
         // Kind 6 stands at {22, 5} and the home is asked for at {27, 5}, five columns away and
         // past the edge of the zone. Both reasons hold, so the row fails if the distance is
         // tested before the zone.
         bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile({22, 5}));
         FinishWork(s);
       }, {27, 5}, [&] { return Lit(lit::ZoneOutsideText); }},
      {"near the kind-6 producer and a site: kind 6 first", [&](scr::GameState* s) {
         // The home is asked for at {14, -4}, four columns from this producer and two columns from
         // site 2's {12, -4}. Both are too close, and the producer has to be named before the
         // site.
         bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile({18, -4}));
         FinishWork(s);
       }, {14, -4}, [&] { return Lit(lit::TooCloseToKind6Text); }},
      {"placed already", [&](scr::GameState* s) { bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot)); }, kFreeSpot,
       [&] { return Lit(lit::HomeAlreadyPlacedText); }},
  };
  for (const auto& c : cases) {
    scr::GameState* s = NewState();
    c.set(s);
    // Taken after the row's preparation and compared after the check, so a difference can only
    // come from HomeBase_WhyNotPlace itself.
    const auto before = Snapshot(s);
    EXPECT_EQ(TextOf(bodies::HomeBase_WhyNotPlace(vm, s->Home, s, Tile(c.at))), c.reason()) << c.why;
    EXPECT_EQ(Snapshot(s), before) << "a check changes nothing: " << c.why;
  }
}

// One table covers the placement checks of kinds 6, 7, 8 and 13, the main facility and the large
// buildings. Rows that clear a Tile take one facility away from a built base, because a facility
// that still stands would answer that it is placed already and hide the reason under test.
TEST_F(Placement, TheFacilitiesNeighboursAndStocks) {
  struct Case {
    const char* why;
    std::function<void(scr::GameState*)> set;
    // The row makes the call itself, since each facility has its own check and its own object to
    // pass. The result is the raw string object, which TextOf turns into a std::string for the
    // comparison.
    std::function<bk::StringObject*(scr::GameState*)> check;
    std::function<std::string()> reason;
  } cases[] = {
      {"kind 6 near the home", [&](scr::GameState* s) { BuildBase(s, true); s->Kind6Producer->Tile = 0; s->MainStock = 50; },
       [&](scr::GameState* s) { return bodies::Kind6Producer_WhyNotPlace(vm, s->Kind6Producer, s, Tile(Beside(kHomeSpot, 0, -5))); },
       [&] { return Lit(lit::TooCloseToHomeText); }},
      {"kind 6 six columns off the home", [&](scr::GameState* s) { BuildBase(s, true); s->Kind6Producer->Tile = 0; s->MainStock = 50; },
       [&](scr::GameState* s) { return bodies::Kind6Producer_WhyNotPlace(vm, s->Kind6Producer, s, Tile(Beside(kHomeSpot, -6, 6))); },
       [] { return std::string(); }},
      {"kind 6 short by 1", [&](scr::GameState* s) { s->MainStock = 49; },
       [&](scr::GameState* s) { return bodies::Kind6Producer_WhyNotPlace(vm, s->Kind6Producer, s, Tile(kKind6Spot)); },
       [&] { return Shortage(1, lit::UnitMainText); }},
      {"kind 6 while the home is built", [&](scr::GameState* s) { bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot)); s->MainStock = 60; },
       [&](scr::GameState* s) { return bodies::Kind6Producer_WhyNotPlace(vm, s->Kind6Producer, s, Tile(kKind6Spot)); },
       [&] { return Lit(lit::WorkersBusyText); }},
      {"kind 6 placed already", [&](scr::GameState* s) { BuildBase(s, false); },
       [&](scr::GameState* s) { return bodies::Kind6Producer_WhyNotPlace(vm, s->Kind6Producer, s, Tile(kFreeSpot)); },
       [&] { return Lit(lit::AlreadyPlacedText); }},
      {"kind 7 needs site 1 first", [](scr::GameState*) {},
       [&](scr::GameState* s) { return bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, Tile(kKind7Spot)); },
       [&] { return Lit(lit::NeedsSite1Text); }},
      {"kind 7 needs kind 6 then", [&](scr::GameState* s) { ClaimAndFinish(s, 1); },
       [&](scr::GameState* s) { return bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, Tile(kKind7Spot)); },
       [&] { return Lit(lit::NeedsKind6Text); }},
      {"kind 7 short by 1", [&](scr::GameState* s) { BuildBase(s, false); s->Kind7Producer->Tile = 0; s->MainStock = 59; },
       [&](scr::GameState* s) { return bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, Tile(kKind7Spot)); },
       [&] { return Shortage(1, lit::UnitMainText); }},
      {"kind 7 near kind 6", [&](scr::GameState* s) { BuildBase(s, false); s->Kind7Producer->Tile = 0; s->MainStock = 60; },
       [&](scr::GameState* s) { return bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, Tile(Beside(kKind6Spot, 2, 5))); },
       [&] { return Lit(lit::TooCloseToKind6Text); }},
      {"kind 8 needs kind 7", [&](scr::GameState* s) { ClaimAndFinish(s, 1); },
       [&](scr::GameState* s) { return bodies::Kind8Facility_WhyNotPlace(vm, s->Kind8Facility, s, Tile(kKind8Spot)); },
       [&] { return Lit(lit::NeedsKind7Text); }},
      {"kind 8: the kind-7 stock is tested first", [&](scr::GameState* s) { BuildBase(s, false); s->Kind7Producer->Stock = 2; },
       [&](scr::GameState* s) { return bodies::Kind8Facility_WhyNotPlace(vm, s->Kind8Facility, s, Tile(kKind8Spot)); },
       [&] { return Shortage(1, lit::UnitKind7Text); }},
      {"kind 8 short of kind-6 units", [&](scr::GameState* s) {
         BuildBase(s, false);
         // Three kind-7 units are exactly enough, as the row above is short by 1 with 2. That gets
         // the check past the kind-7 stock and on to the kind-6 stock, where 2 units leave a
         // shortage of 4 against a price of 6.
         s->Kind7Producer->Stock = 3;
         s->Kind6Producer->Stock = 2;
       },
       [&](scr::GameState* s) { return bodies::Kind8Facility_WhyNotPlace(vm, s->Kind8Facility, s, Tile(kKind8Spot)); },
       [&] { return Shortage(4, lit::UnitKind6Text); }},
      {"kind 8 near a site", [&](scr::GameState* s) { BuildBase(s, false); s->Kind7Producer->Stock = 3; s->Kind6Producer->Stock = 6; },
       [&](scr::GameState* s) { return bodies::Kind8Facility_WhyNotPlace(vm, s->Kind8Facility, s, Tile({-1, -15})); },
       [&] { return NearSite(lit::SiteName3); }},
      {"the main facility near kind 8", [&](scr::GameState* s) { BuildBase(s, true); s->MainFacility->Tile = 0; s->Kind7Producer->Stock = 4; },
       [&](scr::GameState* s) { return bodies::MainFacility_WhyNotPlace(vm, s->MainFacility, s, Tile(Beside(kKind8Spot, 5, 4))); },
       [&] { return Lit(lit::TooCloseToKind8Text); }},
      {"the main facility short of kind-7 units", [&](scr::GameState* s) { BuildBase(s, false); s->Kind7Producer->Stock = 3; },
       [&](scr::GameState* s) { return bodies::MainFacility_WhyNotPlace(vm, s->MainFacility, s, Tile(kMainSpot)); },
       [&] { return Shortage(1, lit::UnitKind7Text); }},
      {"the main facility needs kind 7", [](scr::GameState*) {},
       [&](scr::GameState* s) { return bodies::MainFacility_WhyNotPlace(vm, s->MainFacility, s, Tile(kMainSpot)); },
       [&] { return Lit(lit::NeedsKind7Text); }},
      {"kind 13 needs site 2", [](scr::GameState* s) { s->MainStock = 70; },
       [&](scr::GameState* s) { return bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, Tile(kKind13Spot)); },
       [&] { return Lit(lit::NeedsSite2Text); }},
      {"kind 13 while site 2 is still being claimed", [&](scr::GameState* s) {
         // The claim is started but not finished, unlike with ClaimAndFinish. A site counts for
         // kind 13 only once its claim is complete, and the missing site has to be answered here
         // rather than the busy worker.
         bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, 2, kSiteTiles[2]);
         // Set after the claim, so that nothing the claim takes can bring the stock below kind
         // 13's price of 70. A shortage is thereby ruled out as the answer.
         s->MainStock = 70;
       },
       [&](scr::GameState* s) { return bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, Tile(kKind13Spot)); },
       [&] { return Lit(lit::NeedsSite2Text); }},
      {"kind 13 short by 1", [&](scr::GameState* s) { ClaimAndFinish(s, 2); s->MainStock = 69; },
       [&](scr::GameState* s) { return bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, Tile(kKind13Spot)); },
       [&] { return Shortage(1, lit::UnitMainText); }},
      {"kind 13 near kind 8", [&](scr::GameState* s) { BuildBase(s, true); ClaimAndFinish(s, 2); },
       [&](scr::GameState* s) { return bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, Tile(Beside(kKind8Spot, 5, 5))); },
       [&] { return Lit(lit::TooCloseToKind8Text); }},
      {"kind 18 needs kind 17 active", [&](scr::GameState* s) { ClaimAndFinish(s, 3); },
       [&](scr::GameState* s) { return bodies::LargeBuilding_WhyNotPlace(vm, s->Kind18Building, s, Tile(kLargeSpots[4])); },
       [&] { return Lit(lit::NeedsKind17Text); }},
      {"kind 14 needs site 3", [](scr::GameState* s) { s->MainStock = 500; },
       [&](scr::GameState* s) { return bodies::LargeBuilding_WhyNotPlace(vm, s->Kind14Building, s, Tile(kLargeSpots[0])); },
       [&] { return Lit(lit::NeedsSite3Text); }},
      {"kind 16 while site 3 is still being claimed", [&](scr::GameState* s) {
         // The same rule as for site 2 and kind 13: a claim that is still running does not open
         // site 3 to the large buildings.
         bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, 3, kSiteTiles[3]);
         s->MainStock = 500;
       },
       [&](scr::GameState* s) { return bodies::LargeBuilding_WhyNotPlace(vm, s->Kind16Building, s, Tile(kLargeSpots[2])); },
       [&] { return Lit(lit::NeedsSite3Text); }},
      {"kind 16 short by its own price", [&](scr::GameState* s) { ClaimAndFinish(s, 3); s->MainStock = 100; },
       [&](scr::GameState* s) { return bodies::LargeBuilding_WhyNotPlace(vm, s->Kind16Building, s, Tile(kLargeSpots[2])); },
       [&] { return Shortage(20, lit::UnitMainText); }},
      {"kind 17 with everything", [&](scr::GameState* s) { ClaimAndFinish(s, 3); s->MainStock = 100; },
       [&](scr::GameState* s) { return bodies::LargeBuilding_WhyNotPlace(vm, s->Kind17Building, s, Tile(kLargeSpots[3])); },
       [] { return std::string(); }},
      {"kind 15 placed already", [&](scr::GameState*) {},
       [&](scr::GameState*) {
         // The state passed in is ignored, because kind 15 has to be standing already. The
         // building and the state argument must both come from this full base; mixing the two
         // states would test a building against a base it does not belong to.
         scr::GameState* full = FullBase();
         return bodies::LargeBuilding_WhyNotPlace(vm, full->Kind15Building, full, Tile(kFreeSpot));
       },
       [&] { return Lit(lit::AlreadyPlacedText); }},
  };
  // Each row starts from a new state, since the preparations place facilities and change stocks
  // that would leak into the next row. Unlike the home's test, this one compares the text alone
  // and takes no snapshot.
  for (const auto& c : cases) {
    scr::GameState* s = NewState();
    c.set(s);
    EXPECT_EQ(TextOf(c.check(s)), c.reason()) << c.why;
  }
}

// The home, kind 13 and the large buildings need a free worker of their own;
// kinds 6, 7, 8 and 10 are built by worker 0 once all work is done.
TEST_F(Placement, TheTwoWorkerTests) {
  scr::GameState* s = NewState();
  BuildBase(s, true);
  // Kind 13 needs site 2 and kind 14 needs site 3. With both claims finished, the missing sites
  // are out of the way and the answers below turn on the workers.
  ClaimAndFinish(s, 2);
  ClaimAndFinish(s, 3);
  // Takes kind 7 off the map so that it can be asked for again; otherwise its check could stop at
  // being placed already.
  s->Kind7Producer->Tile = 0;
  s->WorkerCount = 2;
  s->Worker1Job = 12;  // worker 1 holds a job; worker 0 is free
  // Far above the prices involved, so that no shortage can stand in for the worker's answer.
  s->MainStock = 500;
  // Worker 0 is free, yet kind 7 is refused, because the job of worker 1 counts as work that is
  // not done. Kinds 13 and 14 are allowed in the same state, since one free worker is enough for
  // them.
  EXPECT_EQ(TextOf(bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, Tile(kKind7Spot))), Lit(lit::WorkersBusyText));
  EXPECT_EQ(TextOf(bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, Tile(kKind13Spot))), "");
  EXPECT_EQ(TextOf(bodies::LargeBuilding_WhyNotPlace(vm, s->Kind14Building, s, Tile(kLargeSpots[0]))), "");
  s->Kind6Producer->BuildWorkLeft = 2;  // worker 0 busy as well
  EXPECT_EQ(TextOf(bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, Tile(kKind13Spot))), Lit(lit::WorkersBusyText));
}

// The site number is tested before its tile, and rows 0 and 5 bound the valid numbers to 1 through
// 4. The price of site 3 follows from its two rows: 34 is short by 1 and 35 is enough.
TEST_F(Placement, TheClaimOfASite) {
  struct Case {
    const char* why;
    std::function<void(scr::GameState*)> set;
    // Site and tile are given separately, so a row can pair a valid site with a tile that is not
    // its own, such as the one next to it. Tile 0 means no tile and gets the zone text.
    int32_t site, tile;
    std::function<std::string()> reason;
  } cases[] = {
      {"no site 0", [](scr::GameState*) {}, 0, kSiteTiles[1], [&] { return Lit(lit::ClaimBadSiteText); }},
      {"no site 5", [](scr::GameState*) {}, 5, kSiteTiles[1], [&] { return Lit(lit::ClaimBadSiteText); }},
      {"claimed already", [&](scr::GameState* s) { ClaimAndFinish(s, 1); }, 1, kSiteTiles[1],
       [&] { return Lit(lit::ClaimAlreadyClaimedText); }},
      {"no tile", [](scr::GameState*) {}, 1, 0, [&] { return Lit(lit::ZoneOutsideText); }},
      {"not the site's tile", [](scr::GameState*) {}, 1, kSiteTiles[1] + 1,
       [&] { return Lit(lit::ClaimNotSiteTileText) + Lit(lit::SiteName1); }},
      // A restored state can hold facilities where the checks would not put them.
      {"the home beside the site", [&](scr::GameState* s) { s->Home->Tile = Tile({12 - 5, -4}); }, 2, kSiteTiles[2],
       [&] { return Lit(lit::TooCloseToHomeText); }},
      {"kind 7 beside it", [&](scr::GameState* s) { s->Kind7Producer->Tile = Tile({12, -4 + 5}); }, 2, kSiteTiles[2],
       [&] { return Lit(lit::TooCloseToKind7Text); }},
      {"a large building beside it", [&](scr::GameState* s) { s->Kind16Building->Tile = Tile({12 + 4, -4}); }, 2, kSiteTiles[2],
       [&] { return Lit(lit::LargeBuilding16Name); }},
      {"the kind-6 producer does not keep a claim away", [&](scr::GameState* s) { s->Kind6Producer->Tile = Tile({12 + 3, -4}); }, 2,
       kSiteTiles[2], [] { return std::string(); }},
      {"no worker free", [&](scr::GameState* s) { bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot)); }, 1, kSiteTiles[1],
       [&] { return Lit(lit::WorkersBusyText); }},
      {"one short of the price", [](scr::GameState* s) { s->MainStock = 34; }, 3, kSiteTiles[3], [&] { return Shortage(1, lit::UnitMainText); }},
      {"exactly the price", [](scr::GameState* s) { s->MainStock = 35; }, 3, kSiteTiles[3], [] { return std::string(); }},
  };
  for (const auto& c : cases) {
    scr::GameState* s = NewState();
    // The rows with a facility beside the site write its Tile directly and start no construction,
    // so the worker stays free and the distance is what gets tested. The home at {7, -4} is five
    // columns from site 2 and blocks the claim, while kind 6 at {15, -4} is only three columns
    // away and does not.
    c.set(s);
    EXPECT_EQ(TextOf(bodies::WorldMap_WhyNotClaim(vm, s->WorldMap, s, c.site, c.tile)), c.reason()) << c.why;
  }
}

// Rows start from a full base, where the dependent facilities stand and kind 17 is active, so a
// refusal often needs no preparation. The general reasons are tested with kind 5, which is site 4:
// nothing depends on it, so only a general reason can refuse it. The storage rows mark the limit
// without kind 16: 101 units of kind 14 block its demolition, 100 units of kind 15 do not.
TEST_F(Placement, WhatKeepsAFacilityFromBeingDemolished) {
  struct Case {
    const char* why;
    // Sites are demolished by kind as well: kinds 2 to 5 are sites 1 to 4, so the row for site 3
    // passes 4.
    int32_t kind;
    std::function<void(scr::GameState*)> set;
    int32_t reason;  // 0: allowed
  } cases[] = {
      {"nothing of the kind", 9, [](scr::GameState*) {}, lit::DemolishNotPlacedText},
      {"work pending", 5, [](scr::GameState* s) { s->Home->BuildWorkLeft = 1; }, lit::DemolishWorkPendingText},
      {"a queued construction", 5, [&](scr::GameState* s) { SetAt(s->BuildQueue->Entries, 0, 9 * 8192); }, lit::DemolishWorkPendingText},
      {"an unpaid refund", 5, [](scr::GameState* s) { s->RefundKind = 6; }, lit::DemolishRefundPendingText},
      {"the home while the traveller is out", 1, [](scr::GameState* s) { s->Expedition->Activity = 3; }, lit::DemolishTravellerBusyText},
      {"the home while the fleet is unlocked", 1, [](scr::GameState* s) { s->Fleet->Unlocked = 1; }, lit::DemolishFleetText},
      {"the home while a fleet order runs", 1, [](scr::GameState* s) { s->Fleet->OrderType = 2; }, lit::DemolishFleetText},
      {"the home otherwise", 1, [](scr::GameState*) {}, 0},
      {"kind 8 with extra workers", 8, [](scr::GameState* s) { s->WorkerCount = 2; }, lit::DemolishExtraWorkersText},
      {"kind 8 with one worker", 8, [](scr::GameState*) {}, 0},
      {"the main facility at level 2", 10, [](scr::GameState* s) { s->MainFacility->Level = 2; }, lit::DemolishMainInUseText},
      {"the main facility with an option done", 10, [](scr::GameState* s) { s->MainFacility->OptionBits = 1; }, lit::DemolishMainInUseText},
      {"the main facility with an option running", 10, [](scr::GameState* s) { s->MainFacility->Option = 3; }, lit::DemolishMainInUseText},
      {"the main facility unused", 10, [](scr::GameState*) {}, 0},
      {"kind 6 under kind 7", 6, [](scr::GameState*) {}, lit::DemolishNeededByKind7Text},
      {"kind 6 alone", 6, [](scr::GameState* s) { s->Kind7Producer->Tile = 0; }, 0},
      {"kind 7 under kinds 8 and 10", 7, [](scr::GameState* s) { s->Kind8Facility->Tile = 0; }, lit::DemolishNeededByKinds8And10Text},
      {"site 1 under kind 7", 2, [](scr::GameState*) {}, lit::DemolishSite1NeededText},
      {"site 2 under kind 13", 3, [](scr::GameState*) {}, lit::DemolishSite2NeededText},
      {"site 3 under the large buildings", 4, [](scr::GameState*) {}, lit::DemolishSite3NeededText},
      {"site 3 under kind 18 only", 4, [](scr::GameState* s) {
         // Kind 18 is left standing alone, and site 3 may still go. Its need comes from kinds 14
         // to 17, so adding kind 18 to that test would break this row.
         for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building}) b->Tile = 0;
       }, 0},
      {"site 4 is never needed", 5, [](scr::GameState*) {}, 0},
      {"kind 13", 13, [](scr::GameState*) {}, 0},
      {"kind 16 with storage raised", 16, [](scr::GameState* s) { s->StorageTier = 1; }, lit::DemolishStorageText},
      {"kind 16 with 101 kind-14 units", 16, [](scr::GameState* s) { s->Kind14Building->Count = 101; }, lit::DemolishStorageText},
      {"kind 16 with 100 kind-15 units", 16, [](scr::GameState* s) { s->Kind15Building->Count = 100; }, 0},
      {"kind 18 with units", 18, [](scr::GameState* s) { s->Kind18Building->Count = 1; }, lit::DemolishKind18InUseText},
      {"kind 18 without", 18, [](scr::GameState*) {}, 0},
      {"kind 17 active", 17, [](scr::GameState*) {}, lit::DemolishKind17ActiveText},
      {"kind 14 under an active kind 17", 14, [](scr::GameState*) {}, lit::DemolishNeededByKind17Text},
      {"kind 15 with kind 17 at level 0", 15, [](scr::GameState* s) { s->Kind17Building->Count = 0; }, 0},
  };
  for (const auto& c : cases) {
    // Built anew for each row, because the preparations clear tiles and change counters that later
    // rows expect untouched.
    scr::GameState* s = FullBase();
    c.set(s);
    // Zero stands for the empty text and must not be passed to Lit as if it were the number of a
    // literal.
    const std::string expected = c.reason == 0 ? "" : Lit(c.reason);
    EXPECT_EQ(TextOf(bodies::GameState_WhyNotDemolish(vm, s, c.kind)), expected) << c.why;
  }
}

}  // namespace
}  // namespace orv::test
