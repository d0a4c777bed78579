// The trip chart: the second face of the region screen. Fifty nodes near
// the region's centre, paged ten at a time onto the location buttons, one of
// them selected as the next trip's target; the info panel prices the trip,
// and while it runs the traveller moves along the line between the current
// node (the year's) and the selected one. Every redraw decides the face
// afresh from the simulation: choosing (nothing bound), travelling, or
// arrived (a bound target and no longer travelling). Nothing of the
// simulation changes here; a trip starts through the region's action
// dispatch or the director's action routing.
//
// Positions, scales and shares are single precision.
#include <algorithm>

#include "brennik/bkscript/api_library.hpp"
#include "model/expedition_rules.hpp"
#include "presentation/scene_view.hpp"
#include "runtime/math.hpp"

namespace orv::bodies {

using namespace orv::presentation;
namespace ex = orv::model::expedition;

namespace {

constexpr Vec3 kChartOrigin{290.0f, 0.0f, -6.0f};
constexpr float kLayoutScale = 0.04f;
constexpr int32_t kPageSize = 10;

constexpr float kChartPitch = 1.04f;
constexpr float kChartDistance = 29.0f;
constexpr Vec3 kAboveLocation{0.0f, 1.35f, 0.0f};
constexpr float kArrivedPitch = 0.42f;
constexpr float kArrivedDistance = 4.4f;
constexpr float kFollowDistance = 6.2f;
constexpr float kScrollStep = 1.25f;
constexpr float kNearest = 3.0f;
constexpr float kFarthest = 45.0f;

constexpr float kCurrentNodeScale = 0.47f;
constexpr float kSelectedNodeScale = 0.38f;
constexpr float kNodeScale = 0.18f;
constexpr float kArrivedRingScale = 1.26f;
constexpr float kNodeRingScale = 0.59f;

constexpr Vec3 kTravellerLift{0.0f, 0.42f, 0.0f};
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr int32_t kRouteDots = 12;  // numbered from 0
constexpr float kRouteParts = 13.0f;

// Action codes of the primary button: a node's trip is 200 + its number.
constexpr int32_t kTripCodeBase = 200;
constexpr int32_t kLeaveCode = -6;
constexpr int32_t kUnaffordableCode = -3;
constexpr int32_t kLocationJobCode = 151;
constexpr int32_t kCollectCode = 131;

constexpr int32_t kEscapeKey = 0x400001;

bool IsBound(const scr::Expedition* e) { return e->TripNode > 0; }

int32_t SiteFourLevel(bk::BkVm& vm, scr::GameState* state) {
  return rt::ArrayLoadInt(vm, Checked(vm, state->WorldMap)->SiteLevels, ex::kChartLocation);
}

Vec3 UniformScale(float s) { return Vec3{s, s, s}; }

bool Clicked(bk::BkVm& vm, scr::GameDirector* self, scr::UiButton* button) {
  return GameDirector_ButtonClicked(vm, self, button) != 0;
}

bool ClickedChoice(bk::BkVm& vm, scr::GameDirector* self, int32_t k) {
  return Clicked(vm, self, static_cast<scr::UiButton*>(rt::ArrayLoadObject(vm, self->ChoiceButtons, k)));
}

// The traveller of a trip: the task carrier on foot, else the mode's own.
bk::Value Traveller(bk::BkVm& vm, scr::GameDirector* self, const scr::Expedition* e) {
  if (e->Mode == ex::kOnFoot) return FindObject(vm, self, lit::TaskCarrierName);
  return FindNumbered(vm, self, lit::RegionTravellerText, e->Mode);
}

bk::StringObject* Joined(bk::BkVm& vm, bk::StringObject* a, bk::StringObject* b) {
  return rt::ConcatStrings2(vm, a, b);
}
bk::StringObject* Joined(bk::BkVm& vm, bk::StringObject* a, bk::StringObject* b, bk::StringObject* c) {
  return rt::ConcatStrings3(vm, a, b, c);
}

// The way back to the chart's own view, at the preset's target and yaw.
void ChartCamera(bk::BkVm& vm, scr::GameDirector* self) {
  GameDirector_SetRegionCameraPreset(vm, self);
  self->OrbitPitch = kChartPitch;
  GameDirector_ApplyOrbitCamera(vm, self);
}

// While a target is bound the region screen would open the chart again, so
// the whole screen closes; otherwise the region's location view returns.
void LeaveChart(bk::BkVm& vm, scr::GameDirector* self, const scr::Expedition* e) {
  if (IsBound(e)) return GameDirector_CloseScreen(vm, self);
  GameDirector_SetRegionView(vm, self, 0);
  GameDirector_OpenRegionView(vm, self);
}

void ToggleFollow(bk::BkVm& vm, scr::GameDirector* self) {
  if (self->RegionZoomed != 0) {
    self->RegionZoomed = 0;
    ChartCamera(vm, self);
  } else {
    self->RegionZoomed = 1;
    // The traveller's animation moves the target onto the traveller.
    self->OrbitDistance = kFollowDistance;
  }
  GameDirector_RefreshChart(vm, self);
}

// A pinch factor of 0 or less is no pinch, and 1 changes nothing.
void Zoom(bk::BkVm& vm, scr::GameDirector* self) {
  const float s = api::Input_MouseScrollDelta(vm).y;
  const float f = self->PinchScale;
  if (s == 0.0f && !(f > 0.0f && f != 1.0f)) return;
  float d = self->OrbitDistance - kScrollStep * s;
  if (f > 0.0f) d = d / f;
  self->OrbitDistance = std::clamp(d, kNearest, kFarthest);
  GameDirector_ApplyOrbitCamera(vm, self);
}

// The arrival view's way home: only from location 4, and only when site 4
// can pay the way back; otherwise its screen shows what it lacks.
void ReturnTrip(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, scr::Expedition* e) {
  if (e->Activity != ex::kAtLocation) return GameDirector_CloseScreen(vm, self);
  if (SiteFourLevel(vm, state) < Expedition_TripTime(vm, e, self->ChartNode)) {
    GameDirector_CloseScreen(vm, self);
    return GameDirector_SelectSite(vm, self, ex::kChartLocation);
  }
  GameDirector_PerformAction(vm, self, model::Add(kTripCodeBase, GameState_DateYear(vm, state)));
}

// The trip's panel values that every face starts from; the travelling and
// arrived faces write some of them again.
struct Trip {
  int32_t node;
  int32_t year;
  int32_t cost;   // in levels of site 4
  int32_t level;  // of site 4
  int32_t seconds;
};

void WriteTripPanel(bk::BkVm& vm, scr::GameDirector* self, scr::Expedition* e, const Trip& t, bool travelling,
                    bool arrived) {
  const bool returning = e->Returning != 0;
  Set(vm, self, lit::PanelTitleName, Text(arrived ? lit::ChartArrivalTitle : lit::ChartTitleText));
  Set(vm, self, lit::PanelSubtitleName, GameDirector_OrdinalText(vm, returning ? t.year : t.node));
  bk::StringObject* state = Text(lit::ChartIdleStatus);
  if (travelling) state = Text(lit::ChartTravellingStatus);
  else if (arrived) state = GameDirector_ExpeditionStatusText(vm, self);
  Set(vm, self, lit::PanelStateName, state);
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::ChartDistanceCaption));
  SetRow(vm, self, lit::PanelValueName, 1,
      Joined(vm, NumberText(vm, Expedition_DistanceB(vm, e, t.node)), Text(lit::ChartDistanceUnit)));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::ChartSpeedCaption));
  SetRow(vm, self, lit::PanelValueName, 2,
      Joined(vm, NumberText(vm, Expedition_SpeedDivisor(vm, e)), Text(lit::ChartSpeedUnit)));
  bk::StringObject* from = GameDirector_OrdinalText(vm, returning ? t.node : t.year);
  SetRow(vm, self, lit::PanelCaptionName, 3, Joined(vm, Expedition_ModeText(vm, e), Text(lit::ChartFromJoiner), from));
  if (!travelling && !arrived) {
    SetRow(vm, self, lit::PanelCaptionName, 3,
        Joined(vm, Text(lit::ChartBothWaysPrefix), NumberText(vm, model::Mul(2, t.cost)), Text(lit::ChartCostUnit)));
  }
  SetRow(vm, self, lit::PanelValueName, 3,
      rt::ConcatStrings4(vm, NumberText(vm, t.cost), Text(lit::ChartCostTimeJoiner), NumberText(vm, t.seconds),
                         Text(lit::SecondsUnitText)));
  Set(vm, self, lit::PanelHintName, Text(IsBound(e) ? lit::CloseText : lit::ChartChooseHint));
}

bk::StringObject* TimeLeft(bk::BkVm& vm, const scr::Expedition* e) {
  return Joined(vm, NumberText(vm, e->ActivityTimer), Text(lit::ActivityTimeSuffix));
}

struct Verdict {
  bk::StringObject* caption;
  bk::StringObject* notice;
};

// At location 4 the far location's job waits and the way home starts from
// the arrival view; elsewhere the stay runs out or the collection waits.
Verdict ArrivedFace(bk::BkVm& vm, scr::GameDirector* self, scr::Expedition* e, const Trip& t) {
  const int32_t a = e->Activity;
  SetRow(vm, self, lit::PanelCaptionName, 3, Joined(vm, Text(lit::ChartArrivalPrefix), GameDirector_OrdinalText(vm, t.year)));
  Verdict v{};
  if (a == ex::kAtLocation) {
    v.caption = Text(lit::ChartJobCaption);
    self->RegionActionCode = kLocationJobCode;
    SetRow(vm, self, lit::PanelValueName, 3, Text(lit::ChartKnownNote));
    v.notice = Text(lit::ChartArrivalAtTargetNotice);
  } else {
    const bool collecting = a == ex::kLocationWorkFinished;
    v.caption = Text(collecting ? lit::ChartCollectCaption : lit::CloseText);
    self->RegionActionCode = collecting ? kCollectCode : 0;
    SetRow(vm, self, lit::PanelValueName, 3, collecting ? Text(lit::ChartCollectingNote) : TimeLeft(vm, e));
    v.notice = Text(lit::ChartArrivalNotice);
  }
  SetRow(vm, self, lit::PanelCaptionName, 1, Text(lit::ChartReturnCostCaption));
  SetRow(vm, self, lit::PanelValueName, 1, Joined(vm, NumberText(vm, t.cost), Text(lit::ChartCostUnit)));
  SetRow(vm, self, lit::PanelCaptionName, 2, Text(lit::ChartReturnTimeCaption));
  SetRow(vm, self, lit::PanelValueName, 2, Joined(vm, NumberText(vm, t.seconds), Text(lit::SecondsUnitText)));
  Set(vm, self, lit::RegionNoteLabelName, Text(a == ex::kAtLocation ? lit::ChartReturnCaption : lit::CloseText));
  if (a == ex::kAtLocation && t.level < t.cost) {
    Set(vm, self, lit::RegionNoteLabelName, Text(lit::ChartUnaffordableCaption));
    v.notice = Joined(vm, Text(lit::ChartShortfallPrefix), NumberText(vm, model::Sub(t.cost, t.level)),
                      Text(lit::ChartShortfallSuffix));
  }
  return v;
}

// The first rule that matches decides; a trip the way out can pay keeps the
// node's trip code.
Verdict ChoosingFace(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, const scr::Expedition* e,
                     const Trip& t) {
  const int32_t a = e->Activity;
  if (e->Target != GameState_DatePhase(vm, state) || (a != ex::kAtHomeLocation && a != ex::kAtLocation)) {
    self->RegionActionCode = kLeaveCode;
    return {Text(lit::ChartChooseHint), Text(lit::ChartNotAtHomeNotice)};
  }
  if (t.level < t.cost) {
    self->RegionActionCode = kUnaffordableCode;
    return {Text(lit::ChartUnaffordableCaption), Text(lit::ChartUnaffordableNotice)};
  }
  const int32_t bothWays = model::Mul(2, t.cost);
  if (t.level >= bothWays) return {Text(lit::ChartTravelCaption), Text(lit::ChartReadyNotice)};
  return {Text(lit::ChartOneWayCaption), Joined(vm, Text(lit::ChartNeedPrefix), NumberText(vm, model::Sub(bothWays, t.level)),
                                                Text(lit::ChartOneWaySuffix))};
}

}  // namespace

Vec3 GameDirector_ChartNodePosition(bk::BkVm& vm, int32_t n) {
  rt::Frame frame(vm, meth::GameDirector_ChartNodePosition);
  return rt::Vec3Add(rt::Vec3Scale(ex::LayoutPosition(n), kLayoutScale), kChartOrigin);
}

void GameDirector_OpenChart(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OpenChart);
  self->ChartOpen = 1;
  self->ChartArrived = 0;
  self->LocationInspect = 0;
  self->RegionZoomed = 0;
  scr::GameState* state = Checked(vm, self->State);
  const scr::Expedition* e = Checked(vm, state->Expedition);
  // Unbound, the chart offers the node after the current one; year 50 wraps
  // to node 1.
  self->ChartNode = IsBound(e) ? e->TripNode : GameState_DateYear(vm, state) % ex::kChartNodeCount + 1;
  self->ChartPage = (self->ChartNode - 1) / kPageSize * kPageSize;
  GameDirector_SetRegionCameraPreset(vm, self);
  self->OrbitPitch = kChartPitch;
  self->OrbitDistance = kChartDistance;
  GameDirector_ApplyOrbitCamera(vm, self);
  GameDirector_RefreshChart(vm, self);
}

void GameDirector_RefreshChart(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshChart);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* e = Checked(vm, state->Expedition);
  const int32_t a = e->Activity;
  const bool bound = IsBound(e);
  const bool travelling = a == ex::kOnChartTrip;
  const bool arrived = bound && !travelling;
  const bool nodesShown = !bound || travelling;
  const int32_t year = GameState_DateYear(vm, state);

  if (e->TripNode != 0) self->ChartNode = e->TripNode;

  // Only the arrived face moves the camera by itself, once, on the change.
  if ((self->ChartArrived != 0) != arrived) {
    self->ChartArrived = arrived;
    self->RegionZoomed = 0;
    GameDirector_SetRegionCameraPreset(vm, self);
    if (arrived) {
      self->OrbitTarget = rt::Vec3Add(GameDirector_LocationAnchor(vm, self, ex::kChartLocation), kAboveLocation);
      self->OrbitPitch = kArrivedPitch;
      self->OrbitDistance = kArrivedDistance;
      GameDirector_ApplyOrbitCamera(vm, self);
    }
  }

  // The current node's size wins over the selection's.
  for (int32_t n = 1; n <= ex::kChartNodeCount; ++n) {
    const bk::Value node = FindNumbered(vm, self, lit::ChartNodeText, n);
    Show(vm, node, nodesShown);
    Place(vm, node, GameDirector_ChartNodePosition(vm, n));
    const float s = n == year ? kCurrentNodeScale : n == self->ChartNode ? kSelectedNodeScale : kNodeScale;
    Scale(vm, node, UniformScale(s));
  }

  Show(vm, FindObject(vm, self, lit::RegionPlateName), false);
  Show(vm, FindObject(vm, self, lit::RegionBillboardName), false);
  const bk::Value ring = FindObject(vm, self, lit::SelectionRingName);
  Show(vm, ring, true);
  if (arrived) {
    Place(vm, ring, GameDirector_LocationAnchor(vm, self, ex::kChartLocation));
    Scale(vm, ring, UniformScale(kArrivedRingScale));
  } else {
    Place(vm, ring, GameDirector_ChartNodePosition(vm, self->ChartNode));
    Scale(vm, ring, UniformScale(kNodeRingScale));
  }

  for (int32_t k = 1; k <= ex::kLocationCount; ++k) {
    const bool shown = arrived && k == ex::kChartLocation;
    Show(vm, FindNumbered(vm, self, lit::LocationModelText, k), shown);
    Show(vm, FindNumbered(vm, self, lit::LocationMarkerText, k), shown);
    const int32_t j = self->ChartPage + k;
    SetRow(vm, self, lit::LocationButtonLabelText, k,
           Joined(vm, Text(j == self->ChartNode ? lit::SelectionMarkText : lit::EmptyText),
                  GameDirector_OrdinalText(vm, j), Text(j == year ? lit::ChartCurrentMark : lit::EmptyText)));
  }

  if (arrived) {
    Place(vm, FindObject(vm, self, lit::ChartArrivalMarkerName),
          rt::Vec3Add(GameDirector_LocationAnchor(vm, self, ex::kChartLocation), kAboveLocation));
  }

  // The traveller's animation shows the current traveller again.
  Show(vm, FindObject(vm, self, lit::TaskCarrierName), false);
  for (int32_t mode = 2; mode <= ex::kSpecialMode; ++mode)
    Show(vm, FindNumbered(vm, self, lit::RegionTravellerText, mode), false);
  Show(vm, FindObject(vm, self, lit::DestinationMarkerName), false);

  Set(vm, self, lit::RegionTitleLabelName, Text(lit::ChartHeadingText));
  Set(vm, self, lit::RegionHeadingLabelName,
      Joined(vm, Text(lit::ChartPagePrefix), NumberText(vm, self->ChartPage / kPageSize + 1), Text(lit::ChartPageSuffix)));
  Set(vm, self, lit::RegionCaptionALabelName, Text(lit::ChartCaptionText));
  Set(vm, self, lit::RegionCaptionBLabelName, Text(lit::ChartOverviewText));
  int32_t follow = lit::ChartFollowPlainText;
  if (travelling) follow = self->RegionZoomed != 0 ? lit::ChartOverviewText : lit::ChartFollowText;
  Set(vm, self, lit::FollowLabelName, Text(follow));
  Set(vm, self, lit::RegionNoteLabelName, Text(travelling ? lit::ChartFollowCaption : lit::ChartChooseHint));

  const Trip trip{self->ChartNode, year, Expedition_TripTime(vm, e, self->ChartNode), SiteFourLevel(vm, state),
                  Expedition_TravelTimeB(vm, e, self->ChartNode)};
  WriteTripPanel(vm, self, e, trip, travelling, arrived);

  self->RegionActionCode = model::Add(self->ChartNode, kTripCodeBase);

  Verdict v{};
  if (travelling) {
    v.caption = Text(self->RegionZoomed != 0 ? lit::ChartOverviewText : lit::ChartFollowCaption);
    SetRow(vm, self, lit::PanelValueName, 3, TimeLeft(vm, e));
    v.notice = Text(lit::ChartTravellingNotice);
  } else if (arrived) {
    v = ArrivedFace(vm, self, e, trip);
  } else {
    v = ChoosingFace(vm, self, state, e, trip);
  }
  Set(vm, self, lit::PanelStatusName, v.caption);
  // Written directly: the chart's notice stands without the toast's timer.
  if (!ToastShowing(self)) Set(vm, self, lit::ToastLabelName, v.notice);

  GameDirector_AnimateChartTravel(vm, self);
}

// The first step that acts ends the frame, except the zoom; the inspect,
// primary and region clicks are taken together before any of them acts.
void GameDirector_HandleChartInput(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_HandleChartInput);
  GameDirector_AnimateChartTravel(vm, self);
  if (Clicked(vm, self, self->CloseButton) || api::Input_KeyPressed(vm, kEscapeKey))
    return GameDirector_CloseScreen(vm, self);
  if (Clicked(vm, self, self->PauseButton)) return GameDirector_TogglePause(vm, self);
  if (Clicked(vm, self, self->OverviewButton)) return GameDirector_OpenOverview(vm, self);

  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* e = Checked(vm, state->Expedition);
  const bool travelling = e->Activity == ex::kOnChartTrip;
  const bool inspect = Clicked(vm, self, self->InspectButton);
  const bool primary = Clicked(vm, self, self->PrimaryButton);
  const bool region = Clicked(vm, self, self->RegionButton);

  if (Clicked(vm, self, self->SecondaryButton) || Clicked(vm, self, self->ChartButton)) return LeaveChart(vm, self, e);
  if (inspect && !IsBound(e)) return LeaveChart(vm, self, e);
  if (primary && self->RegionActionCode == kLeaveCode) return LeaveChart(vm, self, e);
  if (travelling && (inspect || primary || region)) return ToggleFollow(vm, self);
  if (region) return GameDirector_CloseScreen(vm, self);
  if (travelling || self->ChartArrived != 0) Zoom(vm, self);
  if (inspect && self->ChartArrived != 0) return ReturnTrip(vm, self, state, e);
  if (primary) {
    if (self->RegionActionCode == 0) return GameDirector_CloseScreen(vm, self);
    GameDirector_ConfirmRegionAction(vm, self);
    return;
  }
  if (Clicked(vm, self, self->RotateButton)) {
    self->ChartPage = (self->ChartPage + kPageSize) % ex::kChartNodeCount;
    return GameDirector_RefreshChart(vm, self);
  }
  if (Clicked(vm, self, self->ResetCameraButton)) {
    // The redraw works the arrival out again and, when arrived, returns to
    // the arrival view.
    self->ChartArrived = 0;
    ChartCamera(vm, self);
    return GameDirector_RefreshChart(vm, self);
  }
  // A refused choice is consumed and the later buttons are still polled.
  const int32_t year = GameState_DateYear(vm, state);
  for (int32_t k = 1; k <= kPageSize; ++k) {
    if (!ClickedChoice(vm, self, k)) continue;
    const int32_t j = self->ChartPage + k;
    if (IsBound(e) || j == year) continue;
    self->ChartNode = j;
    return GameDirector_RefreshChart(vm, self);
  }
}

void GameDirector_AnimateChartTravel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_AnimateChartTravel);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* e = Checked(vm, state->Expedition);
  const bool travelling = e->Activity == ex::kOnChartTrip;
  const bool arrived = self->ChartArrived != 0;
  const Vec3 p0 = GameDirector_ChartNodePosition(vm, GameState_DateYear(vm, state));
  const Vec3 p1 = GameDirector_ChartNodePosition(vm, self->ChartNode);
  const Vec3 line = rt::Vec3Subtract(p1, p0);
  const bk::Value traveller = Traveller(vm, self, e);

  Show(vm, traveller, travelling || arrived);
  if (travelling) {
    const bool returning = e->Returning != 0;
    const float elapsed = std::min(RunClock(vm) - self->ActivityStampTime, 1.0f);
    const int32_t seconds = Expedition_TravelTimeB(vm, e, self->ChartNode);
    // A trip of no length (or no time) has already ended: the traveller
    // stands at its end instead of at an infinite or undefined share.
    const float share =
        seconds == 0 ? 0.0f : (static_cast<float>(e->ActivityTimer) - elapsed) / static_cast<float>(seconds);
    const float progress = returning ? share : 1.0f - share;
    const float s = e->Mode == ex::kOnFoot ? 0.25f : e->Mode == 3 ? 0.11f : 0.14f;
    const Vec3 at = rt::Vec3Add(rt::Vec3Add(p0, rt::Vec3Scale(line, progress)), kTravellerLift);
    Scale(vm, traveller, UniformScale(s));
    Place(vm, traveller, at);
    Turn(vm, traveller, rt::QuatLookRotation(returning ? rt::Vec3Negate(line) : line, kUp));
    if (self->RegionZoomed != 0) {
      self->OrbitTarget = at;
      GameDirector_ApplyOrbitCamera(vm, self);
    }
  }
  if (arrived) {
    const Vec3 anchor = GameDirector_LocationAnchor(vm, self, ex::kChartLocation);
    const float h = e->Activity == ex::kAtLocation ? 0.92f : static_cast<float>(e->ActivityTimer) * 0.04f + 0.45f;
    Scale(vm, traveller, UniformScale(e->Mode == ex::kOnFoot ? 0.048f : 0.023f));
    Place(vm, traveller, rt::Vec3Add(rt::Vec3Add(anchor, kAboveLocation), Vec3{0.0f, 0.05f, h}));
    Turn(vm, traveller, rt::QuatLookRotation(Vec3{0.0f, 0.0f, -1.0f}, kUp));
  }

  // The dots face the camera.
  const Quat facing =
      api::Transform_get_Rotation(vm, TransformOf(vm, api::Behaviour_get_GameObject(vm, api::Self{self})));
  for (int32_t i = 0; i < kRouteDots; ++i) {
    const bk::Value dot = FindNumbered(vm, self, lit::RouteDotText, i);
    Show(vm, dot, !arrived);
    Place(vm, dot, rt::Vec3Add(p0, rt::Vec3Scale(line, static_cast<float>(i + 1) / kRouteParts)));
    Turn(vm, dot, facing);
  }
}

}  // namespace orv::bodies
