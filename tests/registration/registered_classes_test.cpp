// Every registered class as the engine meets it: the class table's rows
// against what each registry handed the records it built, every field list,
// and the default texts of all nineteen kit classes against fresh objects made by their
// factories, one text exactly where fields are bound to start alike.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "assembly/layouts.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/array.hpp"
#include "runtime/arrays.hpp"
#include "brennik/bkscript/script_types.hpp"
#include "registration/registry_fixture.hpp"
#include "support/raised.hpp"
#include "registration/net_player_fields.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

// One expected record. Registered pairs these rows with a registry's records purely by position,
// so a new row has to stand where its registry yields the record, not merely somewhere in the
// registry's block.
struct ClassRow {
  int32_t getter;  // the registry's
  const char* qualifiedName;
  // Checked twice: as the constructor's argument 9, cast to int32_t, and as the unsigned value
  // read back from the record.
  uint32_t hookMask;
  // The simple name, unlike qualifiedName, and it may not be a null pointer, because the first
  // test dereferences it to look at its first character.
  const char* baseTypeName;  // empty: none
  // True expects both that the record's signals setter was called and that the record reads back
  // with a non-null signals value; false expects neither.
  bool signals;
};

// These three are indices into rt::MethodTable, which is how a failure message finds the name of
// the registry's owning type. The table below keeps each registry's rows together in this same
// order: 2 rows, then 1, then 19.
constexpr int32_t kGame = meth::GameScriptRegistry_get_TypeInfos;
constexpr int32_t kNet = meth::NetPlayerScriptRegistry_get_TypeInfos;
constexpr int32_t kKit = meth::KitScriptRegistry_get_TypeInfos;

// The class table, rows 1 to 22 in its order.
const ClassRow kClassTable[] = {
    {kGame, "Orvandel.Scripts.GameDirector", 0x400, "", false},
    {kGame, "Orvandel.Scripts.PlayerController", 0x400, "", false},
    {kNet, "Orvandel.Scripts.NetPlayer", 0x400, "", true},
    {kKit, "Brennik.Kit.ChasePursueAIBehaviourController", 0x400, "AIBehaviourController", false},
    {kKit, "Brennik.Kit.CompositeStateMachineAIBehaviourController", 0x400, "AIBehaviourController", false},
    {kKit, "Brennik.Kit.DetachedCameraController", 0x400, "", true},
    {kKit, "Brennik.Kit.DialogueRunner", 0x400, "", true},
    {kKit, "Brennik.Kit.FreeTopDownCharacterController", 0x500, "CharacterController2D", true},
    {kKit, "Brennik.Kit.GridSnappedTopDownCharacterController", 0x500, "CharacterController2D", true},
    {kKit, "Brennik.Kit.GuardSentryAIBehaviourController", 0x400, "AIBehaviourController", false},
    {kKit, "Brennik.Navigation.NavAgent", 0x400, "", true},
    {kKit, "Brennik.Navigation.NavAgent3D", 0x400, "NavAgent", true},
    {kKit, "Brennik.Networking.NetworkIdentity", 0, "", false},
    {kKit, "Brennik.Networking.NetworkPathMover", 0x400, "", true},
    {kKit, "Brennik.Networking.NetworkTransform", 0x500, "", false},
    {kKit, "Brennik.Kit.PatrolAIBehaviourController", 0x400, "AIBehaviourController", false},
    {kKit, "Brennik.Kit.Platformer2DCharacterController", 0x500, "CharacterController2D", true},
    {kKit, "Brennik.Kit.Projectile", 0x501, "", false},
    {kKit, "Brennik.Kit.StatusEffectController", 0x400, "", true},
    {kKit, "Brennik.Kit.TextLocalizer", 0, "", true},
    {kKit, "Brennik.Kit.TwinStickCharacterController", 0x500, "CharacterController2D", true},
    {kKit, "Brennik.Kit.WaveSpawner", 0x400, "", false},
};

// Keeps what follows the last dot: "Brennik.Navigation.NavAgent3D" gives "NavAgent3D". A name
// without a dot comes back whole, since npos + 1 wraps to 0.
std::string ShortOf(const std::string& qualified) { return qualified.substr(qualified.rfind('.') + 1); }

// The records of the three registries, read as the engine reads them.
struct Registered {
  RegistryWorld w;
  std::map<int32_t, std::string> unbuilt;  // a registry whose getter raised: what it raised
  // Runs in step with rows: entry i of one belongs to entry i of the other. An entry is null where
  // a registry yielded fewer records than the table has rows for it.
  std::vector<bk::ObjectHeader*> records;  // in the class table's order, registries built only
  std::vector<const ClassRow*> rows;

  // Calls the getters in table order, so the constructor calls in the log line up with records by
  // index. The first test depends on that.
  Registered() {
    for (int32_t getter : {kGame, kNet, kKit}) {
      bk::ObjectHeader* infos = nullptr;
      // infos is assigned inside the guarded call, so it stays null when the getter raises; the
      // text "no exception" is the only sign of success.
      const std::string raised = Raised(w.vm(), [&] { infos = w.Get(getter); });
      if (raised != "no exception") {
        unbuilt[getter] = raised;
        // Neither vector receives entries for a registry that raised, which keeps them the same
        // length and lets the other registries still be examined.
        continue;
      }
      std::vector<bk::ObjectHeader*> values = w.Values(infos);
      // Counts this registry's rows and serves as the index into its values. For the kit it ends
      // at 19.
      size_t next = 0;
      for (const ClassRow& row : kClassTable) {
        if (row.getter != getter) continue;
        rows.push_back(&row);
        // The bounds test lets a short registry leave null entries for its last rows instead of
        // reading past the end of values.
        records.push_back(next < values.size() ? values[next] : nullptr);
        ++next;
      }
      // Fails for surplus records as well as for missing ones. It is a non-fatal check because
      // googletest's fatal assertions return from the function and cannot be used in a
      // constructor.
      EXPECT_EQ(next, values.size()) << rt::MethodTable[getter]->owner->fullName << " holds other classes";
    }
  }
};

// Compares each row with two views of its record: the arguments logged when the constructor and
// setters ran, and the values ReadScriptTypeRecord extracts afterwards. It then runs the factory,
// to tie the record to the type it really creates.
TEST(RegisteredClasses, EveryRowOfTheClassTableIsWhatItsRecordReceived) {
  Registered reg;
  // Reported before the count below, so a registry that failed to build is named along with what
  // it raised, and not just seen as a wrong total.
  for (const auto& [getter, raised] : reg.unbuilt)
    ADD_FAILURE() << rt::MethodTable[getter]->owner->fullName << " raised " << raised;
  // 2 + 1 + 19 rows. This is fatal, as is the count of constructor calls, because the loop indexes
  // both lists with the same i.
  ASSERT_EQ(reg.records.size(), 22u);
  std::vector<api::EngineCall> ctors = reg.w.calls.log.CallsOf("ScriptTypeInfo_ctor");
  ASSERT_EQ(ctors.size(), 22u) << "one record per row, no more";
  // The objects on which each setter was called. Membership tells a setter that was never called
  // from one called with a value that reads back the same as none.
  std::set<bk::ObjectHeader*> withBase, withSignals;
  for (const api::EngineCall& c : reg.w.calls.log.CallsOf("ScriptTypeInfo_set_BaseTypeName"))
    withBase.insert(c.args[0].As<api::Self>().object);
  for (const api::EngineCall& c : reg.w.calls.log.CallsOf("ScriptTypeInfo_set_Signals"))
    withSignals.insert(c.args[0].As<api::Self>().object);
  for (size_t i = 0; i < reg.records.size(); ++i) {
    const ClassRow& row = *reg.rows[i];
    SCOPED_TRACE(row.qualifiedName);
    ASSERT_NE(reg.records[i], nullptr);
    // What the constructor was handed, in the order the records were made.
    const std::vector<api::CallArg>& a = ctors[i].args;
    // Twelve slots, the first being the object under construction and the other eleven its
    // arguments. The size is settled before a[11] is read.
    ASSERT_EQ(a.size(), 12u);
    // Proves that the i-th constructor call made the i-th record; without it the checks that
    // follow could compare one record's arguments with another's row.
    EXPECT_EQ(a[0], api::CallArg(api::Self{reg.records[i]}));
    EXPECT_EQ(reg.w.vm().StringOf(a[1].As<bk::Value>()), row.qualifiedName);
    EXPECT_EQ(reg.w.vm().StringOf(a[2].As<bk::Value>()), ShortOf(row.qualifiedName));
    EXPECT_EQ(a[9], api::CallArg(static_cast<int32_t>(row.hookMask)));
    EXPECT_EQ(a[10], api::CallArg(int32_t{0}));
    EXPECT_EQ(a[11], api::CallArg(bk::Value::Null()));
    // From here the same facts are read out of the finished record, so a value that was passed
    // correctly but stored or read wrongly is caught too.
    bk::ScriptTypeRecord r;
    ASSERT_TRUE(bk::ReadScriptTypeRecord(reg.w.vm(), reg.records[i], &r));
    EXPECT_EQ(r.qualifiedName, row.qualifiedName);
    EXPECT_EQ(r.hookMask, row.hookMask);
    EXPECT_EQ(r.baseTypeName, row.baseTypeName);
    // A row without a base requires that the setter was not called at all, not merely that the
    // name reads back as empty.
    EXPECT_EQ(withBase.count(reg.records[i]), *row.baseTypeName != '\0' ? 1u : 0u);
    EXPECT_EQ(withSignals.count(reg.records[i]), row.signals ? 1u : 0u);
    EXPECT_EQ(r.signals != nullptr, row.signals);
    ASSERT_NE(r.fields, nullptr) << "an empty list, never null";
    ASSERT_NE(r.factory, nullptr);
    // The factory takes no arguments. Its result must have exactly the row's type: the NavAgent3D
    // record may not produce a NavAgent, even though that is its base.
    bk::ObjectHeader* made = rt::ValueToObject(reg.w.vm().InvokeDelegate(r.factory, nullptr, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type->name, ShortOf(row.qualifiedName));
  }
}

// The editor fields of every registered class, in list order: name, kind
// code, type-name text and declaring type. Classes without editor fields
// have an empty list. An inherited field names the base that declares it.
struct FieldRow {
  // The text pointers are stored, not copied, so whatever they point to must outlive the row. The
  // string literals used here do.
  const char* name;
  int32_t kind;
  const char* typeName;
  // The class that declares the field, which differs from the class being listed when the field is
  // inherited.
  const char* declaring;
};

// Builds rows of kind 4 in the order given. The order matters, because the lists are compared
// entry by entry.
std::vector<FieldRow> Floats(const char* declaring, std::vector<const char*> names) {
  std::vector<FieldRow> rows;
  for (const char* n : names) rows.push_back({n, 4, "Float", declaring});
  return rows;
}
// Takes a by value and returns it with b appended, leaving the caller's lists untouched. The field
// lists use it to put a class's own fields before those of its base: NavAgent3D becomes 2 own rows
// followed by the 8 of NavAgent.
template <typename T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Shared by the lists of the four controllers based on CharacterController2D. One row serves them
// all because its declaring type is the base, whichever class lists it.
const FieldRow kControllerSetting = {"ControllerSetting", 4, "Float", "CharacterController2D"};
const std::vector<FieldRow> kAgentFields = {
    {"TargetPosition", 10, "Vec3", "NavAgent"}, {"AgentFloatA", 4, "Float", "NavAgent"},
    {"AgentFloatB", 4, "Float", "NavAgent"},    {"AgentFloatC", 4, "Float", "NavAgent"},
    {"AgentFloatD", 4, "Float", "NavAgent"},    {"AgentBoolC", 6, "Bool", "NavAgent"},
    {"AgentEnumA", 8, "NavAvoidanceMode", "NavAgent"}, {"AgentBoolD", 6, "Bool", "NavAgent"},
};

// The networked player's 68 fields, all its own, in list order: Int but for
// the three flags and the two stamps.
std::vector<FieldRow> NetPlayerFields() {
  // Holds only the exceptions to Int. The name and declaring type are left blank because the loop
  // below takes just the kind and the type name from here.
  const std::map<std::string, FieldRow> other = {
      {"Kind7Paused", {"", 6, "Bool", ""}}, {"Kind6Paused", {"", 6, "Bool", ""}}, {"Paused", {"", 6, "Bool", ""}},
      {"StateStamp", {"", 2, "Long", ""}},  {"AckStamp", {"", 2, "Long", ""}}};
  std::vector<FieldRow> rows;
  for (const char* n : kNetPlayerFieldNames) {
    auto it = other.find(n);
    // A name not found among the exceptions gets kind 0 and "Int". The row's name points at the
    // entry of kNetPlayerFieldNames itself, not at a temporary string.
    rows.push_back({n, it == other.end() ? 0 : it->second.kind, it == other.end() ? "Int" : it->second.typeName,
                    "NetPlayer"});
  }
  return rows;
}

// Keyed by simple class name. The map is built on the first call, when the file-level lists it
// copies are already initialized, and the same map is returned each time, so an iterator from one
// call may be compared with end() from another.
const std::map<std::string, std::vector<FieldRow>>& FieldLists() {
  static const std::map<std::string, std::vector<FieldRow>> lists = {
      {"GameDirector", {}},
      {"PlayerController", {}},
      {"NetPlayer", NetPlayerFields()},
      {"ChasePursueAIBehaviourController",
       Floats("ChasePursueAIBehaviourController", {"SharedSetting", "ChaseSettingA", "ChaseSettingB"})},
      {"CompositeStateMachineAIBehaviourController",
       Floats("CompositeStateMachineAIBehaviourController", {"SharedSetting", "MachineSettingA", "MachineSettingB",
                                                             "MachineSettingC", "MachineSettingD", "MachineSettingE"})},
      {"DetachedCameraController", Floats("DetachedCameraController", {"CameraSettingA", "CameraSettingB",
                                                                       "CameraSettingC", "CameraSettingD",
                                                                       "CameraSettingE"})},
      {"DialogueRunner", Floats("DialogueRunner", {"RunnerSetting"})},
      {"FreeTopDownCharacterController",
       {{"SharedUIntSetting", 1, "UInt", "FreeTopDownCharacterController"}, kControllerSetting}},
      {"GridSnappedTopDownCharacterController",
       Join(Floats("GridSnappedTopDownCharacterController", {"GridSetting"}), {kControllerSetting})},
      {"GuardSentryAIBehaviourController",
       Floats("GuardSentryAIBehaviourController", {"SharedSetting", "SentrySettingA"})},
      {"NavAgent", kAgentFields},
      {"NavAgent3D", Join(Floats("NavAgent3D", {"Agent3DFloatA", "Agent3DFloatB"}), kAgentFields)},
      {"NetworkIdentity", {}},
      {"NetworkPathMover", {{"FaceDirection", 6, "Bool", "NetworkPathMover"}}},
      {"NetworkTransform", {{"SuspendOwnerReports", 6, "Bool", "NetworkTransform"}}},
      {"PatrolAIBehaviourController", Floats("PatrolAIBehaviourController", {"SharedSetting", "PatrolSettingA"})},
      {"Platformer2DCharacterController",
       Join(Join(Floats("Platformer2DCharacterController",
                        {"PlatformerSettingA", "PlatformerSettingB", "PlatformerSettingC", "PlatformerSettingD",
                         "PlatformerSettingE", "PlatformerSettingF", "PlatformerSettingG"}),
                 {{"SharedUIntSetting", 1, "UInt", "Platformer2DCharacterController"}}),
            {kControllerSetting})},
      {"Projectile",
       {{"ProjectileVec3A", 10, "Vec3", "Projectile"}, {"ProjectileFloatA", 4, "Float", "Projectile"},
        {"ProjectileBoolA", 6, "Bool", "Projectile"}}},
      {"StatusEffectController", {}},
      {"TextLocalizer", {{"LocalizerTextA", 7, "String", "TextLocalizer"},
                         {"LocalizerTextB", 7, "String", "TextLocalizer"}}},
      {"TwinStickCharacterController", {kControllerSetting}},
      {"WaveSpawner", {}},
  };
  return lists;
}

// Goes from each type record to its field array, and from each element to the constructor call
// that made it. What is checked is therefore both the content of the field records and their place
// in the list.
TEST(RegisteredClasses, EveryFieldListNamesItsFieldsKindsTypeNamesAndDeclaringTypes) {
  Registered reg;
  bk::BkVm& vm = reg.w.vm();
  // Constructor arguments keyed by the object constructed, so a field record found in an array
  // leads straight back to what it was given.
  std::map<bk::ObjectHeader*, std::vector<api::CallArg>> infos;
  for (const api::EngineCall& c : reg.w.calls.log.CallsOf("ScriptFieldInfo_ctor"))
    infos[c.args[0].As<api::Self>().object] = c.args;
  // Counts list positions over all classes, for the comparison with the number of field records
  // built at the end.
  size_t listed = 0;
  for (size_t i = 0; i < reg.records.size(); ++i) {
    const std::string cls = ShortOf(reg.rows[i]->qualifiedName);
    SCOPED_TRACE(cls);
    auto want = FieldLists().find(cls);
    // A class registered without an entry in FieldLists stops the test here, so adding a class
    // means adding its list, even when that list is empty.
    ASSERT_NE(want, FieldLists().end()) << "a registered class without a field-list row here";
    bk::ScriptTypeRecord r;
    ASSERT_TRUE(bk::ReadScriptTypeRecord(vm, reg.records[i], &r));
    ASSERT_NE(r.fields, nullptr) << "an array, never null";
    // Established before the cast below, which performs no check of its own.
    ASSERT_EQ(r.fields->kind, bk::kKindArray);
    auto* array = static_cast<bk::ArrayObject*>(r.fields);
    // Fatal, because the loop runs to the expected size and would otherwise read beyond a shorter
    // array.
    ASSERT_EQ(array->storage.count, want->second.size());
    for (size_t f = 0; f < want->second.size(); ++f) {
      const FieldRow& row = want->second[f];
      auto it = infos.find(rt::ArrayLoadObjectElement(array->storage, static_cast<int32_t>(f)));
      // An element that did not come from a logged field constructor has no arguments to compare.
      ASSERT_NE(it, infos.end()) << "entry " << f << " is a field record the list built";
      const std::vector<api::CallArg>& a = it->second;
      ++listed;
      // Slot 0 is the record itself, so the name is slot 1, followed by kind, type name and
      // declaring type. The enum names are in slot 11, and the default text in slot 9 is left to
      // the last test.
      EXPECT_EQ(vm.StringOf(a[1].As<bk::Value>()), row.name) << "entry " << f;
      EXPECT_EQ(a[2].As<int32_t>(), row.kind) << row.name;
      EXPECT_EQ(vm.StringOf(a[3].As<bk::Value>()), row.typeName) << row.name;
      EXPECT_EQ(vm.StringOf(a[4].As<bk::Value>()), row.declaring) << row.name << ": an inherited field names its base";
      bk::ObjectHeader* names = rt::ValueToObject(a[11].As<bk::Value>());
      // Kind 8 is the one kind whose rows expect enum names, and AgentEnumA is the only such
      // field, listed by NavAgent and again by NavAgent3D.
      if (row.kind != 8) {
        EXPECT_EQ(names, nullptr) << row.name << ": no enum names";
        continue;
      }
      // The enum's own name as the type name, and its members' names in member order.
      const bk::RtType* mode = rt::TypeTable[ty::NavAvoidanceMode];
      EXPECT_EQ(std::string(row.typeName), mode->name);
      ASSERT_NE(names, nullptr);
      auto* list = static_cast<bk::ArrayObject*>(names);
      // The expected names come from the runtime's own type, keeping only its constant fields, so
      // any other field of the enum type is not taken for a member.
      std::vector<std::string> members, given;
      for (int32_t m = 0; m < mode->fieldCount; ++m)
        if ((mode->fields[m]->flags & bk::kFieldConstant) != 0) members.push_back(mode->fields[m]->name);
      for (uint64_t m = 0; m < list->storage.count; ++m)
        given.push_back(vm.StringOf(rt::ArrayLoadElement(list->storage, static_cast<int32_t>(m))));
      // Pins the number of members, since two empty lists would pass the comparison that follows.
      EXPECT_EQ(members.size(), 2u);
      EXPECT_EQ(given, members);
    }
  }
  // With all lists complete that is 68 for the networked player and 58 for the kit, 126 in total.
  // Equality also requires a separate record for each listing: the eight fields NavAgent3D
  // inherits count again and cannot reuse NavAgent's records.
  EXPECT_EQ(listed, infos.size()) << "every field record built is in some list";
}

// Fields the Parts bind to one default text, across the nineteen kit
// classes, as "Class.Field". Every other default text differs from these
// and from one another.
const std::vector<std::vector<std::string>> kSameText = {
    {"NavAgent.TargetPosition", "NavAgent3D.TargetPosition", "Projectile.ProjectileVec3A"},
    {"NavAgent.AgentFloatA", "NavAgent.AgentFloatB", "NavAgent3D.AgentFloatA", "NavAgent3D.AgentFloatB",
     "ChasePursueAIBehaviourController.ChaseSettingB", "PatrolAIBehaviourController.PatrolSettingA"},
    {"NavAgent.AgentFloatC", "NavAgent3D.AgentFloatC", "Projectile.ProjectileFloatA"},
    {"NavAgent.AgentFloatD", "NavAgent3D.AgentFloatD", "CompositeStateMachineAIBehaviourController.MachineSettingD"},
    {"NavAgent3D.Agent3DFloatB", "CompositeStateMachineAIBehaviourController.MachineSettingE"},
    {"NavAgent.AgentBoolC", "NavAgent.AgentBoolD", "NavAgent3D.AgentBoolC", "NavAgent3D.AgentBoolD",
     "NetworkTransform.SuspendOwnerReports"},
    {"NetworkPathMover.FaceDirection", "Projectile.ProjectileBoolA"},
    {"NavAgent.AgentEnumA", "NavAgent3D.AgentEnumA"},
    {"DetachedCameraController.CameraSettingA", "ChasePursueAIBehaviourController.SharedSetting",
     "CompositeStateMachineAIBehaviourController.SharedSetting"},
    {"DetachedCameraController.CameraSettingB", "Platformer2DCharacterController.PlatformerSettingC",
     "Platformer2DCharacterController.PlatformerSettingD", "Platformer2DCharacterController.PlatformerSettingF"},
    {"DetachedCameraController.CameraSettingD", "Platformer2DCharacterController.PlatformerSettingE"},
    {"FreeTopDownCharacterController.SharedUIntSetting", "Platformer2DCharacterController.SharedUIntSetting"},
    {"FreeTopDownCharacterController.ControllerSetting", "GridSnappedTopDownCharacterController.ControllerSetting",
     "Platformer2DCharacterController.ControllerSetting", "TwinStickCharacterController.ControllerSetting",
     "PatrolAIBehaviourController.SharedSetting"},
    {"Platformer2DCharacterController.PlatformerSettingA", "CompositeStateMachineAIBehaviourController.MachineSettingA"},
    {"TextLocalizer.LocalizerTextA", "TextLocalizer.LocalizerTextB"},
};

// Works in three steps: collect each kit field's default text while comparing it with what a new
// object formats, check which fields share a text and which do not, then pin a few texts to actual
// values.
TEST(RegisteredClasses, TheKitsDefaultTextsAreWhatFreshObjectsFormatAndOneTextExactlyWhereBound) {
  Registered reg;
  bk::BkVm& vm = reg.w.vm();
  // A null text gets a marker of its own rather than being passed to StringOf, so it can be
  // compared and shown in a failure message like any other text.
  auto text = [&](const bk::Value& v) {
    return rt::ValueToObject(v) == nullptr ? std::string("<null>") : vm.StringOf(v);
  };
  // Each field record as its constructor was handed it: the name and the default text.
  std::map<bk::ObjectHeader*, std::pair<std::string, std::string>> infos;
  for (const api::EngineCall& c : reg.w.calls.log.CallsOf("ScriptFieldInfo_ctor"))
    infos[c.args[0].As<api::Self>().object] = {text(c.args[1].As<bk::Value>()), text(c.args[9].As<bk::Value>())};
  std::map<std::string, std::string> defaults;  // "Class.Field" -> default text
  for (size_t i = 0; i < reg.records.size(); ++i) {
    // The game and network registries are left out, so the totals and groups below cover kit
    // classes only.
    if (reg.rows[i]->getter != kKit) continue;
    const std::string cls = ShortOf(reg.rows[i]->qualifiedName);
    SCOPED_TRACE(cls);
    bk::ScriptTypeRecord r;
    ASSERT_TRUE(bk::ReadScriptTypeRecord(vm, reg.records[i], &r));
    // One new object serves all the fields of its class, and nothing is assigned to it before
    // formatting, so what it formats is its initial state.
    bk::ObjectHeader* fresh = rt::ValueToObject(vm.InvokeDelegate(r.factory, nullptr, 0));
    auto* fields = static_cast<bk::ArrayObject*>(r.fields);
    for (uint64_t f = 0; f < fields->storage.count; ++f) {
      auto it = infos.find(rt::ArrayLoadObjectElement(fields->storage, static_cast<int32_t>(f)));
      ASSERT_NE(it, infos.end());
      const auto& [name, listed] = it->second;
      // The key uses the class that lists the field, not the one that declares it. An inherited
      // field thus appears once per class, as NavAgent.TargetPosition and
      // NavAgent3D.TargetPosition, and each is compared separately.
      defaults[cls + "." + name] = listed;
      // The formatter takes the object first and then the field's name as a script string.
      bk::Value args[] = {bk::Value::Object(fresh), bk::Value::Object(vm.NewStringUtf8(name))};
      EXPECT_EQ(text(vm.InvokeDelegate(r.formatField, args, 2)), listed) << name << ": what a fresh object formats";
    }
  }
  // A field name repeated within a class would overwrite its own entry and make this total fall
  // short.
  ASSERT_EQ(defaults.size(), 35u + 23u) << "the controllers' 35 editor fields and the agents' and network kit's 23";
  // Each distinct text may be claimed once, by a group or by a single field. The 15 groups cover
  // 46 of the 58 fields and the other 12 stand alone, so 27 texts end up here.
  std::map<std::string, std::string> holder;  // text -> the group or field that has it
  std::set<std::string> grouped;
  for (const std::vector<std::string>& group : kSameText) {
    for (const std::string& f : group) {
      // Fatal, because operator[] on the next line would silently insert an empty entry for a
      // misspelt name and upset the later pass over defaults.
      ASSERT_TRUE(defaults.count(f)) << f;
      EXPECT_EQ(defaults[f], defaults[group[0]]) << f << " shares the text of " << group[0];
      grouped.insert(f);
    }
    // The emplace fails when an earlier group already has this text, which means two groups that
    // should differ read alike.
    EXPECT_TRUE(holder.emplace(defaults[group[0]], group[0]).second)
        << group[0] << " reads as " << holder[defaults[group[0]]];
  }
  // A field in no group must have a text no group and no other lone field has. A field that newly
  // starts out like another therefore has to be added to kSameText.
  for (const auto& [field, t] : defaults)
    if (!grouped.count(field)) { EXPECT_TRUE(holder.emplace(t, field).second) << field << " reads as " << holder[t]; }
  // The texts the Parts fix by their value.
  EXPECT_EQ(defaults["NavAgent3D.Agent3DFloatA"], text(api::ScriptFieldParse_FormatInt(vm, bk::Value::Int32(0))));
  // This is a Float field, yet its text must equal what the integer formatter writes for 1.
  // Through its group the check also covers MachineSettingE of the composite controller.
  EXPECT_EQ(defaults["NavAgent3D.Agent3DFloatB"], text(api::ScriptFieldParse_FormatInt(vm, bk::Value::Int32(1))));
  // The Boolean formatter is handed an Int32, 0 here and 1 on the next line. One field per group
  // is enough: the loop over kSameText has already tied the four others to AgentBoolC.
  EXPECT_EQ(defaults["NavAgent.AgentBoolC"], text(api::ScriptFieldParse_FormatBool(vm, bk::Value::Int32(0))));
  EXPECT_EQ(defaults["Projectile.ProjectileBoolA"], text(api::ScriptFieldParse_FormatBool(vm, bk::Value::Int32(1))));
  EXPECT_EQ(defaults["TextLocalizer.LocalizerTextA"], "");
  EXPECT_EQ(defaults["NavAgent.AgentEnumA"], "Simple") << "an enum field's default is its first member's name";
}

}  // namespace
}  // namespace orv::test
