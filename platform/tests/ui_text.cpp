// Text on device contexts: GBK text through the toolkit with the CJK font, font face mapping, measurement,
// alignment, background modes, turned text and DrawText's formats.

#include <gtest/gtest.h>
#include <wx/fontenum.h>

#include <cstring>
#include <string>

#include "platform/core/rgb_image.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::RgbImage;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

/// A white memory canvas with a font selected.
class TextCanvas {
 public:
  TextCanvas(int width, int height, int fontHeight, const char* face, BYTE charSet = GB2312_CHARSET) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.Attach(platform::ui::CreateBitmapFromImage(RgbImage(width, height, kWhite)));
    m_oldBitmap = dc.SelectObject(&bitmap);
    font.CreateFont(fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
    m_oldFont = dc.SelectObject(&font);
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);
  }
  ~TextCanvas() {
    dc.SelectObject(m_oldFont);
    dc.SelectObject(m_oldBitmap);
  }
  RgbImage Pixels() const {
    RgbImage image;
    platform::ui::GetBitmapImage(bitmap, image);
    return image;
  }
  /// Bounding box of the pixels that are not white; empty when there are none.
  CRect Ink() const {
    const RgbImage p = Pixels();
    CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x)
        if (p.GetPixel(x, y) != kWhite) {
          box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box.left == INT32_MAX ? CRect() : box;
  }
  void Clear() { dc.FillSolidRect(0, 0, Pixels().Width(), Pixels().Height(), kWhite); }

  CDC dc;
  CBitmap bitmap;
  CFont font;

 private:
  CBitmap* m_oldBitmap = nullptr;
  CFont* m_oldFont = nullptr;
};

TEST(Text, ChineseTextDrawsThroughTheCjkFontAndMeasuresWider) {
  TextCanvas canvas(200, 60, -16, "宋体");
  const CSize chinese = canvas.dc.GetTextExtent("地层");
  const CSize ascii = canvas.dc.GetTextExtent("ab");
  EXPECT_GT(chinese.cx, ascii.cx);
  EXPECT_GE(chinese.cx, 28);  // two full-width glyphs of a 16-pixel font
  EXPECT_LE(chinese.cx, 36);
  EXPECT_GT(chinese.cy, 14);
  EXPECT_TRUE(canvas.dc.TextOut(10, 10, "地层"));
  const CRect ink = canvas.Ink();
  ASSERT_FALSE(ink.IsRectEmpty());
  EXPECT_GE(ink.left, 9);
  EXPECT_GE(ink.top, 9);
  EXPECT_LE(ink.right, 10 + chinese.cx + 1);
  EXPECT_LE(ink.bottom, 10 + chinese.cy + 1);
  EXPECT_GT(ink.Width(), chinese.cx / 2);  // both characters drew
  int dark = 0;
  const RgbImage p = canvas.Pixels();
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) dark += GetRValue(p.GetPixel(x, y)) < 128;
  EXPECT_GT(dark, 40);
}

TEST(Text, EmHeightsAreExactAndBitmapFacesStayLegible) {
  // A negative height is the em: a Chinese character advances by exactly that many pixels, at sizes between
  // the toolkit's whole point sizes too. Faces that were bitmap fonts never go below a 12-pixel em, and
  // their text then draws more than a few pixels tall.
  struct Case {
    const char* face;
    int height;
    int em;
  };
  const Case cases[] = {{"宋体", -13, 13}, {"宋体", -17, 17}, {"Arial", -9, 9}, {"Courier New", -11, 11},
                        {"Courier", -8, 12}, {"Courier", 8, 12}, {"MS Sans Serif", -10, 12},
                        {"System", -20, 20}, {"Fixedsys", 6, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    TextCanvas canvas(200, 60, c.height, c.face, ANSI_CHARSET);
    EXPECT_EQ(c.em, canvas.dc.GetTextExtent("国").cx);
    canvas.dc.TextOut(2, 2, "Kelvo前处理");
    if (c.em >= 12) {
      EXPECT_GE(canvas.Ink().Height(), 10);
    }
  }
}

TEST(Text, FaceNamesMapToInstalledFonts) {
  struct Case {
    const char* face;
    BYTE charSet;
    const char* family;
  };
  const Case cases[] = {
      {"宋体", GB2312_CHARSET, "WenQuanYi Micro Hei"},  {"黑体", ANSI_CHARSET, "WenQuanYi Micro Hei"},
      {"Arial", GB2312_CHARSET, "DejaVu Sans"},          {"MS Sans Serif", ANSI_CHARSET, "DejaVu Sans"},
      {"Times New Roman", ANSI_CHARSET, "DejaVu Serif"}, {"courier new", ANSI_CHARSET, "DejaVu Sans Mono"},
      {"某字体", GB2312_CHARSET, "WenQuanYi Micro Hei"},  {"", ANSI_CHARSET, "DejaVu Sans"},
  };
  for (const Case& c : cases) {
    const CString family = platform::ui::ResolveFontFace(c.face, c.charSet);
    EXPECT_STREQ(family, c.family) << c.face;
    EXPECT_TRUE(wxFontEnumerator::IsValidFacename(wxString::FromUTF8(static_cast<const char*>(family))))
        << family << " is not installed (scripts/setup installs fonts-wqy-microhei)";
  }
}

TEST(Text, AlignmentBackgroundAndTurnedText) {
  TextCanvas canvas(240, 120, -16, "Arial", ANSI_CHARSET);
  CDC& dc = canvas.dc;
  const CSize ext = dc.GetTextExtent("Wall");

  dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  dc.TextOut(150, 60, "Wall");
  CRect ink = canvas.Ink();
  EXPECT_LE(ink.right, 151);
  EXPECT_GE(ink.left, 150 - ext.cx - 1);
  EXPECT_LE(ink.bottom, 61);

  canvas.Clear();
  dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  dc.TextOut(120, 60, "Wall");
  ink = canvas.Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 120, 3);
  EXPECT_LE(ink.bottom, 60 + 5);  // only descenders go below the baseline
  EXPECT_GT(ink.bottom, 55);

  // An opaque background fills the whole cell.
  canvas.Clear();
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(kRed);
  dc.TextOut(20, 20, "Wall");
  EXPECT_EQ(dc.GetPixel(20, 20), kRed);
  EXPECT_EQ(dc.GetPixel(20 + ext.cx - 1, 20 + ext.cy - 1), kRed);
  EXPECT_EQ(dc.GetPixel(20 + ext.cx, 20), kWhite);
  EXPECT_EQ(canvas.Ink(), CRect(20, 20, 20 + ext.cx, 20 + ext.cy));
  dc.SetBkMode(TRANSPARENT);

  // The current position moves on with TA_UPDATECP.
  dc.SetTextAlign(TA_UPDATECP);
  dc.MoveTo(5, 90);
  dc.TextOut(0, 0, "Wall");
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5 + ext.cx, 90));
  dc.SetTextAlign(TA_LEFT | TA_TOP);

  // Text turned by 90 degrees runs upwards from its reference point.
  TextCanvas turned(120, 120, -16, "Arial", ANSI_CHARSET);
  CFont up;
  up.CreateFont(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
  turned.dc.SelectObject(&up);
  turned.dc.TextOut(40, 100, "Wall");
  ink = turned.Ink();
  EXPECT_GT(ink.Height(), ink.Width());
  EXPECT_LE(ink.bottom, 101);
  EXPECT_GE(ink.left, 39);
  EXPECT_NEAR(ink.Height(), ext.cx, 4);
  turned.dc.SelectObject(&turned.font);
}

TEST(Text, DrawTextFormatsAndMetrics) {
  TextCanvas canvas(200, 100, -14, "宋体");
  CDC& dc = canvas.dc;
  const CSize one = dc.GetTextExtent("地层剖面");
  CRect calc(10, 10, 10, 10);
  EXPECT_EQ(dc.DrawText("地层剖面", -1, &calc, DT_SINGLELINE | DT_CALCRECT), one.cy);
  EXPECT_EQ(calc, CRect(10, 10, 10 + one.cx, 10 + one.cy));
  EXPECT_EQ(canvas.Ink(), CRect());  // measuring draws nothing

  // Centred in a box.
  CRect box(0, 0, 200, 100);
  dc.DrawText("地层剖面", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const CRect ink = canvas.Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, 4);

  // Breaking lines: at blanks and between Chinese characters.
  CRect narrow(0, 0, one.cx / 2 + 2, 0);
  const int twoLines = dc.DrawText("地层剖面", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(twoLines, 2 * one.cy);
  CRect words(0, 0, dc.GetTextExtent("abc def").cx - 1, 0);
  EXPECT_EQ(dc.DrawText("abc def", -1, &words, DT_WORDBREAK | DT_CALCRECT), 2 * one.cy);
  CRect lines(0, 0, 0, 0);
  EXPECT_EQ(dc.DrawText("a\nb\r\nc", -1, &lines, DT_CALCRECT), 3 * one.cy);
  // '&' marks are dropped unless DT_NOPREFIX.
  CRect prefixed(0, 0, 0, 0), plain(0, 0, 0, 0);
  dc.DrawText("&File", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
  dc.DrawText("File", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(prefixed.Width(), plain.Width());

  // Text outside the rectangle is clipped.
  canvas.Clear();
  CRect tiny(10, 10, 20, 20);
  dc.DrawText("地层剖面", &tiny, DT_SINGLELINE);
  const CRect clipped = canvas.Ink();
  EXPECT_GE(clipped.left, 10);
  EXPECT_LE(clipped.right, 20);
  EXPECT_LE(clipped.bottom, 20);

  TEXTMETRIC tm;
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight, one.cy);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GE(tm.tmHeight, 14);
  EXPECT_EQ(tm.tmCharSet, GB2312_CHARSET);
  CString face;
  EXPECT_EQ(dc.GetTextFace(face), 4);
  EXPECT_STREQ(face, "宋体");

  // A positive height is the cell height.
  TextCanvas cell(50, 50, 20, "Arial", ANSI_CHARSET);
  TEXTMETRIC cm;
  cell.dc.GetTextMetrics(&cm);
  EXPECT_NEAR(cm.tmHeight, 20, 1);
}

}  // namespace
