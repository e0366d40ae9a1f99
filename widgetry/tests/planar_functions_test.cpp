// Planar functions of the toolkit: distances, signed areas, angles and the meeting of two segments.
#include <gtest/gtest.h>

#include <cmath>

#include "widgetry/planar_functions.h"

namespace {

using widgetry::JH_GetInterPoint_LineSection;

TEST(PlanarFunctions, DistancesAndLengths) {
  EXPECT_DOUBLE_EQ(widgetry::get_dist(1.0, 1.0, 4.0, 5.0), 5.0);
  EXPECT_DOUBLE_EQ(widgetry::get_dist(1.0f, 1.0f, 4.0f, 5.0f), 5.0);
  // The differences are 2, 3 and 6, so the length is the root of 4 + 9 + 36 = 49. The vector below
  // has the same component sizes, with one negative to show that signs drop out.
  EXPECT_DOUBLE_EQ(widgetry::get_dist(1.0, 2.0, 3.0, 3.0, 5.0, 9.0), 7.0);
  const double v[3] = {2.0, -3.0, 6.0};
  EXPECT_DOUBLE_EQ(widgetry::vector_len(v), 7.0);
  // A null vector has length 0 instead of being read.
  EXPECT_EQ(widgetry::vector_len(nullptr), 0.0);
}

TEST(PlanarFunctions, SignedAreas) {
  struct TriCase {
    double x0, y0, x1, y1, x2, y2;
    double det;
  };
  // The determinant is twice the signed area: for (0,0), (2,0), (0,3) it is 2 * 3 - 0 * 0 = 6, and
  // the area is 3. Swapping the last two points only flips the sign.
  const TriCase tris[] = {
      {0, 0, 2, 0, 0, 3, 6},    // counter-clockwise
      {0, 0, 0, 3, 2, 0, -6},   // clockwise
      {0, 0, 1, 1, 3, 3, 0},    // collinear
      {1, 1, 3, 1, 1, 4, 6},    // not at the origin
  };
  for (const TriCase& t : tris) {
    EXPECT_DOUBLE_EQ(widgetry::det_tri(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2), t.det);
    EXPECT_DOUBLE_EQ(widgetry::area_tri(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2), t.det / 2);
  }

  // The L is a 4 x 2 block with a 2 x 2 block on top, 8 + 4 = 12. Its inner corner at (2, 2) makes
  // the outline concave.
  const double ux[] = {0, 4, 4, 2, 2, 0}, uy[] = {0, 0, 2, 2, 4, 4};  // L shape, area 12
  EXPECT_DOUBLE_EQ(widgetry::area_poli(6, ux, uy), 12.0);
  // The same corners walked backwards must give the same size with a negative sign.
  double cwx[6], cwy[6];
  for (int i = 0; i < 6; ++i) {
    cwx[i] = ux[5 - i];
    cwy[i] = uy[5 - i];
  }
  EXPECT_DOUBLE_EQ(widgetry::area_poli(6, cwx, cwy), -12.0);
  // A unit square at survey coordinates keeps its exact area.
  const double e = 4.0e6;
  // Products of these coordinates reach about 1.6e13, where a double still resolves single units
  // but a float does not; summing such products in float would lose the area.
  const double sx[] = {e, e + 1, e + 1, e}, sy[] = {e, e, e + 1, e + 1};
  EXPECT_DOUBLE_EQ(widgetry::area_poli(4, sx, sy), 1.0);
  // Fewer than three points, or a missing coordinate array, answers 0.
  EXPECT_EQ(widgetry::area_poli(2, ux, uy), 0.0);
  EXPECT_EQ(widgetry::area_poli(6, nullptr, uy), 0.0);
}

TEST(PlanarFunctions, LineAngle) {
  const double pi = std::acos(-1.0);
  struct Case {
    double x2, y2, angle;
  };
  // One turn from 0 up to (not including) 2 pi: directions below the x axis come out above pi.
  const Case cases[] = {{1, 0, 0},          {0, 1, pi / 2},          {-1, 0, pi},
                        {0, -1, 3 * pi / 2}, {1, 1, pi / 4},          {1, -1, 7 * pi / 4},
                        {-1, -1e-300, pi},  {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2);
    EXPECT_DOUBLE_EQ(widgetry::get_line_angle(0.0, 0.0, c.x2, c.y2), c.angle);
    // Moving both points by (5, 7) must not change the angle. In the -1e-300 row the tiny part
    // vanishes when added to 7, which leaves an exact -x direction and still pi.
    EXPECT_DOUBLE_EQ(widgetry::get_line_angle(5.0, 7.0, 5.0 + c.x2, 7.0 + c.y2), c.angle);
  }
  // A direction a hair below +x stays inside the range instead of rounding up to 2 pi.
  const double tiny = widgetry::get_line_angle(0.0, 0.0, 1.0, -1e-300);
  // Adding a full turn to an angle of -1e-300 gives exactly 2 pi in double, the excluded bound.
  // Only the range is checked, so the function may choose which value inside it to return.
  EXPECT_GE(tiny, 0.0);
  EXPECT_LT(tiny, 2 * pi);
}

TEST(PlanarFunctions, SegmentMeeting) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2, x3, y3, x4, y4;
    float tol;
    int expected;
    float px, py;  // meeting point when expected != 0
  };
  // A meeting within the tolerance of a segment's end is a touch, even where the lines really
  // cross. With tolerance 0.001, a gap of 0.0008 touches and one of 0.002 is apart. For an overlap
  // the expected point is the end of the shared stretch nearest the first segment's start: x from
  // 0 to 4 against 6 to 1 shares 1 to 4, so the point is (1, 0).
  const Case cases[] = {
      {"crossing diagonals", 0, 0, 2, 2, 0, 2, 2, 0, 0.001f, widgetry::kSegmentsCross, 1, 1},
      {"crossing, first segment reversed", 2, 2, 0, 0, 0, 2, 2, 0, 0.001f, widgetry::kSegmentsCross, 1, 1},
      {"T: end of the second on the first", 0, 0, 4, 0, 1, 3, 1, 0, 0.001f, widgetry::kSegmentsTouch, 1, 0},
      {"T: end of the first on the second", 1, 3, 1, 0, 0, 0, 4, 0, 0.001f, widgetry::kSegmentsTouch, 1, 0},
      {"L: shared end", 0, 0, 2, 0, 2, 0, 2, 5, 0.001f, widgetry::kSegmentsTouch, 2, 0},
      {"crossing 0.0005 from an end counts as a touch", 0, 0, 4, 0, 1, 3, 1, -0.0005f, 0.001f,
       widgetry::kSegmentsTouch, 1, 0},
      {"gap below the tolerance", 0, 0, 4, 0, 1, 3, 1, 0.0008f, 0.001f, widgetry::kSegmentsTouch, 1, 0},
      {"gap beyond the tolerance", 0, 0, 4, 0, 1, 3, 1, 0.002f, 0.001f, widgetry::kSegmentsApart, 0, 0},
      {"lines cross beyond both segments", 0, 0, 1, 1, 3, 0, 4, -1, 0.001f, widgetry::kSegmentsApart, 0, 0},
      {"parallel apart", 0, 0, 4, 0, 0, 1, 4, 1, 0.001f, widgetry::kSegmentsApart, 0, 0},
      {"collinear apart", 0, 0, 1, 0, 2, 0, 3, 0, 0.001f, widgetry::kSegmentsApart, 0, 0},
      {"collinear end to end", 0, 0, 1, 0, 1, 0, 3, 0, 0.001f, widgetry::kSegmentsTouch, 1, 0},
      {"collinear overlap", 0, 0, 4, 0, 6, 0, 1, 0, 0.001f, widgetry::kSegmentsOverlap, 1, 0},
      {"collinear, second inside the first", 0, 0, 4, 0, 3, 0, 2, 0, 0.001f, widgetry::kSegmentsOverlap, 2, 0},
      {"parallel within the tolerance, overlapping", 0, 0, 4, 0, 1, 0.0005f, 5, 0.0005f, 0.001f,
       widgetry::kSegmentsOverlap, 1, 0},
      {"point on a segment", 2, 0, 2, 0, 0, 0, 4, 0, 0.001f, widgetry::kSegmentsTouch, 2, 0},
      {"point off a segment", 2, 1, 2, 1, 0, 0, 4, 0, 0.001f, widgetry::kSegmentsApart, 0, 0},
      {"nearly parallel, ends close", 0, 0, 1, 0, 1, 0.0005f, 2, 0.001f, 0.001f, widgetry::kSegmentsTouch, 1, 0},
      {"zero tolerance, exact crossing", 0, 0, 2, 2, 0, 2, 2, 0, 0.0f, widgetry::kSegmentsCross, 1, 1},
      {"negative tolerance counts as zero", 0, 0, 2, 0, 2, 0, 2, 5, -1.0f, widgetry::kSegmentsTouch, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No row expects -99, so a value left untouched can be told from a written (0, 0).
    float px = -99.0f, py = -99.0f;
    const int got = JH_GetInterPoint_LineSection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &px, &py, c.tol);
    EXPECT_EQ(got, c.expected);
    if (c.expected != widgetry::kSegmentsApart) {
      // The margin equals the tolerance most rows use, so for the 0.0008 gap either the first
      // segment's y = 0 or the second's end at y = 0.0008 passes.
      EXPECT_NEAR(px, c.px, 1e-3);
      EXPECT_NEAR(py, c.py, 1e-3);
    } else {
      EXPECT_EQ(px, -99.0f);  // untouched
      EXPECT_EQ(py, -99.0f);
    }
  }
  // The meeting point is optional.
  EXPECT_EQ(JH_GetInterPoint_LineSection(0, 0, 2, 2, 0, 2, 2, 0, nullptr, nullptr, 0.001f), widgetry::kSegmentsCross);
}

}  // namespace
