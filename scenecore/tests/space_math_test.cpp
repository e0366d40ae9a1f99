// The space-math kernel: one table per operation with a generic case, a miss, a case exactly at the
// tolerance, the parallel/coplanar codes and the degenerate codes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scenecore/components/space_math.h"

namespace {

using OldType::CGeoVector;
using SM = CKvSpaceMath;

// The tables below write the tolerance out as 1e-5 instead of using this constant, so their rows
// at and just under the tolerance hold only while the constant keeps that value. The
// random-triangle test is the one that reads it here.
constexpr double kEps = CKvSpaceMath::kZeroTolerance;
// Marks an out-parameter that must not be written.
const CGeoVertex kUnset(-777.0, -777.0, -777.0);

CGeoVertex Pt(double x, double y, double z) { return CGeoVertex(x, y, z); }
CGeoVector Vc(double x, double y, double z) { return CGeoVector(x, y, z); }

// An aggregate, so table rows can be written with nested braces and {} gives zeros. Where a row
// puts {} in a result column, the zeros are a filler: the code or a flag sends that row to
// ExpectUnset instead.
struct P3 {
  double x, y, z;
};
// V and N turn the same P3 into a position or a direction, because the kernel's signatures tell
// the two apart while the tables do not.
CGeoVertex V(const P3& p) { return CGeoVertex(p.x, p.y, p.z); }
CGeoVector N(const P3& p) { return CGeoVector(p.x, p.y, p.z); }

// The tolerance applies to each axis separately, not to the distance between the points. Passing
// 0.0 demands equal coordinates.
void ExpectNear(const CGeoVertex& got, const P3& want, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
// Compares exactly, so even a tiny write to the out-parameter fails. It works only if the caller
// set the variable to kUnset before the call.
void ExpectUnset(const CGeoVertex& got) {
  EXPECT_EQ(got.x, kUnset.x);
  EXPECT_EQ(got.y, kUnset.y);
  EXPECT_EQ(got.z, kUnset.z);
}

// ---- Planes and lines ---------------------------------------------------------------------------------

TEST(SpaceMath, IntersectPlaneAndLine) {
  // The plane is N.X + d = 0, so normal (0, 0, 1) with d = -2 is z = 2. Code 2 is a crossing, 1 a
  // line in the plane, 0 a parallel line off it. In the last row N.D = 1e-5 and N.P + d = -1e-5,
  // so the step along the direction is 1 and the crossing is (1, 0, 0).
  struct Row {
    const char* name;
    P3 n;
    double d;
    P3 p, dir;
    int code;
    P3 x;
  } rows[] = {
      {"vertical line through z=2", {0, 0, 1}, -2, {1, 1, 0}, {0, 0, 1}, 2, {1, 1, 2}},
      {"oblique, whole line counts", {0, 0, 1}, 0, {0, 0, -1}, {1, 0, 1}, 2, {1, 0, 0}},
      {"crossing behind P", {0, 0, 1}, 0, {0, 0, 3}, {0, 0, 1}, 2, {0, 0, 0}},
      {"parallel off the plane", {0, 0, 1}, 0, {0, 0, 1}, {1, 0, 0}, 0, {}},
      {"lies in the plane", {0, 0, 1}, 0, {2, 3, 0}, {1, 1, 0}, 1, {}},
      {"grazing below eps, off", {0, 0, 1}, 0, {0, 0, 1}, {1, 0, 0.9e-5}, 0, {}},
      {"grazing below eps, within eps", {0, 0, 1}, 0, {0, 0, 0.5e-5}, {1, 0, 0.9e-5}, 1, {}},
      {"N.D exactly eps crosses", {0, 0, 1}, 0, {0, 0, -1e-5}, {1, 0, 1e-5}, 2, {1, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Reset for each row; a value left from an earlier row would otherwise hide a missing write or
    // look like an unwanted one.
    CGeoVertex x = kUnset;
    EXPECT_EQ(SM::IntersectPlaneAndLine(N(r.n), r.d, V(r.p), N(r.dir), x), r.code);
    if (r.code == 2) ExpectNear(x, r.x);
    else ExpectUnset(x);
  }
}

// The normal is (P2 - P1) x (P3 - P1) scaled to unit length, and d = -N.P1. For the slanted row
// (2, 0, 2) x (0, 3, 0) = (-6, 0, 6), which scales to (-1, 0, 1) / sqrt(2). Swapping P2 and P3
// flips the normal.
TEST(SpaceMath, PlaneFromPoints) {
  struct Row {
    const char* name;
    P3 p1, p2, p3;
    int code;
    // Kept apart from the code because code 0 has two forms: a side shorter than the tolerance
    // returns before the normal is touched, while collinear points leave a zero normal behind.
    bool normalWritten;
    P3 n;
    double d;
  } rows[] = {
      {"counter-clockwise in z=0", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, true, {0, 0, 1}, 0},
      {"clockwise turns the normal", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1, true, {0, 0, -1}, 0},
      {"offset plane z=2", {5, 5, 2}, {6, 5, 2}, {5, 6, 2}, 1, true, {0, 0, 1}, -2},
      {"unit normal of a slanted plane", {0, 0, 0}, {2, 0, 2}, {0, 3, 0}, 1, true,
       {-1 / std::sqrt(2.0), 0, 1 / std::sqrt(2.0)}, 0},
      {"sides exactly eps long", {0, 0, 0}, {1e-5, 0, 0}, {0, 1e-5, 0}, 1, true, {0, 0, 1}, 0},
      {"second point equals the first", {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, 0, false, {}, 0},
      {"third point within eps of the first", {1, 1, 1}, {2, 1, 1}, {1, 1 + 0.9e-5, 1}, 0, false, {}, 0},
      {"exactly collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0, true, {0, 0, 0}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVector n(kUnset);
    double d = -777.0;
    EXPECT_EQ(SM::PlaneFromPoints(V(r.p1), V(r.p2), V(r.p3), n, d), r.code);
    if (r.normalWritten) ExpectNear(n, r.n);
    else ExpectUnset(n);
    // d stays untouched for every code 0, even in the collinear row where the normal was
    // overwritten. EXPECT_EQ treats -0.0 and 0.0 as equal, which matters for planes through the
    // origin, where negating a zero sum gives -0.0.
    EXPECT_EQ(d, r.code ? r.d : -777.0);

    // The point form answers the same and gives P1 as its point.
    CGeoVector n2(kUnset);
    CGeoVertex q = kUnset;
    EXPECT_EQ(SM::PlaneFromPoints(V(r.p1), V(r.p2), V(r.p3), n2, q), r.code);
    // Zero tolerance: the returned point must be P1 itself, not a point computed from the plane.
    if (r.code) ExpectNear(q, r.p1, 0.0);
    else ExpectUnset(q);
  }
}

// Random triangles with sides from far below the tolerance to far above it (many right at it): the code,
// the normal's bits and d's bits are those of the plain formula, which takes every length as a square root.
TEST(SpaceMath, PlaneFromPointsMatchesThePlainFormulaOnRandomTriangles) {
  // The order of the additions is part of the expectation, since the results are later compared
  // bit by bit.
  auto len = [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); };
  // Each offset is a scale times a value between -1 and 1, so the entries around 1e-5 give sides
  // that fall on both sides of the tolerance.
  const double scales[] = {1e-7, 3e-6, 7.0710678e-6, 1e-5, 1.0000001e-5, 1.4142136e-5, 2e-5, 1e-3, 1.0, 1e4};
  for (unsigned seed = 1; seed <= 20000; ++seed) {
    // A new engine per seed lets one failing seed be replayed alone. The distribution's output is
    // not fixed by the C++ standard, so the same seed can give another triangle with another
    // standard library.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double base = 1e3 * unit(rng);
    // Braced initialisers are evaluated left to right, which keeps the order of the random draws
    // fixed. A base of up to 1000 in x and y makes the small offsets lose low bits when they are
    // added.
    const P3 p1{base + unit(rng), base + unit(rng), unit(rng)};
    P3 p[2];
    for (P3& q : p) {
      const double scale = scales[rng() % (sizeof scales / sizeof *scales)];
      q = P3{p1.x + scale * unit(rng), p1.y + scale * unit(rng), p1.z + scale * unit(rng)};
      if (rng() % 16 == 0) q = p1;  // a repeated corner
    }
    // P3 = 2 * P2 - P1 makes the second side twice the first. The cross product is then zero or,
    // after rounding, a tiny remainder, so both outcomes of the zero test below can occur.
    if (rng() % 16 == 0) p[1] = P3{2 * p[0].x - p1.x, 2 * p[0].y - p1.y, 2 * p[0].z - p1.z};  // collinear
    SCOPED_TRACE(seed);

    // The sides are taken from the rounded corners, not from the offsets that made them, because
    // the corners are what the kernel receives.
    const double ux = p[0].x - p1.x, uy = p[0].y - p1.y, uz = p[0].z - p1.z;
    const double vx = p[1].x - p1.x, vy = p[1].y - p1.y, vz = p[1].z - p1.z;
    int code = 0;
    P3 n{kUnset.x, kUnset.y, kUnset.z};
    double d = -777.0;
    // The comparison is strict, so a side exactly as long as the tolerance still counts as a side.
    if (!(len(ux, uy, uz) < kEps || len(vx, vy, vz) < kEps)) {
      // Assigned before the length is tested, so a zero cross product replaces the -777 values
      // although the code stays 0. The kernel has to leave the same trace.
      n = P3{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
      const double l = len(n.x, n.y, n.z);
      // Tested against zero, not the tolerance: two perpendicular sides of 1e-5 give a cross
      // product of length 1e-10, far below the tolerance, and still define a plane.
      if (l != 0.0) {
        n = P3{n.x / l, n.y / l, n.z / l};
        if (!(len(n.x, n.y, n.z) < kEps)) {
          code = 1;
          d = -(n.x * p1.x + n.y * p1.y + n.z * p1.z);
        }
      }
    }
    CGeoVector got(kUnset);
    double gotD = -777.0;
    // ASSERT stops at the first bad seed; with 20000 seeds, going on could bury it in repeated
    // failures.
    ASSERT_EQ(SM::PlaneFromPoints(V(p1), V(p[0]), V(p[1]), got, gotD), code);
    const double want[] = {n.x, n.y, n.z, d}, have[] = {got.x, got.y, got.z, gotD};
    // memcmp also tells -0.0 from 0.0, and it checks that unwritten outputs still hold -777. Bit
    // equality needs kernel and test to round alike, so reordering a sum or fusing a multiply and
    // add on one side only can fail here.
    for (int k = 0; k < 4; ++k) ASSERT_EQ(std::memcmp(&want[k], &have[k], sizeof(double)), 0) << k;
  }
}

// d = -N.P with the normal used at its given length: (0, 0, 2).(7, 8, 1) = 2 gives -2, where a
// normalised normal would give -1. Callers must pair this d with the same unscaled normal.
TEST(SpaceMath, GetPlaneDKeepsTheNormalAsPassed) {
  EXPECT_EQ(SM::Get_Plane_D(Vc(0, 0, 2), Pt(7, 8, 1)), -2.0);
  EXPECT_EQ(SM::Get_Plane_D(Vc(1, 2, 3), Pt(1, 1, 1)), -6.0);
}

TEST(SpaceMath, PlaneAndPlane) {
  struct Row {
    const char* name;
    P3 v1, n1, v2, n2;
    int code;
    // Two points on the crossing line, with p1 = p0 + u and u = N1 x N2 not normalised. For (0, 0,
    // 1) and (1e-5, 0, 1), u is (0, 1e-5, 0), so the two points lie only 1e-5 apart.
    P3 p0, p1;
  } rows[] = {
      // u = (0, 1, 0): the point with y = 0
      {"z=0 and x=1, line along y", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, 2, {1, 0, 0}, {1, 1, 0}},
      // u = (1, 0, 0): the point with x = 0
      {"y=2 and z=3, line along x", {0, 2, 0}, {0, 1, 0}, {0, 0, 3}, {0, 0, 1}, 2, {0, 2, 3}, {1, 2, 3}},
      // u = (0, 0, 1): the point with z = 0
      {"x=1 and y=2, line along z", {1, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 1, 0}, 2, {1, 2, 0}, {1, 2, 1}},
      // |u| sums exactly to eps: still a crossing
      {"normals eps apart cross", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {1e-5, 0, 1}, 2, {0, 0, 0}, {0, 1e-5, 0}},
      {"normals below eps apart: parallel apart", {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0.9e-5, 0, 1}, 0, {}, {}},
      {"parallel and apart", {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0, {}, {}},
      {"the same plane", {0, 0, 0}, {0, 0, 1}, {5, 3, 0}, {0, 0, -2}, 1, {}, {}},
      {"the same plane up to rounding is apart", {0, 0, 0}, {0, 0, 1}, {0, 0, 1e-12}, {0, 0, 1}, 0, {}, {}},
  };
  // The tolerance decides whether the normals are parallel, but not whether parallel planes
  // coincide: an offset of 1e-12 already makes them separate. IntersectPlaneAndLine differs, as it
  // accepts a line half the tolerance off the plane as lying in it.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex p0 = kUnset, p1 = kUnset;
    EXPECT_EQ(SM::Test_Insersect_Plane_And_Plane_3D(V(r.v1), N(r.n1), V(r.v2), N(r.n2), p0, p1), r.code);
    if (r.code == 2) {
      ExpectNear(p0, r.p0);
      ExpectNear(p1, r.p1);
    } else {
      ExpectUnset(p0);
      ExpectUnset(p1);
    }
  }
}

TEST(SpaceMath, SegmentAndPlane) {
  struct Row {
    const char* name;
    P3 a, b;
    // The meanings differ from IntersectPlaneAndLine: here 1 is a crossing and 2 a segment in the
    // plane, while there 2 is the crossing. Code handling both must not mix them up.
    int code;
    P3 x;
  } rows[] = {
      {"crossing", {0, 0, -1}, {0, 0, 1}, 1, {0, 0, 0}},
      {"touches at A", {1, 1, 0}, {1, 1, 5}, 1, {1, 1, 0}},
      {"touches at B", {0, 0, -2}, {2, 0, 0}, 1, {2, 0, 0}},
      {"misses above", {0, 0, 1}, {0, 0, 2}, 0, {}},
      {"lies exactly in the plane", {0, 0, 0}, {1, 0, 0}, 2, {}},
      {"lies in the plane up to rounding", {0, 0, 1e-12}, {1, 0, 1e-12}, 0, {}},
      {"parallel off the plane", {0, 0, 1}, {1, 0, 1}, 0, {}},
      {"N.(B-A) exactly eps crosses", {0, 0, 0}, {1, 0, 1e-5}, 1, {0, 0, 0}},
      {"N.(B-A) below eps counts as in the plane", {0, 0, 0}, {1, 0, 0.9e-5}, 2, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex x = kUnset;
    // The rows rely on a default CGeoVertex being the origin, which makes the plane z = 0. Both
    // ends count: from z = -2 to z = 0 the crossing is at parameter 2 / 2 = 1, which is B itself.
    EXPECT_EQ(SM::Test_Intersect_Seg_And_Plane_3D(V(r.a), V(r.b), CGeoVertex(), Vc(0, 0, 1), x), r.code);
    if (r.code == 1) ExpectNear(x, r.x);
    else ExpectUnset(x);
  }
}

// The side comes from the distance, N.(P - V) / |N|, so the length of the normal has no influence.
// With N = (0, 0, 7) and z = 1e-5 the dot product is 7e-5, but the distance is 1e-5 and the point
// is on the plane. Here a value exactly at the tolerance counts as zero, unlike in the side-length
// and parallel tests.
TEST(SpaceMath, PointToPlane) {
  struct Row {
    const char* name;
    P3 p, n;
    int side;
  } rows[] = {
      {"above", {3, 4, 1}, {0, 0, 1}, 1},
      {"below", {3, 4, -1}, {0, 0, 1}, -1},
      {"on", {3, 4, 0}, {0, 0, 1}, 0},
      {"exactly eps above counts as on", {0, 0, 1e-5}, {0, 0, 1}, 0},
      {"exactly eps below counts as on", {0, 0, -1e-5}, {0, 0, 1}, 0},
      {"just beyond eps is above", {0, 0, 1.1e-5}, {0, 0, 1}, 1},
      {"a longer normal gives the same answer", {0, 0, 1e-5}, {0, 0, 7}, 0},
      {"a longer normal, beyond eps", {0, 0, 2e-5}, {0, 0, 7}, 1},
      {"a zero normal has no side", {0, 0, 5}, {0, 0, 0}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SM::PointToPlane(V(r.p), CGeoVertex(), N(r.n)), r.side);
  }
}

// The distance has no sign, and the foot is the point's projection onto the plane. In the first
// row N.(P - V) = 8 and |N| = 2, so the distance is 4 and the foot (1, 2, 5) - 4 * (0, 0, 1) = (1,
// 2, 1). A zero normal falls back to the plane's point: sqrt(9 + 16) = 5.
TEST(SpaceMath, DistancePointToPlane) {
  struct Row {
    const char* name;
    P3 p, v, n;
    double dist;
    P3 foot;
  } rows[] = {
      {"above, normal not of unit length", {1, 2, 5}, {0, 0, 1}, {0, 0, 2}, 4, {1, 2, 1}},
      {"below", {1, 2, -3}, {0, 0, 1}, {0, 0, 1}, 4, {1, 2, 1}},
      {"on the plane", {7, -2, 1}, {0, 0, 1}, {0, 0, 1}, 0, {7, -2, 1}},
      {"zero normal: distance to the plane's point", {3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex f = kUnset;
    EXPECT_NEAR(SM::Get_Dist_Point_To_Plane_3D(V(r.p), V(r.v), N(r.n), f), r.dist, 1e-12);
    ExpectNear(f, r.foot);
  }
}

// ---- Distances to lines and segments -------------------------------------------------------------------

TEST(SpaceMath, PointInGrownBox) {
  // Segment (0,0,0)-(2,2,2) with a tolerance that is exact in binary.
  struct Row {
    const char* name;
    P3 p;
    int in;
  } rows[] = {
      {"on the segment", {1, 1, 1}, 1},
      {"in the box but off the line", {2, 0, 0}, 1},
      {"exactly at the grown bound", {2.25, 1, 1}, 1},
      {"just past the grown bound", {2.2500001, 1, 1}, 0},
      {"below the grown bound", {-0.3, 1, 1}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The box spans -0.25 to 2.25 on each axis, bounds included. This is a box test and not a
    // distance test: (2, 0, 0) passes although it is about 1.63 from the segment's line.
    EXPECT_EQ(SM::JH_TestPointIn_LineSection3D_New(r.p.x, r.p.y, r.p.z, 0, 0, 0, 2, 2, 2, 0.25), r.in);
  }
}

TEST(SpaceMath, PointOnEdge) {
  // The toolkit's edge test decides; the tolerance argument has no effect.
  struct Row {
    const char* name;
    P3 p;
    int on;
  } rows[] = {
      {"midpoint", {1, 1, 1}, 1},
      {"end point", {2, 2, 2}, 1},
      {"beyond the end", {3, 3, 3}, 0},
      {"beside the segment", {1, 1, 1.1}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A tolerance of 100 would accept the points in the last two rows if it were applied, so their
    // 0 results prove that it is ignored.
    EXPECT_EQ(SM::JH_TestPointIn_LineSection3D(r.p.x, r.p.y, r.p.z, 0, 0, 0, 2, 2, 2, 100.0), r.on);
  }
}

TEST(SpaceMath, DistancePointToLine) {
  struct Row {
    const char* name;
    P3 p, a, b;
    // Compared with the squared length of B - A, not the length: a segment of 0.5 has 0.25, which
    // is exact in binary and so can sit precisely on the limit. The first form alone receives this
    // value; the _Adv form is called with 0.0.
    double limit;
    // The results differ only in the row below the limit, where the plain form answers 0. That 0
    // does not mean the point is on the line.
    double dist, distAdv;
  } rows[] = {
      {"beside the line", {0, 3, 0}, {0, 0, 0}, {1, 0, 0}, 1e-5, 3, 3},
      {"beyond the ends: the line, not the segment", {5, 4, 0}, {0, 0, 0}, {1, 0, 0}, 1e-5, 4, 4},
      {"slanted line", {0, 0, 1}, {0, 0, 0}, {1, 1, 0}, 1e-5, 1, 1},
      {"|B-A|^2 exactly at the limit is measured", {0, 2, 0}, {0, 0, 0}, {0.5, 0, 0}, 0.25, 2, 2},
      {"|B-A|^2 below the limit gives 0", {0, 2, 0}, {0, 0, 0}, {0.5, 0, 0}, 0.2500001, 0, 2},
      {"A = B with no limit: distance to A", {5, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0, 4, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(SM::Get_Dist_Point_To_Line3D(r.p.x, r.p.y, r.p.z, r.a.x, r.a.y, r.a.z, r.b.x, r.b.y, r.b.z,
                                            r.limit),
                r.dist, 1e-12);
    EXPECT_NEAR(SM::Get_Dist_Point_To_Line3D_Adv(r.p.x, r.p.y, r.p.z, r.a.x, r.a.y, r.a.z, r.b.x, r.b.y,
                                                r.b.z, 0.0),
                r.distAdv, 1e-12);
  }
}

TEST(SpaceMath, DistanceOfAPointOnTheLineIsNeverNaN) {
  // Rounding can make |v|^2 - |q|^2 slightly negative for a point on the line.
  const P3 a{0.1, 0.2, 0.3}, b{0.7, 1.1, 1.9};
  // Parameters both within the segment and beyond its ends, since the function measures to the
  // endless line.
  for (double t : {0.37, 0.5, 1.3, -2.1, 0.999}) {
    const P3 p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    const double d = SM::Get_Dist_Point_To_Line3D(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z, 0.0);
    EXPECT_FALSE(std::isnan(d)) << t;
    // Looser than elsewhere because the distance is the root of a difference of squares: a
    // rounding error near 1e-15 in that difference already becomes about 3e-8 after the root.
    EXPECT_LT(d, 1e-6) << t;
  }
}

TEST(SpaceMath, DistancePointToSegment) {
  struct Row {
    const char* name;
    P3 p, a, b;
    // The two forms disagree on purpose in the axis-parallel row. The point (5, 3, 0) is outside
    // the flat box, so the plain form gives sqrt(25 + 9) to an end, while the _Adv form gives the
    // true segment distance 3.
    double dist, distAdv;
  } rows[] = {
      // Grown-box form: inside the box the perpendicular distance, outside it the nearer end.
      {"inside the box of a diagonal", {3, 1, 0}, {0, 0, 0}, {4, 4, 0}, std::sqrt(2.0), std::sqrt(2.0)},
      {"beyond the far end", {5, 5, 1}, {0, 0, 0}, {4, 4, 0}, std::sqrt(3.0), std::sqrt(3.0)},
      {"before the near end", {-3, -4, 0}, {0, 0, 0}, {4, 4, 0}, 5, 5},
      // An axis-parallel segment has a flat box: a point beside it measures to the nearer end.
      {"beside an axis-parallel segment", {5, 3, 0}, {0, 0, 0}, {10, 0, 0}, std::sqrt(34.0), 3},
      {"A = B", {1, 1, 4}, {1, 1, 1}, {1, 1, 1}, 3, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The box grows by only 0.001 here, far too little to take in a point 3 units to the side.
    EXPECT_NEAR(SM::Get_Dist_Point_To_LineSection3D(r.p.x, r.p.y, r.p.z, r.a.x, r.a.y, r.a.z, r.b.x, r.b.y,
                                                   r.b.z, 0.001),
                r.dist, 1e-12);
    EXPECT_NEAR(SM::Get_Dist_Point_To_LineSection3D_Adv(r.p.x, r.p.y, r.p.z, r.a.x, r.a.y, r.a.z, r.b.x,
                                                       r.b.y, r.b.z, 0.0),
                r.distAdv, 1e-12);
  }
}

TEST(SpaceMath, DistanceLineToLine) {
  // Sideways offsets whose squares are 0.9e-5 and 1.1e-5. With directions (1, 0, 0) and (1, delta,
  // 0), a.c - b^2 = (1 + delta^2) - 1 = delta^2, so they fall just under and just over the
  // tolerance.
  const double d09 = std::sqrt(0.9e-5), d11 = std::sqrt(1.1e-5);
  struct Row {
    const char* name;
    P3 p0, p1, q0, q1;
    // The nearly parallel rows get 1e-9 because dividing by a value near 1e-5 magnifies rounding.
    // That still separates the branches: the parallel one gives about 1.00011 and the general one
    // 1.
    double dist, tol;
  } rows[] = {
      {"skew", {0, 0, 0}, {1, 0, 0}, {0, 0, 2}, {0, 1, 2}, 2, 1e-12},
      {"crossing", {0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {0.5, 1, 0}, 0, 1e-12},
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 3, 4}, {1, 3, 4}, 5, 1e-12},
      {"second line collapsed to a point", {0, 0, 0}, {1, 0, 0}, {0, 3, 4}, {0, 3, 4}, 5, 1e-12},
      // a.c - b^2 = delta^2: below eps the lines are measured as parallel from P0
      {"nearly parallel inside the eps band", {0, 0, 0}, {1, 0, 0}, {5, 0, 1}, {6, d09, 1},
       std::sqrt(1 + 25 * 0.9e-5 / (1 + 0.9e-5)), 1e-9},
      {"nearly parallel outside the eps band", {0, 0, 0}, {1, 0, 0}, {5, 0, 1}, {6, d11, 1}, 1, 1e-9},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(SM::Get_Dist_Line_To_Line_3D(V(r.p0), V(r.p1), V(r.q0), V(r.q1)), r.dist, r.tol);
  }
}

// The closest points must stay within both segments. For the end-of-first row the first segment
// stops at (1, 0, 0) and the nearest point of the second is (2, 0, 1), giving sqrt(1 + 1). The
// collapsed rows check that a zero-length segment still gives a proper distance.
TEST(SpaceMath, DistanceSegmentToSegment) {
  struct Row {
    const char* name;
    P3 p0, p1, q0, q1;
    double dist;
  } rows[] = {
      {"skew, closest inside both", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, 1},
      {"crossing", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, 0},
      {"closest at two ends", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 1, 0}, 2},
      {"closest at an end of the first", {0, 0, 0}, {1, 0, 0}, {2, -1, 1}, {2, 1, 1}, std::sqrt(2.0)},
      {"parallel overlapping", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {3, 1, 0}, 1},
      {"parallel apart along their line", {0, 0, 0}, {1, 0, 0}, {3, 4, 0}, {5, 4, 0}, std::sqrt(20.0)},
      {"both collapsed to points", {0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {0, 3, 4}, 5},
      {"first collapsed onto the second", {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(SM::Get_Dist_Seg_To_Seg_3D(V(r.p0), V(r.p1), V(r.q0), V(r.q1)), r.dist, 1e-12);
  }
}

// ---- Triangles -----------------------------------------------------------------------------------------

TEST(SpaceMath, RayAndTriangle) {
  struct Row {
    const char* name;
    P3 r0, r1;
    P3 v0, v1, v2;
    // 1 is a hit, 0 a miss, 2 a ray in the triangle's plane and -1 a degenerate triangle.
    // Degeneracy is judged by the squared length of the unscaled normal: edges of 1 and 0.003 give
    // 0.003^2 = 9e-6, below the tolerance, although the corners are not collinear.
    int code;
    // The plane point is stored before the inside test, so a miss can still overwrite the output.
    // Callers must go by the code, not by whether the point changed.
    bool pointWritten;
    P3 hit;
  } rows[] = {
      {"hit", {0.25, 0.25, 1}, {0.25, 0.25, 0.5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, true, {0.25, 0.25, 0}},
      {"a ray: a hit beyond R1 counts", {0.25, 0.25, 2}, {0.25, 0.25, 1.5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1,
       true, {0.25, 0.25, 0}},
      {"hit on the long edge", {0.5, 0.5, 1}, {0.5, 0.5, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, true,
       {0.5, 0.5, 0}},
      {"plane behind the ray", {0.25, 0.25, 1}, {0.25, 0.25, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, false, {}},
      {"plane point outside the triangle is still written", {2, 2, 1}, {2, 2, 0}, {0, 0, 0}, {1, 0, 0},
       {0, 1, 0}, 0, true, {2, 2, 0}},
      {"ray in the triangle's plane", {-1, 0.2, 0}, {2, 0.2, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, false, {}},
      {"parallel above the plane", {0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, false, {}},
      {"n.dir exactly eps still hits", {0, 0.25, -1e-5}, {0.25, 0.25, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1,
       true, {0.25, 0.25, 0}},
      {"n.dir below eps is parallel", {0, 0.25, -1e-5}, {0.25, 0.25, -0.1e-5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
       0, false, {}},
      {"collinear corners", {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, -1, false, {}},
      {"|n|^2 below eps", {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0.003, 0}, -1, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex hit = kUnset;
    // R1 - R0 is used at its own length. In the row exactly at the tolerance the direction is
    // (0.25, 0, 1e-5), so n.dir = 1e-5 and the step is 1e-5 / 1e-5 = 1, which lands on (0.25,
    // 0.25, 0).
    EXPECT_EQ(SM::Test_Intersect_Ray_And_Triangle_3D(V(r.r0), V(r.r1), V(r.v0), V(r.v1), V(r.v2), hit), r.code);
    if (r.pointWritten) ExpectNear(hit, r.hit);
    else ExpectUnset(hit);
  }
}

TEST(SpaceMath, TriangleAndPlane) {
  // The plane z = 0.
  struct Row {
    const char* name;
    P3 v0, v1, v2;
    int code;
    // Order matters. When one corner is on the plane and the others lie on opposite sides, that
    // corner comes first and the crossing of the opposite edge second. A single touching corner is
    // returned twice, so code 2 does not promise a segment with length.
    P3 a, b;
  } rows[] = {
      {"all corners on the plane", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, {}, {}},
      {"all above", {0, 0, 1}, {1, 0, 1}, {0, 1, 2}, 0, {}, {}},
      {"all below", {0, 0, -1}, {1, 0, -1}, {0, 1, -2}, 0, {}, {}},
      {"V0 and V2 on the plane", {0, 0, 0}, {1, 0, 1}, {0, 1, 0}, 2, {0, 0, 0}, {0, 1, 0}},
      {"V1 touches, others above", {0, 0, 1}, {1, 0, 0}, {0, 1, 2}, 2, {1, 0, 0}, {1, 0, 0}},
      {"V0 on, V1 and V2 opposite", {0, 0, 0}, {1, 0, 1}, {1, 1, -1}, 2, {0, 0, 0}, {1, 0.5, 0}},
      {"V1 on, V0 and V2 opposite", {0, 0, 1}, {1, 0, 0}, {0, 2, -1}, 2, {1, 0, 0}, {0, 1, 0}},
      {"V2 on, V0 and V1 opposite", {0, 0, 1}, {2, 0, -1}, {0, 1, 0}, 2, {0, 1, 0}, {1, 0, 0}},
      {"V2 alone on its side", {0, 0, 1}, {2, 0, 1}, {0, 0, -1}, 2, {0, 0, 0}, {1, 0, 0}},
      {"V1 alone on its side", {0, 0, -1}, {0, 2, 1}, {2, 0, -1}, 2, {0, 1, 0}, {1, 1, 0}},
      {"V0 alone on its side", {0, 0, 1}, {2, 0, -1}, {0, 2, -1}, 2, {1, 0, 0}, {0, 1, 0}},
      {"a corner exactly eps above touches", {0, 0, 1e-5}, {1, 0, 1}, {0, 1, 1}, 2, {0, 0, 1e-5}, {0, 0, 1e-5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex a = kUnset, b = kUnset;
    // A corner within the tolerance is returned as it stands, not projected: the last row expects
    // z = 1e-5 in both points.
    EXPECT_EQ(SM::Test_Intersect_Tri_And_Plane_3D(V(r.v0), V(r.v1), V(r.v2), CGeoVertex(), Vc(0, 0, 1),
                                                  a, b),
              r.code);
    if (r.code == 2) {
      ExpectNear(a, r.a);
      ExpectNear(b, r.b);
    } else {
      ExpectUnset(a);
      ExpectUnset(b);
    }
  }
}

TEST(SpaceMath, TriangleAndTriangle) {
  // The first triangle lies in z = 0 unless a row says otherwise.
  const P3 t0{0, 0, 0}, t1{4, 0, 0}, t2{0, 4, 0};
  struct Row {
    const char* name;
    P3 v0, v1, v2, u0, u1, u2;
    int code;
    // The ends of the overlap of the two stretches that the triangles cut from the common line. In
    // the first row the first triangle covers x = 0 to 2 and the second x = 1/3 to 7/3, which
    // leaves 1/3 to 2. If the stretches share only an end, both points are equal and the code is
    // still 2.
    P3 c, d;
  } rows[] = {
      {"crossing along the diagonal x = y", t0, t1, t2, {0, 0, -1}, {3, 3, -1}, {1, 1, 2}, 2, {1.0 / 3, 1.0 / 3, 0},
       {2, 2, 0}},
      // The crossing line x = 1 has no x extent: z is put back along y.
      {"crossing line parallel to y", t0, t1, t2, {1, -1, -1}, {1, 5, -1}, {1, 2, 3}, 2, {1, 0, 0}, {1, 3, 0}},
      // Two vertical planes: the contact is measured along z.
      {"vertical crossing line", {0, 0, 0}, {0, 4, 0}, {0, 0, 4}, {-1, 1, -1}, {3, 1, -1}, {-1, 1, 3}, 2,
       {0, 1, 0}, {0, 1, 2}},
      {"contact in one point", t0, t1, t2, {1, 3, -1}, {1, 7, -1}, {1, 3, 1}, 2, {1, 3, 0}, {1, 3, 0}},
      {"the segments on the line do not overlap", t0, t1, t2, {1, 5, -1}, {1, 8, -1}, {1, 6, 3}, 0, {}, {}},
      {"the second plane misses the first triangle", t0, t1, t2, {10, 0, -1}, {10, 5, -1}, {10, 2, 3}, 0, {}, {}},
      {"parallel planes apart", t0, t1, t2, {0, 0, 1}, {4, 0, 1}, {0, 4, 1}, 0, {}, {}},
      {"coplanar", t0, t1, t2, {1, 1, 0}, {5, 1, 0}, {1, 5, 0}, 1, {}, {}},
      {"degenerate first triangle", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 0}, {5, 1, 0}, {1, 5, 1}, -1, {}, {}},
      {"degenerate second triangle", t0, t1, t2, {1, 1, 0}, {1, 1, 0}, {1, 5, 1}, -1, {}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex c = kUnset, d = kUnset;
    EXPECT_EQ(SM::Test_Intersect_Tri_And_Tri_3D(V(r.v0), V(r.v1), V(r.v2), V(r.u0), V(r.u1), V(r.u2), c, d),
              r.code);
    if (r.code == 2) {
      // 1e-9 leaves room for the rounding of several chained steps: plane crossings, interval ends
      // and the way back to 3D points.
      ExpectNear(c, r.c, 1e-9);
      ExpectNear(d, r.d, 1e-9);
    } else {
      ExpectUnset(c);
      ExpectUnset(d);
    }
  }
}

TEST(SpaceMath, TriangleAndTriangleContactLiesOnBothPlanes) {
  // A slanted crossing line: z = x on the first triangle, x = y on the second.
  CGeoVertex c, d;
  // ASSERT, because c and d mean nothing for the checks below unless a contact was found.
  ASSERT_EQ(SM::Test_Intersect_Tri_And_Tri_3D(Pt(0, 0, 0), Pt(4, 0, 4), Pt(0, 4, 0),
                                              Pt(-1, -1, -5), Pt(6, 6, -5), Pt(1, 1, 10), c,
                                              d),
            2);
  for (const CGeoVertex& p : {c, d}) {
    EXPECT_NEAR(p.z, p.x, 1e-9);
    EXPECT_NEAR(p.x, p.y, 1e-9);
  }
  // Two copies of the origin would satisfy both plane equations, so the length is checked too. The
  // expected contact runs from (0, 0, 0) to (2, 2, 2), about 3.46 long.
  EXPECT_GT(c.Distance(d), 1.0);
}

// ---- Segments in the x-y plane ---------------------------------------------------------------------------

TEST(SpaceMath, SegmentAndSegment2D) {
  struct Row {
    const char* name;
    P3 p0, p1, q0, q1;
    int code;
    // For an overlap the points run along the second segment, whatever the direction of the first.
    // With x = 0 to 3 against 1 to 5, the first covers parameters -0.25 to 0.5 of the second; cut
    // to 0 to 0.5 that gives x = 1 and x = 3. An overlap that shrinks to one point is code 1, and
    // only i0 is written.
    P3 i0, i1;
  } rows[] = {
      {"crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, 1, {1, 1, 0}, {}},
      {"lines cross outside the first", {0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {2, 1, 0}, 0, {}, {}},
      {"touching at an end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, 1, {1, 0, 0}, {}},
      {"parallel apart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, {}, {}},
      {"collinear overlap, ends along the second", {0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {5, 0, 0}, 2, {1, 0, 0},
       {3, 0, 0}},
      {"collinear, reversed first", {3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}, 2, {1, 0, 0}, {3, 0, 0}},
      {"collinear, touching at one end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1, {1, 0, 0}, {}},
      {"collinear apart", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0, {}, {}},
      {"collinear exactly eps off the line", {0, 0, 0}, {1, 0, 0}, {0.5, 1e-5, 0}, {1.5, 1e-5, 0}, 2,
       {0.5, 1e-5, 0}, {1, 1e-5, 0}},
      {"parallel just beyond eps off the line", {0, 0, 0}, {1, 0, 0}, {0.5, 1.1e-5, 0}, {1.5, 1.1e-5, 0}, 0, {}, {}},
      {"two equal points", {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, 1, {1, 1, 0}, {}},
      {"two different points", {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 1, 0}, 0, {}, {}},
      {"first is a point on the second", {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 1, {1, 0, 0}, {}},
      {"first is a point off the second's span", {3, 0, 0}, {3, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, {}, {}},
      {"second is a point on the first", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1, {1, 0, 0}, {}},
      {"vertical segments overlap along z", {0, 0, 0}, {0, 0, 3}, {0, 0, 1}, {0, 0, 5}, 2, {0, 0, 1}, {0, 0, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex i0 = kUnset, i1 = kUnset;
    // Despite the 2D name, z takes part when segments coincide in x and y: the vertical row
    // overlaps from z = 1 to z = 3.
    EXPECT_EQ(SM::Test_Insertsect_Seg_And_Seg_2D(V(r.p0), V(r.p1), V(r.q0), V(r.q1), i0, i1), r.code);
    if (r.code >= 1) ExpectNear(i0, r.i0);
    else ExpectUnset(i0);
    if (r.code == 2) ExpectNear(i1, r.i1);
    else ExpectUnset(i1);
  }
}

TEST(SpaceMath, PointInSegment2D) {
  struct Row {
    const char* name;
    P3 p, s0, s1;
    int in;
  } rows[] = {
      {"inside on x (y not compared)", {1, 5, 0}, {0, 0, 0}, {2, 0, 0}, 1},
      {"end included", {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, 1},
      {"either direction", {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1},
      {"past the end", {3, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0},
      {"x extent of eps: compared on y", {0, 2, 0}, {0, 0, 0}, {1e-5, 4, 0}, 1},
      {"x extent of eps: past on y", {0, 5, 0}, {0, 0, 0}, {1e-5, 4, 0}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // One coordinate is compared, x unless the segment's x extent is within the tolerance, then y.
    // The point must therefore already be known to lie on the line: (1, 5, 0) is accepted for a
    // segment along the x axis.
    EXPECT_EQ(SM::Is_Point_In_Seg_2D(V(r.p), V(r.s0), V(r.s1)), r.in);
  }
}

TEST(SpaceMath, SegmentAndLine2D) {
  // The two points sit at x = -5 and -4, away from the segments tested, so a crossing at x = 0 or
  // 3 shows that the second argument pair is an endless line.
  const P3 l0{-5, 0, 0}, l1{-4, 0, 0};  // the x axis
  struct Row {
    const char* name;
    P3 p0, p1, q0, q1;
    int code;
    // True exactly in the rows with code 1. A segment lying on the line gives code 2 but no point,
    // unlike the segment-segment test, where code 2 fills both outputs.
    bool written;
    P3 i;
  } rows[] = {
      {"crossing", {0, -1, 0}, {0, 1, 0}, l0, l1, 1, true, {0, 0, 0}},
      {"crossing at an end", {3, 0, 0}, {3, 2, 0}, l0, l1, 1, true, {3, 0, 0}},
      {"line crosses outside the segment", {0, 1, 0}, {0, 2, 0}, l0, l1, 0, false, {}},
      {"segment on the line", {1, 0, 0}, {2, 0, 0}, l0, l1, 2, false, {}},
      {"parallel apart", {1, 1, 0}, {2, 1, 0}, l0, l1, 0, false, {}},
      {"segment is a point on the line", {7, 0, 0}, {7, 0, 0}, l0, l1, 1, true, {7, 0, 0}},
      {"line collapsed to a point", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0, false, {}},
      {"both points, equal", {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1, true, {1, 0, 0}},
      {"both points, different", {3, 3, 0}, {3, 3, 0}, {1, 0, 0}, {1, 0, 0}, 0, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex i = kUnset;
    // A line collapsed to a point matches only a segment that is the same point. The point (1, 0,
    // 0) within the segment from 0 to 2 gives 0, whereas Test_Insertsect_Seg_And_Seg_2D answers 1
    // for that input.
    EXPECT_EQ(SM::Test_Insertsect_Seg_And_Line_2D(V(r.p0), V(r.p1), V(r.q0), V(r.q1), i), r.code);
    if (r.written) ExpectNear(i, r.i);
    else ExpectUnset(i);
  }
}

}  // namespace
