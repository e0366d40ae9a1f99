// Cutting a face by the faces of another solid: one case per kind of cut, the pieces tiling the face
// with its orientation, and the growth limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenecore/components/sb_object3d.h"
#include "scenecore/tests/sb_fixtures.h"

namespace {

using sbtest::MakeSolid;
using sbtest::Tri;

CGeoVertex P(double x, double y, double z) { return CGeoVertex(x, y, z); }

// The face cut in every case: the right triangle (0,0,0), (10,0,0), (0,10,0) facing up, area 50.
std::unique_ptr<CKVSBObject3D> Floor() { return MakeSolid({{P(0, 0, 0), P(10, 0, 0), P(0, 10, 0)}}); }

TEST(SBFaceSplit, OneCaseForEachKindOfCut) {
  struct Row {
    const char* name;
    Tri cutter;         // one face of the other solid
    std::size_t faces;  // pieces that replace the floor
    int boundary;       // vertices on the cut afterwards
  } rows[] = {
      {"in the same plane: no cut", {P(1, 1, 0), P(4, 1, 0), P(1, 4, 0)}, 1, 0},
      {"plane touching a corner only: the corner is on the cut, the face stays whole",
       {P(-1, 1, -1), P(1, -1, -1), P(0, 0, 2)}, 1, 1},
      {"edge to edge", {P(3, -5, -5), P(3, 20, -5), P(3, 0, 20)}, 3, 2},
      {"inside the face at both ends", {P(3, 2, -1), P(3, 4, -1), P(3, 3, 1)}, 5, 2},
      {"corner to edge", {P(-5, -5, -5), P(20, 20, -5), P(0, 0, 20)}, 2, 2},
      {"edge to inside", {P(3, -5, -1), P(3, 3, -1), P(3, -1, 1)}, 4, 2},
      {"corner to inside", {P(-1, -1, -1), P(2, 2, -1), P(0.5, 0.5, 1)}, 3, 2},
      // The stretch from (4, 1) to (5, 1), the other face ending in the floor at (5, 1): the floor's
      // corners (0, 0) and (10, 0) lie alike along the cut. Whichever way the cutter faces, the five
      // pieces tile the floor without one turned over.
      {"inside the face at both ends, two corners lined up with it alike", {P(4, 1, -1), P(4, 1, 1), P(5, 1, 0)}, 5, 2},
      {"the same, the cutter turned round", {P(4, 1, 1), P(4, 1, -1), P(5, 1, 0)}, 5, 2},
      {"boxes apart", {P(30, 0, -1), P(30, 5, -1), P(30, 0, 1)}, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto floor = Floor();
    const auto cutter = MakeSolid({r.cutter});
    ASSERT_EQ(cutter->faces.size(), 1u);
    EXPECT_EQ(floor->SplitFaces(*cutter), 1);
    EXPECT_EQ(floor->faces.size(), r.faces);
    double area = 0.0;
    for (const CKVSBFace* f : floor->faces) {
      area += f->GetArea();
      EXPECT_NEAR(f->normal.z, 1.0, 1e-12);  // every piece keeps the face's orientation
      EXPECT_EQ(f->status, KVSBF_UNKNOWN);
    }
    EXPECT_NEAR(area, 50.0, 1e-9);
    int boundary = 0;
    for (const CKVSBVertex* v : floor->vertices) boundary += v->state == KVSBV_BOUNDARY;
    EXPECT_EQ(boundary, r.boundary);
    // The cutter is only read.
    EXPECT_EQ(cutter->faces.size(), 1u);
    EXPECT_EQ(cutter->vertices.size(), 3u);
  }
}

TEST(SBFaceSplit, CutPointsLieOnTheOtherFace) {
  // Edge to edge: the two new vertices are where the floor's edges cross the plane x = 3.
  auto floor = Floor();
  const auto cutter = MakeSolid({{P(3, -5, -5), P(3, 20, -5), P(3, 0, 20)}});
  ASSERT_EQ(floor->SplitFaces(*cutter), 1);
  std::vector<CGeoVertex> cut;
  for (const CKVSBVertex* v : floor->vertices)
    if (v->state == KVSBV_BOUNDARY) cut.push_back(v->position);
  ASSERT_EQ(cut.size(), 2u);
  std::sort(cut.begin(), cut.end(), [](const CGeoVertex& a, const CGeoVertex& b) { return a.y < b.y; });
  EXPECT_NEAR(cut[0].x, 3.0, 1e-12);
  EXPECT_NEAR(cut[0].y, 0.0, 1e-12);
  EXPECT_NEAR(cut[1].x, 3.0, 1e-12);
  EXPECT_NEAR(cut[1].y, 7.0, 1e-12);
  // Cutting again by the same face changes nothing more.
  const std::size_t pieces = floor->faces.size();
  EXPECT_EQ(floor->SplitFaces(*cutter), 1);
  EXPECT_EQ(floor->faces.size(), pieces);
}

TEST(SBFaceSplit, GrowthLimitStopsCuttingAndSaysSo) {
  // 60 cutting faces across x and 60 across y cut one face into a grid of some 3,600 cells: more than
  // kSplitGrowth times the starting face plus the 120 cutting faces.
  std::vector<Tri> comb, grid;
  for (int k = 1; k <= 60; ++k) {
    const double c = 0.16 * k;
    comb.push_back({P(c, -5, -5), P(c, 20, -5), P(c, 0, 20)});
    grid.push_back({P(c, -5, -5), P(c, 20, -5), P(c, 0, 20)});
    grid.push_back({P(-5, c + 0.013, -5), P(20, c + 0.013, -5), P(0, c + 0.013, 20)});
  }
  auto floor = Floor();
  const auto cutter = MakeSolid(grid);
  EXPECT_EQ(floor->SplitFaces(*cutter), 0);
  const std::size_t limit = CKVSBObject3D::kSplitGrowth * (1 + grid.size());
  EXPECT_GT(floor->faces.size(), limit);
  EXPECT_LE(floor->faces.size(), limit + 4);  // it stops at the break that passes the limit
  for (const CKVSBFace* f : floor->faces) EXPECT_NE(f, nullptr);

  // The cuts in one direction alone stay below the limit and cut through.
  auto other = Floor();
  EXPECT_EQ(other->SplitFaces(*MakeSolid(comb)), 1);
  double area = 0.0;
  for (const CKVSBFace* f : other->faces) area += f->GetArea();
  EXPECT_NEAR(area, 50.0, 1e-9);
}

TEST(SBFaceSplit, NeedleIsBrokenWhereACutCrossesIt) {
  // A needle 9e-5 wide at its base and 4 long: the slivers earlier breaks leave between near-coincident
  // cut points. A plane across it where it is still several tolerances wide breaks it, each piece on one
  // side of the plane; near its tip, where the cut across it is within a few tolerances, it stays whole
  // and its corners go on the cut.
  const double base = 9e-5, length = 4.0;
  struct Row {
    const char* name;
    double y;     // the cutting plane y = const
    bool broken;  // pieces on both sides
  } rows[] = {
      {"a quarter up, 6.75e-5 across", 1.0, true},
      {"half way, 4.5e-5 across", 2.0, true},
      {"near the tip, 1.8e-5 across", 3.2, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto needle = MakeSolid({{P(0, 0, 0), P(base, 0, 0), P(0, length, 0)}});
    const auto cutter = MakeSolid({{P(-5, r.y, -5), P(20, r.y, -5), P(0, r.y, 20)}});
    ASSERT_EQ(needle->SplitFaces(*cutter), 1);
    double area = 0.0;
    int below = 0, above = 0;
    for (const CKVSBFace* f : needle->faces) {
      area += f->GetArea();
      EXPECT_GT(f->normal.z, 0.0);
      double lo = 1e300, hi = -1e300;
      for (const CKVSBVertex* v : {f->v1, f->v2, f->v3}) lo = std::min(lo, v->y), hi = std::max(hi, v->y);
      if (hi <= r.y + kKVSBTolerance) ++below;
      if (lo >= r.y - kKVSBTolerance) ++above;
    }
    EXPECT_NEAR(area, 0.5 * base * length, 1e-12);
    if (r.broken) {
      // Every piece lies on one side of the plane, and both sides hold pieces.
      EXPECT_EQ(static_cast<std::size_t>(below + above), needle->faces.size());
      EXPECT_GT(below, 0);
      EXPECT_GT(above, 0);
    } else {
      EXPECT_EQ(needle->faces.size(), 1u);
      for (const CKVSBVertex* v : needle->vertices) EXPECT_EQ(v->state, KVSBV_BOUNDARY);
    }
  }
}

}  // namespace
