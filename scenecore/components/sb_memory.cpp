#include "scenecore/components/sb_memory.h"

#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

static_assert(alignof(std::max_align_t) <= 4096, "a mapping is page aligned");

std::size_t WholeBlocks(std::size_t bytes) { return (bytes + kKVSBLargeBlock - 1) / kKVSBLargeBlock * kKVSBLargeBlock; }

// Single blocks freed and kept for the next request of one block.
std::mutex g_keptMutex;
std::vector<void*>& Kept() {
  // Never destroyed, since frees may come after static destruction began; its room is reserved up front,
  // so that keeping a block never allocates.
  static std::vector<void*>* kept = [] {
    auto* v = new std::vector<void*>();
    v->reserve(kKVSBKeptBlocks);
    return v;
  }();
  return *kept;
}

#if defined(__linux__)
// A mapping of `size` bytes (whole blocks) on a block boundary: a mapping one block larger, trimmed.
void* MapBlocks(std::size_t size) {
  void* raw = mmap(nullptr, size + kKVSBLargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kKVSBLargeBlock - 1) & ~(std::uintptr_t(kKVSBLargeBlock) - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + size + kKVSBLargeBlock;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  void* p = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  madvise(p, size, MADV_HUGEPAGE);  // a hint: where it is refused the pages stay small
#endif
  return p;
}
void UnmapBlocks(void* p, std::size_t size) { munmap(p, size); }
#else
void* MapBlocks(std::size_t size) { return ::operator new(size, std::align_val_t(kKVSBLargeBlock)); }
void UnmapBlocks(void* p, std::size_t) { ::operator delete(p, std::align_val_t(kKVSBLargeBlock)); }
#endif

}  // namespace

void* KVSBAllocate(std::size_t bytes) {
  if (bytes < kKVSBLargeBlock) return ::operator new(bytes);
  const std::size_t size = WholeBlocks(bytes);
  if (size == kKVSBLargeBlock) {
    std::lock_guard<std::mutex> lock(g_keptMutex);
    std::vector<void*>& kept = Kept();
    if (!kept.empty()) {
      void* p = kept.back();
      kept.pop_back();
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
  if (size == kKVSBLargeBlock) {
    std::lock_guard<std::mutex> lock(g_keptMutex);
    std::vector<void*>& kept = Kept();
    if (kept.size() < kKVSBKeptBlocks) {
      kept.push_back(p);
      return;
    }
  }
  UnmapBlocks(p, size);
}
