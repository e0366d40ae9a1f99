#pragma once
// Id index of the owning container (internal to the library): component id to the component and its node
// in the container's list. A chained hash table whose entries are numbered in the order they were first
// used (freed entries are reused) and whose buckets follow the id's sequence, so that the consecutive ids a
// type is given sit in consecutive buckets and entries: adding, finding and removing them touch memory in
// order and allocate nothing but the occasional block of entries or larger bucket array.
//
// The entries live in blocks that never move: block 0 holds the first kFirstBlock entries and every later
// block as many as all the blocks before it, so that entry e is found from the highest bit of e and an
// index of a million entries is some fifteen blocks. A full index takes one more block instead of copying
// its entries into an array twice as big; the blocks of a big model (a terrain or a read model file holds
// hundreds of thousands of components) sit on large pages, which spares most of the page faults of their
// growth (where the system offers none, they are made resident a large page's span at a time), and are
// never given back to the heap before the index is cleared.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/core/large_pages.h"
#include "platform/core/win_types.h"

class CGouJian3D;

namespace scenecore {

class CIdIndex {
 public:
  struct Slot {
    DWORD id;
    uint32_t next;         ///< next entry of the bucket's chain, or kNone
    CGouJian3D* pGouJian;
    POSITION pos;          ///< the component's node in the container's list
  };

  CIdIndex() = default;
  ~CIdIndex() { FreeBlocks(); }
  CIdIndex(const CIdIndex&) = delete;
  CIdIndex& operator=(const CIdIndex&) = delete;

  /// The entry of `id`, or null.
  Slot* Find(DWORD id) {
    if (m_buckets.empty()) return nullptr;
    for (uint32_t e = m_buckets[Bucket(id)]; e != kNone;) {
      Slot& s = At(e);
      if (s.id == id) return &s;
      e = s.next;
    }
    return nullptr;
  }
  const Slot* Find(DWORD id) const { return const_cast<CIdIndex*>(this)->Find(id); }

  /// Adds `id`. \return the new entry (its component and position to be filled by the caller; it stays
  ///         where it is until it is erased), or null when `id` is 0 (which marks free entries) or present
  ///         already.
  Slot* Insert(DWORD id) {
    if (id == 0) return nullptr;
    // Components get rising sequences of their type: an id above every one its type has had in the index
    // cannot be present, and the search (a chain walk at a random place of a big table) is spared.
    DWORD& highest = m_highest[id >> 24];
    const DWORD seq = id & 0x00FFFFFFu;
    if (seq > highest)
      highest = seq;
    else if (Find(id) != nullptr)
      return nullptr;
    if (m_count + 1 > m_buckets.size()) Rehash(m_buckets.empty() ? kMinBuckets : 2 * m_buckets.size());
    uint32_t e;
    if (m_free != kNone) {
      e = m_free;
      m_free = At(e).next;
    } else {
      e = m_used;
      const unsigned b = BlockOf(e);
      if (m_blocks[b] == nullptr) NewBlock(b);
      if (m_populate) MakeResident(b, e);
      ++m_used;
    }
    uint32_t& head = m_buckets[Bucket(id)];
    Slot& s = At(e);
    s = Slot{id, head, nullptr, nullptr};
    head = e;
    ++m_count;
    return &s;
  }

  /// Removes `id`. \return false when it is not present.
  bool Erase(DWORD id) {
    if (m_buckets.empty()) return false;
    for (uint32_t* link = &m_buckets[Bucket(id)]; *link != kNone; link = &At(*link).next) {
      const uint32_t e = *link;
      Slot& s = At(e);
      if (s.id != id) continue;
      *link = s.next;
      s = Slot{0, m_free, nullptr, nullptr};
      m_free = e;
      --m_count;
      return true;
    }
    return false;
  }

  /// Makes room in the table for `count` ids at once, so that adding that many does not rebuild it step
  /// by step (each step writes a table twice the size of the last). Never shrinks it. The room made is at
  /// most kMaxReserved ids (a caller's count taken from a damaged file cannot make it larger); a table that
  /// fills beyond it grows as ids come.
  void Reserve(size_t count) {
    count = std::min(count, kMaxReserved);
    size_t buckets = m_buckets.empty() ? kMinBuckets : m_buckets.size();
    while (buckets < count) buckets *= 2;
    if (buckets > m_buckets.size()) Rehash(buckets);
  }

  void Clear() {
    Buckets().swap(m_buckets);
    for (DWORD& h : m_highest) h = 0;
    FreeBlocks();
    m_used = 0;
    m_free = kNone;
    m_count = 0;
  }
  size_t Count() const { return m_count; }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr size_t kMinBuckets = 64;
  /// Most ids Reserve makes room for: all the sequences of one type (64 MB of buckets).
  static constexpr size_t kMaxReserved = size_t(1) << 24;
  /// Spreads the types over the table while consecutive sequences of a type stay neighbours.
  static constexpr DWORD kTypeStride = 0x9E3779B1u;

  size_t Bucket(DWORD id) const {
    const DWORD seq = id & 0x00FFFFFFu;
    const DWORD type = id >> 24;
    return static_cast<size_t>(seq + type * kTypeStride) & (m_buckets.size() - 1);
  }
  void Rehash(size_t buckets) {
    m_buckets.assign(buckets, kNone);
    for (uint32_t e = 0; e < m_used; ++e) {
      Slot& s = At(e);
      if (s.id == 0) continue;  // a free entry
      uint32_t& head = m_buckets[Bucket(s.id)];
      s.next = head;
      head = e;
    }
  }

  /// Entries of block 0; every later block b holds kFirstBlock << (b - 1).
  static constexpr unsigned kFirstBlockShift = 6;
  static constexpr uint32_t kFirstBlock = uint32_t(1) << kFirstBlockShift;
  /// Blocks enough for every entry number below kNone.
  static constexpr unsigned kBlockCount = 32 - kFirstBlockShift + 1;

  /// The block of entry `e`: 0 below kFirstBlock, else 1 + the position of the highest bit of
  /// e / kFirstBlock.
  static unsigned BlockOf(uint32_t e) {
    const uint32_t high = e >> kFirstBlockShift;
    return high == 0 ? 0 : 32u - static_cast<unsigned>(__builtin_clz(high));
  }
  /// The first entry of block `b`, and its bytes.
  static uint32_t BlockStart(unsigned b) { return b == 0 ? 0 : kFirstBlock << (b - 1); }
  static size_t BlockBytes(unsigned b) { return sizeof(Slot) * (b == 0 ? kFirstBlock : size_t(kFirstBlock) << (b - 1)); }
  Slot& At(uint32_t e) const {
    const unsigned b = BlockOf(e);
    return m_blocks[b][e - BlockStart(b)];
  }
  /// Blocks from kFirstMappedBlock on are mapped with large pages asked for; the smaller ones come from the
  /// heap. The mapped blocks below kFirstOwnMapping (8192 to 65535 entries, 1.3 MB) share one mapping of a
  /// single large page; each block from there on has a mapping of its own.
  ///
  /// A large page costs less than the small pages it replaces once a third of it is used, so the blocks
  /// that would fill less of one share it; and the heap keeps no more than the first 8192 entries of a big
  /// index (the rest never come back to the heap, and heap pages are dear to touch).
  static constexpr unsigned kFirstMappedBlock = 8;
  static constexpr unsigned kFirstOwnMapping = 11;
  static bool Mapped(unsigned b) { return platform::kLargePagesUsed && b >= kFirstMappedBlock; }
  /// The bytes of the mapping that starts at block `b`.
  static size_t MappingBytes(unsigned b) {
    if (b >= kFirstOwnMapping) return platform::LargeBlockSpan(BlockBytes(b));
    return platform::LargeBlockSpan((size_t(BlockStart(kFirstOwnMapping)) - BlockStart(b)) * sizeof(Slot));
  }
  /// Makes block `b` (null until now) with the blocks that share its mapping.
  void NewBlock(unsigned b) {
    if (!Mapped(b)) {
      m_blocks[b] = static_cast<Slot*>(::operator new(BlockBytes(b)));
      return;
    }
    void* p = platform::MapAlignedPages(MappingBytes(b), platform::kLargePageBytes);
    if (p == nullptr) throw std::bad_alloc();
    m_populate = !platform::LargePagesOffered();
    m_blocks[b] = static_cast<Slot*>(p);
    for (unsigned k = b + 1; k < kFirstOwnMapping; ++k)
      m_blocks[k] = m_blocks[k - 1] + (BlockStart(k) - BlockStart(k - 1));
  }
  /// Where the system offers no large pages, the entries of a mapped block are made resident a large
  /// page's span at a time, as the first entry reaching into the span is handed out (entries are handed out
  /// in order), instead of a small page at a time as they are first written.
  void MakeResident(unsigned b, uint32_t e) {
    if (!Mapped(b)) return;
    const char* last = reinterpret_cast<const char*>(&m_blocks[b][e - BlockStart(b)] + 1) - 1;
    if (last >= m_residentFrom && last < m_residentTo) return;
    const unsigned first = b < kFirstOwnMapping ? kFirstMappedBlock : b;
    char* mapping = reinterpret_cast<char*>(m_blocks[first]);
    const size_t at = static_cast<size_t>(last - mapping) / platform::kLargePageBytes * platform::kLargePageBytes;
    const size_t bytes = std::min(platform::kLargePageBytes, MappingBytes(first) - at);
    platform::PopulatePages(mapping + at, bytes);
    m_residentFrom = mapping + at;
    m_residentTo = mapping + at + bytes;
  }
  void FreeBlocks() {
    for (unsigned b = 0; b < kBlockCount; ++b) {
      if (m_blocks[b] == nullptr) continue;
      if (!Mapped(b))
        ::operator delete(m_blocks[b]);
      else if (b == kFirstMappedBlock || b >= kFirstOwnMapping)
        platform::UnmapAlignedPages(m_blocks[b], MappingBytes(b), platform::kLargePageBytes);
      m_blocks[b] = nullptr;
    }
    m_residentFrom = m_residentTo = nullptr;
  }

  using Buckets = std::vector<uint32_t, platform::LargePageAllocator<uint32_t>>;

  Buckets m_buckets;  ///< first entry of each chain, or kNone; a power of two of them
  Slot* m_blocks[kBlockCount] = {};  ///< the entries' blocks, null until needed
  uint32_t m_used = 0;  ///< entries handed out so far (free ones included): they fill the blocks in order
  uint32_t m_free = kNone;  ///< free entries, chained through their next
  size_t m_count = 0;
  DWORD m_highest[256] = {};  ///< per type (the id's top byte), the highest sequence inserted since Clear
  bool m_populate = false;  ///< mapped blocks are made resident by MakeResident (no large pages offered)
  const char* m_residentFrom = nullptr;  ///< the span MakeResident made resident last
  const char* m_residentTo = nullptr;
};

}  // namespace scenecore
