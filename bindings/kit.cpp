// The gameplay kit: AI and character controllers, the camera controller,
// dialogue, projectiles, status effects, the text localizer and the wave
// spawner. Every body forwards; several kit functions take no VM, and their
// bodies still link a frame and check the receiver.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "bindings/forwarding.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;

// Connects the gameplay kit's script members to their engine functions, with all game logic left
// on the engine side. A call enters with the script object, links a frame, has its receiver
// checked and its arguments converted, and leaves through one engine function named after the same
// member. Bodies never call each other, so a derived controller's member does not pass through the
// base controller's body on the way. MoveResult_ToString is the exception in form, since its
// receiver is a value and not an object.
void AIBehaviourController_Start(bk::BkVm& vm, scr::AIBehaviourController* self) {
  fwd::Instance<&api::AIBehaviourController_Start>(vm, meth::AIBehaviourController_Start, self);
}

// A null target is not stopped here; it reaches the engine function, as a tag 0 Value if the
// parameter is a Value.
void AIBehaviourController_OnTargetDetected(bk::BkVm& vm, scr::AIBehaviourController* self, bk::ObjectHeader* target) {
  fwd::Instance<&api::AIBehaviourController_OnTargetDetected>(vm, meth::AIBehaviourController_OnTargetDetected, self,
                                                              target);
}

// Carries no target, so the engine function learns from this call just which controller is
// concerned.
void AIBehaviourController_OnTargetLost(bk::BkVm& vm, scr::AIBehaviourController* self) {
  fwd::Instance<&api::AIBehaviourController_OnTargetLost>(vm, meth::AIBehaviourController_OnTargetLost, self);
}

void AIBehaviourController_Update(bk::BkVm& vm, scr::AIBehaviourController* self, rt::Float32 dt) {
  fwd::Instance<&api::AIBehaviourController_Update>(vm, meth::AIBehaviourController_Update, self, dt);
}

// The chase, composite, guard and patrol controllers each have an UpdateBehavior body with its own
// engine function, so changing one leaves the other three alone.
void ChasePursueAIBehaviourController_UpdateBehavior(bk::BkVm& vm, scr::ChasePursueAIBehaviourController* self,
                                                     rt::Float32 dt) {
  fwd::Instance<&api::ChasePursueAIBehaviourController_UpdateBehavior>(
      vm, meth::ChasePursueAIBehaviourController_UpdateBehavior, self, dt);
}

// The object exists before this runs; the engine function receives it as its receiver and this
// body returns nothing.
void ChasePursueAIBehaviourController_ctor(bk::BkVm& vm, scr::ChasePursueAIBehaviourController* self) {
  fwd::Instance<&api::ChasePursueAIBehaviourController_ctor>(vm, meth::ChasePursueAIBehaviourController_ctor, self);
}

// Does not go through AIBehaviourController_Start. Any set-up the two share has to happen inside
// the engine function called here.
void CompositeStateMachineAIBehaviourController_Start(bk::BkVm& vm,
                                                      scr::CompositeStateMachineAIBehaviourController* self) {
  fwd::Instance<&api::CompositeStateMachineAIBehaviourController_Start>(
      vm, meth::CompositeStateMachineAIBehaviourController_Start, self);
}

void CompositeStateMachineAIBehaviourController_UpdateBehavior(bk::BkVm& vm,
                                                               scr::CompositeStateMachineAIBehaviourController* self,
                                                               rt::Float32 dt) {
  fwd::Instance<&api::CompositeStateMachineAIBehaviourController_UpdateBehavior>(
      vm, meth::CompositeStateMachineAIBehaviourController_UpdateBehavior, self, dt);
}

// Two null cases behave differently: a null self raises before the engine is entered, while a null
// target is passed along.
void CompositeStateMachineAIBehaviourController_PerformAttack(bk::BkVm& vm,
                                                              scr::CompositeStateMachineAIBehaviourController* self,
                                                              bk::ObjectHeader* target) {
  fwd::Instance<&api::CompositeStateMachineAIBehaviourController_PerformAttack>(
      vm, meth::CompositeStateMachineAIBehaviourController_PerformAttack, self, target);
}

void CompositeStateMachineAIBehaviourController_ctor(bk::BkVm& vm,
                                                     scr::CompositeStateMachineAIBehaviourController* self) {
  fwd::Instance<&api::CompositeStateMachineAIBehaviourController_ctor>(
      vm, meth::CompositeStateMachineAIBehaviourController_ctor, self);
}

void GuardSentryAIBehaviourController_UpdateBehavior(bk::BkVm& vm, scr::GuardSentryAIBehaviourController* self,
                                                     rt::Float32 dt) {
  fwd::Instance<&api::GuardSentryAIBehaviourController_UpdateBehavior>(
      vm, meth::GuardSentryAIBehaviourController_UpdateBehavior, self, dt);
}

// Takes no argument beyond the receiver, so whatever the alert depends on must already be held by
// the controller or the engine.
void GuardSentryAIBehaviourController_OnAlert(bk::BkVm& vm, scr::GuardSentryAIBehaviourController* self) {
  fwd::Instance<&api::GuardSentryAIBehaviourController_OnAlert>(vm, meth::GuardSentryAIBehaviourController_OnAlert,
                                                                self);
}

void GuardSentryAIBehaviourController_ctor(bk::BkVm& vm, scr::GuardSentryAIBehaviourController* self) {
  fwd::Instance<&api::GuardSentryAIBehaviourController_ctor>(vm, meth::GuardSentryAIBehaviourController_ctor, self);
}

// The frame is linked before the receiver check, so a null-reference exception is raised while
// this method's own id is in the frame.
void PatrolAIBehaviourController_UpdateBehavior(bk::BkVm& vm, scr::PatrolAIBehaviourController* self, rt::Float32 dt) {
  fwd::Instance<&api::PatrolAIBehaviourController_UpdateBehavior>(vm, meth::PatrolAIBehaviourController_UpdateBehavior,
                                                                  self, dt);
}

void PatrolAIBehaviourController_ctor(bk::BkVm& vm, scr::PatrolAIBehaviourController* self) {
  fwd::Instance<&api::PatrolAIBehaviourController_ctor>(vm, meth::PatrolAIBehaviourController_ctor, self);
}

void CharacterController2D_ctor(bk::BkVm& vm, scr::CharacterController2D* self) {
  fwd::Instance<&api::CharacterController2D_ctor>(vm, meth::CharacterController2D_ctor, self);
}

// The direction is already in the engine's Vec2 type and needs no layout copy when the parameter
// is that same type. It is not normalized or clamped here.
void CharacterController2D_set_DesiredMoveDirection(bk::BkVm& vm, scr::CharacterController2D* self,
                                                    brennik::Vec2 direction) {
  fwd::Instance<&api::CharacterController2D_set_DesiredMoveDirection>(
      vm, meth::CharacterController2D_set_DesiredMoveDirection, self, direction);
}

// An engine bool is returned to the script as int32_t, 1 for true and 0 for false. The two points
// share one type, so swapping from and to would compile and ask about the opposite move.
int32_t CharacterController2D_CanMove(bk::BkVm& vm, scr::CharacterController2D* self, brennik::Vec3 from,
                                      brennik::Vec3 to) {
  return fwd::Instance<&api::CharacterController2D_CanMove>(vm, meth::CharacterController2D_CanMove, self, from, to);
}

// The receiver is checked first and the other object is converted afterwards; a null other does
// not raise in this body.
void CharacterController2D_OnInteract(bk::BkVm& vm, scr::CharacterController2D* self, bk::ObjectHeader* other) {
  fwd::Instance<&api::CharacterController2D_OnInteract>(vm, meth::CharacterController2D_OnInteract, self, other);
}

// FixedUpdate and Update are forwarded to separate engine functions with the dt they were given;
// this layer does no accumulating or scaling.
void CharacterController2D_FixedUpdate(bk::BkVm& vm, scr::CharacterController2D* self, rt::Float32 dt) {
  fwd::Instance<&api::CharacterController2D_FixedUpdate>(vm, meth::CharacterController2D_FixedUpdate, self, dt);
}

void CharacterController2D_Update(bk::BkVm& vm, scr::CharacterController2D* self, rt::Float32 dt) {
  fwd::Instance<&api::CharacterController2D_Update>(vm, meth::CharacterController2D_Update, self, dt);
}

// The free, grid-snapped, platformer and twin-stick controllers each forward ResolveMovement to a
// separate engine function, with dt as the sole argument; a movement result is not returned to the
// script.
void FreeTopDownCharacterController_ResolveMovement(bk::BkVm& vm, scr::FreeTopDownCharacterController* self,
                                                    rt::Float32 dt) {
  fwd::Instance<&api::FreeTopDownCharacterController_ResolveMovement>(
      vm, meth::FreeTopDownCharacterController_ResolveMovement, self, dt);
}

void FreeTopDownCharacterController_ctor(bk::BkVm& vm, scr::FreeTopDownCharacterController* self) {
  fwd::Instance<&api::FreeTopDownCharacterController_ctor>(vm, meth::FreeTopDownCharacterController_ctor, self);
}

// Has its own engine function and does not consult CharacterController2D_CanMove from here, so a
// rule changed for the general controller is not picked up through this body.
int32_t GridSnappedTopDownCharacterController_CanMove(bk::BkVm& vm, scr::GridSnappedTopDownCharacterController* self,
                                                      brennik::Vec3 from, brennik::Vec3 to) {
  return fwd::Instance<&api::GridSnappedTopDownCharacterController_CanMove>(
      vm, meth::GridSnappedTopDownCharacterController_CanMove, self, from, to);
}

// This body does not call the CanMove above; whether a step is permitted is not decided at this
// level.
void GridSnappedTopDownCharacterController_ResolveMovement(bk::BkVm& vm,
                                                           scr::GridSnappedTopDownCharacterController* self,
                                                           rt::Float32 dt) {
  fwd::Instance<&api::GridSnappedTopDownCharacterController_ResolveMovement>(
      vm, meth::GridSnappedTopDownCharacterController_ResolveMovement, self, dt);
}

void GridSnappedTopDownCharacterController_ctor(bk::BkVm& vm, scr::GridSnappedTopDownCharacterController* self) {
  fwd::Instance<&api::GridSnappedTopDownCharacterController_ctor>(vm, meth::GridSnappedTopDownCharacterController_ctor,
                                                                  self);
}

// A negative or zero dt is forwarded as it is, since no range is enforced before the engine call.
void Platformer2DCharacterController_ResolveMovement(bk::BkVm& vm, scr::Platformer2DCharacterController* self,
                                                     rt::Float32 dt) {
  fwd::Instance<&api::Platformer2DCharacterController_ResolveMovement>(
      vm, meth::Platformer2DCharacterController_ResolveMovement, self, dt);
}

void Platformer2DCharacterController_ctor(bk::BkVm& vm, scr::Platformer2DCharacterController* self) {
  fwd::Instance<&api::Platformer2DCharacterController_ctor>(vm, meth::Platformer2DCharacterController_ctor, self);
}

void TwinStickCharacterController_ResolveMovement(bk::BkVm& vm, scr::TwinStickCharacterController* self,
                                                  rt::Float32 dt) {
  fwd::Instance<&api::TwinStickCharacterController_ResolveMovement>(
      vm, meth::TwinStickCharacterController_ResolveMovement, self, dt);
}

// Template arguments name the engine function and the ordinary argument names the method id. The
// compiler does not compare the two, so both must be changed together when a body is copied.
void TwinStickCharacterController_ctor(bk::BkVm& vm, scr::TwinStickCharacterController* self) {
  fwd::Instance<&api::TwinStickCharacterController_ctor>(vm, meth::TwinStickCharacterController_ctor, self);
}

// Start takes no dt, so its engine function is called with the receiver, preceded by the VM if its
// parameter list begins with one.
void DetachedCameraController_Start(bk::BkVm& vm, scr::DetachedCameraController* self) {
  fwd::Instance<&api::DetachedCameraController_Start>(vm, meth::DetachedCameraController_Start, self);
}

void DetachedCameraController_Update(bk::BkVm& vm, scr::DetachedCameraController* self, rt::Float32 dt) {
  fwd::Instance<&api::DetachedCameraController_Update>(vm, meth::DetachedCameraController_Update, self, dt);
}

void DetachedCameraController_ctor(bk::BkVm& vm, scr::DetachedCameraController* self) {
  fwd::Instance<&api::DetachedCameraController_ctor>(vm, meth::DetachedCameraController_ctor, self);
}

// Advances with the caller's dt; a null runner raises before any dialogue code in the engine is
// reached.
void DialogueRunner_Update(bk::BkVm& vm, scr::DialogueRunner* self, rt::Float32 dt) {
  fwd::Instance<&api::DialogueRunner_Update>(vm, meth::DialogueRunner_Update, self, dt);
}

void DialogueRunner_ctor(bk::BkVm& vm, scr::DialogueRunner* self) {
  fwd::Instance<&api::DialogueRunner_ctor>(vm, meth::DialogueRunner_ctor, self);
}

// The database, node and choice constructors take no content. Each is a separate engine call, and
// none of them creates or links the other two from here.
void DialogueDatabase_ctor(bk::BkVm& vm, scr::DialogueDatabase* self) {
  fwd::Instance<&api::DialogueDatabase_ctor>(vm, meth::DialogueDatabase_ctor, self);
}

void DialogueNode_ctor(bk::BkVm& vm, scr::DialogueNode* self) {
  fwd::Instance<&api::DialogueNode_ctor>(vm, meth::DialogueNode_ctor, self);
}

void DialogueChoice_ctor(bk::BkVm& vm, scr::DialogueChoice* self) {
  fwd::Instance<&api::DialogueChoice_ctor>(vm, meth::DialogueChoice_ctor, self);
}

// Update and FixedUpdate both receive a dt and go to different engine functions. Pointing both at
// one function would compile, because their parameter shapes are the same.
void Projectile_Update(bk::BkVm& vm, scr::Projectile* self, rt::Float32 dt) {
  fwd::Instance<&api::Projectile_Update>(vm, meth::Projectile_Update, self, dt);
}

void Projectile_FixedUpdate(bk::BkVm& vm, scr::Projectile* self, rt::Float32 dt) {
  fwd::Instance<&api::Projectile_FixedUpdate>(vm, meth::Projectile_FixedUpdate, self, dt);
}

// Takes the place of the default trigger hook, so this call reaches projectile code in the engine
// instead of Behaviour_NoHookValue. The other object may be null.
void Projectile_OnTriggerEnter(bk::BkVm& vm, scr::Projectile* self, bk::ObjectHeader* other) {
  fwd::Instance<&api::Projectile_OnTriggerEnter>(vm, meth::Projectile_OnTriggerEnter, self, other);
}

void Projectile_ctor(bk::BkVm& vm, scr::Projectile* self) {
  fwd::Instance<&api::Projectile_ctor>(vm, meth::Projectile_ctor, self);
}

// A single call covers the whole controller; effects are not walked one by one on this side.
void StatusEffectController_Update(bk::BkVm& vm, scr::StatusEffectController* self, rt::Float32 dt) {
  fwd::Instance<&api::StatusEffectController_Update>(vm, meth::StatusEffectController_Update, self, dt);
}

void StatusEffectController_ctor(bk::BkVm& vm, scr::StatusEffectController* self) {
  fwd::Instance<&api::StatusEffectController_ctor>(vm, meth::StatusEffectController_ctor, self);
}

// Awake and OnDestroy have engine functions of their own, unlike the Behaviour defaults, which
// both end in Behaviour_NoHook.
void TextLocalizer_Awake(bk::BkVm& vm, scr::TextLocalizer* self) {
  fwd::Instance<&api::TextLocalizer_Awake>(vm, meth::TextLocalizer_Awake, self);
}

void TextLocalizer_OnDestroy(bk::BkVm& vm, scr::TextLocalizer* self) {
  fwd::Instance<&api::TextLocalizer_OnDestroy>(vm, meth::TextLocalizer_OnDestroy, self);
}

void TextLocalizer_ctor(bk::BkVm& vm, scr::TextLocalizer* self) {
  fwd::Instance<&api::TextLocalizer_ctor>(vm, meth::TextLocalizer_ctor, self);
}

// Takes no text or language argument and returns nothing, so the outcome is seen in what the
// engine changes and not in a result.
void TextLocalizer_Apply(bk::BkVm& vm, scr::TextLocalizer* self) {
  fwd::Instance<&api::TextLocalizer_Apply>(vm, meth::TextLocalizer_Apply, self);
}

// This body neither starts a wave nor calls WaveSpawner_Update; it returns as soon as the engine
// function does.
void WaveSpawner_Start(bk::BkVm& vm, scr::WaveSpawner* self) {
  fwd::Instance<&api::WaveSpawner_Start>(vm, meth::WaveSpawner_Start, self);
}

void WaveSpawner_Update(bk::BkVm& vm, scr::WaveSpawner* self, rt::Float32 dt) {
  fwd::Instance<&api::WaveSpawner_Update>(vm, meth::WaveSpawner_Update, self, dt);
}

void WaveSpawner_ctor(bk::BkVm& vm, scr::WaveSpawner* self) {
  fwd::Instance<&api::WaveSpawner_ctor>(vm, meth::WaveSpawner_ctor, self);
}

// OfValue reads the struct through self and hands on a copy, so the engine function cannot alter
// the caller's MoveResult. Self gets no null check, which means the reference must point at a live
// value. A Value result becomes a StringObject pointer by static_cast: a tag other than 4 gives
// null, but an object of another type would not be noticed.
bk::StringObject* MoveResult_ToString(bk::BkVm& vm, rt::Ref<scr::MoveResult> self) {
  return fwd::OfValue<&api::MoveResult_ToString>(vm, meth::MoveResult_ToString, self);
}

}  // namespace orv::bodies
