#include "boreframe/model3d/point_index.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "scenecore/components/basic_kinds.h"

namespace {
/// Cell numbers stay far inside int64 for every coordinate below this magnitude; points beyond it share
/// the outermost cells (found all the same, only less quickly).
constexpr double kMaxCellNumber = 4.0e18;
/// Slots of a table when it is first needed (a power of two).
constexpr size_t kFirstSlots = 64;

int64_t CellNumber(double v) {
  const double c = std::floor(v / CPointIndex::kCellSize);
  return static_cast<int64_t>(std::max(-kMaxCellNumber, std::min(kMaxCellNumber, c)));
}

/// The finishing mix of splitmix64: every input bit reaches the low bits the tables index with.
uint64_t Mix(uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBULL;
  h ^= h >> 31;
  return h;
}

/// A table grows before it is more than half full: linear probing stays short, a miss included.
bool Crowded(size_t used, size_t slots) { return 2 * (used + 1) > slots; }
}  // namespace

uint64_t CPointIndex::HashCell(const Cell& c) {
  uint64_t h = static_cast<uint64_t>(c.i) * 0x9E3779B97F4A7C15ULL;
  h = (h ^ static_cast<uint64_t>(c.j)) * 0xC2B2AE3D27D4EB4FULL;
  h = (h ^ static_cast<uint64_t>(c.k)) * 0x165667B19E3779F9ULL;
  return Mix(h);
}

uint64_t CPointIndex::HashPoint(const CGjPoint3D* p) { return Mix(reinterpret_cast<uintptr_t>(p)); }

bool CPointIndex::CellOf(double x, double y, double z, Cell& cell) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  cell = Cell{CellNumber(x), CellNumber(y), CellNumber(z)};
  return true;
}

size_t CPointIndex::FindCell(const Cell& cell) const {
  if (m_cells.empty()) return kNoSlot;
  const size_t mask = m_cells.size() - 1;
  for (size_t s = HashCell(cell) & mask;; s = (s + 1) & mask) {
    const CellSlot& slot = m_cells[s];
    if (slot.head == kNone) return kNoSlot;
    if (slot.cell == cell) return s;
  }
}

size_t CPointIndex::FindPoint(const CGjPoint3D* p) const {
  if (m_points.empty()) return kNoSlot;
  const size_t mask = m_points.size() - 1;
  for (size_t s = HashPoint(p) & mask;; s = (s + 1) & mask) {
    const PointSlot& slot = m_points[s];
    if (slot.point == nullptr) return kNoSlot;
    if (slot.point == p) return s;
  }
}

void CPointIndex::GrowCells() { RehashCells(m_cells.empty() ? kFirstSlots : 2 * m_cells.size()); }

void CPointIndex::GrowPoints() { RehashPoints(m_points.empty() ? kFirstSlots : 2 * m_points.size()); }

void CPointIndex::RehashCells(size_t slots) {
  Array<CellSlot> old(slots, CellSlot{Cell{0, 0, 0}, kNone, kNone});
  old.swap(m_cells);
  const size_t mask = m_cells.size() - 1;
  for (const CellSlot& slot : old) {
    if (slot.head == kNone) continue;
    size_t s = HashCell(slot.cell) & mask;
    while (m_cells[s].head != kNone) s = (s + 1) & mask;
    m_cells[s] = slot;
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
void CPointIndex::EraseCellSlot(size_t hole) {
  const size_t mask = m_cells.size() - 1;
  for (size_t s = (hole + 1) & mask; m_cells[s].head != kNone; s = (s + 1) & mask) {
    const size_t home = HashCell(m_cells[s].cell) & mask;
    if (((s - home) & mask) >= ((s - hole) & mask)) {
      m_cells[hole] = m_cells[s];
      hole = s;
    }
  }
  m_cells[hole].head = m_cells[hole].tail = kNone;
  --m_nCells;
}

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
  Cell cell;
  if (p == nullptr || !CellOf(p->GetX(), p->GetY(), p->GetZ(), cell)) return;
  // The point's slot and its cell's slot lie far apart in big tables: both are asked for at once, so that
  // the two memory waits overlap.
  if (!m_points.empty()) __builtin_prefetch(&m_points[HashPoint(p) & (m_points.size() - 1)]);
  if (!m_cells.empty()) __builtin_prefetch(&m_cells[HashCell(cell) & (m_cells.size() - 1)]);
  if (FindPoint(p) != kNoSlot) return;

  uint32_t e = m_freeEntry;
  if (e != kNone) {
    m_freeEntry = m_entries[e].next;
    m_entries[e] = Entry{cell, p, kNone};
  } else {
    assert(m_entries.size() < kNone);
    e = static_cast<uint32_t>(m_entries.size());
    m_entries.push_back(Entry{cell, p, kNone});
  }

  // The point goes to the end of its cell's chain: a cell lists its points in filing order.
  size_t c = FindCell(cell);
  if (c == kNoSlot) {
    if (Crowded(m_nCells, m_cells.size())) GrowCells();
    const size_t mask = m_cells.size() - 1;
    c = HashCell(cell) & mask;
    while (m_cells[c].head != kNone) c = (c + 1) & mask;
    m_cells[c] = CellSlot{cell, e, e};
    ++m_nCells;
  } else {
    m_entries[m_cells[c].tail].next = e;
    m_cells[c].tail = e;
  }

  if (Crowded(m_nPoints, m_points.size())) GrowPoints();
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

  const size_t c = FindCell(m_entries[e].cell);
  assert(c != kNoSlot);
  if (c != kNoSlot) {
    CellSlot& slot = m_cells[c];
    uint32_t before = kNone;
    for (uint32_t at = slot.head; at != e; at = m_entries[at].next) before = at;
    const uint32_t after = m_entries[e].next;
    if (before == kNone)
      slot.head = after;
    else
      m_entries[before].next = after;
    if (slot.tail == e) slot.tail = before;
    if (slot.head == kNone) EraseCellSlot(c);
  }
  m_entries[e].point = nullptr;
  m_entries[e].next = m_freeEntry;
  m_freeEntry = e;
}

void CPointIndex::Reserve(size_t points) {
  // A table of `slots` takes `points` without crowding when 2 * points <= slots (see Crowded).
  size_t slots = kFirstSlots;
  while (slots < 2 * points) slots *= 2;
  if (slots > m_cells.size()) RehashCells(slots);
  if (slots > m_points.size()) RehashPoints(slots);
  if (points > m_entries.capacity()) m_entries.reserve(points);
}

void CPointIndex::Clear() {
  std::fill(m_cells.begin(), m_cells.end(), CellSlot{Cell{0, 0, 0}, kNone, kNone});
  std::fill(m_points.begin(), m_points.end(), PointSlot{nullptr, kNone});
  m_entries.clear();
  m_freeEntry = kNone;
  m_nCells = 0;
  m_nPoints = 0;
}

CGjPoint3D* CPointIndex::Find(double x, double y, double z, double tol) const {
  if (m_nPoints == 0) return nullptr;
  Cell lo, hi;
  if (!CellOf(x - tol, y - tol, z - tol, lo) || !CellOf(x + tol, y + tol, z + tol, hi)) return nullptr;
  CGjPoint3D* best = nullptr;
  // The filed points of the cell whose probe run starts at `start`, against the best so far.
  auto searchCell = [&](const Cell& cell, size_t start) {
    const size_t mask = m_cells.size() - 1;
    for (size_t s = start;; s = (s + 1) & mask) {
      const CellSlot& slot = m_cells[s];
      if (slot.head == kNone) return;
      if (slot.cell == cell) {
        for (uint32_t e = slot.head; e != kNone; e = m_entries[e].next) {
          CGjPoint3D* p = m_entries[e].point;
          if (std::fabs(p->GetX() - x) < tol && std::fabs(p->GetY() - y) < tol && std::fabs(p->GetZ() - z) < tol &&
              (best == nullptr || p->get_m_dwGouJianID() < best->get_m_dwGouJianID()))
            best = p;
        }
        return;
      }
    }
  };
  // The tolerance box of a position on a cell border straddles it, and positions written with few
  // decimals lie on borders: a search mostly looks at two or four cells, of which one at most is filed.
  // Their slots are asked for at once, so that the memory waits overlap instead of adding up, and each
  // cell is hashed once for both.
  if (hi.i - lo.i <= 1 && hi.j - lo.j <= 1 && hi.k - lo.k <= 1) {
    const size_t mask = m_cells.size() - 1;
    size_t starts[8];
    int n = 0;
    for (int64_t i = lo.i; i <= hi.i; ++i)
      for (int64_t j = lo.j; j <= hi.j; ++j)
        for (int64_t k = lo.k; k <= hi.k; ++k) {
          starts[n] = HashCell(Cell{i, j, k}) & mask;
          __builtin_prefetch(&m_cells[starts[n++]]);
        }
    n = 0;
    for (int64_t i = lo.i; i <= hi.i; ++i)
      for (int64_t j = lo.j; j <= hi.j; ++j)
        for (int64_t k = lo.k; k <= hi.k; ++k) searchCell(Cell{i, j, k}, starts[n++]);
    return best;
  }
  for (int64_t i = lo.i; i <= hi.i; ++i)
    for (int64_t j = lo.j; j <= hi.j; ++j)
      for (int64_t k = lo.k; k <= hi.k; ++k) {
        const Cell cell{i, j, k};
        searchCell(cell, HashCell(cell) & (m_cells.size() - 1));
      }
  return best;
}
