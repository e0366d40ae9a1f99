/*
 * Routes global new and delete through malloc and free while keeping running totals in atomics. A
 * test arms the countdown, runs its code, then asks whether the failure came. Relaxed ordering is
 * enough for the totals because no other data is published through them.
 */
#include "platform/tests/counted_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_failIn{0};  // the armed failure comes at 1; 0: none armed
std::atomic<bool> g_failed{false};

void* Allocate(std::size_t size, bool mayFail) {
  // Counted before the failure check, so a refused attempt still raises this total but not g_live.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (mayFail) {
    const std::size_t left = g_failIn.load(std::memory_order_relaxed);
    // Armed with 3, two throwing-form allocations lower the countdown to 1 and the third throws.
    // Storing 0 first keeps later allocations, such as those during unwinding, from being refused.
    if (left == 1) {
      g_failIn.store(0, std::memory_order_relaxed);
      g_failed.store(true, std::memory_order_relaxed);
      throw std::bad_alloc();
    }
    if (left > 1) g_failIn.store(left - 1, std::memory_order_relaxed);
  }
  // malloc(0) may return null, which would be mistaken for exhaustion here.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_live.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void Free(void* p) noexcept {
  // Deleting null is legal and must not lower g_live, which is unsigned and would wrap below 0.
  if (p == nullptr) return;
  g_live.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

std::size_t platformtest::AllocationsMade() { return g_allocations.load(std::memory_order_relaxed); }
std::size_t platformtest::BlocksLive() { return g_live.load(std::memory_order_relaxed); }
void platformtest::FailAllocation(std::size_t n) {
  g_failed.store(false, std::memory_order_relaxed);
  g_failIn.store(n, std::memory_order_relaxed);
}
bool platformtest::AllocationFailed() { return g_failed.load(std::memory_order_relaxed); }

// Every form allocates and frees through the same pair, so that nothing allocated here is freed elsewhere.
void* operator new(std::size_t size) { return Allocate(size, true); }
void* operator new[](std::size_t size) { return Allocate(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    // Passing false leaves the armed countdown untouched.
    return Allocate(size, false);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size, false);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
