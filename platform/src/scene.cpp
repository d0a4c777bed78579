// Scenes, scene objects, components, the component type registry and the
// scene file format.
//
// A scene file ("*.bkscene") is one JSON object:
//   {
//     "format": "bkscene", "version": 1,
//     "name": "Main",                  the scene's name
//     "factory": "MainScene",          optional: the registered factory that fills the
//                                      scene first (default: the one registered under "name")
//     "objects": [                     added after the factory's, in order
//       { "name": "HUD", "active": true,
//         "parent": "Panel",           optional: the object it lies inside, the first
//                                      one of that name listed before it in the file
//         "position": [x, y, z], "rotation": [pitch, yaw, roll] (degrees), "scale": [x, y, z],
//         "components": [ { "type": "Canvas", "sortOrder": 0 },
//                         { "type": "Camera", "isMain": true, "fieldOfView": 60,
//                           "projection": 0 (perspective) or 1 (orthographic), "orthographicSize": 5 },
//                         { "type": "Light", "kind": 0, "castsShadows": true, "intensity": 1 },
//                         { "type": "MeshRenderer", "shape": 5, "size": [x, y, z],
//                           "nodes": [ "Part1", "Part2" ] },
//                         { "type": "Control", "kind": "label" | "button" | "lineedit",
//                           "rect": [x, y, width, height] (viewport pixels) } ],
//         "scripts": [ "Namespace.ClassName" ] } ],
//     "attach": [                      scripts for objects the factory made, attached
//       { "object": "Main Camera",     once the file's objects are in, to the first
//         "scripts": [ "Namespace.ClassName" ] } ] }   object of that name
// Every member but "format", "version" and "name" may be left out.
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>
#include <nlohmann/json.hpp>

#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "input_file.hpp"
#include "json_input.hpp"
#include "brennik/paths.hpp"

namespace brennik {

// ---- the component type registry ----

namespace {

// An id is the number of names registered before it, and names are not removed, so ids run 0, 1, 2
// and so on without a gap or a repeat.
struct TypeRegistry {
  std::mutex lock;
  std::unordered_map<std::string, uint32_t> ids;
  // Ids follow the order of this list, starting at 0. A new engine type belongs at its end:
  // putting one in the middle would shift the ids, and so the componentMask bits, of those after
  // it.
  TypeRegistry() {
    // The engine's own types, so that their ids do not depend on who asks first.
    for (const char* name : {CameraComponent3D::kTypeName, LightComponent::kTypeName, MeshRendererComponent::kTypeName,
                             ui::next::Canvas::kTypeName})
      ids.emplace(name, static_cast<uint32_t>(ids.size()));
  }
};

// The static inside the function is built on the first call, under the language's own guard. Code
// that runs during static initialization in another source file can therefore ask for an id too.
TypeRegistry& Registry() {
  static TypeRegistry registry;
  return registry;
}

// Goes up by one with each component AddEngineComponent adds. ComponentGeneration hands out its
// address, so other code can compare it with a remembered value, or advance it, without a call.
constinit uint64_t g_componentGeneration = 0;
constinit bool g_changeFeedRecording = false;

std::vector<ChangeFeedEntry>& Feed() {
  static std::vector<ChangeFeedEntry> feed;
  return feed;
}

}  // namespace

// emplace leaves an existing entry alone and returns it, so the size passed in becomes the id of a
// new name and is ignored for a known one. With four names registered a fifth gets 4, and asking
// again still gives 4. The lock spans both reading the size and inserting; otherwise two threads
// could give different names the same id.
uint32_t detail::ComponentTypeIdForName(std::string_view name) {
  TypeRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto [it, fresh] = r.ids.emplace(std::string(name), static_cast<uint32_t>(r.ids.size()));
  return it->second;
}

uint64_t* ComponentGeneration() { return &g_componentGeneration; }
bool ChangeFeedIsRecording() { return g_changeFeedRecording; }
void SetChangeFeedRecording(bool recording) { g_changeFeedRecording = recording; }
// Appends without looking at the recording flag; the caller tests that first, as
// AddEngineComponent does. Entries pile up until ClearChangeFeed.
void NotifyComponentAdded(GameObject& owner, Component* component) { Feed().push_back({owner.id(), component}); }
const std::vector<ChangeFeedEntry>& ChangeFeed() { return Feed(); }
void ClearChangeFeed() { Feed().clear(); }

// ---- engine components ----

CameraView ViewOf(const CameraComponent3D& camera) {
  CameraView view;
  view.projection = camera.projection;
  view.fovDegrees = camera.fieldOfViewDegrees;
  view.orthographicSize = camera.orthographicSize;
  view.viewport = ViewportFromSettings();
  // A camera that is on no object yet keeps the view's default position and rotation. With an
  // owner, the owner's own transform is taken as it stands; transforms of its parents are not
  // combined into it.
  if (camera.owner != nullptr) {
    view.position = camera.owner->transform.position;
    view.rotation = camera.owner->transform.rotation;
  }
  return view;
}

// Changes the first node of that name. False means the mesh lists no such node, and nothing was
// changed.
bool MeshRendererComponent::SetNodeHidden(std::string_view node, bool hidden) {
  for (auto& [name, flag] : nodes)
    if (name == node) {
      flag = hidden;
      return true;
    }
  return false;
}

// A name the mesh does not list counts as not hidden, the same answer as for a listed node that is
// showing.
bool MeshRendererComponent::NodeHidden(std::string_view node) const {
  for (const auto& [name, flag] : nodes)
    if (name == node) return flag;
  return false;
}

// Remembers the name as a side effect, so a caller can log a wrong node name once per mesh: the
// first call with "Arm" returns true, later ones with "Arm" return false.
bool MeshRendererComponent::FirstReportOfUnknownNode(std::string_view node) {
  for (const std::string& n : unknownReported_)
    if (n == node) return false;
  unknownReported_.emplace_back(node);
  return true;
}

// Turns a click that arrived since the last call into the pressed state. For a plain button,
// pressed holds until the next call: a click makes it true at one BeginFrame, and without another
// click the following one makes it false. In toggle mode the clearing step is skipped. Clearing
// must come before the clickPending test, or a fresh click would be wiped at once.
void UiControlComponent::BeginFrame() {
  if (kind != ControlKind::kButton) return;
  if (!toggleMode) pressed = false;
  if (clickPending) pressed = true;
  clickPending = false;
}

// Activity and visibility are separate chains. ActiveInHierarchy covers the active flags of the
// object and its ancestors; the loop then covers the visible flags of ancestors that carry a
// control. An ancestor without a control does not hide what lies inside it.
bool UiControlComponent::Shown() const {
  if (owner == nullptr || !owner->ActiveInHierarchy() || !visible) return false;
  for (const GameObject* p = owner->parent(); p != nullptr; p = p->parent())
    if (const auto* c = p->Find<UiControlComponent>(); c != nullptr && !c->visible) return false;
  return true;
}

// Clears the flag on the scene's controls before setting it on the new one, so the old focus need
// not be known. Passing null takes the focus away from all of them.
void FocusControl(Scene& scene, UiControlComponent* control) {
  for (const auto& o : scene.objects())
    if (auto* c = o->Find<UiControlComponent>()) c->focused = false;
  if (control != nullptr) control->focused = true;
}

// ---- component lists and objects ----

void ComponentList::Append(const ComponentEntry& entry) {
  // Lets one append fail as if memory had run out. The flag is reset before the throw, so the next
  // append works, and the throw comes before push_back, so the list is unchanged.
  if (failNextAppend_) {
    failNextAppend_ = false;
    throw std::bad_alloc();
  }
  entries_.push_back(entry);
}

// The entries are moved to a local list first, so a deleter that reaches back into this list finds
// it empty rather than half freed. They are freed in the reverse of the order they were added. An
// entry with a null deleter is dropped from the list without its component being freed.
void ComponentList::DeleteAll() {
  std::vector<ComponentEntry> entries;
  entries.swap(entries_);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->deleter != nullptr) it->deleter(it->component);
}

GameObject::GameObject(Scene& scene, uint64_t id) : scene_(&scene), id_(id) {}

// The body runs before the members are destroyed, so a component's deleter can still read its
// owner's name and transform.
GameObject::~GameObject() { components.DeleteAll(); }

// Refuses a destroyed parent, one from another scene, and one that lies inside this object or is
// this object; the present parent then stays. With B inside A, A.SetParent(B) walks from B to A,
// meets itself and returns false. Loops must be kept out because ActiveInHierarchy and Shown
// follow parents until they reach null. Passing null detaches the object.
bool GameObject::SetParent(GameObject* parent) {
  if (parent != nullptr) {
    if (parent->destroyed() || &parent->scene() != scene_) return false;
    for (const GameObject* p = parent; p != nullptr; p = p->parent_)
      if (p == this) return false;
  }
  parent_ = parent;
  return true;
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

// CreateScript fills the hook mask, which AttachScript needs along with the new script. An unknown
// class gives null and leaves the object as it was, so loading can go on without that script.
bkscript::ObjectHeader* GameObject::AddScript(std::string_view qualifiedName, std::string_view, std::string_view) {
  BrennikEngine& engine = scene_->engine();
  uint32_t hookMask = 0;
  bkscript::ObjectHeader* script = engine.CreateScript(qualifiedName, &hookMask);
  if (script == nullptr) {
    // A scene names the same missing class on many objects: one line says it.
    if (engine.FirstReportOfUnknownScript(qualifiedName))
      engine.Log("no script type is registered as '" + std::string(qualifiedName) + "'; objects naming it run without it");
    return nullptr;
  }
  engine.AttachScript(*this, script, hookMask);
  return script;
}

// ---- scenes ----

Scene::Scene(BrennikEngine& engine, std::string name, uint32_t number)
    : engine_(&engine), name_(std::move(name)), number_(number) {}

// Objects are held by unique_ptr, so the returned reference stays valid when the list grows and
// moves its pointers. It ends when the object is removed from the list.
GameObject& Scene::AddGameObject() {
  objects_.push_back(std::make_unique<GameObject>(*this, engine_->NextObjectId()));
  return *objects_.back();
}

// Names need not be unique: the earliest added match wins. Inactive objects are found as well;
// destroyed ones still waiting for RemoveDestroyed are passed over.
GameObject* Scene::FindByName(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->name() == name && !o->destroyed()) return o.get();
  return nullptr;
}

// Has three answers: empty when the scene has no control, false when it has controls but none that
// is shown covers the pixel, true when one does. A hidden control under the pixel still turns
// empty into false.
std::optional<bool> Scene::ControlAt(Vec2 pixel) const {
  std::optional<bool> over;
  for (const auto& o : objects_) {
    const auto* c = o->Find<UiControlComponent>();
    if (c == nullptr || o->destroyed()) continue;
    if (c->Shown() && c->rect.Contains(pixel)) return true;
    over = false;
  }
  return over;
}

// Destroyed objects stay in the list, merely marked, until this runs, which is why the lookups
// above test for them. This is where they are freed, so pointers to them end here.
void Scene::RemoveDestroyed() {
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
}

// Registering a name a second time replaces the earlier factory.
void SceneManager::RegisterSceneFactory(std::string_view name, SceneFactory factory) {
  factories_[std::string(name)] = factory;
}

SceneFactory SceneManager::FactoryFor(std::string_view name) const {
  auto it = factories_.find(std::string(name));
  return it != factories_.end() ? it->second : nullptr;
}

// The new scene becomes the active one at once, and scenes created earlier stay loaded. Numbers
// count up and are not handed out again after an unload.
Scene& SceneManager::CreateScene(std::string_view name) {
  scenes_.push_back(std::make_unique<Scene>(*engine_, std::string(name), nextNumber_++));
  active_ = scenes_.back().get();
  return *active_;
}

// Scenes go newest first. The active pointer is cleared before its scene is destroyed, so code
// that runs during the destruction finds no active scene instead of a dying one.
void SceneManager::UnloadAll() {
  while (!scenes_.empty()) {
    if (active_ == scenes_.back().get()) active_ = nullptr;
    scenes_.pop_back();
  }
}

// ---- scene files ----

namespace {

using nlohmann::json;

// Components the engine adds from scene files: owned by the engine, freed with delete.
void DeleteEngineComponent(Component* component) { delete component; }

// Creates a T on the object and does the bookkeeping that goes with it: owner, type id, mask bit,
// generation and change feed. The caller gets a default component and fills in its settings
// afterwards, so a feed entry is written before the settings are.
template <typename T>
T& AddEngineComponent(GameObject& owner) {
  auto component = std::make_unique<T>();
  uint32_t id = detail::ComponentTypeIdForName(detail::ComponentTypeName<T>());
  component->owner = &owner;
  component->typeId = id;
  // Until this succeeds the unique_ptr is the owner, so a throwing Append frees the component.
  // Afterwards the list frees it through the deleter, and the release at the end gives up the
  // pointer's claim.
  owner.components.Append({&DeleteEngineComponent, component.get()});
  // The mask has 64 bits, and shifting by 64 or more is undefined. A type with id 64 or higher
  // therefore leaves no trace in the mask and must be looked for in the list.
  if (id < 64) owner.componentMask |= uint64_t{1} << id;
  ++*ComponentGeneration();
  if (owner.changeFeedFlags != 0 && ChangeFeedIsRecording()) NotifyComponentAdded(owner, component.get());
  return *component.release();
}

// Thrown by Fail and caught around Describe in LoadSceneText, nowhere else here. Code that runs
// after Describe must not meet bad settings, or this would escape to the loader's caller.
struct FileError {
  std::string reason;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw FileError{where + ": " + what}; }

// Null means the key is absent. A key written with JSON null is found, so Text and Flag report it
// as the wrong type instead of taking their default.
const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() ? &*it : nullptr;
}

// The fallback stands in for a missing member, not for one of the wrong type. Without a fallback
// the member is required.
std::string Text(const json& object, const char* key, const std::string& where, const char* fallback = nullptr) {
  const json* v = Member(object, key);
  if (v == nullptr && fallback != nullptr) return fallback;
  if (v == nullptr || !v->is_string()) Fail(where, std::string("\"") + key + "\" must be a text");
  return v->get<std::string>();
}

float Number(const json& object, const char* key, const std::string& where, float fallback) {
  const json* v = Member(object, key);
  if (v == nullptr) return fallback;
  float f = 0;
  if (!FloatOf(*v, &f)) Fail(where, std::string("\"") + key + "\" must be a number within the 32-bit float range");
  return f;
}

bool Flag(const json& object, const char* key, const std::string& where, bool fallback) {
  const json* v = Member(object, key);
  if (v == nullptr) return fallback;
  if (!v->is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
  return v->get<bool>();
}

int32_t Integer(const json& object, const char* key, const std::string& where, int32_t fallback) {
  const json* v = Member(object, key);
  if (v == nullptr) return fallback;
  int32_t i = 0;
  if (!Int32Of(*v, &i)) Fail(where, std::string("\"") + key + "\" must be a 32-bit integer");
  return i;
}

// The array and length tests must stay first: indexing a constant JSON array past its end is
// undefined, and the || chain stops before that happens.
Vec3 Triple(const json& object, const char* key, const std::string& where, Vec3 fallback) {
  const json* v = Member(object, key);
  if (v == nullptr) return fallback;
  Vec3 out{};
  if (!v->is_array() || v->size() != 3 || !FloatOf((*v)[0], &out.x) || !FloatOf((*v)[1], &out.y) ||
      !FloatOf((*v)[2], &out.z))
    Fail(where, std::string("\"") + key + "\" must be three numbers within the 32-bit float range");
  return out;
}

// Keeps the file's order and any duplicates. A missing list gives no names and is not an error.
std::vector<std::string> NodeNames(const json& object, const std::string& where) {
  std::vector<std::string> names;
  const json* v = Member(object, "nodes");
  if (v == nullptr) return names;
  if (!v->is_array()) Fail(where, "\"nodes\" must be a list of texts");
  for (const json& n : *v) {
    if (!n.is_string()) Fail(where, "\"nodes\" must be a list of texts");
    names.push_back(n.get<std::string>());
  }
  return names;
}

// The kind has no default, unlike most component settings, so a control without one makes the file
// fail.
ControlKind ControlKindOf(const json& object, const std::string& where) {
  std::string kind = Text(object, "kind", where);
  if (kind == "label") return ControlKind::kLabel;
  if (kind == "button") return ControlKind::kButton;
  if (kind == "lineedit") return ControlKind::kLineEdit;
  Fail(where, "a control's \"kind\" is \"label\", \"button\" or \"lineedit\"");
}

// A missing rect gives a default PixelRect. Zero sizes pass and negative ones do not: [10, 20, 0,
// 0] is accepted, [10, 20, -1, 5] is refused.
PixelRect RectOf(const json& object, const std::string& where) {
  const json* v = Member(object, "rect");
  PixelRect r;
  if (v == nullptr) return r;
  if (!v->is_array() || v->size() != 4 || !Int32Of((*v)[0], &r.x) || !Int32Of((*v)[1], &r.y) ||
      !Int32Of((*v)[2], &r.width) || !Int32Of((*v)[3], &r.height) || r.width < 0 || r.height < 0)
    Fail(where, "\"rect\" must be four whole numbers x, y, width, height, the last two not negative");
  return r;
}

// The objects of a file, checked whole before any is built. A component's
// settings stay in the parsed file, which outlives the description.
struct ComponentDesc {
  std::string type;
  const json* settings;
};
struct ObjectDesc {
  std::string name;
  std::optional<size_t> parent;  // the index of the parent's description
  bool active = true;
  Vec3 position, rotation, scale;
  std::vector<ComponentDesc> components;
  std::vector<std::string> scripts;
};
// The factory name equals the scene name when the file gives none; LoadSceneText relies on that to
// decide whether a missing factory is worth a log line.
struct SceneDesc {
  std::string name;
  std::string factory;
  std::vector<ObjectDesc> objects;
  // Scripts for objects the factory made: the object's name, then the scripts.
  std::vector<std::pair<std::string, std::vector<std::string>>> attach;
};

// Checks the form of the list, not whether the classes exist. That comes out in AddScript, which
// logs it and lets the load go on.
std::vector<std::string> ScriptNames(const json& o, const std::string& where) {
  std::vector<std::string> names;
  if (const json* ss = Member(o, "scripts")) {
    if (!ss->is_array()) Fail(where, "\"scripts\" must be a list");
    for (const json& s : *ss) {
      if (!s.is_string()) Fail(where, "a script must be a qualified class name");
      names.push_back(s.get<std::string>());
    }
  }
  return names;
}

// Calls the readers for the failures they throw and drops their values. BuildComponent reads the
// same members again after the scene exists, when a failure can no longer be reported, so a new
// type or setting must be added to both functions.
void CheckComponent(const ComponentDesc& c, const std::string& where) {
  const json& s = *c.settings;
  if (c.type == "Canvas") {
    Integer(s, "sortOrder", where, 0);
  } else if (c.type == "Camera") {
    Flag(s, "isMain", where, false);
    Number(s, "fieldOfView", where, 60);
    int32_t projection = Integer(s, "projection", where, 0);
    // BuildComponent casts this number straight to Projection, so the range has to be settled
    // here.
    if (projection != 0 && projection != 1) Fail(where, "\"projection\" must be 0 or 1");
    Number(s, "orthographicSize", where, 5);
  } else if (c.type == "Light") {
    int32_t kind = Integer(s, "kind", where, kLightPoint);
    if (kind < kLightDirectional || kind > kLightSpot) Fail(where, "\"kind\" must be 0, 1 or 2");
    Flag(s, "castsShadows", where, false);
    Number(s, "intensity", where, 1);
  } else if (c.type == "MeshRenderer") {
    int32_t shape = Integer(s, "shape", where, kMeshCapsule);
    if (shape < kMeshNone || shape > kMeshBox) Fail(where, "\"shape\" must be 0 to 5");
    Triple(s, "size", where, {1, 1, 1});
    NodeNames(s, where);
  } else if (c.type == "Control") {
    ControlKindOf(s, where);
    RectOf(s, where);
  } else {
    // An unknown component type refuses the whole file, while an unknown script is logged when the
    // object is built.
    Fail(where, "no component type \"" + c.type + "\"");
  }
}

SceneDesc Describe(const json& file) {
  if (!file.is_object()) Fail("scene", "not a JSON object");
  if (Text(file, "format", "scene") != "bkscene") Fail("scene", "\"format\" must be \"bkscene\"");
  // A missing version reads as 0 and so fails here too.
  if (Integer(file, "version", "scene", 0) != 1) Fail("scene", "only version 1 is known");
  SceneDesc scene;
  scene.name = Text(file, "name", "scene");
  scene.factory = Text(file, "factory", "scene", scene.name.c_str());
  if (const json* attach = Member(file, "attach")) {
    if (!attach->is_array()) Fail("scene", "\"attach\" must be a list");
    for (size_t i = 0; i < attach->size(); ++i) {
      const json& a = (*attach)[i];
      std::string where = "attachment " + std::to_string(i);
      if (!a.is_object()) Fail(where, "not a JSON object");
      std::string object = Text(a, "object", where);
      scene.attach.emplace_back(object, ScriptNames(a, where + " (\"" + object + "\")"));
    }
  }
  const json* objects = Member(file, "objects");
  // A scene without an object list is valid: it consists of what its factory makes.
  if (objects == nullptr) return scene;
  if (!objects->is_array()) Fail("scene", "\"objects\" must be a list");
  std::unordered_map<std::string, size_t> firstNamed;  // a parent is always one listed earlier: no loops
  for (size_t i = 0; i < objects->size(); ++i) {
    const json& o = (*objects)[i];
    std::string where = "object " + std::to_string(i);
    if (!o.is_object()) Fail(where, "not a JSON object");
    ObjectDesc d;
    d.name = Text(o, "name", where);
    where += " (\"" + d.name + "\")";
    if (Member(o, "parent") != nullptr) {
      // The lookup comes before the object's own name is entered, so an object cannot be its own
      // parent. A second "Panel" at index 1 with parent "Panel" lies inside the one at index 0.
      auto parent = firstNamed.find(Text(o, "parent", where));
      if (parent == firstNamed.end()) Fail(where, "\"parent\" must name an object listed before it");
      d.parent = parent->second;
    }
    // emplace keeps the first index for a repeated name. The index fits scene.objects because each
    // pass of the loop adds exactly one description or throws.
    firstNamed.emplace(d.name, i);
    d.active = Flag(o, "active", where, true);
    d.position = Triple(o, "position", where, {});
    d.rotation = Triple(o, "rotation", where, {});
    d.scale = Triple(o, "scale", where, {1, 1, 1});
    if (const json* cs = Member(o, "components")) {
      if (!cs->is_array()) Fail(where, "\"components\" must be a list");
      for (const json& c : *cs) {
        if (!c.is_object()) Fail(where, "a component must be a JSON object");
        // Points into the parsed document, so the document must be neither changed nor freed while
        // descriptions are in use.
        ComponentDesc cd{Text(c, "type", where), &c};
        CheckComponent(cd, where);
        d.components.push_back(std::move(cd));
      }
    }
    d.scripts = ScriptNames(o, where);
    scene.objects.push_back(std::move(d));
  }
  return scene;
}

// Takes settings that CheckComponent has already passed, with the same defaults, so the readers
// have nothing left to refuse. The owner's name serves as their place text.
void BuildComponent(GameObject& owner, const ComponentDesc& c) {
  const json& s = *c.settings;
  const std::string& w = owner.name();
  if (c.type == "Canvas") {
    AddEngineComponent<ui::next::Canvas>(owner).sortOrder = Integer(s, "sortOrder", w, 0);
  } else if (c.type == "Camera") {
    auto& camera = AddEngineComponent<CameraComponent3D>(owner);
    camera.isMain = Flag(s, "isMain", w, false);
    camera.fieldOfViewDegrees = Number(s, "fieldOfView", w, 60);
    camera.projection = static_cast<Projection>(Integer(s, "projection", w, 0));
    camera.orthographicSize = Number(s, "orthographicSize", w, 5);
  } else if (c.type == "Light") {
    auto& light = AddEngineComponent<LightComponent>(owner);
    light.kind = Integer(s, "kind", w, kLightPoint);
    light.castsShadows = Flag(s, "castsShadows", w, false);
    light.intensity = Number(s, "intensity", w, 1);
  } else if (c.type == "MeshRenderer") {
    auto& mesh = AddEngineComponent<MeshRendererComponent>(owner);
    mesh.shape = Integer(s, "shape", w, kMeshCapsule);
    mesh.size = Triple(s, "size", w, {1, 1, 1});
    // The false is the hidden flag: nodes start out showing.
    for (std::string& n : NodeNames(s, w)) mesh.nodes.emplace_back(std::move(n), false);
  } else if (c.type == "Control") {
    auto& control = AddEngineComponent<UiControlComponent>(owner);
    control.kind = ControlKindOf(s, w);
    control.rect = RectOf(s, w);
  }
}

}  // namespace

// Works in two stages. Parsing and Describe touch no scene, so a bad file returns false and leaves
// the active scene as it was. From CreateScene on nothing returns false: a missing factory, script
// or attach target costs a log line.
bool SceneManager::LoadSceneText(std::string_view text, std::string* error) {
  json file;
  std::string parseError;
  if (!ParseJsonDocument(text, &file, &parseError)) {
    *error = "scene: " + parseError;
    return false;
  }
  SceneDesc desc;
  try {
    desc = Describe(file);
  } catch (const FileError& e) {
    *error = e.reason;
    return false;
  }
  Scene& scene = CreateScene(desc.name);
  // The factory runs first, with the new scene already active. If none is found, a log line is
  // written when the file asked for a name other than the scene's; a scene "Main" with no factory
  // setting loads quietly from its objects alone.
  if (SceneFactory factory = FactoryFor(desc.factory)) factory(scene);
  else if (desc.factory != desc.name) engine_->Log("no scene factory is registered as '" + desc.factory + "'");
  // Runs parallel to desc.objects, so a parent index leads to the right object. Looking parents up
  // by name instead could hit an object of the same name that the factory made.
  std::vector<GameObject*> built;
  for (const ObjectDesc& d : desc.objects) {
    GameObject& o = scene.AddGameObject();
    built.push_back(&o);
    o.SetName(d.name);
    if (d.parent) o.SetParent(built[*d.parent]);
    o.SetActive(d.active);
    o.transform.position = d.position;
    o.transform.rotation = Quat::FromEulerDegrees(d.rotation);
    o.transform.scale = d.scale;
    for (const ComponentDesc& c : d.components) BuildComponent(o, c);
    // Scripts come last, so that AttachScript receives an object whose parent, transform and
    // components are in place.
    for (const std::string& s : d.scripts) o.AddScript(s, "", "");
  }
  // Runs after the file's objects are in, but the factory's were added earlier, so of two objects
  // sharing a name the factory's gets the scripts.
  for (const auto& [object, scripts] : desc.attach) {
    GameObject* o = scene.FindByName(object);
    if (o == nullptr) {
      engine_->Log("no object '" + object + "' in scene '" + desc.name + "' to attach scripts to");
      continue;
    }
    for (const std::string& s : scripts) o->AddScript(s, "", "");
  }
  return true;
}

// Adds path lookup and reading to LoadSceneText. Its errors are prefixed with the resolved path,
// which shows which file was really opened.
bool SceneManager::LoadSceneFile(const std::string& path, std::string* error) {
  std::string full = ResolveContentPath(path);
  std::string bytes;
  std::string reason;
  if (ReadInputFile(full, &bytes, &reason) != InputFile::kRead) {
    *error = "cannot read the scene: " + reason;
    return false;
  }
  if (!LoadSceneText(bytes, error)) {
    *error = full + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace brennik
