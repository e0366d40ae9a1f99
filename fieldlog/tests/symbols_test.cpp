// Borehole symbols: the mark of each borehole kind (an unknown kind a plain circle), the four labels with
// "无" for a borehole without water level, colours and line types by status, the extent (also of the
// load-test mark that has no circle), and the plan store: one symbol per borehole at its plan position
// with its own processed copy, and nodes without lines counted free.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/graph_entity.h"
#include "draftkit/store/net_node.h"
#include "fieldlog/survey_geo_info.h"
#include "fieldlog/survey_grid_data.h"

namespace {

using Prims = std::vector<std::string>;

// Declared apart from its definition because GCC does not take the attribute on a definition; with
// it the compiler checks the arguments against the format.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // A text longer than 255 characters is cut, not overrun, so callers format one primitive or one
  // vertex at a time.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// One line per primitive: kind, geometry, width; '!' marks a primitive of another part than 'A' and '~' a
// line or circle that offers no snap points.
Prims Describe(CDrawGraph& graph) {
  // The strings keep the order in which the primitives were drawn, so comparing two lists also
  // compares the drawing order.
  Prims out;
  for (int i = 0; i < graph.GetCount(); ++i) {
    CGraphEntity* e = graph.GetAt(i);
    std::string s = e->GetPart() == 'A' ? "" : "!";
    if (auto* l = dynamic_cast<CGraph_Line*>(e)) {
      s += Fmt("L %.2f,%.2f %.2f,%.2f w%.0f", l->m_fX1, l->m_fY1, l->m_fX2, l->m_fY2, l->m_fWidth);
      if (!l->CanSnap()) s += "~";
    } else if (auto* c = dynamic_cast<CGraph_Circle*>(e)) {
      s += Fmt("C %.2f,%.2f r%.0f w%.0f", c->m_fCX, c->m_fCY, c->m_fR, c->m_fWidth);
      if (!c->CanSnap()) s += "~";
    } else if (auto* p = dynamic_cast<CGraph_PolyRgn*>(e)) {
      s += "P";
      // Each vertex is formatted and appended by itself, so the length of a polygon is not bound
      // by the buffer in Fmt.
      for (int k = 0; k < p->m_arPoint.GetSize(); ++k) s += Fmt(" %.2f,%.2f", p->m_arPoint[k].x, p->m_arPoint[k].y);
    } else if (auto* t = dynamic_cast<CGraph_Text*>(e)) {
      s += Fmt("T %.2f,%.2f h%.0f a%.0f '%s'", t->m_fX, t->m_fY, t->m_fHeight, t->m_fAngle,
               static_cast<const char*>(t->m_strText));
    } else {
      // A primitive of a class not handled above still gives an entry, so it makes a comparison
      // fail instead of vanishing.
      s += "?";
    }
    out.push_back(s);
  }
  return out;
}

// A symbol at plan (10000, 20000) with the default radius 1200 (labels 1800 high, leaders 7200 long).
struct Symbol {
  CBoreholeSymbol symbol;
  // The values show up in the labels with two decimals: level 12.345 as 12.35, depth 30 as 30.00
  // and the default water level as 3.50.
  explicit Symbol(const char* kind, double water = 3.5) {
    auto* zk = new CKvGeoZuanKong;
    zk->m_strName = "ZK-7";
    zk->m_strType = kind;
    zk->m_dX = 10000.0;
    zk->m_dY = 20000.0;
    zk->m_dLevel = 12.345;
    zk->m_dDepth = 30.0;
    zk->m_dWaterLevel = water;
    symbol.m_pZuanKong = zk;
  }
  Prims Draw() {
    // A new graph for each call keeps primitives from piling up, and they are turned into text
    // before the graph goes out of scope.
    CDrawGraph graph;
    EXPECT_EQ(symbol.DrawGraph(&graph), 1);
    return Describe(graph);
  }
};

// The leaders start at the circle's edge and end 7200 from the centre: 10000 - 7200 = 2800 on the
// left, 10000 + 7200 = 17200 on the right, so 6000 of each is drawn. Texts begin 540 (0.3 of the
// height 1800) from the leader's left end: 2800 + 540 = 3340 and 11200 + 540 = 11740. The upper
// texts stand one text height higher than the lower ones. The water level comes last, which
// WaterLevelLabel relies on.
const Prims kLabels = {
    "L 2800.00,20000.00 8800.00,20000.00 w100",  "T 3340.00,21800.00 h1800 a0 'ZK-7'",
    "T 3340.00,20000.00 h1800 a0 '30.00'",       "L 11200.00,20000.00 17200.00,20000.00 w100",
    "T 11740.00,21800.00 h1800 a0 '12.35'",       "T 11740.00,20000.00 h1800 a0 '3.50'"};
const char* const kCircle = "C 10000.00,20000.00 r1200 w200";

TEST(BoreholeSymbol, MarkOfEveryKind) {
  struct Case {
    const char* kind;
    Prims mark;
  };
  // The marks scale with the radius 1200. In the first polygon 848.53 is 1200 times cos 45°,
  // giving x = 10848.53 and y = 20000 ∓ 848.53. The triangle uses 800 and 600 (2/3 and 1/2 of the
  // radius), the cross 1000 (5/6), the load-test mark 840 and 360 (0.7 and 0.3).
  const std::vector<Case> cases = {
      {"鉴别孔", {kCircle}},
      {"取土标贯钻孔",
       {kCircle,
        "P 8800.00,20000.00 10000.00,18800.00 10848.53,19151.47 11200.00,20000.00 10848.53,20848.53 "
        "10000.00,21200.00 10000.00,20000.00"}},
      {"静力触探试验孔",
       {kCircle, "L 9200.00,20600.00 10000.00,19000.00 w200", "L 10000.00,19000.00 10800.00,20600.00 w200",
        "L 10800.00,20600.00 9200.00,20600.00 w200"}},
      {"圆锥动力触探试验孔", {kCircle, "P 8800.00,20000.00 10000.00,18800.00 11200.00,20000.00"}},
      {"载荷试验点",
       {"L 8800.00,21200.00 11200.00,21200.00 w200", "L 9160.00,21200.00 10000.00,20000.00 w200",
        "L 10840.00,21200.00 10000.00,20000.00 w200", "L 10000.00,21200.00 10000.00,18800.00 w200",
        "L 9640.00,18800.00 10360.00,18800.00 w200"}},
      {"十字板剪切试验孔",
       {kCircle, "L 9000.00,20000.00 11000.00,20000.00 w200", "L 10000.00,19000.00 10000.00,21000.00 w200"}},
      {"钻孔", {kCircle}},
      {"", {kCircle}},
      {"取土标贯钻孔 ", {kCircle}},  // compared as a whole text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Symbol s(c.kind);
    Prims expected = c.mark;
    expected.insert(expected.end(), kLabels.begin(), kLabels.end());
    // The expected texts hold no '!' or '~', so equality also proves that each primitive belongs
    // to part 'A' and that the lines and circles offer snap points.
    EXPECT_EQ(s.Draw(), expected);
  }
}

TEST(BoreholeSymbol, WaterLevelLabel) {
  struct Case {
    double water;
    const char* label;
  };
  // The limit itself counts as no water level: -10000 and anything lower give "无", while -9999.99
  // is printed as a number. Zero and negative levels are ordinary values.
  for (const Case& c : std::vector<Case>{{-10000.0, "无"}, {-10000.000001, "无"}, {-9999.99, "-9999.99"},
                                         {0.0, "0.00"}, {-2.345, "-2.35"}}) {
    SCOPED_TRACE(c.water);
    Symbol s("钻孔", c.water);
    // The water level is the last primitive drawn, so back() picks it out.
    EXPECT_EQ(s.Draw().back(), Fmt("T 11740.00,20000.00 h1800 a0 '%s'", c.label));
  }
}

TEST(BoreholeSymbol, ColourAndLineTypeByStatus) {
  struct Case {
    unsigned char status;
    COLORREF colour;
    int lineType;
  };
  Symbol s("钻孔");
  for (const Case& c : std::vector<Case>{{0, RGB(255, 255, 255), 0},
                                         {1, RGB(255, 0, 0), 1},
                                         {2, RGB(255, 255, 255), 0},
                                         {3, RGB(200, 200, 0), 0}}) {
    // Both parts must give the same result, since the colour and line type depend on the status
    // and not on the part.
    for (char part : {'A', 'B'}) {
      // Start values that no case expects, so a match shows that GetDrawInfo wrote both outputs.
      COLORREF colour = RGB(1, 2, 3);
      int lineType = 7;
      s.symbol.GetDrawInfo(c.status, part, colour, lineType);
      // The cast prints the status as a number; an unsigned char would be streamed as a character.
      EXPECT_EQ(colour, c.colour) << int(c.status);
      EXPECT_EQ(lineType, c.lineType) << int(c.status);
    }
  }
}

TEST(BoreholeSymbol, ExtentCentroidAndNoBorehole) {
  for (const char* kind : {"载荷试验点", "鉴别孔"}) {
    Symbol s(kind);
    // The extent is the centre plus and minus the radius, 10000 ± 1200 and 20000 ± 1200. Leaders
    // and labels, which reach from 2800 to 17200, do not widen it, nor does the line width of 200.
    const CFRect r = s.symbol.GetFrect();
    EXPECT_FLOAT_EQ(r.x1, 8800.0f) << kind;
    EXPECT_FLOAT_EQ(r.y1, 18800.0f) << kind;
    EXPECT_FLOAT_EQ(r.x2, 11200.0f) << kind;
    EXPECT_FLOAT_EQ(r.y2, 21200.0f) << kind;
    const CFPoint c = s.symbol.GetCentroid();
    EXPECT_FLOAT_EQ(c.x, 10000.0f);
    EXPECT_FLOAT_EQ(c.y, 20000.0f);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
  }
  // Without a borehole the symbol draws nothing, reports 0 and has an all-zero extent, but still
  // answers for its type.
  CBoreholeSymbol empty;
  CDrawGraph graph;
  EXPECT_EQ(empty.DrawGraph(&graph), 0);
  EXPECT_EQ(graph.GetCount(), 0);
  const CFRect r = empty.GetFrect();
  EXPECT_EQ(r.x1, 0.0f);
  EXPECT_EQ(r.x2, 0.0f);
  EXPECT_EQ(r.y1, 0.0f);
  EXPECT_EQ(r.y2, 0.0f);
  EXPECT_EQ(empty.QueryBasicType(), 17);
  EXPECT_EQ(empty.IsPhysicalGouJian(), 1);
  EXPECT_EQ(empty.GetTypeName(), "");
  CSurveyGouJian plain;
  EXPECT_EQ(plain.GetTypeName(), "未知构件");
  EXPECT_EQ(empty.SaveData(nullptr), 1);
  EXPECT_EQ(empty.LoadData(nullptr), 1);
}

TEST(SurveyGridData, OneSymbolPerBoreholeAtItsPlanPosition) {
  CSurveyGeoInfo geo;
  // The smallest x and y among the boreholes are 0, so the expected positions are simply the
  // coordinates times this scale: 40.125 becomes 40125.
  geo.m_dScale = 1000.0;
  auto* stratum = new CKvGeoDiCeng;
  stratum->m_nZCBH = 1;
  stratum->m_nYCBH = 0;
  stratum->m_nCYCBH = 0;
  geo.m_vecDiCeng.push_back(stratum);
  const double xy[][2] = {{1.5, 2.25}, {0.0, 0.0}, {40.125, 7.5}};
  for (const auto& p : xy) {
    auto* zk = new CKvGeoZuanKong;
    zk->m_dX = p[0];
    zk->m_dY = p[1];
    auto* layer = new CKvGeoZuanKongDC;
    // Index 0 is the single stratum pushed above; one layer per borehole leads to the one main
    // layer checked below.
    layer->m_nDiCengIndex = 0;
    layer->m_dTop = 0.0;
    layer->m_dBottom = -5.0;
    zk->m_vecDC.push_back(layer);
    geo.m_vecZuanKong.push_back(zk);
  }

  CSurveyGridData db;
  db.Start();
  ASSERT_EQ(db.AddBoreholeSymbols(&geo), 3);
  CTqDataBase::GouJianArray symbols;
  db.GetGouJianArray(kBoreholeSymbolType, &symbols);
  ASSERT_EQ(symbols.GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    auto* s = dynamic_cast<CBoreholeSymbol*>(db.FindGouJian(symbols[i]->m_dwGouJianID));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_Gjlx(), 17);
    // The object number is the low 24 bits of the id.
    EXPECT_EQ(s->m_dwGouJianNO, s->m_dwGouJianID & 0xFFFFFFu);
    EXPECT_EQ(s->m_byteStatus, 0);
    ASSERT_NE(s->m_pZuanKong, nullptr);
    EXPECT_NE(s->m_pZuanKong, geo.m_vecZuanKong[0]);
    EXPECT_EQ(s->m_pZuanKong->m_vecMainDC.size(), 1u);  // main layers made from the project's strata
  }
  // The symbols stand at reduced x and y times the scale; the project's boreholes keep metres.
  std::vector<std::pair<double, double>> at;
  for (int i = 0; i < 3; ++i) {
    auto* s = static_cast<CBoreholeSymbol*>(symbols[i]);
    at.emplace_back(s->m_pZuanKong->m_dX, s->m_pZuanKong->m_dY);
  }
  // Sorted by x so that the check does not depend on the order in which the store lists its
  // symbols. The exact comparison works because these coordinates are exact binary fractions.
  std::sort(at.begin(), at.end());
  EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{0.0, 0.0}, {1500.0, 2250.0}, {40125.0, 7500.0}}));
  // The scaling went into the symbol's copy: 1.5 here against 1500 there.
  EXPECT_DOUBLE_EQ(geo.m_vecZuanKong[0]->m_dX, 1.5);
  EXPECT_EQ(db.AddBoreholeSymbol(nullptr, &geo), nullptr);
}

TEST(SurveyGridData, ANodeWithoutLinesIsFree) {
  // The profile is global, so it is copied here and put back at the end to keep the changed node
  // distance out of later tests.
  CTqProile saved = g_cTqProfile;
  g_cTqProfile.m_nMinNodeDist = 50;
  CSurveyGridData db;
  db.Start();
  // The line brings its two end nodes into the store, at (0, 0) and (3000, 0).
  db.AddNetLine(CFPoint(0, 0, 0), CFPoint(3000, 0, 0), 0, 0.0f);
  CGjNetNode* free = db.AddNetNode(6000, 6000);
  // Used as a lookup here: it returns the node already standing at that position.
  CGjNetNode* end = db.IsDuplicateNetNode(3000, 0);
  ASSERT_NE(free, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(db.IsIndependentNetNode(free), 1);
  EXPECT_EQ(db.IsIndependentNetNode(end), 0);
  EXPECT_EQ(db.IsIndependentNetNode(nullptr), 0);
  // This node has no lines either, but it was never added to the store and so does not count as
  // free.
  CGjNetNode stranger;
  EXPECT_EQ(db.IsIndependentNetNode(&stranger), 0);  // not the store's
  // Of the three nodes the one at (6000, 6000) goes and the line's two ends stay; the pointer to
  // the free node must not be used from here on.
  db.DeleteIndependentNetNode();
  EXPECT_EQ(db.GetGouJianCount(CGjNetNode::kType), 2);
  g_cTqProfile = saved;
}

}  // namespace
