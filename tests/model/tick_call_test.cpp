// What one advance holds from its start to its end: the sub-objects it
// reaches, checked before anything changes, and taken again when a
// demolition puts a fresh object in place of a facility.
#include <string>
#include <vector>

#include "model/model_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

class TickCall : public ModelTest {
 protected:
  // A built base at work, and the clock's other parts with work of their own.
  scr::GameState* WorkingBase() {
    scr::GameState* s = FullBase();
    s->MainStock = 300;
    s->Kind6Producer->Stock = 10;
    s->Kind7Producer->Stock = 5;
    s->Kind14Building->Count = s->Kind15Building->Count = 20;
    for (int32_t site = 1; site <= 4; ++site) SetAt(s->WorldMap->SiteLevels, site, 100);
    GiveClockWork(s);
    return s;
  }
};

TEST_F(TickCall, AMissingSubObjectRaisesBeforeAnythingChanges) {
  // Each field the advance reaches; without any one of them the call raises
  // before the fleet, the traveller or the first tick has run, so no half
  // of a tick and no half of a call is left applied.
  struct Case {
    const char* field;
    void (*clear)(scr::GameState*);
  };
  const std::vector<Case> cases = {
      {"Fleet", [](scr::GameState* s) { s->Fleet = nullptr; }},
      {"Expedition", [](scr::GameState* s) { s->Expedition = nullptr; }},
      {"BaseCore", [](scr::GameState* s) { s->BaseCore = nullptr; }},
      {"Automation", [](scr::GameState* s) { s->Automation = nullptr; }},
      {"Home", [](scr::GameState* s) { s->Home = nullptr; }},
      {"Kind8Facility", [](scr::GameState* s) { s->Kind8Facility = nullptr; }},
      {"WorldMap", [](scr::GameState* s) { s->WorldMap = nullptr; }},
      {"Kind6Producer", [](scr::GameState* s) { s->Kind6Producer = nullptr; }},
      {"Kind7Producer", [](scr::GameState* s) { s->Kind7Producer = nullptr; }},
      {"Kind13Producer", [](scr::GameState* s) { s->Kind13Producer = nullptr; }},
      {"Kind14Building", [](scr::GameState* s) { s->Kind14Building = nullptr; }},
      {"Kind15Building", [](scr::GameState* s) { s->Kind15Building = nullptr; }},
      {"Kind16Building", [](scr::GameState* s) { s->Kind16Building = nullptr; }},
      {"Kind17Building", [](scr::GameState* s) { s->Kind17Building = nullptr; }},
      {"Kind18Building", [](scr::GameState* s) { s->Kind18Building = nullptr; }},
      {"MainFacility", [](scr::GameState* s) { s->MainFacility = nullptr; }},
      {"BuildQueue", [](scr::GameState* s) { s->BuildQueue = nullptr; }},
  };
  for (const Case& c : cases) {
    scr::GameState* s = WorkingBase();
    c.clear(s);
    const auto before = Snapshot(s);
    const std::string raised = Raised(vm, [&] { bodies::GameState_AdvanceTime(vm, s, 30); });
    EXPECT_EQ(raised.rfind("System.NullReferenceException", 0), 0u) << c.field << ": " << raised;
    EXPECT_EQ(Snapshot(s), before) << c.field;
  }
}

TEST_F(TickCall, TheTicksAfterADemolitionEndsStepTheFreshFacility) {
  // A demolition that ends in the first tick of a call replaces the facility
  // with a fresh object; the rest of the call must step that one, as calls
  // of one second each do (each takes the state's objects anew), and not
  // the removed one, which would go on producing from the shared stocks.
  for (int32_t kind : {1, 6, 7, 8, 10, 13}) {
    scr::GameState* inOneCall = WorkingBase();
    scr::GameState* bySeconds = WorkingBase();
    for (scr::GameState* s : {inOneCall, bySeconds}) {
      s->DemolitionKind = kind;
      s->DemolitionWorkLeft = 1;
    }
    bodies::GameState_AdvanceTime(vm, inOneCall, 30);
    for (int32_t second = 0; second < 30; ++second) bodies::GameState_AdvanceTime(vm, bySeconds, 1);
    EXPECT_EQ(inOneCall->DemolitionKind, 0) << kind;
    EXPECT_EQ(Snapshot(inOneCall), Snapshot(bySeconds)) << kind;
  }
}

TEST_F(TickCall, WhatATickChangesEveryLaterTickOfTheCallSees) {
  // Caps, capacities, the kind-17 level and the overdue upkeep are read by
  // many steps of a tick; each case changes one of them partway through a
  // call, and the ticks after the change must answer as calls of one second
  // each do, which start from the state as it then is.
  struct Case {
    const char* reason;
    void (*set)(scr::GameState*);
  };
  const std::vector<Case> cases = {
      {"the kind-16 building is finished: kinds 14 and 15 hold 250 from then on",
       [](scr::GameState* s) {
         s->Kind16Building->BuildWorkLeft = 5;
         s->Kind14Building->Count = s->Kind15Building->Count = 100;
       }},
      {"the upkeep falls due and cannot be paid: the income halves, the automation and kind 18 stop",
       [](scr::GameState* s) {
         s->UpkeepMinute = 50;
         s->BaseLevel = 3;
         s->Kind14Building->Count = s->Kind15Building->Count = 1;
         s->Kind14Building->Paused = s->Kind15Building->Paused = 1;  // no unit comes to pay with
       }},
      {"the third payment on time raises the kind-17 level: one more slot, one more kind-18 unit",
       [](scr::GameState* s) {
         s->UpkeepMinute = 55;
         s->UpkeepPayments = 2;
         s->Kind14Building->Count = s->Kind15Building->Count = 60;
       }},
  };
  for (const Case& c : cases) {
    scr::GameState* inOneCall = WorkingBase();
    scr::GameState* bySeconds = WorkingBase();
    c.set(inOneCall);
    c.set(bySeconds);
    SetAt(inOneCall->WorldMap->SiteLevels, 3, 400);
    SetAt(bySeconds->WorldMap->SiteLevels, 3, 400);
    bodies::GameState_AdvanceTime(vm, inOneCall, 90);
    for (int32_t second = 0; second < 90; ++second) bodies::GameState_AdvanceTime(vm, bySeconds, 1);
    EXPECT_EQ(Snapshot(inOneCall), Snapshot(bySeconds)) << c.reason;
  }
}

}  // namespace
}  // namespace orv::test
