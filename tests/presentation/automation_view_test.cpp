// The automation view over the generated scene: the slots renumbered and
// the counter written on every screen, the base map switched to the table
// rows only when the table flag changes, the offline report screen handed to
// its panel, and the automation screen's table: each category's status or
// slot or idle mark, the slot leads by the kind-18 count, the free text, the
// overdue upkeep and the primary action.
#include <algorithm>
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"

namespace orv::test {
namespace {

constexpr int32_t kMapObjects[7] = {lit::AutomationMap1Name, lit::AutomationMap2Name, lit::AutomationMap3Name,
                                    lit::AutomationMap4Name, lit::AutomationMap5Name, lit::AutomationMap6Name,
                                    lit::AutomationMap7Name};

class AutomationView : public ViewTest {
 protected:
  // Each test starts from a full base state of its own, so it may pause buildings or change counts
  // without putting them back.
  AutomationView() { d->State = FullBase(); }
  scr::GameState* state() { return d->State; }
  scr::LargeBuilding* kind17() { return d->State->Kind17Building; }
  scr::LargeBuilding* kind18() { return d->State->Kind18Building; }
  // 0 means that the category holds no slot; otherwise this is the number of its slot, counted
  // from 1.
  int32_t Slot(int32_t i) { return At(state()->Automation->Slots, i); }
  // The expected status comes from the game's own function, not from a table kept here; 0 stands
  // for ok.
  int32_t Status(int32_t i) { return bodies::GameState_CategoryStatus(vm, state(), i); }
  int32_t Idle() { return bodies::GameState_IdleCategoryCount(vm, state()); }

  std::string Refresh() { return Run(bodies::GameDirector_RefreshAutomationView); }
  // The screen is put on the director before the refresh, which takes no screen argument. In these
  // tests 0 is the base map, 4 a facility screen, 13 the automation screen and 15 the offline
  // report; the last two go with the table rows.
  std::string Refresh(int32_t screen) {
    d->ScreenMode = screen;
    return Refresh();
  }

  bool MapShown(int32_t k) { return Shown(Lit(kMapObjects[k])); }
  bool RowShown(int32_t i) { return Shown(Named(lit::AutomationRowText, i)); }
  bool StatusGroup(int32_t i) { return Shown(Named(lit::TableStatusGroupName, i)); }
  bool SlotGroup(int32_t i) { return Shown(Named(lit::TableSlotGroupName, i)); }
  bool IdleMark(int32_t i) { return Shown(Named(lit::TableIdleMarkName, i)); }

  // The map objects and rows as the base map shows them (table off) or as
  // the table shows them.
  void ExpectLayout(bool table, const char* why) {
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(MapShown(k), !table) << why << ", map object " << k;
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(RowShown(i), table) << why << ", row " << i;
  }

  // Paused producers, a paused large building and an unclaimed site give the
  // table statuses besides ok.
  void MixedStatuses() {
    state()->Kind6Producer->Paused = 1;
    state()->Kind14Building->Paused = 1;
  }

  // The offline report panel wrote the title.
  bool ReportTitle() { return Label(lit::PanelTitleName).rfind(Lit(lit::ReportTitleLead), 0) == 0; }
};

TEST_F(AutomationView, TheSlotsAreRenumberedAndTheCounterWrittenOnEveryScreen) {
  const struct {
    const char* why;
    int32_t screen, level;
  } cases[] = {
      {"the base map, level 2", 0, 2},
      {"a facility screen, level 1", 4, 1},
      {"the automation screen, level 3", 13, 3},
      {"the offline report, level 0: no slot", 15, 0},
  };
  for (const auto& c : cases) {
    // The Count of the kind-17 building is the level, and the level is the number of slots there
    // are to give.
    kind17()->Count = c.level;
    // Old marks in all ten places. The refresh has to clear them: at level 0 a single leftover 9
    // would be counted as a given slot.
    for (int32_t i = 0; i < 10; ++i) SetAt(state()->Automation->Slots, i, 9);
    ASSERT_EQ(Refresh(c.screen), "no exception") << c.why;
    const int32_t idle = Idle();
    // Slots go to idle categories, so the number given equals the level only while there are
    // enough of them. This guards the setup, not the view.
    ASSERT_GE(idle, c.level) << c.why << ": the case needs more idle categories than slots";
    int32_t given = 0;
    for (int32_t i = 0; i < 10; ++i) given += Slot(i) > 0 ? 1 : 0;
    EXPECT_EQ(given, c.level) << c.why;
    EXPECT_EQ(Label(lit::AutomationCounterName), Lit(lit::AutomationCounterLead) + std::to_string(c.level) +
                                                     Lit(lit::RatioSeparatorText) + std::to_string(idle))
        << c.why;
  }
}

// The layout follows the table flag and is made again only when the flag
// changes: an object switched by hand stays switched until then.
TEST_F(AutomationView, TheBaseMapAndTheRowsSwitchOnlyWhenTheTableFlagChanges) {
  struct Step {
    const char* why;
    int32_t screen;
    bool table, laidOut;
  };
  // The steps share one director and depend on their order: whether a step lays out follows from
  // the flag that the step before left behind.
  const std::vector<Step> steps = {
      {"the first refresh lays out for the base map", 0, false, true},
      {"another screen without the table: nothing switched", 4, false, false},
      {"the automation screen: the rows", 13, true, true},
      {"on to the offline report: the flag stays, nothing switched", 15, true, false},
      {"back to the base map: the map objects again", 0, false, true},
      {"the offline report first: the rows", 15, true, true},
  };
  for (const Step& s : steps) {
    // Hand-switched objects: undone by a layout, kept without one.
    Object(Lit(kMapObjects[3])).SetActive(s.table);
    // Both objects are set to the opposite of what a layout for this step would give. In the
    // second step, without a layout, row 7 is shown and map object 3 hidden by hand, and both must
    // stay so. In the third, row 7 is hidden and the map object shown, and the layout must turn
    // both around.
    Object(Named(lit::AutomationRowText, 7)).SetActive(!s.table);
    ASSERT_EQ(Refresh(s.screen), "no exception") << s.why;
    // The first step lays out although its table flag is false, so having no layout yet needs a
    // mark of its own beside the flag.
    EXPECT_TRUE(d->AutomationLayoutSet) << s.why;
    EXPECT_EQ(d->AutomationLayoutForTable != 0, s.table) << s.why;
    EXPECT_EQ(MapShown(3), s.laidOut ? !s.table : s.table) << s.why;
    EXPECT_EQ(RowShown(7), s.laidOut ? s.table : !s.table) << s.why;
    // Without a layout the two hand-switched objects are out of line on purpose, so the whole can
    // be checked only after one.
    if (s.laidOut) ExpectLayout(s.table, s.why);
  }
}

TEST_F(AutomationView, LeavingTheTableHidesEveryRowAndGroupOnce) {
  MixedStatuses();
  ASSERT_EQ(Refresh(13), "no exception");
  bool anyGroup = false;
  for (int32_t i = 0; i < 10; ++i) anyGroup = anyGroup || StatusGroup(i) || SlotGroup(i) || IdleMark(i);
  // Something must be shown first, or finding the groups hidden below would prove nothing.
  ASSERT_TRUE(anyGroup);
  ASSERT_EQ(Refresh(0), "no exception");
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_FALSE(StatusGroup(i) || SlotGroup(i) || IdleMark(i)) << "category " << i;
  }
  ExpectLayout(false, "back on the base map");
}

TEST_F(AutomationView, TheOfflineReportScreenHandsThePanelToTheReport) {
  const struct {
    const char* why;
    int32_t screen;
    bool report, untouched;
  } cases[] = {
      {"the base map: no panel", 0, false, true},
      {"the automation screen: the automation table", 13, false, false},
      {"the offline report: the report's panel, not the table", 15, true, false},
      {"a facility screen: no panel", 4, false, true},
  };
  for (const auto& c : cases) {
    // A mark in the title before each refresh. It tells three outcomes apart: still "before" when
    // no panel is written, the report's lead on screen 15, and some other text on screen 13.
    bodies::GameDirector_SetLabelText(vm, d, rt::Literal(lit::PanelTitleName), vm.NewStringUtf8("before"));
    ASSERT_EQ(Refresh(c.screen), "no exception") << c.why;
    EXPECT_EQ(ReportTitle(), c.report) << c.why << ": " << Label(lit::PanelTitleName);
    EXPECT_EQ(Label(lit::PanelTitleName) == "before", c.untouched) << c.why;
  }
}

// Each category shows its status group with the status text, or its slot
// group with the slot number, or its idle mark when ok without a slot.
TEST_F(AutomationView, EachCategoryShowsItsStatusItsSlotOrItsIdleMark) {
  const struct {
    const char* why;
    int32_t level, kind18;
    bool mixed;
  } cases[] = {
      {"two slots, one powered", 2, 1, true},
      {"three slots, none powered: every slot waits", 3, 0, false},
      {"one slot, powered", 1, 5, true},
      {"no slot: every ok category idle", 0, 0, true},
  };
  for (const auto& c : cases) {
    // Set both ways in each case, because the cases share one state and a pause from one would
    // reach the next.
    state()->Kind6Producer->Paused = c.mixed ? 1 : 0;
    state()->Kind14Building->Paused = c.mixed ? 1 : 0;
    kind17()->Count = c.level;
    kind18()->Count = c.kind18;
    ASSERT_EQ(Refresh(13), "no exception") << c.why;
    bool sawStatus = false, sawSlot = false, sawIdle = false;
    for (int32_t i = 0; i < 10; ++i) {
      const std::string at = std::string(c.why) + ", category " + std::to_string(i);
      const int32_t st = Status(i), s = Slot(i);
      EXPECT_EQ(Label(Named(lit::TableNameLabelName, i)), TextOf(bodies::GameDirector_CategoryName(vm, i))) << at;
      // The status and the slot choose exactly one of the three: a status other than 0 wins, then
      // a slot, and the idle mark is what remains.
      EXPECT_EQ(StatusGroup(i), st != 0) << at;
      EXPECT_EQ(SlotGroup(i), st == 0 && s > 0) << at;
      EXPECT_EQ(IdleMark(i), st == 0 && s == 0) << at;
      if (st != 0) {
        sawStatus = true;
        EXPECT_EQ(Label(Named(lit::TableStatusLabelName, i)),
                  TextOf(bodies::GameDirector_CategoryStatusText(vm, st)))
            << at;
      } else if (s > 0) {
        sawSlot = true;
        // Slot s is powered when s is at most the kind-18 count. With two slots and a count of 1,
        // slot 1 has the ready lead and slot 2 the waiting lead.
        const int32_t lead = s > c.kind18 ? lit::AutomationSlotWaitingLead : lit::AutomationSlotReadyLead;
        EXPECT_EQ(Label(Named(lit::TableSlotLabelName, i)), Lit(lead) + std::to_string(s)) << at;
      } else {
        sawIdle = true;
      }
    }
    if (c.mixed) { EXPECT_TRUE(sawStatus) << c.why; }
    EXPECT_EQ(sawSlot, c.level > 0) << c.why;
    EXPECT_TRUE(sawIdle) << c.why;
  }
}

TEST_F(AutomationView, TheSlotLeadTurnsAtTheKind18Count) {
  kind17()->Count = 3;
  const struct {
    int32_t kind18;
    // Indexed by the slot number less one; the level of 3 set above gives the slots 1 to 3.
    int32_t leads[3];
  } cases[] = {
      {0, {lit::AutomationSlotWaitingLead, lit::AutomationSlotWaitingLead, lit::AutomationSlotWaitingLead}},
      {1, {lit::AutomationSlotReadyLead, lit::AutomationSlotWaitingLead, lit::AutomationSlotWaitingLead}},
      {2, {lit::AutomationSlotReadyLead, lit::AutomationSlotReadyLead, lit::AutomationSlotWaitingLead}},
      {3, {lit::AutomationSlotReadyLead, lit::AutomationSlotReadyLead, lit::AutomationSlotReadyLead}},
  };
  for (const auto& c : cases) {
    kind18()->Count = c.kind18;
    ASSERT_EQ(Refresh(13), "no exception") << c.kind18;
    for (int32_t i = 0; i < 10; ++i) {
      const int32_t s = Slot(i);
      // A category without a slot has no slot text to compare, and its 0 would index the leads at
      // -1.
      if (s == 0) continue;
      EXPECT_EQ(Label(Named(lit::TableSlotLabelName, i)), Lit(c.leads[s - 1]) + std::to_string(s))
          << "kind-18 count " << c.kind18 << ", slot " << s;
    }
  }
}

TEST_F(AutomationView, ThePanelCountsSlotsAndCategoriesAndNamesWhatHoldsThemBack) {
  struct Case {
    const char* why;
    int32_t level, kind18, upkeepMinute, kind17Tile;
    bool waiting;  // fewer slots than idle categories
  };
  // Taken before the cases change it; the 0 in the last case stands for a building that is not
  // placed.
  const int32_t tile17 = kind17()->Tile;
  const std::vector<Case> cases = {
      {"fewer slots than idle categories: they wait", 2, 0, 0, tile17, true},
      {"the generator powers the slots", 2, 1, 0, tile17, true},
      {"more slots than idle categories: slots free", 12, 1, 0, tile17, false},
      {"as many slots as idle categories: none waits, none free", -1, 1, 0, tile17, false},
      {"upkeep overdue: the overdue text", 2, 1, 60, tile17, true},
      {"no control centre placed: build it", 0, 0, 0, 0, true},
  };
  for (const Case& c0 : cases) {
    Case c = c0;
    if (c.level < 0) c.level = Idle();  // -1: one slot per idle category
    kind17()->Count = c.level;
    kind17()->Tile = c.kind17Tile;
    kind18()->Count = c.kind18;
    state()->UpkeepMinute = c.upkeepMinute;
    ASSERT_EQ(Refresh(13), "no exception") << c.why;
    const int32_t idle = Idle();
    // The slots in use are the smaller of the two counts. With 12 slots and fewer idle categories,
    // each idle one is served and 12 - idle slots are free; with 2 slots and more idle categories,
    // both are in use and idle - 2 categories wait.
    const int32_t a = std::min(idle, c.level);
    ASSERT_EQ(idle > a, c.waiting) << c.why;
    const std::string lv = std::to_string(c.level);
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::AutomationTitleLead) + lv + Lit(lit::AutomationTitleSuffix))
        << c.why;
    EXPECT_EQ(Label(lit::PanelSubtitleName), std::to_string(a) + Lit(lit::RatioSeparatorText) + std::to_string(idle) +
                                                 Lit(lit::AutomationSubtitleSuffix))
        << c.why;
    // With as many slots as idle categories nothing waits, and the text is the one for free slots
    // with a count of 0.
    const std::string free = c.waiting ? std::to_string(idle - a) + Lit(lit::AutomationWaitingSuffix)
                                       : std::to_string(c.level - a) + Lit(lit::AutomationFreeSlotsSuffix);
    const std::string power = Lit(c.kind18 <= 0 ? lit::AutomationNoKind18Suffix : lit::AutomationKind18Suffix);
    // Among these cases 60 is the upkeep minute that counts as overdue, and it needs at least one
    // slot. The overdue text then replaces both the slot count and the power text.
    const bool overdue = c.upkeepMinute == 60 && c.level > 0;
    EXPECT_EQ(Label(lit::PanelStateName), overdue ? Lit(lit::AutomationOverdueText) : free + power) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName),
              Lit(c.kind17Tile > 0 ? lit::NeedsKind17PanelText : lit::AutomationBuildKind17Text))
        << c.why;
  }
}

TEST_F(AutomationView, AMissingAutomationOrKind17RaisesBeforeAnythingIsWritten) {
  bodies::GameDirector_SetLabelText(vm, d, rt::Literal(lit::AutomationCounterName), vm.NewStringUtf8("before"));
  scr::Automation* automation = state()->Automation;
  state()->Automation = nullptr;
  EXPECT_TRUE(IsNullReference(Refresh(13)));
  // Put back before the building is taken away, so each of the two refreshes lacks one part and
  // the raise can be laid to that part.
  state()->Automation = automation;
  state()->Kind17Building = nullptr;
  EXPECT_TRUE(IsNullReference(Refresh(13)));
  // The mark is still there and no layout was made, so both refreshes raised before they reached
  // the counter or the scene's layout.
  EXPECT_EQ(Label(lit::AutomationCounterName), "before");
  EXPECT_FALSE(d->AutomationLayoutSet);
}

}  // namespace
}  // namespace orv::test
