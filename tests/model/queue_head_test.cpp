// The queue head's wait: the clock skips the start of a head that waits, so
// the wait must say yes exactly when the status text names a reason, and a
// head that waits must be one its start operation refuses.
#include <random>

#include "model/model_fixture.hpp"
#include "model/queue_head.hpp"

namespace orv::test {
namespace {

using QueueHead = ModelTest;

TEST_F(QueueHead, AWaitingHeadIsOneTheStatusNamesAndTheStartRefuses) {
  std::mt19937 random(20261226);
  auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
  // The spot each placed kind would go to, clear of everything BuildBase places.
  auto tileOf = [&](int32_t kind) {
    switch (kind) {
      case 1: return Tile(kHomeSpot);
      case 6: return Tile(kKind6Spot);
      case 7: return Tile(kKind7Spot);
      case 8: return Tile(kKind8Spot);
      case 10: return Tile(kMainSpot);
      case 13: return Tile(kKind13Spot);
      default:
        if (kind >= 2 && kind <= 5) return kSiteTiles[kind - 1];
        return kind >= 14 && kind <= 18 ? Tile(kLargeSpots[kind - 14]) : 0;
    }
  };
  // The start operation the queue runs for a kind, called directly.
  auto start = [&](scr::GameState* s, int32_t kind) -> int32_t {
    const int32_t tile = tileOf(kind);
    switch (kind) {
      case 1: return bodies::HomeBase_Place(vm, s->Home, s, tile);
      case 6: return bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, tile);
      case 7: return bodies::Kind7Producer_Place(vm, s->Kind7Producer, s, tile);
      case 8: return bodies::Kind8Facility_Place(vm, s->Kind8Facility, s, tile);
      case 9: return bodies::GameState_StartLevelUp(vm, s);
      case 10: return bodies::MainFacility_Place(vm, s->MainFacility, s, tile);
      case 11: return bodies::MainFacility_StartLevelUp(vm, s->MainFacility, s);
      case 12: return bodies::BaseCore_StartRateUpgrade(vm, s->BaseCore, s);
      case 13: return bodies::Kind13Producer_Place(vm, s->Kind13Producer, s, tile);
      case 19: return bodies::BaseCore_StartExpansion(vm, s->BaseCore, s);
      default:
        if (kind >= 2 && kind <= 5) return bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, kind - 1, tile);
        return bodies::LargeBuilding_Place(vm, bodies::GameState_LargeBuildingOfKind(vm, s, kind), s, tile);
    }
  };
  int32_t waited = 0, free = 0;
  for (int32_t trial = 0; trial < 150; ++trial) {
    scr::GameState* s = NewState();
    BuildBase(s, pick(0, 1) == 1);
    // Stocks around every threshold a wait tests, sites unclaimed, claimed or
    // still held by a claim slot, the kind-17 building active or not.
    s->Kind6Producer->Stock = pick(0, 90);
    s->Kind7Producer->Stock = pick(0, 12);
    s->Kind13Producer->Stock = pick(25, 35);
    s->MainStock = pick(0, 130);
    s->BaseLevel = pick(1, 3);
    s->MainFacility->Level = pick(1, 5);
    for (int32_t site = 2; site <= 3; ++site) SetAt(s->WorldMap->SiteLevels, site, pick(-1, 1));
    s->WorldMap->Worker1Site = pick(0, 3);
    s->Kind17Building->Count = pick(0, 1) * 2;
    for (int32_t kind = 1; kind <= 19; ++kind) {
      SetAt(s->BuildQueue->Entries, 0, kind * 8192 + tileOf(kind));
      const bool waits = model::WaitOfHead(vm, s, kind).Waits();
      const std::string status = TextOf(bodies::PlacedItemList_StatusText(vm, s->BuildQueue, s));
      EXPECT_EQ(waits, !status.empty()) << "kind " << kind << " trial " << trial << ": " << status;
      SetAt(s->BuildQueue->Entries, 0, 0);
      if (!waits) {
        ++free;
        continue;
      }
      ++waited;
      ExpectRefusedUnchanged(s, [&] { return start(s, kind) != 0; },
                             "kind " + std::to_string(kind) + " trial " + std::to_string(trial) + " waits for: " + status);
    }
  }
  EXPECT_GT(waited, 300) << "the states reach the waits";
  EXPECT_GT(free, 300) << "and heads that wait for nothing";
}

}  // namespace
}  // namespace orv::test
