// The scalar-field component: isolines with their colours and labels, the value grid's sampling, flat and
// nearly constant fields, the drawing colours, hit tests, the cloud picture with the ruler, and a new
// picture after a zoom.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftkit/services/view_services.h"
#include "draftkit/shared/draw_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/gj_chang.h"
#include "draftkit/store/graph_entity.h"
#include "platform/ui/dc.h"

namespace {

/// A rectangle of w x h field units from (0, 0), two triangles, valued by f(x, y) at the corners.
CChang Field(float w, float h, float v00, float v10, float v11, float v01) {
  CChang f;
  f.AddNode(CChangNode(0, 0, v00));
  f.AddNode(CChangNode(w, 0, v10));
  f.AddNode(CChangNode(w, h, v11));
  f.AddNode(CChangNode(0, h, v01));
  f.AddTri(1, 2, 3);
  f.AddTri(1, 3, 4);
  return f;
}

/// A view of the given transform with a memory context for measuring.
class FakeView : public CTqViewServices {
 public:
  FakeView() {
    screen.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(16, 16, 1, 32, nullptr);
    screen.SelectObject(&bmp);
  }
  CFCoor& GetViewCoor() override { return coor; }
  ViewPortMap& GetViewPortMap() override { return map; }
  GouJianList* GetSelectedList() override { return &sel; }
  int IsBaseMapDirty() const override { return 0; }
  void SetBaseMapDirty(int) override {}
  void InvalidateView(int) override {}
  void ReGenObject(CGouJianEx*) override {}
  CDC* GetMeasureDC() override { return &screen; }
  void ReleaseMeasureDC(CDC*) override {}
  CFCoor coor;
  ViewPortMap map;
  GouJianList sel;
  CDC screen;
  CBitmap bmp;
};

struct TextItem {
  float x, y;
  std::string text;
  int part;
};

std::vector<TextItem> Texts(CGjChang& gj) {
  std::vector<TextItem> out;
  CDrawGraph* g = gj.GetDrawGraph();
  for (int i = 0; i < g->GetCount(); ++i)
    if (auto* t = dynamic_cast<CGraph_Text*>(g->GetAt(i)))
      out.push_back({t->m_fX, t->m_fY, static_cast<const char*>(t->m_strText),
                     static_cast<unsigned char>(t->GetPart())});
  return out;
}

void Build(CGjChang& gj, CChang& f, FIELD_DISPLAY type) {
  gj.m_pChang = &f;
  gj.SetDisplayType(type);
  gj.OnCalcParameters();
  gj.GetDrawGraph()->RemoveAll();
  gj.DrawGraph(gj.GetDrawGraph());
}

TEST(ScalarField, IsolinesColoursAndLabels) {
  CChang f = Field(10, 10, 0, 10, 10, 0);  // value = x
  CGjChang gj;
  Build(gj, f, FIELD_ISOLINE);
  EXPECT_EQ(CFRect(0, 0, 10000, 10000).x2, gj.m_rcField.x2);
  ASSERT_EQ(20, gj.m_arColor.GetSize());  // levels 0, 0.5 ... 9.5
  for (int k = 0; k < 20; ++k) EXPECT_EQ(f.GetIndexColor(0.5f * k), gj.m_arColor[k]) << k;
  const std::vector<TextItem> texts = Texts(gj);
  ASSERT_EQ(19u, texts.size());  // level 0 lies on the boundary: no line, no label
  EXPECT_EQ("-500.00", texts[0].text);
  EXPECT_NEAR(500.0f, texts[0].x, 1e-2);
  EXPECT_EQ(1, texts[0].part);
  EXPECT_EQ("-9500.00", texts.back().text);
  // Every segment lies at its level's x, in its level's part.
  CDrawGraph* g = gj.GetDrawGraph();
  int lines = 0;
  for (int i = 0; i < g->GetCount(); ++i) {
    if (auto* l = dynamic_cast<CGraph_Line*>(g->GetAt(i))) {
      ++lines;
      EXPECT_NEAR(500.0f * l->GetPart(), l->m_fX1, 0.05f);
      EXPECT_NEAR(l->m_fX1, l->m_fX2, 0.05f);
    }
  }
  EXPECT_GE(lines, 19);
  // Drawing colours by status.
  COLORREF c = 0;
  int type = -1;
  gj.GetDrawInfo(0, 3, c, type);
  EXPECT_EQ(gj.m_arColor[3], c);
  EXPECT_EQ(PS_SOLID, type);
  gj.GetDrawInfo(0, -1, c, type);
  EXPECT_EQ(gj.m_arColor[0], c);
  gj.GetDrawInfo(0, 100, c, type);
  EXPECT_EQ(gj.m_arColor[19], c);
  gj.GetDrawInfo(1, 3, c, type);
  EXPECT_EQ(GetAcadRGBColor(g_cTqProfile.m_nNodeColorS1), c);
  EXPECT_EQ(PS_DOT, type);
  gj.GetDrawInfo(3, 3, c, type);
  EXPECT_EQ(GetAcadRGBColor(g_cTqProfile.m_nColorS3), c);
  c = 123;
  type = 9;
  gj.GetDrawInfo(2, 3, c, type);
  EXPECT_EQ(123u, c);
  EXPECT_EQ(9, type);
  // The cloud display sets no colours and lists only a locator.
  Build(gj, f, FIELD_CLOUD);
  gj.GetDrawInfo(0, 3, c, type);
  EXPECT_EQ(123u, c);
  ASSERT_EQ(1, gj.GetDrawGraph()->GetCount());
  EXPECT_NE(nullptr, dynamic_cast<CGraph_Locator*>(gj.GetDrawGraph()->GetAt(0)));
}

TEST(ScalarField, FlatAndNearlyConstantFields) {
  CChang flat = Field(4, 4, 0.0125f, 0.0125f, 0.0125f, 0.0125f);
  CGjChang gj;
  Build(gj, flat, FIELD_ISOLINE);
  EXPECT_EQ(0, gj.m_arColor.GetSize());
  EXPECT_EQ(0, gj.GetDrawGraph()->GetCount());
  // The value grid of a flat field: every label in class 0, the factor applied.
  Build(gj, flat, FIELD_DIGIT);
  const std::vector<TextItem> texts = Texts(gj);
  ASSERT_EQ(9u, texts.size());
  for (const TextItem& t : texts) {
    EXPECT_EQ(0, t.part);
    EXPECT_EQ("-12.50", t.text);
  }
  // Values 1000 and 1000.0005: a step below half the values' precision, which added to a level would
  // never reach the largest value, still gives at most 20 levels.
  CChang near = Field(4, 4, 1000.0f, 1000.0005f, 1000.0005f, 1000.0f);
  Build(gj, near, FIELD_ISOLINE);
  EXPECT_GE(gj.m_arColor.GetSize(), 1);
  EXPECT_LE(gj.m_arColor.GetSize(), 20);
}

TEST(ScalarField, ValueGridSampling) {
  struct Case {
    float width;  // field units
    std::vector<float> columns;
  } cases[] = {
      {4.5f, {0, 2000, 4000}},
      {3.9f, {0, 2000}},
      {3.999995f, {0, 2000, 3999.995f}},  // 4000 lands within 0.01 above x2: a column at x2
  };
  for (const Case& c : cases) {
    CChang f = Field(c.width, 2, 0, c.width, c.width, 0);  // value = x
    CGjChang gj;
    Build(gj, f, FIELD_DIGIT);
    EXPECT_EQ(127, gj.m_arColor.GetSize());
    std::vector<float> xs;
    for (const TextItem& t : Texts(gj))
      if (t.y == 0.0f) xs.push_back(t.x);
    ASSERT_EQ(c.columns.size(), xs.size()) << c.width;
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(c.columns[i], xs[i], 0.01f) << c.width;
  }
  CChang f = Field(4, 2, 0, 4, 4, 0);
  CGjChang gj;
  Build(gj, f, FIELD_DIGIT);
  for (const TextItem& t : Texts(gj)) {
    if (t.x == 2000.0f) {
      EXPECT_EQ("-2000.00", t.text);
      EXPECT_EQ(63, t.part);
    }
  }
}

TEST(ScalarField, HitTests) {
  CChang f = Field(4, 4, 0, 1, 2, 3);
  CGjChang gj;
  Build(gj, f, FIELD_CLOUD);
  const CFRect far(1e6f, 1e6f, 1e6f + 1, 1e6f + 1);
  CFRegion region;
  EXPECT_EQ(1, gj.HitTest(far, 0));
  EXPECT_EQ(1, gj.IndexHitTest(far, 0));
  gj.set_m_byteStatus(2);
  EXPECT_EQ(0, gj.HitTest(far, 0));
  EXPECT_EQ(1, gj.HitTest(region, 1));
  EXPECT_EQ(1, gj.IndexHitTest(far, 0));
  EXPECT_EQ(gj.m_rcField.x2, gj.GetFrect().x2);
}

TEST(ScalarField, CloudPictureWithTheRulerAndRenewalAfterAZoom) {
  CChang f = Field(10, 10, 0, 10, 10, 0);  // value = x
  CGjChang gj;
  gj.m_pChang = &f;
  FakeView view;
  // Field 0..10000 model units at 0.02 pixels each: 200 x 200 pixels from (220, 40).
  view.coor.Init(CFPoint(-11000.0f, 12000.0f, 0.0f), 0.02f, true);
  gj.ReGen(&view);
  EXPECT_EQ(200, gj.m_nCloudWidth);
  EXPECT_EQ(200, gj.m_nCloudHeight);

  CDC dc;
  dc.CreateCompatibleDC(&view.screen);
  CBitmap bmp;
  bmp.CreateBitmap(460, 520, 1, 32, nullptr);
  dc.SelectObject(&bmp);
  const COLORREF grey = RGB(90, 90, 90);
  dc.FillSolidRect(0, 0, 460, 520, grey);
  EXPECT_EQ(1, gj.Draw(&dc, &view.coor));
  // The picture: x = 2.5 at pixel 270, x = 7.5 at 370 (colours of their values), grey beside the field.
  EXPECT_EQ(f.GetIndexColor(2.5f), dc.GetPixel(270, 140));
  EXPECT_EQ(f.GetIndexColor(7.5f), dc.GetPixel(370, 100));
  EXPECT_EQ(grey, dc.GetPixel(430, 140));
  EXPECT_EQ(grey, dc.GetPixel(300, 300));
  // The ruler top-left: the first legend box has the colour of the largest value; its black is
  // transparent.
  EXPECT_EQ(f.GetIndexColor(10.0f), dc.GetPixel(20, 14));
  EXPECT_EQ(grey, dc.GetPixel(5, 5));
  EXPECT_EQ(grey, dc.GetPixel(150, 480));

  // A zoom stretches the picture until ReGen makes it anew.
  view.coor.Init(CFPoint(-11000.0f, 12000.0f, 0.0f), 0.04f, true);
  dc.FillSolidRect(0, 0, 460, 520, grey);
  gj.Draw(&dc, &view.coor);
  EXPECT_EQ(200, gj.m_nCloudWidth);
  EXPECT_EQ(f.GetIndexColor(0.25f), dc.GetPixel(450, 300));
  gj.ReGen(&view);
  EXPECT_EQ(400, gj.m_nCloudWidth);
  EXPECT_FLOAT_EQ(0.04f, gj.m_fCloudScale);
}

}  // namespace
