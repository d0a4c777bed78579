// The engine functions behind the gameplay kit and the navigation agents:
// each records its call and returns its neutral value (api_kit.hpp).
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/api_kit_components.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

// Functions that are given a vm pass it on to Enter; the others use the overload without one. The
// string is the function's own name, and where there is a result the same string is given to
// ResultOr, so a rename has to change both.
EngineCallLog& Calls() { return EngineCallLog::Instance(); }

}  // namespace

// ---- gameplay kit ----

void AIBehaviourController_Start(BkVm& vm, Self self) { Calls().Enter(vm, "AIBehaviourController_Start", {self}); }
// The caller supplies no vm here, so only the name and the arguments are entered. The target is
// not kept for a later OnTargetLost.
void AIBehaviourController_OnTargetDetected(Self self, Value target) {
  Calls().Enter("AIBehaviourController_OnTargetDetected", {self, target});
}
void AIBehaviourController_OnTargetLost(Self self) { Calls().Enter("AIBehaviourController_OnTargetLost", {self}); }
// Calls none of the UpdateBehavior functions below; each of them is logged only when it is called
// itself.
void AIBehaviourController_Update(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "AIBehaviourController_Update", {self, dt});
}
void ChasePursueAIBehaviourController_UpdateBehavior(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "ChasePursueAIBehaviourController_UpdateBehavior", {self, dt});
}
// This constructor does more than record: once its call is entered, the object is handed to
// KitComponent_SetInitialValues.
void ChasePursueAIBehaviourController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "ChasePursueAIBehaviourController_ctor", {self});
  // The helper is told only the vm and the object, not which class is being built, so the same
  // line serves the other constructors that set initial values.
  KitComponent_SetInitialValues(vm, self);
}
// Does not go on to AIBehaviourController_Start, so one call leaves one entry from here, under
// this name.
void CompositeStateMachineAIBehaviourController_Start(BkVm& vm, Self self) {
  Calls().Enter(vm, "CompositeStateMachineAIBehaviourController_Start", {self});
}
void CompositeStateMachineAIBehaviourController_UpdateBehavior(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "CompositeStateMachineAIBehaviourController_UpdateBehavior", {self, dt});
}
// The target is recorded as it came, with no check that it is an object, and nothing is done to
// it.
void CompositeStateMachineAIBehaviourController_PerformAttack(Self self, Value target) {
  Calls().Enter("CompositeStateMachineAIBehaviourController_PerformAttack", {self, target});
}
void CompositeStateMachineAIBehaviourController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "CompositeStateMachineAIBehaviourController_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
void GuardSentryAIBehaviourController_UpdateBehavior(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "GuardSentryAIBehaviourController_UpdateBehavior", {self, dt});
}
// Takes no dt and no vm; the alert changes no state that
// GuardSentryAIBehaviourController_UpdateBehavior could read here.
void GuardSentryAIBehaviourController_OnAlert(Self self) {
  Calls().Enter("GuardSentryAIBehaviourController_OnAlert", {self});
}
void GuardSentryAIBehaviourController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "GuardSentryAIBehaviourController_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
void PatrolAIBehaviourController_UpdateBehavior(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "PatrolAIBehaviourController_UpdateBehavior", {self, dt});
}
void PatrolAIBehaviourController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "PatrolAIBehaviourController_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
// Records only. The FreeTopDown, GridSnapped, Platformer2D and TwinStick constructors below also
// set initial values, and they do not call this one.
void CharacterController2D_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "CharacterController2D_ctor", {self}); }
// The direction is not stored on the object. It can be found only among the logged arguments, and
// the ResolveMovement functions below take nothing from it.
void CharacterController2D_set_DesiredMoveDirection(BkVm& vm, Self self, Vec2 direction) {
  Calls().Enter(vm, "CharacterController2D_set_DesiredMoveDirection", {self, direction});
}
// The two points are not compared: unless a result is programmed, a move is refused even where
// from equals to.
bool CharacterController2D_CanMove(Self self, Vec3 from, Vec3 to) {
  Calls().Enter("CharacterController2D_CanMove", {self, from, to});
  return ResultOr("CharacterController2D_CanMove", false);
}
void CharacterController2D_OnInteract(Self self, Value other) {
  Calls().Enter("CharacterController2D_OnInteract", {self, other});
}
void CharacterController2D_FixedUpdate(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "CharacterController2D_FixedUpdate", {self, dt});
}
// Takes no vm, unlike CharacterController2D_FixedUpdate, so the two use different overloads of
// Enter.
void CharacterController2D_Update(Self self, float dt) { Calls().Enter("CharacterController2D_Update", {self, dt}); }
// Works out no movement and writes no position; dt goes no further than the log.
void FreeTopDownCharacterController_ResolveMovement(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "FreeTopDownCharacterController_ResolveMovement", {self, dt});
}
void FreeTopDownCharacterController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "FreeTopDownCharacterController_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
// Has a result name of its own, so a result meant for this class has to be programmed under it and
// not under CharacterController2D_CanMove.
bool GridSnappedTopDownCharacterController_CanMove(BkVm& vm, Self self, Vec3 from, Vec3 to) {
  Calls().Enter(vm, "GridSnappedTopDownCharacterController_CanMove", {self, from, to});
  return ResultOr("GridSnappedTopDownCharacterController_CanMove", false);
}
void GridSnappedTopDownCharacterController_ResolveMovement(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "GridSnappedTopDownCharacterController_ResolveMovement", {self, dt});
}
void GridSnappedTopDownCharacterController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "GridSnappedTopDownCharacterController_ctor", {self});
  // Comes after Enter, as in the other constructors of this kind, so the call is recorded before
  // the object is changed.
  KitComponent_SetInitialValues(vm, self);
}
void Platformer2DCharacterController_ResolveMovement(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "Platformer2DCharacterController_ResolveMovement", {self, dt});
}
void Platformer2DCharacterController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "Platformer2DCharacterController_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
void TwinStickCharacterController_ResolveMovement(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "TwinStickCharacterController_ResolveMovement", {self, dt});
}
void TwinStickCharacterController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "TwinStickCharacterController_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
// Starting does not activate the camera: DetachedCameraController_Activate is a separate call with
// a separate entry.
void DetachedCameraController_Start(BkVm& vm, Self self) {
  Calls().Enter(vm, "DetachedCameraController_Start", {self});
}
void DetachedCameraController_Update(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "DetachedCameraController_Update", {self, dt});
}
void DetachedCameraController_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "DetachedCameraController_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
// Does not advance the dialogue, however large dt is; DialogueRunner_Advance is not called from
// here.
void DialogueRunner_Update(BkVm& vm, Self self, float dt) { Calls().Enter(vm, "DialogueRunner_Update", {self, dt}); }
void DialogueRunner_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "DialogueRunner_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
// This constructor and the next two, for the node and the choice, leave the object's fields as
// they are, whereas DialogueRunner_ctor sets initial values.
void DialogueDatabase_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "DialogueDatabase_ctor", {self}); }
void DialogueNode_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "DialogueNode_ctor", {self}); }
void DialogueChoice_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "DialogueChoice_ctor", {self}); }
void Projectile_Update(BkVm& vm, Self self, float dt) { Calls().Enter(vm, "Projectile_Update", {self, dt}); }
// Entered under a different name from Projectile_Update, so the log tells frame steps from fixed
// steps.
void Projectile_FixedUpdate(BkVm& vm, Self self, float dt) { Calls().Enter(vm, "Projectile_FixedUpdate", {self, dt}); }
// The other object is only logged, so the projectile is neither stopped nor removed by the
// contact.
void Projectile_OnTriggerEnter(BkVm& vm, Self self, Value other) {
  Calls().Enter(vm, "Projectile_OnTriggerEnter", {self, other});
}
void StatusEffectController_Update(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "StatusEffectController_Update", {self, dt});
}
// Sets no initial values, so a script that reads the object's fields afterwards gets nothing from
// this call.
void StatusEffectController_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "StatusEffectController_ctor", {self}); }
// Does not call TextLocalizer_Apply; an entry for that appears only when it is called directly.
void TextLocalizer_Awake(BkVm& vm, Self self) { Calls().Enter(vm, "TextLocalizer_Awake", {self}); }
void TextLocalizer_OnDestroy(BkVm& vm, Self self) { Calls().Enter(vm, "TextLocalizer_OnDestroy", {self}); }
void TextLocalizer_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "TextLocalizer_ctor", {self});
  KitComponent_SetInitialValues(vm, self);
}
void TextLocalizer_Apply(BkVm& vm, Self self) { Calls().Enter(vm, "TextLocalizer_Apply", {self}); }
void WaveSpawner_Start(BkVm& vm, Self self) { Calls().Enter(vm, "WaveSpawner_Start", {self}); }
void WaveSpawner_Update(BkVm& vm, Self self, float dt) { Calls().Enter(vm, "WaveSpawner_Update", {self, dt}); }
// Like StatusEffectController_ctor, this one leaves out the KitComponent_SetInitialValues step.
void WaveSpawner_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "WaveSpawner_ctor", {self}); }
Value MoveResult_ToString(BkVm& vm, MoveResult value) {
  // The MoveResult is wrapped by CallArg::Opaque to go into the argument list, while objects,
  // numbers and vectors are listed directly.
  Calls().Enter(vm, "MoveResult_ToString", {CallArg::Opaque(value)});
  // The neutral value is a default Value; no script string is made for the result.
  return ResultOr("MoveResult_ToString", Value{});
}

// Keeps no pending jump, so Platformer2DCharacterController_EndJumpEarly can be called with or
// without a request before it.
void Platformer2DCharacterController_RequestJump(BkVm& vm, Self self) {
  Calls().Enter(vm, "Platformer2DCharacterController_RequestJump", {self});
}
void Platformer2DCharacterController_EndJumpEarly(BkVm& vm, Self self) {
  Calls().Enter(vm, "Platformer2DCharacterController_EndJumpEarly", {self});
}
void TwinStickCharacterController_SetDesiredAimDirection(BkVm& vm, Self self, Vec2 direction) {
  Calls().Enter(vm, "TwinStickCharacterController_SetDesiredAimDirection", {self, direction});
}
void DetachedCameraController_Activate(BkVm& vm, Self self) {
  Calls().Enter(vm, "DetachedCameraController_Activate", {self});
}
void DialogueRunner_Advance(BkVm& vm, Self self) { Calls().Enter(vm, "DialogueRunner_Advance", {self}); }
// The option is not checked against any list of choices: -1 is recorded just as 0 is.
void DialogueRunner_ChooseOption(BkVm& vm, Self self, int32_t option) {
  Calls().Enter(vm, "DialogueRunner_ChooseOption", {self, option});
}
// Nothing is remembered between calls, so the answer does not depend on earlier calls of
// StatusEffectController_Remove; a test that needs true has to program it.
bool StatusEffectController_HasEffect(BkVm& vm, Self self, Value effect) {
  Calls().Enter(vm, "StatusEffectController_HasEffect", {self, effect});
  return ResultOr("StatusEffectController_HasEffect", false);
}
void StatusEffectController_Remove(BkVm& vm, Self self, Value effect) {
  Calls().Enter(vm, "StatusEffectController_Remove", {self, effect});
}
// The key is not looked up, nor is it handed back as the text when no result is programmed.
Value TextLocalizer_TextFor(BkVm& vm, Self self, Value key) {
  Calls().Enter(vm, "TextLocalizer_TextFor", {self, key});
  return ResultOr("TextLocalizer_TextFor", Value{});
}

// ---- navigation ----

Vec3 NavAgent_get_AgentPosition(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent_get_AgentPosition", {self});
  return ResultOr("NavAgent_get_AgentPosition", Vec3{});
}
uint32_t NavAgent_get_MapIterationId(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent_get_MapIterationId", {self});
  // The literal is typed so that the neutral value is a uint32_t like the return type and not an
  // int. A caller that compares ids to notice a changed map sees the same 0 each time unless a
  // result is programmed.
  return ResultOr("NavAgent_get_MapIterationId", uint32_t{0});
}
Value NavAgent_QueryPath(BkVm& vm, Self self, Vec3 from, Vec3 to, NavPathQuery query) {
  // The query is a struct and goes in through CallArg::Opaque; the two points are listed as they
  // are.
  Calls().Enter(vm, "NavAgent_QueryPath", {self, from, to, CallArg::Opaque(query)});
  return ResultOr("NavAgent_QueryPath", Value{});
}
double NavAgent_get_Now(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent_get_Now", {self});
  // The clock stands still at 0.0, so the time between two readings is 0 unless a result is
  // programmed.
  return ResultOr("NavAgent_get_Now", 0.0);
}
// Measures nothing: from (0, 0, 0) to (3, 4, 0) the neutral answer is 0, not 5.
float NavAgent_Distance(Self self, Vec3 from, Vec3 to) {
  Calls().Enter("NavAgent_Distance", {self, from, to});
  return ResultOr("NavAgent_Distance", 0.0f);
}
// No projection is done, so the neutral Vec3{} need not lie on the segment from start to end.
Vec3 NavAgent_ClosestPointOnSegment(Self self, Vec3 point, Vec3 start, Vec3 end) {
  Calls().Enter("NavAgent_ClosestPointOnSegment", {self, point, start, end});
  return ResultOr("NavAgent_ClosestPointOnSegment", Vec3{});
}
// Draws nothing. The color is a Vec3 here, not the Color type.
void NavAgent_DrawLine(Self self, Vec3 from, Vec3 to, Vec3 color) {
  Calls().Enter("NavAgent_DrawLine", {self, from, to, color});
}
void NavAgent_DrawRadius(Self self, Vec3 center, float radius, Vec3 color) {
  Calls().Enter("NavAgent_DrawRadius", {self, center, radius, color});
}
void NavAgent_OnEnable(BkVm& vm, Self self) { Calls().Enter(vm, "NavAgent_OnEnable", {self}); }
// Disabling and destroying are recorded apart; neither function calls the other.
void NavAgent_OnDisable(BkVm& vm, Self self) { Calls().Enter(vm, "NavAgent_OnDisable", {self}); }
void NavAgent_OnDestroy(BkVm& vm, Self self) { Calls().Enter(vm, "NavAgent_OnDestroy", {self}); }
void NavAgent_Update(BkVm& vm, Self self, float dt) { Calls().Enter(vm, "NavAgent_Update", {self, dt}); }
// The NavAgent3D functions do not forward to their NavAgent namesakes, so results have to be
// programmed for each class under its own name.
Vec3 NavAgent3D_get_AgentPosition(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent3D_get_AgentPosition", {self});
  return ResultOr("NavAgent3D_get_AgentPosition", Vec3{});
}
uint32_t NavAgent3D_get_MapIterationId(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent3D_get_MapIterationId", {self});
  return ResultOr("NavAgent3D_get_MapIterationId", uint32_t{0});
}
void NavAgent3D_OnEnable(BkVm& vm, Self self) { Calls().Enter(vm, "NavAgent3D_OnEnable", {self}); }
Value NavAgent3D_QueryPath(BkVm& vm, Self self, Vec3 from, Vec3 to, NavPathQuery query) {
  Calls().Enter(vm, "NavAgent3D_QueryPath", {self, from, to, CallArg::Opaque(query)});
  return ResultOr("NavAgent3D_QueryPath", Value{});
}
// Takes a vm, which NavAgent_Distance does not; the neutral answer is the same 0.0f.
float NavAgent3D_Distance(BkVm& vm, Self self, Vec3 from, Vec3 to) {
  Calls().Enter(vm, "NavAgent3D_Distance", {self, from, to});
  return ResultOr("NavAgent3D_Distance", 0.0f);
}
Vec3 NavAgent3D_ClosestPointOnSegment(Self self, Vec3 point, Vec3 start, Vec3 end) {
  Calls().Enter("NavAgent3D_ClosestPointOnSegment", {self, point, start, end});
  return ResultOr("NavAgent3D_ClosestPointOnSegment", Vec3{});
}
void NavAgent3D_DrawLine(Self self, Vec3 from, Vec3 to, Vec3 color) {
  Calls().Enter("NavAgent3D_DrawLine", {self, from, to, color});
}
void NavAgent3D_DrawRadius(Self self, Vec3 center, float radius, Vec3 color) {
  Calls().Enter("NavAgent3D_DrawRadius", {self, center, radius, color});
}
// The path, corners, areas, length and completeness are not stored on the object. They are logged
// in the order of the signature, after self.
void NavPathResult_ctor(BkVm& vm, Self self, Value path, Value corners, Value areas, float length, bool complete) {
  Calls().Enter(vm, "NavPathResult_ctor", {self, path, corners, areas, length, complete});
}

Value NavPathResult_Empty(BkVm& vm) {
  Calls().Enter(vm, "NavPathResult_Empty", {});
  // Makes no result object: the neutral answer is a default Value, and NavPathResult_ctor is not
  // called.
  return ResultOr("NavPathResult_Empty", Value{});
}

Vec3 NavAgent_GetNextPathPosition(BkVm& vm, Self self) {
  Calls().Enter(vm, "NavAgent_GetNextPathPosition", {self});
  return ResultOr("NavAgent_GetNextPathPosition", Vec3{});
}
// The desired velocity is not passed through: (1, 0, 0) goes in and Vec3{} comes out. A test in
// which an agent should move by this result has to program one.
Vec3 NavAgent_ResolveVelocity(BkVm& vm, Self self, Vec3 desired) {
  Calls().Enter(vm, "NavAgent_ResolveVelocity", {self, desired});
  return ResultOr("NavAgent_ResolveVelocity", Vec3{});
}

}  // namespace brennik::bkscript::api
