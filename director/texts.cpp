// The panel texts: name tables that turn a number into its text, and
// composers that join fixed texts, names and decimal numbers. They read the
// model and the director and change nothing.
#include <string>

#include "director/director.hpp"

namespace orv::director {

bk::StringObject* NumberText(bk::BkVm& vm, int32_t n) {
  std::u16string text;
  rt::AppendInt32Text(text, n);
  return rt::FinishInterpolation(vm, text);
}

}  // namespace orv::director
