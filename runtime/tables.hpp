// The VM's records, fetched once at registration and addressed by index.
#pragma once

#include <cstdint>

#include "assembly/ids.hpp"
#include "brennik/bkscript/vm.hpp"

namespace orv::rt {

namespace bk = brennik::bkscript;

extern bk::RtField* FieldTable[kFieldCount > 0 ? kFieldCount : 1];
extern bk::RtExternal* ExternalTable[kExternalCount > 0 ? kExternalCount : 1];
extern bk::RtMethod* MethodTable[kMethodCount > 0 ? kMethodCount : 1];
extern bk::RtType* TypeTable[kTypeCount > 0 ? kTypeCount : 1];
extern bk::StringObject* LiteralTable[kLiteralCount > 0 ? kLiteralCount : 1];

// The VM that registered the bodies; null until a registration succeeds.
extern bk::BkVm* CurrentVm;

// One flag per script type: 1 once its static constructor has completed.
extern uint8_t StaticCtorDone[kTypeCount > 0 ? kTypeCount : 1];

inline bk::StringObject* Literal(int32_t index) { return LiteralTable[index]; }

}  // namespace orv::rt
