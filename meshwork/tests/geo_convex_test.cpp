// Plan convex hull: counter-clockwise from the lowest point, edge points kept, and the result 1 for every
// hull that spans an area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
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
                 {{1.0, 1.0, 0.0}, {1.0, 1.0, 0.5}}, 0},
        // Two hull points within 1e-6 of each other are merged only as neighbours in y order: an inner point
        // between them in that order keeps both.
        HullCase{"near-equal hull points parted by an inner point",
                 {{0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.0, 5.0, 0.0}, {10.0, 5.0000005, 0.0}, {10.0, 10.0, 0.0},
                  {0.0, 10.0, 0.0}, {5.0, 5.0000002, 0.0}},
                 {{0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.0, 5.0, 0.0}, {10.0, 5.0000005, 0.0}, {10.0, 10.0, 0.0},
                  {0.0, 10.0, 0.0}},
                 1},
        HullCase{"near-equal hull points as neighbours",
                 {{0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.0, 5.0, 0.0}, {10.0, 5.0000005, 0.0}, {10.0, 10.0, 0.0},
                  {0.0, 10.0, 0.0}, {5.0, 6.0, 0.0}},
                 {{0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.0, 5.0, 0.0}, {10.0, 10.0, 0.0}, {0.0, 10.0, 0.0}},
                 1}));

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

/// The hull by the monotone chain over all points, written out step by step: sort by y then x, reduce runs
/// of neighbours equal per coordinate (within 1e-6; below magnitude 1 also relatively, unless one is 0) to
/// their first, climb the right side, come back down the left over the points the climb did not take.
Pts ChainOverAllPoints(Pts pts)
{
    const auto same = [](double a, double b) {
        const double d = std::fabs(a - b), m = std::max(std::fabs(a), std::fabs(b));
        return a == b || (d < 1e-6 && (a == 0.0 || b == 0.0 || m >= 1.0 || d / m < 1e-6));
    };
    std::stable_sort(pts.begin(), pts.end(), [](const CKvPoint3d& p, const CKvPoint3d& q) {
        return p.y < q.y || (p.y == q.y && p.x < q.x);
    });
    Pts p;
    for (const CKvPoint3d& q : pts) {
        if (p.empty() || !(same(q.x, p.back().x) && same(q.y, p.back().y) && same(q.z, p.back().z)))
            p.push_back(q);
    }
    const size_t n = p.size();
    if (n < 2)
        return {};
    const auto clockwise = [&](size_t a, size_t b, size_t c) {
        return (p[c].y - p[a].y) * (p[b].x - p[a].x) - (p[b].y - p[a].y) * (p[c].x - p[a].x) < 0;
    };
    std::vector<size_t> s{0, 1};
    for (size_t j = 2; j < n; ++j) {
        while (s.size() > 1 && clockwise(s[s.size() - 2], s.back(), j))
            s.pop_back();
        s.push_back(j);
    }
    std::vector<char> marked(n, 0);
    for (size_t k = 1; k < s.size(); ++k)
        marked[s[k]] = 1;
    marked[n - 1] = 1;
    for (size_t i = n; i-- > 0;) {
        if (marked[i])
            continue;
        while (s.size() > 1 && clockwise(s[s.size() - 2], s.back(), i))
            s.pop_back();
        s.push_back(i);
    }
    Pts hull;
    for (size_t k = 0; k + 1 < s.size(); ++k)
        hull.push_back(p[s[k]]);
    return hull;
}

TEST(Convex, SameHullAsTheChainOverAllPoints)
{
    // Polygons on a circle whose corners get near-twins (within 1e-6), with many inner points (the ones a
    // pre-filter may drop), some of them lying between twins in y order.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        Pts pts;
        const int corners = 6 + static_cast<int>(u(gen) * 14);
        for (int k = 0; k < corners; ++k) {
            const double a = 2.0 * M_PI * (k + 0.8 * u(gen)) / corners;
            const CKvPoint3d c(100.0 * std::cos(a), 100.0 * std::sin(a), 0.0);
            pts.push_back(c);
            if (u(gen) < 0.5) {
                const double dy = 1e-6 * (0.05 + 0.9 * u(gen));  // within the 1e-6 of equal coordinates
                const CKvPoint3d twin(c.x + (u(gen) - 0.5) * 8e-7, c.y + dy, 0.0);
                pts.push_back(twin);
                if (u(gen) < 0.7)
                    pts.emplace_back(0.1 * c.x, c.y + dy * u(gen), 0.0);  // inner, between the twins in y
            }
        }
        for (int i = 0; i < 400; ++i) {
            const double r = 60.0 * std::sqrt(u(gen)), a = 2.0 * M_PI * u(gen);
            pts.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
        }
        std::shuffle(pts.begin(), pts.end(), gen);
        const Pts expected = ChainOverAllPoints(pts);
        Pts hull;
        CKvGeoConvex::Convex(pts, hull);
        ASSERT_EQ(expected.size(), hull.size());
        for (size_t i = 0; i < hull.size(); ++i)
            EXPECT_POINT(hull[i], expected[i].x, expected[i].y, expected[i].z, 0.0);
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
