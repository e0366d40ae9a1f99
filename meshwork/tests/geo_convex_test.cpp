// Plan convex hull: counter-clockwise from the lowest point, edge points kept, and the result 1 for every
// hull that spans an area.

#include <gtest/gtest.h>

#include <random>
#include <ostream>
#include <vector>

#include "meshwork/geo_convex.h"
#include "point_expect.h"

namespace {

using TriMesh::CKvPoint3d;
using Pts = std::vector<CKvPoint3d>;

struct HullCase {
    const char* name;
    Pts points;
    Pts hull;
    int result;
};

void PrintTo(const HullCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConvexTable : public ::testing::TestWithParam<HullCase> {};

TEST_P(ConvexTable, HullAndResult)
{
    const HullCase& c = GetParam();
    Pts hull{CKvPoint3d(9.0, 9.0, 9.0)};  // overwritten
    EXPECT_EQ(CKvGeoConvex::Convex(c.points, hull), c.result) << c.name;
    ASSERT_EQ(hull.size(), c.hull.size()) << c.name;
    for (size_t i = 0; i < hull.size(); ++i)
        EXPECT_POINT(hull[i], c.hull[i].x, c.hull[i].y, c.hull[i].z, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvexTable,
    ::testing::Values(
        HullCase{"square with a centre point",
                 {{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 2.0, 0.0}, {0.0, 2.0, 0.0}, {1.0, 1.0, 0.0}},
                 {{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 2.0, 0.0}, {0.0, 2.0, 0.0}},
                 1},
        HullCase{"points on one line", {{0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {2.0, 2.0, 0.0}},
                 {{0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {2.0, 2.0, 0.0}}, 0},
        // Every point on the first chain: a valid triangle, reported as one.
        HullCase{"triangle, middle point right", {{0.0, 0.0, 0.0}, {2.0, 1.0, 0.0}, {0.0, 2.0, 0.0}},
                 {{0.0, 0.0, 0.0}, {2.0, 1.0, 0.0}, {0.0, 2.0, 0.0}}, 1},
        HullCase{"triangle, middle point left", {{0.0, 0.0, 0.0}, {-2.0, 1.0, 0.0}, {0.0, 2.0, 0.0}},
                 {{0.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {-2.0, 1.0, 0.0}}, 1},
        // A point on a hull edge stays; duplicates collapse to their first.
        HullCase{"edge point and duplicates",
                 {{1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {1.0, 2.0, 0.0}, {2.0, 0.0, 0.0}, {1.0, 2.0, 0.0}},
                 {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {1.0, 2.0, 0.0}}, 1},
        HullCase{"two points differing in z", {{1.0, 1.0, 0.0}, {1.0, 1.0, 0.5}},
                 {{1.0, 1.0, 0.0}, {1.0, 1.0, 0.5}}, 0}));

TEST(Convex, TooFewDistinctPointsLeaveTheHullUntouched)
{
    const Pts untouched{CKvPoint3d(7.0, 7.0, 7.0)};
    const Pts inputs[] = {{}, {{1.0, 2.0, 3.0}}, {{1.0, 2.0, 3.0}, {1.0, 2.0, 3.0000001}}};
    for (const Pts& in : inputs) {
        Pts hull = untouched;
        EXPECT_EQ(CKvGeoConvex::Convex(in, hull), 0);
        ASSERT_EQ(hull.size(), 1u);
        EXPECT_POINT(hull[0], 7.0, 7.0, 7.0, 0.0);
    }
}

TEST(Convex, RandomPointsAllLieInsideTheCounterClockwiseHull)
{
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    Pts pts;
    for (int i = 0; i < 2000; ++i)
        pts.emplace_back(u(gen), u(gen), 0.0);
    Pts hull;
    ASSERT_EQ(CKvGeoConvex::Convex(pts, hull), 1);
    ASSERT_GE(hull.size(), 3u);
    for (size_t i = 0; i < hull.size(); ++i) {
        const CKvPoint3d& a = hull[i];
        const CKvPoint3d& b = hull[(i + 1) % hull.size()];
        for (const CKvPoint3d& p : pts)
            ASSERT_GE((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x), -1e-9);
    }
}

}  // namespace
