// The dialog with its own toolbar: where a dropped toolbar lands (a table on the choice alone), then a small
// dialog under Xvfb whose toolbar is dragged with synthetic mouse events: docking on another side, floating
// at the drop point, closing the tool window, clicks on buttons, commands and button states.

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/event.h>
#include <wx/window.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/capture.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"
#include "stratomill/toolbar_dialog.h"

/// Rectangles and points in failure messages.
void PrintTo(const CRect& rc, std::ostream* os) {
  *os << "(" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
}
void PrintTo(const CPoint& pt, std::ostream* os) { *os << "(" << pt.x << "," << pt.y << ")"; }

namespace {

constexpr UINT kDialogId = 9801;
constexpr UINT kToolbarId = 9802;
constexpr UINT kFirst = 40001, kSecond = 40002, kThird = 40003;
constexpr int kEditId = 1001;

CRect Shifted(CRect rc, int dx, int dy) {
  rc.OffsetRect(dx, dy);
  return rc;
}

TEST(ToolbarDrop, EachZoneAndTheMiddle) {
  const CRect client(0, 0, 400, 300);
  const CSize max(90, 24);
  const CSize floatSize(96, 44);
  struct Case {
    CPoint pt;
    int position;
    CSize frame;
  };
  const Case cases[] = {
      {{200, 10}, TOOLBAR_POS_TOP, {90, 24}},
      {{200, 30}, TOOLBAR_POS_TOP, {90, 24}},          // the zone's inner edge belongs to it
      {{5, 5}, TOOLBAR_POS_TOP, {90, 24}},             // a corner: top before left
      {{200, 290}, TOOLBAR_POS_BOTTOM, {90, 24}},
      {{200, 270}, TOOLBAR_POS_BOTTOM, {90, 24}},
      {{395, 295}, TOOLBAR_POS_BOTTOM, {90, 24}},      // bottom before right
      {{10, 150}, TOOLBAR_POS_LEFT, {24, 90}},
      {{30, 150}, TOOLBAR_POS_LEFT, {24, 90}},
      {{31, 31}, TOOLBAR_POS_FLOATING, {96, 44}},
      {{200, 150}, TOOLBAR_POS_FLOATING, {96, 44}},
      {{369, 150}, TOOLBAR_POS_FLOATING, {96, 44}},
      {{370, 150}, TOOLBAR_POS_RIGHT, {24, 90}},       // the right zone starts 30 pixels inside the edge
      {{390, 150}, TOOLBAR_POS_RIGHT, {24, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
    CRect frame;
    EXPECT_EQ(c.position, ChooseToolbarDrop(c.pt, client, max, floatSize, &frame));
    EXPECT_EQ(CRect(c.pt.x, c.pt.y, c.pt.x + c.frame.cx, c.pt.y + c.frame.cy), frame);
  }
  // A vertical toolbar's size gives the same frames: only its long and short sides count.
  CRect frame;
  EXPECT_EQ(TOOLBAR_POS_TOP, ChooseToolbarDrop(CPoint(50, 0), client, CSize(24, 90), floatSize, &frame));
  EXPECT_EQ(CRect(50, 0, 140, 24), frame);
}

/// A dialog with an edit, a button and the three-button toolbar; it records its toolbar's commands and
/// sets the first button's enabling and the second's check from members.
class CTestToolbarDlg : public CToolbarDialog {
 public:
  explicit CTestToolbarDlg(int position) : CToolbarDialog(kDialogId, nullptr, kToolbarId, position) {}
  std::vector<UINT> commands;
  BOOL firstEnabled = TRUE;
  int secondChecked = 0;

  std::vector<UINT> tipsAsked;
  int thirdHandled = 0;  ///< runs of the dialog's own handler of the third button

  int OnToolbarCommand(UINT nID) override {
    commands.push_back(nID);
    return 0;
  }

 protected:
  /// The first button's tip comes from the dialog.
  BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    tipsAsked.push_back(id);
    if (id == kFirst) std::strcpy(reinterpret_cast<TOOLTIPTEXT*>(pNMHDR)->szText, "点选");
    *pResult = 0;
    return TRUE;
  }
  void OnThird() { ++thirdHandled; }
  void OnUpdateFirst(CCmdUI* pCmdUI) { pCmdUI->Enable(firstEnabled); }
  void OnUpdateSecond(CCmdUI* pCmdUI) { pCmdUI->SetCheck(secondChecked); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestToolbarDlg, CToolbarDialog)
  ON_COMMAND(kThird, OnThird)
  ON_UPDATE_COMMAND_UI(kFirst, OnUpdateFirst)
  ON_UPDATE_COMMAND_UI(kSecond, OnUpdateSecond)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

class ToolbarDialogTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::ui::RegisterDialog(
        kDialogId, {"工具条对话框", 200, 120,
                    {platform::ui::EditText(kEditId, 10, 10, 120, 14),
                     platform::ui::DefPushButton("确定", IDOK, 140, 96, 50, 14)},
                    "宋体", 9, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU});
    platform::ui::RegisterToolBar(kToolbarId, {16, 15, {kFirst, kSecond, kThird}, nullptr});
    platform::ui::RegisterStrings({{kFirst, "第一\n第一"}, {kSecond, "第二\n第二"}, {kThird, "第三\n第三"}});
  }

  void TearDown() override {
    for (auto& d : m_dialogs)
      if (d->m_hWnd != nullptr) d->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }

  /// A shown modeless dialog with its toolbar at `position`.
  CTestToolbarDlg& Open(int position) {
    m_dialogs.push_back(std::make_unique<CTestToolbarDlg>(position));
    CTestToolbarDlg& dlg = *m_dialogs.back();
    EXPECT_TRUE(dlg.Create(kDialogId, nullptr));
    dlg.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(dlg);
    platformtest::WaitForSize(dlg);
    return dlg;
  }

  static CRect ClientRectOf(CWnd& w) {
    CRect rc;
    w.GetClientRect(&rc);
    return rc;
  }
  /// A child's rectangle in the dialog's client coordinates.
  static CRect ChildRect(CWnd& dlg, int id) {
    CRect rc;
    dlg.GetDlgItem(id)->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    return rc;
  }

  static void Mouse(CWnd& w, wxEventType type, CPoint pt, bool leftDown) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(pt.x, pt.y));
    e.m_leftDown = leftDown;
    e.SetEventObject(w.GetPeer());
    w.GetPeer()->ProcessWindowEvent(e);
  }
  /// pt of `from`'s client area in `to`'s client coordinates.
  static CPoint Map(CWnd& from, CWnd& to, CPoint pt) {
    from.ClientToScreen(&pt);
    to.ScreenToClient(&pt);
    return pt;
  }
  /// A point of the docked toolbar that no button covers.
  static CPoint EmptyPoint(CSmartToolbar& bar) {
    CRect last;
    bar.GetItemRect(bar.GetCount() - 1, &last);
    const CRect rc = ClientRectOf(bar);
    const CPoint pt = (rc.Width() > rc.Height()) ? CPoint((last.right + rc.right) / 2, rc.Height() / 2)
                                                 : CPoint(rc.Width() / 2, (last.bottom + rc.bottom) / 2);
    EXPECT_LT(bar.HitTest(pt), 0);
    return pt;
  }
  /// Drags the docked toolbar from its empty area to dlgPt (dialog client coordinates) and drops it there.
  static void DragToolbar(CTestToolbarDlg& dlg, CPoint dlgPt) {
    CSmartToolbar& bar = *dlg.m_pToolbar;
    const CPoint start = EmptyPoint(bar);
    Mouse(bar, wxEVT_LEFT_DOWN, start, true);
    ASSERT_EQ(&bar, CWnd::GetCapture());
    const CPoint target = Map(dlg, bar, dlgPt);
    Mouse(bar, wxEVT_MOTION, target, true);
    Mouse(bar, wxEVT_LEFT_UP, target, false);
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    platformtest::WaitForPostedMessages();
    platformtest::WaitForSize(dlg);  // the dialog grew or shrank by the toolbar
  }
  /// Clicks button `index` of the toolbar (a press and a release on its centre).
  static void ClickButton(CSmartToolbar& bar, int index) {
    CRect rc;
    bar.GetItemRect(index, &rc);
    Mouse(bar, wxEVT_LEFT_DOWN, rc.CenterPoint(), true);
    Mouse(bar, wxEVT_LEFT_UP, rc.CenterPoint(), false);
    platformtest::WaitForPostedMessages();
  }

  std::vector<std::unique_ptr<CTestToolbarDlg>> m_dialogs;
};

TEST_F(ToolbarDialogTest, DockingAtTheBottomGrowsTheDialogAndKeepsItsControls) {
  // Without a toolbar the controls sit where the template puts them.
  CTestToolbarDlg& plain = Open(TOOLBAR_POS_HIDDEN);
  const CRect plainClient = ClientRectOf(plain);
  const CRect editRect = ChildRect(plain, kEditId);
  const CRect okRect = ChildRect(plain, IDOK);

  CTestToolbarDlg& dlg = Open(TOOLBAR_POS_LEFT);
  const CSize bar = dlg.m_pToolbar->GetMaxSize();
  ASSERT_GT(bar.cx, bar.cy);
  EXPECT_EQ(plainClient.Width() + dlg.m_nExtraWidth, ClientRectOf(dlg).Width());
  EXPECT_EQ(Shifted(editRect, dlg.m_nOffsetX, 0), ChildRect(dlg, kEditId));

  DragToolbar(dlg, CPoint(ClientRectOf(dlg).Width() / 2, ClientRectOf(dlg).bottom - 10));
  EXPECT_EQ(TOOLBAR_POS_BOTTOM, dlg.m_nPosition);
  EXPECT_EQ(TOOLBAR_POS_BOTTOM, dlg.m_pToolbar->m_nPosition);
  const CRect client = ClientRectOf(dlg);
  EXPECT_EQ(plainClient.Width(), client.Width());
  EXPECT_EQ(plainClient.Height() + dlg.m_nExtraHeight, client.Height());
  EXPECT_GT(dlg.m_nExtraHeight, 0);
  EXPECT_EQ(0, dlg.m_nOffsetX);
  EXPECT_EQ(0, dlg.m_nOffsetY);
  EXPECT_EQ(editRect, ChildRect(dlg, kEditId));
  EXPECT_EQ(okRect, ChildRect(dlg, IDOK));
  CRect barRect;
  dlg.m_pToolbar->GetWindowRect(&barRect);
  dlg.ScreenToClient(&barRect);
  EXPECT_EQ(client.bottom, barRect.bottom);
  EXPECT_EQ(client.bottom - dlg.m_nExtraHeight, barRect.top);
  EXPECT_LE(okRect.bottom, barRect.top);
  EXPECT_TRUE(dlg.m_rcDrag.IsRectEmpty());

  // Resized by the user, the dialog keeps the toolbar along its bottom.
  CRect outer;
  dlg.GetWindowRect(&outer);
  dlg.SetWindowPos(nullptr, 0, 0, outer.Width() + 30, outer.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
  platformtest::WaitForSize(dlg);
  platformtest::WaitFor([&] {
    CRect laid;
    dlg.m_pToolbar->GetWindowRect(&laid);
    dlg.ScreenToClient(&laid);
    return ClientRectOf(dlg).Size() == client.Size() + CSize(30, 40) && ClientRectOf(dlg).bottom == laid.bottom &&
           ClientRectOf(dlg).Width() == laid.Width();
  });
  dlg.m_pToolbar->GetWindowRect(&barRect);
  dlg.ScreenToClient(&barRect);
  EXPECT_EQ(ClientRectOf(dlg).bottom, barRect.bottom);
  EXPECT_EQ(ClientRectOf(dlg).Width(), barRect.Width());
  dlg.SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER);
  platformtest::WaitForSize(dlg);
  platformtest::WaitFor([&] { return ClientRectOf(dlg).Size() == client.Size(); });

  // Back to the top: the same extent, the controls move down by it.
  DragToolbar(dlg, CPoint(client.Width() / 2, 5));
  EXPECT_EQ(TOOLBAR_POS_TOP, dlg.m_nPosition);
  EXPECT_EQ(client.Size(), ClientRectOf(dlg).Size());
  EXPECT_EQ(Shifted(editRect, 0, dlg.m_nExtraHeight), ChildRect(dlg, kEditId));
}

TEST_F(ToolbarDialogTest, ADropInTheMiddleFloatsTheToolbarAtTheDropPoint) {
  CTestToolbarDlg& plain = Open(TOOLBAR_POS_HIDDEN);
  const CRect plainClient = ClientRectOf(plain);
  const CRect editRect = ChildRect(plain, kEditId);

  CTestToolbarDlg& dlg = Open(TOOLBAR_POS_TOP);
  CSmartToolbar& bar = *dlg.m_pToolbar;
  const CPoint drop(ClientRectOf(dlg).Width() / 2, ClientRectOf(dlg).Height() / 2);

  // While the mouse moves, the hatched frame is drawn into the dialog's picture at the drop point.
  Mouse(bar, wxEVT_LEFT_DOWN, EmptyPoint(bar), true);
  Mouse(bar, wxEVT_MOTION, Map(dlg, bar, drop), true);
  CRect floatRect;
  dlg.m_pFloatWnd->GetWindowRect(&floatRect);
  EXPECT_EQ(CRect(drop, floatRect.Size()), dlg.m_rcDrag);
  platform::RgbImage picture;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&dlg, picture));
  int black = 0, white = 0;
  for (int x = drop.x; x < drop.x + 16; ++x) {
    const COLORREF c = picture.GetPixel(x, drop.y + 1);
    black += c == RGB(0, 0, 0);
    white += c == RGB(255, 255, 255);
  }
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
  Mouse(bar, wxEVT_LEFT_UP, Map(dlg, bar, drop), false);
  platformtest::WaitFor([&] {
    return dlg.m_nPosition == TOOLBAR_POS_FLOATING && dlg.m_pFloatWnd->IsWindowVisible() &&
           ClientRectOf(dlg).Size() == plainClient.Size();
  });

  EXPECT_EQ(TOOLBAR_POS_FLOATING, dlg.m_nPosition);
  EXPECT_TRUE(dlg.m_rcDrag.IsRectEmpty());
  CFloatToolbarDlg& tool = *dlg.m_pFloatWnd;
  EXPECT_TRUE(tool.IsWindowVisible());
  EXPECT_EQ(&tool, bar.GetParent());
  CString title;
  tool.GetWindowText(title);
  EXPECT_STREQ("Toolbar", title);
  CPoint screenDrop = drop;
  dlg.ClientToScreen(&screenDrop);
  tool.GetWindowRect(&floatRect);
  EXPECT_EQ(screenDrop, floatRect.TopLeft());
  // The dialog gave the toolbar's room back.
  EXPECT_EQ(plainClient.Size(), ClientRectOf(dlg).Size());
  EXPECT_EQ(editRect, ChildRect(dlg, kEditId));

  // Closing the tool window (its close box) hides it and the toolbar.
  const CRect closeBox = tool.GetCloseBoxRect();
  Mouse(tool, wxEVT_LEFT_DOWN, closeBox.CenterPoint(), true);
  platformtest::WaitFor([&] { return dlg.m_nPosition == TOOLBAR_POS_HIDDEN && !tool.IsWindowVisible(); });
  EXPECT_EQ(TOOLBAR_POS_HIDDEN, dlg.m_nPosition);
  EXPECT_FALSE(tool.IsWindowVisible());
  EXPECT_FALSE(bar.IsWindowVisible());
  EXPECT_NE(nullptr, tool.m_hWnd);
}

TEST_F(ToolbarDialogTest, TheToolWindowsCaptionDragsTheToolbarBackToASide) {
  CTestToolbarDlg& dlg = Open(TOOLBAR_POS_FLOATING);
  CFloatToolbarDlg& tool = *dlg.m_pFloatWnd;
  ASSERT_TRUE(tool.IsWindowVisible());
  const CRect caption = tool.GetCaptionRect();
  Mouse(tool, wxEVT_LEFT_DOWN, CPoint(caption.left + 5, caption.CenterPoint().y), true);
  EXPECT_EQ(1, tool.m_bDragging);
  EXPECT_EQ(&tool, CWnd::GetCapture());
  const CPoint target(10, ClientRectOf(dlg).Height() / 2);
  Mouse(tool, wxEVT_MOTION, Map(dlg, tool, target), true);
  EXPECT_EQ(TOOLBAR_POS_LEFT, dlg.m_nPosition);
  Mouse(tool, wxEVT_LEFT_UP, Map(dlg, tool, target), false);
  platformtest::WaitFor([&] { return tool.m_bDragging == 0 && CWnd::GetCapture() == nullptr; });
  EXPECT_EQ(0, tool.m_bDragging);
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  EXPECT_EQ(TOOLBAR_POS_LEFT, dlg.m_nPosition);
  EXPECT_EQ(&dlg, dlg.m_pToolbar->GetParent());
  EXPECT_FALSE(tool.IsWindowVisible());
  EXPECT_GT(dlg.m_nOffsetX, 0);
  EXPECT_EQ(dlg.m_nOffsetX, dlg.m_nExtraWidth);
}

TEST_F(ToolbarDialogTest, AClickOnAButtonNeverStartsADragAndReachesOnToolbarCommand) {
  CTestToolbarDlg& dlg = Open(TOOLBAR_POS_TOP);
  CSmartToolbar& bar = *dlg.m_pToolbar;
  CRect button;
  bar.GetItemRect(1, &button);
  ASSERT_EQ(1, bar.HitTest(button.CenterPoint()));
  // A press on a button and a move into the bottom zone: no capture, no frame, no new position.
  Mouse(bar, wxEVT_LEFT_DOWN, button.CenterPoint(), true);
  EXPECT_EQ(1, bar.m_bButtonPressed);
  EXPECT_NE(&bar, CWnd::GetCapture());
  Mouse(bar, wxEVT_MOTION, Map(dlg, bar, CPoint(50, ClientRectOf(dlg).bottom - 5)), true);
  EXPECT_TRUE(dlg.m_rcDrag.IsRectEmpty());
  Mouse(bar, wxEVT_LEFT_UP, button.CenterPoint(), false);
  EXPECT_EQ(0, bar.m_bButtonPressed);
  EXPECT_EQ(TOOLBAR_POS_TOP, dlg.m_nPosition);
  platformtest::WaitFor([&] { return !dlg.commands.empty(); });
  EXPECT_EQ(std::vector<UINT>{kSecond}, dlg.commands);
  // A button the dialog also has a handler for runs both.
  ClickButton(bar, 2);
  EXPECT_EQ((std::vector<UINT>{kSecond, kThird}), dlg.commands);
  EXPECT_EQ(1, dlg.thirdHandled);

  // Floating, the same click comes through the tool window, once, and runs the dialog's handler too.
  DragToolbar(dlg, CPoint(ClientRectOf(dlg).Width() / 2, ClientRectOf(dlg).Height() / 2));
  ASSERT_EQ(TOOLBAR_POS_FLOATING, dlg.m_nPosition);
  dlg.commands.clear();
  ClickButton(bar, 2);
  EXPECT_EQ(std::vector<UINT>{kThird}, dlg.commands);
  EXPECT_EQ(2, dlg.thirdHandled);
  EXPECT_EQ(0, bar.m_bButtonPressed);
}

TEST_F(ToolbarDialogTest, ButtonStatesFollowTheUpdateHandlersDockedAndFloating) {
  CTestToolbarDlg& dlg = Open(TOOLBAR_POS_TOP);
  CSmartToolbar& bar = *dlg.m_pToolbar;
  dlg.firstEnabled = FALSE;
  dlg.secondChecked = 1;
  dlg.SendMessage(WM_KICKIDLE);
  EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_DISABLED);
  EXPECT_TRUE(bar.GetButtonStyle(1) & TBBS_CHECKED);
  EXPECT_FALSE(bar.GetButtonStyle(2) & TBBS_DISABLED);  // no handler: the dialog handles it itself
  // A disabled button runs nothing.
  ClickButton(bar, 0);
  EXPECT_TRUE(dlg.commands.empty());

  DragToolbar(dlg, CPoint(ClientRectOf(dlg).Width() / 2, ClientRectOf(dlg).Height() / 2));
  ASSERT_EQ(TOOLBAR_POS_FLOATING, dlg.m_nPosition);
  dlg.firstEnabled = TRUE;
  dlg.secondChecked = 0;
  dlg.SendMessage(WM_KICKIDLE);
  EXPECT_FALSE(bar.GetButtonStyle(0) & TBBS_DISABLED);
  EXPECT_FALSE(bar.GetButtonStyle(1) & TBBS_CHECKED);
  ClickButton(bar, 0);
  EXPECT_EQ(std::vector<UINT>{kFirst}, dlg.commands);
}

TEST_F(ToolbarDialogTest, TooltipRequestsReachTheDialogDockedAndFloating) {
  CTestToolbarDlg& dlg = Open(TOOLBAR_POS_TOP);
  CSmartToolbar& bar = *dlg.m_pToolbar;
  auto tipOf = [&](UINT id) {
    return platform::ui::FromWx(static_cast<wxAuiToolBar*>(bar.GetPeer())->GetToolShortHelp(platform::ui::ToWxId(id)));
  };
  auto hover = [&](int index) {
    CRect rc;
    bar.GetItemRect(index, &rc);
    Mouse(bar, wxEVT_MOTION, rc.CenterPoint(), false);
  };
  hover(0);
  EXPECT_EQ(std::vector<UINT>{kFirst}, dlg.tipsAsked);
  EXPECT_STREQ("点选", tipOf(kFirst));

  DragToolbar(dlg, CPoint(ClientRectOf(dlg).Width() / 2, ClientRectOf(dlg).Height() / 2));
  ASSERT_EQ(TOOLBAR_POS_FLOATING, dlg.m_nPosition);
  dlg.tipsAsked.clear();
  hover(1);
  hover(0);
  EXPECT_EQ((std::vector<UINT>{kSecond, kFirst}), dlg.tipsAsked);
  EXPECT_STREQ("第二", tipOf(kSecond));  // left to the command's own tip
}

TEST_F(ToolbarDialogTest, ADragThatLosesTheMouseEndsWhereTheMouseWasLastSeen) {
  // A caption drag takes the tool window out of sight: losing the capture must not lose the window.
  CTestToolbarDlg& dlg = Open(TOOLBAR_POS_FLOATING);
  CFloatToolbarDlg& tool = *dlg.m_pFloatWnd;
  CRect before;
  tool.GetWindowRect(&before);
  Mouse(tool, wxEVT_LEFT_DOWN, CPoint(5, tool.GetCaptionRect().CenterPoint().y), true);
  const CPoint middle(ClientRectOf(dlg).Width() / 2 + 7, ClientRectOf(dlg).Height() / 2 + 3);
  Mouse(tool, wxEVT_MOTION, Map(dlg, tool, middle), true);
  ::ReleaseCapture();
  platformtest::WaitFor([&] { return tool.m_bDragging == 0; });
  EXPECT_EQ(0, tool.m_bDragging);
  EXPECT_EQ(TOOLBAR_POS_FLOATING, dlg.m_nPosition);
  EXPECT_TRUE(tool.IsWindowVisible());
  CPoint screen = middle;
  dlg.ClientToScreen(&screen);
  CRect after;
  tool.GetWindowRect(&after);
  EXPECT_EQ(screen, after.TopLeft());
  EXPECT_EQ(before.Size(), after.Size());
  EXPECT_TRUE(dlg.m_rcDrag.IsRectEmpty());

  // The same for the docked toolbar's drag: it docks where the last move pointed.
  CTestToolbarDlg& docked = Open(TOOLBAR_POS_TOP);
  CSmartToolbar& bar = *docked.m_pToolbar;
  Mouse(bar, wxEVT_LEFT_DOWN, EmptyPoint(bar), true);
  Mouse(bar, wxEVT_MOTION, Map(docked, bar, CPoint(10, ClientRectOf(docked).Height() / 2)), true);
  ::ReleaseCapture();
  platformtest::WaitFor([&] { return docked.m_nPosition == TOOLBAR_POS_LEFT; });
  EXPECT_EQ(TOOLBAR_POS_LEFT, docked.m_nPosition);
  EXPECT_EQ(TOOLBAR_POS_LEFT, bar.m_nPosition);
  EXPECT_TRUE(docked.m_rcDrag.IsRectEmpty());
}

TEST_F(ToolbarDialogTest, ModalRunsSpeakTheProtocolAndTheNextRunStartsWhereTheLastDragLeftTheToolbar) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CTestToolbarDlg dlg(TOOLBAR_POS_BOTTOM);
  auto at = [](int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
  ui.QueueDialog([&](platform::IModalDialog& d) {
    EXPECT_EQ(TOOLBAR_POS_BOTTOM, dlg.m_pToolbar->m_nPosition);
    EXPECT_GT(dlg.m_nExtraHeight, 0);
    CRect client;
    dlg.GetClientRect(&client);
    dlg.SendMessage(TBD_DRAG_START, 0, at(client.Width() / 2, client.Height() / 2));
    dlg.SendMessage(TBD_DRAG_MOVE, 0, at(client.Width() / 2 + 5, client.Height() / 2));
    dlg.SendMessage(TBD_DRAG_END, 0, at(client.Width() / 2 + 5, client.Height() / 2));
    EXPECT_EQ(TOOLBAR_POS_FLOATING, dlg.m_nPosition);
    EXPECT_EQ(0, dlg.m_nExtraHeight);
    dlg.SendMessage(TBD_FLOAT_COMMAND, kThird);
    d.End(IDOK);
  });
  ui.QueueDialog([&](platform::IModalDialog& d) {
    EXPECT_EQ(dlg.m_pFloatWnd, dlg.m_pToolbar->GetParent());
    EXPECT_EQ(TOOLBAR_POS_FLOATING, dlg.m_pToolbar->m_nPosition);
    dlg.SendMessage(TBD_FLOAT_CLOSED);
    EXPECT_EQ(TOOLBAR_POS_HIDDEN, dlg.m_nPosition);
    EXPECT_FALSE(dlg.m_pToolbar->IsWindowVisible());
    d.End(IDCANCEL);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(std::vector<UINT>{kThird}, dlg.commands);
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(nullptr, dlg.m_pFloatWnd->m_hWnd);
  EXPECT_EQ(nullptr, dlg.m_pToolbar->m_hWnd);
  platform::SetUiProvider(nullptr);
}

}  // namespace
