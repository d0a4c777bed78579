// The forwarding body: the one shape of every body of an engine-library
// class member. It links its frame, converts its arguments to the engine
// function's parameter types, checks its receiver (instance members of
// reference classes only), calls the engine function once and converts the
// result back. The conversions are read off the engine function's own
// parameter list, so a body is one line that names its engine function:
//
//   void Behaviour_Update(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 dt) {
//     fwd::Instance<&api::Behaviour_NoHookFloat>(vm, meth::Behaviour_Update, self, dt);
//   }
//
// The VM is handed on only when the engine function's first parameter is
// `BkVm&`. The frame unlinks on every exit, so a raising check or engine
// function passes through unchanged.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/body_types.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/values.hpp"

namespace orv::fwd {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;

// The receiver of an instance member: a null one raises the null-reference
// exception before the engine is called.
inline api::Self Receiver(bk::BkVm& vm, bk::ObjectHeader* self) { return api::Self{rt::CheckNotNull(vm, self)}; }

// A value type handed on by value: a copy of the script struct's bytes in
// the engine's type of the same layout.
template <typename To, typename From>
inline To Copy(const From& from) {
  static_assert(sizeof(To) == sizeof(From), "the engine type and the script struct share one layout");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(To));
  return to;
}

// An object result: the payload of a tag-4 Value, null for any other tag.
inline bk::ObjectHeader* ObjectResult(const bk::Value& v) { return rt::ValueToObject(v); }

// An object result on its way to a body whose result is a pointer to some
// object type (object, string, array): converts to that pointer.
struct ObjectReference {
  bk::ObjectHeader* object;
  template <typename T>
  operator T*() const {  // NOLINT: converts to the body's declared result
    static_assert(std::is_base_of_v<bk::ObjectHeader, T>);
    return static_cast<T*>(object);
  }
};

// One script argument, as the engine parameter of type P receives it.
template <typename P, typename A>
inline P Argument(const A& a) {
  if constexpr (std::is_same_v<P, float>) {
    static_assert(std::is_convertible_v<A, double>, "a float parameter takes a script number");
    return static_cast<float>(static_cast<double>(a));  // narrowed to 32 bits
  } else if constexpr (std::is_same_v<P, bool>) {
    static_assert(std::is_integral_v<A>, "a bool parameter takes the script's 32-bit bool");
    return a != 0;  // exactly 0 or 1
  } else if constexpr (std::is_same_v<P, bk::Value>) {
    if constexpr (std::is_pointer_v<A>) return rt::ObjectToValue(a);  // tag 4, or tag 0 for null
    else if constexpr (std::is_null_pointer_v<A>) return bk::Value{};
    else {
      static_assert(std::is_same_v<A, bk::Value>, "a Value parameter takes an object reference or a Value");
      return a;  // a tagged value the body prepared, handed on whole
    }
  } else if constexpr (std::is_same_v<P, A>) {
    return a;  // Self, TypeArg, double, the engine's vectors, matching integers
  } else if constexpr (std::is_integral_v<P> && std::is_integral_v<A>) {
    static_assert(sizeof(P) == sizeof(A), "an integer passes with its width unchanged");
    return static_cast<P>(a);  // a handle, id or unsigned number carried signed: the same bits
  } else {
    return Copy<P>(a);  // a script value type as the engine's type of the same layout
  }
}

// The engine's result, as the body returns it.
template <typename R>
inline auto Result(const R& r) {
  if constexpr (std::is_same_v<R, bk::Value>) return ObjectReference{ObjectResult(r)};
  else if constexpr (std::is_same_v<R, float>) return rt::Float32(static_cast<double>(r));  // widened
  else if constexpr (std::is_same_v<R, bool>) return int32_t{r ? 1 : 0};
  else if constexpr (std::is_same_v<R, uint32_t>) return static_cast<int32_t>(r);
  else if constexpr (std::is_same_v<R, uint64_t>) return static_cast<int64_t>(r);
  else return r;  // int, double, a vector
}

// The call itself, with or without the VM as the engine function's own
// parameter list says.
template <auto Engine, typename Fn = decltype(Engine)>
struct EngineCall;

template <auto Engine, typename R, typename... P>
struct EngineCall<Engine, R (*)(P...)> {
  template <typename... A>
  static auto Call(bk::BkVm&, const A&... a) {
    static_assert(sizeof...(P) == sizeof...(A), "the body hands the engine function each of its parameters");
    if constexpr (std::is_void_v<R>) Engine(Argument<P>(a)...);
    else return Result(Engine(Argument<P>(a)...));
  }
};

template <auto Engine, typename R, typename... P>
struct EngineCall<Engine, R (*)(bk::BkVm&, P...)> {
  template <typename... A>
  static auto Call(bk::BkVm& vm, const A&... a) {
    static_assert(sizeof...(P) == sizeof...(A), "the body hands the engine function each of its parameters");
    if constexpr (std::is_void_v<R>) Engine(vm, Argument<P>(a)...);
    else return Result(Engine(vm, Argument<P>(a)...));
  }
};

// A static member or static constructor: nothing to check.
template <auto Engine, typename... A>
inline auto Static(bk::BkVm& vm, int32_t method, const A&... a) {
  rt::Frame frame(vm, method);
  return EngineCall<Engine>::Call(vm, a...);
}

// An instance member of a reference class: the receiver is checked.
template <auto Engine, typename... A>
inline auto Instance(bk::BkVm& vm, int32_t method, bk::ObjectHeader* self, const A&... a) {
  rt::Frame frame(vm, method);
  return EngineCall<Engine>::Call(vm, Receiver(vm, self), a...);
}

// An instance member of a generic class: its type argument goes before the receiver.
template <auto Engine, typename... A>
inline auto Generic(bk::BkVm& vm, int32_t method, api::TypeArg type, bk::ObjectHeader* self, const A&... a) {
  rt::Frame frame(vm, method);
  return EngineCall<Engine>::Call(vm, type, Receiver(vm, self), a...);
}

// A member of a value type: the value at the receiver's address is copied
// and handed on by value; nothing is checked.
template <auto Engine, typename T, typename... A>
inline auto OfValue(bk::BkVm& vm, int32_t method, rt::Ref<T> self, const A&... a) {
  rt::Frame frame(vm, method);
  const T value = *self;
  return EngineCall<Engine>::Call(vm, value, a...);
}

// A static constructor's step that stores what an engine getter returns
// into a static slot: an object result as the reference or null, a bool as
// 0 or 1, a float or an integer unchanged. Static slots are roots, so the
// store needs no barrier.
template <auto Engine, typename Slot>
inline void StoreResult(bk::BkVm& vm, Slot& slot) {
  auto r = EngineCall<Engine>::Call(vm);
  if constexpr (std::is_same_v<decltype(r), ObjectReference>) slot = r.object;
  else if constexpr (std::is_same_v<decltype(r), rt::Float32>) slot = static_cast<Slot>(r.value);
  else slot = r;
}

// The type argument of a script type: its record and its index.
inline api::TypeArg ScriptTypeArg(int32_t typeIndex) { return api::TypeArg{rt::TypeTable[typeIndex], typeIndex}; }
// The type argument of a base-library type: no record, the external's token.
inline api::TypeArg ExternalTypeArg(int32_t externalToken) { return api::TypeArg{nullptr, externalToken}; }

}  // namespace orv::fwd
