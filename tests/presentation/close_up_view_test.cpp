// The close-up of a location over the generated scene: the fixed camera, the
// globe and its entries on the sunflower spiral, the entries' labels and
// marks, the day view's countdown, count and unlock offer, and the visit's
// panel by activity and mode.
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"
#include "runtime/arrays.hpp"

namespace orv::test {
namespace {

// A test either calls Visit() to draw an expedition's visit or leaves CloseUpOn off and gets the
// day view, which takes its location from the date's phase. Draw() then runs the refresh, and the
// tests read labels, visibility, positions and scales back from the scene.
class CloseUpView : public ViewTest {
 protected:
  // The date code holds two decimal digits each for phase and day: 1 * 10000 + 3 * 100 + 5 is
  // 10305. Tests of the day view count on phase 3 and day 5.
  CloseUpView() {
    // Year 1, phase 3, day 5.
    d->State->DateCode = 10305;
  }
  scr::Expedition* e() { return d->State->Expedition; }
  std::string Draw() { return Run(bodies::GameDirector_RefreshCloseUpView); }
  // Sets only what selects the view. The expedition's pick and cargo and the chosen day keep their
  // values, so tests set those themselves, and nothing here turns the visit off again.
  void Visit(int32_t location, int32_t activity, int32_t mode) {
    d->CloseUpOn = true;
    e()->Target = location;
    e()->Activity = activity;
    e()->Mode = mode;
  }
  // Panel rows count from 1, as do the entries and locations.
  std::string Row(int32_t family, int32_t row) { return Label(Named(family, row)); }
  std::string Entry(int32_t k) { return Label(Named(lit::LocationButtonLabelText, k)); }
  // The index is the day itself, so slot 0 exists but stands for no day.
  void SetCalendar(int32_t k, int32_t v) { rt::ArrayStoreInt(vm, d->State->CalendarValues, k, v); }
};

TEST_F(CloseUpView, TheGlobeStandsAtTheCentreWithItsEntriesOnTheSpiralAndTheCameraInItsFixedPlace) {
  Visit(1, 8, 1);
  // Both angles start away from zero, so the zeros expected after the draw prove that it reset
  // them.
  d->OrbitYaw = 1.0f;
  d->OrbitPitch = 0.5f;
  ASSERT_EQ(Draw(), "no exception");
  // The camera fields are set before the camera moves: the rig stands 26
  // straight in front of the centre, shifted across the view by 0.045 of
  // that distance.
  EXPECT_TRUE(Near(scene->rig().transform.position, Vec3{301.17f, 0, 26})) << "the camera moved";
  // The x value is the globe's centre plus the shift: 300 + 26 * 0.045 = 301.17. The stored eye
  // has to agree with the rig's actual position.
  EXPECT_TRUE(Near(d->OrbitEye, Vec3{301.17f, 0, 26}));
  EXPECT_EQ(d->OrbitYaw, 0.0f);
  EXPECT_EQ(d->OrbitPitch, 0.0f);
  for (int32_t o : {lit::RegionBillboardName, lit::RegionPlateName, lit::SelectionRingName}) EXPECT_FALSE(Shown(Lit(o)));

  const std::string globe = Named(lit::LocationModelText, 1);
  EXPECT_TRUE(Shown(globe));
  EXPECT_TRUE(Near(At(globe), Vec3{300, 0, 0}));
  EXPECT_TRUE(Near(ScaleOf(globe), Vec3{6.8f, 6.8f, 6.8f}));
  // Only the visited location's globe may show; the other nine have to be switched off by the same
  // draw.
  for (int32_t k = 2; k <= 10; ++k) EXPECT_FALSE(Shown(Named(lit::LocationModelText, k))) << k;
  // Location 1 has six entries: the details of 7 to 10 are hidden.
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(Shown(Named(lit::LocationTrailText, k)), k <= 6) << k;
  struct Case {
    int32_t entry;
    Vec3 at;
  };
  // Seen from the camera, entry 1 sits about 2.0 from the centre and entry 6 about 5.0, a ratio of
  // the square root of 6: the distance grows with the root of the entry number. Between them lie
  // five turns of the golden angle, about 137.5 degrees each, which take the direction from about
  // 185 to about 153 degrees.
  for (const Case& c : {Case{1, {297.97f, -0.18f, 6.84f}}, Case{6, {295.56f, 2.30f, 4.96f}}}) {
    const Vec3 p = At(Named(lit::LocationGlowText, c.entry));
    // The expected positions are rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(p.x, c.at.x, 0.01f) << c.entry;
    EXPECT_NEAR(p.y, c.at.y, 0.01f) << c.entry;
    EXPECT_NEAR(p.z, c.at.z, 0.01f) << c.entry;
  }
}

TEST_F(CloseUpView, ALocationWithoutEntriesDrawsNoneAndCountsNoughtOfNought) {
  Visit(4, 8, 1);
  // Switched off beforehand, so that the check below fails if the draw turns on even the first
  // entry.
  Object(Named(lit::LocationGlowText, 1)).SetActive(false);
  ASSERT_EQ(Draw(), "no exception");
  for (int32_t k = 1; k <= 10; ++k) EXPECT_FALSE(Shown(Named(lit::LocationTreesText, k))) << k;
  EXPECT_FALSE(Shown(Named(lit::LocationGlowText, 1))) << "no entry is drawn";
  EXPECT_EQ(Row(lit::PanelValueName, 2), "0" + Lit(lit::StockCapSeparator) + "0");
}

TEST_F(CloseUpView, TheDayViewCountsDownInHoursMinutesAndSeconds) {
  struct Case {
    int32_t countdown;
    std::string state;
  };
  // 3725 seconds are 1 * 3600 + 2 * 60 + 5, shown as 1, 2 and 5 without leading zeros. Below an
  // hour the zero hours and minutes are still written out, and at 0 a text of its own replaces the
  // whole line.
  const std::vector<Case> cases = {
      {3725, Lit(lit::DayCountdownLeadText) + "1" + Lit(lit::HoursJoinerText) + "2" + Lit(lit::MinutesJoinerText) + "5" +
                 Lit(lit::SecondsUnitText)},
      {59, Lit(lit::DayCountdownLeadText) + "0" + Lit(lit::HoursJoinerText) + "0" + Lit(lit::MinutesJoinerText) + "59" +
               Lit(lit::SecondsUnitText)},
      {0, Lit(lit::DayOverText)},
  };
  for (const Case& c : cases) {
    d->State->DayCountdown = c.countdown;
    ASSERT_EQ(Draw(), "no exception");
    EXPECT_EQ(Label(lit::PanelStateName), c.state) << c.countdown;
  }
}

TEST_F(CloseUpView, TheDayViewsEntriesShowTheServersValuesAndTodayAndCountOnlyTheMarkedOnes) {
  // Phase 3 is location 3, nine entries; today is day 5.
  SetCalendar(3, 4);
  // Days 3 and 7 get different values because the label depends on the value: 4 gives a text with
  // a number, 1 a fixed text, and an untouched day such as 1 reads as open.
  SetCalendar(7, 1);
  d->CloseUpDay = 5;
  ASSERT_EQ(Draw(), "no exception");
  EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::DayLeadText) + "5");
  EXPECT_EQ(Entry(3), Lit(lit::ValueLeadText) + "3");
  EXPECT_EQ(Entry(7), Lit(lit::StateTwoText));
  EXPECT_EQ(Entry(1), Lit(lit::OpenEntryText));
  // Today's label takes its level from the expedition's server slot rather than from the calendar.
  EXPECT_EQ(Entry(5), Lit(lit::SelectionMarkText) + TextOf(bodies::GameDirector_LevelText(vm, e()->ServerSlot)));
  // The 9 is every entry of location 3; open entries are left out of the first number.
  EXPECT_EQ(Row(lit::PanelValueName, 2), "3" + Lit(lit::StockCapSeparator) + "9");
  EXPECT_EQ(Row(lit::PanelValueName, 3), Lit(lit::TodayText));
  EXPECT_FALSE(Shown(Named(lit::LocationPathText, 1))) << "an open entry is not marked";
  EXPECT_TRUE(Shown(Named(lit::LocationPathText, 3)));
  // Entry 5 is both today's and the chosen one here, and it is drawn more than twice as large as a
  // marked entry that is neither.
  EXPECT_TRUE(Near(ScaleOf(Named(lit::LocationGlowText, 5)), Vec3{0.94f, 0.94f, 0.94f}));
  EXPECT_TRUE(Near(ScaleOf(Named(lit::LocationGlowText, 3)), Vec3{0.42f, 0.42f, 0.42f}));

  struct Case {
    const char* why;
    int32_t pick;
    std::string value;
  };
  // The calendar stays as set above and only the chosen day changes. The values 11 and 0 lie just
  // outside the valid range on either side; such a day has to give the empty text and must not
  // raise an exception.
  const std::vector<Case> cases = {
      {"a counted day", 3, Lit(lit::DoneDayText)},
      {"an open day", 2, Lit(lit::StateOneText)},
      // A server date or a stored value can name any day; the calendar
      // holds days 1 to 10 only.
      {"a day past the calendar", 11, Lit(lit::EmptyText)},
      {"a day far past the calendar", 99, Lit(lit::EmptyText)},
      {"a day before the calendar", -1, Lit(lit::EmptyText)},
      {"the calendar's unused entry 0", 0, Lit(lit::EmptyText)},
  };
  for (const Case& c : cases) {
    d->CloseUpDay = c.pick;
    ASSERT_EQ(Draw(), "no exception") << c.why;
    EXPECT_EQ(Row(lit::PanelValueName, 3), c.value) << c.why;
  }
}

TEST_F(CloseUpView, TheDayViewOffersTheUnlockOnceTheMainFacilityStandsAtLevel2) {
  struct Case {
    const char* why;
    int32_t unlocked, level;
    int32_t status, toast;
    bool offered;
  };
  // Levels 1 and 2 lie on either side of the threshold. The last case meets the level as well, so
  // it shows that an unlock already made takes precedence.
  const std::vector<Case> cases = {
      {"offered", 0, 2, lit::UnlockText, lit::UnlockOfferNotice, true},
      {"the facility too low", 0, 1, lit::CloseUpIdleText, lit::NotYetNotice, false},
      {"already unlocked", 1, 2, lit::CloseUpIdleText, lit::UnlockedNotice, false},
  };
  for (const Case& c : cases) {
    d->State->OneTimeUnlock = c.unlocked;
    d->State->MainFacility->Level = c.level;
    ASSERT_EQ(Draw(), "no exception") << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status)) << c.why;
    // Each case has to replace the notice of the one before, which works only while no toast is
    // within its time.
    EXPECT_EQ(Label(lit::ToastLabelName), Lit(c.toast)) << c.why;
    // The third row carries the price only while the unlock is offered, so the other cases do not
    // check it.
    if (c.offered) {
      EXPECT_EQ(Row(lit::PanelValueName, 3), Lit(lit::UnlockCostLeadText) + "12" + Lit(lit::Kind7UnitText)) << c.why;
    }
  }
}

TEST_F(CloseUpView, AVisitSelectsTheExpeditionsPickExceptWhileChoosing) {
  struct Case {
    const char* why;
    int32_t activity;
    int32_t dayAfter;
  };
  const std::vector<Case> cases = {
      {"choosing keeps the player's entry", 7, 2},
      {"visiting shows the pick", 8, 4},
      {"leaving shows the pick", 9, 4},
  };
  for (const Case& c : cases) {
    Visit(1, c.activity, 1);
    e()->Pick = 4;
    // The draw may overwrite the chosen day, so it is set again for every case. It differs from
    // the pick, 2 against 4, to show which of the two won.
    d->CloseUpDay = 2;
    ASSERT_EQ(Draw(), "no exception") << c.why;
    EXPECT_EQ(d->CloseUpDay, c.dayAfter) << c.why;
    // The hint follows the same split: activity 7 has its own text, 8 and 9 share the closing one.
    EXPECT_EQ(Label(lit::PanelHintName), Lit(c.activity == 7 ? lit::ChoosingHint : lit::CloseText)) << c.why;
  }
}

// A toast raised on the close-up (a finished building, a refused send) is
// followed by a refresh: the day view and every one of the visit's notices
// leave it its time, and write their own once it ran out.
TEST_F(CloseUpView, AToastWithinItsTimeKeepsTheToastLineFromEveryNotice) {
  struct View {
    const char* why;
    bool visit;
    int32_t mode;
  };
  const std::vector<View> views = {
      {"the day view", false, 0},
      {"a visit", true, 1},
      {"a visit far off in mode 4", true, 4},
      {"a visit with a transport", true, 3},
  };
  struct Toast {
    const char* why;
    float timer;
    // Varied to show that it does not matter: with the timer at 0 the text is replaced whether the
    // flag is set or not. Only a running timer keeps it.
    bool dirty;
    bool kept;
  };
  const std::vector<Toast> toasts = {
      {"within its time", 2.5f, true, true},
      {"its time ran out", 0.0f, true, false},
      {"a text set without the timer", 0.0f, false, false},
  };
  for (const View& v : views) {
    for (const Toast& t : toasts) {
      // Visit() can only turn the close-up on, so it is turned off first; otherwise a visit would
      // carry over into a case meant for the day view.
      d->CloseUpOn = false;
      if (v.visit) Visit(1, 8, v.mode);
      // Written straight to the control, which leaves the timer and the flag to be set by hand
      // below in combinations of the test's choosing.
      scene->Control(Lit(lit::ToastLabelName))->text = "a toast";
      d->ToastTimer = t.timer;
      d->UiDirty = t.dirty;
      ASSERT_EQ(Draw(), "no exception") << v.why << ", " << t.why;
      // Checks both directions at once: the text must survive when kept is true and must be gone
      // when it is false. What replaces it is not looked at here.
      EXPECT_EQ(Label(lit::ToastLabelName) == "a toast", t.kept) << v.why << ", " << t.why;
    }
  }
}

TEST_F(CloseUpView, LeavingWithCargoOrWithout) {
  struct Case {
    const char* why;
    int32_t cargo;
    int32_t value, status;
  };
  // The limit itself still fits: 5 of 5 is ordinary cargo and 6 is over capacity. Unloading is
  // offered in both cases, and only an empty hold changes the action to leaving empty.
  const std::vector<Case> cases = {
      {"no cargo", 0, lit::EmptyCargoText, lit::LeaveEmptyText},
      {"cargo the location takes", 5, lit::CargoText, lit::UnloadText},
      {"one more than it takes", 6, lit::OverCapacityText, lit::UnloadText},
  };
  // Location 2 takes 5.
  rt::ArrayStoreInt(vm, e()->LocationValues, 2, 5);
  for (const Case& c : cases) {
    Visit(2, 9, 3);
    // Set after Visit(), which leaves the cargo alone, so each case starts from its own amount.
    e()->Cargo = c.cargo;
    ASSERT_EQ(Draw(), "no exception") << c.why;
    EXPECT_EQ(Row(lit::PanelValueName, 3), Lit(c.value)) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status)) << c.why;
    // The caption gives the amount carried, not the amount the location takes, so it reads 6 even
    // when only 5 fit.
    EXPECT_EQ(Row(lit::PanelCaptionName, 3),
              Lit(lit::CargoLeadText) + std::to_string(c.cargo) + Lit(lit::MainStockUnitText))
        << c.why;
  }
}

}  // namespace
}  // namespace orv::test
