// The checks a body makes before it dereferences, casts, divides or stores a
// reference. The tests are inline; raising is out of line.
#pragma once

#include <cstdint>
#include <limits>

#include "brennik/bkscript/vm.hpp"
#include "runtime/tables.hpp"

namespace orv::rt {

inline constexpr const char* kNullReferenceType = "System.NullReferenceException";
inline constexpr const char* kNullReferenceMessage = "Object reference not set to an instance of an object.";

[[noreturn]] void ThrowNullReference(bk::BkVm& vm);
[[noreturn]] void ThrowDivideByZero(bk::BkVm& vm);
[[noreturn]] void ThrowInvalidCast(bk::BkVm& vm, bk::ObjectHeader* object, int32_t token);

template <typename T>
inline T* CheckNotNull(bk::BkVm& vm, T* p) {
  if (p == nullptr) [[unlikely]]
    ThrowNullReference(vm);
  return p;
}

// Whether the object's type is the target or derives from it.
inline bool IsInstanceOf(const bk::ObjectHeader* object, const bk::RtType* target) {
  for (const bk::RtType* t = object->type; t != nullptr; t = t->parent)
    if (t == target) return true;
  return false;
}

// A cast to a class: null passes, anything not of the class raises.
template <typename T>
inline T* CastTo(bk::BkVm& vm, bk::ObjectHeader* object) {
  if (object == nullptr) return nullptr;
  bk::RtType* target = TypeTable[T::kTypeIndex];
  if (!IsInstanceOf(object, target)) [[unlikely]]
    ThrowInvalidCast(vm, object, target->token);
  return static_cast<T*>(object);
}

// The same walk, giving null instead of raising.
template <typename T>
inline T* As(bk::ObjectHeader* object) {
  if (object == nullptr || !IsInstanceOf(object, TypeTable[T::kTypeIndex])) return nullptr;
  return static_cast<T*>(object);
}

// Integer division and remainder: 0 raises, -1 negates (wrapping) without
// dividing, anything else truncates toward zero.
template <typename I>
inline I Divide(bk::BkVm& vm, I a, I b) {
  if (b == 0) [[unlikely]]
    ThrowDivideByZero(vm);
  if (b == -1) return static_cast<I>(-static_cast<std::make_unsigned_t<I>>(a));
  return a / b;
}

template <typename I>
inline I Remainder(bk::BkVm& vm, I a, I b) {
  if (b == 0) [[unlikely]]
    ThrowDivideByZero(vm);
  if (b == -1) return 0;
  return a % b;
}

// Before a reference store into `owner`: an old object not yet remembered
// is remembered first.
inline void WriteBarrier(bk::ObjectHeader* owner) {
  if (owner != nullptr && owner->oldGeneration != 0 && owner->remembered == 0) [[unlikely]]
    bk::GcRememberSlow(owner);
}

// A reference store into a field of `owner`, barrier first.
template <typename Slot, typename V>
inline void StoreReference(bk::ObjectHeader* owner, Slot*& slot, V* value) {
  WriteBarrier(owner);
  slot = value;
}

}  // namespace orv::rt
