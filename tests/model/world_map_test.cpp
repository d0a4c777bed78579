// The seeded world map: the same seed and base tile always give the same
// sites, a base tile pushes a site or a second tile aside, the yield of the
// second tiles keeps building away, and any seed a server sends is safe.
#include <climits>

#include "model/model_fixture.hpp"
#include "model/seeded_hash.hpp"

namespace orv::test {
namespace {

using WorldMapModel = ModelTest;

TEST_F(WorldMapModel, GenerationFromASeedAndABaseTile) {
  struct Case {
    int32_t seed, base, bonus;
    int32_t tiles[8];  // sites 1..4, then their second tiles
    int32_t sizes[4];
    const char* why;
  } cases[] = {
      {1, 0, 4, {2062, 1837, 800, 2908, 3019, 715, 3057, 753}, {125, 75, 100, 125}, "the new state's map: nothing moves"},
      {1, 2062, 4, {2050, 1837, 800, 2908, 3019, 715, 3057, 753}, {125, 75, 100, 125},
       "a base on site 1 pushes it 12 tiles out to (-31, 0)"},
      {1, 3019, 4, {2062, 1837, 800, 2908, 2963, 715, 3057, 753}, {125, 75, 100, 125},
       "a base on site 1's second tile moves it to its fallback (-14, 14)"},
      {1, 2959, 4, {2062, 1837, 800, 2908, 3731, 715, 3057, 753}, {125, 75, 100, 125},
       "a fallback spot near the base goes off to (-14, 26)"},
      {70000, 2011, 2, {1742, 1965, 859, 2845, 3213, 525, 3247, 559}, {100, 125, 75, 100}, "a new-game seed"},
  };
  scr::GameState* s = NewState();
  scr::WorldMap* map = s->WorldMap;
  for (const auto& c : cases) {
    SetAt(map->SiteLevels, 2, 7);
    map->Worker1Site = 3;
    bodies::WorldMap_GenerateSites(vm, map, c.seed, c.base);
    EXPECT_EQ(map->Seed, c.seed) << c.why;
    EXPECT_EQ(map->BonusSite, c.bonus) << c.why;
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(At(map->Tiles, i + 1), c.tiles[i]) << c.why << ", tile entry " << i + 1;
    for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(bodies::WorldMap_SiteSizePercent(vm, map, j + 5), c.sizes[j]) << c.why;
    EXPECT_EQ(At(map->SiteLevels, 2), 7) << "levels survive a regeneration";
    EXPECT_EQ(map->Worker1Site, 3) << "claim slots too";
  }
}

TEST_F(WorldMapModel, AnySeedIsHashedWithoutOverflow) {
  scr::GameState* s = NewState();
  scr::WorldMap* map = s->WorldMap;
  // The seeds a game draws hash inside 0..65520, the same as exact arithmetic.
  for (int32_t seed : {0, 1, 65520, 65521, 70000, 131042}) {
    map->Seed = seed;
    for (int32_t k = 0; k <= 120; ++k) {
      const int64_t exact = ((((int64_t{k} * 7919 + seed) % 65521) * 25173 + 13849) % 65521 * 109 + 815) % 65521;
      ASSERT_EQ(bodies::WorldMap_Hash(vm, map, k), exact) << "seed " << seed << ", k " << k;
    }
  }
  // A server may send any seed: the map still lands on the map, and (under
  // the sanitizers) no step overflows.
  for (int32_t seed : {INT32_MAX, INT32_MAX - 7918, INT32_MIN, -1, -65521}) {
    bodies::WorldMap_GenerateSites(vm, map, seed, Tile({-19, 0}));
    for (int32_t i = 1; i <= 8; ++i) {
      const int32_t tile = At(map->Tiles, i);
      EXPECT_TRUE(tile >= 1 && tile <= 6400) << "seed " << seed << ", tile entry " << i << " = " << tile;
    }
    const int32_t hash = bodies::WorldMap_Hash(vm, map, 109);
    EXPECT_TRUE(hash > -65521 && hash < 65521) << seed;
  }
}

// For seeds outside the range a game draws, every step of the hash is the
// exact 64-bit value reduced to 32 bits (mod 2^32, as a signed number), then
// the remainder truncated toward 0. The values were worked out by hand from
// that rule; exact arithmetic without the reduction gives other numbers.
// The compiler evaluates these: a step that overflowed instead of wrapping
// is no constant expression, so the build stops in every configuration.
static_assert(model::SeededHash(INT32_MAX, 1) == -30449, "7919 + 2147483647 wraps");
static_assert(model::SeededHash(INT32_MAX - 7918, 1) == -43869, "exactly 2^31 wraps to -2^31");
static_assert(model::SeededHash(2000000000, 50000) == -42796, "a large k and a large seed");

TEST_F(WorldMapModel, ASeedOutsideTheDrawnRangeWrapsAtEveryStep) {
  scr::WorldMap* map = NewState()->WorldMap;
  struct Case {
    int32_t seed, k, hash;
    const char* why;
  } cases[] = {
      {INT32_MAX, 1, -30449, "7919 + 2147483647 wraps to -2147475730"},
      {INT32_MAX, 109, -37478, "the bonus site's hash of the same seed"},
      {INT32_MAX - 7918, 1, -43869, "exactly 2^31 wraps to -2^31"},
      {INT32_MIN, 1, -38474, "the lowest seed, no wrap in the first step"},
      {2000000000, 50000, -42796, "a large k and a large seed"},
      {-1, 0, -54123, "a negative seed: remainders truncated toward 0"},
  };
  for (const auto& c : cases) {
    map->Seed = c.seed;
    EXPECT_EQ(bodies::WorldMap_Hash(vm, map, c.k), c.hash) << c.why;
  }
}

TEST_F(WorldMapModel, AnySecondTileIndexIsSizedWithoutOverflow) {
  scr::GameState* s = NewState();
  scr::WorldMap* map = s->WorldMap;
  // The size of index j is hashed at j + 90 in wrapping 32-bit arithmetic;
  // indices near the ends of the range must not overflow (the sanitizers
  // stop on it) and still answer that hash's size.
  struct Case {
    int32_t j;
    const char* why;
  } cases[] = {
      {INT32_MAX, "the offset wraps past the top"},
      {INT32_MAX - 89, "the last index whose offset does not wrap"},
      {INT32_MAX - 50, "a wrap in the middle of the offset"},
      {INT32_MIN, "the bottom of the range"},
  };
  for (const auto& c : cases) {
    const int32_t k = static_cast<int32_t>(static_cast<uint32_t>(c.j) + 90u);
    const int32_t size = bodies::WorldMap_Hash(vm, map, k) % 3 * 25 + 75;
    EXPECT_EQ(bodies::WorldMap_SiteSizePercent(vm, map, c.j), size) << c.why;
    const int32_t tile = At(map->Tiles, 5);
    EXPECT_EQ(bodies::WorldMap_YieldFelt(vm, map, tile, tile, c.j), (300 * size + 50) / 100) << c.why << ", felt on the tile";
  }
}

TEST_F(WorldMapModel, YieldFallsOffWithDistanceAndScalesWithSize) {
  scr::GameState* s = NewState();
  scr::WorldMap* map = s->WorldMap;
  // On the seed-1 map the second tiles of sites 1, 2 and 3 are 125, 75 and 100 %.
  struct Case {
    int32_t j, dx, dy, yield;
    const char* why;
  } cases[] = {
      {6, 0, 0, 225, "on the tile, 75 %"},   {7, 0, 0, 300, "100 %"},          {5, 0, 0, 375, "125 %"},
      {6, 5, 5, 14, "5 off on both axes"}, {7, 5, -5, 18, "any direction"}, {5, -5, 5, 23, "the largest still forbids"},
      {7, 3, 3, 300, "no fall-off within 3"}, {7, 4, 0, 260, "then 260"},    {7, 4, 4, 220, "220"},
      {7, 5, 3, 142, "142"},               {7, 5, 4, 96, "96"},              {7, 6, 0, 0, "beyond the footprint's reach"},
  };
  for (const auto& c : cases) {
    const int32_t second = At(map->Tiles, c.j);
    const int32_t tile = Tile({bodies::TileGrid_TileX(vm, second) + c.dx, bodies::TileGrid_TileY(vm, second) + c.dy});
    EXPECT_EQ(bodies::WorldMap_YieldFelt(vm, map, tile, second, c.j), c.yield) << c.why;
  }
  EXPECT_EQ(bodies::WorldMap_YieldFelt(vm, map, 0, At(map->Tiles, 7), 7), 0) << "tile 0 feels nothing";
}

TEST_F(WorldMapModel, NearSitesNamesTheSiteOrTheYield) {
  scr::GameState* s = NewState();
  scr::WorldMap* map = s->WorldMap;
  // Put the second tiles of sites 2 and 3 (75 and 100 %) on both sides of one tile.
  const int32_t tile = Tile({-10, 24});
  SetAt(map->Tiles, 6, Tile({-15, 19}));
  SetAt(map->Tiles, 7, Tile({-5, 29}));
  EXPECT_EQ(bodies::WorldMap_YieldAt(vm, map, tile), 18) << "the largest yield, not the sum of 14 and 18";
  EXPECT_EQ(TextOf(bodies::WorldMap_WhyNotNearSites(vm, map, tile)), "") << "18 is allowed";
  struct Case {
    Spot at;
    std::string reason;
    const char* why;
  } cases[] = {
      {{-19, 0}, NearSite(lit::SiteName1), "on site 1's tile"},
      {{12 - 5, -4 + 5}, NearSite(lit::SiteName2), "5 off site 2's tile"},
      {{-1, -26}, "", "6 off site 3's tile"},
      {{-5, 13}, NearSite(lit::SiteName4), "site 4"},
      {{-22 + 5, 15 + 5}, Lit(lit::TooMuchYieldText), "yield 23 from site 1's large second tile"},
      {{16 - 5, -21 + 6}, "", "out of reach of site 4's second tile"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOf(bodies::WorldMap_WhyNotNearSites(vm, map, Tile(c.at))), c.reason) << c.why;
}

TEST_F(WorldMapModel, GrowthFactorOfBonusAndFavouredSites) {
  scr::GameState* s = NewState();
  scr::WorldMap* map = s->WorldMap;
  struct Case {
    int32_t seed, favoured, site, tier, factor;
    const char* why;
  } cases[] = {
      {1, 0, 4, 1, 1, "a saved seed's bonus waits for the expansion"},
      {1, 0, 4, 2, 2, "doubled once the map is expanded"},
      {65521, 0, 4, 1, 2, "a freshly drawn seed doubles at once"},
      {65521, 0, 2, 1, 1, "not the bonus site"},
      {1, 3, 3, 1, 2, "the favoured site grows one more"},
      {1, 4, 4, 2, 3, "bonus and favoured together"},
  };
  for (const auto& c : cases) {
    bodies::WorldMap_GenerateSites(vm, map, c.seed, 0);
    map->FavouredSite = c.favoured;
    EXPECT_EQ(bodies::WorldMap_SiteGrowthMultiplier(vm, map, c.site, c.tier), c.factor) << c.why;
  }
}

TEST_F(WorldMapModel, SiteBoundWhileAClaimSlotHoldsIt) {
  scr::GameState* s = NewState();
  scr::WorldMap* map = s->WorldMap;
  EXPECT_FALSE(bodies::WorldMap_IsSiteBound(vm, map, 0)) << "0 is no site, though the free slots hold 0";
  map->Worker2Site = 3;
  EXPECT_TRUE(bodies::WorldMap_IsSiteBound(vm, map, 3));
  EXPECT_FALSE(bodies::WorldMap_IsSiteBound(vm, map, 2));
  EXPECT_EQ(TextOf(bodies::WorldMap_SiteName(vm, map, 3)), Lit(lit::SiteName3));
  EXPECT_EQ(TextOf(bodies::WorldMap_SiteName(vm, map, 9)), Lit(lit::SiteName4)) << "any other number names site 4";
}

}  // namespace
}  // namespace orv::test
