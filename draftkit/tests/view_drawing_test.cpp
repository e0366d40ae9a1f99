// The drawing view's pictures: previews, cursor and snap markers drawn twice leave the picture as it was,
// the selection window's pen by direction, marker shapes, the angle guide, the axis cross, when the base
// map is rebuilt, a whole command with a nested selection, snapping and its preview undone by Esc, and the
// text progress control with its off-screen context.
#include <cstring>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/offscreen_dc.h"
#include "draftkit/view/text_progress_ctrl.h"
#include "picture.h"
#include "platform/tests/ui_waits.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

// Black is zero under XOR: an overlay drawn on it shows in the pen's own colour, and drawing it
// again brings back black.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Flattens the picture row by row, so that two pictures can be compared with a plain ==.
std::vector<COLORREF> Pixels(const storetest::Picture& pic) {
  std::vector<COLORREF> out;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) out.push_back(pic.At(x, y));
  return out;
}

/// A picture with some content under the overlays.
struct Canvas : storetest::Picture {
  // The slanted run of coloured pixels, from (20, 10) to (139, 69), makes the restore checks
  // stricter: an overlay that erased itself by painting black would damage it.
  Canvas() : Picture(kWidth, kHeight, kBlack) {
    for (int i = 0; i < 120; ++i) dc.SetPixel(i + 20, i / 2 + 10, RGB(200, 60, 30));
  }
};

class DrawingTest : public ViewTest {
 protected:
  // Replaces the view's typed points and cursor directly, without going through mouse input. There
  // is no bounds check here, so a list must fit m_ptInput.
  void SetPoints(std::initializer_list<CFPoint> pts, CFPoint cur) {
    view->m_nInputCount = 0;
    for (const CFPoint& p : pts) view->m_ptInput[view->m_nInputCount++] = p;
    view->m_ptCur = cur;
  }
  // Draws the preview once with an XOR pen and returns DrawRange's result: 1 when something was
  // drawn, 0 when the points do not suffice. A second call with the same points cancels the first.
  // The old pen is selected back before the local one is destroyed.
  int DrawXor(CRubberLine& line, CDC& dc) {
    CPen pen(PS_SOLID, 1, g_cTqProfile.m_crRubberLine);
    CPen* old = dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    const int drawn = line.DrawRange(view, dc, 0);
    dc.SetROP2(R2_COPYPEN);
    dc.SelectObject(old);
    return drawn;
  }
};

TEST_F(DrawingTest, EveryPreviewDrawnTwiceLeavesThePicture) {
  CLineRubberLine line;
  CRectRubberLine rect;
  CRectSelectRubberLine window;
  CCircleRubberLine circle;
  CPieRubberLine pie;
  CArcRubberLine arc;
  CPolyRubberLine poly;
  CRubberLine* all[] = {&line, &rect, &window, &circle, &pie, &arc, &poly};
  Canvas pic;
  const std::vector<COLORREF> before = Pixels(pic);
  // With no typed point every preview must refuse to draw, even though a cursor position is set.
  SetPoints({}, CFPoint(50, 50, 0));
  for (CRubberLine* r : all) EXPECT_EQ(DrawXor(*r, pic.dc), 0);
  SetPoints({CFPoint(60, 60, 0)}, CFPoint(100, 40, 0));
  EXPECT_EQ(DrawXor(pie, pic.dc), 0);  // a sector needs two points
  EXPECT_EQ(Pixels(pic), before);
  SetPoints({CFPoint(60, 60, 0), CFPoint(110, 70, 0), CFPoint(90, 120, 0)}, CFPoint(140, 30, 0));
  for (CRubberLine* r : all) {
    EXPECT_EQ(DrawXor(*r, pic.dc), 1);
    // Without this check a preview that draws nothing at all would also pass the restore check
    // below.
    EXPECT_NE(Pixels(pic), before);
    DrawXor(*r, pic.dc);
    EXPECT_EQ(Pixels(pic), before);
  }
}

TEST_F(DrawingTest, ArcPreviewDrawsNothingWithoutACircle) {
  CArcRubberLine arc;
  Canvas pic;
  const std::vector<COLORREF> before = Pixels(pic);
  SetPoints({CFPoint(60, 60, 0), CFPoint(60, 60, 0)}, CFPoint(60, 60, 0));  // coincident
  EXPECT_EQ(DrawXor(arc, pic.dc), 0);
  // The cursor lies on the second point, so only two distinct points are left and they fix no
  // circle.
  SetPoints({CFPoint(60, 60, 0), CFPoint(80, 60, 0)}, CFPoint(80, 60, 0));
  EXPECT_EQ(DrawXor(arc, pic.dc), 0);
  SetPoints({CFPoint(60, 60, 0), CFPoint(80, 70, 0)}, CFPoint(100, 80, 0));  // collinear
  EXPECT_EQ(DrawXor(arc, pic.dc), 0);
  EXPECT_EQ(Pixels(pic), before);
  // Either order of the first two points gives the same arc.
  SetPoints({CFPoint(60, 60, 0), CFPoint(120, 60, 0)}, CFPoint(90, 90, 0));
  // Two canvases with equal content, one for each order of the points, so that the results can be
  // compared pixel by pixel.
  Canvas one, two;
  EXPECT_EQ(DrawXor(arc, one.dc), 1);
  SetPoints({CFPoint(120, 60, 0), CFPoint(60, 60, 0)}, CFPoint(90, 90, 0));
  EXPECT_EQ(DrawXor(arc, two.dc), 1);
  EXPECT_EQ(Pixels(one), Pixels(two));
}

TEST_F(DrawingTest, SelectionWindowDottedToTheLeftSolidToTheRight) {
  CRectSelectRubberLine window;
  // Returns how many pixels are coloured on the window's horizontal edge through the cursor, and
  // how many were looked at. Both corner columns are left out, and min and max let the same loop
  // serve both drag directions.
  auto edgeColoured = [&](float curX) {
    storetest::Picture pic(kWidth, kHeight, kBlack);
    SetPoints({CFPoint(100, 75, 0)}, CFPoint(curX, 100, 0));
    DrawXor(window, pic.dc);
    const CPoint a = Px(100, 75);
    const CPoint c = Px(curX, 100);
    int coloured = 0, total = 0;
    for (int x = std::min(a.x, c.x) + 1; x < std::max(a.x, c.x); ++x, ++total)
      coloured += pic.At(x, c.y) != kBlack ? 1 : 0;
    return std::make_pair(coloured, total);
  };
  const auto right = edgeColoured(160);
  EXPECT_EQ(right.first, right.second);
  // Dragged from 100 to 40, to the left, the edge must have both drawn pixels and gaps.
  const auto left = edgeColoured(40);
  EXPECT_GT(left.first, 0);
  EXPECT_LT(left.first, left.second);
}

TEST_F(DrawingTest, CursorCrossesTheClientAndDrawnTwiceLeavesThePicture) {
  Canvas pic;
  const std::vector<COLORREF> before = Pixels(pic);
  view->m_ptCur = CFPoint(50, 70, 0);
  view->DrawCursor(&pic.dc);
  const CPoint p = Px(50, 70);
  // The four samples lie on the outermost pixels of the client, so both lines of the cross must
  // run from edge to edge.
  EXPECT_EQ(pic.At(0, p.y), RGB(255, 255, 255));
  EXPECT_EQ(pic.At(kWidth - 1, p.y), RGB(255, 255, 255));
  EXPECT_EQ(pic.At(p.x, 0), RGB(255, 255, 255));
  EXPECT_EQ(pic.At(p.x, kHeight - 1), RGB(255, 255, 255));
  EXPECT_EQ(pic.At(p.x - CURSOR_SIZE / 2, p.y - CURSOR_SIZE / 2 + 1), RGB(255, 255, 255));  // pick box
  view->DrawCursor(&pic.dc);
  EXPECT_EQ(Pixels(pic), before);
}

TEST_F(DrawingTest, MarkerShapeByKind) {
  const int h = g_cTqProfile.m_nSnapSymbolSize / 2;
  const CFPoint at(100, 75, 0);
  const CPoint p = Px(100, 75);
  const COLORREF colour = g_cTqProfile.m_crSnapMarker;
  struct Case {
    int kind;
    int corner;  // the square's top-left corner is drawn
    int apex;    // the triangle's side is drawn
    // Whether the kind draws anything at all. Kind 8 does, but it is neither the square nor the
    // triangle; the last three kinds draw nothing.
    int any;
  } cases[] = {{1, 1, 0, 1}, {2, 1, 0, 1}, {32, 1, 0, 1}, {kSnapKindGrid, 1, 0, 1}, {16, 0, 1, 1},
               {8, 0, 0, 1}, {0x10004, 0, 0, 0}, {0x10001, 0, 0, 0}, {77, 0, 0, 0}};
  for (const Case& c : cases) {
    storetest::Picture pic(kWidth, kHeight, kBlack);
    view->DrawSnapSymbol(&pic.dc, colour, at, c.kind);
    // The corner is sampled two pixels inside the symbol's half size h. The apex test below reads
    // the two outermost rows, which the square must leave empty near the middle.
    EXPECT_EQ(pic.At(p.x - h + 2, p.y - h + 2) != kBlack, c.corner == 1) << c.kind;
    int side = 0;  // only the triangle reaches up to its apex row
    for (int dy = 0; dy <= 1; ++dy)
      for (int dx = -2; dx <= 2; ++dx) side += pic.At(p.x + dx, p.y - h + dy) != kBlack ? 1 : 0;
    EXPECT_EQ(side > 0, c.apex == 1) << c.kind;
    EXPECT_EQ(pic.Count(kBlack) != kWidth * kHeight, c.any == 1) << c.kind;
    view->DrawSnapSymbol(&pic.dc, colour, at, c.kind);
    // Drawing the same marker again must leave a fully black picture, which also holds for the
    // kinds that draw nothing.
    EXPECT_EQ(pic.Count(kBlack), kWidth * kHeight) << c.kind;
  }
}

TEST_F(DrawingTest, AngleGuideReachesTheClientEdge) {
  storetest::Picture pic(kWidth, kHeight, kBlack);
  // The typed point and the cursor share y = 75, so the guide is horizontal and is looked for in
  // the last 12 pixels of that row. One grey pixel is enough, so gaps in the line do no harm.
  SetPoints({CFPoint(20, 75, 0)}, CFPoint(60, 75, 0));
  view->DrawSnapSymbol(&pic.dc, g_cTqProfile.m_crSnapMarker, view->m_ptCur, kSnapKindAngle);
  const int y = Px(60, 75).y;
  int grey = 0;
  for (int x = kWidth - 12; x < kWidth; ++x) grey += pic.At(x, y) == RGB(192, 192, 192) ? 1 : 0;
  EXPECT_GT(grey, 0);
  // Upwards at 90 degrees the guide ends at the top edge.
  storetest::Picture up(kWidth, kHeight, kBlack);
  SetPoints({CFPoint(60, 20, 0)}, CFPoint(60, 50, 0));
  view->DrawSnapSymbol(&up.dc, g_cTqProfile.m_crSnapMarker, view->m_ptCur, kSnapKindAngle);
  grey = 0;
  for (int row = 0; row < 12; ++row) grey += up.At(Px(60, 50).x, row) == RGB(192, 192, 192) ? 1 : 0;
  EXPECT_GT(grey, 0);
}

TEST_F(DrawingTest, BaseMapHoldsTheAxisCrossAndIsRebuiltOnlyWhenDirty) {
  view->ReSetToInitialState(0);
  // The count is taken after the reset, so the checks below see only rebuilds caused by the later
  // steps.
  const int built = view->baseMaps;
  EXPECT_GE(built, 1);
  EXPECT_EQ(view->m_dcBase.GetPixel(45, kHeight - 30), RGB(255, 255, 255));  // x axis
  EXPECT_EQ(view->m_dcBase.GetPixel(30, kHeight - 45), RGB(255, 255, 255));  // y axis
  EXPECT_EQ(view->m_dcBase.GetPixel(100, 20), g_cTqProfile.m_crBackground);
  Log& log = NewLog();
  view->DoWork(new TestWork(view, &log, 9));
  Drain();
  Click(40, 40);
  Send(DTWORK_NOTHING);
  // Starting a command, a click and an idle message must all reuse the existing base map.
  EXPECT_EQ(view->baseMaps, built);
  // Setting the flag makes the next OnDraw rebuild the map exactly once and clear the flag again.
  view->m_bBaseDirty = 1;
  {
    CClientDC dc(view);
    view->OnDraw(&dc);
  }
  EXPECT_EQ(view->baseMaps, built + 1);
  EXPECT_EQ(view->m_bBaseDirty, 0);
}

TEST_F(DrawingTest, CommandWithNestedSelectionSnapAndPreviewUndoneByEsc) {
  db.DrawLine(100, 100, 150, 100, 0, 1, 0, 0, 1);
  db.DrawPoint(60, 110, 1, 0, 0, 1);
  AttachStore();
  view->m_bSnapObject = 1;
  // The mouse is parked here before the screen is recorded and returns to the same place before
  // Esc. Otherwise the cursor alone would make the final comparison fail.
  Move(30, 30);
  view->ReSetToInitialState(0);
  const std::vector<COLORREF> before = Screen();
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 2);  // two points; the first asks for a selection
  work->waiting = DTS_NESTED;
  work->m_nSelectMethod = 0;
  // The filter names the line type, and the click at (125, 100) below hits the middle of the line
  // stored above.
  work->m_byFilter = draftkit::kTypeLine;
  work->SwitchRubberLine(new CLineRubberLine, 0);
  view->DoWork(work);
  Drain();
  Click(20, 40);
  // The first click must hand control to the nested selection; the next clicks depend on it, hence
  // the assert.
  ASSERT_EQ(view->GetCurWork(), select.get());
  Click(125, 100);
  ASSERT_EQ(view->m_pSelList->GetCount(), 1);
  RightClick();
  // The right click ends the selection and gives control back to the same command object.
  ASSERT_EQ(view->GetCurWork(), work);
  EXPECT_EQ(log.sellists, 1);
  EXPECT_EQ(view->m_nInputCount, 1);  // its first point is back for the preview
  // Object snap onto the point near the mouse, with the marker and the preview on screen.
  Move(62, 108);
  EXPECT_EQ(view->m_nSnapResult, 1);
  // The mouse is 2 units off the stored point (60, 110) in both directions, and the current point
  // must jump to x = 60.
  EXPECT_NEAR(view->m_ptCur.x, 60.0f, 1e-3);
  EXPECT_EQ(g_bSnapShown, 1);
  EXPECT_NE(Screen(), before);
  Move(30, 30);
  // Esc must cancel and delete the command once, empty the selection list and take marker and
  // preview off the screen.
  Send(DTWORK_CANCEL);
  EXPECT_EQ(log.cancels, 1);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_EQ(view->IsBusy(), 0);
  EXPECT_EQ(view->m_pSelList->GetCount(), 0);
  EXPECT_TRUE(Screen() == before);
}

// --- Progress control and off-screen context -------------------------------------------------------------------

class ProgressTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The bar is a child of the fixture's window, so the base SetUp has to run first. At 200
    // pixels wide, one percent of a 0 to 100 range is 2 pixels.
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 200, 200, 220), window, 2));
    bar.SetForeColour(RGB(200, 0, 0));
    bar.SetBkColour(RGB(0, 200, 0));
    platformtest::WaitForPaint(bar);
  }
  void TearDown() override {
    // The child window goes before the base class tears down its parent.
    bar.DestroyWindow();
    ViewTest::TearDown();
  }
  CTextProgressCtrl bar;
};

TEST_F(ProgressTest, PositionPaintsTheBarAndThePercentage) {
  CTextProgressCtrl unmade;
  // Before the window is created SetPos answers -1 and stores nothing.
  EXPECT_EQ(unmade.SetPos(5), -1);
  EXPECT_EQ(unmade.GetPos(), 0);
  EXPECT_EQ(bar.SetStep(7), 7);
  bar.SetRange(0, 100);
  // SetPos returns the previous position, here 0. The bar width follows as 200 * 37 / 100 = 74.
  EXPECT_EQ(bar.SetPos(37), 0);
  EXPECT_EQ(bar.m_nBarWidth, 74);
  EXPECT_EQ(bar.DisplayText(), "37%");
  // StepIt also returns the old position, then adds the step: 37 + 7 = 44.
  EXPECT_EQ(bar.StepIt(), 37);
  EXPECT_EQ(bar.GetPos(), 44);
  // The text is switched off so that the samples below hit plain bar or background colour. The
  // border is at x = 74, between the samples at 72 and 75.
  bar.SetShowText(0);
  bar.SetPos(37);
  bar.Invalidate();
  bar.UpdateWindow();
  platformtest::WaitForRepaint(bar);
  CClientDC dc(&bar);
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(200, 0, 0));
  EXPECT_EQ(dc.GetPixel(72, 10), RGB(200, 0, 0));
  EXPECT_EQ(dc.GetPixel(75, 10), RGB(0, 200, 0));
  EXPECT_EQ(dc.GetPixel(190, 10), RGB(0, 200, 0));
  // A window text takes the place of the percentage, whatever the position is.
  bar.SetWindowText("导入");
  EXPECT_EQ(bar.DisplayText(), "导入");
  EXPECT_EQ(bar.SetPos(-10), 37);  // outside the range: stored as it is
  EXPECT_EQ(bar.DisplayText(), "导入");
}

TEST_F(ProgressTest, EmptyRangePaintsNothing) {
  // An empty range has no span to divide by, and the reversed one below has a negative span; both
  // must give a width of 0.
  bar.SetRange(5, 5);
  bar.SetPos(10);
  EXPECT_EQ(bar.m_nBarWidth, 0);
  bar.SetRange(9, 3);
  bar.SetPos(4);
  bar.Invalidate();
  bar.UpdateWindow();
  EXPECT_EQ(bar.BarWidth(200), 0);
}

TEST_F(ProgressTest, TextQueryFitsTheBufferWithATerminator) {
  bar.SetWindowText("进ABC");  // a double-byte character, then three bytes
  char buffer[16];
  const struct {
    // The size includes the terminator. With 4 there is room for three bytes, the double-byte
    // character and 'A'; with 2 only half a character would fit, so the result is empty.
    int size;
    const char* text;
  } cases[] = {{16, "进ABC"}, {4, "进A"}, {3, "进"}, {2, ""}, {1, ""}};
  for (const auto& c : cases) {
    // Filling the buffer first makes a missing terminator show up in the string comparison.
    std::memset(buffer, 'x', sizeof(buffer));
    const LRESULT n = bar.SendMessage(WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, c.text) << c.size;
    EXPECT_EQ(n, static_cast<LRESULT>(std::strlen(c.text))) << c.size;
  }
  // A null buffer copies nothing and answers 0.
  EXPECT_EQ(bar.SendMessage(WM_GETTEXT, 4, 0), 0);
}

TEST(OffscreenDC, DrawsInTheTargetsCoordinatesAndCopiesItsClipBox) {
  storetest::Picture target(100, 80, RGB(0, 0, 0));
  target.dc.IntersectClipRect(20, 10, 60, 40);
  {
    // The inner scope matters: the picture is copied to the target when this object is destroyed.
    COffscreenDC off(&target.dc);
    EXPECT_EQ(off.GetRect(), CRect(20, 10, 60, 40));
    // The rectangle is given in the target's coordinates, not relative to the clip box's corner at
    // (20, 10).
    off.FillSolidRect(25, 15, 10, 10, RGB(255, 0, 0));
    EXPECT_EQ(target.At(26, 16), RGB(0, 0, 0));  // nothing reaches the target before the end
  }
  EXPECT_EQ(target.At(26, 16), RGB(255, 0, 0));
  EXPECT_EQ(target.At(40, 30), RGB(0, 0, 0));
  // The clip is removed first because GetPixel gives no colour for a point outside the clip
  // region.
  target.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(target.At(5, 5), RGB(0, 0, 0));
}

}  // namespace
}  // namespace viewtest
