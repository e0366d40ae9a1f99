// Mesh booleans: intersection segments, cutting and splitting a mesh by a closed one, merging meshes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh_fixtures.h"
#include "meshwork/mesh_boolean.h"
#include "meshwork/mesh_data.h"

using TriMesh::CKvMeshBoolean;
using TriMesh::CKvMeshData;
using TriMesh::CKvMeshInspector;
using TriMesh::CKvPoint3d;
using fixtures::P;

namespace {

// Reads the mesh back as plain triangles, in its own triangle order, so that the area, centroid
// and order checks work on coordinates.
std::vector<CKvTri3d> Tris(const CKvMeshData& m)
{
    std::vector<CKvTri3d> t;
    m.OutputData(t);
    return t;
}

// The sum does not depend on how an intersection line is chopped up or which way its pieces run,
// so each case can expect a single number. A stretch reported twice counts twice.
double Length(const std::vector<CKvSeg3d>& segs)
{
    double sum = 0.0;
    for (const CKvSeg3d& s : segs)
        sum += s.m_ptStart.Distance(s.m_ptEnd);
    return sum;
}

// Judges a triangle by its centroid in plan against the square from -half to half around the
// origin; z is ignored and a centroid on the border counts as inside. The answer speaks for the
// whole triangle only when it does not straddle the border. Corners (1,-1), (5,-5), (5,5) give a
// centroid x of 11/3, outside for half = 1.
bool Outside(const CKvTri3d& t, double half)
{
    const double cx = (t.m_pts[0].x + t.m_pts[1].x + t.m_pts[2].x) / 3;
    const double cy = (t.m_pts[0].y + t.m_pts[1].y + t.m_pts[2].y) / 3;
    return std::fabs(cx) > half || std::fabs(cy) > half;
}

}  // namespace

TEST(MeshBoolean, IntersectionSegments)
{
    struct Case {
        const char* name;
        std::vector<CKvTri3d> a, b;
        double length;  // 0: no segment
    };
    // Diagonal of the 10 x 10 plane, about 14.14. If both triangles sharing it reported it, the
    // total would be twice that.
    const double diag = 10.0 * std::sqrt(2.0);
    const std::vector<Case> cases = {
        {"boxes apart", fixtures::BoxTris(P(0, 0, 0), P(1, 1, 1)), fixtures::BoxTris(P(3, 3, 3), P(4, 4, 4)), 0},
        {"crossing planes", fixtures::PlaneTris(0), fixtures::VerticalPlaneTris(0.5), 10},
        // The crossing line runs along the horizontal plane's shared diagonal: met by both its triangles.
        {"crossing on a shared edge", fixtures::PlaneTris(0),
         {CKvTri3d(P(-5, -5, -5), P(5, 5, -5), P(5, 5, 5)), CKvTri3d(P(-5, -5, -5), P(5, 5, 5), P(-5, -5, 5))}, diag},
        // A slanted triangle on the plane x + y + z = 3 meets the box only at its corner (1,1,1).
        {"touching at a corner", fixtures::BoxTris(P(0, 0, 0), P(1, 1, 1)),
         {CKvTri3d(P(1, 1, 1), P(3, 2, -2), P(2, 3, -2))}, 0},
        {"coplanar planes", fixtures::PlaneTris(0), fixtures::PlaneTris(0, -2, -2, 8, 8), 0},
    };
    for (const Case& c : cases) {
        CKvMeshData a, b;
        a.InputData(c.a, true);
        b.InputData(c.b, true);
        // This segment is about 1.73 long, so the cases expecting 0 fail if it survives the call.
        std::vector<CKvSeg3d> segs = {CKvSeg3d(P(9, 9, 9), P(8, 8, 8))};  // replaced
        CKvMeshBoolean::IntersectWith(a, b, segs);
        EXPECT_NEAR(Length(segs), c.length, 1e-9) << c.name;
        for (size_t i = 0; i < segs.size(); ++i) {
            for (size_t j = i + 1; j < segs.size(); ++j)
                EXPECT_FALSE(CKvSeg3d::IsSameSeg(segs[i].m_ptStart, segs[i].m_ptEnd, segs[j].m_ptStart, segs[j].m_ptEnd))
                    << c.name;
        }
        // Both octrees are whole again: the meshes still answer queries over all their triangles.
        EXPECT_NE(CKvMeshInspector::OctTree(a), nullptr);
        EXPECT_NE(CKvMeshInspector::OctTree(b), nullptr);
    }
}

TEST(MeshBoolean, CutAndSplitAPlaneByABox)
{
    // CutMesh changes the plane in place, so each pass builds fresh meshes.
    for (bool keepOutside : {true, false}) {
        CKvMeshData box, plane;
        box.InputData(fixtures::BoxTris(P(-1, -1, -1), P(1, 1, 1)), true);
        plane.InputData(fixtures::PlaneTris(0), true);
        std::vector<CKvSeg3d> segs;
        ASSERT_TRUE(CKvMeshBoolean::CutMesh(box, plane, segs, keepOutside));
        EXPECT_FALSE(segs.empty());
        const std::vector<CKvTri3d> left = Tris(plane);
        // The box meets z = 0 in a 2 x 2 square: 4 of the plane's 100 lie inside and 96 outside.
        // PlanArea is signed, so a piece with flipped winding would lower the sum.
        EXPECT_NEAR(fixtures::PlanArea(left), keepOutside ? 96.0 : 4.0, 1e-9);
        for (const CKvTri3d& t : left)
            EXPECT_EQ(Outside(t, 1.0), keepOutside);
    }

    CKvMeshData box, plane;
    box.InputData(fixtures::BoxTris(P(-1, -1, -1), P(1, 1, 1)), true);
    plane.InputData(fixtures::PlaneTris(0), true);
    std::vector<CKvSeg3d> segs;
    std::vector<CKvTri3d> outside, inside;
    ASSERT_TRUE(CKvMeshBoolean::SplitMesh(box, plane, segs, outside, inside));
    EXPECT_NEAR(fixtures::PlanArea(outside), 96.0, 1e-9);
    EXPECT_NEAR(fixtures::PlanArea(inside), 4.0, 1e-9);
    // The plane keeps every triangle; the lists run from its last triangle to its first.
    const std::vector<CKvTri3d> all = Tris(plane);
    EXPECT_NEAR(fixtures::PlanArea(all), 100.0, 1e-9);
    std::vector<CKvTri3d> expectOut;
    // The test runs before the decrement, so the body sees size - 1 down to 0 and an empty list is
    // skipped, although i is unsigned.
    for (size_t i = all.size(); i-- > 0;) {
        if (Outside(all[i], 1.0))
            expectOut.push_back(all[i]);
    }
    // Stops the test on a size mismatch, which keeps expectOut[i] in range below.
    ASSERT_EQ(outside.size(), expectOut.size());
    // Comparing corner by corner pins both the order of the triangles and the corner each one
    // starts from.
    for (size_t i = 0; i < outside.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(outside[i].m_pts[k] == expectOut[i].m_pts[k]);
    }
}

TEST(MeshBoolean, MeshesThatDoNotCutAndPrecomputedSegments)
{
    CKvMeshData box, plane;
    box.InputData(fixtures::BoxTris(P(-1, -1, 9), P(1, 1, 11)), true);
    plane.InputData(fixtures::PlaneTris(0), true);
    std::vector<CKvSeg3d> segs;
    // One placeholder in each list shows that a failed split neither clears nor fills them.
    std::vector<CKvTri3d> outside = {CKvTri3d()}, inside = {CKvTri3d()};
    EXPECT_FALSE(CKvMeshBoolean::CutMesh(box, plane, segs, true));
    EXPECT_FALSE(CKvMeshBoolean::SplitMesh(box, plane, segs, outside, inside));
    EXPECT_EQ(outside.size(), 1u);
    EXPECT_EQ(inside.size(), 1u);
    EXPECT_EQ(plane.TriNum(), 2u);

    // Given segments skip the intersection: the plane is split along them and classified though the box
    // does not reach it.
    segs = {CKvSeg3d(P(0, -5, 0), P(0, 5, 0))};
    ASSERT_TRUE(CKvMeshBoolean::CutMesh(box, plane, segs, true));
    EXPECT_GT(plane.TriNum(), 2u);
    // The whole plane lies outside the box, so keeping the outside drops nothing and the area
    // stays 10 x 10.
    EXPECT_NEAR(fixtures::PlanArea(Tris(plane)), 100.0, 1e-9);
}

TEST(MeshBoolean, UniteSharesVertices)
{
    CKvMeshData a, b;
    std::vector<CKvTri3d> right = fixtures::UnitSquareTris();
    for (CKvTri3d& t : right) {
        for (CKvPoint3d& p : t.m_pts)
            p.x += 1.0;
    }
    a.InputData(right, true);
    b.InputData(fixtures::UnitSquareTris(), true);
    // The first mesh is added to the second and stays unchanged itself. The squares touch along x
    // = 1, so 4 + 4 corners less the 2 shared ones leave 6 vertices.
    CKvMeshBoolean::UniteMesh(a, b);
    EXPECT_EQ(b.TriNum(), 4u);
    EXPECT_EQ(CKvMeshInspector::Vertices(b).size(), 6u);
    EXPECT_EQ(a.TriNum(), 2u);
    EXPECT_NEAR(fixtures::PlanArea(Tris(b)), 2.0, 1e-12);
}
