// The networked player: the handlers of the game server's messages, which
// keep the values of the last message of each kind in plain fields, and the
// one request the client sends. Each handler reads its whole message before
// it keeps anything, so a message that ends early (the reader raises) leaves
// every field as it was. The snapshot's counter is written last: the mirror
// compares it and then reads everything else.
#include "director/director.hpp"
#include "online/net_player.hpp"
#include "runtime/calls.hpp"
#include "runtime/values.hpp"

namespace orv::bodies {

namespace api = brennik::bkscript::api;
using namespace orv::director;

namespace {

// The null reference form: callers here pass `self` or a literal text, so no check is made before
// wrapping.
bk::Value Obj(const void* o) { return bk::Value::Object(o); }

// The null check comes before the first read, so a handler called without a reader raises while
// the player's fields are still untouched.
api::Self Reader(bk::BkVm& vm, bk::ObjectHeader* reader) { return api::Self{rt::CheckNotNull(vm, reader)}; }
int32_t Int(bk::BkVm& vm, api::Self r) { return api::NetMessageReader_ReadInt32(vm, r); }
// Stamps travel as unsigned 64-bit values but are kept signed. The cast keeps the bit pattern, so
// a stamp of -1 goes out as 18446744073709551615 and comes back here as -1.
int64_t Stamp(bk::BkVm& vm, api::Self r) { return static_cast<int64_t>(api::NetMessageReader_ReadUInt64(vm, r)); }
// Turns the message's bool into exactly 0 or 1, so that flags can sit in the same int32 array as
// the numbers around them.
int32_t Flag(bk::BkVm& vm, api::Self r) { return api::NetMessageReader_ReadBool(vm, r) ? 1 : 0; }

// Ten values of a message into elements 1 to 10; element 0 stays unwritten.
void StoreTen(bk::BkVm& vm, bk::ArrayObject* array, const int32_t (&values)[10]) {
  // values[0] lands in element 1 and values[9] in element 10, so the target array needs a length
  // of at least 11.
  for (int32_t i = 0; i < 10; ++i) rt::ArrayStoreInt(vm, array, i + 1, values[i]);
}

// Length counts element 0 too, so an array used from 1 to 10 is asked for with 11.
bk::ArrayObject* NewArrayOf(bk::BkVm& vm, int32_t length) { return vm.NewArray(bk::kSlotInt32, ext::ModelInt32_Type, length); }

}  // namespace

// Builds the delegate by calling its external constructor with two arguments, the target object
// and the method id widened to 64 bits. The constructor id decides the delegate's type, so it must
// suit the signature of the method that is bound.
bk::Value NewBoundDelegate(bk::BkVm& vm, int32_t constructor, bk::ObjectHeader* target, int32_t method) {
  bk::Value args[2] = {rt::ObjectToValue(target), bk::Value::Int64(method)};
  return rt::CallExternal(vm, constructor, args, 2, true);
}

// Gives the player usable values before any message has arrived: slot 1 of 1, a starting date code
// and arrays of the sizes the appliers write to. The appliers store into these arrays and never
// create them, so the lengths here must follow the highest index used there.
void NetPlayer_ctor(bk::BkVm& vm, scr::NetPlayer* self) {
  rt::Frame frame(vm, meth::NetPlayer_ctor);
  self->LocationJobTimer = -1;
  self->ServerSlot = 1;
  self->CurrentSlot = 1;
  self->SlotCount = 1;
  self->DateCode = 10201;
  // Eleven elements because StoreTen fills 1 to 10.
  rt::StoreReference(self, self->LocationValues, NewArrayOf(vm, 11));
  // Unlike its neighbours this array is used from element 0, so three elements hold the three
  // queue entries.
  rt::StoreReference(self, self->BuildQueue, NewArrayOf(vm, 3));
  // Five elements for four levels, since the snapshot writes elements 1 to 4.
  rt::StoreReference(self, self->SiteLevels, NewArrayOf(vm, 5));
  rt::StoreReference(self, self->CalendarValues, NewArrayOf(vm, 11));
  auto* report = NewObject<scr::OfflineReport>(vm);
  OfflineReport_ctor(vm, report);
  rt::StoreReference(self, self->OfflineReport, report);
  // The base constructor runs last, so the fields above already hold their starting values while
  // it works.
  NetworkBehaviour_ctor(vm, self);
}

// Ties each message id to the method that reads it. The base class registers its own handlers
// first; then come the one request the server handles and the five state messages the client
// handles, all bound to this player.
void NetPlayer_RegisterRpcHandlers(bk::BkVm& vm, scr::NetPlayer* self, bk::ObjectHeader* registrar) {
  rt::Frame frame(vm, meth::NetPlayer_RegisterRpcHandlers);
  NetworkBehaviour_RegisterRpcHandlers(vm, self, registrar);
  const api::Self identity{rt::CheckNotNull(vm, registrar)};
  api::NetworkIdentity_RegisterServerRpcHandler(
      vm, identity, net_player::kActionRequest, Obj(Text(lit::ActionRequestHandlerName)),
      NewBoundDelegate(vm, ext::RpcHandlerDelegate_New, self, meth::NetPlayer_OnActionRequest), true);
  // Each row pairs an id with its reading method. A further state message needs a row here as well
  // as its own On and Apply methods, and a row with the wrong method would read the values in the
  // wrong layout.
  const struct {
    uint32_t id;
    int32_t handler;
  } clients[] = {
      {net_player::kCalendarState, meth::NetPlayer_OnCalendarState},
      {net_player::kExpeditionState, meth::NetPlayer_OnExpeditionState},
      {net_player::kStateSnapshot, meth::NetPlayer_OnStateSnapshot},
      {net_player::kSlotState, meth::NetPlayer_OnSlotState},
      {net_player::kOfflineReportUpdate, meth::NetPlayer_OnOfflineReportUpdate},
  };
  for (const auto& c : clients)
    api::NetworkIdentity_RegisterClientRpcHandler(vm, identity, c.id,
                                                  NewBoundDelegate(vm, ext::RpcHandlerDelegate_New, self, c.handler));
}

// Adds the slot to a command: it takes the current ServerSlot, which is 1 until ApplyActionRequest
// stores another, so callers give only the stamp, code and argument.
void NetPlayer_SendCommand(bk::BkVm& vm, scr::NetPlayer* self, int64_t stamp, int32_t code, int32_t argument) {
  rt::Frame frame(vm, meth::NetPlayer_SendCommand);
  NetPlayer_SendActionRequest(vm, self, stamp, code, argument, self->ServerSlot);
}

// Packs the request into a closure and hands the network manager two delegates over it, one that
// applies the request locally and one that writes it into a message. Both read the same closure,
// so the two routes carry the same values.
void NetPlayer_SendActionRequest(bk::BkVm& vm, scr::NetPlayer* self, int64_t stamp, int32_t code, int32_t argument,
                                 int32_t slot) {
  rt::Frame frame(vm, meth::NetPlayer_SendActionRequest);
  auto* closure = NewObject<scr::ActionSendClosure>(vm);
  ActionSendClosure_ctor(vm, closure);
  rt::StoreReference(closure, closure->Player, self);
  // The values are copied at the time of the call, so a later change of ServerSlot does not alter
  // a request already made.
  closure->Stamp = stamp;
  closure->Code = code;
  closure->Argument = argument;
  closure->Slot = slot;
  const bk::Value local = NewBoundDelegate(vm, ext::LocalInvokeDelegate_New, closure, meth::ActionSendClosure_InvokeLocal);
  const bk::Value writer = NewBoundDelegate(vm, ext::MessageWriterDelegate_New, closure, meth::ActionSendClosure_Write);
  api::NetworkManager_SendServerRpc(vm, Obj(self), net_player::kActionRequest, true, local, writer);
}

void ActionSendClosure_ctor(bk::BkVm& vm, scr::ActionSendClosure* self) {
  rt::Frame frame(vm, meth::ActionSendClosure_ctor);
  (void)self;
}

// The local route: it skips the writing and reading and goes straight to the applier that
// OnActionRequest also ends in, so a request has the same effect either way.
void ActionSendClosure_InvokeLocal(bk::BkVm& vm, scr::ActionSendClosure* self) {
  rt::Frame frame(vm, meth::ActionSendClosure_InvokeLocal);
  NetPlayer_ApplyActionRequest(vm, Checked(vm, self->Player), self->Stamp, self->Code, self->Argument, self->Slot);
}

void ActionSendClosure_Write(bk::BkVm& vm, scr::ActionSendClosure* self, bk::ObjectHeader* writer) {
  rt::Frame frame(vm, meth::ActionSendClosure_Write);
  const api::Self w{rt::CheckNotNull(vm, writer)};
  // The order and widths must mirror OnActionRequest: a 64-bit stamp, then code, argument and slot
  // as 32-bit values. A change on one side alone would make the other read shifted values.
  api::NetMessageWriter_WriteUInt64(vm, w, static_cast<uint64_t>(self->Stamp));
  api::NetMessageWriter_WriteInt32(vm, w, self->Code);
  api::NetMessageWriter_WriteInt32(vm, w, self->Argument);
  api::NetMessageWriter_WriteInt32(vm, w, self->Slot);
}

// ---- the handlers ----

void NetPlayer_OnActionRequest(bk::BkVm& vm, scr::NetPlayer* self, bk::ObjectHeader* reader) {
  rt::Frame frame(vm, meth::NetPlayer_OnActionRequest);
  const api::Self r = Reader(vm, reader);
  // Each value is read in its own statement because C++ does not fix the order in which call
  // arguments are evaluated; reads placed inside the call below could happen in another order than
  // the message has.
  const int64_t stamp = Stamp(vm, r);
  const int32_t code = Int(vm, r);
  const int32_t argument = Int(vm, r);
  const int32_t slot = Int(vm, r);
  NetPlayer_ApplyActionRequest(vm, self, stamp, code, argument, slot);
}

void NetPlayer_OnStateSnapshot(bk::BkVm& vm, scr::NetPlayer* self, bk::ObjectHeader* reader) {
  rt::Frame frame(vm, meth::NetPlayer_OnStateSnapshot);
  const api::Self r = Reader(vm, reader);
  const int64_t f1 = Stamp(vm, r);
  // Indexes follow the field numbers of ApplySnapshot, so elements 0 and 1 stay unused: field 1 is
  // the 64-bit stamp and is kept apart.
  int32_t f[33] = {};
  // Fields 5, 18 and 23 are bools in the message, the other 28 are 32-bit integers. Reading one of
  // them with the wrong kind would misplace every field after it.
  for (int32_t n = 2; n <= 32; ++n) f[n] = n == 5 || n == 18 || n == 23 ? Flag(vm, r) : Int(vm, r);
  NetPlayer_ApplySnapshot(vm, self, f1, f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14],
                          f[15], f[16], f[17], f[18], f[19], f[20], f[21], f[22], f[23], f[24], f[25], f[26], f[27], f[28],
                          f[29], f[30], f[31], f[32]);
}

void NetPlayer_OnExpeditionState(bk::BkVm& vm, scr::NetPlayer* self, bk::ObjectHeader* reader) {
  rt::Frame frame(vm, meth::NetPlayer_OnExpeditionState);
  const api::Self r = Reader(vm, reader);
  int32_t f[10] = {};
  // Nine integers come before the 64-bit stamp and one more after it, so the last one cannot be
  // part of the loop.
  for (int32_t n = 1; n <= 9; ++n) f[n] = Int(vm, r);
  const int64_t ack = Stamp(vm, r);
  const int32_t boundTargetTime = Int(vm, r);
  NetPlayer_ApplyExpeditionState(vm, self, f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], ack, boundTargetTime);
}

void NetPlayer_OnSlotState(bk::BkVm& vm, scr::NetPlayer* self, bk::ObjectHeader* reader) {
  rt::Frame frame(vm, meth::NetPlayer_OnSlotState);
  const api::Self r = Reader(vm, reader);
  int32_t f[15] = {};
  // Values 1 to 4 are the slot fields and 5 to 14 become elements 1 to 10 of LocationValues; value
  // 7, for example, ends in element 3.
  for (int32_t n = 1; n <= 14; ++n) f[n] = Int(vm, r);
  NetPlayer_ApplySlotState(vm, self, f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14]);
}

void NetPlayer_OnCalendarState(bk::BkVm& vm, scr::NetPlayer* self, bk::ObjectHeader* reader) {
  rt::Frame frame(vm, meth::NetPlayer_OnCalendarState);
  const api::Self r = Reader(vm, reader);
  int32_t f[13] = {};
  // Two values for the date, then ten that become elements 1 to 10 of CalendarValues, so value 3
  // goes to element 1 and value 12 to element 10.
  for (int32_t n = 1; n <= 12; ++n) f[n] = Int(vm, r);
  NetPlayer_ApplyCalendarState(vm, self, f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12]);
}

void NetPlayer_OnOfflineReportUpdate(bk::BkVm& vm, scr::NetPlayer* self, bk::ObjectHeader* reader) {
  rt::Frame frame(vm, meth::NetPlayer_OnOfflineReportUpdate);
  const api::Self r = Reader(vm, reader);
  int32_t f[19] = {};
  // Eight single values, then the ten deltas as values 9 to 18.
  for (int32_t n = 1; n <= 18; ++n) f[n] = Int(vm, r);
  NetPlayer_ApplyOfflineReportUpdate(vm, self, f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12],
                                     f[13], f[14], f[15], f[16], f[17], f[18]);
}

// ---- the appliers ----

// The server's side of a request; a client never sets the handler, so for
// it a request only names the slot.
void NetPlayer_ApplyActionRequest(bk::BkVm& vm, scr::NetPlayer* self, int64_t stamp, int32_t code, int32_t argument,
                                  int32_t slot) {
  rt::Frame frame(vm, meth::NetPlayer_ApplyActionRequest);
  // Stored before the handler runs. The slot is not among the handler's arguments, so ServerSlot
  // is where the handler can find the slot this request belongs to.
  self->ServerSlot = slot;
  if (self->CommandHandler == nullptr) return;
  // The sender is asked for while the request is being handled, and only when there is a handler
  // to receive it.
  const uint64_t sender = api::NetworkManager_get_CurrentRpcSenderId(vm);
  bk::Value args[4] = {bk::Value::Int64(static_cast<int64_t>(sender)), bk::Value::Int64(stamp), bk::Value::Int32(code),
                       bk::Value::Int32(argument)};
  vm.InvokeDelegate(self->CommandHandler, args, 4);
}

// Signed 32-bit division and remainder throughout: truncated toward zero,
// the remainder with the sign of the dividend. Fields 1 to 27, then 31 and
// 32, then the queue; within a field the remainder first, then the
// quotients from the smallest divisor up.
void NetPlayer_ApplySnapshot(bk::BkVm& vm, scr::NetPlayer* self, int64_t f1, int32_t f2, int32_t f3, int32_t f4, int32_t f5,
                             int32_t f6, int32_t f7, int32_t f8, int32_t f9, int32_t f10, int32_t f11, int32_t f12,
                             int32_t f13, int32_t f14, int32_t f15, int32_t f16, int32_t f17, int32_t f18, int32_t f19,
                             int32_t f20, int32_t f21, int32_t f22, int32_t f23, int32_t f24, int32_t f25, int32_t f26,
                             int32_t f27, int32_t f28, int32_t f29, int32_t f30, int32_t f31, int32_t f32) {
  rt::Frame frame(vm, meth::NetPlayer_ApplySnapshot);
  self->StateStamp = f1;
  // Several fields share one integer: the remainder gives the low part and the quotient the rest.
  // With f2 = 5000, MainStock is 904 and Kind17Word is 4. A negative f2 of -1 would give -1 and 0,
  // so a bit mask and shift would not be an equal replacement.
  self->MainStock = f2 % 1024;
  self->Kind17Word = f2 / 1024;
  self->BaseLevel = f3 % 8;
  self->Kind14Word = f3 / 8;
  self->LevelUpWork = f4 % 64;
  self->DemolitionWord = f4 / 64;
  // Compared with zero rather than copied, so the field holds 0 or 1 for any caller of this
  // method.
  self->Paused = f5 != 0 ? 1 : 0;
  self->ActionResult = f6;
  self->HomeTile = f7 % 8192;
  self->BaseTile = f7 / 8192;
  self->HomeWork = f8 % 8;
  self->Kind18Word = f8 / 8;
  self->SiteSeed = f9 % 131072;
  self->TaskWord = f9 / 131072;
  const int32_t levels[4] = {f10, f11, f12, f13};
  // The four levels go to elements 1 to 4; element 0 is not written.
  for (int32_t i = 0; i < 4; ++i) rt::ArrayStoreInt(vm, self->SiteLevels, i + 1, levels[i]);
  self->Worker0Site = f14 % 8;
  self->Kind15Word = f14 / 8;
  // Each divisor is the one before times the range of the part before: 16, 16*32 = 512, 512*16 =
  // 8192, 8192*32 = 262144, 262144*16 = 4194304. For f15 = 8709203 this gives work 3, job 5 with
  // work 2, job 7 with work 1, and a top part of 2, which makes three workers.
  self->Worker0SiteWork = f15 % 16;
  self->Worker1Job = f15 / 16 % 32;
  self->Worker1Work = f15 / 512 % 16;
  self->Worker2Job = f15 / 8192 % 32;
  self->Worker2Work = f15 / 262144 % 16;
  // The count is sent less one, so a top part of 0 means one worker.
  self->WorkerCount = f15 / 4194304 + 1;
  self->Kind6Tile = f16;
  self->Kind6Work = f17;
  self->Kind6Paused = f18 != 0 ? 1 : 0;
  self->Kind6Stock = f19;
  self->Kind6Step = f20 % 2;
  self->BaseCoreWord = f20 / 2;
  // Tiles take the range 0 to 8191 of a non-negative word: f21 = 20000 gives tile 3616 and a
  // FleetWord of 2.
  self->Kind7Tile = f21 % 8192;
  self->FleetWord = f21 / 8192;
  self->Kind7Work = f22;
  self->Kind7Paused = f23 != 0 ? 1 : 0;
  self->Kind7Stock = f24;
  self->Kind7Step = f25 % 4;
  self->Kind13Word = f25 / 4;
  self->Kind8Tile = f26 % 8192;
  self->Kind16Word = f26 / 8192;
  // Seven parts in one integer, with ranges 16, 2, 64, 4, 4, 4 and the rest. For f27 = 635861 they
  // are 5, 1, 30, 2, 1, 3 and 4. Widening one part means changing every divisor after it, here and
  // in the sender.
  self->Kind8Work = f27 % 16;
  self->Kind14And15Turn = f27 / 16 % 2;
  self->UpkeepMinutes = f27 / 32 % 64;
  self->UpkeepPayments = f27 / 2048 % 4;
  self->AutomationPhase = f27 / 8192 % 4;
  self->StorageTier = f27 / 32768 % 4;
  self->MapTierWord = f27 / 131072;
  self->MainFacilityTile = f31 % 8192;
  // The level is sent less one and so runs from 1 to 8 for non-negative input. With f31 = 344164
  // the tile is 100, the level 3 and the level-up work 5.
  self->MainFacilityLevel = f31 / 8192 % 8 + 1;
  self->MainFacilityLevelUpWork = f31 / 65536;
  self->MainFacilityWord = f32;
  const int32_t queue[3] = {f28, f29, f30};
  // The queue is stored from element 0, unlike SiteLevels above, so f28 is its first entry.
  for (int32_t i = 0; i < 3; ++i) rt::ArrayStoreInt(vm, self->BuildQueue, i, queue[i]);
  // Counts applied snapshots, not changes: a snapshot with the same values as the last one still
  // raises it.
  self->SnapshotCounter += 1;
}

void NetPlayer_ApplyExpeditionState(bk::BkVm& vm, scr::NetPlayer* self, int32_t activityWord, int32_t unlockedLocations,
                                    int32_t doneMask, int32_t oneTimeUnlock, int32_t expeditionStage, int32_t homeStage,
                                    int32_t locationJobTimer, int32_t locationStatesWord, int32_t boundTarget,
                                    int64_t ackStamp, int32_t boundTargetTime) {
  rt::Frame frame(vm, meth::NetPlayer_ApplyExpeditionState);
  // Words such as this one are kept packed as they arrived; nothing is split here, in contrast to
  // the snapshot.
  self->ActivityWord = activityWord;
  self->UnlockedLocations = unlockedLocations;
  self->DoneMask = doneMask;
  self->OneTimeUnlock = oneTimeUnlock;
  self->ExpeditionStage = expeditionStage;
  self->HomeStage = homeStage;
  self->LocationJobTimer = locationJobTimer;
  self->LocationStatesWord = locationStatesWord;
  self->BoundTarget = boundTarget;
  self->AckStamp = ackStamp;
  self->BoundTargetTime = boundTargetTime;
}

void NetPlayer_ApplySlotState(bk::BkVm& vm, scr::NetPlayer* self, int32_t currentSlot, int32_t slotCount,
                              int32_t expeditionMode, int32_t cargo, int32_t v1, int32_t v2, int32_t v3, int32_t v4,
                              int32_t v5, int32_t v6, int32_t v7, int32_t v8, int32_t v9, int32_t v10) {
  rt::Frame frame(vm, meth::NetPlayer_ApplySlotState);
  // CurrentSlot is what the server reports. ServerSlot, which SendCommand puts into requests, is a
  // separate field and is not changed here.
  self->CurrentSlot = currentSlot;
  self->SlotCount = slotCount;
  self->ExpeditionMode = expeditionMode;
  self->Cargo = cargo;
  StoreTen(vm, self->LocationValues, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10});
}

void NetPlayer_ApplyCalendarState(bk::BkVm& vm, scr::NetPlayer* self, int32_t dateCode, int32_t dayCountdown, int32_t v1,
                                  int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6, int32_t v7, int32_t v8,
                                  int32_t v9, int32_t v10) {
  rt::Frame frame(vm, meth::NetPlayer_ApplyCalendarState);
  self->DateCode = dateCode;
  self->DayCountdown = dayCountdown;
  // The array made in the constructor is overwritten in place, so whoever holds a reference to it
  // sees the new values.
  StoreTen(vm, self->CalendarValues, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10});
}

// A fresh report each time: the director may hold the previous one, which
// must stay as it was.
void NetPlayer_ApplyOfflineReportUpdate(bk::BkVm& vm, scr::NetPlayer* self, int32_t secondsAway, int32_t kind17Delta,
                                        int32_t kind18Delta, int32_t upkeepState, int32_t idleKinds,
                                        int32_t baseLevelDelta, int32_t mainFacilityLevelDelta, int32_t optionFinished,
                                        int32_t d0, int32_t d1, int32_t d2, int32_t d3, int32_t d4, int32_t d5,
                                        int32_t d6, int32_t d7, int32_t d8, int32_t d9) {
  rt::Frame frame(vm, meth::NetPlayer_ApplyOfflineReportUpdate);
  auto* report = NewObject<scr::OfflineReport>(vm);
  // The constructor must run before the deltas are stored below, because this method fills the
  // report's Deltas array without creating it.
  OfflineReport_ctor(vm, report);
  // The player points to the new report before its values are filled in; all of them are written
  // before this method returns.
  rt::StoreReference(self, self->OfflineReport, report);
  report->SecondsAway = secondsAway;
  report->Kind17LevelDelta = kind17Delta;
  report->Kind18CountDelta = kind18Delta;
  report->UpkeepState = upkeepState;
  report->IdleKindsMask = idleKinds;
  report->BaseLevelDelta = baseLevelDelta;
  report->MainFacilityLevelDelta = mainFacilityLevelDelta;
  report->OptionFinished = optionFinished;
  const int32_t deltas[10] = {d0, d1, d2, d3, d4, d5, d6, d7, d8, d9};
  // The deltas start at element 0, so StoreTen, which starts at 1, does not fit here.
  for (int32_t i = 0; i < 10; ++i) rt::ArrayStoreInt(vm, report->Deltas, i, deltas[i]);
}

// Nothing advances with time in this class: the fields change when a message or a request is
// applied, and both arguments go unused.
void NetPlayer_Update(bk::BkVm& vm, scr::NetPlayer* self, rt::Float32 seconds) {
  rt::Frame frame(vm, meth::NetPlayer_Update);
  (void)self;
  (void)seconds;
}

}  // namespace orv::bodies
