// The network-player registry as the engine sees it: the networked player
// alone in both tables, its record with the hook mask of its empty Update,
// no base type name, its own field list and signal table, and two distinct
// factories bound to the holder, each making a constructed player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly/layouts.hpp"
#include "brennik/bkscript/script_types.hpp"
#include "registration/registry_fixture.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

constexpr const char* kQualifiedName = "Orvandel.Scripts.NetPlayer";

TEST(NetPlayerRegistry, TheGetterReportsTheNetworkedPlayerInBothTablesBuiltOnce) {
  RegistryWorld w;
  bk::ObjectHeader* infos = w.Get(meth::NetPlayerScriptRegistry_get_TypeInfos);
  ASSERT_NE(infos, nullptr);
  EXPECT_EQ(w.Get(meth::NetPlayerScriptRegistry_get_TypeInfos), infos) << "the same table, the constructor run once";
  EXPECT_EQ(w.calls.log.CallsOf("ScriptTypeInfo_ctor").size(), 1u);
  const std::vector<std::string> keys = {kQualifiedName};
  EXPECT_EQ(w.Keys(infos), keys);
  bk::ObjectHeader* factories = rt::StaticSlot<st::NetPlayerScriptRegistry_Factories>();
  ASSERT_NE(factories, nullptr);
  EXPECT_EQ(w.Keys(factories), keys);

  bk::ScriptTypeRecord r;
  ASSERT_TRUE(bk::ReadScriptTypeRecord(w.vm(), w.Values(infos)[0], &r));
  EXPECT_EQ(r.qualifiedName, kQualifiedName);
  EXPECT_EQ(r.shortName, "NetPlayer");
  EXPECT_EQ(r.hookMask, 0x400u) << "its Update does nothing, and still counts";
  EXPECT_EQ(r.baseTypeName, "");
  EXPECT_TRUE(w.calls.log.CallsOf("ScriptTypeInfo_set_BaseTypeName").empty()) << "its base is no registered class";
  EXPECT_EQ(r.fields, rt::StaticSlot<st::NetPlayerFieldList_Fields>());
  ASSERT_NE(r.fields, nullptr);
  EXPECT_EQ(static_cast<bk::ArrayObject*>(r.fields)->storage.count, 68u);
  EXPECT_EQ(r.signals, rt::StaticSlot<st::NetPlayerSignalTable_Table>());
  EXPECT_NE(r.signals, nullptr);
  const std::pair<bk::ObjectHeader*, int32_t> members[] = {
      {r.setFieldFromText, meth::NetPlayerReflection_SetFieldFromText},
      {r.formatField, meth::NetPlayerReflection_FormatField},
      {r.captureState, meth::NetPlayerReflection_CaptureState},
      {r.restoreState, meth::NetPlayerReflection_RestoreState}};
  for (const auto& [d, method] : members) {
    SCOPED_TRACE(rt::MethodTable[method]->name);
    auto* delegate = static_cast<bk::DelegateObject*>(d);
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->target, nullptr) << "a static delegate";
    EXPECT_EQ(delegate->method, rt::MethodTable[method]);
  }

  // The record's factory and the table's: two delegates of the two
  // factories, both bound to the holder, each call a new constructed player.
  bk::ObjectHeader* holder = rt::StaticSlot<st::NetPlayerRegistryLambdaHolder_Instance>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->type, rt::TypeTable[ty::NetPlayerRegistryLambdaHolder]);
  auto* first = static_cast<bk::DelegateObject*>(r.factory);
  auto* second = static_cast<bk::DelegateObject*>(w.Values(factories)[0]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->target, holder);
  EXPECT_EQ(second->target, holder);
  EXPECT_EQ(first->method, rt::MethodTable[meth::NetPlayerRegistryLambdaHolder_CreateNetPlayer]);
  EXPECT_EQ(second->method, rt::MethodTable[meth::NetPlayerRegistryLambdaHolder_CreateNetPlayer2]);
  std::vector<bk::ObjectHeader*> made;
  for (bk::ObjectHeader* factory : {r.factory, r.factory, w.Values(factories)[0]}) {
    bk::ObjectHeader* o = rt::ValueToObject(w.vm().InvokeDelegate(factory, nullptr, 0));
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->type, rt::TypeTable[ty::NetPlayer]);
    auto* player = static_cast<scr::NetPlayer*>(o);
    EXPECT_EQ(player->DateCode, 10201) << "the constructor ran";
    EXPECT_NE(player->OfflineReport, nullptr);
    for (bk::ObjectHeader* earlier : made) EXPECT_NE(o, earlier) << "a new object on every call";
    made.push_back(o);
  }
}

// A signal-table holder that raises stops the static constructor before
// either table reaches its static; the next getter call builds both.
TEST(NetPlayerRegistry, AnInterruptedStaticConstructorLeavesBothTablesNullAndRunsAgain) {
  RegistryWorld w;
  int failures = 1;
  AnsweredRecord<meth::NetPlayerSignalTable_cctor> failing{[&](const bk::Value*, int32_t) {
    if (failures-- > 0) rt::CurrentVm->Throw("System.InvalidOperationException", "signal table unavailable");
    rt::StaticSlot<st::NetPlayerSignalTable_Table>() = rt::CurrentVm->NewInstance(rt::TypeTable[ty::ScriptSignalTable]);
    return bk::Value{};
  }};
  EXPECT_EQ(Raised(w.vm(), [&] { w.Get(meth::NetPlayerScriptRegistry_get_TypeInfos); }),
            "System.InvalidOperationException: signal table unavailable");
  EXPECT_EQ(rt::StaticSlot<st::NetPlayerScriptRegistry_TypeInfos>(), nullptr);
  EXPECT_EQ(rt::StaticSlot<st::NetPlayerScriptRegistry_Factories>(), nullptr);
  bk::ObjectHeader* infos = w.Get(meth::NetPlayerScriptRegistry_get_TypeInfos);
  ASSERT_NE(infos, nullptr) << "the next call runs the constructor again";
  EXPECT_EQ(w.Keys(infos), std::vector<std::string>{kQualifiedName});
  EXPECT_EQ(w.Keys(rt::StaticSlot<st::NetPlayerScriptRegistry_Factories>()), std::vector<std::string>{kQualifiedName});
}

}  // namespace
}  // namespace orv::test
