// Online, the server holds the game: a player action becomes a request to
// it, at most one in flight, and the state it sends back is the game.
#include "director/director.hpp"
#include "online/net_player.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;

namespace {

void SetStatus(bk::BkVm& vm, scr::GameDirector* self, int32_t text) {
  GameDirector_SetLabelText(vm, self, Text(lit::ConnectionStatusLabelName), Text(text));
}

}  // namespace

// Only in the slot the client mirrors, and only once the server's state for
// it is here: an action based on no state would be answered against a state
// the player never saw. A stamp of 0 holds nothing pending (0 means none),
// so its answer is never shown.
void GameDirector_SendAction(bk::BkVm& vm, scr::GameDirector* self, int32_t code, int32_t argument) {
  rt::Frame frame(vm, meth::GameDirector_SendAction);
  scr::NetPlayer* player = self->LocalPlayer;
  if (player == nullptr || self->SnapshotsSeen == 0 ||
      Checked(vm, Checked(vm, self->State)->Expedition)->ServerSlot != self->ServerSlot) {
    GameDirector_ShowToast(vm, self, Text(lit::NotConnectedText));
    return;
  }
  if (self->PendingStamp != 0) {
    GameDirector_ShowToast(vm, self, Text(lit::ActionStillPendingText));
    return;
  }
  self->PendingStamp = static_cast<uint64_t>(player->StateStamp);
  self->PendingCode = code;
  self->PendingArg = argument;
  SetStatus(vm, self, lit::ConnectionStatusSendingText);
  self->PollTimer = 0.0f;
  NetPlayer_SendCommand(vm, player, static_cast<int64_t>(self->PendingStamp), code, argument);
}

}  // namespace orv::bodies
