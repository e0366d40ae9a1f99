/*
 * Stores an ordered point list with a closed flag and answers length, height, nearest-point and
 * crossing queries on it. Most queries walk the segments in order through SegStart and SegEnd,
 * where the index wraps so that the last segment of a closed polyline returns to point 0;
 * SegmentCount decides whether that segment is visited. Positions along the line are lengths
 * summed from point 0, so GetLength of a point and GetPoint are inverse walks. Where several
 * segments qualify equally, the earliest one decides.
 */
#include "meshwork/polyline.h"

#include <cmath>
#include <vector>

#include "meshwork/compare.h"
#include "meshwork/planar_functions.h"
#include "meshwork/planar_helpers.h"
#include "meshwork/space_math_new.h"

using TriMesh::CKvPoint3d;

namespace {

// Every nonzero result of the test counts as a hit. GetLength(point) and GetPtsInPtA_PtB both
// locate points through this, so they agree on what lies on a segment.
bool PointOnSegment3D(const CKvPoint3d& p, const CKvPoint3d& a, const CKvPoint3d& b)
{
    return CKvSpaceMathNew::JH_TestPointIn_LineSection3D(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z) != 0;
}

}  // namespace

CKvPolyLine& CKvPolyLine::operator=(const CKvPolyLine& other)
{
    if (this != &other) {
        m_pts = other.m_pts;
        m_bClosed = other.m_bClosed;
    }
    return *this;
}

void CKvPolyLine::Clear()
{
    m_pts.clear();
    m_bClosed = false;
}

void CKvPolyLine::InsertVertex(unsigned index, const CKvPoint3d& pt)
{
    // The append branch keeps the iterator arithmetic below within the vector for any index.
    if (index >= m_pts.size())
        m_pts.push_back(pt);
    else
        m_pts.insert(m_pts.begin() + index, pt);
}

void CKvPolyLine::DelVertex(unsigned index)
{
    if (index < m_pts.size())
        m_pts.erase(m_pts.begin() + index);
}

void CKvPolyLine::Offset(const CKvPoint3d& offset, bool add)
{
    for (CKvPoint3d& p : m_pts) {
        if (add)
            p += offset;
        else
            p -= offset;
    }
}

bool CKvPolyLine::GetVertex(unsigned index, CKvPoint3d& pt) const
{
    if (index >= m_pts.size())
        return false;
    pt = m_pts[index];
    return true;
}

unsigned CKvPolyLine::SegmentCount() const
{
    // The count is unsigned, so an empty open polyline must leave before n - 1 wraps to a huge
    // number. Four points give 3 segments open and 4 closed.
    const unsigned n = NumVerts();
    if (n == 0)
        return 0;
    return m_bClosed ? n : n - 1;
}

double CKvPolyLine::GetArea() const
{
    if (!m_bClosed || m_pts.empty())
        return 0.0;
    std::vector<double> xs(m_pts.size()), ys(m_pts.size());
    for (size_t i = 0; i < m_pts.size(); ++i) {
        xs[i] = m_pts[i].x;
        ys[i] = m_pts[i].y;
    }
    return GetPolyArea2D(static_cast<int>(m_pts.size()), xs.data(), ys.data());
}

double CKvPolyLine::GetLength() const
{
    if (m_pts.size() < 2)
        return 0.0;
    // A closed polyline of two points counts its segment there and back: (0,0,0) and (3,4,0) give
    // 10.
    double sum = 0.0;
    for (unsigned i = 0; i < SegmentCount(); ++i)
        sum += SegStart(i).Distance(SegEnd(i));
    return sum;
}

double CKvPolyLine::GetLength(unsigned n) const
{
    if (m_pts.empty() || n >= m_pts.size())
        return -1.0;
    // Indexes points directly instead of using SegmentCount, which keeps the closing segment out:
    // on a closed unit square GetLength(3) is 3 while GetLength() is 4. The check above keeps i +
    // 1 in range.
    double sum = 0.0;
    for (unsigned i = 0; i < n; ++i)
        sum += m_pts[i].Distance(m_pts[i + 1]);
    return sum;
}

double CKvPolyLine::GetLength(const CKvPoint3d& pt) const
{
    if (m_pts.size() < 2)
        return -1.0;
    double walked = 0.0;
    for (unsigned i = 0; i < SegmentCount(); ++i) {
        const CKvPoint3d& s = SegStart(i);
        const CKvPoint3d& e = SegEnd(i);
        // A vertex shared by two segments is found at the end of the earlier one, which gives the
        // same length. Point 0 of a closed polyline is found on segment 0 and gives 0, not the
        // whole length.
        if (PointOnSegment3D(pt, s, e))
            return walked + s.Distance(pt);
        walked += s.Distance(e);
    }
    return -1.0;
}

bool CKvPolyLine::GetPoint(double distance, CKvPoint3d& pt) const
{
    if (distance < 0.0 || m_pts.size() < 2)
        return false;
    double sum = 0.0;
    for (unsigned i = 0; i < SegmentCount(); ++i) {
        const CKvPoint3d& s = SegStart(i);
        const CKvPoint3d& e = SegEnd(i);
        const double len = s.Distance(e);
        sum += len;
        // With segments of length 3 and 4 and a distance of 5, the sum reaches 7 on the second;
        // the excess 2 / 4 moves the point back by half of that segment. Distance 0 moves back the
        // full first segment, to point 0.
        if (CompDouble(sum, distance) != -1) {
            // A segment of zero length reaching the distance has only its end to give.
            pt = len == 0.0 ? e : e - (e - s) * ((sum - distance) / len);
            return true;
        }
    }
    return false;
}

bool CKvPolyLine::HitTest(const CKvPoint3d& pt, int& result) const
{
    if (m_pts.size() < 3)
        return false;
    result = IsPtInPolygon(m_pts, pt);
    return true;
}

bool CKvPolyLine::GetZbyXY(double x, double y, double& z) const
{
    for (unsigned i = 0; i < SegmentCount(); ++i) {
        const CKvPoint3d& s = SegStart(i);
        const CKvPoint3d& e = SegEnd(i);
        if (!IsPtInSeg2D(x, y, s.x, s.y, e.x, e.y))
            continue;
        // The ends are tried before interpolating, so a point matching the start of a segment
        // whose ends coincide in plan takes its z without dividing by a zero extent.
        if (CompDouble(x, s.x) == 0 && CompDouble(y, s.y) == 0) {
            z = s.z;
        } else if (CompDouble(x, e.x) == 0 && CompDouble(y, e.y) == 0) {
            z = e.z;
        } else {
            // Dividing by the larger extent keeps steep and flat segments well-conditioned. From
            // (0,0,10) to (4,2,20), the point (1,0.5) gives t = 1 / 4 and z = 12.5.
            const double dx = std::fabs(s.x - e.x);
            const double dy = std::fabs(s.y - e.y);
            const double t = dx > dy ? std::fabs(s.x - x) / dx : std::fabs(s.y - y) / dy;
            z = s.z * (1.0 - t) + e.z * t;
        }
        return true;
    }
    return false;
}

bool CKvPolyLine::GetNearPt2D(const CKvPoint3d& pt, CKvPoint3d& nearest, unsigned& first, unsigned& second) const
{
    if (m_pts.size() < 2)
        return false;
    double best = 0.0, bestX = 0.0, bestY = 0.0;
    unsigned bestSeg = 0;
    for (unsigned i = 0; i < SegmentCount(); ++i) {
        const CKvPoint3d& s = SegStart(i);
        const CKvPoint3d& e = SegEnd(i);
        double nx = 0.0, ny = 0.0;
        const double d = GetNearestPtToSeg2D(s.x, s.y, e.x, e.y, pt.x, pt.y, nx, ny);
        // The first segment fills best unconditionally, so its initial 0 is never compared; the
        // strict test then keeps the earlier of equal distances.
        if (i == 0 || d < best) {
            best = d;
            bestX = nx;
            bestY = ny;
            bestSeg = i;
        }
        if (CompDouble(d, 0.0) == 0)
            break;
    }
    nearest.x = bestX;
    nearest.y = bestY;
    first = bestSeg;
    // Wraps for the closing segment: with 4 points, segment 3 gives second = 0.
    second = (bestSeg + 1) % NumVerts();
    return true;
}

bool CKvPolyLine::IntersectWithLine2D(const CKvPoint3d& l0, const CKvPoint3d& l1, CKvPoint3d& pt) const
{
    if (m_pts.size() < 2)
        return false;
    const double dirX = l1.x - l0.x;
    const double dirY = l1.y - l0.y;
    bool found = false;
    double best = 0.0;
    CKvPoint3d bestPt;
    for (unsigned i = 0; i < SegmentCount(); ++i) {
        CKvPoint3d hit;
        if (CKvSpaceMathNew::Test_Insertsect_Seg_And_Line_2D(SegStart(i), SegEnd(i), l0, l1, hit) != 1)
            continue;
        // The dot product is the hit's progress from l0 towards l1. A hit at l0 itself is skipped
        // too, and if l0 and l1 coincide in plan the product is 0 for every hit, so nothing is
        // found.
        if ((hit.x - l0.x) * dirX + (hit.y - l0.y) * dirY <= 0.0)
            continue;  // behind the line's start
        const double d2 = hit.Dist2(l0);
        if (!found || d2 < best) {
            found = true;
            best = d2;
            bestPt = hit;
        }
    }
    if (found)
        pt = bestPt;
    return found;
}

bool CKvPolyLine::GetPtsInPtA_PtB(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c,
                                  std::vector<CKvPoint3d>& pts) const
{
    const unsigned n = NumVerts();
    if (n < 3 || a == b || a == c || b == c || !m_bClosed)
        return false;
    pts.clear();

    // Arc positions of A, B and C and the segments holding A and B.
    const CKvPoint3d* targets[3] = {&a, &b, &c};
    // Each position grows by whole segment lengths until its point is found, then by the part up
    // to the point. The loop ends early once all three are placed.
    double pos[3] = {0.0, 0.0, 0.0};
    unsigned seg[3] = {0, 0, 0};
    bool found[3] = {false, false, false};
    for (unsigned i = 0; i < n && !(found[0] && found[1] && found[2]); ++i) {
        const CKvPoint3d& s = SegStart(i);
        const CKvPoint3d& e = SegEnd(i);
        const double len = s.Distance(e);
        for (int k = 0; k < 3; ++k) {
            if (found[k])
                continue;
            if (PointOnSegment3D(*targets[k], s, e)) {
                found[k] = true;
                seg[k] = i;
                pos[k] += s.Distance(*targets[k]);
            } else {
                pos[k] += len;
            }
        }
    }
    if (!(found[0] && found[1] && found[2]))
        return false;

    const double pa = pos[0], pb = pos[1], pc = pos[2];
    const unsigned ia = seg[0], ib = seg[1];
    // If C lies between A and B in list order, the arc stays within the list; otherwise it runs
    // through the closing segment. That choice and the order of A and B select one of the four
    // runs below.
    const bool cBetween = (pb < pc && pc < pa) || (pa < pc && pc < pb);
    // Appended runs start next to A, front-inserted runs start next to B: a first point that coincides
    // with that end is the end itself and is left out.
    auto append = [&](unsigned from, unsigned count) {
        for (unsigned k = 0; k < count; ++k) {
            const CKvPoint3d& p = m_pts[(from + k) % n];
            if (k == 0 && p == a)
                continue;
            pts.push_back(p);
        }
    };
    auto prepend = [&](unsigned from, unsigned count) {
        for (unsigned k = 0; k < count; ++k) {
            const CKvPoint3d& p = m_pts[(from + k) % n];
            if (k == 0 && p == b)
                continue;
            pts.insert(pts.begin(), p);
        }
    };
    // On a closed unit square with A at 0.5 and B at 2.5, C at 1.5 appends points 1 and 2. With C
    // at 3.5 the arc runs backwards: prepend takes 3, then 0, leaving 0, 3, which is the order
    // from A to B.
    if (cBetween) {
        if (pa < pb)
            append(ia + 1, ib - ia);
        else
            prepend(ib + 1, ia - ib);
    } else {
        if (pa < pb)
            prepend(ib + 1, n + ia - ib);
        else
            append(ia + 1, n + ib - ia);
    }
    return true;
}
