// Polylines: editing, lengths, area, point at a distance, hit test, height at a plan point, nearest point,
// intersection with a line and the part between two points.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "meshwork/polyline.h"
#include "point_expect.h"

using TriMesh::CKvPoint3d;

namespace {

CKvPoint3d P(double x, double y, double z)
{
    return CKvPoint3d(x, y, z);
}

CKvPolyLine Line(std::initializer_list<CKvPoint3d> pts, bool closed)
{
    CKvPolyLine line;
    for (const CKvPoint3d& p : pts)
        line.AddVertex(p);
    line.SetClosed(closed);
    return line;
}

// Unit square, counter-clockwise.
CKvPolyLine UnitSquare(bool closed)
{
    return Line({P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)}, closed);
}

TEST(PolylineEdit, InsertDeleteOffsetAndCopy)
{
    CKvPolyLine line;
    EXPECT_FALSE(line.IsClosed());
    line.DelVertex(0);  // empty: nothing happens
    EXPECT_EQ(line.NumVerts(), 0u);
    line.AddVertex(P(0, 0, 0));
    line.AddVertex(P(2, 0, 0));
    line.InsertVertex(1, P(1, 0, 0));
    line.InsertVertex(3, P(3, 0, 0));   // index equal to the count appends
    line.InsertVertex(99, P(4, 0, 0));  // so does any larger index
    ASSERT_EQ(line.NumVerts(), 5u);
    CKvPoint3d v(7, 7, 7.0);
    for (unsigned i = 0; i < 5; ++i) {
        ASSERT_TRUE(line.GetVertex(i, v));
        EXPECT_EQ(v.x, static_cast<double>(i));
    }
    v = P(7, 7, 7);
    EXPECT_FALSE(line.GetVertex(5, v));
    EXPECT_POINT(v, 7, 7, 7, 0.0);

    line.DelVertex(9);
    line.DelVertex(0);
    line.Offset(P(1, 2, 3), true);
    line.Offset(P(0.5, 0, 0), false);
    std::vector<CKvPoint3d> out = {P(9, 9, 9), P(9, 9, 9), P(9, 9, 9), P(9, 9, 9), P(9, 9, 9), P(9, 9, 9)};
    line.OutputData(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_POINT(out[0], 1.5, 2, 3, 0.0);
    EXPECT_POINT(out[3], 4.5, 2, 3, 0.0);

    line.SetClosed(true);
    CKvPolyLine copy(line);
    CKvPolyLine assigned;
    assigned = line;
    assigned = assigned;
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(assigned.NumVerts(), 4u);
    assigned.SetVertex({P(0, 0, 0)});
    EXPECT_TRUE(assigned.IsClosed());  // SetVertex keeps the flag
    EXPECT_EQ(assigned.NumVerts(), 1u);
    line.Clear();
    EXPECT_EQ(line.NumVerts(), 0u);
    EXPECT_FALSE(line.IsClosed());
    EXPECT_EQ(copy.NumVerts(), 4u);
}

TEST(PolylineMeasures, LengthAndArea)
{
    const CKvPolyLine closed = UnitSquare(true);
    const CKvPolyLine open = UnitSquare(false);
    EXPECT_DOUBLE_EQ(closed.GetLength(), 4.0);
    EXPECT_DOUBLE_EQ(open.GetLength(), 3.0);
    EXPECT_DOUBLE_EQ(closed.GetLength(3u), 3.0);  // the closing segment never counts
    EXPECT_EQ(closed.GetLength(0u), 0.0);
    EXPECT_EQ(closed.GetLength(4u), -1.0);
    EXPECT_EQ(CKvPolyLine().GetLength(0u), -1.0);
    EXPECT_EQ(Line({P(1, 1, 1)}, true).GetLength(), 0.0);
    EXPECT_DOUBLE_EQ(Line({P(0, 0, 0), P(3, 4, 12)}, false).GetLength(), 13.0);  // 3D

    EXPECT_DOUBLE_EQ(closed.GetArea(), 1.0);
    EXPECT_EQ(open.GetArea(), 0.0);
    EXPECT_DOUBLE_EQ(Line({P(0, 0, 0), P(0, 1, 5), P(1, 1, 0), P(1, 0, 9)}, true).GetArea(), -1.0);  // clockwise
    EXPECT_EQ(CKvPolyLine().GetArea(), 0.0);
}

TEST(PolylineMeasures, LengthToAPointOnIt)
{
    const CKvPolyLine closed = UnitSquare(true);
    EXPECT_DOUBLE_EQ(closed.GetLength(P(1, 0.5, 0)), 1.5);
    EXPECT_DOUBLE_EQ(closed.GetLength(P(0, 0.25, 0)), 3.75);  // on the closing segment
    EXPECT_DOUBLE_EQ(closed.GetLength(P(1, 0, 0)), 1.0);      // a vertex: the first segment holding it
    EXPECT_EQ(closed.GetLength(P(0.5, 0.5, 0)), -1.0);
    EXPECT_EQ(closed.GetLength(P(1, 0.5, 1)), -1.0);  // the on-segment test is 3D
    EXPECT_EQ(UnitSquare(false).GetLength(P(0, 0.25, 0)), -1.0);
    EXPECT_EQ(Line({P(0, 0, 0)}, false).GetLength(P(0, 0, 0)), -1.0);
}

TEST(PolylineMeasures, PointAtADistance)
{
    const CKvPolyLine open = Line({P(0, 0, 0), P(3, 0, 0), P(3, 4, 8)}, false);
    CKvPoint3d pt = P(9, 9, 9);
    ASSERT_TRUE(open.GetPoint(0.0, pt));
    EXPECT_POINT(pt, 0, 0, 0, 1e-15);
    ASSERT_TRUE(open.GetPoint(2.0, pt));
    EXPECT_POINT(pt, 2, 0, 0, 1e-15);
    ASSERT_TRUE(open.GetPoint(3.0 + 0.5 * std::sqrt(80.0), pt));  // halfway up the sloping segment
    EXPECT_POINT(pt, 3, 2, 4, 1e-12);
    const double total = open.GetLength();
    ASSERT_TRUE(open.GetPoint(total + 5e-7, pt));  // within tolerance of the end
    EXPECT_POINT(pt, 3, 4, 8, 1e-5);
    pt = P(9, 9, 9);
    EXPECT_FALSE(open.GetPoint(total + 1e-3, pt));
    EXPECT_FALSE(open.GetPoint(-0.5, pt));
    EXPECT_FALSE(Line({P(1, 1, 1)}, false).GetPoint(0.0, pt));
    EXPECT_POINT(pt, 9, 9, 9, 0.0);

    // The closing segment counts on a closed polyline.
    ASSERT_TRUE(UnitSquare(true).GetPoint(3.5, pt));
    EXPECT_POINT(pt, 0, 0.5, 0, 1e-15);

    // A repeated point makes a zero-length segment: its end is the answer, never a NaN.
    const CKvPolyLine repeated = Line({P(0, 0, 0), P(0, 0, 0), P(2, 0, 0)}, false);
    ASSERT_TRUE(repeated.GetPoint(0.0, pt));
    EXPECT_POINT(pt, 0, 0, 0, 0.0);
    ASSERT_TRUE(repeated.GetPoint(1.0, pt));
    EXPECT_POINT(pt, 1, 0, 0, 1e-15);
}

TEST(PolylineQueries, HitTestAlwaysReadsTheRingClosed)
{
    const CKvPolyLine openTriangle = Line({P(0, 0, 0), P(4, 0, 0), P(0, 4, 0)}, false);
    int r = 7;
    ASSERT_TRUE(openTriangle.HitTest(P(1, 1, 0), r));
    EXPECT_EQ(r, 1);
    ASSERT_TRUE(openTriangle.HitTest(P(2, 2, 0), r));  // on the closing edge
    EXPECT_EQ(r, -1);
    ASSERT_TRUE(openTriangle.HitTest(P(5, 5, 0), r));
    EXPECT_EQ(r, 0);
    r = 7;
    EXPECT_FALSE(Line({P(0, 0, 0), P(4, 0, 0)}, true).HitTest(P(1, 0, 0), r));
    EXPECT_EQ(r, 7);
}

TEST(PolylineQueries, HeightAtAPlanPoint)
{
    const CKvPolyLine ramp = Line({P(0, 0, 0), P(10, 0, 10)}, false);
    double z = -1.0;
    ASSERT_TRUE(ramp.GetZbyXY(2.5, 0, z));
    EXPECT_DOUBLE_EQ(z, 2.5);
    ASSERT_TRUE(ramp.GetZbyXY(0, 0, z));
    EXPECT_EQ(z, 0.0);
    ASSERT_TRUE(ramp.GetZbyXY(10, 0, z));
    EXPECT_EQ(z, 10.0);
    z = -1.0;
    EXPECT_FALSE(ramp.GetZbyXY(5, 1, z));
    EXPECT_FALSE(ramp.GetZbyXY(11, 0, z));
    EXPECT_EQ(z, -1.0);

    // Steep in plan: interpolated along y; the closing segment counts when closed.
    const CKvPolyLine ring = Line({P(0, 0, 1), P(0, 4, 5), P(4, 4, 5)}, true);
    ASSERT_TRUE(ring.GetZbyXY(0, 1, z));
    EXPECT_DOUBLE_EQ(z, 2.0);
    ASSERT_TRUE(ring.GetZbyXY(2, 2, z));  // on the closing segment (4,4,5)-(0,0,1)
    EXPECT_DOUBLE_EQ(z, 3.0);
    EXPECT_FALSE(Line({P(0, 0, 1), P(0, 4, 5), P(4, 4, 5)}, false).GetZbyXY(2, 2, z));

    EXPECT_FALSE(CKvPolyLine().GetZbyXY(0, 0, z));
    EXPECT_FALSE(Line({P(3, 3, 3)}, false).GetZbyXY(3, 3, z));
    ASSERT_TRUE(Line({P(3, 3, 3)}, true).GetZbyXY(3, 3, z));
    EXPECT_EQ(z, 3.0);
    // A vertical step: the first segment holding the point gives its start's height.
    ASSERT_TRUE(Line({P(0, 0, 0), P(0, 0, 5), P(1, 0, 5)}, false).GetZbyXY(0, 0, z));
    EXPECT_EQ(z, 0.0);
}

TEST(PolylineQueries, NearestPlanPoint)
{
    const CKvPolyLine closed = UnitSquare(true);
    CKvPoint3d nearest = P(9, 9, 42);
    unsigned first = 99, second = 99;
    ASSERT_TRUE(closed.GetNearPt2D(P(0.5, 0.5, 0), nearest, first, second));
    EXPECT_POINT(nearest, 0.5, 0, 42, 0.0);  // all four at 0.5: the first wins; z kept
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);

    ASSERT_TRUE(closed.GetNearPt2D(P(-1, 0.3, 0), nearest, first, second));
    EXPECT_POINT(nearest, 0, 0.3, 42, 1e-15);
    EXPECT_EQ(first, 3u);  // the closing segment
    EXPECT_EQ(second, 0u);

    ASSERT_TRUE(closed.GetNearPt2D(P(1, 0.7, 3), nearest, first, second));  // lies on segment 1
    EXPECT_POINT(nearest, 1, 0.7, 42, 1e-15);
    EXPECT_EQ(first, 1u);

    ASSERT_TRUE(UnitSquare(false).GetNearPt2D(P(-1, 0.3, 0), nearest, first, second));
    EXPECT_POINT(nearest, 0, 0, 42, 0.0);  // no closing segment: the start is nearest
    EXPECT_EQ(first, 0u);

    EXPECT_FALSE(Line({P(0, 0, 0)}, false).GetNearPt2D(P(1, 1, 0), nearest, first, second));
}

TEST(PolylineQueries, IntersectionAheadAlongALine)
{
    const CKvPolyLine closed = Line({P(0, 0, 0), P(2, 0, 0), P(2, 2, 2), P(0, 2, 2)}, true);
    CKvPoint3d pt = P(9, 9, 9);
    ASSERT_TRUE(closed.IntersectWithLine2D(P(1, 1, 0), P(3, 1, 0), pt));
    EXPECT_POINT(pt, 2, 1, 1, 1e-12);  // the side ahead, not the one behind
    ASSERT_TRUE(closed.IntersectWithLine2D(P(1, 1, 0), P(1, 0.5, 0), pt));
    EXPECT_POINT(pt, 1, 0, 0, 1e-12);
    // From outside, the nearer crossing ahead wins.
    ASSERT_TRUE(closed.IntersectWithLine2D(P(-3, 1, 0), P(-2, 1, 0), pt));
    EXPECT_POINT(pt, 0, 1, 1, 1e-12);
    pt = P(9, 9, 9);
    EXPECT_FALSE(closed.IntersectWithLine2D(P(3, 1, 0), P(4, 1, 0), pt));  // everything lies behind
    EXPECT_FALSE(closed.IntersectWithLine2D(P(0, 5, 0), P(1, 5, 0), pt));
    EXPECT_FALSE(Line({P(0, 0, 0)}, false).IntersectWithLine2D(P(0, 0, 0), P(1, 0, 0), pt));
    EXPECT_POINT(pt, 9, 9, 9, 0.0);
}

// A closed ring of six points: (0,0), (2,0), (4,0), (4,2), (2,2), (0,2).
CKvPolyLine Ring6()
{
    return Line({P(0, 0, 0), P(2, 0, 0), P(4, 0, 0), P(4, 2, 0), P(2, 2, 0), P(0, 2, 0)}, true);
}

struct ArcCase {
    const char* name;
    CKvPoint3d a, b, c;
    std::vector<CKvPoint3d> expected;
};

class PartBetweenTwoPoints : public ::testing::TestWithParam<ArcCase> {};

TEST_P(PartBetweenTwoPoints, PointsFromAToB)
{
    const ArcCase& c = GetParam();
    std::vector<CKvPoint3d> out = {P(9, 9, 9)};
    ASSERT_TRUE(Ring6().GetPtsInPtA_PtB(c.a, c.b, c.c, out)) << c.name;
    ASSERT_EQ(out.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i] == c.expected[i], 1) << c.name << " point " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartBetweenTwoPoints,
    ::testing::Values(
        // A on the bottom edge, B on the right edge.
        ArcCase{"forward, C between", P(1, 0, 0), P(4, 1, 0), P(3, 0, 0), {P(2, 0, 0), P(4, 0, 0)}},
        ArcCase{"forward, C on the long way", P(1, 0, 0), P(4, 1, 0), P(1, 2, 0),
                {P(0, 0, 0), P(0, 2, 0), P(2, 2, 0), P(4, 2, 0)}},
        ArcCase{"backward, C between", P(4, 1, 0), P(1, 0, 0), P(3, 0, 0), {P(4, 0, 0), P(2, 0, 0)}},
        ArcCase{"backward, C on the long way", P(4, 1, 0), P(1, 0, 0), P(1, 2, 0),
                {P(4, 2, 0), P(2, 2, 0), P(0, 2, 0), P(0, 0, 0)}},
        // A sitting on a vertex is not repeated as a point of the part.
        ArcCase{"A on a vertex", P(2, 0, 0), P(4, 1, 0), P(3, 0, 0), {P(4, 0, 0)}},
        ArcCase{"B on a vertex, backward", P(4, 1, 0), P(2, 0, 0), P(3, 0, 0), {P(4, 0, 0)}},
        ArcCase{"both on one segment", P(0.5, 0, 0), P(1.5, 0, 0), P(1, 0, 0), {}}));

TEST(PolylineQueries, PartBetweenTwoPointsRefusals)
{
    std::vector<CKvPoint3d> out = {P(9, 9, 9)};
    EXPECT_FALSE(UnitSquare(false).GetPtsInPtA_PtB(P(0.5, 0, 0), P(1, 0.5, 0), P(0.5, 1, 0), out));
    EXPECT_FALSE(Ring6().GetPtsInPtA_PtB(P(1, 0, 0), P(4, 1, 0), P(1, 0, 0), out));  // C equal to A
    EXPECT_FALSE(Line({P(0, 0, 0), P(1, 0, 0)}, true).GetPtsInPtA_PtB(P(0.2, 0, 0), P(0.5, 0, 0), P(0.7, 0, 0), out));
    ASSERT_EQ(out.size(), 1u);  // untouched by these refusals
    EXPECT_FALSE(Ring6().GetPtsInPtA_PtB(P(1, 0, 0), P(4, 1, 0), P(2, 1, 0), out));  // C not on the ring
    EXPECT_TRUE(out.empty());
}

}  // namespace
