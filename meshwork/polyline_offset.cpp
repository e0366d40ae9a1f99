// Plan offsets of a polyline (constant or tapering to zero at its ends) and thinning by distance or angle.

#include "meshwork/polyline.h"

#include <algorithm>
#include <cmath>

#include "meshwork/planar_functions.h"
#include "meshwork/tolerance.h"

using TriMesh::CKvPoint3d;

namespace {

// kTwoPi completes the corner angle in CalPtByAnlge and kTwoPiFine folds the turn in Sample2D.
// They differ by about 4e-13, so exchanging them alters results in the last digits.
constexpr double kTwoPi = 6.28318530718;
constexpr double kHalfPi = 1.570796326795;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPiFine = 6.283185307179586;

// Stays squared so that Sample2D can compare it with the squared limit without a root.
double PlanLength2(const CKvPoint3d& a, const CKvPoint3d& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

}  // namespace

// Turns one edge of the corner counter-clockwise by half the angle on the wanted side, which gives
// the bisector, then moves the point along it. For the left side the outgoing edge is turned by
// theta / 2; for the right side the edge back to the previous point is turned by half of the
// remaining angle.
void CKvPolyLine::CalPtByAnlge(bool left, unsigned previous, unsigned index, unsigned next, double distance,
                               CKvPoint3d& out) const
{
    const CKvPoint3d& pp = m_pts[previous];
    const CKvPoint3d& p = m_pts[index];
    const CKvPoint3d& pn = m_pts[next];
    const double theta = GetTwoSegAngle(pp.x, pp.y, p.x, p.y, pn.x, pn.y);
    double dx, dy, g;
    if (left) {
        dx = pn.x - p.x;
        dy = pn.y - p.y;
        g = theta;
    } else {
        dx = pp.x - p.x;
        dy = pp.y - p.y;
        g = kTwoPi - theta;
    }
    const double half = g / 2;
    const double c = std::cos(half), s = std::sin(half);
    double bx = dx * c - dy * s;
    double by = dx * s + dy * c;
    // Rotation keeps length, so this is the plan length of the chosen edge. An edge shorter than
    // the tolerance is not normalised, which avoids dividing by zero for repeated points.
    const double len = std::sqrt(bx * bx + by * by);
    if (len >= meshwork::kTol) {
        bx /= len;
        by /= len;
    }
    // Moving by distance / sin(half) puts the point at the given distance from both edges. Coming
    // from (-1,0) through (0,0) to (0,1), a left offset of 1 has half = 45 degrees, moves 1.414
    // and lands on (-1,1). Sharper corners move farther: 10 degrees gives about 11.5 times the
    // distance.
    const double sine = half > kHalfPi ? std::sin(kPi - half) : std::sin(half);
    // A corner folded back on itself has no bisector length to divide by: it moves by the distance.
    const double corner = std::fabs(sine) < 1e-12 ? distance : distance / sine;
    out = CKvPoint3d(p.x + bx * corner, p.y + by * corner, p.z);
}

// Uses the direction of the first or last segment, so the polyline needs at least two points;
// GetTrimmedOffset checks this before calling.
void CKvPolyLine::CalPtByMove(bool left, bool atStart, double distance, CKvPoint3d& out) const
{
    const size_t n = m_pts.size();
    const CKvPoint3d& end = atStart ? m_pts[0] : m_pts[n - 1];
    double dx = atStart ? m_pts[1].x - m_pts[0].x : m_pts[n - 1].x - m_pts[n - 2].x;
    double dy = atStart ? m_pts[1].y - m_pts[0].y : m_pts[n - 1].y - m_pts[n - 2].y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len >= meshwork::kTol) {
        dx /= len;
        dy /= len;
    }
    // The left normal of (dx, dy) is (-dy, dx): for a segment from (0,0) to (2,0) and distance 1,
    // the start moves to (0,1) on the left and (0,-1) on the right.
    const double nx = left ? -dy : dy;
    const double ny = left ? dx : -dx;
    out = CKvPoint3d(end.x + nx * distance, end.y + ny * distance, end.z);
}

// Works in three passes: offset every point on its own, merge neighbours whose offset rays cross,
// then drop consecutive repeats. The result can therefore have fewer points than this polyline,
// and its indices need not match.
void CKvPolyLine::GetTrimmedOffset(bool left, const std::vector<double>& distances, CKvPolyLine& out) const
{
    const unsigned n = NumVerts();
    if (n < 2 || (m_bClosed && n < 3) || distances.size() != n)
        return;
    std::vector<CKvPoint3d> off(n);
    for (unsigned i = 1; i + 1 < n; ++i)
        CalPtByAnlge(left, i - 1, i, i + 1, distances[i], off[i]);
    // In a closed polyline the first and last points are corners too, with neighbours across the
    // closing segment; in an open one they have a single segment and move square to it.
    if (m_bClosed) {
        CalPtByAnlge(left, n - 1, 0, 1, distances[0], off[0]);
        CalPtByAnlge(left, n - 2, n - 1, 0, distances[n - 1], off[n - 1]);
    } else {
        CalPtByMove(left, true, distances[0], off[0]);
        CalPtByMove(left, false, distances[n - 1], off[n - 1]);
    }
    // Offset rays of neighbouring points that cross would make the offset loop back: merge their ends.
    for (unsigned b = 1; b < n; ++b) {
        const CKvPoint3d& p0 = m_pts[b - 1];
        const CKvPoint3d& p1 = m_pts[b];
        double x = 0.0, y = 0.0;
        if (JH_GetInterPoint_LineSection(p0.x, p0.y, off[b - 1].x, off[b - 1].y, p1.x, p1.y, off[b].x, off[b].y, &x,
                                         &y, meshwork::kTol) == 1) {
            // For the first pair the later offset wins; after that the earlier one does, so a
            // settled point is not moved again and a run of crossings collapses onto one point.
            if (b == 1)
                off[0] = off[1];
            else
                off[b] = off[b - 1];
        }
    }
    std::vector<CKvPoint3d> kept;
    kept.reserve(n);
    for (const CKvPoint3d& p : off) {
        if (kept.empty() || !(kept.back() == p))
            kept.push_back(p);
    }
    // Out is written only after the last read of the points, so it may be this same polyline.
    out.SetVertex(kept);
    out.SetClosed(m_bClosed);
}

bool CKvPolyLine::GetOffset2D(double distance, CKvPolyLine& out, bool left) const
{
    if (NumVerts() < 2)
        return false;
    GetTrimmedOffset(left, std::vector<double>(NumVerts(), distance), out);
    return true;
}

// Gives the taper code its split indices. From the start, a point exactly at the length is not
// counted: with points at 0, 1, 2 and 3 on an open line, length 1 gives 1 and length 1.5 gives 2.
unsigned CKvPolyLine::PtNumInLen(double length, bool fromStart) const
{
    const unsigned n = NumVerts();
    if (length <= 0.0 || n == 0)
        return 0;
    if (length >= GetLength())
        return n;
    double walked = 0.0;
    if (fromStart) {
        for (unsigned k = 0; k + 1 < n; ++k) {
            walked += m_pts[k].Distance(m_pts[k + 1]);
            if (length <= walked)
                return k + 1;
        }
        return n;
    }
    unsigned counted = 1;
    if (m_bClosed) {
        walked = m_pts[0].Distance(m_pts[n - 1]);
        if (length <= walked)
            return 1;
        counted = 2;
    }
    for (unsigned k = n - 1; k >= 1; --k) {
        walked += m_pts[k - 1].Distance(m_pts[k]);
        if (length <= walked)
            return counted;
        ++counted;
    }
    return n;
}

// Adds points where the tapers end, gives each point its own distance and leaves the geometry to
// GetTrimmedOffset. On an open line from (0,0) to (10,0) with taper 2 and distance 1 at both ends,
// the points become 0, 2, 8 and 10 and the distances 0, 1, 1 and 0.
bool CKvPolyLine::GetOffset2D(double taper, double distance, CKvPolyLine& out, bool left, bool taperStart,
                              bool taperEnd) const
{
    if (NumVerts() < 2)
        return false;
    const double whole = GetLength();
    taper = std::min(taper, whole / 2);
    // A taper of no length is no taper: the distance formulas below would divide by a zero length.
    if (!(taper > 0.0))
        taperStart = taperEnd = false;
    if (!taperStart && !taperEnd)
        return GetOffset2D(distance, out, left);

    // Taper points are inserted into a copy, so this polyline stays unchanged. They lie on
    // existing segments, so whole remains valid for the copy.
    CKvPolyLine q(*this);
    unsigned s = PtNumInLen(taper, true);
    unsigned e = PtNumInLen(taper, false);
    if (s + e > NumVerts())
        s = e = NumVerts() / 2;

    CKvPoint3d startPt;
    bool haveStart = false;
    if (taperStart && q.GetPoint(taper, startPt)) {
        haveStart = true;
        if (s < q.NumVerts() && startPt == q.m_pts[s]) {
            ++s;  // the taper ends exactly at a vertex: it joins the taper without a repeated point
        } else if (s == 0 || !(startPt == q.m_pts[s - 1])) {
            q.InsertVertex(s, startPt);
            ++s;
        }
    }
    bool endsMet = false;
    if (taperEnd) {
        CKvPoint3d endPt;
        if (q.GetPoint(whole - taper, endPt)) {
            // Counted from the back with the current size, because a start point inserted above
            // has shifted the indices at the end.
            const unsigned at = q.NumVerts() - e;
            const bool atVertex = at < q.NumVerts() && endPt == q.m_pts[at];
            endsMet = taperStart && haveStart && endPt == startPt;
            if (!atVertex && !endsMet) {
                // A taper starting exactly at the vertex before joins the taper without a repeated point.
                if (!(at > 0 && endPt == q.m_pts[at - 1]))
                    q.InsertVertex(at, endPt);
                ++e;
            }
        }
    }

    const unsigned n = q.NumVerts();
    // Sized after all insertions: GetTrimmedOffset does nothing when the number of distances
    // differs from the number of points.
    std::vector<double> dist(n, distance);
    if (taperStart && s > 0) {
        const double den = q.GetLength(s - 1);
        for (unsigned i = 0; i < s && i < n; ++i)
            dist[i] = den > 0.0 ? distance * q.GetLength(i) / den : distance;
    }
    if (taperEnd && e > 0 && e <= n) {
        // When the two tapers meet, the end taper runs from the shared middle point: its length is the taper.
        const double den = endsMet ? taper : whole - q.GetLength(n - e);
        for (unsigned i = n - e; i < n; ++i) {
            const double ratio = den > 0.0 ? (whole - q.GetLength(i)) / den : 1.0;
            // The middle point shared by both tapers keeps the full distance of the start taper.
            if (endsMet && i < s)
                continue;
            dist[i] = distance * std::min(ratio, 1.0);
        }
    }
    q.GetTrimmedOffset(left, dist, out);
    return true;
}

bool CKvPolyLine::Sample2D(double limit, CKvPolyLine& out, bool byDistance) const
{
    if (limit < 0.0 || NumVerts() < 3)
        return false;
    std::vector<CKvPoint3d> pts(m_pts);
    if (byDistance) {
        const double lim2 = limit * limit;
        size_t i = 0;
        while (pts.size() > 2 && i + 1 < pts.size()) {
            // The index stays put after a drop, so the next point is measured from the last kept
            // one. With limit 2.5, points at 0, 1, 2, 3 and 10 become 0, 3 and 10.
            if (lim2 > PlanLength2(pts[i], pts[i + 1])) {
                if (i + 2 == pts.size()) {
                    // Here i is the point before the end and at least 1, since more than two
                    // points remain, so the first point is never erased. Stepping back compares
                    // the new neighbour with the end again: 0, 3, 4 with limit 2.5 becomes 0, 4.
                    pts.erase(pts.end() - 2);  // the end point stays
                    if (i > 0)
                        --i;
                } else {
                    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                }
            } else {
                ++i;
            }
        }
    } else {
        size_t i = 1;
        while (pts.size() > 2 && i + 1 < pts.size()) {
            const double ux = pts[i].x - pts[i - 1].x, uy = pts[i].y - pts[i - 1].y;
            const double vx = pts[i + 1].x - pts[i].x, vy = pts[i + 1].y - pts[i].y;
            // Both directions are placed at the origin, so going straight on gives 0. The fold
            // below makes left and right turns equal: 3 pi / 2 becomes pi / 2.
            double turn = GetTwoSegAngle(ux, uy, 0.0, 0.0, vx, vy);
            if (turn > kPi)
                turn = kTwoPiFine - turn;
            // After a drop the index stays, and the next turn is taken from the previous kept
            // point to the point that moved into this position.
            if (turn > limit)
                pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    out.SetVertex(pts);
    return true;
}
