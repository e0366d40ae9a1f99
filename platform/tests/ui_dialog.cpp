// Dialogs from templates: data exchange and checks, the dialog manager's keys, control notifications and
// colours, modal runs through the scripted provider and through the toolkit's modal loop, modeless dialogs
// and dialog bars; screen places of controls asked for before the dialog first shows.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <string>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/range_ctrls.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"
#include "platform/tests/dialog_fit.h"
#include "platform/tests/toolkit_messages.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;
namespace ui = platform::ui;

// Every test finds this template because the fixture registers it in SetUp. Tests that need
// another layout register their own id or alter a copy, so the expectations tied to this one stay
// valid.
constexpr UINT kDataDialog = 40001;
// The three radio buttons run consecutively from kRound, and m_mode counts from there: 0 is
// kRound, 1 is kRect, 2 is kSides.
constexpr int kName = 1001, kCount = 1002, kWidth = 1003, kMerge = 1004, kRound = 1005, kRect = 1006,
              kSides = 1007, kMethod = 1008, kLayers = 1009, kError = 1010, kWrap = 1011;

void RegisterDataDialog() {
  ui::DialogTemplate t;
  t.caption = "设置";
  t.cx = 220, t.cy = 160;
  // WS_GROUP on the first radio button opens the group, so pressing one of the three clears the
  // others. ES_WANTRETURN on kWrap matters to the Enter test, which needs one control that keeps
  // the key for itself instead of passing it to the default button.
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
  // The tests expect these starting values literally: 7 and 100 appear as text, mode 2 checks
  // kSides, and method 1 and the layer name both select the second entry of their lists. Changing
  // a value here means changing those expectations too.
  CString m_name = "初始";
  int m_count = 7;
  double m_width = 100.0;
  int m_merge = 0;
  int m_mode = 2;
  int m_method = 1;
  CString m_layer = "黏土";
  // Handlers append their name here in the order they run, so a test can compare the whole list
  // and also catch a notification that should not have come.
  std::vector<std::string> events;
  bool initSeen = false;

 protected:
  // The base call loads the members into the controls through DoDataExchange. The flag then shows
  // that the override itself was reached in a scripted run.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    initSeen = true;
    return TRUE;
  }
  // One function serves both directions; pDX decides whether members go to the controls or come
  // back. Each DDV line has to follow the DDX line of the same member, because it is handed the
  // member's value and must see the one just read, not the old one.
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_name);
    DDX_Text(pDX, kCount, m_count);
    DDV_MinMaxInt(pDX, m_count, 0, 100);
    DDX_Text(pDX, kWidth, m_width);
    DDV_MinMaxDouble(pDX, m_width, 0.1, 10000);
    DDX_Check(pDX, kMerge, m_merge);
    // Only the first button of the group is named; the member receives the position of the checked
    // one within the group.
    DDX_Radio(pDX, kRound, m_mode);
    DDX_CBIndex(pDX, kMethod, m_method);
    // The list box is exchanged by the text of its selection, while the combo box above is
    // exchanged by index. Renaming an entry in the template therefore breaks m_layer but not
    // m_method.
    DDX_LBString(pDX, kLayers, m_layer);
  }
  void OnNameChanged() { events.push_back("name"); }
  void OnMerge() { events.push_back("merge"); }
  // This and the next handler are in the map so that a stray notification would show: the test
  // that selects an entry by program expects neither name in the list.
  void OnMethod() { events.push_back("method"); }
  void OnMethodOk() { events.push_back("methodok"); }
  // The base runs first and supplies the brush; the text colour is set afterwards so that the base
  // cannot overwrite it. The choice goes by control id alone, which leaves the other labels with
  // their usual colour.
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

// Gives each test a newly registered template and its own scripted provider, so queued scripts and
// recorded events do not carry over from one test to the next. Tests that need the real modal loop
// replace the provider themselves, and TearDown suits both kinds.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataDialog();
    platform::SetUiProvider(&scripted);
  }
  // The provider is switched back first because the installed one is a member of this fixture and
  // dies with it. The wait then lets windows on their way out finish before the next test starts.
  void TearDown() override {
    platform::SetUiProvider(&ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }
  CScriptedUi scripted;
};

TEST_F(DialogTest, DataExchangeRoundTripThroughScriptedRun) {
  CDataDlg dlg;
  // The script is only queued here; it runs inside the DoModal call further down, while the
  // dialog's window exists. Checks on the members come after DoModal, checks on the controls
  // belong in the script.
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
    // Integers of dialog items: signed, surrounded by blanks, or refused.
    BOOL ok = FALSE;
    // The value travels as a UINT: -5 becomes 4294967291, is written as a signed number, and the
    // cast on the next line turns the returned bits back into -5.
    d->SetDlgItemInt(kCount, static_cast<UINT>(-5));
    EXPECT_EQ(-5, static_cast<int>(d->GetDlgItemInt(kCount, &ok)));
    EXPECT_TRUE(ok);
    d->SetDlgItemText(kCount, "12x");
    // Zero alone does not mean failure, since a control may well hold 0; only the flag tells a
    // refused text from a real zero.
    EXPECT_EQ(0u, d->GetDlgItemInt(kCount, &ok));
    EXPECT_FALSE(ok);
    d->SetDlgItemText(kCount, "-3");
    EXPECT_EQ(0u, d->GetDlgItemInt(kCount, &ok, FALSE));  // unsigned: a sign is refused
    EXPECT_FALSE(ok);
    d->SetDlgItemText(kName, "新剖面");
    // The blanks are deliberate: the exchange on OK has to read this as 42, just as the item
    // functions accept surrounding blanks.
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
  // A run leaves a single dialog record, holding the caption, the template id and the final
  // answer. A message box would have added a second record, so the count also shows that no check
  // failed.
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
  // Two kinds of refusal are covered. Text that gives no usable number gets the plain message,
  // including 1e999, which is beyond a double, and 99999999999, which is beyond a 32-bit int. A
  // number that parses but lies outside the limits, such as 101 against 0 to 100, gets the message
  // naming them.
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
    // All cases share the fixture's provider, and the script expects exactly one message box, so
    // the records of the previous case must go first.
    scripted.ClearRecords();
    CDataDlg dlg;
    scripted.QueueDialog([&c, this](IModalDialog& run) {
      CWnd* d = run.DialogWindow();
      d->SetDlgItemText(c.control, c.text);
      run.PressButton(IDOK);
      EXPECT_FALSE(run.IsEnded());
      // A failing ASSERT leaves only the lambda, not the test. The dialog is then still open and
      // ends as an abandoned script does, with IDCANCEL.
      ASSERT_EQ(1u, scripted.Boxes().size());
      EXPECT_EQ(CString(c.message), scripted.Boxes()[0].text);
      // The type also carries the button bits, so the mask picks out the icon before comparing.
      EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), scripted.Boxes()[0].type & MB_ICONMASK);
      // The user mends the value and confirms.
      d->SetDlgItemText(c.control, "10");
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Only the edited member may change: for a width case the count stays 7, and for a count case
    // the width stays 100.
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
  // Each ending gets a new dialog, so text discarded in one round cannot be mistaken for the
  // starting value in the next.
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
    // OK is enabled again before it is hidden, so that the second refusal can only come from the
    // hiding.
    d->GetDlgItem(IDOK)->EnableWindow(TRUE);
    d->GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
    run.PressButton(IDOK);
    EXPECT_FALSE(run.IsEnded());
    // A disabled Cancel button also keeps the close box from cancelling, as in Win32.
    d->GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    run.Close();
    EXPECT_FALSE(run.IsEnded());
    // With Cancel disabled the script needs another way out. IDABORT belongs to no button of the
    // template, so this result from DoModal can only come from this call.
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
    // Comparing the whole list checks the order and also that the selection made by program added
    // nothing.
    EXPECT_EQ((std::vector<std::string>{"name", "merge"}), dlg.events);
    dlg.events.clear();
    // The control holds the new text while m_name still has its starting value, so this load
    // really changes the edit. Without the suppression during an exchange, a name event would
    // follow.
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
      // No focus is set in this scripted run; the window handle in the message stands for the
      // focused control, and the key code goes in wParam.
      MSG msg{target->m_hWnd, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
      // A null stop window lets the walk climb from the control through its parents, which gives
      // the dialog its chance to treat Enter or Escape before the control sees it.
      CWnd::WalkPreTranslateTree(nullptr, &msg);
      EXPECT_EQ(c.expected != 0, run.IsEnded());
      if (c.expected != 0) {
        EXPECT_EQ(c.expected, run.Result());
      }
      // A dialog left open would end with IDCANCEL. Ending it with 0 makes the result match the
      // table's value for a key that does nothing.
      if (!run.IsEnded()) run.End(0);
    });
    EXPECT_EQ(c.expected, dlg.DoModal());
  }
}

/// A dialog whose OnCancel may refuse, counting the calls.
class CCancelDlg : public CDataDlg {
 public:
  // When set, OnCancel counts the call but does not pass it to the base, so the dialog stays open.
  bool refuse = false;
  int cancels = 0;

 protected:
  void OnCancel() override {
    ++cancels;
    if (!refuse) CDataDlg::OnCancel();
  }
};

TEST_F(DialogTest, RealEscapeGoesThroughTheDialogManager) {
  // Escape pressed on the keyboard (the X server's test extension) in a dialog shown by the toolkit's modal
  // loop: IDCANCEL reaches OnCancel wherever the focus is, and OnCancel decides.
  platform::SetUiProvider(&ui::ToolkitUiProvider());
  struct Case {
    int focusControl;
    bool refuse;
  };
  // The rows cover a single-line edit, a combo box, a button and a multi-line edit, since each
  // could treat Escape in its own way; the last row repeats the first with a refusing OnCancel.
  const Case cases[] = {{kName, false}, {kMethod, false}, {IDOK, false}, {kWrap, false}, {kName, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focusControl);
    CCancelDlg dlg;
    dlg.refuse = c.refuse;
    bool focused = false, openAfterRefusal = false;
    // Queued before DoModal and run by its event loop. Capturing locals by reference works because
    // DoModal does not return before the dialog has ended, and the lambda itself sees to that
    // ending.
    wxTheApp->CallAfter([&] {
      platformtest::WaitFor([&dlg] { return dlg.m_hWnd != nullptr && dlg.IsWindowVisible(); });
      CWnd* control = dlg.GetDlgItem(c.focusControl);
      control->SetFocus();
      platformtest::WaitFor([&] { return CWnd::GetFocus() == control; });
      // The wait may give up without success, so the focus is tested again. The simulated key goes
      // to whatever window has the focus, so it must not be sent when that is not this control.
      focused = CWnd::GetFocus() == control;
      if (focused) {
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        platformtest::WaitFor([&dlg] { return dlg.cancels > 0; });
        // A refused cancel must leave the dialog open: nothing to wait for, so a short fixed pump.
        if (c.refuse) ui::PumpMessages(50);
      }
      // Covers both a refused cancel and a missing focus. Without this DoModal would never return;
      // 77 is different from IDCANCEL, so the checks below can tell who ended the dialog.
      if (!dlg.IsEnded()) {
        openAfterRefusal = dlg.IsWindowVisible() != FALSE;
        dlg.EndDialog(77);
      }
    });
    const int result = dlg.DoModal();
    // Skipping comes only after DoModal has returned, so no dialog is left behind. It leaves the
    // whole test, including the remaining cases.
    if (!focused) GTEST_SKIP() << "the display gives no focus";
    EXPECT_EQ(1, dlg.cancels);
    if (c.refuse) {
      EXPECT_EQ(77, result);
      EXPECT_TRUE(openAfterRefusal);
    } else {
      EXPECT_EQ(IDCANCEL, result);
    }
  }
}

TEST_F(DialogTest, ControlColoursComeFromTheParent) {
  CDataDlg dlg;
  scripted.QueueDialog([](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    wxWindow* error = d->GetDlgItem(kError)->GetPeer();
    EXPECT_EQ(wxColour(255, 0, 0), error->GetForegroundColour());
    // The name edit must not turn red, which shows that the colour follows the control's id and
    // does not leak to its neighbours.
    EXPECT_NE(wxColour(255, 0, 0), d->GetDlgItem(kName)->GetPeer()->GetForegroundColour());
    run.PressButton(IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(DialogTest, ControlsSitAtTheirDialogUnits) {
  CDataDlg dlg;
  scripted.QueueDialog([](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    // The base units are the dialog font's as Win32 measures them: the average of the 52 letters, rounded,
    // and the cell height.
    const CSize base = ui::DialogBaseUnits(9);
    CClientDC dc(d);
    CFont* old = dc.SelectObject(d->GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int letters = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx;
    dc.SelectObject(old);
    // Rounds the average width of 52 letters in whole numbers: a total of 340 gives 340 / 26 = 13,
    // then (13 + 1) / 2 = 7, where the true average is about 6.5.
    EXPECT_EQ(CSize((letters / 26 + 1) / 2, tm.tmHeight), base);
    EXPECT_GE(base.cx, 6);  // never below the nominal base of the size
    EXPECT_GE(base.cy, 12);
    // Converts dialog units by quarters of the base width and eighths of its height, adding half
    // the divisor to round. With a base of 6 by 12, 50 units across give (300 + 2) / 4 = 75 pixels
    // and 22 down give (264 + 4) / 8 = 33.
    auto px = [&base](int units, bool horizontal) {
      return (units * (horizontal ? base.cx : base.cy) + (horizontal ? 2 : 4)) / (horizontal ? 4 : 8);
    };
    CRect r;
    d->GetDlgItem(kCount)->GetWindowRect(&r);
    d->ScreenToClient(&r);
    // Edges are converted, not sizes: right is 50 + 60 = 110 units and bottom is 22 + 14 = 36.
    // Converting the width by itself could round differently by a pixel.
    EXPECT_EQ(CRect(px(50, true), px(22, false), px(110, true), px(36, false)), r);
    CRect client;
    d->GetClientRect(&client);
    EXPECT_EQ(CRect(0, 0, px(220, true), px(160, false)), client);
    // The template's font is the dialog's and every control's.
    CFont* font = d->GetFont();
    ASSERT_NE(nullptr, font);
    LOGFONT lf;
    font->GetLogFont(&lf);
    EXPECT_EQ(std::string("宋体"), lf.lfFaceName);
    EXPECT_EQ(-12, lf.lfHeight);
    // Equal handles mean the control uses the dialog's own font object, not a second font with the
    // same look.
    EXPECT_EQ(font->GetSafeHandle(), d->GetDlgItem(kCount)->GetFont()->GetSafeHandle());
    run.PressButton(IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(DialogTest, ControlsPlacedBeforeTheDialogShowsGetScreenPlacesWithoutToolkitComplaints) {
  CDataDlg dlg;
  scripted.QueueDialog([](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    ASSERT_FALSE(d->IsWindowVisible());
    CWnd* count = d->GetDlgItem(kCount);
    // Taken from the toolkit's window before anything moves, as an independent measure for the
    // places computed through screen coordinates below.
    const CRect place = ui::FromWxRect(count->GetPeer()->GetRect());
    CRect dialog, screen, back;
    const std::string said = platformtest::CaptureStandardError([&] {
      // The dialog is moved and centred first so that its origin has changed since creation; a
      // screen place computed from an outdated origin would then show up in the comparison.
      d->MoveWindow(200, 150, 500, 400);
      d->CenterWindow();
      d->GetWindowRect(&dialog);
      count->GetWindowRect(&screen);
      back = screen;
      d->ScreenToClient(&back);
      count->MoveWindow(back.left + 4, back.top, back.Width(), back.Height());
    });
    EXPECT_EQ(said.find("cannot work"), std::string::npos) << said;
    // A control's screen place is the dialog's client origin plus its place, as once the dialog shows.
    EXPECT_EQ(back, place);
    EXPECT_EQ(screen.TopLeft(), dialog.TopLeft() + place.TopLeft());
    EXPECT_EQ(ui::FromWxRect(count->GetPeer()->GetRect()), place + CPoint(4, 0));
    run.PressButton(IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(DialogTest, TemplateTextsAreCheckedAgainstTheirControls) {
  // The suite's own dialog shows its texts whole; a label too narrow for its text, a check box without room
  // for its box and a one-line text under two lines are each reported.
  for (const platformtest::ClippedText& c : platformtest::ClippedTemplateTexts({kDataDialog})) ADD_FAILURE() << Describe(c);
  constexpr UINT kNarrowDialog = 40009;
  ui::DialogTemplate t;
  t.cx = 200, t.cy = 100;
  // Only the first three texts should be reported. The long label with 20 units of height has room
  // for a second line, and the button text fits, so these two guard against false reports. The
  // expected list follows the order of the items.
  t.items = {ui::LText("工程地质数据库版本", IDC_STATIC, 7, 7, 30, 8),
             ui::AutoCheckBox("合并", 1, 7, 20, 17, 10),
             ui::LText("两行\n文字", IDC_STATIC, 7, 40, 100, 8),
             ui::LText("一行文字放不下时折成两行", IDC_STATIC, 7, 60, 60, 20),
             ui::DefPushButton("确定(&O)", IDOK, 7, 80, 50, 14)};
  ui::RegisterDialog(kNarrowDialog, t);
  std::vector<CString> reported;
  for (const platformtest::ClippedText& c : platformtest::ClippedTemplateTexts({kNarrowDialog})) reported.push_back(c.text);
  EXPECT_EQ((std::vector<CString>{"工程地质数据库版本", "合并", "两行\n文字"}), reported);
}

TEST_F(DialogTest, RunsModallyInTheToolkitsLoop) {
  platform::SetUiProvider(&ui::ToolkitUiProvider());
  CDataDlg dlg;
  bool wasVisible = false;
  // The user types and confirms while the modal loop runs.
  wxTheApp->CallAfter([&dlg, &wasVisible] {
    ui::PumpUntil([&dlg] { return dlg.m_hWnd != nullptr && dlg.IsWindowVisible(); }, 3000);
    // The wait before this gives up after its limit, so the visibility is recorded here and
    // checked once DoModal has returned.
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
  // A copy is altered, so WS_VISIBLE does not get into the registered template that modal runs
  // use.
  ui::DialogTemplate t = *ui::FindDialogTemplate(kDataDialog);
  t.style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.CreateIndirect(t));
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_FALSE(dlg.IsModal());
  dlg.SetDlgItemText(kCount, "5");
  // On a modeless dialog OK still saves the members and marks the dialog as ended, but it only
  // hides the window. Destroying it remains the caller's task, as done below.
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


// --- Property sheets ---------------------------------------------------------------------------------------------

constexpr UINT kGeneralPage = 40011, kStepPage = 40012, kSpareePage = 40013;
constexpr int kShowGrid = 24001, kCatch = 20003, kStep = 2023;

// The pages are child windows inside the sheet, hence WS_CHILD and DS_CONTROL instead of a frame
// of their own. The third template is a copy of the second, edit control included, so CStepPage
// can run on either id.
void RegisterPages() {
  ui::DialogTemplate general;
  general.caption = "捕捉总信息";
  general.cx = 200, general.cy = 100;
  general.style = WS_CHILD | DS_CONTROL;
  general.items = {ui::AutoCheckBox("网格显示", kShowGrid, 10, 10, 80, 10),
                   ui::Control("", kCatch, "msctls_trackbar32", TBS_AUTOTICKS | WS_TABSTOP, 10, 30, 100, 15)};
  ui::RegisterDialog(kGeneralPage, general);
  ui::DialogTemplate step;
  step.caption = "步长设置";
  step.cx = 180, step.cy = 120;  // the larger page decides the sheet's size
  step.style = WS_CHILD | DS_CONTROL;
  step.items = {ui::LText("键盘步长(米)", IDC_STATIC, 10, 12, 50, 8), ui::EditText(kStep, 70, 10, 60, 14)};
  ui::RegisterDialog(kStepPage, step);
  ui::DialogTemplate spare = step;
  spare.caption = "其他";
  ui::RegisterDialog(kSpareePage, spare);
}

class CGeneralPage : public CPropertyPage {
 public:
  CGeneralPage() : CPropertyPage(kGeneralPage) {}
  int m_showGrid = 1;
  int m_catch = 12;
  int applied = 0;

 protected:
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    // The base call has already exchanged the data, before this range was in force. The position
    // is therefore set again once 9 to 17 applies.
    static_cast<CSliderCtrl*>(GetDlgItem(kCatch))->SetRange(9, 17);
    static_cast<CSliderCtrl*>(GetDlgItem(kCatch))->SetPos(m_catch);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Check(pDX, kShowGrid, m_showGrid);
    DDX_Slider(pDX, kCatch, m_catch);
  }
  // The base is not called; the counter shows how often the sheet told this page to apply.
  void OnOK() override { ++applied; }
};

class CStepPage : public CPropertyPage {
 public:
  // The id parameter lets the same class serve as the spare page, which the test adds but never
  // opens.
  explicit CStepPage(UINT id = kStepPage) : CPropertyPage(id) {}
  double m_step = 1.5;
  int applied = 0;
  int reset = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kStep, m_step);
    DDV_MinMaxDouble(pDX, m_step, 0.1, 10);
  }
  void OnOK() override { ++applied; }
  void OnCancel() override { ++reset; }
};

/// Shows OK and Cancel only: Apply hidden, OK moved to Cancel's place and Cancel to Apply's.
class CSnapSheet : public CPropertySheet {
 public:
  CSnapSheet() : CPropertySheet("捕捉状态设置") {}
  // Where Cancel and Apply stood before the move, in the sheet's client coordinates; the test
  // compares OK's new place with the first.
  CRect cancelBefore, applyBefore;

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CPropertySheet::OnInitDialog();
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    CWnd* apply = GetDlgItem(ID_APPLY_NOW);
    apply->ShowWindow(SW_HIDE);
    // Both places are read before any button moves, because each button takes over the old place
    // of the next. They are turned into client coordinates since MoveWindow places a child
    // relative to its parent.
    cancel->GetWindowRect(&cancelBefore);
    apply->GetWindowRect(&applyBefore);
    ScreenToClient(&cancelBefore);
    ScreenToClient(&applyBefore);
    ok->MoveWindow(&cancelBefore);
    cancel->MoveWindow(&applyBefore);
    return result;
  }
};

TEST_F(DialogTest, PropertySheetPagesExchangeTheirData) {
  RegisterPages();
  CGeneralPage general;
  CStepPage step;
  CStepPage spare(kSpareePage);
  CSnapSheet sheet;
  // The sheet is given the addresses of the pages, so the pages are declared before it and outlive
  // it.
  sheet.AddPage(&general);
  sheet.AddPage(&step);
  sheet.AddPage(&spare);
  scripted.QueueDialog([&](IModalDialog& run) {
    auto* s = static_cast<CSnapSheet*>(run.DialogWindow());
    ASSERT_EQ(&sheet, s);
    EXPECT_EQ(CString("捕捉状态设置"), run.DialogCaption());
    // The first page is made and shows its members.
    EXPECT_EQ(0, s->GetActiveIndex());
    EXPECT_NE(nullptr, general.m_hWnd);
    // A page gets its window only when it is first shown, so the second has none yet.
    EXPECT_EQ(nullptr, step.m_hWnd);
    EXPECT_EQ(BST_CHECKED, general.IsDlgButtonChecked(kShowGrid));
    EXPECT_EQ(12, static_cast<CSliderCtrl*>(general.GetDlgItem(kCatch))->GetPos());
    // Apply is hidden, the others moved.
    EXPECT_FALSE(s->GetDlgItem(ID_APPLY_NOW)->GetStyle() & WS_VISIBLE);
    CRect ok;
    s->GetDlgItem(IDOK)->GetWindowRect(&ok);
    s->ScreenToClient(&ok);
    EXPECT_EQ(s->cancelBefore, ok);
    EXPECT_EQ(3, s->GetTabControl()->GetItemCount());
    // The user changes the first page and goes to the second: leaving saves the first.
    run.PressButton(kShowGrid);
    static_cast<CSliderCtrl*>(general.GetDlgItem(kCatch))->SetPos(17);
    EXPECT_TRUE(s->SetActivePage(1));
    EXPECT_EQ(0, general.m_showGrid);
    EXPECT_EQ(17, general.m_catch);
    EXPECT_FALSE(general.IsWindowVisible() && s->IsWindowVisible());
    EXPECT_EQ(CString("1.5"), [&] {
      CString t;
      step.GetDlgItemText(kStep, t);
      return t;
    }());
    // A value out of range keeps the sheet open on its page, with the framework's message.
    step.SetDlgItemText(kStep, "20");
    run.PressButton(IDOK);
    EXPECT_FALSE(run.IsEnded());
    ASSERT_EQ(1u, scripted.Boxes().size());
    EXPECT_EQ(CString("请输入一个介于 0.1 和 10 之间的数字。"), scripted.Boxes()[0].text);
    // Nor can the page be left.
    EXPECT_FALSE(s->SetActivePage(0));
    EXPECT_EQ(1, s->GetActiveIndex());
    step.SetDlgItemText(kStep, "2");
    run.PressButton(IDOK);
    EXPECT_TRUE(run.IsEnded());
  });
  EXPECT_EQ(IDOK, sheet.DoModal());
  EXPECT_DOUBLE_EQ(2.0, step.m_step);
  EXPECT_EQ(0, general.m_showGrid);
  // Every page that was made applied; the one never shown did not.
  EXPECT_EQ(1, general.applied);
  EXPECT_EQ(1, step.applied);
  EXPECT_EQ(0, spare.applied);
  EXPECT_EQ(nullptr, general.m_hWnd);
}

TEST_F(DialogTest, PropertySheetCancelResetsTheMadePages) {
  RegisterPages();
  CGeneralPage general;
  CStepPage step;
  CPropertySheet sheet("设置");
  sheet.AddPage(&general);
  sheet.AddPage(&step);
  // The index counts from 0, so the sheet opens on the step page and the general page is never
  // made.
  sheet.m_psh.nStartPage = 1;
  scripted.QueueDialog([&](IModalDialog& run) {
    auto* s = static_cast<CPropertySheet*>(run.DialogWindow());
    EXPECT_EQ(1, s->GetActiveIndex());
    EXPECT_EQ(nullptr, general.m_hWnd);
    // Apply is disabled until a page reports a change.
    EXPECT_FALSE(s->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
    step.SetModified(TRUE);
    EXPECT_TRUE(s->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
    step.SetDlgItemText(kStep, "3");
    // Apply saves the page and calls its OnOK, then disables itself again while the sheet stays
    // open. The later cancel resets the page but does not take back the 3 already stored.
    run.PressButton(ID_APPLY_NOW);
    EXPECT_EQ(1, step.applied);
    EXPECT_FALSE(s->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
    EXPECT_FALSE(run.IsEnded());
    run.Close();
  });
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_DOUBLE_EQ(3.0, step.m_step);  // applied before the cancel
  EXPECT_EQ(1, step.reset);
}

// --- Dialog bars ----------------------------------------------------------------------------------------------

constexpr UINT kBarTemplate = 40021;
constexpr int kFrameCommand = 3001, kNoHandler = 3002, kBarCommand = 3003, kBarEdit = 3004;

// Has a message map of its own, so one of its buttons can be handled in the bar while the others
// are passed on to the frame.
class CEditorBar : public CDialogBar {
 public:
  int barClicks = 0;

 protected:
  void OnBarButton() { ++barClicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEditorBar, CDialogBar)
  ON_BN_CLICKED(kBarCommand, OnBarButton)
END_MESSAGE_MAP()

class CBarFrame : public CFrameWnd {
 public:
  int frameClicks = 0;
  void OnFrameCommand() { ++frameClicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
  ON_COMMAND(kFrameCommand, OnFrameCommand)
END_MESSAGE_MAP()

TEST_F(DialogTest, DialogBarRoutesItsButtonsAndFollowsUpdateHandlers) {
  ui::DialogTemplate t;
  t.cx = 120, t.cy = 60;
  t.style = WS_CHILD;
  t.items = {ui::PushButton("剖面", kFrameCommand, 5, 5, 50, 14), ui::PushButton("无", kNoHandler, 60, 5, 50, 14),
             ui::PushButton("钻孔", kBarCommand, 5, 25, 50, 14), ui::EditText(kBarEdit, 60, 25, 50, 14)};
  ui::RegisterDialog(kBarTemplate, t);
  // Made on the heap and not deleted here: as in MFC, a frame object frees itself when its window
  // is destroyed.
  auto* frame = new CBarFrame;
  ASSERT_TRUE(frame->Create(nullptr, "框架", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 440)));
  frame->EnableDocking(CBRS_ALIGN_ANY);
  CEditorBar bar;
  ASSERT_TRUE(bar.Create(frame, kBarTemplate, CBRS_RIGHT, 35822));
  EXPECT_EQ(ui::DialogUnitsToPixels(CRect(0, 0, 120, 60), 9).Size(), bar.m_sizeDefault);
  EXPECT_EQ(&bar, frame->GetControlBar(35822));
  frame->ShowWindow(SW_SHOW);
  platformtest::WaitForPaint(bar);
  // Runs the idle update directly instead of waiting for the loop to become idle; the enabled
  // states below are its result.
  frame->OnIdleUpdateCmdUI();
  EXPECT_TRUE(bar.GetDlgItem(kFrameCommand)->IsWindowEnabled());
  EXPECT_FALSE(bar.GetDlgItem(kNoHandler)->IsWindowEnabled());  // no handler anywhere
  EXPECT_TRUE(bar.GetDlgItem(kBarCommand)->IsWindowEnabled());  // the bar's own handler counts
  EXPECT_TRUE(bar.GetDlgItem(kBarEdit)->IsWindowEnabled());     // only buttons are disabled
  // The bar has no handler for the first command, so the click travels on to the frame; the second
  // is taken by the bar itself. Each counter must therefore stand at exactly 1.
  bar.GetDlgItem(kFrameCommand)->SendMessage(BM_CLICK);
  bar.GetDlgItem(kBarCommand)->SendMessage(BM_CLICK);
  EXPECT_EQ(1, frame->frameClicks);
  EXPECT_EQ(1, bar.barClicks);
  frame->ShowControlBar(&bar, FALSE, FALSE);
  EXPECT_FALSE(bar.IsVisible());
  frame->DestroyWindow();
  // Waiting here, and not only in TearDown, lets the windows finish while the bar, a local object,
  // still exists.
  platformtest::WaitForDestroyedWindows();
}

}  // namespace
