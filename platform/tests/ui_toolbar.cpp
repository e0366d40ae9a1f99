// Toolbars outside a frame's docking (a dialog's own toolbar): hit test, one-row and one-column sizes, the
// orientation following the alignment, button updates from any command target, tooltip texts asked from the
// parent; the child-window walk; and the idle work of a modal dialog (WM_KICKIDLE), which leaves a bar
// owned by a dialog to that dialog.

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/event.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

constexpr UINT kBarId = 950;
constexpr UINT kOpen = 41001, kSave = 41003, kPrint = 41004;

void RegisterBar() {
  platform::ui::RegisterToolBar(kBarId, {16, 15, {kOpen, ID_SEPARATOR, kSave, kPrint}, nullptr});
  platform::ui::RegisterStrings({{kOpen, "打开\n打开"}, {kSave, "保存\n保存"}, {kPrint, "打印\n打印"}});
}

/// A top-level window holding a toolbar; it answers the tooltip requests of kOpen (a text of its own) and
/// kSave (no tip) and lets kPrint keep its own.
class CHost : public CWnd {
 public:
  std::vector<UINT> asked;

 protected:
  BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    asked.push_back(id);
    TOOLTIPTEXT* request = reinterpret_cast<TOOLTIPTEXT*>(pNMHDR);
    if (id == kOpen) std::strcpy(request->szText, "打开工程");
    if (id == kSave) request->lpszText = const_cast<char*>("");
    *pResult = 0;
    return id != kPrint;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHost, CWnd)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

/// A command target that is no window: kOpen disabled, kSave checked.
class CTarget : public CCmdTarget {
 protected:
  void OnUpdateOpen(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTarget, CCmdTarget)
  ON_UPDATE_COMMAND_UI(kOpen, OnUpdateOpen)
  ON_UPDATE_COMMAND_UI(kSave, OnUpdateSave)
END_MESSAGE_MAP()

class ToolbarTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterBar();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(50, 50, 450, 350), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS,
                             CRect(0, 0, 0, 0), 100));
    ASSERT_TRUE(bar.LoadToolBar(kBarId));
    platformtest::WaitForPaint(bar);
  }
  void TearDown() override {
    bar.DestroyWindow();
    host.DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }
  CRect Item(int index) {
    CRect rc;
    bar.GetItemRect(index, &rc);
    return rc;
  }
  void MoveOver(CPoint pt) {
    wxMouseEvent e(wxEVT_MOTION);
    e.SetPosition(wxPoint(pt.x, pt.y));
    e.SetEventObject(bar.GetPeer());
    bar.GetPeer()->ProcessWindowEvent(e);
  }
  CString ShortHelp(UINT id) {
    return platform::ui::FromWx(static_cast<wxAuiToolBar*>(bar.GetPeer())->GetToolShortHelp(platform::ui::ToWxId(id)));
  }

  CHost host;
  CToolBar bar;
};

TEST_F(ToolbarTest, HitTestAndSizesFollowTheAlignment) {
  const CSize row = bar.CalcFixedLayout(FALSE, TRUE);
  const CSize column = bar.CalcFixedLayout(FALSE, FALSE);
  EXPECT_GT(row.cx, row.cy);
  EXPECT_GT(column.cy, column.cx);

  struct Probe {
    int index;     // item whose centre is probed
    int expected;  // the hit test's answer: the button, or negative
  };
  for (DWORD align : {CBRS_ALIGN_TOP, CBRS_ALIGN_LEFT, CBRS_ALIGN_BOTTOM}) {
    SCOPED_TRACE(align);
    bar.SetBarStyle((bar.GetBarStyle() & ~CBRS_ALIGN_ANY) | align);
    const bool vertical = align == CBRS_ALIGN_LEFT;
    const CRect first = Item(0), save = Item(2);
    if (vertical) {
      EXPECT_EQ(first.left, save.left);
      EXPECT_GT(save.top, first.bottom - 1);
    } else {
      EXPECT_EQ(first.top, save.top);
      EXPECT_GT(save.left, first.right - 1);
    }
    for (const Probe& p : {Probe{0, 0}, Probe{2, 2}, Probe{3, 3}}) EXPECT_EQ(p.expected, bar.HitTest(Item(p.index).CenterPoint()));
    EXPECT_LT(bar.HitTest(Item(1).CenterPoint()), 0);  // the separator
    const CRect last = Item(3);
    EXPECT_EQ(-1, bar.HitTest(vertical ? CPoint(last.CenterPoint().x, last.bottom + 40)
                                       : CPoint(last.right + 40, last.CenterPoint().y)));
  }
}

TEST_F(ToolbarTest, ButtonsFollowTheUpdateHandlersOfAnyTarget) {
  CTarget target;
  bar.UpdateButtons(&target, FALSE);
  EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_DISABLED);
  EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_CHECKED);
  EXPECT_FALSE(bar.GetButtonStyle(3) & TBBS_DISABLED);  // no handler: kept
  bar.UpdateButtons(&target, TRUE);
  EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_DISABLED);   // no handler: disabled on request
}

TEST_F(ToolbarTest, TooltipTextsComeFromTheParentOrTheCommandsString) {
  MoveOver(Item(0).CenterPoint());
  MoveOver(Item(2).CenterPoint());
  MoveOver(Item(3).CenterPoint());
  MoveOver(Item(3).CenterPoint());  // still the same button: not asked again
  EXPECT_EQ((std::vector<UINT>{kOpen, kSave, kPrint}), host.asked);
  EXPECT_STREQ("打开工程", ShortHelp(kOpen));
  EXPECT_STREQ("", ShortHelp(kSave));
  EXPECT_STREQ("打印", ShortHelp(kPrint));
}

TEST_F(ToolbarTest, TheChildWalkLeavesOwnedPopupsOut) {
  CWnd second, third, popup;
  ASSERT_TRUE(second.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 40, 50, 60), &host, 2));
  ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, "popup", WS_POPUP | WS_BORDER, CRect(0, 0, 40, 40), &host, 0));
  ASSERT_TRUE(third.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 70, 50, 90), &host, 3));
  std::vector<CWnd*> forward;
  for (CWnd* w = host.GetTopWindow(); w != nullptr; w = w->GetNextWindow()) forward.push_back(w);
  EXPECT_EQ((std::vector<CWnd*>{&bar, &second, &third}), forward);
  EXPECT_EQ(&second, third.GetNextWindow(GW_HWNDPREV));
  EXPECT_EQ(nullptr, bar.GetNextWindow(GW_HWNDPREV));
  EXPECT_EQ(nullptr, popup.GetNextWindow());
  popup.DestroyWindow();
}

TEST(ModalDialogIdle, TheDialogGetsKickIdleAndKeepsItsOwnBar) {
  RegisterBar();
  CWinApp app;
  CFrameWnd* frame = new CFrameWnd;  // deletes itself
  ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(20, 20, 520, 420)));
  frame->ShowWindow(SW_SHOW);

  /// Counts WM_KICKIDLE; holds a toolbar it owns, whose commands nobody handles.
  class CIdleDlg : public CDialog {
   public:
    int kicks = 0;
    CToolBar bar;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_KICKIDLE) ++kicks;
      return CDialog::WindowProc(message, wParam, lParam);
    }
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      bar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 100);
      bar.LoadToolBar(kBarId);
      bar.SetOwner(this);
      return TRUE;
    }
  } dlg;
  platform::ui::DialogTemplate t;
  t.caption = "idle";
  t.cx = 120;
  t.cy = 60;
  dlg.InitModalIndirect(t, frame);

  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  int kicksSeen = -1;
  UINT openStyle = 0;
  ui.QueueDialog([&](platform::IModalDialog& d) {
    d.DialogWindow()->ShowWindow(SW_SHOW);
    app.OnIdle(0);
    kicksSeen = dlg.kicks;
    openStyle = dlg.bar.GetButtonStyle(0);
    d.End(IDOK);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  platform::SetUiProvider(nullptr);
  EXPECT_EQ(1, kicksSeen);
  EXPECT_FALSE(openStyle & TBBS_DISABLED);  // the frame's route did not touch it
  frame->DestroyWindow();
  platformtest::WaitForDestroyedWindows();
}

}  // namespace
