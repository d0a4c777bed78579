// The shared reflection scheme over a class's descriptor table.
#include "reflection/reflection_set.hpp"

#include <bit>
#include <cmath>
#include <cstring>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_kit_components.hpp"
#include "brennik/bkscript/api_reflection.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "runtime/arrays.hpp"
#include "runtime/calls.hpp"
#include "runtime/checks.hpp"
#include "runtime/strings.hpp"
#include "runtime/tables.hpp"

namespace orv::refl {

namespace api = brennik::bkscript::api;
using bk::Value;

namespace {

// Carries out the reflection operations once for all classes, driven by the descriptors in a
// refl::Set. Operations on a target check its type first, then find a field or method by name or
// walk the table. Read and Store move a value between the object and a bk::Value by property,
// accessor or offset; Parse and Format turn that value from and into text through the engine.
// Capture and restore must agree for each kind on what lies in the bag under the field's name: a
// text for strings, assets and enums, a typed box for the rest.
Value Obj(bk::ObjectHeader* o) { return o == nullptr ? Value::Null() : Value::Object(o); }

// Ordinal equality of UTF-16 texts: same length, same code units; a null
// name matches nothing.
bool SameName(const bk::StringObject* name, const bk::StringObject* other) {
  // The lengths are compared first, so memcmp stays within both texts. It counts bytes, so a name
  // of five units compares ten. Only the first name is tested for null; the other one comes from
  // the literal table.
  return name != nullptr && name->length == other->length &&
         std::memcmp(name->units, other->units, static_cast<size_t>(name->length) * sizeof(char16_t)) == 0;
}

// Walks the table in order and returns the first match. Fields that are only captured are passed
// over, so their names are unknown to the set and format operations.
const Field* FindEditorField(const Set& set, bk::StringObject* name) {
  if (name == nullptr) return nullptr;
  for (const Field& f : set.fields)
    if (f.editor && SameName(name, rt::Literal(f.name))) return &f;
  return nullptr;
}

// The type-name text of a kind (an Enum field names its own enum instead).
int32_t KindTypeName(Kind k) {
  // Called for every editor kind but kEnum, whose name the field list takes from the enum's
  // runtime type.
  switch (k) {
    case Kind::kInt: return lit::FieldTypeInt;
    case Kind::kUInt: return lit::FieldTypeUInt;
    case Kind::kLong: return lit::FieldTypeLong;
    case Kind::kDouble: return lit::ParameterTypeDouble;
    case Kind::kFloat: return lit::FieldTypeFloat;
    case Kind::kBool: return lit::FieldTypeBool;
    case Kind::kString: return lit::FieldTypeString;
    case Kind::kEnum: return lit::FieldTypeInt;
    case Kind::kVec3: return lit::FieldTypeVec3;
    case Kind::kDataAsset: break;  // never an editor field
  }
  return lit::FieldTypeInt;
}

// The texts describe a method's parameters in the signal table, while InvokeConnectable reads by
// the same Param values. A new kind needs a case in both places.
int32_t ParamTypeName(Param p) {
  switch (p) {
    case Param::kInt: return lit::FieldTypeInt;
    case Param::kLong: return lit::FieldTypeLong;
    case Param::kDouble: return lit::ParameterTypeDouble;
    case Param::kString: return lit::FieldTypeString;
    case Param::kVec2: return lit::ParameterTypeVec2;
    case Param::kVec3: return lit::FieldTypeVec3;
  }
  return lit::FieldTypeInt;
}

// Only called for kEnum fields, whose descriptor has to supply enumType. The type is resolved at
// the time of the call.
api::TypeArg EnumArg(bk::BkVm& vm, const Field& f) {
  bk::RtType* type = f.enumType(vm);
  return {type, type->token};
}

// The field's address; the accessor tests the target itself.
unsigned char* Address(bk::BkVm& vm, const Field& f, bk::ObjectHeader* target) {
  // Property fields have no address; Read and Store turn them away before they come here.
  if (f.access == Access::kAccessor) return static_cast<unsigned char*>(f.accessor(vm, target));
  // The null test must come before the offset is added, or a null target would yield a small
  // address that no longer looks null.
  return static_cast<unsigned char*>(bk::InstanceData(rt::CheckNotNull(vm, target))) + f.offset;
}

// Copies the bytes instead of casting the pointer, so the read does not depend on the alignment or
// declared type of what lies at the address.
template <typename T>
T Load(const unsigned char* a) {
  T v;
  std::memcpy(&v, a, sizeof v);
  return v;
}

// Writes exactly the size of T, so the type passed in must match the width of the slot. It runs no
// write barrier; whoever stores a reference calls that first.
template <typename T>
void Keep(unsigned char* a, T v) {
  std::memcpy(a, &v, sizeof v);
}

// A bool read whole from its slot, or its low byte alone through an accessor.
int32_t LoadBool(const Field& f, const unsigned char* a) {
  // An in-place slot is four bytes wide, an accessor's flag is one. Reading four bytes through an
  // accessor would take in its neighbours: the bytes 0, 1, 0, 0 would give true although the flag
  // itself is false.
  return f.access == Access::kAccessor ? (a[0] != 0 ? 1 : 0) : (Load<int32_t>(a) != 0 ? 1 : 0);
}

// Gives each kind the value form that Store and Format take back. A null target is refused on
// every route, by the accessor itself where there is one.
Value Read(bk::BkVm& vm, const Field& f, bk::ObjectHeader* target) {
  if (f.access == Access::kProperty) return f.get(vm, rt::CheckNotNull(vm, target));
  const unsigned char* a = Address(vm, f, target);
  switch (f.kind) {
    case Kind::kInt:
    case Kind::kEnum: return Value::Int32(Load<int32_t>(a));
    // Widened to 64 bits to stay unsigned: 4294967295 keeps its value, where an int32 would show
    // -1.
    case Kind::kUInt: return Value::Int64(Load<uint32_t>(a));
    case Kind::kLong: return Value::Int64(Load<int64_t>(a));
    case Kind::kDouble: return Value::Float64(Load<double>(a));
    case Kind::kFloat: return Value::Float32(Load<float>(a));
    case Kind::kBool: return Value::Int32(LoadBool(f, a));
    case Kind::kString:
    // A null reference becomes the null value, through Obj.
    case Kind::kDataAsset: return Obj(Load<bk::ObjectHeader*>(a));
    case Kind::kVec3: return Value::Vector(reinterpret_cast<const float*>(a), 3);
  }
  return Value::Null();
}

// The counterpart of Read. Values are converted to the field's width, so a number of another
// numeric tag is accepted.
void Store(bk::BkVm& vm, const Field& f, bk::ObjectHeader* target, const Value& v) {
  if (f.access == Access::kProperty) {
    f.set(vm, rt::CheckNotNull(vm, target), v);
    return;
  }
  unsigned char* a = Address(vm, f, target);
  switch (f.kind) {
    case Kind::kInt:
    case Kind::kEnum: Keep(a, bk::ValueToInt32(v)); return;
    // Goes through 64 bits so that values above 2147483647 survive, then keeps the low 32 bits:
    // 3000000000 is stored unchanged and -1 becomes 4294967295.
    case Kind::kUInt: Keep(a, static_cast<uint32_t>(bk::ValueToInt64(v))); return;
    case Kind::kLong: Keep(a, bk::ValueToInt64(v)); return;
    case Kind::kDouble: Keep(a, bk::ValueToDouble(v)); return;
    case Kind::kFloat: Keep(a, bk::ValueToFloat32(v)); return;
    case Kind::kBool:
      // Writes the single byte an accessor's flag occupies; four bytes would overwrite whatever
      // follows it. The in-place slot gets its whole int32, matching LoadBool.
      if (f.access == Access::kAccessor) a[0] = bk::ValueToInt64(v) != 0 ? 1 : 0;
      else Keep(a, bk::ValueToInt64(v) != 0 ? int32_t{1} : int32_t{0});
      return;
    case Kind::kString:
    case Kind::kDataAsset:
      // The barrier is called on the object that owns the slot, before the reference is written.
      // The other kinds hold no references and need none.
      rt::WriteBarrier(target);
      Keep(a, bk::ValueToObject(bk::NullObjectAsNull(v)));
      return;
    case Kind::kVec3:
      // A value without a vector tag leaves the field unchanged and is not reported, so
      // SetFieldFromText still answers true.
      if (v.tag == bk::kTagVector) std::memcpy(a, v.Floats(), 3 * sizeof(float));
      return;
  }
}

// An enum parse result as 32 bits: an int32 unchanged, the low half of an
// int64, a float truncated toward zero, anything else 0.
int32_t EnumBits(const Value& v) {
  switch (v.tag) {
    case bk::kTagInt32: return v.AsInt32();
    // Keeps the low half: 4294967297, which is 2 to the 32nd plus 1, gives 1.
    case bk::kTagInt64: return static_cast<int32_t>(static_cast<uint64_t>(v.AsInt64()));
    // Truncation drops the fraction on either side of zero: 2.9 gives 2 and -2.9 gives -2.
    case bk::kTagFloat64: return static_cast<int32_t>(std::trunc(v.AsDouble()));
    default: return 0;
  }
}

// Gives a value in the form Store expects for the field's kind. It does not touch the target, so
// it can run before the target is tested for null.
Value Parse(bk::BkVm& vm, const Field& f, bk::StringObject* text) {
  Value t = Obj(text);
  switch (f.kind) {
    case Kind::kInt: return api::ScriptFieldParse_Int(vm, t);
    case Kind::kUInt: return api::ScriptFieldParse_UInt(vm, t);
    case Kind::kLong: return api::ScriptFieldParse_Long(vm, t);
    case Kind::kDouble: break;  // never an editor field
    case Kind::kFloat: return api::ScriptFieldParse_Float(vm, t);
    // Reduced to exactly 0 or 1, whatever non-zero number the parser's result converts to.
    case Kind::kBool: return Value::Int32(bk::ValueToInt64(api::ScriptFieldParse_Bool(vm, t)) != 0 ? 1 : 0);
    // The text is the value: it is stored by reference, without a copy or a check, and a null text
    // becomes the null value.
    case Kind::kString: return t;
    case Kind::kEnum: return Value::Int32(EnumBits(api::ScriptFieldParse_Enum(vm, EnumArg(vm, f), t)));
    case Kind::kVec3: return api::ScriptFieldParse_Vec3(vm, t);
    case Kind::kDataAsset: break;  // never an editor field
  }
  return Value::Null();
}

// The way back from Parse: it takes what Read returned. Bools are reduced to 0 or 1 and enums to
// an int32 before the engine formats them.
Value Format(bk::BkVm& vm, const Field& f, const Value& v) {
  switch (f.kind) {
    case Kind::kInt: return api::ScriptFieldParse_FormatInt(vm, v);
    case Kind::kUInt: return api::ScriptFieldParse_FormatUInt(vm, v);
    case Kind::kLong: return api::ScriptFieldParse_FormatLong(vm, v);
    case Kind::kDouble: break;  // never an editor field
    case Kind::kFloat: return api::ScriptFieldParse_FormatFloat(vm, v);
    case Kind::kBool: return api::ScriptFieldParse_FormatBool(vm, Value::Int32(bk::ValueToInt64(v) != 0 ? 1 : 0));
    case Kind::kString: return api::ScriptFieldParse_FormatString(vm, v);
    case Kind::kEnum: return api::ScriptFieldParse_FormatEnum(vm, EnumArg(vm, f), Value::Int32(bk::ValueToInt32(v)));
    case Kind::kVec3: return api::ScriptFieldParse_FormatVec3(vm, v);
    case Kind::kDataAsset: break;  // never an editor field
  }
  return Value::Null();
}

// Must agree with LookupOf: a kind is boxed as the same type that the look-up later asks the bag
// for. Strings, assets and enums are saved as texts before this is called, which leaves the
// default to vectors.
int32_t BoxToken(Kind k) {
  switch (k) {
    case Kind::kInt: return ext::ReflectionInt32_Type;
    case Kind::kUInt: return ext::ReflectionUInt32_Type;
    case Kind::kLong: return ext::ReflectionInt64_Type;
    case Kind::kDouble: return ext::ReflectionDouble_Type;
    case Kind::kFloat: return ext::ReflectionSingle_Type;
    case Kind::kBool: return ext::ReflectionBoolean_Type;
    default: return ty::Vec3;
  }
}

// The engine call that looks up one value type, and the tag that tells it what kind of memory the
// result pointer addresses.
struct Lookup {
  int32_t external;
  uint8_t pointee;
};

Lookup LookupOf(Kind k) {
  switch (k) {
    case Kind::kInt: return {ext::StateBag_TryGetInt32, bk::pointee::kInt32};
    // The pointee is the plain 32-bit one; the sign matters only when LocalValue reads the same
    // four bytes back as unsigned.
    case Kind::kUInt: return {ext::StateBag_TryGetUInt32, bk::pointee::kInt32};
    case Kind::kLong: return {ext::StateBag_TryGetInt64, bk::pointee::kInt64};
    case Kind::kDouble: return {ext::StateBag_TryGetDouble, bk::pointee::kFloat64};
    case Kind::kFloat: return {ext::StateBag_TryGetSingle, bk::pointee::kFloat32};
    // One byte is written, so the result has to be read through the flag member and not as an
    // int32.
    case Kind::kBool: return {ext::StateBag_TryGetBoolean, bk::pointee::kUInt8};
    default: return {ext::StateBag_TryGetVec3, bk::pointee::kVec3};
  }
}

// The local a typed look-up writes: wide enough for any captured kind.
union Local {
  // The members all start at the union's own address, so one pointer serves every look-up and only
  // the pointee tag changes. The vector is the widest, with twelve bytes.
  int32_t i32;
  uint32_t u32;
  int64_t i64;
  double f64;
  float f32;
  uint8_t flag;
  float vec[3];
};

// Reads the member that LookupOf's pointee had filled for the same kind, and returns the value
// form that Read would give, so Store needs no special case for restored values.
Value LocalValue(Kind k, const Local& l) {
  switch (k) {
    case Kind::kInt: return Value::Int32(l.i32);
    case Kind::kUInt: return Value::Int64(l.u32);
    case Kind::kLong: return Value::Int64(l.i64);
    case Kind::kDouble: return Value::Float64(l.f64);
    case Kind::kFloat: return Value::Float32(l.f32);
    case Kind::kBool: return Value::Int32(l.flag != 0 ? 1 : 0);
    default: return Value::Vector(l.vec, 3);
  }
}

// The bag's text look-up, refused for a null bag before it is asked.
bool FindText(bk::BkVm& vm, bk::ObjectHeader* bag, int32_t key, Value* found) {
  rt::CheckNotNull(vm, bag);
  return api::StateBag_TryGet(vm, api::TypeArg{nullptr, ext::SystemString_Type}, api::Self{bag},
                              Obj(rt::Literal(key)), found);
}

// An object reference that is a text, else null.
Value TextOrNull(const Value& v) {
  // The kind test is what lets RestoreAsset treat the result as a StringObject.
  bk::ObjectHeader* o = bk::ValueToObject(bk::NullObjectAsNull(v));
  return o != nullptr && o->kind == bk::kKindString ? Value::Object(o) : Value::Null();
}

// A data asset found in the bag under a text that names one: the field is
// reached (and a null target refused) before the text is parsed. A null
// text is passed over like the empty one: it names no asset either.
void RestoreAsset(bk::BkVm& vm, const Field& f, bk::ObjectHeader* target, const Value& found) {
  // An entry that is not a text is passed over as well, leaving the field's present asset in
  // place.
  bk::ObjectHeader* text = bk::ValueToObject(TextOrNull(found));
  if (text == nullptr || static_cast<bk::StringObject*>(text)->length == 0) return;
  unsigned char* a = Address(vm, f, target);
  bk::RtType* assetType = rt::TypeTable[ty::DataAsset];
  Value asset = api::ScriptFieldParse_DataAsset(vm, api::TypeArg{assetType, assetType->token}, Obj(text));
  rt::WriteBarrier(target);
  Keep(a, bk::ValueToObject(bk::NullObjectAsNull(asset)));
}

}  // namespace

// A null target passes, and each operation refuses it later, at the point where it needs the
// object. Instances of derived classes pass too.
void CheckTarget(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target) {
  if (target != nullptr && !rt::IsInstanceOf(target, rt::TypeTable[set.type]))
    rt::ThrowInvalidCast(vm, target, rt::TypeTable[set.type]->token);
}

// Goes over the fields twice: the array's length is fixed when it is created, so the editor fields
// are counted first. Both passes must use the same test.
bk::ArrayObject* BuildFieldList(bk::BkVm& vm, const Set& set) {
  int32_t count = 0;
  for (const Field& f : set.fields) count += f.editor ? 1 : 0;
  bk::ArrayObject* list = vm.NewArray(bk::kSlotObject, ty::ScriptFieldInfo, count);
  // The bit pattern is a double NaN, narrowed to float, and fills two arguments of every
  // descriptor. NaN is unequal even to itself, so comparing with == will not detect it.
  const float nan = static_cast<float>(std::bit_cast<double>(0xFFF8000000000000ull));
  int32_t next = 0;
  for (const Field& f : set.fields) {
    if (!f.editor) continue;
    auto* info = static_cast<scr::ScriptFieldInfo*>(vm.NewInstance(rt::TypeTable[ty::ScriptFieldInfo]));
    bk::ArrayObject* names = nullptr;
    // Only enum fields get a list of member names; for other kinds the argument stays null.
    if (f.kind == Kind::kEnum) {
      names = vm.NewArray(bk::kSlotObject, ext::SystemString_Type, f.enumNames);
      for (int32_t i = 0; i < f.enumNames; ++i)
        rt::ArrayStoreElement(names->storage, static_cast<int32_t>(rt::CheckArrayIndex(vm, names, i)),
                              Obj(rt::Literal(f.enumNameLiterals[i])));
    }
    bk::StringObject* typeName =
        f.kind == Kind::kEnum ? vm.NewStringUtf8(f.enumType(vm)->name) : rt::Literal(KindTypeName(f.kind));
    // The kind is handed over as its integer value, so reordering the members of refl::Kind would
    // change what readers of the list receive.
    bodies::ScriptFieldInfo_ctor(vm, info, rt::Literal(f.name), static_cast<int32_t>(f.kind), typeName,
                                 rt::Literal(f.declaringType), nullptr, nan, nan, nullptr, rt::Literal(f.defaultText),
                                 Value::Null(), names, 1);
    // The index moves on only for editor fields, so the list has no gaps where captured fields
    // were skipped.
    rt::ArrayStoreElement(list->storage, static_cast<int32_t>(rt::CheckArrayIndex(vm, list, next++)), Obj(info));
  }
  return list;
}

bk::ObjectHeader* BuildSignalTable(bk::BkVm& vm, const Set& set, int32_t firstStub, int32_t secondStub,
                                   int32_t invoker) {
  // The signal list is an array of length zero, not null; only methods are described here.
  bk::ArrayObject* signals = vm.NewArray(bk::kSlotObject, ext::ReflectionSignal_Type, 0);
  const int32_t count = static_cast<int32_t>(set.methods.size());
  bk::ArrayObject* methods = vm.NewArray(bk::kSlotObject, ty::ScriptConnectableMethod, count);
  for (int32_t i = 0; i < count; ++i) {
    const Method& m = set.methods[static_cast<size_t>(i)];
    const int32_t params = static_cast<int32_t>(m.params.size());
    // A method without parameters still gets an array, of length zero. The names stand in the
    // order in which the arguments are read.
    bk::ArrayObject* types = vm.NewArray(bk::kSlotObject, ext::SystemString_Type, params);
    for (int32_t p = 0; p < params; ++p)
      rt::ArrayStoreElement(types->storage, static_cast<int32_t>(rt::CheckArrayIndex(vm, types, p)),
                            Obj(rt::Literal(ParamTypeName(m.params[static_cast<size_t>(p)]))));
    auto* record =
        static_cast<scr::ScriptConnectableMethod*>(vm.NewInstance(rt::TypeTable[ty::ScriptConnectableMethod]));
    bodies::ScriptConnectableMethod_ctor(vm, record, rt::Literal(m.name), types);
    rt::ArrayStoreElement(methods->storage, static_cast<int32_t>(rt::CheckArrayIndex(vm, methods, i)), Obj(record));
  }
  // The three delegates are made with no bound object, from the method-table entries whose indices
  // the class passes in.
  bk::DelegateObject* first = vm.NewDelegate(nullptr, rt::MethodTable[firstStub]);
  bk::DelegateObject* second = vm.NewDelegate(nullptr, rt::MethodTable[secondStub]);
  bk::DelegateObject* call = vm.NewDelegate(nullptr, rt::MethodTable[invoker]);
  auto* table = static_cast<scr::ScriptSignalTable*>(vm.NewInstance(rt::TypeTable[ty::ScriptSignalTable]));
  bodies::ScriptSignalTable_ctor(vm, table, signals, methods, first, second, call);
  return table;
}

// The order of the tests decides the outcome. A target of the wrong type throws even for an
// unknown name, while a null target with an unknown name just gives false. With a known name, the
// text is parsed before a null target is refused.
bool SetFieldFromText(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::StringObject* name,
                      bk::StringObject* text) {
  CheckTarget(vm, set, target);
  const Field* f = FindEditorField(set, name);
  if (f == nullptr) return false;
  Value v = Parse(vm, *f, text);
  rt::CheckNotNull(vm, target);
  Store(vm, *f, target, v);
  return true;
}

// Null means an unknown name or a formatter result that is not a text; the caller cannot tell the
// two apart.
bk::StringObject* FormatField(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::StringObject* name) {
  CheckTarget(vm, set, target);
  const Field* f = FindEditorField(set, name);
  if (f == nullptr) return nullptr;
  rt::CheckNotNull(vm, target);
  Value text = Format(vm, *f, Read(vm, *f, target));
  bk::ObjectHeader* o = bk::ValueToObject(text);
  return o != nullptr && o->kind == bk::kKindString ? static_cast<bk::StringObject*>(o) : nullptr;
}

// Saves each captured field under its name, one entry per field. The target is read before the bag
// is tested, so if both are null the target is refused first; a class with no captured fields
// tests neither for null.
void CaptureState(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::ObjectHeader* bag) {
  CheckTarget(vm, set, target);
  for (const Field& f : set.fields) {
    if (!f.captured) continue;
    Value v = Read(vm, f, target);
    Value entry;
    if (f.kind == Kind::kString) entry = v;
    else if (f.kind == Kind::kDataAsset) entry = TextOrNull(api::ScriptFieldParse_FormatDataAsset(vm, v));
    else if (f.kind == Kind::kEnum) entry = rt::EnumToString(vm, f.enumType(vm), v);
    else entry = Obj(vm.NewBox(v, BoxToken(f.kind)));
    rt::CheckNotNull(vm, bag);
    api::StateBag_Set(vm, api::Self{bag}, Obj(rt::Literal(f.name)), entry);
  }
}

// A field whose entry is not found in the bag keeps its present value, so a field added since the
// capture is left alone.
void RestoreState(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::ObjectHeader* bag) {
  CheckTarget(vm, set, target);
  for (const Field& f : set.fields) {
    if (!f.captured) continue;
    Value found;
    if (f.kind == Kind::kString) {
      if (!FindText(vm, bag, f.name, &found)) continue;
    } else if (f.kind == Kind::kDataAsset) {
      // RestoreAsset writes the field itself, so the loop moves on without reaching the common
      // Store below.
      if (FindText(vm, bag, f.name, &found)) RestoreAsset(vm, f, target, found);
      continue;
    } else if (f.kind == Kind::kEnum) {
      // No typed look-up for enum types in this library: the member name is
      // read back by the engine's enum parser.
      if (!FindText(vm, bag, f.name, &found)) continue;
      found = Value::Int32(EnumBits(api::ScriptFieldParse_Enum(vm, EnumArg(vm, f), found)));
    } else {
      Local local{};
      // The braces above initialise only the first, four-byte member; this clears the bytes of the
      // wider ones too.
      std::memset(&local, 0, sizeof local);
      Lookup lookup = LookupOf(f.kind);
      // The engine writes the result through the pointer in the third argument, so local has to
      // live until the call returns.
      Value args[3] = {Obj(bag), Obj(rt::Literal(f.name)), Value::Pointer(&local, lookup.pointee)};
      // Zero means the bag gave no value, and the local is then not read.
      if (bk::ValueToInt64(rt::CallExternal(vm, lookup.external, args, 3)) == 0) continue;
      found = LocalValue(f.kind, local);
    }
    Store(vm, f, target, found);
  }
}

// False means that the name is unknown or that there are too few arguments; in neither case does a
// method run.
bool InvokeConnectable(bk::BkVm& vm, const Set& set, bk::ObjectHeader* target, bk::StringObject* name,
                       bk::ObjectHeader* args) {
  CheckTarget(vm, set, target);
  const Method* m = nullptr;
  for (const Method& candidate : set.methods)
    if (SameName(name, rt::Literal(candidate.name))) {
      // The first match by name wins before the arguments are counted, so methods cannot be told
      // apart by their parameters.
      m = &candidate;
      break;
    }
  if (m == nullptr) return false;
  // Tested only once the name is known: an unknown name with null arguments gives false and does
  // not throw.
  if (args == nullptr || args->kind != bk::kKindArray) vm.Throw(rt::kNullReferenceType, rt::kArrayNullMessage);
  // Extra arguments are ignored: three given to a method with two parameters are accepted and the
  // third is not read.
  if (static_cast<bk::ArrayObject*>(args)->storage.count < m->params.size()) return false;
  // Room for eight arguments, and the loop's second condition keeps writes inside it. The player's
  // SendCommand uses the first three.
  Value read[8];
  for (size_t i = 0; i < m->params.size() && i < 8; ++i) {
    const int32_t index = static_cast<int32_t>(i);
    switch (m->params[i]) {
      // Stored with the exact tag of the parameter kind, so the functions in the method tables may
      // unpack it without a test.
      case Param::kInt: read[i] = Value::Int32(api::SignalArgs_Int(vm, Obj(args), index)); break;
      case Param::kLong: read[i] = Value::Int64(api::SignalArgs_Long(vm, Obj(args), index)); break;
      case Param::kDouble: read[i] = Value::Float64(api::SignalArgs_Double(vm, Obj(args), index)); break;
      case Param::kString: read[i] = api::SignalArgs_String(vm, Obj(args), index); break;
      case Param::kVec2: {
        brennik::Vec2 v = api::SignalArgs_Vec2(vm, Obj(args), index);
        // Relies on Vec2 being two adjacent floats; the same holds for the three of Vec3 below.
        read[i] = Value::Vector(reinterpret_cast<const float*>(&v), 2);
        break;
      }
      case Param::kVec3: {
        brennik::Vec3 v = api::SignalArgs_Vec3(vm, Obj(args), index);
        read[i] = Value::Vector(reinterpret_cast<const float*>(&v), 3);
        break;
      }
    }
  }
  // The last test before the call: the functions in the tables cast and use the target without
  // testing it for null themselves.
  rt::CheckNotNull(vm, target);
  m->call(vm, target, read);
  return true;
}

}  // namespace orv::refl
