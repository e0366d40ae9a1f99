#pragma once
// Id index of the owning container (internal to the library): component id to the component and its node
// in the container's list. A chained hash table whose entries live in one array (freed entries are reused)
// and whose buckets follow the id's sequence, so that the consecutive ids a type is given sit in
// consecutive buckets and entries: adding, finding and removing them touch memory in order and allocate
// nothing but the occasional larger array. The arrays of a big model (a terrain or a read model file holds
// hundreds of thousands of components) sit on large pages, which spares most of the page faults of their
// growth.

#include <cstddef>
#include <cstdint>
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

  /// The entry of `id`, or null.
  Slot* Find(DWORD id) {
    if (m_buckets.empty()) return nullptr;
    for (uint32_t e = m_buckets[Bucket(id)]; e != kNone; e = m_slots[e].next)
      if (m_slots[e].id == id) return &m_slots[e];
    return nullptr;
  }
  const Slot* Find(DWORD id) const { return const_cast<CIdIndex*>(this)->Find(id); }

  /// Adds `id`. \return the new entry (its component and position to be filled by the caller; valid until
  ///         the next Insert), or null when `id` is 0 (which marks free entries) or present already.
  Slot* Insert(DWORD id) {
    if (id == 0 || Find(id) != nullptr) return nullptr;
    if (m_count + 1 > m_buckets.size()) Rehash(m_buckets.empty() ? kMinBuckets : 2 * m_buckets.size());
    uint32_t e;
    if (m_free != kNone) {
      e = m_free;
      m_free = m_slots[e].next;
    } else {
      e = static_cast<uint32_t>(m_slots.size());
      m_slots.push_back(Slot{});
    }
    uint32_t& head = m_buckets[Bucket(id)];
    m_slots[e] = Slot{id, head, nullptr, nullptr};
    head = e;
    ++m_count;
    return &m_slots[e];
  }

  /// Removes `id`. \return false when it is not present.
  bool Erase(DWORD id) {
    if (m_buckets.empty()) return false;
    for (uint32_t* link = &m_buckets[Bucket(id)]; *link != kNone; link = &m_slots[*link].next) {
      const uint32_t e = *link;
      if (m_slots[e].id != id) continue;
      *link = m_slots[e].next;
      m_slots[e] = Slot{0, m_free, nullptr, nullptr};
      m_free = e;
      --m_count;
      return true;
    }
    return false;
  }

  void Clear() {
    Buckets().swap(m_buckets);
    Slots().swap(m_slots);
    m_free = kNone;
    m_count = 0;
  }
  size_t Count() const { return m_count; }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr size_t kMinBuckets = 64;
  /// Spreads the types over the table while consecutive sequences of a type stay neighbours.
  static constexpr DWORD kTypeStride = 0x9E3779B1u;

  size_t Bucket(DWORD id) const {
    const DWORD seq = id & 0x00FFFFFFu;
    const DWORD type = id >> 24;
    return static_cast<size_t>(seq + type * kTypeStride) & (m_buckets.size() - 1);
  }
  void Rehash(size_t buckets) {
    m_buckets.assign(buckets, kNone);
    for (uint32_t e = 0; e < m_slots.size(); ++e) {
      if (m_slots[e].id == 0) continue;  // a free entry
      uint32_t& head = m_buckets[Bucket(m_slots[e].id)];
      m_slots[e].next = head;
      head = e;
    }
  }

  using Buckets = std::vector<uint32_t, platform::LargePageAllocator<uint32_t>>;
  using Slots = std::vector<Slot, platform::LargePageAllocator<Slot>>;

  Buckets m_buckets;  ///< first entry of each chain, or kNone; a power of two of them
  Slots m_slots;      ///< the entries; free ones are chained from m_free
  uint32_t m_free = kNone;
  size_t m_count = 0;
};

}  // namespace scenecore
