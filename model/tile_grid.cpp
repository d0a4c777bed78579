// The tile grid's bodies: conversions, nearness and the zone test. All are
// pure functions of their arguments and link no frame.
#include "model/grid.hpp"

namespace orv::bodies {

using namespace orv::model;

int32_t TileGrid_ToTile(bk::BkVm& vm, int32_t x, int32_t y) { return grid::ToTile(x, y); }
int32_t TileGrid_TileX(bk::BkVm& vm, int32_t tile) { return grid::TileX(tile); }
int32_t TileGrid_TileY(bk::BkVm& vm, int32_t tile) { return grid::TileY(tile); }

// The centre of the footprint, one unit a tile, the map's y on the world's z.
brennik::Vec3 TileGrid_TileToWorld(bk::BkVm& vm, int32_t tile) {
  return brennik::Vec3{static_cast<float>(grid::TileX(tile) + 3), 0.0f, static_cast<float>(grid::TileY(tile) + 3)};
}

int32_t TileGrid_IsNear(bk::BkVm& vm, int32_t a, int32_t b) { return grid::IsNear(a, b); }

int32_t TileGrid_FootprintOverlaps(bk::BkVm& vm, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h) {
  return grid::FootprintOverlaps(x1, y1, x2, y2, w, h);
}

int32_t BaseCore_HalfSize(bk::BkVm& vm, int32_t tier) { return grid::HalfSize(tier); }
int32_t GameState_HomeAnchorXOf(bk::BkVm& vm, int32_t stage) { return grid::HomeAnchorXOf(stage); }
int32_t GameState_HomeAnchorYOf(bk::BkVm& vm, int32_t stage) { return grid::HomeAnchorYOf(stage); }

namespace {

// Where a footprint may stand for a map tier and a home stage: the literal of
// the reason, or 0 when it may. The first failing test decides, and the home
// area is tested before the centre.
int32_t ZoneReason(int32_t tile, int32_t tier, int32_t stage) {
  if (tile < 1 || tile > grid::kLastTile) return lit::ZoneOutsideText;
  const int32_t x = grid::TileX(tile), y = grid::TileY(tile), h = grid::HalfSize(tier);
  if (x < -h || y < -h || x + grid::kFootprint > h || y + grid::kFootprint > h) return lit::ZoneOutsideText;
  const int32_t areaX = Sub(grid::HomeAnchorXOf(stage), grid::kHomeAreaHalf);
  const int32_t areaY = Sub(grid::HomeAnchorYOf(stage), grid::kHomeAreaHalf);
  const int32_t areaSize = 2 * grid::kHomeAreaHalf;
  if (grid::FootprintOverlaps(x, y, areaX, areaY, areaSize, areaSize)) return lit::ZoneHomeAreaText;
  if (x >= 6) return 0;
  if (grid::FootprintOverlaps(x, y, 0, -6, 6, 6)) return lit::ZoneFirstCentreText;
  if (grid::FootprintOverlaps(x, y, -8, -7, 5, 5)) return lit::ZoneSecondCentreText;
  return 0;
}

bk::StringObject* ZoneText(int32_t tile, int32_t tier, int32_t stage) {
  const int32_t reason = ZoneReason(tile, tier, stage);
  return reason == 0 ? Allowed() : Text(reason);
}

}  // namespace

bk::StringObject* TileGrid_ZoneText(bk::BkVm& vm, int32_t tile, int32_t tier, int32_t stage) { return ZoneText(tile, tier, stage); }

// The loader's test of restored tiles: the zone with the home area of stage 0.
bk::StringObject* TileGrid_WhyNotInZone(bk::BkVm& vm, int32_t tile, int32_t tier) { return ZoneText(tile, tier, 0); }

}  // namespace orv::bodies
