// Planes, projections and distances of CKvSpaceMathNew, and the coplanarity test of two segments.

#include "meshwork/space_math_new.h"

#include <cmath>

#include "meshwork/plane3d.h"
#include "meshwork/seg2d.h"
#include "meshwork/segment.h"
#include "meshwork/tolerance.h"

using meshwork::kTol;
using TriMesh::CGeoVector;
using TriMesh::CKvPoint3d;

namespace {

// Common start of the three plane builders: the raw normal (B - A) x (C - A), or false on a short leg.
bool RawNormal(const CGeoVector& a, const CGeoVector& b, const CGeoVector& c, CGeoVector& normal)
{
    const CGeoVector u = b - a;
    const CGeoVector v = c - a;
    // Short legs are caught here, but three distinct collinear points pass with a normal near
    // zero. Callers that need a true plane must go on to UnitNormal.
    if (u.Length() < kTol || v.Length() < kTol)
        return false;
    normal = u ^ v;
    return true;
}

// Unit normal: false when the normal stays shorter than 1e-6 after normalising (collinear points).
bool UnitNormal(CGeoVector& normal)
{
    normal.Normalize();
    return normal.Length() >= kTol;
}

}  // namespace

int CKvSpaceMathNew::PlaneFromPoints(const CGeoVector& a, const CGeoVector& b, const CGeoVector& c,
                                     CGeoVector& normal, double& d)
{
    if (!RawNormal(a, b, c, normal) || !UnitNormal(normal))
        return 0;
    d = -(normal * a);
    return 1;
}

int CKvSpaceMathNew::PlaneFromPoints(const CGeoVector& a, const CGeoVector& b, const CGeoVector& c,
                                     CGeoVector& normal, CKvPoint3d& pt)
{
    if (!RawNormal(a, b, c, normal) || !UnitNormal(normal))
        return 0;
    pt = a;
    return 1;
}

int CKvSpaceMathNew::PlaneFromPointsEx(const CGeoVector& a, const CGeoVector& b, const CGeoVector& c,
                                       CGeoVector& normal, CKvPoint3d& pt)
{
    if (!RawNormal(a, b, c, normal))
        return 0;
    pt = a;
    return 1;
}

double CKvSpaceMathNew::Get_Plane_D(const CGeoVector& normal, const CKvPoint3d& p)
{
    return -(normal * CGeoVector(p));
}

int CKvSpaceMathNew::IntersectPlaneAndLine(const CGeoVector& normal, double d, const CGeoVector& p,
                                           const CGeoVector& dir, CKvPoint3d& x)
{
    if (normal.Length() < kTol)
        return 0;
    const double a = normal * dir;
    const double b = -(normal * p + d);
    if (std::fabs(a) < kTol)
        return std::fabs(b) < kTol ? 1 : 0;
    // Putting p + dir * t into N.X + d = 0 gives t = b / a. With N = (0,0,2), d = -4, p = (0,0,5)
    // and dir = (0,0,-1), a is -2 and b is -6, so t = 3 and x = (0,0,2).
    x = p + dir * (b / a);
    return 2;
}

int CKvSpaceMathNew::PointToPlane(const CKvPoint3d& p, const CKvPoint3d& v, const CGeoVector& normal)
{
    // With a unit normal the value below is a signed distance, so comparing it with the tolerance
    // does not depend on the caller's normal length.
    CGeoVector unit = normal;
    unit.Normalize();
    const double a = unit * CGeoVector(p) + Get_Plane_D(unit, v);
    if (a > kTol)
        return 1;
    if (a < -kTol)
        return -1;
    return 0;
}

double CKvSpaceMathNew::Get_Dist_Point_To_Plane_3D(const CKvPoint3d& p, const CKvPoint3d& v,
                                                   const CGeoVector& normal, CKvPoint3d& foot)
{
    const double nn = normal * normal;
    if (nn == 0.0)
        return -1.0;
    // Dividing by the squared length makes normal * s independent of the normal's length without a
    // square root. With normal (0,0,2), v = (0,0,1) and p = (0,0,4), s = -6 / 4 = -1.5, the foot
    // is (0,0,1) and the distance 3.
    const double s = -(normal * CGeoVector(p - v)) / nn;
    foot = p + normal * s;
    return foot.Distance(p);
}

int CKvSpaceMathNew::JH_TestPointIn_LineSection3D(double px, double py, double pz, double ax, double ay, double az,
                                                  double bx, double by, double bz)
{
    const CKvPoint3d a(ax, ay, az);
    const CKvPoint3d b(bx, by, bz);
    CKvSeg2d seg(a, b);
    // The helper drops z on construction; give the ends theirs back for a full 3D test.
    seg.m_ptStart.z = az;
    seg.m_ptEnd.z = bz;
    return seg.IsPtOnSeg(CKvPoint3d(px, py, pz));
}

double CKvSpaceMathNew::Get_Dist_Point_To_Line3D_Adv(double px, double py, double pz, double ax, double ay,
                                                     double az, double bx, double by, double bz)
{
    const CKvPoint3d p(px, py, pz), a(ax, ay, az), b(bx, by, bz);
    if (a == b)
        return p.Distance(a);
    const CGeoVector ab = b - a;
    // t is the position of the foot along ab, 0 at a and 1 at b. It is not clamped, since the line
    // has no ends.
    const double t = (CGeoVector(p - a) * ab) / (ab * ab);
    return (a + ab * t).Distance(p);
}

double CKvSpaceMathNew::Get_Dist_Point_To_LineSection3D_Adv(double px, double py, double pz, double ax, double ay,
                                                            double az, double bx, double by, double bz)
{
    const CKvPoint3d p(px, py, pz), a(ax, ay, az), b(bx, by, bz);
    const CGeoVector v = b - a;
    const CGeoVector w = p - a;
    const double c1 = w * v;
    // The foot falls at or before a. Exactly equal ends also leave here, because v and so c1 are
    // zero; past both tests c2 exceeds a positive c1, so the division is sound.
    if (c1 <= 0.0)
        return p.Distance(a);
    const double c2 = v * v;
    if (c2 <= c1)
        return p.Distance(b);
    return (a + v * (c1 / c2)).Distance(p);
}

double CKvSpaceMathNew::Get_Dist_Line_To_Line_3D(const CKvPoint3d& p0, const CKvPoint3d& p1, const CKvPoint3d& q0,
                                                 const CKvPoint3d& q1)
{
    // A second line that is a single point: the distance of that point from the first line.
    if (q0 == q1)
        return Get_Dist_Point_To_Line3D_Adv(q0.x, q0.y, q0.z, p0.x, p0.y, p0.z, p1.x, p1.y, p1.z);
    const CGeoVector u = p1 - p0;
    const CGeoVector v = q1 - q0;
    const CGeoVector w = p0 - q0;
    const double a = u * u, b = u * v, c = v * v, dd = u * w, e = v * w;
    // This equals the squared length of u x v, so it falls to zero as the directions become
    // parallel or the first line shrinks to a point.
    const double den = a * c - b * b;
    double sc = 0.0, tc = 0.0;
    if (den >= kTol) {
        sc = (b * e - c * dd) / den;
        tc = (a * e - b * dd) / den;
    } else {
        // Parallel lines are equally far apart everywhere, so p0 is kept and its partner on the
        // second line is found. Both quotients solve for it, and the larger divisor is used. If p0
        // equals p1, b is zero and e / c gives the foot of p0.
        tc = b > c ? dd / b : e / c;
    }
    return CGeoVector(w + u * sc - v * tc).Length();
}

double CKvSpaceMathNew::Get_Dist_Seg_To_Seg_3D(const CKvPoint3d& p0, const CKvPoint3d& p1, const CKvPoint3d& q0,
                                               const CKvPoint3d& q1)
{
    // A second segment that is a single point: the parallel branch below would pin the first segment at
    // its start, so measure the point against the first segment directly.
    if (q0 == q1)
        return Get_Dist_Point_To_LineSection3D_Adv(q0.x, q0.y, q0.z, p0.x, p0.y, p0.z, p1.x, p1.y, p1.z);
    const CGeoVector u = p1 - p0;
    const CGeoVector v = q1 - q0;
    const CGeoVector w = p0 - q0;
    const double a = u * u, b = u * v, c = v * v, dd = u * w, e = v * w;
    const double den = a * c - b * b;
    // The parameters s = sN / sD and t = tN / tD are held as fractions, so the range 0 to 1 can be
    // checked by comparing numerator with denominator before dividing.
    double sN = 0.0, sD = den, tN = 0.0, tD = den;
    if (den < kTol) {
        // Parallel: fix the first segment's start and find the second segment's parameter.
        sN = 0.0;
        sD = 1.0;
        tN = e;
        tD = c;
    } else {
        sN = b * e - c * dd;
        tN = a * e - b * dd;
        // The nearest point of the first line lies before p0. Pinning s to 0 moves the best t to e
        // / c; pinning s to 1 in the next branch moves it to (e + b) / c.
        if (sN < 0.0) {
            sN = 0.0;
            tN = e;
            tD = c;
        } else if (sN > sD) {
            sN = sD;
            tN = e + b;
            tD = c;
        }
    }
    // Pinning t to an end of the second segment makes the earlier s stale, so s is worked out
    // again and clamped. For (0,0,0)-(1,0,0) and (3,1,0)-(3,2,0), s = 3 is cut to 1, t becomes -1
    // and is cut to 0, and -dd = 3 exceeds a = 1, so s stays 1: the distance is the square root of
    // 5.
    if (tN < 0.0) {
        tN = 0.0;
        if (-dd < 0.0) {
            sN = 0.0;
        } else if (-dd > a) {
            sN = sD;
        } else {
            sN = -dd;
            sD = a;
        }
    } else if (tN > tD) {
        tN = tD;
        if (-dd + b < 0.0) {
            sN = 0.0;
        } else if (-dd + b > a) {
            sN = sD;
        } else {
            sN = -dd + b;
            sD = a;
        }
    }
    // The test on the numerator also avoids 0 / 0: when p0 equals p1 exactly, a is zero and the
    // clamping above can leave both sN and sD at zero.
    const double sc = std::fabs(sN) < kTol ? 0.0 : sN / sD;
    const double tc = std::fabs(tN) < kTol ? 0.0 : tN / tD;
    return CGeoVector(w + u * sc - v * tc).Length();
}

bool CKvSeg3d::IsSamePlane(const CKvSeg3d& s, const CKvSeg3d& t)
{
    if (CKvPoint3d::IsConllinear(s.m_ptStart, s.m_ptEnd, t.m_ptStart) ||
        CKvPoint3d::IsConllinear(s.m_ptStart, s.m_ptEnd, t.m_ptEnd) ||
        CKvPoint3d::IsConllinear(t.m_ptStart, t.m_ptEnd, s.m_ptStart) ||
        CKvPoint3d::IsConllinear(t.m_ptStart, t.m_ptEnd, s.m_ptEnd))
        return true;
    // The first test above has ruled out that these three points are collinear, so they span a
    // plane.
    const CKvPlane3d plane(s.m_ptStart, s.m_ptEnd, t.m_ptStart);
    return plane.PointSide(t.m_ptEnd) == 0;
}
