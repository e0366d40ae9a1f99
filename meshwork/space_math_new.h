#pragma once

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

/// \brief Static 3D geometry of the mesh library: planes, projections, distances, and intersection tests
/// of segments, lines, planes and triangles.
///
/// Every routine is static; no instance is needed. Inputs are const references, outputs non-const
/// references; an int result tells the outcome and an out-parameter is written only where its description
/// says so (otherwise it keeps its previous value). Tolerances are absolute 1e-6 unless named.
/// A plane is a normal N with an offset d (N.X + d = 0) or a normal N with a point V on it; a normal need
/// not have unit length unless said.
class MESHWORK_API CKvSpaceMathNew
{
public:
    CKvSpaceMathNew() = default;
    CKvSpaceMathNew(const CKvSpaceMathNew&) = default;
    virtual ~CKvSpaceMathNew() = default;

    // ---- Planes and distances ----

    /// \brief Plane through three points, unit normal and offset.
    /// \retval 1 success: N (unit) and d = -(N.A) written
    /// \retval 0 a leg shorter than 1e-6 (outputs untouched), or collinear points: the normal output then
    ///           holds the raw cross product and d is untouched
    static int PlaneFromPoints(const TriMesh::CGeoVector& a, const TriMesh::CGeoVector& b,
                               const TriMesh::CGeoVector& c, TriMesh::CGeoVector& normal, double& d);
    /// \brief Plane through three points, unit normal and point (pt = A). Failures as the offset form.
    static int PlaneFromPoints(const TriMesh::CGeoVector& a, const TriMesh::CGeoVector& b,
                               const TriMesh::CGeoVector& c, TriMesh::CGeoVector& normal, TriMesh::CKvPoint3d& pt);
    /// \brief Plane through three points with the plain cross product (B - A) x (C - A) as normal (its length
    /// is twice the triangle's area) and pt = A.
    /// \retval 0 only on a leg shorter than 1e-6 (outputs untouched)
    static int PlaneFromPointsEx(const TriMesh::CGeoVector& a, const TriMesh::CGeoVector& b,
                                 const TriMesh::CGeoVector& c, TriMesh::CGeoVector& normal, TriMesh::CKvPoint3d& pt);
    /// Offset d = -(N.P) for the normal exactly as given.
    static double Get_Plane_D(const TriMesh::CGeoVector& normal, const TriMesh::CKvPoint3d& p);
    /// \brief Unbounded line through P with direction dir against the plane N.X + d = 0.
    /// \retval 2 one point, written to x
    /// \retval 1 the line lies in the plane (x untouched)
    /// \retval 0 parallel, or the normal is shorter than 1e-6 (no plane); x untouched
    static int IntersectPlaneAndLine(const TriMesh::CGeoVector& normal, double d, const TriMesh::CGeoVector& p,
                                     const TriMesh::CGeoVector& dir, TriMesh::CKvPoint3d& x);
    /// \brief Side of P against the plane through V with normal N (normalised here).
    /// \retval 1 above (signed distance over 1e-6), -1 below, 0 on the plane
    static int PointToPlane(const TriMesh::CKvPoint3d& p, const TriMesh::CKvPoint3d& v, const TriMesh::CGeoVector& normal);
    /// \brief Distance of P from the plane through V with normal N (any length); the foot of the
    /// perpendicular goes to foot.
    /// \return the distance, or -1.0 for a zero normal (no plane; foot untouched)
    static double Get_Dist_Point_To_Plane_3D(const TriMesh::CKvPoint3d& p, const TriMesh::CKvPoint3d& v,
                                             const TriMesh::CGeoVector& normal, TriMesh::CKvPoint3d& foot);
    /// \brief 1 when P lies on segment AB, else 0.
    ///
    /// An end (point ==) counts; otherwise the unit directions A->P and A->B must be parallel within 1e-10
    /// per cross-product component and P must lie in the box of A and B grown by 1e-6. Fully 3D.
    static int JH_TestPointIn_LineSection3D(double px, double py, double pz, double ax, double ay, double az,
                                            double bx, double by, double bz);
    /// Distance from P to the line through A and B; the distance to A when A and B coincide (point ==).
    static double Get_Dist_Point_To_Line3D_Adv(double px, double py, double pz, double ax, double ay, double az,
                                               double bx, double by, double bz);
    /// Distance from P to the segment AB.
    static double Get_Dist_Point_To_LineSection3D_Adv(double px, double py, double pz, double ax, double ay,
                                                      double az, double bx, double by, double bz);
    /// Distance between the line through P0, P1 and the line through Q0, Q1. A line whose two points
    /// coincide (point ==) counts as its point.
    static double Get_Dist_Line_To_Line_3D(const TriMesh::CKvPoint3d& p0, const TriMesh::CKvPoint3d& p1,
                                           const TriMesh::CKvPoint3d& q0, const TriMesh::CKvPoint3d& q1);
    /// Distance between the segments P0P1 and Q0Q1. A segment whose ends coincide (point ==) counts as its
    /// point.
    static double Get_Dist_Seg_To_Seg_3D(const TriMesh::CKvPoint3d& p0, const TriMesh::CKvPoint3d& p1,
                                         const TriMesh::CKvPoint3d& q0, const TriMesh::CKvPoint3d& q1);

    // ---- Segment, line and plane intersection tests ----

    /// \brief Segment P0P1 against the plane through V with normal N.
    /// \retval 0 no contact; also for a normal shorter than 1e-6 (no plane)
    /// \retval 1 one point I (both ends included, no tolerance)
    /// \retval 2 the segment lies in the plane (parallel and exactly on it); I untouched
    static int Test_Intersect_Seg_And_Plane_3D(const TriMesh::CKvPoint3d& p0, const TriMesh::CKvPoint3d& p1,
                                               const TriMesh::CKvPoint3d& v, const TriMesh::CGeoVector& normal,
                                               TriMesh::CKvPoint3d& i);
    /// \brief Two planes, each a point and a normal.
    /// \retval 0 parallel planes, or a normal shorter than 1e-6 (no plane)
    /// \retval 1 the same plane (exactly)
    /// \retval 2 they meet in the line through L0 and L1; L1 - L0 is N1 x N2 (not normalised)
    static int Test_Insersect_Plane_And_Plane_3D(const TriMesh::CKvPoint3d& v1, const TriMesh::CGeoVector& n1,
                                                 const TriMesh::CKvPoint3d& v2, const TriMesh::CGeoVector& n2,
                                                 TriMesh::CKvPoint3d& l0, TriMesh::CKvPoint3d& l1);
    /// \brief Two segments in plan. Written points carry the z interpolated along the segment they are taken
    /// from. A segment whose squared 3D length is at most 1e-6 counts as a point; a segment that is a point
    /// only in plan (its ends differ in z alone) is handled as that plan point.
    /// \retval 0 no contact
    /// \retval 1 one point I0
    /// \retval 2 a common part from I0 to I1 (taken on the second segment)
    static int Test_Insertsect_Seg_And_Seg_2D(const TriMesh::CKvPoint3d& p0, const TriMesh::CKvPoint3d& p1,
                                              const TriMesh::CKvPoint3d& q0, const TriMesh::CKvPoint3d& q1,
                                              TriMesh::CKvPoint3d& i0, TriMesh::CKvPoint3d& i1);
    /// 1 when P (assumed on the segment's line) lies within the extent of S0S1 on x, or on y when the
    /// segment runs across less than 1e-6 in x (exact comparisons); else 0.
    static int Is_Point_In_Seg_2D(const TriMesh::CKvPoint3d& p, const TriMesh::CKvPoint3d& s0,
                                  const TriMesh::CKvPoint3d& s1);
    /// \brief Plan segment P0P1 against the unbounded plan line through L0 and L1.
    /// \retval 0 no contact; also when L0 and L1 coincide in plan (no line)
    /// \retval 1 one point I
    /// \retval 2 the segment lies on the line (I untouched)
    static int Test_Insertsect_Seg_And_Line_2D(const TriMesh::CKvPoint3d& p0, const TriMesh::CKvPoint3d& p1,
                                               const TriMesh::CKvPoint3d& l0, const TriMesh::CKvPoint3d& l1,
                                               TriMesh::CKvPoint3d& i);
    /// \brief Common part of two segments known to lie on one line.
    /// \retval 0 disjoint (boxes apart by more than 1e-6)
    /// \retval 1 one common point I0
    /// \retval 2 common part from I0 to I1
    static int Test_Insertsect_Seg_And_Seg_SamePL_3D(const TriMesh::CKvPoint3d& a0, const TriMesh::CKvPoint3d& a1,
                                                     const TriMesh::CKvPoint3d& b0, const TriMesh::CKvPoint3d& b1,
                                                     TriMesh::CKvPoint3d& i0, TriMesh::CKvPoint3d& i1);
    /// \brief Two segments in space. A segment of zero length (point ==) counts as its point.
    /// \retval 0 no contact (skew, apart, or parallel on distinct lines)
    /// \retval 1 one point I0
    /// \retval 2 common part from I0 to I1
    static int Test_Intersect_Seg_And_Seg_3D(const TriMesh::CKvPoint3d& p0, const TriMesh::CKvPoint3d& p1,
                                             const TriMesh::CKvPoint3d& q0, const TriMesh::CKvPoint3d& q1,
                                             TriMesh::CKvPoint3d& i0, TriMesh::CKvPoint3d& i1);

    // ---- Triangle tests ----

    /// \brief Ray from P0 along dir against the triangle V0 V1 V2. Edges and corners count as hits.
    /// \retval -1 degenerate triangle (squared normal length below 1e-6)
    /// \retval 0 no hit; I may still hold the plane point when the plane was met outside the triangle
    /// \retval 1 hit at I
    /// \retval 2 the ray lies in the triangle's plane (I untouched)
    static int Test_Intersect_Ray_And_Triangle_3D(const TriMesh::CKvPoint3d& p0, const TriMesh::CGeoVector& dir,
                                                  const TriMesh::CKvPoint3d& v0, const TriMesh::CKvPoint3d& v1,
                                                  const TriMesh::CKvPoint3d& v2, TriMesh::CKvPoint3d& i);
    /// Ray from P0 through P1 (dir = P1 - P0); results as the direction form.
    static int Test_Intersect_Ray_And_Triangle_3D(const TriMesh::CKvPoint3d& p0, const TriMesh::CKvPoint3d& p1,
                                                  const TriMesh::CKvPoint3d& v0, const TriMesh::CKvPoint3d& v1,
                                                  const TriMesh::CKvPoint3d& v2, TriMesh::CKvPoint3d& i);
    /// Unbounded line through P0 along dir; results as the ray form.
    static int Test_Intersect_Line_And_Triangle_3D(const TriMesh::CKvPoint3d& p0, const TriMesh::CGeoVector& dir,
                                                   const TriMesh::CKvPoint3d& v0, const TriMesh::CKvPoint3d& v1,
                                                   const TriMesh::CKvPoint3d& v2, TriMesh::CKvPoint3d& i);
    /// \brief Position of P relative to the triangle A B C in its plane.
    /// \retval -4 at a corner
    /// \retval 4 farther than 1e-6 from the plane, or the triangle is degenerate
    /// \retval 0 inside
    /// \retval -1, -2, -3 on edge AB, BC, CA
    /// \retval 1, 2, 3 outside beyond edge AB, BC, CA (the first such edge)
    static int IsPtInTri3D(const TriMesh::CKvPoint3d& a, const TriMesh::CKvPoint3d& b, const TriMesh::CKvPoint3d& c,
                           TriMesh::CKvPoint3d p);
    /// \brief Triangle A B C against the plane through V with normal N.
    /// \retval 0 no contact; also for a normal shorter than 1e-6 (no plane)
    /// \retval 1 the triangle lies in the plane (I0, I1 untouched)
    /// \retval 2 contact from I0 to I1 (equal for a single touching corner)
    static int Test_Intersect_Tri_And_Plane_3D(const TriMesh::CKvPoint3d& a, const TriMesh::CKvPoint3d& b,
                                               const TriMesh::CKvPoint3d& c, const TriMesh::CKvPoint3d& v,
                                               const TriMesh::CGeoVector& normal, TriMesh::CKvPoint3d& i0,
                                               TriMesh::CKvPoint3d& i1);
    /// \brief Two triangles.
    /// \retval -1 a triangle is degenerate (a leg shorter than 1e-6, or collinear corners)
    /// \retval 0 no contact
    /// \retval 1 coplanar triangles, or one lies in the other's plane (no contact computed)
    /// \retval 2 contact from I0 to I1
    static int Test_Intersect_Tri_And_Tri_3D(const TriMesh::CKvPoint3d& a0, const TriMesh::CKvPoint3d& a1,
                                             const TriMesh::CKvPoint3d& a2, const TriMesh::CKvPoint3d& b0,
                                             const TriMesh::CKvPoint3d& b1, const TriMesh::CKvPoint3d& b2,
                                             TriMesh::CKvPoint3d& i0, TriMesh::CKvPoint3d& i1);
    /// \brief Cut of the triangle by the vertical wall standing on the plan segment S0S1; I0 is the end
    /// nearer S0.
    /// \retval false no cut (also for a degenerate triangle or S0, S1 coinciding in plan)
    static bool Test_Intersect_MapSeg_And_Tri_3D(const TriMesh::CKvPoint3d& t0, const TriMesh::CKvPoint3d& t1,
                                                 const TriMesh::CKvPoint3d& t2, const TriMesh::CKvPoint3d& s0,
                                                 const TriMesh::CKvPoint3d& s1, TriMesh::CKvPoint3d& i0,
                                                 TriMesh::CKvPoint3d& i1);
    /// \brief Segment S0S1 against the triangle T0 T1 T2.
    /// \retval 0 no contact; also for a degenerate triangle (collinear corners)
    /// \retval 1 one point I0
    /// \retval 2 common part I0 to I1 (the segment lies in the triangle's plane)
    static int Test_Intersect_Seg_And_Tri_3D(const TriMesh::CKvPoint3d& t0, const TriMesh::CKvPoint3d& t1,
                                             const TriMesh::CKvPoint3d& t2, const TriMesh::CKvPoint3d& s0,
                                             const TriMesh::CKvPoint3d& s1, TriMesh::CKvPoint3d& i0,
                                             TriMesh::CKvPoint3d& i1);
    /// \brief Squared distance from P to the triangle A B C.
    /// \return the squared distance, or -1.0 for a degenerate triangle
    static double CalDistPtToTri(const TriMesh::CKvPoint3d& p, const TriMesh::CKvPoint3d& a,
                                 const TriMesh::CKvPoint3d& b, const TriMesh::CKvPoint3d& c);
};
