// A director as the engine makes it, over a registered VM: a new
// GameDirector with its constructor run, and the model's state builders for
// the game state it owns.
#pragma once

#include "model/model_fixture.hpp"

namespace orv::test {

class DirectorTest : public ModelTest {
 protected:
  // Fields zeroed, no constructor run.
  scr::GameDirector* Allocate() {
    return static_cast<scr::GameDirector*>(vm.NewInstance(rt::TypeTable[ty::GameDirector]));
  }
  scr::GameDirector* NewDirector() {
    scr::GameDirector* d = Allocate();
    bodies::GameDirector_ctor(vm, d);
    return d;
  }
};

}  // namespace orv::test
