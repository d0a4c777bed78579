// The traveller's motion over the generated scene: the task carrier's flight
// out, its wait at the task's location and its way back at the worked steps
// of a task; the stamp that smooths the steps; the route dots of a trip
// preview and of a trip; the traveller circling, travelling and hovering, its
// size by mode; the camera following it; and the traveller closing in on the
// chosen entry of a visit. The locations stand at their anchors of year 1.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/value_conversions.hpp"
#include "presentation/view_fixture.hpp"
#include "runtime/invoker.hpp"

namespace orv::test {
namespace {

// This is an absolute bound per axis, in scene units. Near x = 300 neighbouring floats lie about
// 0.00003 apart, so it leaves room for rounding in the anchors and offsets but still catches a
// wrong constant.
constexpr float kTolerance = 1e-3f;
// Five times this is a quarter turn: the marker's pulse is at its widest.
constexpr double kPulsePeak = 0.3141592653589793;

// Each comparison with a NaN is false, so a position that is not a number fails here instead of
// passing.
bool Close(Vec3 a, Vec3 b) {
  return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance && std::fabs(a.z - b.z) < kTolerance;
}
// Exact equality is meant for values that a call must leave untouched; computed positions go
// through Close.
bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
Vec3 Plus(Vec3 a, Vec3 b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// There is no guard for a zero length, which would give NaN, so the callers pass the difference of
// two distinct points.
Vec3 Unit(Vec3 v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Vec3{v.x / n, v.y / n, v.z / n};
}
// Where a rotation turns the local forward axis (-z).
Vec3 Forward(Quat q) {
  // This is the negated third column of the rotation matrix and holds for a unit quaternion. The
  // identity (0, 0, 0, 1) gives (0, 0, -1).
  return Vec3{-2.0f * (q.x * q.z + q.w * q.y), -2.0f * (q.y * q.z - q.w * q.x), -(1.0f - 2.0f * (q.x * q.x + q.y * q.y))};
}

class TravelAnimations : public ViewTest {
 protected:
  TravelAnimations() {
    // Year 1, phase 3 (the home location), day 5.
    d->State->DateCode = 10305;
  }
  // Where location k stands, as the region's locations place it.
  Vec3 Anchor(int32_t k) { return bodies::GameDirector_LocationAnchor(vm, d, k); }
  // The carrier's flight uses a lift of 1.1 and the route with its traveller 1.12; the two differ
  // by more than the tolerance, so they can't be swapped.
  Vec3 Lifted(int32_t k, float by) { return Plus(Anchor(k), Vec3{0, by, 0}); }
  static Vec3 Along(Vec3 from, Vec3 to, float share) {
    return Vec3{from.x + share * (to.x - from.x), from.y + share * (to.y - from.y), from.z + share * (to.z - from.z)};
  }
  // The carrier's flight from a to b, `share` of the way, bulging sideways
  // in x by `side` at its middle.
  static Vec3 Arc(Vec3 a, Vec3 b, float share, float side) {
    // The sine vanishes at both ends, so the arc still starts on a and ends on b. At a share of
    // 1/6 it is 0.5, which adds half of `side`.
    return Plus(Along(a, b, share), Vec3{side * std::sin(share * 3.14159265f), 0, 0});
  }
  // The pointer is read anew through d on each call, so it stays right when a test replaces d. It
  // must not be used once State is null.
  scr::Expedition* e() { return d->State->Expedition; }

  // The result is the text that Run gives for the call: "no exception" when it went through,
  // otherwise a text for IsNullReference to judge.
  std::string Carrier(double at) {
    return Run([at](bk::BkVm& v, scr::GameDirector* g) { bodies::GameDirector_AnimateTaskCarrier(v, g, at); });
  }
  // A task of that kind with the timer at `timer`, the step begun `m`
  // seconds before `at`.
  std::string CarrierAt(int32_t kind, int32_t timer, float m, double at = kPulsePeak) {
    // The stamp's value is set equal to the timer on purpose. If they differed, the animation
    // would stamp the step afresh at `at`, and the `m` seconds already gone would be lost.
    e()->TaskKind = kind;
    e()->TaskStepsLeft = timer;
    d->TaskStampValue = timer;
    d->TaskStampTime = static_cast<float>(at) - m;
    return Carrier(at);
  }
  // `at` drives the angle of the circling traveller, so the default of 0 puts it on the +x side of
  // its target, where a radius can be read straight from x.
  std::string Preview(double at = 0.0) {
    return Run([at](bk::BkVm& v, scr::GameDirector* g) { bodies::GameDirector_AnimateRoutePreview(v, g, at); });
  }
  // The activity's timer changed `m` seconds ago on the run clock, which
  // reads `now` since the start.
  void ActivityAt(int32_t activity, int32_t timer, float m) {
    // As in CarrierAt, equal timer and stamp keep the step from restarting. The seconds count back
    // from the fixture's `now`, though, not from the `at` given to Preview, so the angle and the
    // step's fraction are set separately.
    e()->Activity = activity;
    e()->ActivityTimer = timer;
    d->ActivityStampValue = timer;
    d->ActivityStampTime = static_cast<float>(now) - m;
  }
  std::string Marker() { return Run(bodies::GameDirector_AnimateActivityMarker); }

  // Mode 0 has no object of its own but shares the task carrier's. A test that must tell the
  // carrier from the traveller therefore needs another mode.
  std::string TravellerOf(int32_t mode) { return mode == 0 ? Lit(lit::TaskCarrierName) : Named(lit::RegionTravellerText, mode); }
  std::string Dot(int32_t i) { return Named(lit::RouteDotText, i); }

};

// ---- the task carrier ----

TEST_F(TravelAnimations, AKind1TaskFliesFromLocation2ToLocation1WaitsThreeStepsAndFliesBack) {
  // The carrier flies 1.1 above location 2 (at x 304.62) and location 1
  // (at x 297.3), from A to B, and bulges by -3.5 in x, as B lies at the
  // smaller x. Leg 6, whole length 15.
  const Vec3 a = Lifted(2, 1.1f), b = Lifted(1, 1.1f);
  // The sign of the bulge depends on which end has the larger x, so the expected -3.5 holds only
  // in this order.
  ASSERT_GT(a.x, b.x);
  struct Case {
    const char* why;
    int32_t timer;
    float m;
    float share;  // of the way from A to B
    bool marker;
  };
  // The 15 steps are 6 out, 3 waiting and 6 back. With f as the step's fraction, capped at 1, the
  // share is (15 - timer + f) / 6 on the way out and (timer - f) / 6 on the way back. Timer 12
  // gives 3/6, timer 10 with f = 1 gives 6/6, and timer 1 with f = 1 gives 0.
  const std::vector<Case> cases = {
      {"the task begins at location 2", 15, 0.0f, 0, false},
      {"a step's fraction stops at 1: a sixth of the way, half the bulge", 15, 5.0f, 1.0f / 6, false},
      {"halfway out the arc bulges by its whole side", 12, 0.0f, 0.5f, false},
      {"location 1 is reached as the timer goes from 10 to 9", 10, 1.0f, 1, false},
      {"the first of the three steps there", 9, 0.5f, 1, true},
      {"the second", 8, 0.0f, 1, true},
      {"the third", 7, 1.0f, 1, true},
      {"the way back starts at location 1", 6, 0.0f, 1, false},
      {"halfway back, on the same side", 3, 0.0f, 0.5f, false},
      {"back at location 2 as the timer goes from 1 to 0", 1, 1.0f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_EQ(CarrierAt(1, c.timer, c.m), "no exception");
    EXPECT_TRUE(Shown(Lit(lit::TaskCarrierName)));
    EXPECT_TRUE(Close(At(Lit(lit::TaskCarrierName)), Arc(a, b, c.share, -3.5f))) << At(Lit(lit::TaskCarrierName));
    // The marker goes by the timer alone, not by where the carrier is: at timer 10 with a full
    // fraction the carrier is already at location 1, yet the marker is still hidden.
    EXPECT_EQ(Shown(Lit(lit::DestinationMarkerName)), c.marker);
  }
}

TEST_F(TravelAnimations, ADestinationToTheRightBulgesTheOtherWayByTwoAndAHalf) {
  // Kind 4 goes to location 4, at the larger x (309.54), leg 9, whole length 21.
  const Vec3 a = Lifted(2, 1.1f), b = Lifted(4, 1.1f);
  ASSERT_LT(a.x, b.x);
  // The whole length is twice the leg plus the three waiting steps, 2 * 9 + 3 = 21, and the share
  // below is counted from it: (21 - 17 + 0.5) / 9 = 0.5.
  ASSERT_EQ(bodies::Expedition_TaskLimitB(vm, e(), 4), 21);
  ASSERT_EQ(CarrierAt(4, 17, 0.5f), "no exception");  // 4.5 of 9 steps out
  EXPECT_TRUE(Close(At(Lit(lit::TaskCarrierName)), Arc(a, b, 0.5f, 2.5f))) << At(Lit(lit::TaskCarrierName));
}

TEST_F(TravelAnimations, TheDestinationMarkerShowsForTheThreeStepsAtTheLocationOfEachKind) {
  struct Kind {
    int32_t kind, leg;
  };
  // Each kind goes to the location of the same number, which the check against Lifted(k.kind,
  // 1.1f) relies on. Kind 2 is left out because it has no leg.
  for (const Kind& k : {Kind{1, 6}, Kind{3, 10}, Kind{4, 9}, Kind{5, 13}}) {
    struct Case {
      int32_t timer;
      bool marker;
    };
    // Each side of both ends of the wait.
    for (const Case& c : {Case{k.leg, false}, Case{k.leg + 1, true}, Case{k.leg + 3, true}, Case{k.leg + 4, false}}) {
      ASSERT_EQ(CarrierAt(k.kind, c.timer, 0.0f), "no exception");
      EXPECT_EQ(Shown(Lit(lit::DestinationMarkerName)), c.marker) << "kind " << k.kind << " timer " << c.timer;
      if (c.marker) {
        EXPECT_TRUE(Close(At(Lit(lit::TaskCarrierName)), Lifted(k.kind, 1.1f))) << "kind " << k.kind;
      }
    }
  }
}

TEST_F(TravelAnimations, AtTheLocationTheMarkerStandsOnTheAnchorAndPulses) {
  // Timer 8 is the middle of kind 1's wait, so the marker is shown. The pulse follows the clock
  // passed in, and at this moment its sine is 1, which gives the largest scale, 1.98.
  ASSERT_EQ(CarrierAt(1, 8, 0.0f, kPulsePeak), "no exception");
  EXPECT_TRUE(Close(At(Lit(lit::DestinationMarkerName)), Anchor(1))) << "no lift";
  EXPECT_TRUE(Close(ScaleOf(Lit(lit::DestinationMarkerName)), Vec3{1.98f, 1.98f, 1.98f}))
      << ScaleOf(Lit(lit::DestinationMarkerName));
}

TEST_F(TravelAnimations, TheCarrierFacesAlongItsArcOutAndAgainstItOnTheWayBack) {
  // The plain anchors are enough here, as an equal lift at both ends cancels out in the
  // difference.
  const Vec3 ab{Anchor(1).x - Anchor(2).x, Anchor(1).y - Anchor(2).y, Anchor(1).z - Anchor(2).z};
  const Vec3 line = Unit(ab);
  struct Case {
    const char* why;
    int32_t timer;
    Vec3 facing;
  };
  // The facing is the arc's derivative, ab plus side * π * cos(π * share) in x. At a share of 0.5
  // the cosine is 0 and only the line remains. At 0 it is 1, so x becomes about -7.32 - 11.0 =
  // -18.32.
  const std::vector<Case> cases = {
      {"halfway out the arc runs parallel to the line", 12, line},
      {"halfway back it faces the other way", 3, Vec3{-line.x, -line.y, -line.z}},
      {"at the start the arc leaves sideways", 15, Unit(Vec3{ab.x - 3.5f * 3.1415927f, ab.y, ab.z})},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(CarrierAt(1, c.timer, 0.0f), "no exception");
    EXPECT_TRUE(Close(Forward(TurnOf(Lit(lit::TaskCarrierName))), c.facing))
        << c.why << ": " << Forward(TurnOf(Lit(lit::TaskCarrierName)));
  }
}

TEST_F(TravelAnimations, TheStampRestartsTheStepWhenTheTimerChangesAndOnlyThen) {
  e()->TaskKind = 1;
  e()->TaskStepsLeft = 12;
  // This stamp belongs to the step before. If its 19 seconds counted, the fraction would stop at 1
  // and the carrier would stand at 4/6 of the way instead of 3/6.
  d->TaskStampValue = 13;
  d->TaskStampTime = 1.0f;
  ASSERT_EQ(Carrier(20.0), "no exception");
  EXPECT_EQ(d->TaskStampValue, 12);
  EXPECT_EQ(d->TaskStampTime, 20.0f);
  const Vec3 a = Lifted(2, 1.1f), b = Lifted(1, 1.1f);
  EXPECT_TRUE(Close(At(Lit(lit::TaskCarrierName)), Arc(a, b, 0.5f, -3.5f))) << "the step starts afresh";
  // One second after the new stamp the fraction is 1, so the share is (15 - 12 + 1) / 6 = 2/3
  // although the timer has not moved.
  ASSERT_EQ(Carrier(21.0), "no exception");
  EXPECT_EQ(d->TaskStampTime, 20.0f) << "the same timer keeps its stamp";
  // Four of six steps out: A + (2/3)(B - A), bulging by -3.5 sin(2π/3).
  EXPECT_TRUE(Close(At(Lit(lit::TaskCarrierName)), Arc(a, b, 2.0f / 3, -3.5f))) << At(Lit(lit::TaskCarrierName));
}

TEST_F(TravelAnimations, AKindWithoutALegHidesTheCarrierAndMovesNothing) {
  // The carrier starts out shown and at a position no flight reaches, so both the hiding and the
  // missing movement can be seen.
  Object(Lit(lit::TaskCarrierName)).SetActive(true);
  Object(Lit(lit::TaskCarrierName)).transform.position = Vec3{-1, -1, -1};
  e()->TaskKind = 2;
  e()->TaskStepsLeft = 5;
  ASSERT_EQ(Carrier(7.0), "no exception");
  EXPECT_FALSE(Shown(Lit(lit::TaskCarrierName)));
  EXPECT_TRUE(Same(At(Lit(lit::TaskCarrierName)), Vec3{-1, -1, -1}));
  EXPECT_EQ(d->TaskStampValue, 5) << "the stamp still follows the timer";
  EXPECT_EQ(d->TaskStampTime, 7.0f);
}

TEST_F(TravelAnimations, WithoutATaskTheCarrierGoesOverToTheRoutePreviewAndKeepsItsStamp) {
  // Mode 2: the carrier is not the traveller and keeps its last placement.
  e()->Mode = 2;
  // The preview needs a target, or it would hide the traveller and there would be no sign that it
  // had run.
  e()->Target = 7;
  Object(Lit(lit::TaskCarrierName)).SetActive(true);
  Object(Lit(lit::TaskCarrierName)).transform.position = Vec3{-1, -1, -1};
  Object(Lit(lit::DestinationMarkerName)).SetActive(true);
  // These are leftovers of an earlier step. Without a task the stamp is not brought up to date,
  // unlike for a kind without a leg, so both values must come through unchanged.
  d->TaskStampValue = 3;
  d->TaskStampTime = 2.0f;
  ASSERT_EQ(Carrier(9.0), "no exception");
  EXPECT_TRUE(Shown(Lit(lit::TaskCarrierName)));
  EXPECT_TRUE(Same(At(Lit(lit::TaskCarrierName)), Vec3{-1, -1, -1}));
  EXPECT_FALSE(Shown(Lit(lit::DestinationMarkerName))) << "the preview hides the marker";
  EXPECT_TRUE(Shown(TravellerOf(2))) << "the preview placed the traveller";
  EXPECT_EQ(d->TaskStampValue, 3);
  EXPECT_EQ(d->TaskStampTime, 2.0f);
}

// ---- the route dots ----

TEST_F(TravelAnimations, ATripChoiceShowsTheRouteFromHomeAtTwelveThirteenths) {
  // From and To lie 1.12 above home (phase 3) and location 7, and dot i
  // stands (i + 1) / 13 of the way.
  const Quat rig{0.1f, 0.2f, 0.3f, 0.927362f};
  // The rotation has a part about each axis and is of unit length to within rounding, so dots left
  // at the identity or turned about one axis only would fail.
  scene->rig().transform.rotation = rig;
  d->RegionActionCode = 147;
  d->SelectedLocation = 7;
  ASSERT_EQ(Preview(), "no exception");
  for (int32_t i = 0; i <= 11; ++i) {
    // Dot 0 stands at 1/13 and dot 11 at 12/13, so no dot falls on either end of the route.
    const float s = static_cast<float>(i + 1) / 13;
    EXPECT_TRUE(Shown(Dot(i))) << i;
    EXPECT_TRUE(Close(At(Dot(i)), Along(Lifted(3, 1.12f), Lifted(7, 1.12f), s))) << i << " at " << At(Dot(i));
    EXPECT_TRUE(Near(TurnOf(Dot(i)), rig)) << "the dots face the viewer";
  }
  EXPECT_FALSE(Shown(TravellerOf(0))) << "without a target the traveller is hidden";
}

TEST_F(TravelAnimations, TheDotsShowForATripChoiceOrWhileTravellingAndLeadToTheRightEnd) {
  struct Case {
    const char* why;
    int32_t code, selected, target, activity;
    bool shown;
    Vec3 lastDot;  // 12/13 of the way
  };
  const Vec3 home = Lifted(3, 1.12f);
  const Vec3 toSeven = Along(home, Lifted(7, 1.12f), 12.0f / 13), toFive = Along(home, Lifted(5, 1.12f), 12.0f / 13);
  // A code from 141 to 150 shows the route by itself, and activity 3 shows it without one. The
  // route leads to the selected location if the code is a choice and the selection is not home,
  // otherwise to the target. With neither, both ends are home and the dots fall together there.
  const std::vector<Case> cases = {
      {"code 140 is no trip choice", 140, 7, 0, 0, false, {}},
      {"code 141 is the first", 141, 7, 0, 0, true, toSeven},
      {"code 150 is the last", 150, 7, 0, 0, true, toSeven},
      {"code 151 is none", 151, 7, 0, 0, false, {}},
      {"a choice of home itself leads to the target", 143, 3, 5, 0, true, toFive},
      {"a choice of home with no target stays at home", 143, 3, 0, 0, true, home},
      {"travelling shows the route to the target", -5, 7, 5, 3, true, toFive},
      {"another activity shows none", -5, 7, 5, 4, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The dots start in the opposite state, so a call that leaves them alone fails in either
    // direction.
    for (int32_t i = 0; i <= 11; ++i) Object(Dot(i)).SetActive(!c.shown);
    d->RegionActionCode = c.code;
    d->SelectedLocation = c.selected;
    e()->Target = c.target;
    e()->Activity = c.activity;
    e()->ActivityTimer = 1;
    ASSERT_EQ(Preview(), "no exception");
    for (int32_t i = 0; i <= 11; ++i) EXPECT_EQ(Shown(Dot(i)), c.shown) << i;
    if (c.shown) {
      // The last dot lies nearest the far end and so tells the destinations apart. Hidden rows
      // leave lastDot empty, hence the condition.
      EXPECT_TRUE(Close(At(Dot(11)), c.lastDot)) << At(Dot(11));
    }
  }
}

// ---- the traveller ----

TEST_F(TravelAnimations, TheTravellerCirclesItsTargetAtTheSizeOfItsMode) {
  // Location 7, of size 7: a circle of radius 1.08, 0.34 above it.
  ASSERT_EQ(bodies::GameDirector_LocationSize(vm, 7), 7);
  // At angle θ the traveller stands at (1.08 cos θ, 0.34, 1.08 sin θ) from the anchor and faces
  // along the tangent (-sin θ, 0, cos θ).
  const Vec3 start = Plus(Anchor(7), Vec3{1.08f, 0.34f, 0}), quarterOn = Plus(Anchor(7), Vec3{0, 0.34f, 1.08f});
  struct Case {
    const char* why;
    int32_t mode;
    double at;
    bool inspect;
    Vec3 position, facing;
    float scale;
  };
  // The circle turns by 0.4 radians a second, so π / 0.8, about 3.93 seconds, makes π/2.
  const double quarter = 3.14159265358979 / 0.8;  // θ = π/2
  const std::vector<Case> cases = {
      {"mode 0: the carrier itself, at scale 0.4", 0, 0.0, false, start, {0, 0, 1}, 0.4f},
      {"a quarter turn later", 0, quarter, false, quarterOn, {-1, 0, 0}, 0.4f},
      {"mode 2", 2, 0.0, false, start, {0, 0, 1}, 0.21f},
      {"mode 3", 3, 0.0, false, start, {0, 0, 1}, 0.16f},
      {"mode 4 takes the other size", 4, 0.0, false, start, {0, 0, 1}, 0.19f},
      {"a close look at a location shrinks it", 0, 0.0, true, start, {0, 0, 1}, 0.048f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    e()->Mode = c.mode;
    e()->Target = 7;
    // The close look multiplies the size by 0.12: 0.4 becomes 0.048. It is set for each row, so it
    // does not carry over to the next.
    d->LocationInspect = c.inspect;
    ActivityAt(4, 0, 0.0f);
    ASSERT_EQ(Preview(c.at), "no exception");
    const std::string t = TravellerOf(c.mode);
    EXPECT_TRUE(Shown(t));
    EXPECT_TRUE(Close(At(t), c.position)) << At(t);
    EXPECT_TRUE(Close(Forward(TurnOf(t)), c.facing)) << Forward(TurnOf(t));
    EXPECT_TRUE(Close(ScaleOf(t), Vec3{c.scale, c.scale, c.scale})) << ScaleOf(t);
  }
}

TEST_F(TravelAnimations, TheCircleClosesInDuringTheSecondWorkAndOpensOutDuringTheDeparture) {
  // Location 7 is of size 7: radius 1.08.
  struct Case {
    const char* why;
    int32_t activity, timer;
    float m, radius;
  };
  // The radius runs between 1.08 and 0.52, a span of 0.56. The second work lasts 30 seconds, so
  // timer 15 gives 1.08 - 0.56 / 2 = 0.80. The departure lasts 40 and runs the other way: 0.52 +
  // 0.56 * 20 / 40 = 0.80.
  const std::vector<Case> cases = {
      {"the second work begins at the full radius", 6, 30, 0.0f, 1.08f},
      {"halfway through the second work", 6, 15, 0.0f, 0.80f},
      {"the fraction of the second counts, up to 1", 6, 1, 5.0f, 1.08f - 0.56f},
      {"the departure begins close in", 1, 40, 0.0f, 0.52f},
      {"halfway through the departure", 1, 20, 0.0f, 0.80f},
      {"another activity keeps the radius", 2, 20, 0.0f, 1.08f},
  };
  e()->Target = 7;
  for (const Case& c : cases) {
    ActivityAt(c.activity, c.timer, c.m);
    ASSERT_EQ(Preview(0.0), "no exception");
    EXPECT_TRUE(Close(At(TravellerOf(0)), Plus(Anchor(7), Vec3{c.radius, 0.34f, 0})))
        << c.why << ": " << At(TravellerOf(0));
  }
}

TEST_F(TravelAnimations, OnATripTheTravellerMovesFromHomeToTheTargetAndBack) {
  // From 1.12 above home (phase 3) to 1.12 above location 7.
  e()->Target = 7;
  const int32_t trip = bodies::Expedition_TravelTime(vm, e(), 7);
  // The travel time comes from the expedition's own rule, not from a fixed number. It must be long
  // enough for the first and the last second of the trip to be different steps.
  ASSERT_GT(trip, 2);
  const Vec3 from = Lifted(3, 1.12f), to = Lifted(7, 1.12f);
  const Vec3 way = Unit(Vec3{to.x - from.x, to.y - from.y, to.z - from.z});
  struct Case {
    const char* why;
    bool returning;
    int32_t timer;
    float m;
    Vec3 at, facing;
  };
  // The share is (trip - timer + m) / trip: 0 while the timer equals the travel time, and 1 at
  // timer 1 with a full second gone. Returning swaps the ends and turns the facing round.
  const std::vector<Case> cases = {
      {"outbound at home while the timer still equals the travel time", false, trip, 0.0f, from, way},
      {"outbound at the target as the timer goes from 1 to 0", false, 1, 1.0f, to, way},
      {"the return starts at the target", true, trip, 0.0f, to, Vec3{-way.x, -way.y, -way.z}},
      {"and ends at home", true, 1, 1.0f, from, Vec3{-way.x, -way.y, -way.z}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    e()->Returning = c.returning;
    ActivityAt(3, c.timer, c.m);
    ASSERT_EQ(Preview(), "no exception");
    EXPECT_TRUE(Close(At(TravellerOf(0)), c.at)) << At(TravellerOf(0));
    EXPECT_TRUE(Close(Forward(TurnOf(TravellerOf(0))), c.facing)) << Forward(TurnOf(TravellerOf(0)));
  }
}

TEST_F(TravelAnimations, ATripThatTakesNoTimeStandsAtItsEnd) {
  // The expedition's own home location is its target: no distance, no time.
  e()->HomeLocation = 7;
  e()->Target = 7;
  // With a travel time of 0, elapsed over travel time would be 0 / 0 or -5 / 0, so the share needs
  // a value of its own: the end of the way.
  ASSERT_EQ(bodies::Expedition_TravelTime(vm, e(), 7), 0);
  struct Case {
    const char* why;
    bool returning;
    int32_t timer;
    Vec3 at;
  };
  // HomeLocation changes the travel time but not the route. The way back still ends above location
  // 3, the home of the phase, not above location 7.
  const std::vector<Case> cases = {
      {"nothing left of nothing: out, at the target", false, 0, Lifted(7, 1.12f)},
      {"time left of nothing: out, at the target", false, 5, Lifted(7, 1.12f)},
      {"back, at home", true, 0, Lifted(3, 1.12f)},
      {"back with time left, at home", true, 5, Lifted(3, 1.12f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    e()->Returning = c.returning;
    ActivityAt(3, c.timer, 0.0f);
    ASSERT_EQ(Preview(), "no exception");
    // This is asked first so that a division by zero shows up as such and not merely as a wrong
    // place.
    EXPECT_TRUE(Finite(At(TravellerOf(0))));
    EXPECT_TRUE(Close(At(TravellerOf(0)), c.at)) << At(TravellerOf(0));
  }
}

TEST_F(TravelAnimations, WorkingAtTheLocationTheTravellerHoversAndDriftsTowardIt) {
  e()->Target = 7;
  struct Case {
    const char* why;
    int32_t activity, timer;
    Vec3 at;  // from location 7
  };
  // Only the distance in z shrinks with the time left, from 1.25 at 20 seconds to 0.45 at 0; the
  // height stays at 1.4. Activity 10 takes the same place as the work run down to 0.
  const std::vector<Case> cases = {
      {"the location work, 20 seconds left", 5, 20, {0, 1.4f, 1.25f}},
      {"the work finished, its timer run out", 10, 0, {0, 1.4f, 0.45f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ActivityAt(c.activity, c.timer, 0.0f);
    ASSERT_EQ(Preview(), "no exception");
    EXPECT_TRUE(Close(At(TravellerOf(0)), Plus(Anchor(7), c.at))) << At(TravellerOf(0));
    // The traveller hovers on the +z side of the anchor, so facing -z turns it toward the
    // location.
    EXPECT_TRUE(Close(Forward(TurnOf(TravellerOf(0))), Vec3{0, 0, -1}));
    EXPECT_TRUE(Close(ScaleOf(TravellerOf(0)), Vec3{0.048f, 0.048f, 0.048f})) << "small while it hovers";
  }
}

TEST_F(TravelAnimations, ZoomedInTheCameraFollowsTheTraveller) {
  e()->Target = 7;
  ActivityAt(4, 0, 0.0f);
  d->RegionZoomed = false;
  // This target lies away from the traveller, so a camera that moved without the zoom would be
  // noticed.
  d->OrbitTarget = Vec3{300, 0, 0};
  ASSERT_EQ(Preview(), "no exception");
  EXPECT_TRUE(Same(d->OrbitTarget, Vec3{300, 0, 0})) << "not zoomed: the camera stays";

  d->RegionZoomed = true;
  d->OrbitDistance = 6.8f;
  ASSERT_EQ(Preview(), "no exception");
  const Vec3 traveller = Plus(Anchor(7), Vec3{1.08f, 0.34f, 0});
  EXPECT_TRUE(Close(d->OrbitTarget, traveller)) << d->OrbitTarget;
  // A new OrbitTarget alone would not move the view; the rig standing at OrbitEye proves that the
  // eye was worked out and used in the same call.
  EXPECT_TRUE(Close(scene->rig().transform.position, d->OrbitEye)) << "the orbit camera was applied";
  const Vec3 off{d->OrbitEye.x - traveller.x, d->OrbitEye.y - traveller.y, d->OrbitEye.z - traveller.z};
  // The eye keeps the orbit distance of 6.8 from what it looks at, so 7.0 leaves a small margin.
  EXPECT_LT(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), 7.0f) << "beside the traveller, not the old target";
}

// ---- the traveller at a visit's chosen entry ----

TEST_F(TravelAnimations, OnAVisitTheTravellerClosesInOnTheChosenEntry) {
  const Vec3 entry{300, 1, 6};
  // The entry is placed by hand under number 3, the number that Pick names below, so the expected
  // positions don't depend on the generated layout.
  Object(Named(lit::LocationGlowText, 3)).transform.position = entry;
  struct Case {
    const char* why;
    int32_t mode, timer;
    float f;
    Vec3 offset;
  };
  // The offset runs from (-2.3, 3, 2.8) with 90 seconds left to (0, 0, 0.8) with none, by (timer -
  // f) / 90. Timer 46 with f = 1 gives 45/90, so z is 0.8 + 2 / 2 = 1.8. At timer 0 the share must
  // stop at 0, or f = 0.5 would carry the traveller about 0.01 past the end.
  const std::vector<Case> cases = {
      {"45 of 90 seconds left, the timer just changed", 2, 45, 0.0f, {-1.15f, 1.5f, 1.8f}},
      {"the fraction of the second counts", 3, 46, 1.0f, {-1.15f, 1.5f, 1.8f}},
      {"and stops at 1", 4, 46, 7.0f, {-1.15f, 1.5f, 1.8f}},
      {"the visit over: 0.8 in front of the entry", 2, 0, 0.5f, {0, 0, 0.8f}},
      {"mode 0 moves the carrier", 0, 90, 0.0f, {-2.3f, 3, 2.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    e()->Mode = c.mode;
    e()->Pick = 3;
    ActivityAt(8, c.timer, c.f);
    ASSERT_EQ(Marker(), "no exception");
    const std::string t = TravellerOf(c.mode);
    EXPECT_TRUE(Shown(t));
    EXPECT_TRUE(Close(At(t), Plus(entry, c.offset))) << At(t);
    // The turn is one fixed rotation, the same for each mode and time left.
    EXPECT_TRUE(Near(TurnOf(t), Quat{0.17f, 0.75f, -0.25f, 0.59f}));
  }
}

TEST_F(TravelAnimations, WithoutAPickTheVisitsTravellerIsHiddenAndStays) {
  e()->Mode = 3;
  e()->Pick = 0;
  // Shown and moved beforehand, the traveller makes it visible that the call hides it but leaves
  // its position alone.
  Object(TravellerOf(3)).SetActive(true);
  Object(TravellerOf(3)).transform.position = Vec3{-1, -1, -1};
  ASSERT_EQ(Marker(), "no exception");
  EXPECT_FALSE(Shown(TravellerOf(3)));
  EXPECT_TRUE(Same(At(TravellerOf(3)), Vec3{-1, -1, -1}));
}

TEST_F(TravelAnimations, AMissingStateOrAModeWithoutATravellerRaisesTheNullReference) {
  struct Case {
    const char* why;
    std::function<void(scr::GameDirector*)> damage;
  };
  const std::vector<Case> cases = {
      {"no state", [](scr::GameDirector* g) { g->State = nullptr; }},
      {"no expedition", [](scr::GameDirector* g) { g->State->Expedition = nullptr; }},
      {"mode 1 has no traveller object", [](scr::GameDirector* g) {
         // The target and the pick are both set so that the preview and the visit each get as far
         // as looking up the traveller's object; without them they would only hide it.
         g->State->Expedition->Mode = 1;
         g->State->Expedition->Target = 7;
         g->State->Expedition->Pick = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case gets a new director, as the damage to the last one remains. The scene is built
    // before the damage is done, from a director that is still whole.
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    c.damage(d);
    // No task is set, so for mode 1 the exception comes from the route preview that the carrier's
    // animation goes over to.
    EXPECT_TRUE(IsNullReference(Carrier(0.0)));
    EXPECT_TRUE(IsNullReference(Marker()));
  }
}

}  // namespace
}  // namespace orv::test
