// What the networked player and the director's online session share: the
// game server's message ids, the delegates bound to script members, and the
// local state's fresh start.
#pragma once

#include <cstdint>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/vm.hpp"

namespace orv::net_player {

// The game server's protocol: one request up, five state messages down.
inline constexpr uint32_t kActionRequest = 0x6E123E38u;
inline constexpr uint32_t kCalendarState = 0x7666A0B6u;
inline constexpr uint32_t kExpeditionState = 0x0479B88Au;
inline constexpr uint32_t kStateSnapshot = 0x900D4DE7u;
inline constexpr uint32_t kSlotState = 0xE0D18374u;
inline constexpr uint32_t kOfflineReportUpdate = 0xC945E546u;

}  // namespace orv::net_player

namespace orv::scr {
struct GameDirector;
}  // namespace orv::scr

namespace orv::bodies {

// A delegate of the type whose constructor is `constructor` (an external),
// bound to `target` and the method record `method`.
brennik::bkscript::Value NewBoundDelegate(brennik::bkscript::BkVm& vm, int32_t constructor,
                                          brennik::bkscript::ObjectHeader* target, int32_t method);

// The avatars, the music and the game state start afresh (a new state, its
// constructor run); the caller says what else the fresh state holds.
void ResetLocalState(brennik::bkscript::BkVm& vm, scr::GameDirector* self);

}  // namespace orv::bodies
