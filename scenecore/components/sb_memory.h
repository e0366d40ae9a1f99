#pragma once
// Large blocks of memory for the boolean's records and working arrays. A boolean of two solids of 1e5
// faces touches some 100 MB that a fresh process has never used, and the first touch of every 4 KiB page
// costs a page fault, which on virtual machines outweighs the whole computation. Blocks of a whole number
// of 2 MiB are mapped on 2 MiB boundaries and marked for transparent huge pages (where the kernel offers
// them), so that one fault makes a whole block usable. Freed blocks are kept, up to kKVSBKeptBlocks, for
// the next requests: a later step of the same boolean (the face index of the second solid, the result's
// records) and the next boolean in the process reuse memory an earlier one touched instead of faulting on
// new pages. Smaller requests go to the ordinary allocator. Internal to the boolean.

#include <cstddef>
#include <limits>
#include <new>

#include "scenecore/scenecore_export.h"

/// Size of a large block: one huge page of x86-64 and AArch64 with 4 KiB pages.
inline constexpr std::size_t kKVSBLargeBlock = std::size_t(2) << 20;
/// Freed blocks kept for reuse, at most (64 MiB); what would exceed it is returned to the system.
inline constexpr std::size_t kKVSBKeptBlocks = 32;

/// `bytes` of memory aligned to at least alignof(std::max_align_t): from the ordinary allocator below
/// kKVSBLargeBlock, else a mapping of `bytes` rounded up to whole large blocks, aligned to one.
/// \throws std::bad_alloc when no memory is left
SCENECORE_API void* KVSBAllocate(std::size_t bytes);
/// Frees what KVSBAllocate(bytes) returned, with the same `bytes`; null is ignored.
SCENECORE_API void KVSBFree(void* p, std::size_t bytes) noexcept;

/// A standard allocator over KVSBAllocate, for the working arrays of the boolean.
template <class T>
class CKVSBLargeAllocator {
 public:
  using value_type = T;
  CKVSBLargeAllocator() = default;
  template <class U>
  CKVSBLargeAllocator(const CKVSBLargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(KVSBAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { KVSBFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const CKVSBLargeAllocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const CKVSBLargeAllocator<U>&) const noexcept { return false; }
};
