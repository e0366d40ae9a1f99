// Rounding through single precision: the values whose nearest float differs from the double come back as
// that float, whatever the optimization level, also when three coordinates are rounded side by side (the
// shape the vectorizer folded).

#include "platform/core/single_round.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The float nearest to v, taken bit by bit from the IEEE representation with round to nearest even, so the
// expectation does not rest on the conversion under test. Normal range only, which the cases stay in.
double NearestFloat(double v) {
  if (v == 0.0) return v;
  const bool negative = v < 0.0;
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(v), &exponent);  // in [0.5, 1)
  const double scaled = std::ldexp(mantissa, 24);                 // 24 significant bits
  double whole = std::floor(scaled);
  const double rest = scaled - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  const double r = std::ldexp(whole, exponent - 24);
  return negative ? -r : r;
}

struct Point {
  double pad, x, y, z;
};

struct Corner {
  double x, y, z;
  Corner() : x(0), y(0), z(0) {}
  Corner(double a, double b, double c) : x(a), y(b), z(c) {}
};

// Three points rounded in a loop into corners, coordinate by coordinate, as the stratum conversion does:
// with a plain double -> float -> double cast this very shape came out unrounded in x and y at -O2.
__attribute__((noinline)) void RoundPoints(const Point* const* p, Corner* out) {
  for (int i = 0; i < 3; ++i)
    out[i] = Corner(platform::RoundToSingle(p[i]->x), platform::RoundToSingle(p[i]->y),
                    platform::RoundToSingle(p[i]->z));
}

TEST(SingleRound, ValuesWhoseFloatDiffersFromTheDouble) {
  const struct {
    double value;
    double expected;  // the float's exact value
  } cases[] = {
      {1234.567891, 1234.5678710937500},
      {0.1, 0.100000001490116119384765625},
      {-7.3, -7.30000019073486328125},
      {1e7 + 0.3, 10000000.0},
      {3.0, 3.0},
      {0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NearestFloat(c.value), c.expected);
    EXPECT_EQ(platform::RoundToSingle(c.value), c.expected);
  }
  EXPECT_TRUE(std::signbit(platform::RoundToSingle(-0.0)));
}

TEST(SingleRound, EveryCoordinateOfPointsRoundedSideBySide) {
  Point a{0, 1234.567891, 0.1, -7.3}, b{0, 1e7 + 0.3, -1234.567891, 0.1}, c{0, -7.3, 1e7 + 0.3, 1234.567891};
  const Point* points[3] = {&a, &b, &c};
  Corner out[3];
  RoundPoints(points, out);
  for (int i = 0; i < 3; ++i) {
    const double in[3] = {points[i]->x, points[i]->y, points[i]->z};
    const double got[3] = {out[i].x, out[i].y, out[i].z};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "point " << i << " axis " << k);
      EXPECT_EQ(got[k], NearestFloat(in[k]));
    }
  }
}

}  // namespace
