// Win32 value types: colours, words, CPoint, CSize and CRect.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/win_types.h"

namespace {

TEST(WinTypes, SizesAndColourParts) {
  static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(WORD) == 2 && sizeof(BYTE) == 1, "Win32 sizes");
  // Red sits in the low byte, so 1 + (2 << 8) + (3 << 16) gives 0x00030201.
  static_assert(RGB(1, 2, 3) == 0x00030201u, "COLORREF is 0x00bbggrr");
  constexpr COLORREF c = RGB(200, 100, 50);
  EXPECT_EQ(GetRValue(c), 200);
  EXPECT_EQ(GetGValue(c), 100);
  EXPECT_EQ(GetBValue(c), 50);
  EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
  EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
  EXPECT_EQ(MAKELONG(0x5678, 0x1234), 0x12345678);
}

TEST(WinTypes, PointAndSizeArithmetic) {
  CPoint p(3, 4);
  p += CSize(1, 1);
  EXPECT_EQ(p, CPoint(4, 5));
  EXPECT_EQ(p - CPoint(1, 2), CSize(3, 3));
  EXPECT_EQ(p + CSize(-4, -5), CPoint(0, 0));
  EXPECT_EQ(-p, CPoint(-4, -5));
  // The sums and the negation above return new values, so p is still (4, 5) here and moves to (5,
  // 4).
  p.Offset(1, -1);
  EXPECT_EQ(p, CPoint(5, 4));
}

TEST(WinTypes, RectMembers) {
  // Left 10 lies beyond right 0 and top 20 beyond bottom 0, which counts as empty until
  // NormalizeRect swaps each pair.
  CRect r(10, 20, 0, 0);
  EXPECT_TRUE(r.IsRectEmpty());
  r.NormalizeRect();
  EXPECT_EQ(r, CRect(0, 0, 10, 20));
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 20);
  EXPECT_EQ(r.CenterPoint(), CPoint(5, 10));
  EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
  EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));  // right and bottom are outside
  EXPECT_FALSE(r.PtInRect(CPoint(5, 20)));
  r.InflateRect(1, 2);
  EXPECT_EQ(r, CRect(-1, -2, 11, 22));
  r.DeflateRect(1, 2);
  // Deflating has undone the inflation, so the shift starts from (0, 0, 10, 20).
  r.OffsetRect(5, 5);
  EXPECT_EQ(r, CRect(5, 5, 15, 25));
  EXPECT_EQ(r.TopLeft(), CPoint(5, 5));
  EXPECT_EQ(r.BottomRight(), CPoint(15, 25));

  CRect both;
  EXPECT_TRUE(both.IntersectRect(r, CRect(10, 0, 30, 10)));
  // The larger left and top and the smaller right and bottom win: max(5, 10), max(5, 0), min(15,
  // 30), min(25, 10).
  EXPECT_EQ(both, CRect(10, 5, 15, 10));
  EXPECT_FALSE(both.IntersectRect(r, CRect(100, 100, 110, 110)));
  // A failed intersection also clears the result, so the rectangle from the earlier call does not
  // linger.
  EXPECT_TRUE(both.IsRectNull());
  EXPECT_TRUE(both.UnionRect(r, CRect()));  // an empty rectangle adds nothing
  EXPECT_EQ(both, r);
  EXPECT_EQ(r | CRect(0, 0, 1, 1), CRect(0, 0, 15, 25));
  EXPECT_EQ(r & CRect(0, 0, 6, 6), CRect(5, 5, 6, 6));
  EXPECT_EQ(r + CPoint(1, 1), CRect(6, 6, 16, 26));

  // Spans beyond the int range (far-out figures before clipping) are held to it, never wrapped round.
  const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  EXPECT_EQ(CRect(lo, lo, hi, hi).Width(), hi);
  EXPECT_EQ(CRect(lo, lo, hi, hi).Height(), hi);
  EXPECT_EQ(CRect(hi, hi, lo, lo).Width(), lo);
  // The span is 4000000000, which 32-bit subtraction would wrap to -294967296 and so report as
  // empty; the next line checks the reverse case.
  EXPECT_FALSE(CRect(-2000000000, 0, 2000000000, 1).IsRectEmpty());
  EXPECT_TRUE(CRect(2000000000, 0, -2000000000, 1).IsRectEmpty());
}

}  // namespace
