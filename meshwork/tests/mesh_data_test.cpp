// Triangle mesh: input and output, vertex sharing, look-ups, deletion, neighbour search, octree and clone.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "mesh_fixtures.h"
#include "meshwork/mesh_data.h"
#include "point_expect.h"

using TriMesh::_sTri;
using TriMesh::_sVertex;
using TriMesh::CKvMeshData;
using TriMesh::CKvMeshInspector;
using TriMesh::CKvPoint3d;
using fixtures::P;

namespace {

TEST(MeshData, NewMeshIsEmpty)
{
    CKvMeshData mesh;
    EXPECT_EQ(mesh.TriNum(), 0u);
    EXPECT_EQ(mesh.GetVertexIndex(P(0, 0)), -1);
    EXPECT_EQ(mesh.GetVertexIndex2D(P(0, 0)), -1);
    EXPECT_EQ(mesh.Clone(), nullptr);
    CKvPoint3d a(1, 1, 1.0), b, c;
    EXPECT_FALSE(mesh.GetTriPts(0, a, b, c));
    EXPECT_POINT(a, 1, 1, 1, 0.0);
    EXPECT_POINT(CKvMeshInspector::ExtentMax(mesh), -DBL_MAX, -DBL_MAX, -DBL_MAX, 0.0);
    EXPECT_POINT(CKvMeshInspector::ExtentMin(mesh), DBL_MAX, DBL_MAX, DBL_MAX, 0.0);
    CKvMeshInspector::ResetOctTree(mesh);
    EXPECT_EQ(CKvMeshInspector::OctTree(mesh), nullptr);
}

TEST(MeshData, InputSharesVerticesAndBuildsTheOctree)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::UnitSquareTris(2.0), true);
    const auto& verts = CKvMeshInspector::Vertices(mesh);
    ASSERT_EQ(verts.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(verts[static_cast<size_t>(i)]->m_nIndex, i);
    EXPECT_EQ(mesh.TriNum(), 2u);
    // (0,0) and (1,1) are shared: both triangles, in order.
    const auto& tris = CKvMeshInspector::Tris(mesh);
    EXPECT_EQ(verts[0]->m_vecTri.ToVector(), (std::vector<_sTri*>{tris[0], tris[1]}));
    EXPECT_EQ(verts[2]->m_vecTri.ToVector(), (std::vector<_sTri*>{tris[0], tris[1]}));
    EXPECT_EQ(verts[1]->m_vecTri.size(), 1u);
    EXPECT_NE(CKvMeshInspector::OctTree(mesh), nullptr);
    EXPECT_POINT(CKvMeshInspector::ExtentMin(mesh), 0, 0, 2, 0.0);
    EXPECT_POINT(CKvMeshInspector::ExtentMax(mesh), 1, 1, 2, 0.0);
    CKvPoint3d a, b, c;
    ASSERT_TRUE(mesh.GetTriPts(1, a, b, c));
    EXPECT_POINT(c, 0, 1, 2, 0.0);
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");

    // Appending reuses equal vertices, also within 1e-6.
    mesh.InputData({CKvTri3d(P(1, 0, 2), P(2, 0, 2), P(1 + 5e-7, 1 - 5e-7, 2))}, false);
    EXPECT_EQ(verts.size(), 5u);
    EXPECT_EQ(mesh.TriNum(), 3u);
    EXPECT_EQ(verts[1]->m_vecTri.size(), 2u);
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");

    // Replacing.
    mesh.InputData({CKvTri3d(P(5, 5), P(6, 5), P(5, 5))}, true);  // a repeated corner keeps both references
    ASSERT_EQ(verts.size(), 2u);
    EXPECT_EQ(verts[0]->m_vecTri.size(), 2u);
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");
}

TEST(MeshData, LookUpsFindTheLastMatch)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::UnitSquareTris(), true);
    _sVertex* twin = CKvMeshInspector::AppendVertex(mesh, P(1, 0, 0));
    EXPECT_EQ(mesh.GetVertexIndex(P(1, 0, 0)), twin->m_nIndex);
    EXPECT_EQ(mesh.GetVertexIndex2D(P(1.009, -0.01, 77)), twin->m_nIndex);
    EXPECT_EQ(mesh.GetVertexIndex2D(P(1.011, 0, 0)), -1);
    EXPECT_EQ(mesh.GetVertexIndex(P(1, 0, 1e-5)), -1);
    // The relative rule near zero: 1e-7 and 2e-7 differ.
    CKvMeshData small;
    small.InputData({CKvTri3d(P(1e-7, 0), P(1, 0), P(0, 1)), CKvTri3d(P(2e-7, 0), P(1, 0), P(0, 1))}, true);
    EXPECT_EQ(CKvMeshInspector::Vertices(small).size(), 4u);
}

TEST(MeshData, GridIndexedInputMatchesTheListScan)
{
    // Corners drawn from a pool of points and then nudged by less or more than the tolerance, at small and
    // large magnitudes: each corner must land on the vertex that a scan of the list from its end finds.
    std::mt19937 gen(17);
    std::uniform_int_distribution<int> pick(0, 59);
    std::uniform_int_distribution<int> nudge(0, 3);
    std::vector<CKvPoint3d> pool;
    std::uniform_real_distribution<double> u(-2, 2);
    for (int i = 0; i < 60; ++i) {
        const double scale = i % 3 == 0 ? 1e-3 : (i % 3 == 1 ? 1.0 : 1e6);
        CKvPoint3d p = P(u(gen) * scale, u(gen) * scale, u(gen) * scale);
        if (i % 2 == 0) {  // on the index's cell boundaries, so nudges cross them
            p.x = std::round(p.x * 1000) / 1000;
            p.y = std::round(p.y * 1000) / 1000;
        }
        pool.push_back(p);
    }
    const double steps[4] = {0.0, 4e-7, 9.9e-7, 3e-6};
    std::vector<CKvTri3d> tris;
    for (int t = 0; t < 400; ++t) {
        CKvTri3d tri;
        for (CKvPoint3d& c : tri.m_pts) {
            c = pool[static_cast<size_t>(pick(gen))];
            c.x += steps[nudge(gen)];
            c.y -= steps[nudge(gen)];
        }
        tris.push_back(tri);
    }
    CKvMeshData mesh;
    mesh.InputData(tris, true);
    // The same input built naively.
    std::vector<CKvPoint3d> verts;
    std::vector<int> want;
    for (const CKvTri3d& tri : tris) {
        for (const CKvPoint3d& c : tri.m_pts) {
            int found = -1;
            for (size_t i = verts.size(); i-- > 0;) {
                if (verts[i] == c) {
                    found = static_cast<int>(i);
                    break;
                }
            }
            if (found < 0) {
                found = static_cast<int>(verts.size());
                verts.push_back(c);
            }
            want.push_back(found);
        }
    }
    ASSERT_EQ(CKvMeshInspector::Vertices(mesh).size(), verts.size());
    std::vector<int> got;
    for (const auto& t : CKvMeshInspector::IndexTriples(mesh))
        got.insert(got.end(), t.begin(), t.end());
    EXPECT_EQ(got, want);
}

TEST(MeshData, OutputInputRoundTripAndClone)
{
    CKvMeshData mesh;
    ASSERT_TRUE(fixtures::Triangulate(mesh, fixtures::RandomPoints(120, 3, 50.0)));
    std::vector<CKvTri3d> out;
    mesh.OutputData(out);
    CKvMeshData copy;
    copy.InputData(out, true);
    std::vector<CKvTri3d> again;
    copy.OutputData(again);
    ASSERT_EQ(out.size(), again.size());
    for (size_t i = 0; i < out.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_POINT(again[i].m_pts[k], out[i].m_pts[k].x, out[i].m_pts[k].y, out[i].m_pts[k].z, 0.0);
    }

    // The clone drops the three super corners that no triangle uses and renumbers by first use.
    CKvMeshData* clone = mesh.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->TriNum(), mesh.TriNum());
    EXPECT_EQ(CKvMeshInspector::Vertices(*clone).size(), 120u);
    EXPECT_EQ(CKvMeshInspector::IndexTriples(*clone).front(), (std::vector<int>{0, 1, 2}));
    EXPECT_LT(CKvMeshInspector::ExtentMax(*clone).x, 50.0 + 1e-9);  // used vertices only
    EXPECT_EQ(CKvMeshInspector::Check(*clone), "");
    delete clone;

    // Vertices without triangles clone into an empty mesh, not null.
    CKvMeshData bare;
    CKvMeshInspector::AppendVertex(bare, P(0, 0));
    CKvMeshData* empty = bare.Clone();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->TriNum(), 0u);
    EXPECT_TRUE(CKvMeshInspector::Vertices(*empty).empty());
    delete empty;
}

TEST(MeshData, DeletionKeepsOrderAndAdjacency)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::SquareWithHoleTris(), true);
    const auto& tris = CKvMeshInspector::Tris(mesh);
    std::vector<_sTri*> before = tris;
    CKvMeshInspector::DelTri(mesh, before[3]);
    CKvMeshInspector::DelTris(mesh, {before[6], nullptr, before[0], before[6]});
    EXPECT_EQ(tris, (std::vector<_sTri*>{before[1], before[2], before[4], before[5], before[7]}));
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");
    CKvMeshInspector::DelTri(mesh, nullptr);

    // After deleting every triangle the void vertices go; the extent stays.
    CKvMeshInspector::DelTris(mesh, std::vector<_sTri*>(tris.begin(), tris.end()));
    EXPECT_EQ(mesh.TriNum(), 0u);
    CKvMeshInspector::DelVoidVet(mesh);
    EXPECT_TRUE(CKvMeshInspector::Vertices(mesh).empty());
    EXPECT_POINT(CKvMeshInspector::ExtentMax(mesh), 4, 4, 0, 0.0);
}

TEST(MeshData, TriangulatedUsersListsGrowAndShrinkBeyondTheirPackedRoom)
{
    // A triangulation gives every vertex exactly the room its users need; edits past that room move the
    // list elsewhere without losing or reordering users, and a copy of a vertex copies its users.
    CKvMeshData mesh;
    ASSERT_TRUE(fixtures::Triangulate(mesh, fixtures::RandomPoints(60, 11, 20.0)));
    const auto& verts = CKvMeshInspector::Vertices(mesh);
    _sVertex* a = verts[0];
    _sVertex* b = verts[1];
    _sVertex* c = verts[2];
    std::vector<_sTri*> want = a->m_vecTri.ToVector();
    for (int k = 0; k < 9; ++k)
        want.push_back(CKvMeshInspector::AddTri(mesh, a, b, c));
    EXPECT_EQ(a->m_vecTri.ToVector(), want);
    const _sVertex copy = *a;
    EXPECT_EQ(copy.m_vecTri.ToVector(), want);
    CKvMeshInspector::DelTri(mesh, want[1]);
    want.erase(want.begin() + 1);
    EXPECT_EQ(a->m_vecTri.ToVector(), want);
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");
    CKvMeshInspector::ClearTriData(mesh);
    EXPECT_TRUE(a->m_vecTri.empty());
    EXPECT_EQ(a->m_vecTri.capacity(), 0u);
    EXPECT_EQ(copy.m_vecTri.size(), want.size() + 1);
}

TEST(MeshData, DeletingAForeignTriangleOnlyDetachesIt)
{
    CKvMeshData owner, other;
    owner.InputData(fixtures::UnitSquareTris(), true);
    other.InputData(fixtures::UnitSquareTris(), true);
    _sTri* t = CKvMeshInspector::Tris(owner)[0];
    CKvMeshInspector::DelTri(other, t);
    EXPECT_EQ(other.TriNum(), 2u);
    EXPECT_EQ(owner.TriNum(), 2u);  // still listed (and freed) by its owner
    EXPECT_EQ(t->m_pVert[0]->m_vecTri.size(), 1u);  // no longer among its corners' users
}

TEST(MeshData, SharedEdgeSearchTakesTheMostRecentTriangle)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::UnitSquareTris(), true);
    const auto& verts = CKvMeshInspector::Vertices(mesh);
    const auto& tris = CKvMeshInspector::Tris(mesh);
    _sVertex* a = verts[0];
    _sVertex* c = verts[2];
    EXPECT_EQ(CKvMeshInspector::FindTriCoEdge(mesh, a, c, tris[0]), tris[1]);
    EXPECT_EQ(CKvMeshInspector::FindTriCoEdge(mesh, a, c, nullptr), tris[1]);
    EXPECT_EQ(CKvMeshInspector::FindTriCoEdge(mesh, a, verts[1], tris[0]), nullptr);
    EXPECT_EQ(CKvMeshInspector::FindTriCoEdge(mesh, nullptr, c, nullptr), nullptr);
    // A third triangle on the same edge is found first.
    _sTri* extra = CKvMeshInspector::AddTri(mesh, c, a, verts[1]);
    EXPECT_EQ(CKvMeshInspector::FindTriCoEdge(mesh, a, c, tris[0]), extra);
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");  // AddTri filed it in the octree

    // Clearing the triangles also clears every vertex's users.
    CKvMeshInspector::ClearTriData(mesh);
    for (const _sVertex* v : verts)
        EXPECT_TRUE(v->m_vecTri.empty());
    EXPECT_EQ(CKvMeshInspector::OctTree(mesh), nullptr);
}

}  // namespace
