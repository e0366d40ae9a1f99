// Planes, projections and distances of the space math, its box and plane helpers, and coplanar segments.

#include <gtest/gtest.h>

#include <cmath>

#include "meshwork/box3d.h"
#include "meshwork/plane3d.h"
#include "meshwork/segment.h"
#include "meshwork/space_math_new.h"
#include "point_expect.h"

using TriMesh::CGeoVector;
using TriMesh::CKvPoint3d;
using M = CKvSpaceMathNew;

namespace {

const CGeoVector kO(0.0, 0.0, 0.0);
const CGeoVector kX(1.0, 0.0, 0.0);
const CGeoVector kY(0.0, 1.0, 0.0);

TEST(Planes, FromThreePoints)
{
    CGeoVector n;
    double d = 99.0;
    ASSERT_EQ(M::PlaneFromPoints(kO, kX, kY, n, d), 1);
    EXPECT_POINT(n, 0, 0, 1, 1e-15);
    EXPECT_EQ(d, 0.0);

    CKvPoint3d pt(9, 9, 9.0);
    ASSERT_EQ(M::PlaneFromPoints(CGeoVector(1.0, 1.0, 2.0), CGeoVector(3.0, 1.0, 2.0), CGeoVector(1.0, 5.0, 2.0), n, pt), 1);
    EXPECT_POINT(n, 0, 0, 1, 1e-15);
    EXPECT_POINT(pt, 1, 1, 2, 0.0);

    // Unit normal with its offset: N.X + d = 0 on the plane.
    ASSERT_EQ(M::PlaneFromPoints(CGeoVector(0.0, 0.0, 3.0), CGeoVector(1.0, 0.0, 3.0), CGeoVector(0.0, 1.0, 3.0), n, d), 1);
    EXPECT_DOUBLE_EQ(d, -3.0);

    // The plain cross product form keeps twice the area as the normal's length.
    ASSERT_EQ(M::PlaneFromPointsEx(kO, CGeoVector(2.0, 0.0, 0.0), CGeoVector(0.0, 2.0, 0.0), n, pt), 1);
    EXPECT_POINT(n, 0, 0, 4, 0.0);
    EXPECT_POINT(pt, 0, 0, 0, 0.0);
}

TEST(Planes, DegeneratePointsFail)
{
    // Nearly collinear: the raw cross product is written, the offset is not.
    CGeoVector n(7.0, 7.0, 7.0);
    double d = 99.0;
    EXPECT_EQ(M::PlaneFromPoints(kO, kX, CGeoVector(2.0, 1e-7, 0.0), n, d), 0);
    EXPECT_POINT(n, 0, 0, 1e-7, 1e-20);
    EXPECT_EQ(d, 99.0);
    CKvPoint3d pt(5, 5, 5.0);
    EXPECT_EQ(M::PlaneFromPoints(kO, CGeoVector(1.0, 1.0, 1.0), CGeoVector(2.0, 2.0, 2.0), n, pt), 0);
    EXPECT_POINT(pt, 5, 5, 5, 0.0);

    // A leg shorter than 1e-6 leaves every output untouched, in all three builders.
    n = CGeoVector(7.0, 7.0, 7.0);
    EXPECT_EQ(M::PlaneFromPoints(kO, CGeoVector(5e-7, 0.0, 0.0), kY, n, d), 0);
    EXPECT_EQ(M::PlaneFromPointsEx(kO, kX, CGeoVector(0.0, 0.0, 5e-7), n, pt), 0);
    EXPECT_POINT(n, 7, 7, 7, 0.0);
    EXPECT_POINT(pt, 5, 5, 5, 0.0);
}

TEST(Planes, OffsetLineIntersectionAndSides)
{
    EXPECT_DOUBLE_EQ(M::Get_Plane_D(CGeoVector(0.0, 0.0, 2.0), CKvPoint3d(0.0, 0.0, 3.0)), -6.0);

    const CGeoVector up(0.0, 0.0, 1.0);
    CKvPoint3d x(9, 9, 9.0);
    EXPECT_EQ(M::IntersectPlaneAndLine(up, 0.0, CGeoVector(0.0, 0.0, 5.0), CGeoVector(0.0, 0.0, -1.0), x), 2);
    EXPECT_POINT(x, 0, 0, 0, 0.0);
    // The line is unbounded: the plane behind its direction is met too.
    EXPECT_EQ(M::IntersectPlaneAndLine(up, 0.0, CGeoVector(1.0, 2.0, 5.0), CGeoVector(0.0, 0.0, 2.0), x), 2);
    EXPECT_POINT(x, 1, 2, 0, 1e-15);
    x = CKvPoint3d(9, 9, 9.0);
    EXPECT_EQ(M::IntersectPlaneAndLine(up, 0.0, CGeoVector(0.0, 0.0, 0.0), kX, x), 1);
    EXPECT_EQ(M::IntersectPlaneAndLine(up, 0.0, CGeoVector(0.0, 0.0, 1.0), kX, x), 0);
    // A zero normal is no plane: no contact rather than "the line lies in it".
    EXPECT_EQ(M::IntersectPlaneAndLine(kO, 0.0, CGeoVector(0.0, 0.0, 1.0), kX, x), 0);
    EXPECT_POINT(x, 9, 9, 9, 0.0);

    const CGeoVector longUp(0.0, 0.0, 7.0);  // the normal's length does not matter
    const CKvPoint3d v(3.0, 4.0, 1.0);
    EXPECT_EQ(M::PointToPlane(CKvPoint3d(0.0, 0.0, 1.0 + 5e-7), v, longUp), 0);
    EXPECT_EQ(M::PointToPlane(CKvPoint3d(0.0, 0.0, 1.0 + 2e-6), v, longUp), 1);
    EXPECT_EQ(M::PointToPlane(CKvPoint3d(0.0, 0.0, 1.0 - 2e-6), v, longUp), -1);
}

TEST(Distances, PointToPlane)
{
    CKvPoint3d foot(9, 9, 9.0);
    EXPECT_DOUBLE_EQ(M::Get_Dist_Point_To_Plane_3D(CKvPoint3d(1.0, 2.0, 3.0), CKvPoint3d(), CGeoVector(0.0, 0.0, 2.0), foot),
                     3.0);
    EXPECT_POINT(foot, 1, 2, 0, 1e-15);
    // A zero normal has no plane: the "no distance" answer, foot untouched, never a NaN.
    foot = CKvPoint3d(9, 9, 9.0);
    EXPECT_EQ(M::Get_Dist_Point_To_Plane_3D(CKvPoint3d(1.0, 2.0, 3.0), CKvPoint3d(), kO, foot), -1.0);
    EXPECT_POINT(foot, 9, 9, 9, 0.0);
}

struct OnSegCase {
    const char* name;
    CKvPoint3d p;
    int expected;
};

class PointOnSegment3D : public ::testing::TestWithParam<OnSegCase> {};

TEST_P(PointOnSegment3D, Result)
{
    const OnSegCase& c = GetParam();
    // Segment (0,0,0)-(2,2,2).
    EXPECT_EQ(M::JH_TestPointIn_LineSection3D(c.p.x, c.p.y, c.p.z, 0, 0, 0, 2, 2, 2), c.expected) << c.name;
}

const double kStep = 1e-3 / std::sqrt(3.0);

INSTANTIATE_TEST_SUITE_P(Cases, PointOnSegment3D,
                         ::testing::Values(OnSegCase{"midpoint", CKvPoint3d(1.0, 1.0, 1.0), 1},
                                           OnSegCase{"end", CKvPoint3d(2.0, 2.0, 2.0), 1},
                                           OnSegCase{"start within CompDouble", CKvPoint3d(5e-7, 0.0, 0.0), 1},
                                           OnSegCase{"beyond the end by 1e-3",
                                                     CKvPoint3d(2.0 + kStep, 2.0 + kStep, 2.0 + kStep), 0},
                                           OnSegCase{"1e-3 beside", CKvPoint3d(1.0 + 1e-3, 1.0, 1.0), 0},
                                           OnSegCase{"plan position right, height wrong", CKvPoint3d(1.0, 1.0, 1.5), 0}));

TEST(Distances, PointToLineAndSegment)
{
    EXPECT_DOUBLE_EQ(M::Get_Dist_Point_To_Line3D_Adv(10, 3, 4, 0, 0, 0, 1, 0, 0), 5.0);
    // Coinciding line points: the distance to that point, not a NaN.
    EXPECT_DOUBLE_EQ(M::Get_Dist_Point_To_Line3D_Adv(3, 4, 0, 0, 0, 0, 0, 0, 0), 5.0);

    EXPECT_DOUBLE_EQ(M::Get_Dist_Point_To_LineSection3D_Adv(5, 4, 0, 0, 0, 0, 2, 0, 0), 5.0);   // beyond B
    EXPECT_DOUBLE_EQ(M::Get_Dist_Point_To_LineSection3D_Adv(-3, 0, 4, 0, 0, 0, 2, 0, 0), 5.0);  // behind A
    EXPECT_DOUBLE_EQ(M::Get_Dist_Point_To_LineSection3D_Adv(1, 3, 4, 0, 0, 0, 2, 0, 0), 5.0);   // beside
}

TEST(Distances, LineToLine)
{
    const CKvPoint3d o(0.0, 0.0, 0.0), x1(1.0, 0.0, 0.0);
    // Skew: the x axis and a line parallel to y at height 3.
    EXPECT_NEAR(M::Get_Dist_Line_To_Line_3D(o, x1, CKvPoint3d(5.0, 1.0, 3.0), CKvPoint3d(5.0, 2.0, 3.0)), 3.0, 1e-12);
    // Parallel lines 2 apart, in either direction.
    EXPECT_NEAR(M::Get_Dist_Line_To_Line_3D(o, x1, CKvPoint3d(0.0, 2.0, 0.0), CKvPoint3d(1.0, 2.0, 0.0)), 2.0, 1e-12);
    EXPECT_NEAR(M::Get_Dist_Line_To_Line_3D(o, x1, CKvPoint3d(7.0, 0.0, 2.0), CKvPoint3d(3.0, 0.0, 2.0)), 2.0, 1e-12);
    // A second "line" of two equal points: that point's distance from the first line.
    const double d = M::Get_Dist_Line_To_Line_3D(o, x1, CKvPoint3d(5.0, 3.0, 4.0), CKvPoint3d(5.0, 3.0, 4.0));
    EXPECT_DOUBLE_EQ(d, 5.0);
    // A first "line" of two equal points.
    EXPECT_NEAR(M::Get_Dist_Line_To_Line_3D(CKvPoint3d(5.0, 3.0, 4.0), CKvPoint3d(5.0, 3.0, 4.0), o, x1), 5.0, 1e-12);
}

TEST(Distances, SegmentToSegment)
{
    const CKvPoint3d o(0.0, 0.0, 0.0), x1(1.0, 0.0, 0.0), x2(2.0, 0.0, 0.0);
    EXPECT_NEAR(M::Get_Dist_Seg_To_Seg_3D(o, x1, CKvPoint3d(3.0, 0.0, 0.0), CKvPoint3d(4.0, 0.0, 0.0)), 2.0, 1e-12);
    EXPECT_NEAR(M::Get_Dist_Seg_To_Seg_3D(o, x2, CKvPoint3d(1.0, -1.0, 0.0), CKvPoint3d(1.0, 1.0, 0.0)), 0.0, 1e-12);
    EXPECT_NEAR(M::Get_Dist_Seg_To_Seg_3D(o, x2, CKvPoint3d(1.0, -1.0, 1.0), CKvPoint3d(1.0, 1.0, 1.0)), 1.0, 1e-12);
    // The closest point of the second segment is clamped to its end.
    EXPECT_NEAR(M::Get_Dist_Seg_To_Seg_3D(o, x2, CKvPoint3d(1.0, 3.0, 0.0), CKvPoint3d(1.0, 5.0, 0.0)), 3.0, 1e-12);
    // Segments that are single points.
    EXPECT_NEAR(M::Get_Dist_Seg_To_Seg_3D(o, x2, CKvPoint3d(1.0, 1.0, 0.0), CKvPoint3d(1.0, 1.0, 0.0)), 1.0, 1e-12);
    EXPECT_NEAR(M::Get_Dist_Seg_To_Seg_3D(CKvPoint3d(1.0, 1.0, 0.0), CKvPoint3d(1.0, 1.0, 0.0), o, x2), 1.0, 1e-12);
    EXPECT_NEAR(M::Get_Dist_Seg_To_Seg_3D(o, o, CKvPoint3d(3.0, 4.0, 0.0), CKvPoint3d(3.0, 4.0, 0.0)), 5.0, 1e-12);
}

TEST(Helpers, BoxOverlapAndPlaneSide)
{
    const CKvBox3d unit(CKvPoint3d(0.0, 0.0, 0.0), CKvPoint3d(1.0, 1.0, 1.0));
    EXPECT_TRUE(unit.IsOverlap(CKvBox3d(CKvPoint3d(1.0 + 5e-7, 0.0, 0.0), CKvPoint3d(2.0, 1.0, 1.0))));
    EXPECT_FALSE(unit.IsOverlap(CKvBox3d(CKvPoint3d(1.0 + 2e-6, 0.0, 0.0), CKvPoint3d(2.0, 1.0, 1.0))));
    EXPECT_FALSE(unit.IsOverlap(CKvBox3d(CKvPoint3d(0.0, 0.0, -3.0), CKvPoint3d(1.0, 1.0, -2.0))));
    // Built from the corners in any order.
    EXPECT_TRUE(unit.IsOverlap(CKvBox3d(CKvPoint3d(0.5, 3.0, 0.5), CKvPoint3d(0.5, 1.0, 0.5))));

    const CKvPlane3d plane(CKvPoint3d(0.0, 0.0, 2.0), CKvPoint3d(1.0, 0.0, 2.0), CKvPoint3d(0.0, 1.0, 2.0));
    EXPECT_EQ(plane.PointSide(CKvPoint3d(5.0, 5.0, 2.0 - 5e-7)), 0);
    EXPECT_EQ(plane.PointSide(CKvPoint3d(5.0, 5.0, 2.0 - 2e-6)), -1);
    EXPECT_EQ(plane.PointSide(CKvPoint3d(5.0, 5.0, 3.0)), 1);
}

TEST(Segments, SamePlane)
{
    const CKvSeg3d s(CKvPoint3d(0.0, 0.0, 0.0), CKvPoint3d(1.0, 0.0, 0.0));
    EXPECT_TRUE(CKvSeg3d::IsSamePlane(s, CKvSeg3d(CKvPoint3d(0.0, 1.0, 0.0), CKvPoint3d(3.0, 5.0, 0.0))));
    EXPECT_FALSE(CKvSeg3d::IsSamePlane(s, CKvSeg3d(CKvPoint3d(0.0, 1.0, 0.0), CKvPoint3d(3.0, 5.0, 1.0))));
    // An end collinear with the other segment makes any pair coplanar.
    EXPECT_TRUE(CKvSeg3d::IsSamePlane(s, CKvSeg3d(CKvPoint3d(2.0, 0.0, 0.0), CKvPoint3d(3.0, 5.0, 7.0))));
    EXPECT_TRUE(CKvSeg3d::IsSamePlane(s, CKvSeg3d(CKvPoint3d(0.0, 1.0, 0.0), CKvPoint3d(3.0, 5.0, 5e-7))));
}

}  // namespace
