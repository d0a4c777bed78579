// The engine functions behind the networking classes and the online mode's
// direct calls: the client's calls go to the current engine's network
// manager (network.hpp); the message writer and reader keep their bytes
// beside the script objects.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "brennik/net_wire.hpp"
#include "brennik/network.hpp"

namespace brennik::bkscript::api {

namespace {

// Entered first by the functions that act on the network, so a call is logged even when no engine
// is there to carry it out.
EngineCallLog& Calls() { return EngineCallLog::Instance(); }

// The current engine's network manager; null without an engine.
NetworkManager* Net() {
  // Looked up on every call and not kept, because the manager belongs to the engine and a stored
  // pointer could outlast it.
  BrennikEngine* engine = BrennikEngine::Current();
  return engine == nullptr ? nullptr : &engine->network();
}

// The tag is tested before AsObject is used, so a number or other plain value becomes null. It
// does not tell a string from another kind of object.
ObjectHeader* ObjectOrNull(const Value& v) { return v.tag == kTagObject ? v.AsObject() : nullptr; }

// The messages by their script objects, in the wire's payload encoding. A
// constructor starts its object's entry afresh, so an address the collector
// reused never sees old bytes.
std::unordered_map<const ObjectHeader*, net::PayloadWriter>& Writers() {
  // Built on first use and shared by all messages. The key is the object's address, so it
  // identifies a message only while that object lives there.
  static std::unordered_map<const ObjectHeader*, net::PayloadWriter> writers;
  return writers;
}
std::unordered_map<const ObjectHeader*, net::PayloadReader>& Readers() {
  static std::unordered_map<const ObjectHeader*, net::PayloadReader> readers;
  return readers;
}

// Declared noreturn, so the read functions return their value only after a successful read.
[[noreturn]] void ThrowShort(BkVm& vm) {
  vm.Throw(kMalformedMessage, "the message ended before the field it was read for");
}

}  // namespace

// ---- NetworkVariable ----

int32_t NetworkVariable_get_FieldIndex(BkVm& vm, TypeArg type, Self self) {
  // The NetworkVariable functions log the type argument ahead of self, and keep no value or dirty
  // state of their own.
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
// Writes nothing into the message: its bytes in Writers() stay as they were.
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
// The three change callbacks record the new value and do not move the object.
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
// The path is not kept, so NetworkPathMover_PositionAt does not depend on it and answers Vec3{} at
// any time unless a result is programmed.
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
  // The manager gets the object, the id and the handler; the name and the flag go only into the
  // log. Without an engine the registration is dropped and is not made up for later.
  if (NetworkManager* n = Net()) n->RegisterServerRpcHandler(identity.object, rpcId, handler);
}
void NetworkIdentity_RegisterClientRpcHandler(BkVm& vm, Self identity, uint32_t rpcId, Value handler) {
  Calls().Enter(vm, "NetworkIdentity_RegisterClientRpcHandler", {identity, rpcId, handler});
  if (NetworkManager* n = Net()) n->RegisterClientRpcHandler(identity.object, rpcId, handler);
}

// ---- NetworkManager ----

void NetworkManager_cctor(BkVm& vm) { Calls().Enter(vm, "NetworkManager_cctor", {}); }
Value NetworkManager_RecentDespawns_Grace(BkVm& vm) {
  return Recorded(vm, "NetworkManager_RecentDespawns_Grace", {}, Value{});
}
bool NetworkManager_StartClient(BkVm& vm, Value host, uint16_t port, Value token, int64_t accountId) {
  // The port is widened to uint32_t for the log; the manager receives it as uint16_t.
  Calls().Enter(vm, "NetworkManager_StartClient", {host, uint32_t{port}, token, accountId});
  // Asked before the manager is used, so a programmed result is returned without starting a
  // client.
  if (auto programmed = Calls().ProgrammedResult("NetworkManager_StartClient")) return programmed->As<bool>();
  NetworkManager* n = Net();
  // A host or token that is no object, such as null, fails here with false, before any text is
  // read from it.
  if (n == nullptr || ObjectOrNull(host) == nullptr || ObjectOrNull(token) == nullptr) return false;
  return n->StartClient(vm.StringOf(host), port, vm.StringOf(token), accountId);
}
void NetworkManager_Stop(BkVm& vm) {
  Calls().Enter(vm, "NetworkManager_Stop", {});
  if (NetworkManager* n = Net()) n->Stop();
}
void NetworkManager_SendServerRpc(BkVm& vm, Value sender, uint32_t rpcId, bool reliable, Value localInvoke,
                                  Value writer) {
  // The reliable flag and the local invoke are recorded but not passed to the manager.
  Calls().Enter(vm, "NetworkManager_SendServerRpc", {sender, rpcId, reliable, localInvoke, writer});
  // A client always sends: the local invoke is for an engine that is its own server.
  if (NetworkManager* n = Net()) n->SendServerRpc(ObjectOrNull(sender), rpcId, writer);
}
// The three event functions pass the handler on to the manager; without an engine it is recorded
// but never stored.
void NetworkManager_add_Connected(BkVm& vm, Value handler) {
  Calls().Enter(vm, "NetworkManager_add_Connected", {handler});
  if (NetworkManager* n = Net()) n->AddConnected(handler);
}
void NetworkManager_add_Disconnected(BkVm& vm, Value handler) {
  Calls().Enter(vm, "NetworkManager_add_Disconnected", {handler});
  if (NetworkManager* n = Net()) n->AddDisconnected(handler);
}
void NetworkManager_add_ObjectSpawned(BkVm& vm, Value handler) {
  Calls().Enter(vm, "NetworkManager_add_ObjectSpawned", {handler});
  if (NetworkManager* n = Net()) n->AddObjectSpawned(handler);
}
bool NetworkManager_get_IsClientMode(BkVm& vm) {
  NetworkManager* n = Net();
  // The null test comes first, so without an engine the answer is false and the manager is not
  // touched.
  return Recorded(vm, "NetworkManager_get_IsClientMode", {}, n != nullptr && n->IsClientMode());
}
uint64_t NetworkManager_get_LocalClientId(BkVm& vm) {
  NetworkManager* n = Net();
  // Without an engine the id is 0. The cast gives both branches the type uint64_t.
  return Recorded(vm, "NetworkManager_get_LocalClientId", {}, n == nullptr ? uint64_t{0} : n->LocalClientId());
}
uint64_t NetworkManager_get_CurrentRpcSenderId(BkVm& vm) {
  NetworkManager* n = Net();
  return Recorded(vm, "NetworkManager_get_CurrentRpcSenderId", {}, n == nullptr ? uint64_t{0} : n->CurrentRpcSenderId());
}

// ---- blueprints and networked objects ----

bool Prefab_RegisterFromJsonAt(BkVm& vm, Value name, Value json, Value resource) {
  Calls().Enter(vm, "Prefab_RegisterFromJsonAt", {name, json, resource});
  // As in NetworkManager_StartClient, a programmed result ends the call before anything is
  // registered.
  if (auto programmed = Calls().ProgrammedResult("Prefab_RegisterFromJsonAt")) return programmed->As<bool>();
  NetworkManager* n = Net();
  // The name and the JSON have to be objects, but the resource is not tested, so a call without
  // one still registers.
  if (n == nullptr || ObjectOrNull(name) == nullptr || ObjectOrNull(json) == nullptr) return false;
  return n->RegisterBlueprint(vm.StringOf(name), vm.StringOf(json), vm.StringOf(resource));
}

Value GameObject_get_BlueprintName(BkVm& vm, Value object) {
  Calls().Enter(vm, "GameObject_get_BlueprintName", {object});
  GameObject* o = ObjectOf(object, HandleKind::kObject);
  // Raised for a value that leads to no game object. Throw does not return, so the object can be
  // used below without another test.
  if (o == nullptr) vm.Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
  const std::string* name = Net()->BlueprintOf(o->id());
  // An object with no blueprint name answers null, not an empty string. The script string is made
  // before ResultOr is entered, so it is built even when a programmed result replaces it.
  return ResultOr("GameObject_get_BlueprintName", name == nullptr ? Value::Null() : Value::Object(vm.NewStringUtf8(*name)));
}

uint64_t GameObject_get_Id(BkVm& vm, Value object) {
  Calls().Enter(vm, "GameObject_get_Id", {object});
  GameObject* o = ObjectOf(object, HandleKind::kObject);
  if (o == nullptr) vm.Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
  // The object has to exist even when a result is programmed, because its id is read before
  // ResultOr is entered.
  return ResultOr("GameObject_get_Id", o->id());
}

// ---- NetworkStats ----

Value NetworkStats_ToString(BkVm& vm, NetworkStatsMirror stats) {
  return Recorded(vm, "NetworkStats_ToString", {CallArg::Opaque(stats)}, Value{});
}

// ---- messages ----

void NetMessageReader_cctor(BkVm& vm) { Calls().Enter(vm, "NetMessageReader_cctor", {}); }

void NetMessageReader_ctor(BkVm& vm, Self self, Value message, int32_t start) {
  Calls().Enter(vm, "NetMessageReader_ctor", {self, message, start});
  std::vector<uint8_t> bytes;
  // The reader gets its own copy of the writer's bytes, so later writes to the message do not
  // reach it. A message that is no object, or one without a writer entry, reads as empty.
  if (message.tag == kTagObject) bytes = NetMessageBytes(message.AsObject());
  // A negative start counts as 0: -3 starts at the first byte, 4 starts four bytes in. The
  // assignment replaces any entry left under this address.
  Readers()[self.object] = net::PayloadReader(std::move(bytes), start <= 0 ? 0 : static_cast<size_t>(start));
}

// Gives a reader object a payload directly, for native callers: it makes no log entry, takes the
// bytes over by move and starts at the beginning.
void StartNetMessageReader(const ObjectHeader* reader, std::vector<uint8_t> payload) {
  Readers()[reader] = net::PayloadReader(std::move(payload));
}

// The value comes from the message alone; no programmed result is asked for. The reader has to
// have been set up by its constructor or by StartNetMessageReader.
int32_t NetMessageReader_ReadInt32(BkVm& vm, Self reader) {
  Calls().Enter(vm, "NetMessageReader_ReadInt32", {reader});
  int32_t v = 0;
  if (!Readers()[reader.object].Int32(&v)) ThrowShort(vm);
  return v;
}
uint64_t NetMessageReader_ReadUInt64(BkVm& vm, Self reader) {
  Calls().Enter(vm, "NetMessageReader_ReadUInt64", {reader});
  uint64_t v = 0;
  // A failed read raises the script exception, so the 0 set above is never returned in place of a
  // missing field.
  if (!Readers()[reader.object].UInt64(&v)) ThrowShort(vm);
  return v;
}
bool NetMessageReader_ReadBool(BkVm& vm, Self reader) {
  Calls().Enter(vm, "NetMessageReader_ReadBool", {reader});
  bool v = false;
  // A message that has run out throws here as well, so a false that is returned was really read.
  if (!Readers()[reader.object].Bool(&v)) ThrowShort(vm);
  return v;
}

void NetMessageWriter_ctor(BkVm& vm, Self self) {
  Calls().Enter(vm, "NetMessageWriter_ctor", {self});
  // Assigned, not inserted, because an insert would keep the bytes of an earlier object at the
  // same address.
  Writers()[self.object] = net::PayloadWriter();
}
// The bytes are kept in Writers() under the writer's address; NetMessageBytes later hands out what
// has been written.
void NetMessageWriter_WriteInt32(BkVm& vm, Self writer, int32_t value) {
  Calls().Enter(vm, "NetMessageWriter_WriteInt32", {writer, value});
  Writers()[writer.object].Int32(value);
}
void NetMessageWriter_WriteUInt64(BkVm& vm, Self writer, uint64_t value) {
  Calls().Enter(vm, "NetMessageWriter_WriteUInt64", {writer, value});
  Writers()[writer.object].UInt64(value);
}

// Uses find and not the index operator, so asking about an object that is no writer leaves no
// empty entry behind. The bytes are returned as a copy, which later writes do not change.
std::vector<uint8_t> NetMessageBytes(const ObjectHeader* writer) {
  auto it = Writers().find(writer);
  return it == Writers().end() ? std::vector<uint8_t>{} : it->second.bytes();
}

// The message text is only logged; it is not stored on the exception object.
void MalformedMessageException_ctor(BkVm& vm, Self self, Value message) {
  Calls().Enter(vm, "MalformedMessageException_ctor", {self, message});
}

}  // namespace brennik::bkscript::api
