// The value field's interpolation over its triangles, its extent and range, and its colour scale.

#include <gtest/gtest.h>

#include "widgetry/chang.h"

namespace {

/// A square of side 10 from (0, 0) split along its diagonal, valued v = x + 2y.
CChang Square() {
  CChang f;
  f.AddNode(CChangNode(0, 0, 0));
  f.AddNode(CChangNode(10, 0, 10));
  f.AddNode(CChangNode(10, 10, 30));
  f.AddNode(CChangNode(0, 10, 20));
  f.AddTri(1, 2, 3);
  f.AddTri(1, 3, 4);
  return f;
}

TEST(ChangField, ExtentAndRange) {
  const CChang f = Square();
  const CFRect r = f.GetFRect();
  EXPECT_EQ(0.0f, r.x1);
  EXPECT_EQ(10.0f, r.y2);
  float min = 1, max = 1;
  f.GetMinMaxZ(min, max);
  EXPECT_EQ(0.0f, min);
  EXPECT_EQ(30.0f, max);
  const CChang empty;
  EXPECT_TRUE(empty.GetFRect().IsNull());
  empty.GetMinMaxZ(min, max);
  EXPECT_EQ(0.0f, min);
  EXPECT_EQ(0.0f, max);
}

TEST(ChangField, ValuesInsideOnTheEdgesAndOutside) {
  const CChang f = Square();
  struct Case {
    float x, y;
    int inside;
    float v;
  } cases[] = {{2, 3, 1, 8}, {7.5f, 1, 1, 9.5f}, {0, 0, 1, 0}, {10, 10, 1, 30}, {5, 5, 1, 15},
               {10, 5, 1, 20}, {-0.1f, 5, 0, 0}, {5, 10.5f, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.inside, f.PointInChang(c.x, c.y)) << c.x << "," << c.y;
    EXPECT_NEAR(c.v, f.Get_Value(c.x, c.y), 1e-4) << c.x << "," << c.y;
  }
}

TEST(ChangField, ColourScale) {
  EXPECT_EQ(0, CChang::GetColorIndex(-5, 0, 30));
  EXPECT_EQ(126, CChang::GetColorIndex(30, 0, 30));
  EXPECT_EQ(126, CChang::GetColorIndex(99, 0, 30));
  EXPECT_EQ(63, CChang::GetColorIndex(15, 0, 30));
  EXPECT_EQ(0, CChang::GetColorIndex(7, 7, 7));  // a flat field: the first step
  EXPECT_EQ(RGB(0, 0, 255), CChang::GetStepColor(0));
  EXPECT_EQ(RGB(255, 0, 0), CChang::GetStepColor(126));
  const CChang f = Square();
  EXPECT_EQ(CChang::GetStepColor(0), f.GetIndexColor(0));
  EXPECT_EQ(CChang::GetStepColor(126), f.GetIndexColor(30));
  // No step is black (black is the legend's transparent colour).
  for (int i = 0; i < 127; ++i) EXPECT_NE(RGB(0, 0, 0), CChang::GetStepColor(i)) << i;
}

}  // namespace
