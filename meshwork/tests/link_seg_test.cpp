// Chaining segments into polylines.

#include <gtest/gtest.h>

#include <vector>

#include "meshwork/polyline.h"
#include "meshwork/segment.h"

using TriMesh::CKvPoint3d;

namespace {

// Shorthand for a point in the plane z = 0.
CKvPoint3d P(double x, double y)
{
    return CKvPoint3d(x, y, 0.0);
}

std::vector<CKvPoint3d> Points(const CKvPolyLine& line)
{
    std::vector<CKvPoint3d> pts;
    line.OutputData(pts);
    return pts;
}

// Compares count, order and coordinates, using the point type's own equality. A wrong count ends
// the helper before the loop could index past the shorter list, but the calling test goes on.
void ExpectPoints(const CKvPolyLine& line, std::initializer_list<CKvPoint3d> expected)
{
    const std::vector<CKvPoint3d> pts = Points(line);
    ASSERT_EQ(pts.size(), expected.size());
    size_t i = 0;
    for (const CKvPoint3d& e : expected) {
        EXPECT_EQ(pts[i] == e, 1) << "point " << i << ": " << pts[i].x << ", " << pts[i].y;
        ++i;
    }
}

TEST(LinkSeg, FewerThanTwoSegmentsChangeNothing)
{
    std::vector<CKvSeg3d> segs = {CKvSeg3d(P(0, 0), P(1, 0))};
    // One empty line is put in beforehand, so that either clearing or appending would change the
    // count.
    std::vector<CKvPolyLine> lines(1);
    EXPECT_FALSE(CKvSeg3d::LinkSeg(segs, lines));
    EXPECT_EQ(segs.size(), 1u);
    EXPECT_EQ(lines.size(), 1u);
    segs.clear();
    EXPECT_FALSE(CKvSeg3d::LinkSeg(segs, lines));
}

TEST(LinkSeg, UnconnectedSegmentsBecomeTwoPointLinesAppended)
{
    std::vector<CKvSeg3d> segs = {CKvSeg3d(P(0, 0), P(1, 0)), CKvSeg3d(P(5, 5), P(6, 5)), CKvSeg3d(P(0, 9), P(0, 8))};
    std::vector<CKvPolyLine> lines(1);  // an existing entry is kept
    ASSERT_TRUE(CKvSeg3d::LinkSeg(segs, lines));
    EXPECT_TRUE(segs.empty());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].NumVerts(), 0u);
    // Lines follow the order of the input segments, and each keeps its own direction: the third
    // still runs from (0,9) down to (0,8).
    ExpectPoints(lines[1], {P(0, 0), P(1, 0)});
    ExpectPoints(lines[2], {P(5, 5), P(6, 5)});
    ExpectPoints(lines[3], {P(0, 9), P(0, 8)});
    EXPECT_FALSE(lines[1].IsClosed());
}

TEST(LinkSeg, ShuffledSquareInMixedDirectionsClosesIntoOneRing)
{
    std::vector<CKvSeg3d> segs = {CKvSeg3d(P(1, 1), P(1, 0)), CKvSeg3d(P(0, 1), P(0, 0)), CKvSeg3d(P(0, 0), P(1, 0)),
                                  CKvSeg3d(P(1, 1), P(0, 1))};
    std::vector<CKvPolyLine> lines;
    ASSERT_TRUE(CKvSeg3d::LinkSeg(segs, lines));
    EXPECT_TRUE(segs.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].IsClosed());
    // Seed (1,1)-(1,0); the tail takes (0,0)-(1,0) reversed, then (0,1)-(0,0); the head then takes
    // (1,1)-(0,1) and meets the tail, whose repeated point is dropped.
    ExpectPoints(lines[0], {P(0, 1), P(1, 1), P(1, 0), P(0, 0)});
    // The four stored points span only three unit sides; the fourth unit is the closing side from
    // (0,0) back to (0,1), so the length of a closed line includes it.
    EXPECT_DOUBLE_EQ(lines[0].GetLength(), 4.0);
}

TEST(LinkSeg, ChainGrowsAtBothEndsAndSeparatesComponents)
{
    // An open chain a-b-c-d given from the middle outwards, and a separate triangle.
    std::vector<CKvSeg3d> segs = {
        CKvSeg3d(P(1, 0), P(2, 0)),  // seed: b-c
        CKvSeg3d(P(7, 7), P(8, 7)),  // triangle
        CKvSeg3d(P(3, 0), P(2, 0)),  // c-d reversed: the tail grows
        CKvSeg3d(P(0, 0), P(1, 0)),  // a-b: the head grows
        CKvSeg3d(P(8, 7), P(7, 8)),
        CKvSeg3d(P(7, 8), P(7, 7)),
    };
    std::vector<CKvPolyLine> lines;
    ASSERT_TRUE(CKvSeg3d::LinkSeg(segs, lines));
    ASSERT_EQ(lines.size(), 2u);
    ExpectPoints(lines[0], {P(0, 0), P(1, 0), P(2, 0), P(3, 0)});
    EXPECT_FALSE(lines[0].IsClosed());
    // Seed (7,7)-(8,7); the tail grows to (7,8), then the head takes (7,8)-(7,7). That puts (7,8)
    // in front, and the equal point at the tail is dropped.
    ExpectPoints(lines[1], {P(7, 8), P(7, 7), P(8, 7)});  // closed by a head join
    EXPECT_TRUE(lines[1].IsClosed());
}

TEST(LinkSeg, EndsMatchWithinTolerance)
{
    // The gap is 5e-7. Three vertices in the result, not four, show that the two nearly equal ends
    // were joined into one point.
    std::vector<CKvSeg3d> segs = {CKvSeg3d(P(0, 0), P(1, 0)), CKvSeg3d(P(1.0000005, 0), P(2, 0))};
    std::vector<CKvPolyLine> lines;
    ASSERT_TRUE(CKvSeg3d::LinkSeg(segs, lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].NumVerts(), 3u);
}

TEST(LinkSeg, ZeroLengthSegmentsAreConsumedWithoutAddingPoints)
{
    // The zero-length segments sit first and last, so one is met before any chain exists and the
    // other where the finished chain ends.
    std::vector<CKvSeg3d> segs = {CKvSeg3d(P(1, 0), P(1, 0)), CKvSeg3d(P(0, 0), P(1, 0)), CKvSeg3d(P(1, 0), P(2, 0)),
                                  CKvSeg3d(P(2, 0), P(2, 0))};
    std::vector<CKvPolyLine> lines;
    ASSERT_TRUE(CKvSeg3d::LinkSeg(segs, lines));
    EXPECT_TRUE(segs.empty());
    ASSERT_EQ(lines.size(), 1u);
    ExpectPoints(lines[0], {P(0, 0), P(1, 0), P(2, 0)});

    // With nothing but zero-length segments the call still returns true and empties its input, so
    // true does not promise that a line was added.
    std::vector<CKvSeg3d> onlyPoints = {CKvSeg3d(P(1, 0), P(1, 0)), CKvSeg3d(P(3, 0), P(3, 0))};
    lines.clear();
    EXPECT_TRUE(CKvSeg3d::LinkSeg(onlyPoints, lines));
    EXPECT_TRUE(onlyPoints.empty());
    EXPECT_TRUE(lines.empty());
}

}  // namespace
