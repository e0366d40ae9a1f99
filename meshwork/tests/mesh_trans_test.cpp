// Mesh edits: splitting along a segment and cutting with a plan polygon (dig a hole or clip).

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "mesh_fixtures.h"
#include "meshwork/mesh_data.h"
#include "meshwork/mesh_query.h"
#include "meshwork/mesh_trans.h"
#include "meshwork/planar_functions.h"

using TriMesh::_sVertex;
using TriMesh::CKvMeshData;
using TriMesh::CKvMeshInspector;
using TriMesh::CKvMeshQuery;
using TriMesh::CKvMeshTrans;
using TriMesh::CKvPoint3d;
using fixtures::P;

namespace {

// Checks two mesh edits: DenseBySeg, which splits triangles along a segment, and DigPolygon, which
// removes or keeps what lies inside a plan polygon. The tests build a mesh, edit it in place, then
// read its triangles back and compare plan area, triangle count and validity with values worked
// out by hand. Splitting must leave the area as it was, while digging and clipping with one
// polygon must leave two parts that add up to the original.
double Area(const CKvMeshData& mesh)
{
    std::vector<CKvTri3d> tris;
    mesh.OutputData(tris);
    return fixtures::PlanArea(tris);
}

// Joins the reports of a structural check and a plan geometry check. An empty string means neither
// had anything to report, so tests compare with "" and a failure prints the reason.
std::string Validity(const CKvMeshData& mesh)
{
    std::vector<CKvTri3d> tris;
    mesh.OutputData(tris);
    return CKvMeshInspector::Check(mesh) + fixtures::CheckPlanTriangulation(tris);
}

bool HasVertex(const CKvMeshData& mesh, const CKvPoint3d& p)
{
    return mesh.GetVertexIndex(p) >= 0;
}

// Signed shoelace area, positive for counter-clockwise corners. The tests use it directly as an
// expected area, so their polygons must be listed counter-clockwise.
double PolygonArea(const std::vector<CKvPoint3d>& poly)
{
    double s = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const CKvPoint3d& a = poly[i];
        // The modulo joins the last corner back to the first, so the polygon is given without
        // repeating its start.
        const CKvPoint3d& b = poly[(i + 1) % poly.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return 0.5 * s;
}

/// Plan centroid of each triangle, and whether it lies strictly inside the polygon.
std::vector<int> CentroidSides(const CKvMeshData& mesh, const std::vector<CKvPoint3d>& poly)
{
    std::vector<CKvTri3d> tris;
    mesh.OutputData(tris);
    std::vector<int> sides;
    for (const CKvTri3d& t : tris) {
        const CKvPoint3d c((t.m_pts[0].x + t.m_pts[1].x + t.m_pts[2].x) * 0.3333333333333333,
                           (t.m_pts[0].y + t.m_pts[1].y + t.m_pts[2].y) * 0.3333333333333333, 0.0);
        // The value is 1 inside, 0 outside and -1 on the boundary. A centroid on the boundary
        // therefore fails both the dig check (0) and the clip check (1).
        sides.push_back(IsPtInPolygon(poly, c));
    }
    return sides;
}

TEST(MeshTransSplit, SegmentCasesInOneTriangle)
{
    // One flat triangle (0,0), (4,0), (0,4); each segment lies in its plane or pierces it.
    struct Case
    {
        const char* what;
        CKvPoint3d a, b;
        unsigned tris;
    };
    // Starting from one triangle, a new vertex strictly inside adds two triangles and a new one on
    // an outer edge adds one. "edge to inner point" thus gives 1 + 1 + 2 = 4 and "inner to inner"
    // 1 + 2 + 2 = 5, while an existing corner adds nothing.
    const Case cases[] = {
        {"inner point pierced", P(1, 1, -1), P(1, 1, 1), 3},
        {"edge point pierced", P(2, 0, -1), P(2, 0, 1), 2},
        {"corner pierced", P(0, 0, -1), P(0, 0, 1), 1},
        {"corner to inner point", P(0, 0), P(1, 1), 3},
        {"corner to corner", P(0, 0), P(4, 0), 1},
        {"edge to edge", P(0, 1), P(1, 0), 3},
        {"edge to edge, same edge", P(1, 0), P(3, 0), 3},
        {"edge to inner point", P(2, 0), P(1, 1), 4},
        {"inner to inner", P(1, 1), P(1.5, 0.5), 5},
        {"inner to inner, other side", P(0.5, 1.5), P(1, 1), 5},
        {"zero length inside", P(1, 1), P(1, 1), 3},
        {"outside", P(5, 5), P(6, 6), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKvMeshData mesh;
        mesh.InputData({CKvTri3d(P(0, 0), P(4, 0), P(0, 4))}, true);
        CKvMeshTrans(mesh).DenseBySeg(c.a, c.b);
        EXPECT_EQ(mesh.TriNum(), c.tris);
        EXPECT_NEAR(Area(mesh), 8.0, 1e-12);  // nothing lost, nothing overlapping
        EXPECT_EQ(Validity(mesh), "");
    }
}

TEST(MeshTransSplit, SharedEdgeIsSplitOnBothSides)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::UnitSquareTris(), true);
    CKvMeshTrans(mesh).DenseBySeg(P(0.5, 0.5, -1), P(0.5, 0.5, 1));
    // The centre of the square lies on the diagonal, so both triangles are halved: 2 becomes 4.
    // Splitting only one side would give 3 and leave a vertex in the middle of the neighbour's
    // edge.
    EXPECT_EQ(mesh.TriNum(), 4u);
    EXPECT_TRUE(HasVertex(mesh, P(0.5, 0.5)));
    EXPECT_EQ(Validity(mesh), "");
    // A segment across both triangles in their plane becomes edges.
    CKvMeshTrans(mesh).DenseBySeg(P(0.1, 0.2), P(0.9, 0.3));
    EXPECT_TRUE(HasVertex(mesh, P(0.1, 0.2)));
    EXPECT_TRUE(HasVertex(mesh, P(0.9, 0.3)));
    EXPECT_NEAR(Area(mesh), 1.0, 1e-12);
    EXPECT_EQ(Validity(mesh), "");
}

TEST(MeshTransSplit, RandomSegmentsKeepTheMeshWhole)
{
    CKvMeshData mesh;
    std::vector<CKvPoint3d> pts;
    // Only x and y are taken over, so the mesh is flat and the segments below lie in its plane.
    for (const CKvPoint3d& p : fixtures::RandomPoints(80, 14, 10.0))
        pts.push_back(P(p.x, p.y));
    ASSERT_TRUE(fixtures::Triangulate(mesh, pts));
    const double area = Area(mesh);
    // A fixed seed repeats the same sequence on each run, so the segment number in a failure
    // message can be used to find the case again.
    std::mt19937 gen(2);
    std::uniform_real_distribution<double> u(-1, 11);
    // One editor serves the whole loop, so each split works on the mesh left by the previous ones.
    // The checks are ASSERTs because later results mean nothing once the mesh is broken.
    CKvMeshTrans edit(mesh);
    for (int i = 0; i < 60; ++i) {
        const CKvPoint3d a = P(u(gen), u(gen)), b = P(u(gen), u(gen));
        edit.DenseBySeg(a, b);
        ASSERT_NEAR(Area(mesh), area, 1e-9) << "segment " << i;
        ASSERT_EQ(Validity(mesh), "") << "segment " << i;
    }
}

TEST(MeshTransDig, SmallSquareInAFlatSquare)
{
    const std::vector<CKvPoint3d> small = {P(0.2, 0.3), P(0.7, 0.35), P(0.75, 0.8), P(0.25, 0.75)};
    for (bool dig : {true, false}) {
        SCOPED_TRACE(dig ? "dig" : "clip");
        CKvMeshData mesh;
        mesh.InputData(fixtures::UnitSquareTris(), true);
        CKvMeshTrans(mesh).DigPolygon(small, dig);
        for (const CKvPoint3d& p : small)
            EXPECT_TRUE(HasVertex(mesh, p));
        for (int side : CentroidSides(mesh, small))
            EXPECT_EQ(side, dig ? 0 : 1);
        const double inner = PolygonArea(small);
        // The shoelace sum for this polygon is 0.445, so inner is 0.2225: clipping keeps 0.2225
        // and digging keeps 0.7775.
        EXPECT_NEAR(Area(mesh), dig ? 1.0 - inner : inner, 1e-12);
        EXPECT_EQ(Validity(mesh), "");
        // Vertices whose triangles were all removed must go too; one left behind would have an
        // empty triangle list.
        for (const _sVertex* v : CKvMeshInspector::Vertices(mesh))
            EXPECT_FALSE(v->m_vecTri.empty());
    }
}

TEST(MeshTransDig, PolygonsThatMissOrEncloseTheMesh)
{
    const std::vector<CKvPoint3d> far = {P(5, 5), P(6, 5), P(6, 6)};
    const std::vector<CKvPoint3d> around = {P(-10, -10), P(1000, -10), P(1000, 1000), P(-10, 1000)};
    {
        // The three edits share one mesh and their order matters: the first two must leave both
        // triangles in place so that the last has something to remove.
        CKvMeshData mesh;
        mesh.InputData(fixtures::UnitSquareTris(), true);
        CKvMeshTrans(mesh).DigPolygon({P(0, 0), P(1, 1)}, false);  // two points: nothing
        EXPECT_EQ(mesh.TriNum(), 2u);
        CKvMeshTrans(mesh).DigPolygon(far, true);
        EXPECT_EQ(mesh.TriNum(), 2u);
        CKvMeshTrans(mesh).DigPolygon(far, false);  // clipping to a polygon that misses: empty
        EXPECT_EQ(mesh.TriNum(), 0u);
        EXPECT_TRUE(CKvMeshInspector::Vertices(mesh).empty());
    }
    {
        // A triangulation keeps its super corners; clipping to an enclosing polygon changes nothing.
        CKvMeshData mesh;
        ASSERT_TRUE(fixtures::Triangulate(mesh, fixtures::RandomPoints(50, 6, 100.0)));
        const unsigned tris = mesh.TriNum();
        CKvMeshTrans(mesh).DigPolygon(around, false);
        EXPECT_EQ(mesh.TriNum(), tris);
        // The 50 input points plus the three super corners.
        EXPECT_EQ(CKvMeshInspector::Vertices(mesh).size(), 53u);
        // This needs the untouched mesh from the clip above. Digging with the same polygon removes
        // every triangle, and the super corners must go as well.
        CKvMeshTrans(mesh).DigPolygon(around, true);
        EXPECT_EQ(mesh.TriNum(), 0u);
        EXPECT_TRUE(CKvMeshInspector::Vertices(mesh).empty());
    }
}

TEST(MeshTransDig, TerrainHoleAndClipHaveTheRightArea)
{
    // A terrain surface over random points; an L-shaped plan polygon well inside it.
    std::vector<CKvPoint3d> pts;
    for (const CKvPoint3d& p : fixtures::RandomPoints(600, 23, 100.0))
        pts.push_back(P(p.x, p.y, 20 + 3 * std::sin(p.x / 9.0) + 2 * std::cos(p.y / 7.0)));
    // Counter-clockwise with a reflex corner at (45, 43), so the cut is also tried on a concave
    // outline. Its area is 3655 / 2 = 1827.5.
    const std::vector<CKvPoint3d> ell = {P(20, 20), P(70, 25), P(72, 45), P(45, 43), P(41, 80), P(22, 77)};
    CKvMeshData terrain;
    ASSERT_TRUE(fixtures::Triangulate(terrain, pts));
    const double total = Area(terrain);
    const double inner = PolygonArea(ell);
    for (bool dig : {true, false}) {
        SCOPED_TRACE(dig ? "dig" : "clip");
        // Each mode edits its own copy, leaving the terrain intact for the next pass. The caller
        // owns the clone and deletes it at the end of the pass.
        CKvMeshData* mesh = terrain.Clone();
        ASSERT_NE(mesh, nullptr);
        CKvMeshTrans(*mesh).DigPolygon(ell, dig);
        EXPECT_NEAR(Area(*mesh), dig ? total - inner : inner, 1e-6);
        EXPECT_EQ(Validity(*mesh), "");
        for (int side : CentroidSides(*mesh, ell))
            EXPECT_EQ(side, dig ? 0 : 1);
        for (const _sVertex* v : CKvMeshInspector::Vertices(*mesh))
            EXPECT_FALSE(v->m_vecTri.empty());
        // The polygon is now a boundary loop: the clip's outline is the polygon itself.
        CKvMeshQuery query(*mesh);
        std::vector<CKvPolyLine> loops;
        ASSERT_TRUE(query.GetOutline(loops));
        // Digging leaves the outer border and the rim of the hole, two loops; clipping leaves only
        // the polygon's outline.
        ASSERT_EQ(loops.size(), dig ? 2u : 1u);
        CKvPolyLine outline;
        ASSERT_TRUE(query.GetOutline(outline));
        if (!dig) {
            EXPECT_NEAR(outline.GetArea(), inner, 1e-6);
        }
        delete mesh;
    }
}

}  // namespace
