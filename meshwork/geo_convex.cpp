// Plan convex hull by Andrew's monotone chain, with the points ordered by y instead of x: the first chain
// climbs the right side from the lowest point to the highest, the second comes back down the left side
// over the points the first chain did not take. A turn of exactly zero is not popped, so points on a hull
// edge stay in the hull. Before the sort, the points lying well inside the polygon of the extreme points
// in eight directions are dropped (Akl and Toussaint): for scattered points that leaves a few per cent,
// and the sort no longer dominates. The filter is used only when it cannot change the result: equal
// points are merged only as neighbours in sort order, so when the candidates hold equal points the hull
// is taken over all points.

#include "meshwork/geo_convex.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "meshwork/tolerance.h"

using TriMesh::CKvPoint3d;

namespace {

/// Twice the signed plan area of a, b, c (positive counter-clockwise).
double PlanCross(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// True when some hull point lies off the line through the hull's first point and the hull point farthest
/// from it, by a cross product of at least 1e-6.
bool HasArea(const std::vector<CKvPoint3d>& hull)
{
    if (hull.size() < 3)
        return false;
    const CKvPoint3d& a = hull.front();
    size_t far = 1;
    double farDist = -1.0;
    for (size_t i = 1; i < hull.size(); ++i) {
        const double d = (hull[i].x - a.x) * (hull[i].x - a.x) + (hull[i].y - a.y) * (hull[i].y - a.y);
        if (d > farDist) {
            farDist = d;
            far = i;
        }
    }
    for (const CKvPoint3d& p : hull) {
        if (std::fabs(PlanCross(a, hull[far], p)) >= meshwork::kTol)
            return true;
    }
    return false;
}

/// Points farther than this inside the polygon of the extreme points are dropped before sorting. The
/// margin keeps every point that could compare equal (within 1e-6) to a hull point, so the reduction of
/// equal points sees the same neighbours as without the filter.
constexpr double kInteriorMargin = 1e-5;

/// Akl-Toussaint filter: the points not deep inside the octagon of the extreme points in the directions
/// -y, x - y, x, x + y, y, y - x, -x, -x - y (in this order they run counter-clockwise round the hull), in
/// their input order. None of the dropped points can be on the hull. When the octagon does not turn
/// counter-clockwise at every corner (a degenerate spread) nothing is dropped.
std::vector<CKvPoint3d> HullCandidates(const std::vector<CKvPoint3d>& points)
{
    constexpr int kDirs = 8;
    const double dir[kDirs][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const CKvPoint3d* ext[kDirs];
    double best[kDirs];
    for (int k = 0; k < kDirs; ++k) {
        ext[k] = &points[0];
        best[k] = dir[k][0] * points[0].x + dir[k][1] * points[0].y;
    }
    for (const CKvPoint3d& p : points) {
        for (int k = 0; k < kDirs; ++k) {
            const double v = dir[k][0] * p.x + dir[k][1] * p.y;
            if (v > best[k]) {
                best[k] = v;
                ext[k] = &p;
            }
        }
    }
    // The corners that are distinct points, and the edges between them.
    std::vector<const CKvPoint3d*> ring;
    for (int k = 0; k < kDirs; ++k) {
        if (ring.empty() || (ring.back()->x != ext[k]->x || ring.back()->y != ext[k]->y))
            ring.push_back(ext[k]);
    }
    while (ring.size() > 1 && ring.front()->x == ring.back()->x && ring.front()->y == ring.back()->y)
        ring.pop_back();
    if (ring.size() < 3)
        return points;
    const size_t m = ring.size();
    std::vector<double> ex(m), ey(m), len(m);
    for (size_t k = 0; k < m; ++k) {
        const CKvPoint3d& a = *ring[k];
        const CKvPoint3d& b = *ring[(k + 1) % m];
        ex[k] = b.x - a.x;
        ey[k] = b.y - a.y;
        len[k] = std::sqrt(ex[k] * ex[k] + ey[k] * ey[k]);
    }
    for (size_t k = 0; k < m; ++k) {
        const size_t n = (k + 1) % m;
        if (ex[k] * ey[n] - ey[k] * ex[n] <= 0.0)
            return points;
    }
    std::vector<CKvPoint3d> kept;
    kept.reserve(points.size() / 16 + 16);
    for (const CKvPoint3d& p : points) {
        bool inside = true;
        for (size_t k = 0; k < m && inside; ++k) {
            const CKvPoint3d& a = *ring[k];
            inside = ex[k] * (p.y - a.y) - ey[k] * (p.x - a.x) > kInteriorMargin * len[k];
        }
        if (!inside)
            kept.push_back(p);
    }
    return kept;
}

}  // namespace

int CKvGeoConvex::Multi(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c)
{
    return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x) < 0 ? 1 : 0;
}

bool CKvGeoConvex::ComparePt(const CKvPoint3d& p, const CKvPoint3d& q)
{
    return p.y < q.y || (p.y == q.y && p.x < q.x);
}

int CKvGeoConvex::Convex(const std::vector<CKvPoint3d>& points, std::vector<CKvPoint3d>& hull)
{
    if (points.size() < 2)
        return 0;
    // Sorts, then keeps the first of every run of equal neighbours; true when a run was reduced.
    const auto sortAndReduce = [](std::vector<CKvPoint3d>& pts) {
        std::stable_sort(pts.begin(), pts.end(), ComparePt);
        size_t n = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            if (n == 0 || !(pts[i] == pts[n - 1]))
                pts[n++] = pts[i];
        }
        const bool reduced = n < pts.size();
        pts.resize(n);
        return reduced;
    };
    std::vector<CKvPoint3d> pts = HullCandidates(points);
    // Equality is tested between neighbours in sort order, so a dropped point lying between two equal
    // candidates keeps both of them. When the filter dropped something and the candidates hold equal
    // neighbours, the reduction could differ from the one over all points: take all points then.
    const bool filtered = pts.size() < points.size();
    if (sortAndReduce(pts) && filtered) {
        pts = points;
        sortAndReduce(pts);
    }
    const size_t n = pts.size();
    if (n < 2)
        return 0;

    // Both chains together push at most n + 1 entries (the second ends on the first point again).
    std::vector<size_t> s(n + 1);
    std::vector<char> marked(n, 0);
    s[0] = 0;
    s[1] = 1;
    size_t t = 1;
    for (size_t j = 2; j < n; ++j) {
        while (t > 0 && Multi(pts[s[t - 1]], pts[s[t]], pts[j]))
            --t;
        s[++t] = j;
    }
    for (size_t k = 1; k <= t; ++k)
        marked[s[k]] = 1;
    marked[n - 1] = 1;
    for (size_t i = n; i-- > 0;) {
        if (marked[i])
            continue;
        while (t > 0 && Multi(pts[s[t - 1]], pts[s[t]], pts[i]))
            --t;
        s[++t] = i;
    }

    hull.clear();
    hull.reserve(t);
    for (size_t k = 0; k < t; ++k)
        hull.push_back(pts[s[k]]);
    return HasArea(hull) ? 1 : 0;
}
