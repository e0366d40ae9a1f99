#include "widgetry/geo_polygon.h"
#include "widgetry/plan_distance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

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

void CGeoPolygon::ReversePolygonDirection() {
  std::reverse(m_Vertices.begin(), m_Vertices.end());
  for (std::vector<int32_t>& list : m_aTriCorner) list.clear();
}

namespace {

/// Plain ratio of the in-circle determinant to the squared legs: below it four corners count as co-circular.
constexpr double kCoCircularRatio = 1e-12;

/// Twice the signed area of the plan triangle a, b, c (positive counter-clockwise).
double Orient(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

/// Whether p lies inside or on the counter-clockwise triangle a, b, c.
bool InOrOnTriangle(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c, const CGeoVertex& p) {
  return Orient(a, b, p) >= 0.0 && Orient(b, c, p) >= 0.0 && Orient(c, a, p) >= 0.0;
}

/// Whether d lies strictly inside the circumcircle of the counter-clockwise triangle a, b, c.
bool InCircle(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c, const CGeoVertex& d) {
  const double adx = a.x - d.x, ady = a.y - d.y;
  const double bdx = b.x - d.x, bdy = b.y - d.y;
  const double cdx = c.x - d.x, cdy = c.y - d.y;
  const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                     (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                     (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  // Relative threshold: co-circular corners (a rectangle) keep their diagonal instead of flipping forever.
  const double scale = (adx * adx + ady * ady) + (bdx * bdx + bdy * bdy) + (cdx * cdx + cdy * cdy);
  return det > kCoCircularRatio * scale * scale;
}

/// Number of flip sweeps after which the refinement stops (each sweep that flips nothing ends it sooner).
constexpr int kMaxFlipSweeps = 64;

}  // namespace

int CGeoPolygon::Triangulate_Delauney() {
  for (std::vector<int32_t>& list : m_aTriCorner) list.clear();
  const int n = GetVertexCount();
  if (n < 3) return 0;
  const double area = Area();
  if (area == 0.0) return 0;
  const std::vector<CGeoVertex>& v = m_Vertices;

  // Ear clipping over the corners taken counter-clockwise.
  std::vector<int> ring(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = area > 0.0 ? i : n - 1 - i;
  std::vector<std::array<int, 3>> tris;
  tris.reserve(static_cast<size_t>(n - 2));
  while (ring.size() > 3) {
    const size_t m = ring.size();
    bool cut = false;
    for (size_t i = 0; i < m && !cut; ++i) {
      const int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
      if (Orient(v[a], v[b], v[c]) <= 0.0) continue;  // reflex or flat corner
      bool empty = true;
      for (size_t j = 0; j < m && empty; ++j) {
        const int p = ring[j];
        if (p == a || p == b || p == c) continue;
        // A corner at the same place as an ear corner (a touching polygon) does not block the ear.
        if (v[p] == v[a] || v[p] == v[b] || v[p] == v[c]) continue;
        if (InOrOnTriangle(v[a], v[b], v[c], v[p])) empty = false;
      }
      if (!empty) continue;
      tris.push_back({a, b, c});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) {  // not simple: close what remains as a fan
      for (size_t i = 1; i + 1 < ring.size(); ++i) tris.push_back({ring[0], ring[i], ring[i + 1]});
      ring.clear();
    }
  }
  if (ring.size() == 3) tris.push_back({ring[0], ring[1], ring[2]});

  // Lawson flips: an inner diagonal shared by two triangles whose quadrilateral is convex is flipped when
  // the fourth corner lies inside the circumcircle of the other triangle. Polygon edges are never flipped
  // since they belong to one triangle only.
  auto key = [n](int a, int b) { return static_cast<int64_t>(a) * n + b; };
  for (int sweep = 0; sweep < kMaxFlipSweeps; ++sweep) {
    std::map<int64_t, std::pair<size_t, int>> edgeOwner;  // directed edge -> triangle, corner opposite
    for (size_t t = 0; t < tris.size(); ++t)
      for (int k = 0; k < 3; ++k) edgeOwner[key(tris[t][k], tris[t][(k + 1) % 3])] = {t, (k + 2) % 3};
    bool flipped = false;
    std::vector<bool> touched(tris.size(), false);
    for (size_t t = 0; t < tris.size(); ++t) {
      if (touched[t]) continue;
      for (int k = 0; k < 3; ++k) {
        const int a = tris[t][k], b = tris[t][(k + 1) % 3], c = tris[t][(k + 2) % 3];
        const auto other = edgeOwner.find(key(b, a));
        if (other == edgeOwner.end()) continue;
        const size_t u = other->second.first;
        if (touched[u] || u == t) continue;
        const int d = tris[u][other->second.second];
        if (tris[u][0] != a && tris[u][1] != a && tris[u][2] != a) continue;  // stale after a flip
        // Convex quadrilateral a, d, b, c: the new diagonal c-d must leave both triangles counter-clockwise.
        if (Orient(v[c], v[a], v[d]) <= 0.0 || Orient(v[c], v[d], v[b]) <= 0.0) continue;
        if (!InCircle(v[a], v[b], v[c], v[d])) continue;
        tris[t] = {c, a, d};
        tris[u] = {c, d, b};
        touched[t] = touched[u] = true;
        flipped = true;
        break;
      }
    }
    if (!flipped) break;
  }

  for (const std::array<int, 3>& t : tris)
    for (int k = 0; k < 3; ++k) m_aTriCorner[k].push_back(t[static_cast<size_t>(k)]);
  return static_cast<int>(tris.size());
}
