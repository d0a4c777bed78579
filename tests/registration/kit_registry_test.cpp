// The kit registry as the engine sees it: its nineteen classes in the class
// table's order in both tables, each record with its class's hook mask,
// base type name, field list and signal table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly/layouts.hpp"
#include "brennik/bkscript/script_types.hpp"
#include "registration/registry_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

// Asks the kit registry's getter for its table in a fresh RegistryWorld per test and holds the
// result against kRows. The getter is also what fills the Factories static, so tests call it
// before they read that static. Records, factories, logged constructor calls and rows are matched
// by index alone, which makes the order of kRows part of what is checked. What a record read back
// cannot show, such as the order in which its properties were set, is taken from the log of engine
// calls.
struct KitRow {
  const char* qualifiedName;
  uint32_t hookMask;
  // An empty string means the registry must not call the base name setter for this row, not that
  // it sets an empty name: the rows with text here are matched against the logged setter calls.
  const char* baseTypeName;
  bool signals;
  int32_t fields;  // editor fields
};

// The class table's rows 4 to 22, in its order.
const KitRow kRows[] = {
    {"Brennik.Kit.ChasePursueAIBehaviourController", 0x400, "AIBehaviourController", false, 3},
    {"Brennik.Kit.CompositeStateMachineAIBehaviourController", 0x400, "AIBehaviourController", false, 6},
    {"Brennik.Kit.DetachedCameraController", 0x400, "", true, 5},
    {"Brennik.Kit.DialogueRunner", 0x400, "", true, 1},
    {"Brennik.Kit.FreeTopDownCharacterController", 0x500, "CharacterController2D", true, 2},
    {"Brennik.Kit.GridSnappedTopDownCharacterController", 0x500, "CharacterController2D", true, 2},
    {"Brennik.Kit.GuardSentryAIBehaviourController", 0x400, "AIBehaviourController", false, 2},
    {"Brennik.Navigation.NavAgent", 0x400, "", true, 8},
    {"Brennik.Navigation.NavAgent3D", 0x400, "NavAgent", true, 10},
    {"Brennik.Networking.NetworkIdentity", 0, "", false, 0},
    {"Brennik.Networking.NetworkPathMover", 0x400, "", true, 1},
    {"Brennik.Networking.NetworkTransform", 0x500, "", false, 1},
    {"Brennik.Kit.PatrolAIBehaviourController", 0x400, "AIBehaviourController", false, 2},
    {"Brennik.Kit.Platformer2DCharacterController", 0x500, "CharacterController2D", true, 9},
    {"Brennik.Kit.Projectile", 0x501, "", false, 3},
    {"Brennik.Kit.StatusEffectController", 0x400, "", true, 0},
    {"Brennik.Kit.TextLocalizer", 0, "", true, 2},
    {"Brennik.Kit.TwinStickCharacterController", 0x500, "CharacterController2D", true, 1},
    {"Brennik.Kit.WaveSpawner", 0x400, "", false, 0},
};

// The last dot is what counts, so Brennik.Kit.Projectile gives Projectile. The expected factory
// and reflection names are built from the result. A name without a dot comes back whole, because
// npos + 1 wraps to 0.
std::string ShortOf(const std::string& qualified) { return qualified.substr(qualified.rfind('.') + 1); }

// A holder that raises stops the static constructor before its table
// reaches the static; the next getter call builds it whole.
TEST(KitRegistry, AnInterruptedStaticConstructorLeavesTheTableNullAndRunsAgain) {
  RegistryWorld w;
  // Captured by reference, so the count lasts from one call to the next: the first run of the
  // holder sees 1 and raises, the second sees 0 and returns. TextLocalizer is the seventeenth of
  // the nineteen rows, so sixteen classes stand before it, and a table published early would show
  // up here as non-null.
  int failures = 1;
  AnsweredRecord<meth::TextLocalizerSignalTable_cctor> failing{[&](const bk::Value*, int32_t) {
    if (failures-- > 0) rt::CurrentVm->Throw("System.InvalidOperationException", "signal table unavailable");
    return bk::Value{};
  }};
  EXPECT_EQ(Raised(w.vm(), [&] { w.Get(meth::KitScriptRegistry_get_TypeInfos); }),
            "System.InvalidOperationException: signal table unavailable");
  EXPECT_EQ(rt::StaticSlot<st::KitScriptRegistry_TypeInfos>(), nullptr) << "the table reaches its static complete or not at all";
  EXPECT_EQ(rt::StaticSlot<st::KitScriptRegistry_Factories>(), nullptr);
  bk::ObjectHeader* infos = w.Get(meth::KitScriptRegistry_get_TypeInfos);
  ASSERT_NE(infos, nullptr) << "the next call runs the constructor again";
  EXPECT_EQ(w.Keys(infos).size(), 19u);
}

TEST(KitRegistry, BothTablesHoldTheNineteenClassesInTheClassTablesOrder) {
  RegistryWorld w;
  bk::ObjectHeader* infos = w.Get(meth::KitScriptRegistry_get_TypeInfos);
  std::vector<std::string> order;
  for (const KitRow& row : kRows) order.push_back(row.qualifiedName);
  EXPECT_EQ(w.Keys(infos), order);
  EXPECT_EQ(w.Keys(rt::StaticSlot<st::KitScriptRegistry_Factories>()), order) << "same keys, same order";
  EXPECT_EQ(w.Get(meth::KitScriptRegistry_get_TypeInfos), infos);
  // Two getter calls have been made by now; a constructor that ran on each of them would have
  // logged 38 records.
  EXPECT_EQ(w.calls.log.CallsOf("ScriptTypeInfo_ctor").size(), 19u) << "the static constructor ran once";
}

TEST(KitRegistry, EachRecordCarriesItsClassRow) {
  RegistryWorld w;
  std::vector<bk::ObjectHeader*> records = w.Values(w.Get(meth::KitScriptRegistry_get_TypeInfos));
  // Has to follow the getter call above: that call runs the static constructor, and until then
  // this static is null.
  std::vector<bk::ObjectHeader*> factories = w.Values(rt::StaticSlot<st::KitScriptRegistry_Factories>());
  std::vector<api::EngineCall> ctors = w.calls.log.CallsOf("ScriptTypeInfo_ctor");
  ASSERT_EQ(records.size(), 19u);
  ASSERT_EQ(factories.size(), 19u);
  ASSERT_EQ(ctors.size(), 19u);
  bk::ObjectHeader* holder = rt::StaticSlot<st::KitRegistryLambdaHolder_Instance>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->type, rt::TypeTable[ty::KitRegistryLambdaHolder]);
  std::vector<bk::ObjectHeader*> withSignals, withBase;
  for (size_t i = 0; i < 19; ++i) {
    const KitRow& row = kRows[i];
    SCOPED_TRACE(row.qualifiedName);
    bk::ScriptTypeRecord r;
    ASSERT_TRUE(bk::ReadScriptTypeRecord(w.vm(), records[i], &r));
    const std::string shortName = ShortOf(row.qualifiedName);
    EXPECT_EQ(r.qualifiedName, row.qualifiedName);
    EXPECT_EQ(r.shortName, shortName);
    EXPECT_EQ(r.hookMask, row.hookMask);
    EXPECT_EQ(r.baseTypeName, row.baseTypeName);
    // The log shows the mask as the constructor received it, a signed 32-bit number: Projectile's
    // 0x501 is 1281. Checking it beside r.hookMask tells a wrong argument from a wrong read of the
    // record.
    EXPECT_EQ(ctors[i].args[9], api::CallArg(static_cast<int32_t>(row.hookMask)));
    EXPECT_EQ(ctors[i].args[10], api::CallArg(int32_t{0}));
    EXPECT_EQ(ctors[i].args[11], api::CallArg(bk::Value::Null()));
    // Collected in row order, so that the comparison after the loop checks which records had the
    // property set and also in what order.
    if (row.signals) withSignals.push_back(records[i]);
    if (*row.baseTypeName != '\0') withBase.push_back(records[i]);
    // The factories: the record's and the table's are distinct delegates of
    // the two factories, both bound to the holder, both making the class.
    auto* first = static_cast<bk::DelegateObject*>(r.factory);
    auto* second = static_cast<bk::DelegateObject*>(factories[i]);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->target, holder);
    EXPECT_EQ(second->target, holder);
    // For NavAgent the record's delegate is CreateNavAgent and the table's is CreateNavAgent2.
    EXPECT_EQ(std::string(first->method->name), "Create" + shortName);
    EXPECT_EQ(std::string(second->method->name), "Create" + shortName + "2");
    for (bk::ObjectHeader* factory : {r.factory, factories[i]}) {
      bk::ObjectHeader* made = rt::ValueToObject(w.vm().InvokeDelegate(factory, nullptr, 0));
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->type->name, shortName);
    }
    // The four members are static delegates of the class's own reflection set.
    const std::pair<bk::ObjectHeader*, const char*> members[] = {{r.setFieldFromText, "SetFieldFromText"},
                                                                 {r.formatField, "FormatField"},
                                                                 {r.captureState, "CaptureState"},
                                                                 {r.restoreState, "RestoreState"}};
    for (const auto& [d, name] : members) {
      auto* delegate = static_cast<bk::DelegateObject*>(d);
      ASSERT_NE(delegate, nullptr) << name;
      // No target marks a static method, in contrast to the two factories above, which are bound
      // to the holder instance.
      EXPECT_EQ(delegate->target, nullptr) << name;
      EXPECT_EQ(std::string(delegate->method->name), name);
      EXPECT_EQ(std::string(delegate->method->owner->name), shortName + "Reflection");
    }
    ASSERT_NE(r.fields, nullptr) << "an empty list, never null";
    EXPECT_EQ(static_cast<bk::ArrayObject*>(r.fields)->storage.count, static_cast<uint64_t>(row.fields));
  }
  // The properties are set on exactly the rows that have them, each after
  // the record's null test, and the base's short name before the signals.
  std::vector<bk::ObjectHeader*> setSignals, setBase;
  for (const api::EngineCall& c : w.calls.log.CallsOf("ScriptTypeInfo_set_Signals"))
    setSignals.push_back(c.args[0].As<api::Self>().object);
  for (const api::EngineCall& c : w.calls.log.CallsOf("ScriptTypeInfo_set_BaseTypeName"))
    setBase.push_back(c.args[0].As<api::Self>().object);
  EXPECT_EQ(setSignals, withSignals);
  EXPECT_EQ(setBase, withBase);
  // The setter lists above would also agree if both were empty; these counts fix how many rows
  // carry each property.
  EXPECT_EQ(withSignals.size(), 11u);
  EXPECT_EQ(withBase.size(), 9u);
  // Where a record gets both, the base's name comes first.
  int both = 0;
  for (bk::ObjectHeader* record : withBase) {
    int baseAt = -1, signalsAt = -1;
    const std::vector<api::EngineCall>& all = w.calls.log.calls();
    for (int n = 0; n < static_cast<int>(all.size()); ++n) {
      // The whole log is scanned so that the positions of different functions can be compared;
      // calls without arguments and calls on other records are passed over.
      if (all[n].args.empty() || !(all[n].args[0] == api::CallArg(api::Self{record}))) continue;
      if (all[n].function == "ScriptTypeInfo_set_BaseTypeName") baseAt = n;
      if (all[n].function == "ScriptTypeInfo_set_Signals") signalsAt = n;
    }
    if (signalsAt < 0) continue;
    ++both;
    EXPECT_LT(baseAt, signalsAt);
  }
  // The free, grid-snapped, platformer and twin-stick controllers and NavAgent3D have both.
  // Without this count the loop could pass by skipping each record.
  EXPECT_EQ(both, 5);
}

TEST(KitRegistry, TheSubclassesBaseIsTheSameTextAsTheBasesOwnShortName) {
  RegistryWorld w;
  std::vector<bk::ObjectHeader*> records = w.Values(w.Get(meth::KitScriptRegistry_get_TypeInfos));
  bk::ScriptTypeRecord agent, agent3D;
  // Indices 7 and 8 are NavAgent and NavAgent3D in kRows; a row inserted before them shifts both.
  ASSERT_TRUE(bk::ReadScriptTypeRecord(w.vm(), records[7], &agent));
  ASSERT_TRUE(bk::ReadScriptTypeRecord(w.vm(), records[8], &agent3D));
  EXPECT_EQ(agent3D.baseTypeName, agent.shortName);
  // The signal tables the registry set are the holders' own, built once.
  EXPECT_EQ(agent.signals, rt::StaticSlot<st::NavAgentSignalTable_Table>());
  EXPECT_EQ(agent3D.signals, rt::StaticSlot<st::NavAgent3DSignalTable_Table>());
  // The subclass has a table of its own and does not share its base's.
  EXPECT_NE(agent.signals, agent3D.signals);
  EXPECT_EQ(agent.fields, rt::StaticSlot<st::NavAgentFieldList_Fields>());
}

}  // namespace
}  // namespace orv::test
