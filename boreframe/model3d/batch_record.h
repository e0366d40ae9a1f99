#pragma once
// The record of the triangles a batch of vertex arrays was made from (triangle_arrays.h), and its
// comparison with the triangles as they are now. Shared by the stratum solid's render pass and by the runs
// of small solids. Internal to the library.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "boreframe/model3d/triangle_arrays.h"
#include "platform/core/point_hash.h"
#include "scenecore/components/basic_kinds.h"

namespace model3d {
namespace batchrecord {

inline bool Complete(const CGjTri3D* t) {
  return t != nullptr && t->m_pPt[0] != nullptr && t->m_pPt[1] != nullptr && t->m_pPt[2] != nullptr;
}

/// Whether two doubles hold the same bits (a NaN equals itself, 0 and -0 differ: either draws its own way).
inline bool Same(double a, double b) {
  std::uint64_t u, v;
  std::memcpy(&u, &a, sizeof u);
  std::memcpy(&v, &b, sizeof v);
  return u == v;
}

/// How many entries ahead the comparison asks for the memory of a member and of a corner. Members and
/// corners are separate heap objects: a walk that waited for each miss in turn would take several times
/// longer.
constexpr size_t kAhead = 16;

/// Whether the triangles and their corners still hold what the record was made from: the same triangles in
/// the same order, each with the same corners and normal, and every corner at the same position with (with
/// `values`) the same value. Every field a render pass reads is compared, so any change made in place
/// shows, once the geometry stamp says that something changed. A corner shared by nearby triangles is
/// listed once, so the second walk reads most shared corners once instead of once per triangle.
template <class Triangles>
bool Unchanged(const Triangles& tris, const std::vector<SolidBatches::Member>& members,
               const std::vector<SolidBatches::Corner>& corners, bool values) {
  const size_t n = tris.size();
  if (members.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      if (const CGjTri3D* ahead = tris[i + kAhead]) {
        __builtin_prefetch(ahead->m_pPt);
        __builtin_prefetch(ahead->m_dNormal);
      }
    }
    const CGjTri3D* t = tris[i];
    const SolidBatches::Member& m = members[i];
    if (t != m.triangle) return false;
    if (t == nullptr) continue;
    if (t->m_pPt[0] != m.corner[0] || t->m_pPt[1] != m.corner[1] || t->m_pPt[2] != m.corner[2]) return false;
    if (!Same(t->m_dNormal[0], m.normal[0]) || !Same(t->m_dNormal[1], m.normal[1]) ||
        !Same(t->m_dNormal[2], m.normal[2]))
      return false;
  }
  // Every listed corner is a corner of a member that still has it (checked above), so it is still there.
  const size_t c = corners.size();
  for (size_t i = 0; i < c; ++i) {
    if (i + kAhead < c) __builtin_prefetch(&static_cast<const CGjPoint3D*>(corners[i + kAhead].point)->m_Point);
    const CGjPoint3D* p = static_cast<const CGjPoint3D*>(corners[i].point);
    const SolidBatches::Corner& s = corners[i];
    if (!Same(p->m_Point.x, s.position[0]) || !Same(p->m_Point.y, s.position[1]) ||
        !Same(p->m_Point.z, s.position[2]))
      return false;
    if (values && !Same(p->m_dValue, s.value)) return false;
  }
  return true;
}

/// The filter that keeps a corner shared by nearby triangles from being listed again has 2^kRecentBits
/// slots; a corner's slot is taken from the high bits of its address's golden-ratio hash.
constexpr int kRecentBits = 13;
constexpr size_t kRecentSlots = size_t{1} << kRecentBits;

/// Records the triangles and their corners as a batch is made from them (see Unchanged). Every corner of a
/// complete triangle is listed, in the order the triangles first use them; a corner found in the filter of
/// recently listed corners is not listed again. The filter only forgets, so a corner missing from it is
/// listed twice at worst, never left out.
template <class Triangles>
void Record(const Triangles& tris, std::vector<SolidBatches::Member>& members,
            std::vector<SolidBatches::Corner>& corners) {
  members.clear();
  corners.clear();
  members.reserve(tris.size());
  std::vector<const CGjPoint3D*> recent(kRecentSlots, nullptr);
  for (const CGjTri3D* t : tris) {
    SolidBatches::Member m{t, {nullptr, nullptr, nullptr}, {0.0, 0.0, 0.0}};
    if (t != nullptr) {
      for (int k = 0; k < 3; ++k) m.corner[k] = t->m_pPt[k], m.normal[k] = t->m_dNormal[k];
      if (Complete(t)) {
        for (const CGjPoint3D* p : t->m_pPt) {
          const std::uint64_t address = reinterpret_cast<std::uintptr_t>(p);
          const size_t slot = platform::GoldenSlot(address, kRecentBits);
          if (recent[slot] == p) continue;
          recent[slot] = p;
          corners.push_back({p, {p->m_Point.x, p->m_Point.y, p->m_Point.z}, p->m_dValue});
        }
      }
    }
    members.push_back(m);
  }
}

}  // namespace batchrecord
}  // namespace model3d
