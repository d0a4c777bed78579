// Object header and the records the VM hands out by index. Native code reads
// these layouts directly, so they are part of the VM's interface.
#pragma once

#include <cstdint>
#include <vector>

#include "brennik/bkscript/value.hpp"

namespace brennik::bkscript {

class BkVm;
struct RtMethod;
struct RtField;
struct ArrayObject;  // laid out with array storage
enum SlotKind : uint8_t;  // element kinds of array storage, listed there

enum ObjectKind : uint8_t {
  kKindInstance = 0,
  kKindString = 1,
  kKindArray = 2,
  kKindBox = 3,
  kKindDelegate = 4,
  kKindIntrinsic = 5,
};

struct ObjectHeader {
  uint8_t kind = kKindInstance;
  uint8_t inlineStruct = 0;   // a struct or tuple value: value semantics in transit
  uint8_t oldGeneration = 0;  // survived a collection
  uint8_t remembered = 0;     // already in the collector's remembered set
  uint32_t gcWord = 0;        // the collector's own bits
  RtType* type = nullptr;
};
static_assert(sizeof(ObjectHeader) == 16, "instance fields start 16 bytes in");

// The field data of a script instance, right after its header.
inline void* InstanceData(ObjectHeader* o) { return reinterpret_cast<unsigned char*>(o) + sizeof(ObjectHeader); }
inline const void* InstanceData(const ObjectHeader* o) {
  return reinterpret_cast<const unsigned char*>(o) + sizeof(ObjectHeader);
}

// UTF-16 code units; `units` points into the same allocation.
struct StringObject : ObjectHeader {
  int32_t length = 0;
  int32_t capacity = 0;
  char16_t* units = nullptr;
};

struct BoxObject : ObjectHeader {
  Value value;
  int32_t typeToken = 0;
};

struct DelegateObject : ObjectHeader {
  ObjectHeader* target = nullptr;  // null for a static method
  RtMethod* method = nullptr;
  int32_t singleTarget = 1;
};

// Intrinsic objects (kind 5): the VM implements them; native code reads
// their class byte and, through the payload, the payload-kind byte.
enum IntrinsicClass : uint8_t {
  kIntrinsicDictionary = 2,
  kIntrinsicStringBuilder = 5,
};

// Every payload starts with its kind byte.
struct IntrinsicPayload {
  uint8_t payloadKind = 0;
};

struct IntrinsicObject : ObjectHeader {
  uint8_t intrinsicClass = 0;
  IntrinsicPayload* payload = nullptr;
};

// Raised for every script exception; the first member is the exception object.
struct BkThrow {
  ObjectHeader* exception;
};

using Invoker = void (*)(BkVm& vm, const Value* args, int32_t count, Value* result);
using StaticGetter = Value (*)(BkVm& vm);
using StaticSetter = void (*)(BkVm& vm, const Value& v);
// Appends the object pointers it holds (not their slots) to the list.
using StaticRootsCallback = void (*)(std::vector<ObjectHeader*>& roots);
// A member of the base library, reached through an external record.
struct RtExternal;
using BaseLibraryFn = Value (*)(BkVm& vm, const RtExternal& external, const Value* args, int32_t count);

enum TypeFlags : uint32_t {
  kTypeValueType = 1u << 0,
  kTypeEnum = 1u << 1,
  kTypeFlagsAttribute = 1u << 2,
  kTypeAbstract = 1u << 3,
  kTypeDelegate = 1u << 4,
  kTypeInterface = 1u << 5,
};

enum MethodFlags : uint32_t {
  kMethodStatic = 1u << 0,
  kMethodConstructor = 1u << 1,
  kMethodStaticConstructor = 1u << 2,
  kMethodAbstract = 1u << 3,
  kMethodVirtual = 1u << 4,
  kMethodRuntime = 1u << 5,  // provided by the VM itself (delegate members); never a native body
};

enum FieldFlags : uint32_t {
  kFieldStatic = 1u << 0,
  kFieldConstant = 1u << 1,
};

inline constexpr int32_t kExternalBit = 0x40000000;

// Static-initialisation states of a type.
inline constexpr int32_t kStaticInitNone = 0;
inline constexpr int32_t kStaticInitRunning = 1;
inline constexpr int32_t kStaticInitDone = 2;

struct RtType {
  int32_t token = 0;  // first member: script index, or external index | kExternalBit
  int32_t staticInitState = kStaticInitNone;
  RtType* parent = nullptr;
  const char* name = "";       // short name
  const char* fullName = "";   // namespace-qualified name
  uint32_t flags = 0;
  int32_t dataSize = 0;   // bytes of instance data after the header
  int32_t dataAlign = 1;
  uint8_t vectorWidth = 0;  // 2 to 4 for the float vector types
  RtMethod* staticConstructor = nullptr;
  RtField* const* fields = nullptr;  // declared fields, in order
  int32_t fieldCount = 0;
  BkVm* vm = nullptr;

  bool IsValueType() const { return (flags & kTypeValueType) != 0; }
};

struct RtField {
  StaticGetter getter = nullptr;
  StaticSetter setter = nullptr;
  const char* name = "";
  RtType* owner = nullptr;
  uint32_t flags = 0;
  int32_t offset = 0;  // of an instance field, from the start of the data
  int32_t size = 0;
  int64_t constant = 0;
  int32_t typeToken = 0;
  uint8_t trace = 0;  // how the collector traces the field (collector.hpp)
};

struct RtMethod {
  Invoker invoker = nullptr;
  void* body = nullptr;
  int32_t signatureHash = 0;
  uint64_t inclusiveTicks = 0;
  uint64_t calleeTicks = 0;
  uint64_t calls = 0;
  const char* name = "";
  RtType* owner = nullptr;
  int32_t index = 0;
  uint32_t flags = 0;
  int32_t paramCount = 0;

  bool IsStatic() const { return (flags & (kMethodStatic | kMethodStaticConstructor)) != 0; }
};

struct RtExternal {
  const char* name = "";  // e.g. "System.Exception::.ctor"
  int32_t token = 0;      // index | kExternalBit
  uint8_t slotKind = 0;
  uint8_t hasReceiver = 0;
  int32_t paramCount = 0;
  RtType* type = nullptr;  // for an external that names a type
  BaseLibraryFn impl = nullptr;
};

// A script call frame as the VM sees it: the current-frame pointer addresses
// the `method` member of the native frame.
struct FrameLink {
  RtMethod* method;
  int64_t depth;
  FrameLink* previous;
  uint64_t start;
};

}  // namespace brennik::bkscript
