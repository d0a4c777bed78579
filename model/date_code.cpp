// The calendar: year, phase and day of the date code
// year * 10000 + phase * 100 + day, and the map site each phase favours.
#include "model/model.hpp"

namespace orv::bodies {

int32_t GameState_DateYear(bk::BkVm& vm, scr::GameState* self) { return self->DateCode / 10000; }

// Written without a remainder so that a negative code keeps truncating the
// same way as the year does.
int32_t GameState_DatePhase(bk::BkVm& vm, scr::GameState* self) {
  return self->DateCode / 100 - self->DateCode / 10000 * 100;
}

int32_t GameState_DateDay(bk::BkVm& vm, scr::GameState* self) { return self->DateCode % 100; }

int32_t GameState_PhaseFavouredSite(bk::BkVm& vm, scr::GameState* self, int32_t phase) {
  switch (phase) {
    case 1:
    case 8: return 1;
    case 5:
    case 10: return 2;
    case 3:
    case 9: return 3;
    case 6:
    case 7: return 4;
    default: return 0;
  }
}

}  // namespace orv::bodies
