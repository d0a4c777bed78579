/*
 * Turns a failed inline check into a VM exception: null and zero raise fixed texts, a cast passes
 * object and token.
 */
#include "runtime/checks.hpp"

namespace orv::rt {

void ThrowNullReference(bk::BkVm& vm) { vm.Throw(kNullReferenceType, kNullReferenceMessage); }

void ThrowDivideByZero(bk::BkVm& vm) { vm.Throw("System.DivideByZeroException", "Attempted to divide by zero."); }

void ThrowInvalidCast(bk::BkVm& vm, bk::ObjectHeader* object, int32_t token) { vm.ThrowCast(object, token); }

}  // namespace orv::rt
