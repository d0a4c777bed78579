// The views of the five single facilities: the kind-6, kind-7 and kind-13
// producers, the kind-8 facility and the main facility. Each shows the
// facility's model where it stands, a ghost while it is built or placed,
// its map labels on every screen, and, only on its own screen, the shared
// info panel. They keep nothing: every call recomputes from the state.
#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

// Each view compares ScreenMode with its own value twice: in Begin, to tell whether the player is
// placing the facility, and before the panel is written. Off that screen only the labels and scene
// objects are updated.
constexpr int32_t kScreenKind6 = 4;
constexpr int32_t kScreenKind7 = 5;
constexpr int32_t kScreenKind8 = 6;
constexpr int32_t kScreenMainFacility = 8;
constexpr int32_t kScreenKind13 = 11;

// The first steps every facility view takes: whether the player is placing
// it (its own screen while it is not placed), the tile it is shown at, and
// why it could not be placed there.
struct Placement {
  // Can be true only while the facility has no tile, so a placed facility is never treated as
  // being placed again.
  bool placing = false;
  int32_t tile = 0;
  // Begin always replaces the null, with the empty text when there is no objection. IsEmpty(error)
  // is also true when nothing is being placed, so check placing first where that matters.
  bk::StringObject* error = nullptr;
};

// Run once per refresh; the result goes to the label, the ghost and the panel, so all of them
// judge the same tile by the same answer.
Placement Begin(bk::BkVm& vm, scr::GameDirector* self, int32_t screen, int32_t tile) {
  Placement p;
  p.placing = self->ScreenMode == screen && tile == 0;
  // A tile of 0 stands for not placed, and the cursor's tile is used in its stead. This happens on
  // other screens too, but there placing is false and no check is made.
  p.tile = tile != 0 ? tile : TileGrid_ToTile(vm, self->CursorX, self->CursorY);
  p.error = p.placing ? PlacementErrorText(vm, self, p.tile) : Text(lit::EmptyText);
  return p;
}

// A facility under demolition hides its model; a placed one is moved to its
// tile whether shown or not.
void ShowModel(bk::BkVm& vm, scr::GameDirector* self, int32_t name, scr::GameState* state, int32_t kind, int32_t tile,
               int32_t work) {
  const bk::Value model = FindObject(vm, self, name);
  // The model needs a tile and no work left, while the ghost needs work left or a facility without
  // a tile. The two conditions exclude each other, so model and ghost are never both visible.
  Show(vm, model, tile != 0 && work == 0 && state->DemolitionKind != kind);
  if (tile != 0) Place(vm, model, TileWorld(vm, tile));
}

// Under construction the ghost stands on the facility's tile; while placing
// it follows the cursor over allowed tiles. A hidden ghost is not moved.
void ShowGhost(bk::BkVm& vm, scr::GameDirector* self, int32_t name, const Placement& p, int32_t work) {
  const bk::Value ghost = FindObject(vm, self, name);
  // Work left is tested first, so a facility under construction keeps its ghost on every screen.
  // The cursor preview disappears as soon as the error text is not empty.
  const bool shown = work >= 1 || (p.placing && IsEmpty(p.error));
  Show(vm, ghost, shown);
  if (shown) Place(vm, ghost, TileWorld(vm, p.tile));
}

bk::StringObject* ErrorOrAllowed(const Placement& p) {
  return IsEmpty(p.error) ? Text(lit::PlacementAllowedText) : p.error;
}

bool Boosted(bk::BkVm& vm, scr::GameState* state) { return Checked(vm, state->MainFacility)->Boost != 0; }

bk::StringObject* Ratio(bk::BkVm& vm, int32_t count, int32_t total) {
  return rt::ConcatStrings3(vm, NumberText(vm, count), Text(lit::RatioSeparatorText), NumberText(vm, total));
}

bk::StringObject* WorkLeft(bk::BkVm& vm, int32_t work) {
  return rt::ConcatStrings2(vm, NumberText(vm, work), Text(lit::WorkSuffixText));
}

// The callers pass a shortfall they have just found to be above 0. The unit is a literal id,
// turned into text here.
bk::StringObject* Need(bk::BkVm& vm, int32_t missing, int32_t unit) {
  return rt::ConcatStrings3(vm, Text(lit::NeedPrefixText), NumberText(vm, missing), Text(unit));
}

bk::StringObject* Avatar0Status(bk::BkVm& vm, scr::GameDirector* self) {
  return WorkerAvatar_GetStatusText(vm, Checked(vm, self->Avatar0));
}

bool Returning(bk::BkVm& vm, scr::WorkerAvatar* avatar) {
  return WorkerAvatar_IsReturning(vm, Checked(vm, avatar)) != 0;
}

// ---- the three producers ----

// The producers share one layout of fields, though not one order.
struct Producer {
  int32_t kind, screen;
  int32_t tile, work, paused, steps, stock;
};

// The braces fill Producer by position, and all its fields are int32_t, so two swapped values
// would still compile. Keep this order the same as in the struct.
Producer Kind6Of(bk::BkVm& vm, scr::GameState* state) {
  const scr::Kind6Producer* p = Checked(vm, state->Kind6Producer);
  return {6, kScreenKind6, p->Tile, p->BuildWorkLeft, p->Paused, p->StepCounter, p->Stock};
}
Producer Kind7Of(bk::BkVm& vm, scr::GameState* state) {
  const scr::Kind7Producer* p = Checked(vm, state->Kind7Producer);
  return {7, kScreenKind7, p->Tile, p->BuildWorkLeft, p->Paused, p->StepCounter, p->Stock};
}
Producer Kind13Of(bk::BkVm& vm, scr::GameState* state) {
  const scr::Kind13Producer* p = Checked(vm, state->Kind13Producer);
  return {13, kScreenKind13, p->Tile, p->BuildWorkLeft, p->Paused, p->StepCounter, p->Stock};
}

// The larger cap holds only at storage tier 2.
int32_t StockCap(const Producer& p, const scr::GameState* state) {
  // Storage tier 1 still has the smaller cap. Kind 6 goes from 250 to 500, kinds 7 and 13 from 150
  // to 300.
  const bool raised = state->StorageTier == 2;
  if (p.kind == 6) return raised ? 500 : 250;
  return raised ? 300 : 150;
}

// Why a built producer makes nothing, or that it makes something: the first
// rule that holds.
bk::StringObject* ProducerStatus(bk::BkVm& vm, scr::GameState* state, const Producer& p) {
  // A pause hides every other reason, so the player sees the one that was set by hand before any
  // shortage.
  if (p.paused != 0) return Text(p.kind == 7 ? lit::Kind7PausedStatus : lit::ProducerPausedStatus);
  const int32_t cap = StockCap(p, state);
  // Kinds 6 and 7 read as full at or above the cap, kind 13 at exactly the cap.
  if (p.kind == 13 ? p.stock == cap : p.stock >= cap) return Text(lit::StockFullText);
  // The same 3 that the first row of the kind-6 panel shows as its input.
  if (p.kind == 6 && state->MainStock < 3) return Text(lit::Kind6InputText);
  if (p.kind == 7) {
    // Needs 2 from site 1 and 1 from the kind-6 stock, the two amounts in the first row of its
    // panel. The site is checked first, so when both are short only the site is named.
    if (SiteLevel(vm, state, 1) < 2) return Text(lit::Kind7SiteText);
    if (Checked(vm, state->Kind6Producer)->Stock < 1) return Text(lit::Kind7InputText);
  }
  // An unclaimed site 2 has a negative level and so falls under this rule as well.
  if (p.kind == 13 && SiteLevel(vm, state, 2) < 3) return Text(lit::Kind13SiteText);
  // Reached only when the inputs are there and the stock has room: the producer then waits for the
  // base's cycle to reach 100 percent.
  if (BaseCore_CycleProgressPercent(vm, Checked(vm, state->BaseCore), state) < 100) return Text(lit::SupplyWaitingText);
  if (p.kind == 6) return Text(lit::Kind6ProducingText);
  if (p.kind == 7) return Text(lit::Kind7ProducingText);
  // Kind 13 shows its progress in steps out of 4, so a counter of 1 reads as 1 of 4. The other two
  // kinds have a fixed text.
  return rt::ConcatStrings2(vm,
                            rt::ConcatStrings4(vm, Text(lit::Kind13StepLead), NumberText(vm, p.steps),
                                               Text(lit::RatioSeparatorText), NumberText(vm, 4)),
                            Text(lit::SecondsUnitText));
}

void ProducerPanel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, const Producer& p,
                   const Placement& at) {
  const Panel panel{vm, self};
  // Kind 13 has no flag of its own; it is what remains when both are false, the last choice of
  // each conditional below.
  const bool k6 = p.kind == 6, k7 = p.kind == 7;
  panel.Title(Text(k6 ? lit::Kind6TitleText : k7 ? lit::Kind7TitleText : lit::Kind13TitleText));
  panel.Subtitle(Text(k6 ? lit::Kind6Name : k7 ? lit::Kind7Name : lit::Kind13Name));
  panel.Caption(1, Text(k6 ? lit::Kind6FirstCaption : k7 ? lit::Kind7FirstCaption : lit::Kind13FirstCaption));
  // Shows the amounts ProducerStatus tests: 2 and 1 for kind 7, and 3 for each of the others.
  panel.Value(1, k7 ? rt::ConcatStrings4(vm, NumberText(vm, 2), Text(lit::Kind7ConversionText), NumberText(vm, 1),
                                         Text(lit::UnitKind6Text))
                    : NumberText(vm, 3));
  panel.Caption(2, Text(lit::OutputCaptionText));
  if (k6) {
    // Researched option 2 changes the lead text of the kind-6 output; the number after it stays 2.
    const bool improved = MainFacility_HasOption(vm, Checked(vm, state->MainFacility), 2) != 0;
    panel.Value(2, rt::ConcatStrings3(vm, Text(improved ? lit::Kind6ImprovedOutputLead : lit::Kind6OutputLead),
                                      NumberText(vm, 2), Text(lit::SecondsUnitText)));
  } else {
    panel.Value(2, rt::ConcatStrings3(vm, Text(k7 ? lit::Kind7OutputLead : lit::Kind13OutputLead),
                                      NumberText(vm, k7 ? 3 : 4), Text(lit::SecondsUnitText)));
  }

  // The panel is written only on the producer's own screen, where having no tile means placing.
  // The two branches below therefore deal with a placed producer, first under construction and
  // then finished.
  if (at.placing) {
    // The panel only shows the build cost and time; the boost takes 2 off the time.
    const int32_t cost = k6 ? 50 : k7 ? 60 : 70;
    // Kind 6 takes 8, or 6 with the boost; the other two take 10, or 8 with it.
    const int32_t time = (k6 ? 8 : 10) - (Boosted(vm, state) ? 2 : 0);
    panel.State(ErrorOrAllowed(at));
    panel.Caption(3, Text(p.kind == 13 ? lit::Kind13CostCaption : lit::CostCaptionText));
    panel.Value(3, rt::ConcatStrings4(vm, NumberText(vm, cost),
                                      Text(p.kind == 13 ? lit::SecondCostUnitText : lit::BuildCostUnitText),
                                      NumberText(vm, time), Text(lit::DurationSuffixText)));
    if (IsEmpty(at.error)) {
      // Kind 13 has no build text of its own on this line and shares the one of kind 6.
      panel.Status(Text(k7 ? lit::Kind7BuildText : lit::Kind6BuildText));
    } else if (p.kind == 13 && SiteLevel(vm, state, 2) < 0) {
      // Once the spot is refused, an unclaimed site 2 gets its own message, since moving the
      // cursor would not help. An allowed spot never gets this far.
      panel.Status(Text(lit::Kind13SiteMissingText));
    } else {
      panel.Status(Text(lit::PlacementRefusedStatusText));
    }
  } else if (p.work >= 1) {
    // Kind 13 asks for the worker status by its kind number, while kinds 6 and 7 show the status
    // of avatar 0.
    panel.State(p.kind == 13 ? GameDirector_WorkerStatusText(vm, self, 13) : Avatar0Status(vm, self));
    panel.Caption(3, Text(lit::WorkCaptionText));
    panel.Value(3, WorkLeft(vm, p.work));
    panel.Status(Text(lit::NoActionText));
  } else {
    panel.State(ProducerStatus(vm, state, p));
    panel.Caption(3, Text(k6 ? lit::Kind6StockCaption : k7 ? lit::Kind7StockCaption : lit::Kind13StockCaption));
    // Uses the same StockCap as the status above, so the ratio and the full text agree: a kind-6
    // stock of 250 at storage tier 1 reads as 250 of 250 and as full.
    panel.Value(3, Ratio(vm, p.stock, StockCap(p, state)));
    if (k7) {
      panel.Status(Text(p.paused != 0 ? lit::Kind7PausedAction : lit::Kind7RunningAction));
    } else {
      panel.Status(Text(p.paused != 0 ? lit::ProducerPausedAction : lit::ProducerRunningAction));
    }
  }
}

// Literal ids of the scene objects and labels of one producer. The callers fill them by position,
// so model, ghost, name label and stock label must stay in this order.
struct ProducerNames {
  int32_t model, ghost, nameLabel, stockLabel;
};

// For kinds 6 and 7 the tile decides first, so the name changes as soon as the producer is placed,
// even before it is built. Kind 13 follows the build queue.
bk::StringObject* ProducerNameLabel(bk::BkVm& vm, scr::GameState* state, const Producer& p, const Placement& at) {
  switch (p.kind) {
    case 6: return Text(p.tile != 0 ? lit::Kind6Name : at.placing ? lit::ProducerPlacingText : lit::Kind6BuildText);
    case 7: return Text(p.tile != 0 ? lit::Kind7PlacedLabel : at.placing ? lit::Kind7PlacingText : lit::Kind7BuildText);
    default:
      // Looks at the queue, not at the tile: a placed producer shows the
      // queued text while another of its kind is queued.
      if (at.placing) return Text(lit::ProducerPlacingText);
      // A negative index means that no kind-13 entry is queued, and the plain name is shown
      // whether or not the producer has been placed.
      if (PlacedItemList_IndexOfKind(vm, Checked(vm, state->BuildQueue), 13) >= 0) return Text(lit::Kind13QueuedText);
      return Text(lit::Kind13Name);
  }
}

// Labels, model and ghost are updated before the screen check, because they are visible on every
// screen. The panel is shared, so writing it off the producer's own screen would overwrite another
// view's rows.
void RefreshProducer(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, const Producer& p,
                     const ProducerNames& names) {
  const Placement at = Begin(vm, self, p.screen, p.tile);
  Set(vm, self, names.stockLabel, NumberText(vm, p.stock));
  Set(vm, self, names.nameLabel, ProducerNameLabel(vm, state, p, at));
  ShowModel(vm, self, names.model, state, p.kind, p.tile, p.work);
  ShowGhost(vm, self, names.ghost, at, p.work);
  if (self->ScreenMode != p.screen) return;
  ProducerPanel(vm, self, state, p, at);
}

// ---- the kind-8 facility ----

// Hiring the next worker, on the panel of a built kind-8 facility: the first
// case that holds.
void HireRows(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  const Panel panel{vm, self};
  scr::MainFacility* main = Checked(vm, state->MainFacility);
  // Without the active option no hire is possible, so this goes before the costs. Option 3 may be
  // researched and still not be active, which has its own text.
  if (!GameState_IsKind8OptionActive(vm, state)) {
    panel.Value(3, Text(MainFacility_HasOption(vm, main, 3) ? lit::HireLockedTextB : lit::HireLockedTextA));
    panel.Status(Text(main->Tile != 0 ? lit::HireLockedAction : lit::MainFacilityBuildText));
    return;
  }
  const int32_t count = state->WorkerCount;
  // Three is the full crew. The return keeps the cost lookups below from being asked about a
  // fourth worker.
  if (count == 3) {
    panel.Value(3, Text(lit::AllHiredText));
    panel.Status(Text(lit::AllHiredAction));
    return;
  }
  // The same two costs serve the price row, the shortage, what remains and the waiting time, so
  // these cannot contradict each other.
  const int32_t c6 = GameState_NextWorkerKind6Cost(vm, state);
  const int32_t c7 = GameState_NextWorkerKind7Cost(vm, state);
  const int32_t s6 = Checked(vm, state->Kind6Producer)->Stock;
  const int32_t s7 = Checked(vm, state->Kind7Producer)->Stock;
  panel.Value(3, rt::ConcatStrings4(vm, NumberText(vm, c6), Text(lit::HireCostSeparator), NumberText(vm, c7),
                                    Text(lit::UnitKind7Text)));
  bk::StringObject* action = nullptr;
  // Only one shortage is named, kind 6 first. With a cost of 10 and a stock of 7 the line asks for
  // 3, and a kind-7 shortage appears once that is covered.
  if (s6 < c6) {
    action = Need(vm, c6 - s6, lit::UnitKind6Text);
  } else if (s7 < c7) {
    action = Need(vm, c7 - s7, lit::UnitKind7Text);
  } else if (self->HireArmed == count + 1) {
    // A first press armed this hire: show what the stocks keep after paying.
    panel.Subtitle(rt::ConcatStrings2(vm, Text(lit::HireLeadText), NumberText(vm, self->HireArmed)));
    panel.State(Text(lit::HireArmedText));
    panel.Caption(1, Text(lit::HireArmedFirstCaption));
    // Cannot be negative: both shortage cases above have failed, so each stock covers its cost.
    panel.Value(1, NumberText(vm, s6 - c6));
    panel.Caption(2, Text(lit::HireArmedSecondCaption));
    panel.Value(2, NumberText(vm, s7 - c7));
    panel.Caption(3, Text(lit::HireArmedThirdCaption));
    action = Text(lit::HireArmedAction);
  } else {
    action = rt::ConcatStrings2(vm, Text(lit::HireLeadText), NumberText(vm, count + 1));
  }
  // Asked after the cases above, so a wait above 0 takes the caption of row 3 from whatever was
  // written there, the armed caption included.
  const int32_t wait = GameState_WaitTicksFor(vm, state, c6, c7);
  if (wait > 0)
    panel.Caption(3, rt::ConcatStrings3(vm, Text(lit::WaitLeadText), NumberText(vm, wait), Text(lit::SecondsUnitText)));
  panel.Status(action);
}

// Handles placing, construction and a finished facility in that order, the first two with an early
// return. HireRows is reached only by a finished one.
void Kind8Panel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, const Placement& at) {
  const Panel panel{vm, self};
  const scr::Kind8Facility* k8 = Checked(vm, state->Kind8Facility);
  panel.Title(Text(lit::Kind8TitleText));
  panel.Subtitle(Text(lit::Kind8Name));
  if (at.placing) {
    panel.State(ErrorOrAllowed(at));
    panel.Caption(1, Text(lit::Kind6HeldCaption));
    // Shows the stock held against 6 of kind 6, and the row below against 3 of kind 7. The ratio
    // does not stop at the target: a stock of 9 reads as 9 of 6.
    panel.Value(1, Ratio(vm, Checked(vm, state->Kind6Producer)->Stock, 6));
    panel.Caption(2, Text(lit::Kind7HeldCaption));
    panel.Value(2, Ratio(vm, Checked(vm, state->Kind7Producer)->Stock, 3));
    panel.Caption(3, Text(lit::CostCaptionText));
    // The boost brings the time from 12 down to 10, the same 2 it takes off the producers.
    panel.Value(3, rt::ConcatStrings2(vm, NumberText(vm, Boosted(vm, state) ? 10 : 12), Text(lit::Kind8TimeSuffix)));
    panel.Status(Text(IsEmpty(at.error) ? lit::Kind8BuildText : lit::PlacementRefusedStatusText));
    return;
  }
  // The three job rows replace the title.
  const int32_t count = state->WorkerCount;
  panel.Title(rt::ConcatStrings3(vm, Text(lit::WorkerLeadText), NumberText(vm, count), Text(lit::WorkerSuffixText)));
  panel.Caption(1, Text(lit::Worker0Caption));
  // Worker 0 has its job worked out by GameState_NextMainWorkerJob, while workers 1 and 2 show the
  // job kept in the state.
  panel.Value(
      1, GameDirector_KindAmountText(vm, self, GameState_NextMainWorkerJob(vm, state), Returning(vm, self->Avatar0)));
  panel.Caption(2, Text(lit::Worker1Caption));
  // Worker 1 exists from a count of 2 and worker 2 from a count of 3; below that the row says
  // there is no such worker.
  panel.Value(2, count >= 2 ? GameDirector_KindAmountText(vm, self, state->Worker1Job, Returning(vm, self->Avatar1))
                            : Text(lit::NoWorkerText));
  // The third worker's job goes into the caption, not the value. This leaves the value of row 3
  // free for the work left during construction or for the hiring price.
  panel.Caption(3, rt::ConcatStrings2(vm, Text(lit::Worker2Lead),
                                      count == 3 ? GameDirector_KindAmountText(vm, self, state->Worker2Job,
                                                                               Returning(vm, self->Avatar2))
                                                 : Text(lit::NoWorkerText)));
  if (k8->BuildWorkLeft != 0) {
    panel.State(Avatar0Status(vm, self));
    panel.Value(3, WorkLeft(vm, k8->BuildWorkLeft));
    panel.Status(Text(lit::NoActionText));
    return;
  }
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  panel.State(rt::ConcatStrings4(vm, NumberText(vm, GameState_BusyWorkerCount(vm, state)), Text(lit::BusySeparatorText),
                                 NumberText(vm, PlacedItemList_Count(vm, queue)), Text(lit::QueuedSuffixText)));
  // Must come last: an armed hire replaces the subtitle, the state and the job rows that have just
  // been written.
  HireRows(vm, self, state);
}

// ---- the main facility ----

bk::StringObject* MainFacilityLabel(bk::BkVm& vm, scr::GameState* state, const scr::MainFacility* main,
                                    const Placement& at) {
  // A running option hides every other state, the built text included, and the label counts its
  // timer down.
  if (main->Option >= 1) {
    return rt::ConcatStrings3(vm, Text(lit::OptionLeadText), NumberText(vm, main->OptionTimer),
                              Text(lit::SecondsUnitText));
  }
  if (main->Tile != 0 && main->BuildWorkLeft == 0) return Text(lit::MainBuiltText);
  // The built test above needs a tile and no work left, so a facility with work remaining shows
  // the amount here.
  if (main->BuildWorkLeft > 0) {
    return rt::ConcatStrings3(vm, Text(lit::MainConstructionLead), NumberText(vm, main->BuildWorkLeft),
                              Text(lit::SecondsUnitText));
  }
  if (at.placing) return Text(lit::MainPlacingText);
  // Looks for kind 10, the number under which this facility is also demolished. Placing is tested
  // first, so the queued text does not show while the player is choosing a spot.
  if (PlacedItemList_IndexOfKind(vm, Checked(vm, state->BuildQueue), 10) >= 0) return Text(lit::MainQueuedText);
  return Text(lit::MainFacilityBuildText);
}

// The caller passes the normalised selection, so the default case stands for option 4.
bk::StringObject* OptionDescription(int32_t option) {
  switch (option) {
    case 1: return Text(lit::Option1Description);
    case 2: return Text(lit::Option2Description);
    case 3: return Text(lit::Option3Description);
    default: return Text(lit::Option4Description);
  }
}

// The options panel of a built main facility.
void OptionsPanel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::MainFacility* main) {
  const Panel panel{vm, self};
  // The third row offers option 4 once option 3 is researched. The selection
  // is normalised in the field, so that the row buttons and the confirm see
  // the option shown.
  const int32_t third = MainFacility_HasOption(vm, main, 3) ? 4 : 3;
  // The row is mapped before availability is checked. If option 3 was selected and has since been
  // researched, the selection becomes 4, and only then falls back to 1 if 4 is not available.
  if (self->SelectedOption >= 3) self->SelectedOption = third;
  if (!MainFacility_IsOptionAvailable(vm, main, self->SelectedOption)) self->SelectedOption = 1;
  // Read after the correction, so that the cost, the description and the status below all belong
  // to the option the field now holds.
  const int32_t selected = self->SelectedOption;
  const int32_t running = main->Option;
  const bool owned = MainFacility_HasOption(vm, main, selected) != 0;
  const int32_t s7 = Checked(vm, state->Kind7Producer)->Stock;
  // Options 1, 2 and 3 cost 2, 4 and 6 of the kind-7 stock; option 4 breaks the pattern with 12.
  const int32_t cost = selected == 4 ? 12 : 2 * selected;

  panel.Title(Text(selected < 3 ? lit::OptionsTitleA : lit::OptionsTitleB));
  if (running == 0) {
    // 15 has its four lowest bits set, one for each of the four options, so it reads as all
    // researched.
    panel.State(Text(main->OptionBits == 15 ? lit::AllResearchedText : lit::NoOptionText));
  } else {
    panel.State(rt::ConcatStrings4(vm, GameDirector_NoticeKindName(vm, running), Text(lit::OptionSeparatorText),
                                   NumberText(vm, main->OptionTimer), Text(lit::DurationSuffixText)));
  }
  panel.Caption(1, GameDirector_OptionLabel(vm, self, 1));
  panel.Value(1, GameDirector_OptionCostText(vm, self, 1));
  panel.Caption(2, GameDirector_OptionLabel(vm, self, 2));
  panel.Value(2, GameDirector_OptionCostText(vm, self, 2));
  panel.Caption(3, rt::ConcatStrings3(vm, GameDirector_OptionLabel(vm, self, third), Text(lit::OptionSeparatorText),
                                      GameDirector_OptionCostText(vm, self, third)));
  // The description may still be replaced: an armed cancel further down writes the refund into
  // this row.
  panel.Value(3, OptionDescription(selected));

  const scr::Kind8Facility* k8 = Checked(vm, state->Kind8Facility);
  // From here the first case that holds writes the status line. A running or queued level-up comes
  // first and hides the state of the selected option.
  if (main->LevelUpWorkLeft >= 1) {
    panel.Status(Text(lit::LevelUpRunningText));
  } else if (PlacedItemList_IndexOfKind(vm, Checked(vm, state->BuildQueue), 11) >= 0) {
    panel.Status(Text(lit::LevelUpQueuedText));
  } else if (owned) {
    panel.Status(Text(lit::NoActionText));
  } else if (running == selected) {
    // The cancel counts as armed only for the option now selected. Choosing another row shows that
    // row's own state, not the refund.
    if (self->ArmedOption == selected) {
      // A first press armed the cancel: show what it gives back.
      const int32_t refund = MainFacility_OptionRefund(vm, main, state);
      panel.Value(3, rt::ConcatStrings3(vm, Text(lit::RefundLeadText), NumberText(vm, refund),
                                        Text(refund == 1 ? lit::OneUnitText : lit::UnitKind7Text)));
      panel.Status(Text(lit::CancelArmedText));
    } else {
      panel.Status(Text(lit::OptionRunningText));
    }
  } else if (running != 0) {
    // Only one option runs at a time, so any other selection is told to wait, whatever the stock
    // or the cost.
    panel.Status(Text(lit::OtherOptionRunningText));
  } else if (selected == 4 && (k8->Tile < 1 || k8->BuildWorkLeft != 0)) {
    panel.Status(Text(lit::NeedsKind8Text));
  } else if (s7 < cost) {
    // With option 3 selected and 4 in stock, the cost of 6 leaves 2 to be named as missing.
    panel.Status(Need(vm, cost - s7, lit::UnitKind7Text));
  } else {
    panel.Status(rt::ConcatStrings3(vm, Text(lit::DurationLeadText),
                                    NumberText(vm, MainFacility_OptionDuration(vm, main, selected)),
                                    Text(lit::DurationSuffixText)));
  }
}

void MainFacilityPanel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::MainFacility* main,
                       const Placement& at) {
  const Panel panel{vm, self};
  // From this point the options replace the construction panel. OptionsPanel writes the title, the
  // state, the status and all three rows itself; only the subtitle comes from here.
  const bool built = main->Tile >= 1 && main->BuildWorkLeft == 0;
  panel.Subtitle(built ? rt::ConcatStrings2(vm, Text(lit::MainLevelLead), NumberText(vm, main->Level))
                       : Text(lit::MainSubtitleText));
  if (built) {
    OptionsPanel(vm, self, state, main);
    return;
  }
  panel.Title(Text(lit::MainTitleText));
  // On this screen a facility that is neither built nor being placed is under construction, so the
  // line shows what avatar 0 is doing.
  panel.State(at.placing ? ErrorOrAllowed(at) : Avatar0Status(vm, self));
  panel.Caption(1, Text(lit::Kind7HeldCaption));
  panel.Value(1, Ratio(vm, Checked(vm, state->Kind7Producer)->Stock, 4));
  panel.Caption(2, Text(lit::MainSecondCaption));
  panel.Value(2, Text(lit::MainSecondValue));
  panel.Caption(3, Text(lit::CostCaptionText));
  if (at.placing) {
    // No boost reduction here.
    panel.Value(3, rt::ConcatStrings2(vm, NumberText(vm, 12), Text(lit::DurationSuffixText)));
    panel.Status(Text(IsEmpty(at.error) ? lit::MainFacilityBuildText : lit::PlacementRefusedStatusText));
  } else {
    panel.Value(3, WorkLeft(vm, main->BuildWorkLeft));
    panel.Status(Text(lit::NoActionText));
  }
}

}  // namespace

// The three producer entry points differ only in the snapshot they take and the names they pass;
// RefreshProducer does the rest. A new producer needs its own snapshot function and its own cases
// where the kind is tested.
void GameDirector_RefreshKind13ProducerView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshKind13ProducerView);
  scr::GameState* state = Checked(vm, self->State);
  RefreshProducer(vm, self, state, Kind13Of(vm, state),
                  {lit::Kind13ModelName, lit::Kind13GhostName, lit::Kind13NameLabel, lit::Kind13StockLabel});
}

void GameDirector_RefreshKind6ProducerView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshKind6ProducerView);
  scr::GameState* state = Checked(vm, self->State);
  RefreshProducer(vm, self, state, Kind6Of(vm, state),
                  {lit::Kind6ModelName, lit::Kind6GhostName, lit::Kind6NameLabel, lit::Kind6StockLabel});
}

void GameDirector_RefreshKind7ProducerView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshKind7ProducerView);
  scr::GameState* state = Checked(vm, self->State);
  RefreshProducer(vm, self, state, Kind7Of(vm, state),
                  {lit::Kind7ModelName, lit::Kind7GhostName, lit::Kind7NameLabel, lit::Kind7StockLabel});
}

void GameDirector_RefreshKind8FacilityView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshKind8FacilityView);
  scr::GameState* state = Checked(vm, self->State);
  const scr::Kind8Facility* k8 = Checked(vm, state->Kind8Facility);
  const int32_t tile = k8->Tile, work = k8->BuildWorkLeft;
  const Placement at = Begin(vm, self, kScreenKind8, tile);
  // The tile decides first, so the label already says placed while the facility is still under
  // construction.
  Set(vm, self, lit::Kind8NameLabel,
           Text(tile != 0    ? lit::Kind8PlacedLabel
                : at.placing ? lit::Kind8PlacingText
                             : lit::Kind8BuildText));
  ShowModel(vm, self, lit::Kind8ModelName, state, 8, tile, work);
  // The station markers stand beside a finished facility, demolished or not.
  const bool built = tile >= 1 && work == 0;
  for (int32_t i = 1; i <= 2; ++i) {
    // Markers of an unfinished facility are hidden and left where they were. Those of a finished
    // one are moved to its tile at every refresh.
    const bk::Value marker = FindNumbered(vm, self, lit::Kind8StationText, i);
    Show(vm, marker, built);
    // Marker 1 stands 0.9 to the negative x side of the tile and marker 2 the same distance to the
    // other side, both at the same height and depth.
    if (built) Place(vm, marker, Add(TileWorld(vm, tile), Vec3{i == 1 ? -0.9f : 0.9f, 0.78f, 0.38f}));
  }
  ShowGhost(vm, self, lit::Kind8GhostName, at, work);
  if (self->ScreenMode != kScreenKind8) return;
  Kind8Panel(vm, self, state, at);
}

// Follows the same order as the other views: label, model and ghost on every screen, then the
// panel only on its own.
void GameDirector_RefreshMainFacilityView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshMainFacilityView);
  scr::GameState* state = Checked(vm, self->State);
  scr::MainFacility* main = Checked(vm, state->MainFacility);
  const Placement at = Begin(vm, self, kScreenMainFacility, main->Tile);
  Set(vm, self, lit::MainFacilityLabel, MainFacilityLabel(vm, state, main, at));
  ShowModel(vm, self, lit::MainFacilityModelName, state, 10, main->Tile, main->BuildWorkLeft);
  ShowGhost(vm, self, lit::MainFacilityGhostName, at, main->BuildWorkLeft);
  // The options panel can change SelectedOption, so the selection is corrected only when this
  // screen is refreshed with the facility built.
  if (self->ScreenMode != kScreenMainFacility) return;
  MainFacilityPanel(vm, self, state, main, at);
}

}  // namespace orv::bodies
