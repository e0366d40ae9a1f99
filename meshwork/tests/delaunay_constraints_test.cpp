// Constraint lines, outline and holes of the triangulator, and the ear clipping that fills the side
// polygons of a forced segment.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "mesh_fixtures.h"
#include "meshwork/delaunay.h"
#include "meshwork/mesh_data.h"
#include "meshwork/polygon_ear.h"

using TriMesh::CKvDelaunay;
using TriMesh::CKvDelaunayInspector;
using TriMesh::CKvMeshData;
using TriMesh::CKvMeshInspector;
using TriMesh::CKvPoint3d;
using TriMesh::_sTri;
using TriMesh::_sVertex;
using fixtures::P;

namespace {

std::vector<CKvTri3d> Tris(const CKvMeshData& m)
{
    std::vector<CKvTri3d> t;
    m.OutputData(t);
    return t;
}

bool Same2D(const CKvPoint3d& a, const CKvPoint3d& b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}

bool HasEdge(const CKvMeshData& m, const CKvPoint3d& p, const CKvPoint3d& q)
{
    for (const CKvTri3d& t : Tris(m)) {
        for (int k = 0; k < 3; ++k) {
            const CKvPoint3d& a = t.m_pts[k];
            const CKvPoint3d& b = t.m_pts[(k + 1) % 3];
            if ((Same2D(a, p) && Same2D(b, q)) || (Same2D(a, q) && Same2D(b, p)))
                return true;
        }
    }
    return false;
}

/// Counts the triangles wholly left (first) and wholly right (second) of the line p-q; -1 when one straddles.
std::pair<int, int> SideCounts(const CKvMeshData& m, const CKvPoint3d& p, const CKvPoint3d& q)
{
    int left = 0, right = 0;
    for (const CKvTri3d& t : Tris(m)) {
        bool l = false, r = false;
        for (const CKvPoint3d& c : t.m_pts) {
            const double s = fixtures::Cross2(p, q, c);
            l = l || s > 1e-9;
            r = r || s < -1e-9;
        }
        if (l && r)
            return {-1, -1};
        (l ? left : right) += 1;
    }
    return {left, right};
}

/// Points above and below the x axis between x = 0 and x = 10, with the segment ends (0,0) and (10,0).
std::vector<CKvPoint3d> Band()
{
    return {P(0, 0), P(10, 0), P(1, 3),  P(3, 1),  P(5, 2),  P(7, 1.5), P(9, 2.5), P(2, -2),
            P(4, -1), P(6, -2.5), P(8, -1), P(-2, 0.5), P(12, -0.5), P(5, 6), P(5, -6)};
}

}  // namespace

TEST(DelaunayConstraints, EarClippingOfTheLHexagonAndItsClockwiseListing)
{
    const std::vector<CKvPoint3d> l = {P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2)};
    std::vector<std::array<int, 3>> triples;
    ASSERT_TRUE(TriMesh::TriangulatePolygon2D(l, triples));
    const std::vector<std::array<int, 3>> expect = {{0, 1, 2}, {0, 2, 3}, {5, 0, 3}, {3, 4, 5}};
    EXPECT_EQ(triples, expect);
    EXPECT_FALSE(TriMesh::IsPolyDiagonal2D(l, 2, 4));  // the chord outside the shape

    const std::vector<CKvPoint3d> cw(l.rbegin(), l.rend());
    EXPECT_FALSE(TriMesh::TriangulatePolygon2D(cw, triples));

    // Too few corners, a triangle, and a repeated corner.
    EXPECT_FALSE(TriMesh::TriangulatePolygon2D({P(0, 0), P(1, 0)}, triples));
    ASSERT_TRUE(TriMesh::TriangulatePolygon2D({P(0, 0), P(1, 0), P(0, 1)}, triples));
    EXPECT_EQ(triples, (std::vector<std::array<int, 3>>{{0, 1, 2}}));
}

TEST(DelaunayConstraints, PlanTests)
{
    // Crossing, touching at an end (not a crossing) and disjoint boxes.
    EXPECT_TRUE(TriMesh::IsSegCross2D(P(0, 0), P(2, 2), P(0, 2), P(2, 0)));
    EXPECT_FALSE(TriMesh::IsSegCross2D(P(0, 0), P(2, 2), P(2, 2), P(3, 0)));
    EXPECT_FALSE(TriMesh::IsSegCross2D(P(0, 0), P(1, 1), P(5, 5), P(6, 4)));
    // Convex corner at the origin between (1,0) and (0,1): the diagonal goes in, the outward one does not.
    EXPECT_TRUE(TriMesh::IsDirInCorner2D(P(0, 0), P(1, 1), P(0, 1), P(1, 0)));
    EXPECT_FALSE(TriMesh::IsDirInCorner2D(P(0, 0), P(-1, -1), P(0, 1), P(1, 0)));
    // Reflex corner: everything but the notch.
    EXPECT_TRUE(TriMesh::IsDirInCorner2D(P(0, 0), P(-1, -1), P(1, 0), P(0, 1)));
    EXPECT_FALSE(TriMesh::IsDirInCorner2D(P(0, 0), P(1, 1), P(1, 0), P(0, 1)));
}

TEST(DelaunayConstraints, SegmentAcrossTheTriangulationBecomesAnEdge)
{
    CKvMeshData plain;
    ASSERT_TRUE(fixtures::Triangulate(plain, Band()));
    ASSERT_FALSE(HasEdge(plain, P(0, 0), P(10, 0)));  // the case must cross triangles

    CKvMeshData mesh;
    CKvDelaunay d(mesh);
    for (const CKvPoint3d& p : Band())
        d.AddVertex(p);
    ASSERT_TRUE(d.AddSegYS({P(0, 0), P(10, 0)}, false));
    ASSERT_TRUE(d.Delaunay());
    EXPECT_EQ(d.FailedSegNum(), 0);
    EXPECT_TRUE(HasEdge(mesh, P(0, 0), P(10, 0)));
    const std::vector<CKvTri3d> tris = Tris(mesh);
    EXPECT_EQ(fixtures::CheckPlanTriangulation(tris), "");
    EXPECT_NEAR(fixtures::PlanArea(tris), fixtures::PlanArea(Tris(plain)), 1e-9);  // no gap, no overlap
    EXPECT_EQ(tris.size(), Tris(plain).size());
    // Every triangle lies wholly on one side of the segment's line within the band.
    for (const CKvTri3d& t : tris) {
        bool above = false, below = false;
        for (const CKvPoint3d& c : t.m_pts) {
            if (c.x <= 0.0 || c.x >= 10.0)
                continue;
            above = above || c.y > 1e-9;
            below = below || c.y < -1e-9;
        }
        EXPECT_FALSE(above && below);
    }
}

TEST(DelaunayConstraints, SegmentThatIsAnEdgeChangesNothingAndOneThroughAVertexComesInTwoPieces)
{
    const std::vector<CKvPoint3d> pts = fixtures::GridPoints(4, 1.0);
    CKvMeshData plain;
    ASSERT_TRUE(fixtures::Triangulate(plain, pts));
    // A grid line is an edge of the lattice triangulation.
    ASSERT_TRUE(HasEdge(plain, P(0, 0), P(1, 0)));
    CKvMeshData same;
    CKvDelaunay d(same);
    for (const CKvPoint3d& p : pts)
        d.AddVertex(p);
    d.AddSegYS({P(0, 0), P(1, 0)}, false);
    d.AddSegYS({P(2, 2), P(2.005, 2)}, false);  // both ends merge into one vertex: nothing to force
    ASSERT_TRUE(d.Delaunay());
    EXPECT_EQ(d.FailedSegNum(), 0);
    EXPECT_EQ(Tris(same).size(), Tris(plain).size());
    for (size_t i = 0; i < Tris(plain).size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(Tris(same)[i].m_pts[k] == Tris(plain)[i].m_pts[k]);
    }

    // From (0,0) to (3,3) through the lattice points (1,1) and (2,2): three edges, whichever diagonals the
    // lattice chose.
    CKvMeshData through;
    CKvDelaunay t(through);
    for (const CKvPoint3d& p : pts)
        t.AddVertex(p);
    t.AddSegYS({P(0, 0), P(3, 3)}, false);
    ASSERT_TRUE(t.Delaunay());
    EXPECT_EQ(t.FailedSegNum(), 0);
    EXPECT_TRUE(HasEdge(through, P(0, 0), P(1, 1)));
    EXPECT_TRUE(HasEdge(through, P(1, 1), P(2, 2)));
    EXPECT_TRUE(HasEdge(through, P(2, 2), P(3, 3)));
    EXPECT_EQ(fixtures::CheckPlanTriangulation(Tris(through)), "");
    EXPECT_NEAR(fixtures::PlanArea(Tris(through)), 9.0, 1e-9);
    const std::pair<int, int> sides = SideCounts(through, P(0, 0), P(3, 3));
    EXPECT_EQ(sides.first, 9);
    EXPECT_EQ(sides.second, 9);
}

TEST(DelaunayConstraints, OutlineAndHoleRemoveTheirTriangles)
{
    // A square outline with a point outside it and a hole inside.
    CKvMeshData mesh;
    CKvDelaunay d(mesh);
    for (const CKvPoint3d& p : fixtures::GridPoints(5, 2.0, 0.0, 0.0))  // 0..8 square
        d.AddVertex(p);
    d.AddVertex(P(12, 4));
    ASSERT_TRUE(d.SetOutline({P(0, 0), P(8, 0), P(8, 8), P(0, 8)}));
    ASSERT_TRUE(d.AddHoleLine({P(3, 3), P(5, 3), P(5, 5), P(3, 5)}));
    ASSERT_TRUE(d.Delaunay());
    EXPECT_EQ(d.FailedSegNum(), 0);
    const std::vector<CKvTri3d> tris = Tris(mesh);
    EXPECT_EQ(fixtures::CheckPlanTriangulation(tris), "");
    EXPECT_NEAR(fixtures::PlanArea(tris), 64.0 - 4.0, 1e-9);
    for (const CKvTri3d& t : tris) {
        const double cx = (t.m_pts[0].x + t.m_pts[1].x + t.m_pts[2].x) / 3;
        const double cy = (t.m_pts[0].y + t.m_pts[1].y + t.m_pts[2].y) / 3;
        EXPECT_TRUE(cx > 0 && cx < 8 && cy > 0 && cy < 8);
        EXPECT_FALSE(cx > 3 && cx < 5 && cy > 3 && cy < 5);
        for (const CKvPoint3d& c : t.m_pts)
            EXPECT_FALSE(Same2D(c, P(12, 4)));
    }

    // Too few points are refused and add nothing.
    EXPECT_FALSE(d.SetOutline({P(0, 0), P(1, 0)}));
    EXPECT_FALSE(d.AddHoleLine({P(0, 0), P(1, 0)}));
    EXPECT_FALSE(d.AddSegYS({P(0, 0)}, false));
}

TEST(DelaunayConstraints, CentroidOnAHoleBoundaryKeepsItsTriangle)
{
    // The hole's corner (0,0) merges into the vertex (0,-1/128) added before it, so the forced edge runs
    // from there to (4,0) while the hole line keeps (0,0). The thin triangle on that edge with its apex at
    // (2,1/128) has its centroid exactly on the hole line (the y extent is symmetric, so the shift keeps
    // every y exact): it stays, while the triangles inside the hole go.
    const double e = 1.0 / 128;
    CKvMeshData mesh;
    CKvDelaunay d(mesh);
    for (const CKvPoint3d& p : {P(0, -e), P(2, e), P(-4, -4), P(8, -4), P(8, 4), P(-4, 4)})
        d.AddVertex(p);
    ASSERT_TRUE(d.AddHoleLine({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}));
    EXPECT_EQ(d.MergedNum(), 1);
    ASSERT_TRUE(d.Delaunay());
    EXPECT_EQ(d.FailedSegNum(), 0);
    bool kept = false;
    for (const CKvTri3d& t : Tris(mesh)) {
        const double cx = (t.m_pts[0].x + t.m_pts[1].x + t.m_pts[2].x) / 3;
        const double cy = (t.m_pts[0].y + t.m_pts[1].y + t.m_pts[2].y) / 3;
        if (cy == 0.0 && cx > 0 && cx < 4)
            kept = true;
        else
            EXPECT_FALSE(cx > 0 && cx < 4 && cy > 0 && cy < 4) << cx << "," << cy;
    }
    EXPECT_TRUE(kept);
}

TEST(DelaunayConstraints, WalkThatStopsShortRestoresItsTriangles)
{
    // A strip of three triangles along y = 0 whose far end (b) is not joined to it: the walk crosses two
    // triangles and finds no way on, so both must come back and the segment is counted.
    CKvMeshData mesh;
    _sVertex* a = CKvMeshInspector::AppendVertex(mesh, P(0, 0));
    _sVertex* r1 = CKvMeshInspector::AppendVertex(mesh, P(3, -1));
    _sVertex* l1 = CKvMeshInspector::AppendVertex(mesh, P(4, 1));
    _sVertex* r2 = CKvMeshInspector::AppendVertex(mesh, P(6, -1));
    _sVertex* l2 = CKvMeshInspector::AppendVertex(mesh, P(6, 1));
    _sVertex* b = CKvMeshInspector::AppendVertex(mesh, P(20, 0));
    CKvMeshInspector::AddTri(mesh, a, r1, l1);
    CKvMeshInspector::AddTri(mesh, r1, r2, l1);
    CKvMeshInspector::AddTri(mesh, r2, l2, l1);
    const std::vector<CKvTri3d> before = Tris(mesh);
    CKvDelaunay d(mesh);
    CKvDelaunayInspector::DealSegYS(d, a, b);
    EXPECT_EQ(d.FailedSegNum(), 1);
    const std::vector<CKvTri3d> after = Tris(mesh);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NEAR(fixtures::PlanArea(after), fixtures::PlanArea(before), 1e-12);
    EXPECT_EQ(fixtures::CheckPlanTriangulation(after), "");
}

TEST(DelaunayConstraints, UnfillableSidePolygonLeavesNoGap)
{
    // A fan from the far apex l1 over a right chain that folds back on itself: the walk from a to b crosses
    // every fan triangle, and the right side polygon a, r1, r2, r3, b crosses itself so that no ear is found.
    CKvMeshData mesh;
    const std::vector<CKvPoint3d> chain = {P(0, 0), P(9, -2), P(9, -3), P(2, -1), P(10, 0)};
    std::vector<std::array<int, 3>> triples;
    ASSERT_FALSE(TriMesh::TriangulatePolygon2D(chain, triples));  // the case must be unfillable

    std::vector<_sVertex*> v;
    for (const CKvPoint3d& p : chain)
        v.push_back(CKvMeshInspector::AppendVertex(mesh, p));
    _sVertex* l1 = CKvMeshInspector::AppendVertex(mesh, P(5, 100));
    for (size_t i = 0; i + 1 < v.size(); ++i)
        CKvMeshInspector::AddTri(mesh, v[i], v[i + 1], l1);
    const std::vector<CKvTri3d> before = Tris(mesh);
    CKvDelaunay d(mesh);
    CKvDelaunayInspector::DealSegYS(d, v.front(), v.back());
    EXPECT_EQ(d.FailedSegNum(), 1);
    const std::vector<CKvTri3d> after = Tris(mesh);
    ASSERT_EQ(after.size(), before.size());
    for (const CKvTri3d& t : before) {
        bool found = false;
        for (const CKvTri3d& u : after)
            found = found || (t.m_pts[0] == u.m_pts[0] && t.m_pts[1] == u.m_pts[1] && t.m_pts[2] == u.m_pts[2]);
        EXPECT_TRUE(found);
    }
}
