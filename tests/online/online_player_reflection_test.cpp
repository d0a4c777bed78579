// The networked player's reflection as the engine reaches it while online:
// its connectable method sends a request over the link; its text form and
// captured state carry no join token or credential; and a script reload
// puts the fresh director and the fresh player in the old ones' places for
// the network too, so the server's next state is mirrored, a lost
// connection reaches the fresh director, and nothing raised on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "online/online_game.hpp"
#include "runtime/arrays.hpp"

namespace orv::test {
namespace {

// One snapshot of the given stamp with the main stock at `stock`.
void Snapshot(OnlineGame& g, uint64_t stamp, int32_t stock) {
  net::PayloadWriter w;
  w.UInt64(stamp);
  for (int n = 2; n <= 32; ++n) {
    if (n == 5 || n == 18 || n == 23) w.Bool(false);
    else w.Int32(n == 2 ? stock : n == 3 ? 1 : 0);
  }
  g.Send(kStateSnapshotId, w);
  g.Frame();
}

bk::ArrayObject* Args(bk::BkVm& vm, const std::vector<bk::Value>& values) {
  bk::ArrayObject* a = vm.NewArray(bk::kSlotObject, ext::SystemObject_Type, static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) rt::ArrayStoreElement(a->storage, static_cast<int32_t>(i), values[i]);
  return a;
}

TEST(OnlinePlayerReflection, TheConnectableMethodSendsOneRequestOverTheLinkOnlyWithEnoughArguments) {
  OnlineGame g;
  g.Join();
  g.TakeSent();
  bk::BkVm& vm = g.run().engine().vm();
  scr::NetPlayer* player = g.director()->LocalPlayer;
  ASSERT_NE(player, nullptr);
  const bk::Value stamp = bk::Value::Object(vm.NewBox(bk::Value::Int64(41), ext::ReflectionInt64_Type));
  const bk::Value code = bk::Value::Object(vm.NewBox(bk::Value::Int32(21), ext::ReflectionInt32_Type));
  const bk::Value argument = bk::Value::Object(vm.NewBox(bk::Value::Int32(812), ext::ReflectionInt32_Type));
  bk::StringObject* name = vm.NewStringUtf8("SendCommand");
  EXPECT_EQ(bodies::NetPlayerReflection_InvokeConnectable(vm, player, name, Args(vm, {stamp, code})), 0);
  g.Frame();
  EXPECT_TRUE(g.TakeSent().requests.empty()) << "two arguments send nothing";
  EXPECT_EQ(bodies::NetPlayerReflection_InvokeConnectable(vm, player, name, Args(vm, {stamp, code, argument})), 1);
  g.Frame();
  EXPECT_EQ(g.TakeSent().requests, (std::vector<Request>{{41, 21, 812, 1}}));
}

TEST(OnlinePlayerReflection, NeitherTheTextFormNorTheCaptureOfAJoinedPlayerCarriesATokenOrACredential) {
  OnlineGame g;
  const std::string credential = "stored-credential-of-the-account";
  g.Join();
  scr::GameDirector* d = g.director();
  rt::StoreReference(d->Login, d->Login->StoredCredential, g.run().engine().vm().NewStringUtf8(credential));
  bk::BkVm& vm = g.run().engine().vm();
  scr::NetPlayer* player = d->LocalPlayer;
  ASSERT_NE(player, nullptr);
  std::vector<std::string> texts;
  bk::ObjectHeader* bag = vm.NewInstance(rt::TypeTable[ty::StateBag]);
  bodies::NetPlayerReflection_CaptureState(vm, player, static_cast<scr::StateBag*>(bag));
  // Every field of the player and its bases, by name: what is no editor
  // field formats to null.
  for (const bk::RtType* t = player->type; t != nullptr; t = t->parent)
    for (int32_t i = 0; i < t->fieldCount; ++i) {
      const char* field = t->fields[i]->name;
      texts.push_back(PlainText(bodies::NetPlayerReflection_FormatField(vm, player, vm.NewStringUtf8(field))));
      bk::Value entry;
      if (bk::StateBagFind(vm, bag, field, &entry)) {
        bk::ObjectHeader* o = bk::ValueToObject(entry);
        ASSERT_NE(o, nullptr) << field;
        EXPECT_NE(o->kind, bk::kKindString) << field << ": a number, never a text";
      }
    }
  EXPECT_EQ(bk::StateBagCount(vm, bag), 68);
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find(kJoinToken), std::string::npos);
    EXPECT_EQ(text.find(credential), std::string::npos);
  }
}

TEST(OnlineReload, TheNextStateIsMirroredIntoTheFreshDirectorThroughTheFreshPlayer) {
  OnlineGame g;
  g.Join();
  Snapshot(g, 41, 200);
  scr::GameDirector* before = g.director();
  ASSERT_EQ(before->State->MainStock, 200);
  scr::NetPlayer* oldPlayer = before->LocalPlayer;
  ASSERT_NE(oldPlayer, nullptr);

  g.Do("reload\n");
  scr::GameDirector* d = g.director();
  ASSERT_NE(d, before) << "the director was replaced";
  bk::ObjectHeader* attached = nullptr;
  for (const auto& o : g.run().engine().sceneManager().Active()->objects())
    for (const brennik::AttachedScript& s : o->scripts)
      if (s.object->type == rt::TypeTable[ty::NetPlayer]) attached = s.object;
  ASSERT_NE(attached, nullptr);
  EXPECT_NE(attached, oldPlayer) << "the player was replaced";
  EXPECT_EQ(d->LocalPlayer, attached) << "the director holds the player in its place";

  Snapshot(g, 42, 300);
  EXPECT_EQ(d->State->MainStock, 300);
  EXPECT_EQ(d->SnapshotsSeen, 2);

  // The director's own handlers reach the fresh director too.
  g.link().End();
  g.Frame();
  EXPECT_EQ(d->ReconnectPending, 1);
  EXPECT_EQ(d->LocalPlayer, nullptr);
  EXPECT_EQ(g.Status(), LitText(lit::ConnectionLostText));
  for (const std::string& line : g.run().log()) EXPECT_EQ(line.find("raised"), std::string::npos) << line;
}

}  // namespace
}  // namespace orv::test
