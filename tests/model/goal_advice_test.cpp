// The goal advice: the first goal of a fixed list that the base has not
// reached yet, offline and online.
#include <functional>

#include "model/goal_advice.hpp"
#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// Checks which goal code the advice gives by starting from a base that lacks no goal and taking
// away one goal, or two. EverythingDone builds that base and small setter functions spoil it,
// after which NextGoalCode is asked offline or online. The position of a goal in the list decides,
// not its number: code 20 comes between 6 and 7. With nothing missing the offline answer is 21,
// while online the list goes on with 19, 17 and 18.
class GoalAdvice : public ModelTest {
 protected:
  // A base that has reached every goal the advice can see offline.
  scr::GameState* EverythingDone() {
    // FullBase places and finishes the buildings but raises no base or main-facility level and
    // unlocks neither fleet nor locations, so those goals are met by writing the fields below.
    // Level 2 is enough for the main facility's own goal and still below the 3 that the online
    // advice asks for.
    scr::GameState* s = FullBase();
    s->BaseLevel = 2;
    s->MainFacility->Level = 2;
    s->OneTimeUnlock = 1;
    s->Fleet->Unlocked = 1;
    // Bit 0 is location 1. The home is location 2, so mask 2 would hold nothing but the home and
    // give code 9 while there is one slot.
    s->Expedition->UnlockedMask = 1;  // location 1 unlocked and empty
    return s;
  }
};

// A new state has base level 1, which is the first test of the list, so being online makes no
// difference.
TEST_F(GoalAdvice, ANewGameIsAdvisedTheFirstGoal) {
  for (bool online : {false, true}) EXPECT_EQ(model::NextGoalCode(vm, NewState(), online), 1) << online;
}

TEST_F(GoalAdvice, TheFirstGoalNotReachedIsAdvised) {
  using Set = std::function<void(scr::GameState*)>;
  // Each row spoils a finished base in one way and names the code expected then. Rows ending in 21
  // show that the change takes no part in the advice. Setters that call SetAt capture this,
  // because it is a member of the fixture.
  struct Case {
    const char* why;
    Set set;
    bool online;
    int32_t code;
  } cases[] = {
      {"base level 1 before everything else", [](scr::GameState* s) { s->BaseLevel = 1; s->Home->Tile = 0; }, false, 1},
      {"site 3 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 3, -1); }, false, 2},
      {"site 3 still being claimed", [](scr::GameState* s) { s->WorldMap->Worker1Site = 3; }, false, 2},
      {"kind 14 not placed", [](scr::GameState* s) { s->Kind14Building->Tile = 0; }, false, 3},
      {"kind 14 under construction", [](scr::GameState* s) { s->Kind14Building->BuildWorkLeft = 1; }, false, 3},
      {"kind 15 not placed", [](scr::GameState* s) { s->Kind15Building->Tile = 0; }, false, 4},
      {"kind 17 not placed", [](scr::GameState* s) { s->Kind17Building->Tile = 0; }, false, 5},
      {"kind 17 not activated", [](scr::GameState* s) { s->Kind17Building->Count = 0; }, false, 6},
      {"the traveller away comes before the home", [](scr::GameState* s) {
         // Two goals are missing here, and the answer is 20 rather than 7: the larger code wins
         // because its test stands earlier.
         s->Expedition->Activity = 4;
         s->Home->Tile = 0;
       }, false, 20},
      {"the home not placed", [](scr::GameState* s) { s->Home->Tile = 0; }, false, 7},
      {"the home under construction", [](scr::GameState* s) { s->Home->BuildWorkLeft = 2; }, false, 7},
      {"site 4 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 4, -1); }, false, 8},
      {"one slot and no empty location but the home", [](scr::GameState* s) { s->Expedition->UnlockedMask = 0; }, false, 9},
      {"the home location alone does not count", [](scr::GameState* s) { s->Expedition->UnlockedMask = 2; }, false, 9},
      {"more slots need no empty location", [](scr::GameState* s) {
         // The empty mask alone would give 9; the second slot lifts that need, and the offline
         // list runs through to 21.
         s->Expedition->UnlockedMask = 0;
         s->Expedition->SlotCount = 2;
       }, false, 21},
      {"site 1 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 1, -1); }, false, 10},
      {"site 2 takes no part", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 2, -1); }, false, 21},
      {"kind 6 not placed", [](scr::GameState* s) { s->Kind6Producer->Tile = 0; }, false, 11},
      {"kind 7 under construction", [](scr::GameState* s) { s->Kind7Producer->BuildWorkLeft = 3; }, false, 12},
      {"the main facility not placed", [](scr::GameState* s) { s->MainFacility->Tile = 0; }, false, 13},
      {"the main facility under construction", [](scr::GameState* s) { s->MainFacility->BuildWorkLeft = 4; }, false, 13},
      {"the main facility at level 1", [](scr::GameState* s) { s->MainFacility->Level = 1; }, false, 14},
      {"the one-time unlock not taken", [](scr::GameState* s) { s->OneTimeUnlock = 0; }, false, 15},
      {"the fleet locked", [](scr::GameState* s) { s->Fleet->Unlocked = 0; }, false, 16},
      {"kinds 8, 13, 16 and 18 take no part", [](scr::GameState* s) {
         // All four can go in one row, since a single one taking part would already turn the 21
         // into another code.
         s->Kind8Facility->Tile = s->Kind13Producer->Tile = s->Kind16Building->Tile = s->Kind18Building->Tile = 0;
       }, false, 21},
      {"everything done offline", [](scr::GameState*) {}, false, 21},
      {"online with more than one server slot", [](scr::GameState* s) { s->Expedition->SlotCount = 2; }, true, 19},
      {"online below main level 3", [](scr::GameState*) {}, true, 17},
      {"online at main level 3", [](scr::GameState* s) { s->MainFacility->Level = 3; }, true, 18},
  };
  for (const Case& c : cases) {
    // A fresh base for each row, so that no setter's damage reaches the next one.
    scr::GameState* s = EverythingDone();
    c.set(s);
    EXPECT_EQ(model::NextGoalCode(vm, s, c.online), c.code) << c.why;
  }
}

// With two goals missing the earlier one in the list is advised, for every
// pair, so that a swap of any two tests shows.
TEST_F(GoalAdvice, OfTwoGoalsMissingTheEarlierIsAdvised) {
  using Set = std::function<void(scr::GameState*)>;
  // One way to miss each goal, in the order the advice tests them. The order of the rows is itself
  // the expectation, so a new goal belongs at its place in the list and not at the end; "the
  // traveller away" with code 20 therefore sits between 6 and 7.
  struct Row {
    const char* why;
    Set set;
    int32_t code;
  } rows[] = {
      {"base level 1", [](scr::GameState* s) { s->BaseLevel = 1; }, 1},
      {"site 3 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 3, -1); }, 2},
      {"kind 14 not placed", [](scr::GameState* s) { s->Kind14Building->Tile = 0; }, 3},
      {"kind 15 under construction", [](scr::GameState* s) { s->Kind15Building->BuildWorkLeft = 1; }, 4},
      {"kind 17 not placed", [](scr::GameState* s) { s->Kind17Building->Tile = 0; }, 5},
      {"kind 17 not activated", [](scr::GameState* s) { s->Kind17Building->Count = 0; }, 6},
      {"the traveller away", [](scr::GameState* s) { s->Expedition->Activity = 4; }, 20},
      {"the home not placed", [](scr::GameState* s) { s->Home->Tile = 0; }, 7},
      {"site 4 being claimed", [](scr::GameState* s) { s->WorldMap->Worker2Site = 4; }, 8},
      {"no empty location with one slot", [](scr::GameState* s) { s->Expedition->UnlockedMask = 0; }, 9},
      {"site 1 unclaimed", [this](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 1, -1); }, 10},
      {"kind 6 not placed", [](scr::GameState* s) { s->Kind6Producer->Tile = 0; }, 11},
      {"kind 7 not placed", [](scr::GameState* s) { s->Kind7Producer->Tile = 0; }, 12},
      {"the main facility under construction", [](scr::GameState* s) { s->MainFacility->BuildWorkLeft = 2; }, 13},
      {"the main facility at level 1", [](scr::GameState* s) { s->MainFacility->Level = 1; }, 14},
      {"the one-time unlock not taken", [](scr::GameState* s) { s->OneTimeUnlock = 0; }, 15},
      {"the fleet locked", [](scr::GameState* s) { s->Fleet->Unlocked = 0; }, 16},
  };
  // These goals come before the point where the online and offline lists part, so the expected
  // codes are the same for both. The 17 rows give 17 * 16 / 2 = 136 pairs, each run twice.
  for (bool online : {false, true}) {
    for (size_t i = 0; i < std::size(rows); ++i) {
      // Starting at i + 1 makes row i the earlier goal of every pair, so its code is the one
      // expected.
      for (size_t j = i + 1; j < std::size(rows); ++j) {
        scr::GameState* s = EverythingDone();
        // No two rows write the same field, so both goals stay missing whichever setter runs
        // first.
        rows[j].set(s);
        rows[i].set(s);
        EXPECT_EQ(model::NextGoalCode(vm, s, online), rows[i].code) << rows[i].why << " before " << rows[j].why << (online ? ", online" : "");
      }
    }
  }
  // The online end of the list: more slots before the main facility's level.
  scr::GameState* s = EverythingDone();
  // Online, both the second slot (19) and a main level below 3 (17) would apply now, and 19 must
  // win. The same state offline gives 21, as neither of them is looked at there.
  s->Expedition->SlotCount = 2;
  s->MainFacility->Level = 2;
  EXPECT_EQ(model::NextGoalCode(vm, s, true), 19);
  EXPECT_EQ(model::NextGoalCode(vm, s, false), 21) << "offline comes first";
}

}  // namespace
}  // namespace orv::test
