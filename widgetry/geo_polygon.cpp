#include "widgetry/geo_polygon.h"
#include "widgetry/plan_distance.h"

#include <cmath>

CGeoPolygon::CGeoPolygon(int n, const double* xs, const double* ys, const double* zs) {
  if (n <= 0 || xs == nullptr || ys == nullptr || zs == nullptr) return;
  m_Vertices.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) m_Vertices.emplace_back(xs[i], ys[i], zs[i]);
}

int CGeoPolygon::AddVertex(const CGeoVertex& p) {
  m_Vertices.push_back(p);
  return static_cast<int>(m_Vertices.size()) - 1;
}

void CGeoPolygon::Clear() {
  m_Vertices.clear();
  for (std::vector<int32_t>& list : m_aTriCorner) list.clear();
}

int CGeoPolygon::IsPointIn(const CGeoVertex& p) const {
  const size_t n = m_Vertices.size();
  if (n < 3) return 0;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const CGeoVertex& a = m_Vertices[i];
    const CGeoVertex& b = m_Vertices[j];
    if (widgetry::detail::PlanDistToSegment(p.x, p.y, a.x, a.y, b.x, b.y) <= kBoundaryTolerance) return 1;
    // A ray towards +x crosses edge a-b when the edge straddles the ray's line; the half-open rule
    // (one end strictly above, the other at or below) counts a corner on the line once.
    if ((a.y > p.y) != (b.y > p.y)) {
      const double xCross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (xCross > p.x) inside = !inside;
    }
  }
  return inside ? 1 : 0;
}

double CGeoPolygon::Area() const {
  const size_t n = m_Vertices.size();
  if (n < 3) return 0.0;
  // Shoelace sum about the first corner, which keeps survey-sized coordinates from cancelling.
  const double ox = m_Vertices[0].x, oy = m_Vertices[0].y;
  double twice = 0.0;
  for (size_t i = 1; i + 1 < n; ++i) {
    const double ax = m_Vertices[i].x - ox, ay = m_Vertices[i].y - oy;
    const double bx = m_Vertices[i + 1].x - ox, by = m_Vertices[i + 1].y - oy;
    twice += ax * by - bx * ay;
  }
  return 0.5 * twice;
}
