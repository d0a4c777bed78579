// Calls out of a body: through method records, into the base library, and
// through delegates.
#pragma once

#include <cstdint>

#include "brennik/bkscript/vm.hpp"
#include "runtime/checks.hpp"
#include "runtime/invoker.hpp"
#include "runtime/tables.hpp"

namespace orv::rt {

inline bk::RtExternal* ExternalRecord(int32_t token) { return ExternalTable[token & ~bk::kExternalBit]; }

// A method without a native body of its own: its invoker when it has one,
// else the VM runs it.
inline bk::Value CallThroughRecord(bk::BkVm& vm, int32_t method, bk::Value* args, int32_t count) {
  bk::RtMethod* record = MethodTable[method];
  if (record->invoker == nullptr) return vm.CallResolved(record, args, count, false);
  if (!record->IsStatic() && (count < 1 || UnboxObjectArgument(args[0]) == nullptr)) ThrowNullReference(vm);
  bk::Value result;
  record->invoker(vm, args, count, &result);
  return result;
}

// A member reached through its method record with its object as the only
// argument: the way a body calls a member that has no body yet, or one the
// VM must dispatch.
inline bk::Value CallOnRecord(bk::BkVm& vm, int32_t method, const void* self) {
  bk::Value arg = bk::Value::Object(self);
  return CallThroughRecord(vm, method, &arg, 1);
}

// A member of the base library; the flags are fixed per call site.
inline bk::Value CallExternal(bk::BkVm& vm, int32_t external, bk::Value* args, int32_t count, bool constructs = false,
                              bool virtualCall = false) {
  return vm.CallExternalDirect(ExternalRecord(external), args, count, constructs, virtualCall);
}

// `throw new E(message)` for a base-library exception class.
[[noreturn]] inline void ThrowNew(bk::BkVm& vm, int32_t constructor, bk::StringObject* message) {
  bk::Value arg = bk::Value::Object(message);
  bk::Value e = CallExternal(vm, constructor, &arg, 1, true, false);
  vm.ThrowObject(ValueToObject(e));
}

// Calls a delegate with the body representation of its arguments. A single
// target whose body has the expected shape is called directly; anything else
// goes through the VM with packed values.
template <typename R, typename... A>
R CallDelegate(bk::BkVm& vm, bk::ObjectHeader* delegate, A... args) {
  if (delegate == nullptr || delegate->kind != bk::kKindDelegate) [[unlikely]]
    vm.Throw(kNullReferenceType, "delegate invoke on null");
  auto* d = static_cast<bk::DelegateObject*>(delegate);
  bk::RtMethod* m = d->method;
  if (d->singleTarget != 0 && m != nullptr && m->body != nullptr) {
    bk::ObjectHeader* target = d->target;
    if (m->signatureHash == ShapeHash<kInstance, R, A...>() && target != nullptr && target->kind == bk::kKindInstance &&
        !target->type->IsValueType()) {
      auto body = reinterpret_cast<R (*)(bk::BkVm&, bk::ObjectHeader*, A...)>(m->body);
      return body(vm, target, args...);
    }
    if (m->signatureHash == ShapeHash<kStatic, R, A...>() && target == nullptr) {
      auto body = reinterpret_cast<R (*)(bk::BkVm&, A...)>(m->body);
      return body(vm, args...);
    }
  }
  bk::Value packed[sizeof...(A) + 1] = {Pack<A>(vm, args)...};
  bk::Value result = vm.InvokeDelegate(delegate, packed, static_cast<int32_t>(sizeof...(A)));
  if constexpr (!std::is_void_v<R>) return Unpack<R>(vm, result);
}

}  // namespace orv::rt
