// The forwarding body: the one shape of every body of an engine-library
// class member. It links its frame, converts its arguments to the engine
// function's types, checks its receiver (instance members of reference
// classes only), calls the engine function once and converts the result.
// Written with these helpers a body reads one line per step:
//
//   void Behaviour_Update(bk::BkVm& vm, scr::Behaviour* self, rt::Float32 dt) {
//     rt::Frame frame(vm, meth::Behaviour_Update);
//     api::Behaviour_NoHookFloat(fwd::Receiver(vm, self), fwd::Float(dt));
//   }
//
// The frame unlinks on every exit, so a raising check or engine function
// passes through unchanged.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/body_types.hpp"
#include "runtime/checks.hpp"
#include "runtime/values.hpp"

namespace orv::fwd {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;

// The receiver of an instance member: a null one raises the null-reference
// exception before the engine is called.
inline api::Self Receiver(bk::BkVm& vm, bk::ObjectHeader* self) { return api::Self{rt::CheckNotNull(vm, self)}; }

// A script float, narrowed to the engine's 32-bit float.
inline float Float(double v) { return static_cast<float>(v); }
// A script bool: exactly 0 or 1.
inline bool Bool(int32_t v) { return v != 0; }
// A 64-bit handle or id the body carries signed: the same bits, unsigned.
inline uint64_t Handle(int64_t v) { return static_cast<uint64_t>(v); }
// A scene number the body carries signed: the same bits, unsigned.
inline uint32_t SceneNumber(int32_t v) { return static_cast<uint32_t>(v); }
// An object, string, array or delegate reference: tag 4, or tag 0 for null.
inline bk::Value Object(const void* reference) { return rt::ObjectToValue(reference); }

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
inline bk::ObjectHeader* ObjectResult(const bk::Value& v) { return v.tag == bk::kTagObject ? v.AsObject() : nullptr; }
// A float result, widened to the script float.
inline rt::Float32 FloatResult(float v) { return rt::Float32(static_cast<double>(v)); }

}  // namespace orv::fwd
