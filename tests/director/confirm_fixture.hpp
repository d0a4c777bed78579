// A director in the main scene whose action routing is answered by the
// test: a confirm press is run and what it did is read back as the checks,
// sends and redraws it made, in order, the saves it wrote and the toast it
// left on show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "brennik/save_store.hpp"
#include "brennik/services.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {

struct Outcome {
  // "check T" (the placement check at tile T), "send C" (through the code
  // sender), "send C A" (with an argument of the handler's own), "redraw S"
  // (S the screen the redraw saw, with the site, large kind, fleet choice or
  // close-up day that screen shows).
  std::vector<std::string> calls;
  size_t saves = 0;
  std::string toast;  // on show after the press; "" none
  bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Outcome& x) {
  o << "{calls:";
  for (const std::string& c : x.calls) o << " [" << c << "]";
  return o << ", saves: " << x.saves << ", toast: \"" << x.toast << "\"}";
}

// Public, so that the cases of a table can prepare their state through it.
class ConfirmTest : public DirectorInFolder {
 public:
  using ModelTest::At;
  using ModelTest::FullBase;
  using ModelTest::NewState;
  using ModelTest::SetAt;
  using ModelTest::Snapshot;
  using ModelTest::Tile;
  using Handler = void (*)(bk::BkVm&, scr::GameDirector*);

  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  // The director over this state, on this screen, offline, nothing armed,
  // the cursor on the free spot.
  void Use(scr::GameState* s, int32_t screen) {
    rt::StoreReference(d, d->State, s);
    Cursor(kFreeSpot);
    d->ScreenMode = screen;
    d->Online = 0;
    d->PendingStamp = 0;
    d->HireArmed = 0;
    d->ArmedOption = 0;
    d->StorageTierShown = 0;
    d->Kind17UpgradeShown = 0;
  }
  scr::GameState* S() { return d->State; }
  // Home, site 1, kinds 6, 7, 8 and 10, all finished.
  scr::GameState* Base() {
    scr::GameState* s = NewState();
    BuildBase(s, true);
    return s;
  }

  void Cursor(Spot cell) {
    d->CursorX = cell.x;
    d->CursorY = cell.y;
  }
  void CursorAtTile(int32_t tile) {
    d->CursorX = bodies::TileGrid_TileX(vm, tile);
    d->CursorY = bodies::TileGrid_TileY(vm, tile);
  }
  int32_t CursorTile() { return bodies::TileGrid_ToTile(vm, d->CursorX, d->CursorY); }

  int32_t Pack(int32_t kind, int32_t tile) { return bodies::PlacedItemList_PackEntry(vm, S()->BuildQueue, kind, tile); }
  void Queue(int32_t index, int32_t kind, int32_t tile) { SetAt(S()->BuildQueue->Entries, index, Pack(kind, tile)); }
  // Worker 0 on the base level-up: with one worker every worker is busy.
  void Busy() { S()->LevelUpWorkLeft = 10; }

  void FailSaves() {
    brennik::WriteFault fault;
    fault.failAfterBytes = 0;
    services->store().SetWriteFault(fault);
  }
  int32_t Stored(const std::string& key) { return services->store().GetInt(key, -99); }

  Outcome Press(Handler handler) {
    calls.clear();
    const size_t before = services->store().writes().size();
    bodies::GameDirector_SetLabelText(vm, d, rt::Literal(lit::ToastLabelName), rt::Literal(lit::EmptyText));
    d->ToastTimer = 0;
    EXPECT_EQ(Raised(vm, [&] { handler(vm, d); }), "no exception");
    Outcome out;
    out.calls = calls;
    out.saves = services->store().writes().size() - before;
    out.toast = d->ToastTimer > 0 ? scene->Label(Lit(lit::ToastLabelName)) : "";
    return out;
  }

  std::string Check(int32_t tile) { return "check " + std::to_string(tile); }
  static std::string Send(int32_t code) { return "send " + std::to_string(code); }
  static std::string Send(int32_t code, int32_t argument) {
    return "send " + std::to_string(code) + " " + std::to_string(argument);
  }
  static std::string Redraw(int32_t screen) { return "redraw " + std::to_string(screen); }
  static std::string RedrawSite(int32_t site) { return "redraw 3 site " + std::to_string(site); }
  static std::string RedrawLarge(int32_t kind) { return "redraw 12 kind " + std::to_string(kind); }
  static std::string RedrawFleet(int32_t choice) { return "redraw 18 choice " + std::to_string(choice); }
  static std::string Closed() { return Redraw(0); }

  // An ordered rule, step by step: each step's condition is made true on top
  // of every later step's, so each case shows that its step wins over all
  // that follow. The last step is what the press does when no earlier
  // condition holds.
  struct Step {
    const char* why;
    std::function<void()> make;
    Outcome outcome;
    std::function<void()> check = nullptr;
  };
  void ExpectSteps(const std::function<void()>& fresh, Handler handler, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      fresh();
      for (size_t j = steps.size(); j-- > i;)
        if (steps[j].make) steps[j].make();
      EXPECT_EQ(Press(handler), steps[i].outcome) << steps[i].why;
      if (steps[i].check) steps[i].check();
    }
  }


  std::vector<std::string> calls;
  int32_t placementReason = lit::EmptyText;  // what the placement check answers
  int32_t goal = 1;                          // what the next goal code answers

  AnsweredRecord<meth::GameDirector_RefreshUi> refresh{[this](const bk::Value*, int32_t) {
    std::string entry = Redraw(d->ScreenMode);
    if (d->ScreenMode == 3) entry = RedrawSite(d->SelectedSite);
    if (d->ScreenMode == 12) entry = RedrawLarge(d->SelectedLargeKind);
    if (d->ScreenMode == 18) entry = RedrawFleet(d->FleetChoice);
    if (d->ScreenMode == 19) entry += " day " + std::to_string(d->CloseUpDay);
    calls.push_back(entry);
    return bk::Value::Null();
  }};
  AnsweredRecord<meth::GameDirector_PlacementErrorText> placement{[this](const bk::Value* args, int32_t) {
    calls.push_back(Check(bk::ValueToInt32(args[1])));
    return bk::Value::Object(rt::Literal(placementReason));
  }};
  AnsweredRecord<meth::GameDirector_SendActionCode> sendCode{[this](const bk::Value* args, int32_t) {
    calls.push_back(Send(bk::ValueToInt32(args[1])));
    return bk::Value::Null();
  }};
  AnsweredRecord<meth::GameDirector_SendAction> sendAction{[this](const bk::Value* args, int32_t) {
    calls.push_back(Send(bk::ValueToInt32(args[1]), bk::ValueToInt32(args[2])));
    return bk::Value::Null();
  }};
  AnsweredRecord<meth::GameDirector_NextGoalCode> nextGoal{
      [this](const bk::Value*, int32_t) { return bk::Value::Int32(goal); }};
  // The facility kinds behind goals 1..6, as the action routing gives them.
  AnsweredRecord<meth::GameDirector_AdviceKind> adviceKind{[](const bk::Value* args, int32_t) {
    switch (bk::ValueToInt32(args[1])) {
      case 1:
        return bk::Value::Int32(9);
      case 2:
        return bk::Value::Int32(4);
      case 3:
        return bk::Value::Int32(14);
      case 4:
        return bk::Value::Int32(15);
      default:
        return bk::Value::Int32(17);
    }
  }};
};

}  // namespace orv::test
