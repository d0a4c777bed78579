// The director's connection to the game server: the join with a token and
// an account id, the networked player attached to the object the server
// spawns for this client, the lost connection with its retry delay, leaving
// online mode for the local save, the developer client, and the stored
// blueprint of the player object.
//
// The join token is handed to the engine and to nothing else: no log line,
// label or toast here names it.
#include "director/director.hpp"
#include "online/net_player.hpp"
#include "runtime/calls.hpp"
#include "runtime/strings.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;
using namespace orv::director;

namespace {

bk::Value Obj(const void* o) { return bk::Value::Object(o); }

void SetLabel(bk::BkVm& vm, scr::GameDirector* self, int32_t label, int32_t text) {
  GameDirector_SetLabelText(vm, self, Text(label), Text(text));
}

bk::StringObject* EnvironmentText(bk::BkVm& vm, int32_t name) {
  bk::Value arg = Obj(Text(name));
  return static_cast<bk::StringObject*>(bk::ValueToObject(rt::CallExternal(vm, ext::BaseLib_EnvironmentValue, &arg, 1)));
}

// The environment value, or the built-in text when it is absent, as a
// number; a text that is no number counts as 0, which no port check passes.
int64_t PortFrom(bk::BkVm& vm, int32_t variable, int32_t fallback) {
  bk::StringObject* text = EnvironmentText(vm, variable);
  if (text == nullptr) text = Text(fallback);
  int64_t parsed = 0;
  bk::Value args[2] = {Obj(text), bk::Value::Pointer(&parsed, bk::pointee::kInt64)};
  if (bk::ValueToInt32(rt::CallExternal(vm, ext::BaseLib_TryParseInt64, args, 2)) == 0) return 0;
  return parsed;
}

bool IsPort(int64_t port) { return port >= 1024 && port <= 65535; }

void Log(bk::BkVm& vm, int32_t text) {
  bk::Value arg = Obj(Text(text));
  rt::CallExternal(vm, ext::BaseLib_LogLine, &arg, 1);
}

bk::Value Delegate(bk::BkVm& vm, int32_t constructor, scr::GameDirector* self, int32_t method) {
  return NewBoundDelegate(vm, constructor, self, method);
}

constexpr int32_t kTokenLength = 64;
constexpr int32_t kDevTokenLength = 32;
constexpr int32_t kMostReads = 3;

}  // namespace

void ResetLocalState(bk::BkVm& vm, scr::GameDirector* self) {
  WorkerAvatar_Reset(vm, Checked(vm, self->Avatar0));
  WorkerAvatar_Reset(vm, Checked(vm, self->Avatar1));
  WorkerAvatar_Reset(vm, Checked(vm, self->Avatar2));
  AudioSettings_ResetSoundState(vm, Checked(vm, self->Audio));
  auto* state = NewObject<scr::GameState>(vm);
  GameState_ctor(vm, state);
  rt::StoreReference(self, self->State, state);
}

void GameDirector_JoinServer(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* token, int64_t accountId) {
  rt::Frame frame(vm, meth::GameDirector_JoinServer);
  if (!self->Online) GameDirector_SaveGame(vm, self);

  // Stopping raises a disconnect event for the connection being replaced;
  // it is not a loss of this join.
  self->StoppingClient = 1;
  if (api::NetworkManager_get_IsClientMode(vm)) api::NetworkManager_Stop(vm);
  self->StoppingClient = 0;

  // Another account's game, or the local one, gives way to an empty state
  // that earns nothing until the server's state arrives.
  if (!self->Online || accountId != self->AccountId) {
    auto* report = NewObject<scr::OfflineReport>(vm);
    OfflineReport_ctor(vm, report);
    rt::StoreReference(self, self->Report, report);
    self->ReportPage = 0;
    self->PendingStamp = 0;
    self->ScreenMode = kScreenOverview;
    ResetLocalState(vm, self);
    self->State->MainPaused = 1;
    self->State->MainStock = 0;
  }

  self->AccountId = accountId;
  self->Online = 1;
  rt::StoreReference(self, self->LocalPlayer, static_cast<scr::NetPlayer*>(nullptr));
  self->SnapshotsSeen = 0;
  self->PollTimer = 0.0f;
  self->ConnectWatchdog = 0.0f;
  self->ReconnectPending = 0;
  self->UiDirty = 0;

  GameDirector_RefreshUi(vm, self);
  SetLabel(vm, self, lit::ConnectionStatusLabelName, lit::ConnectionJoiningText);
  SetLabel(vm, self, lit::ToastLabelName, lit::JoiningToast);

  const int64_t port = PortFrom(vm, lit::ServerPortVariable, lit::DefaultServerPortText);

  // Registered once per director; a failed registration is tried again by
  // the next join.
  if (!self->HandlersRegistered) {
    if (!GameDirector_RegisterPlayerPrefab(vm)) {
      GameDirector_OnDisconnected(vm, self);
      return;
    }
    api::NetworkManager_add_ObjectSpawned(
        vm, Delegate(vm, ext::ObjectSpawnedDelegate_New, self, meth::GameDirector_OnObjectSpawned));
    api::NetworkManager_add_Disconnected(
        vm, Delegate(vm, ext::NetworkEventDelegate_New, self, meth::GameDirector_OnDisconnected));
    self->HandlersRegistered = 1;
  }

  rt::CheckNotNull(vm, token);
  if (token->length != kTokenLength || accountId < 1 || !IsPort(port) ||
      !api::NetworkManager_StartClient(vm, Obj(Text(lit::ServerHostText)), static_cast<uint16_t>(port), Obj(token),
                                       accountId)) {
    GameDirector_OnDisconnected(vm, self);
  }
}

// A loss while online and not already reconnecting: the player goes, and
// the countdown to the next attempt grows with the attempts made since the
// last server state.
void GameDirector_OnDisconnected(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OnDisconnected);
  if (!self->Online || self->StoppingClient || self->ReconnectPending) return;
  rt::StoreReference(self, self->LocalPlayer, static_cast<scr::NetPlayer*>(nullptr));
  self->ReconnectPending = 1;
  self->RetryDelay = self->RetryAttempts == 0 ? 1.0f : self->RetryAttempts == 1 ? 2.0f : 5.0f;
  SetLabel(vm, self, lit::ConnectionStatusLabelName, lit::ConnectionLostText);
  const int32_t notice = !LoginPanel_HasStoredCredential(vm, Checked(vm, self->Login)) ? lit::LostWithoutCredentialToast
                         : self->PendingStamp != 0                                     ? lit::LostWithActionPendingToast
                                                                                       : lit::LostToast;
  SetLabel(vm, self, lit::ToastLabelName, notice);
  // The notice stays: the controls hint does not replace it.
  self->UiDirty = 0;
}

// Only this client's player object, spawned from the player blueprint, and
// only one per connection.
void GameDirector_OnObjectSpawned(bk::BkVm& vm, scr::GameDirector* self, bk::Value spawned, bk::Value unused,
                                  int64_t ownerClientId) {
  rt::Frame frame(vm, meth::GameDirector_OnObjectSpawned);
  if (!self->Online || self->ReconnectPending ||
      static_cast<uint64_t>(ownerClientId) != api::NetworkManager_get_LocalClientId(vm))
    return;
  const bk::Value object = CheckedHandle(vm, spawned);
  auto* blueprint = static_cast<bk::StringObject*>(bk::ValueToObject(api::GameObject_get_BlueprintName(vm, object)));
  if (blueprint == nullptr || !rt::StringEquals(blueprint, Text(lit::PlayerBlueprintName)) ||
      self->LocalPlayer != nullptr)
    return;
  auto* player = NewObject<scr::NetPlayer>(vm);
  NetPlayer_ctor(vm, player);
  api::Dispatcher_Attach(vm, api::GameObject_get_Id(vm, object), Obj(player));
  rt::StoreReference(self, self->LocalPlayer, player);
  player->ServerSlot = self->ServerSlot;
  NetPlayer_SendCommand(vm, player, 0, 0, 0);
}

// Back to the local game exactly as it was saved.
void GameDirector_LeaveOnline(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_LeaveOnline);
  self->ServerSlot = 1;
  self->Online = 0;
  self->ReconnectPending = 0;
  // The disconnect event the stop raises finds online mode off.
  if (api::NetworkManager_get_IsClientMode(vm)) api::NetworkManager_Stop(vm);
  rt::StoreReference(self, self->LocalPlayer, static_cast<scr::NetPlayer*>(nullptr));
  self->PendingStamp = 0;
  self->RetryAttempts = 0;
  self->SnapshotsSeen = 0;
  self->AccountId = 0;
  self->ScreenMode = kScreenOverview;
  ResetLocalState(vm, self);
  GameDirector_LoadGame(vm, self);
  GameDirector_RefreshUi(vm, self);
  SetLabel(vm, self, lit::ConnectionStatusLabelName, lit::OnlineLeftText);
  GameDirector_ShowToast(vm, self, Text(lit::OnlineLeftToast));
}

// A bare connection for development: no online mode, no player, and no
// message when its settings are missing.
void GameDirector_StartDevClient(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_StartDevClient);
  bk::StringObject* token = EnvironmentText(vm, lit::DevTokenVariable);
  if (token == nullptr) token = Text(lit::EmptyText);
  const int64_t port = PortFrom(vm, lit::DevPortVariable, lit::DefaultDevPortText);
  if (token->length < kDevTokenLength || !IsPort(port)) return;
  api::NetworkManager_add_Connected(
      vm, Delegate(vm, ext::NetworkEventDelegate_New, self, meth::GameDirector_OnDevClientConnected));
  if (api::NetworkManager_StartClient(vm, Obj(Text(lit::ServerHostText)), static_cast<uint16_t>(port), Obj(token), 1))
    Log(vm, lit::DevClientStartedLog);
}

void GameDirector_OnDevClientConnected(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_OnDevClientConnected);
  Log(vm, lit::DevClientConnectedLog);
}

int32_t GameDirector_RegisterPlayerPrefab(bk::BkVm& vm) {
  rt::Frame frame(vm, meth::GameDirector_RegisterPlayerPrefab);
  bk::StringObject* text = GameDirector_ReadResourceText(vm, Text(lit::PlayerBlueprintResource));
  if (text == nullptr) return 0;
  return api::Prefab_RegisterFromJsonAt(vm, Obj(Text(lit::PlayerBlueprintName)), Obj(text),
                                        Obj(Text(lit::PlayerBlueprintResource)))
             ? 1
             : 0;
}

bk::StringObject* GameDirector_ReadResourceText(bk::BkVm& vm, bk::StringObject* name) {
  rt::Frame frame(vm, meth::GameDirector_ReadResourceText);
  bk::ArrayObject* bytes = GameDirector_ReadAllBytes(vm, name);
  if (bytes == nullptr) return nullptr;
  const int32_t length = rt::ArrayLength(vm, bytes);
  if (length == 0) return Text(lit::EmptyText);
  bk::Value args[3] = {Obj(bytes), bk::Value::Int32(0), bk::Value::Int32(length)};
  return static_cast<bk::StringObject*>(bk::ValueToObject(rt::CallExternal(vm, ext::Utf8_GetString, args, 3)));
}

// The length is asked first, then the bytes; a resource whose length
// changed between the two is read again, three times at most.
bk::ArrayObject* GameDirector_ReadAllBytes(bk::BkVm& vm, bk::StringObject* name) {
  rt::Frame frame(vm, meth::GameDirector_ReadAllBytes);
  rt::ConcatStrings2(vm, Text(lit::ResourceFolderText), name);
  bk::Value query[3] = {Obj(name), bk::Value::Null(), bk::Value::Int32(0)};
  int64_t n = bk::ValueToInt64(rt::CallExternal(vm, ext::Resources_Read, query, 3));
  for (int32_t attempt = 0; attempt < kMostReads; ++attempt) {
    if (n < 0 || n > 2147483647) return nullptr;
    bk::ArrayObject* bytes = vm.NewArray(bk::kSlotInt32, ext::ResourceByte_Type, static_cast<int32_t>(n));
    bk::Value read[3] = {Obj(name), Obj(bytes), bk::Value::Int32(static_cast<int32_t>(n))};
    const int64_t m = bk::ValueToInt64(rt::CallExternal(vm, ext::Resources_Read, read, 3));
    if (m == n) return bytes;
    n = m;
  }
  return nullptr;
}

}  // namespace orv::bodies
