// The foundation dialogs under the toolkit (xvfb-run), driven through the scripted provider: the foundation
// model dialog's step table and drawings, its step limits, shape toggle and 3D view; the foundation
// application dialog on a small project with a plan origin: working copies in survey coordinates, the
// toolbar's pick modes, switches and tooltips, the liquefaction backgrounds, the column sketch, size and
// elevation edits, the sample grid, the bottom layout, and the frame's command with OK and Cancel.

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/stratomill_data.h"
#include "foundation_fixture.h"
#include "frame_fixture.h"
#include "partbench/stepped_foundation.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/cursor.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"
#include "scenecore/view/dlg_show_dxf3d.h"
#include "scenecore/view/dxf_painter_option.h"
#include "stratomill/foundation_apply_dialog.h"
#include "stratomill/foundation_model_dialog.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_entity.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

std::vector<double> Values(const CArray<double, double>& a) {
  std::vector<double> v;
  for (int i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

class FoundationModelDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFoundationModelResources();
    platform::SetUiProvider(&scripted);
  }
  void TearDown() override {
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  }
  /// Runs the dialog on the foundation with the script playing the user. \return the dialog's result.
  int Run(CKv3DJiChu& f, std::function<void(CDlgJiChuModel&, IModalDialog&)> script) {
    CDlgJiChuModel dlg;
    dlg.m_pJiChu = &f;
    scripted.QueueDialog([&](IModalDialog& run) {
      EXPECT_EQ(CString("基础模型设置"), run.DialogCaption());
      script(dlg, run);
    });
    return static_cast<int>(dlg.DoModal());
  }
  static void SetSteps(CKv3DJiChu& f, std::vector<std::vector<double>> steps) {
    f.m_aryA.RemoveAll();
    f.m_aryB.RemoveAll();
    f.m_aryH.RemoveAll();
    for (const auto& s : steps) {
      f.m_aryA.Add(s[0]);
      f.m_aryB.Add(s[1]);
      f.m_aryH.Add(s[2]);
    }
  }

  CScriptedUi scripted;
};

TEST_F(FoundationModelDialog, StepLimitsAndAnAppendedStepEqualToTheLast) {
  CKv3DJiChu f;
  SetSteps(f, {{1.0, 1.0, 0.3}});
  EXPECT_EQ(IDOK, Run(f, [](CDlgJiChuModel& dlg, IModalDialog& run) {
    EXPECT_EQ(1, dlg.m_wndStepTable.GetHangNum());
    run.PressButton(IDC_JICHU_DEL_STEP);  // one step: nothing happens
    EXPECT_EQ(1, dlg.m_pJiChu->GetStepCount());
    run.PressButton(IDC_JICHU_ADD_STEP);
    EXPECT_EQ(2, dlg.m_wndStepTable.GetHangNum());
    EXPECT_EQ(CString("2"), dlg.m_wndStepTable.GetCellText(1, 0));
    run.PressButton(IDOK);
  }));
  EXPECT_EQ((std::vector<double>{1.0, 1.0}), Values(f.m_aryA));
  EXPECT_EQ((std::vector<double>{1.0, 1.0}), Values(f.m_aryB));
  EXPECT_EQ((std::vector<double>{0.3, 0.3}), Values(f.m_aryH));

  SetSteps(f, {{3.0, 2.0, 0.5}, {2.0, 1.5, 0.4}, {1.0, 0.8, 0.3}});
  Run(f, [](CDlgJiChuModel& dlg, IModalDialog& run) {
    run.PressButton(IDC_JICHU_ADD_STEP);  // three steps: nothing happens
    EXPECT_EQ(3, dlg.m_wndStepTable.GetHangNum());
    run.PressButton(IDC_JICHU_DEL_STEP);
    EXPECT_EQ(2, dlg.m_wndStepTable.GetHangNum());
    run.PressButton(IDOK);
  });
  EXPECT_EQ((std::vector<double>{3.0, 2.0}), Values(f.m_aryA));
  EXPECT_EQ((std::vector<double>{2.0, 1.5}), Values(f.m_aryB));
  EXPECT_EQ((std::vector<double>{0.5, 0.4}), Values(f.m_aryH));
}

TEST_F(FoundationModelDialog, ShapeToggleKeepsTheSecondWidthList) {
  CKv3DJiChu f;
  SetSteps(f, {{2.0, 1.2, 0.5}});
  Run(f, [](CDlgJiChuModel& dlg, IModalDialog& run) {
    CString text;
    dlg.GetDlgItemText(IDC_JICHU_SHAPE, text);
    EXPECT_EQ(CString("圆形"), text);
    ASSERT_EQ(4, dlg.m_wndStepTable.GetLieNum());
    EXPECT_EQ(CString("宽度(m)"), dlg.m_wndStepTable.GetTitle(2));
    EXPECT_EQ(180, dlg.m_wndStepTable.GetLieX(4));

    run.PressButton(IDC_JICHU_SHAPE);
    EXPECT_EQ(1, dlg.m_pJiChu->m_bRound);
    dlg.GetDlgItemText(IDC_JICHU_SHAPE, text);
    EXPECT_EQ(CString("矩形"), text);
    ASSERT_EQ(3, dlg.m_wndStepTable.GetLieNum());
    EXPECT_EQ(CString("直径(m)"), dlg.m_wndStepTable.GetTitle(1));
    EXPECT_EQ(CString("高度(m)"), dlg.m_wndStepTable.GetTitle(2));
    EXPECT_EQ(130, dlg.m_wndStepTable.GetLieX(3));
    EXPECT_EQ(&dlg.m_pJiChu->m_aryH[0], dlg.m_wndStepTable.GetCellDouble(0, 2));
    // Steps added and removed while circular keep the second list in step with the others.
    run.PressButton(IDC_JICHU_ADD_STEP);
    run.PressButton(IDC_JICHU_DEL_STEP);

    run.PressButton(IDC_JICHU_SHAPE);
    EXPECT_EQ(0, dlg.m_pJiChu->m_bRound);
    EXPECT_EQ(CString("1.2"), dlg.m_wndStepTable.GetCellText(0, 2));
    run.PressButton(IDC_JICHU_SHAPE);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, f.m_bRound);
  EXPECT_EQ((std::vector<double>{1.2}), Values(f.m_aryB));
}

TEST_F(FoundationModelDialog, CellsWriteStraightIntoTheFoundationAndRedrawBothViews) {
  CKv3DJiChu f;
  SetSteps(f, {{1.65, 10.4, 100.0}});
  Run(f, [](CDlgJiChuModel& dlg, IModalDialog& run) {
    CJiChuStepTable& t = dlg.m_wndStepTable;
    EXPECT_EQ(CString("1.6"), t.GetCellText(0, 1));
    EXPECT_EQ(CString("10"), t.GetCellText(0, 2));
    EXPECT_EQ(CString("1e+02"), t.GetCellText(0, 3));
    EXPECT_EQ(1.65, dlg.m_pJiChu->m_aryA[0]);
    double x0, y0, x1, y1;
    ASSERT_TRUE(dlg.m_wndLiMian.GetBoundRect(x0, y0, x1, y1));
    EXPECT_NEAR(1.65, x1 - x0, 1e-5);
    ASSERT_TRUE(dlg.m_wndPingMian.GetBoundRect(x0, y0, x1, y1));
    EXPECT_NEAR(10.4, y1 - y0, 1e-5);

    // The length as the user types it, then the width through the table's own editor and Enter.
    ASSERT_EQ(1, t.EditCell(0, 1, "4"));
    EXPECT_EQ(4.0, dlg.m_pJiChu->m_aryA[0]);
    ASSERT_EQ(1, t.BeginEdit(0, 2));
    t.GetInplaceEdit()->SetWindowText("6.5");
    MSG enter{t.GetInplaceEdit()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(nullptr, &enter));
    EXPECT_EQ(6.5, dlg.m_pJiChu->m_aryB[0]);
    // Both views show the edited foundation.
    ASSERT_TRUE(dlg.m_wndLiMian.GetBoundRect(x0, y0, x1, y1));
    EXPECT_NEAR(4.0, x1 - x0, 1e-5);
    EXPECT_EQ(static_cast<DXF*>(dlg.m_pLiMianDxf), dlg.m_wndLiMian.GetDxf());
    ASSERT_TRUE(dlg.m_wndPingMian.GetBoundRect(x0, y0, x1, y1));
    EXPECT_NEAR(4.0, x1 - x0, 1e-5);
    EXPECT_NEAR(6.5, y1 - y0, 1e-5);
    EXPECT_EQ(static_cast<DXF*>(dlg.m_pPingMianDxf), dlg.m_wndPingMian.GetDxf());
    // A step needs a body: a height of 0 is refused.
    EXPECT_EQ(0, t.EditCell(0, 3, "0"));
    EXPECT_EQ(100.0, dlg.m_pJiChu->m_aryH[0]);
    run.PressButton(IDCANCEL);
  });
  // The caller's copy is changed in place whatever the result.
  EXPECT_EQ(4.0, f.m_aryA[0]);
}

TEST_F(FoundationModelDialog, ThreeDViewShowsTheFoundationFacesFilled) {
  CKv3DJiChu f;
  SetSteps(f, {{2.0, 2.0, 0.5}, {1.0, 1.0, 0.5}});
  G_cPainterGLOption.m_n3DFaceMode = 0;
  int faces = -1;
  UINT viewer = 0;
  Run(f, [&](CDlgJiChuModel&, IModalDialog& run) {
    scripted.QueueDialog([&](IModalDialog& view) {
      viewer = view.DialogTemplateId();
      auto* v = dynamic_cast<CDlgShowDxf3D*>(view.DialogWindow());
      ASSERT_NE(nullptr, v);
      ASSERT_NE(nullptr, v->m_pDxf);
      faces = 0;
      for (ACAD_ENTITY* e : v->m_pDxf->GetEntities())
        if (dynamic_cast<ACAD_3DFACE*>(e) != nullptr) ++faces;
      view.PressButton(IDCANCEL);
    });
    run.PressButton(IDC_JICHU_VIEW3D);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(static_cast<UINT>(CDlgShowDxf3D::IDD), viewer);
  EXPECT_EQ(1, G_cPainterGLOption.m_n3DFaceMode);
  EXPECT_GT(faces, 12);  // two boxes and their ledge
}


// ---- The foundation application dialog ----------------------------------------------------------------------

/// What Show_DXF was asked to show: how often, and the drawings' line extents.
struct Shown {
  int count = 0;
  int entities = 0;
  double minX = 0.0;
};
Shown g_shown;
int RecordShowDxf(DXF* drawing, int, int) {
  ++g_shown.count;
  g_shown.entities = drawing->GetEntityCount();
  g_shown.minX = 1e30;
  for (ACAD_ENTITY* e : drawing->GetEntities())
    if (auto* line = dynamic_cast<ACAD_LINE*>(e)) g_shown.minX = std::min<double>(g_shown.minX, line->Get_Min_Point().x);
  return 1;
}

/// A frame whose model panel always has a selected node, so that the built-model rule follows the shown
/// model alone.
class CNodeFrame : public CMainFrame {
  DECLARE_DYNCREATE(CNodeFrame)

 public:
  bool HasSelectedModelNode() const override { return true; }
};
IMPLEMENT_DYNCREATE(CNodeFrame, CMainFrame)

constexpr double kOX = 3500000.0;
constexpr double kOY = 400000.0;

class FoundationApply : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterFoundationModelResources();
    RegisterFoundationApplyResources();
    previousHook = SetShowDxfHook(&RecordShowDxf);
    g_shown = Shown();
    frametest::Start client;
    client.edition = 1;
    client.menu = IDR_MENU_CLIENT;
    client.frameClass = RUNTIME_CLASS(CNodeFrame);
    Open(client);
    ASSERT_FALSE(HasFatalFailure());
    HandProject();
  }
  void TearDown() override {
    SetShowDxfHook(previousHook);
    if (frame != nullptr) frame->ShowModel(nullptr);
    delete built;
    FrameTest::TearDown();
  }
  /// Shows a built model (a block) so that the frame's foundation command is enabled.
  void ShowBuiltModel() {
    built = g_pGeoInfo->NewModel();
    const double v[8][3] = {{-30, -30, -10}, {50, -30, -10}, {50, 50, -10}, {-30, 50, -10},
                            {-30, -30, 10},  {50, -30, 10},  {50, 50, 10},  {-30, 50, 10}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<CGjTri3D*> tris;
    auto at = [&](int k) { return CDPoint(v[k][0], v[k][1], v[k][2]); };
    for (const auto& t : f) tris.push_back(built->AddTri(at(t[0]), at(t[1]), at(t[2]), g_pGeoInfo));
    ASSERT_NE(built->AddDiCeng3D(tris), nullptr);
    frame->ShowModel(built);
  }
  /// Two strata, three boreholes and two foundations (a square one at the origin, a circular one 10 m east),
  /// model coordinates about a survey origin of a few thousand kilometres.
  void HandProject() {
    CAppGeoInfo& p = *g_pGeoInfo;
    p.m_dX0 = kOX, p.m_dY0 = kOY;
    for (int s = 0; s < 2; ++s) {
      auto* stratum = new CKvGeoDiCeng;
      stratum->m_nZCBH = s + 1;
      stratum->m_nAcadColor = 10 + s;
      p.m_vecDiCeng.push_back(stratum);
    }
    const double xy[3][2] = {{-20, -20}, {40, -20}, {10, 40}};
    for (int i = 0; i < 3; ++i) {
      auto* zk = new CKvGeoZuanKong;
      zk->m_strName.Format("ZK%d", i + 1);
      zk->m_dX = xy[i][0], zk->m_dY = xy[i][1], zk->m_dLevel = 10;
      double top = zk->m_dLevel;
      for (int s = 0; s < 2; ++s) {
        auto* layer = new CKvGeoZuanKongDC;
        layer->m_nDiCengIndex = s;
        layer->m_dTop = top;
        layer->m_dBottom = top = s == 0 ? 4.0 : -6.0;
        zk->m_vecDC.push_back(layer);
      }
      p.m_vecZuanKong.push_back(zk);
    }
    p.m_vecJiChu = TwoFoundations();
  }
  /// Runs the dialog on the project with the script playing the user. \return its result.
  int Run(std::function<void(CDlgJiChuApply&, IModalDialog&)> script) {
    CDlgJiChuApply dlg(frame);
    dlg.m_pGeoInfo = g_pGeoInfo;
    ui.QueueDialog([&](IModalDialog& run) {
      EXPECT_EQ(CString("基础应用"), run.DialogCaption());
      script(dlg, run);
    });
    return static_cast<int>(dlg.DoModal());
  }
  /// A toolbar command as the toolbar sends it.
  static void Toolbar(CDlgJiChuApply& dlg, UINT id) { dlg.SendMessage(WM_COMMAND, id, 0); }
  static platformtest::ProbeUI Probe(CDlgJiChuApply& dlg, UINT id) {
    platformtest::ProbeUI probe;
    probe.m_nID = id;
    probe.DoUpdate(&dlg, TRUE);
    return probe;
  }
  /// A left click on the plan at a survey point.
  static void ClickPlan(CDlgJiChuApply& dlg, double x, double y) {
    const CPoint p = dlg.m_wndPlan.ModelToClient(x, y);
    dlg.m_wndPlan.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    dlg.m_wndPlan.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
  std::vector<std::vector<double>> ProjectFoundations() {
    std::vector<std::vector<double>> out;
    for (const CKv3DJiChu* f : g_pGeoInfo->m_vecJiChu) out.push_back({f->m_dX, f->m_dY, f->m_dZ});
    return out;
  }

  ShowDxfHook previousHook = nullptr;
  CStratomillData* built = nullptr;
};

TEST_F(FoundationApply, WorksOnCopiesWithTheOriginAddedAndCancelKeepsTheProject) {
  const auto before = ProjectFoundations();
  EXPECT_EQ(IDCANCEL, Run([](CDlgJiChuApply& dlg, IModalDialog& run) {
    ASSERT_EQ(2u, dlg.m_vecJiChu.size());
    EXPECT_NE(g_pGeoInfo->m_vecJiChu[0], dlg.m_vecJiChu[0]);
    EXPECT_EQ(0.25 + kOX, dlg.m_vecJiChu[0]->m_dX);
    EXPECT_EQ(-0.5 + kOY, dlg.m_vecJiChu[0]->m_dY);
    EXPECT_EQ(5.0, dlg.m_vecJiChu[0]->m_dZ);
    EXPECT_EQ(1, dlg.m_vecJiChu[1]->m_bRound);
    // The plan: black, no picking, the foundations with ids 1 and 2 over the boreholes' symbols.
    EXPECT_EQ(CDlgJiChuApply::kBlack, dlg.m_wndPlan.GetBackColor());
    EXPECT_EQ(0, dlg.m_wndPlan.GetPickMode());
    EXPECT_EQ(static_cast<DXF*>(dlg.m_pJiChuDxf), dlg.m_wndPlan.GetDxf());
    EXPECT_EQ(static_cast<DXF*>(dlg.m_pZKDxf), dlg.m_wndPlan.GetBackDxf());
    std::vector<int> ids;
    for (ACAD_ENTITY* e : dlg.m_pJiChuDxf->GetEntities()) ids.push_back(e->m_nGJIndex);
    EXPECT_EQ(std::vector<int>({1, 1, 1, 1, 2}), ids);
    EXPECT_EQ(1, dlg.m_wndPlan.HitTest(dlg.m_wndPlan.ModelToClient(1.25 + kOX, -0.5 + kOY)));

    // The sample grid: 35 foundations about the origin, circular in the lower-left 3 x 3, shown before OK.
    run.PressButton(IDC_JICHU_IMPORT);
    ASSERT_EQ(37u, dlg.m_vecJiChu.size());
    const CKv3DJiChu& first = *dlg.m_vecJiChu[2];
    EXPECT_EQ(-25.0 + kOX, first.m_dX);
    EXPECT_EQ(-25.0 + kOY, first.m_dY);
    EXPECT_EQ(38.0, first.m_dZ);
    EXPECT_EQ((std::vector<double>{1.5, 1.0}), Values(first.m_aryA));
    EXPECT_EQ((std::vector<double>{1.5, 1.0}), Values(first.m_aryB));
    EXPECT_EQ((std::vector<double>{0.5, 0.3}), Values(first.m_aryH));
    EXPECT_EQ(1, first.m_bRound);
    const CKv3DJiChu& last = *dlg.m_vecJiChu[36];
    EXPECT_EQ(-5.0 + kOX, last.m_dX);
    EXPECT_EQ(5.0 + kOY, last.m_dY);
    EXPECT_EQ(0, last.m_bRound);
    EXPECT_EQ(0, dlg.m_vecJiChu[2 + 3 * 7]->m_bRound);  // i = 3, j = 0
    EXPECT_EQ(1, dlg.m_vecJiChu[2 + 2 * 7 + 2]->m_bRound);  // i = 2, j = 2
    EXPECT_EQ(37, dlg.m_wndPlan.HitTest(dlg.m_wndPlan.ModelToClient(-5.0 + kOX + 0.5, 5.0 + kOY)));
    run.PressButton(IDC_JICHU_IMPORT);  // each press adds another grid
    EXPECT_EQ(72u, dlg.m_vecJiChu.size());
    run.PressButton(IDCANCEL);
  }));
  EXPECT_EQ(before, ProjectFoundations());
}

TEST_F(FoundationApply, ToolbarPickModesSwitchesAndTooltips) {
  Run([](CDlgJiChuApply& dlg, IModalDialog& run) {
    struct Case {
      UINT id;
      int mode;
    } cases[] = {{ID_JICHU_PICK_POINT, 1}, {ID_JICHU_PICK_RECT, 2}, {ID_JICHU_PICK_POLYGON, 4}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      Toolbar(dlg, c.id);
      EXPECT_EQ(c.mode, dlg.m_wndPlan.GetPickMode());
      for (const Case& other : cases) EXPECT_EQ(other.id == c.id ? 1 : 0, Probe(dlg, other.id).checked);
      Toolbar(dlg, c.id);  // the same button again: no picking
      EXPECT_EQ(0, dlg.m_wndPlan.GetPickMode());
      EXPECT_EQ(0, Probe(dlg, c.id).checked);
    }
    Toolbar(dlg, ID_JICHU_PICK_RECT);
    Toolbar(dlg, ID_JICHU_PICK_POLYGON);  // another mode replaces the first
    EXPECT_EQ(4, dlg.m_wndPlan.GetPickMode());
    // The toolbar docked at the top shows the pressed states on the dialog's idle update.
    ASSERT_NE(nullptr, dlg.m_pToolbar);
    EXPECT_EQ(CDlgJiChuApply::kToolbarPosition, dlg.m_nPosition);
    dlg.SendMessage(WM_KICKIDLE, 0, 0);
    auto pressed = [&](UINT id) {
      return (dlg.m_pToolbar->GetButtonStyle(dlg.m_pToolbar->CommandToIndex(id)) & TBBS_CHECKED) != 0;
    };
    EXPECT_TRUE(pressed(ID_JICHU_PICK_POLYGON));
    EXPECT_FALSE(pressed(ID_JICHU_PICK_RECT));
    EXPECT_EQ(9, dlg.m_pToolbar->GetCount());

    Toolbar(dlg, ID_JICHU_ZHUZHUANG);
    EXPECT_EQ(1, dlg.m_wndPlan.m_bZhuZhuangTu);
    EXPECT_EQ(1, Probe(dlg, ID_JICHU_ZHUZHUANG).checked);
    // Its cursor over the plan while the switch is on.
    const HCURSOR chart = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_JICHU_ZHUZHUANG_CURSOR));
    ASSERT_NE(nullptr, chart);
    dlg.m_wndPlan.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(chart, ::GetCursor());
    EXPECT_EQ(TRUE, dlg.m_wndPlan.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.m_wndPlan.GetSafeHwnd()),
                                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(chart, ::GetCursor());
    Toolbar(dlg, ID_JICHU_ZHUZHUANG);
    EXPECT_EQ(0, dlg.m_wndPlan.m_bZhuZhuangTu);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    dlg.m_wndPlan.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_NE(chart, ::GetCursor());

    Toolbar(dlg, ID_JICHU_BACKCOLOR);
    EXPECT_EQ(RGB(255, 255, 254), dlg.m_wndPlan.GetBackColor());
    Toolbar(dlg, ID_JICHU_BACKCOLOR);
    EXPECT_EQ(RGB(0, 0, 0), dlg.m_wndPlan.GetBackColor());
    dlg.m_wndPlan.SetBackColor(RGB(0, 0, 255));
    Toolbar(dlg, ID_JICHU_BACKCOLOR);
    EXPECT_EQ(RGB(0, 0, 0), dlg.m_wndPlan.GetBackColor());
    EXPECT_EQ(1, Probe(dlg, ID_JICHU_BACKCOLOR).enabled);

    // Tooltips as the docked toolbar asks for them when the mouse comes over a button.
    CSmartToolbar& bar = *dlg.m_pToolbar;
    for (auto [id, text] : std::vector<std::pair<UINT, const char*>>{{ID_JICHU_PICK_POINT, "点选"},
                                                                     {ID_JICHU_PICK_RECT, "矩形框选"},
                                                                     {ID_JICHU_PICK_POLYGON, "多边形框选"},
                                                                     {ID_JICHU_ZHUZHUANG, ""},
                                                                     {ID_JICHU_YEHUA_CHAZHI, ""},
                                                                     {ID_JICHU_BACKCOLOR, ""}}) {
      CRect rc;
      bar.GetItemRect(bar.CommandToIndex(id), &rc);
      bar.AskToolTip(rc.CenterPoint());
      const wxString tip = static_cast<wxAuiToolBar*>(bar.GetPeer())->GetToolShortHelp(platform::ui::ToWxId(id));
      EXPECT_STREQ(text, platform::ui::FromWx(tip)) << id;
    }
    run.PressButton(IDCANCEL);
  });
}

TEST_F(FoundationApply, LiquefactionBackgroundsAreExclusiveAndMadeOnce) {
  Run([](CDlgJiChuApply& dlg, IModalDialog& run) {
    Toolbar(dlg, ID_JICHU_YEHUA);
    EXPECT_EQ(1, dlg.m_bYeHua);
    ASSERT_NE(nullptr, dlg.m_pYeHuaDxf);
    EXPECT_EQ(nullptr, dlg.m_pYeHuaChaZhiDxf);
    EXPECT_EQ(static_cast<DXF*>(dlg.m_pYeHuaDxf), dlg.m_wndPlan.GetBackDxf());
    EXPECT_EQ(1, Probe(dlg, ID_JICHU_YEHUA).checked);
    // The interpolated map while the other is on: it is shown and the other switch goes off.
    Toolbar(dlg, ID_JICHU_YEHUA_CHAZHI);
    EXPECT_EQ(1, dlg.m_bYeHuaChaZhi);
    EXPECT_EQ(0, dlg.m_bYeHua);
    EXPECT_EQ(0, Probe(dlg, ID_JICHU_YEHUA).checked);
    EXPECT_EQ(1, Probe(dlg, ID_JICHU_YEHUA_CHAZHI).checked);
    ASSERT_NE(nullptr, dlg.m_pYeHuaChaZhiDxf);
    EXPECT_EQ(static_cast<DXF*>(dlg.m_pYeHuaChaZhiDxf), dlg.m_wndPlan.GetBackDxf());
    const CBase_SGT* chaZhi = dlg.m_pYeHuaChaZhiDxf;
    const CBase_SGT* yeHua = dlg.m_pYeHuaDxf;
    Toolbar(dlg, ID_JICHU_YEHUA);
    EXPECT_EQ(0, dlg.m_bYeHuaChaZhi);
    EXPECT_EQ(static_cast<DXF*>(dlg.m_pYeHuaDxf), dlg.m_wndPlan.GetBackDxf());
    Toolbar(dlg, ID_JICHU_YEHUA);  // both off: the borehole symbols
    EXPECT_EQ(static_cast<DXF*>(dlg.m_pZKDxf), dlg.m_wndPlan.GetBackDxf());
    Toolbar(dlg, ID_JICHU_YEHUA_CHAZHI);
    EXPECT_EQ(chaZhi, dlg.m_pYeHuaChaZhiDxf);  // made once per run
    EXPECT_EQ(yeHua, dlg.m_pYeHuaDxf);
    // Every background entity has id 1 and is never picked.
    for (ACAD_ENTITY* e : dlg.m_pZKDxf->GetEntities()) EXPECT_EQ(1, e->m_nGJIndex);
    EXPECT_GT(dlg.m_pZKDxf->GetEntityCount(), 0);
    run.PressButton(IDCANCEL);
  });
}

TEST_F(FoundationApply, ColumnChartClickShowsTheSketchWithTheFoundationThere) {
  Run([&](CDlgJiChuApply& dlg, IModalDialog& run) {
    // A click while the switch is off shows nothing.
    ClickPlan(dlg, 0.25 + kOX, -0.5 + kOY);
    EXPECT_EQ(0, g_shown.count);
    // Outside every foundation: the column sketch alone, then the switch is off.
    Toolbar(dlg, ID_JICHU_ZHUZHUANG);
    ClickPlan(dlg, 30.0 + kOX, 30.0 + kOY);
    ASSERT_EQ(1, g_shown.count);
    EXPECT_EQ(0, dlg.m_wndPlan.m_bZhuZhuangTu);
    const int sketchOnly = g_shown.entities;
    EXPECT_GT(g_shown.minX, -3.0);
    // Inside the square foundation: its elevation stands at x -5 beside the column; its x is kept.
    Toolbar(dlg, ID_JICHU_ZHUZHUANG);
    ClickPlan(dlg, 0.9 + kOX, 0.1 + kOY);
    ASSERT_EQ(2, g_shown.count);
    EXPECT_EQ(sketchOnly + 4, g_shown.entities);
    EXPECT_NEAR(-6.0, g_shown.minX, 1e-6);
    EXPECT_EQ(0.25 + kOX, dlg.m_vecJiChu[0]->m_dX);
    // Without any borehole nothing is shown and the switch goes off.
    std::vector<CKvGeoZuanKong*> holes;
    holes.swap(g_pGeoInfo->m_vecZuanKong);
    Toolbar(dlg, ID_JICHU_ZHUZHUANG);
    ClickPlan(dlg, 0.9 + kOX, 0.1 + kOY);
    holes.swap(g_pGeoInfo->m_vecZuanKong);
    EXPECT_EQ(2, g_shown.count);
    EXPECT_EQ(0, dlg.m_wndPlan.m_bZhuZhuangTu);
    run.PressButton(IDCANCEL);
  });
}

TEST_F(FoundationApply, FoundationAtAPointFirstInListOrder) {
  CKv3DJiChu square;  // 2 x 1 about (10, 20)
  square.m_dX = 10, square.m_dY = 20, square.m_aryA[0] = 2.0, square.m_aryB[0] = 1.0;
  CKv3DJiChu round;  // diameter 4 about (11, 20)
  round.m_dX = 11, round.m_dY = 20, round.m_bRound = 1, round.m_aryA[0] = 4.0;
  struct Case {
    double x, y;
    bool inSquare, inRound;
  } cases[] = {{10, 20, true, true},      {11, 20.5, true, true},  {9.5, 19.5, true, true},
               {9, 20, true, false},      // the rectangle's edge counts, the circle's rim does not
               {11.01, 20, false, true},  {12.9, 20, false, true}, {13, 20, false, false},
               {8.99, 20, false, false},  {10, 20.51, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.inSquare, CDlgJiChuApply::JiChuContains(square, c.x, c.y)) << c.x << " " << c.y;
    EXPECT_EQ(c.inRound, CDlgJiChuApply::JiChuContains(round, c.x, c.y)) << c.x << " " << c.y;
  }
  CKv3DJiChu empty;
  empty.m_aryA.RemoveAll(), empty.m_aryB.RemoveAll(), empty.m_aryH.RemoveAll();
  EXPECT_FALSE(CDlgJiChuApply::JiChuContains(empty, 0, 0));
  CDlgJiChuApply dlg;
  dlg.m_vecJiChu = {new CKv3DJiChu(round), new CKv3DJiChu(square)};
  EXPECT_EQ(dlg.m_vecJiChu[0], dlg.FindJiChuAt(10, 20));  // in both: the first
  EXPECT_EQ(nullptr, dlg.FindJiChuAt(13, 20));
}

TEST_F(FoundationApply, SizeAndElevationEditsKeepCentresAndElevations) {
  Run([&](CDlgJiChuApply& dlg, IModalDialog& run) {
    // Without a selection neither button opens anything.
    run.PressButton(IDC_JICHU_SIZE);
    run.PressButton(IDC_JICHU_DEPTH);
    run.PressButton(IDC_JICHU_TREATMENT);
    EXPECT_EQ(0u, ui.PendingDialogs());

    Toolbar(dlg, ID_JICHU_PICK_POINT);
    dlg.m_wndPlan.SelectID(2);
    dlg.m_wndPlan.SelectID(1);
    ui.QueueDialog([](IModalDialog& model) {
      auto& m = dynamic_cast<CDlgJiChuModel&>(*model.DialogWindow());
      EXPECT_EQ(1, m.m_pJiChu->m_bRound);  // a copy of the first selected
      EXPECT_EQ(3.0, m.m_pJiChu->m_aryA[0]);
      model.PressButton(IDC_JICHU_ADD_STEP);
      m.m_wndStepTable.EditCell(1, 1, "1.2");
      model.PressButton(IDOK);
    });
    run.PressButton(IDC_JICHU_SIZE);
    EXPECT_EQ(0, dlg.m_wndPlan.GetSelectCount());
    EXPECT_EQ(0, dlg.m_wndPlan.GetPickMode());
    for (size_t i = 0; i < 2; ++i) {
      const CKv3DJiChu& f = *dlg.m_vecJiChu[i];
      EXPECT_EQ(1, f.m_bRound);
      EXPECT_EQ((std::vector<double>{3.0, 1.2}), Values(f.m_aryA));
      EXPECT_EQ((std::vector<double>{0.6, 0.6}), Values(f.m_aryH));
    }
    EXPECT_EQ(0.25 + kOX, dlg.m_vecJiChu[0]->m_dX);
    EXPECT_EQ(-0.5 + kOY, dlg.m_vecJiChu[0]->m_dY);
    EXPECT_EQ(5.0, dlg.m_vecJiChu[0]->m_dZ);
    EXPECT_EQ(10.0 + kOX, dlg.m_vecJiChu[1]->m_dX);
    EXPECT_EQ(4.0, dlg.m_vecJiChu[1]->m_dZ);
    // The plan shows the new shapes: two circles each.
    EXPECT_EQ(4, dlg.m_pJiChuDxf->GetEntityCount());

    // Cancel in the model dialog changes nothing and still ends the selection.
    dlg.m_wndPlan.SelectID(1);
    ui.QueueDialog([](IModalDialog& model) {
      model.PressButton(IDC_JICHU_SHAPE);
      model.PressButton(IDCANCEL);
    });
    run.PressButton(IDC_JICHU_SIZE);
    EXPECT_EQ(1, dlg.m_vecJiChu[0]->m_bRound);
    EXPECT_EQ(0, dlg.m_wndPlan.GetSelectCount());

    // The bottom elevation of the selected foundation only, entered in the input table.
    dlg.m_wndPlan.SelectID(2);
    ui.QueueDialog([](IModalDialog& input) {
      EXPECT_EQ(CString("基础底面标高"), input.DialogCaption());
      CWnd* field = input.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID);
      CString text;
      field->GetWindowText(text);
      EXPECT_EQ(CString("4.00"), text);
      field->SetWindowText("-2.75");
      input.PressButton(IDOK);
    });
    run.PressButton(IDC_JICHU_DEPTH);
    EXPECT_EQ(-2.75, dlg.m_vecJiChu[1]->m_dZ);
    EXPECT_EQ(5.0, dlg.m_vecJiChu[0]->m_dZ);
    EXPECT_EQ(10.0 + kOX, dlg.m_vecJiChu[1]->m_dX);
    EXPECT_EQ(0, dlg.m_wndPlan.GetSelectCount());
    run.PressButton(IDCANCEL);
  });
}

TEST_F(FoundationApply, BottomButtonsLaidOutWideAndNarrow) {
  Run([](CDlgJiChuApply& dlg, IModalDialog& run) {
    const UINT ids[] = {IDC_JICHU_IMPORT, IDC_JICHU_SIZE, IDC_JICHU_DEPTH, IDC_JICHU_TREATMENT, IDOK, IDCANCEL};
    struct Case {
      int w, h, width, gap;
    } cases[] = {{1000, 500, 128, 46}, {793, 400, 128, 5}, {792, 400, 132, 0}, {700, 400, 116, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.w);
      dlg.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.w, c.h));
      CRect plan;
      dlg.m_wndPlan.GetWindowRect(&plan);
      dlg.ScreenToClient(&plan);
      EXPECT_EQ(CRect(0, 26, c.w, 26 + c.h - 71), plan);
      for (int i = 0; i < 6; ++i) {
        CRect r;
        dlg.GetDlgItem(static_cast<int>(ids[i]))->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        EXPECT_EQ(2 + i * (c.width + c.gap), r.left) << i;
        EXPECT_EQ(c.width, r.Width()) << i;
        EXPECT_EQ(c.h - 10, r.bottom) << i;
      }
    }
    run.PressButton(IDCANCEL);
  });
}

TEST_F(FoundationApply, FrameCommandReplacesTheListOnOkAndKeepsItOnCancel) {
  EXPECT_FALSE(Enabled(ID_FOUNDATIONS));  // no built model shown
  ShowBuiltModel();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Enabled(ID_FOUNDATIONS));
  CStratomillData* before = g_pGeoInfo->m_pJiChuData;
  const auto kept = ProjectFoundations();
  // The camera is fitted to the scene after the dialog whatever its result: it looks at the model (a block
  // of 80 x 80 x 20) again after being turned far away.
  auto moveCamera = [&] { view->GetCamera()->m_vLookAt = OldType::CGeoVector(1e5, -1e5, 1e4); };
  auto expectFitted = [&] {
    const OldType::CGeoVector& look = view->GetCamera()->m_vLookAt;
    EXPECT_LT(std::fabs(look.x) + std::fabs(look.y) + std::fabs(look.z), 200.0);
  };
  moveCamera();
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(static_cast<UINT>(IDD_JICHU_APPLY), run.DialogTemplateId());
    run.PressButton(IDC_JICHU_IMPORT);
    run.PressButton(IDCANCEL);
  });
  Command(ID_FOUNDATIONS);
  EXPECT_EQ(0u, ui.PendingDialogs());
  EXPECT_EQ(kept, ProjectFoundations());
  EXPECT_EQ(before, g_pGeoInfo->m_pJiChuData);
  expectFitted();
  moveCamera();

  // The list is the dialog's: the two foundations and those imported. (The first one's address proves
  // nothing: its copy may be made where the old one was freed.)
  ui.QueueDialog([](IModalDialog& run) {
    run.PressButton(IDC_JICHU_IMPORT);
    run.PressButton(IDOK);
  });
  Command(ID_FOUNDATIONS);
  ASSERT_EQ(37u, g_pGeoInfo->m_vecJiChu.size());
  std::vector<double> expected = kept[0];
  EXPECT_EQ(expected, ProjectFoundations()[0]);  // survey coordinates back to model ones exactly
  EXPECT_EQ((std::vector<double>{-25.0, -25.0, 38.0}), ProjectFoundations()[2]);
  ASSERT_NE(nullptr, g_pGeoInfo->m_pJiChuData);
  EXPECT_NE(before, g_pGeoInfo->m_pJiChuData);
  expectFitted();
}

}  // namespace
