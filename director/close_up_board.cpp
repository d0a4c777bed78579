// The special close-up: while the close-up is on, the expedition in mode 4
// at activity 9 gets a board of its own instead of the location close-up.
#include "director/director.hpp"

namespace orv::bodies {

using namespace orv::director;

int32_t GameDirector_IsSpecialView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_IsSpecialView);
  if (!self->CloseUpOn) return false;
  const scr::Expedition* expedition = Checked(vm, Checked(vm, self->State)->Expedition);
  return expedition->Mode == 4 && expedition->Activity == 9;
}

}  // namespace orv::bodies
