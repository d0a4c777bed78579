// The engine functions behind the gameplay kit and the navigation agents.
// No game code relies on their effect: each records its call and returns
// the neutral value its group names (false, 0, (0, 0, 0), a null Value), or
// the result a test programmed.
#pragma once

#include <cstdint>

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

// The engine's outcome of one movement step.
struct MoveResult {
  // The empty braces on both vectors and the 0 below make a plain MoveResult{} read as no
  // position, no velocity and not blocked.
  Vec3 position{};
  Vec3 velocity{};
  // A flag held as a 32-bit integer, not a bool, so test it against 0 and keep its width when
  // changing the record.
  int32_t blocked = 0;
};

// The engine's path-query options.
struct NavPathQuery {
  // A default query is zero in all three fields. It is passed by value, so set the fields before
  // the call; later changes do not reach a query already made.
  float maxDistance = 0;
  int32_t areaMask = 0;
  int32_t allowPartial = 0;
};

// ---- gameplay kit ----
void AIBehaviourController_Start(BkVm& vm, Self self);
void AIBehaviourController_OnTargetDetected(Self self, Value target);
void AIBehaviourController_OnTargetLost(Self self);
void AIBehaviourController_Update(BkVm& vm, Self self, float dt);
void ChasePursueAIBehaviourController_UpdateBehavior(BkVm& vm, Self self, float dt);
void ChasePursueAIBehaviourController_ctor(BkVm& vm, Self self);
void CompositeStateMachineAIBehaviourController_Start(BkVm& vm, Self self);
void CompositeStateMachineAIBehaviourController_UpdateBehavior(BkVm& vm, Self self, float dt);
void CompositeStateMachineAIBehaviourController_PerformAttack(Self self, Value target);
void CompositeStateMachineAIBehaviourController_ctor(BkVm& vm, Self self);
void GuardSentryAIBehaviourController_UpdateBehavior(BkVm& vm, Self self, float dt);
void GuardSentryAIBehaviourController_OnAlert(Self self);
void GuardSentryAIBehaviourController_ctor(BkVm& vm, Self self);
void PatrolAIBehaviourController_UpdateBehavior(BkVm& vm, Self self, float dt);
void PatrolAIBehaviourController_ctor(BkVm& vm, Self self);
void CharacterController2D_ctor(BkVm& vm, Self self);
void CharacterController2D_set_DesiredMoveDirection(BkVm& vm, Self self, Vec2 direction);
// The neutral answer is false, so a caller that asks before moving stays where it is until a test
// programs true. Unlike the grid-snapped variant it takes no vm, so one function pointer type
// cannot serve both.
bool CharacterController2D_CanMove(Self self, Vec3 from, Vec3 to);
void CharacterController2D_OnInteract(Self self, Value other);
void CharacterController2D_FixedUpdate(BkVm& vm, Self self, float dt);
void CharacterController2D_Update(Self self, float dt);
void FreeTopDownCharacterController_ResolveMovement(BkVm& vm, Self self, float dt);
void FreeTopDownCharacterController_ctor(BkVm& vm, Self self);
bool GridSnappedTopDownCharacterController_CanMove(BkVm& vm, Self self, Vec3 from, Vec3 to);
void GridSnappedTopDownCharacterController_ResolveMovement(BkVm& vm, Self self, float dt);
void GridSnappedTopDownCharacterController_ctor(BkVm& vm, Self self);
void Platformer2DCharacterController_ResolveMovement(BkVm& vm, Self self, float dt);
void Platformer2DCharacterController_ctor(BkVm& vm, Self self);
void TwinStickCharacterController_ResolveMovement(BkVm& vm, Self self, float dt);
void TwinStickCharacterController_ctor(BkVm& vm, Self self);
void DetachedCameraController_Start(BkVm& vm, Self self);
void DetachedCameraController_Update(BkVm& vm, Self self, float dt);
void DetachedCameraController_ctor(BkVm& vm, Self self);
void DialogueRunner_Update(BkVm& vm, Self self, float dt);
void DialogueRunner_ctor(BkVm& vm, Self self);
void DialogueDatabase_ctor(BkVm& vm, Self self);
void DialogueNode_ctor(BkVm& vm, Self self);
void DialogueChoice_ctor(BkVm& vm, Self self);
void Projectile_Update(BkVm& vm, Self self, float dt);
void Projectile_FixedUpdate(BkVm& vm, Self self, float dt);
void Projectile_OnTriggerEnter(BkVm& vm, Self self, Value other);
void Projectile_ctor(BkVm& vm, Self self);
void StatusEffectController_Update(BkVm& vm, Self self, float dt);
void StatusEffectController_ctor(BkVm& vm, Self self);
void TextLocalizer_Awake(BkVm& vm, Self self);
void TextLocalizer_OnDestroy(BkVm& vm, Self self);
void TextLocalizer_ctor(BkVm& vm, Self self);
void TextLocalizer_Apply(BkVm& vm, Self self);
void WaveSpawner_Start(BkVm& vm, Self self);
void WaveSpawner_Update(BkVm& vm, Self self, float dt);
void WaveSpawner_ctor(BkVm& vm, Self self);
// The neutral result is a null Value, not an empty text, so check it before using it as a string.
Value MoveResult_ToString(BkVm& vm, MoveResult value);

// Kit members without a body, which the field reflection and the
// connectable-method invokers call themselves.
void Platformer2DCharacterController_RequestJump(BkVm& vm, Self self);
void Platformer2DCharacterController_EndJumpEarly(BkVm& vm, Self self);
void TwinStickCharacterController_SetDesiredAimDirection(BkVm& vm, Self self, Vec2 direction);
void DetachedCameraController_Activate(BkVm& vm, Self self);
void DialogueRunner_Advance(BkVm& vm, Self self);
void DialogueRunner_ChooseOption(BkVm& vm, Self self, int32_t option);
// Neutral false means that an effect is reported absent whatever was done to the controller
// before. Remove returns nothing, so it cannot tell a caller whether there was anything to remove.
bool StatusEffectController_HasEffect(BkVm& vm, Self self, Value effect);
void StatusEffectController_Remove(BkVm& vm, Self self, Value effect);
// Without a programmed result this gives a null Value even for a key that exists, so a caller
// needs its own fallback text.
Value TextLocalizer_TextFor(BkVm& vm, Self self, Value key);

// ---- navigation ----
Vec3 NavAgent_get_AgentPosition(BkVm& vm, Self self);
// The neutral id is 0 on each call, so code that compares it with a remembered id sees no map
// change unless a test programs one.
uint32_t NavAgent_get_MapIterationId(BkVm& vm, Self self);
// A null Value is the neutral result, so test for it before reading a path from the answer.
Value NavAgent_QueryPath(BkVm& vm, Self self, Vec3 from, Vec3 to, NavPathQuery query);
// A double, while the step times are floats: at 131072 seconds neighbouring floats lie 1/64 second
// apart, too coarse for short intervals. The neutral 0 makes time stand still, so a wait measured
// with it does not run out.
double NavAgent_get_Now(BkVm& vm, Self self);
// The neutral 0 makes any two points look equally near: from (0, 0, 0) to (3, 4, 0) it gives 0,
// not 5, and an arrival check passes at once.
float NavAgent_Distance(Self self, Vec3 from, Vec3 to);
// The neutral (0, 0, 0) need not lie on the segment: for one from (1, 0, 0) to (3, 0, 0) it is
// outside.
Vec3 NavAgent_ClosestPointOnSegment(Self self, Vec3 point, Vec3 start, Vec3 end);
void NavAgent_DrawLine(Self self, Vec3 from, Vec3 to, Vec3 color);
void NavAgent_DrawRadius(Self self, Vec3 center, float radius, Vec3 color);
void NavAgent_OnEnable(BkVm& vm, Self self);
void NavAgent_OnDisable(BkVm& vm, Self self);
void NavAgent_OnDestroy(BkVm& vm, Self self);
void NavAgent_Update(BkVm& vm, Self self, float dt);
void NavAgent_ctor(BkVm& vm, Self self);
Vec3 NavAgent3D_get_AgentPosition(BkVm& vm, Self self);
uint32_t NavAgent3D_get_MapIterationId(BkVm& vm, Self self);
void NavAgent3D_OnEnable(BkVm& vm, Self self);
Value NavAgent3D_QueryPath(BkVm& vm, Self self, Vec3 from, Vec3 to, NavPathQuery query);
// Takes the vm, which NavAgent_Distance does not, so the two cannot share a function pointer type.
float NavAgent3D_Distance(BkVm& vm, Self self, Vec3 from, Vec3 to);
Vec3 NavAgent3D_ClosestPointOnSegment(Self self, Vec3 point, Vec3 start, Vec3 end);
void NavAgent3D_DrawLine(Self self, Vec3 from, Vec3 to, Vec3 color);
void NavAgent3D_DrawRadius(Self self, Vec3 center, float radius, Vec3 color);
void NavAgent3D_ctor(BkVm& vm, Self self);
// Length and completeness come as separate arguments beside the corners, so the caller has to keep
// them consistent with each other.
void NavPathResult_ctor(BkVm& vm, Self self, Value path, Value corners, Value areas, float length, bool complete);
Value NavPathResult_Empty(BkVm& vm);

// Navigation members without a body.
Vec3 NavAgent_get_TargetPosition(BkVm& vm, Self self);
// Recording the call is all that happens to the target: after setting (4, 0, 2), the getter still
// gives (0, 0, 0) unless a test programmed it.
void NavAgent_set_TargetPosition(BkVm& vm, Self self, Vec3 target);
// The neutral (0, 0, 0) is also a valid place, so a caller cannot tell "no next point" from the
// origin by the value alone.
Vec3 NavAgent_GetNextPathPosition(BkVm& vm, Self self);
// The desired velocity is not passed through: (0, 0, 5) comes back as (0, 0, 0), so a mover that
// applies the result stands still.
Vec3 NavAgent_ResolveVelocity(BkVm& vm, Self self, Vec3 desired);

}  // namespace brennik::bkscript::api
