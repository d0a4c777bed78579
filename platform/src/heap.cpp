#include "heap.hpp"

#include <cstdlib>
#include <new>

namespace brennik::bkscript {

Heap::~Heap() {
  for (ObjectHeader* o : objects_) std::free(o);
}

ObjectHeader* Heap::Allocate(size_t bytes, ObjectKind kind, RtType* type) {
  void* p = std::calloc(1, bytes);
  if (p == nullptr) throw std::bad_alloc();
  auto* o = static_cast<ObjectHeader*>(p);
  o->kind = kind;
  o->type = type;
  objects_.push_back(o);
  bytes_ += bytes;
  return o;
}

}  // namespace brennik::bkscript
