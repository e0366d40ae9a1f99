#pragma once
// MFC's collection templates over the standard containers, with MFC's member names and argument orders.
//
// CArray<TYPE, ARG_TYPE>: a growable array (std::vector). SetSize keeps the leading entries; new entries are
//   value-initialised: zero for numbers, pointers and records without a constructor of their own, else
//   what TYPE's default constructor sets (MFC zeroes the bytes before running the constructor; a
//   constructor that leaves fields unset therefore leaves them unset here). A third argument names the
//   vector's allocator (std::allocator by default), for arrays whose storage comes from a pool.
// CList<TYPE, ARG_TYPE>: a doubly linked list of nodes addressed by POSITION. Removing a node (RemoveAt,
//   RemoveHead, RemoveTail) is O(1) and leaves the POSITION of every other node valid, so a walk may
//   remove the node it has just passed. Nodes come from blocks owned by the list and are reused after
//   removal; the blocks are released when the list becomes empty.
// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>: an associative map (std::map) walked in ASCENDING key order, so
//   files and lists built from a map come out the same on every run. The POSITION returned by
//   GetNextAssoc stays valid when the caller removes the key GetNextAssoc has just returned.
// Indices and positions are checked by assertions in debug builds. The templates have default visibility so
// that every library shares one vtable and type identity per instantiation.

#include <cassert>
#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "platform/core/cstring.h"
#include "platform/core/large_pages.h"
#include "platform/core/object.h"
#include "platform/core/win_types.h"
#include "platform/platform_export.h"

// ---------------------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&, class ALLOC = std::allocator<TYPE>>
class PLATFORM_API CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray&) = default;
  CArray& operator=(const CArray&) = default;
  ~CArray() override = default;

  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  /// Index of the last entry; -1 when empty.
  int GetUpperBound() const { return GetSize() - 1; }

  /// Sets the number of entries. Existing entries up to newSize are kept; new entries are value-initialised
  /// (see above). growBy is accepted for compatibility (the vector grows geometrically).
  void SetSize(int newSize, int growBy = -1) {
    (void)growBy;
    assert(newSize >= 0);
    if (newSize < 0) newSize = 0;
    const size_t n = static_cast<size_t>(newSize);
    if (n == 0) {
      std::vector<TYPE, ALLOC>().swap(m_data);  // SetSize(0) frees the storage
    } else if (n <= m_data.size()) {
      m_data.erase(m_data.begin() + newSize, m_data.end());
    } else {
      m_data.resize(n);  // value-initialised
    }
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  /// Makes room for `count` entries in all, entries unchanged: appending up to that many allocates no more.
  void Reserve(int count) {
    if (count > 0) m_data.reserve(static_cast<size_t>(count));
  }
  void RemoveAll() { std::vector<TYPE, ALLOC>().swap(m_data); }

  TYPE GetAt(int index) const { return m_data[Checked(index)]; }
  void SetAt(int index, ARG_TYPE element) { m_data[Checked(index)] = element; }
  TYPE& ElementAt(int index) { return m_data[Checked(index)]; }
  const TYPE& ElementAt(int index) const { return m_data[Checked(index)]; }
  TYPE& operator[](int index) { return ElementAt(index); }
  const TYPE& operator[](int index) const { return ElementAt(index); }
  /// The entries as a plain array; null when empty.
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

  /// Sets entry `index`, growing the array (new entries as in SetSize) when it is beyond the end.
  void SetAtGrow(int index, ARG_TYPE element) {
    assert(index >= 0);
    if (index >= GetSize()) SetSize(index + 1);
    m_data[static_cast<size_t>(index)] = element;
  }
  /// Appends one entry. \return its index.
  int Add(ARG_TYPE element) {
    m_data.push_back(element);
    return GetSize() - 1;
  }
  /// Appends a copy of every entry of src. \return the index of the first appended entry.
  int Append(const CArray& src) {
    const int first = GetSize();
    if (&src == this) {
      const std::vector<TYPE, ALLOC> copy(src.m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return first;
  }
  /// Makes this array a copy of src.
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }
  /// Inserts `count` copies of element before entry `index` (index == GetSize() appends; beyond the end
  /// the array first grows to `index` entries).
  void InsertAt(int index, ARG_TYPE element, int count = 1) {
    assert(index >= 0 && count >= 0);
    if (index < 0 || count <= 0) return;
    const TYPE value(element);  // element may refer into this array
    if (index > GetSize()) SetSize(index);
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
  }
  /// Inserts every entry of *src before entry `startIndex`.
  void InsertAt(int startIndex, CArray* src) {
    assert(src != nullptr && startIndex >= 0);
    if (src == nullptr || startIndex < 0) return;
    const std::vector<TYPE, ALLOC> copy(src->m_data);
    if (startIndex > GetSize()) SetSize(startIndex);
    m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
  }
  /// Removes `count` entries from `index`. \pre the range lies inside the array (asserted; clamped).
  void RemoveAt(int index, int count = 1) {
    assert(index >= 0 && count >= 0 && index + count <= GetSize());
    if (index < 0 || index >= GetSize() || count <= 0) return;
    if (count > GetSize() - index) count = GetSize() - index;
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

 private:
  size_t Checked(int index) const {
    assert(index >= 0 && index < GetSize());
    return static_cast<size_t>(index);
  }
  std::vector<TYPE, ALLOC> m_data;
};

class PLATFORM_API CPtrArray : public CArray<void*, void*> {};
class PLATFORM_API CByteArray : public CArray<BYTE, BYTE> {};
class PLATFORM_API CStringArray : public CArray<CString, const CString&> {};

// ---------------------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class PLATFORM_API CList : public CObject {
 public:
  /// blockSize is the number of nodes in the list's first block of node storage (at least 1); later blocks
  /// grow geometrically, see the node storage below.
  explicit CList(int blockSize = 10) : m_blockSize(blockSize > 0 ? blockSize : 1) {}
  CList(const CList& other) : CObject(other), m_blockSize(other.m_blockSize) { AddTail(&other); }
  CList& operator=(const CList& other) {
    if (&other != this) {
      RemoveAll();
      AddTail(&other);
    }
    return *this;
  }
  ~CList() override { RemoveAll(); }

  int GetCount() const { return m_count; }
  int GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }
  /// Grows by one at every insertion, removal and SetAt (and at RemoveAll): a caller that keeps something
  /// made from the list (a filtered copy, an index) makes it again when this number differs from the one
  /// it was made at. Writes through the references GetAt, GetNext and GetPrev return are not counted.
  unsigned long long GetChangeCount() const { return m_changes; }

  /// \pre the list is not empty (asserted).
  TYPE& GetHead() { assert(m_head); return Data(m_head); }
  const TYPE& GetHead() const { assert(m_head); return Data(m_head); }
  TYPE& GetTail() { assert(m_tail); return Data(m_tail); }
  const TYPE& GetTail() const { assert(m_tail); return Data(m_tail); }

  /// Unlinks the first or last entry and returns it. \pre the list is not empty (asserted).
  TYPE RemoveHead() {
    assert(m_head);
    TYPE value(Data(m_head));
    Unlink(m_head);
    return value;
  }
  TYPE RemoveTail() {
    assert(m_tail);
    TYPE value(Data(m_tail));
    Unlink(m_tail);
    return value;
  }

  POSITION AddHead(ARG_TYPE element) { return Pos(LinkBefore(m_head, element)); }
  POSITION AddTail(ARG_TYPE element) { return Pos(LinkAfter(m_tail, element)); }
  /// Adds copies of every entry of *other, keeping their order, at the head or the tail.
  void AddHead(const CList* other) {
    const int count = other->m_count;  // other may be this list
    Node* n = other->m_tail;
    for (int i = 0; i < count; ++i, n = n->prev) AddHead(Data(n));
  }
  void AddTail(const CList* other) {
    const int count = other->m_count;  // other may be this list
    Node* n = other->m_head;
    for (int i = 0; i < count; ++i, n = n->next) AddTail(Data(n));
  }
  /// Destroys every entry and releases the node storage.
  void RemoveAll() {
    if constexpr (!std::is_trivially_destructible_v<TYPE>)
      for (Node* n = m_head; n != nullptr; n = n->next) Data(n).~TYPE();
    m_head = m_tail = nullptr;
    m_count = 0;
    ++m_changes;
    ReleaseBlocks();
  }

  POSITION GetHeadPosition() const { return Pos(m_head); }
  POSITION GetTailPosition() const { return Pos(m_tail); }
  /// Returns the entry at pos and moves pos to the next entry (null after the last).
  TYPE& GetNext(POSITION& pos) {
    Node* n = NodeOf(pos);
    pos = Pos(n->next);
    return Data(n);
  }
  const TYPE& GetNext(POSITION& pos) const {
    Node* n = NodeOf(pos);
    pos = Pos(n->next);
    return Data(n);
  }
  /// Returns the entry at pos and moves pos to the previous entry (null before the first).
  TYPE& GetPrev(POSITION& pos) {
    Node* n = NodeOf(pos);
    pos = Pos(n->prev);
    return Data(n);
  }
  const TYPE& GetPrev(POSITION& pos) const {
    Node* n = NodeOf(pos);
    pos = Pos(n->prev);
    return Data(n);
  }
  TYPE& GetAt(POSITION pos) { return Data(NodeOf(pos)); }
  const TYPE& GetAt(POSITION pos) const { return Data(NodeOf(pos)); }
  void SetAt(POSITION pos, ARG_TYPE element) {
    Data(NodeOf(pos)) = element;
    ++m_changes;
  }
  /// Unlinks the entry at pos in O(1). Other positions stay valid.
  void RemoveAt(POSITION pos) { Unlink(NodeOf(pos)); }
  /// Inserts before or after pos; a null pos inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, ARG_TYPE element) {
    return pos == nullptr ? AddHead(element) : Pos(LinkBefore(NodeOf(pos), element));
  }
  POSITION InsertAfter(POSITION pos, ARG_TYPE element) {
    return pos == nullptr ? AddTail(element) : Pos(LinkAfter(NodeOf(pos), element));
  }

  /// Position of the first entry equal to value after startAfter (from the head when null); null if none.
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    Node* n = startAfter == nullptr ? m_head : NodeOf(startAfter)->next;
    for (; n != nullptr; n = n->next)
      if (Data(n) == value) return Pos(n);
    return nullptr;
  }
  /// Position of the entry at zero-based index; null when out of range.
  POSITION FindIndex(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* n = m_head;
    while (index-- > 0) n = n->next;
    return Pos(n);
  }

 private:
  // Node storage. Nodes are cut from blocks; a removed node's entry is destroyed and the node goes on a
  // free list for the next insertion; every block is released together when the list becomes empty
  // (RemoveAll, the destructor, or the removal of the last entry). A list that grows and shrinks therefore
  // allocates only when it outgrows its largest size so far, and a position stays valid until its own
  // entry is removed: nodes never move.
  //
  // The first block holds blockSize nodes and each further block twice the previous one, up to
  // kMaxBlockBytes of nodes, each below the C library's threshold for mapping memory of its own, so that
  // released blocks are taken back by the heap and reused by the next list instead of being unmapped and
  // faulted in again. A list that has taken kLargeListBytes in such blocks is a big one (a model's list of
  // its components): its further blocks are whole large pages (platform::AllocateLarge), which are faulted
  // in once each where small heap pages would be faulted in one by one. A list of 1e6 pointers then makes
  // a few dozen allocations, not 1e6.
  //
  // Under AddressSanitizer the nodes not holding an entry (free or not yet used) are poisoned, so that an
  // entry reached through the position of a removed node is reported as it would be on a freed node.
  struct Node {
    Node* prev;
    Node* next;
    alignas(TYPE) unsigned char storage[sizeof(TYPE)];
  };
  struct alignas(Node) Block {
    Block* next;
    size_t bytes;  ///< the size asked for the block, header included
    bool large;    ///< from platform::AllocateLarge
  };
  static constexpr size_t kMaxBlockBytes = size_t{64} * 1024;
  static constexpr size_t kMaxBlockNodes = kMaxBlockBytes / sizeof(Node) > 0 ? kMaxBlockBytes / sizeof(Node) : 1;
  static constexpr size_t kLargeListBytes = size_t{1} << 20;
  static constexpr size_t kLargeBlockNodes =
      (platform::kLargePageBytes - sizeof(Block)) / sizeof(Node) > 0 ? (platform::kLargePageBytes - sizeof(Block)) / sizeof(Node)
                                                                      : 1;
  static constexpr bool kOverAligned = alignof(Block) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

  static TYPE& Data(Node* n) { return *std::launder(reinterpret_cast<TYPE*>(n->storage)); }
  static const TYPE& Data(const Node* n) { return *std::launder(reinterpret_cast<const TYPE*>(n->storage)); }
  static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
  static Node* NodeOf(POSITION pos) {
    assert(pos != nullptr);
    return reinterpret_cast<Node*>(pos);
  }

  static void Poison(void* p, size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(p, bytes);
#else
    (void)p, (void)bytes;
#endif
  }
  static void Unpoison(void* p, size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(p, bytes);
#else
    (void)p, (void)bytes;
#endif
  }

  /// A node without an entry: from the free list, else the current block, else a new block.
  Node* TakeNode() {
    if (m_free != nullptr) {
      Node* n = m_free;
      Unpoison(n, sizeof(Node));
      m_free = n->next;
      return n;
    }
    if (m_fresh == m_freshEnd) AddBlock();
    Node* n = m_fresh++;
    Unpoison(n, sizeof(Node));
    return n;
  }
  /// Puts a node whose entry is destroyed on the free list.
  void GiveBack(Node* n) {
    n->next = m_free;
    m_free = n;
    Poison(n, sizeof(Node));
  }
  void AddBlock() {
    size_t nodes = m_nextBlockNodes != 0 ? m_nextBlockNodes : static_cast<size_t>(m_blockSize);
    // Over-aligned nodes always come from the heap: the large blocks are aligned for fundamental types only.
    const bool large = !kOverAligned && m_blockBytes >= kLargeListBytes && nodes <= kLargeBlockNodes;
    if (large) nodes = kLargeBlockNodes;
    const size_t bytes = sizeof(Block) + nodes * sizeof(Node);
    void* raw;
    if (large)
      raw = platform::AllocateLarge(bytes);
    else if constexpr (kOverAligned)
      raw = ::operator new(bytes, std::align_val_t(alignof(Block)));
    else
      raw = ::operator new(bytes);
    Block* block = static_cast<Block*>(raw);
    block->next = m_blocks;
    block->bytes = bytes;
    block->large = large;
    m_blocks = block;
    m_blockBytes += bytes;
    m_fresh = reinterpret_cast<Node*>(block + 1);
    m_freshEnd = m_fresh + nodes;
    Poison(m_fresh, nodes * sizeof(Node));
    const size_t grown = nodes * 2;
    m_nextBlockNodes = grown < kMaxBlockNodes ? grown : (nodes > kMaxBlockNodes ? nodes : kMaxBlockNodes);
  }
  void ReleaseBlocks() {
    for (Block* block = m_blocks; block != nullptr;) {
      Unpoison(block, sizeof(Block));
      Block* next = block->next;
      if (block->large)
        platform::FreeLarge(block, block->bytes);
      else if constexpr (kOverAligned)
        ::operator delete(static_cast<void*>(block), std::align_val_t(alignof(Block)));
      else
        ::operator delete(static_cast<void*>(block));
      block = next;
    }
    m_blocks = nullptr;
    m_free = m_fresh = m_freshEnd = nullptr;
    m_nextBlockNodes = 0;
    m_blockBytes = 0;
  }

  /// A new node holding a copy of element; its links are left to the caller. The element may be an entry
  /// of this list: it is copied before anything is unlinked or released.
  Node* MakeNode(ARG_TYPE element) {
    Node* n = TakeNode();
    try {
      ::new (static_cast<void*>(n->storage)) TYPE(element);
    } catch (...) {
      if (m_count == 0)
        ReleaseBlocks();  // an empty list keeps no storage
      else
        GiveBack(n);
      throw;
    }
    return n;
  }
  Node* LinkBefore(Node* next, ARG_TYPE element) {
    Node* n = MakeNode(element);
    n->prev = next ? next->prev : m_tail;
    n->next = next;
    Attach(n);
    return n;
  }
  Node* LinkAfter(Node* prev, ARG_TYPE element) {
    Node* n = MakeNode(element);
    n->prev = prev;
    n->next = prev ? prev->next : m_head;
    Attach(n);
    return n;
  }
  /// Links n between its prev and next, which are already set.
  void Attach(Node* n) {
    if (n->prev) n->prev->next = n; else m_head = n;
    if (n->next) n->next->prev = n; else m_tail = n;
    ++m_count;
    ++m_changes;
  }
  void Unlink(Node* n) {
    if (n->prev) n->prev->next = n->next; else m_head = n->next;
    if (n->next) n->next->prev = n->prev; else m_tail = n->prev;
    --m_count;
    ++m_changes;
    Data(n).~TYPE();
    if (m_count == 0)
      ReleaseBlocks();
    else
      GiveBack(n);
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  int m_count = 0;
  unsigned long long m_changes = 0;  ///< see GetChangeCount
  int m_blockSize;                ///< nodes in the first block
  size_t m_nextBlockNodes = 0;    ///< nodes in the next block; 0: blockSize
  size_t m_blockBytes = 0;        ///< bytes of every block together
  Block* m_blocks = nullptr;      ///< every block, newest first
  Node* m_free = nullptr;         ///< removed nodes, linked through next
  Node* m_fresh = nullptr;        ///< the newest block's nodes not used yet: [m_fresh, m_freshEnd)
  Node* m_freshEnd = nullptr;
};

class PLATFORM_API CPtrList : public CList<void*, void*> {
 public:
  explicit CPtrList(int blockSize = 10) : CList<void*, void*>(blockSize) {}
};

// ---------------------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class PLATFORM_API CMap : public CObject {
 public:
  /// blockSize is accepted for compatibility.
  explicit CMap(int blockSize = 10) { (void)blockSize; }
  CMap(const CMap&) = default;
  CMap& operator=(const CMap&) = default;
  ~CMap() override = default;
  /// Exchanges the entries with `other`; allocates nothing, so it cannot fail.
  void Swap(CMap& other) noexcept { m_map.swap(other.m_map); }

  int GetCount() const { return static_cast<int>(m_map.size()); }
  int GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_map.empty(); }

  /// Copies the value of key into value. \return FALSE (value untouched) when the key is absent.
  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    auto it = m_map.find(KEY(key));
    if (it == m_map.end()) return FALSE;
    value = it->second;
    return TRUE;
  }
  /// The value of key, inserted zero/default-initialised when absent.
  VALUE& operator[](ARG_KEY key) { return m_map[KEY(key)]; }
  /// Sets (adds or replaces) the value of key.
  void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[KEY(key)] = value; }
  /// \return FALSE when the key was absent.
  BOOL RemoveKey(ARG_KEY key) { return m_map.erase(KEY(key)) > 0; }
  void RemoveAll() { m_map.clear(); }

  /// Accepted for compatibility: the map is ordered and needs no table.
  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) { (void)hashSize, (void)allocNow; }
  UINT GetHashTableSize() const { return 17; }

  /// Position of the smallest key; null when the map is empty.
  POSITION GetStartPosition() const { return m_map.empty() ? nullptr : Pos(&*m_map.begin()); }
  /// Copies the entry at pos into key and value and moves pos to the next larger key (null after the
  /// largest). The caller may remove `key` from the map before the next call.
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
    assert(pos != nullptr);
    const Entry* e = reinterpret_cast<const Entry*>(pos);
    auto it = m_map.find(e->first);
    assert(it != m_map.end());
    key = it->first;
    value = it->second;
    ++it;
    pos = it == m_map.end() ? nullptr : Pos(&*it);
  }

 private:
  using Entry = typename std::map<KEY, VALUE>::value_type;
  static POSITION Pos(const Entry* e) { return reinterpret_cast<POSITION>(const_cast<Entry*>(e)); }

  std::map<KEY, VALUE> m_map;
};
