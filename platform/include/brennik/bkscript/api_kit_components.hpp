// The engine side of the kit components that carry their own settings: the
// initial values their constructors give, and the text form of a data asset.
#pragma once

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

// Where a new navigation agent's target lies, and a new projectile's vector
// points: both start alike.
inline constexpr Vec3 kKitInitialTargetPosition{0.0f, 0.0f, 1.0f};

// Gives a freshly made component the engine's initial values of the
// settings that its class and its kit bases declare; fields the engine
// keeps no value for stay as allocated.
void KitComponent_SetInitialValues(BkVm& vm, Self self);

// A data asset as text: the name it was parsed from, the empty text for
// none. The result holds a text whenever the value is an asset or null.
Value ScriptFieldParse_FormatDataAsset(BkVm& vm, Value asset);

// The asset a text names: a new asset of the requested data-asset type
// carrying the text as its name; no object (the empty value) for a null or
// empty text, or a type that is no data asset.
Value ScriptFieldParse_DataAsset(BkVm& vm, TypeArg type, Value text);

}  // namespace brennik::bkscript::api
