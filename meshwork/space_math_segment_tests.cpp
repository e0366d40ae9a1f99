// Intersection tests of CKvSpaceMathNew between segments, lines and planes.

#include <algorithm>
#include <cmath>

#include "meshwork/box3d.h"
#include "meshwork/compare.h"
#include "meshwork/segment.h"
#include "meshwork/space_math_new.h"
#include "meshwork/tolerance.h"

using meshwork::kTol;
using TriMesh::CGeoVector;
using TriMesh::CKvPoint3d;

namespace {

// Planar cross product of two vectors.
double Perp(const CGeoVector& a, const CGeoVector& b)
{
    return a.x * b.y - a.y * b.x;
}

// True when the vector has no plan extent beyond the tolerance.
bool IsPlanPoint(const CGeoVector& v)
{
    return std::fabs(v.x) <= kTol && std::fabs(v.y) <= kTol;
}

}  // namespace

// Returns 0 for no meeting, 1 with the point in i, and 2 when the segment lies in the plane, where
// i stays unwritten. s is the fraction of the segment at which the signed height over the plane
// reaches zero. From z = 2 to z = -2 against the plane z = 0 with normal (0, 0, 1), num is -2, den
// is -4 and s is 0.5.
int CKvSpaceMathNew::Test_Intersect_Seg_And_Plane_3D(const CKvPoint3d& p0, const CKvPoint3d& p1, const CKvPoint3d& v,
                                                     const CGeoVector& normal, CKvPoint3d& i)
{
    if (normal.Length() < kTol)
        return 0;
    const CGeoVector u = p1 - p0;
    const CGeoVector w = p0 - v;
    const double den = normal * u;
    const double num = -(normal * w);
    if (std::fabs(den) < kTol)
        return num == 0.0 ? 2 : 0;
    const double s = num / den;
    if (s < 0.0 || s > 1.0)
        return 0;
    i = p0 + u * s;
    return 1;
}

// Returns 0 for parallel planes or a zero normal, 1 for one shared plane and 2 for a line; l0 and
// l1 are written only with 2.
int CKvSpaceMathNew::Test_Insersect_Plane_And_Plane_3D(const CKvPoint3d& v1, const CGeoVector& n1, const CKvPoint3d& v2,
                                                       const CGeoVector& n2, CKvPoint3d& l0, CKvPoint3d& l1)
{
    if (n1.Length() < kTol || n2.Length() < kTol)
        return 0;
    const CGeoVector u = n1 ^ n2;
    const double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
    if (ax + ay + az < kTol)
        return n1 * CGeoVector(v2 - v1) == 0.0 ? 1 : 0;

    // The line is found where its largest direction component's coordinate is 0.
    int axis = 2;
    // Dividing by the largest component keeps the divisor off zero: the sum has passed kTol, so
    // the largest is at least a third of it.
    if (ax > ay)
        axis = ax > az ? 0 : 2;
    else
        axis = ay > az ? 1 : 2;
    // The formulas solve n * p + d = 0 for both planes with one coordinate set to 0, so they
    // depend on that sign of d. For z = 3 and x = 1 with normals (0, 0, 1) and (1, 0, 0), d1 is
    // -3, d2 is -1, u is (0, 1, 0), and case 1 gives (1, 0, 3).
    const double d1 = Get_Plane_D(n1, v1);
    const double d2 = Get_Plane_D(n2, v2);
    CKvPoint3d p;
    switch (axis) {
    case 0:
        p = CKvPoint3d(0.0, (d2 * n1.z - d1 * n2.z) / u.x, (d1 * n2.y - d2 * n1.y) / u.x);
        break;
    case 1:
        p = CKvPoint3d((d1 * n2.z - d2 * n1.z) / u.y, 0.0, (d2 * n1.x - d1 * n2.x) / u.y);
        break;
    default:
        p = CKvPoint3d((d2 * n1.y - d1 * n2.y) / u.z, (d1 * n2.x - d2 * n1.x) / u.z, 0.0);
        break;
    }
    l0 = p;
    l1 = p + u;
    return 2;
}

// Works in plan: returns 0, 1 with i0, or 2 with the shared stretch in i0 and i1. The height of a
// crossing comes from the first segment, the heights of an overlap from the second.
int CKvSpaceMathNew::Test_Insertsect_Seg_And_Seg_2D(const CKvPoint3d& p0, const CKvPoint3d& p1, const CKvPoint3d& q0,
                                                    const CKvPoint3d& q1, CKvPoint3d& i0, CKvPoint3d& i1)
{
    const CGeoVector u = p1 - p0;
    const CGeoVector v = q1 - q0;
    const CGeoVector w = p0 - q0;
    const double den = Perp(u, v);
    if (std::fabs(den) >= kTol) {
        const double s = Perp(v, w) / den;
        if (s < 0.0 || s > 1.0)
            return 0;
        const double t = Perp(u, w) / den;
        if (t < 0.0 || t > 1.0)
            return 0;
        i0 = p0 + u * s;
        return 1;
    }
    // Parallel: they meet only on one line.
    if (std::fabs(Perp(u, w)) > kTol || std::fabs(Perp(v, w)) > kTol)
        return 0;
    // These dot products include height, so a tall vertical segment is not short here and needs
    // the plan check further down.
    const double du = u * u;
    const double dv = v * v;
    if (du <= kTol && dv <= kTol) {
        if (p0 == q0) {
            i0 = p0;
            return 1;
        }
        return 0;
    }
    if (du <= kTol) {
        // The range check alone is enough, as the products above have already put the point on the
        // other segment's line.
        if (Is_Point_In_Seg_2D(p0, q0, q1)) {
            i0 = p0;
            return 1;
        }
        return 0;
    }
    if (dv <= kTol) {
        if (Is_Point_In_Seg_2D(q0, p0, p1)) {
            i0 = q0;
            return 1;
        }
        return 0;
    }
    // A second segment standing vertically has no plan direction to measure along: it meets the first
    // at its plan point or not at all.
    if (IsPlanPoint(v)) {
        if (IsPlanPoint(u)) {
            if (CompDouble(p0.x, q0.x) == 0 && CompDouble(p0.y, q0.y) == 0) {
                i0 = p0;
                return 1;
            }
            return 0;
        }
        if (Is_Point_In_Seg_2D(q0, p0, p1)) {
            i0 = q0;
            return 1;
        }
        return 0;
    }
    // Collinear segments: the first segment's ends as parameters along the second.
    const CGeoVector w2 = p1 - q0;
    // Example: (2, 0)-(6, 0) against (0, 0)-(4, 0) gives 0.5 and 1.5, clamped to 0.5 and 1, so the
    // overlap runs from (2, 0) to (4, 0). An exactly vertical first segment gives two equal
    // parameters and ends in the one-point result.
    double t0 = 0.0, t1 = 0.0;
    if (std::fabs(v.x) > kTol) {
        t0 = w.x / v.x;
        t1 = w2.x / v.x;
    } else {
        t0 = w.y / v.y;
        t1 = w2.y / v.y;
    }
    if (t0 > t1)
        std::swap(t0, t1);
    if (t0 > 1.0 || t1 < 0.0)
        return 0;
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (std::fabs(t0 - t1) > kTol) {
        i0 = q0 + v * t0;
        i1 = q0 + v * t1;
        return 2;
    }
    i0 = q0 + v * t0;
    return 1;
}

// Checks the range along one axis, ends included and in either order; the caller must already know
// that the point is on the segment's line.
int CKvSpaceMathNew::Is_Point_In_Seg_2D(const CKvPoint3d& p, const CKvPoint3d& s0, const CKvPoint3d& s1)
{
    if (std::fabs(s0.x - s1.x) > kTol)
        return (s0.x <= p.x && p.x <= s1.x) || (s0.x >= p.x && p.x >= s1.x) ? 1 : 0;
    return (s0.y <= p.y && p.y <= s1.y) || (s0.y >= p.y && p.y >= s1.y) ? 1 : 0;
}

// Follows the segment pair test, but puts no limit on the position along the line. Code 2 means
// the segment runs along the line and leaves i unwritten.
int CKvSpaceMathNew::Test_Insertsect_Seg_And_Line_2D(const CKvPoint3d& p0, const CKvPoint3d& p1, const CKvPoint3d& l0,
                                                     const CKvPoint3d& l1, CKvPoint3d& i)
{
    const CGeoVector u = p1 - p0;
    const CGeoVector v = l1 - l0;
    const CGeoVector w = p0 - l0;
    const double den = Perp(u, v);
    if (std::fabs(den) >= kTol) {
        const double s = Perp(v, w) / den;
        if (s < 0.0 || s > 1.0)
            return 0;
        i = p0 + u * s;
        return 1;
    }
    if (std::fabs(Perp(u, w)) > kTol || std::fabs(Perp(v, w)) > kTol)
        return 0;
    const double du = u * u;
    const double dv = v * v;
    if (du <= kTol && dv <= kTol) {
        if (p0 == l0) {
            i = p0;
            return 1;
        }
        return 0;
    }
    if (du <= kTol) {
        i = p0;
        return 1;
    }
    if (dv <= kTol)
        return 0;
    // Two line points that differ only in height give no plan line.
    if (IsPlanPoint(v))
        return 0;
    return 2;
}

// Expects both segments on one line and does not check it. Of the four ends in order, the middle
// two bound the common part: 0 to 4 and 3 to 6 sort to 0, 3, 4, 6 and give 3 and 4.
int CKvSpaceMathNew::Test_Insertsect_Seg_And_Seg_SamePL_3D(const CKvPoint3d& a0, const CKvPoint3d& a1,
                                                           const CKvPoint3d& b0, const CKvPoint3d& b1, CKvPoint3d& i0,
                                                           CKvPoint3d& i1)
{
    // Without this exit, separate segments 0 to 1 and 3 to 4 would report the gap from 1 to 3 as
    // their common part.
    if (!CKvBox3d(a0, a1).IsOverlap(CKvBox3d(b0, b1)))
        return 0;
    // Sort the four ends along the axis on which the first segment runs farthest; equal keys keep order.
    const double ex = std::fabs(a0.x - a1.x), ey = std::fabs(a0.y - a1.y), ez = std::fabs(a0.z - a1.z);
    int axis = 2;
    if (ex >= ey && ex >= ez)
        axis = 0;
    else if (ey >= ez)
        axis = 1;
    CKvPoint3d pts[4] = {a0, a1, b0, b1};
    auto key = [axis](const CKvPoint3d& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    std::stable_sort(pts, pts + 4, [&key](const CKvPoint3d& l, const CKvPoint3d& r) { return key(l) < key(r); });
    i0 = pts[1];
    if (pts[1] == pts[2])
        return 1;
    i1 = pts[2];
    return 2;
}

int CKvSpaceMathNew::Test_Intersect_Seg_And_Seg_3D(const CKvPoint3d& p0, const CKvPoint3d& p1, const CKvPoint3d& q0,
                                                   const CKvPoint3d& q1, CKvPoint3d& i0, CKvPoint3d& i1)
{
    if (!CKvBox3d(p0, p1).IsOverlap(CKvBox3d(q0, q1)))
        return 0;
    // A segment of zero length is a point: it meets the other segment where it lies on it.
    if (p0 == p1 || q0 == q1) {
        const CKvPoint3d& pt = p0 == p1 ? p0 : q0;
        const CKvPoint3d& a = p0 == p1 ? q0 : p0;
        const CKvPoint3d& b = p0 == p1 ? q1 : p1;
        if (JH_TestPointIn_LineSection3D(pt.x, pt.y, pt.z, a.x, a.y, a.z, b.x, b.y, b.z) == 0)
            return 0;
        i0 = pt;
        return 1;
    }
    // The solution below reads a single component of the cross products, which would accept skew
    // lines, so they must be gone by here.
    if (!CKvSeg3d::IsSamePlane(CKvSeg3d(p0, p1), CKvSeg3d(q0, q1)))
        return 0;

    CGeoVector u = p1 - p0;
    CGeoVector t = q1 - q0;
    // Unit directions make s and r lengths, comparable with lenP and lenQ; zero-length segments,
    // which have no direction, have left above.
    u.Normalize();
    t.Normalize();
    const CGeoVector c1 = u ^ t;
    const CGeoVector w = q0 - p0;
    const CGeoVector c2 = w ^ t;
    const double lenP = p0.Distance(p1);
    const double lenQ = q0.Distance(q1);

    if (CompDouble(c1.Length(), 0.0) != 0) {
        // Crossing lines: solve along the first component of the cross product that is not zero.
        const double c1k[3] = {c1.x, c1.y, c1.z};
        const double c2k[3] = {c2.x, c2.y, c2.z};
        const CGeoVector wu = w ^ u;
        const double wuk[3] = {wu.x, wu.y, wu.z};
        // In one plane the three cross products are parallel, so each non-zero component of c1
        // gives the same ratio.
        int k = 0;
        while (k < 3 && CompDouble(c1k[k], 0.0) == 0)
            ++k;
        if (k == 3)
            return 0;
        const double s = c2k[k] / c1k[k];
        if (CompDouble(s, 0.0) == -1 || CompDouble(s, lenP) == 1)
            return 0;
        const double r = wuk[k] / c1k[k];
        if (CompDouble(r, 0.0) == -1 || CompDouble(r, lenQ) == 1)
            return 0;
        i0 = p0 + u * s;
        return 1;
    }
    // Parallel lines: distinct lines never meet (their boxes may still overlap).
    if (CompDouble(c2.Length(), 0.0) != 0)
        return 0;
    // a and b are where q0 and q1 fall along the first segment, as lengths from p0. With lenP 4
    // and values -1 and 3, the overlap is clamped to 0 and 3. Collinear segments lying apart are
    // left to the box test at the top.
    const double a = u * CGeoVector(q0 - p0);
    const double b = u * CGeoVector(q1 - p0);
    double lo = std::min(a, b);
    double hi = std::max(a, b);
    if (CompDouble(hi, 0.0) == 0) {
        i0 = p0;
        return 1;
    }
    if (CompDouble(lo, lenP) == 0) {
        i0 = p1;
        return 1;
    }
    if (lo <= 0.0)
        lo = 0.0;
    if (lenP <= hi)
        hi = lenP;
    i0 = p0 + u * lo;
    i1 = p0 + u * hi;
    return 2;
}
