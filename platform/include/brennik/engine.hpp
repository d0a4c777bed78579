// The engine as the host and the script bindings see it: the engine object,
// scenes, scene objects, components and the component type registry.
//
// The stand-in is headless: scenes hold objects, objects hold components and
// attached scripts, and every frame the engine drives the scripts through
// the script-side Dispatcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/script_types.hpp"
#include "brennik/camera_projection.hpp"
#include "brennik/host.hpp"
#include "brennik/input.hpp"
#include "brennik/math.hpp"
#include "brennik/network.hpp"

namespace brennik {

namespace bkscript {
class BkVm;
}

class GameObject;
class Scene;
class BrennikEngine;

// ---- components ----

class Component {
 public:
  virtual ~Component() = default;
  GameObject* owner = nullptr;
  uint32_t typeId = 0;
};

class CameraComponent3D : public Component {
 public:
  static constexpr const char* kTypeName = "brennik::CameraComponent3D";
  bool isMain = false;  // renders to the screen
  Projection projection = Projection::kPerspective;
  float fieldOfViewDegrees = 60.0f;  // vertical
  float orthographicSize = 5.0f;     // half the view's height in world units
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;
};

enum LightKind : int32_t { kLightDirectional = 0, kLightPoint = 1, kLightSpot = 2 };

class LightComponent : public Component {
 public:
  static constexpr const char* kTypeName = "brennik::LightComponent";
  int32_t kind = kLightPoint;
  bool castsShadows = false;
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
};

enum MeshShape : int32_t {
  kMeshNone = 0,
  kMeshSphere = 1,
  kMeshCapsule = 2,
  kMeshCylinder = 3,
  kMeshPlane = 4,
  kMeshBox = 5,
};

class MeshRendererComponent : public Component {
 public:
  static constexpr const char* kTypeName = "brennik::MeshRendererComponent";
  int32_t shape = kMeshCapsule;
  Vec3 size{1, 1, 1};
  Color tint{1, 1, 1, 1};
  // The mesh's named nodes and whether each is hidden, in the mesh's order.
  std::vector<std::pair<std::string, bool>> nodes;

  // Records the node's hidden flag; false for a name the mesh has no node of.
  bool SetNodeHidden(std::string_view node, bool hidden);
  // The node's hidden flag; false for an unknown name.
  bool NodeHidden(std::string_view node) const;
  // True the first time an unknown node name is reported: it is logged once.
  bool FirstReportOfUnknownNode(std::string_view node);

 private:
  std::vector<std::string> unknownReported_;
};

// An interface control: a label, a button or a line edit. Its kind is fixed
// when it is made; its rectangle is in viewport pixels, origin top left, y down.
enum class ControlKind : int32_t { kLabel = 1, kButton = 2, kLineEdit = 3 };

struct PixelRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  // Edges left and top inside, right and bottom outside.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

class UiControlComponent : public Component {
 public:
  static constexpr const char* kTypeName = "brennik::UiControlComponent";
  ControlKind kind = ControlKind::kLabel;
  PixelRect rect;
  bool visible = true;
  // A label's text, or a line edit's.
  std::string text;
  // A button: in toggle mode a click leaves it pressed until reset; else it
  // reads pressed for the one frame after the click.
  bool toggleMode = false;
  bool pressed = false;
  // A click from code waiting for the next frame.
  bool clickPending = false;
  // A line edit: its text is shown masked; it holds the keyboard focus.
  bool secret = false;
  bool focused = false;

  // Starts a frame: a button that is not in toggle mode forgets the last
  // frame's click, then a click waiting from the last frame lands.
  void BeginFrame();

  // Whether the control is on the screen: its object is active in the
  // hierarchy, the control is visible, and so is the control of every
  // parent that has one (a hidden panel hides the controls inside it).
  bool Shown() const;
};

// The control that holds the keyboard focus moves to `control` (null: none).
void FocusControl(Scene& scene, UiControlComponent* control);

// The engine's user-interface root that canvases draw into.
struct UiRoot {
  int32_t referenceWidth = 0;
  int32_t referenceHeight = 0;
  uint64_t framesDrawn = 0;
};

namespace ui::next {
class Canvas : public Component {
 public:
  static constexpr const char* kTypeName = "brennik::ui::next::Canvas";
  UiRoot* root = nullptr;  // set once the engine hands the canvas its root
  int32_t sortOrder = 0;
};
}  // namespace ui::next

// The camera as its projection maths sees it: the component's settings, its
// owner's world transform and the viewport of the project settings.
CameraView ViewOf(const CameraComponent3D& camera);

// ---- the component type registry ----

namespace detail {
template <typename T>
const char* ComponentTypeName() {
  return T::kTypeName;
}
// The id of a component type name: the same name always gets the same id,
// a new name the next free one. The engine's own four types come first.
uint32_t ComponentTypeIdForName(std::string_view name);
}  // namespace detail

// Counts every component addition; the address stays valid for the process.
uint64_t* ComponentGeneration();

// The editor's change feed: additions to objects that take part in it are
// reported while it records.
bool ChangeFeedIsRecording();
void SetChangeFeedRecording(bool recording);
void NotifyComponentAdded(GameObject& owner, Component* component);
struct ChangeFeedEntry {
  uint64_t objectId;
  Component* component;
};
const std::vector<ChangeFeedEntry>& ChangeFeed();
void ClearChangeFeed();

// ---- scene objects ----

struct Transform {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
};

using ComponentDeleter = void (*)(Component* component);

struct ComponentEntry {
  ComponentDeleter deleter;
  Component* component;
};

// The components of one object, in the order they were added. Append raises
// std::bad_alloc when it cannot grow; a test can make the next one fail.
class ComponentList {
 public:
  void Append(const ComponentEntry& entry);
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const ComponentEntry& operator[](size_t i) const { return entries_[i]; }
  std::vector<ComponentEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<ComponentEntry>::const_iterator end() const { return entries_.end(); }
  // Takes one entry out of the list; its component is the caller's to delete.
  ComponentEntry Remove(size_t i) {
    ComponentEntry e = entries_.at(i);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    return e;
  }
  // Hands every component to its deleter, last added first, and empties the list.
  void DeleteAll();
  void FailNextAppend() { failNextAppend_ = true; }

 private:
  std::vector<ComponentEntry> entries_;
  bool failNextAppend_ = false;
};

// Per-frame hooks a script advertises; the engine calls no other per-frame hook.
inline constexpr uint32_t kHookMaskTriggerEnter = 0x001;
inline constexpr uint32_t kHookMaskFixedUpdate = 0x100;
inline constexpr uint32_t kHookMaskLateUpdate = 0x200;
inline constexpr uint32_t kHookMaskUpdate = 0x400;
inline constexpr uint32_t kHookMaskAll = 0x701;

// The hooks of the script-side Behaviour, in its declaration order (slot 1 first).
enum class Hook : uint8_t {
  kAwake = 1,
  kStart,
  kUpdate,
  kFixedUpdate,
  kLateUpdate,
  kOnEnable,
  kOnDisable,
  kOnTransformChanged,
  kOnTriggerEnter,
  kOnTriggerExit,
  kOnCollisionEnter,
  kOnCollisionExit,
  kOnDestroy,
  kOnBecameVisible,
  kOnBecameInvisible,
  kOnApplicationFocus,
  kOnTimeScaleChanged,
  kOnParentChanged,
  kOnSceneMessage,
  kGetConfigurationWarnings,
  kOnValidate,
  kOnDrawGizmos,
  kOnApplicationPause,
  kOnApplicationQuit,
};
inline constexpr int kHookCount = 24;
const char* HookName(Hook hook);

// A script object attached to a scene object.
struct AttachedScript {
  bkscript::ObjectHeader* object = nullptr;
  uint32_t hookMask = 0;
  uint32_t absentHooks = 0;  // bit (slot - 1): the class reported the hook absent
  // Names this attachment while hooks grow and shrink the lists: one per
  // attachment, never reused.
  uint64_t serial = 0;
  bool awake = false;    // Awake has been called (its start has begun)
  bool enabled = false;  // OnEnable has been called and OnDisable not yet
  bool started = false;  // Start has been called: per-frame hooks reach it from now on
  bool stopped = false;  // its stop (OnDisable, OnDestroy) has begun
  bool stopping = false;  // its stop is under way
  bool detachWhenStopped = false;  // destroyed during its own stop: detached once the stop has run

  bool IsAbsent(Hook h) const { return (absentHooks & (1u << (static_cast<int>(h) - 1))) != 0; }
};

class GameObject {
 public:
  GameObject(Scene& scene, uint64_t id);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  uint64_t id() const { return id_; }
  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }

  // Creates the script registered under the qualified name and attaches it;
  // the two texts are serialised field overrides and the script's source
  // asset (the stand-in reads neither). Null when nothing was attached.
  bkscript::ObjectHeader* AddScript(std::string_view qualifiedName, std::string_view fieldOverrides,
                                    std::string_view sourceAsset);

  // The object's own active flag, as the last SetActive left it; an inactive
  // object is still found by name.
  bool active() const { return active_; }
  void SetActive(bool active) { active_ = active; }

  // The object this one lies inside, or null for a root of its scene.
  GameObject* parent() const { return parent_; }
  // Puts the object inside `parent` (null: makes it a root). Refused, and
  // nothing changes, when the parent is destroyed, of another scene, or the
  // object itself or one inside it: a hierarchy never loops.
  bool SetParent(GameObject* parent);
  // Whether the object takes part in the scene: it and every parent are
  // active. What takes input, what shows and what the record of active
  // objects holds ask this, never the object's own flag alone.
  bool ActiveInHierarchy() const;

  // The first component of that engine type, or null.
  template <typename T>
  T* Find() const {
    for (const ComponentEntry& e : components)
      if (auto* c = dynamic_cast<T*>(e.component)) return c;
    return nullptr;
  }

  // World space, single precision: what is set reads back bit for bit.
  Transform transform;
  uint64_t componentMask = 0;  // bit n: a component of type id n (below 64) is attached
  ComponentList components;
  uint8_t changeFeedFlags = 0;  // non-zero: the object takes part in the editor's change feed
  std::vector<AttachedScript> scripts;

  // Destroyed: no longer found by id or name, freed once no hook runs.
  bool destroyed() const { return destroyed_; }

 private:
  friend class BrennikEngine;
  bool destroyed_ = false;
  bool active_ = true;
  GameObject* parent_ = nullptr;
  Scene* scene_;
  uint64_t id_;
  std::string name_;
};

class Scene {
 public:
  Scene(BrennikEngine& engine, std::string name, uint32_t number);
  BrennikEngine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  uint32_t number() const { return number_; }

  GameObject& AddGameObject();
  // The first object of that name, in the order they were added; destroyed
  // objects are not found.
  GameObject* FindByName(std::string_view name) const;
  // Whether a pixel lies inside the rectangle of a control that is shown;
  // nullopt when the scene has no control at all.
  std::optional<bool> ControlAt(Vec2 pixel) const;
  // Frees the objects that were destroyed (the engine calls it when no hook runs).
  void RemoveDestroyed();
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  BrennikEngine* engine_;
  std::string name_;
  uint32_t number_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

using SceneFactory = void (*)(Scene& scene);

class SceneManager {
 public:
  explicit SceneManager(BrennikEngine& engine) : engine_(&engine) {}
  Scene* Active() const { return active_; }
  void RegisterSceneFactory(std::string_view name, SceneFactory factory);
  SceneFactory FactoryFor(std::string_view name) const;
  // A new, empty scene that becomes the active one.
  Scene& CreateScene(std::string_view name);
  // Builds a scene from its file (relative paths are taken from the
  // program's folder): the factory registered under the file's factory name
  // fills it first, then the file's own objects are added. False, with the
  // reason, when the file cannot be read or is not a scene.
  bool LoadSceneFile(const std::string& path, std::string* error);
  // The same from the text of a scene file.
  bool LoadSceneText(std::string_view text, std::string* error);
  // Unloads every scene, last loaded first.
  void UnloadAll();
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

 private:
  BrennikEngine* engine_;
  std::unordered_map<std::string, SceneFactory> factories_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  uint32_t nextNumber_ = 1;
};

// ---- the engine ----

// Engine switches read from the command line.
struct EngineSwitches {
  int64_t frames = 600;
  double frameTime = 1.0 / 60.0;
  bool suppressHud = false;
  bool quiet = false;
  // The collector runs between frames once this many bytes were allocated
  // since it last ran; every eighth collection is a full one.
  size_t collectAfterBytes = size_t{4} << 20;
  // Minor collections also check that no old object holds an unmarked young
  // one (a store that skipped the write barrier); such objects are kept and
  // counted. Costs a walk of the whole heap.
  bool verifyBarrier = false;
  // --script FILE: the frames are driven by the commands of FILE instead;
  // --transcript FILE: what changed on each frame of it, as JSON lines.
  std::string scriptPath;
  std::string transcriptPath;
  // --play: the game in the terminal at real time, one frame every
  // `frameTime` seconds, until its quit key (terminal_play.hpp).
  bool play = false;
};

// Reads the engine's switches; false, with the reason, for a malformed value.
bool ParseEngineSwitches(int argc, char** argv, EngineSwitches* out, std::string* error);

struct CollectorTotals {
  uint64_t minor = 0;
  uint64_t full = 0;
  uint64_t objectsFreed = 0;
  uint64_t barrierMisses = 0;
};

class BrennikEngine {
 public:
  BrennikEngine(bkscript::BkVm& vm, const HostOptions& options, const EngineSwitches& switches = {});
  ~BrennikEngine();
  BrennikEngine(const BrennikEngine&) = delete;
  BrennikEngine& operator=(const BrennikEngine&) = delete;

  // The engine the script bindings talk to: the one constructed last.
  static BrennikEngine* Current();

  bkscript::BkVm& vm() const { return *vm_; }
  const HostOptions& options() const { return options_; }
  const EngineSwitches& switches() const { return switches_; }
  SceneManager& sceneManager() { return scenes_; }
  // The network manager; its received messages are dispatched early in each
  // frame, before the scripts start and update.
  NetworkManager& network() { return *network_; }

  // Non-zero: the host must not post its start-up HUD task (--no-hud).
  uint8_t hudSuppressed = 0;
  // The member whose address canvases receive.
  UiRoot uiRoot;

  // Tasks for the engine thread, run in posting order when the queue drains.
  void PostToEngineThread(std::function<void()> task);
  // Runs queued tasks, including those they post, until none is left.
  size_t DrainEngineThreadQueue();

  // ---- input ----
  // What the input functions read this frame; filled at the start of each frame.
  InputState& input() { return input_; }
  // The devices' reports; none (the default) leaves the input idle. Not owned.
  void SetInputSource(InputSource* source) { inputSource_ = source; }

  // ---- scripts ----
  // The record of a qualified class name: the script-type registries are
  // asked in the assembly's order, each through its getter, and the first
  // that holds the name answers. A registry whose getter raises is logged
  // the first time and asked again next time.
  bool FindScriptType(std::string_view qualifiedName, bkscript::ScriptTypeRecord* out);
  // The script of a qualified class name, created and constructed by its
  // record's factory; null when no registry knows the class or the factory
  // raised (logged). `hookMask` receives the record's hook mask.
  bkscript::ObjectHeader* CreateScript(std::string_view qualifiedName, uint32_t* hookMask = nullptr);
  // True the first time a name no registry knows is reported: it is logged once.
  bool FirstReportOfUnknownScript(std::string_view qualifiedName);
  // Attaches a constructed script object (nothing is attached to a destroyed
  // object). Whenever it is attached, during a hook included, it starts at
  // the beginning of the next frame: Awake, OnEnable and Start, in order of
  // attachment, before any per-frame hook reaches it. A pass over the
  // scripts that is under way when it is attached does not reach it.
  void AttachScript(GameObject& owner, bkscript::ObjectHeader* script, uint32_t hookMask);
  // A live scene object by id; destroyed ones are not found.
  GameObject* FindObject(uint64_t id) const;
  uint64_t NextObjectId() { return nextObjectId_++; }

  // Calls one hook of one attached script through the VM, unless the class
  // reported it absent. A script exception is logged and swallowed.
  void CallHook(GameObject& owner, size_t script, Hook hook, const bkscript::Value* args, int32_t count);
  // Calls a hook on every attached script of every scene that advertises it
  // in its hook mask (every script for a `maskBit` of 0), once its Start has
  // been called and until its stop begins.
  void CallHookOnAll(Hook hook, uint32_t maskBit, const bkscript::Value* args, int32_t count);
  // Detaches every script of the object (no hooks run). A script detached
  // during a hook receives no hook after that one returns.
  void DetachAll(uint64_t id);
  // Stops the first attachment of `script` to `owner` (OnDisable if its
  // OnEnable ran, then OnDestroy if its Awake ran and it is still attached)
  // and detaches it. Destroyed during its own stop, it finishes that stop
  // first, so every script whose Awake ran and that was not detached gets
  // exactly one OnDestroy.
  void DestroyScript(GameObject& owner, bkscript::ObjectHeader* script);
  // Destroys a scene object: stops each of its scripts as DestroyScript does,
  // in attachment order, tells the script-side Dispatcher, and detaches them.
  // From then on the object is not found; it is freed at once when no hook
  // is running, else as soon as the last running hook has returned. Any hook
  // may destroy any object, its own included. The objects inside it go with
  // it, each after it and the same way, so none outlives its parent.
  void DestroyObject(uint64_t id);
  // Work handed to the main-thread context: the delegate runs with its state
  // when the engine thread next drains its work; both stay reachable till then.
  void PostScriptWork(const bkscript::Value& callback, const bkscript::Value& state);
  // From the default hook bodies: the hook being called is absent for the object.
  void ReportHookAbsent(bkscript::ObjectHeader* self);

  // Calls a static member of the script-side Dispatcher, its static
  // constructor first. A script exception is logged and swallowed.
  void CallDispatcher(const char* member, const bkscript::Value* args, int32_t count);

  // ---- script reload (reload.cpp says what a reload keeps and drops) ----
  // Carries every attached script across a reload through the script-side
  // Dispatcher: CaptureReloadFields, then one ReloadAttach per script whose
  // class a registry knows. Returns how many scripts were carried across.
  int ReloadScripts();
  // The engine's halves of those two entries.
  void CaptureReloadFields();
  int32_t ReloadAttach(uint64_t id, bkscript::ObjectHeader* fresh, bkscript::ObjectHeader* replaced,
                       bkscript::ObjectHeader* bag);

  // ---- the run ----
  // Builds the start-up scene from its file.
  bool BuildStartupScene(std::string* error);
  // How every front end's run begins: the start-up scene built, then the
  // engine-thread work its loading queued run. A scene that cannot be built
  // is logged as fatal and the run ends with kExitSceneMissing; 0 otherwise.
  int BeginRun();
  // One frame of `dt` seconds: engine-thread tasks and posted work, the
  // network's received messages, scripts start, fixed steps, update, late
  // update; then the collector may run.
  void RunFrame(double dt);
  // Quit events, then every scene unloads.
  void Shutdown();
  // The whole run after Configure: start-up scene, queue, frames, shut-down.
  int Run();
  uint64_t framesRun() const { return framesRun_; }

  // ---- collector ----
  // Every script object the engine holds.
  void AppendRoots(std::vector<bkscript::ObjectHeader*>& roots) const;
  void Collect(bool full);
  const CollectorTotals& collectorTotals() const { return collector_; }

  // ---- log ----
  // A line of the engine's log; also on stderr unless the run is quiet.
  void Log(std::string line);
  // An error that ends the run: on stderr whatever the switches say.
  void LogFatal(std::string line);
  // The latest lines of the log (the oldest are dropped past a limit).
  const std::deque<std::string>& logLines() const { return log_; }
  // Every line logged so far, dropped ones included.
  uint64_t logLinesWritten() const { return logLinesWritten_; }
  // Every script exception the engine caught; one that says a member has no
  // body is logged the first time its message is seen only.
  uint64_t scriptExceptions() const { return scriptExceptions_; }

 private:
  struct HookCall;
  class Busy;
  // One attachment, found again by serial each time it is needed.
  struct ScriptRef {
    GameObject* owner;
    uint64_t serial;
  };
  bkscript::RtMethod* ResolveHook(bkscript::RtType* type, Hook hook);
  AttachedScript* Live(const ScriptRef& ref) const;
  void CallHookOn(const ScriptRef& ref, Hook hook, const bkscript::Value* args, int32_t count);
  void StartScript(const ScriptRef& ref);
  void StopScript(const ScriptRef& ref);
  void DetachDestroyed(const ScriptRef& ref);
  void RemoveDestroyedObjects();
  void StartPendingScripts();
  void RunScriptWork();
  void StopAllScripts();
  void MaybeCollect();
  void LogScriptException(const std::string& where, bkscript::ObjectHeader* exception);

  bkscript::BkVm* vm_;
  InputState input_;
  InputSource* inputSource_ = nullptr;
  HostOptions options_;
  EngineSwitches switches_;
  SceneManager scenes_;
  std::unique_ptr<NetworkManager> network_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::pair<bkscript::Value, bkscript::Value>> scriptWork_;
  uint64_t nextObjectId_ = 1;
  uint64_t nextScriptSerial_ = 1;
  // Passes and hooks under way: objects are freed only when none is.
  int busy_ = 0;
  bool destroyedWaiting_ = false;
  uint64_t framesRun_ = 0;
  double fixedAccumulator_ = 0;
  HookCall* currentHook_ = nullptr;
  std::unordered_map<const bkscript::RtType*, std::vector<bkscript::RtMethod*>> hookTables_;
  std::unordered_map<std::string, bkscript::RtMethod*> dispatcherMembers_;
  // The registries' getters in the assembly's order, found on first use;
  // whether each one's failure was logged; the unknown names logged.
  std::vector<bkscript::RtMethod*> registryGetters_;
  std::vector<bool> registryFailureLogged_;
  bool registriesFound_ = false;
  std::vector<std::string> unknownScriptsReported_;
  std::vector<std::string> missingMethodsReported_;
  // Between a reload's capture and its attachments: each script's state bag.
  struct ReloadCapture {
    uint64_t objectId;
    bkscript::ObjectHeader* script;
    bkscript::ObjectHeader* bag;
  };
  std::vector<ReloadCapture> reloadCaptures_;
  uint64_t reloadsAttached_ = 0;  // the messages of missing-method exceptions logged
  bkscript::RtType* dispatcherType_ = nullptr;
  CollectorTotals collector_;
  std::deque<std::string> log_;
  uint64_t logLinesWritten_ = 0;
  uint64_t scriptExceptions_ = 0;
  BrennikEngine* previous_;
};

}  // namespace brennik
