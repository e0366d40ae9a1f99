// Plan convex hull by Andrew's monotone chain, with the points ordered by y instead of x: the first chain
// climbs the right side from the lowest point to the highest, the second comes back down the left side
// over the points the first chain did not take. A turn of exactly zero is not popped, so points on a hull
// edge stay in the hull.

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
    std::vector<CKvPoint3d> pts(points);
    std::stable_sort(pts.begin(), pts.end(), ComparePt);
    // Keep the first of every run of equal neighbours.
    size_t n = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (n == 0 || !(pts[i] == pts[n - 1]))
            pts[n++] = pts[i];
    }
    pts.resize(n);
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
