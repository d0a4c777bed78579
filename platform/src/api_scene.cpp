/*
 * Lets scripts read and change scenes, objects, transforms, cameras, mesh nodes and interface
 * controls through handles that carry a number instead of an address. Each function first logs its
 * call, then resolves the handle through the current engine to the native object or component, and
 * only then reads or writes it. Because the log entry comes first, a call that fails on a bad
 * handle is still recorded. Getters pass the live value to ResultOr as its fallback. Nothing
 * resolved is kept between calls, so a handle whose object can no longer be found raises a script
 * exception instead of reaching old memory.
 */
#include "brennik/bkscript/api_scene.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"

namespace brennik::bkscript::api {

namespace {

EngineCallLog& Calls() { return EngineCallLog::Instance(); }

constexpr const char* kNullReference = "System.NullReferenceException";
constexpr const char* kNullText = "Object reference not set to an instance of an object.";

// Builds a handle as a raw pointer value without a target: the number goes into payload and the
// kind into extra. An object with id 7 thus gives a transform handle and a camera handle that both
// hold 7 and differ only in extra. The payload is set last because Pointer was given a null
// address.
Value Raw(uint64_t payload, HandleKind kind) {
  Value v = Value::Pointer(nullptr, pointee::kRaw, static_cast<uint64_t>(kind));
  v.payload = payload;
  return v;
}

// All three parts must match, so an ordinary pointer, or a handle of another kind with the same
// number, is refused. A transform handle cannot be passed where an object handle is expected.
bool IsHandle(const Value& v, HandleKind kind) {
  return v.tag == kTagPointer && v.sub == pointee::kRaw && v.extra == static_cast<uint64_t>(kind);
}

// Turns a handle into an object or raises the script's null reference exception, which covers a
// wrong kind, an absent engine and an id that is not found. vm.Throw must not return, since the
// pointer is dereferenced right after it. The reference is meant for the current call only.
GameObject& LiveObject(BkVm& vm, const Value& handle, HandleKind kind) {
  GameObject* o = ObjectOf(handle, kind);
  if (o == nullptr) vm.Throw(kNullReference, kNullText);
  return *o;
}

// A component handle holds the id of its object, not of the component. The component is looked up
// on each use, and if the object no longer has one, the script sees the same exception as for a
// missing object.
template <typename T>
T& LiveComponent(BkVm& vm, const Value& handle, HandleKind kind) {
  T* c = LiveObject(vm, handle, kind).Find<T>();
  if (c == nullptr) vm.Throw(kNullReference, kNullText);
  return *c;
}

Transform& TransformOf(BkVm& vm, const Value& handle) {
  return LiveObject(vm, handle, HandleKind::kTransform).transform;
}

CameraComponent3D& CameraOf(BkVm& vm, const Value& handle) {
  return LiveComponent<CameraComponent3D>(vm, handle, HandleKind::kCamera3D);
}

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel: return "UiLabel";
    case ControlKind::kButton: return "UiButton";
    case ControlKind::kLineEdit: return "UiLineEdit";
  }
  // Reached only for a kind outside the three cases, so an error message still has a type name to
  // print.
  return "UiControl";
}

UiControlComponent& ControlOf(BkVm& vm, const Value& handle) {
  return LiveComponent<UiControlComponent>(vm, handle, HandleKind::kControl);
}

// The control, which must be of `kind`.
UiControlComponent& ControlOf(BkVm& vm, const Value& handle, ControlKind kind) {
  // The handle only says that this is a control, so its actual kind is compared here. Passing a
  // line edit to UiLabel_set_Text, for instance, raises "Unable to cast object of type
  // 'UiLineEdit' to type 'UiLabel'." and leaves the text unchanged.
  UiControlComponent& c = ControlOf(vm, handle);
  if (c.kind != kind) {
    std::string message = std::string("Unable to cast object of type '") + KindName(c.kind) + "' to type '" +
                          KindName(kind) + "'.";
    vm.Throw("System.InvalidCastException", message.c_str());
  }
  return c;
}

Value TextValue(BkVm& vm, const std::string& text) { return Value::Object(vm.NewStringUtf8(text)); }

// A null text counts as an empty one, so a script that assigns null to a label or line edit clears
// it instead of raising.
std::string TextOf(BkVm& vm, const Value& text) {
  return ValueToObject(NullObjectAsNull(text)) == nullptr ? std::string() : vm.StringOf(text);
}

// The object a script is attached to, in any scene.
GameObject* OwnerOf(ObjectHeader* script) {
  // Scripts hold no link back to their object, so this walks the scenes, their objects and the
  // attached scripts, comparing object addresses. The cost grows with the number of objects and is
  // paid on each call. Destroyed objects are skipped, so their scripts count as having no owner.
  // The scene keeps ownership of the object returned.
  BrennikEngine* engine = BrennikEngine::Current();
  if (engine == nullptr || script == nullptr) return nullptr;
  for (const auto& scene : engine->sceneManager().scenes())
    for (const auto& o : scene->objects())
      if (!o->destroyed())
        for (const AttachedScript& a : o->scripts)
          if (a.object == script) return o.get();
  return nullptr;
}

}  // namespace

Value SceneHandle(const Scene& scene) { return Raw(scene.number(), HandleKind::kScene); }

Value Handle(const GameObject& object, HandleKind kind) { return Raw(object.id(), kind); }

// Answers null where LiveObject throws, for callers that want to test a handle. The kind is
// checked before the payload is used as an id, because a scene handle carries a scene number
// there.
GameObject* ObjectOf(const Value& handle, HandleKind kind) {
  BrennikEngine* engine = BrennikEngine::Current();
  if (engine == nullptr || !IsHandle(handle, kind)) return nullptr;
  return engine->FindObject(handle.payload);
}

// ---- Behaviour ----

Value Behaviour_get_Scene(BkVm& vm, Self self) {
  Calls().Enter(vm, "Behaviour_get_Scene", {self});
  GameObject* owner = OwnerOf(self.object);
  // A script without an owner gets a null value and no exception. This covers a script that is not
  // attached yet or whose object has been destroyed.
  return ResultOr("Behaviour_get_Scene", owner == nullptr ? Value::Null() : SceneHandle(owner->scene()));
}

Value Behaviour_get_GameObject(BkVm& vm, Self self) {
  Calls().Enter(vm, "Behaviour_get_GameObject", {self});
  GameObject* owner = OwnerOf(self.object);
  return ResultOr("Behaviour_get_GameObject", owner == nullptr ? Value::Null() : Handle(*owner));
}

// ---- Scene and GameObject ----

Value Scene_Find(BkVm& vm, Value scene, Value name) {
  Calls().Enter(vm, "Scene_Find", {scene, name});
  BrennikEngine* engine = BrennikEngine::Current();
  const Scene* found = nullptr;
  // A scene handle holds the scene's number, so it is matched against the scenes currently in the
  // manager. A scene that has left the manager ends in the null reference exception below.
  if (engine != nullptr && IsHandle(scene, HandleKind::kScene))
    for (const auto& s : engine->sceneManager().scenes())
      if (s->number() == scene.payload) found = s.get();
  if (found == nullptr) vm.Throw(kNullReference, kNullText);
  // The scene was checked first, so when both arguments are bad the script sees the null reference
  // exception and not this one. A name that matches no object is no error and gives null.
  if (ValueToObject(NullObjectAsNull(name)) == nullptr)
    vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'name')");
  const GameObject* o = found->FindByName(vm.StringOf(name));
  return ResultOr("Scene_Find", o == nullptr ? Value::Null() : Handle(*o));
}

void GameObject_set_Active(BkVm& vm, Value object, bool active) {
  Calls().Enter(vm, "GameObject_set_Active", {object, active});
  LiveObject(vm, object, HandleKind::kObject).SetActive(active);
}

bool GameObject_get_Active(BkVm& vm, Value object) {
  Calls().Enter(vm, "GameObject_get_Active", {object});
  return ResultOr("GameObject_get_Active", LiveObject(vm, object, HandleKind::kObject).active());
}

Value GameObject_get_Transform(BkVm& vm, Value object) {
  Calls().Enter(vm, "GameObject_get_Transform", {object});
  // The transform handle reuses the object's id under another kind. It therefore stops resolving
  // together with the object.
  return ResultOr("GameObject_get_Transform", Handle(LiveObject(vm, object, HandleKind::kObject), HandleKind::kTransform));
}

Value GameObject_GetComponent(BkVm& vm, Value object, TypeArg type) {
  Calls().Enter(vm, "GameObject_GetComponent", {object, type});
  GameObject& o = LiveObject(vm, object, HandleKind::kObject);
  // Components are chosen by the name of the type argument, and a missing type becomes an empty
  // name that matches no branch. Supporting another component needs a new branch here as well as a
  // handle kind.
  std::string_view name = type.type == nullptr ? std::string_view() : std::string_view(type.type->name);
  Value found;
  // An object holds its transform directly, so this branch needs no Find. The other two give a
  // handle only when the component exists; otherwise found keeps its default value.
  if (name == "Transform") found = Handle(o, HandleKind::kTransform);
  else if (name == "MeshRenderer" && o.Find<MeshRendererComponent>() != nullptr) found = Handle(o, HandleKind::kMeshRenderer);
  else if (name == "Camera3D" && o.Find<CameraComponent3D>() != nullptr) found = Handle(o, HandleKind::kCamera3D);
  return ResultOr("GameObject_GetComponent", found);
}

// ---- Transform ----

void Transform_set_Position(BkVm& vm, Value transform, Vec3 position) {
  Calls().Enter(vm, "Transform_set_Position", {transform, position});
  TransformOf(vm, transform).position = position;
}

Vec3 Transform_get_Position(BkVm& vm, Value transform) {
  Calls().Enter(vm, "Transform_get_Position", {transform});
  // The live position is evaluated before ResultOr runs, so a dead handle throws whatever ResultOr
  // would give back. The other getters here that resolve a handle work the same way.
  return ResultOr("Transform_get_Position", TransformOf(vm, transform).position);
}

void Transform_set_Rotation(BkVm& vm, Value transform, Quat rotation) {
  Calls().Enter(vm, "Transform_set_Rotation", {transform, rotation});
  TransformOf(vm, transform).rotation = rotation;
}

Quat Transform_get_Rotation(BkVm& vm, Value transform) {
  Calls().Enter(vm, "Transform_get_Rotation", {transform});
  return ResultOr("Transform_get_Rotation", TransformOf(vm, transform).rotation);
}

void Transform_set_Scale(BkVm& vm, Value transform, Vec3 scale) {
  Calls().Enter(vm, "Transform_set_Scale", {transform, scale});
  TransformOf(vm, transform).scale = scale;
}

void Transform_set_UniformScale(BkVm& vm, Value transform, float scale) {
  Calls().Enter(vm, "Transform_set_UniformScale", {transform, scale});
  // One factor is spread over the three axes, so 2 becomes {2, 2, 2} and any earlier uneven scale
  // is lost.
  TransformOf(vm, transform).scale = {scale, scale, scale};
}

Vec3 Transform_get_Scale(BkVm& vm, Value transform) {
  Calls().Enter(vm, "Transform_get_Scale", {transform});
  return ResultOr("Transform_get_Scale", TransformOf(vm, transform).scale);
}

// ---- MeshRenderer ----

void MeshRenderer_SetNodeHidden(BkVm& vm, Value renderer, Value node, bool hidden) {
  Calls().Enter(vm, "MeshRenderer_SetNodeHidden", {renderer, node, hidden});
  auto& mesh = LiveComponent<MeshRendererComponent>(vm, renderer, HandleKind::kMeshRenderer);
  std::string name = vm.StringOf(node);
  // The order of the two tests matters: FirstReportOfUnknownNode is asked only when SetNodeHidden
  // returned false. A known node returns at once, and an unknown name is logged just on its first
  // report, so a script that repeats the call each frame does not fill the log. The script gets no
  // exception in either case.
  if (mesh.SetNodeHidden(name, hidden) || !mesh.FirstReportOfUnknownNode(name)) return;
  if (BrennikEngine* engine = BrennikEngine::Current())
    engine->Log("MeshRenderer of '" + mesh.owner->name() + "' has no node '" + name + "'");
}

// ---- Camera3D ----

void Camera3D_set_Projection(BkVm& vm, Value camera, int32_t projection) {
  Calls().Enter(vm, "Camera3D_set_Projection", {camera, projection});
  CameraComponent3D& c = CameraOf(vm, camera);
  // The number is checked before the cast, so the enum never receives a value other than 0 or 1
  // from here. The camera was resolved above, so a dead handle is reported ahead of a bad number,
  // and a refused number leaves the old projection in place.
  if (projection != 0 && projection != 1)
    vm.Throw("System.ArgumentException", "the projection must be 0 (perspective) or 1 (orthographic)");
  c.projection = static_cast<Projection>(projection);
}

int32_t Camera3D_get_Projection(BkVm& vm, Value camera) {
  Calls().Enter(vm, "Camera3D_get_Projection", {camera});
  return ResultOr("Camera3D_get_Projection", static_cast<int32_t>(CameraOf(vm, camera).projection));
}

void Camera3D_set_FovDegrees(BkVm& vm, Value camera, float degrees) {
  Calls().Enter(vm, "Camera3D_set_FovDegrees", {camera, degrees});
  CameraOf(vm, camera).fieldOfViewDegrees = degrees;
}

float Camera3D_get_FovDegrees(BkVm& vm, Value camera) {
  Calls().Enter(vm, "Camera3D_get_FovDegrees", {camera});
  return ResultOr("Camera3D_get_FovDegrees", CameraOf(vm, camera).fieldOfViewDegrees);
}

void Camera3D_set_OrthographicSize(BkVm& vm, Value camera, float size) {
  Calls().Enter(vm, "Camera3D_set_OrthographicSize", {camera, size});
  CameraOf(vm, camera).orthographicSize = size;
}

float Camera3D_get_OrthographicSize(BkVm& vm, Value camera) {
  Calls().Enter(vm, "Camera3D_get_OrthographicSize", {camera});
  return ResultOr("Camera3D_get_OrthographicSize", CameraOf(vm, camera).orthographicSize);
}

Vec3 Camera3D_ScreenToWorld(BkVm& vm, Value camera, Vec2 pixel, float depth) {
  Calls().Enter(vm, "Camera3D_ScreenToWorld", {camera, pixel, depth});
  // The view is worked out from the camera on each call; no matrix is stored here that a change of
  // camera settings would have to refresh.
  return ResultOr("Camera3D_ScreenToWorld", ScreenToWorld(ViewOf(CameraOf(vm, camera)), pixel, depth));
}

Vec3 Camera3D_WorldToScreen(BkVm& vm, Value camera, Vec3 world) {
  Calls().Enter(vm, "Camera3D_WorldToScreen", {camera, world});
  std::optional<Vec3> screen = WorldToScreen(ViewOf(CameraOf(vm, camera)), world);
  // When the conversion yields no screen point, the script gets (0, 0, -1). A caller should look
  // at z before using x and y, since (0, 0) on its own could also be a real pixel.
  return ResultOr("Camera3D_WorldToScreen", screen.value_or(Vec3{0, 0, -1}));
}

// ---- Interface controls ----

Value UiControl_Of(BkVm& vm, Value object) {
  Calls().Enter(vm, "UiControl_Of", {object});
  GameObject& o = LiveObject(vm, object, HandleKind::kObject);
  // An object without a control gives null, which lets a script test for one. A dead object handle
  // still throws, as LiveObject runs first.
  return ResultOr("UiControl_Of", o.Find<UiControlComponent>() == nullptr ? Value::Null() : Handle(o, HandleKind::kControl));
}

void UiControl_set_Visible(BkVm& vm, Value control, bool visible) {
  Calls().Enter(vm, "UiControl_set_Visible", {control, visible});
  ControlOf(vm, control).visible = visible;
}

bool UiControl_get_Visible(BkVm& vm, Value control) {
  Calls().Enter(vm, "UiControl_get_Visible", {control});
  return ResultOr("UiControl_get_Visible", ControlOf(vm, control).visible);
}

void UiLabel_set_Text(BkVm& vm, Value label, Value text) {
  Calls().Enter(vm, "UiLabel_set_Text", {label, text});
  ControlOf(vm, label, ControlKind::kLabel).text = TextOf(vm, text);
}

Value UiLabel_get_Text(BkVm& vm, Value label) {
  Calls().Enter(vm, "UiLabel_get_Text", {label});
  return ResultOr("UiLabel_get_Text", TextValue(vm, ControlOf(vm, label, ControlKind::kLabel).text));
}

void UiButton_set_ToggleMode(BkVm& vm, Value button, bool toggle) {
  Calls().Enter(vm, "UiButton_set_ToggleMode", {button, toggle});
  ControlOf(vm, button, ControlKind::kButton).toggleMode = toggle;
}

bool UiButton_get_ButtonPressed(BkVm& vm, Value button) {
  Calls().Enter(vm, "UiButton_get_ButtonPressed", {button});
  return ResultOr("UiButton_get_ButtonPressed", ControlOf(vm, button, ControlKind::kButton).pressed);
}

void UiButton_set_ButtonPressed(BkVm& vm, Value button, bool pressed) {
  Calls().Enter(vm, "UiButton_set_ButtonPressed", {button, pressed});
  ControlOf(vm, button, ControlKind::kButton).pressed = pressed;
}

void UiButton_Press(BkVm& vm, Value button) {
  Calls().Enter(vm, "UiButton_Press", {button});
  // Only marks the click as pending. No script handler runs inside this call, and the pressed flag
  // is not changed here.
  ControlOf(vm, button, ControlKind::kButton).clickPending = true;
}

void UiLineEdit_set_Text(BkVm& vm, Value edit, Value text) {
  Calls().Enter(vm, "UiLineEdit_set_Text", {edit, text});
  ControlOf(vm, edit, ControlKind::kLineEdit).text = TextOf(vm, text);
}

Value UiLineEdit_get_Text(BkVm& vm, Value edit) {
  Calls().Enter(vm, "UiLineEdit_get_Text", {edit});
  return ResultOr("UiLineEdit_get_Text", TextValue(vm, ControlOf(vm, edit, ControlKind::kLineEdit).text));
}

void UiLineEdit_set_Secret(BkVm& vm, Value edit, bool secret) {
  Calls().Enter(vm, "UiLineEdit_set_Secret", {edit, secret});
  ControlOf(vm, edit, ControlKind::kLineEdit).secret = secret;
}

bool UiLineEdit_get_Secret(BkVm& vm, Value edit) {
  Calls().Enter(vm, "UiLineEdit_get_Secret", {edit});
  return ResultOr("UiLineEdit_get_Secret", ControlOf(vm, edit, ControlKind::kLineEdit).secret);
}

void UiLineEdit_Clear(BkVm& vm, Value edit) {
  Calls().Enter(vm, "UiLineEdit_Clear", {edit});
  ControlOf(vm, edit, ControlKind::kLineEdit).text.clear();
}

void UiLineEdit_GrabFocus(BkVm& vm, Value edit) {
  Calls().Enter(vm, "UiLineEdit_GrabFocus", {edit});
  UiControlComponent& c = ControlOf(vm, edit, ControlKind::kLineEdit);
  // Taking focus goes through FocusControl with the owner's scene, as focus concerns more than
  // this one control. Setting the flag directly here would bypass that.
  FocusControl(c.owner->scene(), &c);
}

bool UiLineEdit_get_HasFocus(BkVm& vm, Value edit) {
  Calls().Enter(vm, "UiLineEdit_get_HasFocus", {edit});
  return ResultOr("UiLineEdit_get_HasFocus", ControlOf(vm, edit, ControlKind::kLineEdit).focused);
}

void UiControl_ReleaseFocus(BkVm& vm, Value control) {
  Calls().Enter(vm, "UiControl_ReleaseFocus", {control});
  // Works for a control of any kind, since the overload without a kind is used. Only this
  // control's own flag is cleared, so releasing one that has no focus changes nothing.
  ControlOf(vm, control).focused = false;
}

}  // namespace brennik::bkscript::api
