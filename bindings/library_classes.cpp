// The library classes: input, input actions, localization and the small kit
// classes. Two static constructors store what the engine hands out into
// their classes' statics; every other body forwards.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/statics.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;
using rt::StaticSlot;

// Ties script-side constructors, static constructors and one restart method to the engine
// functions that do their work. A plain body is a single forward call that carries the VM, the
// method's own id and the arguments in order, and it keeps no state. The two static constructors
// that list their stores work differently: each opens a frame, then runs one engine getter per
// static slot, so a static holds the engine's value only once its own line has run.
void Input_cctor(bk::BkVm& vm) { fwd::Static<&api::Input_cctor>(vm, meth::Input_cctor); }

// One getter per static, in the statics' order.
void InputActions_cctor(bk::BkVm& vm) {
  // StoreResult is given no method id, unlike the Static and Instance forwards, so the frame that
  // names this method is opened by hand. It is a local object and lives until the last store below
  // is done.
  rt::Frame frame(vm, meth::InputActions_cctor);
  // Getter and slot are named separately on each line and must be changed together: the axisIds
  // getter beside the actionIds slot would fill the wrong static.
  fwd::StoreResult<&api::InputActions_LegacyKeyNames>(vm, StaticSlot<st::InputActions_LegacyKeyNames>());
  fwd::StoreResult<&api::InputActions_Options>(vm, StaticSlot<st::InputActions_Options>());
  fwd::StoreResult<&api::InputActions_bindings>(vm, StaticSlot<st::InputActions_bindings>());
  fwd::StoreResult<&api::InputActions_actionIds>(vm, StaticSlot<st::InputActions_actionIds>());
  fwd::StoreResult<&api::InputActions_axisIds>(vm, StaticSlot<st::InputActions_axisIds>());
}

void InputActions_BindingSet_ctor(bk::BkVm& vm, scr::InputActions_BindingSet* self) {
  fwd::Instance<&api::InputActions_BindingSet_ctor>(vm, meth::InputActions_BindingSet_ctor, self);
}
void InputActions_ActionBinding_ctor(bk::BkVm& vm, scr::InputActions_ActionBinding* self) {
  fwd::Instance<&api::InputActions_ActionBinding_ctor>(vm, meth::InputActions_ActionBinding_ctor, self);
}
void InputActions_RichBinding_ctor(bk::BkVm& vm, scr::InputActions_RichBinding* self) {
  fwd::Instance<&api::InputActions_RichBinding_ctor>(vm, meth::InputActions_RichBinding_ctor, self);
}
void InputActions_AxisBinding_ctor(bk::BkVm& vm, scr::InputActions_AxisBinding* self) {
  fwd::Instance<&api::InputActions_AxisBinding_ctor>(vm, meth::InputActions_AxisBinding_ctor, self);
}

// One getter per static, in the statics' order.
void Localization_cctor(bk::BkVm& vm) {
  // One frame covers all nineteen stores. They run from top to bottom, so while one getter runs,
  // this body has not yet filled the slots below it.
  rt::Frame frame(vm, meth::Localization_cctor);
  fwd::StoreResult<&api::Localization_Tables>(vm, StaticSlot<st::Localization_Tables>());
  fwd::StoreResult<&api::Localization_locale>(vm, StaticSlot<st::Localization_locale>());
  fwd::StoreResult<&api::Localization_fallbackLocale>(vm, StaticSlot<st::Localization_fallbackLocale>());
  fwd::StoreResult<&api::Localization_pseudolocalizationEnabled>(vm, StaticSlot<st::Localization_pseudolocalizationEnabled>());
  fwd::StoreResult<&api::Localization_LocaleChanged>(vm, StaticSlot<st::Localization_LocaleChanged>());
  fwd::StoreResult<&api::Localization_PseudolocalizationExpansionRatio>(
      vm, StaticSlot<st::Localization_PseudolocalizationExpansionRatio>());
  fwd::StoreResult<&api::Localization_PseudolocalizationPrefix>(vm, StaticSlot<st::Localization_PseudolocalizationPrefix>());
  fwd::StoreResult<&api::Localization_PseudolocalizationSuffix>(vm, StaticSlot<st::Localization_PseudolocalizationSuffix>());
  fwd::StoreResult<&api::Localization_AutoLoadPath>(vm, StaticSlot<st::Localization_AutoLoadPath>());
  fwd::StoreResult<&api::Localization_autoLoadAttempted>(vm, StaticSlot<st::Localization_autoLoadAttempted>());
  fwd::StoreResult<&api::Localization_nativeTables>(vm, StaticSlot<st::Localization_nativeTables>());
  fwd::StoreResult<&api::Localization_nativeMissing>(vm, StaticSlot<st::Localization_nativeMissing>());
  fwd::StoreResult<&api::Localization_nativeSynced>(vm, StaticSlot<st::Localization_nativeSynced>());
  fwd::StoreResult<&api::Localization_KeyCount>(vm, StaticSlot<st::Localization_KeyCount>());
  fwd::StoreResult<&api::Localization_CommaDecimalDotGroupLanguages>(
      vm, StaticSlot<st::Localization_CommaDecimalDotGroupLanguages>());
  // Two statics share the name CommaDecimalSpaceGroup: this one ends in Languages, the last store
  // in Locales. Each has its own getter and slot.
  fwd::StoreResult<&api::Localization_CommaDecimalSpaceGroupLanguages>(
      vm, StaticSlot<st::Localization_CommaDecimalSpaceGroupLanguages>());
  fwd::StoreResult<&api::Localization_DotDecimalApostropheGroupLocales>(
      vm, StaticSlot<st::Localization_DotDecimalApostropheGroupLocales>());
  fwd::StoreResult<&api::Localization_DotDecimalCommaGroupLocales>(
      vm, StaticSlot<st::Localization_DotDecimalCommaGroupLocales>());
  fwd::StoreResult<&api::Localization_CommaDecimalSpaceGroupLocales>(
      vm, StaticSlot<st::Localization_CommaDecimalSpaceGroupLocales>());
}

// The maximum comes before the current value. Both are Float32, so swapped arguments would still
// match the signature.
void Health_ctor(bk::BkVm& vm, scr::Health* self, rt::Float32 maximum, rt::Float32 current) {
  fwd::Instance<&api::Health_ctor>(vm, meth::Health_ctor, self, maximum, current);
}

void Cooldown_ctor(bk::BkVm& vm, scr::Cooldown* self) { fwd::Instance<&api::Cooldown_ctor>(vm, meth::Cooldown_ctor, self); }

void StateMachine_Behaviour_ctor(bk::BkVm& vm, scr::StateMachine_Behaviour* self) {
  // The engine has one StateMachine constructor for the generic class, so the type argument, here
  // Behaviour, goes ahead of self to say which instantiation is being built. The method id is
  // still the instantiation's own.
  fwd::Generic<&api::StateMachine_ctor>(vm, meth::StateMachine_Behaviour_ctor, fwd::ScriptTypeArg(ty::Behaviour), self);
}

void Tweener_Restart(bk::BkVm& vm, scr::Tweener* self) {
  // The engine function carries the prefix Tweening_, which the method id and the script class
  // lack.
  fwd::Instance<&api::Tweening_Tweener_Restart>(vm, meth::Tweener_Restart, self);
}

// The handle is 64 bits wide and the column 32; a narrower type for the handle anywhere on the way
// would cut off its upper half.
void TreeItem_ctor(bk::BkVm& vm, scr::TreeItem* self, int64_t handle, int32_t column) {
  fwd::Instance<&api::TreeItem_ctor>(vm, meth::TreeItem_ctor, self, handle, column);
}

void PostProcessStack_ctor(bk::BkVm& vm, scr::PostProcessStack* self, int64_t handle) {
  fwd::Instance<&api::PostProcessStack_ctor>(vm, meth::PostProcessStack_ctor, self, handle);
}

}  // namespace orv::bodies
