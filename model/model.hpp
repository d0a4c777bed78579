// What every body of the base model shares: the generated views of the
// assembly, the runtime checks, and the few helpers the rules are written in.
#pragma once

#include <cstdint>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "runtime/arrays.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/tables.hpp"

namespace orv::model {

namespace bk = brennik::bkscript;

// A sub-object a rule reads through. A state built by its constructors never
// lacks one; a damaged one raises the script null-reference exception.
template <typename T>
inline T* Checked(bk::BkVm& vm, T* object) {
  return rt::CheckNotNull(vm, object);
}

// A new script object of a model class, its fields zeroed; the caller runs
// its constructor body.
template <typename T>
inline T* NewObject(bk::BkVm& vm) {
  return static_cast<T*>(vm.NewInstance(rt::TypeTable[T::kTypeIndex]));
}

// The model's fixed-length int32 arrays, zeroed.
inline bk::ArrayObject* NewIntArray(bk::BkVm& vm, int32_t count) {
  return vm.NewArray(bk::kSlotInt32, ext::ModelInt32_Type, count);
}

// Checked element access: a missing array raises the null-reference
// exception, an index outside it the index exception.
inline int32_t Elem(bk::BkVm& vm, bk::ArrayObject* array, int32_t index) { return rt::ArrayLoadInt(vm, array, index); }
inline void SetElem(bk::BkVm& vm, bk::ArrayObject* array, int32_t index, int32_t value) {
  rt::ArrayStoreInt(vm, array, index, value);
}

// The model's arithmetic is the script VM's: 32-bit signed, wrapping. Field
// values can come from a save or from the server, so every sum or product of
// a field goes through these instead of the overflowing operators.
constexpr int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
constexpr int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
constexpr int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// Texts of the rules: the empty text allows, any other text is the reason.
inline bk::StringObject* Text(int32_t literal) { return rt::Literal(literal); }
inline bk::StringObject* Allowed() { return rt::Literal(lit::EmptyText); }
inline bool IsAllowed(const bk::StringObject* reason) { return reason == nullptr || reason->length == 0; }

// Facility kinds whose rules differ.
inline constexpr int32_t kHome = 1;
inline constexpr int32_t kFirstClaim = 2;  // claims of sites 1..4 are kinds 2..5
inline constexpr int32_t kLastClaim = 5;
inline constexpr int32_t kKind6 = 6;
inline constexpr int32_t kKind7 = 7;
inline constexpr int32_t kKind8 = 8;
inline constexpr int32_t kBaseLevelUp = 9;
inline constexpr int32_t kMain = 10;
inline constexpr int32_t kMainLevelUp = 11;
inline constexpr int32_t kRateUpgrade = 12;
inline constexpr int32_t kKind13 = 13;
inline constexpr int32_t kFirstLarge = 14;
inline constexpr int32_t kLastLarge = 18;
inline constexpr int32_t kExpansion = 19;

}  // namespace orv::model
