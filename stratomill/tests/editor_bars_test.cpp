// The main frame's editor bars under the toolkit (xvfb-run): both made docked and hidden, their toggles
// (each hides the other bar, shows its model and selects the first workspace tab), the section editor
// refused without a linking-section model, the borehole panel's choice, closing both, the apply commands
// enabled only while their bar is shown, and on the example project a pinch-out moved with the mouse and
// applied (the linking-section model and the next build follow) and a borehole edit applied (the
// survey-borehole model is rebuilt).

#include <cmath>
#include <string>
#include <vector>

#include "boreframe/building/link_records.h"
#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "scenecore/components/basic_kinds.h"
#include "stratomill/tests/editor_fixtures.h"
#include "storekit/ado_database.h"
#include "stratomill/workspace_panels.h"
#include "widgetry/graph_wnd.h"

namespace {

using editortest::Pixel;
using frametest::FrameTest;
using frametest::Start;

enum Bars { kNone, kZK, kSection };

class EditorBarsTest : public FrameTest {
 protected:
  CZKEditBar& zkBar() { return frame->m_wndZKEditBar; }
  CPouMianEditBar& sectionBar() { return frame->m_wndPouMianBar; }
  int Tab() { return frame->m_wndWorkspace.m_wndTab.GetCurSel(); }
  bool Checked(UINT id) { return Update(id).checked == 1; }
  bool Said(const char* text) {
    for (const platform::CScriptedUi::Box& box : ui.Boxes())
      if (std::string(box.text.Str()) == text) return true;
    return false;
  }
  /// Three boreholes of two layers each, their survey-borehole model and, when asked, a linking-section
  /// model.
  void HandProject(bool sections) {
    for (int s = 0; s < 2; ++s) {
      auto* stratum = new CKvGeoDiCeng;
      stratum->m_nZCBH = s + 1;
      stratum->m_nAcadColor = 10 + s;
      g_pGeoInfo->m_vecDiCeng.push_back(stratum);
    }
    const double xy[3][2] = {{0, 0}, {100, 0}, {50, 80}};
    for (int i = 0; i < 3; ++i) {
      auto* zk = new CKvGeoZuanKong;
      zk->m_strName.Format("ZK%d", i + 1);
      zk->m_dX = xy[i][0], zk->m_dY = xy[i][1], zk->m_dLevel = 10 + i;
      const double bottoms[2] = {5.0 - i, -2.0 - i};
      double top = zk->m_dLevel;
      for (int s = 0; s < 2; ++s) {
        auto* layer = new CKvGeoZuanKongDC;
        layer->m_nDiCengIndex = s;
        layer->m_dTop = top;
        layer->m_dBottom = top = bottoms[s];
        layer->m_dRadius = 0.8;
        zk->m_vecDC.push_back(layer);
      }
      g_pGeoInfo->m_vecZuanKong.push_back(zk);
    }
    g_pGeoInfo->FormZuanKongModel();
    ASSERT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
    if (sections) {
      g_pGeoInfo->FormPouMianModel();
      ASSERT_NE(g_pGeoInfo->MadePouMianModel(), nullptr);
    }
    frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
  }
  /// Shows the bar through its toggle (none: both hidden).
  void ShowBar(Bars which) {
    if (which == kZK) Command(ID_ZK_EDITOR);
    if (which == kSection) Command(ID_SECTION_EDITOR);
    platformtest::WaitForPostedMessages();
  }
};

TEST_F(EditorBarsTest, BothBarsDockedOnTheirSideAndHidden) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    CControlBar* bar;
    UINT id, side;
    DWORD dockStyle;
  } cases[] = {{&zkBar(), ID_ZK_EDITOR, AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
               {&sectionBar(), ID_SECTION_EDITOR, AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.bar, frame->GetControlBar(c.id));
    EXPECT_FALSE(c.bar->IsVisible());
    EXPECT_EQ(c.dockStyle, c.bar->m_dwDockStyle);
    UINT side = 0;
    EXPECT_TRUE(frame->GetBarDockPosition(c.bar, &side, nullptr, nullptr));
    EXPECT_EQ(c.side, side);
    EXPECT_TRUE(Enabled(c.id));
    EXPECT_FALSE(Checked(c.id));
  }
  // The bars' buttons have handlers in the view (which does nothing with them): they are never disabled
  // for want of one.
  for (UINT id : {1022u, 1038u, 1047u}) EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(EditorBarsTest, EachToggleHidesTheOtherBarShowsItsModelAndSelectsTheFirstTab) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  HandProject(true);
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    Bars before, toggled;
    Bars after;  // the bar shown afterwards
  } cases[] = {{kNone, kZK, kZK},        {kSection, kZK, kZK},      {kNone, kSection, kSection},
               {kZK, kSection, kSection}, {kZK, kZK, kNone},        {kSection, kSection, kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " then " << c.toggled);
    frame->CloseEditorBars();
    ShowBar(c.before);
    frame->m_wndWorkspace.m_wndTab.SetCurSel(workspace::kTabModel);  // without notification
    frame->ShowModel(nullptr);
    view->m_bShowWaterContent = 1;
    ShowBar(c.toggled);
    EXPECT_EQ(c.after == kZK, zkBar().IsVisible() != FALSE);
    EXPECT_EQ(c.after == kSection, sectionBar().IsVisible() != FALSE);
    EXPECT_EQ(c.after == kZK, Checked(ID_ZK_EDITOR));
    EXPECT_EQ(c.after == kSection, Checked(ID_SECTION_EDITOR));
    if (c.after == kNone) continue;
    EXPECT_EQ(workspace::kTabZuanKong, Tab());
    EXPECT_EQ(c.after == kZK ? g_pGeoInfo->m_pZuanKongData : g_pGeoInfo->MadePouMianModel(), frame->ShownModel());
    // The section editor's toggle, also when it only hides the bar, switches the water-content colouring off.
    EXPECT_EQ(c.after == kZK && c.before != kSection ? 1 : 0, view->m_bShowWaterContent);
    // Each editor has the project.
    EXPECT_EQ(g_pGeoInfo, c.after == kZK ? zkBar().m_pGeoInfo : sectionBar().m_pGeoInfo);
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(EditorBarsTest, SectionEditorRefusedWithoutALinkingSectionModel) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  HandProject(false);
  ASSERT_FALSE(HasFatalFailure());
  view->m_bShowWaterContent = 1;
  Command(ID_SECTION_EDITOR);
  EXPECT_TRUE(Said("请先自动连层!"));
  EXPECT_FALSE(sectionBar().IsVisible());
  EXPECT_FALSE(Checked(ID_SECTION_EDITOR));
  EXPECT_EQ(0, view->m_bShowWaterContent);
  EXPECT_EQ(g_pGeoInfo->m_pZuanKongData, frame->ShownModel());

  // A shown editor whose model has gone since is still closed without a word.
  g_pGeoInfo->FormPouMianModel();
  ShowBar(kSection);
  ASSERT_TRUE(sectionBar().IsVisible());
  ui.ClearRecords();
  g_pGeoInfo->DropPouMianModel();
  frame->CloseEditorBars();
  EXPECT_FALSE(sectionBar().IsVisible());
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(EditorBarsTest, BoreholeChoiceRefreshesOnlyAShownEditor) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  HandProject(true);
  ASSERT_FALSE(HasFatalFailure());
  // Hidden: the choice is only kept.
  frame->SendMessage(WM_ZUANKONG_SELECTED, 2, 0);
  EXPECT_EQ(2, frame->m_nCurZuanKong);
  EXPECT_EQ(-1, zkBar().m_nCurZK);
  EXPECT_EQ(nullptr, zkBar().GetColumn());
  // Shown with the kept choice; a new choice is shown at once.
  ShowBar(kZK);
  ASSERT_NE(nullptr, zkBar().GetColumn());
  EXPECT_EQ(std::vector<double>({12, 3, -4}), zkBar().GetColumn()->m_aElevation);
  frame->SendMessage(WM_ZUANKONG_SELECTED, 0, 0);
  EXPECT_EQ(0, zkBar().m_nCurZK);
  ASSERT_NE(nullptr, zkBar().GetColumn());
  EXPECT_EQ(std::vector<double>({10, 5, -2}), zkBar().GetColumn()->m_aElevation);
  // A row outside the list shows nothing.
  frame->SendMessage(WM_ZUANKONG_SELECTED, 7, 0);
  EXPECT_EQ(nullptr, zkBar().GetColumn());
}

TEST_F(EditorBarsTest, ApplyCommandsEnabledOnlyWhileTheirBarIsShown) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  HandProject(true);
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    Bars shown;
    bool zkApply, sectionApply;
  } cases[] = {{kNone, false, false}, {kZK, true, false}, {kSection, false, true}, {kNone, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    frame->CloseEditorBars();
    ShowBar(c.shown);
    EXPECT_EQ(c.zkApply, Enabled(ID_ZK_EDITOR_APPLY));
    EXPECT_EQ(c.sectionApply, Enabled(ID_SECTION_EDITOR_APPLY));
  }
}

TEST_F(EditorBarsTest, CloseEditorBarsHidesWhicheverIsShown) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  HandProject(true);
  ASSERT_FALSE(HasFatalFailure());
  for (Bars shown : {kNone, kZK, kSection}) {
    SCOPED_TRACE(shown);
    ShowBar(shown);
    frame->CloseEditorBars();
    EXPECT_FALSE(zkBar().IsVisible());
    EXPECT_FALSE(sectionBar().IsVisible());
  }
  // So does a change of workspace tab.
  for (Bars shown : {kZK, kSection}) {
    SCOPED_TRACE(shown);
    ShowBar(shown);
    ASSERT_EQ(workspace::kTabZuanKong, Tab());
    frame->m_wndWorkspace.SelectTab(workspace::kTabTerrain);
    EXPECT_FALSE(zkBar().IsVisible());
    EXPECT_FALSE(sectionBar().IsVisible());
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(EditorBarsTest, ModelFileReadAndCompletionCloseTheEditorBars) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  HandProject(true);
  ASSERT_FALSE(HasFatalFailure());
  const std::string missing = (folder / "missing.g3d").string();
  for (UINT command : {ID_FILE_READ_G3D, ID_COMPLETE_ZK})
    for (Bars shown : {kZK, kSection}) {
      SCOPED_TRACE(testing::Message() << command << " " << shown);
      ShowBar(shown);
      ASSERT_TRUE(zkBar().IsVisible() || sectionBar().IsVisible());
      // The model file cannot be read, and the project is not linked (no question): the bars close all
      // the same.
      if (command == ID_FILE_READ_G3D) ui.QueueFile(missing.c_str());
      Command(command);
      EXPECT_FALSE(zkBar().IsVisible());
      EXPECT_FALSE(sectionBar().IsVisible());
      if (g_pGeoInfo->MadePouMianModel() == nullptr) g_pGeoInfo->FormPouMianModel();
      if (g_pGeoInfo->m_pZuanKongData == nullptr) g_pGeoInfo->FormZuanKongModel();
    }
}

#ifdef EXAMPLE_SURVEY_DB
/// Points of the model's stratum solids (or section panels) of the stratum, as (x, y, z).
std::vector<std::vector<double>> PointsOf(CStratomillData& model, int stratum) {
  std::vector<std::vector<double>> out;
  model.FormGjAry(kTypeDiCeng3D);
  for (int i = 0; i < model.m_aryGouJian[kTypeDiCeng3D].GetSize(); ++i) {
    const auto* body = static_cast<const CGjDiCeng3D*>(model.m_aryGouJian[kTypeDiCeng3D][i]);
    if (body->m_nDiCengIndex != stratum) continue;
    for (const CGjTri3D* t : body->m_vecTri)
      for (const CGjPoint3D* p : t->m_pPt) out.push_back({p->GetX(), p->GetY(), p->GetZ()});
  }
  return out;
}
bool Holds(const std::vector<std::vector<double>>& points, const std::vector<double>& p) {
  for (const std::vector<double>& q : points)
    if (std::fabs(q[0] - p[0]) < 1e-3 && std::fabs(q[1] - p[1]) < 1e-3 && std::fabs(q[2] - p[2]) < 1e-3) return true;
  return false;
}

// The example project imported at start-up, linked and built through the frame's commands.
TEST_F(EditorBarsTest, ExampleProjectEditedThroughTheFrame) {
  OpenExampleBuilt();
  ASSERT_FALSE(HasFatalFailure());

  // The section editor: a pinch-out end dragged with the mouse and applied with 35833.
  Command(ID_SECTION_EDITOR);
  platformtest::WaitFor([&] { return sectionBar().IsVisible() != FALSE; });
  ASSERT_TRUE(sectionBar().IsVisible());
  EXPECT_EQ(g_pGeoInfo->MadePouMianModel(), frame->ShownModel());
  CGjLinkBand* band = editortest::FirstEditableBand(sectionBar());
  ASSERT_NE(nullptr, band) << "the example has no pinch-out along an edge";
  platformtest::WaitForRepaint(*sectionBar().GetSectionWnd());
  const editortest::DraggedEnd end = editortest::DragEditableEnd(*sectionBar().GetSectionWnd(), *band);
  ASSERT_NE(nullptr, end.band);
  ASSERT_GT(std::fabs(end.top.x - end.from.x), 5.0f);
  const int edge = sectionBar().m_nSelEdge - 1;
  const tagGeoTriZK* tri = g_pGeoInfo->m_vecTriZK[static_cast<size_t>(g_pGeoInfo->m_vecEdgeZK[static_cast<size_t>(edge)]->vecTri.front())];
  const int stratum = tri->vecPrism[static_cast<size_t>(end.band->m_nPairIndex)].first;
  const std::vector<double> corner = editortest::CornerOf(*g_pGeoInfo, edge, end);
  const std::vector<double> moved = {corner[0], corner[1], corner[2]};
  CStratomillData* built = g_pGeoInfo->m_ModelTree.begin()->data->m_pData;
  EXPECT_FALSE(Holds(PointsOf(*built, stratum), moved));
  EXPECT_FALSE(Holds(PointsOf(*g_pGeoInfo->MadePouMianModel(), stratum), moved));

  Command(ID_SECTION_EDITOR_APPLY);
  ASSERT_NE(nullptr, g_pGeoInfo->MadePouMianModel());
  EXPECT_EQ(g_pGeoInfo->MadePouMianModel(), frame->ShownModel());
  EXPECT_TRUE(Holds(PointsOf(*g_pGeoInfo->MadePouMianModel(), stratum), moved));
  EXPECT_EQ(1, g_pGeoInfo->m_bLinked);

  // The next build closes the editor and follows the moved corner.
  Command(ID_BUILD_MODEL);
  EXPECT_FALSE(sectionBar().IsVisible());
  ASSERT_EQ(1u, g_pGeoInfo->m_ModelTree.size());
  built = g_pGeoInfo->m_ModelTree.begin()->data->m_pData;
  EXPECT_TRUE(Holds(PointsOf(*built, stratum), moved));

  // The borehole editor: the deepest borehole chosen in the panel, its last bottom dragged down and
  // applied with 35832.
  const int deepest = editortest::DeepestBorehole(*g_pGeoInfo);
  ASSERT_GE(deepest, 0);
  frame->SendMessage(WM_ZUANKONG_SELECTED, static_cast<WPARAM>(deepest), 0);
  Command(ID_ZK_EDITOR);
  platformtest::WaitFor([&] { return zkBar().IsVisible() != FALSE; });
  ASSERT_TRUE(zkBar().IsVisible());
  EXPECT_EQ(g_pGeoInfo->m_pZuanKongData, frame->ShownModel());
  ASSERT_NE(nullptr, zkBar().GetColumn());
  CKvGeoZuanKong* zk = g_pGeoInfo->m_vecZuanKong[static_cast<size_t>(deepest)];
  const double oldBottom = zk->m_vecDC.back()->m_dBottom;
  CZKEditWnd& wnd = zkBar().m_wndEdit;
  const CPoint grip = wnd.ModelToClient(0, oldBottom);
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(grip));
  ASSERT_EQ(static_cast<int>(zk->m_vecDC.size()) - 1, wnd.GetDragGrip());
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(CPoint(grip.x, grip.y + 40)));
  wnd.SendMessage(WM_LBUTTONUP, 0, Pixel(CPoint(grip.x, grip.y + 40)));
  const double newBottom = zkBar().GetColumn()->m_aElevation.back();
  ASSERT_LT(newBottom, oldBottom - 0.5);
  const size_t triangles = g_pGeoInfo->m_vecTriZK.size();
  const void* sections = g_pGeoInfo->MadePouMianModel();

  Command(ID_ZK_EDITOR_APPLY);
  EXPECT_DOUBLE_EQ(newBottom, zk->m_vecDC.back()->m_dBottom);
  ASSERT_NE(nullptr, g_pGeoInfo->m_pZuanKongData);
  g_pGeoInfo->m_pZuanKongData->CalExtent();
  double x0, y0, z0, x1, y1, z1;
  g_pGeoInfo->m_pZuanKongData->GetExtent(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(newBottom, z0, 1e-3);
  // Only the survey-borehole model was rebuilt: the linking and its section model stay.
  EXPECT_EQ(1, g_pGeoInfo->m_bLinked);
  EXPECT_EQ(triangles, g_pGeoInfo->m_vecTriZK.size());
  EXPECT_EQ(sections, g_pGeoInfo->MadePouMianModel());

  // A new linking while the section editor is shown: the section is built from the new records, so that
  // applying it still writes (it would be cleared if it pointed at the old ones).
  Command(ID_SECTION_EDITOR);
  ASSERT_TRUE(sectionBar().IsVisible());
  EXPECT_FALSE(zkBar().IsVisible());
  sectionBar().SelectEdge(edge);
  ui.QueueAnswer(IDNO);
  Command(ID_AUTO_LINKING);
  ASSERT_EQ(1, g_pGeoInfo->m_bLinked);
  EXPECT_TRUE(sectionBar().IsVisible());
  EXPECT_EQ(g_pGeoInfo->MadePouMianModel(), frame->ShownModel());
  std::vector<CGjLinkBand*> fresh = CPouMianEditBar::MakeBands(*g_pGeoInfo, edge);
  const int expectedBands = static_cast<int>(fresh.size());
  for (CGjLinkBand* b : fresh) delete b;
  ASSERT_GT(expectedBands, 0);
  EXPECT_EQ(expectedBands, sectionBar().GetSectionWnd()->GetGouJianCount());
  Command(ID_SECTION_EDITOR_APPLY);
  EXPECT_EQ(expectedBands, sectionBar().GetSectionWnd()->GetGouJianCount());

  // The project imported again while the section editor is shown: the new project has no linking yet, the
  // section keeps no band of the old one, and the editor still closes without a word.
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, ""));
  ASSERT_EQ(1, view->ImportSurveyProject(&db));
  db.Close();
  EXPECT_EQ(nullptr, g_pGeoInfo->MadePouMianModel());
  ASSERT_TRUE(sectionBar().IsVisible());
  EXPECT_EQ(0, sectionBar().GetSectionWnd()->GetGouJianCount());
  ui.ClearRecords();
  Command(ID_SECTION_EDITOR);
  EXPECT_FALSE(sectionBar().IsVisible());
  EXPECT_TRUE(ui.Boxes().empty());
}
#endif

}  // namespace
