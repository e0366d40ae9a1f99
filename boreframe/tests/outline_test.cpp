// The convex site outline: the Graham scan's own cases and degenerate inputs.
#include "boreframe/data/cal_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Points = std::vector<std::vector<double>>;  // x, y[, z]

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
    EXPECT_FALSE(std::isnan(outline[i].x) || std::isnan(outline[i].y));
    out.push_back({outline[i].x, outline[i].y, outline[i].z});
  }
  return out;
}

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

TEST(ConvexOutline, HeightsTravelWithTheirPoints) {
  const Points out = Outline({{1, 0, 7}, {0, 0, 5}, {0, 1, 9}, {0.3, 0.3, 1}});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0][2], 5.0);
  EXPECT_EQ(out[1][2], 7.0);
  EXPECT_EQ(out[2][2], 9.0);
}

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

}  // namespace
