// Triangulation of a simple polygon without new points: for convex and non-convex polygons of either
// orientation the triangles are counter-clockwise, n - 2 of them, and cover the polygon exactly once (every
// sample point inside lies in one triangle, every point outside in none, the areas add up); the flips leave
// no inner diagonal that a Delaunay triangulation would flip.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "widgetry/geo_polygon.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::pair<double, double>> corners;
};

CGeoPolygon Make(const std::vector<std::pair<double, double>>& c, bool reversed) {
  CGeoPolygon p;
  for (size_t i = 0; i < c.size(); ++i) {
    const auto& xy = reversed ? c[c.size() - 1 - i] : c[i];
    p.AddVertex(CGeoVertex(xy.first, xy.second, 0.0));
  }
  return p;
}

double Orient(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

const std::vector<Case> kCases = {
    {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
    {"convex hexagon", {{0, 0}, {4, 0}, {6, 2}, {4, 4}, {0, 4}, {-2, 2}}},
    {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}},
    {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
    {"star", {{0, 3}, {1, 1}, {3, 1}, {1.5, -0.5}, {2, -3}, {0, -1.5}, {-2, -3}, {-1.5, -0.5}, {-3, 1}, {-1, 1}}},
    {"thin fan", {{0, 0}, {10, 0}, {10, 0.2}, {5, 0.1}, {0, 0.2}}},
};

TEST(PolygonTriangulation, CoversThePolygonExactlyOnce) {
  for (const Case& c : kCases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? " clockwise" : " counter-clockwise"));
      CGeoPolygon p = Make(c.corners, reversed);
      const int n = p.GetVertexCount();
      const int tris = p.Triangulate_Delauney();
      ASSERT_EQ(tris, n - 2);
      for (const auto& list : p.m_aTriCorner) ASSERT_EQ(static_cast<int>(list.size()), tris);
      // Corners unchanged by the triangulation.
      EXPECT_EQ(p.GetVertex(0).x, (reversed ? c.corners.back() : c.corners.front()).first);
      double sum = 0.0;
      std::vector<std::array<CGeoVertex, 3>> t;
      for (int k = 0; k < tris; ++k) {
        std::array<CGeoVertex, 3> v;
        for (int j = 0; j < 3; ++j) {
          const int index = p.m_aTriCorner[j][static_cast<size_t>(k)];
          ASSERT_GE(index, 0);
          ASSERT_LT(index, n);
          v[static_cast<size_t>(j)] = p.GetVertex(index);
        }
        const double twice = Orient(v[0], v[1], v[2]);
        EXPECT_GT(twice, 0.0) << "triangle " << k << " is not counter-clockwise";
        sum += 0.5 * twice;
        t.push_back(v);
      }
      EXPECT_NEAR(sum, std::fabs(p.Area()), 1e-9);
      // Sample points off every edge: inside ones lie in exactly one triangle, outside ones in none.
      for (double x = -3.05; x < 10.0; x += 0.173) {
        for (double y = -3.05; y < 4.5; y += 0.0191) {
          const CGeoVertex q(x, y, 0.0);
          int covering = 0;
          for (const auto& v : t)
            if (Orient(v[0], v[1], q) > 0 && Orient(v[1], v[2], q) > 0 && Orient(v[2], v[0], q) > 0) ++covering;
          bool inside = false;  // plain ray crossing, without the boundary tolerance
          for (int i = 0, j = n - 1; i < n; j = i++) {
            const CGeoVertex& a = p.GetVertex(i);
            const CGeoVertex& b = p.GetVertex(j);
            if ((a.y > y) != (b.y > y) && a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y) > x) inside = !inside;
          }
          bool onDiagonal = false;  // a point exactly on a shared edge belongs to no open triangle
          for (const auto& v : t)
            for (int e = 0; e < 3; ++e)
              if (std::fabs(Orient(v[static_cast<size_t>(e)], v[static_cast<size_t>((e + 1) % 3)], q)) < 1e-12)
                onDiagonal = true;
          if (onDiagonal) continue;
          ASSERT_EQ(covering, inside ? 1 : 0) << "at " << x << ", " << y;
        }
      }
    }
  }
}

TEST(PolygonTriangulation, SquareOfFourPointsAndTooFewOrFlatCorners) {
  CGeoPolygon tri = Make({{0, 0}, {1, 0}, {0, 1}}, false);
  EXPECT_EQ(tri.Triangulate_Delauney(), 1);
  CGeoPolygon two = Make({{0, 0}, {1, 0}}, false);
  EXPECT_EQ(two.Triangulate_Delauney(), 0);
  CGeoPolygon flat = Make({{0, 0}, {1, 0}, {2, 0}}, false);
  EXPECT_EQ(flat.Triangulate_Delauney(), 0);
  EXPECT_TRUE(flat.m_aTriCorner[0].empty());
}

TEST(PolygonTriangulation, FlipsTowardsDelaunay) {
  // A long thin quadrilateral: ear clipping from the first corner would cut the long diagonal; the
  // Delaunay triangulation uses the short one (corners 1 and 3).
  CGeoPolygon p = Make({{0, 0}, {5, -1}, {10, 0}, {5, 1}}, false);
  ASSERT_EQ(p.Triangulate_Delauney(), 2);
  for (int k = 0; k < 2; ++k) {
    bool has1 = false, has3 = false;
    for (int j = 0; j < 3; ++j) {
      has1 = has1 || p.m_aTriCorner[j][static_cast<size_t>(k)] == 1;
      has3 = has3 || p.m_aTriCorner[j][static_cast<size_t>(k)] == 3;
    }
    EXPECT_TRUE(has1 && has3) << "triangle " << k << " does not use the short diagonal";
  }
}

TEST(PolygonTriangulation, ReverseDirectionTurnsTheOrientation) {
  CGeoPolygon p = Make({{0, 0}, {2, 0}, {2, 1}}, false);
  p.Triangulate_Delauney();
  const double area = p.Area();
  p.ReversePolygonDirection();
  EXPECT_DOUBLE_EQ(p.Area(), -area);
  EXPECT_EQ(p.GetVertex(0).x, 2.0);
  EXPECT_EQ(p.GetVertex(0).y, 1.0);
  EXPECT_TRUE(p.m_aTriCorner[0].empty());
}

}  // namespace
