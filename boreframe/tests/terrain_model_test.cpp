// The terrain surface in the model, without a display: the adder, the contour levels (sequence, major
// lines, label sizes, degenerate ranges) and the terrain clipping test of a slab-shaped top stratum
// (ground block, the stratum replaced, shared points restored, attributes carried over, seeds).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/ground_block.h"
#include "model3d_fixtures.h"
#include "scenecore/components/random_source.h"
#include "terrain_fixtures.h"
#include "utilkit/gl_image.h"

namespace {

// ---- Adder ------------------------------------------------------------------------------------------------

TEST(TerrainAdder, RefersToTheTrianglesInOrderAndIsOfType84) {
  CStratomillData model;
  const auto tris = m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1));
  const std::vector<CGjTri3D*> given{tris[3], nullptr, tris[0], tris[7], tris[3]};
  const std::vector<const CGjTri3D*> want{tris[3], tris[0], tris[7], tris[3]};  // in order, every non-null one

  // Refused before anything changes: a triangle of another model, or one without a corner.
  CStratomillData other;
  CGjTri3D* foreign = other.AddTri(CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(0, 1, 0), nullptr);
  EXPECT_EQ(model.AddTerrain({tris[0], foreign}), nullptr);
  CGjPoint3D* corner = tris[5]->m_pPt[1];
  tris[5]->m_pPt[1] = nullptr;
  EXPECT_EQ(model.AddTerrain({tris[5]}), nullptr);
  tris[5]->m_pPt[1] = corner;
  EXPECT_EQ(model.m_mapGouJian[kTypeTriangle].GetCount(), 12);
  EXPECT_EQ(model.m_mapGouJian[kTypeTerrain3D].GetCount(), 0);

  model.Start();
  CGjTerrain3D* terrain = model.AddTerrain(given);
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->QueryBasicType(), kTypeTerrain3D);
  EXPECT_EQ(terrain->get_Gjlx(), kTypeTerrain3D);
  EXPECT_EQ(terrain->get_m_byteStatus(), kStatusNormal);
  EXPECT_EQ(model.m_mapGouJian[kTypeTerrain3D].GetCount(), 1);
  ASSERT_EQ(terrain->TriangleCount(), want.size());
  for (size_t k = 0; k < want.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(terrain->Corner(k, c), want[k]->m_pPt[c]) << k << " " << c;
  // Its points are the triangles' corners, each once, in the order first met.
  std::vector<const CGjPoint3D*> points;
  for (const CGjTri3D* t : want)
    for (const CGjPoint3D* p : t->m_pPt)
      if (std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
  EXPECT_TRUE(std::equal(points.begin(), points.end(), terrain->Points().begin(), terrain->Points().end()));
  // The triangles stay the model's.
  EXPECT_EQ(model.m_mapGouJian[kTypeTriangle].GetCount(), 12);
  for (const CGjTri3D* t : want) EXPECT_EQ(model.FindGouJian(t->get_m_dwGouJianID()), t);

  // One undo takes the terrain away, and nothing else.
  model.Undo(nullptr);
  EXPECT_EQ(model.m_mapGouJian[kTypeTerrain3D].GetCount(), 0);
  EXPECT_EQ(model.m_mapGouJian[kTypeTriangle].GetCount(), 12);

  // A refused id: nothing registered, the triangles kept, null back.
  model.m_Contain.SetNextXuHaoToMap(kTypeTerrain3D, CObject3DUndoContain::kMaxSequence);
  EXPECT_EQ(model.AddTerrain(given), nullptr);
  EXPECT_EQ(model.m_mapGouJian[kTypeTerrain3D].GetCount(), 0);
  EXPECT_EQ(model.m_mapGouJian[kTypeTriangle].GetCount(), 12);
}

// A water table made on the terrain's triangles keeps them, and the terrain keeps them too, long after the
// terrain's step has left the undo history and later steps have made many new triangles.
TEST(TerrainAdder, ItsTrianglesOutliveItsUndoStepForEveryObjectOnThem) {
  CStratomillData model;
  model.UndoInit();
  const auto tris = m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1));
  const std::vector<CGjTri3D*> given(tris.begin(), tris.begin() + 4);
  struct Was {
    DWORD id, number;
    std::array<CDPoint, 3> corners;
  };
  std::vector<Was> was;
  for (const CGjTri3D* t : given)
    was.push_back({t->get_m_dwGouJianID(), t->get_m_dwGouJianNO(),
                   {t->m_pPt[0]->m_Point, t->m_pPt[1]->m_Point, t->m_pPt[2]->m_Point}});
  model.Start();
  CGjTerrain3D* terrain = model.AddTerrain(given);
  ASSERT_NE(terrain, nullptr);
  model.Start();
  CGjShuiWei* water = model.AddShuiWei(given);
  ASSERT_NE(water, nullptr);
  for (int step = 0; step < 200; ++step) {
    model.Start();
    const double z = 10.0 + step;
    ASSERT_NE(model.AddTri(CDPoint(0, 0, z), CDPoint(1, 0, z), CDPoint(0, 1, z), nullptr), nullptr);
  }
  ASSERT_EQ(terrain->TriangleCount(), given.size());
  ASSERT_EQ(water->m_vecTri.size(), given.size());
  for (size_t k = 0; k < given.size(); ++k) {
    SCOPED_TRACE(k);
    // Still the model's, under its id, before anything is read through the pointers.
    ASSERT_EQ(model.FindGouJian(was[k].id), given[k]);
    ASSERT_EQ(water->m_vecTri[k], given[k]);
    EXPECT_EQ(water->m_vecTriID[k], static_cast<int>(was[k].id));
    EXPECT_EQ(water->m_vecTriNO[k], static_cast<int>(was[k].number));
    EXPECT_EQ(given[k]->get_m_dwGouJianID(), was[k].id);
    EXPECT_EQ(given[k]->get_m_dwGouJianNO(), was[k].number);
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(terrain->Corner(k, c), given[k]->m_pPt[c]);
      EXPECT_EQ(terrain->Corner(k, c)->m_Point.x, was[k].corners[static_cast<size_t>(c)].x);
      EXPECT_EQ(terrain->Corner(k, c)->m_Point.y, was[k].corners[static_cast<size_t>(c)].y);
      EXPECT_EQ(terrain->Corner(k, c)->m_Point.z, was[k].corners[static_cast<size_t>(c)].z);
    }
  }
}

// A terrain measures and lights its triangles as a mesh of the same triangle components does: its
// triangles' corners, extent, centroid, area and point normals agree.
TEST(TerrainAdder, ItsTrianglesMeasureAsTriangleComponents) {
  const auto f = [](double x, double y) { return 20.0 + 4.0 * std::sin(x * 0.05) * std::cos(y * 0.07); };
  CStratomillData parts, table;
  terraintest::TerrainParts made =
      terraintest::MakeTerrainParts(parts, f, 512000.0, 3012000.0, 512300.0, 3012200.0, 12, false);
  delete made.chang;
  CGjTriMesh* a = parts.AddTriMesh(made.tris, {});
  CGjTerrain3D* b = terraintest::MakeTerrain(table, f, 512000.0, 3012000.0, 512300.0, 3012200.0, 12, true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  parts.CalPointNormal();
  b->CalPointNormal();
  EXPECT_EQ(b->QueryBasicType(), kTypeTerrain3D);
  EXPECT_EQ(table.m_mapGouJian[kTypeTriangle].GetCount(), 0);
  EXPECT_EQ(table.m_mapGouJian[scenecore::kTypePoint].GetCount(), 13 * 13);
  ASSERT_EQ(b->TriangleCount(), static_cast<size_t>(a->m_aryTri.GetSize()));
  ASSERT_GT(b->TriangleCount(), 200u);
  for (size_t k = 0; k < b->TriangleCount(); ++k)
    for (int c = 0; c < 3; ++c) {
      const CGjPoint3D* p = a->m_aryTri[static_cast<int>(k)]->m_pPt[c];
      const CGjPoint3D* q = b->Corner(k, c);
      ASSERT_EQ(p->m_Point.x, q->m_Point.x);
      ASSERT_EQ(p->m_Point.y, q->m_Point.y);
      ASSERT_EQ(p->m_Point.z, q->m_Point.z);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(p->m_dNormal[i], q->m_dNormal[i]) << "triangle " << k << " corner " << c;
      EXPECT_EQ(q->get_m_byteStatus(), kStatusHidden);
    }
  const OldType::CKvBox3D &ea = a->m_Extent, &eb = b->m_Extent;
  EXPECT_EQ(ea.xmin, eb.xmin);
  EXPECT_EQ(ea.ymin, eb.ymin);
  EXPECT_EQ(ea.zmin, eb.zmin);
  EXPECT_EQ(ea.xmax, eb.xmax);
  EXPECT_EQ(ea.ymax, eb.ymax);
  EXPECT_EQ(ea.zmax, eb.zmax);
  EXPECT_EQ(a->GetCentroid().x, b->GetCentroid().x);
  EXPECT_EQ(a->GetCentroid().y, b->GetCentroid().y);
  EXPECT_EQ(a->GetCentroid().z, b->GetCentroid().z);
  EXPECT_EQ(a->GetArea(), b->GetArea());
  EXPECT_NE(b->GetArea(), 0.0);

  // A terrain of the same triangle components reads and measures them as the mesh does.
  std::vector<CDPoint> normals;
  for (const CGjTri3D* t : made.tris)
    for (const CGjPoint3D* p : t->m_pPt) normals.emplace_back(p->m_dNormal[0], p->m_dNormal[1], p->m_dNormal[2]);
  CGjTerrain3D* c = parts.AddTerrain(made.tris);
  ASSERT_NE(c, nullptr);
  c->CalPointNormal();
  c->CalExtent();
  c->OnCalcParameters();
  ASSERT_EQ(c->TriangleCount(), made.tris.size());
  for (size_t k = 0; k < c->TriangleCount(); ++k)
    for (int i = 0; i < 3; ++i) {
      const CGjPoint3D* q = c->Corner(k, i);
      ASSERT_EQ(q, made.tris[k]->m_pPt[i]);
      const CDPoint& n = normals[3 * k + static_cast<size_t>(i)];
      EXPECT_EQ(q->m_dNormal[0], n.x);
      EXPECT_EQ(q->m_dNormal[1], n.y);
      EXPECT_EQ(q->m_dNormal[2], n.z);
    }
  EXPECT_EQ(c->Points().size(), 13u * 13u);
  const OldType::CKvBox3D& ec = c->m_Extent;
  EXPECT_EQ(ea.xmin, ec.xmin);
  EXPECT_EQ(ea.ymin, ec.ymin);
  EXPECT_EQ(ea.zmin, ec.zmin);
  EXPECT_EQ(ea.xmax, ec.xmax);
  EXPECT_EQ(ea.ymax, ec.ymax);
  EXPECT_EQ(ea.zmax, ec.zmax);
  EXPECT_EQ(a->GetCentroid().x, c->GetCentroid().x);
  EXPECT_EQ(a->GetCentroid().y, c->GetCentroid().y);
  EXPECT_EQ(a->GetCentroid().z, c->GetCentroid().z);
  EXPECT_EQ(a->GetArea(), c->GetArea());
}

// A table that does not make triangles of the given points registers nothing.
TEST(TerrainAdder, ATableThatNamesNoPointIsRefused) {
  CStratomillData model;
  std::vector<CGjPoint3D*> points;
  for (const CDPoint& p : {CDPoint(0, 0, 1), CDPoint(10, 0, 2), CDPoint(0, 10, 3)})
    points.push_back(model.AddPointDirect(p, nullptr));
  struct Case {
    const char* name;
    std::vector<CGjPoint3D*> points;
    TerrainCornerTable corners;
  };
  const Case cases[] = {
      {"a corner short", points, {0, 1}},
      {"an index past the points", points, {0, 1, 3}},
      {"a negative index", points, {0, -1, 2}},
      {"a null point", {points[0], nullptr, points[2]}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(model.AddTerrain(c.points, c.corners), nullptr);
    EXPECT_EQ(model.m_mapGouJian[kTypeTerrain3D].GetCount(), 0);
    EXPECT_EQ(points[1]->get_m_byteStatus(), kStatusNormal);
  }
  CGjTerrain3D* terrain = model.AddTerrain(points, {0, 2, 1});
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->TriangleCount(), 1u);
  EXPECT_EQ(terrain->Corner(0, 1), points[2]);
  EXPECT_EQ(points[1]->get_m_byteStatus(), kStatusHidden);
}

// ---- Contours ---------------------------------------------------------------------------------------------

class TerrainContours : public ::testing::Test {
 protected:
  /// A plane rising along x from z0 to z1 over [0, 600] x [0, 300] (label unit 1), its tracer's range
  /// set to [zmin, zmax] so that every level inside the plane's own range gives one line.
  static CGjTerrain3D* Plane(CStratomillData& model, double z0, double z1, float zmin, float zmax) {
    CGjTerrain3D* t = terraintest::MakeTerrain(
        model, [=](double x, double) { return z0 + (z1 - z0) * x / 600.0; }, 0, 0, 600, 300);
    t->m_pChang->m_fZMin = zmin;
    t->m_pChang->m_fZMax = zmax;
    return t;
  }
  CStratomillData model;
};

TEST_F(TerrainContours, LevelSequenceAndMajorLines) {
  struct Case {
    const char* name;
    float zmin, zmax;
    float first, step;
    int levels;
  };
  const Case cases[] = {
      {"75 over 25: step 3", 100.0f, 175.0f, 99.0f, 3.0f, 27},              // 99, 102, ..., 177
      {"20 over 25: step 0.8 kept", 10.0f, 30.0f, 9.0f, 0.8f, 28},          // 9, 9.8, ..., 30.6
      {"30 over 25: step 1.2 cut to 1", -50.5f, -20.5f, -51.0f, 1.0f, 32},  // trunc(-51.5) = -51
      {"92.5 over 25: step 3.7 cut to 3", 0.0f, 92.5f, -1.0f, 3.0f, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStratomillData model;
    CGjTerrain3D* t = Plane(model, c.first - 2.0, c.zmax + 2 * c.step + 2.0, c.zmin, c.zmax);
    ASSERT_EQ(t->CreateContour(), 1);
    EXPECT_EQ(t->m_pChang->m_nMode, 1);
    EXPECT_EQ(t->m_pChang->m_fValueFactor, 0.0f);
    ASSERT_EQ(static_cast<int>(t->m_vecContour.size()), c.levels);
    for (int k = 0; k < c.levels; ++k) {
      const tagContourLine* line = t->m_vecContour[static_cast<size_t>(k)];
      EXPECT_NEAR(line->fLevel, c.first + k * c.step, 1e-4) << k;
      const bool major = k % 5 == 0;
      EXPECT_EQ(line->fLineWidth, major ? 3.0f : 1.0f) << k;
      EXPECT_EQ(line->fColor[0], major ? 0.1f : 0.3f) << k;
      EXPECT_EQ(line->fColor[1], line->fColor[0]);
      EXPECT_EQ(line->fColor[2], line->fColor[0]);
      EXPECT_EQ(line->fColor[3], 1.0f);
      EXPECT_NEAR(line->fTextHeight, major ? 5.0f : 3.5f, 1e-5) << k;  // extent 600 x 300: unit 1
      ASSERT_GE(line->aryPoint.size(), 2u);
      for (const CFPoint& p : line->aryPoint) EXPECT_EQ(p.z, line->fLevel);
      // The line crosses the plane's slope where the plane is at its level.
      const CFPoint& p = line->aryPoint.front();
      const double zAt = (c.first - 2.0) + (c.zmax + 2 * c.step + 2.0 - (c.first - 2.0)) * p.x / 600.0;
      EXPECT_NEAR(zAt, line->fLevel, 1e-3);
    }
  }
  // The first case's majors by value.
  CGjTerrain3D* t = Plane(model, 97.0, 183.0, 100.0f, 175.0f);
  ASSERT_EQ(t->CreateContour(), 1);
  std::vector<float> majors;
  for (const tagContourLine* line : t->m_vecContour)
    if (line->fLineWidth == 3.0f) majors.push_back(line->fLevel);
  EXPECT_EQ(majors, (std::vector<float>{99, 114, 129, 144, 159, 174}));
}

TEST_F(TerrainContours, LabelSizeFollowsTheSmallerPlanSpan) {
  for (const auto& span : {std::make_pair(600.0, 300.0), std::make_pair(90.0, 1500.0)}) {
    CStratomillData model;
    CGjTerrain3D* t = terraintest::MakeTerrain(
        model, [&](double x, double y) { return x / span.first + y / span.second; }, 0, 0, span.first, span.second);
    ASSERT_EQ(t->CreateContour(), 1);
    ASSERT_FALSE(t->m_vecContour.empty());
    const double unit = std::min(span.first, span.second) / 300.0;
    for (const tagContourLine* line : t->m_vecContour)
      EXPECT_NEAR(line->fTextHeight, (line->fLineWidth == 3.0f ? 5.0 : 3.5) * unit, 1e-5);
  }
}

TEST_F(TerrainContours, RangesWithoutAStepGiveNoLinesAndEnd) {
  CGjTerrain3D* t = Plane(model, 0.0, 50.0, 0.0f, 50.0f);
  ASSERT_EQ(t->CreateContour(), 1);
  ASSERT_FALSE(t->m_vecContour.empty());
  struct Case {
    const char* name;
    float zmin, zmax;
    int most;  // largest number of levels allowed
  };
  const Case cases[] = {
      {"flat", 20.0f, 20.0f, 0},
      {"inverted", 30.0f, 20.0f, 0},
      {"not a number", NAN, 20.0f, 0},
      {"infinite", 0.0f, INFINITY, 0},
      // A step below the float resolution at this height: the walk stops where the level stops moving.
      {"step below the resolution", 1.0e8f, 1.0e8f + 8.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->m_pChang->m_fZMin = c.zmin;
    t->m_pChang->m_fZMax = c.zmax;
    EXPECT_EQ(t->CreateContour(), 1);
    EXPECT_LE(static_cast<int>(t->m_vecContour.size()), c.most);
  }
}

// A nearly flat range (0.5 to 0.500001) would step a millionth of its walk from 0: the step is widened
// so that the walk takes at most kMaxLevels levels, evenly spaced from the first. The plane under the
// tracer spans more than the walk, so that every level gives one line.
TEST_F(TerrainContours, ANearlyFlatRangeGetsABoundedNumberOfLevels) {
  CGjTerrain3D* t = Plane(model, -2.0, 2.0, 0.5f, 0.500001f);
  ASSERT_EQ(t->CreateContour(), 1);
  const size_t lines = t->m_vecContour.size();
  EXPECT_LE(lines, static_cast<size_t>(CGjTerrain3D::kMaxLevels));
  EXPECT_GE(lines, static_cast<size_t>(CGjTerrain3D::kMaxLevels - 2));
  ASSERT_GE(lines, 2u);
  const float step = t->m_vecContour[1]->fLevel - t->m_vecContour[0]->fLevel;
  EXPECT_EQ(t->m_vecContour.front()->fLevel, 0.0f);
  EXPECT_GE(t->m_vecContour.back()->fLevel, 0.500001f);
  for (size_t k = 1; k < lines; ++k)
    EXPECT_NEAR(t->m_vecContour[k]->fLevel - t->m_vecContour[k - 1]->fLevel, step, 1e-6) << k;
}

TEST_F(TerrainContours, WithoutATracerTheOldLinesStay) {
  CGjTerrain3D* t = Plane(model, 0.0, 50.0, 0.0f, 50.0f);
  EXPECT_EQ(t->CreateContour(), 1);
  const std::vector<tagContourLine*> before = t->m_vecContour;
  ASSERT_FALSE(before.empty());
  t->SetChang(nullptr);
  EXPECT_EQ(t->m_pChang, nullptr);
  EXPECT_EQ(t->CreateContour(), 0);
  EXPECT_EQ(t->m_vecContour, before);
  // A new tracer does not drop them either; the next CreateContour does.
  CChang* other = new CChang;
  t->SetChang(other);
  EXPECT_EQ(t->m_vecContour, before);
  EXPECT_EQ(t->CreateContour(), 1);  // the empty tracer's range is flat
  EXPECT_TRUE(t->m_vecContour.empty());
}

// ---- Terrain clipping test --------------------------------------------------------------------------------

/// A scripted random source: every draw the same value.
class FixedSource : public CKvRandomSource {
 public:
  explicit FixedSource(int v) : m_v(v) {}
  int Next() override { return m_v; }

 private:
  int m_v;
};

class TerrainClip : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      CKvGeoDiCeng* s = new CKvGeoDiCeng;
      s->m_fColor[0] = 0.2f * i, s->m_fColor[1] = 0.5f, s->m_fColor[2] = 0.7f;
      geo.m_vecDiCeng.push_back(s);
    }
    // Collars at the top of the upper slab.
    for (const auto& xy : {std::make_pair(0.0, 0.0), std::make_pair(100.0, 60.0)}) {
      CKvGeoZuanKong* zk = new CKvGeoZuanKong;
      zk->m_dX = xy.first, zk->m_dY = xy.second, zk->m_dLevel = 0.0;
      geo.m_vecZuanKong.push_back(zk);
    }
  }
  /// Two slabs of [0, 100] x [0, 60]: stratum 0 from -5 to 0 on top of stratum 1 from -15 to -5.
  void Build(CStratomillData& m, bool withTop = true) {
    if (withTop) Slab(m, -5, 0, 0);
    Slab(m, -15, -5, 1);
  }
  CGjDiCeng3D* Slab(CStratomillData& m, double z0, double z1, int stratum) {
    CGjDiCeng3D* s = m.AddDiCeng3D(m3test::AddTris(m, m3test::BoxTris(0, 0, z0, 100, 60, z1), &geo));
    s->m_nDiCengIndex = stratum;
    s->m_pDiCeng = geo.m_vecDiCeng[static_cast<size_t>(stratum)];
    for (int k = 0; k < 3; ++k) s->m_fColor[k] = s->m_pDiCeng->m_fColor[k];
    s->m_bTwoSide = stratum == 0 ? 0 : 1;
    s->m_bTexture = stratum == 0 ? 1 : 0;
    return s;
  }
  static std::vector<CGjDiCeng3D*> Solids(CStratomillData& m, int stratum) {
    m.FormGjAry(kTypeDiCeng3D);
    std::vector<CGjDiCeng3D*> out;
    for (int i = 0; i < m.m_aryGouJian[kTypeDiCeng3D].GetSize(); ++i) {
      auto* s = dynamic_cast<CGjDiCeng3D*>(m.m_aryGouJian[kTypeDiCeng3D][i]);
      if (s->m_nDiCengIndex == stratum) out.push_back(s);
    }
    return out;
  }
  /// The corners of a solid's triangles, sorted.
  static std::vector<std::tuple<double, double, double>> Corners(const CGjDiCeng3D* s) {
    std::vector<std::tuple<double, double, double>> out;
    for (const CGjTri3D* t : s->m_vecTri)
      for (const CGjPoint3D* p : t->m_pPt) out.emplace_back(p->GetX(), p->GetY(), p->GetZ());
    std::sort(out.begin(), out.end());
    return out;
  }
  /// The top stratum after the clipping test with the seed.
  std::vector<std::tuple<double, double, double>> ClippedTop(uint32_t seed) {
    CStratomillData m;
    Build(m);
    CKvRandomSource random(seed);
    m.AddTerrain(&geo, &random);
    const auto top = Solids(m, 0);
    return top.size() == 1 ? Corners(top[0]) : std::vector<std::tuple<double, double, double>>{};
  }

  CKvGeoInfoBase geo;
  CStratomillData model;
};

TEST_F(TerrainClip, GroundBlockIsClosedAndFacesOutward) {
  OldType::CKvBox3D extent;
  extent.xmin = 0, extent.ymin = 0, extent.zmin = -5, extent.xmax = 100, extent.ymax = 60, extent.zmax = 0;
  const model3d::GroundBlockGrid g = model3d::GroundBlockGrid::Over(extent);
  EXPECT_EQ(g.nx, 21);
  EXPECT_EQ(g.ny, 13);
  EXPECT_DOUBLE_EQ(g.x1 - g.x0, 106.0);
  EXPECT_DOUBLE_EQ(g.y1 - g.y0, 66.0);
  EXPECT_DOUBLE_EQ(g.zb, -6.0);
  EXPECT_DOUBLE_EQ(g.zt, 1.0);
  EXPECT_DOUBLE_EQ(g.zl, 16.0);
  for (int value : {0, 16000, 32767}) {
    SCOPED_TRACE(value);
    FixedSource random(value);
    CKVSBObject3D block;
    const OldType::CKvBox3D box = model3d::MakeGroundBlock(g, random, block);
    EXPECT_EQ(block.faces.size(), static_cast<size_t>(4 * g.nx * g.ny + 4 * g.nx + 4 * g.ny));
    EXPECT_EQ(block.IsClosed(), 1);
    const double volume = m3test::Volume(block);
    EXPECT_GT(volume, 106.0 * 66.0 * (g.zt - 1.5 - g.zb));
    EXPECT_LT(volume, 106.0 * 66.0 * (box.zmax - g.zb));
    EXPECT_LT(box.zmax, g.zl);  // the lifted ground lies above every grid height
    EXPECT_DOUBLE_EQ(box.zmin, g.zb);
  }
  // The random term: every height one unit higher with the largest draw than with the smallest.
  FixedSource lo(0), hi(32767);
  CKVSBObject3D a, b;
  EXPECT_NEAR(model3d::MakeGroundBlock(g, hi, b).zmax - model3d::MakeGroundBlock(g, lo, a).zmax, 1.0, 1e-9);
  // No grid over an empty extent.
  OldType::CKvBox3D empty;
  empty.xmin = 1, empty.xmax = 0;
  EXPECT_FALSE(model3d::GroundBlockGrid::Over(empty).IsValid());
}

TEST_F(TerrainClip, TopStratumIsReplacedByItsIntersectionWithTheBlock) {
  Build(model);
  CGjDiCeng3D* old = Solids(model, 0).at(0);
  CGjDiCeng3D* lower = Solids(model, 1).at(0);
  const DWORD oldId = old->get_m_dwGouJianID();
  std::map<CGjPoint3D*, CDPoint> points;
  model.FormGjAry(scenecore::kTypePoint);
  for (int i = 0; i < model.m_aryGouJian[scenecore::kTypePoint].GetSize(); ++i) {
    auto* p = static_cast<CGjPoint3D*>(model.m_aryGouJian[scenecore::kTypePoint][i]);
    points[p] = p->m_Point;
  }
  // The project's terrain has an image and a texture: the new solid drapes it over the block's box.
  CStratomillData other;
  CGjTerrain3D* terrain = other.AddTerrain(std::vector<CGjTri3D*>{});
  terrain->m_pImage = new CGLImage;
  terrain->m_uTexture = 77;
  geo.m_pTerrain = terrain;

  CKvRandomSource random(5);
  model.AddTerrain(&geo, &random);
  terrain->m_uTexture = 0;  // no GL context here to delete a texture in

  EXPECT_EQ(model.FindGouJian(oldId), nullptr);
  const auto tops = Solids(model, 0);
  ASSERT_EQ(tops.size(), 1u);
  CGjDiCeng3D* top = tops[0];
  EXPECT_EQ(Solids(model, 1), std::vector<CGjDiCeng3D*>{lower});

  // Inside the old plan box, on the old bottom, below the block's top; closed and outward.
  CKvRandomSource again(5);
  CKVSBObject3D block;
  const OldType::CKvBox3D box =
      model3d::MakeGroundBlock(model3d::GroundBlockGrid::Over(old->m_Extent), again, block);
  top->CalExtent();
  EXPECT_NEAR(top->m_Extent.xmin, 0.0, 1e-4);
  EXPECT_NEAR(top->m_Extent.xmax, 100.0, 1e-4);
  EXPECT_NEAR(top->m_Extent.ymin, 0.0, 1e-4);
  EXPECT_NEAR(top->m_Extent.ymax, 60.0, 1e-4);
  EXPECT_NEAR(top->m_Extent.zmin, -5.0, 1e-4);
  EXPECT_LE(top->m_Extent.zmax, box.zmax + 1e-4);
  EXPECT_GT(top->m_Extent.zmax, 0.0);
  EXPECT_GT(top->GetVolumn(), 100.0 * 60.0 * 3.0);
  // Its upper corners lie on the block's top, none at the lift elevation.
  for (const auto& c : Corners(top)) EXPECT_LT(std::get<2>(c), 15.0);

  // Every point that was there keeps its place: the lifted collar corners came back.
  for (const auto& [p, at] : points) {
    EXPECT_EQ(p->m_Point.x, at.x);
    EXPECT_EQ(p->m_Point.y, at.y);
    EXPECT_EQ(p->m_Point.z, at.z);
  }

  // Attributes of the old solid, and the terrain's texture over the block's box.
  EXPECT_EQ(top->m_pDiCeng, geo.m_vecDiCeng[0]);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(top->m_fColor[k], geo.m_vecDiCeng[0]->m_fColor[k]);
  EXPECT_EQ(top->m_bTwoSide, 0);
  EXPECT_EQ(top->m_bTexture, 1);
  EXPECT_EQ(top->m_nSurfaceTexture, 77u);
  EXPECT_EQ(top->m_boxSurface.xmin, box.xmin);
  EXPECT_EQ(top->m_boxSurface.ymax, box.ymax);
  EXPECT_EQ(top->m_boxSurface.zmin, box.zmin);
  EXPECT_EQ(top->m_boxSurface.zmax, box.zmax);
  // The model extent follows.
  EXPECT_NEAR(model.m_Extent.zmax, top->m_Extent.zmax, 1e-9);
}

TEST_F(TerrainClip, TheTerrainTextureIsDrapedOnlyWithAnImageAndATextureName) {
  struct Case {
    bool image;
    unsigned texture;
    unsigned expect;
  };
  for (const Case& c : {Case{true, 0, 0}, Case{false, 9, 0}, Case{true, 9, 9}}) {
    SCOPED_TRACE(std::to_string(c.image) + " " + std::to_string(c.texture));
    CStratomillData m, other;
    Build(m);
    CGjTerrain3D* terrain = other.AddTerrain(std::vector<CGjTri3D*>{});
    if (c.image) terrain->m_pImage = new CGLImage;
    terrain->m_uTexture = c.texture;
    geo.m_pTerrain = terrain;
    CKvRandomSource random(3);
    m.AddTerrain(&geo, &random);
    terrain->m_uTexture = 0;
    geo.m_pTerrain = nullptr;
    const auto top = Solids(m, 0);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->m_nSurfaceTexture, c.expect);
  }
}

TEST_F(TerrainClip, WithoutStratumZeroOrProjectNothingChanges) {
  Build(model, false);
  const int count = model.m_Contain.GetCount();
  CGjDiCeng3D* lower = Solids(model, 1).at(0);
  const auto corners = Corners(lower);
  CKvRandomSource random(1);
  model.AddTerrain(&geo, &random);
  EXPECT_EQ(model.m_Contain.GetCount(), count);
  EXPECT_EQ(Corners(lower), corners);
  CStratomillData full;
  Build(full);
  const int fullCount = full.m_Contain.GetCount();
  full.AddTerrain(nullptr, &random);
  EXPECT_EQ(full.m_Contain.GetCount(), fullCount);
}

TEST_F(TerrainClip, OneSeedOneResultTwoSeedsTwoTops) {
  const auto a = ClippedTop(21), b = ClippedTop(21), c = ClippedTop(22);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
