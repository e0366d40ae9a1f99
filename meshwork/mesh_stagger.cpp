// Fault offset of a stratum surface: the zone along the fault trace is cut out of the stratum and filled by
// two bands that join the stratum to the fault at the throw.

#include <algorithm>
#include <memory>

#include "meshwork/delaunay.h"
#include "meshwork/mesh_boolean.h"
#include "meshwork/mesh_query.h"
#include "meshwork/mesh_trans.h"

namespace TriMesh {

namespace {

// Texts of the fault offset (GBK in the built library).
const char* const kNoTrace = "\n获取岩层面和断层面交线失败!\n";
const char* const kManyTraces = "\n岩层面和断层面交线有多条!\n";
// The four texts with %s are filled by Format with the reason that GetMapOffsetPl gives back, so
// each must keep exactly one string placeholder.
const char* const kLeftThrow = "\n左侧断距范围线：%s\n";
const char* const kRightThrow = "\n右侧断距范围线：%s\n";
const char* const kLeftShift = "\n左侧错动范围线：%s\n";
const char* const kRightShift = "\n右侧错动范围线：%s\n";
const char* const kNoZone = "\n获取错动范围轮廓线失败!\n";
const char* const kNoBand = "\n错动面创建失败!\n";
const char* const kOffsetFailed = "获取失败!";
const char* const kWhollyOutside = "完全超出岩层范围!";
const char* const kPartlyOutside = "部分超出岩层范围!";

std::vector<CKvPoint3d> PointsOf(const CKvPolyLine& line)
{
    std::vector<CKvPoint3d> pts;
    line.OutputData(pts);
    return pts;
}

/// Hit test position of p against the outline; -2 when the test cannot be made.
int PositionIn(const CKvPolyLine& outline, const CKvPoint3d& p)
{
    // The callers read -1 as on the outline and 1 as inside; other values except -2 count as
    // outside.
    int pos = -2;
    if (!outline.HitTest(p, pos))
        return -2;
    return pos;
}

void AppendArc(std::vector<CKvPoint3d>& ring, const std::vector<CKvPoint3d>& arc)
{
    ring.insert(ring.end(), arc.begin(), arc.end());
}

}  // namespace

// The result is built in stages that depend on each other: trace, four range lines, removal of the
// zone, two bands, union. A false return comes with a message that names the failed stage; on
// success message is left as the caller passed it.
bool CKvMeshBoolean::StaggerMesh(CKvMeshData& stratum, CKvMeshData& fault, double throwDist, double width,
                                 double taper, CString& message, bool crossed)
{
    // Everything happens on a copy, so that a failure at any step leaves the stratum as it was.
    std::unique_ptr<CKvMeshData> work(stratum.Clone());
    if (!work || work->TriNum() == 0) {
        message = kNoTrace;
        return false;
    }

    // 1-2. The cut of the two surfaces, linked into one polyline.
    std::vector<CKvSeg3d> segs;
    IntersectWith(*work, fault, segs);
    if (segs.empty()) {
        message = kNoTrace;
        return false;
    }
    std::vector<CKvPolyLine> cuts;
    CKvSeg3d::LinkSeg(segs, cuts);
    if (cuts.size() != 1) {
        message = kManyTraces;
        return false;
    }

    // 3. The trace: the straight plan chord between the cut's ends, draped onto the stratum.
    CKvPolyLine thin;
    if (!cuts[0].Sample2D(0.5, thin, false))
        thin = cuts[0];  // too few points to thin
    CKvMeshQuery stratumQuery(*work);
    std::vector<CKvPolyLine> draped;
    CKvPoint3d first, last;
    // The short-circuit order matters: the two GetVertex calls fill first and last before
    // GetMapPolyline reads them. Points of the cut between its ends play no part from here on.
    if (thin.NumVerts() < 2 || !thin.GetVertex(0, first) || !thin.GetVertex(thin.NumVerts() - 1, last) ||
        !stratumQuery.GetMapPolyline(std::vector<CKvPoint3d>{first, last}, false, draped) || draped.empty() ||
        draped[0].NumVerts() < 2) {
        message = kNoTrace;  // the cut gives no trace to work along
        return false;
    }
    const CKvPolyLine trace = draped[0];

    // 4. Where the trace ends: on the stratum's outer boundary or inside it.
    CKvPolyLine outline;
    stratumQuery.GetOutline(outline);
    // The ends are read from the draped trace, not from the cut, because the range lines and the
    // ring are built around this trace.
    CKvPoint3d s, e;
    trace.GetVertex(0, s);
    trace.GetVertex(trace.NumVerts() - 1, e);
    // An end that lies on the boundary lets the zone run out through it; any other end, including
    // one whose test fails, is treated as lying inside the stratum, where the zone closes.
    const bool startOn = PositionIn(outline, s) == -1;
    const bool endOn = PositionIn(outline, e) == -1;

    // 5. The four range lines.
    CKvMeshQuery faultQuery(fault);
    // The throw is shared between the two sides. With throwDist 10 and width 30 the throw lines
    // are requested at distance 5 from the trace and the shift lines at distance 30.
    const double half = throwDist * 0.5;
    CKvPolyLine leftThrow, rightThrow, leftShift, rightShift;
    CString reason;
    // The throw lines are draped on the fault and the shift lines further down on the stratum, so
    // each band later spans from one surface to the other. The outline is the stratum's for all
    // four.
    if (!GetMapOffsetPl(faultQuery, outline, taper, half, trace, true, startOn, endOn, leftThrow, reason)) {
        message.Format(kLeftThrow, static_cast<const char*>(reason));
        return false;
    }
    if (!GetMapOffsetPl(faultQuery, outline, taper, half, trace, false, startOn, endOn, rightThrow, reason)) {
        message.Format(kRightThrow, static_cast<const char*>(reason));
        return false;
    }
    if (!GetMapOffsetPl(stratumQuery, outline, taper, width, trace, true, startOn, endOn, leftShift, reason)) {
        message.Format(kLeftShift, static_cast<const char*>(reason));
        return false;
    }
    if (!GetMapOffsetPl(stratumQuery, outline, taper, width, trace, false, startOn, endOn, rightShift, reason)) {
        message.Format(kRightShift, static_cast<const char*>(reason));
        return false;
    }

    // 6-7. The zone between the displacement lines is cut out.
    std::vector<CKvPoint3d> ring;
    if (!FormStaggerOutLine(outline, leftShift, rightShift, s, e, startOn, endOn, ring)) {
        message = kNoZone;
        return false;
    }
    // This has to follow the range lines: the shift lines are draped on triangles that are removed
    // here.
    CKvMeshTrans(*work).DigPolygon(ring, true);

    // 8-9. Two bands fill it and join the stratum.
    CKvMeshData band1, band2;
    // No interior points are added: the bands are triangulated from their boundary points alone.
    const std::vector<CKvPoint3d> inner;
    // Crossed swaps the throw lines between the bands. With left as negative, half 5 and width 30,
    // the plain bands cover -30 to -5 and 5 to 30, leaving a gap in plan; the crossed ones cover
    // -30 to 5 and -5 to 30 and overlap in plan.
    const bool ok = crossed ? FormMeshByPl(leftShift, rightThrow, inner, band1) &&
                                  FormMeshByPl(leftThrow, rightShift, inner, band2)
                            : FormMeshByPl(leftShift, leftThrow, inner, band1) &&
                                  FormMeshByPl(rightThrow, rightShift, inner, band2);
    if (!ok) {
        message = kNoBand;
        return false;
    }
    // The order matters: band1 must already hold band2 when it is joined to the copy, since only
    // the copy is output.
    UniteMesh(band2, band1);
    UniteMesh(band1, *work);
    // The finished copy replaces the stratum's contents (same triangles in the same order).
    std::vector<CKvTri3d> result;
    work->OutputData(result);
    stratum.InputData(result, true);
    return true;
}

// Offsets the trace in plan, fits the ends to the outline, then drapes the line on the query's
// mesh. Each step has its own reason text, and out is written only when all three succeed.
bool CKvMeshBoolean::GetMapOffsetPl(CKvMeshQuery& query, const CKvPolyLine& outline, const double& taper,
                                    const double& distance, const CKvPolyLine& trace, bool left, bool startOnOutline,
                                    bool endOnOutline, CKvPolyLine& out, CString& reason)
{
    CKvPolyLine offset;
    if (!trace.GetOffset2D(taper, distance, offset, left, !startOnOutline, !endOnOutline)) {
        reason = kOffsetFailed;
        return false;
    }
    if (!DealPlOfThrou(outline, offset, startOnOutline, endOnOutline)) {
        reason = kWhollyOutside;
        return false;
    }
    std::vector<CKvPolyLine> lines;
    // Exactly one piece is required: a line that is broken up by leaving the surface cannot bound
    // a band.
    if (!query.GetMapPolyline(PointsOf(offset), false, lines) || lines.size() != 1) {
        reason = kPartlyOutside;
        return false;
    }
    out = lines[0];
    return true;
}

// Only ends whose trace end is on the outline are adjusted. The others stay where the offset put
// them, inside the stratum.
bool CKvMeshBoolean::DealPlOfThrou(const CKvPolyLine& outline, CKvPolyLine& line, bool startOnOutline,
                                   bool endOnOutline)
{
    if (line.NumVerts() < 2 || outline.NumVerts() < 3)
        return false;
    if (startOnOutline && !DealPlStart(outline, line))
        return false;
    if (endOnOutline) {
        // DealPlStart works on the first vertex only, so the line is reversed for its end and then
        // turned back. FormStaggerOutLine relies on front() being at the trace's start.
        std::vector<CKvPoint3d> pts = PointsOf(line);
        std::reverse(pts.begin(), pts.end());
        line.SetVertex(pts);
        if (!DealPlStart(outline, line))
            return false;
        pts = PointsOf(line);
        std::reverse(pts.begin(), pts.end());
        line.SetVertex(pts);
    }
    return true;
}

// Makes the line begin on the outline: a start inside is extended backwards, a start outside is
// trimmed forwards. False means that a position test failed or that no vertex on or inside the
// outline was found.
bool CKvMeshBoolean::DealPlStart(const CKvPolyLine& outline, CKvPolyLine& line)
{
    CKvPoint3d p0;
    if (!line.GetVertex(0, p0))
        return false;
    const int pos = PositionIn(outline, p0);
    if (pos == -2)
        return false;
    if (pos == -1)
        return true;
    if (pos == 1) {
        CKvPoint3d p1, x;
        // The line is prolonged from p1 through p0 to the outline. When no crossing is found it
        // stays as it is, which still counts as success.
        if (line.GetVertex(1, p1) && outline.IntersectWithLine2D(p1, p0, x)) {
            // The crossing is computed in plan only, so it takes the height of the old start.
            x.z = p0.z;
            line.InsertVertex(0, x);
        }
        return true;
    }
    // Each turn drops one leading outside vertex, so the loop ends at the latest when no second
    // vertex is left. For vertices outside, outside, inside, the first turn drops v0, the second
    // drops v1 and inserts the crossing x of v1-v2, leaving x, v2.
    for (;;) {
        CKvPoint3d p1;
        if (!line.GetVertex(1, p1))
            return false;
        const int at = PositionIn(outline, p1);
        if (at == -2)
            return false;
        line.DelVertex(0);
        if (at == -1)
            return true;
        if (at == 1) {
            CKvPoint3d x;
            if (outline.IntersectWithLine2D(p0, p1, x)) {
                x.z = p0.z;
                line.InsertVertex(0, x);
            }
            return true;
        }
        p0 = p1;
    }
}

// Joins the two lines into one ring around the zone, running along one and back along the other.
// Where the trace ends on the outline, the gap between the lines is bridged by a stretch of
// outline; elsewhere they are taken to meet in a common point. ring is usable only after a true
// return.
bool CKvMeshBoolean::FormStaggerOutLine(const CKvPolyLine& outline, const CKvPolyLine& left, const CKvPolyLine& right,
                                        const CKvPoint3d& start, const CKvPoint3d& end, bool startOnOutline,
                                        bool endOnOutline, std::vector<CKvPoint3d>& ring)
{
    ring.clear();
    const std::vector<CKvPoint3d> l = PointsOf(left);
    const std::vector<CKvPoint3d> r = PointsOf(right);
    // Besides refusing useless input, this keeps the size() - 1 below from wrapping round.
    if (l.empty() || r.empty())
        return false;
    std::vector<CKvPoint3d> arc;
    if (!startOnOutline && !endOnOutline) {
        ring = l;
        // Both ends are common to the two lines, so r gives only its inner points, backwards: with
        // five points, r[3], r[2], r[1].
        for (size_t i = r.size() - 1; i-- > 1;)
            ring.push_back(r[i]);
        return true;
    }
    if (startOnOutline && !endOnOutline) {
        if (!outline.GetPtsInPtA_PtB(l.front(), r.front(), start, arc))
            return false;
        AppendArc(ring, arc);
        ring.insert(ring.end(), r.begin(), r.end());
        // Starts at the last but one point of l, because l's last point is the common end that r
        // has just added.
        for (size_t i = l.size() - 1; i-- > 0;)
            ring.push_back(l[i]);
        return true;
    }
    if (!startOnOutline && endOnOutline) {
        if (!outline.GetPtsInPtA_PtB(l.back(), r.back(), end, arc))
            return false;
        AppendArc(ring, arc);
        ring.insert(ring.end(), r.rbegin(), r.rend());
        // l's first point is skipped: it is the common start that the reversed r ends with.
        ring.insert(ring.end(), l.begin() + 1, l.end());
        return true;
    }
    // Both ends are open: the ring goes over the start arc, along r, over the end arc and back
    // along l, with no common point to leave out.
    if (!outline.GetPtsInPtA_PtB(l.front(), r.front(), start, arc))
        return false;
    AppendArc(ring, arc);
    ring.insert(ring.end(), r.begin(), r.end());
    if (!outline.GetPtsInPtA_PtB(r.back(), l.back(), end, arc))
        return false;
    AppendArc(ring, arc);
    ring.insert(ring.end(), l.rbegin(), l.rend());
    return true;
}

bool CKvMeshBoolean::FormMeshByPl(const CKvPolyLine& line1, const CKvPolyLine& line2,
                                  const std::vector<CKvPoint3d>& inner, CKvMeshData& mesh)
{
    // Three points per line are needed: a two-point line2 that shares both ends with line1 would
    // add nothing to the outline.
    if (line1.NumVerts() <= 2 || line2.NumVerts() <= 2)
        return false;
    const std::vector<CKvPoint3d> a = PointsOf(line1);
    const std::vector<CKvPoint3d> b = PointsOf(line2);
    std::vector<CKvPoint3d> band(a);
    size_t lo = 0, hi = b.size();
    // Shared ends must enter the outline once only. If a has 4 points and b has 5 with both ends
    // shared, lo is 1 and hi is 4, so b[3], b[2], b[1] follow a and the outline has 7 points.
    if (b.front() == a.front())
        lo = 1;
    if (b.back() == a.back())
        --hi;
    for (size_t i = hi; i-- > lo;)
        band.push_back(b[i]);
    CKvDelaunay tri(mesh);
    if (!tri.SetOutline(band))
        return false;
    for (const CKvPoint3d& p : inner)
        tri.AddVertex(p);
    return tri.Delaunay();
}

}  // namespace TriMesh
