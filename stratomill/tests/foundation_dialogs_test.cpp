// The foundation dialogs under the toolkit (xvfb-run), driven through the scripted provider: the foundation
// model dialog's step table and drawings, its step limits, shape toggle and 3D view.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "partbench/stepped_foundation.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/dlg_show_dxf3d.h"
#include "scenecore/view/dxf_painter_option.h"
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
    platform::ui::PumpMessages(20);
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

}  // namespace
