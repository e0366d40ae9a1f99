// The borehole editor bar in a bare frame under the toolkit (xvfb-run): the column built from a borehole,
// its drawing, grip moves with their clamps (also dragged with synthetic mouse events), "应用" on a table of
// edits (thinning, removal, joining, the lower layer being the last, the next layer's top after a join),
// refreshes that drop unapplied edits, boreholes outside the list, and an edit applied on the example
// project that rebuilds the survey-borehole model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/borehole_editor_bar.h"
#include "stratomill/resources.h"
#include "stratomill/tests/editor_fixtures.h"
#include "widgetry/dxf_builder.h"
#ifdef EXAMPLE_SURVEY_DB
#include "stratomill/tests/project_fixtures.h"
#endif

namespace {

using editortest::Layer;
using editortest::LayersOf;
using editortest::Pixel;

/// Colour of stratum s in the test project.
int ColourOf(int s) { return 10 * (s + 1); }

/// The bar docked on the right of a bare frame.
class BoreholeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "钻孔编辑", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar.CreateDocked(frame, ID_ZK_EDITOR));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(*frame);
    // Docked on the right only, hidden until shown.
    ASSERT_EQ(&bar, frame->GetControlBar(ID_ZK_EDITOR));
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(static_cast<DWORD>(CBRS_ALIGN_RIGHT), bar.m_dwDockStyle);
    UINT side = 0;
    EXPECT_TRUE(frame->GetBarDockPosition(&bar, &side, nullptr, nullptr));
    EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), side);
    frame->ShowControlBar(&bar, TRUE, FALSE);
    platformtest::WaitForPaint(bar);
    bar.m_pGeoInfo = &geo;
  }
  void TearDown() override {
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(nullptr);
  }

  /// Four strata (colours 10, 20, 30, 40) and one borehole with the layers given, collar at the first
  /// layer's top, layer width 0.8.
  CKvGeoZuanKong* AddBorehole(const char* name, const std::vector<Layer>& layers) {
    while (geo.m_vecDiCeng.size() < 4) {
      auto* d = new CKvGeoDiCeng;
      const int s = static_cast<int>(geo.m_vecDiCeng.size());
      d->m_nAcadColor = ColourOf(s);
      d->m_nZCBH = s + 1;
      geo.m_vecDiCeng.push_back(d);
    }
    auto* zk = new CKvGeoZuanKong;
    zk->m_strName = name;
    zk->m_dLevel = layers.empty() ? 0.0 : layers.front().top;
    for (const Layer& l : layers) {
      auto* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = l.stratum;
      dc->m_dTop = l.top;
      dc->m_dBottom = l.bottom;
      zk->m_vecDC.push_back(dc);
    }
    geo.m_vecZuanKong.push_back(zk);
    return zk;
  }
  /// Shows borehole i.
  void Show(int i) {
    bar.m_nCurZK = i;
    bar.Refresh();
    platformtest::WaitForPostedMessages();
  }

  platform::CScriptedUi ui;
  CAppGeoInfo geo;
  CFrameWnd* frame = nullptr;
  CZKEditBar bar;
};

const std::vector<Layer> kThree = {{0, 10, 8}, {1, 8, 6}, {2, 6, 3}};

TEST_F(BoreholeEditorTest, ColumnFromTheBorehole) {
  AddBorehole("ZK%d-1", kThree);
  Show(0);
  ASSERT_NE(bar.m_wndEdit.GetSafeHwnd(), nullptr);
  EXPECT_EQ(CZKEditBar::kBackColor, bar.m_wndEdit.GetBackColor());
  ASSERT_EQ(1, bar.m_wndEdit.GetGouJianCount());
  CGjZKColumn2D* column = bar.GetColumn();
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(0x01000001u, column->GetID());
  EXPECT_EQ(1u, column->get_m_dwGouJianNO());
  EXPECT_EQ(std::vector<double>({10, 8, 6, 3}), column->m_aElevation);
  EXPECT_EQ(std::vector<int>({10, 20, 30}), column->m_aColor);
  EXPECT_DOUBLE_EQ(3 * 0.8, column->m_dWidth);
  CArray<CFPoint> points;
  EXPECT_EQ(3, column->GetCatchPoint(points));
  ASSERT_EQ(3, points.GetSize());
  EXPECT_FLOAT_EQ(6.0f, points[1].y);
  EXPECT_FLOAT_EQ(0.0f, points[1].x);

  // The title: the name unchanged (a '%' in it too), above the collar, height w.
  ASSERT_EQ(bar.m_pTitleDxf.get(), bar.m_wndEdit.GetDxf());
  ASSERT_EQ(1, bar.m_pTitleDxf->GetEntityCount());
  const auto* title = dynamic_cast<const ACAD_TEXT*>(bar.m_pTitleDxf->GetEntity(0));
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ("ZK%d-1", title->m_szText);
  EXPECT_FLOAT_EQ(-2.4f, title->m_fX);
  EXPECT_FLOAT_EQ(12.4f, title->m_fY);
  EXPECT_FLOAT_EQ(2.4f, title->m_fHeight);
  EXPECT_EQ(0, title->m_nColor);

  // The column's drawing: a tick and a label per elevation in colour 0, a solid per layer in its colour.
  CBase_SGT d;
  d.New_MemDxf();
  ASSERT_EQ(1, column->Draw(&d));
  std::vector<std::tuple<int, int, std::string>> seen;  // kind, colour, text
  for (const ACAD_ENTITY* e : d.GetEntities()) {
    const auto* t = dynamic_cast<const ACAD_TEXT*>(e);
    seen.emplace_back(e->GetType(), e->m_nColor, t != nullptr ? t->m_szText : "");
  }
  const std::vector<std::tuple<int, int, std::string>> expected = {
      {ACAD_ENTITY_LINE, 0, ""},  {ACAD_ENTITY_TEXT, 0, "10.000"}, {ACAD_ENTITY_SOLID, 10, ""},
      {ACAD_ENTITY_LINE, 0, ""},  {ACAD_ENTITY_TEXT, 0, "8.000"},  {ACAD_ENTITY_SOLID, 20, ""},
      {ACAD_ENTITY_LINE, 0, ""},  {ACAD_ENTITY_TEXT, 0, "6.000"},  {ACAD_ENTITY_SOLID, 30, ""},
      {ACAD_ENTITY_LINE, 0, ""},  {ACAD_ENTITY_TEXT, 0, "3.000"}};
  EXPECT_EQ(expected, seen);
  const auto* solid = dynamic_cast<const ACAD_SOLID*>(d.GetEntity(5));
  ASSERT_NE(solid, nullptr);
  EXPECT_FLOAT_EQ(-2.4f, solid->m_fX1);
  EXPECT_FLOAT_EQ(8.0f, solid->m_fY1);
  EXPECT_FLOAT_EQ(2.4f, solid->m_fX2);
  EXPECT_FLOAT_EQ(6.0f, solid->m_fY3);
  const auto* tick = dynamic_cast<const ACAD_LINE*>(d.GetEntity(3));
  ASSERT_NE(tick, nullptr);
  EXPECT_FLOAT_EQ(1.2f * 2.4f, tick->m_fX1);
  EXPECT_FLOAT_EQ(2.0f * 2.4f, tick->m_fX2);
  EXPECT_FLOAT_EQ(8.0f, tick->m_fY1);
  const auto* label = dynamic_cast<const ACAD_TEXT*>(d.GetEntity(4));
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(2.2f * 2.4f, label->m_fX);
  EXPECT_FLOAT_EQ(1.2f, label->m_fHeight);
  CGjZKColumn2D empty;
  EXPECT_EQ(0, empty.Draw(&d));
}

TEST_F(BoreholeEditorTest, GripMovesAreClamped) {
  struct Case {
    int grip;
    float dy;
    int result;
    std::vector<double> elevations;
  } cases[] = {
      {1, 0.5f, 1, {10, 8, 6.5, 3}},    // within its room
      {1, 5.0f, 1, {10, 8, 8, 3}},      // not above the boundary above
      {1, -5.0f, 1, {10, 8, 3, 3}},     // not below the boundary below
      {0, 3.0f, 1, {10, 10, 6, 3}},     // the first bottom up to the collar
      {2, -100.0f, 1, {10, 8, 6, -97}}, // the last bottom goes down freely
      {2, 4.0f, 1, {10, 8, 6, 6}},
      {3, -1.0f, 0, {10, 8, 6, 3}},     // no such grip
      {-1, -1.0f, 0, {10, 8, 6, 3}},
  };
  for (const Case& c : cases) {
    CGjZKColumn2D column;
    column.m_aElevation = {10, 8, 6, 3};
    column.m_aColor = {1, 2, 3};
    CString hint;
    EXPECT_EQ(c.result, column.MoveJiaDian(c.grip, 0.7f, c.dy, 0.0f, hint)) << c.grip << " " << c.dy;
    EXPECT_EQ(c.elevations, column.m_aElevation) << c.grip << " " << c.dy;
    EXPECT_TRUE(hint.IsEmpty());
  }
}

TEST_F(BoreholeEditorTest, BottomDraggedWithTheMouse) {
  AddBorehole("ZK1", kThree);
  Show(0);
  CGjZKColumn2D* column = bar.GetColumn();
  ASSERT_NE(column, nullptr);
  CZKEditWnd& wnd = bar.m_wndEdit;
  const double unit = 1.0 / wnd.GetCoor().m_fScale;  // model units per pixel
  ASSERT_LT(unit, 0.1);
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(wnd.ModelToClient(0, 6)));
  ASSERT_EQ(column, wnd.GetDragGouJian());
  ASSERT_EQ(1, wnd.GetDragGrip());
  // Down to 7: the bottom of the second layer follows; the column is repainted there.
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(wnd.ModelToClient(0, 7)));
  EXPECT_NEAR(7.0, column->m_aElevation[2], 1.5 * unit);
  EXPECT_TRUE(wnd.GetDirtyRect().PtInRect(wnd.ModelToClient(0, 7)));
  EXPECT_TRUE(wnd.GetHintText().IsEmpty());
  // Above the boundary above: it stops there; the other boundaries stay.
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(wnd.ModelToClient(0, 9.5)));
  EXPECT_DOUBLE_EQ(8.0, column->m_aElevation[2]);
  EXPECT_EQ(std::vector<double>({10, 8}), std::vector<double>(column->m_aElevation.begin(),
                                                              column->m_aElevation.begin() + 2));
  EXPECT_DOUBLE_EQ(3.0, column->m_aElevation[3]);
  // A few pixels off the boundary below: it snaps onto it.
  const CPoint below = wnd.ModelToClient(0, 3);
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(CPoint(below.x + 2, below.y - 3)));
  EXPECT_DOUBLE_EQ(3.0, column->m_aElevation[2]);
  wnd.SendMessage(WM_LBUTTONUP, 0, Pixel(below));
  EXPECT_EQ(nullptr, wnd.GetDragGouJian());
  // The records are untouched until "应用".
  EXPECT_EQ(kThree, LayersOf(*geo.m_vecZuanKong[0]));
}

TEST_F(BoreholeEditorTest, ApplyWritesTheColumnBack) {
  struct Case {
    const char* what;
    std::vector<Layer> layers;
    std::vector<double> elevations;  // the column as dragged
    std::vector<Layer> expected;
  } cases[] = {
      {"nothing dragged", kThree, {10, 8, 6, 3}, kThree},
      {"thinning", kThree, {10, 8, 7, 3}, {{0, 10, 8}, {1, 8, 7}, {2, 7, 3}}},
      {"a layer up to the one above", kThree, {10, 8, 8, 3}, {{0, 10, 8}, {2, 8, 3}}},
      {"almost no thickness", kThree, {10, 8, 7.9995, 3}, {{0, 10, 8}, {2, 7.9995, 3}}},
      {"the first layer", kThree, {10, 10, 6, 3}, {{1, 10, 6}, {2, 6, 3}}},
      {"the last layer", kThree, {10, 8, 6, 6}, {{0, 10, 8}, {1, 8, 6}}},
      {"two layers", kThree, {10, 8, 8, 8}, {{0, 10, 8}}},
      {"a join: the next layer starts at the joined bottom",
       {{0, 10, 8}, {1, 8, 6}, {0, 6, 3}, {3, 3, 0}},
       {10, 8, 8, 3, 0},
       {{0, 10, 3}, {3, 3, 0}}},
      {"a join up to a dragged lower bottom",
       {{0, 10, 8}, {1, 8, 6}, {0, 6, 3}, {3, 3, 0}},
       {10, 8, 8, 4, 0},
       {{0, 10, 4}, {3, 4, 0}}},
      {"no join when the lower layer is the last",
       {{0, 10, 8}, {1, 8, 6}, {0, 6, 3}},
       {10, 8, 8, 3},
       {{0, 10, 8}, {0, 8, 3}}},
      {"no join of different strata",
       {{0, 10, 8}, {1, 8, 6}, {2, 6, 3}, {3, 3, 0}},
       {10, 8, 8, 3, 0},
       {{0, 10, 8}, {2, 8, 3}, {3, 3, 0}}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKvGeoZuanKong* zk = AddBorehole("ZK", c.layers);
    Show(index++);
    CGjZKColumn2D* column = bar.GetColumn();
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(c.elevations.size(), column->m_aElevation.size());
    column->m_aElevation = c.elevations;
    EXPECT_EQ(1, bar.Apply());
    EXPECT_EQ(c.expected, LayersOf(*zk));
    // The main and sub layers are made anew from the records left; the survey-borehole model is rebuilt;
    // the column shows the records.
    EXPECT_FALSE(zk->m_vecMainDC.empty());
    for (const CKvGeoZuanKongDC* ya : zk->m_vecYaDC)
      EXPECT_NE(std::find(zk->m_vecDC.begin(), zk->m_vecDC.end(), ya), zk->m_vecDC.end());
    EXPECT_NE(geo.m_pZuanKongData, nullptr);
    column = bar.GetColumn();
    ASSERT_NE(column, nullptr);
    std::vector<double> shown = {zk->m_dLevel};
    std::vector<int> colours;
    for (const Layer& l : c.expected) shown.push_back(l.bottom), colours.push_back(ColourOf(l.stratum));
    EXPECT_EQ(shown, column->m_aElevation);
    EXPECT_EQ(colours, column->m_aColor);
  }
}

// A model file read asks for the linking-section model without making it: an edit applied before the model
// is first needed does not reach it, it is made from the borehole as read.
TEST_F(BoreholeEditorTest, AnEditAfterAReadLeavesTheSectionModelAsRead) {
  CKvGeoZuanKong* zk = AddBorehole("ZK", kThree);
  geo.FormPouMianModelWhenNeeded();  // as a read leaves it
  Show(0);
  bar.GetColumn()->m_aElevation = {10, 8, 8, 8};
  ASSERT_EQ(1, bar.Apply());
  ASSERT_EQ(1u, zk->m_vecDC.size());
  ASSERT_NE(geo.MadePouMianModel(), nullptr);
  geo.MadePouMianModel()->FormGjAry(kTypeZuanKong3D);
  ASSERT_EQ(1, geo.MadePouMianModel()->m_aryGouJian[kTypeZuanKong3D].GetSize());
  const auto* column = dynamic_cast<CGjZuanKong3D*>(geo.MadePouMianModel()->m_aryGouJian[kTypeZuanKong3D][0]);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(3, column->GetColumnCount());
}

TEST_F(BoreholeEditorTest, RefreshDropsUnappliedEdits) {
  AddBorehole("ZK1", kThree);
  AddBorehole("ZK2", {{3, 20, 15}});
  Show(0);
  CString hint;
  ASSERT_EQ(1, bar.GetColumn()->MoveJiaDian(0, 0, -1.0f, 0, hint));
  Show(1);  // another borehole
  EXPECT_EQ(std::vector<double>({20, 15}), bar.GetColumn()->m_aElevation);
  ASSERT_EQ(1, bar.GetColumn()->MoveJiaDian(0, 0, -1.0f, 0, hint));
  Show(1);  // the same one again
  EXPECT_EQ(std::vector<double>({20, 15}), bar.GetColumn()->m_aElevation);
  Show(0);
  EXPECT_EQ(std::vector<double>({10, 8, 6, 3}), bar.GetColumn()->m_aElevation);
  EXPECT_EQ(kThree, LayersOf(*geo.m_vecZuanKong[0]));
  EXPECT_EQ(1, bar.m_wndEdit.GetGouJianCount());
}

TEST_F(BoreholeEditorTest, NoBoreholeShowsNothingAndAppliesNothing) {
  AddBorehole("ZK1", kThree);
  AddBorehole("empty", {});
  for (int index : {-1, 2, 100, 1}) {
    SCOPED_TRACE(index);
    Show(0);
    ASSERT_NE(bar.GetColumn(), nullptr);
    Show(index);
    EXPECT_EQ(0, bar.m_wndEdit.GetGouJianCount());
    EXPECT_EQ(nullptr, bar.GetColumn());
    EXPECT_EQ(0, bar.m_pTitleDxf->GetEntityCount());
    EXPECT_EQ(0, bar.Apply());
    bar.GetDlgItem(IDC_ZK_EDITOR_APPLY)->SendMessage(BM_CLICK);
    EXPECT_EQ(kThree, LayersOf(*geo.m_vecZuanKong[0]));
    EXPECT_EQ(nullptr, geo.m_pZuanKongData);
  }
  // Without a project nothing shows either.
  bar.m_pGeoInfo = nullptr;
  Show(0);
  EXPECT_EQ(nullptr, bar.GetColumn());
  EXPECT_EQ(0, bar.Apply());
}

#ifdef EXAMPLE_SURVEY_DB
// The example project: the deepest borehole's last bottom dragged down with the mouse and applied with
// the "应用" button; the survey-borehole model is rebuilt and reaches the new depth.
TEST_F(BoreholeEditorTest, ExampleEditRebuildsTheSurveyModel) {
  projecttest::FrameWithPort shell;
  CAppGeoInfo project;
  project.m_pFrame = &shell.frame;
  bar.m_pGeoInfo = &project;
  ASSERT_EQ(1, projecttest::Import(project, EXAMPLE_SURVEY_DB));
  project.FormZuanKongModel();
  ASSERT_NE(project.m_pZuanKongData, nullptr);
  const int deepest = editortest::DeepestBorehole(project);
  ASSERT_GE(deepest, 0);
  CKvGeoZuanKong* zk = project.m_vecZuanKong[static_cast<size_t>(deepest)];
  const double oldBottom = zk->m_vecDC.back()->m_dBottom;
  const std::vector<Layer> before = LayersOf(*zk);
  Show(deepest);
  CZKEditWnd& wnd = bar.m_wndEdit;
  const int last = static_cast<int>(zk->m_vecDC.size()) - 1;
  const CPoint grip = wnd.ModelToClient(0, oldBottom);
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(grip));
  ASSERT_EQ(last, wnd.GetDragGrip());
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(CPoint(grip.x, grip.y + 40)));
  wnd.SendMessage(WM_LBUTTONUP, 0, Pixel(CPoint(grip.x, grip.y + 40)));
  const double newBottom = bar.GetColumn()->m_aElevation.back();
  ASSERT_LT(newBottom, oldBottom - 0.5);

  bar.GetDlgItem(IDC_ZK_EDITOR_APPLY)->SendMessage(BM_CLICK);
  const std::vector<Layer> after = LayersOf(*zk);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(std::vector<Layer>(before.begin(), before.end() - 1), std::vector<Layer>(after.begin(), after.end() - 1));
  EXPECT_DOUBLE_EQ(newBottom, after.back().bottom);
  ASSERT_NE(project.m_pZuanKongData, nullptr);
  project.m_pZuanKongData->CalExtent();
  double x0, y0, z0, x1, y1, z1;
  project.m_pZuanKongData->GetExtent(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(newBottom, z0, 1e-3);
  bar.m_nCurZK = -1;
  bar.Refresh();
  bar.m_pGeoInfo = nullptr;
}
#endif

}  // namespace
