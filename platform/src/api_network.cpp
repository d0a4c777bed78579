// The engine functions behind the networking classes and the online mode's
// direct calls. No transport yet (see api_network.hpp); the message writer
// and reader are real and keep their bytes beside the script objects.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

EngineCallLog& Calls() { return EngineCallLog::Instance(); }

struct Reader {
  std::vector<uint8_t> bytes;
  size_t next = 0;
};

// The messages by their script objects. A constructor starts its object's
// entry afresh, so an address the collector reused never sees old bytes.
std::unordered_map<const ObjectHeader*, std::vector<uint8_t>>& Writers() {
  static std::unordered_map<const ObjectHeader*, std::vector<uint8_t>> writers;
  return writers;
}
std::unordered_map<const ObjectHeader*, Reader>& Readers() {
  static std::unordered_map<const ObjectHeader*, Reader> readers;
  return readers;
}

void Append(const ObjectHeader* writer, uint64_t value, int bytes) {
  std::vector<uint8_t>& out = Writers()[writer];
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t Take(BkVm& vm, const ObjectHeader* reader, int bytes) {
  Reader& r = Readers()[reader];
  if (r.bytes.size() - r.next < static_cast<size_t>(bytes))
    vm.Throw("Brennik.Networking.MalformedMessageException", "the message ended before the field it was read for");
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(r.bytes[r.next + static_cast<size_t>(i)]) << (8 * i);
  r.next += static_cast<size_t>(bytes);
  return value;
}

}  // namespace

// ---- NetworkVariable ----

int32_t NetworkVariable_get_FieldIndex(BkVm& vm, TypeArg type, Self self) {
  return Recorded(vm, "NetworkVariable_get_FieldIndex", {type, self}, int32_t{0});
}
bool NetworkVariable_get_Reliable(BkVm& vm, TypeArg type, Self self) {
  return Recorded(vm, "NetworkVariable_get_Reliable", {type, self}, false);
}
bool NetworkVariable_get_IsDirty(BkVm& vm, TypeArg type, Self self) {
  return Recorded(vm, "NetworkVariable_get_IsDirty", {type, self}, false);
}
void NetworkVariable_ClearDirty(BkVm& vm, TypeArg type, Self self) {
  Calls().Enter(vm, "NetworkVariable_ClearDirty", {type, self});
}
void NetworkVariable_WriteValue(BkVm& vm, TypeArg type, Self self, Value message) {
  Calls().Enter(vm, "NetworkVariable_WriteValue", {type, self, message});
}
void NetworkVariable_ReadValue(BkVm& vm, TypeArg type, Self self, Value message) {
  Calls().Enter(vm, "NetworkVariable_ReadValue", {type, self, message});
}

// ---- NetworkTransform ----

void NetworkTransform_cctor(BkVm& vm) { Calls().Enter(vm, "NetworkTransform_cctor", {}); }
void NetworkTransform_Start(BkVm& vm, Self self) { Calls().Enter(vm, "NetworkTransform_Start", {self}); }
void NetworkTransform_OnDestroy(BkVm& vm, Self self) { Calls().Enter(vm, "NetworkTransform_OnDestroy", {self}); }
void NetworkTransform_Update(BkVm& vm, Self self, float dt) { Calls().Enter(vm, "NetworkTransform_Update", {self, dt}); }
void NetworkTransform_FixedUpdate(BkVm& vm, Self self, float dt) {
  Calls().Enter(vm, "NetworkTransform_FixedUpdate", {self, dt});
}
void NetworkTransform_RegisterRpcHandlers(BkVm& vm, Self self, Value identity) {
  Calls().Enter(vm, "NetworkTransform_RegisterRpcHandlers", {self, identity});
}
void NetworkTransform_OnTeleportCountChanged(BkVm& vm, Self self, int32_t count) {
  Calls().Enter(vm, "NetworkTransform_OnTeleportCountChanged", {self, count});
}
void NetworkTransform_OnPositionChanged(BkVm& vm, Self self, Vec3 position) {
  Calls().Enter(vm, "NetworkTransform_OnPositionChanged", {self, position});
}
void NetworkTransform_OnRotationChanged(BkVm& vm, Self self, Quat rotation) {
  Calls().Enter(vm, "NetworkTransform_OnRotationChanged", {self, rotation});
}

// ---- NetworkPathMover ----

void NetworkPathMover_Start(BkVm& vm, Self self) { Calls().Enter(vm, "NetworkPathMover_Start", {self}); }
void NetworkPathMover_Update(BkVm& vm, Self self, float dt) { Calls().Enter(vm, "NetworkPathMover_Update", {self, dt}); }
void NetworkPathMover_Apply(BkVm& vm, Self self, Value path) { Calls().Enter(vm, "NetworkPathMover_Apply", {self, path}); }
void NetworkPathMover_Halt(BkVm& vm, Self self) { Calls().Enter(vm, "NetworkPathMover_Halt", {self}); }
Vec3 NetworkPathMover_PositionAt(BkVm& vm, Self self, double time) {
  return Recorded(vm, "NetworkPathMover_PositionAt", {self, time}, Vec3{});
}

// ---- NetworkIdentity ----

void NetworkIdentity_ctor(BkVm& vm, Self self) { Calls().Enter(vm, "NetworkIdentity_ctor", {self}); }
void NetworkIdentity_RegisterServerRpcHandler(BkVm& vm, Self identity, uint32_t rpcId, Value name, Value handler,
                                              bool flag) {
  Calls().Enter(vm, "NetworkIdentity_RegisterServerRpcHandler", {identity, rpcId, name, handler, flag});
}
void NetworkIdentity_RegisterClientRpcHandler(BkVm& vm, Self identity, uint32_t rpcId, Value handler) {
  Calls().Enter(vm, "NetworkIdentity_RegisterClientRpcHandler", {identity, rpcId, handler});
}

// ---- NetworkManager ----

void NetworkManager_cctor(BkVm& vm) { Calls().Enter(vm, "NetworkManager_cctor", {}); }
Value NetworkManager_RecentDespawns_Grace(BkVm& vm) {
  return Recorded(vm, "NetworkManager_RecentDespawns_Grace", {}, Value{});
}
bool NetworkManager_StartClient(BkVm& vm, Value host, uint16_t port, Value token, int64_t accountId) {
  return Recorded(vm, "NetworkManager_StartClient", {host, uint32_t{port}, token, accountId}, false);
}
void NetworkManager_Stop(BkVm& vm) { Calls().Enter(vm, "NetworkManager_Stop", {}); }
void NetworkManager_SendServerRpc(BkVm& vm, Value sender, uint32_t rpcId, bool reliable, Value localInvoke,
                                  Value writer) {
  Calls().Enter(vm, "NetworkManager_SendServerRpc", {sender, rpcId, reliable, localInvoke, writer});
}
void NetworkManager_add_Connected(BkVm& vm, Value handler) { Calls().Enter(vm, "NetworkManager_add_Connected", {handler}); }
void NetworkManager_add_Disconnected(BkVm& vm, Value handler) {
  Calls().Enter(vm, "NetworkManager_add_Disconnected", {handler});
}
void NetworkManager_add_ObjectSpawned(BkVm& vm, Value handler) {
  Calls().Enter(vm, "NetworkManager_add_ObjectSpawned", {handler});
}
bool NetworkManager_get_IsClientMode(BkVm& vm) { return Recorded(vm, "NetworkManager_get_IsClientMode", {}, false); }
uint64_t NetworkManager_get_LocalClientId(BkVm& vm) {
  return Recorded(vm, "NetworkManager_get_LocalClientId", {}, uint64_t{0});
}
uint64_t NetworkManager_get_CurrentRpcSenderId(BkVm& vm) {
  return Recorded(vm, "NetworkManager_get_CurrentRpcSenderId", {}, uint64_t{0});
}

// ---- NetworkStats ----

Value NetworkStats_ToString(BkVm& vm, NetworkStatsMirror stats) {
  return Recorded(vm, "NetworkStats_ToString", {CallArg::Opaque(stats)}, Value{});
}

// ---- messages ----

void NetMessageReader_cctor(BkVm& vm) { Calls().Enter(vm, "NetMessageReader_cctor", {}); }

void NetMessageReader_ctor(BkVm& vm, Self self, Value message, int32_t start) {
  Calls().Enter(vm, "NetMessageReader_ctor", {self, message, start});
  Reader r;
  if (message.tag == kTagObject) r.bytes = NetMessageBytes(message.AsObject());
  r.next = start <= 0 ? 0 : std::min(r.bytes.size(), static_cast<size_t>(start));
  Readers()[self.object] = std::move(r);
}

int32_t NetMessageReader_ReadInt32(BkVm& vm, Self reader) {
  Calls().Enter(vm, "NetMessageReader_ReadInt32", {reader});
  return static_cast<int32_t>(static_cast<uint32_t>(Take(vm, reader.object, 4)));
}
uint64_t NetMessageReader_ReadUInt64(BkVm& vm, Self reader) {
  Calls().Enter(vm, "NetMessageReader_ReadUInt64", {reader});
  return Take(vm, reader.object, 8);
}
bool NetMessageReader_ReadBool(BkVm& vm, Self reader) {
  Calls().Enter(vm, "NetMessageReader_ReadBool", {reader});
  return Take(vm, reader.object, 1) != 0;
}

void NetMessageWriter_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "NetMessageWriter_ctor", {self});
  Writers()[self.object].clear();
}
void NetMessageWriter_WriteInt32(BkVm& vm, Self writer, int32_t value) {
  Calls().Enter(vm, "NetMessageWriter_WriteInt32", {writer, value});
  Append(writer.object, static_cast<uint32_t>(value), 4);
}
void NetMessageWriter_WriteUInt64(BkVm& vm, Self writer, uint64_t value) {
  Calls().Enter(vm, "NetMessageWriter_WriteUInt64", {writer, value});
  Append(writer.object, value, 8);
}

std::vector<uint8_t> NetMessageBytes(const ObjectHeader* writer) {
  auto it = Writers().find(writer);
  return it == Writers().end() ? std::vector<uint8_t>{} : it->second;
}

void MalformedMessageException_ctor(BkVm& vm, Self self, Value message) {
  Calls().Enter(vm, "MalformedMessageException_ctor", {self, message});
}

}  // namespace brennik::bkscript::api
