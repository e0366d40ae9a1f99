// Fixed-width layout: alignments, overflow, the sign space, columns and number display.
#include <gtest/gtest.h>

#include "draftkit/view/text_layout.h"

namespace {

TEST(TextLayout, CenteredLines) {
  struct Case {
    const char* text;
    char fill;
    int width, alignment, signSpace;
    const char* expected;
  };
  // Alignment 0 centres and puts the odd fill character on the right (".123.."), 1 goes left, 2
  // and also 7 go right. Text wider than the line turns into stars. A sign space of 1 keeps the
  // first column blank unless the text starts with '-'; when only that blank is too much, the text
  // loses its tail instead (" 12").
  const Case cases[] = {
      {"12", ' ', 6, 0, 0, "  12  "},   {"12", '.', 6, 1, 0, "12...."},   {"12", '.', 6, 2, 0, "....12"},
      {"12", '.', 6, 7, 0, "....12"},   {"123", '.', 6, 0, 0, ".123.."},  {"12", ' ', 1, 0, 0, "*"},
      {"1234567", '-', 4, 1, 0, "****"}, {"12", '.', 6, 1, 1, " 12..."},  {"-12", '.', 6, 1, 1, "-12..."},
      {"123", '.', 3, 1, 1, " 12"},     {"", '=', 5, 0, 0, "====="},      {"ab", ' ', 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(GetCenteredTextLine(c.text, c.fill, c.width, c.alignment, c.signSpace), c.expected);
  }
  EXPECT_STREQ(GetCenteredWord(42, '_', 5, 1), "42___");
  EXPECT_STREQ(GetCenteredWord(-7, ' ', 4, 2), "  -7");
  EXPECT_STREQ(GetCenteredWord(3.14159f, 8, 2, ' ', 2), "    3.14");
  EXPECT_STREQ(GetCenteredWord(12345.678f, 6, 2, ' ', 0), "******");  // does not fit
}

TEST(TextLayout, TabbedColumns) {
  CStringArray texts;
  texts.Add("a");
  texts.Add("AAAAAAAAAAAAAAA");
  CArray<int, int> starts, left;
  starts.Add(0);
  starts.Add(5);
  left.Add(1);
  left.Add(1);
  // With the fourth argument 0 the numbers are start columns: the second text starts at 5 and its
  // 15 characters end exactly at the width of 20.
  EXPECT_STREQ(GetTabbedText(20, texts, starts, 0, ' ', &left), "a    AAAAAAAAAAAAAAA");
  // Centred by default; columns past the width end the layout; nothing goes past the width.
  CStringArray three;
  three.Add("x");
  three.Add("yy");
  three.Add("zzz");
  CArray<int, int> widths;
  widths.Add(5);
  widths.Add(4);
  widths.Add(10);
  // With 1 they are column widths: 5 + 4 leaves 3 of the 12 characters, so the third column
  // shrinks from 10 to 3.
  EXPECT_STREQ(GetTabbedText(12, three, widths, 1, '.', nullptr), "..x...yy.zzz");
  CArray<int, int> right;
  right.Add(2);
  right.Add(2);
  right.Add(2);
  EXPECT_STREQ(GetTabbedText(12, three, widths, 1, '.', &right), "....x..yyzzz");
  CArray<int, int> far;
  far.Add(0);
  far.Add(12);
  far.Add(13);
  EXPECT_STREQ(GetTabbedText(12, three, far, 0, ' ', nullptr), "     x      ");
  TestTabbedText();

  CStringArray titles;
  titles.Add("No");
  titles.Add("Name");
  int columns[4];
  // Two titles fill four entries: two starts, the end of the last column and the closing -1.
  GetColumnInfo(2, columns, titles);
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(columns[1], 10);
  EXPECT_EQ(columns[2], 35);
  EXPECT_EQ(columns[3], -1);
}

TEST(TextLayout, DisplayCoefficientsAndTimes) {
  EXPECT_STREQ(GetDisplayCoef(3.14159, 9), "3.14159");
  EXPECT_STREQ(GetDisplayCoef(100, 0), "100");
  EXPECT_STREQ(GetDisplayCoef(2.5, 3), "2.5");
  // Trailing zeros are dropped, but one decimal stays when decimals are asked for.
  EXPECT_STREQ(GetDisplayCoef(2, 3), "2.0");
  EXPECT_STREQ(GetDisplayCoef(-0.375, 2), "-0.38");
  EXPECT_STREQ(GetDisplayCoef(1000, -2), "1000");
  EXPECT_EQ(GetDisplayCoef(1e300, 5).GetLength(), 99);  // bounded
  const CString t = GetCurTime2();
  // The length is asserted first because the checks below index into the text.
  ASSERT_EQ(t.GetLength(), 19);
  EXPECT_EQ(t[4], '-');
  EXPECT_EQ(t[13], ':');
  EXPECT_GE(GetCurTime().Find("年"), 4);
}

}  // namespace
