// Object memory of one VM. Objects stay where they are allocated; the heap
// frees them when the VM goes away.
#pragma once

#include <cstddef>
#include <vector>

#include "brennik/bkscript/object.hpp"

namespace brennik::bkscript {

inline constexpr uint32_t kGcPinned = 1u << 0;

class Heap {
 public:
  ~Heap();
  // Zeroed memory for one object of `bytes`, header included.
  ObjectHeader* Allocate(size_t bytes, ObjectKind kind, RtType* type);
  void Remember(ObjectHeader* object) { remembered_.push_back(object); }
  const std::vector<ObjectHeader*>& remembered() const { return remembered_; }
  size_t objectCount() const { return objects_.size(); }
  size_t bytesAllocated() const { return bytes_; }

 private:
  std::vector<ObjectHeader*> objects_;
  std::vector<ObjectHeader*> remembered_;
  size_t bytes_ = 0;
};

}  // namespace brennik::bkscript
