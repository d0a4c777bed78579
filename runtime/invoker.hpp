// Invokers: how the VM calls a native body with tagged values. One template
// derives each invoker from its body's C++ signature: the arguments are
// unpacked by their parameter types, the result is packed by its type.
#pragma once

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/math.hpp"
#include "runtime/body_types.hpp"
#include "runtime/tables.hpp"
#include "runtime/values.hpp"

namespace orv::rt {

inline constexpr bool kInstance = true;
inline constexpr bool kStatic = false;

// Gives a body's address as the VM's records hold it. A row names its body
// through this function rather than by the address itself: turning a
// function's address into a `void*` is no constant expression, and the table
// must be constant, built by the compiler with no code run at start-up.
using BodyAddress = void* (*)();

struct NativeMethodEntry {
  int32_t methodIndex;  // negative in the terminating row
  bk::Invoker invoker;
  BodyAddress body;  // null in the terminating row
  int32_t signatureHash;
};

// The object of an instance method: tag 4, or loaded through a pointer.
bk::ObjectHeader* UnboxObjectArgument(const bk::Value& v);
// The data a by-reference struct parameter points at; raises when there is none.
void* UnboxRefArgument(bk::BkVm& vm, const bk::Value& v);

template <typename T>
inline constexpr bool kIsObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<bk::ObjectHeader, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <typename T>
inline constexpr bool kIsFloatVector = std::is_same_v<T, brennik::Vec2> || std::is_same_v<T, brennik::Vec3> ||
                                       std::is_same_v<T, brennik::Quat> || std::is_same_v<T, brennik::Color>;

template <typename T>
concept ScriptStruct = requires {
  { T::kIsValueType } -> std::convertible_to<bool>;
  { T::kTypeIndex } -> std::convertible_to<int32_t>;
} && T::kIsValueType;

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};

// The floats of a tag-6 value, or of the value a box holds; zeros otherwise.
template <typename V>
inline V UnboxVector(const bk::Value& v) {
  const bk::Value* source = &v;
  bk::ObjectHeader* o = bk::ValueToObject(v);
  if (o != nullptr && o->kind == bk::kKindBox) source = &static_cast<bk::BoxObject*>(o)->value;
  V out{};
  if (source->tag == bk::kTagVector) std::memcpy(static_cast<void*>(&out), source->Floats(), sizeof out);
  else std::memset(static_cast<void*>(&out), 0, sizeof out);
  return out;
}

template <typename V>
inline bk::Value VectorToValue(const V& v) {
  return bk::Value::Vector(reinterpret_cast<const float*>(&v), static_cast<int>(sizeof(V) / sizeof(float)));
}

// The fields of a script instance, or of the instance a box holds; zeros otherwise.
template <typename T>
inline T UnboxStruct(const bk::Value& v) {
  T out{};
  bk::ObjectHeader* o = bk::ValueToObject(v);
  if (o != nullptr && o->kind == bk::kKindBox) o = bk::ValueToObject(static_cast<bk::BoxObject*>(o)->value);
  if (o != nullptr && o->kind == bk::kKindInstance) {
    size_t n = std::min(sizeof(T), static_cast<size_t>(o->type->dataSize));
    std::memcpy(static_cast<void*>(&out), bk::InstanceData(o), n);
  }
  return out;
}

// A struct as an object: a new instance of its type holding a copy.
template <typename T>
inline bk::Value BoxStruct(bk::BkVm& vm, const T& data) {
  bk::ObjectHeader* o = vm.NewInstance(TypeTable[T::kTypeIndex]);
  std::memcpy(bk::InstanceData(o), static_cast<const void*>(&data), sizeof(T));
  return bk::Value::Object(o);
}

template <typename T>
inline T Unpack(bk::BkVm& vm, const bk::Value& v) {
  if constexpr (std::is_same_v<T, int32_t>) {
    return ValueToInt32(v);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return ValueToInt64OrAddress(v);
  } else if constexpr (std::is_same_v<T, Float32>) {
    return Float32(static_cast<double>(ValueToFloat32(v)));
  } else if constexpr (std::is_same_v<T, double>) {
    return ValueToDouble(v);
  } else if constexpr (kIsObjectPointer<T>) {
    return static_cast<T>(ValueToObject(v));
  } else if constexpr (kIsFloatVector<T>) {
    return UnboxVector<T>(v);
  } else if constexpr (ScriptStruct<T>) {
    return UnboxStruct<T>(v);
  } else if constexpr (IsRef<T>::value) {
    return T{static_cast<decltype(T{}.address)>(UnboxRefArgument(vm, v))};
  } else if constexpr (std::is_same_v<T, bk::Value>) {
    return v;
  } else {
    static_assert(sizeof(T) == 0, "no unpacking for this parameter type");
  }
}

template <typename T>
inline bk::Value Pack(bk::BkVm& vm, const T& r) {
  if constexpr (std::is_same_v<T, int32_t>) {
    return bk::Value::Int32(r);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return bk::Value::Int64(r);
  } else if constexpr (std::is_same_v<T, Float32>) {
    return bk::Value::Float32(static_cast<float>(r.value));
  } else if constexpr (std::is_same_v<T, double>) {
    return bk::Value::Float64(r);
  } else if constexpr (kIsObjectPointer<T>) {
    return ObjectToValue(r);
  } else if constexpr (kIsFloatVector<T>) {
    return VectorToValue(r);
  } else if constexpr (ScriptStruct<T>) {
    return BoxStruct(vm, r);
  } else if constexpr (std::is_same_v<T, bk::Value>) {
    return r;
  } else if constexpr (std::is_same_v<T, int32_t*>) {
    return bk::Value::Pointer(r, bk::pointee::kInt32);
  } else if constexpr (std::is_same_v<T, int64_t*>) {
    return bk::Value::Pointer(r, bk::pointee::kInt64);
  } else if constexpr (std::is_same_v<T, float*>) {
    return bk::Value::Pointer(r, bk::pointee::kFloat32);
  } else if constexpr (std::is_same_v<T, double*>) {
    return bk::Value::Pointer(r, bk::pointee::kFloat64);
  } else if constexpr (std::is_same_v<T, brennik::Vec3*>) {
    return bk::Value::Pointer(r, bk::pointee::kVec3);
  } else if constexpr (std::is_same_v<T, uint8_t*>) {
    return bk::Value::Pointer(r, bk::pointee::kUInt8);
  } else if constexpr (std::is_pointer_v<T> && kIsObjectPointer<std::remove_pointer_t<T>>) {
    return bk::Value::Pointer(r, bk::pointee::kObjectSlot);
  } else {
    static_assert(sizeof(T) == 0, "no packing for this result type");
  }
}

// ---- signature hashes: FNV-1a over a code per parameter and result ----

constexpr uint32_t HashStep(uint32_t h, uint32_t c) { return (h ^ c) * 0x01000193u; }

template <typename T>
constexpr uint32_t HashType(uint32_t h) {
  if constexpr (std::is_void_v<T>) return HashStep(h, 'v');
  else if constexpr (std::is_same_v<T, int32_t>) return HashStep(h, 'i');
  else if constexpr (std::is_same_v<T, int64_t>) return HashStep(h, 'l');
  else if constexpr (std::is_same_v<T, Float32>) return HashStep(h, 'f');
  else if constexpr (std::is_same_v<T, double>) return HashStep(h, 'd');
  else if constexpr (kIsObjectPointer<T>) return HashStep(h, 'o');
  else if constexpr (std::is_same_v<T, brennik::Vec2>) return HashStep(h, '2');
  else if constexpr (std::is_same_v<T, brennik::Vec3>) return HashStep(h, '3');
  else if constexpr (std::is_same_v<T, brennik::Quat>) return HashStep(h, '4');
  else if constexpr (std::is_same_v<T, brennik::Color>) return HashStep(h, 'c');
  else if constexpr (ScriptStruct<T>) return HashStep(HashStep(h, 's'), static_cast<uint32_t>(T::kTypeIndex));
  else if constexpr (IsRef<T>::value) return HashStep(h, 'r');
  else if constexpr (std::is_same_v<T, bk::Value>) return HashStep(h, 'V');
  else if constexpr (std::is_pointer_v<T>) return HashType<std::remove_pointer_t<T>>(HashStep(h, '&'));
  else if constexpr (std::is_same_v<T, float>) return HashStep(h, 'f');
  else if constexpr (std::is_same_v<T, uint8_t>) return HashStep(h, 'b');
  else static_assert(sizeof(T) == 0, "no signature code for this type");
}

// The shape of a call: with or without an object, the parameters, the result.
template <bool HasSelf, typename R, typename... P>
constexpr int32_t ShapeHash() {
  uint32_t h = HashStep(0x811C9DC5u, HasSelf ? 'I' : 'S');
  ((h = HashType<P>(h)), ...);
  h = HashType<R>(HashStep(h, ':'));
  return static_cast<int32_t>(h);
}

template <bool HasSelf, typename Fn>
struct BodyShape;

template <typename R, typename Self, typename... P>
struct BodyShape<true, R (*)(bk::BkVm&, Self, P...)> {
  static_assert(kIsObjectPointer<Self> || IsRef<Self>::value,
                "an instance body takes its object, or the address of its value, second");
  static constexpr int32_t kHash = ShapeHash<true, R, P...>();
};

template <typename R, typename... P>
struct BodyShape<false, R (*)(bk::BkVm&, P...)> {
  static constexpr int32_t kHash = ShapeHash<false, R, P...>();
};

template <auto Body, bool HasSelf>
constexpr int32_t SignatureHash() {
  return BodyShape<HasSelf, decltype(Body)>::kHash;
}

// ---- the invoker ----

template <bool HasSelf, size_t I, typename P>
inline P UnpackArgument(bk::BkVm& vm, const bk::Value& v) {
  // The receiver of a value type's member is the address of its value.
  if constexpr (HasSelf && I == 0 && !IsRef<P>::value) return static_cast<P>(UnboxObjectArgument(v));
  else return Unpack<P>(vm, v);
}

template <bool HasSelf, typename R, typename... P, size_t... I>
inline void CallUnpacked(R (*body)(bk::BkVm&, P...), bk::BkVm& vm, const bk::Value* args, bk::Value* result,
                         std::index_sequence<I...>) {
  // Braced initialisation unpacks left to right.
  std::tuple<P...> unpacked{UnpackArgument<HasSelf, I, P>(vm, args[I])...};
  if constexpr (std::is_void_v<R>) {
    body(vm, std::get<I>(std::move(unpacked))...);
    *result = bk::Value{};
  } else {
    *result = Pack<R>(vm, body(vm, std::get<I>(std::move(unpacked))...));
  }
}

template <bool HasSelf, typename R, typename... P>
inline void CallUnpackedFor(R (*body)(bk::BkVm&, P...), bk::BkVm& vm, const bk::Value* args, bk::Value* result) {
  CallUnpacked<HasSelf>(body, vm, args, result, std::index_sequence_for<P...>{});
}

// The count is never read: the body's signature fixes what is unpacked.
template <auto Body, bool HasSelf>
void Invoke(bk::BkVm& vm, const bk::Value* args, int32_t /*count*/, bk::Value* result) {
  CallUnpackedFor<HasSelf>(Body, vm, args, result);
}


template <auto Body>
void* BodyAddressOf() {
  return reinterpret_cast<void*>(Body);
}

template <auto Body, bool HasSelf>
constexpr NativeMethodEntry Row(int32_t method) {
  return {method, &Invoke<Body, HasSelf>, &BodyAddressOf<Body>, SignatureHash<Body, HasSelf>()};
}

// The registrar walks the table up to its first negative index: every row
// before it must name a method of the assembly, in ascending order.
constexpr bool RowsAscendingAndInRange(const NativeMethodEntry* table, int32_t rows, int32_t methodCount) {
  for (int32_t i = 0; i < rows; ++i) {
    if (table[i].methodIndex < 0 || table[i].methodIndex >= methodCount) return false;
    if (i > 0 && table[i].methodIndex <= table[i - 1].methodIndex) return false;
  }
  return table[rows].methodIndex < 0;
}

}  // namespace orv::rt
