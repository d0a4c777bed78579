// The engine functions behind the networking classes, and those the online
// mode calls directly.
//
// The client's calls (start and stop, the events, the remote calls and their
// handlers, the blueprints) are served by the current engine's network
// manager (brennik/network.hpp); without an engine a client never starts and
// the queries answer as a stand-alone game would (not a client, id 0). Every
// call is recorded in the engine-call log, whose text form shows a text
// argument, such as the join token, by its address only. The message writer
// and reader are real: a writer keeps the bytes written to it and a reader
// reads them back in order, in the wire's payload encoding (net_wire.hpp).
#pragma once

#include <cstdint>
#include <vector>

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

// The engine's by-value form of a NetworkStats value: the same fields in the same order.
struct NetworkStatsMirror {
  uint64_t bytesSent = 0;
  uint64_t bytesReceived = 0;
  int32_t packetsSent = 0;
  int32_t packetsReceived = 0;
  float roundTripMs = 0;
  float packetLoss = 0;
};

// ---- NetworkVariable, for each instantiation's type argument: field index 0, not reliable, not dirty ----
int32_t NetworkVariable_get_FieldIndex(BkVm& vm, TypeArg type, Self self);
bool NetworkVariable_get_Reliable(BkVm& vm, TypeArg type, Self self);
bool NetworkVariable_get_IsDirty(BkVm& vm, TypeArg type, Self self);
void NetworkVariable_ClearDirty(BkVm& vm, TypeArg type, Self self);
void NetworkVariable_WriteValue(BkVm& vm, TypeArg type, Self self, Value message);
void NetworkVariable_ReadValue(BkVm& vm, TypeArg type, Self self, Value message);

// ---- NetworkTransform ----
void NetworkTransform_cctor(BkVm& vm);
void NetworkTransform_ctor(BkVm& vm, Self self);
void NetworkTransform_Start(BkVm& vm, Self self);
void NetworkTransform_OnDestroy(BkVm& vm, Self self);
void NetworkTransform_Update(BkVm& vm, Self self, float dt);
void NetworkTransform_FixedUpdate(BkVm& vm, Self self, float dt);
void NetworkTransform_RegisterRpcHandlers(BkVm& vm, Self self, Value identity);
void NetworkTransform_OnTeleportCountChanged(BkVm& vm, Self self, int32_t count);
void NetworkTransform_OnPositionChanged(BkVm& vm, Self self, Vec3 position);
void NetworkTransform_OnRotationChanged(BkVm& vm, Self self, Quat rotation);
// false
bool NetworkTransform_get_SuspendOwnerReports(BkVm& vm, Self self);
void NetworkTransform_set_SuspendOwnerReports(BkVm& vm, Self self, bool suspend);

// ---- NetworkPathMover ----
void NetworkPathMover_ctor(BkVm& vm, Self self);
void NetworkPathMover_Start(BkVm& vm, Self self);
void NetworkPathMover_Update(BkVm& vm, Self self, float dt);
void NetworkPathMover_Apply(BkVm& vm, Self self, Value path);
void NetworkPathMover_Halt(BkVm& vm, Self self);
// (0, 0, 0)
Vec3 NetworkPathMover_PositionAt(BkVm& vm, Self self, double time);
// false
bool NetworkPathMover_get_FaceDirection(BkVm& vm, Self self);
void NetworkPathMover_set_FaceDirection(BkVm& vm, Self self, bool face);

// ---- NetworkIdentity ----
void NetworkIdentity_ctor(BkVm& vm, Self self);
void NetworkIdentity_RegisterServerRpcHandler(BkVm& vm, Self identity, uint32_t rpcId, Value name, Value handler,
                                              bool flag);
void NetworkIdentity_RegisterClientRpcHandler(BkVm& vm, Self identity, uint32_t rpcId, Value handler);

// ---- NetworkManager ----
void NetworkManager_cctor(BkVm& vm);
// A null Value.
Value NetworkManager_RecentDespawns_Grace(BkVm& vm);
// false: no transport to start a client on.
bool NetworkManager_StartClient(BkVm& vm, Value host, uint16_t port, Value token, int64_t accountId);
void NetworkManager_Stop(BkVm& vm);
void NetworkManager_SendServerRpc(BkVm& vm, Value sender, uint32_t rpcId, bool reliable, Value localInvoke,
                                  Value writer);
void NetworkManager_add_Connected(BkVm& vm, Value handler);
void NetworkManager_add_Disconnected(BkVm& vm, Value handler);
void NetworkManager_add_ObjectSpawned(BkVm& vm, Value handler);
bool NetworkManager_get_IsClientMode(BkVm& vm);
uint64_t NetworkManager_get_LocalClientId(BkVm& vm);
uint64_t NetworkManager_get_CurrentRpcSenderId(BkVm& vm);

// Keeps a blueprint's JSON text (an object) under its name, for the spawns
// of the server; false for anything else.
bool Prefab_RegisterFromJsonAt(BkVm& vm, Value name, Value json, Value resource);
// The name of the blueprint a networked object was spawned from; null for
// an object the network did not spawn. A handle that names no live object
// raises the null-reference exception, as does GameObject_get_Id.
Value GameObject_get_BlueprintName(BkVm& vm, Value object);
uint64_t GameObject_get_Id(BkVm& vm, Value object);

// ---- NetworkStats: its text, null ----
Value NetworkStats_ToString(BkVm& vm, NetworkStatsMirror stats);

// ---- messages ----
void NetMessageReader_cctor(BkVm& vm);
// The reader reads the bytes written so far to `message` (a writer), from byte `start` on.
void NetMessageReader_ctor(BkVm& vm, Self self, Value message, int32_t start);
// The next field; reading past the end raises the malformed-message error.
inline constexpr const char* kMalformedMessage = "Brennik.Networking.MalformedMessageException";
int32_t NetMessageReader_ReadInt32(BkVm& vm, Self reader);
uint64_t NetMessageReader_ReadUInt64(BkVm& vm, Self reader);
bool NetMessageReader_ReadBool(BkVm& vm, Self reader);
void NetMessageWriter_ctor(BkVm& vm, Self self);
void NetMessageWriter_WriteInt32(BkVm& vm, Self writer, int32_t value);
void NetMessageWriter_WriteUInt64(BkVm& vm, Self writer, uint64_t value);
// The engine's own readers: a constructed reader object reads `payload` from its start.
void StartNetMessageReader(const ObjectHeader* reader, std::vector<uint8_t> payload);
// The bytes written to a writer so far; empty for an object that is none.
std::vector<uint8_t> NetMessageBytes(const ObjectHeader* writer);

void MalformedMessageException_ctor(BkVm& vm, Self self, Value message);

}  // namespace brennik::bkscript::api
