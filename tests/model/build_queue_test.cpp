// The build queue: up to three planned constructions, a looser check than
// placing directly (a queued prerequisite counts), cancelling only what no
// queued entry depends on, and heads that start as workers come free.
#include <functional>

#include "model/model_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

using BuildQueue = ModelTest;

// Kind and tile share one int32_t. The tile has to stay in 0..8191, or it would spill into the
// kind. Pack(9, 0) is 73728 and Pack(10, 0) is 81920. Kinds start at 1, so a packed entry is never
// 0 and 0 can mark an empty slot.
int32_t Pack(int32_t kind, int32_t tile) { return kind * 8192 + tile; }

// The order of the three entries matters: kind 7 needs both site 1 (claimed by kind 2) and kind 6,
// so it is accepted only once those two stand in the queue ahead of it.
TEST_F(BuildQueue, HoldsThreeEntriesInOrderAndRefusesAFourth) {
  scr::GameState* s = NewState();
  scr::PlacedItemList* q = s->BuildQueue;
  s->MainStock = 0;  // queueing tests no price
  // This runs while the queue is still empty. It shows that the direct check refuses the same kind
  // and tile that the queue accepts a few lines further down.
  EXPECT_EQ(TextOf(bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, Tile(kKind7Spot))), Lit(lit::NeedsSite1Text))
      << "placed directly, kind 7 needs site 1";
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 2, kSiteTiles[1]));
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 6, Tile(kKind6Spot)));
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 7, Tile(kKind7Spot))) << "queued, its prerequisites count as present";
  // Taken after the third accepted entry, so the later comparison covers only what the refused
  // fourth one did.
  const auto before = Snapshot(s);
  // Kind 9 with tile 0 is accepted by an empty queue, as the case table of the next test shows, so
  // a full queue is the only reason left to refuse it here.
  EXPECT_EQ(TextOf(bodies::PlacedItemList_WhyNotEnqueue(vm, q, s, 9, 0)), Lit(lit::QueueFullText));
  EXPECT_FALSE(bodies::PlacedItemList_Enqueue(vm, q, s, 9, 0));
  EXPECT_EQ(Snapshot(s), before) << "a refused entry changes nothing";
  EXPECT_EQ(bodies::PlacedItemList_Count(vm, q), 3);
  // Comparing whole packed values checks kind, tile and position at once. Entries are stored in
  // the order they were queued, not sorted by kind.
  const int32_t expected[3] = {Pack(2, kSiteTiles[1]), Pack(6, Tile(kKind6Spot)), Pack(7, Tile(kKind7Spot))};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(At(q->Entries, i), expected[i]) << "entry " << i;
}

// Each row starts from a new state, changes as little as it needs and names the first reason the
// check gives. An empty reason means the entry would be accepted. Rows that come in pairs, such as
// kind 14 with and without a queued claim of site 3, show exactly which change lifts a refusal.
TEST_F(BuildQueue, TheQueueCheckInItsOrder) {
  using Set = std::function<void(scr::GameState*)>;
  const Set fresh = [](scr::GameState*) {};
  // Builds a setup step that queues one entry. The inner lambda copies kind and tile because it
  // runs in the loop at the end, long after this call has returned; references to the parameters
  // would dangle by then.
  auto queued = [this](int32_t kind, int32_t tile) -> Set {
    return [this, kind, tile](scr::GameState* s) { ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, kind, tile)); };
  };
  struct Case {
    const char* why;
    Set set;
    int32_t kind, tile;
    // A function rather than a string, so that the expected text is put together when its own row
    // is tested. Several rows join texts or call a helper.
    std::function<std::string()> reason;
  } cases[] = {
      {"no kind 0", fresh, 0, 0, [&] { return Lit(lit::QueueInvalidKindText); }},
      {"no kind 20", fresh, 20, 0, [&] { return Lit(lit::QueueInvalidKindText); }},
      {"a kind twice, whatever the tile", queued(1, Tile(kHomeSpot)), 1, Tile(kFreeSpot), [&] { return Lit(lit::QueueAlreadyQueuedText); }},
      {"the base level-up", fresh, 9, 0, [] { return std::string(); }},
      {"the base level-up with a tile", fresh, 9, Tile(kFreeSpot), [&] { return Lit(lit::QueueNotNowText); }},
      {"the base level-up at level 5", [](scr::GameState* s) { s->BaseLevel = 5; }, 9, 0, [&] { return Lit(lit::QueueNotNowText); }},
      {"the rate upgrade done", [](scr::GameState* s) { s->BaseCore->RateUpgraded = 1; }, 12, 0,
       [&] { return Lit(lit::QueueRateUpgradeText); }},
      {"the rate upgrade", fresh, 12, 0, [] { return std::string(); }},
      {"a main level-up without the main facility", fresh, 11, 0, [&] { return Lit(lit::QueueNotNowText); }},
      {"the expansion without producers", fresh, 19, 0, [&] { return Lit(lit::QueueNeedsProducersText); }},
      {"the expansion done", [](scr::GameState* s) { s->BaseCore->MapTier = 2; }, 19, 0, [&] { return Lit(lit::QueueNotNowText); }},
      {"a claimed site", [&](scr::GameState* s) { ClaimAndFinish(s, 2); }, 3, kSiteTiles[2], [&] { return Lit(lit::AlreadyPlacedText); }},
      {"a claim off its site's tile", fresh, 4, kSiteTiles[3] + 64, [&] { return Lit(lit::ClaimNotSiteTileText) + Lit(lit::SiteName3); }},
      {"a claim on its tile", fresh, 4, kSiteTiles[3], [] { return std::string(); }},
      {"a placed facility", [&](scr::GameState* s) { BuildBase(s, false); }, 6, Tile(kFreeSpot), [&] { return Lit(lit::AlreadyPlacedText); }},
      {"the area check", fresh, 1, Tile({-19, 0}), [&] { return NearSite(lit::SiteName1); }},
      {"near the kind-8 facility", [&](scr::GameState* s) { BuildBase(s, true); s->Home->Tile = 0; }, 1, Tile({25, -6}),
       [&] { return Lit(lit::TooCloseToKind8Text); }},
      {"near a queued construction", queued(6, Tile(kKind6Spot)), 1, Tile({kKind6Spot.x + 5, kKind6Spot.y - 5}),
       [&] { return Lit(lit::QueueTooCloseToQueuedText); }},
      // The server writes the entries as they stand on its side.
      {"a claim on its own tile near a queued construction",
       [&](scr::GameState* s) { SetAt(s->BuildQueue->Entries, 0, Pack(1, Tile({12 - 4, -4 - 4}))); }, 3, kSiteTiles[2],
       [&] { return Lit(lit::QueueTooCloseToQueuedText); }},
      {"kind 18 before kind 17 is active", [&](scr::GameState* s) { ClaimAndFinish(s, 3); }, 18, Tile(kLargeSpots[4]),
       [&] { return Lit(lit::NeedsKind17Text); }},
      {"kind 18 also needs site 3", [](scr::GameState* s) { s->Kind17Building->Count = 2; }, 18, Tile(kLargeSpots[4]),
       [&] { return Lit(lit::NeedsSite3Text); }},
      {"kind 14 without site 3", fresh, 14, Tile(kLargeSpots[0]), [&] { return Lit(lit::NeedsSite3Text); }},
      {"kind 14 behind a queued claim of site 3", queued(4, kSiteTiles[3]), 14, Tile(kLargeSpots[0]), [] { return std::string(); }},
      {"kind 14 while site 3 is being claimed", [&](scr::GameState* s) {
         // Enough for the claim's price of 35, so that the claim itself cannot be refused for want
         // of stock.
         s->MainStock = 500;
         // The claim is started but its work is not finished. The row shows that a site still
         // being claimed already counts as a prerequisite for queueing kind 14.
         ASSERT_TRUE(bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, 3, kSiteTiles[3]));
       }, 14, Tile(kLargeSpots[0]), [] { return std::string(); }},
      {"kind 13 without site 2", fresh, 13, Tile(kKind13Spot), [&] { return Lit(lit::NeedsSite2Text); }},
      {"kind 13 behind a queued claim of site 2", queued(3, kSiteTiles[2]), 13, Tile(kKind13Spot), [] { return std::string(); }},
      {"kind 7 without site 1", fresh, 7, Tile(kKind7Spot), [&] { return Lit(lit::NeedsSite1Text); }},
      {"kind 7 without kind 6", [&](scr::GameState* s) { ClaimAndFinish(s, 1); }, 7, Tile(kKind7Spot), [&] { return Lit(lit::NeedsKind6Text); }},
      {"kind 8 without kind 7", fresh, 8, Tile(kKind8Spot), [&] { return Lit(lit::NeedsKind7Text); }},
      {"the main facility behind a queued kind 7", [&](scr::GameState* s) {
         // Site 1 is really claimed, while kinds 6 and 7 are only queued. That takes two of the
         // three slots and leaves the last one for kind 10, so the full-queue refusal cannot get
         // in the way.
         ClaimAndFinish(s, 1);
         // Kind 6 has to be queued before kind 7, which would be refused without it.
         ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, 6, Tile(kKind6Spot)));
         ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, s->BuildQueue, s, 7, Tile(kKind7Spot)));
       }, 10, Tile(kMainSpot), [] { return std::string(); }},
  };
  for (const auto& c : cases) {
    // A new state for each row keeps queued entries and claims of one row from deciding the next.
    scr::GameState* s = NewState();
    c.set(s);
    // An ASSERT inside a setup lambda returns from that lambda only. Without this line the row
    // would go on with a half-prepared state and report a misleading reason.
    ASSERT_FALSE(HasFatalFailure()) << c.why;
    EXPECT_EQ(TextOf(bodies::PlacedItemList_WhyNotEnqueue(vm, s->BuildQueue, s, c.kind, c.tile)), c.reason()) << c.why;
  }
}

// Cancelling needs the kind and the tile to match a queued entry, and no other queued entry may
// depend on it. The refused attempts come first, then kind 15 is cancelled, which frees kind 4 to
// be cancelled as well.
TEST_F(BuildQueue, CancellingWhatNoQueuedEntryNeeds) {
  scr::GameState* s = NewState();
  scr::PlacedItemList* q = s->BuildQueue;
  // The claim of site 3 goes first, since kind 15 is queued on the strength of it.
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 4, kSiteTiles[3]));
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 15, Tile(kLargeSpots[1])));
  // An entry that depends on neither of the others. It sits last, so its moves show how the queue
  // closes its gaps.
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 9, 0));
  EXPECT_EQ(TextOf(bodies::PlacedItemList_DependencyText(vm, q, 4)), Lit(lit::QueueNeededByKind15Text));
  EXPECT_FALSE(bodies::PlacedItemList_Cancel(vm, q, 4, kSiteTiles[3])) << "kind 15 needs the claim";
  // The kind matches and only the tile is off by one, so this fails on the tile comparison alone.
  EXPECT_FALSE(bodies::PlacedItemList_Cancel(vm, q, 15, Tile(kLargeSpots[1]) + 1)) << "not the queued tile";
  EXPECT_FALSE(bodies::PlacedItemList_Cancel(vm, q, 16, Tile(kLargeSpots[1]))) << "not queued";
  // All three refusals left the queue at its full length.
  EXPECT_EQ(bodies::PlacedItemList_Count(vm, q), 3);
  ASSERT_TRUE(bodies::PlacedItemList_Cancel(vm, q, 15, Tile(kLargeSpots[1])));
  // Removing index 1 shifts index 2 down and clears the slot it came from. The entries therefore
  // stay packed at the front, with zeros behind them.
  EXPECT_EQ(At(q->Entries, 1), Pack(9, 0)) << "the later entry moves up";
  EXPECT_EQ(At(q->Entries, 2), 0);
  ASSERT_TRUE(bodies::PlacedItemList_Cancel(vm, q, 4, kSiteTiles[3])) << "nothing needs it now";
  EXPECT_EQ(At(q->Entries, 0), Pack(9, 0));
  EXPECT_EQ(bodies::PlacedItemList_Count(vm, q), 1);
}

// The error has to be raised before any entry is shifted or cleared, which the snapshot comparison
// checks for each index.
TEST_F(BuildQueue, RemovingAnIndexOutsideTheQueueRaisesAndChangesNothing) {
  struct Case {
    int32_t index;
    const char* why;
  } cases[] = {
      {-1, "below the first entry"},
      {INT32_MAX, "the top of the range: the next index wraps instead of overflowing"},
      {INT32_MIN, "the bottom of the range"},
  };
  for (const auto& c : cases) {
    scr::GameState* s = NewState();
    scr::PlacedItemList* q = s->BuildQueue;
    // Fills every slot with a different value (73728, 81920 and 90112). A shift or a cleared slot
    // would then show in the snapshot, which it would not in an empty queue.
    for (int32_t i = 0; i < 3; ++i) SetAt(q->Entries, i, Pack(9 + i, 0));
    const auto before = Snapshot(s);
    // The raised error comes back as text, and the test looks for its name inside that text
    // instead of comparing the whole message.
    const std::string raised = Raised(vm, [&] { bodies::PlacedItemList_RemoveAt(vm, q, c.index); });
    EXPECT_NE(raised.find("IndexOutOfRange"), std::string::npos) << c.why << ": " << raised;
    EXPECT_EQ(Snapshot(s), before) << c.why;
  }
}

// When several queued kinds depend on the same one, the text follows a fixed preference and not
// the queue order: with 14 and 17 queued, kind 4 reports 17, and with 10 queued ahead of 8, kind 7
// reports 8. The last two rows have no dependents and give an empty text.
TEST_F(BuildQueue, DependencyTexts) {
  struct Case {
    int32_t kind;
    std::vector<int32_t> queued;
    int32_t literal;  // 0: none
  } cases[] = {
      {4, {14, 17}, lit::QueueNeededByKind17Text}, {4, {14, 16}, lit::QueueNeededByKind16Text},
      {4, {14}, lit::QueueNeededByKind14Text},     {3, {13}, lit::QueueNeededByKind13Text},
      {2, {7}, lit::QueueNeededByKind7Text},       {6, {7}, lit::QueueNeededByKind7Text},
      {7, {10, 8}, lit::QueueNeededByKind8Text},   {7, {10}, lit::QueueNeededByKind10Text},
      {5, {13, 14}, 0},                            {1, {6, 7}, 0},
  };
  for (const auto& c : cases) {
    scr::GameState* s = NewState();
    // The entries are written directly, which skips the placement checks, and with tile 0, because
    // the dependency is decided by kind alone.
    for (size_t i = 0; i < c.queued.size(); ++i) SetAt(s->BuildQueue->Entries, static_cast<int32_t>(i), Pack(c.queued[i], 0));
    const std::string expected = c.literal == 0 ? "" : Lit(c.literal);
    EXPECT_EQ(TextOf(bodies::PlacedItemList_DependencyText(vm, s->BuildQueue, c.kind)), expected) << "cancelling kind " << c.kind;
  }
}

// The home costs 30, so the test steps over that limit from 29 to 30. It also shows the head
// leaving the queue only when its work has really started.
TEST_F(BuildQueue, TheHeadStartsWhenTheStockCoversIt) {
  scr::GameState* s = NewState();
  scr::PlacedItemList* q = s->BuildQueue;
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 1, Tile(kHomeSpot)));
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 9, 0));
  s->MainStock = 29;
  // Taken with the stock already at 29, so the comparison covers nothing but the attempt to run
  // the head.
  const auto before = Snapshot(s);
  bodies::PlacedItemList_RunHead(vm, q, s);
  EXPECT_EQ(Snapshot(s), before) << "29 does not cover the home";
  EXPECT_EQ(TextOf(bodies::PlacedItemList_StatusText(vm, q, s)), Shortage(1, lit::UnitMainText));
  s->MainStock = 30;
  bodies::PlacedItemList_RunHead(vm, q, s);
  EXPECT_EQ(s->Home->Tile, Tile(kHomeSpot)) << "placed through the home's own operation";
  EXPECT_EQ(s->MainStock, 0);
  EXPECT_EQ(At(q->Entries, 0), Pack(9, 0)) << "the second entry is the head";
  // The new head costs 40 and the stock is 0, yet no shortage is reported: busy workers are
  // considered before prices.
  EXPECT_EQ(TextOf(bodies::PlacedItemList_StatusText(vm, q, s)), "") << "all workers busy: nothing to explain";
  bodies::PlacedItemList_RunHead(vm, q, s);
  EXPECT_EQ(At(q->Entries, 0), Pack(9, 0)) << "no free worker";
}

// Worker 1 is free and could do the rate upgrade, but only the head may start. Kind 6 needs every
// worker idle, so both entries stay where they are.
TEST_F(BuildQueue, ABlockedHeadStaysAndHoldsBackTheRest) {
  scr::GameState* s = NewState();
  scr::PlacedItemList* q = s->BuildQueue;
  s->WorkerCount = 2;
  // Plenty for all the jobs in this test, so that no entry can be held back by its price.
  s->MainStock = 500;
  ASSERT_TRUE(bodies::GameState_StartLevelUp(vm, s));  // worker 0 on the level-up
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 6, Tile(kKind6Spot)));
  ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 12, 0));
  bodies::PlacedItemList_Tick(vm, q, s);
  EXPECT_EQ(At(q->Entries, 0), Pack(6, Tile(kKind6Spot))) << "kind 6 waits for all work to finish";
  EXPECT_EQ(At(q->Entries, 1), Pack(12, 0)) << "and the rate upgrade waits behind it";
  // No work recorded means the upgrade was not started, beyond its entry still being queued.
  EXPECT_EQ(s->BaseCore->RateUpgradeWorkLeft, 0);
  EXPECT_EQ(TextOf(bodies::PlacedItemList_StatusText(vm, q, s)), "") << "waiting for nothing but work";
}

// One tick goes on starting heads while a worker is free and entries are left. With one worker the
// second claim stays queued; a third worker changes nothing, as there are only two entries.
TEST_F(BuildQueue, TwoFreeWorkersStartTwoHeadsInOneTick) {
  for (int32_t workers : {1, 2, 3}) {
    scr::GameState* s = NewState();
    scr::PlacedItemList* q = s->BuildQueue;
    s->WorkerCount = workers;
    s->MainStock = 500;
    ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 3, kSiteTiles[2]));
    ASSERT_TRUE(bodies::PlacedItemList_Enqueue(vm, q, s, 4, kSiteTiles[3]));
    bodies::PlacedItemList_Tick(vm, q, s);
    EXPECT_EQ(s->WorldMap->Worker0Site, 2) << workers << " workers: worker 0 claims site 2";
    // A site level of -1 is unclaimed and 0 is claimed, so this tells whether the second claim has
    // begun.
    EXPECT_EQ(At(s->WorldMap->SiteLevels, 3), workers >= 2 ? 0 : -1) << workers << " workers";
    EXPECT_EQ(s->WorldMap->Worker1Site, workers >= 2 ? 3 : 0) << workers << " workers: worker 1 claims site 3";
    EXPECT_EQ(bodies::PlacedItemList_Count(vm, q), workers >= 2 ? 0 : 1) << workers << " workers";
    // The claims cost 30 and 35, leaving 435 when both start and 470 when only the first does.
    EXPECT_EQ(s->MainStock, workers >= 2 ? 500 - 30 - 35 : 500 - 30);
  }
}

// The status text names one obstacle at a time, so each row supplies everything that is checked
// before the one it wants to see. Kind 8, for example, reports kind-7 units first and turns to
// kind-6 units once 3 of the former are in stock.
TEST_F(BuildQueue, WhatTheHeadWaitsFor) {
  struct Case {
    const char* why;
    // The packed entry for slot 0. The tile of 100 in some rows is only a filler, as the status
    // does not depend on where the building would stand in those rows.
    int32_t head;
    std::function<void(scr::GameState*)> set;
    std::function<std::string()> status;
  } cases[] = {
      {"an empty queue", 0, [](scr::GameState*) {}, [] { return std::string(); }},
      {"the expansion short of kind-6 units", Pack(19, 0), [](scr::GameState* s) { s->Kind13Producer->Stock = 30; },
       [&] { return Lit(lit::QueueShortKind6Text); }},
      {"the expansion short of kind-13 units", Pack(19, 0), [](scr::GameState* s) { s->Kind6Producer->Stock = 80; },
       [&] { return Lit(lit::QueueShortKind13Text); }},
      {"the expansion with both", Pack(19, 0),
       [](scr::GameState* s) {
         s->Kind6Producer->Stock = 80;
         s->Kind13Producer->Stock = 30;
         // The expansion is paid in kind-6 and kind-13 units only, so an empty main stock must not
         // be reported.
         s->MainStock = 0;
       },
       [] { return std::string(); }},
      {"kind 8: kind-7 units first", Pack(8, 100), [](scr::GameState*) {}, [&] { return Lit(lit::QueueShortKind7Text); }},
      {"kind 8: then kind-6 units", Pack(8, 100), [](scr::GameState* s) { s->Kind7Producer->Stock = 3; },
       [&] { return Lit(lit::QueueShortKind6Text); }},
      {"a main level-up at level 3", Pack(11, 0), [](scr::GameState* s) { s->MainFacility->Level = 3; s->Kind7Producer->Stock = 5; },
       [&] { return Lit(lit::QueueShortKind7Text); }},
      {"the main facility", Pack(10, 100), [](scr::GameState* s) { s->Kind7Producer->Stock = 4; }, [] { return std::string(); }},
      {"kind 13 before site 2 is ready", Pack(13, 100), [](scr::GameState* s) { s->MainStock = 500; },
       [&] { return Lit(lit::QueueSite2NotReadyText); }},
      {"a large building without its prerequisite", Pack(16, 100), [](scr::GameState* s) { s->MainStock = 500; },
       [&] { return Lit(lit::QueuePrerequisiteText); }},
      {"a large building short of main stock", Pack(16, 100),
       [&](scr::GameState* s) {
         ClaimAndFinish(s, 3);
         // Set after the claim, so that the status sees exactly 100 whatever the claim has used.
         // Kind 16 costs 120, which leaves 20 missing.
         s->MainStock = 100;
       },
       [&] { return Shortage(20, lit::UnitMainText); }},
      {"the base level-up at level 2", Pack(9, 0), [](scr::GameState* s) { s->BaseLevel = 2; s->MainStock = 50; },
       [&] { return Shortage(30, lit::UnitMainText); }},
  };
  for (const auto& c : cases) {
    scr::GameState* s = NewState();
    c.set(s);
    // Written straight into the slot, because several of these heads would be refused by the queue
    // check in the state their row sets up.
    SetAt(s->BuildQueue->Entries, 0, c.head);
    EXPECT_EQ(TextOf(bodies::PlacedItemList_StatusText(vm, s->BuildQueue, s)), c.status()) << c.why;
  }
}

}  // namespace
}  // namespace orv::test
