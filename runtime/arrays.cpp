/*
 * Moves elements between script arrays and Values, for storage in one of two forms: packed bytes
 * of a single slot kind, or one tagged Value per element. Loads and stores branch on isTyped, then
 * on slotKind; a store whose value does not fit the packed kind goes through
 * ConvertToTaggedStorage, and nothing here turns an array back. Functions that take an
 * ArrayStorage use the index as given, so CheckArray and CheckArrayIndex must come first, as they
 * do in those that take an array object. Element addresses follow the same split, and the write
 * barrier on the owner accompanies whatever may put a reference into the array.
 */
#include "runtime/arrays.hpp"

#include <utility>

#include "brennik/bkscript/pointee_access.hpp"
#include "runtime/structs.hpp"

namespace orv::rt {
namespace {

using bk::ReadAt;
using bk::WriteAt;

// Struct elements count as well, because the fields inside their bytes may hold references.
bool IsReferenceKind(uint8_t slotKind) { return slotKind == bk::kSlotObject || slotKind == bk::kSlotStruct; }

// Four bytes per float, so width 3 gives 12. Any width other than 2 or 3 counts as 4, the same
// default TaggedSlotAddress uses when it fills a slot with zeros.
uint32_t VectorBytes(int32_t width) { return width == 2 ? 8 : width == 3 ? 12 : 16; }

// Whether typed storage can hand out an address of this kind in place: the
// kind must be the element's own, so that a write through it stays inside
// the element.
bool TypedAddressFits(const ArrayStorage& s, int32_t addressKind, const bk::RtType* structType, int32_t vectorWidth) {
  switch (s.slotKind) {
    // In an array of one-byte elements, a 4-byte write at element 5 would also overwrite elements
    // 6 to 8, hence the test of narrowCode.
    case bk::kSlotInt32: return addressKind == kAddressInt32 && s.narrowCode == bk::narrow::kInt32;
    case bk::kSlotInt64: return addressKind == kAddressInt64;
    case bk::kSlotFloat32: return addressKind == kAddressFloat32;
    case bk::kSlotFloat64: return addressKind == kAddressFloat64;
    case bk::kSlotObject: return addressKind == kAddressObject;
    case bk::kSlotVec2:
    case bk::kSlotVec3:
    case bk::kSlotVec4:
    case bk::kSlotQuat: return addressKind == kAddressVector && VectorBytes(vectorWidth) == s.elementSize;
    case bk::kSlotStruct:
      // A null structType means the caller named no type, and the element's own is accepted.
      return addressKind == kAddressStruct && (structType == nullptr || structType == s.structType);
    default: return false;
  }
}

// Kinds no tagged slot can give an address of.
bool UnsupportedInTaggedSlot(int32_t addressKind) {
  // The unsigned cast lets one comparison refuse both ends: -1 becomes 4294967295, which is above
  // kAddressStruct just as 8 is.
  return addressKind == kAddressFloat32 || static_cast<uint32_t>(addressKind) > kAddressStruct;
}

[[noreturn]] void ThrowFloat32InTaggedSlot(bk::BkVm& vm) { vm.Throw(kNotSupportedType, kFloat32InTaggedSlotMessage); }

}  // namespace

void ThrowArrayNull(bk::BkVm& vm) { vm.Throw(kNullReferenceType, kArrayNullMessage); }

void ThrowIndexOutOfRange(bk::BkVm& vm) { vm.Throw(kIndexOutOfRangeType, kIndexOutOfRangeMessage); }

// ---- loads ----

bk::Value ArrayLoadTypedElement(const ArrayStorage& s, int32_t index) {
  // A tagged slot can carry the object tag with a null pointer, as TaggedSlotAddress leaves it, so
  // the slot is not returned as it stands.
  if (!s.isTyped) return NullObjectAsNull(s.values[static_cast<size_t>(index)]);
  const uint8_t* p = TypedElement(s, index);
  switch (s.slotKind) {
    // The narrow code decides the sign: the byte 0xFF loads as 255 under kUInt8 and as -1 under
    // kInt8.
    case bk::kSlotInt32: return bk::Value::Int32(ReadPackedInt(p, s.narrowCode));
    case bk::kSlotInt64: return bk::Value::Int64(ReadAt<int64_t>(p));
    // A plain float64 (sub-kind 0), not the float32-held-widened form.
    case bk::kSlotFloat32: return bk::Value::Float64(static_cast<double>(ReadAt<float>(p)));
    case bk::kSlotFloat64: return bk::Value::Float64(ReadAt<double>(p));
    case bk::kSlotObject: return ObjectToValue(ReadAt<bk::ObjectHeader*>(p));
    case bk::kSlotVec2: return bk::Value::Vector(reinterpret_cast<const float*>(p), 2);
    case bk::kSlotVec3: return bk::Value::Vector(reinterpret_cast<const float*>(p), 3);
    case bk::kSlotVec4:
    case bk::kSlotQuat: return bk::Value::Vector(reinterpret_cast<const float*>(p), 4);
    // The struct leaves as a new object, so changes the caller makes to it do not reach the array.
    // No VM is passed in, so it is found through the struct type.
    case bk::kSlotStruct: return bk::Value::Object(bk::InlineStructCopy(bk::VmOfStructType(s.structType), s.structType, p));
    default: return bk::Value::Null();
  }
}

bk::Value ArrayLoadElement(const ArrayStorage& s, int32_t index) {
  if (s.isTyped) return ArrayLoadTypedElement(s, index);
  return NullObjectAsNull(s.values[static_cast<size_t>(index)]);
}

// Applies the storage's own narrow code but not the array's declared one, which ArrayLoadInt adds.
// A tagged slot holding 300 gives 300 here, while ArrayLoadInt gives 44 if the VM reports kUInt8
// for the array.
int32_t ArrayLoadIntElement(const ArrayStorage& s, int32_t index) {
  if (s.isTyped && s.slotKind == bk::kSlotInt32) return ReadPackedInt(TypedElement(s, index), s.narrowCode);
  return IntOfElementValue(ArrayLoadElement(s, index), bk::narrow::kInt32);
}

bk::ObjectHeader* ArrayLoadObjectElement(const ArrayStorage& s, int32_t index) {
  if (IsTypedObjectStorage(s)) return ReadAt<bk::ObjectHeader*>(TypedElement(s, index));
  bk::Value v = ArrayLoadElement(s, index);
  return ValueToObject(v);
}

bk::Value ArrayLoadStructElement(const ArrayStorage& s, int32_t index) {
  if (s.isTyped && s.slotKind == bk::kSlotStruct)
    return bk::Value::Object(bk::InlineStructCopy(bk::VmOfStructType(s.structType), s.structType, TypedElement(s, index)));
  bk::Value v = ArrayLoadElement(s, index);
  // Tagged storage holds a reference to the struct object itself; without this copy the caller
  // could change the element through the result. Other objects are returned shared.
  if (v.tag == bk::kTagObject && v.AsObject()->inlineStruct != 0) return bk::VmOfStructType(v.AsObject()->type).Copy(v);
  return v;
}

bk::ObjectHeader* ArrayLoadObject(bk::BkVm& vm, bk::ObjectHeader* arrayObject, int32_t index) {
  ArrayObject* array = CheckArray(vm, arrayObject);
  // CheckArray has to run first because this reads the array's count. The cast back to int32 loses
  // nothing, as the index came in as one.
  auto i = static_cast<int32_t>(CheckArrayIndex(vm, array, index));
  const ArrayStorage& s = array->storage;
  if (IsTypedObjectStorage(s)) return ReadAt<bk::ObjectHeader*>(TypedElement(s, i));
  bk::Value v = s.isTyped ? ArrayLoadTypedElement(s, i) : s.values[static_cast<size_t>(i)];
  return ValueToObject(v);
}

// ---- stores ----

bool ValueFitsSlotKind(const ArrayStorage& s, const bk::Value& v) {
  // Fitting means accepted, not exact: integers may widen into int64 or float slots, and a float64
  // 0.1 goes into a float32 slot rounded. An int64 never fits an int32 slot, even when its value
  // is small.
  switch (s.slotKind) {
    // The narrow code is not consulted: 300 fits a kUInt8 element, and WritePackedInt then keeps
    // its low byte, 44.
    case bk::kSlotInt32: return v.tag == bk::kTagInt32;
    case bk::kSlotInt64: return v.tag == bk::kTagInt32 || v.tag == bk::kTagInt64;
    case bk::kSlotFloat32:
    case bk::kSlotFloat64: return v.tag == bk::kTagInt32 || v.tag == bk::kTagInt64 || v.tag == bk::kTagFloat64;
    case bk::kSlotObject: return v.tag == bk::kTagNull || v.tag == bk::kTagObject;
    case bk::kSlotVec2: return v.tag == bk::kTagVector && v.sub == 2;
    case bk::kSlotVec3: return v.tag == bk::kTagVector && v.sub == 3;
    case bk::kSlotVec4:
    case bk::kSlotQuat: return v.tag == bk::kTagVector && v.sub == 4;
    case bk::kSlotStruct: {
      if (v.tag == bk::kTagNull) return true;
      if (v.tag != bk::kTagObject) return false;
      const bk::ObjectHeader* o = v.AsObject();
      // A boxed struct does not fit, even one of the right type, since the object must be the
      // instance itself.
      return o == nullptr || (o->kind == bk::kKindInstance && o->type == s.structType);
    }
    default: return false;
  }
}

// Rebuilds the storage with one Value per element, each in the form a load gives: a packed byte
// becomes an int32, a float32 becomes a float64, a struct becomes a new object. Tagged storage is
// left alone, so callers need not test for it. The cost grows with the whole array, not with the
// one element being stored.
void ConvertToTaggedStorage(ArrayStorage& s) {
  if (!s.isTyped) return;
  // Built aside first: a failure part-way leaves the typed storage intact.
  bk::PoolVector<bk::Value> values;
  values.reserve(static_cast<size_t>(s.count));
  for (uint64_t i = 0; i < s.count; ++i) values.push_back(ArrayLoadTypedElement(s, static_cast<int32_t>(i)));
  // Noted now because slotKind is overwritten below, before the barrier decision is made.
  bool madeObjects = s.slotKind == bk::kSlotStruct;
  s.values.swap(values);
  // Element addresses handed out earlier may still be written through: the
  // bytes go to the array, not back to the pool.
  bk::BkRetireTypedBytes(s);
  // Once this is false, slotKind says nothing about the elements: it reads kSlotObject whatever
  // the slots hold. That is why the storage tests look at isTyped before slotKind.
  s.isTyped = false;
  s.vmFlag = 0;
  s.slotKind = bk::kSlotObject;
  s.elementSize = 0;
  s.narrowCode = 0;
  s.structType = nullptr;
  // The struct copies are new objects now referenced by the array.
  if (madeObjects) WriteBarrier(s.owner);
}

// Needs typed storage. After a conversion elementSize is 0 and the bytes have been retired, so
// TypedElement would no longer find the element.
void ArrayStoreTypedElement(ArrayStorage& s, int32_t index, const bk::Value& v) {
  uint8_t* p = TypedElement(s, index);
  // The barrier stays even without the fit check: an old array must never
  // point at a young object unremembered.
  if (IsReferenceKind(s.slotKind)) WriteBarrier(s.owner);
  switch (s.slotKind) {
    // A caller that skipped the fit check loses the value here: an int64 5 is stored as 0, not as
    // 5.
    case bk::kSlotInt32: WritePackedInt(p, s.narrowCode, v.tag == bk::kTagInt32 ? v.AsInt32() : 0); return;
    case bk::kSlotInt64: WriteAt(p, ValueToInt64(v)); return;
    case bk::kSlotFloat32: WriteAt(p, ValueToFloat32(v)); return;
    case bk::kSlotFloat64: WriteAt(p, ValueToDouble(v)); return;
    case bk::kSlotObject: WriteAt(p, ValueToObject(v)); return;
    case bk::kSlotStruct: bk::InlineStructStore(p, s.structType, v); return;
    case bk::kSlotVec2:
    case bk::kSlotVec3:
    case bk::kSlotVec4:
    case bk::kSlotQuat: bk::StoreFloatVector(p, s.elementSize, v); return;
    default: return;
  }
}

// Storing 1.5 at index 0 of an int32 array {1, 2} fails the fit test, so the array first becomes
// the Values 1 and 2, then slot 0 takes the float64 1.5 and slot 1 stays an int32.
void ArrayStoreElement(ArrayStorage& s, int32_t index, const bk::Value& value) {
  if (s.isTyped && ValueFitsSlotKind(s, value)) {
    ArrayStoreTypedElement(s, index, value);
    return;
  }
  bk::Value v = value;  // the conversion may replace what `value` refers to
  ConvertToTaggedStorage(s);
  // Applied whatever v holds, since a tagged slot can take a reference at any store.
  WriteBarrier(s.owner);
  s.values[static_cast<size_t>(index)] = v;
}

void ArrayStoreIntElement(ArrayStorage& s, int32_t index, int32_t v) {
  if (s.isTyped && s.slotKind == bk::kSlotInt32) {
    // No barrier is needed, as an integer element cannot refer to an object. Only the packed width
    // cuts the value down; the array's declared width is not consulted.
    WritePackedInt(TypedElement(s, index), s.narrowCode, v);
    return;
  }
  ArrayStoreElement(s, index, bk::Value::Int32(v));
}

void ArrayStoreObjectElement(ArrayStorage& s, int32_t index, bk::ObjectHeader* o) {
  if (IsTypedObjectStorage(s)) {
    WriteBarrier(s.owner);
    WriteAt(TypedElement(s, index), o);
    return;
  }
  ArrayStoreElement(s, index, ObjectToValue(o));
}

void ArrayStoreStructElement(ArrayStorage& s, int32_t index, const bk::Value& value) {
  // A struct of another type must not be copied over this one's bytes: that
  // store converts like any other that does not fit.
  if (s.isTyped && s.slotKind == bk::kSlotStruct && ValueFitsSlotKind(s, value)) {
    ArrayStoreTypedElement(s, index, value);
    return;
  }
  // Typed storage of another kind also arrives here and gets its own fit test, so a null still
  // goes in place into an array of objects.
  ArrayStoreElement(s, index, value);
}

void ArrayStoreObject(bk::BkVm& vm, bk::ObjectHeader* arrayObject, int32_t index, bk::ObjectHeader* o) {
  ArrayObject* array = CheckArray(vm, arrayObject);
  auto i = static_cast<int32_t>(CheckArrayIndex(vm, array, index));
  ArrayStorage& s = array->storage;
  if (IsTypedObjectStorage(s)) {
    WriteBarrier(s.owner);
    WriteAt(TypedElement(s, i), o);
    return;
  }
  ArrayStoreElement(s, i, ObjectToValue(o));
}

void ArrayStoreIntChecked(bk::BkVm& vm, bk::ObjectHeader* arrayObject, int32_t index, int32_t v, int32_t width) {
  ArrayObject* array = CheckArray(vm, arrayObject);
  if (vm.ElemNarrow(array) == bk::narrow::kInt32) {
    // The width does not say whether elements are signed, so values in either range, -128 to 127
    // or 0 to 255, pass unchanged and only others are cut: -1 and 200 stay, 300 becomes 44 and
    // -200 becomes 56. Width 16 works alike, with 70000 becoming 4464.
    if (width == 8 && (v < -128 || v > 255)) v &= 0xFF;
    else if (width == 16 && (v < -32768 || v > 65535)) v &= 0xFFFF;
  }
  ArrayStoreInt(vm, array, index, v);
}

// ---- addresses ----

uint8_t PointeeKindForSlotKind(uint8_t slotKind, int8_t narrowCode) {
  // The narrow code matters only for int32 slots; it goes into the pointer's kind so that an
  // access through it knows the element's real width.
  switch (slotKind) {
    case bk::kSlotInt32:
      switch (narrowCode) {
        case bk::narrow::kUInt8: return bk::pointee::kUInt8;
        case bk::narrow::kInt8: return bk::pointee::kInt8;
        case bk::narrow::kUInt16: return bk::pointee::kUInt16;
        case bk::narrow::kInt16: return bk::pointee::kInt16;
        default: return bk::pointee::kInt32;
      }
    case bk::kSlotInt64: return bk::pointee::kInt64;
    case bk::kSlotFloat32: return bk::pointee::kFloat32;
    case bk::kSlotFloat64: return bk::pointee::kFloat64;
    case bk::kSlotObject: return bk::pointee::kObjectSlot;
    case bk::kSlotVec2: return bk::pointee::kVec2;
    case bk::kSlotVec3: return bk::pointee::kVec3;
    case bk::kSlotVec4:
    case bk::kSlotQuat: return bk::pointee::kVec4;
    case bk::kSlotStruct: return bk::pointee::kStruct;
    default: return bk::pointee::kWholeValue;
  }
}

void* TaggedSlotAddress(bk::BkVm& vm, bk::Value* slot, int32_t addressKind, bk::RtType* structType,
                        int32_t vectorWidth) {
  // The caller will write raw bytes through the result, so the slot must already have the matching
  // tag. The coercion happens even if no write follows: a slot holding 3.7, asked for as int32,
  // holds 3 from then on.
  bk::Value& v = *slot;
  switch (addressKind) {
    case kAddressInt32:
      if (v.tag != bk::kTagInt32) v = bk::Value::Int32(ValueToInt32(v));
      return &v.payload;
    case kAddressInt64:
      if (v.tag != bk::kTagInt64) v = bk::Value::Int64(ValueToInt64OrAddress(v));
      return &v.payload;
    case kAddressFloat64:
      if (v.tag != bk::kTagFloat64) v = bk::Value::Float64(ValueToDouble(v));
      return &v.payload;
    case kAddressObject:
      if (v.tag != bk::kTagObject) {
        // A value that is not an object is dropped, not converted: a slot holding 5 becomes a null
        // reference.
        v = bk::Value::Null();
        v.tag = bk::kTagObject;  // a null object reference, written through the address
      }
      return &v.payload;
    case kAddressValue: return slot;
    case kAddressVector:
      if (v.tag != bk::kTagVector) {
        const float zeros[4] = {0, 0, 0, 0};
        v = bk::Value::Vector(zeros, vectorWidth == 2 || vectorWidth == 3 ? vectorWidth : 4);
      }
      return &v.payload;
    case kAddressStruct: {
      // This looks inside a box, so the address may point into the boxed instance while the slot
      // keeps the box.
      bk::ObjectHeader* instance = InstanceOfValue(v);
      // An instance of another struct type would take writes of this one's
      // size: the slot gets a fresh instance of the asked type instead.
      if (instance == nullptr || (structType != nullptr && instance->type != structType)) {
        // Without a type there is nothing to create an instance from.
        if (structType == nullptr) ThrowNullReference(vm);
        instance = vm.NewInstance(structType);
        // The slot must refer to the new instance, or writes through the returned address would
        // not show up in the array.
        v = bk::Value::Object(instance);
      }
      return bk::InstanceData(instance);
    }
    default: ThrowFloat32InTaggedSlot(vm);
  }
}

void* ArrayElementAddress(bk::BkVm& vm, bk::ObjectHeader* arrayObject, int32_t index, int32_t addressKind,
                          bk::RtType* structType, int32_t vectorWidth) {
  ArrayObject* array = CheckArray(vm, arrayObject);
  auto i = static_cast<int32_t>(CheckArrayIndex(vm, array, index));
  ArrayStorage& s = array->storage;
  if (s.isTyped) {
    // Typed structs are left out because a packed pointer has no room for the struct type. Such a
    // request falls through to the conversion below and gets the plain address of a tagged slot,
    // which unpacks as a whole Value.
    if (addressKind == kAddressValue && s.slotKind != bk::kSlotStruct) {
      if (s.slotKind == bk::kSlotObject) WriteBarrier(s.owner);
      // The result is a packed word, not an address to dereference: its top byte holds the pointee
      // kind plus one, so it has to go through UnpackPointer or the packed forms of
      // LoadThroughPointer and StoreThroughPointer.
      return reinterpret_cast<void*>(static_cast<uintptr_t>(
          PackPointer(TypedElement(s, i), PointeeKindForSlotKind(s.slotKind, s.narrowCode))));
    }
    if (TypedAddressFits(s, addressKind, structType, vectorWidth)) {
      // The write comes later through the raw address, where no code here sees it, so the barrier
      // is applied as the address is handed out.
      if (IsReferenceKind(s.slotKind)) WriteBarrier(s.owner);
      return TypedElement(s, i);
    }
    // The element cannot take a write of this kind in place. Refuse what a
    // tagged slot refuses too, before anything changes; otherwise the
    // storage turns tagged and the coerced slot is the address.
    if (UnsupportedInTaggedSlot(addressKind)) ThrowFloat32InTaggedSlot(vm);
    // Typed struct storage has already accepted a null type above, so this concerns the other slot
    // kinds.
    if (addressKind == kAddressStruct && structType == nullptr) ThrowNullReference(vm);
    ConvertToTaggedStorage(s);
  }
  // Comes before TaggedSlotAddress because that call may itself put a new instance into the slot.
  WriteBarrier(s.owner);
  return TaggedSlotAddress(vm, &s.values[static_cast<size_t>(i)], addressKind, structType, vectorWidth);
}

void* TypedElementAddress(ArrayStorage& s, int32_t index) {
  if (IsReferenceKind(s.slotKind)) WriteBarrier(s.owner);
  return TypedElement(s, index);
}

// Gives the slot as it is, without coercion. The barrier is unconditional because any Value,
// references included, may be written there.
void* TaggedElementAddress(ArrayStorage& s, int32_t index) {
  WriteBarrier(s.owner);
  return &s.values[static_cast<size_t>(index)];
}

bk::Value ElementPointerValue(ArrayStorage& s, int32_t index) {
  if (!s.isTyped) return bk::Value::Pointer(TaggedElementAddress(s, index), bk::pointee::kWholeValue);
  void* p = TypedElementAddress(s, index);
  // Unlike a packed pointer, this one carries the struct type, which StructTypeOfPointer needs for
  // loads and stores through it.
  if (s.slotKind == bk::kSlotStruct)
    return bk::Value::Pointer(p, bk::pointee::kStruct, reinterpret_cast<uintptr_t>(s.structType));
  return bk::Value::Pointer(p, PointeeKindForSlotKind(s.slotKind, s.narrowCode));
}

// The external bit in the token selects which table is searched. A token that resolves to nothing,
// and a type that is not a value type, both count as object slots.
SlotKind SlotKindForType(bk::BkVm& vm, int32_t token) {
  if ((token & bk::kExternalBit) != 0) {
    bk::RtExternal* e = vm.External(token);
    return e != nullptr ? static_cast<SlotKind>(e->slotKind) : bk::kSlotObject;
  }
  bk::RtType* t = vm.Type(token);
  if (t == nullptr || !t->IsValueType()) return bk::kSlotObject;
  // Enums are value types too: their elements are struct storage.
  switch (t->vectorWidth) {
    case 2: return bk::kSlotVec2;
    case 3: return bk::kSlotVec3;
    // A script type four floats wide is kSlotVec4, never kSlotQuat; only an external type's own
    // slotKind could name the latter.
    case 4: return bk::kSlotVec4;
    default: return bk::kSlotStruct;
  }
}

// ---- pointers ----

// Anything but a managed pointer addresses nothing; a packed pointer carries
// no struct type, so struct data cannot be copied through it.
bk::Value LoadThroughPointer(const bk::Value& pointer) {
  void* a = pointer.tag == bk::kTagPointer ? pointer.AsAddress() : nullptr;
  return bk::LoadPointee(a, pointer.sub, bk::StructTypeOfPointer(pointer));
}

bk::Value LoadThroughPointer(uint64_t packed) {
  // A top byte of 3 means pointee kind 2, and a top byte of 0 means a whole Value.
  return bk::LoadPointee(UnpackPointer(packed), PointeeKindOf(packed), nullptr);
}

void StoreThroughPointer(const bk::Value& pointer, const bk::Value& value) {
  // A Value with any other tag yields a null address, so its payload is never taken for one.
  void* a = pointer.tag == bk::kTagPointer ? pointer.AsAddress() : nullptr;
  bk::StorePointee(a, pointer.sub, bk::StructTypeOfPointer(pointer), value);
}

void StoreThroughPointer(uint64_t packed, const bk::Value& value) {
  bk::StorePointee(UnpackPointer(packed), PointeeKindOf(packed), nullptr, value);
}

// ---- slots ----

bk::ObjectHeader* InstanceOfValue(const bk::Value& value) {
  if (value.tag != bk::kTagObject) return nullptr;
  bk::ObjectHeader* o = value.AsObject();
  if (o == nullptr) return nullptr;
  if (o->kind == bk::kKindInstance) return o;
  if (o->kind == bk::kKindBox) {
    const bk::Value& inner = static_cast<bk::BoxObject*>(o)->value;
    // Only one level of boxing is opened, and the instance is returned itself, not as a copy, so
    // writes to it change what the box holds.
    if (inner.tag == bk::kTagObject && inner.AsObject() != nullptr && inner.AsObject()->kind == bk::kKindInstance)
      return inner.AsObject();
  }
  return nullptr;
}

// ArrayStoreElement differs in that it replaces the Value in a tagged slot outright.
void AssignValueSlot(bk::Value& slot, const bk::Value& value) { AssignValue(slot, value); }

}  // namespace orv::rt
