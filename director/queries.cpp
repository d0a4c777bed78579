// The director's answers that other parts read off the base: the next goal
// and where a tile stands in the world.
#include "director/director.hpp"
#include "model/goal_advice.hpp"

namespace orv::bodies {

using namespace orv::director;

int32_t GameDirector_NextGoalCode(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_NextGoalCode);
  return model::NextGoalCode(vm, Checked(vm, self->State), self->Online != 0);
}

brennik::Vec3 GameDirector_TileToWorld(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  rt::Frame frame(vm, meth::GameDirector_TileToWorld);
  (void)self;
  return TileGrid_TileToWorld(vm, tile);
}

}  // namespace orv::bodies
