// The VM's value intrinsics and its default equality: what
// EqualityComparer<object>.Default does in the base library.
//
// The rules, each with a hash that agrees with it (equal values hash alike):
// - boxes compare by content, a nullable by its value (none is null);
// - null equals only null;
// - numbers compare across widths (1 == 1L == 1.0), NaN equals NaN, and they
//   hash through their value as a double;
// - strings by code units, inline vectors by their bytes;
// - time spans and dates by ticks (a date's flag byte too), tuples element
//   by element, type identities by qualified name (or id when a side has none);
// - a script type that defines Equals or GetHashCode is compared and hashed by
//   them; with Equals alone every instance of its hierarchy hashes alike,
//   since nothing says which instances it deems equal;
// - other script structs by their data bytes, everything else by identity.
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"
#include "dictionary_state.hpp"
#include "heap.hpp"

namespace brennik::bkscript {

namespace {

// An intrinsic object and its payload in one heap block, with `extra` bytes
// after the payload; the heap frees the block, the payload needs no clean-up.
template <typename P>
P* NewValueIntrinsic(Heap& heap, RtType* type, size_t extra, IntrinsicObject** object) {
  constexpr size_t offset = (sizeof(IntrinsicObject) + alignof(P) - 1) / alignof(P) * alignof(P);
  auto* o = static_cast<IntrinsicObject*>(heap.Allocate(offset + sizeof(P) + extra, kKindIntrinsic, type));
  P* p = new (reinterpret_cast<unsigned char*>(o) + offset) P;
  o->intrinsicClass = kIntrinsicOther;
  o->payload = p;
  *object = o;
  return p;
}

bool IsNumber(const Value& v) { return v.tag == kTagInt32 || v.tag == kTagInt64 || v.tag == kTagFloat64; }

uint32_t Fold(uint64_t x) { return static_cast<uint32_t>(x) ^ static_cast<uint32_t>(x >> 32); }

uint32_t FnvBytes(const void* data, size_t n, uint32_t h = 0x811C9DC5u) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x01000193u;
  return h;
}

uint32_t FnvText(const char* text) { return FnvBytes(text, std::strlen(text)); }

// Any number by its value as a double: -0 and every NaN hash alike.
uint32_t NumberHash(double d) {
  if (d == 0.0) d = 0.0;
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  if (std::isnan(d)) bits = 0x7FF8000000000000ull;
  bits ^= bits >> 33;
  bits *= 0xFF51AFD7ED558CCDull;
  bits ^= bits >> 33;
  return static_cast<uint32_t>(bits);
}

// Boxes and nullables give way to what they hold; a null object reference
// left in a slot is the null it is.
Value Unwrapped(Value v) {
  for (v = NullObjectAsNull(v); v.tag == kTagObject; v = NullObjectAsNull(v)) {
    ObjectHeader* o = v.AsObject();
    if (o->kind == kKindBox) {
      v = static_cast<BoxObject*>(o)->value;
    } else if (intr::PayloadKindOf(v) == kPayloadNullable) {
      auto* n = static_cast<intr::NullablePayload*>(intr::PayloadOf(v));
      v = n->hasValue != 0 ? n->value : Value::Null();
    } else {
      break;
    }
  }
  return v;
}

bool IsScriptInstance(const ObjectHeader* o) { return o->kind == kKindInstance && o->type != nullptr; }

bool DerivesFrom(const RtType* t, const RtType* base) {
  for (; t != nullptr; t = t->parent)
    if (t == base) return true;
  return false;
}

// Whether the type record is one of the loaded assembly's script types.
bool IsScriptType(BkVm& vm, RtType* t) {
  return t != nullptr && (t->token & kExternalBit) == 0 && t->token >= 0 && vm.Type(t->token) == t;
}

// The root-most script type above `t`: every type of one hierarchy shares it.
const RtType* ScriptRoot(BkVm& vm, RtType* t) {
  RtType* root = t;
  for (RtType* p = t->parent; IsScriptType(vm, p); p = p->parent) root = p;
  return root;
}

// A script Equals is only handed an instance of the receiver's type (or of a
// type derived from it): a typed Equals reads its argument as that type.
bool CallScriptEquals(BkVm& vm, RtMethod* equals, const Value& self, const Value& other) {
  Value arg = NullObjectAsNull(other);
  if (arg.tag == kTagObject && arg.AsObject()->kind == kKindBox) arg = NullObjectAsNull(static_cast<BoxObject*>(arg.AsObject())->value);
  if (arg.tag != kTagObject || !IsScriptInstance(arg.AsObject())) return false;
  if (!DerivesFrom(arg.AsObject()->type, self.AsObject()->type) && !DerivesFrom(arg.AsObject()->type, equals->owner))
    return false;
  Value args[2] = {self, arg};
  Value r = vm.Invoke(equals, args, 2);
  return IsNumber(r) && ValueToDouble(r) != 0.0;
}

int32_t CallScriptHash(BkVm& vm, RtMethod* hash, const Value& self) {
  Value r = vm.Invoke(hash, &self, 1);
  return static_cast<int32_t>(static_cast<uint32_t>(r.payload));
}

bool TuplesEqual(BkVm& vm, const Value* a, int32_t na, const Value* b, int32_t nb) {
  if (na != nb) return false;
  for (int32_t i = 0; i < na; ++i)
    if (!intr::DefaultEquals(vm, a[i], b[i], nullptr)) return false;
  return true;
}

int32_t TupleHash(BkVm& vm, const Value* e, int32_t n) {
  uint32_t h = 17;
  for (int32_t i = 0; i < n; ++i) h = h * 31 + static_cast<uint32_t>(intr::DefaultHash(vm, e[i]));
  return static_cast<int32_t>(h);
}

RtType* TypeOfId(BkVm& vm, int64_t id) {
  if (id < 0 || id > INT32_MAX) return nullptr;
  return vm.TypeOfToken(static_cast<int32_t>(id));
}

// A type identity's qualified name: its record's when the id names one.
const char* CanonicalTypeName(BkVm& vm, int64_t id, const char* name) {
  RtType* t = TypeOfId(vm, id);
  if (t != nullptr) return t->fullName;
  return name != nullptr ? name : "";
}

bool IntrinsicsEqual(BkVm& vm, const Value& a, const Value& b) {
  IntrinsicPayload* pa = intr::PayloadOf(a);
  IntrinsicPayload* pb = intr::PayloadOf(b);
  if (pa == nullptr || pb == nullptr || pa->payloadKind != pb->payloadKind) return false;
  switch (pa->payloadKind) {
    case kPayloadTimeSpan:
      return static_cast<intr::TimeSpanPayload*>(pa)->ticks == static_cast<intr::TimeSpanPayload*>(pb)->ticks;
    case kPayloadDateTime: {
      auto* x = static_cast<intr::DatePayload*>(pa);
      auto* y = static_cast<intr::DatePayload*>(pb);
      return x->ticks == y->ticks && x->flags == y->flags;
    }
    case kPayloadValueTuple: {
      auto* x = static_cast<intr::ValueTuplePayload*>(pa);
      auto* y = static_cast<intr::ValueTuplePayload*>(pb);
      return TuplesEqual(vm, x->elements, x->count, y->elements, y->count);
    }
    case kPayloadRefTuple: return intr::RefTupleEquals(vm, a.AsObject(), b.AsObject());
    case kPayloadTypeIdentity: {
      auto* x = static_cast<intr::TypeIdentityPayload*>(pa);
      auto* y = static_cast<intr::TypeIdentityPayload*>(pb);
      return intr::SameTypeIds(vm, x->id, x->name, y->id, y->name);
    }
    default: return false;  // the same object was caught before
  }
}

int32_t IntrinsicHash(BkVm& vm, const Value& v) {
  IntrinsicPayload* p = intr::PayloadOf(v);
  switch (p != nullptr ? p->payloadKind : 0) {
    case kPayloadTimeSpan: return static_cast<int32_t>(Fold(static_cast<intr::TimeSpanPayload*>(p)->ticks));
    case kPayloadDateTime: return static_cast<int32_t>(Fold(static_cast<intr::DatePayload*>(p)->ticks));
    case kPayloadValueTuple: {
      auto* t = static_cast<intr::ValueTuplePayload*>(p);
      return TupleHash(vm, t->elements, t->count);
    }
    case kPayloadRefTuple: return intr::RefTupleHash(vm, v.AsObject());
    case kPayloadTypeIdentity: {
      auto* t = static_cast<intr::TypeIdentityPayload*>(p);
      return intr::TypeIdentityHash(vm, t->id, t->name);
    }
    default: return static_cast<int32_t>(Fold(v.payload));  // identity
  }
}

}  // namespace

// ---- value intrinsics ----

IntrinsicObject* BkVm::NewTimeSpan(int64_t ticks) {
  IntrinsicObject* o;
  auto* p = NewValueIntrinsic<intr::TimeSpanPayload>(*heap_, BuiltinType("System.TimeSpan"), 0, &o);
  p->payloadKind = kPayloadTimeSpan;
  p->ticks = ticks;
  return o;
}

IntrinsicObject* BkVm::NewDateTime(int64_t ticks, uint8_t flags) {
  IntrinsicObject* o;
  auto* p = NewValueIntrinsic<intr::DatePayload>(*heap_, BuiltinType("System.DateTime"), 0, &o);
  p->payloadKind = kPayloadDateTime;
  p->ticks = ticks;
  p->flags = flags;
  return o;
}

IntrinsicObject* BkVm::NewNullable(bool hasValue, const Value& value, int32_t typeToken) {
  IntrinsicObject* o;
  auto* p = NewValueIntrinsic<intr::NullablePayload>(*heap_, BuiltinType("System.Nullable`1"), 0, &o);
  p->payloadKind = kPayloadNullable;
  p->hasValue = hasValue ? 1 : 0;
  p->value = hasValue ? value : Value::Null();
  p->typeToken = typeToken;
  return o;
}

// Value tuples and reference tuples share one layout of up to eight elements.
template <typename Payload>
IntrinsicObject* BkVm::NewTuple(uint8_t payloadKind, const char* typeName, const Value* elements, int32_t count) {
  if (count < 0 || count > kTupleCapacity) Throw("System.ArgumentOutOfRangeException", "a tuple holds up to eight elements");
  IntrinsicObject* o;
  auto* p = NewValueIntrinsic<Payload>(*heap_, BuiltinType(typeName), 0, &o);
  p->payloadKind = payloadKind;
  p->count = count;
  for (int32_t i = 0; i < count; ++i) p->elements[i] = elements[i];
  return o;
}

IntrinsicObject* BkVm::NewValueTuple(const Value* elements, int32_t count) {
  return NewTuple<intr::ValueTuplePayload>(kPayloadValueTuple, "System.ValueTuple", elements, count);
}

IntrinsicObject* BkVm::NewReferenceTuple(const Value* elements, int32_t count) {
  return NewTuple<intr::RefTuplePayload>(kPayloadRefTuple, "System.Tuple", elements, count);
}

IntrinsicObject* BkVm::NewTypeIdentity(int64_t id, std::string_view name) {
  IntrinsicObject* o;
  auto* p = NewValueIntrinsic<intr::TypeIdentityPayload>(*heap_, BuiltinType("System.Type"), name.size() + 1, &o);
  char* text = reinterpret_cast<char*>(p + 1);
  if (!name.empty()) std::memcpy(text, name.data(), name.size());
  text[name.size()] = '\0';
  p->payloadKind = kPayloadTypeIdentity;
  p->id = id;
  p->name = text;
  return o;
}

bool BkVm::IsDateTimeExternal(int32_t token) {
  RtExternal* e = token >= 0 && (token & kExternalBit) != 0 ? External(token) : nullptr;
  return e != nullptr && e->type != nullptr && std::strcmp(e->name, "System.DateTime") == 0;
}

bool BkVm::IsTimeSpanExternal(int32_t token) {
  RtExternal* e = token >= 0 && (token & kExternalBit) != 0 ? External(token) : nullptr;
  return e != nullptr && e->type != nullptr && std::strcmp(e->name, "System.TimeSpan") == 0;
}

bool VmKeyHasScriptEquality(BkVm& vm, const Value& key) {
  if (key.tag != kTagObject || key.payload == 0 || !IsScriptInstance(key.AsObject())) return false;
  RtType* type = key.AsObject()->type;
  const intr::TypeEquality& eq = intr::ResolveEquality(vm, type);
  return eq.equals != nullptr || eq.hash != nullptr || (type->IsValueType() && eq.typedEquals != nullptr);
}

namespace intr {

const TypeEquality& ResolveEquality(BkVm& vm, RtType* type) {
  BkVm::DictionaryState& state = vm.dictionaryState();
  const void* methods = vm.Method(0);
  const void* types = vm.Type(0);
  if (state.equalityMethods != methods || state.equalityTypes != types || state.equalityHash != vm.assemblyHash) {
    state.equality.clear();
    state.equalityMethods = methods;
    state.equalityTypes = types;
    state.equalityHash = vm.assemblyHash;
  }
  auto found = state.equality.find(type);
  if (found != state.equality.end()) return found->second;
  TypeEquality eq;
  // The nearest declaration wins: the type first, then its script bases.
  for (RtType* t = type; IsScriptType(vm, t) && (eq.equals == nullptr || eq.hash == nullptr); t = t->parent) {
    int equalsSeen = 0;
    for (RtMethod* m : vm.methods) {
      if (m->owner != t || m->IsStatic()) continue;
      if (m->paramCount == 1 && std::strcmp(m->name, "Equals") == 0) {
        if (eq.equals == nullptr) eq.equals = m;
        else if (t == type && type->IsValueType() && equalsSeen == 1 && eq.typedEquals == nullptr) eq.typedEquals = m;
        ++equalsSeen;
      } else if (m->paramCount == 0 && eq.hash == nullptr && std::strcmp(m->name, "GetHashCode") == 0) {
        eq.hash = m;
      }
    }
  }
  return state.equality.emplace(type, eq).first->second;
}

bool DefaultEquals(BkVm& vm, const Value& a0, const Value& b0, ObjectHeader* comparer) {
  Value a = Unwrapped(a0), b = Unwrapped(b0);
  if (a.tag == kTagNull || b.tag == kTagNull) return a.tag == b.tag;
  if (IsNumber(a) && IsNumber(b)) {
    if (a.tag == kTagFloat64 || b.tag == kTagFloat64) {
      double x = ValueToDouble(a), y = ValueToDouble(b);
      return x == y || (std::isnan(x) && std::isnan(y));
    }
    return ValueToInt64(a) == ValueToInt64(b);
  }
  if (a.tag != b.tag) return false;
  if (a.tag == kTagVector) return a.payload == b.payload && a.extra == b.extra;
  if (a.tag == kTagPointer) return a.payload == b.payload && a.sub == b.sub;
  if (a.tag != kTagObject) return false;
  ObjectHeader* x = a.AsObject();
  ObjectHeader* y = b.AsObject();
  if (x == y) return true;
  if (x->kind == kKindString && y->kind == kKindString) {
    auto* s = static_cast<StringObject*>(x);
    auto* t = static_cast<StringObject*>(y);
    return s->length == t->length && std::memcmp(s->units, t->units, sizeof(char16_t) * s->length) == 0;
  }
  if (x->kind == kKindIntrinsic && y->kind == kKindIntrinsic) return IntrinsicsEqual(vm, a, b);
  if (IsScriptInstance(x)) {
    const TypeEquality& eq = ResolveEquality(vm, x->type);
    if (eq.equals != nullptr) return CallScriptEquals(vm, eq.equals, a, b);
    if (x->type->IsValueType()) return ScriptStructOrEnumEquals(vm, a, b);
  }
  return false;
}

int32_t DefaultHash(BkVm& vm, const Value& v0) {
  Value v = Unwrapped(v0);
  switch (v.tag) {
    case kTagNull: return 0;
    case kTagInt32:
    case kTagInt64:
    case kTagFloat64: return static_cast<int32_t>(NumberHash(ValueToDouble(v)));
    case kTagVector: return static_cast<int32_t>(FnvBytes(&v.payload, 16));
    case kTagPointer: return static_cast<int32_t>(Fold(v.payload));
    case kTagObject: break;
    default: return 0;
  }
  ObjectHeader* o = v.AsObject();
  if (o->kind == kKindString) {
    auto* s = static_cast<StringObject*>(o);
    return static_cast<int32_t>(FnvBytes(s->units, sizeof(char16_t) * s->length));
  }
  if (o->kind == kKindIntrinsic) return IntrinsicHash(vm, v);
  if (IsScriptInstance(o)) {
    const TypeEquality& eq = ResolveEquality(vm, o->type);
    if (eq.hash != nullptr) return CallScriptHash(vm, eq.hash, v);
    if (eq.equals != nullptr) return static_cast<int32_t>(Fold(reinterpret_cast<uintptr_t>(ScriptRoot(vm, o->type))));
    if (o->type->IsValueType()) return ScriptStructHash(vm, v);
  }
  return static_cast<int32_t>(Fold(v.payload));
}

bool ScriptStructOrEnumEquals(BkVm& vm, const Value& a0, const Value& b0) {
  auto content = [](const Value& v) {
    ObjectHeader* o = ValueToObject(v);
    return NullObjectAsNull(o != nullptr && o->kind == kKindBox ? static_cast<BoxObject*>(o)->value : v);
  };
  Value a = content(a0), b = content(b0);
  if (IsNumber(a) && IsNumber(b)) return DefaultEquals(vm, a, b, nullptr);  // enum values
  if (a.tag != kTagObject || b.tag != kTagObject) return a.tag == kTagNull && b.tag == kTagNull;
  ObjectHeader* x = a.AsObject();
  ObjectHeader* y = b.AsObject();
  if (!IsScriptInstance(x) || !IsScriptInstance(y) || x->type != y->type) return false;
  if (x == y) return true;
  const TypeEquality& eq = ResolveEquality(vm, x->type);
  if (RtMethod* m = eq.typedEquals != nullptr ? eq.typedEquals : eq.equals) return CallScriptEquals(vm, m, a, b);
  return std::memcmp(InstanceData(x), InstanceData(y), static_cast<size_t>(x->type->dataSize)) == 0;
}

int32_t ScriptStructHash(BkVm& vm, const Value& v) {
  if (v.tag != kTagObject || !IsScriptInstance(v.AsObject())) return DefaultHash(vm, v);
  ObjectHeader* o = v.AsObject();
  const TypeEquality& eq = ResolveEquality(vm, o->type);
  if (eq.hash != nullptr) return CallScriptHash(vm, eq.hash, v);
  if (eq.equals != nullptr || eq.typedEquals != nullptr)
    return static_cast<int32_t>(Fold(reinterpret_cast<uintptr_t>(o->type)));
  return static_cast<int32_t>(FnvBytes(InstanceData(o), static_cast<size_t>(o->type->dataSize)));
}

// Both names known: by name; otherwise by id. The hash follows the same split.
bool SameTypeIds(BkVm& vm, int64_t idA, const char* nameA, int64_t idB, const char* nameB) {
  const char* a = CanonicalTypeName(vm, idA, nameA);
  const char* b = CanonicalTypeName(vm, idB, nameB);
  if (*a != '\0' && *b != '\0') return std::strcmp(a, b) == 0;
  if (*a != '\0' || *b != '\0') return false;
  return idA == idB;
}

int32_t TypeIdentityHash(BkVm& vm, int64_t id, const char* name) {
  const char* canonical = CanonicalTypeName(vm, id, name);
  return static_cast<int32_t>(*canonical != '\0' ? FnvText(canonical) : Fold(static_cast<uint64_t>(id)));
}

bool RefTupleEquals(BkVm& vm, ObjectHeader* a, ObjectHeader* b) {
  if (a == b) return true;
  Value va = Value::Object(a), vb = Value::Object(b);
  if (PayloadKindOf(va) != kPayloadRefTuple || PayloadKindOf(vb) != kPayloadRefTuple) return false;
  auto* x = static_cast<RefTuplePayload*>(PayloadOf(va));
  auto* y = static_cast<RefTuplePayload*>(PayloadOf(vb));
  return TuplesEqual(vm, x->elements, x->count, y->elements, y->count);
}

int32_t RefTupleHash(BkVm& vm, ObjectHeader* tuple) {
  Value v = Value::Object(tuple);
  if (PayloadKindOf(v) != kPayloadRefTuple) return static_cast<int32_t>(Fold(v.payload));
  auto* t = static_cast<RefTuplePayload*>(PayloadOf(v));
  return TupleHash(vm, t->elements, t->count);
}

const char* IntrinsicName(const IntrinsicObject* object) {
  if (object == nullptr) return "null";
  if (object->type != nullptr && object->type->fullName[0] != '\0') return object->type->fullName;
  switch (object->intrinsicClass) {
    case kIntrinsicDictionary: return "System.Collections.Generic.Dictionary`2";
    case kIntrinsicStringBuilder: return "System.Text.StringBuilder";
    default: return "intrinsic object";
  }
}

}  // namespace intr

}  // namespace brennik::bkscript
