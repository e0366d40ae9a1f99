#pragma once
// CKVSBPool: contiguous storage for the records of a boolean solid (its faces and vertices). Records are
// constructed in place in blocks of slots; a block never moves, so a record keeps its address for as long
// as it lives and the solid's lists of raw pointers stay valid. A freed record is destroyed at once and its
// slot goes onto a free list that the next record takes first. Releasing the pool (Clear, or its
// destructor) destroys every record still alive and frees the blocks.
//
// Blocks start small, so that a solid of a dozen faces takes little memory, and double up to a cap, so
// that a solid of a hundred thousand faces costs a few dozen allocations instead of one per record.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T>
class CKVSBPool {
 public:
  /// Slots of the first block, and the most any block takes.
  static constexpr std::size_t kFirstBlock = 16;
  static constexpr std::size_t kLargestBlock = 4096;

  CKVSBPool() = default;
  CKVSBPool(const CKVSBPool&) = delete;
  CKVSBPool& operator=(const CKVSBPool&) = delete;
  ~CKVSBPool() { Clear(); }

  /// A record constructed in place from the arguments: in the most recently freed slot if there is one,
  /// else in the next unused slot of the last block (a new block when that one is full).
  template <class... Args>
  T* Make(Args&&... args) {
    Slot* s = m_free;
    if (s != nullptr) {
      m_free = s->next;
    } else {
      if (m_blocks.empty() || m_used == m_blocks.back().size) Grow();
      s = &m_blocks.back().slots[m_used++];
    }
    T* record = ::new (static_cast<void*>(s->storage)) T(std::forward<Args>(args)...);
    s->live = true;
    ++m_live;
    return record;
  }

  /// Destroys a record made by this pool and keeps its slot for the next Make. A null pointer is ignored.
  void Free(T* record) {
    if (record == nullptr) return;
    Slot* s = SlotOf(record);
    assert(s->live && "record freed twice or not made by this pool");
    record->~T();
    s->live = false;
    s->next = m_free;
    m_free = s;
    --m_live;
  }

  /// Destroys every live record and frees every block.
  void Clear() {
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
      Block& block = m_blocks[b];
      const std::size_t used = b + 1 == m_blocks.size() ? m_used : block.size;
      for (std::size_t i = 0; i < used; ++i) {
        Slot& s = block.slots[i];
        if (!s.live) continue;
        std::launder(reinterpret_cast<T*>(s.storage))->~T();
        s.live = false;
      }
    }
    m_blocks.clear();
    m_free = nullptr;
    m_used = 0;
    m_live = 0;
  }

  /// Records alive now.
  std::size_t Live() const { return m_live; }
  /// Slots of every block together (live, freed and not used yet).
  std::size_t Capacity() const {
    std::size_t n = 0;
    for (const Block& b : m_blocks) n += b.size;
    return n;
  }

 private:
  struct Slot {
    alignas(T) unsigned char storage[sizeof(T)];  // first, so that a record's address is its slot's
    Slot* next = nullptr;                         // next free slot while this one is free
    bool live = false;
  };
  struct Block {
    std::unique_ptr<Slot[]> slots;
    std::size_t size;
  };

  static Slot* SlotOf(T* record) {
    return reinterpret_cast<Slot*>(reinterpret_cast<unsigned char*>(record) - offsetof(Slot, storage));
  }

  void Grow() {
    const std::size_t size = m_blocks.empty() ? kFirstBlock : std::min(2 * m_blocks.back().size, kLargestBlock);
    m_blocks.push_back(Block{std::unique_ptr<Slot[]>(new Slot[size]), size});
    m_used = 0;
  }

  std::vector<Block> m_blocks;
  Slot* m_free = nullptr;   ///< most recently freed slot; each links to the one freed before
  std::size_t m_used = 0;   ///< slots of the last block handed out so far
  std::size_t m_live = 0;
};
