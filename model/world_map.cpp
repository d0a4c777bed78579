// The world map: four claimable sites whose tiles and second tiles are
// regenerated from a seed and the base tile, the yield the second tiles
// spread, and the sites' names and growth factors.
#include <algorithm>

#include "model/grid.hpp"
#include "model/placement_rules.hpp"
#include "model/rules.hpp"
#include "model/seeded_hash.hpp"
#include "runtime/strings.hpp"

namespace orv::bodies {

using namespace orv::model;

namespace {

constexpr int32_t kSiteCount = 4;
constexpr int32_t kFirstSecondTile = 5;  // Tiles[5..8] are the second tiles of sites 1..4
constexpr int32_t kMostYieldAllowed = 20;

int32_t Hash(const scr::WorldMap* map, int32_t k) { return SeededHash(map->Seed, k); }

// A script may pass any index; the offset wraps like every other step.
int32_t SiteSizePercent(const scr::WorldMap* map, int32_t j) { return Hash(map, Add(j, 90)) % 3 * 25 + 75; }

int32_t BaseYield(int32_t s) {
  switch (s) {
    case 0: return 300;
    case 1: return 260;
    case 2: return 220;
    case 4: return 142;
    case 5: return 96;
    default: return 18;  // only 8 occurs
  }
}

// The yield the second tile `secondTile` (tile index j) spreads to `tile`:
// nothing beyond its footprint's reach, falling off past 3 tiles on each axis.
int32_t YieldFelt(const scr::WorldMap* map, int32_t tile, int32_t secondTile, int32_t j) {
  if (!grid::IsNear(tile, secondTile)) return 0;
  const int32_t dx = std::abs(grid::TileX(tile) - grid::TileX(secondTile));
  const int32_t dy = std::abs(grid::TileY(tile) - grid::TileY(secondTile));
  const int32_t ox = std::max(0, dx - 3), oy = std::max(0, dy - 3);
  return (BaseYield(ox * ox + oy * oy) * SiteSizePercent(map, j) + 50) / 100;
}

}  // namespace

void WorldMap_ctor(bk::BkVm& vm, scr::WorldMap* self) {
  rt::Frame frame(vm, meth::WorldMap_ctor);
  rt::StoreReference(self, self->Tiles, NewIntArray(vm, 9));
  rt::StoreReference(self, self->SiteLevels, NewIntArray(vm, 5));
  for (int32_t site = 1; site <= kSiteCount; ++site) SetElem(vm, self->SiteLevels, site, -1);
  WorldMap_GenerateSites(vm, self, 1, 0);
}

// Regenerates the bonus site and all eight tiles; levels and claim slots stay.
void WorldMap_GenerateSites(bk::BkVm& vm, scr::WorldMap* self, int32_t seed, int32_t baseTile) {
  rt::Frame frame(vm, meth::WorldMap_GenerateSites);
  self->Seed = seed;
  self->BonusSite = Hash(self, 109) % 4 + 1;
  for (int32_t i = 1; i <= kSiteCount; ++i) {
    const int32_t c = Hash(self, 2 * i) % 7;
    const int32_t b = Hash(self, 2 * i + 1) % 3;
    // Sites 1 and 2 lie west and east of the centre, 3 and 4 on the other axis;
    // one that would cover the base moves 12 tiles further out.
    int32_t x = 0, y = 0;
    switch (i) {
      case 1: x = -18 - b, y = c - 6; break;
      case 2: x = 12 + b, y = c - 6; break;
      case 3: x = c - 6, y = -18 - b; break;
      default: x = c - 6, y = 12 + b; break;
    }
    if (grid::IsNear(grid::ToTile(x, y), baseTile)) {
      switch (i) {
        case 1: x -= 12; break;
        case 2: x += 12; break;
        case 3: y -= 12; break;
        default: y += 12; break;
      }
    }
    SetElem(vm, self->Tiles, i, grid::ToTile(x, y));

    // The second tile; one whose yield would reach the base falls back to a
    // fixed spot on its side, and off the base's rows when that is near too.
    const int32_t u = Hash(self, i + 20) % 5;
    const int32_t w = Hash(self, i + 30) % 5;
    int32_t x2 = i <= 2 ? -20 - u : 14 + u;
    int32_t y2 = i == 1 || i == 3 ? 14 + w : -20 - w;
    const int32_t j = i + 4;
    if (YieldFelt(self, baseTile, grid::ToTile(x2, y2), j) > kMostYieldAllowed) {
      x2 = x2 < 0 ? -14 : 8;
      y2 = y2 < 0 ? -20 : 14;
      if (grid::IsNear(grid::ToTile(x2, y2), baseTile)) y2 = y2 < 0 ? -32 : 26;
    }
    SetElem(vm, self->Tiles, j, grid::ToTile(x2, y2));
  }
}

int32_t WorldMap_Hash(bk::BkVm& vm, scr::WorldMap* self, int32_t k) { return Hash(self, k); }
int32_t WorldMap_SiteSizePercent(bk::BkVm& vm, scr::WorldMap* self, int32_t j) { return SiteSizePercent(self, j); }

int32_t WorldMap_YieldFelt(bk::BkVm& vm, scr::WorldMap* self, int32_t tile, int32_t secondTile, int32_t j) {
  return YieldFelt(self, tile, secondTile, j);
}

// The strongest of the four second tiles' yields at a tile, not their sum.
int32_t WorldMap_YieldAt(bk::BkVm& vm, scr::WorldMap* self, int32_t tile) {
  rt::Frame frame(vm, meth::WorldMap_YieldAt);
  int32_t most = 0;
  for (int32_t j = kFirstSecondTile; j < kFirstSecondTile + kSiteCount; ++j)
    most = std::max(most, YieldFelt(self, tile, Elem(vm, self->Tiles, j), j));
  return most;
}

bk::StringObject* WorldMap_SiteName(bk::BkVm& vm, scr::WorldMap* self, int32_t site) { return Text(SiteNameLiteral(site)); }

bk::StringObject* WorldMap_WhyNotNearSites(bk::BkVm& vm, scr::WorldMap* self, int32_t tile) {
  rt::Frame frame(vm, meth::WorldMap_WhyNotNearSites);
  return TextOf(vm, SitesRefusal(vm, self, tile));
}

// The bonus site grows twice as fast on a freshly drawn map or once the map
// is expanded; the site the calendar favours grows one step more.
int32_t WorldMap_SiteGrowthMultiplier(bk::BkVm& vm, scr::WorldMap* self, int32_t site, int32_t mapTier) {
  const bool doubled = site == self->BonusSite && (self->Seed >= kHashModulus || mapTier >= 2);
  return (doubled ? 2 : 1) + (site == self->FavouredSite ? 1 : 0);
}

int32_t WorldMap_IsSiteBound(bk::BkVm& vm, scr::WorldMap* self, int32_t site) { return IsSiteBound(self, site); }

}  // namespace orv::bodies

namespace orv::model {

Refusal SitesRefusal(bk::BkVm& vm, scr::WorldMap* map, int32_t tile) {
  for (int32_t site = 1; site <= bodies::kSiteCount; ++site)
    if (grid::IsNear(tile, Elem(vm, map->Tiles, site))) return Refusal::Joined(SiteNameLiteral(site), lit::TooCloseToSiteText);
  return bodies::WorldMap_YieldAt(vm, map, tile) <= bodies::kMostYieldAllowed ? Refusal{} : Refusal::Of(lit::TooMuchYieldText);
}

}  // namespace orv::model
