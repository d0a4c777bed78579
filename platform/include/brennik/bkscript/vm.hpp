// The script VM: loads an assembly, hands out its records, creates objects,
// raises script exceptions and calls into script methods and the base library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"

namespace brennik::bkscript {

class Heap;
struct LoadedAssembly;
struct BuiltinTypes;

class BkVm {
 public:
  BkVm();
  ~BkVm();
  BkVm(const BkVm&) = delete;
  BkVm& operator=(const BkVm&) = delete;

  // Loads an assembly file; false with a reason when it cannot be read or parsed.
  bool LoadAssembly(const std::string& path, std::string* error);
  bool LoadAssemblyBytes(std::string_view bytes, std::string* error);
  // Calls every registrar handed to AddGeneratedRegistrar, in order.
  void RunRegistrars();

  // Records by index; valid for the life of the VM. Out-of-range indexes give null.
  RtField* Field(int32_t index);
  RtExternal* External(int32_t indexWithBit);
  RtMethod* Method(int32_t index);
  RtType* Type(int32_t index);
  StringObject* Literal(int32_t index);
  int32_t FieldCount() const;
  int32_t ExternalCount() const;
  int32_t TypeCount() const;
  int32_t LiteralCount() const;
  // The type record named by a token: a script index, or an external with the bit set.
  RtType* TypeOfToken(int32_t token);

  // Object creation. Objects are never moved.
  ObjectHeader* NewInstance(RtType* type);
  BoxObject* NewBox(const Value& v, int32_t typeToken);
  StringObject* NewString(std::u16string_view text);
  StringObject* NewStringUtf8(std::string_view text);
  DelegateObject* NewDelegate(ObjectHeader* target, RtMethod* method);
  // The UTF-8 text of a string value; empty for anything that is not a string.
  std::string StringOf(const Value& v);

  // ---- arrays ----

  // ---- strings and text formatting ----

  // ---- dictionaries and equality ----

  // Runs the type's static constructor unless it has completed or is running.
  void RunStaticConstructor(RtType* type);

  // A copy of an inline-struct object; any other value unchanged.
  Value Copy(const Value& v);

  [[noreturn]] void Throw(const char* typeName, const char* message);
  [[noreturn]] void ThrowCast(ObjectHeader* object, int32_t token);
  [[noreturn]] void ThrowObject(ObjectHeader* exception);
  bool ExceptionMatches(ObjectHeader* exception, int32_t token);
  // An exception object of a base-library type, not raised.
  ObjectHeader* NewException(const char* typeName, std::string_view message);
  std::string ExceptionTypeName(ObjectHeader* exception);
  std::string ExceptionMessage(ObjectHeader* exception);

  // A base-library member. The flags are fixed per call site.
  Value CallExternalDirect(RtExternal* external, Value* args, int32_t count, bool constructs, bool virtualCall);
  // A method the VM runs itself: through its invoker when it has one.
  Value CallResolved(RtMethod* method, Value* args, int32_t count, bool flag);
  Value InvokeDelegate(ObjectHeader* delegate, Value* args, int32_t count);
  // Calls a method through its record, testing the receiver of an instance method.
  Value Invoke(RtMethod* method, const Value* args, int32_t count);

  // Members native code reads and writes directly.
  std::vector<RtMethod*> methods;  // the loaded method list
  uint64_t assemblyHash = 0;
  uint8_t nativeRefused = 0;
  uint8_t nativeInstalled = 0;
  std::vector<StaticRootsCallback> staticRootsCallbacks;
  uint8_t profiling = 0;
  FrameLink* currentFrame = nullptr;
  int64_t slotStackDepth = 0;

  Heap& heap() { return *heap_; }
  // Objects remembered by the write barrier since the VM started.
  size_t RememberedCount() const;

 private:
  RtType* BuiltinType(std::string_view fullName);
  [[noreturn]] void ThrowMissingBody(RtMethod* method);

  std::unique_ptr<Heap> heap_;
  std::unique_ptr<LoadedAssembly> assembly_;
  std::unique_ptr<BuiltinTypes> builtins_;
};

// Runtime functions outside the VM object.
void GcRememberSlow(ObjectHeader* object);
void* BkPoolAlloc(size_t bytes);
void BkPoolFree(void* memory, size_t bytes);
// Bytes handed out by BkPoolAlloc and not yet freed.
size_t BkPoolBytesInUse();
BkVm* BkCurrentVm();
void SetCurrentVm(BkVm* vm);

using Registrar = void (*)(BkVm& vm);
// Safe before main: the list is constant-initialised.
void AddGeneratedRegistrar(Registrar registrar);

[[noreturn]] void BkThrowRawPointerAccess();
bool AssignTupleCellInPlace(ObjectHeader* object, const Value& v);
ObjectHeader* InlineStructCopy(BkVm& vm, RtType* type, const void* data);
void InlineStructStore(void* data, RtType* type, const Value& v);
Value LoadThrough(const Value& pointer);

// ---- array runtime functions ----

// ---- string runtime functions ----

// ---- dictionary and equality intrinsics (namespace intr below) ----

// The processor's time-stamp counter, or an injected source.
uint64_t ReadTimeStampCounter();
void SetTimeStampSource(uint64_t (*source)());

}  // namespace brennik::bkscript
