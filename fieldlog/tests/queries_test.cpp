// The column chart and the section on the example project and its built model, their drawings caught by
// a viewer the test installs behind Show_DXF: the chart at a borehole and inside the outline away from
// the boreholes (a virtual borehole of the model); the section's solids leg by leg along the distance in
// metres, a skipped short leg, closing with "c", legs without boreholes, and a polyline that ends at once.
// Both drawings opened in the DXF window as the viewer opens them: face on and fitted to the window; and in
// the viewer Fieldlog installs, what the screen shows of them as opened, in wider and taller windows and after
// 参数设置: the drawing's pixels centred, clear of the edges, spanning most of the window along the side its
// own extent limits and keeping its proportions across it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "fieldlog/query_commands.h"
#include "fieldlog/survey_geo_info.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/dlg_show_dxf3d.h"
#include "scenecore/view/dxf_painter_option.h"
#include "scenecore/view/dxf_wnd_gl.h"
#include "example_project.h"
#include "plan_fixture.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_entity.h"
#include "widgetry/dxf_model.h"
#include "scenecore/tests/screen_pixels.h"  // the X headers last

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

struct Solid {
  float x[4], y[4];
  int colour;
};
struct Drawing {
  std::vector<Solid> solids;
  std::vector<std::string> texts;
};
std::vector<Drawing> g_shown;

int CatchDrawing(DXF* drawing, int, int) {
  Drawing d;
  for (ACAD_ENTITY* e : drawing->GetEntities()) {
    if (auto* s = dynamic_cast<ACAD_SOLID*>(e))
      d.solids.push_back(Solid{{s->m_fX1, s->m_fX2, s->m_fX3, s->m_fX4}, {s->m_fY1, s->m_fY2, s->m_fY3, s->m_fY4},
                               s->m_nColor});
    else if (auto* t = dynamic_cast<ACAD_TEXT*>(e))
      d.texts.emplace_back(t->m_szText);
  }
  g_shown.push_back(d);
  return 1;
}

/// How a drawing lands in the DXF window as the viewer opens it: the span of its extent's corners as parts
/// of the GL area's width and height, and whether they all lie inside it, through GLU's projection of the
/// matrices the window paints with.
struct Seen {
  bool measured = false, inside = true;
  double width = 0.0, height = 0.0;
};
std::vector<Seen> g_seen;

/// Shows the drawing in a DXF window of the viewer's proportions and measures where it lands.
int ViewDrawing(DXF* drawing, int, int) {
  CatchDrawing(drawing, 0, 0);
  auto* frame = new CFrameWnd;  // deletes itself when destroyed
  if (!frame->Create(nullptr, "viewer", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 600))) return 0;
  frame->ShowWindow(SW_SHOW);
  CDxfWndGL window;
  Seen seen;
  if (window.Create(CRect(0, 0, 640, 480 + CDxfWndGL::kToolBarHeight), frame, 100) == 1) {
    platformtest::WaitForPaint(*window.GetGLArea());
    window.ImportDXF(drawing);
    platformtest::WaitForRepaint(*window.GetGLArea());
    CRect area;
    window.GetGLArea()->GetClientRect(&area);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    seen.measured = window.m_vMin[0] <= window.m_vMax[0] && window.m_vMin[1] <= window.m_vMax[1];
    for (int i = 0; i < 8 && seen.measured; ++i) {
      double sx = 0, sy = 0, depth = 0;
      window.GetCamera()->GetScreenCoord((i & 1) ? window.m_vMax[0] : window.m_vMin[0],
                                         (i & 2) ? window.m_vMax[1] : window.m_vMin[1],
                                         (i & 4) ? window.m_vMax[2] : window.m_vMin[2], sx, sy, depth);
      seen.inside = seen.inside && sx >= 0.0 && sy >= 0.0 && sx <= area.Width() && sy <= area.Height();
      x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
    }
    seen.width = (x1 - x0) / area.Width();
    seen.height = (y1 - y0) / area.Height();
    window.DestroyWindow();
  }
  frame->DestroyWindow();
  platformtest::WaitForDestroyedWindows();
  g_seen.push_back(seen);
  return 1;
}

std::string Coordinates(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f,%.0f)", x, y);
  return text;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

class Queries : public plantest::PlanTest {
 protected:
  // The example project with its model, built once for the suite.
  static void SetUpTestSuite() {
    project = plantest::ImportExampleProject(EXAMPLE_SURVEY_DB, true);
    ASSERT_NE(project, nullptr);
  }
  static void TearDownTestSuite() {
    delete project;
    project = nullptr;
  }
  void SetUp() override {
    plantest::PlanTest::SetUp();
    g_pSurveyGeoInfo = project;
    g_shown.clear();
    previous = SetShowDxfHook(CatchDrawing);
  }
  void TearDown() override {
    SetShowDxfHook(previous);
    g_pSurveyGeoInfo = nullptr;
    plantest::PlanTest::TearDown();
  }
  /// Types the plan point of (x, y) metres.
  void TypeAt(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f,%.3f", x * 1000.0, y * 1000.0);
    Type(text);
  }
  /// The centre of the boreholes, inside the site outline, with no borehole there.
  static void Centre(double& x, double& y) {
    x = y = 0.0;
    for (const CKvGeoZuanKong* zk : project->m_vecZuanKong) {
      x += zk->m_dX;
      y += zk->m_dY;
    }
    x = std::floor(x / project->m_vecZuanKong.size()) + 0.5;
    y = std::floor(y / project->m_vecZuanKong.size()) + 0.5;
  }
  /// The column chart at the fourth borehole, then `between`, then the section across the site's centre.
  void ChartAndSection(const std::function<void()>& between = {}) {
    const CKvGeoZuanKong* zk = project->m_vecZuanKong[3];
    Start(new CCmdQueryZKZZT(&db, view));
    TypeAt(zk->m_dX, zk->m_dY);
    if (between) between();
    double x, y;
    Centre(x, y);
    Start(new CCmdQueryPouMian(&db, view));
    TypeAt(x - 60.0, y);
    TypeAt(x + 60.0, y + 10.0);
    RightClick();
  }
  static std::set<int> StrataColours() {
    std::set<int> out;
    for (const CKvGeoDiCeng* s : project->m_vecDiCeng) out.insert(s->m_nAcadColor);
    return out;
  }

  static CSurveyGeoInfo* project;
  ShowDxfHook previous = nullptr;
};
CSurveyGeoInfo* Queries::project = nullptr;

TEST_F(Queries, ColumnChartAtABorehole) {
  const CKvGeoZuanKong* zk = project->m_vecZuanKong[3];
  Start(new CCmdQueryZKZZT(&db, view));
  EXPECT_EQ(Prompt(), "请拾取坐标");
  TypeAt(zk->m_dX, zk->m_dY);
  EXPECT_FALSE(Running());
  ASSERT_EQ(g_shown.size(), 1u);
  const Drawing& d = g_shown[0];
  // One band per layer in its stratum's colour, the coordinates and the collar elevation beside it.
  ASSERT_EQ(d.solids.size(), zk->m_vecDC.size());
  for (size_t i = 0; i < zk->m_vecDC.size(); ++i)
    EXPECT_EQ(d.solids[i].colour, project->m_vecDiCeng[zk->m_vecDC[i]->m_nDiCengIndex]->m_nAcadColor);
  EXPECT_TRUE(Has(d.texts, Coordinates(zk->m_dX, zk->m_dY)));
  char level[32];
  std::snprintf(level, sizeof level, "%.3f", zk->m_dLevel);
  EXPECT_TRUE(Has(d.texts, level));
}

TEST_F(Queries, ColumnChartInsideTheOutlineComesFromTheModel) {
  double x, y;
  Centre(x, y);
  const int nearest = project->GetNearestZuanKong(x, y);
  ASSERT_GE(nearest, 0);
  const CKvGeoZuanKong* zk = project->m_vecZuanKong[static_cast<size_t>(nearest)];
  ASSERT_NE(Coordinates(zk->m_dX, zk->m_dY), Coordinates(x, y));

  Start(new CCmdQueryZKZZT(&db, view));
  TypeAt(x, y);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_FALSE(g_shown[0].solids.empty());
  EXPECT_TRUE(Has(g_shown[0].texts, Coordinates(x, y)));  // a borehole of the model at the point itself

  // Without a model the nearest borehole stands in.
  CStratomillData* model = project->m_pModelData;
  project->m_pModelData = nullptr;
  Start(new CCmdQueryZKZZT(&db, view));
  TypeAt(x, y);
  project->m_pModelData = model;
  ASSERT_EQ(g_shown.size(), 2u);
  EXPECT_TRUE(Has(g_shown[1].texts, Coordinates(zk->m_dX, zk->m_dY)));
}

TEST_F(Queries, ColumnChartOfAnEmptyProjectShowsNothing) {
  CSurveyGeoInfo empty;
  g_pSurveyGeoInfo = &empty;
  Start(new CCmdQueryZKZZT(&db, view));
  TypeAt(10.0, 10.0);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(g_shown.empty());
}

// Every solid spans one leg: corners (s, top at A), (s + d, top at B), (s, bottom at A), (s + d, bottom at B).
void ExpectLegs(const Drawing& d, const std::vector<std::pair<double, double>>& legs) {
  ASSERT_FALSE(d.solids.empty());
  const std::set<int> colours = [] {
    std::set<int> out;
    for (const CKvGeoDiCeng* s : g_pSurveyGeoInfo->m_vecDiCeng) out.insert(s->m_nAcadColor);
    return out;
  }();
  std::set<size_t> used;
  for (const Solid& s : d.solids) {
    size_t leg = legs.size();
    for (size_t i = 0; i < legs.size(); ++i)
      if (std::fabs(s.x[0] - legs[i].first) < 1e-3 && std::fabs(s.x[1] - legs[i].second) < 1e-3) leg = i;
    ASSERT_LT(leg, legs.size()) << s.x[0] << ".." << s.x[1];
    used.insert(leg);
    EXPECT_FLOAT_EQ(s.x[2], s.x[0]);
    EXPECT_FLOAT_EQ(s.x[3], s.x[1]);
    EXPECT_GE(s.y[0], s.y[2]);  // top over bottom at A
    EXPECT_GE(s.y[1], s.y[3]);  // and at B
    EXPECT_EQ(colours.count(s.colour), 1u) << s.colour;
  }
  EXPECT_EQ(used.size(), legs.size());
}

TEST_F(Queries, SectionOfTwoLegsAlongTheDistance) {
  double x, y;
  Centre(x, y);
  Start(new CCmdQueryPouMian(&db, view));
  EXPECT_EQ(Prompt(), "请用鼠标点击或输入第1点坐标(x,y), 单位mm");
  TypeAt(x, y);
  EXPECT_EQ(Prompt(), "请用鼠标点击或输入第2点坐标(输入C封闭)");
  TypeAt(x + 10.0, y);
  TypeAt(x + 20.0, y);
  EXPECT_EQ(Prompt(), "请用鼠标点击或输入第4点坐标(输入C封闭)");
  RightClick();
  EXPECT_FALSE(Running());
  ASSERT_EQ(g_shown.size(), 1u);
  ExpectLegs(g_shown[0], {{0.0, 10.0}, {10.0, 20.0}});
  // The section starts at the ground of the model's borehole at the first point.
  CKvGeoZuanKong* start = project->GetZuanKong(project->m_pModelData, x, y);
  ASSERT_NE(start, nullptr);
  float top = -1e30f;
  for (const Solid& s : g_shown[0].solids)
    if (s.x[0] == 0.0f) top = std::max(top, s.y[0]);
  EXPECT_NEAR(top, start->m_dLevel, 1e-3);
  delete start;
}

TEST_F(Queries, ALegNoLongerThanTheNodeDistanceIsSkipped) {
  double x, y;
  Centre(x, y);
  Start(new CCmdQueryPouMian(&db, view));
  TypeAt(x, y);
  TypeAt(x + 0.05, y);  // exactly the node distance: taken, its leg skipped
  EXPECT_TRUE(Running());
  TypeAt(x + 10.05, y);
  Type("");  // an empty text completes
  EXPECT_FALSE(Running());
  ASSERT_EQ(g_shown.size(), 1u);
  ExpectLegs(g_shown[0], {{0.0, 10.0}});
}

TEST_F(Queries, ClosingWithC) {
  double x, y;
  Centre(x, y);
  Start(new CCmdQueryPouMian(&db, view));
  TypeAt(x, y);
  TypeAt(x + 10.0, y);
  Type("C");  // two points: not closed
  EXPECT_TRUE(Running());
  Type("xyz");
  EXPECT_TRUE(frame.HasHistory("*输入选项xyz 直线命令无法识别*"));
  TypeAt(x + 10.0, y + 10.0);
  Type("c");
  EXPECT_FALSE(Running());
  ASSERT_EQ(g_shown.size(), 1u);
  const double back = 20.0 + std::sqrt(200.0);
  ExpectLegs(g_shown[0], {{0.0, 10.0}, {10.0, 20.0}, {20.0, back}});
}

TEST_F(Queries, APointWithinTheNodeDistanceEndsAtOnceWithNothingShown) {
  double x, y;
  Centre(x, y);
  Start(new CCmdQueryPouMian(&db, view));
  TypeAt(x, y);
  TypeAt(x + 0.03, y);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(Queries, LegsWithoutBoreholesDrawNothing) {
  CSurveyGeoInfo empty;
  g_pSurveyGeoInfo = &empty;
  Start(new CCmdQueryPouMian(&db, view));
  TypeAt(0.0, 0.0);
  TypeAt(10.0, 0.0);
  TypeAt(20.0, 0.0);
  RightClick();
  EXPECT_FALSE(Running());
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_TRUE(g_shown[0].solids.empty());
}

}  // namespace

TEST_F(Queries, ColumnChartAndSectionFillTheViewerWindow) {
  SetShowDxfHook(ViewDrawing);
  g_seen.clear();
  ChartAndSection();
  ASSERT_EQ(g_seen.size(), 2u);
  for (size_t i = 0; i < g_seen.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "column chart" : "section");
    const Seen& s = g_seen[i];
    // Every entity kind the drawing holds counts in its extent, and the window opens on all of it, fitted
    // with the camera's margin.
    EXPECT_TRUE(s.measured);
    EXPECT_TRUE(s.inside);
    EXPECT_NEAR(std::max(s.width, s.height), 1.0 - C3dCamera::kFitMargin, 1e-3) << s.width << " x " << s.height;
  }
}

// ---- On screen ---------------------------------------------------------------------------------------------------

namespace {

/// The drawing's own extent in its plane: the corners of its solids and the ends of its lines (the viewer
/// hides texts unless its options show them).
struct Extent {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void Add(double x, double y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
};
Extent ExtentOf(DXF* drawing) {
  Extent e;
  for (ACAD_ENTITY* entity : drawing->GetEntities()) {
    if (auto* s = dynamic_cast<ACAD_SOLID*>(entity)) {
      e.Add(s->m_fX1, s->m_fY1), e.Add(s->m_fX2, s->m_fY2), e.Add(s->m_fX3, s->m_fY3), e.Add(s->m_fX4, s->m_fY4);
    } else if (auto* l = dynamic_cast<ACAD_LINE*>(entity)) {
      e.Add(l->m_fX1, l->m_fY1), e.Add(l->m_fX2, l->m_fY2);
    }
  }
  return e;
}

/// What the viewer showed of one drawing in one window size: the GL area, the box of the drawing's pixels on
/// screen (the axis triad's corner left out) and the drawing's extent.
struct OnScreen {
  std::string step;
  int width = 0, height = 0;
  screentest::Box drawn;
  Extent extent;
};

/// Reads the viewer's picture: the drawing, then (the same window, camera and size) the axis triad alone.
OnScreen Measure(CDxfWndGL& window, const std::string& step) {
  OnScreen s;
  s.step = step;
  s.extent = ExtentOf(window.m_pDxf);
  screentest::Screen picture, triad;
  window.Repaint();
  platformtest::WaitForRepaint(*window.GetGLArea());
  EXPECT_TRUE(screentest::ReadScreen(window.GetGLArea(), picture)) << step;
  DXF* shown = window.m_pDxf;
  CBase_SGT empty;
  empty.New_MemDxf();
  window.m_pDxf = &empty;
  window.BuildListDxf();
  window.Repaint();
  platformtest::WaitForRepaint(*window.GetGLArea());
  EXPECT_TRUE(screentest::ReadScreen(window.GetGLArea(), triad)) << step;
  window.m_pDxf = shown;
  window.BuildListDxf();
  const uint32_t background = 0;  // the viewer's black
  s.width = picture.width, s.height = picture.height;
  s.drawn = screentest::DrawnBox(picture, background, screentest::DrawnBox(triad, background).Grown(2));
  return s;
}

}  // namespace

TEST_F(Queries, ColumnChartAndSectionShowFittedOnScreen) {
  // The viewer Fieldlog installs behind Show_DXF; the dialog is shown as the toolkit shows a modal dialog,
  // made wider and taller by its frame, put back, and its options confirmed.
  const ShowDxfHook before = InstallDxfViewer();
  ASSERT_EQ(0, G_cPainterGLOption.m_bShowText) << "the viewer opens with texts hidden";
  std::vector<OnScreen> seen;
  auto script = [&](platform::IModalDialog& run) {
    auto* dialog = static_cast<CDlgShowDxf3D*>(run.DialogWindow());
    dialog->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(*dialog->m_wndGL.GetGLArea());
    // Resized, the GL area takes its new size.
    auto area = [&] {
      CRect r;
      dialog->m_wndGL.GetGLArea()->GetClientRect(&r);
      return r;
    };
    auto resize = [&](const CRect& to) {
      const CRect before = area();
      dialog->MoveWindow(&to);
      platformtest::WaitForSize(*dialog);
      platformtest::WaitFor([&] { return area() != before; });
    };
    const std::string name = seen.empty() ? "column chart" : "section";
    seen.push_back(Measure(dialog->m_wndGL, name + " as opened"));
    CRect rect;
    dialog->GetWindowRect(&rect);
    resize(CRect(rect.TopLeft(), CSize(rect.Width() * 3 / 2, rect.Height() * 2 / 3)));
    seen.push_back(Measure(dialog->m_wndGL, name + " in a wide window"));
    resize(CRect(rect.TopLeft(), CSize(rect.Width() * 2 / 3, rect.Height() * 3 / 2)));
    seen.push_back(Measure(dialog->m_wndGL, name + " in a tall window"));
    resize(rect);
    // 参数设置 confirmed: the drawing is compiled again while the window is on screen.
    scripted.QueueDialog([](platform::IModalDialog& options) { options.PressButton(IDOK); });
    dialog->m_wndGL.SendMessage(WM_COMMAND, ID_DXFWND_OPTION, 0);
    seen.push_back(Measure(dialog->m_wndGL, name + " after 参数设置"));
    run.PressButton(IDCANCEL);
  };
  scripted.QueueDialog(script);
  ChartAndSection([&] { scripted.QueueDialog(script); });
  SetShowDxfHook(before);
  EXPECT_EQ(0u, scripted.PendingDialogs());
  ASSERT_EQ(8u, seen.size());

  for (const OnScreen& s : seen) {
    SCOPED_TRACE(s.step);
    const screentest::Box& d = s.drawn;
    ASSERT_FALSE(d.Empty());
    const double w = s.width, h = s.height, ew = s.extent.x1 - s.extent.x0, eh = s.extent.y1 - s.extent.y0;
    ASSERT_GT(ew, 0.0);
    ASSERT_GT(eh, 0.0);
    const double spanX = d.x1 - d.x0 + 1, spanY = d.y1 - d.y0 + 1;
    // The fit is limited by the side the drawing is longer on for the window's shape; along it the drawing
    // spans most of the window, and across it the drawing keeps its own proportions.
    const bool byWidth = ew / eh >= w / h;
    const double fill = byWidth ? spanX / w : spanY / h;
    EXPECT_GE(fill, 0.8) << s.width << " x " << s.height << ", drawn " << d.x0 << ".." << d.x1 << " x " << d.y0
                         << ".." << d.y1;
    const double pixelsPerMetre = byWidth ? spanX / ew : spanY / eh;
    if (byWidth)
      EXPECT_NEAR(spanY, eh * pixelsPerMetre, 3.0);
    else
      EXPECT_NEAR(spanX, ew * pixelsPerMetre, 3.0);
    // Centred, and clear of every edge.
    EXPECT_NEAR((d.x0 + d.x1) / 2.0, (w - 1) / 2.0, 2.0);
    EXPECT_NEAR((d.y0 + d.y1) / 2.0, (h - 1) / 2.0, 2.0);
    EXPECT_GE(d.x0, 2);
    EXPECT_GE(d.y0, 2);
    EXPECT_LE(d.x1, s.width - 3);
    EXPECT_LE(d.y1, s.height - 3);
  }
}
