// The fleet and the expedition at the home tile, animated every frame from
// the simulation state alone, and the activity stamp that turns the
// expedition's whole-second timer into smooth motion. Nothing but the stamp
// survives a frame: every visibility and position is worked out anew.
#include <algorithm>
#include <cmath>

#include "presentation/scene_view.hpp"

namespace orv::bodies {

using namespace orv::presentation;

namespace {

// Where the vehicle of the current mode waits while no launch is under way,
// in world coordinates.
constexpr Vec3 kParkingSpot{-5.45f, 1.56f, -4.55f};

constexpr int32_t kLaunchSeconds = 40;

}  // namespace

void GameDirector_AnimateFleetAtHome(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_AnimateFleetAtHome);
  scr::GameState* state = Checked(vm, self->State);
  const int32_t homeTile = Checked(vm, state->Home)->Tile;
  // The fleet is read only once the home stands.
  scr::Fleet* fleet = homeTile > 0 ? Checked(vm, state->Fleet) : nullptr;
  const bool a = homeTile > 0 && Fleet_Pack(vm, fleet) > 0;
  const scr::Expedition* expedition = Checked(vm, state->Expedition);
  const Vec3 w = TileWorld(vm, homeTile);

  const int32_t s = expedition->SpecialTimer;
  const bool b = a && s >= 2 && expedition->Mode != 4;
  const bk::Value marker = FindObject(vm, self, lit::StageMarkerName);
  Show(vm, marker, b && s <= 20);
  if (b) Place(vm, marker, Add(w, Vec3{0.0f, 0.9f, 0.0f}));

  const bool c = a && (fleet->OrderTimer > 0 || s > 2);
  int32_t d = 0;
  if (a) {
    d = expedition->Mode == 2 || expedition->Mode == 3 ? 0 : fleet->SelectedClass;
    // The transport being built shows for the second half of its build time.
    if (c && fleet->OrderType >= 2 && 2 * fleet->OrderTimer <= (fleet->OrderType == 2 ? 10 : 16)) d = fleet->OrderType;
  }

  const bk::Value base = FindObject(vm, self, lit::FleetBaseName);
  Show(vm, base, a && (fleet->Unlocked != 0 || fleet->OrderTimer <= 4));
  const bk::Value busy = FindObject(vm, self, lit::FleetBusyName);
  Show(vm, busy, c);
  const bk::Value class2 = FindObject(vm, self, lit::Class2TransportName);
  Show(vm, class2, a && d == 2);
  const bk::Value class3 = FindObject(vm, self, lit::Class3TransportName);
  Show(vm, class3, a && d == 3);
  if (!a) return;

  Place(vm, base, w);
  if (c) Place(vm, busy, Add(w, Vec3{0.0f, 0.0f, 1.7f * std::sin(2.1f * RunClock(vm))}));
  if (d > 0) {
    const float y = c ? 0.76f : 0.91f + 0.04f * std::sin(1.8f * RunClock(vm));
    Place(vm, d == 2 ? class2 : class3, Add(w, Vec3{0.0f, y, 0.0f}));
  }
}

void GameDirector_AnimateHomeActivity(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_AnimateHomeActivity);
  const float t0 = RunClock(vm);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* expedition = Checked(vm, state->Expedition);
  const int32_t timer = expedition->ActivityTimer;
  if (self->ActivityStampValue != timer) {
    self->ActivityStampValue = timer;
    self->ActivityStampTime = t0;
  }
  const int32_t mode = expedition->Mode;
  const bool h = expedition->Activity == 1 && expedition->Target == GameState_DatePhase(vm, state);

  const bk::Value traveller = FindObject(vm, self, lit::FollowIdleText);
  Show(vm, traveller, expedition->TaskStepsLeft == 0 && (expedition->Activity == 0 || mode != 0 || h));
  Show(vm, FindObject(vm, self, lit::LaunchMode4Name), h && mode == 4);
  Show(vm, FindObject(vm, self, lit::LaunchMode2Name), h && mode == 2);
  Show(vm, FindObject(vm, self, lit::LaunchMode3Name), h && mode == 3);
  // In mode 0 the traveller itself lifts off; its visibility stays as set above.
  const bk::Value vehicle = mode != 0 ? FindNumbered(vm, self, lit::HomeVehicleText, mode) : traveller;
  const bk::Value beam = FindObject(vm, self, lit::LaunchBeamName);
  Show(vm, beam, h);
  for (int32_t i = 0; i <= 11; ++i) Show(vm, FindNumbered(vm, self, lit::LaunchParticleText, i), h && timer > 14);

  if (!h) {
    Place(vm, vehicle, kParkingSpot);
    return;
  }
  const Vec3 w = TileWorld(vm, Checked(vm, state->Home)->Tile);
  const float f = static_cast<float>(GameDirector_AnimationProgress(vm, self));
  const float u = (static_cast<float>(kLaunchSeconds - timer) + f) / static_cast<float>(kLaunchSeconds);
  const float height = 9.0f * u * u + 3.0f * u + 1.0f;
  Place(vm, vehicle, Add(w, Vec3{0.0f, height, 0.0f}));
  // The beam hangs under the vehicle and grows as the launch proceeds.
  const float k = 0.72f + u + 0.08f * std::sin(23.0f * t0);
  Place(vm, beam, Add(w, Vec3{0.0f, height - k, 0.0f}));
  Scale(vm, beam, Vec3{1.55f, k, 1.55f});
  if (!self->RegionViewOn && self->ScreenMode == 0) {
    GameDirector_SetLabelText(vm, self, Text(lit::ToastLabelName),
                              rt::ConcatStrings4(vm, Expedition_ModeText(vm, expedition), Text(lit::LaunchCountdownText),
                                                 NumberText(vm, timer), Text(lit::LaunchCloseText)));
  }
  // Each particle rises and drifts outward once a cycle of 1 / 0.65 s, a
  // neighbour 0.28 of a cycle behind, swelling and shrinking as it goes; the
  // whole ring shrinks away as the launch nears its end.
  for (int32_t i = 0; i <= 11; ++i) {
    const float fi = static_cast<float>(i);
    const float p = 0.28f * fi + 0.65f * t0;
    const float d = p - std::floor(p);
    const float angle = 0.524f * fi;
    const float rho = 3.6f * d + 0.7f;
    const float q = 1.5f * (1.0f - u) * std::sin(3.14159f * d);
    const bk::Value particle = FindNumbered(vm, self, lit::LaunchParticleText, i);
    Place(vm, particle, Vec3{w.x + std::cos(angle) * rho, w.y + 0.52f * d + 0.45f, w.z + std::sin(angle) * rho});
    Scale(vm, particle, Vec3{q, 0.8f * q, q});
  }
}

rt::Float32 GameDirector_AnimationProgress(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_AnimationProgress);
  // No lower bound: a stamp ahead of the clock gives a negative fraction.
  return std::min(1.0f, RunClock(vm) - self->ActivityStampTime);
}

}  // namespace orv::bodies
