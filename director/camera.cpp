// The base-map camera and the base map's per-frame input. One orthographic
// camera looks down at a target point on the ground; the director sits on
// the camera rig, so the rig's transform and camera component are the
// director's own object. Every camera field is kept by the operations here
// (yaw in [0, 360), size in [9, 48], target on the map) and written to the
// rig by ApplyCamera alone.
//
// All arithmetic is single precision, step by step, as the camera's
// placement and the picks depend on its rounding.
#include <cmath>

#include "brennik/bkscript/api_library.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "director/director.hpp"
#include "runtime/math.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;
using brennik::Vec2;
using brennik::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCameraHeight = 34.6f;
constexpr float kCameraDistance = 32.0f;
constexpr float kResetSize = 300.0f / 7.0f;
constexpr float kZoomStep = 0.07394f;  // per wheel unit
constexpr float kSmallestSize = 9.0f;
constexpr float kLargestSize = 48.0f;
constexpr float kOrbitDegreesPerPixel = 0.3f;
constexpr float kDragThreshold = 4.0f;               // pixels; the orbit measures x alone
constexpr float kPanThresholdSquared = 16.0f;        // 4 pixels, over all three components
constexpr float kNearDepth = 1.0f;                   // the two points of a pointer's ray
constexpr float kFarDepth = 20.0f;
constexpr float kPanHeight = 0.0f;
constexpr float kFacilityHeight = 0.4f;
constexpr float kLandmarkHeight = 2.0f;
constexpr float kRegionMarkerRaise = 0.45f;
constexpr int32_t kFootprint = 6;
constexpr int32_t kCursorToCentre = 3;  // the cursor cell is the footprint's lower corner
constexpr float kHalfWidth = 32.0f;
constexpr float kExpandedHalfWidth = 40.0f;
constexpr int32_t kExpandedTier = 2;
constexpr int32_t kPrimary = 0;
constexpr int32_t kSecondary = 1;
constexpr int32_t kHomeKey = 0x40000D;
constexpr int32_t kSiteCount = 4;

// The landmarks a click can hit, as squared distances on the plane y = 2.
constexpr float kHomeAnchorReachSquared = 12.0f;
constexpr float kOverviewReachSquared = 8.0f;
constexpr float kRegionMarkerReachSquared = 7.0f;
constexpr Vec3 kOverviewPoint{3.0f, 2.0f, -3.0f};

// The large buildings in the order a click tries them.
constexpr int32_t kLargePickOrder[] = {15, 16, 17, 18, 14};

bk::Value Rig(bk::BkVm& vm, scr::GameDirector* self) {
  return CheckedHandle(vm, api::Behaviour_get_GameObject(vm, api::Self{self}));
}

bk::Value RigCamera(bk::BkVm& vm, scr::GameDirector* self) {
  const api::TypeArg camera{rt::TypeTable[ty::Camera3D], ty::Camera3D};
  return CheckedHandle(vm, api::GameObject_GetComponent(vm, Rig(vm, self), camera));
}

float DistanceSquared(Vec3 a, Vec3 b) { return rt::Vec3LengthSquared(rt::Vec3Subtract(a, b)); }

// Degrees back into [0, 360) after a floating-point remainder.
float WrappedYaw(float degrees) {
  float yaw = std::fmod(degrees, 360.0f);
  if (yaw < 0.0f) yaw += 360.0f;
  return yaw;
}

// An orbit drag begins here from HandleMapInput as from BeginOrbitDrag: the
// orbit takes the pointer from a primary press still being tracked.
inline void StartOrbit(scr::GameDirector* self, float x) {
  self->PrimaryHeld = 0;
  self->OrbitPressed = 1;
  self->OrbitDragging = 0;
  self->OrbitStartX = x;
  self->OrbitStartYaw = self->CameraYaw;
}

bool FootprintContains(bk::BkVm& vm, int32_t tile, float x, float z) {
  const float dx = x - static_cast<float>(TileGrid_TileX(vm, tile));
  const float dz = z - static_cast<float>(TileGrid_TileY(vm, tile));
  return dx >= 0.0f && dx < static_cast<float>(kFootprint) && dz >= 0.0f && dz < static_cast<float>(kFootprint);
}

// A facility without a tile is not on the map and is never hit.
bool PlacedAndHit(bk::BkVm& vm, int32_t tile, Vec3 g) { return tile != 0 && FootprintContains(vm, tile, g.x, g.z); }

// The cell whose footprint is centred on the ground point.
int32_t CentredCell(float v) { return rt::TruncateToInt32(std::floor(v + 0.5f)) - kCursorToCentre; }

// The last of the four map sites whose footprint holds g; 0 for none.
int32_t HitSite(bk::BkVm& vm, scr::WorldMap* map, Vec3 g) {
  int32_t hit = 0;
  for (int32_t i = 1; i <= kSiteCount; ++i)
    if (FootprintContains(vm, rt::ArrayLoadInt(vm, map->Tiles, i), g.x, g.z)) hit = i;
  return hit;
}

// While a facility awaits placement a click moves the cursor, or snaps it
// to the site hit while a site is chosen; it is not kept on the map, the
// placement check refuses an off-map cell. A request in flight holds it.
void PlaceCursor(bk::BkVm& vm, scr::GameDirector* self, scr::WorldMap* map, Vec3 g, int32_t site) {
  if (self->PendingStamp != 0) return;
  self->CursorX = CentredCell(g.x);
  self->CursorY = CentredCell(g.z);
  if (self->SelectedSite > 0 && site > 0) {
    const int32_t tile = rt::ArrayLoadInt(vm, map->Tiles, site);
    self->CursorX = TileGrid_TileX(vm, tile);
    self->CursorY = TileGrid_TileY(vm, tile);
  }
  self->ToastTimer = 0;
  self->UiDirty = 1;
  GameDirector_RefreshUi(vm, self);
}

bool RegionMarkerHit(bk::BkVm& vm, scr::GameDirector* self, scr::Expedition* expedition, Vec3 p) {
  if (expedition->TaskStepsLeft != 0 || expedition->Activity != 0) return false;
  const bk::Value scene = api::Behaviour_get_Scene(vm, api::Self{self});
  const bk::Value marker =
      CheckedHandle(vm, api::Scene_Find(vm, scene, bk::Value::Object(Text(lit::RegionMarkerName))));
  Vec3 at = api::Transform_get_Position(vm, api::GameObject_get_Transform(vm, marker));
  at.y += kRegionMarkerRaise;
  return DistanceSquared(p, at) < kRegionMarkerReachSquared;
}

// The first pick that matches wins: the facilities by their footprints, the
// sites, the home, then the landmarks, which are measured on the plane y = 2.
void Pick(bk::BkVm& vm, scr::GameDirector* self, scr::GameState* state, Vec3 m, Vec3 g, int32_t site) {
  if (PlacedAndHit(vm, GameState_TileOfKind(vm, state, 10), g)) return GameDirector_OpenMainFacility(vm, self);
  if (PlacedAndHit(vm, GameState_TileOfKind(vm, state, 8), g)) return GameDirector_SetScreen(vm, self, kScreenKind8);
  if (PlacedAndHit(vm, GameState_TileOfKind(vm, state, 7), g)) return GameDirector_SetScreen(vm, self, kScreenKind7);
  for (int32_t kind : kLargePickOrder)
    if (GameDirector_PickLargeBuilding(vm, self, kind, g.x, g.z)) return;
  if (PlacedAndHit(vm, GameState_TileOfKind(vm, state, 13), g)) return GameDirector_SetScreen(vm, self, kScreenKind13);
  if (PlacedAndHit(vm, GameState_TileOfKind(vm, state, 6), g)) return GameDirector_SetScreen(vm, self, kScreenKind6);
  if (site > 0) return GameDirector_SelectSite(vm, self, site);
  if (PlacedAndHit(vm, Checked(vm, state->Home)->Tile, g)) {
    self->SelectedSite = 0;
    return GameDirector_SetScreen(vm, self, kScreenSites);
  }
  const Vec3 p = GameDirector_ScreenToGround(vm, self, m, kLandmarkHeight);
  const Vec3 anchor{static_cast<float>(GameState_HomeAnchorX(vm, state)), kLandmarkHeight,
                    static_cast<float>(GameState_HomeAnchorY(vm, state))};
  if (DistanceSquared(p, anchor) < kHomeAnchorReachSquared) return GameDirector_CloseScreen(vm, self);
  if (DistanceSquared(p, kOverviewPoint) < kOverviewReachSquared) return GameDirector_OpenOverview(vm, self);
  if (RegionMarkerHit(vm, self, Checked(vm, state->Expedition), p)) GameDirector_OpenRegionView(vm, self);
}

void Click(bk::BkVm& vm, scr::GameDirector* self, Vec3 m) {
  const Vec3 g = GameDirector_ScreenToGround(vm, self, m, kFacilityHeight);
  scr::GameState* state = Checked(vm, self->State);
  scr::WorldMap* map = Checked(vm, state->WorldMap);
  const int32_t site = HitSite(vm, map, g);
  if (GameDirector_IsPlacementMode(vm, self)) {
    PlaceCursor(vm, self, map, g, site);
    return;
  }
  Pick(vm, self, state, m, g, site);
}

}  // namespace

// At yaw 0 the rig stands at (tx + 32 + k, 34.6, tz + 32 - k) and looks
// down along -x and -z; each quarter turn turns that offset about the
// target, and k shifts it sideways with the zoom.
void GameDirector_ApplyCamera(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ApplyCamera);
  const float r = self->CameraYaw * kPi / 180.0f;
  const float a = std::cos(r) + std::sin(r);
  const float b = std::cos(r) - std::sin(r);
  const float k = 2.0f * self->CameraSize / 15.0f;
  const Vec3 position{self->CameraTargetX + kCameraDistance * a + k * b, kCameraHeight,
                      self->CameraTargetZ + kCameraDistance * b - k * a};
  const bk::Value transform = api::GameObject_get_Transform(vm, Rig(vm, self));
  api::Transform_set_Position(vm, transform, position);
  api::Transform_set_Rotation(vm, transform, rt::QuatLookRotation(Vec3{-a, -1.0f, -b}, Vec3{0.0f, 1.0f, 0.0f}));
  api::Camera3D_set_OrthographicSize(vm, RigCamera(vm, self), self->CameraSize);
}

// A reset also lets go of any drag or press being tracked.
void GameDirector_ResetCamera(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ResetCamera);
  self->CameraYaw = 0;
  self->CameraTargetX = 0;
  self->CameraTargetZ = 0;
  self->CameraSize = kResetSize;
  self->OrbitPressed = 0;
  self->PrimaryHeld = 0;
  GameDirector_ApplyCamera(vm, self);
}

void GameDirector_RotateCamera(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RotateCamera);
  self->CameraYaw = std::fmod(self->CameraYaw + 90.0f, 360.0f);
  GameDirector_ApplyCamera(vm, self);
}

// A wheel step in and a step out are not inverses: in divides by 1 + c, out
// multiplies by 1 + |c|. The pinch divides; 0 and less is no pinch.
void GameDirector_Zoom(bk::BkVm& vm, scr::GameDirector* self, rt::Float32 scroll, rt::Float32 pinch) {
  rt::Frame frame(vm, meth::GameDirector_Zoom);
  const float d = static_cast<float>(scroll);
  const float p = static_cast<float>(pinch);
  float size = self->CameraSize;
  if (d > 0.0f) size = size / (1.0f + kZoomStep * d);
  if (d < 0.0f) size = size * (1.0f - kZoomStep * d);
  if (p > 0.0f) size = size / p;
  if (size < kSmallestSize) size = kSmallestSize;
  if (size > kLargestSize) size = kLargestSize;
  self->CameraSize = size;
  GameDirector_ApplyCamera(vm, self);
}

void GameDirector_BeginOrbitDrag(bk::BkVm& vm, scr::GameDirector* self, rt::Float32 x) {
  rt::Frame frame(vm, meth::GameDirector_BeginOrbitDrag);
  StartOrbit(self, static_cast<float>(x));
}

// Once past the threshold the drag stays a drag, even back over its start;
// a release that never got there is a click, which turns the map a quarter.
void GameDirector_OrbitDrag(bk::BkVm& vm, scr::GameDirector* self, rt::Float32 x, int32_t held) {
  rt::Frame frame(vm, meth::GameDirector_OrbitDrag);
  const float dx = static_cast<float>(x) - self->OrbitStartX;
  if (dx > kDragThreshold || dx < -kDragThreshold) self->OrbitDragging = 1;
  if (self->OrbitDragging == 0) {
    if (held == 0) GameDirector_RotateCamera(vm, self);
  } else {
    self->CameraYaw = WrappedYaw(self->OrbitStartYaw + kOrbitDegreesPerPixel * dx);
    GameDirector_ApplyCamera(vm, self);
  }
  self->OrbitPressed = held != 0;
}

// A ray parallel to the plane meets it nowhere: the near point stands in.
Vec3 GameDirector_ScreenToGround(bk::BkVm& vm, scr::GameDirector* self, Vec3 screenPoint, rt::Float32 height) {
  rt::Frame frame(vm, meth::GameDirector_ScreenToGround);
  const bk::Value camera = RigCamera(vm, self);
  const Vec2 pixel{screenPoint.x, screenPoint.y};
  const Vec3 p1 = api::Camera3D_ScreenToWorld(vm, camera, pixel, kNearDepth);
  const Vec3 p2 = api::Camera3D_ScreenToWorld(vm, camera, pixel, kFarDepth);
  if (p1.y == p2.y) return p1;
  const float t = (static_cast<float>(height) - p1.y) / (p2.y - p1.y);
  return rt::Vec3Add(p1, rt::Vec3Scale(rt::Vec3Subtract(p2, p1), t));
}

rt::Float32 GameDirector_ClampToMap(bk::BkVm& vm, scr::GameDirector* self, rt::Float32 v) {
  rt::Frame frame(vm, meth::GameDirector_ClampToMap);
  const bool expanded = Checked(vm, Checked(vm, self->State)->BaseCore)->MapTier == kExpandedTier;
  const float limit = expanded ? kExpandedHalfWidth : kHalfWidth;
  float value = static_cast<float>(v);
  if (value < -limit) value = -limit;
  if (value > limit) value = limit;
  return value;
}

// The screen remembers the kind asked for; what is looked at is the
// building that kind stands for, the kind-14 building for anything but
// 15..18.
int32_t GameDirector_PickLargeBuilding(bk::BkVm& vm, scr::GameDirector* self, int32_t kind, rt::Float32 x,
                                       rt::Float32 z) {
  rt::Frame frame(vm, meth::GameDirector_PickLargeBuilding);
  const int32_t shown = kind >= 15 && kind <= 18 ? kind : 14;
  const int32_t tile = GameState_TileOfKind(vm, Checked(vm, self->State), shown);
  if (tile == 0 || !FootprintContains(vm, tile, static_cast<float>(x), static_cast<float>(z))) return 0;
  self->StorageTierShown = 0;
  self->SelectedLargeKind = kind;
  GameDirector_SetScreen(vm, self, kScreenLargeBuilding);
  return 1;
}

// Only two touches measure a pinch; a spacing of 4 pixels or less on either
// frame gives none. Otherwise the engine's own pinch factor stands.
void GameDirector_HandleTouch(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_HandleTouch);
  if (api::Input_get_TouchCount() != 2) {
    self->TouchState = 0;
    self->PinchScale = api::Input_get_PinchFactor();
    return;
  }
  const Vec2 t0 = api::Input_GetTouchPosition(0);
  const Vec2 t1 = api::Input_GetTouchPosition(1);
  const float dx = t0.x - t1.x;
  const float dy = t0.y - t1.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  self->PinchScale = self->TouchState > kDragThreshold && d > kDragThreshold ? d / self->TouchState : 1.0f;
  self->TouchState = d;
}

// The steps run in this order every frame the base map is shown. Two
// fingers on the screen end any press or drag without a click; an orbit
// drag takes the whole frame; a primary press pans once it has moved more
// than 4 pixels and is a click when let go before that.
void GameDirector_HandleMapInput(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_HandleMapInput);
  if (api::Input_KeyPressed(vm, kHomeKey)) GameDirector_ResetCamera(vm, self);

  const float wheel = api::Input_MouseScrollDelta(vm).y;
  const float pinch = self->PinchScale;
  if (wheel != 0.0f || (pinch > 0.0f && pinch != 1.0f)) GameDirector_Zoom(vm, self, wheel, pinch);

  if (api::Input_get_TouchCount() > 1) {
    self->PrimaryHeld = 0;
    self->OrbitPressed = 0;
    return;
  }

  const Vec3 m = api::Input_MousePosition(vm);
  if (api::Input_MouseButtonPressed(vm, kSecondary) && !api::Input_get_IsPointerOverUI(vm)) StartOrbit(self, m.x);
  if (self->OrbitPressed != 0) {
    GameDirector_OrbitDrag(vm, self, m.x, api::Input_MouseButtonDown(vm, kSecondary) ? 1 : 0);
    return;
  }

  if (api::Input_MouseButtonPressed(vm, kPrimary) && !api::Input_get_IsPointerOverUI(vm)) {
    self->PrimaryHeld = 1;
    self->Panning = 0;
    self->PressPoint = m;
  }
  if (self->PrimaryHeld == 0) return;
  if (DistanceSquared(m, self->PressPoint) > kPanThresholdSquared) self->Panning = 1;
  if (self->Panning != 0) {
    const Vec3 g0 = GameDirector_ScreenToGround(vm, self, self->PressPoint, kPanHeight);
    const Vec3 g1 = GameDirector_ScreenToGround(vm, self, m, kPanHeight);
    self->CameraTargetX = static_cast<float>(GameDirector_ClampToMap(vm, self, self->CameraTargetX + g0.x - g1.x));
    self->CameraTargetZ = static_cast<float>(GameDirector_ClampToMap(vm, self, self->CameraTargetZ + g0.z - g1.z));
    self->PressPoint = m;
    GameDirector_ApplyCamera(vm, self);
  }
  if (api::Input_MouseButtonDown(vm, kPrimary)) return;
  self->PrimaryHeld = 0;
  if (self->Panning == 0 && !api::Input_get_IsPointerOverUI(vm)) Click(vm, self, m);
}

}  // namespace orv::bodies
