// The placement operations ask their check only whether it refuses: over
// many states and tiles each operation must do exactly what its text check
// says (place when the text is empty, change nothing otherwise), and a
// refused one must build no text: it allocates nothing.
#include <functional>
#include <random>

#include "brennik/bkscript/collector.hpp"
#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using PlacementRefusal = ModelTest;

// Runs nine placement operations on randomly varied states and compares each result with the
// operation's own text check, which serves as the expected answer. Every attempt gets a new state:
// the text check runs first, then the snapshot and the object count are taken, and only then does
// the operation run. This order matters, because the text check may itself allocate. The test does
// not judge whether a reason is right, only that both routes agree and that a refusal leaves state
// and object count as they were.
TEST_F(PlacementRefusal, EachOperationDoesWhatItsTextCheckSaysAndARefusalAllocatesNothing) {
  // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution open, so
  // the drawn states can differ between standard libraries. Adding or removing a draw also shifts
  // all later ones.
  std::mt19937 random(7);
  // Both bounds are included, so an index into a list must end at its size minus one.
  auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
  // Tiles that meet every kind of reason: the usual spots, the site tiles
  // and tiles beside them, the home area, the centre, and off the map.
  std::vector<int32_t> tiles = {Tile(kHomeSpot), Tile(kKind6Spot), Tile(kKind7Spot), Tile(kKind8Spot), Tile(kMainSpot),
                                Tile(kKind13Spot), Tile(kFreeSpot), Tile({-3, 2}), Tile({2, -3}), Tile({-6, -5}), 0, 7000};
  for (int32_t site = 1; site <= 4; ++site) tiles.insert(tiles.end(), {kSiteTiles[site], kSiteTiles[site] + 2});
  for (const Spot& s : kLargeSpots) tiles.push_back(Tile(s));

  // Pairs the text check of an operation with the operation itself. Both must use the same object
  // and the same arguments, or their answers cannot be compared.
  struct Kind {
    const char* name;
    std::function<std::string(scr::GameState*, int32_t)> why;
    std::function<bool(scr::GameState*, int32_t)> place;
  };
  int32_t claimSite = 2;  // drawn per trial, 0 and 5 included
  // The lambdas capture by reference, so the two claim entries see the current value of claimSite
  // and not the 2 it starts with.
  const std::vector<Kind> kinds = {
      {"home", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::HomeBase_WhyNotPlace(vm, s->Home, s, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::HomeBase_Place(vm, s->Home, s, t) != 0; }},
      {"kind 6", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::Kind6Producer_WhyNotPlace(vm, s->Kind6Producer, s, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, t) != 0; }},
      {"kind 7", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::Kind7Producer_Place(vm, s->Kind7Producer, s, t) != 0; }},
      {"kind 8", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::Kind8Facility_WhyNotPlace(vm, s->Kind8Facility, s, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::Kind8Facility_Place(vm, s->Kind8Facility, s, t) != 0; }},
      {"main", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::MainFacility_WhyNotPlace(vm, s->MainFacility, s, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::MainFacility_Place(vm, s->MainFacility, s, t) != 0; }},
      {"kind 13", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::Kind13Producer_Place(vm, s->Kind13Producer, s, t) != 0; }},
      {"kind 15", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::LargeBuilding_WhyNotPlace(vm, s->Kind15Building, s, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::LargeBuilding_Place(vm, s->Kind15Building, s, t) != 0; }},
      {"kind 18", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::LargeBuilding_WhyNotPlace(vm, s->Kind18Building, s, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::LargeBuilding_Place(vm, s->Kind18Building, s, t) != 0; }},
      {"claim", [&](scr::GameState* s, int32_t t) { return TextOf(bodies::WorldMap_WhyNotClaim(vm, s->WorldMap, s, claimSite, t)); },
       [&](scr::GameState* s, int32_t t) { return bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, claimSite, t) != 0; }},
  };
  int32_t placed = 0, refused = 0;
  for (int32_t trial = 0; trial < 200; ++trial) {
    for (const Kind& kind : kinds) {
      // A new state per operation keeps one placement from blocking the next.
      scr::GameState* s = NewState();
      // About one state in four stays without a base, which reaches the refusals that come before
      // any stock or tile matters.
      if (pick(0, 3) != 0) BuildBase(s, pick(0, 1) == 1);
      s->MainStock = pick(0, 140);
      s->Kind6Producer->Stock = pick(0, 8);
      s->Kind7Producer->Stock = pick(0, 5);
      s->Kind17Building->Count = pick(0, 1) * 2;
      s->HomeStage = pick(0, 5);
      if (pick(0, 2) == 0) s->Kind6Producer->BuildWorkLeft = 3;  // work pending
      for (int32_t i = 2; i <= 3; ++i) SetAt(s->WorldMap->SiteLevels, i, pick(-1, 0));
      // Drawn before the text check and left unchanged until the placement, so that both ask about
      // the same site.
      claimSite = pick(0, 5);
      const int32_t tile = tiles[pick(0, static_cast<int32_t>(tiles.size()) - 1)];
      const std::string why = kind.why(s, tile);
      const auto before = Snapshot(s);
      // Counted last before the operation, so that objects made by the text check or the snapshot
      // are not charged to it.
      const size_t objects = bk::UsageOf(vm).objects;
      const bool done = kind.place(s, tile);
      EXPECT_EQ(done, why.empty()) << kind.name << " at " << tile << ": " << why;
      if (done) {
        ++placed;
        // A placement may change the state and allocate, so the two checks below apply to refusals
        // only.
        continue;
      }
      ++refused;
      // Compared before the second snapshot is taken, so that the snapshot cannot affect the
      // count.
      EXPECT_EQ(bk::UsageOf(vm).objects, objects) << kind.name << " refused for \"" << why << "\" built a text";
      EXPECT_EQ(Snapshot(s), before) << kind.name;
    }
  }
  // The 200 trials of nine operations make 1800 attempts. Without these lower bounds the test
  // could pass with nearly all of them on one side, leaving the other side unchecked.
  EXPECT_GT(placed, 40) << "the states reach placements";
  EXPECT_GT(refused, 800);
}

}  // namespace
}  // namespace orv::test
