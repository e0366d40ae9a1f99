#pragma once
// The 3D geometry kernel: planes, distances and intersections among points, lines, segments, planes and
// triangles in space, and segment tests in the x-y plane.

#include "scenecore/scenecore_export.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

/// Static geometry operations on double points (`CGeoVertex`) and vectors (`OldType::CGeoVector`).
///
/// Every test uses one absolute tolerance, `kZeroTolerance` (written eps below), in model units or in their
/// squares and products where the tested quantity is one; nothing is normalised for scale. A plane is a
/// normal N and an offset d: the points X with N.X + d = 0 (the plane through P has d = -(N.P)).
/// Out-parameters are written only where an operation says so; result codes are plain ints.
///
/// Operations that take ten doubles take three points P, A, B as x, y, z triples, then one double.
class SCENECORE_API CKvSpaceMath {
 public:
  /// Metres (or their squares and products) counted as zero: CGeoVertex's point tolerance, so the tests agree with ==.
  static constexpr double kZeroTolerance = 0.00001;

  CKvSpaceMath() = default;
  CKvSpaceMath(const CKvSpaceMath&) = default;
  CKvSpaceMath& operator=(const CKvSpaceMath&) = default;
  virtual ~CKvSpaceMath();

  // ---- Planes and lines ----------------------------------------------------------------------------

  /// Line through P along direction D (not a second point; the whole line counts) against the plane
  /// N.X + d = 0. With b = N.D and a = -(N.P + d):
  /// \retval 0 |b| < eps and |a| >= eps: parallel and off the plane (X not written)
  /// \retval 1 |b| < eps and |a| < eps: the line lies in the plane (X not written)
  /// \retval 2 one crossing point, X = P + (a / b) D
  static int IntersectPlaneAndLine(const OldType::CGeoVector& N, const double& d, const CGeoVertex& P,
                                   const OldType::CGeoVector& D, CGeoVertex& X);

  /// Plane through three points: N = (P2 - P1) x (P3 - P1) normalised (right-hand rule), d = -(N.P1).
  /// \retval 1 plane found
  /// \retval 0 |P2 - P1| < eps or |P3 - P1| < eps (N and d not written), or collinear points (N written
  ///           as the zero vector when the cross product vanishes, d not written)
  static int PlaneFromPoints(const CGeoVertex& P1, const CGeoVertex& P2, const CGeoVertex& P3,
                             OldType::CGeoVector& N, double& d);

  /// As the form above, giving the plane as its normal and the point Q = P1.
  static int PlaneFromPoints(const CGeoVertex& P1, const CGeoVertex& P2, const CGeoVertex& P3,
                             OldType::CGeoVector& N, CGeoVertex& Q);

  /// Offset of the plane with normal N (as passed, not normalised) through P: -(N.P).
  static double Get_Plane_D(const OldType::CGeoVector& N, const CGeoVertex& P);

  /// Plane through V1 with normal N1 against the plane through V2 with normal N2. With u = N1 x N2:
  /// \retval 0 |u.x| + |u.y| + |u.z| < eps and N1.(V2 - V1) != 0.0 exactly: parallel and apart
  /// \retval 1 parallel and N1.(V2 - V1) is exactly 0.0: the same plane
  /// \retval 2 crossing line through P0 and P1 = P0 + u (u not normalised); P0 is the line's point whose
  ///           coordinate along u's largest component is 0
  static int Test_Insersect_Plane_And_Plane_3D(const CGeoVertex& V1, const OldType::CGeoVector& N1,
                                               const CGeoVertex& V2, const OldType::CGeoVector& N2,
                                               CGeoVertex& P0, CGeoVertex& P1);

  /// Segment AB against the plane through V with normal N; both end points count.
  /// \retval 0 no crossing (also parallel and off the plane)
  /// \retval 1 crossing point in X
  /// \retval 2 parallel (|N.(B - A)| < eps) with -(N.(A - V)) exactly 0.0: the segment lies in the plane
  static int Test_Intersect_Seg_And_Plane_3D(const CGeoVertex& A, const CGeoVertex& B, const CGeoVertex& V,
                                             const OldType::CGeoVector& N, CGeoVertex& X);

  /// Side of P against the plane through V with normal N, measured with the normalised N.
  /// \retval 1 signed distance > eps (above)  \retval -1 < -eps (below)
  /// \retval 0 on the plane (a distance of exactly +-eps counts as on it; a zero normal gives 0)
  static int PointToPlane(const CGeoVertex& P, const CGeoVertex& V, const OldType::CGeoVector& N);

  /// Distance of P from the plane through V with normal N (never negative); F receives the foot of the
  /// perpendicular. A zero normal gives |P - V| with F = V.
  static double Get_Dist_Point_To_Plane_3D(const CGeoVertex& P, const CGeoVertex& V,
                                           const OldType::CGeoVector& N, CGeoVertex& F);

  // ---- Distances to lines and segments (P, A, B as nine doubles, then one double) -------------------

  /// 1 when P lies on the toolkit's edge from A to B (`OldType::CGeoEdge2D::IsVertexOn_InCludeNode`,
  /// end points included), else 0. The tolerance argument is not used.
  static int JH_TestPointIn_LineSection3D(double px, double py, double pz, double ax, double ay, double az,
                                          double bx, double by, double bz, double tol);

  /// 1 when P lies in the box of A and B grown by tol on every side (bounds inclusive), else 0. A box
  /// test only: P need not lie on the line.
  static int JH_TestPointIn_LineSection3D_New(double px, double py, double pz, double ax, double ay,
                                              double az, double bx, double by, double bz, double tol);

  /// Distance of P from the line AB. 0.0 when |B - A|^2 is less than `limit`; |P - A| when A = B exactly.
  static double Get_Dist_Point_To_Line3D(double px, double py, double pz, double ax, double ay, double az,
                                         double bx, double by, double bz, double limit);

  /// Distance of P from the line AB through the foot of the perpendicular; A = B gives |P - A|. The last
  /// argument has no effect.
  static double Get_Dist_Point_To_Line3D_Adv(double px, double py, double pz, double ax, double ay,
                                             double az, double bx, double by, double bz, double unused);

  /// Distance of P from the segment AB: inside the box of A and B grown by tol (see
  /// `JH_TestPointIn_LineSection3D_New`) the distance from the line (tol as its limit), outside it the
  /// distance to the nearer end.
  static double Get_Dist_Point_To_LineSection3D(double px, double py, double pz, double ax, double ay,
                                                double az, double bx, double by, double bz, double tol);

  /// Exact distance of P from the segment AB (projection clamped to the ends); A = B gives |P - A|. The
  /// last argument has no effect.
  static double Get_Dist_Point_To_LineSection3D_Adv(double px, double py, double pz, double ax, double ay,
                                                    double az, double bx, double by, double bz,
                                                    double unused);

  /// Distance between the lines P0P1 and Q0Q1. With u = P1 - P0, v = Q1 - Q0, the lines count as parallel
  /// when |u|^2 |v|^2 - (u.v)^2 < eps; they are then measured from P0.
  static double Get_Dist_Line_To_Line_3D(const CGeoVertex& P0, const CGeoVertex& P1, const CGeoVertex& Q0,
                                         const CGeoVertex& Q1);

  /// Distance between the segments P0P1 and Q0Q1.
  static double Get_Dist_Seg_To_Seg_3D(const CGeoVertex& P0, const CGeoVertex& P1, const CGeoVertex& Q0,
                                       const CGeoVertex& Q1);

  // ---- Triangles -----------------------------------------------------------------------------------

  /// Ray from R0 through R1 (no upper bound: hits beyond R1 count) against the triangle V0 V1 V2.
  /// \retval -1 degenerate triangle (|n|^2 < eps, n = (V1 - V0) x (V2 - V0))
  /// \retval 0 no hit; when the ray meets the plane outside the triangle, I already holds that plane point
  /// \retval 1 hit in I
  /// \retval 2 the ray lies in the triangle's plane (I not written)
  static int Test_Intersect_Ray_And_Triangle_3D(const CGeoVertex& R0, const CGeoVertex& R1,
                                                const CGeoVertex& V0, const CGeoVertex& V1,
                                                const CGeoVertex& V2, CGeoVertex& I);

  /// Triangle V0 V1 V2 against the plane through Q with normal N, by the sides of its corners.
  /// \retval 0 all corners on one side (A, B not written)
  /// \retval 1 all corners on the plane (A, B not written)
  /// \retval 2 contact segment AB (A = B when one corner touches the plane)
  static int Test_Intersect_Tri_And_Plane_3D(const CGeoVertex& V0, const CGeoVertex& V1,
                                             const CGeoVertex& V2, const CGeoVertex& Q,
                                             const OldType::CGeoVector& N, CGeoVertex& A, CGeoVertex& B);

  /// Contact of the triangles V0 V1 V2 and U0 U1 U2.
  /// \retval -1 a degenerate triangle
  /// \retval 0 no contact (also parallel planes apart)
  /// \retval 1 the two triangles lie in one plane (or one lies in the other's plane)
  /// \retval 2 contact segment CD on the crossing line of the planes (D = C for a one-point contact)
  static int Test_Intersect_Tri_And_Tri_3D(const CGeoVertex& V0, const CGeoVertex& V1, const CGeoVertex& V2,
                                           const CGeoVertex& U0, const CGeoVertex& U1, const CGeoVertex& U2,
                                           CGeoVertex& C, CGeoVertex& D);

  // ---- Segments in the x-y plane (z is ignored except in the length tests) --------------------------

  /// Segments P0P1 and Q0Q1 in the x-y plane.
  /// \retval 0 apart
  /// \retval 1 one common point I0
  /// \retval 2 collinear overlap from I0 to I1 (ends expressed along the second segment)
  static int Test_Insertsect_Seg_And_Seg_2D(const CGeoVertex& P0, const CGeoVertex& P1, const CGeoVertex& Q0,
                                            const CGeoVertex& Q1, CGeoVertex& I0, CGeoVertex& I1);

  /// For P collinear with the segment S0S1: 1 when P lies within the segment's span (inclusive) on x, or
  /// on y when |S0.x - S1.x| <= eps; else 0.
  static int Is_Point_In_Seg_2D(const CGeoVertex& P, const CGeoVertex& S0, const CGeoVertex& S1);

  /// Segment P0P1 against the infinite line through Q0 and Q1 in the x-y plane.
  /// \retval 0 apart  \retval 1 one point I  \retval 2 the segment lies on the line (I not written)
  static int Test_Insertsect_Seg_And_Line_2D(const CGeoVertex& P0, const CGeoVertex& P1, const CGeoVertex& Q0,
                                             const CGeoVertex& Q1, CGeoVertex& I);
};
