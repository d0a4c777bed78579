// The engine-call log: every engine function the script bindings call
// records its name and the arguments exactly as it received them, and may be
// given a result or an exception to produce instead of its own behaviour.
// Recording is off until a test starts it; programmed behaviour applies
// whether or not it records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

// One argument or result as the engine function saw it: its C++ type and
// its bytes. Two are equal when both agree bit for bit, so a float compares
// exactly (NaN included) and a Value compares tag, sub-kind and payload.
class CallArg {
 public:
  enum class Kind : uint8_t {
    kNone,
    kSelf,
    kBool,
    kInt32,
    kUInt32,
    kInt64,
    kUInt64,
    kFloat,
    kDouble,
    kValue,
    kTypeArg,
    kVec2,
    kVec3,
    kQuat,
    kColor,
    kAabb,
    kMat4,
    kCollision,
    kOpaque,  // an engine value struct this system hands on unread
  };

  CallArg() = default;
  CallArg(Self v) : CallArg(Kind::kSelf, v.object) {}  // NOLINT: converts like its value
  CallArg(bool v) : CallArg(Kind::kBool, static_cast<uint8_t>(v ? 1 : 0)) {}  // NOLINT
  CallArg(int32_t v) : CallArg(Kind::kInt32, v) {}      // NOLINT
  CallArg(uint32_t v) : CallArg(Kind::kUInt32, v) {}    // NOLINT
  CallArg(int64_t v) : CallArg(Kind::kInt64, v) {}      // NOLINT
  CallArg(uint64_t v) : CallArg(Kind::kUInt64, v) {}    // NOLINT
  CallArg(float v) : CallArg(Kind::kFloat, v) {}        // NOLINT
  CallArg(double v) : CallArg(Kind::kDouble, v) {}      // NOLINT
  CallArg(const Value& v) : CallArg(Kind::kValue, v) {}  // NOLINT
  // Member by member: the padding after the token must not take part in the comparison.
  CallArg(const TypeArg& v) : kind_(Kind::kTypeArg), size_(static_cast<uint8_t>(sizeof(TypeArg))) {  // NOLINT
    std::memcpy(bytes_ + offsetof(TypeArg, type), &v.type, sizeof v.type);
    std::memcpy(bytes_ + offsetof(TypeArg, token), &v.token, sizeof v.token);
  }
  CallArg(const Vec2& v) : CallArg(Kind::kVec2, v) {}   // NOLINT
  CallArg(const Vec3& v) : CallArg(Kind::kVec3, v) {}   // NOLINT
  CallArg(const Quat& v) : CallArg(Kind::kQuat, v) {}   // NOLINT
  CallArg(const Color& v) : CallArg(Kind::kColor, v) {}  // NOLINT
  CallArg(const Aabb& v) : CallArg(Kind::kAabb, v) {}   // NOLINT
  CallArg(const Mat4& v) : CallArg(Kind::kMat4, v) {}   // NOLINT
  CallArg(const CollisionInfo& v) : CallArg(Kind::kCollision, v) {}  // NOLINT
  // An engine value struct without a kind of its own, compared by its bytes.
  template <typename T>
  static CallArg Opaque(const T& v) {
    return CallArg(Kind::kOpaque, v);
  }
  // A pointer would otherwise turn into a bool.
  CallArg(const void*) = delete;

  Kind kind() const { return kind_; }
  // The bytes as T; T must be the type the argument was recorded as.
  template <typename T>
  T As() const {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= kMaxBytes);
    T out;
    std::memcpy(static_cast<void*>(&out), bytes_, sizeof(T));
    return out;
  }
  friend bool operator==(const CallArg& a, const CallArg& b) {
    return a.kind_ == b.kind_ && a.size_ == b.size_ && std::memcmp(a.bytes_, b.bytes_, a.size_) == 0;
  }
  std::string ToString() const;

 private:
  static constexpr size_t kMaxBytes = 64;
  template <typename T>
  CallArg(Kind kind, const T& v) : kind_(kind), size_(static_cast<uint8_t>(sizeof(T))) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= kMaxBytes);
    std::memcpy(bytes_, static_cast<const void*>(&v), sizeof(T));
  }

  Kind kind_ = Kind::kNone;
  uint8_t size_ = 0;
  unsigned char bytes_[kMaxBytes] = {};
};

std::ostream& operator<<(std::ostream& out, const CallArg& arg);

struct EngineCall {
  std::string function;
  std::vector<CallArg> args;
  bool withVm = false;  // the function was handed the VM
};
std::ostream& operator<<(std::ostream& out, const EngineCall& call);

class EngineCallLog {
 public:
  static EngineCallLog& Instance();

  // Clears the log and the programmed behaviour, then records (or not).
  void Reset(bool record);
  bool recording() const { return recording_; }
  const std::vector<EngineCall>& calls() const { return calls_; }
  // The calls of one function, in order.
  std::vector<EngineCall> CallsOf(std::string_view function) const;

  // Every later call of `function` returns `result` instead of its own.
  void ProgramResult(std::string_view function, const CallArg& result);
  // Every later call of `function` raises the script exception instead.
  void ProgramThrow(std::string_view function, std::string typeName, std::string message);

  // ---- for the engine functions ----
  // Records the call; raises a programmed exception through `vm`.
  void Enter(BkVm& vm, const char* function, std::initializer_list<CallArg> args);
  // The same for a function that takes no VM: raises through the current VM.
  void Enter(const char* function, std::initializer_list<CallArg> args);
  // The programmed result of `function`, if any.
  std::optional<CallArg> ProgrammedResult(const char* function) const;

 private:
  struct Thrown {
    std::string typeName;
    std::string message;
  };
  bool recording_ = false;
  std::vector<EngineCall> calls_;
  std::map<std::string, CallArg, std::less<>> results_;
  std::map<std::string, Thrown, std::less<>> throws_;
};

// The result an engine function returns: the programmed one, else its own.
template <typename T>
T ResultOr(const char* function, T own) {
  if (auto r = EngineCallLog::Instance().ProgrammedResult(function)) return r->As<T>();
  return own;
}

// An engine function whose effect nothing relies on: records its call and
// returns its neutral value, or the result a test programmed.
template <typename T>
T Recorded(BkVm& vm, const char* function, std::initializer_list<CallArg> args, T neutral) {
  EngineCallLog::Instance().Enter(vm, function, args);
  return ResultOr(function, neutral);
}

}  // namespace brennik::bkscript::api
