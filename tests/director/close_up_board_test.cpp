// The special close-up: only the close-up with the expedition in mode 4 at
// activity 9 is the special view, and a missing state raises only once the
// close-up is on; the board's buttons in the order they are tried, the
// choice sent only to the server, and the board drawn for the choice and the
// target location, on a director in the main scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/input.hpp"
#include "brennik/services.hpp"
#include "director/director.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "runtime/invoker.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/sent_requests.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

// Calls the director's special-view check, input handler and panel refresh directly and reads the
// results back from fields, labels and scene objects. The check runs on a plain director, while
// the board tests share one in a loaded scene that the fixture's constructor has already put on
// the board. A press goes in as a control's flag or a scripted key. What it caused comes back as
// one ordered text log, fed by the replaced RefreshUi and by the recorded requests. Where a
// table's cases reuse one director, they set again the fields they vary.
class SpecialView : public DirectorTest {
 protected:
  // googletest builds a new fixture object for each test, so changes to this director do not reach
  // the next test, though they do carry over between the cases of one table.
  scr::GameDirector* d = NewDirector();
};

// The six false rows each differ from the true one in a single field, so a failing row points at
// the condition that was loosened. Mode 5 at activity 9, for instance, would pass a check written
// as "mode 4 or above".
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

// Fixes the order of reads: the close-up flag has to be tested before State is followed. The first
// row has a null State and must still return normally.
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
    // The case destroys part of the state, so it works on a director of its own.
    scr::GameDirector* g = NewDirector();
    g->CloseUpOn = c.closeUp;
    // State stays valid in the other branch, so a raise there must come from following the null
    // Expedition.
    if (c.noState) g->State = nullptr;
    else g->State->Expedition = nullptr;
    const std::string raised = Raised(vm, [&] { bodies::GameDirector_IsSpecialView(vm, g); });
    // A search anchored at position 0 is a starts-with test, so the text after the exception's
    // type name does not matter. When nothing is raised the string is "no exception", which does
    // not match.
    EXPECT_EQ(raised.rfind("System.NullReferenceException", 0) == 0, c.raises) << c.why << ": " << raised;
  }
}

// ---- the board: its input and its panel ----

constexpr int32_t kEscapeKey = 0x400001;

class SpecialBoard : public DirectorInFolder {
 protected:
  // A fatal assertion cannot be used in a constructor, so a scene that failed to load just ends
  // the setup here, before its objects are touched, and SetUp reports the error.
  SpecialBoard() {
    if (!scene->loaded()) return;
    // The input handler raises on a missing rotate button or choice button array, so the lookup
    // has to come before the first Input.
    FindButtons();
    // On the region screen at the board: mode 4, activity 9, location 9.
    d->ScreenMode = 2;
    d->CloseUpOn = true;
    e()->Mode = 4;
    e()->Activity = 9;
    // Location 9 selects grid row 2 and is the location whose name the label test expects in the
    // panel's subtitle.
    e()->Target = 9;
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  // Follows d at the time of the call, so it stays right when a test replaces d. It must not be
  // used while State is null.
  scr::Expedition* e() { return d->State->Expedition; }
  void FindButtons() { FindEveryButton(vm, d); }
  // The board owns k from 1 to 6; 7 names a button that exists in the scene but which the board
  // must leave unread.
  static std::string ChoiceButton(int32_t k) { return Lit(lit::ChoiceButtonName) + std::to_string(k); }
  // The flag stays set until the handler reads the control. Pending relies on this to tell a
  // button that was passed over from one that was consumed.
  void Click(const std::string& name) { scene->Control(name)->pressed = true; }
  bool Pending(const std::string& name) { return scene->Control(name)->pressed; }

  // Plays one frame: the keys are queued, BeginFrame takes them in, and then the handler runs.
  // Clicks must be set before the call. The result is the raised exception's text or "no
  // exception".
  std::string Input(std::vector<int32_t> keys = {}) {
    brennik::InputEvents events;
    events.keysDown = std::move(keys);
    source.Add(std::move(events));
    scene->engine().input().BeginFrame(&source);
    log.clear();
    // Moves the mark past the requests already recorded, so that the log holds what this press
    // sent and nothing from an earlier case.
    sendsSeen = recorded.log.calls().size();
    return Raised(vm, [&] { bodies::GameDirector_HandleSpecialViewInput(vm, d); });
  }
  // Calls the panel refresh itself, not RefreshUi, which this fixture replaces with a log entry
  // and which therefore draws nothing.
  std::string Draw() {
    return Raised(vm, [&] { bodies::GameDirector_RefreshSpecialRegionPanel(vm, d); });
  }

  // Each request sent since the last look goes to the log as "send C A".
  void ReadSends() {
    for (const SentRequest& r : NewRequests(vm, sendsSeen)) log.push_back(SendEntry(r));
  }
  // Collects the requests made after the last redraw, then joins the entries with ", ". An empty
  // string means the press neither sent nor redrew.
  std::string Log() {
    ReadSends();
    std::string out;
    for (const std::string& entry : log) out += (out.empty() ? "" : ", ") + entry;
    return out;
  }
  std::string Label(int32_t literal) { return scene->Label(Lit(literal)); }
  std::string Label(const std::string& name) { return scene->Label(name); }
  std::string Row(int32_t family, int32_t row) { return Label(Lit(family) + std::to_string(row)); }
  // The lookup's result is dereferenced unchecked, so the name must exist in the scene.
  brennik::GameObject& Object(const std::string& name) { return *scene->Object(name); }
  bool Shown(const std::string& name) { return scene->Object(name)->active(); }
  static std::string Named(int32_t literal, int32_t n) { return Lit(literal) + std::to_string(n); }
  // Builds a grid cell's name from row i, the joiner text and column j, both running from 0 to 3
  // in the tests.
  static std::string Cell(int32_t i, int32_t j) {
    return Lit(lit::SpecialGridText) + std::to_string(i) + Lit(lit::GroundJoinerText) + std::to_string(j);
  }

  brennik::ScriptedInputSource source;
  std::vector<std::string> log;
  RecordedCalls recorded;
  size_t sendsSeen = 0;

  // Stands in for RefreshUi and notes the screen as it was at the call, so "redraw 0" also shows
  // that the screen had been changed before the redraw was asked for.
  AnsweredRecord<meth::GameDirector_RefreshUi> refresh{[this](const bk::Value*, int32_t) {
    // Requests made before this redraw must enter the log first, or they would appear after it.
    ReadSends();
    log.push_back("redraw " + std::to_string(d->ScreenMode));
    return bk::Value::Null();
  }};
};

// The "wins over" rows click two buttons and expect the earlier to act and the later to stay
// pressed. Together they give the chain close, overview, pause, confirm, rotate, reset, choice
// buttons. For a confirm the log shows code and argument: choice 3 gives 180 + 3, hence "send 183
// 0", and the screen stays 2.
TEST_F(SpecialBoard, TheFirstClickedButtonActsInTheirOrderAndTheLaterOnesStayUnread) {
  struct Case {
    const char* why;
    std::vector<std::string> clicked;
    std::vector<int32_t> keys;
    int32_t choiceBefore;
    std::string log;  // the members called, in order
    int32_t screen, choice;
    std::string unread;  // a clicked button left for a later frame, or ""
    bool online = false;  // connected, so that a request goes out
  };
  const std::vector<Case> cases = {
      {"the close button closes the screen", {Lit(lit::CloseButtonName)}, {}, 2, "redraw 0", 0, 2, ""},
      {"so does the secondary button", {Lit(lit::SecondaryButtonName)}, {}, 2, "redraw 0", 0, 2, ""},
      {"and Escape", {}, {kEscapeKey}, 2, "redraw 0", 0, 2, ""},
      {"closing wins over the overview", {Lit(lit::CloseButtonName), Lit(lit::OverviewButtonName)}, {}, 2, "redraw 0", 0, 2,
       Lit(lit::OverviewButtonName)},
      {"the overview button opens the overview", {Lit(lit::OverviewButtonName)}, {}, 2, "redraw 1", 1, 2, ""},
      {"the overview wins over the pause", {Lit(lit::OverviewButtonName), Lit(lit::PauseButtonName)}, {}, 2, "redraw 1", 1,
       2, Lit(lit::PauseButtonName)},
      {"the pause toggles and opens the overview", {Lit(lit::PauseButtonName)}, {}, 2, "redraw 1", 1, 2, ""},
      {"the pause wins over the confirm", {Lit(lit::PauseButtonName), Lit(lit::PrimaryButtonName)}, {}, 2, "redraw 1", 1, 2,
       Lit(lit::PrimaryButtonName)},
      {"the confirm sends 180 + the choice", {Lit(lit::PrimaryButtonName)}, {}, 3, "send 183 0", 2, 3, "", true},
      {"the confirm wins over the rotate", {Lit(lit::PrimaryButtonName), Lit(lit::RotateButtonName)}, {}, 6, "send 186 0", 2,
       6, Lit(lit::RotateButtonName), true},
      {"the rotate steps to the next choice", {Lit(lit::RotateButtonName)}, {}, 2, "", 2, 3, ""},
      {"and from 6 to 1", {Lit(lit::RotateButtonName)}, {}, 6, "", 2, 1, ""},
      {"the rotate wins over the reset", {Lit(lit::RotateButtonName), Lit(lit::ResetCameraButtonName)}, {}, 4, "", 2, 5,
       Lit(lit::ResetCameraButtonName)},
      {"the reset selects choice 1", {Lit(lit::ResetCameraButtonName)}, {}, 5, "", 2, 1, ""},
      {"so does the region button", {Lit(lit::RegionButtonName)}, {}, 5, "", 2, 1, ""},
      {"the reset wins over a choice button", {Lit(lit::ResetCameraButtonName), ChoiceButton(4)}, {}, 5, "", 2, 1,
       ChoiceButton(4)},
      {"a choice button selects its choice", {ChoiceButton(4)}, {}, 1, "", 2, 4, ""},
      {"of two the lower wins", {ChoiceButton(5), ChoiceButton(2)}, {}, 1, "", 2, 2, ChoiceButton(5)},
      {"the buttons past six are not the board's", {ChoiceButton(7)}, {}, 1, "", 2, 1, ChoiceButton(7)},
      {"nothing clicked does nothing", {}, {}, 4, "", 2, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The connection is set in both directions because the director carries over: after an online
    // row, the next one would otherwise still be connected.
    if (c.online) {
      ConnectForRequests(vm, d);
    } else {
      d->Online = 0;
      rt::StoreReference(d, d->LocalPlayer, static_cast<scr::NetPlayer*>(nullptr));
    }
    // Earlier rows leave the screen at 0 or 1, so it is put back on the region screen.
    d->ScreenMode = 2;
    d->SpecialChoice = c.choiceBefore;
    for (const std::string& b : c.clicked) Click(b);
    ASSERT_EQ(Input(c.keys), "no exception");
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(d->ScreenMode, c.screen);
    EXPECT_EQ(d->SpecialChoice, c.choice);
    if (!c.unread.empty()) {
      EXPECT_TRUE(Pending(c.unread)) << c.unread;
      // A flag left set would act in the next case's frame.
      scene->Control(c.unread)->pressed = false;
    }
  }
}

// Choice 6 wraps to 1, so row 1 gains the selection mark and the depth becomes 2, the depth of
// choice 1. Draw is not called here: the handler must refresh the panel itself, and the order test
// shows that it does so without going through RefreshUi.
TEST_F(SpecialBoard, AChangedChoiceRedrawsTheBoardAtOnce) {
  d->SpecialChoice = 6;
  Click(Lit(lit::RotateButtonName));
  ASSERT_EQ(Input(), "no exception");
  EXPECT_EQ(Row(lit::LocationButtonLabelText, 1), Lit(lit::SelectionMarkText) + Lit(lit::SpecialChoiceAText) + "1");
  EXPECT_EQ(Row(lit::PanelValueName, 2), "2");
}

TEST_F(SpecialBoard, TheChoiceGoesOnlyToTheServerAndOfflineItIsRefusedAndNeverApplied) {
  struct Case {
    const char* why;
    bool online, pending;
    std::string sent;
    int32_t toast;  // the send's refusal, or none
  };
  const std::vector<Case> cases = {
      {"offline the send refuses it", false, false, "", lit::NotConnectedText},
      {"online with a request in flight too", true, true, "", lit::ActionStillPendingText},
      {"online it goes out", true, false, "send 183 0", lit::EmptyText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.online) {
      ConnectForRequests(vm, d);
    } else {
      d->Online = 0;
      rt::StoreReference(d, d->LocalPlayer, static_cast<scr::NetPlayer*>(nullptr));
    }
    // Any nonzero stamp means that a request is waiting for its answer; 0 means none.
    d->PendingStamp = c.pending ? 7 : 0;
    d->SpecialChoice = 3;
    d->UiDirty = 0;
    const int32_t slot = d->ServerSlot;
    // The label is blanked first, so that a refusal left by the previous case cannot pass for this
    // one's.
    bodies::GameDirector_SetLabelText(vm, d, rt::Literal(lit::ToastLabelName), rt::Literal(lit::EmptyText));
    // Taken before the press and compared afterwards, to show that the choice was not applied
    // locally.
    const std::vector<int64_t> before = Snapshot(d->State);
    Click(Lit(lit::PrimaryButtonName));
    ASSERT_EQ(Input(), "no exception");
    EXPECT_EQ(Log(), c.sent) << "no local operation, no save, no redraw";
    EXPECT_EQ(Snapshot(d->State), before);
    EXPECT_TRUE(services->store().ints().empty()) << "nothing saved";
    EXPECT_EQ(d->ScreenMode, 2) << "the board stays until the server accepts";
    EXPECT_EQ(d->ServerSlot, slot);
    EXPECT_EQ(d->UiDirty, c.toast != lit::EmptyText ? 1 : 0) << "only the refusal's toast asks for a redraw";
    EXPECT_EQ(Label(lit::ToastLabelName), Lit(c.toast)) << "nothing overwrites the send's refusal";
  }
}

// Offline the choice needs the server: the send's not-connected toast shows
// and stands its time though the board is redrawn, as the next second's
// refresh does, and nothing is applied.
TEST_F(SpecialBoard, OfflineTheChoiceGivesTheNotConnectedToastWhichTheRedrawKeeps) {
  d->Online = 0;
  d->SpecialChoice = 2;
  const std::vector<int64_t> before = Snapshot(d->State);
  Click(Lit(lit::PrimaryButtonName));
  ASSERT_EQ(Input(), "no exception");
  EXPECT_EQ(Log(), "") << "nothing goes out";
  EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::NotConnectedText));
  // The notice and the toast share one label. While the toast's timer runs, the panel refresh must
  // not write its notice there.
  ASSERT_EQ(Draw(), "no exception");
  EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::NotConnectedText)) << "the redraw leaves the toast its time";
  EXPECT_EQ(Snapshot(d->State), before);
  EXPECT_TRUE(services->store().ints().empty()) << "nothing saved";
  EXPECT_EQ(d->PendingStamp, 0u) << "nothing waits for an answer";
  // Ends the toast's time without playing frames, so the next draw may write the notice again.
  d->ToastTimer = 0;
  ASSERT_EQ(Draw(), "no exception");
  EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::SpecialNotice)) << "its time over, the board's notice is back";
}

// The expected column is the spot's x less 400, and the depth is its z: choice 5 stands at x 406,
// z 6, giving "6" and "6".
TEST_F(SpecialBoard, TheChosenChoiceIsLargeAndMarkedAndNamesItsColumnAndDepth) {
  struct Case {
    int32_t choice;
    brennik::Vec3 spot;
    std::string column, depth;
  };
  const std::vector<Case> cases = {
      {1, {394, 0.64f, 2}, "-6", "2"}, {2, {394, 0.64f, 5}, "-6", "5"}, {3, {394, 0.64f, 8}, "-6", "8"},
      {4, {406, 0.64f, 4}, "6", "4"},  {5, {406, 0.64f, 6}, "6", "6"},  {6, {406, 0.64f, 8}, "6", "8"},
  };
  // The empty first entry lets the choice number index the array directly. The letter picks the
  // prefix text and the digit is appended, so choice 5 is the B prefix followed by "2".
  const std::string names[] = {"", "A1", "A2", "A3", "B1", "B2", "B3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    d->SpecialChoice = c.choice;
    ASSERT_EQ(Draw(), "no exception");
    for (int32_t k = 1; k <= 6; ++k) {
      const std::string object = Named(lit::SpecialChoiceText, k);
      EXPECT_TRUE(Shown(object)) << k;
      const float scale = k == c.choice ? 3.5f : 0.67f;
      EXPECT_FLOAT_EQ(Object(object).transform.scale.x, scale) << k;
      EXPECT_FLOAT_EQ(Object(object).transform.scale.z, scale) << k;
      // With x at -0.7071 and w at 0.7071 this is a quarter turn backwards about the x axis,
      // expected for chosen and unchosen alike.
      const brennik::Quat q = Object(object).transform.rotation;
      EXPECT_FLOAT_EQ(q.x, -0.7071f);
      EXPECT_FLOAT_EQ(q.w, 0.7071f);
      const std::string name = Lit(names[k][0] == 'A' ? lit::SpecialChoiceAText : lit::SpecialChoiceBText) + names[k].substr(1);
      EXPECT_EQ(Row(lit::LocationButtonLabelText, k), (k == c.choice ? Lit(lit::SelectionMarkText) : "") + name) << k;
    }
    const brennik::Vec3 at = Object(Named(lit::SpecialChoiceText, c.choice)).transform.position;
    EXPECT_FLOAT_EQ(at.x, c.spot.x);
    EXPECT_FLOAT_EQ(at.y, c.spot.y);
    EXPECT_FLOAT_EQ(at.z, c.spot.z);
    // The marker must move with the choice and stand at exactly the same spot.
    const brennik::Vec3 marker = Object(Lit(lit::SpecialChoiceMarkerName)).transform.position;
    EXPECT_FLOAT_EQ(marker.x, c.spot.x);
    EXPECT_FLOAT_EQ(marker.y, c.spot.y);
    EXPECT_FLOAT_EQ(marker.z, c.spot.z);
    EXPECT_EQ(Row(lit::PanelValueName, 1), c.column);
    EXPECT_EQ(Row(lit::PanelValueName, 2), c.depth);
  }
}

// Covers locations 1 to 10: 1 and 6 share row 1, 2 and 9 row 2, 3 and 10 row 3, and the other four
// fall back to row 0.
TEST_F(SpecialBoard, TheTargetLocationChoosesTheGridRowShown) {
  struct Case {
    int32_t location, row;
  };
  const std::vector<Case> cases = {{1, 1}, {6, 1}, {2, 2}, {9, 2}, {3, 3}, {10, 3}, {4, 0}, {5, 0}, {7, 0}, {8, 0}};
  for (const Case& c : cases) {
    // Every cell starts hidden, so one seen afterwards was switched on by this draw.
    for (int32_t i = 0; i <= 3; ++i)
      for (int32_t j = 0; j <= 3; ++j) Object(Cell(i, j)).SetActive(false);
    e()->Target = c.location;
    ASSERT_EQ(Draw(), "no exception");
    for (int32_t i = 0; i <= 3; ++i)
      for (int32_t j = 0; j <= 3; ++j) EXPECT_EQ(Shown(Cell(i, j)), i == c.row) << "location " << c.location << " cell " << i << j;
  }
}

TEST_F(SpecialBoard, TheBoardStandsAloneBeforeItsFixedCamera) {
  for (int32_t k = 1; k <= 10; ++k) {
    Object(Named(lit::LocationModelText, k)).SetActive(true);
    Object(Named(lit::LocationGlowText, k)).SetActive(true);
    // The trails start as the reverse of what is expected, 1 to 6 off and 7 to 10 on, so the draw
    // has to change all ten.
    Object(Named(lit::LocationTrailText, k)).SetActive(k > 6);
  }
  for (int32_t o : {lit::RegionPlateName, lit::RegionBillboardName, lit::SelectionRingName, lit::SpecialLampName})
    Object(Lit(o)).SetActive(true);
  // A turned orbit must make no difference to the camera position expected below.
  d->OrbitYaw = 1.0f;
  ASSERT_EQ(Draw(), "no exception");
  const brennik::Vec3 eye = scene->rig().transform.position;
  EXPECT_NEAR(eye.x, 401.395f, 1e-3f);
  EXPECT_NEAR(eye.y, 25.034f, 1e-3f);
  EXPECT_NEAR(eye.z, 19.283f, 1e-3f);
  for (int32_t o : {lit::RegionPlateName, lit::RegionBillboardName, lit::SelectionRingName, lit::SpecialLampName})
    EXPECT_FALSE(Shown(Lit(o))) << Lit(o);
  for (int32_t o : {lit::SpecialChoiceMarkerName, lit::SpecialBoardName, lit::SpecialPointerName}) EXPECT_TRUE(Shown(Lit(o))) << Lit(o);
  const brennik::Vec3 pointer = Object(Lit(lit::SpecialPointerName)).transform.position;
  EXPECT_FLOAT_EQ(pointer.x, 394.55f);
  EXPECT_FLOAT_EQ(pointer.y, 1.1f);
  EXPECT_FLOAT_EQ(pointer.z, -4.55f);
  for (int32_t k = 1; k <= 10; ++k) {
    EXPECT_FALSE(Shown(Named(lit::LocationModelText, k))) << k;
    EXPECT_FALSE(Shown(Named(lit::LocationGlowText, k))) << k;
    EXPECT_EQ(Shown(Named(lit::LocationTrailText, k)), k <= 6) << "the details of the six choices, " << k;
  }
}

TEST_F(SpecialBoard, TheBoardsLabelsNameTheStopTheLocationAndWhatToDo) {
  // Pick supplies the number in the panel's title. It differs from the target, 9, so a title built
  // from the wrong field would fail.
  e()->Pick = 4;
  ASSERT_EQ(Draw(), "no exception");
  struct Case {
    std::string label, text;
  };
  const std::vector<Case> cases = {
      {Lit(lit::RegionTitleLabelName), Lit(lit::SpecialHeadingText)},
      {Lit(lit::RegionHeadingLabelName), Lit(lit::SpecialSubheadingText)},
      {Lit(lit::PanelTitleName), Lit(lit::SpecialPickPrefix) + "4"},
      {Lit(lit::PanelSubtitleName), TextOf(bodies::GameDirector_LocationName(vm, 9))},
      {Lit(lit::PanelStateName), Lit(lit::SpecialStateText)},
      {Named(lit::PanelCaptionName, 1), Lit(lit::SpecialColumnCaption)},
      {Named(lit::PanelCaptionName, 2), Lit(lit::SpecialRowCaption)},
      {Named(lit::PanelCaptionName, 3), Lit(lit::SpecialDetailCaption)},
      {Named(lit::PanelValueName, 3), Lit(lit::SpecialDetailText)},
      {Lit(lit::PanelStatusName), Lit(lit::SpecialConfirmCaption)},
      {Lit(lit::PanelHintName), Lit(lit::CloseText)},
      {Lit(lit::RegionCaptionALabelName), Lit(lit::SpecialCaptionAText)},
      {Lit(lit::RegionCaptionBLabelName), Lit(lit::SpecialCaptionBText)},
      {Lit(lit::FollowLabelName), Lit(lit::SpecialFollowText)},
      {Lit(lit::ToastLabelName), Lit(lit::SpecialNotice)},
  };
  for (const Case& c : cases) EXPECT_EQ(Label(c.label), c.text) << c.label;
  EXPECT_EQ(d->ToastTimer, 0.0f) << "the notice is written without the toast's timer";
}

// The two halves depend on different things: input reads the buttons and, with nothing clicked,
// gets by without the expedition, while drawing reads the expedition and needs no buttons. Each
// row therefore expects one call to raise and the other to finish.
TEST_F(SpecialBoard, AMissingButtonOrStateRaisesTheNullReference) {
  struct Case {
    const char* why;
    std::function<void(scr::GameDirector*)> damage;
    bool input, draw;
  };
  const std::vector<Case> cases = {
      {"no rotate button", [](scr::GameDirector* g) { g->RotateButton = nullptr; }, true, false},
      {"no choice buttons", [](scr::GameDirector* g) { g->ChoiceButtons = nullptr; }, true, false},
      {"no expedition", [](scr::GameDirector* g) { g->State->Expedition = nullptr; }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    // The damage must come after this lookup, which could otherwise fill the cleared field again.
    FindButtons();
    c.damage(d);
    // The streamed second Input is evaluated only if the expectation fails, so a passing case runs
    // the handler once.
    EXPECT_EQ(Input().rfind("System.NullReferenceException", 0) == 0, c.input) << Input();
    EXPECT_EQ(Draw().rfind("System.NullReferenceException", 0) == 0, c.draw) << Draw();
  }
}

}  // namespace
}  // namespace orv::test
