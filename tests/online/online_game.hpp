// The program's scripted run with the client's network over an in-memory
// link that the test plays the game server on: what the client sent, and
// the frames it is to receive, in a fixed order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/engine.hpp"
#include "brennik/net_wire.hpp"
#include "brennik/network.hpp"
#include "model/model_fixture.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {

namespace net = brennik::net;
using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kActionRequestId = 0x6E123E38u;
inline constexpr uint32_t kCalendarStateId = 0x7666A0B6u;
inline constexpr uint32_t kExpeditionStateId = 0x0479B88Au;
inline constexpr uint32_t kStateSnapshotId = 0x900D4DE7u;
inline constexpr uint32_t kSlotStateId = 0xE0D18374u;
inline constexpr uint32_t kOfflineReportId = 0xC945E546u;
inline const std::string kJoinToken(64, 'j');
inline constexpr int64_t kAccount = 77;
inline constexpr uint64_t kClient = 3;
inline constexpr uint64_t kPlayerObject = 900;

inline std::string PlainText(const bk::StringObject* s) {
  if (s == nullptr) return "<null>";
  std::string out;
  for (int32_t i = 0; i < s->length; ++i) out += s->units[i] < 0x80 ? static_cast<char>(s->units[i]) : '?';
  return out;
}
inline std::string LitText(int32_t literal) { return PlainText(rt::Literal(literal)); }

// One request as the server reads it.
struct Request {
  uint64_t stamp = 0;
  int32_t code = 0, argument = 0, slot = 0;
  bool operator==(const Request&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Request& r) {
  return o << "{" << r.stamp << " " << r.code << " " << r.argument << " slot " << r.slot << "}";
}

class OnlineGame {
 public:
  // Over the in-memory link, or over TCP to a real server when `tcp`.
  explicit OnlineGame(const std::vector<std::string>& switches = {}, bool tcp = false)
      : run_(std::make_unique<ScriptedEngine>(
            data_.path(),
            [link = link_, tcp] {
              if (!tcp)
                brennik::BrennikEngine::Current()->network().SetTransportFactory(
                    [link] { return brennik::NewMemoryTransport(link); });
            },
            switches)) {}

  ScriptedEngine& run() { return *run_; }
  const TempFolder& data() const { return data_; }
  brennik::MemoryLink& link() { return *link_; }
  scr::GameDirector* director() const {
    return static_cast<scr::GameDirector*>(run_->Object("Main Camera")->scripts.at(0).object);
  }
  void Do(const std::string& script) { EXPECT_EQ(run_->Run(script), "") << script; }
  void Frame(double dt = 0.1) { Do("frame " + std::to_string(dt) + "\n"); }
  std::string Label(int32_t name) const { return run_->Label(LitText(name)); }
  std::string Toast() const { return Label(lit::ToastLabelName); }
  std::string Status() const { return Label(lit::ConnectionStatusLabelName); }

  // The sign-in's hand-over: the pump joins with it on the next frame.
  void HandOver(const std::string& token = kJoinToken, int64_t account = kAccount) {
    scr::LoginPanel* panel = director()->Login;
    panel->AccountId = account;
    rt::StoreReference(panel, panel->JoinToken, run_->engine().vm().NewStringUtf8(token));
  }
  // The server accepts the join and spawns the player object of this client.
  void AcceptAndSpawn(uint64_t owner = kClient, const std::string& blueprint = LitText(lit::PlayerBlueprintName)) {
    link_->Deliver(net::EncodeFrame(net::JoinAccepted{kClient}));
    link_->Deliver(net::EncodeFrame(net::Spawn{kPlayerObject, owner, blueprint}));
  }
  // Online from a fresh start: the hand-over joined on the next frame, the
  // server's spawn taken.
  void Join() {
    Frame();
    HandOver();
    Frame();
    AcceptAndSpawn();
    Frame();
  }
  void Send(uint32_t message, const net::PayloadWriter& w) {
    link_->Deliver(net::EncodeFrame(net::Rpc{kPlayerObject, message, w.bytes()}));
  }

  // What the client sent since the last look: its joins' tokens and its requests.
  struct Sent {
    std::vector<net::Join> joins;
    std::vector<Request> requests;
    int closes = 0;
  };
  Sent TakeSent() {
    Sent out;
    for (const Bytes& bytes : link_->TakeSent()) {
      std::string error;
      std::optional<net::Frame> f = net::DecodeFrame(bytes, &error);
      EXPECT_TRUE(f.has_value()) << error;
      if (!f) continue;
      if (auto* j = std::get_if<net::Join>(&*f)) out.joins.push_back(*j);
      if (std::holds_alternative<net::Close>(*f)) ++out.closes;
      if (auto* r = std::get_if<net::Rpc>(&*f)) {
        EXPECT_EQ(r->messageId, kActionRequestId);
        net::PayloadReader p(r->payload);
        Request q;
        EXPECT_TRUE(p.UInt64(&q.stamp) && p.Int32(&q.code) && p.Int32(&q.argument) && p.Int32(&q.slot));
        out.requests.push_back(q);
      }
    }
    return out;
  }

 private:
  TempFolder data_;
  std::shared_ptr<brennik::MemoryLink> link_ = std::make_shared<brennik::MemoryLink>();
  std::unique_ptr<ScriptedEngine> run_;
};

}  // namespace orv::test
