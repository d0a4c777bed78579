// The trip chart over the generated scene: where the fifty nodes stand, the
// node and page it opens on, paging with the wrap, the node sizes and the
// objects each face shows, the panel, action code and notice of the three
// faces, the arrival's one camera move, the traveller's progress along its
// line (and at the end of a trip of no length), the route dots, and the
// chart's input: which click leaves, closes, follows, zooms, confirms,
// starts the way back or selects a node. Location 4's anchor, the region
// action's dispatch and the server's answer are answered here.
#include <cmath>
#include <string>
#include <vector>

#include "brennik/input.hpp"
#include "director/director.hpp"
#include "presentation/view_fixture.hpp"
#include "runtime/invoker.hpp"
#include "runtime/math.hpp"
#include "support/engine_host.hpp"
#include "support/sent_requests.hpp"

namespace orv::test {
namespace {

// An absolute tolerance on each compared number, used alike for positions, sizes, angles and
// shares of a trip. The smallest size compared is 0.023, so even there a wrong mode's size or the
// on-the-way size still fails.
constexpr float kTolerance = 1e-3f;

// Values the fixture writes straight into the expedition's Activity, so they must stay equal to
// the codes the chart's code compares against; a changed code there would put the wrong face on
// the chart here.
constexpr int32_t kAtHomeLocation = 2;
constexpr int32_t kAtLocation = 4;
constexpr int32_t kLocationWork = 5;
constexpr int32_t kWorkFinished = 10;
constexpr int32_t kOnChartTrip = 11;

// The three axes are checked separately and without stopping the test, so one wrong axis is
// reported along with the others and a loop over cases goes on to its next row.
void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kTolerance) << what;
  EXPECT_NEAR(got.y, want.y, kTolerance) << what;
  EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

// The point at share t of the way from a to b, not clamped: t = 0 gives a, t = 1 gives b, and
// 0.7625 lies a little past three quarters of the way.
Vec3 Between(Vec3 a, Vec3 b, float t) { return Vec3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)}; }
Vec3 Lifted(Vec3 v, float h) { return Vec3{v.x, v.y + h, v.z}; }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Each test gets a fresh fixture, but the rows of one test share a single director and expedition.
// A row therefore has to set every field its result depends on, because what the previous row left
// is still there.
class TripChart : public ViewTest {
 protected:
  TripChart() {
    // Must come before OnYear, which writes through this pointer. It is read once, so a test that
    // swaps the state's expedition has to keep in mind that e still means the first one.
    e = d->State->Expedition;
    OnYear(1);
    FindButtons();
  }

  // The year is the current node; the model measures chart trips from its
  // own current node, which the year's change keeps equal to it.
  void OnYear(int32_t year, int32_t phase = 1) {
    // The date is packed as year, two digits of phase, two digits of day: year 3 in phase 1
    // becomes 30101. The day is fixed at 1.
    d->State->DateCode = year * 10000 + phase * 100 + 1;
    e->ChartNode = year;
  }
  // The array is indexed by the site's own number, with no shift by one. Tests also pass -1 here,
  // for a site nobody has claimed.
  void SiteFourLevel(int32_t level) { SetAt(d->State->WorldMap->SiteLevels, 4, level); }
  // Home means that the target equals the phase of the current date, so OnYear has to run first.
  // TripNode is left as it is: a test that was bound to a node must clear it itself to get back to
  // choosing.
  void AtHome(int32_t activity = kAtHomeLocation) {
    e->Target = bodies::GameState_DatePhase(vm, d->State);
    e->Activity = activity;
  }
  // Target and Mode are not touched, so the trip runs in whatever mode the test set before, and
  // Returning picks the direction without changing the bound node.
  void OnTheWay(int32_t node, int32_t timer, bool returning) {
    e->TripNode = node;
    e->Activity = kOnChartTrip;
    e->ActivityTimer = timer;
    e->Returning = returning;
  }
  // The target becomes location 4, the one place the arrived face shows. The timer and Returning
  // keep their earlier values, so rows that read the time left set it themselves.
  void ArrivedAt(int32_t node, int32_t activity) {
    e->TripNode = node;
    e->Activity = activity;
    e->Target = 4;
  }

  void FindButtons() { FindEveryButton(vm, d); }
  static std::string Choice(int32_t k) { return Named(lit::ChoiceButtonName, k); }
  // A click is only a flag on the control until Input runs the handler. Several clicks made before
  // one Input are thus seen in the same frame, and a flag still set afterwards is a click the
  // handler did not take.
  void Click(int32_t literal) { scene->Control(Lit(literal))->pressed = true; }
  void ClickChoice(int32_t k) { scene->Control(Choice(k))->pressed = true; }
  bool Pending(const std::string& name) { return scene->Control(name)->pressed; }

  std::string Open() { return Run(bodies::GameDirector_OpenChart); }
  std::string Refresh() { return Run(bodies::GameDirector_RefreshChart); }
  std::string Animate() { return Run(bodies::GameDirector_AnimateChartTravel); }
  // Plays one frame: queue the wheel steps, let the engine take them in, then run the chart's
  // handler. The result is the exception text, or "no exception".
  std::string Input(float wheel = 0) {
    brennik::InputEvents events;
    events.wheelSteps = wheel;
    source.Add(std::move(events));
    scene->engine().input().BeginFrame(&source);
    // The length of the record is noted after the frame begins and before the handler runs, so
    // only requests made by this frame's handler are added. The codes pile up in sent across
    // calls; a test with several rows clears it.
    sendsSeen = recorded.log.calls().size();
    const std::string raised = Run(bodies::GameDirector_HandleChartInput);
    for (const SentRequest& r : NewRequests(vm, sendsSeen)) sent.push_back(r.code);
    return raised;
  }

  // Asks the chart's own layout for the position. Tests that compare with it prove that an object
  // stands on its node; the numbers of the layout itself are pinned by the first test alone.
  Vec3 Node(int32_t n) { return bodies::GameDirector_ChartNodePosition(vm, n); }
  std::string Ordinal(int32_t n) { return TextOf(bodies::GameDirector_OrdinalText(vm, n)); }
  std::string Number(int32_t n) { return std::to_string(n); }
  // The name depends on the mode at the moment of the call: mode 0 has an object of its own name,
  // the others are numbered. Calling it again after changing Mode gives a different object.
  std::string Traveller() { return e->Mode == 0 ? Lit(lit::TaskCarrierName) : Named(lit::RegionTravellerText, e->Mode); }

  scr::Expedition* e = nullptr;
  brennik::ScriptedInputSource source;
  // Where location 4 stands in the year of the director's state, and the
  // spot the arrived face keeps above it.
  Vec3 Anchor4() { return bodies::GameDirector_LocationAnchor(vm, d, 4); }
  Vec3 AboveAnchor4() { return rt::Vec3Add(Anchor4(), Vec3{0.0f, 1.35f, 0.0f}); }
  int32_t refreshes = 0;
  // The codes of the requests the input sent, read from the engine's record.
  RecordedCalls recorded;
  size_t sendsSeen = 0;
  std::vector<int32_t> sent;
  // Stands in for the interface refresh and does no drawing, so after a click the tests see the
  // fields exactly as the input handler left them, before a refresh would act on them.
  AnsweredRecord<meth::GameDirector_RefreshUi> refresh{[this](const bk::Value*, int32_t) {
    ++refreshes;
    return bk::Value::Null();
  }};
};

// ---- layout and opening ----

TEST_F(TripChart, NodesStandOnTheJitteredLayoutScaledIntoTheRegion) {
  struct Case {
    const char* why;
    int32_t node;
    Vec3 at;
  };
  // Positions are written out as numbers instead of being computed, so a change of spacing, jitter
  // or scale shows up here. Nodes run ten to a row, which makes 11 the first of the second row and
  // 50 the last of the fifth.
  const Case cases[] = {
      {"node 1 is the chart's origin", 1, {290.0f, 0.0f, -6.0f}},
      {"node 2 is one column on, jittered", 2, {292.68f, 0.92f, -5.56f}},
      {"node 11 starts the second row", 11, {290.44f, 0.6f, -2.28f}},
      {"node 50 ends the last row", 50, {309.76f, 0.36f, 5.88f}},
  };
  for (const Case& c : cases) ExpectNear(Node(c.node), c.at, c.why);
}

TEST_F(TripChart, OpeningSelectsTheBoundTargetOrTheNodeAfterTheYearOnItsPageAndLooksFromAbove) {
  struct Case {
    const char* why;
    int32_t year, bound, node, page;
  };
  // The page is the offset of its first node less one, in steps of ten: node 11 gives (11 - 1) /
  // 10 = 1, so page 10, and node 37 gives page 30. The bound row stands last because AtHome would
  // not release the target for a row after it.
  const Case cases[] = {
      {"year 1 offers node 2 on the first page", 1, 0, 2, 0},
      {"year 50 wraps to node 1", 50, 0, 1, 0},
      {"year 10 offers node 11, the second page", 10, 0, 11, 10},
      {"year 49 offers node 50 on the last page", 49, 0, 50, 40},
      {"a bound target wins over the year", 3, 37, 37, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(c.year);
    if (c.bound > 0) OnTheWay(c.bound, 30, false);
    else AtHome();
    // Set to the opposite of what opening should leave, so that the expectations below fail if
    // opening does not write these fields.
    d->ChartArrived = d->LocationInspect = d->RegionZoomed = true;
    d->ChartOpen = false;
    ASSERT_EQ(Open(), "no exception");
    EXPECT_EQ(d->ChartNode, c.node);
    EXPECT_EQ(d->ChartPage, c.page);
    EXPECT_TRUE(d->ChartOpen);
    EXPECT_FALSE(d->ChartArrived || d->LocationInspect || d->RegionZoomed);
    EXPECT_NEAR(d->OrbitPitch, 1.04f, kTolerance);
    // Opening uses 29.0, while the reset button and the way out of the arrival use 29.5; the two
    // distances are separate values and are checked separately.
    EXPECT_NEAR(d->OrbitDistance, 29.0f, kTolerance);
    EXPECT_NEAR(d->OrbitYaw, -0.05f, kTolerance);
    ExpectNear(d->OrbitTarget, {300, 0, 0}, "the preset's target");
    EXPECT_EQ(Label(lit::RegionTitleLabelName), Lit(lit::ChartHeadingText)) << "the chart was drawn";
  }
}

// Opening from year 1 selects node 2 on page 0, and turning the pages must not change that
// selection, which the marks checked at the end rely on.
TEST_F(TripChart, RotatePagesByTenWrappingFromTheLastPageToTheFirst) {
  OnYear(1);
  AtHome();
  ASSERT_EQ(Open(), "no exception");
  // Five presses go once round the five pages: each adds ten, and the step past 40 comes back to 0
  // instead of showing an empty page for nodes 51 to 60.
  const int32_t pages[] = {10, 20, 30, 40, 0};
  for (int32_t page : pages) {
    Click(lit::RotateButtonName);
    ASSERT_EQ(Input(), "no exception");
    EXPECT_EQ(d->ChartPage, page);
    // The heading counts pages from 1, so page offset 30 reads as page 30 / 10 + 1 = 4. The
    // seventh button then names node 37.
    EXPECT_EQ(Label(lit::RegionHeadingLabelName),
              Lit(lit::ChartPagePrefix) + Number(page / 10 + 1) + Lit(lit::ChartPageSuffix));
    EXPECT_EQ(Label(Named(lit::LocationButtonLabelText, 7)), Ordinal(page + 7)) << page;
  }
  // Back on the first page: the year's node and the selection carry marks.
  EXPECT_EQ(Label(Named(lit::LocationButtonLabelText, 1)), Ordinal(1) + Lit(lit::ChartCurrentMark));
  // The two marks sit on different sides of the name: the selection's goes before it, the current
  // node's after it.
  EXPECT_EQ(Label(Named(lit::LocationButtonLabelText, 2)), Lit(lit::SelectionMarkText) + Ordinal(2));
}

// ---- the faces ----

TEST_F(TripChart, NodeSizesAndTheShownObjectsFollowTheFace) {
  // Here bound goes to TripNode, selected to ChartNode, and wasArrived is the value of
  // ChartArrived before the redraw, which decides whether the redraw sees a change of face.
  struct Case {
    const char* why;
    int32_t bound, activity, selected;
    bool nodesShown, wasArrived;
  };
  const Case cases[] = {
      {"choosing: the year's node, the selection and the rest", 0, kAtHomeLocation, 5, true, false},
      {"travelling keeps the nodes", 5, kOnChartTrip, 5, true, false},
      {"a target bound to the year's own node is drawn as the current one", 3, kOnChartTrip, 3, true, false},
      {"arrived: the nodes give way to location 4", 5, kAtLocation, 5, false, false},
      {"leaving the arrival: the ring comes back to the node after the camera's move", 0, kAtHomeLocation, 5, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(3);
    e->TripNode = c.bound;
    e->Activity = c.activity;
    // A bound row aims at location 4. An unbound one aims at 1, the phase that OnYear puts in the
    // date, which makes the expedition at home.
    e->Target = c.bound > 0 ? 4 : 1;
    d->ChartNode = c.selected;
    d->ChartArrived = c.wasArrived;
    d->SelectedLocation = 7;  // the camera's moves put the ring over it
    // Switched on by hand so that finding them hidden afterwards proves the redraw hides them.
    Object(Lit(lit::RegionPlateName)).SetActive(true);
    Object(Lit(lit::RegionBillboardName)).SetActive(true);
    ASSERT_EQ(Refresh(), "no exception");
    for (int32_t n = 1; n <= 50; ++n) {
      const std::string node = Named(lit::ChartNodeText, n);
      // The year's node is tested first: when node 3 is both current and selected it gets 0.47,
      // not 0.38. Sizes and positions are checked for hidden nodes too, as the redraw sets them on
      // the arrived face as well.
      const float s = n == 3 ? 0.47f : n == c.selected ? 0.38f : 0.18f;
      EXPECT_EQ(Shown(node), c.nodesShown) << n;
      EXPECT_NEAR(ScaleOf(node).x, s, kTolerance) << n;
      EXPECT_NEAR(ScaleOf(node).z, s, kTolerance) << n;
      ExpectNear(At(node), Node(n), node);
    }
    const bool arrived = !c.nodesShown;
    for (int32_t k = 1; k <= 10; ++k) {
      // Of the ten locations, number 4 alone may show, and only on the arrived face. On the other
      // faces the region's own models and markers must all be gone, or they would stand among the
      // nodes.
      EXPECT_EQ(Shown(Named(lit::LocationModelText, k)), arrived && k == 4) << k;
      EXPECT_EQ(Shown(Named(lit::LocationMarkerText, k)), arrived && k == 4) << k;
    }
    EXPECT_FALSE(Shown(Lit(lit::RegionPlateName)));
    EXPECT_FALSE(Shown(Lit(lit::RegionBillboardName)));
    EXPECT_TRUE(Shown(Lit(lit::SelectionRingName)));
    ExpectNear(At(Lit(lit::SelectionRingName)), arrived ? Anchor4() : Node(c.selected), "the ring");
    EXPECT_NEAR(ScaleOf(Lit(lit::SelectionRingName)).y, arrived ? 1.26f : 0.59f, kTolerance);
    EXPECT_FALSE(Shown(Lit(lit::DestinationMarkerName)));
  }
}

TEST_F(TripChart, ChoosingKeepsTheNodesTripCodeOnlyWhenTheTravellerIsHomeAndSiteFourPaysTheWayOut) {
  // From node 2 to node 3 on foot: 55 units, 5 levels of site 4, 69 s.
  struct Case {
    const char* why;
    int32_t phase, activity, level, code;
    int32_t caption, notice;
    int32_t need;  // the notice's amount, or -1 for a notice without one
  };
  // The checks are ordered: home first (-6), then the way out (-3), and only then the trip code.
  // With a cost of 5 each way, level 4 is refused, level 5 may go but lacks 10 - 5 = 5 for the
  // return, level 7 lacks 3, and level 10 lacks nothing.
  const Case cases[] = {
      {"away from home", 2, kAtHomeLocation, 20, -6, lit::ChartChooseHint, lit::ChartNotAtHomeNotice, -1},
      {"home but departing, not waiting", 1, 1, 20, -6, lit::ChartChooseHint, lit::ChartNotAtHomeNotice, -1},
      {"away wins over a site that cannot pay", 2, kAtHomeLocation, 0, -6, lit::ChartChooseHint,
       lit::ChartNotAtHomeNotice, -1},
      {"one level short of the way out", 1, kAtHomeLocation, 4, -3, lit::ChartUnaffordableCaption,
       lit::ChartUnaffordableNotice, -1},
      {"an unclaimed site pays nothing", 1, kAtHomeLocation, -1, -3, lit::ChartUnaffordableCaption,
       lit::ChartUnaffordableNotice, -1},
      {"exactly the way out", 1, kAtHomeLocation, 5, 203, lit::ChartOneWayCaption, lit::ChartNeedPrefix, 5},
      {"level 7 of a cost of 5 asks for 3 more", 1, kAtHomeLocation, 7, 203, lit::ChartOneWayCaption,
       lit::ChartNeedPrefix, 3},
      {"one level short of both ways", 1, kAtLocation, 9, 203, lit::ChartOneWayCaption, lit::ChartNeedPrefix, 1},
      {"both ways paid", 1, kAtHomeLocation, 10, 203, lit::ChartTravelCaption, lit::ChartReadyNotice, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(2);
    // OnYear has set the date to phase 1, so a target of 2 means away and a target of 1 means
    // home. TripNode is still 0, which keeps the chart on its choosing face.
    e->Target = c.phase;
    e->Activity = c.activity;
    SiteFourLevel(c.level);
    d->ChartNode = 3;
    ASSERT_EQ(Refresh(), "no exception");
    // This field is more than a display value: the primary button's click later acts on the code
    // stored here.
    EXPECT_EQ(d->RegionActionCode, c.code);
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.caption));
    const std::string notice = c.need < 0 ? Lit(c.notice) : Lit(c.notice) + Number(c.need) + Lit(lit::ChartOneWaySuffix);
    EXPECT_EQ(Label(lit::ToastLabelName), notice);
  }
  // The panel of the choice.
  EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::ChartTitleText));
  // These lines read what the last row of the table left, the one with both ways paid. Adding a
  // row after it with another node or cost changes what they should expect.
  EXPECT_EQ(Label(lit::PanelSubtitleName), Ordinal(3));
  EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::ChartIdleStatus));
  EXPECT_EQ(Label(Named(lit::PanelValueName, 1)), "55" + Lit(lit::ChartDistanceUnit));
  EXPECT_EQ(Label(Named(lit::PanelValueName, 2)), "48" + Lit(lit::ChartSpeedUnit));
  // Twice the 5 levels of one way. The figures of the panel fit together as well: 55 / 48 * 60 =
  // 68.75, shown as 69 seconds.
  EXPECT_EQ(Label(Named(lit::PanelCaptionName, 3)), Lit(lit::ChartBothWaysPrefix) + "10" + Lit(lit::ChartCostUnit));
  EXPECT_EQ(Label(Named(lit::PanelValueName, 3)), "5" + Lit(lit::ChartCostTimeJoiner) + "69" + Lit(lit::SecondsUnitText));
  EXPECT_EQ(Label(lit::PanelHintName), Lit(lit::ChartChooseHint));
  EXPECT_EQ(Label(lit::RegionNoteLabelName), Lit(lit::ChartChooseHint));
  EXPECT_EQ(Label(lit::FollowLabelName), Lit(lit::ChartFollowPlainText));
}

TEST_F(TripChart, TheArrivedFaceOffersTheFarLocationsJobAndTheWayBackOrWaitsForTheStay) {
  // Bound to node 3 from node 2 on foot: the way back costs 5 levels, 69 s.
  struct Case {
    const char* why;
    int32_t activity, level, code;
    int32_t caption, note, notice;
    std::string value3;
    int32_t shortfall;  // -1: none
  };
  // The shortfall is the cost of the way back less the site's level, 5 - 3 = 2, and is announced
  // only while the expedition waits at location 4. With the job running or finished, level 0
  // brings no such notice.
  const Case cases[] = {
      {"at location 4 with the way back paid", kAtLocation, 5, 151, lit::ChartJobCaption, lit::ChartReturnCaption,
       lit::ChartArrivalAtTargetNotice, Lit(lit::ChartKnownNote), -1},
      {"at location 4 two levels short of the way back", kAtLocation, 3, 151, lit::ChartJobCaption,
       lit::ChartUnaffordableCaption, lit::ChartShortfallPrefix, Lit(lit::ChartKnownNote), 2},
      {"the job finished: collect", kWorkFinished, 0, 131, lit::ChartCollectCaption, lit::CloseText,
       lit::ChartArrivalNotice, Lit(lit::ChartCollectingNote), -1},
      {"the job running: the time left", kLocationWork, 0, 0, lit::CloseText, lit::CloseText, lit::ChartArrivalNotice,
       "12" + Lit(lit::ActivityTimeSuffix), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(2);
    ArrivedAt(3, c.activity);
    e->ActivityTimer = 12;
    SiteFourLevel(c.level);
    ASSERT_EQ(Refresh(), "no exception");
    // The flag starts false and the first row's redraw raises it. The later rows then redraw a
    // chart that is already on the arrived face.
    EXPECT_TRUE(d->ChartArrived);
    EXPECT_EQ(d->ChartNode, 3) << "forced to the bound target";
    EXPECT_EQ(d->RegionActionCode, c.code);
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.caption));
    EXPECT_EQ(Label(lit::RegionNoteLabelName), Lit(c.note));
    const std::string notice =
        c.shortfall < 0 ? Lit(c.notice) : Lit(c.notice) + Number(c.shortfall) + Lit(lit::ChartShortfallSuffix);
    EXPECT_EQ(Label(lit::ToastLabelName), notice);
    EXPECT_EQ(Label(Named(lit::PanelValueName, 3)), c.value3);
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::ChartArrivalTitle));
    // Compared with the function that makes the status text, so this proves where the panel takes
    // its text from and not the wording.
    EXPECT_EQ(Label(lit::PanelStateName), TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d)));
    EXPECT_EQ(Label(Named(lit::PanelCaptionName, 1)), Lit(lit::ChartReturnCostCaption));
    // The cost and time of the way back are the same in all rows, whatever the site can pay and
    // whether or not the job is done; affordability changes the captions, not these figures.
    EXPECT_EQ(Label(Named(lit::PanelValueName, 1)), "5" + Lit(lit::ChartCostUnit));
    EXPECT_EQ(Label(Named(lit::PanelCaptionName, 2)), Lit(lit::ChartReturnTimeCaption));
    EXPECT_EQ(Label(Named(lit::PanelValueName, 2)), "69" + Lit(lit::SecondsUnitText));
    // Names node 2, the year's node the expedition left from, while the selection is forced to
    // node 3, where it arrived.
    EXPECT_EQ(Label(Named(lit::PanelCaptionName, 3)), Lit(lit::ChartArrivalPrefix) + Ordinal(2));
    EXPECT_EQ(Label(lit::PanelHintName), Lit(lit::CloseText));
    ExpectNear(At(Lit(lit::ChartArrivalMarkerName)), AboveAnchor4(), "the arrival marker");
  }
}

TEST_F(TripChart, TravellingNamesTheFollowToggleAndTheTimeLeftAndTheTripsEnds) {
  struct Case {
    const char* why;
    bool returning, zoomed;
    int32_t heading, from;  // the nodes the subtitle and the third caption name
    int32_t caption, follow;
  };
  // Going out, the subtitle names the bound node 3 and the caption the year's node 2; on the way
  // back the two change places. The follow captions depend on RegionZoomed and not on the
  // direction.
  const Case cases[] = {
      {"outbound, overview", false, false, 3, 2, lit::ChartFollowCaption, lit::ChartFollowText},
      {"outbound, following", false, true, 3, 2, lit::ChartOverviewText, lit::ChartOverviewText},
      {"returning heads for the year's node", true, false, 2, 3, lit::ChartFollowCaption, lit::ChartFollowText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(2);
    OnTheWay(3, 29, c.returning);
    d->RegionZoomed = c.zoomed;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_FALSE(d->ChartArrived);
    // The code stays that of the bound node, 203 for node 3, even when the trip is heading back to
    // node 2.
    EXPECT_EQ(d->RegionActionCode, 203);
    EXPECT_EQ(Label(lit::PanelSubtitleName), Ordinal(c.heading));
    EXPECT_EQ(Label(Named(lit::PanelCaptionName, 3)),
              TextOf(bodies::Expedition_ModeText(vm, e)) + Lit(lit::ChartFromJoiner) + Ordinal(c.from));
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.caption));
    EXPECT_EQ(Label(lit::FollowLabelName), Lit(c.follow));
    // Unlike the status caption and the follow label, this note does not switch to the overview
    // text while the camera follows.
    EXPECT_EQ(Label(lit::RegionNoteLabelName), Lit(lit::ChartFollowCaption));
    EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::ChartTravellingStatus));
    // The third value is the expedition's timer, not the length of the whole trip: 29 seconds are
    // left of the 69 that nodes 2 and 3 are apart on foot.
    EXPECT_EQ(Label(Named(lit::PanelValueName, 3)), "29" + Lit(lit::ActivityTimeSuffix));
    EXPECT_EQ(Label(lit::ToastLabelName), Lit(lit::ChartTravellingNotice));
    EXPECT_EQ(Label(lit::PanelHintName), Lit(lit::CloseText));
  }
}

// The chart is the region screen's panel while it is open: a toast raised
// there keeps its time as on the region panel.
TEST_F(TripChart, AToastWithinItsTimeKeepsTheToastLineFromTheChartsNotice) {
  struct Case {
    const char* why;
    float timer;
    bool dirty;
    bool kept;
  };
  // The timer decides: 2.5 seconds left keep the text, and 0 gives the line to the chart's notice
  // whether UiDirty is set or not.
  const Case cases[] = {
      {"a toast within its time", 2.5f, true, true},
      {"a toast whose time ran out", 0.0f, true, false},
      {"a text set directly, without the toast's timer", 0.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(2);
    OnTheWay(3, 29, false);
    // Written straight into the control, so the text is there before the redraw whatever the timer
    // says, and only the redraw can replace it.
    scene->Control(Lit(lit::ToastLabelName))->text = "a toast";
    d->ToastTimer = c.timer;
    d->UiDirty = c.dirty;
    ASSERT_EQ(Refresh(), "no exception");
    EXPECT_EQ(Label(lit::ToastLabelName), c.kept ? "a toast" : Lit(lit::ChartTravellingNotice));
  }
}

TEST_F(TripChart, TheArrivalMovesTheCameraOnceAndLeavingItAppliesThePreset) {
  OnYear(2);
  ArrivedAt(3, kAtLocation);
  // Following was possible during the trip; the arrival has to end it, since the camera now
  // belongs above location 4 and no longer on the traveller.
  d->RegionZoomed = true;
  ASSERT_EQ(Refresh(), "no exception");
  ExpectNear(d->OrbitTarget, AboveAnchor4(), "above location 4");
  EXPECT_NEAR(d->OrbitPitch, 0.42f, kTolerance);
  EXPECT_NEAR(d->OrbitDistance, 4.4f, kTolerance);
  EXPECT_FALSE(d->RegionZoomed);

  // A value neither camera move would produce. If the second redraw moved the camera again, the
  // pitch would jump back to 0.42 and undo what the player had turned.
  d->OrbitPitch = 0.9f;
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_NEAR(d->OrbitPitch, 0.9f, kTolerance) << "the same face leaves the camera alone";

  // AtHome does not release the bound node, so it is cleared here; the next redraw then sees the
  // arrived flag still up with nothing bound, and that change of face moves the camera.
  e->TripNode = 0;
  AtHome();
  ASSERT_EQ(Refresh(), "no exception");
  EXPECT_FALSE(d->ChartArrived);
  // Leaving the arrival tilts to 0.55, lower than the 1.04 of opening and of the reset button, at
  // the same 29.5 distance as the reset.
  EXPECT_NEAR(d->OrbitPitch, 0.55f, kTolerance);
  EXPECT_NEAR(d->OrbitDistance, 29.5f, kTolerance);
  EXPECT_TRUE(Shown(Named(lit::ChartNodeText, 1)));
}

// ---- the traveller and the route ----

TEST_F(TripChart, TheTravellerMovesAlongTheLineByTheShareOfTheTripLeft) {
  // Mode 2 from node 1 to node 2: 72 units, 120 s; 29 s left and half a
  // second since the timer changed leave 28.5 / 120 = 0.2375 of the trip.
  struct Case {
    const char* why;
    bool returning;
    double sinceStamp;
    float progress;
  };
  // The time left is the timer less the time since its last change, which counts for one second at
  // most. A stamp 3 seconds old gives 29 - 1 = 28, so the traveller waits at 1 - 28 / 120 for the
  // next tick instead of running ahead. Returning uses the share left itself, 28.5 / 120 = 0.2375,
  // as its place on the line.
  const Case cases[] = {
      {"outbound", false, 0.5, 0.7625f},
      {"returning runs the line backwards", true, 0.5, 0.2375f},
      {"the timer just changed", false, 0.0, 1.0f - 29.0f / 120.0f},
      {"a stale stamp counts one second at most", false, 3.0, 1.0f - 28.0f / 120.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(1);
    e->Mode = 2;
    OnTheWay(2, 29, c.returning);
    d->ChartNode = 2;
    d->ChartArrived = false;
    now = 10.0;  // the run clock, seconds since start
    // The stamp is set back from the clock by the row's delay: 0.5 gives 9.5 on a clock of 10. The
    // chart sees only the difference between the two.
    d->ActivityStampTime = static_cast<float>(now - c.sinceStamp);
    ASSERT_EQ(Animate(), "no exception");
    const Vec3 at = At(Traveller());
    EXPECT_TRUE(Shown(Traveller()));
    ExpectNear(at, Lifted(Between(Node(1), Node(2), c.progress), 0.42f), "on the line");
    // Node 2 lies 2.68 units from node 1 along x, so the division is defined and gives the share
    // of the line directly, apart from the height added to the traveller.
    EXPECT_NEAR((at.x - Node(1).x) / (Node(2).x - Node(1).x), c.progress, kTolerance);
    EXPECT_NEAR(ScaleOf(Traveller()).x, 0.14f, kTolerance);
    const Vec3 line = rt::Vec3Subtract(Node(2), Node(1));
    // The traveller looks where it is going: from node 1 to node 2 on the way out, and along the
    // negated line on the way back, though the line itself keeps its ends.
    EXPECT_TRUE(Near(TurnOf(Traveller()), rt::QuatLookRotation(c.returning ? rt::Vec3Negate(line) : line,
                                                              Vec3{0, 1, 0})));
  }
}

// Each row takes one mode through three faces, on the way, arrived and choosing, and ends with the
// object hidden again, so no traveller of an earlier mode is left showing.
TEST_F(TripChart, EachModeTravelsAsItsOwnObjectAtItsOwnSize) {
  struct Case {
    int32_t mode;
    float onTheWay, arrived;
  };
  const Case cases[] = {{0, 0.25f, 0.048f}, {2, 0.14f, 0.023f}, {3, 0.11f, 0.023f}, {4, 0.14f, 0.023f}};
  for (const Case& c : cases) {
    e->Mode = c.mode;
    OnTheWay(2, 10, false);
    d->ChartNode = 2;
    d->ChartArrived = false;
    // Hidden first, so that the animation has to switch the mode's object on itself.
    Object(Traveller()).SetActive(false);
    ASSERT_EQ(Animate(), "no exception") << c.mode;
    EXPECT_TRUE(Shown(Traveller())) << c.mode;
    EXPECT_NEAR(ScaleOf(Traveller()).y, c.onTheWay, kTolerance) << c.mode;
    e->Activity = kAtLocation;
    // The animation reads this flag but the redraw is what normally sets it, so a test that runs
    // the animation alone must set it along with the activity.
    d->ChartArrived = true;
    ASSERT_EQ(Animate(), "no exception") << c.mode;
    EXPECT_NEAR(ScaleOf(Traveller()).y, c.arrived, kTolerance) << c.mode;
    // TripNode is still 2 here. The traveller must disappear because the activity is no longer a
    // trip or a stay, even though a node is bound.
    e->Activity = kAtHomeLocation;
    d->ChartArrived = false;
    ASSERT_EQ(Animate(), "no exception") << c.mode;
    EXPECT_FALSE(Shown(Traveller())) << c.mode << ": hidden while choosing";
  }
}

// With both ends on one node the line is a zero vector and the trip's time is 0, so a plain share
// or a normalized direction would divide zero by zero and give NaN.
TEST_F(TripChart, ATripOfNoLengthPutsTheTravellerAtItsEndInsteadOfNowhere) {
  // Bound to the year's own node: no distance, no time.
  for (bool returning : {false, true}) {
    OnYear(3);
    OnTheWay(3, 5, returning);
    d->ChartNode = 3;
    ASSERT_EQ(Animate(), "no exception") << returning;
    EXPECT_TRUE(Finite(At(Traveller()))) << returning << ": " << At(Traveller());
    // Both directions end on the same point, as start and end coincide; only the usual height of
    // 0.42 is added.
    ExpectNear(At(Traveller()), Lifted(Node(3), 0.42f), returning ? "returning" : "outbound");
    // A line of no length has no direction to look along, so the test asks for a usable turn and
    // not for a particular one.
    EXPECT_TRUE(Finite(TurnOf(Traveller()))) << returning;
  }
}

TEST_F(TripChart, ArrivedTheTravellerWaitsAboveLocationFourFacingTheView) {
  struct Case {
    const char* why;
    int32_t activity, timer;
    float h;
  };
  // The last column is the distance towards the viewer along z: 0.92 while waiting, 0.85 with 10
  // seconds of work left and 0.45 once the job is done, so the traveller stands closer to the
  // location at each stage.
  const Case cases[] = {
      {"at location 4 it stands at a fixed spot", kAtLocation, 30, 0.92f},
      {"at work it moves in as the timer runs down", kLocationWork, 10, 0.85f},
      {"the job done", kWorkFinished, 0, 0.45f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ArrivedAt(2, c.activity);
    e->ActivityTimer = c.timer;
    d->ChartNode = 2;
    d->ChartArrived = true;
    ASSERT_EQ(Animate(), "no exception");
    // Above the anchor the heights add up to 1.35 + 0.05 = 1.4, and stay so at every stage; only z
    // differs between the rows.
    ExpectNear(At(Traveller()), Vec3{AboveAnchor4().x, AboveAnchor4().y + 0.05f, AboveAnchor4().z + c.h}, "the spot");
    EXPECT_TRUE(Near(TurnOf(Traveller()), rt::QuatLookRotation(Vec3{0, 0, -1}, Vec3{0, 1, 0})));
  }
}

// With nothing bound, the route runs from the year's node 1 to the selected node 12, so the dots
// already preview a trip that has not been confirmed.
TEST_F(TripChart, TwelveRouteDotsSplitTheLineIntoThirteenFacingTheCameraUntilTheArrival) {
  OnYear(1);
  AtHome();
  d->ChartNode = 12;
  // A unit quaternion (0.01 + 0.04 + 0.09 + 0.86 = 1) that is far from the identity, so dots left
  // at their default turn would fail the comparison.
  scene->rig().transform.rotation = Quat{0.1f, 0.2f, 0.3f, 0.927362f};
  for (bool arrived : {false, true}) {
    d->ChartArrived = arrived;
    ASSERT_EQ(Animate(), "no exception");
    for (int32_t i = 0; i <= 11; ++i) {
      const std::string dot = Named(lit::RouteDotText, i);
      EXPECT_EQ(Shown(dot), !arrived) << i;
      // Dot i stands at (i + 1) / 13, from 1/13 to 12/13, so no dot covers either node. Places and
      // turns are checked on the arrived pass too, where the dots are hidden but still updated.
      ExpectNear(At(dot), Between(Node(1), Node(12), static_cast<float>(i + 1) / 13.0f), dot);
      EXPECT_TRUE(Near(TurnOf(dot), scene->rig().transform.rotation)) << i;
    }
  }
}

// ---- input ----

TEST_F(TripChart, AChoiceSelectsANodeOfThePageUnlessATargetIsBoundOrItIsTheCurrentNode) {
  struct Case {
    const char* why;
    int32_t year, page, bound;
    std::vector<int32_t> clicked;
    int32_t selected;
  };
  // The node is the page's offset plus the button's number: button 3 on page 20 selects 23. A
  // refused click leaves the 9 set below, and the bound row comes last because AtHome would not
  // release its target.
  const Case cases[] = {
      {"a node of the first page", 1, 0, 0, {5}, 5},
      {"the page's offset is added", 1, 20, 0, {3}, 23},
      {"the current node is refused", 4, 0, 0, {4}, 9},
      {"a refused click is taken and a later one still selects", 4, 0, 0, {4, 7}, 7},
      {"nothing while a target is bound", 1, 0, 9, {5}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(c.year);
    if (c.bound > 0) OnTheWay(c.bound, 20, false);
    else AtHome();
    d->ChartPage = c.page;
    d->ChartNode = 9;
    // All clicks of a row are pressed before the one frame, so the row with 4 and 7 shows that
    // refusing the first does not end the search through the buttons.
    for (int32_t k : c.clicked) ClickChoice(k);
    ASSERT_EQ(Input(), "no exception");
    EXPECT_EQ(d->ChartNode, c.selected);
    // Refused clicks must be taken as well; one left pending would select a node in a later frame,
    // for example once the target is released.
    for (int32_t k : c.clicked) EXPECT_FALSE(Pending(Choice(k))) << k;
  }
}

TEST_F(TripChart, EachClickLeavesClosesFollowsConfirmsOrStartsTheWayBackAsTheFaceAllows) {
  enum Face { kChoosing, kTravelling, kArrivedAt4, kArrivedAtWork };
  enum Outcome { kStays, kRegionView, kMapScreen, kSitesScreen };
  struct Case {
    const char* why;
    Face face;
    int32_t button;
    int32_t code;  // the action code the last redraw left
    int32_t level;
    Outcome outcome;
    std::vector<int32_t> sent;  // a confirmed code goes to the server
  };
  // The way back from node 3 sends 202, for the year's node 2, and not the 151 the chart had
  // stored. It needs the full 5 levels: level 5 starts it, level 4 sends nothing and opens the
  // screen of the site that has to be raised.
  const Case cases[] = {
      {"secondary leaves to the location view", kChoosing, lit::SecondaryButtonName, 203, 20, kRegionView, {}},
      {"the chart button leaves as well", kChoosing, lit::ChartButtonName, 203, 20, kRegionView, {}},
      {"bound, leaving closes the screen", kTravelling, lit::ChartButtonName, 203, 20, kMapScreen, {}},
      {"inspect with nothing bound goes to the location view", kChoosing, lit::InspectButtonName, 203, 20,
       kRegionView, {}},
      {"primary away from home leaves", kChoosing, lit::PrimaryButtonName, -6, 20, kRegionView, {}},
      {"primary with a trip code confirms it", kChoosing, lit::PrimaryButtonName, 203, 20, kStays, {203}},
      {"primary without an action closes", kArrivedAtWork, lit::PrimaryButtonName, 0, 20, kMapScreen, {}},
      {"region closes while choosing", kChoosing, lit::RegionButtonName, 203, 20, kMapScreen, {}},
      {"region toggles following while travelling", kTravelling, lit::RegionButtonName, 203, 20, kStays, {}},
      {"primary toggles following while travelling", kTravelling, lit::PrimaryButtonName, 203, 20, kStays, {}},
      {"inspect at location 4 starts the way back", kArrivedAt4, lit::InspectButtonName, 151, 5, kStays, {202}},
      {"inspect at location 4 short of the way back opens site 4", kArrivedAt4, lit::InspectButtonName, 151, 4,
       kSitesScreen, {}},
      {"inspect arrived elsewhere closes", kArrivedAtWork, lit::InspectButtonName, 0, 20, kMapScreen, {}},
      {"primary at location 4 confirms the job", kArrivedAt4, lit::PrimaryButtonName, 151, 20, kStays, {151}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(2);
    ConnectForRequests(vm, d);  // the way back reaches the server's answer
    // An earlier row may have started the way back, and the fixture's helpers for arriving do not
    // clear this flag.
    e->Returning = false;
    switch (c.face) {
      case kChoosing: e->TripNode = 0; AtHome(); break;
      case kTravelling: OnTheWay(3, 20, false); break;
      case kArrivedAt4: ArrivedAt(3, kAtLocation); break;
      case kArrivedAtWork: ArrivedAt(3, kLocationWork); break;
    }
    // The fields a redraw would have left are set by hand, so that a row tests the click alone and
    // can pair a face with a code of its choice.
    d->ChartNode = 3;
    d->ChartOpen = true;
    d->ChartArrived = c.face == kArrivedAt4 || c.face == kArrivedAtWork;
    d->RegionZoomed = false;
    d->RegionViewOn = true;
    d->ScreenMode = 2;
    // The click goes by this stored code and does not check the expedition again: in the row with
    // -6 the expedition is in fact at home, and the primary button still leaves.
    d->RegionActionCode = c.code;
    SiteFourLevel(c.level);
    sent.clear();
    Click(c.button);
    ASSERT_EQ(Input(), "no exception");
    switch (c.outcome) {
      // Staying needs both checks: leaving for the location view also keeps ScreenMode at 2, and
      // only RegionViewOn tells the two apart.
      case kStays: EXPECT_EQ(d->ScreenMode, 2); EXPECT_TRUE(d->RegionViewOn); break;
      case kRegionView:
        EXPECT_EQ(d->ScreenMode, 2);
        EXPECT_FALSE(d->RegionViewOn) << "switched off, for the refresh to switch the location view on";
        EXPECT_FALSE(d->ChartOpen);
        break;
      case kMapScreen: EXPECT_EQ(d->ScreenMode, 0); break;
      case kSitesScreen: EXPECT_EQ(d->ScreenMode, 3); EXPECT_EQ(d->SelectedSite, 4); break;
    }
    EXPECT_EQ(sent, c.sent);
    // Following may come on in just the two toggle rows; leaving the screen while bound must not
    // switch it on.
    EXPECT_EQ(d->RegionZoomed != 0, c.face == kTravelling && c.outcome == kStays);
    EXPECT_FALSE(Pending(Lit(c.button)));
  }
}

// Close, pause and overview act before the other buttons are looked at; the
// inspect, primary and region clicks are then all taken before the leave.
TEST_F(TripChart, TheScreenButtonsComeFirstAndTheThreeClicksAreTakenBeforeTheLeave) {
  struct Case {
    const char* why;
    int32_t first;
    int32_t screen;
    bool regionViewOn, threePending;
  };
  // In the first row close acts at once, so the leave never happens: the region view stays on and
  // the three clicks are still pending. In the second the leave acts after those three have been
  // taken, so they cannot fire on the next screen.
  const Case cases[] = {
      {"close acts before the leave, the three left for later", lit::CloseButtonName, 0, true, true},
      {"the leave acts, the three taken with it", lit::SecondaryButtonName, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AtHome();
    d->ChartOpen = true;
    d->RegionViewOn = true;
    d->ScreenMode = 2;
    Click(c.first);
    // In the second row this presses the same button again, which changes nothing, as a click is a
    // flag and not a count.
    Click(lit::SecondaryButtonName);
    for (int32_t b : {lit::InspectButtonName, lit::PrimaryButtonName, lit::RegionButtonName}) Click(b);
    ASSERT_EQ(Input(), "no exception");
    EXPECT_EQ(d->ScreenMode, c.screen);
    EXPECT_EQ(d->RegionViewOn != 0, c.regionViewOn);
    for (int32_t b : {lit::InspectButtonName, lit::PrimaryButtonName, lit::RegionButtonName})
      EXPECT_EQ(Pending(Lit(b)), c.threePending) << Lit(b);
    // The first row leaves clicks pending on purpose; without clearing them the second row would
    // start with presses of its predecessor.
    for (int32_t b : {lit::InspectButtonName, lit::PrimaryButtonName, lit::RegionButtonName, lit::SecondaryButtonName,
                      lit::CloseButtonName})
      scene->Control(Lit(b))->pressed = false;
  }
}

TEST_F(TripChart, OfflineTheWayBackIsAppliedToTheModelAndPaidBySiteFour) {
  OnYear(2);
  ArrivedAt(3, kAtLocation);
  // Without a connection the same click changes the model directly, so the trip has to be under
  // way as soon as the frame ends and the record of requests has to stay empty.
  d->Online = false;
  d->ChartNode = 3;
  d->ChartArrived = true;
  d->ScreenMode = 2;
  // More than the 5 levels needed, so the remainder of 9 - 5 = 4 shows that exactly one way is
  // charged, and not both or everything.
  SiteFourLevel(9);
  Click(lit::InspectButtonName);
  ASSERT_EQ(Input(), "no exception");
  EXPECT_EQ(e->Activity, kOnChartTrip);
  EXPECT_TRUE(e->Returning);
  EXPECT_EQ(At(d->State->WorldMap->SiteLevels, 4), 4) << "the way back's 5 levels paid";
  EXPECT_TRUE(sent.empty());
}

// The two toggles use different buttons, region to move in and inspect to move out, since both do
// the same while travelling.
TEST_F(TripChart, TheFollowToggleMovesInOnTheTravellerAndBackToTheChartsView) {
  OnYear(2);
  OnTheWay(3, 20, false);
  d->ChartNode = 3;
  d->ChartOpen = true;
  d->ScreenMode = 2;
  Click(lit::RegionButtonName);
  ASSERT_EQ(Input(), "no exception");
  EXPECT_TRUE(d->RegionZoomed);
  EXPECT_NEAR(d->OrbitDistance, 6.2f, kTolerance);
  ExpectNear(d->OrbitTarget, At(Traveller()), "the redraw's animation puts the target on the traveller");
  EXPECT_EQ(Label(lit::FollowLabelName), Lit(lit::ChartOverviewText));

  Click(lit::InspectButtonName);
  ASSERT_EQ(Input(), "no exception");
  EXPECT_FALSE(d->RegionZoomed);
  // Moving out restores pitch and target along with the distance, so nothing of the position on
  // the moving traveller remains.
  EXPECT_NEAR(d->OrbitPitch, 1.04f, kTolerance);
  EXPECT_NEAR(d->OrbitDistance, 29.5f, kTolerance);
  ExpectNear(d->OrbitTarget, {300, 0, 0}, "the preset's target");
  EXPECT_EQ(Label(lit::FollowLabelName), Lit(lit::ChartFollowText));
}

TEST_F(TripChart, TheWheelZoomsOnlyWhileTravellingOrArrivedWithinItsLimits) {
  struct Case {
    const char* why;
    bool travelling, arrived;
    float distance, wheel, pinch, want;
  };
  // Wheel first, then pinch, then the limits: 20 - 2 * 1.25 = 17.5, and a pinch of 2 halves it to
  // 8.75. From 4 the wheel would reach 1.5 and is held at 3; from 44 it would reach 46.5 and is
  // held at 45. A pinch of 0 means no pinch and must not be divided by.
  const Case cases[] = {
      {"choosing keeps the distance", false, false, 20, 2, 0, 20},
      {"travelling steps in by 1.25 a step", true, false, 20, 2, 0, 17.5f},
      {"arrived, a pinch divides after the wheel", false, true, 20, 2, 2, 8.75f},
      {"the nearest is 3", true, false, 4, 2, 0, 3},
      {"the farthest is 45", true, false, 44, -2, 0, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OnYear(2);
    if (c.travelling) OnTheWay(3, 20, false);
    else if (c.arrived) ArrivedAt(3, kLocationWork);
    else { e->TripNode = 0; AtHome(); }
    d->ChartArrived = c.arrived;
    d->ChartNode = 3;
    // Following is off in all rows, so zooming while travelling does not depend on it.
    d->RegionZoomed = false;
    d->OrbitDistance = c.distance;
    d->PinchScale = c.pinch;
    ASSERT_EQ(Input(c.wheel), "no exception");
    EXPECT_NEAR(d->OrbitDistance, c.want, kTolerance);
  }
}

TEST_F(TripChart, TheResetButtonReturnsToTheChartsViewOrAgainToTheArrival) {
  for (bool arrived : {false, true}) {
    SCOPED_TRACE(arrived ? "arrived" : "choosing");
    OnYear(2);
    if (arrived) ArrivedAt(3, kAtLocation);
    else { e->TripNode = 0; AtHome(); }
    d->ChartNode = 3;
    d->ChartArrived = arrived;
    // Values that belong to none of the chart's views, so both faces have to move the camera to
    // pass.
    d->OrbitPitch = 0.7f;
    d->OrbitDistance = 12;
    Click(lit::ResetCameraButtonName);
    ASSERT_EQ(Input(), "no exception");
    // The reset must leave the face as it was: on arrival the camera goes back above location 4,
    // not out to the whole chart.
    EXPECT_EQ(d->ChartArrived != 0, arrived);
    EXPECT_NEAR(d->OrbitPitch, arrived ? 0.42f : 1.04f, kTolerance);
    EXPECT_NEAR(d->OrbitDistance, arrived ? 4.4f : 29.5f, kTolerance);
  }
}

TEST_F(TripChart, AMissingExpeditionOrNodeRaisesTheNullReference) {
  // Renaming one node in the middle makes its lookup by name fail while the expedition is still
  // present, so the exception can only come from the node. This has to run before the expedition
  // is removed below.
  Object(Named(lit::ChartNodeText, 17)).SetName("gone");
  EXPECT_TRUE(IsNullReference(Refresh()));
  // From here the state has no expedition, and both opening and the animation must raise the
  // exception instead of drawing a chart without a trip.
  d->State->Expedition = nullptr;
  EXPECT_TRUE(IsNullReference(Open()));
  EXPECT_TRUE(IsNullReference(Animate()));
}

}  // namespace
}  // namespace orv::test
