// The next goal the player should pursue, as a code 1 to 21 that the game
// director's advisor turns into texts.
#pragma once

#include "model/model.hpp"

namespace orv::model {

// The first test of a fixed list that the state meets gives the code. Codes
// 17, 18 and 19 can only be reached online, 21 only offline.
int32_t NextGoalCode(bk::BkVm& vm, scr::GameState* state, bool online);

}  // namespace orv::model
