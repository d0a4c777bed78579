// Value semantics of inline-struct objects while they travel in Values.
#pragma once

#include "brennik/bkscript/vm.hpp"
#include "runtime/invoker.hpp"

namespace orv::rt {

// Reading a value into another location copies an inline struct.
inline bk::Value CopyOnRead(bk::BkVm& vm, const bk::Value& v) {
  if (v.tag == bk::kTagObject && v.AsObject()->inlineStruct != 0) [[unlikely]]
    return vm.Copy(v);
  return v;
}

// Assigning over a location that holds an inline struct updates that struct
// in place when the VM can; otherwise the location takes the new value.
inline void AssignValue(bk::Value& location, const bk::Value& v) {
  if (location.tag == bk::kTagObject) {
    bk::ObjectHeader* old = location.AsObject();
    bool cell = old->inlineStruct != 0 && (old->kind == bk::kKindInstance || old->kind == bk::kKindIntrinsic);
    if (cell) {
      bk::ObjectHeader* fresh = v.tag == bk::kTagObject ? v.AsObject() : nullptr;
      bool sameShape = fresh != nullptr && fresh != old && fresh->inlineStruct != 0 && fresh->kind == old->kind;
      if ((v.tag == bk::kTagNull || sameShape) && bk::AssignTupleCellInPlace(old, v)) return;
    }
  }
  location = v;
}

// A Vec3 as a Value: an inline vector of three floats.
inline bk::Value Vec3ToValue(const brennik::Vec3& v) { return VectorToValue(v); }

}  // namespace orv::rt
