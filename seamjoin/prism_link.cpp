// Three-borehole linking: the entry point, the root of the tree and the split that decides, node by node,
// how a region is divided (at codes common to all three boreholes, or by the named or unnamed split), plus
// the working state and boundary helpers every part of the engine shares.

#include "seamjoin/prism_link.h"

#include <cmath>
#include <vector>

#include "meshwork/planar_functions.h"
#include "meshwork/space_math_new.h"
#include "seamjoin/layer_code.h"
#include "seamjoin/prism_engine.h"

using DataType::_sLinkRegionPrism;
using DataType::_sZK;
using TriMesh::CKvPoint3d;

DataType::_sZK g_zkPrism[3];
double g_dPrismEdge[3] = {0.0, 0.0, 0.0};

namespace prism_detail {

int LayerCount(int borehole)
{
    return static_cast<int>(g_zkPrism[borehole].vecDC.size());
}

double LevelAt(int borehole, int boundary)
{
    const _sZK& zk = g_zkPrism[borehole];
    if (zk.vecDC.empty() || boundary < 0)
        return zk.dLevel;
    if (boundary < LayerCount(borehole))
        return zk.vecDC[static_cast<size_t>(boundary)].dTop;
    return zk.vecDC.back().dBottom;
}

const CString& CodeOf(int borehole, int layer)
{
    return g_zkPrism[borehole].vecDC[static_cast<size_t>(layer)].strBH;
}

int* RangeOf(_sLinkRegionPrism& node, int borehole)
{
    return borehole == 0 ? node.nRange1 : (borehole == 1 ? node.nRange2 : node.nRange3);
}

const int* RangeOf(const _sLinkRegionPrism& node, int borehole)
{
    return borehole == 0 ? node.nRange1 : (borehole == 1 ? node.nRange2 : node.nRange3);
}

bool RangeHasLayers(const _sLinkRegionPrism& node, int borehole)
{
    const int* range = RangeOf(node, borehole);
    return range[0] >= 0 && range[0] < range[1];
}

void SetCornersFromRanges(_sLinkRegionPrism& node, const _sLinkRegionPrism& region)
{
    for (int i = 0; i < 3; ++i) {
        const int* range = RangeOf(node, i);
        node.ptTop[i] = CKvPoint3d(region.ptTop[i].x, region.ptTop[i].y, LevelAt(i, range[0]));
        node.ptBottom[i] = CKvPoint3d(region.ptBottom[i].x, region.ptBottom[i].y, LevelAt(i, range[1]));
    }
}

int CompareDCCode(const CString& a, const CString& b)
{
    int na[3], nb[3];
    seamjoin::ReadCodeNumbers(a, na);
    seamjoin::ReadCodeNumbers(b, nb);
    for (int k = 0; k < 3; ++k) {
        if (na[k] != nb[k])
            return na[k] > nb[k] ? 1 : -1;
    }
    return 0;
}

bool IsParentDC(const CString& a, const CString& b)
{
    int na[3], nb[3];
    seamjoin::ReadCodeNumbers(a, na);
    seamjoin::ReadCodeNumbers(b, nb);
    if (na[0] != nb[0])
        return false;
    if (na[1] == 0 && nb[1] != 0)
        return true;
    return na[1] == 0 && nb[1] == 0 && na[2] == 0 && nb[2] != 0;
}

bool IsLinkCrossed(const int a[3], const int b[3])
{
    int signs[3];
    int nonZero = 0;
    for (int k = 0; k < 3; ++k) {
        signs[k] = (a[k] > b[k]) - (a[k] < b[k]);  // no subtraction: positions may be kNoPosition
        nonZero += signs[k] != 0 ? 1 : 0;
    }
    if (nonZero <= 1)
        return false;
    bool positive = false, negative = false;
    for (int s : signs) {
        positive = positive || s > 0;
        negative = negative || s < 0;
    }
    return positive && negative;
}

double PlaneDip(const double levels[3], TriMesh::CGeoVector& normal)
{
    TriMesh::CGeoVector p[3];
    for (int i = 0; i < 3; ++i) {
        p[i].x = g_zkPrism[i].dX;
        p[i].y = g_zkPrism[i].dY;
        p[i].z = levels[i];
    }
    CKvPoint3d onPlane;
    CKvSpaceMathNew::PlaneFromPoints(p[0], p[1], p[2], normal, onPlane);  // a failure leaves `normal` as it is
    double cosine = normal.z;
    if (cosine > 1.0)
        cosine = 1.0;
    if (cosine < -1.0)
        cosine = -1.0;
    return std::acos(cosine);
}

}  // namespace prism_detail

namespace {

using namespace prism_detail;

/// Splits deeper than this stop: every split narrows a range, so a well-formed tree is far shallower; the
/// bound keeps malformed input from recursing without end.
int DepthLimit()
{
    return 4 * (LayerCount(0) + LayerCount(1) + LayerCount(2)) + 8;
}

void InitRootPrismRegion(_sLinkRegionPrism& node)
{
    node.nType = PRISM_REGION;
    node.bNamed = false;
    node.strBH = "";
    for (int i = 0; i < 3; ++i) {
        int* range = RangeOf(node, i);
        range[0] = 0;
        range[1] = LayerCount(i);
        const _sZK& zk = g_zkPrism[i];
        node.ptTop[i] = CKvPoint3d(zk.dX, zk.dY, zk.dLevel);
        // A borehole without layers ends at its collar.
        node.ptBottom[i] = CKvPoint3d(zk.dX, zk.dY, zk.vecDC.empty() ? zk.dLevel : zk.vecDC.back().dBottom);
    }
}

/// A node is a leaf when none of its boreholes has two consecutive layers of different codes. A node that
/// stands for no code (the root) must also hold one code across its boreholes: three boreholes of one layer
/// each but of different strata are still linked, not left as an empty leaf whose strata would be lost.
bool IsPrismRegionUniform(const _sLinkRegionPrism& node)
{
    const CString* shared = nullptr;
    for (int i = 0; i < 3; ++i) {
        const int* range = RangeOf(node, i);
        const int first = std::max(range[0], 0), end = std::min(range[1], LayerCount(i));
        for (int k = first; k + 1 < end; ++k) {
            if (!(CodeOf(i, k) == CodeOf(i, k + 1)))
                return false;
        }
        if (node.strBH.IsEmpty() && first < end) {
            if (shared != nullptr && !(*shared == CodeOf(i, first)))
                return false;
            shared = &CodeOf(i, first);
        }
    }
    return true;
}

bool HasCommonDCInPrism(const _sLinkRegionPrism& node)
{
    for (int b = 0; b < 3; ++b) {
        if (!RangeHasLayers(node, b))
            return false;
    }
    auto counts = [&](int b, int layer) { return !(node.bNamed && CodeOf(b, layer) == node.strBH); };
    const int* r0 = RangeOf(node, 0);
    const int* r1 = RangeOf(node, 1);
    const int* r2 = RangeOf(node, 2);
    for (int i = r0[0]; i < std::min(r0[1], LayerCount(0)); ++i) {
        if (!counts(0, i))
            continue;
        for (int j = r1[0]; j < std::min(r1[1], LayerCount(1)); ++j) {
            if (!counts(1, j) || !(CodeOf(0, i) == CodeOf(1, j)))
                continue;
            for (int k = r2[0]; k < std::min(r2[1], LayerCount(2)); ++k) {
                if (counts(2, k) && CodeOf(0, i) == CodeOf(2, k))
                    return true;
            }
        }
    }
    return false;
}

void SplitPrismRegionByDC(const _sLinkRegionPrism& node, std::vector<_sLinkRegionPrism>& children)
{
    if (node.bNamed)
        SplitNamedPrismRegion(node, children);
    else
        SplitUnnamedPrismRegion(node, children);
}

void SplitPrismRegionByCommonDC(const _sLinkRegionPrism& node, std::vector<_sLinkRegionPrism>& children)
{
    const size_t firstCommon = children.size();
    AddCommonDCRegions(node, children);
    if (children.size() == firstCommon)
        return;
    std::vector<_sLinkRegionPrism> gaps;
    GetGapRegions(node, children, firstCommon, gaps);
    for (const _sLinkRegionPrism& gap : gaps)
        SplitPrismRegionByDC(gap, children);
}

/// Divides one node (not its children).
void SplitOneRegion(_sLinkRegionPrism& node)
{
    if (IsPrismRegionUniform(node))
        return;
    std::vector<_sLinkRegionPrism> children;
    if (node.nType != PRISM_REGION || !HasCommonDCInPrism(node))
        SplitPrismRegionByDC(node, children);
    else
        SplitPrismRegionByCommonDC(node, children);
    for (_sLinkRegionPrism& child : children)
        node.vecChild.push_back(child);
}

/// Splits the node, then each of its children in order, each child's whole subtree before its next sibling
/// (an explicit stack in place of recursion).
void SplitPrismRegion(_sLinkRegionPrism& root)
{
    struct Frame {
        _sLinkRegionPrism* node;
        size_t next;
    };
    const int limit = DepthLimit();
    SplitOneRegion(root);
    std::vector<Frame> stack{Frame{&root, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.node->vecChild.size() || static_cast<int>(stack.size()) > limit) {
            stack.pop_back();
            continue;
        }
        _sLinkRegionPrism* child = &frame.node->vecChild[frame.next++];
        SplitOneRegion(*child);  // fills the child's own list only: the parent's list does not move
        stack.push_back(Frame{child, 0});
    }
}

}  // namespace

PrismCornerSource GetPrismCornerSource(const _sLinkRegionPrism& node, int corner)
{
    if (corner < 0 || corner > 3)
        return kCornerUnused;
    const bool present[3] = {RangeOf(node, 0)[0] != -1, RangeOf(node, 1)[0] != -1, RangeOf(node, 2)[0] != -1};
    switch (node.nType) {
    case PRISM_REGION:
    case PRISM_PAIR:
    case PRISM_SINGLE:
        return corner < 3 ? static_cast<PrismCornerSource>(corner) : kCornerUnused;
    case PRISM_LENS2: {
        static const PrismCornerSource rows[3][4] = {
            // third borehole absent: 2 (boreholes 0 and 1), 0 (1 and 2), 1 (2 and 0)
            {kCornerBorehole0, kCornerBorehole1, kCornerPinchEdge1, kCornerPinchEdge2},
            {kCornerPinchEdge0, kCornerBorehole1, kCornerBorehole2, kCornerPinchEdge2},
            {kCornerBorehole0, kCornerPinchEdge0, kCornerPinchEdge1, kCornerBorehole2},
        };
        if (present[0] && present[1] && !present[2])
            return rows[0][corner];
        if (!present[0] && present[1] && present[2])
            return rows[1][corner];
        if (present[0] && !present[1] && present[2])
            return rows[2][corner];
        return kCornerUnused;
    }
    case PRISM_LENS1: {
        static const PrismCornerSource rows[3][4] = {
            {kCornerBorehole0, kCornerPinchEdge0, kCornerPinchEdge2, kCornerUnused},
            {kCornerPinchEdge0, kCornerBorehole1, kCornerPinchEdge1, kCornerUnused},
            {kCornerPinchEdge1, kCornerBorehole2, kCornerPinchEdge2, kCornerUnused},
        };
        const int count = (present[0] ? 1 : 0) + (present[1] ? 1 : 0) + (present[2] ? 1 : 0);
        if (count != 1)
            return kCornerUnused;
        return rows[present[0] ? 0 : (present[1] ? 1 : 2)][corner];
    }
    default:
        return kCornerUnused;
    }
}

void LinkDcPrism(const _sZK& zk0, const _sZK& zk1, const _sZK& zk2, _sLinkRegionPrism& result)
{
    g_zkPrism[0] = zk0;
    g_zkPrism[1] = zk1;
    g_zkPrism[2] = zk2;
    for (int i = 0; i < 3; ++i) {
        const _sZK& a = g_zkPrism[i];
        const _sZK& b = g_zkPrism[(i + 1) % 3];
        g_dPrismEdge[i] = get_dist(a.dX, a.dY, b.dX, b.dY);
    }
    InitRootPrismRegion(result);
    // A borehole without layers takes no part in any correlation: the root stays a leaf.
    for (int i = 0; i < 3; ++i) {
        if (LayerCount(i) == 0)
            return;
    }
    SplitPrismRegion(result);
}
