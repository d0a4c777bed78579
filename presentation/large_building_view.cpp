// The view of one large building (kinds 14 to 18): its model, its ghost, its
// map label and count label on every screen, and the shared info panel while
// the large-building screen shows that building. The refresh calls it once
// per building, each with the name of the building's model object; the
// ghost's and the map label's names are that name followed by a suffix.
#include <algorithm>

#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

// Compared with the director's ScreenMode. Together with a matching selected kind it decides
// whether this call may write the shared panel.
constexpr int32_t kScreenLargeBuilding = 12;

// Arithmetic on values that may come from a save wraps to 32 bits.
int32_t Wrapped(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Joins the two numbers as text and does no division, so a total of zero is as good as any other.
bk::StringObject* Ratio(bk::BkVm& vm, int32_t count, int32_t total) {
  return rt::ConcatStrings3(vm, NumberText(vm, count), Text(lit::RatioSeparatorText), NumberText(vm, total));
}

// What a view of one building works from; kind is the caller's, which also
// decides every comparison when it names no large building.
struct Large {
  // Tested directly by the label and panel rules below, where 16, 17 and 18 have branches of their
  // own and other values take the general path.
  int32_t kind;
  scr::LargeBuilding* building;
  // A tile below 1 means the building has no place on the map. With a tile, work above 0 means it
  // is still being built, and work at or below 0 means it stands.
  int32_t tile, work, count;
  // True when this building is the selected one on its screen and has no tile yet, so the player
  // is still choosing where it goes.
  bool placing;
  // The tile under the cursor while placing, otherwise the building's own tile. The ghost is drawn
  // here in both cases.
  int32_t at;
  // The reason the tile at the cursor is refused. It holds the empty text when nothing is being
  // placed, so the emptiness test works in either state.
  bk::StringObject* error;
};

// The map label: the last rule that applies wins.
bk::StringObject* MapLabel(bk::BkVm& vm, scr::GameState* state, const Large& b) {
  // One of the three branches below replaces this null, so the label has a text before the rules
  // for single kinds are tried.
  bk::StringObject* label = nullptr;
  if (b.placing) {
    label = Text(lit::PlacingStateText);
  } else if (PlacedItemList_IndexOfKind(vm, Checked(vm, state->BuildQueue), b.kind) >= 0) {
    // A queued building shows its subtitle with a suffix. Placing is tested first, so a kind that
    // is both queued and being placed reads as being placed.
    label = rt::ConcatStrings2(vm, LargeBuilding_KindSubtitle(vm, b.building), Text(lit::QueuedSuffixText));
  } else {
    label = LargeBuilding_KindName(vm, b.building);
  }
  const bool standing = b.tile >= 1 && b.work <= 0;
  // Tiers count from 0 but are written from 1, so tier 1 reads as 2. The rule does not ask whether
  // the building stands, and it replaces even the placing label.
  if (b.kind == 16 && state->StorageTier > 0) {
    label = rt::ConcatStrings2(vm, Text(lit::TierLeadText), NumberText(vm, state->StorageTier + 1));
  }
  // The total here is the count of the kind-17 building, so this label changes when either
  // building does.
  if (b.kind == 18 && standing) {
    label = rt::ConcatStrings4(vm, Text(lit::Kind18MapLead), NumberText(vm, b.count), Text(lit::RatioSeparatorText),
                               NumberText(vm, Checked(vm, state->Kind17Building)->Count));
  }
  // The level is written against a fixed 8, and the warning mark is added while upkeep is overdue.
  // Before the building stands, the placing, queued or name label is kept.
  if (b.kind == 17 && standing) {
    label = rt::ConcatStrings2(vm,
                               rt::ConcatStrings4(vm, Text(lit::Kind17MapLead), NumberText(vm, b.count),
                                                  Text(lit::RatioSeparatorText), NumberText(vm, 8)),
                               Text(GameState_IsUpkeepOverdue(vm, state) ? lit::WarningMarkText : lit::EmptyText));
  }
  return label;
}

// Kind 18 once it stands: its count against the kind-17 level.
void Kind18Rows(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, const Large& b) {
  const Panel panel{vm, self};
  const int32_t c18 = b.count;
  const int32_t c17 = Checked(vm, state->Kind17Building)->Count;
  // The limit is the kind-17 count, so a finished kind 18 leaves this state once kind 17 gains a
  // level. Both counts at 0 also read as capped.
  const bool atCap = c18 == c17;
  const bool paused = b.building->Paused != 0;
  const int32_t progress = b.building->Progress;
  bk::StringObject* status = nullptr;
  if (atCap) {
    // The cap is tested before the supply cycle, since at the cap the state of the supply makes no
    // difference to the text.
    status = Text(lit::Kind18AtCapText);
  } else if (BaseCore_CycleProgressPercent(vm, Checked(vm, state->BaseCore), state) >= 100) {
    // Thirty steps make one unit: progress 15 gives 1500 / 30 = 50, and progress 7 gives 700 / 30
    // = 23, as the fraction is dropped. The product is wrapped to 32 bits before the division.
    status = rt::ConcatStrings3(vm, Text(lit::Kind18ProgressLead),
                                NumberText(vm, Wrapped(int64_t{progress} * 100) / 30), Text(lit::Kind18PercentSuffix));
  } else {
    status = Text(lit::SupplyWaitingText);
  }
  // Overdue upkeep replaces the progress and supply texts but not the cap text. The pause on the
  // next line replaces all of them, so these two must stay in this order.
  if (GameState_IsUpkeepOverdue(vm, state) && !atCap) status = Text(lit::Kind18OverdueText);
  if (paused) status = Text(lit::Kind18PausedText);
  panel.State(status);
  panel.Caption(1, Text(lit::Kind18CountCaption));
  panel.Value(1, Ratio(vm, c18, c17));
  panel.Caption(3, Text(atCap ? lit::Kind18AtCapCaption : lit::Kind18ProgressCaption));
  panel.Value(3, atCap ? Text(lit::Kind18AtCapValue)
                       : rt::ConcatStrings2(vm, Ratio(vm, progress, 30), Text(lit::Kind18StepSuffix)));
  // The same precedence as the status row: a paused building offers the pause action even when it
  // is at its cap.
  panel.Status(Text(paused ? lit::Kind18PausedAction : atCap ? lit::Kind18AtCapAction : lit::Kind18RunningAction));
}

// Kind 16 once it stands: the storage tier and its upgrade.
void Kind16Rows(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  const Panel panel{vm, self};
  const int32_t tier = state->StorageTier;
  // Written before the tier panel may take over below, and one above the stored tier, so tier 0 is
  // titled 1.
  panel.Title(rt::ConcatStrings2(vm, Text(lit::Kind16TitleLead), NumberText(vm, tier + 1)));
  // The flag alone is not enough. At tier 0 the method goes on to the upgrade offer even if the
  // flag is set.
  if (self->StorageTierShown && tier > 0) {
    GameDirector_RefreshStorageTierPanel(vm, self);
    return;
  }
  // Tiers of 2 and more share the last caption.
  panel.State(Text(tier == 0 ? lit::StorageTier0Text : tier == 1 ? lit::StorageTier1Caption : lit::StorageTier2Caption));
  if (tier > 0) {
    panel.Caption(3, Text(lit::Kind16TierCaption));
    panel.Value(3, rt::ConcatStrings2(vm, NumberText(vm, 1000), Text(lit::MainCapSuffix)));
    panel.Status(Text(lit::Kind16TierAction));
    return;
  }
  // Reached at tier 0, where the row shows the step from 500 to 1000 and the value beside it the
  // price of 160.
  panel.Caption(3, rt::ConcatStrings4(vm, Text(lit::UpgradeLeadText), NumberText(vm, 500), Text(lit::Kind16ArrowText),
                                      NumberText(vm, 1000)));
  panel.Value(3, rt::ConcatStrings2(vm, NumberText(vm, 160), Text(lit::UnitMainText)));
  // The missing amount is named instead of the action: a stock of 100 asks for 60 more, while
  // exactly 160 is enough.
  if (state->MainStock < 160) {
    panel.Status(rt::ConcatStrings3(vm, Text(lit::NeedPrefixText),
                                    NumberText(vm, Wrapped(int64_t{160} - state->MainStock)), Text(lit::UnitMainText)));
  } else {
    panel.Status(Text(lit::Kind16UpgradeAction));
  }
}

// The placing, building and producing rows every kind may fall back to.
void GeneralRows(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, const Large& b) {
  const Panel panel{vm, self};
  scr::LargeBuilding* building = b.building;
  if (b.placing) {
    // The refusal itself is the state text, and an empty one means the tile is allowed.
    panel.State(IsEmpty(b.error) ? Text(lit::PlacementAllowedText) : b.error);
    const int32_t demand = LargeBuilding_DemandUnits(vm, building);
    panel.Caption(3, demand == 0 ? Text(lit::LargeNoDemandText)
                                 : rt::ConcatStrings3(vm, Text(lit::LargeDemandLead), NumberText(vm, demand),
                                                      Text(lit::LargeDemandSuffix)));
    const bool boost = Checked(vm, state->MainFacility)->Boost != 0;
    // A boosted main facility takes 2 off the work shown, so 10 is written as 8. This changes the
    // displayed figure and stores nothing.
    const int32_t work = LargeBuilding_BuildWork(vm, building) - (boost ? 2 : 0);
    panel.Value(
        3, rt::ConcatStrings4(vm, NumberText(vm, LargeBuilding_BuildCost(vm, building)), Text(lit::SecondCostUnitText),
                              NumberText(vm, work), Text(lit::DurationSuffixText)));
    // The first match decides. A kind 18 without any kind-17 level is refused before the tile is
    // looked at, so moving the cursor cannot change that text.
    if (b.kind == 18 && Checked(vm, state->Kind17Building)->Count == 0) {
      panel.Status(Text(lit::NeedsKind17PanelText));
    } else if (rt::StringEquals(b.error, Text(lit::WaitingForServerText))) {
      // Waiting is recognised by comparing the error with the very text used for it, so both
      // places must keep the same literal.
      panel.Status(Text(lit::LargeBusyText));
    } else if (IsEmpty(b.error)) {
      panel.Status(rt::ConcatStrings2(vm, Text(lit::LargeBuildLead), LargeBuilding_KindName(vm, building)));
    } else if (SiteLevel(vm, state, 3) < 0) {
      // A site level below 0 gives a more telling reason than the general refusal, and so it is
      // tested before that one.
      panel.Status(Text(lit::LargeSiteMissingText));
    } else {
      panel.Status(Text(lit::PlacementRefusedStatusText));
    }
    return;
  }
  // Placing has returned above, so remaining work here belongs to a building that already has its
  // tile.
  if (b.work > 0) {
    panel.State(GameDirector_WorkerStatusText(vm, self, b.kind));
    panel.Caption(3, Text(lit::WorkCaptionText));
    panel.Value(3, rt::ConcatStrings2(vm, NumberText(vm, b.work), Text(lit::WorkSuffixText)));
    panel.Status(Text(lit::NoActionText));
    return;
  }
  const bool paused = building->Paused != 0;
  const int32_t capacity = LargeBuilding_Capacity(vm, building, state);
  const int32_t steps = LargeBuilding_StepsPerProduct(vm, building);
  bk::StringObject* status = nullptr;
  // The order is the precedence of the reasons for standing still: pause, full stock, site level
  // below 2, then supply. Progress appears when none of them holds.
  if (paused) {
    status = Text(lit::LargePausedText);
  } else if (b.count == capacity) {
    status = Text(lit::StockFullText);
  } else if (SiteLevel(vm, state, 3) < 2) {
    status = Text(lit::LargeSiteText);
  } else if (BaseCore_CycleProgressPercent(vm, Checked(vm, state->BaseCore), state) >= 100) {
    status = rt::ConcatStrings2(vm,
                                rt::ConcatStrings4(vm, Text(lit::LargeProgressLead), NumberText(vm, building->Progress),
                                                   Text(lit::RatioSeparatorText), NumberText(vm, steps)),
                                Text(lit::SecondsUnitText));
  } else {
    status = Text(lit::SupplyWaitingText);
  }
  panel.State(status);
  panel.Caption(3, rt::ConcatStrings2(vm, LargeBuilding_KindSubtitle(vm, building), Text(lit::LargeStockSuffix)));
  // The same capacity that the full-stock test uses, so the row and the status agree within one
  // refresh.
  panel.Value(3, Ratio(vm, b.count, capacity));
  panel.Status(Text(paused ? lit::LargePausedAction : lit::LargeRunningAction));
}

// Rows are written in layers: first the general ones, then those of the kind, then those of its
// present state. A later write to the same row wins, so the order of the calls is part of the
// result.
void LargePanel(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, const Large& b) {
  const Panel panel{vm, self};
  scr::LargeBuilding* building = b.building;
  const bool standing = b.tile >= 1 && b.work <= 0;
  // Written for every kind first; the kinds' own rows overwrite some.
  panel.Title(Text(lit::LargeTitleText));
  panel.Subtitle(LargeBuilding_KindName(vm, building));
  panel.Caption(1, Text(lit::LargeFirstCaption));
  // The required level 2 comes first, then the present one. A negative site level is written as 0,
  // so a missing site reads as 2 against 0.
  panel.Value(1, rt::ConcatStrings4(vm, NumberText(vm, 2), Text(lit::RatioSeparatorText),
                                    NumberText(vm, std::max(SiteLevel(vm, state, 3), 0)), Text(lit::LargeFirstSuffix)));
  panel.Caption(2, Text(lit::OutputCaptionText));
  panel.Value(
      2, rt::ConcatStrings2(vm,
                            rt::ConcatStrings4(vm, Text(lit::LargeOutputLead), LargeBuilding_KindSubtitle(vm, building),
                                               Text(lit::RatioSeparatorText),
                                               NumberText(vm, LargeBuilding_StepsPerProduct(vm, building))),
                            Text(lit::SecondsUnitText)));
  if (b.kind == 18) {
    panel.Title(Text(lit::Kind18TitleText));
    panel.Caption(1, Text(lit::Kind18FirstCaption));
    panel.Value(1, rt::ConcatStrings2(vm, NumberText(vm, 30), Text(lit::SecondsUnitText)));
    panel.Caption(2, Text(lit::Kind18SecondCaption));
    panel.Value(2, Text(lit::Kind18SecondValue));
    // A standing building returns after its own rows. Falling through would let the general rows
    // overwrite the state, the third row and the status.
    if (standing) {
      Kind18Rows(vm, self, state, b);
      return;
    }
  } else if (b.kind == 17) {
    panel.Title(Text(lit::Kind17TitleText));
    panel.Caption(1, Text(lit::Kind17FirstCaption));
    panel.Value(1, NumberText(vm, 8));
    panel.Caption(2, Text(lit::Kind17SecondCaption));
    panel.Value(2, NumberText(vm, 2));
    // Placing and construction use the general rows. Once standing, the rest of the panel is left
    // to the kind-17 refresh.
    if (standing) {
      GameDirector_RefreshKind17Panel(vm, self);
      return;
    }
  } else if (b.kind == 16) {
    panel.Caption(1, Text(lit::Kind16FirstCaption));
    panel.Caption(2, Text(lit::Kind16SecondCaption));
    // The opposite of standing here: the panel is drawn for the selected building, and a selected
    // one without a tile is being placed.
    if (b.placing || b.work > 0) {
      // The storage capacity before and after the building.
      bk::StringObject* change =
          rt::ConcatStrings3(vm, NumberText(vm, 100), Text(lit::Kind16ArrowText), NumberText(vm, 250));
      panel.Value(1, change);
      panel.Value(2, change);
    } else {
      // Kind 16's own capacity serves as the limit for both the kind-14 and the kind-15 stock.
      const int32_t capacity = LargeBuilding_Capacity(vm, building, state);
      panel.Value(1, Ratio(vm, Checked(vm, state->Kind14Building)->Count, capacity));
      panel.Value(2, Ratio(vm, Checked(vm, state->Kind15Building)->Count, capacity));
      Kind16Rows(vm, self, state);
      return;
    }
  }
  // Standing buildings of kinds 16 to 18 have returned by now, so the production rows serve the
  // other kinds, while the placing and construction rows serve all of them.
  GeneralRows(vm, self, state, b);
}

}  // namespace

// Labels, model and ghost are brought up to date on every call, selected or not. The panel comes
// last and is skipped for a building that is not selected.
void GameDirector_RefreshLargeBuildingView(bk::BkVm& vm, scr::GameDirector* self, int32_t kind,
                                           bk::StringObject* objectName, bk::StringObject* countLabel) {
  rt::Frame frame(vm, meth::GameDirector_RefreshLargeBuildingView);
  scr::GameState* state = Checked(vm, self->State);
  Large b{};
  b.kind = kind;
  b.building = Checked(vm, GameState_LargeBuildingOfKind(vm, state, kind));
  b.tile = b.building->Tile;
  b.work = b.building->BuildWorkLeft;
  b.count = b.building->Count;
  // Both tests are needed: the selected kind may still be set while another screen is open.
  const bool selected = self->SelectedLargeKind == kind && self->ScreenMode == kScreenLargeBuilding;

  b.placing = selected && b.tile < 1;
  b.at = b.placing ? TileGrid_ToTile(vm, self->CursorX, self->CursorY) : b.tile;
  // Placement is checked at the cursor tile and just while placing, so a building with a tile
  // carries no error.
  b.error = b.placing ? PlacementErrorText(vm, self, b.at) : Text(lit::EmptyText);

  // A building that could produce but for a third site below level 2 is short.
  const bool isShort = LargeBuilding_CanProduce(vm, b.building, state) && SiteLevel(vm, state, 3) < 2;
  // Kinds 16 to 18 show their figures in the map label instead, and the count label passed for
  // them is not touched.
  if (kind < 16 || kind > 18) {
    GameDirector_SetLabelText(
        vm, self, countLabel,
        rt::ConcatStrings2(vm, NumberText(vm, b.count), Text(isShort ? lit::WarningMarkText : lit::EmptyText)));
  }
  GameDirector_SetLabelText(vm, self, rt::ConcatStrings2(vm, objectName, Text(lit::LargeLabelSuffix)),
                            MapLabel(vm, state, b));

  const bk::Value model = FindObject(vm, self, objectName);
  // The model is hidden while under construction, when the ghost stands in for it, and while this
  // kind is being demolished.
  Show(vm, model, b.tile >= 1 && b.work <= 0 && state->DemolitionKind != kind);
  // Moved even when hidden, so it is already in position when it appears.
  if (b.tile >= 1) Place(vm, model, TileWorld(vm, b.tile));

  // Online, the ghost stays on the chosen tile while the placement request
  // for it is in flight, though the error text then says to wait.
  const bool requested = self->Online && self->PendingStamp != 0 && self->PendingArg == b.at;
  const bk::Value ghost = FindObject(vm, self, rt::ConcatStrings2(vm, objectName, Text(lit::LargeGhostSuffix)));
  // Shown during construction on the building's own tile, and during placing on the cursor tile if
  // that is allowed or already requested.
  const bool ghostShown = b.work > 0 || (b.placing && (IsEmpty(b.error) || requested));
  Show(vm, ghost, ghostShown);
  if (ghostShown) Place(vm, ghost, TileWorld(vm, b.at));

  // The panel is shared by all large buildings. Without this return, each later call of the same
  // refresh would overwrite the selected building's rows.
  if (!selected) return;
  LargePanel(vm, self, state, b);
}

}  // namespace orv::bodies
