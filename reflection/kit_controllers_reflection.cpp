// The reflection sets of the character and camera controllers, the AI
// behaviour controllers, the dialogue runner, the status-effect controller
// and the text localizer: one descriptor table per class, editor fields
// first, then the private captured fields, then what a kit base declares.
// What the connectable methods reach lies in the engine, or in the kit's
// script-side member where it has one.
#include "assembly/bodies.hpp"
#include "brennik/bkscript/api.hpp"
#include "reflection/component_fields.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;
using bk::Value;

// Describes twelve controller and helper classes to the shared reflection code, each as a
// refl::Set of a type index, a field table and, for eight of them, a method table. Accessor lines
// stand only for the classes that have private fields below. A connectable call arrives through
// the shared invoker, which finds the method by name, converts the arguments by the parameter list
// and only then runs the small function in the table. Those functions therefore count on a
// non-null target of the set's type and on arguments of the listed kinds.
ORV_ACCESSED_FIELDS_GridSnappedTopDownCharacterController(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_Platformer2DCharacterController(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_ChasePursueAIBehaviourController(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_CompositeStateMachineAIBehaviourController(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_GuardSentryAIBehaviourController(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_PatrolAIBehaviourController(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_DialogueRunner(ORV_REFL_ACCESSOR)
ORV_ACCESSED_FIELDS_TextLocalizer(ORV_REFL_ACCESSOR)

namespace {

using refl::Param;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// These lists serve twice: they give the parameter type names in the signal table and choose how
// each argument is read before a call. A method's function must unpack the kinds its list names.
const Param kVec2[] = {Param::kVec2};
// The argument arrives as an int32 value.
const Param kInt[] = {Param::kInt};
// The argument arrives as a Value holding the text and is handed on in that form, without
// unpacking.
const Param kText[] = {Param::kString};

// Reads two floats without looking at the tag, so it may only be used on an argument declared as
// kVec2. The shared invoker builds such a value with exactly two components.
brennik::Vec2 Vec2Of(const Value& v) { return {v.Floats()[0], v.Floats()[1]}; }

// The move direction reaches the kit base's script-side setter.
const refl::Method kSetMoveDirection = {
    lit::ConnectableSetDesiredMoveDirection, kVec2, [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) {
      // The cast relies on the target check of the set that lists this method, so only classes
      // deriving from CharacterController2D may list it. The four character controllers below do.
      CharacterController2D_set_DesiredMoveDirection(vm, static_cast<scr::CharacterController2D*>(t), Vec2Of(a[0]));
    }};

// ---- camera and character controllers ----

const refl::Field kCameraFields[] = {
    ORV_REFL_EDITOR(DetachedCameraController, DetachedCameraController, CameraSettingA, f32, lit::KitWatchDistanceText),
    ORV_REFL_EDITOR(DetachedCameraController, DetachedCameraController, CameraSettingB, f32, lit::KitHalfStepText),
    ORV_REFL_EDITOR(DetachedCameraController, DetachedCameraController, CameraSettingC, f32,
                    lit::CameraSettingCDefaultText),
    ORV_REFL_EDITOR(DetachedCameraController, DetachedCameraController, CameraSettingD, f32, lit::KitEaseStepText),
    ORV_REFL_EDITOR(DetachedCameraController, DetachedCameraController, CameraSettingE, f32,
                    lit::CameraSettingEDefaultText),
};
// Takes no arguments, so the third parameter of the function stays unnamed and unused.
const refl::Method kCameraMethods[] = {
    {lit::ConnectableActivate, {},
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) { api::DetachedCameraController_Activate(vm, {t}); }},
};
// No private field is listed for the camera, so the set needs no accessor line at the top.
const refl::Set kCameraSet{ty::DetachedCameraController, kCameraFields, kCameraMethods};

// The second macro argument is the declaring type shown to the editor, the first the class whose
// layout gives the offset. ControllerSetting is thus shown as the base's field but located within
// this class.
const refl::Field kFreeTopDownFields[] = {
    ORV_REFL_EDITOR(FreeTopDownCharacterController, FreeTopDownCharacterController, SharedUIntSetting, u32,
                    lit::KitUIntCountText),
    ORV_REFL_EDITOR(FreeTopDownCharacterController, CharacterController2D, ControllerSetting, f32,
                    lit::KitMoveSpeedText),
};
// The table copies the shared descriptor, so kSetMoveDirection must stay defined above the tables
// that use it.
const refl::Method kFreeTopDownMethods[] = {kSetMoveDirection};
const refl::Set kFreeTopDownSet{ty::FreeTopDownCharacterController, kFreeTopDownFields, kFreeTopDownMethods};

// The private entries have no comma after them because the macro supplies its own; the editor
// entries need theirs. The base's field comes last, so the editor lists the class's own setting
// first.
const refl::Field kGridFields[] = {
    ORV_REFL_EDITOR(GridSnappedTopDownCharacterController, GridSnappedTopDownCharacterController, GridSetting, f32,
                    lit::GridSettingDefaultText),
    ORV_REFL_PRIVATE(GridSnappedTopDownCharacterController, GridVectorA, vec3)
    ORV_REFL_PRIVATE(GridSnappedTopDownCharacterController, GridVectorB, vec3)
    ORV_REFL_PRIVATE(GridSnappedTopDownCharacterController, GridValue, f32)
    ORV_REFL_EDITOR(GridSnappedTopDownCharacterController, CharacterController2D, ControllerSetting, f32,
                    lit::KitMoveSpeedText),
};
// The same single method as the free controller's; each set keeps its own table, so one can gain a
// method without changing the other.
const refl::Method kGridMethods[] = {kSetMoveDirection};
const refl::Set kGridSet{ty::GridSnappedTopDownCharacterController, kGridFields, kGridMethods};

// Fixes the kind to f32 and both class arguments to the platformer. A setting of another kind,
// such as the u32 below, has to be spelled out in full.
#define ORV_PLATFORMER_SETTING(Name, defaultLiteral) \
  ORV_REFL_EDITOR(Platformer2DCharacterController, Platformer2DCharacterController, Name, f32, defaultLiteral)
// The seven float settings, the count and the inherited speed can be set by name from the editor.
// The three state floats and the flag cannot: the look-up by name passes over entries that are not
// editor fields.
const refl::Field kPlatformerFields[] = {
    ORV_PLATFORMER_SETTING(PlatformerSettingA, lit::KitAttackReachText),
    ORV_PLATFORMER_SETTING(PlatformerSettingB, lit::PlatformerSettingBDefaultText),
    ORV_PLATFORMER_SETTING(PlatformerSettingC, lit::KitHalfStepText),
    ORV_PLATFORMER_SETTING(PlatformerSettingD, lit::KitHalfStepText),
    ORV_PLATFORMER_SETTING(PlatformerSettingE, lit::KitEaseStepText),
    ORV_PLATFORMER_SETTING(PlatformerSettingF, lit::KitHalfStepText),
    ORV_PLATFORMER_SETTING(PlatformerSettingG, lit::PlatformerSettingGDefaultText),
    ORV_REFL_EDITOR(Platformer2DCharacterController, Platformer2DCharacterController, SharedUIntSetting, u32,
                    lit::KitUIntCountText),
    ORV_REFL_PRIVATE(Platformer2DCharacterController, PlatformerStateA, f32)
    ORV_REFL_PRIVATE(Platformer2DCharacterController, PlatformerStateB, f32)
    ORV_REFL_PRIVATE(Platformer2DCharacterController, PlatformerStateC, f32)
    ORV_REFL_PRIVATE(Platformer2DCharacterController, PlatformerFlag, bool)
    ORV_REFL_EDITOR(Platformer2DCharacterController, CharacterController2D, ControllerSetting, f32,
                    lit::KitMoveSpeedText),
};
#undef ORV_PLATFORMER_SETTING
// The two jump methods call the engine, while the move direction goes to the script-side setter,
// so a change to how one kind of call works does not reach the other.
const refl::Method kPlatformerMethods[] = {
    {lit::ConnectableRequestJump, {},
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) { api::Platformer2DCharacterController_RequestJump(vm, {t}); }},
    {lit::ConnectableEndJumpEarly, {},
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) {
       api::Platformer2DCharacterController_EndJumpEarly(vm, {t});
     }},
    kSetMoveDirection,
};
// The type index must match the class named in the field entries, because their offsets are
// applied to whatever target passes the check.
const refl::Set kPlatformerSet{ty::Platformer2DCharacterController, kPlatformerFields, kPlatformerMethods};

// The only field is the inherited speed, so the declaring type differs from the class in its
// single entry.
const refl::Field kTwinStickFields[] = {
    ORV_REFL_EDITOR(TwinStickCharacterController, CharacterController2D, ControllerSetting, f32, lit::KitMoveSpeedText),
};
// Aim and move direction both take one two-component vector; the name alone tells them apart.
const refl::Method kTwinStickMethods[] = {
    {lit::ConnectableSetDesiredAimDirection, kVec2,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) {
       // Vec2Of is usable here because kVec2 in this entry makes the invoker build a two-float
       // vector.
       api::TwinStickCharacterController_SetDesiredAimDirection(vm, {t}, Vec2Of(a[0]));
     }},
    kSetMoveDirection,
};
// Lists the inherited move setter beside the aim method, so both can be connected on the same
// target.
const refl::Set kTwinStickSet{ty::TwinStickCharacterController, kTwinStickFields, kTwinStickMethods};

// ---- AI behaviour controllers ----

const refl::Field kChaseFields[] = {
    ORV_REFL_EDITOR(ChasePursueAIBehaviourController, ChasePursueAIBehaviourController, SharedSetting, f32,
                    lit::KitWatchDistanceText),
    ORV_REFL_EDITOR(ChasePursueAIBehaviourController, ChasePursueAIBehaviourController, ChaseSettingA, f32,
                    lit::ChaseSettingADefaultText),
    ORV_REFL_EDITOR(ChasePursueAIBehaviourController, ChasePursueAIBehaviourController, ChaseSettingB, f32,
                    lit::KitStoppingDistanceText),
    ORV_REFL_PRIVATE(ChasePursueAIBehaviourController, ChaseFlag, bool)
};
// The four AI controllers have no method table: a connectable call on them finds no name and
// answers false.
const refl::Set kChaseSet{ty::ChasePursueAIBehaviourController, kChaseFields};

// The same shortening as for the platformer, for f32 settings only; the integer state is listed
// separately. It is undefined again after the table so the name does not leak further down.
#define ORV_MACHINE_SETTING(Name, defaultLiteral)                                                                 \
  ORV_REFL_EDITOR(CompositeStateMachineAIBehaviourController, CompositeStateMachineAIBehaviourController, Name, f32, \
                  defaultLiteral)
// The state is carried across a reload with the settings, but has no default text because it is
// not offered to the editor.
const refl::Field kMachineFields[] = {
    ORV_MACHINE_SETTING(SharedSetting, lit::KitWatchDistanceText),
    ORV_MACHINE_SETTING(MachineSettingA, lit::KitAttackReachText),
    ORV_MACHINE_SETTING(MachineSettingB, lit::MachineSettingBDefaultText),
    ORV_MACHINE_SETTING(MachineSettingC, lit::MachineSettingCDefaultText),
    ORV_MACHINE_SETTING(MachineSettingD, lit::KitTurnRateText),
    ORV_MACHINE_SETTING(MachineSettingE, lit::KitOneText),
    ORV_REFL_PRIVATE(CompositeStateMachineAIBehaviourController, SharedState, i32)
};
#undef ORV_MACHINE_SETTING
// Binds the fields alone; the state is reached through the accessor defined at the top.
const refl::Set kMachineSet{ty::CompositeStateMachineAIBehaviourController, kMachineFields};

// SharedSetting appears in all four AI controllers, but its default text is chosen per class: the
// chaser and the state machine use the watch distance, the patrol the move speed, and the sentry a
// text of its own.
const refl::Field kSentryFields[] = {
    ORV_REFL_EDITOR(GuardSentryAIBehaviourController, GuardSentryAIBehaviourController, SharedSetting, f32,
                    lit::SentrySharedSettingDefaultText),
    ORV_REFL_EDITOR(GuardSentryAIBehaviourController, GuardSentryAIBehaviourController, SentrySettingA, f32,
                    lit::SentrySettingADefaultText),
    ORV_REFL_PRIVATE(GuardSentryAIBehaviourController, SentryFlag, bool)
};
// Has one private flag, so its accessor line at the top must stay.
const refl::Set kSentrySet{ty::GuardSentryAIBehaviourController, kSentryFields};

// SharedState is an i32 here as in the state machine, yet each class has its own descriptor and
// accessor for it.
const refl::Field kPatrolFields[] = {
    ORV_REFL_EDITOR(PatrolAIBehaviourController, PatrolAIBehaviourController, SharedSetting, f32,
                    lit::KitMoveSpeedText),
    ORV_REFL_EDITOR(PatrolAIBehaviourController, PatrolAIBehaviourController, PatrolSettingA, f32,
                    lit::KitStoppingDistanceText),
    ORV_REFL_PRIVATE(PatrolAIBehaviourController, SharedState, i32)
};
// The set accepts instances of derived classes too, since the target check asks for an instance of
// the type, not for an exact match.
const refl::Set kPatrolSet{ty::PatrolAIBehaviourController, kPatrolFields};

// ---- dialogue, status effects, localizer ----

const refl::Field kRunnerFields[] = {
    ORV_REFL_EDITOR(DialogueRunner, DialogueRunner, RunnerSetting, f32, lit::RunnerSettingDefaultText),
    ORV_REFL_PRIVATE(DialogueRunner, RunnerAsset, asset)
    ORV_REFL_PRIVATE(DialogueRunner, RunnerState, f32)
};
// Advance ignores its arguments, while ChooseOption needs at least one; with an empty argument
// array the call answers false and the runner is not touched.
const refl::Method kRunnerMethods[] = {
    {lit::ConnectableAdvance, {},
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) { api::DialogueRunner_Advance(vm, {t}); }},
    {lit::ConnectableChooseOption, kInt,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) {
       // Takes the int32 directly with no conversion, which holds because kInt makes the invoker
       // store an Int32 value. Changing the parameter kind means changing this read as well.
       api::DialogueRunner_ChooseOption(vm, {t}, a[0].AsInt32());
     }},
};
// The runner's asset field is carried by the text that names it, not by reference, unlike its
// numeric state.
const refl::Set kRunnerSet{ty::DialogueRunner, kRunnerFields, kRunnerMethods};

// What the effect queries answer is dropped.
const refl::Method kEffectMethods[] = {
    {lit::ConnectableHasEffect, kText,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) { api::StatusEffectController_HasEffect(vm, {t}, a[0]); }},
    {lit::ConnectableRemove, kText,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) { api::StatusEffectController_Remove(vm, {t}, a[0]); }},
};
// With no fields, capture and restore check the target's type and then do nothing; only the
// methods can be reached by name.
const refl::Set kEffectSet{ty::StatusEffectController, {}, kEffectMethods};

// Both texts can be set from the editor, where the given text is stored as it is, without parsing.
// The third is captured only.
const refl::Field kLocalizerFields[] = {
    ORV_REFL_EDITOR(TextLocalizer, TextLocalizer, LocalizerTextA, str, lit::EmptyText),
    ORV_REFL_EDITOR(TextLocalizer, TextLocalizer, LocalizerTextB, str, lit::EmptyText),
    ORV_REFL_PRIVATE(TextLocalizer, LocalizerState, str)
};
// Apply runs the kit's script-side function, hence the cast, while TextFor asks the engine and its
// answer is dropped.
const refl::Method kLocalizerMethods[] = {
    {lit::ConnectableApply, {},
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value*) { TextLocalizer_Apply(vm, static_cast<scr::TextLocalizer*>(t)); }},
    {lit::ConnectableTextFor, kText,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) { api::TextLocalizer_TextFor(vm, {t}, a[0]); }},
};
// The set's type check is what allows the cast to scr::TextLocalizer in Apply.
const refl::Set kLocalizerSet{ty::TextLocalizer, kLocalizerFields, kLocalizerMethods};

#pragma GCC diagnostic pop

}  // namespace

// Each class with a method table has a second, signal line; the four AI controllers have only the
// first.
ORV_REFL_SET_MEMBERS(DetachedCameraController, kCameraSet)
ORV_REFL_SIGNAL_MEMBERS(DetachedCameraController, kCameraSet)
ORV_REFL_SET_MEMBERS(FreeTopDownCharacterController, kFreeTopDownSet)
ORV_REFL_SIGNAL_MEMBERS(FreeTopDownCharacterController, kFreeTopDownSet)
ORV_REFL_SET_MEMBERS(GridSnappedTopDownCharacterController, kGridSet)
ORV_REFL_SIGNAL_MEMBERS(GridSnappedTopDownCharacterController, kGridSet)
ORV_REFL_SET_MEMBERS(Platformer2DCharacterController, kPlatformerSet)
ORV_REFL_SIGNAL_MEMBERS(Platformer2DCharacterController, kPlatformerSet)
ORV_REFL_SET_MEMBERS(TwinStickCharacterController, kTwinStickSet)
ORV_REFL_SIGNAL_MEMBERS(TwinStickCharacterController, kTwinStickSet)
ORV_REFL_SET_MEMBERS(ChasePursueAIBehaviourController, kChaseSet)
ORV_REFL_SET_MEMBERS(CompositeStateMachineAIBehaviourController, kMachineSet)
ORV_REFL_SET_MEMBERS(GuardSentryAIBehaviourController, kSentrySet)
ORV_REFL_SET_MEMBERS(PatrolAIBehaviourController, kPatrolSet)
ORV_REFL_SET_MEMBERS(DialogueRunner, kRunnerSet)
ORV_REFL_SIGNAL_MEMBERS(DialogueRunner, kRunnerSet)
ORV_REFL_SET_MEMBERS(StatusEffectController, kEffectSet)
ORV_REFL_SIGNAL_MEMBERS(StatusEffectController, kEffectSet)
ORV_REFL_SET_MEMBERS(TextLocalizer, kLocalizerSet)
ORV_REFL_SIGNAL_MEMBERS(TextLocalizer, kLocalizerSet)

}  // namespace orv::bodies
