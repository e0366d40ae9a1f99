#pragma once
// CComponentPool: storage for many small objects of a few sizes, the 3D components above all (a terrain of
// a million points makes three million of them). Sizes are rounded up to whole granules and served by a
// size class each, up to kLargestSlot bytes; larger requests go to the ordinary heap.
//
// A size class cuts its slots from chunks of kChunkBytes, each aligned on its own size, so that a slot
// finds its chunk by masking its address. A chunk holds its own free list, its count of live slots and the
// mark of slots never handed out yet (cut in address order, so that pages are touched only as they are
// needed). A chunk whose slots are all free goes back to the system, except one per class kept for the next
// requests: freeing a project gives its memory back. Each class has its own mutex, so threads may allocate
// and free at once.
//
// Compared with the heap this spares the header of every block and the walk of the heap's bins. A class's
// first chunk lies on small pages that fault in as its slots are first written, so that a class of a few
// slots costs the pages they lie on; its further chunks ask for large pages where the system offers them,
// so that a class of many slots faults once a chunk instead of once a small page.

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/large_pages.h"
#include "scenecore/scenecore_export.h"

namespace scenecore {

/// Whether the 3D components are served by the pool. Under AddressSanitizer every component is a heap block
/// of its own, so that a use after free or a leaked component is still reported.
inline constexpr bool kComponentsPooled = platform::kLargePagesUsed;

class SCENECORE_API CComponentPool {
 public:
  /// Sizes are rounded up to a multiple of this; every slot is aligned on it.
  static constexpr std::size_t kGranule = 16;
  /// The largest size served from slots; larger requests go to ::operator new.
  static constexpr std::size_t kLargestSlot = 1024;
  /// Size and alignment of a chunk.
  static constexpr std::size_t kChunkBytes = std::size_t(2) << 20;

  CComponentPool();
  /// Returns every chunk to the system; slots still in use become invalid.
  ~CComponentPool();
  CComponentPool(const CComponentPool&) = delete;
  CComponentPool& operator=(const CComponentPool&) = delete;

  /// Storage for an object of `size` bytes, aligned on kGranule (size 0 counts as 1).
  /// \throws std::bad_alloc when memory runs out
  void* Allocate(std::size_t size);
  /// Gives back storage that Allocate of this pool returned for the same `size`. Null does nothing.
  void Deallocate(void* p, std::size_t size) noexcept;

  /// Chunks the pool holds over all its size classes, the kept empty ones included.
  std::size_t ChunkCount() const;
  /// Chunks held by the size class that serves `size` (0 for a size above kLargestSlot).
  std::size_t ChunkCount(std::size_t size) const;
  /// Slots handed out and not yet given back in the class that serves `size`.
  std::size_t LiveCount(std::size_t size) const;

  /// The pool of the 3D components; never destroyed, so that a component freed during the program's exit
  /// still finds it.
  static CComponentPool& Shared();

  struct SizeClass;

 private:
  std::unique_ptr<SizeClass[]> m_classes;
};

/// Storage for blocks of one size too large for the pool's slots (the pages of a per-type index, tens of
/// kilobytes each): cut side by side from chunks of CComponentPool::kChunkBytes, as the slots are. A chunk
/// whose blocks are all free goes back to the system, except one kept for the next requests. Threads may
/// allocate and free at once.
class SCENECORE_API CBlockPool {
 public:
  /// Blocks of `blockBytes` rounded up to whole granules, aligned on CComponentPool::kGranule.
  /// \pre 0 < blockBytes <= kLargestBlock
  explicit CBlockPool(std::size_t blockBytes);
  /// Returns every chunk to the system; blocks still in use become invalid.
  ~CBlockPool();
  CBlockPool(const CBlockPool&) = delete;
  CBlockPool& operator=(const CBlockPool&) = delete;

  /// The largest block size: a chunk holds at least 8 blocks.
  static constexpr std::size_t kLargestBlock = CComponentPool::kChunkBytes / 8 - CComponentPool::kGranule;

  /// A block; its content is unspecified.
  /// \throws std::bad_alloc when memory runs out
  void* Allocate();
  /// Gives back a block Allocate of this pool returned. Null does nothing.
  void Deallocate(void* p) noexcept;

  /// The size of a block.
  std::size_t BlockBytes() const;
  /// Chunks held, the kept empty one included.
  std::size_t ChunkCount() const;
  /// Blocks handed out and not yet given back.
  std::size_t LiveCount() const;

 private:
  std::unique_ptr<CComponentPool::SizeClass> m_class;
};

/// Storage for one of the many small objects a model is made of (components, prisms, borehole layers, undo
/// records): from the shared pool, or the ordinary heap where objects are not pooled. A class's own
/// operator new and sized operator delete call these two.
/// \throws std::bad_alloc when memory runs out
inline void* AllocatePooled(std::size_t size) {
  if (!kComponentsPooled) return ::operator new(size);
  return CComponentPool::Shared().Allocate(size);
}
/// Gives back what AllocatePooled returned for the same `size`.
inline void FreePooled(void* p, std::size_t size) noexcept {
  if (!kComponentsPooled) {
    ::operator delete(p, size);
    return;
  }
  CComponentPool::Shared().Deallocate(p, size);
}

/// A standard allocator over AllocatePooled, for the short lists a component holds (a panel's triangles,
/// a point's triangles): a list of up to CComponentPool::kLargestSlot bytes takes a slot beside its
/// neighbours in the pool instead of a heap block with its header; a longer one, and every
/// list where components are not pooled, is a heap block. Stateless; all instances are interchangeable.
/// Each distinct byte count starts a size class of its own, which holds at least one chunk: lists that
/// grow by doubling from a common start keep the classes few.
template <class T>
struct PooledAllocator {
  using value_type = T;
  static_assert(alignof(T) <= CComponentPool::kGranule, "a slot is aligned on the granule only");

  PooledAllocator() noexcept = default;
  template <class U>
  PooledAllocator(const PooledAllocator<U>&) noexcept {}

  /// \throws std::bad_array_new_length when n objects would not fit in a size_t, std::bad_alloc when memory
  /// runs out
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocatePooled(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreePooled(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const PooledAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const PooledAllocator<U>&) const noexcept {
    return false;
  }
};

/// A vector whose storage comes from the component pool (see PooledAllocator).
template <class T>
using PooledVector = std::vector<T, PooledAllocator<T>>;

}  // namespace scenecore
