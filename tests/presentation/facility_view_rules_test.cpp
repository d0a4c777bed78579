// The rules of the single facilities' views that are tried in turn: the
// producers' status, the name labels, the kind-8 facility's station markers,
// worker rows and hiring, and the main facility's selection and options.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "presentation/facility_view_scene.hpp"

namespace orv::test {
namespace {

// The tests take a fresh base for each row, set the fields that matter, choose the screen and call
// one facility's refresh directly, then compare the labels. Since the views try their rules in
// turn, many rows make two conditions true at once; the expected text then shows which rule comes
// first, so reordering the checks in a view fails here.
class FacilityViewRules : public FacilityViewTest {
 public:
  // Supply that covers the demand, or falls far short of it.
  void Supply(scr::GameState* s, bool covered) {
    s->BaseCore->SurplusStore = covered ? 60 : 0;
    s->BaseLevel = covered ? 1 : 100;
    const int32_t percent = bodies::BaseCore_CycleProgressPercent(vm, s->BaseCore, s);
    ASSERT_EQ(percent >= 100, covered) << percent;
  }
  // n is the amount still missing, not the price: with 30 in store and a price of 35 the text asks
  // for 5.
  std::string Need(int32_t n, int32_t unit) { return Lit(lit::NeedPrefixText) + Num(n) + Lit(unit); }
};

TEST_F(FacilityViewRules, ABuiltProducersStatusIsTheFirstRuleThatHolds) {
  // set changes the fresh base it is given, and state gives the text expected on the state line.
  struct Case {
    const char* why;
    int32_t kind;
    std::function<void(scr::GameState*)> set;
    std::function<std::string()> state;
  };
  // These take the base as an argument because each row gets a new one; a producer fetched once up
  // front would belong to an old base.
  auto k6 = [](scr::GameState* s) { return s->Kind6Producer; };
  auto k7 = [](scr::GameState* s) { return s->Kind7Producer; };
  auto k13 = [](scr::GameState* s) { return s->Kind13Producer; };
  // The order is paused, full, missing input, then the supply. Kind 6 needs 3 main stock, so 2 is
  // short and 3 is enough. Kind 7 asks for the first site at level 2 before it looks at its kind-6
  // units, and kind 13 for the second site at level 3. Kinds 6 and 7 have separate texts for
  // missing input, and the full text is shared.
  const std::vector<Case> cases = {
      {"kind 6: paused wins over a full store and missing input", 6,
       [&](scr::GameState* s) { k6(s)->Paused = 1, k6(s)->Stock = 250, s->MainStock = 0; },
       [] { return Lit(lit::ProducerPausedStatus); }},
      {"kind 6: a full store wins over missing input", 6,
       [&](scr::GameState* s) { k6(s)->Stock = 250, s->MainStock = 2; }, [] { return Lit(lit::StockFullText); }},
      {"kind 6: above the cap is full too", 6, [&](scr::GameState* s) { k6(s)->Stock = 251; },
       [] { return Lit(lit::StockFullText); }},
      {"kind 6: storage tier 2 raises the cap to 500", 6,
       [&](scr::GameState* s) { k6(s)->Stock = 499, s->StorageTier = 2, s->MainStock = 2; },
       [] { return Lit(lit::Kind6InputText); }},
      {"kind 6: storage tier 1 keeps the cap of 250", 6,
       [&](scr::GameState* s) { k6(s)->Stock = 250, s->StorageTier = 1; }, [] { return Lit(lit::StockFullText); }},
      {"kind 6: missing input wins over covered supply", 6,
       [&](scr::GameState* s) { s->MainStock = 2, s->BaseCore->SurplusStore = 60; },
       [] { return Lit(lit::Kind6InputText); }},
      {"kind 6: 3 main stock is enough input; supply covered", 6,
       [&](scr::GameState* s) { s->MainStock = 3, s->BaseCore->SurplusStore = 60; },
       [] { return Lit(lit::Kind6ProducingText); }},
      {"kind 6: supply short", 6, [&](scr::GameState* s) { s->BaseLevel = 100; },
       [] { return Lit(lit::SupplyWaitingText); }},
      {"kind 7: its own paused status", 7, [&](scr::GameState* s) { k7(s)->Paused = 1, k7(s)->Stock = 150; },
       [] { return Lit(lit::Kind7PausedStatus); }},
      {"kind 7: full wins over the first site below level 2", 7, [&](scr::GameState* s) { k7(s)->Stock = 150; },
       [] { return Lit(lit::StockFullText); }},
      {"kind 7: the first site below level 2 wins over missing kind-6 units", 7,
       [&](scr::GameState* s) { k7(s)->Stock = 149; }, [] { return Lit(lit::Kind7SiteText); }},
      {"kind 7: full supply but no kind-6 units: the input text, not the producing text", 7,
       [&](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 1, 2), s->BaseCore->SurplusStore = 60; },
       [] { return Lit(lit::Kind7InputText); }},
      {"kind 7: one kind-6 unit is enough; supply covered", 7,
       [&](scr::GameState* s) {
         // Meets each of kind 7's conditions in turn, the site's level, one input unit and the
         // supply, so that no earlier rule can take the line.
         SetAt(s->WorldMap->SiteLevels, 1, 2), k6(s)->Stock = 1, s->BaseCore->SurplusStore = 60;
       },
       [] { return Lit(lit::Kind7ProducingText); }},
      {"kind 13: the shared paused status", 13, [&](scr::GameState* s) { k13(s)->Paused = 1; },
       [] { return Lit(lit::ProducerPausedStatus); }},
      {"kind 13: exactly at the cap is full", 13, [&](scr::GameState* s) { k13(s)->Stock = 150; },
       [] { return Lit(lit::StockFullText); }},
      {"kind 13: above the cap is not full", 13, [&](scr::GameState* s) { k13(s)->Stock = 151; },
       [] { return Lit(lit::Kind13SiteText); }},
      {"kind 13: the second site below level 3", 13, [&](scr::GameState* s) { SetAt(s->WorldMap->SiteLevels, 2, 2); },
       [] { return Lit(lit::Kind13SiteText); }},
      {"kind 13: producing shows its step count of 4", 13,
       [&](scr::GameState* s) {
         // A step counter of 2 is shown against the 4 steps of kind 13, as "2", the separator and
         // "4".
         SetAt(s->WorldMap->SiteLevels, 2, 3), k13(s)->StepCounter = 2, s->BaseCore->SurplusStore = 60;
       },
       [] { return Lit(lit::Kind13StepLead) + "2" + Lit(lit::RatioSeparatorText) + "4" + Lit(lit::SecondsUnitText); }},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    // All three producers are placed, whichever is under test, so no row ends up with the text of
    // an unplaced one. The spots are written before set runs, which leaves set the last word.
    s->Kind6Producer->Tile = Tile(kKind6Spot);
    s->Kind7Producer->Tile = Tile(kKind7Spot);
    s->Kind13Producer->Tile = Tile(kKind13Spot);
    c.set(s);
    // Screens 4, 5 and 11 belong to kinds 6, 7 and 13; the screen has to match the refresh called
    // below for the panel to describe that producer.
    d->ScreenMode = c.kind == 6 ? 4 : c.kind == 7 ? 5 : 11;
    if (c.kind == 6) bodies::GameDirector_RefreshKind6ProducerView(vm, d);
    if (c.kind == 7) bodies::GameDirector_RefreshKind7ProducerView(vm, d);
    if (c.kind == 13) bodies::GameDirector_RefreshKind13ProducerView(vm, d);
    EXPECT_EQ(Label(lit::PanelStateName), c.state()) << c.why;
  }
}

TEST_F(FacilityViewRules, ProducerPanelsShowTheirStoreCostsAndActions) {
  // value2 is the output line, and value3 is the cost while placing and the stock against its cap
  // once built. boost is the main facility's boost and improved its second option.
  struct Case {
    const char* why;
    int32_t kind;
    bool placed, paused, boost, improved;
    int32_t tier;
    std::string value2, value3, status;
  };
  const std::string sec = Lit(lit::SecondsUnitText), dur = Lit(lit::DurationSuffixText),
                    sep = Lit(lit::RatioSeparatorText);
  // The boost takes 2 off the work and nothing off the price: kind 6 goes from 8 to 6 at a price
  // of 50 either way. The caps also depend on the storage tier: kind 7 holds 150 at tier 0 and 300
  // at tier 2, while kind 13 still holds 150 at tier 1.
  const std::vector<Case> cases = {
      {"kind 6 placing: cost 50 and 8", 6, false, false, false, false, 0, Lit(lit::Kind6OutputLead) + "2" + sec,
       "50" + Lit(lit::BuildCostUnitText) + "8" + dur, Lit(lit::Kind6BuildText)},
      {"kind 6 placing with the boost: 2 less; option 2 improves the output line", 6, false, false, true, true, 0,
       Lit(lit::Kind6ImprovedOutputLead) + "2" + sec, "50" + Lit(lit::BuildCostUnitText) + "6" + dur,
       Lit(lit::Kind6BuildText)},
      {"kind 7 placing: cost 60 and 10", 7, false, false, false, false, 0, Lit(lit::Kind7OutputLead) + "3" + sec,
       "60" + Lit(lit::BuildCostUnitText) + "10" + dur, Lit(lit::Kind7BuildText)},
      {"kind 13 placing: cost 70, its own unit, 8 with the boost", 13, false, false, true, false, 0,
       Lit(lit::Kind13OutputLead) + "4" + sec, "70" + Lit(lit::SecondCostUnitText) + "8" + dur,
       Lit(lit::Kind6BuildText)},
      {"kind 6 built, paused: the resume action", 6, true, true, false, false, 0, Lit(lit::Kind6OutputLead) + "2" + sec,
       "0" + sep + "250", Lit(lit::ProducerPausedAction)},
      {"kind 7 built at tier 2: cap 300, its own actions", 7, true, false, false, false, 2,
       Lit(lit::Kind7OutputLead) + "3" + sec, "0" + sep + "300", Lit(lit::Kind7RunningAction)},
      {"kind 7 built, paused", 7, true, true, false, false, 0, Lit(lit::Kind7OutputLead) + "3" + sec, "0" + sep + "150",
       Lit(lit::Kind7PausedAction)},
      {"kind 13 built at tier 1: cap 150", 13, true, false, false, false, 1, Lit(lit::Kind13OutputLead) + "4" + sec,
       "0" + sep + "150", Lit(lit::ProducerRunningAction)},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->MainFacility->Boost = c.boost;
    // Option n is bit n - 1, so 3 stands for options 1 and 2 together.
    s->MainFacility->OptionBits = c.improved ? 3 : 0;
    s->StorageTier = c.tier;
    // One spot serves whichever producer the row is about, since just one is placed; tile 0 leaves
    // it unplaced and so brings up the cost.
    const int32_t tile = c.placed ? Tile(kKind6Spot) : 0;
    // The comma makes both assignments one statement, so both depend on the if although there are
    // no braces.
    if (c.kind == 6) s->Kind6Producer->Tile = tile, s->Kind6Producer->Paused = c.paused;
    if (c.kind == 7) s->Kind7Producer->Tile = tile, s->Kind7Producer->Paused = c.paused;
    if (c.kind == 13) s->Kind13Producer->Tile = tile, s->Kind13Producer->Paused = c.paused;
    d->ScreenMode = c.kind == 6 ? 4 : c.kind == 7 ? 5 : 11;
    if (c.kind == 6) bodies::GameDirector_RefreshKind6ProducerView(vm, d);
    if (c.kind == 7) bodies::GameDirector_RefreshKind7ProducerView(vm, d);
    if (c.kind == 13) bodies::GameDirector_RefreshKind13ProducerView(vm, d);
    EXPECT_EQ(Value(2), c.value2) << c.why;
    EXPECT_EQ(Value(3), c.value3) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), c.status) << c.why;
    // Before placing, the third caption names the cost, with a text of its own for kind 13;
    // afterwards it names the stock, with one text for each kind.
    const int32_t caption = !c.placed     ? (c.kind == 13 ? lit::Kind13CostCaption : lit::CostCaptionText)
                            : c.kind == 6 ? lit::Kind6StockCaption
                            : c.kind == 7 ? lit::Kind7StockCaption
                                          : lit::Kind13StockCaption;
    EXPECT_EQ(Caption(3), Lit(caption)) << c.why;
  }
}

TEST_F(FacilityViewRules, APlacementRefusedForTheKind13ProducerNamesTheMissingSecondSite) {
  struct Case {
    const char* why;
    int32_t siteLevel;
    int32_t status;
  };
  // A level of -1 is an unclaimed site. Level 0 is already claimed, so the view has to test for a
  // level below zero and not for zero.
  const std::vector<Case> cases = {
      {"site 2 unclaimed", -1, lit::Kind13SiteMissingText},
      {"site 2 claimed: the spot is refused", 0, lit::PlacementRefusedStatusText},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    SetAt(s->WorldMap->SiteLevels, 2, c.siteLevel);
    // Both rows are refused with the same text, so the different status lines can come from the
    // site's level alone.
    refusal = lit::NeedsSite2Text;
    d->ScreenMode = 11;
    bodies::GameDirector_RefreshKind13ProducerView(vm, d);
    // The state line repeats the refusal in both rows; the status line below is what changes.
    EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::NeedsSite2Text)) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status)) << c.why;
  }
}

TEST_F(FacilityViewRules, TheMapLabelsFollowTheFacilitysStageOnEveryScreen) {
  // placed, queued and screen are the three things a label may depend on; a facility counts as
  // being placed when its own screen is open and it has no tile.
  struct Case {
    const char* why;
    int32_t kind, screen;
    bool placed, queued;
    std::string label;
  };
  // Kinds 6, 7 and 8 look at the tile first, then at the screen, and otherwise offer the build.
  // Kind 13 goes another way: placing, then queued, then its name, so it shows its name whether it
  // stands or not, and the queued text even while it stands.
  const std::vector<Case> cases = {
      {"kind 6 placed", 6, 0, true, false, Lit(lit::Kind6Name)},
      {"kind 6 placing", 6, 4, false, false, Lit(lit::ProducerPlacingText)},
      {"kind 6 neither", 6, 0, false, false, Lit(lit::Kind6BuildText)},
      {"kind 7 placed", 7, 5, true, false, Lit(lit::Kind7PlacedLabel)},
      {"kind 7 placing", 7, 5, false, false, Lit(lit::Kind7PlacingText)},
      {"kind 7 neither", 7, 4, false, false, Lit(lit::Kind7BuildText)},
      {"kind 8 placed", 8, 0, true, false, Lit(lit::Kind8PlacedLabel)},
      {"kind 8 placing", 8, 6, false, false, Lit(lit::Kind8PlacingText)},
      {"kind 8 neither", 8, 0, false, false, Lit(lit::Kind8BuildText)},
      {"kind 13 placing wins over queued", 13, 11, false, true, Lit(lit::ProducerPlacingText)},
      {"kind 13 queued", 13, 0, false, true, Lit(lit::Kind13QueuedText)},
      {"kind 13 placed and another queued: the queued text, the tile is not looked at", 13, 0, true, true,
       Lit(lit::Kind13QueuedText)},
      {"kind 13 placed, nothing queued: its name", 13, 0, true, false, Lit(lit::Kind13Name)},
      {"kind 13 neither: its name", 13, 0, false, false, Lit(lit::Kind13Name)},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    d->ScreenMode = c.screen;
    const int32_t tile = c.placed ? Tile(kKind6Spot) : 0;
    // A queue entry is the kind times 8192 plus the tile. The tile used here is not the facility's
    // own spot, which keeps the entry apart from a placed facility.
    if (c.queued) SetAt(s->BuildQueue->Entries, 0, c.kind * 8192 + Tile(kKind7Spot));
    // The stock is set even for an unplaced producer, because its label is checked in those rows
    // too and must show 17 at each stage.
    if (c.kind == 6) s->Kind6Producer->Tile = tile, s->Kind6Producer->Stock = 17;
    if (c.kind == 7) s->Kind7Producer->Tile = tile, s->Kind7Producer->Stock = 17;
    if (c.kind == 13) s->Kind13Producer->Tile = tile, s->Kind13Producer->Stock = 17;
    if (c.kind == 8) s->Kind8Facility->Tile = tile;
    // Kind 8 is the default here and has no stock label, so -1 tells the check below to leave the
    // stock out.
    int32_t nameLabel = lit::Kind8NameLabel, stockLabel = -1;
    // Chooses the two labels and runs the refresh in one comma expression, so all three belong to
    // this if.
    if (c.kind == 6)
      nameLabel = lit::Kind6NameLabel, stockLabel = lit::Kind6StockLabel,
      bodies::GameDirector_RefreshKind6ProducerView(vm, d);
    if (c.kind == 7)
      nameLabel = lit::Kind7NameLabel, stockLabel = lit::Kind7StockLabel,
      bodies::GameDirector_RefreshKind7ProducerView(vm, d);
    if (c.kind == 13)
      nameLabel = lit::Kind13NameLabel, stockLabel = lit::Kind13StockLabel,
      bodies::GameDirector_RefreshKind13ProducerView(vm, d);
    if (c.kind == 8) bodies::GameDirector_RefreshKind8FacilityView(vm, d);
    EXPECT_EQ(Label(nameLabel), c.label) << c.why;
    if (stockLabel >= 0) { EXPECT_EQ(Label(stockLabel), "17") << c.why; }
  }
}

TEST_F(FacilityViewRules, TheMainFacilityLabelIsTheFirstRuleThatHolds) {
  // tile is a yes or no here, turned into the main facility's spot below; work is the building
  // work left, and timer belongs to the running option.
  struct Case {
    const char* why;
    int32_t screen, tile, work, option, timer;
    bool queued;
    std::string label;
  };
  const std::string sec = Lit(lit::SecondsUnitText);
  // The order is a running option, built, under construction, placing, queued and then the offer
  // to build. The second row has a queued entry as well and still reads as built, and the third
  // counts its 5 units of work and ignores the queue.
  const std::vector<Case> cases = {
      {"an option runs: wins over built", 0, 1, 0, 2, 41, false, Lit(lit::OptionLeadText) + "41" + sec},
      {"built", 0, 1, 0, 0, 0, true, Lit(lit::MainBuiltText)},
      {"under construction: wins over queued", 0, 1, 5, 0, 0, true, Lit(lit::MainConstructionLead) + "5" + sec},
      {"placing: wins over queued", 8, 0, 0, 0, 0, true, Lit(lit::MainPlacingText)},
      {"queued", 0, 0, 0, 0, 0, true, Lit(lit::MainQueuedText)},
      {"nothing", 0, 0, 0, 0, 0, false, Lit(lit::MainFacilityBuildText)},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    d->ScreenMode = c.screen;
    s->MainFacility->Tile = c.tile ? Tile(kMainSpot) : 0;
    s->MainFacility->BuildWorkLeft = c.work;
    s->MainFacility->Option = c.option;
    s->MainFacility->OptionTimer = c.timer;
    // In the queue the main facility is kind 10, so the entry is 10 * 8192 plus a tile.
    if (c.queued) SetAt(s->BuildQueue->Entries, 0, 10 * 8192 + Tile(kKind7Spot));
    bodies::GameDirector_RefreshMainFacilityView(vm, d);
    EXPECT_EQ(Label(lit::MainFacilityLabel), c.label) << c.why;
  }
}

TEST_F(FacilityViewRules, TheKind8StationMarkersStandBesideAFinishedFacilityEvenWhileItIsDemolished) {
  // demolition is the kind being taken down, so 8 means this facility itself.
  struct Case {
    const char* why;
    int32_t work, demolition;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"finished", 0, 0, true},
      {"finished and being demolished", 0, 8, true},
      {"under construction", 4, 0, false},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    const int32_t tile = Tile(kKind8Spot);
    s->Kind8Facility->Tile = tile;
    s->Kind8Facility->BuildWorkLeft = c.work;
    s->DemolitionKind = c.demolition;
    bodies::GameDirector_RefreshKind8FacilityView(vm, d);
    // The markers hang off the facility's world point, so they follow it to whatever tile it
    // stands on.
    const brennik::Vec3 base = World(tile);
    for (int i = 1; i <= 2; ++i) {
      // The markers share one name followed by their number, 1 and 2.
      const std::string marker = Lit(lit::Kind8StationText) + Num(i);
      EXPECT_EQ(Shown(marker), c.shown) << c.why << " " << marker;
      if (c.shown) {
        // Both markers are raised by 0.78 and moved 0.38 along z; they differ on x, with the first
        // at -0.9 and the second at +0.9.
        EXPECT_TRUE(Near(At(marker), {base.x + (i == 1 ? -0.9f : 0.9f), base.y + 0.78f, base.z + 0.38f})) << c.why;
      }
    }
    // The model has a stricter rule than the markers: a demolition hides it while the markers
    // stay.
    EXPECT_EQ(Shown(Lit(lit::Kind8ModelName)), c.work == 0 && c.demolition == 0) << c.why;
  }
}

TEST_F(FacilityViewRules, TheKind8PanelShowsTheWorkersJobsAndTheNextHire) {
  // armed is the number of the worker whose hire awaits confirmation, 0 for none; s6 and s7 are
  // the two stocks that pay for it. more holds extra checks and is empty where a row has none.
  struct Case {
    const char* why;
    int32_t workers, optionBits, mainTile, s6, s7, armed;
    std::string value3, status;
    std::function<void()> more;
  };
  // The price for a base with one worker. With two workers it is five times as much, 175 and 140,
  // as the last row expects.
  const std::string costs1 = "35" + Lit(lit::HireCostSeparator) + "28" + Lit(lit::UnitKind7Text);
  // The order is locked, all hired, kind-6 short, kind-7 short, armed and then the offer. A stock
  // of 30 against 35 asks for 5, although the kind-7 stock is empty as well; 27 against 28 asks
  // for 1, although the hire is armed. Arming counts when it names the next worker: 2 with two
  // workers already hired is out of date, and the offer for worker 3 returns.
  const std::vector<Case> cases = {
      {"option 4 missing, option 3 too, no main facility", 1, 0, 0, 999, 999, 0, Lit(lit::HireLockedTextA),
       Lit(lit::MainFacilityBuildText), nullptr},
      {"option 4 missing, option 3 researched, main facility placed", 1, 4, 1, 999, 999, 0, Lit(lit::HireLockedTextB),
       Lit(lit::HireLockedAction), nullptr},
      {"locked whatever the worker count", 3, 4, 1, 999, 999, 0, Lit(lit::HireLockedTextB), Lit(lit::HireLockedAction),
       nullptr},
      {"three workers", 3, 15, 1, 999, 999, 0, Lit(lit::AllHiredText), Lit(lit::AllHiredAction), nullptr},
      {"kind-6 short wins over kind-7 short", 1, 15, 1, 30, 0, 0, costs1, Need(5, lit::UnitKind6Text), nullptr},
      {"kind-7 short wins over an armed hire", 1, 15, 1, 35, 27, 2, costs1, Need(1, lit::UnitKind7Text),
       [this] { EXPECT_EQ(Caption(3).rfind(Lit(lit::WaitLeadText), 0), 0u) << "a wait is shown: " << Caption(3); }},
      {"both stocks suffice, not armed: hire the next worker", 1, 15, 1, 40, 30, 0, costs1,
       Lit(lit::HireLeadText) + "2", nullptr},
      {"armed for the next worker: what the stocks keep", 1, 15, 1, 40, 30, 2, costs1, Lit(lit::HireArmedAction),
       [this] {
         EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::HireLeadText) + "2");
         EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::HireArmedText));
         // What the two stocks keep after paying: 40 - 35 = 5 here and 30 - 28 = 2 on the next
         // row.
         EXPECT_EQ(Value(1), "5");
         EXPECT_EQ(Value(2), "2");
         EXPECT_EQ(Caption(3), Lit(lit::HireArmedThirdCaption));
       }},
      {"armed for another worker count: not armed", 2, 15, 1, 400, 300, 2,
       "175" + Lit(lit::HireCostSeparator) + "140" + Lit(lit::UnitKind7Text), Lit(lit::HireLeadText) + "3", nullptr},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->WorkerCount = c.workers;
    s->Kind8Facility->Tile = Tile(kKind8Spot);
    // 15 has the bits of all four options, while 4 has just option 3, which leaves option 4
    // missing and the hire locked.
    s->MainFacility->OptionBits = c.optionBits;
    s->MainFacility->Tile = c.mainTile ? Tile(kMainSpot) : 0;
    s->Kind6Producer->Stock = c.s6;
    s->Kind7Producer->Stock = c.s7;
    // Written in each row, because it sits on the director and would otherwise carry an armed hire
    // into the next row.
    d->HireArmed = c.armed;
    d->ScreenMode = 6;
    Untouch();
    bodies::GameDirector_RefreshKind8FacilityView(vm, d);
    EXPECT_EQ(Value(3), c.value3) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), c.status) << c.why;
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::WorkerLeadText) + Num(c.workers) + Lit(lit::WorkerSuffixText))
        << c.why;
    if (c.more) {
      // The extra checks do not name their row themselves, so the trace adds it to their failure
      // messages.
      SCOPED_TRACE(c.why);
      c.more();
    }
  }
}

TEST_F(FacilityViewRules, TheKind8WorkerRowsShowOnlyHiredWorkers) {
  // second and third say whether the rows of worker 1 and worker 2 must show a job; the main
  // worker, who comes first, is always there.
  struct Case {
    const char* why;
    int32_t workers;
    bool second, third;
  };
  const std::vector<Case> cases = {
      {"one worker", 1, false, false},
      {"two workers", 2, true, false},
      {"three workers", 3, true, true},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->WorkerCount = c.workers;
    s->Kind8Facility->Tile = Tile(kKind8Spot);
    // Both jobs are filled in whatever the number of workers, so a view that forgot to look at the
    // count would show the job of someone not hired.
    s->Worker1Job = 6;
    s->Worker2Job = 7;
    d->ScreenMode = 6;
    bodies::GameDirector_RefreshKind8FacilityView(vm, d);
    const std::string job1 = TextOf(bodies::GameDirector_KindAmountText(vm, d, 6, 0));
    const std::string job2 = TextOf(bodies::GameDirector_KindAmountText(vm, d, 7, 0));
    // The main worker has no job field to read here; the expected job is the one the game would
    // give it next.
    EXPECT_EQ(Value(1),
              TextOf(bodies::GameDirector_KindAmountText(vm, d, bodies::GameState_NextMainWorkerJob(vm, s), 0)))
        << c.why;
    EXPECT_EQ(Value(2), c.second ? job1 : Lit(lit::NoWorkerText)) << c.why;
    // The third worker has no value row of his own: his job goes into the third caption, after a
    // lead text.
    EXPECT_EQ(Caption(3), Lit(lit::Worker2Lead) + (c.third ? job2 : Lit(lit::NoWorkerText))) << c.why;
  }
}

TEST_F(FacilityViewRules, TheMainFacilitySelectionIsNormalisedInTheField) {
  // selected is the option chosen before the refresh, bits the options researched, and after the
  // one the field must hold when it returns.
  struct Case {
    const char* why;
    int32_t selected, bits, after;
    int32_t title;
  };
  // Options 1 and 2 form one step and 3 and 4 the other, and each pair has its own title. Option 4
  // needs option 3 first, so with no bits a choice of 4 drops to 3; with option 3 done (bit value
  // 4) a choice of 3 moves up to 4. A choice of 2 drops to 1 until option 1 is done, but the
  // choice never leaves its pair.
  const std::vector<Case> cases = {
      {"3 before option 3 is researched stays 3", 3, 0, 3, lit::OptionsTitleB},
      {"4 before option 3 is researched moves to 3", 4, 0, 3, lit::OptionsTitleB},
      {"3 after option 3 is researched moves to 4", 3, 4, 4, lit::OptionsTitleB},
      {"2 before option 1 is researched falls back to 1", 2, 0, 1, lit::OptionsTitleA},
      {"2 after option 1 is researched stays", 2, 1, 2, lit::OptionsTitleA},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->MainFacility->Tile = Tile(kMainSpot);
    s->MainFacility->OptionBits = c.bits;
    d->SelectedOption = c.selected;
    d->ScreenMode = 8;
    bodies::GameDirector_RefreshMainFacilityView(vm, d);
    // The refresh writes the corrected choice back to the director, so code that runs later sees
    // the same option as the panel.
    EXPECT_EQ(d->SelectedOption, c.after) << c.why;
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(c.title)) << c.why;
  }
  // Off its own screen nothing is normalised.
  d->SelectedOption = 2;
  d->ScreenMode = 0;
  bodies::GameDirector_RefreshMainFacilityView(vm, d);
  EXPECT_EQ(d->SelectedOption, 2);
}

TEST_F(FacilityViewRules, TheMainFacilityStatusIsTheFirstRuleThatHolds) {
  // running is the option in progress and armed the one whose confirmation is pending, 0 for none;
  // levelUp is the level-up's work left, and s7 the kind-7 stock that pays for options.
  struct Case {
    const char* why;
    int32_t selected, bits, running, armed, levelUp, s7, kind8Work;
    bool levelUpQueued;
    std::function<std::string()> status;
  };
  // Each rule hides those after it: level-up running, level-up queued, option owned, this option
  // running, another running, the kind-8 facility unfinished, stock short, and last the duration.
  // With a price of 12 and 5 in store the text asks for 7; with a price of 6 and exactly 6 in
  // store nothing is missing, so the duration shows.
  const std::vector<Case> cases = {
      {"a level-up runs: wins over a queued level-up", 1, 1, 0, 0, 3, 99, 0, true,
       [this] { return Lit(lit::LevelUpRunningText); }},
      {"a level-up queued: wins over an owned option", 1, 1, 0, 0, 0, 99, 0, true,
       [this] { return Lit(lit::LevelUpQueuedText); }},
      {"owned: wins over running", 1, 1, 1, 0, 0, 99, 0, false, [this] { return Lit(lit::NoActionText); }},
      {"the selected option runs, armed: the cancel", 2, 1, 2, 2, 0, 99, 0, false,
       [this] { return Lit(lit::CancelArmedText); }},
      {"the selected option runs, not armed", 2, 1, 2, 0, 0, 99, 0, false,
       [this] { return Lit(lit::OptionRunningText); }},
      {"another option runs: wins over the kind-8 check", 4, 4, 1, 0, 0, 0, 3, false,
       [this] { return Lit(lit::OtherOptionRunningText); }},
      {"option 4 with the kind-8 facility building: wins over short kind-7 stock", 4, 4, 0, 0, 0, 0, 3, false,
       [this] { return Lit(lit::NeedsKind8Text); }},
      {"option 4 costs 12", 4, 4, 0, 0, 0, 5, 0, false, [this] { return Need(7, lit::UnitKind7Text); }},
      {"option 3 costs 6 and lasts its duration", 3, 0, 0, 0, 0, 6, 0, false,
       [this] {
         // Read from the facility when the row is checked, so the test does not fix the duration
         // itself.
         const int32_t duration = bodies::MainFacility_OptionDuration(vm, state()->MainFacility, 3);
         return Lit(lit::DurationLeadText) + Num(duration) + Lit(lit::DurationSuffixText);
       }},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->MainFacility->Tile = Tile(kMainSpot);
    s->MainFacility->OptionBits = c.bits;
    s->MainFacility->Option = c.running;
    s->MainFacility->LevelUpWorkLeft = c.levelUp;
    s->Kind7Producer->Stock = c.s7;
    s->Kind8Facility->Tile = Tile(kKind8Spot);
    // The kind-8 facility is placed in each row, so the work left is what makes it unfinished.
    s->Kind8Facility->BuildWorkLeft = c.kind8Work;
    // A queued level-up is an entry of kind 11 with nothing in its tile part.
    if (c.levelUpQueued) SetAt(s->BuildQueue->Entries, 0, 11 * 8192);
    d->SelectedOption = c.selected;
    d->ArmedOption = c.armed;
    d->ScreenMode = 8;
    bodies::GameDirector_RefreshMainFacilityView(vm, d);
    EXPECT_EQ(Label(lit::PanelStatusName), c.status()) << c.why;
  }
}

TEST_F(FacilityViewRules, AnArmedCancelShowsTheRefundInPlaceOfTheDescription) {
  // s7 is the kind-7 stock before the refund, which decides how much room the store has left; unit
  // is the text that follows the number.
  struct Case {
    const char* why;
    int32_t s7;
    std::string unit;
  };
  // Option 2 costs 4: half is 2, unless the store has less room.
  const std::vector<Case> cases = {
      {"room for the whole half", 0, Lit(lit::UnitKind7Text)},
      {"room for one unit only: the one-unit text", 149, Lit(lit::OneUnitText)},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->MainFacility->Tile = Tile(kMainSpot);
    s->MainFacility->OptionBits = 1;
    s->MainFacility->Option = 2;
    s->MainFacility->OptionTimer = 30;
    // The store holds 150 at this tier, so a stock of 149 leaves room for 1: the refund is the
    // smaller of 2 and 1, and one unit has its own wording.
    s->Kind7Producer->Stock = c.s7;
    d->SelectedOption = 2;
    // Arming the option that is already running is what asks for the cancel, so the refund takes
    // the third value.
    d->ArmedOption = 2;
    d->ScreenMode = 8;
    bodies::GameDirector_RefreshMainFacilityView(vm, d);
    const int32_t refund = bodies::MainFacility_OptionRefund(vm, s->MainFacility, s);
    EXPECT_EQ(Value(3), Lit(lit::RefundLeadText) + Num(refund) + c.unit) << c.why;
    // The state line is the option's name, a separator and the 30 left on its timer.
    EXPECT_EQ(Label(lit::PanelStateName), TextOf(bodies::GameDirector_NoticeKindName(vm, 2)) +
                                              Lit(lit::OptionSeparatorText) + "30" + Lit(lit::DurationSuffixText))
        << c.why;
  }
}

TEST_F(FacilityViewRules, TheKind8AndMainFacilityPanelsBeforeTheyStand) {
  // work is -1 for a facility not yet placed; 0 or more places the main facility with that much
  // work left.
  struct Case {
    const char* why;
    int32_t screen, work;
    bool boost;
    std::string value1, value3, subtitle;
  };
  const std::string sep = Lit(lit::RatioSeparatorText);
  // The first value is stock against need. Kind 8 reads the kind-6 stock there, 4 of 6, while the
  // main facility reads the kind-7 stock, 5 of 4. The boost takes kind 8 from 12 to 10 and does
  // not touch the main facility's 12; once building has begun, the third value is the work left.
  const std::vector<Case> cases = {
      {"kind 8 placing: the stocks it needs and 12", 6, -1, false, "4" + sep + "6", "12" + Lit(lit::Kind8TimeSuffix),
       Lit(lit::Kind8Name)},
      {"kind 8 placing with the boost: 10", 6, -1, true, "4" + sep + "6", "10" + Lit(lit::Kind8TimeSuffix),
       Lit(lit::Kind8Name)},
      {"main facility placing: 12 whatever the boost", 8, -1, true, "5" + sep + "4",
       "12" + Lit(lit::DurationSuffixText), Lit(lit::MainSubtitleText)},
      {"main facility under construction: its work", 8, 7, false, "5" + sep + "4", "7" + Lit(lit::WorkSuffixText),
       Lit(lit::MainSubtitleText)},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->MainFacility->Boost = c.boost;
    // The two stocks differ on purpose: with 4 and 5 a line that read the wrong store would show
    // the wrong number.
    s->Kind6Producer->Stock = 4;
    s->Kind7Producer->Stock = 5;
    if (c.work >= 0) s->MainFacility->Tile = Tile(kMainSpot), s->MainFacility->BuildWorkLeft = c.work;
    d->ScreenMode = c.screen;
    if (c.screen == 6) bodies::GameDirector_RefreshKind8FacilityView(vm, d);
    if (c.screen == 8) bodies::GameDirector_RefreshMainFacilityView(vm, d);
    // Kind 8 also needs 3 kind-7 units, shown on the second row as 5 of 3.
    if (c.screen == 6) { EXPECT_EQ(Value(2), "5" + sep + "3") << c.why; }
    EXPECT_EQ(Value(1), c.value1) << c.why;
    EXPECT_EQ(Value(3), c.value3) << c.why;
    EXPECT_EQ(Label(lit::PanelSubtitleName), c.subtitle) << c.why;
  }
}

// Under construction the kind-13 producer and the large buildings ask for the
// status of the worker that holds their job; the kind-6 producer shows worker
// 0's status whoever builds it.
TEST_F(FacilityViewRules, UnderConstructionTheStateLineNamesTheWorkerAsEachViewAsks) {
  // state is the avatar text expected: the flight text points to worker 1 and the work text to
  // worker 0.
  struct Case {
    const char* why;
    int32_t kind;
    int32_t state;
  };
  const std::vector<Case> cases = {
      {"kind 13 built by worker 1, who is flying out", 13, lit::AvatarFlightText},
      {"large kind 15 built by worker 1, who is flying out", 15, lit::AvatarFlightText},
      {"kind 6 built by worker 1: worker 0's status", 6, lit::AvatarWorkText},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->WorkerCount = 2;
    // Worker 1 is given the job in each row, so the rows differ in whom the view asks and not in
    // who builds.
    s->Worker1Job = c.kind;
    // With one avatar in flight and the other not, the text on the state line tells whose status
    // was read.
    d->Avatar1->OutFlight = 1;
    d->Avatar0->OutFlight = 0;
    if (c.kind == 13) s->Kind13Producer->Tile = Tile(kKind13Spot), s->Kind13Producer->BuildWorkLeft = 4;
    if (c.kind == 6) s->Kind6Producer->Tile = Tile(kKind6Spot), s->Kind6Producer->BuildWorkLeft = 4;
    if (c.kind == 15) s->Kind15Building->Tile = Tile(kLargeSpots[1]), s->Kind15Building->BuildWorkLeft = 4;
    // The large buildings share screen 12, so SelectedLargeKind below has to say which of them the
    // panel is about.
    d->ScreenMode = c.kind == 13 ? 11 : c.kind == 6 ? 4 : 12;
    d->SelectedLargeKind = 15;
    if (c.kind == 13) bodies::GameDirector_RefreshKind13ProducerView(vm, d);
    if (c.kind == 6) bodies::GameDirector_RefreshKind6ProducerView(vm, d);
    if (c.kind == 15) {
      // One refresh serves the large buildings, so the caller passes the kind together with the
      // names of its scene object and its count label; the three have to belong together.
      bodies::GameDirector_RefreshLargeBuildingView(vm, d, 15, rt::Literal(lit::Large15ObjectName),
                                                    rt::Literal(lit::Large15CountLabel));
    }
    EXPECT_EQ(Label(lit::PanelStateName), Lit(c.state)) << c.why;
  }
}

}  // namespace
}  // namespace orv::test
