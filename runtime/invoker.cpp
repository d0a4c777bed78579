/*
 * Turns tagged values into the raw addresses native bodies take: a receiver object, or the storage
 * behind a by-reference struct. The receiver path yields null when it finds no object; the
 * reference path raises.
 */
#include "runtime/invoker.hpp"

#include "brennik/bkscript/pointee_access.hpp"
#include "runtime/checks.hpp"

namespace orv::rt {

bk::ObjectHeader* UnboxObjectArgument(const bk::Value& v) {
  if (v.tag == bk::kTagObject) return v.AsObject();
  if (v.tag != bk::kTagPointer || v.payload == 0) return nullptr;
  return bk::PointeeObject(v.AsAddress(), v.sub, bk::StructTypeOfPointer(v));
}

namespace {

// The field data of a script instance, directly or inside a box.
void* InstanceDataOf(bk::ObjectHeader* o) {
  if (o == nullptr) return nullptr;
  if (o->kind == bk::kKindInstance) return bk::InstanceData(o);
  if (o->kind == bk::kKindBox) {
    // Only one box level is opened: a box holding another box gives null.
    bk::ObjectHeader* inner = bk::ValueToObject(static_cast<bk::BoxObject*>(o)->value);
    if (inner != nullptr && inner->kind == bk::kKindInstance) return bk::InstanceData(inner);
  }
  return nullptr;
}

}  // namespace

void* UnboxRefArgument(bk::BkVm& vm, const bk::Value& v) {
  void* found = nullptr;
  if (v.tag == bk::kTagPointer && v.payload != 0) {
    // Any other pointer kind already addresses the data; a whole-value pointer leads to a Value
    // whose tag decides.
    if (v.sub != bk::pointee::kWholeValue) return v.AsAddress();
    auto* pointed = static_cast<bk::Value*>(v.AsAddress());
    if (pointed->tag == bk::kTagVector) found = pointed->Floats();
    else if (pointed->tag == bk::kTagObject) found = InstanceDataOf(pointed->AsObject());
  } else if (v.tag == bk::kTagVector) {
    // The argument's own floats: the caller's Value is the storage.
    found = const_cast<bk::Value&>(v).Floats();
  } else if (bk::ObjectHeader* o = bk::ValueToObject(v)) {
    // Points into the box, so writes change the boxed vector.
    if (o->kind == bk::kKindBox && static_cast<bk::BoxObject*>(o)->value.tag == bk::kTagVector)
      found = static_cast<bk::BoxObject*>(o)->value.Floats();
    else
      found = InstanceDataOf(o);
  }
  // Unmatched tags land here too, not just nulls.
  if (found == nullptr) ThrowNullReference(vm);
  return found;
}

}  // namespace orv::rt
