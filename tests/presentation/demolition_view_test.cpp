// The demolition view over the generated scene: the indicators and their
// label over a facility the current screen shows, and the demolition
// screen's panel for the chosen facility while it may be demolished, is
// refused, is being demolished or is gone, with a refund waiting and with a
// request in flight.
#include <string>
#include <vector>

#include "presentation/view_fixture.hpp"

namespace orv::test {
namespace {

// The three objects that make up the indicator. They are expected to show and hide together, which
// Indicators() checks.
constexpr int32_t kIndicators[3] = {lit::DemolitionMarkerName, lit::DemolitionBeamName, lit::DemolitionSignName};

// Starts from a base that has its facilities standing, so a test takes away or changes what its
// case needs. The expected costs, refusal reasons and names come from the same functions the game
// uses, so the tests check which text goes on which label and not the texts themselves.
class DemolitionView : public ViewTest {
 protected:
  DemolitionView() { d->State = FullBase(); }
  scr::GameState* state() { return d->State; }

  std::string Refresh() { return Run(bodies::GameDirector_RefreshDemolitionView); }
  // Answers for the first object and reports a failure if another one disagrees, so one result can
  // stand for all three.
  bool Indicators() {
    const bool first = Shown(Lit(kIndicators[0]));
    for (int32_t name : kIndicators) EXPECT_EQ(Shown(Lit(name)), first) << Lit(name);
    return first;
  }
  std::string Panel(int32_t family, int32_t row) { return Label(Named(family, row)); }
  std::string Cost(int32_t kind) { return TextOf(bodies::GameState_CostText(vm, state(), kind)); }
  // An empty text means the kind may be demolished; otherwise it is the reason for the refusal.
  std::string Why(int32_t kind) { return TextOf(bodies::GameState_WhyNotDemolish(vm, state(), kind)); }
  std::string Work(int32_t n) { return std::to_string(n) + Lit(lit::DurationSuffixText); }

  // The demolition screen opened on a kind at its tile.
  void Choose(int32_t kind) {
    d->ScreenMode = 17;
    d->DemolitionChoiceKind = kind;
    // The choice keeps the tile as well as the kind. When the two no longer agree, the panel
    // treats the facility as gone.
    d->DemolitionChoiceTile = bodies::GameState_TileOfKind(vm, state(), kind);
  }
  void Demolishing(int32_t kind, int32_t left) {
    // Kind 0 stands for no demolition under way.
    state()->DemolitionKind = kind;
    state()->DemolitionWorkLeft = left;
  }
};

TEST_F(DemolitionView, TheIndicatorsStandOverAFacilityTheScreenShows) {
  // unplace6 takes the kind-6 producer off the map for the row, and demolishing is the kind being
  // taken down, which need not be the one on the screen.
  struct Case {
    const char* why;
    int32_t screen, demolishing, left;
    bool unplace6, shown;
    std::string label;  // empty: left alone
  };
  // The screen decides which facility is meant, and the indicators need that facility to be
  // placed. The work left is shown when the kind being demolished is the one on the screen: on
  // screen 4, kind 6 with 5 left reads as 5, while kind 13 still gets the offer.
  const std::vector<Case> cases = {
      {"the kind-6 screen over a built producer: the offer", 4, 0, 0, false, true, Lit(lit::DemolitionOfferText)},
      {"the kind-6 producer being demolished: the work left", 4, 6, 5, false, true,
       Lit(lit::DemolitionRunningLead) + "5" + Lit(lit::DurationSuffixText)},
      {"another kind being demolished: still the offer", 4, 13, 5, false, true, Lit(lit::DemolitionOfferText)},
      {"the kind-6 screen with no producer placed", 4, 0, 0, true, false, ""},
      {"the base map shows no facility", 0, 0, 0, false, false, ""},
      {"the demolition screen itself shows none", 17, 0, 0, false, false, ""},
  };
  // Kept because one row writes 0 over the tile, and the rows after it need the producer back in
  // its place.
  const int32_t tile6 = state()->Kind6Producer->Tile;
  for (const Case& c : cases) {
    d->ScreenMode = c.screen;
    state()->Kind6Producer->Tile = c.unplace6 ? 0 : tile6;
    Demolishing(c.demolishing, c.left);
    // Seeded before each refresh, so a hidden indicator can be seen to leave the label's text
    // alone.
    bodies::GameDirector_SetLabelText(vm, d, rt::Literal(lit::DemolitionLabelName), vm.NewStringUtf8("before"));
    ASSERT_EQ(Refresh(), "no exception") << c.why;
    EXPECT_EQ(Indicators(), c.shown) << c.why;
    EXPECT_EQ(Label(lit::DemolitionLabelName), c.label.empty() ? "before" : c.label) << c.why;
  }
}

// The chosen facility's panel: gone before running before allowed before the
// refusal's reason, and a waiting refund before every third value.
TEST_F(DemolitionView, TheDemolitionPanelFollowsTheChosenFacility) {
  // moved, running, refund and queued set up the situation, and stamp is the request in flight, 0
  // for none. The rest are ids of the literals expected, with work as the number on the first row.
  struct Case {
    const char* why;
    int32_t kind;
    bool moved, running, refund, queued;
    uint64_t stamp;
    // expected
    int32_t stateText;  // 0: the refusal's reason; -1: the avatar's status
    int32_t work, caption3, value3, status, hint;
  };
  const int32_t kReason = 0, kAvatar = -1;
  // Gone is tried first, then running, then allowed, then the refusal. A facility both moved and
  // under demolition therefore reads as gone with 0 work, not as running with 3. The refund row is
  // decided on its own: a waiting refund takes the third value even when the facility is gone.
  const std::vector<Case> cases = {
      {"allowed, refunded to the kind stores", 13, false, false, false, false, 0, lit::DemolitionAllowedText, 8,
       lit::DemolitionAllowedCaption, lit::DemolitionRefundToMainStock, lit::DemolishAction, lit::DemolitionHintText},
      {"allowed, refunded to the main stock", 16, false, false, false, false, 0, lit::DemolitionAllowedText, 8,
       lit::DemolitionAllowedCaption, lit::DemolitionRefundToStores, lit::DemolishAction, lit::DemolitionHintText},
      {"allowed with a request in flight", 5, false, false, false, false, 77, lit::DemolitionAllowedText, 8,
       lit::DemolitionAllowedCaption, lit::DemolitionRefundToMainStock, lit::DemolishPendingAction,
       lit::DemolitionHintText},
      {"refused: the reason", 6, false, false, false, false, 0, kReason, 8, lit::DemolitionRefusedCaption,
       lit::DemolitionRefundToMainStock, lit::NoActionText, lit::GeneralHintText},
      {"refused while a build waits in the queue", 16, false, false, false, true, 0, kReason, 8,
       lit::DemolitionRefusedCaption, lit::DemolitionRefundToStores, lit::NoActionText, lit::GeneralHintText},
      {"being demolished: the avatar's status and the work left", 13, false, true, false, false, 0, kAvatar, 3,
       lit::DemolitionRefusedCaption, lit::DemolitionRefundToMainStock, lit::NoActionText, lit::GeneralHintText},
      {"moved away: gone, no work", 13, true, false, false, false, 0, lit::DemolitionGoneText, 0,
       lit::DemolitionGoneCaption, lit::DemolitionGoneValue, lit::NoActionText, lit::GeneralHintText},
      {"moved away while demolished: gone wins", 13, true, true, false, false, 0, lit::DemolitionGoneText, 0,
       lit::DemolitionGoneCaption, lit::DemolitionGoneValue, lit::NoActionText, lit::GeneralHintText},
      {"a refund waiting: refused, the refund shown", 16, false, false, true, false, 0, kReason, 8,
       lit::DemolitionRefusedCaption, lit::DemolitionRefundPendingLead, lit::NoActionText, lit::GeneralHintText},
      {"a refund waiting wins over gone", 13, true, false, true, false, 0, lit::DemolitionGoneText, 0,
       lit::DemolitionGoneCaption, lit::DemolitionRefundPendingLead, lit::NoActionText, lit::GeneralHintText},
  };
  // No row chooses kind 8, so the cost in the third value belongs to the waiting refund and not to
  // the chosen facility.
  constexpr int32_t kRefundKind = 8;
  for (const Case& c : cases) {
    // A new base for each row drops the queue entry and the refund that the row before may have
    // left.
    d->State = FullBase();
    Choose(c.kind);
    // One tile off is enough for the choice to miss the facility, which is how a moved facility
    // looks to the panel.
    if (c.moved) d->DemolitionChoiceTile += 1;
    Demolishing(c.running ? c.kind : 0, c.running ? 3 : 0);
    state()->RefundKind = c.refund ? kRefundKind : 0;
    // Any waiting build will do here: the entry is for kind 6, and yet it refuses the demolition
    // of kind 16.
    if (c.queued)
      SetAt(state()->BuildQueue->Entries, 0, bodies::PlacedItemList_PackEntry(vm, state()->BuildQueue, 6, 900));
    // The stamp sits on the director, which the rows share, so it is written even when it is 0.
    d->PendingStamp = c.stamp;
    ASSERT_EQ(Refresh(), "no exception") << c.why;

    // The next two checks guard the table itself: a row that expects a refusal must really have a
    // reason, and one that offers the action must have none.
    if (c.stateText == kReason) { ASSERT_FALSE(Why(c.kind).empty()) << c.why << ": the case needs a refusal"; }
    if (c.status == lit::DemolishAction) { ASSERT_TRUE(Why(c.kind).empty()) << c.why << ": the case needs no refusal"; }
    const std::string stateText = c.stateText == kReason   ? Why(c.kind)
                                  : c.stateText == kAvatar ? TextOf(bodies::WorkerAvatar_GetStatusText(vm, d->Avatar0))
                                                           : Lit(c.stateText);
    // A waiting refund is the one third value with an amount, so its cost is added to the lead.
    const std::string value3 =
        c.value3 == lit::DemolitionRefundPendingLead ? Lit(c.value3) + Cost(kRefundKind) : Lit(c.value3);
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::DemolitionTitleText)) << c.why;
    EXPECT_EQ(Label(lit::PanelSubtitleName), TextOf(bodies::GameDirector_FacilityKindName(vm, c.kind))) << c.why;
    EXPECT_EQ(Label(lit::PanelStateName), stateText) << c.why;
    EXPECT_EQ(Panel(lit::PanelCaptionName, 1), Lit(lit::DemolitionWorkCaption)) << c.why;
    // 8 is the whole work of a demolition not yet begun, 3 is what the running rows have left, and
    // a facility that is gone needs 0.
    EXPECT_EQ(Panel(lit::PanelValueName, 1), Work(c.work)) << c.why;
    EXPECT_EQ(Panel(lit::PanelCaptionName, 2), Lit(lit::DemolitionRefundCaption)) << c.why;
    EXPECT_EQ(Panel(lit::PanelValueName, 2), Cost(c.kind)) << c.why;
    EXPECT_EQ(Panel(lit::PanelCaptionName, 3), Lit(c.caption3)) << c.why;
    EXPECT_EQ(Panel(lit::PanelValueName, 3), value3) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status)) << c.why;
    EXPECT_EQ(Label(lit::PanelHintName), Lit(c.hint)) << c.why;
  }
}

TEST_F(DemolitionView, TheRefundGoesToTheKindStoresForTheSitesProducersAndSmallLargeBuildings) {
  // Every kind the player can choose; the refund target is all that is read.
  const struct {
    int32_t kind;
    bool kindStores;
  } cases[] = {{1, false},  {2, true},  {3, true},  {4, true},  {5, true},   {6, true},   {7, true},  {8, false},
               {10, false}, {13, true}, {14, true}, {15, true}, {16, false}, {17, false}, {18, false}};
  // One base serves all the kinds, since just the choice changes from one to the next.
  for (const auto& c : cases) {
    Choose(c.kind);
    ASSERT_EQ(Refresh(), "no exception") << c.kind;
    EXPECT_EQ(Panel(lit::PanelValueName, 3),
              Lit(c.kindStores ? lit::DemolitionRefundToMainStock : lit::DemolitionRefundToStores))
        << "kind " << c.kind;
  }
}

TEST_F(DemolitionView, OffTheDemolitionScreenThePanelIsLeftAlone) {
  d->DemolitionChoiceKind = 13;
  // A choice that matches a standing facility, so that the screen alone keeps the panel from being
  // written.
  d->DemolitionChoiceTile = state()->Kind13Producer->Tile;
  for (int32_t screen : {0, 4, 11, 13, 15}) {
    d->ScreenMode = screen;
    bodies::GameDirector_SetLabelText(vm, d, rt::Literal(lit::PanelTitleName), vm.NewStringUtf8("before"));
    ASSERT_EQ(Refresh(), "no exception") << screen;
    EXPECT_EQ(Label(lit::PanelTitleName), "before") << screen;
  }
}

TEST_F(DemolitionView, AMissingIndicatorRaisesTheNullReference) {
  // The beam stays in the scene under another name, so the lookup by its own name finds nothing.
  scene->Object(Lit(lit::DemolitionBeamName))->SetName("gone");
  EXPECT_TRUE(IsNullReference(Refresh()));
}

}  // namespace
}  // namespace orv::test
