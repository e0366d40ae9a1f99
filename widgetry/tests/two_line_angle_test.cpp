// The angle between two lines meeting at a point: what the pinch-out wedge check of model building reads
// as the wedge angle at a pinch-out point.
#include <gtest/gtest.h>

#include <cmath>

#include "widgetry/planar_functions.h"

namespace {

constexpr float kPi = static_cast<float>(M_PI);

TEST(TwoLineAngle, AngleAtTheSecondPoint) {
  struct Case {
    float x1, y1, x2, y2, x3, y3;
    float expected;
    const char* what;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 0, 1, kPi / 2, "right angle"},
      {0, 1, 0, 0, 1, 0, kPi / 2, "right angle, the other way round"},
      {1, 0, 0, 0, 1, 1, kPi / 4, "45 degrees"},
      {-1, 0, 0, 0, 1, 0, kPi, "second point between the others"},
      {2, 0, 0, 0, 1, 0, 0.0f, "both lines the same way"},
      {0, 0, 0, 0, 1, 0, 0.0f, "first point on the second"},
      {1, 0, 0, 0, 0, 0, 0.0f, "third point on the second"},
      {5, 5, 5, 5, 5, 5, 0.0f, "all three points the same"},
      // A wedge in a vertical section: the layer from 10 down to 8 at the borehole, closed 10 away at 9.
      {0, 8, 10, 9, 0, 10, 2.0f * std::atan(0.1f), "symmetric wedge"},
  };
  for (const Case& c : cases) {
    const float angle = widgetry::get_two_line_angle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    EXPECT_NEAR(angle, c.expected, 1e-6f) << c.what;
  }
}

TEST(TwoLineAngle, WedgeNarrowsAsThePinchPointMovesAway) {
  // The pinch-out point moves away from the borehole along the middle of a layer 2 thick.
  float previous = kPi;
  for (float d = 0.5f; d <= 64.0f; d *= 2.0f) {
    const float angle = widgetry::get_two_line_angle(0, -1, d, 0, 0, 1);
    EXPECT_LT(angle, previous) << d;
    EXPECT_NEAR(angle, 2.0f * std::atan(1.0f / d), 1e-6f) << d;
    previous = angle;
  }
}

TEST(TwoLineAngle, NearlyStraightAndNearlyClosedKeepTheirPrecision) {
  // An arc cosine of the normalised dot product loses these to rounding.
  EXPECT_NEAR(widgetry::get_two_line_angle(1000, 0, 0, 0, 1000, 0.001f), 1e-6f, 1e-9f);
  EXPECT_NEAR(widgetry::get_two_line_angle(-1000, 0, 0, 0, 1000, 0.001f), kPi - 1e-6f, 1e-6f);
}

}  // namespace
