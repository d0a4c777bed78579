// Value semantics of inline-struct objects while they travel in Values.
#pragma once

#include "brennik/bkscript/vm.hpp"
#include "runtime/invoker.hpp"
#include "runtime/values.hpp"

namespace orv::rt {

// Reading a value into another location copies an inline struct. A null
// object reference left in a slot reads as the null it is.
inline bk::Value CopyOnRead(bk::BkVm& vm, const bk::Value& v) {
  bk::ObjectHeader* o = bk::ValueToObject(v);
  if (o == nullptr) return NullObjectAsNull(v);
  if (o->inlineStruct != 0) [[unlikely]]
    return vm.Copy(v);
  return v;
}

// Assigning over a location that holds an inline struct updates that struct
// in place when the VM can; otherwise the location takes the new value. A
// null object reference, on either side, is taken as null.
inline void AssignValue(bk::Value& location, const bk::Value& value) {
  const bk::Value v = NullObjectAsNull(value);
  bk::ObjectHeader* old = bk::ValueToObject(location);
  if (old != nullptr && old->inlineStruct != 0 && (old->kind == bk::kKindInstance || old->kind == bk::kKindIntrinsic)) {
    bk::ObjectHeader* fresh = bk::ValueToObject(v);
    bool sameShape = fresh != nullptr && fresh != old && fresh->inlineStruct != 0 && fresh->kind == old->kind;
    if ((v.tag == bk::kTagNull || sameShape) && bk::AssignTupleCellInPlace(old, v)) return;
  }
  location = v;
}

// A Vec3 as a Value: an inline vector of three floats.
inline bk::Value Vec3ToValue(const brennik::Vec3& v) { return VectorToValue(v); }

}  // namespace orv::rt
