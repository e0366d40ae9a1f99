#pragma once
// How a solid's edges join its faces, for the suites and benchmarks that check the stratum solids a build
// hands over. No test framework is needed.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "boreframe/model3d/gj_diceng3d.h"

namespace solidedges {

/// How the solid's edges join its faces (corners compared exactly: the hand-over shares them between faces):
/// kTwoFaced when every edge joins exactly two faces in opposite directions; kTouching when the solid
/// touches itself along some edges (more faces meet there, in opposite pairs, none lying on another: a
/// stratum present in two opposite sectors round a borehole); kOverlapping when two faces meeting at an
/// edge lie on one another; kOpen when an edge is not matched by as many edges the other way.
enum EdgeJoin { kTwoFaced = 0, kTouching = 1, kOverlapping = 2, kOpen = 3 };
inline EdgeJoin JoinOf(const CGjDiCeng3D& s) {
  using Edge = std::pair<const CGjPoint3D*, const CGjPoint3D*>;
  std::map<Edge, int> edges;
  std::map<Edge, std::vector<const CGjPoint3D*>> wings;  // per undirected edge, the faces' third corners
  for (const CGjTri3D* t : s.m_vecTri) {
    for (int i = 0; i < 3; ++i) {
      const CGjPoint3D* a = t->m_pPt[i];
      const CGjPoint3D* b = t->m_pPt[(i + 1) % 3];
      if (a == b) continue;
      ++edges[{a, b}];
      wings[{std::min(a, b), std::max(a, b)}].push_back(t->m_pPt[(i + 2) % 3]);
    }
  }
  EdgeJoin join = kTwoFaced;
  for (const auto& e : edges) {
    const auto back = edges.find({e.first.second, e.first.first});
    if (back == edges.end() || back->second != e.second) return kOpen;
    if (e.second == 1) continue;
    // Faces lie on one another when they leave the edge in one direction.
    const CGjPoint3D* a = e.first.first;
    const CGjPoint3D* b = e.first.second;
    const double ex = b->GetX() - a->GetX(), ey = b->GetY() - a->GetY(), ez = b->GetZ() - a->GetZ();
    const double len2 = ex * ex + ey * ey + ez * ez;
    std::vector<std::array<double, 3>> dirs;
    for (const CGjPoint3D* c : wings[{std::min(a, b), std::max(a, b)}]) {
      const double cx = c->GetX() - a->GetX(), cy = c->GetY() - a->GetY(), cz = c->GetZ() - a->GetZ();
      const double t = (cx * ex + cy * ey + cz * ez) / len2;
      std::array<double, 3> w = {cx - t * ex, cy - t * ey, cz - t * ez};
      const double n = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
      for (double& x : w) x /= n;
      for (const auto& d : dirs)
        if (d[0] * w[0] + d[1] * w[1] + d[2] * w[2] > 1.0 - 1e-9) return kOverlapping;
      dirs.push_back(w);
    }
    join = kTouching;
  }
  return join;
}

}  // namespace solidedges
