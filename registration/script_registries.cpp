// The script-type registries the engine creates and reflects over scripts
// through: per registry a table of records and a table of factories, both
// keyed by a class's qualified name, holding the same keys in the same
// order. Nothing in the game reads them; the engine reaches them through the
// VM (the getters, the static constructors, the delegates).
//
// A table reaches its static only once it is complete, so a static
// constructor that raises half-way leaves that static null and the next
// getter call runs it again.
#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "bindings/forwarding.hpp"
#include "brennik/bkscript/api.hpp"
#include "runtime/calls.hpp"
#include "runtime/checks.hpp"
#include "runtime/dictionaries.hpp"
#include "runtime/frame.hpp"
#include "runtime/statics.hpp"
#include "runtime/tables.hpp"
#include "runtime/values.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;
using rt::StaticSlot;

namespace {

// A registered class, one row of its registry in the registry's order.
struct RegisteredClass {
  // Index into the literal table, resolved through rt::Literal at each use. The rows are filled by
  // position, so inserting or reordering a field here means changing each row list and ORV_KIT_ROW
  // with it.
  int32_t qualifiedName;  // literal: the key of both tables
  int32_t shortName;      // literal
  // Bound to the registry's lambda holder instance, so the holder must exist before the delegate
  // is made.
  int32_t factory;        // holder method whose delegate goes into the record
  // A separate method from `factory`, with its own method index; in the game and network-player
  // registries both create and construct the same class.
  int32_t secondFactory;  // holder method whose delegate goes into the factory table
  // Type whose static constructor NewRecord runs just before calling `fieldList`.
  int32_t fieldListHolder;
  // Reads the slot as it stands and starts nothing itself, so a call before `fieldListHolder` is
  // ready would put a null field list into the record.
  bk::ObjectHeader* (*fieldList)();  // the holder's static, once its static constructor has run
  // This and the next three become delegates with a null target, unlike the two factories, which
  // are bound to the holder.
  int32_t setFieldFromText;
  int32_t formatField;
  int32_t captureState;
  int32_t restoreState;
  // Bitwise OR of the kHook constants below; 0 advertises none of them, as for NetworkIdentity.
  int32_t hookMask;
  // NewRecord tests for >= 0, so literal index 0 would still count as a name.
  int32_t baseTypeName;  // literal of the base class's short name, or -1
  // Read only when `signalTable` is non-null: the pointer decides, not the -1, so the two must be
  // set or cleared together.
  int32_t signalTableHolder;          // type, or -1 for a class without connectable methods
  bk::ObjectHeader* (*signalTable)();  // the signal-table holder's static
};

// Per-frame and physics hooks a record advertises.
constexpr int32_t kHookUpdate = 0x400;
// Each hook is a single separate bit, so masks combine with OR: update with fixed update is 0x400
// | 0x100 = 0x500.
constexpr int32_t kHookFixedUpdate = 0x100;
// Projectile adds this to the other two, giving 0x501.
constexpr int32_t kHookTriggerEnter = 0x001;

// A holder type's one static (its field list or its signal table), read
// once the registry has run the holder's static constructor.
template <typename S>
bk::ObjectHeader* HolderStatic() {
  // Takes no VM and so can raise no error or run any constructor; it has the plain function type
  // that the row's pointers need.
  return StaticSlot<S>();
}

// Row order is the insertion order of both tables. Neither class names a base or has a signal
// table, hence -1, -1, nullptr at the end of each row.
constexpr RegisteredClass kGameClasses[] = {
    {lit::GameDirectorQualifiedName, lit::GameDirectorShortName, meth::GameRegistryLambdaHolder_CreateGameDirector,
     meth::GameRegistryLambdaHolder_CreateGameDirector2, ty::GameDirectorFieldList,
     &HolderStatic<st::GameDirectorFieldList_Fields>, meth::GameDirectorReflection_SetFieldFromText,
     meth::GameDirectorReflection_FormatField, meth::GameDirectorReflection_CaptureState,
     meth::GameDirectorReflection_RestoreState, kHookUpdate, -1, -1, nullptr},
    {lit::PlayerControllerQualifiedName, lit::PlayerControllerShortName,
     meth::GameRegistryLambdaHolder_CreatePlayerController, meth::GameRegistryLambdaHolder_CreatePlayerController2,
     ty::PlayerControllerFieldList, &HolderStatic<st::PlayerControllerFieldList_Fields>,
     meth::PlayerControllerReflection_SetFieldFromText, meth::PlayerControllerReflection_FormatField,
     meth::PlayerControllerReflection_CaptureState, meth::PlayerControllerReflection_RestoreState, kHookUpdate, -1, -1,
     nullptr},
};
// Sizes the two site arrays from the table itself. BuildRegistry takes all three arrays with one
// N, so a size that drifts apart fails to compile.
constexpr int32_t kGameClassCount = static_cast<int32_t>(std::size(kGameClasses));

// Each store site keeps its own cached entry position.
constinit uint32_t g_gameTypeInfoSites[kGameClassCount];
// Separate from the record sites because the two tables are different objects, each with its own
// entry positions. constinit with no initialiser means zeros before any code runs.
constinit uint32_t g_gameFactorySites[kGameClassCount];

// A new table with the base library's default key comparer, fetched anew for each table.
bk::ObjectHeader* NewTable(bk::BkVm& vm, int32_t constructor) {
  // The result is passed straight on as the constructor's only argument.
  bk::Value comparer = rt::CallExternal(vm, ext::Registry_DefaultComparer, nullptr, 0);
  return rt::ValueToObject(rt::CallExternal(vm, constructor, &comparer, 1, true));
}

// A delegate through the delegate type's constructor: the target and the
// method's index as a 64-bit integer.
bk::ObjectHeader* NewDelegate(bk::BkVm& vm, int32_t constructor, bk::ObjectHeader* target, int32_t method) {
  // A null target is allowed here and is what the four reflection delegates pass. The int32 method
  // index is widened to 64 bits to match the constructor's second parameter.
  bk::Value args[2] = {rt::ObjectToValue(target), bk::Value::Int64(method)};
  return rt::ValueToObject(rt::CallExternal(vm, constructor, args, 2, true));
}

// `site` is a reference into the caller's static array, so whatever position the dictionary call
// records there outlives this call. Passing a copy would lose it, and sharing one element between
// rows would mix up their positions.
void Store(bk::BkVm& vm, bk::ObjectHeader* table, int32_t key, bk::ObjectHeader* value, uint32_t& site) {
  bk::Value args[3] = {rt::ObjectToValue(table), rt::ObjectToValue(rt::Literal(key)), rt::ObjectToValue(value)};
  rt::DictionarySetItem(vm, rt::ExternalRecord(ext::Registry_SetItem), args, site);
}

// Builds one complete record: five delegates, the field list, the constructor call, then the two
// optional properties. `holder` must already be the live lambda holder instance, since it becomes
// the factory delegate's target.
bk::ObjectHeader* NewRecord(bk::BkVm& vm, const RegisteredClass& c, bk::ObjectHeader* holder) {
  // Uses `factory`; `secondFactory` is left for BuildRegistry's second loop, so the record and the
  // factory table never share a delegate.
  auto* factory = static_cast<bk::DelegateObject*>(NewDelegate(vm, ext::ScriptFactoryDelegate_New, holder, c.factory));
  // Must come before c.fieldList(), which only reads the static that this constructor fills.
  rt::EnsureStaticsReady(vm, c.fieldListHolder);
  auto* fields = static_cast<bk::ArrayObject*>(c.fieldList());
  auto* setFromText =
      static_cast<bk::DelegateObject*>(NewDelegate(vm, ext::SetFieldFromTextDelegate_New, nullptr, c.setFieldFromText));
  auto* format = static_cast<bk::DelegateObject*>(NewDelegate(vm, ext::FormatFieldDelegate_New, nullptr, c.formatField));
  // Capture and restore share one delegate type because both take a target and a bag. Swapping the
  // two methods would therefore still build, and would exchange saving and loading.
  auto* capture = static_cast<bk::DelegateObject*>(NewDelegate(vm, ext::StateDelegate_New, nullptr, c.captureState));
  auto* restore = static_cast<bk::DelegateObject*>(NewDelegate(vm, ext::StateDelegate_New, nullptr, c.restoreState));
  // NewInstance only allocates; the constructor is called explicitly on the next line and must run
  // before the property setters below.
  auto* record = static_cast<scr::ScriptTypeInfo*>(vm.NewInstance(rt::TypeTable[ty::ScriptTypeInfo]));
  ScriptTypeInfo_ctor(vm, record, rt::Literal(c.qualifiedName), rt::Literal(c.shortName), factory, fields, setFromText,
                      format, capture, restore, c.hookMask, 0, nullptr);
  // For NavAgent3D this sets the text "NavAgent" by its literal, not a link to NavAgent's record.
  // No record is looked up, so a class may stand before its base in the table. With -1 the
  // property keeps what the constructor gave it.
  if (c.baseTypeName >= 0)
    api::ScriptTypeInfo_set_BaseTypeName(vm, api::Self{rt::CheckNotNull(vm, record)},
                                         rt::ObjectToValue(rt::Literal(c.baseTypeName)));
  // Classes without connectable methods skip this whole block, so their signal holder type, -1,
  // never reaches EnsureStaticsReady.
  if (c.signalTable != nullptr) {
    // Same order as for the field list: run the holder's constructor first, then read its raw
    // static.
    rt::EnsureStaticsReady(vm, c.signalTableHolder);
    bk::ObjectHeader* signals = c.signalTable();
    // The table object itself is handed over, so the record refers to the one held in the signal
    // holder's static.
    api::ScriptTypeInfo_set_Signals(vm, api::Self{rt::CheckNotNull(vm, record)}, rt::ObjectToValue(signals));
  }
  return record;
}

// The static constructor of a registry with classes, in its steps' order.
template <size_t N>
void BuildRegistry(bk::BkVm& vm, const RegisteredClass (&classes)[N], int32_t holderType,
                   bk::ObjectHeader*& holderSlot, bk::ObjectHeader*& typeInfosSlot, bk::ObjectHeader*& factoriesSlot,
                   uint32_t (&typeInfoSites)[N], uint32_t (&factorySites)[N]) {
  // Kept in a local while it fills; the static is assigned only after the loop.
  bk::ObjectHeader* typeInfos = NewTable(vm, ext::Registry_TypeInfosCtor);
  for (size_t i = 0; i < N; ++i) {
    // Runs the lambda holder's static constructor once, after the table is created and before the
    // first record needs it. `holderSlot` is a reference for this reason: it may be null when this
    // function is entered and is read only on the next line, after the constructor has filled it.
    if (i == 0) rt::EnsureStaticsReady(vm, holderType);
    Store(vm, typeInfos, classes[i].qualifiedName, NewRecord(vm, classes[i], holderSlot), typeInfoSites[i]);
  }
  // Published before the factory table is begun, so an error in the second loop leaves this static
  // set and the factory static null.
  typeInfosSlot = typeInfos;
  bk::ObjectHeader* factories = NewTable(vm, ext::Registry_FactoriesCtor);
  // Needs no readiness check of its own: N is at least 1, so the first loop has already made the
  // holder. Walking the same rows with the same keys is what keeps the two tables' keys and order
  // equal.
  for (size_t i = 0; i < N; ++i)
    Store(vm, factories, classes[i].qualifiedName,
          NewDelegate(vm, ext::ScriptFactoryDelegate_New, holderSlot, classes[i].secondFactory), factorySites[i]);
  // The last step, so a non-null factory static means that both tables are complete.
  factoriesSlot = factories;
}

// The static constructor of a registry without classes: both tables empty, each stored at once.
void BuildEmptyRegistry(bk::BkVm& vm, bk::ObjectHeader*& typeInfosSlot, bk::ObjectHeader*& factoriesSlot) {
  // With no rows there is no holder to prepare and nothing that can fail between creating a table
  // and storing it, so no local is needed.
  typeInfosSlot = NewTable(vm, ext::Registry_TypeInfosCtor);
  factoriesSlot = NewTable(vm, ext::Registry_FactoriesCtor);
}

}  // namespace

// ---- the game registry ----

void GameScriptRegistry_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::GameScriptRegistry_cctor);
  // The slots are passed by reference and are written by BuildRegistry, the holder's by its own
  // static constructor on the way. Two rows give two records and two factory entries.
  BuildRegistry(vm, kGameClasses, ty::GameRegistryLambdaHolder, StaticSlot<st::GameRegistryLambdaHolder_Instance>(),
                StaticSlot<st::GameScriptRegistry_TypeInfos>(), StaticSlot<st::GameScriptRegistry_Factories>(),
                g_gameTypeInfoSites, g_gameFactorySites);
}

bk::ObjectHeader* GameScriptRegistry_get_TypeInfos(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::GameScriptRegistry_get_TypeInfos);
  // Goes through rt::Static with the VM rather than the raw StaticSlot, because this read is what
  // starts the registry's static constructor when it has not yet run.
  return rt::Static<st::GameScriptRegistry_TypeInfos>(vm);
}

void GameRegistryLambdaHolder_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::GameRegistryLambdaHolder_cctor);
  // This single instance is the target of all the registry's factory delegates. It must be stored
  // here before BuildRegistry reads the slot for its first record.
  StaticSlot<st::GameRegistryLambdaHolder_Instance>() = vm.NewInstance(rt::TypeTable[ty::GameRegistryLambdaHolder]);
}

// The holder arrives as the delegate's target and is not used, so its parameter has no name. The
// new object is returned with its constructor already run.
bk::ObjectHeader* GameRegistryLambdaHolder_CreateGameDirector(bk::BkVm& vm, scr::GameRegistryLambdaHolder*) {
  return rt::CreateConstructed<scr::GameDirector, &GameDirector_ctor>(vm, meth::GameRegistryLambdaHolder_CreateGameDirector);
}
// Same work as its twin above under its own method index; a change to how the class is created
// belongs in both.
bk::ObjectHeader* GameRegistryLambdaHolder_CreateGameDirector2(bk::BkVm& vm, scr::GameRegistryLambdaHolder*) {
  return rt::CreateConstructed<scr::GameDirector, &GameDirector_ctor>(vm, meth::GameRegistryLambdaHolder_CreateGameDirector2);
}
bk::ObjectHeader* GameRegistryLambdaHolder_CreatePlayerController(bk::BkVm& vm, scr::GameRegistryLambdaHolder*) {
  return rt::CreateConstructed<scr::PlayerController, &PlayerController_ctor>(vm, meth::GameRegistryLambdaHolder_CreatePlayerController);
}
// Reached through the factory table's delegate, while the method above is reached through the
// record's.
bk::ObjectHeader* GameRegistryLambdaHolder_CreatePlayerController2(bk::BkVm& vm, scr::GameRegistryLambdaHolder*) {
  return rt::CreateConstructed<scr::PlayerController, &PlayerController_ctor>(vm,
                                                              meth::GameRegistryLambdaHolder_CreatePlayerController2);
}

// ---- the network-player registry ----

namespace {

// The networked player alone: no base type name (its base is not a
// registered class), and a signal table for its one connectable method.
constexpr RegisteredClass kNetPlayerClasses[] = {
    {lit::NetPlayerQualifiedName, lit::NetPlayerShortName, meth::NetPlayerRegistryLambdaHolder_CreateNetPlayer,
     meth::NetPlayerRegistryLambdaHolder_CreateNetPlayer2, ty::NetPlayerFieldList,
     []() -> bk::ObjectHeader* { return StaticSlot<st::NetPlayerFieldList_Fields>(); },
     meth::NetPlayerReflection_SetFieldFromText, meth::NetPlayerReflection_FormatField,
     meth::NetPlayerReflection_CaptureState, meth::NetPlayerReflection_RestoreState, kHookUpdate, -1,
     ty::NetPlayerSignalTable, []() -> bk::ObjectHeader* { return StaticSlot<st::NetPlayerSignalTable_Table>(); }},
};
// One row, so each of BuildRegistry's loops runs once, with i equal to 0.
constexpr int32_t kNetPlayerClassCount = static_cast<int32_t>(std::size(kNetPlayerClasses));

constinit uint32_t g_netPlayerTypeInfoSites[kNetPlayerClassCount];
constinit uint32_t g_netPlayerFactorySites[kNetPlayerClassCount];

}  // namespace

void NetPlayerScriptRegistry_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::NetPlayerScriptRegistry_cctor);
  // The row has a signal table, so NewRecord also runs NetPlayerSignalTable's static constructor,
  // after the record itself has been constructed.
  BuildRegistry(vm, kNetPlayerClasses, ty::NetPlayerRegistryLambdaHolder,
                StaticSlot<st::NetPlayerRegistryLambdaHolder_Instance>(),
                StaticSlot<st::NetPlayerScriptRegistry_TypeInfos>(), StaticSlot<st::NetPlayerScriptRegistry_Factories>(),
                g_netPlayerTypeInfoSites, g_netPlayerFactorySites);
}

bk::ObjectHeader* NetPlayerScriptRegistry_get_TypeInfos(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::NetPlayerScriptRegistry_get_TypeInfos);
  return rt::Static<st::NetPlayerScriptRegistry_TypeInfos>(vm);
}

void NetPlayerRegistryLambdaHolder_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::NetPlayerRegistryLambdaHolder_cctor);
  // Stores the target that both network-player factory delegates are bound to.
  StaticSlot<st::NetPlayerRegistryLambdaHolder_Instance>() =
      vm.NewInstance(rt::TypeTable[ty::NetPlayerRegistryLambdaHolder]);
}

bk::ObjectHeader* NetPlayerRegistryLambdaHolder_CreateNetPlayer(bk::BkVm& vm, scr::NetPlayerRegistryLambdaHolder*) {
  return rt::CreateConstructed<scr::NetPlayer, &NetPlayer_ctor>(vm, meth::NetPlayerRegistryLambdaHolder_CreateNetPlayer);
}
// The `secondFactory` of the row, kept apart from the method above because each delegate is made
// from a method index of its own.
bk::ObjectHeader* NetPlayerRegistryLambdaHolder_CreateNetPlayer2(bk::BkVm& vm, scr::NetPlayerRegistryLambdaHolder*) {
  return rt::CreateConstructed<scr::NetPlayer, &NetPlayer_ctor>(vm, meth::NetPlayerRegistryLambdaHolder_CreateNetPlayer2);
}

// ---- the kit registry ----

namespace {

// Pastes the class name into each identifier: NavAgent gives lit::NavAgentQualifiedName,
// ty::NavAgentFieldList and, for the second factory, CreateNavAgent2. NavAgent3D gives
// CreateNavAgent3D2, where the last 2 is the suffix. A class whose identifiers break this pattern
// fails to compile.
#define ORV_KIT_ROW(Class, mask, base, signalHolder, signalTable)                                          \
  {lit::Class##QualifiedName, lit::Class##ShortName, meth::KitRegistryLambdaHolder_Create##Class,           \
   meth::KitRegistryLambdaHolder_Create##Class##2, ty::Class##FieldList,                                   \
   &HolderStatic<st::Class##FieldList_Fields>,                                                              \
   meth::Class##Reflection_SetFieldFromText, meth::Class##Reflection_FormatField,                           \
   meth::Class##Reflection_CaptureState, meth::Class##Reflection_RestoreState, mask, base, signalHolder,    \
   signalTable}
// Fixes the signal holder and its reader to -1 and null together, so a row cannot carry one
// without the other.
#define ORV_KIT_CLASS(Class, mask, base) ORV_KIT_ROW(Class, mask, base, -1, nullptr)
// Both signal fields come from the same class name, so the type whose constructor runs is the one
// whose static is read.
#define ORV_KIT_SIGNALLING_CLASS(Class, mask, base) \
  ORV_KIT_ROW(Class, mask, base, ty::Class##SignalTable, &HolderStatic<st::Class##SignalTable_Table>)

// 0x400 | 0x100 = 0x500.
constexpr int32_t kHookUpdateFixed = kHookUpdate | kHookFixedUpdate;
// Negative, so it fails NewRecord's >= 0 test and no base name is set.
constexpr int32_t kNoBase = -1;

// The nineteen kit classes in alphabetical order.
constexpr RegisteredClass kKitClasses[] = {
    ORV_KIT_CLASS(ChasePursueAIBehaviourController, kHookUpdate, lit::AIBehaviourControllerShortName),
    ORV_KIT_CLASS(CompositeStateMachineAIBehaviourController, kHookUpdate, lit::AIBehaviourControllerShortName),
    ORV_KIT_SIGNALLING_CLASS(DetachedCameraController, kHookUpdate, kNoBase),
    ORV_KIT_SIGNALLING_CLASS(DialogueRunner, kHookUpdate, kNoBase),
    ORV_KIT_SIGNALLING_CLASS(FreeTopDownCharacterController, kHookUpdateFixed, lit::CharacterController2DShortName),
    ORV_KIT_SIGNALLING_CLASS(GridSnappedTopDownCharacterController, kHookUpdateFixed,
                             lit::CharacterController2DShortName),
    ORV_KIT_CLASS(GuardSentryAIBehaviourController, kHookUpdate, lit::AIBehaviourControllerShortName),
    ORV_KIT_SIGNALLING_CLASS(NavAgent, kHookUpdate, kNoBase),
    ORV_KIT_SIGNALLING_CLASS(NavAgent3D, kHookUpdate, lit::NavAgentShortName),
    ORV_KIT_CLASS(NetworkIdentity, 0, kNoBase),
    ORV_KIT_SIGNALLING_CLASS(NetworkPathMover, kHookUpdate, kNoBase),
    ORV_KIT_CLASS(NetworkTransform, kHookUpdateFixed, kNoBase),
    ORV_KIT_CLASS(PatrolAIBehaviourController, kHookUpdate, lit::AIBehaviourControllerShortName),
    ORV_KIT_SIGNALLING_CLASS(Platformer2DCharacterController, kHookUpdateFixed, lit::CharacterController2DShortName),
    ORV_KIT_CLASS(Projectile, kHookUpdateFixed | kHookTriggerEnter, kNoBase),
    ORV_KIT_SIGNALLING_CLASS(StatusEffectController, kHookUpdate, kNoBase),
    ORV_KIT_SIGNALLING_CLASS(TextLocalizer, 0, kNoBase),
    ORV_KIT_SIGNALLING_CLASS(TwinStickCharacterController, kHookUpdateFixed, lit::CharacterController2DShortName),
    ORV_KIT_CLASS(WaveSpawner, kHookUpdate, kNoBase),
};
// 19, which gives each site array below 19 elements, one per row.
constexpr int32_t kKitClassCount = static_cast<int32_t>(std::size(kKitClasses));

#undef ORV_KIT_SIGNALLING_CLASS
#undef ORV_KIT_CLASS
#undef ORV_KIT_ROW

constinit uint32_t g_kitTypeInfoSites[kKitClassCount];
constinit uint32_t g_kitFactorySites[kKitClassCount];

}  // namespace

void KitScriptRegistry_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::KitScriptRegistry_cctor);
  // Each of the 19 classes takes five delegates for its record and one for the factory table, 114
  // in all, and the factory delegates share the one holder instance.
  BuildRegistry(vm, kKitClasses, ty::KitRegistryLambdaHolder, StaticSlot<st::KitRegistryLambdaHolder_Instance>(),
                StaticSlot<st::KitScriptRegistry_TypeInfos>(), StaticSlot<st::KitScriptRegistry_Factories>(),
                g_kitTypeInfoSites, g_kitFactorySites);
}

bk::ObjectHeader* KitScriptRegistry_get_TypeInfos(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::KitScriptRegistry_get_TypeInfos);
  return rt::Static<st::KitScriptRegistry_TypeInfos>(vm);
}

void KitRegistryLambdaHolder_cctor(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::KitRegistryLambdaHolder_cctor);
  // Must stay a plain store into the slot: BuildRegistry holds a reference to this same slot and
  // reads it right after this constructor returns.
  StaticSlot<st::KitRegistryLambdaHolder_Instance>() = vm.NewInstance(rt::TypeTable[ty::KitRegistryLambdaHolder]);
}

// ---- the sixteen empty registries ----

#define ORV_EMPTY_REGISTRY(Registry)                                                                          \
  void Registry##_cctor(bk::BkVm& vm) {                                                                       \
    rt::Frame frame(vm, meth::Registry##_cctor);                                                              \
    BuildEmptyRegistry(vm, StaticSlot<st::Registry##_TypeInfos>(), StaticSlot<st::Registry##_Factories>());   \
  }                                                                                                           \
  bk::ObjectHeader* Registry##_get_TypeInfos(bk::BkVm& vm) {                                                  \
    rt::Frame frame(vm, meth::Registry##_get_TypeInfos);                                                      \
    return rt::Static<st::Registry##_TypeInfos>(vm);                                                          \
  }

// Expands to ScriptRegistry02_cctor and ScriptRegistry02_get_TypeInfos. Each registry owns two
// tables of its own, so once its constructor has finished the getter gives an empty table rather
// than null.
ORV_EMPTY_REGISTRY(ScriptRegistry02)
ORV_EMPTY_REGISTRY(ScriptRegistry03)
ORV_EMPTY_REGISTRY(ScriptRegistry04)
ORV_EMPTY_REGISTRY(ScriptRegistry05)
ORV_EMPTY_REGISTRY(ScriptRegistry06)
ORV_EMPTY_REGISTRY(ScriptRegistry07)
ORV_EMPTY_REGISTRY(ScriptRegistry08)
ORV_EMPTY_REGISTRY(ScriptRegistry09)
ORV_EMPTY_REGISTRY(ScriptRegistry10)
ORV_EMPTY_REGISTRY(ScriptRegistry11)
ORV_EMPTY_REGISTRY(ScriptRegistry12)
ORV_EMPTY_REGISTRY(ScriptRegistry13)
ORV_EMPTY_REGISTRY(ScriptRegistry14)
ORV_EMPTY_REGISTRY(ScriptRegistry15)
ORV_EMPTY_REGISTRY(ScriptRegistry16)
ORV_EMPTY_REGISTRY(ScriptRegistry17)

#undef ORV_EMPTY_REGISTRY

// ---- the engine's ScriptFactory ----

void ScriptFactory_cctor(bk::BkVm& vm) { fwd::Static<&api::ScriptFactory_cctor>(vm, meth::ScriptFactory_cctor); }

// Hands `registries` on unchanged together with this method's index; it reads none of the tables
// built above.
void ScriptFactory_UseRegistries(bk::BkVm& vm, bk::ObjectHeader* registries) {
  fwd::Static<&api::ScriptFactory_UseRegistries>(vm, meth::ScriptFactory_UseRegistries, registries);
}

}  // namespace orv::bodies
