// The constructors of the engine's component wrappers: each wrapper is
// built from its engine component's 64-bit handle, handed on bit for bit.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "bindings/forwarding.hpp"
#include "runtime/frame.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;

// Stamps out one constructor body per wrapper class, all of them calling the same engine function,
// Component_ctor, with the receiver and the handle. The class name is pasted into the function
// name, the scr struct and the method id, so all three must exist under that spelling or the build
// fails. What differs between two wrappers is therefore the receiver's type and the id in the
// frame. A null self raises before the engine is called, but the handle's value is not examined,
// so 0 is passed on like any other.
#define ORV_COMPONENT_WRAPPER(Class)                                        \
  void Class##_ctor(bk::BkVm& vm, scr::Class* self, int64_t handle) {        \
    fwd::Instance<&api::Component_ctor>(vm, meth::Class##_ctor, self, handle); \
  }

// Each line expands to a complete function definition, which is why no semicolon follows. Listing
// a class twice would define the same function twice and fail to compile.
ORV_COMPONENT_WRAPPER(Transform)
ORV_COMPONENT_WRAPPER(MeshRenderer)
ORV_COMPONENT_WRAPPER(SkinnedMeshRenderer)
ORV_COMPONENT_WRAPPER(SpriteRenderer)
ORV_COMPONENT_WRAPPER(Camera3D)
ORV_COMPONENT_WRAPPER(Camera2D)
ORV_COMPONENT_WRAPPER(DirectionalLight)
ORV_COMPONENT_WRAPPER(PointLight)
ORV_COMPONENT_WRAPPER(SpotLight)
ORV_COMPONENT_WRAPPER(AudioSourceComponent)
ORV_COMPONENT_WRAPPER(AudioListenerComponent)
ORV_COMPONENT_WRAPPER(RigidBody3D)
ORV_COMPONENT_WRAPPER(RigidBody2D)
ORV_COMPONENT_WRAPPER(BoxCollider3D)
ORV_COMPONENT_WRAPPER(SphereCollider3D)
ORV_COMPONENT_WRAPPER(CapsuleCollider3D)
ORV_COMPONENT_WRAPPER(MeshCollider3D)
ORV_COMPONENT_WRAPPER(BoxCollider2D)
ORV_COMPONENT_WRAPPER(CircleCollider2D)
ORV_COMPONENT_WRAPPER(CharacterBody3D)
ORV_COMPONENT_WRAPPER(Animator)
ORV_COMPONENT_WRAPPER(AnimationPlayer)
ORV_COMPONENT_WRAPPER(ParticleEmitter)
ORV_COMPONENT_WRAPPER(TrailRenderer)
ORV_COMPONENT_WRAPPER(LineRenderer)
ORV_COMPONENT_WRAPPER(Terrain)
ORV_COMPONENT_WRAPPER(Decal)
ORV_COMPONENT_WRAPPER(ReflectionProbe)
ORV_COMPONENT_WRAPPER(LightProbeGroup)
ORV_COMPONENT_WRAPPER(NavMeshSurface)
ORV_COMPONENT_WRAPPER(NavObstacle)
ORV_COMPONENT_WRAPPER(UiCanvas)
ORV_COMPONENT_WRAPPER(UiControl)
ORV_COMPONENT_WRAPPER(UiLabel)
ORV_COMPONENT_WRAPPER(UiButton)
ORV_COMPONENT_WRAPPER(UiLineEdit)
ORV_COMPONENT_WRAPPER(UiImage)
ORV_COMPONENT_WRAPPER(UiPanel)
ORV_COMPONENT_WRAPPER(UiSlider)
ORV_COMPONENT_WRAPPER(UiCheckBox)
ORV_COMPONENT_WRAPPER(UiScrollView)
ORV_COMPONENT_WRAPPER(UiProgressBar)
ORV_COMPONENT_WRAPPER(TextMesh3D)
ORV_COMPONENT_WRAPPER(Skybox)
ORV_COMPONENT_WRAPPER(FogVolume)
ORV_COMPONENT_WRAPPER(PostProcessVolume)
ORV_COMPONENT_WRAPPER(VideoPlayer)
ORV_COMPONENT_WRAPPER(HingeJoint3D)
ORV_COMPONENT_WRAPPER(SpringJoint3D)
ORV_COMPONENT_WRAPPER(FixedJoint3D)
ORV_COMPONENT_WRAPPER(Tilemap2D)
ORV_COMPONENT_WRAPPER(Area3D)

#undef ORV_COMPONENT_WRAPPER

}  // namespace orv::bodies
