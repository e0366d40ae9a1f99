// Triangle tests of the space math, on the unit right triangle (0,0,0), (1,0,0), (0,1,0) (normal +z).

#include <gtest/gtest.h>

#include "meshwork/space_math_new.h"
#include "point_expect.h"

using TriMesh::CGeoVector;
using TriMesh::CKvPoint3d;
using M = CKvSpaceMathNew;

namespace {

// Exercises the calls that meet a triangle with a ray, line, point, plane, segment, upright wall
// or second triangle. Most calls use the corners kA, kB, kC in that order, and the order matters:
// edge numbers and the sequence of the output points depend on it. Outputs are preset to a
// sentinel, so a test can tell a point that was written from one left alone. The calls do not
// share one meaning for their codes, and they report a triangle without area in different ways: as
// -1, as 0 or as off the plane.
const CKvPoint3d kA(0.0, 0.0, 0.0), kB(1.0, 0.0, 0.0), kC(0.0, 1.0, 0.0);
const CKvPoint3d kUntouched(-99.0, -99.0, -99.0);

CKvPoint3d P(double x, double y, double z)
{
    return CKvPoint3d(x, y, z);
}

TEST(RayAndTriangle, RayAndLineForms)
{
    const CGeoVector down(0.0, 0.0, -1.0), up(0.0, 0.0, 1.0);
    CKvPoint3d i = kUntouched;
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(0.25, 0.25, 1), down, kA, kB, kC, i), 1);
    EXPECT_POINT(i, 0.25, 0.25, 0, 1e-15);
    i = kUntouched;
    // The plane is met one unit behind the start, so the ray form refuses it and leaves i
    // unwritten. The line form below accepts the same point, because a line runs both ways.
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(0.25, 0.25, 1), up, kA, kB, kC, i), 0);  // behind the start
    EXPECT_POINT(i, -99, -99, -99, 0.0);
    EXPECT_EQ(M::Test_Intersect_Line_And_Triangle_3D(P(0.25, 0.25, 1), up, kA, kB, kC, i), 1);
    EXPECT_POINT(i, 0.25, 0.25, 0, 1e-15);

    // Two-point form: the direction runs from the first point through the second.
    i = kUntouched;
    // The second point only sets the direction. It lies at z = 0.5, and the hit at z = 0 is beyond
    // it, so this form does not stop there as a segment would.
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(0.25, 0.25, 1), P(0.25, 0.25, 0.5), kA, kB, kC, i), 1);
    EXPECT_POINT(i, 0.25, 0.25, 0, 1e-15);
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(0.25, 0.25, 1), P(0.25, 0.25, 2), kA, kB, kC, i), 0);

    // A miss still leaves the plane point.
    i = kUntouched;
    // i now holds (2,2,0) although the code is 0, so a caller must go by the code and not by
    // whether i has changed.
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(2, 2, 1), down, kA, kB, kC, i), 0);
    EXPECT_POINT(i, 2, 2, 0, 0.0);

    // Corners and edges count.
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(1, 0, 3), down, kA, kB, kC, i), 1);
    // (0.5, 0.5) lies exactly on the edge from B to C, where x + y = 1. The last call of this
    // group has the sum 1.0001, which is already outside.
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(0.5, 0.5, 3), down, kA, kB, kC, i), 1);
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(0, 0.5, 3), down, kA, kB, kC, i), 1);
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(0.5, 0.5001, 3), down, kA, kB, kC, i), 0);

    // In the plane, and degenerate triangles (two equal corners; collinear corners).
    i = kUntouched;
    // A direction within the plane gives 2, and the same direction one unit higher gives 0. A
    // triangle without area gives -1, so it can be told from a miss. None of these four calls
    // writes i.
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(-1, 0.2, 0), CGeoVector(1.0, 0.0, 0.0), kA, kB, kC, i), 2);
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(-1, 0.2, 1), CGeoVector(1.0, 0.0, 0.0), kA, kB, kC, i), 0);
    EXPECT_EQ(M::Test_Intersect_Ray_And_Triangle_3D(P(0.25, 0.25, 1), down, kA, kA, kC, i), -1);
    EXPECT_EQ(M::Test_Intersect_Line_And_Triangle_3D(P(0.25, 0.25, 1), down, kA, kB, P(2, 0, 0), i), -1);
    EXPECT_POINT(i, -99, -99, -99, 0.0);
}

// The expected codes number the edges: 1 for A to B, 2 for B to C and 3 for C to A. The negative
// number means on that edge and the positive one outside it, while 0 is inside, -4 a corner and 4
// off the plane.
struct PosCase {
    CKvPoint3d p;
    int expected;
};

class PointInTriangle3D : public ::testing::TestWithParam<PosCase> {};

TEST_P(PointInTriangle3D, Position)
{
    const PosCase& c = GetParam();
    EXPECT_EQ(M::IsPtInTri3D(kA, kB, kC, c.p), c.expected) << c.p.x << ", " << c.p.y << ", " << c.p.z;
}

// (2,0,0) is on the extended line through A and B, but x + y = 2 puts it beyond the edge from B to
// C, hence 2 and not -1. A height of 5e-7 is below kTol and still counts as in the plane.
INSTANTIATE_TEST_SUITE_P(Cases, PointInTriangle3D,
                         ::testing::Values(PosCase{P(1, 0, 0), -4}, PosCase{P(0.2, 0.2, 0), 0},
                                           PosCase{P(0.5, 0, 0), -1}, PosCase{P(0.5, 0.5, 0), -2},
                                           PosCase{P(0, 0.5, 0), -3}, PosCase{P(0.5, -1, 0), 1},
                                           PosCase{P(1, 1, 0), 2}, PosCase{P(-1, 0.5, 0), 3},
                                           PosCase{P(0.2, 0.2, 1), 4}, PosCase{P(2, 0, 0), 2},
                                           PosCase{P(0.2, 0.2, 5e-7), 0}));

// With collinear corners there is no plane to be on, so even (0.5,0,0), between two corners, gets
// 4. The corner answer in the second call holds only if corners are decided before the plane.
TEST(PointInTriangle3D, DegenerateTriangleIsOffPlane)
{
    EXPECT_EQ(M::IsPtInTri3D(kA, kB, P(2, 0, 0), P(0.5, 0, 0)), 4);
    EXPECT_EQ(M::IsPtInTri3D(kA, kB, P(2, 0, 0), P(2, 0, 0)), -4);  // a corner is still a corner
}

TEST(TriangleAndPlane, ContactTable)
{
    CKvPoint3d i0 = kUntouched, i1 = kUntouched;
    // Plane x = 0.5: B is the lone corner; the cuts run from A and from C towards it.
    ASSERT_EQ(M::Test_Intersect_Tri_And_Plane_3D(kA, kB, kC, P(0.5, 0, 0), CGeoVector(1.0, 0.0, 0.0), i0, i1), 2);
    EXPECT_POINT(i0, 0.5, 0, 0, 1e-15);
    EXPECT_POINT(i1, 0.5, 0.5, 0, 1e-15);

    i0 = i1 = kUntouched;
    // Here 1 means that the triangle lies in the plane, and no points are written. The plane's own
    // point may be far from the triangle.
    EXPECT_EQ(M::Test_Intersect_Tri_And_Plane_3D(kA, kB, kC, P(3, 3, 0), CGeoVector(0.0, 0.0, 1.0), i0, i1), 1);
    EXPECT_POINT(i0, -99, -99, -99, 0.0);
    EXPECT_EQ(M::Test_Intersect_Tri_And_Plane_3D(kA, kB, kC, P(0, 0, 1), CGeoVector(0.0, 0.0, 1.0), i0, i1), 0);
    // With a zero normal every corner has distance 0, which would look like a triangle lying in
    // the plane. The normal has to be ruled out first to give 0 instead of 1.
    EXPECT_EQ(M::Test_Intersect_Tri_And_Plane_3D(kA, kB, kC, P(0, 0, 0), CGeoVector(0.0, 0.0, 0.0), i0, i1), 0);
    EXPECT_POINT(i0, -99, -99, -99, 0.0);

    // Plane x = 0: two corners on it.
    ASSERT_EQ(M::Test_Intersect_Tri_And_Plane_3D(kA, kB, kC, P(0, 0, 0), CGeoVector(-2.0, 0.0, 0.0), i0, i1), 2);
    EXPECT_POINT(i0, 0, 0, 0, 0.0);
    EXPECT_POINT(i1, 0, 1, 0, 0.0);

    // Plane x = 1 touches at B only.
    ASSERT_EQ(M::Test_Intersect_Tri_And_Plane_3D(kA, kB, kC, P(1, 0, 0), CGeoVector(1.0, 0.0, 0.0), i0, i1), 2);
    EXPECT_POINT(i0, 1, 0, 0, 0.0);
    EXPECT_POINT(i1, 1, 0, 0, 0.0);

    // Plane x = y passes A and cuts the edge from B to C.
    ASSERT_EQ(M::Test_Intersect_Tri_And_Plane_3D(kA, kB, kC, P(0, 0, 0), CGeoVector(1.0, -1.0, 0.0), i0, i1), 2);
    EXPECT_POINT(i0, 0, 0, 0, 0.0);
    EXPECT_POINT(i1, 0.5, 0.5, 0, 1e-15);
}

TEST(TriangleAndTriangle, ResultCodes)
{
    CKvPoint3d i0 = kUntouched, i1 = kUntouched;
    // A vertical triangle in the plane x = 0.25 pierces the unit triangle.
    ASSERT_EQ(M::Test_Intersect_Tri_And_Tri_3D(kA, kB, kC, P(0.25, -1, -1), P(0.25, 2, -1), P(0.25, 0.5, 1), i0, i1),
              2);
    EXPECT_POINT(i0, 0.25, 0, 0, 1e-12);
    EXPECT_POINT(i1, 0.25, 0.75, 0, 1e-12);

    i0 = i1 = kUntouched;
    // These triangles share a plane but lie apart, so 1 says only that they are coplanar and not
    // that they overlap.
    EXPECT_EQ(M::Test_Intersect_Tri_And_Tri_3D(kA, kB, kC, P(2, 2, 0), P(3, 2, 0), P(2, 3, 0), i0, i1), 1);
    EXPECT_EQ(M::Test_Intersect_Tri_And_Tri_3D(kA, kB, kC, P(0, 0, 1), P(1, 0, 1), P(0, 1, 1), i0, i1), 0);
    // The vertical triangle lies wholly beside the unit triangle.
    EXPECT_EQ(M::Test_Intersect_Tri_And_Tri_3D(kA, kB, kC, P(5, -1, -1), P(5, 2, -1), P(5, 0.5, 1), i0, i1), 0);
    // Its cut of the other's plane misses the unit triangle's cut on their common line.
    EXPECT_EQ(M::Test_Intersect_Tri_And_Tri_3D(kA, kB, kC, P(0.25, 3, -1), P(0.25, 5, -1), P(0.25, 4, 1), i0, i1), 0);
    EXPECT_POINT(i0, -99, -99, -99, 0.0);

    // Degenerate: a short leg, or three collinear corners with long legs.
    EXPECT_EQ(M::Test_Intersect_Tri_And_Tri_3D(kA, kA, kC, P(0.25, -1, -1), P(0.25, 2, -1), P(0.25, 0.5, 1), i0, i1),
              -1);
    // The corners have y = z = -1, 0 and 1, so no leg is short and only a test for area can find
    // the fault in the shape. The bad triangle is the second argument here and the first in the
    // call before.
    EXPECT_EQ(M::Test_Intersect_Tri_And_Tri_3D(kA, kB, kC, P(0.25, -1, -1), P(0.25, 0, 0), P(0.25, 1, 1), i0, i1),
              -1);
    EXPECT_POINT(i0, -99, -99, -99, 0.0);
}

TEST(WallAndTriangle, CutOrderedFromTheFirstEnd)
{
    CKvPoint3d i0 = kUntouched, i1 = kUntouched;
    ASSERT_TRUE(M::Test_Intersect_MapSeg_And_Tri_3D(kA, kB, kC, P(0.25, -1, 0), P(0.25, 2, 0), i0, i1));
    EXPECT_POINT(i0, 0.25, 0, 0, 1e-12);
    EXPECT_POINT(i1, 0.25, 0.75, 0, 1e-12);
    // The other direction swaps the ends.
    ASSERT_TRUE(M::Test_Intersect_MapSeg_And_Tri_3D(kA, kB, kC, P(0.25, 2, 0), P(0.25, -1, 0), i0, i1));
    EXPECT_POINT(i0, 0.25, 0.75, 0, 1e-12);
    EXPECT_POINT(i1, 0.25, 0, 0, 1e-12);
    // A tilted triangle keeps its heights along the cut.
    ASSERT_TRUE(M::Test_Intersect_MapSeg_And_Tri_3D(P(0, 0, 0), P(4, 0, 4), P(0, 4, 0), P(-1, 1, 0), P(5, 1, 0), i0,
                                                    i1));
    EXPECT_POINT(i0, 0, 1, 0, 1e-12);
    EXPECT_POINT(i1, 3, 1, 3, 1e-12);

    i0 = i1 = kUntouched;
    EXPECT_FALSE(M::Test_Intersect_MapSeg_And_Tri_3D(kA, kB, kC, P(3, -1, 0), P(3, 2, 0), i0, i1));
    // A plan segment of zero length stands no wall.
    EXPECT_FALSE(M::Test_Intersect_MapSeg_And_Tri_3D(kA, kB, kC, P(0.25, 0.25, 0), P(0.25, 0.25, 7), i0, i1));
    EXPECT_POINT(i0, -99, -99, -99, 0.0);
}

// A 1 stands for a single contact point, and a 2 for a stretch of the segment lying within the
// triangle's plane.
struct SegTriCase {
    const char* name;
    CKvPoint3d s0, s1;
    int expected;
    CKvPoint3d i0, i1;
};

class SegmentAndTriangle : public ::testing::TestWithParam<SegTriCase> {};

TEST_P(SegmentAndTriangle, ResultAndPoints)
{
    const SegTriCase& c = GetParam();
    CKvPoint3d i0 = kUntouched, i1 = kUntouched;
    ASSERT_EQ(M::Test_Intersect_Seg_And_Tri_3D(kA, kB, kC, c.s0, c.s1, i0, i1), c.expected) << c.name;
    ExpectContactPoints(c.expected, i0, i1, c.i0, c.i1, kUntouched);
}

// In the row that leaves, y = 0.2 meets x + y = 1 at x = 0.8, which gives the second point. The
// row that runs across goes from x = -1 to 2, yet reports (0.5,0.5,0) before (0,0.5,0), so i0 need
// not be the point nearer to s0, unlike the wall call. The line x = 1 meets the triangle only at B
// and yields one point.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentAndTriangle,
    ::testing::Values(
        SegTriCase{"piercing", P(0.25, 0.25, -1), P(0.25, 0.25, 1), 1, P(0.25, 0.25, 0), {}},
        SegTriCase{"ending on the triangle", P(0.25, 0.25, 0), P(0.25, 0.25, 1), 1, P(0.25, 0.25, 0), {}},
        SegTriCase{"crossing the plane outside", P(2, 2, -1), P(2, 2, 1), 0, {}, {}},
        SegTriCase{"above", P(0.25, 0.25, 1), P(0.5, 0.5, 2), 0, {}, {}},
        SegTriCase{"in the plane, across", P(-1, 0.5, 0), P(2, 0.5, 0), 2, P(0.5, 0.5, 0), P(0, 0.5, 0)},
        SegTriCase{"in the plane, inside", P(0.2, 0.2, 0), P(0.3, 0.3, 0), 2, P(0.2, 0.2, 0), P(0.3, 0.3, 0)},
        SegTriCase{"in the plane, leaving", P(0.2, 0.2, 0), P(2, 0.2, 0), 2, P(0.2, 0.2, 0), P(0.8, 0.2, 0)},
        SegTriCase{"in the plane, entering", P(-1, 0.2, 0), P(0.2, 0.2, 0), 2, P(0, 0.2, 0), P(0.2, 0.2, 0)},
        SegTriCase{"in the plane, along an edge", P(-1, 0, 0), P(0.5, 0, 0), 2, P(0, 0, 0), P(0.5, 0, 0)},
        SegTriCase{"in the plane, touching a corner", P(1, -1, 0), P(1, 1, 0), 1, P(1, 0, 0), {}},
        SegTriCase{"in the plane, outside", P(2, 2, 0), P(3, 3, 0), 0, {}, {}}));

TEST(SegmentAndTriangle, CollinearCornersGiveNoContact)
{
    CKvPoint3d i0 = kUntouched, i1 = kUntouched;
    // The segment passes through (0.5,0,0), which lies between two of the corners, and still gets
    // 0. Unlike the ray and triangle calls, this one gives a caller no separate code for a
    // triangle without area.
    EXPECT_EQ(M::Test_Intersect_Seg_And_Tri_3D(kA, kB, P(2, 0, 0), P(0.5, 0, -1), P(0.5, 0, 1), i0, i1), 0);
    EXPECT_EQ(M::Test_Intersect_Seg_And_Tri_3D(kA, kA, kA, P(0, 0, -1), P(0, 0, 1), i0, i1), 0);
    EXPECT_POINT(i0, -99, -99, -99, 0.0);
}

// The result is a squared length, so limits compared with it must be squared too. Beyond B, for
// example, (2,0,3) is 1 away in x and 3 in z, giving 1 + 9 = 10.
TEST(PointToTriangle, SquaredDistance)
{
    EXPECT_DOUBLE_EQ(M::CalDistPtToTri(P(0, 0, 3), kA, kB, kC), 9.0);
    EXPECT_DOUBLE_EQ(M::CalDistPtToTri(P(2, 0, 3), kA, kB, kC), 10.0);
    EXPECT_NEAR(M::CalDistPtToTri(P(0.2, 0.3, -2), kA, kB, kC), 4.0, 1e-12);
    EXPECT_NEAR(M::CalDistPtToTri(P(1, 1, 0), kA, kB, kC), 0.5, 1e-12);  // nearest on the hypotenuse
    // No squared distance is negative, so -1 marks a triangle without area. A caller looking for
    // the smallest distance must filter it out first, or it would win.
    EXPECT_EQ(M::CalDistPtToTri(P(0, 0, 3), kA, kB, P(2, 0, 0)), -1.0);
}

}  // namespace
