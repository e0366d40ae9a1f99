// The survey exchange's road on a copy of the example survey database, under the toolkit and through the
// frame's commands: the project imported through the import dialog and the project dialog, linked and
// built; a section line drawn on the plan dialog from a borehole over a point outside the site outline to
// another borehole written back and read with SQLite; a range levelled, a pit dug by the right button and
// the volume table shown.

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/project_choice.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "stratomill/tests/project_fixtures.h"
#include "storekit/tests/sqlite_file.h"
#include "stratomill/import_dialog.h"
#include "stratomill/plan_draw_dialog.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/workspace_bar.h"
#include "widgetry/dxf_model.h"
#include "widgetry/easy_input.h"
#include "widgetry/segment_intersections.h"
#include "widgetry/view_wnds.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using projecttest::DistanceToOutline;

using platform::IModalDialog;

LPARAM At(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

/// A left click on the plan window at the survey point.
void Click(CDlgPlanDraw& d, double x, double y) {
  const CPoint p = d.SurveyToPixel(x, y);
  CRect client;
  d.GetPlanWnd()->GetClientRect(&client);
  EXPECT_TRUE(client.PtInRect(p)) << x << ", " << y;
  d.GetPlanWnd()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
  d.GetPlanWnd()->SendMessage(WM_LBUTTONUP, 0, At(p));
}

/// Drawings handed to the viewer are not shown in a window here.
int NoViewer(DXF*, int, int) { return 1; }

class SurveyExchangeRoad : public frametest::ProjectDialogFrameTest {
 protected:
  void SetUp() override {
    ProjectDialogFrameTest::SetUp();
    previousShow = SetShowDxfHook(&NoViewer);
  }
  void TearDown() override {
    ProjectDialogFrameTest::TearDown();
    SetShowDxfHook(previousShow);
  }
  /// The plan dialog in `mode` answered with the ring (model coordinates, given in survey coordinates).
  void QueuePlan(int mode, const std::vector<std::pair<double, double>>& ring) {
    ui.QueueDialog([mode, ring](IModalDialog& run) {
      auto* d = static_cast<CDlgPlanDraw*>(run.DialogWindow());
      EXPECT_EQ(d->m_nMode, mode);
      for (const auto& [x, y] : ring) {
        d->m_Polygon.AddVertex(CGeoVertex(x + g_pGeoInfo->m_dX0, y + g_pGeoInfo->m_dY0, 0.0));
        d->m_aZuanKong.Add(nullptr);
      }
      run.PressButton(IDOK);
    });
  }
  /// The one-value form answered with `value`.
  void QueueForm(double value) {
    ui.QueueDialog([value](IModalDialog& run) {
      CString text;
      text.Format("%.6f", value);
      run.DialogWindow()->SetDlgItemText(CEasyTableWnd::kFirstCtrlID, text);
      run.PressButton(IDOK);
    });
  }

  ShowDxfHook previousShow = nullptr;
};

TEST_F(SurveyExchangeRoad, ImportLinkBuildWriteBackLevelDigAndQueryVolumes) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  CSqliteFile copy("survey.sqlite");
  std::filesystem::copy_file(EXAMPLE_SURVEY_DB, copy.Path(), std::filesystem::copy_options::overwrite_existing);

  // Import through the import dialog (schema 0) and the project dialog.
  ASSERT_TRUE(Enabled(ID_IMPORT_SURVEY));
  ui.QueueDialog([&](IModalDialog& run) {
    EXPECT_EQ(CString("导入勘察数据"), run.DialogCaption());
    run.DialogWindow()->SetDlgItemText(edt1, copy.Path().c_str());
    run.PressButton(CDlgImportKCData::IDC_VERSION0);
    run.PressButton(IDOK);
  });
  ui.QueueDialog([](IModalDialog& run) {
    auto* dlg = dynamic_cast<CDlgGCSel*>(run.DialogWindow());
    ASSERT_NE(dlg, nullptr);
    dlg->m_ListGC.SetCurSel(0);
    run.PressButton(IDOK);
  });
  Command(ID_IMPORT_SURVEY);
  ASSERT_EQ(ui.PendingDialogs(), 0u);
  ASSERT_EQ(g_pGeoInfo->m_vecZuanKong.size(), 42u);
  EXPECT_EQ(view->m_nGCSY, 1);
  EXPECT_EQ(g_pGeoInfo->m_strSource, copy.Path().c_str());

  // Link and build.
  LinkAndBuild();
  ASSERT_FALSE(HasFatalFailure());
  tagGeoModelNode* node = g_pGeoInfo->m_ModelTree.begin()->data;
  CStratomillData* model = node->m_pData;
  view->WorkspaceBar()->SelectModelNode(node);
  frame->ShowModel(model);
  ASSERT_TRUE(Enabled(ID_EXPORT_SECTIONLINE));

  // The section line: two boreholes inside the outline with a point outside it between them, drawn with
  // the mouse and ended by the right button.
  const CGeoPolygon& outline = g_pGeoInfo->m_cOutline;
  std::vector<const CKvGeoZuanKong*> inner;
  for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong)
    if (outline.IsPointIn(CGeoVertex(zk->m_dX, zk->m_dY, 0.0)) && DistanceToOutline(outline, zk->m_dX, zk->m_dY) > 5.0)
      inner.push_back(zk);
  ASSERT_GE(inner.size(), 2u);
  const CKvGeoZuanKong* a = inner.front();
  const CKvGeoZuanKong* b = inner.back();
  // Beyond the middle of the outline's first edge, seen from the site's centre.
  const CGeoVertex& e0 = outline.GetVertex(0);
  const CGeoVertex& e1 = outline.GetVertex(1);
  const double mx = (e0.x + e1.x) / 2, my = (e0.y + e1.y) / 2, len = std::hypot(mx, my);
  const double ox = mx + 3.0 * mx / len, oy = my + 3.0 * my / len;
  ASSERT_FALSE(outline.IsPointIn(CGeoVertex(ox, oy, 0.0)));
  const double x0 = g_pGeoInfo->m_dX0, y0 = g_pGeoInfo->m_dY0;
  ui.ClearRecords();
  ui.QueueFile(copy.Path().c_str());
  ui.QueueDialog([&](IModalDialog& run) {
    auto* d = static_cast<CDlgPlanDraw*>(run.DialogWindow());
    EXPECT_EQ(d->m_nMode, 0);
    run.PressButton(CDlgPlanDraw::IDC_DRAW);
    Click(*d, a->m_dX + x0, a->m_dY + y0);
    Click(*d, ox + x0, oy + y0);
    Click(*d, b->m_dX + x0, b->m_dY + y0);
    const CPoint end = d->SurveyToPixel(b->m_dX + x0, b->m_dY + y0);
    d->GetPlanWnd()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(end));
    EXPECT_EQ(d->m_Polygon.GetVertexCount(), 3);
    run.PressButton(IDOK);
  });
  Command(ID_EXPORT_SECTIONLINE);
  ASSERT_EQ(ui.PendingDialogs(), 0u);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back().text, CStratomillView::kSectionWritten);
  const std::vector<CString> sections = copy.Rows("SELECT GCSY, PXBH, PXKH FROM p_PouXian");
  ASSERT_EQ(sections.size(), 1u);
  const std::string row = sections[0].Str();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(row, m, std::regex("1\\|VP-[0-9]+-1\\|([^,]+),(VK-[0-9]+-1),([^,]+)"))) << row;
  EXPECT_EQ(m[1], a->m_strName.Str());
  EXPECT_EQ(m[3], b->m_strName.Str());
  const std::vector<CString> hole =
      copy.Rows(("SELECT ZKX, ZKY, ZKLX FROM z_ZuanKong WHERE ZKBH = '" + m[2].str() + "'").c_str());
  ASSERT_EQ(hole.size(), 1u);
  const std::string h = hole[0].Str();
  const double vx = std::stod(h.substr(0, h.find('|'))) - x0;
  const double vy = std::stod(h.substr(h.find('|') + 1)) - y0;
  EXPECT_EQ(h.substr(h.rfind('|') + 1), "三维虚拟孔");
  // Moved from outside onto the outline, just inside it, towards the borehole before it.
  EXPECT_TRUE(outline.IsPointIn(CGeoVertex(vx, vy, 0.0)));
  EXPECT_LT(DistanceToOutline(outline, vx, vy), 0.01);
  EXPECT_GT(copy.Rows(("SELECT * FROM z_g_TuCeng WHERE ZKBH = '" + m[2].str() + "'").c_str()).size(), 0u);

  // Level a range in the middle of the site a metre below the top: the cut and fill table comes.
  model->CalExtent();
  double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
  for (const CGeoVertex& v : outline.GetVertices())
    xmin = std::min(xmin, v.x), xmax = std::max(xmax, v.x), ymin = std::min(ymin, v.y), ymax = std::max(ymax, v.y);
  const double cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2, r = std::min(xmax - xmin, ymax - ymin) / 8;
  const std::vector<std::pair<double, double>> square = {{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r},
                                                         {cx - r, cy + r}};
  ASSERT_TRUE(Enabled(ID_LEVEL_SITE));
  bool levelled = false;
  QueuePlan(1, square);
  QueueForm(model->m_Extent.zmax - 1.0);
  ui.QueueDialog([&levelled](IModalDialog& run) {
    levelled = dynamic_cast<CDlgTianWaFang*>(run.DialogWindow()) != nullptr;
    run.PressButton(IDOK);
  });
  Command(ID_LEVEL_SITE);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_TRUE(levelled);

  // Dig a pit there, 4 m below the top of the lowest ground under it, by the right button.
  double lowest = HUGE_VAL;
  for (const auto& [x, y] : square) {
    CKvGeoZuanKong zk;
    model->GetVirtualZK(x, y, &zk);
    ASSERT_FALSE(zk.m_vecDC.empty());
    lowest = std::min(lowest, zk.m_dLevel);
  }
  ASSERT_TRUE(Enabled(ID_DIG_PIT));
  QueuePlan(2, square);
  QueueForm(lowest - 4.0);
  Command(ID_DIG_PIT);
  ASSERT_EQ(view->m_nOperation, 8);
  ui.QueueAnswer(IDYES);
  view->OnRButtonDown(0, CPoint(10, 10));
  EXPECT_EQ(view->m_nOperation, 0);
  ASSERT_NE(node->m_itNode->firstChild, nullptr);

  // The volume table of the model: a row per stratum with a volume, then the total.
  view->WorkspaceBar()->SelectModelNode(node);
  frame->ShowModel(model);
  ASSERT_TRUE(Enabled(ID_QUERY_VOLUMES));
  std::vector<std::string> first;
  ui.QueueDialog([&first](IModalDialog& run) {
    auto* table = dynamic_cast<CDlgTianWaFang*>(run.DialogWindow());
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < table->m_list.GetItemCount(); ++i) first.push_back(table->m_list.GetItemText(i, 0).Str());
    run.PressButton(IDOK);
  });
  Command(ID_QUERY_VOLUMES);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first.back(), "合计");
}

}  // namespace
