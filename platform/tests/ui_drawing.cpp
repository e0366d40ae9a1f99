// Drawing on memory contexts: XOR and invert drawing that a second pass removes, figure geometry (polygon
// fills, arcs, rectangles, wide and dotted pens), clipping, copies with raster codes and monochrome masks,
// stretching, DIB functions, regions and saved states.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"

namespace {

using platform::RgbImage;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

/// A memory context holding a colour bitmap.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) { Init(RgbImage(width, height, fill)); }
  explicit Canvas(const RgbImage& picture) { Init(picture); }
  ~Canvas() {
    dc.SelectObject(m_old);
    dc.DeleteDC();
  }
  RgbImage Pixels() const {
    RgbImage image;
    platform::ui::GetBitmapImage(bitmap, image);
    return image;
  }
  /// Pixels of the given colour.
  int Count(COLORREF c) const {
    const RgbImage image = Pixels();
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) n += image.GetPixel(x, y) == c;
    return n;
  }

  CDC dc;
  CBitmap bitmap;

 private:
  void Init(const RgbImage& picture) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.Attach(platform::ui::CreateBitmapFromImage(picture));
    m_old = dc.SelectObject(&bitmap);
  }
  CBitmap* m_old = nullptr;
};

/// A picture in which every pixel differs from its neighbours, so that a wrong pixel cannot hide.
RgbImage Noise(int width, int height) {
  RgbImage image(width, height);
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      image.SetPixel(x, y, RGB(static_cast<BYTE>(state >> 8), static_cast<BYTE>(state >> 16), static_cast<BYTE>(state >> 24)));
    }
  return image;
}

/// Every rubber band and marker the views draw: lines, hollow and filled figures, arcs, wide and dotted pens.
void DrawRubberBands(CDC& dc) {
  CPen thin(PS_SOLID, 1, RGB(0, 255, 255)), wide(PS_SOLID, 3, RGB(255, 255, 0)), dotted(PS_DOT, 1, RGB(0, 255, 255));
  CBrush solid(RGB(40, 80, 120)), hatch(HS_DIAGCROSS, RGB(200, 10, 10));
  CPen* oldPen = dc.SelectObject(&thin);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  const POINT path[] = {{3, 4}, {60, 20}, {20, 50}, {70, 70}, {3, 4}};
  dc.Polyline(path, 5);
  dc.MoveTo(0, 40);
  dc.LineTo(79, 41);
  dc.MoveTo(40, 0);
  dc.LineTo(41, 79);
  dc.Rectangle(10, 10, 50, 30);
  dc.Ellipse(15, 12, 66, 61);
  dc.Arc(5, 5, 75, 75, 75, 40, 40, 5);
  dc.MoveTo(40, 40);
  dc.AngleArc(40, 40, 20, 30.0f, 250.0f);
  dc.RoundRect(20, 20, 60, 58, 12, 12);
  dc.SelectObject(&dotted);
  dc.SetBkColor(RGB(30, 60, 90));
  dc.Rectangle(12, 44, 70, 76);  // a selection window dragged to the left: dotted, gaps in the background colour
  dc.SelectObject(&wide);
  dc.SelectObject(&solid);
  const POINT tri[] = {{30, 60}, {75, 50}, {50, 10}};
  dc.Polygon(tri, 3);
  dc.Pie(2, 2, 40, 40, 40, 21, 2, 21);
  dc.SelectObject(&hatch);
  dc.Chord(40, 40, 78, 78, 78, 59, 59, 40);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

TEST(Drawing, XorAndInvertDrawnTwiceLeaveThePictureUnchanged) {
  const RgbImage original = Noise(80, 80);
  for (const int mode : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
    Canvas canvas(original);
    canvas.dc.SetROP2(mode);
    DrawRubberBands(canvas.dc);
    EXPECT_NE(canvas.Pixels(), original) << "mode " << mode << " drew nothing";
    DrawRubberBands(canvas.dc);
    EXPECT_EQ(canvas.Pixels(), original) << "mode " << mode;
  }
  // Inverting rectangles, focus frames and raster codes that invert.
  Canvas canvas(original);
  CBrush brush(RGB(90, 20, 200));
  canvas.dc.SelectObject(&brush);
  const CRect r(7, 9, 51, 33);
  for (int pass = 0; pass < 2; ++pass) {
    canvas.dc.InvertRect(&r);
    canvas.dc.DrawFocusRect(&r);
    canvas.dc.PatBlt(20, 5, 30, 60, PATINVERT);
    canvas.dc.PatBlt(0, 0, 13, 17, DSTINVERT);
    canvas.dc.SelectObject(CDC::GetHalftoneBrush());
    canvas.dc.PatBlt(30, 30, 40, 7, PATINVERT);
    canvas.dc.SelectObject(&brush);
    if (pass == 0) {
      EXPECT_NE(canvas.Pixels(), original);
    }
  }
  EXPECT_EQ(canvas.Pixels(), original);
}

TEST(Drawing, FilledPolygonCoversPixelCentresInside) {
  Canvas canvas(20, 20, kWhite);
  canvas.dc.SelectStockObject(NULL_PEN);
  canvas.dc.SelectStockObject(BLACK_BRUSH);
  const POINT tri[] = {{2, 2}, {12, 2}, {2, 12}};
  canvas.dc.Polygon(tri, 3);
  const RgbImage p = canvas.Pixels();
  // Left and top edges are inside, right and bottom ones outside.
  EXPECT_EQ(p.GetPixel(2, 2), kBlack);
  EXPECT_EQ(p.GetPixel(11, 2), kBlack);
  EXPECT_EQ(p.GetPixel(12, 2), kWhite);
  EXPECT_EQ(p.GetPixel(2, 11), kBlack);
  EXPECT_EQ(p.GetPixel(2, 12), kWhite);
  EXPECT_EQ(p.GetPixel(6, 7), kBlack);
  EXPECT_EQ(p.GetPixel(7, 7), kWhite);
  EXPECT_EQ(canvas.Count(kBlack), 55);  // rows of 10, 9, ... 1 pixels

  // A five-pointed star: its centre is inside with WINDING only.
  const POINT star[] = {{30, 2}, {42, 38}, {11, 16}, {49, 16}, {18, 38}};
  for (const int mode : {ALTERNATE, WINDING}) {
    Canvas big(60, 40, kWhite);
    big.dc.SelectStockObject(NULL_PEN);
    big.dc.SelectStockObject(BLACK_BRUSH);
    big.dc.SetPolyFillMode(mode);
    big.dc.Polygon(star, 5);
    const RgbImage s = big.Pixels();
    EXPECT_EQ(s.GetPixel(30, 22), mode == WINDING ? kBlack : kWhite) << mode;
    EXPECT_EQ(s.GetPixel(30, 8), kBlack) << mode;  // a point of the star
    EXPECT_EQ(s.GetPixel(5, 35), kWhite) << mode;
  }
}

TEST(Drawing, ArcRunsCounterClockwiseBetweenItsRadials) {
  Canvas canvas(21, 21, kWhite);
  // From the radial through the right end to the one through the top: the upper right quarter.
  canvas.dc.Arc(0, 0, 21, 21, 20, 10, 10, 0);
  const RgbImage p = canvas.Pixels();
  EXPECT_EQ(p.GetPixel(20, 10), kBlack);
  EXPECT_EQ(p.GetPixel(10, 0), kBlack);
  EXPECT_EQ(p.GetPixel(17, 3), kBlack);  // 45 degrees
  EXPECT_EQ(p.GetPixel(3, 3), kWhite);
  EXPECT_EQ(p.GetPixel(17, 17), kWhite);
  EXPECT_EQ(p.GetPixel(10, 10), kWhite);
  int onArc = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (p.GetPixel(x, y) == kBlack) {
        ++onArc;
        EXPECT_TRUE(x >= 10 && y <= 10) << x << "," << y;
      }
  EXPECT_GT(onArc, 12);
  EXPECT_LT(onArc, 25);

  // Clockwise, the same radials give the other three quarters.
  Canvas other(21, 21, kWhite);
  other.dc.SetArcDirection(AD_CLOCKWISE);
  other.dc.Arc(0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(other.Pixels().GetPixel(3, 3), kBlack);
  EXPECT_EQ(other.Pixels().GetPixel(17, 17), kBlack);
  EXPECT_EQ(other.Pixels().GetPixel(17, 3), kWhite);
}

TEST(Drawing, LinesRectanglesAndPens) {
  Canvas canvas(40, 30, kWhite);
  CDC& dc = canvas.dc;
  dc.MoveTo(0, 0);
  EXPECT_TRUE(dc.LineTo(5, 0));
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5, 0));
  EXPECT_EQ(dc.GetPixel(4, 0), kBlack);
  EXPECT_EQ(dc.GetPixel(5, 0), kWhite);  // the last pixel is not drawn

  CBrush grey(RGB(128, 128, 128));
  dc.SelectObject(&grey);
  dc.Rectangle(2, 2, 8, 6);
  EXPECT_EQ(dc.GetPixel(2, 2), kBlack);
  EXPECT_EQ(dc.GetPixel(7, 5), kBlack);
  EXPECT_EQ(dc.GetPixel(3, 3), RGB(128, 128, 128));
  EXPECT_EQ(dc.GetPixel(8, 2), kWhite);
  EXPECT_EQ(dc.GetPixel(2, 6), kWhite);

  // A 5-pixel pen reaches 2 pixels to each side of its line.
  CPen wide(PS_SOLID, 5, kRed);
  dc.SelectObject(&wide);
  dc.MoveTo(10, 15);
  dc.LineTo(30, 15);
  EXPECT_EQ(dc.GetPixel(20, 13), kRed);
  EXPECT_EQ(dc.GetPixel(20, 17), kRed);
  EXPECT_EQ(dc.GetPixel(20, 12), kWhite);
  EXPECT_EQ(dc.GetPixel(20, 18), kWhite);

  // A dotted pen: 3 on, 3 off; the gaps take the background colour when it is opaque.
  CPen dotted(PS_DOT, 1, kBlack);
  dc.SelectObject(&dotted);
  dc.SetBkMode(TRANSPARENT);
  dc.MoveTo(0, 25);
  dc.LineTo(12, 25);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(kBlue);
  dc.MoveTo(0, 27);
  dc.LineTo(12, 27);
  EXPECT_EQ(dc.GetPixel(2, 25), kBlack);
  EXPECT_EQ(dc.GetPixel(3, 25), kWhite);
  EXPECT_EQ(dc.GetPixel(6, 25), kBlack);
  EXPECT_EQ(dc.GetPixel(3, 27), kBlue);
  // A dotted style wider than one pixel draws solid.
  CPen wideDots(PS_DOT, 2, kBlack);
  LOGPEN lp;
  ASSERT_EQ(wideDots.GetLogPen(&lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle & PS_STYLE_MASK, static_cast<UINT>(PS_SOLID));

  // Pixels outside the picture.
  EXPECT_EQ(dc.GetPixel(40, 0), CLR_INVALID);
  EXPECT_EQ(dc.SetPixel(-1, 3, kRed), CLR_INVALID);
  EXPECT_EQ(dc.SetPixel(39, 29, kRed), kRed);
}

TEST(Drawing, FiguresFarOutsideThePictureAreCutCheaply) {
  Canvas canvas(20, 10, kWhite);
  CDC& dc = canvas.dc;
  // Coordinates of a drawing zoomed far in: only the visible part is rasterised.
  dc.MoveTo(-1000000000, 5);
  dc.LineTo(1000000000, 5);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(dc.GetPixel(x, 5), kBlack) << x;
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(-2000000000, -2000000000, 2000000000, 2000000000);
  dc.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  CPen wide(PS_SOLID, 7, kBlack);
  dc.SelectObject(&wide);
  const POINT far[] = {{-2000000000, -3}, {2000000000, -3}, {0, 2000000000}};
  dc.Polygon(far, 3);
  EXPECT_EQ(canvas.Count(kBlack), 20 + 20);  // the line, and the wide edge's band reaching row 0
  dc.SelectStockObject(BLACK_PEN);
  dc.SelectStockObject(WHITE_BRUSH);
  // A dotted line keeps its dash phase where it enters the picture.
  CPen dotted(PS_DOT, 1, kRed);
  dc.SelectObject(&dotted);
  dc.SetBkMode(TRANSPARENT);
  dc.MoveTo(-3000001, 8);
  dc.LineTo(50, 8);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(dc.GetPixel(x, 8) == kRed, (x + 3000001) % 6 < 3) << x;
  dc.SelectStockObject(BLACK_PEN);
}

TEST(Drawing, ClippingKeepsDrawingInside) {
  Canvas canvas(20, 20, kWhite);
  CDC& dc = canvas.dc;
  EXPECT_EQ(dc.IntersectClipRect(5, 5, 15, 15), SIMPLEREGION);
  dc.MoveTo(0, 10);
  dc.LineTo(20, 10);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(dc.GetPixel(x, 10) == kBlack, x >= 5 && x < 15) << x;
  CRect box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(5, 5, 15, 15));
  // A region with a hole.
  CRgn outer, hole;
  outer.CreateRectRgn(0, 0, 20, 20);
  hole.CreateRectRgn(8, 8, 12, 12);
  EXPECT_EQ(outer.CombineRgn(&outer, &hole, RGN_DIFF), COMPLEXREGION);
  EXPECT_EQ(dc.SelectClipRgn(&outer), COMPLEXREGION);
  dc.FillSolidRect(0, 0, 20, 20, kRed);
  EXPECT_EQ(dc.GetPixel(1, 1), kRed);
  EXPECT_EQ(dc.GetPixel(9, 9), CLR_INVALID);  // outside the clipping region
  dc.SelectClipRgn(nullptr);
  EXPECT_EQ(dc.GetPixel(9, 10), kBlack);  // the line drawn before is still there in the hole
  EXPECT_EQ(dc.GetPixel(9, 9), kWhite);
  // Logical coordinates: the window origin moves the drawing.
  dc.SetWindowOrg(10, 10);
  dc.SetPixel(10, 10, kBlue);
  dc.SetWindowOrg(0, 0);
  EXPECT_EQ(dc.GetPixel(0, 0), kBlue);
}

TEST(Drawing, RegionsAndFills) {
  CRgn star;
  const POINT pts[] = {{30, 2}, {42, 38}, {11, 16}, {49, 16}, {18, 38}};
  ASSERT_TRUE(star.CreatePolygonRgn(pts, 5, WINDING));
  EXPECT_TRUE(star.PtInRegion(30, 22));
  EXPECT_FALSE(star.PtInRegion(2, 2));
  CRect box;
  EXPECT_EQ(star.GetRgnBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, CRect(11, 3, 49, 38));  // the top point's own row holds no pixel centre inside
  CRgn circle;
  circle.CreateEllipticRgn(0, 0, 11, 11);
  EXPECT_TRUE(circle.PtInRegion(5, 5));
  EXPECT_TRUE(circle.PtInRegion(0, 5));
  EXPECT_FALSE(circle.PtInRegion(0, 0));
  EXPECT_FALSE(circle.PtInRegion(11, 5));

  Canvas canvas(60, 40, kWhite);
  CBrush red(kRed);
  canvas.dc.FillRgn(&star, &red);
  EXPECT_EQ(canvas.dc.GetPixel(30, 22), kRed);
  EXPECT_EQ(canvas.dc.GetPixel(2, 2), kWhite);
  CBrush cross(HS_CROSS, kBlue);
  canvas.dc.SetBkMode(TRANSPARENT);
  canvas.dc.FillRgn(&circle, &cross);
  EXPECT_EQ(canvas.dc.GetPixel(8, 8), kBlue);   // on a hatch line (every 8th row and column)
  EXPECT_EQ(canvas.dc.GetPixel(5, 5), kWhite);  // between them, transparent
}

TEST(Drawing, CopiesWithRasterCodesAndMasks) {
  // The mask technique of transparent copies: black source pixels leave the target alone.
  Canvas source(8, 8, kBlack);
  source.dc.FillSolidRect(2, 2, 4, 4, kRed);
  Canvas target(8, 8, kBlue);
  Canvas colour(8, 8, kBlack);
  CDC maskDC;
  maskDC.CreateCompatibleDC(nullptr);
  CBitmap mask;
  ASSERT_TRUE(mask.CreateBitmap(8, 8, 1, 1, nullptr));
  CBitmap* oldMask = maskDC.SelectObject(&mask);
  colour.dc.BitBlt(0, 0, 8, 8, &source.dc, 0, 0, SRCCOPY);
  colour.dc.SetBkColor(kBlack);  // the transparent colour
  maskDC.BitBlt(0, 0, 8, 8, &colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(maskDC.GetPixel(0, 0), kWhite);
  EXPECT_EQ(maskDC.GetPixel(3, 3), kBlack);
  colour.dc.SetBkColor(kBlack);
  colour.dc.SetTextColor(kWhite);
  colour.dc.BitBlt(0, 0, 8, 8, &maskDC, 0, 0, SRCAND);
  target.dc.SetBkColor(kWhite);
  target.dc.SetTextColor(kBlack);
  target.dc.BitBlt(0, 0, 8, 8, &maskDC, 0, 0, SRCAND);
  target.dc.BitBlt(0, 0, 8, 8, &colour.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(target.dc.GetPixel(0, 0), kBlue);
  EXPECT_EQ(target.dc.GetPixel(3, 3), kRed);
  EXPECT_EQ(target.Count(kRed), 16);
  maskDC.SelectObject(oldMask);

  // The same in one call, stretched to twice the size.
  Canvas big(16, 16, kBlue);
  EXPECT_TRUE(big.dc.TransparentBlt(0, 0, 16, 16, &source.dc, 0, 0, 8, 8, kBlack));
  EXPECT_EQ(big.Count(kRed), 64);
  EXPECT_EQ(big.Count(kBlue), 256 - 64);

  // XOR copies twice restore; a fresh memory context's compatible bitmap is monochrome.
  const RgbImage original = Noise(8, 8);
  Canvas noisy(original);
  noisy.dc.BitBlt(1, 1, 6, 6, &source.dc, 0, 0, SRCINVERT);
  EXPECT_NE(noisy.Pixels(), original);
  noisy.dc.BitBlt(1, 1, 6, 6, &source.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(noisy.Pixels(), original);
  CDC fresh;
  fresh.CreateCompatibleDC(nullptr);
  CBitmap monoBitmap;
  monoBitmap.CreateCompatibleBitmap(&fresh, 4, 4);
  BITMAP bm;
  monoBitmap.GetBitmap(&bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
}

TEST(Drawing, StretchingPicksOrAverages) {
  RgbImage checker(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) checker.SetPixel(x, y, (x + y) % 2 ? kWhite : kBlack);
  Canvas source(checker);
  Canvas picked(2, 2, kRed), averaged(2, 2, kRed), mirrored(4, 1, kRed);
  picked.dc.SetStretchBltMode(COLORONCOLOR);
  picked.dc.StretchBlt(0, 0, 2, 2, &source.dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(picked.Count(kBlack), 4);
  averaged.dc.SetStretchBltMode(HALFTONE);
  averaged.dc.StretchBlt(0, 0, 2, 2, &source.dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(averaged.dc.GetPixel(1, 1), RGB(127, 127, 127));
  // A negative width mirrors.
  Canvas row(RgbImage(4, 1, kBlack));
  row.dc.SetPixel(0, 0, kWhite);
  mirrored.dc.StretchBlt(3, 0, -4, 1, &row.dc, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(mirrored.dc.GetPixel(3, 0), kWhite);
  EXPECT_EQ(mirrored.dc.GetPixel(0, 0), kBlack);
}

TEST(Drawing, DibFunctions) {
  // A monochrome bitmap read as a 1-bit DIB: the table is black, white; rows bottom first, padded to 32 bits.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap mono;
  mono.CreateBitmap(10, 2, 1, 1, nullptr);
  CBitmap* old = dc.SelectObject(&mono);
  dc.SetPixel(0, 0, kWhite);
  dc.SetPixel(9, 1, RGB(200, 200, 200));  // turned white on a monochrome bitmap
  dc.SelectObject(old);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info;
  std::memset(&info, 0, sizeof info);
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 10;
  info.header.biHeight = 2;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  std::vector<uint8_t> bits(8, 0xEE);
  ASSERT_EQ(GetDIBits(dc, mono, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.header.biSizeImage, 8u);
  EXPECT_EQ(info.colours[1].rgbRed, 255);
  EXPECT_EQ(bits[0], 0x00);  // bottom row: pixel 9 only
  EXPECT_EQ(bits[1], 0x40);
  EXPECT_EQ(bits[4], 0x80);  // top row: pixel 0 only
  EXPECT_EQ(bits[5], 0x00);

  // A 24-bit bottom-up DIB drawn 1:1 and stretched.
  BITMAPINFO bmi;
  std::memset(&bmi, 0, sizeof bmi);
  bmi.bmiHeader = platform::MakeDibHeader(2, 2, 24);
  const uint8_t rows[] = {0, 0, 255, 255, 0, 0, 0, 0,      // bottom: red, blue
                          0, 255, 0, 255, 255, 255, 0, 0};  // top: green, white
  Canvas canvas(6, 6, kBlack);
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 1, 1, 2, 2, 0, 0, 0, 2, rows, &bmi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(canvas.dc.GetPixel(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(canvas.dc.GetPixel(2, 1), kWhite);
  EXPECT_EQ(canvas.dc.GetPixel(1, 2), kRed);
  EXPECT_EQ(canvas.dc.GetPixel(2, 2), kBlue);
  Canvas stretched(4, 4, kBlack);
  EXPECT_EQ(StretchDIBits(stretched.dc, 0, 0, 4, 4, 0, 0, 2, 2, rows, &bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(stretched.Count(kRed), 4);
  EXPECT_EQ(stretched.dc.GetPixel(3, 3), kBlue);
}

TEST(Drawing, SavedStatesAndSelections) {
  Canvas canvas(10, 10, kWhite);
  CDC& dc = canvas.dc;
  CPen red(PS_SOLID, 1, kRed);
  const int level = dc.SaveDC();
  EXPECT_EQ(level, 1);
  CPen* previous = dc.SelectObject(&red);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->GetSafeHandle(), GetStockObject(BLACK_PEN));
  dc.SetROP2(R2_XORPEN);
  dc.SetTextColor(kBlue);
  dc.SetViewportOrg(3, 3);
  EXPECT_TRUE(dc.RestoreDC(-1));
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(dc.GetTextColor(), kBlack);
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
  EXPECT_EQ(dc.GetCurrentPen()->GetSafeHandle(), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(dc.RestoreDC(-1));
  // A pen deleted while selected keeps drawing until something else is selected.
  {
    CPen temporary(PS_SOLID, 1, kBlue);
    dc.SelectObject(&temporary);
  }
  dc.MoveTo(0, 5);
  dc.LineTo(3, 5);
  EXPECT_EQ(dc.GetPixel(1, 5), kBlue);
}

TEST(Drawing, CursorsFromBitmaps) {
  // A pick box picture: black is transparent, the near-black of colour index 0 shows.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap colour, mask;
  ASSERT_TRUE(colour.CreateBitmap(32, 32, 1, 24, nullptr));
  ASSERT_TRUE(mask.CreateBitmap(32, 32, 1, 1, nullptr));
  CBitmap* old = dc.SelectObject(&colour);
  dc.SelectStockObject(NULL_BRUSH);
  CPen outer(PS_SOLID, 1, RGB(1, 1, 1));
  dc.SelectObject(&outer);
  dc.Ellipse(0, 0, 9, 9);
  dc.SelectObject(&mask);
  dc.PatBlt(0, 0, 32, 32, WHITENESS);
  dc.SelectObject(old);
  ICONINFO info{FALSE, 4, 4, mask, colour};
  HCURSOR cursor = CreateIconIndirect(&info);
  EXPECT_NE(cursor, nullptr);
  DestroyCursor(cursor);
  ICONINFO missing{FALSE, 0, 0, nullptr, colour};
  EXPECT_EQ(CreateIconIndirect(&missing), nullptr);
}

}  // namespace
