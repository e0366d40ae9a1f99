// Plane geometry of the toolkit for the 2D drawing: segment and arc meetings, the axis turn and shift,
// triangle angles, Gauss-Jordan solving, arcs from a bulge and from three points, bounding rectangles,
// regions with arc edges (half-angle bulges), rectangles and their device conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "widgetry/fcoor.h"
#include "widgetry/frect.h"
#include "widgetry/fregion.h"
#include "widgetry/fshape.h"
#include "widgetry/gauss_jordan.h"
#include "widgetry/planar_functions.h"
#include "widgetry/segment_intersections.h"

namespace {

const double kPi = std::acos(-1.0);

TEST(SegmentIntersections, SegmentWithSegment) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2, x3, y3, x4, y4, tol;
    int expected;
    float px, py;
  };
  const Case cases[] = {
      {"crossing", 0, 0, 4, 4, 0, 4, 4, 0, 0.1f, 1, 2, 2},
      {"touching at an end (T)", 0, 0, 4, 0, 2, 0, 2, 3, 0.1f, 1, 2, 0},
      {"ends touching (L)", 0, 0, 4, 0, 4, 0, 4, 3, 0.1f, 1, 4, 0},
      {"collinear end to end", 0, 0, 4, 0, 4, 0, 9, 0, 0.1f, 1, 4, 0},
      {"parallel", 0, 0, 4, 0, 0, 1, 4, 1, 0.1f, 0, 0, 0},
      {"collinear overlap", 0, 0, 4, 0, 2, 0, 6, 0, 0.1f, 0, 0, 0},
      {"gap within the tolerance", 0, 0, 4, 0, 2, 0.05f, 2, 3, 0.1f, 1, 2, 0},
      {"gap beyond the tolerance", 0, 0, 4, 0, 2, 0.2f, 2, 3, 0.1f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float x = -7, y = -7;
    EXPECT_EQ(widgetry::JH_GetInterPoint_LineSection_LineSection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4,
                                                                 &x, &y, c.tol),
              c.expected);
    if (c.expected == 1) {
      EXPECT_NEAR(x, c.px, 0.06);
      EXPECT_NEAR(y, c.py, 0.06);
    } else {
      EXPECT_EQ(x, -7.0f);
    }
  }
  // The infinite lines cross even where the segments do not; parallel lines have no crossing.
  float x = 0, y = 0;
  EXPECT_EQ(widgetry::JH_GetInterPoint_Line(0, 0, 1, 0, 5, 1, 5, 2, &x, &y, 0.1f), 1);
  EXPECT_NEAR(x, 5, 1e-5);
  EXPECT_NEAR(y, 0, 1e-5);
  EXPECT_EQ(widgetry::JH_GetInterPoint_Line(0, 0, 1, 0, 0, 1, 1, 1, &x, &y, 0.1f), 0);
  EXPECT_DOUBLE_EQ(widgetry::JH_GetMinDist_PointToLineSection(7, 4, 0, 0, 4, 0), 5.0);
  EXPECT_DOUBLE_EQ(widgetry::JH_GetMinDist_PointToLineSection(2, 3, 0, 0, 4, 0), 3.0);
}

TEST(SegmentIntersections, AngleTurnsTheSegmentOntoTheXAxis) {
  const double pts[][4] = {{1, 1, 4, 5}, {3, 2, -1, 2}, {0, 0, 0, -2}, {2, 2, 1, 3}};
  for (const auto& p : pts) {
    const double a = widgetry::JH_GetAngle(p[0], p[1], p[2], p[3]);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
    double x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3];
    widgetry::rotate_coordinate(a, x1, y1);
    widgetry::rotate_coordinate(a, x2, y2);
    EXPECT_NEAR(y1, y2, 1e-9);
    EXPECT_GT(x2, x1);
  }
  // With the negated angle and offset a point turns counter-clockwise and moves by the offset.
  double x = 1, y = 0;
  widgetry::rotate_coordinate(-kPi / 2, x, y);
  widgetry::shift_coordinate(-10.0, -20.0, x, y);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 21, 1e-12);
}

TEST(SegmentIntersections, SegmentWithArc) {
  // The upper half of the circle of radius 5 about the origin.
  const float s = 0.0f, e = static_cast<float>(kPi);
  struct Case {
    const char* what;
    float x1, y1, x2, y2;
    int expected;
    float px[2], py[2];
  };
  const Case cases[] = {
      {"two points, ordered from the segment's start", 6, 3, -6, 3, 2, {4, -4}, {3, 3}},
      {"the same segment reversed", -6, 3, 6, 3, 2, {-4, 4}, {3, 3}},
      {"one point: the other lies below, off the arc", 3, -6, 3, 6, 1, {3, 0}, {4, 0}},
      {"segment ends before the circle", 0, 0, 0, 4, 0, {0, 0}, {0, 0}},
      {"tangent counts once", -3, 5, 3, 5, 1, {0, 0}, {5, 0}},
      {"tangent within the tolerance", -3, 5.05f, 3, 5.05f, 1, {0, 0}, {5.05f, 0}},
      {"apart beyond the tolerance", -3, 5.2f, 3, 5.2f, 0, {0, 0}, {0, 0}},
      {"ends at the arc's end point", 5, -3, 5, 0, 1, {5, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float xs[2] = {0, 0}, ys[2] = {0, 0};
    const int n = widgetry::JH_GetInterPoint_LineSection_Arc(c.x1, c.y1, c.x2, c.y2, 0, 0, 5, s, e, xs, ys, 0.1f);
    ASSERT_EQ(n, c.expected);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(xs[i], c.px[i], 0.06);
      EXPECT_NEAR(ys[i], c.py[i], 0.06);
    }
  }
}

TEST(SegmentIntersections, ArcWithArc) {
  const float pi = static_cast<float>(kPi);
  struct Case {
    const char* what;
    float c1x, c1y, r1, s1, e1, c2x, c2y, r2, s2, e2;
    int expected;
    float px[2], py[2];
  };
  const Case cases[] = {
      {"two circles crossing twice, ordered along the first arc", 0, 0, 5, 0, 2 * pi, 6, 0, 5, 0, 2 * pi, 2,
       {3, 3}, {4, -4}},
      {"only the upper crossing lies on both arcs", 0, 0, 5, 0, pi, 6, 0, 5, pi / 2, pi, 1, {3, 0}, {4, 0}},
      {"tangent from outside", 0, 0, 2, -pi / 2, pi / 2, 5, 0, 3, pi / 2, 3 * pi / 2, 1, {2, 0}, {0, 0}},
      {"tangent from inside", 0, 0, 5, -1, 1, 2, 0, 3, -1, 1, 1, {5, 0}, {0, 0}},
      {"one circle, sharing an end", 0, 0, 5, 0, pi / 2, 0, 0, 5, pi / 2, pi, 1, {0, 0}, {5, 0}},
      {"one circle, overlapping without a shared end", 0, 0, 5, 0, pi, 0, 0, 5, pi / 2, 3 * pi / 2, 0, {0, 0},
       {0, 0}},
      {"concentric, other radius", 0, 0, 5, 0, pi, 0, 0, 4, 0, pi, 0, {0, 0}, {0, 0}},
      {"apart", 0, 0, 1, 0, pi, 5, 0, 1, 0, pi, 0, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float xs[2] = {0, 0}, ys[2] = {0, 0};
    const int n = widgetry::JH_GetInterPoint_Arc_Arc(c.c1x, c.c1y, c.r1, c.s1, c.e1, c.c2x, c.c2y, c.r2, c.s2,
                                                     c.e2, xs, ys, 0.01f);
    ASSERT_EQ(n, c.expected);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(xs[i], c.px[i], 0.01);
      EXPECT_NEAR(ys[i], c.py[i], 0.01);
    }
  }
  // Two half circles of one circle that meet at both ends (a full circle split in two) answer both ends.
  float xs[2], ys[2];
  EXPECT_EQ(widgetry::JH_GetInterPoint_Arc_Arc(0, 0, 5, 0, pi, 0, 0, 5, pi, 2 * pi, xs, ys, 0.01f), 2);
}

TEST(PlaneFunctions, TriangleAnglesAndGaussJordan) {
  double angles[3];
  widgetry::get_triangle_inter_angle(0, 3, 0, 0, 4, 0, angles);  // right angle at the middle point
  EXPECT_NEAR(angles[1], 90.0, 1e-9);
  EXPECT_NEAR(angles[0] + angles[1] + angles[2], 180.0, 1e-9);
  widgetry::get_triangle_inter_angle(0, 0, 1, 0, 2, 0, angles);  // straight through the middle point
  EXPECT_NEAR(angles[1], 180.0, 1e-9);
  EXPECT_NEAR(angles[0], 0.0, 1e-9);
  widgetry::get_triangle_inter_angle(0, 0, 0, 0, 2, 0, angles);  // a neighbour on the corner
  EXPECT_EQ(angles[1], 0.0);

  // y = 2x^2 - 3x + 1 through three points, as the quadratic fit asks it.
  const double xs[3] = {-1, 0, 2};
  double a[9], b[3];
  for (int i = 0; i < 3; ++i) {
    a[i * 3] = xs[i] * xs[i];
    a[i * 3 + 1] = xs[i];
    a[i * 3 + 2] = 1;
    b[i] = 2 * xs[i] * xs[i] - 3 * xs[i] + 1;
  }
  ASSERT_EQ(widgetry::gaussj(a, 3, b, 1), 1);
  EXPECT_NEAR(b[0], 2, 1e-12);
  EXPECT_NEAR(b[1], -3, 1e-12);
  EXPECT_NEAR(b[2], 1, 1e-12);
  EXPECT_NEAR(a[0] * 1 + a[1] * 0 + a[2] * 4, 1.0, 1e-12);  // a became the inverse: row 0 times column x^2
  // Two points with equal x make the system singular: a failure, not a division by zero.
  double s[9] = {1, 1, 1, 1, 1, 1, 4, 2, 1}, sb[3] = {1, 2, 3};
  EXPECT_EQ(widgetry::gaussj(s, 3, sb, 1), 0);
  double z[4] = {0, 0, 0, 0}, zb[2] = {1, 1};
  EXPECT_EQ(widgetry::gaussj(z, 2, zb, 1), 0);
  EXPECT_EQ(widgetry::gaussj(nullptr, 2, zb, 1), 0);
}

TEST(FShapeArcs, ThreePointArcSweepSign) {
  const CFPoint p(5, 0, 0), q(-5, 0, 0);
  // p -> m -> q over the top turns counter-clockwise: the shape runs from q back to p clockwise (phi < 0).
  const CFShape over(p, q, CFPoint(0, 5, 0));
  EXPECT_NEAR(over.GetB(), -kPi, 1e-5);
  EXPECT_NEAR(over.x, 0, 1e-5);
  EXPECT_NEAR(over.y, 0, 1e-5);
  EXPECT_NEAR(over.GetRadius(), 5, 1e-5);
  EXPECT_NEAR(over.GetStartPoint().x, -5, 1e-4);
  EXPECT_NEAR(over.GetEndPoint().x, 5, 1e-4);
  EXPECT_NEAR(over.GetMiddlePoint().y, 5, 1e-4);
  // Under the chord p -> m -> q turns clockwise: phi > 0, counter-clockwise from q to p through m.
  const CFShape under(p, q, CFPoint(0, -5, 0));
  EXPECT_NEAR(under.GetB(), kPi, 1e-5);
  EXPECT_NEAR(under.GetMiddlePoint().y, -5, 1e-4);
  // A short arc: p = (5, 0), q = (0, 5), m on the quarter between them (counter-clockwise from p).
  const float h = static_cast<float>(5 / std::sqrt(2.0));
  const CFShape quarter(CFPoint(5, 0, 0), CFPoint(0, 5, 0), CFPoint(h, h, 0));
  EXPECT_NEAR(quarter.GetB(), -kPi / 2, 1e-5);
  const CFShape longWay(CFPoint(5, 0, 0), CFPoint(0, 5, 0), CFPoint(-5, 0, 0));
  EXPECT_NEAR(longWay.GetB(), 3 * kPi / 2, 1e-5);
  // Points on one line give the straight line from p to q.
  const CFShape straight(CFPoint(0, 0, 0), CFPoint(4, 0, 0), CFPoint(2, 0, 0));
  EXPECT_EQ(straight.IsLine(), 1);
  EXPECT_EQ(straight.GetB(), 0.0f);
  EXPECT_NEAR(straight.GetLength(), 4, 1e-6);
  EXPECT_EQ(CFShape(CFPoint(1, 1, 0), CFPoint(1, 1, 0), CFPoint(3, 1, 0)).IsArc(), 0);
}

TEST(FShapeArcs, ArcFromBulgeAndRectangles) {
  // Bulge -pi/4 from (1, 0) to (0, 1): a counter-clockwise quarter about the origin.
  const CFShape quarter(CFPoint(1, 0, 0), CFPoint(0, 1, 0), static_cast<float>(-kPi / 4));
  EXPECT_NEAR(quarter.x, 0, 1e-6);
  EXPECT_NEAR(quarter.y, 0, 1e-6);
  EXPECT_NEAR(quarter.GetRadius(), 1, 1e-6);
  EXPECT_NEAR(quarter.GetB(), kPi / 2, 1e-6);
  EXPECT_NEAR(quarter.GetEndPoint().x, 0, 1e-6);
  EXPECT_NEAR(quarter.GetEndPoint().y, 1, 1e-6);
  // The same ends with +pi/4 go the other way round: clockwise, about (1, 1).
  const CFShape cw(CFPoint(1, 0, 0), CFPoint(0, 1, 0), static_cast<float>(kPi / 4));
  EXPECT_NEAR(cw.x, 1, 1e-6);
  EXPECT_NEAR(cw.y, 1, 1e-6);
  EXPECT_NEAR(cw.GetEndPoint().y, 1, 1e-6);
  EXPECT_EQ(CFShape(CFPoint(1, 0, 0), CFPoint(0, 1, 0), 0.0f).IsLine(), 1);

  struct Case {
    const char* what;
    CFShape shape;
    CFRect rect;
  };
  const float pi = static_cast<float>(kPi);
  const Case cases[] = {
      {"point", CFShape(3.0f, 4.0f), CFRect(3, 4, 3, 4)},
      {"line", CFShape(CFPoint(3, 4, 0), CFPoint(1, 7, 0)), CFRect(1, 4, 3, 7)},
      {"circle", CFShape(CFPoint(1, 1, 0), 2.0f, 0.0f, 2 * pi), CFRect(-1, -1, 3, 3)},
      {"quarter inside one quadrant", quarter, CFRect(0, 0, 1, 1)},
      {"arc over the top", CFShape(CFPoint(0, 0, 0), 1.0f, pi / 4, pi / 2), CFRect(-0.7071f, 0.7071f, 0.7071f, 1)},
      {"clockwise arc across +x", CFShape(CFPoint(0, 0, 0), 1.0f, pi / 4, -pi / 2), CFRect(0.7071f, -0.7071f, 1, 0.7071f)},
      {"arc across 2 pi", CFShape(CFPoint(0, 0, 0), 1.0f, 3 * pi / 2 + 0.1f, pi), CFRect(-0.0998f, -0.995f, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CFRect r = c.shape.GetRect();
    EXPECT_NEAR(r.x1, c.rect.x1, 1e-3);
    EXPECT_NEAR(r.y1, c.rect.y1, 1e-3);
    EXPECT_NEAR(r.x2, c.rect.x2, 1e-3);
    EXPECT_NEAR(r.y2, c.rect.y2, 1e-3);
  }
}

// The half disc of radius 1 about the origin: the diameter from (1, 0) to (-1, 0), then the arc back.
// A counter-clockwise arc from (-1, 0) to (1, 0) runs below the diameter (bulge -pi/2); a clockwise one
// (bulge +pi/2) runs above it.
CFRegion HalfDisc(float bulge) {
  CFRegion r;
  r.Add(CFShoot(1.0f, 0.0f, 0.0f));
  r.Add(CFShoot(-1.0f, 0.0f, bulge));
  return r;
}

TEST(FRegionArcs, HalfDiscInHalfAngleForm) {
  const float half = static_cast<float>(kPi / 2);
  const CFRegion below = HalfDisc(-half), above = HalfDisc(half);
  struct Case {
    const char* what;
    const CFRegion* region;
    CFPoint p;
    int expected;
  };
  const Case cases[] = {
      {"ccw arc: inside below", &below, {0, -0.5f, 0}, 1},
      {"ccw arc: outside above", &below, {0, 0.5f, 0}, 0},
      {"ccw arc: outside beyond the arc", &below, {0, -1.1f, 0}, 0},
      {"ccw arc: near the arc inside", &below, {0.6f, -0.79f, 0}, 1},
      {"cw arc: inside above", &above, {0, 0.5f, 0}, 1},
      {"cw arc: outside below", &above, {0, -0.5f, 0}, 0},
      {"cw arc: outside beyond the arc", &above, {0.8f, 0.7f, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.region->InRegion(c.p), c.expected);
  }
  // On the border the answer may go either way; it must not crash or answer anything else.
  for (const CFPoint& p : {CFPoint(0, 0, 0), CFPoint(0, -1, 0), CFPoint(1, 0, 0)}) {
    const int v = below.InRegion(p);
    EXPECT_TRUE(v == 0 || v == 1);
  }
  // The half disc below the diameter runs counter-clockwise (diameter right to left on top, interior on its
  // left, then the arc underneath); the one above runs clockwise. IsOrder reads the half-angle bulge.
  EXPECT_EQ(below.IsOrder(), 1);
  EXPECT_EQ(above.IsOrder(), 0);
  const CFRect rb = below.GetRect(), ra = above.GetRect();
  EXPECT_NEAR(rb.y1, -1, 1e-5);
  EXPECT_NEAR(rb.y2, 0, 1e-5);
  EXPECT_NEAR(ra.y1, 0, 1e-5);
  EXPECT_NEAR(ra.y2, 1, 1e-5);
  EXPECT_NEAR(ra.x1, -1, 1e-5);
  EXPECT_NEAR(ra.x2, 1, 1e-5);
}

TEST(FRegionArcs, IntersectAnswersZeroOrTheMeetingPoints) {
  const CFRegion disc = HalfDisc(static_cast<float>(kPi / 2));  // upper half disc
  CFPoint pts[4];
  // A vertical line through the middle meets the diameter and the arc.
  EXPECT_EQ(disc.Intersect(CFShape(CFPoint(0, -2, 0), CFPoint(0, 2, 0)), pts, 4), 2);
  EXPECT_NEAR(pts[0].y + pts[1].y, 1.0, 1e-4);
  // The buffer bounds what is written, not the answer.
  CFPoint one[1];
  EXPECT_EQ(disc.Intersect(CFShape(CFPoint(0, -2, 0), CFPoint(0, 2, 0)), one, 1), 2);
  // A line wholly inside or wholly outside does not meet the outline.
  EXPECT_EQ(disc.Intersect(CFShape(CFPoint(-0.2f, 0.3f, 0), CFPoint(0.2f, 0.3f, 0)), pts, 4), 0);
  EXPECT_EQ(disc.Intersect(CFShape(CFPoint(-2, 3, 0), CFPoint(2, 3, 0)), pts, 4), 0);
  // A circle about the origin of radius 0.5 meets the diameter twice; a full circle of radius 1 touches
  // the arc along its whole length, which a shared circle answers by the ends only.
  EXPECT_EQ(disc.Intersect(CFShape(CFPoint(0, 0, 0), 0.5f, 0.0f, static_cast<float>(2 * kPi)), pts, 4), 2);
  // A point shape meets the outline only when it lies on it.
  EXPECT_EQ(disc.Intersect(CFShape(0.0f, 0.0f), pts, 4), 1);
  EXPECT_EQ(disc.Intersect(CFShape(0.0f, 0.5f), pts, 4), 0);

  // Region against region: crossing outlines, one inside the other (1 without points), apart (0).
  CFPoint sq[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  const CFRegion square(sq, 4);
  EXPECT_EQ(disc.Intersect(square), 2);
  CFPoint small[3] = {{-0.1f, 0.2f, 0}, {0.1f, 0.2f, 0}, {0, 0.4f, 0}};
  EXPECT_EQ(disc.Intersect(CFRegion(small, 3)), 1);
  EXPECT_EQ(CFRegion(small, 3).Intersect(disc), 1);
  CFPoint far[3] = {{5, 5, 0}, {6, 5, 0}, {5, 6, 0}};
  EXPECT_EQ(disc.Intersect(CFRegion(far, 3)), 0);
  EXPECT_EQ(CFRegion().Intersect(disc), 0);
}

TEST(FRectAndCoor, RectangleOperationsAndDeviceConversions) {
  const CFRect a(CFPoint(4, 1, 0), CFPoint(2, 3, 0));
  EXPECT_EQ(a, CFRect(2, 1, 4, 3));
  EXPECT_EQ(a.FpInFRect(2, 3, 0), 1);  // the border counts
  EXPECT_EQ(a.FpInFRect(4.05f, 2, 0), 0);
  EXPECT_EQ(a.FpInFRect(4.05f, 2, 0.1f), 1);
  EXPECT_EQ(a | CFRect(5, -1, 6, 0), CFRect(2, -1, 6, 3));
  EXPECT_EQ(CFRect() | a, a);  // the empty rectangle adds nothing
  EXPECT_EQ(a | CFRect(), a);
  CFRect u;
  u |= CFRect(1, 1, 2, 2);
  u |= CFRect(-1, 0, 0, 5);
  EXPECT_EQ(u, CFRect(-1, 0, 2, 5));
  // An extent through the origin keeps the origin.
  CFPoint sq[4] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
  EXPECT_EQ(CFRegion(sq, 4).GetRect(), CFRect(0, 0, 2, 3));
  EXPECT_EQ(CFShape(CFPoint(0, 0, 0), CFPoint(0, 0, 0), CFPoint(0, 0, 0)).GetRect(), CFRect());

  CFCoor coor;  // scale 1, reversed y
  coor.SetOrigin(CFPoint(0, 100, 0));
  coor.SetScale(2.0f);
  const CRect dev = coor.FPtoDP(CFRect(10, 20, 30, 60));
  EXPECT_EQ(dev.left, 20);
  EXPECT_EQ(dev.right, 60);
  EXPECT_EQ(dev.top, 80);  // model y 60 is higher on screen
  EXPECT_EQ(dev.bottom, 160);
  const CFRect back = coor.DPtoFP(dev);
  EXPECT_EQ(back, CFRect(10, 20, 30, 60));
}

}  // namespace
