// The one switch between the orthographic base map and the perspective
// region scene beside it. Both scenes' objects exist at all times; the switch
// shows one side and hides the other, drops the region view's transient
// state, lays the ten locations out for the year and changes the camera.
// It acts only on a change, so the refresh may call it every time.
#include <cmath>

#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

constexpr int32_t kRegionScreen = 2;
constexpr int32_t kChartNodes = 50;
constexpr int32_t kLocations = 10;
constexpr int32_t kRouteDots = 12;  // numbered from 0
constexpr int32_t kChoices = 6;
constexpr int32_t kGridSide = 4;  // rows and columns numbered from 0
constexpr int32_t kBaseScenery = 61;

// The golden angle in radians: the plate and the locations turn by it
// from one year to the next.
constexpr double kYearTurn = 2.399962902069092;

constexpr int32_t kPerspective = 0;
constexpr int32_t kOrthographic = 1;
constexpr float kRegionFovDegrees = 40.0f;

constexpr int32_t kPlainRegionAfterFirst[] = {lit::PlainRegionCoastName, lit::PlainRegionCompassName,
                                             lit::PlainRegionLegendName};
constexpr int32_t kSpecialObjects[] = {lit::SpecialBackdropName, lit::SpecialFrameName,
                                       lit::SpecialLampName,     lit::SpecialPointerName,
                                       lit::SpecialChoiceMarkerName, lit::SpecialBoardName};
constexpr int32_t kRegionObjects[] = {lit::RegionBackdropName, lit::RegionPlateName, lit::RegionBillboardName,
                                      lit::SelectionRingName,  lit::RegionMistName,  lit::RegionHorizonName};
constexpr int32_t kLocationOverlays[] = {lit::LocationGlowText, lit::LocationPathText, lit::LocationBeaconText};
constexpr int32_t kLocationDetails[] = {lit::LocationTreesText, lit::LocationRocksText, lit::LocationHutsText,
                                        lit::LocationWaterText, lit::LocationTrailText};

// Each location's model is drawn to its own size, uniform on every axis.
float LocationModelScale(int32_t location) {
  switch (location) {
    case 4: return 0.569343f;
    case 1: case 7: return 0.42f;
    case 2: case 5: return 0.60f;
    case 3: return 0.54f;
    default: return 0.48f;
  }
}

// The turn about the vertical axis that a year gives the plate; year 1 is
// the identity.
Quat YearTurn(int32_t year) {
  const float a = static_cast<float>(static_cast<double>(year - 1) * kYearTurn);
  const float half = a * 0.5f;
  return Quat{0.0f, std::sin(half), 0.0f, std::cos(half)};
}

void ShowNamed(bk::BkVm& vm, scr::GameDirector* self, int32_t literal, bool on) {
  Show(vm, FindObject(vm, self, literal), on);
}

void ShowNumbered(bk::BkVm& vm, scr::GameDirector* self, int32_t literal, int32_t n, bool on) {
  Show(vm, FindNumbered(vm, self, literal, n), on);
}

void SetLabel(bk::BkVm& vm, scr::GameDirector* self, int32_t label, bk::StringObject* value) {
  GameDirector_SetLabelText(vm, self, Text(label), value);
}

bk::Value Present(bk::BkVm& vm, const bk::Value& handle) {
  if (bk::NullObjectAsNull(handle).tag == bk::kTagNull) rt::ThrowNullReference(vm);
  return handle;
}

// The camera of the rig that carries the director.
bk::Value RigCamera(bk::BkVm& vm, scr::GameDirector* self) {
  const bk::Value rig = Present(vm, api::Behaviour_get_GameObject(vm, api::Self{self}));
  const api::TypeArg camera{rt::TypeTable[ty::Camera3D], ty::Camera3D};
  return Present(vm, api::GameObject_GetComponent(vm, rig, camera));
}

}  // namespace

void GameDirector_SetRegionView(bk::BkVm& vm, scr::GameDirector* self, int32_t on) {
  rt::Frame frame(vm, meth::GameDirector_SetRegionView);
  const bool turnOn = on != 0;
  if (turnOn == (self->RegionViewOn != 0)) return;
  // Written first: after a failure further down, the same request is a no-op.
  self->RegionViewOn = turnOn;
  self->RegionZoomed = false;
  self->LocationInspect = false;
  self->ChartOpen = false;
  self->ChartArrived = false;

  for (int32_t n = 1; n <= kChartNodes; ++n) ShowNumbered(vm, self, lit::ChartNodeText, n, false);

  const bool plain = turnOn && self->ScreenMode == kRegionScreen && !self->CloseUpOn;
  ShowNamed(vm, self, lit::PlainRegionSeaName, plain);
  SetLabel(vm, self, lit::RegionNoteLabelName, Text(lit::RegionNoteText));
  for (int32_t name : kPlainRegionAfterFirst) ShowNamed(vm, self, name, plain);

  for (int32_t k = 1; k <= kLocations; ++k) ShowNumbered(vm, self, lit::LocationMarkerText, k, false);
  for (int32_t i = 0; i < kRouteDots; ++i) ShowNumbered(vm, self, lit::RouteDotText, i, false);

  ShowNamed(vm, self, lit::TaskCarrierName, false);
  for (int32_t name : kSpecialObjects) ShowNamed(vm, self, name, false);
  for (int32_t k = 1; k <= kChoices; ++k) ShowNumbered(vm, self, lit::SpecialChoiceText, k, false);
  for (int32_t i = 0; i < kGridSide; ++i) {
    for (int32_t j = 0; j < kGridSide; ++j) {
      bk::StringObject* name = rt::ConcatStrings4(vm, Text(lit::SpecialGridText), NumberText(vm, i),
                                                  Text(lit::GroundJoinerText), NumberText(vm, j));
      Show(vm, FindObject(vm, self, name), false);
    }
  }
  ShowNamed(vm, self, lit::DestinationMarkerName, false);

  scr::GameState* state = Checked(vm, self->State);
  if (turnOn) {
    const scr::Expedition* expedition = Checked(vm, state->Expedition);
    if (expedition->TaskStepsLeft > 0) self->SelectedLocation = expedition->TaskKind;
  }

  // A drag that started in the other scene does not continue in this one.
  self->OrbitPressed = false;
  self->PrimaryHeld = false;

  for (int32_t name : kRegionObjects) ShowNamed(vm, self, name, turnOn);

  for (int32_t k = 1; k <= kLocations; ++k) {
    for (int32_t overlay : kLocationOverlays) ShowNumbered(vm, self, overlay, k, false);
    const bk::Value model = FindNumbered(vm, self, lit::LocationModelText, k);
    Show(vm, model, turnOn);
    // The models keep the places of the last switch-on while they are hidden.
    if (turnOn) {
      Place(vm, model, GameDirector_LocationAnchor(vm, self, k));
      const float s = LocationModelScale(k);
      Scale(vm, model, Vec3{s, s, s});
    }
    for (int32_t detail : kLocationDetails) ShowNumbered(vm, self, detail, k, turnOn);
    // Only the region scene polls the location buttons: on the base map a
    // click would wait there and pick a location on the way in, and the
    // labels would still name the region's last locations.
    ShowNumbered(vm, self, lit::ChoiceButtonName, k, turnOn);
    ShowNumbered(vm, self, lit::LocationButtonLabelText, k, turnOn);
  }

  for (int32_t n = 1; n <= kBaseScenery; ++n) ShowNumbered(vm, self, lit::BaseSceneryText, n, !turnOn);

  const int32_t year = GameState_DateYear(vm, state);
  Turn(vm, FindObject(vm, self, lit::RegionPlateName), YearTurn(year));

  SetLabel(vm, self, lit::RegionTitleLabelName, GameDirector_OrdinalText(vm, year));
  SetLabel(vm, self, lit::RegionHeadingLabelName, Text(lit::RegionHeadingText));
  SetLabel(vm, self, lit::RegionCaptionALabelName, Text(turnOn ? lit::RegionCaptionAOnText : lit::RegionCaptionAOffText));
  SetLabel(vm, self, lit::RegionCaptionBLabelName, Text(turnOn ? lit::RegionCaptionBOnText : lit::RegionCaptionBOffText));
  SetLabel(vm, self, lit::FollowLabelName, Text(turnOn ? lit::RegionBackText : lit::BaseFollowText));

  if (turnOn) {
    const bk::Value camera = RigCamera(vm, self);
    api::Camera3D_set_Projection(vm, camera, kPerspective);
    api::Camera3D_set_FovDegrees(vm, camera, kRegionFovDegrees);
    GameDirector_SetRegionCameraPreset(vm, self);
  } else {
    api::Camera3D_set_Projection(vm, RigCamera(vm, self), kOrthographic);
    GameDirector_ApplyCamera(vm, self);
  }
}

}  // namespace orv::bodies
