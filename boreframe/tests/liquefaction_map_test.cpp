// The liquefaction zoning map: grade bands cut on single triangles over a table of value patterns (the
// solids cover each triangle once and stay within their grade's values), the by-borehole cells and their
// grades, the legend's place, and whole interpolated maps (all zero, a failed mesh, a failed
// interpolation, the density floor, the outline turned counter-clockwise), one of them audited by ezdxf.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "boreframe/building/interpolation.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/liquefaction_map.h"
#include "boreframe/tests/outputs_fixtures.h"
#include "platform/core/ui_provider.h"
#include "widgetry/planar_functions.h"

namespace {

using outtest::Entities;

/// Area of a solid's outline (corners 1, 2, 4, 3).
double SolidArea(const ACAD_SOLID* s) {
  const double x[4] = {s->m_fX1, s->m_fX2, s->m_fX4, s->m_fX3}, y[4] = {s->m_fY1, s->m_fY2, s->m_fY4, s->m_fY3};
  return std::fabs(widgetry::area_poli(4, x, y));
}

/// Value at (px, py) of the linear function through the triangle's corner values.
double ValueAt(const double x[3], const double y[3], const float v[3], double px, double py) {
  const double d = (y[1] - y[2]) * (x[0] - x[2]) + (x[2] - x[1]) * (y[0] - y[2]);
  const double a = ((y[1] - y[2]) * (px - x[2]) + (x[2] - x[1]) * (py - y[2])) / d;
  const double b = ((y[2] - y[0]) * (px - x[2]) + (x[0] - x[2]) * (py - y[2])) / d;
  return a * v[0] + b * v[1] + (1 - a - b) * v[2];
}

TEST(LiquefactionBands, SolidsCoverEachTriangleOnceWithinTheirGrades) {
  const double x[3] = {0, 10, 2}, y[3] = {0, 1, 8};
  const double area = std::fabs(widgetry::area_poli(3, x, y));
  const std::vector<std::array<float, 3>> patterns = {
      {0, 10, 20}, {20, 0, 10}, {10, 20, 0}, {0, 0, 4},  {4, 0, 0},   {0, 4, 0},    {16, 30, 20}, {0, 0, 0},
      {0, 1e-6f, 0}, {3, 8, 12}, {10, 2, 18}, {16, 0, 7}, {6, 6, 6},  {1, 1, 30},  {0, 0, 30},   {2, 2, 2},
      {0, 3, 3},   {5, 5, 15}, {0, 5, 15},  {15, 15, 0}, {0, 2e-5f, 40}, {1, 14, 14.5f}, {7, 7, 40}, {0, 50, 50}};
  // Values each colour's solids may take: grade 0 ends half-way to t1 at most.
  const std::map<int, std::pair<double, double>> band = {
      {130, {-1e-3, 2.5 + 1e-3}}, {140, {-1e-3, 5 + 1e-3}}, {150, {5 - 1e-3, 15 + 1e-3}}, {160, {15 - 1e-3, 1e9}}};
  for (const auto& p : patterns) {
    SCOPED_TRACE(::testing::Message() << p[0] << "," << p[1] << "," << p[2]);
    CBase_SGT sgt;
    const float v[3] = {p[0], p[1], p[2]};
    model3d::DrawYeHuaTriangle(&sgt, x, y, v);
    double sum = 0;
    const auto solids = Entities<ACAD_SOLID>(sgt, ACAD_ENTITY_SOLID);
    ASSERT_FALSE(solids.empty());
    const bool allLow = std::max({v[0], v[1], v[2]}) <= 1e-5f;
    for (const ACAD_SOLID* s : solids) {
      sum += SolidArea(s);
      ASSERT_TRUE(band.count(s->m_nColor)) << s->m_nColor;
      if (allLow) continue;  // the whole triangle in grade 0
      const auto [lo, hi] = band.at(s->m_nColor);
      const double cx[4] = {s->m_fX1, s->m_fX2, s->m_fX3, s->m_fX4}, cy[4] = {s->m_fY1, s->m_fY2, s->m_fY3, s->m_fY4};
      if (SolidArea(s) < 1e-9) continue;
      for (int k = 0; k < 4; ++k) {
        const double val = ValueAt(x, y, v, cx[k], cy[k]);
        EXPECT_GE(val, lo) << "colour " << s->m_nColor;
        EXPECT_LE(val, hi) << "colour " << s->m_nColor;
      }
    }
    EXPECT_NEAR(sum, area, 1e-4 * area);
  }
}

TEST(LiquefactionBands, TheWorkedTriangleZeroTenTwenty) {
  // L = (0, 0) value 0, A = (8, 0) value 10, B = (0, 8) value 20.
  const double x[3] = {0, 8, 0}, y[3] = {0, 0, 8};
  const float v[3] = {0, 10, 20};
  CBase_SGT sgt;
  model3d::DrawYeHuaTriangle(&sgt, x, y, v);
  std::map<int, double> areas;
  for (const ACAD_SOLID* s : Entities<ACAD_SOLID>(sgt, ACAD_ENTITY_SOLID)) areas[s->m_nColor] += SolidArea(s);
  // Grade 0 up to value 2.5 on L-A (2, 0) and on L-B (0, 1); grade 1 up to value 5 on both.
  EXPECT_NEAR(areas[130], 0.5 * 2 * 1, 1e-5);
  EXPECT_NEAR(areas[140], 0.5 * 4 * 2 - 1, 1e-5);
  // Grade 3 beyond the line from value 15 on L-B (0, 6) to the midpoint of A-B (4, 4).
  const double gx[3] = {0, 4, 0}, gy[3] = {6, 4, 8};
  EXPECT_NEAR(areas[160], std::fabs(widgetry::area_poli(3, gx, gy)), 1e-5);
  EXPECT_NEAR(areas[150], 32 - areas[130] - areas[140] - areas[160], 1e-5);
}

class LiquefactionMap : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  void Hole(double x, double y, double index) {
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_dX = x, zk->m_dY = y, zk->m_dYeHua = index;
    geo.m_vecZuanKong.push_back(zk);
  }
  void Outline(std::initializer_list<std::pair<double, double>> pts) {
    geo.m_cOutline.Clear();
    for (const auto& p : pts) geo.m_cOutline.AddVertex(CGeoVertex(p.first, p.second, 0));
  }
  double OutlineArea() const {
    std::vector<double> x, y;
    for (const CGeoVertex& p : geo.m_cOutline.GetVertices()) x.push_back(p.x), y.push_back(p.y);
    return widgetry::area_poli(static_cast<int>(x.size()), x.data(), y.data());
  }
  /// The map's solids without the legend's last four.
  static std::vector<ACAD_SOLID*> MapSolids(const CBase_SGT& sgt) {
    auto s = Entities<ACAD_SOLID>(sgt, ACAD_ENTITY_SOLID);
    if (s.size() >= 4) s.resize(s.size() - 4);
    return s;
  }
  platform::CScriptedUi ui;
  CKvGeoInfoBase geo;
};

TEST_F(LiquefactionMap, ByBoreholeCellsTakeTheirBoreholesGrades) {
  Hole(0, 0, 0.0);
  Hole(20, 0, 5.0);
  Hole(20, 20, 15.0);
  Hole(0, 20, 15.0001);
  Hole(10, 10, -1);  // no index: left out
  Hole(1e-6, 0, 30);  // at the first borehole's place: adds nothing
  CBase_SGT sgt;
  geo.DrawYeHuaTu(&sgt, 100, 200, 0, 100);
  const auto cells = MapSolids(sgt);
  ASSERT_EQ(cells.size(), 6u);  // two triangles, three cells each
  std::map<std::pair<int, int>, int> colourAt;
  for (const ACAD_SOLID* s : cells) colourAt[{static_cast<int>(s->m_fX1), static_cast<int>(s->m_fY1)}] = s->m_nColor;
  EXPECT_EQ(colourAt[std::make_pair(100, 200)], 130);
  EXPECT_EQ(colourAt[std::make_pair(120, 200)], 140);
  EXPECT_EQ(colourAt[std::make_pair(120, 220)], 150);
  EXPECT_EQ(colourAt[std::make_pair(100, 220)], 160);
  double sum = 0;
  for (const ACAD_SOLID* s : cells) sum += SolidArea(s);
  EXPECT_NEAR(sum, 400, 1e-3);
}

TEST_F(LiquefactionMap, FewerThanThreeIndexedBoreholesGiveOnlyTheLegendAtItsPlace) {
  Hole(100, 60, 3);
  Hole(40, 50, -1);  // counts for the extents
  Hole(70, 90, 8);
  CBase_SGT sgt;
  sgt.SetCurColor(9);
  geo.DrawYeHuaTu(&sgt, 0, 0, 0, 100);
  const auto solids = Entities<ACAD_SOLID>(sgt, ACAD_ENTITY_SOLID);
  const auto texts = Entities<ACAD_TEXT>(sgt, ACAD_ENTITY_TEXT);
  ASSERT_EQ(solids.size(), 4u);
  ASSERT_EQ(texts.size(), 4u);
  const float bottoms[4] = {50, 54.5f, 59, 63.5f};
  const int colours[4] = {160, 150, 140, 130};
  const char* labels[4] = {"严重液化", "中等液化", "轻微液化", "不液化"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(solids[i]->m_fX1, 115);
    EXPECT_FLOAT_EQ(solids[i]->m_fX4, 121);
    EXPECT_FLOAT_EQ(solids[i]->m_fY1, bottoms[i]);
    EXPECT_FLOAT_EQ(solids[i]->m_fY4, bottoms[i] + 3);
    EXPECT_EQ(solids[i]->m_nColor, colours[i]);
    EXPECT_FLOAT_EQ(texts[i]->m_fX, 122.5f);
    EXPECT_FLOAT_EQ(texts[i]->m_fY, bottoms[i]);
    EXPECT_FLOAT_EQ(texts[i]->m_fHeight, 1.5f);
    EXPECT_STREQ(texts[i]->m_szText, labels[i]);
    EXPECT_EQ(texts[i]->m_nColor, 0);
  }
  EXPECT_EQ(sgt.Draw_Point(0, 0)->m_nColor, 9);  // the caller's colour is back
}

TEST_F(LiquefactionMap, InterpolatedMapWithEveryIndexZeroIsOneGradeAndTurnsTheOutline) {
  Hole(0, 0, 0);
  Hole(40, 0, 0);
  Hole(20, 30, 0);
  Outline({{0, 0}, {0, 30}, {40, 30}, {40, 0}});  // clockwise
  ASSERT_LT(OutlineArea(), 0);
  CBase_SGT sgt;
  geo.DrawYeHuaTu(&sgt, 0, 0, 1, 100);
  EXPECT_GT(OutlineArea(), 0);  // turned, and it stays so
  const auto solids = MapSolids(sgt);
  ASSERT_GT(solids.size(), 20u);
  double sum = 0;
  for (const ACAD_SOLID* s : solids) {
    EXPECT_EQ(s->m_nColor, 130);
    sum += SolidArea(s);
  }
  EXPECT_NEAR(sum, 1200, 1e-2);
  EXPECT_TRUE(ui.Boxes().empty());
  // A counter-clockwise outline is left as it is; way 2 draws as way 1.
  CBase_SGT again, way2;
  geo.DrawYeHuaTu(&again, 0, 0, 1, 100);
  EXPECT_GT(OutlineArea(), 0);
  geo.DrawYeHuaTu(&way2, 0, 0, 2, 100);
  EXPECT_EQ(way2.GetEntityCount(), again.GetEntityCount());
}

TEST_F(LiquefactionMap, InterpolatedGradesFollowTheIndexesAndTheDensityFloor) {
  Hole(0, 0, 0);
  Hole(40, 0, 20);
  Hole(40, 30, 10);
  Hole(0, 30, 3);
  Outline({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
  CBase_SGT sgt;
  geo.DrawYeHuaTu(&sgt, 1000, 2000, 1, 100);
  std::map<int, int> colours;
  double sum = 0;
  for (const ACAD_SOLID* s : MapSolids(sgt)) {
    ++colours[s->m_nColor];
    sum += SolidArea(s);
    EXPECT_GE(s->m_fX1, 1000 - 1e-3);  // moved by the offset
    EXPECT_GE(s->m_fY1, 2000 - 1e-3);
  }
  EXPECT_EQ(colours.size(), 4u);  // every grade appears
  EXPECT_NEAR(sum, 1200, 0.05);
  // Density 0 or below meshes as density 1.
  CBase_SGT one, zero, negative;
  geo.DrawYeHuaTu(&one, 0, 0, 1, 1);
  geo.DrawYeHuaTu(&zero, 0, 0, 1, 0);
  geo.DrawYeHuaTu(&negative, 0, 0, 1, -5);
  EXPECT_EQ(zero.GetEntityCount(), one.GetEntityCount());
  EXPECT_EQ(negative.GetEntityCount(), one.GetEntityCount());
  const std::string path = outtest::ScratchDir("liquefaction") + "/map.dxf";
  ASSERT_EQ(sgt.Write_MemDxf_To_File(path.c_str()), 1);
  const auto lines = outtest::Ezdxf(path);
  outtest::ExpectAuditClean(lines);
  EXPECT_EQ(outtest::OfType(lines, "SOLID").size(), Entities<ACAD_SOLID>(sgt, ACAD_ENTITY_SOLID).size());
  EXPECT_EQ(outtest::OfType(lines, "TEXT").size(), 4u);
}

TEST_F(LiquefactionMap, AFailedInterpolationFallsBackToInverseDistance) {
  // Two indexed boreholes at one plan position: the multiquadric's system is singular.
  Hole(10, 10, 2);
  Hole(10, 10, 4);
  Hole(30, 20, 3);
  Outline({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
  CArray<CDPoint> known, targets;
  for (const CKvGeoZuanKong* zk : geo.m_vecZuanKong) known.Add(CDPoint(zk->m_dX, zk->m_dY, zk->m_dYeHua));
  targets.Add(CDPoint(5, 5, 0));
  ASSERT_NE(QuMianChaZhi(known, targets, kChaZhiMultiquadric), 1);  // the premise: the multiquadric fails
  CBase_SGT sgt;
  geo.DrawYeHuaTu(&sgt, 0, 0, 1, 100);
  std::map<int, int> colours;
  for (const ACAD_SOLID* s : MapSolids(sgt)) ++colours[s->m_nColor];
  EXPECT_EQ(colours.count(150), 0u);
  EXPECT_EQ(colours.count(160), 0u);  // not "severe everywhere"
  EXPECT_GT(colours[140], 0);
}

TEST_F(LiquefactionMap, AFailedMeshTellsAndDrawsNothing) {
  Hole(0, 0, 3);
  CBase_SGT sgt;
  geo.DrawYeHuaTu(&sgt, 0, 0, 1, 100);  // no outline to mesh
  EXPECT_EQ(sgt.GetEntityCount(), 0);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_STREQ(ui.Boxes()[0].text, "剖分失败！");
  geo.DrawYeHuaTu(nullptr, 0, 0, 1, 100);  // no builder: nothing
  EXPECT_EQ(ui.Boxes().size(), 1u);
}

}  // namespace
