// Object memory of one VM. Objects never move; the collector frees the dead
// ones between frames and the heap frees the rest when the VM goes away.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "brennik/bkscript/object.hpp"

namespace brennik::bkscript {

// Bits of ObjectHeader::gcWord.
inline constexpr uint32_t kGcPinned = 1u << 0;  // always live (literals, VM singletons)
inline constexpr uint32_t kGcMarked = 1u << 1;  // reached in the running collection

class Heap {
 public:
  struct Block {
    ObjectHeader* object;
    size_t bytes;
  };

  ~Heap();
  // Zeroed memory for one object of `bytes`, header included.
  ObjectHeader* Allocate(size_t bytes, ObjectKind kind, RtType* type);
  void Remember(ObjectHeader* object) { remembered_.push_back(object); }
  const std::vector<ObjectHeader*>& remembered() const { return remembered_; }
  void ForgetRemembered() { remembered_.clear(); }
  size_t objectCount() const { return blocks_.size(); }
  size_t bytesAllocated() const { return bytes_; }
  size_t bytesSinceCollection() const { return bytesSinceCollection_; }
  const std::vector<Block>& blocks() const { return blocks_; }
  // Runs `release` on the object when the heap frees it, before its memory
  // goes: for objects that own native buffers (array storage).
  using Release = void (*)(ObjectHeader* object);
  void OnRelease(ObjectHeader* object, Release release) { releases_[object] = release; }

  // Frees every object `dead` answers true for (its release first) and keeps
  // the others in allocation order. Returns the bytes freed.
  template <typename Dead>
  size_t Sweep(Dead dead, size_t* freedObjects) {
    size_t freedBytes = 0;
    size_t kept = 0;
    for (const Block& b : blocks_) {
      if (dead(b.object)) {
        Free(b);
        freedBytes += b.bytes;
        ++*freedObjects;
      } else {
        blocks_[kept++] = b;
      }
    }
    blocks_.resize(kept);
    bytes_ -= freedBytes;
    bytesSinceCollection_ = 0;
    return freedBytes;
  }

 private:
  void Free(const Block& b);

  std::unordered_map<ObjectHeader*, Release> releases_;
  std::vector<Block> blocks_;
  std::vector<ObjectHeader*> remembered_;
  size_t bytes_ = 0;
  size_t bytesSinceCollection_ = 0;
};

}  // namespace brennik::bkscript
