// The fleet and the launch at the home tile, driven by a fake run clock over
// the generated scene: which objects show by the fleet's and the
// expedition's state, where they hover, swing and lift, the countdown in the
// toast line, and the activity stamp behind the smooth expedition motion.
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"

namespace orv::test {
namespace {

// Sets the game state and the run clock by hand, runs one animator for a single frame and reads
// back what the scene objects show. Fleet() covers the fleet's objects and Activity() the
// traveller, the launch and its countdown; both return the outcome as text, so a test can expect a
// null reference as well as success. Activity() also stores the stamp from which Progress() takes
// the fraction of the current second, so in a sequence of frames one run feeds the next.
class HomeAnimations : public ViewTest {
 protected:
  // The spot goes to a tile and back, so expected positions are those the grid gives for the tile
  // PlaceHome stores, not the raw spot.
  HomeAnimations() { home = bodies::TileGrid_TileToWorld(vm, bodies::TileGrid_ToTile(vm, kHomeSpot.x, kHomeSpot.y)); }
  scr::GameState* state() { return d->State; }
  scr::Fleet* fleet() { return d->State->Fleet; }
  scr::Expedition* expedition() { return d->State->Expedition; }
  void PlaceHome() { state()->Home->Tile = bodies::TileGrid_ToTile(vm, kHomeSpot.x, kHomeSpot.y); }

  std::string Fleet() { return Run(bodies::GameDirector_AnimateFleetAtHome); }
  std::string Activity() { return Run(bodies::GameDirector_AnimateHomeActivity); }
  float Progress() { return static_cast<float>(bodies::GameDirector_AnimationProgress(vm, d)); }

  // A launch from the home: activity 1 towards today's location.
  void Launch(int32_t mode, int32_t timer) {
    // Activity 1 alone is no launch from home: the target must also equal today's date phase.
    // TaskStepsLeft and the stamp are left alone, so tests that depend on them set them
    // separately.
    expedition()->Activity = 1;
    expedition()->Target = bodies::GameState_DatePhase(vm, state());
    expedition()->Mode = mode;
    expedition()->ActivityTimer = timer;
  }

  static std::string Particle(int32_t i) { return Named(lit::LaunchParticleText, i); }
  static std::string Vehicle(int32_t mode) { return Named(lit::HomeVehicleText, mode); }
  int32_t ParticlesShown() {
    int32_t n = 0;
    for (int32_t i = 0; i <= 11; ++i) n += Shown(Particle(i)) ? 1 : 0;
    return n;
  }

  Vec3 home;
  const std::string marker = Lit(lit::StageMarkerName), base = Lit(lit::FleetBaseName),
                    busy = Lit(lit::FleetBusyName), class2 = Lit(lit::Class2TransportName),
                    class3 = Lit(lit::Class3TransportName), traveller = Lit(lit::FollowIdleText),
                    beam = Lit(lit::LaunchBeamName);
};

TEST_F(HomeAnimations, TheFleetsObjectsShowByTheFleetsStateOnceTheHomeStands) {
  struct Case {
    const char* why;
    bool home;
    int32_t unlocked, orderType, orderTimer, selected, mode, stage;
    bool marker, base, busy, class2, class3;
  };
  // The rows sit on both sides of the limits. The base appears when the unlock order has 4 s left,
  // the new transport at 8 s for class 3 and at 5 s for class 2. The marker needs a stage from 2
  // to 20 and a mode other than 4; a stage of 3 or more also counts as busy. The first two rows
  // use stage 5, inside the marker's range, so it is the missing home or fleet that hides the
  // marker.
  const std::vector<Case> cases = {
      {"no home: nothing, whatever the fleet", false, 1, 3, 8, 2, 0, 5, false, false, false, false, false},
      {"no fleet yet: nothing", true, 0, 0, 0, 2, 0, 5, false, false, false, false, false},
      {"the unlock order with 5 s left: no base yet", true, 0, 1, 5, 0, 0, 0, false, false, true, false, false},
      {"with 4 s left the base stands", true, 0, 1, 4, 0, 0, 0, false, true, true, false, false},
      {"unlocked and idle: the chosen class-3 transport", true, 1, 0, 0, 3, 0, 0, false, true, false, false, true},
      {"a class-3 order, 9 s left: still the chosen class", true, 1, 3, 9, 2, 0, 0, false, true, true, true, false},
      {"a class-3 order, 8 s left: the new transport", true, 1, 3, 8, 2, 0, 0, false, true, true, false, true},
      {"a class-2 order, 6 s left: the chosen class", true, 1, 2, 6, 3, 0, 0, false, true, true, false, true},
      {"a class-2 order, 5 s left: the new transport", true, 1, 2, 5, 3, 0, 0, false, true, true, true, false},
      {"the expedition in mode 2 takes the transport away", true, 1, 0, 0, 2, 2, 0, false, true, false, false, false},
      {"and in mode 3", true, 1, 0, 0, 3, 3, 0, false, true, false, false, false},
      {"stage 1: no marker", true, 1, 0, 0, 0, 0, 1, false, true, false, false, false},
      {"stage 2: the marker, not busy", true, 1, 0, 0, 0, 0, 2, true, true, false, false, false},
      {"stage 3 counts down: busy", true, 1, 0, 0, 0, 0, 3, true, true, true, false, false},
      {"stage 20: the marker", true, 1, 0, 0, 0, 0, 20, true, true, true, false, false},
      {"stage 21: no marker", true, 1, 0, 0, 0, 0, 21, false, true, true, false, false},
      {"stage 20 in mode 4: no marker", true, 1, 0, 0, 0, 4, 20, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The rows share one state, so a home placed by an earlier row has to be cleared; tile 0
    // counts as not placed.
    state()->Home->Tile = 0;
    if (c.home) PlaceHome();
    fleet()->Unlocked = c.unlocked;
    fleet()->OrderType = c.orderType;
    fleet()->OrderTimer = c.orderTimer;
    fleet()->SelectedClass = c.selected;
    expedition()->Mode = c.mode;
    expedition()->SpecialTimer = c.stage;
    ASSERT_EQ(Fleet(), "no exception");
    EXPECT_EQ(Shown(marker), c.marker);
    EXPECT_EQ(Shown(base), c.base);
    EXPECT_EQ(Shown(busy), c.busy);
    EXPECT_EQ(Shown(class2), c.class2);
    EXPECT_EQ(Shown(class3), c.class3);
  }
}

TEST_F(HomeAnimations, TheFleetStandsAtTheHomeTheBusyObjectSwingsAndTheTransportHovers) {
  PlaceHome();
  fleet()->Unlocked = 1;
  fleet()->SelectedClass = 3;
  // Stage 21 counts down: busy, and the marker is placed though hidden.
  expedition()->SpecialTimer = 21;
  // At 2 s the swing is 1.7 sin(4.2) = -1.4817 and the hover 0.91 + 0.04 sin(3.6) = 0.8923, so
  // neither sine is near 0 and a missing motion shows.
  now = 2.0;
  ASSERT_EQ(Fleet(), "no exception");
  EXPECT_TRUE(Near(At(base), home));
  EXPECT_TRUE(Near(At(marker), Vec3{home.x, 0.9f, home.z}));
  EXPECT_TRUE(Near(At(busy), Vec3{home.x, 0.0f, home.z - 1.481679f})) << "1.7 sin(2.1 t) along z";
  EXPECT_TRUE(Near(At(class3), Vec3{home.x, 0.76f, home.z})) << "busy: it stands";

  // Idle, the transport hovers.
  expedition()->SpecialTimer = 0;
  ASSERT_EQ(Fleet(), "no exception");
  EXPECT_TRUE(Near(At(class3), Vec3{home.x, 0.892299f, home.z})) << "0.91 + 0.04 sin(1.8 t)";
}

TEST_F(HomeAnimations, WithoutAHomeNothingOfTheFleetIsPlacedAndTheFleetIsNotRead) {
  for (const std::string& name : {marker, base, busy, class2, class3})
    Object(name).transform.position = Vec3{-7.0f, -7.0f, -7.0f};
  state()->Fleet = nullptr;  // not needed while the home is not placed
  expedition()->SpecialTimer = 5;
  ASSERT_EQ(Fleet(), "no exception");
  for (const std::string& name : {marker, base, busy, class2, class3})
    EXPECT_TRUE(Near(At(name), Vec3{-7.0f, -7.0f, -7.0f})) << name;
  // The home tile is the one thing that changes between the two runs, so the null reference comes
  // from the fleet read that was skipped before.
  PlaceHome();
  EXPECT_TRUE(IsNullReference(Fleet())) << "a placed home needs its fleet";
}

// The visibilities are set in order, so a missing object ends the animator
// with the objects before it set and those after it untouched.
TEST_F(HomeAnimations, AMissingFleetObjectEndsTheAnimatorWhereItStands) {
  PlaceHome();
  fleet()->Unlocked = 1;
  // With class 3 chosen and no order running, a complete run shows the class-3 transport; finding
  // it hidden afterwards means the run ended before reaching it.
  fleet()->SelectedClass = 3;
  Object(class2).SetName("taken away");
  ASSERT_TRUE(IsNullReference(Fleet()));
  EXPECT_TRUE(Shown(base)) << "set before the class-2 transport";
  EXPECT_FALSE(Shown(class3)) << "comes after it";
}

TEST_F(HomeAnimations, TheStampFollowsTheTimerAndTheProgressIsTheFractionOfItsSecond) {
  struct Step {
    const char* why;
    double at;
    int32_t timer;
    float stampTime, progress;
  };
  // Progress is the clock minus the stamp, capped at 1: 1.25 - 1.0 gives 0.25, while 4.0 - 1.6 =
  // 2.4 is cut to 1. A new stamp is taken when the timer's value changes, so the rows build on one
  // another and must keep their order.
  const std::vector<Step> steps = {
      {"the first frame sees a new value", 1.0, 30, 1.0f, 0.0f},
      {"a quarter of a second later", 1.25, 30, 1.0f, 0.25f},
      {"the timer steps: a new stamp", 1.6, 29, 1.6f, 0.0f},
      {"a timer that stands still: the fraction stops at 1", 4.0, 29, 1.6f, 1.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    now = s.at;
    expedition()->ActivityTimer = s.timer;
    ASSERT_EQ(Activity(), "no exception");
    EXPECT_EQ(d->ActivityStampValue, s.timer);
    EXPECT_TRUE(Near(d->ActivityStampTime, s.stampTime)) << d->ActivityStampTime;
    EXPECT_TRUE(Near(Progress(), s.progress)) << Progress();
  }
  // The clock still reads 4.0 from the last row, so this stamp lies half a second ahead and gives
  // 4.0 - 4.5 = -0.5.
  d->ActivityStampTime = 4.5f;
  EXPECT_TRUE(Near(Progress(), -0.5f)) << "no lower bound";
}

TEST_F(HomeAnimations, TheTravellerAtHomeAndTheLaunchObjectsShowByTheExpeditionsState) {
  struct Case {
    const char* why;
    int32_t activity, mode, taskSteps;
    bool today;
    bool traveller, launch4, launch2, launch3, beam;
  };
  const std::vector<Case> cases = {
      {"at home", 0, 0, 0, true, true, false, false, false, false},
      {"away in mode 0: the traveller itself is gone", 3, 0, 0, true, false, false, false, false, false},
      {"away in mode 2: the traveller stays home", 3, 2, 0, true, true, false, false, false, false},
      {"a task running: not at home", 0, 0, 2, true, false, false, false, false, false},
      {"launching in mode 0", 1, 0, 0, true, true, false, false, false, true},
      {"launching in mode 4", 1, 4, 0, true, true, true, false, false, true},
      {"launching in mode 2", 1, 2, 0, true, true, false, true, false, true},
      {"launching in mode 3", 1, 3, 0, true, true, false, false, true, true},
      {"activity 1 towards another location is no launch from home", 1, 0, 0, false, false, false, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Launch writes activity 1 and today's target, so the row's own activity and target have to be
    // written after it.
    Launch(c.mode, 30);
    expedition()->Activity = c.activity;
    expedition()->TaskStepsLeft = c.taskSteps;
    if (!c.today) expedition()->Target = bodies::GameState_DatePhase(vm, state()) + 1;
    ASSERT_EQ(Activity(), "no exception");
    EXPECT_EQ(Shown(traveller), c.traveller);
    EXPECT_EQ(Shown(Lit(lit::LaunchMode4Name)), c.launch4);
    EXPECT_EQ(Shown(Lit(lit::LaunchMode2Name)), c.launch2);
    EXPECT_EQ(Shown(Lit(lit::LaunchMode3Name)), c.launch3);
    EXPECT_EQ(Shown(beam), c.beam);
  }
}

// The flown share is u = (40 - timer + fraction of the second) / 40 and the height is 9 u u + 3 u
// + 1. With 15 s left and a fresh stamp, u = 25 / 40 = 0.625 and the height is about 6.39; with 14
// s left u = 0.65 and the height is about 6.75.
TEST_F(HomeAnimations, TheVehicleLiftsOffOverTheHomeOnAGrowingBeam) {
  PlaceHome();
  struct Step {
    const char* why;
    double at;
    int32_t timer;
    float height;
    int32_t particles;
  };
  // The stamp of the first frame is taken at 2.0; t0 = 2 gives the beam's
  // flicker 0.08 sin(46).
  const std::vector<Step> steps = {
      {"40 s left, the timer just changed: u = 0, height 1", 2.0, 40, 1.0f, 12},
      {"15 s left: the particles still rise", 3.0, 15, 9.0f * 0.625f * 0.625f + 3.0f * 0.625f + 1.0f, 12},
      {"14 s left: the particles are gone", 3.5, 14, 9.0f * 0.65f * 0.65f + 3.0f * 0.65f + 1.0f, 0},
      {"1 s left and a whole second since: u = 1, height 13", 4.5, 1, 13.0f, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    now = s.at;
    Launch(2, s.timer);
    // Seeding the stamp with the row's own timer keeps the animator from taking a new one, so the
    // fraction is 4.5 - 3.5 = 1 and u = (40 - 1 + 1) / 40 = 1. A fresh stamp would leave u at 39 /
    // 40.
    if (s.timer == 1) {
      d->ActivityStampValue = 1;
      d->ActivityStampTime = 3.5f;
    }
    ASSERT_EQ(Activity(), "no exception");
    EXPECT_TRUE(Near(At(Vehicle(2)), Vec3{home.x, s.height, home.z})) << At(Vehicle(2));
    EXPECT_EQ(ParticlesShown(), s.particles);
  }

  now = 5.0;
  Launch(0, 40);
  d->ActivityStampValue = 0;
  ASSERT_EQ(Activity(), "no exception");
  EXPECT_TRUE(Near(At(traveller), Vec3{home.x, 1.0f, home.z})) << "in mode 0 the traveller itself lifts off";
}

TEST_F(HomeAnimations, TheBeamHangsUnderTheVehicleAndTheParticlesRingTheHome) {
  PlaceHome();
  now = 2.0;
  Launch(3, 40);
  ASSERT_EQ(Activity(), "no exception");
  // sin(46) is about 0.9018, which gives 0.72 + 0.0721 = 0.7921. The same k is the beam's vertical
  // scale and the distance of its centre below the vehicle at height 1, so scale and position must
  // change together.
  const float k = 0.792143f;  // 0.72 + u + 0.08 sin(23 t0), u = 0
  EXPECT_TRUE(Near(At(beam), Vec3{home.x, 1.0f - k, home.z}));
  EXPECT_TRUE(Near(ScaleOf(beam), Vec3{1.55f, k, 1.55f}));
  // Particle 0 at angle 0, a share d = 0.3 into its cycle; particle 3 a
  // quarter turn round, d = 0.14.
  EXPECT_TRUE(Near(At(Particle(0)), Vec3{home.x + 1.78f, 0.606f, home.z}));
  EXPECT_TRUE(Near(ScaleOf(Particle(0)), Vec3{1.213525f, 0.970820f, 1.213525f}));
  // The small negative x offset belongs to the expected value: it matches three steps of 0.524
  // radians, 1.572 in all and just past a quarter turn, where 1.204 cos(1.572) is -0.00145.
  EXPECT_TRUE(Near(At(Particle(3)), Vec3{home.x - 0.001449f, 0.5228f, home.z + 1.203999f}));
  EXPECT_TRUE(Near(ScaleOf(Particle(3)), Vec3{0.638668f, 0.510935f, 0.638668f}));
}

TEST_F(HomeAnimations, TheCountdownFillsTheToastLineOnlyOnThePlainMap) {
  struct Case {
    const char* why;
    int32_t screen;
    bool regionView, launching;
    bool written;
  };
  const std::vector<Case> cases = {
      {"the plain map during a launch", 0, false, true, true},
      {"the region view is on", 0, true, true, false},
      {"another screen", 3, false, true, false},
      {"no launch", 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->ScreenMode = c.screen;
    d->RegionViewOn = c.regionView;
    Launch(4, 27);
    if (!c.launching) expedition()->Activity = 0;
    // The label gets a known text before each run; a countdown left by the first row would
    // otherwise hide whether the animator kept its hands off.
    scene->Control(Lit(lit::ToastLabelName))->text = "a toast";
    ASSERT_EQ(Activity(), "no exception");
    const std::string countdown = TextOf(bodies::Expedition_ModeText(vm, expedition())) +
                                  Lit(lit::LaunchCountdownText) + "27" + Lit(lit::LaunchCloseText);
    EXPECT_EQ(Label(lit::ToastLabelName), c.written ? countdown : "a toast");
  }
}

TEST_F(HomeAnimations, WithoutALaunchTheVehicleOfTheModeStandsParked) {
  // The parking place is fixed in the world, not relative to the home, although the home is placed
  // here.
  const Vec3 parked{-5.45f, 1.56f, -4.55f};
  PlaceHome();
  for (int32_t mode : {2, 3, 4}) {
    SCOPED_TRACE(mode);
    expedition()->Activity = 3;
    expedition()->Mode = mode;
    ASSERT_EQ(Activity(), "no exception");
    EXPECT_TRUE(Near(At(Vehicle(mode)), parked));
  }
  expedition()->Activity = 0;
  expedition()->Mode = 0;
  ASSERT_EQ(Activity(), "no exception");
  EXPECT_TRUE(Near(At(traveller), parked)) << "in mode 0 the traveller is the vehicle";
}

// The stamp is taken first: in the frame the timer changes the launch
// starts from the new second, and a missing object still leaves it taken.
TEST_F(HomeAnimations, TheStampIsTakenBeforeAnythingElse) {
  PlaceHome();
  // Read before being renewed, this old stamp would give a fraction of 1, and u = 1 / 40 would
  // lift the vehicle to about 1.08 instead of 1.
  d->ActivityStampValue = 41;
  d->ActivityStampTime = 0.0f;
  now = 5.0;
  Launch(2, 40);
  ASSERT_EQ(Activity(), "no exception");
  EXPECT_TRUE(Near(At(Vehicle(2)).y, 1.0f)) << "the fraction of the new second is 0, not 1";

  now = 6.0;
  expedition()->ActivityTimer = 39;
  // Timer 39 calls for a new stamp in the very frame in which the traveller is missing, so finding
  // 39 and 6.0 afterwards shows the stamp is stored before the lookup that ends the run.
  Object(traveller).SetName("taken away");
  ASSERT_TRUE(IsNullReference(Activity()));
  EXPECT_EQ(d->ActivityStampValue, 39);
  EXPECT_TRUE(Near(d->ActivityStampTime, 6.0f));
}

}  // namespace
}  // namespace orv::test
