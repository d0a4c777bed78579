// The panel texts over hand-built states: which value gets which fixed
// text, which values share one, and how names and numbers are joined.
#include <string>

#include "director/director_fixture.hpp"

namespace orv::test {
namespace {

// The tests call the text bodies directly and compare characters, not string objects. The expected
// texts come from the same literals as the results, so a test checks which pieces are chosen and
// how they are joined, and not their wording.
class PanelTexts : public DirectorTest {
 protected:
  static std::string N(int32_t n) { return std::to_string(n); }
  // The form of a work line for one job: its text, the work left and the duration suffix. The line
  // for a site puts the site's name in front, so that one is built by hand.
  std::string Work(int32_t literal, int32_t work) { return Lit(literal) + N(work) + Lit(lit::DurationSuffixText); }
};

using StaticText = bk::StringObject* (*)(bk::BkVm&, int32_t);

TEST_F(PanelTexts, NameTablesGiveEveryValueItsTextAndEveryOtherValueTheFallback) {
  // The rows sit at the edges of each table: the last value with a text of its own, the first one
  // past it, and often 0. Location 9 has its own name, for example, while 10, 11 and 0 share one.
  // A table that is cut short or shifted by one fails here.
  const struct {
    StaticText builder;
    // What the number stands for depends on the builder. Category numbers do not follow site
    // numbers: 4, 7 and 0 read as sites 1, 2 and 3, and a category with no text of its own reads
    // as site 4.
    int32_t value;
    // Different builders may share one literal, as goal 7 and facility kind 1 do with the home's
    // name. Changing such a text therefore changes several panels at once.
    int32_t literal;
    const char* why;
  } cases[] = {
      {bodies::GameDirector_LocationName, 1, lit::Location1Name, "a listed location"},
      {bodies::GameDirector_LocationName, 9, lit::Location9Name, "the last listed location"},
      {bodies::GameDirector_LocationName, 10, lit::Location10Name, "location 10 is the fallback"},
      {bodies::GameDirector_LocationName, 0, lit::Location10Name, "0 falls back to location 10"},
      {bodies::GameDirector_LocationNameLiteral, 11, lit::Location10Name, "the literal table falls back alike"},
      {bodies::GameDirector_LocationNameLiteral, 4, lit::Location4Name, "the literal table lists the same names"},
      {bodies::GameDirector_PhaseName, 2, lit::Phase2Name, "a listed phase"},
      {bodies::GameDirector_PhaseName, 10, lit::Phase10Name, "phase 10 is the fallback"},
      {bodies::GameDirector_PhaseName, 11, lit::Phase10Name, "11 falls back to phase 10"},
      {bodies::GameDirector_SiteName, 3, lit::SiteName3, "a site's own name"},
      {bodies::GameDirector_SiteName, 4, lit::SiteName4, "site 4"},
      {bodies::GameDirector_SiteName, 5, lit::SiteName4, "any other site is site 4"},
      {bodies::GameDirector_FacilityKindName, 1, lit::HomeName, "the home"},
      {bodies::GameDirector_FacilityKindName, 2, lit::SiteFacility1Name, "kinds 2..5 are the site facilities"},
      {bodies::GameDirector_FacilityKindName, 5, lit::SiteFacility4Name, "the last site facility"},
      {bodies::GameDirector_FacilityKindName, 10, lit::MainFacilityName, "the main facility"},
      {bodies::GameDirector_FacilityKindName, 14, lit::LargeBuilding14Name, "the large buildings share their names"},
      {bodies::GameDirector_FacilityKindName, 18, lit::LargeBuilding18Name, "the last large building"},
      {bodies::GameDirector_FacilityKindName, 19, lit::ExpansionName, "the expansion"},
      {bodies::GameDirector_FacilityKindName, 9, lit::FallbackKindName, "the base level-up has no name of its own"},
      {bodies::GameDirector_FacilityKindName, 20, lit::FallbackKindName, "nor has any other kind"},
      {bodies::GameDirector_CategoryName, 0, lit::SiteName3, "category 0 is site 3"},
      {bodies::GameDirector_CategoryName, 1, lit::LargeBuilding15Name, "category 1 is kind 15"},
      {bodies::GameDirector_CategoryName, 2, lit::LargeBuilding14Name, "category 2 is kind 14"},
      {bodies::GameDirector_CategoryName, 3, lit::IncomeCategoryText, "the income"},
      {bodies::GameDirector_CategoryName, 4, lit::SiteName1, "category 4 is site 1"},
      {bodies::GameDirector_CategoryName, 7, lit::SiteName2, "category 7 is site 2"},
      {bodies::GameDirector_CategoryName, 8, lit::Kind13CategoryText, "the kind-13 producer"},
      {bodies::GameDirector_CategoryName, 9, lit::SiteName4, "the rest is site 4"},
      {bodies::GameDirector_CategoryName, -1, lit::SiteName4, "negatives too"},
      {bodies::GameDirector_ReportLineTypeText, 0, lit::MainStockLineText, "the main stock"},
      {bodies::GameDirector_ReportLineTypeText, 1, lit::SiteFacility1Name, "lines 1..4 are the site facilities"},
      {bodies::GameDirector_ReportLineTypeText, 4, lit::SiteFacility4Name, "the last site facility"},
      {bodies::GameDirector_ReportLineTypeText, 7, lit::Kind13StockCaption, "the kind-13 stock"},
      {bodies::GameDirector_ReportLineTypeText, 8, lit::LargeBuilding14Subtitle, "kind 14's products"},
      {bodies::GameDirector_ReportLineTypeText, 9, lit::LargeBuilding15Subtitle, "kind 15's products"},
      {bodies::GameDirector_ReportLineTypeText, 12, lit::LargeBuilding15Subtitle, "the fallback"},
      {bodies::GameDirector_CategoryStatusText, 1, lit::StatusNotBuiltText, "not built"},
      {bodies::GameDirector_CategoryStatusText, 2, lit::AvatarWorkText, "busy reads as the avatars' work text"},
      {bodies::GameDirector_CategoryStatusText, 5, lit::StatusInputLowText, "input low"},
      {bodies::GameDirector_CategoryStatusText, 0, lit::StatusRunningText, "an idle category"},
      {bodies::GameDirector_SlotTypeText, 2, lit::Class2Text, "class 2"},
      {bodies::GameDirector_SlotTypeText, 3, lit::Class3Text, "class 3"},
      {bodies::GameDirector_SlotTypeText, 0, lit::GenericTransportText, "any other class"},
      {bodies::GameDirector_NoticeKindName, 4, lit::Option4Name, "option 4"},
      {bodies::GameDirector_NoticeKindName, 3, lit::Option3Name, "option 3"},
      {bodies::GameDirector_NoticeKindName, 7, lit::Option3Name, "any other option is option 3"},
      {bodies::GameDirector_GoalText, 1, lit::Goal1Text, "a goal of its own"},
      {bodies::GameDirector_GoalText, 7, lit::HomeName, "goal 7 is the home's name"},
      {bodies::GameDirector_GoalText, 15, lit::Goal15Text, "goal 15"},
      {bodies::GameDirector_GoalText, 16, lit::GenericTransportText, "goal 16 is the generic transport"},
      {bodies::GameDirector_GoalText, 18, lit::ExpeditionMode4Text, "goal 18 is the mode-4 text"},
      {bodies::GameDirector_GoalText, 20, lit::Goal20Text, "goal 20"},
      {bodies::GameDirector_GoalText, 21, lit::GoalOtherText, "goal 21 is the fallback"},
      {bodies::GameDirector_GoalText, 0, lit::GoalOtherText, "so is 0"},
  };
  // The value is added to the message because the reason alone does not say which input failed.
  for (const auto& c : cases) EXPECT_EQ(TextOf(c.builder(vm, c.value)), Lit(c.literal)) << c.why << " (" << c.value << ")";
}

TEST_F(PanelTexts, LocationSitesAndNumbers) {
  // Added only after the name of a site facility. Location 4 and the locations without a site have
  // complete texts that do not carry it.
  const std::string suffix = Lit(lit::SiteSuffixText);
  const struct {
    StaticText builder;
    int32_t value;
    // A whole string and not a literal index, because these builders join a fixed text with a
    // number or with a second text.
    std::string text;
    const char* why;
  } cases[] = {
      {bodies::GameDirector_LocationSiteText, 4, Lit(lit::Location4SiteText), "location 4 has its own text"},
      {bodies::GameDirector_LocationSiteText, 1, Lit(lit::SiteFacility1Name) + suffix, "1 and 8 carry site facility 1"},
      {bodies::GameDirector_LocationSiteText, 8, Lit(lit::SiteFacility1Name) + suffix, "1 and 8 carry site facility 1"},
      {bodies::GameDirector_LocationSiteText, 10, Lit(lit::SiteFacility2Name) + suffix, "5 and 10 carry site facility 2"},
      {bodies::GameDirector_LocationSiteText, 9, Lit(lit::SiteFacility3Name) + suffix, "3 and 9 carry site facility 3"},
      {bodies::GameDirector_LocationSiteText, 7, Lit(lit::SiteFacility4Name) + suffix, "6 and 7 carry site facility 4"},
      {bodies::GameDirector_LocationSiteText, 2, Lit(lit::NoSiteText), "location 2 has none"},
      {bodies::GameDirector_LocationSiteText, 0, Lit(lit::NoSiteText), "nor has any other value"},
      {bodies::GameDirector_SignedNumberText, 5, Lit(lit::PlusText) + "5", "a gain carries the plus text"},
      {bodies::GameDirector_SignedNumberText, 0, "0", "0 has no sign"},
      {bodies::GameDirector_SignedNumberText, -3, "-3", "a loss has its minus sign only"},
      {bodies::GameDirector_SignedNumberText, INT32_MIN, "-2147483648", "the smallest number in full"},
      {bodies::GameDirector_LevelText, 10, Lit(lit::Level10Text), "level 10 has its own text"},
      {bodies::GameDirector_LevelText, 3, Lit(lit::LevelPrefixText) + "3", "any other level is prefix and number"},
      {bodies::GameDirector_LevelText, 11, Lit(lit::LevelPrefixText) + "11", "above 10 too"},
      {bodies::GameDirector_OrdinalText, 1, Lit(lit::Ordinal1Text), "the first has its own text"},
      {bodies::GameDirector_OrdinalText, 2, Lit(lit::OrdinalPrefixText) + "2", "the others are prefix and number"},
  };
  // INT32_MIN is among the rows because its positive counterpart, 2147483648, does not fit into an
  // int32. A builder that split off the sign and negated the number would overflow there.
  for (const auto& c : cases) EXPECT_EQ(TextOf(c.builder(vm, c.value)), c.text) << c.why << " (" << c.value << ")";
}

TEST_F(PanelTexts, QueueEntriesShowTheirCostsAndTheSelectedMark) {
  scr::GameDirector* d = NewDirector();
  scr::GameState* s = d->State;
  s->MainFacility->Level = 3;
  bk::ArrayObject* entries = s->BuildQueue->Entries;
  // A queue entry packs kind and tile into one number, kind * 8192 + tile, so a tile must stay
  // below 8192. Kind 8 on this tile is 65536 + 1234 = 66770; dividing by 8192 gives back 8, with
  // 1234 as the remainder.
  const int32_t tile = 1234;
  const struct {
    int32_t kind;
    // Kinds 8 and 19 are paid in two units and the others in one, so the expected text is spelled
    // out in full.
    std::string effect;
    const char* why;
  } cases[] = {
      {8, "6" + Lit(lit::UnitKind6LeadingText) + "3" + Lit(lit::UnitKind7Text), "kind 8 costs both producer stocks"},
      {19, "80" + Lit(lit::UnitKind6LeadingText) + "30" + Lit(lit::UnitKind13Text), "the expansion"},
      {11, "6" + Lit(lit::UnitKind7Text), "2 a main-facility level, at level 3"},
      {10, "4" + Lit(lit::UnitKind7Text), "the main facility"},
      {13, "70" + Lit(lit::UnitMainText), "any other kind costs main stock"},
      {16, "120" + Lit(lit::UnitMainText), "a large building"},
  };
  for (const auto& c : cases) {
    // Each row overwrites the same slot, index 1, which is why every expected entry text begins
    // with "2".
    SetAt(entries, 1, c.kind * 8192 + tile);
    EXPECT_EQ(TextOf(bodies::GameDirector_QueueEntryEffectText(vm, d, 1)), c.effect) << c.why;
    EXPECT_EQ(TextOf(bodies::GameDirector_QueueEntryText(vm, d, 1)),
              "2" + Lit(lit::QueueSeparatorText) + TextOf(bodies::GameDirector_FacilityKindName(vm, c.kind)))
        << c.why << ": the entry's number counts from 1";
  }
  // 0 can stand for an empty slot because an entry of kind 1 or higher is at least 8192.
  SetAt(entries, 0, 0);
  EXPECT_EQ(TextOf(bodies::GameDirector_QueueEntryEffectText(vm, d, 0)), "") << "an empty entry";
  EXPECT_EQ(TextOf(bodies::GameDirector_QueueEntryText(vm, d, 0)), "") << "an empty entry";
  SetAt(entries, 2, 14 * 8192 + tile);
  // The selection holds the packed value, here 114688 + 1234 = 115922, and not an index into the
  // queue. The mark therefore belongs to one kind on one tile, wherever that entry stands.
  d->SelectedQueueEntry = 14 * 8192 + tile;
  EXPECT_EQ(TextOf(bodies::GameDirector_QueueEntryText(vm, d, 2)),
            Lit(lit::SelectedMarkText) + "3" + Lit(lit::QueueSeparatorText) + Lit(lit::LargeBuilding14Name))
      << "the selected entry is marked by its packed value";
  // 115923 still unpacks to kind 14 but to tile 1235, so comparing the kinds alone would wrongly
  // keep the mark.
  d->SelectedQueueEntry = 14 * 8192 + tile + 1;
  EXPECT_EQ(TextOf(bodies::GameDirector_QueueEntryText(vm, d, 2)), "3" + Lit(lit::QueueSeparatorText) + Lit(lit::LargeBuilding14Name))
      << "the same kind on another tile is another entry";
}

TEST_F(PanelTexts, OptionLabelsAndCosts) {
  scr::GameDirector* d = NewDirector();
  scr::MainFacility* main = d->State->MainFacility;
  const std::string mark = Lit(lit::SelectedMarkText);
  const struct {
    // optionBits holds the owned options, with bit n - 1 for option n: the value 1 is option 1 and
    // the value 4 is option 3. Owning 1 opens 2 and owning 3 opens 4, so the two pairs do not
    // depend on each other. In running, 0 means that no option is in progress.
    int32_t optionBits, running, timer, selected, option;
    std::string label, cost;
    const char* why;
  } cases[] = {
      {0, 0, 0, 1, 1, mark + Lit(lit::Option1Name), "2" + Lit(lit::UnitKind7Text), "option 1 is always available and costs 2"},
      {0, 0, 0, 1, 3, Lit(lit::Option3Name), "6" + Lit(lit::UnitKind7Text), "option 3 costs 6; not selected, no mark"},
      {0, 0, 0, 1, 2, Lit(lit::OptionUnavailableText), Lit(lit::OptionUnavailableCostText), "option 2 needs option 1"},
      {0, 0, 0, 1, 4, Lit(lit::OptionUnavailableText), Lit(lit::OptionUnavailableCostText), "option 4 needs option 3"},
      {1, 0, 0, 2, 2, mark + Lit(lit::Option2Name), "4" + Lit(lit::UnitKind7Text), "option 2 once option 1 is owned"},
      {1, 0, 0, 2, 1, Lit(lit::Option1Name), Lit(lit::OptionOwnedText), "an owned option"},
      {4, 0, 0, 4, 4, mark + Lit(lit::Option4Name), "12" + Lit(lit::UnitKind7Text), "option 4 costs 12"},
      {4, 4, 37, 1, 4, Lit(lit::Option4Name), "37" + Lit(lit::DurationSuffixText), "the running option shows its timer"},
  };
  for (const auto& c : cases) {
    // All four fields are written for each row, so a row does not depend on what the one before it
    // left behind.
    main->OptionBits = c.optionBits;
    main->Option = c.running;
    main->OptionTimer = c.timer;
    d->SelectedOption = c.selected;
    // Label and cost are checked on the same state because both depend on whether the option is
    // available: an unavailable one hides its name as well as its cost.
    EXPECT_EQ(TextOf(bodies::GameDirector_OptionLabel(vm, d, c.option)), c.label) << c.why;
    EXPECT_EQ(TextOf(bodies::GameDirector_OptionCostText(vm, d, c.option)), c.cost) << c.why;
  }
}

TEST_F(PanelTexts, WorkerStatusFollowsTheAvatarOfTheJob) {
  scr::GameDirector* d = NewDirector();
  scr::GameState* s = d->State;
  s->Worker1Job = 6;
  s->Worker2Job = 7;
  // The two avatars get different flags, so the text shows which avatar was asked. Avatar 0 gets
  // neither and gives the plain work text.
  d->Avatar1->OutFlight = 1;
  d->Avatar2->Demolishing = 1;
  const struct {
    int32_t job, literal;
    const char* why;
  } cases[] = {
      {7, lit::AvatarDemolitionText, "worker 2's job: its avatar demolishes"},
      {6, lit::AvatarFlightText, "worker 1's job: its avatar flies out"},
      {13, lit::AvatarWorkText, "a job no worker holds reads worker 0's avatar"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOf(bodies::GameDirector_WorkerStatusText(vm, d, c.job)), Lit(c.literal)) << c.why;
  // Both workers now hold job 6. Avatar 1 would answer with the flight and avatar 2 with the
  // demolition, so the text tells who is asked first.
  s->Worker2Job = 6;
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkerStatusText(vm, d, 6)), Lit(lit::AvatarDemolitionText))
      << "worker 2 is asked before worker 1";
  // Avatar 2 now carries both flags, so this checks the order of the rules within one avatar and
  // no longer the order of the workers.
  d->Avatar2->OutFlight = 1;
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkerStatusText(vm, d, 6)), Lit(lit::AvatarFlightText))
      << "the flight is told before the demolition";
}

TEST_F(PanelTexts, KindAmountsAndUpkeepTimes) {
  scr::GameDirector* d = NewDirector();
  scr::GameState* s = d->State;
  // Three different amounts, so that reading the wrong field shows: kind 6 takes its producer's
  // work, kind 9 the level-up work of the state itself and kind 1 the home's.
  s->Kind6Producer->BuildWorkLeft = 7;
  s->LevelUpWorkLeft = 12;
  s->Home->BuildWorkLeft = 3;
  const std::string sep = Lit(lit::ValueSeparatorText), unit = Lit(lit::SecondsUnitText);
  // Kind 0 stands for no job. Only then does the last argument count: 1 gives the returning text
  // and 0 the resting text.
  EXPECT_EQ(TextOf(bodies::GameDirector_KindAmountText(vm, d, 0, 1)), Lit(lit::WorkerReturningText));
  EXPECT_EQ(TextOf(bodies::GameDirector_KindAmountText(vm, d, 0, 0)), Lit(lit::WorkerRestingText));
  EXPECT_EQ(TextOf(bodies::GameDirector_KindAmountText(vm, d, 6, 1)), Lit(lit::Kind6Name) + sep + "7" + unit)
      << "a job shows its name and work whether or not the avatar returns";
  EXPECT_EQ(TextOf(bodies::GameDirector_KindAmountText(vm, d, 9, 0)), Lit(lit::LevelUpJobText) + sep + "12" + unit);
  EXPECT_EQ(TextOf(bodies::GameDirector_KindAmountText(vm, d, 1, 0)), Lit(lit::HomeJobText) + sep + "3" + unit);

  s->Kind17Building->Count = 1;  // level 1: a minute of upkeep per unit of a
  const std::string minutes = Lit(lit::MinutesText);
  const struct {
    // The time left is a * 60 - upkeepMinute in seconds. With 2 and 59 that is 61, a minute and a
    // second; with 1 and 15 it is 45; with 1 and 60 it is 0, which reads the same as having no
    // units at all.
    int32_t a, upkeepMinute;
    std::string text;
    const char* why;
  } cases[] = {
      {2, 0, "2" + minutes, "whole minutes have no seconds part"},
      {2, 59, "1" + minutes + sep + "1" + unit, "61 seconds: a minute and a second"},
      {1, 15, "45" + unit, "under a minute: seconds only"},
      {0, 0, Lit(lit::UpkeepNoTimeText), "no time left"},
      {1, 60, Lit(lit::UpkeepNoTimeText), "time run out"},
  };
  for (const auto& c : cases) {
    s->UpkeepMinute = c.upkeepMinute;
    EXPECT_EQ(TextOf(bodies::GameDirector_Kind17TimeLeftText(vm, d, c.a)), c.text) << c.why;
  }
}

TEST_F(PanelTexts, TravellerStatusTripAndTask) {
  scr::GameDirector* d = NewDirector();
  scr::Expedition* e = d->State->Expedition;
  const std::string sep = Lit(lit::ValueSeparatorText), unit = Lit(lit::SecondsUnitText);
  const struct {
    // For the status, activity 11 comes first, then a taskSteps above 0, and only then the other
    // activities. The trip text does not follow these rules: for activity 11 and for the running
    // task it stays at the idle text, so it has a column of its own.
    int32_t activity, timer, taskSteps, mode, cargo;
    // The status is one fixed text in each case, so a literal index is enough. The trip text can
    // carry the timer and needs a whole string.
    int32_t status;
    std::string trip;
    const char* why;
  } cases[] = {
      {0, 0, 0, 0, 0, lit::TravellerIdleText, Lit(lit::TravellerIdleText), "idle at home"},
      {1, 40, 0, 0, 0, lit::Activity1Text, Lit(lit::Activity1Text) + sep + "40" + unit, "a timed activity shows its timer"},
      {11, 0, 5, 0, 0, lit::Activity11Text, Lit(lit::TravellerIdleText), "the chart trip is told before a task"},
      {3, 0, 5, 0, 0, lit::TaskRunningText, Lit(lit::TravellerIdleText), "a running task is told before the activity"},
      {7, 0, 0, 0, 0, lit::Activity7Text, Lit(lit::TripChooseText), "choosing an entry"},
      {10, 0, 0, 0, 0, lit::Activity10Text, Lit(lit::TripAtLocationText), "at a location"},
      {2, 0, 0, 0, 0, lit::Activity2Text, Lit(lit::TripAtHomeText), "ready at home"},
      {4, 0, 0, 0, 0, lit::Activity4Text, Lit(lit::TripAtTargetText), "at the target"},
      {9, 0, 0, 4, 5, lit::Activity9Text, Lit(lit::TripSpecialText), "leaving in mode 4, whatever the cargo"},
      {9, 0, 0, 0, 5, lit::Activity9Text, Lit(lit::TripLoadedText), "leaving with cargo"},
      {9, 0, 0, 2, 0, lit::Activity9Text, Lit(lit::TripEmptyText), "leaving empty-handed"},
      {12, 0, 0, 0, 0, lit::TravellerIdleText, Lit(lit::TravellerIdleText), "an unknown activity reads as idle"},
  };
  for (const auto& c : cases) {
    // All five fields are set for each row; a task or cargo left over from an earlier row would
    // otherwise win over the activity being tested.
    e->Activity = c.activity;
    e->ActivityTimer = c.timer;
    e->TaskStepsLeft = c.taskSteps;
    e->Mode = c.mode;
    e->Cargo = c.cargo;
    EXPECT_EQ(TextOf(bodies::GameDirector_ExpeditionStatusText(vm, d)), Lit(c.status)) << c.why;
    EXPECT_EQ(TextOf(bodies::GameDirector_TripStatusText(vm, d)), c.trip) << c.why;
  }

  const std::string list = Lit(lit::ListSeparatorText);
  // 3 has one fixed text, while 2 is joined from three pieces.
  EXPECT_EQ(TextOf(bodies::GameDirector_ExpeditionTaskText(vm, d, 3)), Lit(lit::Task3Text));
  EXPECT_EQ(TextOf(bodies::GameDirector_ExpeditionTaskText(vm, d, 2)),
            Lit(lit::Location2Name) + list + Lit(lit::Phase2Name) + list + "7" + Lit(lit::GroupSuffixText))
      << "location, phase and group size";
  // With 0 the location and the phase both take their texts for 10, and the group size is printed
  // as 0.
  EXPECT_EQ(TextOf(bodies::GameDirector_ExpeditionTaskText(vm, d, 0)),
            Lit(lit::Location10Name) + list + Lit(lit::Phase10Name) + list + "0" + Lit(lit::GroupSuffixText))
      << "a value outside the region falls back in each piece";
}

TEST_F(PanelTexts, WorkStatusTakesTheFirstRuleThatApplies) {
  scr::GameDirector* d = NewDirector();
  scr::GameState* s = d->State;
  // Read before any work is set. The end of the test has to come back to this same text.
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)), Lit(lit::WorkIdleText)) << "a fresh base";

  // Every job gets work at once and an amount of its own, in an order unlike the one tested. A
  // text that followed the order of setting, or read a neighbouring field, would show the wrong
  // number.
  s->LevelUpWorkLeft = 8;
  s->Home->BuildWorkLeft = 4;
  // The site line takes its name from this number, so 2 gives the second site facility. The number
  // stays at 2 once the work is cleared, and the line still disappears: the work left decides, not
  // the site.
  s->WorldMap->Worker0Site = 2;
  s->WorldMap->Worker0SiteWorkLeft = 6;
  s->Kind6Producer->BuildWorkLeft = 9;
  s->Kind14Building->BuildWorkLeft = 10;
  s->Kind15Building->BuildWorkLeft = 11;
  s->Kind7Producer->BuildWorkLeft = 5;
  s->MainFacility->BuildWorkLeft = 12;
  s->Kind8Facility->BuildWorkLeft = 16;
  s->Kind16Building->BuildWorkLeft = 17;
  s->Kind17Building->BuildWorkLeft = 18;
  s->Kind18Building->BuildWorkLeft = 19;
  s->Kind13Producer->BuildWorkLeft = 20;
  s->BaseCore->RateUpgradeWorkLeft = 13;
  s->BaseCore->ExpansionWorkLeft = 14;
  s->MainFacility->LevelUpWorkLeft = 15;
  s->DemolitionWorkLeft = 3;
  s->DemolitionKind = 6;
  // Each step clears the work it reports, so the next one in order shows.
  const struct {
    // Points into the state's own objects, so clearing through it changes what the next call
    // reads. The rows run from the rule that wins over all the others down to the one that is told
    // last.
    int* work;
    std::string text;
  } order[] = {
      {&s->DemolitionWorkLeft, Work(lit::WorkDemolitionText, 3)},
      {&s->MainFacility->LevelUpWorkLeft, Work(lit::WorkMainLevelUpText, 15)},
      {&s->BaseCore->ExpansionWorkLeft, Work(lit::WorkExpansionText, 14)},
      {&s->BaseCore->RateUpgradeWorkLeft, Work(lit::WorkRateUpgradeText, 13)},
      {&s->MainFacility->BuildWorkLeft, Work(lit::WorkMainText, 12)},
      {&s->Kind8Facility->BuildWorkLeft, Work(lit::WorkKind8Text, 16)},
      {&s->Kind7Producer->BuildWorkLeft, Work(lit::WorkKind7Text, 5)},
      {&s->Kind15Building->BuildWorkLeft, Work(lit::WorkLarge15Text, 11)},
      {&s->Kind16Building->BuildWorkLeft, Work(lit::WorkLarge16Text, 17)},
      {&s->Kind17Building->BuildWorkLeft, Work(lit::WorkLarge17Text, 18)},
      {&s->Kind18Building->BuildWorkLeft, Work(lit::WorkLarge18Text, 19)},
      {&s->Kind14Building->BuildWorkLeft, Work(lit::WorkLarge14Text, 10)},
      {&s->Kind13Producer->BuildWorkLeft, Work(lit::WorkKind13Text, 20)},
      {&s->Kind6Producer->BuildWorkLeft, Work(lit::WorkKind6Text, 9)},
      {&s->WorldMap->Worker0SiteWorkLeft,
       Lit(lit::SiteFacility2Name) + Lit(lit::WorkSiteText) + "6" + Lit(lit::DurationSuffixText)},
      {&s->Home->BuildWorkLeft, Work(lit::WorkHomeText, 4)},
      {&s->LevelUpWorkLeft, Work(lit::WorkLevelUpText, 8)},
  };
  for (const auto& step : order) {
    // The text is read before the work is cleared. The first round reports the demolition with 3;
    // once that is 0, the second reports the main facility's level-up with 15. Swapping two rules
    // in the code makes both of their rounds fail.
    EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)), step.text);
    *step.work = 0;
  }
  // The kind stayed at 6 all through the loop while the demolition's work was already 0, and the
  // later texts still came through. The kind alone therefore does not report a demolition.
  s->DemolitionKind = 0;
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)), Lit(lit::WorkIdleText)) << "all work done";
}

TEST_F(PanelTexts, WorkStatusOfTwoAndThreeWorkers) {
  scr::GameDirector* d = NewDirector();
  scr::GameState* s = d->State;
  const std::string sep = Lit(lit::ValueSeparatorText), unit = Lit(lit::SecondsUnitText);
  s->WorkerCount = 2;
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)), "2" + Lit(lit::WorkAllIdleText)) << "nobody busy";

  s->Kind6Producer->BuildWorkLeft = 9;  // worker 0's next job
  // Worker 1 holds its job as a kind, and the amount is looked up from that kind: 13 leads to the
  // 5 set on the kind-13 producer in the next line.
  s->Worker1Job = 13;
  s->Kind13Producer->BuildWorkLeft = 5;
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)),
            Lit(lit::Kind6Name) + sep + "9" + unit + Lit(lit::WorkPairSeparatorText) + Lit(lit::Kind13Name) + sep + "5" + unit)
      << "two workers: each one's job and work";

  // Worker 0's job came from this producer's open work, so clearing it leaves the worker with
  // nothing to do.
  s->Kind6Producer->BuildWorkLeft = 0;
  // A return time other than 0 marks the avatar as being on its way back. It selects the returning
  // text over the resting one, as the last argument of KindAmountText does.
  d->Avatar0->ReturnStartedAt = 2.5;
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)),
            Lit(lit::WorkerReturningText) + Lit(lit::WorkPairSeparatorText) + Lit(lit::Kind13Name) + sep + "5" + unit)
      << "worker 0 without a job, its avatar on the way back";

  // Worker 1 still holds job 13, worker 0 is only returning and worker 2 has no job, which makes 1
  // busy and 2 idle. A worker whose avatar is on its way back counts as idle.
  s->WorkerCount = 3;
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)), "1" + Lit(lit::WorkBusyText) + "2" + Lit(lit::WorkIdleCountText))
      << "three workers: counts only";
}

TEST_F(PanelTexts, WorkStatusOfAPendingRefundComesBeforeAnyWork) {
  scr::GameDirector* d = NewDirector();
  scr::GameState* s = d->State;
  // This job stays open through all the rows, so each of them also shows that the refund is told
  // first.
  s->Kind6Producer->BuildWorkLeft = 9;
  const struct {
    int32_t kind;
    // Halves are taken in whole numbers: 70 / 2 is 35, and 25 / 2 is 12 with the rest dropped.
    // Kinds 8 and 10 have fixed texts and no number worked out here.
    std::string cost;
    const char* why;
  } cases[] = {
      {13, "35" + Lit(lit::UnitMainText), "half of the build cost of 70"},
      {2, "12" + Lit(lit::UnitMainText), "half of a claim's 25, rounded down"},
      {8, Lit(lit::Kind8RefundText), "kind 8 refunds producer stock"},
      {10, Lit(lit::Kind10RefundText), "kind 10 refunds kind-7 stock"},
  };
  for (const auto& c : cases) {
    s->RefundKind = c.kind;
    // The status line is a prefix followed by this same text. Checking the cost on its own first
    // tells whether a failure lies in the amount or in the line around it.
    EXPECT_EQ(TextOf(bodies::GameState_CostText(vm, s, c.kind)), c.cost) << c.why;
    EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)), Lit(lit::WorkRefundText) + c.cost) << c.why;
  }
  // RefundKind still holds 10 from the last row, so a refund and a demolition are both pending
  // here.
  s->DemolitionWorkLeft = 4;
  s->DemolitionKind = 6;
  EXPECT_EQ(TextOf(bodies::GameDirector_WorkStatusText(vm, d)), Work(lit::WorkDemolitionText, 4))
      << "a running demolition is told before a pending refund";
}

TEST_F(PanelTexts, ModelTextsOfSubtitlesModesAndTheTimeAway) {
  scr::GameState* s = NewState();
  const struct {
    scr::LargeBuilding* building;
    int32_t literal;
  } subtitles[] = {{s->Kind14Building, lit::LargeBuilding14Subtitle}, {s->Kind15Building, lit::LargeBuilding15Subtitle},
                   {s->Kind16Building, lit::LargeBuilding16Subtitle}, {s->Kind17Building, lit::LargeBuilding17Subtitle},
                   {s->Kind18Building, lit::LargeBuilding18Name}};
  // Kind 18 has no subtitle of its own and shows its name in that place.
  for (const auto& c : subtitles)
    EXPECT_EQ(TextOf(bodies::LargeBuilding_KindSubtitle(vm, c.building)), Lit(c.literal)) << "kind " << c.building->Kind;
  // Comes after the loop because it changes the building itself. A kind without a subtitle gets
  // the one of kind 14, whichever building carries it.
  s->Kind14Building->Kind = 3;
  EXPECT_EQ(TextOf(bodies::LargeBuilding_KindSubtitle(vm, s->Kind14Building)), Lit(lit::LargeBuilding14Subtitle)) << "any other kind";

  const struct {
    // Modes 2 and 3 use the class texts of the slot types, so a change to those also shows here. 0
    // and 5 lie on either side of the known modes and share the fallback.
    int32_t mode, literal;
  } modes[] = {{2, lit::Class2Text}, {3, lit::Class3Text}, {4, lit::ExpeditionMode4Text}, {0, lit::ExpeditionModeOtherText},
               {5, lit::ExpeditionModeOtherText}};
  for (const auto& c : modes) {
    s->Expedition->Mode = c.mode;
    EXPECT_EQ(TextOf(bodies::Expedition_ModeText(vm, s->Expedition)), Lit(c.literal)) << "mode " << c.mode;
  }

  const struct {
    // The largest unit reached decides the form, and anything smaller than its second unit is
    // dropped. 86400 + 3600 + 61 is a day and an hour with 61 seconds lost; 2 * 3600 + 125 is 2
    // hours and 2 minutes with 5 seconds lost. Below an hour the form is minutes and seconds, with
    // the minutes shown even when they are 0.
    int32_t seconds;
    std::string text;
    const char* why;
  } away[] = {
      {86400 + 3600 + 61, "1" + Lit(lit::DaysText) + "1" + Lit(lit::HoursAfterDaysText), "days and hours; minutes dropped"},
      {3 * 86400, "3" + Lit(lit::DaysText) + "0" + Lit(lit::HoursAfterDaysText), "whole days still show 0 hours"},
      {3600, "1" + Lit(lit::HoursJoinerText) + "0" + Lit(lit::MinutesText), "an hour and 0 minutes"},
      {2 * 3600 + 125, "2" + Lit(lit::HoursJoinerText) + "2" + Lit(lit::MinutesText), "hours and minutes; seconds dropped"},
      {59, "0" + Lit(lit::MinutesJoinerText) + "59" + Lit(lit::SecondsUnitText), "under a minute"},
      {120, "2" + Lit(lit::MinutesJoinerText) + "0" + Lit(lit::SecondsUnitText), "the shortest reported absence"},
  };
  scr::OfflineReport* report = static_cast<scr::OfflineReport*>(vm.NewInstance(rt::TypeTable[ty::OfflineReport]));
  // Creating the instance and running its constructor are separate steps here, and the constructor
  // comes before any field is set. One report then serves all the rows, since only SecondsAway
  // changes between them.
  bodies::OfflineReport_ctor(vm, report);
  for (const auto& c : away) {
    report->SecondsAway = c.seconds;
    EXPECT_EQ(TextOf(bodies::OfflineReport_DurationText(vm, report)), c.text) << c.why;
  }
}

TEST_F(PanelTexts, CycleProgressIsAPercentOfTheDemand) {
  scr::GameState* s = FullBase();
  scr::BaseCore* core = s->BaseCore;
  // Asserted and not just expected: the percentages below are worked out from a demand of 21 and a
  // rate of 10, so with other values the rows would mean nothing.
  ASSERT_EQ(bodies::BaseCore_Demand(vm, core, s), 21) << "the whole base at work";
  ASSERT_EQ(bodies::BaseCore_SupplyRate(vm, core), 10);
  const struct {
    // The percentage is (10 + surplus) * 100 / 21 in whole numbers, held at 100. A surplus of 11
    // gives exactly 2100 / 21 = 100, and 60 would give 333 without the limit.
    int32_t surplus, percent;
    const char* why;
  } cases[] = {
      {0, 47, "the rate alone: 1000 / 21, rounded down"},
      {10, 95, "the surplus counts with the rate: 2000 / 21"},
      {11, 100, "supply equal to the demand"},
      {60, 100, "more than enough"},
  };
  for (const auto& c : cases) {
    core->SurplusStore = c.surplus;
    EXPECT_EQ(bodies::BaseCore_CycleProgressPercent(vm, core, s), c.percent) << c.why;
  }
  scr::GameState* fresh = NewState();
  // A paused new state has no demand, as the assertion below confirms before the percentage is
  // asked for.
  fresh->MainPaused = 1;
  // With the store empty, the 100 cannot come from a large surplus, only from the rule for a
  // demand of 0.
  fresh->BaseCore->SurplusStore = 0;
  ASSERT_EQ(bodies::BaseCore_Demand(vm, fresh->BaseCore, fresh), 0);
  EXPECT_EQ(bodies::BaseCore_CycleProgressPercent(vm, fresh->BaseCore, fresh), 100) << "no demand: full, and no division";
}

}  // namespace
}  // namespace orv::test
