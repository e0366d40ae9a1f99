#include "boreframe/data/cal_outline.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

CCalOutline::~CCalOutline() = default;

void CCalOutline::Swap(int i, int j) { std::swap(m_aryPoint[i], m_aryPoint[j]); }

double CCalOutline::Angle(int i) const {
  // Differences of quarters: they and their hypotenuse stay finite for any finite coordinates (1e308 and
  // -1e308 included); the angle does not change with the scale.
  const double dx = 0.25 * m_aryPoint[i].x - 0.25 * m_aryPoint[0].x;
  const double dy = 0.25 * m_aryPoint[i].y - 0.25 * m_aryPoint[0].y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0.0)) return 0.0;  // cannot happen after repeated points are dropped
  return std::acos(std::clamp(dx / length, -1.0, 1.0));
}

int CCalOutline::Multi(const tagPoint& a, const tagPoint& b, const tagPoint& c) const {
  if (m_dScale == 1.0) return ((b.x - a.x) * (c.y - b.y) - (c.x - b.x) * (b.y - a.y)) < 0.0 ? 1 : 0;
  // Far-out coordinates: the same turn on copies scaled by a power of two, so no product overflows.
  const double s = m_dScale;
  const double ax = a.x * s, ay = a.y * s, bx = b.x * s, by = b.y * s, cx = c.x * s, cy = c.y * s;
  return ((bx - ax) * (cy - by) - (cx - bx) * (by - ay)) < 0.0 ? 1 : 0;
}

int CCalOutline::Loc(int low, int high) {
  const double pivot = m_aryPoint[low].angle;
  int i = low + 1;
  int j = high;
  // The two tests are exact complements (a NaN counts as not above the pivot), so each pass moves i or j
  // and the partition ends for any values.
  for (;;) {
    while (i < high && !(m_aryPoint[i].angle > pivot)) ++i;
    while (j > low && m_aryPoint[j].angle > pivot) --j;
    if (i < j) {
      Swap(i, j);
    } else {
      break;
    }
  }
  Swap(low, j);
  return j;
}

void CCalOutline::QuickSort(int low, int high) {
  // The sub-ranges are disjoint, so the order in which they are sorted does not change the result.
  std::vector<std::pair<int, int>> pending{{low, high}};
  while (!pending.empty()) {
    const auto [lo, hi] = pending.back();
    pending.pop_back();
    if (lo >= hi) continue;
    const int m = Loc(lo, hi);
    pending.emplace_back(lo, m - 1);
    pending.emplace_back(m + 1, hi);
  }
}

void CCalOutline::CalOutline(const CArray<tagPoint, tagPoint&>& points, CArray<tagPoint, tagPoint&>& outline) {
  // Working copy without repeated points: a copy of the start point would have no angle.
  m_aryPoint.RemoveAll();
  double largest = 0.0;
  for (int i = 0; i < points.GetSize(); ++i) {
    const tagPoint& p = points[i];
    // A point without a finite position has no place on an outline.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    bool repeated = false;
    for (int k = 0; k < m_aryPoint.GetSize() && !repeated; ++k) {
      repeated = std::fabs(m_aryPoint[k].x - p.x) < kSamePointTolerance &&
                 std::fabs(m_aryPoint[k].y - p.y) < kSamePointTolerance;
    }
    if (!repeated) {
      tagPoint copy = p;
      m_aryPoint.Add(copy);
    }
  }
  // Turns are tested on coordinates scaled below 2^500 when larger ones occur (a power of two: exact).
  m_dScale = largest > 0x1p500 ? 0x1p-520 : 1.0;
  const int n = m_aryPoint.GetSize();
  outline.RemoveAll();
  if (n == 0) return;

  // Start point: the lowest, and the leftmost of the lowest row.
  int start = 0;
  double cx = m_aryPoint[0].x, cy = m_aryPoint[0].y;
  for (int i = 1; i < n; ++i) {
    if (m_aryPoint[i].y < cy) {
      start = i;
      cx = m_aryPoint[i].x;
      cy = m_aryPoint[i].y;
    }
    if (std::fabs(m_aryPoint[i].y - cy) < kStartRowTolerance && m_aryPoint[i].x < cx) {
      start = i;
      cx = m_aryPoint[i].x;
      cy = m_aryPoint[i].y;
    }
  }
  Swap(start, 0);

  if (n < 3) {
    for (int i = 0; i < n; ++i) outline.Add(m_aryPoint[i]);
    return;
  }

  for (int i = 1; i < n; ++i) m_aryPoint[i].angle = Angle(i);
  QuickSort(1, n - 1);

  std::vector<int> stack(static_cast<size_t>(n));
  stack[0] = 0;
  stack[1] = 1;
  stack[2] = 2;
  int top = 2;
  for (int j = 3; j < n; ++j) {
    while (top >= 1 && Multi(m_aryPoint[stack[size_t(top - 1)]], m_aryPoint[stack[size_t(top)]], m_aryPoint[j]) == 1)
      --top;
    stack[static_cast<size_t>(++top)] = j;
  }
  for (int k = 0; k <= top; ++k) outline.Add(m_aryPoint[stack[static_cast<size_t>(k)]]);
}
