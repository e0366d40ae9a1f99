// The contour tracer drawing its levels into a drawing: one polyline per line at the level's elevation
// with its pen width and colour, labels of the level's height along the lines (only when the line has room
// for them), the smoothing switch, segments in any mode but the polyline mode, and the labels' decimals.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "widgetry/chang.h"
#include "widgetry/dxf_builder.h"

namespace {

/// A 20 x 20 square of 8 triangles round its centre (10, 10), valued by the distance to the centre's
/// plane position along x: v = |x - 10| + |y - 10| at the corners and mid-sides, 0 at the centre. Levels
/// between 0 and 10 trace one closed line round the centre.
CChang Pyramid() {
  CChang f;
  const float pts[9][2] = {{10, 10}, {0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {10, 20}, {0, 20}, {0, 10}};
  for (const auto& p : pts) f.AddNode(CChangNode(p[0], p[1], std::fabs(p[0] - 10) + std::fabs(p[1] - 10)));
  for (int k = 0; k < 8; ++k) f.AddTri(1, 2 + k, 2 + (k + 1) % 8);
  return f;
}

/// A strip 0..40 x 0..4 valued v = x: a level inside it traces one open line across.
CChang Ramp() {
  CChang f;
  f.AddNode(CChangNode(0, 0, 0));
  f.AddNode(CChangNode(40, 0, 40));
  f.AddNode(CChangNode(40, 4, 40));
  f.AddNode(CChangNode(0, 4, 0));
  f.AddTri(1, 2, 3);
  f.AddTri(1, 3, 4);
  return f;
}

template <class T>
std::vector<T*> Of(const CBase_SGT& d, ACAD_Entity_Type type) {
  std::vector<T*> out;
  for (ACAD_ENTITY* e : d.GetEntities())
    if (e->GetType() == type) out.push_back(static_cast<T*>(e));
  return out;
}

TEST(ChangDraw, PolylinesCarryTheLevelsWidthColourAndElevation) {
  CChang f = Pyramid();
  f.m_nMode = CChang::kTracePolylines;
  EXPECT_EQ(f.AddDengGaoZhi(4.0f, 0.3f, 2.0f, 0), 1);
  EXPECT_EQ(f.AddDengGaoZhi(8.0f, 0.1f, 1.5f, 8), 2);
  EXPECT_EQ(f.AddDengGaoZhi(30.0f, 0.1f, 1.5f, 8), 3);  // above the field: nothing
  CBase_SGT d;
  d.New_MemDxf();
  d.SetCurColor(3);
  d.SetCurLayer("等高线");
  EXPECT_EQ(f.Trace(&d, 1.01f), 2);
  EXPECT_EQ(d.GetCurColor(), 3);  // left as it was
  const auto lines = Of<ACAD_POLYLINE>(d, ACAD_ENTITY_POLYLINE);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Of<ACAD_TEXT>(d, ACAD_ENTITY_TEXT).empty());  // labels are off by default
  const struct {
    float level, width;
    int color;
  } expect[] = {{4.0f, 0.3f, DXF::kDefaultColor}, {8.0f, 0.1f, 8}};
  for (size_t i = 0; i < 2; ++i) {
    const ACAD_POLYLINE& p = *lines[i];
    EXPECT_EQ(p.m_nColor, expect[i].color);
    EXPECT_FLOAT_EQ(p.m_fElevation, expect[i].level);
    EXPECT_EQ(p.m_nKind, ACAD_POLYLINE::kClosed);
    EXPECT_STREQ(p.m_szLayer, "等高线");
    // The closed diamond round the centre, one point on each of the eight spokes, none repeated at the end.
    ASSERT_EQ(p.GetVertexCount(), 8);
    for (const auto& v : p.m_aVertex) {
      EXPECT_NEAR(std::fabs(v.x - 10) + std::fabs(v.y - 10), expect[i].level, 1e-4);
      EXPECT_FLOAT_EQ(v.fStartWidth, expect[i].width);
      EXPECT_FLOAT_EQ(v.fEndWidth, expect[i].width);
      EXPECT_FLOAT_EQ(v.z, expect[i].level);
    }
  }
}

TEST(ChangDraw, LabelsFollowTheSwitchTheRoomAndTheDecimals) {
  struct Case {
    int showLabel;
    float room;
    int decimals;
    const char* text;  ///< nullptr: no label
  };
  // The line across the ramp at 12.3456 is 4 long; its label at height 0.5 is "12.35" (5 characters, 2.5
  // long) with 2 decimals.
  const Case cases[] = {
      {1, 1.01f, 2, "12.35"}, {1, 1.01f, 0, "12"},  {1, 1.01f, 1, "12.3"}, {1, 1.01f, 3, "12.346"},
      {1, 1.01f, 7, "12.346"}, {0, 1.01f, 2, nullptr}, {1, 1.7f, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.showLabel) + " " + std::to_string(c.room) + " " + std::to_string(c.decimals));
    CChang f = Ramp();
    f.m_nMode = CChang::kTracePolylines;
    f.m_bShowLabel = c.showLabel;
    f.m_nDecimals = c.decimals;
    f.AddDengGaoZhi(12.3456f, 0.2f, 0.5f, 5);
    CBase_SGT d;
    d.New_MemDxf();
    ASSERT_EQ(f.Trace(&d, c.room), 1);
    const auto texts = Of<ACAD_TEXT>(d, ACAD_ENTITY_TEXT);
    if (c.text == nullptr) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(texts[0]->m_szText, c.text);
    EXPECT_FLOAT_EQ(texts[0]->m_fHeight, 0.5f);
    EXPECT_EQ(texts[0]->m_nColor, 5);
    // At the middle of the vertical line x = 12.3456, turned along it (never upside down).
    EXPECT_NEAR(texts[0]->m_fX, 12.3456, 1e-4);
    EXPECT_NEAR(texts[0]->m_fY, 2.0, 1e-4);
    EXPECT_NEAR(std::fabs(texts[0]->m_fRotation), 90.0, 1e-4);
  }
}

TEST(ChangDraw, SmoothingSwitchAndSegmentMode) {
  CChang f = Pyramid();
  f.AddDengGaoZhi(5.0f, 0.3f, 2.0f, 0);
  f.m_nMode = CChang::kTracePolylines;
  f.m_bSmoothLine = 1;
  CBase_SGT smooth;
  smooth.New_MemDxf();
  ASSERT_EQ(f.Trace(&smooth, 1.01f), 1);
  const auto p = Of<ACAD_POLYLINE>(smooth, ACAD_ENTITY_POLYLINE);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]->m_nKind, ACAD_POLYLINE::kClosed | ACAD_POLYLINE::kCurveFit);

  f.m_nMode = 1;  // segments
  CBase_SGT segments;
  segments.New_MemDxf();
  ASSERT_EQ(f.Trace(&segments, 1.01f), 1);
  EXPECT_TRUE(Of<ACAD_POLYLINE>(segments, ACAD_ENTITY_POLYLINE).empty());
  const auto l = Of<ACAD_LINE>(segments, ACAD_ENTITY_LINE);
  ASSERT_EQ(l.size(), 8u);  // one segment per triangle round the centre
  for (const ACAD_LINE* s : l) EXPECT_FLOAT_EQ(s->m_fWidth, 0.3f);

  EXPECT_EQ(f.Trace(nullptr, 1.01f), 0);
}

}  // namespace
