// What the director answers about its base: the goal its state and its
// online flag lead to, and where a tile stands.
#include <gtest/gtest.h>

#include "director/director_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

class DirectorQueries : public DirectorTest {};

TEST_F(DirectorQueries, TheNextGoalComesFromTheStateItHoldsAndWhetherItPlaysOnline) {
  scr::GameDirector* d = NewDirector();
  EXPECT_EQ(bodies::GameDirector_NextGoalCode(vm, d), 1) << "a new game";

  // A base with every goal the advice sees offline reached: the last goal
  // differs between offline and online play.
  scr::GameState* s = FullBase();
  s->BaseLevel = 2;
  s->MainFacility->Level = 2;
  s->OneTimeUnlock = 1;
  s->Fleet->Unlocked = 1;
  s->Expedition->UnlockedMask = 1;
  d->State = s;
  d->Online = 0;
  EXPECT_EQ(bodies::GameDirector_NextGoalCode(vm, d), 21);
  d->Online = 1;
  EXPECT_EQ(bodies::GameDirector_NextGoalCode(vm, d), 17);

  d->State = nullptr;
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_NextGoalCode(vm, d); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(DirectorQueries, ATileStandsWhereTheGridPutsIt) {
  scr::GameDirector* d = NewDirector();
  for (int32_t tile : {0, 1, 3241, 6400}) {
    const brennik::Vec3 a = bodies::GameDirector_TileToWorld(vm, d, tile);
    const brennik::Vec3 b = bodies::TileGrid_TileToWorld(vm, tile);
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << tile;
  }
}

}  // namespace
}  // namespace orv::test
