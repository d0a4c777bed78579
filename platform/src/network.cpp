/*
 * Runs the client's side of a game session and provides an in-memory transport that can stand in
 * for the TCP one. StartClient opens a transport and sends the join; Dispatch then drains received
 * frames on the caller's thread, and HandleFrame turns them into events, spawned objects and
 * remote calls. The server's network ids are mapped to local object ids in objects_, and
 * remote-call handlers are keyed by local id and message id. Script handlers run inside these
 * calls and can change the manager, so loops work on copies or look things up again. Disconnect
 * undoes everything a session built up.
 */
#include "brennik/network.hpp"

#include <cstring>
#include <nlohmann/json.hpp>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "brennik/net_wire.hpp"
#include "json_input.hpp"

namespace brennik {

namespace bk = bkscript;

// ---- the in-memory transport ----

void MemoryLink::Deliver(std::vector<uint8_t> frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  toClient_.push_back(std::move(frame));
}

void MemoryLink::End() {
  // Frames already delivered stay queued, and the transport reports its end only after they have
  // been received.
  std::lock_guard<std::mutex> lock(mutex_);
  ended_ = true;
}

std::vector<std::vector<uint8_t>> MemoryLink::TakeSent() {
  // The swap empties the list under a single hold of the lock, so each sent frame is returned by
  // exactly one call.
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::vector<uint8_t>> out;
  out.swap(fromClient_);
  return out;
}

// Keeps all its queues in the shared MemoryLink and uses the link's mutex, so whoever holds the
// link can feed and inspect the connection while the manager owns the transport.
class MemoryTransport : public Transport {
 public:
  explicit MemoryTransport(std::shared_ptr<MemoryLink> link) : link_(std::move(link)) {}
  bool Open(const std::string& host, uint16_t port) override {
    std::lock_guard<std::mutex> lock(link_->mutex_);
    if (link_->refuseOpen) return false;
    link_->opened = true;
    link_->openedHost = host;
    link_->openedPort = port;
    link_->closedByClient = false;
    // Opening again clears an earlier end, but frames waiting in toClient_ are kept and will be
    // received.
    link_->ended_ = false;
    open_ = true;
    return true;
  }
  void Send(std::vector<uint8_t> frame) override {
    std::lock_guard<std::mutex> lock(link_->mutex_);
    if (open_) link_->fromClient_.push_back(std::move(frame));
  }
  bool Receive(std::vector<uint8_t>* frame) override {
    std::lock_guard<std::mutex> lock(link_->mutex_);
    if (!open_ || link_->toClient_.empty()) return false;
    *frame = std::move(link_->toClient_.front());
    link_->toClient_.pop_front();
    return true;
  }
  bool Ended() override {
    std::lock_guard<std::mutex> lock(link_->mutex_);
    // A transport never opened, or closed by the client, counts as ended even if frames are still
    // waiting in the link.
    return !open_ || (link_->ended_ && link_->toClient_.empty());
  }
  void Close() override {
    std::lock_guard<std::mutex> lock(link_->mutex_);
    // Recorded only for an open connection, so closing an unopened transport leaves no mark.
    if (open_) link_->closedByClient = true;
    open_ = false;
  }

 private:
  std::shared_ptr<MemoryLink> link_;
  bool open_ = false;
};

std::unique_ptr<Transport> NewMemoryTransport(std::shared_ptr<MemoryLink> link) {
  return std::make_unique<MemoryTransport>(std::move(link));
}

// ---- the manager ----

NetworkManager::NetworkManager(BrennikEngine& engine) : engine_(&engine), factory_(&NewTcpTransport) {}

// Closes the transport without sending a Close frame or raising Disconnected; Stop does both.
NetworkManager::~NetworkManager() {
  if (transport_) transport_->Close();
}

void NetworkManager::Add(std::vector<bk::Value>& list, const bk::Value& handler) {
  // Anything but an object is ignored, because Raise and AppendRoots call AsObject on the entries
  // without looking at the tag.
  if (handler.tag == bk::kTagObject) list.push_back(handler);
}

// True means the join was sent, not that the server accepted it; Connected is raised later from
// Dispatch. It refuses to start while a connection exists. A token over the limit is turned away
// here because EncodeFrame would throw on it.
bool NetworkManager::StartClient(const std::string& host, uint16_t port, const std::string& token, int64_t accountId) {
  if (transport_ != nullptr || host.empty() || token.size() > net::kMaxWireText) return false;
  std::unique_ptr<Transport> t = factory_ ? factory_() : nullptr;
  if (t == nullptr || !t->Open(host, port)) {
    engine_->Log("network: no game server at " + host + ":" + std::to_string(port));
    return false;
  }
  transport_ = std::move(t);
  joined_ = false;
  // Allows one Disconnected event for the new connection.
  disconnectRaised_ = false;
  localClientId_ = 0;
  transport_->Send(net::EncodeFrame(net::Join{accountId, token}));
  engine_->Log("network: joining " + host + ":" + std::to_string(port) + " as account " + std::to_string(accountId));
  return true;
}

void NetworkManager::Stop() {
  if (transport_ == nullptr) return;
  // Sent first, because Disconnect closes and drops the transport.
  transport_->Send(net::EncodeFrame(net::Close{}));
  Disconnect("the client stopped");
}

bool NetworkManager::RegisterBlueprint(const std::string& name, const std::string& json, const std::string& resource) {
  nlohmann::json doc;
  std::string error;
  if (name.empty() || !ParseJsonDocument(json, &doc, &error) || !doc.is_object()) {
    engine_->Log("network: blueprint '" + name + "' from '" + resource + "' is not a JSON object; not registered");
    return false;
  }
  Blueprint b;
  auto it = doc.find("name");
  // The document's own name is used if it is a string, otherwise the name it is registered under.
  // Registering a name again replaces the earlier blueprint.
  b.objectName = it != doc.end() && it->is_string() ? it->get<std::string>() : name;
  blueprints_[name] = std::move(b);
  return true;
}

// Takes a local object id, not the server's, and so has to search the values of objects_. The
// pointer leads into that map and is invalid once Disconnect clears it.
const std::string* NetworkManager::BlueprintOf(uint64_t objectId) const {
  for (const auto& [networkId, o] : objects_)
    if (o.localId == objectId) return &o.blueprint;
  return nullptr;
}

// Finds the spawned object that carries the script and returns its local id, with 0 meaning none.
// Objects the engine no longer finds are skipped.
uint64_t NetworkManager::LocalIdOfScript(bk::ObjectHeader* script) const {
  if (script == nullptr) return 0;
  for (const auto& [networkId, o] : objects_)
    if (GameObject* g = engine_->FindObject(o.localId))
      for (const AttachedScript& a : g->scripts)
        if (a.object == script) return o.localId;
  return 0;
}

void NetworkManager::RegisterClientRpcHandler(bk::ObjectHeader* registrar, uint32_t messageId,
                                              const bk::Value& handler) {
  uint64_t id = LocalIdOfScript(registrar);
  if (id == 0 || handler.tag != bk::kTagObject) {
    engine_->Log("network: a remote-call handler for a script on no spawned object, or none; not registered");
    return;
  }
  // Registering the same message for the same object again replaces the handler.
  clientHandlers_[{id, messageId}] = handler;
}

void NetworkManager::RegisterServerRpcHandler(bk::ObjectHeader* registrar, uint32_t messageId,
                                              const bk::Value& handler) {
  // A client never runs the server's handlers; they are kept for the object's life.
  uint64_t id = LocalIdOfScript(registrar);
  if (id != 0 && handler.tag == bk::kTagObject) serverHandlers_[{id, messageId}] = handler;
}

// Searches the VM's types for an exact full name and returns null if there is none. The callers
// set up the new object themselves: SendServerRpc runs the writer's constructor, and RemoteCall
// starts the reader.
bk::ObjectHeader* NetworkManager::NewEngineObject(const char* fullName) {
  bk::BkVm& vm = engine_->vm();
  for (int32_t i = 0; i < vm.TypeCount(); ++i)
    if (std::strcmp(vm.Type(i)->fullName, fullName) == 0) return vm.NewInstance(vm.Type(i));
  return nullptr;
}

// Has the script's writer delegate fill a message object and sends the resulting bytes under the
// object's network id. For example, a script on local object 12 that was spawned as network object
// 7 sends with id 7. Before the join is accepted the call is logged and dropped, not queued.
void NetworkManager::SendServerRpc(bk::ObjectHeader* sender, uint32_t messageId, const bk::Value& writer) {
  char id[16];
  std::snprintf(id, sizeof id, "0x%08X", messageId);
  if (transport_ == nullptr || !joined_) {
    engine_->Log(std::string("network: not connected; remote call ") + id + " dropped");
    return;
  }
  uint64_t local = LocalIdOfScript(sender);
  uint64_t networkId = 0;
  for (const auto& [n, o] : objects_)
    if (o.localId == local && local != 0) networkId = n;
  bk::ObjectHeader* message = NewEngineObject("Brennik.Networking.NetMessageWriter");
  if (networkId == 0 || message == nullptr) {
    engine_->Log(std::string("network: remote call ") + id + " from a script on no spawned object; dropped");
    return;
  }
  bk::api::NetMessageWriter_ctor(engine_->vm(), bk::api::Self{message});
  bk::Value arg = bk::Value::Object(message);
  // If the writer raises, Invoke has logged it and nothing is sent, so a half-written message
  // never reaches the server.
  if (!Invoke(writer, &arg, 1, std::string("the writer of remote call ") + id)) return;
  transport_->Send(net::EncodeFrame(net::Rpc{networkId, messageId, bk::api::NetMessageBytes(message)}));
}

void NetworkManager::Dispatch() {
  // The transport is tested on every turn because a frame or a script handler can disconnect and
  // reset it.
  while (transport_ != nullptr) {
    std::vector<uint8_t> frame;
    if (!transport_->Receive(&frame)) break;
    HandleFrame(frame);
  }
  // Asked only after the queue has been drained, so a Close or JoinRefused frame sent just before
  // the end still gives its own reason.
  if (transport_ != nullptr && transport_->Ended()) Disconnect("the connection ended");
}

// Joins, refusals and closes are handled in any state; spawns and remote calls need an accepted
// join. A malformed frame is dropped and the connection kept, since the frame's borders are known
// and the next one can still be read.
void NetworkManager::HandleFrame(const std::vector<uint8_t>& bytes) {
  std::string error;
  std::optional<net::Frame> frame = net::DecodeFrame(bytes, &error);
  if (!frame) {
    engine_->Log(std::string("network: ") + bk::api::kMalformedMessage + ": " + error + "; frame dropped");
    return;
  }
  if (auto* a = std::get_if<net::JoinAccepted>(&*frame)) {
    // A repeated acceptance changes neither the client id nor raises Connected twice.
    if (joined_) return;
    // Set before the event is raised, so a Connected handler already finds the client joined and
    // its id known.
    joined_ = true;
    localClientId_ = a->clientId;
    engine_->Log("network: joined as client " + std::to_string(a->clientId));
    Raise(connected_, nullptr, 0, "Connected");
  } else if (std::holds_alternative<net::JoinRefused>(*frame)) {
    Disconnect("the server refused the join");
  } else if (std::holds_alternative<net::Close>(*frame)) {
    Disconnect("the server closed the connection");
  } else if (!joined_) {
    engine_->Log("network: " + net::Describe(*frame) + " before the join was accepted; dropped");
  } else if (auto* s = std::get_if<net::Spawn>(&*frame)) {
    Spawn(s->objectId, s->ownerClientId, s->blueprint);
  } else if (auto* r = std::get_if<net::Rpc>(&*frame)) {
    RemoteCall(r->objectId, r->messageId, std::move(r->payload));
  } else {
    engine_->Log("network: " + net::Describe(*frame) + " is not sent to a client; dropped");
  }
}

// Creates the local object for one the server announced. A network id already in use is refused,
// so a duplicate spawn cannot replace the mapping to the existing object.
void NetworkManager::Spawn(uint64_t networkId, uint64_t owner, const std::string& blueprint) {
  auto bp = blueprints_.find(blueprint);
  Scene* scene = engine_->sceneManager().Active();
  if (bp == blueprints_.end() || scene == nullptr || objects_.count(networkId) != 0) {
    engine_->Log("network: spawn of object " + std::to_string(networkId) + " from blueprint '" + blueprint +
                 "' without that blueprint, a scene, or as an object that exists; dropped");
    return;
  }
  GameObject& object = scene->AddGameObject();
  object.SetName(bp->second.objectName);
  // Recorded before any script runs, because LocalIdOfScript searches objects_ and a handler could
  // not be registered for an object missing from it.
  objects_[networkId] = {object.id(), blueprint};
  uint64_t localId = object.id();
  // The unsigned owner id is passed to scripts as a signed one, so an id above the signed 64-bit
  // range arrives as a negative number.
  bk::Value args[3] = {bk::api::Handle(object), bk::Value::Null(), bk::Value::Int64(static_cast<int64_t>(owner))};
  Raise(spawned_, args, 3, "ObjectSpawned");
  // A handler may have destroyed the object, which would leave the reference dangling, so it is
  // looked up again by the id saved earlier.
  if (GameObject* still = engine_->FindObject(localId)) RegisterHandlersOf(*still);
}

// Calls RegisterRpcHandlers on each attached script that has Brennik.NetworkBehaviour among its
// ancestors.
void NetworkManager::RegisterHandlersOf(GameObject& object) {
  bk::BkVm& vm = engine_->vm();
  std::vector<bk::ObjectHeader*> scripts;
  // Copied first, because a script's method could attach or remove scripts and so invalidate a
  // loop over the object's own list.
  for (const AttachedScript& a : object.scripts) scripts.push_back(a.object);
  for (bk::ObjectHeader* script : scripts) {
    bool networked = false;
    for (const bk::RtType* t = script->type; t != nullptr; t = t->parent)
      if (std::strcmp(t->fullName, "Brennik.NetworkBehaviour") == 0) networked = true;
    if (!networked) continue;
    // The most derived override answers, as a virtual call would.
    bk::RtMethod* method = nullptr;
    for (const bk::RtType* t = script->type; t != nullptr && method == nullptr; t = t->parent)
      for (bk::RtMethod* m : vm.methods)
        if (m->owner == t && std::strcmp(m->name, "RegisterRpcHandlers") == 0) method = m;
    if (method == nullptr) continue;
    // The script is passed twice: as the instance the method runs on and as its argument.
    bk::Value args[2] = {bk::Value::Object(script), bk::Value::Object(script)};
    try {
      vm.Invoke(method, args, 2);
    } catch (const bk::BkThrow& thrown) {
      // The exception is caught for each script, so one that raises does not keep the others from
      // registering.
      engine_->Log("network: RegisterRpcHandlers raised " + vm.ExceptionTypeName(thrown.exception) + ": " +
                   vm.ExceptionMessage(thrown.exception));
    }
  }
}

void NetworkManager::RemoteCall(uint64_t networkId, uint32_t messageId, std::vector<uint8_t> payload) {
  char id[16];
  std::snprintf(id, sizeof id, "0x%08X", messageId);
  auto o = objects_.find(networkId);
  // An unknown object and an object without a handler for this message both end up at end(), so
  // one test covers them. The network id is first turned into the local id under which handlers
  // are stored.
  auto h = o == objects_.end() ? clientHandlers_.end() : clientHandlers_.find({o->second.localId, messageId});
  if (h == clientHandlers_.end()) {
    engine_->Log(std::string("network: remote call ") + id + " to object " + std::to_string(networkId) +
                 " has no handler; dropped");
    return;
  }
  bk::ObjectHeader* reader = NewEngineObject("Brennik.Networking.NetMessageReader");
  if (reader == nullptr) return;
  bk::api::StartNetMessageReader(reader, std::move(payload));
  bk::Value arg = bk::Value::Object(reader);
  bk::Value handler = h->second;  // the handler may register again and replace its entry
  currentSender_ = 0;             // the server
  Invoke(handler, &arg, 1, std::string("remote call ") + id);
}

// The shared way out for a local stop, a refusal, a server close and a lost connection. The event
// is raised last, when no connection is left, so a Disconnected handler can call StartClient
// again.
void NetworkManager::Disconnect(const std::string& why) {
  if (transport_ != nullptr) transport_->Close();
  transport_.reset();
  joined_ = false;
  localClientId_ = 0;
  // The ids are copied and the maps cleared before anything is destroyed, so nothing that runs
  // during the destruction finds these objects still registered.
  std::vector<uint64_t> spawned;
  for (const auto& [networkId, o] : objects_) spawned.push_back(o.localId);
  objects_.clear();
  clientHandlers_.clear();
  serverHandlers_.clear();
  for (uint64_t id : spawned) engine_->DestroyObject(id);
  if (disconnectRaised_) return;
  // Set before the handlers run, so a disconnect they cause does not raise the event again.
  // StartClient clears it.
  disconnectRaised_ = true;
  engine_->Log("network: disconnected: " + why);
  Raise(disconnected_, nullptr, 0, "Disconnected");
}

// Calls the handlers in the order they were added. Invoke catches what a handler throws, so the
// rest still run, and a handler added meanwhile first runs at the next event.
void NetworkManager::Raise(const std::vector<bk::Value>& handlers, bk::Value* args, int32_t count, const char* event) {
  std::vector<bk::Value> copy = handlers;  // a handler may add another
  for (const bk::Value& h : copy) Invoke(h, args, count, event);
}

// Returns false if the script raised an exception, which is logged with where as its context. Only
// BkThrow is caught; any other C++ exception passes through to the caller.
bool NetworkManager::Invoke(const bk::Value& handler, bk::Value* args, int32_t count, const std::string& where) {
  bk::BkVm& vm = engine_->vm();
  try {
    vm.InvokeDelegate(handler.AsObject(), args, count);
    return true;
  } catch (const bk::BkThrow& thrown) {
    engine_->Log("network: " + where + " raised " + vm.ExceptionTypeName(thrown.exception) + ": " +
                 vm.ExceptionMessage(thrown.exception) + "; message dropped");
    return false;
  }
}

// Lists the handlers for the garbage collector, which has no other view of references held in
// these C++ containers. A new container of script values must be added here, or its objects could
// be collected while still in use.
void NetworkManager::AppendRoots(std::vector<bk::ObjectHeader*>& roots) const {
  for (const auto* list : {&connected_, &disconnected_, &spawned_})
    for (const bk::Value& v : *list) roots.push_back(v.AsObject());
  for (const auto* map : {&clientHandlers_, &serverHandlers_})
    for (const auto& [key, v] : *map) roots.push_back(v.AsObject());
}

}  // namespace brennik
