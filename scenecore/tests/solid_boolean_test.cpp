// Booleans of closed solids: results close up with outward faces, volumes obey the inclusion-exclusion
// identities, the operations leave their operands as construction left them and repeat exactly.

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scenecore/components/sb_memory.h"
#include "scenecore/components/sb_pool.h"
#include "scenecore/components/solid_boolean.h"
#include "scenecore/tests/sb_fixtures.h"

namespace {

using OldType::CKvSolidBoolean;
using sbtest::Box;
using sbtest::Snap;
using sbtest::Tetra;
using sbtest::Volume;

using SolidMaker = std::function<std::unique_ptr<CKVSBObject3D>()>;

struct PairCase {
  const char* name;
  SolidMaker a, b;
  double intersection;  ///< known volume of A n B, or < 0 when only the identities are checked
  double intersectionTolerance = 1e-9;  ///< relative to |A| + |B|
  bool large = false;  ///< too many faces for a ray of every face without an index
};

// Two icospheres of 20,480 faces, radius r, the second's centre a third of the radius away: the smallest
// size at which results opened before the faces along the cut were settled (r = 1), and at which cutting
// ran away breaking needles back into one another (r = 0.5).
std::unique_ptr<CKVSBObject3D> FineSphere(double r, bool second) {
  return sbtest::MakeSolid(
      sbtest::SphereTris(5, r, CGeoVertex(second ? r / 3.0 : 0.0, 0.0, 0.0), second ? 0.377 : 0.0));
}
double LensVolume(double r) {
  const double d = r / 3.0;
  return M_PI * (4.0 * r + d) * (2.0 * r - d) * (2.0 * r - d) / 12.0;
}

// A slab of 6,720 faces on tilted planar top and bottom, and a 12-face box through it whose walls each
// cross some 36 cells: the box gains more than 100 times its faces, the old fixed growth limit.
const sbtest::SlabPlanes kSlabPlanes = {4.0, 0.1, 0.05, -1.0, 0.02, -0.03};
std::unique_ptr<CKVSBObject3D> FineSlab() { return sbtest::MakeSolid(sbtest::SlabTris(40, 10.0, kSlabPlanes)); }
std::unique_ptr<CKVSBObject3D> SlabCutter() { return Box(0.55, 0.45, -5.0, 9.45, 9.6, 8.0); }
// Volume of the slab over [x0, x1] x [y0, y1]: the mean thickness (planes) times the area.
double SlabVolume(double x0, double y0, double x1, double y1) {
  const sbtest::SlabPlanes& s = kSlabPlanes;
  const double mx = 0.5 * (x0 + x1), my = 0.5 * (y0 + y1);
  return (s.top0 - s.bottom0 + (s.tx - s.bx) * mx + (s.ty - s.by) * my) * (x1 - x0) * (y1 - y0);
}

// A tetrahedron standing on its apex at z = 0.997 with its base at z = 2.
std::unique_ptr<CKVSBObject3D> Tip() {
  return Tetra(CGeoVertex(0.4, 0.45, 0.9985), CGeoVertex(-0.5, -0.3, 2.0), CGeoVertex(1.6, 0.2, 2.0),
               CGeoVertex(0.3, 1.7, 2.0));
}

std::vector<PairCase> Pairs() {
  return {
      {"equal cubes", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Box(0, 0, 0, 1, 1, 1); }, 1.0},
      {"offset cubes", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Box(0.5, 0.3, 0.25, 1.5, 1.3, 1.25); },
       0.5 * 0.7 * 0.75},
      {"cubes sharing a face", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Box(1, 0, 0, 2, 1, 1); }, 0.0},
      {"cube strictly inside", [] { return Box(0, 0, 0, 4, 4, 4); }, [] { return Box(1, 1.5, 1.2, 2, 2.5, 2.2); },
       1.0},
      {"far-apart cubes", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Box(5, 0, 0, 6, 1, 1); }, 0.0},
      // The tip pierces the top by 1.5 mm: its cut faces are small (area below 1e-5) but not thin.
      {"tetrahedron tip just through a face", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Tip(); },
       [] {
         const double k = 0.0015 / 1.0015;  // the tip below z = 1 is the whole tetrahedron scaled by k
         return Volume(*Tip()) * k * k * k;
       }()},
      {"tetrahedron through a cube", [] { return Box(0, 0, 0, 1, 1, 1); },
       [] {
         return Tetra(CGeoVertex(-0.4, -0.3, -0.2), CGeoVertex(1.7, 0.2, 0.35), CGeoVertex(0.3, 1.6, 0.45),
                      CGeoVertex(0.45, 0.35, 1.8));
       },
       -1.0},
      // A lens of two spheres: the faceted volume lies within 0.2% of the smooth spheres' lens.
      {"fine icospheres a third of the radius apart", [] { return FineSphere(1.0, false); },
       [] { return FineSphere(1.0, true); }, LensVolume(1.0), 2e-3, true},
      {"fine icospheres of radius 0.5", [] { return FineSphere(0.5, false); }, [] { return FineSphere(0.5, true); },
       LensVolume(0.5), 2e-3, true},
      {"coarse box through a fine slab", [] { return FineSlab(); }, [] { return SlabCutter(); },
       SlabVolume(0.55, 0.45, 9.45, 9.6), 1e-9, true},
  };
}

struct OpResult {
  int answer;
  double volume;
  sbtest::Snapshot snap;
};

// Runs one operation on a fresh boolean of fresh solids and checks what every result must satisfy.
OpResult RunOp(const PairCase& c, int (CKvSolidBoolean::*op)()) {
  auto a = c.a();
  auto b = c.b();
  const double va = Volume(*a), vb = Volume(*b);
  CKvSolidBoolean boolean(a.get(), b.get());
  // Cutting changes the faces, not the solids (on fine solids, slivers thinner than the tolerance that
  // cutting refuses take a few parts in 1e9 with them).
  const double kept = c.large ? 1e-8 : 1e-12;
  EXPECT_NEAR(Volume(*a), va, kept * va);
  EXPECT_NEAR(Volume(*b), vb, kept * vb);
  const sbtest::Snapshot a0 = Snap(*a), b0 = Snap(*b);
  OpResult r;
  r.answer = (boolean.*op)();
  const CKVSBObject3D* result = boolean.GetResult();
  EXPECT_NE(result, nullptr);
  r.volume = Volume(*result);
  r.snap = Snap(*result);
  EXPECT_EQ(result->IsClosed(), 1);
  EXPECT_GE(r.volume, -1e-12);  // outward (or empty)
  // The operands are as construction left them.
  EXPECT_TRUE(Snap(*a) == a0);
  EXPECT_TRUE(Snap(*b) == b0);
  // Running the operation again gives the same solid.
  EXPECT_EQ((boolean.*op)(), r.answer);
  EXPECT_TRUE(Snap(*boolean.GetResult()) == r.snap);
  return r;
}

TEST(SolidBoolean, PairTable) {
  for (const PairCase& c : Pairs()) {
    SCOPED_TRACE(c.name);
    const double va = Volume(*c.a()), vb = Volume(*c.b());
    const OpResult uni = RunOp(c, &CKvSolidBoolean::Union_A_And_B);
    const OpResult inter = RunOp(c, &CKvSolidBoolean::Intersect_A_And_B);
    const OpResult aMinusB = RunOp(c, &CKvSolidBoolean::Diference_A_And_B);
    const OpResult bMinusA = RunOp(c, &CKvSolidBoolean::Diference_B_And_A);
    EXPECT_EQ(uni.answer, 1);
    EXPECT_EQ(inter.answer, 1);
    EXPECT_EQ(aMinusB.answer, 1);
    EXPECT_EQ(bMinusA.answer, 1);

    const double scale = va + vb;
    EXPECT_NEAR(uni.volume, va + vb - inter.volume, 1e-9 * scale);
    EXPECT_NEAR(aMinusB.volume, va - inter.volume, 1e-9 * scale);
    EXPECT_NEAR(bMinusA.volume, vb - inter.volume, 1e-9 * scale);
    if (c.intersection >= 0.0) {
      EXPECT_NEAR(inter.volume, c.intersection, c.intersectionTolerance * scale);
    }

    // A second boolean on fresh copies gives the same result.
    EXPECT_TRUE(RunOp(c, &CKvSolidBoolean::Union_A_And_B).snap == uni.snap);
  }
}

TEST(SolidBoolean, EveryFaceOwnRayAgreesWithTheSpreadStatus) {
  // After construction each face's status came from a ray or from a corner; a ray of its own (scanning
  // every face of the other solid, no index) must give the same answer.
  for (const PairCase& c : Pairs()) {
    if (c.large) continue;
    SCOPED_TRACE(c.name);
    auto a = c.a();
    auto b = c.b();
    CKvSolidBoolean boolean(a.get(), b.get());
    for (const auto& [self, other] : {std::pair{a.get(), b.get()}, std::pair{b.get(), a.get()}}) {
      for (CKVSBFace* f : self->faces) {
        const int spread = f->status;
        f->status = KVSBF_UNKNOWN;
        EXPECT_EQ(f->RayTraceClassify(*other), 1);
        EXPECT_EQ(f->status, spread);
      }
    }
  }
}

// Faces of the result lying wholly in the plane x = c.
int FacesInPlaneX(const CKVSBObject3D& s, double c) {
  int n = 0;
  for (const CKVSBFace* f : s.faces)
    n += std::fabs(f->v1->x - c) < 1e-9 && std::fabs(f->v2->x - c) < 1e-9 && std::fabs(f->v3->x - c) < 1e-9;
  return n;
}

TEST(SolidBoolean, FarApartSolids) {
  auto a = Box(0, 0, 0, 1, 1, 1);
  auto b = Box(5, 0, 0, 6, 2, 1);
  CKvSolidBoolean boolean(a.get(), b.get());
  EXPECT_EQ(boolean.IsCutComplete(), 1);
  EXPECT_EQ(boolean.GetResult(), nullptr);
  EXPECT_EQ(a->faces.size(), 12u);  // nothing was cut
  for (const CKVSBFace* f : a->faces) EXPECT_EQ(f->status, KVSBF_OUTSIDE);
  EXPECT_EQ(boolean.Union_A_And_B(), 1);
  EXPECT_EQ(boolean.GetResult()->faces.size(), 24u);
  EXPECT_EQ(boolean.Intersect_A_And_B(), 1);  // empty, and an empty solid is closed
  EXPECT_EQ(boolean.GetResult()->IsValid(), 0);
  EXPECT_EQ(boolean.Diference_A_And_B(), 1);
  EXPECT_DOUBLE_EQ(Volume(*boolean.GetResult()), 1.0);
  EXPECT_EQ(boolean.Diference_B_And_A(), 1);
  EXPECT_NEAR(Volume(*boolean.GetResult()), 2.0, 1e-12);
}

TEST(SolidBoolean, EqualCubes) {
  auto a = Box(0, 0, 0, 1, 1, 1);
  auto b = Box(0, 0, 0, 1, 1, 1);
  CKvSolidBoolean boolean(a.get(), b.get());
  for (const CKVSBFace* f : a->faces) EXPECT_EQ(f->status, KVSBF_COPLANAR_SAME);
  for (const CKVSBFace* f : b->faces) EXPECT_EQ(f->status, KVSBF_COPLANAR_SAME);
  EXPECT_EQ(boolean.Union_A_And_B(), 1);
  EXPECT_TRUE(Snap(*boolean.GetResult()).corners == Snap(*a).corners);  // A's faces
  EXPECT_EQ(boolean.Intersect_A_And_B(), 1);
  EXPECT_EQ(boolean.GetResult()->faces.size(), 12u);
  EXPECT_EQ(boolean.Diference_A_And_B(), 1);
  EXPECT_EQ(boolean.GetResult()->IsValid(), 0);
  EXPECT_EQ(boolean.Diference_B_And_A(), 1);
  EXPECT_EQ(boolean.GetResult()->IsValid(), 0);
}

TEST(SolidBoolean, CubesTouchingAlongAFace) {
  auto a = Box(0, 0, 0, 1, 1, 1);
  auto b = Box(1, 0, 0, 2, 1, 1);
  CKvSolidBoolean boolean(a.get(), b.get());
  for (const auto* s : {a.get(), b.get()}) {
    for (const CKVSBFace* f : s->faces) {
      const bool onWall = f->v1->x == 1.0 && f->v2->x == 1.0 && f->v3->x == 1.0;
      EXPECT_EQ(f->status, onWall ? KVSBF_COPLANAR_OPPOSITE : KVSBF_OUTSIDE);
    }
  }
  EXPECT_EQ(boolean.Union_A_And_B(), 1);
  EXPECT_EQ(FacesInPlaneX(*boolean.GetResult(), 1.0), 0);  // no wall left between them
  EXPECT_DOUBLE_EQ(Volume(*boolean.GetResult()), 2.0);
  EXPECT_EQ(boolean.Intersect_A_And_B(), 1);
  EXPECT_EQ(boolean.GetResult()->IsValid(), 0);
}

TEST(SolidBoolean, CavityFacesPointIntoTheCavity) {
  auto a = Box(0, 0, 0, 4, 4, 4);
  auto b = Box(1, 1, 1, 2, 2, 2);
  for (CKVSBVertex* v : a->vertices) v->value = 5.0;  // values of the inputs do not reach results
  CKvSolidBoolean boolean(a.get(), b.get());
  EXPECT_EQ(boolean.Diference_A_And_B(), 1);
  const CKVSBObject3D& r = *boolean.GetResult();
  EXPECT_EQ(r.faces.size(), 24u);
  EXPECT_DOUBLE_EQ(Volume(r), 63.0);
  int cavity = 0;
  for (const CKVSBFace* f : r.faces) {
    const double cx = (f->v1->x + f->v2->x + f->v3->x) / 3, cy = (f->v1->y + f->v2->y + f->v3->y) / 3,
                 cz = (f->v1->z + f->v2->z + f->v3->z) / 3;
    if (cx < 1 - 1e-9 || cx > 2 + 1e-9 || cy < 1 - 1e-9 || cy > 2 + 1e-9 || cz < 1 - 1e-9 || cz > 2 + 1e-9) continue;
    ++cavity;
    const OldType::CGeoVector toCentre(1.5 - cx, 1.5 - cy, 1.5 - cz);
    EXPECT_GT(f->normal * toCentre, 0.0);
  }
  EXPECT_EQ(cavity, 12);
  for (const CKVSBVertex* v : r.vertices) EXPECT_EQ(v->value, 0.0);
  EXPECT_EQ(boolean.Diference_B_And_A(), 1);
  EXPECT_EQ(boolean.GetResult()->IsValid(), 0);
}

// A tunnel of 18-gon section (radius 6) along x whose axis lies in the bottom face of a box, with its start
// cap inside the box: the cap's centre and two rim corners lie on one line in that face, so the face is cut
// by a stretch running into it from both ends, in line with two of its triangles' corners alike. Both
// results are closed with every edge joining exactly two faces, none lying on another.
TEST(SolidBoolean, TunnelWhoseCapCentreLiesInAFace) {
  constexpr int kSides = 18;
  const auto ring = [](double x) {
    std::vector<CGeoVertex> r;
    for (int i = 0; i < kSides; ++i) {
      const double a = 20.0 * i * M_PI / 180.0;
      r.push_back(CGeoVertex(x, -6.0 * std::cos(a), 6.0 * std::sin(a)));
    }
    return r;
  };
  const std::vector<CGeoVertex> r0 = ring(-90.0), r1 = ring(0.0);
  const CGeoVertex p0(-90.0, 0.0, 0.0), p1(0.0, 0.0, 0.0);
  std::vector<sbtest::Tri> tris;
  for (int i = 0; i < kSides; ++i) {
    const int j = (i + 1) % kSides;
    tris.push_back({p0, r0[i], r0[j]});
    tris.push_back({p1, r1[j], r1[i]});
    tris.push_back({r0[i], r1[i], r1[j]});
    tris.push_back({r0[i], r1[j], r0[j]});
  }
  auto tunnel = sbtest::MakeSolid(tris);
  const double section = Volume(*tunnel) / 90.0;
  ASSERT_GT(section, 0.0);
  auto box = Box(-100, -50, 0, -45, 50, 10);
  CKvSolidBoolean boolean(box.get(), tunnel.get());
  struct Op {
    const char* name;
    int (CKvSolidBoolean::*run)();
    double volume;
  } ops[] = {{"box less the tunnel", &CKvSolidBoolean::Diference_A_And_B, 55.0 * 100 * 10 - 45.0 * section / 2},
             {"tunnel inside the box", &CKvSolidBoolean::Intersect_A_And_B, 45.0 * section / 2}};
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    EXPECT_EQ((boolean.*op.run)(), 1);
    const CKVSBObject3D& r = *boolean.GetResult();
    EXPECT_NEAR(Volume(r), op.volume, 1e-9 * op.volume);
    std::map<std::pair<const CKVSBVertex*, const CKVSBVertex*>, int> edges;
    for (const CKVSBFace* f : r.faces) {
      EXPECT_GT(f->normal * (OldType::CGeoVector(f->v2->position - f->v1->position) ^
                             OldType::CGeoVector(f->v3->position - f->v1->position)), 0.0);
      ++edges[{f->v1, f->v2}];
      ++edges[{f->v2, f->v3}];
      ++edges[{f->v3, f->v1}];
    }
    int unpaired = 0;
    for (const auto& [e, n] : edges) {
      const auto back = edges.find({e.second, e.first});
      unpaired += n != 1 || back == edges.end() || back->second != 1;
    }
    EXPECT_EQ(unpaired, 0);
  }
}

TEST(SolidBoolean, SolidWithItself) {
  auto a = Box(0, 0, 0, 1, 2, 3);
  CKvSolidBoolean boolean(a.get(), a.get());
  EXPECT_EQ(boolean.Union_A_And_B(), 1);
  EXPECT_DOUBLE_EQ(Volume(*boolean.GetResult()), 6.0);
  EXPECT_EQ(boolean.Intersect_A_And_B(), 1);
  EXPECT_DOUBLE_EQ(Volume(*boolean.GetResult()), 6.0);
  EXPECT_EQ(boolean.Diference_A_And_B(), 1);
  EXPECT_EQ(boolean.GetResult()->IsValid(), 0);
}

TEST(SolidBoolean, NullSolidAnswersZero) {
  auto a = Box(0, 0, 0, 1, 1, 1);
  CKvSolidBoolean boolean(a.get(), nullptr);
  EXPECT_EQ(boolean.IsCutComplete(), 0);
  EXPECT_EQ(boolean.Union_A_And_B(), 0);
  ASSERT_NE(boolean.GetResult(), nullptr);
  EXPECT_EQ(boolean.GetResult()->IsValid(), 0);
  EXPECT_EQ(boolean.Diference_B_And_A(), 0);
  EXPECT_EQ(a->faces.size(), 12u);
}

TEST(SolidBoolean, GrowthLimitMakesEveryOperationAnswerZero) {
  // 300 upright triangles through the top of a box cut its 12 faces into more than 1200.
  auto a = Box(0, 0, 0, 10, 10, 10);
  std::vector<sbtest::Tri> comb;
  for (int k = 0; k < 300; ++k) {
    const double x = 0.5 + 0.03 * k;
    comb.push_back({CGeoVertex(x, 2.0, 9.5), CGeoVertex(x, 8.0, 9.5), CGeoVertex(x, 5.0, 10.5)});
  }
  auto b = sbtest::MakeSolid(comb);
  CKvSolidBoolean boolean(a.get(), b.get());
  EXPECT_EQ(boolean.IsCutComplete(), 0);
  EXPECT_GT(a->faces.size(), 1200u);
  EXPECT_EQ(boolean.Union_A_And_B(), 0);
  EXPECT_EQ(boolean.Intersect_A_And_B(), 0);
  EXPECT_EQ(boolean.Diference_A_And_B(), 0);
  EXPECT_EQ(boolean.Diference_B_And_A(), 0);
}

TEST(SolidBoolean, MembranesAndNestedShellsOfTheOtherSolid) {
  // A lies inside B, clear of B's surface, and its first face (the one whose ray decides the rest) looks
  // at a part of B that is no surface of B's volume: the membrane where B's upper box sits on its lower
  // box, or a shell nested inside B's outer shell (a union of stratum prisms keeps both). The nearest
  // face the ray meets there (the upper box's bottom, the nested shell's near side) is entered, which
  // took all of A for outside.
  struct Row {
    const char* name;
    std::vector<sbtest::Tri> a, b1, b2;
    int firstFace;  // A's faces start with its top (2) or its side at the larger x (6)
    double volumeA, volumeB;  // A's volume and B's signed volume
    std::size_t unionFaces;   // the union: B's faces less a membrane's (a double wall goes)
  } rows[] = {
      {"membrane", sbtest::BoxTris(0.5, 0.5, 0.2, 1.5, 1.5, 0.8), sbtest::BoxTris(0, 0, 1, 2, 2, 2),
       sbtest::BoxTris(0, 0, 0, 2, 2, 1), 2, 0.6, 8.0, 20},
      {"nested shell", sbtest::BoxTris(0.5, 1.5, 1.5, 0.8, 2.5, 2.5), sbtest::BoxTris(0, 0, 0, 4, 4, 4),
       sbtest::BoxTris(1, 1, 1, 3, 3, 3), 6, 0.3, 72.0, 24},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<sbtest::Tri> a = r.a, b = r.b1;
    std::rotate(a.begin(), a.begin() + r.firstFace, a.end());
    b.insert(b.end(), r.b2.begin(), r.b2.end());
    auto sa = sbtest::MakeSolid(a), sb = sbtest::MakeSolid(b);
    CKvSolidBoolean boolean(sa.get(), sb.get());
    EXPECT_EQ(boolean.Diference_A_And_B(), 1);
    EXPECT_EQ(boolean.GetResult()->IsValid(), 0);
    EXPECT_EQ(boolean.Intersect_A_And_B(), 1);
    EXPECT_NEAR(Volume(*boolean.GetResult()), r.volumeA, 1e-12);
    EXPECT_EQ(boolean.Union_A_And_B(), 1);
    EXPECT_EQ(boolean.GetResult()->faces.size(), r.unionFaces);
    EXPECT_NEAR(Volume(*boolean.GetResult()), r.volumeB, 1e-12);
  }
}

TEST(SolidBoolean, OpenEdgesWantedManyTimesOverAnswerPromptly) {
  // Four copies of an open strip of ten squares, far from a box: the union keeps every face, and settling
  // looks for holes along 22 open edges each wanted four times over, round a loop longer than any thin
  // hole. Searching every way through them took some 4^16 steps per edge and did not come back; a failed
  // cut of two stratum bodies leaves open edges of that kind by the thousand.
  std::vector<sbtest::Tri> strip;
  for (int copy = 0; copy < 4; ++copy)
    for (int i = 0; i < 10; ++i) {
      const double x = i;
      const CGeoVertex p(x, 0.0, 0.0), q(x + 1, 0.0, 0.0), r(x + 1, 1.0, 0.0), s(x, 1.0, 0.0);
      strip.push_back({p, q, r});
      strip.push_back({p, r, s});
    }
  auto a = sbtest::MakeSolid(strip);
  ASSERT_EQ(a->faces.size(), 80u);
  auto b = Box(100, 100, 100, 101, 101, 101);
  CKvSolidBoolean boolean(a.get(), b.get());
  EXPECT_EQ(boolean.IsCutComplete(), 1);
  EXPECT_EQ(boolean.Union_A_And_B(), 0);  // the strip does not close up
  EXPECT_EQ(boolean.GetResult()->faces.size(), 92u);
  EXPECT_NEAR(Volume(*boolean.GetResult()), 1.0, 1e-12);
}

// Draws that are always 0: a perturbed ray keeps its direction, so a ray lying in a face's plane stays
// there, and every retry direction is the normal again.
class ZeroDraws : public CKvRandomSource {
 public:
  int Next() override {
    ++draws;
    return 0;
  }
  int draws = 0;
};

TEST(SolidBoolean, FaceNoRayDecidesTakesItsNeighboursStatus) {
  // f0 has the neighbours f1 (across edge a-b), f2 (b-c) and f3 (c-a), all facing up at z = 1. The other
  // solid holds a box and a wall standing in the plane x = 2/3 right above f0's centroid, so f0's ray runs
  // in the wall's plane. Every vertex is put on the cut, so each face needs a ray of its own.
  const CGeoVertex a(0.0, 0.0, 1.0), b(2.0, 0.0, 1.0), c(0.0, 2.0, 1.0);
  const CGeoVertex d(1.0, -1.0, 1.0), e(2.0, 2.0, 1.0), g(-1.0, 1.0, 1.0);
  const double wall = 2.0 / 3.0;
  struct Row {
    const char* name;
    bool neighbours;
    double boxMaxX;  // f1's centroid lies at x = 1, f2's at 4/3, f3's at -1/3
    int f0Status;
  } rows[] = {
      {"two of three neighbours inside", true, 1.2, KVSBF_INSIDE},
      {"two of three neighbours outside", true, 0.9, KVSBF_OUTSIDE},
      {"no neighbour: outside", false, 1.2, KVSBF_OUTSIDE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<sbtest::Tri> faces = {{a, b, c}};
    if (r.neighbours) faces.insert(faces.end(), {{b, a, d}, {c, b, e}, {a, c, g}});
    auto solid = sbtest::MakeSolid(faces);
    for (CKVSBVertex* v : solid->vertices) v->SetState(KVSBV_BOUNDARY);
    std::vector<sbtest::Tri> other = sbtest::BoxTris(-5, -5, -5, r.boxMaxX, 5, 5);
    other.push_back({CGeoVertex(wall, 0.0, 2.0), CGeoVertex(wall, 2.0, 2.0), CGeoVertex(wall, 1.0, 3.0)});
    auto b2 = sbtest::MakeSolid(other);

    ZeroDraws zero;
    EXPECT_EQ(solid->Classifyfaces(*b2, &zero), 1);
    EXPECT_GT(zero.draws, 0);
    EXPECT_EQ(solid->faces[0]->status, r.f0Status);
    if (r.neighbours) {
      EXPECT_EQ(solid->faces[1]->status, r.boxMaxX > 1.0 ? KVSBF_INSIDE : KVSBF_OUTSIDE);
      EXPECT_EQ(solid->faces[2]->status, KVSBF_OUTSIDE);
      EXPECT_EQ(solid->faces[3]->status, KVSBF_INSIDE);
    }
    // No vertex was marked "unknown" by a spread, and the cut vertices kept their state.
    for (const CKVSBVertex* v : solid->vertices) EXPECT_EQ(v->state, KVSBV_BOUNDARY);

    // With real draws the perturbed ray leaves the wall's plane and decides f0 itself: it lies in the box.
    CKvRandomSource draws(7);
    EXPECT_EQ(solid->Classifyfaces(*b2, &draws), 0);
    EXPECT_EQ(solid->faces[0]->status, KVSBF_INSIDE);
  }
}

// Runs `job` on a thread whose stack is `bytes` long.
void RunOnStack(std::size_t bytes, std::function<void()> job) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  const auto entry = [](void* p) -> void* {
    (*static_cast<std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, entry, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// A record that counts the live ones, so that the test sees every construction matched by a destruction.
struct Counted {
  explicit Counted(int v) : value(v), payload(8, v) { ++alive; }
  ~Counted() { --alive; }
  int value;
  std::vector<int> payload;  // owns memory: a record never destroyed shows as a leak as well
  static int alive;
};
int Counted::alive = 0;

TEST(SolidBooleanPool, RecordsStayInPlaceFreedSlotsAreReusedAndReleaseDestroysTheRest) {
  {
    CKVSBPool<Counted> pool;
    std::vector<Counted*> made;
    for (int i = 0; i < 5000; ++i) made.push_back(pool.Make(i));  // several blocks
    const std::size_t capacity = pool.Capacity();
    for (int i = 0; i < 5000; ++i) {  // growing the pool moved no record
      ASSERT_EQ(made[i]->value, i);
      ASSERT_EQ(made[i]->payload.back(), i);
    }
    for (int i = 0; i < 5000; i += 2) pool.Free(made[i]);
    pool.Free(nullptr);
    EXPECT_EQ(Counted::alive, 2500);
    EXPECT_EQ(pool.Live(), 2500u);
    // The next records take the freed slots, the most recently freed first, and the pool does not grow.
    EXPECT_EQ(pool.Make(-1), made[4998]);
    EXPECT_EQ(pool.Make(-2), made[4996]);
    for (int i = 0; i < 2498; ++i) pool.Make(-3);
    EXPECT_EQ(pool.Capacity(), capacity);
    EXPECT_EQ(made[4998]->value, -1);
    EXPECT_EQ(made[1]->value, 1);
    pool.Make(-4);  // every slot taken again: this one is new
    EXPECT_EQ(pool.Live(), 5001u);
    pool.Clear();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(pool.Capacity(), 0u);
    for (int i = 0; i < 20; ++i) pool.Make(i);  // usable again after a release
    EXPECT_EQ(Counted::alive, 20);
  }
  EXPECT_EQ(Counted::alive, 0);  // the destructor released what was left
}

// A small record: many thousands of them fill several large blocks.
struct Tagged {
  explicit Tagged(int v) : value(v), check(~v) { ++alive; }
  ~Tagged() {
    ++destroyed;
    --alive;
  }
  int value;
  int check;
  static int alive;
  static int destroyed;
};
int Tagged::alive = 0;
int Tagged::destroyed = 0;

TEST(SolidBooleanPool, LargeBlocksAndReservedRecordsKeepEveryRecordAndReleaseEachOnce) {
  const std::size_t largest = CKVSBPool<Tagged>::kLargestBlock;
  struct Case {
    const char* name;
    std::size_t records;   // made one after another
    std::size_t reserved;  // announced before the first (0: none)
    std::size_t freeEvery;  // every so many records are freed, then as many made again
  };
  const Case cases[] = {
      {"past several large blocks, growing", 3 * largest + 7, 0, 3},
      {"announced up front", 2 * largest + 1, 2 * largest + 1, 5},
      {"announced more than made", 1000, 3 * largest, 2},
      {"announced fewer than made", largest + 10, 100, 1},
      {"none freed", 2 * largest + 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tagged::alive = Tagged::destroyed = 0;
    {
      CKVSBPool<Tagged> pool;
      if (c.reserved > 0) pool.Reserve(c.reserved);
      std::vector<Tagged*> made;
      for (std::size_t i = 0; i < c.records; ++i) made.push_back(pool.Make(static_cast<int>(i)));
      if (c.reserved >= largest) {  // the first block already takes a large block's worth
        EXPECT_GE(pool.Capacity(), largest);
      }
      // No record moved or was overwritten by another, and no two share a slot.
      for (std::size_t i = 0; i < c.records; ++i) {
        ASSERT_EQ(made[i]->value, static_cast<int>(i));
        ASSERT_EQ(made[i]->check, ~static_cast<int>(i));
      }
      std::vector<Tagged*> sorted = made;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
      if (c.freeEvery == 0) {  // released with every slot holding a record
        pool.Clear();
        EXPECT_EQ(Tagged::alive, 0);
        EXPECT_EQ(static_cast<std::size_t>(Tagged::destroyed), c.records);
        continue;
      }
      // Freed slots, spread over every block, are taken again before the pool grows.
      std::vector<Tagged*> freed;
      for (std::size_t i = 0; i < c.records; i += c.freeEvery) {
        pool.Free(made[i]);
        freed.push_back(made[i]);
      }
      EXPECT_EQ(static_cast<std::size_t>(Tagged::alive), c.records - freed.size());
      const std::size_t capacity = pool.Capacity();
      std::vector<Tagged*> again;
      for (std::size_t i = 0; i < freed.size(); ++i) again.push_back(pool.Make(-1));
      EXPECT_EQ(pool.Capacity(), capacity);
      std::sort(freed.begin(), freed.end());
      std::sort(again.begin(), again.end());
      EXPECT_TRUE(freed == again);
      // Free some once more, so that the release meets free slots among live ones in every block.
      for (std::size_t i = 1; i < c.records; i += 2 * c.freeEvery + 1) pool.Free(made[i]);
      const int destroyedBefore = Tagged::destroyed;
      const int aliveBefore = Tagged::alive;
      pool.Clear();
      EXPECT_EQ(Tagged::alive, 0);
      EXPECT_EQ(Tagged::destroyed - destroyedBefore, aliveBefore);  // each live record once, no free slot
      EXPECT_EQ(pool.Capacity(), 0u);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(pool.Make(i)->value, i);  // usable again after a release
    }
    EXPECT_EQ(Tagged::alive, 0);
  }
}

TEST(SolidBooleanMemory, BlocksOfEverySizeAreWritableAlignedAndApart) {
  const std::size_t block = kKVSBLargeBlock;
  const std::size_t sizes[] = {1, 24, 4096, block - 1, block, block + 1, 3 * block + 5};
  // Twice over, so that the second round also gets blocks the first one freed.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::pair<unsigned char*, std::size_t>> held;
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(size);
      auto* p = static_cast<unsigned char*>(KVSBAllocate(size));
      ASSERT_NE(p, nullptr);
      const auto at = reinterpret_cast<std::uintptr_t>(p);
      EXPECT_EQ(at % alignof(std::max_align_t), 0u);
      if (size >= block) {
        EXPECT_EQ(at % block, 0u);
      }
      // A stamp in every page and in the last byte.
      for (std::size_t i = 0; i < size; i += 4096) p[i] = static_cast<unsigned char>(i / 4096 + size);
      p[size - 1] = 0xA5;
      held.emplace_back(p, size);
    }
    for (std::size_t k = 0; k < held.size(); ++k) {  // no allocation overwrote another
      const auto [p, size] = held[k];
      for (std::size_t i = 0; i + 1 < size; i += 4096) ASSERT_EQ(p[i], static_cast<unsigned char>(i / 4096 + size));
      EXPECT_EQ(p[size - 1], 0xA5);
      for (std::size_t j = 0; j < k; ++j)
        EXPECT_TRUE(held[j].first + held[j].second <= p || p + size <= held[j].first);
    }
    for (const auto& [p, size] : held) KVSBFree(p, size);
  }
  KVSBFree(nullptr, block);  // ignored
  // The working arrays grow through the allocator past a large block and keep their contents.
  std::vector<int, CKVSBLargeAllocator<int>> v;
  for (int i = 0; i < 3 * static_cast<int>(block / sizeof(int)); ++i) v.push_back(i);
  for (int i = 0; i < static_cast<int>(v.size()); i += 997) ASSERT_EQ(v[i], i);
}

TEST(SolidBooleanPool, SolidKeepsRecordsAcrossAssignmentAndReleasesDroppedOnes) {
  auto box = Box(0, 0, 0, 2, 2, 2);
  auto other = Box(1, 1, 1, 3, 3, 3);
  // Cutting frees broken faces and refused pieces into the pool and makes new ones from it.
  ASSERT_EQ(box->SplitFaces(*other), 1);
  EXPECT_GT(box->faces.size(), 12u);
  EXPECT_NEAR(Volume(*box), 8.0, 1e-12);
  box->faces.pop_back();  // dropped from the list: the solid still releases it
  CKVSBObject3D copy;
  copy = *other;
  copy = *box;  // the copy's earlier records are released, the new ones made
  EXPECT_EQ(copy.faces.size(), box->faces.size());
  EXPECT_DOUBLE_EQ(Volume(copy), Volume(*box));
}

TEST(SolidBoolean, HundredThousandFacesOnASmallStack) {
  // A 100 m box whose sides are 92 x 92 grids (101,568 faces) minus a box over one of its corners.
  // Classification spreads one ray's answer over some 50,000 vertices; on a 256 KB stack a recursive
  // spread would overflow.
  RunOnStack(256 * 1024, [] {
    const int n = 92;
    std::vector<sbtest::Tri> tris;
    const auto side = [&](auto point) {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const CGeoVertex p = point(i, j), q = point(i + 1, j), r = point(i + 1, j + 1), s = point(i, j + 1);
          tris.push_back({p, q, r});
          tris.push_back({p, r, s});
        }
    };
    const double h = 100.0 / n;
    side([&](int i, int j) { return CGeoVertex(j * h, i * h, 0.0); });        // bottom, facing down
    side([&](int i, int j) { return CGeoVertex(i * h, j * h, 100.0); });      // top
    side([&](int i, int j) { return CGeoVertex(i * h, 0.0, j * h); });        // y = 0
    side([&](int i, int j) { return CGeoVertex(j * h, 100.0, i * h); });      // y = 100
    side([&](int i, int j) { return CGeoVertex(0.0, j * h, i * h); });        // x = 0
    side([&](int i, int j) { return CGeoVertex(100.0, i * h, j * h); });      // x = 100
    auto big = sbtest::MakeSolid(tris);
    ASSERT_EQ(big->faces.size(), 101568u);
    ASSERT_EQ(big->IsClosed(), 1);
    ASSERT_NEAR(Volume(*big), 1e6, 1e-6);
    auto corner = Box(80.03, 80.07, 80.11, 130, 130, 130);
    CKvSolidBoolean boolean(big.get(), corner.get());
    EXPECT_EQ(boolean.Diference_A_And_B(), 1);
    const double cut = 19.97 * 19.93 * 19.89;
    EXPECT_NEAR(Volume(*boolean.GetResult()), 1e6 - cut, 1e-9 * 1e6);
  });
}

}  // namespace
