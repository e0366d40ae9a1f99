#pragma once
// Finds the vertex equal to a point within the point tolerance (CGeoVertex ==) through a hash of grid
// cells much larger than the tolerance: a point's tolerance box meets one cell per axis, rarely two, so a
// lookup reads a handful of candidates. Among several equal vertices the one added first is found, as a
// search of a list in the order of adding would find it. Internal to the boolean; header-only.

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <vector>

#include "scenecore/components/sb_memory.h"
#include "scenecore/components/sb_records.h"

class CKVSBPointHash {
 public:
  /// Makes room for n vertices, so that adding up to n grows nothing.
  void Reserve(std::size_t n) {
    m_next.reserve(n);
    m_items.reserve(n);
    if (2 * n > m_slots.size()) Rehash(2 * n);
  }

  void Clear() {
    m_slots.clear();
    m_used = 0;
    m_next.clear();
    m_items.clear();
  }

  /// The first vertex added whose position equals p, or null.
  CKVSBVertex* Find(const CGeoVertex& p) const {
    const double t = CGeoVertex::kGeoVertexTolerance;
    const int64_t x0 = Cell(p.x - t), x1 = Cell(p.x + t);
    const int64_t y0 = Cell(p.y - t), y1 = Cell(p.y + t);
    const int64_t z0 = Cell(p.z - t), z1 = Cell(p.z + t);
    int best = -1;
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y)
        for (int64_t z = z0; z <= z1; ++z) {
          // Newest first along the chain: the last match seen is the oldest in this cell.
          for (int i = Head(Key(x, y, z)); i >= 0; i = m_next[i])
            if ((best < 0 || i < best) && m_items[i]->position == p) best = i;
        }
    return best < 0 ? nullptr : m_items[best];
  }

  /// Adds v at its position; vertices are found in the order they were added.
  void Add(CKVSBVertex* v) {
    const uint64_t key = Key(Cell(v->position.x), Cell(v->position.y), Cell(v->position.z));
    const int i = static_cast<int>(m_items.size());
    m_items.push_back(v);
    if (2 * (m_used + 1) > m_slots.size()) Rehash(std::max<std::size_t>(64, 2 * m_slots.size()));
    Slot& slot = m_slots[Find(key)];
    if (slot.head < 0) {
      slot.key = key;
      ++m_used;
    }
    m_next.push_back(slot.head);
    slot.head = i;
  }

 private:
  static constexpr double kCell = 1e-3;

  static int64_t Cell(double v) { return static_cast<int64_t>(std::floor(v / kCell)); }
  static uint64_t Key(int64_t x, int64_t y, int64_t z) {
    // Cells that share a key only share a chain; every candidate is compared anyway.
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
  }

  // The cells in an open-addressing table (linear probing, at most half full): each slot holds a cell
  // key and its newest item, -1 for an empty slot.
  struct Slot {
    uint64_t key = 0;
    int head = -1;
  };

  /// The slot of `key`: its own, or the empty one where it would go.
  std::size_t Find(uint64_t key) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(key ^ (key >> 29)) & mask;
    while (m_slots[at].head >= 0 && m_slots[at].key != key) at = (at + 1) & mask;
    return at;
  }

  /// Newest item of the cell, -1 when it has none.
  int Head(uint64_t key) const { return m_slots.empty() ? -1 : m_slots[Find(key)].head; }

  void Rehash(std::size_t atLeast) {
    std::size_t size = 64;
    while (size < atLeast) size *= 2;
    std::vector<Slot, CKVSBLargeAllocator<Slot>> old(size);
    old.swap(m_slots);
    for (const Slot& s : old)
      if (s.head >= 0) m_slots[Find(s.key)] = s;
  }

  std::vector<Slot, CKVSBLargeAllocator<Slot>> m_slots;            ///< power-of-two size
  std::size_t m_used = 0;                                           ///< occupied slots
  std::vector<int, CKVSBLargeAllocator<int>> m_next;                ///< next older item of the same cell, -1 at the end
  std::vector<CKVSBVertex*, CKVSBLargeAllocator<CKVSBVertex*>> m_items;  ///< in the order added
};
