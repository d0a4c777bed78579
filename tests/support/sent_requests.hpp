// The requests this client's player sent to the game server, read back from
// the engine's record of its calls, and a director made ready to send them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/net_wire.hpp"
#include "runtime/checks.hpp"
#include "runtime/tables.hpp"

namespace orv::test {

struct SentRequest {
  uint64_t stamp = 0;
  int32_t code = 0, argument = 0;
};

// The request of one server call: the call's payload is written by the
// delegate it carries. The writing is recorded too, which may move the
// record's calls: the delegate is taken out before.
inline SentRequest DecodeRequest(bk::BkVm& vm, const brennik::bkscript::api::EngineCall& e) {
  namespace api = brennik::bkscript::api;
  const bk::Value payload = e.args[4].As<bk::Value>();
  bk::ObjectHeader* writer = vm.NewInstance(rt::TypeTable[ty::NetMessageWriter]);
  api::NetMessageWriter_ctor(vm, api::Self{writer});
  bk::Value arg = bk::Value::Object(writer);
  vm.InvokeDelegate(payload.AsObject(), &arg, 1);
  brennik::net::PayloadReader r(api::NetMessageBytes(writer));
  SentRequest out;
  r.UInt64(&out.stamp), r.Int32(&out.code), r.Int32(&out.argument);
  return out;
}

// Each request sent since the last look, in order. A log reset since then
// starts the look from its beginning.
inline std::vector<SentRequest> NewRequests(bk::BkVm& vm, size_t& seen) {
  const brennik::bkscript::api::EngineCallLog& log = brennik::bkscript::api::EngineCallLog::Instance();
  if (seen > log.calls().size()) seen = 0;
  std::vector<SentRequest> out;
  for (; seen < log.calls().size(); ++seen) {
    const brennik::bkscript::api::EngineCall call = log.calls()[seen];
    if (call.function == "NetworkManager_SendServerRpc") out.push_back(DecodeRequest(vm, call));
  }
  return out;
}

// "send CODE ARGUMENT", as the tests log a request.
inline std::string SendEntry(const SentRequest& r) {
  return "send " + std::to_string(r.code) + " " + std::to_string(r.argument);
}

// Online with this client's player on the state's server slot, so that a
// request goes out once the first state is in (`ready`).
inline void ConnectForRequests(bk::BkVm& vm, scr::GameDirector* d, bool ready = true) {
  d->Online = 1;
  d->SnapshotsSeen = ready ? 1 : 0;
  auto* player = static_cast<scr::NetPlayer*>(vm.NewInstance(rt::TypeTable[ty::NetPlayer]));
  bodies::NetPlayer_ctor(vm, player);
  rt::StoreReference(d, d->LocalPlayer, player);
  d->ServerSlot = d->State->Expedition->ServerSlot;
}

}  // namespace orv::test
