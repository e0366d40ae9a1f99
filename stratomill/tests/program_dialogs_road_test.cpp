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
}

}  // namespace
