// The toolkit's float value types: CFPoint's arithmetic and transforms, CFShape's kinds, points, distance
// and hit test, CFShoot's kinds and CFRegion's building, orientation, point test and transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "widgetry/fpoint.h"
#include "widgetry/fregion.h"
#include "widgetry/fshape.h"
#include "widgetry/fshoot.h"

namespace {

// Both are narrowed to float once here, so a sweep given as k2Pi can be compared as the same float
// wherever the kind tests need a full turn. Expected angles stay in double and are compared with a
// tolerance.
const float kPi = static_cast<float>(widgetry::kFPi);
const float k2Pi = static_cast<float>(widgetry::kF2Pi);

// Compares each coordinate on its own with an absolute tolerance. Exact equality would not do for
// turned points: the cosine of a rounded quarter turn is not quite zero. At the largest coordinate
// used here, 13, neighbouring floats are about 1e-6 apart, so 1e-5 still leaves room for rounding.
void ExpectPoint(const CFPoint& p, double x, double y, double z, double tol = 1e-5) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

TEST(FPoint, ArithmeticAndTransforms) {
  const CFPoint a(1.0f, 2.0f, 3.0f), b(4.0f, 6.0f, 3.0f);
  // The points differ by (3, 4, 0), so the distance is exactly 5.
  EXPECT_DOUBLE_EQ(a.Distance(b), 5.0);
  ExpectPoint(a + b, 5, 8, 6);
  ExpectPoint(b - a, 3, 4, 0);
  CFPoint c = a;
  c += b;
  ExpectPoint(c, 5, 8, 6);
  c -= b;
  // Adding and then subtracting b has brought c back to (1, 2, 3), so the offset starts from there
  // and gives (2, 3, 4).
  ExpectPoint(c.Offset(CFPoint(1.0f, 1.0f, 1.0f)), 2, 3, 4);

  // Seen from the centre (1,1) the point lies at (1,0). A positive angle turns counter-clockwise,
  // to (0,1), which is (1,2) in plan.
  ExpectPoint(CFPoint(2.0f, 1.0f, 0.0f).Rotate(CFPoint(1.0f, 1.0f, 0.0f), widgetry::kFPi / 2), 1, 2, 0);
  // The turning radius is the spatial distance from the centre: a point above the centre's level moves
  // out to that radius and keeps its z.
  ExpectPoint(CFPoint(1.0f, 0.0f, 1.0f).Rotate(CFPoint(), 0.0), std::sqrt(2.0), 0, 1);
  // The two arguments are points on the mirror line, here y = x, which swaps the coordinates.
  ExpectPoint(CFPoint(1.0f, 0.0f, 0.0f).Mirror(CFPoint(), CFPoint(1.0f, 1.0f, 0.0f)), 0, 1, 0);
  // This mirror line, y = 1, misses the origin, so the line's position has to count and not just
  // its direction: y goes from 0 to 2 * 1 - 0 = 2.
  ExpectPoint(CFPoint(3.0f, 0.0f, 0.0f).Mirror(CFPoint(0.0f, 1.0f, 0.0f), CFPoint(5.0f, 1.0f, 0.0f)), 3, 2, 0);
  // Each coordinate, z included, moves away from the centre by the factor: 1 + 2 * (3 - 1) = 5, 1
  // + 2 * (5 - 1) = 9, 1 + 2 * (7 - 1) = 13.
  ExpectPoint(CFPoint(3.0f, 5.0f, 7.0f).Stretch(CFPoint(1.0f, 1.0f, 1.0f), 2.0), 5, 9, 13);
}

// One shape with the answers it must give. Exactly one of the four kind flags is 1 in each row.
// The end angle has no field because the loop derives it from startAngle and the shape's own sweep
// b.
struct ShapeCase {
  const char* what;
  CFShape shape;
  int isPoint, isLine, isArc, isCircle;
  CFPoint start, end, middle;
  double length, startAngle;
};

TEST(FShape, KindsAndCharacteristicPoints) {
  // With length 2 and angle 0 the end is (3,1) and the middle (2,1). Only the start point reports
  // the z of 2; the other two report 0.
  CFShape lifted(CFPoint(1.0f, 1.0f, 0.0f), 2.0f);  // a line whose start point sits above the plan
  lifted.r = 2.0f;
  lifted.a = 0.0f;
  lifted.z = 2.0f;
  const double s2 = std::sqrt(2.0);
  // A negative r puts the start on the opposite side of the centre. For the arc about (1,1) with r
  // = -2 and a = 0, the start is (1 - 2, 1) = (-1,1), the start angle is pi and the middle lies at
  // 1 - 2 * cos(45 degrees) = 1 - s2 on both axes. The full circle's middle is expected at its
  // top, (2,3), a quarter turn from the start, not at the half-sweep point (-1,0).
  const ShapeCase cases[] = {
      {"line from two points", CFShape(CFPoint(0, 0, 0), CFPoint(3, 4, 0)), 0, 1, 0, 0, {0, 0, 0}, {3, 4, 0},
       {1.5f, 2, 0}, 5, std::atan2(4.0, 3.0)},
      {"line keeps its start z only", lifted, 0, 1, 0, 0, {1, 1, 2}, {3, 1, 0}, {2, 1, 0}, 2, 0},
      {"line of negative length", CFShape(CFPoint(1, 1, 0), -2.0f, 0.0f, 0.0f), 0, 1, 0, 0, {1, 1, 0},
       {-1, 1, 0}, {0, 1, 0}, 2, widgetry::kFPi},
      {"arc of negative radius", CFShape(CFPoint(1, 1, 0), -2.0f, 0.0f, kPi / 2), 0, 0, 1, 0, {-1, 1, 0},
       {1, -1, 0}, {static_cast<float>(1 - s2), static_cast<float>(1 - s2), 0}, widgetry::kFPi,
       widgetry::kFPi},
      {"clockwise arc", CFShape(CFPoint(0, 0, 0), 1.0f, kPi / 2, -kPi / 2), 0, 0, 1, 0, {0, 1, 0}, {1, 0, 0},
       {static_cast<float>(s2 / 2), static_cast<float>(s2 / 2), 0}, widgetry::kFPi / 2, widgetry::kFPi / 2},
      {"full circle", CFShape(CFPoint(2, 0, 0), 3.0f, 0.0f, k2Pi), 0, 0, 0, 1, {5, 0, 0}, {5, 0, 0}, {2, 3, 0},
       3 * widgetry::kF2Pi, 0},
      {"point", CFShape(2.0f, 3.0f), 1, 0, 0, 0, {2, 3, 0}, {2, 3, 0}, {2, 3, 0}, 0, 0},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.shape.IsPoint(), c.isPoint);
    EXPECT_EQ(c.shape.IsLine(), c.isLine);
    EXPECT_EQ(c.shape.IsArc(), c.isArc);
    EXPECT_EQ(c.shape.IsCircle(), c.isCircle);
    ExpectPoint(c.shape.GetStartPoint(), c.start.x, c.start.y, c.start.z);
    ExpectPoint(c.shape.GetEndPoint(), c.end.x, c.end.y, c.end.z);
    ExpectPoint(c.shape.GetMiddlePoint(), c.middle.x, c.middle.y, c.middle.z);
    EXPECT_NEAR(c.shape.GetLength(), c.length, 1e-5);
    EXPECT_NEAR(c.shape.GetStartAngle(), c.startAngle, 1e-6);
    // The end angle is the start angle plus the signed sweep, not reduced to one turn: the full
    // circle ends at 2 pi, and the clockwise arc at pi/2 - pi/2 = 0.
    EXPECT_NEAR(c.shape.GetEndAngle(), c.startAngle + c.shape.b, 1e-6);
  }
  const CFShape line(CFPoint(0, 0, 0), CFPoint(3, 4, 0));
  // The field r holds the length of a line and the radius of an arc, so code that changes r has to
  // suit both kinds.
  EXPECT_FLOAT_EQ(line.r, 5.0f);
  EXPECT_EQ(CFShape(CFPoint(0, 0, 0), CFPoint(0, 0, 5)).r, 5.0f);  // the length counts z as well
}

TEST(FShape, DistanceSideAndSetters) {
  const CFShape arc(CFPoint(1, 1, 0), -2.0f, 0.0f, kPi / 2);
  EXPECT_DOUBLE_EQ(arc.Distance(CFPoint(1, 1, 0)), 2.0);  // from the centre: the radius
  // The point is 3 from the centre and the radius is 2, leaving 1. It lies straight above the
  // centre while the arc runs from angle pi to 3 pi/2, so the sweep does not limit the distance.
  EXPECT_DOUBLE_EQ(arc.Distance(CFPoint(1, 4, 0)), 1.0);
  const CFShape line(CFPoint(0, 0, 0), CFPoint(4, 0, 0));
  EXPECT_NEAR(line.Distance(CFPoint(10, 3, 0)), 3.0, 1e-6);  // the infinite line, beyond the end too
  EXPECT_DOUBLE_EQ(CFShape(1.0f, 1.0f).Distance(CFPoint(4, 5, 0)), 5.0);

  // Left is judged looking from start to end, here along +x, so it is the side of positive y. A
  // point on the line itself gives 0 as well, so 0 does not prove that a point is on the right.
  EXPECT_EQ(line.AtLeft(CFPoint(1, 1, 0)), 1);
  EXPECT_EQ(line.AtLeft(CFPoint(1, -1, 0)), 0);
  EXPECT_EQ(line.AtLeft(CFPoint(2, 0, 0)), 0);

  CFShape s = arc;
  s.SetR(3.0f);
  EXPECT_EQ(s.r, -3.0f);  // the sign stays
  EXPECT_EQ(s.GetR(), 3.0f);
  // Because r is negative, the drawn start lies half a turn from a. SetA takes the angle wanted
  // for the start and stores 0.5 + pi, so GetStartAngle comes back to 0.5 apart from whole turns,
  // which std::remainder takes out.
  s.SetA(0.5);
  EXPECT_NEAR(s.a, 0.5 + widgetry::kFPi, 1e-6);
  EXPECT_NEAR(std::remainder(s.GetStartAngle() - 0.5, 2 * widgetry::kFPi), 0.0, 1e-6);
  s.SetB(1.0f);
  EXPECT_EQ(s.GetB(), 1.0f);
}

TEST(FShape, Transforms) {
  CFShape line(CFPoint(1, 0, 0), CFPoint(2, 0, 0));
  // The end point is derived from start, length and angle, so turning must change the angle a as
  // well as the start: (1,0) goes to (0,1) and (2,0) to (0,2).
  line.Rotate(CFPoint(), widgetry::kFPi / 2);
  ExpectPoint(line.GetStartPoint(), 0, 1, 0);
  ExpectPoint(line.GetEndPoint(), 0, 2, 0);

  CFShape arc(CFPoint(1, 1, 0), 1.0f, 0.0f, kPi / 2);  // from (2,1) to (1,2), counter-clockwise
  // The centre goes from (1,1) to (1,-1) and the start stays the start, now at (2,-1). A
  // reflection reverses the direction of travel, so the sweep must change sign or the arc would
  // end on the wrong side.
  arc.Mirror(CFPoint(0, 0, 0), CFPoint(1, 0, 0));        // across the x axis
  ExpectPoint(arc.GetStartPoint(), 2, -1, 0);
  ExpectPoint(arc.GetEndPoint(), 1, -2, 0);
  EXPECT_FLOAT_EQ(arc.b, -kPi / 2);

  // The steps build on each other: the mirrored centre (1,-1) is scaled to (2,-2) and the radius
  // from 1 to 2, then the offset by (1,1,1) moves the centre to (3,-1,1).
  arc.Stretch(CFPoint(), 2.0);
  ExpectPoint(CFPoint(arc.x, arc.y, arc.z), 2, -2, 0);
  EXPECT_FLOAT_EQ(arc.r, 2.0f);
  arc.Offset(CFPoint(1, 1, 1));
  ExpectPoint(CFPoint(arc.x, arc.y, arc.z), 3, -1, 1);
}

TEST(FShape, HitTest) {
  const CFShape line(CFPoint(0, 0, 0), CFPoint(4, 0, 0));
  const CFShape arc(CFPoint(0, 0, 0), 2.0f, 0.0f, kPi / 2);    // first quadrant, counter-clockwise
  const CFShape cwArc(CFPoint(0, 0, 0), -2.0f, 0.0f, -kPi / 2);  // from (-2,0) clockwise to (0,2)
  const CFShape circle(CFPoint(0, 0, 0), 2.0f, 0.0f, k2Pi);
  const CFShape point(1.0f, 1.0f);
  // The rows point at the shapes above and do not own them, so those locals must be declared
  // before the table.
  struct Case {
    const char* what;
    const CFShape* shape;
    CFPoint p;
    int expected;
  };
  // A point (d, d) has length 2, so it lies exactly on the radius-2 curves at 45 degrees.
  const float d = static_cast<float>(std::sqrt(2.0));
  // The tolerance is 0.1. Just past the arc's end, (-0.05, 2) is outside the sweep but only 0.05
  // from the end point (0,2), so it still hits. The circle's centre misses because the curve is
  // tested, not the disc.
  const Case cases[] = {
      {"line: middle", &line, {2, 0.05f, 0}, 1},
      {"line: beside beyond tol", &line, {2, 0.2f, 0}, 0},
      {"line: past the end", &line, {4.5f, 0, 0}, 0},
      {"line: z plays no part", &line, {2, 0, 9}, 1},
      {"arc: inside its sweep", &arc, {d, d, 0}, 1},
      {"arc: on its circle outside the sweep", &arc, {-d, -d, 0}, 0},
      {"arc: just past its end", &arc, {-0.05f, 2.0f, 0}, 1},
      {"arc: off its circle", &arc, {1, 1, 0}, 0},
      {"clockwise arc: inside its sweep", &cwArc, {-d, d, 0}, 1},
      {"clockwise arc: outside its sweep", &cwArc, {d, d, 0}, 0},
      {"circle: anywhere on it", &circle, {-d, -d, 0}, 1},
      {"circle: centre", &circle, {0, 0, 0}, 0},
      {"point: near", &point, {1.05f, 1, 0}, 1},
      {"point: far", &point, {2, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.shape->HitTest(c.p, 0.1f), c.expected);
  }
}

TEST(FShoot, Kinds) {
  struct Case {
    float c;
    int isLine, isArc, isCircle;
  };
  // Any sweep other than 0 makes an arc here, whatever its sign, and a full turn sets the arc and
  // circle flags together. Code that branches on the kind has to ask for the circle first.
  const Case cases[] = {{0.0f, 1, 0, 0}, {0.5f, 0, 1, 0}, {-0.5f, 0, 1, 0}, {k2Pi, 0, 1, 1}, {-k2Pi, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    const CFShoot v(1.0f, 2.0f, c.c);
    EXPECT_EQ(v.IsLine(), c.isLine);
    EXPECT_EQ(v.IsArc(), c.isArc);
    EXPECT_EQ(v.IsCircle(), c.isCircle);
  }
  // A full sweep is an arc for a vertex but not for a primitive, which calls it a circle.
  EXPECT_EQ(CFShape(CFPoint(), 1.0f, 0.0f, k2Pi).IsArc(), 0);
  // Building a vertex from a point takes its x and y but not its z of 5, which becomes 0.
  const CFShoot v(CFPoint(3, 4, 5), 0.25f);
  EXPECT_EQ(v.z, 0.0f);
  CFShoot w;
  w = v;
  EXPECT_EQ(w.x, 3.0f);
  EXPECT_EQ(w.GetC(), 0.25f);
}

// A square of side 2 starting at the origin in either direction. Index 1 is (2,0)
// counter-clockwise but (0,2) clockwise, so tests that edit vertex 1 depend on the direction they
// asked for.
CFRegion Square(bool clockwise) {
  const CFPoint ccw[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const CFPoint cw[] = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};
  return CFRegion(clockwise ? cw : ccw, 4);
}

TEST(FRegion, BuildAndAssign) {
  CFRegion region = Square(false);
  ASSERT_EQ(region.GetSize(), 4);
  // Marks one vertex, so that Init can be seen to keep z while resetting the sweep. The points
  // given to Init have z = 0, and the 7 that remains shows that their z is not taken over.
  region[1].z = 7.0f;
  region[1].c = 1.0f;
  const CFPoint three[] = {{5, 5, 0}, {6, 6, 0}, {7, 7, 0}};
  region.Init(three, 3);  // existing vertices keep their z; sweeps go back to 0
  ASSERT_EQ(region.GetSize(), 3);
  EXPECT_EQ(region[1].x, 6.0f);
  EXPECT_EQ(region[1].z, 7.0f);
  EXPECT_EQ(region[1].c, 0.0f);
  const float xs[] = {1, 2, 3, 4, 5}, ys[] = {5, 4, 3, 2, 1};
  region.Init(xs, ys, 5);  // new vertices have z = 0
  ASSERT_EQ(region.GetSize(), 5);
  EXPECT_EQ(region[4].y, 1.0f);
  EXPECT_EQ(region[4].z, 0.0f);

  region[4].c = 0.5f;
  CFRegion copy;
  copy = region;
  ASSERT_EQ(copy.GetSize(), 5);
  EXPECT_EQ(copy[4].c, 0.5f);
  EXPECT_EQ(copy[1].z, 7.0f);
  copy = copy;  // assigning a region to itself keeps its vertices
  EXPECT_EQ(copy.GetSize(), 5);
  const CFRegion copied(copy);
  EXPECT_EQ(copied.GetSize(), 5);

  // A count of 0 empties the region even though the arrays are valid.
  region.Init(xs, ys, 0);
  EXPECT_EQ(region.GetSize(), 0);
}

TEST(FRegion, Orientation) {
  // 1 means counter-clockwise. The 0 for clockwise is also the answer for a region too short to
  // turn, so it does not by itself prove a clockwise outline.
  EXPECT_EQ(Square(false).IsOrder(), 1);
  EXPECT_EQ(Square(true).IsOrder(), 0);
  CFRegion one;
  one.Add(CFShoot(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(one.IsOrder(), 0);  // too short to have a turn
  EXPECT_EQ(CFRegion().IsOrder(), 0);
}

TEST(FRegion, PointInRegion) {
  CFRegion bulgeOut = Square(false);
  // Bulges are half central angles, negative counter-clockwise.
  bulgeOut[1].c = -kPi / 2;  // the edge (2,0)-(2,2) becomes a counter-clockwise half circle out to x = 3
  CFRegion bulgeIn = Square(false);
  bulgeIn[1].c = kPi / 2;  // the same edge as a clockwise half circle into the square, to x = 1
  CFRegion lens;           // two half circles over the chord (0,0)-(2,0): the circle about (1,0) of radius 1
  // A counter-clockwise arc bulges to the right of its direction of travel: below the chord on the
  // way out, above it on the way back. Two vertices can therefore enclose an area once their edges
  // are curved.
  lens.Add(CFShoot(0.0f, 0.0f, -kPi / 2));
  lens.Add(CFShoot(2.0f, 0.0f, -kPi / 2));
  struct Case {
    const char* what;
    const CFRegion* region;
    CFPoint p;
    int expected;
  };
  const CFRegion ccw = Square(false), cw = Square(true);
  // The rows near the curved edge depend on the distance to (2,1). (2.9, 0.1) is about 1.27 away,
  // so it is outside the bulge, and (1.5, 0.05) is about 1.07 away, so the dent does not reach it.
  const Case cases[] = {
      {"square: inside", &ccw, {1, 1, 0}, 1},
      {"square: outside", &ccw, {3, 1, 0}, 0},
      {"clockwise square: inside", &cw, {1.5f, 0.5f, 0}, 1},
      {"clockwise square: outside", &cw, {-0.5f, 1, 0}, 0},
      {"bulge out: inside the bulge", &bulgeOut, {2.5f, 1, 0}, 1},
      {"bulge out: beyond the bulge", &bulgeOut, {3.1f, 1, 0}, 0},
      {"bulge out: beside the bulge", &bulgeOut, {2.9f, 0.1f, 0}, 0},
      {"bulge in: inside the dent", &bulgeIn, {1.5f, 1, 0}, 0},
      {"bulge in: left of the dent", &bulgeIn, {0.5f, 1, 0}, 1},
      {"bulge in: corner left by the dent", &bulgeIn, {1.5f, 0.05f, 0}, 1},
      {"lens: inside above the chord", &lens, {1, 0.5f, 0}, 1},
      {"lens: inside below the chord", &lens, {1, -0.5f, 0}, 1},
      {"lens: outside", &lens, {1, 1.5f, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.region->InRegion(c.p), c.expected);
    // A tolerance of 100 is far larger than these figures, so if it counted, the outside rows
    // would turn into hits.
    EXPECT_EQ(c.region->HitTest(c.p, 100.0f), c.expected);  // the tolerance is not used
  }
}

TEST(FRegion, Transforms) {
  CFRegion region = Square(false);
  region[0].c = 0.5f;
  region.Offset(CFPoint(1, 1, 0));
  EXPECT_EQ(region[2].x, 3.0f);
  region.Rotate(CFPoint(1, 1, 0), widgetry::kFPi / 2);
  EXPECT_NEAR(region[1].x, 1.0, 1e-5);  // (3,1) turned about (1,1) to (1,3)
  EXPECT_NEAR(region[1].y, 3.0, 1e-5);
  EXPECT_EQ(region[0].c, 0.5f);
  // Scaling about (1,1) halves the offset of (1,3), giving (1,2). The sweep is an angle, so an
  // even scale leaves it alone.
  region.Stretch(CFPoint(1, 1, 0), 0.5);
  EXPECT_NEAR(region[1].y, 2.0, 1e-5);
  EXPECT_EQ(region[0].c, 0.5f);
  region.Mirror(CFPoint(0, 0, 0), CFPoint(1, 0, 0));
  EXPECT_NEAR(region[1].y, -2.0, 1e-5);
  EXPECT_EQ(region[0].c, -0.5f);  // mirroring reverses every sweep
}

}  // namespace
