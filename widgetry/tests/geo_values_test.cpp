// The toolkit's double-precision geometry values: CGeoVertex, OldType::CGeoVector, OldType::CGeoEdge2D,
// CGeoPolygon, CGeoCDT, and the float vector CVector3.
#include <gtest/gtest.h>

#include <cmath>

#include "widgetry/geo_cdt.h"
#include "widgetry/geo_edge.h"
#include "widgetry/geo_polygon.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"
#include "widgetry/vector3.h"

namespace {

using OldType::CGeoEdge2D;
using OldType::CGeoVector;

// EXPECT_DOUBLE_EQ allows four units in the last place, so this check is relative and far tighter
// than a fixed tolerance. Where 0 is expected, practically nothing but 0 passes.
void ExpectVertex(const CGeoVertex& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.z, z);
}

TEST(GeoVertex, Arithmetic) {
  // The float arguments of b are exact in binary, so widening them to double adds no error to the
  // sums below.
  const CGeoVertex a(1.0, 2.0, 3.0), b(0.5f, -1.0f, 4.0f);
  ExpectVertex(CGeoVertex(), 0, 0, 0);
  ExpectVertex(a + b, 1.5, 1.0, 7.0);
  ExpectVertex(a - b, 0.5, 3.0, -1.0);
  ExpectVertex(a * 2.0, 2.0, 4.0, 6.0);
  // The squares 4 + 9 + 36 make 49, so z counts in the distance.
  EXPECT_DOUBLE_EQ(CGeoVertex(0.0, 0.0, 0.0).Distance(CGeoVertex(2.0, 3.0, 6.0)), 7.0);

  CGeoVertex c = a;
  c /= 4.0;
  ExpectVertex(c, 0.25, 0.5, 0.75);
  c /= 0.0;  // no quotient: unchanged, never infinite
  ExpectVertex(c, 0.25, 0.5, 0.75);
  c.Set(-1.0, -2.0, -3.0);
  ExpectVertex(c, -1.0, -2.0, -3.0);
}

TEST(GeoVertex, InCircleOfThreeCorners) {
  // The point p comes first, then the three corners that define the circle. The expected value is
  // 1 inside, 0 on the circle and -1 outside, and -1 also when the corners define no circle.
  struct Case {
    const char* what;
    double px, py, x1, y1, x2, y2, x3, y3;
    int expected;
  };
  const double e = 4.0e6;  // survey-sized coordinates
  // The corners (0,0), (2,0), (0,2) give the circle about (1,1) with radius sqrt(2), which passes
  // through (2,2). Reversing the corners must not change the sign. At 4e6 the squares reach
  // 1.6e13, where neighbouring doubles are about 0.002 apart, so working on raw squares could lose
  // the 0.001 that separates the last two rows.
  const Case cases[] = {
      {"inside, counter-clockwise corners", 1, 1, 0, 0, 2, 0, 0, 2, 1},
      {"inside, clockwise corners", 1, 1, 0, 0, 0, 2, 2, 0, 1},
      {"on the circle", 2, 2, 0, 0, 2, 0, 0, 2, 0},
      {"at a corner", 2, 0, 0, 0, 2, 0, 0, 2, 0},
      {"outside", 3, 3, 0, 0, 2, 0, 0, 2, -1},
      {"collinear corners", 1, 1, 0, 0, 1, 1, 2, 2, -1},
      {"coinciding corners", 0, 0, 1, 1, 1, 1, 1, 1, -1},
      {"inside at survey coordinates", e + 1, e + 1, e, e, e + 2, e, e, e + 2, 1},
      {"on the circle at survey coordinates", e + 2, e + 2, e, e, e + 2, e, e, e + 2, 0},
      {"just outside at survey coordinates", e + 2.001, e + 2, e, e, e + 2, e, e, e + 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CGeoVertex::IsPtIn3PCircle(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.expected);
  }
}

TEST(GeoVector, ProductsLengthAndNormalize) {
  const CGeoVector ex(1.0, 0.0, 0.0), ey(0.0, 1.0, 0.0);
  // The operator ^ is the cross product and * between two vectors the dot product. Swapping the
  // operands of ^ flips the sign. In C++ ^ binds more loosely than + and ==, so mixed expressions
  // need parentheses.
  ExpectVertex(ex ^ ey, 0, 0, 1);
  ExpectVertex(ey ^ ex, 0, 0, -1);
  // 1 * 4 - 2 * 5 + 3 * 6 = 12.
  EXPECT_DOUBLE_EQ(CGeoVector(1.0, 2.0, 3.0) * CGeoVector(4.0, -5.0, 6.0), 12.0);
  EXPECT_DOUBLE_EQ(CGeoVector(2.0, 3.0, 6.0).Length(), 7.0);
  // Length2 is the length before the square root: 4 + 9 + 36 = 49.
  EXPECT_DOUBLE_EQ(CGeoVector(2.0, 3.0, 6.0).Length2(), 49.0);
  ExpectVertex(CGeoVector(1.0f, 2.0f, 3.0f) * 2.0, 2, 4, 6);  // scaling gives a point

  CGeoVector v(3.0, 0.0, 4.0);
  v.Normalize();
  ExpectVertex(v, 0.6, 0.0, 0.8);
  // The squared length is only 1e-18, so a zero check with an ordinary small threshold on it would
  // wrongly leave this vector alone. CVector3 differs: it does have such a threshold.
  CGeoVector tiny(0.0, 0.0, 1e-9);  // short but not zero: still a direction
  tiny.Normalize();
  ExpectVertex(tiny, 0, 0, 1);
  CGeoVector zero;
  zero.Normalize();  // no direction: unchanged, never NaN
  ExpectVertex(zero, 0, 0, 0);

  // Made from a point difference, copied and assigned component by component.
  const CGeoVector d = CGeoVertex(4.0, 5.0, 6.0) - CGeoVertex(1.0, 1.0, 1.0);
  // The copy constructor and the assignment are separate paths, so each gets its own object.
  CGeoVector copy(d), assigned;
  assigned = d;
  ExpectVertex(copy, 3, 4, 5);
  ExpectVertex(assigned, 3, 4, 5);
}

TEST(GeoEdge2D, BoundsAndPointOnEdge) {
  // The minima are split between the ends, x and z at the second and y at the first, so a bound
  // that simply took one end would fail.
  const CGeoEdge2D edge(CGeoVertex(2.0, -1.0, 5.0), CGeoVertex(-3.0, 4.0, 1.0));
  EXPECT_EQ(edge.GetMinX(), -3.0);
  EXPECT_EQ(edge.GetMaxX(), 2.0);
  EXPECT_EQ(edge.GetMinY(), -1.0);
  EXPECT_EQ(edge.GetMaxY(), 4.0);
  EXPECT_EQ(edge.GetMinZ(), 1.0);
  EXPECT_EQ(edge.GetMaxZ(), 5.0);

  struct Case {
    const char* what;
    CGeoVertex a, b, p;
    int expected;
  };
  // The test is spatial and includes both ends. Along the edge an overshoot of 0.000005 is
  // accepted and one of 0.00002 is not; sideways 0.0001 is already too far. An edge of no length
  // has no direction to project on, yet its own point must still count as on it.
  const Case cases[] = {
      {"middle", {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {5.0, 0.0, 0.0}, 1},
      {"start end included", {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 1},
      {"end included", {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, 1},
      {"beyond the end within tolerance", {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.000005, 0.0, 0.0}, 1},
      {"beyond the end", {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.00002, 0.0, 0.0}, 0},
      {"beside the edge", {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {5.0, 0.0001, 0.0}, 0},
      {"above a level edge", {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {5.0, 0.0, 1.0}, 0},
      {"on a sloping edge", {0.0, 0.0, 0.0}, {2.0, 2.0, 2.0}, {1.0, 1.0, 1.0}, 1},
      {"edge of no length", {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CGeoEdge2D(c.a, c.b).IsVertexOn_InCludeNode(c.p), c.expected);
  }
}

// An L-shaped outline with a notch: (0,0) (4,0) (4,2) (2,2) (2,4) (0,4).
CGeoPolygon LShape(bool clockwise) {
  // The foot covers 4 by 2 and the stem above it 2 by 2, so the area is 12.
  const double xs[] = {0, 4, 4, 2, 2, 0};
  const double ys[] = {0, 0, 2, 2, 4, 4};
  CGeoPolygon poly;
  for (int i = 0; i < 6; ++i) {
    // Walks the same corners backwards, starting at (0,4), which reverses the direction without
    // changing the outline.
    const int k = clockwise ? 5 - i : i;
    poly.AddVertex(CGeoVertex(xs[k], ys[k], 0.0));
  }
  return poly;
}

TEST(GeoPolygon, PointInPlan) {
  struct Case {
    const char* what;
    double x, y;
    int expected;
  };
  // The boundary counts as inside, with a tolerance between 0.000005 and 0.0001. The points at y =
  // 2 are level with the corners (4,2) and (2,2) and the edge between them, where a ray-crossing
  // count can easily take a corner twice or not at all.
  const Case cases[] = {
      {"inside the foot", 3.0, 1.0, 1},
      {"inside the stem", 1.0, 3.0, 1},
      {"in the notch", 3.0, 3.0, 0},
      {"left of the outline", -1.0, 1.0, 0},
      {"on an edge", 4.0, 1.0, 1},
      {"on a corner", 2.0, 2.0, 1},
      {"on the reflex corner's ray", 1.0, 2.0, 1},
      {"in line with a corner's level, outside", 5.0, 2.0, 0},
      {"just outside, within the boundary tolerance", 4.000005, 1.0, 1},
      {"just outside, beyond the tolerance", 4.0001, 1.0, 0},
  };
  // The answer must not depend on the direction in which the outline was drawn.
  for (bool clockwise : {false, true}) {
    const CGeoPolygon poly = LShape(clockwise);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (clockwise ? " (clockwise)" : ""));
      // z plays no part in the plan test.
      EXPECT_EQ(poly.IsPointIn(CGeoVertex(c.x, c.y, 100.0)), c.expected);
    }
  }
  CGeoPolygon two;
  two.AddVertex(CGeoVertex(0.0, 0.0, 0.0));
  two.AddVertex(CGeoVertex(1.0, 0.0, 0.0));
  // The point lies on the segment between the two corners, but fewer than three corners give 0
  // before the boundary rule can apply.
  EXPECT_EQ(two.IsPointIn(CGeoVertex(0.5, 0.0, 0.0)), 0);  // no area
}

TEST(GeoPolygon, SignedAreaInPlan) {
  // The sign carries the direction: positive for counter-clockwise, negative for clockwise.
  // Callers that want a size must take the absolute value.
  EXPECT_DOUBLE_EQ(LShape(false).Area(), 12.0);
  EXPECT_DOUBLE_EQ(LShape(true).Area(), -12.0);
  CGeoPolygon far;  // survey-sized coordinates keep their precision
  // A right triangle with legs of 1, so the area is 0.5. The heights 7, -3 and 0 differ to show
  // that z does not enter the plan area.
  far.AddVertex(CGeoVertex(3512345.5, 401234.25, 7.0));
  far.AddVertex(CGeoVertex(3512346.5, 401234.25, -3.0));
  far.AddVertex(CGeoVertex(3512345.5, 401235.25, 0.0));
  EXPECT_DOUBLE_EQ(far.Area(), 0.5);
  CGeoPolygon two;
  two.AddVertex(CGeoVertex(0.0, 0.0, 0.0));
  two.AddVertex(CGeoVertex(1.0, 1.0, 0.0));
  EXPECT_EQ(two.Area(), 0.0);
}

TEST(GeoPolygon, BuildCopyAndClear) {
  const double xs[] = {1, 2, 3}, ys[] = {4, 5, 6}, zs[] = {7, 8, 9};
  CGeoPolygon poly(3, xs, ys, zs);
  ASSERT_EQ(poly.GetVertexCount(), 3);
  ExpectVertex(poly.GetVertex(2), 3, 6, 9);
  // AddVertex returns the index of the new corner, which equals the count before the call.
  EXPECT_EQ(poly.AddVertex(CGeoVertex(0.0, 0.0, 0.0)), 3);
  // A triangle is spread over three parallel arrays: entry t of each array is one corner index of
  // triangle t. The arrays must grow together, or the entries no longer match.
  poly.m_aTriCorner[0].push_back(0);
  poly.m_aTriCorner[1].push_back(1);
  poly.m_aTriCorner[2].push_back(2);

  CGeoPolygon copy(poly);
  poly.GetVertex(0).x = -1.0;  // the copy keeps its own corners
  ExpectVertex(copy.GetVertex(0), 1, 4, 7);
  EXPECT_EQ(copy.m_aTriCorner[2].size(), 1u);

  // Clearing has to drop the triangles along with the corners, since their indexes would point at
  // corners that are gone.
  poly.Clear();
  EXPECT_EQ(poly.GetVertexCount(), 0);
  EXPECT_TRUE(poly.m_aTriCorner[0].empty());
  // A missing coordinate array or a negative count gives an empty polygon, not a partly filled
  // one.
  EXPECT_EQ(CGeoPolygon(3, xs, ys, nullptr).GetVertexCount(), 0);
  EXPECT_EQ(CGeoPolygon(-2, xs, ys, zs).GetVertexCount(), 0);

  CGeoCDT cdt;
  // The triangles hold corner indexes into m_Polygon. These two split a four-cornered outline
  // along the diagonal from 0 to 2, and copy has four corners: three from the arrays and one
  // added.
  cdt.m_aTriangles.push_back({{0, 1, 2}});
  cdt.m_aTriangles.push_back({{0, 2, 3}});
  cdt.m_Polygon = copy;
  const CGeoCDT cdtCopy(cdt);
  EXPECT_EQ(cdtCopy.NumOfTriangels(), 2);
  EXPECT_EQ(cdtCopy.m_aTriangles[1].corner[2], 3);
  EXPECT_EQ(cdtCopy.m_Polygon.GetVertexCount(), 4);
}

TEST(Vector3, OperatorsAndNormalizeThreshold) {
  const CVector3 a(1.0f, 2.0f, 3.0f), b(4.0f, -5.0f, 6.0f);
  // The cross product works out as 2 * 6 + 3 * 5 = 27, 3 * 4 - 1 * 6 = 6 and -1 * 5 - 2 * 4 = -13.
  const CVector3 sum = a + b, diff = b - a, scaled = a * 2.0f, halved = b / 2.0f, cross = a ^ b;
  EXPECT_EQ(sum.x, 5.0f);
  EXPECT_EQ(sum.y, -3.0f);
  EXPECT_EQ(diff.z, 3.0f);
  EXPECT_EQ(scaled.y, 4.0f);
  EXPECT_EQ(halved.x, 2.0f);
  EXPECT_EQ(cross.x, 27.0f);
  EXPECT_EQ(cross.y, 6.0f);
  EXPECT_EQ(cross.z, -13.0f);
  EXPECT_EQ(a * b, 12.0f);
  EXPECT_FLOAT_EQ(CVector3(3.0f, 4.0f, 0.0f).Magnitude(), 5.0f);
  EXPECT_FLOAT_EQ(CVector3(1.0f, 1.0f, 1.0f).Dist(CVector3(4.0f, 5.0f, 1.0f)), 5.0f);
  const CVector3 byZero = b / 0.0f;  // no quotient: unchanged, never infinite
  EXPECT_EQ(byZero.x, 4.0f);

  struct Case {
    float x, y, z;
    float ex, ey, ez;
  };
  // Lengths on both sides of the threshold: 1e-6 is left as it is, while 2e-5 becomes a unit
  // vector. A caller therefore cannot assume length 1 after Normalize.
  const Case cases[] = {
      {3.0f, 4.0f, 0.0f, 0.6f, 0.8f, 0.0f},
      {0.0f, 0.0f, 0.000001f, 0.0f, 0.0f, 0.000001f},  // below 1e-5: unchanged
      {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {0.0f, 0.0f, 2e-5f, 0.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    CVector3 v(c.x, c.y, c.z);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, c.ex);
    EXPECT_FLOAT_EQ(v.y, c.ey);
    EXPECT_FLOAT_EQ(v.z, c.ez);
  }
}

}  // namespace
