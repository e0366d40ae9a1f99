/*
 * Cuts a counter-clockwise plan polygon into triangles by removing one corner at a time.
 * TriangulatePolygon2D keeps a shrinking copy of the polygon and asks IsPolyDiagonal2D whether the
 * chord between a corner's two neighbours is free. That test first has IsDirInCorner2D check the
 * chord's direction, then looks for edges in the way. IsSegCross2D stands apart from this path,
 * and no state is kept between calls.
 */
#include "meshwork/polygon_ear.h"

#include "meshwork/planar_functions.h"
#include "meshwork/planar_helpers.h"
#include "meshwork/tolerance.h"

#include <algorithm>

namespace TriMesh {

namespace {

// Zero maps to -1, so the product of two signs is 1 or -1 and never 0.
int SignOf(double v)
{
    return v > 0.0 ? 1 : -1;
}

double Cross(double px, double py, double qx, double qy)
{
    return px * qy - py * qx;
}

/// Interior angle at position i of the working polygon (positions wrap).
double CornerAngle(const std::vector<CKvPoint3d>& pts, size_t prev, size_t i, size_t next)
{
    return GetTwoSegAngle(pts[prev].x, pts[prev].y, pts[i].x, pts[i].y, pts[next].x, pts[next].y);
}

}  // namespace

bool IsSegCross2D(const CKvPoint3d& p1, const CKvPoint3d& p2, const CKvPoint3d& p3, const CKvPoint3d& p4)
{
    if (!IsBoxOverlap2D(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y),
                        std::min(p3.x, p4.x), std::min(p3.y, p4.y), std::max(p3.x, p4.x), std::max(p3.y, p4.y)))
        return false;
    // A touching end counts by side: against (0,0)-(2,0), a segment from (1,0) to (1,1) gives s1 =
    // -1, s2 = 1 and crosses, while one from (1,0) to (1,-1) gives -1 twice and does not.
    const int s1 = SignOf(GetCross2D(p1, p2, p3));
    const int s2 = SignOf(GetCross2D(p1, p2, p4));
    const int s3 = SignOf(GetCross2D(p3, p4, p1));
    const int s4 = SignOf(GetCross2D(p3, p4, p2));
    return s1 * s2 < 0 && s3 * s4 < 0;
}

bool IsDirInCorner2D(const CKvPoint3d& v, const CKvPoint3d& a, const CKvPoint3d& pprev, const CKvPoint3d& pnext)
{
    const double ux = a.x - v.x, uy = a.y - v.y;
    const double px = pprev.x - v.x, py = pprev.y - v.y;
    const double nx = pnext.x - v.x, ny = pnext.y - v.y;
    // With v at the origin, next (1,0) and prev (0,1), the direction (1,1) gives -1 and 1 and is
    // inside; (2,0) runs along an edge, gives 0 and is refused.
    if (Cross(nx, ny, px, py) > 0.0)  // convex corner: inside both half-planes
        return Cross(ux, uy, nx, ny) < 0.0 && Cross(ux, uy, px, py) > 0.0;
    // reflex or straight corner: inside either half-plane
    return Cross(ux, uy, nx, ny) < 0.0 || Cross(ux, uy, px, py) > 0.0;
}

bool IsPolyDiagonal2D(const std::vector<CKvPoint3d>& polygon, int i, int j)
{
    const int n = static_cast<int>(polygon.size());
    if (n <= 3 || i < 0 || j < 0 || i >= n || j >= n)
        return false;
    const CKvPoint3d& pi = polygon[static_cast<size_t>(i)];
    const CKvPoint3d& pj = polygon[static_cast<size_t>(j)];
    // This also rejects i == j and adjacent corners, whose direction has a zero cross product with
    // an edge.
    if (!IsDirInCorner2D(pi, pj, polygon[static_cast<size_t>((i + n - 1) % n)],
                         polygon[static_cast<size_t>((i + 1) % n)]))
        return false;
    for (int k = 0; k < n; ++k) {
        const int km = (k + n - 1) % n;
        // Edges ending at i or j touch the chord by construction and would reject every diagonal.
        if (k == i || k == j || km == i || km == j)
            continue;
        const CKvPoint3d& a = polygon[static_cast<size_t>(k)];
        const CKvPoint3d& b = polygon[static_cast<size_t>(km)];
        double x = 0.0, y = 0.0;
        if (JH_GetInterPoint_LineSection(pi.x, pi.y, pj.x, pj.y, a.x, a.y, b.x, b.y, &x, &y, meshwork::kTol) != 0)
            return false;
    }
    return true;
}

bool TriangulatePolygon2D(const std::vector<CKvPoint3d>& polygon, std::vector<std::array<int, 3>>& triples)
{
    const size_t n = polygon.size();
    triples.clear();
    if (n <= 2)
        return false;
    if (n == 3) {
        triples.push_back({0, 1, 2});
        return true;
    }
    std::vector<int> remain(n);
    std::vector<CKvPoint3d> work(polygon);
    std::vector<double> angle(n);
    for (size_t i = 0; i < n; ++i) {
        remain[i] = static_cast<int>(i);
        angle[i] = CornerAngle(work, (i + n - 1) % n, i, (i + 1) % n);
    }
    for (;;) {
        const size_t m = remain.size();
        if (m == 3) {
            triples.push_back({remain[0], remain[1], remain[2]});
            return true;
        }
        // Above any angle up to 2 pi, so the first usable corner always replaces it.
        double best = 10.0;
        size_t ear = m;
        for (size_t i = 0; i < m; ++i) {
            const size_t prev = (i + m - 1) % m, next = (i + 1) % m;
            if (angle[i] < best && IsPolyDiagonal2D(work, static_cast<int>(prev), static_cast<int>(next))) {
                ear = i;
                best = angle[i];
            }
        }
        if (ear == m)
            return false;
        const size_t pm = (ear + m - 1) % m, pk = (ear + 1) % m;
        triples.push_back({remain[pm], remain[ear], remain[pk]});
        // Only the ear's two neighbours get a new angle. Both are computed before the erases,
        // while pm, pk and m still match the arrays; remain, angle and work must then lose the
        // same position.
        angle[pm] = CornerAngle(work, (pm + m - 1) % m, pm, pk);
        angle[pk] = CornerAngle(work, pm, pk, (pk + 1) % m);
        remain.erase(remain.begin() + static_cast<std::ptrdiff_t>(ear));
        angle.erase(angle.begin() + static_cast<std::ptrdiff_t>(ear));
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(ear));
    }
}

}  // namespace TriMesh
