// Intersection tests between segments, lines and planes, with their result codes.

#include <gtest/gtest.h>

#include "meshwork/space_math_new.h"
#include "point_expect.h"

using TriMesh::CGeoVector;
using TriMesh::CKvPoint3d;
using M = CKvSpaceMathNew;

namespace {

// Pins down the segment, line and plane intersection calls of CKvSpaceMathNew by their integer
// result codes and the points they hand back. Output points are preset to the sentinel (-99, -99,
// -99), which no expected contact uses, so finding it again after a call shows that the call wrote
// nothing. Single calls are spelled out in plain tests. The two segment-against-segment calls run
// from case tables, where one body makes the call, checks the code and passes expected and actual
// points on for comparison. What a code means depends on the call, so a 1 or 2 cannot be carried
// over from one test to the next.
const CKvPoint3d kUntouched(-99.0, -99.0, -99.0);

CKvPoint3d P(double x, double y, double z)
{
    return CKvPoint3d(x, y, z);
}

TEST(SegmentAndPlane, ResultCodes)
{
    const CKvPoint3d v(0.0, 0.0, 0.0);
    const CGeoVector up(0.0, 0.0, 1.0);
    CKvPoint3d i = kUntouched;
    // The ends lie at distances -1 and 1 from the plane, so the cut is halfway, at z = -1 + 0.5 *
    // 2 = 0. That is exact in doubles, which is why the point is compared with zero tolerance.
    EXPECT_EQ(M::Test_Intersect_Seg_And_Plane_3D(P(0, 0, -1), P(0, 0, 1), v, up, i), 1);
    EXPECT_POINT(i, 0, 0, 0, 0.0);
    i = kUntouched;
    EXPECT_EQ(M::Test_Intersect_Seg_And_Plane_3D(P(3, 4, 0), P(3, 4, 1), v, up, i), 1);  // an end on the plane
    EXPECT_POINT(i, 3, 4, 0, 0.0);
    // This one reset serves all the calls down to the final point check, so none of them may write
    // i. That includes the calls returning 2: a segment lying in the plane has no single point to
    // report.
    i = kUntouched;
    EXPECT_EQ(M::Test_Intersect_Seg_And_Plane_3D(P(0, 0, 1), P(0, 0, 2), v, up, i), 0);
    EXPECT_EQ(M::Test_Intersect_Seg_And_Plane_3D(P(0, 0, 0), P(5, 1, 0), v, up, i), 2);       // lies in it
    // The offset of 1e-9 is a thousand times smaller than kTol. A tolerance of that size in the
    // in-plane test would turn this 0 into 2.
    EXPECT_EQ(M::Test_Intersect_Seg_And_Plane_3D(P(0, 0, 1e-9), P(5, 1, 1e-9), v, up, i), 0); // exact in-plane test
    // A zero-length segment counts as lying in the plane only when exactly on it.
    EXPECT_EQ(M::Test_Intersect_Seg_And_Plane_3D(P(2, 2, 0), P(2, 2, 0), v, up, i), 2);
    // A zero normal is no plane.
    EXPECT_EQ(M::Test_Intersect_Seg_And_Plane_3D(P(0, 0, -1), P(0, 0, 1), v, CGeoVector(0.0, 0.0, 0.0), i), 0);
    EXPECT_POINT(i, -99, -99, -99, 0.0);
}

// Here 2 means that the planes meet in a line given by two points, 1 that they are the same plane,
// and 0 that there is no intersection.
TEST(PlaneAndPlane, ResultCodes)
{
    CKvPoint3d l0 = kUntouched, l1 = kUntouched;
    // The planes z = 0 and x = 0 share the y axis. The step from l0 to l1 equals the cross product
    // of the normals in argument order, (0,0,1) x (1,0,0) = (0,1,0).
    EXPECT_EQ(M::Test_Insersect_Plane_And_Plane_3D(P(0, 0, 0), CGeoVector(0.0, 0.0, 1.0), P(0, 0, 0),
                                                   CGeoVector(1.0, 0.0, 0.0), l0, l1),
              2);
    EXPECT_POINT(l0, 0, 0, 0, 0.0);
    EXPECT_POINT(l1, 0, 1, 0, 0.0);
    // An oblique pair: both line points lie on both planes (z = 1 and x + y = 4).
    EXPECT_EQ(M::Test_Insersect_Plane_And_Plane_3D(P(0, 0, 1), CGeoVector(0.0, 0.0, 2.0), P(4, 0, 0),
                                                   CGeoVector(1.0, 1.0, 0.0), l0, l1),
              2);
    // Any point of the common line would be a right answer, so the loop checks that each point
    // satisfies both plane equations instead of fixing coordinates. The normals (0,0,2) and
    // (1,1,0) are not of unit length, which must not shift the line.
    for (const CKvPoint3d& q : {l0, l1}) {
        EXPECT_NEAR(q.z, 1.0, 1e-12);
        EXPECT_NEAR(q.x + q.y, 4.0, 1e-12);
    }
    l0 = l1 = kUntouched;
    EXPECT_EQ(M::Test_Insersect_Plane_And_Plane_3D(P(0, 0, 0), CGeoVector(0.0, 0.0, 1.0), P(0, 0, 1),
                                                   CGeoVector(0.0, 0.0, 1.0), l0, l1),
              0);
    // The normals point in opposite directions and differ in length, but (7,-3,2) also lies on z =
    // 2, so this is one and the same plane.
    EXPECT_EQ(M::Test_Insersect_Plane_And_Plane_3D(P(0, 0, 2), CGeoVector(0.0, 0.0, 1.0), P(7, -3, 2),
                                                   CGeoVector(0.0, 0.0, -3.0), l0, l1),
              1);
    EXPECT_EQ(M::Test_Insersect_Plane_And_Plane_3D(P(0, 0, 2), CGeoVector(0.0, 0.0, 0.0), P(7, -3, 2),
                                                   CGeoVector(0.0, 0.0, 1.0), l0, l1),
              0);  // a zero normal is no plane
    EXPECT_POINT(l0, -99, -99, -99, 0.0);
}

// p0 to p1 is the first segment and q0 to q1 the second. The expected code also tells how many
// points count: rows with 1 fill only i0, and rows with 0 leave both as {}.
struct Seg2dCase {
    const char* name;
    CKvPoint3d p0, p1, q0, q1;
    int expected;
    CKvPoint3d i0, i1;
};

class SegmentsInPlan : public ::testing::TestWithParam<Seg2dCase> {};

TEST_P(SegmentsInPlan, ResultAndPoints)
{
    const Seg2dCase& c = GetParam();
    CKvPoint3d i0 = kUntouched, i1 = kUntouched;
    // A wrong code ends the case here, because the points can only be judged against the code they
    // belong to. The name identifies the table row in the failure message.
    ASSERT_EQ(M::Test_Insertsect_Seg_And_Seg_2D(c.p0, c.p1, c.q0, c.q1, i0, i1), c.expected) << c.name;
    ExpectContactPoints(c.expected, i0, i1, c.i0, c.i1, kUntouched);
}

// Contact is decided in x and y, while z is carried along from one of the segments. In the first
// row the plan crossing is (1,1), and the first segment has height 1 there, although the second
// stays at 0. In the overlap row the first segment ends at x = 2 with z = 0, but the reported end
// is (2,0,5), at the second segment's height. The parallel pair is 1e-3 apart, well above kTol,
// and so does not count as overlapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentsInPlan,
    ::testing::Values(
        Seg2dCase{"crossing, z from the first", P(0, 0, 0), P(2, 2, 2), P(0, 2, 0), P(2, 0, 0), 1, P(1, 1, 1), {}},
        Seg2dCase{"square diagonals", P(0, 0, 0), P(2, 2, 0), P(2, 0, 0), P(0, 2, 0), 1, P(1, 1, 0), {}},
        Seg2dCase{"T junction", P(0, 0, 0), P(2, 0, 0), P(1, 0, 0), P(1, 2, 0), 1, P(1, 0, 0), {}},
        Seg2dCase{"crossing lines, apart segments", P(0, 0, 0), P(1, 0, 0), P(2, -1, 0), P(2, 1, 0), 0, {}, {}},
        Seg2dCase{"overlap taken on the second", P(0, 0, 0), P(2, 0, 0), P(1, 0, 5), P(3, 0, 5), 2, P(1, 0, 5),
                  P(2, 0, 5)},
        Seg2dCase{"touching ends", P(0, 0, 0), P(1, 0, 0), P(1, 0, 0), P(2, 0, 0), 1, P(1, 0, 0), {}},
        Seg2dCase{"collinear apart", P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), 0, {}, {}},
        Seg2dCase{"parallel 1e-3 apart", P(0, 0, 0), P(2, 0, 0), P(0, 1e-3, 0), P(2, 1e-3, 0), 0, {}, {}},
        Seg2dCase{"first is a point inside the second", P(0, 0, 7), P(0, 0, 7), P(-1, 0, 0), P(1, 0, 0), 1,
                  P(0, 0, 7), {}},
        Seg2dCase{"second is a point inside the first", P(-1, 0, 0), P(1, 0, 0), P(0.5, 0, 3), P(0.5, 0, 3), 1,
                  P(0.5, 0, 3), {}},
        Seg2dCase{"two equal points", P(4, 4, 1), P(4, 4, 1), P(4, 4, 1), P(4, 4, 1), 1, P(4, 4, 1), {}},
        Seg2dCase{"two different points", P(4, 4, 1), P(4, 4, 1), P(5, 4, 1), P(5, 4, 1), 0, {}, {}},
        // Ends differing only in z make a segment (its squared length counts z) that is a point in plan.
        Seg2dCase{"second stands on the first", P(-1, 0, 0), P(1, 0, 0), P(0, 0, 0), P(0, 0, 5), 1, P(0, 0, 0), {}},
        Seg2dCase{"second stands beyond the first", P(-1, 0, 0), P(1, 0, 0), P(5, 0, 0), P(5, 0, 5), 0, {}, {}},
        Seg2dCase{"first stands inside the second", P(0, 0, 0), P(0, 0, 5), P(-1, 0, 0), P(1, 0, 0), 1, P(0, 0, 0),
                  {}},
        Seg2dCase{"both stand at one plan point", P(3, 3, 0), P(3, 3, 5), P(3, 3, 9), P(3, 3, 12), 1, P(3, 3, 0),
                  {}},
        Seg2dCase{"both stand at different plan points", P(3, 3, 0), P(3, 3, 5), P(3, 4, 9), P(3, 4, 12), 0, {},
                  {}}));

// A result of 1 only says that the point is within the segment's range on the deciding axis. The
// caller must already know that the point lies on the segment's line.
TEST(SegmentsInPlan, PointWithinExtent)
{
    EXPECT_EQ(M::Is_Point_In_Seg_2D(P(5, 0, 0), P(5, -1, 0), P(5, 1, 0)), 1);  // vertical: y decides
    EXPECT_EQ(M::Is_Point_In_Seg_2D(P(5, 2, 0), P(5, -1, 0), P(5, 1, 0)), 0);
    // x = 1 is within 0 to 2, so y = 99 goes unnoticed. The ends are given in descending x, so the
    // range has to work in either order.
    EXPECT_EQ(M::Is_Point_In_Seg_2D(P(1, 99, 0), P(2, 0, 0), P(0, 0, 0)), 1);  // only the extent is tested
    EXPECT_EQ(M::Is_Point_In_Seg_2D(P(2.0000001, 0, 0), P(2, 0, 0), P(0, 0, 0)), 0);  // exact comparisons
}

TEST(SegmentAndLine, ResultCodes)
{
    CKvPoint3d i = kUntouched;
    // The segment crosses y = 0 at its middle, so the height is 3 + 0.5 * 2 = 4. It comes from the
    // segment, not from the line, whose points have z = 0.
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(0, -1, 3), P(0, 1, 5), P(-5, 0, 0), P(-4, 0, 0), i), 1);
    EXPECT_POINT(i, 0, 0, 4, 1e-12);  // the line reaches beyond its two points
    i = kUntouched;
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(0, 1, 0), P(0, 2, 0), P(-5, 0, 0), P(5, 0, 0), i), 0);
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(1, 0, 0), P(2, 0, 0), P(-5, 0, 0), P(5, 0, 0), i), 2);
    EXPECT_POINT(i, -99, -99, -99, 0.0);
    // When the two line points coincide they count as a point, and the answer is 1 only if a
    // zero-length segment sits on it. These three calls cover a real segment elsewhere, a
    // different point and the same point.
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), P(3, 0, 0), i), 0);
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(1, 0, 0), P(1, 0, 0), P(3, 0, 0), P(3, 0, 0), i), 0);
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(1, 0, 0), P(1, 0, 0), P(1, 0, 0), P(1, 0, 0), i), 1);
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(2, 0, 6), P(2, 0, 6), P(-5, 0, 0), P(5, 0, 0), i), 1);
    EXPECT_POINT(i, 2, 0, 6, 0.0);
    // Line points that differ only in height are no plan line.
    i = kUntouched;
    // The segment passes over (0,0) at its middle and still gets 0, unlike the
    // segment-against-segment call, where an upright second segment counts as a plan point that
    // can be hit.
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(-1, -1, 0), P(1, 1, 0), P(0, 0, 0), P(0, 0, 5), i), 0);
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Line_2D(P(5, 5, 0), P(6, 6, 0), P(0, 0, 0), P(0, 0, 5), i), 0);
    EXPECT_POINT(i, -99, -99, -99, 0.0);
}

// Each pair here is collinear from the start, and the call only has to find the common stretch
// along the line.
TEST(SegmentsOnOneLine, CommonPart)
{
    CKvPoint3d i0 = kUntouched, i1 = kUntouched;
    // The second segment runs backwards, from 3 to 1, yet the common part comes out as 1 then 2,
    // in ascending x, which is also the direction of the first segment.
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Seg_SamePL_3D(P(0, 0, 0), P(2, 0, 0), P(3, 0, 0), P(1, 0, 0), i0, i1), 2);
    EXPECT_POINT(i0, 1, 0, 0, 0.0);
    EXPECT_POINT(i1, 2, 0, 0, 0.0);
    i0 = i1 = kUntouched;
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Seg_SamePL_3D(P(0, 0, 0), P(1, 0, 0), P(1, 0, 0), P(2, 0, 0), i0, i1), 1);
    EXPECT_POINT(i0, 1, 0, 0, 0.0);
    EXPECT_POINT(i1, -99, -99, -99, 0.0);
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Seg_SamePL_3D(P(0, 0, 0), P(1, 0, 0), P(1.001, 0, 0), P(2, 0, 0), i0, i1), 0);
    // A segment running along z sorts on z.
    EXPECT_EQ(M::Test_Insertsect_Seg_And_Seg_SamePL_3D(P(1, 1, 0), P(1, 1, 4), P(1, 1, 6), P(1, 1, 3), i0, i1), 2);
    EXPECT_POINT(i0, 1, 1, 3, 0.0);
    EXPECT_POINT(i1, 1, 1, 4, 0.0);
}

// Laid out like the plan cases, but here z takes part in deciding whether there is contact.
struct Seg3dCase {
    const char* name;
    CKvPoint3d p0, p1, q0, q1;
    int expected;
    CKvPoint3d i0, i1;
};

class SegmentsInSpace : public ::testing::TestWithParam<Seg3dCase> {};

TEST_P(SegmentsInSpace, ResultAndPoints)
{
    const Seg3dCase& c = GetParam();
    CKvPoint3d i0 = kUntouched, i1 = kUntouched;
    ASSERT_EQ(M::Test_Intersect_Seg_And_Seg_3D(c.p0, c.p1, c.q0, c.q1, i0, i1), c.expected) << c.name;
    ExpectContactPoints(c.expected, i0, i1, c.i0, c.i1, kUntouched);
}

// The skew pair does cross in plan at (1,0), but the second segment is at z = 0.75 there while the
// first is at 0, so there is no contact. The parallel pair lies on y = x and y = x - 1 with
// overlapping boxes, so a box check alone cannot reject it. With the second segment inside the
// first and running from 3 to 1, the points still come out as 1 then 3, following the first
// segment.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentsInSpace,
    ::testing::Values(
        Seg3dCase{"skew", P(0, 0, 0), P(2, 0, 0), P(1, -1, 1), P(1, 1, 0.5), 0, {}, {}},
        Seg3dCase{"crossing", P(0, 0, 0), P(2, 0, 0), P(1, -1, 0), P(1, 1, 0), 1, P(1, 0, 0), {}},
        Seg3dCase{"crossing in a tilted plane", P(0, 0, 0), P(2, 2, 2), P(0, 2, 2), P(2, 0, 0), 1, P(1, 1, 1), {}},
        Seg3dCase{"crossing lines, apart segments", P(0, 0, 0), P(1, 0, 0), P(1.5, -1, 0), P(1.5, 1, 0), 0, {}, {}},
        Seg3dCase{"overlap", P(0, 0, 0), P(2, 0, 0), P(1, 0, 0), P(3, 0, 0), 2, P(1, 0, 0), P(2, 0, 0)},
        Seg3dCase{"second inside the first", P(0, 0, 0), P(4, 0, 0), P(3, 0, 0), P(1, 0, 0), 2, P(1, 0, 0),
                  P(3, 0, 0)},
        Seg3dCase{"touching at the first start", P(0, 0, 0), P(1, 0, 0), P(-1, 0, 0), P(0, 0, 0), 1, P(0, 0, 0), {}},
        Seg3dCase{"touching at the first end", P(0, 0, 0), P(1, 0, 0), P(1, 0, 0), P(2, 0, 0), 1, P(1, 0, 0), {}},
        Seg3dCase{"parallel, distinct lines, boxes overlapping", P(0, 0, 0), P(2, 2, 0), P(1, 0, 0), P(3, 2, 0), 0, {},
                  {}},
        Seg3dCase{"T junction", P(0, 0, 0), P(2, 0, 0), P(1, 0, 0), P(1, 0, 3), 1, P(1, 0, 0), {}},
        // A zero-length segment is its point: on the other segment or not at all.
        Seg3dCase{"point on the first", P(0, 0, 0), P(2, 2, 0), P(1, 1, 0), P(1, 1, 0), 1, P(1, 1, 0), {}},
        Seg3dCase{"point in the box, off the segment", P(0, 0, 0), P(2, 2, 0), P(1.5, 0.5, 0), P(1.5, 0.5, 0), 0,
                  {}, {}},
        Seg3dCase{"first is a point on the second", P(1, 1, 0), P(1, 1, 0), P(0, 0, 0), P(2, 2, 0), 1, P(1, 1, 0),
                  {}}));

}  // namespace
