// Plan polygon: the corner, convexity and orientation tests, the diagonal, point-in-polygon and
// circumcircle tests. Its triangulations are in geo_polygon_triangulate.cpp.

#include "meshwork/geo_polygon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>

#include "meshwork/seg2d.h"
#include "meshwork/tolerance.h"

using TriMesh::CKvPoint3d;

namespace {

/// Threshold of the corner and turn tests. Both sides compare with +1e-6, which is why a flat corner
/// counts as a clockwise turn.
constexpr double kTurnTol = 0.000001;

/// Turn at b between a and c: negative where the ring turns left.
double Turn(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c)
{
    // Worked example: a (0,0), b (1,0), c (1,1) give u = (1,0) and v = (0,1), so the result is 0*0
    // - 1*1 = -1, a left turn. The value is twice the signed area of the triangle a, b, c with the
    // sign flipped.
    const double ux = b.x - a.x, uy = b.y - a.y;
    const double vx = c.x - b.x, vy = c.y - b.y;
    return vx * uy - vy * ux;
}

}  // namespace

/// Points of polygons that share them through copies; freed with the group.
struct CKvGeoPolygon::SharedPoints
{
    // A set, because several copies hand in the same pointers when they let go; each point must be
    // deleted once only.
    std::unordered_set<CKvPoint3d*> points;
    ~SharedPoints()
    {
        for (CKvPoint3d* p : points)
            delete p;
    }
};

CKvGeoPolygon::CKvGeoPolygon() = default;

CKvGeoPolygon::CKvGeoPolygon(int n, const CKvPoint3d* points)
{
    // Tested before the cast below, where a negative count would turn into a huge size_t.
    if (n <= 0 || !points)
        return;
    m_vecVertex.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_vecVertex.push_back(new CKvPoint3d(points[i]));
}

CKvGeoPolygon::CKvGeoPolygon(int n, const float* x, const float* y, const float* z)
{
    if (n <= 0 || !x || !y || !z)
        return;
    m_vecVertex.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_vecVertex.push_back(new CKvPoint3d(static_cast<double>(x[i]), static_cast<double>(y[i]),
                                             static_cast<double>(z[i])));
}

CKvGeoPolygon::CKvGeoPolygon(int n, const double* x, const double* y, const double* z)
{
    if (n <= 0 || !x || !y || !z)
        return;
    m_vecVertex.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_vecVertex.push_back(new CKvPoint3d(x[i], y[i], z[i]));
}

// The new polygon starts with no points and no group, so the release inside the assignment has
// nothing to free.
CKvGeoPolygon::CKvGeoPolygon(const CKvGeoPolygon& other)
{
    *this = other;
}

CKvGeoPolygon& CKvGeoPolygon::operator=(const CKvGeoPolygon& other)
{
    if (this == &other)
        return *this;
    // Must come before the members are overwritten, or the old points would be lost. If both
    // polygons are already in one group, other's reference keeps that group and its points alive
    // through this call.
    ReleasePoints();
    // The source has to join the group as well, which the mutable member allows on a const object.
    // Without it, the source would delete the points outright on release while the copy still
    // refers to them.
    if (!other.m_pShared)
        other.m_pShared = std::make_shared<SharedPoints>();
    m_pShared = other.m_pShared;
    m_vecVertex = other.m_vecVertex;
    for (int k = 0; k < 3; ++k)
        m_vecTriangle[k] = other.m_vecTriangle[k];
    return *this;
}

CKvGeoPolygon::~CKvGeoPolygon()
{
    Clear();
}

void CKvGeoPolygon::ReleasePoints()
{
    if (m_pShared) {
        // Handing over deletes nothing yet: the group frees its set when the last member resets
        // its pointer. Points added to one copy after the sharing began go in here too, and so
        // live as long as the group.
        m_pShared->points.insert(m_vecVertex.begin(), m_vecVertex.end());
        m_pShared.reset();
    } else {
        for (CKvPoint3d* p : m_vecVertex)
            delete p;
    }
    m_vecVertex.clear();
}

void CKvGeoPolygon::ClearTriangles()
{
    for (auto& list : m_vecTriangle)
        list.clear();
}

// The new point enters this polygon's list only; existing copies keep their own lists and do not
// see it. Existing triangles are left as they are.
int CKvGeoPolygon::AddVertex(const CKvPoint3d& p)
{
    m_vecVertex.push_back(new CKvPoint3d(p));
    return static_cast<int>(m_vecVertex.size());
}

void CKvGeoPolygon::Clear()
{
    ReleasePoints();
    ClearTriangles();
}

double CKvGeoPolygon::Area() const
{
    const size_t n = m_vecVertex.size();
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const CKvPoint3d& a = *m_vecVertex[i];
        const CKvPoint3d& b = *m_vecVertex[(i + 1) % n];
        // For the unit square (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1, 0, and half their
        // sum is the area 1. Without vertices the loop does not run, so the modulo by n is never
        // reached.
        sum += a.x * b.y - b.x * a.y;
    }
    return sum * 0.5;
}

int CKvGeoPolygon::PreviousVertex(int i) const
{
    return i != 0 ? i - 1 : static_cast<int>(m_vecVertex.size()) - 1;
}

int CKvGeoPolygon::NextVertex(int i) const
{
    return i == static_cast<int>(m_vecVertex.size()) - 1 ? 0 : i + 1;
}

CKvGeoPolygon::GEOVERTEXTYPE CKvGeoPolygon::PolygonVertexType(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_vecVertex.size()) || !m_vecVertex[static_cast<size_t>(i)])
        return GEOVERTEX_UNKNOWN;
    // A temporary three-point ring with its own copies of the points, which its destructor frees.
    CKvGeoPolygon corner;
    corner.AddVertex(*m_vecVertex[static_cast<size_t>(PreviousVertex(i))]);
    corner.AddVertex(*m_vecVertex[static_cast<size_t>(i)]);
    corner.AddVertex(*m_vecVertex[static_cast<size_t>(NextVertex(i))]);
    const double area = corner.Area();
    // The sign is read as for a counter-clockwise ring. In a clockwise ring the outward corners
    // have negative area and therefore come out as concave.
    if (area < kTurnTol)
        return GEOVERTEX_CONCAVE;
    if (area > kTurnTol)
        return GEOVERTEX_CONVEX;
    return GEOVERTEX_UNKNOWN;
}

CKvGeoPolygon::GEOPOLYGONTYPE CKvGeoPolygon::PolygonType() const
{
    const int n = static_cast<int>(m_vecVertex.size());
    if (n < 3)
        return GEOPOLYGON_DEGENERATE;
    int flag = 0;
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        const double z = Turn(*m_vecVertex[static_cast<size_t>(PreviousVertex(i))],
                              *m_vecVertex[static_cast<size_t>(i)], *m_vecVertex[static_cast<size_t>(NextVertex(i))]);
        // The flag is set once, by the first turn off the threshold, and later turns are held
        // against it. In the ring (0,0), (4,0), (1,1), (0,4) the turn at (4,0) is -4 and sets -1;
        // the turn at (1,1) is 8, so the ring is concave.
        if (z > kTurnTol && flag == 0)
            flag = 1;
        if (z < kTurnTol && flag == 0)
            flag = -1;
        if ((flag == 1 && z < kTurnTol) || (flag == -1 && z > kTurnTol))
            return GEOPOLYGON_CONCAVE;
    }
    return GEOPOLYGON_CONVEX;
}

CKvGeoPolygon::GEOPOLYGONDIRECTION CKvGeoPolygon::PolygonDirection() const
{
    const int n = static_cast<int>(m_vecVertex.size());
    if (n == 0)
        return GEOPOLYGON_UNKNOWN;
    int vote = 0;
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        const double z = Turn(*m_vecVertex[static_cast<size_t>(PreviousVertex(i))],
                              *m_vecVertex[static_cast<size_t>(i)], *m_vecVertex[static_cast<size_t>(NextVertex(i))]);
        // The ring (0,0), (4,0), (1,1), (0,4) votes -1, +1, -1, -1, which sums to -2:
        // counter-clockwise despite its dent. Rings of one or two points have only flat turns and
        // also end up counter-clockwise.
        vote += z > kTurnTol ? 1 : -1;
    }
    if (vote < 0)
        return GEOPOLYGON_COUNTERCLOCKWISE;
    if (vote > 0)
        return GEOPOLYGON_CLOCKWISE;
    return GEOPOLYGON_UNKNOWN;
}

void CKvGeoPolygon::ReversePolygonDirection()
{
    // Only the pointers move. An index i stored in a triangle list now names the vertex that used
    // to be at n - 1 - i, so older triangles no longer fit the ring.
    std::reverse(m_vecVertex.begin(), m_vecVertex.end());
}

int CKvGeoPolygon::Diagonal(int a, int b) const
{
    const int n = static_cast<int>(m_vecVertex.size());
    if (a < 0 || a >= n || b < 0 || b >= n)
        return 0;
    const CKvSeg2d chord(*m_vecVertex[static_cast<size_t>(a)], *m_vecVertex[static_cast<size_t>(b)]);
    for (int i = 0; i < n; ++i) {
        const int j = NextVertex(i);
        // Edges that end at a or b touch the chord there anyway and would reject every diagonal.
        // In a four-point ring the chord 0-2 therefore has no edge left to test and is accepted.
        if (i == a || i == b || j == a || j == b)
            continue;
        const CKvSeg2d edge(*m_vecVertex[static_cast<size_t>(i)], *m_vecVertex[static_cast<size_t>(j)]);
        if (chord.IsIntersect(edge))
            return 0;
    }
    return 1;
}

int CKvGeoPolygon::IsPointIn(CKvPoint3d& p) const
{
    const size_t n = m_vecVertex.size();
    if (n < 3)
        return 0;
    // A plan test: the point and the edges (CKvSeg2d drops their z) are all taken at z = 0.
    const CKvPoint3d q(p.x, p.y, 0.0);
    const CKvSeg2d ray(q, CKvPoint3d(-DBL_MAX, q.y, 0.0));
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const CKvSeg2d edge(*m_vecVertex[i], *m_vecVertex[(i + 1) % n]);
        // Stands ahead of the horizontal skip and the crossing count, so a point on a horizontal
        // edge is found too and parity never decides a boundary point.
        if (edge.IsPtOnSeg(q))
            return 1;
        // A horizontal edge lies along the ray and has no single crossing; the edges next to it
        // settle the count through their end points.
        if (edge.IsHorizontal())
            continue;
        const CKvPoint3d& s = edge.m_ptStart;
        const CKvPoint3d& e = edge.m_ptEnd;
        // A vertex on the ray counts only for an edge that has it as the upper end. Where the ring
        // passes through going up or down, one of the two edges counts; at a peak both do, at a
        // dip neither, so parity stays right. The else branches keep such an edge from being
        // counted again as a plain crossing.
        if (ray.IsPtOnSeg(s)) {
            if (s.y > e.y)
                ++count;
        } else if (ray.IsPtOnSeg(e)) {
            if (e.y > s.y)
                ++count;
        } else if (edge.IsIntersect(ray)) {
            ++count;
        }
    }
    return count % 2 == 1 ? 1 : 0;
}

int CKvGeoPolygon::IsInCircle(CKvPoint3d p, CKvPoint3d a, CKvPoint3d b, CKvPoint3d c) const
{
    if (std::fabs(a.y - b.y) < kTurnTol && std::fabs(b.y - c.y) < kTurnTol)
        return 0;
    // Corners on any one line have parallel bisectors and no circle.
    if (std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) < meshwork::kTol)
        return 0;
    const double m1x = (a.x + b.x) / 2, m1y = (a.y + b.y) / 2;
    const double m2x = (b.x + c.x) / 2, m2y = (b.y + c.y) / 2;
    double cx, cy;
    // A horizontal side has a vertical bisector without a finite slope, so the centre's x is read
    // from its midpoint. The first test of the method ensures that b-c is not horizontal here, so
    // l has a usable divisor. For a (0,0), b (2,0), c (2,2) the centre is (1,1).
    if (std::fabs(b.y - a.y) < kTurnTol) {
        const double l = -(c.x - b.x) / (c.y - b.y);
        cx = m1x;
        cy = (cx - m2x) * l + m2y;
    } else if (std::fabs(c.y - b.y) < kTurnTol) {
        const double f = -(b.x - a.x) / (b.y - a.y);
        cx = m2x;
        cy = (cx - m1x) * f + m1y;
    } else {
        const double f = -(b.x - a.x) / (b.y - a.y);
        const double l = -(c.x - b.x) / (c.y - b.y);
        // Equates the two bisector lines, y = (x - m1x) * f + m1y and y = (x - m2x) * l + m2y, and
        // solves for x. The collinear test above rules out parallel bisectors, where f - l would
        // be 0. For a (0,0), b (1,1), c (0,2), f is -1 and l is 1, giving the centre (0,1).
        cx = (m1x * f - m2x * l + m2y - m1y) / (f - l);
        cy = (cx - m1x) * f + m1y;
    }
    const double dp = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy);
    const double db = (b.x - cx) * (b.x - cx) + (b.y - cy) * (b.y - cy);
    // Squared distances are enough for the comparison; b lies on the circle, so db is the squared
    // radius.
    return dp <= db ? 1 : 0;
}

int CKvGeoPolygon::IsInCircle_New(CKvPoint3d p, CKvPoint3d a, CKvPoint3d b, CKvPoint3d c) const
{
    const int r = CKvPoint3d::IsPtIn3PCircle(p.x, p.y, a.x, a.y, b.x, b.y, c.x, c.y);
    // Folds the result into 1 or 0, since Triangulate_Delauney compares it with 1 when it picks
    // the triangles to remove.
    return r == 0 || r == 1 ? 1 : 0;
}
