// The information panels of a director in the main scene, over hand-built
// states: the report line's routing of a sign to its groups and value label,
// both report pages and the switch between them, the control centre's panel
// and upgrade page, the storage-tier page at its thresholds and the goal
// detail. Labels are read by their literal names; a label a filler does not
// name keeps the mark every case starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

// The mark differs from an empty text on purpose: the report writes empty lines, and they must be
// told from labels that were not written.
const std::string kKept = "~";  // what every label holds before a call

// Every test follows one path: set fields of the state, the report or the expedition, run one
// filler through Call, and read the labels and groups back from the scene. Call puts the mark into
// all watched labels and shows all row groups first. A label that still holds the mark was
// therefore not written by this call, and a hidden group was hidden by it, whatever an earlier
// case has left behind.
class Panels : public DirectorTest {
 protected:
  Panels() {
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  static std::string N(int32_t n) { return std::to_string(n); }
  // Numbered objects are named by a common text and a number. The captions and values of a panel
  // count from 1 to 3, the rows of the table from 0 to 9.
  static std::string Row(int32_t family, int32_t i) { return Lit(family) + N(i); }
  std::string L(int32_t label) const { return scene->Label(Lit(label)); }
  std::string L(int32_t family, int32_t i) const { return scene->Label(Row(family, i)); }
  bool Shown(int32_t family, int32_t i) const { return scene->Object(Row(family, i))->active(); }

  // Every label the fillers may write gets the mark, every row group that a
  // case left in the scene is shown.
  void Mark() {
    for (int32_t label : {lit::PanelTitleName, lit::PanelSubtitleName, lit::PanelStateName, lit::PanelStatusName,
                          lit::PanelHintName, lit::ToastLabelName})
      scene->Control(Lit(label))->text = kKept;
    for (int32_t i = 1; i <= 3; ++i) {
      scene->Control(Row(lit::PanelCaptionName, i))->text = kKept;
      scene->Control(Row(lit::PanelValueName, i))->text = kKept;
    }
    for (int32_t i = 0; i < 10; ++i) {
      for (int32_t family : {lit::TableNameLabelName, lit::TableStatusLabelName, lit::TableSlotLabelName,
                             lit::TableDecreaseLabelName})
        scene->Control(Row(family, i))->text = kKept;
      // Groups are looked up with a check because some tests rename one to make the filler fail,
      // and Mark still has to work then. Hidden groups must be shown again, or a case could pass
      // on what the one before it had hidden.
      for (int32_t family : {lit::TableStatusGroupName, lit::TableSlotGroupName, lit::TableIdleMarkName})
        if (brennik::GameObject* group = scene->Object(Row(family, i))) group->SetActive(true);
    }
  }

  void Call(const std::function<void()>& f) {
    Mark();
    // Raised runs the filler and returns the text of its exception. The assertion leaves only
    // Call, so the checks of the calling test still run after a failure.
    ASSERT_EQ(Raised(vm, f), "no exception");
  }

  // The three accessors go through the director on every use, so they follow a state that a test
  // has swapped in.
  scr::GameState* S() const { return d->State; }
  scr::OfflineReport* R() const { return d->Report; }
  scr::Expedition* E() const { return d->State->Expedition; }

  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
};

// ---- one report line ----

// A line as the report shows it: the name, and the value in the label of
// its sign's group, which alone of the three is shown.
struct ShownLine {
  std::string name;
  std::string value;
  int32_t sign;
};

class ReportLines : public Panels {
 protected:
  // Checks line i against what it should show; the two value labels of the
  // other signs keep the mark.
  void Expect(int32_t i, const ShownLine& want, const std::string& why) {
    // The trace adds the case and the line to each failure, since a single case can check ten
    // lines.
    SCOPED_TRACE(why + ", line " + N(i));
    EXPECT_EQ(L(lit::TableNameLabelName, i), want.name);
    // The group names do not match their use here: a fall shows the idle mark group and writes the
    // decrease label. A line of -5 hides the status and slot groups, puts its text in the decrease
    // label and leaves the mark in the other two.
    EXPECT_EQ(Shown(lit::TableStatusGroupName, i), want.sign == 0);
    EXPECT_EQ(Shown(lit::TableSlotGroupName, i), want.sign > 0);
    EXPECT_EQ(Shown(lit::TableIdleMarkName, i), want.sign < 0);
    EXPECT_EQ(L(lit::TableStatusLabelName, i), want.sign == 0 ? want.value : kKept);
    EXPECT_EQ(L(lit::TableSlotLabelName, i), want.sign > 0 ? want.value : kKept);
    EXPECT_EQ(L(lit::TableDecreaseLabelName, i), want.sign < 0 ? want.value : kKept);
  }
  void ExpectLines(const std::vector<ShownLine>& lines, const std::string& why) {
    // The size is checked fatally because the loop below reads ten entries.
    ASSERT_EQ(lines.size(), 10u) << why;
    for (int32_t i = 0; i < 10; ++i) Expect(i, lines[i], why);
  }
  void Show(int32_t line, const std::string& name, const std::string& value, int32_t sign) {
    bodies::GameDirector_ShowOfflineReportObjects(vm, d, line, vm.NewStringUtf8(name), vm.NewStringUtf8(value), sign);
  }
};

TEST_F(ReportLines, TheSignPicksTheGroupShownAndTheLabelThatTakesTheValue) {
  const struct {
    int32_t line, sign;
    const char* why;
  } cases[] = {
      {0, -12, "a fall: the idle mark and the decrease label"},
      {0, 0, "no change: the status group and the status label"},
      {0, 7, "a rise: the slot group and the slot label"},
      {9, -1, "the last line, the smallest fall"},
      {9, 1, "the last line, the smallest rise"},
      {4, INT32_MIN, "the lowest sign is a fall"},
  };
  for (const auto& c : cases) {
    // The value is the same text for each sign, so the group and the label can only have been
    // chosen by the sign.
    Call([&] { Show(c.line, "name", "value", c.sign); });
    Expect(c.line, {"name", "value", c.sign}, c.why);
    // The neighbours are not touched.
    for (int32_t other : {c.line - 1, c.line + 1}) {
      if (other < 0 || other > 9) continue;
      EXPECT_EQ(L(lit::TableNameLabelName, other), kKept) << c.why;
      EXPECT_TRUE(Shown(lit::TableIdleMarkName, other)) << c.why;
    }
  }
}

TEST_F(ReportLines, ALineOfTenOrMoreDoesNothing) {
  for (int32_t line : {10, 11, INT32_MAX}) {
    Call([&] { Show(line, "name", "value", -1); });
    for (int32_t i = 0; i < 10; ++i) {
      EXPECT_EQ(L(lit::TableNameLabelName, i), kKept) << line;
      // A sign of -1 would hide the slot group on a real line, so a group still shown means that
      // the call returned before touching any row.
      EXPECT_TRUE(Shown(lit::TableSlotGroupName, i)) << line;
    }
  }
}

// Name, groups, value: a group that is missing stops the line after its name.
TEST_F(ReportLines, AMissingGroupRaisesAfterTheNameAndBeforeTheValue) {
  // Objects are found by name, so renaming one makes the filler's lookup fail while the object
  // itself stays in the scene.
  scene->Object(Row(lit::TableSlotGroupName, 3))->SetName("gone");
  // Mark is called on its own because Call accepts no exception, and here one is expected.
  Mark();
  EXPECT_EQ(Raised(vm, [&] { Show(3, "name", "value", 1); }),
            "System.NullReferenceException: Object reference not set to an instance of an object.");
  EXPECT_EQ(L(lit::TableNameLabelName, 3), "name");
  EXPECT_FALSE(Shown(lit::TableStatusGroupName, 3)) << "the status group comes before the slot group";
  EXPECT_TRUE(Shown(lit::TableIdleMarkName, 3)) << "the idle mark comes after the slot group";
  EXPECT_EQ(L(lit::TableSlotLabelName, 3), kKept);
}

// ---- the report's two pages ----

class Report : public ReportLines {
 protected:
  void SetDeltas(const std::vector<int32_t>& deltas) {
    // The list must hold ten entries, one for each line of page 0.
    for (int32_t j = 0; j < 10; ++j) SetAt(R()->Deltas, j, deltas[j]);
  }
  // The expected texts come from the same functions the panel uses. These tests therefore fix
  // which number goes into which label, not how a number is written.
  std::string Signed(int32_t n) { return TextOf(bodies::GameDirector_SignedNumberText(vm, n)); }
  std::string Title() { return Lit(lit::ReportTitleLead) + TextOf(bodies::OfflineReport_DurationText(vm, R())); }
  void Refresh(bool page1) {
    // The page has to be set before the call, since the filler chooses its branch by it.
    d->ReportPage = page1 ? 1 : 0;
    Call([&] { bodies::GameDirector_RefreshOfflineReportPanel(vm, d); });
  }
  // Page 1's three fixed lines.
  std::vector<ShownLine> Head(int32_t kind17, int32_t kind18, int32_t upkeepLiteral, int32_t upkeepSign) {
    // The first two lines take their sign from the number itself. The upkeep line shows a text, so
    // its sign is passed separately.
    return {{Lit(lit::ReportKind17LineText), Signed(kind17), kind17},
            {Lit(lit::Kind18CountCaption), Signed(kind18), kind18},
            {Lit(lit::UpkeepLineText), Lit(upkeepLiteral), upkeepSign}};
  }
  static std::vector<ShownLine> Then(std::vector<ShownLine> v, const std::vector<ShownLine>& more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
  }
  static std::vector<ShownLine> Empties(size_t upTo, std::vector<ShownLine> v) {
    while (v.size() < upTo) v.push_back({"", "", 0});
    return v;
  }
  ShownLine Completed(int32_t kind) {
    return {TextOf(bodies::GameDirector_FacilityKindName(vm, kind)), Lit(lit::ReportCompletedText), 1};
  }
  void Complete(std::initializer_list<int32_t> kinds) {
    // Kind k is bit k - 1: kinds 4 and 17 give 0x8 + 0x10000 = 0x10008. The mask is cleared first,
    // so a call replaces the earlier kinds and an empty list removes them all.
    R()->IdleKindsMask = 0;
    for (int32_t k : kinds) R()->IdleKindsMask |= 1 << (k - 1);
  }
};

TEST_F(Report, PageZeroShowsTheTenChangesAndItsOwnHeaderFooterAndSubtitle) {
  const struct {
    std::vector<int32_t> deltas;
    int32_t upkeepState;
    int32_t header;
    const char* why;
  } cases[] = {
      {{-12, 0, 7, 0, 0, 0, 0, 0, 0, 0}, 0, lit::ReportPage0Header, "a fall, no change and a rise"},
      {{1, 2, 3, 4, 5, -6, -7, -8, -9, -10}, 1, lit::ReportPage0Header, "every line its own delta; state 1 is no overdue"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, lit::ReportPage0OverdueHeader, "upkeep overdue now: its own header"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, lit::ReportPage0Header, "an unknown state is no overdue"},
  };
  // The ten deltas of a case fill the ten lines in index order, with the delta serving as both
  // text and sign. Only upkeep state 2 changes the header; 1 and the unknown 3 keep the ordinary
  // one.
  for (const auto& c : cases) {
    SetDeltas(c.deltas);
    R()->UpkeepState = c.upkeepState;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so no unit of the duration in the title is
    // 0.
    R()->SecondsAway = 3725;
    Refresh(false);
    EXPECT_EQ(L(lit::PanelTitleName), Title()) << c.why;
    EXPECT_EQ(L(lit::PanelHintName), Lit(lit::GeneralHintText)) << c.why;
    EXPECT_EQ(L(lit::PanelSubtitleName), Lit(lit::ReportPage0Subtitle)) << c.why;
    EXPECT_EQ(L(lit::PanelStateName), Lit(c.header)) << c.why;
    EXPECT_EQ(L(lit::PanelStatusName), Lit(lit::ReportPage0Action)) << c.why;
    EXPECT_EQ(L(lit::ToastLabelName), kKept) << c.why;
    // The table takes the place of the three caption and value pairs, so page 0 must leave them
    // alone.
    for (int32_t label : {lit::PanelCaptionName, lit::PanelValueName})
      for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(L(label, i), kKept) << c.why;
    std::vector<ShownLine> lines;
    for (int32_t j = 0; j < 10; ++j)
      lines.push_back({TextOf(bodies::GameDirector_ReportLineTypeText(vm, j)), Signed(c.deltas[j]), c.deltas[j]});
    ExpectLines(lines, c.why);
  }
}

TEST_F(Report, PageOneListsTheEventsInTheirOrderAndFillsTheRestWithEmptyLines) {
  const std::string nothingName = Lit(lit::ReportNothingName);
  const std::string nothingValue = Lit(lit::ReportNothingValue);
  struct Case {
    const char* why;
    int32_t upkeepState, kind17, kind18, activity, timer, option, base, main;
    std::vector<int32_t> kinds;
    int32_t toast;  // -1: the toast label is not written
    int32_t header, footer;
  };
  const std::vector<Case> cases = {
      {"nothing happened: the three fixed lines, the nothing line, six empty ones", 0, 0, 0, 0, 0, 0, 0, 0, {}, -1,
       lit::ReportPage1Header, lit::ReportPage1TurnAction},
      {"upkeep state 1: its text as a rise", 1, 2, -3, 0, 0, 0, 0, 0, {}, -1, lit::ReportPage1Header,
       lit::ReportPage1TurnAction},
      {"upkeep state 2: its text as a fall, the overdue header and footer", 2, -1, 1, 0, 0, 0, 0, 0, {}, -1,
       lit::ReportPage1OverdueHeader, lit::ReportPage1OverdueAction},
      {"an unknown upkeep state reads as state 0", 5, 0, 0, 0, 0, 0, 0, 0, {}, -1, lit::ReportPage1Header,
       lit::ReportPage1TurnAction},
      {"an expedition whose timer ran out: the report's own hint, the expedition footer", 0, 0, 0, 2, 0, 0, 0, 0, {},
       lit::ReportExpeditionHint, lit::ReportPage1Header, lit::ExpeditionFooterText},
      {"a travelling expedition: the travelling hint", 0, 0, 0, 3, 40, 0, 0, 0, {}, lit::TravellingHintText,
       lit::ReportPage1Header, lit::ExpeditionFooterText},
      {"an activity below 0 still takes line 3 but not the footer", 0, 0, 0, -1, 0, 0, 0, 0, {},
       lit::ReportExpeditionHint, lit::ReportPage1Header, lit::ReportPage1TurnAction},
      {"the overdue footer wins over the expedition", 2, 0, 0, 2, 5, 0, 0, 0, {}, lit::TravellingHintText,
       lit::ReportPage1OverdueHeader, lit::ReportPage1OverdueAction},
      {"a finished option, both level rises and two kinds, in that order", 0, 0, 0, 0, 0, 2, 1, 3, {4, 17}, -1,
       lit::ReportPage1Header, lit::ReportPage1TurnAction},
      {"level falls are not listed, so the nothing line shows", 0, 0, 0, 0, 0, 0, -1, -2, {}, -1,
       lit::ReportPage1Header, lit::ReportPage1TurnAction},
      {"eight kinds after an expedition: the first six, no nothing line", 0, 0, 0, 2, 0, 0, 0, 0,
       {1, 2, 3, 6, 10, 12, 14, 19}, lit::ReportExpeditionHint, lit::ReportPage1Header, lit::ExpeditionFooterText},
      {"every event at once: expedition, option, base, main, then kinds up to line 9", 0, 0, 0, 2, 0, 4, 2, 1,
       {5, 8, 13, 18}, lit::ReportExpeditionHint, lit::ReportPage1Header, lit::ExpeditionFooterText},
  };
  for (const Case& c : cases) {
    R()->UpkeepState = c.upkeepState;
    R()->Kind17LevelDelta = c.kind17;
    R()->Kind18CountDelta = c.kind18;
    R()->OptionFinished = c.option;
    R()->BaseLevelDelta = c.base;
    R()->MainFacilityLevelDelta = c.main;
    // The mask is cleared and then filled by a loop, because Complete takes an initializer list
    // and the case holds a vector.
    Complete({});
    for (int32_t k : c.kinds) R()->IdleKindsMask |= 1 << (k - 1);
    E()->Activity = c.activity;
    E()->ActivityTimer = c.timer;
    Refresh(true);

    // State 2 is the only fall. States 0 and 1 and any unknown value are shown as a rise, the
    // unknown one with the text of state 0.
    const int32_t upkeepText = c.upkeepState == 2   ? lit::UpkeepState2Text
                               : c.upkeepState == 1 ? lit::UpkeepState1Text
                                                    : lit::UpkeepState0Text;
    std::vector<ShownLine> lines = Head(c.kind17, c.kind18, upkeepText, c.upkeepState == 2 ? -1 : 1);
    // The line appears for any activity other than 0, while the footer needs one above 0. The case
    // with -1 is there to separate the two conditions.
    if (c.activity != 0)
      lines.push_back({TextOf(bodies::Expedition_ModeText(vm, E())), TextOf(bodies::GameDirector_TripStatusText(vm, d)), 1});
    if (c.option > 0)
      lines.push_back({TextOf(bodies::GameDirector_NoticeKindName(vm, c.option)), Lit(lit::ReportOptionFinishedText), 1});
    // Only rises are listed. A fall adds no line at all and does not count as an event either.
    if (c.base > 0) lines.push_back({Lit(lit::ReportBaseLevelLineText), Signed(c.base), 1});
    if (c.main > 0) lines.push_back({Lit(lit::ReportMainLevelLineText), Signed(c.main), 1});
    for (int32_t k : c.kinds) lines.push_back(Completed(k));
    // Still three lines here means that nothing happened. This has to be decided before the empty
    // lines are added.
    if (lines.size() == 3) lines.push_back({nothingName, nothingValue, 0});
    // Cuts off the kinds that have no line left; a shorter list keeps its length and is padded in
    // the next step.
    lines.resize(std::min<size_t>(lines.size(), 10));
    ExpectLines(Empties(10, lines), c.why);

    EXPECT_EQ(L(lit::PanelTitleName), Title()) << c.why;
    EXPECT_EQ(L(lit::PanelHintName), Lit(lit::GeneralHintText)) << c.why;
    EXPECT_EQ(L(lit::PanelSubtitleName), Lit(lit::ReportPage1Subtitle)) << c.why;
    EXPECT_EQ(L(lit::PanelStateName), Lit(c.header)) << c.why;
    EXPECT_EQ(L(lit::PanelStatusName), Lit(c.footer)) << c.why;
    // The hint follows the expedition's timer: at 0 the report has its own text, above 0 the
    // travelling one is used. Without an activity the toast label is not touched.
    EXPECT_EQ(L(lit::ToastLabelName), c.toast < 0 ? kKept : Lit(c.toast)) << c.why;
  }
}

// The order of the events, written out, so that a swap of two of them shows.
TEST_F(Report, PageOneWritesTheEventsInTheFixedOrder) {
  R()->OptionFinished = 1;
  R()->BaseLevelDelta = 2;
  R()->MainFacilityLevelDelta = 3;
  // Given in falling order on purpose: the page must still list kind 7 before kind 19, since the
  // mask holds no order.
  Complete({19, 7});
  E()->Activity = 3;
  Refresh(true);
  const std::vector<std::string> names = {
      TextOf(bodies::Expedition_ModeText(vm, E())), Lit(lit::Option1Name), Lit(lit::ReportBaseLevelLineText),
      Lit(lit::ReportMainLevelLineText), Lit(lit::Kind7Name), Lit(lit::ExpansionName), ""};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(L(lit::TableNameLabelName, 3 + i), names[i]) << "line " << 3 + i;
}

TEST_F(Report, TheOptionLineNamesOptionsOneTwoAndFourAndOptionThreeForAnyOther) {
  // The case with 5 shows the fallback: a number that has no name of its own gets the name of
  // option 3.
  const struct {
    int32_t option, name;
  } cases[] = {{1, lit::Option1Name}, {2, lit::Option2Name}, {3, lit::Option3Name}, {4, lit::Option4Name},
               {5, lit::Option3Name}};
  for (const auto& c : cases) {
    R()->OptionFinished = c.option;
    Refresh(true);
    EXPECT_EQ(L(lit::TableNameLabelName, 3), Lit(c.name)) << c.option;
    EXPECT_EQ(L(lit::TableSlotLabelName, 3), Lit(lit::ReportOptionFinishedText)) << c.option;
    EXPECT_EQ(L(lit::TableNameLabelName, 4), "") << "no nothing line after an option " << c.option;
  }
}

TEST_F(Report, ThePageSwitchRewritesEveryLineOfTheOtherPage) {
  SetDeltas({5, -5, 0, 0, 0, 0, 0, 0, 0, 1});
  Refresh(true);
  EXPECT_EQ(L(lit::TableNameLabelName, 3), Lit(lit::ReportNothingName));
  EXPECT_EQ(L(lit::PanelSubtitleName), Lit(lit::ReportPage1Subtitle));
  // The second call starts from the marks, so page 0 writes all ten lines itself.
  Refresh(false);
  EXPECT_EQ(L(lit::PanelSubtitleName), Lit(lit::ReportPage0Subtitle));
  for (int32_t j = 0; j < 10; ++j)
    EXPECT_EQ(L(lit::TableNameLabelName, j), TextOf(bodies::GameDirector_ReportLineTypeText(vm, j))) << j;
  EXPECT_EQ(L(lit::TableSlotLabelName, 0), Signed(5));
  EXPECT_EQ(L(lit::TableDecreaseLabelName, 1), Signed(-5));
  Refresh(true);
  EXPECT_EQ(L(lit::TableNameLabelName, 0), Lit(lit::ReportKind17LineText));
  EXPECT_EQ(L(lit::TableStatusLabelName, 9), "");
}

TEST_F(Report, AMissingReportOrRowRaisesAndKeepsWhatWasWritten) {
  const std::string nullRef = "System.NullReferenceException: Object reference not set to an instance of an object.";
  scene->Object(Row(lit::TableIdleMarkName, 4))->SetName("gone");
  Mark();
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_RefreshOfflineReportPanel(vm, d); }), nullRef);
  EXPECT_EQ(L(lit::PanelStateName), Lit(lit::ReportPage0Header));
  EXPECT_EQ(L(lit::TableNameLabelName, 4), TextOf(bodies::GameDirector_ReportLineTypeText(vm, 4)));
  EXPECT_EQ(L(lit::TableNameLabelName, 5), kKept);
  // The footer is written after the table, so a failure in any row leaves it unwritten, while the
  // header is already there.
  EXPECT_EQ(L(lit::PanelStatusName), kKept);

  // A missing delta array stops page 0 after its header, before line 0.
  scene->Object("gone")->SetName(Row(lit::TableIdleMarkName, 4));
  R()->Deltas = nullptr;
  Mark();
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_RefreshOfflineReportPanel(vm, d); }),
            "System.NullReferenceException: array access on null");
  EXPECT_EQ(L(lit::PanelStateName), Lit(lit::ReportPage0Header));
  EXPECT_EQ(L(lit::TableNameLabelName, 0), kKept);

  // This step comes last because the helpers above reach the report through the director. The
  // title needs the report's duration, so nothing is written before the exception.
  d->Report = nullptr;
  Mark();
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_RefreshOfflineReportPanel(vm, d); }), nullRef);
  EXPECT_EQ(L(lit::PanelTitleName), kKept);
}

// ---- the control centre ----

class Kind17 : public Panels {
 protected:
  // The control centre placed and built, at a level, with the counts of
  // kinds 14 and 15 and the upkeep clock.
  void Build(int32_t level, int32_t kind14, int32_t kind15, int32_t clock) {
    scr::LargeBuilding* b = S()->Kind17Building;
    // A placed building with no work left counts as built, and its count is its level. A test that
    // wants it under construction sets the work again after this call.
    b->Tile = Tile(kLargeSpots[3]);
    b->BuildWorkLeft = 0;
    b->Count = level;
    S()->Kind14Building->Count = kind14;
    S()->Kind15Building->Count = kind15;
    S()->UpkeepMinute = clock;
  }
  // Taken from the director's own function, so the panel tests check only that each value gets the
  // count of its own kind.
  std::string TimeLeft(int32_t count) { return TextOf(bodies::GameDirector_Kind17TimeLeftText(vm, d, count)); }
  std::string Countdown(int32_t seconds) {
    // The number is 60 minus the clock: a clock of 45 gives 15, and 59 gives 1. At 60 the time is
    // up and the overdue text takes its place.
    return Lit(lit::CountdownLeadText) + N(seconds) + Lit(lit::SecondsUnitText);
  }
  std::string Ratio(int32_t a, int32_t b) { return N(a) + Lit(lit::RatioSeparatorText) + N(b); }
};

TEST_F(Kind17, ThePanelShowsActivationBeforeTheFirstLevelAndTheUpkeepAfter) {
  const struct {
    int32_t level, kind14, kind15, clock;
    bool built, upgradeShown;
    // An empty text in a case stands for the countdown, which the loop works out from the clock.
    std::string state;
    int32_t caption3, status;
    int32_t amount;
    const char* why;
  } cases[] = {
      {0, 1, 5, 0, true, false, Lit(lit::Kind17NotReadyText), lit::Kind17ActivationCaption, lit::Kind17NeedKind14Action, 2,
       "one workshop too few"},
      {0, 2, 1, 0, true, false, Lit(lit::Kind17NotReadyText), lit::Kind17ActivationCaption, lit::Kind17NeedKind15Action, 2,
       "enough workshops, one mill too few"},
      {0, 2, 2, 0, true, false, Lit(lit::Kind17ReadyText), lit::Kind17ActivationCaption, lit::Kind17ActivateAction, 2,
       "both counts at 2: ready"},
      {0, 2, 2, 0, false, false, Lit(lit::Kind17NotReadyText), lit::Kind17ActivationCaption, lit::Kind17NeedKind15Action, 2,
       "counts enough but still under construction: the workshops are fine, so the mills are asked for"},
      {0, 2, 2, 0, true, true, Lit(lit::Kind17ReadyText), lit::Kind17ActivationCaption, lit::Kind17ActivateAction, 2,
       "the upgrade page needs a level above 0"},
      {3, 0, 0, 45, true, false, "", lit::Kind17UpkeepCaption, lit::Kind17RunningActionText, 3,
       "running at level 3, clock at 45: 15 seconds left"},
      {3, 0, 0, 0, true, false, "", lit::Kind17UpkeepCaption, lit::Kind17RunningActionText, 3, "clock at 0: 60 left"},
      {1, 0, 0, 30, true, false, "", lit::Kind17UpkeepCaption, lit::Kind17RunningActionText, 1,
       "level 1, the lowest running level"},
      {5, 0, 0, 59, true, false, "", lit::Kind17UpkeepCaption, lit::Kind17RunningActionText, 5, "one second left"},
      {3, 1, 9, 60, true, false, Lit(lit::Kind17OverdueText), lit::Kind17UpkeepCaption, lit::Kind17RunningActionText, 3,
       "clock at 60: overdue"},
  };
  for (const auto& c : cases) {
    Build(c.level, c.kind14, c.kind15, c.clock);
    // Overrides the finished state that Build has just set, so it must stand after that call.
    if (!c.built) S()->Kind17Building->BuildWorkLeft = 10;
    // Written for every case, because the director keeps the flag from one to the next.
    d->Kind17UpgradeShown = c.upgradeShown ? 1 : 0;
    Call([&] { bodies::GameDirector_RefreshKind17Panel(vm, d); });
    const std::string state = c.state.empty() ? Countdown(60 - c.clock) : c.state;
    EXPECT_EQ(L(lit::PanelStateName), state) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 1), Lit(lit::Kind14TimeCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 1), TimeLeft(c.kind14)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 2), Lit(lit::Kind15TimeCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 2), TimeLeft(c.kind15)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 3), Lit(c.caption3)) << c.why;
    // The same amount appears twice, once for each of the two kinds, each with its own suffix.
    EXPECT_EQ(L(lit::PanelValueName, 3),
              N(c.amount) + Lit(lit::Kind17FirstAmountSuffix) + N(c.amount) + Lit(lit::Kind17SecondAmountSuffix))
        << c.why;
    EXPECT_EQ(L(lit::PanelStatusName), Lit(c.status)) << c.why;
    // The large-building view wrote the title and the subtitle already.
    EXPECT_EQ(L(lit::PanelTitleName), kKept) << c.why;
    EXPECT_EQ(L(lit::PanelSubtitleName), kKept) << c.why;
    EXPECT_EQ(L(lit::ToastLabelName), kKept) << c.why;
  }
}

TEST_F(Kind17, AnActiveBuildingWithTheUpgradeShownGetsTheUpgradePageInstead) {
  Build(4, 9, 9, 10);
  d->Kind17UpgradeShown = 1;
  Call([&] { bodies::GameDirector_RefreshKind17Panel(vm, d); });
  // The ordinary panel leaves the subtitle alone, so this text alone proves that the other page
  // was drawn.
  EXPECT_EQ(L(lit::PanelSubtitleName), Lit(lit::Kind17RunningActionText));
  EXPECT_EQ(L(lit::PanelCaptionName, 1), Lit(lit::UpgradeLevelCaption));
  EXPECT_EQ(L(lit::PanelStatusName), Lit(lit::UpgradeActionText));
}

TEST_F(Kind17, TheUpgradePageShowsLevelPaymentsAndWhatTheNextLevelNeeds) {
  const struct {
    int32_t level, payments, kind14, kind15, clock;
    int32_t state;  // literal
    std::string value2, caption3, value3;
    const char* why;
  } cases[] = {
      {3, 2, 7, 7, 20, lit::UpgradeStateText, "2/3", "countdown", "requirement 7",
       "two payments, counts at the requirement: it can level"},
      {3, 2, 7, 6, 20, lit::UpgradeBlockedStateText, "2/3", "countdown", "requirement 7",
       "two payments, the mills one short: blocked"},
      {3, 2, 6, 7, 20, lit::UpgradeBlockedStateText, "2/3", "countdown", "requirement 7",
       "two payments, the workshops one short: blocked"},
      {3, 1, 0, 0, 50, lit::UpgradeStateText, "1/3", "countdown", "pending",
       "one payment: no block before the second, payments pending"},
      {1, 0, 0, 0, 0, lit::UpgradeStateText, "0/3", "countdown", "pending", "no payment at level 1"},
      {7, 2, 15, 15, 30, lit::UpgradeStateText, "2/3", "countdown", "requirement 15", "the last level before the top"},
      {8, 2, 0, 0, 30, lit::UpgradeTopStateText, "full", "upkeep", "top",
       "the top level: never blocked, the full text, its upkeep"},
      {8, 0, 0, 0, 60, lit::UpgradeOverdueText, "full", "overdue", "kind-14 short", "overdue at the top level"},
      {3, 1, 2, 9, 60, lit::UpgradeOverdueText, "1/3", "overdue", "kind-14 short",
       "overdue with fewer workshops than the level"},
      {3, 2, 3, 0, 60, lit::UpgradeOverdueText, "2/3", "overdue", "kind-15 short",
       "workshops at the level: the mills are short; overdue wins over blocked"},
  };
  for (const auto& c : cases) {
    Build(c.level, c.kind14, c.kind15, c.clock);
    // Build does not set the payments, so they are written here for each case.
    S()->UpkeepPayments = c.payments;
    Call([&] { bodies::GameDirector_RefreshKind17UpgradePanel(vm, d); });
    EXPECT_EQ(L(lit::PanelSubtitleName), Lit(lit::Kind17RunningActionText)) << c.why;
    EXPECT_EQ(L(lit::PanelStateName), Lit(c.state)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 1), Lit(lit::UpgradeLevelCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 1), Ratio(c.level, 8)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 2), Lit(lit::UpgradePaymentsCaption)) << c.why;
    // At the top level there is nothing left to pay for, so the full text replaces the ratio even
    // when payments are recorded.
    EXPECT_EQ(L(lit::PanelValueName, 2), c.value2 == "full" ? Lit(lit::StatusFullText) : Ratio(c.payments, 3)) << c.why;
    // The words in the table stand for texts that depend on the clock or the level; any word other
    // than the first two means the overdue caption.
    const std::string caption3 = c.caption3 == "countdown" ? Countdown(60 - c.clock)
                                 : c.caption3 == "upkeep"  ? Lit(lit::UpkeepLineText)
                                                           : Lit(lit::UpgradeOverdueCaption);
    EXPECT_EQ(L(lit::PanelCaptionName, 3), caption3) << c.why;
    std::string value3;
    if (c.value3 == "pending") value3 = Lit(lit::UpgradePaymentsPendingText);
    if (c.value3 == "top") value3 = N(c.level) + Lit(lit::UpgradeTopLevelSuffix);
    if (c.value3 == "kind-14 short") value3 = Lit(lit::UpgradeKind14ShortText);
    if (c.value3 == "kind-15 short") value3 = Lit(lit::UpgradeKind15ShortText);
    // The lead word with its space is 12 characters long, so substr(12) leaves the number:
    // "requirement 15" gives "15".
    if (c.value3.rfind("requirement ", 0) == 0)
      value3 = Lit(lit::UpgradeRequirementLead) + c.value3.substr(12) + Lit(lit::UpgradeRequirementSuffix);
    EXPECT_EQ(L(lit::PanelValueName, 3), value3) << c.why;
    EXPECT_EQ(L(lit::PanelStatusName), Lit(lit::UpgradeActionText)) << c.why;
    EXPECT_EQ(L(lit::PanelTitleName), kKept) << c.why;
  }
}

// ---- the storage tiers ----

TEST_F(Panels, TheStorageTierPageOffersTierTwoAndNamesTheFirstShortage) {
  const struct {
    int32_t tier, mainStock, kind6, kind7, kind13;
    std::string status;  // "need N main", "need N kind6", or "upgrade"
    const char* why;
  } cases[] = {
      {1, 200, 10, 0, 0, "need 40 main", "both short: the main stock is reported first"},
      {1, 239, 30, 0, 0, "need 1 main", "one below the main price"},
      {1, 240, 29, 0, 0, "need 1 kind6", "the main price met, one kind-6 unit short"},
      {1, 300, 10, 0, 0, "need 20 kind6", "the kind-6 shortage"},
      {1, 300, 30, 0, 0, "upgrade", "both met"},
      {1, 240, 30, 0, 0, "upgrade", "both exactly at their price"},
  };
  for (const auto& c : cases) {
    S()->StorageTier = c.tier;
    S()->MainStock = c.mainStock;
    S()->Kind6Producer->Stock = c.kind6;
    Call([&] { bodies::GameDirector_RefreshStorageTierPanel(vm, d); });
    EXPECT_EQ(L(lit::PanelSubtitleName), Lit(lit::Kind16TierActionText)) << c.why;
    EXPECT_EQ(L(lit::PanelStateName), Lit(lit::Tier1StateText)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 1), Lit(lit::Kind6StockCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 1), Lit(lit::Tier1FirstValue)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 2), Lit(lit::Tier1SecondCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 2), Lit(lit::Tier1SecondValue)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 3), Lit(lit::Tier1ThirdCaption)) << c.why;
    // The price is shown in full in every case, whatever is in stock; only the status line reacts
    // to the stocks.
    EXPECT_EQ(L(lit::PanelValueName, 3), "240" + Lit(lit::TierCostJoinerText) + "30" + Lit(lit::UnitKind6Text)) << c.why;
    std::string status = Lit(lit::Tier2UpgradeAction);
    if (c.status.rfind("need ", 0) == 0) {
      const bool main = c.status.find("main") != std::string::npos;
      // Takes the number between the two spaces: in "need 40 main" it starts at position 5, the
      // next space is at 7, and two characters are left.
      const std::string amount = c.status.substr(5, c.status.find(' ', 5) - 5);
      status = Lit(lit::NeedPrefixText) + amount + Lit(main ? lit::UnitMainText : lit::UnitKind6Text);
    }
    EXPECT_EQ(L(lit::PanelStatusName), status) << c.why;
    EXPECT_EQ(L(lit::PanelTitleName), kKept) << c.why;
  }
}

TEST_F(Panels, TheStorageTierPageAtTierTwoShowsTheThreeStocksAgainstTheirCaps) {
  const struct {
    int32_t kind6, kind7, kind13, mainStock;
    const char* why;
  } cases[] = {
      {120, 50, 60, 0, "stocks below their caps, no main stock: no shortage is named at the top tier"},
      {500, 300, 300, 1000, "every stock at its cap"},
  };
  for (const auto& c : cases) {
    S()->StorageTier = 2;
    // The three stocks differ in the first case, so two values written into each other's place
    // would show.
    S()->MainStock = c.mainStock;
    S()->Kind6Producer->Stock = c.kind6;
    S()->Kind7Producer->Stock = c.kind7;
    S()->Kind13Producer->Stock = c.kind13;
    Call([&] { bodies::GameDirector_RefreshStorageTierPanel(vm, d); });
    const std::string sep = Lit(lit::RatioSeparatorText);
    EXPECT_EQ(L(lit::PanelSubtitleName), Lit(lit::Kind16TierActionText)) << c.why;
    EXPECT_EQ(L(lit::PanelStateName), Lit(lit::Tier2StateText)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 1), Lit(lit::Kind6StockCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 1), N(c.kind6) + sep + "500") << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 2), Lit(lit::Kind7StockCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 2), N(c.kind7) + sep + "300") << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 3), Lit(lit::Kind13StockCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 3), N(c.kind13) + sep + "300") << c.why;
    EXPECT_EQ(L(lit::PanelStatusName), Lit(lit::Tier2ActionText)) << c.why;
  }
}

// ---- the goal detail ----

TEST_F(Panels, TheGoalDetailShowsEachCodesActionAndOnlyFiveCodesWriteAHint) {
  // A marker instead of the text itself: the trip's text depends on the expedition's fields, which
  // the loop sets only after the table is built.
  const std::string trip = "trip";
  const struct {
    int32_t code;
    int32_t specialTimer, mode, selectedClass;
    std::string action;  // a literal's text, or "trip"
    int32_t hint;        // -1: the toast keeps its text
    const char* why;
  } cases[] = {
      {7, 0, 0, 0, Lit(lit::Goals3To5AdviceText), -1, "7 is one of the others"},
      {8, 0, 0, 0, Lit(lit::Goal2AdviceText), -1, "8 shares goal 2's advice"},
      {9, 0, 0, 0, Lit(lit::Goal9ActionText), lit::Goal9HintText, "9 has a hint"},
      {10, 0, 0, 0, Lit(lit::Goal2AdviceText), -1, "10 shares goal 2's advice"},
      {11, 0, 0, 0, Lit(lit::Goals3To5AdviceText), -1, "11 is one of the others"},
      {12, 0, 0, 0, Lit(lit::Goals3To5AdviceText), -1, "12: the goals-3-to-5 advice, no hint"},
      {13, 0, 0, 0, Lit(lit::Goals3To5AdviceText), -1, "13 is one of the others"},
      {14, 0, 0, 0, Lit(lit::Goal14ActionText), -1, "14 its own action"},
      {15, 0, 0, 0, Lit(lit::Goal15ActionText), lit::Goal15HintText, "15 has a hint"},
      {16, 0, 0, 0, Lit(lit::Goal16ActionText), -1, "16 its own action"},
      {17, 0, 0, 0, Lit(lit::Goal14ActionText), -1, "17 shares goal 14's action"},
      {18, 2, 0, 0, Lit(lit::Goal18Stage2Text), lit::Goal18HintText, "18 at stage 2"},
      {18, 3, 0, 0, Lit(lit::Goal18OtherText), lit::Goal18HintText, "18 while the stage still counts down"},
      {18, 0, 0, 0, Lit(lit::Goal18OtherText), lit::Goal18HintText, "18 before any stage"},
      {19, 0, 2, 0, Lit(lit::Goal19ClassChosenText), lit::Goal19HintText, "19 with the expedition in mode 2"},
      {19, 0, 3, 0, Lit(lit::Goal19ClassChosenText), lit::Goal19HintText, "19 with the expedition in mode 3"},
      {19, 0, 0, 1, Lit(lit::Goal19ClassChosenText), lit::Goal19HintText, "19 with a class chosen"},
      {19, 0, 4, 0, Lit(lit::Goal19NoClassText), lit::Goal19HintText, "19 in mode 4 without a class"},
      {19, 0, 0, 0, Lit(lit::Goal19NoClassText), lit::Goal19HintText, "19 with nothing chosen"},
      {20, 0, 0, 0, trip, lit::Goal20HintText, "20: the trip"},
      {21, 0, 0, 0, Lit(lit::Goal21ActionText), -1, "21 its own action"},
      {22, 0, 0, 0, Lit(lit::Goals3To5AdviceText), -1, "any code above is one of the others"},
  };
  for (const auto& c : cases) {
    // All inputs are written for each case, including those its code does not use, so nothing is
    // carried over from the case before.
    E()->SpecialTimer = c.specialTimer;
    E()->Mode = c.mode;
    E()->SlotCount = 4;
    // An expedition under way gives code 20 real trip and status texts; the other codes must show
    // the same fixed state text in spite of it.
    E()->Activity = 3;
    E()->ActivityTimer = 12;
    S()->Fleet->SelectedClass = c.selectedClass;
    Call([&] { bodies::GameDirector_RefreshGoalDetail(vm, d, c.code); });
    const bool isTrip = c.code == 20;
    EXPECT_EQ(L(lit::PanelTitleName), Lit(lit::GoalDetailTitle)) << c.why;
    EXPECT_EQ(L(lit::PanelSubtitleName), kKept) << c.why;
    // Code 20 differs in three labels, the state, the third value and the footer, while the title
    // and the captions are common to all codes.
    EXPECT_EQ(L(lit::PanelStateName),
              isTrip ? TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d)) : Lit(lit::GoalDetailStateText))
        << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 1), Lit(lit::GoalSite4Caption)) << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 2), Lit(lit::GoalSlotCaption)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 2), "4") << c.why;
    EXPECT_EQ(L(lit::PanelCaptionName, 3), Lit(lit::StartCaptionText)) << c.why;
    EXPECT_EQ(L(lit::PanelValueName, 3), c.action == trip ? TextOf(bodies::GameDirector_TripStatusText(vm, d)) : c.action)
        << c.why;
    EXPECT_EQ(L(lit::PanelStatusName), Lit(isTrip ? lit::ExpeditionFooterText : lit::GoalDetailAction)) << c.why;
    EXPECT_EQ(L(lit::ToastLabelName), c.hint < 0 ? kKept : Lit(c.hint)) << c.why;
  }
}

TEST_F(Panels, TheGoalDetailShowsTheFourthSitesLevelOrThatItIsUnclaimed) {
  const struct {
    int32_t level;
    std::string shown;
    const char* why;
  } cases[] = {
      {-1, Lit(lit::GoalSite4UnclaimedText), "unclaimed"},
      {-2, Lit(lit::GoalSite4UnclaimedText), "any level below 0"},
      {0, "0", "claimed at level 0"},
      {37, "37", "a grown site"},
  };
  for (const auto& c : cases) {
    // The site is entry 4 of the levels. Any negative level counts as unclaimed, and 0 is already
    // a claimed site, so the limit lies between -1 and 0.
    SetAt(S()->WorldMap->SiteLevels, 4, c.level);
    // Code 12 is used because it writes no hint and does not depend on the expedition.
    Call([&] { bodies::GameDirector_RefreshGoalDetail(vm, d, 12); });
    EXPECT_EQ(L(lit::PanelValueName, 1), c.shown) << c.why;
  }
}

// ---- what the fillers leave alone ----

TEST_F(Panels, NoFillerChangesTheDirectorTheStateOrTheReport) {
  // The values set below lead the fillers into branches with much to show: an overdue upkeep, a
  // finished option, a level rise and a fall among the deltas.
  scr::GameState* state = FullBase();
  rt::StoreReference(d, d->State, state);
  state->Kind17Building->Count = 3;
  state->UpkeepMinute = 60;
  state->UpkeepPayments = 2;
  state->StorageTier = 1;
  state->Expedition->Activity = 3;
  R()->UpkeepState = 2;
  R()->OptionFinished = 2;
  R()->BaseLevelDelta = 1;
  // The lowest 19 bits, which are kinds 1 to 19; this is more than the page has lines for.
  R()->IdleKindsMask = 0x7ffff;
  SetAt(R()->Deltas, 0, -4);
  const struct {
    const char* name;
    std::function<void()> fill;
  } fillers[] = {
      {"report page 0", [&] { d->ReportPage = 0; bodies::GameDirector_RefreshOfflineReportPanel(vm, d); }},
      {"report page 1", [&] { d->ReportPage = 1; bodies::GameDirector_RefreshOfflineReportPanel(vm, d); }},
      {"kind-17 panel", [&] { bodies::GameDirector_RefreshKind17Panel(vm, d); }},
      {"upgrade page", [&] { bodies::GameDirector_RefreshKind17UpgradePanel(vm, d); }},
      {"storage tier", [&] { bodies::GameDirector_RefreshStorageTierPanel(vm, d); }},
      {"goal 19", [&] { bodies::GameDirector_RefreshGoalDetail(vm, d, 19); }},
      {"goal 20", [&] { bodies::GameDirector_RefreshGoalDetail(vm, d, 20); }},
  };
  for (const auto& f : fillers) {
    // The page change is a real change of the director. Running the entry once before the snapshot
    // keeps it from being taken for one made by the filler.
    f.fill();  // sets the page first
    // Not 0, so that a filler that restarts the toast time and one that clears it are both
    // noticed.
    d->ToastTimer = 0.5f;
    const std::vector<int64_t> before = Snapshot(d);
    Call(f.fill);
    // The whole snapshot is compared, so a write to a field that no other test looks at is found
    // here too.
    EXPECT_EQ(Snapshot(d), before) << f.name;
    // A hint goes into the toast line directly: no toast time starts.
    EXPECT_EQ(d->ToastTimer, 0.5f) << f.name;
  }
}

}  // namespace
}  // namespace orv::test
