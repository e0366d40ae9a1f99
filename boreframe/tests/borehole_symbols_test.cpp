// Plan symbols and column sketches of a borehole on a recording builder: every symbol kind, both label
// modes, the grade texts at their limits, the water-level text, the sketch for both width units and a hole
// without layers. One drawing of all of it is written to DXF and audited by ezdxf.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/tests/outputs_fixtures.h"

namespace {

using outtest::Entities;

// Holds a borehole by value, so one can be set up in a single line from its kind string and plan
// position. Collar level, depth and water level all differ, so the label texts "12.50", "30.25"
// and "10.75" tell which field each came from.
struct Hole {
  Hole(const char* kind, double x = 100, double y = 200) {
    zk.m_strType = kind;
    zk.m_strName = "ZK-7";
    zk.m_dX = x, zk.m_dY = y;
    zk.m_dLevel = 12.5, zk.m_dDepth = 30.25, zk.m_dWaterLevel = 10.75;
  }
  CKvGeoZuanKong zk;
};

// Keeps the order in which Entities returns the texts, so comparing the result with a list checks
// the order of the labels as well as their wording.
std::vector<std::string> Texts(const DXF& dxf) {
  std::vector<std::string> out;
  for (ACAD_TEXT* t : Entities<ACAD_TEXT>(dxf, ACAD_ENTITY_TEXT)) out.push_back(t->m_szText);
  return out;
}

TEST(BoreholeSymbols, EachKindDrawsItsSymbol) {
  struct Case {
    const char* kind;
    int donuts, solids, plines;  // symbol entities only (label mode 1 adds one leader polyline)
  };
  const Case cases[] = {{"钻孔", 1, 0, 0},           {"鉴别孔", 1, 0, 0},         {"取土标贯钻孔", 1, 5, 0},
                        {"静力触探试验孔", 1, 0, 3}, {"圆锥动力触探试验孔", 1, 1, 0}, {"载荷试验点", 0, 0, 5},
                        {"十字板剪切试验孔", 1, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CBase_SGT sgt;
    Hole h(c.kind);
    // The offsets 1 and 2 are added to the hole's position, and the last argument selects the
    // label mode, here name and grade with one leader.
    h.zk.DrawPingMianTu(&sgt, 1, 2, 1);
    auto pl = Entities<ACAD_POLYLINE>(sgt, ACAD_ENTITY_POLYLINE);
    // Donuts and leaders are both polylines, so a donut is told apart by having exactly two
    // vertices and bit 1 of m_nKind set. An open two-point leader does not match.
    const int donuts = static_cast<int>(std::count_if(pl.begin(), pl.end(), [](ACAD_POLYLINE* p) {
      return p->m_aVertex.size() == 2 && (p->m_nKind & 1);
    }));
    EXPECT_EQ(donuts, c.donuts);
    EXPECT_EQ(static_cast<int>(Entities<ACAD_SOLID>(sgt, ACAD_ENTITY_SOLID).size()), c.solids);
    // The 1 taken off is the leader of label mode 1. For 静力触探试验孔 five polylines are drawn: one
    // donut, one leader and the three that the table expects.
    EXPECT_EQ(static_cast<int>(pl.size()) - donuts - 1, c.plines);
  }
  // Geometry of the wedges (centre 101, 202, rim 1.4) and of the lower half of the cone symbol.
  CBase_SGT sgt;
  Hole("取土标贯钻孔").zk.DrawPingMianTu(&sgt, 1, 2, 0);
  auto solids = Entities<ACAD_SOLID>(sgt, ACAD_ENTITY_SOLID);
  // Stops the test here on a wrong count, because the checks below index up to solids[4].
  ASSERT_EQ(solids.size(), 5u);
  // The first wedge begins at the west edge of the rim, x = 99.6, and its second corner reaches
  // the south edge, y = 200.6.
  EXPECT_FLOAT_EQ(solids[0]->m_fX1, 101 - 1.4f);
  EXPECT_FLOAT_EQ(solids[0]->m_fY2, 202 - 1.4f);
  EXPECT_FLOAT_EQ(solids[4]->m_fY2, 202 + 1.4f);  // ends at north: the north-west quarter stays open
  // The square root of 0.5 is the sine and cosine of 45 degrees, so the third wedge begins at a
  // diagonal point of the rim, x = 101 + 0.99 = 101.99.
  EXPECT_FLOAT_EQ(solids[2]->m_fX1, 101 + 1.4f * std::sqrt(0.5f));
  CBase_SGT cone;
  Hole("圆锥动力触探试验孔").zk.DrawPingMianTu(&cone, 0, 0, 0);
  auto half = Entities<ACAD_SOLID>(cone, ACAD_ENTITY_SOLID);
  ASSERT_EQ(half.size(), 1u);
  // Without an offset the centre is (100, 200), so the rim of 1.4 gives 101.4 on the east side and
  // 198.6 at the bottom.
  EXPECT_FLOAT_EQ(half[0]->m_fX4, 101.4f);
  EXPECT_FLOAT_EQ(half[0]->m_fY2, 198.6f);
}

TEST(BoreholeSymbols, LabelModeZeroWritesNameDepthCollarAndWater) {
  CBase_SGT sgt;
  sgt.SetCurColor(5);
  Hole h("钻孔");
  h.zk.DrawPingMianTu(&sgt, 0, 0, 0);
  // Numbers are written with two decimals, so the collar level 12.5 reads "12.50". The water level
  // comes last, which the check with back() further down relies on.
  EXPECT_EQ(Texts(sgt), (std::vector<std::string>{"ZK-7", "30.25", "12.50", "10.75"}));
  auto texts = Entities<ACAD_TEXT>(sgt, ACAD_ENTITY_TEXT);
  EXPECT_FLOAT_EQ(texts[0]->m_fX, 100 - 4.44f);
  EXPECT_FLOAT_EQ(texts[0]->m_fY, 200.25f);
  EXPECT_FLOAT_EQ(texts[1]->m_fX, 94.6f);
  EXPECT_FLOAT_EQ(texts[3]->m_fHeight, 1.1f);
  EXPECT_FLOAT_EQ(texts[0]->m_fHeight, 1.2f);
  auto pl = Entities<ACAD_POLYLINE>(sgt, ACAD_ENTITY_POLYLINE);
  ASSERT_EQ(pl.size(), 3u);  // donut and two leaders
  // The leaders reach 6 units to either side of the hole at x = 100: the first starts at 94 and
  // the second ends at 106.
  EXPECT_FLOAT_EQ(pl[1]->m_aVertex[0].x, 94.0f);
  EXPECT_FLOAT_EQ(pl[2]->m_aVertex[1].x, 106.0f);
  EXPECT_EQ(sgt.GetEntity(0)->m_nColor, 5);  // drawn in the caller's colour, which is kept
  // No water level recorded.
  CBase_SGT dry;
  h.zk.m_dWaterLevel = CKvGeoZuanKong::kNoWaterLevel;
  h.zk.DrawPingMianTu(&dry, 0, 0, 0);
  EXPECT_EQ(Texts(dry).back(), "无");
  h.zk.DrawPingMianTu(nullptr, 0, 0, 0);  // no builder: nothing
}

TEST(BoreholeSymbols, LabelModeOneWritesTheGradeAtItsLimits) {
  // Each limit belongs to the lower grade: 5.0 is still 轻微液化 and 15.0 still 中等液化. Negative values
  // mean not judged. Zero has a small tolerance, as 0.00001 still counts as 不液化 while 0.0001 does
  // not.
  const std::pair<double, const char*> cases[] = {{-1.0, "未判别"},     {-0.5, "未判别"},   {0.0, "不液化"},
                                                 {0.00001, "不液化"},  {0.0001, "轻微液化"}, {5.0, "轻微液化"},
                                                 {5.1, "中等液化"},    {15.0, "中等液化"}, {15.0001, "严重液化"}};
  for (const auto& c : cases) {
    CBase_SGT sgt;
    Hole h("钻孔");
    h.zk.m_dYeHua = c.first;
    // Mode 7 gives the same name and grade labels, so the mode is not limited to the values 0 and
    // 1.
    h.zk.DrawPingMianTu(&sgt, 0, 0, 7);
    SCOPED_TRACE(c.first);
    EXPECT_EQ(Texts(sgt), (std::vector<std::string>{"ZK-7", c.second}));
    auto texts = Entities<ACAD_TEXT>(sgt, ACAD_ENTITY_TEXT);
    EXPECT_FLOAT_EQ(texts[0]->m_fX, 103.0f);
    EXPECT_FLOAT_EQ(texts[1]->m_fY, 198.2f);
    EXPECT_FLOAT_EQ(texts[1]->m_fHeight, 1.7f);
  }
}

// A hole of three layers below a collar at 10, with two strata coloured 3 and 5. The fixture owns
// the strata through raw pointers and deletes them in TearDown.
class ColumnSketch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int c : {3, 5}) {
      CKvGeoDiCeng* s = new CKvGeoDiCeng;
      s->m_nAcadColor = c;
      strata.push_back(s);
    }
    h.zk.m_dX = 1234.4, h.zk.m_dY = 567.6, h.zk.m_dLevel = 10;
    // Only index and bottom are set. The tops expected later, 10 and then 7, come from the collar
    // level and the bottom of the layer above.
    for (auto [idx, bottom] : {std::pair{0, 7.0}, {1, 2.5}, {9, -1.0}}) {
      auto* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = idx, dc->m_dBottom = bottom;
      h.zk.m_vecDC.push_back(dc);
    }
  }
  void TearDown() override {
    for (auto* s : strata) delete s;
  }
  CKvGeoDiCengList strata;
  Hole h{"钻孔"};
};

TEST_F(ColumnSketch, LayoutForBothWidthUnits) {
  for (double u : {0.8, 1.2}) {
    SCOPED_TRACE(u);
    CBase_SGT sgt;
    sgt.SetCurColor(2);
    h.zk.DrawZhuZhuangJT(&sgt, strata, 0, 0, 100, 200, u);
    // w is half the column's width and the measure for all the offsets below. A unit of 0.8 gives
    // w = 1.6, a column 3.2 wide and texts 1.28 high.
    const float w = static_cast<float>(2 * u);
    auto solids = Entities<ACAD_SOLID>(sgt, ACAD_ENTITY_SOLID);
    ASSERT_EQ(solids.size(), 3u);
    EXPECT_FLOAT_EQ(solids[0]->m_fX2 - solids[0]->m_fX1, 2 * w);
    EXPECT_FLOAT_EQ(solids[0]->m_fY1, 10.0f);
    EXPECT_FLOAT_EQ(solids[0]->m_fY3, 7.0f);
    EXPECT_FLOAT_EQ(solids[1]->m_fY1, 7.0f);
    EXPECT_EQ(solids[0]->m_nColor, 3);
    EXPECT_EQ(solids[1]->m_nColor, 5);
    EXPECT_EQ(solids[2]->m_nColor, CKvGeoZuanKong::kSketchUnknownColor);  // stratum 9 is not in the list
    // The last two offsets change only the written coordinates: 1234.4 + 100 rounds to 1334 and
    // 567.6 + 200 to 768. Levels keep three decimals, the collar first and then each layer's
    // bottom.
    EXPECT_EQ(Texts(sgt), (std::vector<std::string>{"10.000", "(1334,768)", "7.000", "2.500", "-1.000"}));
    auto texts = Entities<ACAD_TEXT>(sgt, ACAD_ENTITY_TEXT);
    for (ACAD_TEXT* t : texts) EXPECT_FLOAT_EQ(t->m_fHeight, 0.8f * w);
    EXPECT_FLOAT_EQ(texts[0]->m_fX, w + 1.2f * w);
    EXPECT_FLOAT_EQ(texts[1]->m_fX, -w);
    EXPECT_FLOAT_EQ(texts[1]->m_fY, 10 + 1.5f * 0.8f * w);
    auto lines = Entities<ACAD_LINE>(sgt, ACAD_ENTITY_LINE);
    // As many lines as written levels: the collar and three bottoms.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FLOAT_EQ(lines[3]->m_fX1, w + 0.2f * w);
    EXPECT_FLOAT_EQ(lines[3]->m_fX2, 2 * w);
    EXPECT_EQ(lines[3]->m_nColor, 0);
    // The builder's colour is restored.
    EXPECT_EQ(sgt.Draw_Point(0, 0)->m_nColor, 2);
  }
}

TEST_F(ColumnSketch, NothingWithoutLayersOrBuilder) {
  CBase_SGT sgt;
  Hole empty("钻孔");
  // The strata are given but the hole has no layers, so not even the collar level or the
  // coordinates are drawn.
  empty.zk.DrawZhuZhuangJT(&sgt, strata, 0, 0, 0, 0, 0.8);
  EXPECT_EQ(sgt.GetEntityCount(), 0);
  h.zk.DrawZhuZhuangJT(nullptr, strata, 0, 0, 0, 0, 0.8);
}

TEST_F(ColumnSketch, EzdxfReadsSymbolsAndSketch) {
  CBase_SGT sgt;
  // The in-memory drawing has to exist before anything is drawn, since Write_MemDxf_To_File saves
  // that drawing at the end.
  sgt.New_MemDxf();
  const char* kinds[] = {"钻孔", "取土标贯钻孔", "静力触探试验孔", "圆锥动力触探试验孔", "载荷试验点", "十字板剪切试验孔"};
  double x = 0;
  for (const char* k : kinds) {
    Hole one(k, x, 0);
    one.zk.DrawPingMianTu(&sgt, 0, 0, 0);
    // The second copy sits 20 higher in the other label mode, and the step in x keeps the kinds
    // apart.
    one.zk.DrawPingMianTu(&sgt, 0, 20, 1);
    x += 20;
  }
  h.zk.DrawZhuZhuangJT(&sgt, strata, -30, 0, 0, 0, 1.2);
  const std::string path = outtest::ScratchDir("symbols") + "/symbols.dxf";
  ASSERT_EQ(sgt.Write_MemDxf_To_File(path.c_str()), 1);
  const auto lines = outtest::Ezdxf(path);
  outtest::ExpectAuditClean(lines);
  // Five wedges and one cone half, each drawn in both modes, make 12, and the sketch's three
  // layers bring it to 15.
  EXPECT_EQ(outtest::OfType(lines, "SOLID").size(), 2u * (5u + 1u) + 3u);  // each symbol twice
  // Six symbols with four texts in mode 0, six with two texts in mode 1 and the sketch's five make
  // 41.
  EXPECT_EQ(outtest::OfType(lines, "TEXT").size(), 6u * 4 + 6u * 2 + 5u);
}

}  // namespace
