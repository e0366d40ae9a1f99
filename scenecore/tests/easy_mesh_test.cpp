// The quality mesher of polygons with a spacing: boundary division (uniform and graded), removal of the
// outside and of holes, element and node counts of a valid triangulation, the readers' clamping, relaxation
// and smoothing, the refused inputs, and survey-sized coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "scenecore/meshing/easy_mesh.h"
#include "widgetry/geo_polygon.h"

namespace {

CGeoPolygon Polygon(const std::vector<std::pair<double, double>>& pts, double dx = 0, double dy = 0) {
  CGeoPolygon p;
  for (const auto& v : pts) p.AddVertex(CGeoVertex(v.first + dx, v.second + dy, 0.0));
  return p;
}

struct Element {
  int i, j, k;
  double x[3], y[3];
};

std::vector<Element> MeshElements(const CKvEasyMesh& m) {
  std::vector<Element> out;
  for (int e = 0; e < m.Get_Triangle_Num(); ++e) {
    Element el{};
    if (m.Get_Triangle_Value(e, el.i, el.j, el.k) != 0) continue;
    m.Get_Triangle_Value(e, el.x[0], el.y[0], el.x[1], el.y[1], el.x[2], el.y[2]);
    out.push_back(el);
  }
  return out;
}

double Area(const Element& e) {
  return ((e.x[1] - e.x[0]) * (e.y[2] - e.y[0]) - (e.x[2] - e.x[0]) * (e.y[1] - e.y[0])) / 2;
}

// Every element in the mesh counter-clockwise, none touching the enclosing corners, the areas adding up to
// the domain's, and Euler's count for a triangulated disc with holes: elements = 2 V - B - 2 + 2 holes.
void ExpectValidMesh(const CKvEasyMesh& m, double domainArea, int holes = 0) {
  const std::vector<Element> elems = MeshElements(m);
  double sum = 0.0;
  std::set<int> nodes;
  std::map<std::pair<int, int>, int> edgeUses;
  for (const Element& e : elems) {
    EXPECT_GT(Area(e), 0.0);
    EXPECT_GT(std::min({e.i, e.j, e.k}), 2);
    sum += Area(e);
    for (int v : {e.i, e.j, e.k}) nodes.insert(v);
    const int v[3] = {e.i, e.j, e.k};
    for (int l = 0; l < 3; ++l) ++edgeUses[{std::min(v[l], v[(l + 1) % 3]), std::max(v[l], v[(l + 1) % 3])}];
  }
  EXPECT_NEAR(sum, domainArea, 1e-9 * std::max(1.0, domainArea));
  int boundaryEdges = 0;
  for (const auto& [edge, uses] : edgeUses) {
    EXPECT_LE(uses, 2);
    if (uses == 1) ++boundaryEdges;
  }
  const int V = static_cast<int>(nodes.size()), B = boundaryEdges;
  EXPECT_EQ(static_cast<int>(elems.size()), 2 * V - B - 2 + 2 * holes);
}

TEST(EasyMesh, UnitSquareWithSpacingHalf) {
  CKvEasyMesh m;
  m.Add_PolyGon(Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 0.5, 1);
  ASSERT_EQ(m.PouFen(), 1);
  // Nodes 0..2 are the enclosing corners; then each corner and the midpoint of its side, in chain order.
  const double boundary[8][2] = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}};
  ASSERT_GE(m.Get_Node_Num(), 11);
  for (int n = 0; n < 3; ++n) {
    double x, y;
    EXPECT_EQ(m.Get_Node_Value(n, x, y), -1);
  }
  for (int n = 0; n < 8; ++n) {
    double x = -9, y = -9;
    EXPECT_EQ(m.Get_Node_Value(3 + n, x, y), 1);
    EXPECT_NEAR(x, boundary[n][0], 1e-12) << n;
    EXPECT_NEAR(y, boundary[n][1], 1e-12) << n;
  }
  for (int e = 0; e < m.Get_Triangle_Num(); ++e) {
    int i, j, k;
    double x[3], y[3];
    const int mark = m.Get_Triangle_Value(e, i, j, k);
    m.Get_Triangle_Value(e, x[0], y[0], x[1], y[1], x[2], y[2]);
    const bool inside = std::all_of(x, x + 3, [](double v) { return v >= 0 && v <= 1; }) &&
                        std::all_of(y, y + 3, [](double v) { return v >= 0 && v <= 1; });
    if (std::min({i, j, k}) <= 2) {
      EXPECT_EQ(mark, -1);
    }
    if (mark == 0) {
      EXPECT_TRUE(inside);
    }
  }
  ExpectValidMesh(m, 1.0);
  // Interior nodes were added: the eight boundary nodes alone are too coarse for spacing 0.5.
  EXPECT_GT(m.Get_Node_Num(), 11);
}

TEST(EasyMesh, GradedDivisionOfASegment) {
  struct Case {
    double f0, f1;
    double at[4];
  };
  for (const Case& c : {Case{0.2, 0.6, {0.2, 0.5, 0.9, 1.4}}, Case{0.6, 0.2, {0.6, 1.1, 1.5, 1.8}}}) {
    CKvEasyMesh m;
    m.Add_Point(0, 0, c.f0, 2);
    m.Add_Point(2, 0, c.f1, 2);
    m.Add_Seg(0, 1, 3);
    ASSERT_EQ(m.PouFen(), 1);
    ASSERT_EQ(m.Get_Node_Num(), 3 + 6);  // an open chain: its two ends and four division points
    double x, y;
    EXPECT_EQ(m.Get_Node_Value(3, x, y), 2);
    EXPECT_EQ(x, 0.0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(m.Get_Node_Value(4 + k, x, y), 3);  // division points carry the segment's mark
      EXPECT_NEAR(x, c.at[k], 1e-12) << k;
      EXPECT_EQ(y, 0.0);
    }
    EXPECT_EQ(m.Get_Node_Value(8, x, y), 2);
    EXPECT_EQ(x, 2.0);
    EXPECT_TRUE(MeshElements(m).empty());  // nothing encloses an area
  }
}

TEST(EasyMesh, SecondPolygonIsAHole) {
  CKvEasyMesh m;
  m.Add_PolyGon(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), 0.5, 1);
  m.Add_PolyGon(Polygon({{1, 1}, {1, 3}, {3, 3}, {3, 1}}), 0.5, 1);  // clockwise
  ASSERT_EQ(m.PouFen(), 1);
  ExpectValidMesh(m, 12.0, 1);
  for (const Element& e : MeshElements(m)) {
    const double cx = (e.x[0] + e.x[1] + e.x[2]) / 3, cy = (e.y[0] + e.y[1] + e.y[2]) / 3;
    EXPECT_FALSE(cx > 1 && cx < 3 && cy > 1 && cy < 3);
  }
}

TEST(EasyMesh, ReadersClampTheIndex) {
  CKvEasyMesh m;
  int i = -7, j = -7, k = -7;
  EXPECT_EQ(m.Get_Triangle_Value(0, i, j, k), -1);  // nothing meshed: outputs untouched
  EXPECT_EQ(i, -7);
  m.Add_PolyGon(Polygon({{0, 0}, {1, 0}, {0, 1}}), 2.0, 1);
  ASSERT_EQ(m.PouFen(), 1);
  // A triangle: its three corners and the enclosing ones; nothing to add for so large a spacing.
  EXPECT_EQ(m.Get_Node_Num(), 6);
  for (int n = 0; n < 3; ++n) {
    double x, y;
    EXPECT_EQ(m.Get_Node_Value(n, x, y), -1);
  }
  double x = 5, y = 5;
  EXPECT_EQ(m.Get_Node_Value(6, x, y), -1);
  EXPECT_EQ(x, 5);
  int a[3], b[3];
  m.Get_Triangle_Value(-5, a[0], a[1], a[2]);
  m.Get_Triangle_Value(0, b[0], b[1], b[2]);
  EXPECT_TRUE(std::equal(a, a + 3, b));
  m.Get_Triangle_Value(m.Get_Triangle_Num() + 3, a[0], a[1], a[2]);
  m.Get_Triangle_Value(m.Get_Triangle_Num() - 1, b[0], b[1], b[2]);
  EXPECT_TRUE(std::equal(a, a + 3, b));
  ExpectValidMesh(m, 0.5);
}

// Degrees of the interior nodes (mark 0), from the elements in the mesh.
std::map<int, int> InteriorDegrees(const CKvEasyMesh& m) {
  std::set<std::pair<int, int>> edges;
  for (const Element& e : MeshElements(m)) {
    const int v[3] = {e.i, e.j, e.k};
    for (int l = 0; l < 3; ++l) edges.insert({std::min(v[l], v[(l + 1) % 3]), std::max(v[l], v[(l + 1) % 3])});
  }
  std::map<int, int> degree;
  for (const auto& [a, b] : edges) {
    double x, y;
    if (m.Get_Node_Value(a, x, y) == 0) ++degree[a];
    if (m.Get_Node_Value(b, x, y) == 0) ++degree[b];
  }
  return degree;
}

TEST(EasyMesh, RelaxAndSmooth) {
  const CGeoPolygon outline = Polygon({{0, 0}, {6, 0}, {6, 2}, {3, 5}, {0, 2}});
  CKvEasyMesh plain, relaxed, smoothed;
  plain.Add_PolyGon(outline, 0.4, 1);
  relaxed.Add_PolyGon(outline, 0.4, 1);
  smoothed.Add_PolyGon(outline, 0.4, 1);
  relaxed.m_nRelax = 1;
  smoothed.m_nRelax = 1;
  smoothed.m_nSmooth = 1;
  ASSERT_EQ(plain.PouFen(), 1);
  ASSERT_EQ(relaxed.PouFen(), 1);
  ASSERT_EQ(smoothed.PouFen(), 1);
  const double area = 6 * 2 + 6 * 3 / 2.0;
  ExpectValidMesh(plain, area);
  ExpectValidMesh(relaxed, area);
  ExpectValidMesh(smoothed, area);

  // Neither step adds or removes nodes or elements.
  EXPECT_EQ(relaxed.Get_Node_Num(), plain.Get_Node_Num());
  EXPECT_EQ(relaxed.Get_Triangle_Num(), plain.Get_Triangle_Num());
  EXPECT_EQ(smoothed.Get_Node_Num(), plain.Get_Node_Num());
  EXPECT_EQ(smoothed.Get_Triangle_Num(), plain.Get_Triangle_Num());

  // Relaxation swaps sides only: the nodes stay, the degrees even out (the sum of squared degrees drops).
  auto squares = [](const std::map<int, int>& d) {
    long s = 0;
    for (const auto& [n, deg] : d) s += static_cast<long>(deg) * deg;
    return s;
  };
  EXPECT_LE(squares(InteriorDegrees(relaxed)), squares(InteriorDegrees(plain)));
  int movedBySmoothing = 0;
  for (int n = 0; n < plain.Get_Node_Num(); ++n) {
    double px, py, rx, ry, sx, sy;
    const int mark = plain.Get_Node_Value(n, px, py);
    relaxed.Get_Node_Value(n, rx, ry);
    smoothed.Get_Node_Value(n, sx, sy);
    EXPECT_EQ(rx, px);
    EXPECT_EQ(ry, py);
    if (mark != 0) {  // boundary and enclosing nodes never move
      EXPECT_EQ(sx, px);
      EXPECT_EQ(sy, py);
    } else if (sx != px || sy != py) {
      ++movedBySmoothing;
    }
  }
  EXPECT_GT(movedBySmoothing, 0);
}

TEST(EasyMesh, RefusedInput) {
  {
    CKvEasyMesh m;
    m.Add_PolyGon(Polygon({{0, 0}, {1, 0}, {0, 1}}), 0.0, 1);
    EXPECT_EQ(m.PouFen(), 0);
    EXPECT_EQ(m.Get_Triangle_Num(), 0);
    EXPECT_EQ(m.Get_Node_Num(), 0);
  }
  {
    CKvEasyMesh m;
    m.Add_PolyGon(Polygon({{0, 0}, {1, 0}, {0, 1}}), -0.5, 1);
    EXPECT_EQ(m.PouFen(), 0);
  }
  {
    CKvEasyMesh m;
    m.Add_Point(0, 0, 1, 1);
    EXPECT_EQ(m.PouFen(), 0);  // no segment
    m.Add_Seg(0, 4, 1);
    EXPECT_EQ(m.PouFen(), 0);  // a point that does not exist
  }
  {
    CKvEasyMesh m;
    m.Add_PolyGon(Polygon({{0, 0}, {1, 0}, {0, 1}}), 0.5, 1);
    ASSERT_EQ(m.PouFen(), 1);
    const int elements = m.Get_Triangle_Num();
    EXPECT_EQ(m.PouFen(), 0);  // meshed once
    EXPECT_EQ(m.Get_Triangle_Num(), elements);
  }
}

TEST(EasyMesh, SurveyCoordinatesMeshLikeSmallOnes) {
  const double dx = 3.5e6, dy = 4.2e5;
  const std::vector<std::pair<double, double>> outer = {{0, 0}, {40, 0}, {40, 25}, {15, 30}, {0, 20}};
  const std::vector<std::pair<double, double>> hole = {{10, 5}, {10, 12}, {18, 12}, {18, 5}};
  CKvEasyMesh near, far;
  near.Add_PolyGon(Polygon(outer), 3.0, 1);
  near.Add_PolyGon(Polygon(hole), 3.0, 1);
  far.Add_PolyGon(Polygon(outer, dx, dy), 3.0, 1);
  far.Add_PolyGon(Polygon(hole, dx, dy), 3.0, 1);
  near.m_nRelax = near.m_nSmooth = far.m_nRelax = far.m_nSmooth = 1;
  ASSERT_EQ(near.PouFen(), 1);
  ASSERT_EQ(far.PouFen(), 1);
  ASSERT_EQ(near.Get_Node_Num(), far.Get_Node_Num());
  ASSERT_EQ(near.Get_Triangle_Num(), far.Get_Triangle_Num());
  for (int n = 3; n < near.Get_Node_Num(); ++n) {
    double x1, y1, x2, y2;
    EXPECT_EQ(near.Get_Node_Value(n, x1, y1), far.Get_Node_Value(n, x2, y2));
    EXPECT_NEAR(x2 - dx, x1, 1e-6);
    EXPECT_NEAR(y2 - dy, y1, 1e-6);
  }
  for (int e = 0; e < near.Get_Triangle_Num(); ++e) {
    int a[3], b[3];
    EXPECT_EQ(near.Get_Triangle_Value(e, a[0], a[1], a[2]), far.Get_Triangle_Value(e, b[0], b[1], b[2]));
    EXPECT_TRUE(std::equal(a, a + 3, b)) << e;
  }
  double x, y;
  far.Get_Node_Value(3, x, y);
  EXPECT_EQ(x, dx);  // the first corner comes back exactly
  EXPECT_EQ(y, dy);
  ExpectValidMesh(near, 1062.5 - 56.0, 1);
}

}  // namespace

// The mesher's choices depend on the order it visits elements and sides in (the first element holding a
// point, the order of the swaps, the worst element on ties). Its point location and swap search use
// walks and candidate lists for speed; these meshes were recorded with plain scans over every element and
// side and must come out bit for bit the same: every node's coordinates and mark, every element's corners
// and mark, in order. The cases have nodes on sides (the grid and the straight line) and inner chains.
TEST(EasyMesh, MeshesMatchTheScanningMesher) {
  auto bits = [](double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
  };
  auto fingerprint = [&](const CKvEasyMesh& m) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the bytes of each value
    auto mix = [&h](std::uint64_t v) {
      for (int b = 0; b < 8; ++b) {
        h ^= (v >> (8 * b)) & 0xffu;
        h *= 1099511628211ull;
      }
    };
    for (int n = 0; n < m.Get_Node_Num(); ++n) {
      double x = 0, y = 0;
      const int mark = m.Get_Node_Value(n, x, y);
      mix(bits(x)), mix(bits(y)), mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(mark)));
    }
    for (int e = 0; e < m.Get_Triangle_Num(); ++e) {
      int i = 0, j = 0, k = 0;
      const int mark = m.Get_Triangle_Value(e, i, j, k);
      for (int v : {i, j, k, mark}) mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    return h;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> outline;
    double spacing;
    std::vector<std::pair<double, double>> inner;  // a hole (clockwise, closed) or an open chain
    double innerSpacing;
    bool innerClosed;
    int relax, smooth;
    int nodes, elements;
    std::uint64_t fingerprint;
  };
  const std::vector<Case> cases = {
      {"L-shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.03, {}, 0, false, 1, 1, 4093, 8181,
       0x094ad057cf65fcdeull},
      {"hole", {{0, 0}, {10, 0}, {10, 8}, {0, 8}}, 0.4, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}, 0.2, true, 0, 0, 934, 1863,
       0xfa7f19dd02904584ull},
      {"open inner chain", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0.3, {{1, 1}, {2, 2.5}, {3, 2}}, 0.1, false, 1, 0, 628,
       1251, 0xb8a761a6f5a58cb1ull},
      {"grid points", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, 0.25, {}, 0,
       false, 0, 0, 139, 273, 0xe56ce5026c1b777cull},
      {"straight line", {{0, 0}, {1, 0}, {2, 0}}, 0.3, {}, 0, false, 0, 0, 18, 31, 0x3e50a8063886c401ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKvEasyMesh m;
    m.m_nRelax = c.relax;
    m.m_nSmooth = c.smooth;
    const int n = static_cast<int>(c.outline.size());
    for (int v = 0; v < n; ++v) {
      m.Add_Point(c.outline[static_cast<size_t>(v)].first, c.outline[static_cast<size_t>(v)].second, c.spacing, 1);
      m.Add_Seg(v, (v + 1) % n, 1);
    }
    const int inner = static_cast<int>(c.inner.size());
    for (int v = 0; v < inner; ++v) {
      m.Add_Point(c.inner[static_cast<size_t>(v)].first, c.inner[static_cast<size_t>(v)].second, c.innerSpacing,
                  c.innerClosed ? 1 : 2);
    }
    for (int v = 0; v + (c.innerClosed ? 0 : 1) < inner; ++v) {
      m.Add_Seg(n + v, n + (v + 1) % inner, c.innerClosed ? 1 : 2);
    }
    ASSERT_EQ(m.PouFen(), 1);
    EXPECT_EQ(m.Get_Node_Num(), c.nodes);
    EXPECT_EQ(m.Get_Triangle_Num(), c.elements);
    EXPECT_EQ(fingerprint(m), c.fingerprint);
  }
}
