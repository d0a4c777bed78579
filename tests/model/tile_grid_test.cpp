// The tile grid: the numbering of the 80 by 80 map (core first), its
// inverse, nearness of footprints, and the zone test with its order.
#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

using TileGrid = ModelTest;

// The core is 64 by 64 and counts row by row from (-32, -32), so a core tile is 1 + (y + 32) * 64
// + (x + 32). The rows below and above it follow at the full width of 80, 640 tiles for each
// block. In the side columns a row takes 16 ids, 8 on the left and then 8 on the right: (39, 31)
// is 5377 + 63 * 16 + 15 = 6400. The cases sit on the joins between these ranges, where an offset
// wrong by one shows.
TEST_F(TileGrid, NumbersTheCoreFirstThenTheOuterRowsThenTheSideColumns) {
  struct Case {
    int32_t x, y, tile;
    const char* why;
  } cases[] = {
      {-32, -32, 1, "first tile of the core"},
      {31, 31, 4096, "last tile of the core"},
      {-40, -40, 4097, "first of the eight rows below the core"},
      {39, -33, 4736, "last of the rows below"},
      {-40, 32, 4737, "first of the rows above"},
      {39, 39, 5376, "last of the rows above"},
      {-40, -32, 5377, "left side column of the core's first row"},
      {-33, -32, 5384, "end of the left side of that row"},
      {32, -32, 5385, "right side of that row"},
      {39, 31, 6400, "last tile of the map"},
      {40, 0, 0, "off the map to the right"},
      {0, -41, 0, "off the map below"},
  };
  for (const auto& c : cases) EXPECT_EQ(bodies::TileGrid_ToTile(vm, c.x, c.y), c.tile) << c.why;
}

// As each id must give back the coordinates it came from, no two tiles can share one, and 6400
// tiles within 1 to 6400 leave no id unused.
TEST_F(TileGrid, EveryTileConvertsBackToItsCoordinates) {
  for (int32_t y = -40; y < 40; ++y)
    for (int32_t x = -40; x < 40; ++x) {
      const int32_t tile = bodies::TileGrid_ToTile(vm, x, y);
      ASSERT_GE(tile, 1);
      ASSERT_LE(tile, 6400);
      ASSERT_EQ(bodies::TileGrid_TileX(vm, tile), x) << tile;
      ASSERT_EQ(bodies::TileGrid_TileY(vm, tile), y) << tile;
    }
  // The conversion computes on for tile 0: the core offset 0 - 1 = -1 gives column -1 and, as
  // integer division rounds towards zero, row 0. A caller that must tell "no tile" apart has to
  // test for 0 itself.
  EXPECT_EQ(bodies::TileGrid_TileX(vm, 0), -33) << "tile 0 is not rejected";
  EXPECT_EQ(bodies::TileGrid_TileY(vm, 0), -32);
  // Ids a damaged save could hold must not overflow on the way.
  for (int32_t tile : {INT32_MIN, -1, 6401, INT32_MAX}) {
    (void)bodies::TileGrid_TileX(vm, tile);
    (void)bodies::TileGrid_TileY(vm, tile);
  }
}

// A footprint is 6 tiles wide, so its centre lies 3 past the tile's corner: -32 + 3 = -29 and 39 +
// 3 = 42. The map's y becomes the world's z.
TEST_F(TileGrid, WorldPositionIsTheFootprintCentre) {
  brennik::Vec3 p = bodies::TileGrid_TileToWorld(vm, 1);
  EXPECT_EQ(p.x, -29.0f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_EQ(p.z, -29.0f);
  p = bodies::TileGrid_TileToWorld(vm, 6400);
  EXPECT_EQ(p.x, 42.0f);
  EXPECT_EQ(p.z, 34.0f);
}

// Two footprints overlap while their corners are less than 6 apart on both axes. The seam case
// needs coordinates rather than ids: (-32, 0) is tile 2049 and its neighbour (-33, 0) is 5896.
// Tile 0 needs a test of its own, because two zeros are no distance apart and would otherwise
// count as near.
TEST_F(TileGrid, FootprintsAreNearWhileTheyOverlap) {
  const int32_t origin = Tile({0, 0});
  struct Case {
    int32_t a, b;
    bool near;
    const char* why;
  } cases[] = {
      {origin, origin, true, "a tile and itself"},
      {origin, Tile({5, 5}), true, "5 apart on both axes still overlap"},
      {origin, Tile({-5, 5}), true, "in either direction"},
      {origin, Tile({6, 0}), false, "6 apart on x"},
      {origin, Tile({0, -6}), false, "6 apart on y"},
      {origin, 0, false, "an unplaced facility"},
      {0, origin, false, "either side"},
      {0, 0, false, "two unplaced facilities"},
      {Tile({-33, 0}), Tile({-32, 0}), true, "across the seam of core and side column"},
  };
  for (const auto& c : cases) EXPECT_EQ(bodies::TileGrid_IsNear(vm, c.a, c.b) != 0, c.near) << c.why;
}

// The whole footprint is tested, x to x + 5 and y to y + 5: from x 26 it ends on 31, the core's
// last column. The home area reaches 4 tiles either way from the stage's anchor, so stage 0 with
// its anchor at (-3, 2) covers x -7..1 and y -2..6. The footprint at (-12, 0) ends on x -7 and
// touches it, while the one at (-13, 0) ends on -8.
TEST_F(TileGrid, ZoneTestsTheMapThenTheHomeAreaThenTheCentre) {
  struct Case {
    int32_t tile, tier, stage, literal;  // literal 0: allowed
    const char* why;
  } cases[] = {
      {0, 1, 0, lit::ZoneOutsideText, "no tile"},
      {6401, 2, 0, lit::ZoneOutsideText, "past the last id"},
      {Tile({26, 10}), 1, 0, 0, "the footprint ends on the core's edge"},
      {Tile({27, 10}), 1, 0, lit::ZoneOutsideText, "one further leaves the core"},
      {Tile({-32, -32}), 1, 0, 0, "the core's first corner"},
      {Tile({-33, 10}), 1, 0, lit::ZoneOutsideText, "a side column before the expansion"},
      {Tile({34, 10}), 2, 0, 0, "the whole map after the expansion"},
      {Tile({35, 10}), 2, 0, lit::ZoneOutsideText, "past the map's edge"},
      {Tile({-40, -40}), 2, 0, 0, "the map's first corner"},
      {Tile({-13, 0}), 1, 0, 0, "just beside the home area"},
      {Tile({-12, 0}), 1, 0, lit::ZoneHomeAreaText, "reaches into the home area x -7..1"},
      {Tile({-3, -8}), 1, 0, lit::ZoneFirstCentreText, "the first central area"},
      {Tile({-10, -10}), 1, 0, lit::ZoneSecondCentreText, "the second central area"},
      {Tile({-3, -3}), 1, 0, lit::ZoneHomeAreaText, "the home area is tested before the centre"},
      {Tile({6, -3}), 1, 0, 0, "from x 6 on the centre is not tested"},
      {Tile({0, -12}), 1, 0, 0, "below both central areas"},
      {Tile({-12, 0}), 1, 4, 0, "a later stage moves the home area away"},
      {Tile({3, 0}), 1, 4, lit::ZoneHomeAreaText, "stage 4: x 2..10, y 0..8"},
      {Tile({-12, 2}), 1, 2, lit::ZoneHomeAreaText, "stage 2: x -10..-2, y 1..9"},
      {Tile({-12, 2}), 1, -1, 0, "a negative stage: x -10..-2, y -8..0"},
  };
  for (const auto& c : cases) {
    const std::string expected = c.literal == 0 ? "" : Lit(c.literal);
    EXPECT_EQ(TextOf(bodies::TileGrid_ZoneText(vm, c.tile, c.tier, c.stage)), expected) << c.why;
  }
  // This variant takes no stage. The tile (-12, 0) tells stages apart: it is refused at stage 0
  // and allowed at stage 4.
  EXPECT_EQ(TextOf(bodies::TileGrid_WhyNotInZone(vm, Tile({-12, 0}), 1)), Lit(lit::ZoneHomeAreaText)) << "stage 0";
}

// For stages 1, 3 and -2 the anchor's y is 3 * stage - 1, giving 2, 8 and -7. Stage 0 has its own
// x of -3, and from stage 4 the anchor is on the other side, at x 6.
TEST_F(TileGrid, HomeAnchorFollowsTheStage) {
  struct Case {
    int32_t stage, x, y;
  } cases[] = {{0, -3, 2}, {1, -6, 2}, {3, -6, 8}, {-2, -6, -7}, {4, 6, 4}, {7, 6, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(bodies::GameState_HomeAnchorXOf(vm, c.stage), c.x) << c.stage;
    EXPECT_EQ(bodies::GameState_HomeAnchorYOf(vm, c.stage), c.y) << c.stage;
  }
  // Stage codes come from the server unchecked.
  for (int32_t stage : {INT32_MIN, INT32_MAX}) (void)bodies::GameState_HomeAnchorYOf(vm, stage);
  // Tier 2 alone has the half size 40 of the whole map. Tier 3 falls back to the core's 32, so a
  // comparison by "at least 2" would fail here.
  EXPECT_EQ(bodies::BaseCore_HalfSize(vm, 2), 40);
  for (int32_t tier : {0, 1, 3}) EXPECT_EQ(bodies::BaseCore_HalfSize(vm, tier), 32) << tier;
}

}  // namespace
}  // namespace orv::test
