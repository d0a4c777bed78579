// The close-up of one location in the region scene: its model as a globe at
// the scene's centre and its entries on the globe's near face, with the day
// view's panel or the visit's. Nothing of the simulation changes here; the
// camera is put back to its fixed place on every refresh.
#include <cmath>

#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

// Bounds both the location models and the entries of one location, as the refresh loop runs over
// the two with a single index from 1 to 10.
constexpr int32_t kEntries = 10;
constexpr Vec3 kGlobeCentre{300.0f, 0.0f, 0.0f};
constexpr float kGlobeScale = 6.8f;
// Has to change together with kGlobeScale, and must stay above 25, the square of the spiral's
// outer radius, or the square root in EntryPosition gets a negative argument.
constexpr float kGlobeRadiusSquared = 46.24f;  // 6.8 squared
constexpr Quat kMarkTilt{0.38f, 0.0f, 0.0f, 0.925f};
// The kind-7 price of the one-time unlock.
constexpr int32_t kUnlockCost = 12;

// The order counts: the refresh picks these by index, the first for every entry and the other two
// for marked entries.
constexpr int32_t kOverlays[] = {lit::LocationGlowText, lit::LocationPathText, lit::LocationBeaconText};
constexpr int32_t kDetails[] = {lit::LocationTreesText, lit::LocationRocksText, lit::LocationHutsText,
                                lit::LocationWaterText, lit::LocationTrailText};

// Entry k on a sunflower spiral over a disc of radius 5, lifted onto the near
// face of the globe.
Vec3 EntryPosition(int32_t k, int32_t entries, int32_t location, Vec3 centre) {
  // The square root spreads the entries evenly over the disc's area rather than crowding them in
  // the middle. Entry 10 of 10 lies on the rim at 5, entry 1 at about 1.58. entries must be
  // positive and k no greater than it, which the caller's loop ensures.
  const float rho = 5.0f * std::sqrt(static_cast<float>(k) / static_cast<float>(entries));
  // A step of 2.4 radians is close to the golden angle, so neighbours in number do not line up.
  // The location's share turns the whole pattern, giving each location its own arrangement.
  const float a = 2.4f * static_cast<float>(k) + 0.83f * static_cast<float>(location);
  // The height follows the sphere, with 0.35 added to hold the marker off the surface: about 6.96
  // for entry 1 of 10 and about 4.96 at the rim.
  return Add(centre, Vec3{rho * std::cos(a), rho * std::sin(a), std::sqrt(kGlobeRadiusSquared - rho * rho) + 0.35f});
}

// Splits seconds into hours, minutes and seconds: 3725 gives 1, 2 and 5. Parts that are zero are
// still written, so 45 reads as 0, 0 and 45; a count of 0 gets its own text.
bk::StringObject* CountdownText(bk::BkVm& vm, int32_t c) {
  if (c == 0) return Text(lit::DayOverText);
  const int32_t hours = c / 3600;
  const int32_t minutes = c / 60 - 60 * hours;
  const int32_t seconds = c - 60 * (c / 60);
  std::u16string text;
  for (const bk::ObjectHeader* part :
       {static_cast<const bk::ObjectHeader*>(Text(lit::DayCountdownLeadText)), static_cast<const bk::ObjectHeader*>(NumberText(vm, hours)),
        static_cast<const bk::ObjectHeader*>(Text(lit::HoursJoinerText)), static_cast<const bk::ObjectHeader*>(NumberText(vm, minutes)),
        static_cast<const bk::ObjectHeader*>(Text(lit::MinutesJoinerText)), static_cast<const bk::ObjectHeader*>(NumberText(vm, seconds)),
        static_cast<const bk::ObjectHeader*>(Text(lit::SecondsUnitText))})
    rt::AppendStringObject(text, part);
  return rt::FinishInterpolation(vm, text);
}

}  // namespace

// Draws the entries and the globe for both views, then fills the panel of the day view and
// returns, or goes on to the visit's. CloseUpOn chooses: zero is the day view of the current
// phase, anything else the visit to the expedition's target.
void GameDirector_RefreshCloseUpView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshCloseUpView);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* e = Checked(vm, state->Expedition);
  const bool visit = self->CloseUpOn != 0;
  const int32_t phase = GameState_DatePhase(vm, state);
  const int32_t location = visit ? e->Target : phase;
  const int32_t entries = Expedition_LocationGroup(vm, e, location);
  // Entries count from 1, so 0 matches none of them and a location outside the current phase has
  // no entry for today.
  const int32_t today = location == phase ? GameState_DateDay(vm, state) : 0;
  const bool choosing = visit && e->Activity == 7;
  // Outside the choosing activity the selection follows the expedition's pick on every refresh.
  // While choosing it is left alone, or the selection being made would be overwritten.
  if (visit && !choosing) self->CloseUpDay = e->Pick;

  // The camera's target doubles as the centre for the entries and the globe further down, so it
  // must be set before they are placed.
  self->OrbitTarget = kGlobeCentre;
  self->OrbitDistance = 26.0f;
  self->OrbitYaw = 0.0f;
  self->OrbitPitch = 0.0f;
  GameDirector_ApplyOrbitCamera(vm, self);

  for (int32_t name : {lit::RegionBillboardName, lit::RegionPlateName, lit::SelectionRingName})
    Show(vm, FindObject(vm, self, name), false);

  Set(vm, self, lit::RegionTitleLabelName, Text(lit::CloseUpTitleText));
  Set(vm, self, lit::RegionHeadingLabelName, GameDirector_OrdinalText(vm, GameState_DateYear(vm, state)));
  Set(vm, self, lit::RegionCaptionALabelName, Text(lit::CloseUpIdleText));
  // This caption and the follow label are written for the day view; the visit replaces both later
  // in the same refresh.
  Set(vm, self, lit::RegionCaptionBLabelName, Text(e->SlotCount <= 1 ? lit::CloseUpOneSlotText : lit::CloseUpSlotsText));
  Set(vm, self, lit::FollowLabelName, Text(lit::RegionBackText));

  int32_t marked = 0;
  for (int32_t k = 1; k <= kEntries; ++k) {
    // Here k is a location number; in the rest of the loop it is an entry number.
    Show(vm, FindNumbered(vm, self, lit::LocationModelText, k), k == location);
    // Runs for all ten numbers before the skip below, so that details left from a location with
    // more entries are hidden.
    for (int32_t detail : kDetails) Show(vm, FindNumbered(vm, self, detail, k), k <= entries);
    if (k > entries) continue;
    // A visit knows just two states, 0 for open and 1 for not open. The day view reads the
    // calendar, which can hold higher values.
    const int32_t s = visit ? (Expedition_IsEntryOpen(vm, e, k) ? 0 : 1) : rt::ArrayLoadInt(vm, state->CalendarValues, k);
    // Today counts as marked even when its calendar value is 0, and it is counted once if that
    // value is set too.
    const bool b = s != 0 || k == today;
    if (b) ++marked;
    // Values from 2 up are shown less one: a calendar value of 4 reads as 3.
    bk::StringObject* entry = s == 0   ? Text(lit::OpenEntryText)
                              : s == 1 ? Text(lit::StateTwoText)
                                       : rt::ConcatStrings2(vm, Text(lit::ValueLeadText), NumberText(vm, s - 1));
    // Today's text wins over both the state and the high-value text, which appears on a visit
    // only.
    if (k == today) {
      entry = GameDirector_LevelText(vm, e->ServerSlot);
    } else if (visit && k == Expedition_LocationValueHigh(vm, e, location)) {
      entry = Text(lit::HighValueText);
    }
    const bool selected = k == self->CloseUpDay;
    SetRow(vm, self, lit::LocationButtonLabelText, k,
           rt::ConcatStrings2(vm, Text(selected ? lit::SelectionMarkText : lit::EmptyText), entry));
    const Vec3 p = EntryPosition(k, entries, location, self->OrbitTarget);
    const bk::Value first = FindNumbered(vm, self, kOverlays[0], k);
    Show(vm, first, true);
    Place(vm, first, p);
    const float size = selected ? 0.94f : 0.42f;
    Scale(vm, first, Vec3{size, size, size});
    const bk::Value second = FindNumbered(vm, self, kOverlays[1], k);
    Show(vm, second, b);
    // The offsets are relative to the entry, so both marks move with it, and their larger z puts
    // them in front of the first overlay.
    Place(vm, second, Add(p, Vec3{-0.21f, 0.0f, 0.38f}));
    Turn(vm, second, kMarkTilt);
    const bk::Value third = FindNumbered(vm, self, kOverlays[2], k);
    Show(vm, third, b);
    Place(vm, third, Add(p, Vec3{0.36f, -0.18f, 0.4f}));
    Turn(vm, third, kMarkTilt);
  }

  const bk::Value globe = FindNumbered(vm, self, lit::LocationModelText, location);
  Place(vm, globe, self->OrbitTarget);
  // Must match the radius used by EntryPosition: a model of radius 1 at this scale reaches 6.8,
  // where the entries are placed.
  Scale(vm, globe, Vec3{kGlobeScale, kGlobeScale, kGlobeScale});

  bk::StringObject* count =
      rt::ConcatStrings3(vm, NumberText(vm, marked), Text(lit::StockCapSeparator), NumberText(vm, entries));
  if (!visit) {
    Set(vm, self, lit::PanelTitleName, rt::ConcatStrings2(vm, Text(lit::DayLeadText), NumberText(vm, today)));
    Set(vm, self, lit::PanelSubtitleName, GameDirector_LocationName(vm, location));
    Set(vm, self, lit::PanelStateName, CountdownText(vm, state->DayCountdown));
    SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::MapTierCaption));
    SetRow(vm, self, lit::PanelValueName, 1,
           Text(Checked(vm, state->BaseCore)->MapTier <= 1 ? lit::MapTierLowText : lit::MapTierHighText));
    SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::EntriesCaption));
    SetRow(vm, self, lit::PanelValueName, 2, count);
    SetRow(vm, self, lit::PanelCaptionName, 3,
           rt::ConcatStrings4(vm, Text(lit::DayPickLeadText), NumberText(vm, self->CloseUpDay), Text(lit::RegionJoinerText),
                              GameDirector_PhaseName(vm, location)));
    // A day the calendar does not hold (a server date can carry any day)
    // has no entry to describe, and must not stop every refresh.
    bk::StringObject* pick = Text(lit::TodayText);
    // Today's text stays when today itself is selected. The range test comes before the array is
    // read: day 31 gives an empty text and no load.
    if (self->CloseUpDay != today) {
      const int32_t day = self->CloseUpDay;
      pick = day < 1 || day > kEntries ? Text(lit::EmptyText)
             : Text(rt::ArrayLoadInt(vm, state->CalendarValues, day) > 0 ? lit::DoneDayText : lit::StateOneText);
    }
    const bool offered = state->OneTimeUnlock == 0 && Checked(vm, state->MainFacility)->Level >= 2;
    // The unlock offer takes the row over from whatever the selected day would say, for as long as
    // the unlock is unused and the main facility is at level 2 or more.
    if (offered) {
      pick = rt::ConcatStrings3(vm, Text(lit::UnlockCostLeadText), NumberText(vm, kUnlockCost), Text(lit::Kind7UnitText));
    }
    SetRow(vm, self, lit::PanelValueName, 3, pick);
    Set(vm, self, lit::PanelStatusName, Text(offered ? lit::UnlockText : lit::CloseUpIdleText));
    Set(vm, self, lit::PanelHintName, Text(lit::CloseText));
    // A toast still within its time keeps the line. Otherwise it says unlocked for a value of 1,
    // offered while the offer stands, and not yet in the remaining cases, such as a main facility
    // at level 1.
    if (!ToastShowing(self)) {
      Set(vm, self, lit::ToastLabelName,
          Text(state->OneTimeUnlock == 1 ? lit::UnlockedNotice : offered ? lit::UnlockOfferNotice : lit::NotYetNotice));
    }
    return;
  }

  // Asked for the selected entry on every visit, but used only while choosing: it decides the
  // third row and whether the status line offers the choice.
  const bool can = Expedition_CanSelectLocation(vm, e, state, self->CloseUpDay) != 0;
  bk::StringObject* mode = Expedition_ModeText(vm, e);
  Set(vm, self, lit::FollowLabelName, mode);
  Set(vm, self, lit::RegionCaptionBLabelName, Text(lit::VisitCaptionText));
  Set(vm, self, lit::PanelTitleName,
           rt::ConcatStrings3(vm, mode, Text(lit::RegionJoinerText), NumberText(vm, self->CloseUpDay)));
  Set(vm, self, lit::PanelSubtitleName, GameDirector_LocationName(vm, location));
  Set(vm, self, lit::PanelStateName, GameDirector_ExpeditionStatusText(vm, self));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::VisitFirstCaption));
  SetRow(vm, self, lit::PanelValueName, 1, GameDirector_PhaseName(vm, location));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::EntriesCaption));
  SetRow(vm, self, lit::PanelValueName, 2, count);
  SetRow(vm, self, lit::PanelCaptionName, 3, Text(choosing ? lit::ChoosingCaption : lit::VisitingCaption));
  bk::StringObject* status;
  if (choosing) {
    SetRow(vm, self, lit::PanelValueName, 3, Text(can ? lit::ChoosableText : lit::CursorRefusedText));
    status = Text(can ? lit::ChooseText : lit::CloseUpIdleText);
  } else {
    // Time left on the activity means there is nothing to do but wait; at 0 the row reports the
    // visit over and the status line offers to leave.
    const int32_t r = e->ActivityTimer;
    SetRow(vm, self, lit::PanelValueName, 3,
           r > 0 ? rt::ConcatStrings2(vm, NumberText(vm, r), Text(lit::ActivityTimeSuffix)) : Text(lit::VisitOverText));
    status = Text(r > 0 ? lit::CloseUpNoActionText : lit::LeaveText);
  }
  Set(vm, self, lit::PanelStatusName, status);
  Set(vm, self, lit::PanelHintName, Text(choosing ? lit::ChoosingHint : lit::CloseText));
  // The visit's notice, the later rules' replacing the earlier's; a toast
  // within its time keeps the line.
  const bool noticeFree = !ToastShowing(self);
  if (noticeFree) {
    Set(vm, self, lit::ToastLabelName,
        choosing ? Text(lit::ChoosingNotice)
                 : rt::ConcatStrings2(vm, Text(lit::VisitLeadText), GameDirector_LocationName(vm, location)));
  }

  // The mode blocks come last because they replace texts set above. Mode 4 needs a target away
  // from the current phase, and it changes the status line only when the selected entry can be
  // chosen; otherwise the earlier status stands.
  if (e->Mode == 4 && location != phase) {
    SetRow(vm, self, lit::PanelCaptionName, 3,
           rt::ConcatStrings2(vm, Text(lit::Mode4LeadText), NumberText(vm, self->CloseUpDay)));
    if (noticeFree) Set(vm, self, lit::ToastLabelName, Text(choosing ? lit::Mode4ChoosingNotice : lit::Mode4Notice));
    if (choosing && can) Set(vm, self, lit::PanelStatusName, Text(lit::Mode4ChooseText));
  }
  // In these modes the third caption shows the cargo during every activity, while its value and
  // the status line keep the texts set above unless the activity is 9.
  if (e->Mode == 2 || e->Mode == 3) {
    SetRow(vm, self, lit::PanelCaptionName, 3,
           rt::ConcatStrings3(vm, Text(lit::CargoLeadText), NumberText(vm, e->Cargo), Text(lit::MainStockUnitText)));
    // Joins the location's high value and its amount into the notice, which replaces the visit's
    // own.
    std::u16string load;
    for (const bk::ObjectHeader* part :
         {static_cast<const bk::ObjectHeader*>(Text(lit::LoadLeadText)),
          static_cast<const bk::ObjectHeader*>(NumberText(vm, Expedition_LocationValueHigh(vm, e, location))),
          static_cast<const bk::ObjectHeader*>(Text(lit::RegionJoinerText)),
          static_cast<const bk::ObjectHeader*>(NumberText(vm, Expedition_LocationAmount(vm, e, location))),
          static_cast<const bk::ObjectHeader*>(Text(lit::LoadClosingText))})
      rt::AppendStringObject(load, part);
    if (noticeFree) Set(vm, self, lit::ToastLabelName, rt::FinishInterpolation(vm, load));
    if (e->Activity == 9) {
      const int32_t amount = Expedition_LocationAmount(vm, e, location);
      // The comparison with the amount comes before the test for zero: with an amount of 50, a
      // cargo of 60 is over capacity, 30 is plain cargo and 0 is empty.
      SetRow(vm, self, lit::PanelValueName, 3,
             Text(e->Cargo > amount ? lit::OverCapacityText : e->Cargo == 0 ? lit::EmptyCargoText : lit::CargoText));
      // Any cargo, over capacity or not, offers unloading; an empty one offers to leave.
      Set(vm, self, lit::PanelStatusName, Text(e->Cargo != 0 ? lit::UnloadText : lit::LeaveEmptyText));
    }
  }
}

}  // namespace orv::bodies
