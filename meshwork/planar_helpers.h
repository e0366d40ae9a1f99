#pragma once

// Internal plan predicates of the mesh library (not exported): cross products, sides, areas, angles,
// line coefficients and box overlap. They are inline because the triangulation and the queries call them
// in their inner loops; none allocates.

#include <cmath>

#include "meshwork/compare.h"
#include "meshwork/points.h"
#include "meshwork/tolerance.h"

/// (x2 - x1)(y3 - y1) - (x3 - x1)(y2 - y1): positive when P3 lies left of the direction P1->P2.
inline double GetCross2D(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
}

inline double GetCross2D(const TriMesh::CKvPoint3d& p1, const TriMesh::CKvPoint3d& p2, const TriMesh::CKvPoint3d& p3)
{
    return GetCross2D(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
}

/// Signed area of the triangle, positive when the corners run clockwise.
inline double GetTriArea2D(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return -0.5 * GetCross2D(x1, y1, x2, y2, x3, y3);
}

/// Signed shoelace area of the polygon of n corners (x values in xs, y values in ys), positive
/// counter-clockwise; 0 for n <= 0.
inline double GetPolyArea2D(int n, const double* xs, const double* ys)
{
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        sum += xs[i] * ys[j] - xs[j] * ys[i];
    }
    return 0.5 * sum;
}

/// Side of P against the directed line A->B: 1 left (cross at least 1e-6), -1 right, 0 on the line.
inline int GetPtSide2D(double px, double py, double ax, double ay, double bx, double by)
{
    const double c = GetCross2D(ax, ay, bx, by, px, py);
    if (c >= meshwork::kTol)
        return 1;
    if (c <= -meshwork::kTol)
        return -1;
    return 0;
}

inline int GetPtSide2D(const TriMesh::CKvPoint3d& p, const TriMesh::CKvPoint3d& a, const TriMesh::CKvPoint3d& b)
{
    return GetPtSide2D(p.x, p.y, a.x, a.y, b.x, b.y);
}

/// Distance of P from the line through A and B. When A and B coincide (CompDouble on x and y) there is
/// no line, and the distance to A is returned instead.
inline double GetPtLineDist2D(double px, double py, double ax, double ay, double bx, double by)
{
    if (CompDouble(ax, bx) == 0 && CompDouble(ay, by) == 0)
        return std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay));
    const double len = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    return std::fabs(GetCross2D(ax, ay, bx, by, px, py)) / len;
}

/// \brief Position of P against the triangle P1 P2 P3.
///
/// With oriented set, a clockwise or flat triangle is read as if it ran counter-clockwise; without it, a
/// clockwise triangle reports every inside point as outside.
/// \retval 1, 2, 3     outside across edge 1 (P1P2), 2 (P2P3) or 3 (P3P1), the first such edge
/// \retval 0           strictly inside
/// \retval -1, -2, -3  on edge 1, 2 or 3
/// \retval -4          at a corner (or no edge line qualifies on a flat triangle)
inline int GetPtTriPos2D(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3,
                         bool oriented)
{
    int s[3] = {GetPtSide2D(px, py, x1, y1, x2, y2), GetPtSide2D(px, py, x2, y2, x3, y3),
                GetPtSide2D(px, py, x3, y3, x1, y1)};
    if (oriented && GetTriArea2D(x1, y1, x2, y2, x3, y3) >= 0.0) {
        for (int& v : s)
            v = -v;
    }
    for (int i = 0; i < 3; ++i) {
        if (s[i] == -1)
            return i + 1;
    }
    const int zeros = (s[0] == 0) + (s[1] == 0) + (s[2] == 0);
    if (zeros == 0)
        return 0;
    if (zeros == 1) {
        for (int i = 0; i < 3; ++i) {
            if (s[i] == 0)
                return -(i + 1);
        }
    }
    // Two or three sides on a line: a corner, or the nearest edge line of a flat triangle.
    const double xs[3] = {x1, x2, x3};
    const double ys[3] = {y1, y2, y3};
    for (int i = 0; i < 3; ++i) {
        if (CompDouble(px, xs[i]) == 0 && CompDouble(py, ys[i]) == 0)
            return -4;
    }
    double dist[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        dist[i] = s[i] == 0 ? GetPtLineDist2D(px, py, xs[i], ys[i], xs[j], ys[j]) : -1.0;
    }
    for (int i = 0; i < 3; ++i) {
        const double o1 = dist[(i + 1) % 3];
        const double o2 = dist[(i + 2) % 3];
        if (dist[i] > 0.0 && dist[i] <= o1 && dist[i] <= o2)
            return -(i + 1);
    }
    return -4;
}

inline int GetPtTriPos2D(const TriMesh::CKvPoint3d& p, const TriMesh::CKvPoint3d& p1, const TriMesh::CKvPoint3d& p2,
                         const TriMesh::CKvPoint3d& p3, bool oriented)
{
    return GetPtTriPos2D(p.x, p.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, oriented);
}

/// Direction angle of P1->P2 in [0, 2*pi); pi/2 for two points with the same x (also when they coincide).
inline double GetSegAngle(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx == 0.0)
        return dy < 0.0 ? meshwork::kThreeHalfPi : meshwork::kHalfPi;
    const double a = std::atan(dy / dx);
    if (dx > 0.0)
        return dy >= 0.0 ? a : a + meshwork::kTwoPi;
    return a + meshwork::kPi;
}

/// x -= dx, y -= dy.
inline void MovePt2D(double& x, double& y, double dx, double dy)
{
    x -= dx;
    y -= dy;
}

/// Turns (x, y) clockwise by theta about the origin.
inline void RotatePt2D(double& x, double& y, double theta)
{
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double nx = x * c + y * s;
    const double ny = y * c - x * s;
    x = nx;
    y = ny;
}

/// \brief Coefficients of the line through P1 and P2 written A*y = B*x + C.
/// \retval false P1 and P2 coincide exactly: there is no line and A, B, C are untouched
inline bool GetLineCoef2D(double x1, double y1, double x2, double y2, double& a, double& b, double& c)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx == 0.0 && dy == 0.0)
        return false;
    if (std::fabs(dy) > std::fabs(dx)) {
        a = dx / dy;
        b = 1.0;
        c = y1 * dx / dy - x1;
    } else {
        a = 1.0;
        b = dy / dx;
        c = y1 - x1 * dy / dx;
    }
    return true;
}

/// Grows the box (minx, miny)-(maxx, maxy) to take in (x, y).
inline void ExtendBox2D(double& minx, double& miny, double& maxx, double& maxy, double x, double y)
{
    if (x < minx)
        minx = x;
    if (y < miny)
        miny = y;
    if (x > maxx)
        maxx = x;
    if (y > maxy)
        maxy = y;
}

/// \brief Overlap of the closed ranges [a, b] and [c, d] (a <= b, c <= d), ends compared with CompDouble.
///
/// Ranges that coincide, that share only an end or that touch within tolerance overlap: a quick rejection
/// built on this must never reject segments that cross or touch.
inline bool IsRangeOverlap(double a, double b, double c, double d)
{
    return CompDouble(c, b) <= 0 && CompDouble(a, d) <= 0;
}

/// Overlap of two plan boxes: both axis ranges overlap.
inline bool IsBoxOverlap2D(double minx1, double miny1, double maxx1, double maxy1, double minx2, double miny2,
                           double maxx2, double maxy2)
{
    return IsRangeOverlap(minx1, maxx1, minx2, maxx2) && IsRangeOverlap(miny1, maxy1, miny2, maxy2);
}
