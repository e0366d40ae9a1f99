// Plan geometry: distances, segment intersection, point-on-segment, point-in-polygon, angles, centroids,
// and the internal predicates the triangulation builds on.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "meshwork/planar_functions.h"
#include "meshwork/planar_helpers.h"

using TriMesh::CKvPoint3d;

namespace {

// Checks the plan geometry functions and the lower-level predicates against small figures whose
// answers can be worked out by hand. Segment intersection, point-in-polygon and point-in-triangle
// run from tables, where a case struct holds the input and the expected result code and one
// parameterised body checks it. The remaining tests call the functions directly. Much of the
// weight is on degenerate input: zero-length segments, collinear corners and empty polygons must
// give a defined result, and outputs preset to marker values show whether a failed call left them
// alone.
const double kPiLiteral = 3.141592653589793;

// Builds a polygon at z = 0 in the order given. The first corner is not repeated at the end; the
// functions under test close the ring themselves.
std::vector<CKvPoint3d> Ring(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<CKvPoint3d> pts;
    for (const auto& p : xy)
        pts.emplace_back(p.first, p.second, 0.0);
    return pts;
}

TEST(PlanarFunctions, Distances)
{
    EXPECT_DOUBLE_EQ(get_dist(1.0, 1.0, 4.0, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(get_dist(0.0, 0.0, 0.0, 1.0, 2.0, 2.0), 3.0);
}

// expected is 0 for no hit, 1 for a crossing or a touch along a segment, and 2 when an end of one
// segment coincides with an end of the other.
struct SegCase {
    const char* name;
    double x1, y1, x2, y2, x3, y3, x4, y4, tol;
    int expected;
    double hx, hy;  // hit point for results 1 and 2
};

class SegmentIntersection : public ::testing::TestWithParam<SegCase> {};

TEST_P(SegmentIntersection, ResultAndPoint)
{
    const SegCase& c = GetParam();
    // Marker values that no case expects as a hit, so a write on a miss shows up below.
    double px = -123.0, py = -456.0;
    const int r = JH_GetInterPoint_LineSection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &px, &py, c.tol);
    // An ASSERT, because the branch below picks its checks by r and would compare the wrong things
    // after a wrong code.
    ASSERT_EQ(r, c.expected) << c.name;
    if (r == 0) {
        EXPECT_EQ(px, -123.0) << c.name;  // untouched on a miss
        EXPECT_EQ(py, -456.0) << c.name;
    } else {
        EXPECT_NEAR(px, c.hx, 1e-9) << c.name;
        EXPECT_NEAR(py, c.hy, 1e-9) << c.name;
    }
}

// In the two "stops short" cases the second segment ends just before the line y = x. Extended, it
// meets the line at t = 4 / 3.993 = 1.00175, which is (5.00175, 5.00175), about 0.0055 past its
// end. That is a hit with tol 0.01 and a miss with 0.001. The hit reported is the point on the
// extended line, not the segment's end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentIntersection,
    ::testing::Values(
        SegCase{"second end meets third", 0, 0, 1, 1, 1, 1, 2, 0, 1e-6, 2, 1, 1},
        SegCase{"first end meets fourth before all else", 0, 0, 5, 0, 3, 3, 0, 0, 1e-6, 2, 0, 0},
        SegCase{"plain crossing", 0, 0, 3, 3, 0, 2, 2, 0, 1e-6, 1, 1, 1},
        // The diagonals of a square have coinciding ranges on both axes and still cross.
        SegCase{"square diagonals", 0, 0, 2, 2, 0, 2, 2, 0, 1e-6, 1, 1, 1},
        // A T-junction: the ranges only touch on y.
        SegCase{"touching T", 0, 0, 2, 0, 1, 0, 1, 2, 1e-6, 1, 1, 0},
        SegCase{"stops short within tol", 0, 0, 10, 10, 2, 6, 4.9965, 5.0035, 0.01, 1, 5.001753067868771,
                5.00175306786877},
        SegCase{"stops short beyond tol", 0, 0, 10, 10, 2, 6, 4.9965, 5.0035, 0.001, 0, 0, 0},
        SegCase{"parallel", 0, 0, 2, 0, 0, 1, 2, 1, 1e-6, 0, 0, 0},
        SegCase{"collinear overlap has no single point", 0, 0, 2, 0, 1, 0, 3, 0, 1e-6, 0, 0, 0},
        SegCase{"boxes apart", 0, 0, 1, 0, 5, 5, 6, 6, 1e-6, 0, 0, 0},
        SegCase{"crossing beyond the second segment", 0, 0, 4, 0, 2, 1, 2, 3, 1e-6, 0, 0, 0},
        // Zero-length segments have no direction: no hit, and never a NaN point.
        SegCase{"second segment is a point on the first", 0, 0, 2, 0, 1, 0, 1, 0, 0.01, 0, 0, 0},
        SegCase{"first segment is a point on the second", 1, 0, 1, 0, 1, -1, 1, 1, 0.01, 0, 0, 0}));

TEST(PlanarFunctions, PointOnSegment)
{
    EXPECT_TRUE(IsPtInSeg2D(0, 0, 0, 0, 4, 2));         // an end
    EXPECT_TRUE(IsPtInSeg2D(2, 1, 0, 0, 4, 2));         // the middle
    // For direction (4, 2) the cross product is four times the y offset: 1e-7 gives 4e-7, which
    // passes, while 0.001 in the next check gives 0.004, which does not.
    EXPECT_TRUE(IsPtInSeg2D(2, 1.0000001, 0, 0, 4, 2)); // cross product below 1e-6
    EXPECT_FALSE(IsPtInSeg2D(2, 1.001, 0, 0, 4, 2));    // beside the line
    // The cross product is exactly 0 here (4 * 3 - 2 * 6), so only a range check can reject the
    // point.
    EXPECT_FALSE(IsPtInSeg2D(6, 3, 0, 0, 4, 2));        // on the line beyond the end
    EXPECT_TRUE(IsPtInSeg2D(3, 0, 3, -1, 3, 1));        // vertical segment
}

// expected is 1 inside, 0 outside and -1 on an edge or corner.
struct PolygonCase {
    const char* name;
    std::vector<CKvPoint3d> polygon;
    double px, py;
    int expected;
};

class PointInPolygon : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PointInPolygon, CrossingNumber)
{
    const PolygonCase& c = GetParam();
    EXPECT_EQ(IsPtInPolygon(c.polygon, CKvPoint3d(c.px, c.py, 0.0)), c.expected) << c.name;
}

// The same square in both windings, since the answer must not depend on corner order.
const std::vector<CKvPoint3d> kSquare = Ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
const std::vector<CKvPoint3d> kSquareCw = Ring({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
const std::vector<CKvPoint3d> kTriangle = Ring({{0, 0}, {4, 0}, {2, 2}});

// The ray cases place the point level with a corner or a horizontal edge, where a crossing count
// easily goes wrong. From (1, 2) a ray towards +x meets the triangle only at its apex (2, 2),
// shared by two edges; counting it once would report the point as inside. With two corners the
// result is 0 even though (1, 1) lies between them, so -1 needs a real polygon.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointInPolygon,
    ::testing::Values(PolygonCase{"inside", kSquare, 1, 1, 1}, PolygonCase{"inside clockwise", kSquareCw, 1, 1, 1},
                      PolygonCase{"on the level top edge", kSquare, 1, 2, -1},
                      PolygonCase{"on a vertical edge", kSquare, 2, 1, -1}, PolygonCase{"corner", kSquare, 0, 0, -1},
                      PolygonCase{"ray along the top edge", kSquare, -1, 2, 0},
                      PolygonCase{"ray through the bottom corners", kSquare, -1, 0, 0},
                      PolygonCase{"outside", kSquare, 3, 1, 0}, PolygonCase{"ray through the apex", kTriangle, 1, 2, 0},
                      PolygonCase{"inside the triangle", kTriangle, 2, 1, 1},
                      PolygonCase{"two points", Ring({{0, 0}, {2, 2}}), 1, 1, 0},
                      PolygonCase{"empty", {}, 0, 0, 0}));

TEST(PlanarFunctions, TwoSegmentAngle)
{
    // The angle is measured counter-clockwise from the last point's arm to the first point's arm,
    // around the middle point. Here that runs from 90 to 360 degrees, giving 270; swapping the two
    // arms gives 90.
    EXPECT_NEAR(GetTwoSegAngle(1, 0, 0, 0, 0, 1), 4.71238898038, 1e-9);
    EXPECT_NEAR(GetTwoSegAngle(0, 1, 0, 0, 1, 0), kPiLiteral / 2, 1e-9);
    // Interior angle of a counter-clockwise square: previous corner first, next corner last.
    EXPECT_NEAR(GetTwoSegAngle(0, 2, 0, 0, 2, 0), kPiLiteral / 2, 1e-9);
    EXPECT_EQ(GetTwoSegAngle(1, 0, 0, 0, 1, 0), 0.0);
}

TEST(PlanarFunctions, RegionCentre)
{
    // Nonzero start values show that the call writes every coordinate, including z = 0.
    CKvPoint3d c(9, 9, 9.0);
    ASSERT_TRUE(CalRegionCenter(kSquare, c));
    EXPECT_NEAR(c.x, 1.0, 1e-12);
    EXPECT_NEAR(c.y, 1.0, 1e-12);
    EXPECT_EQ(c.z, 0.0);
    // Reversed winding flips the sign of the area, which must cancel out of the centre.
    ASSERT_TRUE(CalRegionCenter(kSquareCw, c));
    EXPECT_NEAR(c.x, 1.0, 1e-12);
    ASSERT_TRUE(CalRegionCenter(Ring({{0, 0}, {3, 0}, {0, 3}}), c));
    EXPECT_NEAR(c.x, 1.0, 1e-12);
    EXPECT_NEAR(c.y, 1.0, 1e-12);

    // No area to weigh: false and the centre untouched (never an infinite or NaN centre).
    c = CKvPoint3d(9, 9, 9.0);
    // Three ways to have no area: collinear corners, coinciding corners and fewer than three
    // corners.
    EXPECT_FALSE(CalRegionCenter(Ring({{0, 0}, {1, 1}, {2, 2}}), c));
    EXPECT_FALSE(CalRegionCenter(Ring({{5, 5}, {5, 5}, {5, 5}, {5, 5}}), c));
    EXPECT_FALSE(CalRegionCenter(Ring({{0, 0}, {1, 0}}), c));
    EXPECT_EQ(c.x, 9.0);
    EXPECT_EQ(c.z, 9.0);
}

TEST(PlanarFunctions, NearestPointOnSegment)
{
    double nx = 0, ny = 0;
    EXPECT_DOUBLE_EQ(GetNearestPtToSeg2D(0, 0, 4, 0, 7, 4, nx, ny), 5.0);  // beyond P2
    EXPECT_EQ(nx, 4.0);
    EXPECT_EQ(ny, 0.0);
    EXPECT_DOUBLE_EQ(GetNearestPtToSeg2D(0, 0, 4, 0, -3, -4, nx, ny), 5.0);  // behind P1
    EXPECT_EQ(nx, 0.0);
    EXPECT_DOUBLE_EQ(GetNearestPtToSeg2D(0, 0, 4, 0, 2, 3, nx, ny), 3.0);  // the foot
    EXPECT_EQ(nx, 2.0);
    EXPECT_EQ(ny, 0.0);
    // Projecting onto the segment would divide by its squared length, which is 0 here. The result
    // is the distance to the point itself: offsets 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(GetNearestPtToSeg2D(1, 1, 1, 1, 4, 5, nx, ny), 5.0);  // a zero-length segment
}

// ---- Internal predicates ----

TEST(PlanarHelpers, RangeOverlapCountsTouchingAndCoincidingRanges)
{
    EXPECT_TRUE(IsRangeOverlap(0, 2, 0, 2));          // coinciding
    EXPECT_TRUE(IsRangeOverlap(0, 1, 1, 2));          // sharing an end
    EXPECT_TRUE(IsRangeOverlap(1, 2, 0, 1));
    EXPECT_TRUE(IsRangeOverlap(0, 1, 1.0000005, 2));  // touching within tolerance
    EXPECT_TRUE(IsRangeOverlap(1, 1, 1, 1));          // two single values
    EXPECT_TRUE(IsRangeOverlap(0, 3, 1, 2));          // one inside the other
    EXPECT_TRUE(IsRangeOverlap(1, 2, 0, 3));
    EXPECT_FALSE(IsRangeOverlap(0, 1, 1.1, 2));
    EXPECT_FALSE(IsRangeOverlap(1.1, 2, 0, 1));
    EXPECT_TRUE(IsBoxOverlap2D(0, 0, 2, 2, 2, 2, 3, 3));  // boxes touching at a corner
    // The x ranges coincide but the y ranges are 0.5 apart; boxes overlap only if both axes do.
    EXPECT_FALSE(IsBoxOverlap2D(0, 0, 2, 2, 0, 2.5, 2, 3));
}

TEST(PlanarHelpers, CrossSideAndAreas)
{
    EXPECT_DOUBLE_EQ(GetCross2D(0, 0, 1, 0, 0, 1), 1.0);
    EXPECT_DOUBLE_EQ(GetTriArea2D(0, 0, 1, 0, 0, 1), -0.5);  // counter-clockwise is negative here
    EXPECT_EQ(GetPtSide2D(0, 1, 0, 0, 1, 0), 1);
    EXPECT_EQ(GetPtSide2D(0, -1, 0, 0, 1, 0), -1);
    // The point is 4e-7 off the line, close enough to count as on it.
    EXPECT_EQ(GetPtSide2D(5, 0.0000004, 0, 0, 1, 0), 0);
    const double xs[4] = {0, 2, 2, 0}, ys[4] = {0, 0, 2, 2};
    // This counter-clockwise ring gives a positive area, whereas GetTriArea2D above is negative
    // for the same turning direction. Keep the two conventions apart when combining them.
    EXPECT_DOUBLE_EQ(GetPolyArea2D(4, xs, ys), 4.0);
    EXPECT_EQ(GetPolyArea2D(0, xs, ys), 0.0);
    EXPECT_DOUBLE_EQ(GetPtLineDist2D(3, 4, 0, 0, 10, 0), 4.0);
    // Coinciding line points: the distance to that point, not a NaN.
    EXPECT_DOUBLE_EQ(GetPtLineDist2D(3, 4, 0, 0, 0, 0), 5.0);
}

TEST(PlanarHelpers, SegmentAngleRotationAndLineCoefficients)
{
    EXPECT_NEAR(GetSegAngle(0, 0, 1, 1), kPiLiteral / 4, 1e-15);
    // Vertical directions return fixed rounded constants, so they are compared exactly. A
    // zero-length segment gives the same value as one pointing straight up.
    EXPECT_EQ(GetSegAngle(0, 0, 0, -1), 4.712388980385);
    EXPECT_EQ(GetSegAngle(0, 0, 0, 3), 1.570796326795);
    EXPECT_EQ(GetSegAngle(2, 2, 2, 2), 1.570796326795);
    EXPECT_NEAR(GetSegAngle(0, 0, -1, 0), kPiLiteral, 1e-15);
    // The full turn added to negative angles is the rounded 6.28318530718. It differs from 2 * pi
    // by about 4e-13, so the exact value would fail this 1e-15 tolerance.
    EXPECT_NEAR(GetSegAngle(0, 0, 1, -1), 6.28318530718 - kPiLiteral / 4, 1e-15);

    double x = 1.0, y = 0.0;
    RotatePt2D(x, y, kPiLiteral / 2);  // clockwise
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_NEAR(y, -1.0, 1e-15);
    // The offset is subtracted: (0, -1) moved by (1, -1) becomes (-1, 0).
    MovePt2D(x, y, 1.0, -1.0);
    EXPECT_NEAR(x, -1.0, 1e-15);
    EXPECT_NEAR(y, 0.0, 1e-15);

    double a = 7, b = 7, c = 7;
    // The coefficients satisfy A * y = B * x + C. For y = 2x + 1 this gives A = 0.5, B = 1, C =
    // 0.5. Dividing by the larger of dx and dy keeps A and B within 1 in size and avoids dividing
    // by zero for vertical and level lines.
    ASSERT_TRUE(GetLineCoef2D(0, 1, 2, 5, a, b, c));  // steep: A = dx/dy, B = 1
    EXPECT_DOUBLE_EQ(a * 3.0, b * 1.0 + c);           // (1, 3) lies on the line
    ASSERT_TRUE(GetLineCoef2D(0, 1, 4, 3, a, b, c));  // flat: A = 1, B = dy/dx
    EXPECT_DOUBLE_EQ(a * 2.0, b * 2.0 + c);           // (2, 2) lies on the line
    a = b = c = 7;
    EXPECT_FALSE(GetLineCoef2D(1, 1, 1, 1, a, b, c));
    EXPECT_EQ(a, 7.0);
    EXPECT_EQ(b, 7.0);
}

// expected is 0 inside, -1 to -3 on that edge, -4 at a corner, and 1 to 3 for an edge the point
// lies beyond. Edge 1 runs P1 to P2, edge 2 P2 to P3 and edge 3 P3 to P1.
struct TriPosCase {
    const char* name;
    double px, py;
    double x1, y1, x2, y2, x3, y3;
    bool oriented;
    int expected;
};

class PointInTriangle2D : public ::testing::TestWithParam<TriPosCase> {};

TEST_P(PointInTriangle2D, Position)
{
    const TriPosCase& c = GetParam();
    EXPECT_EQ(GetPtTriPos2D(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.oriented), c.expected) << c.name;
}

// A point beyond two edges reports the lower number, so (-1, -1) gives 1. (5, 0) is on the line of
// edge 1 and so not beyond it, but is beyond edge 2. Without the oriented flag a clockwise
// triangle turns inside into outside. The flat case returns -4 although (1, 0) is no corner, so -4
// alone does not prove a corner was hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointInTriangle2D,
    ::testing::Values(TriPosCase{"inside", 1, 1, 0, 0, 4, 0, 0, 4, false, 0},
                      TriPosCase{"corner P2", 4, 0, 0, 0, 4, 0, 0, 4, false, -4},
                      TriPosCase{"middle of edge 2", 2, 2, 0, 0, 4, 0, 0, 4, false, -2},
                      TriPosCase{"on edge 1", 2, 0, 0, 0, 4, 0, 0, 4, false, -1},
                      TriPosCase{"on edge 3", 0, 1, 0, 0, 4, 0, 0, 4, false, -3},
                      TriPosCase{"beyond edges 1 and 3", -1, -1, 0, 0, 4, 0, 0, 4, false, 1},
                      TriPosCase{"beyond edge 2", 3, 3, 0, 0, 4, 0, 0, 4, false, 2},
                      TriPosCase{"on edge 1's line beyond P2", 5, 0, 0, 0, 4, 0, 0, 4, false, 2},
                      TriPosCase{"clockwise without orientation", 1, 1, 0, 0, 0, 4, 4, 0, false, 1},
                      TriPosCase{"clockwise oriented", 1, 1, 0, 0, 0, 4, 4, 0, true, 0},
                      TriPosCase{"flat triangle, point on its line", 1, 0, 0, 0, 2, 0, 4, 0, true, -4}));

}  // namespace
