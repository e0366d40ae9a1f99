// Angles, orientation, areas and centroids, point tests and the small numeric helpers of the region
// functions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftkit/shared/plane_region.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

CFRegion RegionOf(const std::vector<CFShoot>& vertices) {
  CFRegion region;
  for (const CFShoot& v : vertices) region.Add(v);
  return region;
}

CFRegion Reversed(const CFRegion& region) {
  // The same boundary walked the other way: each edge keeps its arc, so its bulge moves to the other end
  // and changes sign.
  const int n = region.GetSize();
  CFRegion back;
  for (int k = 0; k < n; ++k) {
    const CFShoot& at = region[(n - k) % n];
    const CFShoot& before = region[(2 * n - k - 1) % n];
    back.Add(CFShoot(at.x, at.y, -before.c));
  }
  return back;
}

// Area of the circular segment of an edge of the given chord length and bulge (half the central angle).
double SegmentArea(double chord, double bulge) {
  const double alpha = std::fabs(bulge), r = chord / (2.0 * std::sin(alpha));
  return (2.0 * alpha - std::sin(2.0 * alpha)) * r * r / 2.0;
}

TEST(PlaneRegion, AngleNormalisation) {
  const struct {
    float in;
    double out;
  } cases[] = {{-0.000001f, 0.0},        {static_cast<float>(-kPi / 2), 3 * kPi / 2},
               {7.0f, 7.0 - 2 * kPi},     {kRegion2Pi, 0.0},
               {-kRegion2Pi, 0.0},        {0.000009f, 0.0},
               {3 * kRegion2Pi + 1.0f, 1.0}, {-1.0f, 2 * kPi - 1.0}};
  for (const auto& c : cases) EXPECT_NEAR(Get2PIAngle(c.in), c.out, 1e-5) << c.in;
  for (float big : {1e30f, -1e30f, 1e7f}) {
    const float a = Get2PIAngle(big);
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, kRegion2Pi);
  }
  // The tangent at the start of an edge: chord direction plus the bulge.
  EXPECT_NEAR(GetAngle(CFShoot(0, 0, 0), CFPoint(0, -1, 0)), 3 * kPi / 2, 1e-5);
  EXPECT_NEAR(GetAngle(CFShoot(1, 0, -kRegionPi / 2), CFPoint(-1, 0, 0)), kPi / 2, 1e-5);
}

TEST(PlaneRegion, OrientationOfBothSenses) {
  const CFRegion square = RegionOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  // A square with one edge bowed out and one bowed in.
  const CFRegion arcs = RegionOf({{0, 0, 0}, {2, 0, -0.5f}, {2, 2, 0}, {0, 2, 0.3f}});
  // A half disc: the diameter and the counter-clockwise arc back.
  const CFRegion halfDisc = RegionOf({{-1, 0, 0}, {1, 0, -kRegionPi / 2}});
  // The straight edge (0,0)-(2,0) meets at (2,0) an arc that leaves tangentially backwards (a cusp).
  const CFRegion cusp = RegionOf({{0, 0, 0}, {2, 0, static_cast<float>(kPi / 4)}, {1, 1, 0}});
  for (const CFRegion* r : {&square, &arcs, &halfDisc, &cusp}) {
    EXPECT_EQ(IsNiShiZhen(*r), 1);
    EXPECT_EQ(IsNiShiZhen(Reversed(*r)), 0);
    EXPECT_GT(GetMianJi(*r), 0.0f);
    EXPECT_LT(GetMianJi(Reversed(*r)), 0.0f);
  }
  EXPECT_EQ(IsNiShiZhen(CFRegion()), 0);

  // The cusp turns by +pi walked counter-clockwise and by -pi the other way.
  EXPECT_NEAR(GetShiLiangJiao(cusp[0], cusp[1], CFPoint(1, 1, 0)), kPi, 1e-4);
  const CFRegion back = Reversed(cusp);  // (0,0), (1,1) arc, (2,0)
  EXPECT_NEAR(GetShiLiangJiao(back[1], back[2], CFPoint(0, 0, 0)) + 2 * back[1].c, -kPi, 1e-4);

  const CFPoint ccw[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const CFPoint cw[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  EXPECT_EQ(IsNiShiZhen(ccw, 4), 1);
  EXPECT_EQ(IsNiShiZhen(cw, 4), 0);
  EXPECT_EQ(IsNiShiZhen(ccw, 0), 0);
}

TEST(PlaneRegion, HalfDiscAreasAndCentroids) {
  const double d = 4.0 / (3.0 * kPi);
  // From (1,0) to (-1,0): counter-clockwise through (0,1), clockwise through (0,-1).
  const CFShoot ccw(1, 0, -kRegionPi / 2), cw(1, 0, kRegionPi / 2);
  const CFPoint end(-1, 0, 0);
  EXPECT_NEAR(GetXuanMianJi(ccw, end), kPi / 2, 1e-5);
  EXPECT_NEAR(GetXuanMianJi(cw, end), -kPi / 2, 1e-5);
  EXPECT_EQ(GetXuanMianJi(CFShoot(1, 0, 0.0017f), end), 0.0f);  // below the straight threshold
  const CFPoint up = GetXuanXingXin(ccw, end), down = GetXuanXingXin(cw, end);
  EXPECT_NEAR(up.x, 0.0, 1e-5);
  EXPECT_NEAR(up.y, d, 1e-5);
  EXPECT_NEAR(down.x, 0.0, 1e-5);
  EXPECT_NEAR(down.y, -d, 1e-5);
  // Walked the other way, from (-1,0) to (1,0).
  const CFPoint under = GetXuanXingXin(CFShoot(-1, 0, -kRegionPi / 2), CFPoint(1, 0, 0));
  EXPECT_NEAR(under.y, -d, 1e-5);

  const CFRegion halfDisc = RegionOf({{-1, 0, 0}, {1, 0, -kRegionPi / 2}});
  EXPECT_NEAR(GetMianJi(halfDisc), kPi / 2, 1e-3);
  const CFPoint c = GetXingXin(halfDisc);
  EXPECT_NEAR(c.x, 0.0, 1e-3);
  EXPECT_NEAR(c.y, d, 1e-3);
  EXPECT_EQ(GetMianJi(CFRegion()), 0.0f);
  const CFPoint none = GetXingXin(CFRegion());
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
}

TEST(PlaneRegion, RegionAreaIsTheSumOfItsFanPieces) {
  const CFRegion arcs = RegionOf({{0, 0, 0}, {2, 0, -0.5f}, {2, 2, 0}, {0, 2, 0.3f}});
  const double exact = 4.0 + SegmentArea(2.0, 0.5) - SegmentArea(2.0, 0.3);
  for (const CFPoint& ref : {CFPoint(0.7f, 0.3f, 0), CFPoint(-5, 9, 0)}) {
    double area = 0.0, mx = 0.0, my = 0.0;
    for (int i = 0; i < arcs.GetSize(); ++i) {
      const CFShoot v = GetElement(arcs, i);
      const CFShoot next = GetElement(arcs, i + 1);
      const CFPoint p(next.x, next.y, 0);
      const double a = GetBianMianJi(v, p, ref);
      const CFPoint c = GetBianXingXin(v, p, ref);
      area += a;
      mx += a * c.x;
      my += a * c.y;
    }
    EXPECT_NEAR(area, exact, 1e-4);
    EXPECT_NEAR(GetMianJi(arcs), area, 2e-3);
    const CFPoint c = GetXingXin(arcs);
    EXPECT_NEAR(c.x, mx / area, 2e-3);
    EXPECT_NEAR(c.y, my / area, 2e-3);
  }
  EXPECT_NEAR(GetSanJiaoMianJi(CFPoint(0, 0, 0), CFPoint(0, 1, 0), CFPoint(1, 0, 0)), -0.5, 1e-7);
}

TEST(PlaneRegion, VerticesAndPointTests) {
  const CFRegion square = RegionOf({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  EXPECT_EQ(GetElement(square, -1).y, 4.0f);
  EXPECT_EQ(GetElement(square, 4).x, 0.0f);
  EXPECT_EQ(GetElement(square, -5).x, 0.0f);
  EXPECT_EQ(GetElement(square, 9).x, 4.0f);
  EXPECT_EQ(Point_Inside_Region(square, 2, 2, 0), 1);
  EXPECT_EQ(Point_Inside_Region(square, 4, 2, 0), 0);
  EXPECT_EQ(Point_Bordering_Region(square, 4, 2, 0), 1);
  EXPECT_EQ(Point_Inside_Region(square, 5, 2, 0), 0);
  EXPECT_EQ(Point_Bordering_Region(square, 5, 2, 0), 0);

  const CFShape arc(CFPoint(0, 0, 0), 2.0f, 0.0f, static_cast<float>(kPi / 2));  // (2,0) to (0,2)
  const CFShoot start = GetFShoot(&arc, 0), end = GetFShoot(&arc, 1);
  EXPECT_NEAR(start.x, 2.0, 1e-5);
  EXPECT_NEAR(start.c, -kPi / 4, 1e-6);
  EXPECT_NEAR(end.y, 2.0, 1e-5);
  EXPECT_NEAR(end.c, kPi / 4, 1e-6);
  const CFShape line(CFPoint(1, 1, 0), CFPoint(3, 1, 0));
  EXPECT_EQ(GetFShoot(&line, 1).c, 0.0f);
  EXPECT_NEAR(GetFShoot(&line, 1).x, 3.0, 1e-6);
}

TEST(PlaneRegion, ArcAngleQuadraticAndRounding) {
  EXPECT_NEAR(GetYangJiaoFromPoint(0, 0, 1, 0, 0, 1), -45.0, 1e-4);
  EXPECT_NEAR(GetYangJiaoFromPoint(0, 0, 0, 1, 1, 0), -135.0, 1e-4);

  double a = 9, b = 9, c = 9;
  EXPECT_EQ(QuXian2CiLvHe(0, 1, 1, 2, 2, 5, a, b, c), 1);
  EXPECT_NEAR(a, 1.0, 1e-12);
  EXPECT_NEAR(b, 0.0, 1e-12);
  EXPECT_NEAR(c, 1.0, 1e-12);
  EXPECT_EQ(QuXian2CiLvHe(1, 1, 1, 2, 2, 5, a, b, c), 0);  // two points of equal x
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 0.0);

  const struct {
    float value, step, out;
  } cases[] = {{7, 5, 5}, {-3, 5, -5}, {-5, 5, -5}, {-10, 5, -10}, {-11, 5, -15},
               {0, 5, 0}, {5, 5, 5},   {-0.5f, 0.25f, -0.5f},    {3, 0, 3}};
  for (const auto& k : cases) EXPECT_FLOAT_EQ(GetDownModulus(k.value, k.step), k.out) << k.value << " " << k.step;
}

}  // namespace
