// The traveller's motion in the region scene, worked out every frame from the
// expedition alone: a running task's carrier flying from location 2 to the
// task's location and back, or else the traveller circling, travelling,
// hovering, with the dotted route from home; and, in a visit's close-up, the
// traveller closing in on the chosen entry. The simulation counts whole
// seconds; the real-time clock and two stamps turn them into smooth motion.
// Nothing of the game state changes here.
#include <algorithm>
#include <cmath>

#include "brennik/bkscript/value_conversions.hpp"
#include "model/expedition_rules.hpp"
#include "presentation/scene_view.hpp"
#include "runtime/invoker.hpp"
#include "runtime/math.hpp"

namespace orv::bodies {

using namespace orv::presentation;
namespace ex = orv::model::expedition;

namespace {

// The π of the carrier's arc, as single precision holds it.
constexpr float kArcPi = 3.1415929794311523f;
constexpr int32_t kCarrierStart = 2;  // every task leaves from location 2
constexpr int32_t kStepsAtLocation = 3;
constexpr float kCarrierLift = 1.1f;
constexpr float kRouteLift = 1.12f;
constexpr int32_t kRouteDots = 12;  // numbered from 0
constexpr int32_t kFirstTripCode = 141;
constexpr int32_t kLastTripCode = 150;
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr int32_t kVisitSeconds = 90;
constexpr Quat kVisitTurn{0.17f, 0.75f, -0.25f, 0.59f};

// The traveller's size by how it travels.
float TravellerScale(int32_t mode) {
  switch (mode) {
    case 0: return 0.4f;
    case 2: return 0.21f;
    case 3: return 0.16f;
    default: return 0.19f;
  }
}

Vec3 Lifted(Vec3 p, float by) { return Add(p, Vec3{0.0f, by, 0.0f}); }
Vec3 Along(Vec3 from, Vec3 to, float share) { return Add(from, rt::Vec3Scale(rt::Vec3Subtract(to, from), share)); }

// In mode 0 the traveller is the task carrier itself.
bk::Value Traveller(bk::BkVm& vm, scr::GameDirector* self, int32_t mode) {
  return mode == 0 ? FindObject(vm, self, lit::TaskCarrierName) : FindNumbered(vm, self, lit::RegionTravellerText, mode);
}

// The rotation of the camera rig that carries the director.
Quat RigRotation(bk::BkVm& vm, scr::GameDirector* self) {
  bk::Value rig = api::Behaviour_get_GameObject(vm, api::Self{self});
  if (bk::NullObjectAsNull(rig).tag == bk::kTagNull) rt::ThrowNullReference(vm);
  return api::Transform_get_Rotation(vm, TransformOf(vm, rig));
}

// The share of the way out still ahead while travelling; a trip that takes
// no time is over at once, so the traveller stands at its end.
float TravelShareLeft(int32_t timer, float m, int32_t travelTime) {
  if (travelTime <= 0) return 0.0f;
  return (static_cast<float>(timer) - m) / static_cast<float>(travelTime);
}

}  // namespace

void GameDirector_AnimateTaskCarrier(bk::BkVm& vm, scr::GameDirector* self, double now) {
  rt::Frame frame(vm, meth::GameDirector_AnimateTaskCarrier);
  scr::Expedition* e = Checked(vm, Checked(vm, self->State)->Expedition);
  const int32_t timer = e->TaskStepsLeft;
  if (timer == 0) {
    GameDirector_AnimateRoutePreview(vm, self, now);
    return;
  }
  const int32_t kind = e->TaskKind;
  // The steps the task spends on each leg (the model's first leg); a kind
  // without a leg has no carrier.
  const int32_t b = ex::TaskLimitA(kind);
  const bk::Value carrier = FindObject(vm, self, lit::TaskCarrierName);
  Show(vm, carrier, b > 0);
  const bool atLocation = b < timer && timer <= b + kStepsAtLocation;
  const bk::Value marker = FindObject(vm, self, lit::DestinationMarkerName);
  Show(vm, marker, atLocation);

  const float t0 = static_cast<float>(now);
  if (timer != self->TaskStampValue) {
    self->TaskStampValue = timer;
    self->TaskStampTime = t0;
  }
  if (b == 0) return;

  const float m = std::min(1.0f, t0 - self->TaskStampTime);
  const bool outbound = timer > b;
  const float q = outbound ? static_cast<float>(Expedition_TaskLimitB(vm, e, kind) - timer) + m
                           : static_cast<float>(timer) - m;
  const float t = atLocation ? 1.0f : q / static_cast<float>(b);

  const Vec3 a = Lifted(GameDirector_LocationAnchor(vm, self, kCarrierStart), kCarrierLift);
  const Vec3 destination = GameDirector_LocationAnchor(vm, self, kind);
  const Vec3 bEnd = Lifted(destination, kCarrierLift);
  // A flat arc that bulges sideways by up to s.
  const float s = a.x > bEnd.x ? -3.5f : 2.5f;
  const Vec3 d = rt::Vec3Subtract(bEnd, a);
  Place(vm, carrier, Vec3{a.x + t * d.x + s * std::sin(t * kArcPi), a.y + t * d.y, a.z + t * d.z});
  const float k = outbound ? 1.0f : -1.0f;
  const Vec3 heading{d.x + std::cos(t * kArcPi) * s * kArcPi, d.y, d.z};
  Turn(vm, carrier, rt::QuatLookRotation(rt::Vec3Scale(heading, k), kUp));

  if (atLocation) {
    Place(vm, marker, destination);
    const float pulse = 1.6f + 0.38f * std::sin(5.0f * t0);
    Scale(vm, marker, Vec3{pulse, pulse, pulse});
  }
}

void GameDirector_AnimateRoutePreview(bk::BkVm& vm, scr::GameDirector* self, double now) {
  rt::Frame frame(vm, meth::GameDirector_AnimateRoutePreview);
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* e = Checked(vm, state->Expedition);
  const int32_t home = GameState_DatePhase(vm, state);
  const int32_t target = e->Target;

  const bk::Value traveller = Traveller(vm, self, e->Mode);
  Show(vm, traveller, target > 0);
  Show(vm, FindObject(vm, self, lit::DestinationMarkerName), false);

  // A trip choice on the primary button previews its route.
  const bool preview = self->RegionActionCode >= kFirstTripCode && self->RegionActionCode <= kLastTripCode;
  const int32_t end = preview && self->SelectedLocation != home ? self->SelectedLocation : target;
  const Vec3 from = Lifted(GameDirector_LocationAnchor(vm, self, home), kRouteLift);
  const Vec3 to = Lifted(GameDirector_LocationAnchor(vm, self, end > 0 ? end : home), kRouteLift);

  const bool dots = preview || e->Activity == ex::kTravelling;
  for (int32_t i = 0; i < kRouteDots; ++i) {
    const bk::Value dot = FindNumbered(vm, self, lit::RouteDotText, i);
    Show(vm, dot, dots);
    if (!dots) continue;
    Place(vm, dot, Along(from, to, static_cast<float>(i + 1) / static_cast<float>(kRouteDots + 1)));
    // The dots face the viewer.
    Turn(vm, dot, RigRotation(vm, self));
  }

  if (target <= 0) return;
  const float theta = 0.4f * static_cast<float>(now);
  float r = 0.06f * static_cast<float>(GameDirector_LocationSize(vm, target)) + 0.66f;
  const float m = std::min(1.0f, RunClock(vm) - self->ActivityStampTime);
  const int32_t activity = e->Activity;
  const float timer = static_cast<float>(e->ActivityTimer);
  // The circle closes in during the second work at the location and opens
  // out again during the departure.
  if (activity == ex::kSecondLocationWork) r -= 0.56f * ((30.0f - timer) + m) / 30.0f;
  if (activity == ex::kDeparting) r -= 0.56f * (timer - m) / 40.0f;

  const Vec3 at = GameDirector_LocationAnchor(vm, self, target);
  Vec3 position;
  Vec3 facing;
  if (activity == ex::kTravelling) {
    float p = TravelShareLeft(e->ActivityTimer, m, Expedition_TravelTime(vm, e, target));
    if (e->Returning == 0) p = 1.0f - p;
    position = Along(from, to, p);
    facing = rt::Vec3Scale(rt::Vec3Subtract(to, from), e->Returning != 0 ? -1.0f : 1.0f);
  } else {
    position = Vec3{at.x + r * std::cos(theta), at.y + 0.34f, at.z + r * std::sin(theta)};
    facing = Vec3{-std::sin(theta), 0.0f, std::cos(theta)};
  }

  const bool hovering = activity == ex::kLocationWork || activity == ex::kLocationWorkFinished;
  float size = TravellerScale(e->Mode);
  if (hovering || self->LocationInspect != 0) size *= 0.12f;
  Scale(vm, traveller, Vec3{size, size, size});
  // Above the location, drifting toward it as the activity runs out.
  if (hovering) {
    position = Vec3{at.x, at.y + 1.4f, at.z + 0.45f + 0.04f * timer};
    facing = Vec3{0.0f, 0.0f, -1.0f};
  }

  Place(vm, traveller, position);
  Turn(vm, traveller, rt::QuatLookRotation(facing, kUp));
  if (self->RegionZoomed != 0) {
    self->OrbitTarget = position;
    GameDirector_ApplyOrbitCamera(vm, self);
  }
}

void GameDirector_AnimateActivityMarker(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_AnimateActivityMarker);
  const scr::Expedition* e = Checked(vm, Checked(vm, self->State)->Expedition);
  const bk::Value traveller = Traveller(vm, self, e->Mode);
  const int32_t pick = e->Pick;
  Show(vm, traveller, pick > 0);
  if (pick <= 0) return;

  const Vec3 p = api::Transform_get_Position(vm, TransformOf(vm, FindNumbered(vm, self, lit::LocationGlowText, pick)));
  // The share of the visit still to run.
  float v = 0.0f;
  if (e->ActivityTimer >= 1) {
    const float f = std::min(1.0f, RunClock(vm) - self->ActivityStampTime);
    v = (static_cast<float>(e->ActivityTimer) - f) / static_cast<float>(kVisitSeconds);
  }
  Place(vm, traveller, Vec3{p.x - 2.3f * v, p.y + 3.0f * v, p.z + 2.0f * v + 0.8f});
  Turn(vm, traveller, kVisitTurn);
}

}  // namespace orv::bodies
