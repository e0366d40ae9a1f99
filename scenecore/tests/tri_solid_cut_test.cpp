// Plane cut of the triangle solid: the split of one triangle, rings, caps and pieces. Closed solids are
// checked by properties: every piece closed, piece volumes adding up to the input's, caps facing out of
// the pieces on both sides, every piece on its side of the plane.

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/core/ui_provider.h"
#include "scenecore/components/space_math.h"
#include "tri_solid_fixtures.h"

namespace {

using namespace tri_fixtures;
using OldType::CGeoVector;
using tagSolid = CKvTriSolid::tagSolid;

class ExposedSolid : public CKvTriSolid {
 public:
  using CKvTriSolid::Test_Intersect_Tri_And_Plane_3D;
};

// Ring lists handed out by the ring form, deleted with the test.
struct Rings {
  std::vector<CKvTriSolid::tagRing*> list;
  ~Rings() {
    for (CKvTriSolid::tagRing* r : list) delete r;
  }
};

double Dot(const std::array<double, 3>& a, const CGeoVector& n) { return a[0] * n.x + a[1] * n.y + a[2] * n.z; }

bool InPlane(const CKvTriSolid::tagTri* t, const CGeoVertex& P, const CGeoVector& N) {
  for (const CGeoVertex* v : t->pPt)
    if (CKvSpaceMath::PointToPlane(*v, P, N) != 0) return false;
  return true;
}

double SumVolume(const std::vector<tagSolid>& pieces, const CGeoVertex& R) {
  double v = 0.0;
  for (const tagSolid& p : pieces) v += Volume(p, R);
  return v;
}

// The properties every capping cut of a closed solid must have.
void ExpectSoundCut(const CKvTriSolid& s, const Mesh& input, const CGeoVector& N, const CGeoVertex& P,
                    bool strictlyClosed = true) {
  const CGeoVertex R = input[0][0];
  const double volume = Volume(input, R);
  double scale = 0.0;
  for (const Tri& t : input)
    for (const CGeoVertex& p : t) scale = std::max(scale, p.Distance(R));

  EXPECT_NEAR(SumVolume(s.m_aAboveSolids, R) + SumVolume(s.m_aBelowSolids, R), volume, 1e-9 * scale * scale * scale);
  CGeoVector unit = N;
  unit.Normalize();
  for (int side = 0; side < 2; ++side) {
    const std::vector<tagSolid>& pieces = side == 0 ? s.m_aAboveSolids : s.m_aBelowSolids;
    for (size_t i = 0; i < pieces.size(); ++i) {
      SCOPED_TRACE((side == 0 ? "above piece " : "below piece ") + std::to_string(i));
      const tagSolid& piece = pieces[i];
      if (strictlyClosed) {
        EXPECT_TRUE(IsClosed(piece));
      }
      EXPECT_LT(AreaVectorGap(piece), 1e-7 * scale * scale);
      EXPECT_GT(Volume(piece, R), 0.0);
      for (const CKvTriSolid::tagTri* t : piece) {
        for (const CGeoVertex* v : t->pPt) {
          const int where = CKvSpaceMath::PointToPlane(*v, P, N);
          EXPECT_TRUE(side == 0 ? where >= 0 : where <= 0);
        }
        // Faces lying in the plane close the piece: against N above, along N below.
        if (InPlane(t, P, N)) {
          const double along = Dot(Cross2(*t->pPt[0], *t->pPt[1], *t->pPt[2]), unit);
          if (side == 0) {
            EXPECT_LT(along, 0.0);
          } else {
            EXPECT_GT(along, 0.0);
          }
        }
      }
    }
  }
  for (const tagSolid& caps : s.m_aCapTris)
    for (const CKvTriSolid::tagTri* c : caps) EXPECT_LT(Dot(Cross2(*c->pPt[0], *c->pPt[1], *c->pPt[2]), unit), 0.0);
}

// ---- splitting one triangle ------------------------------------------------------------------------

TEST(TriSolidSplit, EveryPatternOfCornerSidesSplitsIntoFacingPartsOnTheirSides) {
  // Corners (0,0,z0), (1,0,z1), (0,1,z2) with each z in {-1, 0, 1}; the plane is z = 0.
  const CGeoVertex P = V(0, 0, 0);
  const CGeoVector N = Vec(0, 0, 1);
  for (int code = 0; code < 27; ++code) {
    const int s[3] = {code % 3 - 1, code / 3 % 3 - 1, code / 9 - 1};
    SCOPED_TRACE("sides " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]));
    ExposedSolid solid;
    solid.Add(V(0., 0., s[0]), V(1., 0., s[1]), V(0., 1., s[2]));
    CKvTriSolid::tagTri* t = solid.m_aTri[0];
    const auto original = Cross2(*t->pPt[0], *t->pPt[1], *t->pPt[2]);
    CGeoVertex* A = reinterpret_cast<CGeoVertex*>(1);
    CGeoVertex* B = A;
    std::vector<CKvTriSolid::tagTri*> above, below;
    const int result = solid.Test_Intersect_Tri_And_Plane_3D(t, P, N, &A, &B, above, below);

    const int zeros = (s[0] == 0) + (s[1] == 0) + (s[2] == 0);
    const int pos = (s[0] > 0) + (s[1] > 0) + (s[2] > 0), neg = (s[0] < 0) + (s[1] < 0) + (s[2] < 0);
    int expected = 2;
    if (zeros == 3) expected = 1;
    else if (pos == 3) expected = 0;
    else if (neg == 3) expected = -1;
    else if (zeros == 1 && pos == 2) expected = 3;
    else if (zeros == 1 && neg == 2) expected = 5;
    else if (zeros == 2) expected = pos == 1 ? 4 : 6;
    ASSERT_EQ(result, expected);

    if (result == 0 || result == -1 || result == 1) {
      EXPECT_EQ(A, nullptr);
      EXPECT_EQ(B, nullptr);
    }
    if (result == 3 || result == 5) {
      EXPECT_EQ(A, B);
      EXPECT_EQ(A->z, 0.0);
    }
    if (result == 4 || result == 6) {
      // The two corners on the plane, in corner order.
      std::vector<CGeoVertex*> on;
      for (CGeoVertex* v : t->pPt)
        if (v->z == 0.0) on.push_back(v);
      EXPECT_EQ(A, on[0]);
      EXPECT_EQ(B, on[1]);
    }
    if (result != 2) {
      EXPECT_TRUE(above.empty() && below.empty());
      EXPECT_EQ(solid.m_aTri.size(), 1u);
      continue;
    }
    // A split: two parts with a corner on the plane, else three; the cut segment lies in the plane.
    EXPECT_EQ(above.size() + below.size(), zeros == 1 ? 2u : 3u);
    EXPECT_FALSE(above.empty());
    EXPECT_FALSE(below.empty());
    EXPECT_NEAR(A->z, 0.0, 1e-12);
    EXPECT_NEAR(B->z, 0.0, 1e-12);
    EXPECT_NE(A, B);
    double area = 0.0;
    for (int side = 0; side < 2; ++side) {
      for (const CKvTriSolid::tagTri* part : side == 0 ? above : below) {
        const auto n = Cross2(*part->pPt[0], *part->pPt[1], *part->pPt[2]);
        EXPECT_GT(n[0] * original[0] + n[1] * original[1] + n[2] * original[2], 0.0);  // same facing
        area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (const CGeoVertex* v : part->pPt) EXPECT_TRUE(side == 0 ? v->z >= -1e-12 : v->z <= 1e-12);
      }
    }
    EXPECT_NEAR(area, std::sqrt(original[0] * original[0] + original[1] * original[1] + original[2] * original[2]),
                1e-12);
    // The cut segment is an edge between an above part and a below part.
    bool segmentIsAnEdge = false;
    for (const CKvTriSolid::tagEdge* e : solid.m_aEdge)
      if ((e->pA == A && e->pB == B) || (e->pA == B && e->pB == A)) segmentIsAnEdge = e->pTri2 != nullptr;
    EXPECT_TRUE(segmentIsAnEdge);
  }
}

// ---- cuts of closed solids -----------------------------------------------------------------------

TEST(TriSolidCut, UnitCubeAtHalfHeightGivesTwoClosedHalves) {
  CKvTriSolid s;
  const Mesh cube = Box(0, 0, 0, 1, 1, 1);
  Fill(s, cube);
  CGeoVector N = Vec(0, 0, 1);
  CGeoVertex P = V(0.5, 0.5, 0.5);
  const size_t verticesBefore = s.m_aVertex.size();
  ASSERT_EQ(s.Cut_By_Plane(N, P), 1);

  ASSERT_EQ(s.m_aAboveSolids.size(), 1u);
  ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
  EXPECT_NEAR(Volume(s.m_aAboveSolids[0], CGeoVertex()), 0.5, 1e-12);
  EXPECT_NEAR(Volume(s.m_aBelowSolids[0], CGeoVertex()), 0.5, 1e-12);
  // The ring: crossings of the four vertical edges and of the four side-face diagonals. The cap adds no
  // vertex of its own.
  EXPECT_EQ(s.m_aVertex.size(), verticesBefore + 8);
  ASSERT_EQ(s.m_aCapTris.size(), 1u);
  EXPECT_EQ(s.m_aCapTris[0].size(), 6u);  // an octagon
  EXPECT_TRUE(s.m_aPlaneTris.empty());
  ExpectSoundCut(s, cube, N, P);

  // Above holds the caps as made, below their turned copies.
  const std::set<const CKvTriSolid::tagTri*> caps(s.m_aCapTris[0].begin(), s.m_aCapTris[0].end());
  size_t capsAbove = 0, capsBelow = 0;
  for (const CKvTriSolid::tagTri* t : s.m_aAboveSolids[0]) capsAbove += caps.count(t);
  for (const CKvTriSolid::tagTri* t : s.m_aBelowSolids[0]) capsBelow += caps.count(t);
  EXPECT_EQ(capsAbove, 6u);
  EXPECT_EQ(capsBelow, 0u);
  for (const CKvTriSolid::tagTri* c : caps) EXPECT_EQ(c->nState, CKvTriSolid::kTriCap);
}

struct CutCase {
  const char* name;
  Mesh solid;
  CGeoVector N;
  CGeoVertex P;
  size_t above, below;
};

TEST(TriSolidCut, PiecesOfClosedSolidsAreClosedAndKeepTheVolume) {
  const Mesh tetra = Tetra(V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(0.5, 0.5, 2));
  const Mesh sphere = Sphere(V(1, 2, 3), 2.0, 12, 18);
  const std::vector<CutCase> cases = {
      {"cube, oblique through the centre", Box(0, 0, 0, 1, 1, 1), Vec(1, 2, 3), V(0.5, 0.5, 0.5), 1, 1},
      {"cube, through three corners", Box(0, 0, 0, 1, 1, 1), Vec(1, 1, 1), V(1, 0, 0), 1, 1},
      {"cube, diagonal plane along two edges", Box(0, 0, 0, 1, 1, 1), Vec(1, -1, 0), V(0, 0, 0), 1, 1},
      {"cube, dominant x", Box(0, 0, 0, 1, 1, 1), Vec(-3, 0.2, 0.1), V(0.3, 0.5, 0.5), 1, 1},
      {"cube, dominant y", Box(0, 0, 0, 1, 1, 1), Vec(0.3, -2, 0.4), V(0.5, 0.7, 0.5), 1, 1},
      {"tetrahedron, through the apex", tetra, Vec(1, -1, 0), V(0.5, 0.5, 0), 1, 1},
      {"tetrahedron, across", tetra, Vec(0.2, 0.1, 1), V(0.4, 0.4, 0.7), 1, 1},
      {"sphere, off centre", sphere, Vec(0.3, -0.5, 0.8), V(1.4, 2.1, 3.2), 1, 1},
      {"sphere, through its vertex ring", sphere, Vec(0, 0, 1), V(0, 0, 3), 1, 1},
      {"U shape across both arms", UShape(), Vec(0, 1, 0), V(0, 2, 0), 2, 1},
      {"U shape through its inner corners", UShape(), Vec(0, 1, 0), V(0, 1, 0), 2, 1},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    CKvTriSolid s;
    Fill(s, c.solid);
    CGeoVector N = c.N;
    CGeoVertex P = c.P;
    ASSERT_EQ(s.Cut_By_Plane(N, P), 1);
    EXPECT_EQ(s.m_aAboveSolids.size(), c.above);
    EXPECT_EQ(s.m_aBelowSolids.size(), c.below);
    ExpectSoundCut(s, c.solid, N, P);
  }
}

TEST(TriSolidCut, TheNormalsLengthDoesNotMatter) {
  const Mesh sphere = Sphere(V(0, 0, 0), 3.0, 10, 14);
  for (double factor : {0.001, 7.5, -1.0}) {
    SCOPED_TRACE(factor);
    CKvTriSolid unit, scaled;
    Fill(unit, sphere);
    Fill(scaled, sphere);
    CGeoVector N = Vec(0.2, -0.4, 0.5);
    N.Normalize();
    CGeoVector Ns = Vec(N.x * factor, N.y * factor, N.z * factor);
    CGeoVertex P = V(0.3, 0.1, -0.2);
    if (factor < 0) N = Vec(-N.x, -N.y, -N.z);  // turning N over swaps the sides
    ASSERT_EQ(unit.Cut_By_Plane(N, P), 1);
    ASSERT_EQ(scaled.Cut_By_Plane(Ns, P), 1);
    ASSERT_EQ(unit.m_aAboveSolids.size(), scaled.m_aAboveSolids.size());
    ASSERT_EQ(unit.m_aBelowSolids.size(), scaled.m_aBelowSolids.size());
    for (int side = 0; side < 2; ++side) {
      const auto& a = side == 0 ? unit.m_aAboveSolids : unit.m_aBelowSolids;
      const auto& b = side == 0 ? scaled.m_aAboveSolids : scaled.m_aBelowSolids;
      for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), b[i].size());
        for (size_t k = 0; k < a[i].size(); ++k)
          for (int c = 0; c < 3; ++c) EXPECT_LT(a[i][k]->pPt[c]->Distance(*b[i][k]->pPt[c]), 1e-9);
      }
    }
    ExpectSoundCut(scaled, sphere, Ns, P);
  }
}

TEST(TriSolidCut, AZeroNormalChangesNothing) {
  CKvTriSolid s;
  Fill(s, Box(0, 0, 0, 1, 1, 1));
  CGeoVector N = Vec(0, 0, 0);
  CGeoVertex P = V(0.5, 0.5, 0.5);
  Rings rings;
  EXPECT_EQ(s.Cut_By_Plane(N, P), 0);
  EXPECT_EQ(s.Cut_By_Plane(N, P, rings.list), 0);
  EXPECT_EQ(s.m_aTri.size(), 12u);
  EXPECT_TRUE(rings.list.empty());
  EXPECT_TRUE(s.m_aAboveSolids.empty() && s.m_aBelowSolids.empty());
}

TEST(TriSolidCut, FarFromTheOriginCutsLikeNearIt) {
  const double dx = 3.5e6, dy = 4.2e5, dz = 120.0;
  struct Solid {
    const char* name;
    Mesh mesh;
  };
  const std::vector<Solid> solids = {{"sphere", Sphere(V(0, 0, 0), 30.0, 16, 24)},
                                     {"large box", Box(-150, -100, -60, 150, 100, 60)}};
  for (const Solid& solid : solids) {
    SCOPED_TRACE(solid.name);
    CKvTriSolid near, far;
    const Mesh moved = Moved(solid.mesh, dx, dy, dz);
    Fill(near, solid.mesh);
    Fill(far, moved);
    CGeoVector N = Vec(0.3, 0.2, 0.9), Nf = N;
    CGeoVertex P = V(4.0, -3.0, 2.0), Pf = V(P.x + dx, P.y + dy, P.z + dz);
    ASSERT_EQ(near.Cut_By_Plane(N, P), 1);
    ASSERT_EQ(far.Cut_By_Plane(Nf, Pf), 1);
    ASSERT_EQ(near.m_aAboveSolids.size(), 1u);
    ASSERT_EQ(far.m_aAboveSolids.size(), 1u);
    ASSERT_EQ(far.m_aBelowSolids.size(), 1u);
    EXPECT_EQ(near.m_aVertex.size(), far.m_aVertex.size());
    EXPECT_EQ(near.m_aTri.size(), far.m_aTri.size());
    EXPECT_EQ(near.m_aAboveSolids[0].size(), far.m_aAboveSolids[0].size());
    const CGeoVertex R = solid.mesh[0][0], Rf = moved[0][0];
    for (int side = 0; side < 2; ++side) {
      const double v = Volume((side == 0 ? near.m_aAboveSolids : near.m_aBelowSolids)[0], R);
      const double vf = Volume((side == 0 ? far.m_aAboveSolids : far.m_aBelowSolids)[0], Rf);
      EXPECT_NEAR(vf, v, 1e-9 * v);
    }
    ExpectSoundCut(far, moved, Nf, Pf, /*strictlyClosed=*/std::string(solid.name) == "sphere");
  }
}

// ---- special contacts ------------------------------------------------------------------------------

TEST(TriSolidCut, APlaneTouchingOnlyAVertexMakesNoRing) {
  CKvTriSolid s;
  Fill(s, Box(0, 0, 0, 1, 1, 1));
  CGeoVector N = Vec(1, 1, 1);
  CGeoVertex P = V(1, 1, 1);
  Rings rings;
  ASSERT_EQ(s.Cut_By_Plane(N, P, rings.list), 1);
  EXPECT_TRUE(rings.list.empty());
  EXPECT_EQ(s.m_aTri.size(), 12u);
  for (const CKvTriSolid::tagTri* t : s.m_aTri) EXPECT_EQ(t->nState, CKvTriSolid::kTriDone);  // all gathered
  EXPECT_TRUE(s.m_aAboveSolids.empty());
  ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
  EXPECT_TRUE(IsClosed(s.m_aBelowSolids[0]));
}

TEST(TriSolidCut, APlaneThroughAFaceKeepsTheFaceAndAddsNoCap) {
  const Mesh cube = Box(0, 0, 0, 1, 1, 1);
  {
    // Ring form: the face's border is the ring.
    CKvTriSolid s;
    Fill(s, cube);
    CGeoVector N = Vec(0, 0, 1);
    CGeoVertex P = V(0, 0, 1);
    Rings rings;
    ASSERT_EQ(s.Cut_By_Plane(N, P, rings.list), 1);
    EXPECT_EQ(s.m_aPlaneTris.size(), 2u);
    ASSERT_EQ(rings.list.size(), 1u);
    const CKvTriSolid::tagRing& ring = *rings.list[0];
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(ring.front(), ring.back());
    for (const CGeoVertex* v : ring) EXPECT_EQ(v->z, 1.0);
  }
  for (const double level : {1.0, 0.0}) {
    // Capping form: the face already closes the solid; the whole cube is one piece on the side the face
    // closes (below for the top face with N up, above for the bottom face).
    SCOPED_TRACE(level);
    CKvTriSolid s;
    Fill(s, cube);
    CGeoVector N = Vec(0, 0, 1);
    CGeoVertex P = V(0.2, 0.7, level);
    ASSERT_EQ(s.Cut_By_Plane(N, P), 1);
    EXPECT_TRUE(s.m_aCapTris.empty());
    const auto& pieces = level == 1.0 ? s.m_aBelowSolids : s.m_aAboveSolids;
    const auto& none = level == 1.0 ? s.m_aAboveSolids : s.m_aBelowSolids;
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(pieces[0].size(), 12u);
    ExpectSoundCut(s, cube, N, P);
  }
}

TEST(TriSolidCut, AStepFaceInThePlaneGoesWithThePieceItCloses) {
  // An L-shaped prism (a block with a column on one half) cut at the step's level: the step face closes
  // the lower block, the column's foot is capped.
  Mesh l;
  // Build the L in the x-z plane extruded along y: outline (0,0) (2,0) (2,1) (1,1) (1,2) (0,2).
  const std::vector<std::pair<double, double>> outline = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const Mesh plan = Prism(outline, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}, 0.0, 1.0);
  // Turn (x, y, z) -> (x, z, y): the plan's y becomes height; this mirrors, so corners are reordered.
  for (const Tri& t : plan) {
    auto turn = [](const CGeoVertex& p) { return V(p.x, p.z, p.y); };
    l.push_back({turn(t[0]), turn(t[2]), turn(t[1])});
  }
  CKvTriSolid s;
  Fill(s, l);
  CGeoVector N = Vec(0, 0, 1);
  CGeoVertex P = V(0, 0, 1);
  ASSERT_EQ(s.Cut_By_Plane(N, P), 1);
  ASSERT_EQ(s.m_aAboveSolids.size(), 1u);
  ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
  EXPECT_NEAR(Volume(s.m_aAboveSolids[0], CGeoVertex()), 1.0, 1e-12);
  EXPECT_NEAR(Volume(s.m_aBelowSolids[0], CGeoVertex()), 2.0, 1e-12);
  ExpectSoundCut(s, l, N, P);
}

TEST(TriSolidCut, AnEdgeInThePlaneBetweenTheSidesGivesOneSegment) {
  // Two triangles sharing an edge on the plane, one above and one below: their two equal segments
  // leave one, a ring of two vertices.
  CKvTriSolid s;
  s.Add(V(0, 0, 0), V(1, 0, 0), V(0.5, 0, 1));
  s.Add(V(1, 0, 0), V(0, 0, 0), V(0.5, 0, -1));
  s.Add(V(5, 5, 5), V(6, 5, 5), V(5, 6, 5));  // a third, so pieces are formed
  CGeoVector N = Vec(0, 0, 1);
  CGeoVertex P = V(0, 0, 0);
  Rings rings;
  ASSERT_EQ(s.Cut_By_Plane(N, P, rings.list), 1);
  ASSERT_EQ(rings.list.size(), 1u);
  EXPECT_EQ(rings.list[0]->size(), 2u);
  EXPECT_EQ(s.m_aAboveSolids.size(), 2u);
  EXPECT_EQ(s.m_aBelowSolids.size(), 1u);
}

TEST(TriSolidCut, AnOpenSurfaceIsCutOpen) {
  const Mesh terrain = Terrain(6);
  CGeoVector N = Vec(1, 0.1, 0);
  CGeoVertex P = V(2.37, 3.0, 0.0);
  {
    CKvTriSolid s;
    Fill(s, terrain);
    Rings rings;
    ASSERT_EQ(s.Cut_By_Plane(N, P, rings.list), 1);
    ASSERT_EQ(rings.list.size(), 1u);
    const CKvTriSolid::tagRing& chain = *rings.list[0];
    EXPECT_NE(chain.front(), chain.back());
    EXPECT_GE(chain.size(), 7u);  // crosses all six rows of cells
    for (const CGeoVertex* v : chain) EXPECT_EQ(CKvSpaceMath::PointToPlane(*v, P, N), 0);
  }
  CKvTriSolid s;
  Fill(s, terrain);
  ASSERT_EQ(s.Cut_By_Plane(N, P), 1);
  EXPECT_TRUE(s.m_aCapTris.empty());
  ASSERT_EQ(s.m_aAboveSolids.size(), 1u);
  ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
  EXPECT_FALSE(IsClosed(s.m_aAboveSolids[0]));
  EXPECT_FALSE(IsClosed(s.m_aBelowSolids[0]));
  // Together the two pieces cover the surface's plan area.
  double area = 0.0;
  for (const auto* pieces : {&s.m_aAboveSolids, &s.m_aBelowSolids})
    for (const CKvTriSolid::tagTri* t : (*pieces)[0]) area += Cross2(*t->pPt[0], *t->pPt[1], *t->pPt[2])[2] / 2.0;
  EXPECT_NEAR(area, 36.0, 1e-9);
}

TEST(TriSolidCut, ACutAcrossASurfaceHillCapsItsClosedContour) {
  // A horizontal plane through a hill of an open surface: the contour is a closed ring and is capped; the
  // cut of an open surface still reports success.
  CKvTriSolid s;
  Fill(s, Terrain(6));
  CGeoVector N = Vec(0, 0, 1);
  CGeoVertex P = V(0, 0, 0.2);
  EXPECT_EQ(s.Cut_By_Plane(N, P), 1);
  EXPECT_FALSE(s.m_aCapTris.empty());
  for (const tagSolid& caps : s.m_aCapTris) EXPECT_FALSE(caps.empty());
}

// ---- caps ----------------------------------------------------------------------------------------

TEST(TriSolidCut, LongOutlineEdgesAreDividedAndTheCapIsStillReached) {
  // A 200-unit box cut at half height: eight outline edges of 100 units, each divided in two (parts of at
  // most 80 units). Every outline edge is then divided, so the pieces reach the cap only through the
  // links made for divided edges.
  const Mesh box = Box(0, 0, 0, 200, 200, 200);
  CKvTriSolid s;
  Fill(s, box);
  CGeoVector N = Vec(0, 0, 1);
  CGeoVertex P = V(0, 0, 100);
  const size_t before = s.m_aVertex.size();
  ASSERT_EQ(s.Cut_By_Plane(N, P), 1);
  EXPECT_EQ(s.m_aVertex.size(), before + 8 + 8);  // eight ring vertices, eight division points
  std::set<std::pair<double, double>> divisions;
  for (size_t i = before + 8; i < s.m_aVertex.size(); ++i) {
    const CGeoVertex& v = *s.m_aVertex[i];
    EXPECT_NEAR(v.z, 100.0, 1e-9);
    divisions.insert({std::round(v.x * 1e6) / 1e6, std::round(v.y * 1e6) / 1e6});
  }
  const std::set<std::pair<double, double>> expected = {{50, 0},   {150, 0},   {200, 50}, {200, 150},
                                                        {150, 200}, {50, 200}, {0, 150},  {0, 50}};
  EXPECT_EQ(divisions, expected);
  ASSERT_EQ(s.m_aAboveSolids.size(), 1u);
  ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
  const std::set<const CKvTriSolid::tagTri*> caps(s.m_aCapTris[0].begin(), s.m_aCapTris[0].end());
  size_t capsAbove = 0;
  for (const CKvTriSolid::tagTri* t : s.m_aAboveSolids[0]) capsAbove += caps.count(t);
  EXPECT_EQ(capsAbove, caps.size());
  // The division points are T-junctions of the side faces, so closedness is checked geometrically.
  ExpectSoundCut(s, box, N, P, /*strictlyClosed=*/false);
  EXPECT_NEAR(Volume(s.m_aAboveSolids[0], CGeoVertex()), 4e6, 1e-3);
}

TEST(TriSolidCut, OutlinesRunningAlongFlatSidesAreCapped) {
  // Where the plane crosses a flat side split into triangles, the crossing of the diagonal lies on the
  // line between the crossings of the side's edges: runs of nearly collinear outline points, which the
  // cap's mesher cannot take as they are.
  Mesh turned = Box(-40, -25, -10, 40, 25, 10);
  const double c = std::cos(0.5), sn = std::sin(0.5);
  for (Tri& t : turned)
    for (CGeoVertex& p : t) p = V(c * p.x - sn * p.y, sn * p.x + c * p.y, p.z);
  const Mesh tube = Tube(0.0, 10.0, 1.0, 16, 10);
  const std::vector<CutCase> cases = {
      {"tube across its axis", tube, Vec(1, 0, 0), V(9.5, 0, 0), 1, 1},
      {"tube across, oblique", tube, Vec(1, 0.3, -0.2), V(4.5, 0, 0), 1, 1},
      {"turned box, vertical plane", turned, Vec(std::cos(1.3), std::sin(1.3), 0), V(3, 1, 0), 1, 1},
      {"turned box far off", Moved(turned, 3.5e6, 4.2e5, 80.0), Vec(std::cos(1.3), std::sin(1.3), 0),
       V(3.5e6 + 3, 4.2e5 + 1, 80.0), 1, 1},
  };
  for (const CutCase& cc : cases) {
    SCOPED_TRACE(cc.name);
    CKvTriSolid s;
    Fill(s, cc.solid);
    CGeoVector N = cc.N;
    CGeoVertex P = cc.P;
    ASSERT_EQ(s.Cut_By_Plane(N, P), 1);
    EXPECT_EQ(s.m_aAboveSolids.size(), cc.above);
    EXPECT_EQ(s.m_aBelowSolids.size(), cc.below);
    ExpectSoundCut(s, cc.solid, N, P);
  }
  // A wide tube: its outline edges are also divided (longer than 80 units), the division points lying
  // between the run points or on them.
  for (const double x : {9.3, 9.5}) {
    SCOPED_TRACE(x);
    const Mesh wide = Tube(0.0, 10.0, 1000.0, 12, 10);
    CKvTriSolid s;
    Fill(s, wide);
    CGeoVector N = Vec(1, 0, 0);
    CGeoVertex P = V(x, 0, 0);
    ASSERT_EQ(s.Cut_By_Plane(N, P), 1);
    ASSERT_EQ(s.m_aAboveSolids.size(), 1u);
    ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
    ExpectSoundCut(s, wide, N, P, /*strictlyClosed=*/false);
  }
}

TEST(TriSolidCut, AClosedRingWithoutCapIsReported) {
  // A tube of 10,001 sides cut across: the outline has more points than the front end accepts. The cut
  // reports 0, the front end names the reason, and the (open) pieces are still formed.
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CKvTriSolid s;
  Fill(s, Tube(0.0, 2.0, 10.0, 10001, 1));
  CGeoVector N = Vec(1, 0, 0);
  CGeoVertex P = V(1.0, 0.0, 0.0);
  EXPECT_EQ(s.Cut_By_Plane(N, P), 0);
  platform::SetUiProvider(nullptr);
  ASSERT_EQ(ui.Errors().size(), 1u);
  EXPECT_EQ(ui.Errors()[0].code, 200);
  EXPECT_TRUE(s.m_aCapTris.empty());
  ASSERT_EQ(s.m_aAboveSolids.size(), 1u);
  ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
  EXPECT_FALSE(IsClosed(s.m_aAboveSolids[0]));
}

// ---- size --------------------------------------------------------------------------------------------

void* CutLongTube(void* out) {
  auto* s = static_cast<CKvTriSolid*>(out);
  CGeoVector N = Vec(1, 0, 0);
  CGeoVertex P = V(3199.5, 0, 0);
  const int result = s->Cut_By_Plane(N, P);
  return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

TEST(TriSolidCut, ASolidOfAHundredThousandFacesIsCutOnASmallStack) {
  // The pieces are gathered without recursion: a walk over 100,000 faces runs on a 1 MB stack.
  const Mesh tube = Tube(0.0, 3200.0, 1.0, 16, 3200);
  ASSERT_GT(tube.size(), 100000u);
  CKvTriSolid s;
  Fill(s, tube);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, &CutLongTube, &s), 0);
  void* result = nullptr;
  pthread_join(thread, &result);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(result), 1);
  ASSERT_EQ(s.m_aAboveSolids.size(), 1u);
  ASSERT_EQ(s.m_aBelowSolids.size(), 1u);
  EXPECT_GT(s.m_aBelowSolids[0].size(), 100000u);
  EXPECT_TRUE(IsClosed(s.m_aBelowSolids[0]));
  EXPECT_TRUE(IsClosed(s.m_aAboveSolids[0]));
}

}  // namespace
