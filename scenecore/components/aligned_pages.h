#pragma once
// Memory taken straight from the system on a boundary of the caller's choosing, with large pages asked for:
// the pools that cut many small objects from big blocks find a block by masking an address, and a block
// on large pages costs one page fault where small pages cost hundreds.

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace scenecore {

/// `size` bytes aligned on `alignment` (a power of two and a multiple of the page size), zero-filled where
/// the system maps them; null when memory runs out.
inline void* MapAlignedPages(std::size_t size, std::size_t alignment) {
#if defined(__linux__)
  // A mapping one alignment larger, trimmed at both ends.
  void* raw = mmap(nullptr, size + alignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + size + alignment;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  void* p = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  madvise(p, size, MADV_HUGEPAGE);  // a hint: where it is refused the pages stay small
#endif
  return p;
#else
  return ::operator new(size, std::align_val_t(alignment), std::nothrow);
#endif
}

/// Gives back what MapAlignedPages returned for the same size and alignment.
inline void UnmapAlignedPages(void* p, std::size_t size, std::size_t alignment) noexcept {
#if defined(__linux__)
  (void)alignment;
  munmap(p, size);
#else
  (void)size;
  ::operator delete(p, std::align_val_t(alignment));
#endif
}

}  // namespace scenecore
