// The build-queue view over the generated scene: the counter on every
// screen, the three panel rows on the worker, queue and option screens, and
// the queue screen's panel with its entries, the head's status, a stale
// selection dropped before the rows read it and a selection that another
// queued entry depends on.
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"

namespace orv::test {
namespace {

// Each test writes the game state and the screen mode, calls Refresh() and reads the labels and
// rows back from the scene. The expected texts come from the same text functions the game uses, so
// the tests pin down which text lands on which label and when, not its wording.
class BuildQueueView : public ViewTest {
 protected:
  scr::GameState* state() { return d->State; }
  // Read through d->State on every call, so the helpers follow whatever queue the state holds at
  // that moment and have none to work on once a test has set BuildQueue to null.
  scr::PlacedItemList* queue() { return d->State->BuildQueue; }

  // Gives back "no exception" or a description of what was raised. Tests assert on it before they
  // read any label, because after an aborted refresh the labels could still be those of the
  // previous case.
  std::string Refresh() { return Run(bodies::GameDirector_RefreshBuildQueueView); }

  // Kind and tile share one integer. Going through the game's own packing keeps its layout out of
  // the tests; they rely only on equal pairs giving equal entries.
  int32_t Pack(int32_t kind, int32_t tile) { return bodies::PlacedItemList_PackEntry(vm, queue(), kind, tile); }
  // The queue holds these packed entries, head first, the rest free.
  void Queue(std::vector<int32_t> entries) {
    // All three slots are written each time, so a shorter queue also clears what an earlier case
    // left behind. A 0 marks a slot as free and may be passed in the middle; a fourth entry would
    // be dropped without a word.
    for (int32_t i = 0; i < 3; ++i)
      SetAt(queue()->Entries, i, i < static_cast<int32_t>(entries.size()) ? entries[i] : 0);
  }
  // Rows count from 0 here, while the captions and values read by Panel() count from 1.
  bool Row(int32_t i) { return Shown(Named(lit::RowButtonName, i)); }
  std::string Panel(int32_t family, int32_t row) { return Label(Named(family, row)); }

  // Takes the slot index from 0, so the text of slot 0 is expected in panel row 1.
  std::string EntryText(int32_t i) { return TextOf(bodies::GameDirector_QueueEntryText(vm, d, i)); }
  std::string EffectText(int32_t i) { return TextOf(bodies::GameDirector_QueueEntryEffectText(vm, d, i)); }
  std::string WorkStatus() { return TextOf(bodies::GameDirector_WorkStatusText(vm, d)); }
  // Needs the state besides the queue because the answer depends on it: with no main stock the
  // head reports that it waits.
  std::string HeadStatus() { return TextOf(bodies::PlacedItemList_StatusText(vm, queue(), state())); }
  std::string Dependency(int32_t kind) { return TextOf(bodies::PlacedItemList_DependencyText(vm, queue(), kind)); }

  // Two workers, both held: the home still being built keeps worker 0 and a
  // job keeps worker 1.
  void EveryWorkerBusy(bool busy) {
    // The count is fixed at two so that these two jobs take up everyone. Passing false clears both
    // again, which a loop over cases needs, and the count stays at two either way.
    state()->WorkerCount = 2;
    state()->Home->Tile = Tile(kHomeSpot);
    state()->Home->BuildWorkLeft = busy ? 5 : 0;
    state()->Worker1Job = busy ? 6 : 0;
  }
};

TEST_F(BuildQueueView, TheCounterShowsTheQueuedEntriesOfThreeOnEveryScreen) {
  // The last case leaves a gap: entries in slots 0 and 2 with slot 1 free count as 1, not 2, since
  // counting stops at the first free slot.
  const struct {
    const char* why;
    int32_t screen;
    std::vector<int32_t> entries;
    const char* count;
  } cases[] = {
      {"an empty queue", 0, {}, "0"},
      {"two entries, off the queue screen", 4, {Pack(6, 900), Pack(7, 901)}, "2"},
      {"a full queue on the queue screen", 7, {Pack(6, 900), Pack(7, 901), Pack(13, 902)}, "3"},
      {"a free entry ends the count", 0, {Pack(6, 900), 0, Pack(13, 902)}, "1"},
  };
  for (const auto& c : cases) {
    d->ScreenMode = c.screen;
    Queue(c.entries);
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    // The second number is the capacity and stays 3. Two queued entries give the lead text, "2",
    // the separator and "3".
    EXPECT_EQ(Label(lit::QueueCounterName), Lit(lit::QueueLeadText) + c.count + Lit(lit::RatioSeparatorText) + "3")
        << c.why;
  }
}

TEST_F(BuildQueueView, ThePanelRowsShowPerQueuedEntryPerOptionOrPerWorker) {
  struct Case {
    const char* why;
    // Values the tested screen should ignore are often set so that reading them would show. The
    // empty queue screen, for one, has the main and kind-8 facilities built, which would light
    // rows on the option or worker screen.
    int32_t screen, queued, workers;
    bool mainBuilt, mainBuilding, kind8Built;
    bool rows[3];
  };
  const std::vector<Case> cases = {
      {"queue screen, nothing queued", 7, 0, 1, true, false, true, {false, false, false}},
      {"queue screen, two queued: one row each", 7, 2, 1, false, false, false, {true, true, false}},
      {"queue screen, three queued", 7, 3, 1, false, false, false, {true, true, true}},
      {"option screen, main facility built: all rows", 8, 0, 1, true, false, false, {true, true, true}},
      {"option screen, main facility under construction", 8, 3, 1, false, true, false, {false, false, false}},
      {"option screen, no main facility", 8, 0, 1, false, false, false, {false, false, false}},
      {"worker screen, kind-8 built, two workers", 6, 3, 2, true, false, true, {true, true, false}},
      {"worker screen, kind-8 built, three workers", 6, 0, 3, false, false, true, {true, true, true}},
      {"worker screen, kind-8 not built", 6, 3, 3, true, false, false, {false, false, false}},
      {"another screen shows no row", 0, 3, 3, true, false, true, {false, false, false}},
  };
  // Cases take the first c.queued of these, so that number must stay within 0 to 3 or the end
  // iterator runs past the vector.
  const std::vector<int32_t> three = {Pack(6, 900), Pack(7, 901), Pack(13, 902)};
  for (const Case& c : cases) {
    d->ScreenMode = c.screen;
    Queue(std::vector<int32_t>(three.begin(), three.begin() + c.queued));
    state()->WorkerCount = c.workers;
    // A facility under construction already has its tile; only the remaining work sets it apart
    // from a finished one. So mainBuilding gives the tile with 4 work left, mainBuilt the same
    // tile with 0, and neither gives tile 0.
    state()->MainFacility->Tile = c.mainBuilt || c.mainBuilding ? Tile(kMainSpot) : 0;
    state()->MainFacility->BuildWorkLeft = c.mainBuilding ? 4 : 0;
    state()->Kind8Facility->Tile = c.kind8Built ? Tile(kKind8Spot) : 0;
    state()->Kind8Facility->BuildWorkLeft = 0;
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    // All three rows are compared, hidden ones included, so a row left on by the previous case
    // fails here.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Row(i), c.rows[i]) << c.why << ", row " << i;
  }
}

// The number of workers varies while the queue stays at two entries. That separates the two
// numbers in the title: with three workers it reads "3" first and "2" later.
TEST_F(BuildQueueView, TheTitleNamesTheWorkersThenTheQueue) {
  const struct {
    const char* why;
    int32_t workers;
    // One worker has a text of its own without a number; from two on the count is put before a
    // common suffix.
    std::string lead;
  } cases[] = {
      {"one worker: the single-worker text", 1, Lit(lit::QueueSingleWorkerText)},
      {"two workers: the count", 2, "2" + Lit(lit::QueueWorkersSuffix)},
      {"three workers", 3, "3" + Lit(lit::QueueWorkersSuffix)},
  };
  d->ScreenMode = 7;
  Queue({Pack(6, 900), Pack(7, 901)});
  for (const auto& c : cases) {
    state()->WorkerCount = c.workers;
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    EXPECT_EQ(Label(lit::PanelTitleName), c.lead + Lit(lit::QueueTitleText) + "2" + Lit(lit::QueueTitleSuffix))
        << c.why;
    EXPECT_EQ(Label(lit::PanelSubtitleName), Lit(lit::QueueSubtitleText)) << c.why;
  }
}

TEST_F(BuildQueueView, TheStateLineIsTheHeadsStatusUnlessNothingIsQueuedOrEveryWorkerIsBusy) {
  d->ScreenMode = 7;
  const struct {
    const char* why;
    // The head flag says which of the two texts is expected. It is true only for an entry in the
    // queue together with a free worker.
    bool queued, busy, head;
  } cases[] = {
      {"nothing queued: the work status", false, false, false},
      {"queued, a worker free: the head's status", true, false, true},
      {"queued, every worker busy: the work status", true, true, false},
      {"nothing queued, every worker busy", false, true, false},
  };
  for (const auto& c : cases) {
    Queue(c.queued ? std::vector<int32_t>{Pack(6, 900)} : std::vector<int32_t>{});
    // The head waits for main stock, so its status says something.
    state()->MainStock = 0;
    // Called for the free cases too, since it has to undo the busy workers of the case before.
    EveryWorkerBusy(c.busy);
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    // If both texts happened to be equal, the check below would pass whichever one the view had
    // picked. This makes sure the deciding case really decides.
    if (c.head) { EXPECT_NE(HeadStatus(), WorkStatus()) << c.why << ": the case cannot tell the two apart"; }
    EXPECT_EQ(Label(lit::PanelStateName), c.head ? HeadStatus() : WorkStatus()) << c.why;
  }
}

TEST_F(BuildQueueView, TheRowsListTheEntriesAndTheThirdJoinsItsEffect) {
  d->ScreenMode = 7;
  const struct {
    const char* why;
    int32_t queued;
  } cases[] = {
      {"an empty queue: the empty and third-row texts", 0},
      {"one entry", 1},
      {"two entries: the third row still waits", 2},
      {"three entries: the third row joins entry and effect", 3},
  };
  const std::vector<int32_t> three = {Pack(6, 900), Pack(7, 901), Pack(13, 902)};
  for (const auto& c : cases) {
    Queue(std::vector<int32_t>(three.begin(), three.begin() + c.queued));
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    // Panel row k shows slot k - 1. Only the first caption has a replacement for a free slot; the
    // first two values and the second caption show whatever the entry functions return for one.
    EXPECT_EQ(Panel(lit::PanelCaptionName, 1), c.queued != 0 ? EntryText(0) : Lit(lit::QueueEmptyText)) << c.why;
    EXPECT_EQ(Panel(lit::PanelValueName, 1), EffectText(0)) << c.why;
    EXPECT_EQ(Panel(lit::PanelCaptionName, 2), EntryText(1)) << c.why;
    EXPECT_EQ(Panel(lit::PanelValueName, 2), EffectText(1)) << c.why;
    // The third row puts entry and effect into its caption because its value field is taken: that
    // one shows the selection, as the next test checks. With one or two entries the caption keeps
    // its waiting text.
    EXPECT_EQ(Panel(lit::PanelCaptionName, 3),
              c.queued > 2 ? EntryText(2) + Lit(lit::QueueEntrySeparator) + EffectText(2) : Lit(lit::QueueThirdRowText))
        << c.why;
  }
}

// The selection is checked before the last row and the action read it: a
// stale one is dropped and both show no selection.
TEST_F(BuildQueueView, TheSelectionDecidesTheLastRowAndTheAction) {
  // A selection is a whole packed entry and 0 means none. An empty value3 stands for the
  // dependency text, which has to be worked out per case because it reads the queue, and the queue
  // is not filled until the loop.
  struct Case {
    const char* why;
    std::vector<int32_t> entries;
    int32_t selected, selectedAfter;
    std::string value3;
    int32_t status;
  };
  // Kind 17 depends on this kind-4 entry when both are queued. Cancelling kind 17 is therefore
  // offered, while cancelling kind 4 is blocked.
  const int32_t site3 = Pack(4, kSiteTiles[3]);
  const int32_t kind17 = Pack(17, 1500);
  const int32_t kind6 = Pack(6, 900);
  const std::vector<Case> cases = {
      {"nothing queued", {}, 0, 0, Lit(lit::QueueNothingText), lit::NoActionText},
      {"queued, nothing selected: the hint", {kind6}, 0, 0, Lit(lit::QueueSelectHint), lit::NoActionText},
      {"an entry nothing depends on: offer to cancel it",
       {site3, kind17},
       kind17,
       kind17,
       TextOf(bodies::GameDirector_FacilityKindName(vm, 17)) + Lit(lit::QueueCancelSuffix),
       lit::QueueCancelAction},
      {"an entry a later one depends on: the blocker",
       {site3, kind17},
       site3,
       site3,
       "",
       lit::QueueCancelBlockedAction},
      {"the selected kind left the queue: dropped", {kind6}, kind17, 0, Lit(lit::QueueSelectHint), lit::NoActionText},
      {"the selected kind queued again at another tile: dropped",
       {Pack(17, 1600)},
       kind17,
       0,
       Lit(lit::QueueSelectHint),
       lit::NoActionText},
      {"a stale selection of an empty queue", {}, kind17, 0, Lit(lit::QueueNothingText), lit::NoActionText},
  };
  d->ScreenMode = 7;
  for (const Case& c : cases) {
    Queue(c.entries);
    // Set again for every case because the refresh may write it back. Kind 17 at tile 1500 does
    // not match a queued kind 17 at tile 1600: the full entry is compared, not just its kind, so
    // the selection falls to 0.
    d->SelectedQueueEntry = c.selected;
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    EXPECT_EQ(d->SelectedQueueEntry, c.selectedAfter) << c.why;
    const std::string value3 = c.value3.empty() ? Dependency(4) : c.value3;
    // The blocked case expects a text that names the blocker. An empty one would otherwise match
    // an empty label and prove nothing.
    ASSERT_FALSE(value3.empty()) << c.why;
    EXPECT_EQ(Panel(lit::PanelValueName, 3), value3) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status)) << c.why;
  }
}

// Off the queue screen the view ends after the rows: the panel belongs to
// another view and a stale selection stays for the queue screen to drop.
TEST_F(BuildQueueView, OffTheQueueScreenThePanelAndTheSelectionAreLeftAlone) {
  // Includes the worker screen 6 and the option screen 8, which have rows of their own, so drawing
  // rows alone must not lead on into the panel.
  for (int32_t screen : {0, 6, 8, 13, 17}) {
    d->ScreenMode = screen;
    Queue({Pack(6, 900)});
    // Not in the queue, so the queue screen would reset it to 0. Finding it unchanged afterwards
    // shows that the check did not run.
    d->SelectedQueueEntry = Pack(17, 1500);
    // A marker no view writes: if it survives the refresh, the title was not touched.
    bodies::GameDirector_SetLabelText(vm, d, rt::Literal(lit::PanelTitleName), vm.NewStringUtf8("before"));
    ASSERT_EQ(Refresh(), "no exception") << screen;
    EXPECT_EQ(Label(lit::PanelTitleName), "before") << screen;
    EXPECT_EQ(d->SelectedQueueEntry, Pack(17, 1500)) << screen;
  }
}

TEST_F(BuildQueueView, AMissingQueueOrRowRaisesTheNullReference) {
  d->ScreenMode = 7;
  // Renaming the object makes the lookup by name fail as if the row were not there. The name is
  // put back before the second half, so that the next exception can only come from the missing
  // queue.
  scene->Object(Named(lit::RowButtonName, 2))->SetName("gone");
  EXPECT_TRUE(IsNullReference(Refresh()));
  scene->Object("gone")->SetName(Named(lit::RowButtonName, 2));
  // Comes last because queue() returns null from here on and Queue() could no longer fill it.
  d->State->BuildQueue = nullptr;
  EXPECT_TRUE(IsNullReference(Refresh()));
}

}  // namespace
}  // namespace orv::test
