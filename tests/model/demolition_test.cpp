// The end of a demolition: what is removed, what is kept, and the refund
// that is paid whole as soon as it fits under the caps.
#include <functional>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using Demolition = ModelTest;
// The objects a state held before the finish, to tell a replaced object
// from a cleared one.
struct Before {
  // Only the address is used: the home must be a different object afterwards.
  scr::HomeBase* home;
  // This one must be the same object afterwards, with its fields reset.
  scr::LargeBuilding* kind16;
};
using Check = std::function<void(const Before& before, scr::GameState* after)>;

TEST_F(Demolition, FinishingRemovesTheFacilityAndRecordsItsRefund) {
  struct Case {
    const char* why;
    int32_t kind;
    // What RefundKind must hold after the finish. Finishing only records the kind;
    // GameState_CollectDemolitionRefund makes the payment.
    int32_t refundKind;
    Check check;
  } cases[] = {
      {"the home is replaced by an empty one and its tile becomes the base tile", 1, 1,
       [this](const Before& old, scr::GameState* s) {
         EXPECT_NE(s->Home, old.home);
         EXPECT_EQ(s->Home->Tile, 0);
         // The new home has tile 0, so the old tile has to be read before the home is replaced, or
         // the base tile would be lost.
         EXPECT_EQ(s->BaseTile, Tile(kHomeSpot));
       }},
      {"a site is unclaimed and keeps its tiles", 4, 4,
       [this](const Before&, scr::GameState* s) {
         // Kind 4 is site 3, one less than the kind, and -1 marks it unclaimed. Site 2 starts with
         // the same level 7 and must keep it, which catches an index that is off by one.
         EXPECT_EQ(At(s->WorldMap->SiteLevels, 3), -1);
         EXPECT_EQ(At(s->WorldMap->Tiles, 3), kSiteTiles[3]);
         EXPECT_EQ(At(s->WorldMap->SiteLevels, 2), 7);
       }},
      {"a producer is replaced by an empty one, stock and all", 6, 6,
       [](const Before&, scr::GameState* s) {
         EXPECT_EQ(s->Kind6Producer->Tile, 0);
         EXPECT_EQ(s->Kind6Producer->Stock, 0);
         // The neighbour's untouched 40 shows that only the demolished producer is reset.
         EXPECT_EQ(s->Kind7Producer->Stock, 40);
       }},
      {"kind 13 likewise", 13, 13, [](const Before&, scr::GameState* s) { EXPECT_EQ(s->Kind13Producer->Stock, 0); }},
      {"kind 8 likewise", 8, 8, [](const Before&, scr::GameState* s) { EXPECT_EQ(s->Kind8Facility->Tile, 0); }},
      {"the main facility comes back at level 1 without its boost", 10, 10,
       [](const Before&, scr::GameState* s) {
         EXPECT_EQ(s->MainFacility->Tile, 0);
         EXPECT_EQ(s->MainFacility->Level, 1);
         EXPECT_EQ(s->MainFacility->Boost, 0);
       }},
      {"a large building is cleared and keeps its kind", 16, 16,
       [](const Before& old, scr::GameState* s) {
         // The same address as before: large buildings are cleared in place, which is how Kind can
         // survive while Tile goes to 0.
         EXPECT_EQ(s->Kind16Building, old.kind16);
         EXPECT_EQ(s->Kind16Building->Kind, 16);
         EXPECT_EQ(s->Kind16Building->Tile, 0);
       }},
      {"kind 18 loses its units and progress", 18, 18,
       [](const Before&, scr::GameState* s) {
         EXPECT_EQ(s->Kind18Building->Count, 0);
         EXPECT_EQ(s->Kind18Building->Progress, 0);
         EXPECT_EQ(s->Kind18Building->Paused, 0);
         EXPECT_EQ(s->Kind18Building->Kind, 18);
       }},
      // A kind no demolition can start (only a damaged state holds one)
      // removes nothing and refunds nothing.
      {"a kind without a facility removes nothing", 9, 0,
       [this](const Before&, scr::GameState* s) { EXPECT_EQ(s->Kind14Building->Tile, Tile(kLargeSpots[0])); }},
  };
  // Every row gets a full base of its own and then values that a cleared facility would not have,
  // so a field the finish leaves behind shows up in the row's check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = FullBase();
    SetAt(s->WorldMap->SiteLevels, 2, 7);
    SetAt(s->WorldMap->SiteLevels, 3, 7);
    s->Kind6Producer->Stock = 40;
    s->Kind7Producer->Stock = 40;
    s->Kind13Producer->Stock = 40;
    s->MainFacility->Boost = 1;
    s->Kind18Building->Count = 2;
    s->Kind18Building->Progress = 11;
    s->Kind18Building->Paused = 1;
    // Taken before the finish, because afterwards s->Home already points to the new home.
    const Before old{s->Home, s->Kind16Building};
    s->DemolitionKind = c.kind;
    bodies::GameState_FinishDemolition(vm, s);
    EXPECT_EQ(s->DemolitionKind, 0);
    EXPECT_EQ(s->RefundKind, c.refundKind);
    // This holds for a site too, although its entry in Tiles is kept. The lookup therefore has to
    // go by the claim and not by Tiles alone.
    EXPECT_EQ(bodies::GameState_TileOfKind(vm, s, c.kind), 0);
    c.check(old, s);
  }
}

// The home's tile is taken over only while no base tile is set. The 77 just has to differ from the
// home's own tile for the test to tell the two apart.
TEST_F(Demolition, AHomeDemolitionKeepsABaseTileAlreadySet) {
  scr::GameState* s = FullBase();
  s->BaseTile = 77;
  s->DemolitionKind = 1;
  bodies::GameState_FinishDemolition(vm, s);
  EXPECT_EQ(s->BaseTile, 77);
}

// Payment is all or nothing. Kind 6 returns 50 / 2 = 25, so a main stock of 475 reaches the cap of
// 500 and is paid, while 476 would end at 501 and waits. Kind 8 needs room in two stocks at once,
// so both have to be checked before either one changes.
TEST_F(Demolition, TheRefundIsPaidWholeOnlyWhenEveryPartFits) {
  struct Case {
    const char* why;
    int32_t kind, storageTier, main, kind6, kind7;
    bool paid;
    int32_t mainAfter, kind6After, kind7After;
  } cases[] = {
      {"half of kind 6's price", 6, 0, 400, 0, 0, true, 425, 0, 0},
      {"a refund that brings the stock exactly to the cap", 6, 0, 475, 0, 0, true, 500, 0, 0},
      {"one more and it waits, whole", 6, 0, 476, 0, 0, false, 476, 0, 0},
      {"half of kind 15's 75, rounded down", 15, 0, 0, 0, 0, true, 37, 0, 0},
      {"the larger cap of storage tier 1", 6, 1, 975, 0, 0, true, 1000, 0, 0},
      {"kind 8: 3 kind-6 and 1 kind-7 unit", 8, 0, 500, 247, 149, true, 500, 250, 150},
      {"kind 8 with room for only 2 kind-6 units: not even the kind-7 part", 8, 0, 0, 248, 0, false, 0, 248, 0},
      {"kind 10: 2 kind-7 units", 10, 0, 0, 0, 148, true, 0, 0, 150},
      {"kind 10 without room for both", 10, 0, 0, 0, 149, false, 0, 0, 149},
      {"kind 10 at storage tier 2 has room", 10, 2, 0, 0, 149, true, 0, 0, 151},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = NewState();
    s->StorageTier = c.storageTier;
    s->RefundKind = c.kind;
    s->MainStock = c.main;
    s->Kind6Producer->Stock = c.kind6;
    s->Kind7Producer->Stock = c.kind7;
    bodies::GameState_CollectDemolitionRefund(vm, s);
    // RefundKind doubles as the pending mark. Clearing it along with the payment keeps the refund
    // from being paid twice, and leaving it set lets a later call try again.
    EXPECT_EQ(s->RefundKind, c.paid ? 0 : c.kind);
    EXPECT_EQ(s->MainStock, c.mainAfter);
    EXPECT_EQ(s->Kind6Producer->Stock, c.kind6After);
    EXPECT_EQ(s->Kind7Producer->Stock, c.kind7After);
  }
  scr::GameState* s = NewState();
  bodies::GameState_CollectDemolitionRefund(vm, s);  // nothing pending
  // A new state starts with 60, and a call with RefundKind 0 leaves that alone.
  EXPECT_EQ(s->MainStock, 60);
}

TEST_F(Demolition, InTheTickTheRefundIsPaidTheSecondTheWorkEndsOrWaitsForRoom) {
  // The kind-7 producer of a small base, with the main stock's growth and
  // the kind-6 producer stopped so that only the refund of 30 moves it.
  struct Case {
    const char* why;
    int32_t main;
    int32_t mainAtEnd, refundKindAtEnd;
  } cases[] = {
      {"it fits: paid in the tick the work reaches 0", 400, 430, 0},
      {"470 + 30 is exactly the cap: paid", 470, 500, 0},
      {"it does not fit: the producer is gone, the refund waits", 480, 480, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = NewState();
    BuildBase(s, false);
    s->MainPaused = 1;
    bodies::Kind6Producer_SetPaused(vm, s->Kind6Producer, 1);
    s->MainStock = c.main;
    // An ASSERT, because the seconds counted below mean nothing if the start was refused. The
    // reason text is only fetched when it fails.
    ASSERT_TRUE(bodies::GameState_StartDemolition(vm, s, 7, s->Kind7Producer->Tile))
        << TextOf(bodies::GameState_WhyNotDemolish(vm, s, 7));
    // The work takes 8 seconds, so 7 leave 1 to go. Until the last second has passed the producer
    // keeps its tile.
    bodies::GameState_AdvanceTime(vm, s, 7);
    EXPECT_EQ(s->DemolitionWorkLeft, 1);
    EXPECT_NE(s->Kind7Producer->Tile, 0);
    // Finish and payment fall in this one tick, in that order, since the payment depends on the
    // RefundKind that the finish records.
    bodies::GameState_AdvanceTime(vm, s, 1);
    EXPECT_EQ(s->DemolitionWorkLeft, 0);
    EXPECT_EQ(s->Kind7Producer->Tile, 0);
    EXPECT_EQ(s->MainStock, c.mainAtEnd);
    // A refund without room holds nothing else up: the work is at 0 and the tile is free, and only
    // RefundKind still says 7.
    EXPECT_EQ(s->RefundKind, c.refundKindAtEnd);
    if (c.refundKindAtEnd == 0) continue;
    // Once there is room the refund is paid at the start of the next tick.
    s->MainStock = 470;
    // 470 leaves room for exactly 30. Passing time is enough to get it paid; the test never calls
    // the collecting function itself.
    bodies::GameState_AdvanceTime(vm, s, 1);
    EXPECT_EQ(s->MainStock, 500);
    EXPECT_EQ(s->RefundKind, 0);
  }
}

}  // namespace
}  // namespace orv::test
