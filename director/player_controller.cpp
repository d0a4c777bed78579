// The player script: walks its own scene object over the ground plane from
// the two input axes and turns it to face where it walks. Nothing else in
// the game refers to it.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "brennik/bkscript/api.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/math.hpp"
#include "runtime/tables.hpp"
#include "runtime/values.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;
using brennik::Vec3;

namespace {

constexpr float kSpeed = 4.0f;  // world units per second at full input
// Below this squared input length the object keeps its facing: a resting
// stick must not snap it to some arbitrary direction.
constexpr float kFacingThreshold = 0.0001f;

bk::Value Axis(int32_t name) { return rt::ObjectToValue(rt::Literal(name)); }

bk::Value OwnTransform(bk::BkVm& vm, scr::PlayerController* self) {
  bk::Value object = api::Behaviour_get_GameObject(vm, api::Self{self});
  if (object.tag == bk::kTagNull) rt::ThrowNullReference(vm);
  bk::Value transform = api::GameObject_get_Transform(vm, object);
  if (transform.tag == bk::kTagNull) rt::ThrowNullReference(vm);
  return transform;
}

float SquaredLength(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

void PlayerController_ctor(bk::BkVm& vm, scr::PlayerController* self) {
  rt::Frame frame(vm, meth::PlayerController_ctor);
  Behaviour_ctor(vm, self);
}

void PlayerController_Start(bk::BkVm& vm, scr::PlayerController* self) {
  rt::Frame frame(vm, meth::PlayerController_Start);
  (void)self;
  if (!api::InputActions_HasAxis(vm, Axis(lit::PlayerHorizontalAxis)))
    api::InputActions_Load(vm, Axis(lit::PlayerActionMap));  // whether it loaded is not used
}

void PlayerController_Update(bk::BkVm& vm, scr::PlayerController* self, rt::Float32 dt) {
  rt::Frame frame(vm, meth::PlayerController_Update);
  float h = api::InputActions_GetAxis(vm, Axis(lit::PlayerHorizontalAxis));
  float v = api::InputActions_GetAxis(vm, Axis(lit::PlayerVerticalAxis));
  Vec3 d{h, 0.0f, -v};  // the vertical axis pushes towards -z
  if (SquaredLength(d) > 1.0f) d = rt::Vec3Normalize(d);  // shorter analogue input keeps its length
  bk::Value transform = OwnTransform(vm, self);
  Vec3 p = api::Transform_get_Position(vm, transform);
  float step = static_cast<float>(static_cast<double>(dt));
  api::Transform_set_Position(vm, transform, Vec3{p.x + kSpeed * d.x * step, p.y, p.z + kSpeed * d.z * step});
  if (SquaredLength(d) > kFacingThreshold)
    api::Transform_set_Rotation(vm, transform, rt::QuatLookRotation(rt::Vec3Normalize(d), Vec3{0.0f, 1.0f, 0.0f}));
}

}  // namespace orv::bodies
