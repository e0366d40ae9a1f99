// Scattered-point Delaunay triangulation: clockwise triangles, merging of close points, the Delaunay
// property, boundary rings, crossing and recovered constraint segments, the quad-tree path, emptying, the
// insertion guard, the debug drawings, and survey-sized coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "scenecore/meshing/easy_mesh_scapt.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_model.h"
#include "widgetry/geo_vertex.h"
#include "widgetry/planar_functions.h"

// Lowers the insertion guard so that a test can make it trip.
class CKvEasyMesh_ScaPtTestAccess {
 public:
  static void SetGuardFactor(int f) { CKvEasyMesh_ScaPt::s_nGuardFactor = f; }
};

namespace {

using Tri = std::array<int, 3>;

std::vector<Tri> Triangles(const CKvEasyMesh_ScaPt& m) {
  std::vector<Tri> out;
  for (LONG i = 0; i < m.NumOfTriangels(); ++i) {
    Tri t{-1, -1, -1};
    m.Get_Triangles_Vertex(i, t[0], t[1], t[2]);
    out.push_back(t);
  }
  return out;
}

double SignedArea(const CKvEasyMesh_ScaPt& m, const Tri& t) {
  double x[3], y[3];
  for (int k = 0; k < 3; ++k) m.Get_Vertex(t[k], x[k], y[k]);
  return widgetry::area_tri(x[0], y[0], x[1], y[1], x[2], y[2]);
}

bool HasEdge(const std::vector<Tri>& tris, int a, int b) {
  for (const Tri& t : tris) {
    for (int k = 0; k < 3; ++k) {
      const int p = t[k], q = t[(k + 1) % 3];
      if ((p == a && q == b) || (p == b && q == a)) return true;
    }
  }
  return false;
}

// Every triangle clockwise and the areas adding up to the hull's: no overlap, no gap.
void ExpectValidTriangulation(const CKvEasyMesh_ScaPt& m, double hullArea) {
  double sum = 0.0;
  for (const Tri& t : Triangles(m)) {
    const double a = SignedArea(m, t);
    EXPECT_LT(a, 0.0) << t[0] << " " << t[1] << " " << t[2];
    sum += -a;
  }
  EXPECT_NEAR(sum, hullArea, 1e-6 * std::max(1.0, hullArea));
}

TEST(ScatteredDelaunay, ThreePointsAreOneClockwiseTriangle) {
  const double pts[3][2] = {{0, 0}, {4, 0}, {1, 3}};
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    CKvEasyMesh_ScaPt m;
    for (int k : order) m.Add_Vertex(pts[k][0], pts[k][1]);
    ASSERT_EQ(m.Delaunay(), 1);
    ASSERT_EQ(m.NumOfTriangels(), 1);
    EXPECT_LT(SignedArea(m, Triangles(m)[0]), 0.0);
  }
  CKvEasyMesh_ScaPt collinear;
  collinear.Add_Vertex(0, 0);
  collinear.Add_Vertex(1, 1);
  collinear.Add_Vertex(2, 2);
  EXPECT_EQ(collinear.Delaunay(), 0);
  EXPECT_EQ(collinear.NumOfTriangels(), 0);
  CKvEasyMesh_ScaPt two;
  two.Add_Vertex(0, 0);
  two.Add_Vertex(1, 0);
  EXPECT_EQ(two.Delaunay(), 0);
}

TEST(ScatteredDelaunay, VerticesMergeWithinTheTolerance) {
  CKvEasyMesh_ScaPt m;
  EXPECT_EQ(m.Add_Vertex(1.0, 1.0, 7.5), 0);
  EXPECT_EQ(m.Add_Vertex(1.0 + 0.9e-5, 1.0, 99.0), 0);  // the earlier vertex, unchanged
  EXPECT_EQ(m.Add_Vertex(1.0 + 2e-5, 1.0), 1);
  EXPECT_EQ(m.FindVertex(1.0, 1.0 + 0.5e-5), 0);
  EXPECT_EQ(m.FindVertex(3.0, 3.0), -1);
  double x = -1, y = -1, z = -1, a = -1;
  m.Get_Vertex(0, x, y, z, a);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(z, 7.5);
  EXPECT_EQ(a, 7.5);  // three-value form: attribute = elevation

  // Segment ends closer than the tolerance add nothing.
  EXPECT_EQ(m.Add_Edge_YS(5.0, 5.0, 5.0 + 0.5e-5, 5.0), -1);
  EXPECT_EQ(m.FindVertex(5.0, 5.0), -1);
  EXPECT_EQ(m.Add_Edge_YS(5.0, 5.0, 6.0, 5.0), 0);
  EXPECT_EQ(m.FindVertex(6.0, 5.0), 3);
}

TEST(ScatteredDelaunay, AccessorsIgnoreBadIndices) {
  CKvEasyMesh_ScaPt m;
  int a = 11, b = 12, c = 13;
  m.Get_Triangles_Vertex(0, a, b, c);  // no triangles yet
  m.Add_Vertex(0, 0);
  m.Add_Vertex(1, 0);
  m.Add_Vertex(0, 1);
  ASSERT_EQ(m.Delaunay(), 1);
  m.Get_Triangles_Vertex(-1, a, b, c);
  m.Get_Triangles_Vertex(m.NumOfTriangels(), a, b, c);
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 12);
  EXPECT_EQ(c, 13);
  double x = 5, y = 6;
  m.Get_Vertex(3, x, y);
  m.Get_Vertex(-1, x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  std::vector<int> ring;
  CKvEasyMesh_ScaPt().Get_OutLine(ring);
  EXPECT_TRUE(ring.empty());
}

TEST(ScatteredDelaunay, ConvexQuadrilateral) {
  CKvEasyMesh_ScaPt m;
  const double pts[4][2] = {{0, 0}, {5, 1}, {6, 4}, {1, 3}};
  for (const auto& p : pts) m.Add_Vertex(p[0], p[1]);
  ASSERT_EQ(m.Delaunay(), 1);
  const std::vector<Tri> tris = Triangles(m);
  ASSERT_EQ(tris.size(), 2u);
  ExpectValidTriangulation(m, 14.0);
  // The diagonal's triangles hold neither other corner in their circumcircles.
  for (const Tri& t : tris) {
    for (int v = 0; v < 4; ++v) {
      if (v == t[0] || v == t[1] || v == t[2]) continue;
      EXPECT_LT(CGeoVertex::IsPtIn3PCircle(pts[v][0], pts[v][1], pts[t[0]][0], pts[t[0]][1], pts[t[1]][0],
                                           pts[t[1]][1], pts[t[2]][0], pts[t[2]][1]),
                0);
    }
  }
  std::vector<int> ring;
  m.Get_OutLine(ring);
  ASSERT_EQ(ring.size(), 4u);
  const auto start = std::find(ring.begin(), ring.end(), 0);
  ASSERT_NE(start, ring.end());
  std::rotate(ring.begin(), start, ring.end());
  EXPECT_EQ(ring, (std::vector<int>{0, 1, 2, 3}));  // counter-clockwise, each corner once
}

// Points beside the line from (0, 5) to (10, 5) keep it out of the Delaunay triangulation; forcing it
// leaves a valid triangulation that contains it.
void FillForcedCase(CKvEasyMesh_ScaPt& m, double dx, double dy) {
  const double pts[][2] = {{0, 5}, {10, 5}, {5, 0}, {5, 10}, {4, 5.3}, {6, 4.7}, {2.5, 5.4}, {7.5, 4.6}};
  for (const auto& p : pts) m.Add_Vertex(p[0] + dx, p[1] + dy);
  m.Add_Edge_YS(0 + dx, 5 + dy, 10 + dx, 5 + dy);
}

TEST(ScatteredDelaunay, ConstraintIsRecovered) {
  CKvEasyMesh_ScaPt plain;
  const double pts[][2] = {{0, 5}, {10, 5}, {5, 0}, {5, 10}, {4, 5.3}, {6, 4.7}, {2.5, 5.4}, {7.5, 4.6}};
  for (const auto& p : pts) plain.Add_Vertex(p[0], p[1]);
  ASSERT_EQ(plain.Delaunay(), 1);
  EXPECT_FALSE(HasEdge(Triangles(plain), 0, 1));

  CKvEasyMesh_ScaPt m;
  FillForcedCase(m, 0, 0);
  ASSERT_EQ(m.Delaunay(), 1);
  const std::vector<Tri> tris = Triangles(m);
  ExpectValidTriangulation(m, 50.0);
  EXPECT_EQ(tris.size(), 2u * 8 - 2 - 4);  // every point is a vertex
  // The segment passes (2.5, 5.4)..(7.5, 4.6) on their sides: it is a chain of edges through none of them,
  // so it is one edge.
  EXPECT_TRUE(HasEdge(tris, 0, 1));
}

TEST(ScatteredDelaunay, ConstraintAlreadyAnEdgeChangesNothing) {
  CKvEasyMesh_ScaPt plain, constrained;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(0.0, 50.0);
  for (int i = 0; i < 40; ++i) {
    const double x = u(gen), y = u(gen);
    plain.Add_Vertex(x, y);
    constrained.Add_Vertex(x, y);
  }
  ASSERT_EQ(plain.Delaunay(), 1);
  const std::vector<Tri> before = Triangles(plain);
  const Tri& t = before[before.size() / 2];
  double x1, y1, x2, y2;
  plain.Get_Vertex(t[0], x1, y1);
  plain.Get_Vertex(t[1], x2, y2);
  constrained.Add_Edge_YS(x1, y1, x2, y2);
  ASSERT_EQ(constrained.Delaunay(), 1);
  EXPECT_EQ(Triangles(constrained), before);
}

TEST(ScatteredDelaunay, CrossingSegmentsMeetAtANewVertex) {
  CKvEasyMesh_ScaPt m;
  // Points just beside both diagonals keep the half-diagonals out of the plain triangulation.
  for (const auto& p : {std::pair{2.6, 2.4}, std::pair{7.4, 7.6}, std::pair{2.4, 7.6}, std::pair{7.6, 2.4}})
    m.Add_Vertex(p.first, p.second);
  ASSERT_EQ(m.Add_Edge_YS(0.0, 0.0, 0.0, 10.0, 10.0, 10.0), 0);  // elevations 0 and 10
  ASSERT_EQ(m.Add_Edge_YS(0.0, 10.0, 10.0, 0.0, 4.0), 1);        // elevation 4 at both ends
  ASSERT_EQ(m.Delaunay(), 1);
  // Vertices 4..7 are the segment ends; the crossing becomes vertex 8.
  double x, y, z, a;
  m.Get_Vertex(8, x, y, z, a);
  EXPECT_NEAR(x, 5.0, 1e-5);
  EXPECT_NEAR(y, 5.0, 1e-5);
  EXPECT_NEAR(z, 5.0, 1e-5);  // halfway from 0 to 10 along the first segment
  EXPECT_NEAR(a, 5.0, 1e-5);
  const std::vector<Tri> tris = Triangles(m);
  ExpectValidTriangulation(m, 100.0);
  for (int end = 4; end < 8; ++end) EXPECT_TRUE(HasEdge(tris, end, 8)) << end;
}

TEST(ScatteredDelaunay, QuadTreeAndListGiveTheSameMesh) {
  CKvEasyMesh_ScaPt list, tree;
  tree.CreateQuadTree(0.0, 0.0, 200.0, 100.0);
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> ux(0.0, 200.0), uy(0.0, 100.0);
  for (int i = 0; i < 300; ++i) {
    const double x = ux(gen), y = uy(gen);
    EXPECT_EQ(list.Add_Vertex(x, y, i), tree.Add_Vertex(x, y, i));
    EXPECT_EQ(list.Add_Vertex(x + 1e-6, y), tree.Add_Vertex(x + 1e-6, y));  // merged in both
  }
  for (int i = 0; i < 6; ++i) {
    const double x1 = ux(gen), y1 = uy(gen), x2 = ux(gen), y2 = uy(gen);
    EXPECT_EQ(list.Add_Edge_YS(x1, y1, x2, y2), tree.Add_Edge_YS(x1, y1, x2, y2));
  }
  ASSERT_EQ(list.Delaunay(), 1);
  ASSERT_EQ(tree.Delaunay(), 1);
  EXPECT_EQ(Triangles(list), Triangles(tree));
}

TEST(ScatteredDelaunay, ClearAllEmptiesTheQuadTree) {
  CKvEasyMesh_ScaPt m;
  m.CreateQuadTree(0.0, 0.0, 10.0, 10.0);
  for (int i = 0; i < 5; ++i) m.Add_Vertex(i, i);
  m.ClearAll();
  // No vertex of the earlier filling is found again; the tree keeps working for the new one.
  EXPECT_EQ(m.FindVertex(3.0, 3.0), -1);
  EXPECT_EQ(m.Add_Vertex(3.0, 3.0), 0);
  EXPECT_EQ(m.Add_Vertex(0.0, 5.0), 1);
  EXPECT_EQ(m.Add_Vertex(3.0, 3.0), 0);
  EXPECT_EQ(m.Add_Vertex(5.0, 0.0), 2);
  ASSERT_EQ(m.Delaunay(), 1);
  EXPECT_EQ(m.NumOfTriangels(), 1);
}

// Points on a line with one beside it: the circles of the triangles that join the one to the others reach
// far past the super-triangle. Wherever that one lies (just off the line, well off it, in the middle or
// at an end) and whatever the order, the result is whole: every vertex a corner, the hull covered once;
// points all on one line are no triangulation.
TEST(ScatteredDelaunay, NearlyCollinearPointsTriangulateWhole) {
  struct Case {
    const char* what;
    double offX, offY;
    bool reversed;
  };
  const Case cases[] = {
      {"1e-4 off the middle", 99.5, 1e-4, false},   {"1e-4 off the middle, read backwards", 99.5, 1e-4, true},
      {"well off the middle", 99.5, 10.0, false},    {"1e-4 off beside the first", -0.5, -1e-4, false},
      {"far off the end", 300.0, 50.0, false},       {"1e-4 off the end", 199.0, 1e-4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 200; ++i) pts.emplace_back(1000.0 + i, 500.0 + 0.5 * i);
    pts.emplace_back(1000.0 + c.offX, 500.0 + 0.5 * c.offX + c.offY);
    if (c.reversed) std::reverse(pts.begin(), pts.end());
    CKvEasyMesh_ScaPt m;
    for (const auto& p : pts) m.Add_Vertex(p.first, p.second);
    ASSERT_EQ(m.Delaunay(), 1);
    const std::vector<Tri> tris = Triangles(m);
    std::set<int> corners;
    for (const Tri& t : tris) corners.insert(t.begin(), t.end());
    EXPECT_EQ(corners.size(), pts.size());
    EXPECT_EQ(tris.size(), 199u);
    // The hull is the triangle of the line's ends and the point beside it.
    double hull = 0.0;
    if (c.offX >= 0.0 && c.offX <= 199.0) {
      hull = std::fabs(widgetry::area_tri(1000.0, 500.0, 1199.0, 599.5, 1000.0 + c.offX, 500.0 + 0.5 * c.offX + c.offY));
    } else {
      hull = std::fabs(widgetry::area_tri(c.offX < 0 ? 1199.0 : 1000.0, c.offX < 0 ? 599.5 : 500.0, c.offX < 0 ? 1000.0 : 1199.0,
                                          c.offX < 0 ? 500.0 : 599.5, 1000.0 + c.offX, 500.0 + 0.5 * c.offX + c.offY));
    }
    ExpectValidTriangulation(m, hull);
  }
  CKvEasyMesh_ScaPt line;
  for (int i = 0; i < 200; ++i) line.Add_Vertex(i, 2.0 * i);
  EXPECT_EQ(line.Delaunay(), 0);
  EXPECT_EQ(line.NumOfTriangels(), 0);
}

TEST(ScatteredDelaunay, TrippedGuardReportsFailure) {
  CKvEasyMesh_ScaPtTestAccess::SetGuardFactor(1);
  CKvEasyMesh_ScaPt m;
  for (int i = 0; i < 6; ++i) m.Add_Vertex(i, (i * i) % 7);
  const int result = m.Delaunay();
  CKvEasyMesh_ScaPtTestAccess::SetGuardFactor(CKvEasyMesh_ScaPt::kTriangleGuardFactor);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(m.NumOfTriangels(), 0);
  EXPECT_EQ(m.Delaunay(), 1);  // the normal guard lets every vertex in
}

struct ShownDrawings {
  int calls = 0;
  bool chainColours = false;
};
ShownDrawings g_shown;

int RecordShow(DXF* d, int, int) {
  ++g_shown.calls;
  bool left = false, right = false;
  for (ACAD_ENTITY* e : d->GetEntities()) {
    left = left || e->m_nColor == 5;
    right = right || e->m_nColor == 6;
  }
  g_shown.chainColours = left && right;
  return 1;
}

TEST(ScatteredDelaunay, DebugDrawingsGoToTheViewer) {
  g_shown = ShownDrawings();
  const ShowDxfHook previous = SetShowDxfHook(RecordShow);
  CKvEasyMesh_ScaPt m;
  FillForcedCase(m, 0, 0);
  CKvEasyMesh_ScaPt::m_bDebugDxf = 1;
  ASSERT_EQ(m.Delaunay(), 1);
  CKvEasyMesh_ScaPt::m_bDebugDxf = 0;
  EXPECT_GT(g_shown.calls, 2);
  EXPECT_TRUE(g_shown.chainColours);  // the last view shows both chains

  CBase_SGT drawing;
  drawing.New_MemDxf();
  m.DrawJieGuo(&drawing);
  // Three edges per triangle, then a circle per vertex and a line per segment.
  const int expected = 3 * static_cast<int>(m.NumOfTriangels()) + 8 + 1;
  EXPECT_EQ(drawing.GetEntityCount(), expected);
  EXPECT_EQ(drawing.GetEntity(expected - 1)->m_nColor, 2);
  CDXF_3D spatial;
  m.DrawTiaoJian(&spatial);
  EXPECT_EQ(spatial.GetEntityCount(), 9);

  const int before = g_shown.calls;
  m.ShowJieGuo();
  m.ShowTiaoJian();
  EXPECT_EQ(g_shown.calls, before + 2);
  SetShowDxfHook(previous);
}

// The same filling moved by survey-sized offsets gives the same triangles, and every caller's point comes
// back exactly.
// Generated sites of hundreds of points (scattered, clustered, on a lattice full of four points on one
// circle, at survey coordinates): no point lies inside a triangle's circumcircle beyond rounding, judged
// in long double from the points themselves; no two triangles run an edge the same way, and their areas
// add up to no more than the points' hull (the super-triangle may cost slivers along the hull).
TEST(ScatteredDelaunay, GeneratedSitesAreDelaunayAndCoverTheirHull) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int layout = static_cast<int>(seed % 3), n = 150 + static_cast<int>(seed) * 20;
    const double ox = seed % 2 ? 512000.0 : 0.0, oy = seed % 2 ? 3012000.0 : 0.0;
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
      double x, y;
      if (layout == 0) {
        x = 300.0 * u(gen), y = 200.0 * u(gen);
      } else if (layout == 1) {
        const double cx = 50.0 * (i / 9 % 6), cy = 50.0 * (i / 54);
        x = cx + 6.0 * u(gen), y = cy + 6.0 * u(gen);
      } else {
        x = 5.0 * (i % 19), y = 5.0 * (i / 19);
      }
      pts.emplace_back(ox + x, oy + y);
    }
    CKvEasyMesh_ScaPt m;
    for (const auto& p : pts) m.Add_Vertex(p.first, p.second);
    ASSERT_EQ(m.Delaunay(), 1);
    std::vector<std::array<long double, 2>> v(static_cast<size_t>(m.NumOfTriangels() > 0 ? pts.size() : 0));
    for (size_t i = 0; i < v.size(); ++i) {
      double x = 0, y = 0;
      m.Get_Vertex(static_cast<LONG>(i), x, y);
      v[i] = {static_cast<long double>(x) - ox, static_cast<long double>(y) - oy};
    }
    auto orient = [&](int a, int b, int c) {
      return (v[b][0] - v[a][0]) * (v[c][1] - v[a][1]) - (v[b][1] - v[a][1]) * (v[c][0] - v[a][0]);
    };
    long double area = 0.0L;
    std::set<std::pair<int, int>> runs;
    for (const Tri& t : Triangles(m)) {
      for (int k = 0; k < 3; ++k) ASSERT_TRUE(runs.insert({t[k], t[(k + 1) % 3]}).second) << "an edge run twice the same way";
      const long double o = -orient(t[0], t[1], t[2]);  // clockwise
      ASSERT_GT(o, 0.0L);
      area += o / 2.0L;
      for (size_t q = 0; q < v.size(); ++q) {
        long double d[3][2];
        for (int k = 0; k < 3; ++k) d[k][0] = v[static_cast<size_t>(t[k])][0] - v[q][0], d[k][1] = v[static_cast<size_t>(t[k])][1] - v[q][1];
        auto lift = [&](int k) { return d[k][0] * d[k][0] + d[k][1] * d[k][1]; };
        // Positive when q lies inside the circle of the anticlockwise corners 0, 2, 1.
        const long double in = lift(0) * (d[2][0] * d[1][1] - d[2][1] * d[1][0]) -
                               lift(2) * (d[0][0] * d[1][1] - d[0][1] * d[1][0]) +
                               lift(1) * (d[0][0] * d[2][1] - d[0][1] * d[2][0]);
        ASSERT_LE(in, 1e-9L * o * (lift(0) + lift(1) + lift(2))) << "point " << q << " inside a triangle's circle";
      }
    }
    // The hull by a monotone chain over the points.
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<size_t> hull;
    for (int pass = 0; pass < 2; ++pass) {
      const size_t start = hull.size();
      for (size_t i : order) {
        while (hull.size() >= start + 2 && orient(static_cast<int>(hull[hull.size() - 2]), static_cast<int>(hull.back()), static_cast<int>(i)) <= 0.0L) hull.pop_back();
        hull.push_back(i);
      }
      hull.pop_back();
      std::reverse(order.begin(), order.end());
    }
    long double hullArea = 0.0L;
    for (size_t i = 1; i + 1 < hull.size(); ++i)
      hullArea += orient(static_cast<int>(hull[0]), static_cast<int>(hull[i]), static_cast<int>(hull[i + 1])) / 2.0L;
    EXPECT_LE(area, hullArea * (1.0L + 1e-9L));
    EXPECT_GT(area, 0.9L * hullArea);
  }
}

TEST(ScatteredDelaunay, SurveyCoordinatesMeshLikeSmallOnes) {
  const double dx = 3.5e6, dy = 4.2e5;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(0.0, 100.0);
  std::vector<std::pair<double, double>> pts{{0.0, 0.0}};
  for (int i = 0; i < 200; ++i) pts.emplace_back(u(gen), u(gen));
  for (bool constrained : {false, true}) {
    CKvEasyMesh_ScaPt small, far;
    for (const auto& p : pts) {
      small.Add_Vertex(p.first, p.second);
      far.Add_Vertex(p.first + dx, p.second + dy);
    }
    if (constrained) {
      small.Add_Edge_YS(10.0, 20.0, 90.0, 70.0);
      far.Add_Edge_YS(10.0 + dx, 20.0 + dy, 90.0 + dx, 70.0 + dy);
      small.Add_Edge_YS(10.0, 80.0, 80.0, 15.0);
      far.Add_Edge_YS(10.0 + dx, 80.0 + dy, 80.0 + dx, 15.0 + dy);
    }
    ASSERT_EQ(small.Delaunay(), 1);
    ASSERT_EQ(far.Delaunay(), 1);
    EXPECT_EQ(Triangles(small), Triangles(far)) << constrained;
    for (size_t i = 0; i < pts.size(); ++i) {
      double x = 0, y = 0;
      far.Get_Vertex(static_cast<LONG>(i), x, y);
      EXPECT_EQ(x, pts[i].first + dx);
      EXPECT_EQ(y, pts[i].second + dy);
    }
  }
  // A far filling with a segment the triangulation must recover.
  CKvEasyMesh_ScaPt m;
  FillForcedCase(m, dx, dy);
  ASSERT_EQ(m.Delaunay(), 1);
  EXPECT_TRUE(HasEdge(Triangles(m), 0, 1));
  ExpectValidTriangulation(m, 50.0);
}

}  // namespace
