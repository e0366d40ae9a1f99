#include "boreframe/model3d/point_index.h"

#include <algorithm>
#include <cmath>

#include "scenecore/components/basic_kinds.h"

namespace {
/// Cell numbers stay far inside int64 for every coordinate below this magnitude; points beyond it share
/// the outermost cells (found all the same, only less quickly).
constexpr double kMaxCellNumber = 4.0e18;

int64_t CellNumber(double v) {
  const double c = std::floor(v / CPointIndex::kCellSize);
  return static_cast<int64_t>(std::max(-kMaxCellNumber, std::min(kMaxCellNumber, c)));
}
}  // namespace

size_t CPointIndex::CellHash::operator()(const Cell& c) const {
  uint64_t h = static_cast<uint64_t>(c.i) * 0x9E3779B97F4A7C15ULL;
  h ^= static_cast<uint64_t>(c.j) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(c.k) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

bool CPointIndex::CellOf(double x, double y, double z, Cell& cell) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  cell = Cell{CellNumber(x), CellNumber(y), CellNumber(z)};
  return true;
}

void CPointIndex::Insert(CGjPoint3D* p) {
  Cell cell;
  if (p == nullptr || m_where.count(p) != 0 || !CellOf(p->GetX(), p->GetY(), p->GetZ(), cell)) return;
  m_cells[cell].push_back(p);
  m_where.emplace(p, cell);
}

void CPointIndex::Remove(CGjPoint3D* p) {
  const auto it = m_where.find(p);
  if (it == m_where.end()) return;
  const auto cit = m_cells.find(it->second);
  if (cit != m_cells.end()) {
    std::vector<CGjPoint3D*>& v = cit->second;
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
    if (v.empty()) m_cells.erase(cit);
  }
  m_where.erase(it);
}

void CPointIndex::Clear() {
  m_cells.clear();
  m_where.clear();
}

CGjPoint3D* CPointIndex::Find(double x, double y, double z, double tol) const {
  Cell lo, hi;
  if (!CellOf(x - tol, y - tol, z - tol, lo) || !CellOf(x + tol, y + tol, z + tol, hi)) return nullptr;
  CGjPoint3D* best = nullptr;
  for (int64_t i = lo.i; i <= hi.i; ++i)
    for (int64_t j = lo.j; j <= hi.j; ++j)
      for (int64_t k = lo.k; k <= hi.k; ++k) {
        const auto it = m_cells.find(Cell{i, j, k});
        if (it == m_cells.end()) continue;
        for (CGjPoint3D* p : it->second) {
          if (std::fabs(p->GetX() - x) < tol && std::fabs(p->GetY() - y) < tol && std::fabs(p->GetZ() - z) < tol &&
              (best == nullptr || p->get_m_dwGouJianID() < best->get_m_dwGouJianID()))
            best = p;
        }
      }
  return best;
}
