#include "boreframe/model3d/outline_rings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <unordered_map>

#include "scenecore/components/basic_kinds.h"

namespace model3d {

namespace {

/// Boundary edges of a group as pairs of dense vertex numbers, in triangle order and edge order, with the
/// point of every vertex number. Edges whose two ends are the same point are left out: the chaining would
/// discard each of them wherever it met it, and they never join a ring.
struct BoundaryEdges {
  std::vector<CGjPoint3D*> points;  ///< vertex number -> point
  std::vector<int> a, b;            ///< edge k runs from a[k] to b[k]
};

/// Per vertex number, the edges to higher-numbered vertices with the number of distinct triangles that
/// have each (vertex degrees are small, so a short list beats a hash of vertex pairs).
class EdgeOwners {
 public:
  explicit EdgeOwners(size_t vertices) : m_adj(vertices) {}
  int& Count(int a, int b) {
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    std::vector<std::pair<int, int>>& list = m_adj[static_cast<size_t>(lo)];
    for (auto& e : list)
      if (e.first == hi) return e.second;
    list.emplace_back(hi, 0);
    return list.back().second;
  }

 private:
  std::vector<std::vector<std::pair<int, int>>> m_adj;
};

BoundaryEdges CollectBoundary(const std::vector<CGjTri3D*>& group) {
  BoundaryEdges out;
  std::unordered_map<const CGjPoint3D*, int> number;
  number.reserve(group.size());
  std::vector<std::array<int, 3>> corners(group.size());
  for (size_t t = 0; t < group.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      CGjPoint3D* p = group[t]->m_pPt[k];
      const auto it = number.emplace(p, static_cast<int>(out.points.size()));
      if (it.second) out.points.push_back(p);
      corners[t][static_cast<size_t>(k)] = it.first->second;
    }
  // An edge is inner when a second triangle of the group has it (either direction).
  EdgeOwners owners(out.points.size());
  for (const std::array<int, 3>& c : corners)
    for (int e = 0; e < 3; ++e) {
      const int a = c[static_cast<size_t>(e)], b = c[static_cast<size_t>((e + 1) % 3)];
      bool seen = false;  // a triangle with a repeated corner has one edge twice: it counts once
      for (int f = 0; f < e; ++f) {
        const int u = c[static_cast<size_t>(f)], v = c[static_cast<size_t>((f + 1) % 3)];
        seen = seen || (u == a && v == b) || (u == b && v == a);
      }
      if (!seen) ++owners.Count(a, b);
    }
  for (const std::array<int, 3>& c : corners)
    for (int e = 0; e < 3; ++e) {
      const int a = c[static_cast<size_t>(e)], b = c[static_cast<size_t>((e + 1) % 3)];
      if (a == b || owners.Count(a, b) >= 2) continue;
      out.a.push_back(a);
      out.b.push_back(b);
    }
  return out;
}

/// The remaining boundary edges with, per vertex, the positions of its edges in list order and a cursor
/// before which every listed edge is used or discarded.
class EdgeChainer {
 public:
  explicit EdgeChainer(const BoundaryEdges& edges)
      : m_e(edges), m_alive(edges.a.size(), 1), m_incident(edges.points.size()), m_cursor(edges.points.size(), 0) {
    for (size_t k = 0; k < edges.a.size(); ++k) {
      m_incident[static_cast<size_t>(edges.a[k])].push_back(static_cast<int>(k));
      m_incident[static_cast<size_t>(edges.b[k])].push_back(static_cast<int>(k));
    }
  }

  /// Takes the first remaining edge. \return false when none is left.
  bool TakeFirst(int& a, int& b) {
    while (m_first < m_alive.size() && !m_alive[m_first]) ++m_first;
    if (m_first == m_alive.size()) return false;
    m_alive[m_first] = 0;
    a = m_e.a[m_first];
    b = m_e.b[m_first];
    return true;
  }

  /// One scan at the ring end `end` whose neighbour in the ring is `neighbour`: the first remaining edge
  /// touching `end` is used and its other end returned, after the edges joining `end` and `neighbour` met
  /// before it were discarded. \return -1 when no edge extends the ring (every such joining edge is then
  /// discarded).
  int Extend(int end, int neighbour) {
    const std::vector<int>& list = m_incident[static_cast<size_t>(end)];
    size_t& c = m_cursor[static_cast<size_t>(end)];
    while (c < list.size()) {
      const size_t k = static_cast<size_t>(list[c++]);
      if (!m_alive[k]) continue;
      m_alive[k] = 0;
      const int other = m_e.a[k] == end ? m_e.b[k] : m_e.a[k];
      if (other != neighbour) return other;
    }
    return -1;
  }

 private:
  const BoundaryEdges& m_e;
  std::vector<char> m_alive;
  std::vector<std::vector<int>> m_incident;
  std::vector<size_t> m_cursor;
  size_t m_first = 0;
};

}  // namespace

void ChainGroupRings(const std::vector<CGjTri3D*>& group, std::vector<std::vector<CGjPoint3D*>>& rings) {
  const BoundaryEdges edges = CollectBoundary(group);
  EdgeChainer chainer(edges);
  int a = 0, b = 0;
  while (chainer.TakeFirst(a, b)) {
    std::deque<int> ring{b, a};
    for (int back = a, before = b, next; (next = chainer.Extend(back, before)) >= 0; before = back, back = next)
      ring.push_back(next);
    for (int front = b, after = a, next; (next = chainer.Extend(front, after)) >= 0; after = front, front = next)
      ring.push_front(next);
    if (ring.size() < 3) continue;
    if (ring.front() == ring.back()) {
      ring.pop_front();
    } else {
      size_t k = 0;
      while (k + 1 < ring.size() && ring[k] != ring.back()) ++k;
      if (k + 1 == ring.size()) continue;  // an open chain
      ring.erase(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k));
      if (ring.size() <= 2) continue;
    }
    std::vector<CGjPoint3D*> out;
    out.reserve(ring.size());
    for (int v : ring) out.push_back(edges.points[static_cast<size_t>(v)]);
    rings.push_back(std::move(out));
  }
}

namespace {

/// Angle thresholds above this group by a plain scan of the pending triangles: a wide cone of normals
/// covers most cells of the normal index anyway.
constexpr double kIndexedAngleLimit = 60.0;
/// A normal whose length differs from 1 by more than this is not indexed (degenerate triangles have a
/// zero normal); such triangles are tested with every seed.
constexpr double kUnitTolerance = 1e-9;
/// Added to the squared chord bound to absorb the rounding of unit normals and of acos.
constexpr double kChordSlack2 = 1e-8;
/// A group larger than 1 / kSweepShare of the triangles left is put in list order by a sweep, not a sort.
constexpr size_t kSweepShare = 16;

/// Cell of a unit normal in the grid of side h over the normal cube [-1, 1]^3.
struct NormalCell {
  int i, j, k;
  bool operator==(const NormalCell& o) const { return i == o.i && j == o.j && k == o.k; }
};
struct NormalCellHash {
  size_t operator()(const NormalCell& c) const {
    return static_cast<size_t>(c.i) * 73856093u ^ static_cast<size_t>(c.j) * 19349663u ^
           static_cast<size_t>(c.k) * 83492791u;
  }
};

/// Splits the triangles into groups in the order the grouping rule makes them: the seed is the first
/// triangle not grouped yet, its group every later ungrouped triangle whose angle to the seed's normal is
/// below the threshold, in list order. Two unit normals within the angle lie within the chord
/// 2 sin(angle / 2) of each other, so each seed looks only at the normal-grid cells within that chord
/// (and at the triangles whose normal is not a unit vector); the angle itself is tested exactly as the
/// rule states.
void GroupByAngle(const std::vector<CGjTri3D*>& tris, double angleDeg, std::vector<std::vector<CGjTri3D*>>& groups,
                  std::vector<OldType::CGeoVector>& seeds) {
  const size_t n = tris.size();
  std::vector<std::array<double, 3>> normal(n);
  std::vector<char> unit(n, 0), taken(n, 0);
  for (size_t i = 0; i < n; ++i) {
    tris[i]->GetNormal(normal[i].data());
    const double len = std::sqrt(normal[i][0] * normal[i][0] + normal[i][1] * normal[i][1] + normal[i][2] * normal[i][2]);
    unit[i] = std::fabs(len - 1.0) <= kUnitTolerance ? 1 : 0;
  }
  auto joins = [&](const std::array<double, 3>& s, size_t i) {
    const std::array<double, 3>& m = normal[i];
    return std::acos(s[0] * m[0] + s[1] * m[1] + s[2] * m[2]) * kRadToDeg < angleDeg;
  };
  const bool indexed = angleDeg <= kIndexedAngleLimit;
  const double half = angleDeg / kRadToDeg / 2.0;
  const double chord = std::sqrt(4.0 * std::sin(half) * std::sin(half) + kChordSlack2);
  const double side = chord;
  auto cellOf = [&](double x, double y, double z) {
    return NormalCell{static_cast<int>(std::floor(x / side)), static_cast<int>(std::floor(y / side)),
                      static_cast<int>(std::floor(z / side))};
  };
  std::unordered_map<NormalCell, std::vector<size_t>, NormalCellHash> cells;
  std::vector<size_t> others;  // triangles whose normal is not a unit vector
  if (indexed)
    for (size_t i = 0; i < n; ++i) {
      if (unit[i])
        cells[cellOf(normal[i][0], normal[i][1], normal[i][2])].push_back(i);
      else
        others.push_back(i);
    }
  std::vector<size_t> candidates;
  for (size_t seed = 0; seed < n; ++seed) {
    if (taken[seed]) continue;
    taken[seed] = 1;
    const std::array<double, 3>& s = normal[seed];
    std::vector<CGjTri3D*> group{tris[seed]};
    candidates.clear();
    if (indexed && unit[seed]) {
      const NormalCell lo = cellOf(s[0] - chord, s[1] - chord, s[2] - chord);
      const NormalCell hi = cellOf(s[0] + chord, s[1] + chord, s[2] + chord);
      for (int i = lo.i; i <= hi.i; ++i)
        for (int j = lo.j; j <= hi.j; ++j)
          for (int k = lo.k; k <= hi.k; ++k) {
            const auto it = cells.find(NormalCell{i, j, k});
            if (it == cells.end()) continue;
            std::vector<size_t>& items = it->second;
            size_t kept = 0;  // grouped triangles leave the cell as it is scanned
            for (size_t e : items) {
              if (taken[e]) continue;
              items[kept++] = e;
              if (joins(s, e)) candidates.push_back(e);
            }
            items.resize(kept);
          }
      for (size_t e : others)
        if (!taken[e] && joins(s, e)) candidates.push_back(e);
      // The group in list order: sorted when small, else swept through a mark per triangle.
      if (candidates.size() * kSweepShare < n - seed) {
        std::sort(candidates.begin(), candidates.end());
      } else {
        for (size_t e : candidates) taken[e] = 2;
        candidates.clear();
        for (size_t e = seed + 1; e < n; ++e)
          if (taken[e] == 2) candidates.push_back(e);
      }
    } else {
      for (size_t e = seed + 1; e < n; ++e)
        if (!taken[e] && joins(s, e)) candidates.push_back(e);
    }
    for (size_t e : candidates) {
      taken[e] = 1;
      group.push_back(tris[e]);
    }
    groups.push_back(std::move(group));
    seeds.emplace_back(s[0], s[1], s[2]);
  }
}

}  // namespace

int FindOutlineRings(const std::vector<CGjTri3D*>& tris, bool useAngle, double angleDeg,
                     std::vector<tagOutLineRing*>& rings) {
  std::vector<CGjTri3D*> members;
  members.reserve(tris.size());
  for (CGjTri3D* t : tris)
    if (t != nullptr && t->m_pPt[0] != nullptr && t->m_pPt[1] != nullptr && t->m_pPt[2] != nullptr)
      members.push_back(t);
  std::vector<std::vector<CGjTri3D*>> groups;
  std::vector<OldType::CGeoVector> seeds;
  if (useAngle) {
    GroupByAngle(members, angleDeg, groups, seeds);
  } else if (!members.empty()) {
    groups.push_back(std::move(members));
    seeds.emplace_back();
  }
  int made = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    std::vector<std::vector<CGjPoint3D*>> groupRings;
    ChainGroupRings(groups[g], groupRings);
    for (auto& r : groupRings) {
      std::unique_ptr<tagOutLineRing> ring(new tagOutLineRing);
      ring->m_vecPt = std::move(r);
      ring->m_Normal = seeds[g];
      rings.push_back(ring.get());
      ring.release();  // the list's now
      ++made;
    }
  }
  return made;
}

}  // namespace model3d
