// Mesh queries: boundary loops, draping, heights, the triangle under a point, triangles inside a plan
// polygon, inside/outside tests against a closed mesh, and answers on a mesh without an octree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "mesh_fixtures.h"
#include "meshwork/mesh_data.h"
#include "meshwork/mesh_query.h"
#include "meshwork/planar_functions.h"
#include "point_expect.h"

using TriMesh::_sTri;
using TriMesh::CKvMeshData;
using TriMesh::CKvMeshInspector;
using TriMesh::CKvMeshQuery;
using TriMesh::CKvPoint3d;
using fixtures::P;

namespace {

/// Opens the protected candidate searches.
class OpenQuery : public CKvMeshQuery
{
public:
    using CKvMeshQuery::CKvMeshQuery;
    using CKvMeshQuery::FindTriByPos;
    using CKvMeshQuery::FindTriBySeg;
    using CKvMeshQuery::GetTrisInMapPolygon;
};

/// Closed cube, counter-clockwise seen from outside.
std::vector<CKvTri3d> CubeTris(double lo, double hi)
{
    // Entries 4 to 7 lie directly above entries 0 to 3, so c[i + 4] is the upper end of the
    // vertical edge at c[i].
    const CKvPoint3d c[8] = {P(lo, lo, lo), P(hi, lo, lo), P(hi, hi, lo), P(lo, hi, lo),
                             P(lo, lo, hi), P(hi, lo, hi), P(hi, hi, hi), P(lo, hi, hi)};
    // Each row walks one face counter-clockwise as seen from outside. The bottom row 0, 3, 2, 1
    // therefore runs backwards compared with the top row 4, 5, 6, 7. Reversing a row would turn
    // that face's normal inwards and change the same/opposite answers of the hit tests.
    const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<CKvTri3d> tris;
    for (const auto& f : q) {
        // Both halves start at f[0] and share the diagonal f[0]-f[2], which keeps the winding of
        // the face. The first top triangle is thus (lo, lo, hi), (hi, lo, hi), (hi, hi, hi), the
        // one the cube test passes to HitTestTri.
        tris.emplace_back(c[f[0]], c[f[1]], c[f[2]]);
        tris.emplace_back(c[f[0]], c[f[2]], c[f[3]]);
    }
    return tris;
}

std::vector<CKvPoint3d> Points(const CKvPolyLine& line)
{
    std::vector<CKvPoint3d> pts;
    line.OutputData(pts);
    return pts;
}

// ---- Boundary loops, written plainly from their rules, to compare the indexed versions with ----

struct PlainEdge
{
    // The pointers refer to vertices held by the mesh, so an edge list is usable only while that
    // mesh stays unchanged. The direction from-to is that of the triangle that entered the edge.
    const TriMesh::_sVertex* from;
    const TriMesh::_sVertex* to;
};

// Toggles each triangle edge in a slot table: the first use enters it, the second removes it, a
// third enters it again. What remains are the edges used an odd number of times. The result is in
// slot order, and since freed slots are filled again, that order depends on the order of the
// triangles.
std::vector<PlainEdge> PlainBoundary(const CKvMeshData& mesh)
{
    std::vector<PlainEdge> slots;
    std::vector<bool> live;
    for (const _sTri* t : CKvMeshInspector::Tris(mesh)) {
        for (int k = 0; k < 3; ++k) {
            // Edges are matched by vertex address and not by coordinates, so two triangles share
            // an edge only if they refer to the same vertex objects.
            const PlainEdge e{t->m_pVert[k], t->m_pVert[(k + 1) % 3]};
            int emptySlot = -1;
            bool shared = false;
            for (size_t s = 0; s < slots.size(); ++s) {
                // The first free slot is only noted here. The scan must go on, because the same
                // edge may still be live in a later slot; filling the gap at once would store it
                // twice.
                if (!live[s]) {
                    if (emptySlot < 0)
                        emptySlot = static_cast<int>(s);
                    continue;
                }
                if ((slots[s].from == e.from && slots[s].to == e.to) || (slots[s].from == e.to && slots[s].to == e.from)) {
                    // The second use frees the slot and is not stored itself, so neither triangle
                    // leaves this edge in the table.
                    live[s] = false;
                    shared = true;
                    break;
                }
            }
            if (shared)
                continue;
            if (emptySlot >= 0) {
                slots[static_cast<size_t>(emptySlot)] = e;
                live[static_cast<size_t>(emptySlot)] = true;
            } else {
                slots.push_back(e);
                live.push_back(true);
            }
        }
    }
    std::vector<PlainEdge> out;
    for (size_t s = 0; s < slots.size(); ++s) {
        if (live[s])
            out.push_back(slots[s]);
    }
    return out;
}

// Chains edges into loops, starting each time from the lowest unused edge and growing at both
// ends. For edges A-B, B-C, C-A the chain is A B, then A B C; C-A then matches the front first and
// gives C A B C. Equal ends mark it closed, and the points written are C, A, B.
std::vector<CKvPolyLine> PlainLoops(std::vector<PlainEdge> edges)
{
    std::vector<CKvPolyLine> loops;
    std::vector<bool> present(edges.size(), true);
    for (size_t b = 0; b < edges.size(); ++b) {
        if (!present[b])
            continue;
        present[b] = false;
        std::vector<const TriMesh::_sVertex*> pts{edges[b].from, edges[b].to};
        // Growth stops only when a whole scan joins nothing, not when the ends meet. At a pinched
        // corner a chain that is already closed can therefore take up further edges through its
        // common end vertex.
        for (bool joined = true; joined;) {
            joined = false;
            // Edges before b need no look: the outer loop has passed them, so each was either a
            // start or already joined to a chain.
            for (size_t j = b + 1; j < edges.size(); ++j) {
                if (!present[j])
                    continue;
                const PlainEdge& e = edges[j];
                // The front is tried before the back, and an edge may join in either direction.
                // This order decides the start point and direction of the result, so changing it
                // changes the expected loops.
                if (e.from == pts.front())
                    pts.insert(pts.begin(), e.to);
                else if (e.to == pts.front())
                    pts.insert(pts.begin(), e.from);
                else if (e.from == pts.back())
                    pts.push_back(e.to);
                else if (e.to == pts.back())
                    pts.push_back(e.from);
                else
                    continue;
                present[j] = false;
                joined = true;
                // The scan restarts from b + 1 after each join, because an edge passed over
                // earlier may fit the new end.
                break;
            }
        }
        CKvPolyLine line;
        const bool closed = pts.front() == pts.back();
        // A closed chain holds its joining vertex at both ends. The last copy is left out, since
        // SetClosed already expresses the closing edge.
        for (size_t k = 0; k + (closed ? 1 : 0) < pts.size(); ++k)
            line.AddVertex(pts[k]->m_pt);
        line.SetClosed(closed);
        loops.push_back(line);
    }
    return loops;
}

TEST(MeshQueryOutline, SquareGivesOneCounterClockwiseLoop)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::UnitSquareTris(), true);
    CKvMeshQuery query(mesh);
    CKvPolyLine outline;
    ASSERT_TRUE(query.GetOutline(outline));
    EXPECT_TRUE(outline.IsClosed());
    ASSERT_EQ(outline.NumVerts(), 4u);  // the shared diagonal is not a boundary edge
    // The positive sign is what shows the counter-clockwise direction; a clockwise loop would give
    // -1.
    EXPECT_DOUBLE_EQ(outline.GetArea(), 1.0);
}

TEST(MeshQueryOutline, HoleGivesAClockwiseInnerLoop)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::SquareWithHoleTris(), true);
    CKvMeshQuery query(mesh);
    std::vector<CKvPolyLine> loops;
    ASSERT_TRUE(query.GetOutline(loops));
    ASSERT_EQ(loops.size(), 2u);
    std::vector<double> areas;
    for (const CKvPolyLine& l : loops) {
        EXPECT_TRUE(l.IsClosed());
        EXPECT_EQ(l.NumVerts(), 4u);
        areas.push_back(l.GetArea());
    }
    // Sorting makes the check independent of the loop order: the clockwise hole with its negative
    // area comes first, the outer loop second.
    std::sort(areas.begin(), areas.end());
    EXPECT_DOUBLE_EQ(areas[0], -4.0);
    EXPECT_DOUBLE_EQ(areas[1], 16.0);
    CKvPolyLine outer;
    ASSERT_TRUE(query.GetOutline(outer));
    EXPECT_DOUBLE_EQ(outer.GetArea(), 16.0);

    // The loops are kept from the first request: a changed mesh needs a new query.
    mesh.InputData(fixtures::UnitSquareTris(), true);
    ASSERT_TRUE(query.GetOutline(outer));
    EXPECT_DOUBLE_EQ(outer.GetArea(), 16.0);
    CKvMeshQuery fresh(mesh);
    ASSERT_TRUE(fresh.GetOutline(outer));
    EXPECT_DOUBLE_EQ(outer.GetArea(), 1.0);

    CKvMeshData empty;
    CKvMeshQuery none(empty);
    // One placeholder loop goes in, so the size check below shows that a failed request leaves the
    // caller's list alone.
    loops.assign(1, CKvPolyLine());
    EXPECT_FALSE(none.GetOutline(loops));
    EXPECT_EQ(loops.size(), 1u);
}

TEST(MeshQueryOutline, LoopsFollowTheSlotAndChainRules)
{
    // Random pieces of a triangulation (holes, islands, pinched corners) and repeated triangles (edges
    // used three times): the loops must equal those of the plain slot table and chaining scan.
    std::mt19937 gen(31);
    for (int round = 0; round < 6; ++round) {
        CKvMeshData full;
        ASSERT_TRUE(fixtures::Triangulate(full, fixtures::RandomPoints(150, 40 + static_cast<unsigned>(round), 30.0)));
        std::vector<CKvTri3d> tris, kept;
        full.OutputData(tris);
        std::bernoulli_distribution keep(0.6), twice(0.05);
        for (const CKvTri3d& t : tris) {
            // The two draws are independent: a triangle may go in not at all, once or twice, and
            // one refused by the first draw can still enter by the second.
            if (keep(gen))
                kept.push_back(t);
            if (twice(gen))
                kept.push_back(t);
        }
        // Slot reuse and chaining depend on triangle order, so shuffling exercises orders that the
        // triangulation alone would not give.
        std::shuffle(kept.begin(), kept.end(), gen);
        CKvMeshData mesh;
        mesh.InputData(kept, true);
        CKvMeshQuery query(mesh);
        std::vector<CKvPolyLine> loops;
        ASSERT_TRUE(query.GetOutline(loops));
        const std::vector<CKvPolyLine> want = PlainLoops(PlainBoundary(mesh));
        ASSERT_EQ(loops.size(), want.size());
        // Loops are compared index by index and points exactly, so loop order, start vertex and
        // direction must agree as well as the shape.
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(loops[i].IsClosed(), want[i].IsClosed());
            const std::vector<CKvPoint3d> a = Points(loops[i]), b = Points(want[i]);
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k)
                EXPECT_EQ(a[k], b[k]);
        }
    }
}

TEST(MeshQueryDrape, PolylineFollowsATiltedSurface)
{
    // z = x + 2y over a triangulated grid of 10 x 10 cells.
    std::vector<CKvPoint3d> pts;
    // The surface is a plane, so the height at a cut is known wherever the triangle edges happen
    // to run.
    for (const CKvPoint3d& p : fixtures::GridPoints(11))
        pts.push_back(P(p.x, p.y, p.x + 2 * p.y));
    CKvMeshData mesh;
    ASSERT_TRUE(fixtures::Triangulate(mesh, pts));
    CKvMeshQuery query(mesh);
    const std::vector<CKvPoint3d> line = {P(0.5, 0.3), P(7.7, 2.1), P(4.2, 8.9)};
    std::vector<CKvSeg3d> pieces;
    ASSERT_TRUE(query.GetMapPolyline(line, false, pieces));
    ASSERT_FALSE(pieces.empty());
    double planLength = 0.0;
    for (const CKvSeg3d& s : pieces) {
        for (const CKvPoint3d& e : {s.m_ptStart, s.m_ptEnd}) {
            EXPECT_NEAR(e.z, e.x + 2 * e.y, 1e-9);
            const bool onLine = IsPtInSeg2D(e.x, e.y, line[0].x, line[0].y, line[1].x, line[1].y) ||
                                IsPtInSeg2D(e.x, e.y, line[1].x, line[1].y, line[2].x, line[2].y);
            EXPECT_TRUE(onLine);
        }
        planLength += get_dist(s.m_ptStart.x, s.m_ptStart.y, s.m_ptEnd.x, s.m_ptEnd.y);
    }
    const double want = get_dist(0.5, 0.3, 7.7, 2.1) + get_dist(7.7, 2.1, 4.2, 8.9);
    // With all piece ends on the polyline, the summed plan length reveals a missing stretch as too
    // short and a doubled one as too long.
    EXPECT_NEAR(planLength, want, 1e-9);

    std::vector<CKvPolyLine> lines;
    ASSERT_TRUE(query.GetMapPolyline(line, false, lines));
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<CKvPoint3d> chain = Points(lines[0]);
    // The chain runs from one end of the polyline to the other (in either direction).
    const CKvPoint3d& a = chain.front().x < 1 ? chain.front() : chain.back();
    const CKvPoint3d& b = chain.front().x < 1 ? chain.back() : chain.front();
    // The heights follow from z = x + 2y: 0.5 + 0.6 = 1.1 here and 4.2 + 17.8 = 22 at the other
    // end.
    EXPECT_POINT(a, 0.5, 0.3, 1.1, 1e-9);
    EXPECT_POINT(b, 4.2, 8.9, 22.0, 1e-9);

    // A single point makes no segment to drape, so the request is refused.
    EXPECT_FALSE(query.GetMapPolyline({P(1, 1)}, false, pieces));
}

TEST(MeshQueryHeight, TopSurfaceWins)
{
    CKvMeshData mesh;
    std::vector<CKvTri3d> tris = fixtures::UnitSquareTris(5.0);
    for (const CKvTri3d& t : fixtures::UnitSquareTris(8.0))
        tris.push_back(t);
    mesh.InputData(tris, true);
    CKvMeshQuery query(mesh);
    double z = -1;
    ASSERT_TRUE(query.GetMapPoint(0.3, 0.6, z));
    EXPECT_DOUBLE_EQ(z, 8.0);
    // The value -1 lies on neither surface, so finding it unchanged shows that a miss does not
    // write z.
    z = -1;
    EXPECT_FALSE(query.GetMapPoint(1.5, 0.5, z));
    EXPECT_EQ(z, -1);

    CKvMeshData flat;
    flat.InputData({CKvTri3d(P(0, 0, 5), P(2, 0, 5), P(0, 2, 5))}, true);
    ASSERT_TRUE(CKvMeshQuery(flat).GetMapPoint(0.5, 0.5, z));
    EXPECT_DOUBLE_EQ(z, 5.0);
}

TEST(MeshQueryPoint, TriangleUnderAPoint)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::UnitSquareTris(), true);
    CKvMeshQuery query(mesh);
    CKvTri3d tri;
    ASSERT_TRUE(query.FindTriIncludePt(P(0.8, 0.2), tri));
    EXPECT_POINT(tri.m_pts[1], 1, 0, 0, 0.0);
    ASSERT_TRUE(query.FindTriIncludePt(P(0.5, 0.5), tri));  // on the shared edge: one of the two
    EXPECT_TRUE(tri.m_pts[1] == P(1, 0) || tri.m_pts[2] == P(0, 1));
    ASSERT_TRUE(query.FindTriIncludePt(P(1, 1), tri));  // at a corner
    const CKvTri3d before = tri;
    EXPECT_FALSE(query.FindTriIncludePt(P(1.5, 0.5), tri));
    EXPECT_FALSE(query.FindTriIncludePt(P(0.5, 0.2, 3.0), tri));  // z counts: the point is above the mesh
    EXPECT_POINT(tri.m_pts[0], before.m_pts[0].x, before.m_pts[0].y, before.m_pts[0].z, 0.0);

    // On a triangulation of random points every point inside a triangle finds that triangle.
    CKvMeshData terrain;
    std::vector<CKvPoint3d> pts;
    // Heights are dropped because the search counts z; the centroids below are taken at z = 0 and
    // must lie on the mesh.
    for (const CKvPoint3d& p : fixtures::RandomPoints(300, 12, 100.0))
        pts.push_back(P(p.x, p.y));
    ASSERT_TRUE(fixtures::Triangulate(terrain, pts));
    CKvMeshQuery q2(terrain);
    std::vector<CKvTri3d> tris;
    terrain.OutputData(tris);
    for (const CKvTri3d& t : tris) {
        // A centroid lies strictly inside its triangle, so no neighbour is an equally good answer
        // and the corners can be compared exactly.
        const CKvPoint3d c((t.m_pts[0].x + t.m_pts[1].x + t.m_pts[2].x) / 3, (t.m_pts[0].y + t.m_pts[1].y + t.m_pts[2].y) / 3, 0.0);
        ASSERT_TRUE(q2.FindTriIncludePt(c, tri));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(tri.m_pts[k], t.m_pts[k]);
    }
}

TEST(MeshQueryPolygon, CentroidsStrictlyInside)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::UnitSquareTris(), true);
    OpenQuery query(mesh);
    std::vector<_sTri*> tris{nullptr};
    EXPECT_FALSE(query.GetTrisInMapPolygon({P(0, 0), P(1, 1)}, tris));
    EXPECT_EQ(tris.size(), 1u);  // untouched
    // The lower-right triangle's centroid (2/3, 1/3) lies on this polygon's left edge x = 2/3 (as the
    // centroid is computed), so only the upper-left one (1/3, 2/3) is taken by the left half.
    const double third = (0.0 + 1.0 + 1.0) * 0.3333333333333333;
    // The call succeeds although the list ends up empty, while the polygon far from the mesh below
    // gives false. A true result therefore does not promise any triangles.
    ASSERT_TRUE(query.GetTrisInMapPolygon({P(third, -1), P(3, -1), P(3, 3), P(third, 3)}, tris));
    EXPECT_TRUE(tris.empty());
    ASSERT_TRUE(query.GetTrisInMapPolygon({P(-1, -1), P(third, -1), P(third, 3), P(-1, 3)}, tris));
    ASSERT_EQ(tris.size(), 1u);
    EXPECT_EQ(tris[0], CKvMeshInspector::Tris(mesh)[1]);
    EXPECT_FALSE(query.GetTrisInMapPolygon({P(5, 5), P(6, 5), P(6, 6)}, tris));
}

TEST(MeshQueryHit, InsideOutsideAndOnACube)
{
    CKvMeshData mesh;
    mesh.InputData(CubeTris(0, 2), true);
    CKvMeshQuery query(mesh);
    EXPECT_EQ(query.HitTestPt(P(1, 1, 1)), CKvMeshQuery::eInside);
    EXPECT_EQ(query.HitTestPt(P(0.3, 0.7, 1.9)), CKvMeshQuery::eInside);
    EXPECT_EQ(query.HitTestPt(P(5, 1, 1)), CKvMeshQuery::eOutside);
    // The centre of the top face also lies on its diagonal. A bare point has no direction of its
    // own, yet on the surface it is reported as eOnOpposite.
    EXPECT_EQ(query.HitTestPt(P(1, 1, 2)), CKvMeshQuery::eOnOpposite);
    // The top face's own corners, in its order and reversed.
    EXPECT_EQ(query.HitTestTri(P(0, 0, 2), P(2, 0, 2), P(2, 2, 2)), CKvMeshQuery::eOnSame);
    EXPECT_EQ(query.HitTestTri(P(2, 2, 2), P(2, 0, 2), P(0, 0, 2)), CKvMeshQuery::eOnOpposite);
    EXPECT_EQ(query.HitTestTri(P(0.5, 0.5, 0.5), P(1, 0.5, 0.5), P(0.5, 1, 0.7)), CKvMeshQuery::eInside);
    EXPECT_EQ(query.HitTestTri(P(0, 0, 0), P(1, 1, 1), P(2, 2, 2)), CKvMeshQuery::eNoAnswer);  // degenerate
    CKvMeshData empty;
    // Without triangles there is no inside or outside, so the answer is eNoAnswer and not
    // eOutside.
    EXPECT_EQ(CKvMeshQuery(empty).HitTestPt(P(0, 0, 0)), CKvMeshQuery::eNoAnswer);
}

TEST(MeshQueryNoOctree, SearchesFindNothing)
{
    CKvMeshData mesh;
    mesh.InputData(fixtures::UnitSquareTris(), true);
    // The octree is dropped after the input, so the triangles are still there and only the spatial
    // searches lose their index.
    CKvMeshInspector::DropOctTree(mesh);
    OpenQuery query(mesh);
    CKvTri3d tri;
    EXPECT_FALSE(query.FindTriIncludePt(P(0.8, 0.2), tri));
    double z = 0;
    EXPECT_FALSE(query.GetMapPoint(0.8, 0.2, z));
    std::vector<CKvSeg3d> pieces{CKvSeg3d()};
    // Unlike the point searches, draping reports success here; the placeholder piece is cleared,
    // so the empty list is the only sign that nothing was found.
    EXPECT_TRUE(query.GetMapPolyline({P(-1, 0.5), P(2, 0.5)}, false, pieces));
    EXPECT_TRUE(pieces.empty());
    std::vector<_sTri*> tris;
    EXPECT_FALSE(query.GetTrisInMapPolygon({P(-1, -1), P(2, -1), P(2, 2)}, tris));
    query.FindTriBySeg(P(0, 0), P(1, 1), tris);
    EXPECT_TRUE(tris.empty());
    query.FindTriByPos(P(0.5, 0.5), tris, false);
    EXPECT_TRUE(tris.empty());
    // The outline does not need the octree.
    CKvPolyLine outline;
    EXPECT_TRUE(query.GetOutline(outline));
}

}  // namespace
