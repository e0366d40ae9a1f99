// The DXF window's painting, read back from the window's picture: a drawing that ezdxf wrote with every
// kind the programs draw (a colour by layer and one by block, a dashed line type, a GBK text turned 90
// degrees, a solid hatch, an arc, polylines bulged both ways, a wide bulged polyline), pixels checked at
// known places; an empty and a one-point drawing; texts too small to read drawn at the legible size, and
// left out where, raised so, they would cover a text painted before them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/rgb_image.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/temp_folder.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi.h"
#include "platform/ui/win_app.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/view_wnds.h"

namespace {

constexpr UINT kPlaceholder = 1001;
constexpr COLORREF kBack = RGB(255, 255, 255);

class DxfWindowPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "paint", WS_OVERLAPPEDWINDOW, CRect(0, 0, 480, 480)));
    ASSERT_TRUE(placeholder.Create("", WS_CHILD | WS_DISABLED, CRect(10, 10, 410, 410), frame, kPlaceholder));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(*frame);
    wnd.SetBackColor(kBack);
    ASSERT_EQ(1, CreateDxfWnd(frame, &wnd, kPlaceholder, 1));
  }
  void TearDown() override {
    wnd.DestroyWindow();
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  }
  void Show(DXF* d) {
    wnd.SetDxf(d);
    wnd.All();
    wnd.Repaint();
    platformtest::WaitForRepaint(wnd);
    ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
  }
  /// Whether a pixel within one of the model point's pixel has the colour.
  bool Near(double x, double y, COLORREF colour, int radius = 1) const {
    const CPoint p = wnd.ModelToClient(x, y);
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (picture.GetPixel(p.x + dx, p.y + dy) == colour) return true;
    return false;
  }
  /// Pixels of the colour inside the model rectangle.
  int Count(double x0, double y0, double x1, double y1, COLORREF colour) const {
    const CPoint a = wnd.ModelToClient(x0, y0), b = wnd.ModelToClient(x1, y1);
    int n = 0;
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
      for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) n += picture.GetPixel(x, y) == colour;
    return n;
  }

  platform::CScriptedUi scripted;
  CFrameWnd* frame = nullptr;
  CButton placeholder;
  CDxfWnd wnd;
  platform::RgbImage picture;
};

TEST_F(DxfWindowPaint, DrawingWrittenByEzdxf) {
  CTempFolder folder;
  const std::string path = folder.Path() + "/paint.dxf";
  const std::string cmd = "/usr/bin/python3 '" PAINT_DRAWING_SCRIPT "' '" + path + "'";
  ASSERT_EQ(0, std::system(cmd.c_str()));
  CBase_SGT d;
  ASSERT_EQ(1, d.Read_Dxf_File(path.c_str()));
  Show(&d);
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), cyan = RGB(0, 255, 255);
  // Colour by layer and by block; the block's base point lands on the insertion point.
  EXPECT_TRUE(Near(20, 90, red));
  EXPECT_TRUE(Near(55, 90, green));
  EXPECT_TRUE(Near(68, 90, green));
  EXPECT_FALSE(Near(72, 90, green, 2));
  EXPECT_FALSE(Near(48, 90, green, 2));
  // Dashes of 6 and gaps of 4 from x = 0.
  EXPECT_TRUE(Near(3, 70, blue));
  EXPECT_TRUE(Near(13, 70, blue));
  EXPECT_FALSE(Near(8, 70, blue, 0));
  EXPECT_FALSE(Near(18, 70, blue, 0));
  // The solid hatch, the arc (counter-clockwise from 0 to 90 degrees).
  EXPECT_EQ(cyan, picture.GetPixel(wnd.ModelToClient(10, 10).x, wnd.ModelToClient(10, 10).y));
  EXPECT_TRUE(Near(40 + 7.0710678, 40 + 7.0710678, red));
  EXPECT_FALSE(Near(40 - 7.0710678, 40 - 7.0710678, red, 2));
  // Bulge 1 turns counter-clockwise (through (70, 20)), bulge -1 clockwise (through (70, 60)).
  EXPECT_TRUE(Near(70, 20, red));
  EXPECT_FALSE(Near(70, 40, red, 2));
  EXPECT_TRUE(Near(70, 60, blue));
  EXPECT_FALSE(Near(70, 40, blue, 2));
  // The wide polyline: a band of width 4 about the arc through (10, 45).
  EXPECT_TRUE(Near(10, 46.5, green, 0));
  EXPECT_TRUE(Near(10, 43.5, green, 0));
  EXPECT_FALSE(Near(10, 49.5, green, 0));
  EXPECT_FALSE(Near(10, 50, green, 0));
  // The text turned 90 degrees runs up from (90, 4) with its glyphs to the left of the base line.
  EXPECT_GT(Count(82, 4, 90, 20, red), 10);
  EXPECT_EQ(0, Count(91, 4, 100, 12, red));
}

TEST_F(DxfWindowPaint, DashedLineZoomedFarInDrawsSolid) {
  CBase_SGT d;
  d.New_MemDxf();
  ACAD_LTYPE dashed;
  dashed.SetName("DASHED6");
  const float pattern[] = {6.0f, -4.0f};
  dashed.SetPattern(pattern, 2);
  d.AddLType(dashed);
  d.SetCurLType("DASHED6");
  d.SetCurColor(5);
  d.Draw_Line(-1e6f, 0, 1e6f, 0, 1.0f);
  Show(&d);
  ASSERT_EQ(1, wnd.SetCoor(-1.0, 1.0, 100.0, true));  // 20000 km of line at 100 pixels a unit
  wnd.Repaint();
  platformtest::WaitForRepaint(wnd);
  ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
  EXPECT_TRUE(Near(0.05, 0, RGB(0, 0, 255), 0));
  EXPECT_TRUE(Near(0.5, 0, RGB(0, 0, 255), 0));
}

TEST_F(DxfWindowPaint, TextsTooSmallToReadAreDrawnAtTheLegibleSize) {
  // A plan zoomed to all with a small text at its lower left corner: the text's ink, from its base point
  // up and to the right, is at least as tall as the legible size's digits and CJK characters.
  struct Case {
    const char* what;
    float width, height;
    const char* text;
  };
  const Case cases[] = {
      {"an outline label of the site levelling plan", 150.0f, 2.0f, "3512401,401199,12"},
      {"a borehole name of one unit in a plan of sixty", 60.0f, 1.0f, "ZK1钻孔"},
      {"a text below the smallest drawn size stays undrawn", 3000.0f, 1.0f, "ZK1"},
  };
  const int legible = platform::ui::LegibleEmPixels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBase_SGT d;
    d.New_MemDxf();
    d.SetCurColor(1);
    d.Draw_Line(0, 0, c.width, 0);
    d.Draw_Line(c.width, 0, c.width, c.width);
    d.SetCurColor(5);
    d.Draw_Text(0.5f, 0.5f, c.height, 0.0f, c.text);
    Show(&d);
    const CPoint at = wnd.ModelToClient(0.5, 0.5);
    int top = at.y + 1, bottom = -1;
    for (int y = std::max(0, at.y - 4 * legible); y <= at.y + legible / 2; ++y)
      for (int x = std::max(0, at.x); x < std::min(picture.Width(), at.x + 20 * legible); ++x) {
        const COLORREF p = picture.GetPixel(x, y);
        if (p == kBack || p == RGB(255, 0, 0)) continue;
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    const double pixels = c.height * wnd.GetCoor().GetScale();
    if (pixels < 4.0) {
      EXPECT_LT(bottom, 0) << "drawn at " << pixels << " pixels";
      continue;
    }
    EXPECT_LT(pixels, legible) << "the case is of a small text";
    EXPECT_GE(bottom - top + 1, legible * 6 / 10) << "at " << pixels << " pixels the ink spans rows " << top << ".."
                                                  << bottom;
  }
}

TEST_F(DxfWindowPaint, ZoomToAllShowsTextsDrawnLargerWhole) {
  // Labels at the right-hand corners of a plan, drawn larger than their model size: zoomed to all, their
  // ink stays inside the window, with margins on the left and right alike.
  CBase_SGT d;
  d.New_MemDxf();
  d.SetCurColor(1);
  d.Draw_Line(0, 0, 100, 0);
  d.Draw_Line(100, 0, 100, 100);
  d.SetCurColor(5);
  d.Draw_Text(100.5f, 0.5f, 2.0f, 0.0f, "3512401,401199,12");
  d.Draw_Text(100.5f, 100.5f, 2.0f, 0.0f, "3512401,401299,12");
  Show(&d);
  int left = picture.Width(), right = -1;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.GetPixel(x, y) != kBack) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(right, 0);
  EXPECT_GT(left, 0);
  EXPECT_LT(right, picture.Width() - 1);
  EXPECT_LE(std::abs(left - (picture.Width() - 1 - right)), 4 + picture.Width() / 50) << left << " " << right;
}

TEST_F(DxfWindowPaint, RaisedTextsThatWouldCoverOthersAreLeftOut) {
  // Labels of a plan, each in a colour of its own: a text raised to the legible size is left out where it
  // would cover a text painted before it, and painted where there is room; texts at their own size are
  // always painted. The picture's ink of each colour tells which were painted and where.
  enum Ink { kBlue, kGreen, kRed, kMagenta, kInks };
  const int colours[kInks] = {5, 3, 1, 6};
  auto inkOf = [](COLORREF p) {
    const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
    if (b - std::max(r, g) > 60) return kBlue;
    if (g - std::max(r, b) > 60) return kGreen;
    if (r - std::max(g, b) > 60) return kRed;
    if (std::min(r, b) - g > 60) return kMagenta;
    return kInks;
  };
  struct Label {
    Ink ink;
    float x, y, height, angle;
    const char* text;
    bool painted;
  };
  struct Case {
    const char* what;
    float side;           // the plan's grey frame runs from (0, 0) to (side, side)
    double scale, x0, y0;  // 0: zoomed to all; else the window's transform
    std::vector<Label> labels;
    int raised;           // 1: every label is raised (the painted ones must not share ink), 0: none, -1: some
  };
  const char* const a = "3512398,401443,20";
  const char* const b = "3512432,401442,20";
  const Case cases[] = {
      {"the top edge of a site plan zoomed to all",
       150.0f, 0, 0, 0,
       {{kBlue, 0.5f, 150.5f, 2.0f, 0.0f, a, true},
        {kGreen, 34.5f, 149.5f, 2.0f, 0.0f, b, false},
        {kRed, 111.5f, 150.5f, 2.0f, 0.0f, "3512509,401442,20", true},
        {kMagenta, 0.5f, 110.5f, 2.0f, 0.0f, "3512397,401403,21", true}},
       1},
      {"the same labels zoomed in until they are drawn at their own size",
       150.0f, 8.0, -2.0, 160.0,
       {{kBlue, 0.5f, 150.5f, 2.0f, 0.0f, a, true}, {kGreen, 34.5f, 149.5f, 2.0f, 0.0f, b, true}},
       0},
      {"labels turned 90 degrees, side by side",
       150.0f, 0, 0, 0,
       {{kBlue, 0.5f, 0.5f, 2.0f, 90.0f, a, true},
        {kGreen, 1.5f, 0.5f, 2.0f, 90.0f, b, false},
        {kRed, 30.5f, 0.5f, 2.0f, 90.0f, b, true}},
       1},
      {"texts at their own size are painted even where they overlap",
       40.0f, 0, 0, 0,
       {{kBlue, 0.5f, 0.5f, 5.0f, 0.0f, "ZK1", true}, {kGreen, 2.0f, 1.5f, 5.0f, 0.0f, "ZK2", true}},
       0},
      {"a raised text over a text at its own size painted before it",
       40.0f, 0, 0, 0,
       {{kBlue, 0.5f, 0.5f, 5.0f, 0.0f, "ZK1", true},
        {kGreen, 2.0f, 1.5f, 0.8f, 0.0f, "ZK2", false},
        {kRed, 20.0f, 20.0f, 0.8f, 0.0f, "ZK3", true}},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBase_SGT d;
    d.New_MemDxf();
    d.SetCurColor(8);
    d.Draw_Line(0, 0, c.side, 0);
    d.Draw_Line(c.side, 0, c.side, c.side);
    for (const Label& l : c.labels) {
      d.SetCurColor(colours[l.ink]);
      d.Draw_Text(l.x, l.y, l.height, l.angle, l.text);
    }
    Show(&d);
    if (c.scale > 0.0) {
      ASSERT_EQ(1, wnd.SetCoor(c.x0, c.y0, c.scale, true));
      wnd.Repaint();
      platformtest::WaitForRepaint(wnd);
      ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
    }
    int count[kInks + 1] = {};
    CRect box[kInks];
    for (CRect& r : box) r.SetRect(picture.Width(), picture.Height(), -1, -1);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const Ink ink = inkOf(picture.GetPixel(x, y));
        ++count[ink];
        if (ink == kInks) continue;
        CRect& r = box[ink];
        r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    for (const Label& l : c.labels) {
      const double pixels = l.height * wnd.GetCoor().GetScale();
      if (c.raised >= 0) {
        EXPECT_EQ(c.raised == 1, pixels < platform::ui::LegibleEmPixels()) << l.text << " at " << pixels << " pixels";
      }
      if (l.painted)
        EXPECT_GT(count[l.ink], 10) << l.text;
      else
        EXPECT_EQ(count[l.ink], 0) << l.text;
    }
    if (c.raised != 1) continue;
    for (size_t i = 0; i < c.labels.size(); ++i)
      for (size_t j = i + 1; j < c.labels.size(); ++j) {
        if (!c.labels[i].painted || !c.labels[j].painted) continue;
        CRect both;
        EXPECT_FALSE(both.IntersectRect(&box[c.labels[i].ink], &box[c.labels[j].ink]))
            << c.labels[i].text << " and " << c.labels[j].text;
      }
  }
}

TEST_F(DxfWindowPaint, EmptyAndOnePointDrawings) {
  CBase_SGT d;
  d.New_MemDxf();
  Show(&d);
  CRect client;
  wnd.GetClientRect(&client);
  EXPECT_EQ(kBack, picture.GetPixel(client.Width() / 2, client.Height() / 2));
  d.SetCurColor(1);
  d.Draw_Point(3, 4);
  Show(&d);
  EXPECT_TRUE(std::isfinite(wnd.GetCoor().m_fScale));
  EXPECT_TRUE(Near(3, 4, RGB(255, 0, 0), 0));
}

}  // namespace
