// The reflection sets of every registered class, each class one row of the
// table below: its captured keys in order with what the bag holds for each,
// and its connectable methods with their parameter-type texts and what each
// reaches. From the rows: the keys written in order with a round trip into
// a fresh instance, partial bags, every editor field set from text and
// formatted back, every connectable method with too few arguments, enough
// of them and a null target, and the signal tables; the cases of one kind
// of field (the engine-kept properties, bools, the enum, the data asset and
// the texts) follow as tables of their own. The rows' field lists are
// checked against the class table in registered_classes_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/api_kit_components.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/net_wire.hpp"
#include "runtime/arrays.hpp"
#include "runtime/statics.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "registration/net_player_fields.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;
using bk::Value;

// Walks one table, Classes(), whose rows carry function pointers to each class's own reflection
// members, so that a test can loop over the classes without naming them. Objects come from the
// row's factory, are filled by FillLive, travel through a StateBag by capture and restore, and are
// compared through Snapshot. What reaches the engine is read from the call log, which is reset
// just before the step under test because preparing objects can log calls too. Expected failures
// are whole texts, compared with what Raised returns; kNone is its answer when nothing was raised.
const std::string kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
const std::string kArrayNull = "System.NullReferenceException: array access on null";
const std::string kNotObjects = "System.InvalidCastException: the arguments are not an object array";
const std::string kNone = "no exception";
// A stamp-like argument whose upper half differs from its lower.
constexpr int64_t kLongArgument = static_cast<int64_t>(0xF000000000000001ull);

// What the bag holds for a captured key: a box of a value type, the enum
// member's name, a text, or a data asset's text.
enum class B { kInt32, kUInt32, kInt64, kDouble, kFloat, kBool, kVec3, kEnumName, kText, kAssetText };

// The name serves twice: as the key in the bag and, for a stored field, as the field name
// StoredField looks up in the object's type. A property has no such field, so helpers that touch
// memory must test the flag first.
struct Key {
  const char* name;
  B bag;
  bool property = false;  // kept by the engine, reached through its property pair
};

// How a connectable method's arguments show where it reaches: as the engine
// function's arguments after the target, or written into a request to the
// server by its writer, the target as the request's sender.
enum class Reached { kEngineCall, kServerRequest };

// A connectable method, its parameter-type texts and the function it reaches.
struct Method {
  const char* name;
  // One text per argument, in call order. Argument and ExpectPassed both choose by these texts and
  // take one they do not know for a string, so a new parameter type needs a branch in each.
  std::vector<std::string> params;
  // The name under which the call log records the function, which need not resemble the method's
  // name.
  const char* reaches;
  Reached how = Reached::kEngineCall;
};

using Make = bk::ObjectHeader* (*)(bk::BkVm&);
using Build = void (*)(bk::BkVm&);
using Held = bk::ObjectHeader* (*)();
using SetText = int32_t (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*, bk::StringObject*);
using Format = bk::StringObject* (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*);
using State = void (*)(bk::BkVm&, bk::ObjectHeader*, scr::StateBag*);
using FirstStub = bk::ObjectHeader* (*)(bk::BkVm&, bk::ObjectHeader*);
using Invoke = int32_t (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*, bk::ArrayObject*);

// Rows are filled by position: ORV_SET_MEMBERS gives the first eight members, ORV_SIGNALS or
// ORV_NO_SIGNALS the next five, and the row itself the keys and methods. Several neighbours share
// a type, such as capture and restore or secondStub and invoke, so a swap here without the same
// swap in the macros would still compile and call the wrong function.
struct ClassSet {
  const char* name;
  int32_t type;
  Make make;  // the registry's factory
  Build fieldList;
  SetText set;
  Format format;
  State capture;
  State restore;
  Build signalTable;  // null: no connectable methods
  Held table;
  FirstStub firstStub;
  Invoke secondStub;
  Invoke invoke;
  std::vector<Key> keys;
  std::vector<Method> methods;
};

// Builds the names by token pasting: ORV_KIT(NavAgent) takes its factory from
// KitRegistryLambdaHolder_CreateNavAgent, its list from NavAgentFieldList_cctor and its members
// from NavAgentReflection. The factory is called directly with a null holder, so no registry has
// to be built before an object can be made.
#define ORV_SET_MEMBERS(Holder, C)                                                                         \
  #C, ty::C, [](bk::BkVm& vm) -> bk::ObjectHeader* { return bodies::Holder##_Create##C(vm, nullptr); },   \
      bodies::C##FieldList_cctor, bodies::C##Reflection_SetFieldFromText, bodies::C##Reflection_FormatField, \
      bodies::C##Reflection_CaptureState, bodies::C##Reflection_RestoreState
#define ORV_GAME(C) ORV_SET_MEMBERS(GameRegistryLambdaHolder, C)
#define ORV_KIT(C) ORV_SET_MEMBERS(KitRegistryLambdaHolder, C)
#define ORV_NET(C) ORV_SET_MEMBERS(NetPlayerRegistryLambdaHolder, C)
// The table is fetched by a function and not stored as a pointer, because the rows are built once
// while the static is filled later, when a test runs the signal table's constructor.
#define ORV_SIGNALS(C)                                                                                                 \
  bodies::C##SignalTable_cctor, []() -> bk::ObjectHeader* { return rt::StaticSlot<st::C##SignalTable_Table>(); }, \
      bodies::C##Reflection_SignalTableStub1, bodies::C##Reflection_SignalTableStub2,                              \
      bodies::C##Reflection_InvokeConnectable
// Fills the same five positions as ORV_SIGNALS. Tests skip such a row by looking for a null invoke
// or signalTable before they call through it.
#define ORV_NO_SIGNALS nullptr, nullptr, nullptr, nullptr, nullptr

// Keeps the order, first list before second, which matters because captured keys are compared in
// sequence. NavAgent3D is its own two keys followed by the nineteen of NavAgent, 21 in all.
template <typename T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The property flag keeps its default, so this fits stored fields only.
std::vector<Key> Floats(std::vector<const char*> names) {
  std::vector<Key> keys;
  for (const char* n : names) keys.push_back({n, B::kFloat});
  return keys;
}

// Used for both agents. The place of TargetPosition is part of the expectation: a restore that
// stops at its setter must have written the three keys before it and none after it.
const std::vector<Key> kAgentKeys = {
    {"AgentVec3A", B::kVec3},   {"AgentBoolA", B::kBool},      {"AgentBoolB", B::kBool},
    {"TargetPosition", B::kVec3, true},                        {"AgentFloatA", B::kFloat},
    {"AgentFloatB", B::kFloat}, {"AgentFloatC", B::kFloat},    {"AgentFloatD", B::kFloat},
    {"AgentBoolC", B::kBool},   {"AgentEnumA", B::kEnumName},  {"AgentBoolD", B::kBool},
    {"AgentIntA", B::kInt32},   {"AgentUIntA", B::kUInt32},    {"AgentBoolE", B::kBool},
    {"AgentBoolF", B::kBool},   {"AgentBoolG", B::kBool},      {"AgentDoubleA", B::kDouble},
    {"AgentUIntB", B::kUInt32}, {"AgentUIntC", B::kUInt32},
};
// The 3D agent lists these too, and its calls are expected at the same NavAgent functions, not at
// ones of its own.
const std::vector<Method> kAgentMethods = {
    {"GetNextPathPosition", {}, "NavAgent_GetNextPathPosition"},
    {"ResolveVelocity", {"Vec3"}, "NavAgent_ResolveVelocity"},
};
// The networked player's keys: its 68 value fields in declaration order, each
// a number of its field's width, but for the three flags.
std::vector<Key> NetPlayerKeys() {
  // Holds just the exceptions to the 32-bit default: three flags and two stamps.
  const std::map<std::string, B> other = {
      {"Kind7Paused", B::kBool}, {"Kind6Paused", B::kBool}, {"Paused", B::kBool},
      {"StateStamp", B::kInt64}, {"AckStamp", B::kInt64}};
  std::vector<Key> keys;
  for (const char* n : kNetPlayerFieldNames) {
    auto it = other.find(n);
    // Kind7Paused is found in the map and becomes kBool; Cargo is not found and becomes kInt32.
    keys.push_back({n, it == other.end() ? B::kInt32 : it->second});
  }
  return keys;
}

// Stands last in each of the four controller rows that use it, after the class's own keys, just as
// NavAgent's keys follow those of NavAgent3D.
const Key kControllerSetting = {"ControllerSetting", B::kFloat};
// The call ends in a property setter of CharacterController2D, so the four controller rows can
// share one entry whichever class is the target.
const Method kMoveDirection = {"SetDesiredMoveDirection", {"Vec2"}, "CharacterController2D_set_DesiredMoveDirection"};

// Every registered class, in the class table's order.
const std::vector<ClassSet>& Classes() {
  // Built on the first call and kept until the program ends, so references to rows and to their
  // keys stay valid across tests.
  static const std::vector<ClassSet> classes = {
      {ORV_GAME(GameDirector), ORV_NO_SIGNALS,
       {
        {"LastProcessedSecond", B::kInt64}, {"ScreenMode", B::kInt32}, {"CameraYaw", B::kFloat},
        {"OrbitPressed", B::kBool}, {"OrbitDragging", B::kBool}, {"OrbitStartX", B::kFloat},
        {"OrbitStartYaw", B::kFloat}, {"CameraTargetX", B::kFloat}, {"CameraTargetZ", B::kFloat},
        {"CameraSize", B::kFloat}, {"PrimaryHeld", B::kBool}, {"Panning", B::kBool}, {"PressPoint", B::kVec3},
        {"ToastTimer", B::kFloat}, {"LastSaveOk", B::kBool}, {"UiDirty", B::kBool}, {"Online", B::kBool},
        {"SnapshotsSeen", B::kInt32}, {"PollTimer", B::kFloat}, {"PendingStamp", B::kInt64},
        {"PendingCode", B::kInt32}, {"PendingArg", B::kInt32}, {"CursorX", B::kInt32}, {"CursorY", B::kInt32},
        {"ActOnceOption", B::kBool}, {"ResendOnce", B::kBool}, {"PauseOnceOption", B::kBool},
        {"HandlersRegistered", B::kBool}, {"StoppingClient", B::kBool}, {"RetryDelay", B::kFloat},
        {"RetryAttempts", B::kInt32}, {"ConnectWatchdog", B::kFloat}, {"ReconnectPending", B::kBool},
        {"AccountId", B::kInt64}, {"DayReference", B::kInt64}, {"SelectedSite", B::kInt32}, {"SeenSeed", B::kInt32},
        {"SeenPhase", B::kInt32}, {"SeenHomeTile", B::kInt32}, {"StorageTierShown", B::kBool},
        {"SelectedLargeKind", B::kInt32}, {"Kind17UpgradeShown", B::kBool}, {"HireArmed", B::kInt32},
        {"SelectedOption", B::kInt32}, {"ArmedOption", B::kInt32}, {"AutomationLayoutForTable", B::kBool},
        {"AutomationLayoutSet", B::kBool}, {"ReportPage", B::kBool}, {"DemolitionChoiceKind", B::kInt32},
        {"DemolitionChoiceTile", B::kInt32}, {"HomeSpotIndex", B::kInt32}, {"CandidateIndex", B::kInt32},
        {"SelectedQueueEntry", B::kInt32}, {"FleetChoice", B::kInt32}, {"RegionViewOn", B::kBool},
        {"SelectedLocation", B::kInt32}, {"OrbitYaw", B::kFloat}, {"OrbitPitch", B::kFloat},
        {"OrbitDistance", B::kFloat}, {"OrbitTarget", B::kVec3}, {"OrbitEye", B::kVec3}, {"OrbitDirection", B::kVec3},
        {"CloseUpDay", B::kInt32}, {"SpecialChoice", B::kInt32}, {"RegionZoomed", B::kBool}, {"CloseUpOn", B::kBool},
        {"RegionActionCode", B::kInt32}, {"ActivityStampValue", B::kInt32}, {"ActivityStampTime", B::kFloat},
        {"ChartOpen", B::kBool}, {"ChartNode", B::kInt32}, {"ChartPage", B::kInt32}, {"ChartArrived", B::kBool},
        {"LocationInspect", B::kBool}, {"TaskStampValue", B::kInt32}, {"TaskStampTime", B::kFloat},
        {"SelfTestStep", B::kInt32}, {"UiSelfTestPassed", B::kBool}, {"ServerSlot", B::kInt32},
        {"TouchSeen", B::kBool}, {"PinchScale", B::kFloat}, {"TouchState", B::kFloat},
       },
       {}},
      {ORV_GAME(PlayerController), ORV_NO_SIGNALS, {}, {}},
      {ORV_NET(NetPlayer), ORV_SIGNALS(NetPlayer), NetPlayerKeys(),
       {{"SendCommand", {"Long", "Int", "Int"}, "NetworkManager_SendServerRpc", Reached::kServerRequest}}},
      {ORV_KIT(ChasePursueAIBehaviourController), ORV_NO_SIGNALS,
       Join(Floats({"SharedSetting", "ChaseSettingA", "ChaseSettingB"}), {{"ChaseFlag", B::kBool}}),
       {}},
      {ORV_KIT(CompositeStateMachineAIBehaviourController), ORV_NO_SIGNALS,
       Join(Floats({"SharedSetting", "MachineSettingA", "MachineSettingB", "MachineSettingC", "MachineSettingD",
                    "MachineSettingE"}),
            {{"SharedState", B::kInt32}}),
       {}},
      {ORV_KIT(DetachedCameraController), ORV_SIGNALS(DetachedCameraController),
       Floats({"CameraSettingA", "CameraSettingB", "CameraSettingC", "CameraSettingD", "CameraSettingE"}),
       {{"Activate", {}, "DetachedCameraController_Activate"}}},
      {ORV_KIT(DialogueRunner), ORV_SIGNALS(DialogueRunner),
       {{"RunnerSetting", B::kFloat}, {"RunnerAsset", B::kAssetText}, {"RunnerState", B::kFloat}},
       {{"Advance", {}, "DialogueRunner_Advance"}, {"ChooseOption", {"Int"}, "DialogueRunner_ChooseOption"}}},
      {ORV_KIT(FreeTopDownCharacterController), ORV_SIGNALS(FreeTopDownCharacterController),
       {{"SharedUIntSetting", B::kUInt32}, kControllerSetting},
       {kMoveDirection}},
      {ORV_KIT(GridSnappedTopDownCharacterController), ORV_SIGNALS(GridSnappedTopDownCharacterController),
       {{"GridSetting", B::kFloat}, {"GridVectorA", B::kVec3}, {"GridVectorB", B::kVec3}, {"GridValue", B::kFloat},
        kControllerSetting},
       {kMoveDirection}},
      {ORV_KIT(GuardSentryAIBehaviourController), ORV_NO_SIGNALS,
       Join(Floats({"SharedSetting", "SentrySettingA"}), {{"SentryFlag", B::kBool}}),
       {}},
      {ORV_KIT(NavAgent), ORV_SIGNALS(NavAgent), kAgentKeys, kAgentMethods},
      {ORV_KIT(NavAgent3D), ORV_SIGNALS(NavAgent3D), Join(Floats({"Agent3DFloatA", "Agent3DFloatB"}), kAgentKeys),
       kAgentMethods},
      {ORV_KIT(NetworkIdentity), ORV_NO_SIGNALS, {{"IdentityBoolA", B::kBool}, {"IdentityBoolB", B::kBool}}, {}},
      {ORV_KIT(NetworkPathMover), ORV_SIGNALS(NetworkPathMover),
       {{"MoverFloatA", B::kFloat}, {"MoverDoubleA", B::kDouble}, {"MoverIntA", B::kInt32}, {"MoverBoolA", B::kBool},
        {"MoverFloatB", B::kFloat}, {"FaceDirection", B::kBool, true}},
       {{"Halt", {}, "NetworkPathMover_Halt"}, {"PositionAt", {"Double"}, "NetworkPathMover_PositionAt"}}},
      {ORV_KIT(NetworkTransform), ORV_NO_SIGNALS,
       {{"TransformVec3A", B::kVec3},  {"TransformVec3B", B::kVec3},    {"TransformFloatA", B::kFloat},
        {"TransformFloatB", B::kFloat}, {"TransformVec3C", B::kVec3},   {"TransformIntA", B::kInt32},
        {"TransformFloatC", B::kFloat}, {"TransformDoubleA", B::kDouble}, {"SuspendOwnerReports", B::kBool, true},
        {"TransformIntB", B::kInt32},   {"TransformIntC", B::kInt32},   {"TransformFloatD", B::kFloat},
        {"TransformIntD", B::kInt32},   {"TransformBoolA", B::kBool},   {"TransformBoolB", B::kBool},
        {"TransformFloatE", B::kFloat}, {"TransformVec3D", B::kVec3},   {"TransformIntE", B::kInt32},
        {"TransformIntF", B::kInt32},   {"TransformFloatF", B::kFloat}},
       {}},
      {ORV_KIT(PatrolAIBehaviourController), ORV_NO_SIGNALS,
       Join(Floats({"SharedSetting", "PatrolSettingA"}), {{"SharedState", B::kInt32}}),
       {}},
      {ORV_KIT(Platformer2DCharacterController), ORV_SIGNALS(Platformer2DCharacterController),
       Join(Floats({"PlatformerSettingA", "PlatformerSettingB", "PlatformerSettingC", "PlatformerSettingD",
                    "PlatformerSettingE", "PlatformerSettingF", "PlatformerSettingG"}),
            {{"SharedUIntSetting", B::kUInt32}, {"PlatformerStateA", B::kFloat}, {"PlatformerStateB", B::kFloat},
             {"PlatformerStateC", B::kFloat}, {"PlatformerFlag", B::kBool}, kControllerSetting}),
       {{"RequestJump", {}, "Platformer2DCharacterController_RequestJump"},
        {"EndJumpEarly", {}, "Platformer2DCharacterController_EndJumpEarly"},
        kMoveDirection}},
      {ORV_KIT(Projectile), ORV_NO_SIGNALS,
       {{"ProjectileVec3A", B::kVec3}, {"ProjectileFloatA", B::kFloat}, {"ProjectileBoolA", B::kBool},
        {"ProjectileFloatB", B::kFloat}},
       {}},
      {ORV_KIT(StatusEffectController), ORV_SIGNALS(StatusEffectController), {},
       {{"HasEffect", {"String"}, "StatusEffectController_HasEffect"},
        {"Remove", {"String"}, "StatusEffectController_Remove"}}},
      {ORV_KIT(TextLocalizer), ORV_SIGNALS(TextLocalizer),
       {{"LocalizerTextA", B::kText}, {"LocalizerTextB", B::kText}, {"LocalizerState", B::kText}},
       {{"Apply", {}, "TextLocalizer_Apply"}, {"TextFor", {"String"}, "TextLocalizer_TextFor"}}},
      {ORV_KIT(TwinStickCharacterController), ORV_SIGNALS(TwinStickCharacterController),
       {kControllerSetting},
       {{"SetDesiredAimDirection", {"Vec2"}, "TwinStickCharacterController_SetDesiredAimDirection"}, kMoveDirection}},
      {ORV_KIT(WaveSpawner), ORV_NO_SIGNALS,
       {{"SpawnerIntA", B::kInt32}, {"SpawnerIntB", B::kInt32}, {"SpawnerIntC", B::kInt32},
        {"SpawnerBoolA", B::kBool}, {"SpawnerBoolB", B::kBool}},
       {}},
  };
  return classes;
}

// A name without a row is recorded as a failure, yet the first row is still returned, so that the
// caller has a valid reference and the test can run on to its report.
const ClassSet& ClassNamed(const std::string& name) {
  for (const ClassSet& c : Classes())
    if (name == c.name) return c;
  ADD_FAILURE() << "no row for " << name;
  return Classes()[0];
}

// Gives what Written reports for an entry: the full type name of a box, or the word text for a
// string. Enum names, texts and assets look alike in the bag, so this comparison cannot tell them
// apart; Snapshot and the tests of single kinds do.
std::string BagName(B b) {
  switch (b) {
    case B::kInt32: return "System.Int32";
    case B::kUInt32: return "System.UInt32";
    case B::kInt64: return "System.Int64";
    case B::kDouble: return "System.Double";
    case B::kFloat: return "System.Single";
    case B::kBool: return "System.Boolean";
    case B::kVec3: return "Brennik.Vec3";
    case B::kEnumName:
    case B::kText:
    case B::kAssetText: return "text";
  }
  return "";
}

// Says whether the object's slot holds a pointer, not what the bag holds. That is why kEnumName is
// absent: it travels as a text but is stored as a 4-byte number, and reading it as a pointer would
// go wrong.
bool IsReference(B b) { return b == B::kText || b == B::kAssetText; }

// A stored field of an object, found as the engine finds it: by name in its
// class or a base.
const bk::RtField* StoredField(const bk::ObjectHeader* o, const std::string& name) {
  // The walk starts at the object's own type and climbs, so for an object of a subclass a field of
  // its own wins over one of the same name in a base. Statics are passed over because their
  // offsets do not lie in the instance. A property ends the walk with null.
  for (const bk::RtType* t = o->type; t != nullptr; t = t->parent)
    for (int32_t i = 0; i < t->fieldCount; ++i)
      if ((t->fields[i]->flags & bk::kFieldStatic) == 0 && name == t->fields[i]->name) return t->fields[i];
  return nullptr;
}

// Offers two ways to an object: the row's reflection members, which are under test, and At,
// SizeOf, RefAt and PutRef, which go to the slot by its field offset. Expectations are read the
// second way where a field is stored, so that a mistake shared by a setter and its formatter
// cannot hide itself.
class RegisteredClassSets : public ::testing::Test {
 protected:
  bk::BkVm& vm() { return host.vm(); }
  bk::StringObject* S(const std::string& text) { return vm().NewStringUtf8(text); }
  // Writes a null string as a marker of its own, so a missing text and an empty one compare as
  // different.
  std::string Text(bk::StringObject* s) { return s == nullptr ? "<null>" : vm().StringOf(Value::Object(s)); }
  std::string Text(const Value& v) {
    return bk::ValueToObject(bk::NullObjectAsNull(v)) == nullptr ? "<null>" : vm().StringOf(v);
  }
  scr::StateBag* Bag() { return static_cast<scr::StateBag*>(vm().NewInstance(rt::TypeTable[ty::StateBag])); }
  void Put(scr::StateBag* bag, const char* key, const Value& v) { api::StateBag_Set(vm(), {bag}, Value::Object(S(key)), v); }
  // Each call makes another object, so a second one can serve as the picture of what the
  // constructor leaves behind.
  bk::ObjectHeader* Fresh(const ClassSet& c) { return c.make(vm()); }

  unsigned char* At(bk::ObjectHeader* o, const std::string& name) {
    const bk::RtField* f = StoredField(o, name);
    EXPECT_NE(f, nullptr) << name;
    // A name without a field has already failed the test above; the offset then falls back to 0,
    // which keeps the pointer inside the object's data.
    return static_cast<unsigned char*>(bk::InstanceData(o)) + (f ? f->offset : 0);
  }
  size_t SizeOf(bk::ObjectHeader* o, const std::string& name) {
    const bk::RtField* f = StoredField(o, name);
    return f == nullptr ? 0 : static_cast<size_t>(f->size);
  }
  bk::ObjectHeader* RefAt(bk::ObjectHeader* o, const std::string& name) {
    bk::ObjectHeader* r = nullptr;
    // The slot is copied out bytewise because At gives raw memory with no static type.
    std::memcpy(&r, At(o, name), sizeof r);
    return r;
  }
  void PutRef(bk::ObjectHeader* o, const std::string& name, bk::ObjectHeader* r) { std::memcpy(At(o, name), &r, sizeof r); }
  // Goes through the engine's own parser, which is given the type and its token, so the result is
  // the same kind of object a restore would put in the field.
  bk::ObjectHeader* Asset(const char* name) {
    bk::RtType* t = rt::TypeTable[ty::DataAsset];
    return bk::ValueToObject(api::ScriptFieldParse_DataAsset(vm(), {t, t->token}, Value::Object(S(name))));
  }

  // The editor fields the class's list gives, by name, with their kind codes.
  std::vector<std::pair<std::string, int32_t>> EditorFields(const ClassSet& c) {
    // The list is learned by running its constructor and reading the logged ScriptFieldInfo_ctor
    // calls, argument 1 for the name and 2 for the kind. The log is reset before, so that no
    // earlier list is counted, and again after, so that callers do not meet these calls in their
    // own checks.
    calls.log.Reset(true);
    c.fieldList(vm());
    std::vector<std::pair<std::string, int32_t>> out;
    for (const api::EngineCall& info : calls.log.CallsOf("ScriptFieldInfo_ctor"))
      out.emplace_back(vm().StringOf(info.args[1].As<Value>()), info.args[2].As<int32_t>());
    calls.log.Reset(true);
    return out;
  }

  // Gives every captured field a value no constructor gives, in a form a
  // wrong width or kind would change: bools the other of their initial
  // value, the enum its second member, texts and the asset new objects,
  // numbers a bit pattern of their own per key (floats as finite values);
  // the properties a value the constructor does not give, through the engine.
  void FillLive(const ClassSet& c, bk::ObjectHeader* o, uint32_t seed) {
    for (const Key& k : c.keys) {
      // Raised before its first use, so with a starting seed of 7 the first key works with 8.
      // Properties count as well, which keeps each key's number tied to its place in the row.
      ++seed;
      // The branches below know three properties: the one Vec3, FaceDirection, and whatever
      // remains, which is taken for SuspendOwnerReports. A further property needs a branch of its
      // own or it is sent to the wrong setter.
      if (k.property) {
        if (k.bag == B::kVec3) api::NavAgent_set_TargetPosition(vm(), {o}, {-0.0f, 1e-45f, float(seed)});
        else if (std::string(k.name) == "FaceDirection") api::NetworkPathMover_set_FaceDirection(vm(), {o}, false);
        else api::NetworkTransform_set_SuspendOwnerReports(vm(), {o}, true);
        continue;
      }
      unsigned char* a = At(o, k.name);
      switch (k.bag) {
        case B::kBool: {
          // The full 4-byte slot is read and turned over, so the result differs from the
          // constructor's value whether that was true or false.
          int32_t now = 0;
          std::memcpy(&now, a, 4);
          const int32_t other = now == 0 ? 1 : 0;
          std::memcpy(a, &other, 4);
          break;
        }
        case B::kEnumName: {
          // Value 1 is the member named Predictive, as the enum test below shows.
          const int32_t second = 1;
          std::memcpy(a, &second, 4);
          break;
        }
        case B::kText: PutRef(o, k.name, S(std::string("live ") + k.name)); break;
        case B::kAssetText: PutRef(o, k.name, Asset("Greeting")); break;
        case B::kInt64:
        case B::kDouble: {
          // With seed 8 this is 0xBFF0000000800001. Read as a double it lies close to -1 with its
          // lowest bit set, which a trip through float would lose; read as an integer its halves
          // differ, which a trip through 32 bits would lose.
          const uint64_t v = 0xBFF0000000000001ull + (uint64_t(seed) << 20);
          std::memcpy(a, &v, 8);
          break;
        }
        case B::kVec3: {
          // Negative zero, the smallest subnormal and a number near 42.86 whose low bits carry the
          // seed. They are compared as bytes later, so a lost sign of zero or a flushed subnormal
          // shows although the numbers would compare as equal or nearly so.
          const uint32_t bits[3] = {0x80000000u, 0x00000001u, 0x422B6DB8u ^ seed};
          std::memcpy(a, bits, 12);
          break;
        }
        default: {
          // Serves the signed and unsigned integers and the floats. Seed 8 gives 0x80000801, which
          // is -2147481599 as a signed integer and a tiny negative subnormal as a float, so it
          // stays finite. The seed is shifted past the low byte, so the set top and bottom bits
          // stay as they are.
          const uint32_t v = 0x80000001u ^ (seed << 8);
          std::memcpy(a, &v, 4);
          break;
        }
      }
    }
  }

  // What each captured key holds in the object: a stored field's bytes, a
  // text or an asset by what it reads as, a property by what it formats to.
  std::map<std::string, std::string> Snapshot(const ClassSet& c, bk::ObjectHeader* o) {
    // Keyed by name, so two snapshots of one class can be compared whole or after erasing a key.
    // References are turned into what they read as, because a restored asset is a new object and
    // its pointer would never match.
    std::map<std::string, std::string> out;
    for (const Key& k : c.keys) {
      if (k.property) {
        out[k.name] = "property " + Text(c.format(vm(), o, S(k.name)));
      } else if (IsReference(k.bag)) {
        bk::ObjectHeader* r = RefAt(o, k.name);
        // A reference that is not a string is formatted as an asset and marked with a prefix, so a
        // plain text stored where an asset belongs does not pass as equal.
        if (r != nullptr && r->kind != bk::kKindString)
          out[k.name] = "asset " + Text(api::ScriptFieldParse_FormatDataAsset(vm(), Value::Object(r)));
        else
          out[k.name] = r == nullptr ? "<null>" : vm().StringOf(Value::Object(r));
      } else {
        // The length is passed explicitly because the bytes may contain zeros, at which a plain C
        // string would end.
        out[k.name] = std::string(reinterpret_cast<const char*>(At(o, k.name)), SizeOf(o, k.name));
      }
    }
    return out;
  }

  // The keys a capture wrote, in order, each with what it wrote for it.
  std::vector<std::pair<std::string, std::string>> Written() {
    // Reads arguments 1 and 2 of each StateBag_Set in the log, the key and the value, so the log
    // must have been reset just before the capture. A box is named by its type, which reveals a
    // value captured in the wrong width.
    std::vector<std::pair<std::string, std::string>> out;
    for (const api::EngineCall& call : calls.log.CallsOf("StateBag_Set")) {
      bk::ObjectHeader* v = bk::ValueToObject(call.args[2].As<Value>());
      out.emplace_back(vm().StringOf(call.args[1].As<Value>()),
                       v == nullptr ? "<null>" : v->kind == bk::kKindString ? "text" : v->type->fullName);
    }
    return out;
  }

  bk::ArrayObject* Args(const std::vector<Value>& elements) {
    // An empty list still gives an array, of length zero. That is a different case from a null
    // array, which the tests pass as nullptr.
    bk::ArrayObject* a = vm().NewArray(bk::kSlotObject, ext::SystemObject_Type, static_cast<int32_t>(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i) rt::ArrayStoreElement(a->storage, static_cast<int32_t>(i), elements[i]);
    return a;
  }
  // An array of int32 slots: the argument readers take object arrays only.
  bk::ArrayObject* IntArray(size_t n) {
    return vm().NewArray(bk::kSlotInt32, ext::ReflectionInt32_Type, static_cast<int32_t>(n));
  }
  // An argument for a parameter-type text at its position, of a value that
  // shows when passed on; two of one type differ, so that passing them on in
  // another order shows.
  Value Argument(const std::string& param, size_t at) {
    // The values are boxed, as elements of an object array have to be. For SendCommand, with a
    // Long and two Ints, the Ints stand at positions 1 and 2 and become 8 and 9, so exchanging
    // them is noticed.
    if (param == "Vec2") {
      const float v[2] = {1.5f, -2.0f};
      return Value::Object(vm().NewBox(Value::Vector(v, 2), ty::Vec2));
    }
    if (param == "Vec3") return Value::Object(vm().NewBox(Value::Vector(std::array<float, 3>{1, 2, 3}.data(), 3), ty::Vec3));
    if (param == "Double") return Value::Object(vm().NewBox(Value::Float64(2.5), ext::ReflectionDouble_Type));
    if (param == "Long") return Value::Object(vm().NewBox(Value::Int64(kLongArgument), ext::ReflectionInt64_Type));
    if (param == "Int")
      return Value::Object(vm().NewBox(Value::Int32(7 + static_cast<int32_t>(at)), ext::ReflectionInt32_Type));
    return Value::Object(S("Poisoned"));
  }
  std::vector<Value> Enough(const Method& m) {
    std::vector<Value> args;
    for (size_t i = 0; i < m.params.size(); ++i) args.push_back(Argument(m.params[i], i));
    return args;
  }
  // The target a reached call was for and the arguments it carries on, in order.
  std::pair<bk::ObjectHeader*, std::vector<api::CallArg>> Received(const Method& m, const api::EngineCall& call) {
    // Argument 0 of an engine call is the target, so what the method passed on begins at index 1.
    if (m.how == Reached::kEngineCall)
      return {call.args[0].As<api::Self>().object, {call.args.begin() + 1, call.args.end()}};
    // A server request carries no plain arguments but a delegate that writes them, at index 4. It
    // is invoked here on a new writer, and the bytes it leaves are read back in the order of the
    // method's parameters.
    bk::ObjectHeader* writer = vm().NewInstance(rt::TypeTable[ty::NetMessageWriter]);
    api::NetMessageWriter_ctor(vm(), api::Self{writer});
    Value arg = Value::Object(writer);
    vm().InvokeDelegate(call.args[4].As<Value>().AsObject(), &arg, 1);
    brennik::net::PayloadReader r(api::NetMessageBytes(writer));
    std::vector<api::CallArg> written;
    for (const std::string& p : m.params) {
      uint64_t wide = 0;
      int32_t narrow = 0;
      // A read that fails adds nothing to the list, so a payload that is too short comes out with
      // fewer arguments than the method has and stops at the caller's size check.
      if (p == "Long" && r.UInt64(&wide)) written.emplace_back(static_cast<int64_t>(wide));
      else if (p == "Int" && r.Int32(&narrow)) written.emplace_back(narrow);
    }
    return {bk::ValueToObject(call.args[0].As<Value>()), written};
  }
  // Whether a reached call got the argument Argument(param, at) stands for.
  void ExpectPassed(const std::string& param, size_t at, const api::CallArg& given, const std::string& where) {
    // The counterpart of Argument: the numbers here repeat those made there, so both have to be
    // changed together. Strings are compared by what they read as, not by identity.
    if (param == "Vec2") {
      EXPECT_EQ(given.As<brennik::Vec2>().x, 1.5f) << where;
      EXPECT_EQ(given.As<brennik::Vec2>().y, -2.0f) << where;
    } else if (param == "Vec3") {
      EXPECT_EQ(given, api::CallArg(brennik::Vec3{1, 2, 3})) << where;
    } else if (param == "Double") {
      EXPECT_EQ(given, api::CallArg(2.5)) << where;
    } else if (param == "Long") {
      EXPECT_EQ(given, api::CallArg(kLongArgument)) << where;
    } else if (param == "Int") {
      EXPECT_EQ(given.As<int32_t>(), 7 + static_cast<int32_t>(at)) << where;
    } else {
      EXPECT_EQ(Text(given.As<Value>()), "Poisoned") << where;
    }
  }

  // Declared before calls, so it is built first and destroyed last; the recording starts and ends
  // while the host exists.
  EngineHost host;
  RecordedCalls calls;
};

TEST_F(RegisteredClassSets, ACaptureWritesEveryKeyInOrderAndAFreshInstanceGetsThemAllBack) {
  for (const ClassSet& c : Classes()) {
    SCOPED_TRACE(c.name);
    bk::ObjectHeader* live = Fresh(c);
    // Filling comes before the capture and before the log is reset, because the properties are
    // filled through engine setters.
    FillLive(c, live, 7);
    scr::StateBag* bag = Bag();
    calls.log.Reset(true);
    c.capture(vm(), live, bag);
    std::vector<std::pair<std::string, std::string>> want;
    // The expectation is a sequence of pairs, so a missing key, a swapped pair and a wrong box
    // type each make it fail.
    for (const Key& k : c.keys) want.emplace_back(k.name, BagName(k.bag));
    EXPECT_EQ(Written(), want);
    bk::ObjectHeader* fresh = Fresh(c);
    c.restore(vm(), fresh, bag);
    // Compares objects and not bags: a capture and a restore that both use a wrong slot for a key
    // would agree with each other, but the bytes in the field named by the key would not.
    EXPECT_EQ(Snapshot(c, fresh), Snapshot(c, live));
    for (const Key& k : c.keys)
      if (k.property) {
        EXPECT_EQ(StoredField(fresh, k.name), nullptr) << k.name << ": a property is no field of the object";
      }
  }
}

// The restore visits the keys in capture order: a property setter that
// raises shows which fields were already written when it ran.
TEST_F(RegisteredClassSets, ARestoreWritesThePropertyBetweenTheFieldsItIsDeclaredAmong) {
  struct Case {
    const char* owner;
    const char* setter;
  } cases[] = {{"NavAgent", "NavAgent_set_TargetPosition"},
               {"NavAgent3D", "NavAgent_set_TargetPosition"},
               {"NetworkPathMover", "NetworkPathMover_set_FaceDirection"},
               {"NetworkTransform", "NetworkTransform_set_SuspendOwnerReports"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    const ClassSet& k = ClassNamed(c.owner);
    bk::ObjectHeader* live = Fresh(k);
    FillLive(k, live, 11);
    scr::StateBag* bag = Bag();
    k.capture(vm(), live, bag);
    bk::ObjectHeader* fresh = Fresh(k);
    bk::ObjectHeader* untouched = Fresh(k);
    // Set up only now, since FillLive above uses the same setter and would otherwise be the one to
    // raise.
    calls.log.ProgramThrow(c.setter, "System.InvalidOperationException", "stop");
    EXPECT_EQ(Raised(vm(), [&] { k.restore(vm(), fresh, bag); }), "System.InvalidOperationException: stop");
    calls.log.Reset(true);
    bool beforeProperty = true;
    for (const Key& key : k.keys) {
      // From here on the fields must be untouched. For NavAgent that leaves three keys written,
      // for NavAgent3D five, for NetworkTransform eight; FaceDirection is the last key of its
      // class, so the five before it are written and none is left to check.
      if (key.property) {
        beforeProperty = false;
        continue;
      }
      const size_t size = SizeOf(fresh, key.name);
      // Compared with a second new object, not with zero, because a constructor may give other
      // values. The test can tell written from unwritten because FillLive leaves no field at its
      // constructor's value.
      const bool written = std::memcmp(At(fresh, key.name), At(untouched, key.name), size) != 0;
      EXPECT_EQ(written, beforeProperty) << key.name;
    }
  }
}

// A bag that holds some keys changes exactly their fields; a null target is
// met only at a key found.
TEST_F(RegisteredClassSets, ABagWithSomeKeysChangesExactlyTheirFieldsAndMeetsANullTargetOnlyAtOneFound) {
  struct Case {
    std::string why;
    // Usually the same class as the object's. They differ in the first case, where the base's
    // members work on an object of the subclass and must not touch what the subclass adds.
    std::string restoredBy;            // the class whose members restore
    std::string object;                // the class of the object restored into
    std::vector<std::string> captured; // keys copied from a filled capture into the bag
    std::vector<std::string> changed;  // the keys whose fields must change
  };
  std::vector<Case> cases = {
      {"the agent's members restore the inherited keys of a 3D agent's bag and leave its own two alone", "NavAgent",
       "NavAgent3D", {"Agent3DFloatA", "Agent3DFloatB", "AgentFloatA", "AgentUIntC"}, {"AgentFloatA", "AgentUIntC"}},
      {"the transform's property alone, through the engine setter", "NetworkTransform", "NetworkTransform",
       {"SuspendOwnerReports"}, {"SuspendOwnerReports"}},
      {"the spawner's third count and first flag", "WaveSpawner", "WaveSpawner", {"SpawnerIntC", "SpawnerBoolA"},
       {"SpawnerIntC", "SpawnerBoolA"}},
      {"the networked player's first key alone", "NetPlayer", "NetPlayer", {"Kind15Word"}, {"Kind15Word"}},
      {"the player's two stamps, all 64 bits", "NetPlayer", "NetPlayer", {"StateStamp", "AckStamp"},
       {"StateStamp", "AckStamp"}},
      {"a flag of the player's between two numbers", "NetPlayer", "NetPlayer", {"Kind6Paused"}, {"Kind6Paused"}},
      {"the player's slots, date and job timer, which a fresh player starts elsewhere than zero", "NetPlayer",
       "NetPlayer", {"ServerSlot", "CurrentSlot", "SlotCount", "DateCode", "LocationJobTimer"},
       {"ServerSlot", "CurrentSlot", "SlotCount", "DateCode", "LocationJobTimer"}},
      {"the player's last key alone", "NetPlayer", "NetPlayer", {"ActionResult"}, {"ActionResult"}},
  };
  // And for every class with keys its middle key alone (for the grid
  // controller its second private vector).
  for (const ClassSet& c : Classes()) {
    // A class without keys has no middle one, and indexing its empty list would be out of bounds.
    if (c.keys.empty()) continue;
    // The count is halved downwards: NavAgent has 19 keys, so index 9, AgentEnumA, is taken, and a
    // class with a single key gives index 0.
    const std::string middle = c.keys[c.keys.size() / 2].name;
    cases.push_back({std::string(c.name) + "'s middle key alone", c.name, c.name, {middle}, {middle}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ClassSet& members = ClassNamed(c.restoredBy);
    const ClassSet& kind = ClassNamed(c.object);
    bk::ObjectHeader* live = Fresh(kind);
    FillLive(kind, live, 3);
    scr::StateBag* full = Bag();
    kind.capture(vm(), live, full);
    scr::StateBag* bag = Bag();
    // Entries are copied from a real capture, not made by hand, so each has the form the restore
    // expects.
    for (const std::string& key : c.captured) {
      Value v;
      ASSERT_TRUE(bk::StateBagFind(vm(), full, key, &v)) << key;
      Put(bag, key.c_str(), v);
    }
    bk::ObjectHeader* target = Fresh(kind);
    // Taken from another new object, because the target is about to be changed.
    const std::map<std::string, std::string> untouched = Snapshot(kind, Fresh(kind));
    const std::map<std::string, std::string> filled = Snapshot(kind, live);
    members.restore(vm(), target, bag);
    std::map<std::string, std::string> want = untouched;
    for (const std::string& key : c.changed) {
      // Guards the case itself: if the filled value equalled the constructor's, a restore that did
      // nothing would pass the comparison below.
      EXPECT_NE(filled.at(key), untouched.at(key)) << key << ": a value no constructor gives";
      want[key] = filled.at(key);
    }
    EXPECT_EQ(Snapshot(kind, target), want);
    // FillLive and the restore above may both have used the property setters; without this reset
    // the check at the end of the loop would find those calls.
    calls.log.Reset(true);
    EXPECT_EQ(Raised(vm(), [&] { members.restore(vm(), nullptr, Bag()); }), kNone) << "nothing found, nothing raised";
    // The bag has at least one key the members know, so a null target cannot go unnoticed as it
    // does with the empty bag one line above.
    EXPECT_EQ(Raised(vm(), [&] { members.restore(vm(), nullptr, bag); }), kNullReference);
    for (const char* setter : {"NavAgent_set_TargetPosition", "NetworkPathMover_set_FaceDirection",
                               "NetworkTransform_set_SuspendOwnerReports"})
      EXPECT_TRUE(calls.log.CallsOf(setter).empty()) << "raised before the setter";
  }
}

TEST_F(RegisteredClassSets, ACaptureMeetsANullBagAfterTheFirstReadAndANullTargetBeforeAny) {
  for (const ClassSet& c : Classes()) {
    SCOPED_TRACE(c.name);
    bk::ObjectHeader* o = Fresh(c);
    calls.log.Reset(true);
    // PlayerController and StatusEffectController are such classes, so null may stand for the
    // object, the bag or both.
    if (c.keys.empty()) {
      // Nothing is carried: neither the bag nor the target is touched.
      EXPECT_EQ(Raised(vm(), [&] {
                  c.capture(vm(), nullptr, nullptr);
                  c.restore(vm(), nullptr, nullptr);
                  c.capture(vm(), o, nullptr);
                  c.restore(vm(), o, nullptr);
                }),
                kNone);
      continue;
    }
    EXPECT_EQ(Raised(vm(), [&] { c.capture(vm(), o, nullptr); }), kNullReference);
    EXPECT_TRUE(calls.log.CallsOf("StateBag_Set").empty());
    // The bag is a real one here, so the exception can come only from the target.
    EXPECT_EQ(Raised(vm(), [&] { c.capture(vm(), nullptr, Bag()); }), kNullReference);
    EXPECT_TRUE(calls.log.CallsOf("StateBag_Set").empty());
  }
}

// Each editor field takes a text through its kind's parse into its own
// place, which formats back to the text; nothing else changes: the four AI
// controllers' shared setting lands in each class's own field.
TEST_F(RegisteredClassSets, EveryEditorFieldIsSetByItsKindsParseAndFormatsBack) {
  for (const ClassSet& c : Classes()) {
    for (const auto& [name, kind] : EditorFields(c)) {
      SCOPED_TRACE(std::string(c.name) + "." + name);
      bk::ObjectHeader* o = Fresh(c);
      // Read first because the bool case needs it: the text chosen must be the opposite of what
      // the field already shows, or nothing would change.
      const std::string before = Text(c.format(vm(), o, S(name)));
      std::string text;
      // The texts must be spelled exactly as the formatter writes them, since they are compared as
      // they stand. 4000000000 is above the signed 32-bit limit of 2147483647 and -5000000000 fits
      // no 32-bit type, so a parse of the wrong width shows; -2.75 is exact in binary, so neither
      // float nor double rounds it.
      switch (kind) {
        case 0: text = "-7"; break;
        case 1: text = "4000000000"; break;
        case 2: text = "-5000000000"; break;
        case 6: text = before == "True" ? "False" : "True"; break;
        case 7: text = "Hello"; break;
        case 8: text = "Predictive"; break;
        case 10: text = "(1, -2, 0.5)"; break;
        default: text = "-2.75"; break;
      }
      std::map<std::string, std::string> want = Snapshot(c, o);
      EXPECT_EQ(c.set(vm(), o, S(name), S(text)), 1);
      EXPECT_EQ(Text(c.format(vm(), o, S(name))), text);
      std::map<std::string, std::string> got = Snapshot(c, o);
      // Also shows that the editor field is a captured key: for a name missing from both maps the
      // index operator yields two empty strings, which are equal and fail here.
      EXPECT_NE(got[name], want[name]);
      // With the field itself taken out of both maps, what remains must be identical byte for
      // byte.
      got.erase(name);
      want.erase(name);
      EXPECT_EQ(got, want) << "no other field changes";
    }
  }
}

// The target check asks for the set's own class or a subclass; a captured
// field that is not an editor field is no field by name, and neither is an
// editor field another class declares.
TEST_F(RegisteredClassSets, EveryClassRefusesOtherClassesTargetsAndMatchesOnlyItsOwnEditorNames) {
  bk::ObjectHeader* unrelated = vm().NewInstance(rt::TypeTable[ty::StateBag]);
  // Looks only at the start of the text, as the rest of a cast error's message is not part of the
  // expectation.
  auto cast = [&](const std::function<void()>& f) { return Raised(vm(), f).rfind("System.InvalidCastException", 0) == 0; };
  std::set<std::string> everyEditorName;
  std::map<std::string, std::set<std::string>> editors;
  for (const ClassSet& c : Classes())
    for (const auto& field : EditorFields(c)) {
      editors[c.name].insert(field.first);
      everyEditorName.insert(field.first);
    }
  for (const ClassSet& c : Classes()) {
    SCOPED_TRACE(c.name);
    // The field name matches nothing either, yet the call raises instead of answering 0, which
    // shows that the target's type is checked before the name.
    EXPECT_TRUE(cast([&] { c.set(vm(), unrelated, S("nothing"), S("1")); }));
    EXPECT_TRUE(cast([&] { c.format(vm(), unrelated, S("nothing")); }));
    EXPECT_TRUE(cast([&] { c.capture(vm(), unrelated, Bag()); }));
    EXPECT_TRUE(cast([&] { c.restore(vm(), unrelated, Bag()); }));
    if (c.invoke != nullptr) { EXPECT_TRUE(cast([&] { c.invoke(vm(), unrelated, S("nothing"), Args({})); })); }
    bk::ObjectHeader* o = Fresh(c);
    // Starts from the editor names of the whole table and adds this class's captured keys. The
    // class's own editor names are skipped in the loop, which leaves private fields and names that
    // belong to other classes.
    std::set<std::string> names = everyEditorName;
    for (const Key& k : c.keys) names.insert(k.name);
    for (const std::string& n : names) {
      if (editors[c.name].count(n)) continue;
      EXPECT_EQ(Raised(vm(), [&] {
                  EXPECT_EQ(c.set(vm(), o, S(n), S("1")), 0) << n;
                  // Null passes the type check, and with no field matched nothing is read from it,
                  // so the answer is the same 0 as for a real object.
                  EXPECT_EQ(c.set(vm(), nullptr, S(n), S("1")), 0) << n;
                  EXPECT_EQ(c.format(vm(), o, S(n)), nullptr) << n;
                  EXPECT_EQ(c.format(vm(), nullptr, S(n)), nullptr) << n;
                }),
                kNone)
          << n;
    }
  }
  // Another class is refused even where it has a field of the same name; a
  // subclass is taken by its base, never a base by its subclass.
  struct Refused {
    const char* set;
    const char* target;
    const char* field;  // a name both classes list, where they share one
  } refused[] = {{"FreeTopDownCharacterController", "TwinStickCharacterController", "ControllerSetting"},
                 {"ChasePursueAIBehaviourController", "PatrolAIBehaviourController", "SharedSetting"},
                 {"NavAgent3D", "NavAgent", "AgentFloatA"},
                 {"GameDirector", "PlayerController", "nothing"},
                 {"PlayerController", "GameDirector", "nothing"}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(std::string(r.set) + " given a " + r.target);
    const ClassSet& set = ClassNamed(r.set);
    bk::ObjectHeader* other = Fresh(ClassNamed(r.target));
    EXPECT_TRUE(cast([&] { set.set(vm(), other, S(r.field), S("1")); }));
    EXPECT_TRUE(cast([&] { set.format(vm(), other, S(r.field)); }));
    EXPECT_TRUE(cast([&] { set.capture(vm(), other, Bag()); }));
    EXPECT_TRUE(cast([&] { set.restore(vm(), other, Bag()); }));
    if (set.invoke != nullptr) {
      // The argument array is null, which would raise an array error if it were reached. A cast
      // error shows that the target is checked first.
      EXPECT_TRUE(cast([&] { set.invoke(vm(), other, S("SetDesiredMoveDirection"), nullptr); }));
    }
  }
  const ClassSet& agent = ClassNamed("NavAgent");
  const ClassSet& agent3D = ClassNamed("NavAgent3D");
  bk::ObjectHeader* derived = Fresh(agent3D);
  EXPECT_EQ(Text(agent.format(vm(), derived, S("AgentFloatC"))), Text(agent3D.format(vm(), derived, S("AgentFloatC"))))
      << "the base's members take a subclass object";
  EXPECT_EQ(agent.format(vm(), derived, S("Agent3DFloatA")), nullptr) << "not a field of the base's set";
}

TEST_F(RegisteredClassSets, EveryConnectableMethodWantsItsArgumentsAndATarget) {
  for (const ClassSet& c : Classes()) {
    if (c.invoke == nullptr) {
      EXPECT_TRUE(c.methods.empty()) << c.name;
      continue;
    }
    bk::ObjectHeader* target = Fresh(c);
    for (const Method& m : c.methods) {
      const std::string where = std::string(c.name) + "." + m.name;
      const std::vector<Value> enough = Enough(m);
      std::vector<Value> tooFew = enough;
      // One argument short; a method without parameters stays at the empty array, which is enough
      // for it, and so its expected result below is 1 and not 0.
      if (!tooFew.empty()) tooFew.pop_back();
      std::vector<Value> extra = enough;
      // The surplus argument is an Int whatever the method takes, and it stands at the next free
      // position.
      extra.push_back(Argument("Int", enough.size()));
      struct Case {
        const char* why;
        bk::ObjectHeader* target;
        bk::ArrayObject* args;
        std::string raised;
        int32_t result;
        // How often the reached function must appear in the log: a refused or raising call leaves
        // no trace, an accepted one exactly one.
        size_t calls;
      } cases[] = {
          {"enough arguments", target, Args(enough), kNone, 1, 1},
          {"one more than needed: the extra one is ignored", target, Args(extra), kNone, 1, 1},
          {"too few arguments (none needed: the empty array is enough)", target, Args(tooFew), kNone,
           m.params.empty() ? 1 : 0, m.params.empty() ? 1u : 0u},
          {"no arguments at all, where more than one is missing", target, Args({}), kNone, m.params.empty() ? 1 : 0,
           m.params.empty() ? 1u : 0u},
          {"a null target with enough arguments", nullptr, Args(enough), kNullReference, 0, 0},
          {"a null target with too few arguments", nullptr, Args(tooFew), m.params.empty() ? kNullReference : kNone,
           0, 0},
          {"a null argument array", target, nullptr, kArrayNull, 0, 0},
          {"a null target with an array the reader refuses: the reader's error first", nullptr,
           m.params.empty() ? Args({}) : IntArray(m.params.size()), m.params.empty() ? kNullReference : kNotObjects, 0,
           0},
      };
      for (const Case& k : cases) {
        SCOPED_TRACE(where + ": " + k.why);
        calls.log.Reset(true);
        // Begins at a value that is neither of the two answers, so a call that never assigned it
        // cannot be mistaken for one that returned.
        int32_t result = -1;
        EXPECT_EQ(Raised(vm(), [&] { result = c.invoke(vm(), k.target, S(m.name), k.args); }), k.raised);
        if (k.raised == kNone) { EXPECT_EQ(result, k.result); }
        // Only the method named reaches anything.
        for (const Method& other : c.methods)
          if (std::string(other.reaches) != m.reaches) {
            // Catches a method that is dispatched to a neighbour as well as one that is dispatched
            // twice to different functions.
            EXPECT_TRUE(calls.log.CallsOf(other.reaches).empty()) << other.reaches;
          }
        std::vector<api::EngineCall> reached = calls.log.CallsOf(m.reaches);
        // Stops the test on a wrong count, because the lines below read the first call.
        ASSERT_EQ(reached.size(), k.calls);
        if (reached.empty()) continue;
        const auto [who, got] = Received(m, reached[0]);
        EXPECT_EQ(who, target);
        // More arguments than parameters are allowed; fewer would make the indexing below run past
        // the end.
        ASSERT_GE(got.size(), m.params.size());
        for (size_t i = 0; i < m.params.size(); ++i) ExpectPassed(m.params[i], i, got[i], where);
      }
      // Another letter case names nothing, whatever the target and the arguments.
      std::string lower = m.name;
      // Shifts the first letter only and relies on its being a capital, as it is in each row:
      // SendCommand becomes sendCommand.
      lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
      calls.log.Reset(true);
      // Both the target and the array are null. Had the name matched, one of them would have
      // raised, so a plain 0 shows that nothing was looked at beyond the name.
      EXPECT_EQ(c.invoke(vm(), nullptr, S(lower), nullptr), 0) << c.name << "." << lower;
      EXPECT_EQ(c.invoke(vm(), target, S(lower), Args(enough)), 0) << c.name << "." << lower;
      EXPECT_TRUE(calls.log.CallsOf(m.reaches).empty()) << c.name << "." << lower;
    }
    EXPECT_EQ(c.invoke(vm(), nullptr, nullptr, nullptr), 0) << c.name << ": a null name matches nothing";
    EXPECT_EQ(Raised(vm(), [&] { EXPECT_EQ(c.invoke(vm(), nullptr, S("Stop"), Args({})), 0); }), kNone)
        << c.name << ": a name no method bears, a null target";
  }
}

// A method another class lists is nothing here: the aim direction is the
// twin-stick controller's alone, the move direction the four character
// controllers'.
TEST_F(RegisteredClassSets, AMethodTheClassDoesNotListReachesNothing) {
  for (const ClassSet& c : Classes()) {
    if (c.invoke == nullptr) continue;
    bk::ObjectHeader* target = Fresh(c);
    for (const ClassSet& other : Classes())
      for (const Method& m : other.methods) {
        bool listed = false;
        // Methods are matched by name and not by the class that lists them, since
        // SetDesiredMoveDirection appears in four rows and NavAgent3D repeats the two of NavAgent.
        for (const Method& own : c.methods) listed |= std::string(own.name) == m.name;
        if (listed) continue;
        // A full set of arguments is passed, so that a name wrongly accepted would reach its
        // function and be seen, not be turned away for too few arguments.
        const std::vector<Value> enough = Enough(m);
        calls.log.Reset(true);
        EXPECT_EQ(c.invoke(vm(), target, S(m.name), Args(enough)), 0) << c.name << "." << m.name;
        EXPECT_TRUE(calls.log.CallsOf(m.reaches).empty()) << c.name << "." << m.name;
      }
  }
}

TEST_F(RegisteredClassSets, EachSignalTableListsItsMethodsInOrderAndTheStubsAnswerNothing) {
  for (const ClassSet& c : Classes()) {
    if (c.signalTable == nullptr) continue;
    SCOPED_TRACE(c.name);
    calls.log.Reset(true);
    // Runs the table's static constructor directly, so its calls are in the log even if the table
    // had been built before.
    c.signalTable(vm());
    ASSERT_NE(c.table(), nullptr);
    EXPECT_EQ(calls.log.CallsOf("ScriptSignalTable_ctor").size(), 1u);
    std::vector<std::pair<std::string, std::vector<std::string>>> listed, want;
    for (const api::EngineCall& m : calls.log.CallsOf("ScriptConnectableMethod_ctor")) {
      auto* params = static_cast<bk::ArrayObject*>(bk::ValueToObject(m.args[2].As<Value>()));
      ASSERT_NE(params, nullptr) << "an empty array, never null";
      std::vector<std::string> texts;
      // An empty array yields an empty list of texts, which is what a method without parameters
      // must show.
      for (uint64_t p = 0; p < params->storage.count; ++p)
        texts.push_back(vm().StringOf(rt::ArrayLoadElement(params->storage, static_cast<int32_t>(p))));
      listed.emplace_back(vm().StringOf(m.args[1].As<Value>()), texts);
    }
    for (const Method& m : c.methods) want.emplace_back(m.name, m.params);
    EXPECT_EQ(listed, want);
    bk::ObjectHeader* target = Fresh(c);
    EXPECT_EQ(c.firstStub(vm(), nullptr), nullptr);
    EXPECT_EQ(c.firstStub(vm(), target), nullptr);
    EXPECT_EQ(c.secondStub(vm(), nullptr, nullptr, nullptr), 0);
    // Asks for a method the class really lists and still expects 0: this stub does not dispatch.
    // Indexing the first method is possible because each row with a signal table has at least one.
    EXPECT_EQ(c.secondStub(vm(), target, S(c.methods[0].name), Args({})), 0);
  }
}

// ---- fields of one kind ----

TEST_F(RegisteredClassSets, ADirectBoolIsStoredAsOneAndAnySetSlotFormatsAsTrue) {
  const std::pair<const char*, const char*> bools[] = {
      {"NavAgent", "AgentBoolC"}, {"NavAgent3D", "AgentBoolD"}, {"Projectile", "ProjectileBoolA"}};
  // The expected text is asked of the engine's formatter, so the test does not depend on how it
  // spells true.
  const std::string trueText = Text(api::ScriptFieldParse_FormatBool(vm(), Value::Int32(1)));
  for (const auto& [owner, field] : bools) {
    SCOPED_TRACE(field);
    const ClassSet& k = ClassNamed(owner);
    bk::ObjectHeader* o = Fresh(k);
    // The low byte is zero and other bytes are not, so a write of one byte would leave 0x5500AA01
    // and not 1.
    const uint32_t other = 0x5500AA00u;
    std::memcpy(At(o, field), &other, 4);
    EXPECT_EQ(k.set(vm(), o, S(field), S("true")), 1);
    uint32_t slot = 0;
    std::memcpy(&slot, At(o, field), 4);
    EXPECT_EQ(slot, 1u) << "the whole slot";
    // Two of these have a low byte of zero and would format as false if only that byte were read.
    // The private flags in the next test behave the other way: there 0x100 is captured as false.
    for (uint32_t set : {2u, 0x100u, 0x80000000u}) {
      std::memcpy(At(o, field), &set, 4);
      EXPECT_EQ(Text(k.format(vm(), o, S(field))), trueText) << set;
    }
  }
}

// A private bool travels through its slot's low byte alone.
TEST_F(RegisteredClassSets, APrivateFlagIsCapturedAndRestoredThroughItsLowByte) {
  const std::pair<const char*, const char*> flags[] = {{"Platformer2DCharacterController", "PlatformerFlag"},
                                                       {"ChasePursueAIBehaviourController", "ChaseFlag"},
                                                       {"GuardSentryAIBehaviourController", "SentryFlag"},
                                                       {"NavAgent", "AgentBoolA"},
                                                       {"NetworkIdentity", "IdentityBoolB"},
                                                       {"NetworkTransform", "TransformBoolA"}};
  for (const auto& [cls, flag] : flags) {
    SCOPED_TRACE(flag);
    const ClassSet& c = ClassNamed(cls);
    bk::ObjectHeader* live = Fresh(c);
    const uint32_t liveSlot = 0x00000100u;  // low byte 0: captured as false
    std::memcpy(At(live, flag), &liveSlot, 4);
    scr::StateBag* bag = Bag();
    c.capture(vm(), live, bag);
    Value entry;
    ASSERT_TRUE(bk::StateBagFind(vm(), bag, flag, &entry));
    // The entry is a box, so its value is taken out before it is compared.
    EXPECT_EQ(bk::ValueToInt64(static_cast<bk::BoxObject*>(bk::ValueToObject(entry))->value), 0);
    bk::ObjectHeader* fresh = Fresh(c);
    // The low byte says true and the rest is a recognisable pattern. Restoring false must turn 01
    // into 00 and keep ABCDEF; a write of the full slot would give 0.
    const uint32_t freshSlot = 0xABCDEF01u;
    std::memcpy(At(fresh, flag), &freshSlot, 4);
    c.restore(vm(), fresh, bag);
    uint32_t slot = 0;
    std::memcpy(&slot, At(fresh, flag), 4);
    EXPECT_EQ(slot, 0xABCDEF00u) << "only the low byte is written";
  }
}

TEST_F(RegisteredClassSets, TheEnumIsSetByNameAndCapturedAsTheMembersName) {
  const ClassSet& agent = ClassNamed("NavAgent");
  bk::ObjectHeader* o = Fresh(agent);
  EXPECT_EQ(agent.set(vm(), o, S("AgentEnumA"), S("Predictive")), 1);
  int32_t stored = 0;
  // Read from the object's memory, since the formatter would hide whether a number or something
  // else was stored.
  std::memcpy(&stored, At(o, "AgentEnumA"), 4);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(Text(agent.format(vm(), o, S("AgentEnumA"))), "Predictive");
  scr::StateBag* bag = Bag();
  agent.capture(vm(), o, bag);
  Value entry;
  ASSERT_TRUE(bk::StateBagFind(vm(), bag, "AgentEnumA", &entry));
  EXPECT_EQ(Text(entry), "Predictive") << "the member's name, not a number";
}

TEST_F(RegisteredClassSets, APropertyIsReachedOnlyThroughTheEnginePairOneCallEach) {
  struct Case {
    const char* owner;
    const char* field;
    const char* text;
    const char* getter;
    const char* setter;
    // The setter's argument after parsing. The texts false and TRUE differ in letter case from the
    // True and False used for formatting above, so the parse is shown to accept either.
    api::CallArg stored;
  } cases[] = {
      {"NavAgent", "TargetPosition", "(1, -2, 0.5)", "NavAgent_get_TargetPosition", "NavAgent_set_TargetPosition",
       brennik::Vec3{1, -2, 0.5f}},
      {"NavAgent3D", "TargetPosition", "(4, 5, 6)", "NavAgent_get_TargetPosition", "NavAgent_set_TargetPosition",
       brennik::Vec3{4, 5, 6}},
      {"NetworkPathMover", "FaceDirection", "false", "NetworkPathMover_get_FaceDirection",
       "NetworkPathMover_set_FaceDirection", false},
      {"NetworkTransform", "SuspendOwnerReports", "TRUE", "NetworkTransform_get_SuspendOwnerReports",
       "NetworkTransform_set_SuspendOwnerReports", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + "." + c.field);
    const ClassSet& k = ClassNamed(c.owner);
    bk::ObjectHeader* o = Fresh(k);
    // A copy of all the instance data, taken before the set, so that a write to any field is
    // noticed and not just one to a field with the property's name.
    const std::vector<unsigned char> bytes(static_cast<unsigned char*>(bk::InstanceData(o)),
                                           static_cast<unsigned char*>(bk::InstanceData(o)) + o->type->dataSize);
    calls.log.Reset(true);
    EXPECT_EQ(k.set(vm(), o, S(c.field), S(c.text)), 1);
    std::vector<api::EngineCall> set = calls.log.CallsOf(c.setter);
    ASSERT_EQ(set.size(), 1u);
    // The full argument list is compared: the target, the parsed value and nothing more.
    EXPECT_EQ(set[0].args, (std::vector<api::CallArg>{api::Self{o}, c.stored}));
    EXPECT_EQ(std::memcmp(bytes.data(), bk::InstanceData(o), bytes.size()), 0) << "nothing written in the object";
    calls.log.Reset(true);
    const std::string formatted = Text(k.format(vm(), o, S(c.field)));
    EXPECT_EQ(calls.log.CallsOf(c.getter).size(), 1u);
    EXPECT_EQ(Text(k.format(vm(), o, S(c.field))), formatted);
    // Feeds the formatted text back through the setter and formats again; a set that answers 0
    // gives the null marker and so fails the comparison.
    EXPECT_EQ(Text(k.set(vm(), o, S(c.field), S(formatted)) ? k.format(vm(), o, S(c.field)) : nullptr), formatted)
        << "what the getter formats parses back to the same value";
    // A null target: the text is parsed first, the setter never runs.
    calls.log.Reset(true);
    EXPECT_EQ(Raised(vm(), [&] { k.set(vm(), nullptr, S(c.field), S(c.text)); }), kNullReference);
    EXPECT_TRUE(calls.log.CallsOf(c.setter).empty());
    // The target is null here as well, but the text cannot be parsed. The format error wins, which
    // proves the order: parse first, then look at the target.
    EXPECT_EQ(Raised(vm(), [&] { k.set(vm(), nullptr, S(c.field), S("(")); }),
              "System.FormatException: The input string was not in a correct format.");
  }
}

TEST_F(RegisteredClassSets, TheRunnersAssetTravelsAsItsTextAndAnEmptyTextLeavesItAlone) {
  const ClassSet& runner = ClassNamed("DialogueRunner");
  // A runner without an asset still writes the key, with the empty text.
  bk::ObjectHeader* none = Fresh(runner);
  ASSERT_EQ(RefAt(none, "RunnerAsset"), nullptr);
  scr::StateBag* bag = Bag();
  runner.capture(vm(), none, bag);
  Value entry;
  ASSERT_TRUE(bk::StateBagFind(vm(), bag, "RunnerAsset", &entry));
  EXPECT_EQ(Text(entry), "");

  // The state is a float field, so its bag entry has to be a box of that type.
  auto box = [&](float f) { return Value::Object(vm().NewBox(Value::Float32(f), ext::ReflectionSingle_Type)); };
  struct Case {
    const char* why;
    bool hasText;
    Value text;
    bool keepsAsset;
    float state;
  } cases[] = {
      {"the empty text: the asset stays, the state after it still comes back", true, Value::Object(S("")), true, 3.5f},
      {"a null text counts as no asset either", true, Value::Null(), true, 4.5f},
      {"a text that names an asset: a new asset of that name", true, Value::Object(S("Farewell")), false, 5.5f},
      {"no key at all", false, Value::Null(), true, 6.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    bk::ObjectHeader* fresh = Fresh(runner);
    bk::ObjectHeader* kept = Asset("Kept");
    // A known object is put in place first, so that keeping the asset can be checked by identity
    // and not only by its text.
    PutRef(fresh, "RunnerAsset", kept);
    scr::StateBag* b = Bag();
    if (k.hasText) Put(b, "RunnerAsset", k.text);
    // This key comes after the asset in the row. Each case uses another number, so finding it in
    // the object shows that the restore went on past the asset.
    Put(b, "RunnerState", box(k.state));
    runner.restore(vm(), fresh, b);
    bk::ObjectHeader* now = RefAt(fresh, "RunnerAsset");
    if (k.keepsAsset) {
      EXPECT_EQ(now, kept);
    } else {
      // Must not be null before its type is read on the next line.
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(now->type, rt::TypeTable[ty::DataAsset]);
      EXPECT_EQ(Text(api::ScriptFieldParse_FormatDataAsset(vm(), Value::Object(now))), "Farewell");
    }
    float state = 0;
    std::memcpy(&state, At(fresh, "RunnerState"), 4);
    EXPECT_EQ(state, k.state);
  }

  // A null target passes an empty text by, and meets the accessor before a
  // text that names an asset is parsed.
  scr::StateBag* empty = Bag();
  Put(empty, "RunnerAsset", Value::Object(S("")));
  EXPECT_EQ(Raised(vm(), [&] { runner.restore(vm(), nullptr, empty); }), kNone);
  scr::StateBag* named = Bag();
  Put(named, "RunnerAsset", Value::Object(S("Farewell")));
  calls.log.Reset(true);
  EXPECT_EQ(Raised(vm(), [&] { runner.restore(vm(), nullptr, named); }), kNullReference);
  // The parser never ran, so the null target was met before any asset was made from the text.
  EXPECT_TRUE(calls.log.CallsOf("ScriptFieldParse_DataAsset").empty());
}

TEST_F(RegisteredClassSets, TheLocalizersTextsComeBackAsFoundNullIncluded) {
  const ClassSet& localizer = ClassNamed("TextLocalizer");
  bk::ObjectHeader* live = Fresh(localizer);
  // LocalizerTextB is left as constructed, which keeps one null, one untouched and one newly set
  // text in the same bag.
  PutRef(live, "LocalizerTextA", nullptr);
  PutRef(live, "LocalizerState", S("state"));
  scr::StateBag* bag = Bag();
  localizer.capture(vm(), live, bag);
  bk::ObjectHeader* fresh = Fresh(localizer);
  ASSERT_NE(RefAt(fresh, "LocalizerTextA"), nullptr) << "a new localizer starts with the empty text";
  localizer.restore(vm(), fresh, bag);
  EXPECT_EQ(RefAt(fresh, "LocalizerTextA"), nullptr) << "the key is found with null, and null is stored";
  EXPECT_EQ(Text(Value::Object(RefAt(fresh, "LocalizerState"))), "state");

  // Setting a text field stores the given text itself, null included.
  bk::StringObject* given = S("Hello");
  EXPECT_EQ(localizer.set(vm(), fresh, S("LocalizerTextB"), given), 1);
  // The same pointer and not merely the same characters: no copy is made on the way.
  EXPECT_EQ(RefAt(fresh, "LocalizerTextB"), given);
  EXPECT_EQ(localizer.set(vm(), fresh, S("LocalizerTextB"), nullptr), 1);
  // A null text is a value to be stored here, whereas for the runner's asset it means leaving the
  // field alone.
  EXPECT_EQ(RefAt(fresh, "LocalizerTextB"), nullptr);
  EXPECT_EQ(localizer.format(vm(), fresh, S("LocalizerTextB")), nullptr) << "a null text formats as none";

  // Every look-up of the localizer is a text look-up: a null bag is refused.
  EXPECT_EQ(Raised(vm(), [&] { localizer.restore(vm(), fresh, nullptr); }), kNullReference);
}

// What a connectable method returns is dropped, whatever it is.
TEST_F(RegisteredClassSets, AMethodsAnswerIsDroppedAndTheCallStillCounts) {
  const ClassSet& effects = ClassNamed("StatusEffectController");
  // HasEffect is made to answer true and then false, and invoke returns 1 both times. Its result
  // says that the method was found and called, not what the method said.
  for (bool present : {true, false}) {
    calls.log.Reset(true);
    // Programmed after the reset, which begins each round with a clean log.
    calls.log.ProgramResult("StatusEffectController_HasEffect", present);
    EXPECT_EQ(effects.invoke(vm(), Fresh(effects), S("HasEffect"), Args({Value::Object(S("Burning"))})), 1);
  }
  calls.log.Reset(true);
  calls.log.ProgramResult("TextLocalizer_TextFor", Value::Object(S("translated")));
  const ClassSet& localizer = ClassNamed("TextLocalizer");
  EXPECT_EQ(localizer.invoke(vm(), Fresh(localizer), S("TextFor"), Args({Value::Object(S("Key"))})), 1);
  calls.log.Reset(true);
  const ClassSet& agent = ClassNamed("NavAgent");
  EXPECT_EQ(agent.invoke(vm(), Fresh(agent), S("GetNextPathPosition"), Args({})), 1) << "a position is dropped too";
  // A class that carries nothing still refuses another class's target, before the null bag.
  bk::ObjectHeader* other = Fresh(localizer);
  // StatusEffectController has no keys, so the null bag would be accepted with a target of its own
  // class; the cast error therefore comes from the target check alone.
  EXPECT_EQ(Raised(vm(), [&] { effects.capture(vm(), other, nullptr); }).rfind("System.InvalidCastException", 0), 0u);
}

}  // namespace
}  // namespace orv::test
