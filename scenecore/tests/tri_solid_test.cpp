// Tables of the triangle solid: merging of vertices and edges with and without the octrees, linking of
// triangles to edges, and the whole-solid and reset entries.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "scenecore/components/octree.h"
#include "tri_solid_fixtures.h"
#include "widgetry/platform_option.h"

namespace {

using namespace tri_fixtures;

// Adds small hand-built triangle sets to a CKvTriSolid and checks the vertex, edge and triangle
// tables it builds, then the groups it gathers from them. Record counts are the main evidence of
// merging: two separate triangles would give 6 vertices and 6 edges, so lower numbers show what
// was shared. The table tests stop after Add; the first two form tests set triangle states by hand
// to run FormSolid without a cut, and the last makes a real plane cut and resets it. This subclass
// re-exports the lookups and FormSolid so that tests can call them directly.
class ExposedSolid : public CKvTriSolid {
 public:
  using CKvTriSolid::FindEdge;
  using CKvTriSolid::FindVertex;
  using CKvTriSolid::FormSolid;
};

// Index of each triangle's corners in the vertex table.
std::vector<std::array<int, 3>> CornerIndices(const CKvTriSolid& s) {
  std::map<const CGeoVertex*, int> index;
  // Two solids hold different vertex pointers for the same mesh, so corners are turned into table
  // positions, which can be compared between solids.
  for (size_t i = 0; i < s.m_aVertex.size(); ++i) index[s.m_aVertex[i]] = static_cast<int>(i);
  std::vector<std::array<int, 3>> out;
  for (const CKvTriSolid::tagTri* t : s.m_aTri) out.push_back({index[t->pPt[0]], index[t->pPt[1]], index[t->pPt[2]]});
  return out;
}

TEST(TriSolidTables, SameTriangleTwiceSharesItsVerticesAndEdges) {
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "with octrees" : "without octrees");
    CKvTriSolid s;
    if (indexed) s.SetBoundBox(-10, -10, -10, 10, 10, 10);
    const CGeoVertex a = V(0, 0, 0), b = V(1, 0, 0), c = V(0, 1, 0);
    s.Add(a, b, c);
    // The offset is 9e-6 on each axis, about 1.56e-5 in distance. It still merges, while 1.1e-5
    // along one axis does not (next test), so the tolerance applies per coordinate and not to the
    // distance.
    s.Add(a, b, V(0.000009, 1.000009, -0.000009));  // equal to c within the tolerance
    ASSERT_EQ(s.m_aTri.size(), 2u);
    EXPECT_EQ(s.m_aVertex.size(), 3u);
    EXPECT_EQ(s.m_aEdge.size(), 3u);
    for (const CKvTriSolid::tagEdge* e : s.m_aEdge) {
      EXPECT_EQ(e->pTri1, s.m_aTri[0]);
      EXPECT_EQ(e->pTri2, s.m_aTri[1]);
      EXPECT_EQ(e->pCapTri, nullptr);
    }
    // Edges are undirected and keep the order of the triangle that made them.
    EXPECT_EQ(s.m_aTri[0]->pEdge[0]->pA, s.m_aVertex[0]);
    EXPECT_EQ(s.m_aTri[0]->pEdge[0]->pB, s.m_aVertex[1]);
    EXPECT_EQ(s.m_aTri[0]->nState, CKvTriSolid::kTriNew);
  }
}

TEST(TriSolidTables, PointsJustBeyondTheToleranceStayApart) {
  CKvTriSolid s;
  s.SetBoundBox(-10, -10, -10, 10, 10, 10);
  s.Add(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0));
  s.Add(V(0.000011, 0, 0), V(1, 0, 0), V(0, 1, 0));
  EXPECT_EQ(s.m_aVertex.size(), 4u);
  // Only the edge between (1, 0, 0) and (0, 1, 0) has both ends in common: 3 + 3 - 1 = 5.
  EXPECT_EQ(s.m_aEdge.size(), 5u);
}

TEST(TriSolidTables, MergingWithAndWithoutOctreesGivesTheSameTables) {
  // A sphere whose shared corners are given with a different small error at each use.
  const Mesh sphere = Sphere(V(5, -3, 2), 4.0, 14, 20);
  std::mt19937 rng(7);
  // Two uses of one corner differ by at most 8e-6 per axis, which stays under the 1e-5 tolerance.
  // A wider range could split corners and break the counts below.
  std::uniform_real_distribution<double> noise(-4e-6, 4e-6);
  Mesh noisy = sphere;
  for (Tri& t : noisy)
    for (CGeoVertex& p : t) p = V(p.x + noise(rng), p.y + noise(rng), p.z + noise(rng));

  CKvTriSolid plain, indexed;
  Fill(plain, noisy, false);
  Fill(indexed, noisy, true);
  EXPECT_EQ(plain.m_aVertex.size(), indexed.m_aVertex.size());
  EXPECT_EQ(plain.m_aEdge.size(), indexed.m_aEdge.size());
  EXPECT_EQ(CornerIndices(plain), CornerIndices(indexed));
  // Closed sphere: V - E + F = 2, every edge with two triangles.
  const long v = static_cast<long>(indexed.m_aVertex.size()), e = static_cast<long>(indexed.m_aEdge.size());
  // With 14 bands and 20 sectors: 13 * 20 + 2 = 262 vertices, 520 triangles and 780 edges, so 262
  // - 780 + 520 = 2.
  EXPECT_EQ(v - e + static_cast<long>(indexed.m_aTri.size()), 2);
  for (const CKvTriSolid::tagEdge* edge : indexed.m_aEdge) EXPECT_NE(edge->pTri2, nullptr);
}

TEST(TriSolidTables, RecordsMadeBeforeTheIndexAreStillFound) {
  // The index may come late: what the tables hold is entered into it, so equal points still merge.
  ExposedSolid s;
  s.Add(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0));
  s.SetBoundBox(-5, -5, -5, 5, 5, 5);
  // Runs the shared edge from (1, 0, 0) to (0, 0, 0), against the first triangle; the lookup below
  // must find the one edge record for either direction.
  s.Add(V(1, 0, 0), V(0, 0, 0), V(0, 0, 1));
  EXPECT_EQ(s.m_aVertex.size(), 4u);
  EXPECT_EQ(s.m_aEdge.size(), 5u);
  EXPECT_EQ(s.FindEdge(s.m_aVertex[0], s.m_aVertex[1])->pTri2, s.m_aTri[1]);
}

TEST(TriSolidTables, PointsOutsideTheIndexBoxStillMerge) {
  ExposedSolid s;
  s.SetBoundBox(0, 0, 0, 1, 1, 1);
  s.Add(V(50, 0, 0), V(60, 0, 0), V(50, 10, 0));
  s.Add(V(60, 0, 0), V(50, 0, 0), V(55, -10, 0));
  EXPECT_EQ(s.m_aVertex.size(), 4u);
  EXPECT_EQ(s.m_aEdge.size(), 5u);
  // The lookup applies the tolerance too: a point 5e-6 away returns the stored vertex, even
  // outside the box.
  EXPECT_EQ(s.FindVertex(V(50.000005, 0, 0)), s.m_aVertex[0]);
}

TEST(TriSolidTables, TrianglesWhoseCornersMergeAreNotMade) {
  CKvTriSolid s;
  // Here two corners merge only through the tolerance (5e-6 apart); in the next triangle the first
  // and third are identical.
  s.Add(V(0, 0, 0), V(0.000005, 0, 0), V(0, 1, 0));
  s.Add(V(0, 0, 0), V(1, 0, 0), V(0, 0, 0));
  EXPECT_TRUE(s.m_aTri.empty());
}

TEST(TriSolidTables, AThirdTriangleOnAnEdgeIsNotLinkedToIt) {
  ExposedSolid s;
  const CGeoVertex a = V(0, 0, 0), b = V(1, 0, 0);
  s.Add(a, b, V(0, 1, 0));
  s.Add(b, a, V(0, -1, 0));
  s.Add(a, b, V(0, 0, 1));
  ASSERT_EQ(s.m_aTri.size(), 3u);
  const CKvTriSolid::tagEdge* e = s.FindEdge(s.m_aVertex[0], s.m_aVertex[1]);
  EXPECT_EQ(e->pTri1, s.m_aTri[0]);
  EXPECT_EQ(e->pTri2, s.m_aTri[1]);
  EXPECT_EQ(s.m_aTri[2]->pEdge[0], e);  // the third triangle still knows the edge
}

TEST(TriSolidTables, IndexTakesDepthAndRatioFromThePlatformOptions) {
  G_cCADPlatOption.m_nOctaTreeDepth = 3;
  G_cCADPlatOption.m_fOctaTreeRatio = 0.5f;
  CKvTriSolid s;
  s.SetBoundBox(0, 0, 0, 1, 1, 1);
  // The options are global, so they are restored before the first ASSERT, which could leave the
  // test early. The trees must therefore have taken their values during SetBoundBox.
  G_cCADPlatOption.Reset();
  ASSERT_NE(s.m_pVertexTree, nullptr);
  ASSERT_NE(s.m_pEdgeTree, nullptr);
  EXPECT_EQ(s.m_pVertexTree->m_nMaxDepth, 3);
  EXPECT_DOUBLE_EQ(s.m_pEdgeTree->m_dRatio, 0.5);
}

TEST(TriSolidForm, FewerThanThreeTrianglesFormNothing) {
  ExposedSolid s;
  s.Add(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0));
  s.Add(V(1, 0, 0), V(0, 0, 0), V(0, -1, 0));
  // Both triangles get a side, so the result 0 comes from their number and not from unset states.
  for (CKvTriSolid::tagTri* t : s.m_aTri) t->nState = CKvTriSolid::kTriAbove;
  EXPECT_EQ(s.FormSolid(), 0);
  EXPECT_TRUE(s.m_aAboveSolids.empty());
  EXPECT_TRUE(s.m_aBelowSolids.empty());
}

TEST(TriSolidForm, PiecesAreGatheredDepthFirstAndStopAtTheOtherSide) {
  // A strip of four triangles: 0-1 above, 2-3 below, linked in a chain.
  ExposedSolid s;
  const CGeoVertex p[6] = {{0., 0., 0.}, {1., 0., 0.}, {0., 1., 0.}, {1., 1., 0.}, {0., 2., 0.}, {1., 2., 0.}};
  s.Add(p[0], p[1], p[2]);
  s.Add(p[1], p[3], p[2]);
  // Shares edge p[2]-p[3] with the triangle before it. This is the only link between the two
  // sides, and gathering must not cross it.
  s.Add(p[2], p[3], p[4]);
  s.Add(p[3], p[5], p[4]);
  const int states[4] = {CKvTriSolid::kTriAbove, CKvTriSolid::kTriAbove, CKvTriSolid::kTriBelow,
                         CKvTriSolid::kTriBelow};
  for (int i = 0; i < 4; ++i) s.m_aTri[static_cast<size_t>(i)]->nState = states[i];
  EXPECT_EQ(s.FormSolid(), 1);
  ASSERT_EQ(s.m_aAboveSolids.size(), 1u);
  ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
  // The comparison includes order: the piece starts at the first triangle in the table and
  // continues to its neighbour.
  EXPECT_EQ(s.m_aAboveSolids[0], (CKvTriSolid::tagSolid{s.m_aTri[0], s.m_aTri[1]}));
  EXPECT_EQ(s.m_aBelowSolids[0], (CKvTriSolid::tagSolid{s.m_aTri[2], s.m_aTri[3]}));
  for (const CKvTriSolid::tagTri* t : s.m_aTri) EXPECT_EQ(t->nState, CKvTriSolid::kTriDone);
}

TEST(TriSolidForm, WholeSolidEntriesAndReset) {
  CKvTriSolid s;
  Fill(s, Box(0, 0, 0, 1, 1, 1));
  s.FormSolidMe();
  s.FormSolidMe();
  // Each FormSolidMe call appends another entry and does not replace the earlier one.
  ASSERT_EQ(s.m_aWholeSolid.size(), 2u);
  EXPECT_EQ(s.m_aWholeSolid[1], s.m_aTri);
  EXPECT_NEAR(Volume(s.m_aWholeSolid[0], CGeoVertex()), 1.0, 1e-12);

  OldType::CGeoVector N = Vec(0, 0, 1);
  // The plane z = 0.5 passes through the middle of the unit cube, so it crosses the side walls and
  // touches no corner.
  CGeoVertex P = V(0.5, 0.5, 0.5);
  ASSERT_EQ(s.Cut_By_Plane(N, P), 1);
  // Without a piece here, the emptiness checks after the reset would prove nothing.
  ASSERT_FALSE(s.m_aAboveSolids.empty());
  s.IniMe();
  EXPECT_TRUE(s.m_aAboveSolids.empty());
  EXPECT_TRUE(s.m_aBelowSolids.empty());
  EXPECT_TRUE(s.m_aCapTris.empty());
  EXPECT_TRUE(s.m_aPlaneTris.empty());
  // The reset drops the results of the cut but keeps the whole-solid entries.
  EXPECT_EQ(s.m_aWholeSolid.size(), 2u);
  for (const CKvTriSolid::tagTri* t : s.m_aTri) EXPECT_EQ(t->nState, CKvTriSolid::kTriNew);
}

}  // namespace
