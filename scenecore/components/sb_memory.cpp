#include "scenecore/components/sb_memory.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/core/large_pages.h"

namespace {

static_assert(alignof(std::max_align_t) <= 4096, "a mapping is page aligned");

std::size_t WholeBlocks(std::size_t bytes) { return (bytes + kKVSBLargeBlock - 1) / kKVSBLargeBlock * kKVSBLargeBlock; }

// Ranges of freed blocks kept for the next requests: whole blocks on block boundaries, in address order,
// neighbours merged. A request takes the front of the first range long enough.
struct Range {
  std::uintptr_t start;
  std::size_t size;
};
std::mutex g_keptMutex;
std::size_t g_keptBytes = 0;
std::vector<Range>& Kept() {
  // Never destroyed, since frees may come after static destruction began; its room is reserved up front
  // (each kept range holds at least one block), so that keeping a range never allocates.
  static std::vector<Range>* kept = [] {
    auto* v = new std::vector<Range>();
    v->reserve(kKVSBKeptBlocks + 1);
    return v;
  }();
  return *kept;
}

#if defined(__linux__)
// A mapping of `size` bytes (whole blocks) on a block boundary.
void* MapBlocks(std::size_t size) {
  void* p = platform::MapAlignedPages(size, kKVSBLargeBlock);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void UnmapBlocks(void* p, std::size_t size) { platform::UnmapAlignedPages(p, size, kKVSBLargeBlock); }
constexpr bool kKeeps = true;
#else
// Elsewhere blocks come from the ordinary allocator, whose allocations cannot be split or joined: nothing
// is kept.
void* MapBlocks(std::size_t size) { return ::operator new(size, std::align_val_t(kKVSBLargeBlock)); }
void UnmapBlocks(void* p, std::size_t) { ::operator delete(p, std::align_val_t(kKVSBLargeBlock)); }
constexpr bool kKeeps = false;
#endif

}  // namespace

void* KVSBAllocate(std::size_t bytes) {
  if (bytes < kKVSBLargeBlock) return ::operator new(bytes);
  const std::size_t size = WholeBlocks(bytes);
  if (kKeeps) {
    std::lock_guard<std::mutex> lock(g_keptMutex);
    std::vector<Range>& kept = Kept();
    for (std::size_t i = 0; i < kept.size(); ++i) {
      Range& r = kept[i];
      if (r.size < size) continue;
      void* p = reinterpret_cast<void*>(r.start);
      r.start += size;
      r.size -= size;
      if (r.size == 0) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
      g_keptBytes -= size;
      return p;
    }
  }
  return MapBlocks(size);
}

void KVSBFree(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kKVSBLargeBlock) {
    ::operator delete(p);
    return;
  }
  const std::size_t size = WholeBlocks(bytes);
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  std::lock_guard<std::mutex> lock(g_keptMutex);
  std::vector<Range>& kept = Kept();
  if (!kKeeps || g_keptBytes + size > kKVSBKeptBlocks * kKVSBLargeBlock) {
    UnmapBlocks(p, size);
    return;
  }
  // Into address order, merged with the ranges it touches.
  std::size_t i = 0;
  while (i < kept.size() && kept[i].start < start) ++i;
  const bool joinsBefore = i > 0 && kept[i - 1].start + kept[i - 1].size == start;
  const bool joinsAfter = i < kept.size() && start + size == kept[i].start;
  if (joinsBefore && joinsAfter) {
    kept[i - 1].size += size + kept[i].size;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
  } else if (joinsBefore) {
    kept[i - 1].size += size;
  } else if (joinsAfter) {
    kept[i].start = start;
    kept[i].size += size;
  } else {
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(i), Range{start, size});
  }
  g_keptBytes += size;
}
