// The ten region locations over the generated scene: their places for the
// year and their pick sizes, the markers, the selected location's panel with
// the action its primary press takes, the inspect panel, and the dispatch of
// each action, offline and online.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"
#include "runtime/invoker.hpp"
#include "runtime/math.hpp"
#include "support/engine_host.hpp"
#include "support/sent_requests.hpp"

namespace orv::test {
namespace {

// The date 10201 reads as year 1, phase 02, and the constructor gives HomeLocation the same 2.
// Changing this constant alone would leave behind the date, the trip cost expected from home 2 to
// location 1, and the cases that spell out location 2.
constexpr int32_t kHome = 2;  // the phase of date 10201, the home location

// Puts a game into a known state that pays for trips, then lets a test change a few fields, call
// Refresh, Inspect or Confirm, and read the labels, objects and RegionActionCode they leave. The
// panels write that code and Confirm acts on it, so a test of the press either refreshes first or
// sets the code itself. Googletest builds a new fixture for each test, so changes last only within
// one test; the table-driven tests reset the fields their own cases touch.
class Locations : public ViewTest {
 public:
  // The case tables' setters reach these.
  using ViewTest::d;
  using ModelTest::SetAt;
  Locations() {
    // The state comes first because the expedition and the setters below are reached through it.
    s = d->State;
    e = s->Expedition;
    // The leading digits are the year, here 1, which gives the locations the places listed in
    // kPlaces.
    s->DateCode = 10201;
    e->HomeLocation = kHome;
    // A finished home, and a site 4 that pays any trip.
    s->Home->Tile = Tile(kHomeSpot);
    // Zero work left is what makes the home count as finished. With 3 left, an idle panel gives
    // code -1 and asks for the home to be built instead of offering the departure, 131.
    s->Home->BuildWorkLeft = 0;
    // Trips are paid from the level of site 4. The dearest cost checked here is 13, so 40 leaves
    // room, while the unaffordable case lowers the level to 5.
    SetAt(s->WorldMap->SiteLevels, 4, 40);
    s->MainStock = 100;
    // Location 1 is neither the home (2) nor the special location 4, so a test that selects
    // nothing else sees the plain case.
    d->SelectedLocation = 1;
  }

  // Returns the text "no exception" when the call ends normally, otherwise text that describes the
  // exception. Callers assert on it before they read labels, since a refresh that stopped halfway
  // leaves old text behind.
  std::string Refresh() { return Run([](bk::BkVm& v, scr::GameDirector* g) { bodies::GameDirector_RefreshRegionPanel(v, g); }); }
  // Calls the inspect panel directly, whatever LocationInspect says. Refresh reaches the same
  // panel by itself once that flag is set.
  std::string Inspect() { return Run([](bk::BkVm& v, scr::GameDirector* g) { bodies::GameDirector_RefreshLocationPanel(v, g); }); }
  // Acts on the RegionActionCode that is stored at the moment of the call, so a test may write a
  // code no panel would give in that state.
  std::string Confirm() { return Run([](bk::BkVm& v, scr::GameDirector* g) { bodies::GameDirector_ConfirmRegionAction(v, g); }); }
  // The place depends on the date held by the state, so the same number gives another point after
  // DateCode changes. Take the anchor after setting the date, not before.
  Vec3 Anchor(int32_t a) { return bodies::GameDirector_LocationAnchor(vm, d, a); }

  // Location n has bit n - 1: location 1 sets 1 and location 7 sets 64. It adds to the mask and
  // clears nothing, so a table loop has to zero UnlockedMask between its cases.
  void Unlock(int32_t n) { e->UnlockedMask |= 1 << (n - 1); }
  // The location value's high part and its amount.
  void Value(int32_t n, int32_t high, int32_t amount) { SetAt(e->LocationValues, n, high * 2048 + amount); }
  std::string Name(int32_t n) { return TextOf(bodies::GameDirector_LocationName(vm, n)); }
  // The name of a numbered control is built from its family and n, so Row(PanelValueName, 3) reads
  // the third value row.
  std::string Row(int32_t family, int32_t n) { return Label(Named(family, n)); }
  // Sets a control's text without touching ToastTimer or UiDirty. Tests use it to plant a text and
  // then see whether a panel replaces it.
  void Write(int32_t label, const std::string& text) { scene->Control(Lit(label))->text = text; }

  // These two pointers keep hold of the objects even while a test sets d->State or s->Expedition
  // to null, which is how the null test can put them back.
  scr::GameState* s = nullptr;
  scr::Expedition* e = nullptr;
};

// The year-1 places of the ten locations and their sizes for a pick.
struct Place {
  int32_t location;
  // Coordinates are in the world, not relative to the region's centre: 297.3 for location 1 is 2.7
  // to the left of the centre at x = 300.
  Vec3 year1;
  int32_t size;
};
// Serves both as the expected result for year 1 and as the starting point from which the test of
// later years computes its rotated places.
const std::vector<Place> kPlaces = {
    {1, {297.3f, 0.42f, -1.92f}, 7},  {2, {304.62f, 0.0f, -3.18f}, 10}, {3, {303.66f, -0.12f, 6.3f}, 9},
    {4, {309.54f, 0.48f, -1.92f}, 13}, {5, {290.7f, 0.6f, -5.94f}, 10},  {6, {300.78f, 0.18f, -7.98f}, 8},
    {7, {294.84f, 0.18f, 3.24f}, 7},  {8, {297.72f, -0.18f, 6.18f}, 8}, {9, {307.26f, 0.06f, 3.12f}, 8},
    {10, {291.0f, 0.24f, 0.9f}, 8},
};

TEST_F(Locations, YearOnePlacesAndSizesMatchTheirTable) {
  for (const Place& p : kPlaces) {
    EXPECT_TRUE(Near(Anchor(p.location), p.year1)) << p.location << ": " << Anchor(p.location);
    // The size function takes no director and no date, so one check per location covers every
    // year.
    EXPECT_EQ(bodies::GameDirector_LocationSize(vm, p.location), p.size) << p.location;
  }
}

// The fallback shares location 10's place, and 8 is also the size listed for location 10. The
// numbers try one below the range, one above it and a negative one.
TEST_F(Locations, NumbersOutsideTheTenStandAtLocationTenAndCountAsSizeEight) {
  for (int32_t n : {0, 11, -3}) {
    EXPECT_TRUE(Near(Anchor(n), Anchor(10))) << n;
    EXPECT_EQ(bodies::GameDirector_LocationSize(vm, n), 8) << n;
  }
}

// Each year turns the cluster by the golden angle about the vertical axis
// through (300, 0, 0); the height stays.
TEST_F(Locations, EachYearTurnsThePlacesByTheGoldenAngleAboutTheRegionCentre) {
  struct Year {
    int32_t dateCode;
    // One less than the year: date 20201 is one turn and 30201 is two.
    double turns;  // golden angles since year 1
  };
  for (const Year y : {Year{20201, 1}, Year{30201, 2}}) {
    s->DateCode = y.dateCode;
    const double t = y.turns * 2.399962902069092;
    for (const Place& p : kPlaces) {
      // The centre has z = 0, so z needs no subtraction while x loses 300.
      const double dx = p.year1.x - 300.0, dz = p.year1.z;
      // A rotation in the x-z plane: x' = dx cos t + dz sin t and z' = dz cos t - dx sin t. The
      // signs fix the direction of the turn; swapping them would turn the cluster the other way.
      // It is computed in double and narrowed at the end.
      const Vec3 want{static_cast<float>(300.0 + dx * std::cos(t) + dz * std::sin(t)), p.year1.y,
                      static_cast<float>(dz * std::cos(t) - dx * std::sin(t))};
      const Vec3 got = Anchor(p.location);
      // Neighbouring floats near 300 lie about 0.00003 apart, so 0.001 allows for several rounding
      // steps in the rotation. The height takes no part in the turn and gets the tighter bound.
      EXPECT_NEAR(got.x, want.x, 1e-3) << y.dateCode << " location " << p.location;
      EXPECT_NEAR(got.y, want.y, 1e-4) << y.dateCode << " location " << p.location;
      EXPECT_NEAR(got.z, want.z, 1e-3) << y.dateCode << " location " << p.location;
    }
  }
  // Year 2 puts location 1, (-2.7, 0.42, -1.92) from the centre in year 1,
  // at (0.694, 0.42, 3.2396) from it.
  s->DateCode = 20201;
  // Written-out numbers guard against the formula above and the code under test sharing the same
  // mistake. With cos t = -0.73737 and sin t = 0.67549, x is 300 + 1.9909 - 1.2969 = 300.694.
  EXPECT_NEAR(Anchor(1).x, 300.69395f, 2e-4);
  EXPECT_NEAR(Anchor(1).z, 3.23957f, 2e-4);
}

// A marker shows if its location's state is not 0, if it is location 4, or if it is the home while
// its job timer is above 0.
TEST_F(Locations, MarkersShowLocationFourTheKnownLocationsAndTheHomeWhileItsJobShrinksIt) {
  struct Case {
    const char* why;
    std::vector<int32_t> states;  // state of locations 1..10
    int32_t jobTimer;
    std::vector<int32_t> shown;
    // The expected values lie on a line from 0.17 with no time left to 0.08 at 60 seconds: with 20
    // left the scale is 0.17 - 0.09 * 20 / 60 = 0.14.
    float homeScale;  // scale of the home marker when shown
  };
  const std::vector<Case> cases = {
      {"a new expedition: location 4 alone, though its state is 0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, {4}, 0.17f},
      {"states 1 and 2 both count as known", {0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, 0, {3, 4, 7}, 0.17f},
      {"a 60-second job at home shows the home marker at 0.08", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 60, {2, 4}, 0.08f},
      {"the marker grows back as the job runs down", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 20, {2, 4}, 0.14f},
      {"a known home without a job has the full size", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 0, {2, 4}, 0.17f},
      {"a job that is over no longer shows an unknown home", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1, {4}, 0.17f},
  };
  for (const Case& c : cases) {
    for (int32_t i = 1; i <= 10; ++i) {
      // The state list starts at index 0 while locations start at 1, hence i - 1.
      SetAt(e->LocationStates, i, c.states[i - 1]);
      // Every marker starts visible, so one that is hidden afterwards was hidden by the refresh
      // and not left over from the case before.
      Object(Named(lit::LocationMarkerText, i)).SetActive(true);
    }
    e->LocationJobTimer = c.jobTimer;
    ASSERT_EQ(Run([](bk::BkVm& v, scr::GameDirector* g) { bodies::GameDirector_RefreshLocationMarkers(v, g); }),
              "no exception")
        << c.why;
    std::vector<int32_t> shown;
    for (int32_t i = 1; i <= 10; ++i) {
      const std::string marker = Named(lit::LocationMarkerText, i);
      // A hidden marker's scale and position are not checked; the list comparison after the loop
      // covers whether it should have been hidden.
      if (!Shown(marker)) continue;
      shown.push_back(i);
      // The job shrinks the home's marker alone. In the 60-second case marker 2 is at 0.08 while
      // marker 4 keeps 0.17.
      const float scale = i == kHome ? c.homeScale : 0.17f;
      EXPECT_TRUE(Near(ScaleOf(marker), Vec3{scale, scale, scale})) << c.why << ": marker " << i << " " << ScaleOf(marker);
      const Vec3 anchor = Anchor(i);
      // The marker hangs 1.35 above its location, straight up, so x and z must equal the anchor's.
      EXPECT_TRUE(Near(At(marker), Vec3{anchor.x, anchor.y + 1.35f, anchor.z})) << c.why << ": marker " << i;
    }
    EXPECT_EQ(shown, c.shown) << c.why;
  }
}

// The region panel's first matching case decides the action of the next
// primary press and the action line; within a trip choice a later refusal
// replaces an earlier one.
TEST_F(Locations, RegionPanelActionFollowsTheFirstMatchingCase) {
  // In the setters Activity 0 is idle, 2 waits at home, 3 travels, 4 is present at Target, 5 is a
  // timed stay and 10 collects. Mode 2 and 3 are the transports and 4 is the long voyage.
  struct Case {
    const char* why;
    std::function<void(Locations&)> set;
    // Zero only looks. Negative codes are handled by the panel itself: -1 leads to the home's
    // site, -2 to the fleet, -3 to site 4, which pays for trips, and -4 to the next location.
    // Positive codes are game actions, such as 141 to travel out and 142 to travel back.
    int32_t code;
    int32_t status;  // the action line's literal
  };
  // The conditions overlap, so several cases exist to pin their order: a running task beats a trip
  // choice, and with site 4 at level 0 a long voyage gives -4 although the unpaid trip alone would
  // give -3. Reordering the conditions in the panel shows up in these cases.
  const std::vector<Case> cases = {
      {"a running task only lets the player look, even on a trip choice",
       [](Locations& t) { t.e->TaskStepsLeft = 5; t.e->Activity = 2; }, 0, lit::RegionLookCaption},
      {"idle without a home", [](Locations& t) { t.s->Home->Tile = 0; }, -1, lit::RegionBuildHomeCaption},
      {"idle with the home still being built", [](Locations& t) { t.s->Home->BuildWorkLeft = 3; }, -1,
       lit::RegionBuildHomeCaption},
      {"idle while a transport is ordered", [](Locations& t) { t.s->Fleet->OrderTimer = 4; }, -2, lit::RegionFleetCaption},
      {"idle with the home finished departs", [](Locations&) {}, 131, lit::RegionDepartureCaption},
      {"idle on the server's stage countdown goes to the fleet", [](Locations& t) { t.e->SpecialTimer = 5; }, -2,
       lit::RegionFleetCaption},
      {"idle on a ready stage still departs", [](Locations& t) { t.e->SpecialTimer = 2; }, 131, lit::RegionDepartureCaption},
      {"waiting at home with another location selected travels there", [](Locations& t) { t.e->Activity = 2; }, 141,
       lit::RegionTravelCaption},
      {"waiting at home with the home selected only looks",
       [](Locations& t) { t.e->Activity = 2; t.d->SelectedLocation = kHome; }, 0, lit::RegionLookCaption},
      {"site 4 below the trip's cost", [](Locations& t) { t.e->Activity = 2; t.SetAt(t.s->WorldMap->SiteLevels, 4, 5); },
       -3, lit::RegionUnaffordableCaption},
      {"waiting elsewhere with the home selected travels back",
       [](Locations& t) { t.e->Activity = 4; t.e->Target = 5; t.d->SelectedLocation = kHome; }, 142, lit::RegionReturnCaption},
      {"a long voyage to an unlocked location without a high value",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 4; t.Unlock(1); }, 141, lit::RegionTravelCaption},
      {"a long voyage to a locked location goes on to the next",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 4; }, -4, lit::RegionNextCaption},
      {"a long voyage to a location with a high value goes on to the next",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 4; t.Unlock(1); t.Value(1, 1, 0); }, -4, lit::RegionNextCaption},
      {"a long voyage never goes to location 7",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 4; t.Unlock(7); t.d->SelectedLocation = 7; }, -4,
       lit::RegionNextCaption},
      {"a long voyage never goes to location 4",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 4; t.Unlock(4); t.d->SelectedLocation = 4; }, -4,
       lit::RegionNextCaption},
      {"the long voyage's refusal replaces the unpaid trip's",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 4; t.SetAt(t.s->WorldMap->SiteLevels, 4, 0); }, -4,
       lit::RegionNextCaption},
      {"a long voyage may always travel back home",
       [](Locations& t) { t.e->Activity = 4; t.e->Target = 7; t.e->Mode = 4; t.d->SelectedLocation = kHome; }, 142,
       lit::RegionReturnCaption},
      {"a transport to a location with something to load",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 2; t.Value(1, 0, 30); }, 141, lit::RegionTravelCaption},
      {"a transport to a location with nothing to load goes on to the next",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 3; }, -4, lit::RegionNextCaption},
      {"the empty load's refusal replaces the unpaid trip's",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 2; t.SetAt(t.s->WorldMap->SiteLevels, 4, 0); }, -4,
       lit::RegionNextCaption},
      {"a transport to location 4 loads nothing and needs nothing",
       [](Locations& t) { t.e->Activity = 2; t.e->Mode = 2; t.d->SelectedLocation = 4; }, 144, lit::RegionTravelCaption},
      {"at location 5 with it selected works there",
       [](Locations& t) { t.e->Activity = 4; t.e->Target = 5; t.d->SelectedLocation = 5; }, 152, lit::RegionJobCaption},
      {"at location 4 with it selected does its own work",
       [](Locations& t) { t.e->Activity = 4; t.e->Target = 4; t.d->SelectedLocation = 4; }, 151, lit::RegionJob4Caption},
      {"at location 5 with another away location selected only looks",
       [](Locations& t) { t.e->Activity = 4; t.e->Target = 5; t.d->SelectedLocation = 3; }, 0, lit::RegionLookCaption},
      {"collecting comes back", [](Locations& t) { t.e->Activity = 10; t.e->Target = 5; }, 131, lit::RegionCollectCaption},
      {"travelling only looks", [](Locations& t) { t.e->Activity = 3; t.e->Target = 5; }, 0, lit::RegionLookCaption},
      {"arriving home only looks", [](Locations& t) { t.e->Activity = 1; t.e->Target = kHome; }, 0,
       lit::RegionArrivalCaption},
      {"a timed stay only looks", [](Locations& t) { t.e->Activity = 5; t.e->Target = 5; }, 0, lit::RegionLookCaption},
  };
  for (const Case& c : cases) {
    Locations& t = *this;
    // One game serves the whole table, so everything a setter may change goes back to the idle,
    // finished-home state first. A new case that changes another field needs that field reset here
    // too.
    t.e->TaskStepsLeft = 0; t.e->Activity = 0; t.e->Target = 0; t.e->Mode = 0; t.e->SpecialTimer = 0;
    t.e->UnlockedMask = 0; t.s->Home->Tile = Tile(kHomeSpot); t.s->Home->BuildWorkLeft = 0; t.s->Fleet->OrderTimer = 0;
    t.SetAt(t.s->WorldMap->SiteLevels, 4, 40);
    // Clears both the high part and the amount, since a leftover of either would change what a
    // long voyage or a transport may do.
    for (int32_t i = 1; i <= 10; ++i) t.Value(i, 0, 0);
    d->SelectedLocation = 1;
    // No case expects 99, so a refresh that forgets to write the code fails instead of passing on
    // the previous case's value.
    d->RegionActionCode = 99;
    // The setter runs after the resets; run before them, its changes would be wiped out.
    c.set(*this);
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    EXPECT_EQ(d->RegionActionCode, c.code) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status)) << c.why;
  }
}

// Waiting at home with an away location selected is a trip choice. The test walks through its
// three forms: a transport with 30 to load, a transport with nothing to load, and no transport.
TEST_F(Locations, TripChoiceWritesItsCostTimeSpeedAndLoad) {
  e->Activity = 2;
  e->Mode = 2;
  Value(1, 0, 30);
  ASSERT_EQ(Refresh(), "no exception");
  // From home 2 to location 1 is 124 units: 11 levels, 2 more for class 2,
  // at 36 s per 60 units.
  const int32_t cost = bodies::Expedition_TripCost(vm, e, 1);
  // The cost is pinned to 13, that is 11 + 2. The time is taken from the model, so the row check
  // proves that the panel shows the model's value in the right format, not that the value itself
  // is right.
  const int32_t time = bodies::Expedition_TravelTime(vm, e, 1);
  EXPECT_EQ(cost, 13);
  EXPECT_EQ(Row(lit::PanelValueName, 3), std::to_string(cost) + Lit(lit::RegionCostTimeJoiner) + std::to_string(time) +
                                             Lit(lit::SecondsUnitText));
  EXPECT_EQ(Row(lit::PanelCaptionName, 1), Lit(lit::RegionDistanceCaption));
  EXPECT_EQ(Row(lit::PanelValueName, 1), "124" + Lit(lit::RegionDistanceUnit));
  EXPECT_EQ(Row(lit::PanelCaptionName, 2), Lit(lit::RegionLoadCaption));
  // The amount waiting at the location stands before the joiner and the transport's room for 50
  // after it.
  EXPECT_EQ(Row(lit::PanelValueName, 2), "30" + Lit(lit::RegionOfJoiner) + "50");
  EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::Class2Text) + Lit(lit::RegionJoinerText) + "36" + Lit(lit::RegionLoadTextA) +
                                            "30" + Lit(lit::RegionLoadTextB));

  // Nothing to load: the hint tells a location whose value is taken from an
  // empty one.
  struct Empty {
    int32_t high;
    int32_t hint;
  };
  for (const Empty x : {Empty{1, lit::RegionEmptyHintA}, Empty{0, lit::RegionEmptyHintB}}) {
    // Value replaces the whole number, so the 30 from before is gone: the first pass stores 2048,
    // high part 1 with amount 0, and the second stores 0.
    Value(1, x.high, 0);
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::ToastLabelName), Lit(x.hint)) << x.high;
  }

  // Without a transport the speed shows where the load would.
  e->Mode = 0;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_EQ(Row(lit::PanelCaptionName, 2), Lit(lit::RegionSpeedCaption));
  // The speed without a transport is 48, against 36 in the class 2 text above.
  EXPECT_EQ(Row(lit::PanelValueName, 2), "48" + Lit(lit::RegionSpeedUnit));
  EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::ExpeditionModeOtherText) + Lit(lit::RegionJoinerText) + "48" +
                                            Lit(lit::RegionSpeedSuffix));
}

// The expedition is present at location 5 while location 3 is selected, so the title and details
// describe 3, the status row names 5, and the hint at the bottom names the home.
TEST_F(Locations, PanelLabelsNameTheLocationItsStateAndTheButtonsMarks) {
  d->SelectedLocation = 3;
  Unlock(3);
  Value(5, 1, 0);
  Unlock(6);
  e->Activity = 4;
  e->Target = 5;
  // Zooming decides the follow label: zoomed it offers the way back, otherwise it names the
  // expedition's mode, as the end of this test checks.
  d->RegionZoomed = true;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_EQ(Label(lit::PanelTitleName),
            TextOf(bodies::GameDirector_OrdinalText(vm, 1)) + Lit(lit::RegionTitleJoiner) + "3");
  EXPECT_EQ(Label(lit::PanelSubtitleName), Name(3));
  EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::RegionUnlockedStatus));
  EXPECT_EQ(Row(lit::PanelCaptionName, 1), Lit(lit::RegionPhaseCaption));
  EXPECT_EQ(Row(lit::PanelValueName, 1), TextOf(bodies::GameDirector_PhaseName(vm, 3)));
  EXPECT_EQ(Row(lit::PanelCaptionName, 2), Lit(lit::RegionSiteCaption));
  EXPECT_EQ(Row(lit::PanelValueName, 2), TextOf(bodies::GameDirector_LocationSiteText(vm, 3)));
  EXPECT_EQ(Row(lit::PanelCaptionName, 3), TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d)) +
                                               Lit(lit::RegionDetailJoiner) + Name(5));
  EXPECT_EQ(Row(lit::PanelValueName, 3), Lit(lit::RegionElsewhereNote));
  EXPECT_EQ(Label(lit::PanelHintName), Lit(lit::CloseText));
  EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::RegionAwayPrefix) + Name(kHome) + Lit(lit::RegionAwaySuffix));
  EXPECT_EQ(Label(lit::FollowLabelName), Lit(lit::RegionBackText));
  struct Button {
    int32_t location;
    std::string label;
    const char* why;
  };
  // Each button carries at most one mark after its name, and the selection mark goes before it.
  // Location 3 shows both positions at once, and 5 has a high value without being unlocked.
  const std::vector<Button> buttons = {
      {1, Name(1), "locked, no value: no mark"},
      {2, Name(2) + Lit(lit::RegionHomeMark), "the home"},
      {3, Lit(lit::SelectionMarkText) + Name(3) + Lit(lit::RegionUnlockedMark), "selected and unlocked"},
      {5, Name(5) + Lit(lit::RegionValueMark), "a high value wins over a lock"},
      {6, Name(6) + Lit(lit::RegionUnlockedMark), "unlocked"},
  };
  for (const Button& b : buttons) EXPECT_EQ(Row(lit::LocationButtonLabelText, b.location), b.label) << b.why;

  // A locked location that the one-time unlock may open; location 4 keeps
  // its own entries text.
  d->SelectedLocation = 1;
  // The state line for the locked location 1 then reads as unlockable. The setting stays on for
  // the rest of the test.
  s->OneTimeUnlock = 1;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::RegionUnlockableStatus));
  EXPECT_EQ(Row(lit::PanelCaptionName, 2), Lit(lit::RegionSiteCaption));
  d->SelectedLocation = 4;
  ASSERT_EQ(Refresh(), "no exception");
  // Location 4 replaces the site row with a group row, both caption and value, where other
  // locations show their site.
  EXPECT_EQ(Row(lit::PanelCaptionName, 2), Lit(lit::RegionGroupCaption));
  EXPECT_EQ(Row(lit::PanelValueName, 2), Lit(lit::RegionLocation4GroupText));

  // Idle at home, an unlocked away location tells its task; the follow
  // label names the mode while not zoomed.
  e->Activity = 0;
  e->Target = 0;
  d->SelectedLocation = 6;
  d->RegionZoomed = false;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_EQ(Label(lit::ToastLabelName), TextOf(bodies::GameDirector_ExpeditionTaskText(vm, d, 6)));
  EXPECT_EQ(Label(lit::FollowLabelName), Lit(lit::ExpeditionModeOtherText));
  EXPECT_EQ(Row(lit::PanelCaptionName, 3), TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d)) +
                                               Lit(lit::RegionDetailJoiner) + Lit(lit::RegionNoneText));
}

TEST_F(Locations, IdlePanelTellsTheServerStageAndTheChosenClass) {
  // Of the 7 seconds, 5 are shown as the countdown: the last 2 belong to the ready stage, which is
  // why a timer of 2 still allows a departure while 5 leads to the fleet.
  e->SpecialTimer = 7;
  s->Fleet->SelectedClass = 0;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_EQ(Row(lit::PanelCaptionName, 3), Lit(lit::RegionStageReadyText));
  EXPECT_EQ(Row(lit::PanelValueName, 3), Lit(lit::RegionStageCountdownPrefix) + "5" + Lit(lit::SecondsUnitText));
  struct Class {
    int32_t selected;
    int32_t name;
  };
  for (const Class c : {Class{2, lit::Class2Text}, Class{3, lit::Class3Text}, Class{1, lit::OtherClassName}}) {
    // A chosen class takes over the row although SpecialTimer is still 7, so the stage text
    // appears only while the class is 0. Class 1 has no name of its own and gets the general one.
    s->Fleet->SelectedClass = c.selected;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Row(lit::PanelCaptionName, 3), Lit(c.name) + Lit(lit::RegionClassSuffix)) << c.selected;
  }
}

// While travelling, the state line gives the transport's class and its 40 of cargo, and the second
// row names the destination, 5, and not the selected location 1.
TEST_F(Locations, TravellingWithATransportShowsTheCargo) {
  e->Activity = 3;
  e->Target = 5;
  e->Mode = 3;
  e->Cargo = 40;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_EQ(Label(lit::PanelStateName),
            Lit(lit::Class3Text) + Lit(lit::RegionJoinerText) + "40" + Lit(lit::MainStockUnitText));
  EXPECT_EQ(Row(lit::PanelCaptionName, 2), Lit(lit::RegionDestinationCaption));
  EXPECT_EQ(Row(lit::PanelValueName, 2), Name(5));
  EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::RegionTravellingHint));
}

// With nothing else to say, the panel tells the activity's time left and
// how to pick a location with the input the player last used.
TEST_F(Locations, ALookingPanelShowsTheTimeLeftAndTheHintOfTheLastInput) {
  e->Activity = 5;
  e->Target = 5;
  // The 17 shows up in the third value row with the activity's suffix, the same for either input.
  e->ActivityTimer = 17;
  d->SelectedLocation = 3;
  struct Input {
    bool touch;
    int32_t hint;
  };
  for (const Input i : {Input{false, lit::RegionMouseHint}, Input{true, lit::RegionTouchHint}}) {
    // The flag picks between the two hints; setting it false first and true second covers both
    // branches on one unchanged game.
    d->TouchSeen = i.touch;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::ToastLabelName), Lit(i.hint)) << i.touch;
    EXPECT_EQ(Row(lit::PanelValueName, 3), "17" + Lit(lit::ActivityTimeSuffix)) << i.touch;
  }
}

TEST_F(Locations, TheChartDrawsThePanelWhileOpenAndABoundTripOpensIt) {
  // The chart, not the region panel, writes the panel: it heads the region
  // labels with its own heading; opened, it is open on the bound trip's
  // node, and where the camera goes is the chart's.
  struct Case {
    const char* why;
    bool open, arrived, zoomed;
    int32_t tripNode;
    bool opens;      // the chart is opened, not only drawn
    // 6.8 is the zoomed-in distance set before each refresh and 29.5 the region's preset, so an
    // unchanged 6.8 means that the camera was not reset.
    float distance;  // the camera's afterwards, when the region panel decides it
  };
  const std::vector<Case> cases = {
      {"open chart, nothing to reset", true, false, false, 0, false, 6.8f},
      {"arrived: back to the preset", true, true, false, 0, false, 29.5f},
      {"zoomed: back to the preset", true, false, true, 0, false, 29.5f},
      {"a bound trip keeps the camera", true, true, true, 7, false, 6.8f},
      {"closed with a bound trip opens it", false, false, false, 7, true, 0},
  };
  for (const Case& c : cases) {
    d->ChartOpen = c.open;
    d->ChartArrived = c.arrived;
    d->RegionZoomed = c.zoomed;
    // Node 3 differs from the trip's node 7, so finding 7 afterwards proves that opening the chart
    // moved it there.
    d->ChartNode = 3;
    e->TripNode = c.tripNode;
    d->OrbitDistance = 6.8f;
    // A planted heading shows that the chart really drew; otherwise a heading left by the case
    // before could satisfy the check.
    Write(lit::RegionTitleLabelName, "untouched");
    d->RegionActionCode = 99;
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    EXPECT_EQ(Label(lit::RegionTitleLabelName), Lit(lit::ChartHeadingText)) << c.why;
    // The chart has codes of its own that this test does not name, so it asks only that the 99 was
    // replaced.
    EXPECT_NE(d->RegionActionCode, 99) << c.why;
    EXPECT_TRUE(d->ChartOpen) << c.why;
    if (c.opens) { EXPECT_EQ(d->ChartNode, c.tripNode) << c.why; }
    // When the chart is opened it sets the camera itself, so the 0 in that case is a placeholder
    // and is not compared.
    if (!c.opens) { EXPECT_EQ(d->OrbitDistance, c.distance) << c.why; }
    // Going back to the preset also clears the two flags that asked for it; left set, they would
    // reset the camera again on the next refresh.
    if (c.distance == 29.5f) {
      EXPECT_FALSE(d->ChartArrived) << c.why;
      EXPECT_FALSE(d->RegionZoomed) << c.why;
    }
  }
}

// The inspect panel's first matching case decides the action; the notice
// follows it, then a visit or a used-up location overrides the notice.
TEST_F(Locations, InspectPanelActionAndNoticeFollowTheLocationsState) {
  // Here -5 is the code for nothing to do, shown with the back caption and the close hint. The
  // other codes are 131 to come back from collecting, 151 to work a known location and 187 to
  // start the job at an unknown one.
  struct Case {
    const char* why;
    std::function<void(Locations&)> set;
    int32_t code;
    int32_t status;
    std::string notice;  // empty: the reason the model gives
    int32_t hint;
  };
  const std::vector<Case> cases = {
      {"the home's job runs", [](Locations& t) { t.d->SelectedLocation = kHome; t.e->LocationJobTimer = 30; }, -5,
       lit::RegionBackText, Lit(lit::InspectDefaultNotice), lit::CloseText},
      {"staying at a known location",
       [](Locations& t) { t.SetAt(t.e->LocationStates, 1, 1); t.e->Target = 1; t.e->Activity = 5; }, -5,
       lit::RegionBackText, Lit(lit::InspectVisitingNotice), lit::CloseText},
      {"collecting at a known location comes back",
       [](Locations& t) { t.SetAt(t.e->LocationStates, 1, 1); t.e->Target = 1; t.e->Activity = 10; }, 131,
       lit::RegionCollectCaption, Lit(lit::InspectVisitingNotice), lit::RegionBackText},
      {"present at a known location in state 1 works it",
       [](Locations& t) { t.SetAt(t.e->LocationStates, 1, 1); t.e->Target = 1; t.e->Activity = 4; }, 151,
       lit::RegionJob4Caption, Lit(lit::InspectDefaultNotice), lit::RegionBackText},
      {"present at location 4, known though its state is 0",
       [](Locations& t) { t.d->SelectedLocation = 4; t.e->Target = 4; t.e->Activity = 4; }, 151, lit::RegionJob4Caption,
       Lit(lit::InspectDefaultNotice), lit::RegionBackText},
      {"a used-up location", [](Locations& t) { t.SetAt(t.e->LocationStates, 1, 2); t.e->Target = 1; t.e->Activity = 4; },
       -5, lit::RegionBackText, Lit(lit::InspectUsedUpNotice), lit::CloseText},
      {"a visit wins over a used-up location's notice",
       [](Locations& t) { t.SetAt(t.e->LocationStates, 1, 2); t.e->Target = 1; t.e->Activity = 5; }, -5,
       lit::RegionBackText, Lit(lit::InspectVisitingNotice), lit::CloseText},
      {"a known location seen from afar", [](Locations& t) { t.SetAt(t.e->LocationStates, 1, 1); }, -5,
       lit::RegionBackText, Lit(lit::InspectDefaultNotice), lit::CloseText},
      {"an unknown location whose job may start",
       [](Locations& t) {
         // The job needs a location that is still unknown, an unlocked fleet and its price in
         // stock. The 500 of each kind is well above the price of 80 and 20.
         t.d->SelectedLocation = kHome;
         t.s->Fleet->Unlocked = 1;
         t.s->Kind6Producer->Stock = 500;
         t.s->Kind7Producer->Stock = 500;
       }, 187,
       lit::InspectStartJobCaption, Lit(lit::InspectJobReadyNotice), lit::RegionBackText},
      {"an unknown location whose job is refused tells why", [](Locations&) {}, -5, lit::RegionBackText, "",
       lit::CloseText},
  };
  for (const Case& c : cases) {
    // The resets cover states, job timer, fleet, target, activity and selection, but not the two
    // producers' stocks. A case that depends on low stock must set it itself, since the start-job
    // case leaves 500 in both.
    for (int32_t i = 1; i <= 10; ++i) SetAt(e->LocationStates, i, 0);
    // With the timer at -1 no job is running; the case that needs one sets it to 30 on the home.
    e->LocationJobTimer = -1;
    s->Fleet->Unlocked = 0;
    e->Target = 0;
    e->Activity = 0;
    d->SelectedLocation = 1;
    c.set(*this);
    d->RegionActionCode = 99;
    ASSERT_EQ(Inspect(), "no exception") << c.why;
    EXPECT_EQ(d->RegionActionCode, c.code) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status)) << c.why;
    // The model's reason is asked for after the panel was drawn, on the same unchanged game, so
    // both must give the same text.
    const std::string notice = c.notice.empty() ? TextOf(bodies::Expedition_WhyNotLocationJob(vm, e, s)) : c.notice;
    // Without this check, a model that gives no reason and a panel that shows nothing would agree
    // and pass.
    EXPECT_FALSE(notice.empty()) << c.why;
    EXPECT_EQ(Label(lit::ToastLabelName), notice) << c.why;
    EXPECT_EQ(Label(lit::PanelHintName), Lit(c.hint)) << c.why;
  }
}

// Begins with location 1 unknown, the expedition idle and the fleet still locked, where the third
// caption tells mode and status and the third value the job's price.
TEST_F(Locations, InspectPanelLabelsTheLocationAndTheJobsPrice) {
  ASSERT_EQ(Inspect(), "no exception");
  EXPECT_EQ(Label(lit::PanelTitleName), Name(1) + Lit(lit::InspectTitleSuffix));
  EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::InspectLocationSubtitle));
  EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::InspectUnknownText));
  EXPECT_EQ(Row(lit::PanelValueName, 1), Lit(lit::InspectLocationValue));
  EXPECT_EQ(Row(lit::PanelValueName, 2), Lit(lit::InspectUnknownStateText));
  EXPECT_EQ(Row(lit::PanelValueName, 3), "80" + Lit(lit::InspectKind6CostJoiner) + "20" + Lit(lit::Kind7UnitText));
  EXPECT_EQ(Row(lit::PanelCaptionName, 3), TextOf(bodies::Expedition_ModeText(vm, e)) + Lit(lit::RegionJoinerText) +
                                               TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d)));

  // With the fleet unlocked the third caption waits for the job's stock.
  s->Fleet->Unlocked = 1;
  // The wait is asked for the same 80 and 20 that the price row shows. It must be above 0, or the
  // caption would have no wait to tell and the next check would prove nothing.
  const int32_t wait = bodies::GameState_WaitTicksFor(vm, s, 80, 20);
  ASSERT_EQ(Inspect(), "no exception");
  ASSERT_GT(wait, 0) << "a new game has none of the job's stock";
  EXPECT_EQ(Row(lit::PanelCaptionName, 3), Lit(lit::InspectWaitPrefix) + std::to_string(wait) + Lit(lit::SecondsUnitText));
  // Stock enough: no wait to tell.
  s->Kind6Producer->Stock = 80;
  // Both stocks are set to exactly the price, which tests the boundary: equal is enough, and the
  // caption goes back to mode and status.
  s->Kind7Producer->Stock = 20;
  ASSERT_EQ(Inspect(), "no exception");
  EXPECT_EQ(Row(lit::PanelCaptionName, 3), TextOf(bodies::Expedition_ModeText(vm, e)) + Lit(lit::RegionJoinerText) +
                                               TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d)));

  struct Known {
    int32_t location, state;
    int32_t panelState, value2, subtitle, value1;
  };
  // Location 4 with state 0 reads as known and gets the text of state 1, while its subtitle and
  // first value are its own. Location 1 goes through states 1 and 2 with the same labels apart
  // from the state text.
  for (const Known k : {Known{1, 1, lit::InspectKnownText, lit::StateOneText, lit::InspectLocationSubtitle, lit::InspectLocationValue},
                        Known{1, 2, lit::InspectKnownText, lit::StateTwoText, lit::InspectLocationSubtitle, lit::InspectLocationValue},
                        Known{4, 0, lit::InspectKnownText, lit::StateOneText, lit::InspectLocation4Subtitle, lit::InspectLocation4Value}}) {
    d->SelectedLocation = k.location;
    SetAt(e->LocationStates, k.location, k.state);
    ASSERT_EQ(Inspect(), "no exception");
    EXPECT_EQ(Label(lit::PanelStateName), Lit(k.panelState)) << k.location << "/" << k.state;
    EXPECT_EQ(Row(lit::PanelValueName, 2), Lit(k.value2)) << k.location << "/" << k.state;
    EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(k.subtitle)) << k.location;
    EXPECT_EQ(Row(lit::PanelValueName, 1), Lit(k.value1)) << k.location;
  }
  d->SelectedLocation = kHome;
  // The home's state is still 0 here; the running job alone changes the state line, and the price
  // row turns into the 12 seconds left.
  e->LocationJobTimer = 12;
  ASSERT_EQ(Inspect(), "no exception");
  EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::InspectJobRunningText));
  EXPECT_EQ(Row(lit::PanelValueName, 3), Lit(lit::InspectJobTimePrefix) + "12" + Lit(lit::SecondsUnitText));
}

// The inspect panel runs after the region panel, so its action is the one
// the press takes.
TEST_F(Locations, WithTheInspectPanelOpenItsActionWins) {
  // Establishes that the region panel alone would offer the departure, so the -5 below can only
  // come from the inspect panel.
  ASSERT_EQ(Refresh(), "no exception");
  ASSERT_EQ(d->RegionActionCode, 131);
  d->LocationInspect = true;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_EQ(d->RegionActionCode, -5);
  EXPECT_EQ(Label(lit::PanelTitleName), Name(1) + Lit(lit::InspectTitleSuffix));
}

// A toast raised on the region screen (a finished building, an online
// refusal) is followed by a refresh in the same frame: both panels must leave
// it its time, and write their own text once it ran out or when the text
// there was set without the toast's timer.
TEST_F(Locations, AToastWithinItsTimeKeepsTheToastLineFromBothPanels) {
  // The toast line is left alone only when the timer is above 0: 0.05 keeps it, while 0 and -0.05
  // do not.
  struct Case {
    const char* why;
    float timer;
    bool dirty;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"a toast within its time", 2.5f, true, true},
      {"a toast in its last frame", 0.05f, true, true},
      {"a toast whose time ran out", 0.0f, true, false},
      {"a time run below zero", -0.05f, true, false},
      {"a text set directly, without the toast's timer", 0.0f, false, false},
  };
  // Each case runs against both panels, since either one may be the last to write the line in a
  // frame.
  for (bool inspect : {false, true}) {
    for (const Case& c : cases) {
      Write(lit::ToastLabelName, "a toast");
      d->ToastTimer = c.timer;
      d->UiDirty = c.dirty;
      ASSERT_EQ(inspect ? Inspect() : Refresh(), "no exception") << c.why;
      // Compares two truth values, so it catches both faults: a toast overwritten too early and an
      // old text left standing.
      EXPECT_EQ(Label(lit::ToastLabelName) == "a toast", c.kept)
          << (inspect ? "inspect panel: " : "region panel: ") << c.why << ": " << Label(lit::ToastLabelName);
      EXPECT_EQ(d->ToastTimer, c.timer) << "the panels leave the toast's time alone";
    }
  }
}

TEST_F(Locations, MissingPartsOfTheGameRaiseTheNullReference) {
  struct Case {
    const char* why;
    std::function<void(Locations&)> damage;
    std::function<std::string(Locations&)> run;
  };
  const std::vector<Case> cases = {
      {"no expedition, region panel", [](Locations& t) { t.s->Expedition = nullptr; }, [](Locations& t) { return t.Refresh(); }},
      {"no home on an idle panel", [](Locations& t) { t.s->Home = nullptr; }, [](Locations& t) { return t.Refresh(); }},
      {"no world map on a trip choice",
       [](Locations& t) { t.e->Activity = 2; t.s->WorldMap = nullptr; }, [](Locations& t) { return t.Refresh(); }},
      {"no state, inspect panel", [](Locations& t) { t.d->State = nullptr; }, [](Locations& t) { return t.Inspect(); }},
  };
  for (const Case& c : cases) {
    // Saved before the damage, because afterwards the path through d->State or s may be broken.
    // The expedition's activity needs no copy, as it goes back to plain idle.
    scr::GameState* state = s;
    scr::Expedition* expedition = e;
    scr::HomeBase* home = s->Home;
    scr::WorldMap* map = s->WorldMap;
    c.damage(*this);
    EXPECT_TRUE(IsNullReference(c.run(*this))) << c.why;
    // Everything is put back whichever part was taken, so the cases do not depend on their order
    // and the setter of the next one finds whole objects to work on.
    d->State = state;
    s->Expedition = expedition;
    s->Home = home;
    s->WorldMap = map;
    e->Activity = 0;
  }
  // A missing array raises a different message from a missing object, so it stays out of the
  // table. It is not restored, which is why it has to come last.
  e->LocationStates = nullptr;
  EXPECT_NE(Refresh().find("array access on null"), std::string::npos);
}

// The region screen as its refresh draws it: the switch turns the view on
// and sets the camera's preset, then the panel places the ring in front of
// the selected location, toward that camera, and shows the markers.
TEST_F(Locations, OnTheSwitchedOnRegionViewTheRingStandsInFrontOfTheSelectedLocation) {
  // Screen 2 is the region screen. The order matters here: mode, then the view switch, which sets
  // the camera direction, then the refresh, which places the ring by that direction.
  d->ScreenMode = 2;
  ASSERT_EQ(Run([](bk::BkVm& v, scr::GameDirector* g) { bodies::GameDirector_SetRegionView(v, g, true); }),
            "no exception");
  ASSERT_TRUE(d->RegionViewOn);
  // The pairs (c, d) of locations 4 and 1: (1.36, 0.78) and (0.88, 0.42).
  struct Ring {
    int32_t location;
    float offset, scale;
  };
  // The offset is 0.24 * d and the scale is c * d. For location 4 that is 0.24 * 0.78 = 0.1872 and
  // 1.36 * 0.78 = 1.0608; for location 1 it is 0.1008 and 0.3696.
  for (const Ring r : {Ring{4, 0.1872f, 1.0608f}, Ring{1, 0.1008f, 0.3696f}}) {
    d->SelectedLocation = r.location;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::PanelSubtitleName), Name(r.location));
    const std::string ring = Lit(lit::SelectionRingName);
    const Vec3 offset = rt::Vec3Subtract(At(ring), Anchor(r.location));
    const Vec3 toCamera = d->OrbitDirection;
    EXPECT_NEAR(rt::Vec3Length(offset), r.offset, 1e-4) << r.location;
    // The length alone would also accept a ring behind the location. A positive dot product with
    // the direction to the camera puts it on the near side.
    EXPECT_GT(offset.x * toCamera.x + offset.y * toCamera.y + offset.z * toCamera.z, 0.0f) << r.location;
    EXPECT_TRUE(Near(ScaleOf(ring), Vec3{r.scale, r.scale, r.scale})) << r.location << " " << ScaleOf(ring);
    EXPECT_TRUE(Shown(ring));
  }
  EXPECT_EQ(Label(lit::PanelStatusName), Lit(lit::RegionDepartureCaption));
  EXPECT_TRUE(Shown(Named(lit::LocationMarkerText, 4)));
}

// Each region action code's press, the refusals handled by the panel itself
// and the rest through the action routing.
class RegionConfirm : public Locations {
 public:
  // Declared before the record so that it is initialised by the time the record's answer can count
  // into it.
  int32_t redraws = 0;
  // Answers each call of RefreshUi by counting it and returning Null. It captures this fixture, so
  // it lives as a member and ends with it.
  AnsweredRecord<meth::GameDirector_RefreshUi> redraw{[this](const bk::Value*, int32_t) {
    ++redraws;
    return bk::Value::Null();
  }};
};

// The codes from -4 to -1 are written directly instead of coming from a refresh, so each press is
// tested apart from the panel logic that would choose it.
TEST_F(RegionConfirm, PanelCodesMoveTheSelectionOrOpenTheScreenThatHelps) {
  struct Case {
    const char* why;
    int32_t code;
    int32_t selected;
    int32_t screen;        // afterwards
    int32_t selectedSite;  // afterwards, on the sites screen (3)
    int32_t nowSelected;
  };
  // Screens are 2 for the region, 3 for the sites and 18 for the fleet. Only -4 changes the
  // selected location, by one step: 3 becomes 4, and 10 goes back to 1 because there is no 11.
  const std::vector<Case> cases = {
      {"next location", -4, 3, 2, -1, 4},
      {"next location wraps from 10 to 1", -4, 10, 2, -1, 1},
      {"site 4 pays the trip: its site is selected", -3, 3, 3, 4, 3},
      {"a fleet order runs: the fleet screen", -2, 3, 18, -1, 3},
      {"the home is not finished: the sites screen", -1, 3, 3, 0, 3},
  };
  for (const Case& c : cases) {
    d->ScreenMode = 2;
    // Starts at no site, so that the 4 and the 0 expected afterwards must have been chosen by the
    // press.
    d->SelectedSite = -1;
    d->SelectedLocation = c.selected;
    d->RegionActionCode = c.code;
    ASSERT_EQ(Confirm(), "no exception") << c.why;
    EXPECT_EQ(d->ScreenMode, c.screen) << c.why;
    if (c.screen == 3) {
      EXPECT_EQ(d->SelectedSite, c.selectedSite) << c.why;
    }
    EXPECT_EQ(d->SelectedLocation, c.nowSelected) << c.why;
  }
  // The next location's panel is drawn at once.
  d->ScreenMode = 2;
  d->SelectedLocation = 10;
  d->RegionActionCode = -4;
  ASSERT_EQ(Confirm(), "no exception");
  EXPECT_EQ(Label(lit::PanelSubtitleName), Name(1));
}

TEST_F(RegionConfirm, LookingFollowsTheTaskTheWayHomeOrTheTarget) {
  struct Case {
    const char* why;
    int32_t code;
    int32_t taskSteps, taskKind, returning, target;
    int32_t selected;
  };
  // The rows show the order of choice: task first, then the way home, then the target. TaskKind is
  // 3 in all of them, so the rows with 0 steps also prove that a finished task's kind is ignored.
  const std::vector<Case> cases = {
      {"a running task's location", 0, 4, 3, 1, 7, 3},
      {"home while returning", 0, 0, 3, 1, 7, kHome},
      {"the target otherwise", 0, 0, 3, 0, 7, 7},
      {"the inspect panel's no-action code looks too", -5, 0, 3, 0, 6, 6},
      {"any other code below -5 looks too", -9, 0, 3, 0, 5, 5},
  };
  for (const Case& c : cases) {
    e->Activity = 3;
    e->TaskStepsLeft = c.taskSteps;
    e->TaskKind = c.taskKind;
    e->Returning = c.returning;
    e->Target = c.target;
    // Starts out unzoomed at 29.5 with location 1 selected, so the zoom, the distance of 6.8 and
    // the new selection must all come from the press.
    d->RegionZoomed = false;
    d->OrbitDistance = 29.5f;
    d->SelectedLocation = 1;
    d->RegionActionCode = c.code;
    ASSERT_EQ(Confirm(), "no exception") << c.why;
    EXPECT_EQ(d->SelectedLocation, c.selected) << c.why;
    EXPECT_TRUE(d->RegionZoomed) << c.why;
    EXPECT_EQ(d->OrbitDistance, 6.8f) << c.why;
    EXPECT_EQ(Label(lit::PanelSubtitleName), Name(c.selected)) << c.why;
  }
  // Launching toward home: the base map looks at the home instead.
  e->TaskStepsLeft = 0;
  e->Activity = 1;
  e->Target = kHome;
  d->ScreenMode = 2;
  d->SelectedLocation = 5;
  d->RegionZoomed = false;
  d->RegionActionCode = 0;
  ASSERT_EQ(Confirm(), "no exception");
  EXPECT_EQ(d->ScreenMode, 0);
  EXPECT_EQ(d->SelectedLocation, 5);
  EXPECT_FALSE(d->RegionZoomed);
}

TEST_F(RegionConfirm, ActionCodesAreAppliedOfflineAndOnlySentOnline) {
  // The codes of the requests sent so far, read from the engine's record.
  RecordedCalls recorded;
  size_t seen = 0;
  std::vector<int32_t> sent;
  // Appends what is new to the same list and returns a copy, so each comparison covers everything
  // sent since the test began and not just the last press.
  auto readSent = [&] {
    for (const SentRequest& r : NewRequests(vm, seen)) sent.push_back(r.code);
    return sent;
  };
  // Answers SaveGame with Null, so the actions applied offline do not go on to write a save.
  AnsweredRecord<meth::GameDirector_SaveGame> save{[](const bk::Value*, int32_t) { return bk::Value::Null(); }};

  // Offline, idle at a finished home: the departure is applied at once.
  d->Online = false;
  ASSERT_EQ(Refresh(), "no exception");
  ASSERT_EQ(d->RegionActionCode, 131);
  ASSERT_EQ(Confirm(), "no exception");
  // Activity 1 is the launch that follows a departure. It also prepares the next step, since 152
  // works at a location and the expedition is no longer at one.
  EXPECT_EQ(e->Activity, 1);
  EXPECT_EQ(readSent(), std::vector<int32_t>{});
  EXPECT_GT(redraws, 0);

  // Offline, a code the model refuses changes nothing and says so.
  const std::vector<int64_t> before = Snapshot(s);
  d->RegionActionCode = 152;
  ASSERT_EQ(Confirm(), "no exception");
  EXPECT_EQ(Snapshot(s), before);
  EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::ExpeditionRefusedText));
  EXPECT_EQ(readSent(), std::vector<int32_t>{});

  // Online every code goes to the server and the game stays as it is.
  ConnectForRequests(vm, d);
  // None of these codes needs to fit the current state: 152 was refused offline a moment ago and
  // is sent here all the same, because the server decides.
  for (int32_t code : {131, 141, 150, 151, 152, 187}) {
    const std::vector<int64_t> was = Snapshot(s);
    d->RegionActionCode = code;
    ASSERT_EQ(Confirm(), "no exception") << code;
    EXPECT_EQ(Snapshot(s), was) << code;
  }
  // The order must match the presses. Since the list covers the whole test, it also proves that
  // the two offline presses sent nothing and that each online press sent one request.
  EXPECT_EQ(readSent(), (std::vector<int32_t>{131, 141, 150, 151, 152, 187}));
}

}  // namespace
}  // namespace orv::test
