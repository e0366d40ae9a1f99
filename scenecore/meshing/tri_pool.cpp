// Block memory pool of the triangulator.
#include "scenecore/meshing/tri_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/core/large_pages.h"

namespace {

// First item address of a block: past the block's link word, rounded up to the alignment.
void* AlignedAfterLink(void** block, int alignBytes) {
  // block + 1 steps over one pointer, the link to the next block.
  const std::uintptr_t linkEnd = reinterpret_cast<std::uintptr_t>(block + 1);
  const std::uintptr_t align = static_cast<std::uintptr_t>(alignBytes);
  // Adds between 1 and align bytes, even when linkEnd is already aligned: with align 16, a linkEnd
  // of 1008 gives 1024. BlockBytes therefore reserves a full alignBytes on top of the items and
  // the link.
  return reinterpret_cast<void*>(linkEnd + align - (linkEnd % align));
}

std::size_t BlockBytes(const CTriPool& pool) {
  return static_cast<std::size_t>(pool.m_itemsPerBlock) * static_cast<std::size_t>(pool.m_itemBytes) +
         sizeof(void*) + static_cast<std::size_t>(pool.m_alignBytes);
}

}  // namespace

CTriPool::CTriPool()
    : m_firstBlock(nullptr),
      m_nowBlock(nullptr),
      m_nextItem(nullptr),
      m_deadItemStack(nullptr),
      m_pathBlock(nullptr),
      m_pathItem(nullptr),
      m_itemWordType(TRI_WORD_POINTER),
      m_alignBytes(0),
      m_itemBytes(0),
      m_itemWords(0),
      m_itemsPerBlock(0),
      m_items(0),
      m_maxItems(0),
      m_unallocatedItems(0),
      m_pathItemsLeft(0) {}

CTriPool::~CTriPool() { Deinit(); }

bool CTriPool::Init(int bytecount, int itemcount, TriWordType wordtype, int alignment) {
  Deinit();
  const int wordSize = wordtype == TRI_WORD_DOUBLE ? static_cast<int>(sizeof(double))
                                                    : static_cast<int>(sizeof(void*));
  m_itemWordType = wordtype;
  m_alignBytes = alignment;
  if (m_alignBytes < wordSize) m_alignBytes = wordSize;
  if (m_alignBytes < static_cast<int>(sizeof(void*))) m_alignBytes = static_cast<int>(sizeof(void*));
  // Rounds the item up to whole alignment units, then expresses it in words. With 8-byte words, 20
  // bytes at alignment 16 become 2 units, so 4 words or 32 bytes. Each following item is thereby
  // aligned as well.
  m_itemWords = ((bytecount + m_alignBytes - 1) / m_alignBytes) * (m_alignBytes / wordSize);
  m_itemBytes = m_itemWords * wordSize;
  m_itemsPerBlock = itemcount;
  m_firstBlock = NewBlock();
  if (m_firstBlock == nullptr) return false;
  *m_firstBlock = nullptr;
  Restart();
  return true;
}

// The links between blocks stay in place, so Alloc walks through the existing chain again before
// it asks for new blocks.
void CTriPool::Restart() {
  m_items = 0;
  m_maxItems = 0;
  m_nowBlock = m_firstBlock;
  m_nextItem = AlignedAfterLink(m_nowBlock, m_alignBytes);
  m_unallocatedItems = m_itemsPerBlock;
  m_deadItemStack = nullptr;
}

void CTriPool::Deinit() {
  // The heap blocks lead the chain; the blocks after them lie in the runs.
  for (std::size_t k = 0; k < m_heapBlocks && m_firstBlock != nullptr; ++k) {
    // The link lies inside the block, so it has to be read before the free.
    void** next = static_cast<void**>(*m_firstBlock);
    std::free(m_firstBlock);
    m_firstBlock = next;
  }
  m_firstBlock = nullptr;
  m_heapBlocks = 0;
  for (const auto& run : m_runs) platform::FreeLarge(run.first, run.second);
  m_runs.clear();
  m_runNext = nullptr;
  m_runLeft = 0;
  m_nowBlock = nullptr;
  m_nextItem = nullptr;
  m_deadItemStack = nullptr;
  m_pathBlock = nullptr;
  m_pathItem = nullptr;
  m_items = 0;
  m_unallocatedItems = 0;
  m_pathItemsLeft = 0;
}

void* CTriPool::Alloc() {
  void* item;
  if (m_deadItemStack != nullptr) {
    item = m_deadItemStack;
    m_deadItemStack = *static_cast<void**>(m_deadItemStack);
  } else {
    if (m_unallocatedItems == 0) {
      // After a Restart the next block may already be linked, and it is then reused. If a new
      // block cannot be had, nothing in the pool has changed yet and the call can be repeated.
      if (*m_nowBlock == nullptr) {
        void** block = NewBlock();
        if (block == nullptr) return nullptr;
        *block = nullptr;
        *m_nowBlock = block;
      }
      m_nowBlock = static_cast<void**>(*m_nowBlock);
      m_nextItem = AlignedAfterLink(m_nowBlock, m_alignBytes);
      m_unallocatedItems = m_itemsPerBlock;
    }
    item = m_nextItem;
    m_nextItem = static_cast<char*>(m_nextItem) + m_itemBytes;
    m_unallocatedItems--;
    // Recycled items do not count here, so this is the peak number of items in use at once.
    m_maxItems++;
  }
  m_items++;
  return item;
}

// Overwrites the first word of the item with the link. An item must be given back only once: a
// second time in a row would link it to itself, and Alloc would keep handing it out.
void CTriPool::Dealloc(void* item) {
  *static_cast<void**>(item) = m_deadItemStack;
  m_deadItemStack = item;
  m_items--;
}

void CTriPool::TraversalInit() {
  m_pathBlock = m_firstBlock;
  m_pathItem = AlignedAfterLink(m_pathBlock, m_alignBytes);
  m_pathItemsLeft = m_itemsPerBlock;
}

void* CTriPool::Traverse() {
  // This test has to precede the change of block: when the last block is full, its link is null
  // and must not be followed.
  if (m_pathItem == m_nextItem) return nullptr;
  if (m_pathItemsLeft == 0) {
    m_pathBlock = static_cast<void**>(*m_pathBlock);
    m_pathItem = AlignedAfterLink(m_pathBlock, m_alignBytes);
    m_pathItemsLeft = m_itemsPerBlock;
  }
  void* item = m_pathItem;
  m_pathItem = static_cast<char*>(m_pathItem) + m_itemBytes;
  m_pathItemsLeft--;
  return item;
}

void* CTriPool::FirstItemOfBlock(void** block) const { return AlignedAfterLink(block, m_alignBytes); }

void** CTriPool::NewBlock() {
  const std::size_t bytes = BlockBytes(*this);
  // With blocks of 65536 bytes, 16 come from the heap; the 17th finds 16 * 65536 = kHeapBytes and
  // is cut from a run.
  if (m_heapBlocks * bytes < kHeapBytes) {
    void** block = static_cast<void**>(std::malloc(bytes));
    if (block != nullptr) ++m_heapBlocks;
    return block;
  }
  if (m_runLeft < bytes) {
    // Rounds down to whole blocks: blocks of 100000 bytes give 41 per run, 4100000 bytes. A block
    // of kRunBytes or more gets a run of its own.
    const std::size_t runBytes = bytes >= kRunBytes ? bytes : kRunBytes / bytes * bytes;
    void* run;
    try {
      // Reserving first means emplace_back below cannot throw for lack of memory, which would lose
      // the run just allocated.
      m_runs.reserve(m_runs.size() + 1);
      run = platform::AllocateLarge(runBytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    m_runs.emplace_back(run, runBytes);
    m_runNext = static_cast<char*>(run);
    m_runLeft = runBytes;
  }
  void** block = reinterpret_cast<void**>(m_runNext);
  m_runNext += bytes;
  m_runLeft -= bytes;
  return block;
}
