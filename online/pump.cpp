// The connection pump: once a frame it hands a fresh join token from the
// sign-in panel to the join, runs the open panel and the online/offline
// button, watches a joining or connected client for silence and counts the
// reconnect attempts down after a lost connection.
#include "director/director.hpp"

namespace orv::bodies {

using namespace orv::director;

namespace {

// A silent server: no state for this client's slot within this many seconds
// of the join or of the last state counts as a lost connection.
constexpr float kWatchdogSeconds = 10.0f;
// A refresh sign-in that failed and asked for another try waits this long.
constexpr float kRequestedRetryDelay = 5.0f;
constexpr int32_t kMostRetries = 4;

}  // namespace

// True: the frame is consumed and the director's update ends here.
int32_t GameDirector_UpdateOnline(bk::BkVm& vm, scr::GameDirector* self, double seconds) {
  rt::Frame frame(vm, meth::GameDirector_UpdateOnline);
  scr::LoginPanel* panel = Checked(vm, self->Login);

  // The sign-in writes the account id before the token, so a token always
  // comes with its id. It is taken once: the field is emptied before the join.
  bk::StringObject* token = Checked(vm, panel->JoinToken);
  if (token->length > 0) {
    rt::StoreReference(panel, panel->JoinToken, rt::Literal(lit::EmptyText));
    GameDirector_JoinServer(vm, self, token, panel->AccountId);
  }

  // An open panel means the player is signing in again: online play ends.
  if (panel->IsOpen) {
    if (self->Online) GameDirector_LeaveOnline(vm, self);
    LoginPanel_UpdateForm(vm, panel);
    return 1;
  }

  // The click that toggled online play must not also act on the map.
  if (LoginPanel_IsOnlineButtonPressed(vm, panel)) {
    self->PrimaryHeld = 0;
    self->OrbitPressed = 0;
    if (self->Online) {
      LoginPanel_Reset(vm, panel);
      GameDirector_LeaveOnline(vm, self);
    } else {
      LoginPanel_Show(vm, panel, rt::Literal(lit::EmptyText));
    }
    return 1;
  }

  if (!self->Online) return 0;

  // Joining or connected: the watchdog runs also while states arrive, which
  // reset it.
  if (!self->ReconnectPending) {
    self->ConnectWatchdog = static_cast<float>(self->ConnectWatchdog + seconds);
    if (self->ConnectWatchdog > kWatchdogSeconds) GameDirector_OnDisconnected(vm, self);
    return 0;
  }

  // Without a stored credential there is nothing to retry with, and while a
  // sign-in runs its answer is awaited: no countdown in either case.
  if (!LoginPanel_HasStoredCredential(vm, panel) || panel->Busy) return 0;
  if (panel->RetryRequested) {
    panel->RetryRequested = 0;
    self->RetryDelay = kRequestedRetryDelay;
  }
  self->RetryDelay = static_cast<float>(self->RetryDelay - seconds);
  if (self->RetryDelay > 0.0f) return 0;

  if (self->RetryAttempts >= kMostRetries) {
    LoginPanel_Reset(vm, panel);
    GameDirector_LeaveOnline(vm, self);
    LoginPanel_Show(vm, panel, rt::Literal(lit::RetryGiveUpText));
    return 1;
  }
  self->RetryAttempts += 1;
  GameDirector_SetLabelText(
      vm, self, Text(lit::ToastLabelName),
      rt::ConcatStrings3(vm, Text(lit::RetryToastPrefix), NumberText(vm, self->RetryAttempts), Text(lit::RetryToastSuffix)));
  // The fresh token comes back through the panel on a later frame.
  LoginPanel_RetrySignIn(vm, panel);
  return 0;
}

}  // namespace orv::bodies
