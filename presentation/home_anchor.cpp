// The home anchor of the base map with its stage, the supply line, the hint
// objects and the hint line, and the whole info panel of the supply-upgrade
// and main-facility level-up screens, which the screen refresh leaves to
// this view.
#include <initializer_list>
#include <string>

#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

// Screens and jobs are numbered separately and do not run in parallel: screen 9 belongs to job 12
// and screen 10 to job 11. FillJobPanel makes the match.
constexpr int32_t kRateUpgradeScreen = 9;
constexpr int32_t kLevelUpScreen = 10;
constexpr int32_t kRateUpgradeJob = 12;
constexpr int32_t kLevelUpJob = 11;
constexpr int32_t kTopLevel = 5;
// At this amount the store counts as full, and further surplus is shown as overflow.
constexpr int32_t kStoreCap = 60;
constexpr int32_t kRateUpgradeCost = 50;
// Inclusive limit: a tile yielding 20 is still allowed for the home, one yielding 21 is refused.
constexpr int32_t kMostYieldForHome = 20;


// Sits in the unnamed namespace, so it does not collide at link time with the fleet panels' helper
// of the same name.
bk::StringObject* Join(bk::BkVm& vm, std::initializer_list<const bk::ObjectHeader*> parts) {
  std::u16string text;
  for (const bk::ObjectHeader* part : parts) rt::AppendStringObject(text, part);
  return rt::FinishInterpolation(vm, text);
}

// Demand against supply: the demand, the separator, the rate and its suffix.
bk::StringObject* DemandAndRate(bk::BkVm& vm, int32_t demand, int32_t rate) {
  return Join(vm,
              {NumberText(vm, demand), Text(lit::RatioSeparatorText), NumberText(vm, rate), Text(lit::RateSuffixText)});
}

// Puts family, i and j together with nothing between them. The result is used to find a scene
// object, so its form must match the object's name exactly.
bk::StringObject* CornerName(bk::BkVm& vm, int32_t family, int32_t i, int32_t j) {
  return rt::ConcatStrings3(vm, Text(family), NumberText(vm, i), NumberText(vm, j));
}

// These screens show the hint objects, but the anchor view leaves their hint line alone.
bool IsRegionFamilyScreen(int32_t s) { return s == 17 || s == 18 || s == 19; }

// Whether the hint objects show: the screens that take a hint, in turn, then
// a finished main facility on its own screen.
bool HintShown(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  const int32_t s = self->ScreenMode;
  if (IsRegionFamilyScreen(s)) return true;
  if (s == 2) return true;
  // This query and the next are not tied to a screen number here, so they can bring up the hint on
  // screens the list does not name.
  if (GameDirector_NeedsHomePlacement(vm, self)) return true;
  if (GameDirector_CanUseOuterRing(vm, self)) return true;
  if (s == 15) return true;
  if (GameDirector_ShowsGoalHint(vm, self)) return true;
  if (s == kRateUpgradeScreen || s == kLevelUpScreen) return true;
  if (s == 8) {
    const scr::MainFacility* main = Checked(vm, state->MainFacility);
    // The facility must be placed, with a Tile above 0, and have no building work left.
    return main->Tile > 0 && main->BuildWorkLeft == 0;
  }
  return false;
}

// Builds the hint text for the next goal. The goals screen, 14, gets a fixed line, since its panel
// already spells the goal out.
bk::StringObject* GoalHint(bk::BkVm& vm, scr::GameDirector* self) {
  if (self->ScreenMode == 14) return Text(lit::GoalsScreenHint);
  const int32_t c = GameDirector_NextGoalCode(vm, self);
  // Splits at the same code as the goal panel: up to 6 the number is shown, from 7 on only the
  // text.
  if (c <= 6) {
    return Join(
        vm, {Text(lit::GoalHintLead), NumberText(vm, c), Text(lit::GoalSeparatorText), GameDirector_GoalText(vm, c)});
  }
  return rt::ConcatStrings2(vm, Text(lit::LaterGoalHintLead), GameDirector_GoalText(vm, c));
}

// Rate-upgrade panel lines that differ from the level-up panel's.
void FillRateUpgradeRows(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::BaseCore* core, int32_t d,
                         int32_t r, int32_t p) {
  const int32_t store = core->SurplusStore;
  Set(vm, self, lit::PanelHintName, Text(core->SitesPaused == 0 ? lit::SupplyRunningHint : lit::SupplyPausedHint));
  Set(vm, self, lit::PanelTitleName, Text(lit::SupplyTitleText));
  Set(vm, self, lit::PanelSubtitleName, Text(lit::SupplySubtitleText));
  // Rate minus demand. The sign selects surplus, balance or shortfall, and a surplus is divided
  // further by whether the store still has room.
  const int32_t e = r - d;
  bk::StringObject* balance;
  // With a demand of 12 and a rate of 14 the surplus is 2. A store of 40 shows it as surplus, a
  // store of 60 as overflow.
  if (e > 0 && store < kStoreCap) {
    balance = rt::ConcatStrings3(vm, Text(lit::SurplusLeadText), NumberText(vm, e), Text(lit::RateSuffixText));
  } else if (e > 0) {
    balance = rt::ConcatStrings2(vm, NumberText(vm, e), Text(lit::OverflowSuffixText));
  } else if (e == 0) {
    balance = Text(lit::BalancedText);
  } else {
    // How long the store lasts at the present shortfall: a store of 30, a demand of 16 and a rate
    // of 14 give 30 / 2 = 15 seconds. The divisor is positive, as this branch needs demand above
    // rate.
    balance = rt::ConcatStrings3(vm, Text(lit::ShortfallLeadText), NumberText(vm, rt::Divide(vm, store, d - r)),
                                 Text(lit::SecondsUnitText));
  }
  // Incomplete coverage overrides whichever balance text was chosen above, so this test has to
  // come last.
  if (p < 100)
    balance = rt::ConcatStrings3(vm, Text(lit::PanelCoverageLead), NumberText(vm, p), Text(lit::PercentSuffixText));
  Set(vm, self, lit::PanelStateName, balance);
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::DemandCaption));
  SetRow(vm, self, lit::PanelValueName, 1, DemandAndRate(vm, d, r));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::StoreCaption));
  SetRow(vm, self, lit::PanelValueName, 2,
         Join(vm, {NumberText(vm, store), Text(lit::RatioSeparatorText), NumberText(vm, kStoreCap),
                   Text(lit::StoreSuffixText)}));
  const bool upgraded = core->RateUpgraded != 0;
  SetRow(vm, self, lit::PanelCaptionName, 3, Text(upgraded ? lit::UpgradedCaption : lit::UpgradeCostCaption));
  if (upgraded) {
    // The base rate shown with the upgrade depends on the map tier: 14 at tier 2, otherwise 10.
    const int32_t base = core->MapTier == 2 ? 14 : 10;
    SetRow(vm, self, lit::PanelValueName, 3,
           rt::ConcatStrings3(vm, Text(lit::UpgradedLeadText), NumberText(vm, base), Text(lit::UpgradedCloseText)));
  } else {
    // A non-zero Boost shortens the displayed work from 10 to 8.
    const int32_t work = Checked(vm, state->MainFacility)->Boost != 0 ? 8 : 10;
    SetRow(vm, self, lit::PanelValueName, 3,
           Join(vm, {NumberText(vm, kRateUpgradeCost), Text(lit::SecondCostUnitText), NumberText(vm, work),
                     Text(lit::DurationSuffixText)}));
  }
}

// Fills the level-up screen's rows from the facility's current level. At the top level there is no
// next step, so rows 2 and 3 take fixed texts.
void FillLevelUpRows(bk::BkVm& vm, scr::GameDirector* self, scr::MainFacility* main) {
  const int32_t l = main->Level;
  Set(vm, self, lit::PanelHintName, Text(lit::LevelUpHint));
  Set(vm, self, lit::PanelTitleName, rt::ConcatStrings2(vm, Text(lit::LevelUpTitleLead), NumberText(vm, l)));
  Set(vm, self, lit::PanelSubtitleName, Text(lit::LevelUpSubtitle));
  // A running option is named before the top level, so it stays visible on a facility that can
  // rise no further.
  const int32_t state = main->Option > 0 ? lit::OptionRunningStateText
                        : l >= kTopLevel ? lit::TopLevelStateText
                                         : lit::LevelUpStateText;
  Set(vm, self, lit::PanelStateName, Text(state));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::BonusCaption));
  // The bonus starts at nothing and grows by 10 a level: level 1 gives 0 percent, level 3 gives
  // 20.
  SetRow(vm, self, lit::PanelValueName, 1,
         rt::ConcatStrings2(vm, NumberText(vm, 10 * l - 10), Text(lit::PercentSuffixText)));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(l < kTopLevel ? lit::NextBonusCaption : lit::TopBonusCaption));
  // Returns before the lines that would promise a level and bonus beyond the top.
  if (l >= kTopLevel) {
    SetRow(vm, self, lit::PanelValueName, 2, Text(lit::TopLevelValue2));
    SetRow(vm, self, lit::PanelCaptionName, 3, Text(lit::TopLevelCaption3));
    SetRow(vm, self, lit::PanelValueName, 3, Text(lit::TopLevelValue3));
    return;
  }
  SetRow(vm, self, lit::PanelValueName, 2, rt::ConcatStrings2(vm, NumberText(vm, 10 * l), Text(lit::BonusSuffixText)));
  SetRow(vm, self, lit::PanelCaptionName, 3,
         rt::ConcatStrings3(vm, Text(lit::LevelLeadText), NumberText(vm, l + 1), Text(lit::LevelCloseText)));
  // The cost is twice the current level, so going from 3 to 4 takes 6. FillJobPanel tests the
  // stock against the same formula; change both together.
  SetRow(vm, self, lit::PanelValueName, 3,
         Join(vm, {NumberText(vm, 2 * l), Text(lit::LevelUpCostUnit),
                   NumberText(vm, MainFacility_LevelUpWork(vm, main)), Text(lit::DurationSuffixText)}));
}

// The panel of the supply-upgrade and level-up screens; its status names the
// first thing that stands in the job's way, or how to start it.
void FillJobPanel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::BaseCore* core, int32_t d,
                  int32_t r, int32_t p) {
  const bool rateScreen = self->ScreenMode == kRateUpgradeScreen;
  const int32_t k = rateScreen ? kRateUpgradeJob : kLevelUpJob;
  const int32_t w = GameState_PendingWorkOfJob(vm, state, k);
  scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
  const int32_t q = PlacedItemList_IndexOfKind(vm, queue, k);
  scr::MainFacility* main = Checked(vm, state->MainFacility);
  // Set when the job has nothing left to do: the rate is already upgraded or the top level is
  // reached.
  bool f;
  // Set when a running option holds up the level-up; the rate upgrade has no such obstacle.
  bool n;
  if (rateScreen) {
    f = core->RateUpgraded != 0;
    n = false;
    // The rows are filled before the status is chosen because running work replaces the value of
    // row 3 afterwards.
    FillRateUpgradeRows(vm, self, state, core, d, r, p);
  } else {
    f = main->Level >= kTopLevel;
    n = main->Option > 0;
    FillLevelUpRows(vm, self, main);
  }
  const int32_t start = rateScreen ? lit::RateUpgradeStartText : lit::LevelUpStartText;
  bk::StringObject* status;
  // Running work comes first and puts the worker's status and remaining seconds over the cost
  // written above.
  if (w > 0) {
    SetRow(vm, self, lit::PanelValueName, 3,
           Join(vm, {GameDirector_WorkerStatusText(vm, self, k), Text(lit::OptionSeparatorText), NumberText(vm, w),
                     Text(lit::SecondsUnitText)}));
    status = Text(lit::NoActionText);
  } else if (f) {
    status = Text(rateScreen ? lit::NoActionText : lit::NotNowText);
  } else if (q >= 0) {
    status = Text(lit::InQueueText);
  } else if (n) {
    status = Text(lit::NotNowText);
  } else if (GameState_IsBuildBlocked(vm, state)) {
    status = Text(PlacedItemList_Count(vm, queue) == 3 ? lit::QueueFullText : lit::PlacementQueuedStatus);
  } else if (rateScreen && state->MainStock < kRateUpgradeCost) {
    status = rt::ConcatStrings3(vm, Text(lit::NeedPrefixText), NumberText(vm, kRateUpgradeCost - state->MainStock),
                                Text(lit::UnitMainText));
  } else if (!rateScreen && Checked(vm, state->Kind7Producer)->Stock < 2 * main->Level) {
    status =
        rt::ConcatStrings3(vm, Text(lit::NeedPrefixText), NumberText(vm, 2 * main->Level - state->Kind7Producer->Stock),
                           Text(lit::UnitKind7Text));
  } else {
    status = Text(start);
  }
  Set(vm, self, lit::PanelStatusName, status);
}

}  // namespace

// Places the home objects, then writes the supply line, shows or hides the hint objects and
// finally picks at most one hint. Demand, rate and coverage are read once and passed on, so supply
// line and panel agree.
void GameDirector_RefreshHomeAnchorView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshHomeAnchorView);
  scr::GameState* state = Checked(vm, self->State);
  scr::BaseCore* core = Checked(vm, state->BaseCore);
  const int32_t d = BaseCore_Demand(vm, core, state);
  const int32_t p = BaseCore_CycleProgressPercent(vm, core, state);
  const float x = static_cast<float>(GameState_HomeAnchorX(vm, state));
  const float y = static_cast<float>(GameState_HomeAnchorY(vm, state));

  // The map's second coordinate becomes the third scene axis; the middle value is the height.
  Place(vm, FindObject(vm, self, lit::HomeGroundMarkerName), Vec3{x, 0.025f, y});
  Place(vm, FindObject(vm, self, lit::HomeRaisedMarkerName), Vec3{x, 0.49f, y});
  // i and j each take -1 and 1, giving four sign pairs with two objects apiece.
  for (int32_t i = -1; i <= 1; i += 2) {
    for (int32_t j = -1; j <= 1; j += 2) {
      const float fi = static_cast<float>(i);
      const float fj = static_cast<float>(j);
      // The A object lies farther out along x and the B object along the map's y. With the home at
      // (10, 20), i = 1 and j = -1, A stands at (13.05, 17.54) and B at (7.54, 23.05).
      Place(vm, FindObject(vm, self, CornerName(vm, lit::HomeCornerAText, i, j)),
            Vec3{x + 3.05f * fi, 0.552f, y + 2.46f * fj});
      Place(vm, FindObject(vm, self, CornerName(vm, lit::HomeCornerBText, i, j)),
            Vec3{x + 2.46f * fj, 0.552f, y + 3.05f * fi});
    }
  }
  // Both tier pieces and the upgrade share one spot, and visibility alone decides what is seen.
  // All are moved even when hidden, so they are in place once shown.
  const bk::Value tier1 = FindObject(vm, self, lit::HomeTier1Name);
  Place(vm, tier1, Vec3{x, 0.54f, y});
  const bk::Value tier2 = FindObject(vm, self, lit::HomeTier2Name);
  Place(vm, tier2, Vec3{x, 0.54f, y});
  const bk::Value upgrade = FindObject(vm, self, lit::HomeRateUpgradeName);
  Place(vm, upgrade, Vec3{x, 0.54f, y});
  Place(vm, FindObject(vm, self, lit::HomeFrontMarkerName), Vec3{x, 0.45f, y + 3.02f});

  // A tier other than 1 or 2 shows neither piece; the upgrade piece does not depend on the tier.
  Show(vm, tier1, core->MapTier == 1);
  Show(vm, tier2, core->MapTier == 2);
  Show(vm, upgrade, core->RateUpgraded != 0);

  const int32_t r = BaseCore_SupplyRate(vm, core);
  bk::StringObject* supply;
  // Enough supply shows demand against rate. When demand is higher, full coverage means the store
  // fills the gap, so its content is shown; below that, the covered percentage.
  if (d <= r) {
    supply = Join(vm, {Text(lit::SupplyLeadText), NumberText(vm, d), Text(lit::RatioSeparatorText), NumberText(vm, r),
                       Text(lit::RateSuffixText)});
  } else if (p == 100) {
    supply = rt::ConcatStrings3(vm, Text(lit::SupplyStoreLead), NumberText(vm, core->SurplusStore),
                                Text(lit::StoreSuffixText));
  } else {
    supply = rt::ConcatStrings3(vm, Text(lit::SupplyCoverageLead), NumberText(vm, p), Text(lit::PercentSuffixText));
  }
  Set(vm, self, lit::SupplyLabelName, supply);

  const bool h = HintShown(vm, self, state);
  Show(vm, FindObject(vm, self, lit::HomeHintArrowName), h);
  Show(vm, FindObject(vm, self, lit::HomeHintFrameName), h);
  Show(vm, FindObject(vm, self, lit::HomeHintGlowName), h);

  const int32_t s = self->ScreenMode;
  // Screens 2, 15 and 17 to 19 keep the hint objects but leave here, so this view does not write
  // over their hint line.
  if (!h || s == 2 || s == 15 || IsRegionFamilyScreen(s)) return;
  // The first condition that holds supplies the hint. Home placement outranks the rest, and the
  // tile under the cursor decides between allowed and refused.
  if (GameDirector_NeedsHomePlacement(vm, self)) {
    const int32_t tile = TileGrid_ToTile(vm, self->CursorX, self->CursorY);
    const int32_t yield = WorldMap_YieldAt(vm, Checked(vm, state->WorldMap), tile);
    Set(vm, self, lit::PanelHintName, Text(yield <= kMostYieldForHome ? lit::SpotAllowedHint : lit::SpotRefusedHint));
  } else if (GameDirector_CanUseOuterRing(vm, self)) {
    Set(vm, self, lit::PanelHintName, Text(lit::OuterRingHint));
  } else if (s == 14 && Checked(vm, self->Report)->SecondsAway > 0) {
    Set(vm, self, lit::PanelHintName, Text(lit::ReportHint));
  } else if (GameDirector_ShowsGoalHint(vm, self)) {
    Set(vm, self, lit::PanelHintName, GoalHint(vm, self));
  } else if (s == 8) {
    const int32_t level = Checked(vm, state->MainFacility)->Level;
    Set(vm, self, lit::PanelHintName,
        level == kTopLevel ? Text(lit::TopLevelHint)
                           : rt::ConcatStrings2(vm, Text(lit::NextLevelHintLead), NumberText(vm, level + 1)));
  } else if (s == kRateUpgradeScreen || s == kLevelUpScreen) {
    FillJobPanel(vm, self, state, core, d, r, p);
  }
}

}  // namespace orv::bodies
