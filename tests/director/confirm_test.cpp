// The confirm press of the facility screens: the shared placement and pause
// steps, each handler's rules in their order, the two-press hire and option
// cancel, the prices checked before anything is asked of the model, and the
// shortfalls that open the screen of what is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "director/confirm_fixture.hpp"

namespace orv::test {
namespace {

using bodies::GameDirector_ConfirmExpansion;
using bodies::GameDirector_ConfirmJob;
using bodies::GameDirector_ConfirmKind13Producer;
using bodies::GameDirector_ConfirmKind6Producer;
using bodies::GameDirector_ConfirmKind7Producer;
using bodies::GameDirector_ConfirmKind8Facility;
using bodies::GameDirector_ConfirmLargeBuilding;
using bodies::GameDirector_ConfirmMainFacility;
using bodies::GameDirector_ConfirmSite;

class Confirm : public ConfirmTest {
 public:
  // Looks the building up in the current state at each call, so the result follows whatever state
  // the last Use set up.
  scr::LargeBuilding* Large(int32_t kind) { return bodies::GameState_LargeBuildingOfKind(vm, S(), kind); }
  // Every stock high enough for any price a placement asks.
  void Stocked() {
    S()->MainStock = 500;
    S()->Kind6Producer->Stock = S()->Kind7Producer->Stock = S()->Kind13Producer->Stock = 100;
  }
};

// ---- the placement step ----

struct Placing {
  // Each row describes one facility in a form that the same four presses can run through: a
  // refused spot, an online send, a refusal by the model and a placement.
  const char* why;
  Confirm::Handler handler;
  // Also chooses the expected redraw. Screens 3 and 12 show one of several sites or buildings, so
  // their redraw names which one.
  int32_t screen;
  std::function<void(Confirm&)> prepare;  // leaves the facility unplaced and the cursor on a good spot
  // Asks the model itself whether the facility stands on the tile, since calls and toast alone
  // would not prove it. The map site ignores the tile and looks for a level of 0 or more.
  std::function<bool(Confirm&, int32_t tile)> placedAt;
  int32_t code;
  std::string toast;
  // The online branch differs between handlers: the home, the map sites and kinds 6, 7 and 8
  // redraw after the send, the others leave the screen as it is.
  bool redrawAfterSend;
};

// The order of the presses matters. The first three must leave the state untouched, which the
// snapshot proves after each, so the last one places the facility from the same start.
TEST_F(Confirm, ThePlacementStepChecksTheCursorTileThenSendsOrPlacesToastsSavesAndRedraws) {
  // FullBase already has these buildings, so tile and count are both cleared to make the kind
  // unplaced. The spot index is kind - 14, so kind 16 goes to index 2.
  auto unplaceLarge = [](int32_t kind) {
    return [kind](Confirm& t) {
      t.Use(t.FullBase(), 12);
      t.Stocked();
      scr::LargeBuilding* b = t.Large(kind);
      b->Tile = 0;
      b->Count = 0;
      t.d->SelectedLargeKind = kind;
      t.Cursor(kLargeSpots[kind - 14]);
    };
  };
  auto largeAt = [](int32_t kind) { return [kind](Confirm& t, int32_t tile) { return t.Large(kind)->Tile == tile; }; };
  // The place codes follow two patterns. Site j sends 4 + j, so the home as site 0 sends 4 and
  // site 2 sends 6. Large buildings send 60 + 5 * (kind - 14), so kind 17 sends 75. The claim's
  // toast is put together from a fixed text and the site's name.
  const std::vector<Placing> cases = {
      {"the home, sites screen on the home", GameDirector_ConfirmSite, 3,
       [](Confirm& t) {
         // The home needs a new state, because in Base it is already placed and the press would
         // close the screen.
         t.Use(t.NewState(), 3);
         t.S()->MainStock = 500;
         t.d->SelectedSite = 0;
         t.Cursor(kHomeSpot);
       },
       [](Confirm& t, int32_t tile) { return t.S()->Home->Tile == tile; }, 4, Lit(lit::HomePlacedText), true},
      {"a map site: its claim, the code of site j is 4 + j, the toast names the site", GameDirector_ConfirmSite, 3,
       [](Confirm& t) {
         t.Use(t.Base(), 3);
         t.S()->MainStock = 500;
         // A map site has a tile of its own, so the cursor goes to that tile and not to a spot
         // chosen for building.
         t.d->SelectedSite = 2;
         t.CursorAtTile(kSiteTiles[2]);
       },
       [](Confirm& t, int32_t) { return t.At(t.S()->WorldMap->SiteLevels, 2) >= 0; }, 6,
       Lit(lit::SiteClaimedText) + Lit(lit::SiteName2), true},
      {"the kind-6 producer", GameDirector_ConfirmKind6Producer, 4,
       [](Confirm& t) {
         t.Use(t.Base(), 4);
         t.Stocked();
         // Tile 0 stands for unplaced. Base comes with this producer placed, and without the reset
         // the press would reach the pause step instead.
         t.S()->Kind6Producer->Tile = 0;
         t.Cursor(kKind6Spot);
       },
       [](Confirm& t, int32_t tile) { return t.S()->Kind6Producer->Tile == tile; }, 9, Lit(lit::Kind6PlacedText), true},
      {"the kind-7 producer", GameDirector_ConfirmKind7Producer, 5,
       [](Confirm& t) {
         t.Use(t.Base(), 5);
         t.Stocked();
         t.S()->Kind7Producer->Tile = 0;
         t.Cursor(kKind7Spot);
       },
       [](Confirm& t, int32_t tile) { return t.S()->Kind7Producer->Tile == tile; }, 12, Lit(lit::Kind7PlacedText),
       true},
      {"the kind-8 facility", GameDirector_ConfirmKind8Facility, 6,
       [](Confirm& t) {
         t.Use(t.Base(), 6);
         t.Stocked();
         t.S()->Kind8Facility->Tile = 0;
         t.Cursor(kKind8Spot);
       },
       [](Confirm& t, int32_t tile) { return t.S()->Kind8Facility->Tile == tile; }, 15, Lit(lit::Kind8PlacedText),
       true},
      {"the main facility: no redraw after the send", GameDirector_ConfirmMainFacility, 8,
       [](Confirm& t) {
         t.Use(t.Base(), 8);
         t.Stocked();
         t.S()->MainFacility->Tile = 0;
         t.Cursor(kMainSpot);
       },
       [](Confirm& t, int32_t tile) { return t.S()->MainFacility->Tile == tile; }, 34, Lit(lit::MainFacilityPlacedText),
       false},
      {"the kind-13 producer: no toast, no redraw after the send", GameDirector_ConfirmKind13Producer, 11,
       [](Confirm& t) {
         // FullBase has site 2 claimed, which this producer requires before the placement step is
         // reached.
         t.Use(t.FullBase(), 11);
         t.Stocked();
         t.S()->Kind13Producer->Tile = 0;
         t.Cursor(kKind13Spot);
       },
       [](Confirm& t, int32_t tile) { return t.S()->Kind13Producer->Tile == tile; }, 55, "", false},
      {"large building 14", GameDirector_ConfirmLargeBuilding, 12, unplaceLarge(14), largeAt(14), 60, "", false},
      {"large building 15", GameDirector_ConfirmLargeBuilding, 12, unplaceLarge(15), largeAt(15), 65, "", false},
      {"large building 16, storage tier 0", GameDirector_ConfirmLargeBuilding, 12, unplaceLarge(16), largeAt(16), 70,
       "", false},
      {"large building 17", GameDirector_ConfirmLargeBuilding, 12, unplaceLarge(17), largeAt(17), 75, "", false},
      {"large building 18 below the kind-17 level", GameDirector_ConfirmLargeBuilding, 12, unplaceLarge(18),
       largeAt(18), 80, "", false},
  };
  for (const Placing& c : cases) {
    SCOPED_TRACE(c.why);
    // Evaluated when it is called, so it names the site or building selected at that moment.
    const auto redraw = [&] {
      return c.screen == 3    ? RedrawSite(d->SelectedSite)
             : c.screen == 12 ? RedrawLarge(d->SelectedLargeKind)
                              : Redraw(c.screen);
    };

    c.prepare(*this);
    // Taken before the first press, because the cursor is moved away later while the last checks
    // still need this tile.
    const int32_t tile = CursorTile();
    std::vector<int64_t> before = Snapshot(S());
    // A non-empty reason makes the placement check refuse. The check itself is still recorded,
    // with no send and no toast after it.
    placementReason = lit::TooCloseToHomeText;
    EXPECT_EQ(Press(c.handler), (Outcome{{Check(tile)}, 0, ""})) << "a refused spot: nothing, and no toast";
    EXPECT_EQ(Snapshot(S()), before);
    placementReason = lit::EmptyText;

    // The tile check runs online too, before the send. The state must stay as it was, or the
    // offline press below would find the facility already placed.
    d->Online = 1;
    std::vector<std::string> sent = {Check(tile), Send(c.code)};
    if (c.redrawAfterSend) sent.push_back(redraw());
    EXPECT_EQ(Press(c.handler), (Outcome{sent, 0, ""})) << "online: the place code, nothing local";
    EXPECT_EQ(Snapshot(S()), before);
    d->Online = 0;

    // Remembers the good spot for the last press. The bad cursor passes the check, whose reason is
    // empty again, so this refusal comes from the model and shows that the handler heeds its
    // answer before it toasts or saves.
    const Spot good{d->CursorX, d->CursorY};
    Cursor({60, 60});  // outside the map: tile 0, which the model refuses
    EXPECT_EQ(Press(c.handler), (Outcome{{Check(0)}, 0, ""})) << "the model refuses: no toast, no save, no redraw";
    EXPECT_EQ(Snapshot(S()), before);
    Cursor(good);

    EXPECT_EQ(Press(c.handler), (Outcome{{Check(tile), redraw()}, 1, c.toast})) << "offline: placed";
    EXPECT_TRUE(c.placedAt(*this, tile));
  }
}

// With nothing left to do the press closes the screen before it looks at the cursor, so no tile
// check appears among the calls.
TEST_F(Confirm, TheSitesScreenWithNothingToPlaceOrClaimClosesTheScreen) {
  struct Case {
    const char* why;
    int32_t site;
  };
  for (const Case& c : std::vector<Case>{{"the home is placed", 0}, {"site 1 is claimed", 1}}) {
    Use(Base(), 3);
    d->SelectedSite = c.site;
    EXPECT_EQ(Press(GameDirector_ConfirmSite), (Outcome{{Closed()}, 0, ""})) << c.why;
  }
}

// ---- the producers and the pause step ----

TEST_F(Confirm, TheKind6AndKind7ProducersCloseWhileBuildingPlaceWhenUnplacedElsePause) {
  // Both producers follow the same rules and differ in screen and fields, so one body checks them
  // in turn.
  for (int32_t kind : {6, 7}) {
    SCOPED_TRACE(kind);
    const Handler handler = kind == 6 ? GameDirector_ConfirmKind6Producer : GameDirector_ConfirmKind7Producer;
    const int32_t screen = kind == 6 ? 4 : 5;
    // Returns a reference and looks the producer up at each call. The setup runs Use again, and a
    // reference taken once beforehand might not belong to the current state.
    auto tileOf = [&]() -> int32_t& { return kind == 6 ? S()->Kind6Producer->Tile : S()->Kind7Producer->Tile; };
    auto workOf = [&]() -> int32_t& {
      return kind == 6 ? S()->Kind6Producer->BuildWorkLeft : S()->Kind7Producer->BuildWorkLeft;
    };
    // Makes the placement step recognisable: with the spot refused it leaves just the tile check,
    // which none of the other steps produces.
    placementReason = lit::TooCloseToHomeText;
    ExpectSteps([&] { Use(Base(), screen); }, handler,
                {
                    {"still being built: the screen closes", [&] { workOf() = 5; }, {{Closed()}, 0, ""}},
                    {"unplaced: the placement step", [&] { tileOf() = 0; }, {{Check(Tile(kFreeSpot))}, 0, ""}},
                    {"placed and finished: the pause step", nullptr, {{Redraw(screen)}, 1, ""}},
                });
  }
}

TEST_F(Confirm, TheKind13ProducerClosesWhileBuildingPausesWhenPlacedAndElseWantsSite2First) {
  placementReason = lit::TooCloseToHomeText;
  ExpectSteps(
      [&] {
        // Starts unplaced, the reverse of the kind-6 and kind-7 setup, because the rule about site
        // 2 applies only to a producer that does not stand yet. The first two steps give it a tile
        // again.
        Use(FullBase(), 11);
        S()->Kind13Producer->Tile = 0;
      },
      GameDirector_ConfirmKind13Producer,
      {
          {"still being built: the screen closes",
           [&] {
             // The tile is set along with the remaining work, so this is a producer under
             // construction. Placed and finished, the same producer would be paused.
             S()->Kind13Producer->Tile = Tile(kKind13Spot);
             S()->Kind13Producer->BuildWorkLeft = 5;
           },
           {{Closed()}, 0, ""}},
          {"placed: the pause step", [&] { S()->Kind13Producer->Tile = Tile(kKind13Spot); }, {{Redraw(11)}, 1, ""}},
          {"site 2 unclaimed: the sites screen on site 2",
           [&] { SetAt(S()->WorldMap->SiteLevels, 2, -1); },
           {{RedrawSite(2)}, 0, ""}},
          {"unplaced with site 2 claimed: the placement step", nullptr, {{Check(Tile(kFreeSpot))}, 0, ""}},
      });
}

TEST_F(Confirm, ThePauseStepSendsPauseOrResumeOnlineAndOfflineFlipsSavesAndRedraws) {
  struct Case {
    const char* why;
    Handler handler;
    // largeKind matters on screen 12 alone, where it picks the building. The producers leave it at
    // 0.
    int32_t screen, largeKind;
    // Gives a reference to the flag, so the test can set it before a press and read it afterwards
    // through the same function.
    std::function<int32_t&(Confirm&)> paused;
    int32_t pauseCode;
  };
  // Resume is the pause code plus one, so the kind-6 producer sends 10 to pause and 11 to resume.
  // Kinds 16 and 17 are absent because their press handles the storage tiers and the activation,
  // and kind 18 pauses here because it is not full.
  const std::vector<Case> cases = {
      {"kind-6 producer", GameDirector_ConfirmKind6Producer, 4, 0,
       [](Confirm& t) -> int32_t& { return t.S()->Kind6Producer->Paused; }, 10},
      {"kind-7 producer", GameDirector_ConfirmKind7Producer, 5, 0,
       [](Confirm& t) -> int32_t& { return t.S()->Kind7Producer->Paused; }, 13},
      {"kind-13 producer", GameDirector_ConfirmKind13Producer, 11, 0,
       [](Confirm& t) -> int32_t& { return t.S()->Kind13Producer->Paused; }, 58},
      {"large building 14", GameDirector_ConfirmLargeBuilding, 12, 14,
       [](Confirm& t) -> int32_t& { return t.S()->Kind14Building->Paused; }, 63},
      {"large building 15", GameDirector_ConfirmLargeBuilding, 12, 15,
       [](Confirm& t) -> int32_t& { return t.S()->Kind15Building->Paused; }, 68},
      {"large building 18, not full", GameDirector_ConfirmLargeBuilding, 12, 18,
       [](Confirm& t) -> int32_t& { return t.S()->Kind18Building->Paused; }, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (int32_t paused : {0, 1}) {
      Use(FullBase(), c.screen);
      d->SelectedLargeKind = c.largeKind;
      c.paused(*this) = paused;
      const std::string redraw = c.screen == 12 ? RedrawLarge(c.largeKind) : Redraw(c.screen);
      EXPECT_EQ(Press(c.handler), (Outcome{{redraw}, 1, ""})) << "offline, paused " << paused;
      EXPECT_EQ(c.paused(*this), 1 - paused) << "the flag flips";
      // The offline press has just flipped the flag. It is put back so that the online press
      // starts from the value its expected code is computed from.
      c.paused(*this) = paused;
      d->Online = 1;
      EXPECT_EQ(Press(c.handler), (Outcome{{Send(c.pauseCode + paused)}, 0, ""})) << "online, paused " << paused;
      EXPECT_EQ(c.paused(*this), paused) << "online nothing changes here";
    }
  }
}

// ---- the kind-8 facility and hiring ----

class Hiring : public Confirm {
 protected:
  // Option 4 researched, one worker, exactly the second worker's price.
  void Ready() {
    Use(Base(), 6);
    // Option n is bit n - 1, so 15 is 1 + 2 + 4 + 8, options 1 to 4. The step without option 4
    // uses 7.
    S()->MainFacility->OptionBits = 15;
    // 35 and 28 leave nothing to spare, so one unit less in either stock is enough to fail. The
    // third worker costs five times as much, 175 and 140.
    S()->Kind6Producer->Stock = 35;
    S()->Kind7Producer->Stock = 28;
  }
};

TEST_F(Hiring, TheKind8ScreensRulesInTheirOrder) {
  placementReason = lit::TooCloseToHomeText;
  // The limit of three workers is tested before the prices, and kind 6 before kind 7. Each
  // shortfall leads to the screen where the missing thing is obtained, and none of them arms the
  // hire.
  ExpectSteps(
      [&] { Ready(); }, GameDirector_ConfirmKind8Facility,
      {
          {"unplaced: the placement step", [&] { S()->Kind8Facility->Tile = 0; }, {{Check(Tile(kFreeSpot))}, 0, ""}},
          {"still being built: the screen closes", [&] { S()->Kind8Facility->BuildWorkLeft = 3; }, {{Closed()}, 0, ""}},
          {"option 4 not researched: the main facility's screen",
           [&] { S()->MainFacility->OptionBits = 7; },
           {{Redraw(8)}, 0, ""}},
          {"three workers: the build queue", [&] { S()->WorkerCount = 3; }, {{Redraw(7)}, 0, ""}},
          {"one kind-6 unit short: the kind-6 producer", [&] { S()->Kind6Producer->Stock = 34; }, {{Redraw(4)}, 0, ""}},
          {"one kind-7 unit short: the kind-7 producer", [&] { S()->Kind7Producer->Stock = 27; }, {{Redraw(5)}, 0, ""}},
          {"the price is there: the first press arms",
           nullptr,
           {{Redraw(6)}, 0, ""},
           [&] { EXPECT_EQ(d->HireArmed, 2); }},
      });
}

// HireArmed holds the number of the worker to be hired, not a plain flag. With one worker the
// first press sets it to 2, and the second press hires because that number still fits.
TEST_F(Hiring, TheFirstPressOnlyArmsTheSecondHiresAndLeavingTheScreenDisarms) {
  Ready();
  EXPECT_EQ(Press(GameDirector_ConfirmKind8Facility), (Outcome{{Redraw(6)}, 0, ""}));
  EXPECT_EQ(d->HireArmed, 2);
  EXPECT_EQ(S()->WorkerCount, 1) << "arming spends nothing";
  EXPECT_EQ(S()->Kind6Producer->Stock, 35);

  // Unlike a placement, the hire builds its toast around the new worker count. The stocks end at
  // exactly 0 because the setup held just the price.
  EXPECT_EQ(Press(GameDirector_ConfirmKind8Facility),
            (Outcome{{Redraw(6)}, 1, Lit(lit::HiredLeadingText) + "2" + Lit(lit::HiredTrailingText)}));
  EXPECT_EQ(d->HireArmed, 0);
  EXPECT_EQ(S()->WorkerCount, 2);
  EXPECT_EQ(S()->Kind6Producer->Stock, 0);
  EXPECT_EQ(S()->Kind7Producer->Stock, 0);

  Ready();
  Press(GameDirector_ConfirmKind8Facility);
  // Goes to another screen and back. The arming must not survive this, or a single press on return
  // would spend the stock.
  bodies::GameDirector_SetScreen(vm, d, 4);
  bodies::GameDirector_SetScreen(vm, d, 6);
  EXPECT_EQ(Press(GameDirector_ConfirmKind8Facility), (Outcome{{Redraw(6)}, 0, ""})) << "armed again, not hired";
  EXPECT_EQ(S()->WorkerCount, 1);
  EXPECT_EQ(d->HireArmed, 2);
}

TEST_F(Hiring, TheHireOfEachWorkerOnlineAndOffline) {
  struct Case {
    const char* why;
    int32_t workers, kind6, kind7;
    bool online;
    // One more than the workers present, so 2 for the second worker and 3 for the third. The first
    // press redraws online as well and sends nothing.
    int32_t armed;  // what the first press must leave
    Outcome second;
    int32_t workersAfter;
  };
  // The online codes are 51 plus the number of the worker: 53 for the second and 54 for the third.
  // The online rows keep the old worker count, since the press only asks.
  const std::vector<Case> cases = {
      {"online, the second worker: code 53, nothing spent here", 1, 35, 28, true, 2, {{Send(53)}, 0, ""}, 1},
      {"online, the third worker: code 54", 2, 175, 140, true, 3, {{Send(54)}, 0, ""}, 2},
      {"offline, the third worker at its price",
       2,
       175,
       140,
       false,
       3,
       {{Redraw(6)}, 1, Lit(lit::HiredLeadingText) + "3" + Lit(lit::HiredTrailingText)},
       3},
  };
  for (const Case& c : cases) {
    Ready();
    S()->WorkerCount = c.workers;
    S()->Kind6Producer->Stock = c.kind6;
    S()->Kind7Producer->Stock = c.kind7;
    d->Online = c.online ? 1 : 0;
    EXPECT_EQ(Press(GameDirector_ConfirmKind8Facility), (Outcome{{Redraw(6)}, 0, ""})) << c.why;
    EXPECT_EQ(d->HireArmed, c.armed) << c.why;
    EXPECT_EQ(Press(GameDirector_ConfirmKind8Facility), c.second) << c.why;
    // The second press disarms in both modes. Online this means that another press arms again
    // instead of sending the same request twice.
    EXPECT_EQ(d->HireArmed, 0) << c.why;
    EXPECT_EQ(S()->WorkerCount, c.workersAfter) << c.why;
  }
  Ready();
  // 3 does not fit a base with one worker, whose next hire is number 2. The press must replace the
  // number and not treat any value other than 0 as consent.
  d->HireArmed = 3;
  EXPECT_EQ(Press(GameDirector_ConfirmKind8Facility), (Outcome{{Redraw(6)}, 0, ""}))
      << "armed for another worker: this press only arms";
  EXPECT_EQ(d->HireArmed, 2);
  EXPECT_EQ(S()->WorkerCount, 1);
}

TEST_F(Hiring, TheNewWorkerTakesTheWaitingQueueHeadBeforeTheSave) {
  Ready();
  // Keeps the one worker occupied, so the job enqueued below has to wait until the hire brings a
  // second.
  Busy();
  S()->MainStock = 50;
  // Kind 12 needs 50 main stock to start, which is set just above. The assertion makes sure that a
  // job really waits, otherwise the checks at the end would prove nothing.
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, S()->BuildQueue, S(), 12, 0));
  // Arms the hire directly, so one press is enough to carry it out.
  d->HireArmed = 2;
  Press(GameDirector_ConfirmKind8Facility);
  EXPECT_EQ(S()->WorkerCount, 2);
  EXPECT_GT(S()->BaseCore->RateUpgradeWorkLeft, 0) << "the head started";
  // 0 is an empty slot. Had the save come before the head started, kind 12 would still be in the
  // store and a load would bring back a job already under way.
  EXPECT_EQ(Stored(Lit(lit::SaveKeyQueueEntry) + "0"), 0) << "the save holds the started head";
}

// ---- the main facility's options ----

class Options : public Confirm {
 protected:
  // Nothing researched or running, option 1 selected, its price there.
  void Ready() {
    Use(Base(), 8);
    d->SelectedOption = 1;
    // Option 1 costs exactly 2 kind-7 units, so the step with 1 unit is the nearest shortfall.
    S()->Kind7Producer->Stock = 2;
  }
  // The start toast is a fixed text followed by the option's name, which is asked of the director
  // so that the test does not repeat the names.
  std::string Started(int32_t option) {
    return Lit(lit::OptionStartedText) + TextOf(bodies::GameDirector_NoticeKindName(vm, option));
  }
};

TEST_F(Options, TheMainFacilityScreensRulesInTheirOrder) {
  placementReason = lit::TooCloseToHomeText;
  // A level-up, running or queued, is tested even before the placement. After that come
  // construction, the researched option, a running option and last the price. Job kind 11 in the
  // queue is the level-up, and OptionBits 1 marks option 1 as researched.
  ExpectSteps(
      [&] { Ready(); }, GameDirector_ConfirmMainFacility,
      {
          {"a level-up runs: its screen", [&] { S()->MainFacility->LevelUpWorkLeft = 5; }, {{Redraw(10)}, 0, ""}},
          {"the level-up is queued: the build queue", [&] { Queue(0, 11, 0); }, {{Redraw(7)}, 0, ""}},
          {"unplaced: the placement step", [&] { S()->MainFacility->Tile = 0; }, {{Check(Tile(kFreeSpot))}, 0, ""}},
          {"still being built: the screen closes", [&] { S()->MainFacility->BuildWorkLeft = 2; }, {{Closed()}, 0, ""}},
          {"the selected option is researched: the screen closes",
           [&] { S()->MainFacility->OptionBits = 1; },
           {{Closed()}, 0, ""}},
          {"another option runs: only the selection moves to it",
           [&] { S()->MainFacility->Option = 3; },
           {{Redraw(8)}, 0, ""},
           [&] { EXPECT_EQ(d->SelectedOption, 3); }},
          {"the selected option runs: the first press arms its cancel",
           [&] { S()->MainFacility->Option = 1; },
           {{Redraw(8)}, 0, ""},
           [&] { EXPECT_EQ(d->ArmedOption, 1); }},
          {"one kind-7 unit short: nothing", [&] { S()->Kind7Producer->Stock = 1; }, {{}, 0, ""}},
          {"the price is there: started at the first press",
           nullptr,
           {{Redraw(8)}, 1, Started(1)},
           [&] { EXPECT_EQ(S()->MainFacility->Option, 1); }},
      });
}

TEST_F(Options, StartingTakesOnePressAtTheOptionsPrice) {
  struct Case {
    const char* why;
    // Marks the options before the selected one as researched: 1 for option 2, 3 for option 3 and
    // 7 for option 4. The selected option's own bit stays clear, or the press would close the
    // screen.
    int32_t option, bits, kind7;
    // Matters for option 4, which also needs the finished kind-8 facility. The row with 11 units
    // and an unfinished facility fixes the order: the price is tested first, so the press does
    // nothing and does not lead to screen 6.
    bool kind8Finished, online;
    Outcome outcome;
    int32_t runningAfter;
  };
  // The prices are 2, 4, 6 and 12 kind-7 units, each tried for options 2 to 4 at the exact amount
  // and one below. Online, options 1 and 3 send 36 + option, but option 4 sends 43, outside that
  // pattern.
  const std::vector<Case> cases = {
      {"option 2 costs 4", 2, 1, 4, true, false, {{Redraw(8)}, 1, ""}, 2},
      {"option 2 with 3", 2, 1, 3, true, false, {{}, 0, ""}, 0},
      {"option 3 costs 6", 3, 3, 6, true, false, {{Redraw(8)}, 1, ""}, 3},
      {"option 3 with 5", 3, 3, 5, true, false, {{}, 0, ""}, 0},
      {"option 4 costs 12", 4, 7, 12, true, false, {{Redraw(8)}, 1, ""}, 4},
      {"option 4 with 11", 4, 7, 11, true, false, {{}, 0, ""}, 0},
      {"option 4 with the kind-8 facility unfinished: its screen", 4, 7, 12, false, false, {{Redraw(6)}, 0, ""}, 0},
      {"option 4 short and the kind-8 facility unfinished: the price is checked first",
       4,
       7,
       11,
       false,
       false,
       {{}, 0, ""},
       0},
      {"online option 1: code 37", 1, 0, 2, true, true, {{Send(37)}, 0, ""}, 0},
      {"online option 3: code 39", 3, 3, 6, true, true, {{Send(39)}, 0, ""}, 0},
      {"online option 4: code 43", 4, 7, 12, true, true, {{Send(43)}, 0, ""}, 0},
  };
  for (const Case& c : cases) {
    Ready();
    d->SelectedOption = c.option;
    // Any option other than the selected one will do. It must be cleared even when the press is
    // refused for its price, so that an old arming cannot cancel something later.
    d->ArmedOption = c.option == 1 ? 2 : 1;  // an arming left over from another option
    S()->MainFacility->OptionBits = c.bits;
    S()->Kind7Producer->Stock = c.kind7;
    if (!c.kind8Finished) S()->Kind8Facility->BuildWorkLeft = 4;
    d->Online = c.online ? 1 : 0;
    Outcome want = c.outcome;
    // The toast depends on the option's name, so the table leaves it empty and it is filled in
    // here for the rows that save, which are the successful starts.
    if (want.saves == 1) want.toast = Started(c.option);
    EXPECT_EQ(Press(GameDirector_ConfirmMainFacility), want) << c.why;
    EXPECT_EQ(S()->MainFacility->Option, c.runningAfter) << c.why;
    EXPECT_EQ(d->ArmedOption, 0) << c.why << ": a start press disarms";
  }
}

TEST_F(Options, CancellingTheRunningOptionTakesTwoPresses) {
  struct Case {
    const char* why;
    int32_t option;
    bool online;
    Outcome second;
  };
  // Online, options 1 and 3 cancel with 39 + option, giving 40 and 42, while option 4 has 44. Each
  // lies one or three above the matching start code.
  const std::vector<Case> cases = {
      {"offline: cancelled, toasted, saved", 2, false, {{Redraw(8)}, 1, Lit(lit::OptionCancelledText)}},
      {"online option 1: code 40", 1, true, {{Send(40)}, 0, ""}},
      {"online option 3: code 42", 3, true, {{Send(42)}, 0, ""}},
      {"online option 4: code 44", 4, true, {{Send(44)}, 0, ""}},
  };
  for (const Case& c : cases) {
    Ready();
    // Only the options before the running one count as researched, for example 3, bits 1 and 2,
    // for option 3. If its own bit were set, the press would close the screen and never reach the
    // cancel.
    S()->MainFacility->OptionBits = c.option == 4 ? 7 : c.option == 3 ? 3 : c.option == 2 ? 1 : 0;
    S()->MainFacility->Option = c.option;
    S()->MainFacility->OptionTimer = 30;
    d->SelectedOption = c.option;
    d->Online = c.online ? 1 : 0;
    // The first press is the same online and offline: it arms and redraws, and the option keeps
    // running.
    EXPECT_EQ(Press(GameDirector_ConfirmMainFacility), (Outcome{{Redraw(8)}, 0, ""})) << c.why << ": the first press";
    EXPECT_EQ(d->ArmedOption, c.option) << c.why;
    EXPECT_EQ(S()->MainFacility->Option, c.option) << c.why << ": still running";
    EXPECT_EQ(Press(GameDirector_ConfirmMainFacility), c.second) << c.why;
    EXPECT_EQ(d->ArmedOption, 0) << c.why;
    // Online the option runs on until the answer arrives, although the arming is already gone.
    EXPECT_EQ(S()->MainFacility->Option, c.online ? c.option : 0) << c.why;
  }
}

// A running option from a damaged save can be any number; the code made
// from it wraps instead of overflowing.
TEST_F(Options, TheCancelCodeOfADamagedOptionWraps) {
  Ready();
  // The three fields must agree for the press to count as the second one, so a single press
  // reaches the cancel code.
  S()->MainFacility->Option = d->SelectedOption = d->ArmedOption = INT32_MAX;
  d->Online = 1;
  // 39 + 2147483647 does not fit a signed 32-bit number, and signed overflow is undefined in C++.
  // Added as unsigned the sum is 0x80000026, which read as signed is -2147483610.
  EXPECT_EQ(Press(GameDirector_ConfirmMainFacility), (Outcome{{Send(static_cast<int32_t>(39u + 0x7fffffffu))}, 0, ""}));
}

TEST_F(Options, SelectingOption2WhileOption1RunsOnlyMovesTheSelection) {
  Ready();
  S()->MainFacility->Option = 1;
  // Option 2 is neither running nor researched. The press must not arm the cancel of option 1
  // here, because the player was looking at another option; that takes a further press with option
  // 1 selected.
  d->SelectedOption = 2;
  EXPECT_EQ(Press(GameDirector_ConfirmMainFacility), (Outcome{{Redraw(8)}, 0, ""}));
  EXPECT_EQ(d->SelectedOption, 1);
  EXPECT_EQ(d->ArmedOption, 0) << "nothing armed";
  EXPECT_EQ(S()->MainFacility->Option, 1);
}

// ---- the job screens ----

TEST_F(Confirm, TheRateUpgradeScreensRulesInTheirOrder) {
  // ConfirmJob serves both screen 9 and screen 10, and the screen decides which job it means. Here
  // it is job kind 12, the rate upgrade.
  ExpectSteps(
      [&] {
        Use(Base(), 9);
        // 50 is the exact price, and the step with 49 shows that one unit less does nothing,
        // without even a toast.
        S()->MainStock = 50;
      },
      GameDirector_ConfirmJob,
      {
          {"the upgrade runs: the screen closes", [&] { S()->BaseCore->RateUpgradeWorkLeft = 4; }, {{Closed()}, 0, ""}},
          {"the upgrade is done: the screen closes", [&] { S()->BaseCore->RateUpgraded = 1; }, {{Closed()}, 0, ""}},
          {"the upgrade is queued: the build queue", [&] { Queue(0, 12, 0); }, {{Redraw(7)}, 0, ""}},
          {"blocked with three queued: nothing",
           [&] {
             // Three entries fill the queue. None of them is kind 12, which would lead to the
             // queue screen by the rule before. The spot indices are again kind - 14, so kind 18
             // uses index 4.
             Queue(0, 14, Tile(kLargeSpots[0]));
             Queue(1, 15, Tile(kLargeSpots[1]));
             Queue(2, 18, Tile(kLargeSpots[4]));
           },
           {{}, 0, ""}},
          {"blocked: the upgrade is queued",
           [&] { Busy(); },
           {{Redraw(7)}, 1, Lit(lit::QueuedText)},
           [&] { EXPECT_EQ(bodies::PlacedItemList_IndexOfKind(vm, S()->BuildQueue, 12), 0); }},
          {"one main-stock unit short: nothing", [&] { S()->MainStock = 49; }, {{}, 0, ""}},
          {"the price is there: started, saved, no toast",
           nullptr,
           {{Redraw(9)}, 1, ""},
           [&] { EXPECT_GT(S()->BaseCore->RateUpgradeWorkLeft, 0); }},
      });
}

TEST_F(Confirm, TheMainLevelUpScreensRulesInTheirOrder) {
  // Compared with the rate upgrade there are two more rules: a running option and level 5 both
  // lead back to the main facility's screen, where the press has nothing to start.
  ExpectSteps(
      [&] {
        Use(Base(), 10);
        S()->MainFacility->Level = 3;
        // The price is twice the level, so level 3 needs 6 units and 5 are refused. The level is
        // set explicitly to make the factor visible.
        S()->Kind7Producer->Stock = 6;
      },
      GameDirector_ConfirmJob,
      {
          {"the level-up runs: the screen closes",
           [&] { S()->MainFacility->LevelUpWorkLeft = 4; },
           {{Closed()}, 0, ""}},
          {"an option runs: the main facility's screen", [&] { S()->MainFacility->Option = 1; }, {{Redraw(8)}, 0, ""}},
          {"level 5: the main facility's screen", [&] { S()->MainFacility->Level = 5; }, {{Redraw(8)}, 0, ""}},
          {"the level-up is queued: the build queue", [&] { Queue(0, 11, 0); }, {{Redraw(7)}, 0, ""}},
          {"blocked with three queued: nothing",
           [&] {
             // The same full queue as for the rate upgrade, again without the job in question,
             // kind 11.
             Queue(0, 14, Tile(kLargeSpots[0]));
             Queue(1, 15, Tile(kLargeSpots[1]));
             Queue(2, 18, Tile(kLargeSpots[4]));
           },
           {{}, 0, ""}},
          {"blocked: the level-up is queued",
           [&] { Busy(); },
           {{Redraw(7)}, 1, Lit(lit::QueuedText)},
           [&] { EXPECT_EQ(bodies::PlacedItemList_IndexOfKind(vm, S()->BuildQueue, 11), 0); }},
          {"level 3 with 5 kind-7 units: nothing", [&] { S()->Kind7Producer->Stock = 5; }, {{}, 0, ""}},
          {"level 3 with 6, twice the level: started",
           nullptr,
           {{Redraw(10)}, 1, ""},
           [&] { EXPECT_GT(S()->MainFacility->LevelUpWorkLeft, 0); }},
      });
}

TEST_F(Confirm, TheJobsOnlineCodes) {
  // Both jobs start with the code just below their queue code: 48 before 49 for the rate upgrade
  // and 45 before 46 for the level-up. Neither carries a tile.
  Use(Base(), 9);
  S()->MainStock = 50;
  d->Online = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmJob), (Outcome{{Send(48)}, 0, ""})) << "the rate upgrade";
  Use(Base(), 10);
  S()->Kind7Producer->Stock = 2;
  d->Online = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmJob), (Outcome{{Send(45)}, 0, ""})) << "the level-up";
  EXPECT_EQ(S()->MainFacility->LevelUpWorkLeft, 0);
}

// ---- the large buildings ----

TEST_F(Confirm, Kind18NeedsAnActiveKind17AndRoomBelowItsLevel) {
  // Kind 17's Count acts as a level that limits kind 18. At level 0 the press goes to kind 17's
  // screen, which also changes the selected building. A running kind 18 whose count has reached
  // the level leads to screen 13 instead of being paused.
  ExpectSteps(
      [&] {
        Use(FullBase(), 12);
        d->SelectedLargeKind = 18;
      },
      GameDirector_ConfirmLargeBuilding,
      {
          {"kind 17 at level 0: its screen", [&] { S()->Kind17Building->Count = 0; }, {{RedrawLarge(17)}, 0, ""}},
          {"running and full: screen 13", [&] { S()->Kind18Building->Count = 2; }, {{Redraw(13)}, 0, ""}},
          {"still being built: the screen closes",
           [&] { S()->Kind18Building->BuildWorkLeft = 3; },
           {{Closed()}, 0, ""}},
          {"placed: the pause step", nullptr, {{RedrawLarge(18)}, 1, ""}},
      });
  Use(FullBase(), 12);
  d->SelectedLargeKind = 18;
  S()->Kind17Building->Count = 0;
  // Guards the comparison behind "full". Count 0 against level 0 would look full and open screen
  // 13, so the missing level has to be noticed first.
  S()->Kind18Building->Tile = 0;
  EXPECT_EQ(Press(GameDirector_ConfirmLargeBuilding), (Outcome{{RedrawLarge(17)}, 0, ""}))
      << "kind 17 at level 0 and no kind 18 yet: count and level are both 0, but this is no full kind 18";
  Use(FullBase(), 12);
  d->SelectedLargeKind = 18;
  S()->Kind18Building->Count = 2;
  // The full rule applies to a running building only. Otherwise a building paused while full could
  // not be resumed from this screen.
  S()->Kind18Building->Paused = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmLargeBuilding), (Outcome{{RedrawLarge(18)}, 1, ""}))
      << "full but paused: resumed";
  EXPECT_EQ(S()->Kind18Building->Paused, 0);
}

TEST_F(Confirm, Kind17ActivatesOnceThenShowsItsUpgradePanel) {
  // Count 0 means placed but not active. Two each of kinds 14 and 15 are what the activation asks
  // for, and with 1 of either the press goes to that kind's screen.
  auto ready = [&] {
    Use(FullBase(), 12);
    d->SelectedLargeKind = 17;
    S()->Kind17Building->Count = 0;
    S()->Kind14Building->Count = 2;
    S()->Kind15Building->Count = 2;
  };
  ExpectSteps(ready, GameDirector_ConfirmLargeBuilding,
              {
                  {"still being built: the screen closes",
                   [&] { S()->Kind17Building->BuildWorkLeft = 3; },
                   {{Closed()}, 0, ""}},
                  {"active: the upgrade panel is shown",
                   [&] { S()->Kind17Building->Count = 2; },
                   {{RedrawLarge(17)}, 0, ""},
                   [&] { EXPECT_EQ(d->Kind17UpgradeShown, 1); }},
                  {"kind 15 short: its screen, kind 14 having 2",
                   [&] { S()->Kind15Building->Count = 1; },
                   {{RedrawLarge(15)}, 0, ""}},
                  {"activated, saved, toasted",
                   nullptr,
                   {{RedrawLarge(17)}, 1, Lit(lit::Kind17ActivatedText)},
                   [&] { EXPECT_GT(S()->Kind17Building->Count, 0); }},
              });
  ready();
  // Kind 15 keeps its 2, so this shows that kind 14 is required on its own account as well.
  S()->Kind14Building->Count = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmLargeBuilding), (Outcome{{RedrawLarge(14)}, 0, ""}))
      << "kind 14 short: its screen";
  ready();
  // On an active kind 17 the press just toggles the panel. It saves nothing, because the panel is
  // part of what is shown and not of the game state.
  S()->Kind17Building->Count = 2;
  d->Kind17UpgradeShown = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmLargeBuilding), (Outcome{{RedrawLarge(17)}, 0, ""}));
  EXPECT_EQ(d->Kind17UpgradeShown, 0) << "a second press hides the panel";
  ready();
  // The activation online sends its code and leaves Count at 0, with no save and no toast.
  d->Online = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmLargeBuilding), (Outcome{{Send(78)}, 0, ""})) << "online: code 78";
  EXPECT_EQ(S()->Kind17Building->Count, 0);
}

TEST_F(Confirm, TheStorageTiersOfKind16) {
  // Tier 1 costs 160 main stock and is bought with one press. Tier 2 costs 240 and 30 kind-6 units
  // and needs the panel open, so with the panel hidden the first press opens it and the second
  // buys.
  struct Case {
    const char* why;
    int32_t tier;
    // shown is the panel's state before the press. After the purchase of tier 2 it stays open, and
    // from then on a press merely toggles it.
    bool shown, online;
    int32_t main, kind6;
    // A shortfall answers with a toast of its own for each tier and no redraw, unlike the options
    // and jobs, which stay silent.
    Outcome outcome;
    int32_t tierAfter;
    bool shownAfter;
  };
  const std::vector<Case> cases = {
      {"tier 1 at 160 main stock",
       0,
       false,
       false,
       160,
       0,
       {{RedrawLarge(16)}, 1, Lit(lit::StorageTier1Text)},
       1,
       false},
      {"tier 1 at 159: the short toast", 0, false, false, 159, 0, {{}, 0, Lit(lit::StorageTier1ShortText)}, 0, false},
      {"tier 1 online: code 85", 0, false, true, 160, 0, {{Send(85)}, 0, ""}, 0, false},
      {"tier 1, the panel hidden: the first press only shows it",
       1,
       false,
       false,
       240,
       30,
       {{RedrawLarge(16)}, 0, ""},
       1,
       true},
      {"tier 2 from the panel at 240 and 30",
       1,
       true,
       false,
       240,
       30,
       {{RedrawLarge(16)}, 1, Lit(lit::StorageTier2Text)},
       2,
       true},
      {"tier 2 at 239 main stock: the short toast",
       1,
       true,
       false,
       239,
       30,
       {{}, 0, Lit(lit::StorageTier2ShortText)},
       1,
       true},
      {"tier 2 at 29 kind-6 units: the short toast",
       1,
       true,
       false,
       240,
       29,
       {{}, 0, Lit(lit::StorageTier2ShortText)},
       1,
       true},
      {"tier 2 online: code 86", 1, true, true, 240, 30, {{Send(86)}, 0, ""}, 1, true},
      {"tier 2 reached: the panel only toggles", 2, true, false, 240, 30, {{RedrawLarge(16)}, 0, ""}, 2, false},
  };
  for (const Case& c : cases) {
    Use(FullBase(), 12);
    d->SelectedLargeKind = 16;
    S()->StorageTier = c.tier;
    d->StorageTierShown = c.shown ? 1 : 0;
    d->Online = c.online ? 1 : 0;
    S()->MainStock = c.main;
    S()->Kind6Producer->Stock = c.kind6;
    EXPECT_EQ(Press(GameDirector_ConfirmLargeBuilding), c.outcome) << c.why;
    EXPECT_EQ(S()->StorageTier, c.tierAfter) << c.why;
    EXPECT_EQ(d->StorageTierShown != 0, c.shownAfter) << c.why;
  }
  Use(FullBase(), 12);
  d->SelectedLargeKind = 16;
  // The main stock would pay for tier 1, so the closing screen shows that construction is tested
  // before the purchase.
  S()->Kind16Building->BuildWorkLeft = 2;
  S()->MainStock = 160;
  EXPECT_EQ(Press(GameDirector_ConfirmLargeBuilding), (Outcome{{Closed()}, 0, ""})) << "still being built: closes";
}

TEST_F(Confirm, AnUnplacedLargeBuildingWantsSite3First) {
  // Three kinds with different rules once they stand. While unplaced they share the requirement of
  // site 3, which is tested before the cursor, so no tile check is recorded.
  for (int32_t kind : {14, 16, 17}) {
    Use(FullBase(), 12);
    d->SelectedLargeKind = kind;
    Large(kind)->Tile = 0;
    Large(kind)->Count = 0;
    // A level of -1 marks a site as unclaimed, and 0 or more as claimed.
    SetAt(S()->WorldMap->SiteLevels, 3, -1);
    EXPECT_EQ(Press(GameDirector_ConfirmLargeBuilding), (Outcome{{RedrawSite(3)}, 0, ""})) << kind;
  }
}

// ---- the expansion ----

TEST_F(Confirm, TheExpansionScreensRulesInTheirOrder) {
  // The expansion is job kind 19. Both producers must exist before the queue is considered, and
  // the prices come last, so a blocked expansion can be queued without its price being looked at
  // first.
  ExpectSteps(
      [&] {
        Use(FullBase(), 16);
        // 80 and 30 are the exact prices. The two shortfall steps take away one unit each, and
        // kind 6 is tested before kind 13.
        S()->Kind6Producer->Stock = 80;
        S()->Kind13Producer->Stock = 30;
      },
      GameDirector_ConfirmExpansion,
      {
          {"map tier 2: screen 9", [&] { S()->BaseCore->MapTier = 2; }, {{Redraw(9)}, 0, ""}},
          {"the expansion runs: the screen closes", [&] { S()->BaseCore->ExpansionWorkLeft = 5; }, {{Closed()}, 0, ""}},
          {"the expansion is queued: the build queue", [&] { Queue(0, 19, 0); }, {{Redraw(7)}, 0, ""}},
          {"no kind-6 producer: its screen", [&] { S()->Kind6Producer->Tile = 0; }, {{Redraw(4)}, 0, ""}},
          {"no kind-13 producer: its screen", [&] { S()->Kind13Producer->Tile = 0; }, {{Redraw(11)}, 0, ""}},
          {"blocked with three queued: the queue-full toast",
           [&] {
             // Three other jobs fill the queue. Unlike the job screens, which do nothing in this
             // case, this one tells the player that the queue is full.
             Queue(0, 9, 0);
             Queue(1, 11, 0);
             Queue(2, 12, 0);
           },
           {{}, 0, Lit(lit::QueueFullText)}},
          {"blocked: the expansion is queued",
           [&] { Busy(); },
           {{Redraw(7)}, 1, Lit(lit::QueuedText)},
           [&] { EXPECT_EQ(bodies::PlacedItemList_IndexOfKind(vm, S()->BuildQueue, 19), 0); }},
          {"79 kind-6 units: the kind-6 producer", [&] { S()->Kind6Producer->Stock = 79; }, {{Redraw(4)}, 0, ""}},
          {"80 and 29 kind-13 units: the kind-13 producer",
           [&] { S()->Kind13Producer->Stock = 29; },
           {{Redraw(11)}, 0, ""}},
          {"80 and 30: started, saved",
           nullptr,
           {{Redraw(16)}, 1, ""},
           [&] { EXPECT_GT(S()->BaseCore->ExpansionWorkLeft, 0); }},
      });
  Use(FullBase(), 16);
  S()->Kind6Producer->Stock = 80;
  S()->Kind13Producer->Stock = 30;
  // 87 again lies just below the queue code of its job, 88 for kind 19.
  d->Online = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmExpansion), (Outcome{{Send(87)}, 0, ""})) << "online: code 87";
}

// ---- what a failed save leaves on show ----

// A failed save shows its own toast. Where the rule toasts before it saves
// that message is the last word; where it saves first the success toast is.
TEST_F(Confirm, WhereTheSuccessToastFallsAgainstTheSave) {
  struct Case {
    const char* why;
    std::function<void(Confirm&)> prepare;
    Handler handler;
    // The toast left at the end of the press. If the message about the failed save is expected,
    // the handler toasted first; if the success text is expected, it saved first and covered the
    // failure message.
    std::string last;
  };
  const std::string failed = Lit(lit::SaveFailedText);
  const std::vector<Case> cases = {
      {"placing: toast, then save",
       [](Confirm& t) {
         t.Use(t.Base(), 4);
         t.Stocked();
         t.S()->Kind6Producer->Tile = 0;
         t.Cursor(kKind6Spot);
       },
       GameDirector_ConfirmKind6Producer, failed},
      {"starting an option: toast, then save",
       [](Confirm& t) {
         t.Use(t.Base(), 8);
         t.d->SelectedOption = 1;
         t.S()->Kind7Producer->Stock = 2;
       },
       GameDirector_ConfirmMainFacility, failed},
      {"cancelling an option: toast, then save",
       [](Confirm& t) {
         t.Use(t.Base(), 8);
         // Running, selected and armed at once, so a single press performs the cancel and its
         // save.
         t.d->SelectedOption = t.d->ArmedOption = t.S()->MainFacility->Option = 1;
       },
       GameDirector_ConfirmMainFacility, failed},
      {"hiring: save, then toast",
       [](Confirm& t) {
         t.Use(t.Base(), 6);
         t.S()->MainFacility->OptionBits = 15;
         t.S()->Kind6Producer->Stock = 35;
         t.S()->Kind7Producer->Stock = 28;
         // Skips the arming press, which does not save and so could not show the order.
         t.d->HireArmed = 2;
       },
       GameDirector_ConfirmKind8Facility, Lit(lit::HiredLeadingText) + "2" + Lit(lit::HiredTrailingText)},
      {"the storage tier: save, then toast",
       [](Confirm& t) {
         t.Use(t.FullBase(), 12);
         t.d->SelectedLargeKind = 16;
         t.S()->MainStock = 160;
       },
       GameDirector_ConfirmLargeBuilding, Lit(lit::StorageTier1Text)},
  };
  for (const Case& c : cases) {
    c.prepare(*this);
    // Set after the preparation, so the fault meets the save made by the press and not anything
    // done while setting up.
    FailSaves();
    // Only the toast is compared, since the calls of these presses are checked in the tests above.
    EXPECT_EQ(Press(c.handler).toast, c.last) << c.why;
    // Clears the fault, so the next row's preparation starts with a store that accepts writes.
    services->store().SetWriteFault({});
  }
}

}  // namespace
}  // namespace orv::test
