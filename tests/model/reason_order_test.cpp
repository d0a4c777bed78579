// The order of a check's reasons is part of its rule: with several faults
// the player sees the first. Each table lists a check's reasons in their
// order, each with what makes it apply; every reason must be answered alone,
// and with any two applying the earlier one must be answered, so that a swap
// of any two tests shows.
#include <functional>
#include <vector>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// One row of an order table. A row's place in its vector is its rank, so moving a row changes what
// the test demands. The name is kept as a bare pointer, so it must outlive the table; the tables
// here pass string literals.
struct Fault {
  const char* name;
  // Breaks one thing in the state it is handed and must leave the rest of the base passing. If it
  // also tripped an earlier test, the row would get the wrong reason when it runs alone.
  std::function<void(scr::GameState*)> set;
  // Gives the expected text when called, not when the table is built, so a row holds just the
  // fixture pointer and a literal's number until the comparison needs the string.
  std::function<std::string()> reason;
};
using Check = std::function<bk::StringObject*(scr::GameState*)>;

// The tile every check below is asked about: inside the expanded map's zone
// only, so that a tier-1 map puts it out of zone, and far from everything the
// base states hold.
constexpr Spot kAsked{30, 20};
// Offsets from the asked tile: Near(-4, 1) is (26, 21). The offsets used in the tables go no
// further than 5 on either axis, while the away tiles lie at least 50 columns off.
Spot Near(int32_t dx, int32_t dy) { return {kAsked.x + dx, kAsked.y + dy}; }
// Tiles well away from the asked tile, for facilities that must stand.
constexpr Spot kAway6{-30, -30};
// Each away tile is a different spot, so facilities parked on them do not share a tile. kAwayOwn
// is where "placed already" puts the building being asked about, so that no nearness test has a
// say in that row.
constexpr Spot kAway7{-20, -30};
constexpr Spot kAwayOwn{-30, 30};

// Holds the pair test and a set of ready-made faults, so that each test below is little more than
// a base, a check and a list in the expected order. The faults write fixed fields of the state,
// and a base must leave those fields in their passing condition.
class ReasonOrder : public ModelTest {
 protected:
  // Runs the table: the base passes, each fault alone gives its reason, and
  // of any two faults the earlier one's reason is given. The later fault is
  // set first, so the earlier one surely holds.
  void ExpectOrder(const std::function<scr::GameState*()>& base, const Check& check, const std::vector<Fault>& faults) {
    // An empty text means the check has no objection. Without this line a base that was already
    // refused could make rows pass for the wrong cause.
    EXPECT_EQ(TextOf(check(base())), "") << "the base state passes";
    // Each row and each pair gets a fresh base, since a fault is not undone once set. A table of n
    // rows builds 1 + n + n(n-1)/2 states: 8 rows take 37, 9 rows take 46.
    for (size_t i = 0; i < faults.size(); ++i) {
      scr::GameState* alone = base();
      faults[i].set(alone);
      EXPECT_EQ(TextOf(check(alone)), faults[i].reason()) << faults[i].name << " alone";
      // Starting at i + 1 visits each pair once, with i always the row that must win.
      for (size_t j = i + 1; j < faults.size(); ++j) {
        scr::GameState* both = base();
        // The order of these two calls matters where both write the same field. In the kind-7
        // table the later row clears the kind-6 tile to 0 and the earlier one then moves it to
        // (33, 18), so the nearness under test is really there.
        faults[j].set(both);
        faults[i].set(both);
        EXPECT_EQ(TextOf(check(both)), faults[i].reason()) << faults[i].name << " before " << faults[j].name;
      }
    }
  }

  // A restored base that every placement allows at the asked tile: an
  // expanded map, sites 1 to 3 claimed and free, the kind-6 and kind-7
  // producers away from the tile, the control centre active, stock for any
  // price, and one free worker.
  scr::GameState* PlacementBase() {
    scr::GameState* s = NewState();
    // The zone fault lowers this to 1, which puts (30, 20) outside the zone.
    s->BaseCore->MapTier = 2;
    // Well above the highest price in the tables, 120, so that stock is a reason just where a row
    // makes it one.
    s->MainStock = 500;
    // Level 0 means claimed and -1 unclaimed; the rows for a missing site write -1 back.
    for (int32_t site = 1; site <= 3; ++site) SetAt(s->WorldMap->SiteLevels, site, 0);
    s->Kind6Producer->Tile = Tile(kAway6);
    s->Kind7Producer->Tile = Tile(kAway7);
    // These two stocks sit close to what the facilities cost. Kind 8 takes 6 kind-6 and 3 kind-7
    // units and the main facility takes 4 kind-7 units, so lowering them here would make those
    // bases fail.
    s->Kind6Producer->Stock = 6;
    s->Kind7Producer->Stock = 4;
    // A count of 2 makes the control centre active, which kind 18 needs; its row sets 0.
    s->Kind17Building->Count = 2;
    return s;
  }

  // Each fault of the area tests, set on a state.
  Fault Zone() {
    return {"out of zone", [](scr::GameState* s) { s->BaseCore->MapTier = 1; }, [this] { return Lit(lit::ZoneOutsideText); }};
  }
  Fault NearHome() {
    return {"near the home", [this](scr::GameState* s) { s->Home->Tile = Tile(Near(-4, 1)); }, [this] { return Lit(lit::TooCloseToHomeText); }};
  }
  Fault Near6() {
    return {"near kind 6", [this](scr::GameState* s) { s->Kind6Producer->Tile = Tile(Near(3, -2)); },
            [this] { return Lit(lit::TooCloseToKind6Text); }};
  }
  Fault Near7() {
    return {"near kind 7", [this](scr::GameState* s) { s->Kind7Producer->Tile = Tile(Near(-2, -5)); },
            [this] { return Lit(lit::TooCloseToKind7Text); }};
  }
  Fault Near8() {
    return {"near kind 8", [this](scr::GameState* s) { s->Kind8Facility->Tile = Tile(Near(5, 5)); },
            [this] { return Lit(lit::TooCloseToKind8Text); }};
  }
  // Kind 16 stands in for the five large buildings here, and the answer is that building's own
  // name text. The order among the five has its own test below.
  Fault NearLarge() {
    return {"near a large building", [this](scr::GameState* s) { s->Kind16Building->Tile = Tile(Near(0, 4)); },
            [this] { return Lit(lit::LargeBuilding16Name); }};
  }
  Fault Near13() {
    return {"near kind 13", [this](scr::GameState* s) { s->Kind13Producer->Tile = Tile(Near(-5, -3)); },
            [this] { return Lit(lit::TooCloseToKind13Text); }};
  }
  Fault NearMain() {
    return {"near the main facility", [this](scr::GameState* s) { s->MainFacility->Tile = Tile(Near(2, 3)); },
            [this] { return Lit(lit::TooCloseToMainText); }};
  }
  // Moves site 1's tile to (31, 16). The base class function must be called by its qualified name,
  // because this member of the same name hides it. The kind-7 table also pairs this row with site
  // 1 unclaimed and still expects this reason, so nearness does not depend on the claim.
  Fault NearSite() {
    return {"near a site", [this](scr::GameState* s) { SetAt(s->WorldMap->Tiles, 1, Tile(Near(1, -4))); },
            [this] { return ModelTest::NearSite(lit::SiteName1); }};
  }
  // Worker 0 still claims site 4: no worker is free and work is pending.
  Fault Busy(const char* name) {
    // Uses site 4 because the tables' own rows work on sites 1 to 3, so a busy worker does not
    // disturb a site that another row tests.
    return {name, [](scr::GameState* s) {
              s->WorldMap->Worker0Site = 4;
              s->WorldMap->Worker0SiteWorkLeft = 3;
            },
            [this] { return Lit(lit::WorkersBusyText); }};
  }
  // Leaves exactly one unit missing, which pins the price as well as the order: for 30 the stock
  // is 29 and the text must say 1. A price of 31 in the code would report 2 and fail.
  Fault MainShort(int32_t price) {
    return {"one short of the price", [price](scr::GameState* s) { s->MainStock = price - 1; },
            [this] { return Shortage(1, lit::UnitMainText); }};
  }
  // The general row for a fault whose reason is one fixed literal. The setter is taken by value
  // and moved into the row, and the literal is looked up later, when the reason is asked for.
  Fault Placed(const char* name, std::function<void(scr::GameState*)> set, int32_t literal) {
    return {name, std::move(set), [this, literal] { return Lit(literal); }};
  }
  // The same row as Placed under another name, so that a table shows which rows are missing
  // prerequisites.
  Fault Needs(const char* name, std::function<void(scr::GameState*)> set, int32_t literal) { return Placed(name, std::move(set), literal); }

  // The order shared by the two area checks. Kind 8 is left out because the narrower check does
  // not test it. The placement checks keep orders of their own, so their tables spell the rows out
  // instead of reusing this list.
  std::vector<Fault> AreaFaults() { return {Zone(), NearHome(), Near6(), Near7(), NearLarge(), Near13(), NearMain(), NearSite()}; }
};

TEST_F(ReasonOrder, TheAreaChecks) {
  const auto base = [this] { return PlacementBase(); };
  ExpectOrder(base, [this](scr::GameState* s) { return bodies::GameState_BlockingReasonAt(vm, s, Tile(kAsked)); }, AreaFaults());
  std::vector<Fault> withKind8 = AreaFaults();
  // The wider check looks at kind 8 after all the others, so its row goes last.
  withKind8.push_back(Near8());
  ExpectOrder(base, [this](scr::GameState* s) { return bodies::GameState_WhyNotAreaOrKind8(vm, s, Tile(kAsked)); }, withKind8);
}

TEST_F(ReasonOrder, TheLargeBuildingsFromKind18Down) {
  std::vector<Fault> faults;
  // This array, the texts in why and the buildings in the setter run in parallel: one index must
  // mean the same kind in all three.
  const int32_t names[] = {lit::LargeBuilding18Name, lit::LargeBuilding17Name, lit::LargeBuilding16Name, lit::LargeBuilding15Name,
                           lit::LargeBuilding14Name};
  const char* why[] = {"kind 18", "kind 17", "kind 16", "kind 15", "kind 14"};
  for (int32_t i = 0; i < 5; ++i) {
    // The index and the name are captured by value because the row outlives this turn of the loop.
    faults.push_back({why[i], [this, i](scr::GameState* s) {
                        // The buildings are looked up inside the setter because each run hands it
                        // a new state; pointers taken outside would belong to another one.
                        scr::LargeBuilding* large[] = {s->Kind18Building, s->Kind17Building, s->Kind16Building, s->Kind15Building,
                                                       s->Kind14Building};
                        // Gives each building its own tile on a diagonal through the asked one:
                        // index 0 goes to (28, 22), index 2 to (30, 20) itself and index 4 to (32,
                        // 18). Two buildings set together are thus both near without sharing a
                        // tile.
                        large[i]->Tile = Tile(Near(i - 2, 2 - i));
                      },
                      [this, name = names[i]] { return Lit(name); }});
  }
  ExpectOrder([this] { return PlacementBase(); },
              [this](scr::GameState* s) { return bodies::GameState_WhyNotNearLargeBuilding(vm, s, Tile(kAsked)); }, faults);
}

TEST_F(ReasonOrder, TheHome) {
  // There is no row for nearness to the home, since the home is the thing being placed. The site
  // row comes between kind 6 and kind 7 here, unlike in the area list.
  ExpectOrder([this] { return PlacementBase(); },
              [this](scr::GameState* s) { return bodies::HomeBase_WhyNotPlace(vm, s->Home, s, Tile(kAsked)); },
              {Placed("placed already", [this](scr::GameState* s) { s->Home->Tile = Tile(kAwayOwn); }, lit::HomeAlreadyPlacedText), Zone(),
               Near6(), NearSite(), Near7(), Near8(), NearLarge(), Near13(), NearMain(), Busy("no worker free"), MainShort(30)});
}

TEST_F(ReasonOrder, TheKind6Producer) {
  ExpectOrder(
      [this] {
        scr::GameState* s = PlacementBase();
        // The shared base already has this producer standing, which would answer "placed already"
        // for every row, so it is taken off the map first.
        s->Kind6Producer->Tile = 0;
        return s;
      },
      [this](scr::GameState* s) { return bodies::Kind6Producer_WhyNotPlace(vm, s->Kind6Producer, s, Tile(kAsked)); },
      {Placed("placed already", [this](scr::GameState* s) { s->Kind6Producer->Tile = Tile(kAwayOwn); }, lit::AlreadyPlacedText), Zone(),
       NearHome(), NearSite(), Near7(), Near8(), NearLarge(), Near13(), NearMain(), Busy("work pending"), MainShort(50)});
}

TEST_F(ReasonOrder, TheKind7Producer) {
  ExpectOrder(
      [this] {
        scr::GameState* s = PlacementBase();
        // Cleared for the same cause as in the kind-6 test. The kind-6 producer must stay, because
        // kind 7 needs it: one row moves it close and a later one removes it.
        s->Kind7Producer->Tile = 0;
        return s;
      },
      [this](scr::GameState* s) { return bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, Tile(kAsked)); },
      {Placed("placed already", [this](scr::GameState* s) { s->Kind7Producer->Tile = Tile(kAwayOwn); }, lit::AlreadyPlacedText), Zone(),
       NearHome(), Near6(), NearSite(), Near8(), NearLarge(), Near13(), NearMain(), Busy("work pending"),
       Needs("site 1 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 1, -1); }, lit::NeedsSite1Text),
       Needs("no kind-6 producer", [](scr::GameState* s) { s->Kind6Producer->Tile = 0; }, lit::NeedsKind6Text), MainShort(60)});
}

TEST_F(ReasonOrder, TheKind8Facility) {
  // The price is paid in two units, kind 7 tested before kind 6. Stocks of 2 and 5 are each one
  // short, which fixes the price at 3 and 6.
  ExpectOrder([this] { return PlacementBase(); },
              [this](scr::GameState* s) { return bodies::Kind8Facility_WhyNotPlace(vm, s->Kind8Facility, s, Tile(kAsked)); },
              {Placed("placed already", [this](scr::GameState* s) { s->Kind8Facility->Tile = Tile(kAwayOwn); }, lit::AlreadyPlacedText),
               Zone(), NearSite(), Busy("work pending"),
               Needs("no kind-7 producer", [](scr::GameState* s) { s->Kind7Producer->Tile = 0; }, lit::NeedsKind7Text),
               {"one kind-7 unit short", [](scr::GameState* s) { s->Kind7Producer->Stock = 2; }, [this] { return Shortage(1, lit::UnitKind7Text); }},
               {"one kind-6 unit short", [](scr::GameState* s) { s->Kind6Producer->Stock = 5; }, [this] { return Shortage(1, lit::UnitKind6Text); }}});
}

TEST_F(ReasonOrder, TheMainFacility) {
  // The base holds exactly the 4 kind-7 units this costs, so a stock of 3 gives a shortage of 1.
  ExpectOrder([this] { return PlacementBase(); },
              [this](scr::GameState* s) { return bodies::MainFacility_WhyNotPlace(vm, s->MainFacility, s, Tile(kAsked)); },
              {Placed("placed already", [this](scr::GameState* s) { s->MainFacility->Tile = Tile(kAwayOwn); }, lit::AlreadyPlacedText),
               Zone(), NearSite(), Near8(), Busy("work pending"),
               Needs("no kind-7 producer", [](scr::GameState* s) { s->Kind7Producer->Tile = 0; }, lit::NeedsKind7Text),
               {"one kind-7 unit short", [](scr::GameState* s) { s->Kind7Producer->Stock = 3; }, [this] { return Shortage(1, lit::UnitKind7Text); }}});
}

TEST_F(ReasonOrder, TheKind13Producer) {
  // The missing site is reported before the busy workers here, whereas kinds 7 and 8 report busy
  // workers ahead of what they need.
  ExpectOrder([this] { return PlacementBase(); },
              [this](scr::GameState* s) { return bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, Tile(kAsked)); },
              {Placed("placed already", [this](scr::GameState* s) { s->Kind13Producer->Tile = Tile(kAwayOwn); }, lit::AlreadyPlacedText),
               Zone(), NearMain(), Near8(),
               Needs("site 2 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 2, -1); }, lit::NeedsSite2Text),
               Busy("no worker free"), MainShort(70)});
}

TEST_F(ReasonOrder, TheLargeBuildings) {
  // The two cases share one order and differ in the price and the prerequisite: a claimed site for
  // kind 14, an active building for kind 18.
  struct Case {
    const char* why;
    int32_t kind, price;
    Fault prerequisite;
  } cases[] = {
      {"kind 14 needs site 3", 14, 60,
       Needs("site 3 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 3, -1); }, lit::NeedsSite3Text)},
      {"kind 18 needs the control centre active", 18, 120,
       Needs("control centre inactive", [](scr::GameState* s) { s->Kind17Building->Count = 0; }, lit::NeedsKind17Text)},
  };
  for (const Case& c : cases) {
    // ExpectOrder's checks are the same lines for both cases, so the trace tells which building a
    // failure belongs to.
    SCOPED_TRACE(c.why);
    // Finds the building in whichever state is passed. Anything but 14 falls to kind 18, so a new
    // case needs a branch of its own here.
    const auto building = [kind = c.kind](scr::GameState* s) { return kind == 14 ? s->Kind14Building : s->Kind18Building; };
    ExpectOrder([this] { return PlacementBase(); },
                [this, building](scr::GameState* s) { return bodies::LargeBuilding_WhyNotPlace(vm, building(s), s, Tile(kAsked)); },
                {Placed("placed already", [this, building](scr::GameState* s) { building(s)->Tile = Tile(kAwayOwn); }, lit::AlreadyPlacedText),
                 Zone(), NearSite(), Near8(), c.prerequisite, Busy("no worker free"), MainShort(c.price)});
  }
}

// The queue's check of a facility: the queue's own tests, then the
// facility's placement, then the queued tiles, then what it needs.
TEST_F(ReasonOrder, TheQueueCheckOfAFacility) {
  // An entry packs kind and tile into one number: kind 13 contributes 106496 and the tile is added
  // on top. The tile must stay below 8192, or it would run into the kind.
  const auto entry = [this](int32_t kind, Spot at) { return kind * 8192 + Tile(at); };
  ExpectOrder([this] { return PlacementBase(); },
              [this](scr::GameState* s) { return bodies::PlacedItemList_WhyNotEnqueue(vm, s->BuildQueue, s, 13, Tile(kAsked)); },
              {Placed("queued already", [this, entry](scr::GameState* s) { SetAt(s->BuildQueue->Entries, 0, entry(13, kAwayOwn)); },
                      lit::QueueAlreadyQueuedText),
               Placed("the queue full", [this, entry](scr::GameState* s) {
                        // Fills the three slots with kinds other than 13 on far tiles, so that
                        // neither the duplicate test nor the queued-tile test applies. Paired with
                        // "queued already", slot 0 is overwritten and the queue holds 13, 6 and
                        // 14: still full, and now also a duplicate.
                        SetAt(s->BuildQueue->Entries, 0, entry(1, kAway6));
                        SetAt(s->BuildQueue->Entries, 1, entry(6, kAway7));
                        SetAt(s->BuildQueue->Entries, 2, entry(14, kAwayOwn));
                      },
                      lit::QueueFullText),
               Placed("placed already", [this](scr::GameState* s) { s->Kind13Producer->Tile = Tile(kAwayOwn); }, lit::AlreadyPlacedText),
               Zone(), NearHome(), NearSite(), Near8(),
               Placed("near a queued tile", [this, entry](scr::GameState* s) { SetAt(s->BuildQueue->Entries, 0, entry(6, Near(4, -4))); },
                      lit::QueueTooCloseToQueuedText),
               Needs("site 2 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 2, -1); }, lit::NeedsSite2Text)});
}

// A queued claim stands on its site's tile, so the area tests are skipped:
// out of zone or near the home is no reason here.
TEST_F(ReasonOrder, TheQueueCheckOfAClaim) {
  const auto entry = [this](int32_t kind, Spot at) { return kind * 8192 + Tile(at); };
  // Kind 3 is the claim of site 2, a claim's kind being its site number plus one. The duplicate
  // row queues it on a far tile, so the match must come from the kind and not from the tile.
  ExpectOrder(
      [this] {
        scr::GameState* s = PlacementBase();
        SetAt(s->WorldMap->SiteLevels, 2, -1);
        SetAt(s->WorldMap->Tiles, 2, Tile(kAsked));
        // The base itself is out of zone and has the home at (26, 21), yet it must pass. That is
        // what proves the area tests are skipped for a claim.
        s->BaseCore->MapTier = 1;
        s->Home->Tile = Tile(Near(-4, 1));
        return s;
      },
      [this](scr::GameState* s) { return bodies::PlacedItemList_WhyNotEnqueue(vm, s->BuildQueue, s, 3, Tile(kAsked)); },
      {Placed("queued already", [this](scr::GameState* s) { SetAt(s->BuildQueue->Entries, 0, 3 * 8192 + Tile(kAwayOwn)); },
              lit::QueueAlreadyQueuedText),
       Placed("the queue full", [this, entry](scr::GameState* s) {
                SetAt(s->BuildQueue->Entries, 0, entry(1, kAway6));
                SetAt(s->BuildQueue->Entries, 1, entry(6, kAway7));
                SetAt(s->BuildQueue->Entries, 2, entry(14, kAwayOwn));
              },
              lit::QueueFullText),
       Placed("claimed already", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 2, 0); }, lit::AlreadyPlacedText),
       {"not the site's tile", [this](scr::GameState* s) { SetAt(s->WorldMap->Tiles, 2, Tile(kAwayOwn)); },
        [this] { return Lit(lit::ClaimNotSiteTileText) + Lit(lit::SiteName2); }},
       Placed("near a queued tile", [this, entry](scr::GameState* s) { SetAt(s->BuildQueue->Entries, 0, entry(6, Near(4, -4))); },
              lit::QueueTooCloseToQueuedText)});
}

// A number that is no job is refused before the queue is looked at, even a
// full queue that holds that number (only a damaged entry can).
TEST_F(ReasonOrder, ABadKindBeforeTheQueuesOwnTests) {
  scr::GameState* s = PlacementBase();
  // Every slot holds kind 20, each on a different tile. If the queue were looked at first, 20
  // would be answered as queued already and 0 as a full queue.
  for (int32_t i = 0; i < 3; ++i) SetAt(s->BuildQueue->Entries, i, 20 * 8192 + Tile(kAwayOwn) + i);
  // The values just outside the valid kinds, 1 to 19.
  for (int32_t kind : {20, 0})
    EXPECT_EQ(TextOf(bodies::PlacedItemList_WhyNotEnqueue(vm, s->BuildQueue, s, kind, Tile(kAsked))), Lit(lit::QueueInvalidKindText)) << kind;
}

// The claim of site 2 at its own tile, moved to the asked tile.
TEST_F(ReasonOrder, TheClaimOfASite) {
  ExpectOrder(
      [this] {
        scr::GameState* s = PlacementBase();
        // The shared base has site 2 claimed, so it is released here. Its tile must equal the
        // asked one, or the base would be refused as not the site's tile.
        SetAt(s->WorldMap->SiteLevels, 2, -1);
        SetAt(s->WorldMap->Tiles, 2, Tile(kAsked));
        return s;
      },
      [this](scr::GameState* s) { return bodies::WorldMap_WhyNotClaim(vm, s->WorldMap, s, 2, Tile(kAsked)); },
      {Placed("claimed already", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 2, 0); }, lit::ClaimAlreadyClaimedText), Zone(),
       NearHome(),
       {"not the site's tile", [this](scr::GameState* s) { SetAt(s->WorldMap->Tiles, 2, Tile(kAwayOwn)); },
        [this] { return Lit(lit::ClaimNotSiteTileText) + Lit(lit::SiteName2); }},
       Near7(), Near8(), NearLarge(), Near13(), NearMain(), Busy("no worker free"), MainShort(30)});
}

// A bad site number is refused before the site's level is read: there is
// no level to read for it.
TEST_F(ReasonOrder, ABadSiteBeforeItsLevel) {
  scr::GameState* s = PlacementBase();
  // Sites run from 1 to 4, so 0 and 5 are the nearest bad numbers on either side.
  for (int32_t site : {0, 5, -1})
    EXPECT_EQ(TextOf(bodies::WorldMap_WhyNotClaim(vm, s->WorldMap, s, site, 0)), Lit(lit::ClaimBadSiteText)) << site;
}

TEST_F(ReasonOrder, TheDemolitionOfTheHome) {
  // The base must have everything placed, since the first row takes the home away. Work in hand
  // and a queued entry share one text; the traveller and the fleet come last, as tests of the
  // home's own. The queued entry is kind 9 with tile 0, a job that has no place on the map.
  const std::vector<Fault> common = {
      Placed("nothing placed", [](scr::GameState* s) { s->Home->Tile = 0; }, lit::DemolishNotPlacedText),
      Placed("work pending", [](scr::GameState* s) { s->Worker1Job = 12; }, lit::DemolishWorkPendingText),
      Placed("a queued construction", [this](scr::GameState* s) { SetAt(s->BuildQueue->Entries, 0, 9 * 8192); }, lit::DemolishWorkPendingText),
      Placed("an unpaid refund", [](scr::GameState* s) { s->RefundKind = 6; }, lit::DemolishRefundPendingText),
      Placed("the traveller out", [](scr::GameState* s) { s->Expedition->Activity = 3; }, lit::DemolishTravellerBusyText),
      Placed("the fleet unlocked", [](scr::GameState* s) { s->Fleet->Unlocked = 1; }, lit::DemolishFleetText),
  };
  ExpectOrder([this] { return FullBase(); }, [this](scr::GameState* s) { return bodies::GameState_WhyNotDemolish(vm, s, 1); }, common);
}

// Every kind's own test comes after the tests all kinds share.
TEST_F(ReasonOrder, TheDemolitionOfOtherKinds) {
  using Set = std::function<void(scr::GameState*)>;
  // What differs between kinds: base strips whatever would refuse the demolition, notPlaced
  // removes the target, and own brings back one thing that depends on it, which must give
  // ownReason.
  struct Case {
    const char* why;
    int32_t kind;
    Set base, notPlaced, own;
    int32_t ownReason;
  } cases[] = {
      {"kind 16 with storage raised", 16, [](scr::GameState*) {}, [](scr::GameState* s) { s->Kind16Building->Tile = 0; },
       [](scr::GameState* s) { s->StorageTier = 1; }, lit::DemolishStorageText},
      {"kind 7 under kind 8", 7, [](scr::GameState* s) { s->MainFacility->Tile = s->Kind8Facility->Tile = 0; },
       [](scr::GameState* s) { s->Kind7Producer->Tile = 0; }, [this](scr::GameState* s) { s->Kind8Facility->Tile = Tile(kKind8Spot); },
       lit::DemolishNeededByKinds8And10Text},
      {"site 3 under kind 14", 4, [](scr::GameState* s) {
         // Site 3 is held by the large buildings that need it, so these four are cleared and the
         // last row puts kind 14 back. A site counts as not placed when its level is -1, not when
         // its tile is 0.
         for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building}) b->Tile = 0;
       },
       [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 3, -1); }, [this](scr::GameState* s) { s->Kind14Building->Tile = Tile(kLargeSpots[0]); },
       lit::DemolishSite3NeededText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Capturing the case by reference is fine because ExpectOrder runs its functions before it
    // returns and keeps none of them.
    ExpectOrder(
        [this, &c] {
          scr::GameState* s = FullBase();
          c.base(s);
          return s;
        },
        [this, &c](scr::GameState* s) { return bodies::GameState_WhyNotDemolish(vm, s, c.kind); },
        {Placed("nothing placed", c.notPlaced, lit::DemolishNotPlacedText),
         Placed("work pending", [](scr::GameState* s) { s->Worker1Job = 12; }, lit::DemolishWorkPendingText),
         Placed("a queued construction", [this](scr::GameState* s) { SetAt(s->BuildQueue->Entries, 0, 9 * 8192); }, lit::DemolishWorkPendingText),
         Placed("an unpaid refund", [](scr::GameState* s) { s->RefundKind = 6; }, lit::DemolishRefundPendingText),
         Placed("its own test", c.own, c.ownReason)});
  }
}

// Kind 16 holds the storage of kinds 14 and 15 beyond 100 units: at exactly
// 100 of each it may go, at 101 of either it may not.
TEST_F(ReasonOrder, TheStorageBoundaryOfKind16) {
  struct Case {
    int32_t count14, count15;
    // The cases show that each count is judged by itself and not by the sum: 100 and 100 make 200
    // and pass, while 101 and 0 are refused.
    bool refused;
  } cases[] = {{100, 100, false}, {101, 100, true}, {100, 101, true}, {101, 0, true}, {0, 101, true}};
  for (const Case& c : cases) {
    scr::GameState* s = FullBase();
    s->Kind14Building->Count = c.count14;
    s->Kind15Building->Count = c.count15;
    EXPECT_EQ(TextOf(bodies::GameState_WhyNotDemolish(vm, s, 16)), c.refused ? Lit(lit::DemolishStorageText) : "")
        << c.count14 << " and " << c.count15;
  }
}

}  // namespace
}  // namespace orv::test
