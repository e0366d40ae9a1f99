// Auto-hide strips: the strip layout, separator dropping, frame layout, slide-out steps and hit codes as
// tables, then strips with panels in a bare frame on the real toolkit under Xvfb: hover slides a panel out
// over timer ticks, 0x402 hides it, a user's resize is the next depth, and 0x403 (or the pin) gives the
// panels back to their bar.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/capture.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "stratomill/auto_hide_bar.h"

#include <ostream>

// Rectangles print as their corners in failures.
void PrintTo(const CRect& r, std::ostream* os) { *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")"; }

namespace {

using namespace autohide;

constexpr int kPumpTimeoutMs = platformtest::kUiWaitMs;
constexpr UINT T = kTextButton;
constexpr UINT S = kSeparator;

TEST(AutoHideLayout, ButtonsAlongEachSideWithSeparators) {
  // Texts 30 and 20 pixels wide with a separator between them.
  const std::vector<LayoutItem> items = {{T, 30}, {S, 0}, {T, 20}};
  struct Case {
    int side;
    CRect client;
    std::vector<CRect> expected;
  };
  const CRect across(0, 0, 400, 24), along(0, 0, 24, 400);
  const Case cases[] = {
      {kTop, across, {CRect(8, 2, 58, 22), CRect(), CRect(64, 2, 104, 22)}},
      {kBottom, across, {CRect(8, 2, 58, 22), CRect(), CRect(64, 2, 104, 22)}},
      {kLeft, along, {CRect(2, 8, 22, 58), CRect(), CRect(2, 64, 22, 104)}},
      {kRight, along, {CRect(2, 8, 22, 58), CRect(), CRect(2, 64, 22, 104)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    EXPECT_EQ(c.expected, LayoutStrip(c.side, c.client, items));
  }
  // Painted buttons reach 5 pixels further along the strip; the laid-out rectangle stays as it was.
  const CRect button(8, 2, 58, 22);
  EXPECT_EQ(CRect(8, 2, 63, 22), PaintedButton(kTop, button));
  EXPECT_EQ(CRect(8, 2, 58, 27), PaintedButton(kLeft, button));
}

TEST(AutoHideLayout, SuperfluousSeparatorsGoFromTheEnd) {
  struct Case {
    const char* name;
    std::vector<UINT> flags;
    std::vector<int> removed;
  };
  const Case cases[] = {
      {"only separators", {S, S, S}, {2, 1, 0}},
      {"leading", {S, T, T}, {0}},
      {"trailing", {T, T, S}, {2}},
      {"doubled", {T, S, S, T}, {1}},
      {"needed", {T, S, T}, {}},
      {"mixed", {S, T, S, S, T, S}, {5, 2, 0}},
      {"around a pinned bar", {S, T, T, T, S}, {4, 0}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.removed, SuperfluousSeparators(c.flags));
  }
}

TEST(AutoHideLayout, StripsTakeTheirThicknessFromTheFramesLayout) {
  struct Case {
    int side;
    CRect strip;
    CRect remaining;
  };
  const Case cases[] = {
      {kTop, CRect(0, 0, 800, 24), CRect(0, 24, 800, 600)},
      {kLeft, CRect(0, 0, 24, 600), CRect(24, 0, 800, 600)},
      {kRight, CRect(776, 0, 800, 600), CRect(0, 0, 776, 600)},
      {kBottom, CRect(0, 576, 800, 600), CRect(0, 0, 800, 576)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    CRect remaining(0, 0, 800, 600);
    EXPECT_EQ(c.strip, TakeStripRect(c.side, remaining));
    EXPECT_EQ(c.remaining, remaining);
  }
  // One strip after another: the left strip runs below the top one.
  CRect remaining(0, 0, 800, 600);
  TakeStripRect(kTop, remaining);
  EXPECT_EQ(CRect(0, 24, 24, 600), TakeStripRect(kLeft, remaining));
}

TEST(AutoHideSlide, StepsTowardsTheTarget) {
  // The strips' screen rectangles of an 800 x 600 frame at the origin.
  const CRect strips[] = {CRect(0, 0, 800, 24), CRect(0, 24, 24, 600), CRect(776, 24, 800, 600),
                          CRect(0, 576, 800, 600)};
  struct Case {
    int side;
    int target;
    CRect first;
    std::vector<int> extents;  // after each tick that grows the window
  };
  const Case cases[] = {
      {kTop, 500, CRect(0, 24, 800, 184), {320, 480, 500}},
      {kTop, 161, CRect(0, 24, 800, 184), {161}},
      {kTop, 160, CRect(0, 24, 800, 184), {}},
      {kTop, 100, CRect(0, 24, 800, 124), {}},
      {kLeft, 120, CRect(24, 24, 184, 600), {}},  // left and right start 160 wide whatever the target
      {kLeft, 500, CRect(24, 24, 184, 600), {320, 480, 500}},
      {kRight, 300, CRect(616, 24, 776, 600), {300}},
      {kBottom, 500, CRect(0, 416, 800, 576), {320, 480, 500}},
      {kBottom, 120, CRect(0, 456, 800, 576), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "side " << c.side << " target " << c.target);
    CRect window = SlideOutRect(c.side, strips[c.side], c.target);
    EXPECT_EQ(c.first, window);
    std::vector<int> extents;
    CRect last = window;
    while (SlideStep(c.side, window, c.target)) {
      extents.push_back(SlideExtent(c.side, window));
      // The window grows away from the strip: its edge against the strip stays.
      const int kept[] = {window.top - last.top, window.left - last.left, window.right - last.right,
                          window.bottom - last.bottom};
      EXPECT_EQ(0, kept[c.side]);
      last = window;
      ASSERT_LT(extents.size(), 10u);
    }
    EXPECT_EQ(c.extents, extents);
  }
}

TEST(AutoHideSlide, OnlyTheEdgeAwayFromTheStripSizes) {
  struct Case {
    int side;
    int sizingEdge;
  };
  const Case cases[] = {{kTop, HTBOTTOM}, {kLeft, HTRIGHT}, {kRight, HTLEFT}, {kBottom, HTTOP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    for (int code : {HTLEFT, HTRIGHT, HTTOP, HTBOTTOM, HTCLIENT, HTCAPTION}) {
      EXPECT_EQ(code == c.sizingEdge ? code : HTNOWHERE, SlideHitCode(c.side, code, false)) << code;
      EXPECT_EQ(kHitPin, SlideHitCode(c.side, code, true));
    }
  }
}

// --- Strips with panels under the toolkit -----------------------------------------------------------------------

/// The bar the panels come from: takes them back when asked.
class CTestOwner : public CStripOwner {
 public:
  std::vector<CWnd*> panels;
  std::vector<CAutoHideBar*> restores;
  void RestoreFromStrip(CAutoHideBar* pStrip) override {
    restores.push_back(pStrip);
    for (CWnd* panel : panels) pStrip->RemoveItem(panel);
    pStrip->DropSuperfluousSeparators();
    pStrip->RecalcLayout();
  }
};

class AutoHideStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "自动隐藏", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(home.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(300, 100, 500, 400), frame, 1));
    const char* const names[] = {"钻孔", "地形", "模型"};
    for (int i = 0; i < 3; ++i) {
      panels.push_back(std::make_unique<CWnd>());
      ASSERT_TRUE(panels.back()->Create(nullptr, names[i], WS_CHILD | WS_VISIBLE, CRect(9, 9, 209, 309), &home,
                                        static_cast<UINT>(130 + i)));
      owner.panels.push_back(panels.back().get());
    }
  }
  void TearDown() override {
    strip.DestroyWindow();
    panels.clear();
    if (frame->m_hWnd != nullptr) frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }

  /// Pins the three panels to a strip of the side as the frame does: separator, panels, separator.
  void Pin(int side) {
    ASSERT_TRUE(strip.Create(side, frame));
    EXPECT_FALSE(strip.IsWindowVisible());
    const char* const names[] = {"钻孔", "地形", "模型"};
    const int images[] = {2, 3, 0};
    ASSERT_TRUE(strip.AddItem("", kSeparator, nullptr, nullptr, CRect(), nullptr, 0));
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(strip.AddItem(names[i], kTextButton, panels[static_cast<size_t>(i)].get(), &home,
                                CRect(0, 0, 200, 300), &owner, images[i]));
    ASSERT_TRUE(strip.AddItem("", kSeparator, nullptr, nullptr, CRect(), nullptr, 0));
    strip.DropSuperfluousSeparators();
    CRect remaining(0, 0, 800, 600);
    strip.LayoutInFrame(remaining);
    strip.RecalcLayout();
  }
  void Hover(int item) {
    const CPoint p = strip.GetItem(item)->m_rcButton.CenterPoint();
    strip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  }
  static CRect WindowRect(const CWnd& w) {
    CRect rc;
    w.GetWindowRect(&rc);
    return rc;
  }

  CFrameWnd* frame = nullptr;
  CWnd home;
  std::vector<std::unique_ptr<CWnd>> panels;
  CTestOwner owner;
  CAutoHideBar strip;
};

TEST_F(AutoHideStripTest, PinnedPanelsBecomeButtonsAndSlideOutOnHover) {
  Pin(kLeft);
  ASSERT_EQ(3, strip.GetItemCount());
  EXPECT_TRUE(strip.IsWindowVisible());
  EXPECT_EQ(CSize(kStripThickness, 600), WindowRect(strip).Size());
  CAutoHideSlideWnd* popup = strip.GetItem(0)->m_pPopup.get();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, panels[0]->GetParent());
  EXPECT_EQ(200 + 2 * kFrameBorder, popup->m_nTargetSize);
  EXPECT_EQ(CString("钻孔"), popup->m_strTitle);
  // The buttons run down the strip, each laid out the same again.
  std::vector<CRect> buttons;
  for (int i = 0; i < 3; ++i) buttons.push_back(strip.GetItem(i)->m_rcButton);
  EXPECT_LT(buttons[0].bottom, buttons[1].bottom);
  EXPECT_LT(buttons[1].bottom, buttons[2].bottom);
  strip.RecalcLayout();
  strip.RedrawWindow();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[static_cast<size_t>(i)], strip.GetItem(i)->m_rcButton);

  // Hovering: 160 wide against the strip at once, then the full target over the timer ticks.
  Hover(0);
  EXPECT_EQ(0, strip.m_nHotItem);
  EXPECT_TRUE(popup->IsWindowVisible());
  EXPECT_EQ(160, WindowRect(*popup).Width());
  EXPECT_EQ(WindowRect(strip).Height(), WindowRect(*popup).Height());
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return WindowRect(*popup).Width() == 208; }, kPumpTimeoutMs));
  platformtest::WaitFor([&] { return !popup->m_bAnimating; });  // and stays at its target
  EXPECT_EQ(208, WindowRect(*popup).Width());
  EXPECT_EQ(208, popup->m_nTargetSize);
  EXPECT_FALSE(popup->m_bAnimating);
  // The panel fills the window inside its caption band and border.
  CRect panel;
  panels[0]->GetWindowRect(&panel);
  popup->ScreenToClient(&panel);
  EXPECT_EQ(popup->GetInnerRect(), panel);
  // Hovering over the button of a shown window changes nothing.
  Hover(0);
  EXPECT_FALSE(popup->m_bAnimating);
  EXPECT_EQ(208, WindowRect(*popup).Width());

  // 0x402 hides it; hovering over its button again slides it out again.
  popup->SendMessage(kMsgHide);
  EXPECT_FALSE(popup->IsWindowVisible());
  Hover(0);
  EXPECT_TRUE(popup->IsWindowVisible());
  // Another button slides out its own panel.
  Hover(2);
  EXPECT_EQ(2, strip.m_nHotItem);
  EXPECT_TRUE(strip.GetItem(2)->m_pPopup->IsWindowVisible());
}

TEST_F(AutoHideStripTest, RepaintsDrawEachButtonAtTheSameSize) {
  Pin(kTop);
  auto paint = [&]() {
    platform::RgbImage picture;
    strip.RedrawWindow();
    platformtest::WaitForRepaint(strip);
    EXPECT_TRUE(platform::ui::CaptureClientArea(&strip, picture));
    return picture;
  };
  const platform::RgbImage first = paint();
  ASSERT_GT(first.Width(), 0);
  const platform::RgbImage second = paint();
  EXPECT_TRUE(first == second) << "a repaint draws the strip differently";
  // The last button is painted 5 pixels beyond its laid-out end along the strip: highlight, then its frame,
  // then the strip's face.
  const CRect r = strip.GetItem(2)->m_rcButton;
  const int y = r.top + 1;
  EXPECT_EQ(second.GetPixel(r.right + 3, y), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(second.GetPixel(r.right + 4, y), ::GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(second.GetPixel(r.right + 5, y), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(AutoHideStripTest, AUsersResizeIsTheNextDepth) {
  Pin(kTop);
  CAutoHideSlideWnd* popup = strip.GetItem(1)->m_pPopup.get();
  EXPECT_EQ(300 + 2 * kFrameBorder, popup->m_nTargetSize);
  Hover(1);
  EXPECT_EQ(160, WindowRect(*popup).Height());
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return WindowRect(*popup).Height() == 308; }, kPumpTimeoutMs));
  platformtest::WaitFor([&] { return !popup->m_bAnimating; });
  ASSERT_FALSE(popup->m_bAnimating);
  // The user drags the bottom edge down by 40 pixels.
  CRect rc;
  popup->GetClientRect(&rc);
  EXPECT_EQ(HTBOTTOM, popup->HitTest(CPoint(rc.Width() / 2, rc.bottom - 1)));
  const CPoint edge(rc.Width() / 2, rc.bottom - 1);
  popup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge.x, edge.y));
  popup->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge.x, edge.y + 40));
  popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(edge.x, edge.y + 40));
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return popup->m_nTargetSize == 348; }, kPumpTimeoutMs));
  popup->SendMessage(kMsgHide);
  Hover(1);
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return WindowRect(*popup).Height() == 348; }, kPumpTimeoutMs));
}

TEST_F(AutoHideStripTest, HitCodesOfTheSlideOutWindow) {
  Pin(kLeft);
  CAutoHideSlideWnd* popup = strip.GetItem(0)->m_pPopup.get();
  Hover(0);
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return !popup->m_bAnimating; }, kPumpTimeoutMs));
  CRect rc;
  popup->GetClientRect(&rc);
  struct Case {
    CPoint point;
    int code;
  };
  const Case cases[] = {
      {popup->m_btnPin.GetRect().CenterPoint(), kHitPin},
      {CPoint(rc.right - 1, rc.Height() / 2), HTRIGHT},  // away from the left strip
      {CPoint(0, rc.Height() / 2), HTNOWHERE},
      {CPoint(rc.Width() / 2, 0), HTNOWHERE},
      {CPoint(rc.Width() / 2, kFrameBorder + 4), HTNOWHERE},  // the caption band
      {popup->GetInnerRect().CenterPoint(), HTNOWHERE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, popup->HitTest(c.point)) << c.point.x << "," << c.point.y;
  EXPECT_EQ(CPoint(kFrameBorder, kFrameBorder), popup->m_btnPin.GetRect().TopLeft());
}

TEST_F(AutoHideStripTest, ThePinGivesThePanelsBack) {
  Pin(kRight);
  CAutoHideSlideWnd* popup = strip.GetItem(1)->m_pPopup.get();
  Hover(1);
  // A click released on the pin posts 0x403, which asks the panels' bar to take them back.
  const CPoint pin = popup->m_btnPin.GetRect().CenterPoint();
  popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pin.x, pin.y));
  EXPECT_TRUE(popup->m_btnPin.m_bRaised);
  popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pin.x, pin.y));
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return !owner.restores.empty(); }, kPumpTimeoutMs));
  EXPECT_EQ(std::vector<CAutoHideBar*>{&strip}, owner.restores);
  EXPECT_EQ(0, strip.GetItemCount());
  for (const auto& panel : panels) EXPECT_EQ(&home, panel->GetParent());
  // With no items left the strip hides at the next frame layout.
  CRect remaining(0, 0, 800, 600);
  strip.LayoutInFrame(remaining);
  EXPECT_FALSE(strip.IsWindowVisible());
  EXPECT_EQ(CRect(0, 0, 800, 600), remaining);
}

TEST_F(AutoHideStripTest, SeparatorsAloneGoAndAnUnknownPanelChangesNothing) {
  Pin(kBottom);
  // A strip left with separators only drops them all.
  strip.AddItem("", kSeparator, nullptr, nullptr, CRect(), nullptr, 0);
  strip.GetItem(2)->m_pPopup->SendMessage(kMsgGiveBack);
  EXPECT_EQ(1u, owner.restores.size());
  EXPECT_EQ(0, strip.GetItemCount());
  // Removing a panel the strip does not hold changes nothing.
  strip.AddItem("钻孔", kTextButton, panels[0].get(), &home, CRect(0, 0, 200, 300), &owner, 2);
  strip.RemoveItem(panels[1].get());
  EXPECT_EQ(1, strip.GetItemCount());
}

}  // namespace
