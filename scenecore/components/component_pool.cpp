#include "scenecore/components/component_pool.h"

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <new>

#include "platform/core/large_pages.h"

namespace scenecore {

namespace {

constexpr std::size_t kClassCount = CComponentPool::kLargestSlot / CComponentPool::kGranule;
static_assert(CComponentPool::kLargestSlot % CComponentPool::kGranule == 0, "whole granules");
static_assert((CComponentPool::kChunkBytes & (CComponentPool::kChunkBytes - 1)) == 0,
              "a chunk is found by masking: its size is a power of two");
static_assert(alignof(std::max_align_t) <= CComponentPool::kGranule, "a slot holds any object");

/// The class index of a size of at most kLargestSlot bytes.
std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / CComponentPool::kGranule;
}

/// A chunk on a chunk boundary, with large pages asked for (`large`) where the system offers them; null when
/// memory runs out. Its pages fault in as its slots are first written.
void* MapChunk(bool large) {
  return platform::MapAlignedPages(CComponentPool::kChunkBytes, CComponentPool::kChunkBytes, large);
}
void UnmapChunk(void* p) { platform::UnmapAlignedPages(p, CComponentPool::kChunkBytes, CComponentPool::kChunkBytes); }

/// The head of a chunk, at its start; the slots follow.
struct Chunk {
  CComponentPool::SizeClass* owner;
  Chunk* prev;          ///< neighbours in the class's list of open or of full chunks
  Chunk* next;
  void* freeList;       ///< slots given back, each holding the next
  char* fresh;          ///< the first slot never handed out
  char* end;            ///< past the last whole slot
  std::size_t live;     ///< slots handed out and not given back
  bool open;            ///< in the class's list of chunks with a free slot, else in that of full ones
};

/// The chunk holding slot `p`: the one at the chunk boundary below it.
Chunk* ChunkOfSlot(const void* p) {
  const auto mask = ~(std::uintptr_t(CComponentPool::kChunkBytes) - 1);
  return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) & mask);
}

}  // namespace

/// The head takes whole granules, so that the slots after it stay aligned.
constexpr std::size_t kHeadBytes =
    (sizeof(Chunk) + CComponentPool::kGranule - 1) / CComponentPool::kGranule * CComponentPool::kGranule;

struct CComponentPool::SizeClass {
  mutable std::mutex lock;
  std::size_t slot = 0;        ///< slot size of the class
  Chunk* open = nullptr;       ///< chunks with a free slot; allocation takes the first
  Chunk* full = nullptr;       ///< chunks without one
  Chunk* spare = nullptr;      ///< the one empty chunk kept, or null
  std::size_t chunks = 0;      ///< chunks held
  std::size_t live = 0;        ///< slots handed out over all chunks

  /// Puts `c`, in no list, at the front of the open list (true) or of the full list (false).
  void Push(Chunk* c, bool toOpen) {
    Chunk*& head = toOpen ? open : full;
    c->prev = nullptr;
    c->next = head;
    if (head != nullptr) head->prev = c;
    head = c;
    c->open = toOpen;
  }
  /// Takes `c` out of its list.
  void Unlink(Chunk* c) {
    Chunk*& head = c->open ? open : full;
    if (c->prev != nullptr) c->prev->next = c->next;
    else head = c->next;
    if (c->next != nullptr) c->next->prev = c->prev;
    c->prev = c->next = nullptr;
  }
  void Move(Chunk* c, bool toOpen) {
    Unlink(c);
    Push(c, toOpen);
  }

  /// Maps a chunk and puts it at the front of the open list. A class's first chunk lies on small pages, so
  /// that a class of a few slots costs the pages they touch; its further chunks ask for large pages where
  /// the system offers them, so that a class of many slots (a section model's hundreds of thousands of
  /// panels) faults once a chunk instead of once a small page. Caller holds the lock. Null when no chunk can
  /// be mapped.
  Chunk* NewChunk() {
    void* raw = MapChunk(chunks > 0);
    if (raw == nullptr) return nullptr;
    char* first = static_cast<char*>(raw) + kHeadBytes;
    char* end = first + (kChunkBytes - kHeadBytes) / slot * slot;
    Chunk* c = ::new (raw) Chunk{this, nullptr, nullptr, nullptr, first, end, 0, false};
    Push(c, true);
    ++chunks;
    return c;
  }

  /// Caller holds the lock. Null when no chunk can be mapped.
  void* Take() {
    Chunk* c = open;
    if (c == nullptr && (c = NewChunk()) == nullptr) return nullptr;
    void* p;
    if (c->freeList != nullptr) {
      p = c->freeList;
      c->freeList = *static_cast<void**>(p);
    } else {
      assert(c->fresh + slot <= c->end);
      p = c->fresh;
      c->fresh += slot;
    }
    if (c == spare) spare = nullptr;
    ++c->live;
    ++live;
    if (c->freeList == nullptr && c->fresh + slot > c->end) Move(c, false);
    return p;
  }

  /// Caller holds the lock; `p` is a slot of `c`.
  void Give(Chunk* c, void* p) {
    assert(c->live > 0);
    *static_cast<void**>(p) = c->freeList;
    c->freeList = p;
    --c->live;
    --live;
    if (!c->open) Move(c, true);
    if (c->live != 0) return;
    if (spare == nullptr) {
      spare = c;
      return;
    }
    Unlink(c);
    --chunks;
    UnmapChunk(c);
  }

  /// Releases every chunk (the pool's destruction).
  void ReleaseAll() {
    for (Chunk* head : {open, full}) {
      while (head != nullptr) {
        Chunk* c = head;
        head = c->next;
        UnmapChunk(c);
      }
    }
    open = full = spare = nullptr;
    chunks = live = 0;
  }
};

CComponentPool::CComponentPool() : m_classes(new SizeClass[kClassCount]) {
  for (std::size_t i = 0; i < kClassCount; ++i) m_classes[i].slot = (i + 1) * kGranule;
}

CComponentPool::~CComponentPool() {
  for (std::size_t i = 0; i < kClassCount; ++i) {
    std::lock_guard<std::mutex> guard(m_classes[i].lock);
    m_classes[i].ReleaseAll();
  }
}

void* CComponentPool::Allocate(std::size_t size) {
  if (size > kLargestSlot) return ::operator new(size);
  SizeClass& k = m_classes[ClassOf(size)];
  void* p;
  {
    std::lock_guard<std::mutex> guard(k.lock);
    p = k.Take();
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void CComponentPool::Deallocate(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (size > kLargestSlot) {
    ::operator delete(p, size);
    return;
  }
  Chunk* c = ChunkOfSlot(p);
  SizeClass& k = *c->owner;
  assert(&k == &m_classes[ClassOf(size)]);
  std::lock_guard<std::mutex> guard(k.lock);
  k.Give(c, p);
}

std::size_t CComponentPool::ChunkCount() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < kClassCount; ++i) {
    std::lock_guard<std::mutex> guard(m_classes[i].lock);
    n += m_classes[i].chunks;
  }
  return n;
}

std::size_t CComponentPool::ChunkCount(std::size_t size) const {
  if (size > kLargestSlot) return 0;
  const SizeClass& k = m_classes[ClassOf(size)];
  std::lock_guard<std::mutex> guard(k.lock);
  return k.chunks;
}

std::size_t CComponentPool::LiveCount(std::size_t size) const {
  if (size > kLargestSlot) return 0;
  const SizeClass& k = m_classes[ClassOf(size)];
  std::lock_guard<std::mutex> guard(k.lock);
  return k.live;
}

CBlockPool::CBlockPool(std::size_t blockBytes) : m_class(new CComponentPool::SizeClass) {
  assert(blockBytes > 0 && blockBytes <= kLargestBlock);
  m_class->slot = (blockBytes + CComponentPool::kGranule - 1) / CComponentPool::kGranule * CComponentPool::kGranule;
}

CBlockPool::~CBlockPool() {
  std::lock_guard<std::mutex> guard(m_class->lock);
  m_class->ReleaseAll();
}

void* CBlockPool::Allocate() {
  void* p;
  {
    std::lock_guard<std::mutex> guard(m_class->lock);
    p = m_class->Take();
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void CBlockPool::Deallocate(void* p) noexcept {
  if (p == nullptr) return;
  Chunk* c = ChunkOfSlot(p);
  assert(c->owner == m_class.get());
  std::lock_guard<std::mutex> guard(m_class->lock);
  m_class->Give(c, p);
}

std::size_t CBlockPool::BlockBytes() const { return m_class->slot; }

std::size_t CBlockPool::ChunkCount() const {
  std::lock_guard<std::mutex> guard(m_class->lock);
  return m_class->chunks;
}

std::size_t CBlockPool::LiveCount() const {
  std::lock_guard<std::mutex> guard(m_class->lock);
  return m_class->live;
}

CComponentPool& CComponentPool::Shared() {
  // Built in static storage and never destroyed: components may be freed after static destruction began.
  alignas(CComponentPool) static unsigned char storage[sizeof(CComponentPool)];
  static CComponentPool* pool = new (storage) CComponentPool;
  return *pool;
}

}  // namespace scenecore
