// The geology objects of the model: the stratum solid (extent, centroid, area, vertical crossings with
// the octree built on first use, signed volume, outline rings, compared with a literal reading of the
// ring procedure on small random meshes), the water table and the foundation body, and the fault
// surfaces from triangles and from fault points, clipped or not, and as the project rebuilds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <memory>
#include <random>

#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/outline_rings.h"
#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/model3d_fixtures.h"
#include "platform/core/ui_provider.h"

namespace {

using m3test::Tri;
using Ring = std::vector<CGjPoint3D*>;

// ---- Literal reading of the ring procedure: edge list scans, restarted after every step ---------------

std::vector<Ring> LiteralGroupRings(const std::vector<CGjTri3D*>& group) {
  // Outline edges in triangle order, then corner order. An edge stays when no other triangle of
  // the group joins the same two points in either direction, so an edge met by three triangles is
  // inner just like one met by two.
  std::deque<std::pair<CGjPoint3D*, CGjPoint3D*>> edges;
  for (const CGjTri3D* t : group)
    for (int e = 0; e < 3; ++e) {
      CGjPoint3D* p = t->m_pPt[e];
      CGjPoint3D* q = t->m_pPt[(e + 1) % 3];
      bool inner = false;
      for (const CGjTri3D* o : group) {
        // A triangle is not compared with itself, so corners 0, 0, 1 keep the edges 0-0, 0-1 and
        // 1-0, and the chaining below has to discard them.
        if (o == t) continue;
        for (int f = 0; f < 3; ++f) {
          CGjPoint3D* u = o->m_pPt[f];
          CGjPoint3D* v = o->m_pPt[(f + 1) % 3];
          inner = inner || (u == p && v == q) || (u == q && v == p);
        }
      }
      if (!inner) edges.emplace_back(p, q);
    }
  std::vector<Ring> rings;
  while (!edges.empty()) {
    // The oldest remaining edge starts a chain, so the order of the triangles decides the order of
    // the rings and the point each one starts from.
    auto [a, b] = edges.front();
    edges.pop_front();
    if (a == b) continue;
    // The edge goes in reversed, so the chain grows from its start point a and runs against the
    // triangles' winding. Triangle 0, 1, 2 starts as {1, 0}, grows to {1, 0, 2, 1} and ends as {0,
    // 2, 1}.
    std::deque<CGjPoint3D*> ring{b, a};
    // Pass 0 grows the chain at its back and pass 1 at its front. The second pass matters for open
    // chains, whose first edge may lie in the middle.
    for (int pass = 0; pass < 2; ++pass) {
      for (;;) {
        bool extended = false;
        for (size_t i = 0; i < edges.size();) {
          CGjPoint3D* end = pass == 0 ? ring.back() : ring.front();
          CGjPoint3D* next = pass == 0 ? ring[ring.size() - 2] : ring[1];
          auto [u, v] = edges[i];
          // Zero-length edges and repeats of the chain's end segment are dropped on the way;
          // otherwise the chain could step straight back to the point it came from. The index
          // stays put because the next edge moves into the erased place.
          if (u == v || (u == end && v == next) || (u == next && v == end)) {
            edges.erase(edges.begin() + static_cast<long>(i));
            continue;
          }
          if (u == end || v == end) {
            CGjPoint3D* other = u == end ? v : u;
            if (pass == 0)
              ring.push_back(other);
            else
              ring.push_front(other);
            edges.erase(edges.begin() + static_cast<long>(i));
            extended = true;
            // The scan begins again at the oldest edge after a step. Where several edges leave one
            // point the earliest in the list wins, and this choice must be matched for the rings
            // to be equal.
            break;
          }
          ++i;
        }
        if (!extended || edges.empty()) break;
      }
    }
    if (ring.size() < 3) continue;
    // A closed chain holds its first point at both ends, and one copy goes.
    if (ring.front() == ring.back()) {
      ring.pop_front();
    } else {
      // An open chain may still run into itself at its back. The points before the first
      // occurrence of the back point are cut off, so {5, 1, 2, 3, 1} becomes {1, 2, 3, 1}; a chain
      // without such a repeat gives no ring.
      auto it = std::find(ring.begin(), ring.end() - 1, ring.back());
      if (it == ring.end() - 1) continue;
      ring.erase(ring.begin(), it);
      if (ring.size() <= 2) continue;
    }
    rings.emplace_back(ring.begin(), ring.end());
  }
  return rings;
}

/// A free triangle (not in any model) on three points.
std::unique_ptr<CGjTri3D> FreeTri(CGjPoint3D* a, CGjPoint3D* b, CGjPoint3D* c) {
  // The triangle only points at its corners, so the caller must keep the points alive. Nothing but
  // the corners is set; normals need OnCalcParameters afterwards.
  auto t = std::make_unique<CGjTri3D>();
  t->m_pPt[0] = a, t->m_pPt[1] = b, t->m_pPt[2] = c;
  return t;
}

// The points keep their default coordinates because chaining looks only at which point objects the
// triangles share. With 3 to 8 points for up to 10 triangles, shared, repeated and branching edges
// are frequent. The fixed seed and plain remainders give the same meshes on each run.
TEST(OutlineRings, IndexedChainingMatchesTheLiteralProcedureOnRandomMeshes) {
  std::mt19937 rng(20261214);
  int compared = 0, withRings = 0;
  for (int round = 0; round < 3000; ++round) {
    const int nPts = 3 + static_cast<int>(rng() % 6);
    const int nTris = 1 + static_cast<int>(rng() % 10);
    std::vector<std::unique_ptr<CGjPoint3D>> pts;
    for (int i = 0; i < nPts; ++i) pts.push_back(std::make_unique<CGjPoint3D>());
    std::vector<std::unique_ptr<CGjTri3D>> owned;
    std::vector<CGjTri3D*> group;
    for (int t = 0; t < nTris; ++t) {
      // Mostly proper triangles, now and then one with a repeated corner.
      int i0 = static_cast<int>(rng() % nPts), i1 = static_cast<int>(rng() % nPts), i2 = static_cast<int>(rng() % nPts);
      // There are at least three points, so the redraws can find three different corners. In one
      // draw of eight on average they are skipped and corners may coincide.
      if (rng() % 8 != 0) {
        while (i1 == i0) i1 = static_cast<int>(rng() % nPts);
        while (i2 == i0 || i2 == i1) i2 = static_cast<int>(rng() % nPts);
      }
      owned.push_back(FreeTri(pts[i0].get(), pts[i1].get(), pts[i2].get()));
      group.push_back(owned.back().get());
    }
    std::vector<Ring> fast;
    model3d::ChainGroupRings(group, fast);
    const std::vector<Ring> literal = LiteralGroupRings(group);
    // Rings are compared as point addresses, so the order of the rings, their start points and
    // their directions must all agree, not just their shapes.
    ASSERT_EQ(fast, literal) << "round " << round;
    ++compared;
    withRings += literal.empty() ? 0 : 1;
  }
  EXPECT_EQ(compared, 3000);
  // Guards against a comparison that passes because nearly all the meshes give empty results.
  EXPECT_GT(withRings, 1000);
}

/// The literal grouping: the first pending triangle seeds a group; every other pending triangle whose
/// angle to the seed normal is below the threshold joins it, in pending order.
std::vector<std::pair<std::vector<Ring>, std::array<double, 3>>> LiteralFindOutline(std::vector<CGjTri3D*> pending,
                                                                                  double angle) {
  std::vector<std::pair<std::vector<Ring>, std::array<double, 3>>> out;
  while (!pending.empty()) {
    std::array<double, 3> s;
    // Members are measured against the seed's normal, not against their neighbours. With a
    // threshold of 10 degrees and normals at 0, 8 and 16 degrees, the second joins the first and
    // the third waits for a later group. Triangles need not touch to share a group.
    pending[0]->GetNormal(s.data());
    std::vector<CGjTri3D*> group{pending[0]}, rest;
    for (size_t i = 1; i < pending.size(); ++i) {
      double n[3];
      pending[i]->GetNormal(n);
      (std::acos(s[0] * n[0] + s[1] * n[1] + s[2] * n[2]) * 57.29577951308232 < angle ? group : rest)
          .push_back(pending[i]);
    }
    // The seed has left the list, so the loop ends even when nothing joined it. The rest keeps its
    // order, which settles the next seed.
    pending = rest;
    out.emplace_back(LiteralGroupRings(group), s);
  }
  return out;
}

TEST(OutlineRings, IndexedGroupingMatchesTheLiteralProcedureOnRandomSurfaces) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(0.0, 3.0);
  // The thresholds run from nearly coplanar to above 180 degrees, the largest angle two normals
  // can make. Over 600 rounds each is used 75 times.
  const double angles[] = {0.1, 5.0, 10.0, 45.0, 60.0, 75.0, 120.0, 181.0};
  for (int round = 0; round < 600; ++round) {
    const double angle = angles[round % 8];
    // A small grid with random heights, some cells flat, plus a few triangles of repeated corners.
    const int n = 2 + static_cast<int>(rng() % 4);
    std::vector<std::unique_ptr<CGjPoint3D>> pts;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        pts.push_back(std::make_unique<CGjPoint3D>());
        pts.back()->m_Point = CDPoint(i, j, rng() % 3 == 0 ? 0.0 : coord(rng) * 0.3);
      }
    auto at = [&](int i, int j) { return pts[static_cast<size_t>(j * (n + 1) + i)].get(); };
    std::vector<std::unique_ptr<CGjTri3D>> owned;
    std::vector<CGjTri3D*> tris;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Both triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1) and run
        // counter-clockwise in plan. Cells side by side share point objects, without which no edge
        // would count as inner.
        owned.push_back(FreeTri(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
        owned.push_back(FreeTri(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        // The flat triangle repeats the side from (i, j) to (i + 1, j). If it lands in the same
        // group as the cell, that side counts as inner and the ring changes.
        if (rng() % 10 == 0) owned.push_back(FreeTri(at(i, j), at(i, j), at(i + 1, j)));
      }
    // Seeds and edge order follow the list order, so shuffling also tests groups whose triangles
    // are not listed together.
    std::shuffle(owned.begin(), owned.end(), rng);
    for (auto& t : owned) {
      t->OnCalcParameters();
      tris.push_back(t.get());
    }
    std::vector<tagOutLineRing*> fast;
    model3d::FindOutlineRings(tris, true, angle, fast);
    std::vector<std::pair<Ring, std::array<double, 3>>> literal;
    // Groups are flattened to one entry per ring, carrying the seed's normal; a group without
    // rings adds nothing.
    for (const auto& g : LiteralFindOutline(tris, angle))
      for (const Ring& r : g.first) literal.emplace_back(r, g.second);
    ASSERT_EQ(fast.size(), literal.size()) << "round " << round;
    for (size_t k = 0; k < fast.size(); ++k) {
      EXPECT_EQ(fast[k]->m_vecPt, literal[k].first);
      // Exact equality is meant: a ring carries the normal of its group's seed, not an average
      // over the group.
      EXPECT_EQ(fast[k]->m_Normal.x, literal[k].second[0]);
      EXPECT_EQ(fast[k]->m_Normal.z, literal[k].second[2]);
      // The rings come back as heap objects that the caller must delete.
      delete fast[k];
    }
  }
}

TEST(OutlineRings, FixturesTable) {
  CGjPoint3D p[8];
  // In the last case edge 0-1 belongs to three triangles and is inner. The chain from edge 1-2
  // closes as {2, 1, 3, 0, 2} and gives {1, 3, 0, 2}; edges 1-4 and 4-0 are left as the open chain
  // {0, 4, 1}, which is dropped.
  struct Case {
    const char* what;
    std::vector<std::array<int, 3>> tris;
    std::vector<std::vector<int>> rings;
  } cases[] = {
      {"one triangle", {{0, 1, 2}}, {{0, 2, 1}}},
      {"two triangles of a square", {{0, 1, 2}, {0, 2, 3}}, {{0, 3, 2, 1}}},
      {"two squares not connected", {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}, {{0, 3, 2, 1}, {4, 7, 6, 5}}},
      {"degenerate corners only", {{0, 0, 1}}, {}},
      {"the same triangle twice", {{0, 1, 2}, {0, 1, 2}}, {}},
      {"three triangles on one edge: a ring and a dropped open chain", {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, {{1, 3, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<CGjTri3D>> owned;
    std::vector<CGjTri3D*> group;
    for (const auto& t : c.tris) {
      owned.push_back(FreeTri(&p[t[0]], &p[t[1]], &p[t[2]]));
      group.push_back(owned.back().get());
    }
    std::vector<Ring> rings;
    model3d::ChainGroupRings(group, rings);
    std::vector<std::vector<int>> got;
    for (const Ring& r : rings) {
      got.emplace_back();
      for (CGjPoint3D* q : r) got.back().push_back(static_cast<int>(q - p));
    }
    EXPECT_EQ(got, c.rings);
    // Ties the literal procedure to the hand-written table too, so the random tests do not rest on
    // two implementations that merely agree with each other.
    EXPECT_EQ(rings, LiteralGroupRings(group));
  }
}

// ---- Stratum solid ------------------------------------------------------------------------------------

class StratumSolid : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  // The provider is a global pointer to this fixture's member and must be cleared before the
  // fixture is destroyed.
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi ui;
  CStratomillData model;
};

TEST_F(StratumSolid, EmptySolid) {
  CGjDiCeng3D* s = model.AddDiCeng3D({});
  double e[6];
  s->GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  // With no points the box stays inverted, lower bounds at DBL_MAX and upper at -DBL_MAX, so it
  // cannot be mistaken for a box at the origin.
  EXPECT_EQ(e[0], DBL_MAX);
  EXPECT_EQ(e[5], -DBL_MAX);
  EXPECT_EQ(s->GetVolumn(), 0.0);
  EXPECT_EQ(s->FindOutLine(10.0), 0);
  EXPECT_EQ(s->GetArea(), 0.0);
  std::vector<double> z;
  s->GetZArray(0, 0, z);
  EXPECT_TRUE(z.empty());
}

TEST_F(StratumSolid, BoxMeasuresVolumeBothWaysCrossingsAndRings) {
  for (bool inward : {false, true}) {
    SCOPED_TRACE(inward ? "inward" : "outward");
    CStratomillData m;
    CGjDiCeng3D* s = m.AddDiCeng3D(m3test::AddTris(m, m3test::BoxTris(0, 0, -5, 4, 2, 1, inward)));
    // The box measures 4 x 2 x 6, so its volume is 48, and the sign tells which way the faces
    // look. The area, 88, has no sign.
    EXPECT_NEAR(s->GetVolumn(), inward ? -48.0 : 48.0, 1e-9);
    EXPECT_NEAR(s->GetArea(), 2 * (8 + 24 + 12), 1e-9);
    EXPECT_NEAR(s->GetCentroid().x, 2.0, 1e-6);
    double e[6];
    s->GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
    EXPECT_EQ(std::vector<double>(e, e + 6), (std::vector<double>{0, 0, -5, 4, 2, 1}));
    EXPECT_EQ(s->m_pOctaTree, nullptr);
    // The 99 placed beforehand shows that GetZArray appends to the caller's vector without
    // clearing it.
    std::vector<double> z = {99.0};
    // The plan point lies off both diagonals of the 4 x 2 faces, which pass x = 1.3 at y = 0.65
    // and y = 1.35. The line therefore meets one triangle at the bottom and one at the top.
    s->GetZArray(1.3, 0.7, z);
    ASSERT_NE(s->m_pOctaTree, nullptr);
    EXPECT_EQ(s->m_pOctaTree->m_nCount, 12);
    ASSERT_EQ(z.size(), 3u);
    std::sort(z.begin(), z.end());
    EXPECT_NEAR(z[0], -5.0, 1e-9);
    EXPECT_NEAR(z[1], 1.0, 1e-9);
    EXPECT_EQ(z[2], 99.0);
    ASSERT_EQ(s->FindOutLine(10.0), 6);
    for (const tagOutLineRing* r : s->m_vecOutLine) {
      EXPECT_EQ(r->m_vecPt.size(), 4u);
      // For a unit normal the absolute components add up to 1 only when it lies along an axis.
      EXPECT_NEAR(std::fabs(r->m_Normal.x) + std::fabs(r->m_Normal.y) + std::fabs(r->m_Normal.z), 1.0, 1e-12);
    }
    EXPECT_NEAR(s->m_vecOutLine[0]->m_Normal.z, inward ? 1.0 : -1.0, 1e-12);  // the bottom comes first
  }
}

TEST_F(StratumSolid, RingsOfASlabWithASubdividedTop) {
  // A 2 x 1 slab whose top is split into two squares: the top still gives one ring, of six vertices.
  std::vector<Tri> tris = m3test::BoxTris(0, 0, 0, 2, 1, 1);
  tris.erase(tris.begin() + 2, tris.begin() + 4);  // the top
  // The points run round the top, with b and e in the middle of the long sides. They stay in the
  // ring although they lie on straight lines. The side faces keep their undivided edges, so only
  // the top has six vertices.
  const CDPoint a(0, 0, 1), b(1, 0, 1), c(2, 0, 1), d(2, 1, 1), e(1, 1, 1), f(0, 1, 1);
  for (const Tri& t : std::vector<Tri>{{a, b, e}, {a, e, f}, {b, c, d}, {b, d, e}}) tris.push_back(t);
  CGjDiCeng3D* s = model.AddDiCeng3D(m3test::AddTris(model, tris));
  ASSERT_EQ(s->FindOutLine(10.0), 6);
  size_t six = 0;
  for (const tagOutLineRing* r : s->m_vecOutLine) six += r->m_vecPt.size() == 6 ? 1 : 0;
  EXPECT_EQ(six, 1u);
  // A threshold that joins every face of a closed box: no edge is on a boundary.
  CGjDiCeng3D* box = model.AddDiCeng3D(m3test::AddTris(model, m3test::BoxTris(5, 5, 5, 6, 6, 6)));
  // At 181 degrees the sides no longer separate, and each edge of the box is shared by two
  // triangles of the single group.
  EXPECT_EQ(box->FindOutLine(181.0), 0);
  EXPECT_TRUE(box->m_vecOutLine.empty());
}

TEST_F(StratumSolid, AssignmentCopiesTheMembersOnly) {
  CGjDiCeng3D* s = model.AddDiCeng3D(m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1)));
  s->m_nDiCengIndex = 4;
  s->m_nTag = 9;
  CGjDiCeng3D copy;
  copy = *s;
  // The vectors hold pointers, so equality means that the copy refers to the same triangles as the
  // original. Index and tag stay at -1.
  EXPECT_EQ(copy.m_vecTri, s->m_vecTri);
  EXPECT_EQ(copy.m_vecTriID, s->m_vecTriID);
  EXPECT_EQ(copy.m_nDiCengIndex, -1);
  EXPECT_EQ(copy.m_nTag, -1);
  EXPECT_EQ(copy.ApplyTempMatrix(), 0);
}

// ---- Water table and foundation body ----------------------------------------------------------------

TEST_F(StratumSolid, WaterTableAndFoundationBody) {
  std::vector<CGjTri3D*> tris = m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1));
  // The triangles get a different colour first, so the check below shows that the water table's
  // colour is its own and not taken from them.
  for (CGjTri3D* t : tris) t->m_fColor[0] = 0.1f;
  CGjShuiWei* water = model.AddShuiWei(tris);
  ASSERT_NE(water->m_pDiCeng, nullptr);
  EXPECT_EQ(water->m_pDiCeng->m_bVisible, 1);
  EXPECT_EQ(water->m_pDiCeng->m_bTranslucent, 0);
  EXPECT_EQ(water->m_bTwoSide, 1);
  EXPECT_EQ(std::vector<float>(water->m_fColor, water->m_fColor + 3), (std::vector<float>{0.5f, 0.5f, 1.0f}));
  CGjJiChu3D* body = model.AddJiChu3D(tris);
  EXPECT_EQ(body->m_pDiCeng, nullptr);
  // The foundation body reports success but writes nothing, and loading likewise leaves the input
  // line unread for whoever reads next.
  EXPECT_EQ(geotest::WriteText([&](FILE* f) { EXPECT_EQ(body->SaveData(f), 1); }), "");
  geotest::TextStream in("1,2,3\n");
  EXPECT_EQ(body->LoadData(in.get()), 1);
  EXPECT_EQ(in.Rest(), "1,2,3\n");
  EXPECT_EQ(body->FindOutLine(10.0), 6);
  EXPECT_NEAR(body->GetVolumn(), 1.0, 1e-12);
}

// ---- Faults ------------------------------------------------------------------------------------------

/// A project with one fault of the given points (x, y, top, bottom), vertical, and a square outline of
/// side 10 at the origin, counter-clockwise unless `clockwise`.
void FaultProject(CKvGeoInfoBase& geo, const std::vector<std::array<double, 4>>& pts, bool clockwise = false) {
  // Each call appends a fault, so a second call on the same project creates fault index 1; it also
  // appends the four outline vertices again.
  auto* fault = new CKvGeoFault;
  for (const auto& p : pts) {
    auto* j = new CKvGeoJLD;
    j->m_dX = p[0], j->m_dY = p[1], j->m_dTop = p[2], j->m_dBottom = p[3];
    fault->m_vecJLD.push_back(j);
  }
  geo.m_vecFault.push_back(fault);
  const double xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
  for (int k = 0; k < 4; ++k) {
    // Clockwise takes the corners as 3, 2, 1, 0, that is (0, 10), (10, 10), (10, 0), (0, 0).
    const int i = clockwise ? 3 - k : k;
    geo.m_cOutline.AddVertex(CGeoVertex(xs[i], ys[i], 0));
  }
}

TEST_F(StratumSolid, FaultFromTrianglesHasOneRingAndItsLinks) {
  CKvGeoInfoBase geo;
  FaultProject(geo, {});
  // The two triangles share a diagonal but are bent by 30 degrees, and still give one ring of four
  // points. Its normal has z = 0 although both triangles' normals have a z part, so it is not
  // copied from either.
  std::vector<tagGeoTri*> tris = m3test::GeoTris({{CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(1, 1, 1)},
                                                  {CDPoint(0, 0, 0), CDPoint(1, 1, 1), CDPoint(0, 1, 2)}});
  CGjFault3D* f = model.AddFault3D(0, tris, &geo);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->get_Gjlx(), kTypeFault3D);
  EXPECT_EQ(f->m_pFault, geo.m_vecFault[0]);
  EXPECT_EQ(f->m_nFaultIndex, 0);
  EXPECT_EQ(f->m_pGeoInfo, &geo);
  EXPECT_EQ(f->m_aryTri.GetSize(), 2);
  ASSERT_EQ(f->m_vecOutLine.size(), 1u);
  EXPECT_EQ(f->m_vecOutLine[0]->m_vecPt.size(), 4u);
  EXPECT_EQ(f->m_vecOutLine[0]->m_Normal.z, 0.0);
  // A fault index past the end and a missing project both yield null.
  EXPECT_EQ(model.AddFault3D(1, tris, &geo), nullptr);
  EXPECT_EQ(model.AddFault3D(0, tris, nullptr), nullptr);
  // The input triangles remain the caller's to free after the surface is built.
  m3test::FreeGeoTris(tris);
}

TEST_F(StratumSolid, FaultFromPointsWithoutClipping) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 4>> pts;
    int tris;
  } cases[] = {{"three points", {{1, 1, 0, -10}, {5, 2, 0, -10}, {9, 1, 0, -10}}, 4},
               {"one point", {{1, 1, 0, -10}}, 0},
               {"no point", {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStratomillData m;
    CKvGeoInfoBase geo;
    FaultProject(geo, c.pts);
    CGjFault3D* f = m.AddFault3D(0, &geo, 0);
    ASSERT_NE(f, nullptr);
    // Each pair of neighbouring points spans one panel of two triangles, so three points give 4.
    // With fewer than two points the surface is still added to the model, only empty.
    EXPECT_EQ(f->m_aryTri.GetSize(), c.tris);
    EXPECT_EQ(m.m_mapGouJian[kTypeFault3D].GetCount(), 1);
  }
}

TEST_F(StratumSolid, FaultFromPointsClippedToTheOutlineOfEitherOrientation) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise outline" : "counter-clockwise outline");
    CStratomillData m;
    CKvGeoInfoBase geo;
    // A fault running from outside the outline, across it and out again, and a strip wholly outside.
    FaultProject(geo, {{-5, 5, 0, -10}, {5, 4, 0, -10}, {15, 6, 0, -10}, {25, 6, 0, -10}}, clockwise);
    CGjFault3D* f = m.AddFault3D(0, &geo, 1);
    ASSERT_NE(f, nullptr);
    // Without triangles the bounds checks in the loop would pass unnoticed.
    ASSERT_GT(f->m_aryTri.GetSize(), 0);
    double area = 0.0;
    for (int i = 0; i < f->m_aryTri.GetSize(); ++i) {
      const CGjTri3D* t = f->m_aryTri[i];
      area += t->GetArea();
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(t->GetPt(k)->GetX(), -1e-5);
        EXPECT_LE(t->GetPt(k)->GetX(), 10 + 1e-5);
        EXPECT_GE(t->GetPt(k)->GetY(), -1e-5);
        EXPECT_LE(t->GetPt(k)->GetY(), 10 + 1e-5);
      }
    }
    // The part inside: the vertical strip from x = 0 to x = 10, 10 deep, along the broken line.
    const double inside = 10.0 * (std::hypot(5.0, 0.5) + std::hypot(5.0, 1.0));
    // The line enters at (0, 4.5), bends at (5, 4) and leaves at (10, 5). Its two pieces have
    // lengths hypot(5, 0.5) and hypot(5, 1), which over 10 of depth make about 101.24.
    EXPECT_NEAR(area, inside, 1e-6);
    EXPECT_EQ(f->m_vecOutLine.size(), 1u);
  }
}

TEST_F(StratumSolid, FormFaultDataReplacesTheFaultSurfaces) {
  CKvGeoInfoBase geo;
  FaultProject(geo, {{1, 1, 0, -10}, {5, 2, 0, -10}, {9, 1, 0, -10}});
  FaultProject(geo, {{1, 8, 0, -10}, {5, 8, 0, -10}});
  // Fault 0 is entered twice on purpose: the rebuild must leave one surface per fault, not add to
  // what is there.
  model.AddFault3D(0, &geo, 0);
  model.AddFault3D(0, &geo, 0);
  model.AddFault3D(1, &geo, 0);
  geo.FormFaultData(&model);
  // The array is formed again from the model's table before it is read, since the rebuild has
  // changed the table.
  model.FormGjAry(kTypeFault3D);
  ASSERT_EQ(model.m_aryGouJian[kTypeFault3D].GetSize(), 2);
  EXPECT_EQ(static_cast<CGjFault3D*>(model.m_aryGouJian[kTypeFault3D][0])->m_nFaultIndex, 0);
  EXPECT_EQ(static_cast<CGjFault3D*>(model.m_aryGouJian[kTypeFault3D][1])->m_nFaultIndex, 1);
  EXPECT_EQ(static_cast<CGjFault3D*>(model.m_aryGouJian[kTypeFault3D][1])->m_aryTri.GetSize(), 2);
  CKvGeoInfoBase none;
  // A project without faults still removes the surfaces left by another project.
  none.FormFaultData(&model);
  EXPECT_EQ(model.m_mapGouJian[kTypeFault3D].GetCount(), 0);
  none.FormFaultData(nullptr);
}

}  // namespace
