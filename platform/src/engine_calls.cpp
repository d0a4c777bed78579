/*
 * Records engine calls and lets a caller program what a function throws or returns. Each Enter
 * notes the function name and arguments while recording is on, then raises the exception
 * programmed for that name, if there is one. ProgrammedResult is a separate lookup, so a
 * programmed result does not act by itself inside Enter. All of this state sits in the one
 * EngineCallLog that Instance returns, keyed by function name, and the stream operators turn
 * logged calls into text.
 */
#include "brennik/bkscript/engine_calls.hpp"

#include <sstream>

#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

template <typename T>
void Floats(std::ostringstream& o, const T& v) {
  // Reads the value as a plain run of floats, so T must hold nothing else: a 12-byte type prints
  // three numbers.
  const float* f = reinterpret_cast<const float*>(&v);
  o << '(';
  for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i) o << (i ? ", " : "") << f[i];
  o << ')';
}

}  // namespace

std::string CallArg::ToString() const {
  std::ostringstream o;
  // Nine significant digits are enough to tell any two floats apart.
  o.precision(9);
  switch (kind_) {
    case Kind::kNone: o << "none"; break;
    case Kind::kSelf: o << "self " << static_cast<const void*>(As<ObjectHeader*>()); break;
    // Widened to int because a stream writes a uint8_t as a character.
    case Kind::kBool: o << "bool " << static_cast<int>(As<uint8_t>()); break;
    case Kind::kInt32: o << "i32 " << As<int32_t>(); break;
    case Kind::kUInt32: o << "u32 " << As<uint32_t>(); break;
    case Kind::kInt64: o << "i64 " << As<int64_t>(); break;
    case Kind::kUInt64: o << "u64 0x" << std::hex << As<uint64_t>(); break;
    case Kind::kFloat: o << "float " << As<float>(); break;
    case Kind::kDouble: o << "double " << As<double>(); break;
    case Kind::kValue: {
      Value v = As<Value>();
      // The hex setting stays on the stream, so extra prints in hex as well as payload.
      o << "Value{tag " << int{v.tag} << ", sub " << int{v.sub} << ", 0x" << std::hex << v.payload << ", 0x" << v.extra
        << '}';
      break;
    }
    case Kind::kTypeArg: {
      TypeArg t = As<TypeArg>();
      o << "TypeArg{" << static_cast<const void*>(t.type) << ", " << t.token << '}';
      break;
    }
    case Kind::kVec2: o << "Vec2"; Floats(o, As<Vec2>()); break;
    case Kind::kVec3: o << "Vec3"; Floats(o, As<Vec3>()); break;
    case Kind::kQuat: o << "Quat"; Floats(o, As<Quat>()); break;
    case Kind::kColor: o << "Color"; Floats(o, As<Color>()); break;
    case Kind::kAabb: o << "Aabb"; Floats(o, As<Aabb>()); break;
    case Kind::kMat4: o << "Mat4"; Floats(o, As<Mat4>()); break;
    case Kind::kOpaque: o << "opaque value of " << int{size_} << " bytes"; break;
    case Kind::kCollision: o << "CollisionInfo{other 0x" << std::hex << As<CollisionInfo>().other << "}"; break;
  }
  return o.str();
}

std::ostream& operator<<(std::ostream& out, const CallArg& arg) { return out << arg.ToString(); }

std::ostream& operator<<(std::ostream& out, const EngineCall& call) {
  out << call.function << '(';
  for (size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << call.args[i];
  return out << ')';
}

EngineCallLog& EngineCallLog::Instance() {
  static EngineCallLog log;
  return log;
}

void EngineCallLog::Reset(bool record) {
  // Programmed results and throws go too, so they have to be set after the Reset, not before.
  recording_ = record;
  calls_.clear();
  results_.clear();
  throws_.clear();
}

std::vector<EngineCall> EngineCallLog::CallsOf(std::string_view function) const {
  std::vector<EngineCall> out;
  for (const EngineCall& c : calls_)
    if (c.function == function) out.push_back(c);
  return out;
}

void EngineCallLog::ProgramResult(std::string_view function, const CallArg& result) {
  // Programming a name again replaces its earlier result, and a lookup does not use the result up:
  // it stays until Reset.
  results_.insert_or_assign(std::string(function), result);
}

void EngineCallLog::ProgramThrow(std::string_view function, std::string typeName, std::string message) {
  throws_.insert_or_assign(std::string(function), Thrown{std::move(typeName), std::move(message)});
}

void EngineCallLog::Enter(BkVm& vm, const char* function, std::initializer_list<CallArg> args) {
  // Logged before the throw is looked up, so a call that is made to throw still appears in the
  // log.
  if (recording_) calls_.push_back({function, std::vector<CallArg>(args), true});
  if (throws_.empty()) return;
  auto it = throws_.find(std::string_view(function));
  if (it != throws_.end()) vm.Throw(it->second.typeName.c_str(), it->second.message.c_str());
}

void EngineCallLog::Enter(const char* function, std::initializer_list<CallArg> args) {
  if (recording_) calls_.push_back({function, std::vector<CallArg>(args)});
  if (throws_.empty()) return;
  auto it = throws_.find(std::string_view(function));
  // This overload is given no VM, so the exception goes to the current one.
  if (it != throws_.end()) BkCurrentVm()->Throw(it->second.typeName.c_str(), it->second.message.c_str());
}

std::optional<CallArg> EngineCallLog::ProgrammedResult(const char* function) const {
  if (results_.empty()) return std::nullopt;
  auto it = results_.find(std::string_view(function));
  if (it == results_.end()) return std::nullopt;
  return it->second;
}

}  // namespace brennik::bkscript::api
