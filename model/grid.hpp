// Tile ids, coordinates, footprints and the home anchor: pure integer rules
// shared by the tile-grid bodies and every rule that places something.
#pragma once

#include <cstdint>

#include "model/model.hpp"

namespace orv::model::grid {

inline constexpr int32_t kFootprint = 6;   // a facility covers 6 by 6 tiles from its corner
inline constexpr int32_t kNearDistance = 5;  // footprints overlap up to 5 apart on both axes
inline constexpr int32_t kLastTile = 6400;

// Ids number the 64 by 64 core first, then the eight rows below it, the
// eight rows above it, and last the eight side columns of the core's rows.
constexpr int32_t ToTile(int32_t x, int32_t y) {
  if (x < -40 || y < -40 || x >= 40 || y >= 40) return 0;
  if (x >= -32 && x < 32 && y >= -32 && y < 32) return x + 64 * y + 2081;
  if (y < -32) return 80 * y + x + 7337;
  if (y >= 32) return 80 * y + x + 2217;
  return x < -32 ? 16 * y + x + 5929 : 16 * y + x + 5865;
}

// The inverse. Ids outside 1..6400 are not rejected: they land wherever the
// formulas put them (0 gives (-33, -32)), so callers test for 0 first.
constexpr int32_t TileX(int32_t tile) {
  if (tile < 4097) return Sub(tile, 1) % 64 - 32;
  if (tile < 5377) return (tile - 4097) % 80 - 40;
  int32_t r = (tile - 5377) % 16;
  return r < 8 ? r - 40 : r + 24;
}

constexpr int32_t TileY(int32_t tile) {
  if (tile < 4097) return Sub(tile, 1) / 64 - 32;
  if (tile < 4737) return (tile - 4097) / 80 - 40;
  if (tile < 5377) return (tile - 4737) / 80 + 32;
  return (tile - 5377) / 16 - 32;
}

// Two placed tiles whose footprints overlap; a tile of 0 or below is never near.
constexpr bool IsNear(int32_t a, int32_t b) {
  if (a <= 0 || b <= 0) return false;
  auto within = [](int32_t p, int32_t q) {
    int64_t d = static_cast<int64_t>(p) - q;
    return d >= -kNearDistance && d <= kNearDistance;
  };
  return within(TileX(a), TileX(b)) && within(TileY(a), TileY(b));
}

// The footprint at (x1, y1) against the rectangle at (x2, y2) of w by h.
constexpr bool FootprintOverlaps(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h) {
  return x1 < Add(x2, w) && x2 < Add(x1, kFootprint) && y1 < Add(y2, h) && y2 < Add(y1, kFootprint);
}

constexpr int32_t HalfSize(int32_t tier) { return tier == 2 ? 40 : 32; }

// The home anchor point for a stage code; the home area is the 8 by 8 square
// around it.
constexpr int32_t HomeAnchorXOf(int32_t stage) {
  if (stage == 0) return -3;
  return stage < 4 ? -6 : 6;
}

constexpr int32_t HomeAnchorYOf(int32_t stage) {
  if (stage == 0) return 2;
  return stage < 4 ? Sub(Mul(3, stage), 1) : Sub(Mul(2, stage), 4);
}

inline constexpr int32_t kHomeAreaHalf = 4;

// Where a footprint may stand for a map tier and a home stage: the literal of
// the reason, or 0 when it may. The first failing test decides, and the home
// area is tested before the centre.
inline int32_t ZoneReason(int32_t tile, int32_t tier, int32_t stage) {
  if (tile < 1 || tile > kLastTile) return lit::ZoneOutsideText;
  const int32_t x = TileX(tile), y = TileY(tile), h = HalfSize(tier);
  if (x < -h || y < -h || x + kFootprint > h || y + kFootprint > h) return lit::ZoneOutsideText;
  const int32_t areaX = Sub(HomeAnchorXOf(stage), kHomeAreaHalf);
  const int32_t areaY = Sub(HomeAnchorYOf(stage), kHomeAreaHalf);
  const int32_t areaSize = 2 * kHomeAreaHalf;
  if (FootprintOverlaps(x, y, areaX, areaY, areaSize, areaSize)) return lit::ZoneHomeAreaText;
  if (x >= 6) return 0;
  if (FootprintOverlaps(x, y, 0, -6, 6, 6)) return lit::ZoneFirstCentreText;
  if (FootprintOverlaps(x, y, -8, -7, 5, 5)) return lit::ZoneSecondCentreText;
  return 0;
}

}  // namespace orv::model::grid
