// The networked player's reflection set. Every value field that the game
// server's messages fill is an editor field the player declares itself,
// stored in place and carried across a reload under its own name, in the
// order the class declares them; the four arrays, the command delegate and
// the offline report are neither listed nor carried. None of these fields
// holds a secret: the join token and the account's credential live in the
// sign-in records and the session, never in the player. Its one connectable
// method sends an action request for the server slot the player is in.
#include "assembly/bodies.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "reflection/component_fields.hpp"

namespace orv::bodies {

namespace {

using bk::Value;

// The fields the constructor starts elsewhere than at zero or false, with
// the text each starts at.
struct StartText {
  int32_t key;
  int32_t text;
};
constexpr StartText kStartTexts[] = {
    {lit::NetPlayerKey_LocationJobTimer, lit::NetPlayerJobTimerDefaultText},
    {lit::NetPlayerKey_ServerSlot, lit::KitOneText},
    {lit::NetPlayerKey_CurrentSlot, lit::KitOneText},
    {lit::NetPlayerKey_SlotCount, lit::KitOneText},
    {lit::NetPlayerKey_DateCode, lit::NetPlayerDateCodeDefaultText},
};

constexpr int32_t DefaultText(int32_t key, refl::Kind kind) {
  for (const StartText& s : kStartTexts)
    if (s.key == key) return s.text;
  return kind == refl::Kind::kBool ? lit::KitFalseText : lit::KitZeroText;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define ORV_NET_PLAYER_EDITOR(Class, Name, K, key) \
  ORV_REFL_EDITOR(Class, Class, Name, K, DefaultText(key, ORV_REFL_KIND_##K)),
const refl::Field kFields[] = {ORV_CAPTURED_FIELDS_NetPlayer(ORV_NET_PLAYER_EDITOR)};
#undef ORV_NET_PLAYER_EDITOR
#pragma GCC diagnostic pop

// The stamp, the action code and its argument, in the order the request
// carries them.
const refl::Param kSendCommandParams[] = {refl::Param::kLong, refl::Param::kInt, refl::Param::kInt};
const refl::Method kMethods[] = {
    {lit::ConnectableSendCommand, kSendCommandParams,
     [](bk::BkVm& vm, bk::ObjectHeader* t, const Value* a) {
       NetPlayer_SendCommand(vm, static_cast<scr::NetPlayer*>(t), bk::ValueToInt64(a[0]), bk::ValueToInt32(a[1]),
                             bk::ValueToInt32(a[2]));
     }},
};

const refl::Set kNetPlayerSet{ty::NetPlayer, kFields, kMethods};

}  // namespace

ORV_REFL_SET_MEMBERS(NetPlayer, kNetPlayerSet)
ORV_REFL_SIGNAL_MEMBERS(NetPlayer, kNetPlayerSet)

}  // namespace orv::bodies
