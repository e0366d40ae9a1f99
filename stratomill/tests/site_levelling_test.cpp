// Site levelling (35793) and the foundation pit (35794) on the built example project through the frame's
// commands: the range drawn on the plan dialog (survey coordinates), the level or bottom form, the volume
// table. A range partly outside the site outline is levelled over its part inside; a display offset
// changes nothing; fewer than three vertices are refused; a piece that cannot be meshed ends the command
// without a table; the pit dug by the right button removes the soil of its prism.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "frame_fixture.h"
#include "scenecore/meshing/polygon_set.h"
#include "stratomill/plan_draw_dialog.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/workspace_bar.h"
#include "widgetry/easy_input.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

/// A closed plan polygon, model coordinates.
using Ring = std::vector<std::pair<double, double>>;

/// What the volume table showed.
struct Table {
  bool shown = false;
  int mode = -1;
  double fill = 0.0;
  std::vector<double> cut;  ///< per stratum
};

class SiteLevelling : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    OpenExampleBuilt();
    ASSERT_FALSE(HasFatalFailure());
    node = g_pGeoInfo->m_ModelTree.begin()->data;
    model = node->m_pData;
    view->WorkspaceBar()->SelectModelNode(node);
    frame->ShowModel(model);
    ASSERT_TRUE(Enabled(ID_LEVEL_SITE));
    ASSERT_TRUE(Enabled(ID_DIG_PIT));
    model->CalExtent();
    top = model->m_Extent.zmax;
    const CGeoPolygon& outline = g_pGeoInfo->m_cOutline;
    ASSERT_GE(outline.GetVertexCount(), 3);
    xmin = ymin = HUGE_VAL;
    xmax = ymax = -HUGE_VAL;
    for (const CGeoVertex& v : outline.GetVertices()) {
      xmin = std::min(xmin, v.x), xmax = std::max(xmax, v.x);
      ymin = std::min(ymin, v.y), ymax = std::max(ymax, v.y);
    }
  }

  /// The plan dialog in `mode` answered with the ring (model coordinates, given in survey coordinates).
  void QueuePlan(int mode, const Ring& ring) {
    ui.QueueDialog([this, mode, ring](IModalDialog& run) {
      auto* d = static_cast<CDlgPlanDraw*>(run.DialogWindow());
      EXPECT_EQ(d->m_nMode, mode);
      EXPECT_EQ(d->m_pGeoInfo, g_pGeoInfo);
      for (const auto& [x, y] : ring) {
        d->m_Polygon.AddVertex(CGeoVertex(x + g_pGeoInfo->m_dX0, y + g_pGeoInfo->m_dY0, 0.0));
        d->m_aZuanKong.Add(nullptr);
      }
      run.PressButton(IDOK);
    });
  }
  /// The one-value form: its title, caption and default checked, the value typed (none: Cancel).
  void QueueForm(const char* title, const char* caption, double shown, const char* value) {
    ui.QueueDialog([=](IModalDialog& run) {
      EXPECT_EQ(CString(title), run.DialogCaption());
      CString text;
      run.DialogWindow()->GetDlgItemText(CEasyTableWnd::kFirstCaptionID, text);
      EXPECT_EQ(CString(caption), text);
      run.DialogWindow()->GetDlgItemText(CEasyTableWnd::kFirstCtrlID, text);
      CString expected;
      expected.Format("%.2f", shown);
      EXPECT_EQ(expected, text);
      if (value == nullptr) {
        run.PressButton(IDCANCEL);
        return;
      }
      run.DialogWindow()->SetDlgItemText(CEasyTableWnd::kFirstCtrlID, value);
      run.PressButton(IDOK);
    });
  }
  void QueueTable(Table& table) {
    ui.QueueDialog([&table](IModalDialog& run) {
      auto* d = static_cast<CDlgTianWaFang*>(run.DialogWindow());
      table.shown = true;
      table.mode = d->m_nMode;
      table.fill = d->m_dTianFang;
      for (CKvGeoDiCeng* s : g_pGeoInfo->m_vecDiCeng) table.cut.push_back(s->m_dVolume);
      run.PressButton(IDOK);
    });
  }
  /// Levels the ring to `level` through 35793. \return the table (shown false when none was).
  Table Level(const Ring& ring, double level) {
    Table table;
    QueuePlan(1, ring);
    CString value;
    value.Format("%.6f", level);
    QueueForm("场地高程", "场地高程(m)", top - 1.0, value);
    QueueTable(table);
    Command(ID_LEVEL_SITE);
    return table;
  }
  /// Area of the ring's part inside the site outline.
  double InsideArea(const Ring& ring) {
    CKvPolygonSet a, b, r;
    a.Add_Polygon(g_pGeoInfo->m_cOutline, 0);
    std::vector<double> xs, ys;
    for (const auto& [x, y] : ring) xs.push_back(x), ys.push_back(y);
    b.Add_Polygon(static_cast<int>(xs.size()), xs.data(), ys.data(), 0);
    EXPECT_EQ(PolyA_InterSect_PolyB(a, b, r), 1);
    double area = 0.0;
    for (int i = 0; i < r.Get_PolygonCount(); ++i) {
      CGeoPolygon p;
      for (int j = 0; j < r.Get_Polygoni_Vertex_Count(i); ++j) {
        double x = 0, y = 0;
        r.Get_Polygoni_Vertexj_XY(i, j, x, y);
        p.AddVertex(CGeoVertex(x, y, 0.0));
      }
      area += (r.IsPolygoniHole(i) ? -1 : 1) * std::fabs(p.Area());
    }
    return area;
  }

  tagGeoModelNode* node = nullptr;
  CStratomillData* model = nullptr;
  double top = 0.0, xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

double Sum(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x;
  return s;
}

TEST_F(SiteLevelling, RangePartlyOutsideLevelledOverItsPartInside) {
  const double cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2;
  const Ring range = {{cx, cy}, {xmax + 40, cy}, {xmax + 40, ymax + 40}, {cx, ymax + 40}};
  const double inside = InsideArea(range);
  ASSERT_GT(inside, 1.0);

  // Above the whole model: nothing cut, and 2 m more of level fills 2 m over the part inside the outline.
  const Table low = Level(range, top + 1.0), high = Level(range, top + 3.0);
  ASSERT_TRUE(low.shown && high.shown);
  EXPECT_EQ(low.mode, 1);
  EXPECT_EQ(Sum(low.cut), 0.0);
  EXPECT_GT(low.fill, 0.0);
  EXPECT_NEAR(high.fill - low.fill, 2.0 * inside, 0.02 * 2.0 * inside);

  // At the default level some soil is cut; a display offset changes no volume.
  const Table plain = Level(range, top - 1.0);
  ASSERT_TRUE(plain.shown);
  EXPECT_GT(Sum(plain.cut), 0.0);
  view->m_dDispOffset[0] = 250.0;
  view->m_dDispOffset[1] = -120.0;
  const Table shifted = Level(range, top - 1.0);
  ASSERT_TRUE(shifted.shown);
  EXPECT_NEAR(shifted.fill, plain.fill, 1e-6 * (1.0 + plain.fill));
  ASSERT_EQ(shifted.cut.size(), plain.cut.size());
  for (size_t i = 0; i < plain.cut.size(); ++i)
    EXPECT_NEAR(shifted.cut[i], plain.cut[i], 1e-6 * (1.0 + plain.cut[i])) << i;

  // Wholly outside: an empty table.
  const Table outside = Level({{xmax + 10, ymin}, {xmax + 50, ymin}, {xmax + 50, ymax}}, top - 1.0);
  ASSERT_TRUE(outside.shown);
  EXPECT_EQ(outside.fill, 0.0);
  EXPECT_EQ(Sum(outside.cut), 0.0);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
}

TEST_F(SiteLevelling, FewerThanThreeVerticesRefused) {
  for (UINT command : {ID_LEVEL_SITE, ID_DIG_PIT}) {
    QueuePlan(command == ID_LEVEL_SITE ? 1 : 2, {{xmin + 1, ymin + 1}, {xmax - 1, ymax - 1}});
    const size_t boxes = ui.Boxes().size();
    Command(command);
    ASSERT_EQ(ui.Boxes().size(), boxes + 1) << command;
    EXPECT_EQ(std::string(ui.Boxes().back().text.Str()), "区域顶点数不能小于3个!");
    EXPECT_EQ(view->m_nOperation, 0);
    EXPECT_EQ(model->m_pHoleAny, nullptr);
  }
}

TEST_F(SiteLevelling, PieceThatCannotBeMeshedEndsWithoutTable) {
  // A display offset that is no number makes the world polygon unmeshable.
  view->m_dDispOffset[0] = std::numeric_limits<double>::quiet_NaN();
  Table table;
  QueuePlan(1, {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}});
  QueueForm("场地高程", "场地高程(m)", top - 1.0, "0");
  QueueTable(table);
  Command(ID_LEVEL_SITE);
  view->m_dDispOffset[0] = 0.0;
  EXPECT_FALSE(table.shown);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(std::string(ui.Boxes().back().text.Str()), "剖分失败！");
}

TEST_F(SiteLevelling, PitDugByTheRightButtonRemovesItsPrism) {
  // A square in the middle of the site, 4 m below the top of its lowest ground, with a display offset.
  const double cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2, a = std::min(xmax - xmin, ymax - ymin) / 8;
  const Ring pit = {{cx - a, cy - a}, {cx + a, cy - a}, {cx + a, cy + a}, {cx - a, cy + a}};
  // The ground under the pit sampled on a grid: the expected removed volume is the sum over the cells of
  // (ground - bottom).
  constexpr int kCells = 24;
  const double cell = 2 * a / kCells;
  std::vector<double> ground;
  double lowest = HUGE_VAL;
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      CKvGeoZuanKong zk;
      model->GetVirtualZK(cx - a + (i + 0.5) * cell, cy - a + (j + 0.5) * cell, &zk);
      ASSERT_FALSE(zk.m_vecDC.empty());
      ground.push_back(zk.m_dLevel);
      lowest = std::min(lowest, zk.m_dLevel);
    }
  const double bottom = lowest - 4.0;
  ASSERT_GT(bottom, model->m_Extent.zmin);
  double expected = 0.0;
  for (double g : ground) expected += (g - bottom) * cell * cell;

  view->m_dDispOffset[0] = 300.0;
  view->m_dDispOffset[1] = -200.0;
  QueuePlan(2, pit);
  CString value;
  value.Format("%.6f", bottom);
  QueueForm("坑底高程", "坑底高程(m)", top - 10.0, value);
  Command(ID_DIG_PIT);
  ASSERT_EQ(view->m_nOperation, 8);
  ASSERT_NE(model->m_pHoleAny, nullptr);

  ui.QueueAnswer(IDYES);
  view->OnRButtonDown(0, CPoint(10, 10));
  EXPECT_EQ(view->m_nOperation, 0);
  ASSERT_NE(node->m_itNode->firstChild, nullptr);
  tagGeoModelNode* removed = node->m_itNode->firstChild->data;
  const std::string name = removed->m_strName.Str();
  ASSERT_GE(name.size(), 2u);
  EXPECT_EQ(name.substr(name.size() - 2), "-1");
  double volume = 0.0;
  for (const CGjDiCeng3D* s : roadtest::Solids(*removed->m_pData)) volume += roadtest::Volume(*s);
  EXPECT_NEAR(volume, expected, 0.02 * expected);
  view->m_dDispOffset[0] = view->m_dDispOffset[1] = 0.0;
}

}  // namespace
