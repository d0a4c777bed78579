// The navigation agents and the path result. Every member body forwards;
// the two agents differ in which of their functions take the VM, and each
// body passes exactly what its function lists.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/statics.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;

// Gives the two agent classes and the path result their bodies, each a single engine call that
// returns the engine's answer unchanged. No position, path or id is cached on this side, so every
// read of a getter asks the engine again. The agents repeat the same set of queries, drawing calls
// and constructor under their own engine functions and method ids; NavAgent also has Now,
// OnDisable, OnDestroy and Update, which have no NavAgent3D twin here. The path result's static
// constructor alone opens its own frame.
brennik::Vec3 NavAgent_get_AgentPosition(bk::BkVm& vm, scr::NavAgent* self) {
  return fwd::Instance<&api::NavAgent_get_AgentPosition>(vm, meth::NavAgent_get_AgentPosition, self);
}

// The id is read afresh on each call, so a caller that wants to notice a change must keep the
// earlier value and compare.
int32_t NavAgent_get_MapIterationId(bk::BkVm& vm, scr::NavAgent* self) {
  return fwd::Instance<&api::NavAgent_get_MapIterationId>(vm, meth::NavAgent_get_MapIterationId, self);
}

// The query goes along by value after the two points. The result is typed only as an object
// header, so the caller must know which class to treat it as.
bk::ObjectHeader* NavAgent_QueryPath(bk::BkVm& vm, scr::NavAgent* self, brennik::Vec3 from, brennik::Vec3 to,
                                     scr::NavPathQuery query) {
  return fwd::Instance<&api::NavAgent_QueryPath>(vm, meth::NavAgent_QueryPath, self, from, to, query);
}

// The result stays a double, while Update takes its step as a Float32. Narrowing it would cost
// precision: near 100000 neighbouring floats are 1/128, about 0.0078, apart.
double NavAgent_get_Now(bk::BkVm& vm, scr::NavAgent* self) {
  return fwd::Instance<&api::NavAgent_get_Now>(vm, meth::NavAgent_get_Now, self);
}

rt::Float32 NavAgent_Distance(bk::BkVm& vm, scr::NavAgent* self, brennik::Vec3 from, brennik::Vec3 to) {
  return fwd::Instance<&api::NavAgent_Distance>(vm, meth::NavAgent_Distance, self, from, to);
}

// The point to project comes first, then the two ends of the segment. All three are Vec3, so a
// wrong order would still match the signature.
brennik::Vec3 NavAgent_ClosestPointOnSegment(bk::BkVm& vm, scr::NavAgent* self, brennik::Vec3 point,
                                             brennik::Vec3 start, brennik::Vec3 end) {
  return fwd::Instance<&api::NavAgent_ClosestPointOnSegment>(vm, meth::NavAgent_ClosestPointOnSegment, self, point,
                                                             start, end);
}

// The colour is a Vec3 like the two end points, not a Color, so only its place at the end tells it
// apart.
void NavAgent_DrawLine(bk::BkVm& vm, scr::NavAgent* self, brennik::Vec3 from, brennik::Vec3 to, brennik::Vec3 color) {
  fwd::Instance<&api::NavAgent_DrawLine>(vm, meth::NavAgent_DrawLine, self, from, to, color);
}

void NavAgent_DrawRadius(bk::BkVm& vm, scr::NavAgent* self, brennik::Vec3 center, rt::Float32 radius,
                         brennik::Vec3 color) {
  fwd::Instance<&api::NavAgent_DrawRadius>(vm, meth::NavAgent_DrawRadius, self, center, radius, color);
}

void NavAgent_OnEnable(bk::BkVm& vm, scr::NavAgent* self) {
  fwd::Instance<&api::NavAgent_OnEnable>(vm, meth::NavAgent_OnEnable, self);
}

void NavAgent_OnDisable(bk::BkVm& vm, scr::NavAgent* self) {
  fwd::Instance<&api::NavAgent_OnDisable>(vm, meth::NavAgent_OnDisable, self);
}

void NavAgent_OnDestroy(bk::BkVm& vm, scr::NavAgent* self) {
  fwd::Instance<&api::NavAgent_OnDestroy>(vm, meth::NavAgent_OnDestroy, self);
}

void NavAgent_Update(bk::BkVm& vm, scr::NavAgent* self, rt::Float32 dt) {
  fwd::Instance<&api::NavAgent_Update>(vm, meth::NavAgent_Update, self, dt);
}

// The kit registry's two NavAgent factories take this function's address and run it on a new
// instance, so it must keep the plain shape of VM and self with no further parameters.
void NavAgent_ctor(bk::BkVm& vm, scr::NavAgent* self) {
  fwd::Instance<&api::NavAgent_ctor>(vm, meth::NavAgent_ctor, self);
}

brennik::Vec3 NavAgent3D_get_AgentPosition(bk::BkVm& vm, scr::NavAgent3D* self) {
  return fwd::Instance<&api::NavAgent3D_get_AgentPosition>(vm, meth::NavAgent3D_get_AgentPosition, self);
}

int32_t NavAgent3D_get_MapIterationId(bk::BkVm& vm, scr::NavAgent3D* self) {
  return fwd::Instance<&api::NavAgent3D_get_MapIterationId>(vm, meth::NavAgent3D_get_MapIterationId, self);
}

void NavAgent3D_OnEnable(bk::BkVm& vm, scr::NavAgent3D* self) {
  fwd::Instance<&api::NavAgent3D_OnEnable>(vm, meth::NavAgent3D_OnEnable, self);
}

bk::ObjectHeader* NavAgent3D_QueryPath(bk::BkVm& vm, scr::NavAgent3D* self, brennik::Vec3 from, brennik::Vec3 to,
                                       scr::NavPathQuery query) {
  // Same argument order as NavAgent_QueryPath, but with the 3D engine function and method id. The
  // two names must agree, or the call would be made under the other agent's method.
  return fwd::Instance<&api::NavAgent3D_QueryPath>(vm, meth::NavAgent3D_QueryPath, self, from, to, query);
}

rt::Float32 NavAgent3D_Distance(bk::BkVm& vm, scr::NavAgent3D* self, brennik::Vec3 from, brennik::Vec3 to) {
  return fwd::Instance<&api::NavAgent3D_Distance>(vm, meth::NavAgent3D_Distance, self, from, to);
}

brennik::Vec3 NavAgent3D_ClosestPointOnSegment(bk::BkVm& vm, scr::NavAgent3D* self, brennik::Vec3 point,
                                               brennik::Vec3 start, brennik::Vec3 end) {
  return fwd::Instance<&api::NavAgent3D_ClosestPointOnSegment>(vm, meth::NavAgent3D_ClosestPointOnSegment, self, point,
                                                               start, end);
}

void NavAgent3D_DrawLine(bk::BkVm& vm, scr::NavAgent3D* self, brennik::Vec3 from, brennik::Vec3 to,
                         brennik::Vec3 color) {
  fwd::Instance<&api::NavAgent3D_DrawLine>(vm, meth::NavAgent3D_DrawLine, self, from, to, color);
}

void NavAgent3D_DrawRadius(bk::BkVm& vm, scr::NavAgent3D* self, brennik::Vec3 center, rt::Float32 radius,
                           brennik::Vec3 color) {
  fwd::Instance<&api::NavAgent3D_DrawRadius>(vm, meth::NavAgent3D_DrawRadius, self, center, radius, color);
}

// Also run by the registry's factories, so the VM and self must stay its only parameters.
void NavAgent3D_ctor(bk::BkVm& vm, scr::NavAgent3D* self) {
  fwd::Instance<&api::NavAgent3D_ctor>(vm, meth::NavAgent3D_ctor, self);
}

// Three untyped objects stand in a row: path, corners, areas. The compiler cannot tell them apart,
// so callers must keep this order. The completeness flag travels as an int32_t and is passed on as
// it came.
void NavPathResult_ctor(bk::BkVm& vm, scr::NavPathResult* self, bk::ObjectHeader* path, bk::ObjectHeader* corners,
                        bk::ObjectHeader* areas, rt::Float32 length, int32_t complete) {
  fwd::Instance<&api::NavPathResult_ctor>(vm, meth::NavPathResult_ctor, self, path, corners, areas, length, complete);
}

void NavPathResult_cctor(bk::BkVm& vm) {
  // StoreResult takes no method id, so the frame is opened here before the one static, Empty, is
  // filled.
  rt::Frame frame(vm, meth::NavPathResult_cctor);
  fwd::StoreResult<&api::NavPathResult_Empty>(vm, rt::StaticSlot<st::NavPathResult_Empty>());
}

}  // namespace orv::bodies
