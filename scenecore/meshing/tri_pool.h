#pragma once
// CTriPool: the block memory pool that holds the triangulator's records (triangles, shell edges, points,
// viri, encroached segments, bad triangles, splay nodes). Items are carved out of large blocks and
// recycled last-in first-out through a stack of dead items; records are never allocated one by one.
//
// The first blocks come from the heap. A pool that outgrows kHeapBytes there holds the records of a big
// mesh (a terrain of a million points makes a few hundred megabytes of them): its further blocks are cut
// side by side from mapped runs (platform::AllocateLarge), which take large pages where the system offers
// them and are made resident in one call elsewhere, instead of faulting in a small page at a time. The
// blocks, their order and their items are the same either way.

#include <cstddef>
#include <utility>
#include <vector>

#include "scenecore/scenecore_export.h"

/// Word type of a pool's items: decides the word size used to round the item size.
enum TriWordType {
  TRI_WORD_POINTER = 0,  ///< items are made of pointer-sized words
  TRI_WORD_DOUBLE = 1    ///< items are made of doubles
};

class SCENECORE_API CTriPool {
 public:
  CTriPool();
  ~CTriPool();
  CTriPool(const CTriPool&) = delete;
  CTriPool& operator=(const CTriPool&) = delete;

  /// Sets the item layout and allocates the first block.
  /// \param bytecount   size of one item in bytes
  /// \param itemcount   items per block
  /// \param wordtype    word type of the items
  /// \param alignment   requested alignment in bytes (0: none given); the alignment used is the largest of
  ///                    this, the word size and the pointer size
  /// \retval false the first block could not be allocated (the pool stays uninitialised)
  bool Init(int bytecount, int itemcount, TriWordType wordtype, int alignment);
  /// Rewinds to the first block: every block is kept and becomes unallocated again; no item is live.
  void Restart();
  /// Frees every block. Harmless on a pool that was never initialised or was already released. The
  /// count of items ever taken fresh stays for the statistics; Init and Restart reset it.
  void Deinit();
  /// Whether Init succeeded and Deinit has not run since.
  bool IsInitialised() const { return m_firstBlock != nullptr; }

  /// Takes an item: the last given-back item when there is one, else the next unallocated one (a new
  /// block is allocated and linked when the blocks are used up).
  /// \retval nullptr a new block could not be allocated
  void* Alloc();
  /// Gives an item back: it goes on the dead-item stack (its first word links the stack).
  void Dealloc(void* item);

  /// Starts a traversal of every item ever handed out, in allocation order (dead items included).
  void TraversalInit();
  /// Next item of the traversal, or nullptr at the end.
  void* Traverse();

  /// Address of the first item of the block that follows `blocklink` (the block's first word).
  void* FirstItemOfBlock(void** block) const;

  /// Heap bytes of blocks a pool takes before it cuts its blocks from mapped runs.
  static constexpr std::size_t kHeapBytes = std::size_t(1) << 20;
  /// Bytes of a mapped run: as many whole blocks as fit, one block at least.
  static constexpr std::size_t kRunBytes = std::size_t(4) << 20;

  void** m_firstBlock;      ///< first block; its first word links the next block
  void** m_nowBlock;        ///< block that items are being handed out from
  void* m_nextItem;         ///< next unallocated item
  void* m_deadItemStack;    ///< stack of given-back items
  void** m_pathBlock;       ///< traversal's block
  void* m_pathItem;         ///< traversal's next item
  TriWordType m_itemWordType;
  int m_alignBytes;         ///< alignment of items in bytes
  int m_itemBytes;          ///< item size in bytes
  int m_itemWords;          ///< item size in words of the word type
  int m_itemsPerBlock;
  long m_items;             ///< live items
  long m_maxItems;          ///< items ever taken fresh (the statistics' maximum)
  int m_unallocatedItems;   ///< unallocated items left in the current block
  int m_pathItemsLeft;      ///< items left in the traversal's block

 private:
  /// A new block for the end of the chain, unlinked: from the heap, or cut from a mapped run once the heap
  /// blocks reach kHeapBytes. Null when memory runs out.
  void** NewBlock();

  std::size_t m_heapBlocks = 0;  ///< the blocks at the head of the chain that come from the heap
  std::vector<std::pair<void*, std::size_t>> m_runs;  ///< the mapped runs and their sizes
  char* m_runNext = nullptr;     ///< where the next block is cut in the newest run
  std::size_t m_runLeft = 0;     ///< bytes left there
};
