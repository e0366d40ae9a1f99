#pragma once
// Memory for big arrays and pools, taken straight from the system with large pages asked for.
//
// The first touch of every small page of a fresh block costs a page fault, and on a virtual machine a fault
// is dear (tens of microseconds where the host keeps the guest's page tables): a model of a million
// components touches gigabytes, and the faults then cost more than the work. A block mapped on a boundary
// of a large page, with large pages asked for, faults once per large page.
//
// Under AddressSanitizer every block comes from the ordinary heap instead, so that overflows and leaks of
// the arrays are still reported.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

/// Whether big blocks come from mapped large pages (not under AddressSanitizer).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLargePagesUsed = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kLargePagesUsed = false;
#else
inline constexpr bool kLargePagesUsed = true;
#endif
#else
inline constexpr bool kLargePagesUsed = true;
#endif

/// The size of a large page, and the alignment and size unit of every mapped block.
inline constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;
/// Blocks of at least this many bytes are mapped on large pages; smaller ones come from the heap, where
/// their pages are shared with other blocks.
inline constexpr std::size_t kLargeBlockBytes = std::size_t(1) << 20;

/// `size` bytes aligned on `alignment` (a power of two and a multiple of the page size), zero-filled where
/// the system maps them, with large pages asked for; null when memory runs out.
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

/// The bytes a mapped block of `bytes` occupies: whole large pages.
inline constexpr std::size_t LargeBlockSpan(std::size_t bytes) {
  return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
}

/// Storage for `bytes` (aligned for any fundamental type): mapped large pages from kLargeBlockBytes up,
/// the heap below. \throws std::bad_alloc when memory runs out
inline void* AllocateLarge(std::size_t bytes) {
  if (!kLargePagesUsed || bytes < kLargeBlockBytes) return ::operator new(bytes);
  void* p = MapAlignedPages(LargeBlockSpan(bytes), kLargePageBytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

/// Gives back what AllocateLarge returned for the same `bytes`. Null does nothing.
inline void FreeLarge(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (!kLargePagesUsed || bytes < kLargeBlockBytes) {
    ::operator delete(p);
    return;
  }
  UnmapAlignedPages(p, LargeBlockSpan(bytes), kLargePageBytes);
}

/// A standard allocator over AllocateLarge, for arrays that may grow to millions of entries:
/// `std::vector<T, platform::LargePageAllocator<T>>`. Stateless; all instances are interchangeable.
template <class T>
struct LargePageAllocator {
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned types are not supported");

  LargePageAllocator() noexcept = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const LargePageAllocator<U>&) const noexcept {
    return false;
  }
};

}  // namespace platform
