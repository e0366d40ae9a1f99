// The 2D view transform CFCoor: device rounding, model-to-device and device-to-model conversions with and
// without the projection, and the inverse projection undoing the projection.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "widgetry/fcoor.h"

namespace {

// The angle tests use this both as a beta (the plan view) and as an alpha (a quarter turn); it is
// a double, so storing it in the float angle fields takes a cast.
const double kHalfPi = widgetry::kFPi / 2;

TEST(ViewTransform, DeviceRounding) {
  struct Case {
    double t;
    int expected;
  };
  // The finite rows below the saturation limit follow one rule: add 0.5, then cut towards zero. So
  // 2.5 becomes 3.0 and gives 3, while -3.0 becomes -2.5 and gives -2; a whole negative value
  // therefore does not map to itself.
  const Case cases[] = {
      {0.0, 0},   {0.49, 0},  {0.5, 1},   {2.5, 3},    {10.4, 10},     {-0.4, 0},
      {-0.7, 0},  {-2.5, -2}, {-2.6, -2}, {-3.6, -3},  {-3.0, -2},  // towards zero by up to one pixel
      {1e12, INT_MAX / 2},    {-1e12, INT_MIN / 2},                 // saturated, never undefined
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(CFCoor::DeviceRound(c.t), c.expected);
  }
}

TEST(ViewTransform, Construction) {
  const CFCoor plan;
  EXPECT_EQ(plan.GetScale(), 1.0f);
  EXPECT_EQ(plan.IsReverseY(), 1);
  EXPECT_EQ(plan.m_fAlpha, 0.0f);
  EXPECT_EQ(plan.m_fBeta, 1.5707964f);
  EXPECT_EQ(plan.m_fReserved[3], 0.0f);

  // The z of 7 passed in is dropped, and beta starts at 0 here, unlike the default transform,
  // whose beta is a quarter turn.
  CFCoor c(CFPoint(5, 6, 7), 2.0f, false);
  EXPECT_EQ(c.GetOrigin().z, 0.0f);
  EXPECT_EQ(c.m_fBeta, 0.0f);
  c.m_ptOrigin.z = 3.0f;
  c.m_fAlpha = 0.25f;
  c.Init(CFPoint(1, 2, 9), 4.0f, true);  // keeps origin z and the angles
  EXPECT_EQ(c.GetOrigin().x, 1.0f);
  EXPECT_EQ(c.GetOrigin().z, 3.0f);
  EXPECT_EQ(c.GetScale(), 4.0f);
  EXPECT_EQ(c.IsReverseY(), 1);
  EXPECT_EQ(c.m_fAlpha, 0.25f);
  // Like Init, SetOrigin takes only x and y: the z of 3 set above must survive.
  c.SetOrigin(CFPoint(8, 8, 8));
  EXPECT_EQ(c.GetOrigin().z, 3.0f);
  c.SetReverse(false);
  EXPECT_EQ(c.IsReverseY(), 0);
}

TEST(ViewTransform, ModelToDevice) {
  struct Case {
    const char* what;
    CFPoint origin;
    float scale;
    bool reverse;
    CFPoint p;
    int x, y;
  };
  // Third row: (110.25 - 100) * 2 = 20.5 rounds to 21, and with y reversed (200 - 190) * 2 = 20.
  // In the last row both offsets scale to -2, which rounds to -1.
  const Case cases[] = {
      {"default transform", {0, 0, 0}, 1.0f, true, {10.4f, 3.6f, 0}, 10, -3},
      {"y not reversed", {0, 0, 0}, 1.0f, false, {10.4f, 3.6f, 0}, 10, 4},
      {"origin and scale", {100, 200, 0}, 2.0f, true, {110.25f, 190, 0}, 21, 20},
      {"left of and above the origin", {100, 200, 0}, 2.0f, true, {99, 201, 0}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFCoor t;
    t.Init(c.origin, c.scale, c.reverse);
    const CPoint flat = t.FP2toDP(c.p);
    EXPECT_EQ(flat.x, c.x);
    EXPECT_EQ(flat.y, c.y);
    // In the plan view the projection changes nothing.
    const CPoint projected = t.FPtoDP(c.p);
    EXPECT_EQ(projected.x, c.x);
    EXPECT_EQ(projected.y, c.y);
  }
  CFCoor t;
  // The single-number overloads convert a length: scale and rounding apply, but neither origin nor
  // y reversal. The way back, DPtoFP, divides by the scale and does not round, so 5 at scale 2
  // gives 2.5.
  EXPECT_EQ(t.FPtoDP(2.5), 3);
  EXPECT_EQ(t.FPtoDP(-2.5), -2);
  t.SetScale(2.0f);
  EXPECT_EQ(t.FPtoDP(1.25), 3);
  EXPECT_DOUBLE_EQ(t.DPtoFP(5), 2.5);

  // Turned a quarter about z, the view shows model y to the right and model -x upward.
  t = CFCoor();
  // The new transform above also drops the scale of 2. The projected v is -3, and the default y
  // reversal turns it into device y 3.
  t.m_fAlpha = static_cast<float>(kHalfPi);
  const CFPoint uv = t.PointTouYing(CFPoint(3, 5, 0));
  EXPECT_NEAR(uv.x, 5.0, 1e-5);
  EXPECT_NEAR(uv.y, -3.0, 1e-5);
  const CPoint dp = t.FPtoDP(CFPoint(3, 5, 0));
  EXPECT_EQ(dp.x, 5);
  EXPECT_EQ(dp.y, 3);
}

TEST(ViewTransform, DeviceToModelUndoesModelToDevice) {
  struct Case {
    CFPoint origin;
    float scale;
    bool reverse;
  };
  const Case cases[] = {{{0, 0, 0}, 1.0f, true}, {{100, 200, 5}, 2.5f, true}, {{-50, 30, 0}, 0.5f, false}};
  // Device points must not be negative for an exact round trip: a coordinate of -3 would come back
  // from the rounding as -2.
  const CPoint devices[] = {{0, 0}, {17, 3}, {640, 480}};
  for (const Case& c : cases) {
    CFCoor t;
    t.Init(c.origin, c.scale, c.reverse);
    // Init leaves the origin z alone, so it is set directly; DPtoFP must then return it as the
    // model z.
    t.m_ptOrigin.z = c.origin.z;
    for (const CPoint& d : devices) {
      SCOPED_TRACE(testing::Message() << c.scale << " " << d.x << "," << d.y);
      const CFPoint model = t.DPtoFP(d);
      EXPECT_EQ(model.z, c.origin.z);
      const CPoint back = t.FP2toDP(model);
      EXPECT_EQ(back.x, d.x);
      EXPECT_EQ(back.y, d.y);
    }
  }
}

TEST(ViewTransform, InverseProjectionUndoesProjection) {
  struct Angles {
    double alpha, beta;
  };
  const Angles angles[] = {{0.0, kHalfPi}, {kHalfPi, kHalfPi}, {0.7, 0.3}, {-2.0, 1.2}, {0.0, 0.5}, {3.0, -0.8}};
  // A plane point carries two numbers, so the inverse can only restore a point on a known plane.
  // These points all have z = 0, the plane it picks for every beta listed above.
  const CFPoint points[] = {{0, 0, 0}, {3, -4, 0}, {-12.5f, 7.25f, 0}};
  const CFCoor t;
  for (const Angles& a : angles) {
    for (const CFPoint& p : points) {
      SCOPED_TRACE(testing::Message() << a.alpha << "/" << a.beta << " at " << p.x << "," << p.y);
      double u = 0, v = 0, x = 0, y = 0, z = 0;
      t.TouYing3Dto2D(p.x, p.y, p.z, a.alpha, a.beta, u, v);
      t.FanTouYing2Dto3D(u, v, a.alpha, a.beta, x, y, z);
      EXPECT_NEAR(x, p.x, 1e-9);
      EXPECT_NEAR(y, p.y, 1e-9);
      EXPECT_EQ(z, 0.0);
    }
  }
  // A vertical view (beta 0) puts the plane point back on the vertical plane through the z axis.
  double x = 0, y = 0, z = 0, u = 0, v = 0;
  // At beta 0 the z = 0 plane is seen edge on and cannot be recovered from v. Instead v becomes z,
  // and u is laid out along alpha: 2 at 30 degrees gives x of about 1.732 and y of 1.
  t.FanTouYing2Dto3D(2.0, 5.0, kHalfPi / 3, 0.0, x, y, z);
  EXPECT_NEAR(x, 2.0 * std::cos(kHalfPi / 3), 1e-12);
  EXPECT_NEAR(y, 2.0 * std::sin(kHalfPi / 3), 1e-12);
  EXPECT_EQ(z, 5.0);
  t.TouYing3Dto2D(x, y, z, kHalfPi / 3, 0.0, u, v);
  EXPECT_NEAR(u, 2.0, 1e-12);
  EXPECT_NEAR(v, 5.0, 1e-12);
}

TEST(ViewTransform, DeviceToModelThroughTheProjection) {
  CFCoor t;
  t.Init(CFPoint(10, 20, 0), 4.0f, true);
  t.m_fAlpha = 0.6f;
  t.m_fBeta = 0.9f;
  const CPoint devices[] = {{0, 0}, {25, 40}, {300, 7}};
  for (const CPoint& d : devices) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
    // With the view tilted, DPtoFP3 has to pair with FPtoDP, which projects; FP2toDP would skip
    // the angles. Rounding to whole pixels absorbs the float error of the trip.
    const CFPoint model = t.DPtoFP3(d);
    EXPECT_EQ(model.z, 0.0f);
    const CPoint back = t.FPtoDP(model);
    EXPECT_EQ(back.x, d.x);
    EXPECT_EQ(back.y, d.y);
  }
}

TEST(ViewTransform, ZeroScaleGivesNoModelValue) {
  CFCoor t;
  // A scale of 0 leaves nothing to divide by: a length becomes 0 and a point falls back to the
  // origin's x and y. For DPtoFP3 only the absence of NaN is required.
  t.Init(CFPoint(3, 4, 0), 0.0f, true);
  EXPECT_EQ(t.DPtoFP(10), 0.0);
  const CFPoint p = t.DPtoFP(CPoint(10, 10));
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.y, 4.0f);
  const CFPoint q = t.DPtoFP3(CPoint(10, 10));
  EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
}

}  // namespace
