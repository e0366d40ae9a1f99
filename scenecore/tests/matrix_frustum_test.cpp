// The view platform's matrix (composition order, rotation about a line), the frustum tests and the
// angle and grid helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "scenecore/view/frustum.h"
#include "scenecore/view/matrix44.h"
#include "scenecore/view/view_math.h"

namespace {

using OldType::CGeoVector;
constexpr double kPi = 3.14159265358979323846;

// ApplyMatrixToPoint changes its argument in place; taking `p` by value leaves the caller's point
// alone.
CGeoVector Apply(const CKvMatrix44& m, CGeoVector p) {
  m.ApplyMatrixToPoint(p);
  return p;
}
// A tolerance of 0 demands exact equality, for results that should involve no rounding.
void ExpectVec(const CGeoVector& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

TEST(Matrix44, IdentityLeavesPointsUnchanged) {
  CKvMatrix44 m;
  ExpectVec(Apply(m, CGeoVector(3.0, -4.0, 5.5)), 3, -4, 5.5, 0.0);
  m.Translate(CGeoVector(1.0, 1.0, 1.0));
  // The translation just added must be gone again, so this checks a real reset and not merely the
  // initial state.
  m.Identity();
  ExpectVec(Apply(m, CGeoVector(3.0, -4.0, 5.5)), 3, -4, 5.5, 0.0);
}

TEST(Matrix44, NewTransformsActAfterTheExistingOnes) {
  CKvMatrix44 ts;
  ts.Translate(CGeoVector(1.0, 2.0, 3.0));
  EXPECT_EQ(ts.m_dData[12], 1.0);  // translation in elements 12, 13, 14
  EXPECT_EQ(ts.m_dData[13], 2.0);
  EXPECT_EQ(ts.m_dData[14], 3.0);
  ts.Scale(CGeoVector(2.0, 2.0, 2.0));
  // The origin moves to (1, 2, 3) and is then doubled. In the opposite order below, scaling leaves
  // the origin in place and only the translation shows.
  ExpectVec(Apply(ts, CGeoVector()), 2, 4, 6);

  CKvMatrix44 st;
  st.Scale(CGeoVector(2.0, 2.0, 2.0));
  st.Translate(CGeoVector(1.0, 2.0, 3.0));
  ExpectVec(Apply(st, CGeoVector()), 1, 2, 3);

  // Translate, then turn about the origin: the turn moves the translated point.
  CKvMatrix44 tr;
  tr.Translate(CGeoVector(1.0, 0.0, 0.0));
  tr.Rotate(CGeoVector(), CGeoVector(0.0, 0.0, 1.0), kPi / 2);
  ExpectVec(Apply(tr, CGeoVector()), 0, 1, 0);

  // Multiply puts B after M as well; B may be M's own data.
  CKvMatrix44 b;
  b.Scale(CGeoVector(3.0, 3.0, 3.0));
  CKvMatrix44 m;
  m.Translate(CGeoVector(1.0, 0.0, 0.0));
  m.Multiply(b.m_dData);
  // (0 + 1) * 3 = 3; with the factors the other way round the result would be 1.
  ExpectVec(Apply(m, CGeoVector()), 3, 0, 0);
  m.Multiply(m.m_dData);  // (S T)(S T): x -> 3(3(x + 1) + 1) = 9x + 12
  ExpectVec(Apply(m, CGeoVector()), 12, 0, 0);

  CKvMatrix44 copy;
  copy.SetData(m.m_dData);
  // Continues the formula above: 9 * 1 + 12 = 21.
  ExpectVec(Apply(copy, CGeoVector(1.0, 0.0, 0.0)), 21, 0, 0);
}

TEST(Matrix44, RotationAboutALine) {
  // Each row turns `in` by `angle` about the line through `point` along `axis`. In the second row
  // the origin lies 1 away from the line x = 1, so half a turn takes it to x = 2. A third of a
  // turn about the diagonal carries the x axis onto the y axis. A zero axis gives no direction,
  // and the point must stay where it is.
  struct Row {
    const char* name;
    CGeoVector point, axis;
    double angle;
    CGeoVector in;
    double x, y, z;
  } rows[] = {
      {"z axis through the origin", {}, {0.0, 0.0, 1.0}, kPi / 2, {1.0, 0.0, 0.0}, 0, 1, 0},
      {"z direction through (1,0,0)", {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, kPi, {}, 2, 0, 0},
      {"axis length does not matter", {}, {0.0, 0.0, 5.0}, kPi / 2, {1.0, 0.0, 0.0}, 0, 1, 0},
      {"x axis, right hand", {}, {1.0, 0.0, 0.0}, kPi / 2, {0.0, 1.0, 0.0}, 0, 0, 1},
      {"y axis, right hand", {}, {0.0, 1.0, 0.0}, kPi / 2, {0.0, 0.0, 1.0}, 1, 0, 0},
      {"third turn about the diagonal", {}, {1.0, 1.0, 1.0}, 2 * kPi / 3, {1.0, 0.0, 0.0}, 0, 1, 0},
      {"zero axis leaves the matrix", {5.0, 5.0, 5.0}, {}, 1.0, {1.0, 2.0, 3.0}, 1, 2, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CKvMatrix44 m;
    // A fresh matrix for each row, since rotations would otherwise accumulate.
    m.Rotate(r.point, r.axis, r.angle);
    ExpectVec(Apply(m, r.in), r.x, r.y, r.z);
  }
}

TEST(Matrix44, ApplyToVectorMovesTheBase) {
  CKvMatrix44 t;
  t.Translate(CGeoVector(1.0, 2.0, 3.0));
  // The base is a position and follows the translation, while `v` is a direction and must not. The
  // rotation below turns the direction, and its base stays put because it lies on the axis.
  CGeoVector base(1.0, 1.0, 1.0), v(0.0, 0.0, 4.0);
  t.ApplyMatrixToVector(base, v);
  ExpectVec(v, 0, 0, 4);
  ExpectVec(base, 2, 3, 4);

  CKvMatrix44 r;
  r.Rotate(CGeoVector(), CGeoVector(0.0, 0.0, 1.0), kPi / 2);
  CGeoVector origin, dir(2.0, 0.0, 0.0);
  r.ApplyMatrixToVector(origin, dir);
  ExpectVec(dir, 0, 2, 0);
  ExpectVec(origin, 0, 0, 0);
}

TEST(Matrix44, NoPerspectiveDivision) {
  CKvMatrix44 m;
  // Element 3 weights x in the fourth coordinate, so w is 5 for x = 4. Dividing by it would give
  // (0.8, 1, 1.2) instead of the point itself.
  m.m_dData[3] = 1.0;  // w = x + 1
  ExpectVec(Apply(m, CGeoVector(4.0, 5.0, 6.0)), 4, 5, 6, 0.0);
}

// The cube -1..1 as a frustum: planes right, left, bottom, top, far, near, pointing inwards.
CKvFrustum UnitCube() {
  CKvFrustum f;
  // A row holds a, b, c, d, and a * x + b * y + c * z + d is positive inside: the first gives 1 -
  // x. The normals have length 1, so the value is also the distance to the plane, which the sphere
  // test relies on.
  const double planes[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
                               {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 4; ++k) f.m_dFrustum[i][k] = planes[i][k];
  return f;
}

TEST(Frustum, ContainmentTests) {
  const CKvFrustum f = UnitCube();
  // `size` is the sphere's radius and half the cube's edge. Touching counts as outside: at x = 2
  // the right plane gives -1, which a radius of 1 does not pass but 1.0001 does. The cube at 1.5
  // reaches in to 0.9 with size 0.6, but only to the plane itself with 0.5.
  struct Row {
    const char* name;
    double x, y, z, size;
    int point, sphere, cube;
  } rows[] = {
      {"centre", 0, 0, 0, 0.5, 1, 1, 1},
      {"on the right plane", 1, 0, 0, 0.5, 0, 1, 1},
      {"on the z = -1 plane", 0, 0, -1, 0.5, 0, 1, 1},
      {"touching from outside", 2, 0, 0, 1.0, 0, 0, 0},  // sphere value exactly -radius
      {"reaching in", 2, 0, 0, 1.0001, 0, 1, 1},
      {"cube corner just inside", 1.5, 0, 0, 0.6, 0, 1, 1},
      {"cube and sphere touching from outside", 1.5, 0, 0, 0.5, 0, 0, 0},
      {"outside on two planes", 3, 3, 0, 0.5, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(f.PointInFrustum(r.x, r.y, r.z), r.point);
    EXPECT_EQ(f.SphereInFrustum(r.x, r.y, r.z, r.size), r.sphere);
    EXPECT_EQ(f.CubeInFrustum(r.x, r.y, r.z, r.size), r.cube);
  }
  CKvFrustum copy;
  copy = f;
  // Of the six planes only the near one has -1 as its z coefficient, so this checks the copy and
  // the row index together.
  EXPECT_EQ(copy.m_dFrustum[CKvFrustum::kNear][2], -1.0);
}

TEST(ViewMath, FloorToStepAndAngles) {
  // Positive values go down to a multiple of the step, and exact multiples stay. At zero and
  // below, the value is cut towards zero and then lowered by a whole step, so 0 gives -5 and -10
  // gives -15. A step of 0 returns the value unchanged.
  struct Row {
    double a;
    float step;
    double want;
  } rows[] = {{7, 5, 5}, {10, 5, 10}, {-7, 5, -10}, {0, 5, -5}, {-10, 5, -15}, {0.75, 0.5f, 0.5}, {3, 0, 3}};
  for (const Row& r : rows) EXPECT_EQ(scenecore::FloorToStep(r.a, r.step), r.want) << r.a << " step " << r.step;

  EXPECT_NEAR(scenecore::RadiansToDegrees(kPi), 180.0, 1e-10);
  EXPECT_NEAR(scenecore::DegreesToRadians(90.0), kPi / 2, 1e-14);
  EXPECT_EQ(scenecore::G_vAxisZ.z, 1.0);
  EXPECT_EQ(scenecore::G_vOrigin.Length(), 0.0);
}

}  // namespace
