// The model options and linking rule dialogs as the view's command 35786 and the frame's command 35823 run
// them on the project, played through the scripted provider; a density at the model build's bound saved and
// read back.

#include "stratomill/model_option_dialogs.h"

#include <cmath>

#include "boreframe/data/geo_settings.h"
#include "platform/core/encoding.h"
#include "platform/ui/controls.h"
#include "stratomill/model_file.h"
#include "stratomill/tests/frame_fixture.h"

namespace {

using frametest::FrameTest;
using platform::IModalDialog;

CButton* Check(IModalDialog& run, int id) { return static_cast<CButton*>(run.DialogWindow()->GetDlgItem(id)); }
CComboBox* Methods(IModalDialog& run) {
  return static_cast<CComboBox*>(run.DialogWindow()->GetDlgItem(IDC_MO_METHOD));
}
void ChooseMethod(IModalDialog& run, int index) {
  Methods(run)->SetCurSel(index);
  run.DialogWindow()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MO_METHOD, CBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(Methods(run)->GetSafeHwnd()));
}
bool IsEnabled(IModalDialog& run, int id) { return run.DialogWindow()->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

class ModelOptionTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Open();
    g_pGeoInfo->m_bChaZhi = 1;
    g_pGeoInfo->m_nChaZhiMethod = 1;
    g_pGeoInfo->m_nChaZhiDensity = 120;
    g_pGeoInfo->m_bAddTerrain = 0;
    g_pGeoInfo->m_bShuiWei = 1;
  }
  void ExpectProjectOptions(int chaZhi, int method, int density, int terrain, int shuiWei) {
    EXPECT_EQ(chaZhi, g_pGeoInfo->m_bChaZhi);
    EXPECT_EQ(method, g_pGeoInfo->m_nChaZhiMethod);
    EXPECT_EQ(density, g_pGeoInfo->m_nChaZhiDensity);
    EXPECT_EQ(terrain, g_pGeoInfo->m_bAddTerrain);
    EXPECT_EQ(shuiWei, g_pGeoInfo->m_bShuiWei);
  }
};

TEST_F(ModelOptionTest, OpensOnTheProjectsOptionsAndOkStoresAllFive) {
  EXPECT_TRUE(Enabled(ID_MODEL_OPTIONS));
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(IDD_MODEL_OPTION, static_cast<int>(run.DialogTemplateId()));
    EXPECT_EQ(CString("模型生成选项"), run.DialogCaption());
    ASSERT_EQ(3, Methods(run)->GetCount());
    const char* texts[] = {"样条函数法", "径向基函数法", "与距离成反比的加权法"};
    for (int i = 0; i < 3; ++i) {
      CString text;
      Methods(run)->GetLBText(i, text);
      EXPECT_EQ(CString(texts[i]), text);
    }
    EXPECT_EQ(1, Methods(run)->GetCurSel());
    EXPECT_EQ(BST_CHECKED, Check(run, IDC_MO_CHAZHI)->GetCheck());
    EXPECT_EQ(BST_UNCHECKED, Check(run, IDC_MO_TERRAIN)->GetCheck());
    EXPECT_EQ(BST_CHECKED, Check(run, IDC_MO_SHUIWEI)->GetCheck());
    CString density;
    run.DialogWindow()->GetDlgItemText(IDC_MO_DENSITY, density);
    EXPECT_EQ(CString("120"), density);
    EXPECT_TRUE(IsEnabled(run, IDC_MO_METHOD));
    EXPECT_TRUE(IsEnabled(run, IDC_MO_DENSITY));
    ChooseMethod(run, 2);
    run.DialogWindow()->SetDlgItemText(IDC_MO_DENSITY, "250");
    run.PressButton(IDC_MO_TERRAIN);
    run.PressButton(IDC_MO_SHUIWEI);
    run.PressButton(IDOK);
    EXPECT_TRUE(run.IsEnded());
    EXPECT_EQ(IDOK, run.Result());
  });
  Command(ID_MODEL_OPTIONS);
  EXPECT_EQ(0u, ui.PendingDialogs());
  ExpectProjectOptions(1, 2, 250, 1, 0);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ModelOptionTest, DensityOfZeroOrBelowIsRefusedAndTheDialogStaysOpen) {
  ui.QueueDialog([this](IModalDialog& run) {
    for (const char* density : {"0", "-5", "-2147483648"}) {
      run.DialogWindow()->SetDlgItemText(IDC_MO_DENSITY, density);
      ChooseMethod(run, 0);
      run.PressButton(IDOK);
      EXPECT_FALSE(run.IsEnded()) << density;
      ASSERT_FALSE(ui.Boxes().empty());
      EXPECT_EQ(CString("插值密度不能为0!"), ui.Boxes().back().text);
    }
    EXPECT_EQ(3u, ui.Boxes().size());
    run.PressButton(IDCANCEL);
  });
  Command(ID_MODEL_OPTIONS);
  ExpectProjectOptions(1, 1, 120, 0, 1);
}

// The density is what a model build takes: one past the build's bound is refused at entry, saying the bound
// as the other message says its limit, and the bound itself is taken, saved and read back.
TEST_F(ModelOptionTest, DensityBeyondTheBuildsBoundIsRefusedAndTheBoundIsSavedAndRead) {
  ASSERT_EQ(CKvGeoInfoBase::kMaxChaZhiDensity, 10000);
  ui.QueueDialog([this](IModalDialog& run) {
    for (const char* density : {"10001", "100000", "1000000000", "2147483647"}) {
      run.DialogWindow()->SetDlgItemText(IDC_MO_DENSITY, density);
      run.PressButton(IDOK);
      EXPECT_FALSE(run.IsEnded()) << density;
      ASSERT_FALSE(ui.Boxes().empty());
      EXPECT_EQ(CString("插值密度不能大于10000!"), ui.Boxes().back().text);
    }
    EXPECT_EQ(4u, ui.Boxes().size());
    run.DialogWindow()->SetDlgItemText(IDC_MO_DENSITY, "10000");
    run.PressButton(IDOK);
    EXPECT_EQ(IDOK, run.Result());
  });
  Command(ID_MODEL_OPTIONS);
  ExpectProjectOptions(1, 1, 10000, 0, 1);
  const CString path = platform::PathFromNative((folder / "density.g3d").c_str());
  ASSERT_EQ(1, stratomill::SaveModelFile(*g_pGeoInfo, path));
  CAppGeoInfo read;
  ASSERT_EQ(1, stratomill::ReadModelFile(read, path));
  EXPECT_EQ(10000, read.m_nChaZhiDensity);
  EXPECT_EQ(4u, ui.Boxes().size());
}

TEST_F(ModelOptionTest, SwitchingInterpolationOffDisablesMethodAndDensityButBothAreStillStored) {
  g_pGeoInfo->m_bChaZhi = 0;
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_FALSE(IsEnabled(run, IDC_MO_METHOD));
    EXPECT_FALSE(IsEnabled(run, IDC_MO_DENSITY));
    run.PressButton(IDC_MO_CHAZHI);  // on: the two come alive
    EXPECT_TRUE(IsEnabled(run, IDC_MO_METHOD));
    EXPECT_TRUE(IsEnabled(run, IDC_MO_DENSITY));
    ChooseMethod(run, 0);
    run.DialogWindow()->SetDlgItemText(IDC_MO_DENSITY, "300");
    run.PressButton(IDC_MO_CHAZHI);  // off again
    EXPECT_FALSE(IsEnabled(run, IDC_MO_METHOD));
    EXPECT_FALSE(IsEnabled(run, IDC_MO_DENSITY));
    run.PressButton(IDOK);
    EXPECT_EQ(IDOK, run.Result());
  });
  Command(ID_MODEL_OPTIONS);
  ExpectProjectOptions(0, 0, 300, 0, 1);
}

TEST_F(ModelOptionTest, CancelAndUnreadableDensityChangeNothing) {
  ui.QueueDialog([](IModalDialog& run) {
    run.PressButton(IDC_MO_CHAZHI);
    run.PressButton(IDC_MO_TERRAIN);
    run.PressButton(IDC_MO_SHUIWEI);
    run.DialogWindow()->SetDlgItemText(IDC_MO_DENSITY, "500");
    run.PressButton(IDCANCEL);
    EXPECT_EQ(IDCANCEL, run.Result());
  });
  Command(ID_MODEL_OPTIONS);
  ExpectProjectOptions(1, 1, 120, 0, 1);
  // A density that is no whole number is reported by the reading and keeps the dialog open.
  ui.QueueDialog([this](IModalDialog& run) {
    run.DialogWindow()->SetDlgItemText(IDC_MO_DENSITY, "12a");
    run.PressButton(IDOK);
    EXPECT_FALSE(run.IsEnded());
    EXPECT_EQ(1u, ui.Boxes().size());
    run.Close();
  });
  Command(ID_MODEL_OPTIONS);
  ExpectProjectOptions(1, 1, 120, 0, 1);
}

TEST_F(ModelOptionTest, NeedsAProject) {
  CAppGeoInfo* project = g_pGeoInfo;
  g_pGeoInfo = nullptr;
  EXPECT_FALSE(Enabled(ID_MODEL_OPTIONS));
  Command(ID_MODEL_OPTIONS);  // nothing shown
  EXPECT_TRUE(ui.Events().empty());
  g_pGeoInfo = project;
}

// ---- Linking rule ---------------------------------------------------------------------------------------------

class LinkingRuleTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Open();
    CKvGeoAutoLianCengRule& rule = g_pGeoInfo->m_cLianCengRule;
    rule.m_nPinchMode = 2;
    rule.m_dPinchRatio = 0.3;
    rule.m_dMinAngle = 7.7;
    rule.m_bFollowTop = 1;
    rule.m_bFollowBottom = 0;
    rule.m_nTerrainType = 1;
    rule.m_dMaxDip = 33.3;
  }
  static CDlgLianCengRule& Dialog(IModalDialog& run) {
    auto* dlg = dynamic_cast<CDlgLianCengRule*>(run.DialogWindow());
    EXPECT_NE(nullptr, dlg);
    return *dlg;
  }
  static CWnd* Row(CDlgLianCengRule& dlg, int row) {
    return dlg.m_pInput->GetDlgItem(CEasyTableWnd::kFirstCtrlID + row);
  }
  static void ClickPicture(CEasyBmpSel& sel, int i) {
    const CPoint p = sel.GetItemRect(i).CenterPoint();
    sel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    sel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
};

TEST_F(LinkingRuleTest, UntouchedRealsComeBackThroughSinglePrecision) {
  EXPECT_TRUE(Enabled(ID_LINKING_RULE));
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(IDD_LIANCENG_RULE, static_cast<int>(run.DialogTemplateId()));
    EXPECT_EQ(CString("自动连层规则"), run.DialogCaption());
    CDlgLianCengRule& dlg = Dialog(run);
    EXPECT_EQ(2, dlg.m_nJianMieRule);
    EXPECT_EQ(2, dlg.m_BmpSel.GetCurSel());
    EXPECT_EQ(4, dlg.m_BmpSel.GetCount());
    EXPECT_EQ(2, dlg.m_BmpSel.GetLayout());
    ASSERT_NE(nullptr, dlg.m_pInput);
    ASSERT_EQ(5, dlg.m_pInput->GetCellNum());
    const char* captions[] = {"尖灭点距离比", "尖灭角度允许最小值(度)", "顶部亚层处理", "底部亚层处理", "地形条件"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CString(captions[i]), dlg.m_pInput->GetCell(i)->m_strCaption);
    CString text;
    Row(dlg, 0)->GetWindowText(text);
    EXPECT_EQ(CString("0.300"), text);
    Row(dlg, 1)->GetWindowText(text);
    EXPECT_EQ(CString("7.700"), text);
    EXPECT_EQ(1, static_cast<CComboBox*>(Row(dlg, 4))->GetCurSel());
    run.PressButton(IDOK);
    EXPECT_EQ(IDOK, run.Result());
  });
  Command(ID_LINKING_RULE);
  const CKvGeoAutoLianCengRule& rule = g_pGeoInfo->m_cLianCengRule;
  EXPECT_EQ(0.30000001192092896, rule.m_dPinchRatio);
  EXPECT_EQ(static_cast<double>(7.7f), rule.m_dMinAngle);
  EXPECT_EQ(static_cast<double>(33.3f), rule.m_dMaxDip);
  EXPECT_NE(33.3, rule.m_dMaxDip);
  EXPECT_EQ(2, rule.m_nPinchMode);
  EXPECT_EQ(1, rule.m_bFollowTop);
  EXPECT_EQ(0, rule.m_bFollowBottom);
  EXPECT_EQ(1, rule.m_nTerrainType);
}

TEST_F(LinkingRuleTest, PicturesAndRowsChosenAreStoredOnOk) {
  ui.QueueDialog([](IModalDialog& run) {
    CDlgLianCengRule& dlg = Dialog(run);
    ClickPicture(dlg.m_BmpSel, 3);
    EXPECT_EQ(3, dlg.m_nJianMieRule);
    Row(dlg, 0)->SetWindowText("0.25");
    Row(dlg, 1)->SetWindowText("95");  // beyond 90: not taken
    Row(dlg, 1)->SetWindowText("12.5");
    ClickPicture(*dynamic_cast<CEasyBmpSel*>(Row(dlg, 2)), 0);  // the top sub-layer wedges out inside
    ClickPicture(*dynamic_cast<CEasyBmpSel*>(Row(dlg, 3)), 1);  // the bottom one thins out
    auto* terrain = static_cast<CComboBox*>(Row(dlg, 4));
    terrain->SetCurSel(0);  // "山区"
    dlg.m_pInput->SendMessage(WM_COMMAND, MAKEWPARAM(CEasyTableWnd::kFirstCtrlID + 4, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(terrain->GetSafeHwnd()));
    CString text;
    terrain->GetLBText(0, text);
    EXPECT_EQ(CString("山区"), text);
    run.PressButton(IDOK);
    EXPECT_EQ(IDOK, run.Result());
  });
  Command(ID_LINKING_RULE);
  const CKvGeoAutoLianCengRule& rule = g_pGeoInfo->m_cLianCengRule;
  EXPECT_EQ(3, rule.m_nPinchMode);
  EXPECT_EQ(static_cast<double>(0.25f), rule.m_dPinchRatio);
  EXPECT_EQ(12.5, rule.m_dMinAngle);
  EXPECT_EQ(0, rule.m_bFollowTop);
  EXPECT_EQ(1, rule.m_bFollowBottom);
  EXPECT_EQ(0, rule.m_nTerrainType);
  EXPECT_EQ(static_cast<double>(33.3f), rule.m_dMaxDip);
}

TEST_F(LinkingRuleTest, CancelLeavesTheRuleAsItWas) {
  ui.QueueDialog([](IModalDialog& run) {
    CDlgLianCengRule& dlg = Dialog(run);
    ClickPicture(dlg.m_BmpSel, 0);
    Row(dlg, 0)->SetWindowText("0.9");
    ClickPicture(*dynamic_cast<CEasyBmpSel*>(Row(dlg, 2)), 0);
    EXPECT_EQ(0.9f, dlg.m_fJianMieRatio);  // the table wrote its member...
    run.PressButton(IDCANCEL);
  });
  Command(ID_LINKING_RULE);
  const CKvGeoAutoLianCengRule& rule = g_pGeoInfo->m_cLianCengRule;  // ...but the rule is untouched
  EXPECT_EQ(2, rule.m_nPinchMode);
  EXPECT_EQ(0.3, rule.m_dPinchRatio);
  EXPECT_EQ(7.7, rule.m_dMinAngle);
  EXPECT_EQ(1, rule.m_bFollowTop);
  EXPECT_EQ(33.3, rule.m_dMaxDip);
}

TEST_F(LinkingRuleTest, DialogDefaultsAndTheChangeNotificationAccepted) {
  CDlgLianCengRule dlg;
  EXPECT_EQ(0, dlg.m_nJianMieRule);
  EXPECT_EQ(0.5f, dlg.m_fJianMieRatio);
  EXPECT_EQ(20.0f, dlg.m_fMinAngle);
  EXPECT_EQ(1, dlg.m_nTopYaCeng);
  EXPECT_EQ(1, dlg.m_nBottomYaCeng);
  EXPECT_EQ(1, dlg.m_nDiXing);
  EXPECT_EQ(45.0f, dlg.m_fLastValue);
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(0, run.DialogWindow()->SendMessage(WM_EASYINPUT_CHANGED, 0, IDC_LR_TABLE));
    EXPECT_FALSE(run.IsEnded());
    run.PressButton(IDOK);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(0.5f, dlg.m_fJianMieRatio);
}

TEST(ModelOptionPictures, EveryPictureIsRegisteredAtItsSize) {
  const struct {
    UINT id;
    int width, height;
  } pictures[] = {{IDB_PINCH_TOP, 150, 120},     {IDB_PINCH_BOTTOM, 150, 120},   {IDB_PINCH_MIDDLE, 150, 120},
                  {IDB_PINCH_LEVEL, 150, 120},   {IDB_TOP_THINNING, 73, 18},     {IDB_TOP_WEDGE, 73, 18},
                  {IDB_BOTTOM_THINNING, 73, 18}, {IDB_BOTTOM_WEDGE, 73, 18}};
  for (const auto& p : pictures) {
    CBitmap bitmap;
    BITMAP bm{};
    ASSERT_TRUE(bitmap.LoadBitmap(p.id)) << p.id;
    ASSERT_NE(0, bitmap.GetBitmap(&bm));
    EXPECT_EQ(p.width, bm.bmWidth) << p.id;
    EXPECT_EQ(p.height, bm.bmHeight) << p.id;
  }
}

}  // namespace
