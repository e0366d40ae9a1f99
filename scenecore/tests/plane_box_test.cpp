// The plane's side test and the box's point, overlap and translate operations.

#include <gtest/gtest.h>

#include "scenecore/components/box3d.h"
#include "scenecore/components/plane3d.h"

namespace {

using OldType::CGeoVector;
using OldType::CKvBox3D;
using OldType::CKvPlane3D;

TEST(Plane3D, SideTestUsesTheStoredNormal) {
  // These corners run counter-clockwise seen from +z, so the normal points up and points above the
  // plane are on side 1.
  const CKvPlane3D unit(CGeoVertex(0.0, 0.0, 0.0), CGeoVertex(1.0, 0.0, 0.0), CGeoVertex(0.0, 1.0, 0.0));
  // Normal (0, 0, 2) through (0, 0, 1): s is twice the signed distance.
  const CKvPlane3D doubled(CGeoVector(0.0, 0.0, 2.0), CGeoVertex(0.0, 0.0, 1.0));
  // The offset is minus the dot product of normal and point, -(2 * 1) = -2, which makes s = normal
  // · p + offset zero on the plane.
  EXPECT_EQ(doubled.offset, -2.0);
  EXPECT_EQ(doubled.normal.z, 2.0);  // not normalised

  struct Row {
    const char* name;
    const CKvPlane3D& plane;
    double z;
    int side;
  } rows[] = {
      {"unit normal: exactly eps above is on", unit, 1e-5, 0},
      {"unit normal: exactly eps below is on", unit, -1e-5, 0},
      {"unit normal: beyond eps above", unit, 1.1e-5, 1},
      {"unit normal: beyond eps below", unit, -1.1e-5, -1},
      {"doubled normal: s = 0.000008 is on", doubled, 1.000004, 0},
      {"doubled normal: s = 0.000012 is above", doubled, 1.000006, 1},
      {"doubled normal: below", doubled, 0.999994, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Both normals lie along z, so x = 3 and y = -4 add nothing to s. At z = 1.000006 the doubled
    // plane gives s = 2 * 1.000006 - 2 = 0.000012, over the 1e-5 limit, though the point is only
    // 0.000006 away.
    EXPECT_EQ(r.plane.IsPointOnMe(CGeoVertex(3.0, -4.0, r.z)), r.side);
  }
}

TEST(Plane3D, Construction) {
  const CKvPlane3D fromPoints(CGeoVertex(0.0, 0.0, 2.0), CGeoVertex(0.0, 1.0, 2.0), CGeoVertex(1.0, 0.0, 2.0));
  EXPECT_DOUBLE_EQ(fromPoints.normal.z, -1.0);  // right-hand rule on the three points
  // -(-1 * 2) = 2: a normal pointing down turns the sign of the offset as well.
  EXPECT_DOUBLE_EQ(fromPoints.offset, 2.0);

  const CKvPlane3D given(CGeoVector(0.0, 3.0, 0.0), 1.5);
  CKvPlane3D copy(given);
  EXPECT_EQ(copy.normal.y, 3.0);
  EXPECT_EQ(copy.offset, 1.5);
  copy = fromPoints;
  EXPECT_EQ(copy.offset, fromPoints.offset);

  // A default plane and one from coincident points have no direction: every point counts as on them.
  const CKvPlane3D none;
  // Two equal points make one edge zero, so the cross product is zero wherever the third point
  // lies.
  const CKvPlane3D coincident(CGeoVertex(1.0, 1.0, 1.0), CGeoVertex(1.0, 1.0, 1.0), CGeoVertex(2.0, 5.0, 1.0));
  for (const CKvPlane3D* p : {&none, &coincident}) {
    EXPECT_EQ(p->normal.Length(), 0.0);
    EXPECT_EQ(p->offset, 0.0);
    EXPECT_EQ(p->IsPointOnMe(CGeoVertex(9.0, 9.0, 9.0)), 0);
  }
}

CKvBox3D MakeBox(double x0, double y0, double z0, double x1, double y1, double z1) {
  CKvBox3D b;
  b.xmin = x0, b.ymin = y0, b.zmin = z0, b.xmax = x1, b.ymax = y1, b.zmax = z1;
  return b;
}

TEST(Box3D, PointInsideHasNoTolerance) {
  const CKvBox3D b = MakeBox(0, 0, 0, 1, 2, 3);
  struct Row {
    double x, y, z;
    int in;
  } rows[] = {{0.5, 1, 1.5, 1}, {1, 1, 1, 1}, {0, 0, 3, 1}, {1 + 1e-9, 1, 1, 0}, {0.5, -1e-9, 1, 0},
              {0.5, 1, 3 + 1e-9, 0}};
  for (const Row& r : rows) EXPECT_EQ(b.IsPointInMe(r.x, r.y, r.z), r.in) << r.x << "," << r.y << "," << r.z;
}

TEST(Box3D, OverlapWithinTolerance) {
  const double eps = CKvBox3D::kPointSlack;
  const CKvBox3D a = MakeBox(0, 0, 0, 1, 1, 1);
  // Boxes overlap only if they meet on all three axes. A gap of half the slack still counts as
  // meeting; twice the slack on a single axis does not.
  struct Row {
    const char* name;
    CKvBox3D other;
    int overlap;
  } rows[] = {
      {"inside", MakeBox(0.2, 0.2, 0.2, 0.8, 0.8, 0.8), 1},
      {"sharing a face", MakeBox(1, 0, 0, 2, 1, 1), 1},
      {"half eps apart on x", MakeBox(1 + 0.5 * eps, 0, 0, 2, 1, 1), 1},
      {"two eps apart on x", MakeBox(1 + 2 * eps, 0, 0, 2, 1, 1), 0},
      {"two eps below on y", MakeBox(0, -1, 0, 1, -2 * eps, 1), 0},
      {"two eps above on z", MakeBox(0, 0, 1 + 2 * eps, 1, 1, 2), 0},
      {"crossing on two axes only", MakeBox(0.5, 0.5, 3, 2, 2, 4), 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(a.Overlap(r.other), r.overlap);
    // The answer must not depend on which of the two boxes is asked.
    EXPECT_EQ(r.other.Overlap(a), r.overlap);
  }
}

TEST(Box3D, TranslateScalesFirstThenMoves) {
  const double offset[3] = {1, 2, 3};
  const double scale[3] = {5, -2, 0.5};
  CKvBox3D empty;
  // The bounds checked here start at zero, so the scale has no effect on them and the offset alone
  // remains: ymax is 0 * -2 + 2 = 2.
  empty.Translate(offset, scale);
  EXPECT_EQ(empty.xmin, 1.0);
  EXPECT_EQ(empty.ymax, 2.0);
  EXPECT_EQ(empty.zmin, 3.0);
  EXPECT_EQ(empty.zmax, 3.0);

  CKvBox3D b = MakeBox(1, 1, 2, 2, 3, 4);
  // Bounds are multiplied, then moved: xmin is 1 * 5 + 1 = 6, where moving first would give (1 +
  // 1) * 5 = 10. On y, 3 * -2 + 2 = -4.
  b.Translate(offset, scale);
  EXPECT_EQ(b.xmin, 6.0);
  EXPECT_EQ(b.xmax, 11.0);
  EXPECT_EQ(b.ymin, 0.0);  // a negative scale leaves min above max
  EXPECT_EQ(b.ymax, -4.0);
  EXPECT_EQ(b.zmin, 4.0);
  EXPECT_EQ(b.zmax, 5.0);

  const CKvBox3D copy(b);
  EXPECT_EQ(copy.ymax, -4.0);
}

}  // namespace
