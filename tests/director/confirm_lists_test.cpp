// The confirm press of the screens that are no single facility: the build
// queue's cancel and the queue-or-cancel command with its online codes, the
// demolition of the facility chosen, the fleet's orders and transport
// class, and the goal screen's table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "director/confirm_fixture.hpp"

namespace orv::test {
namespace {

using bodies::GameDirector_ConfirmDemolition;
using bodies::GameDirector_ConfirmFleet;
using bodies::GameDirector_ConfirmGoal;
using bodies::GameDirector_ConfirmQueueEntry;

// Outcome reads as three parts throughout this suite: the calls made, the number of saves and the
// toast. An empty Outcome{} therefore demands a press that sends, redraws, saves and shows
// nothing.
class Lists : public ConfirmTest {
 public:
  // Wraps the three-argument command as a handler that Press can run like the screens' own confirm
  // functions. The lambda captures nothing, so the arguments travel through the static member
  // below and must be stored before Press is called.
  Outcome PressQueueAction(bool cancel, int32_t kind, int32_t tile) {
    queued = {cancel, kind, tile};
    return Press([](bk::BkVm& vm, scr::GameDirector* g) {
      bodies::GameDirector_QueueAction(vm, g, queued.cancel ? 1 : 0, queued.kind, queued.tile);
    });
  }
  struct Queued {
    bool cancel;
    int32_t kind, tile;
  };
  // Static because a lambda without captures cannot reach the fixture object. Each
  // PressQueueAction overwrites it, so nothing carries over from one press to the next.
  static inline Queued queued{};
};

// ---- the queue-or-cancel command ----

TEST_F(Lists, OnlineEachKindGoesOutUnderItsQueueOrCancelCodeWithTheTileWhereItHasOne) {
  // Kinds 1 to 9 follow a formula: 15 + kind to queue and 24 + kind to cancel, so kind 6 gives 21
  // and 30. From kind 10 on, the cancel code is the queue code plus one, and kinds 14 to 18
  // advance by five, from 61 to 81. Kinds 11, 12 and 19 are sent without the tile although 1234 is
  // passed for them as well.
  struct Case {
    int32_t kind;
    std::string queue, cancel;  // what is sent for tile 1234
  };
  const std::vector<Case> cases = {
      {1, Send(16, 1234), Send(25, 1234)},
      {2, Send(17, 1234), Send(26, 1234)},
      {5, Send(20, 1234), Send(29, 1234)},
      {6, Send(21, 1234), Send(30, 1234)},
      {9, Send(24, 1234), Send(33, 1234)},
      {10, Send(35, 1234), Send(36, 1234)},
      {11, Send(46), Send(47)},
      {12, Send(49), Send(50)},
      {13, Send(56, 1234), Send(57, 1234)},
      {14, Send(61, 1234), Send(62, 1234)},
      {15, Send(66, 1234), Send(67, 1234)},
      {16, Send(71, 1234), Send(72, 1234)},
      {17, Send(76, 1234), Send(77, 1234)},
      {18, Send(81, 1234), Send(82, 1234)},
      {19, Send(88), Send(89)},
  };
  Use(Base(), 7);
  d->Online = 1;
  // One state serves the whole loop, so a single comparison at the end covers the 30 presses of
  // the 15 kinds. It relies on the online path leaving the local queue alone until an answer comes
  // from elsewhere.
  const std::vector<int64_t> before = Snapshot(S());
  for (const Case& c : cases) {
    EXPECT_EQ(PressQueueAction(false, c.kind, 1234), (Outcome{{c.queue}, 0, ""})) << "queue kind " << c.kind;
    EXPECT_EQ(PressQueueAction(true, c.kind, 1234), (Outcome{{c.cancel}, 0, ""})) << "cancel kind " << c.kind;
  }
  EXPECT_EQ(Snapshot(S()), before) << "online nothing changes here";
  // 0 and 20 are the values just outside the range 1 to 19. The press must end without a send, not
  // send a code computed from the formula.
  for (int32_t kind : {0, 20})
    EXPECT_EQ(PressQueueAction(false, kind, 1234), (Outcome{})) << "kind " << kind << " has no code";
}

TEST_F(Lists, OfflineAChangeIsSavedWithTheHeadStartedThenTheQueueScreenOpensAndToasts) {
  // Shows how a press offline changes the queue, what is saved and which screen follows. A success
  // opens screen 7, while a refusal redraws screen 1, the screen the press came from, and saves
  // nothing.
  struct Case {
    const char* why;
    bool busy;
    int32_t waiting;  // the kind queued before, 0 none
    bool cancel;
    int32_t kind;
    Outcome outcome;
    // Tells waiting from starting. With a busy worker kind 12 stays at the head, but with a free
    // one it starts at once and the slot is empty again, although the toast is the same in both
    // rows.
    int32_t firstAfter;  // the kind at the head afterwards, 0 none
  };
  const std::vector<Case> cases = {
      {"queued behind a busy worker: it waits", true, 0, false, 12, {{Redraw(7)}, 1, Lit(lit::QueuedText)}, 12},
      {"queued with a worker free: the head starts at once and leaves the queue",
       false,
       0,
       false,
       12,
       {{Redraw(7)}, 1, Lit(lit::QueuedText)},
       0},
      {"cancelled", true, 9, true, 9, {{Redraw(7)}, 1, Lit(lit::DequeuedText)}, 0},
      {"refused: the queue-refused toast and a redraw of the screen",
       true,
       0,
       false,
       20,
       {{Redraw(1)}, 0, Lit(lit::QueueRefusedText)},
       0},
      {"a cancel of what is not queued is refused", true, 9, true, 11, {{Redraw(1)}, 0, Lit(lit::QueueRefusedText)}, 9},
  };
  for (const Case& c : cases) {
    Use(Base(), 1);
    // 50 is the exact price of kind 12, the rate upgrade, so the row with a free worker can really
    // start it.
    S()->MainStock = 50;
    if (c.busy) Busy();
    if (c.waiting != 0) Queue(0, c.waiting, 0);
    EXPECT_EQ(PressQueueAction(c.cancel, c.kind, 0), c.outcome) << c.why;
    // An empty slot is expected as plain 0, and an occupied one as kind and tile packed into a
    // single number, here with tile 0.
    const int32_t want = c.firstAfter == 0 ? 0 : Pack(c.firstAfter, 0);
    EXPECT_EQ(At(S()->BuildQueue->Entries, 0), want) << c.why;
    // The stored slot must match the one in memory, which proves the order of steps. If the save
    // came before the head started, the row with a free worker would find kind 12 in the store
    // instead of 0. Refused rows save nothing and are skipped.
    if (c.outcome.saves == 1) { EXPECT_EQ(Stored(Lit(lit::SaveKeyQueueEntry) + "0"), want) << c.why << ": the save"; }
  }
}

TEST_F(Lists, TheQueueScreenCancelsTheSelectedEntryUnlessAnotherDependsOnIt) {
  const int32_t t7 = Tile(kKind7Spot), t8 = Tile(kKind8Spot);
  // Kind 7 stands before kind 8, which depends on it. Rebuilding both entries before each part
  // keeps a cancel in one part from deciding the next.
  auto ready = [&] {
    Use(Base(), 7);
    Queue(0, 7, t7);
    Queue(1, 8, t8);
  };
  ready();
  d->SelectedQueueEntry = 0;
  EXPECT_EQ(Press(GameDirector_ConfirmQueueEntry), (Outcome{{Closed()}, 0, ""})) << "nothing selected";

  ready();
  // The selection has the same packed form as a queue slot, so it identifies an entry by kind and
  // tile, not by its position. 0 means that nothing is selected.
  d->SelectedQueueEntry = Pack(7, t7);
  // Checks the premise first: a non-empty text means that something queued depends on kind 7.
  // Without it the refusal below could pass for another reason.
  ASSERT_NE(TextOf(bodies::PlacedItemList_DependencyText(vm, S()->BuildQueue, 7)), "");
  EXPECT_EQ(Press(GameDirector_ConfirmQueueEntry), (Outcome{{Redraw(7)}, 0, ""})) << "the queued kind 8 needs kind 7";
  EXPECT_EQ(At(S()->BuildQueue->Entries, 0), Pack(7, t7)) << "nothing cancelled";
  EXPECT_EQ(d->SelectedQueueEntry, 0) << "the queue screen opened again";

  ready();
  // Kind 8 can go because no other entry here needs it. Its removal is checked by kind, where -1
  // means not found, since kind 7 stays in the queue.
  d->SelectedQueueEntry = Pack(8, t8);
  EXPECT_EQ(Press(GameDirector_ConfirmQueueEntry), (Outcome{{Redraw(7)}, 1, Lit(lit::DequeuedText)}));
  EXPECT_EQ(bodies::PlacedItemList_IndexOfKind(vm, S()->BuildQueue, 8), -1);

  ready();
  d->Online = 1;
  d->SelectedQueueEntry = Pack(8, t8);
  // 32 is 24 + 8, the cancel code of the formula for kinds 1 to 9. The tile comes out of the
  // packed selection.
  EXPECT_EQ(Press(GameDirector_ConfirmQueueEntry), (Outcome{{Send(32, t8)}, 0, ""})) << "online: the entry's own tile";
}

// ---- the demolition ----

TEST_F(Lists, TheDemolitionConfirmsTheFacilityChosenWhileItStillStandsThere) {
  // The large spots start with kind 14, so index 4 is the spot of kind 18.
  const int32_t tile = Tile(kLargeSpots[4]);
  auto ready = [&] {
    Use(FullBase(), 17);
    // The choice is kept as kind and tile together. The press compares that tile with where the
    // building stands now, so a building moved by a single tile no longer matches and the screen
    // closes.
    d->DemolitionChoiceKind = 18;
    d->DemolitionChoiceTile = tile;
  };
  ready();
  // An empty reason means that the demolition is allowed. This fixes the starting point, so the
  // closing steps below are caused by what each one changes.
  ASSERT_EQ(TextOf(bodies::GameState_WhyNotDemolish(vm, S(), 18)), "");
  ExpectSteps(ready, GameDirector_ConfirmDemolition,
              {
                  {"a request is in flight: nothing", [&] { d->PendingStamp = 7; }, {{}, 0, ""}},
                  {"the facility has moved: the screen closes",
                   [&] { S()->Kind18Building->Tile = tile + 1; },
                   {{Closed()}, 0, ""}},
                  {"it cannot be demolished now: the screen closes",
                   [&] { S()->Kind18Building->Count = 1; },
                   {{Closed()}, 0, ""}},
                  {"offline: started, saved, redrawn",
                   nullptr,
                   {{Redraw(17)}, 1, ""},
                   [&] { EXPECT_EQ(S()->DemolitionKind, 18); }},
              });
  ready();
  d->Online = 1;
  // 90 + 18 gives 108. Unlike the queue commands, this send is followed by a redraw of screen 17.
  EXPECT_EQ(Press(GameDirector_ConfirmDemolition), (Outcome{{Send(108, tile), Redraw(17)}, 0, ""}))
      << "online: code 90 + kind with the facility's own tile, then a redraw";
  // 0 means that no demolition runs. Online the start is left to the answer, so the local field
  // must not move.
  EXPECT_EQ(S()->DemolitionKind, 0);
}

// ---- the fleet ----

class Fleet : public Lists {
 public:
  // Unlocked with one class-2 transport, none selected, order type 2
  // chosen, the price of any order there.
  void Ready() {
    Use(Base(), 18);
    S()->Fleet->Unlocked = 1;
    S()->Fleet->Class2Count = 1;
    d->FleetChoice = 2;
    // 60 leaves room above the price of the chosen order, and the refusal cases lower it to 29,
    // where the fleet says no.
    S()->Kind6Producer->Stock = 60;
    S()->Kind7Producer->Stock = 12;
  }
};

TEST_F(Fleet, TheFleetScreensRulesInTheirOrder) {
  // A running order wins over the rest, then the lock, then the choice. The number in RedrawFleet
  // is the choice shown: the unlock order falls back from choice 2 to 0, while choice 0 without
  // transports moves on to 2 and orders nothing.
  ExpectSteps(
      [&] { Ready(); }, GameDirector_ConfirmFleet,
      {
          {"an order runs: the sites screen", [&] { S()->Fleet->OrderTimer = 5; }, {{RedrawSite(0)}, 0, ""}},
          {"locked: the unlock order whatever the choice",
           [&] { S()->Fleet->Unlocked = 0; },
           {{RedrawFleet(0)}, 1, ""},
           [&] { EXPECT_EQ(S()->Fleet->OrderType, 1); }},
          {"choice 0 without transports: the choice moves to 2",
           [&] {
             // Choice 0 steps through the transport classes. With class 2 emptied there is no
             // class to step to, which is what makes the choice move.
             S()->Fleet->Class2Count = 0;
             d->FleetChoice = 0;
           },
           {{RedrawFleet(2)}, 0, ""},
           [&] { EXPECT_EQ(S()->Fleet->OrderTimer, 0); }},
          {"the order is refused: nothing", [&] { S()->Kind6Producer->Stock = 29; }, {{}, 0, ""}},
          {"ordered, saved, redrawn", nullptr, {{RedrawFleet(2)}, 1, ""}, [&] { EXPECT_EQ(S()->Fleet->OrderType, 2); }},
      });
}

TEST_F(Fleet, EachChoiceOfTheFleetScreen) {
  struct Case {
    const char* why;
    int32_t choice, selected, class3;
    bool online;
    // Goes into SpecialTimer, which decides choice 4 online. 0 sends 174, other values below 2
    // send 175, 2 opens the region view and 3 does nothing. The row with -1 pins that the test is
    // "below 2" and not "equal to 1".
    int32_t stage;
    Outcome outcome;
    int32_t selectedAfter;
  };
  // Codes 124 and 125 are 120 plus the order type that the class step yields, 4 for no class and 5
  // for class 2. Offline the same step changes SelectedClass at once, while online it keeps its
  // old value.
  const std::vector<Case> cases = {
      {"choice 0 steps the class from none to 2", 0, 0, 0, false, 0, {{RedrawFleet(0)}, 1, ""}, 2},
      {"choice 0 online: code 125", 0, 0, 0, true, 0, {{Send(125)}, 0, ""}, 0},
      {"choice 0 from class 2 to 3", 0, 2, 1, false, 0, {{RedrawFleet(0)}, 1, ""}, 3},
      {"choice 0 online from class 3: code 124", 0, 3, 1, true, 0, {{Send(124)}, 0, ""}, 3},
      {"choice 3 online: code 123", 3, 0, 0, true, 0, {{Send(123)}, 0, ""}, 0},
      {"choice 4 offline selects no class", 4, 2, 0, false, 0, {{RedrawFleet(4)}, 1, ""}, 0},
      {"choice 4 online, stage 0: code 174", 4, 0, 0, true, 0, {{Send(174)}, 0, ""}, 0},
      {"choice 4 online, stage 1: code 175", 4, 0, 0, true, 1, {{Send(175)}, 0, ""}, 0},
      {"choice 4 online, stage -1, below 2: code 175", 4, 0, 0, true, -1, {{Send(175)}, 0, ""}, 0},
      {"choice 4 online, stage 2: the region view", 4, 0, 0, true, 2, {{Redraw(2)}, 0, ""}, 0},
      {"choice 4 online, stage 3, counting down: nothing", 4, 0, 0, true, 3, {{}, 0, ""}, 0},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh state, because the offline rows place orders and a running
    // order would send the next press to the sites screen.
    Ready();
    d->FleetChoice = c.choice;
    S()->Fleet->SelectedClass = c.selected;
    S()->Fleet->Class3Count = c.class3;
    S()->Expedition->SpecialTimer = c.stage;
    d->Online = c.online ? 1 : 0;
    EXPECT_EQ(Press(GameDirector_ConfirmFleet), c.outcome) << c.why;
    EXPECT_EQ(S()->Fleet->SelectedClass, c.selectedAfter) << c.why;
  }
  Ready();
  // The fleet's own check comes before the send, so a request that is bound to fail here never
  // leaves.
  S()->Kind6Producer->Stock = 29;
  d->Online = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmFleet), (Outcome{})) << "online, an order the fleet refuses is not sent";
  Ready();
  // The lock is tested before the choice. Otherwise choice 4 would take its own path by stage
  // instead of sending 121, which is 120 plus the unlock's order type 1.
  S()->Fleet->Unlocked = 0;
  d->FleetChoice = 4;
  d->Online = 1;
  EXPECT_EQ(Press(GameDirector_ConfirmFleet), (Outcome{{Send(121)}, 0, ""})) << "locked online: the unlock, code 121";
}

TEST_F(Fleet, TheNextTransportClassCyclesNoneTwoThreeSkippingAClassWithoutTransports) {
  struct Case {
    const char* why;
    // The expected order type: 4 selects no class, 5 selects class 2 and 6 selects class 3. The
    // cycle runs none, 2, 3, none. From class 2 without class 3 it ends at none and does not
    // return to 2.
    int32_t selected, class2, class3, type;
  };
  const std::vector<Case> cases = {
      {"none, class 2 owned: class 2", 0, 1, 0, 5},
      {"none, both owned: class 2 first", 0, 1, 1, 5},
      {"none, only class 3: class 3", 0, 0, 1, 6},
      {"none, nothing owned: none", 0, 0, 0, 4},
      {"class 2, class 3 owned: class 3", 2, 1, 1, 6},
      {"class 2, no class 3: none", 2, 1, 0, 4},
      {"class 3: none, though class 3 is owned", 3, 1, 1, 4},
      {"class 3 with no class 2: none", 3, 0, 1, 4},
  };
  // One state is enough, since each row overwrites the three fields it varies and the function is
  // asked directly, without a press.
  Use(NewState(), 18);
  for (const Case& c : cases) {
    S()->Fleet->SelectedClass = c.selected;
    S()->Fleet->Class2Count = c.class2;
    S()->Fleet->Class3Count = c.class3;
    EXPECT_EQ(bodies::GameDirector_NextFleetClassType(vm, d), c.type) << c.why;
  }
}

// ---- the goal screen ----

TEST_F(Lists, TheGoalScreenTakesThePlayerToWhereTheNextGoalIsWorkedOn) {
  struct Case {
    const char* why;
    int32_t goal;
    std::function<void(Lists&)> prepare;
    // Two redraws of screen 7 mark the rows where the goal's job is already queued. The queue
    // opens and is shown again with the job's row selected.
    std::vector<std::string> calls;
  };
  // Builds a preparation that puts one job at the head of the queue. It takes the fixture as a
  // parameter because it runs later, after the row's state has been set up.
  auto queued = [](int32_t kind) { return [kind](Lists& t) { t.Queue(0, kind, 0); }; };
  auto selected = [](int32_t fleetClass) {
    return [fleetClass](Lists& t) { t.S()->Fleet->SelectedClass = fleetClass; };
  };
  const std::vector<Case> cases = {
      {"1, the base level-up: the overview", 1, nullptr, {Redraw(1)}},
      {"1 with job 9 queued: the queue on its row", 1, queued(9), {Redraw(7), Redraw(7)}},
      {"2, site 3: the sites screen on site 3", 2, nullptr, {RedrawSite(3)}},
      {"2 with the claim of site 3 (kind 4) queued: the queue", 2, queued(4), {Redraw(7), Redraw(7)}},
      {"3: the kind-14 building", 3, nullptr, {RedrawLarge(14)}},
      {"3 with kind 14 queued: the queue", 3, queued(14), {Redraw(7), Redraw(7)}},
      {"4: the kind-15 building", 4, nullptr, {RedrawLarge(15)}},
      {"5: the kind-17 building", 5, nullptr, {RedrawLarge(17)}},
      {"6: the kind-17 building", 6, nullptr, {RedrawLarge(17)}},
      {"7: the sites screen", 7, nullptr, {RedrawSite(0)}},
      {"8: site 4", 8, nullptr, {RedrawSite(4)}},
      {"9: the region view", 9, nullptr, {Redraw(2)}},
      {"10: site 1", 10, nullptr, {RedrawSite(1)}},
      {"11: the kind-6 producer", 11, nullptr, {Redraw(4)}},
      {"12: the kind-7 producer", 12, nullptr, {Redraw(5)}},
      {"13: the main facility", 13, nullptr, {Redraw(8)}},
      {"14: the main level-up", 14, nullptr, {Redraw(10)}},
      {"16: the fleet, choice 2", 16, nullptr, {RedrawFleet(2)}},
      {"17: the main level-up", 17, nullptr, {Redraw(10)}},
      {"18: the fleet, choice 4", 18, nullptr, {RedrawFleet(4)}},
      {"19 with no class selected: as 16", 19, selected(0), {RedrawFleet(2)}},
      {"19 with a class: the region view", 19, selected(2), {Redraw(2)}},
      {"20: the region view", 20, nullptr, {Redraw(2)}},
      {"21, above 20: the region view", 21, nullptr, {Redraw(2)}},
  };
  for (const Case& c : cases) {
    Use(FullBase(), 14);
    // Starts from a choice that no row expects, so RedrawFleet(2) and RedrawFleet(4) can only come
    // from the handler having set it.
    d->FleetChoice = 0;
    if (c.prepare) c.prepare(*this);
    goal = c.goal;
    EXPECT_EQ(Press(GameDirector_ConfirmGoal), (Outcome{c.calls, 0, ""})) << c.why;
    if (c.calls.size() == 2) {
      EXPECT_EQ(d->SelectedQueueEntry, At(S()->BuildQueue->Entries, 0)) << c.why << ": its row";
    }
  }
  Use(FullBase(), 14);
  // Goal 15 stands outside the table because its expected call contains the day worked out from
  // this date. The assertion that the day is not 0 keeps an unset day from passing as the right
  // one.
  S()->DateCode = 10803;
  const int32_t day = bodies::GameState_DateDay(vm, S());
  ASSERT_NE(day, 0);
  goal = 15;
  EXPECT_EQ(Press(GameDirector_ConfirmGoal), (Outcome{{Redraw(19) + " day " + std::to_string(day)}, 0, ""}))
      << "15: the close-up on today, set before the screen opens";
}

}  // namespace
}  // namespace orv::test
