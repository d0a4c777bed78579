// The engine's network manager in client mode, over one transport interface.
//
// A transport moves whole frames of the wire (net_wire.hpp): the TCP one has
// a socket thread that only reads and queues whole frames; the in-memory one
// is a pair of queues a test fills and reads, so every order is fixed. The
// manager itself runs on the frame thread alone: it sends from there, and
// the engine's frame calls Dispatch before the scripts' update, which takes
// every frame queued so far, in order, and raises the script events for them.
//
// The events, in their order on a connection: Connected once the server has
// accepted the join; ObjectSpawned for each object the server spawns (the
// engine first creates it from the blueprint registered under the spawn's
// name, and after the handlers calls RegisterRpcHandlers on each networked
// script attached to it); the remote calls, each to the handler registered
// for its object and message id; Disconnected exactly once, when the server
// closes or refuses, the connection breaks, or the client is stopped while
// connected. Objects spawned on a connection are destroyed with it.
//
// A frame that does not decode, a remote call nobody handles, and a handler
// that raises (a message shorter than its fields raises the malformed-message
// error from the reader) are logged and dropped; the next frame is handled
// as if the bad one had never come. The join token is never logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"

namespace brennik {

class BrennikEngine;
class GameObject;

class Transport {
 public:
  virtual ~Transport() = default;
  // Connects; false when there is no server to reach.
  virtual bool Open(const std::string& host, uint16_t port) = 0;
  // One whole frame; dropped once the transport is closed.
  virtual void Send(std::vector<uint8_t> frame) = 0;
  // The next whole frame received, in order; false when none is waiting.
  virtual bool Receive(std::vector<uint8_t>* frame) = 0;
  // The connection has ended and every frame it brought was received.
  virtual bool Ended() = 0;
  // Ends the connection from this side; nothing is received after it.
  virtual void Close() = 0;
};

// A TCP connection (platform sockets): the host is a name or an address.
std::unique_ptr<Transport> NewTcpTransport();

// The far end of an in-memory transport, for tests: what the client sent,
// and what it is to receive. Frames are raw bytes, so a test can hand the
// client damaged ones.
class MemoryLink {
 public:
  // Refuses the next Open, as if no server listened.
  bool refuseOpen = false;
  std::string openedHost;
  uint16_t openedPort = 0;
  bool opened = false;
  bool closedByClient = false;

  void Deliver(std::vector<uint8_t> frame);
  // The server's side ends: the client receives what was delivered first.
  void End();
  // The frames the client sent, in order, taken out of the link.
  std::vector<std::vector<uint8_t>> TakeSent();

 private:
  friend class MemoryTransport;
  std::mutex mutex_;
  std::deque<std::vector<uint8_t>> toClient_;
  std::vector<std::vector<uint8_t>> fromClient_;
  bool ended_ = false;
};

// A transport over a link: each Open of a new transport uses the same link.
std::unique_ptr<Transport> NewMemoryTransport(std::shared_ptr<MemoryLink> link);

class NetworkManager {
 public:
  using TransportFactory = std::function<std::unique_ptr<Transport>()>;

  explicit NetworkManager(BrennikEngine& engine);
  ~NetworkManager();
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  // TCP unless a test says otherwise; used by the next StartClient.
  void SetTransportFactory(TransportFactory factory) { factory_ = std::move(factory); }

  // ---- the engine functions' halves ----
  // Opens the transport and sends the join; false when a client runs
  // already, the host is empty or the transport cannot open.
  bool StartClient(const std::string& host, uint16_t port, const std::string& token, int64_t accountId);
  // Closes the connection (raising Disconnected if it was not raised yet).
  void Stop();
  bool IsClientMode() const { return transport_ != nullptr; }
  uint64_t LocalClientId() const { return localClientId_; }
  uint64_t CurrentRpcSenderId() const { return currentSender_; }
  void AddConnected(const bkscript::Value& handler) { Add(connected_, handler); }
  void AddDisconnected(const bkscript::Value& handler) { Add(disconnected_, handler); }
  void AddObjectSpawned(const bkscript::Value& handler) { Add(spawned_, handler); }
  // Keeps the blueprint's JSON text under its name; false (and nothing kept)
  // for an empty name or a text that is not a JSON object.
  bool RegisterBlueprint(const std::string& name, const std::string& json, const std::string& resource);
  // The blueprint an object was spawned from; null for any other object.
  const std::string* BlueprintOf(uint64_t objectId) const;
  // Handlers by the registrar, a script attached to a spawned object.
  void RegisterClientRpcHandler(bkscript::ObjectHeader* registrar, uint32_t messageId, const bkscript::Value& handler);
  void RegisterServerRpcHandler(bkscript::ObjectHeader* registrar, uint32_t messageId, const bkscript::Value& handler);
  // A remote call to the server from the script `sender`, whose payload the
  // writer delegate writes into a fresh message writer.
  void SendServerRpc(bkscript::ObjectHeader* sender, uint32_t messageId, const bkscript::Value& writer);

  // ---- the frame ----
  void Dispatch();
  void AppendRoots(std::vector<bkscript::ObjectHeader*>& roots) const;

 private:
  struct NetObject {
    uint64_t localId;
    std::string blueprint;
  };
  struct Blueprint {
    std::string objectName;
  };
  static void Add(std::vector<bkscript::Value>& list, const bkscript::Value& handler);
  void HandleFrame(const std::vector<uint8_t>& bytes);
  void Spawn(uint64_t networkId, uint64_t owner, const std::string& blueprint);
  void RemoteCall(uint64_t networkId, uint32_t messageId, std::vector<uint8_t> payload);
  void RegisterHandlersOf(GameObject& object);
  // Ends the connection; raises Disconnected unless it was raised for it.
  void Disconnect(const std::string& why);
  void Raise(const std::vector<bkscript::Value>& handlers, bkscript::Value* args, int32_t count, const char* event);
  bool Invoke(const bkscript::Value& handler, bkscript::Value* args, int32_t count, const std::string& where);
  bkscript::ObjectHeader* NewEngineObject(const char* fullName);
  uint64_t LocalIdOfScript(bkscript::ObjectHeader* script) const;

  BrennikEngine* engine_;
  TransportFactory factory_;
  std::unique_ptr<Transport> transport_;
  bool joined_ = false;
  bool disconnectRaised_ = true;
  uint64_t localClientId_ = 0;
  uint64_t currentSender_ = 0;
  std::vector<bkscript::Value> connected_, disconnected_, spawned_;
  std::map<std::string, Blueprint, std::less<>> blueprints_;
  std::map<uint64_t, NetObject> objects_;  // by network id
  std::map<std::pair<uint64_t, uint32_t>, bkscript::Value> clientHandlers_;  // by local id, message id
  std::map<std::pair<uint64_t, uint32_t>, bkscript::Value> serverHandlers_;
};

}  // namespace brennik

namespace brennik {

// The listening side, for the test game server: a TCP socket on the
// loopback address at a port the system chooses; each accepted connection
// is a transport like the client's, with its own reader thread.
class LoopbackListener {
 public:
  virtual ~LoopbackListener() = default;
  virtual uint16_t port() const = 0;
  // The next connection, waiting at most `waitMs` milliseconds; null when none came.
  virtual std::unique_ptr<Transport> Accept(int waitMs) = 0;
};
// Null when no socket could be bound.
std::unique_ptr<LoopbackListener> ListenOnLoopback();

}  // namespace brennik
