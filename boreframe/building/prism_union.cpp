// Union of a stratum's linking prisms into body triangles.
//
// Straight road (method 0): the prisms are first split along their sides wherever a prism of any stratum
// begins or ends on that line (see "Prism sides made to meet the other prisms" below); prisms that then
// close as they are give their own faces; any other set is merged into closed bodies (see "Straight road").
// Interpolated road: the prisms are split into groups connected through shared sides, and each group's
// outer top edges go to the surface builder (stratum_surface.cpp), which meshes the group's outline and
// interpolates smooth top and bottom surfaces; where groups meet, the walls are made once for the whole
// body, per plan segment (body_seams.cpp).
//
// The group order matters downstream: the surface builder starts its outline at the first outer side of
// the group's first prism. The flood below therefore keeps the discovery order of a depth-first walk that
// always takes the first remaining prism (in list order) sharing a side with the prism at hand. It runs on
// an explicit stack, so a long chain of prisms cannot overflow the call stack.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "boreframe/building/file_rounding.h"
#include "boreframe/building/prism_sides.h"
#include "boreframe/data/geo_info_base.h"
#include "widgetry/fpoint.h"

namespace {

using building_detail::BottomPoint;
using building_detail::kFileSamePoint;
using building_detail::PrismSide;
using building_detail::SideOf;
using building_detail::SidesCoincide;
using building_detail::TopPoint;

enum BodyKind { kTopFace = 0, kBottomFace = 1, kSideFace = 2 };

/// The top and the bottom of one prism.
void AppendTopAndBottom(const CKvGeoPrism& p, std::vector<tagGeoTri*>& body) {
  const double* v = p.m_dValue;
  body.push_back(building_detail::NewFace(TopPoint(p, 0), TopPoint(p, 1), TopPoint(p, 2), v[0], v[1], v[2], kTopFace));
  body.push_back(
      building_detail::NewFace(BottomPoint(p, 2), BottomPoint(p, 1), BottomPoint(p, 0), v[0], v[1], v[2], kBottomFace));
}

/// The outer top edges of a group, compared in double precision: for each prism in group order and each of
/// its sides a -> b that no other prism of the group shares, top a goes to `starts` and top b to `ends`.
/// A prism whose corners run clockwise in plan gives its sides as b -> a, so that every edge has the group
/// on its left and the edges chain head to tail.
void CollectOuterEdges(const std::vector<CKvGeoPrism*>& group, CArray<CDPoint>& starts, CArray<CDPoint>& ends) {
  for (size_t i = 0; i < group.size(); ++i) {
    const CKvGeoPrism& p = *group[i];
    const bool clockwise = building_detail::PrismClockwise(p);
    for (int k = 0; k < 3; ++k) {
      const PrismSide<CDPoint> side = SideOf(p, k);
      bool shared = false;
      for (size_t q = 0; q < group.size() && !shared; ++q) {
        if (q == i) continue;
        for (int j = 0; j < 3 && !shared; ++j) shared = SidesCoincide(side, SideOf(*group[q], j));
      }
      if (!shared) {
        starts.Add(side.top[clockwise ? 1 : 0]);
        ends.Add(side.top[clockwise ? 0 : 1]);
      }
    }
  }
}


// ---------------------------------------------------------------------------------------------------------
// Straight road.
//
// Prisms that neither overlap in plan nor meet anywhere but along whole sides with equal tops and bottoms
// close as they are: each gives its top, its bottom and the walls of the sides no other prism shares, in
// that order (sides 0-1, 1-2, 2-0). Other prism sets - a stratum met twice down a hole gives prisms over
// one triangle that overlap or stand on each other, a lens gives prisms over parts of a triangle, and
// neighbours may meet with different heights along a side or along part of it - are merged: the plan is
// cut into convex cells over which every prism either lies whole or not at all and no two of the prisms'
// top and bottom planes cross; in each cell the prisms' height intervals are united, each united interval
// gives a top and a bottom, and the walls of all cells are netted out line by line in plan.

/// Side k of a prism in single precision.
PrismSide<CFPoint> FloatSide(const CKvGeoPrism& p, int k) {
  const PrismSide<CDPoint> d = SideOf(p, k);
  const auto f = [](const CDPoint& q) {
    return CFPoint(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z));
  };
  return PrismSide<CFPoint>{{f(d.top[0]), f(d.top[1])}, {f(d.bottom[0]), f(d.bottom[1])}};
}

/// The sides of a list of prisms in single precision, indexed by the plan cells of their top ends. Two
/// sides coincide only where the first top end of one lies within the points' equality (0.001 on every
/// axis) of a top end of the other, so the sides worth comparing with a side are those with an end in the
/// nine cells round its first top end; the comparison itself is SidesCoincide, as between every pair.
class FloatSides {
 public:
  explicit FloatSides(const std::vector<const CKvGeoPrism*>& list) {
    m_sides.reserve(list.size() * 3);
    for (size_t i = 0; i < list.size(); ++i)
      for (int k = 0; k < 3; ++k) {
        const size_t s = m_sides.size();
        m_sides.push_back(FloatSide(*list[i], k));
        const PrismSide<CFPoint>& side = m_sides.back();
        const long long a = Key(Cell(side.top[0].x), Cell(side.top[0].y));
        const long long b = Key(Cell(side.top[1].x), Cell(side.top[1].y));
        m_cells[a].push_back(s);
        if (b != a) m_cells[b].push_back(s);
      }
  }

  /// Whether side k of prism i is outer: no side of another prism of the list coincides with it.
  bool Outer(size_t i, int k) const {
    const PrismSide<CFPoint>& side = m_sides[i * 3 + static_cast<size_t>(k)];
    const long long cx = Cell(side.top[0].x), cy = Cell(side.top[0].y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        const auto it = m_cells.find(Key(cx + dx, cy + dy));
        if (it == m_cells.end()) continue;
        for (size_t s : it->second)
          if (s / 3 != i && SidesCoincide(side, m_sides[s])) return false;
      }
    return true;
  }

 private:
  /// Cells wider than the points' equality, so that equal points lie in neighbouring cells at most.
  static constexpr double kCellWidth = 0.01;
  static long long Cell(float v) {
    const double c = std::floor(static_cast<double>(v) / kCellWidth);
    return static_cast<long long>(std::max(-1e12, std::min(1e12, c == c ? c : 0.0)));
  }
  static long long Key(long long cx, long long cy) { return cx * 2000003LL + cy; }

  std::vector<PrismSide<CFPoint>> m_sides;
  std::unordered_map<long long, std::vector<size_t>> m_cells;
};

/// A corner whose top and bottom differ by no more than this (single precision) has no wall.
constexpr float kWallThickness = 1e-5f;

bool ThickCorner(const CKvGeoPrism& p, int c) {
  const float top = static_cast<float>(p.m_dCorner[c][CKvGeoPrism::CORNER_TOP]);
  const float bottom = static_cast<float>(p.m_dCorner[c][CKvGeoPrism::CORNER_BOTTOM]);
  return std::fabs(top - bottom) > kWallThickness;
}

/// The prisms' own faces: for each prism in list order its top, its bottom, then the walls of its outer
/// sides 0-1, 1-2 and 2-0, each wall's triangle left out where its corner has no thickness.
void AppendPrismFaces(const std::vector<const CKvGeoPrism*>& list, const FloatSides& sides,
                      std::vector<tagGeoTri*>& body) {
  for (size_t i = 0; i < list.size(); ++i) {
    const CKvGeoPrism& p = *list[i];
    AppendTopAndBottom(p, body);
    const double* v = p.m_dValue;
    for (int k = 0; k < 3; ++k) {
      if (!sides.Outer(i, k)) continue;
      const int a = k, b = (k + 1) % 3;
      if (ThickCorner(p, a))
        body.push_back(building_detail::NewFace(TopPoint(p, a), BottomPoint(p, a), BottomPoint(p, b), v[a], v[a], v[b],
                                                kSideFace));
      if (ThickCorner(p, b))
        body.push_back(building_detail::NewFace(TopPoint(p, a), BottomPoint(p, b), TopPoint(p, b), v[a], v[b], v[b],
                                                kSideFace));
    }
  }
}

/// Thickness (m, single precision) at or below which a corner above kFileSamePoint is hair-thin: faces may
/// not close.
constexpr float kNoWallThickness = 1e-5f;
/// Share of a cell (unitless) the cells along a segment reach beyond it; rounding of the cell positions.
constexpr double kCellRounding = 1e-6;

/// Plan area of the triangle a, b, c, times two (positive counter-clockwise).
double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

/// A prism with its corners counter-clockwise in plan, and its planes: top, bottom and corner values,
/// each as z = c0 + c1 (x - x0) + c2 (y - y0) about its first corner.
struct PlanPrism {
  const CKvGeoPrism* prism;
  double x[3], y[3], top[3], bottom[3], value[3];
  double plane[3][3];  // 0 top, 1 bottom, 2 values

  explicit PlanPrism(const CKvGeoPrism& p) : prism(&p) {
    const int order[3] = {0, building_detail::PrismClockwise(p) ? 2 : 1, building_detail::PrismClockwise(p) ? 1 : 2};
    for (int k = 0; k < 3; ++k) {
      x[k] = p.m_dCorner[order[k]][CKvGeoPrism::CORNER_X];
      y[k] = p.m_dCorner[order[k]][CKvGeoPrism::CORNER_Y];
      top[k] = p.m_dCorner[order[k]][CKvGeoPrism::CORNER_TOP];
      bottom[k] = p.m_dCorner[order[k]][CKvGeoPrism::CORNER_BOTTOM];
      value[k] = p.m_dValue[order[k]];
    }
    const double d = Area2();
    const double* fields[3] = {top, bottom, value};
    for (int f = 0; f < 3; ++f) {
      const double* z = fields[f];
      plane[f][0] = z[0];
      plane[f][1] = d == 0.0 ? 0.0 : ((z[1] - z[0]) * (y[2] - y[0]) - (z[2] - z[0]) * (y[1] - y[0])) / d;
      plane[f][2] = d == 0.0 ? 0.0 : ((x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0])) / d;
    }
  }
  double Area2() const { return Cross(x[0], y[0], x[1], y[1], x[2], y[2]); }
  /// The plane's height at (px, py); at a corner exactly the corner's own height, so that faces through
  /// the corners meet the faces of other bodies built on the same corners without rounding between them.
  double At(int f, double px, double py) const {
    for (int k = 0; k < 3; ++k)
      if (px == x[k] && py == y[k]) return f == 0 ? top[k] : f == 1 ? bottom[k] : value[k];
    return plane[f][0] + plane[f][1] * (px - x[0]) + plane[f][2] * (py - y[0]);
  }
  /// Signed distance of (px, py) from side k, positive inside.
  double Inside(int k, double px, double py) const {
    const int j = (k + 1) % 3;
    const double len = std::hypot(x[j] - x[k], y[j] - y[k]);
    return Cross(x[k], y[k], x[j], y[j], px, py) / len;
  }
  bool HasCorner(double px, double py) const {
    for (int k = 0; k < 3; ++k)
      if (std::fabs(x[k] - px) <= kFileSamePoint && std::fabs(y[k] - py) <= kFileSamePoint) return true;
    return false;
  }
};

/// Whether the plan triangles of p and q share inner points: no side of either has the other wholly on its
/// outer side (triangles touching along a side or at a corner do not overlap).
bool InteriorsOverlap(const PlanPrism& p, const PlanPrism& q) {
  const auto separates = [](const PlanPrism& a, const PlanPrism& b) {
    for (int k = 0; k < 3; ++k) {
      double deepest = -1e300;
      for (int c = 0; c < 3; ++c) deepest = std::max(deepest, a.Inside(k, b.x[c], b.y[c]));
      if (deepest <= kFileSamePoint) return true;
    }
    return false;
  };
  return !separates(p, q) && !separates(q, p);
}

/// Whether a corner of p or q lies inside a side of the other, away from its ends (the sides then meet
/// along only part of their length).
bool CornerInsideSide(const PlanPrism& p, const PlanPrism& q) {
  const auto inside = [](const PlanPrism& a, const PlanPrism& b) {
    for (int c = 0; c < 3; ++c) {
      if (a.HasCorner(b.x[c], b.y[c])) continue;
      for (int k = 0; k < 3; ++k) {
        if (std::fabs(a.Inside(k, b.x[c], b.y[c])) > kFileSamePoint) continue;
        const int j = (k + 1) % 3;
        const double dx = a.x[j] - a.x[k], dy = a.y[j] - a.y[k];
        const double len = std::hypot(dx, dy);
        const double t = ((b.x[c] - a.x[k]) * dx + (b.y[c] - a.y[k]) * dy) / len;
        if (t > kFileSamePoint && t < len - kFileSamePoint) return true;
      }
    }
    return false;
  };
  return inside(p, q) || inside(q, p);
}

bool PlanBoxesMeet(const PlanPrism& p, const PlanPrism& q) {
  const auto lo = [](const double* v) { return std::min(v[0], std::min(v[1], v[2])); };
  const auto hi = [](const double* v) { return std::max(v[0], std::max(v[1], v[2])); };
  return lo(p.x) <= hi(q.x) + kFileSamePoint && lo(q.x) <= hi(p.x) + kFileSamePoint && lo(p.y) <= hi(q.y) + kFileSamePoint &&
         lo(q.y) <= hi(p.y) + kFileSamePoint;
}

/// For each prism of `plan`, the later prisms whose plan boxes meet its own (PlanBoxesMeet), in list order.
/// The boxes, widened by twice kFileSamePoint (so that rounding cannot lose a pair), are entered on a square
/// grid over the plan, and each prism is compared
/// only with those entered in the cells its own box covers.
std::vector<std::vector<size_t>> LaterBoxesMeeting(const std::vector<PlanPrism>& plan) {
  const size_t n = plan.size();
  std::vector<std::vector<size_t>> later(n);
  std::vector<std::array<double, 4>> box(n);  // x0, y0, x1, y1
  std::vector<size_t> everywhere;             // boxes without finite bounds: compared with every prism
  std::vector<size_t> finite;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (size_t i = 0; i < n; ++i) {
    const PlanPrism& p = plan[i];
    box[i] = {std::min(p.x[0], std::min(p.x[1], p.x[2])), std::min(p.y[0], std::min(p.y[1], p.y[2])),
              std::max(p.x[0], std::max(p.x[1], p.x[2])), std::max(p.y[0], std::max(p.y[1], p.y[2]))};
    if (!(std::isfinite(box[i][0]) && std::isfinite(box[i][1]) && std::isfinite(box[i][2]) && std::isfinite(box[i][3]))) {
      everywhere.push_back(i);
      continue;
    }
    finite.push_back(i);
    x0 = std::min(x0, box[i][0]), y0 = std::min(y0, box[i][1]);
    x1 = std::max(x1, box[i][2]), y1 = std::max(y1, box[i][3]);
  }
  const int across = std::max(1, std::min(1024, static_cast<int>(std::sqrt(static_cast<double>(finite.size())))));
  const double span = std::max(x1 - x0, y1 - y0);
  const double cell = span > 0.0 ? span / across : 1.0;
  const auto cellOf = [&](double v, double origin) {
    return static_cast<int>(std::max(0.0, std::min(static_cast<double>(across - 1), std::floor((v - origin) / cell))));
  };
  std::vector<std::vector<size_t>> grid(static_cast<size_t>(across) * static_cast<size_t>(across));
  for (size_t i : finite)
    for (int cx = cellOf(box[i][0] - 2.0 * kFileSamePoint, x0); cx <= cellOf(box[i][2] + 2.0 * kFileSamePoint, x0); ++cx)
      for (int cy = cellOf(box[i][1] - 2.0 * kFileSamePoint, y0); cy <= cellOf(box[i][3] + 2.0 * kFileSamePoint, y0); ++cy)
        grid[static_cast<size_t>(cx) * static_cast<size_t>(across) + static_cast<size_t>(cy)].push_back(i);
  std::vector<size_t> found;
  for (size_t i = 0; i < n; ++i) {
    found.clear();
    if (std::binary_search(everywhere.begin(), everywhere.end(), i)) {
      for (size_t j = i + 1; j < n; ++j) found.push_back(j);
    } else {
      for (int cx = cellOf(box[i][0], x0); cx <= cellOf(box[i][2], x0); ++cx)
        for (int cy = cellOf(box[i][1], y0); cy <= cellOf(box[i][3], y0); ++cy)
          for (size_t j : grid[static_cast<size_t>(cx) * static_cast<size_t>(across) + static_cast<size_t>(cy)])
            if (j > i) found.push_back(j);
      for (size_t j : everywhere)
        if (j > i) found.push_back(j);
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    for (size_t j : found)
      if (PlanBoxesMeet(plan[i], plan[j])) later[i].push_back(j);
  }
  return later;
}

/// Whether the prisms' own faces close: every prism runs counter-clockwise in plan (so that its faces point
/// out), has a plan area and no inverted or hair-thin corner, no
/// two prisms meet in plan other than along whole sides or at corners, and every side that the single-
/// precision comparison finds shared is shared by exactly one other prism with the same four points, while
/// every side it finds outer has no other prism's side over its plan segment.
bool PrismsCloseAsGiven(const std::vector<const CKvGeoPrism*>& list, const FloatSides& sides) {
  std::vector<PlanPrism> plan;
  for (const CKvGeoPrism* p : list) {
    plan.emplace_back(*p);
    const PlanPrism& q = plan.back();
    if (std::fabs(q.Area2()) <= kFileSamePoint * kFileSamePoint || building_detail::PrismClockwise(*p)) return false;
    for (int k = 0; k < 3; ++k) {
      const double t = q.top[k] - q.bottom[k];
      if (t < -kFileSamePoint) return false;
      if (std::fabs(t) > kFileSamePoint &&
          std::fabs(static_cast<float>(q.top[k]) - static_cast<float>(q.bottom[k])) <= kNoWallThickness)
        return false;
    }
  }
  const std::vector<std::vector<size_t>> later = LaterBoxesMeeting(plan);
  for (size_t i = 0; i < plan.size(); ++i)
    for (size_t j : later[i])
      if (InteriorsOverlap(plan[i], plan[j]) || CornerInsideSide(plan[i], plan[j])) return false;
  // Sides by plan segment.
  building_detail::PlanPlaces places;
  std::map<std::pair<int, int>, std::vector<std::pair<size_t, int>>> segments;
  for (size_t i = 0; i < list.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const PrismSide<CDPoint> side = SideOf(*list[i], k);
      const int a = places.Number(side.top[0].x, side.top[0].y), b = places.Number(side.top[1].x, side.top[1].y);
      segments[{std::min(a, b), std::max(a, b)}].emplace_back(i, k);
    }
  const auto same = [](const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) <= kFileSamePoint && std::fabs(a.y - b.y) <= kFileSamePoint && std::fabs(a.z - b.z) <= kFileSamePoint;
  };
  for (const auto& s : segments) {
    const auto& sides = s.second;
    if (sides.size() == 1) continue;
    if (sides.size() > 2) return false;
    const PrismSide<CDPoint> u = SideOf(*list[sides[0].first], sides[0].second);
    const PrismSide<CDPoint> v = SideOf(*list[sides[1].first], sides[1].second);
    const bool reversed = same(u.top[0], v.top[1]) && same(u.top[1], v.top[0]) && same(u.bottom[0], v.bottom[1]) &&
                          same(u.bottom[1], v.bottom[0]);
    const bool forward = same(u.top[0], v.top[0]) && same(u.top[1], v.top[1]) && same(u.bottom[0], v.bottom[0]) &&
                         same(u.bottom[1], v.bottom[1]);
    if (!reversed && !forward) return false;
  }
  // The single-precision comparison must see the same pairs.
  for (size_t i = 0; i < list.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const PrismSide<CDPoint> side = SideOf(*list[i], k);
      const int a = places.Number(side.top[0].x, side.top[0].y), b = places.Number(side.top[1].x, side.top[1].y);
      const bool paired = segments[{std::min(a, b), std::max(a, b)}].size() == 2;
      if (paired != !sides.Outer(i, k)) return false;
    }
  return true;
}

/// A convex cell of the plan, counter-clockwise, without repeated or straight-through corners.
using Cell = std::vector<std::pair<double, double>>;

/// Cuts `cell` by the zero line of h (values at its corners in `h`); corners within `tolerance` of the line
/// go to both halves. Returns false, leaving the halves empty, when the line does not cross the cell.
bool CutCell(const Cell& cell, const std::vector<double>& h, double tolerance, Cell& below, Cell& above) {
  below.clear();
  above.clear();
  double lo = 0.0, hi = 0.0;
  for (double v : h) lo = std::min(lo, v), hi = std::max(hi, v);
  if (lo >= -tolerance || hi <= tolerance) return false;
  const size_t n = cell.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const double hi_ = h[i], hj = h[j];
    if (hi_ <= tolerance) below.push_back(cell[i]);
    if (hi_ >= -tolerance) above.push_back(cell[i]);
    if ((hi_ < -tolerance && hj > tolerance) || (hi_ > tolerance && hj < -tolerance)) {
      // The crossing, computed from the lower-ordered end so both cells of an edge get one point.
      const bool swap = cell[j] < cell[i];
      const auto& p = swap ? cell[j] : cell[i];
      const auto& q = swap ? cell[i] : cell[j];
      const double hp = swap ? hj : hi_, hq = swap ? hi_ : hj;
      const double t = hp / (hp - hq);
      const std::pair<double, double> x(p.first + (q.first - p.first) * t, p.second + (q.second - p.second) * t);
      below.push_back(x);
      above.push_back(x);
    }
  }
  return below.size() >= 3 && above.size() >= 3;
}

/// Twice the plan area of a cell (positive counter-clockwise).
double CellArea2(const Cell& cell) {
  double a = 0.0;
  for (size_t i = 1; i + 1 < cell.size(); ++i)
    a += Cross(cell[0].first, cell[0].second, cell[i].first, cell[i].second, cell[i + 1].first, cell[i + 1].second);
  return a;
}

/// The plan points of a cluster's cells. A crossing that CutCell computes on a cell's edge lands where the
/// neighbouring cell, whose edge may run between other ends along the same line, computes it only to the
/// last bits of a double; on planes that fall metres per metre the two would give faces meeting at two
/// points instead of one. Every cell corner is therefore taken from here: a point within kFileSamePoint in plan
/// of one already known becomes that point, the prisms' own corners being known first.
class CellPoints {
 public:
  CellPoints() = default;
  /// Points and heights known after those `base` knows (which must outlive this and stay as it is): the
  /// same as a copy of `base` taking the new ones, without the copy.
  explicit CellPoints(const CellPoints* base) : m_base(base) {}

  void Snap(std::pair<double, double>& p) {
    const long long cx = Bin(p.first), cy = Bin(p.second);
    const auto near = [&p](const std::pair<double, double>& q) {
      return std::fabs(q.first - p.first) <= kFileSamePoint && std::fabs(q.second - p.second) <= kFileSamePoint;
    };
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        if (m_base != nullptr) {
          const auto it = m_base->m_cells.find({cx + dx, cy + dy});
          if (it != m_base->m_cells.end())
            for (size_t i : it->second)
              if (near(m_base->m_points[i])) {
                p = m_base->m_points[i];
                return;
              }
        }
        const auto it = m_cells.find({cx + dx, cy + dy});
        if (it == m_cells.end()) continue;
        for (size_t i : it->second) {
          const std::pair<double, double>& q = m_points[i];
          if (near(q)) {
            p = q;
            return;
          }
        }
      }
    m_cells[{cx, cy}].push_back(m_points.size());
    m_points.push_back(p);
  }
  /// Corner c of a cell as seen by the plane `f` of prism p. Over one plan point, heights within kFileSamePoint
  /// of one already given are that height: the pieces of one prism split along its sides, and prisms on the
  /// same corners, evaluate their planes there only to the last bits of a double.
  CDPoint At(const PlanPrism& p, int f, const std::pair<double, double>& c) {
    return CDPoint(c.first, c.second, Height(c, p.At(f, c.first, c.second)));
  }
  /// The height z over the (snapped) plan point c, made one with a height given there before.
  double Height(const std::pair<double, double>& c, double z) {
    if (m_base != nullptr) {
      const auto it = m_base->m_heights.find(c);
      if (it != m_base->m_heights.end())
        for (double k : it->second)
          if (std::fabs(k - z) <= kFileSamePoint) return k;
    }
    std::vector<double>& known = m_heights[c];
    for (double k : known)
      if (std::fabs(k - z) <= kFileSamePoint) return k;
    known.push_back(z);
    return z;
  }
  void Snap(Cell& cell) {
    for (auto& v : cell) Snap(v);
    // Corners made one by the snap leave the cell once.
    Cell kept;
    for (const auto& v : cell)
      if (kept.empty() || kept.back() != v) kept.push_back(v);
    while (kept.size() > 1 && kept.front() == kept.back()) kept.pop_back();
    cell.swap(kept);
  }

 private:
  static long long Bin(double v) { return static_cast<long long>(std::floor(v / (4.0 * kFileSamePoint))); }
  const CellPoints* m_base = nullptr;
  std::map<std::pair<long long, long long>, std::vector<size_t>> m_cells;
  std::vector<std::pair<double, double>> m_points;
  std::map<std::pair<double, double>, std::vector<double>> m_heights;
};

void AppendMergedPrisms(const std::vector<const CKvGeoPrism*>& list, std::vector<tagGeoTri*>& body) {
  std::vector<PlanPrism> plan;
  for (const CKvGeoPrism* p : list) {
    PlanPrism q(*p);
    if (std::fabs(q.Area2()) > kFileSamePoint * kFileSamePoint) plan.push_back(q);
  }
  // Clusters of prisms overlapping in plan (found with a union-find).
  std::vector<size_t> parent(plan.size());
  for (size_t i = 0; i < plan.size(); ++i) parent[i] = i;
  const std::function<size_t(size_t)> root = [&](size_t i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
  const std::vector<std::vector<size_t>> later = LaterBoxesMeeting(plan);
  for (size_t i = 0; i < plan.size(); ++i)
    for (size_t j : later[i])
      if (InteriorsOverlap(plan[i], plan[j])) parent[root(i)] = root(j);
  std::map<size_t, std::vector<size_t>> clusters;
  for (size_t i = 0; i < plan.size(); ++i) clusters[root(i)].push_back(i);

  std::vector<building_detail::WallSide> walls;
  struct Span {
    size_t bottom, top;  // prisms whose bottom and top planes bound it
    size_t count;        // prisms united in it
  };
  struct DoneCell {
    Cell cell;
    std::vector<Span> spans;
  };
  for (const auto& cluster : clusters) {
    std::vector<DoneCell> done;
    const std::vector<size_t>& members = cluster.second;
    // First cells: the convex hull of the cluster's corners, cut along every side of every prism of it.
    std::vector<std::pair<double, double>> corners;
    for (size_t m : members)
      for (int k = 0; k < 3; ++k) corners.emplace_back(plan[m].x[k], plan[m].y[k]);
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    Cell hull;
    for (int pass = 0; pass < 2; ++pass) {
      const size_t start = hull.size();
      for (size_t c = 0; c < corners.size(); ++c) {
        const auto& p = pass == 0 ? corners[c] : corners[corners.size() - 1 - c];
        while (hull.size() >= start + 2 &&
               Cross(hull[hull.size() - 2].first, hull[hull.size() - 2].second, hull.back().first, hull.back().second,
                     p.first, p.second) <= 0.0)
          hull.pop_back();
        hull.push_back(p);
      }
      hull.pop_back();
    }
    CellPoints points;
    for (const auto& c : corners) {
      auto q = c;
      points.Snap(q);
    }
    for (size_t m : members)
      for (int k = 0; k < 3; ++k)
        for (int f = 0; f < 2; ++f) points.At(plan[m], f, {plan[m].x[k], plan[m].y[k]});
    std::vector<Cell> cells = {hull};
    std::vector<bool> alone(plan.size(), true);
    std::vector<double> h;
    Cell below, above;
    for (size_t m : members)
      for (int k = 0; k < 3; ++k) {
        const PlanPrism& p = plan[m];
        std::vector<Cell> next;
        for (const Cell& c : cells) {
          h.clear();
          for (const auto& v : c) h.push_back(p.Inside(k, v.first, v.second));
          if (CutCell(c, h, kFileSamePoint, below, above)) {
            points.Snap(below);
            points.Snap(above);
            if (below.size() >= 3) next.push_back(below);
            if (above.size() >= 3) next.push_back(above);
          } else {
            next.push_back(c);
          }
        }
        cells.swap(next);
      }

    // Then each cell is cut where planes of the prisms over it cross, until none do.
    while (!cells.empty()) {
      const Cell cell = cells.back();
      cells.pop_back();
      double cx = 0.0, cy = 0.0;
      for (const auto& v : cell) cx += v.first, cy += v.second;
      cx /= static_cast<double>(cell.size());
      cy /= static_cast<double>(cell.size());
      std::vector<size_t> over;
      for (size_t m : members) {
        const PlanPrism& p = plan[m];
        if (p.Inside(0, cx, cy) > 0.0 && p.Inside(1, cx, cy) > 0.0 && p.Inside(2, cx, cy) > 0.0) over.push_back(m);
      }
      if (over.empty()) continue;
      bool cut = false;
      for (size_t a = 0; a < 2 * over.size() && !cut; ++a)
        for (size_t b = a + 1; b < 2 * over.size() && !cut; ++b) {
          const PlanPrism& p = plan[over[a / 2]];
          const PlanPrism& q = plan[over[b / 2]];
          const int fp = static_cast<int>(a % 2), fq = static_cast<int>(b % 2);
          h.clear();
          for (const auto& v : cell) h.push_back(p.At(fp, v.first, v.second) - q.At(fq, v.first, v.second));
          if (!CutCell(cell, h, kFileSamePoint, below, above)) continue;
          points.Snap(below);
          points.Snap(above);
          // A line that passes a corner closer than the snap leaves one half without area once its points
          // are snapped, and the other half the cell itself: the planes cross over no more than a hair's
          // breadth there, and cutting again would never end.
          if (!(CellArea2(below) > kFileSamePoint * kFileSamePoint && CellArea2(above) > kFileSamePoint * kFileSamePoint)) continue;
          cells.push_back(below);
          cells.push_back(above);
          cut = true;
        }
      if (cut) continue;

      // The united intervals over the cell, from the lowest.
      std::sort(over.begin(), over.end(), [&](size_t a, size_t b) {
        return plan[a].At(1, cx, cy) < plan[b].At(1, cx, cy);
      });
      std::vector<Span> spans;
      for (size_t m : over) {
        const double lo = plan[m].At(1, cx, cy), hi = plan[m].At(0, cx, cy);
        if (hi - lo <= kFileSamePoint) continue;
        if (!spans.empty() && lo <= plan[spans.back().top].At(0, cx, cy) + kFileSamePoint) {
          if (hi > plan[spans.back().top].At(0, cx, cy)) spans.back().top = m;
          ++spans.back().count;
        } else {
          spans.push_back(Span{m, m, 1});
        }
      }
      done.push_back(DoneCell{cell, spans});
      for (size_t m : over) {
        bool own = false;
        for (const Span& s : spans) own = own || (s.top == m && s.bottom == m && s.count == 1);
        if (!own) alone[m] = false;
      }
    }
    // A prism alone in its own interval over every cell of its plan keeps its own top and bottom and its
    // own walls, all through its own corners: the faces of the strata above and below built on the same
    // corners then meet it in the same points.
    for (const DoneCell& d : done) {
      const Cell& cell = d.cell;
      const size_t n = cell.size();
      for (const Span& s : d.spans) {
        if (s.count == 1 && s.top == s.bottom && alone[s.top]) continue;
        const PlanPrism& t = plan[s.top];
        const PlanPrism& b = plan[s.bottom];
        for (size_t i = 1; i + 1 < n; ++i) {
          body.push_back(building_detail::NewFace(points.At(t, 0, cell[0]), points.At(t, 0, cell[i]),
                                                  points.At(t, 0, cell[i + 1]), t.At(2, cell[0].first, cell[0].second),
                                                  t.At(2, cell[i].first, cell[i].second),
                                                  t.At(2, cell[i + 1].first, cell[i + 1].second), kTopFace));
          body.push_back(building_detail::NewFace(
              points.At(b, 1, cell[i + 1]), points.At(b, 1, cell[i]), points.At(b, 1, cell[0]),
              b.At(2, cell[i + 1].first, cell[i + 1].second), b.At(2, cell[i].first, cell[i].second),
              b.At(2, cell[0].first, cell[0].second), kBottomFace));
        }
        for (size_t i = 0; i < n; ++i) {
          const auto& u = cell[i];
          const auto& v = cell[(i + 1) % n];
          building_detail::WallSide w;
          w.topA = points.At(t, 0, u);
          w.topB = points.At(t, 0, v);
          w.bottomA = points.At(b, 1, u);
          w.bottomB = points.At(b, 1, v);
          w.valueA = t.At(2, u.first, u.second);
          w.valueB = t.At(2, v.first, v.second);
          walls.push_back(w);
        }
      }
    }
    for (size_t m : members) {
      if (!alone[m]) continue;
      const PlanPrism& p = plan[m];
      body.push_back(building_detail::NewFace(CDPoint(p.x[0], p.y[0], p.top[0]), CDPoint(p.x[1], p.y[1], p.top[1]),
                                              CDPoint(p.x[2], p.y[2], p.top[2]), p.value[0], p.value[1], p.value[2],
                                              kTopFace));
      body.push_back(building_detail::NewFace(
          CDPoint(p.x[2], p.y[2], p.bottom[2]), CDPoint(p.x[1], p.y[1], p.bottom[1]),
          CDPoint(p.x[0], p.y[0], p.bottom[0]), p.value[2], p.value[1], p.value[0], kBottomFace));
      for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        building_detail::WallSide w;
        w.topA = CDPoint(p.x[k], p.y[k], p.top[k]);
        w.topB = CDPoint(p.x[j], p.y[j], p.top[j]);
        w.bottomA = CDPoint(p.x[k], p.y[k], p.bottom[k]);
        w.bottomB = CDPoint(p.x[j], p.y[j], p.bottom[j]);
        w.valueA = p.value[k];
        w.valueB = p.value[j];
        walls.push_back(w);
      }
    }
  }
  building_detail::AppendLineWalls(walls, body);
}

// ---------------------------------------------------------------------------------------------------------
// Prism sides made to meet the other prisms along one line.
//
// Linking places the corners of lenses and pinch-outs between the boreholes, on the sides of the linking
// triangles, and the two triangles of a side each link their own layers: along a side, one triangle's
// layers may end at points and heights that the other triangle's do not share, and the top of a layer on
// one side may pass the bottom of another layer on the other side. Where a face of one stratum ends at such
// a point on the edge of another stratum's face, the point lies on that edge only to the last bits of a
// double, and the two faces pass through each other around it as far as they reach. A stratum's straight
// body is therefore built from its prisms split, along each side, wherever anything of another prism on
// that line begins or ends: a prism corner of the site (any stratum, any list) inside the side, and a point
// where the side's top or bottom line crosses the top or bottom line of a prism side on the same plan line.
// Every stratum splits at the same points, so the faces of neighbouring strata meet at shared corners. A
// split prism keeps its plan, its heights and its values (each interpolated along the side).

/// One prism side: its two ends in plan with their top and bottom heights.
struct SideRecord {
  double x[2], y[2], top[2], bottom[2];
};

/// The corners and sides of every prism of every stratum of the project (all three lists), bucketed on a
/// square plan grid for the search along a side.
class PrismLines {
 public:
  explicit PrismLines(const std::vector<CKvGeoDiCeng*>& strata) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, length = 0.0;
    for (const CKvGeoDiCeng* s : strata) {
      if (s == nullptr) continue;
      for (const std::vector<CKvGeoPrism*>* list : {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism})
        for (const CKvGeoPrism* p : *list) {
          if (p == nullptr) continue;
          for (int k = 0; k < 3; ++k) {
            const double* a = p->m_dCorner[k];
            const double* b = p->m_dCorner[(k + 1) % 3];
            m_corners.emplace_back(a[CKvGeoPrism::CORNER_X], a[CKvGeoPrism::CORNER_Y]);
            SideRecord r;
            for (int e = 0; e < 2; ++e) {
              const double* c = e == 0 ? a : b;
              r.x[e] = c[CKvGeoPrism::CORNER_X], r.y[e] = c[CKvGeoPrism::CORNER_Y];
              r.top[e] = c[CKvGeoPrism::CORNER_TOP], r.bottom[e] = c[CKvGeoPrism::CORNER_BOTTOM];
              x0 = std::min(x0, r.x[e]), x1 = std::max(x1, r.x[e]);
              y0 = std::min(y0, r.y[e]), y1 = std::max(y1, r.y[e]);
            }
            length += std::hypot(r.x[1] - r.x[0], r.y[1] - r.y[0]);
            m_sides.push_back(r);
          }
        }
    }
    std::sort(m_corners.begin(), m_corners.end());
    m_corners.erase(std::unique(m_corners.begin(), m_corners.end()), m_corners.end());
    if (m_sides.empty()) return;
    // Cells about as wide as a side is long on average: a side then covers a few cells. Where many tiny
    // sides pull the average down, the grid stays within kMaxCellsAcross along the site, so that a side
    // spanning the site is searched over a bounded number of cells.
    m_cell = std::max({length / static_cast<double>(m_sides.size()), std::max(x1 - x0, y1 - y0) / kMaxCellsAcross,
                       kMinCell});
    for (size_t i = 0; i < m_corners.size(); ++i)
      m_cornerCells[Key(Cell(m_corners[i].first), Cell(m_corners[i].second))].push_back(i);
    for (size_t i = 0; i < m_sides.size(); ++i) {
      const SideRecord& r = m_sides[i];
      ForCellsAlong(r.x[0], r.y[0], r.x[1], r.y[1], 0.0, [&](long long key) { m_sideCells[key].push_back(i); });
    }
  }

  /// The first point along the plan segment a -> b (heights at a and b given) where the side must be split:
  /// a prism corner within kFileSamePoint of the segment, or a crossing of its top or bottom line with the top
  /// or bottom line of a prism side on the same plan line; only points farther than kFileSamePoint from both
  /// ends count. \return false when there is none; else `t` is its share of the way from a to b and `x`, `y`
  /// its plan position (a corner's own coordinates where it is a corner)
  bool FirstSplit(const SideRecord& q, double& t, double& x, double& y) const {
    const double dx = q.x[1] - q.x[0], dy = q.y[1] - q.y[0];
    const double len = std::hypot(dx, dy);
    if (!(len > 2.0 * kFileSamePoint)) return false;
    double best = len - kFileSamePoint;  // distance along the side of the first split found so far
    bool found = false;
    const auto along = [&](double px, double py) { return ((px - q.x[0]) * dx + (py - q.y[0]) * dy) / len; };
    const auto off = [&](double px, double py) { return std::fabs(dx * (py - q.y[0]) - dy * (px - q.x[0])) / len; };
    ForCellsAlong(q.x[0], q.y[0], q.x[1], q.y[1], kFileSamePoint, [&](long long key) {
      const auto c = m_cornerCells.find(key);
      if (c != m_cornerCells.end())
        for (size_t i : c->second) {
          const double px = m_corners[i].first, py = m_corners[i].second;
          const double s = along(px, py);
          if (!(s > kFileSamePoint && s < best) || off(px, py) > kFileSamePoint) continue;
          best = s, x = px, y = py, found = true;
        }
      const auto sides = m_sideCells.find(key);
      if (sides == m_sideCells.end()) return;
      for (size_t i : sides->second) {
        const SideRecord& r = m_sides[i];
        if (off(r.x[0], r.y[0]) > kFileSamePoint || off(r.x[1], r.y[1]) > kFileSamePoint) continue;
        // Both on one line: compare the heights over the stretch they share.
        const double s0 = along(r.x[0], r.y[0]), s1 = along(r.x[1], r.y[1]);
        if (std::fabs(s1 - s0) <= kFileSamePoint) continue;
        const double lo = std::max(0.0, std::min(s0, s1)), hi = std::min(len, std::max(s0, s1));
        if (hi - lo <= kFileSamePoint) continue;
        const auto own = [&](const double* z, double s) { return z[0] + (z[1] - z[0]) * (s / len); };
        const auto other = [&](const double* z, double s) { return z[0] + (z[1] - z[0]) * ((s - s0) / (s1 - s0)); };
        for (const double* zq : {q.top, q.bottom})
          for (const double* zr : {r.top, r.bottom}) {
            const double d0 = own(zq, lo) - other(zr, lo), d1 = own(zq, hi) - other(zr, hi);
            if (!((d0 < -kFileSamePoint && d1 > kFileSamePoint) || (d0 > kFileSamePoint && d1 < -kFileSamePoint))) continue;
            const double s = lo + (hi - lo) * (d0 / (d0 - d1));
            if (!(s > kFileSamePoint && s < best)) continue;
            best = s, x = q.x[0] + dx * (s / len), y = q.y[0] + dy * (s / len), found = true;
          }
      }
    });
    t = best / len;
    return found;
  }

 private:
  /// Cells no smaller than this, so that a site of one repeated point still has a usable grid.
  static constexpr double kMinCell = 1e-3;
  /// Most cells along the longer side of the prisms' plan box.
  static constexpr double kMaxCellsAcross = 1024.0;
  long long Cell(double v) const { return static_cast<long long>(std::floor(v / m_cell)); }
  static long long Key(long long cx, long long cy) { return cx * 1000003LL + cy; }
  /// The cells that points within `widen` of the plan segment a -> b may lie in, column by column from the
  /// lowest x and in each column from the lowest y: a column's cells are those of the segment's stretch
  /// over the column, widened (not the whole box of the segment, which a long slanting side would fill
  /// with cells it never comes near).
  template <class F>
  void ForCellsAlong(double ax, double ay, double bx, double by, double widen, F&& f) const {
    const double x0 = std::min(ax, bx) - widen, x1 = std::max(ax, bx) + widen;
    const double y0 = std::min(ay, by) - widen, y1 = std::max(ay, by) + widen;
    const long long cy0 = Cell(y0), cy1 = Cell(y1);
    const double dx = bx - ax, dy = by - ay;
    // Steeper than this the segment's columns are few, and each takes the whole height of the box.
    const bool steep = !(std::fabs(dx) * 64.0 > std::fabs(dy));
    const double slope = steep ? 0.0 : dy / dx;
    // The height a point within `widen` of the line may have above or below it, with room for rounding.
    const double pad = widen * (1.0 + std::fabs(slope)) + kCellRounding * m_cell;
    for (long long cx = Cell(x0); cx <= Cell(x1); ++cx) {
      long long lo = cy0, hi = cy1;
      if (!steep) {
        const double u = std::max(x0, (static_cast<double>(cx) - kCellRounding) * m_cell);
        const double v = std::min(x1, (static_cast<double>(cx) + 1.0 + kCellRounding) * m_cell);
        const double yu = ay + (std::max(std::min(ax, bx), std::min(std::max(ax, bx), u)) - ax) * slope;
        const double yv = ay + (std::max(std::min(ax, bx), std::min(std::max(ax, bx), v)) - ax) * slope;
        lo = std::max(cy0, Cell(std::min(yu, yv) - pad));
        hi = std::min(cy1, Cell(std::max(yu, yv) + pad));
      }
      for (long long cy = lo; cy <= hi; ++cy) f(Key(cx, cy));
    }
  }

  std::vector<std::pair<double, double>> m_corners;
  std::vector<SideRecord> m_sides;
  double m_cell = 1.0;
  std::unordered_map<long long, std::vector<size_t>> m_cornerCells, m_sideCells;
};

/// The corners of the prisms and the points at which they are split. Linking computes a pinch-out point
/// once for each triangle that ends a layer there, and two prisms on one side, or on one line, find the same
/// split point each from its own end of its own side: the results differ in the last bits of a double.
/// Pieces meeting there would have corners a hair apart, and the faces built on them pass through each
/// other round the point. Every corner is therefore taken from here: a plan point within kFileSamePoint of one
/// already known becomes that point, and a height over it within kFileSamePoint of one already given becomes
/// that height. The corners of every prism of the project are known first, in one order, so that the
/// bodies of all strata and lists take the same points.
class SplitPoints {
 public:
  SplitPoints() = default;
  /// Knows what `base` knows (see CellPoints).
  explicit SplitPoints(const SplitPoints* base) : m_points(&base->m_points) {}
  void Snap(double& x, double& y) {
    std::pair<double, double> p(x, y);
    m_points.Snap(p);
    x = p.first, y = p.second;
  }
  /// Makes the corners of every prism of the list known: plan points, tops and bottoms.
  void Add(const std::vector<CKvGeoPrism*>& prisms) {
    for (const CKvGeoPrism* p : prisms)
      if (p != nullptr) {
        CKvGeoPrism copy(*p);
        Weld(copy);
      }
  }
  /// Takes the prism's corners on the points and heights known (making its new ones known).
  /// \return whether any corner moved
  bool Weld(CKvGeoPrism& p) {
    bool moved = false;
    for (auto& c : p.m_dCorner) {
      double x = c[CKvGeoPrism::CORNER_X], y = c[CKvGeoPrism::CORNER_Y];
      Snap(x, y);
      const double top = Height(x, y, c[CKvGeoPrism::CORNER_TOP]);
      const double bottom = Height(x, y, c[CKvGeoPrism::CORNER_BOTTOM]);
      moved = moved || x != c[CKvGeoPrism::CORNER_X] || y != c[CKvGeoPrism::CORNER_Y] ||
              top != c[CKvGeoPrism::CORNER_TOP] || bottom != c[CKvGeoPrism::CORNER_BOTTOM];
      c[CKvGeoPrism::CORNER_X] = x, c[CKvGeoPrism::CORNER_Y] = y;
      c[CKvGeoPrism::CORNER_TOP] = top, c[CKvGeoPrism::CORNER_BOTTOM] = bottom;
    }
    return moved;
  }
  /// The height z over the (snapped) plan point, made one with a height given there before.
  double Height(double x, double y, double z) { return m_points.Height({x, y}, z); }

 private:
  CellPoints m_points;
};

/// The prisms split along their sides where PrismLines finds anything of another prism beginning or ending,
/// every corner and split point taken from `points` (which should know the corners of all the project's
/// prisms). Prisms that need neither are passed on as they are; moved copies and the pieces of split ones
/// are owned by `pieces`. A piece keeps the prism's corner order (so its winding), and its new corner takes
/// the heights and the value interpolated along the side, from the side's end that comes first in (x, y)
/// order, so that a side shared by two prisms in opposite directions gives both the same heights there.
std::vector<CKvGeoPrism*> SplitAlongLines(const std::vector<CKvGeoPrism*>& prisms, const PrismLines& lines,
                                          SplitPoints& points, std::vector<std::unique_ptr<CKvGeoPrism>>& pieces) {
  std::vector<CKvGeoPrism*> out;
  std::vector<CKvGeoPrism*> work;
  points.Add(prisms);
  // Prisms whose corners lie a hair from a point known before are taken on that point.
  for (auto it = prisms.rbegin(); it != prisms.rend(); ++it) {
    if (*it == nullptr) continue;
    auto welded = std::make_unique<CKvGeoPrism>(**it);
    if (!points.Weld(*welded)) {
      work.push_back(*it);
      continue;
    }
    work.push_back(welded.get());
    pieces.push_back(std::move(welded));
  }
  // Depth-first on an explicit stack, so the pieces of one prism follow one another in list order.
  while (!work.empty()) {
    CKvGeoPrism* p = work.back();
    work.pop_back();
    bool split = false;
    for (int k = 0; k < 3 && !split; ++k) {
      const int a = k, b = (k + 1) % 3;
      const double* ca = p->m_dCorner[a];
      const double* cb = p->m_dCorner[b];
      SideRecord q;
      for (int e = 0; e < 2; ++e) {
        const double* c = e == 0 ? ca : cb;
        q.x[e] = c[CKvGeoPrism::CORNER_X], q.y[e] = c[CKvGeoPrism::CORNER_Y];
        q.top[e] = c[CKvGeoPrism::CORNER_TOP], q.bottom[e] = c[CKvGeoPrism::CORNER_BOTTOM];
      }
      double t = 0.0, x = 0.0, y = 0.0;
      if (!lines.FirstSplit(q, t, x, y)) continue;
      points.Snap(x, y);
      // The share of the way from the side's first end in (x, y) order to the other.
      const bool fromA = std::make_pair(q.x[0], q.y[0]) <= std::make_pair(q.x[1], q.y[1]);
      const double* lo = fromA ? ca : cb;
      const double* hi = fromA ? cb : ca;
      const double loValue = p->m_dValue[fromA ? a : b], hiValue = p->m_dValue[fromA ? b : a];
      const double s = std::hypot(x - lo[CKvGeoPrism::CORNER_X], y - lo[CKvGeoPrism::CORNER_Y]) /
                       std::hypot(hi[CKvGeoPrism::CORNER_X] - lo[CKvGeoPrism::CORNER_X],
                                  hi[CKvGeoPrism::CORNER_Y] - lo[CKvGeoPrism::CORNER_Y]);
      double mid[4];
      mid[CKvGeoPrism::CORNER_X] = x;
      mid[CKvGeoPrism::CORNER_Y] = y;
      for (int f : {CKvGeoPrism::CORNER_TOP, CKvGeoPrism::CORNER_BOTTOM})
        mid[f] = points.Height(x, y, lo[f] + (hi[f] - lo[f]) * s);
      const double value = loValue + (hiValue - loValue) * s;
      // Piece one ends the side at the new corner, piece two starts it there.
      auto first = std::make_unique<CKvGeoPrism>(*p);
      auto second = std::make_unique<CKvGeoPrism>(*p);
      for (int f = 0; f < 4; ++f) {
        first->m_dCorner[b][f] = mid[f];
        second->m_dCorner[a][f] = mid[f];
      }
      first->m_dValue[b] = value;
      second->m_dValue[a] = value;
      work.push_back(second.get());
      work.push_back(first.get());
      pieces.push_back(std::move(first));
      pieces.push_back(std::move(second));
      split = true;
    }
    if (!split) out.push_back(p);
  }
  return out;
}
/// The plan index of every prism of the project and their known corners, which every straight union
/// starts from. While a StraightUnionScope is open they are kept for the next union, as long as the
/// project's prisms stay as they are: the model building unites every list of every stratum in turn.
struct ProjectPrisms {
  std::vector<double> corners;  ///< every corner of every prism, in the order both were built in
  PrismLines lines;
  SplitPoints points;

  explicit ProjectPrisms(const std::vector<CKvGeoDiCeng*>& strata, std::vector<double> fingerprint)
      : corners(std::move(fingerprint)), lines(strata) {
    for (const CKvGeoDiCeng* s : strata)
      if (s != nullptr)
        for (const std::vector<CKvGeoPrism*>* list : {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism})
          points.Add(*list);
  }

  /// The corners both structures are built from, in their order (null prisms and strata give nothing).
  static std::vector<double> Fingerprint(const std::vector<CKvGeoDiCeng*>& strata) {
    std::vector<double> out;
    for (const CKvGeoDiCeng* s : strata)
      if (s != nullptr)
        for (const std::vector<CKvGeoPrism*>* list : {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism})
          for (const CKvGeoPrism* p : *list)
            if (p != nullptr) out.insert(out.end(), &p->m_dCorner[0][0], &p->m_dCorner[0][0] + 12);
    return out;
  }

  /// Whether the project's prisms are those the structures were built from, to the bit.
  bool BuiltFrom(const std::vector<CKvGeoDiCeng*>& strata) const {
    size_t at = 0;
    for (const CKvGeoDiCeng* s : strata)
      if (s != nullptr)
        for (const std::vector<CKvGeoPrism*>* list : {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism})
          for (const CKvGeoPrism* p : *list) {
            if (p == nullptr) continue;
            if (at + 12 > corners.size() || std::memcmp(&corners[at], &p->m_dCorner[0][0], 12 * sizeof(double)) != 0)
              return false;
            at += 12;
          }
    return at == corners.size();
  }

  /// The structures for the project's prisms as they are now: the open scope's kept ones when their
  /// corners are the same to the bit, else built anew (and kept while a scope is open).
  static std::shared_ptr<const ProjectPrisms> Of(const std::vector<CKvGeoDiCeng*>& strata);

  static thread_local building_detail::StraightUnionScope* open;
};

thread_local building_detail::StraightUnionScope* ProjectPrisms::open = nullptr;

}  // namespace

struct building_detail::StraightUnionScope::Kept {
  std::shared_ptr<const ProjectPrisms> prisms;
};

building_detail::StraightUnionScope::StraightUnionScope() : m_kept(new Kept), m_outer(ProjectPrisms::open) {
  ProjectPrisms::open = this;
}

building_detail::StraightUnionScope::~StraightUnionScope() {
  ProjectPrisms::open = m_outer;
  delete m_kept;
}

std::shared_ptr<const ProjectPrisms> ProjectPrisms::Of(const std::vector<CKvGeoDiCeng*>& strata) {
  if (open != nullptr) {
    const std::shared_ptr<const ProjectPrisms>& kept = open->m_kept->prisms;
    if (kept != nullptr && kept->BuiltFrom(strata)) return kept;
  }
  auto made = std::make_shared<const ProjectPrisms>(strata, Fingerprint(strata));
  if (open != nullptr) open->m_kept->prisms = made;
  return made;
}

void building_detail::AppendStraightPieces(const std::vector<CKvGeoPrism*>& prisms, std::vector<tagGeoTri*>& body,
                                           std::vector<WallSide>& walls) {
  for (const CKvGeoPrism* p : prisms) {
    if (p == nullptr) continue;
    AppendTopAndBottom(*p, body);
    for (int k = 0; k < 3; ++k) walls.push_back(PrismWall(*p, k));
  }
}

void building_detail::AppendStraightPrisms(const std::vector<CKvGeoPrism*>& prisms, std::vector<tagGeoTri*>& body) {
  const size_t from = body.size();
  std::vector<const CKvGeoPrism*> list;
  for (const CKvGeoPrism* p : prisms)
    if (p != nullptr) list.push_back(p);
  const FloatSides sides(list);
  if (PrismsCloseAsGiven(list, sides)) {
    AppendPrismFaces(list, sides, body);
  } else {
    AppendMergedPrisms(list, body);
  }
  ConformBody(body, from);
}

int CKvGeoInfoBase::UnionPrisms(CKvGeoDiCeng* stratum, int method, int density) {
  if (stratum == nullptr) return 1;
  return UnionPrismList(stratum, stratum->m_vecPrism, stratum->m_vecDCBody, method, density, 0);
}

int CKvGeoInfoBase::UnionSubPrisms(CKvGeoDiCeng* stratum, int method, int density) {
  if (stratum == nullptr) return 1;
  return UnionPrismList(stratum, stratum->m_vecSubPrism, stratum->m_vecSubDCBody, method, density, 1);
}

int CKvGeoInfoBase::UnionInSubPrisms(CKvGeoDiCeng* stratum, int method, int density) {
  if (stratum == nullptr) return 1;
  return UnionPrismList(stratum, stratum->m_vecInSubPrism, stratum->m_vecInSubDCBody, method, density, 2);
}

int CKvGeoInfoBase::UnionPrismList(CKvGeoDiCeng* stratum, const std::vector<CKvGeoPrism*>& prisms,
                                   std::vector<tagGeoTri*>& body, int method, int density, int kind) {
  if (method == 0) {
    const std::shared_ptr<const ProjectPrisms> project = ProjectPrisms::Of(m_vecDiCeng);
    SplitPoints points(&project->points);
    std::vector<std::unique_ptr<CKvGeoPrism>> pieces;
    building_detail::AppendStraightPrisms(SplitAlongLines(prisms, project->lines, points, pieces), body);
    return 1;
  }

  std::vector<CKvGeoPrism*> remain;
  remain.reserve(prisms.size());
  for (CKvGeoPrism* p : prisms) {
    if (p != nullptr) remain.push_back(p);
  }
  std::vector<std::vector<CKvGeoPrism*>> groups;
  while (!remain.empty()) {
    groups.emplace_back();
    FindRelatePrismOne(0, remain, groups.back());
  }
  // Where groups meet, their walls are resolved together once every surface is made.
  building_detail::SeamSet seams;
  std::vector<CArray<CDPoint>> starts(groups.size()), ends(groups.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    CollectOuterEdges(groups[g], starts[g], ends[g]);
    for (int i = 0; i < starts[g].GetSize(); ++i) seams.AddOuterSide(static_cast<int>(g), starts[g][i], ends[g][i]);
  }
  const size_t from = body.size();
  m_pSeams = &seams;
  for (size_t g = 0; g < groups.size(); ++g) GenerateQuMianFromPrisms(stratum, groups[g], starts[g], ends[g], density, kind);
  m_pSeams = nullptr;
  building_detail::AppendNetWalls(seams.walls, body);
  building_detail::ConformBody(body, from);
  return 1;
}

void CKvGeoInfoBase::FindRelatePrismOne(int index, std::vector<CKvGeoPrism*>& remain,
                                        std::vector<CKvGeoPrism*>& group) {
  if (index < 0 || static_cast<size_t>(index) >= remain.size()) return;
  // Each frame is a prism whose neighbours are being taken and the scan position in the remaining list.
  // Taking a neighbour walks everything connected to it first (a deeper frame), then the taking frame's
  // scan restarts at the first remaining prism.
  struct Frame {
    CKvGeoPrism* prism;
    size_t next;
  };
  std::vector<Frame> stack;
  auto take = [&](size_t at) {
    CKvGeoPrism* p = remain[at];
    group.push_back(p);
    remain.erase(remain.begin() + static_cast<std::ptrdiff_t>(at));
    stack.push_back(Frame{p, 0});
  };
  take(static_cast<size_t>(index));
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next >= remain.size()) {
      stack.pop_back();
      continue;
    }
    const size_t at = frame.next;
    if (building_detail::PrismsShareSide(*frame.prism, *remain[at])) {
      frame.next = 0;  // after the neighbour's walk, scan again from the first remaining prism
      take(at);        // invalidates `frame`
    } else {
      ++frame.next;
    }
  }
}
