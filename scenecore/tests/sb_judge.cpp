// Independent judges of boolean results (see sb_judge.h), built as a library of their own that keeps the
// build's optimization where the suites' own sources are compiled unoptimized: a judgement sweeps tens of
// thousands of vertical lines across every face of three solids.

#include "scenecore/tests/sb_judge.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace sbjudge {

// Measures and checks solids given only as lists of corner coordinates. The faces are first copied
// out of the solid into plain triangles, and the other functions work on those copies. Volume and
// closure are computed straight from the triangles. The difference judgement samples a plan grid
// instead, turning each vertical line into stretches for both operands and the result and
// comparing lengths. The functions share no state except the ambiguity flag that the caller passes
// from one line query to the next.
std::vector<Tri> TrisOf(const CKVSBObject3D& s) {
  std::vector<Tri> out;
  for (const CKVSBFace* f : s.faces)
    out.push_back({Point{f->v1->x, f->v1->y, f->v1->z}, Point{f->v2->x, f->v2->y, f->v2->z},
                   Point{f->v3->x, f->v3->y, f->v3->z}});
  return out;
}

// Each face adds the signed volume of the tetrahedron it forms with the origin. On a closed
// surface the parts outside cancel, so the origin may lie anywhere.
double Volume(const std::vector<Tri>& tris) {
  double v = 0.0;
  for (const Tri& t : tris) {
    const Point &a = t[0], &b = t[1], &c = t[2];
    v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) /
         6.0;
  }
  return v;
}

std::string ClosedFault(const std::vector<Tri>& tris) {
  std::map<std::pair<Point, Point>, int> edges;
  for (const Tri& t : tris)
    for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
  for (const auto& e : edges) {
    // Corners match by exact value, without tolerance. An edge used twice one way and once the
    // other is a fault, while two and two passes.
    const auto back = edges.find({e.first.second, e.first.first});
    const int other = back == edges.end() ? 0 : back->second;
    if (e.second != other) {
      const Point& a = e.first.first;
      const Point& b = e.first.second;
      return "edge (" + std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]) + ")-(" +
             std::to_string(b[0]) + " " + std::to_string(b[1]) + " " + std::to_string(b[2]) + ") used " +
             std::to_string(e.second) + " times, its reverse " + std::to_string(other);
    }
  }
  return "";
}

// An empty list returns the inverted starting box, with minimum above maximum.
std::array<double, 6> BoxOf(const std::vector<Tri>& tris) {
  std::array<double, 6> b = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  for (const Tri& t : tris)
    for (const Point& p : t)
      for (int k = 0; k < 3; ++k) b[k] = std::min(b[k], p[k]), b[k + 3] = std::max(b[k + 3], p[k]);
  return b;
}

Intervals Column(const std::vector<Tri>& tris, double x, double y, bool& ambiguous, double eps) {
  std::vector<std::pair<double, int>> hits;
  for (const Tri& t : tris) {
    // Twice the signed area in plan, positive when the face points up. Dividing by it makes the
    // three weights sum to 1.
    const double d = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]);
    if (d == 0.0) continue;  // a wall
    double w[3];
    for (int k = 0; k < 3; ++k) {
      const Point& b = t[(k + 1) % 3];
      const Point& c = t[(k + 2) % 3];
      w[k] = ((b[0] - x) * (c[1] - y) - (c[0] - x) * (b[1] - y)) / d;
    }
    // Taking the least weight confines the ambiguity test to the triangle's own border: weights 0,
    // 1.5 and -0.5 lie on an edge's extension and are simply outside.
    const double least = std::min({w[0], w[1], w[2]});
    if (std::fabs(least) <= eps) ambiguous = true;
    const bool inside = least > 0.0;
    if (!inside) continue;
    const double z = w[0] * t[0][2] + w[1] * t[1][2] + w[2] * t[2][2];
    hits.push_back({z, d > 0.0 ? +1 : -1});  // +1: the face points up (an exit)
  }
  // At equal heights exits (-1) sort before entries (+1), so touching stretches stay separate.
  std::sort(hits.begin(), hits.end());
  Intervals out;
  int winding = 0;
  double start = 0.0;
  for (const auto& h : hits) {
    // Going up, an entry (downward face) raises the winding and an exit lowers it.
    const int before = winding;
    winding += h.second > 0 ? -1 : +1;
    // Overlapping shells merge: entries at 0 and 1 with exits at 2 and 3 give the single stretch
    // (0, 3).
    if (before <= 0 && winding > 0) start = h.first;
    if (before > 0 && winding <= 0) out.push_back({start, h.first});
  }
  if (winding != 0) ambiguous = true;
  return out;
}

double Length(const Intervals& iv) {
  double s = 0.0;
  for (const auto& i : iv) s += i.second - i.first;
  return s;
}

// Summing over pairs counts nothing twice only while the stretches within each set are disjoint,
// as Column returns them.
double CommonLength(const Intervals& a, const Intervals& b) {
  double s = 0.0;
  for (const auto& i : a)
    for (const auto& j : b) s += std::max(0.0, std::min(i.second, j.second) - std::max(i.first, j.first));
  return s;
}

DifferenceJudgement JudgeDifference(const std::vector<Tri>& a, const std::vector<Tri>& b, const std::vector<Tri>& result,
                                    int n) {
  const std::array<double, 6> box = BoxOf(a);
  const double hx = (box[3] - box[0]) / n, hy = (box[4] - box[1]) / n;
  DifferenceJudgement j;
  for (int iy = 0; iy < n; ++iy)
    for (int ix = 0; ix < n; ++ix) {
      // Off the grid's regular spacing so that lines do not run along the operands' straight edges.
      const double x = box[0] + (ix + 0.5 + 0.01 * std::sin(ix * 7.0 + iy * 3.0)) * hx;
      const double y = box[1] + (iy + 0.5 + 0.01 * std::cos(ix * 5.0 - iy * 11.0)) * hy;
      // Reset for each line, because Column only ever raises the flag.
      bool ambiguous = false;
      const Intervals ia = Column(a, x, y, ambiguous);
      const Intervals ib = Column(b, x, y, ambiguous);
      const Intervals ir = Column(result, x, y, ambiguous);
      // A skipped line adds to neither integral, so the two sums cover the same area and stay
      // comparable.
      if (ambiguous) continue;
      // With A over (0, 10) and B over (4, 12), the common length is 6 and 4 should remain.
      const double want = Length(ia) - CommonLength(ia, ib);
      const double got = Length(ir);
      j.expectedVolume += want * hx * hy;
      j.resultGridVolume += got * hx * hy;
      if (std::fabs(want - got) > j.worstColumn) {
        j.worstColumn = std::fabs(want - got);
        j.worstX = x;
        j.worstY = y;
      }
      ++j.lines;
    }
  return j;
}

}  // namespace sbjudge
