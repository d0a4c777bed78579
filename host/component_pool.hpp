// Components the host adds come from per-type pools: blocks of 256 objects
// that are never given back, and a free list that hands out the most
// recently returned object first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "brennik/engine.hpp"

namespace orv::host {

inline constexpr size_t kPoolBlockObjects = 256;

template <typename T>
struct ComponentPool {
  std::vector<T*> blocks;    // each holds kPoolBlockObjects objects, contiguous
  std::vector<T*> freeList;  // the top is handed out next
  uint64_t liveCount = 0;

  void Grow() {
    void* memory = ::operator new(sizeof(T) * kPoolBlockObjects, std::align_val_t(alignof(T)));
    std::memset(memory, 0, sizeof(T) * kPoolBlockObjects);
    T* block = static_cast<T*>(memory);
    blocks.push_back(block);
    freeList.reserve(freeList.size() + kPoolBlockObjects);
    // Pushed last to first, so that the block's first object is popped first.
    for (size_t i = kPoolBlockObjects; i-- > 0;) freeList.push_back(block + i);
  }
};

// Created on first use and never destroyed: components may be returned
// while the process ends.
template <typename T>
ComponentPool<T>& PoolOf() {
  static ComponentPool<T>& pool = *new ComponentPool<T>();
  return pool;
}

template <typename T>
uint32_t ComponentTypeId() {
  static const uint32_t id = brennik::detail::ComponentTypeIdForName(brennik::detail::ComponentTypeName<T>());
  return id;
}

// The deleter of a pooled type: back to the pool, storage kept.
template <typename T>
void PooledDeleter(brennik::Component* component) {
  if (component == nullptr) return;
  ComponentPool<T>& pool = PoolOf<T>();
  pool.liveCount -= 1;
  T* storage = static_cast<T*>(component);  // while it is still a T
  component->~Component();
  pool.freeList.push_back(storage);
}

template <typename T>
T* AddPooledComponent(brennik::GameObject& owner) {
  ComponentPool<T>& pool = PoolOf<T>();
  if (pool.freeList.empty()) pool.Grow();
  T* storage = pool.freeList.back();
  pool.freeList.pop_back();
  pool.liveCount += 1;

  std::memset(static_cast<void*>(storage), 0, sizeof(T));
  T* component = new (storage) T();

  uint32_t id = ComponentTypeId<T>();
  component->owner = &owner;
  component->typeId = id;
  uint64_t bit = id < 64 ? uint64_t{1} << id : 0;
  bool hadBit = (owner.componentMask & bit) != 0;
  owner.componentMask |= bit;

  try {
    owner.components.Append({&PooledDeleter<T>, component});
  } catch (...) {
    // The mask keeps only the bits of components the list holds.
    if (!hadBit) owner.componentMask &= ~bit;
    PooledDeleter<T>(component);
    throw;
  }
  *brennik::ComponentGeneration() += 1;
  if (owner.changeFeedFlags != 0 && brennik::ChangeFeedIsRecording()) brennik::NotifyComponentAdded(owner, component);
  return component;
}

}  // namespace orv::host
