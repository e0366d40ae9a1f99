// Dialogs from templates: data exchange and checks, the dialog manager's keys, control notifications and
// colours, modal runs through the scripted provider and through the toolkit's modal loop, modeless dialogs
// and dialog bars.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/window.h>

#include <string>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;
namespace ui = platform::ui;

constexpr UINT kDataDialog = 40001;
constexpr int kName = 1001, kCount = 1002, kWidth = 1003, kMerge = 1004, kRound = 1005, kRect = 1006,
              kSides = 1007, kMethod = 1008, kLayers = 1009, kError = 1010, kWrap = 1011;

void RegisterDataDialog() {
  ui::DialogTemplate t;
  t.caption = "设置";
  t.cx = 220, t.cy = 160;
  t.items = {
      ui::LText("名称", IDC_STATIC, 7, 7, 40, 8),
      ui::EditText(kName, 50, 5, 100, 14, ES_AUTOHSCROLL),
      ui::EditText(kCount, 50, 22, 60, 14),
      ui::EditText(kWidth, 50, 39, 60, 14),
      ui::AutoCheckBox("是否合并钻孔薄层", kMerge, 7, 56, 100, 10),
      ui::GroupBox("延伸方式", IDC_STATIC, 7, 70, 100, 50),
      ui::AutoRadioButton("圆形", kRound, 12, 80, 50, 10, WS_GROUP),
      ui::AutoRadioButton("矩形", kRect, 12, 92, 50, 10),
      ui::AutoRadioButton("两侧", kSides, 12, 104, 50, 10),
      ui::ComboBox(kMethod, 120, 70, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL, {"线性", "克里金", "距离反比"}),
      ui::ListBox(kLayers, 120, 90, 80, 40, LBS_NOTIFY | WS_VSCROLL, {"粉土", "黏土", "砂层"}),
      ui::LText("", kError, 7, 124, 200, 8),
      ui::EditText(kWrap, 150, 22, 60, 30, ES_MULTILINE | ES_WANTRETURN),
      ui::DefPushButton("确定", IDOK, 110, 140, 50, 14),
      ui::PushButton("取消", IDCANCEL, 165, 140, 50, 14),
  };
  ui::RegisterDialog(kDataDialog, t);
}

/// A dialog exchanging one member of each kind, with a range check on the width.
class CDataDlg : public CDialog {
 public:
  CDataDlg() : CDialog(kDataDialog) {}
  CString m_name = "初始";
  int m_count = 7;
  double m_width = 100.0;
  int m_merge = 0;
  int m_mode = 2;
  int m_method = 1;
  CString m_layer = "黏土";
  std::vector<std::string> events;
  bool initSeen = false;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    initSeen = true;
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_name);
    DDX_Text(pDX, kCount, m_count);
    DDV_MinMaxInt(pDX, m_count, 0, 100);
    DDX_Text(pDX, kWidth, m_width);
    DDV_MinMaxDouble(pDX, m_width, 0.1, 10000);
    DDX_Check(pDX, kMerge, m_merge);
    DDX_Radio(pDX, kRound, m_mode);
    DDX_CBIndex(pDX, kMethod, m_method);
    DDX_LBString(pDX, kLayers, m_layer);
  }
  void OnNameChanged() { events.push_back("name"); }
  void OnMerge() { events.push_back("merge"); }
  void OnMethod() { events.push_back("method"); }
  void OnMethodOk() { events.push_back("methodok"); }
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override {
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == kError) pDC->SetTextColor(RGB(255, 0, 0));
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDataDlg, CDialog)
  ON_EN_CHANGE(kName, OnNameChanged)
  ON_BN_CLICKED(kMerge, OnMerge)
  ON_CBN_SELCHANGE(kMethod, OnMethod)
  ON_CBN_SELENDOK(kMethod, OnMethodOk)
END_MESSAGE_MAP()

CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItemText(id, text);
  return text;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataDialog();
    platform::SetUiProvider(&scripted);
  }
  void TearDown() override {
    platform::SetUiProvider(&ui::ToolkitUiProvider());
    ui::PumpMessages(20);
  }
  CScriptedUi scripted;
};

TEST_F(DialogTest, DataExchangeRoundTripThroughScriptedRun) {
  CDataDlg dlg;
  scripted.QueueDialog([](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    // The members are in the controls when the script gets the dialog.
    EXPECT_EQ(CString("初始"), TextOf(d, kName));
    EXPECT_EQ(CString("7"), TextOf(d, kCount));
    EXPECT_EQ(CString("100"), TextOf(d, kWidth));
    EXPECT_EQ(BST_UNCHECKED, d->IsDlgButtonChecked(kMerge));
    EXPECT_EQ(BST_CHECKED, d->IsDlgButtonChecked(kSides));
    EXPECT_EQ(1, static_cast<CComboBox*>(d->GetDlgItem(kMethod))->GetCurSel());
    EXPECT_EQ(1, static_cast<CListBox*>(d->GetDlgItem(kLayers))->GetCurSel());
    // The user edits.
    d->SetDlgItemText(kName, "新剖面");
    d->SetDlgItemText(kCount, " 42 ");
    d->SetDlgItemText(kWidth, "0.5");
    run.PressButton(kMerge);
    run.PressButton(kRect);
    static_cast<CComboBox*>(d->GetDlgItem(kMethod))->SetCurSel(2);
    static_cast<CListBox*>(d->GetDlgItem(kLayers))->SetCurSel(2);
    run.PressButton(IDOK);
    EXPECT_TRUE(run.IsEnded());
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(dlg.initSeen);
  EXPECT_EQ(CString("新剖面"), dlg.m_name);
  EXPECT_EQ(42, dlg.m_count);
  EXPECT_DOUBLE_EQ(0.5, dlg.m_width);
  EXPECT_EQ(BST_CHECKED, dlg.m_merge);
  EXPECT_EQ(1, dlg.m_mode);  // clicking the second button cleared the third
  EXPECT_EQ(2, dlg.m_method);
  EXPECT_EQ(CString("砂层"), dlg.m_layer);
  EXPECT_EQ(nullptr, dlg.m_hWnd);  // the window is gone, the object stays
  ASSERT_EQ(1u, scripted.Events().size());
  EXPECT_EQ(CScriptedUi::kDialog, scripted.Events()[0].kind);
  EXPECT_EQ(CString("设置"), scripted.Events()[0].text);
  EXPECT_EQ(static_cast<int>(kDataDialog), scripted.Events()[0].value);
  EXPECT_EQ(IDOK, scripted.Events()[0].answer);
}

TEST_F(DialogTest, FailedCheckKeepsTheDialogOpenWithTheFrameworkMessage) {
  struct Case {
    int control;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {kWidth, "0.01", "请输入一个介于 0.1 和 10000 之间的数字。"},
      {kWidth, "10000.5", "请输入一个介于 0.1 和 10000 之间的数字。"},
      {kWidth, "12abc", "请输入一个数字。"},
      {kWidth, "", "请输入一个数字。"},
      {kWidth, "1e999", "请输入一个数字。"},
      {kCount, "3.5", "请输入一个整数。"},
      {kCount, "99999999999", "请输入一个整数。"},
      {kCount, "101", "请输入一个介于 0 和 100 之间的整数。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    scripted.ClearRecords();
    CDataDlg dlg;
    scripted.QueueDialog([&c, this](IModalDialog& run) {
      CWnd* d = run.DialogWindow();
      d->SetDlgItemText(c.control, c.text);
      run.PressButton(IDOK);
      EXPECT_FALSE(run.IsEnded());
      ASSERT_EQ(1u, scripted.Boxes().size());
      EXPECT_EQ(CString(c.message), scripted.Boxes()[0].text);
      EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), scripted.Boxes()[0].type & MB_ICONMASK);
      // The user mends the value and confirms.
      d->SetDlgItemText(c.control, "10");
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(c.control == kWidth ? 10.0 : 100.0, dlg.m_width);
    EXPECT_EQ(c.control == kCount ? 10 : 7, dlg.m_count);
    // The dialog opened before its message box.
    ASSERT_GE(scripted.Events().size(), 2u);
    EXPECT_EQ(CScriptedUi::kDialog, scripted.Events()[0].kind);
    EXPECT_EQ(CScriptedUi::kMessageBox, scripted.Events()[1].kind);
  }
}

TEST_F(DialogTest, CancelCloseAndAbandonedScriptLeaveTheMembers) {
  // Cancel button, close box, and a script that leaves the dialog open: all end with IDCANCEL.
  const std::vector<std::function<void(IModalDialog&)>> endings = {
      [](IModalDialog& run) {
        run.DialogWindow()->SetDlgItemText(kName, "丢弃");
        run.PressButton(IDCANCEL);
      },
      [](IModalDialog& run) {
        run.DialogWindow()->SetDlgItemText(kName, "丢弃");
        run.Close();
      },
      [](IModalDialog& run) { run.DialogWindow()->SetDlgItemText(kName, "丢弃"); },
  };
  for (const auto& ending : endings) {
    CDataDlg dlg;
    scripted.QueueDialog(ending);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(CString("初始"), dlg.m_name);
  }
  // Without any script the dialog is closed at once.
  CDataDlg dlg;
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(0u, scripted.PendingDialogs());
}

TEST_F(DialogTest, HiddenOrDisabledButtonsCannotBePressed) {
  CDataDlg dlg;
  scripted.QueueDialog([](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    d->GetDlgItem(IDOK)->EnableWindow(FALSE);
    run.PressButton(IDOK);
    EXPECT_FALSE(run.IsEnded());
    d->GetDlgItem(IDOK)->EnableWindow(TRUE);
    d->GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
    run.PressButton(IDOK);
    EXPECT_FALSE(run.IsEnded());
    // A disabled Cancel button also keeps the close box from cancelling, as in Win32.
    d->GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    run.Close();
    EXPECT_FALSE(run.IsEnded());
    run.End(IDABORT);
  });
  EXPECT_EQ(IDABORT, dlg.DoModal());
}

TEST_F(DialogTest, NotificationsReachTheMapButNotDuringDataExchange) {
  CDataDlg dlg;
  scripted.QueueDialog([&dlg](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    // Loading the members (OnInitDialog's UpdateData) raised no handler.
    EXPECT_TRUE(dlg.events.empty());
    d->SetDlgItemText(kName, "甲");  // a program's WM_SETTEXT of a single-line edit notifies
    run.PressButton(kMerge);
    static_cast<CComboBox*>(d->GetDlgItem(kMethod))->SetCurSel(0);  // a program's choice does not
    EXPECT_EQ((std::vector<std::string>{"name", "merge"}), dlg.events);
    dlg.events.clear();
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_TRUE(dlg.events.empty());
    run.PressButton(IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(DialogTest, EnterAndEscapeFollowTheDialogManager) {
  struct Case {
    UINT key;
    int focusControl;   // where the key is pressed
    bool disableDefault;
    int expected;  // dialog result, 0 = still open
  };
  const Case cases[] = {
      {VK_RETURN, kName, false, IDOK},       // the default button
      {VK_RETURN, kName, true, 0},           // a disabled default button: nothing
      {VK_RETURN, IDCANCEL, false, IDCANCEL},  // the focused push button
      {VK_RETURN, kWrap, false, 0},          // a multi-line edit that wants Enter keeps it
      {VK_ESCAPE, kName, false, IDCANCEL},
      {VK_ESCAPE, kName, true, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focusControl);
    CDataDlg dlg;
    scripted.QueueDialog([&c](IModalDialog& run) {
      CWnd* d = run.DialogWindow();
      if (c.disableDefault) d->GetDlgItem(IDOK)->EnableWindow(FALSE);
      // A key message goes to the control with the focus.
      CWnd* target = d->GetDlgItem(c.focusControl);
      MSG msg{target->m_hWnd, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
      CWnd::WalkPreTranslateTree(nullptr, &msg);
      EXPECT_EQ(c.expected != 0, run.IsEnded());
      if (c.expected != 0) {
        EXPECT_EQ(c.expected, run.Result());
      }
      if (!run.IsEnded()) run.End(0);
    });
    EXPECT_EQ(c.expected, dlg.DoModal());
  }
}

TEST_F(DialogTest, ControlColoursComeFromTheParent) {
  CDataDlg dlg;
  scripted.QueueDialog([](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    wxWindow* error = d->GetDlgItem(kError)->GetPeer();
    EXPECT_EQ(wxColour(255, 0, 0), error->GetForegroundColour());
    EXPECT_NE(wxColour(255, 0, 0), d->GetDlgItem(kName)->GetPeer()->GetForegroundColour());
    run.PressButton(IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(DialogTest, ControlsSitAtTheirDialogUnits) {
  CDataDlg dlg;
  scripted.QueueDialog([](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    const CSize base = ui::DialogBaseUnits(9);
    EXPECT_EQ(CSize(6, 12), base);
    CRect r;
    d->GetDlgItem(kCount)->GetWindowRect(&r);
    d->ScreenToClient(&r);
    EXPECT_EQ(CRect(50 * 6 / 4, 22 * 12 / 8, 110 * 6 / 4, 36 * 12 / 8), r);
    CRect client;
    d->GetClientRect(&client);
    EXPECT_EQ(CRect(0, 0, 220 * 6 / 4, 160 * 12 / 8), client);
    run.PressButton(IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(DialogTest, RunsModallyInTheToolkitsLoop) {
  platform::SetUiProvider(&ui::ToolkitUiProvider());
  CDataDlg dlg;
  bool wasVisible = false;
  // The user types and confirms while the modal loop runs.
  wxTheApp->CallAfter([&dlg, &wasVisible] {
    ui::PumpUntil([&dlg] { return dlg.m_hWnd != nullptr && dlg.IsWindowVisible(); }, 3000);
    wasVisible = dlg.IsWindowVisible() != FALSE;
    dlg.SetDlgItemText(kName, "模态");
    dlg.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(wasVisible);
  EXPECT_EQ(CString("模态"), dlg.m_name);
}

TEST_F(DialogTest, ModelessDialogHidesOnEndAndKeepsItsWindow) {
  CDataDlg dlg;
  ui::DialogTemplate t = *ui::FindDialogTemplate(kDataDialog);
  t.style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.CreateIndirect(t));
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_FALSE(dlg.IsModal());
  dlg.SetDlgItemText(kCount, "5");
  dlg.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
  EXPECT_TRUE(dlg.IsEnded());
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_NE(nullptr, dlg.m_hWnd);
  EXPECT_EQ(5, dlg.m_count);
  dlg.DestroyWindow();
  EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST_F(DialogTest, MissingTemplateFails) {
  CDialog dlg(49999);
  EXPECT_EQ(-1, dlg.DoModal());
  EXPECT_TRUE(scripted.Events().empty());
}

}  // namespace
