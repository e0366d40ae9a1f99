#include "boreframe/data/cal_outline.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

CCalOutline::~CCalOutline() = default;

void CCalOutline::Swap(int i, int j) { std::swap(m_aryPoint[i], m_aryPoint[j]); }

double CCalOutline::Angle(int i) const {
  const double dx = m_aryPoint[i].x - m_aryPoint[0].x;
  const double dy = m_aryPoint[i].y - m_aryPoint[0].y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0.0)) return 0.0;  // cannot happen after repeated points are dropped
  return std::acos(std::clamp(dx / length, -1.0, 1.0));
}

int CCalOutline::Multi(const tagPoint& a, const tagPoint& b, const tagPoint& c) const {
  return ((b.x - a.x) * (c.y - b.y) - (c.x - b.x) * (b.y - a.y)) < 0.0 ? 1 : 0;
}

int CCalOutline::Loc(int low, int high) {
  const double pivot = m_aryPoint[low].angle;
  int i = low + 1;
  int j = high;
  for (;;) {
    while (i < high && m_aryPoint[i].angle <= pivot) ++i;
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
  for (int i = 0; i < points.GetSize(); ++i) {
    const tagPoint& p = points[i];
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
