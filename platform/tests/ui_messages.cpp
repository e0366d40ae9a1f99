// Windows, messages, timers, input and cursors of the window layer, on the real toolkit under Xvfb.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/counted_allocations.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wx_bridge.h"
#include "toolkit_messages.h"
#include "ui_waits.h"

namespace {

constexpr int kPumpTimeoutMs = platformtest::kUiWaitMs;

// The private message numbers the system's windows use.
constexpr UINT kWorkMessage = 0x501;
constexpr UINT kNotifyMessage = 0x829;
constexpr UINT kToolkitMessage = 0x1680;

/// Records what it receives, in order.
class CRecordingWnd : public CWnd {
 public:
  struct Entry {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Entry> log;
  std::vector<std::string>* events = nullptr;  // shared order of lifecycle events, when set
  std::string name;
  std::vector<UINT_PTR> timerIds;
  UINT_PTR killFromHandler = 0;
  int createResult = 0;
  UINT lastFlags = 0;
  CPoint lastPoint;
  short lastDelta = 0;
  std::vector<UINT> keys;
  std::vector<unsigned char> chars;
  int paints = 0;
  CSize lastSize;
  HCURSOR cursorToSet = nullptr;
  CWnd* captureLostBy = nullptr;
  int captureChanged = 0;

  LRESULT OnWork(WPARAM wp, LPARAM lp) {
    log.push_back({kWorkMessage, wp, lp});
    if (wp == 100) PostMessage(kWorkMessage, 101, 0);  // posted from inside a handler: after the queued ones
    return 0;
  }
  LRESULT OnNotify(WPARAM wp, LPARAM lp) {
    log.push_back({kNotifyMessage, wp, lp});
    return 42 + static_cast<LRESULT>(wp);
  }
  LRESULT OnToolkit(WPARAM wp, LPARAM lp) {
    log.push_back({kToolkitMessage, wp, lp});
    return 0;
  }
  int leaves = 0;
  LRESULT OnMouseLeave(WPARAM, LPARAM) {
    ++leaves;
    return 0;
  }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    Note("create");
    if (createResult == -1) return -1;
    return CWnd::OnCreate(cs);
  }
  void OnDestroy() override {
    Note("destroy");
    CWnd::OnDestroy();
  }
  void PostNcDestroy() override { Note("ncdestroy"); }
  void OnTimer(UINT_PTR id) override {
    timerIds.push_back(id);
    if (id == killFromHandler) KillTimer(id);
  }
  void OnLButtonDown(UINT flags, CPoint pt) override {
    lastFlags = flags;
    lastPoint = pt;
  }
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override {
    lastFlags = flags;
    lastDelta = delta;
    lastPoint = pt;
    return TRUE;
  }
  void OnKeyDown(UINT nChar, UINT, UINT) override { keys.push_back(nChar); }
  void OnChar(UINT nChar, UINT, UINT) override { chars.push_back(static_cast<unsigned char>(nChar)); }
  void OnPaint() override {
    ++paints;
    CWnd::OnPaint();
  }
  void OnSize(UINT type, int cx, int cy) override {
    lastSize = CSize(cx, cy);
    CWnd::OnSize(type, cx, cy);
  }
  BOOL OnSetCursor(CWnd* pWnd, UINT hit, UINT message) override {
    if (cursorToSet != nullptr) {
      ::SetCursor(cursorToSet);
      return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, hit, message);
  }
  void OnCaptureChanged(CWnd* pWnd) override {
    ++captureChanged;
    CWnd::OnCaptureChanged(pWnd);
  }

 private:
  void Note(const char* what) {
    if (events != nullptr) events->push_back(name + ":" + what);
  }
  DECLARE_MESSAGE_MAP()
};

UINT g_registeredMessage = RegisterWindowMessage("PlatformUiTestMessage");

BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_MESSAGE(kWorkMessage, OnWork)
  ON_MESSAGE(kNotifyMessage, OnNotify)
  ON_MESSAGE(kToolkitMessage, OnToolkit)
  ON_REGISTERED_MESSAGE(g_registeredMessage, OnToolkit)
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

/// A top-level window whose PreTranslateMessage consumes chosen messages of its children.
class CTopWnd : public CRecordingWnd {
 public:
  std::vector<MSG> seen;
  UINT consumeMessage = 0;
  WPARAM consumeWParam = 0;
  BOOL PreTranslateMessage(MSG* pMsg) override {
    seen.push_back(*pMsg);
    return pMsg->message == consumeMessage && pMsg->wParam == consumeWParam;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                             nullptr));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 110), &top, 1001));
    platformtest::WaitForPaint(child);
  }
  void TearDown() override {
    if (child.m_hWnd) child.DestroyWindow();
    if (top.m_hWnd) top.DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }
  CTopWnd top;
  CRecordingWnd child;
};

TEST_F(WindowTest, PostedMessagesArriveInOrderAndSentOnesAnswerAtOnce) {
  child.PostMessage(kWorkMessage, 1, 10);
  child.PostMessage(kToolkitMessage, 2, 20);
  child.PostMessage(kWorkMessage, 100, 30);  // its handler posts 101
  child.PostMessage(kWorkMessage, 3, 40);
  // A sent message is handled before SendMessage returns, ahead of everything queued.
  EXPECT_EQ(child.SendMessage(kNotifyMessage, 5, 0), 47);
  ASSERT_EQ(child.log.size(), 1u);
  EXPECT_EQ(child.log[0].message, kNotifyMessage);

  ASSERT_TRUE(platform::ui::PumpUntil([&] { return child.log.size() == 6; }, kPumpTimeoutMs));
  const std::vector<std::pair<UINT, WPARAM>> expected{{kNotifyMessage, 5}, {kWorkMessage, 1}, {kToolkitMessage, 2},
                                                      {kWorkMessage, 100}, {kWorkMessage, 3},  {kWorkMessage, 101}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(child.log[i].message, expected[i].first) << i;
    EXPECT_EQ(child.log[i].wParam, expected[i].second) << i;
  }
  EXPECT_EQ(child.log[1].lParam, 10);
}

TEST_F(WindowTest, PostedMessagesPassPreTranslateAndDieWithTheirWindow) {
  top.consumeMessage = kToolkitMessage;
  top.consumeWParam = 2;
  child.PostMessage(kToolkitMessage, 1, 0);
  child.PostMessage(kToolkitMessage, 2, 0);  // the parent consumes this one
  child.PostMessage(g_registeredMessage, 3, 0);
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return child.log.size() == 2; }, kPumpTimeoutMs));
  EXPECT_EQ(child.log[0].wParam, 1u);
  EXPECT_EQ(child.log[1].wParam, 3u);  // the registered message reached its map entry
  EXPECT_EQ(g_registeredMessage, RegisterWindowMessage("PlatformUiTestMessage"));
  EXPECT_GE(g_registeredMessage, 0xC000u);

  // A message posted to a window that is destroyed before its turn is dropped.
  CRecordingWnd doomed;
  ASSERT_TRUE(doomed.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top, 1002));
  doomed.PostMessage(kWorkMessage, 9, 0);
  doomed.DestroyWindow();
  EXPECT_FALSE(doomed.PostMessage(kWorkMessage, 10, 0));
  // Posted messages are handled in order: once one posted after it has arrived, the dropped one had its turn.
  const size_t arrived = child.log.size();
  child.PostMessage(kWorkMessage, 11, 0);
  ASSERT_TRUE(platformtest::WaitFor([&] { return child.log.size() > arrived; }));
  EXPECT_TRUE(doomed.log.empty());
}

TEST_F(WindowTest, TimersTickUntilKilled) {
  EXPECT_EQ(child.SetTimer(1, 15), 1u);
  EXPECT_EQ(child.SetTimer(7, 25), 7u);
  child.killFromHandler = 7;  // timer 7 stops itself from its own handler
  auto count = [&](UINT_PTR id) {
    int n = 0;
    for (UINT_PTR t : child.timerIds) n += t == id;
    return n;
  };
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return count(1) >= 3 && count(7) >= 1; }, kPumpTimeoutMs));
  EXPECT_TRUE(child.KillTimer(1));
  EXPECT_FALSE(child.KillTimer(1));
  EXPECT_FALSE(child.KillTimer(99));
  const int ones = count(1);
  platform::ui::PumpMessages(150);  // a killed timer must stay quiet: nothing to wait for, so a fixed pump
  EXPECT_EQ(count(1), ones);
  EXPECT_EQ(count(7), 1);

  // Timers go with their window.
  child.SetTimer(2, 10);
  child.DestroyWindow();
  const size_t ticks = child.timerIds.size();
  platform::ui::PumpMessages(80);  // nothing may tick: a fixed pump
  EXPECT_EQ(child.timerIds.size(), ticks);
}

TEST_F(WindowTest, StandardMessagesReachTheirHandlersWithMfcArguments) {
  // Mouse coordinates are signed 16-bit values in lParam.
  child.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(static_cast<WORD>(10), static_cast<WORD>(-5)));
  EXPECT_EQ(child.lastFlags, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(child.lastPoint, CPoint(10, -5));
  child.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-240)), MAKELPARAM(300, 200));
  EXPECT_EQ(child.lastDelta, -240);
  EXPECT_EQ(child.lastFlags, MK_CONTROL);
  EXPECT_EQ(child.lastPoint, CPoint(300, 200));

  // Moving a window sends WM_SIZE before MoveWindow returns.
  child.MoveWindow(0, 0, 123, 45);
  EXPECT_EQ(child.lastSize, CSize(123, 45));
  CRect rect;
  child.GetClientRect(&rect);
  EXPECT_EQ(rect, CRect(0, 0, 123, 45));
  EXPECT_EQ(child.GetDlgCtrlID(), 1001);
  EXPECT_EQ(top.GetDlgItem(1001), &child);
  EXPECT_EQ(child.GetParent(), &top);
  EXPECT_EQ(CWnd::FromHandle(child.m_hWnd), &child);
  EXPECT_TRUE(IsWindow(child.m_hWnd));
}

TEST_F(WindowTest, MovedToANegativeSizeAWindowIsEmptyAndTheToolkitSaysNothing) {
  // A layout computed in a parent that has no size yet gives rectangles whose bottom lies above their top.
  CEdit history;
  ASSERT_TRUE(history.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                             CRect(0, 0, 10, 10), &top, 1002));
  struct Case {
    CRect to;
    CSize size;
  };
  const Case cases[] = {
      {CRect(1, 1, 0, -19), CSize(0, 0)},
      {CRect(5, 5, 60, -3), CSize(55, 0)},
      {CRect(5, 5, 2, 80), CSize(0, 75)},
  };
  for (const Case& c : cases) {
    const std::string said = platformtest::CaptureStandardError([&] {
      child.MoveWindow(&c.to);
      history.MoveWindow(&c.to);
      platformtest::WaitFor([&] { return child.lastSize == c.size; });
      // The toolkit complains, if it does, while it lays out and paints what follows: a short fixed pump.
      platform::ui::PumpMessages(30);
    });
    EXPECT_EQ(platformtest::ToolkitComplaints(said), "");
    EXPECT_EQ(child.lastSize, c.size);
    CRect client;
    child.GetClientRect(&client);
    EXPECT_EQ(client.Size(), c.size);
  }
  history.DestroyWindow();
}

TEST_F(WindowTest, AMultiLineEditLowerThanItsScrollBarScrollsAndTheToolkitSaysNothing) {
  // A history of two lines, as a command prompt pane gives it, filled and scrolled to its end.
  CEdit history;
  ASSERT_TRUE(history.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                             CRect(0, 0, 300, 30), &top, 1003));
  for (const int height : {30, 120, 24}) {
    SCOPED_TRACE(height);
    const std::string said = platformtest::CaptureStandardError([&] {
      history.MoveWindow(CRect(0, 0, 300, height));
      CString text;
      for (int i = 0; i < 40; ++i) {
        CString line;
        line.Format("%sline %d", i > 0 ? "\r\n" : "", i);
        text += line;
      }
      history.SetWindowText(text);
      history.LineScroll(40);
      platformtest::WaitFor([&] {
        CRect client;
        history.GetClientRect(&client);
        return client.Height() == height;
      });
      // The toolkit complains, if it does, while it lays out, scrolls and paints: a fixed pump after the size.
      platform::ui::PumpMessages(300);
    });
    EXPECT_EQ(platformtest::ToolkitComplaints(said), "");
    CRect client;
    history.GetClientRect(&client);
    EXPECT_EQ(client.Height(), height);
  }
  history.DestroyWindow();
}

TEST_F(WindowTest, ToolkitInputBecomesMessagesAfterPreTranslate) {
  wxWindow* peer = child.GetPeer();
  auto key = [&](int code) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.m_isRepeat = false;  // the toolkit's constructor leaves it unset; GTK's own events set it
    e.SetEventObject(peer);
    peer->ProcessWindowEvent(e);
  };
  key(WXK_ESCAPE);
  key('a');
  top.consumeMessage = WM_KEYDOWN;
  top.consumeWParam = VK_F5;
  key(WXK_F5);  // the parent's PreTranslateMessage consumes it
  key(WXK_LEFT);
  EXPECT_EQ(child.keys, (std::vector<UINT>{VK_ESCAPE, 'A', VK_LEFT}));
  bool sawF5 = false;
  for (const MSG& m : top.seen) sawF5 |= m.message == WM_KEYDOWN && m.wParam == VK_F5 && m.hwnd == child.m_hWnd;
  EXPECT_TRUE(sawF5);

  // A Chinese character arrives as its GBK bytes, lead byte first.
  wxKeyEvent ch(wxEVT_CHAR);
  ch.m_uniChar = 0x4E2D;  // 中
  ch.m_keyCode = WXK_NONE;
  ch.m_isRepeat = false;
  ch.SetEventObject(peer);
  peer->ProcessWindowEvent(ch);
  const std::string gbk = "中";
  ASSERT_EQ(child.chars.size(), gbk.size());
  for (size_t i = 0; i < gbk.size(); ++i) EXPECT_EQ(child.chars[i], static_cast<unsigned char>(gbk[i]));

  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.m_x = 5;
  press.m_y = 6;
  press.m_controlDown = true;
  press.SetEventObject(peer);
  peer->ProcessWindowEvent(press);
  EXPECT_EQ(child.lastFlags, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(child.lastPoint, CPoint(5, 6));
}

TEST_F(WindowTest, SetCursorInWmSetCursorDecidesTheCursor) {
  HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, IDC_CROSS), cross);  // stock cursors are shared
  wxWindow* peer = child.GetPeer();
  auto move = [&] {
    wxMouseEvent e(wxEVT_MOTION);
    e.m_x = 3;
    e.m_y = 4;
    e.SetEventObject(peer);
    peer->ProcessWindowEvent(e);
  };
  // Every mouse move asks the window for its cursor first.
  child.cursorToSet = cross;
  move();
  EXPECT_EQ(GetCursor(), cross);
  EXPECT_TRUE(peer->GetCursor().IsSameAs(platform::ui::CursorOf(cross)));

  // Without a handler the window's class cursor (the arrow) shows.
  child.cursorToSet = nullptr;
  move();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_TRUE(peer->GetCursor().IsSameAs(platform::ui::CursorOf(LoadCursor(nullptr, IDC_ARROW))));

  // While a window holds the capture it keeps the cursor it has.
  child.cursorToSet = cross;
  child.SetCapture();
  move();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  ReleaseCapture();

  // A cursor made from pixels: black transparent, a near-black pixel visible.
  const uint32_t pixels[4] = {0x000000, 0x010101, 0x010101, 0x000000};
  HCURSOR made = platform::ui::CreateCursorFromPixels(2, 2, pixels, 0x000000, 1, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(DestroyCursor(made));
  EXPECT_FALSE(DestroyCursor(cross));  // stock cursors stay
}

/// Moves the display's pointer, as the user moves it, and waits until the display has it there.
void MovePointerTo(const CPoint& at) {
  ::SetCursorPos(at.x, at.y);
  platformtest::WaitFor([&] {
    POINT now;
    return ::GetCursorPos(&now) && now.x == at.x && now.y == at.y;
  });
}

// A window that asks for it (TrackMouseEvent) is told once when the pointer next leaves it; a leave it did not
// ask for, or took back, is not told. The pointer is moved on the display, as the user moves it.
TEST_F(WindowTest, APointerLeavingAWindowIsToldOnceEachTimeTheWindowAsked) {
  CRect rect;
  child.GetWindowRect(&rect);
  const CPoint inside = rect.CenterPoint(), outside(rect.right + 40, rect.bottom + 40);
  auto moveTo = MovePointerTo;
  TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, child.m_hWnd, 0};
  TRACKMOUSEEVENT cancel = {sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, child.m_hWnd, 0};
  moveTo(inside);
  moveTo(outside);  // not asked for
  moveTo(inside);
  ASSERT_TRUE(::TrackMouseEvent(&track));
  moveTo(outside);
  platformtest::WaitFor([&] { return child.leaves >= 1; });
  moveTo(inside);  // the request has ended: this leave is not told
  moveTo(outside);
  moveTo(inside);
  ASSERT_TRUE(::TrackMouseEvent(&track));
  ASSERT_TRUE(::TrackMouseEvent(&cancel));  // taken back
  moveTo(outside);
  moveTo(inside);
  ASSERT_TRUE(::TrackMouseEvent(&track));
  moveTo(outside);
  platformtest::WaitFor([&] { return child.leaves >= 2; });
  EXPECT_EQ(child.leaves, 2);
  TRACKMOUSEEVENT nothing = {sizeof(TRACKMOUSEEVENT), 0, child.m_hWnd, 0};
  EXPECT_FALSE(::TrackMouseEvent(&nothing));
}

// The pointer taken from a window that asked to hear of it: by the pointer moving off, or by a modal window
// opening (a dialog of the program, or any modal run of the toolkit: message boxes, file choosers), which
// holds the input from then on. The window is told once, as the modal window opens, and the message passes
// PreTranslateMessage on its way, as a queued message does; a second modal window, the window not having
// asked again, tells it nothing.
TEST_F(WindowTest, AWindowIsToldThePointerLeftWhenAModalWindowOpens) {
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  CRect rect;
  child.GetWindowRect(&rect);
  int leavesInModal = -1;
  bool heldInModal = false;  // the modal window held the pointer away from the window, not from its own
  // Each opening notes what the window had been told once the modal window shows, and then ends it.
  constexpr UINT kModalTemplate = 4711;
  platform::ui::DialogTemplate t;
  t.caption = "模态";
  t.cx = 120, t.cy = 40;
  platform::ui::RegisterDialog(kModalTemplate, t);
  auto runDialog = [&] {
    CDialog dlg(kModalTemplate, &top);
    wxTheApp->CallAfter([&] {
      platformtest::WaitFor([&] { return dlg.m_hWnd != nullptr && dlg.IsWindowVisible(); });
      leavesInModal = child.leaves;
      heldInModal = platform::ui::ModalWindowHoldsPointer(&child) && !platform::ui::ModalWindowHoldsPointer(&dlg);
      dlg.EndDialog(IDOK);
    });
    dlg.DoModal();
  };
  auto runToolkitModal = [&] {
    wxDialog dialog(top.GetPeer(), wxID_ANY, "modal", wxDefaultPosition, wxSize(200, 80));
    wxTheApp->CallAfter([&] {
      platformtest::WaitFor([&] { return dialog.IsShown(); });
      leavesInModal = child.leaves;
      heldInModal = platform::ui::ModalWindowHoldsPointer(&child);
      dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
  };
  struct Case {
    const char* name;
    std::function<void()> takePointer;
    bool modal;
  };
  const Case cases[] = {{"a dialog opens", runDialog, true},
                        {"a modal run of the toolkit", runToolkitModal, true},
                        {"the pointer moves off", [&] { MovePointerTo(CPoint(rect.right + 40, rect.bottom + 40)); },
                         false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovePointerTo(rect.CenterPoint());
    child.leaves = 0;
    leavesInModal = -1;
    heldInModal = false;
    top.seen.clear();
    TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, child.m_hWnd, 0};
    ASSERT_TRUE(::TrackMouseEvent(&track));
    c.takePointer();
    EXPECT_TRUE(platformtest::WaitFor([&] { return child.leaves >= 1; }));
    if (c.modal) {
      EXPECT_EQ(leavesInModal, 1) << "not told as the modal window opened";
      EXPECT_TRUE(heldInModal);
      EXPECT_FALSE(platform::ui::ModalWindowHoldsPointer(&child)) << "held after the modal window ended";
    }
    bool relayed = false;
    for (const MSG& m : top.seen) relayed = relayed || (m.message == WM_MOUSELEAVE && m.hwnd == child.m_hWnd);
    EXPECT_TRUE(relayed) << "the leave did not pass PreTranslateMessage";
    if (!c.modal) continue;
    c.takePointer();  // not asked again
    EXPECT_EQ(leavesInModal, 1);
    EXPECT_EQ(child.leaves, 1);
  }
}

TEST_F(WindowTest, CaptureBelongsToOneWindow) {
  EXPECT_EQ(child.SetCapture(), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), &child);
  EXPECT_EQ(top.SetCapture(), &child);  // taking the capture releases the other window's
  EXPECT_EQ(child.captureChanged, 1);
  EXPECT_EQ(CWnd::GetCapture(), &top);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(top.captureChanged, 1);
}

TEST_F(WindowTest, InvalidateHookRepaintsTheWindow) {
  const int before = child.paints;
  platform::InvalidateWindow(&child, true);
  EXPECT_TRUE(platform::ui::PumpUntil([&] { return child.paints > before; }, kPumpTimeoutMs));
  platform::InvalidateWindow(nullptr, false);  // accepted and ignored
}

TEST(WindowLifecycle, DestroyRunsHandlersParentFirstAndNcDestroyChildrenFirst) {
  std::vector<std::string> events;
  CRecordingWnd parent, kid;
  parent.events = kid.events = &events;
  parent.name = "parent";
  kid.name = "kid";
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  ASSERT_TRUE(kid.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
  events.clear();
  EXPECT_TRUE(parent.DestroyWindow());
  EXPECT_EQ(events, (std::vector<std::string>{"parent:destroy", "kid:destroy", "kid:ncdestroy", "parent:ncdestroy"}));
  EXPECT_EQ(parent.m_hWnd, nullptr);
  EXPECT_EQ(kid.m_hWnd, nullptr);
  EXPECT_FALSE(parent.DestroyWindow());
  platformtest::WaitForDestroyedWindows();

  // A window can be created again after it was destroyed.
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  parent.DestroyWindow();
}

/// A window kept above its parent's other children with a bar inside and a timer, destroyed by its own
/// destructor, as a progress window is.
class CSelfDestroyingWnd : public CRecordingWnd {
 public:
  CRecordingWnd bar;
  ~CSelfDestroyingWnd() override {
    if (m_hWnd != nullptr) DestroyWindow();
  }
  bool Begin(CWnd* parent) {
    if (!CreateEx(WS_EX_TOPMOST, nullptr, "progress", WS_CHILD | WS_BORDER, CRect(10, 10, 210, 60), parent, 7))
      return false;
    ShowWindow(SW_SHOW);
    SetTimer(1, 60000, nullptr);
    return bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), this, 8) != FALSE;
  }
};

// A window destroyed from a destructor goes whole whichever allocation fails on the way (memory short):
// nothing leaves the destructor (which would end the process), no window stays registered for the freed
// object or its bar, and the toolkit windows go. Each allocation of the destruction fails in turn, until
// the destruction makes no more.
TEST(WindowLifecycle, AWindowDestroyedFromADestructorGoesWholeWhicheverAllocationFails) {
  platform::CScriptedUi scripted;  // a handler that fails ends in a message box
  platform::SetUiProvider(&scripted);
  CRecordingWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  parent.ShowWindow(SW_SHOW);
  const auto live = [] {
    std::vector<CWnd*> windows = platform::ui::detail::LiveWindows();
    std::sort(windows.begin(), windows.end());
    return windows;
  };
  const std::vector<CWnd*> before = live();
  bool failed = true;
  for (std::size_t k = 1; failed; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k));
    auto* progress = new CSelfDestroyingWnd;
    std::vector<std::string> events;  // noted by the handlers, which allocate to do it
    events.reserve(16);
    progress->events = progress->bar.events = &events;
    progress->name = "progress";
    progress->bar.name = "bar";
    ASSERT_TRUE(progress->Begin(&parent));
    platform::ui::PumpMessages(10);
    platformtest::FailAllocation(k);
    delete progress;
    failed = platformtest::AllocationFailed();
    platformtest::FailAllocation(0);
    EXPECT_EQ(live(), before);
    EXPECT_EQ(parent.GetDlgItem(7), nullptr);
    EXPECT_TRUE(platformtest::WaitForDestroyedWindows());
    ASSERT_LT(k, 10000u);
  }
  parent.DestroyWindow();
  platformtest::WaitForDestroyedWindows();
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
}

TEST(WindowLifecycle, CreateFailsWhenOnCreateRefuses) {
  std::vector<std::string> events;
  CRecordingWnd parent, refusing;
  refusing.events = &events;
  refusing.name = "w";
  refusing.createResult = -1;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  EXPECT_FALSE(refusing.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &parent, 2));
  EXPECT_EQ(refusing.m_hWnd, nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"w:create", "w:destroy", "w:ncdestroy"}));
  // A child needs a parent window.
  CRecordingWnd orphan;
  EXPECT_FALSE(orphan.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), nullptr, 3));
  parent.DestroyWindow();
}

/// Command handlers that fail: memory running short, another exception, or none.
class CThrowingTarget : public CCmdTarget {
 public:
  static constexpr UINT kOutOfMemory = 0x9001, kFailing = 0x9002, kFailingEx = 0x9003, kFine = 0x9004,
                        kButton = 0x9005;
  int runs = 0;

 protected:
  void OnOutOfMemory() {
    ++runs;
    throw std::bad_alloc();
  }
  void OnFailing() {
    ++runs;
    throw std::length_error("vector::reserve");
  }
  BOOL OnFailingEx(UINT) {
    ++runs;
    throw std::bad_alloc();
  }
  void OnFine() { ++runs; }
  void OnButton() {
    ++runs;
    throw std::bad_alloc();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowingTarget, CCmdTarget)
  ON_COMMAND(kOutOfMemory, OnOutOfMemory)
  ON_COMMAND(kFailing, OnFailing)
  ON_COMMAND_EX(kFailingEx, OnFailingEx)
  ON_COMMAND(kFine, OnFine)
  ON_BN_CLICKED(kButton, OnButton)
END_MESSAGE_MAP()

// A handler that lets an exception out ends in one message box, and the command counts as taken: nothing
// escapes into the message loop, and the next command runs as ever.
TEST(CommandHandlers, AnExceptionEndsInOneMessage) {
  platform::CScriptedUi scripted;
  platform::SetUiProvider(&scripted);
  CThrowingTarget target;
  const struct {
    UINT id;
    int code;
    const char* text;
  } cases[] = {{CThrowingTarget::kOutOfMemory, CN_COMMAND, kCommandOutOfMemory},
               {CThrowingTarget::kFailing, CN_COMMAND, kCommandFailed},
               {CThrowingTarget::kFailingEx, CN_COMMAND, kCommandOutOfMemory},
               {CThrowingTarget::kButton, BN_CLICKED, kCommandOutOfMemory},
               {CThrowingTarget::kFine, CN_COMMAND, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    scripted.ClearRecords();
    const int runs = target.runs;
    BOOL taken = FALSE;
    EXPECT_NO_THROW(taken = target.OnCmdMsg(c.id, c.code, nullptr, nullptr));
    EXPECT_TRUE(taken);
    EXPECT_EQ(target.runs, runs + 1);
    if (c.text == nullptr) {
      EXPECT_TRUE(scripted.Boxes().empty());
    } else {
      ASSERT_EQ(scripted.Boxes().size(), 1u);
      EXPECT_EQ(scripted.Boxes()[0].text, CString(c.text));
    }
  }
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
}

/// A window whose handler of one message throws, once: memory running short or another failure.
class CFailingWnd : public CWnd {
 public:
  UINT failOn = 0;
  bool outOfMemory = false;
  int failures = 0;
  int sizes = 0;

 protected:
  void FailOn(UINT message) {
    if (message != failOn) return;
    failOn = 0;
    ++failures;
    if (outOfMemory) throw std::bad_alloc();
    throw std::runtime_error("handler failed");
  }
  int OnCreate(LPCREATESTRUCT cs) override {
    FailOn(WM_CREATE);
    return CWnd::OnCreate(cs);
  }
  void OnSize(UINT type, int cx, int cy) override {
    ++sizes;
    CWnd::OnSize(type, cx, cy);
    FailOn(WM_SIZE);
  }
  void OnPaint() override {
    CPaintDC dc(this);
    FailOn(WM_PAINT);
  }
  void OnTimer(UINT_PTR id) override {
    KillTimer(id);
    FailOn(WM_TIMER);
  }
  void OnLButtonDown(UINT, CPoint) override { FailOn(WM_LBUTTONDOWN); }
};

// The handlers the toolkit calls itself (a size change, a paint, a timer, the mouse) end as a command
// handler does when they let an exception out: one message box, and the program goes on. A window whose
// creation failed so is not made.
TEST_F(WindowTest, AnExceptionOutOfAHandlerTheToolkitCallsEndsInOneMessage) {
  platform::CScriptedUi scripted;
  platform::SetUiProvider(&scripted);
  struct Case {
    const char* what;
    UINT message;
    bool outOfMemory;
    std::function<void(CFailingWnd&)> raise;
  };
  const Case cases[] = {
      {"a size change", WM_SIZE, false, [](CFailingWnd& w) { w.MoveWindow(0, 0, 150, 60); }},
      {"a size change short of memory", WM_SIZE, true, [](CFailingWnd& w) { w.MoveWindow(0, 0, 160, 70); }},
      {"a paint", WM_PAINT, false, [](CFailingWnd& w) { w.Invalidate(FALSE); }},
      {"a timer", WM_TIMER, true, [](CFailingWnd& w) { w.SetTimer(5, 10); }},
      {"a click", WM_LBUTTONDOWN, false,
       [](CFailingWnd& w) {
         wxWindow* peer = platform::ui::GetInputWindow(&w);
         wxMouseEvent press(wxEVT_LEFT_DOWN);
         press.m_x = 5;
         press.m_y = 6;
         press.SetEventObject(peer);
         peer->ProcessWindowEvent(press);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted.ClearRecords();
    CFailingWnd w;
    ASSERT_TRUE(w.Create(nullptr, "failing", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &top, 1003));
    platform::ui::PumpMessages(20);
    w.failOn = c.message;
    w.outOfMemory = c.outOfMemory;
    c.raise(w);
    ASSERT_TRUE(platform::ui::PumpUntil([&] { return !scripted.Boxes().empty(); }, kPumpTimeoutMs));
    platform::ui::PumpMessages(20);
    EXPECT_EQ(w.failures, 1);
    ASSERT_EQ(scripted.Boxes().size(), 1u);
    EXPECT_EQ(scripted.Boxes()[0].text, CString(c.outOfMemory ? kCommandOutOfMemory : kCommandFailed));
    // The window goes on receiving its messages.
    const int sizes = w.sizes;
    w.MoveWindow(0, 0, 90, 40);
    EXPECT_EQ(w.sizes, sizes + 1);
    w.DestroyWindow();
  }

  scripted.ClearRecords();
  CFailingWnd refusing;
  refusing.failOn = WM_CREATE;
  EXPECT_FALSE(refusing.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top, 1004));
  EXPECT_EQ(refusing.m_hWnd, nullptr);
  ASSERT_EQ(scripted.Boxes().size(), 1u);
  EXPECT_EQ(scripted.Boxes()[0].text, CString(kCommandFailed));
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
}

TEST(WindowText, ChineseTitleReadsBackEqual) {
  CRecordingWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "初始标题", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr));
  CString text;
  frame.GetWindowText(text);
  EXPECT_EQ(text, CString("初始标题"));
  const char* title = "Kelvo三维地质建模分析应用系统-Stratomill ";
  frame.SetWindowText(title);
  frame.GetWindowText(text);
  EXPECT_EQ(text, CString(title));
  EXPECT_EQ(frame.GetWindowTextLength(), static_cast<int>(std::string(title).size()));
  // A short buffer gets whole characters only.
  char buffer[8];
  const int copied = frame.GetWindowText(buffer, 7);
  EXPECT_EQ(copied, 5);  // "Kelvo" and not half of "三"
  EXPECT_STREQ(buffer, "Kelvo");
  frame.DestroyWindow();
}

}  // namespace
