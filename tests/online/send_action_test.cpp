// A player action while online: sent only in the client's slot once its
// state is here and nothing else is in flight, else refused by a toast that
// records nothing; sent, it is pending with the stamp of the state it was
// based on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/net_wire.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;

class SendAction : public DirectorTest {
 public:
  SendAction() {
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
  }
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  // Connected in slot 1 with the state of stamp 41 mirrored.
  void Connected() {
    player = static_cast<scr::NetPlayer*>(vm.NewInstance(rt::TypeTable[ty::NetPlayer]));
    bodies::NetPlayer_ctor(vm, player);
    rt::StoreReference(d, d->LocalPlayer, player);
    d->Online = 1;
    d->SnapshotsSeen = 1;
    d->ServerSlot = 1;
    d->State->Expedition->ServerSlot = 1;
    player->StateStamp = 41;
  }
  std::string Toast() { return scene->Label(Lit(lit::ToastLabelName)); }
  std::string Status() { return scene->Label(Lit(lit::ConnectionStatusLabelName)); }
  // The requests the player sent, by their stamp and code.
  std::vector<std::string> Sent(const RecordedCalls& calls) {
    std::vector<std::string> out;
    for (const api::EngineCall& c : calls.log.CallsOf("NetworkManager_SendServerRpc")) {
      bk::ObjectHeader* writer = vm.NewInstance(rt::TypeTable[ty::NetMessageWriter]);
      api::NetMessageWriter_ctor(vm, api::Self{writer});
      bk::Value arg = bk::Value::Object(writer);
      vm.InvokeDelegate(c.args[4].As<bk::Value>().AsObject(), &arg, 1);
      brennik::net::PayloadReader r(api::NetMessageBytes(writer));
      uint64_t stamp = 0;
      int32_t code = 0, argument = 0, slot = 0;
      r.UInt64(&stamp), r.Int32(&code), r.Int32(&argument), r.Int32(&slot);
      out.push_back(std::to_string(stamp) + " " + std::to_string(code) + " " + std::to_string(argument) + " slot " +
                    std::to_string(slot));
    }
    return out;
  }

  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
  scr::NetPlayer* player = nullptr;
};

TEST_F(SendAction, IsRefusedByAToastThatRecordsNothing) {
  struct Case {
    const char* why;
    std::function<void(SendAction&)> given;
    int32_t toast;
  };
  const std::vector<Case> cases = {
      {"offline: no networked player", [](SendAction&) {}, lit::NotConnectedText},
      {"joined, but no state yet",
       [](SendAction& t) {
         t.Connected();
         t.d->SnapshotsSeen = 0;
       },
       lit::NotConnectedText},
      {"the state mirrored is another slot's",
       [](SendAction& t) {
         t.Connected();
         t.d->ServerSlot = 2;
       },
       lit::NotConnectedText},
      {"an action is in flight",
       [](SendAction& t) {
         t.Connected();
         t.d->PendingStamp = 7;
         t.d->PendingCode = 2;
       },
       lit::ActionStillPendingText},
      {"not connected wins over the one in flight",
       [](SendAction& t) {
         t.Connected();
         t.d->PendingStamp = 7;
         t.d->PendingCode = 2;
         t.d->SnapshotsSeen = 0;
       },
       lit::NotConnectedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rt::StoreReference(d, d->LocalPlayer, static_cast<scr::NetPlayer*>(nullptr));
    d->PendingStamp = 0;
    d->PendingCode = 0;
    d->PollTimer = 0.5f;
    c.given(*this);
    const uint64_t stamp = d->PendingStamp;
    RecordedCalls calls;
    EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_SendAction(vm, d, 45, 9); }), "no exception");
    EXPECT_EQ(Toast(), Lit(c.toast));
    EXPECT_EQ(d->PendingStamp, stamp);
    EXPECT_NE(d->PendingCode, 45);
    EXPECT_EQ(d->PollTimer, 0.5f);
    EXPECT_TRUE(Sent(calls).empty());
  }
}

TEST_F(SendAction, SendsOnTheLastStampAndHoldsTheActionPending) {
  Connected();
  d->PollTimer = 0.7f;
  RecordedCalls calls;
  bodies::GameDirector_SendAction(vm, d, 4, 1234);
  EXPECT_EQ(d->PendingStamp, 41u);
  EXPECT_EQ(d->PendingCode, 4);
  EXPECT_EQ(d->PendingArg, 1234);
  EXPECT_EQ(d->PollTimer, 0.0f);
  EXPECT_EQ(Status(), Lit(lit::ConnectionStatusSendingText));
  EXPECT_EQ(Sent(calls), (std::vector<std::string>{"41 4 1234 slot 1"}));
}

// A stamp of 0 means no action pending: the request goes out, nothing waits
// for its answer, and the next action follows at once.
TEST_F(SendAction, OnAStateWithoutAStampHoldsNothingPending) {
  Connected();
  player->StateStamp = 0;
  RecordedCalls calls;
  bodies::GameDirector_SendAction(vm, d, 2, 0);
  bodies::GameDirector_SendAction(vm, d, 3, 0);
  EXPECT_EQ(d->PendingStamp, 0u);
  EXPECT_EQ(Sent(calls), (std::vector<std::string>{"0 2 0 slot 1", "0 3 0 slot 1"}));
}

}  // namespace
}  // namespace orv::test
