#pragma once
// CKVSBPool: contiguous storage for the records of a boolean solid (its faces and vertices). Records are
// constructed in place in blocks of slots; a block never moves, so a record keeps its address for as long
// as it lives and the solid's lists of raw pointers stay valid. A freed record is destroyed at once and its
// slot goes onto a free list that the next record takes first. Releasing the pool (Clear, or its
// destructor) destroys every record still alive and frees the blocks.
//
// Blocks start small, so that a solid of a dozen faces takes little memory, and double until the pool
// holds an eighth of a large block (sb_memory.h); from there every block is a large one, so that a solid
// of a hundred thousand faces costs a few dozen allocations instead of one per record and its records lie
// in huge pages. Reserve lets a caller that knows how many records are
// coming skip the small blocks. A block's memory is left as it comes until a record is made in a slot:
// pages no record reaches are never touched.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "scenecore/components/sb_memory.h"

template <class T>
class CKVSBPool {
  /// A slot holds a record while it lives and the link to the next free slot while it is free.
  union Slot {
    Slot* next;
    alignas(T) unsigned char storage[sizeof(T)];
  };

 public:
  /// Slots of the first block, and the most any block takes (one large block).
  static constexpr std::size_t kFirstBlock = 16;
  static constexpr std::size_t kLargestBlock = std::max<std::size_t>(kFirstBlock, kKVSBLargeBlock / sizeof(Slot));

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
    ++m_live;
    return record;
  }

  /// Destroys a record made by this pool and keeps its slot for the next Make. A null pointer is ignored.
  /// \pre the record was made by this pool and is alive
  void Free(T* record) {
    if (record == nullptr) return;
    assert(m_live > 0 && "record freed twice or not made by this pool");
    record->~T();
    Slot* s = reinterpret_cast<Slot*>(record);
    s->next = m_free;
    m_free = s;
    --m_live;
  }

  /// Announces `n` records to come: the blocks added from now on are sized for them (at most one large
  /// block each) instead of doubling up from the last block. Records already reserved for are counted once.
  void Reserve(std::size_t n) {
    const std::size_t unused = m_blocks.empty() ? 0 : m_blocks.back().size - m_used;
    m_reserved = n > unused ? n - unused : 0;
  }

  /// Destroys every live record and frees every block.
  void Clear() {
    if (m_live > 0 && m_free == nullptr) {  // no slot was freed: every slot handed out holds a record
      for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const std::size_t used = b + 1 == m_blocks.size() ? m_used : m_blocks[b].size;
        for (std::size_t i = 0; i < used; ++i) std::launder(reinterpret_cast<T*>(m_blocks[b].slots[i].storage))->~T();
      }
    } else if (m_live > 0) {
      // The free slots are those on the free list; every other slot handed out holds a live record.
      std::vector<std::pair<const Slot*, std::size_t>> starts;  // block start, its block number
      starts.reserve(m_blocks.size());
      std::vector<std::size_t> offset(m_blocks.size() + 1, 0);
      for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        starts.emplace_back(m_blocks[b].slots, b);
        offset[b + 1] = offset[b] + m_blocks[b].size;
      }
      std::sort(starts.begin(), starts.end());
      std::vector<bool> isFree(offset.back(), false);
      for (const Slot* s = m_free; s != nullptr; s = s->next) {
        const auto it = std::upper_bound(starts.begin(), starts.end(), std::make_pair(s, m_blocks.size())) - 1;
        isFree[offset[it->second] + static_cast<std::size_t>(s - it->first)] = true;
      }
      for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const std::size_t used = b + 1 == m_blocks.size() ? m_used : m_blocks[b].size;
        for (std::size_t i = 0; i < used; ++i)
          if (!isFree[offset[b] + i]) std::launder(reinterpret_cast<T*>(m_blocks[b].slots[i].storage))->~T();
      }
    }
    for (const Block& b : m_blocks) KVSBFree(b.slots, BlockBytes(b.size));
    m_blocks.clear();
    m_free = nullptr;
    m_used = 0;
    m_live = 0;
    m_reserved = 0;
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
  struct Block {
    Slot* slots;
    std::size_t size;
  };

  /// The bytes asked for a block of `size` slots: a whole large block for the largest.
  static std::size_t BlockBytes(std::size_t size) {
    return size == kLargestBlock ? std::max(kKVSBLargeBlock, size * sizeof(Slot)) : size * sizeof(Slot);
  }

  void Grow() {
    std::size_t size = m_blocks.empty() ? kFirstBlock : 2 * m_blocks.back().size;
    if (size > kLargestBlock / 8) size = kLargestBlock;
    if (m_reserved > 0) {
      size = std::max(size, std::min(m_reserved, kLargestBlock));
      m_reserved -= std::min(m_reserved, size);
    }
    if (m_blocks.capacity() == m_blocks.size()) m_blocks.reserve(std::max<std::size_t>(16, 2 * m_blocks.size()));
    m_blocks.push_back(Block{static_cast<Slot*>(KVSBAllocate(BlockBytes(size))), size});
    m_used = 0;
  }

  std::vector<Block> m_blocks;
  Slot* m_free = nullptr;      ///< most recently freed slot; each links to the one freed before
  std::size_t m_used = 0;      ///< slots of the last block handed out so far
  std::size_t m_live = 0;
  std::size_t m_reserved = 0;  ///< records announced by Reserve that the blocks do not hold yet
};
