// The base map's ground variant and its sites over the generated scene: the
// cells and variants each date phase shows, the favoured site it publishes,
// the layouts that run only on a change, and every refresh's site states,
// bonus, level labels and worker marks.
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"

namespace orv::test {
namespace {

// Fixture that turns site, cell and variant numbers into scene object names, so a test changes the
// map's fields, refreshes, and then asks the scene what it shows. The director d, the vm and the
// lookups by name come from ViewTest.
class MapSites : public ViewTest {
 protected:
  // Both accessors go through d on each call. A test that clears State or WorldMap must save the
  // pointer beforehand, because map() dereferences State without a check.
  scr::GameState* state() { return d->State; }
  scr::WorldMap* map() { return d->State->WorldMap; }

  // The phase sits in the hundreds of the date code: phase 3 gives 10301, and the out-of-range
  // phase 11 gives 11101. The leading 1 is the year and the final 1 keeps the rest of the date
  // fixed, so cases differ in phase alone.
  void SetPhase(int32_t phase) { state()->DateCode = 10000 + phase * 100 + 1; }
  // Runs the ground step before the site step in one call, so an exception in the first leaves the
  // second unrun. The returned text is "no exception" or describes what was raised.
  std::string Refresh() {
    return Run([](bk::BkVm& vm, scr::GameDirector* self) {
      bodies::GameDirector_RefreshGroundVariant(vm, self);
      bodies::GameDirector_RefreshMapSites(vm, self);
    });
  }

  static std::string Cell(int32_t i, int32_t j) {
    return Lit(lit::GroundCellText) + std::to_string(i) + Lit(lit::GroundJoinerText) + std::to_string(j);
  }
  // A variant's name is its numbered prefix followed by the whole plain cell name, so Variant(3,
  // 2, 2) ends in exactly what Cell(2, 2) returns.
  static std::string Variant(int32_t k, int32_t i, int32_t j) { return Named(lit::GroundVariantText, k) + Cell(i, j); }
  static std::string Site(int32_t i) { return Named(lit::SiteText, i); }
  static std::string Claimed(int32_t i) { return Named(lit::ClaimedSiteText, i); }
  static std::string SiteLabel(int32_t i) { return Named(lit::SiteLabelText, i); }

  // How many of the 36 plain cells (k = 0) or of the 36 objects of variant k are shown.
  int32_t ShownOfVariant(int32_t k) {
    // Counting the full grid exposes a half-finished switch as a number between 0 and 36, which a
    // single sampled cell would miss.
    int32_t n = 0;
    for (int32_t i = 0; i <= 5; ++i)
      for (int32_t j = 0; j <= 5; ++j) n += Shown(k == 0 ? Cell(i, j) : Variant(k, i, j)) ? 1 : 0;
    return n;
  }
  Vec3 TileAt(int32_t tile) { return bodies::TileGrid_TileToWorld(vm, tile); }
  // The qualified At reads an array element. The unqualified At in these tests takes an object
  // name and returns its position.
  int32_t SiteTile(int32_t i) { return ModelTest::At(map()->Tiles, i); }
};

// One director runs through all the rows, so each row also checks that the previous ground was
// taken away: phase 4 must hide the 36 objects of variant 3 that phase 3 showed.
TEST_F(MapSites, EachPhaseShowsOneGroundVariantAndPublishesItsFavouredSite) {
  // A variant of 0 stands for the plain grid, and a favoured value of 0 for no site.
  struct Case {
    const char* why;
    int32_t phase, variant, favoured;
  };
  const std::vector<Case> cases = {
      {"phase 1: variant 1, site 1", 1, 1, 1},
      {"phase 2 favours no site", 2, 2, 0},
      {"phase 3: variant 3", 3, 3, 3},
      {"phase 4: the plain grid, no site", 4, 0, 0},
      {"phase 5: the plain grid", 5, 0, 2},
      {"phase 6: variant 1 again", 6, 1, 4},
      {"phase 7: the plain grid", 7, 0, 4},
      {"phase 8: the plain grid", 8, 0, 1},
      {"phase 9: variant 2", 9, 2, 3},
      {"phase 10: variant 3", 10, 3, 2},
      {"a phase outside 1..10: the plain grid and no site", 11, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetPhase(c.phase);
    // No row expects 9, so a match proves that the refresh wrote the field, including the rows
    // where it has to write 0.
    map()->FavouredSite = 9;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(map()->FavouredSite, c.favoured);
    EXPECT_EQ(ShownOfVariant(0), c.variant == 0 ? 36 : 0);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(ShownOfVariant(k), k == c.variant ? 36 : 0) << "variant " << k;
    // The phase is remembered as it came, so the out-of-range row expects 11 here.
    EXPECT_EQ(d->SeenPhase, c.phase);
  }
}

// The rows depend on their order: each is compared with the phase, seed and home tile that the row
// before left in the director's seen fields. Row three differs from row two only in the phase, 5
// after 2.
TEST_F(MapSites, TheLayoutRunsOnTheFirstRefreshAndAgainOnlyWhenThePhaseTheSeedOrTheHomeTileChanges) {
  struct Case {
    const char* why;
    int32_t phase, seed, homeTile;
    bool laidOut;
  };
  // The starting seed and tile are copied because the loop overwrites both fields, while the rows
  // are built as offsets from them.
  const int32_t seed = map()->Seed;
  const int32_t tile = state()->Home->Tile;
  const std::vector<Case> cases = {
      {"a new director lays out on its first refresh", 2, seed, tile, true},
      {"nothing changed: no layout", 2, seed, tile, false},
      {"only the phase changed: the sites are laid out too", 5, seed, tile, true},
      {"the seed changed", 5, seed + 1, tile, true},
      {"the home tile changed", 5, seed + 1, tile + 7, true},
      {"unchanged again", 5, seed + 1, tile + 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetPhase(c.phase);
    map()->Seed = c.seed;
    state()->Home->Tile = c.homeTile;
    // Moved away, turned and hidden by hand: only a layout puts them back.
    Object(Site(6)).transform.position = Vec3{-99.0f, 0.0f, 0.0f};
    Object(Claimed(2)).transform.position = Vec3{-99.0f, 0.0f, 0.0f};
    Object(Site(7)).SetActive(false);
    // This is a half turn about z. Ground cells turn about y alone, so a z of exactly 0 afterwards
    // shows that the layout rewrote the rotation, whichever quarter turn the cell received.
    Object(Cell(0, 0)).transform.rotation = Quat{0.0f, 0.0f, 1.0f, 0.0f};
    ASSERT_EQ(Refresh(), "no exception");
    // Comparing with laidOut tests both directions: a layout row must bring the object back to its
    // tile, and an unchanged row must leave it at -99.
    EXPECT_EQ(Near(At(Site(6)), TileAt(SiteTile(6))), c.laidOut);
    EXPECT_EQ(Near(At(Claimed(2)), TileAt(SiteTile(2))), c.laidOut);
    EXPECT_EQ(Shown(Site(7)), c.laidOut) << "the second tiles are shown only by the layout";
    EXPECT_EQ(TurnOf(Cell(0, 0)).z == 0.0f, c.laidOut);
    EXPECT_EQ(d->SeenSeed, c.seed);
    EXPECT_EQ(d->SeenHomeTile, c.homeTile);
  }
}

// A turn by angle a about y is (0, sin(a/2), 0, cos(a/2)). Three quarter turns are 270 degrees, so
// the half angle is 135 and the table's last entry has y = 0.7071068 and w = -0.7071068.
TEST_F(MapSites, TheGroundCellsTurnInQuarterTurnsByTheMapsHashAndTheVariantsStayUnturned) {
  // The turn about +y of m quarter turns, as the quaternion (x, y, z, w).
  const Quat kTurns[4] = {{0.0f, 0.0f, 0.0f, 1.0f},
                          {0.0f, 0.7071068f, 0.0f, 0.7071068f},
                          {0.0f, 1.0f, 0.0f, 0.0f},
                          {0.0f, 0.7071068f, 0.0f, -0.7071068f}};
  // The first refresh lays out because the director is new; for the later seeds it is the seed
  // change that triggers the layout.
  for (int32_t seed : {1, 4711, 65521}) {
    map()->Seed = seed;
    ASSERT_EQ(Refresh(), "no exception");
    int32_t turned = 0;
    for (int32_t j = 0; j <= 5; ++j) {
      for (int32_t k = 0; k <= 5; ++k) {
        // Each cell has its own hash index, from 50 to 85: cell (2, 3) uses 50 + 12 + 3 = 65. The
        // remainder indexes kTurns, so the hash must not be negative.
        const int32_t m = bodies::WorldMap_Hash(vm, map(), 50 + 6 * j + k) % 4;
        EXPECT_TRUE(Near(TurnOf(Cell(j, k)), kTurns[m])) << "seed " << seed << " cell " << j << ", " << k;
        EXPECT_TRUE(Near(TurnOf(Variant(2, j, k)), kTurns[0])) << "a variant is never turned";
        turned += m != 0 ? 1 : 0;
      }
    }
    // Guards against an empty success: if each hash gave 0, the comparison above would also pass
    // for cells that were never turned.
    EXPECT_GT(turned, 0) << "seed " << seed << " turns some cells";
  }
}

TEST_F(MapSites, TheSitesAndTheirSecondTilesStandOnTheirTilesAndTheSecondTilesTakeTheirHeight) {
  ASSERT_EQ(Refresh(), "no exception");
  for (int32_t i = 1; i <= 8; ++i) EXPECT_TRUE(Near(At(Site(i)), TileAt(SiteTile(i)))) << "site object " << i;
  // Sites 5 to 8 are the second tiles. Their height is a percentage divided by 100, so 75, 100 and
  // 125 give the three scales accepted here; the second check ties each site to its own
  // percentage.
  for (int32_t i = 5; i <= 8; ++i) {
    const float h = ScaleOf(Site(i)).y;
    EXPECT_TRUE(Near(h, 0.75f) || Near(h, 1.0f) || Near(h, 1.25f)) << i << ": " << h;
    EXPECT_TRUE(Near(h, static_cast<float>(bodies::WorldMap_SiteSizePercent(vm, map(), i)) / 100.0f));
    EXPECT_TRUE(Shown(Site(i))) << "a second tile is never hidden";
  }
}

// All rows look at site 3. After the first refresh nothing that triggers a layout changes, so the
// later rows show that site states are renewed on a plain refresh too.
TEST_F(MapSites, EachSiteShowsWhetherItIsUnclaimedClaimedOrWorkedAndItsLevel) {
  struct Case {
    // A worker field holds the number of the site that worker is on, with 0 for none. A level of
    // -1 means unclaimed, so 0 is already a claimed level.
    const char* why;
    int32_t level, worker0, worker1, worker2, demolition;
    bool claimedShown, siteShown;
    std::string label;
  };
  const std::string zero = Lit(lit::LeadingZeroText);
  // A worker on the site outranks its level: both objects go and the label falls back to the zero
  // text. Demolition of the site's kind hides the claimed object but leaves the level on the
  // label.
  const std::vector<Case> cases = {
      {"unclaimed: the site object and the zero text", -1, 0, 0, 0, 0, false, true, zero},
      {"level 0 counts as claimed", 0, 0, 0, 0, 0, true, false, "0"},
      {"claimed at level 37", 37, 0, 0, 0, 0, true, false, "37"},
      {"worker 0 on it: neither object, the zero text", 37, 3, 0, 0, 0, false, false, zero},
      {"worker 1 on it", 37, 0, 3, 0, 0, false, false, zero},
      {"worker 2 on an unclaimed site", -1, 0, 0, 3, 0, false, false, zero},
      {"its kind (4) under demolition hides the claimed object", 37, 0, 0, 0, 4, false, false, "37"},
      {"another kind under demolition", 37, 0, 0, 0, 3, true, false, "37"},
      {"workers on other sites", 12, 1, 2, 4, 0, true, false, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetAt(map()->SiteLevels, 3, c.level);
    map()->Worker0Site = c.worker0;
    map()->Worker1Site = c.worker1;
    map()->Worker2Site = c.worker2;
    state()->DemolitionKind = c.demolition;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Shown(Claimed(3)), c.claimedShown);
    EXPECT_EQ(Shown(Site(3)), c.siteShown);
    EXPECT_EQ(Label(SiteLabel(3)), c.label);
    // Only the last row puts a worker on site 1, which must then lose its site object although
    // nobody has claimed it.
    const bool site1Worked = c.worker0 == 1 || c.worker1 == 1 || c.worker2 == 1;
    EXPECT_EQ(Shown(Site(1)), !site1Worked) << "site 1 is unclaimed";
  }
}

TEST_F(MapSites, TheBonusSiteGrowsTallerAndShowsItsMarkerOnlyOnALargeSeedOrAnExpandedMap) {
  struct Case {
    const char* why;
    int32_t seed, tier;
    bool bonus;
  };
  // The last row follows one with the bonus, so it also checks that the extra height and the
  // marker are taken back.
  const std::vector<Case> cases = {
      {"a small seed on the first map: no bonus", 65520, 1, false},
      {"the smallest large seed", 65521, 1, true},
      {"a small seed once the map tier reaches 2", 65520, 2, true},
      {"a small seed on map tier 1 again", 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    map()->Seed = c.seed;
    d->State->BaseCore->MapTier = c.tier;
    ASSERT_EQ(Refresh(), "no exception");
    // The site number is read after the refresh and its range asserted first, because it is then
    // used to build object names and to index the tiles.
    const int32_t b = map()->BonusSite;
    ASSERT_GE(b, 1);
    ASSERT_LE(b, 4);
    EXPECT_TRUE(Near(ScaleOf(Site(b)).y, c.bonus ? 1.32f : 1.0f));
    EXPECT_EQ(Shown(Lit(lit::BonusMarkerName)), c.bonus);
    // The marker's place is checked in the rows without a bonus as well: it stands on the bonus
    // site even while hidden.
    EXPECT_TRUE(Near(At(Lit(lit::BonusMarkerName)), TileAt(SiteTile(b))));
    for (int32_t i = 1; i <= 4; ++i)
      if (i != b) { EXPECT_TRUE(Near(ScaleOf(Site(i)).y, 1.0f)) << "site " << i << " is not the bonus site"; }
  }
}

TEST_F(MapSites, EachWorkersMarkStandsOnTheSiteItWorksOnAndAHiddenMarkStaysWhereItWas) {
  struct Case {
    const char* why;
    int32_t worker0, worker1, worker2;
  };
  const std::vector<Case> cases = {
      {"nobody on a site", 0, 0, 0},
      {"worker 1 on site 3", 0, 3, 0},
      {"each on a site of its own", 1, 4, 2},
      {"worker 2 leaves", 1, 4, 0},
  };
  // The order matches the sites array in the loop: worker 0 has the site flag, workers 1 and 2
  // their own marks.
  const int32_t marks[3] = {lit::SiteFlagName, lit::Worker1MarkName, lit::Worker2MarkName};
  Vec3 last[3] = {};
  // The starting places are the expected ones for marks that have not yet been sent to a site.
  for (int32_t w = 0; w < 3; ++w) last[w] = At(Lit(marks[w]));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    map()->Worker0Site = c.worker0;
    map()->Worker1Site = c.worker1;
    map()->Worker2Site = c.worker2;
    ASSERT_EQ(Refresh(), "no exception");
    const int32_t sites[3] = {c.worker0, c.worker1, c.worker2};
    for (int32_t w = 0; w < 3; ++w) {
      const std::string mark = Lit(marks[w]);
      EXPECT_EQ(Shown(mark), sites[w] > 0) << "worker " << w;
      // The expected place moves only when the worker has a site. In the last row worker 2 goes
      // from site 2 to 0, so its mark must be hidden yet still stand on site 2's tile.
      if (sites[w] > 0) last[w] = TileAt(SiteTile(sites[w]));
      EXPECT_TRUE(Near(At(mark), last[w])) << "worker " << w;
    }
  }
}

// The marks are set worker 2 first, then worker 1, then the site flag: a
// missing mark ends the refresh with the earlier marks set, the later not.
TEST_F(MapSites, TheWorkerMarksAreSetInTurnAndAMissingOneEndsTheRefreshThere) {
  map()->Worker0Site = 1;
  map()->Worker1Site = 2;
  map()->Worker2Site = 3;
  // The refresh looks objects up by name, so a renamed one counts as missing.
  Object(Lit(lit::Worker1MarkName)).SetName("taken away");
  EXPECT_TRUE(IsNullReference(Refresh()));
  EXPECT_TRUE(Shown(Lit(lit::Worker2MarkName))) << "worker 2's mark comes first";
  EXPECT_FALSE(Shown(Lit(lit::SiteFlagName))) << "the site flag comes last";
}

// The seen fields are written before any object is touched: a layout that
// fails half way is not tried again until the next change.
TEST_F(MapSites, ALayoutThatFailsHalfWayIsNotRetriedUntilTheNextChange) {
  // The sites are laid out in number order, so losing site 5 stops the layout before site 6.
  // Renaming keeps the object, so the name can be given back for the next refresh.
  Object(Site(5)).SetName("taken away");
  EXPECT_TRUE(IsNullReference(Refresh()));
  Object("taken away").SetName(Site(5));
  EXPECT_EQ(Refresh(), "no exception");
  EXPECT_FALSE(Near(At(Site(6)), TileAt(SiteTile(6)))) << "site 6 comes after the failure and is not laid out";

  // The same for the ground variant of a phase.
  Object(Variant(3, 2, 2)).SetName("taken away");
  SetPhase(3);
  EXPECT_NE(Refresh(), "no exception");
  Object("taken away").SetName(Variant(3, 2, 2));
  EXPECT_EQ(Refresh(), "no exception");
  EXPECT_FALSE(Shown(Variant(3, 5, 5))) << "the cells after the failure keep their old variant";
  EXPECT_EQ(d->SeenPhase, 3);

  // Phase 9 differs from the remembered 3, so the ground and the sites are both laid out again,
  // this time with each object present.
  SetPhase(9);
  EXPECT_EQ(Refresh(), "no exception");
  EXPECT_TRUE(Near(At(Site(6)), TileAt(SiteTile(6)))) << "the next change lays out anew";
  EXPECT_EQ(ShownOfVariant(2), 36);
}

TEST_F(MapSites, AMissingStateOrWorldMapRaisesTheNullReference) {
  // The pointer is kept so that the map can be put back, leaving the missing State as the sole
  // cause of the second exception.
  scr::WorldMap* kept = map();
  state()->WorldMap = nullptr;
  EXPECT_TRUE(IsNullReference(Refresh()));
  state()->WorldMap = kept;
  d->State = nullptr;
  EXPECT_TRUE(IsNullReference(Refresh()));
}

}  // namespace
}  // namespace orv::test
