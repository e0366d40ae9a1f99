// Borehole completion over the completed boreholes: one, two, a triangle of a Delaunay triangulation, an
// outline edge, or a line of boreholes.

#include "seamjoin/extend_zk.h"

#include <algorithm>

#include "meshwork/compare.h"
#include "meshwork/delaunay.h"
#include "meshwork/mesh_query.h"
#include "meshwork/polyline.h"
#include "meshwork/triangle.h"
#include "seamjoin/add_low_layers.h"
#include "seamjoin/build_zk_three.h"
#include "seamjoin/build_zk_two.h"

using DataType::_sZK;
using TriMesh::CKvPoint3d;

namespace {

const char* const kVirtualName = "zkVir";

// Only the name and plan position are set; the collar level stays 0 and the layer list stays empty
// until a builder receives the column.
_sZK VirtualAt(double x, double y)
{
    _sZK zk;
    zk.strName = kVirtualName;
    zk.dX = x;
    zk.dY = y;
    return zk;
}

// The level is fixed at 0, so boreholes with different collars lie in one plane for the
// triangulation and the nearest-point searches.
CKvPoint3d PlanPoint(const _sZK& zk)
{
    return CKvPoint3d(zk.dX, zk.dY, 0.0);
}

}  // namespace

bool ExtendZK::ExtendZkByZks(const std::vector<_sZK>& done, _sZK& target)
{
    // The first borehole has no predecessor to learn from; answering true lets the caller append
    // it, which gives the next call its first neighbour.
    if (done.empty())
        return true;
    // Every branch works on a copy, so a failure leaves the target exactly as it came.
    _sZK work(target);
    bool ok = false;
    if (done.size() == 1)
        ok = AddLowZKDiCeng(done[0], work);
    else if (done.size() == 2)
        ok = ExtendZkByTwoZks(done[0], done[1], work);
    else
        ok = ExtendZkByManyZks(done, work);
    // A step may succeed and still leave no layers; such a column is refused because accepted
    // boreholes become sources for later completions.
    if (!ok || work.vecDC.empty())
        return false;
    target = work;
    return true;
}

bool ExtendZK::ExtendFromTwoAt(const _sZK& zkA, const _sZK& zkB, double x, double y, _sZK& target)
{
    // The column is built at (x, y), which may lie away from the target; its layers are then
    // applied to the target without moving the target's own position.
    _sZK virtualZk = VirtualAt(x, y);
    if (!BuildZkByTwoZks(zkA, zkB, virtualZk))
        return false;
    return AddLowZKDiCeng(virtualZk, target);
}

bool ExtendZK::ExtendZkByTwoZks(const _sZK& zkA, const _sZK& zkB, _sZK& target)
{
    // With A at (0, 0), B at (10, 0) and the target at (4, 3), the column is built at (4, 0); a
    // target at (14, 3) gets it at B, since the nearest point stays on the segment.
    CKvPolyLine line;
    line.AddVertex(PlanPoint(zkA));
    line.AddVertex(PlanPoint(zkB));
    CKvPoint3d nearest;
    unsigned first = 0;
    unsigned second = 0;
    if (!line.GetNearPt2D(PlanPoint(target), nearest, first, second))
        return false;
    return ExtendFromTwoAt(zkA, zkB, nearest.x, nearest.y, target);
}

bool ExtendZK::ExtendZkByManyZks(const std::vector<_sZK>& done, _sZK& target)
{
    if (done.size() < 3)
        return false;
    TriMesh::CKvMeshData mesh;
    // The result is kept outside the block because the triangulator is destroyed at the block's
    // end, before the mesh is queried.
    bool triangulated = false;
    {
        TriMesh::CKvDelaunay delaunay(mesh);
        // A borehole within the triangulator's merge distance of an earlier one adds no vertex; triangle
        // corners are matched back to boreholes by their coordinates.
        for (const _sZK& zk : done)
            delaunay.AddVertex(PlanPoint(zk));
        triangulated = delaunay.Delaunay();
    }
    // Without triangles, as when the boreholes stand on one straight line, the nearest stretch of
    // that line supplies the two sources.
    if (triangulated)
        return ExtendZkInMesh(done, mesh, target);
    return ExtendZkAlongLine(done, target);
}

bool ExtendZK::ExtendZkInMesh(const std::vector<_sZK>& done, const TriMesh::CKvMeshData& mesh, _sZK& target)
{
    TriMesh::CKvMeshQuery query(mesh);
    CKvPolyLine outline;
    if (!query.GetOutline(outline))
        return false;
    const CKvPoint3d at = PlanPoint(target);
    int where = 0;
    if (!outline.HitTest(at, where))
        return false;

    // Only the answer 1 leads to the triangle search; a target with any other answer is completed
    // from the nearest outline edge.
    if (where == 1) {
        CKvTri3d tri;
        if (!query.FindTriIncludePt(at, tri))
            return false;
        // All three corners must match a borehole; one miss fails the completion, with no fallback
        // to the outline.
        _sZK corner[3];
        for (int k = 0; k < 3; ++k) {
            if (!FindZkAtXY(done, tri.m_pts[k].x, tri.m_pts[k].y, corner[k]))
                return false;
        }
        _sZK virtualZk = VirtualAt(target.dX, target.dY);
        if (!BuildZkByThreeZks(corner[0], corner[1], corner[2], virtualZk))
            return false;
        return AddLowZKDiCeng(virtualZk, target);
    }

    // Here the column stands on the outline, not at the target, so layers are interpolated between
    // two boreholes and not extended beyond them.
    CKvPoint3d nearest;
    unsigned first = 0;
    unsigned second = 0;
    if (!outline.GetNearPt2D(at, nearest, first, second))
        return false;
    CKvPoint3d ends[2];
    outline.GetVertex(first, ends[0]);
    outline.GetVertex(second, ends[1]);
    _sZK zkA;
    _sZK zkB;
    if (!FindZkAtXY(done, ends[0].x, ends[0].y, zkA) || !FindZkAtXY(done, ends[1].x, ends[1].y, zkB))
        return false;
    return ExtendFromTwoAt(zkA, zkB, nearest.x, nearest.y, target);
}

bool ExtendZK::ExtendZkAlongLine(const std::vector<_sZK>& done, _sZK& target)
{
    std::vector<_sZK> sorted(done);
    if (sorted.size() < 2)
        return false;
    // The axis comes from the signed differences of the first two boreholes, not from their magnitudes.
    if (CompDouble(sorted[0].dX - sorted[1].dX, sorted[0].dY - sorted[1].dY) < 0)
        std::stable_sort(sorted.begin(), sorted.end(), [](const _sZK& a, const _sZK& b) { return a.dY < b.dY; });
    else
        std::stable_sort(sorted.begin(), sorted.end(), [](const _sZK& a, const _sZK& b) { return a.dX < b.dX; });

    // Vertices follow the sorted order, so first and second name the ends of one stretch between
    // boreholes adjacent in that order.
    CKvPolyLine line;
    for (const _sZK& zk : sorted)
        line.AddVertex(PlanPoint(zk));
    CKvPoint3d nearest;
    unsigned first = 0;
    unsigned second = 0;
    if (!line.GetNearPt2D(PlanPoint(target), nearest, first, second))
        return false;
    CKvPoint3d ends[2];
    line.GetVertex(first, ends[0]);
    line.GetVertex(second, ends[1]);
    _sZK zkA;
    _sZK zkB;
    if (!FindZkAtXY(sorted, ends[0].x, ends[0].y, zkA) || !FindZkAtXY(sorted, ends[1].x, ends[1].y, zkB))
        return false;
    return ExtendFromTwoAt(zkA, zkB, nearest.x, nearest.y, target);
}

bool ExtendZK::FindZkAtXY(const std::vector<_sZK>& done, double x, double y, _sZK& out)
{
    // List order decides between boreholes at one position: the earliest wins, and out is
    // untouched when none matches.
    for (const _sZK& zk : done) {
        if (CompDouble(zk.dX, x) == 0 && CompDouble(zk.dY, y) == 0) {
            out = zk;
            return true;
        }
    }
    return false;
}
