#include "boreframe/model3d/point_index.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "scenecore/components/basic_kinds.h"

namespace {
/// Slots of the point table when it is first needed (a power of two).
constexpr size_t kFirstSlots = 64;

/// A table grows before it is more than half full: linear probing stays short, a miss included.
bool Crowded(size_t used, size_t slots) { return 2 * (used + 1) > slots; }
}  // namespace

uint64_t CPointIndex::HashPoint(const CGjPoint3D* p) { return platform::MixBits(reinterpret_cast<uintptr_t>(p)); }

size_t CPointIndex::FindPoint(const CGjPoint3D* p) const {
  if (m_points.empty()) return kNoSlot;
  const size_t mask = m_points.size() - 1;
  for (size_t s = HashPoint(p) & mask;; s = (s + 1) & mask) {
    const PointSlot& slot = m_points[s];
    if (slot.point == nullptr) return kNoSlot;
    if (slot.point == p) return s;
  }
}

void CPointIndex::RehashPoints(size_t slots) {
  Array<PointSlot> old(slots, PointSlot{nullptr, kNone});
  old.swap(m_points);
  const size_t mask = m_points.size() - 1;
  for (const PointSlot& slot : old) {
    if (slot.point == nullptr) continue;
    size_t s = HashPoint(slot.point) & mask;
    while (m_points[s].point != nullptr) s = (s + 1) & mask;
    m_points[s] = slot;
  }
}

// Backward-shift deletion: the slots after the emptied one, up to the next empty slot, move back into the
// hole when their home slot does not lie cyclically between the hole and themselves, so that every probe
// sequence stays unbroken.
void CPointIndex::ErasePointSlot(size_t hole) {
  const size_t mask = m_points.size() - 1;
  for (size_t s = (hole + 1) & mask; m_points[s].point != nullptr; s = (s + 1) & mask) {
    const size_t home = HashPoint(m_points[s].point) & mask;
    if (((s - home) & mask) >= ((s - hole) & mask)) {
      m_points[hole] = m_points[s];
      hole = s;
    }
  }
  m_points[hole] = PointSlot{nullptr, kNone};
  --m_nPoints;
}

void CPointIndex::Insert(CGjPoint3D* p) {
  if (p == nullptr) return;
  const double x = p->GetX(), y = p->GetY(), z = p->GetZ();
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  // The point's slot and its cell's slot lie far apart in big tables: both are asked for at once, so that
  // the two memory waits overlap.
  if (!m_points.empty()) __builtin_prefetch(&m_points[HashPoint(p) & (m_points.size() - 1)]);
  m_cells.Prefetch(x, y, z);
  if (FindPoint(p) != kNoSlot) return;

  // The point goes to the end of its cell's chain: a cell lists its points in filing order.
  const uint32_t e = m_cells.Add(x, y, z, p);
  if (Crowded(m_nPoints, m_points.size())) RehashPoints(m_points.empty() ? kFirstSlots : 2 * m_points.size());
  const size_t mask = m_points.size() - 1;
  size_t s = HashPoint(p) & mask;
  while (m_points[s].point != nullptr) s = (s + 1) & mask;
  m_points[s] = PointSlot{p, e};
  ++m_nPoints;
}

void CPointIndex::Remove(CGjPoint3D* p) {
  const size_t s = FindPoint(p);
  if (s == kNoSlot) return;
  const uint32_t e = m_points[s].entry;
  ErasePointSlot(s);
  m_cells.Remove(e);
}

void CPointIndex::Reserve(size_t points) {
  // A table of `slots` takes `points` without crowding when 2 * points <= slots (see Crowded).
  size_t slots = kFirstSlots;
  while (slots < 2 * points) slots *= 2;
  if (slots > m_points.size()) RehashPoints(slots);
  m_cells.Reserve(points);
}

void CPointIndex::Clear() {
  m_cells.Clear();
  std::fill(m_points.begin(), m_points.end(), PointSlot{nullptr, kNone});
  m_nPoints = 0;
}

CGjPoint3D* CPointIndex::Find(double x, double y, double z, double tol) const {
  if (m_nPoints == 0) return nullptr;
  CGjPoint3D* best = nullptr;
  // Cells in order x, y, z, each cell's points in filing order: among points of equal id the first seen
  // stays.
  m_cells.ForEachNear(x, y, z, tol, [&](uint32_t, CGjPoint3D* p) {
    if (std::fabs(p->GetX() - x) < tol && std::fabs(p->GetY() - y) < tol && std::fabs(p->GetZ() - z) < tol &&
        (best == nullptr || p->get_m_dwGouJianID() < best->get_m_dwGouJianID()))
      best = p;
  });
  return best;
}
