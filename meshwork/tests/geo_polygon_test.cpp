// Plan polygon: area, corner kinds, convexity, orientation, diagonal, point-in-polygon, circumcircle
// tests, shared points of copies, and the two triangulations.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "meshwork/geo_polygon.h"
#include "point_expect.h"

namespace {

using TriMesh::CKvPoint3d;
using Pts = std::vector<CKvPoint3d>;
using Tri = std::array<int, 3>;
using P = CKvGeoPolygon;

// Wraps a point list as a polygon through the count-and-pointer constructor. Some callers, such as
// the star test, pass a temporary list that is gone before the polygon is used, so the polygon
// must hold its own points once this returns.
CKvGeoPolygon Ring(const Pts& pts)
{
    return CKvGeoPolygon(static_cast<int>(pts.size()), pts.data());
}

// Walks the ring backwards, so vertex i becomes vertex n - 1 - i: kSquare turns into (0,2), (2,2),
// (2,0), (0,0). The indexes in the clockwise table rows refer to this new numbering.
Pts Reversed(Pts pts)
{
    return Pts(pts.rbegin(), pts.rend());
}

// Triangle t is spread over three parallel lists, one per corner, and its entries index
// m_vecVertex. The length comes from the first list, so the other two must be at least as long.
// The order of triangles and corners is kept, which makes comparisons with the tables exact.
std::vector<Tri> Triangles(const CKvGeoPolygon& p)
{
    std::vector<Tri> out;
    for (size_t t = 0; t < p.m_vecTriangle[0].size(); ++t)
        out.push_back({p.m_vecTriangle[0][t], p.m_vecTriangle[1][t], p.m_vecTriangle[2][t]});
    return out;
}

// Half the cross product of ab and ac in plan, with z ignored. Counter-clockwise corners give a
// positive value: (0,0), (2,0), (0,2) yield 0.5 * (2 * 2 - 0 * 0) = 2.
double SignedArea(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c)
{
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

const Pts kSquare{{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 2.0, 0.0}, {0.0, 2.0, 0.0}};
// Vertex 1 lies in the middle of the bottom edge, so the ring does not turn there.
const Pts kFlatSquare{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 2.0, 0.0}, {0.0, 2.0, 0.0}};
// The only reflex corner is vertex 3 at (1,1); the notch is the unit square above and to the right
// of it.
const Pts kLRing{{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 1.0, 0.0}, {1.0, 1.0, 0.0}, {1.0, 2.0, 0.0}, {0.0, 2.0, 0.0}};
const Pts kTriangle{{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {1.0, 2.0, 0.0}};

/// A counter-clockwise comb of four teeth whose notches have finely sampled round bottoms: far more
/// reflex corners than convex ones, so the corner vote calls it clockwise.
Pts Comb()
{
    // The ring runs along the base and then back over the top from right to left, which is why the
    // notches are built from 3 down to 1. Each notch adds 13 points, so the ring has 3 + 3 * 13 +
    // 1 = 43 vertices: 10 convex, and 33 reflex ones on the arcs.
    Pts pts{{0.0, 0.0, 0.0}, {16.0, 0.0, 0.0}, {16.0, 6.0, 0.0}};
    for (int notch = 3; notch >= 1; --notch) {
        const double right = notch * 4.0 + 1.0, left = notch * 4.0 - 1.0, mid = notch * 4.0;
        pts.emplace_back(right, 6.0, 0.0);
        for (int k = 0; k <= 10; ++k) {
            // The angle sweeps from 0 to minus pi, so the arc goes right to left through the
            // bottom. For notch 3 it starts at (13,3), dips to (12,2) at k = 5 and ends at (11,3).
            const double a = -3.14159265358979 * k / 10.0;
            pts.emplace_back(mid + std::cos(a), 3.0 + std::sin(a), 0.0);
        }
        pts.emplace_back(left, 6.0, 0.0);
    }
    pts.emplace_back(0.0, 6.0, 0.0);
    return pts;
}

TEST(GeoPolygon, SquareBothWaysAndWithAFlatCorner)
{
    CKvGeoPolygon ccw = Ring(kSquare);
    EXPECT_DOUBLE_EQ(ccw.Area(), 4.0);
    EXPECT_EQ(ccw.PolygonDirection(), P::GEOPOLYGON_COUNTERCLOCKWISE);
    EXPECT_EQ(ccw.PolygonType(), P::GEOPOLYGON_CONVEX);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ccw.PolygonVertexType(i), P::GEOVERTEX_CONVEX) << i;

    // Reversal flips the sign of the area and the kind of each corner, yet the ring stays convex:
    // a corner's kind follows its turn direction, while convexity needs only that the turns agree.
    ccw.ReversePolygonDirection();
    EXPECT_DOUBLE_EQ(ccw.Area(), -4.0);
    EXPECT_EQ(ccw.PolygonDirection(), P::GEOPOLYGON_CLOCKWISE);
    EXPECT_EQ(ccw.PolygonType(), P::GEOPOLYGON_CONVEX);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ccw.PolygonVertexType(i), P::GEOVERTEX_CONCAVE) << i;
    EXPECT_EQ(ccw.PolygonVertexType(-1), P::GEOVERTEX_UNKNOWN);
    EXPECT_EQ(ccw.PolygonVertexType(4), P::GEOVERTEX_UNKNOWN);

    // A flat corner counts with the clockwise turns: it breaks only the clockwise ring's convexity.
    CKvGeoPolygon flat = Ring(kFlatSquare);
    EXPECT_EQ(flat.PolygonType(), P::GEOPOLYGON_CONVEX);
    EXPECT_EQ(flat.PolygonVertexType(1), P::GEOVERTEX_CONCAVE);
    flat.ReversePolygonDirection();
    EXPECT_EQ(flat.PolygonType(), P::GEOPOLYGON_CONCAVE);

    EXPECT_EQ(CKvGeoPolygon().Area(), 0.0);
    EXPECT_EQ(CKvGeoPolygon().PolygonDirection(), P::GEOPOLYGON_UNKNOWN);
    EXPECT_EQ(Ring({kSquare[0], kSquare[1]}).PolygonType(), P::GEOPOLYGON_DEGENERATE);
    // Neighbours wrap round by index, 0 back to 3 and 3 on to 0 in a ring of four; with no
    // vertices there is no neighbour and the result is -1.
    EXPECT_EQ(CKvGeoPolygon().PreviousVertex(0), -1);
    EXPECT_EQ(ccw.PreviousVertex(0), 3);
    EXPECT_EQ(ccw.NextVertex(3), 0);
}

TEST(GeoPolygon, ConstructorsCopyTheCoordinates)
{
    const double dx[3] = {0.0, 2.0, 1.0}, dy[3] = {0.0, 0.0, 2.0}, dz[3] = {1.0, 2.0, 3.0};
    // These floats are exactly representable, so widening them to double loses nothing and the
    // comparison below can use a tolerance of 0.
    const float fx[3] = {0.0f, 2.0f, 1.5f}, fy[3] = {0.0f, 0.0f, 2.0f}, fz[3] = {0.0f, 0.0f, 0.25f};
    CKvGeoPolygon d(3, dx, dy, dz), f(3, fx, fy, fz), none(0, dx, dy, dz);
    ASSERT_EQ(d.m_vecVertex.size(), 3u);
    EXPECT_POINT(*d.m_vecVertex[2], 1.0, 2.0, 3.0, 0.0);
    EXPECT_POINT(*f.m_vecVertex[2], 1.5, 2.0, 0.25, 0.0);
    EXPECT_TRUE(none.m_vecVertex.empty());
    EXPECT_EQ(none.AddVertex(CKvPoint3d(1.0, 1.0, 1.0)), 1);
}

// The expected value is 1 for a point inside or on the border, corners included, and 0 outside.
struct InsideCase {
    CKvPoint3d p;
    int expected;
};

TEST(GeoPolygon, IsPointInIgnoresZ)
{
    CKvGeoPolygon square = Ring(kSquare);
    const InsideCase cases[] = {
        {{1.0, 1.0, 0.0}, 1}, {{2.0, 1.0, 0.0}, 1}, {{1.0, 0.0, 0.0}, 1}, {{0.0, 0.0, 0.0}, 1},
        {{3.0, 1.0, 0.0}, 0}, {{-0.5, 2.0, 0.0}, 0}, {{1.0, 2.5, 0.0}, 0},
        // Away from z = 0: the same answers, on an edge included.
        {{1.0, 1.0, 5.0}, 1}, {{2.0, 1.0, 5.0}, 1}, {{3.0, 1.0, 5.0}, 0}};
    for (const InsideCase& c : cases) {
        CKvPoint3d p = c.p;
        EXPECT_EQ(square.IsPointIn(p), c.expected) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_EQ(p.z, c.p.z);  // the caller's point is not changed
    }
    // The L-ring: the notch is outside; a ray through a vertex counts once.
    CKvGeoPolygon l = Ring(kLRing);
    // The arm point lies at y = 1, level with the vertices (2,1) and (1,1) and the edge between
    // them, which is the delicate case for ray counting.
    CKvPoint3d notch(1.5, 1.5, 0.0), arm(0.5, 1.0, 2.0), foot(1.5, 0.5, 0.0);
    EXPECT_EQ(l.IsPointIn(notch), 0);
    EXPECT_EQ(l.IsPointIn(arm), 1);
    EXPECT_EQ(l.IsPointIn(foot), 1);
    CKvPoint3d any(0.0, 0.0, 0.0);
    // The queried point coincides with a vertex, but two vertices enclose nothing, so the answer
    // is still 0.
    EXPECT_EQ(Ring({kSquare[0], kSquare[1]}).IsPointIn(any), 0);
}

TEST(GeoPolygon, CircumcircleTestsAgree)
{
    // The polygon stays empty because the circle is given wholly by the arguments. Its centre is
    // (1,1) and its radius about 1.414: (2,2) lies on it and counts as inside, and (-0.4,1) is
    // just inside at distance 1.4 whatever its z.
    CKvGeoPolygon p;
    const CKvPoint3d a(0.0, 0.0, 0.0), b(2.0, 0.0, 0.0), c(0.0, 2.0, 0.0);
    const struct {
        CKvPoint3d q;
        int expected;
    } cases[] = {{{1.0, 1.0, 0.0}, 1}, {{2.0, 2.0, 0.0}, 1}, {{3.0, 3.0, 0.0}, 0}, {{-0.4, 1.0, 9.0}, 1}};
    for (const auto& t : cases) {
        EXPECT_EQ(p.IsInCircle(t.q, a, b, c), t.expected) << t.q.x << ", " << t.q.y;
        EXPECT_EQ(p.IsInCircle_New(t.q, a, b, c), t.expected) << t.q.x << ", " << t.q.y;
        // Corners in another order and with sloping edges: the same circle.
        EXPECT_EQ(p.IsInCircle(t.q, c, a, b), t.expected);
    }
    // Corners on one line, horizontal or not: no circle.
    const CKvPoint3d on(1.0, 0.0, 0.0);
    EXPECT_EQ(p.IsInCircle(on, a, on, b), 0);
    EXPECT_EQ(p.IsInCircle_New(on, a, on, b), 0);
    const CKvPoint3d d1(1.0, 1.0, 0.0), d2(2.0, 2.0, 0.0);
    EXPECT_EQ(p.IsInCircle(d1, a, d1, d2), 0);
    EXPECT_EQ(p.IsInCircle_New(d1, a, d1, d2), 0);
}

TEST(GeoPolygon, Diagonal)
{
    CKvGeoPolygon square = Ring(kSquare);
    EXPECT_EQ(square.Diagonal(0, 2), 1);
    EXPECT_EQ(square.Diagonal(1, 3), 1);
    CKvGeoPolygon l = Ring(kLRing);
    EXPECT_EQ(l.Diagonal(0, 3), 1);
    EXPECT_EQ(l.Diagonal(1, 4), 0);  // crosses the edge (2, 1)-(1, 1)
    // A result of 1 therefore does not mean that the diagonal runs inside the ring: this one spans
    // the notch.
    EXPECT_EQ(l.Diagonal(2, 4), 1);  // outside, but crossing nothing
    // Index 6 is one past the last vertex and gives 0.
    EXPECT_EQ(l.Diagonal(0, 6), 0);
}

TEST(GeoPolygon, CopiesShareTheirPointsAndFreeThemOnce)
{
    // Held on the heap so that it can be destroyed while both copies are still in use.
    CKvGeoPolygon* original = new CKvGeoPolygon(Ring(kSquare));
    CKvGeoPolygon copy(*original);
    CKvGeoPolygon assigned;
    // Gives the target a point of its own, which the assignment has to replace.
    assigned.AddVertex(CKvPoint3d(5.0, 5.0, 5.0));
    assigned = copy;
    assigned = assigned;
    ASSERT_EQ(copy.m_vecVertex.size(), 4u);
    // Pointers are compared here, not coordinates: the copies refer to the very same point
    // objects.
    EXPECT_EQ(copy.m_vecVertex[2], original->m_vecVertex[2]);
    EXPECT_EQ(assigned.m_vecVertex[2], original->m_vecVertex[2]);
    original->AddVertex(CKvPoint3d(1.0, 3.0, 0.0));
    delete original;
    // The shared points must outlive the original, and after copy.Clear() they must still be there
    // for the last holder. The area of 4 at the end also shows that the point added to the
    // original did not reach the assigned polygon.
    EXPECT_POINT(*copy.m_vecVertex[2], 2.0, 2.0, 0.0, 0.0);
    copy.Clear();
    EXPECT_TRUE(copy.m_vecVertex.empty());
    EXPECT_POINT(*assigned.m_vecVertex[3], 0.0, 2.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(assigned.Area(), 4.0);
}

// Both lists are compared exactly, so a valid triangulation with another triangle order or
// starting corner fails. In the rows below the delaunay triangles run clockwise and the cutEar
// ones counter-clockwise, whichever way the ring runs.
struct TriangulationCase {
    const char* name;
    Pts ring;
    std::vector<Tri> delaunay;
    std::vector<Tri> cutEar;
};

void PrintTo(const TriangulationCase& c, std::ostream* os)
{
    *os << c.name;
}

class Triangulations : public ::testing::TestWithParam<TriangulationCase> {};

TEST_P(Triangulations, GiveTheListedTriangles)
{
    const TriangulationCase& c = GetParam();
    CKvGeoPolygon p = Ring(c.ring);
    EXPECT_EQ(p.Triangulate_Delauney(), 1);
    EXPECT_EQ(Triangles(p), c.delaunay) << c.name;
    // Runs on the same polygon, so it must replace the lists of the first run; appending would
    // leave four triangles for the square instead of two.
    EXPECT_EQ(p.Triangulate_CutEar(), 1);
    EXPECT_EQ(Triangles(p), c.cutEar) << c.name;
    EXPECT_EQ(p.m_vecVertex.size(), c.ring.size());
}

INSTANTIATE_TEST_SUITE_P(
    Rings, Triangulations,
    ::testing::Values(
        TriangulationCase{"square", kSquare, {{1, 0, 3}, {2, 1, 3}}, {{3, 0, 1}, {3, 1, 2}}},
        TriangulationCase{"square clockwise", Reversed(kSquare), {{0, 1, 3}, {1, 2, 3}}, {{0, 3, 2}, {0, 2, 1}}},
        TriangulationCase{"L-ring", kLRing, {{1, 0, 3}, {2, 1, 3}, {3, 0, 5}, {4, 3, 5}},
                          {{0, 1, 2}, {0, 2, 3}, {5, 0, 3}, {5, 3, 4}}},
        TriangulationCase{"triangle", kTriangle, {{1, 0, 2}}, {{2, 0, 1}}},
        TriangulationCase{"triangle clockwise", Reversed(kTriangle), {{0, 1, 2}}, {{0, 2, 1}}}));

/// Every triangle has positive area in the ring's own sense, its centroid lies inside, and together they
/// cover the ring's area.
void ExpectCover(CKvGeoPolygon& p, bool wholeArea, const char* what)
{
    const std::vector<Tri> tris = Triangles(p);
    ASSERT_FALSE(tris.empty()) << what;
    double sum = 0.0;
    for (const Tri& t : tris) {
        const CKvPoint3d& a = *p.m_vecVertex[static_cast<size_t>(t[0])];
        const CKvPoint3d& b = *p.m_vecVertex[static_cast<size_t>(t[1])];
        const CKvPoint3d& c = *p.m_vecVertex[static_cast<size_t>(t[2])];
        // The absolute value accepts either winding, since the two triangulations list their
        // corners in opposite senses.
        const double area = std::fabs(SignedArea(a, b, c));
        EXPECT_GT(area, 1e-9) << what;
        sum += area;
        // A triangle bridging a notch can have its centroid outside the ring, which this check
        // catches.
        CKvPoint3d centre((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0.0);
        EXPECT_EQ(p.IsPointIn(centre), 1) << what << ": " << t[0] << ", " << t[1] << ", " << t[2];
    }
    // A simple ring of n vertices splits into n - 2 triangles, 41 for the comb. Callers passing
    // false get only the checks on each triangle.
    if (wholeArea) {
        EXPECT_NEAR(sum, std::fabs(p.Area()), 1e-9) << what;
        EXPECT_EQ(tris.size(), p.m_vecVertex.size() - 2) << what;
    }
}

TEST(Triangulation, CombIsCutIntoTrianglesInsideItBothWays)
{
    const Pts comb = Comb();
    CKvGeoPolygon p = Ring(comb);
    ASSERT_GT(p.Area(), 0.0);
    ASSERT_EQ(p.PolygonDirection(), P::GEOPOLYGON_CLOCKWISE);  // the vote is wrong for this ring
    ASSERT_EQ(p.Triangulate_CutEar(), 1);
    ExpectCover(p, true, "comb, ear clipping");
    // The triangles come out counter-clockwise, in line with the positive area and not with the
    // corner vote.
    for (size_t t = 0; t < p.m_vecTriangle[0].size(); ++t) {
        EXPECT_GT(SignedArea(*p.m_vecVertex[static_cast<size_t>(p.m_vecTriangle[0][t])],
                             *p.m_vecVertex[static_cast<size_t>(p.m_vecTriangle[1][t])],
                             *p.m_vecVertex[static_cast<size_t>(p.m_vecTriangle[2][t])]),
                  0.0);
    }
    ASSERT_EQ(p.Triangulate_Delauney(), 1);
    ExpectCover(p, false, "comb, Delaunay");

    CKvGeoPolygon cw = Ring(Reversed(comb));
    ASSERT_EQ(cw.Triangulate_CutEar(), 1);
    ExpectCover(cw, true, "clockwise comb, ear clipping");
}

TEST(Triangulation, ATiedCornerVoteStillTriangulates)
{
    // Three convex and three reflex corners: the vote is undetermined, the area is not.
    CKvGeoPolygon star = Ring({{0.0, 0.0, 0.0}, {3.0, 1.0, 0.0}, {6.0, 0.0, 0.0}, {3.9, 2.6, 0.0},
                               {3.0, 6.0, 0.0}, {2.1, 2.6, 0.0}});
    EXPECT_EQ(star.PolygonDirection(), P::GEOPOLYGON_UNKNOWN);
    ASSERT_EQ(star.Triangulate_CutEar(), 1);
    // Six vertices must give four triangles, whose areas add up to 10.2.
    ExpectCover(star, true, "star");
}

TEST(Triangulation, FailuresLeaveTheListsEmpty)
{
    const Pts failing[] = {
        {kSquare[0], kSquare[1]},                                 // two vertices
        {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {3.0, 0.0, 0.0}},      // no area
        {{0.0, 0.0, 0.0}, {2.0, 2.0, 0.0}, {2.0, 0.0, 0.0}, {0.0, 2.0, 0.0}},  // a symmetric bow-tie
        // A pentagram drawn in star order: it winds twice round its centre and has no ear.
        {{0.0, 10.0, 0.0}, {-5.878, -8.09, 0.0}, {9.511, 3.09, 0.0}, {-9.511, 3.09, 0.0}, {5.878, -8.09, 0.0}}};
    for (const Pts& ring : failing) {
        CKvGeoPolygon p = Ring(ring);
        // A stale entry is planted first, so empty lists afterwards prove that the failing call
        // cleared them.
        p.m_vecTriangle[0].push_back(7);
        EXPECT_EQ(p.Triangulate_CutEar(), 0) << ring.size();
        EXPECT_TRUE(p.m_vecTriangle[0].empty() && p.m_vecTriangle[1].empty() && p.m_vecTriangle[2].empty());
    }
    CKvGeoPolygon two = Ring({kSquare[0], kSquare[1]});
    two.m_vecTriangle[1].push_back(3);
    EXPECT_EQ(two.Triangulate_Delauney(), 0);
    EXPECT_TRUE(two.m_vecTriangle[1].empty());
}

}  // namespace
