// The DXF windows in a dialog made from a template registered in code: CreateDxfWnd and CreateAdvDxfWnd over
// placeholder buttons, the transform between pixels and drawing coordinates, zoom to everything on empty and
// degenerate drawings, the notifications with their pixels under the dialogs' flags, and picking by point,
// rectangle and polygon with the selection list, the background drawing and the subclass hooks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/capture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/win_app.h"
#include "platform/tests/temp_folder.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/graph_wnd.h"
#include "widgetry/view_wnds.h"

namespace {

// Drives live view windows with synthetic mouse and key messages and checks what comes back
// through four channels: the pixel transform, the selection list, a captured picture and the
// notifications the dialog recorded. The fixture builds a dialog of placeholders and a small
// drawing whose pieces carry ids 1 to 4, so a selection can be compared as a plain list of
// numbers. Order matters: a window is created, given its drawing and zoomed before model points
// are turned into pixels, because a later zoom makes earlier pixels stale.
constexpr UINT kDialog = 30490;
constexpr UINT kPlainHolder = 1001;
constexpr UINT kAdvHolder = 1010;
constexpr UINT kGraphHolder = 1021;

/// A dialog that records the windows' notifications.
class CTestDialog : public CDialog {
 public:
  CTestDialog() : CDialog(kDialog) {}
  std::vector<std::pair<WPARAM, LPARAM>> notes;
  /// When set, a right-button notification hands the right button back to the window.
  CDxfWnd* giveRButtonTo = nullptr;
  // Notifications are logged in arrival order and end here with 0; other messages go to the base
  // class. The right-button flag is set before this returns, so the window can act on it within
  // the same click.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KVDXFWND_NOTIFY) {
      notes.emplace_back(wParam, lParam);
      if (wParam == KVDXFWND_RBUTTON && giveRButtonTo != nullptr) giveRButtonTo->SetRButtonFlag(true);
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  // Drops the pixels, for tests where only the kind and order of the notifications count.
  std::vector<WPARAM> Codes() const {
    std::vector<WPARAM> codes;
    for (const auto& n : notes) codes.push_back(n.first);
    return codes;
  }
};

/// The plan window of a subclass: records the hooks.
class CHookWnd : public CAdvDxfWnd {
 public:
  int moves = 0;
  int bounds = 0;
  // Counts the call and does not forward it to the base class.
  void ProcessMouseMove(UINT, CPoint) override { ++moves; }
  bool GetBoundRect(double& x0, double& y0, double& x1, double& y1) const override {
    // The hook is const, so counting needs the cast; it is well defined because the test's window
    // object is not const itself.
    ++const_cast<CHookWnd*>(this)->bounds;
    x0 = -100, y0 = -100, x1 = 100, y1 = 100;
    return true;
  }
};

// Packs x into the low word and y into the high word, as mouse messages do: (5, 6) becomes 6 *
// 65536 + 5 = 393221. The WORD casts keep the low 16 bits, so a negative coordinate keeps its bit
// pattern and does not spill into the other half.
LPARAM Pixel(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// Keeps the window's own order of selection, so comparisons with it are sensitive to order, not
// just to membership.
std::vector<int> Selection(const CDxfWnd& w) {
  std::vector<int> ids;
  for (int i = 0; i < w.GetSelectCount(); ++i) ids.push_back(w.GetSelectID(i));
  return ids;
}

class DxfWindows : public ::testing::Test {
 protected:
  // Runs once before the first test, since each SetUp creates its dialog from this registered
  // template.
  static void SetUpTestSuite() {
    platform::ui::RegisterDialog(kDialog, {"图形窗口", 400, 200, {
        platform::ui::Disabled(platform::ui::PushButton("", kPlainHolder, 5, 5, 180, 150)),
        platform::ui::Disabled(platform::ui::PushButton("", kAdvHolder, 200, 5, 180, 150)),
        platform::ui::Disabled(platform::ui::PushButton("", kGraphHolder, 5, 160, 100, 35)),
        platform::ui::DefPushButton("确定", IDOK, 170, 170, 50, 14)}});
  }
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    ASSERT_TRUE(dialog.Create(kDialog, nullptr));
    dialog.ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(dialog);
    // Square 1 (0..40), line 2 at x 60, a circle 3 about (20, 70), a text 4 at (60, 60).
    drawing.New_MemDxf();
    // Colour and component index are current settings that apply to whatever is drawn next, so
    // they must be set before the Draw call. The index is the id that picking later reports.
    drawing.SetCurColor(1);
    drawing.SetCurGJIndex(1);
    // The corners go in zigzag order, as in a DXF SOLID: the third point is above the first and
    // the fourth above the second. Listing them around the outline would give a bow tie.
    drawing.Draw_Solid(0, 0, 40, 0, 0, 40, 40, 40);
    drawing.SetCurGJIndex(2);
    drawing.SetCurColor(5);
    drawing.Draw_Line(60, 0, 60, 40, 1.0f);
    drawing.SetCurGJIndex(3);
    // Spans 12 to 28 in x and 62 to 78 in y, clear of the square and the line, so a polygon can
    // enclose it alone.
    drawing.Draw_Circle(20, 70, 8, 1.0f);
    drawing.SetCurGJIndex(4);
    drawing.Draw_Point(60, 60);
  }
  // Child windows go before their dialog, and the toolkit provider returns only after destruction
  // has been waited for. Both windows are destroyed here whichever of them the test created;
  // windows local to a test must be destroyed by that test.
  void TearDown() override {
    plain.DestroyWindow();
    adv.DestroyWindow();
    dialog.DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  }
  // Leaves the advanced window zoomed to the drawing with an empty notification log. An ASSERT
  // failing in here returns only from this helper, not from the test that called it.
  void MakeAdv() {
    ASSERT_EQ(1, CreateAdvDxfWnd(&dialog, &adv, kAdvHolder, 7));
    adv.SetDxf(&drawing);
    ASSERT_EQ(1, adv.All());
    platformtest::WaitForRepaint(adv);
    dialog.notes.clear();
  }
  // SendMessage returns after the window has handled the message, so selection and notifications
  // can be checked on the next line without waiting.
  void Send(CDxfWnd& w, UINT message, CPoint p, UINT flags = 0) { w.SendMessage(message, flags, Pixel(p)); }
  // The button-down message carries MK_LBUTTON and the release does not, as with a real mouse;
  // extra flags such as MK_CONTROL go with both.
  void Click(CDxfWnd& w, CPoint p, UINT flags = 0) {
    Send(w, WM_LBUTTONDOWN, p, MK_LBUTTON | flags);
    Send(w, WM_LBUTTONUP, p, flags);
  }
  // A single move jumps straight to the end point. Which way it goes matters in rectangle mode,
  // where left and right drags pick differently.
  void Drag(CDxfWnd& w, CPoint from, CPoint to, UINT flags = 0) {
    Send(w, WM_LBUTTONDOWN, from, MK_LBUTTON | flags);
    Send(w, WM_MOUSEMOVE, to, MK_LBUTTON | flags);
    Send(w, WM_LBUTTONUP, to, flags);
  }

  platform::CScriptedUi scripted;
  CTestDialog dialog;
  CDxfWnd plain;
  CAdvDxfWnd adv;
  CBase_SGT drawing;
};

TEST_F(DxfWindows, CreateDxfWndTakesThePlaceholdersPlace) {
  ASSERT_EQ(1, CreateDxfWnd(&dialog, &plain, kPlainHolder, 1));
  CRect shown, place;
  plain.GetWindowRect(&shown);
  dialog.GetDlgItem(kPlainHolder)->GetWindowRect(&place);
  // Both rectangles are in screen coordinates, so they compare directly.
  EXPECT_EQ(place, shown);
  EXPECT_TRUE(plain.IsWindowVisible());
  CDxfWnd hidden;
  ASSERT_EQ(1, CreateDxfWnd(&dialog, &hidden, kAdvHolder, 0));
  EXPECT_FALSE(hidden.IsWindowVisible());
  hidden.DestroyWindow();
  CDxfWnd none;
  // No control in the template has the id 4242; an unknown placeholder and a null parent are both
  // refused with 0.
  EXPECT_EQ(0, CreateDxfWnd(&dialog, &none, 4242, 1));
  EXPECT_EQ(0, CreateDxfWnd(nullptr, &none, kPlainHolder, 1));
}

// The origin (x0, y0) is the model point at client pixel (0, 0). A pixel maps to x = x0 + px /
// scale, and y = y0 - py / scale when flipped or y0 + py / scale when not. With origin (100, 50)
// and scale 2, pixel (10, 20) gives x = 105 and y = 40 flipped, 60 unflipped.
TEST_F(DxfWindows, PixelsToDrawingAndBack) {
  ASSERT_EQ(1, CreateDxfWnd(&dialog, &plain, kPlainHolder, 1));
  struct Case {
    double x0, y0, scale;
    bool flip;
    int px, py;
    double x, y;
  };
  const Case cases[] = {
      {0, 0, 1, true, 10, 20, 10, -20},      {0, 0, 1, false, 10, 20, 10, 20},
      {100, 50, 2, true, 10, 20, 105, 40},   {100, 50, 2, false, 10, 20, 105, 60},
      {-5, 7, 0.5, true, 4, 6, 3, -5},       {-5, 7, 0.5, false, 4, 6, 3, 19},
      {1000, 2000, 8, true, 80, 16, 1010, 1998},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " scale " << c.scale << " flip " << c.flip);
    ASSERT_EQ(1, plain.SetCoor(c.x0, c.y0, c.scale, c.flip));
    double x = 0, y = 0;
    plain.ClientToModel(CPoint(c.px, c.py), x, y);
    EXPECT_NEAR(c.x, x, 1e-6);
    EXPECT_NEAR(c.y, y, 1e-6);
    // The way back must hit the very same pixel, so rounding may not drift by one.
    EXPECT_EQ(CPoint(c.px, c.py), plain.ModelToClient(x, y));
    EXPECT_EQ(c.flip, plain.GetCoor().m_bReverseY);
    EXPECT_FLOAT_EQ(static_cast<float>(c.scale), plain.GetCoor().m_fScale);
  }
  // The plan view's angles, and refused scales.
  EXPECT_FLOAT_EQ(0.0f, plain.GetCoor().m_fAlpha);
  EXPECT_NEAR(M_PI / 2, plain.GetCoor().m_fBeta, 1e-6);
  EXPECT_EQ(0, plain.SetCoor(0, 0, 0, true));
  EXPECT_EQ(0, plain.SetCoor(0, 0, -1, true));
  EXPECT_EQ(0, plain.SetCoor(0, 0, NAN, true));
  // 1e300 is positive and finite as a double but does not fit the float that holds the scale.
  EXPECT_EQ(0, plain.SetCoor(0, 0, 1e300, true));
  // Still the 8 of the last table row: a refused call leaves the transform untouched.
  EXPECT_FLOAT_EQ(8.0f, plain.GetCoor().m_fScale);
}

TEST_F(DxfWindows, ZoomToAllKeepsAFiniteScale) {
  ASSERT_EQ(1, CreateDxfWnd(&dialog, &plain, kPlainHolder, 1));
  CBase_SGT d;
  d.New_MemDxf();
  plain.SetDxf(&d);
  const float before = plain.GetCoor().m_fScale;
  EXPECT_EQ(0, plain.All());  // empty: the view stays
  EXPECT_FLOAT_EQ(before, plain.GetCoor().m_fScale);
  // Checks the origin as well as the scale, since a bad extent can spoil either one.
  auto finite = [&] {
    const CFCoor& c = plain.GetCoor();
    return std::isfinite(c.m_fScale) && c.m_fScale > 0 && std::isfinite(c.m_ptOrigin.x) && std::isfinite(c.m_ptOrigin.y);
  };
  // The window was given the drawing's address once; later edits to the drawing are seen by the
  // next All without another SetDxf.
  d.Draw_Point(5, 5);  // a point
  EXPECT_EQ(1, plain.All());
  EXPECT_TRUE(finite());
  CRect client;
  plain.GetClientRect(&client);
  // A point has no width or height to fit, so the check is that it lands in the middle of the
  // window.
  EXPECT_EQ(client.CenterPoint().x, plain.ModelToClient(5, 5).x);
  d.New_MemDxf();
  d.Draw_Line(0, 3, 50, 3, 1.0f);  // a horizontal line
  EXPECT_EQ(1, plain.All());
  EXPECT_TRUE(finite());
  d.New_MemDxf();
  d.Draw_Line(7, 0, 7, 50, 1.0f);  // a vertical line
  EXPECT_EQ(1, plain.All());
  EXPECT_TRUE(finite());
  d.New_MemDxf();
  // The width is about 1.2e-7, not zero, so a test for an empty extent alone would not catch it,
  // and dividing by it gives a huge scale.
  d.Draw_Line(1.0f, 1.0f, std::nextafter(1.0f, 2.0f), 1.0f, 1.0f);  // an extent of one rounding step
  EXPECT_EQ(1, plain.All());
  EXPECT_TRUE(finite());
  d.New_MemDxf();
  // Each end fits a float, but the width of 6e38 is above the float maximum of about 3.4e38 and
  // would become infinite if subtracted in float.
  d.Draw_Line(-3e38f, -3e38f, 3e38f, 3e38f, 1.0f);  // an extent beyond float
  EXPECT_EQ(1, plain.All());
  EXPECT_TRUE(finite());
}

TEST_F(DxfWindows, NotificationsCarryTheirPixelsAndHonourTheFlags) {
  ASSERT_EQ(1, CreateDxfWnd(&dialog, &plain, kPlainHolder, 1));
  plain.SetDxf(&drawing);
  ASSERT_EQ(1, plain.All());
  dialog.notes.clear();
  Send(plain, WM_MOUSEMOVE, CPoint(5, 6));
  Send(plain, WM_LBUTTONDOWN, CPoint(7, 8), MK_LBUTTON);
  Send(plain, WM_LBUTTONUP, CPoint(7, 8));
  Send(plain, WM_RBUTTONDOWN, CPoint(9, 10), MK_RBUTTON);
  Send(plain, WM_MBUTTONDOWN, CPoint(11, 12), MK_MBUTTON);
  // A key message has no pixel of its own, so the space bar reports the last mouse position, (11,
  // 12), under the same code as the middle button.
  plain.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
  // Six messages give five entries: releasing the left button sends no notification.
  const std::vector<std::pair<WPARAM, LPARAM>> expected = {
      {KVDXFWND_MOUSEMOVE, Pixel(CPoint(5, 6))}, {KVDXFWND_LBUTTON, Pixel(CPoint(7, 8))},
      {KVDXFWND_RBUTTON, Pixel(CPoint(9, 10))},  {KVDXFWND_FEEDBACK, Pixel(CPoint(11, 12))},
      {KVDXFWND_FEEDBACK, Pixel(CPoint(11, 12))}};
  EXPECT_EQ(expected, dialog.notes);
  EXPECT_EQ(CPoint(11, 12), plain.GetMousePoint());

  // The drawing flag: the dialog owns the left button, nothing is picked.
  plain.SetDrawingFlag(true);
  dialog.notes.clear();
  Click(plain, plain.ModelToClient(20, 20));
  Drag(plain, plain.ModelToClient(-5, -5), plain.ModelToClient(70, 80));
  EXPECT_TRUE(Selection(plain).empty());
  // The click gives one entry and the drag two, a press and a move; the releases add nothing.
  EXPECT_EQ((std::vector<WPARAM>{KVDXFWND_LBUTTON, KVDXFWND_LBUTTON, KVDXFWND_MOUSEMOVE}), dialog.Codes());
  plain.SetDrawingFlag(false);
  // The same click picks the square once the flag is off, which shows that the flag alone held it
  // back.
  Click(plain, plain.ModelToClient(20, 20));
  EXPECT_EQ(std::vector<int>{1}, Selection(plain));

  // The right-button flag: set by the dialog while it handles code 2, the window zooms to everything.
  ASSERT_EQ(1, plain.SetCoor(1000, 1000, 0.001, true));
  dialog.giveRButtonTo = &plain;
  Send(plain, WM_RBUTTONDOWN, CPoint(3, 3), MK_RBUTTON);
  // The window has taken the flag back, so the handover lasts for one click only.
  EXPECT_FALSE(plain.GetRButtonFlag());
  EXPECT_GT(plain.GetCoor().m_fScale, 0.5f);
  // Without it the view stays.
  dialog.giveRButtonTo = nullptr;
  ASSERT_EQ(1, plain.SetCoor(1000, 1000, 0.001, true));
  Send(plain, WM_RBUTTONDOWN, CPoint(3, 3), MK_RBUTTON);
  EXPECT_FLOAT_EQ(0.001f, plain.GetCoor().m_fScale);
}

TEST_F(DxfWindows, PickModes) {
  MakeAdv();
  // Uses the view at the moment of the call, so the table below is valid only because no step
  // zooms or pans.
  auto at = [&](double x, double y) { return adv.ModelToClient(x, y); };
  struct Step {
    int mode;
    std::vector<CPoint> clicks;  // mode 1: clicks; mode 2: a drag from the first to the second;
                                 // mode 4: polygon corners, closed by the right button
    std::vector<int> expected;
  };
  // The selection carries over between steps, so their order matters: the two steps that expect
  // {4} rely on the second click. The left drag from (65, 30) to (50, 10) crosses the line at x =
  // 60 without enclosing it. The polygon with its top at y = 30 cuts both the square and the line,
  // which reach y = 40, so it picks neither.
  const std::vector<Step> steps = {
      {1, {at(20, 20)}, {1}},
      {1, {at(60, 60)}, {4}},
      {0, {at(60, 20)}, {4}},                              // none: the selection stays
      {2, {at(20, 20)}, {4}},                              // rectangle: a click picks nothing
      {2, {at(-5, -5), at(70, 45)}, {1, 2}},               // to the right: wholly inside
      {2, {at(65, 30), at(50, 10)}, {2}},                  // to the left: touching
      {4, {at(-5, -5), at(45, -5), at(45, 90), at(-5, 90)}, {1, 3}},
      {4, {at(-5, -5), at(65, -5), at(65, 30), at(-5, 30)}, {}},  // nothing wholly inside
      {4, {at(10, 55), at(30, 55), at(30, 85), at(10, 85)}, {3}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const Step& s = steps[i];
    ASSERT_EQ(1, adv.SetPickMode(s.mode));
    if (s.mode == 4) {
      for (const CPoint& p : s.clicks) Click(adv, p);
      // Counted before the right button closes the polygon and empties it: each click must add
      // exactly one corner.
      EXPECT_EQ(s.clicks.size(), adv.GetPickPolygon().size());
      Send(adv, WM_RBUTTONDOWN, at(500, 500), MK_RBUTTON);
      EXPECT_TRUE(adv.GetPickPolygon().empty());
    } else if (s.clicks.size() == 2) {
      Drag(adv, s.clicks[0], s.clicks[1]);
    } else {
      Click(adv, s.clicks[0]);
    }
    EXPECT_EQ(s.expected, Selection(adv));
  }
  EXPECT_EQ(0, adv.SetPickMode(3));
  // The refused mode 3 leaves the last step's mode in force.
  EXPECT_EQ(4, adv.GetPickMode());
}

TEST_F(DxfWindows, SelectionChangesNotifyOnce) {
  MakeAdv();
  Click(adv, adv.ModelToClient(20, 20));
  Click(adv, adv.ModelToClient(20, 21));  // the same selection
  // With Ctrl held the line at x = 60 changes the selection a second time, while the click at (20,
  // 21) hit the square already selected and changed nothing.
  Click(adv, adv.ModelToClient(60, 20), MK_CONTROL);
  int changes = 0;
  for (WPARAM c : dialog.Codes()) changes += c == KVDXFWND_SELCHANGE;
  EXPECT_EQ(2, changes);
  // By id, without notifications; ids below 0 and repeated ids are refused.
  dialog.notes.clear();
  adv.ClearSelect();
  EXPECT_TRUE(adv.SelectID(3));
  EXPECT_FALSE(adv.SelectID(3));
  EXPECT_FALSE(adv.SelectID(-1));
  EXPECT_TRUE(adv.SelectID(1));
  // The order is that of selecting, not numeric, and the refused ids left no trace.
  EXPECT_EQ((std::vector<int>{3, 1}), Selection(adv));
  EXPECT_TRUE(adv.IsSelected(3));
  EXPECT_TRUE(dialog.notes.empty());
}

TEST_F(DxfWindows, BackgroundDrawingShowsUnderAndNeverPicks) {
  CBase_SGT back;
  back.New_MemDxf();
  back.SetCurColor(3);
  back.SetCurGJIndex(9);
  // Covers -20 to 100 both ways, under everything in the main drawing, so a pick that reached the
  // background would return id 9.
  back.Draw_Solid(-20, -20, 100, -20, -20, 100, 100, 100);
  adv.SetBackColor(RGB(255, 255, 255));
  ASSERT_EQ(1, CreateAdvDxfWnd(&dialog, &adv, kAdvHolder, 7));
  adv.SetDxf(&drawing);
  adv.SetBackDxf(&back);
  ASSERT_EQ(1, adv.All());
  platformtest::WaitForRepaint(adv);
  platform::RgbImage picture;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&adv, picture));
  // (50, 20) lies between the square's edge at x = 40 and the line at x = 60, where only the
  // background has ink.
  const CPoint square = adv.ModelToClient(20, 20), free = adv.ModelToClient(50, 20);
  EXPECT_EQ(RGB(255, 0, 0), picture.GetPixel(square.x, square.y));
  EXPECT_EQ(RGB(0, 255, 0), picture.GetPixel(free.x, free.y));
  // The extent takes the background in.
  EXPECT_LT(adv.ModelToClient(-20, -20).x, adv.ModelToClient(0, 0).x);
  Click(adv, free);
  EXPECT_TRUE(Selection(adv).empty());
}

TEST_F(DxfWindows, SubclassHooks) {
  CHookWnd hook;
  ASSERT_EQ(1, CreateAdvDxfWnd(&dialog, &hook, kAdvHolder, 7));
  hook.SetDxf(&drawing);
  ASSERT_EQ(1, hook.All());
  // Creating the window and setting its drawing did not ask for the extent; one zoom asks once.
  EXPECT_EQ(1, hook.bounds);
  double x = 0, y = 0;
  CRect client;
  hook.GetClientRect(&client);
  hook.ClientToModel(client.CenterPoint(), x, y);
  // The drawing itself is centred near (30, 39), far outside the tolerance of 2, so passing means
  // the hook's extent was used. The tolerance allows for the centre being a whole pixel.
  EXPECT_NEAR(0.0, x, 2.0);  // the hook's extent, centred on (0, 0)
  EXPECT_NEAR(0.0, y, 2.0);
  hook.SendMessage(WM_MOUSEMOVE, 0, Pixel(CPoint(4, 4)));
  EXPECT_EQ(1, hook.moves);
  hook.DestroyWindow();
}

/// A component with one grip at (x, 0) that moves sideways.
class CPin : public CGouJian {
 public:
  float x = 0;
  int moves = 0;
  int Draw(CBase_SGT* d) override {
    d->Draw_Line(x, -5, x, 5, 1.0f);
    return 1;
  }
  // Offers one grip, in the middle of the pin's line, following the current x.
  int GetCatchPoint(CArray<CFPoint>& points) override {
    points.Add(CFPoint(x, 0, 0));
    return 1;
  }
  int MoveJiaDian(int grip, float dx, float dy, float dz, CString& hint) override {
    (void)grip, (void)dy, (void)dz;
    // The shift is added to the position, so dx is taken as a step from where the pin now stands.
    x += dx;
    ++moves;
    hint = "moved";
    return 1;
  }
};

TEST_F(DxfWindows, AllThreeWindowsInOneDialog) {
  // The plain window shows a drawing that ezdxf wrote.
  CTempFolder folder;
  const std::string path = folder.Path() + "/paint.dxf";
  // The script path is a string literal joined at compile time; the single quotes keep paths with
  // spaces in one argument. A script that exits with an error stops the test here.
  ASSERT_EQ(0, std::system(("/usr/bin/python3 '" PAINT_DRAWING_SCRIPT "' '" + path + "'").c_str()));
  CBase_SGT written;
  ASSERT_EQ(1, written.Read_Dxf_File(path.c_str()));
  ASSERT_EQ(1, CreateDxfWnd(&dialog, &plain, kPlainHolder, 1));
  plain.SetDxf(&written);
  ASSERT_EQ(1, plain.All());
  platformtest::WaitForRepaint(plain);
  platform::RgbImage picture;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&plain, picture));
  const CPoint hatch = plain.ModelToClient(10, 10);
  EXPECT_EQ(RGB(0, 255, 255), picture.GetPixel(hatch.x, hatch.y));
  // The advanced window picks by rectangle and by polygon.
  MakeAdv();
  ASSERT_EQ(1, adv.SetPickMode(2));
  Drag(adv, adv.ModelToClient(-5, -5), adv.ModelToClient(45, 45));
  EXPECT_EQ(std::vector<int>{1}, Selection(adv));
  ASSERT_EQ(1, adv.SetPickMode(4));
  // The triangle narrows towards (60, 55). At y = 40, the line's top, it still spans x from 57.5
  // to 62.5, so the line is wholly inside, while the point at (60, 60) lies above the tip.
  for (const CPoint& p : {adv.ModelToClient(50, -5), adv.ModelToClient(70, -5), adv.ModelToClient(60, 55)}) Click(adv, p);
  Send(adv, WM_RBUTTONDOWN, adv.ModelToClient(0, 0), MK_RBUTTON);
  EXPECT_EQ(std::vector<int>{2}, Selection(adv));
  // The component window drags a grip.
  CGraphWnd graph;
  ASSERT_EQ(1, CreateAdvDxfWnd(&dialog, &graph, kGraphHolder, kGraphHolder));
  CPin* pin = new CPin;
  // The 3 passed in is the component type, which GetGjlx reads back at the end of the test.
  pin->m_dwGouJianID = graph.NewGouJianID(3);
  graph.AddGouJian(pin);
  ASSERT_EQ(1, graph.All());
  // Taken after the zoom and before the drag, while the pin still stands at x = 0.
  const CPoint grip = graph.ModelToClient(0, 0);
  Send(graph, WM_LBUTTONDOWN, grip, MK_LBUTTON);
  Send(graph, WM_MOUSEMOVE, CPoint(grip.x + 10, grip.y), MK_LBUTTON);
  Send(graph, WM_LBUTTONUP, CPoint(grip.x + 10, grip.y));
  // One mouse move makes one call; neither the press nor the release moves the grip again.
  EXPECT_EQ(1, pin->moves);
  // Only the direction is checked, because the distance that 10 pixels stand for depends on the
  // zoom.
  EXPECT_GT(pin->x, 0.0f);
  EXPECT_EQ(3, graph.GetGouJian(0)->GetGjlx());
  graph.DestroyWindow();
}

}  // namespace
