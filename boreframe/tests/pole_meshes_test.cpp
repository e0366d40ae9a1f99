// The pole meshes that borehole columns, shafts and pits are made of: ring points, vertex, edge, side-face
// and cap structure for the steps the system uses and for polygons of either orientation. Every mesh is
// closed (each edge of its triangles is used by exactly two of them); the column's corner orders all face
// outwards, the polygon prism keeps its caps outwards and its side faces inwards.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "boreframe/model3d/zuankong3d.h"
#include "widgetry/geo_polygon.h"

namespace {

using P = std::array<float, 3>;
using Tri = std::array<P, 3>;

/// Every triangle of the pole: side faces through the vertex indices, then the top and bottom caps.
std::vector<Tri> Triangles(const CPole3D& pole, size_t* sides = nullptr) {
  std::vector<Tri> out;
  auto vertex = [&](int i) {
    EXPECT_GE(i, 0);
    EXPECT_LT(i, pole.m_nVertexNum);
    return P{pole.m_aVertex[3 * i], pole.m_aVertex[3 * i + 1], pole.m_aVertex[3 * i + 2]};
  };
  for (int f = 0; f < pole.m_nFaceNum; ++f)
    out.push_back({vertex(pole.m_aFace1[f]), vertex(pole.m_aFace2[f]), vertex(pole.m_aFace3[f])});
  if (sides != nullptr) *sides = out.size();
  for (int t = 0; t < pole.m_nTopTriNum; ++t)
    out.push_back({P{pole.m_aTopCap[0][3 * t], pole.m_aTopCap[0][3 * t + 1], pole.m_aTopCap[0][3 * t + 2]},
                   P{pole.m_aTopCap[1][3 * t], pole.m_aTopCap[1][3 * t + 1], pole.m_aTopCap[1][3 * t + 2]},
                   P{pole.m_aTopCap[2][3 * t], pole.m_aTopCap[2][3 * t + 1], pole.m_aTopCap[2][3 * t + 2]}});
  for (int t = 0; t < pole.m_nBottomTriNum; ++t)
    out.push_back({P{pole.m_aBottomCap[0][3 * t], pole.m_aBottomCap[0][3 * t + 1], pole.m_aBottomCap[0][3 * t + 2]},
                   P{pole.m_aBottomCap[1][3 * t], pole.m_aBottomCap[1][3 * t + 1], pole.m_aBottomCap[1][3 * t + 2]},
                   P{pole.m_aBottomCap[2][3 * t], pole.m_aBottomCap[2][3 * t + 1], pole.m_aBottomCap[2][3 * t + 2]}});
  return out;
}

/// Uses of each undirected edge, and of each directed one.
void EdgeUses(const std::vector<Tri>& tris, std::map<std::pair<P, P>, int>& undirected,
              std::map<std::pair<P, P>, int>& directed) {
  for (const Tri& t : tris)
    for (int k = 0; k < 3; ++k) {
      const P& a = t[static_cast<size_t>(k)];
      const P& b = t[static_cast<size_t>((k + 1) % 3)];
      ++directed[{a, b}];
      ++undirected[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
    }
}

/// Signed volume of triangles (positive when they face outwards).
double Volume(const std::vector<Tri>& tris) {
  double v = 0.0;
  for (const Tri& t : tris) {
    const P &a = t[0], &b = t[1], &c = t[2];
    v += static_cast<double>(a[0]) * (static_cast<double>(b[1]) * c[2] - static_cast<double>(b[2]) * c[1]) -
         static_cast<double>(a[1]) * (static_cast<double>(b[0]) * c[2] - static_cast<double>(b[2]) * c[0]) +
         static_cast<double>(a[2]) * (static_cast<double>(b[0]) * c[1] - static_cast<double>(b[1]) * c[0]);
  }
  return v / 6.0;
}

/// Structure common to both builders: counts, rings of vertices, edges and side faces.
void ExpectRingStructure(const CPole3D& pole, int n, float top, float bottom) {
  EXPECT_EQ(pole.m_nRingNum, n);
  EXPECT_EQ(pole.m_nVertexNum, 2 * n);
  EXPECT_EQ(pole.m_nEdgeNum, 3 * n);
  EXPECT_EQ(pole.m_nFaceNum, 2 * n);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(pole.m_aVertex[3 * k + 2], top);
    EXPECT_EQ(pole.m_aVertex[3 * (n + k) + 2], bottom);
    EXPECT_EQ(pole.m_aVertex[3 * (n + k)], pole.m_aVertex[3 * k]);
    const int k1 = (k + 1) % n;
    EXPECT_EQ(std::make_pair(pole.m_aEdgeStart[k], pole.m_aEdgeEnd[k]), std::make_pair(k, k1));
    EXPECT_EQ(std::make_pair(pole.m_aEdgeStart[n + k], pole.m_aEdgeEnd[n + k]), std::make_pair(n + k, n + k1));
    EXPECT_EQ(std::make_pair(pole.m_aEdgeStart[2 * n + k], pole.m_aEdgeEnd[2 * n + k]), std::make_pair(k, n + k));
    EXPECT_EQ(std::make_tuple(pole.m_aFace1[2 * k], pole.m_aFace2[2 * k], pole.m_aFace3[2 * k]),
              std::make_tuple(k, n + k1, n + k));
    EXPECT_EQ(std::make_tuple(pole.m_aFace1[2 * k + 1], pole.m_aFace2[2 * k + 1], pole.m_aFace3[2 * k + 1]),
              std::make_tuple(k, k1, n + k1));
  }
}

TEST(PoleMeshes, ColumnsOfTheSystemsSteps) {
  struct Row {
    float step;
    int ring;
  };
  for (const Row& row : {Row{10, 36}, Row{20, 18}, Row{90, 4}, Row{7, 52}, Row{0.5f, 360}}) {
    SCOPED_TRACE(row.step);
    CColumn3DZK c;
    EXPECT_EQ(c.m_bShowSides, 1);
    EXPECT_EQ(c.m_bShowCaps, 1);
    c.FormColumn(3.0f, -2.0f, 10.0f, 4.0f, 2.0f, 360.0f, row.step);
    EXPECT_EQ(c.m_fCenterX, 3.0f);
    EXPECT_EQ(c.m_fCenterY, -2.0f);
    ExpectRingStructure(c, row.ring, 10.0f, 4.0f);
    EXPECT_EQ(c.m_nTopTriNum, row.ring);
    EXPECT_EQ(c.m_nBottomTriNum, row.ring);
    // Ring point k at 180 - k h degrees: the first on the -x side, the second clockwise from it.
    EXPECT_NEAR(c.m_aVertex[0], 1.0f, 1e-5f);
    EXPECT_NEAR(c.m_aVertex[1], -2.0f, 1e-5f);
    const float h = std::max(row.step, 1.0f);
    EXPECT_NEAR(c.m_aVertex[3], 3.0f + 2.0f * std::cos((180.0f - h) * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_NEAR(c.m_aVertex[4], -2.0f + 2.0f * std::sin((180.0f - h) * 3.14159265f / 180.0f), 1e-4f);
    // Caps: top (centre, k', k), bottom (centre, k, k').
    EXPECT_EQ(c.m_aTopCap[0][0], 3.0f);
    EXPECT_EQ(c.m_aTopCap[0][2], 10.0f);
    EXPECT_EQ(c.m_aTopCap[1][0], c.m_aVertex[3]);
    EXPECT_EQ(c.m_aTopCap[2][0], c.m_aVertex[0]);
    EXPECT_EQ(c.m_aBottomCap[1][0], c.m_aVertex[0]);
    EXPECT_EQ(c.m_aBottomCap[2][0], c.m_aVertex[3]);
    EXPECT_EQ(c.m_aBottomCap[0][2], 4.0f);

    const std::vector<Tri> tris = Triangles(c);
    std::map<std::pair<P, P>, int> undirected, directed;
    EdgeUses(tris, undirected, directed);
    for (const auto& e : undirected) EXPECT_EQ(e.second, 2);
    for (const auto& e : directed) EXPECT_EQ(e.second, 1) << "two faces run the same way along an edge";
    EXPECT_GT(Volume(tris), 0.0);  // outward
  }
  // Step 90: a square turned 45 degrees, points at 180, 90, 0 and 270 degrees.
  CColumn3DZK square;
  square.FormColumn(0, 0, 1, 0, 1, 360, 90);
  const float expect[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(square.m_aVertex[3 * k], expect[k][0], 1e-6f);
    EXPECT_NEAR(square.m_aVertex[3 * k + 1], expect[k][1], 1e-6f);
  }
}

TEST(PoleMeshes, PolygonPrismsOfEitherOrientation) {
  struct Row {
    const char* name;
    std::vector<std::pair<double, double>> corners;
    bool clockwise;
  };
  const std::vector<Row> rows = {
      {"clockwise square", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, true},
      {"counter-clockwise square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false},
      {"clockwise L", {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}}, true},
      {"counter-clockwise comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {0, 3}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CGeoPolygon poly;
    for (const auto& xy : row.corners) poly.AddVertex(CGeoVertex(xy.first, xy.second, 0.0));
    CPolygonPoleAny pole;
    ASSERT_EQ(pole.FormPolygonPoleAny(poly, 2.0f, -3.0f), 1);
    const int n = static_cast<int>(row.corners.size());
    EXPECT_GT(poly.Area(), 0.0);  // made counter-clockwise in place
    EXPECT_EQ(poly.GetVertex(0).y, row.clockwise ? row.corners.back().second : row.corners.front().second);
    EXPECT_EQ(static_cast<int>(poly.m_aTriCorner[0].size()), n - 2);  // its triangulation left in it
    EXPECT_EQ(pole.m_fHeight, 5.0f);
    ExpectRingStructure(pole, n, 2.0f, -3.0f);
    EXPECT_EQ(pole.m_nTopTriNum, n - 2);
    EXPECT_EQ(pole.m_nBottomTriNum, n - 2);
    // Top cap j = top points of (first, second, third), bottom cap j = bottom points of (third, second, first).
    for (int j = 0; j < n - 2; ++j)
      for (int k = 0; k < 3; ++k) {
        const CGeoVertex& up = poly.GetVertex(poly.m_aTriCorner[k][j]);
        const CGeoVertex& down = poly.GetVertex(poly.m_aTriCorner[2 - k][j]);
        EXPECT_EQ(pole.m_aTopCap[k][3 * j], static_cast<float>(up.x));
        EXPECT_EQ(pole.m_aTopCap[k][3 * j + 1], static_cast<float>(up.y));
        EXPECT_EQ(pole.m_aBottomCap[k][3 * j], static_cast<float>(down.x));
        EXPECT_EQ(pole.m_aBottomCap[k][3 * j + 2], -3.0f);
      }
    size_t sides = 0;
    const std::vector<Tri> tris = Triangles(pole, &sides);
    std::map<std::pair<P, P>, int> undirected, directed;
    EdgeUses(tris, undirected, directed);
    for (const auto& e : undirected) EXPECT_EQ(e.second, 2);
    // Caps face outwards, side faces inwards: of the prism's volume A h (h = 5), outward caps contribute
    // A h / 3 and outward sides 2 A h / 3.
    const double a = std::fabs(poly.Area());
    EXPECT_NEAR(Volume(std::vector<Tri>(tris.begin() + static_cast<std::ptrdiff_t>(sides), tris.end())), a * 5.0 / 3.0,
                1e-3);
    EXPECT_NEAR(Volume(std::vector<Tri>(tris.begin(), tris.begin() + static_cast<std::ptrdiff_t>(sides))),
                -a * 10.0 / 3.0, 1e-3);
  }
  CGeoPolygon two;
  two.AddVertex(CGeoVertex(0.0, 0.0, 0.0));
  two.AddVertex(CGeoVertex(1.0, 0.0, 0.0));
  CPolygonPoleAny empty;
  EXPECT_EQ(empty.FormPolygonPoleAny(two, 1, 0), 0);
  EXPECT_EQ(empty.m_nVertexNum, 0);
}

}  // namespace
