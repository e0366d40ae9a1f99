// The example survey project in the client edition with the foundation subtraction switched on ("JCSUB"),
// through the main window's dialogs under the toolkit (xvfb-run): a presumed borehole placed on the plan,
// the linking rule and the model options edited, the strata linked (the new borehole among them) and the
// model built, foundations laid out, and a vertical cut whose strata lose what the foundations take.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "frame_fixture.h"
#include "stratomill/foundation_apply_dialog.h"
#include "stratomill/model_option_dialogs.h"
#include "stratomill/presumed_boreholes_dialog.h"
#include "stratomill/workspace_bar.h"
#include "widgetry/easy_bmp_sel.h"
#include "widgetry/easy_input.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using platform::IModalDialog;

double StrataVolume(CStratomillData& model) {
  double v = 0.0;
  for (const CGjDiCeng3D* s : roadtest::Solids(model)) v += roadtest::Volume(*s);
  return v;
}

/// The foundation bodies of the model and their volume.
double FoundationVolume(CStratomillData& model, int& bodies) {
  model.FormGjAry(kTypeJiChu3D);
  bodies = model.m_aryGouJian[kTypeJiChu3D].GetSize();
  double v = 0.0;
  for (int i = 0; i < bodies; ++i)
    if (auto* body = dynamic_cast<CGjDiCeng3D*>(model.m_aryGouJian[kTypeJiChu3D][i])) v += roadtest::Volume(*body);
  return v;
}

class ProgramDialogsRoad : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    savedJCSUB = g_bJCSUB;
    g_bJCSUB = 1;
  }
  void TearDown() override {
    FrameTest::TearDown();
    g_bJCSUB = savedJCSUB;
  }

  /// 35838: borehole 0 copied to the survey point (x, y) under `name`.
  void PlacePresumedBorehole(double x, double y, const char* name) {
    ui.QueueDialog([&](IModalDialog& run) {
      auto* dlg = dynamic_cast<CDlgTuiDingZK*>(run.DialogWindow());
      ASSERT_NE(dlg, nullptr);
      dlg->m_wndPlan.ClearSelect();
      dlg->m_wndPlan.SelectID(1);
      dlg->SendMessage(WM_KVDXFWND_NOTIFY, KVDXFWND_SELCHANGE, 0);
      run.PressButton(IDOK);  // "复制选中钻孔"
      run.PressButton(CDlgTuiDingZK::IDC_PLACE);
      ui.QueueDialog([&](IModalDialog& input) {
        input.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID)->SetWindowText(name);
        input.PressButton(IDOK);
      });
      const CPoint pixel = dlg->m_wndPlan.ModelToClient(x, y);
      dlg->SendMessage(WM_KVDXFWND_NOTIFY, KVDXFWND_LBUTTON, MAKELPARAM(pixel.x, pixel.y));
      run.PressButton(IDCANCEL);  // "确定"
    });
    Command(ID_PRESUMED_ZK);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }

  /// 35823: the pinch-out distance ratio typed and the level pinch-out line picked.
  void EditLinkingRule(const char* ratio, int picture) {
    ui.QueueDialog([&](IModalDialog& run) {
      auto* dlg = dynamic_cast<CDlgLianCengRule*>(run.DialogWindow());
      ASSERT_NE(dlg, nullptr);
      ASSERT_NE(dlg->m_pInput, nullptr);
      CWnd* edit = dlg->m_pInput->GetDlgItem(CEasyTableWnd::kFirstCtrlID);
      ASSERT_NE(edit, nullptr);
      edit->SetWindowText(ratio);
      dlg->m_pInput->SendMessage(WM_COMMAND, MAKEWPARAM(CEasyTableWnd::kFirstCtrlID, EN_KILLFOCUS),
                                 reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
      const CPoint centre = dlg->m_BmpSel.GetItemRect(picture).CenterPoint();
      dlg->m_BmpSel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    Command(ID_LINKING_RULE);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }

  /// 35786: the interpolation density typed.
  void EditModelOptions(const char* density) {
    ui.QueueDialog([&](IModalDialog& run) {
      run.DialogWindow()->SetDlgItemText(IDC_MO_DENSITY, density);
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    Command(ID_MODEL_OPTIONS);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }

  /// 35850: the sample grid laid out, all of it picked by a rectangle and set to the bottom elevation typed.
  void LayOutFoundations(const char* elevation) {
    ui.QueueDialog([&](IModalDialog& run) {
      auto* dlg = dynamic_cast<CDlgJiChuApply*>(run.DialogWindow());
      ASSERT_NE(dlg, nullptr);
      run.PressButton(IDC_JICHU_IMPORT);
      ASSERT_EQ(dlg->m_vecJiChu.size(), 35u);
      dlg->OnToolbarCommand(ID_JICHU_PICK_RECT);
      ASSERT_EQ(dlg->m_wndPlan.GetPickMode(), 2);
      CRect client;
      dlg->m_wndPlan.GetClientRect(&client);
      dlg->m_wndPlan.PickRect(client, false, false);
      ASSERT_EQ(dlg->m_wndPlan.GetSelectCount(), 35);
      ui.QueueDialog([&](IModalDialog& input) {
        EXPECT_EQ(input.DialogCaption(), CString("基础底面标高"));
        input.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID)->SetWindowText(elevation);
        input.PressButton(IDOK);
      });
      run.PressButton(IDC_JICHU_DEPTH);
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    Command(ID_FOUNDATIONS);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }

  int savedJCSUB = 0;
};

TEST_F(ProgramDialogsRoad, PresumedBoreholeRuleOptionsFoundationsAndCut) {
  frametest::Start start;
  start.edition = 1;
  start.menu = IDR_MENU_CLIENT;
  start.source = EXAMPLE_SURVEY_DB;
  start.project = 1;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  const auto& zk = g_pGeoInfo->m_vecZuanKong;
  const size_t survey = zk.size();
  ASSERT_GE(survey, 3u);

  // A presumed borehole amid the first three survey boreholes.
  double x = g_pGeoInfo->m_dX0, y = g_pGeoInfo->m_dY0;
  for (size_t i = 0; i < 3; ++i) {
    x += zk[i]->m_dX / 3.0;
    y += zk[i]->m_dY / 3.0;
  }
  PlacePresumedBorehole(x, y, "TD-1");
  ASSERT_EQ(zk.size(), survey + 1);
  EXPECT_EQ(zk.back()->m_strName, CString("TD-1"));
  EXPECT_NEAR(zk.back()->m_dX + g_pGeoInfo->m_dX0, x, 1.0);
  EXPECT_NEAR(zk.back()->m_dY + g_pGeoInfo->m_dY0, y, 1.0);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);

  EditLinkingRule("0.25", 3);
  EXPECT_EQ(g_pGeoInfo->m_cLianCengRule.m_dPinchRatio, static_cast<double>(0.25f));
  EXPECT_EQ(g_pGeoInfo->m_cLianCengRule.m_nPinchMode, 3);
  EditModelOptions("80");
  EXPECT_EQ(g_pGeoInfo->m_nChaZhiDensity, 80);

  // Linked with the presumed borehole, then built.
  ui.QueueAnswer(IDNO);  // no review of the triangles
  Command(ID_AUTO_LINKING);
  ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
  bool linked = false;
  for (const tagGeoTriZK* t : g_pGeoInfo->m_vecTriZK)
    for (int k : t->nZK) linked = linked || k == static_cast<int>(survey);
  EXPECT_TRUE(linked);
  Command(ID_BUILD_MODEL);
  ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  tagGeoModelNode* node = g_pGeoInfo->m_ModelTree.begin()->data;
  CStratomillData& model = *node->m_pData;
  const double whole = StrataVolume(model);
  ASSERT_GT(whole, 0.0);

  // Foundations below the lowest collar, within the strata, around the plan origin.
  CWorkspaceBar* bar = view->WorkspaceBar();
  bar->SelectModelNode(node);
  frame->ShowModel(&model);
  ASSERT_TRUE(Enabled(ID_FOUNDATIONS));
  LayOutFoundations("17.00");
  const auto& jichu = g_pGeoInfo->m_vecJiChu;
  ASSERT_EQ(jichu.size(), 35u);
  for (const CKv3DJiChu* f : jichu) {
    EXPECT_EQ(f->m_dZ, 17.0);
    EXPECT_GE(f->m_dX, -25.0 - 1e-6);
    EXPECT_LE(f->m_dX, -5.0 + 1e-6);
  }
  ASSERT_NE(g_pGeoInfo->m_pJiChuData, nullptr);
  int bodies = 0;
  const double foundations = FoundationVolume(*g_pGeoInfo->m_pJiChuData, bodies);
  EXPECT_EQ(bodies, 35);
  ASSERT_GT(foundations, 0.0);

  // The vertical cut from the menu, carried out with the right button: the strata of the two parts lack
  // exactly the foundations, which are split into the parts themselves.
  bar->SelectModelNode(node);
  frame->ShowModel(&model);
  view->OnZoomAll();
  ASSERT_TRUE(Enabled(ID_CUT_VERTICAL));
  Command(ID_CUT_VERTICAL);
  ASSERT_EQ(view->m_nOperation, 1);
  ui.QueueAnswer(IDYES);
  view->OnRButtonDown(0, CPoint(10, 10));
  EXPECT_EQ(view->m_nOperation, 0);
  ASSERT_NE(node->m_itNode->firstChild, nullptr);
  ASSERT_NE(node->m_itNode->firstChild->next, nullptr);
  EXPECT_EQ(g_pGeoInfo->m_nFailedCutBooleans, 0);
  double parts = 0.0, partFoundations = 0.0;
  int partBodies = 0;
  for (auto* part = node->m_itNode->firstChild; part != nullptr; part = part->next) {
    parts += StrataVolume(*part->data->m_pData);
    int n = 0;
    partFoundations += FoundationVolume(*part->data->m_pData, n);
    partBodies += n;
  }
  EXPECT_NEAR(whole - parts, foundations, 0.01 * foundations);  // one foundation is about 3% of them
  EXPECT_GE(partBodies, 35);
  EXPECT_NEAR(partFoundations, foundations, 1e-3 * foundations);
}

}  // namespace
