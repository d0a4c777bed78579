// The region's perspective orbit camera and the region screen's per-frame
// input. Four fields steer the camera (yaw, pitch, distance, target);
// ApplyOrbitCamera alone turns them into the rig's placement and keeps the
// eye and the direction toward the camera that picking and the selection
// ring read. The camera looks parallel to that direction, shifted sideways,
// so the target stands off the centre of the picture.
//
// All arithmetic is single precision, step by step, sines and cosines too.
#include <cmath>

#include "brennik/bkscript/api_library.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "brennik/bkscript/api_services.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "director/director.hpp"
#include "runtime/invoker.hpp"
#include "runtime/math.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;
using brennik::Quat;
using brennik::Vec2;
using brennik::Vec3;

namespace {

constexpr float kSideShift = 0.045f;          // of the distance, across the view
constexpr float kBackdropAhead = 55.0f;
constexpr float kBackdropScale = 1.65f;
constexpr Vec3 kPresetTarget{300.0f, 0.0f, 0.0f};
constexpr float kPresetPitch = 0.55f;
constexpr float kPresetYaw = -0.05f;
constexpr float kPresetDistance = 29.5f;
constexpr float kInspectRaise = 1.35f;
constexpr float kInspectDistance = 3.7f;
constexpr float kInspectPitch = 0.42f;
constexpr float kFollowDistance = 6.8f;
constexpr float kScrollStep = 1.75f;
constexpr float kNearest = 3.0f;
constexpr float kFarthest = 45.0f;
constexpr float kYawPerPixel = 0.006f;
constexpr float kPitchPerPixel = 0.005f;
constexpr float kLowestPitch = 0.18f;
constexpr float kHighestPitch = 1.45f;
constexpr float kPanThresholdSquared = 16.0f;  // 4 pixels, over all three components
constexpr float kPanPerPixel = 0.0012f;         // of the distance
constexpr float kPanMinX = 288.0f;
constexpr float kPanMaxX = 312.0f;
constexpr float kPanMinZ = -12.0f;
constexpr float kPanMaxZ = 12.0f;
constexpr float kPickDepth = 10.0f;
constexpr float kNoHit = 999.0f;
constexpr float kPickRadius = 0.25f;
constexpr float kPickRadiusPerSize = 0.06f;
constexpr float kTurnRate = 0.055f;
constexpr float kTurnRatePerLocation = 0.009f;
constexpr float kRingOffsetPerD = 0.24f;
constexpr int32_t kLocations = 10;
constexpr int32_t kStillLocation = 4;
constexpr int32_t kNoAction = -5;
constexpr int32_t kPrimary = 0;
constexpr int32_t kSecondary = 1;
constexpr int32_t kEscapeKey = 0x400001;
constexpr int32_t kHomeKey = 0x40000D;

bk::Value Obj(const void* p) { return bk::Value::Object(p); }

bool Clicked(bk::BkVm& vm, scr::GameDirector* self, scr::UiButton* button) {
  return GameDirector_ButtonClicked(vm, self, button) != 0;
}

bool ClickedEntry(bk::BkVm& vm, scr::GameDirector* self, int32_t i) {
  return Clicked(vm, self, static_cast<scr::UiButton*>(rt::ArrayLoadObject(vm, self->ChoiceButtons, i)));
}

bk::Value Rig(bk::BkVm& vm, scr::GameDirector* self) {
  return CheckedHandle(vm, api::Behaviour_get_GameObject(vm, api::Self{self}));
}

bk::Value RigCamera(bk::BkVm& vm, scr::GameDirector* self) {
  const api::TypeArg camera{rt::TypeTable[ty::Camera3D], ty::Camera3D};
  return CheckedHandle(vm, api::GameObject_GetComponent(vm, Rig(vm, self), camera));
}

bk::Value FindObject(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* name) {
  const bk::Value scene = api::Behaviour_get_Scene(vm, api::Self{self});
  return CheckedHandle(vm, api::Scene_Find(vm, scene, Obj(name)));
}

bk::Value TransformOf(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* name) {
  return CheckedHandle(vm, api::GameObject_get_Transform(vm, FindObject(vm, self, name)));
}

bk::Value TransformOf(bk::BkVm& vm, scr::GameDirector* self, int32_t literal) {
  return TransformOf(vm, self, Text(literal));
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float Clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// The ring's (c, d) pair of a location: c × d is its scale, d × 0.24 how far
// it stands out toward the camera.
struct RingPair {
  float c;
  float d;
};

RingPair RingPairOf(int32_t location) {
  switch (location) {
    case 4: return {1.36f, 0.78f};
    case 1:
    case 7: return {0.88f, 0.42f};
    case 2:
    case 5: return {0.88f, 0.60f};
    case 3: return {0.88f, 0.54f};
    default: return {0.88f, 0.48f};
  }
}

// The inspect button looks closely at the selected location, or at the
// home's when the selected one is still unknown (location 4 always counts
// as known).
void Inspect(bk::BkVm& vm, scr::GameDirector* self) {
  self->LocationInspect = 1;
  self->RegionZoomed = 0;
  scr::GameState* state = Checked(vm, self->State);
  if (self->SelectedLocation != kStillLocation) {
    scr::Expedition* expedition = Checked(vm, state->Expedition);
    if (rt::ArrayLoadInt(vm, expedition->LocationStates, self->SelectedLocation) == 0)
      self->SelectedLocation = GameState_DatePhase(vm, state);
  }
  Vec3 target = GameDirector_LocationAnchor(vm, self, self->SelectedLocation);
  target.y += kInspectRaise;
  self->OrbitTarget = target;
  self->OrbitDistance = kInspectDistance;
  self->OrbitPitch = kInspectPitch;
  GameDirector_ApplyOrbitCamera(vm, self);
  GameDirector_RefreshRegionPanel(vm, self);
}

// With nothing to do at the location the primary button leaves the close
// look; with an action there it keeps the action and the secondary leaves.
bool LeavesInspect(bk::BkVm& vm, scr::GameDirector* self) {
  if (self->LocationInspect == 0) return false;
  if (self->RegionActionCode != kNoAction) return Clicked(vm, self, self->SecondaryButton);
  return Clicked(vm, self, self->PrimaryButton);
}

// Every location but 4 turns about its vertical axis with its own speed; a
// location button stops the loop, so the later ones do not turn that frame.
bool TurnLocationsOrSelect(bk::BkVm& vm, scr::GameDirector* self, float t) {
  for (int32_t k = 1; k <= kLocations; ++k) {
    if (k != kStillLocation) {
      const float a = (kTurnRate + kTurnRatePerLocation * static_cast<float>(k)) * t;
      const bk::Value model = CheckedHandle(
          vm, api::GameObject_get_Transform(
                  vm, FindObject(vm, self, rt::ConcatStrings2(vm, Text(lit::LocationModelText), NumberText(vm, k)))));
      api::Transform_set_Rotation(vm, model, Quat{0.0f, std::sin(a), 0.0f, std::cos(a)});
    }
    if (ClickedEntry(vm, self, k)) {
      self->LocationInspect = 0;
      self->RegionZoomed = 0;
      self->SelectedLocation = k;
      self->OrbitTarget = GameDirector_LocationAnchor(vm, self, k);
      GameDirector_ApplyOrbitCamera(vm, self);
      GameDirector_RefreshRegionPanel(vm, self);
      return true;
    }
  }
  return false;
}

// The region button toggles following the traveller; it starts only while
// the expedition is active.
void ToggleFollowing(bk::BkVm& vm, scr::GameDirector* self) {
  self->LocationInspect = 0;
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* expedition = Checked(vm, state->Expedition);
  if (self->RegionZoomed != 0) self->RegionZoomed = 0;
  else self->RegionZoomed = expedition->Activity != 0;
  if (self->RegionZoomed != 0) {
    self->SelectedLocation = expedition->Returning != 0 ? GameState_DatePhase(vm, state) : expedition->Target;
    self->OrbitDistance = kFollowDistance;
  } else {
    self->SelectedLocation = GameState_DatePhase(vm, state);
    GameDirector_SetRegionCameraPreset(vm, self);
  }
  GameDirector_RefreshRegionPanel(vm, self);
}

// The buttons and keys in the order they are tried; the first that acts
// ends the frame.
bool Buttons(bk::BkVm& vm, scr::GameDirector* self) {
  if (Clicked(vm, self, self->CloseButton) || Clicked(vm, self, self->SecondaryButton) ||
      api::Input_KeyPressed(vm, kEscapeKey)) {
    GameDirector_CloseScreen(vm, self);
    return true;
  }
  if (Clicked(vm, self, self->PauseButton)) {
    GameDirector_TogglePause(vm, self);
    return true;
  }
  if (Clicked(vm, self, self->OverviewButton)) {
    GameDirector_OpenOverview(vm, self);
    return true;
  }
  if (Clicked(vm, self, self->RegionButton)) {
    ToggleFollowing(vm, self);
    return true;
  }
  if (Clicked(vm, self, self->ResetCameraButton) || api::Input_KeyPressed(vm, kHomeKey)) {
    self->LocationInspect = 0;
    GameDirector_SetRegionCameraPreset(vm, self);
    GameDirector_RefreshRegionPanel(vm, self);
    return true;
  }
  if (Clicked(vm, self, self->PrimaryButton)) {
    GameDirector_ConfirmRegionAction(vm, self);
    return true;
  }
  if (Clicked(vm, self, self->RotateButton)) {
    self->LocationInspect = 0;
    self->RegionZoomed = 0;
    self->SelectedLocation = self->SelectedLocation % kLocations + 1;
    GameDirector_RefreshRegionPanel(vm, self);
    return true;
  }
  return false;
}

// A pinch factor of 0 or less is no pinch, and 1 changes nothing.
void Zoom(bk::BkVm& vm, scr::GameDirector* self) {
  const float s = api::Input_MouseScrollDelta(vm).y;
  const float f = self->PinchScale;
  if (s == 0.0f && !(f > 0.0f && f != 1.0f)) return;
  float d = self->OrbitDistance - kScrollStep * s;
  if (f > 0.0f) d = d / f;
  self->OrbitDistance = Clamp(d, kNearest, kFarthest);
  GameDirector_ApplyOrbitCamera(vm, self);
}

// The drag moves the target on the ground across and along the view, the
// farther the camera the faster; the target stays over the region.
void Pan(bk::BkVm& vm, scr::GameDirector* self, Vec3 m) {
  self->RegionZoomed = 0;
  const float d = self->OrbitDistance;
  const float y = self->OrbitYaw;
  const float a = (self->PressPoint.x - m.x) * d * kPanPerPixel;
  const float b = (self->PressPoint.y - m.y) * d * kPanPerPixel / std::sin(self->OrbitPitch);
  const float x = self->OrbitTarget.x + a * std::cos(y) + b * std::sin(y);
  const float z = self->OrbitTarget.z - a * std::sin(y) + b * std::cos(y);
  self->OrbitTarget = Vec3{Clamp(x, kPanMinX, kPanMaxX), 0.0f, Clamp(z, kPanMinZ, kPanMaxZ)};
  self->PressPoint = m;
  GameDirector_ApplyOrbitCamera(vm, self);
}

// The ray from the eye through the pointer meets a location when it passes
// within the location's radius of its anchor; the hit nearest the camera
// wins, and of two at the same depth the lower number.
void Pick(bk::BkVm& vm, scr::GameDirector* self, Vec3 m) {
  const Vec3 p = api::Camera3D_ScreenToWorld(vm, RigCamera(vm, self), Vec2{m.x, m.y}, kPickDepth);
  const Vec3 v = rt::Vec3Subtract(p, self->OrbitEye);
  const float vv = Dot(v, v);
  float best = kNoHit;
  for (int32_t k = 1; k <= kLocations; ++k) {
    const Vec3 w = rt::Vec3Subtract(GameDirector_LocationAnchor(vm, self, k), self->OrbitEye);
    const float t = Dot(w, v) / vv;
    if (!(t > 0.0f && t < best)) continue;
    const float r = kPickRadius + kPickRadiusPerSize * static_cast<float>(GameDirector_LocationSize(vm, k));
    if (rt::Vec3LengthSquared(rt::Vec3Subtract(w, rt::Vec3Scale(v, t))) <= r * r) {
      best = t;
      self->RegionZoomed = 0;
      self->SelectedLocation = k;
    }
  }
  GameDirector_RefreshRegionPanel(vm, self);
}

// The pointer: two fingers end any press; a secondary press orbits for as
// long as it is held; a primary press pans once it has moved more than 4
// pixels and picks when let go before that.
void Pointer(bk::BkVm& vm, scr::GameDirector* self) {
  if (api::Input_get_TouchCount() > 1) {
    self->PrimaryHeld = 0;
    self->OrbitPressed = 0;
    return;
  }
  const Vec3 m = api::Input_MousePosition(vm);
  if (!api::Input_get_IsPointerOverUI(vm) && api::Input_MouseButtonPressed(vm, kSecondary)) {
    self->OrbitPressed = 1;
    self->PressPoint = m;
  }
  if (self->OrbitPressed != 0) {
    self->OrbitYaw -= (m.x - self->PressPoint.x) * kYawPerPixel;
    self->OrbitPitch = Clamp(self->OrbitPitch + (m.y - self->PressPoint.y) * kPitchPerPixel, kLowestPitch,
                             kHighestPitch);
    self->PressPoint = m;
    self->OrbitPressed = api::Input_MouseButtonDown(vm, kSecondary);
    GameDirector_ApplyOrbitCamera(vm, self);
    return;
  }
  if (api::Input_MouseButtonPressed(vm, kPrimary) && !api::Input_get_IsPointerOverUI(vm)) {
    self->PrimaryHeld = 1;
    self->Panning = 0;
    self->PressPoint = m;
  }
  if (self->PrimaryHeld == 0) return;
  if (rt::Vec3LengthSquared(rt::Vec3Subtract(m, self->PressPoint)) > kPanThresholdSquared) self->Panning = 1;
  if (self->Panning != 0) Pan(vm, self, m);
  if (api::Input_MouseButtonDown(vm, kPrimary)) return;
  self->PrimaryHeld = 0;
  if (self->Panning != 0 || api::Input_get_IsPointerOverUI(vm)) return;
  Pick(vm, self, m);
}

}  // namespace

void GameDirector_ApplyOrbitCamera(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ApplyOrbitCamera);
  const float y = self->OrbitYaw;
  const float p = self->OrbitPitch;
  const float d = self->OrbitDistance;
  const Vec3 direction{std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)};
  self->OrbitDirection = direction;
  const Vec3 side{std::cos(y), 0.0f, -std::sin(y)};
  self->OrbitEye =
      rt::Vec3Add(rt::Vec3Add(self->OrbitTarget, rt::Vec3Scale(direction, d)), rt::Vec3Scale(side, kSideShift * d));
  const Quat q = rt::QuatLookRotation(rt::Vec3Scale(direction, -1.0f), Vec3{0.0f, 1.0f, 0.0f});
  const bk::Value rig = CheckedHandle(vm, api::GameObject_get_Transform(vm, Rig(vm, self)));
  api::Transform_set_Position(vm, rig, self->OrbitEye);
  api::Transform_set_Rotation(vm, rig, q);
  const bk::Value backdrop = TransformOf(vm, self, lit::RegionBackdropName);
  api::Transform_set_Position(vm, backdrop, rt::Vec3Subtract(self->OrbitEye, rt::Vec3Scale(direction, kBackdropAhead)));
  api::Transform_set_Rotation(vm, backdrop, q);
  api::Transform_set_Scale(vm, backdrop, Vec3{kBackdropScale, kBackdropScale, kBackdropScale});
  api::Transform_set_Rotation(vm, TransformOf(vm, self, lit::RegionBillboardName), q);
  api::Transform_set_Rotation(vm, TransformOf(vm, self, lit::SelectionRingName), q);
  api::Transform_set_Rotation(vm, TransformOf(vm, self, lit::DestinationMarkerName), q);
  GameDirector_PlaceLocationRing(vm, self);
}

void GameDirector_SetRegionCameraPreset(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_SetRegionCameraPreset);
  self->OrbitTarget = kPresetTarget;
  self->OrbitPitch = kPresetPitch;
  self->OrbitYaw = kPresetYaw;
  self->RegionZoomed = 0;
  self->OrbitDistance = kPresetDistance;
  GameDirector_ApplyOrbitCamera(vm, self);
}

// The ring sits slightly in front of the selected location, toward the
// camera, so the location never hides it.
void GameDirector_PlaceLocationRing(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_PlaceLocationRing);
  const RingPair pair = RingPairOf(self->SelectedLocation);
  const float offset = pair.d * kRingOffsetPerD;
  const Vec3 anchor = GameDirector_LocationAnchor(vm, self, self->SelectedLocation);
  const Vec3 at = rt::Vec3Add(anchor, rt::Vec3Scale(self->OrbitDirection, offset));
  const float scale = pair.c * pair.d;
  const bk::Value ring = TransformOf(vm, self, lit::SelectionRingName);
  api::Transform_set_Position(vm, ring, at);
  api::Transform_set_Scale(vm, ring, Vec3{scale, scale, scale});
}

// The steps run in this order every frame of the region screen; the first
// that acts ends the frame, except the task carrier's animation, the
// locations' turning and the zoom.
void GameDirector_HandleRegionInput(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_HandleRegionInput);
  if (self->ChartOpen != 0) {
    GameDirector_HandleChartInput(vm, self);
    return;
  }
  if (Clicked(vm, self, self->ChartButton)) {
    GameDirector_OpenChart(vm, self);
    return;
  }
  const float t = static_cast<float>(api::Time_get_RealtimeSinceStart(vm));
  GameDirector_AnimateTaskCarrier(vm, self, static_cast<double>(t));
  if (Clicked(vm, self, self->InspectButton)) return Inspect(vm, self);
  if (LeavesInspect(vm, self)) {
    self->LocationInspect = 0;
    GameDirector_SetRegionCameraPreset(vm, self);
    GameDirector_RefreshRegionPanel(vm, self);
    return;
  }
  if (TurnLocationsOrSelect(vm, self, t)) return;
  if (Buttons(vm, self)) return;
  Zoom(vm, self);
  Pointer(vm, self);
}

}  // namespace orv::bodies

namespace orv::bodies {

namespace {

constexpr int32_t kCloseUpActivityFirst = 7;   // the activity whose secondary button leaves the location
constexpr int32_t kCloseUpActivityLeave = 8;
constexpr int32_t kCloseUpActivityCargo = 9;
constexpr int32_t kLeaveCode = 171;
constexpr int32_t kUnlockCode = 172;
constexpr int32_t kUnloadCode = 173;
constexpr int32_t kDepartCode = 131;
constexpr int32_t kPickCodeBase = 160;
constexpr int32_t kUnlockLevel = 2;

// The pick steps round the location's group; a location without picks has
// nothing to step through, and the press does nothing there.
void AdvancePick(bk::BkVm& vm, scr::GameDirector* self, int32_t group) {
  if (group <= 0) return;
  self->CloseUpDay = self->CloseUpDay % group + 1;
  GameDirector_RefreshCloseUpView(vm, self);
}

// Offline the model takes the unlock itself; its refusal stays on the toast
// label without the toast's timer. Online the server decides.
void OneTimeUnlock(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state) {
  if (self->Online != 0) {
    GameDirector_SendActionCode(vm, self, kUnlockCode);
    return;
  }
  if (GameState_TryOneTimeUnlock(vm, state) == 0) {
    GameDirector_SetLabelText(vm, self, Text(lit::ToastLabelName), Text(lit::UnlockRefusedText));
    return;
  }
  GameDirector_SaveGame(vm, self);
  GameDirector_RefreshUi(vm, self);
}

// Online, on the day view with several server slots and no request in
// flight, the reset button moves to the next slot and polls it.
bool NextServerSlot(bk::BkVm& vm, scr::GameDirector* self, scr::Expedition* expedition) {
  scr::NetPlayer* player = self->LocalPlayer;
  if (self->Online == 0 || self->CloseUpOn != 0 || expedition->SlotCount <= 1 || player == nullptr ||
      self->PendingStamp != 0)
    return false;
  const int32_t slot = expedition->ServerSlot % expedition->SlotCount + 1;
  self->ServerSlot = slot;
  player->ServerSlot = slot;
  NetPlayer_SendCommand(vm, player, 0, 0, 0);
  GameDirector_SetLabelText(vm, self, Text(lit::ToastLabelName),
                            rt::ConcatStrings2(vm, Text(lit::NextSlotToastText), GameDirector_LevelText(vm, slot)));
  return true;
}

}  // namespace

// The branches are tried in this order and the first that acts ends the
// frame; a button polled by an earlier branch and not taken there is lost.
void GameDirector_HandleCloseUpButtons(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_HandleCloseUpButtons);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* expedition = Checked(vm, state->Expedition);
  const int32_t location = self->CloseUpOn != 0 ? expedition->Target : GameState_DatePhase(vm, state);
  const int32_t group = Expedition_LocationGroup(vm, expedition, location);
  if (self->CloseUpOn != 0 && expedition->Activity == kCloseUpActivityFirst &&
      Clicked(vm, self, self->SecondaryButton))
    return GameDirector_PerformAction(vm, self, kLeaveCode);
  if (self->CloseUpOn == 0 && state->OneTimeUnlock == 0 &&
      Checked(vm, state->MainFacility)->Level >= kUnlockLevel && Clicked(vm, self, self->PrimaryButton))
    return OneTimeUnlock(vm, self, state);
  if (self->CloseUpOn != 0 && Clicked(vm, self, self->PrimaryButton)) {
    if (expedition->Activity == kCloseUpActivityCargo)
      return GameDirector_PerformAction(vm, self, expedition->Cargo > 0 ? kUnloadCode : kDepartCode);
    if (expedition->Activity == kCloseUpActivityLeave) return GameDirector_CloseScreen(vm, self);
    if (Expedition_CanSelectLocation(vm, expedition, state, self->CloseUpDay) != 0)
      return GameDirector_PerformAction(vm, self, kPickCodeBase + self->CloseUpDay);
    return AdvancePick(vm, self, group);
  }
  if (Clicked(vm, self, self->CloseButton) || Clicked(vm, self, self->SecondaryButton) ||
      api::Input_KeyPressed(vm, kEscapeKey))
    return GameDirector_CloseScreen(vm, self);
  if (Clicked(vm, self, self->RegionButton)) {
    GameDirector_CloseScreen(vm, self);
    return GameDirector_OpenRegionView(vm, self);
  }
  if (Clicked(vm, self, self->OverviewButton)) return GameDirector_OpenOverview(vm, self);
  if (Clicked(vm, self, self->PauseButton)) return GameDirector_TogglePause(vm, self);
  if (Clicked(vm, self, self->PrimaryButton) || Clicked(vm, self, self->RotateButton))
    return AdvancePick(vm, self, group);
  if (Clicked(vm, self, self->ResetCameraButton)) {
    if (NextServerSlot(vm, self, expedition)) return;
    self->CloseUpDay = self->CloseUpOn != 0 ? 1 : GameState_DateDay(vm, state);
    return GameDirector_RefreshCloseUpView(vm, self);
  }
  for (int32_t k = 1; k <= group; ++k) {
    if (ClickedEntry(vm, self, k)) {
      self->CloseUpDay = k;
      return GameDirector_RefreshCloseUpView(vm, self);
    }
  }
}

}  // namespace orv::bodies
