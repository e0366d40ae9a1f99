// Mesh simplification: one table of small meshes, each built for one rule (a repeated corner, a short
// interior edge with and without constraint segments, a refused fold-over, needle splits with and without a
// neighbour and over a neighbour that is already being replaced, tolerance 0), plus the decision of a
// needle whose apex move would fold a triangle over and a mesh without triangles. Every result must be a
// consistent mesh whose octree holds its triangles and whose triangles neither fold nor overlap.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <ostream>
#include <vector>

#include "mesh_fixtures.h"
#include "meshwork/mesh_data.h"
#include "meshwork/segment.h"

namespace {

using fixtures::P;
using TriMesh::CKvMeshData;
using TriMesh::CKvMeshInspector;
using TriMesh::CKvPoint3d;
using Tris = std::vector<CKvTri3d>;
using Segs = std::vector<CKvSeg3d>;

// A hexagon of radius 2 with the short horizontal edge U-V (length 0.1) inside it; U-V-O1 comes first.
const CKvPoint3d kU = P(-0.05, 0), kV = P(0.05, 0);
const CKvPoint3d kO[6] = {P(2, 0), P(1, 1.732), P(-1, 1.732), P(-2, 0), P(-1, -1.732), P(1, -1.732)};

Tris Hexagon()
{
    return {CKvTri3d(kU, kV, kO[1]),    CKvTri3d(kV, kO[0], kO[1]), CKvTri3d(kV, kO[5], kO[0]),
            CKvTri3d(kV, kO[4], kO[5]), CKvTri3d(kU, kO[4], kV),    CKvTri3d(kU, kO[3], kO[4]),
            CKvTri3d(kU, kO[2], kO[3]), CKvTri3d(kU, kO[1], kO[2])};
}

// A flat first triangle U-V-Z on the x axis. V lies nearer to Z, so V into U is tried first, but it would
// turn V-A-B over (the line A-B passes between U and V); U into V is allowed.
Tris FlatFan()
{
    const CKvPoint3d u = P(0, 0), v = P(1, 0), z = P(3, 0), a = P(0.6, -0.5), b = P(0.9, -2), t = P(1.5, 2),
                     l = P(-1, 0.5);
    return {CKvTri3d(u, v, z), CKvTri3d(v, u, a), CKvTri3d(v, a, b), CKvTri3d(z, v, b),
            CKvTri3d(u, z, t), CKvTri3d(u, t, l), CKvTri3d(u, l, a)};
}

// The needle A-B-C (C 0.05 above the middle of A-B) under a peak T, with or without the neighbour B-A-W.
Tris Needle(bool withNeighbour)
{
    const CKvPoint3d a = P(0, 0), b = P(4, 0), c = P(2, 0.05), t = P(2, 2), w = P(2, -2);
    Tris tris{CKvTri3d(a, b, c), CKvTri3d(a, c, t), CKvTri3d(c, b, t)};
    if (withNeighbour)
        tris.emplace_back(b, a, w);
    return tris;
}

// Two needles in a row: A-Q-B (B 0.05 above A-Q, on the boundary) comes first and moves B onto A-Q; the
// second, A-B-C, then finds only that triangle across A-B, already marked for deletion.
Tris NeedleOverMarked()
{
    const CKvPoint3d a = P(0, 0), q = P(8, 0), b = P(4, 0.05), c = P(2, 0.075), t = P(4, 3);
    return {CKvTri3d(a, q, b), CKvTri3d(a, b, c), CKvTri3d(a, c, t), CKvTri3d(c, b, t), CKvTri3d(b, q, t)};
}

struct SimplifyCase {
    const char* name;
    Tris tris;
    Segs segments;
    double tolerance;
    size_t triangles;
    size_t vertices;
    std::vector<CKvPoint3d> present;
    std::vector<CKvPoint3d> absent;
};

void PrintTo(const SimplifyCase& c, std::ostream* os)
{
    *os << c.name;
}

bool HasVertex(const CKvMeshData& mesh, const CKvPoint3d& p)
{
    return mesh.GetVertexIndex(p) >= 0;
}

class SimplifyTable : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(SimplifyTable, GivesAConsistentMeshWithoutFolds)
{
    const SimplifyCase& c = GetParam();
    CKvMeshData mesh;
    mesh.InputData(c.tris, true);
    Tris before;
    mesh.OutputData(before);
    mesh.Simplify(c.segments, c.tolerance);

    Tris after;
    mesh.OutputData(after);
    EXPECT_EQ(after.size(), c.triangles) << c.name;
    EXPECT_EQ(CKvMeshInspector::Vertices(mesh).size(), c.vertices) << c.name;
    EXPECT_EQ(CKvMeshInspector::Check(mesh), "") << c.name;
    EXPECT_NE(CKvMeshInspector::OctTree(mesh), nullptr) << c.name;
    EXPECT_EQ(fixtures::CheckPlanTriangulation(after), "") << c.name;
    // Every case keeps its outline: the covered area stays.
    EXPECT_NEAR(fixtures::PlanArea(after), fixtures::PlanArea(before), 1e-9) << c.name;
    for (const CKvPoint3d& p : c.present)
        EXPECT_TRUE(HasVertex(mesh, p)) << c.name << ": missing " << p.x << ", " << p.y;
    for (const CKvPoint3d& p : c.absent)
        EXPECT_FALSE(HasVertex(mesh, p)) << c.name << ": still has " << p.x << ", " << p.y;
    // The octree finds what the lists hold.
    if (!after.empty()) {
        CKvPoint3d a, b, d;
        ASSERT_TRUE(mesh.GetTriPts(0, a, b, d));
    }
}

Tris SquareWithRepeatedCorner()
{
    Tris tris = fixtures::UnitSquareTris();
    tris.emplace_back(P(0, 0), P(1, 0), P(1, 0));
    return tris;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimplifyTable,
    ::testing::Values(
        SimplifyCase{"repeated corner", SquareWithRepeatedCorner(), {}, 0.01, 2, 4, {P(0, 0), P(1, 1)}, {}},
        // V lies nearer to U-V-O1's opposite corner O1: V is merged into U.
        SimplifyCase{"short interior edge", Hexagon(), {}, 0.2, 6, 7, {kU}, {kV}},
        SimplifyCase{"short edge inside one segment", Hexagon(), {CKvSeg3d(P(-1, 0), P(1, 0))}, 0.2, 6, 7, {kU}, {kV}},
        SimplifyCase{"nearer end constrained", Hexagon(), {CKvSeg3d(P(0.05, -5), P(0.05, 5))}, 0.2, 6, 7, {kV}, {kU}},
        SimplifyCase{"both ends at segment ends", Hexagon(), {CKvSeg3d(kU, kO[3]), CKvSeg3d(kO[0], kV)}, 0.2, 8, 8,
                     {kU, kV}, {}},
        SimplifyCase{"tolerance 0 leaves a sound mesh", Hexagon(), {}, 0.0, 8, 8, {kU, kV}, {}},
        // Flat triangle, tolerance 0: V into U is refused, U into V is made.
        SimplifyCase{"refused fold-over", FlatFan(), {}, 0.0, 5, 6, {P(1, 0)}, {P(0, 0)}},
        SimplifyCase{"needle with a neighbour", Needle(true), {}, 0.1, 4, 5, {P(2, 0)}, {P(2, 0.05)}},
        SimplifyCase{"needle on the boundary", Needle(false), {}, 0.1, 2, 4, {P(2, 0)}, {P(2, 0.05)}},
        SimplifyCase{"needle over a marked neighbour", NeedleOverMarked(), {}, 0.1, 4, 5, {P(4, 0), P(2, 0.075)},
                     {P(4, 0.05)}}));

TEST(Simplify, MergedVertexHandsItsTrianglesToTheKeptOne)
{
    CKvMeshData mesh;
    mesh.InputData(Hexagon(), true);
    mesh.Simplify({}, 0.2);
    // U now carries the fan that V had: O5, O0, O1 and O4 are its neighbours besides its own.
    const int u = mesh.GetVertexIndex(kU);
    ASSERT_GE(u, 0);
    EXPECT_EQ(CKvMeshInspector::Vertices(mesh)[static_cast<size_t>(u)]->m_vecTri.size(), 6u);
}

TEST(Simplify, ApexMoveThatWouldFoldATriangleIsNotDecided)
{
    // C-B-Y lies beyond B in the narrow angle opposite A-B-C: moving C down onto A-B turns it over.
    const CKvPoint3d a = P(0, 0), b = P(4, 0), c = P(2, 0.08), t = P(3, 2);
    for (const bool folds : {true, false}) {
        const CKvPoint3d y = folds ? P(6, -0.04) : P(6, 1);
        CKvMeshData mesh;
        mesh.InputData({CKvTri3d(a, b, c), CKvTri3d(c, b, y), CKvTri3d(a, c, t), CKvTri3d(c, y, t)}, true);
        int code = 0;
        CKvPoint3d point;
        const bool decided =
            CKvMeshInspector::GetSimplifyType(mesh, CKvMeshInspector::Tris(mesh)[0], {}, 0.1, code, point);
        EXPECT_EQ(decided, !folds);
        if (!folds) {
            EXPECT_EQ(code, 222);
            EXPECT_NEAR(point.x, 2.0, 1e-9);
            EXPECT_NEAR(point.y, 0.0, 1e-9);
        }
        mesh.Simplify({}, 0.1);
        Tris after;
        mesh.OutputData(after);
        EXPECT_EQ(fixtures::CheckPlanTriangulation(after), "") << folds;
        EXPECT_EQ(CKvMeshInspector::Check(mesh), "") << folds;
        EXPECT_EQ(mesh.GetVertexIndex(c) >= 0, folds);
    }
}

TEST(Simplify, MeshWithoutTrianglesLosesItsVertices)
{
    CKvMeshData mesh;
    CKvMeshInspector::AppendVertex(mesh, P(1, 2, 3));
    CKvMeshInspector::AppendVertex(mesh, P(4, 5, 6));
    mesh.Simplify({}, 1.0);
    EXPECT_TRUE(CKvMeshInspector::Vertices(mesh).empty());
    EXPECT_EQ(CKvMeshInspector::OctTree(mesh), nullptr);
    EXPECT_EQ(mesh.TriNum(), 0u);
}

TEST(Simplify, RandomSurveyStaysAFoldFreeTriangulation)
{
    // Triangulated surveys on a sloping plane with clusters of near-duplicate points and thin hull
    // triangles: whatever the passes remove, what remains is consistent and never folds or overlaps. (On a
    // plane a reversed normal is exactly a plan fold; on a curved surface a steep sliver can fold in plan
    // while its normal, mostly horizontal, does not reverse.)
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::vector<CKvPoint3d> pts = fixtures::RandomPoints(200, seed, 100.0, 0.02);
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> jitter(-0.4, 0.4);
        for (int i = 0; i < 120; ++i) {
            const CKvPoint3d& p = pts[static_cast<size_t>(i % 60)];
            pts.push_back(P(p.x + jitter(gen), p.y + jitter(gen)));
        }
        for (CKvPoint3d& p : pts)
            p.z = 20.0 + 0.1 * p.x - 0.05 * p.y;
        CKvMeshData mesh;
        ASSERT_TRUE(fixtures::Triangulate(mesh, pts));
        const size_t start = mesh.TriNum();
        for (const double tol : {0.0, 0.1, 0.5, 1.5}) {
            mesh.Simplify({}, tol);
            Tris after;
            mesh.OutputData(after);
            ASSERT_EQ(fixtures::CheckPlanTriangulation(after), "") << seed << " " << tol;
            ASSERT_EQ(CKvMeshInspector::Check(mesh), "") << seed << " " << tol;
        }
        EXPECT_LT(mesh.TriNum(), start);
    }
}

}  // namespace
