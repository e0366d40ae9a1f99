#pragma once
// Finds the vertex equal to a point within the point tolerance (CGeoVertex ==) through the point hash, in
// cells much larger than the tolerance: a point's tolerance box meets one cell per axis, rarely two, so a
// lookup reads a handful of candidates. Among several equal vertices the one added first is found, as a
// search of a list in the order of adding would find it. Internal to the boolean; header-only.

#include <cstdint>

#include "platform/core/point_hash.h"
#include "scenecore/components/sb_memory.h"
#include "scenecore/components/sb_records.h"

class CKVSBPointHash {
 public:
  CKVSBPointHash() : m_hash(kCell) {}

  /// Makes room for n vertices, so that adding up to n grows nothing.
  void Reserve(std::size_t n) { m_hash.Reserve(n); }

  void Clear() { m_hash.Clear(); }

  /// The first vertex added whose position equals p, or null.
  CKVSBVertex* Find(const CGeoVertex& p) const {
    // Nothing is removed: entries are numbered in the order added.
    uint32_t best = Hash::kNone;
    m_hash.ForEachNear(p.x, p.y, p.z, CGeoVertex::kGeoVertexTolerance, [&](uint32_t e, CKVSBVertex* v) {
      if ((best == Hash::kNone || e < best) && v->position == p) best = e;
    });
    return best == Hash::kNone ? nullptr : m_hash.At(best);
  }

  /// Adds v at its position; vertices are found in the order they were added.
  void Add(CKVSBVertex* v) { m_hash.Add(v->position.x, v->position.y, v->position.z, v); }

 private:
  using Hash = platform::PointHash<CKVSBVertex*, CKVSBLargeAllocator>;
  static constexpr double kCell = 1e-3;

  Hash m_hash;
};
