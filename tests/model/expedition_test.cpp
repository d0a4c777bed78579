// The traveller on its own: where the ten locations and the chart's nodes
// lie, what travel and trips cost and take in each mode, which locations and
// entries are open, and what the clock does to its timers and tasks.
#include <cmath>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// Fixture for the traveller's rules. A test writes the fields a rule reads straight into the game
// state, calls the model's function and compares its result or the fields left behind. The tables
// run all their rows against one state, so a row must set each field an earlier row may have
// changed. Fields that no row sets keep their starting values, such as home location 2.
class ExpeditionModel : public ModelTest {
 protected:
  // Declared before e, because members are initialised in declaration order and e is read out of
  // this state.
  scr::GameState* state = NewState();
  scr::Expedition* e = state->Expedition;
};

// ---- geometry ----

TEST_F(ExpeditionModel, LocationsLieAtTheirFixedPointsAndOtherNumbersAtLocation10) {
  struct Case {
    int32_t location;
    float x, y, z;
  } cases[] = {
      {1, -45, 7, -32}, {2, 77, 0, -53}, {4, 159, 8, -32}, {7, -86, 3, 54}, {9, 121, 1, 52}, {10, -150, 4, 15},
      {0, -150, 4, 15},    // no location 0: the default row
      {11, -150, 4, 15},   // nor 11
      {-3, -150, 4, 15},
  };
  for (const auto& c : cases) {
    const brennik::Vec3 p = bodies::Expedition_LocationPosition(vm, e, c.location);
    // The coordinates are whole numbers that a float holds exactly, so plain equality is enough
    // here.
    EXPECT_EQ(p.x, c.x) << c.location;
    EXPECT_EQ(p.y, c.y) << c.location;
    EXPECT_EQ(p.z, c.z) << c.location;
  }
}

// The place comes from the index node - 1, ten nodes to a row. Node 11 has index 10, the first of
// the second row, so its z is 70 plus 23 of jitter; node 50 has 4 x 70 = 280 plus 17. Node 0 has
// index -1, and because a truncated remainder keeps the sign it comes out as node 2 mirrored
// through the origin.
TEST_F(ExpeditionModel, ChartNodesFormJitteredRowsOfTen) {
  struct Case {
    int32_t node;
    float x, y, z;
    const char* why;
  } cases[] = {
      {1, 0, 0, 0, "the first node is the origin"},
      {2, 67, 23, 11, "jitter on every axis"},
      {10, 501, 35, 12, "the end of the first row"},
      {11, 11, 15, 93, "the second row starts 70 further in z"},
      {50, 494, 9, 297, "the last node"},
      {0, -67, -23, -11, "node 0: remainders truncate toward zero"},
  };
  for (const auto& c : cases) {
    const brennik::Vec3 p = bodies::Expedition_LayoutPosition(vm, e, c.node);
    EXPECT_EQ(p.x, c.x) << c.why;
    EXPECT_EQ(p.y, c.y) << c.why;
    EXPECT_EQ(p.z, c.z) << c.why;
  }
}

// The distance is the straight line rounded to the nearest whole number, and the cost on foot is a
// twelfth of it, rounded up. From 2 at (77, 0, -53) to 1 at (-45, 7, -32) the differences 122, 7
// and 21 give 123.99, so 124, and 124 / 12 = 10.33 costs 11. To location 4 the line is 85.02,
// which stays 85.
TEST_F(ExpeditionModel, DistancesAndTravelCostsFromTheHomeLocation) {
  struct Case {
    int32_t home, location, distance, tripCostOnFoot;
  } cases[] = {
      {2, 1, 124, 11}, {2, 2, 0, 0},  {2, 3, 159, 14}, {2, 4, 85, 8},   {2, 5, 237, 20},
      {2, 6, 102, 9},  {2, 7, 195, 17}, {2, 8, 194, 17}, {2, 9, 114, 10}, {2, 10, 237, 20},
      // Another calendar phase moves the home location and every distance.
      {5, 4, 321, 27}, {5, 10, 114, 10}, {9, 3, 80, 7},
      // A number that is no location measures to location 10.
      {2, 0, 237, 20},
  };
  for (const auto& c : cases) {
    e->HomeLocation = c.home;
    EXPECT_EQ(bodies::Expedition_Distance(vm, e, c.location), c.distance) << c.home << " -> " << c.location;
    EXPECT_EQ(bodies::Expedition_TripCost(vm, e, c.location), c.tripCostOnFoot) << c.home << " -> " << c.location;
  }
}

// Each mode has its divisor, its extra price and its capacity; the special
// mode travels like the traveller on foot.
TEST_F(ExpeditionModel, TravelTimesAndPricesByMode) {
  struct Case {
    // The columns ending in 4 are for location 4, at distance 85 from home; those ending in 2 are
    // for chart node 2, at distance 72.
    int32_t mode, divisor, tripCost4, travelTime4, tripTime2, travelTimeB2, capacity;
  } cases[] = {
      {0, 48, 8, 107, 6, 90, 50},
      {2, 36, 10, 142, 8, 120, 50},
      {3, 24, 14, 213, 12, 180, 150},
      {4, 48, 8, 107, 6, 90, 50},
  };
  for (const auto& c : cases) {
    e->Mode = c.mode;
    EXPECT_EQ(bodies::Expedition_SpeedDivisor(vm, e), c.divisor) << c.mode;
    // 85 / 12 rounds up to 8. Mode 2 adds 2 to that and mode 3 adds 6, which gives 10 and 14.
    EXPECT_EQ(bodies::Expedition_TripCost(vm, e, 4), c.tripCost4) << c.mode;
    // Time is distance x 60 / divisor, rounded up: 85 x 60 / 48 = 106.25 gives 107 and 85 x 60 /
    // 24 = 212.5 gives 213. A smaller divisor therefore means a slower mode.
    EXPECT_EQ(bodies::Expedition_TravelTime(vm, e, 4), c.travelTime4) << c.mode;
    // In spite of its name this is a price, not a time: 72 / 12 = 6, plus the same 2 or 6 for the
    // mode as above.
    EXPECT_EQ(bodies::Expedition_TripTime(vm, e, 2), c.tripTime2) << c.mode;
    EXPECT_EQ(bodies::Expedition_TravelTimeB(vm, e, 2), c.travelTimeB2) << c.mode;
    EXPECT_EQ(bodies::Expedition_Capacity(vm, e), c.capacity) << c.mode;
  }
  e->Mode = 0;
  EXPECT_EQ(bodies::Expedition_TravelTime(vm, e, 2), 0) << "no distance takes no time";
}

// The short formula is distance / 12 rounded up, while the long one cuts its division down: (576 -
// 117) / 4 = 114.75 counts as 114, and 10 more make 124. A node equal to TripNode bypasses the
// long formula even at 576. It returns TripPrice, or 576 / 12 = 48 when that is 0.
TEST_F(ExpeditionModel, ChartTripPricesSwitchFormulaAbove120AndABoundTripKeepsItsPrice) {
  struct Case {
    int32_t chartNode, tripNode, tripPrice, node, distanceB, tripTime;
    const char* why;
  } cases[] = {
      {1, 0, 0, 2, 72, 6, "short trip: a level per 12, rounded up"},
      {1, 0, 0, 3, 119, 10, "just below the switch: still the short formula"},
      {1, 0, 0, 4, 169, 23, "long trip: (169 - 117) / 4 + 10, not the short 15"},
      {1, 0, 0, 50, 576, 124, "the longest trip of the chart"},
      {2, 0, 0, 1, 72, 6, "measured from the current node"},
      {1, 50, 30, 50, 576, 30, "the bound trip's stored price"},
      {1, 50, 0, 50, 576, 48, "a bound node without a stored price takes the short formula"},
      {1, 50, 30, 4, 169, 23, "another node is priced as usual"},
  };
  for (const auto& c : cases) {
    e->ChartNode = c.chartNode;
    // Chart nodes count from 1, so 0 stands for no bound trip.
    e->TripNode = c.tripNode;
    e->TripPrice = c.tripPrice;
    // The distance ignores the binding: node 50 is 576 away in the bound rows too. It is also the
    // same from either end, 72 between nodes 1 and 2.
    EXPECT_EQ(bodies::Expedition_DistanceB(vm, e, c.node), c.distanceB) << c.why;
    EXPECT_EQ(bodies::Expedition_TripTime(vm, e, c.node), c.tripTime) << c.why;
  }
  e->ChartNode = 1;
  e->TripNode = 0;
  EXPECT_EQ(bodies::Expedition_TravelTimeB(vm, e, 50), 720) << "576 x 60 / 48";
}

// The angle is (n - 1) times the constant, so 1 gives 0. The expected value for 10 multiplies in
// double and rounds to float once. Multiplying an already rounded float could differ in the last
// digit, and the exact comparison leaves no room for that.
TEST_F(ExpeditionModel, GoldenAngleIsTheSinglePrecisionProduct) {
  EXPECT_EQ(static_cast<double>(bodies::Expedition_GoldenAngle(vm, e, 1)), 0.0);
  EXPECT_EQ(static_cast<double>(bodies::Expedition_GoldenAngle(vm, e, 2)), static_cast<double>(2.399962902069092f));
  EXPECT_EQ(static_cast<double>(bodies::Expedition_GoldenAngle(vm, e, 10)), static_cast<double>(static_cast<float>(9 * 2.399962902069092)));
}

// ---- location values and entries ----

TEST_F(ExpeditionModel, LocationValuesSplitIntoAmountAndHighPartAndLimitTheLoad) {
  // One number packs two: the remainder by 2048 is the amount and the quotient is the high part. 3
  // x 2048 + 120 = 6264 splits into 120 and 3. An amount must therefore stay below 2048, or it
  // would spill into the high part.
  SetAt(e->LocationValues, 3, 3 * 2048 + 120);
  SetAt(e->LocationValues, 5, 2048 + 400);
  SetAt(e->LocationValues, 6, 30);
  struct Case {
    int32_t mode, location, wanted, amount, high, load;
    const char* why;
  } cases[] = {
      {0, 3, 500, 120, 3, 50, "on foot 50 at most"},
      {3, 5, 500, 400, 1, 150, "a class-3 transport carries 150"},
      {3, 3, 500, 120, 3, 120, "no more than the location has"},
      {2, 5, 20, 400, 1, 20, "no more than wanted"},
      {2, 6, 500, 30, 0, 30, "a value without high part"},
  };
  for (const auto& c : cases) {
    e->Mode = c.mode;
    EXPECT_EQ(bodies::Expedition_LocationAmount(vm, e, c.location), c.amount) << c.why;
    EXPECT_EQ(bodies::Expedition_LocationValueHigh(vm, e, c.location), c.high) << c.why;
    // The load is the smallest of the wanted number, the location's amount and the capacity of the
    // current mode. In the second row 500 are wanted, 400 are there and 150 can be carried, so 150
    // it is.
    EXPECT_EQ(bodies::Expedition_LoadAmount(vm, e, c.location, c.wanted), c.load) << c.why;
  }
  // LocationPosition answers a wrong number with location 10, but this lookup indexes an array and
  // throws, so callers must pass a valid location.
  EXPECT_THROW(bodies::Expedition_LocationAmount(vm, e, 11), bk::BkThrow) << "the arrays hold locations 0 to 10";
}

TEST_F(ExpeditionModel, EntryCountsAndRegularLocations) {
  // Indexed by location, with 0 and 11 as the numbers just outside the range. What the function
  // returns is the count of entries, nine for location 3.
  const int32_t groups[12] = {0, 6, 7, 9, 0, 7, 8, 6, 10, 6, 8, 0};
  for (int32_t a = 0; a <= 11; ++a) {
    EXPECT_EQ(bodies::Expedition_LocationGroup(vm, e, a), groups[a]) << a;
    // Location 7 has six entries and still is not regular, so an entry count above 0 cannot stand
    // in for this check.
    EXPECT_EQ(bodies::Expedition_IsRegularLocation(vm, e, a) != 0, a >= 1 && a <= 10 && a != 4 && a != 7) << a;
  }
}

// Kinds 1, 3, 4 and 5 own the bits 1, 2, 4 and 8. The refused rows use 14, all of them but 1, and
// 7, all but 8, so a look at the wrong bit would show.
TEST_F(ExpeditionModel, TaskBitsAndLimits) {
  struct Case {
    int32_t kind, bits;
    bool hasBit;
    int32_t limitA, limitB;
  } cases[] = {
      {1, 1, true, 6, 15},  {1, 14, false, 6, 15}, {3, 2, true, 10, 23}, {4, 4, true, 9, 21}, {5, 8, true, 13, 29},
      {5, 7, false, 13, 29},
      {2, 0, true, 0, 3},    // kind 2 counts as finished without a bit
      {0, 15, false, 0, 3},  // kinds outside the table never
      {6, 15, false, 0, 3},
  };
  for (const auto& c : cases) {
    e->TaskBits = c.bits;
    EXPECT_EQ(bodies::Expedition_HasTaskBit(vm, e, c.kind) != 0, c.hasBit) << c.kind << " with bits " << c.bits;
    // This limit is the number of steps left at which a running task earns its bit. For kinds
    // outside the table it is 0, a number that a task without steps meets at once.
    EXPECT_EQ(bodies::Expedition_TaskLimitA(vm, e, c.kind), c.limitA) << c.kind;
    EXPECT_EQ(bodies::Expedition_TaskLimitB(vm, e, c.kind), c.limitB) << c.kind;
  }
}

// Location n has bit n - 1 in the mask, so 1 << 2 opens location 3. HasTaskBit answers yes for
// kind 2 without any bit, so the unlock check must leave that kind out, or location 2 would be
// open from any home. The last row sets all 32 bits and 40 stays locked: a shift by 39 does not
// fit a 32-bit number, so the range has to be checked first.
TEST_F(ExpeditionModel, LocationsUnlockByHomeByBitOrByTheTaskOfTheirNumber) {
  struct Case {
    int32_t home, mask, taskBits, location;
    bool unlocked;
    const char* why;
  } cases[] = {
      {2, 0, 0, 2, true, "the home location"},
      {2, 0, 0, 3, false, "nothing unlocks it"},
      {2, 1 << 2, 0, 3, true, "its bit"},
      {2, 0, 2, 3, true, "the finished task of kind 3"},
      {5, 0, 0, 2, false, "location 2 away from home is not opened by task kind 2"},
      {2, 0, 15, 7, false, "no task of kind 7"},
      {2, -1, 0, 40, false, "a number beyond the mask's bits"},
  };
  for (const auto& c : cases) {
    e->HomeLocation = c.home;
    e->UnlockedMask = c.mask;
    e->TaskBits = c.taskBits;
    EXPECT_EQ(bodies::Expedition_IsLocationUnlocked(vm, e, c.location) != 0, c.unlocked) << c.why;
  }
}

TEST_F(ExpeditionModel, AnEmptyUnlockedLocationSkipsTheExcludedOneAnd4And7) {
  e->HomeLocation = 2;
  // 2048 is high part 1 with amount 0. The high part alone keeps a location from counting as
  // empty, even with nothing in its amount.
  for (int32_t i = 1; i <= 10; ++i) SetAt(e->LocationValues, i, 2048);  // every location has a high part
  EXPECT_FALSE(bodies::Expedition_HasEmptyUnlockedLocation(vm, e, 0));
  SetAt(e->LocationValues, 2, 0);
  EXPECT_TRUE(bodies::Expedition_HasEmptyUnlockedLocation(vm, e, 0)) << "the home location is unlocked and empty";
  EXPECT_FALSE(bodies::Expedition_HasEmptyUnlockedLocation(vm, e, 2)) << "but it is excluded";
  SetAt(e->LocationValues, 4, 0);
  SetAt(e->LocationValues, 7, 0);
  // Opens locations 4 and 7, both just emptied, so that nothing but the rule about them can keep
  // them out.
  e->UnlockedMask = (1 << 3) | (1 << 6);
  EXPECT_FALSE(bodies::Expedition_HasEmptyUnlockedLocation(vm, e, 2)) << "4 and 7 never count";
  SetAt(e->LocationValues, 9, 0);
  EXPECT_FALSE(bodies::Expedition_HasEmptyUnlockedLocation(vm, e, 2)) << "9 is empty but locked";
  // Bit 8 belongs to location 9, which now is empty, unlocked, regular and not the excluded one.
  e->UnlockedMask |= 1 << 8;
  EXPECT_TRUE(bodies::Expedition_HasEmptyUnlockedLocation(vm, e, 2));
}

TEST_F(ExpeditionModel, EntriesOpenAndTheChoiceByPlace) {
  // High part 5 is the one entry a transport may take at location 3. On foot it does not bind the
  // traveller, who may take entry 9 in the first row.
  SetAt(e->LocationValues, 3, 5 * 2048);
  struct Case {
    int32_t target, mode, doneMask, entry;
    bool open, selectable;
    const char* why;
  } cases[] = {
      {3, 0, 0, 9, true, true, "location 3 has nine entries"},
      {3, 0, 0, 10, false, false, "not ten"},
      {3, 0, 0, 0, false, false, "entries start at 1"},
      {3, 0, 1 << 4, 5, false, false, "entry 5 is done"},
      {4, 0, 0, 1, false, false, "location 4 has no entries"},
      {11, 0, 0, 1, false, false, "no such target"},
      {3, 2, 0, 5, true, true, "with a transport only the value's high part"},
      {3, 2, 0, 4, true, false, "another open entry is not it"},
      {2, 0, 0, 1, true, true, "at the home location the calendar day (1)"},
      {2, 0, 0, 2, true, false, "any other entry there is not"},
  };
  for (const auto& c : cases) {
    e->Target = c.target;
    e->Mode = c.mode;
    // Entry n is bit n - 1, so 1 << 4 marks entry 5 as done.
    e->DoneMask = c.doneMask;
    EXPECT_EQ(bodies::Expedition_IsEntryOpen(vm, e, c.entry) != 0, c.open) << c.why;
    // The location arrays end at 10, so for target 11 only the openness of the entry is asked.
    if (c.target <= 10) {
      EXPECT_EQ(bodies::Expedition_CanSelectLocation(vm, e, state, c.entry) != 0, c.selectable) << c.why;
    }
  }
}

// ---- the clock ----

TEST_F(ExpeditionModel, AdvanceOfNoSecondsChangesNothing) {
  e->LocationJobTimer = 10;
  e->SpecialTimer = 9;
  e->Activity = 3;
  e->Target = 4;
  e->ActivityTimer = 50;
  e->TaskKind = 1;
  e->TaskStepsLeft = 8;
  // The location job, the special timer, the activity and the task are all running, so a second
  // wrongly taken from one of them would show. Negative counts need the same guard as 0, because
  // subtracting them would lengthen the timers.
  const auto before = Snapshot(state);
  for (int32_t n : {0, -5}) {
    bodies::Expedition_Advance(vm, e, state, n);
    EXPECT_EQ(Snapshot(state), before) << n;
  }
}

// The home state is raised only when the timer goes from above 0 to 0. Both -1 and 0 mean that no
// job runs, and neither may set off the ending. Surplus time is dropped: 5 seconds after 1000
// stand at 0, not at a negative number that would read as never started.
TEST_F(ExpeditionModel, TheLocationJobEndsOnceAndOpensTheHomeLocation) {
  struct Case {
    int32_t timer, homeState, n, timerAfter, homeStateAfter;
    const char* why;
  } cases[] = {
      {60, 0, 59, 1, 0, "one second left"},
      {60, 0, 60, 0, 1, "the job ends: the home location's state 0 becomes 1"},
      {5, 0, 1000, 0, 1, "a long advance ends it too"},
      {5, 2, 5, 0, 2, "a state already past 0 stays"},
      {-1, 0, 100, -1, 0, "never started"},
      {0, 0, 100, 0, 0, "done long ago: the state is not touched again"},
  };
  for (const auto& c : cases) {
    e->LocationJobTimer = c.timer;
    SetAt(e->LocationStates, 2, c.homeState);
    bodies::Expedition_Advance(vm, e, state, c.n);
    EXPECT_EQ(e->LocationJobTimer, c.timerAfter) << c.why;
    EXPECT_EQ(At(e->LocationStates, 2), c.homeStateAfter) << c.why;
  }
}

// A timer above 2 loses n but stops at 2: 10 - 7 leaves 3, and 10 - 1000 is held at 2. The values
// 1 and 0 lie below that floor and must not be raised to it, because the fleet's order check takes
// 2 as a departure that is due and 1 as none.
TEST_F(ExpeditionModel, TheSpecialTimerCountsDownTo2) {
  struct Case {
    int32_t timer, n, after;
  } cases[] = {{10, 5, 5}, {10, 7, 3}, {10, 8, 2}, {10, 1000, 2}, {3, 1, 2}, {2, 50, 2}, {1, 50, 1}, {0, 50, 0}};
  for (const auto& c : cases) {
    e->SpecialTimer = c.timer;
    bodies::Expedition_Advance(vm, e, state, c.n);
    EXPECT_EQ(e->SpecialTimer, c.after) << c.timer << " after " << c.n;
  }
}

// The steps fall by n, not below 0, and the bit is earned when those left are at or below
// TaskLimitA. Kind 3 goes from 23 to 10, exactly its limit. One long call can jump past the limit
// to the end, as kind 5 does from 14, so the bit must be settled before the kind is cleared, since
// both limit and bit are looked up by kind.
TEST_F(ExpeditionModel, ARunningTaskEarnsItsBitAtItsLimitAndEndsAt0) {
  struct Case {
    int32_t kind, steps, bits, n, stepsAfter, bitsAfter, kindAfter;
    const char* why;
  } cases[] = {
      {1, 8, 0, 1, 7, 0, 1, "above the limit: no bit yet"},
      {1, 8, 0, 2, 6, 1, 1, "at the limit (6) the bit of kind 1"},
      {1, 8, 0, 8, 0, 1, 0, "the end: the bit and no task"},
      {1, 5, 1, 1, 4, 1, 1, "a bit already set is not added again"},
      {3, 23, 0, 13, 10, 2, 3, "kind 3 adds 2"},
      {4, 10, 1, 1, 9, 5, 4, "kind 4 adds 4 beside the bits there"},
      {5, 14, 0, 100, 0, 8, 0, "kind 5 adds 8"},
  };
  for (const auto& c : cases) {
    e->TaskKind = c.kind;
    e->TaskStepsLeft = c.steps;
    e->TaskBits = c.bits;
    bodies::Expedition_Advance(vm, e, state, c.n);
    EXPECT_EQ(e->TaskStepsLeft, c.stepsAfter) << c.why;
    // Bits are added as numbers, so giving kind 1 its 1 twice would make 2, which is the bit of
    // kind 3.
    EXPECT_EQ(e->TaskBits, c.bitsAfter) << c.why;
    EXPECT_EQ(e->TaskKind, c.kindAfter) << c.why;
  }
}

// With no task counting, the limit of kind 0 (0) would be met by the 0 steps
// on every call; the bits must stay as they are, or the saved task word would
// soon be one that no reader takes.
TEST_F(ExpeditionModel, AdvanceWithoutATaskNeverAddsABit) {
  for (int32_t bits : {0, 5}) {
    e->TaskKind = 0;
    e->TaskStepsLeft = 0;
    e->TaskBits = bits;
    for (int i = 0; i < 20; ++i) bodies::Expedition_Advance(vm, e, state, 1);
    EXPECT_EQ(e->TaskBits, bits);
    // The packed word holds the bits above a lower part of 256, which is 0 without a task: bits 5
    // give 1280.
    EXPECT_EQ(bodies::Expedition_PackTask(vm, e), bits * 256);
  }
}

// One call makes at most one move. In the third row 40 of the 90 seconds end the departure and the
// other 50 are dropped, leaving the new activity with timer 0. Activity 1 leads to 2 when the
// target is the home location and to 4 otherwise.
TEST_F(ExpeditionModel, TimedActivitiesMoveOnWhenTheirTimerEnds) {
  struct Case {
    int32_t activity, target, returning, cargo, mode, mask, timer, n;
    int32_t activityAfter, targetAfter, timerAfter, maskAfter, modeAfter;
    const char* why;
  } cases[] = {
      {1, 2, 0, 0, 0, 0, 40, 39, 1, 2, 1, 0, 0, "still departing"},
      {1, 2, 0, 0, 0, 0, 40, 40, 2, 2, 0, 0, 0, "departed toward the home location"},
      {1, 5, 0, 0, 2, 0, 40, 90, 4, 5, 0, 0, 2, "departed toward another target"},
      {3, 4, 0, 0, 0, 0, 107, 107, 4, 4, 0, 8, 0, "arrived: location 4 unlocked"},
      {3, 4, 0, 0, 0, 8, 107, 107, 4, 4, 0, 8, 0, "already unlocked: the mask stays"},
      {3, 4, 1, 0, 0, 8, 107, 107, 4, 2, 0, 8, 0, "returning: back at the home location, which gets no bit"},
      {5, 4, 0, 0, 0, 0, 20, 20, 10, 4, 0, 0, 0, "location work finished"},
      {6, 3, 0, 0, 0, 0, 30, 30, 7, 3, 0, 0, 0, "second work: choosing an entry"},
      {8, 3, 0, 0, 0, 0, 90, 90, 9, 3, 0, 0, 0, "entry picked away from home"},
      {8, 2, 0, 10, 2, 0, 90, 90, 9, 2, 0, 0, 2, "picked at home with cargo: stays out"},
      {8, 2, 0, 0, 2, 0, 90, 90, 0, 0, 0, 0, 0, "picked at home without cargo: back at the base on foot"},
      {4, 4, 0, 0, 0, 0, 30, 30, 4, 4, 0, 0, 0, "an untimed activity only loses its timer"},
      {3, 4, 0, 0, 0, 0, 0, 30, 3, 4, 0, 0, 0, "no timer: nothing moves"},
  };
  for (const auto& c : cases) {
    e->Activity = c.activity;
    e->Target = c.target;
    e->Returning = c.returning;
    e->Cargo = c.cargo;
    e->Mode = c.mode;
    e->UnlockedMask = c.mask;
    e->ActivityTimer = c.timer;
    // Activity 8 follows a picked entry, so its rows carry one; the others clear it, or a pick
    // would leak in from the row before.
    e->Pick = c.activity == 8 ? 1 : 0;
    bodies::Expedition_Advance(vm, e, state, c.n);
    EXPECT_EQ(e->Activity, c.activityAfter) << c.why;
    EXPECT_EQ(e->Target, c.targetAfter) << c.why;
    EXPECT_EQ(e->ActivityTimer, c.timerAfter) << c.why;
    // Arriving sets bit target - 1, so location 4 adds 1 << 3 = 8. The home location needs no bit,
    // because being home already unlocks it.
    EXPECT_EQ(e->UnlockedMask, c.maskAfter) << c.why;
    // Mode and target are cleared together, and only when the pick ends at home with no cargo
    // left.
    EXPECT_EQ(e->Mode, c.modeAfter) << c.why;
    EXPECT_EQ(e->Returning, 0) << c.why;
  }
}

// The way out keeps node and price bound, so TripTime still answers 35 for node 5 afterwards. The
// return clears both together: a node left behind would go on being priced as a bound trip.
TEST_F(ExpeditionModel, AChartTripEndsAtLocation4OrUnbindsOnItsReturn) {
  struct Case {
    int32_t returning, tripNodeAfter, tripPriceAfter, targetAfter;
  } cases[] = {{0, 5, 35, 4}, {1, 0, 0, 2}};
  for (const auto& c : cases) {
    e->Activity = 11;
    e->Target = 4;
    e->TripNode = 5;
    e->TripPrice = 35;
    e->Returning = c.returning;
    e->ActivityTimer = 273;
    bodies::Expedition_Advance(vm, e, state, 273);
    EXPECT_EQ(e->Activity, 4) << c.returning;
    EXPECT_EQ(e->TripNode, c.tripNodeAfter) << c.returning;
    EXPECT_EQ(e->TripPrice, c.tripPriceAfter) << c.returning;
    EXPECT_EQ(e->Target, c.targetAfter) << c.returning;
    EXPECT_EQ(e->Returning, 0) << c.returning;
  }
}

}  // namespace
}  // namespace orv::test
