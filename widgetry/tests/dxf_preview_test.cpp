// The toolkit's DXF preview window in a real window: created over a placeholder control, a drawing and a
// second drawing painted on the background colour, zoom to everything, picking by click and by window into
// the selection list, and the notifications to the parent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/view_wnds.h"

namespace {

constexpr UINT kPlaceholder = 1048;
constexpr COLORREF kBack = 16056319;  // red 255, green 255, blue 244

/// A parent that records the preview's notifications.
class CNotifyParent : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> notes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KVDXFWND_NOTIFY) {
      notes.emplace_back(wParam, lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<WPARAM> Codes() const {
    std::vector<WPARAM> codes;
    for (const auto& n : notes) codes.push_back(n.first);
    return codes;
  }
};

LPARAM Pixel(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

std::vector<int> Selection(const CDxfWnd& w) {
  std::vector<int> ids;
  for (int i = 0; i < w.GetSelectCount(); ++i) ids.push_back(w.GetSelectID(i));
  return ids;
}

class DxfPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "preview", WS_OVERLAPPEDWINDOW, CRect(0, 0, 420, 360)));
    ASSERT_TRUE(parent.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 320), frame, 1));
    ASSERT_TRUE(placeholder.Create("IDC_BTN_TRIPMZ", WS_CHILD | WS_DISABLED, CRect(10, 20, 310, 220), &parent,
                                   kPlaceholder));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(parent);

    // A red square (id 1) with a blue line beside it (id 2), an unnamed line (id -1); a circle of the
    // second drawing (id 1) over the square's corner.
    drawing.New_MemDxf();
    drawing.SetCurGJIndex(1);
    drawing.SetCurColor(1);
    drawing.Draw_Solid(0, 0, 40, 0, 0, 40, 40, 40);
    drawing.SetCurGJIndex(2);
    drawing.SetCurColor(5);
    drawing.Draw_Line(60, 0, 60, 40, 1.0f);
    drawing.SetCurGJIndex(-1);
    drawing.Draw_Line(0, -10, 60, -10, 1.0f);
    second.New_MemDxf();
    second.SetCurColor(3);
    second.SetCurGJIndex(1);
    second.Draw_Circle(40, 40, 5, 1.0f);
  }
  void TearDown() override {
    wnd.DestroyWindow();
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  }
  void Make() {
    wnd.SetBackColor(kBack);
    ASSERT_EQ(1, CreateAdvDxfWnd(&parent, &wnd, kPlaceholder, 7));
    wnd.SetDxf(&drawing);
    wnd.SetSecondDxf(&second);
    ASSERT_EQ(1, wnd.All());
    platformtest::WaitForRepaint(wnd);
    parent.notes.clear();
  }
  void Click(CPoint p, UINT flags = 0) {
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, Pixel(p));
    wnd.SendMessage(WM_LBUTTONUP, flags, Pixel(p));
  }
  void Drag(CPoint from, CPoint to, UINT flags = 0) {
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, Pixel(from));
    wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | flags, Pixel(to));
    wnd.SendMessage(WM_LBUTTONUP, flags, Pixel(to));
  }
  COLORREF PixelAt(CPoint p) {
    platform::RgbImage picture;
    EXPECT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
    return picture.GetPixel(p.x, p.y);
  }

  platform::CScriptedUi scripted;
  CFrameWnd* frame = nullptr;
  CNotifyParent parent;
  CButton placeholder;
  CAdvDxfWnd wnd;
  CBase_SGT drawing;
  CBase_SGT second;
};

TEST_F(DxfPreview, CreatedOverThePlaceholderAndZoomedToEverything) {
  Make();
  CRect shown, place;
  wnd.GetWindowRect(&shown);
  placeholder.GetWindowRect(&place);
  EXPECT_EQ(place, shown);
  EXPECT_EQ(7, wnd.GetDlgCtrlID());
  // Everything (x 0..60, y -10..45) fits the client area with the margin, centred; y runs up.
  CRect client;
  wnd.GetClientRect(&client);
  const CPoint low = wnd.ModelToClient(0, -10), high = wnd.ModelToClient(60, 45);
  EXPECT_GT(low.y, high.y);
  const int left = low.x - client.left, bottom = client.bottom - low.y;
  const int right = client.right - high.x, top = high.y - client.top;
  EXPECT_LE(std::abs(left - right), 2);
  EXPECT_LE(std::abs(bottom - top), 2);
  // The tighter direction keeps exactly the margin.
  const double expected = std::min(client.Width(), client.Height()) * CDxfWnd::kFitMargin;
  EXPECT_NEAR(expected, std::min(std::min(left, right), std::min(bottom, top)), 2.0);
  double x = 0, y = 0;
  wnd.ClientToModel(wnd.ModelToClient(20, 20), x, y);
  EXPECT_NEAR(20.0, x, 0.5);
  EXPECT_NEAR(20.0, y, 0.5);

  // Nothing to show: All leaves the view.
  CAdvDxfWnd empty;
  EXPECT_EQ(0, empty.All());
}

TEST_F(DxfPreview, PaintsBothDrawingsOnTheBackground) {
  Make();
  EXPECT_EQ(RGB(255, 0, 0), PixelAt(wnd.ModelToClient(20, 20)));   // the square's fill
  EXPECT_EQ(kBack, PixelAt(wnd.ModelToClient(50, 20)));            // between square and line
  EXPECT_EQ(RGB(0, 0, 255), PixelAt(wnd.ModelToClient(60, 20)));   // the line
  EXPECT_EQ(RGB(0, 255, 0), PixelAt(wnd.ModelToClient(45, 40)));   // the circle, over the drawing
  // A new colour shows after a repaint.
  static_cast<ACAD_SOLID*>(drawing.GetEntity(0))->m_nColor = 9;
  wnd.Repaint();
  const COLORREF grey = PixelAt(wnd.ModelToClient(20, 20));
  EXPECT_NE(RGB(255, 0, 0), grey);
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
}

TEST_F(DxfPreview, ClickPicksTheEntityUnderThePixel) {
  Make();
  Click(wnd.ModelToClient(20, 20));
  EXPECT_EQ(std::vector<int>{1}, Selection(wnd));
  EXPECT_EQ((std::vector<WPARAM>{KVDXFWND_LBUTTON, KVDXFWND_SELCHANGE}), parent.Codes());
  EXPECT_EQ(Pixel(wnd.ModelToClient(20, 20)), parent.notes[0].second);
  // The same pick again changes nothing and tells nothing.
  parent.notes.clear();
  Click(wnd.ModelToClient(21, 21));
  EXPECT_EQ(std::vector<WPARAM>{KVDXFWND_LBUTTON}, parent.Codes());
  // Ctrl adds and removes; a plain click replaces; the unnamed line and the second drawing never pick.
  Click(wnd.ModelToClient(60, 20), MK_CONTROL);
  EXPECT_EQ((std::vector<int>{1, 2}), Selection(wnd));
  Click(wnd.ModelToClient(20, 20), MK_CONTROL);
  EXPECT_EQ(std::vector<int>{2}, Selection(wnd));
  Click(wnd.ModelToClient(30, -10));
  EXPECT_TRUE(Selection(wnd).empty());
  EXPECT_EQ(-1, wnd.HitTest(wnd.ModelToClient(44, 44)));  // on the circle, outside the square
  Click(wnd.ModelToClient(60, 20));
  Click(wnd.ModelToClient(50, 20));  // empty: clears
  EXPECT_TRUE(Selection(wnd).empty());
}

TEST_F(DxfPreview, WindowPicksInsideOrTouching) {
  Make();
  // Dragged to the right: what lies wholly inside.
  Drag(wnd.ModelToClient(-5, -5), wnd.ModelToClient(70, 45));
  EXPECT_EQ((std::vector<int>{1, 2}), Selection(wnd));
  Drag(wnd.ModelToClient(-5, -5), wnd.ModelToClient(50, 30));
  EXPECT_TRUE(Selection(wnd).empty());
  // Dragged to the left: what the rectangle touches, the square's inside included.
  Drag(wnd.ModelToClient(65, 30), wnd.ModelToClient(50, 10));
  EXPECT_EQ(std::vector<int>{2}, Selection(wnd));
  Drag(wnd.ModelToClient(30, 30), wnd.ModelToClient(10, 10), MK_SHIFT);
  EXPECT_EQ((std::vector<int>{2, 1}), Selection(wnd));
  EXPECT_EQ(KVDXFWND_SELCHANGE, parent.notes.back().first);
}

TEST_F(DxfPreview, RightClickAndMoveNotifyTheParent) {
  Make();
  wnd.SendMessage(WM_MOUSEMOVE, 0, Pixel(CPoint(5, 6)));
  wnd.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, Pixel(CPoint(7, 8)));
  ASSERT_EQ((std::vector<WPARAM>{KVDXFWND_MOUSEMOVE, KVDXFWND_RBUTTON}), parent.Codes());
  EXPECT_EQ(Pixel(CPoint(5, 6)), parent.notes[0].second);
  EXPECT_EQ(Pixel(CPoint(7, 8)), parent.notes[1].second);
  EXPECT_TRUE(Selection(wnd).empty());
}

TEST_F(DxfPreview, NoPlaceholderNoWindow) {
  CAdvDxfWnd other;
  EXPECT_EQ(0, CreateAdvDxfWnd(&parent, &other, 999));
  EXPECT_EQ(0, CreateAdvDxfWnd(nullptr, &other, kPlaceholder));
  EXPECT_EQ(0, CreateAdvDxfWnd(&parent, nullptr, kPlaceholder));
  EXPECT_EQ(nullptr, other.GetSafeHwnd());
}

}  // namespace
