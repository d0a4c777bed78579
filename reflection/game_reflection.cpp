// The reflection sets of the game's own two behaviours. Neither has editor
// fields or connectable methods; the director carries its value fields
// across a reload, each through its own accessor, the player controller
// carries nothing. The director lists no field by name: after the target
// check every name, a captured field's included, gives false and null.
#include "reflection/component_fields.hpp"

namespace orv::bodies {

ORV_ACCESSED_FIELDS_GameDirector(ORV_REFL_ACCESSOR)

namespace {

const refl::Field kDirectorFields[] = {ORV_CAPTURED_FIELDS_GameDirector(ORV_REFL_CAPTURED_BY_ACCESSOR)};

const refl::Set kDirectorSet{ty::GameDirector, kDirectorFields};
const refl::Set kPlayerControllerSet{ty::PlayerController, {}};

}  // namespace

ORV_REFL_SET_MEMBERS(GameDirector, kDirectorSet)
ORV_REFL_SET_MEMBERS(PlayerController, kPlayerControllerSet)

}  // namespace orv::bodies
