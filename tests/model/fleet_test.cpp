// The fleet: the order check's reasons in their order, unlocking, ordering
// and paying for transports, the countdown that delivers them, and choosing
// the class the next departure takes.
#include <functional>

#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// Fixture for the fleet's rules. One call, Order, serves the unlock (type 1), transports of class
// 2 and 3 (types 2 and 3) and the selections (types 4 to 6), and WhyNot gives the reason for a
// refusal. Advance later turns a paid order into a transport. The traveller's fields matter here
// as well, because a departure or a transport in use blocks the fleet.
class FleetModel : public ModelTest {
 protected:
  // Runs before each test body. 200 and 100 units cover the highest price, 60 and 12, so a test
  // that expects a shortage has to lower the stocks itself.
  void SetUp() override {
    BuildBase(state, false);
    Stocks(200, 100);
  }
  void Stocks(int32_t kind6, int32_t kind7) {
    state->Kind6Producer->Stock = kind6;
    state->Kind7Producer->Stock = kind7;
  }
  std::string WhyNot(int32_t type) { return TextOf(bodies::Fleet_WhyNotBuild(vm, fleet, state, type)); }
  bool Order(int32_t type) { return bodies::Fleet_Order(vm, fleet, state, type) != 0; }

  // Must stay ahead of fleet and e, which are initialised from it in declaration order.
  scr::GameState* state = NewState();
  scr::Fleet* fleet = state->Fleet;
  scr::Expedition* e = state->Expedition;
};

TEST_F(FleetModel, PricesTimesAndCapacity) {
  struct Case {
    // Types 0 and 7 are no orders but get the figures of type 3. A price therefore says nothing
    // about whether a type is valid; the order check has to decide that.
    int32_t type, kind6, kind7, seconds;
  } cases[] = {{1, 16, 4, 8}, {2, 30, 6, 10}, {3, 60, 12, 16}, {0, 60, 12, 16}, {7, 60, 12, 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(bodies::Fleet_Kind6Cost(vm, fleet, c.type), c.kind6) << c.type;
    EXPECT_EQ(bodies::Fleet_Kind7Cost(vm, fleet, c.type), c.kind7) << c.type;
    EXPECT_EQ(bodies::Fleet_BuildTime(vm, fleet, c.type), c.seconds) << c.type;
  }
  fleet->Class2Count = 1;
  fleet->Class3Count = 2;
  EXPECT_EQ(bodies::Fleet_Size(vm, fleet), 3);
  // One class-2 transport carries 50 and two of class 3 carry 150 each: 50 + 300 = 350.
  EXPECT_EQ(bodies::Fleet_TotalCapacity(vm, fleet), 350);
}

// Starting from a state with every fault at once, each step mends the fault
// that is reported, so that the next one shows: the reasons come in their
// order.
TEST_F(FleetModel, TheOrderCheckReportsTheFirstFaultInItsOrder) {
  state->Home->BuildWorkLeft = 3;
  e->SpecialTimer = 2;
  e->Mode = 2;
  e->Activity = 1;
  state->DemolitionWorkLeft = 5;
  fleet->OrderTimer = 3;
  fleet->OrderType = 2;
  fleet->Class2Count = 4;
  state->Kind7Producer->BuildWorkLeft = 2;
  // Type 2 costs 30 and 6, so these stocks fall 10 and 4 short. The shortages show only after all
  // other faults are mended, kind 6 before kind 7.
  Stocks(20, 2);
  struct Step {
    std::string reason;
    std::function<void()> mend;
  } steps[] = {
      {Lit(lit::FleetHomeNeededText), [&] { state->Home->BuildWorkLeft = 0; }},
      {Lit(lit::FleetSpecialDepartureText), [&] { e->SpecialTimer = 1; }},
      {Lit(lit::FleetTransportsAwayText), [&] { e->Mode = 0; }},
      {Lit(lit::FleetTravellerDepartingText), [&] { e->Activity = 0; }},
      {Lit(lit::FleetDemolitionRunningText), [&] { state->DemolitionWorkLeft = 0; }},
      {Lit(lit::FleetOrderRunningText), [&] { fleet->OrderTimer = 0, fleet->OrderType = 0; }},
      {Lit(lit::FleetInvalidOrderText), [&] { fleet->Unlocked = 1; }},  // transports need the unlock
      {Lit(lit::FleetFullText), [&] { fleet->Class2Count = 3; }},
      {Lit(lit::FleetNeedsKind7Text), [&] { state->Kind7Producer->BuildWorkLeft = 0; }},
      {Shortage(10, lit::UnitKind6Text), [&] { Stocks(30, 2); }},
      {Shortage(4, lit::UnitKind7Text), [&] { Stocks(30, 6); }},
      {"", [] {}},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(WhyNot(2), step.reason);
    // Mending comes after the comparison, so each row sees its own fault still in place and those
    // before it gone.
    step.mend();
  }
}

// The limit of four counts both classes together, as 2 + 2 shows. Validity is judged before
// fullness, which is why an unlocked fleet of four calls type 1 invalid.
TEST_F(FleetModel, TheOrderCheckEdges) {
  struct Case {
    int32_t unlocked, class2, class3, type;
    std::string reason;
    const char* why;
  } cases[] = {
      {0, 0, 0, 1, "", "the unlock comes first"},
      {0, 0, 0, 2, Lit(lit::FleetInvalidOrderText), "no transport before the unlock"},
      {1, 0, 0, 1, Lit(lit::FleetInvalidOrderText), "the unlock only once"},
      {1, 2, 2, 3, Lit(lit::FleetFullText), "four transports are the most"},
      {1, 4, 0, 1, Lit(lit::FleetInvalidOrderText), "a full fleet is unlocked: type 1 is invalid, not full"},
      {1, 0, 0, 0, Lit(lit::FleetInvalidOrderText), "no order type 0"},
      {1, 0, 0, 4, Lit(lit::FleetInvalidOrderText), "selections are no orders"},
  };
  for (const auto& c : cases) {
    fleet->Unlocked = c.unlocked;
    fleet->Class2Count = c.class2;
    fleet->Class3Count = c.class3;
    EXPECT_EQ(WhyNot(c.type), c.reason) << c.why;
  }
  // The rows above ran on full stocks. Now 50 of the 60 needed units are there, so the text must
  // name the missing 10, not the price.
  Stocks(50, 100);
  fleet->Unlocked = 1;
  fleet->Class2Count = fleet->Class3Count = 0;
  EXPECT_EQ(WhyNot(3), Shortage(10, lit::UnitKind6Text)) << "a class-3 transport needs 60 kind-6 units";
}

// The rows build on each other: the first unlocks the fleet, without which the other two would be
// refused, and the counts add up. Units are taken when the order is placed, while counts and
// selection change when the timer reaches 0.
TEST_F(FleetModel, AnOrderPaysWholeAndDeliversWhenItsTimeIsUp) {
  struct Case {
    int32_t type, kind6, kind7, seconds, unlocked, class2, class3, selected;
  } cases[] = {
      {1, 16, 4, 8, 1, 0, 0, 0},
      {2, 30, 6, 10, 1, 1, 0, 2},
      {3, 60, 12, 16, 1, 1, 1, 3},
  };
  for (const auto& c : cases) {
    Stocks(c.kind6, c.kind7);  // exactly the price
    // Stops the test on a refusal, since the later rows need what this one delivers.
    ASSERT_TRUE(Order(c.type)) << WhyNot(c.type);
    EXPECT_EQ(state->Kind6Producer->Stock, 0) << c.type;
    EXPECT_EQ(state->Kind7Producer->Stock, 0) << c.type;
    EXPECT_EQ(fleet->OrderType, c.type);
    EXPECT_EQ(fleet->OrderTimer, c.seconds);
    // The third row starts with class 2 selected from the delivery before it, so the order itself
    // must clear the selection.
    EXPECT_EQ(fleet->SelectedClass, 0) << "no selection while an order runs";

    bodies::Fleet_Advance(vm, fleet, c.seconds - 1);
    EXPECT_EQ(fleet->OrderTimer, 1) << c.type;
    EXPECT_EQ(fleet->OrderType, c.type) << "not delivered a second early";
    bodies::Fleet_Advance(vm, fleet, 1);
    EXPECT_EQ(fleet->OrderTimer, 0);
    EXPECT_EQ(fleet->OrderType, 0);
    EXPECT_EQ(fleet->Unlocked, c.unlocked) << c.type;
    EXPECT_EQ(fleet->Class2Count, c.class2) << c.type;
    EXPECT_EQ(fleet->Class3Count, c.class3) << c.type;
    EXPECT_EQ(fleet->SelectedClass, c.selected) << "a new transport is the selected class";
  }
  Stocks(100, 100);
  ASSERT_TRUE(Order(3));
  bodies::Fleet_Advance(vm, fleet, 1000);
  // The count was 1 before. The order is cleared on delivery, so the 984 seconds left over have
  // nothing more to deliver.
  EXPECT_EQ(fleet->Class3Count, 2) << "a long advance delivers exactly one";
  EXPECT_EQ(fleet->OrderTimer, 0);
}

TEST_F(FleetModel, AdvanceWithoutARunningOrderOrWithoutTimeDoesNothing) {
  fleet->Unlocked = 1;
  const auto idle = Snapshot(fleet);
  bodies::Fleet_Advance(vm, fleet, 50);
  EXPECT_EQ(Snapshot(fleet), idle);
  Stocks(100, 100);
  ASSERT_TRUE(Order(2));
  const auto running = Snapshot(fleet);
  // A negative count must be turned away like 0, because subtracting it would put off the
  // delivery.
  for (int32_t n : {0, -3}) {
    bodies::Fleet_Advance(vm, fleet, n);
    EXPECT_EQ(Snapshot(fleet), running) << n;
  }
}

TEST_F(FleetModel, ARefusedOrderChangesAndPaysNothing) {
  struct Case {
    std::function<void()> arrange;
    int32_t type;
    const char* why;
  } cases[] = {
      {[&] { Stocks(15, 100); }, 1, "a kind-6 unit short"},
      {[&] { Stocks(100, 3); }, 1, "a kind-7 unit short"},
      {[&] { fleet->Unlocked = 1; }, 1, "already unlocked"},
      {[&] { e->Activity = 1; }, 1, "the traveller is departing"},
      {[&] { e->Mode = 3; }, 1, "the transports are away"},
      {[&] { e->SpecialTimer = 2; }, 1, "a special departure is near"},
      {[&] { state->DemolitionWorkLeft = 4; }, 1, "a demolition runs"},
  };
  for (const auto& c : cases) {
    // Each row gets a new state, since its fault would otherwise still be there in the next. The
    // lambdas reach fleet and e through the fixture, so these must point into the new state before
    // arrange runs.
    scr::GameState* fresh = NewState();
    state = fresh;
    fleet = fresh->Fleet;
    e = fresh->Expedition;
    BuildBase(state, false);
    // Type 1 costs 16 and 4, so without the row's fault the order would go through. 15 and 3 are
    // each one unit short.
    Stocks(100, 100);
    c.arrange();
    ExpectRefusedUnchanged(state, [&] { return Order(c.type); }, c.why);
  }
}

TEST_F(FleetModel, TheTravellerAndASpecialDepartureBlockOrdersAndSelections) {
  fleet->Unlocked = 1;
  fleet->Class2Count = 1;
  fleet->Class3Count = 1;
  struct Case {
    int32_t activity, mode, specialTimer;
    bool blocked;
    const char* why;
  } cases[] = {
      {1, 0, 0, true, "departing"},
      {3, 2, 0, true, "out with a class-2 transport"},
      {4, 3, 0, true, "out with a class-3 transport"},
      {4, 4, 0, false, "out in the special mode: no transport is away"},
      {0, 0, 2, true, "the special departure is due"},
      {0, 0, 7, true, "the special departure is counting down"},
      {0, 0, 1, false, "a special timer of 1 means none"},
  };
  for (const auto& c : cases) {
    e->Activity = c.activity;
    e->Mode = c.mode;
    e->SpecialTimer = c.specialTimer;
    fleet->SelectedClass = 0;
    // Selecting goes before ordering, because an accepted order would be running and block the
    // selection. Class 0 is set first so that type 5 has something to change.
    EXPECT_EQ(Order(5), !c.blocked) << c.why << ": selecting class 2";
    fleet->SelectedClass = 0;
    // An accepted order takes 60 of these 100 units, and the 40 left would not pay for the one in
    // the next row.
    Stocks(100, 100);
    const bool ordered = Order(3);
    EXPECT_EQ(ordered, !c.blocked) << c.why << ": ordering";
    // Drops the order undelivered, so it neither blocks the next row nor adds a transport; the
    // fleet stays at two, below its limit.
    fleet->OrderTimer = fleet->OrderType = 0;
  }
}

// Type 5 selects class 2, type 6 class 3 and type 4 none. A refusal leaves the selection as it
// was, so asking for class 3 twice keeps 3.
TEST_F(FleetModel, SelectingAClassNeedsItOwnedAndSomethingToChange) {
  struct Case {
    int32_t unlocked, class2, class3, selected, orderTimer, demolition, type;
    bool accepted;
    int32_t selectedAfter;
    const char* why;
  } cases[] = {
      {1, 1, 0, 0, 0, 0, 5, true, 2, "class 2 owned"},
      {1, 1, 1, 2, 0, 0, 6, true, 3, "switch to class 3"},
      {1, 1, 1, 3, 0, 0, 4, true, 0, "no class: on foot"},
      {1, 1, 0, 0, 0, 0, 6, false, 0, "no class-3 transport"},
      {1, 1, 1, 3, 0, 0, 6, false, 3, "already selected"},
      {1, 1, 1, 0, 0, 0, 4, false, 0, "no class is already selected"},
      {0, 1, 1, 0, 0, 0, 5, false, 0, "the fleet is not unlocked"},
      {1, 1, 1, 0, 4, 0, 5, false, 0, "an order runs"},
      {1, 1, 1, 0, 0, 3, 5, false, 0, "a demolition runs"},
  };
  for (const auto& c : cases) {
    fleet->Unlocked = c.unlocked;
    fleet->Class2Count = c.class2;
    fleet->Class3Count = c.class3;
    fleet->SelectedClass = c.selected;
    fleet->OrderTimer = c.orderTimer;
    // Type and timer belong together: a running order has both set, an idle fleet has both at 0.
    fleet->OrderType = c.orderTimer > 0 ? 2 : 0;
    state->DemolitionWorkLeft = c.demolition;
    EXPECT_EQ(Order(c.type), c.accepted) << c.why;
    EXPECT_EQ(fleet->SelectedClass, c.selectedAfter) << c.why;
  }
}

}  // namespace
}  // namespace orv::test
