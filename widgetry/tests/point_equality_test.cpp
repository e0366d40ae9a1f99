// Equality of the toolkit's two point types side by side: CFPoint (== within 0.001 in single precision,
// != exact, so both can hold at once) and CGeoVertex (== within 1e-5 inclusive, != its negation).
#include <gtest/gtest.h>

#include "widgetry/fpoint.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

namespace {

struct EqualityCase {
  const char* what;
  double ax, ay, az, bx, by, bz;
  int fpointEq, fpointNe;  // CFPoint ==, !=
  int vertexEq, vertexNe;  // CGeoVertex ==, !=
};

TEST(PointEquality, FloatPointAgainstGeoVertex) {
  const EqualityCase cases[] = {
      {"identical", 1, 2, 3, 1, 2, 3, 1, 0, 1, 0},
      {"0.0005 apart: float == and != both hold", 0, 0, 0, 0.0005, 0, 0, 1, 1, 0, 1},
      {"0.001 apart is not float-equal", 0, 0, 0, 0.001, 0, 0, 0, 1, 0, 1},
      {"0.0009 apart in z", 5, 5, 5, 5, 5, 5.0009, 1, 1, 0, 1},
      {"1e-5 apart: vertex bound included", 0, 0, 0, 0, 0, 1e-5, 1, 1, 1, 0},
      {"1.01e-5 apart: beyond the vertex bound", 0, 0, 0, 0, 1.01e-5, 0, 1, 1, 0, 1},
      {"negative side", -7, 3, 0, -7.000004, 2.999996, 0, 1, 1, 1, 0},
      {"one coordinate far", 0, 0, 0, 0, 0, 1, 0, 1, 0, 1},
  };
  for (const EqualityCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CFPoint fa(static_cast<float>(c.ax), static_cast<float>(c.ay), static_cast<float>(c.az));
    const CFPoint fb(static_cast<float>(c.bx), static_cast<float>(c.by), static_cast<float>(c.bz));
    EXPECT_EQ(fa == fb, c.fpointEq);
    EXPECT_EQ(fa != fb, c.fpointNe);
    EXPECT_EQ(fb == fa, c.fpointEq);

    const CGeoVertex va(c.ax, c.ay, c.az), vb(c.bx, c.by, c.bz);
    EXPECT_EQ(va == vb ? 1 : 0, c.vertexEq);
    EXPECT_EQ(va != vb ? 1 : 0, c.vertexNe);
    EXPECT_EQ(vb == va ? 1 : 0, c.vertexEq);
    // A vector compares with the vertex tolerance too.
    EXPECT_EQ(OldType::CGeoVector(va) == OldType::CGeoVector(vb) ? 1 : 0, c.vertexEq);
  }
}

TEST(PointEquality, FloatPointSimilarIsStrictAndContainInclusive) {
  const CFPoint p(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(p.Similar(CFPoint(1.25f, 1.0f, 1.0f), 0.5f), 1);
  EXPECT_EQ(p.Similar(CFPoint(1.5f, 1.0f, 1.0f), 0.5f), 0);  // exactly tol apart is not similar
  EXPECT_EQ(p.Contain(CFPoint(1.0f, 0.0f, 0.0f), CFPoint(2.0f, 1.0f, 1.0f)), 1);  // bounds included
  EXPECT_EQ(p.Contain(CFPoint(2.0f, 2.0f, 2.0f), CFPoint(0.0f, 0.0f, 0.0f)), 1);  // either order
  EXPECT_EQ(p.Contain(CFPoint(0.0f, 0.0f, 0.0f), CFPoint(2.0f, 2.0f, 0.5f)), 0);  // z outside
}

}  // namespace
