// Solid booleans of closed boxes: overlapping, apart, nested and empty; closedness and exact volumes;
// repeated calls; copies sharing the solids.

#include <gtest/gtest.h>

#include <vector>

#include "mesh_fixtures.h"
#include "meshwork/mesh_data.h"
#include "meshwork/solid_boolean.h"

using TriMesh::CKvMeshData;
using TriMesh::CKvPoint3d;
using TriMesh::CKvSolidBoolean;
using fixtures::P;

namespace {

// Runs union, intersection and both differences on pairs of boxes and judges the results mainly by
// enclosed volume and closedness, so the table does not depend on how the faces are cut into
// triangles. The four operations run in a fixed order on one object, which lets a later call
// reveal state left by an earlier one. The repeat and copy tests instead compare triangle lists,
// since equal input must give the same list again. They also check that the caller's meshes stay
// unchanged and that a copy works after its source is destroyed.
struct Results
{
    std::vector<CKvTri3d> uni, inter, aMinusB, bMinusA;
};

// Every operation must return 1 even when its result is empty, as for the intersection of boxes
// that lie apart. The checks are EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value.
Results RunAll(CKvSolidBoolean& s)
{
    Results r;
    EXPECT_EQ(s.Union_A_And_B(r.uni), 1);
    EXPECT_EQ(s.Intersect_A_And_B(r.inter), 1);
    EXPECT_EQ(s.Diference_A_And_B(r.aMinusB), 1);
    EXPECT_EQ(s.Diference_B_And_A(r.bMinusA), 1);
    return r;
}

void ExpectVolumes(const Results& r, double uni, double inter, double ab, double ba, const char* name)
{
    const struct {
        const char* what;
        // Refers to the vectors inside r, so nothing is copied; r outlives this array.
        const std::vector<CKvTri3d>& tris;
        double volume;
    } parts[] = {{"union", r.uni, uni}, {"intersection", r.inter, inter}, {"A-B", r.aMinusB, ab}, {"B-A", r.bMinusA, ba}};
    for (const auto& p : parts) {
        EXPECT_NEAR(fixtures::Volume(p.tris), p.volume, 1e-9) << name << " " << p.what;
        EXPECT_EQ(fixtures::CheckClosed(p.tris), "") << name << " " << p.what;
        // An expected volume of exactly 0.0 means no triangles at all. Flat leftovers enclosing
        // nothing would pass the volume check, so emptiness is tested separately; pass a literal
        // zero, not a computed near-zero.
        EXPECT_EQ(p.tris.empty(), p.volume == 0.0) << name << " " << p.what;
    }
}

// Sensitive to order: the same surface with its triangles listed differently, or with a triangle
// starting at another corner, counts as different.
bool SameTris(const std::vector<CKvTri3d>& a, const std::vector<CKvTri3d>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            if (!(a[i].m_pts[k] == b[i].m_pts[k]))
                return false;
        }
    }
    return true;
}

}  // namespace

TEST(SolidBoolean, BoxesOverlappingApartNestedAndEmpty)
{
    const std::vector<CKvTri3d> a = fixtures::BoxTris(P(0, 0, 0), P(2, 2, 2));
    struct Case {
        const char* name;
        std::vector<CKvTri3d> b;
        double uni, inter, ab, ba;
    };
    // A has volume 8. Overlapping boxes share a unit cube, so the union is 8 + 8 - 1 = 15 and each
    // difference 8 - 1 = 7; apart, the union is 8 + 1 = 9.
    const std::vector<Case> cases = {
        {"overlapping", fixtures::BoxTris(P(1, 1, 1), P(3, 3, 3)), 15, 1, 7, 7},
        {"apart", fixtures::BoxTris(P(5, 5, 5), P(6, 6, 6)), 9, 0, 8, 1},
        {"B inside A", fixtures::BoxTris(P(0.5, 0.5, 0.5), P(1.5, 1.5, 1.5)), 8, 1, 0, 0},
        {"A inside B", fixtures::BoxTris(P(-1, -1, -1), P(3, 3, 3)), 64, 8, 0, 56},
        {"empty B", {}, 8, 0, 8, 0},
    };
    for (const Case& c : cases) {
        CKvSolidBoolean s(a, c.b);
        const Results r = RunAll(s);
        // Chosen by the case's name, with the expected volumes written in the branch; a renamed
        // case would fall through to ExpectVolumes and its row's figures.
        if (std::string(c.name) == "B inside A") {
            // A minus an inner box is a box with a cavity: its volume is 7 and its surface closed.
            EXPECT_NEAR(fixtures::Volume(r.aMinusB), 7.0, 1e-9);
            EXPECT_EQ(fixtures::CheckClosed(r.aMinusB), "");
            EXPECT_NEAR(fixtures::Volume(r.uni), 8.0, 1e-9);
            EXPECT_NEAR(fixtures::Volume(r.inter), 1.0, 1e-9);
            EXPECT_TRUE(r.bMinusA.empty());
            continue;
        }
        if (std::string(c.name) == "A inside B") {
            // B has side 4, so 4 * 4 * 4 - 8 = 56 remains around A.
            EXPECT_NEAR(fixtures::Volume(r.bMinusA), 56.0, 1e-9);
            EXPECT_EQ(fixtures::CheckClosed(r.bMinusA), "");
            EXPECT_NEAR(fixtures::Volume(r.uni), 64.0, 1e-9);
            EXPECT_NEAR(fixtures::Volume(r.inter), 8.0, 1e-9);
            EXPECT_TRUE(r.aMinusB.empty());
            continue;
        }
        ExpectVolumes(r, c.uni, c.inter, c.ab, c.ba, c.name);
    }
    // Both empty: every result is empty.
    CKvSolidBoolean none(std::vector<CKvTri3d>{}, std::vector<CKvTri3d>{});
    const Results r = RunAll(none);
    EXPECT_TRUE(r.uni.empty() && r.inter.empty() && r.aMinusB.empty() && r.bMinusA.empty());
}

TEST(SolidBoolean, RepeatedCallsAgreeAndBIsRestored)
{
    CKvMeshData a, b;
    a.InputData(fixtures::BoxTris(P(0, 0, 0), P(2, 2, 2)), true);
    b.InputData(fixtures::BoxTris(P(1, 1, 1), P(3, 3, 3)), true);
    std::vector<CKvTri3d> bBefore;
    // Taken before the solid object sees the mesh, so a change made by its constructor would be
    // caught as well.
    b.OutputData(bBefore);
    CKvSolidBoolean s(&a, &b);
    const Results first = RunAll(s);
    // The union now follows both differences of the first round, so faces left flipped by them
    // would show up here.
    const Results second = RunAll(s);
    EXPECT_TRUE(SameTris(first.uni, second.uni));
    EXPECT_TRUE(SameTris(first.inter, second.inter));
    EXPECT_TRUE(SameTris(first.aMinusB, second.aMinusB));
    EXPECT_TRUE(SameTris(first.bMinusA, second.bMinusA));
    // The caller's meshes are not touched; B's own faces keep their facing after A - B (the union's
    // B faces are the same before and after).
    std::vector<CKvTri3d> bAfter;
    b.OutputData(bAfter);
    EXPECT_TRUE(SameTris(bBefore, bAfter));
    std::vector<CKvTri3d> inter;
    // In RunAll the intersection follows the union; here it follows B - A and must still give the
    // same triangles.
    s.Intersect_A_And_B(inter);
    EXPECT_TRUE(SameTris(inter, first.inter));
    // A null mesh is an empty solid.
    CKvSolidBoolean withNull(&a, nullptr);
    // RunAll also requires a return of 1 from each operation on the null solid; the union is then
    // A alone, volume 8.
    const Results n = RunAll(withNull);
    EXPECT_NEAR(fixtures::Volume(n.uni), 8.0, 1e-9);
    EXPECT_TRUE(n.inter.empty());
}

TEST(SolidBoolean, CopiesShareTheSolidsAndOutliveTheSource)
{
    std::vector<CKvTri3d> want;
    // A raw pointer lets the copy outlive the block in which its source is destroyed.
    CKvSolidBoolean* kept = nullptr;
    {
        CKvSolidBoolean s(fixtures::BoxTris(P(0, 0, 0), P(2, 2, 2)), fixtures::BoxTris(P(1, 1, 1), P(3, 3, 3)));
        s.Union_A_And_B(want);
        // Copied after a union has run, so the source has already been used.
        kept = new CKvSolidBoolean(s);
        CKvSolidBoolean assigned(std::vector<CKvTri3d>{}, std::vector<CKvTri3d>{});
        assigned = s;  // the target's own solids are freed here
        std::vector<CKvTri3d> got;
        assigned.Union_A_And_B(got);
        EXPECT_TRUE(SameTris(got, want));
    }
    std::vector<CKvTri3d> got;
    kept->Union_A_And_B(got);  // the source is gone: the copy still owns the solids
    EXPECT_TRUE(SameTris(got, want));
    // Reached even if the comparison fails, because EXPECT does not leave the test.
    delete kept;
}
