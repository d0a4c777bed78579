// The placement checks as refusals: may a facility stand at a tile, may a
// site be claimed. Each finds the first reason that applies, in its own
// fixed order, and changes nothing. The script checks (the WhyNot methods)
// give the reason's text; the operations only ask whether there is one.
#pragma once

#include "model/reasons.hpp"
#include "model/rules.hpp"

namespace orv::model {

inline int32_t SiteNameLiteral(int32_t site) {
  switch (site) {
    case 1: return lit::SiteName1;
    case 2: return lit::SiteName2;
    case 3: return lit::SiteName3;
    default: return lit::SiteName4;
  }
}

inline int32_t LargeKindNameLiteral(int32_t kind) {
  switch (kind) {
    case 18: return lit::LargeBuilding18Name;
    case 17: return lit::LargeBuilding17Name;
    case 16: return lit::LargeBuilding16Name;
    case 15: return lit::LargeBuilding15Name;
    default: return lit::LargeBuilding14Name;
  }
}

// A footprint at the tile covering a site tile names that site; otherwise
// too much yield from a second tile refuses it.
Refusal SitesRefusal(bk::BkVm& vm, scr::WorldMap* map, int32_t tile);

// Everything that keeps a footprint off a tile except the kind-8 facility.
Refusal BlockingRefusalAt(bk::BkVm& vm, scr::GameState* state, int32_t tile);

Refusal HomePlaceRefusal(bk::BkVm& vm, scr::HomeBase* self, scr::GameState* state, int32_t tile);
Refusal Kind6PlaceRefusal(bk::BkVm& vm, scr::Kind6Producer* self, scr::GameState* state, int32_t tile);
Refusal Kind7PlaceRefusal(bk::BkVm& vm, scr::Kind7Producer* self, scr::GameState* state, int32_t tile);
Refusal Kind8PlaceRefusal(bk::BkVm& vm, scr::Kind8Facility* self, scr::GameState* state, int32_t tile);
Refusal MainPlaceRefusal(bk::BkVm& vm, scr::MainFacility* self, scr::GameState* state, int32_t tile);
Refusal Kind13PlaceRefusal(bk::BkVm& vm, scr::Kind13Producer* self, scr::GameState* state, int32_t tile);
Refusal LargePlaceRefusal(bk::BkVm& vm, scr::LargeBuilding* self, scr::GameState* state, int32_t tile);
Refusal ClaimRefusal(bk::BkVm& vm, scr::WorldMap* self, scr::GameState* state, int32_t site, int32_t tile);

}  // namespace orv::model
