// The large-building view's rules that are tried in turn or overwrite one
// another: the map label, the count label's warning mark, the online ghost,
// the kind-18 status, the kind-16 storage pages and the general status.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "presentation/facility_view_scene.hpp"

namespace orv::test {
namespace {

// Refreshes one large building's objects, map label and panel on a hand-made state, to check which
// of several competing texts ends up on show. A test takes a new state from Fresh, queues or
// stands a building of kind 14 to 18, selects it with OnScreen where the panel matters, then calls
// View and reads the labels. The settings come after Fresh and before View, because Building looks
// the record up in the current state and the refresh reads it as it then stands.
class LargeBuildingView : public FacilityViewTest {
 public:
  scr::LargeBuilding* Building(int32_t kind) { return bodies::GameState_LargeBuildingOfKind(vm, state(), kind); }
  // The spots are listed from kind 14 on, so kind 14 takes entry 0 and kind 18 entry 4; a kind
  // outside that range has no entry.
  void Stand(int32_t kind) { Building(kind)->Tile = Tile(kLargeSpots[kind - 14]); }
  std::string ObjectName(int32_t kind) {
    const int32_t object[5] = {lit::Large14ObjectName, lit::Large15ObjectName, lit::Large16ObjectName,
                               lit::Large17ObjectName, lit::Large18ObjectName};
    return Lit(object[kind - 14]);
  }
  std::string MapLabel(int32_t kind) { return Label(ObjectName(kind) + Lit(lit::LargeLabelSuffix)); }
  void View(int32_t kind) {
    const int32_t count = kind == 14 ? lit::Large14CountLabel : kind == 15 ? lit::Large15CountLabel : lit::EmptyText;
    const int32_t object[5] = {lit::Large14ObjectName, lit::Large15ObjectName, lit::Large16ObjectName,
                               lit::Large17ObjectName, lit::Large18ObjectName};
    bodies::GameDirector_RefreshLargeBuildingView(vm, d, kind, rt::Literal(object[kind - 14]), rt::Literal(count));
  }
  void OnScreen(int32_t kind) {
    // Both fields are needed for the panel to be written. When the kind does not stand yet, the
    // same pair means it is being placed.
    d->ScreenMode = 12;
    d->SelectedLargeKind = kind;
  }
  void CoveredSupply(scr::GameState* s) {
    // This surplus has to bring the cycle progress to at least 100 percent, which the assert
    // confirms before a test relies on it. A fatal gtest check in a helper returns from the helper
    // alone, so the calling test runs on, already marked as failed.
    s->BaseCore->SurplusStore = 60;
    ASSERT_GE(bodies::BaseCore_CycleProgressPercent(vm, s->BaseCore, s), 100);
  }
  std::string Sep() { return Lit(lit::RatioSeparatorText); }
};

TEST_F(LargeBuildingView, TheMapLabelIsTheLastRuleThatApplies) {
  struct Case {
    const char* why;
    int32_t kind;
    std::function<void(scr::GameState*)> set;
    std::function<std::string()> label;
  };
  // The limits to note: upkeep is overdue at minute 60 and not at 59, the shown tier is the stored
  // tier plus 1, and kind 17 is counted against 8. For kind 16 a tier above 0 replaces the queued
  // text, while at tier 0 the queued text stays.
  const std::vector<Case> cases = {
      {"not placed: its name", 14, [](scr::GameState*) {}, [this] { return Lit(lit::LargeBuilding14Name); }},
      {"queued: its subtitle and the queued suffix", 15, [](scr::GameState*) {},
       [this] { return Lit(lit::LargeBuilding15Subtitle) + Lit(lit::QueuedSuffixText); }},
      {"placing wins over queued", 14, [this](scr::GameState*) { OnScreen(14); },
       [this] { return Lit(lit::PlacingStateText); }},
      {"kind 16 at a raised tier: the tier lead, even while queued", 16, [](scr::GameState* s) { s->StorageTier = 1; },
       [this] { return Lit(lit::TierLeadText) + "2"; }},
      {"kind 16 at tier 0 queued: the queued text", 16, [](scr::GameState*) {},
       [this] { return Lit(lit::LargeBuilding16Subtitle) + Lit(lit::QueuedSuffixText); }},
      {"kind 18 standing: its count against the kind-17 level", 18,
       [this](scr::GameState* s) { Stand(18), Building(18)->Count = 1, s->Kind17Building->Count = 3; },
       [this] { return Lit(lit::Kind18MapLead) + "1" + Sep() + "3"; }},
      {"kind 18 under construction: the queued text", 18,
       [this](scr::GameState*) { Stand(18), Building(18)->BuildWorkLeft = 2; },
       [this] { return Lit(lit::LargeBuilding18Name) + Lit(lit::QueuedSuffixText); }},
      {"kind 17 standing, upkeep overdue: the warning mark", 17,
       [this](scr::GameState* s) { Stand(17), Building(17)->Count = 2, s->UpkeepMinute = 60; },
       [this] { return Lit(lit::Kind17MapLead) + "2" + Sep() + "8" + Lit(lit::WarningMarkText); }},
      {"kind 17 standing, upkeep paid", 17,
       [this](scr::GameState* s) { Stand(17), Building(17)->Count = 2, s->UpkeepMinute = 59; },
       [this] { return Lit(lit::Kind17MapLead) + "2" + Sep() + "8"; }},
  };
  for (const Case& c : cases) {
    // A queue entry holds kind and tile in one number, kind * 8192 + tile, so kind 15 on tile t is
    // 122880 + t. The two stay apart as long as the tile is below 8192.
    scr::GameState* s = Fresh();
    // Every case but the first has its kind queued, to show what overwrites the queued text.
    if (std::string(c.why) != "not placed: its name") SetAt(s->BuildQueue->Entries, 0, c.kind * 8192 + Tile(kFreeSpot));
    // The queue entry is already written here, so the finished buildings of kinds 17 and 18 are
    // still queued and show that the count replaces the queued text.
    c.set(s);
    View(c.kind);
    EXPECT_EQ(MapLabel(c.kind), c.label()) << c.why;
  }
}

TEST_F(LargeBuildingView, TheCountLabelWarnsOnlyWhenTheBuildingCouldProduceButForTheThirdSite) {
  struct Case {
    const char* why;
    int32_t kind, siteLevel, paused, count;
    bool mark;
  };
  // Site 3 has to reach level 2: at 0 or 1 the count carries the mark, at 2 it does not. The last
  // two rows keep the site too low but stop production for another reason, and then the mark is
  // left out.
  const std::vector<Case> cases = {
      {"could produce, site 3 at level 1", 14, 1, 0, 5, true},
      {"could produce, site 3 at level 2", 14, 2, 0, 5, false},
      {"kind 15 likewise", 15, 0, 0, 7, true},
      {"paused: no warning", 15, 0, 1, 7, false},
      {"full: no warning", 14, 1, 0, 100, false},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    SetAt(s->WorldMap->SiteLevels, 3, c.siteLevel);
    Stand(c.kind);
    Building(c.kind)->Paused = c.paused;
    Building(c.kind)->Count = c.count;
    // The expected value leaves the site level out on purpose of the rule: CanProduce answers for
    // pause and the limit of 100, and the mark then tells that the site alone is in the way.
    ASSERT_EQ(bodies::LargeBuilding_CanProduce(vm, Building(c.kind), s) != 0, c.paused == 0 && c.count < 100) << c.why;
    // OnScreen is not called in this test, so the count label does not wait for the building's
    // panel to be selected.
    View(c.kind);
    const int32_t label = c.kind == 14 ? lit::Large14CountLabel : lit::Large15CountLabel;
    EXPECT_EQ(Label(label), Num(c.count) + (c.mark ? Lit(lit::WarningMarkText) : "")) << c.why;
  }
}

TEST_F(LargeBuildingView, OnlineTheGhostStaysOnTheTileWhosePlacementIsInFlight) {
  struct Case {
    const char* why;
    bool online;
    uint64_t stamp;
    bool sameTile;
    bool ghost;
  };
  // Each row after the first changes one field of it. The ghost therefore needs three things at
  // once: being online, a stamp other than 0, and a request for the cursor's own tile.
  const std::vector<Case> cases = {
      {"a request for the cursor tile in flight", true, 7, true, true},
      {"a request for another tile", true, 7, false, false},
      {"no request in flight", true, 0, true, false},
      {"offline the stamp means nothing", false, 7, true, false},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    SetAt(s->WorldMap->SiteLevels, 3, 0);
    OnScreen(15);
    // The placement check is made to refuse with the server wait, which hides the ghost in the
    // other rows; what keeps it up in the first is the request in flight.
    refusal = lit::WaitingForServerText;
    d->Online = c.online;
    d->PendingStamp = c.stamp;
    d->PendingArg = c.sameTile ? Tile(kFreeSpot) : Tile(kKind6Spot);
    View(15);
    const std::string ghost = ObjectName(15) + Lit(lit::LargeGhostSuffix);
    EXPECT_EQ(Shown(ghost), c.ghost) << c.why;
    if (c.ghost) { EXPECT_TRUE(Near(At(ghost), World(Tile(kFreeSpot)))) << c.why; }
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(lit::LargeBusyText)) << c.why << ": compared by its content";
  }
}

TEST_F(LargeBuildingView, PlacingTheStatusIsTheFirstRuleThatHolds) {
  struct Case {
    const char* why;
    int32_t kind, refusal, siteLevel, kind17Level;
    std::function<std::string()> status;
  };
  // A refusal of -1 means the spot is allowed, and a site level of -1 means site 3 is unclaimed.
  // The order is kind 18 without kind 17, the server wait, the missing site, the refused spot, and
  // last the build offer. The fourth row, for example, has both the server wait and an unclaimed
  // site and expects the busy text.
  const std::vector<Case> cases = {
      {"kind 18 before kind 17 has a level: even on an allowed spot", 18, -1, 0, 0,
       [this] { return Lit(lit::NeedsKind17PanelText); }},
      {"kind 18 before kind 17: wins over the server wait", 18, lit::WaitingForServerText, 0, 0,
       [this] { return Lit(lit::NeedsKind17PanelText); }},
      {"kind 18 with kind 17 at level 1: allowed", 18, -1, 0, 1,
       [this] { return Lit(lit::LargeBuildLead) + Lit(lit::LargeBuilding18Name); }},
      {"the server wait wins over a missing site", 14, lit::WaitingForServerText, -1, 0,
       [this] { return Lit(lit::LargeBusyText); }},
      {"site 3 unclaimed", 14, lit::TooCloseToHomeText, -1, 0, [this] { return Lit(lit::LargeSiteMissingText); }},
      {"site 3 claimed: the spot is refused", 14, lit::TooCloseToHomeText, 0, 0,
       [this] { return Lit(lit::PlacementRefusedStatusText); }},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    SetAt(s->WorldMap->SiteLevels, 3, c.siteLevel);
    s->Kind17Building->Count = c.kind17Level;
    refusal = c.refusal;
    OnScreen(c.kind);
    View(c.kind);
    EXPECT_EQ(Label(lit::PanelStatusName), c.status()) << c.why;
  }
}

TEST_F(LargeBuildingView, PlacingShowsTheDemandAndTheCostWithTheBoostedWork) {
  struct Case {
    const char* why;
    int32_t kind;
    bool boost;
    std::string caption3, value3;
  };
  const std::string unit = Lit(lit::SecondCostUnitText), dur = Lit(lit::DurationSuffixText);
  const std::vector<Case> cases = {
      {"kind 14: 2 supply, 60 and 10", 14, false, Lit(lit::LargeDemandLead) + "2" + Lit(lit::LargeDemandSuffix),
       "60" + unit + "10" + dur},
      {"kind 16: no supply; the boost takes 2 off its 12", 16, true, Lit(lit::LargeNoDemandText),
       "120" + unit + "10" + dur},
      {"kind 18: 1 supply", 18, false, Lit(lit::LargeDemandLead) + "1" + Lit(lit::LargeDemandSuffix),
       "120" + unit + "12" + dur},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    s->MainFacility->Boost = c.boost;
    // The building is selected but does not stand, which makes the panel show what placing it
    // costs.
    OnScreen(c.kind);
    View(c.kind);
    EXPECT_EQ(Caption(3), c.caption3) << c.why;
    EXPECT_EQ(Value(3), c.value3) << c.why;
  }
}

TEST_F(LargeBuildingView, AStandingKind18ShowsItsCapOverdueUpkeepAndPauseInThatOrder) {
  struct Case {
    const char* why;
    int32_t count, level, progress, paused, upkeepMinute;
    bool covered;
    std::function<std::string()> state;
    int32_t status;
  };
  // Pause wins over the cap, the cap over overdue upkeep, and overdue upkeep over the progress.
  // The action follows pause and cap alone, so the overdue row still has the running action. The
  // percentage is cut, not rounded: 29 * 100 / 30 is 96.67 and shows as 96.
  const std::vector<Case> cases = {
      {"at the cap with upkeep overdue: the at-cap text", 2, 2, 0, 0, 60, true,
       [this] { return Lit(lit::Kind18AtCapText); }, lit::Kind18AtCapAction},
      {"below the cap with upkeep overdue: the overdue text", 1, 2, 0, 0, 60, true,
       [this] { return Lit(lit::Kind18OverdueText); }, lit::Kind18RunningAction},
      {"overdue and paused: the paused text", 1, 2, 0, 1, 60, true, [this] { return Lit(lit::Kind18PausedText); },
       lit::Kind18PausedAction},
      {"paused at the cap: the paused text and action", 2, 2, 0, 1, 0, true,
       [this] { return Lit(lit::Kind18PausedText); }, lit::Kind18PausedAction},
      {"29 of 30 steps show 96 percent", 0, 2, 29, 0, 0, true,
       [this] { return Lit(lit::Kind18ProgressLead) + "96" + Lit(lit::Kind18PercentSuffix); },
       lit::Kind18RunningAction},
      {"supply short: the waiting text", 0, 2, 29, 0, 0, false, [this] { return Lit(lit::SupplyWaitingText); },
       lit::Kind18RunningAction},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    Stand(18);
    Stand(17);
    Building(18)->Count = c.count;
    Building(18)->Progress = c.progress;
    Building(18)->Paused = c.paused;
    s->Kind17Building->Count = c.level;
    s->UpkeepMinute = c.upkeepMinute;
    if (c.covered) {
      CoveredSupply(s);
    } else {
      s->BaseLevel = 100;
    }
    OnScreen(18);
    View(18);
    EXPECT_EQ(Label(lit::PanelStateName), c.state()) << c.why;
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.status)) << c.why;
    EXPECT_EQ(Value(1), Num(c.count) + Sep() + Num(c.level)) << c.why;
    // At the cap the caption and the value change to fixed texts. Below it the value gives the raw
    // steps, such as 29 of 30, beside the percentage in the state line.
    const bool atCap = c.count == c.level;
    EXPECT_EQ(Caption(3), Lit(atCap ? lit::Kind18AtCapCaption : lit::Kind18ProgressCaption)) << c.why;
    EXPECT_EQ(Value(3),
              atCap ? Lit(lit::Kind18AtCapValue) : Num(c.progress) + Sep() + "30" + Lit(lit::Kind18StepSuffix))
        << c.why;
  }
}

// A progress far out of range, as a damaged save could leave it, wraps in
// 32 bits instead of overflowing.
TEST_F(LargeBuildingView, AKind18ProgressOutOfRangeWrapsInsteadOfOverflowing) {
  scr::GameState* s = Fresh();
  Stand(18);
  Stand(17);
  s->Kind17Building->Count = 2;
  Building(18)->Progress = 2147483647;
  CoveredSupply(s);
  OnScreen(18);
  View(18);
  // Unsigned arithmetic wraps by definition: 2147483647 * 100 modulo 2 to the 32nd is 4294967196,
  // which as a signed 32-bit number is -100. Dividing by 30 drops the fraction toward zero, so the
  // label is expected to show -3.
  const int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(2147483647u * 100u));
  EXPECT_EQ(Label(lit::PanelStateName),
            Lit(lit::Kind18ProgressLead) + Num(wrapped / 30) + Lit(lit::Kind18PercentSuffix));
}

TEST_F(LargeBuildingView, AStandingKind16ShowsItsTierOrHandsOverToTheStoragePage) {
  struct Case {
    const char* why;
    int32_t tier, stock;
    bool tierShown;
    std::vector<std::string> panels;
    int32_t state;
    std::function<std::string()> status;
  };
  // The upgrade from tier 0 needs a stock of 160, so 100 leaves 160 - 100 = 60 to find. Asking for
  // the page has no effect at tier 0, as the second row shows; at tier 1 it opens the storage
  // page.
  const std::vector<Case> cases = {
      {"tier 0, short of 160",
       0,
       100,
       false,
       {},
       lit::StorageTier0Text,
       [this] { return Lit(lit::NeedPrefixText) + "60" + Lit(lit::UnitMainText); }},
      {"tier 0 with 160: the upgrade",
       0,
       160,
       true,
       {},
       lit::StorageTier0Text,
       [this] { return Lit(lit::Kind16UpgradeAction); }},
      {"tier 1, the page not asked for",
       1,
       0,
       false,
       {},
       lit::StorageTier1Caption,
       [this] { return Lit(lit::Kind16TierAction); }},
      {"tier 2", 2, 0, false, {}, lit::StorageTier2Caption, [this] { return Lit(lit::Kind16TierAction); }},
      {"tier 1 with the page asked for: the storage page", 1, 0, true, {"storage"}, -1, nullptr},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    Stand(16);
    s->StorageTier = c.tier;
    s->MainStock = c.stock;
    d->StorageTierShown = c.tierShown;
    OnScreen(16);
    Untouch();
    View(16);
    EXPECT_EQ(Panels(), c.panels) << c.why;
    // The title counts tiers from 1, so stored tier 0 reads 1, and it is written even when the
    // storage page takes over.
    EXPECT_EQ(Label(lit::PanelTitleName), Lit(lit::Kind16TitleLead) + Num(c.tier + 1)) << c.why;
    // The row that hands over has state -1 and no status function; calling an empty std::function
    // would throw, so this check guards the call too.
    if (c.state >= 0) {
      EXPECT_EQ(Label(lit::PanelStateName), Lit(c.state)) << c.why;
      EXPECT_EQ(Label(lit::PanelStatusName), c.status()) << c.why;
    }
  }
}

TEST_F(LargeBuildingView, ABuiltBuildingsStatusIsTheFirstRuleThatHolds) {
  struct Case {
    const char* why;
    int32_t count, paused, siteLevel;
    bool covered;
    std::function<std::string()> state;
  };
  // The first row meets three rules at once, being paused, full at 100 and with site 3 at level 0,
  // and the second meets the last two of them. Each expected text thus shows which rule comes
  // first.
  const std::vector<Case> cases = {
      {"paused wins over full", 100, 1, 0, true, [this] { return Lit(lit::LargePausedText); }},
      {"full wins over the third site", 100, 0, 0, true, [this] { return Lit(lit::StockFullText); }},
      {"the third site below level 2 wins over the supply", 5, 0, 1, true, [this] { return Lit(lit::LargeSiteText); }},
      {"producing", 5, 0, 2, true,
       [this] { return Lit(lit::LargeProgressLead) + "2" + Sep() + "3" + Lit(lit::SecondsUnitText); }},
      {"supply short", 5, 0, 2, false, [this] { return Lit(lit::SupplyWaitingText); }},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    Stand(14);
    Building(14)->Count = c.count;
    Building(14)->Paused = c.paused;
    Building(14)->Progress = 2;
    SetAt(s->WorldMap->SiteLevels, 3, c.siteLevel);
    if (c.covered) {
      CoveredSupply(s);
    } else {
      s->BaseLevel = 100;
    }
    OnScreen(14);
    View(14);
    EXPECT_EQ(Label(lit::PanelStateName), c.state()) << c.why;
    EXPECT_EQ(Value(3), Num(c.count) + Sep() + "100") << c.why;
    // The action depends on the pause alone, so a full building still gets the running action.
    EXPECT_EQ(Label(lit::PanelStatusName), Lit(c.paused ? lit::LargePausedAction : lit::LargeRunningAction)) << c.why;
  }
}

TEST_F(LargeBuildingView, TheCommonRowsAndTheKindsOwnRows) {
  struct Case {
    const char* why;
    int32_t kind, siteLevel;
    std::string title, value1, value2;
  };
  const std::string sec = Lit(lit::SecondsUnitText);
  // An unclaimed site has level -1 but is shown as 0. Kinds 17 and 18 replace the title and both
  // values, while kind 16 keeps the common title and replaces just the values, with 100 going to
  // 250.
  const std::vector<Case> cases = {
      {"kind 15, site 3 unclaimed counts as 0", 15, -1, Lit(lit::LargeTitleText),
       "2" + Sep() + "0" + Lit(lit::LargeFirstSuffix),
       Lit(lit::LargeOutputLead) + Lit(lit::LargeBuilding15Subtitle) + Sep() + "3" + sec},
      {"kind 14 at site level 4", 14, 4, Lit(lit::LargeTitleText), "2" + Sep() + "4" + Lit(lit::LargeFirstSuffix),
       Lit(lit::LargeOutputLead) + Lit(lit::LargeBuilding14Subtitle) + Sep() + "3" + sec},
      {"kind 18 overwrites its rows", 18, 1, Lit(lit::Kind18TitleText), "30" + sec, Lit(lit::Kind18SecondValue)},
      {"kind 17 overwrites its rows", 17, 1, Lit(lit::Kind17TitleText), "8", "2"},
      {"kind 16 while placing: the capacity change", 16, 1, Lit(lit::LargeTitleText),
       "100" + Lit(lit::Kind16ArrowText) + "250", "100" + Lit(lit::Kind16ArrowText) + "250"},
  };
  for (const Case& c : cases) {
    scr::GameState* s = Fresh();
    SetAt(s->WorldMap->SiteLevels, 3, c.siteLevel);
    OnScreen(c.kind);
    View(c.kind);
    EXPECT_EQ(Label(lit::PanelTitleName), c.title) << c.why;
    EXPECT_EQ(Value(1), c.value1) << c.why;
    EXPECT_EQ(Value(2), c.value2) << c.why;
  }
}

TEST_F(LargeBuildingView, ABuildingNotSelectedOnItsScreenStillGetsItsObjectsButWritesNoPanel) {
  scr::GameState* s = Fresh();
  Stand(15);
  d->ScreenMode = 12;
  // The screen is the right one but kind 14 is selected, so the panel belongs to another building
  // while View refreshes kind 15.
  d->SelectedLargeKind = 14;
  Untouch();
  View(15);
  EXPECT_EQ(Written(), 0);
  EXPECT_TRUE(Shown(ObjectName(15)));
  EXPECT_EQ(MapLabel(15), Lit(lit::LargeBuilding15Name));
  // The tile stays set, so it is DemolitionKind that hides the object and not a missing building.
  s->DemolitionKind = 15;
  View(15);
  EXPECT_FALSE(Shown(ObjectName(15))) << "under demolition";
}

}  // namespace
}  // namespace orv::test
