// Pictures drawn in palette characters: lines in both step modes, boxes, fills, clipping at the border, and
// the XPM strip that puts pictures side by side.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/pixel_picture.h"

namespace {

using platform::ui::LineSteps;
using platform::ui::PixelPicture;
using platform::ui::XpmStrip;

// Copies the picture out as whole rows, so a failed comparison prints the drawn shape. A picture
// of height 0 gives an empty vector, which is what the "empty picture" case expects.
std::vector<std::string> Rows(const PixelPicture& p) {
  std::vector<std::string> rows;
  for (int y = 0; y < p.Height(); ++y) rows.push_back(p.Row(y));
  return rows;
}

struct DrawCase {
  const char* name;
  int width, height;
  LineSteps steps;
  // Called once on a freshly built picture, so the expected rows show only what this function drew
  // on blank pixels.
  std::function<void(PixelPicture&)> draw;
  std::vector<std::string> rows;
};

class PixelPictureTable : public ::testing::TestWithParam<DrawCase> {};

TEST_P(PixelPictureTable, DrawsTheExpectedPixels) {
  const DrawCase& c = GetParam();
  PixelPicture p(c.width, c.height, c.steps);
  c.draw(p);
  EXPECT_EQ(p.Width(), c.width);
  EXPECT_EQ(p.Height(), c.height);
  EXPECT_EQ(Rows(p), c.rows) << c.name;
}

// Both ends of a line, box or fill are drawn, and corners may come in either order: Box(3, 2, 1,
// 0) covers columns 1 to 3 and rows 0 to 2. On the line from (0, 0) to (4, 2), column 1 lies at y
// = 0.5, which goes to row 1 when rounded and to row 0 when truncated.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PixelPictureTable,
    ::testing::Values(
        // A shallow line: rounded steps round the half pixels away from the start row ...
        DrawCase{"rounded line", 5, 3, LineSteps::kRounded, [](PixelPicture& p) { p.Line(0, 0, 4, 2, 'x'); },
                 {"x    ", " xx  ", "   xx"}},
        // ... truncated steps keep them on the row nearer the start.
        DrawCase{"truncated line", 5, 3, LineSteps::kTruncated, [](PixelPicture& p) { p.Line(0, 0, 4, 2, 'x'); },
                 {"xx   ", "  xx ", "    x"}},
        DrawCase{"one-point line", 3, 2, LineSteps::kRounded, [](PixelPicture& p) { p.Line(1, 1, 1, 1, 'x'); },
                 {"   ", " x "}},
        DrawCase{"box", 5, 4, LineSteps::kRounded, [](PixelPicture& p) { p.Box(3, 2, 1, 0, 'k'); },
                 {" kkk ", " k k ", " kkk ", "     "}},
        DrawCase{"fill over a box", 4, 3, LineSteps::kRounded,
                 [](PixelPicture& p) { p.Box(0, 0, 3, 2, 'k'), p.Fill(1, 1, 2, 1, 'b'); }, {"kkkk", "kbbk", "kkkk"}},
        // Everything outside the picture is skipped, on every side.
        DrawCase{"clipped at the border", 4, 3, LineSteps::kRounded,
                 [](PixelPicture& p) {
                   // Columns run from 0 to 3 and rows from 0 to 2, so each dot lies exactly one
                   // pixel beyond a different side.
                   p.Dot(-1, 0, 'x'), p.Dot(4, 0, 'x'), p.Dot(0, -1, 'x'), p.Dot(0, 3, 'x');
                   // Of columns -3 to 1 only 0 and 1 exist, which leaves "aa" in row 0.
                   p.Line(-3, 0, 1, 0, 'a');
                   // The fill is cut to columns 2 and 3 and rows 1 and 2 instead of being dropped
                   // as a whole.
                   p.Fill(2, 1, 9, 9, 'b');
                   // All four edges of this box fall just outside the picture, so no 'k' may
                   // appear in the expected rows.
                   p.Box(-1, -1, 4, 3, 'k');
                 },
                 {"aa  ", "  bb", "  bb"}},
        DrawCase{"arrow", 7, 7, LineSteps::kRounded, [](PixelPicture& p) { p.Arrow(0, 3, 6, 3, 'k'); },
                 {"  k    ", "   k   ", "    kk ", "kkkkkkk", "     k ", "   kk  ", "  k    "}},
        DrawCase{"empty picture", 0, 0, LineSteps::kRounded, [](PixelPicture& p) { p.Fill(0, 0, 3, 3, 'x'); },
                 {}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "one-point
      // line" becomes "one_point_line". The names must also stay unique after this replacement.
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
      return name;
    });

std::vector<std::string> Lines(const XpmStrip& strip) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < strip.LineCount(); ++i) lines.emplace_back(strip.Xpm()[i]);
  return lines;
}

TEST(XpmStrip, PutsPicturesSideBySideUnderThePalette) {
  PixelPicture left(2, 2), right(3, 2);
  left.Dot(0, 0, 'a');
  right.Fill(0, 1, 2, 1, 'b');
  XpmStrip strip({"  c None", "a c #FF0000", "b c #0000FF"}, {left, right});
  // The header line holds width, height, number of colours and characters per pixel: 2 + 3
  // columns, 2 rows, 3 palette entries, 1 character.
  EXPECT_EQ(Lines(strip),
            (std::vector<std::string>{"5 2 3 1", "  c None", "a c #FF0000", "b c #0000FF", "a    ", "  bbb"}));

  // Moving the strip keeps the lines where they were: a registered pointer stays valid.
  const char* first = strip.Xpm()[0];
  XpmStrip moved(std::move(strip));
  // This compares addresses, not text: the moved strip must hand out the very same line pointer.
  EXPECT_EQ(moved.Xpm()[0], first);
  // Index 5 is the last line: one header, three palette lines, then rows 0 and 1.
  EXPECT_STREQ(moved.Xpm()[5], "  bbb");
}

TEST(XpmStrip, PadsLowerPicturesWithTransparentRows) {
  PixelPicture tall(1, 3), low(2, 1);
  tall.Line(0, 0, 0, 2, 'k');
  low.Fill(0, 0, 1, 0, 'k');
  const XpmStrip strip({"  c None", "k c #000000"}, {low, tall});
  // The strip takes the height of the tallest picture. The low picture fills columns 0 and 1 of
  // the first row only, and below it come spaces, the palette's None colour.
  EXPECT_EQ(Lines(strip), (std::vector<std::string>{"3 3 2 1", "  c None", "k c #000000", "kkk", "  k", "  k"}));
}

}  // namespace
