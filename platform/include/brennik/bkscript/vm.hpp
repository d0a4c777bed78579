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
  // An array of `count` elements of the element type `elementToken`, zeroed
  // (layout in array.hpp). Typed storage for the kinds that have a packed
  // form, tagged storage otherwise. A negative count raises.
  ArrayObject* NewArray(SlotKind kind, int32_t elementToken, int32_t count);
  // The narrow code of the array's declared element type (defined in array.hpp).
  inline int8_t ElemNarrow(const ArrayObject* array) const;

  // ---- strings and text formatting ----
  // A string of `length` code units, zeroed, for the caller to fill before the
  // object escapes: text assembled from known pieces costs one allocation.
  StringObject* AllocateString(int32_t length);
  // A new StringBuilder (an intrinsic object) holding `text`.
  IntrinsicObject* NewStringBuilder(std::u16string_view text = {});
  // The builders' payloads: the heap frees object memory only, so the VM owns
  // the buffers and frees them with itself.
  std::vector<std::unique_ptr<IntrinsicPayload, void (*)(IntrinsicPayload*)>> stringBuilderPayloads;

  // ---- dictionaries and equality ----
  // A new dictionary (kind 5, class kIntrinsicDictionary) that native code
  // searches and extends itself. `comparer` is null or the default comparer;
  // anything else raises, since the base library here has no other.
  IntrinsicObject* NewDictionary(ObjectHeader* comparer = nullptr);
  // The object EqualityComparer<T>.Default hands out: one per VM, for every T.
  ObjectHeader* DefaultEqualityComparer();
  // The VM's side of the dictionary interface (base-library calls, tests,
  // engine code). Keys follow the VM's default equality; a null key raises
  // the argument exception. Entries are enumerated by walking the payload's
  // `entries` in order (intr::DictionaryPayloadOf).
  bool DictionaryGet(ObjectHeader* dictionary, const Value& key, Value* value);
  void DictionarySet(ObjectHeader* dictionary, const Value& key, const Value& value);
  // Removes the key's entry; its slot is the one the next append reuses.
  bool DictionaryRemove(ObjectHeader* dictionary, const Value& key);
  void DictionaryClear(ObjectHeader* dictionary);
  // Value intrinsics (class kIntrinsicOther).
  IntrinsicObject* NewTimeSpan(int64_t ticks);
  IntrinsicObject* NewDateTime(int64_t ticks, uint8_t flags = 0);
  IntrinsicObject* NewNullable(bool hasValue, const Value& value, int32_t typeToken);
  // Up to eight elements; more raise.
  IntrinsicObject* NewValueTuple(const Value* elements, int32_t count);
  IntrinsicObject* NewReferenceTuple(const Value* elements, int32_t count);
  IntrinsicObject* NewTypeIdentity(int64_t id, std::string_view name);
  // Whether `token` is an external record naming System.DateTime / System.TimeSpan.
  bool IsDateTimeExternal(int32_t token);
  bool IsTimeSpanExternal(int32_t token);
  // What the VM keeps for dictionaries and equality: the payloads it owns
  // (the heap frees object memory only), the comparer, the equality members
  // of each script type met.
  struct DictionaryState;
  DictionaryState& dictionaryState();
  static void DestroyDictionaryState(DictionaryState* state);
  std::unique_ptr<DictionaryState, void (*)(DictionaryState*)> dictionaryState_{nullptr, &DestroyDictionaryState};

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
  template <typename Payload>
  IntrinsicObject* NewTuple(uint8_t payloadKind, const char* typeName, const Value* elements, int32_t count);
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
struct ArrayStorage;
// Takes the typed bytes out of a storage that is turning tagged and keeps
// them with the array until it is released, leaving `typedBytes` empty.
void BkRetireTypedBytes(ArrayStorage& storage);

// ---- string runtime functions ----

// The text of one interpolation hole: `holeType` is the external record of the
// hole's static type (null when it is no base-library type), `format` the
// format text after the colon of the hole (empty when there is none).
std::u16string InterpHoleText(BkVm& vm, const RtExternal* holeType, const Value& value, std::string_view format);
// Appends UTF-8 text as UTF-16; ill-formed input becomes U+FFFD.
void AppendUtf8AsUtf16(std::u16string& out, std::string_view utf8);

// ---- dictionary and equality intrinsics (namespace intr below) ----
// The VM's half of dictionaries and key equality (payloads in intrinsics.hpp).
namespace intr {
struct DictPayload;
struct TypeEquality;
// Hands the dictionary to the VM's policy for good (a key type defines its own equality).
void DictUseVirtual(BkVm& vm, DictPayload* payload);
// Search, append and index rebuild of a dictionary whose policy is not 0.
int32_t DictPolicyFind(BkVm& vm, DictPayload* payload, const Value& key);
int32_t DictPolicyAppend(BkVm& vm, DictPayload* payload, const Value& key, const Value& value);
void DictPolicyRebuild(DictPayload* payload);
// The type's own equality members, resolved the first time the type is met.
const TypeEquality& ResolveEquality(BkVm& vm, RtType* type);
// The base library's default equality and hash (EqualityComparer<object>.Default):
// boxes and nullables by content, numbers across widths, strings by code
// units, intrinsic values by content, script types by their own members.
int32_t DefaultHash(BkVm& vm, const Value& v);
bool DefaultEquals(BkVm& vm, const Value& a, const Value& b, ObjectHeader* comparer);
// Script structs (an instance of a value type) and enum values.
int32_t ScriptStructHash(BkVm& vm, const Value& v);
bool ScriptStructOrEnumEquals(BkVm& vm, const Value& a, const Value& b);
// Type identities by id (a type token or negative) and qualified name.
int32_t TypeIdentityHash(BkVm& vm, int64_t id, const char* name);
bool SameTypeIds(BkVm& vm, int64_t idA, const char* nameA, int64_t idB, const char* nameB);
// Reference tuples (payload kind 55).
int32_t RefTupleHash(BkVm& vm, ObjectHeader* tuple);
bool RefTupleEquals(BkVm& vm, ObjectHeader* a, ObjectHeader* b);
// A name for messages: the intrinsic's type, or what its class byte says.
const char* IntrinsicName(const IntrinsicObject* object);
}  // namespace intr

// The processor's time-stamp counter, or an injected source.
uint64_t ReadTimeStampCounter();
void SetTimeStampSource(uint64_t (*source)());

}  // namespace brennik::bkscript
