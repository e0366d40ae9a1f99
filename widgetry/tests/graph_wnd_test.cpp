// The component window: per-type ids, components drawn and zoomed to, a grip dragged by synthetic mouse
// events (the move called with the grip and the offset, snapping to another component's catch point, the
// hint beside the cursor, the old area painted again), and remove all, also in the middle of a drag.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/graph_wnd.h"

namespace {

constexpr UINT kPlaceholder = 1021;
constexpr COLORREF kBack = RGB(255, 255, 254);

struct Move {
  int grip;
  float dx, dy;
};
std::vector<Move> g_moves;
int g_deleted = 0;

/// A vertical bar from (x, y0) to (x, y1) in red; its two ends are its catch points.
class CBar : public CGouJian {
 public:
  float x, y0, y1;
  CBar(float ax, float ay0, float ay1) : x(ax), y0(ay0), y1(ay1) {}
  ~CBar() override { ++g_deleted; }
  CFRect GetRect() override { return CFRect(x, y0, x, y1); }
  int Draw(CBase_SGT* d) override {
    d->SetCurColor(1);
    d->Draw_Solid(x - 1, y0, x + 1, y0, x - 1, y1, x + 1, y1);
    return 1;
  }
  CGouJian* Clone() const override { return new CBar(*this); }
  int GetCatchPoint(CArray<CFPoint>& points) override {
    points.Add(CFPoint(x, y0, 0));
    points.Add(CFPoint(x, y1, 0));
    return 2;
  }
  int MoveJiaDian(int grip, float dx, float dy, float dz, CString& hint) override {
    (void)dz;
    g_moves.push_back({grip, dx, dy});
    x += dx;  // the bar moves sideways as a whole
    (grip == 0 ? y0 : y1) += dy;
    hint.Format("%.1f", grip == 0 ? y0 : y1);
    return 1;
  }
};

LPARAM Pixel(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

class GraphWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    g_moves.clear();
    g_deleted = 0;
    platform::SetUiProvider(&scripted);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "graph", WS_OVERLAPPEDWINDOW, CRect(0, 0, 420, 420)));
    ASSERT_TRUE(placeholder.Create("", WS_CHILD | WS_DISABLED, CRect(10, 10, 360, 360), frame, kPlaceholder));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(*frame);
    wnd.SetBackColor(kBack);
    ASSERT_EQ(1, CreateAdvDxfWnd(frame, &wnd, kPlaceholder, kPlaceholder));
    left = new CBar(0, 0, 40);
    right = new CBar(50, 0, 20);
    left->m_dwGouJianID = wnd.NewGouJianID(1);
    right->m_dwGouJianID = wnd.NewGouJianID(1);
    ASSERT_EQ(0, wnd.AddGouJian(left));
    ASSERT_EQ(1, wnd.AddGouJian(right));
    ASSERT_EQ(1, wnd.All());
    platformtest::WaitForRepaint(wnd);
  }
  void TearDown() override {
    wnd.DestroyWindow();
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  }
  COLORREF At(double x, double y) {
    platform::RgbImage picture;
    EXPECT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
    const CPoint p = wnd.ModelToClient(x, y);
    return picture.GetPixel(p.x, p.y);
  }

  platform::CScriptedUi scripted;
  CFrameWnd* frame = nullptr;
  CButton placeholder;
  CGraphWnd wnd;
  CBar* left = nullptr;
  CBar* right = nullptr;
};

TEST_F(GraphWnd, IdsPerTypeAndComponents) {
  EXPECT_EQ(0x01000001u, left->GetID());
  EXPECT_EQ(0x01000002u, right->GetID());
  const DWORD other = wnd.NewGouJianID(7);
  EXPECT_EQ(0x07000001u, other);
  CGouJian probe;
  probe.m_dwGouJianID = other;
  EXPECT_EQ(7, probe.GetGjlx());
  EXPECT_EQ(right, wnd.FindGouJian(0x01000002u));
  EXPECT_EQ(left, wnd.GetFirstGouJian(1));
  EXPECT_EQ(nullptr, wnd.GetFirstGouJian(2));
  EXPECT_EQ(-1, wnd.AddGouJian(nullptr));
  EXPECT_EQ(-1, wnd.AddGouJian(left));  // once only
  // Painted, and zoomed to.
  EXPECT_EQ(RGB(255, 0, 0), At(0, 20));
  EXPECT_EQ(kBack, At(25, 20));
  EXPECT_LT(wnd.ModelToClient(0, 0).x, wnd.ModelToClient(50, 0).x);
  wnd.RemoveAllGouJian();
  EXPECT_EQ(0, wnd.GetGouJianCount());
  EXPECT_EQ(2, g_deleted);
  EXPECT_EQ(kBack, At(0, 20));
}

TEST_F(GraphWnd, GripDraggedWithTheMouse) {
  const CPoint grip = wnd.ModelToClient(0, 40);
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(CPoint(grip.x + 2, grip.y - 1)));
  EXPECT_EQ(left, wnd.GetDragGouJian());
  EXPECT_EQ(1, wnd.GetDragGrip());
  EXPECT_TRUE(wnd.IsFirstMove());
  // Down to y = 30: the move gets the grip and the offset; the hint shows beside the cursor; the old
  // area (30..40) is painted again.
  const CPoint to = wnd.ModelToClient(0, 30);
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(to));
  ASSERT_EQ(1u, g_moves.size());
  EXPECT_EQ(1, g_moves[0].grip);
  EXPECT_NEAR(0.0, g_moves[0].dx, 0.5);
  EXPECT_NEAR(-10.0, g_moves[0].dy, 0.5);
  EXPECT_FALSE(wnd.IsFirstMove());
  EXPECT_NEAR(30.0, left->y1, 0.5);
  EXPECT_EQ(CPoint(to.x + CGraphWnd::kHintDx, to.y + CGraphWnd::kHintDy), wnd.GetHintPoint());
  EXPECT_NEAR(30.0, std::atof(wnd.GetHintText()), 0.5);
  const CRect dirty = wnd.GetDirtyRect();
  EXPECT_TRUE(dirty.PtInRect(grip));
  EXPECT_TRUE(dirty.PtInRect(to));
  EXPECT_EQ(kBack, At(0, 36));
  EXPECT_EQ(RGB(255, 0, 0), At(0, 25));
  // Near the other bar's top (50, 20): the grip snaps onto it.
  const CPoint nearTop = wnd.ModelToClient(50, 20);
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(CPoint(nearTop.x - 3, nearTop.y + 2)));
  ASSERT_EQ(2u, g_moves.size());
  EXPECT_NEAR(50.0, left->x, 1e-4);
  EXPECT_FLOAT_EQ(20.0f, left->y1);
  EXPECT_FLOAT_EQ(50.0f, left->x);
  // The same pixel again moves nothing; the release ends the drag.
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(CPoint(nearTop.x - 3, nearTop.y + 2)));
  EXPECT_EQ(2u, g_moves.size());
  wnd.SendMessage(WM_LBUTTONUP, 0, Pixel(nearTop));
  EXPECT_EQ(nullptr, wnd.GetDragGouJian());
  EXPECT_TRUE(wnd.GetHintText().IsEmpty());
  // Away from every grip a press picks as the DXF window does.
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(wnd.ModelToClient(25, 10)));
  EXPECT_EQ(nullptr, wnd.GetDragGouJian());
  wnd.SendMessage(WM_LBUTTONUP, 0, Pixel(wnd.ModelToClient(25, 10)));
}

TEST_F(GraphWnd, RemoveAllDuringADrag) {
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(wnd.ModelToClient(50, 0)));
  ASSERT_EQ(right, wnd.GetDragGouJian());
  wnd.RemoveAllGouJian();
  EXPECT_EQ(nullptr, wnd.GetDragGouJian());
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(wnd.ModelToClient(50, 10)));
  wnd.SendMessage(WM_LBUTTONUP, 0, Pixel(wnd.ModelToClient(50, 10)));
  EXPECT_TRUE(g_moves.empty());
  EXPECT_EQ(2, g_deleted);
}

}  // namespace
