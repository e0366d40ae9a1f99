/*
 * Computes plan measurements straight from coordinates and keeps no state between calls. The
 * intersection and point-on-segment tests reject by bounding box first, and do the finer
 * arithmetic only for input that survives. Tests against ends, edges and zero area work within a
 * tolerance instead of exactly. Polygon loops take the next corner modulo the size, which joins
 * the last corner to the first.
 */
#include "meshwork/planar_functions.h"

#include <cmath>

#include "meshwork/compare.h"
#include "meshwork/planar_helpers.h"
#include "meshwork/tolerance.h"

using meshwork::kTol;
using TriMesh::CKvPoint3d;

double get_dist(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

double get_dist(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

namespace {

// Plain absolute coincidence of two plan points (used for the shared-end test of segment intersection).
bool SamePlanPoint(double x1, double y1, double x2, double y2)
{
    return std::fabs(x1 - x2) < kTol && std::fabs(y1 - y2) < kTol;
}

}  // namespace

int JH_GetInterPoint_LineSection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4, double* px, double* py, double tol)
{
    // Shared ends win over every other test.
    if (SamePlanPoint(x1, y1, x3, y3) || SamePlanPoint(x1, y1, x4, y4)) {
        *px = x1;
        *py = y1;
        return 2;
    }
    if (SamePlanPoint(x2, y2, x4, y4) || SamePlanPoint(x2, y2, x3, y3)) {
        *px = x2;
        *py = y2;
        return 2;
    }
    // A segment of zero length has no direction to cross.
    if (SamePlanPoint(x1, y1, x2, y2) || SamePlanPoint(x3, y3, x4, y4))
        return 0;

    double minx1 = x1, miny1 = y1, maxx1 = x1, maxy1 = y1;
    ExtendBox2D(minx1, miny1, maxx1, maxy1, x2, y2);
    double minx2 = x3, miny2 = y3, maxx2 = x3, maxy2 = y3;
    ExtendBox2D(minx2, miny2, maxx2, maxy2, x4, y4);
    if (!IsBoxOverlap2D(minx1, miny1, maxx1, maxy1, minx2, miny2, maxx2, maxy2))
        return 0;

    // Carry P3 and P4 into the frame in which P1P2 runs along the positive x axis from 0 to len.
    const double len = get_dist(x1, y1, x2, y2);
    const double theta = GetSegAngle(x1, y1, x2, y2);
    // In this frame s runs along P1P2 and t is the signed distance from its line. Moving comes
    // before turning because RotatePt2D turns about the origin.
    double s3 = x3, t3 = y3, s4 = x4, t4 = y4;
    MovePt2D(s3, t3, x1, y1);
    RotatePt2D(s3, t3, theta);
    MovePt2D(s4, t4, x1, y1);
    RotatePt2D(s4, t4, theta);

    if ((t3 > tol && t4 > tol) || (t3 < -tol && t4 < -tol))
        return 0;
    double a = 0.0, b = 0.0, c = 0.0;
    if (!GetLineCoef2D(s3, t3, s4, t4, a, b, c) || std::fabs(b) < kTol)
        return 0;
    // The line is a*y = b*x + c, so it meets y = 0 at -c / b. With P1P2 from (0,0) to (4,0) and
    // P3P4 from (1,-1) to (3,1), b is 1, c is -2 and u is 2.
    const double u = -c / b;
    if (u < -tol || u > len + tol)
        return 0;

    // Undoes the change of frame in reverse order, turning first and then moving; MovePt2D
    // subtracts, hence the negated offsets.
    double hx = u, hy = 0.0;
    RotatePt2D(hx, hy, -theta);
    MovePt2D(hx, hy, -x1, -y1);
    *px = hx;
    *py = hy;
    return 1;
}

bool IsPtInSeg2D(double px, double py, double x1, double y1, double x2, double y2)
{
    if ((CompDouble(px, x1) == 0 && CompDouble(py, y1) == 0) || (CompDouble(px, x2) == 0 && CompDouble(py, y2) == 0))
        return true;
    const double minx = std::fmin(x1, x2), maxx = std::fmax(x1, x2);
    const double miny = std::fmin(y1, y2), maxy = std::fmax(y1, y2);
    if (CompDouble(px, maxx) == 1 || CompDouble(px, minx) == -1 || CompDouble(py, maxy) == 1 ||
        CompDouble(py, miny) == -1)
        return false;
    // The cross product is length times distance, so the offset allowed shrinks on longer
    // segments: 1e-6 at length 1, 1e-7 at length 10.
    return GetPtSide2D(px, py, x1, y1, x2, y2) == 0;
}

int IsPtInPolygon(const std::vector<CKvPoint3d>& polygon, const CKvPoint3d& pt)
{
    const size_t n = polygon.size();
    if (n < 3)
        return 0;
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const CKvPoint3d& a = polygon[i];
        const CKvPoint3d& b = polygon[(i + 1) % n];
        const int ca = CompDouble(a.y, pt.y);
        const int cb = CompDouble(b.y, pt.y);
        if (ca * cb > 0)
            continue;  // wholly above or below the ray
        // Handled apart because the division below needs a height difference. A point at an end of
        // the edge gives a zero product and is left to the neighbouring edges.
        if (CompDouble(a.y, b.y) == 0) {
            // A level edge at the point's height.
            if ((b.x - pt.x) * (a.x - pt.x) < 0.0)
                return -1;
            continue;
        }
        // Offset in x from the point to the edge at the point's height. For a (2,0), b (6,4) and
        // pt (1,1) it is 1 + 1 = 2.
        const double xd = a.x - pt.x - (b.x - a.x) * (a.y - pt.y) / (b.y - a.y);
        if (std::fabs(xd) < kTol)
            return -1;
        if (xd < 0.0)
            continue;
        // An end lying on the ray counts only when the edge's other end lies below it.
        if (CompDouble(pt.y, a.y) == 0 && CompDouble(b.y, pt.y) == 1)
            continue;
        if (CompDouble(pt.y, b.y) == 0 && CompDouble(a.y, pt.y) == 1)
            continue;
        // Where the boundary passes through the ray at a corner this flips once; a peak touching
        // the ray flips twice and a valley not at all, so parity holds.
        inside = !inside;
    }
    return inside ? 1 : 0;
}

double GetTwoSegAngle(double x1, double y1, double x0, double y0, double x2, double y2)
{
    double a1 = std::atan2(y1 - y0, x1 - x0);
    if (a1 < 0.0)
        a1 += meshwork::kTwoPi;
    double a2 = std::atan2(y2 - y0, x2 - x0);
    if (a2 < 0.0)
        a2 += meshwork::kTwoPi;
    double a = a1 - a2;
    // Directions at 0 and pi/2 differ by -pi/2, which becomes 3*pi/2.
    if (a < 0.0)
        a += meshwork::kTwoPi;
    return a;
}

bool CalRegionCenter(const std::vector<CKvPoint3d>& polygon, CKvPoint3d& centre)
{
    const size_t n = polygon.size();
    if (n < 3)
        return false;
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const CKvPoint3d& p = polygon[i];
        const CKvPoint3d& q = polygon[(i + 1) % n];
        const double e = p.x * q.y - q.x * p.y;
        s += e;
        sx += e * (p.x + q.x);
        sy += e * (p.y + q.y);
    }
    // Twice the area below the library's tolerance: the polygon is flat and has no centroid.
    if (CompDouble(s, 0.0) == 0)
        return false;
    // s is twice the signed area, so a clockwise polygon negates both parts of the quotient and
    // the sign cancels. For the square (0,0), (2,0), (2,2), (0,2), s is 8 and sx is 24, giving x =
    // 1.
    centre = CKvPoint3d(sx / (3.0 * s), sy / (3.0 * s), 0.0);
    return true;
}

double GetNearestPtToSeg2D(double x1, double y1, double x2, double y2, double px, double py, double& nx, double& ny)
{
    const double vx = x2 - x1, vy = y2 - y1;
    const double wx = px - x1, wy = py - y1;
    const double wv = wx * vx + wy * vy;
    const double vv = vx * vx + vy * vy;
    // A zero-length segment also ends up here, since wv is then 0, so the division by vv below is
    // never reached with zero.
    if (wv <= 0.0) {
        nx = x1;
        ny = y1;
    } else if (vv <= wv) {
        nx = x2;
        ny = y2;
    } else {
        const double t = wv / vv;
        nx = x1 + vx * t;
        ny = y1 + vy * t;
    }
    return get_dist(nx, ny, px, py);
}
