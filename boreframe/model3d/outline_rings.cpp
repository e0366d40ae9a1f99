#include "boreframe/model3d/outline_rings.h"

#include <cmath>
#include <deque>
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

struct PairHash {
  size_t operator()(const std::pair<const void*, const void*>& k) const {
    const size_t h1 = std::hash<const void*>()(k.first);
    const size_t h2 = std::hash<const void*>()(k.second);
    return h1 ^ (h2 + 0x9e3779b97f4a7c15ULL + (h1 << 6) + (h1 >> 2));
  }
};

using EdgeKey = std::pair<const void*, const void*>;

EdgeKey KeyOf(const CGjPoint3D* p, const CGjPoint3D* q) {
  return p < q ? EdgeKey(p, q) : EdgeKey(q, p);
}

BoundaryEdges CollectBoundary(const std::vector<CGjTri3D*>& group) {
  // Number of distinct triangles of the group that have each undirected edge: an edge is inner when a
  // second triangle has it.
  std::unordered_map<EdgeKey, int, PairHash> owners;
  owners.reserve(group.size() * 3);
  for (const CGjTri3D* t : group) {
    EdgeKey keys[3];
    for (int e = 0; e < 3; ++e) {
      keys[e] = KeyOf(t->m_pPt[e], t->m_pPt[(e + 1) % 3]);
      bool seen = false;
      for (int f = 0; f < e; ++f) seen = seen || keys[f] == keys[e];
      if (!seen) ++owners[keys[e]];
    }
  }
  BoundaryEdges out;
  std::unordered_map<const CGjPoint3D*, int> number;
  auto numberOf = [&](CGjPoint3D* p) {
    const auto it = number.emplace(p, static_cast<int>(out.points.size()));
    if (it.second) out.points.push_back(p);
    return it.first->second;
  };
  for (const CGjTri3D* t : group) {
    for (int e = 0; e < 3; ++e) {
      CGjPoint3D* p = t->m_pPt[e];
      CGjPoint3D* q = t->m_pPt[(e + 1) % 3];
      if (p == q || owners[KeyOf(p, q)] >= 2) continue;
      out.a.push_back(numberOf(p));
      out.b.push_back(numberOf(q));
    }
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

int FindOutlineRings(const std::vector<CGjTri3D*>& tris, bool useAngle, double angleDeg,
                     std::vector<tagOutLineRing*>& rings) {
  std::vector<CGjTri3D*> pending;
  pending.reserve(tris.size());
  for (CGjTri3D* t : tris)
    if (t != nullptr && t->m_pPt[0] != nullptr && t->m_pPt[1] != nullptr && t->m_pPt[2] != nullptr)
      pending.push_back(t);
  int made = 0;
  std::vector<CGjTri3D*> group, rest;
  while (!pending.empty()) {
    OldType::CGeoVector seedNormal;
    group.clear();
    if (useAngle) {
      double s[3];
      pending.front()->GetNormal(s);
      seedNormal = OldType::CGeoVector(s[0], s[1], s[2]);
      group.push_back(pending.front());
      rest.clear();
      for (size_t i = 1; i < pending.size(); ++i) {
        double n[3];
        pending[i]->GetNormal(n);
        const double angle = std::acos(s[0] * n[0] + s[1] * n[1] + s[2] * n[2]) * kRadToDeg;
        (angle < angleDeg ? group : rest).push_back(pending[i]);
      }
      pending.swap(rest);
    } else {
      group.swap(pending);
      pending.clear();
    }
    std::vector<std::vector<CGjPoint3D*>> groupRings;
    ChainGroupRings(group, groupRings);
    for (auto& r : groupRings) {
      tagOutLineRing* ring = new tagOutLineRing;
      ring->m_vecPt = std::move(r);
      ring->m_Normal = seedNormal;
      rings.push_back(ring);
      ++made;
    }
  }
  return made;
}

}  // namespace model3d
