// Virtual borehole between two boreholes: the linked section cut by a vertical line.

#include "seamjoin/build_zk_two.h"

#include <algorithm>

#include "meshwork/compare.h"
#include "meshwork/planar_functions.h"
#include "seamjoin/link_dc.h"

using DataType::_sLinkRegion;
using DataType::_sZK;
using DataType::_sZKDC;
using TriMesh::CKvPoint3d;

namespace {

// Pinch-out regions also give their top edge.
const int kPinchOutRegion = 1;
// The vertical line reaches this far beyond the interpolated collar and bottom, so edges ending exactly at
// a borehole's collar or bottom are crossed inside it rather than at its end.
const double kLineOvershoot = 0.1;
// Distance (m, in the section's distance-elevation plane) of the crossing test; rounding only.
const double kCrossTolerance = 1e-6;

bool StandsAt(const _sZK& zk, double x, double y)
{
    return CompDouble(zk.dX, x) == 0 && CompDouble(zk.dY, y) == 0;
}

}  // namespace

void CollectRegionEdges(const _sLinkRegion& region, std::vector<RegionEdge>& edges)
{
    // Depth first with an explicit stack: a node's children give their edges when the node is visited.
    std::vector<const _sLinkRegion*> pending{&region};
    while (!pending.empty()) {
        const _sLinkRegion& node = *pending.back();
        pending.pop_back();
        for (const _sLinkRegion& child : node.vecChild) {
            edges.push_back(RegionEdge{child.strBH, {child.ptBottom[0], child.ptBottom[1]}});
            if (child.nType == kPinchOutRegion)
                edges.push_back(RegionEdge{node.strBH, {child.ptTop[0], child.ptTop[1]}});
        }
        for (size_t k = node.vecChild.size(); k > 0; --k)
            pending.push_back(&node.vecChild[k - 1]);
    }
}

bool CutRegionEdges(const _sLinkRegion& root, const CKvPoint3d& ptA, const CKvPoint3d vertical[2],
                    std::vector<_sZKDC>& layers)
{
    std::vector<RegionEdge> edges;
    CollectRegionEdges(root, edges);
    for (const RegionEdge& edge : edges) {
        const double s0 = get_dist(ptA.x, ptA.y, edge.pt[0].x, edge.pt[0].y);
        const double s1 = get_dist(ptA.x, ptA.y, edge.pt[1].x, edge.pt[1].y);
        double px = 0.0;
        double py = 0.0;
        if (JH_GetInterPoint_LineSection(s0, edge.pt[0].z, s1, edge.pt[1].z, vertical[0].x, vertical[0].y,
                                         vertical[1].x, vertical[1].y, &px, &py, kCrossTolerance)
            != 1)
            continue;
        _sZKDC layer;
        layer.strBH = edge.strBH;
        layer.dBottom = py;
        layers.push_back(layer);
    }
    return !layers.empty();
}

bool BuildZkByTwoZks(const _sZK& zkA, const _sZK& zkB, _sZK& zkV)
{
    if (zkA.vecDC.empty() || zkB.vecDC.empty())
        return false;
    if (StandsAt(zkA, zkV.dX, zkV.dY)) {
        zkV = zkA;
        return true;
    }
    if (StandsAt(zkB, zkV.dX, zkV.dY)) {
        zkV = zkB;
        return true;
    }
    const double distAB = get_dist(zkA.dX, zkA.dY, zkB.dX, zkB.dY);
    if (CompDouble(distAB, 0.0) == 0)
        return false;  // no section: A and B stand at one place and V elsewhere

    _sLinkRegion root;
    LinkDc(zkA, zkB, root);

    const double distAV = get_dist(zkA.dX, zkA.dY, zkV.dX, zkV.dY);
    const double t = distAV / distAB;
    const double collar = zkA.dLevel + t * (zkB.dLevel - zkA.dLevel);
    const double bottomA = zkA.vecDC.back().dBottom;
    const double bottom = bottomA + t * (zkB.vecDC.back().dBottom - bottomA);
    const CKvPoint3d vertical[2] = {CKvPoint3d(distAV, collar + kLineOvershoot, 0.0),
                                    CKvPoint3d(distAV, bottom - kLineOvershoot, 0.0)};
    const CKvPoint3d ptA(zkA.dX, zkA.dY, 0.0);
    if (!CutRegionEdges(root, ptA, vertical, zkV.vecDC))
        return false;

    std::stable_sort(zkV.vecDC.begin(), zkV.vecDC.end(),
                     [](const _sZKDC& a, const _sZKDC& b) { return a.dBottom > b.dBottom; });
    zkV.dLevel = collar;
    double top = collar;
    for (_sZKDC& layer : zkV.vecDC) {
        layer.dTop = top;
        layer.dThick = layer.dTop - layer.dBottom;
        top = layer.dBottom;
    }
    return true;
}
