#include "runtime/invoker.hpp"

#include "runtime/checks.hpp"

namespace orv::rt {

bk::ObjectHeader* UnboxObjectArgument(const bk::Value& v) {
  if (v.tag == bk::kTagObject) return v.AsObject();
  if (v.tag != bk::kTagPointer || v.payload == 0) return nullptr;
  void* a = v.AsAddress();
  switch (v.sub) {
    case bk::pointee::kObjectSlot: return *static_cast<bk::ObjectHeader**>(a);
    case bk::pointee::kWholeValue: {
      const bk::Value& pointed = *static_cast<const bk::Value*>(a);
      return pointed.tag == bk::kTagObject ? pointed.AsObject() : nullptr;
    }
    case bk::pointee::kStruct: {
      auto* type = reinterpret_cast<bk::RtType*>(static_cast<uintptr_t>(v.extra));
      bk::BkVm* vm = type->vm != nullptr ? type->vm : bk::BkCurrentVm();
      return bk::InlineStructCopy(*vm, type, a);
    }
    case bk::pointee::kRaw: bk::BkThrowRawPointerAccess();
    case bk::pointee::kInt32:
    case bk::pointee::kInt64:
    case bk::pointee::kFloat32:
    case bk::pointee::kFloat32Alt:
    case bk::pointee::kFloat64:
    case bk::pointee::kVec2:
    case bk::pointee::kVec3:
    case bk::pointee::kVec4:
    case bk::pointee::kUInt8:
    case bk::pointee::kInt8:
    case bk::pointee::kUInt16:
    case bk::pointee::kInt16: return nullptr;
    default: {
      const bk::Value& pointed = *static_cast<const bk::Value*>(a);
      return pointed.tag == bk::kTagObject ? pointed.AsObject() : nullptr;
    }
  }
}

namespace {

// The field data of a script instance, directly or inside a box.
void* InstanceDataOf(bk::ObjectHeader* o) {
  if (o == nullptr) return nullptr;
  if (o->kind == bk::kKindInstance) return bk::InstanceData(o);
  if (o->kind == bk::kKindBox) {
    const bk::Value& inner = static_cast<bk::BoxObject*>(o)->value;
    if (inner.tag == bk::kTagObject && inner.AsObject()->kind == bk::kKindInstance) return bk::InstanceData(inner.AsObject());
  }
  return nullptr;
}

}  // namespace

void* UnboxRefArgument(bk::BkVm& vm, const bk::Value& v) {
  void* found = nullptr;
  if (v.tag == bk::kTagPointer && v.payload != 0) {
    if (v.sub != bk::pointee::kWholeValue) return v.AsAddress();
    auto* pointed = static_cast<bk::Value*>(v.AsAddress());
    if (pointed->tag == bk::kTagVector) found = pointed->Floats();
    else if (pointed->tag == bk::kTagObject) found = InstanceDataOf(pointed->AsObject());
  } else if (v.tag == bk::kTagVector) {
    // The argument's own floats: the caller's Value is the storage.
    found = const_cast<bk::Value&>(v).Floats();
  } else if (v.tag == bk::kTagObject) {
    bk::ObjectHeader* o = v.AsObject();
    if (o->kind == bk::kKindBox && static_cast<bk::BoxObject*>(o)->value.tag == bk::kTagVector)
      found = static_cast<bk::BoxObject*>(o)->value.Floats();
    else
      found = InstanceDataOf(o);
  }
  if (found == nullptr) ThrowNullReference(vm);
  return found;
}

}  // namespace orv::rt
