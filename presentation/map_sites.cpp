// The base map dressed for the simulation state: the ground variant of the
// date phase, the four claimable sites with their second tiles, the ground
// cells turned by the map's seed, and on every refresh each site's state,
// its bonus, its level label and the marks of the workers busy on it.
// The layouts run once per change; the seen fields are written before any
// object is touched, so a refresh that fails half way does not retry them
// until the next change.
#include <cmath>

#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

// The ground variant shown in each date phase, 0 the plain grid; phases
// outside 1..10 show the plain grid too.
int32_t GroundVariantOfPhase(int32_t phase) {
  static constexpr int32_t kVariant[11] = {0, 1, 2, 3, 0, 0, 1, 0, 0, 2, 3};
  return phase >= 1 && phase <= 10 ? kVariant[phase] : 0;
}

// Ground cell (i, j): the grid text, i, the joiner, j.
bk::StringObject* GroundCellName(bk::BkVm& vm, int32_t i, int32_t j) {
  return rt::ConcatStrings4(vm, Text(lit::GroundCellText), NumberText(vm, i), Text(lit::GroundJoinerText),
                            NumberText(vm, j));
}

int32_t SiteTile(bk::BkVm& vm, const scr::WorldMap* map, int32_t i) { return rt::ArrayLoadInt(vm, map->Tiles, i); }

// A worker's mark stands on the tile of the site it works on; a hidden mark
// keeps its place.
void PlaceWorkerMark(bk::BkVm& vm, scr::GameDirector* self, const scr::WorldMap* map, int32_t mark, int32_t site) {
  const bk::Value object = FindObject(vm, self, mark);
  Show(vm, object, site > 0);
  if (site > 0) Place(vm, object, TileWorld(vm, SiteTile(vm, map, site)));
}

}  // namespace

void GameDirector_RefreshGroundVariant(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshGroundVariant);
  scr::GameState* state = Checked(vm, self->State);
  const int32_t p = GameState_DatePhase(vm, state);
  if (p == self->SeenPhase) return;
  self->SeenPhase = p;
  // The sites and the ground's turn are laid out again in this same refresh.
  self->SeenSeed = -1;
  Checked(vm, state->WorldMap)->FavouredSite = GameState_PhaseFavouredSite(vm, state, p);
  const int32_t v = GroundVariantOfPhase(p);
  for (int32_t i = 0; i <= 5; ++i) {
    for (int32_t j = 0; j <= 5; ++j) {
      bk::StringObject* cell = GroundCellName(vm, i, j);
      Show(vm, FindObject(vm, self, cell), v == 0);
      for (int32_t k = 1; k <= 3; ++k) {
        bk::StringObject* variant = rt::ConcatStrings3(vm, Text(lit::GroundVariantText), NumberText(vm, k), cell);
        Show(vm, FindObject(vm, self, variant), k == v);
      }
    }
  }
}

void GameDirector_RefreshMapSites(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshMapSites);
  scr::GameState* state = Checked(vm, self->State);
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  const int32_t homeTile = Checked(vm, state->Home)->Tile;

  if (map->Seed != self->SeenSeed || homeTile != self->SeenHomeTile) {
    self->SeenSeed = map->Seed;
    self->SeenHomeTile = homeTile;
    for (int32_t i = 1; i <= 8; ++i) {
      const Vec3 at = TileWorld(vm, SiteTile(vm, map, i));
      const bk::Value site = FindNumbered(vm, self, lit::SiteText, i);
      Place(vm, site, at);
      Show(vm, site, true);
      if (i >= 5) {
        const float s = static_cast<float>(WorldMap_SiteSizePercent(vm, map, i));
        Scale(vm, site, Vec3{1.0f, s / 100.0f, 1.0f});
      } else {
        Place(vm, FindNumbered(vm, self, lit::ClaimedSiteText, i), at);
      }
    }
    for (int32_t j = 0; j <= 5; ++j) {
      for (int32_t k = 0; k <= 5; ++k) {
        const float m = static_cast<float>(WorldMap_Hash(vm, map, 50 + 6 * j + k) % 4);
        Turn(vm, FindObject(vm, self, GroundCellName(vm, j, k)),
             Quat{0.0f, std::sin(m * 0.785398f), 0.0f, std::cos(m * 0.785398f)});
      }
    }
  }

  for (int32_t i = 1; i <= 4; ++i) {
    const bool worked = map->Worker0Site == i || map->Worker1Site == i || map->Worker2Site == i;
    const int32_t level = rt::ArrayLoadInt(vm, map->SiteLevels, i);
    const bool idle = level >= 0 && !worked;
    // Site i is facility kind i + 1: a claimed site under demolition hides.
    Show(vm, FindNumbered(vm, self, lit::ClaimedSiteText, i), idle && state->DemolitionKind != i + 1);
    const bk::Value site = FindNumbered(vm, self, lit::SiteText, i);
    Show(vm, site, !idle && !worked);
    const bool bonus = i == map->BonusSite && (map->Seed >= 65521 || Checked(vm, state->BaseCore)->MapTier >= 2);
    Scale(vm, site, Vec3{1.0f, bonus ? 1.32f : 1.0f, 1.0f});
    if (i == map->BonusSite) {
      const bk::Value marker = FindObject(vm, self, lit::BonusMarkerName);
      Show(vm, marker, bonus);
      Place(vm, marker, TileWorld(vm, SiteTile(vm, map, i)));
    }
    GameDirector_SetLabelText(vm, self, NumberedName(vm, lit::SiteLabelText, i),
                              idle ? NumberText(vm, level) : Text(lit::LeadingZeroText));
  }

  PlaceWorkerMark(vm, self, map, lit::Worker2MarkName, map->Worker2Site);
  PlaceWorkerMark(vm, self, map, lit::Worker1MarkName, map->Worker1Site);
  PlaceWorkerMark(vm, self, map, lit::SiteFlagName, map->Worker0Site);
}

}  // namespace orv::bodies
