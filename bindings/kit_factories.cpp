// The kit registry's factories: each makes a new instance of its class and
// runs that class's own constructor body on it. Every registered kit class
// has two, one for its type record and one for the registry's table of
// factories by name; both make the same object.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/frame.hpp"

namespace orv::bodies {

#define ORV_KIT_FACTORIES(Class)                                                                                 \
  bk::ObjectHeader* KitRegistryLambdaHolder_Create##Class(bk::BkVm& vm, scr::KitRegistryLambdaHolder*) {         \
    return rt::CreateConstructed<scr::Class, &Class##_ctor>(vm, meth::KitRegistryLambdaHolder_Create##Class);    \
  }                                                                                                              \
  bk::ObjectHeader* KitRegistryLambdaHolder_Create##Class##2(bk::BkVm& vm, scr::KitRegistryLambdaHolder*) {      \
    return rt::CreateConstructed<scr::Class, &Class##_ctor>(vm, meth::KitRegistryLambdaHolder_Create##Class##2); \
  }

ORV_KIT_FACTORIES(ChasePursueAIBehaviourController)
ORV_KIT_FACTORIES(CompositeStateMachineAIBehaviourController)
ORV_KIT_FACTORIES(DetachedCameraController)
ORV_KIT_FACTORIES(DialogueRunner)
ORV_KIT_FACTORIES(FreeTopDownCharacterController)
ORV_KIT_FACTORIES(GridSnappedTopDownCharacterController)
ORV_KIT_FACTORIES(GuardSentryAIBehaviourController)
ORV_KIT_FACTORIES(NavAgent)
ORV_KIT_FACTORIES(NavAgent3D)
ORV_KIT_FACTORIES(NetworkIdentity)
ORV_KIT_FACTORIES(NetworkPathMover)
ORV_KIT_FACTORIES(NetworkTransform)
ORV_KIT_FACTORIES(PatrolAIBehaviourController)
ORV_KIT_FACTORIES(Platformer2DCharacterController)
ORV_KIT_FACTORIES(Projectile)
ORV_KIT_FACTORIES(StatusEffectController)
ORV_KIT_FACTORIES(TextLocalizer)
ORV_KIT_FACTORIES(TwinStickCharacterController)
ORV_KIT_FACTORIES(WaveSpawner)

#undef ORV_KIT_FACTORIES

}  // namespace orv::bodies
