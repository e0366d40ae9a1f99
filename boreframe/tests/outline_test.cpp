// The convex site outline: the Graham scan's own cases and degenerate inputs.
#include "boreframe/data/cal_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Points = std::vector<std::vector<double>>;  // x, y[, z]

// Points need at least x and y; a missing z becomes 0. The named local is needed because Add takes
// a non-const reference, which cannot bind to a temporary.
CArray<tagPoint, tagPoint&> Input(const Points& points) {
  CArray<tagPoint, tagPoint&> out;
  for (const auto& p : points) {
    tagPoint t{p[0], p[1], p.size() > 2 ? p[2] : 0.0, -99.0};
    out.Add(t);
  }
  return out;
}

Points Outline(const Points& points) {
  CCalOutline calc;
  CArray<tagPoint, tagPoint&> outline = Input({{99, 99}});  // emptied by the call
  calc.CalOutline(Input(points), outline);
  Points out;
  for (int i = 0; i < outline.GetSize(); ++i) {
    // Checked here so that each test using this helper also verifies that no NaN reaches the
    // outline.
    EXPECT_FALSE(std::isnan(outline[i].x) || std::isnan(outline[i].y));
    out.push_back({outline[i].x, outline[i].y, outline[i].z});
  }
  return out;
}

// std::to_string prints six decimals, so differences below that do not show. The smallest
// coordinate compared this way, 0.000001, is still visible.
std::string Text(const Points& points) {
  std::string s;
  for (const auto& p : points) s += "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + ")";
  return s;
}

Points Plan(const Points& points) {
  Points out;
  for (const auto& p : points) out.push_back({p[0], p[1]});
  return out;
}

// The order of the result counts as well as its members: it starts at the lowest y, on a tie at
// the smaller x, and runs counter-clockwise. With (1,0) given before (0,0), the start is still
// (0,0). Points lying on an edge are kept, and repeated ones appear once.
TEST(ConvexOutline, GrahamScanCases) {
  struct Case {
    const char* name;
    Points input;
    Points outline;
  } cases[] = {
      {"square with its centre", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"another first point", {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"collinear: equal angles stay as the partition leaves them", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}, {1, 0}}},
      {"a point on an edge stays", {{0, 0}, {2, 0}, {2, 2}, {1, 0}}, {{0, 0}, {1, 0}, {2, 0}, {2, 2}}},
      {"leftmost of the lowest row starts", {{3, 0.000001}, {1, 0}, {2, 5}}, {{1, 0}, {3, 0.000001}, {2, 5}}},
      {"no points", {}, {}},
      {"one borehole", {{4, 5}}, {{4, 5}}},
      {"two boreholes", {{4, 5}, {1, 2}}, {{1, 2}, {4, 5}}},
      {"one borehole twice", {{4, 5}, {4, 5}}, {{4, 5}}},
      {"repeated start point", {{1, 1}, {0, 0}, {2, 0}, {0, 0}, {1, 2}}, {{0, 0}, {2, 0}, {1, 2}}},
      {"repeated inner and corner points", {{0, 0}, {1, 0}, {1, 0}, {0, 1}, {0.2, 0.2}, {0.2, 0.2}}, {{0, 0}, {1, 0}, {0, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(Plan(Outline(c.input))), Text(c.outline)) << c.name;
}

// The start (0,0) is second in the input, so the heights 7, 5, 9 must come out as 5, 7, 9. The
// inner point goes and takes its height 1 with it.
TEST(ConvexOutline, HeightsTravelWithTheirPoints) {
  const Points out = Outline({{1, 0, 7}, {0, 0, 5}, {0, 1, 9}, {0.3, 0.3, 1}});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0][2], 5.0);
  EXPECT_EQ(out[1][2], 7.0);
  EXPECT_EQ(out[2][2], 9.0);
}

// Seen from the start (0,0), all other points have the same angle, a case in which a pivot sort
// can split very unevenly and recurse deeply. None may be dropped. The far end is 4999 * 2 = 9998;
// it is searched for because the order among equal angles is not fixed.
TEST(ConvexOutline, ManyCollinearBoreholesNeitherCrashNorLoseTheEnds) {
  Points line;
  for (int i = 0; i < 5000; ++i) line.push_back({i * 2.0, i * 1.0});
  const Points out = Outline(line);
  ASSERT_EQ(out.size(), line.size());
  EXPECT_EQ(out.front()[0], 0.0);
  bool farEnd = false;
  for (const auto& p : out) farEnd = farEnd || p[0] == 9998.0;
  EXPECT_TRUE(farEnd);
}

// Ordering comparisons with NaN are false, so such a point would give the sort and the scan no
// usable order. Far-out finite points are kept, yet their differences can overflow: 1e308 -
// (-1e308) is beyond the largest double and becomes infinite.
TEST(ConvexOutline, EndsForInfiniteNaNAndFarOutPoints) {
  const double inf = HUGE_VAL, nan = std::nan("");
  struct Case {
    const char* name;
    Points input;
    Points outline;
  } cases[] = {
      // A point without a finite position is left out, wherever it stands in the input (as the sort's pivot
      // too: the first point after the start is the first pivot).
      {"infinite x first", {{inf, 0}, {0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}}},
      {"infinite y as pivot", {{0, 0}, {5, inf}, {1, 0}, {0, 1}, {0.2, 0.2}}, {{0, 0}, {1, 0}, {0, 1}}},
      {"NaN and -inf among them", {{0, 0}, {nan, 1}, {1, 0}, {-inf, -inf}, {1, 1}, {0, nan}}, {{0, 0}, {1, 0}, {1, 1}}},
      {"nothing finite", {{inf, 1}, {nan, nan}}, {}},
      {"1e308 and -1e308", {{1e308, 0}, {-1e308, 0}, {0, 1e308}, {0, -1e308}, {0, 0}},
       {{0, -1e308}, {1e308, 0}, {0, 1e308}, {-1e308, 0}}},
      {"largest doubles with a survey point", {{1.7e308, -1.7e308}, {3.5e6, 4.2e5}, {-1.7e308, 1.7e308}, {1.7e308, 1.7e308}},
       // the survey point lies on the closing edge to the precision of such far-out angles, so it stays
       {{1.7e308, -1.7e308}, {1.7e308, 1.7e308}, {-1.7e308, 1.7e308}, {3.5e6, 4.2e5}}},
  };
  for (const Case& c : cases) {
    const Points out = Plan(Outline(c.input));
    // Fatal on a mismatch, since the loop indexes the expected outline by the size of the actual
    // one.
    ASSERT_EQ(out.size(), c.outline.size()) << c.name;
    for (size_t i = 0; i < out.size(); ++i) {
      // Compared exactly: the outline has to hand back the input coordinates unchanged, without
      // rounding.
      EXPECT_EQ(out[i][0], c.outline[i][0]) << c.name << " point " << i;
      EXPECT_EQ(out[i][1], c.outline[i][1]) << c.name << " point " << i;
    }
  }
}

}  // namespace
