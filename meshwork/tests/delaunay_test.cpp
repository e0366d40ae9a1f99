// Delaunay triangulation: small cases, the empty-circumcircle property, merging, order rules on
// cocircular grids, repeated calls, skipped points and the step limit of the point location.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "delaunay_reference.h"
#include "mesh_fixtures.h"
#include "meshwork/delaunay.h"
#include "meshwork/mesh_data.h"
#include "point_expect.h"

using TriMesh::CKvDelaunay;
using TriMesh::CKvDelaunayInspector;
using TriMesh::CKvMeshData;
using TriMesh::CKvMeshInspector;
using TriMesh::CKvPoint3d;
using fixtures::P;

namespace {

std::vector<std::vector<int>> ToVectors(const std::vector<std::array<int, 3>>& tris)
{
    std::vector<std::vector<int>> out;
    for (const std::array<int, 3>& t : tris)
        out.push_back({t[0], t[1], t[2]});
    return out;
}

std::vector<std::vector<int>> ReferenceTriples(const std::vector<CKvPoint3d>& pts)
{
    reference::PlainDelaunay ref;
    for (const CKvPoint3d& p : pts)
        ref.AddVertex(p);
    std::vector<std::array<int, 3>> tris;
    ref.Delaunay(tris);
    return ToVectors(tris);
}

enum class Locate { Fast, FastAhead, Plain, PlainLimited };

std::vector<std::vector<int>> LibraryTriples(const std::vector<CKvPoint3d>& pts, Locate how, CKvMeshData& mesh)
{
    CKvDelaunay d(mesh);
    CKvDelaunayInspector::SetPlainWalk(d, how != Locate::Fast && how != Locate::FastAhead);
    if (how == Locate::FastAhead)
        CKvDelaunayInspector::SetRunAheadMin(d, 0);  // as for a large input
    if (how == Locate::PlainLimited)
        CKvDelaunayInspector::SetWalkLimit(d, 1);
    for (const CKvPoint3d& p : pts)
        d.AddVertex(p);
    d.Delaunay();
    return CKvMeshInspector::IndexTriples(mesh);
}

/// Largest violation of the empty-circumcircle property: for every triangle and every vertex, how far
/// (relative to the circle's radius) the vertex lies inside the circumcircle. Done in long double.
double WorstCircleViolation(const CKvMeshData& mesh)
{
    std::vector<CKvTri3d> tris;
    mesh.OutputData(tris);
    std::vector<CKvPoint3d> verts;
    for (const TriMesh::_sVertex* v : CKvMeshInspector::Vertices(mesh)) {
        if (!v->m_vecTri.empty())
            verts.push_back(v->m_pt);
    }
    double worst = 0.0;
    for (const CKvTri3d& t : tris) {
        const long double ax = t.m_pts[0].x, ay = t.m_pts[0].y;
        const long double bx = t.m_pts[1].x, by = t.m_pts[1].y;
        const long double cx = t.m_pts[2].x, cy = t.m_pts[2].y;
        const long double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        const long double ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
                                (cx * cx + cy * cy) * (ay - by)) / d;
        const long double uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
                                (cx * cx + cy * cy) * (bx - ax)) / d;
        const long double r = std::sqrt((ax - ux) * (ax - ux) + (ay - uy) * (ay - uy));
        for (const CKvPoint3d& v : verts) {
            const long double dist = std::sqrt((v.x - ux) * (v.x - ux) + (v.y - uy) * (v.y - uy));
            worst = std::max(worst, static_cast<double>((r - dist) / r));
        }
    }
    return worst;
}

TEST(DelaunaySmall, ThreePointsRunCounterClockwise)
{
    struct Case
    {
        std::vector<CKvPoint3d> pts;
        bool ok;
        std::vector<std::vector<int>> want;
    };
    const Case cases[] = {
        {{P(0, 0), P(1, 0), P(0, 1)}, true, {{0, 1, 2}}},
        {{P(0, 0), P(0, 1), P(1, 0)}, true, {{2, 1, 0}}},  // given clockwise: stored reversed
        {{P(0, 0), P(1, 1), P(2, 2)}, false, {}},          // collinear
        {{P(0, 0), P(1, 0)}, false, {}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        CKvMeshData mesh;
        EXPECT_EQ(fixtures::Triangulate(mesh, c.pts), c.ok);
        EXPECT_EQ(CKvMeshInspector::IndexTriples(mesh), c.want);
        EXPECT_EQ(CKvMeshInspector::Check(mesh), "");
        EXPECT_EQ(CKvMeshInspector::Vertices(mesh).size(), c.pts.size());  // no super triangle for three
    }
}

TEST(DelaunaySmall, SquareGivesTheDiagonalOfTheOrderRules)
{
    // The walk, the conflict search and the fan order pick the diagonal (1,0)-(0,1) for this input order.
    CKvMeshData mesh;
    ASSERT_TRUE(fixtures::Triangulate(mesh, {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}));
    EXPECT_EQ(CKvMeshInspector::IndexTriples(mesh), (std::vector<std::vector<int>>{{0, 1, 3}, {1, 2, 3}}));
    // The three super corners stay in the vertex list without triangles.
    const auto& verts = CKvMeshInspector::Vertices(mesh);
    ASSERT_EQ(verts.size(), 7u);
    for (size_t i = 4; i < 7; ++i)
        EXPECT_TRUE(verts[i]->m_vecTri.empty());
    // Super corners (cx - 2s, cy - s), (cx, cy + 2s), (cx + 2s, cy - s) around the centre (0.5, 0.5), s = 1.
    EXPECT_POINT(verts[4]->m_pt, -1.5, -0.5, 0, 1e-12);
    EXPECT_POINT(verts[5]->m_pt, 0.5, 2.5, 0, 1e-12);
    EXPECT_POINT(verts[6]->m_pt, 2.5, -0.5, 0, 1e-12);
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");
    EXPECT_NE(CKvMeshInspector::OctTree(mesh), nullptr);
}

TEST(DelaunayMerge, PointsWithinOneCentimetreShareAVertex)
{
    CKvMeshData mesh;
    CKvDelaunay d(mesh);
    EXPECT_EQ(d.AddVertex(P(0, 0, 5)), 0);
    EXPECT_EQ(d.AddVertex(P(0.005, 0.008, 9)), 0);
    EXPECT_EQ(d.AddVertex(P(0.0101, 0, 1)), 1);  // beyond 0.01 in x
    EXPECT_EQ(d.AddVertex(P(0.02, 0.005, 2)), 1);  // nearer the later vertex: the last match wins
    EXPECT_EQ(d.MergedNum(), 2);
    EXPECT_POINT(CKvMeshInspector::Vertices(mesh)[0]->m_pt, 0, 0, 5, 0.0);
    EXPECT_EQ(CKvMeshInspector::Vertices(mesh).size(), 2u);
}

TEST(DelaunayMerge, RandomPointsWithNearDuplicates)
{
    std::vector<CKvPoint3d> pts = fixtures::RandomPoints(400, 7, 100.0);
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> jitter(-0.009, 0.009);
    const size_t base = pts.size();
    for (size_t i = 0; i < base; i += 4)
        pts.push_back(P(pts[i].x + jitter(gen), pts[i].y + jitter(gen), 99.0));
    CKvMeshData mesh;
    CKvDelaunay d(mesh);
    for (const CKvPoint3d& p : pts)
        d.AddVertex(p);
    ASSERT_TRUE(d.Delaunay());
    EXPECT_EQ(d.MergedNum(), static_cast<int>(pts.size() - base));
    EXPECT_EQ(CKvMeshInspector::Vertices(mesh).size(), base + 3);
    for (const TriMesh::_sVertex* v : CKvMeshInspector::Vertices(mesh))
        EXPECT_NE(v->m_pt.z, 99.0);  // merged points keep the first point's height
}

TEST(DelaunayMerge, IndexAnswersAsTheListScanWhileItGrows)
{
    // Enough cells that the merge index widens its tables several times; near duplicates (of recent and of
    // older points) on and just beyond the merge distance, and points on cell borders, all answered as a
    // scan of the list would.
    std::vector<CKvPoint3d> pts = fixtures::RandomPoints(3000, 21, 60.0);
    std::mt19937 gen(23);
    std::uniform_int_distribution<size_t> pick(0, pts.size() - 1);
    for (int k = 0; k < 1500; ++k) {
        const CKvPoint3d q = k % 5 == 0 ? pts.back() : pts[pick(gen)];  // some of the points just added
        const double d = (k % 3 == 0) ? 0.01 : (k % 3 == 1 ? 0.0100001 : 0.004);
        pts.push_back(P(q.x + d, q.y - d, 7.0));
    }
    for (int k = 0; k < 200; ++k)
        pts.push_back(P(0.2 * k, 0.4 * (k % 7), 1.0));
    CKvMeshData mesh;
    CKvDelaunay d(mesh);
    int merged = 0;
    for (const CKvPoint3d& p : pts) {
        const int want = mesh.GetVertexIndex2D(p);
        const int got = d.AddVertex(p);
        if (want >= 0) {
            ++merged;
            EXPECT_EQ(got, want);
        } else {
            EXPECT_EQ(got, static_cast<int>(CKvMeshInspector::Vertices(mesh).size()) - 1);
        }
    }
    EXPECT_EQ(d.MergedNum(), merged);
    EXPECT_GT(merged, 500);
}

TEST(DelaunayProperty, RandomPointsHaveEmptyCircumcircles)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::vector<CKvPoint3d> pts = fixtures::RandomPoints(1500, seed);
        CKvMeshData mesh;
        CKvDelaunay d(mesh);
        for (const CKvPoint3d& p : pts)
            d.AddVertex(p);
        ASSERT_TRUE(d.Delaunay());
        EXPECT_EQ(d.SkippedNum(), 0);
        EXPECT_EQ(d.MergedNum(), 0);
        EXPECT_LT(WorstCircleViolation(mesh), 1e-9);
        std::vector<CKvTri3d> tris;
        mesh.OutputData(tris);
        EXPECT_EQ(fixtures::CheckPlanTriangulation(tris), "");
        // Nearly 2n triangles: only thin triangles along the hull can be lost to the super triangle.
        EXPECT_GT(tris.size(), 2 * pts.size() - 60);
        EXPECT_LE(tris.size(), 2 * pts.size());
        EXPECT_EQ(CKvMeshInspector::Check(mesh), "");
    }
}

TEST(DelaunayOrder, GridsMatchThePlainWalkAndThePlainTriangulator)
{
    std::vector<std::vector<CKvPoint3d>> sets = {fixtures::GridPoints(2), fixtures::GridPoints(3),
                                                 fixtures::GridPoints(6), fixtures::GridPoints(11, 2.5, -3, 7)};
    // The same lattice in shuffled order puts points on edges of the current triangulation, where the
    // choice between the two triangles sharing the edge is the walk's.
    std::vector<CKvPoint3d> shuffled = fixtures::GridPoints(9);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    sets.push_back(shuffled);
    sets.push_back(fixtures::RandomPoints(300, 9));
    for (const std::vector<CKvPoint3d>& pts : sets) {
        CKvMeshData fast, plain;
        const auto want = ReferenceTriples(pts);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(LibraryTriples(pts, Locate::Fast, fast), want);
        EXPECT_EQ(LibraryTriples(pts, Locate::Plain, plain), want);
        EXPECT_EQ(CKvMeshInspector::Check(fast), "");
        std::vector<CKvTri3d> tris;
        fast.OutputData(tris);
        EXPECT_EQ(fixtures::CheckPlanTriangulation(tris), "");
    }
}

TEST(DelaunayOrder, SurveyLinesInWalkedAndShuffledOrder)
{
    // Lines 1 m apart walked back and forth with a point about every metre, jittered, far from the
    // origin; then the same points shuffled, where each point lands far from the last one inserted.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> jitter(-0.35, 0.35);
    std::vector<CKvPoint3d> walked;
    const int side = 40;
    for (int row = 0; row < side; ++row) {
        for (int k = 0; k < side; ++k) {
            const int col = row % 2 == 0 ? k : side - 1 - k;
            walked.emplace_back(512000.0 + col + jitter(gen), 3345000.0 + row + jitter(gen), 0.1 * col);
        }
    }
    std::vector<CKvPoint3d> shuffled = walked;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(13));
    for (const std::vector<CKvPoint3d>* pts : {&walked, &shuffled}) {
        SCOPED_TRACE(pts == &walked ? "walked" : "shuffled");
        CKvMeshData fast, plain;
        const auto want = ReferenceTriples(*pts);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(LibraryTriples(*pts, Locate::Fast, fast), want);
        EXPECT_EQ(LibraryTriples(*pts, Locate::Plain, plain), want);
        EXPECT_EQ(CKvMeshInspector::Check(fast), "");
        CKvMeshData ahead;
        EXPECT_EQ(LibraryTriples(*pts, Locate::FastAhead, ahead), want);
    }
}

TEST(DelaunayOrder, LocationsRunAheadGiveTheSameTriangles)
{
    // Enough points for the run-ahead to be judged over several windows: in walked order it stops paying
    // and is tried again now and then, in shuffled order it keeps running.
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> jitter(-0.35, 0.35);
    std::vector<CKvPoint3d> walked;
    const int side = 130;
    for (int row = 0; row < side; ++row) {
        for (int k = 0; k < side; ++k) {
            const int col = row % 2 == 0 ? k : side - 1 - k;
            walked.emplace_back(512000.0 + col + jitter(gen), 3345000.0 + row + jitter(gen), 0.1 * row);
        }
    }
    std::vector<CKvPoint3d> shuffled = walked;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(19));
    for (const std::vector<CKvPoint3d>* pts : {&walked, &shuffled}) {
        SCOPED_TRACE(pts == &walked ? "walked" : "shuffled");
        CKvMeshData fast, ahead;
        const auto want = LibraryTriples(*pts, Locate::Fast, fast);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(LibraryTriples(*pts, Locate::FastAhead, ahead), want);
        EXPECT_EQ(CKvMeshInspector::Check(ahead), "");
    }
}

TEST(DelaunayOrder, GridCoversItsSquare)
{
    // A lattice keeps every cell: the triangles cover the square exactly, two per cell.
    CKvMeshData mesh;
    ASSERT_TRUE(fixtures::Triangulate(mesh, fixtures::GridPoints(8)));
    std::vector<CKvTri3d> tris;
    mesh.OutputData(tris);
    EXPECT_EQ(tris.size(), 2u * 7 * 7);
    EXPECT_NEAR(fixtures::PlanArea(tris), 49.0, 1e-9);
}

TEST(DelaunayLocate, StepLimitFallsBackToAScan)
{
    // With a limit of one step nearly every location ends in the scan of the triangle list. Off the
    // lattice a point lies strictly inside one triangle, so the result is the same; on the lattice the
    // scan may pick the other triangle of an edge, and the result must still be a Delaunay triangulation.
    const std::vector<CKvPoint3d> random = fixtures::RandomPoints(400, 21);
    CKvMeshData a, b;
    EXPECT_EQ(LibraryTriples(random, Locate::PlainLimited, a), LibraryTriples(random, Locate::Fast, b));

    std::vector<CKvPoint3d> grid = fixtures::GridPoints(9);
    std::shuffle(grid.begin(), grid.end(), std::mt19937(3));
    CKvMeshData mesh;
    LibraryTriples(grid, Locate::PlainLimited, mesh);
    std::vector<CKvTri3d> tris;
    mesh.OutputData(tris);
    EXPECT_EQ(tris.size(), 2u * 8 * 8);
    EXPECT_NEAR(fixtures::PlanArea(tris), 64.0, 1e-9);
    EXPECT_EQ(fixtures::CheckPlanTriangulation(tris), "");
    EXPECT_LT(WorstCircleViolation(mesh), 1e-9);
}

TEST(DelaunayCoordinates, SurveyCoordinatesGiveTheSameTriangles)
{
    const std::vector<CKvPoint3d> near = fixtures::RandomPoints(300, 4);
    std::vector<CKvPoint3d> far;
    for (const CKvPoint3d& p : near)
        far.push_back(P(p.x + 500000.0, p.y + 3000000.0, p.z));
    CKvMeshData a, b;
    ASSERT_TRUE(fixtures::Triangulate(a, near));
    ASSERT_TRUE(fixtures::Triangulate(b, far));
    EXPECT_EQ(CKvMeshInspector::IndexTriples(a), CKvMeshInspector::IndexTriples(b));
    const auto& verts = CKvMeshInspector::Vertices(b);
    for (size_t i = 0; i < far.size(); ++i)
        EXPECT_POINT(verts[i]->m_pt, far[i].x, far[i].y, far[i].z, 1e-9);
}

TEST(DelaunayRepeat, SecondCallTriangulatesTheSamePoints)
{
    const std::vector<CKvPoint3d> pts = fixtures::RandomPoints(200, 8);
    CKvMeshData mesh;
    CKvDelaunay d(mesh);
    for (const CKvPoint3d& p : pts)
        d.AddVertex(p);
    ASSERT_TRUE(d.Delaunay());
    std::vector<CKvTri3d> first, second;
    mesh.OutputData(first);
    const CKvPoint3d min1 = CKvMeshInspector::ExtentMin(mesh);
    ASSERT_TRUE(d.Delaunay());
    mesh.OutputData(second);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(first[i].m_pts[k], second[i].m_pts[k]);
    }
    // The old super corners are gone: still n + 3 vertices, and the extent is that of the first call.
    EXPECT_EQ(CKvMeshInspector::Vertices(mesh).size(), pts.size() + 3);
    EXPECT_POINT(CKvMeshInspector::ExtentMin(mesh), min1.x, min1.y, min1.z, 1e-9);
    EXPECT_EQ(d.SkippedNum(), 0);
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");

    // Points added after a call join the next one.
    d.AddVertex(P(500, 500, 1));
    ASSERT_TRUE(d.Delaunay());
    EXPECT_EQ(CKvMeshInspector::Vertices(mesh).size(), pts.size() + 4);
    EXPECT_EQ(d.SkippedNum(), 0);
}

TEST(DelaunaySkipped, PointsLeftOutAreCounted)
{
    // Two triangles with the same plan corners at different heights: the second copies of (0,0) and
    // (1,0) cannot join a plan triangulation.
    CKvMeshData mesh;
    mesh.InputData({CKvTri3d(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)), CKvTri3d(P(0, 0, 5), P(1, 0, 5), P(1, 1, 5))}, true);
    CKvDelaunay d(mesh);
    ASSERT_TRUE(d.Delaunay());
    EXPECT_EQ(d.SkippedNum(), 2);
    EXPECT_EQ(mesh.TriNum(), 2u);
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "");

    // Collinear points: nothing to triangulate, all of them left out.
    CKvMeshData line;
    CKvDelaunay d2(line);
    for (int i = 0; i < 5; ++i)
        d2.AddVertex(P(i, 2 * i));
    EXPECT_FALSE(d2.Delaunay());
    EXPECT_EQ(d2.SkippedNum(), 5);
    EXPECT_EQ(line.TriNum(), 0u);
}

}  // namespace
