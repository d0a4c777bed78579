/*
 * Links a parsed assembly into runtime records, creates the heap objects scripts work with, and
 * routes calls, exceptions and struct values between them. LoadAssemblyBytes builds a
 * LoadedAssembly aside and then installs it in assembly_, where tokens resolve to its types or,
 * with kExternalBit set, to its externals. The builtin types live in a separate table and are
 * shared by name across loads. Script calls pass through CallResolved to a delegate or to Invoke,
 * which needs the method's invoker to be set beforehand. Base-library calls go through an
 * external's impl instead. Errors leave as a C++ BkThrow carrying a heap exception object.
 */
#include "brennik/bkscript/vm.hpp"

#include <deque>
#include <map>

#include "base_library.hpp"
#include "brennik/bkscript/api_web.hpp"
#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/pointee_access.hpp"
#include "heap.hpp"
#include "input_file.hpp"
#include "text.hpp"

namespace brennik::bkscript {

// Records point at one another by address, so the vectors are sized once during loading and must
// not grow afterwards.
struct LoadedAssembly {
  std::vector<RtType> types;
  std::vector<RtField> fields;
  std::vector<RtMethod> methods;
  std::vector<RtExternal> externals;
  std::vector<StringObject*> literals;
  std::vector<std::vector<RtField*>> fieldsOfType;
  std::deque<std::string> names;  // owns every name the records point at

  // The returned pointer stays valid as more names arrive, because a deque does not move its
  // elements when it grows at the end. A vector would move short strings together with their
  // inline characters.
  const char* Keep(std::string s) {
    names.push_back(std::move(s));
    return names.back().c_str();
  }
};

// The base-library types: they outlive any assembly the VM loads.
struct BuiltinTypes {
  std::map<std::string, std::unique_ptr<RtType>, std::less<>> byName;
  std::deque<std::string> names;
};

BkVm::BkVm()
    : heap_(std::make_unique<Heap>()),
      assembly_(std::make_unique<LoadedAssembly>()),
      builtins_(std::make_unique<BuiltinTypes>()) {
  for (int i = 0; i < kBuiltinTypeCount; ++i) BuiltinType(kBuiltinTypes[i].fullName);
  // The newest VM becomes the current one, which code without a VM parameter, such as
  // BkThrowRawPointerAccess, relies on.
  SetCurrentVm(this);
}

BkVm::~BkVm() {
  // The web state holds this VM's objects; none may outlive it.
  api::ResetWebState();
  // A VM created later may have taken over as current; destroying this one must not unset it.
  if (BkCurrentVm() == this) SetCurrentVm(nullptr);
}

// Finds the type or creates it on first use, along with its chain of parents. There is one RtType
// per name, and its address stays fixed because the map holds it by pointer. Type comparisons
// elsewhere depend on that identity. A name not listed in kBuiltinTypes derives from
// System.Object.
RtType* BkVm::BuiltinType(std::string_view fullName) {
  auto& b = *builtins_;
  auto it = b.byName.find(fullName);
  if (it != b.byName.end()) return it->second.get();
  auto t = std::make_unique<RtType>();
  b.names.emplace_back(fullName);
  t->fullName = b.names.back().c_str();
  size_t dot = b.names.back().rfind('.');
  // Points into the kept full name: "System.String" has its last dot at 6, so name starts at
  // offset 7, "String".
  t->name = dot == std::string::npos ? t->fullName : t->fullName + dot + 1;
  t->token = format::kNoToken;
  t->staticInitState = kStaticInitDone;
  t->vm = this;
  const char* parent = "System.Object";
  for (int i = 0; i < kBuiltinTypeCount; ++i) {
    if (fullName == kBuiltinTypes[i].fullName) {
      parent = kBuiltinTypes[i].parent;
      t->dataSize = kBuiltinTypes[i].dataSize;
      t->dataAlign = 8;
    }
  }
  // The root must have no parent, because the walks in ExceptionMatches and ExceptionMessage stop
  // at null when nothing matched.
  if (fullName == "System.Object") parent = nullptr;
  RtType* raw = t.get();
  b.byName.emplace(std::string(fullName), std::move(t));
  // Recurses only after the type is in the map. The raw pointer remains usable although ownership
  // has moved there.
  if (parent != nullptr) raw->parent = BuiltinType(parent);
  return raw;
}

bool BkVm::LoadAssembly(const std::string& path, std::string* error) {
  std::string bytes;
  if (ReadInputFile(path, &bytes, error) != InputFile::kRead) return false;
  return LoadAssemblyBytes(bytes, error);
}

// A parse failure returns before any VM state changes. On success the hash is renewed and both
// native counters start again from zero.
bool BkVm::LoadAssemblyBytes(std::string_view bytes, std::string* error) {
  format::AssemblyImage image;
  if (!format::ParseAssembly(bytes, &image, error)) return false;
  auto a = std::make_unique<LoadedAssembly>();
  // Full size from the start: the loops below take addresses of elements that may not be filled in
  // yet, such as a type's static constructor.
  a->types.resize(image.types.size());
  a->fields.resize(image.fields.size());
  a->methods.resize(image.methods.size());
  a->externals.resize(image.externals.size());
  a->fieldsOfType.resize(image.types.size());

  // Externals come before types, since typeOfToken reads their type when a parent lies in the base
  // library.
  for (size_t i = 0; i < image.externals.size(); ++i) {
    const auto& x = image.externals[i];
    RtExternal& e = a->externals[i];
    e.name = a->Keep(x.name);
    e.token = static_cast<int32_t>(i) | kExternalBit;
    e.slotKind = static_cast<uint8_t>(x.slotKind);
    e.paramCount = x.paramCount;
    e.hasReceiver = static_cast<uint8_t>(x.hasReceiver);
    if (x.kind == format::kExternalType) {
      e.type = BuiltinType(x.name);
      // Several externals may name the same builtin and then share one RtType. The first to claim
      // it supplies the token; later ones leave it alone.
      if (e.type->token == format::kNoToken) e.type->token = e.token;
    } else {
      bool ctor = false;
      // A null impl does not fail the load. CallExternalDirect raises MissingMethodException when
      // such a member is called.
      e.impl = FindBaseMember(x.name, &ctor);
    }
  }
  auto typeOfToken = [&](int32_t token) -> RtType* {
    // Tested before the external bit, so that the "no parent" marker is never used as an index.
    if (token == format::kNoToken) return nullptr;
    if ((token & kExternalBit) != 0) return a->externals[token & ~kExternalBit].type;
    return &a->types[token];
  };
  for (size_t i = 0; i < image.types.size(); ++i) {
    const auto& r = image.types[i];
    RtType& t = a->types[i];
    t.token = static_cast<int32_t>(i);
    t.name = a->Keep(r.name);
    t.fullName = a->Keep(r.nameSpace.empty() ? r.name : r.nameSpace + "." + r.name);
    t.flags = r.flags;
    t.dataSize = r.dataSize;
    t.dataAlign = r.dataAlign;
    t.vectorWidth = static_cast<uint8_t>(r.vectorWidth);
    t.vm = this;
  }
  for (size_t i = 0; i < image.types.size(); ++i) {
    a->types[i].parent = typeOfToken(image.types[i].parentToken);
    int32_t cctor = image.types[i].staticConstructor;
    a->types[i].staticConstructor = cctor >= 0 ? &a->methods[cctor] : nullptr;
  }
  for (size_t i = 0; i < image.fields.size(); ++i) {
    const auto& r = image.fields[i];
    RtField& f = a->fields[i];
    f.name = a->Keep(r.name);
    f.owner = &a->types[r.owner];
    f.flags = r.flags;
    f.offset = r.offset;
    f.size = r.size;
    f.constant = r.constant;
    f.typeToken = r.typeToken;
    f.trace = FieldTraceOf(r.kind);
    a->fieldsOfType[r.owner].push_back(&f);
  }
  // Taken only after every field has been added, because push_back may reallocate a type's list
  // and leave an earlier data() pointer dangling.
  for (size_t i = 0; i < a->types.size(); ++i) {
    a->types[i].fields = a->fieldsOfType[i].data();
    a->types[i].fieldCount = static_cast<int32_t>(a->fieldsOfType[i].size());
  }
  // The public list is refilled in image order, so a method's index is also its position there.
  methods.clear();
  for (size_t i = 0; i < image.methods.size(); ++i) {
    const auto& r = image.methods[i];
    RtMethod& m = a->methods[i];
    m.name = a->Keep(r.name);
    m.owner = &a->types[r.owner];
    m.index = static_cast<int32_t>(i);
    m.flags = r.flags;
    m.paramCount = r.paramCount;
    methods.push_back(&m);
  }
  for (const std::string& text : image.literals) {
    StringObject* s = NewStringUtf8(text);
    // Set as soon as the string exists, before the next literal allocates.
    s->gcWord |= kGcPinned;
    a->literals.push_back(s);
  }
  // Destroys the previous assembly's records, and with them the names they own.
  assembly_ = std::move(a);
  assemblyHash = format::AssemblyHash(bytes);
  nativeRefused = 0;
  nativeInstalled = 0;
  return true;
}

size_t BkVm::RememberedCount() const { return heap_->remembered().size(); }

// Like Type, Method and External, returns null for an index out of range and otherwise a pointer
// into assembly_. That pointer must not be kept across another successful load.
RtField* BkVm::Field(int32_t i) {
  if (i < 0 || i >= FieldCount()) return nullptr;
  return &assembly_->fields[i];
}
// The index must carry kExternalBit. A plain index is refused even when in range, so a local token
// cannot be mistaken for an external.
RtExternal* BkVm::External(int32_t indexWithBit) {
  int32_t i = indexWithBit & ~kExternalBit;
  if ((indexWithBit & kExternalBit) == 0 || i < 0 || i >= ExternalCount()) return nullptr;
  return &assembly_->externals[i];
}
RtMethod* BkVm::Method(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(assembly_->methods.size())) return nullptr;
  return &assembly_->methods[i];
}
RtType* BkVm::Type(int32_t i) {
  if (i < 0 || i >= TypeCount()) return nullptr;
  return &assembly_->types[i];
}
StringObject* BkVm::Literal(int32_t i) {
  if (i < 0 || i >= LiteralCount()) return nullptr;
  return assembly_->literals[i];
}
int32_t BkVm::FieldCount() const { return static_cast<int32_t>(assembly_->fields.size()); }
int32_t BkVm::ExternalCount() const { return static_cast<int32_t>(assembly_->externals.size()); }
int32_t BkVm::TypeCount() const { return static_cast<int32_t>(assembly_->types.size()); }
int32_t BkVm::LiteralCount() const { return static_cast<int32_t>(assembly_->literals.size()); }

// The same number means different things with and without the bit: 3 is the assembly's own type 3,
// while 3 | kExternalBit is the type held by external 3.
RtType* BkVm::TypeOfToken(int32_t token) {
  if ((token & kExternalBit) != 0) {
    RtExternal* e = External(token);
    return e != nullptr ? e->type : nullptr;
  }
  return Type(token);
}

// Field data follows the header in the same block, dataSize bytes long. Value types are flagged as
// inline structs, which makes Copy duplicate them instead of sharing the reference.
ObjectHeader* BkVm::NewInstance(RtType* type) {
  ObjectHeader* o = heap_->Allocate(sizeof(ObjectHeader) + static_cast<size_t>(type->dataSize), kKindInstance, type);
  if (type->IsValueType()) o->inlineStruct = 1;
  return o;
}

BoxObject* BkVm::NewBox(const Value& v, int32_t typeToken) {
  auto* b = static_cast<BoxObject*>(heap_->Allocate(sizeof(BoxObject), kKindBox, TypeOfToken(typeToken)));
  b->value = v;
  b->typeToken = typeToken;
  return b;
}

StringObject* BkVm::NewString(std::u16string_view text) {
  // Header and characters share one block, with one unit more than length and capacity report:
  // "abc" takes 4 units, 8 bytes, after the header, and length is 3.
  size_t bytes = sizeof(StringObject) + (text.size() + 1) * sizeof(char16_t);
  auto* s = static_cast<StringObject*>(heap_->Allocate(bytes, kKindString, BuiltinType("System.String")));
  s->units = reinterpret_cast<char16_t*>(s + 1);
  s->length = static_cast<int32_t>(text.size());
  s->capacity = s->length;
  if (!text.empty()) std::memcpy(s->units, text.data(), text.size() * sizeof(char16_t));
  return s;
}

StringObject* BkVm::NewStringUtf8(std::string_view text) { return NewString(Utf8ToUtf16(text)); }

DelegateObject* BkVm::NewDelegate(ObjectHeader* target, RtMethod* method) {
  auto* d =
      static_cast<DelegateObject*>(heap_->Allocate(sizeof(DelegateObject), kKindDelegate, BuiltinType("System.Delegate")));
  d->target = target;
  d->method = method;
  d->singleTarget = 1;
  return d;
}

// Anything that is not a string object, null included, gives an empty result rather than an
// exception.
std::string BkVm::StringOf(const Value& v) {
  ObjectHeader* o = ValueToObject(v);
  if (o == nullptr || o->kind != kKindString) return {};
  auto* s = static_cast<StringObject*>(v.AsObject());
  return Utf16ToUtf8(std::u16string_view(s->units, static_cast<size_t>(s->length)));
}

void BkVm::RunStaticConstructor(RtType* type) {
  if (type->staticInitState != kStaticInitNone) return;  // completed, or running further up the stack
  if (type->staticConstructor == nullptr) {
    type->staticInitState = kStaticInitDone;
    return;
  }
  // Marked before the call, so that a constructor which reaches its own type again returns at the
  // check above instead of recursing.
  type->staticInitState = kStaticInitRunning;
  try {
    Invoke(type->staticConstructor, nullptr, 0);
  } catch (...) {
    // A constructor that throws leaves the type uninitialized, so the next request runs it again.
    type->staticInitState = kStaticInitNone;
    throw;
  }
  type->staticInitState = kStaticInitDone;
}

// Gives value semantics to structs: an inline struct instance is cloned, so writes to the copy do
// not reach the original. Other objects and scalars come back unchanged, and null object forms go
// through NullObjectAsNull.
Value BkVm::Copy(const Value& v) {
  ObjectHeader* o = ValueToObject(v);
  if (o == nullptr) return NullObjectAsNull(v);
  if (o->inlineStruct == 0 || o->kind != kKindInstance) return v;
  return Value::Object(InlineStructCopy(*this, o->type, InstanceData(o)));
}

ObjectHeader* BkVm::NewException(const char* typeName, std::string_view message) {
  RtType* type = BuiltinType(typeName);
  // Sized for ExceptionData rather than by the type's dataSize, so the message slot exists
  // whatever typeName is given.
  ObjectHeader* e = heap_->Allocate(sizeof(ObjectHeader) + sizeof(ExceptionData), kKindInstance, type);
  static_cast<ExceptionData*>(InstanceData(e))->message = NewStringUtf8(message);
  return e;
}

// Does not return. The text is converted to a heap string before unwinding starts, so callers may
// pass c_str() of a local string.
void BkVm::Throw(const char* typeName, const char* message) { throw BkThrow{NewException(typeName, message)}; }

void BkVm::ThrowCast(ObjectHeader* object, int32_t token) {
  RtType* target = TypeOfToken(token);
  std::string msg = std::string("Unable to cast object of type '") +
                    (object != nullptr && object->type != nullptr ? object->type->fullName : "null") +
                    "' to type '" + (target != nullptr ? target->fullName : "?") + "'.";
  Throw("System.InvalidCastException", msg.c_str());
}

void BkVm::ThrowObject(ObjectHeader* exception) {
  if (exception == nullptr) Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
  throw BkThrow{exception};
}

// Walks from the thrown type up to its ancestors, so a handler for a base type also catches
// derived exceptions. An unresolvable token matches nothing.
bool BkVm::ExceptionMatches(ObjectHeader* exception, int32_t token) {
  RtType* target = TypeOfToken(token);
  if (exception == nullptr || target == nullptr) return false;
  for (RtType* t = exception->type; t != nullptr; t = t->parent)
    if (t == target) return true;
  return false;
}

std::string BkVm::ExceptionTypeName(ObjectHeader* exception) {
  return exception != nullptr && exception->type != nullptr ? exception->type->fullName : "";
}

std::string BkVm::ExceptionMessage(ObjectHeader* exception) {
  if (exception == nullptr) return {};
  for (RtType* t = exception->type; t != nullptr; t = t->parent) {
    // The message slot is read only when System.Exception is among the ancestors; for other thrown
    // objects the data need not start with an ExceptionData.
    if (std::string_view(t->fullName) == "System.Exception")
      return StringOf(Value::Object(static_cast<ExceptionData*>(InstanceData(exception))->message));
  }
  return {};
}

void BkVm::ThrowMissingBody(RtMethod* method) {
  std::string msg = std::string("no native body for ") + method->owner->fullName + "::" + method->name;
  Throw("System.MissingMethodException", msg.c_str());
}

namespace {

// Whether a receiver names an object the invoker will find: a reference, or a
// managed pointer whose target holds one. A pointer to a slot that holds
// null, or to a scalar, gives the invoker no object, however non-null the
// address is. A raw pointer is left to the invoker, which raises its own
// exception.
bool ReceiverIsLive(const Value& v) {
  if (v.tag == kTagObject) return v.payload != 0;
  return v.tag == kTagPointer && PointeeNamesObject(v.AsAddress(), v.sub);
}

}  // namespace

// For an instance method args[0] is the receiver and count includes it. The invoker writes its
// return value into result, which stays a default Value if nothing is written.
Value BkVm::Invoke(RtMethod* method, const Value* args, int32_t count) {
  if (method->invoker == nullptr) ThrowMissingBody(method);
  // A value type's member takes the address of its value, which its invoker
  // finds or raises for itself.
  bool ofValueType = method->owner != nullptr && method->owner->IsValueType();
  if (!method->IsStatic() && !ofValueType) {
    // The invoker passes its object on unchecked, so a missing one stops here.
    bool live = count > 0 && ReceiverIsLive(args[0]);
    if (!live) Throw("System.NullReferenceException", "Object reference not set to an instance of an object.");
  }
  Value result;
  method->invoker(*this, args, count, &result);
  return result;
}

// The two unnamed flags have no effect here.
Value BkVm::CallExternalDirect(RtExternal* external, Value* args, int32_t count, bool, bool) {
  if (external->impl == nullptr) {
    std::string msg = std::string("base-library member not available: ") + external->name;
    Throw("System.MissingMethodException", msg.c_str());
  }
  return external->impl(*this, *external, args, count);
}

// An Invoke that has an invoker of its own takes the ordinary path. Otherwise args[0] is the
// delegate: calling it with 5 arrives as {d, 5} with count 2, and InvokeDelegate receives {5} with
// count 1.
Value BkVm::CallResolved(RtMethod* method, Value* args, int32_t count, bool) {
  // A delegate type's Invoke is the VM's own: it calls the delegate it is given.
  if (method->invoker == nullptr && (method->flags & kMethodRuntime) != 0 && std::string_view(method->name) == "Invoke") {
    // Checks only the tag. An object value holding a null address passes here and is stopped by
    // InvokeDelegate.
    if (count < 1 || args[0].tag != kTagObject) Throw("System.NullReferenceException", "delegate invoke on null");
    return InvokeDelegate(args[0].AsObject(), args + 1, count - 1);
  }
  return Invoke(method, args, count);
}

Value BkVm::InvokeDelegate(ObjectHeader* delegate, Value* args, int32_t count) {
  if (delegate == nullptr || delegate->kind != kKindDelegate)
    Throw("System.NullReferenceException", "delegate invoke on null");
  auto* d = static_cast<DelegateObject*>(delegate);
  if (d->method->IsStatic()) return Invoke(d->method, args, count);
  // An instance target needs its receiver in front, so {5} becomes {target, 5} with count 2. The
  // arguments are copied because the caller's array has no room before its first element. A null
  // target is left for Invoke to deal with.
  std::vector<Value> withTarget;
  withTarget.reserve(static_cast<size_t>(count) + 1);
  withTarget.push_back(Value::Object(d->target));
  withTarget.insert(withTarget.end(), args, args + count);
  return Invoke(d->method, withTarget.data(), count + 1);
}

// ---- inline-struct values and managed pointers ----

bool AssignTupleCellInPlace(ObjectHeader* object, const Value& v) {
  // False means the object was not touched and the caller has to store the value another way. Null
  // counts as the zeroed struct, so it succeeds.
  if (object == nullptr || object->kind != kKindInstance) return false;
  size_t size = static_cast<size_t>(object->type->dataSize);
  if (NullObjectAsNull(v).tag == kTagNull) {
    std::memset(InstanceData(object), 0, size);
    return true;
  }
  if (v.tag != kTagObject) return false;
  ObjectHeader* source = v.AsObject();
  // Requires the identical type, not just an equal size, before raw bytes are copied.
  if (source->kind != kKindInstance || source->type != object->type) return false;
  std::memmove(InstanceData(object), InstanceData(source), size);
  return true;
}

ObjectHeader* InlineStructCopy(BkVm& vm, RtType* type, const void* data) {
  ObjectHeader* o = vm.NewInstance(type);
  // Set regardless of the type's flags, so the result is treated as a struct value by Copy.
  o->inlineStruct = 1;
  if (type->dataSize > 0) std::memcpy(InstanceData(o), data, static_cast<size_t>(type->dataSize));
  return o;
}

// Unlike AssignTupleCellInPlace this never refuses: whatever cannot supply enough bytes stores
// zeros. For a 12-byte destination, a 16-byte source gives its first 12 bytes, while an 8-byte
// source leaves all 12 zero.
void InlineStructStore(void* data, RtType* type, const Value& v) {
  size_t size = static_cast<size_t>(type->dataSize);
  ObjectHeader* source = ValueToObject(v);
  // Unwraps one level of boxing, so a boxed struct is stored like the struct itself.
  if (source != nullptr && source->kind == kKindBox) source = ValueToObject(static_cast<BoxObject*>(source)->value);
  if (source != nullptr && source->kind == kKindInstance && source->type != nullptr &&
      static_cast<size_t>(source->type->dataSize) >= size) {
    // memmove, because the source data may overlap the destination, as when a struct is stored
    // onto itself.
    std::memmove(data, InstanceData(source), size);
  } else {
    std::memset(data, 0, size);
  }
}

void BkThrowRawPointerAccess() {
  BkCurrentVm()->Throw("System.NotSupportedException", "access through a raw pointer");
}

// A value with another tag has its payload ignored, so an integer is never used as an address.
Value LoadThrough(const Value& pointer) {
  // Anything but a managed pointer addresses nothing: the null-reference exception.
  const void* a = pointer.tag == kTagPointer ? pointer.AsAddress() : nullptr;
  return LoadPointee(a, pointer.sub, StructTypeOfPointer(pointer));
}

}  // namespace brennik::bkscript
