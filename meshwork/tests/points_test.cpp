// Points, vectors, triangles, segments and the internal plan segment helper.

#include <gtest/gtest.h>

#include <cmath>

#include "meshwork/contour_point.h"
#include "meshwork/seg2d.h"
#include "meshwork/segment.h"
#include "meshwork/triangle.h"
#include "point_expect.h"

using TriMesh::CGeoVector;
using TriMesh::CKvPoint3d;

namespace {

// Checks the basic value types: points, vectors, triangles, segments, a raw byte record and the
// flat segment helper. Small literal values go through each operator or predicate, and the results
// are compared with hand-computed numbers. The cases concentrate on rules that callers can trip
// over, such as which tolerance an equality uses, what a near-zero divisor does, and when a failed
// call leaves its outputs alone. The tests share no state, so they can run in any order.
TEST(Point, ArithmeticAndCompoundOperatorsReturnCopies)
{
    CKvPoint3d p(1.0, 2.0, 3.0);
    const CKvPoint3d q(0.5, -1.0, 2.0);
    EXPECT_POINT(p + q, 1.5, 1.0, 5.0, 1e-12);
    EXPECT_POINT(p - q, 0.5, 3.0, 1.0, 1e-12);
    EXPECT_POINT(p * 2.0, 2.0, 4.0, 6.0, 1e-12);
    EXPECT_POINT(-p, -1.0, -2.0, -3.0, 1e-12);

    CKvPoint3d copy = (p += q);
    copy.x = 99.0;  // a copy, not a reference to p
    EXPECT_POINT(p, 1.5, 1.0, 5.0, 1e-12);
    // Undoes the += above, returning p to (1, 2, 3) before it is scaled to (3, 6, 9).
    p -= q;
    p *= 3.0;
    EXPECT_POINT(p, 3.0, 6.0, 9.0, 1e-12);

    // These values are exact in float, so widening them to double loses nothing. 0.1 and 0.3 below
    // are not, hence the comparison with float literals.
    const CKvPoint3d fromFloats(1.5f, 2.5f, -0.25f);
    EXPECT_POINT(fromFloats, 1.5, 2.5, -0.25, 1e-12);
    float fx = 0, fy = 0, fz = 0;
    CKvPoint3d(0.1, 0.2, 0.3).Get(fx, fy, fz);
    EXPECT_EQ(fx, 0.1f);
    EXPECT_EQ(fz, 0.3f);
}

TEST(Point, DivisionByNearZeroUsesTheFloorWithTheDivisorsSign)
{
    // The smallest divisor size used. It sits just under 1e-5, which is why 1 / floor comes out
    // slightly above 100000 in the check below.
    const double floor = 9.999999999999999e-06;
    const CKvPoint3d p(1.0, 2.0, 3.0);
    const CKvPoint3d byZero = p / 0.0;
    EXPECT_EQ(byZero.x, 1.0 / floor);
    EXPECT_EQ(byZero.z, 3.0 / floor);
    EXPECT_GT(byZero.x, 100000.0);

    // A tiny negative divisor keeps its sign: the result does not flip.
    const CKvPoint3d byTinyNegative = p / -1e-7;
    EXPECT_EQ(byTinyNegative.x, -1.0 / floor);
    EXPECT_EQ(byTinyNegative.y, -2.0 / floor);

    CKvPoint3d q(4.0, -8.0, 2.0);
    const CKvPoint3d ret = (q /= 2.0);
    EXPECT_POINT(q, 2.0, -4.0, 1.0, 1e-12);
    EXPECT_POINT(ret, 2.0, -4.0, 1.0, 1e-12);
    // The divisor becomes the negative floor, so x is about -200000 rather than -4000000.
    q /= -5e-7;
    EXPECT_LT(q.x, 0.0);
    EXPECT_TRUE(std::isfinite(q.x));
}

TEST(Point, EqualityComparesCoordinatesWhileVectorsCompareDifferences)
{
    // The two x values differ by 5e-7. That is 5e-6 of 0.1, too much for the relative rule, yet
    // within the absolute 1e-6 that vectors use.
    const CKvPoint3d a(0.1, 0.0, 0.0), b(0.1000005, 0.0, 0.0);
    EXPECT_EQ(a == b, 0);  // relative rule for coordinates below 1
    EXPECT_EQ(a != b, 1);
    EXPECT_EQ(CGeoVector(a) == CGeoVector(b), 1);  // component differences within 1e-6
    EXPECT_EQ(CKvPoint3d(5.0, 6.0, 7.0) == CKvPoint3d(5.0000009, 6.0, 7.0), 1);

    // IsEqualTo is stricter than ==: a difference of 1e-8 already makes the points unequal.
    EXPECT_FALSE(CKvPoint3d(1.0, 1.0, 1.0).IsEqualTo(CKvPoint3d(1.0 + 1e-8, 1.0, 1.0)));
    EXPECT_TRUE(CKvPoint3d(1.0, 1.0, 1.0).IsEqualTo(CKvPoint3d(1.0, 1.0, 1.0)));
    EXPECT_DOUBLE_EQ(CKvPoint3d().Dist2(CKvPoint3d(1.0, 2.0, 2.0)), 9.0);
    EXPECT_DOUBLE_EQ(CKvPoint3d().Distance(CKvPoint3d(1.0, 2.0, 2.0)), 3.0);
}

TEST(Vector, DotCrossAndNormalize)
{
    const CGeoVector x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0);
    EXPECT_POINT(x ^ y, 0.0, 0.0, 1.0, 1e-12);
    EXPECT_POINT(y ^ x, 0.0, 0.0, -1.0, 1e-12);
    // Between two vectors * is the dot product: 4 - 10 + 18 = 12.
    EXPECT_DOUBLE_EQ(CGeoVector(1.0, 2.0, 3.0) * CGeoVector(4.0, -5.0, 6.0), 12.0);
    EXPECT_POINT(CGeoVector(1.0, 2.0, 3.0) * 2.0, 2.0, 4.0, 6.0, 1e-12);  // point scaling still applies

    // Too short to have a usable direction, so Normalize leaves it as it is. Callers cannot assume
    // unit length afterwards.
    CGeoVector tiny(0.0, 0.0, 5e-7);
    tiny.Normalize();
    EXPECT_POINT(tiny, 0.0, 0.0, 5e-7, 0.0);
    CGeoVector v(0.0, 3.0, 4.0);
    EXPECT_DOUBLE_EQ(v.Length2(), 25.0);
    v.Normalize();
    EXPECT_POINT(v, 0.0, 0.6, 0.8, 1e-15);
}

TEST(Point, CollinearityAndCircles)
{
    const CKvPoint3d o(0, 0, 0.0);
    // Two coinciding points are collinear with any third point.
    EXPECT_EQ(CKvPoint3d::IsConllinear(o, o, CKvPoint3d(5.0, 7.0, 1.0)), 1);
    EXPECT_EQ(CKvPoint3d::IsConllinear(o, CKvPoint3d(1.0, 1.0, 1.0), CKvPoint3d(2.0, 2.0, 2.0)), 1);
    EXPECT_EQ(CKvPoint3d::IsConllinear(o, CKvPoint3d(1.0, 0.0, 0.0), CKvPoint3d(0.0, 1.0, 0.0)), 0);

    double r = -1.0, cx = -1.0, cy = -1.0;
    ASSERT_EQ(CKvPoint3d::Get_3P_Circle(0, 0, 2, 0, 0, 2, r, cx, cy), 1);
    EXPECT_DOUBLE_EQ(r, 1.4142135623730951);
    EXPECT_DOUBLE_EQ(cx, 1.0);
    EXPECT_DOUBLE_EQ(cy, 1.0);
    // Collinear points leave the outputs untouched.
    r = cx = cy = -7.0;
    EXPECT_EQ(CKvPoint3d::Get_3P_Circle(0, 0, 1, 1, 2, 2, r, cx, cy), 0);
    EXPECT_EQ(r, -7.0);
    EXPECT_EQ(cx, -7.0);

    // The radius has a small tolerance: 5e-7 outside still counts as in the circle, 1e-5 does not.
    EXPECT_EQ(CKvPoint3d::IsPtInCircle(2.0000005, 0.0, 0.0, 0.0, 2.0), 1);
    EXPECT_EQ(CKvPoint3d::IsPtInCircle(2.00001, 0.0, 0.0, 0.0, 2.0), 0);
}

// expected is 1 inside the circle, 0 on it and -1 outside.
struct InCircleCase {
    double px, py;
    bool clockwise;
    int expected;
};

class InCircleTable : public ::testing::TestWithParam<InCircleCase> {};

TEST_P(InCircleTable, AnswersAlikeForEitherOrientation)
{
    const InCircleCase& c = GetParam();
    // Corners (0,0), (2,0), (0,2), given counter-clockwise or clockwise.
    const int r = c.clockwise ? CKvPoint3d::IsPtIn3PCircle(c.px, c.py, 0, 0, 0, 2, 2, 0)
                              : CKvPoint3d::IsPtIn3PCircle(c.px, c.py, 0, 0, 2, 0, 0, 2);
    EXPECT_EQ(r, c.expected);
}

// The circle has centre (1, 1) and radius 1.414, so (2, 2) lies exactly on it and (3, 3) is twice
// as far out. Each point is tried with both windings because the usual in-circle determinant
// changes sign with corner order.
INSTANTIATE_TEST_SUITE_P(Cases, InCircleTable,
                         ::testing::Values(InCircleCase{1, 1, false, 1}, InCircleCase{1, 1, true, 1},
                                           InCircleCase{2, 2, false, 0}, InCircleCase{2, 2, true, 0},
                                           InCircleCase{3, 3, false, -1}, InCircleCase{3, 3, true, -1}));

TEST(Point, InCircleOfCollinearCornersIsOutside)
{
    // Collinear corners have no circle; the answer is the same -1 as for a point outside, so
    // callers cannot tell the two apart.
    EXPECT_EQ(CKvPoint3d::IsPtIn3PCircle(1, 1, 0, 0, 1, 0, 2, 0), -1);
}

TEST(Triangle, InvertTwiceRestoresAndAssignmentCopies)
{
    const CKvTri3d t(CKvPoint3d(0, 0, 0.0), CKvPoint3d(1, 0, 0.0), CKvPoint3d(0, 1, 2.0));
    CKvTri3d u = t;
    // Invert swaps the first two corners, which reverses the winding; a second call restores the
    // order.
    u.Invert();
    EXPECT_POINT(u.m_pts[0], 1, 0, 0, 1e-12);
    EXPECT_POINT(u.m_pts[1], 0, 0, 0, 1e-12);
    u.Invert();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(u.m_pts[i] == t.m_pts[i], 1);
    u = u;  // self-assignment keeps the corners
    EXPECT_POINT(u.m_pts[2], 0, 1, 2, 1e-12);
    const CKvTri3d empty;
    EXPECT_POINT(empty.m_pts[1], 0, 0, 0, 1e-12);
}

TEST(Segment, SameSegInEitherDirection)
{
    // c differs from b only in z, so the last check shows that height counts in the comparison.
    const CKvPoint3d a(0, 0, 0.0), b(1, 2, 3.0), c(1, 2, 4.0);
    EXPECT_TRUE(CKvSeg3d::IsSameSeg(a, b, a, b));
    EXPECT_TRUE(CKvSeg3d::IsSameSeg(a, b, b, a));
    EXPECT_FALSE(CKvSeg3d::IsSameSeg(a, b, a, c));
    const CKvSeg3d s(a, b);
    CKvSeg3d t;
    t = s;
    EXPECT_EQ(t.m_ptEnd == b, 1);
}

TEST(ContourPoint, AssignmentCopiesAllBytes)
{
    CKvDengGaoDian a, b;
    // Gives 24 different values from 1 to 162, which fit in a byte, so a missed or shifted byte is
    // noticed.
    for (int i = 0; i < 24; ++i)
        a.m_data[i] = static_cast<unsigned char>(i * 7 + 1);
    b = a;
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(b.m_data[i], a.m_data[i]);
}

TEST(Seg2d, DropsZAndTestsPointsSidesAndCrossings)
{
    const CKvSeg2d s(CKvPoint3d(0, 0, 5.0), CKvPoint3d(2, 0, 5.0));
    EXPECT_EQ(s.m_ptStart.z, 0.0);
    EXPECT_EQ(s.m_ptEnd.z, 0.0);
    EXPECT_EQ(s.IsHorizontal(), 1);
    EXPECT_EQ(s.IsPtOnSeg(CKvPoint3d(1, 0, 0.0)), 1);
    // The segment was flattened to z = 0 but the query point is not, so a point with height is
    // never on it. Callers must drop z first.
    EXPECT_EQ(s.IsPtOnSeg(CKvPoint3d(1, 0, 5.0)), 0);
    EXPECT_EQ(s.IsPtOnSeg(CKvPoint3d(2.001, 0, 0.0)), 0);
    EXPECT_EQ(s.IsPtOnLeft(CKvPoint3d(1, 1, 0.0)), 1);
    // A point on the line itself counts as left.
    EXPECT_EQ(s.IsPtOnLeft(CKvPoint3d(1, 0, 0.0)), 1);
    EXPECT_EQ(s.IsPtOnLeft(CKvPoint3d(1, -1, 0.0)), 0);

    const CKvSeg2d crossing(CKvPoint3d(1, -1, 0.0), CKvPoint3d(1, 1, 0.0));
    const CKvSeg2d touching(CKvPoint3d(1, 0, 0.0), CKvPoint3d(1, 3, 0.0));
    const CKvSeg2d apart(CKvPoint3d(3, -1, 0.0), CKvPoint3d(3, 1, 0.0));
    EXPECT_EQ(s.IsCross(crossing), 1);
    EXPECT_EQ(s.IsCross(touching), 0);  // an end on the other segment is not a proper crossing
    // IsIntersect also accepts a touch, which IsCross rejects.
    EXPECT_EQ(s.IsIntersect(touching), 1);
    EXPECT_EQ(s.IsIntersect(apart), 0);
    EXPECT_EQ(CKvSeg2d(CKvPoint3d(0, 0, 0.0), CKvPoint3d(1, 1, 0.0)).IsHorizontal(), 0);
}

}  // namespace
