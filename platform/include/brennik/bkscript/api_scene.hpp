// The engine functions behind the scene, its objects, their transforms and
// the mesh and camera components. Each records its call in the engine-call
// log (engine_calls.hpp) and then serves it from the current engine.
//
// Scripts hold the engine's scenes, objects and components as handles: a
// managed pointer of the raw kind (scripts cannot read through it) whose
// payload is the scene's number or the object's id and whose extra word is
// the handle's kind. A handle names its object by id, so one kept past the
// object's destruction finds nothing and raises the null-reference
// exception like a null one; a component handle names the first component
// of its kind on that object.
#pragma once

#include <cstdint>

#include "brennik/bkscript/api_types.hpp"

namespace brennik {
class GameObject;
class Scene;
}  // namespace brennik

namespace brennik::bkscript::api {

enum class HandleKind : uint64_t {
  kScene = 1,
  kObject = 2,
  kTransform = 3,
  kMeshRenderer = 4,
  kCamera3D = 5,
  kControl = 6,
};

// The handles of an engine scene and object, and what a handle names
// (null for a value that is no handle of that kind or names nothing live).
Value SceneHandle(const Scene& scene);
Value Handle(const GameObject& object, HandleKind kind = HandleKind::kObject);
GameObject* ObjectOf(const Value& handle, HandleKind kind);

// ---- Behaviour ----
// The scene and the object the behaviour is attached to; null when unattached.
Value Behaviour_get_Scene(BkVm& vm, Self self);
Value Behaviour_get_GameObject(BkVm& vm, Self self);

// ---- Scene and GameObject ----
// The object of exactly that name (ordinal comparison), active or not; null
// when the scene has none. A null scene raises the null-reference exception.
Value Scene_Find(BkVm& vm, Value scene, Value name);
void GameObject_set_Active(BkVm& vm, Value object, bool active);
bool GameObject_get_Active(BkVm& vm, Value object);
Value GameObject_get_Transform(BkVm& vm, Value object);
// The component of that wrapper type ("Transform", "MeshRenderer",
// "Camera3D"), or null when the object has none.
Value GameObject_GetComponent(BkVm& vm, Value object, TypeArg type);

// ---- Transform, world space, single precision ----
void Transform_set_Position(BkVm& vm, Value transform, Vec3 position);
Vec3 Transform_get_Position(BkVm& vm, Value transform);
void Transform_set_Rotation(BkVm& vm, Value transform, Quat rotation);
Quat Transform_get_Rotation(BkVm& vm, Value transform);
void Transform_set_Scale(BkVm& vm, Value transform, Vec3 scale);
void Transform_set_UniformScale(BkVm& vm, Value transform, float scale);
Vec3 Transform_get_Scale(BkVm& vm, Value transform);

// ---- MeshRenderer ----
// Records the node's hidden flag. A name the mesh has no node of changes
// nothing and is logged, once per renderer and name.
void MeshRenderer_SetNodeHidden(BkVm& vm, Value renderer, Value node, bool hidden);

// ---- Camera3D ----
// 0 perspective, 1 orthographic; any other value raises the argument exception.
void Camera3D_set_Projection(BkVm& vm, Value camera, int32_t projection);
int32_t Camera3D_get_Projection(BkVm& vm, Value camera);
// The vertical field of view in degrees.
void Camera3D_set_FovDegrees(BkVm& vm, Value camera, float degrees);
float Camera3D_get_FovDegrees(BkVm& vm, Value camera);
// Half the view's height in world units.
void Camera3D_set_OrthographicSize(BkVm& vm, Value camera, float size);
float Camera3D_get_OrthographicSize(BkVm& vm, Value camera);
// The world point at `depth` on the camera's ray through `pixel` (origin
// top left, y down; see camera_projection.hpp).
Vec3 Camera3D_ScreenToWorld(BkVm& vm, Value camera, Vec2 pixel, float depth);
// The inverse: the pixel (x, y) and depth (z) of a world point; (0, 0, -1)
// for a point a perspective camera cannot see.
Vec3 Camera3D_WorldToScreen(BkVm& vm, Value camera, Vec3 world);

// ---- Interface controls ----
// A control keeps the kind it was made with: a label, button or line-edit
// function called on a control of another kind raises the invalid-cast
// exception.
// The object's control, or null when it has none.
Value UiControl_Of(BkVm& vm, Value object);
void UiControl_set_Visible(BkVm& vm, Value control, bool visible);
bool UiControl_get_Visible(BkVm& vm, Value control);
// A null text is stored as the empty text.
void UiLabel_set_Text(BkVm& vm, Value label, Value text);
Value UiLabel_get_Text(BkVm& vm, Value label);
// True: a click leaves the button pressed until it is reset.
void UiButton_set_ToggleMode(BkVm& vm, Value button, bool toggle);
bool UiButton_get_ButtonPressed(BkVm& vm, Value button);
void UiButton_set_ButtonPressed(BkVm& vm, Value button, bool pressed);
// A click from code: the button reads pressed from the start of the next
// frame, never in the frame that clicked.
void UiButton_Press(BkVm& vm, Value button);
void UiLineEdit_set_Text(BkVm& vm, Value edit, Value text);
Value UiLineEdit_get_Text(BkVm& vm, Value edit);
// A secret edit shows its text masked; the text itself is kept as typed.
void UiLineEdit_set_Secret(BkVm& vm, Value edit, bool secret);
bool UiLineEdit_get_Secret(BkVm& vm, Value edit);
void UiLineEdit_Clear(BkVm& vm, Value edit);
// The edit takes the keyboard focus from every other control of its scene.
void UiLineEdit_GrabFocus(BkVm& vm, Value edit);
bool UiLineEdit_get_HasFocus(BkVm& vm, Value edit);
// The control gives up the keyboard focus; one without it keeps none either.
void UiControl_ReleaseFocus(BkVm& vm, Value control);

}  // namespace brennik::bkscript::api
