// Kit bars in a bare frame on the real toolkit under Xvfb: docked on each side and floated with their
// remembered sizes, the caption's hit codes, the close button, docking toggled from the caption, and the
// hooks a derived bar overrides.

#include <gtest/gtest.h>

#include <vector>

#include "dockkit/sizing_control_bar.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/win_app.h"

namespace {

constexpr int kPumpTimeoutMs = platformtest::kUiWaitMs;
constexpr UINT kBarId = 20090608;

/// A captioned bar with one child that fills it, recording what the kit asks of its hooks.
class CTestBar : public CSizingControlBarCF {
 public:
  CWnd child;
  std::vector<UINT> calcSides;
  int paints = 0;

  using CSizingControlBar::OnNcHitTest;
  CSCBButton& CloseButton() { return m_biHide; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CSizingControlBarCF::OnCreate(cs) == -1) return -1;
    return child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 1) ? 0 : -1;
  }
  void NcCalcClient(LPRECT pRc, UINT nDockBarID) override {
    calcSides.push_back(nDockBarID);
    CSizingControlBarCF::NcCalcClient(pRc, nDockBarID);
  }
  void NcPaintGripper(CDC* pDC, CRect rcClient) override {
    ++paints;
    CSizingControlBarCF::NcPaintGripper(pDC, rcClient);
  }
};

class SizingBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "停靠测试", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
    frame->m_pFloatingFrameClass = RUNTIME_CLASS(CSCBMiniDockFrameWnd);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->ShowWindow(SW_SHOW);
    bar.m_szHorz = CSize(400, 120);
    bar.m_szVert = CSize(180, 200);
    bar.m_szFloat = CSize(265, 330);
    ASSERT_TRUE(bar.Create("模型空间", frame, kBarId, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    bar.SetSCBStyle(bar.GetSCBStyle() | SCBS_SIZECHILD);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    Dock(AFX_IDW_DOCKBAR_LEFT);
  }
  void TearDown() override {
    bar.DestroyWindow();
    if (frame->m_hWnd != nullptr) frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }

  void Dock(UINT side) {
    frame->DockControlBar(&bar, side);
    frame->RecalcLayout();
    platformtest::WaitForPostedMessages();
  }
  CSize BarSize() const {
    CRect rc;
    bar.GetClientRect(&rc);
    return rc.Size();
  }
  /// A point of the bar in screen coordinates.
  CPoint Screen(CPoint client) const {
    bar.ClientToScreen(&client);
    return client;
  }

  CFrameWnd* frame = nullptr;
  CTestBar bar;
};

TEST_F(SizingBarTest, DocksOnEachSideAtItsRememberedThicknessAndFloatsAtItsFloatingSize) {
  struct Case {
    UINT side;
    bool horizontal;
  };
  for (const Case& c : {Case{AFX_IDW_DOCKBAR_LEFT, false}, Case{AFX_IDW_DOCKBAR_TOP, true},
                        Case{AFX_IDW_DOCKBAR_RIGHT, false}, Case{AFX_IDW_DOCKBAR_BOTTOM, true}}) {
    Dock(c.side);
    SCOPED_TRACE(c.side);
    EXPECT_EQ(bar.GetDockBarID(), c.side);
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(bar.IsHorzDocked(), c.horizontal ? TRUE : FALSE);
    if (c.horizontal)
      EXPECT_EQ(BarSize().cy, 120);
    else
      EXPECT_EQ(BarSize().cx, 180);
  }

  // Floating: in the kit's mini frame at the floating size, the docked sizes kept.
  Dock(AFX_IDW_DOCKBAR_LEFT);
  ASSERT_NE(bar.m_pDockContext, nullptr);
  bar.m_pDockContext->ToggleDocking();
  platformtest::WaitFor([&] { return bar.IsFloating() != FALSE; });
  ASSERT_TRUE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockBarID(), AFX_IDW_DOCKBAR_FLOAT);
  ASSERT_NE(bar.GetFloatingFrame(), nullptr);
  EXPECT_TRUE(bar.GetFloatingFrame()->IsKindOf(RUNTIME_CLASS(CSCBMiniDockFrameWnd)));
  EXPECT_EQ(BarSize(), CSize(265, 330));
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(bar.m_szVert.cx, 180);

  // A resized mini frame gives the bar its next floating size.
  CWnd* mini = bar.GetFloatingFrame();
  mini->SetWindowPos(nullptr, 0, 0, 300, 420, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return BarSize().cy > 330; }, kPumpTimeoutMs));
  EXPECT_EQ(bar.m_szFloat, BarSize());

  // Back on the side it came from, as thick as before.
  bar.m_pDockContext->ToggleDocking();
  platformtest::WaitFor([&] { return bar.IsFloating() == FALSE && BarSize().cx == 180; });
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetFloatingFrame(), nullptr);
  EXPECT_EQ(bar.GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(BarSize().cx, 180);
  EXPECT_TRUE(bar.IsVisible());

  // A bar destroyed while floating takes its mini frame with it.
  bar.m_pDockContext->ToggleDocking();
  ASSERT_TRUE(bar.IsFloating());
  const HWND miniHandle = bar.GetFloatingFrame()->m_hWnd;
  bar.DestroyWindow();
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return !::IsWindow(miniHandle); }, kPumpTimeoutMs));
}

TEST_F(SizingBarTest, CaptionHitCodesAndTheCloseButton) {
  // The caption is a band along the top on a vertical side and while floating, along the left on a
  // horizontal side; the close button sits at its outer end.
  struct Case {
    UINT side;
    CPoint closeOrg;  // relative to the window's top-left; -1 stands for the bar's width - 12
    CPoint captionPoint;
  };
  for (const Case& c : {Case{AFX_IDW_DOCKBAR_LEFT, CPoint(-1, 1), CPoint(30, 6)},
                        Case{AFX_IDW_DOCKBAR_TOP, CPoint(1, 0), CPoint(6, 60)}}) {
    Dock(c.side);
    SCOPED_TRACE(c.side);
    const CSize size = BarSize();
    const CPoint org(c.closeOrg.x < 0 ? size.cx - 12 : c.closeOrg.x, c.closeOrg.y);
    EXPECT_EQ(bar.CloseButton().ptOrg, org);
    EXPECT_EQ(bar.OnNcHitTest(Screen(org + CPoint(5, 5))), HTCLOSE);
    EXPECT_EQ(bar.OnNcHitTest(Screen(c.captionPoint)), HTCLIENT);
    const CRect inner = bar.GetInnerRect();
    EXPECT_EQ(bar.OnNcHitTest(Screen(inner.CenterPoint())), HTCLIENT);
    EXPECT_FALSE(inner.PtInRect(c.captionPoint));
    // The size-child style lets the child fill the inner area.
    CRect child;
    bar.child.GetWindowRect(&child);
    bar.ScreenToClient(&child);
    EXPECT_EQ(child, inner);
  }

  // A click released on the close button hides the bar; the frame shows it again.
  const CPoint close = bar.CloseButton().GetRect().CenterPoint();
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.x, close.y));
  EXPECT_TRUE(bar.IsVisible());
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(close.x, close.y));
  EXPECT_FALSE(bar.IsVisible());
  frame->ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_TRUE(bar.IsVisible());
}

TEST_F(SizingBarTest, DoubleClickOnTheCaptionTogglesDockingAndHooksRun) {
  EXPECT_FALSE(bar.calcSides.empty());
  EXPECT_EQ(bar.calcSides.back(), AFX_IDW_DOCKBAR_LEFT);
  bar.paints = 0;
  bar.Invalidate();
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return bar.paints > 0; }, kPumpTimeoutMs));

  // A double click inside the inner area is the child's business; on the caption band it floats the bar.
  const CPoint inner = bar.GetInnerRect().CenterPoint();
  bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(inner.x, inner.y));
  EXPECT_FALSE(bar.IsFloating());
  bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 6));
  platformtest::WaitFor([&] { return bar.IsFloating() != FALSE; });
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_EQ(bar.calcSides.back(), AFX_IDW_DOCKBAR_FLOAT);
  // Floating, the caption runs along the top with the close button at its right end.
  EXPECT_EQ(bar.CloseButton().ptOrg, CPoint(BarSize().cx - 12, 1));
  bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 6));
  platformtest::WaitFor([&] { return bar.IsFloating() == FALSE; });
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
}

TEST_F(SizingBarTest, TheCommandUpdatePassFollowsTheFocusIntoTheActiveState) {
  bar.child.SetFocus();
  if (CWnd::GetFocus() != &bar.child) GTEST_SKIP() << "no keyboard focus without a window manager";
  bar.OnUpdateCmdUI(frame, TRUE);
  EXPECT_TRUE(bar.m_bActive);
  CWnd other;
  ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(300, 300, 340, 340), frame, 2));
  other.SetFocus();
  ASSERT_EQ(CWnd::GetFocus(), &other);
  bar.OnUpdateCmdUI(frame, TRUE);
  EXPECT_FALSE(bar.m_bActive);
}

}  // namespace
