// A base as the director builds it: a registered VM, a game state made by its
// constructor, and the few things a test needs to read it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "runtime/arrays.hpp"
#include "runtime/tables.hpp"
#include "support/test_vm.hpp"

namespace orv::test {

namespace bk = brennik::bkscript;

// Tiles of the seed-1 map around the base's corner tiles; each is inside the
// tier-1 core, off the home area and the centre, and clear of every site and
// second tile of that map.
struct Spot {
  int32_t x, y;
};
inline constexpr Spot kHomeSpot{10, 5};
inline constexpr Spot kKind6Spot{20, 5};
inline constexpr Spot kKind7Spot{10, 15};
inline constexpr Spot kKind8Spot{20, -10};
inline constexpr Spot kMainSpot{-15, -10};
inline constexpr Spot kKind13Spot{0, -30};
inline constexpr Spot kLargeSpots[5] = {{-25, -12}, {-10, 22}, {20, 22}, {-30, -30}, {22, -30}};  // kinds 14..18
inline constexpr Spot kFreeSpot{2, 20};

// The seed-1 map's site tiles, as generated around tile 0.
inline constexpr int32_t kSiteTiles[5] = {0, 2062, 1837, 800, 2908};

class ModelTest : public ::testing::Test {
 protected:
  RegisteredVm registered;
  bk::BkVm& vm = registered.vm;

  scr::GameState* NewState();
  int32_t Tile(Spot s) { return bodies::TileGrid_ToTile(vm, s.x, s.y); }

  // Array elements, read and written as the bodies do.
  int32_t At(bk::ArrayObject* array, int32_t index);
  void SetAt(bk::ArrayObject* array, int32_t index, int32_t value);
  int32_t Length(bk::ArrayObject* array);

  // Texts as UTF-8.
  static std::string TextOf(const bk::StringObject* s);
  static std::string Lit(int32_t literal);
  // A shortage reason: prefix, amount, unit.
  static std::string Shortage(int32_t amount, int32_t unitLiteral);
  // A site's name followed by the too-close text.
  static std::string NearSite(int32_t siteNameLiteral);

  // Every integer of the object graph below `root` (fields in declaration
  // order, array elements in order), to show that a refused operation
  // changed nothing.
  std::vector<int64_t> Snapshot(const bk::ObjectHeader* root);

  // A refused operation: `op` answers false and nothing reachable from
  // `root` has changed.
  void ExpectRefusedUnchanged(const bk::ObjectHeader* root, const std::function<bool()>& op, const std::string& why) {
    const auto before = Snapshot(root);
    EXPECT_FALSE(op()) << why;
    EXPECT_EQ(Snapshot(root), before) << why;
  }

  // Something for the fleet, the traveller and the calendar to change, so
  // that an advance that runs them at all shows.
  void GiveClockWork(scr::GameState* s) {
    s->Fleet->OrderType = 1;
    s->Fleet->OrderTimer = 5;
    s->Expedition->LocationJobTimer = 5;
    s->DateCode = 10801;  // phase 8 favours site 1
  }

  // What the tick does when work runs out: every work counter of a build,
  // upgrade, claim or demolition reaches 0 and the workers are free again.
  // The levels, tiers and upgrades those works end in are not applied.
  void FinishWork(scr::GameState* state);

  // A base with the home, site 1 claimed, the kind-6 and kind-7 producers
  // and, when asked, the kind-8 facility and the main facility, all finished,
  // built through the operations with the stocks they need put in place.
  void BuildBase(scr::GameState* state, bool withKind8AndMain);
  // BuildBase with everything else as well: all four sites claimed, the
  // kind-13 producer and the five large buildings (kind 17 at level 2, as its
  // activation leaves it), all finished, and no stock left over.
  scr::GameState* FullBase();
  // Claims a site at its tile and finishes the claim.
  void ClaimAndFinish(scr::GameState* state, int32_t site);
};

// ---- definitions ----


inline scr::GameState* ModelTest::NewState() {
  auto* state = static_cast<scr::GameState*>(vm.NewInstance(rt::TypeTable[ty::GameState]));
  bodies::GameState_ctor(vm, state);
  return state;
}

inline int32_t ModelTest::At(bk::ArrayObject* array, int32_t index) { return rt::ArrayLoadInt(vm, array, index); }
inline void ModelTest::SetAt(bk::ArrayObject* array, int32_t index, int32_t value) { rt::ArrayStoreInt(vm, array, index, value); }
inline int32_t ModelTest::Length(bk::ArrayObject* array) { return rt::ArrayLength(vm, array); }

inline std::string ModelTest::TextOf(const bk::StringObject* s) {
  if (s == nullptr) return "<null>";
  std::string out;
  for (int32_t i = 0; i < s->length; ++i) out += s->units[i] < 0x80 ? static_cast<char>(s->units[i]) : '?';
  return out;
}

inline std::string ModelTest::Lit(int32_t literal) { return TextOf(rt::Literal(literal)); }

inline std::string ModelTest::Shortage(int32_t amount, int32_t unitLiteral) {
  return Lit(lit::ShortagePrefixText) + std::to_string(amount) + Lit(unitLiteral);
}

inline std::string ModelTest::NearSite(int32_t siteNameLiteral) { return Lit(siteNameLiteral) + Lit(lit::TooCloseToSiteText); }

namespace detail {

inline void Collect(bk::BkVm& vm, const bk::ObjectHeader* object, std::vector<int64_t>& out, std::set<const bk::ObjectHeader*>& seen) {
  if (object == nullptr) {
    out.push_back(INT64_MIN);
    return;
  }
  if (!seen.insert(object).second) return;
  if (object->kind == bk::kKindArray) {
    auto* array = const_cast<bk::ObjectHeader*>(object);
    const int32_t n = rt::ArrayLength(vm, array);
    out.push_back(n);
    for (int32_t i = 0; i < n; ++i) out.push_back(rt::ArrayLoadInt(vm, array, i));
    return;
  }
  if (object->kind != bk::kKindInstance) return;
  const bk::RtType* type = object->type;
  const auto* data = static_cast<const unsigned char*>(bk::InstanceData(object));
  for (int32_t f = 0; f < type->fieldCount; ++f) {
    const bk::RtField* field = type->fields[f];
    if ((field->flags & bk::kFieldStatic) != 0) continue;
    if (field->size == 4) {
      int32_t v;
      std::memcpy(&v, data + field->offset, sizeof v);
      out.push_back(v);
    } else if (field->size == 8) {
      const bk::ObjectHeader* child;
      std::memcpy(&child, data + field->offset, sizeof child);
      Collect(vm, child, out, seen);
    }
  }
}

}  // namespace detail

inline std::vector<int64_t> ModelTest::Snapshot(const bk::ObjectHeader* root) {
  std::vector<int64_t> out;
  std::set<const bk::ObjectHeader*> seen;
  detail::Collect(vm, root, out, seen);
  return out;
}

inline void ModelTest::FinishWork(scr::GameState* s) {
  s->Home->BuildWorkLeft = 0;
  s->Kind6Producer->BuildWorkLeft = 0;
  s->Kind7Producer->BuildWorkLeft = 0;
  s->Kind8Facility->BuildWorkLeft = 0;
  s->Kind13Producer->BuildWorkLeft = 0;
  s->MainFacility->BuildWorkLeft = 0;
  s->MainFacility->LevelUpWorkLeft = 0;
  s->BaseCore->RateUpgradeWorkLeft = 0;
  s->BaseCore->ExpansionWorkLeft = 0;
  s->LevelUpWorkLeft = 0;
  for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building, s->Kind18Building})
    b->BuildWorkLeft = 0;
  scr::WorldMap* map = s->WorldMap;
  map->Worker0Site = map->Worker0SiteWorkLeft = 0;
  map->Worker1Site = map->Worker1SiteWorkLeft = 0;
  map->Worker2Site = map->Worker2SiteWorkLeft = 0;
  s->DemolitionKind = s->DemolitionWorkLeft = 0;
  s->Worker1Job = s->Worker2Job = 0;
}

inline void ModelTest::ClaimAndFinish(scr::GameState* s, int32_t site) {
  s->MainStock = 500;
  ASSERT_TRUE(bodies::WorldMap_ClaimSite(vm, s->WorldMap, s, site, kSiteTiles[site]))
      << TextOf(bodies::WorldMap_WhyNotClaim(vm, s->WorldMap, s, site, kSiteTiles[site]));
  FinishWork(s);
}

inline void ModelTest::BuildBase(scr::GameState* s, bool withKind8AndMain) {
  s->MainStock = 500;
  ASSERT_TRUE(bodies::HomeBase_Place(vm, s->Home, s, Tile(kHomeSpot))) << TextOf(bodies::HomeBase_WhyNotPlace(vm, s->Home, s, Tile(kHomeSpot)));
  FinishWork(s);
  ClaimAndFinish(s, 1);
  s->MainStock = 500;
  ASSERT_TRUE(bodies::Kind6Producer_Place(vm, s->Kind6Producer, s, Tile(kKind6Spot)))
      << TextOf(bodies::Kind6Producer_WhyNotPlace(vm, s->Kind6Producer, s, Tile(kKind6Spot)));
  FinishWork(s);
  ASSERT_TRUE(bodies::Kind7Producer_Place(vm, s->Kind7Producer, s, Tile(kKind7Spot)))
      << TextOf(bodies::Kind7Producer_WhyNotPlace(vm, s->Kind7Producer, s, Tile(kKind7Spot)));
  FinishWork(s);
  if (!withKind8AndMain) return;
  s->Kind6Producer->Stock = 6;
  s->Kind7Producer->Stock = 3;
  ASSERT_TRUE(bodies::Kind8Facility_Place(vm, s->Kind8Facility, s, Tile(kKind8Spot)))
      << TextOf(bodies::Kind8Facility_WhyNotPlace(vm, s->Kind8Facility, s, Tile(kKind8Spot)));
  FinishWork(s);
  s->Kind7Producer->Stock = 4;
  ASSERT_TRUE(bodies::MainFacility_Place(vm, s->MainFacility, s, Tile(kMainSpot)))
      << TextOf(bodies::MainFacility_WhyNotPlace(vm, s->MainFacility, s, Tile(kMainSpot)));
  FinishWork(s);
}

inline scr::GameState* ModelTest::FullBase() {
  scr::GameState* s = NewState();
  BuildBase(s, true);
  for (int32_t site = 2; site <= 4; ++site) ClaimAndFinish(s, site);
  s->MainStock = 500;
  EXPECT_TRUE(bodies::Kind13Producer_Place(vm, s->Kind13Producer, s, Tile(kKind13Spot)))
      << TextOf(bodies::Kind13Producer_WhyNotPlace(vm, s->Kind13Producer, s, Tile(kKind13Spot)));
  FinishWork(s);
  scr::LargeBuilding* large[] = {s->Kind14Building, s->Kind15Building, s->Kind16Building, s->Kind17Building, s->Kind18Building};
  for (int32_t i = 0; i < 5; ++i) {
    if (large[i]->Kind == 18) s->Kind17Building->Count = 2;
    s->MainStock = 500;
    EXPECT_TRUE(bodies::LargeBuilding_Place(vm, large[i], s, Tile(kLargeSpots[i])))
        << TextOf(bodies::LargeBuilding_WhyNotPlace(vm, large[i], s, Tile(kLargeSpots[i])));
    FinishWork(s);
  }
  s->MainStock = 0;
  s->Kind6Producer->Stock = s->Kind7Producer->Stock = s->Kind13Producer->Stock = 0;
  return s;
}

}  // namespace orv::test
