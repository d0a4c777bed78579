// The script-type registries as the engine sees them: through their getters,
// their records and their factory delegates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembly/layouts.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/script_types.hpp"
#include "registration/registry_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

// The sixteen registries 02 to 17, each expected to hold no script. A registry that gains one must
// leave this list, or the empty check below fails; a new empty one has to be added by hand.
const int32_t kEmptyGetters[] = {
    meth::ScriptRegistry02_get_TypeInfos, meth::ScriptRegistry03_get_TypeInfos, meth::ScriptRegistry04_get_TypeInfos,
    meth::ScriptRegistry05_get_TypeInfos, meth::ScriptRegistry06_get_TypeInfos, meth::ScriptRegistry07_get_TypeInfos,
    meth::ScriptRegistry08_get_TypeInfos, meth::ScriptRegistry09_get_TypeInfos, meth::ScriptRegistry10_get_TypeInfos,
    meth::ScriptRegistry11_get_TypeInfos, meth::ScriptRegistry12_get_TypeInfos, meth::ScriptRegistry13_get_TypeInfos,
    meth::ScriptRegistry14_get_TypeInfos, meth::ScriptRegistry15_get_TypeInfos, meth::ScriptRegistry16_get_TypeInfos,
    meth::ScriptRegistry17_get_TypeInfos,
};

TEST(ScriptRegistries, EveryEmptyRegistryHandsOutOneEmptyTableNeverNull) {
  RegistryWorld w;
  for (int32_t getter : kEmptyGetters) {
    SCOPED_TRACE(rt::MethodTable[getter]->owner->fullName);
    bk::ObjectHeader* first = w.Get(getter);
    ASSERT_NE(bk::intr::DictionaryPayloadOf(first), nullptr) << "an empty registry still hands out a table";
    EXPECT_TRUE(w.Keys(first).empty());
    // The same address twice means that the table is built once and kept, not made per call, so
    // callers may compare it by address.
    EXPECT_EQ(w.Get(getter), first) << "a second call hands out the same table";
  }
}

TEST(ScriptRegistries, EmptyRegistriesBuildTwoTablesEachWithAComparerFetchedForIt) {
  RegistryWorld w;
  bk::ObjectHeader* infos = w.Get(meth::ScriptRegistry09_get_TypeInfos);
  // Read straight from its static, so the getter must have been called first: that call is what
  // runs the static constructor which fills both slots.
  bk::ObjectHeader* factories = rt::StaticSlot<st::ScriptRegistry09_Factories>();
  ASSERT_NE(bk::intr::DictionaryPayloadOf(factories), nullptr);
  EXPECT_NE(infos, factories);
  EXPECT_TRUE(w.Keys(factories).empty());
}

TEST(ScriptRegistries, TheGameRegistryHoldsTheDirectorThenThePlayerControllerInBothTables) {
  RegistryWorld w;
  bk::ObjectHeader* infos = w.Get(meth::GameScriptRegistry_get_TypeInfos);
  const std::vector<std::string> order = {"Orvandel.Scripts.GameDirector", "Orvandel.Scripts.PlayerController"};
  EXPECT_EQ(w.Keys(infos), order);
  EXPECT_EQ(w.Keys(rt::StaticSlot<st::GameScriptRegistry_Factories>()), order) << "same keys, same order";
  EXPECT_EQ(w.Get(meth::GameScriptRegistry_get_TypeInfos), infos);
  // Two constructor calls for two classes, even though the getter has been called twice by now; a
  // second run of the static constructor would bring the count to four.
  EXPECT_EQ(w.calls.log.CallsOf("ScriptTypeInfo_ctor").size(), 2u) << "the static constructor ran once";
}

// Each row of the class table against the record the registry built and
// what the record's constructor was handed.
struct ClassRow {
  const char* why;
  const char* qualifiedName;
  const char* shortName;
  // This and the four below index rt::MethodTable. The factory is checked as a delegate bound to
  // the lambda holder, the four others as delegates with no target.
  int32_t factory;
  int32_t setFieldFromText, formatField, captureState, restoreState;
  int32_t type;
};

TEST(ScriptRegistries, EachRecordCarriesItsClassRow) {
  RegistryWorld w;
  // Listed in the order the registry stores its classes, since the loop pairs row, record and
  // constructor call by one index.
  const ClassRow rows[] = {
      {"the director: per-frame update only, no base type, no signals", "Orvandel.Scripts.GameDirector", "GameDirector",
       meth::GameRegistryLambdaHolder_CreateGameDirector, meth::GameDirectorReflection_SetFieldFromText,
       meth::GameDirectorReflection_FormatField, meth::GameDirectorReflection_CaptureState,
       meth::GameDirectorReflection_RestoreState, ty::GameDirector},
      {"the player script: the name the host attaches it by", "Orvandel.Scripts.PlayerController", "PlayerController",
       meth::GameRegistryLambdaHolder_CreatePlayerController, meth::PlayerControllerReflection_SetFieldFromText,
       meth::PlayerControllerReflection_FormatField, meth::PlayerControllerReflection_CaptureState,
       meth::PlayerControllerReflection_RestoreState, ty::PlayerController},
  };
  bk::ObjectHeader* infos = w.Get(meth::GameScriptRegistry_get_TypeInfos);
  std::vector<bk::ObjectHeader*> records = w.Values(infos);
  std::vector<api::EngineCall> ctors = w.calls.log.CallsOf("ScriptTypeInfo_ctor");
  ASSERT_EQ(records.size(), 2u);
  ASSERT_EQ(ctors.size(), 2u);
  bk::ObjectHeader* holder = rt::StaticSlot<st::GameRegistryLambdaHolder_Instance>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->type, rt::TypeTable[ty::GameRegistryLambdaHolder]);
  for (size_t i = 0; i < 2; ++i) {
    const ClassRow& row = rows[i];
    SCOPED_TRACE(row.why);
    bk::ScriptTypeRecord r;
    ASSERT_TRUE(bk::ReadScriptTypeRecord(w.vm(), records[i], &r));
    EXPECT_EQ(r.qualifiedName, row.qualifiedName);
    EXPECT_EQ(r.shortName, row.shortName);
    EXPECT_EQ(r.hookMask, 0x400u);
    EXPECT_EQ(r.baseTypeName, "");
    EXPECT_EQ(r.signals, nullptr);
    auto delegate = [](bk::ObjectHeader* d) { return static_cast<bk::DelegateObject*>(d); };
    ASSERT_NE(r.factory, nullptr);
    EXPECT_EQ(delegate(r.factory)->method, rt::MethodTable[row.factory]);
    EXPECT_EQ(delegate(r.factory)->target, holder) << "factories are bound to the holder";
    // Each delegate is paired with its own row entry, so two handed over in the wrong places, such
    // as capture for restore, would show up as a different method.
    const std::pair<bk::ObjectHeader*, int32_t> statics[] = {{r.setFieldFromText, row.setFieldFromText},
                                                              {r.formatField, row.formatField},
                                                              {r.captureState, row.captureState},
                                                              {r.restoreState, row.restoreState}};
    for (const auto& [d, method] : statics) {
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(delegate(d)->method, rt::MethodTable[method]);
      EXPECT_EQ(delegate(d)->target, nullptr) << "reflection members are static";
    }
    ASSERT_NE(r.fields, nullptr) << "a class without editor fields gets an empty list, not null";
    EXPECT_EQ(r.fields->kind, bk::kKindArray);
    // The constructor's own arguments: the two further ones are 0 and null.
    const std::vector<api::CallArg>& a = ctors[i].args;
    // The receiver counts as argument 0, which leaves eleven others. Argument 9 is the hook mask,
    // 10 and 11 the two further ones; 1 to 8 are not looked at here.
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0], api::CallArg(api::Self{records[i]}));
    EXPECT_EQ(a[9], api::CallArg(int32_t{0x400}));
    EXPECT_EQ(a[10], api::CallArg(int32_t{0}));
    EXPECT_EQ(a[11], api::CallArg(bk::Value::Null()));
  }
  // No call of either setter means that the empty base name and the null signals read above are
  // what the record has without them, not values written by the registry.
  EXPECT_TRUE(w.calls.log.CallsOf("ScriptTypeInfo_set_BaseTypeName").empty());
  EXPECT_TRUE(w.calls.log.CallsOf("ScriptTypeInfo_set_Signals").empty());
}

TEST(ScriptRegistries, TheFactoryTableHoldsItsOwnDelegatesOfTheSecondFactories) {
  RegistryWorld w;
  std::vector<bk::ObjectHeader*> records = w.Values(w.Get(meth::GameScriptRegistry_get_TypeInfos));
  std::vector<bk::ObjectHeader*> factories = w.Values(rt::StaticSlot<st::GameScriptRegistry_Factories>());
  // In the order of the record table, director first, because index i picks both the record and
  // the delegate.
  const int32_t second[] = {meth::GameRegistryLambdaHolder_CreateGameDirector2,
                            meth::GameRegistryLambdaHolder_CreatePlayerController2};
  ASSERT_EQ(factories.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    bk::ScriptTypeRecord r;
    ASSERT_TRUE(bk::ReadScriptTypeRecord(w.vm(), records[i], &r));
    auto* d = static_cast<bk::DelegateObject*>(factories[i]);
    EXPECT_NE(factories[i], r.factory) << "distinct from the record's delegate";
    EXPECT_EQ(d->method, rt::MethodTable[second[i]]);
    EXPECT_EQ(d->target, rt::StaticSlot<st::GameRegistryLambdaHolder_Instance>());
  }
}

// Both factories of a class, from the record and from the factory table,
// make a new, fully constructed instance on every call.
TEST(ScriptRegistries, EveryFactoryCallMakesANewConstructedInstance) {
  RegistryWorld w;
  std::vector<bk::ObjectHeader*> records = w.Values(w.Get(meth::GameScriptRegistry_get_TypeInfos));
  std::vector<bk::ObjectHeader*> table = w.Values(rt::StaticSlot<st::GameScriptRegistry_Factories>());
  const int32_t types[] = {ty::GameDirector, ty::PlayerController};
  for (size_t i = 0; i < 2; ++i) {
    bk::ScriptTypeRecord r;
    ASSERT_TRUE(bk::ReadScriptTypeRecord(w.vm(), records[i], &r));
    for (bk::ObjectHeader* factory : {r.factory, table[i]}) {
      // Cleared before each factory, so that the two base constructor calls expected below belong
      // to the two instances just made; without it the second factory would find four.
      w.calls.log.Reset(true);
      bk::ObjectHeader* a = rt::ValueToObject(w.vm().InvokeDelegate(factory, nullptr, 0));
      bk::ObjectHeader* b = rt::ValueToObject(w.vm().InvokeDelegate(factory, nullptr, 0));
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_NE(a, b);
      EXPECT_EQ(a->type, rt::TypeTable[types[i]]);
      std::vector<api::EngineCall> bases = w.calls.log.CallsOf("Behaviour_ctor");
      ASSERT_EQ(bases.size(), 2u) << "the engine base constructor ran on each";
      EXPECT_EQ(bases[0].args[0], api::CallArg(api::Self{a}));
      EXPECT_EQ(bases[1].args[0], api::CallArg(api::Self{b}));
    }
  }
}

TEST(ScriptRegistries, ADirectorFromTheFactoryHoldsItsConstructorsValues) {
  RegistryWorld w;
  std::vector<bk::ObjectHeader*> records = w.Values(w.Get(meth::GameScriptRegistry_get_TypeInfos));
  bk::ScriptTypeRecord r;
  ASSERT_TRUE(bk::ReadScriptTypeRecord(w.vm(), records[0], &r));
  auto* made = static_cast<scr::GameDirector*>(rt::ValueToObject(w.vm().InvokeDelegate(r.factory, nullptr, 0)));
  // A director constructed directly is the reference: every byte of its data must agree.
  auto* direct = static_cast<scr::GameDirector*>(w.vm().NewInstance(rt::TypeTable[ty::GameDirector]));
  // NewInstance leaves the constructor to its caller, so it is run here by hand; without it the
  // reference would be an unconstructed object.
  bodies::GameDirector_ctor(w.vm(), direct);
  ASSERT_NE(made, nullptr);
  int32_t size = rt::TypeTable[ty::GameDirector]->dataSize;
  std::vector<unsigned char> madeBytes(static_cast<size_t>(size)), directBytes(static_cast<size_t>(size));
  // Both copies start at the instance data and are dataSize long, so a field's offset finds the
  // same field in either.
  std::memcpy(madeBytes.data(), bk::InstanceData(made), madeBytes.size());
  std::memcpy(directBytes.data(), bk::InstanceData(direct), directBytes.size());
  // References differ object by object; the value fields must be equal, and some are not zero.
  for (int32_t f = 0; f < rt::TypeTable[ty::GameDirector]->fieldCount; ++f) {
    const bk::RtField* field = rt::TypeTable[ty::GameDirector]->fields[f];
    // Left out are statics, which are not part of an instance, and fields the collector traces:
    // each director has its own objects there, so their addresses differ.
    if ((field->flags & bk::kFieldStatic) != 0 || field->trace != bk::kTraceNone) continue;
    SCOPED_TRACE(field->name);
    // Compared byte by byte, so a float has to match in its bits: -0.0 against 0.0, which ==
    // accepts, would fail here.
    EXPECT_EQ(std::memcmp(madeBytes.data() + field->offset, directBytes.data() + field->offset,
                          static_cast<size_t>(field->size)),
              0);
  }
  // Two instances left at zero would agree with each other too; these values show that the
  // constructor did its work.
  EXPECT_EQ(made->ServerSlot, 1);
  EXPECT_EQ(made->PinchScale, 1.0f);
}

// A field list that cannot be built stops the static constructor before the
// record table reaches its static; the next getter call tries again.
TEST(ScriptRegistries, AnInterruptedStaticConstructorLeavesTheTableNullAndRunsAgain) {
  RegistryWorld w;
  // Enough for one raise: the first call of the field list lowers this to 0 and throws, the second
  // goes through to the real static constructor.
  w.playerFields.failures = 1;
  EXPECT_EQ(Raised(w.vm(), [&] { w.Get(meth::GameScriptRegistry_get_TypeInfos); }),
            "System.InvalidOperationException: field list unavailable");
  // The slot is filled when the table is complete, so a getter call can hand out the full table or
  // raise, not a table with the director alone.
  EXPECT_EQ(rt::StaticSlot<st::GameScriptRegistry_TypeInfos>(), nullptr) << "the record table was not complete";
  EXPECT_EQ(rt::StaticSlot<st::GameScriptRegistry_Factories>(), nullptr);
  // The flag stays 0 after a raise; this is what makes the next getter call run the static
  // constructor again instead of handing out null.
  EXPECT_EQ(rt::StaticCtorDone[ty::GameScriptRegistry], 0);
  bk::ObjectHeader* infos = w.Get(meth::GameScriptRegistry_get_TypeInfos);
  // One failed call and one that succeeded. The recovered table has both classes, so nothing of
  // the first attempt stands in the way of the second.
  EXPECT_EQ(w.playerFields.calls, 2);
  EXPECT_EQ(w.Keys(infos).size(), 2u);
  EXPECT_EQ(rt::StaticCtorDone[ty::GameScriptRegistry], 1);
}

}  // namespace
}  // namespace orv::test
