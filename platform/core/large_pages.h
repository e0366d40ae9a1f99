#pragma once
// Memory for big arrays and pools, taken straight from the system.
//
// The first touch of every small page of a fresh block costs a page fault, and on a virtual machine a fault
// is dear (tens of microseconds where the host keeps the guest's page tables): a model of a million
// components touches gigabytes, and the faults then cost more than the work. Two remedies, both kept in
// proportion to what is stored:
// - a block mapped on a boundary of a large page, with large pages asked for, faults once per large page;
//   this is asked only where the system offers large pages (transparent huge pages "always" or "madvise",
//   and not turned off for this process), and only for blocks the caller fills;
// - where large pages are not offered, the pages of a run are made resident by one call for the run
//   (PopulatePages) instead of one fault each.
//
// A job that makes and frees big working arrays before it builds what it keeps (an import) can keep the
// runs it frees for its next arrays (KeptRuns): their pages are then faulted in once, not once per array.
//
// Under AddressSanitizer every block comes from the ordinary heap instead, so that overflows and leaks of
// the arrays are still reported.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "platform/platform_export.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/prctl.h>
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

/// Whether the text of /sys/kernel/mm/transparent_hugepage/enabled selects a mode that grants large pages
/// to a mapping asking for them ("[always]" or "[madvise]"; "[never]" or an unknown text does not).
inline bool LargePagesEnabledIn(const char* text) {
  return text != nullptr && (std::strstr(text, "[always]") != nullptr || std::strstr(text, "[madvise]") != nullptr);
}

/// Whether the system offers large pages to this process now: the system-wide mode grants them (read once)
/// and they are not turned off for this process (PR_SET_THP_DISABLE, which its children inherit).
inline bool LargePagesOffered() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  static const bool enabled = [] {
    char text[128] = {};
    FILE* fp = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (fp == nullptr) return false;
    const std::size_t got = std::fread(text, 1, sizeof text - 1, fp);
    std::fclose(fp);
    text[got] = '\0';
    return LargePagesEnabledIn(text);
  }();
  if (!enabled) return false;
#if defined(PR_GET_THP_DISABLE)
  if (prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1) return false;
#endif
  return true;
#else
  return false;
#endif
}

/// Turns large pages off for this process while it lives (as a system without them would be), and back to
/// what they were after; where the system has no such switch it does nothing. For tests and benchmarks.
class LargePagesTurnedOff {
 public:
  LargePagesTurnedOff() {
#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
    m_before = prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
  }
  ~LargePagesTurnedOff() {
#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
    if (m_before == 0) prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
#endif
  }
  LargePagesTurnedOff(const LargePagesTurnedOff&) = delete;
  LargePagesTurnedOff& operator=(const LargePagesTurnedOff&) = delete;

 private:
  int m_before = 1;
};

/// Makes the small pages of [p, p + bytes) resident and writable in one call, where each would otherwise
/// fault on its first touch. `p` is page-aligned; the end is rounded up to a page. Where the system cannot
/// (an old kernel), nothing happens and the pages fault in as they are touched.
/// \return whether the pages were made resident
inline bool PopulatePages(void* p, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  return bytes == 0 || madvise(p, bytes, MADV_POPULATE_WRITE) == 0;
#else
  (void)p, (void)bytes;
  return false;
#endif
}

/// `size` bytes aligned on `alignment` (a power of two and a multiple of the page size), zero-filled where
/// the system maps them, with large pages asked for when `askLarge` and the system offers them
/// (LargePagesOffered); null when memory runs out. The pages are not made resident here.
inline void* MapAlignedPages(std::size_t size, std::size_t alignment, bool askLarge = true) {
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
  if (askLarge && LargePagesOffered()) madvise(p, size, MADV_HUGEPAGE);  // a hint: where refused, pages stay small
#else
  (void)askLarge;
#endif
  return p;
#else
  (void)askLarge;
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

/// Keeps the mapped runs that FreeLarge gives back while an instance lives, for the next AllocateLarge calls
/// of any thread to take, instead of returning them to the system: a job whose working arrays come and go
/// (an import reading, sorting and triangulating before it builds its model) then faults the pages of
/// each run in once, where every new mapping would fault them in again. A taken run is cut from the front of
/// the smallest kept run that holds it and is zero-filled, as a new mapping is. Instances nest; when the
/// last one goes, and at GiveBackKept, the runs still kept go back to the system. Nothing is kept where
/// blocks come from the heap (AddressSanitizer) or the system cannot map them.
class PLATFORM_API KeptRuns {
 public:
  KeptRuns();
  ~KeptRuns();
  KeptRuns(const KeptRuns&) = delete;
  KeptRuns& operator=(const KeptRuns&) = delete;

  /// Returns the runs kept so far to the system (runs freed later are kept again while an instance lives):
  /// for the end of a job's working arrays, so that runs nothing will take do not add to what it keeps.
  static void GiveBackKept() noexcept;
  /// The bytes of the runs kept now.
  static std::size_t KeptBytes() noexcept;
};

namespace detail {
/// A kept run of `span` bytes (a multiple of kLargePageBytes), not zero-filled; null when none is kept.
PLATFORM_API void* TakeKeptRun(std::size_t span) noexcept;
/// Keeps the mapped run [p, p + span) when a KeptRuns lives. \return whether it was kept
PLATFORM_API bool KeepRun(void* p, std::size_t span) noexcept;
}  // namespace detail

/// The bytes a mapped block of `bytes` occupies: whole large pages.
inline constexpr std::size_t LargeBlockSpan(std::size_t bytes) {
  return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
}

/// Storage for `bytes` (aligned for any fundamental type), which the caller means to fill: mapped from
/// kLargeBlockBytes up, the heap below. The mapping asks for large pages where the system offers them;
/// elsewhere its small pages under `bytes` are made resident at once (PopulatePages).
/// \throws std::bad_alloc when memory runs out
inline void* AllocateLarge(std::size_t bytes) {
  if (!kLargePagesUsed || bytes < kLargeBlockBytes) return ::operator new(bytes);
  if (void* kept = detail::TakeKeptRun(LargeBlockSpan(bytes))) {
    std::memset(kept, 0, bytes);  // resident already: clearing costs far less than the faults it spares
    return kept;
  }
  const bool large = LargePagesOffered();
  void* p = MapAlignedPages(LargeBlockSpan(bytes), kLargePageBytes, large);
  if (p == nullptr) throw std::bad_alloc();
  if (!large) PopulatePages(p, bytes);
  return p;
}

/// Gives back what AllocateLarge returned for the same `bytes`. Null does nothing.
inline void FreeLarge(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (!kLargePagesUsed || bytes < kLargeBlockBytes) {
    ::operator delete(p);
    return;
  }
  if (detail::KeepRun(p, LargeBlockSpan(bytes))) return;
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
