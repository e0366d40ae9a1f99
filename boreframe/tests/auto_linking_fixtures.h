#pragma once
// Helpers of the automatic-linking suites: small synthetic sites, the project's state as text, and checks
// of the linking triangles, edges and outline that hold for every successful run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/building/linking_outline.h"
#include "geo_fixtures.h"
#include "linking_fixtures.h"
#include "scenecore/meshing/easy_mesh_scapt.h"

namespace autolink {

/// A borehole of a site: plan position, collar, linking switch.
struct SiteHole {
  double x, y, collar;
  int link = 1;
};

/// A project whose outline search can be made to find nothing (the last row of the failure table).
class Project : public linktest::Project {
 public:
  bool m_bNoRings = false;
  void FormOutLine(const std::vector<tagGeoTriZK*>& tris, std::vector<tagGeoOutLineZK*>& rings) const override {
    if (!m_bNoRings) CKvGeoInfoBase::FormOutLine(tris, rings);
  }
};

/// Three strata (main 1, main 2, and sub 3-1 whose main stratum is missing, so the run renumbers it) and one
/// borehole per site hole with a layer of each stratum (2, 3 and 3 metres). The project starts with one
/// linking triangle and edge of an earlier run, an outline of one vertex, and the linked flag 0.
inline void Fill(Project& p, const std::vector<SiteHole>& holes) {
  p.AddStratum(1, 0, 0);
  p.AddStratum(2, 0, 0);
  p.AddStratum(3, 1, 0);
  for (const SiteHole& h : holes) {
    const int b = p.AddBorehole(h.x, h.y, h.collar, {{0, h.collar - 2}, {1, h.collar - 5}, {2, h.collar - 8}});
    p.m_vecZuanKong[static_cast<size_t>(b)]->m_bLink = h.link;
  }
  p.m_vecEdgeZK.push_back(new tagGeoEdgeZK(0, 1));
  p.m_vecEdgeZK.back()->vecTri.push_back(0);
  p.m_cOutline.AddVertex(CGeoVertex(1.0, 2.0, 3.0));
}

/// Everything the project writes to its model file.
inline std::string State(CKvGeoInfoBase& p) {
  return geotest::WriteText([&](FILE* f) { p.Save_Data(f); });
}

/// Each stratum's three layer numbers and their saved copies.
inline std::vector<std::vector<int>> Numbers(const CKvGeoInfoBase& p) {
  std::vector<std::vector<int>> n;
  for (const CKvGeoDiCeng* s : p.m_vecDiCeng) n.push_back({s->m_nZCBH, s->m_nYCBH, s->m_nCYCBH});
  return n;
}

inline double Area(const CKvGeoInfoBase& p, const tagGeoTriZK& t) {
  const CKvGeoZuanKong* a = p.m_vecZuanKong[static_cast<size_t>(t.nZK[0])];
  const CKvGeoZuanKong* b = p.m_vecZuanKong[static_cast<size_t>(t.nZK[1])];
  const CKvGeoZuanKong* c = p.m_vecZuanKong[static_cast<size_t>(t.nZK[2])];
  return ((b->m_dX - a->m_dX) * (c->m_dY - a->m_dY) - (c->m_dX - a->m_dX) * (b->m_dY - a->m_dY)) / 2.0;
}

/// The triangles as "b0 b1 b2".
inline std::vector<std::string> Triangles(const CKvGeoInfoBase& p) {
  std::vector<std::string> out;
  for (const tagGeoTriZK* t : p.m_vecTriZK)
    out.push_back(std::to_string(t->nZK[0]) + " " + std::to_string(t->nZK[1]) + " " + std::to_string(t->nZK[2]));
  return out;
}

/// The triangles a run over these linking boreholes (in list order) must give, each in the reverse of the
/// triangulator's order, with `keep` choosing among the triangulator's triangles (empty: all). The
/// triangulator is run on its own here and the map is built by the position each borehole gets.
inline std::vector<std::string> ExpectedTriangles(const CKvGeoInfoBase& p, const std::vector<int>& keep = {}) {
  CKvEasyMesh_ScaPt mesh;
  std::vector<int> map;
  for (size_t i = 0; i < p.m_vecZuanKong.size(); ++i) {
    const CKvGeoZuanKong* zk = p.m_vecZuanKong[i];
    if (zk->m_bLink == 0) continue;
    if (mesh.FindVertex(zk->m_dX, zk->m_dY) >= 0) continue;
    mesh.Add_Vertex(zk->m_dX, zk->m_dY);
    map.push_back(static_cast<int>(i));
  }
  std::vector<std::string> out;
  mesh.Delaunay();
  for (int t = 0; t < mesh.NumOfTriangels(); ++t) {
    if (!keep.empty() && keep[static_cast<size_t>(t)] == 0) continue;
    int a = -1, b = -1, c = -1;
    mesh.Get_Triangles_Vertex(t, a, b, c);
    out.push_back(std::to_string(map[static_cast<size_t>(c)]) + " " + std::to_string(map[static_cast<size_t>(b)]) +
                  " " + std::to_string(map[static_cast<size_t>(a)]));
  }
  return out;
}

/// What every successful run leaves, checked against the triangles:
/// - every linking triangle runs counter-clockwise;
/// - every side of every triangle is exactly one edge, and every edge lists exactly the triangles that have
///   it, in ascending order; a new edge keeps the direction of the side that made it (the first triangle's);
/// - every main prism is listed by exactly one triangle and every pair names a main prism.
inline void ExpectConsistentRecords(const CKvGeoInfoBase& p) {
  for (size_t i = 0; i < p.m_vecTriZK.size(); ++i) EXPECT_GT(Area(p, *p.m_vecTriZK[i]), 0.0) << "triangle " << i;
  std::set<std::pair<int, int>> seenEdges;
  for (size_t e = 0; e < p.m_vecEdgeZK.size(); ++e) {
    const tagGeoEdgeZK* edge = p.m_vecEdgeZK[e];
    const int a = edge->nZK[0], b = edge->nZK[1];
    EXPECT_TRUE(seenEdges.insert({std::min(a, b), std::max(a, b)}).second) << "edge " << e << " twice";
    std::vector<int> having;
    for (size_t t = 0; t < p.m_vecTriZK.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const int c = p.m_vecTriZK[t]->nZK[k], d = p.m_vecTriZK[t]->nZK[(k + 1) % 3];
        if ((c == a && d == b) || (c == b && d == a)) having.push_back(static_cast<int>(t));
      }
    EXPECT_EQ(having, std::vector<int>(edge->vecTri.begin(), edge->vecTri.end())) << "edge " << e;
    ASSERT_FALSE(edge->vecTri.empty());
    const tagGeoTriZK* first = p.m_vecTriZK[static_cast<size_t>(edge->vecTri[0])];
    bool sameDirection = false;
    for (int k = 0; k < 3; ++k) sameDirection = sameDirection || (first->nZK[k] == a && first->nZK[(k + 1) % 3] == b);
    EXPECT_TRUE(sameDirection) << "edge " << e;
  }
  const size_t sides = 3 * p.m_vecTriZK.size();
  size_t listed = 0;
  for (const tagGeoEdgeZK* e : p.m_vecEdgeZK) listed += e->vecTri.size();
  EXPECT_EQ(sides, listed);

  std::set<std::pair<int, int>> pairs;
  for (const tagGeoTriZK* t : p.m_vecTriZK)
    for (const auto& pr : t->vecPrism) {
      ASSERT_GE(pr.first, 0);
      ASSERT_LT(pr.first, static_cast<int>(p.m_vecDiCeng.size()));
      EXPECT_LT(pr.second, static_cast<int>(p.m_vecDiCeng[static_cast<size_t>(pr.first)]->m_vecPrism.size()));
      EXPECT_TRUE(pairs.insert(pr).second) << "pair listed twice";
    }
  size_t prisms = 0;
  for (const CKvGeoDiCeng* s : p.m_vecDiCeng) prisms += s->m_vecPrism.size();
  EXPECT_EQ(prisms, pairs.size());
  EXPECT_GT(prisms, 0u);
}

/// The borehole standing at each outline vertex with its collar as z (-1 when none).
inline std::vector<int> OutlineBoreholes(const CKvGeoInfoBase& p) {
  std::vector<int> out;
  for (const CGeoVertex& v : p.m_cOutline.GetVertices()) {
    int found = -1;
    for (size_t i = 0; i < p.m_vecZuanKong.size() && found < 0; ++i) {
      const CKvGeoZuanKong* zk = p.m_vecZuanKong[i];
      if (zk->m_dX == v.x && zk->m_dY == v.y && zk->m_dLevel == v.z) found = static_cast<int>(i);
    }
    out.push_back(found);
  }
  return out;
}

/// The outline of a run whose kept triangles have one boundary (it may pass a borehole twice where two
/// triangles touch at a corner): every boundary side once, starting at the first borehole a of the first
/// boundary side (a, b) of the lowest triangle that has one and walking the boundary against the
/// triangles' direction, so that it ends at b and runs clockwise.
inline void ExpectOutlineRing(const CKvGeoInfoBase& p) {
  auto sideCount = [&](int a, int b) {
    int n = 0;
    for (const tagGeoTriZK* t : p.m_vecTriZK)
      for (int k = 0; k < 3; ++k) {
        const int c = t->nZK[k], d = t->nZK[(k + 1) % 3];
        n += ((c == a && d == b) || (c == b && d == a)) ? 1 : 0;
      }
    return n;
  };
  int a = -1, b = -1;
  for (size_t t = 0; t < p.m_vecTriZK.size() && a < 0; ++t)
    for (int k = 0; k < 3 && a < 0; ++k) {
      const int c = p.m_vecTriZK[t]->nZK[k], d = p.m_vecTriZK[t]->nZK[(k + 1) % 3];
      if (sideCount(c, d) == 1) {
        a = c;
        b = d;
      }
    }
  const std::vector<int> ring = OutlineBoreholes(p);
  ASSERT_GE(ring.size(), 3u);
  EXPECT_EQ(a, ring.front());
  EXPECT_EQ(b, ring.back());
  std::set<int> boundary;
  size_t boundarySides = 0;
  for (const tagGeoTriZK* t : p.m_vecTriZK)
    for (int k = 0; k < 3; ++k)
      if (sideCount(t->nZK[k], t->nZK[(k + 1) % 3]) == 1) {
        boundary.insert(t->nZK[k]);
        ++boundarySides;
      }
  EXPECT_EQ(boundary, std::set<int>(ring.begin(), ring.end()));
  EXPECT_EQ(boundarySides, ring.size());
  for (size_t i = 0; i < ring.size(); ++i)
    EXPECT_EQ(1, sideCount(ring[i], ring[(i + 1) % ring.size()])) << "outline side " << i;
  EXPECT_LT(p.m_cOutline.Area(), 0.0);
}

}  // namespace autolink
