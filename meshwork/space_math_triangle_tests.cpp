// Triangle tests of CKvSpaceMathNew: rays and lines, point position, planes, triangle pairs, vertical walls,
// segments and the point-to-triangle distance.

#include <cfloat>
#include <cmath>

#include "meshwork/compare.h"
#include "meshwork/plane3d.h"
#include "meshwork/space_math_new.h"
#include "meshwork/tolerance.h"

using meshwork::kTol;
using TriMesh::CGeoVector;
using TriMesh::CKvPoint3d;

namespace {

// Shared body of the ray and line forms; rayOnly rejects plane points behind the start.
int RayOrLineAndTriangle(const CKvPoint3d& p0, const CGeoVector& dir, const CKvPoint3d& v0, const CKvPoint3d& v1,
                         const CKvPoint3d& v2, CKvPoint3d& hit, bool rayOnly)
{
    const CGeoVector u = v1 - v0;
    const CGeoVector v = v2 - v0;
    // n is not a unit vector: its length is twice the triangle's area. Slivers and collinear
    // corners return -1 here, which also keeps den below from being zero.
    const CGeoVector n = u ^ v;
    if (n.Length2() < kTol)
        return -1;
    const CGeoVector w0 = p0 - v0;
    const double a = -(n * w0);
    const double b = n * dir;
    // b near zero means the direction runs parallel to the plane: 2 when the start lies in it, 0
    // when it does not, with hit unwritten.
    if (std::fabs(b) < kTol)
        return std::fabs(a) < kTol ? 2 : 0;
    const double r = a / b;
    if (rayOnly && r < 0.0)
        return 0;
    // The plane point is written before the inside test, so a miss may still leave it in hit.
    hit = p0 + dir * r;
    // Solves hit = v0 + u * s + v * t. With u (1, 0, 0), v (0, 1, 0) and hit at v0 + (0.25, 0.5,
    // 0), den is -1, s is 0.25 and t is 0.5, and their sum of 0.75 keeps the point inside.
    const double uu = u * u, uv = u * v, vv = v * v;
    const CGeoVector w = hit - v0;
    const double wu = w * u, wv = w * v;
    const double den = uv * uv - uu * vv;
    const double s = (uv * wv - vv * wu) / den;
    if (!(s > -meshwork::kBaryTol && CompDouble(s, 1.0) != 1))
        return 0;
    const double t = (uv * wu - uu * wv) / den;
    if (CompDouble(t, 0.0) == -1 || CompDouble(s + t, 1.0) == 1)
        return 0;
    return 1;
}

CGeoVector Unit(const CGeoVector& v)
{
    CGeoVector r = v;
    r.Normalize();
    return r;
}

// Side of P against the edge X->Y inside a triangle of unit normal n: 0 strictly between X and Y, -1 on
// the outer side, 1 otherwise (the inner side, or on the edge's line beyond an end).
int EdgeSide(const CKvPoint3d& x, const CKvPoint3d& y, const CKvPoint3d& p, const CGeoVector& n)
{
    const CGeoVector xy = Unit(y - x);
    const CGeoVector xp = Unit(p - x);
    if (xy == xp && Unit(x - y) == Unit(p - y))
        return 0;
    const CGeoVector c = Unit(xy ^ xp);
    // The corners must run counter-clockwise seen from the tip of n, or the signs flip. With X (0,
    // 0, 0), Y (4, 0, 0) and n (0, 0, 1), P (1, -1, 0) gives a cross product pointing down, hence
    // -1.
    return c * n < 0.0 ? -1 : 1;
}

double SegDist(const CKvPoint3d& p, const CKvPoint3d& a, const CKvPoint3d& b)
{
    return CKvSpaceMathNew::Get_Dist_Point_To_LineSection3D_Adv(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z);
}

}  // namespace

int CKvSpaceMathNew::Test_Intersect_Ray_And_Triangle_3D(const CKvPoint3d& p0, const CGeoVector& dir,
                                                        const CKvPoint3d& v0, const CKvPoint3d& v1,
                                                        const CKvPoint3d& v2, CKvPoint3d& i)
{
    return RayOrLineAndTriangle(p0, dir, v0, v1, v2, i, true);
}

// p1 serves only to give the direction: a hit beyond it still counts, since r has no upper limit.
int CKvSpaceMathNew::Test_Intersect_Ray_And_Triangle_3D(const CKvPoint3d& p0, const CKvPoint3d& p1,
                                                        const CKvPoint3d& v0, const CKvPoint3d& v1,
                                                        const CKvPoint3d& v2, CKvPoint3d& i)
{
    const CGeoVector dir = p1 - p0;
    return Test_Intersect_Ray_And_Triangle_3D(p0, dir, v0, v1, v2, i);
}

int CKvSpaceMathNew::Test_Intersect_Line_And_Triangle_3D(const CKvPoint3d& p0, const CGeoVector& dir,
                                                         const CKvPoint3d& v0, const CKvPoint3d& v1,
                                                         const CKvPoint3d& v2, CKvPoint3d& i)
{
    return RayOrLineAndTriangle(p0, dir, v0, v1, v2, i, false);
}

// The code tells where p lies: 0 inside, -1 to -3 on edge ab, bc or ca, -4 on a corner, 1 to 3
// outside that edge, 4 off the plane or without a plane. Zero or less therefore means inside or on
// the border, which is how the callers here read it.
int CKvSpaceMathNew::IsPtInTri3D(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c, CKvPoint3d p)
{
    // Corners go first because the edge test needs a direction from each corner to p, which a
    // coinciding point does not have.
    if (p == a || p == b || p == c)
        return -4;
    CGeoVector n;
    CKvPoint3d onPlane;
    if (!PlaneFromPoints(a, b, c, n, onPlane) || PointToPlane(p, a, n) != 0)
        return 4;

    const int sides[3] = {EdgeSide(a, b, p, n), EdgeSide(b, c, p, n), EdgeSide(c, a, p, n)};
    for (int k = 0; k < 3; ++k) {
        if (sides[k] == -1)
            return k + 1;
    }
    const int zeros = (sides[0] == 0) + (sides[1] == 0) + (sides[2] == 0);
    if (zeros == 0)
        return 0;
    if (zeros == 1) {
        for (int k = 0; k < 3; ++k) {
            if (sides[k] == 0)
                return -(k + 1);
        }
    }
    // On two or three edge lines at once (only near a corner or on a sliver): the nearest edge wins.
    const CKvPoint3d* ends[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    double dist[3];
    for (int k = 0; k < 3; ++k)
        dist[k] = sides[k] == 0 ? SegDist(p, *ends[k][0], *ends[k][1]) : DBL_MAX;
    if (dist[0] < dist[1] && dist[0] < dist[2])
        return -1;
    if (dist[1] < dist[0] && dist[1] < dist[2])
        return -2;
    return -3;
}

// Returns 0 for no contact, 1 when the whole triangle lies in the plane, and 2 with the cut in i0
// and i1. A touch at a single corner is also 2, with both points equal, so callers need no
// separate case for it. The choice of case rests on the side codes alone.
int CKvSpaceMathNew::Test_Intersect_Tri_And_Plane_3D(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c,
                                                     const CKvPoint3d& v, const CGeoVector& normal, CKvPoint3d& i0,
                                                     CKvPoint3d& i1)
{
    if (normal.Length() < kTol)
        return 0;
    const CKvPoint3d* pts[3] = {&a, &b, &c};
    const int side[3] = {PointToPlane(a, v, normal), PointToPlane(b, v, normal), PointToPlane(c, v, normal)};
    const int zeros = (side[0] == 0) + (side[1] == 0) + (side[2] == 0);
    // Cut of the edge from -> to with the plane; the result code is not needed, the sides decide.
    auto cut = [&](int from, int to, CKvPoint3d& out) {
        Test_Intersect_Seg_And_Plane_3D(*pts[from], *pts[to], v, normal, out);
    };

    if (zeros == 3)
        return 1;
    if (zeros == 2) {
        int first = -1, second = -1;
        for (int k = 0; k < 3; ++k) {
            if (side[k] != 0)
                continue;
            if (first < 0)
                first = k;
            else
                second = k;
        }
        i0 = *pts[first];
        i1 = *pts[second];
        return 2;
    }
    if (zeros == 1) {
        int z = 0;
        while (side[z] != 0)
            ++z;
        const int o1 = z == 0 ? 1 : 0;
        const int o2 = z == 2 ? 1 : 2;
        i0 = *pts[z];
        if (side[o1] == side[o2]) {
            i1 = *pts[z];
        } else {
            cut(o1, o2, i1);
        }
        return 2;
    }
    if (side[0] == side[1] && side[1] == side[2])
        return 0;
    // One corner alone on its side: cut the two edges running to it.
    int lone = 0;
    // No corner is on the plane here and the sides are not all equal, so just one differs. Sides
    // 1, 1, -1 make corner 2 the lone one, and the edges 0-2 and 1-2 are cut.
    if (side[1] != side[0] && side[1] != side[2])
        lone = 1;
    else if (side[2] != side[0] && side[2] != side[1])
        lone = 2;
    const int o1 = lone == 0 ? 1 : 0;
    const int o2 = lone == 2 ? 1 : 2;
    cut(o1, lone, i0);
    cut(o2, lone, i1);
    return 2;
}

// Cuts each triangle with the other's plane and intersects the two cuts. Returns -1 for a
// degenerate triangle, 0 for no contact, 1 for a shared plane and 2 for a contact in i0 and i1.
// Code 1 does not say whether the triangles overlap, as that is not examined.
int CKvSpaceMathNew::Test_Intersect_Tri_And_Tri_3D(const CKvPoint3d& a0, const CKvPoint3d& a1, const CKvPoint3d& a2,
                                                   const CKvPoint3d& b0, const CKvPoint3d& b1, const CKvPoint3d& b2,
                                                   CKvPoint3d& i0, CKvPoint3d& i1)
{
    // Collinear corners give no plane to cut with.
    if (CKvPoint3d::IsConllinear(a0, a1, a2) || CKvPoint3d::IsConllinear(b0, b1, b2))
        return -1;
    CGeoVector na, nb;
    CKvPoint3d va, vb;
    if (!PlaneFromPointsEx(a0, a1, a2, na, va) || !PlaneFromPointsEx(b0, b1, b2, nb, vb))
        return -1;
    CKvPoint3d l0, l1;
    const int planes = Test_Insersect_Plane_And_Plane_3D(va, na, vb, nb, l0, l1);
    if (planes == 0)
        return 0;
    if (planes == 1)
        return 1;

    CKvPoint3d a_cut0, a_cut1, b_cut0, b_cut1;
    int r = Test_Intersect_Tri_And_Plane_3D(a0, a1, a2, vb, nb, a_cut0, a_cut1);
    if (r != 2)
        return r;
    r = Test_Intersect_Tri_And_Plane_3D(b0, b1, b2, va, na, b_cut0, b_cut1);
    if (r != 2)
        return r;
    // Both cuts lie on the line of the two planes: their common part is the contact.
    r = Test_Insertsect_Seg_And_Seg_SamePL_3D(a_cut0, a_cut1, b_cut0, b_cut1, i0, i1);
    if (r == 0)
        return 0;
    if (r == 1)
        i1 = i0;
    return 2;
}

// Treats the map segment as a vertical wall, ignoring the heights of s0 and s1. The wall is two
// triangles split along the diagonal from s1Top to s0Bottom, each tested against the triangle. On
// success i0 is the end nearer to s0 in plan.
bool CKvSpaceMathNew::Test_Intersect_MapSeg_And_Tri_3D(const CKvPoint3d& t0, const CKvPoint3d& t1,
                                                       const CKvPoint3d& t2, const CKvPoint3d& s0,
                                                       const CKvPoint3d& s1, CKvPoint3d& i0, CKvPoint3d& i1)
{
    // The margin puts the wall's upper and lower edges clear of the triangle's height range, so
    // that they do not cut the contact short.
    const double zTop = std::fmax(t0.z, std::fmax(t1.z, t2.z)) + meshwork::kWallMargin;
    const double zBottom = std::fmin(t0.z, std::fmin(t1.z, t2.z)) - meshwork::kWallMargin;
    const CKvPoint3d s0Top(s0.x, s0.y, zTop), s1Top(s1.x, s1.y, zTop);
    const CKvPoint3d s0Bottom(s0.x, s0.y, zBottom), s1Bottom(s1.x, s1.y, zBottom);

    // A triangle that crosses the wall's diagonal is cut twice: A-M and M-B share M on the
    // diagonal, M is replaced and A-B remains.
    CKvPoint3d d0, d1, e0, e1;
    const bool first = Test_Intersect_Tri_And_Tri_3D(t0, t1, t2, s0Top, s1Top, s0Bottom, d0, d1) == 2;
    const bool second = Test_Intersect_Tri_And_Tri_3D(t0, t1, t2, s1Top, s1Bottom, s0Bottom, e0, e1) == 2;
    if (!first && !second)
        return false;
    if (!first) {
        d0 = e0;
        d1 = e1;
    } else if (second) {
        // The two wall triangles' cuts join at a shared end into one.
        if (d0 == e0)
            d0 = e1;
        else if (d0 == e1)
            d0 = e0;
        else if (d1 == e0)
            d1 = e1;
        else if (d1 == e1)
            d1 = e0;
        else
            return false;
    }
    if (CompDouble(std::fabs(d0.x - s0.x), std::fabs(d1.x - s0.x)) == 1 ||
        CompDouble(std::fabs(d0.y - s0.y), std::fabs(d1.y - s0.y)) == 1)
        std::swap(d0, d1);
    i0 = d0;
    i1 = d1;
    return true;
}

// Returns 0, 1 with i0, or 2 with i0 and i1. A segment in the triangle's plane is clipped against
// the edges; other segments can meet it in one point at most.
int CKvSpaceMathNew::Test_Intersect_Seg_And_Tri_3D(const CKvPoint3d& t0, const CKvPoint3d& t1, const CKvPoint3d& t2,
                                                   const CKvPoint3d& s0, const CKvPoint3d& s1, CKvPoint3d& i0,
                                                   CKvPoint3d& i1)
{
    // A triangle with collinear corners has no plane to meet.
    if (CKvPoint3d::IsConllinear(t0, t1, t2))
        return 0;
    const CKvPlane3d plane(t0, t1, t2);
    const int sA = plane.PointSide(s0);
    const int sB = plane.PointSide(s1);
    if (sA == sB && sA != 0)
        return 0;

    if (sA == 0 && sB == 0) {
        const int iA = IsPtInTri3D(t0, t1, t2, s0);
        const int iB = IsPtInTri3D(t0, t1, t2, s1);
        const CKvPoint3d* edges[3][2] = {{&t0, &t1}, {&t1, &t2}, {&t2, &t0}};
        if (iA <= 0 && iB <= 0) {
            i0 = s0;
            i1 = s1;
            return 2;
        }
        if (iA <= 0) {
            i0 = s0;
            // s0 may itself lie on an edge, so a hit equal to it is skipped while looking for
            // where the segment leaves. On an overlap with an edge, the end that is not s0 is
            // taken.
            for (auto& e : edges) {
                CKvPoint3d g, f;
                const int r = Test_Intersect_Seg_And_Seg_3D(*e[0], *e[1], s0, s1, g, f);
                if (r == 1 && !(g == s0)) {
                    i1 = g;
                    return 2;
                }
                if (r == 2) {
                    i1 = g == s0 ? f : g;
                    return 2;
                }
            }
            return 1;
        }
        if (iB <= 0) {
            for (auto& e : edges) {
                CKvPoint3d g, f;
                const int r = Test_Intersect_Seg_And_Seg_3D(*e[0], *e[1], s0, s1, g, f);
                if (r == 1 && !(g == s1)) {
                    i0 = g;
                    i1 = s1;
                    return 2;
                }
                if (r == 2) {
                    i0 = g == s1 ? f : g;
                    i1 = s1;
                    return 2;
                }
            }
            i0 = s1;
            return 1;
        }
        // Both ends outside: the segment enters and leaves through the edges, or touches one point.
        bool held = false;
        CKvPoint3d h;
        // A crossing at a corner is reported by two edges, hence the check against h. In the
        // triangle (0, 0), (4, 0), (0, 4) a segment from (-1, 1) to (5, 1) finds (3, 1) on the
        // second edge and (0, 1) on the third, so the points come in edge order, not along the
        // segment.
        for (auto& e : edges) {
            CKvPoint3d g, f;
            const int r = Test_Intersect_Seg_And_Seg_3D(*e[0], *e[1], s0, s1, g, f);
            if (r == 2) {
                i0 = g;
                i1 = f;
                return 2;
            }
            if (r == 1) {
                if (!held) {
                    h = g;
                    held = true;
                } else if (!(g == h)) {
                    i0 = h;
                    i1 = g;
                    return 2;
                }
            }
        }
        if (held) {
            i0 = h;
            return 1;
        }
        return 0;
    }

    // The segment crosses or touches the plane.
    CGeoVector n;
    double d = 0.0;
    CKvPoint3d x;
    // The order matters: x is set by the line test, which ignores the segment's ends, so x must
    // then be checked against the segment and the triangle.
    if (PlaneFromPoints(t0, t1, t2, n, d) && IntersectPlaneAndLine(n, d, s0, CGeoVector(s1 - s0), x) == 2 &&
        JH_TestPointIn_LineSection3D(x.x, x.y, x.z, s0.x, s0.y, s0.z, s1.x, s1.y, s1.z) &&
        IsPtInTri3D(t0, t1, t2, x) <= 0) {
        i0 = x;
        return 1;
    }
    return 0;
}

// Returns the squared distance, or -1 when the corners give no plane, so callers must check the
// sign before taking a root.
double CKvSpaceMathNew::CalDistPtToTri(const CKvPoint3d& p, const CKvPoint3d& a, const CKvPoint3d& b,
                                       const CKvPoint3d& c)
{
    CGeoVector n;
    CKvPoint3d v;
    if (!PlaneFromPoints(a, b, c, n, v))
        return -1.0;
    CKvPoint3d foot;
    Get_Dist_Point_To_Plane_3D(p, v, n, foot);
    const double r = p.Dist2(foot);
    if (IsPtInTri3D(a, b, c, foot) <= 0)
        return r;
    double m = SegDist(foot, a, b);
    const double mbc = SegDist(foot, b, c);
    if (mbc < m)
        m = mbc;
    const double mca = SegDist(foot, c, a);
    if (mca < m)
        m = mca;
    // The height over the plane and the offset within it are at right angles, so their squares
    // add. For corners (0, 0, 0), (4, 0, 0), (0, 4, 0) and p (1, -3, 4), r is 16, m is 3 and the
    // result is 25.
    return r + m * m;
}
