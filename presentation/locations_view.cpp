// The ten locations of the region scene: where each stands this year, how
// large it counts for a pick, their markers, the panel of the selected
// location with the action its primary press will take, the inspect panel,
// and the dispatch of that action. Nothing is kept between calls: every
// refresh reads the game state and the director's fields afresh, and the
// model changes only through the action codes.
#include <cmath>
#include <initializer_list>
#include <string>

#include "model/expedition_rules.hpp"
#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;
namespace ex = orv::model::expedition;

namespace {

// Locations are numbered from 1 to this value, so the loops start at 1 and include the end.
constexpr int32_t kLocations = 10;
constexpr int32_t kFarLocation = 4;  // always known, with texts, sizes and a marker rule of its own
// A site index, not a location number. It equals kFarLocation by value alone, and the two must not
// be used for each other.
constexpr int32_t kTripSite = 4;     // the map site that pays the trips

// The golden angle in radians: the locations turn by it each year.
constexpr double kYearTurn = 2.399962902069092;
// Turns expedition coordinates into world units: 100 becomes 6. It applies to the height as well.
constexpr float kLayoutScale = 0.06f;
// The point the locations turn around lies at this x and at z = 0, so it is added after the
// rotation.
constexpr float kRegionCentreX = 300.0f;

constexpr float kMarkerScale = 0.17f;
// Multiplied by the seconds left, not those elapsed. With 40 s left the scale is 0.17 - 0.06 =
// 0.11, and it is back at 0.17 when the timer reaches 0.
constexpr float kMarkerShrinkPerSecond = 0.0015f;
constexpr Vec3 kMarkerRaise{0.0f, 1.35f, 0.0f};

// A value of the expedition's Mode, unrelated to the location with the same number.
constexpr int32_t kLongVoyage = 4;
constexpr int32_t kStageReady = 2;  // the server's stage counts down to it

// Region action codes: the negative ones the panel's own dispatch handles,
// the positive ones are action codes of the model.
constexpr int32_t kCodeNextLocation = -4;
// Set when the trip costs more than the trip site holds. The press then leaves the region and
// selects that site.
constexpr int32_t kCodePayTrip = -3;
constexpr int32_t kCodeFleet = -2;
constexpr int32_t kCodeBuildHome = -1;
// Neither a case of the dispatch nor positive, so the press falls through to the camera code at
// its end.
constexpr int32_t kCodeLook = 0;
// Set by the inspect panel to tell "no action" from "look" when it picks the hint text. The
// dispatch has no case for it and treats it like kCodeLook.
constexpr int32_t kCodeNoAction = -5;
// Used both for departing from the base and for collecting finished work. The model gets the same
// code in either case.
constexpr int32_t kCodeGo = 131;
// The location number is added to it, so locations 1 to 10 take codes 141 to 150. The next code,
// 151, is already in use, which leaves no room for an eleventh.
constexpr int32_t kCodeTravelBase = 140;
constexpr int32_t kCodeFarWork = 151;
constexpr int32_t kCodeWork = 152;
constexpr int32_t kCodeLocationJob = 187;

constexpr int32_t kFleetScreen = 18;
// Set as the orbit distance when the camera starts to follow the traveller or a task.
constexpr float kFollowDistance = 6.8f;

// The location job's price, written on the inspect panel.
constexpr int32_t kJobKind6Cost = 80;
// Both prices also go into the waiting time on the inspect panel, so the price shown and the wait
// are worked out from the same numbers.
constexpr int32_t kJobKind7Cost = 20;

// Gathers the parts in one native buffer and makes a single string object at the end, so the
// number of parts is free.
bk::StringObject* Join(bk::BkVm& vm, std::initializer_list<const bk::StringObject*> parts) {
  std::u16string text;
  for (const bk::StringObject* part : parts) rt::AppendStringObject(text, part);
  return rt::FinishInterpolation(vm, text);
}

bk::StringObject* Name(bk::BkVm& vm, int32_t location) { return GameDirector_LocationName(vm, location); }

// The lead is the id of a literal, not a string, and is looked up here.
bk::StringObject* Seconds(bk::BkVm& vm, int32_t lead, int32_t n) {
  return rt::ConcatStrings3(vm, Text(lead), NumberText(vm, n), Text(lit::SecondsUnitText));
}

// The array is indexed by the location number itself, without subtracting 1.
int32_t StateOf(bk::BkVm& vm, const scr::Expedition* e, int32_t location) {
  return rt::ArrayLoadInt(vm, e->LocationStates, location);
}

bool TransportMode(int32_t mode) { return mode == 2 || mode == 3; }

// The capacity a load is measured against, as the panel writes it.
int32_t LoadCapacity(int32_t mode) { return mode == 3 ? 150 : 50; }

// Locations a long voyage may go to, when they are unlocked and their value
// has no high part.
bool LongVoyageLocation(int32_t location) {
  // Just the part of the rule that depends on the number. The panel adds the tests for the unlock
  // and the high value.
  return location >= 1 && location <= kLocations && location != kFarLocation && location != 7;
}

// Class 0 would also get the general name, so the caller leaves the row alone when no class is
// selected.
bk::StringObject* ClassName(int32_t selected) {
  return Text(selected == 2 ? lit::Class2Text : selected == 3 ? lit::Class3Text : lit::OtherClassName);
}

}  // namespace

// Scales the stored position and turns it about the vertical axis through the region's centre, so
// the distance from the centre stays the same from year to year. In year 1 the angle is 0. In year
// 2 a stored point (100, 0, 0) becomes 6 units long, turns by about 2.4 radians and lands near x =
// 295.58, z = -4.05.
Vec3 GameDirector_LocationAnchor(bk::BkVm& vm, scr::GameDirector* self, int32_t a) {
  rt::Frame frame(vm, meth::GameDirector_LocationAnchor);
  scr::GameState* state = Checked(vm, self->State);
  const Vec3 p = Expedition_LocationPosition(vm, Checked(vm, state->Expedition), a);
  // The product is formed in double precision and narrowed once, before the sine and cosine are
  // taken.
  const float theta = static_cast<float>(static_cast<double>(GameState_DateYear(vm, state) - 1) * kYearTurn);
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  const float px = kLayoutScale * p.x;
  const float py = kLayoutScale * p.y;
  const float pz = kLayoutScale * p.z;
  // Each product and sum rounded in turn, in this order.
  float x = kRegionCentreX + px * c;
  x = x + pz * s;
  const float z = pz * c - px * s;
  return Vec3{x, py, z};
}

// Numbers without a case, among them 6, 8, 9 and 10, share the default size of 8.
int32_t GameDirector_LocationSize(bk::BkVm& vm, int32_t a) {
  rt::Frame frame(vm, meth::GameDirector_LocationSize);
  switch (a) {
    case 1: case 7: return 7;
    case 2: case 5: return 10;
    case 3: return 9;
    case 4: return 13;
    default: return 8;
  }
}

// The home location's marker shrinks while its job runs and grows back as
// the job's timer runs down.
void GameDirector_RefreshLocationMarkers(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshLocationMarkers);
  scr::GameState* state = Checked(vm, self->State);
  const scr::Expedition* e = Checked(vm, state->Expedition);
  // The phase of the date is itself a location number, so the home location can change as the date
  // moves on.
  const int32_t home = GameState_DatePhase(vm, state);
  for (int32_t i = 1; i <= kLocations; ++i) {
    const bk::Value marker = FindNumbered(vm, self, lit::LocationMarkerText, i);
    // There is one job timer for the whole expedition, and it counts for the home location.
    // Without the first test every marker would shrink with it.
    const bool busy = i == home && e->LocationJobTimer > 0;
    const bool shown = i == kFarLocation || StateOf(vm, e, i) > 0;
    Show(vm, marker, shown || busy);
    // A hidden marker keeps its old scale and position. That does no harm, as both are set again
    // in the refresh that shows it.
    if (!api::GameObject_get_Active(vm, marker)) continue;
    const float shrink = kMarkerShrinkPerSecond * static_cast<float>(e->LocationJobTimer);
    const float scale = busy ? kMarkerScale - shrink : kMarkerScale;
    Scale(vm, marker, Vec3{scale, scale, scale});
    // The anchor is worked out on every refresh because it turns with the year.
    Place(vm, marker, Add(GameDirector_LocationAnchor(vm, self, i), kMarkerRaise));
  }
}

// Works in two passes: a chain of cases picks the caption, amount, toast and action code, then the
// labels are written. Some label rules still change those choices, so the last rows must be
// written after them. The code left in RegionActionCode is what the confirm method acts on later.
void GameDirector_RefreshRegionPanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshRegionPanel);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* e = Checked(vm, state->Expedition);

  // The chart draws the panel while it is open, and a bound chart trip
  // opens it.
  if (self->ChartOpen != 0) {
    // With no trip bound, the camera is reset before the chart is drawn. ChartArrived is cleared
    // first so that it does not ask for the reset again next time.
    if ((self->ChartArrived != 0 || self->RegionZoomed != 0) && e->TripNode == 0) {
      self->ChartArrived = false;
      GameDirector_SetRegionCameraPreset(vm, self);
    }
    GameDirector_RefreshChart(vm, self);
    return;
  }
  if (e->TripNode > 0) {
    GameDirector_OpenChart(vm, self);
    return;
  }

  // L is the location selected, H the home location of the current date and T the expedition's
  // target. The cases below compare these three.
  const int32_t L = self->SelectedLocation;
  const int32_t H = GameState_DatePhase(vm, state);
  const int32_t a = e->Activity;
  const int32_t T = e->Target;
  // On the way back the traveller heads for home, although Target still names the location that
  // was left.
  const int32_t heading = e->Returning != 0 ? H : T;
  // Standing at the target counts as being at home when the date has made that target the home
  // location.
  const bool ready = a == ex::kAtHomeLocation || (a == ex::kAtLocation && T == H);
  // Away from home with the home location selected: the press then offers the return trip.
  const bool returnChoice = a == ex::kAtLocation && T != H && L == H;
  // True when the panel offers a trip, outward or back. It selects the trip case below and the
  // distance and speed rows further down.
  const bool choosing = returnChoice || (ready && L != H);
  // The location that cost, time and distance are measured for. On a return it is the one being
  // left: with T = 6 and H = L = 2, the figures are those of 6 while the action code is 142.
  const int32_t destination = returnChoice || a == ex::kTravelling ? T : L;
  const bool unlocked = Expedition_IsLocationUnlocked(vm, e, L) != 0;

  bk::StringObject* caption = Text(lit::RegionLookCaption);
  bk::StringObject* toast = Text(self->TouchSeen != 0 ? lit::RegionTouchHint : lit::RegionMouseHint);
  bk::StringObject* amount = rt::ConcatStrings2(vm, NumberText(vm, e->ActivityTimer), Text(lit::ActivityTimeSuffix));
  // The fallback for states that no case below handles.
  self->RegionActionCode = kCodeLook;

  // The first case that holds decides.
  if (e->TaskStepsLeft > 0) {
    self->RegionActionCode = kCodeLook;
    amount = Seconds(vm, lit::RegionTaskTimePrefix, e->TaskStepsLeft);
    toast = Text(lit::RegionTaskHint);
  } else if (a == ex::kAtBase) {
    const scr::HomeBase* home = Checked(vm, state->Home);
    // The steps before a departure, in order: a finished home, then a fleet with no order running,
    // then the departure itself.
    if (home->Tile == 0 || home->BuildWorkLeft > 0) {
      caption = Text(lit::RegionBuildHomeCaption);
      self->RegionActionCode = kCodeBuildHome;
      amount = Text(lit::RegionBuildHomeNote);
    } else if (Checked(vm, state->Fleet)->OrderTimer > 0) {
      caption = Text(lit::RegionFleetCaption);
      self->RegionActionCode = kCodeFleet;
      amount = Text(lit::RegionFleetBusyNote);
    } else {
      caption = Text(lit::RegionDepartureCaption);
      self->RegionActionCode = kCodeGo;
      amount = Text(lit::RegionDepartureNote);
    }
    toast = Text(lit::RegionIdleHint);
  } else if (choosing) {
    const int32_t cost = Expedition_TripCost(vm, e, destination);
    caption = Text(returnChoice ? lit::RegionReturnCaption : lit::RegionTravelCaption);
    // On a return L equals the home location, so the same sum yields the code for going home.
    self->RegionActionCode = kCodeTravelBase + L;
    amount = Join(vm, {NumberText(vm, cost), Text(lit::RegionCostTimeJoiner),
                       NumberText(vm, Expedition_TravelTime(vm, e, destination)), Text(lit::SecondsUnitText)});
    bk::StringObject* mode = Expedition_ModeText(vm, e);
    bk::StringObject* divisor = NumberText(vm, Expedition_SpeedDivisor(vm, e));
    toast = Join(vm, {mode, Text(lit::RegionJoinerText), divisor, Text(lit::RegionSpeedSuffix)});
    // Later checks replace the refusal of an earlier one.
    if (rt::ArrayLoadInt(vm, Checked(vm, state->WorldMap)->SiteLevels, kTripSite) < cost) {
      caption = Text(lit::RegionUnaffordableCaption);
      self->RegionActionCode = kCodePayTrip;
    }
    // The long voyage has its own list of locations. A refused one turns the press into a step to
    // the next location, even when the trip was also unaffordable.
    if (e->Mode == kLongVoyage && !returnChoice &&
        !(LongVoyageLocation(L) && unlocked && Expedition_LocationValueHigh(vm, e, L) == 0)) {
      toast = Text(lit::RegionMode4RefusalHint);
      caption = Text(lit::RegionNextCaption);
      self->RegionActionCode = kCodeNextLocation;
    }
    // Location 4 and return trips take no load, so they keep the plain speed text.
    if (TransportMode(e->Mode) && !returnChoice && L != kFarLocation) {
      toast = Join(vm, {mode, Text(lit::RegionJoinerText), divisor, Text(lit::RegionLoadTextA),
                        NumberText(vm, Expedition_LocationAmount(vm, e, L)), Text(lit::RegionLoadTextB)});
      // A transport with nothing to load is not sent: the press moves on to the next location, and
      // the high value decides which explanation is shown.
      if (Expedition_LoadAmount(vm, e, L, state->MainStock) == 0) {
        caption = Text(lit::RegionNextCaption);
        self->RegionActionCode = kCodeNextLocation;
        toast = Text(Expedition_LocationValueHigh(vm, e, L) != 0 ? lit::RegionEmptyHintA : lit::RegionEmptyHintB);
      }
    }
  } else if (a == ex::kAtHomeLocation || a == ex::kAtLocation) {
    // No trip is on offer here, so the traveller can work if the selected location is the one it
    // stands at, and otherwise just look.
    if (L == T) {
      const bool far = T == kFarLocation;
      caption = Text(far ? lit::RegionJob4Caption : lit::RegionJobCaption);
      self->RegionActionCode = far ? kCodeFarWork : kCodeWork;
      amount = Text(far ? lit::RegionJob4Note : lit::RegionJobNote);
    } else {
      self->RegionActionCode = kCodeLook;
      amount = Text(lit::RegionElsewhereNote);
    }
    toast = T == H ? Text(lit::RegionAtHomeHint)
                   : rt::ConcatStrings3(vm, Text(lit::RegionAwayPrefix), Name(vm, H), Text(lit::RegionAwaySuffix));
  } else if (a == ex::kLocationWorkFinished) {
    caption = Text(lit::RegionCollectCaption);
    self->RegionActionCode = kCodeGo;
    amount = rt::ConcatStrings2(vm, Name(vm, T), Text(lit::RegionCollectSuffix));
  } else if (a == ex::kTravelling) {
    self->RegionActionCode = kCodeLook;
    toast = Text(lit::RegionTravellingHint);
  } else if (a == ex::kDeparting && T == H) {
    caption = Text(lit::RegionArrivalCaption);
    // The look code is enough here: the confirm method recognises a departure towards home and
    // focuses the camera on the home.
    self->RegionActionCode = kCodeLook;
  }

  Set(vm, self, lit::PanelTitleName,
      rt::ConcatStrings3(vm, GameDirector_OrdinalText(vm, GameState_DateYear(vm, state)), Text(lit::RegionTitleJoiner),
                         NumberText(vm, L)));
  Set(vm, self, lit::PanelSubtitleName, Name(vm, L));
  // Home comes before the unlock state, so the home location reads as home even when it is locked.
  Set(vm, self, lit::PanelStateName,
      Text(L == H ? lit::RegionHomeStatus : unlocked ? lit::RegionUnlockedStatus : lit::RegionLockedStatus));

  const bool travelling = choosing || a == ex::kTravelling;
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(travelling ? lit::RegionDistanceCaption : lit::RegionPhaseCaption));
  SetRow(vm, self, lit::PanelValueName, 1,
         travelling ? rt::ConcatStrings2(vm, NumberText(vm, Expedition_Distance(vm, e, destination)),
                                         Text(lit::RegionDistanceUnit))
                    : GameDirector_PhaseName(vm, L));

  // While travelling, the second row names where the traveller is heading, which on the way back
  // is home and not the target.
  if (a == ex::kTravelling) {
    SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::RegionDestinationCaption));
    SetRow(vm, self, lit::PanelValueName, 2, Name(vm, heading));
  } else if (choosing) {
    SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::RegionSpeedCaption));
    SetRow(vm, self, lit::PanelValueName, 2,
           rt::ConcatStrings2(vm, NumberText(vm, Expedition_SpeedDivisor(vm, e)), Text(lit::RegionSpeedUnit)));
  } else {
    SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::RegionGroupCaption));
    if (L == kFarLocation) {
      SetRow(vm, self, lit::PanelValueName, 2, Text(lit::RegionLocation4GroupText));
    } else {
      SetRow(vm, self, lit::PanelValueName, 2, NumberText(vm, Expedition_LocationGroup(vm, e, L)));
      // The group written above is replaced by the site when the location is unlocked or could be.
      // In the second case the state row is corrected too.
      if (unlocked || state->OneTimeUnlock == 1) {
        SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::RegionSiteCaption));
        SetRow(vm, self, lit::PanelValueName, 2, GameDirector_LocationSiteText(vm, L));
        if (!unlocked) Set(vm, self, lit::PanelStateName, Text(lit::RegionUnlockableStatus));
      }
    }
  }

  SetRow(vm, self, lit::PanelCaptionName, 3,
         rt::ConcatStrings3(vm, GameDirector_ExpeditionStatusText(vm, self), Text(lit::RegionDetailJoiner),
                            heading > 0 ? Name(vm, heading) : Text(lit::RegionNoneText)));
  // At the base the third caption has three sources, each replacing the one before: the general
  // status, the stage, and the selected transport class.
  if (a == ex::kAtBase) {
    const int32_t stage = e->SpecialTimer;
    if (stage >= kStageReady) {
      SetRow(vm, self, lit::PanelCaptionName, 3, Text(lit::RegionStageReadyText));
      // This replaces the choice of the chain above, including the one made for a running task. A
      // timer of 5 is shown as 3 left, and at exactly 2 the earlier choice stands.
      if (stage > kStageReady) {
        caption = Text(lit::RegionFleetCaption);
        self->RegionActionCode = kCodeFleet;
        amount = Seconds(vm, lit::RegionStageCountdownPrefix, stage - kStageReady);
      }
    }
    const int32_t selected = Checked(vm, state->Fleet)->SelectedClass;
    if (selected != 0) {
      SetRow(vm, self, lit::PanelCaptionName, 3,
             rt::ConcatStrings2(vm, ClassName(selected), Text(lit::RegionClassSuffix)));
    }
  }
  // The same condition as in the chain above, so the load row appears together with the load text.
  // It takes the place of the speed row.
  if (choosing && TransportMode(e->Mode) && !returnChoice && L != kFarLocation) {
    SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::RegionLoadCaption));
    SetRow(vm, self, lit::PanelValueName, 2,
           rt::ConcatStrings3(vm, NumberText(vm, Expedition_LoadAmount(vm, e, L, state->MainStock)),
                              Text(lit::RegionOfJoiner), NumberText(vm, LoadCapacity(e->Mode))));
  }
  if (a == ex::kTravelling && TransportMode(e->Mode)) {
    // The cargo on board replaces the home or unlock state for the length of the journey.
    Set(vm, self, lit::PanelStateName,
        rt::ConcatStrings4(vm, Expedition_ModeText(vm, e), Text(lit::RegionJoinerText), NumberText(vm, e->Cargo),
                           Text(lit::MainStockUnitText)));
  }
  // Written this late because the stage rule above may have changed the amount and the caption.
  SetRow(vm, self, lit::PanelValueName, 3, amount);
  Set(vm, self, lit::PanelStatusName, caption);
  Set(vm, self, lit::PanelHintName, Text(lit::CloseText));
  // A toast still on show is left in place. The hint gets its turn in a later refresh.
  if (!ToastShowing(self)) {
    Set(vm, self, lit::ToastLabelName,
        unlocked && L != H && a == ex::kAtBase ? GameDirector_ExpeditionTaskText(vm, self, L) : toast);
  }
  Set(vm, self, lit::FollowLabelName, self->RegionZoomed != 0 ? Text(lit::RegionBackText) : Expedition_ModeText(vm, e));

  for (int32_t i = 1; i <= kLocations; ++i) {
    // One mark for each button, by precedence: home, then a high value, then unlocked. A home
    // location with a high value shows the home mark.
    int32_t mark = lit::EmptyText;
    if (i == H) {
      mark = lit::RegionHomeMark;
    } else if (Expedition_LocationValueHigh(vm, e, i) > 0) {
      mark = lit::RegionValueMark;
    } else if (Expedition_IsLocationUnlocked(vm, e, i) != 0) {
      mark = lit::RegionUnlockedMark;
    }
    SetRow(vm, self, lit::LocationButtonLabelText, i,
           rt::ConcatStrings3(vm, Text(i == L ? lit::SelectionMarkText : lit::EmptyText), Name(vm, i), Text(mark)));
  }

  // The ring and the markers follow the selection and the date, which may have changed since the
  // last refresh.
  GameDirector_PlaceLocationRing(vm, self);
  GameDirector_RefreshLocationMarkers(vm, self);
  // Runs last, so that its action code is the one the primary press takes.
  if (self->LocationInspect != 0) GameDirector_RefreshLocationPanel(vm, self);
}

// Writes the same labels as the region panel and replaces its action code, so it has to run after
// it. Each branch that offers nothing leaves the code at "no action".
void GameDirector_RefreshLocationPanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshLocationPanel);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* e = Checked(vm, state->Expedition);
  const int32_t L = self->SelectedLocation;
  const int32_t H = GameState_DatePhase(vm, state);
  const bool far = L == kFarLocation;

  const bool busy = L == H && e->LocationJobTimer > 0;
  const bool known = far || StateOf(vm, e, L) > 0;
  // A known location in another state counts as used up: it keeps its known text but offers no
  // work.
  const bool stateOne = far || StateOf(vm, e, L) == 1;
  const bool at = e->Target == L;
  const bool staying = at && e->Activity == ex::kLocationWork;
  const bool collecting = at && e->Activity == ex::kLocationWorkFinished;
  // Standing at the location is not enough, it must also be in state one. This guards the work
  // action below.
  const bool present = at && stateOne && (e->Activity == ex::kAtHomeLocation || e->Activity == ex::kAtLocation);
  // An empty text means that the job may start. Otherwise it is shown as the notice and no action
  // is offered.
  bk::StringObject* reason = Checked(vm, Expedition_WhyNotLocationJob(vm, e, state));

  self->RegionActionCode = kCodeNoAction;
  bk::StringObject* caption = Text(lit::RegionBackText);
  bk::StringObject* notice = Text(lit::InspectDefaultNotice);
  bk::StringObject* amount = nullptr;
  // A running job comes first, so its countdown is shown even if the traveller is at the location.
  if (busy) {
    amount = Seconds(vm, lit::InspectJobTimePrefix, e->LocationJobTimer);
  } else if (known && staying) {
    amount = Seconds(vm, lit::InspectStayTimePrefix, e->ActivityTimer);
  } else if (known && collecting) {
    caption = Text(lit::RegionCollectCaption);
    self->RegionActionCode = kCodeGo;
    amount = Text(lit::InspectCollectingNote);
  } else if (known) {
    amount = Text(lit::InspectKnownNote);
    // Offered at whichever known location the traveller stands. The region panel sends this code
    // for location 4 and kCodeWork for the others.
    if (present) {
      caption = Text(lit::RegionJob4Caption);
      self->RegionActionCode = kCodeFarWork;
    }
  } else {
    // An unknown location shows the price whether or not the job can start. The reason tested next
    // decides between refusal and action.
    amount = rt::ConcatStrings4(vm, NumberText(vm, kJobKind6Cost), Text(lit::InspectKind6CostJoiner),
                                NumberText(vm, kJobKind7Cost), Text(lit::Kind7UnitText));
    if (rt::StringLength(vm, reason) > 0) {
      notice = reason;
    } else {
      caption = Text(lit::InspectStartJobCaption);
      self->RegionActionCode = kCodeLocationJob;
      notice = Text(lit::InspectJobReadyNotice);
    }
  }
  // A visit replaces the notice chosen above, whatever it was, and comes before the used-up text.
  if (staying || collecting) {
    notice = Text(lit::InspectVisitingNotice);
  } else if (known && !stateOne) {
    notice = Text(lit::InspectUsedUpNotice);
  }

  Set(vm, self, lit::PanelTitleName, rt::ConcatStrings2(vm, Name(vm, L), Text(lit::InspectTitleSuffix)));
  Set(vm, self, lit::PanelSubtitleName, Text(far ? lit::InspectLocation4Subtitle : lit::InspectLocationSubtitle));
  Set(vm, self, lit::PanelStateName,
      Text(busy ? lit::InspectJobRunningText : known ? lit::InspectKnownText : lit::InspectUnknownText));
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::InspectFirstCaption));
  SetRow(vm, self, lit::PanelValueName, 1, Text(far ? lit::InspectLocation4Value : lit::InspectLocationValue));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::InspectSecondCaption));
  SetRow(vm, self, lit::PanelValueName, 2,
         Text(!known ? lit::InspectUnknownStateText : stateOne ? lit::StateOneText : lit::StateTwoText));
  SetRow(vm, self, lit::PanelCaptionName, 3,
         rt::ConcatStrings3(vm, Expedition_ModeText(vm, e), Text(lit::RegionJoinerText),
                            GameDirector_ExpeditionStatusText(vm, self)));
  // For an unknown location with the fleet unlocked, the third caption gives the wait until both
  // prices can be met. A wait of 0 keeps the status caption.
  if (!busy && !known && Checked(vm, state->Fleet)->Unlocked != 0) {
    const int32_t wait = GameState_WaitTicksFor(vm, state, kJobKind6Cost, kJobKind7Cost);
    if (wait > 0) SetRow(vm, self, lit::PanelCaptionName, 3, Seconds(vm, lit::InspectWaitPrefix, wait));
  }
  SetRow(vm, self, lit::PanelValueName, 3, amount);
  Set(vm, self, lit::PanelStatusName, caption);
  // Read after all branches are done. With no action the primary caption already says "back", so
  // the hint says "close" instead. With an action the hint takes over "back".
  const bool noAction = self->RegionActionCode == kCodeNoAction;
  Set(vm, self, lit::PanelHintName, Text(noAction ? lit::CloseText : lit::RegionBackText));
  if (!ToastShowing(self)) Set(vm, self, lit::ToastLabelName, notice);
}

// Acts on the code that the last refresh left behind and does not check the state again, so the
// code must match what the panel shows.
void GameDirector_ConfirmRegionAction(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ConfirmRegionAction);
  const int32_t code = self->RegionActionCode;
  switch (code) {
    case kCodeNextLocation:
      // Steps through 1 to 10 and wraps: 3 becomes 4, and 10 % 10 + 1 gives 1. The refresh then
      // judges the new location and may again offer to move on.
      self->SelectedLocation = self->SelectedLocation % kLocations + 1;
      GameDirector_RefreshRegionPanel(vm, self);
      return;
    case kCodePayTrip:
      // The region screen is closed before the site is selected, as the site belongs to the map
      // behind it.
      GameDirector_CloseScreen(vm, self);
      GameDirector_SelectSite(vm, self, kTripSite);
      return;
    case kCodeFleet:
      GameDirector_SetScreen(vm, self, kFleetScreen);
      return;
    case kCodeBuildHome:
      GameDirector_CloseScreen(vm, self);
      GameDirector_OpenSites(vm, self);
      return;
    default: break;
  }
  // Positive codes go to the model unchanged. What is left after this is 0 or "no action".
  if (code > 0) {
    GameDirector_PerformAction(vm, self, code);
    return;
  }
  // Nothing to do but look: the camera follows the traveller, or the task's
  // location while a task runs.
  scr::GameState* state = Checked(vm, self->State);
  const scr::Expedition* e = Checked(vm, state->Expedition);
  const int32_t home = GameState_DatePhase(vm, state);
  if (e->Activity == ex::kDeparting && e->Target == home) {
    GameDirector_FocusHome(vm, self);
    return;
  }
  // TaskKind is used directly as a location number. Without a task the selection follows the
  // traveller, to home when returning and to the target otherwise.
  self->SelectedLocation = e->TaskStepsLeft > 0 ? e->TaskKind : e->Returning != 0 ? home : e->Target;
  // Set before the refresh, which reads it to label the follow button with "back".
  self->RegionZoomed = true;
  self->OrbitDistance = kFollowDistance;
  GameDirector_RefreshRegionPanel(vm, self);
}

}  // namespace orv::bodies
