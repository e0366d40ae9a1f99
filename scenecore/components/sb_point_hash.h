#pragma once
// Finds the vertex equal to a point within the point tolerance (CGeoVertex ==) through a hash of grid
// cells much larger than the tolerance: a point's tolerance box meets one cell per axis, rarely two, so a
// lookup reads a handful of candidates. Among several equal vertices the one added first is found, as a
// search of a list in the order of adding would find it. Internal to the boolean; header-only.

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "scenecore/components/sb_records.h"

class CKVSBPointHash {
 public:
  void Reserve(std::size_t n) {
    m_head.reserve(n);
    m_next.reserve(n);
    m_items.reserve(n);
  }

  void Clear() {
    m_head.clear();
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
          const auto it = m_head.find(Key(x, y, z));
          if (it == m_head.end()) continue;
          // Newest first along the chain: the last match seen is the oldest in this cell.
          for (int i = it->second; i >= 0; i = m_next[i])
            if ((best < 0 || i < best) && m_items[i]->position == p) best = i;
        }
    return best < 0 ? nullptr : m_items[best];
  }

  /// Adds v at its position; vertices are found in the order they were added.
  void Add(CKVSBVertex* v) {
    const uint64_t key = Key(Cell(v->position.x), Cell(v->position.y), Cell(v->position.z));
    const int i = static_cast<int>(m_items.size());
    m_items.push_back(v);
    const auto [it, fresh] = m_head.emplace(key, i);
    m_next.push_back(fresh ? -1 : it->second);
    it->second = i;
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

  std::unordered_map<uint64_t, int> m_head;  ///< newest item of each cell
  std::vector<int> m_next;                   ///< next older item of the same cell, -1 at the end
  std::vector<CKVSBVertex*> m_items;         ///< in the order added
};
