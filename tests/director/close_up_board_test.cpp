// The special close-up query: only the close-up with the expedition in mode 4
// at activity 9 is the special view, and a missing state raises only once
// the close-up is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "director/director_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

class SpecialView : public DirectorTest {
 protected:
  scr::GameDirector* d = NewDirector();
};

TEST_F(SpecialView, HoldsOnlyWithTheCloseUpOnInMode4AtActivity9) {
  struct Case {
    const char* why;
    bool closeUp;
    int32_t mode, activity;
    bool special;
  };
  const std::vector<Case> cases = {
      {"the one case", true, 4, 9, true},
      {"without the close-up, whatever the expedition", false, 4, 9, false},
      {"another mode", true, 3, 9, false},
      {"mode 4 choosing, activity 7", true, 4, 7, false},
      {"mode 4 visiting, activity 8", true, 4, 8, false},
      {"activity 9 one mode up", true, 5, 9, false},
      {"activity 10 past the visit", true, 4, 10, false},
  };
  for (const Case& c : cases) {
    d->CloseUpOn = c.closeUp;
    d->State->Expedition->Mode = c.mode;
    d->State->Expedition->Activity = c.activity;
    EXPECT_EQ(bodies::GameDirector_IsSpecialView(vm, d) != 0, c.special) << c.why;
  }
}

TEST_F(SpecialView, AMissingStateRaisesOnlyWithTheCloseUpOn) {
  struct Case {
    const char* why;
    bool closeUp, noState;
    bool raises;
  };
  const std::vector<Case> cases = {
      {"the close-up off reads nothing", false, true, false},
      {"no state", true, true, true},
      {"no expedition", true, false, true},
  };
  for (const Case& c : cases) {
    scr::GameDirector* g = NewDirector();
    g->CloseUpOn = c.closeUp;
    if (c.noState) g->State = nullptr;
    else g->State->Expedition = nullptr;
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_IsSpecialView(vm, g); });
    EXPECT_EQ(raised.rfind("System.NullReferenceException", 0) == 0, c.raises) << c.why << ": " << raised;
  }
}

}  // namespace
}  // namespace orv::test
