// The rich-text tooltip on the toolkit under Xvfb: it shows beside the cursor once a relayed mouse move has
// rested for the initial delay (the test fires the delay's timer itself), with the text its owner sets in
// the display notification; no text shows nothing; HideTooltip, a button and a move elsewhere hide it;
// without notification the tool's own text shows; the settings are kept. With the display's pointer: the
// shown tooltip rests without a timer, and the pointer leaving the tool's window hides it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/tests/ui_waits.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"
#include "utilkit/pp_tooltip.h"

namespace {

/// The tooltip's owner: answers the display notification with `text` and records what it was asked.
class COwner : public CWnd {
 public:
  std::string text;
  int asked = 0;
  CPoint askedAt;
  std::string toolText;
  CPPToolTip* relayTo = nullptr;  ///< the tooltip the owner's messages are relayed to, as the main view does

  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (relayTo != nullptr) relayTo->RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
  }

 protected:
  void OnDisplay(NMHDR* pHeader, LRESULT* pResult) {
    auto* display = reinterpret_cast<NM_PPTOOLTIP_DISPLAY*>(pHeader);
    ++asked;
    askedAt = display->pt;
    toolText = static_cast<LPCTSTR>(display->sText);
    display->sText = text.c_str();
    *pResult = 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwner, CWnd)
ON_NOTIFY(PPTTN_DISPLAY, 0, OnDisplay)
END_MESSAGE_MAP()

class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "提示", WS_OVERLAPPEDWINDOW, CRect(40, 40, 340, 240), nullptr, 0));
    owner.ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(owner);
    // The main view's set-up.
    ASSERT_TRUE(tip.Create(&owner, 1));
    tip.SetNotify(1);
    tip.SetBehaviour(17);
    tip.AddTool(&owner, "", nullptr, 0);
    tip.SetBorder(RGB(0, 255, 0), 1, 1);
    tip.SetSize(0, 10), tip.SetSize(1, 10), tip.SetSize(2, 6), tip.SetSize(3, 6);
    tip.SetTransparency(30);
    tip.SetTooltipShadow(5, 5, 20, 1, 7, 7);
    tip.SetDelayTime(3, 100);
  }
  void TearDown() override {
    tip.DestroyWindow();
    owner.DestroyWindow();
  }
  /// Relays a message of the owner with a client point.
  void Relay(UINT message, int x, int y) {
    MSG msg{};
    msg.hwnd = owner.GetSafeHwnd();
    msg.message = message;
    msg.lParam = MAKELPARAM(x, y);
    tip.RelayEvent(&msg);
  }
  /// The initial delay running out.
  void Delay() { tip.SendMessage(WM_TIMER, CPPToolTip::kShowTimer); }

  COwner owner;
  CPPToolTip tip;
};

TEST_F(ToolTipTest, ShowsTheOwnersTextAfterTheDelayBesideTheCursor) {
  EXPECT_EQ(tip.GetBehaviour(), 17u);
  EXPECT_EQ(tip.GetDelayTime(3), 100u);
  EXPECT_EQ(tip.GetSize(2), 6);
  EXPECT_EQ(tip.GetTransparency(), 30);

  owner.text = "<font size=16> <b>基础</b> <br><hr color=gray><br><table><tr><td>基础</td></tr></table></font>";
  Relay(WM_MOUSEMOVE, 30, 40);
  Relay(WM_MOUSEMOVE, 60, 70);
  EXPECT_FALSE(tip.IsTooltipShown());  // not before the delay
  EXPECT_EQ(owner.asked, 0);
  Delay();
  ASSERT_TRUE(tip.IsTooltipShown());
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(owner.asked, 1);
  EXPECT_EQ(owner.askedAt, CPoint(60, 70));
  EXPECT_EQ(owner.toolText, "");
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(tip.GetShownText())), owner.text);

  CPoint cursor(60, 70);
  owner.ClientToScreen(&cursor);
  CRect box;
  tip.GetWindowRect(&box);
  EXPECT_GT(box.left, cursor.x);
  EXPECT_GT(box.top, cursor.y);
  EXPECT_GT(box.Width(), 20);
  EXPECT_GT(box.Height(), 3 * 16);  // title, rule, empty line and a row
  platformtest::WaitForPaint(tip);  // paints (well before the first leave check)

  Relay(WM_MOUSEMOVE, 60, 70);  // the same point: stays
  EXPECT_TRUE(tip.IsTooltipShown());
  tip.HideTooltip();
  EXPECT_FALSE(tip.IsTooltipShown());
  EXPECT_FALSE(tip.IsWindowVisible());
  Delay();  // no relayed move since: nothing to show
  EXPECT_FALSE(tip.IsTooltipShown());
  EXPECT_EQ(owner.asked, 1);
}

TEST_F(ToolTipTest, HiddenByButtonsMovesAndLeaving) {
  owner.text = "按<font color = red><b>【鼠标右键】</b></font>执行";
  for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_KEYDOWN, WM_MOUSELEAVE, WM_MOUSEMOVE}) {
    SCOPED_TRACE(message);
    Relay(WM_MOUSEMOVE, 50, 50);
    Delay();
    ASSERT_TRUE(tip.IsTooltipShown());
    Relay(message, 80, 90);
    EXPECT_FALSE(tip.IsTooltipShown());
    EXPECT_FALSE(tip.IsWindowVisible());
  }
  // A move elsewhere starts the delay again: the text shows anew there.
  Delay();
  EXPECT_TRUE(tip.IsTooltipShown());
  EXPECT_EQ(owner.askedAt, CPoint(80, 90));
}

// The display's pointer, moved as the user moves it, over the owner whose messages are relayed: the tooltip
// shows after the delay and then runs no timer while the pointer rests; the pointer leaving the owner's
// window hides it (the window is told, and the owner relays that to the tooltip).
TEST_F(ToolTipTest, RestsWithoutATimerAndHidesWhenThePointerLeaves) {
  owner.text = "<b>基础</b>";
  owner.relayTo = &tip;
  auto moveTo = [](const CPoint& at) {
    ::SetCursorPos(at.x, at.y);
    platformtest::WaitFor([&] {
      POINT now;
      return ::GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    });
  };
  CRect rect;
  owner.GetWindowRect(&rect);
  moveTo(rect.CenterPoint());
  // The move the owner relays (the display tells a window that the pointer came in, but not always where it
  // moves when the pointer jumps).
  CPoint at = rect.CenterPoint();
  owner.ScreenToClient(&at);
  Relay(WM_MOUSEMOVE, at.x, at.y);
  ASSERT_TRUE(platformtest::WaitFor([&] { return tip.IsTooltipShown() != FALSE; }));
  EXPECT_EQ(owner.asked, 1);
  EXPECT_TRUE(tip.GetState()->timers.empty()) << "a timer runs while the tooltip rests shown";

  moveTo(CPoint(rect.right + 40, rect.bottom + 40));
  EXPECT_TRUE(platformtest::WaitFor([&] { return !tip.IsTooltipShown(); }));
  EXPECT_FALSE(tip.IsWindowVisible());
  owner.relayTo = nullptr;
}

TEST_F(ToolTipTest, NoTextShowsNothingAndWithoutNotificationTheToolsTextShows) {
  owner.text = "";
  Relay(WM_MOUSEMOVE, 50, 50);
  Delay();
  EXPECT_EQ(owner.asked, 1);
  EXPECT_FALSE(tip.IsTooltipShown());
  EXPECT_FALSE(tip.IsWindowVisible());

  Relay(WM_MOUSEMOVE, 500, 50);  // outside the tool's window: no delay starts
  Delay();
  EXPECT_EQ(owner.asked, 1);

  tip.AddTool(&owner, "<b>固定</b>", nullptr, 0);  // replaces the tool
  tip.SetNotify(FALSE);
  Relay(WM_MOUSEMOVE, 50, 50);
  Delay();
  EXPECT_EQ(owner.asked, 1);
  EXPECT_TRUE(tip.IsTooltipShown());
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(tip.GetShownText())), "<b>固定</b>");
}

}  // namespace

TEST(ToolTipOwner, TheOwnerMayGoFirst) {
  auto owner = std::make_unique<COwner>();
  ASSERT_TRUE(owner->CreateEx(0, nullptr, "提示", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  {
    CPPToolTip tip;
    ASSERT_TRUE(tip.Create(owner.get(), 1));
    tip.AddTool(owner.get(), "x", nullptr, 0);
    owner->DestroyWindow();
    tip.HideTooltip();
  }
  CPPToolTip orphan;
  EXPECT_FALSE(orphan.Create(nullptr, 1));
  EXPECT_FALSE(orphan.Create(owner.get(), 1));  // no window any more
}
