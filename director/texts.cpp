// The panel texts: name tables that turn a number into its text, and
// composers that join fixed texts, names and decimal numbers. They read the
// model and the director and change nothing; every table has a text for any
// value it does not list.
#include <string>

#include "director/director.hpp"

namespace orv::director {

// Writes the digits into a local UTF-16 buffer and lets FinishInterpolation make the script string
// from it, so nothing is shared between calls. It sits in the director namespace because the frame
// loop's toasts use it as well as the composers below.
bk::StringObject* NumberText(bk::BkVm& vm, int32_t n) {
  std::u16string text;
  rt::AppendInt32Text(text, n);
  return rt::FinishInterpolation(vm, text);
}

}  // namespace orv::director

namespace orv::bodies {

using namespace orv::director;

namespace {

// The three overloads pick the concatenation call by the number of pieces, from two to four. A
// longer text has to be joined in steps, with the result of one Join passed as a piece of the
// next.
bk::StringObject* Join(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b) {
  return rt::ConcatStrings2(vm, a, b);
}
bk::StringObject* Join(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b, const bk::ObjectHeader* c) {
  return rt::ConcatStrings3(vm, a, b, c);
}
bk::StringObject* Join(bk::BkVm& vm, const bk::ObjectHeader* a, const bk::ObjectHeader* b, const bk::ObjectHeader* c,
                       const bk::ObjectHeader* d) {
  return rt::ConcatStrings4(vm, a, b, c, d);
}

// The fixed text of a role followed by a remaining work and the duration suffix.
bk::StringObject* WorkLine(bk::BkVm& vm, int32_t literal, int32_t work) {
  // The literal is a number that Text resolves, not a string, which lets the callers keep their
  // texts in a plain table. A work of 45 gives the role text, then 45, then the suffix.
  return Join(vm, Text(literal), NumberText(vm, work), Text(lit::DurationSuffixText));
}

// The names of the facilities on the map sites, 1..4 (4 for any other value).
bk::StringObject* SiteFacilityName(int32_t site) {
  // Site 0, which elsewhere stands for no site, would also get the fourth name, so a caller has to
  // rule it out first. WorkStatusText does so by looking at the work left before it asks for the
  // name.
  switch (site) {
    case 1: return Text(lit::SiteFacility1Name);
    case 2: return Text(lit::SiteFacility2Name);
    case 3: return Text(lit::SiteFacility3Name);
    default: return Text(lit::SiteFacility4Name);
  }
}

// The answer is passed to GameDirector_KindAmountText, which uses it only for a worker whose job
// is 0, to choose between the returning and the resting text.
bool IsReturning(bk::BkVm& vm, scr::WorkerAvatar* avatar) { return Checked(vm, avatar)->ReturnStartedAt > 0; }

}  // namespace

// ---- name tables ----

bk::StringObject* GameDirector_LocationNameLiteral(bk::BkVm& vm, int32_t location) {
  // The tenth name answers for 10 and also for 0, negative and larger numbers, so getting a name
  // back does not prove that the location exists.
  switch (location) {
    case 1: return Text(lit::Location1Name);
    case 2: return Text(lit::Location2Name);
    case 3: return Text(lit::Location3Name);
    case 4: return Text(lit::Location4Name);
    case 5: return Text(lit::Location5Name);
    case 6: return Text(lit::Location6Name);
    case 7: return Text(lit::Location7Name);
    case 8: return Text(lit::Location8Name);
    case 9: return Text(lit::Location9Name);
    default: return Text(lit::Location10Name);
  }
}

// Gives the same text as the Literal variant and adds only the frame for its own method record. A
// name changed in the table above therefore changes for both.
bk::StringObject* GameDirector_LocationName(bk::BkVm& vm, int32_t location) {
  rt::Frame frame(vm, meth::GameDirector_LocationName);
  return GameDirector_LocationNameLiteral(vm, location);
}

// GameDirector_ExpeditionTaskText passes a location number here and prints the result beside the
// name of that location. The ten entries therefore have to stay in step with those of the location
// table.
bk::StringObject* GameDirector_PhaseName(bk::BkVm& vm, int32_t phase) {
  switch (phase) {
    case 1: return Text(lit::Phase1Name);
    case 2: return Text(lit::Phase2Name);
    case 3: return Text(lit::Phase3Name);
    case 4: return Text(lit::Phase4Name);
    case 5: return Text(lit::Phase5Name);
    case 6: return Text(lit::Phase6Name);
    case 7: return Text(lit::Phase7Name);
    case 8: return Text(lit::Phase8Name);
    case 9: return Text(lit::Phase9Name);
    default: return Text(lit::Phase10Name);
  }
}

// These are names of the sites themselves, apart from the facility names that SiteFacilityName
// gives for the same numbers 1..4. The catch-up builds its finished-job toast from this table,
// after skipping site 0.
bk::StringObject* GameDirector_SiteName(bk::BkVm& vm, int32_t site) {
  switch (site) {
    case 1: return Text(lit::SiteName1);
    case 2: return Text(lit::SiteName2);
    case 3: return Text(lit::SiteName3);
    default: return Text(lit::SiteName4);
  }
}

// Kinds are the numbers found in worker jobs and in the high part of a build queue entry, so the
// order of this table is tied to both.
bk::StringObject* GameDirector_FacilityKindName(bk::BkVm& vm, int32_t kind) {
  switch (kind) {
    case 1: return Text(lit::HomeName);
    // Kinds 2..5 are the facilities of sites 1..4, hence the shift by one: kind 3 is site 2. The
    // frame loop uses the same job - 1 when it opens a worker's site.
    case 2: case 3: case 4: case 5: return SiteFacilityName(kind - 1);
    case 6: return Text(lit::Kind6Name);
    case 7: return Text(lit::Kind7Name);
    case 8: return Text(lit::Kind8Name);
    case 10: return Text(lit::MainFacilityName);
    case 11: return Text(lit::MainLevelUpName);
    case 12: return Text(lit::RateUpgradeName);
    case 13: return Text(lit::Kind13Name);
    case 14: return Text(lit::LargeBuilding14Name);
    case 15: return Text(lit::LargeBuilding15Name);
    case 16: return Text(lit::LargeBuilding16Name);
    case 17: return Text(lit::LargeBuilding17Name);
    case 18: return Text(lit::LargeBuilding18Name);
    case 19: return Text(lit::ExpansionName);
    default: return Text(lit::FallbackKindName);  // 9, the base level-up, included
  }
}

// Categories have a numbering of their own that follows neither kinds nor sites: 0 gives the name
// of site 3, 1 that of large building 15 and 4 that of site 1. A kind or site number passed here
// would get a wrong but plausible name.
bk::StringObject* GameDirector_CategoryName(bk::BkVm& vm, int32_t category) {
  switch (category) {
    case 0: return Text(lit::SiteName3);
    case 1: return Text(lit::LargeBuilding15Name);
    case 2: return Text(lit::LargeBuilding14Name);
    case 3: return Text(lit::IncomeCategoryText);
    case 4: return Text(lit::SiteName1);
    case 5: return Text(lit::Kind6CategoryText);
    case 6: return Text(lit::Kind7CategoryText);
    case 7: return Text(lit::SiteName2);
    case 8: return Text(lit::Kind13CategoryText);
    default: return Text(lit::SiteName4);
  }
}

bk::StringObject* GameDirector_ReportLineTypeText(bk::BkVm& vm, int32_t line) {
  switch (line) {
    case 0: return Text(lit::MainStockLineText);
    case 1: case 2: case 3: case 4: return SiteFacilityName(line);
    case 5: return Text(lit::Kind6StockCaption);
    case 6: return Text(lit::Kind7StockCaption);
    case 7: return Text(lit::Kind13StockCaption);
    case 8: return Text(lit::LargeBuilding14Subtitle);
    default: return Text(lit::LargeBuilding15Subtitle);
  }
}

// Status 0 and any unlisted value read as running. A new status needs its own case here, or the
// panel will show it as running.
bk::StringObject* GameDirector_CategoryStatusText(bk::BkVm& vm, int32_t status) {
  switch (status) {
    case 1: return Text(lit::StatusNotBuiltText);
    case 2: return Text(lit::AvatarWorkText);  // busy: what a working avatar says
    case 3: return Text(lit::StatusPausedText);
    case 4: return Text(lit::StatusFullText);
    case 5: return Text(lit::StatusInputLowText);
    default: return Text(lit::StatusRunningText);
  }
}

// Class 1 has no case and gets the general transport text, the same literal that goal 16 shows.
bk::StringObject* GameDirector_SlotTypeText(bk::BkVm& vm, int32_t cls) {
  switch (cls) {
    case 2: return Text(lit::Class2Text);
    case 3: return Text(lit::Class3Text);
    default: return Text(lit::GenericTransportText);
  }
}

// The fallback is option 3, not the highest one, so option 4 must keep its explicit case. The
// catch-up passes the option it noted before simulating, because the option being worked on is 0
// once it has finished.
bk::StringObject* GameDirector_NoticeKindName(bk::BkVm& vm, int32_t option) {
  switch (option) {
    case 1: return Text(lit::Option1Name);
    case 2: return Text(lit::Option2Name);
    case 4: return Text(lit::Option4Name);
    default: return Text(lit::Option3Name);
  }
}

// Goals 7 and 16 borrow the literals of the home kind and of the general transport slot, so
// rewording those changes the goal list too.
bk::StringObject* GameDirector_GoalText(bk::BkVm& vm, int32_t code) {
  switch (code) {
    case 1: return Text(lit::Goal1Text);
    case 2: return Text(lit::Goal2Text);
    case 3: return Text(lit::Goal3Text);
    case 4: return Text(lit::Goal4Text);
    case 5: return Text(lit::Goal5Text);
    case 6: return Text(lit::Goal6Text);
    case 7: return Text(lit::HomeName);
    case 8: return Text(lit::Goal8Text);
    case 9: return Text(lit::Goal9Text);
    case 10: return Text(lit::Goal10Text);
    case 11: return Text(lit::Goal11Text);
    case 12: return Text(lit::Goal12Text);
    case 13: return Text(lit::Goal13Text);
    case 14: return Text(lit::Goal14Text);
    case 15: return Text(lit::Goal15Text);
    case 16: return Text(lit::GenericTransportText);
    case 17: return Text(lit::Goal17Text);
    case 18: return Text(lit::ExpeditionMode4Text);
    case 19: return Text(lit::Goal19Text);
    case 20: return Text(lit::Goal20Text);
    default: return Text(lit::GoalOtherText);  // 21 included
  }
}

bk::StringObject* GameDirector_ExpeditionStatusText(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ExpeditionStatusText);
  const scr::Expedition* expedition = Checked(vm, Checked(vm, self->State)->Expedition);
  // Activity 11 is tested before the task steps, so it keeps its own text even while steps are
  // left.
  if (expedition->Activity == 11) return Text(lit::Activity11Text);
  // For every other activity a running task hides the activity: activity 3 with 2 steps left reads
  // as a running task, and gets its own text once the steps reach 0.
  if (expedition->TaskStepsLeft > 0) return Text(lit::TaskRunningText);
  switch (expedition->Activity) {
    case 1: return Text(lit::Activity1Text);
    case 2: return Text(lit::Activity2Text);
    case 3: return Text(lit::Activity3Text);
    case 4: return Text(lit::Activity4Text);
    case 5: return Text(lit::Activity5Text);
    case 6: return Text(lit::Activity6Text);
    case 7: return Text(lit::Activity7Text);
    case 8: return Text(lit::Activity8Text);
    case 9: return Text(lit::Activity9Text);
    case 10: return Text(lit::Activity10Text);
    default: return Text(lit::TravellerIdleText);
  }
}

// Several locations share a facility: 1 and 8 belong to site 1, 5 and 10 to site 2, 3 and 9 to
// site 3, 6 and 7 to site 4. Location 4 has a complete text of its own, and 2 falls to the text
// for no site, as unlisted numbers do.
bk::StringObject* GameDirector_LocationSiteText(bk::BkVm& vm, int32_t location) {
  rt::Frame frame(vm, meth::GameDirector_LocationSiteText);
  switch (location) {
    case 4: return Text(lit::Location4SiteText);
    case 1: case 8: return Join(vm, SiteFacilityName(1), Text(lit::SiteSuffixText));
    case 5: case 10: return Join(vm, SiteFacilityName(2), Text(lit::SiteSuffixText));
    case 3: case 9: return Join(vm, SiteFacilityName(3), Text(lit::SiteSuffixText));
    case 6: case 7: return Join(vm, SiteFacilityName(4), Text(lit::SiteSuffixText));
    default: return Text(lit::NoSiteText);
  }
}

// ---- composed texts ----

bk::StringObject* GameDirector_SignedNumberText(bk::BkVm& vm, int32_t n) {
  rt::Frame frame(vm, meth::GameDirector_SignedNumberText);
  // Only a number above 0 gets the plus text: 5 becomes plus and 5, while 0 and negative numbers
  // go through NumberText unchanged.
  if (n > 0) return Join(vm, Text(lit::PlusText), NumberText(vm, n));
  return NumberText(vm, n);
}

bk::StringObject* GameDirector_LevelText(bk::BkVm& vm, int32_t n) {
  rt::Frame frame(vm, meth::GameDirector_LevelText);
  // Only level 10 itself has a fixed text. Levels 9 and 11 both get the prefix and the number.
  if (n == 10) return Text(lit::Level10Text);
  return Join(vm, Text(lit::LevelPrefixText), NumberText(vm, n));
}

bk::StringObject* GameDirector_OrdinalText(bk::BkVm& vm, int32_t n) {
  rt::Frame frame(vm, meth::GameDirector_OrdinalText);
  // The first has a text without a number. Any other value, 0 included, is written as prefix and
  // number.
  if (n == 1) return Text(lit::Ordinal1Text);
  return Join(vm, Text(lit::OrdinalPrefixText), NumberText(vm, n));
}

bk::StringObject* GameDirector_QueueEntryEffectText(bk::BkVm& vm, scr::GameDirector* self, int32_t index) {
  rt::Frame frame(vm, meth::GameDirector_QueueEntryEffectText);
  scr::GameState* state = Checked(vm, self->State);
  const int32_t entry = rt::ArrayLoadInt(vm, Checked(vm, state->BuildQueue)->Entries, index);
  // An entry of 0 marks an empty slot. It has to be caught before the division, since kind 0 would
  // otherwise reach the default case and ask the model for a cost.
  if (entry == 0) return Text(lit::EmptyText);
  // An entry packs the kind above a remainder of 0..8191, and the division drops that remainder:
  // 90117 is 11 * 8192 + 5 and gives kind 11.
  const int32_t kind = entry / 8192;
  switch (kind) {
    case 19:
      // The amounts for kinds 19, 10 and 8 are constants in this switch, so a change to the
      // model's numbers does not reach these texts by itself.
      return Join(vm, NumberText(vm, 80), Text(lit::UnitKind6LeadingText), NumberText(vm, 30), Text(lit::UnitKind13Text));
    case 11: {
      const int32_t level = Checked(vm, state->MainFacility)->Level;
      // Uses the level at the moment of reading, not the one at queueing: level 3 shows 6, and the
      // text moves on when the level does. Doubling as unsigned avoids signed overflow, which C++
      // leaves undefined.
      return Join(vm, NumberText(vm, static_cast<int32_t>(2u * static_cast<uint32_t>(level))), Text(lit::UnitKind7Text));
    }
    case 10: return Join(vm, NumberText(vm, 4), Text(lit::UnitKind7Text));
    case 8: return Join(vm, NumberText(vm, 6), Text(lit::UnitKind6LeadingText), NumberText(vm, 3), Text(lit::UnitKind7Text));
    // The remaining kinds cost only the main unit, and the model supplies the amount.
    default: return Join(vm, NumberText(vm, GameState_BuildCost(vm, state, kind)), Text(lit::UnitMainText));
  }
}

bk::StringObject* GameDirector_QueueEntryText(bk::BkVm& vm, scr::GameDirector* self, int32_t index) {
  rt::Frame frame(vm, meth::GameDirector_QueueEntryText);
  scr::GameState* state = Checked(vm, self->State);
  const int32_t entry = rt::ArrayLoadInt(vm, Checked(vm, state->BuildQueue)->Entries, index);
  if (entry == 0) return Text(lit::EmptyText);
  // The selection is held as the whole packed entry and not as a slot index, so the mark stays
  // with the entry when it moves to another slot.
  bk::StringObject* mark = Text(entry == self->SelectedQueueEntry ? lit::SelectedMarkText : lit::EmptyText);
  // Slots count from 0 but are shown from 1, so index 0 reads as 1.
  return Join(vm, mark, NumberText(vm, static_cast<int32_t>(static_cast<uint32_t>(index) + 1u)), Text(lit::QueueSeparatorText),
              GameDirector_FacilityKindName(vm, entry / 8192));
}

bk::StringObject* GameDirector_OptionLabel(bk::BkVm& vm, scr::GameDirector* self, int32_t option) {
  rt::Frame frame(vm, meth::GameDirector_OptionLabel);
  scr::MainFacility* main = Checked(vm, Checked(vm, self->State)->MainFacility);
  // Availability comes first, so an option that cannot be had shows neither its name nor a mark,
  // even if it is the selected one.
  if (!MainFacility_IsOptionAvailable(vm, main, option)) return Text(lit::OptionUnavailableText);
  bk::StringObject* mark = Text(option == self->SelectedOption ? lit::SelectedMarkText : lit::EmptyText);
  return Join(vm, mark, GameDirector_NoticeKindName(vm, option));
}

bk::StringObject* GameDirector_OptionCostText(bk::BkVm& vm, scr::GameDirector* self, int32_t option) {
  rt::Frame frame(vm, meth::GameDirector_OptionCostText);
  scr::MainFacility* main = Checked(vm, Checked(vm, self->State)->MainFacility);
  // The order of the tests is the priority: unavailable, then owned, then being worked on, and
  // only what remains shows a price.
  if (!MainFacility_IsOptionAvailable(vm, main, option)) return Text(lit::OptionUnavailableCostText);
  if (MainFacility_HasOption(vm, main, option)) return Text(lit::OptionOwnedText);
  // The option in progress shows its remaining time in place of its cost.
  if (option == main->Option) return Join(vm, NumberText(vm, main->OptionTimer), Text(lit::DurationSuffixText));
  // Options 1, 2 and 3 cost 2, 4 and 6. Option 4 breaks the rule with 12, where doubling would
  // give 8.
  const int32_t cost = option == 4 ? 12 : static_cast<int32_t>(2u * static_cast<uint32_t>(option));
  return Join(vm, NumberText(vm, cost), Text(lit::UnitKind7Text));
}

bk::StringObject* GameDirector_WorkerStatusText(bk::BkVm& vm, scr::GameDirector* self, int32_t job) {
  rt::Frame frame(vm, meth::GameDirector_WorkerStatusText);
  const scr::GameState* state = Checked(vm, self->State);
  // The avatar is found by comparing job numbers, worker 2 before worker 1, with avatar 0 for a
  // job that neither has. If both hold the same job, the text describes avatar 2.
  scr::WorkerAvatar* avatar = job == state->Worker2Job   ? self->Avatar2
                              : job == state->Worker1Job ? self->Avatar1
                                                         : self->Avatar0;
  Checked(vm, avatar);
  // Flight outranks demolition: an avatar with both flags set is described as flying.
  if (avatar->OutFlight) return Text(lit::AvatarFlightText);
  if (avatar->Demolishing) return Text(lit::AvatarDemolitionText);
  return Text(lit::AvatarWorkText);
}

bk::StringObject* GameDirector_KindAmountText(bk::BkVm& vm, scr::GameDirector* self, int32_t job, int32_t returning) {
  rt::Frame frame(vm, meth::GameDirector_KindAmountText);
  scr::GameState* state = Checked(vm, self->State);
  // Job 0 means no work, and only here does the returning flag count. A worker with a job gets the
  // same text whatever the flag says.
  if (job == 0) return Text(returning ? lit::WorkerReturningText : lit::WorkerRestingText);
  // Jobs 9 and 1 are named before the kind table is asked, since it would give 9 the fallback name
  // and 1 the plain home name.
  bk::StringObject* name = job == 9   ? Text(lit::LevelUpJobText)
                           : job == 1 ? Text(lit::HomeJobText)
                                      : GameDirector_FacilityKindName(vm, job);
  return Join(vm, name, Text(lit::ValueSeparatorText), NumberText(vm, GameState_PendingWorkOfJob(vm, state, job)),
              Text(lit::SecondsUnitText));
}

bk::StringObject* GameDirector_Kind17TimeLeftText(bk::BkVm& vm, scr::GameDirector* self, int32_t a) {
  rt::Frame frame(vm, meth::GameDirector_Kind17TimeLeftText);
  const int32_t t = GameState_UpkeepSecondsLeft(vm, Checked(vm, self->State), a);
  // Zero has its own text and has to leave here, or the branch for less than a minute would print
  // 0 seconds.
  if (t == 0) return Text(lit::UpkeepNoTimeText);
  // Parts that are zero are left out: 125 gives 2 minutes and 5 seconds, 120 gives only 2 minutes,
  // and 45 gives only 45 seconds.
  const int32_t minutes = t / 60;
  const int32_t seconds = t % 60;
  if (minutes == 0) return Join(vm, NumberText(vm, seconds), Text(lit::SecondsUnitText));
  bk::StringObject* whole = Join(vm, NumberText(vm, minutes), Text(lit::MinutesText));
  if (seconds <= 0) return whole;
  return Join(vm, whole, Text(lit::ValueSeparatorText), NumberText(vm, seconds), Text(lit::SecondsUnitText));
}

bk::StringObject* GameDirector_TripStatusText(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_TripStatusText);
  const scr::Expedition* expedition = Checked(vm, Checked(vm, self->State)->Expedition);
  // While the activity timer runs, the line is the general status text with the seconds left. The
  // switch below is reached only once the timer has run out, when it says what the stop means.
  if (expedition->ActivityTimer > 0)
    return Join(vm, GameDirector_ExpeditionStatusText(vm, self), Text(lit::ValueSeparatorText),
                NumberText(vm, expedition->ActivityTimer), Text(lit::SecondsUnitText));
  switch (expedition->Activity) {
    case 7: return Text(lit::TripChooseText);
    case 10: return Text(lit::TripAtLocationText);
    case 2: return Text(lit::TripAtHomeText);
    case 4: return Text(lit::TripAtTargetText);
    case 9:
      // Mode 4 is tested before the cargo, so such a trip gets its special text whether it is
      // loaded or empty.
      if (expedition->Mode == 4) return Text(lit::TripSpecialText);
      return Text(expedition->Cargo > 0 ? lit::TripLoadedText : lit::TripEmptyText);
    default: return Text(lit::TravellerIdleText);
  }
}

bk::StringObject* GameDirector_ExpeditionTaskText(bk::BkVm& vm, scr::GameDirector* self, int32_t location) {
  rt::Frame frame(vm, meth::GameDirector_ExpeditionTaskText);
  // These four locations have complete texts and return before the model is read. Location 2 and
  // those from 6 on are composed below.
  switch (location) {
    case 1: return Text(lit::Task1Text);
    case 3: return Text(lit::Task3Text);
    case 4: return Text(lit::Task4Text);
    case 5: return Text(lit::Task5Text);
    default: break;
  }
  scr::Expedition* expedition = Checked(vm, Checked(vm, self->State)->Expedition);
  // The line has six pieces and Join takes at most four, so the first four are joined before the
  // group is added. Location 2 gives its name, a separator, phase name 2, a separator, then its
  // group number and the suffix.
  bk::StringObject* names = Join(vm, GameDirector_LocationName(vm, location), Text(lit::ListSeparatorText),
                                 GameDirector_PhaseName(vm, location), Text(lit::ListSeparatorText));
  return Join(vm, names, NumberText(vm, Expedition_LocationGroup(vm, expedition, location)), Text(lit::GroupSuffixText));
}

bk::StringObject* GameDirector_WorkStatusText(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_WorkStatusText);
  scr::GameState* state = Checked(vm, self->State);
  // Demolition and then a waiting refund outrank all other work, so they are tested before the
  // number of workers matters.
  if (state->DemolitionWorkLeft > 0) return WorkLine(vm, lit::WorkDemolitionText, state->DemolitionWorkLeft);
  if (state->RefundKind > 0) return Join(vm, Text(lit::WorkRefundText), GameState_CostText(vm, state, state->RefundKind));

  if (state->WorkerCount >= 2) {
    if (!GameState_IsAnyWorkPending(vm, state))
      return Join(vm, NumberText(vm, state->WorkerCount), Text(lit::WorkAllIdleText));
    if (state->WorkerCount >= 3) {
      const int32_t busy = GameState_BusyWorkerCount(vm, state);
      // The idle count is taken against three workers: 1 busy gives 1 and 2, and 3 busy gives 3
      // and 0.
      return Join(vm, NumberText(vm, busy), Text(lit::WorkBusyText), NumberText(vm, 3 - busy), Text(lit::WorkIdleCountText));
    }
    // With exactly two workers each gets its own part. The first worker's job is asked from the
    // model, as the frame loop does for row 0, while the second one's is read directly from the
    // state.
    return Join(vm, GameDirector_KindAmountText(vm, self, GameState_NextMainWorkerJob(vm, state), IsReturning(vm, self->Avatar0)),
                Text(lit::WorkPairSeparatorText),
                GameDirector_KindAmountText(vm, self, state->Worker1Job, IsReturning(vm, self->Avatar1)));
  }

  // One worker: the first work still pending, in this order.
  const scr::MainFacility* main = Checked(vm, state->MainFacility);
  const scr::BaseCore* core = Checked(vm, state->BaseCore);
  // The order of the rows is the priority, so moving a row changes which work is reported when
  // several are pending. Building the table reads every facility in it, even if the first row
  // already has work, so none of these references may be left unset.
  const struct {
    int32_t literal, left;
  } works[] = {
      {lit::WorkMainLevelUpText, main->LevelUpWorkLeft},
      {lit::WorkExpansionText, core->ExpansionWorkLeft},
      {lit::WorkRateUpgradeText, core->RateUpgradeWorkLeft},
      {lit::WorkMainText, main->BuildWorkLeft},
      {lit::WorkKind8Text, Checked(vm, state->Kind8Facility)->BuildWorkLeft},
      {lit::WorkKind7Text, Checked(vm, state->Kind7Producer)->BuildWorkLeft},
      {lit::WorkLarge15Text, Checked(vm, state->Kind15Building)->BuildWorkLeft},
      {lit::WorkLarge16Text, Checked(vm, state->Kind16Building)->BuildWorkLeft},
      {lit::WorkLarge17Text, Checked(vm, state->Kind17Building)->BuildWorkLeft},
      {lit::WorkLarge18Text, Checked(vm, state->Kind18Building)->BuildWorkLeft},
      {lit::WorkLarge14Text, Checked(vm, state->Kind14Building)->BuildWorkLeft},
      {lit::WorkKind13Text, Checked(vm, state->Kind13Producer)->BuildWorkLeft},
      {lit::WorkKind6Text, Checked(vm, state->Kind6Producer)->BuildWorkLeft},
  };
  for (const auto& work : works)
    if (work.left > 0) return WorkLine(vm, work.literal, work.left);

  const scr::WorldMap* map = Checked(vm, state->WorldMap);
  // Site work stays out of the table because its line starts with the facility's name, which
  // depends on the site, and so does not fit WorkLine.
  if (map->Worker0SiteWorkLeft > 0)
    return Join(vm, SiteFacilityName(map->Worker0Site), Text(lit::WorkSiteText), NumberText(vm, map->Worker0SiteWorkLeft),
                Text(lit::DurationSuffixText));
  const int32_t homeWork = Checked(vm, state->Home)->BuildWorkLeft;
  if (homeWork > 0) return WorkLine(vm, lit::WorkHomeText, homeWork);
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  // A queue with entries speaks only when no work is pending at all. Otherwise the line goes on to
  // the level-up, which is the last work looked at before the idle text.
  if (!GameState_IsAnyWorkPending(vm, state) && PlacedItemList_Count(vm, queue) > 0)
    return PlacedItemList_StatusText(vm, queue, state);
  if (state->LevelUpWorkLeft > 0) return WorkLine(vm, lit::WorkLevelUpText, state->LevelUpWorkLeft);
  return Text(lit::WorkIdleText);
}

}  // namespace orv::bodies
