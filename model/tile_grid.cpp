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

bk::StringObject* ZoneText(int32_t tile, int32_t tier, int32_t stage) {
  const int32_t reason = grid::ZoneReason(tile, tier, stage);
  return reason == 0 ? Allowed() : Text(reason);
}

}  // namespace

bk::StringObject* TileGrid_ZoneText(bk::BkVm& vm, int32_t tile, int32_t tier, int32_t stage) { return ZoneText(tile, tier, stage); }

// The loader's test of restored tiles: the zone with the home area of stage 0.
bk::StringObject* TileGrid_WhyNotInZone(bk::BkVm& vm, int32_t tile, int32_t tier) { return ZoneText(tile, tier, 0); }

}  // namespace orv::bodies
