/*
 * Allocates zeroed objects and frees them, running an object's registered release before its
 * memory goes.
 */
#include "heap.hpp"

#include <cstdlib>
#include <new>

namespace brennik::bkscript {

Heap::~Heap() {
  for (auto& [object, release] : releases_) release(object);
  for (const Block& b : blocks_) std::free(b.object);
}

ObjectHeader* Heap::Allocate(size_t bytes, ObjectKind kind, RtType* type) {
  void* p = std::calloc(1, bytes);
  if (p == nullptr) throw std::bad_alloc();
  auto* o = static_cast<ObjectHeader*>(p);
  o->kind = kind;
  o->type = type;
  try {
    // Without an entry in blocks_ nothing would ever free the object, so a failed push gives the
    // memory back first.
    blocks_.push_back({o, bytes});
  } catch (...) {
    std::free(p);
    throw;
  }
  bytes_ += bytes;
  bytesSinceCollection_ += bytes;
  return o;
}

void Heap::Free(const Block& b) {
  auto it = releases_.find(b.object);
  if (it != releases_.end()) {
    it->second(b.object);
    // The address may be handed out again, and the old release must not run on the new object.
    releases_.erase(it);
  }
  std::free(b.object);
}

}  // namespace brennik::bkscript
