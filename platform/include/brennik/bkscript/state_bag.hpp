// The engine's state bag: named values that carry a script object's state
// across a script reload. A bag keeps its entries in a VM dictionary held by
// the bag object's own reference field "Entries" (made on the first store),
// so the entries live exactly as long as the bag and the collector traces
// them like any other field.
//
// The script library's typed look-ups are base-library members called with
// three arguments (the bag, the key text, a managed pointer to the local):
// each answers 1 and writes the local when the key holds a box of its own
// type, else 0 and leaves the local. A null bag raises the null-reference
// exception; a bag without the entries field is refused.
#pragma once

#include <cstdint>
#include <string_view>

#include "brennik/bkscript/api_types.hpp"
#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"

namespace brennik::bkscript {

inline constexpr const char* kStateBagTryGetInt32 =
    "Brennik.StateBag::TryGet<System.Int32>(Brennik.StateBag,System.String,System.Int32&)";
inline constexpr const char* kStateBagTryGetUInt32 =
    "Brennik.StateBag::TryGet<System.UInt32>(Brennik.StateBag,System.String,System.UInt32&)";
inline constexpr const char* kStateBagTryGetInt64 =
    "Brennik.StateBag::TryGet<System.Int64>(Brennik.StateBag,System.String,System.Int64&)";
inline constexpr const char* kStateBagTryGetSingle =
    "Brennik.StateBag::TryGet<System.Single>(Brennik.StateBag,System.String,System.Single&)";
inline constexpr const char* kStateBagTryGetDouble =
    "Brennik.StateBag::TryGet<System.Double>(Brennik.StateBag,System.String,System.Double&)";
inline constexpr const char* kStateBagTryGetBoolean =
    "Brennik.StateBag::TryGet<System.Boolean>(Brennik.StateBag,System.String,System.Boolean&)";
inline constexpr const char* kStateBagTryGetVec3 =
    "Brennik.StateBag::TryGet<Brennik.Vec3>(Brennik.StateBag,System.String,Brennik.Vec3&)";

// The typed look-up of that external name, or null.
BaseLibraryFn FindStateBagMember(std::string_view name);

// The engine's own view of a bag (the reload, tests): the number of entries
// and one entry's value by key. A bag that never had an entry is empty.
int32_t StateBagCount(BkVm& vm, ObjectHeader* bag);
bool StateBagFind(BkVm& vm, ObjectHeader* bag, std::string_view key, Value* value);

}  // namespace brennik::bkscript

namespace brennik::bkscript::api {

// Stores the entry under the key text, replacing an earlier one; the value
// is a box, a text or null. A null bag raises the null-reference exception.
void StateBag_Set(BkVm& vm, Self bag, Value key, Value value);
// The text look-up: true with the entry's value when the key is present
// (the type argument names the text type and is not otherwise read).
bool StateBag_TryGet(BkVm& vm, TypeArg type, Self bag, Value key, Value* value);

}  // namespace brennik::bkscript::api
