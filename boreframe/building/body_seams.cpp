// Seams of a stratum body: net walls on shared vertical planes and conforming faces.
//
// A stratum body is put together from pieces: the prisms of the straight road, the groups of the
// interpolated road. Where two pieces stand side by side over one plan segment, each brings its own wall.
// When the walls are equal they simply cancel; when they are not (a layer whole on one side of a linking
// edge and split by a lens on the other) the parts covered from both sides must go and the rest must stay,
// cut where the lines of the other side meet it, or the body keeps inner walls lying on its outer ones.
// The walls are therefore resolved per plan segment: every top and bottom line along the segment cuts the
// segment's plane into strips, and each strip keeps the net count of walls facing either way.
//
// After that the body's faces are made to conform: a point of one face lying inside an edge of another
// (a corner of a strip on a column where the neighbouring wall runs whole, a point that one group's mesh
// put on a shared segment and the other's did not) splits that edge, so that every edge of the finished
// body is used by the faces on both sides of it.

#include "boreframe/building/body_seams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>

namespace building_detail {
namespace {

/// Points and heights closer than this are one.
constexpr double kSame = 1e-6;
/// A corner whose strip is no thicker than this (single precision) gets no triangle, as for prism walls.
constexpr float kWallThickness = 1e-5f;
/// Side kind of the body's triangles.
constexpr int kSideFace = 2;

bool Thick(double top, double bottom) {
  return std::fabs(static_cast<float>(top) - static_cast<float>(bottom)) > kWallThickness;
}

/// The two triangles of a wall facing right of a -> b, each left out where its corner has no thickness.
/// With `welded`, a triangle is left out only where its corner's top and bottom are one point, so that no
/// crack opens where the corner is thin but not closed; the conforming pass drops those triangles.
void AppendWall(const WallSide& w, std::vector<tagGeoTri*>& body, bool welded = false) {
  if (welded ? std::fabs(w.topA.z - w.bottomA.z) > 0.0 : Thick(w.topA.z, w.bottomA.z))
    body.push_back(NewFace(w.topA, w.bottomA, w.bottomB, w.valueA, w.valueA, w.valueB, kSideFace));
  if (welded ? std::fabs(w.topB.z - w.bottomB.z) > 0.0 : Thick(w.topB.z, w.bottomB.z))
    body.push_back(NewFace(w.topA, w.bottomB, w.topB, w.valueA, w.valueB, w.valueB, kSideFace));
}


/// A line along a segment: its heights at the segment's two ends.
struct Line {
  double a, b;
};

/// The walls of one plan segment, all given from its first end to its second, with +1 for walls facing
/// right of that direction and -1 for walls facing left.
struct SegmentWalls {
  std::vector<WallSide> walls;
  std::vector<int> signs;
};

void ResolveSegment(const SegmentWalls& s, std::vector<tagGeoTri*>& body, bool welded = false) {
  // Every top and bottom line, numbered in order from the lowest; lines equal at both ends are one.
  std::vector<Line> lines;
  for (const WallSide& w : s.walls) {
    lines.push_back(Line{w.bottomA.z, w.bottomB.z});
    lines.push_back(Line{w.topA.z, w.topB.z});
  }
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&lines](size_t i, size_t j) {
    const double si = lines[i].a + lines[i].b, sj = lines[j].a + lines[j].b;
    if (si != sj) return si < sj;
    return lines[i].a < lines[j].a;
  });
  std::vector<Line> distinct;
  std::vector<int> number(lines.size(), 0);
  for (size_t i : order) {
    if (distinct.empty() || std::fabs(distinct.back().a - lines[i].a) > kSame ||
        std::fabs(distinct.back().b - lines[i].b) > kSame)
      distinct.push_back(lines[i]);
    number[i] = static_cast<int>(distinct.size()) - 1;
  }
  bool ordered = true;
  for (size_t i = 0; i + 1 < distinct.size() && ordered; ++i)
    ordered = distinct[i].a <= distinct[i + 1].a + kSame && distinct[i].b <= distinct[i + 1].b + kSame;
  if (!ordered) {
    // Lines crossing between the ends would need the strips cut at the crossing, and the faces on those
    // lines with them: the walls stay as they are.
    for (size_t k = 0; k < s.walls.size(); ++k)
      AppendWall(s.signs[k] > 0 ? s.walls[k] : ReversedWall(s.walls[k]), body, welded);
    return;
  }

  // Net count per strip: a wall adds its sign from its bottom line up to its top line.
  const size_t n = distinct.size();
  std::vector<int> step(n + 1, 0);
  for (size_t k = 0; k < s.walls.size(); ++k) {
    int lo = number[2 * k], hi = number[2 * k + 1];
    if (lo > hi) std::swap(lo, hi);
    step[static_cast<size_t>(lo)] += s.signs[k];
    step[static_cast<size_t>(hi)] -= s.signs[k];
  }
  const WallSide& first = s.walls.front();
  int count = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    count += step[i];
    if (count == 0) continue;
    // The corner values of a wall covering the strip.
    double va = first.valueA, vb = first.valueB;
    for (size_t k = 0; k < s.walls.size(); ++k) {
      const int lo = std::min(number[2 * k], number[2 * k + 1]), hi = std::max(number[2 * k], number[2 * k + 1]);
      if (lo <= static_cast<int>(i) && hi > static_cast<int>(i)) {
        va = s.walls[k].valueA;
        vb = s.walls[k].valueB;
        break;
      }
    }
    WallSide strip;
    strip.bottomA = CDPoint(first.topA.x, first.topA.y, distinct[i].a);
    strip.topA = CDPoint(first.topA.x, first.topA.y, distinct[i + 1].a);
    strip.bottomB = CDPoint(first.topB.x, first.topB.y, distinct[i].b);
    strip.topB = CDPoint(first.topB.x, first.topB.y, distinct[i + 1].b);
    strip.valueA = va;
    strip.valueB = vb;
    const WallSide facing = count > 0 ? strip : ReversedWall(strip);
    for (int c = 0; c < std::abs(count); ++c) AppendWall(facing, body, welded);
  }
}

/// Numbers points in space: points closer than kSame on every axis share a number. A point is looked for
/// in its own cell, and in a neighbouring cell only across a cell face it lies within kSame of.
class SpacePoints {
 public:
  int Number(const CDPoint& p) {
    const double v[3] = {p.x, p.y, p.z};
    long long cell[3];
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      cell[k] = Cell(v[k]);
      lo[k] = Cell(v[k] - kSame) < cell[k] ? -1 : 0;
      hi[k] = Cell(v[k] + kSame) > cell[k] ? 1 : 0;
    }
    for (int dx = lo[0]; dx <= hi[0]; ++dx)
      for (int dy = lo[1]; dy <= hi[1]; ++dy)
        for (int dz = lo[2]; dz <= hi[2]; ++dz) {
          const auto found = m_cells.find(Key{cell[0] + dx, cell[1] + dy, cell[2] + dz});
          if (found == m_cells.end()) continue;
          for (int id : found->second) {
            const CDPoint& q = m_points[static_cast<size_t>(id)];
            if (std::fabs(q.x - p.x) <= kSame && std::fabs(q.y - p.y) <= kSame && std::fabs(q.z - p.z) <= kSame) return id;
          }
        }
    const int id = static_cast<int>(m_points.size());
    m_points.push_back(p);
    m_cells[Key{cell[0], cell[1], cell[2]}].push_back(id);
    return id;
  }
  const std::vector<CDPoint>& Points() const { return m_points; }

 private:
  struct Key {
    long long x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
    }
  };
  static long long Cell(double v) { return static_cast<long long>(std::floor(v / (4.0 * kSame))); }
  std::unordered_map<Key, std::vector<int>, KeyHash> m_cells;
  std::vector<CDPoint> m_points;
};

/// Hash of a pair of cell numbers.
struct PairHash {
  size_t operator()(const std::pair<long long, long long>& k) const {
    return static_cast<size_t>(k.first * 73856093LL ^ k.second * 19349663LL);
  }
};

/// The points lying inside an edge, found through a plan grid.
class EdgePoints {
 public:
  EdgePoints(const std::vector<CDPoint>& points, double cell) : m_points(points), m_cell(cell) {
    for (size_t i = 0; i < points.size(); ++i) m_grid[CellOf(points[i].x, points[i].y)].push_back(static_cast<int>(i));
  }

  /// Numbers of the points strictly inside the edge from point a to point b, ordered from a to b, into
  /// `out` (emptied first).
  void Inside(int a, int b, std::vector<int>& out) const {
    out.clear();
    const CDPoint& p = m_points[static_cast<size_t>(a)];
    const CDPoint& q = m_points[static_cast<size_t>(b)];
    const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    const double len2 = dx * dx + dy * dy + dz * dz;
    if (len2 <= 0.0) return;
    m_found.clear();
    const std::pair<long long, long long> c0 = CellOf(std::min(p.x, q.x) - kSame, std::min(p.y, q.y) - kSame);
    const std::pair<long long, long long> c1 = CellOf(std::max(p.x, q.x) + kSame, std::max(p.y, q.y) + kSame);
    for (long long cx = c0.first; cx <= c1.first; ++cx)
      for (long long cy = c0.second; cy <= c1.second; ++cy) {
        const auto cell = m_grid.find({cx, cy});
        if (cell == m_grid.end()) continue;
        for (int id : cell->second) {
          if (id == a || id == b) continue;
          const CDPoint& r = m_points[static_cast<size_t>(id)];
          const double t = ((r.x - p.x) * dx + (r.y - p.y) * dy + (r.z - p.z) * dz) / len2;
          if (t <= 0.0 || t >= 1.0) continue;
          const double ex = p.x + t * dx - r.x, ey = p.y + t * dy - r.y, ez = p.z + t * dz - r.z;
          if (ex * ex + ey * ey + ez * ez > kSame * kSame) continue;
          m_found.emplace_back(t, id);
        }
      }
    std::sort(m_found.begin(), m_found.end());
    for (const auto& f : m_found) out.push_back(f.second);
  }

 private:
  std::pair<long long, long long> CellOf(double x, double y) const {
    return {static_cast<long long>(std::floor(x / m_cell)), static_cast<long long>(std::floor(y / m_cell))};
  }
  const std::vector<CDPoint>& m_points;
  double m_cell;
  mutable std::vector<std::pair<double, int>> m_found;
  std::unordered_map<std::pair<long long, long long>, std::vector<int>, PairHash> m_grid;
};

}  // namespace

tagGeoTri* NewFace(const CDPoint& a, const CDPoint& b, const CDPoint& c, double va, double vb, double vc, int kind) {
  tagGeoTri* t = new tagGeoTri;
  const CDPoint* p[3] = {&a, &b, &c};
  const double v[3] = {va, vb, vc};
  for (int i = 0; i < 3; ++i) {
    t->x[i] = p[i]->x;
    t->y[i] = p[i]->y;
    t->z[i] = p[i]->z;
    t->v[i] = v[i];
  }
  t->nMark = kind;
  return t;
}

WallSide PrismWall(const CKvGeoPrism& p, int k) {
  const int a = k, b = (k + 1) % 3;
  const auto at = [&p](int c, int h) {
    return CDPoint(p.m_dCorner[c][CKvGeoPrism::CORNER_X], p.m_dCorner[c][CKvGeoPrism::CORNER_Y], p.m_dCorner[c][h]);
  };
  WallSide w;
  w.topA = at(a, CKvGeoPrism::CORNER_TOP);
  w.topB = at(b, CKvGeoPrism::CORNER_TOP);
  w.bottomA = at(a, CKvGeoPrism::CORNER_BOTTOM);
  w.bottomB = at(b, CKvGeoPrism::CORNER_BOTTOM);
  w.valueA = p.m_dValue[a];
  w.valueB = p.m_dValue[b];
  return w;
}

WallSide ReversedWall(const WallSide& w) {
  WallSide r;
  r.topA = w.topB;
  r.topB = w.topA;
  r.bottomA = w.bottomB;
  r.bottomB = w.bottomA;
  r.valueA = w.valueB;
  r.valueB = w.valueA;
  return r;
}
void AppendNetWalls(const std::vector<WallSide>& walls
, std::vector<tagGeoTri*>& body) {
  PlanPlaces places;
  std::map<std::pair<int, int>, SegmentWalls> segments;
  for (const WallSide& w : walls) {
    const int a = places.Number(w.topA.x, w.topA.y);
    const int b = places.Number(w.topB.x, w.topB.y);
    if (a == b) continue;  // no plan length, no wall
    SegmentWalls& s = segments[{std::min(a, b), std::max(a, b)}];
    s.walls.push_back(a < b ? w : ReversedWall(w));
    s.signs.push_back(a < b ? 1 : -1);
  }
  for (const auto& s : segments) ResolveSegment(s.second, body);
}

namespace {

/// The value a share f of the way from a to b, exactly a and b at the ends: a + (b - a) * 1 may miss b by
/// the last bit, and a wall's end would then lie a hair off the corner of the faces it meets there.
double Along(double a, double b, double f) {
  if (f <= 0.0) return a;
  if (f >= 1.0) return b;
  return a + (b - a) * f;
}

}  // namespace

void AppendLineWalls(const std::vector<WallSide>& walls, std::vector<tagGeoTri*>& body) {
  // Each wall's plan direction as an angle in [0, pi), lines a hair short of pi folded to just below 0.
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kAngle = 1e-7;
  struct Item {
    size_t wall;
    double angle, length, offset = 0.0;
  };
  std::vector<Item> items;
  for (size_t i = 0; i < walls.size(); ++i) {
    const double dx = walls[i].topB.x - walls[i].topA.x, dy = walls[i].topB.y - walls[i].topA.y;
    const double length = std::hypot(dx, dy);
    if (length <= kSame) continue;  // no plan length, no wall
    double angle = std::atan2(dy, dx);
    if (angle < 0.0) angle += kPi;
    if (angle >= kPi - kAngle) angle -= kPi;
    items.push_back(Item{i, angle, length});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.angle < b.angle; });

  // Runs of one direction, then runs of one line within them, measured along the longest wall of the run.
  size_t begin = 0;
  while (begin < items.size()) {
    size_t end = begin + 1;
    while (end < items.size() && items[end].angle - items[end - 1].angle <= kAngle) ++end;
    size_t longest = begin;
    for (size_t i = begin; i < end; ++i)
      if (items[i].length > items[longest].length) longest = i;
    const WallSide& ref = walls[items[longest].wall];
    const double ux = (ref.topB.x - ref.topA.x) / items[longest].length;
    const double uy = (ref.topB.y - ref.topA.y) / items[longest].length;
    for (size_t i = begin; i < end; ++i) {
      const WallSide& w = walls[items[i].wall];
      items[i].offset = ux * (w.topA.y + w.topB.y) / 2.0 - uy * (w.topA.x + w.topB.x) / 2.0;
    }
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(end),
              [](const Item& a, const Item& b) { return a.offset < b.offset; });
    size_t from = begin;
    while (from < end) {
      size_t to = from + 1;
      while (to < end && items[to].offset - items[to - 1].offset <= kSame) ++to;

      // The walls of one line, each from its lower end to its higher one along (ux, uy).
      std::vector<WallSide> line;
      std::vector<int> signs;
      std::vector<std::pair<double, double>> spans;
      std::vector<std::pair<double, CDPoint>> ends;
      for (size_t i = from; i < to; ++i) {
        const WallSide& w = walls[items[i].wall];
        const double ta = ux * w.topA.x + uy * w.topA.y, tb = ux * w.topB.x + uy * w.topB.y;
        line.push_back(ta <= tb ? w : ReversedWall(w));
        signs.push_back(ta <= tb ? 1 : -1);
        spans.emplace_back(std::min(ta, tb), std::max(ta, tb));
        ends.emplace_back(ta, w.topA);
        ends.emplace_back(tb, w.topB);
      }
      // Walls apart in height, or apart along the line, are netted apart: a wall is cut only at the ends of
      // walls it meets, so that a face edge along it gains no point from a wall far above or below.
      const size_t count = line.size();
      std::vector<size_t> group(count);
      for (size_t j = 0; j < count; ++j) group[j] = j;
      const std::function<size_t(size_t)> root = [&](size_t j) { return group[j] == j ? j : group[j] = root(group[j]); };
      // Lowest and highest point of wall j at t along the line (walls are straight between their ends).
      const auto heights = [&](size_t j, double t, double& lo, double& hi) {
        const double len = spans[j].second - spans[j].first;
        const double f = len > 0.0 ? std::min(1.0, std::max(0.0, (t - spans[j].first) / len)) : 0.0;
        const double top = line[j].topA.z + (line[j].topB.z - line[j].topA.z) * f;
        const double bottom = line[j].bottomA.z + (line[j].bottomB.z - line[j].bottomA.z) * f;
        lo = std::min(top, bottom);
        hi = std::max(top, bottom);
      };
      for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j) {
          const double s0 = std::max(spans[i].first, spans[j].first), s1 = std::min(spans[i].second, spans[j].second);
          if (s1 - s0 < -kSame) continue;
          // Apart when one lies wholly above the other at both ends of the stretch they share.
          double li0, hi0, lj0, hj0, li1, hi1, lj1, hj1;
          heights(i, s0, li0, hi0), heights(j, s0, lj0, hj0), heights(i, s1, li1, hi1), heights(j, s1, lj1, hj1);
          const bool above = li0 > hj0 + kSame && li1 > hj1 + kSame, below = lj0 > hi0 + kSame && lj1 > hi1 + kSame;
          if (!above && !below) group[root(i)] = root(j);
        }
      const std::vector<std::pair<double, CDPoint>> allEnds = ends;
      for (size_t g = 0; g < count; ++g) {
      if (root(g) != g) continue;
      ends.clear();
      for (size_t j = 0; j < count; ++j)
        if (root(j) == g) ends.push_back(allEnds[2 * j]), ends.push_back(allEnds[2 * j + 1]);
      std::sort(ends.begin(), ends.end(), [](const std::pair<double, CDPoint>& a, const std::pair<double, CDPoint>& b) {
        return a.first < b.first;
      });
      std::vector<std::pair<double, CDPoint>> breaks;
      for (const auto& e : ends)
        if (breaks.empty() || e.first - breaks.back().first > kSame) breaks.push_back(e);

      // Every stretch between two neighbouring ends, cut again where lines of its walls cross.
      for (size_t k = 0; k + 1 < breaks.size(); ++k) {
        const double s0 = breaks[k].first, s1 = breaks[k + 1].first;
        SegmentWalls stretch;
        for (size_t j = 0; j < line.size(); ++j) {
          if (root(j) != g) continue;
          if (spans[j].first > s0 + kSame || spans[j].second < s1 - kSame) continue;
          const WallSide& w = line[j];
          const double len = spans[j].second - spans[j].first;
          const auto at = [&](double a, double b, double t) { return Along(a, b, (t - spans[j].first) / len); };
          WallSide piece;
          piece.topA = CDPoint(breaks[k].second.x, breaks[k].second.y, at(w.topA.z, w.topB.z, s0));
          piece.topB = CDPoint(breaks[k + 1].second.x, breaks[k + 1].second.y, at(w.topA.z, w.topB.z, s1));
          piece.bottomA = CDPoint(piece.topA.x, piece.topA.y, at(w.bottomA.z, w.bottomB.z, s0));
          piece.bottomB = CDPoint(piece.topB.x, piece.topB.y, at(w.bottomA.z, w.bottomB.z, s1));
          piece.valueA = at(w.valueA, w.valueB, s0);
          piece.valueB = at(w.valueA, w.valueB, s1);
          stretch.walls.push_back(piece);
          stretch.signs.push_back(signs[j]);
        }
        if (stretch.walls.empty()) continue;
        std::vector<Line> lines;
        for (const WallSide& w : stretch.walls) {
          lines.push_back(Line{w.bottomA.z, w.bottomB.z});
          lines.push_back(Line{w.topA.z, w.topB.z});
        }
        std::vector<double> cuts = {0.0, 1.0};
        for (size_t i = 0; i < lines.size(); ++i)
          for (size_t j = i + 1; j < lines.size(); ++j) {
            const double d0 = lines[i].a - lines[j].a, d1 = lines[i].b - lines[j].b;
            if ((d0 > kSame && d1 < -kSame) || (d0 < -kSame && d1 > kSame)) cuts.push_back(d0 / (d0 - d1));
          }
        std::sort(cuts.begin(), cuts.end());
        const double planLength = std::hypot(breaks[k + 1].second.x - breaks[k].second.x,
                                             breaks[k + 1].second.y - breaks[k].second.y);
        std::vector<double> kept;
        for (double c : cuts)
          if (kept.empty() || (c - kept.back()) * planLength > kSame) kept.push_back(c);
        if (kept.back() < 1.0) kept.back() = 1.0;
        for (size_t c = 0; c + 1 < kept.size(); ++c) {
          const double f0 = kept[c], f1 = kept[c + 1];
          const auto plan = [&](double f) {
            if (f <= 0.0) return breaks[k].second;
            if (f >= 1.0) return breaks[k + 1].second;
            return CDPoint(breaks[k].second.x + (breaks[k + 1].second.x - breaks[k].second.x) * f,
                           breaks[k].second.y + (breaks[k + 1].second.y - breaks[k].second.y) * f, 0.0);
          };
          const CDPoint p0 = plan(f0), p1 = plan(f1);
          SegmentWalls part;
          part.signs = stretch.signs;
          for (const WallSide& w : stretch.walls) {
            const auto at = [](double a, double b, double f) { return Along(a, b, f); };
            WallSide q;
            q.topA = CDPoint(p0.x, p0.y, at(w.topA.z, w.topB.z, f0));
            q.topB = CDPoint(p1.x, p1.y, at(w.topA.z, w.topB.z, f1));
            q.bottomA = CDPoint(p0.x, p0.y, at(w.bottomA.z, w.bottomB.z, f0));
            q.bottomB = CDPoint(p1.x, p1.y, at(w.bottomA.z, w.bottomB.z, f1));
            q.valueA = at(w.valueA, w.valueB, f0);
            q.valueB = at(w.valueA, w.valueB, f1);
            part.walls.push_back(q);
          }
          ResolveSegment(part, body, true);
        }
      }
      }
      from = to;
    }
    begin = end;
  }
}

namespace {

/// The point numbers of body[from..]'s corners, and which faces are degenerate (two corners one point).
struct Corners {
  int id[3];
};
void NumberCorners(const std::vector<tagGeoTri*>& body, size_t from, SpacePoints& points,
                   std::vector<Corners>& corners, std::vector<bool>& removed) {
  corners.assign(body.size() - from, Corners{});
  removed.assign(corners.size(), false);
  for (size_t i = 0; i < corners.size(); ++i) {
    const tagGeoTri* t = body[from + i];
    for (int k = 0; k < 3; ++k) corners[i].id[k] = points.Number(CDPoint(t->x[k], t->y[k], t->z[k]));
    const int* c = corners[i].id;
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) removed[i] = true;
  }
}

}  // namespace

/// Drops body[from..]'s faces whose corners meet in one point and pairs of faces on the same three points
/// in opposite orders (two pieces meeting face to face, or a split that folded back on itself); neither
/// changes the region the faces enclose. Dropped faces are deleted.
void DropMembranes(std::vector<tagGeoTri*>& body, size_t from) {
  if (from >= body.size()) return;
  SpacePoints points;
  std::vector<Corners> corners;
  std::vector<bool> removed;
  NumberCorners(body, from, points, corners, removed);

  // Faces on the same three points in opposite orders cancel, first with first.
  struct Triple {
    int a, b, c;
    bool operator==(const Triple& o) const { return a == o.a && b == o.b && c == o.c; }
  };
  struct TripleHash {
    size_t operator()(const Triple& t) const {
      return static_cast<size_t>(t.a) * 73856093u ^ static_cast<size_t>(t.b) * 19349663u ^ static_cast<size_t>(t.c) * 83492791u;
    }
  };
  std::unordered_map<Triple, std::vector<size_t>, TripleHash> open;
  auto rotated = [](int a, int b, int c) {
    if (b < a && b < c) return Triple{b, c, a};
    if (c < a && c < b) return Triple{c, a, b};
    return Triple{a, b, c};
  };
  for (size_t i = 0; i < corners.size(); ++i) {
    if (removed[i]) continue;
    const int* c = corners[i].id;
    const Triple key = rotated(c[0], c[1], c[2]);
    const auto opposite = open.find(rotated(c[0], c[2], c[1]));
    if (opposite != open.end() && !opposite->second.empty()) {
      removed[opposite->second.back()] = true;
      removed[i] = true;
      opposite->second.pop_back();
    } else {
      open[key].push_back(i);
    }
  }

  size_t kept = from;
  for (size_t i = 0; i < corners.size(); ++i) {
    if (removed[i]) delete body[from + i];
    else body[kept++] = body[from + i];
  }
  body.resize(kept);
}

void ConformBody(std::vector<tagGeoTri*>& body, size_t from) {
  DropMembranes(body, from);
  if (from >= body.size()) return;
  SpacePoints points;
  std::vector<Corners> corners;
  std::vector<bool> removed;
  NumberCorners(body, from, points, corners, removed);

  // Points inside edges split the faces. The grid's cells are about as wide as the faces' edges in plan.
  double planLength = 0.0;
  size_t planEdges = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    if (removed[i]) continue;
    for (int k = 0; k < 3; ++k) {
      const CDPoint& p = points.Points()[static_cast<size_t>(corners[i].id[k])];
      const CDPoint& q = points.Points()[static_cast<size_t>(corners[i].id[(k + 1) % 3])];
      const double d = std::hypot(q.x - p.x, q.y - p.y);
      if (d > kSame) planLength += d, ++planEdges;
    }
  }
  const double cell = planEdges == 0 ? 1.0 : std::max(planLength / static_cast<double>(planEdges), 1e-3);
  const EdgePoints inside(points.Points(), cell);

  std::vector<tagGeoTri*> out(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(from));
  out.reserve(body.size());
  std::vector<int> onEdge[3];
  for (size_t i = 0; i < corners.size(); ++i) {
    tagGeoTri* t = body[from + i];
    if (removed[i]) {
      delete t;
      continue;
    }
    int split = 0, lone = -1;
    for (int k = 0; k < 3; ++k) {
      const int a = corners[i].id[k], b = corners[i].id[(k + 1) % 3];
      onEdge[k].clear();
      // Every edge is searched, also one met by its reverse: where parts of a body touch along a line, an
      // edge may be met by one face the other way and still have a point of a third face inside it.
      inside.Inside(a, b, onEdge[k]);
      if (!onEdge[k].empty()) ++split, lone = k;
    }
    if (split == 0) {
      out.push_back(t);
      continue;
    }
    // The face's outline with the points on its edges, each point with the value interpolated along its edge.
    std::vector<CDPoint> ring;
    std::vector<double> values;
    for (int k = 0; k < 3; ++k) {
      const CDPoint a(t->x[k], t->y[k], t->z[k]);
      const int k1 = (k + 1) % 3;
      const CDPoint b(t->x[k1], t->y[k1], t->z[k1]);
      ring.push_back(a);
      values.push_back(t->v[k]);
      const double len = a.Distance(b);
      for (int id : onEdge[k]) {
        const CDPoint& p = points.Points()[static_cast<size_t>(id)];
        const double s = len > 0.0 ? a.Distance(p) / len : 0.0;
        ring.push_back(p);
        values.push_back(t->v[k] + s * (t->v[k1] - t->v[k]));
      }
    }
    const int kind = t->nMark;
    if (split == 1) {
      // Points on one edge only: a fan from the corner across from it.
      const int apex = (lone + 2) % 3;
      size_t at = 0;
      for (int k = 0; k < apex; ++k) at += 1 + onEdge[k].size();
      const size_t m = ring.size();
      for (size_t j = 1; j + 1 < m; ++j) {
        const size_t u = (at + j) % m, w = (at + j + 1) % m;
        out.push_back(NewFace(ring[at], ring[u], ring[w], values[at], values[u], values[w], kind));
      }
    } else {
      // Points on two edges or more: a fan from the centroid, which no fan triangle has on a side.
      const CDPoint g((t->x[0] + t->x[1] + t->x[2]) / 3.0, (t->y[0] + t->y[1] + t->y[2]) / 3.0,
                      (t->z[0] + t->z[1] + t->z[2]) / 3.0);
      const double vg = (t->v[0] + t->v[1] + t->v[2]) / 3.0;
      const size_t m = ring.size();
      for (size_t j = 0; j < m; ++j)
        out.push_back(NewFace(g, ring[j], ring[(j + 1) % m], vg, values[j], values[(j + 1) % m], kind));
    }
    delete t;
  }
  body.swap(out);
  // A face split round its centroid next to a much shorter edge can give a pair that folds back on itself.
  DropMembranes(body, from);
}

int PlanPlaces::Number(double x, double y) {
  const long long cx = static_cast<long long>(std::floor(x / (4.0 * kSame)));
  const long long cy = static_cast<long long>(std::floor(y / (4.0 * kSame)));
  for (long long dx = -1; dx <= 1; ++dx)
    for (long long dy = -1; dy <= 1; ++dy) {
      const auto found = m_cells.find({cx + dx, cy + dy});
      if (found == m_cells.end()) continue;
      for (int id : found->second) {
        const auto& q = m_places[static_cast<size_t>(id)];
        if (std::fabs(q.first - x) <= kSame && std::fabs(q.second - y) <= kSame) return id;
      }
    }
  const int id = static_cast<int>(m_places.size());
  m_places.emplace_back(x, y);
  m_cells[{cx, cy}].push_back(id);
  return id;
}

std::pair<int, int> SeamSet::Key(const CDPoint& a, const CDPoint& b) {
  const int i = m_places.Number(a.x, a.y), j = m_places.Number(b.x, b.y);
  return {std::min(i, j), std::max(i, j)};
}

void SeamSet::AddOuterSide(int group, const CDPoint& a, const CDPoint& b) {
  const auto key = Key(a, b);
  if (key.first == key.second) return;
  const auto found = m_firstGroup.find(key);
  if (found == m_firstGroup.end()) m_firstGroup[key] = group;
  else if (found->second != group) found->second = -1;
}

bool SeamSet::Shared(const CDPoint& a, const CDPoint& b) {
  const auto key = Key(a, b);
  const auto found = m_firstGroup.find(key);
  return found != m_firstGroup.end() && found->second < 0;
}

}  // namespace building_detail
