// Split of a named prism region: the layers of the region's own code are set aside and every other code
// becomes a lens. A code found at two boreholes is a two-borehole lens thinning out inside the triangle
// between pinch points on the two edges that lead to the third borehole; a code found at one borehole only
// is a one-borehole lens pinched out on that borehole's two edges. Pinch points lie at 0.4 of the edge from
// the lens borehole, pulled back where the lens would cross the region's own boundary or an earlier lens;
// a two-borehole lens whose pinch line would pass through an earlier one is not made (its layers then
// become one-borehole lenses). Two-borehole lenses of one borehole pair that would pass through each other
// between the boreholes pinch out at common points; a two-borehole lens that would pass through an earlier
// one of another borehole pair pinches out nearer its own boreholes.

#include <algorithm>
#include <cmath>
#include <vector>

#include "meshwork/space_math_new.h"
#include "seamjoin/prism_engine.h"

namespace prism_detail {

namespace {

using DataType::_sLinkRegionPrism;
using Sequence = std::vector<PrismDCItem*>;
using TriMesh::CKvPoint3d;

/// Share of an edge's length at which a pinch point is placed.
constexpr double kPinchShare = 0.4;
/// A pinch segment that meets a boundary is cut back to this share of the way to the crossing.
constexpr double kPinchPullBack = 0.6;

struct LensPair {
    int layerA = 0, layerB = 0;
    double diff = 0.0;
    double thickness = 0.0;
    bool removed = false;
    int entryA = 0, entryB = 0;
};

double LayerThickness(int b, int layer)
{
    if (layer < 0 || layer >= LayerCount(b))
        return 0.0;
    const DataType::_sZKDC& dc = g_zkPrism[b].vecDC[static_cast<size_t>(layer)];
    return dc.dTop - dc.dBottom;
}

double LayerMiddle(int b, int layer)
{
    if (layer < 0 || layer >= LayerCount(b))
        return LevelAt(b, layer);
    const DataType::_sZKDC& dc = g_zkPrism[b].vecDC[static_cast<size_t>(layer)];
    return (dc.dTop + dc.dBottom) / 2.0;
}

void SetLensPairMeasure(LensPair& pair, int row)
{
    const int b = (row + 1) % 3;
    pair.diff = std::fabs(LayerMiddle(row, pair.layerA) - LayerMiddle(b, pair.layerB));
    pair.thickness = LayerThickness(row, pair.layerA) + LayerThickness(b, pair.layerB);
}

bool IsLensPairConflict(const LensPair& p, const LensPair& q)
{
    if (p.layerA == q.layerA || p.layerB == q.layerB)
        return true;
    return (p.layerA < q.layerA) != (p.layerB < q.layerB);
}

void BuildLensPairs(const Sequence& a, const Sequence& b, int row, std::vector<LensPair>& pairs)
{
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
            if (!(a[i]->strBH == b[j]->strBH))
                continue;
            LensPair pair;
            pair.layerA = a[i]->nTop;
            pair.layerB = b[j]->nTop;
            pair.entryA = static_cast<int>(i);
            pair.entryB = static_cast<int>(j);
            SetLensPairMeasure(pair, row);
            pairs.push_back(pair);
        }
    }
    for (size_t p = 0; p < pairs.size(); ++p) {
        if (pairs[p].removed)
            continue;
        for (size_t q = p + 1; q < pairs.size(); ++q) {
            if (pairs[q].removed || !IsLensPairConflict(pairs[p], pairs[q]))
                continue;
            if (!(pairs[p].diff < pairs[q].diff)) {
                pairs[p].removed = true;
                break;
            }
            pairs[q].removed = true;
        }
    }
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const LensPair& p) { return p.removed; }), pairs.end());
}

CKvPoint3d BoreholePoint(int b, double z)
{
    return CKvPoint3d(g_zkPrism[b].dX, g_zkPrism[b].dY, z);
}

int LensBorehole(int edge, bool atStart)
{
    return atStart ? edge : (edge + 1) % 3;
}

double SectionDistance(const CKvPoint3d& p, int edge, bool atStart)
{
    const DataType::_sZK& zk = g_zkPrism[LensBorehole(edge, atStart)];
    return std::hypot(p.x - zk.dX, p.y - zk.dY);
}

/// Slot pairs of a node's boundary along an edge; {-1, -1} for an edge the node does not touch.
void EdgeSlots(const _sLinkRegionPrism& node, int edge, int& first, int& second)
{
    first = second = -1;
    const bool present[3] = {RangeOf(node, 0)[0] != -1, RangeOf(node, 1)[0] != -1, RangeOf(node, 2)[0] != -1};
    switch (node.nType) {
    case PRISM_LENS2:
        if (!present[0]) {
            first = edge, second = edge + 1;
        } else if (!present[2]) {
            if (edge < 2)
                first = edge, second = edge + 1;
            else
                first = 3, second = 0;
        } else {
            static const int slots[3][2] = {{0, 1}, {2, 3}, {3, 0}};
            first = slots[edge][0], second = slots[edge][1];
        }
        return;
    case PRISM_LENS1: {
        // Borehole 0: edges 0 and 2; borehole 1: edges 0 and 1; borehole 2: edges 1 and 2.
        static const int slots[3][3][2] = {{{0, 1}, {-1, -1}, {2, 0}},
                                           {{0, 1}, {1, 2}, {-1, -1}},
                                           {{-1, -1}, {0, 1}, {1, 2}}};
        const int k = present[0] ? 0 : (present[1] ? 1 : 2);
        first = slots[k][edge][0], second = slots[k][edge][1];
        return;
    }
    default:
        first = edge, second = (edge + 1) % 3;
        return;
    }
}

/// The node's top and bottom boundary along edge a in section coordinates (distance from the lens
/// borehole, elevation): top start, top end, bottom start, bottom end. All at the origin where the node
/// does not touch the edge.
void GetRegionEdgeSection(const _sLinkRegionPrism& node, int edge, bool atStart, CKvPoint3d out[4])
{
    int first, second;
    EdgeSlots(node, edge, first, second);
    if (first < 0) {
        for (int i = 0; i < 4; ++i)
            out[i] = CKvPoint3d(0.0, 0.0, 0.0);
        return;
    }
    auto map = [&](const CKvPoint3d& p) { return CKvPoint3d(SectionDistance(p, edge, atStart), p.z, 0.0); };
    out[0] = map(node.ptTop[first]);
    out[1] = map(node.ptTop[second]);
    out[2] = map(node.ptBottom[first]);
    out[3] = map(node.ptBottom[second]);
}

/// Cuts the pinch segment back where it meets the boundary from b0 to b1.
void PullBack(const CKvPoint3d& b0, const CKvPoint3d& b1, const CKvPoint3d& start, CKvPoint3d& end)
{
    CKvPoint3d hit, other;
    if (CKvSpaceMathNew::Test_Insertsect_Seg_And_Seg_2D(b0, b1, start, end, hit, other) == 1)
        end.x = start.x + (hit.x - start.x) * kPinchPullBack;
}

CKvPoint3d GetPinchPoint(const _sLinkRegionPrism& region, const std::vector<_sLinkRegionPrism>& lenses,
                         const CKvPoint3d& s, int edge, bool atStart)
{
    const int lensBorehole = LensBorehole(edge, atStart);
    const int otherBorehole = atStart ? (edge + 1) % 3 : edge;
    const double length = g_dPrismEdge[edge];
    if (!(length > 0.0))
        return BoreholePoint(lensBorehole, s.z);  // both ends at one position: the pinch is at the borehole
    const CKvPoint3d start(SectionDistance(s, edge, atStart), s.z, 0.0);
    CKvPoint3d end(kPinchShare * length, s.z, 0.0);
    CKvPoint3d section[4];
    GetRegionEdgeSection(region, edge, atStart, section);
    PullBack(section[0], section[1], start, end);
    PullBack(section[2], section[3], start, end);
    for (const _sLinkRegionPrism& lens : lenses) {
        if (lens.nType != PRISM_LENS2)
            continue;
        GetRegionEdgeSection(lens, edge, atStart, section);
        PullBack(section[0], section[1], start, end);
        PullBack(section[2], section[3], start, end);
    }
    const double t = end.x / length;
    const DataType::_sZK& a = g_zkPrism[lensBorehole];
    const DataType::_sZK& b = g_zkPrism[otherBorehole];
    return CKvPoint3d(a.dX + (b.dX - a.dX) * t, a.dY + (b.dY - a.dY) * t, s.z);
}

// ---- Order of two-borehole lenses -----------------------------------------------------------------------
//
// Two lenses of one pair of boreholes lie one above the other at both boreholes, but each places its pinch
// points on its own. Where the pinch lines cross in plan, or the two lenses split their corner polygons
// along different diagonals, the lower lens's top can rise through the upper lens's bottom between the
// boreholes, and the bodies built from them pass through each other. Such lenses take common pinch
// points: on each edge the one nearer the lens borehole, each lens at its own elevation. Over one corner
// polygon split one way, two lenses ordered at all four corners are ordered everywhere.
//
// Lenses of two borehole pairs share one borehole, near which both can cover the same ground; there the
// later one pinches out nearer its own boreholes until it no longer crosses the earlier one.

/// Relative area and barycentric weight (unitless) a plan triangle of the order test may lack; rounding only.
constexpr double kLensBarycentricTolerance = 1e-9;
/// Height (m) a lower lens's top may rise above the upper lens's bottom before crossing it; rounding only.
constexpr double kOrderTolerance = 1e-7;

/// The borehole pair of a two-borehole lens: 0 for boreholes 0 and 1, 1 for 1 and 2, 2 for 2 and 0.
int LensRow(const _sLinkRegionPrism& lens)
{
    if (RangeOf(lens, 2)[0] == -1)
        return 0;
    if (RangeOf(lens, 0)[0] == -1)
        return 1;
    return 2;
}

/// The two pinch slots of a two-borehole lens of the row, each with the slot of its lens borehole.
void PinchSlots(int row, int pinch[2], int borehole[2])
{
    static const int kPinch[3][2] = {{2, 3}, {3, 0}, {1, 2}};
    static const int kBorehole[3][2] = {{1, 0}, {2, 1}, {0, 3}};
    for (int k = 0; k < 2; ++k) {
        pinch[k] = kPinch[row][k];
        borehole[k] = kBorehole[row][k];
    }
}

/// The value at plan point (x, y) of the lens's top (or bottom) surface: the planes of its triangles (0, 1,
/// 2) and (0, 2, 3). \return false when the point lies outside both (or they have no area)
bool LensSurfaceAt(const _sLinkRegionPrism& lens, bool top, double x, double y, double& value)
{
    const CKvPoint3d* p = top ? lens.ptTop : lens.ptBottom;
    static const int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : kTriangles) {
        const CKvPoint3d& a = p[t[0]];
        const CKvPoint3d& b = p[t[1]];
        const CKvPoint3d& c = p[t[2]];
        const double area2 = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        const double scale = std::max({std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(c.x - a.x),
                                       std::fabs(c.y - a.y)});
        if (!(std::fabs(area2) > kLensBarycentricTolerance * scale * scale))
            continue;
        const double wb = ((x - a.x) * (c.y - a.y) - (y - a.y) * (c.x - a.x)) / area2;
        const double wc = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / area2;
        const double wa = 1.0 - wb - wc;
        if (wa < -kLensBarycentricTolerance || wb < -kLensBarycentricTolerance ||
            wc < -kLensBarycentricTolerance)
            continue;
        value = wa * a.z + wb * b.z + wc * c.z;
        return true;
    }
    return false;
}

/// Plan points where the difference of two lenses' surfaces can be largest: the corners of both lenses
/// and the crossings of their sides and diagonals (the vertices of the common refinement of their plan
/// triangles, over whose cells the difference is linear).
std::vector<CKvPoint3d> RefinementPoints(const _sLinkRegionPrism& u, const _sLinkRegionPrism& l)
{
    static const int kSegments[5][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}};
    std::vector<CKvPoint3d> points;
    for (int k = 0; k < 4; ++k) {
        points.push_back(u.ptTop[k]);
        points.push_back(l.ptTop[k]);
    }
    for (const auto& su : kSegments) {
        const CKvPoint3d& a = u.ptTop[su[0]];
        const CKvPoint3d& b = u.ptTop[su[1]];
        for (const auto& sl : kSegments) {
            const CKvPoint3d& c = l.ptTop[sl[0]];
            const CKvPoint3d& d = l.ptTop[sl[1]];
            const double denom = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
            if (denom == 0.0)
                continue;  // parallel sides meet only at corners, which are listed already
            const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / denom;
            const double r = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / denom;
            if (t < 0.0 || t > 1.0 || r < 0.0 || r > 1.0)
                continue;
            points.emplace_back(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0.0);
        }
    }
    return points;
}

/// Whether the top of lens `lower` rises above the bottom of lens `upper` anywhere both cover.
bool LensesCross(const _sLinkRegionPrism& upper, const _sLinkRegionPrism& lower)
{
    for (const CKvPoint3d& p : RefinementPoints(upper, lower)) {
        double bottom, top;
        if (LensSurfaceAt(upper, false, p.x, p.y, bottom) && LensSurfaceAt(lower, true, p.x, p.y, top) &&
            top - bottom > kOrderTolerance)
            return true;
    }
    return false;
}

/// Moves each pinch point of both lenses (of one row) to the one nearer its lens borehole, keeping each
/// lens's own elevation. \return whether a point moved
bool SharePinchPoints(_sLinkRegionPrism& a, _sLinkRegionPrism& b, int row)
{
    int pinch[2], borehole[2];
    PinchSlots(row, pinch, borehole);
    bool moved = false;
    for (int k = 0; k < 2; ++k) {
        const CKvPoint3d& base = a.ptTop[borehole[k]];
        const CKvPoint3d pa = a.ptTop[pinch[k]];
        const CKvPoint3d pb = b.ptTop[pinch[k]];
        const double da = std::hypot(pa.x - base.x, pa.y - base.y);
        const double db = std::hypot(pb.x - base.x, pb.y - base.y);
        _sLinkRegionPrism& far = da > db ? a : b;
        const CKvPoint3d& near = da > db ? pb : pa;
        CKvPoint3d& target = far.ptTop[pinch[k]];
        if (target.x == near.x && target.y == near.y)
            continue;
        const CKvPoint3d point(near.x, near.y, target.z);
        far.ptTop[pinch[k]] = point;
        far.ptBottom[pinch[k]] = point;
        moved = true;
    }
    return moved;
}

/// Gives two-borehole lenses of one borehole pair that cross each other common pinch points, until no two
/// of them cross. Points only move towards their lens boreholes, so this ends.
void OrderLensesOfOnePair(std::vector<_sLinkRegionPrism>& lenses)
{
    bool moved = true;
    while (moved) {
        moved = false;
        for (size_t i = 0; i < lenses.size(); ++i) {
            for (size_t j = i + 1; j < lenses.size(); ++j) {
                _sLinkRegionPrism& a = lenses[i];
                _sLinkRegionPrism& b = lenses[j];
                if (a.nType != PRISM_LENS2 || b.nType != PRISM_LENS2 || LensRow(a) != LensRow(b))
                    continue;
                // The two lie one above the other at both boreholes: the higher middle at a lens borehole
                // tells which is the upper one.
                int pinch[2], borehole[2];
                PinchSlots(LensRow(a), pinch, borehole);
                const int s = borehole[0];
                const bool aUpper = a.ptTop[s].z + a.ptBottom[s].z >= b.ptTop[s].z + b.ptBottom[s].z;
                const _sLinkRegionPrism& upper = aUpper ? a : b;
                const _sLinkRegionPrism& lower = aUpper ? b : a;
                if (LensesCross(upper, lower) && SharePinchPoints(a, b, LensRow(a)))
                    moved = true;
            }
        }
    }
}

/// The borehole two rows share: rows join boreholes (0, 1), (1, 2) and (2, 0).
int SharedBorehole(int row, int other)
{
    const int a[2] = {row, (row + 1) % 3};
    const int b[2] = {other, (other + 1) % 3};
    for (int i : a)
        for (int j : b)
            if (i == j)
                return i;
    return -1;
}

/// Whether the two-borehole lens of the row crosses an earlier two-borehole lens of another borehole pair
/// (the two share one borehole, near which they can cover the same ground; the one with the higher middle
/// there is the upper one).
bool CrossesLensOfAnotherPair(const _sLinkRegionPrism& lens, int row, const std::vector<_sLinkRegionPrism>& earlier)
{
    for (const _sLinkRegionPrism& other : earlier) {
        if (other.nType != PRISM_LENS2 || LensRow(other) == row)
            continue;
        const int k = SharedBorehole(row, LensRow(other));
        const double x = g_zkPrism[k].dX, y = g_zkPrism[k].dY;
        double top, bottom, otherTop, otherBottom;
        if (!LensSurfaceAt(lens, true, x, y, top) || !LensSurfaceAt(lens, false, x, y, bottom) ||
            !LensSurfaceAt(other, true, x, y, otherTop) || !LensSurfaceAt(other, false, x, y, otherBottom))
            continue;
        const bool upper = top + bottom >= otherTop + otherBottom;
        if (upper ? LensesCross(lens, other) : LensesCross(other, lens))
            return true;
    }
    return false;
}

/// Pulls the pinch points of a two-borehole lens of the row back towards their lens boreholes, to 0.6 of
/// their distance at a time, while it crosses an earlier lens of another borehole pair. \return false when
/// it still crosses one after the last pull-back
bool PullBackFromLensesOfOtherPairs(_sLinkRegionPrism& lens, int row, const std::vector<_sLinkRegionPrism>& earlier)
{
    constexpr int kMostPullBacks = 20;
    int pinch[2], borehole[2];
    PinchSlots(row, pinch, borehole);
    for (int n = 0; n < kMostPullBacks; ++n) {
        if (!CrossesLensOfAnotherPair(lens, row, earlier))
            return true;
        for (int k = 0; k < 2; ++k) {
            const CKvPoint3d& base = lens.ptTop[borehole[k]];
            const CKvPoint3d& p = lens.ptTop[pinch[k]];
            const CKvPoint3d q(base.x + (p.x - base.x) * kPinchPullBack, base.y + (p.y - base.y) * kPinchPullBack, p.z);
            lens.ptTop[pinch[k]] = q;
            lens.ptBottom[pinch[k]] = q;
        }
    }
    return !CrossesLensOfAnotherPair(lens, row, earlier);
}

bool IsLensPathFree(const std::vector<_sLinkRegionPrism>& lenses, const CKvPoint3d& p, const CKvPoint3d& q)
{
    for (const _sLinkRegionPrism& lens : lenses) {
        if (lens.nType != PRISM_LENS2)
            continue;
        const CKvPoint3d* faces[4][3] = {{&lens.ptTop[0], &lens.ptTop[1], &lens.ptTop[2]},
                                         {&lens.ptTop[0], &lens.ptTop[2], &lens.ptTop[3]},
                                         {&lens.ptBottom[0], &lens.ptBottom[1], &lens.ptBottom[2]},
                                         {&lens.ptBottom[0], &lens.ptBottom[2], &lens.ptBottom[3]}};
        for (const auto& f : faces) {
            CKvPoint3d i0, i1;
            if (CKvSpaceMathNew::Test_Intersect_Seg_And_Tri_3D(*f[0], *f[1], *f[2], p, q, i0, i1) > 0)
                return false;
        }
    }
    return true;
}

/// Sets corner slot i to the borehole's top and bottom of the entry.
void SetEntryCorner(_sLinkRegionPrism& node, int slot, int b, const PrismDCItem& item)
{
    node.ptTop[slot] = BoreholePoint(b, LevelAt(b, item.nTop));
    node.ptBottom[slot] = BoreholePoint(b, LevelAt(b, item.nEnd));
}

void SetPinchCorner(_sLinkRegionPrism& node, int slot, const CKvPoint3d& p)
{
    node.ptTop[slot] = p;
    node.ptBottom[slot] = p;
}

double EntryMiddle(int b, const PrismDCItem& item)
{
    return (LevelAt(b, item.nTop) + LevelAt(b, item.nEnd)) / 2.0;
}

void AddTwoBoreholeLenses(const _sLinkRegionPrism& region, Sequence s[3], std::vector<_sLinkRegionPrism>& lenses)
{
    std::vector<LensPair> lists[3];
    for (int row = 0; row < 3; ++row) {
        BuildLensPairs(s[row], s[(row + 1) % 3], row, lists[row]);
        // Equal differences keep their order, so the tree is the same on every run.
        std::stable_sort(lists[row].begin(), lists[row].end(),
                         [](const LensPair& a, const LensPair& b) { return a.diff < b.diff; });
    }
    size_t next[3] = {0, 0, 0};
    auto codeOf = [&](int row) -> const CString& {
        return s[row][static_cast<size_t>(lists[row][next[row]].entryA)]->strBH;
    };
    for (;;) {
        int chosen = -1;
        for (int row = 0; row < 3; ++row) {
            if (next[row] >= lists[row].size())
                continue;
            if (chosen < 0) {
                chosen = row;
                continue;
            }
            const LensPair& c = lists[row][next[row]];
            const LensPair& best = lists[chosen][next[chosen]];
            bool wins;
            if (c.diff != best.diff)
                wins = c.diff < best.diff;
            else if (c.thickness != best.thickness)
                wins = c.thickness > best.thickness;
            else if (CompareDCCode(codeOf(row), codeOf(chosen)) != 0)
                wins = CompareDCCode(codeOf(row), codeOf(chosen)) < 0;
            else  // the later list wins, but L0 keeps the tie against L2 once L1 is used up
                wins = !(row == 2 && chosen == 0 && next[1] >= lists[1].size());
            if (wins)
                chosen = row;
        }
        if (chosen < 0)
            break;
        const LensPair pair = lists[chosen][next[chosen]++];
        const int row = chosen, other = (row + 1) % 3;
        PrismDCItem& e = *s[row][static_cast<size_t>(pair.entryA)];
        PrismDCItem& f = *s[other][static_cast<size_t>(pair.entryB)];
        _sLinkRegionPrism lens;
        CKvPoint3d pathStart, pathEnd;
        if (row == 0) {  // boreholes 0 and 1, third 2
            SetEntryCorner(lens, 0, 0, e);
            SetEntryCorner(lens, 1, 1, f);
            const CKvPoint3d q2 = GetPinchPoint(region, lenses, BoreholePoint(1, EntryMiddle(1, f)), 1, true);
            const CKvPoint3d q3 = GetPinchPoint(region, lenses, BoreholePoint(0, EntryMiddle(0, e)), 2, false);
            SetPinchCorner(lens, 2, q2);
            SetPinchCorner(lens, 3, q3);
            pathStart = q2, pathEnd = q3;
        } else if (row == 1) {  // boreholes 1 and 2, third 0
            SetEntryCorner(lens, 1, 1, e);
            SetEntryCorner(lens, 2, 2, f);
            const CKvPoint3d q3 = GetPinchPoint(region, lenses, BoreholePoint(2, EntryMiddle(2, f)), 2, true);
            const CKvPoint3d q0 = GetPinchPoint(region, lenses, BoreholePoint(1, EntryMiddle(1, e)), 0, false);
            SetPinchCorner(lens, 3, q3);
            SetPinchCorner(lens, 0, q0);
            pathStart = q3, pathEnd = q0;
        } else {  // boreholes 2 and 0, third 1
            SetEntryCorner(lens, 3, 2, e);
            SetEntryCorner(lens, 0, 0, f);
            const CKvPoint3d q1 = GetPinchPoint(region, lenses, BoreholePoint(0, EntryMiddle(0, f)), 0, true);
            const CKvPoint3d q2 = GetPinchPoint(region, lenses, BoreholePoint(2, EntryMiddle(2, e)), 1, false);
            SetPinchCorner(lens, 1, q1);
            SetPinchCorner(lens, 2, q2);
            pathStart = q1, pathEnd = q2;
        }
        // A lens that would cross one of another borehole pair pinches out nearer its boreholes; one that
        // cannot get clear of it is not made, as one whose path is blocked.
        if (!PullBackFromLensesOfOtherPairs(lens, row, lenses))
            continue;
        {
            int pinch[2], borehole[2];
            PinchSlots(row, pinch, borehole);
            pathStart = lens.ptTop[pinch[0]];
            pathEnd = lens.ptTop[pinch[1]];
        }
        if (!IsLensPathFree(lenses, pathStart, pathEnd))
            continue;
        lens.nType = PRISM_LENS2;
        lens.strBH = e.strBH;
        lens.bNamed = e.bMerged || f.bMerged;
        RangeOf(lens, row)[0] = e.nTop;
        RangeOf(lens, row)[1] = e.nEnd;
        RangeOf(lens, other)[0] = f.nTop;
        RangeOf(lens, other)[1] = f.nEnd;
        lenses.push_back(lens);
        e.bUsed = true;
        f.bUsed = true;
    }
    OrderLensesOfOnePair(lenses);
    for (int b = 0; b < 3; ++b) {
        Sequence kept;
        kept.reserve(s[b].size());  // the sorting below then cannot fail half done
        for (PrismDCItem* item : s[b]) {
            if (item->bUsed)
                delete item;
            else
                kept.push_back(item);
        }
        s[b].swap(kept);
    }
}

void AddOneBoreholeLenses(const _sLinkRegionPrism& region, Sequence s[3], std::vector<_sLinkRegionPrism>& lenses)
{
    size_t cursor[3] = {0, 0, 0};
    for (;;) {
        int k = -1;
        for (int b = 2; b >= 0; --b) {  // ties go to the higher borehole number
            if (cursor[b] >= s[b].size())
                continue;
            if (k < 0 || CompareDCCode(s[b][cursor[b]]->strBH, s[k][cursor[k]]->strBH) < 0)
                k = b;
        }
        if (k < 0)
            break;
        const PrismDCItem& e = *s[k][cursor[k]++];
        _sLinkRegionPrism lens;
        lens.nType = PRISM_LENS1;
        lens.strBH = e.strBH;
        lens.bNamed = e.bMerged;
        RangeOf(lens, k)[0] = e.nTop;
        RangeOf(lens, k)[1] = e.nEnd;
        const CKvPoint3d s3 = BoreholePoint(k, EntryMiddle(k, e));
        if (k == 0) {
            SetEntryCorner(lens, 0, 0, e);
            SetPinchCorner(lens, 1, GetPinchPoint(region, lenses, s3, 0, true));
            SetPinchCorner(lens, 2, GetPinchPoint(region, lenses, s3, 2, false));
        } else if (k == 1) {
            SetEntryCorner(lens, 1, 1, e);
            SetPinchCorner(lens, 2, GetPinchPoint(region, lenses, s3, 1, true));
            SetPinchCorner(lens, 0, GetPinchPoint(region, lenses, s3, 0, false));
        } else {
            SetEntryCorner(lens, 1, 2, e);
            SetPinchCorner(lens, 2, GetPinchPoint(region, lenses, s3, 2, true));
            SetPinchCorner(lens, 0, GetPinchPoint(region, lenses, s3, 1, false));
        }
        lenses.push_back(lens);
    }
}

}  // namespace

void SplitNamedPrismRegion(const _sLinkRegionPrism& region, std::vector<_sLinkRegionPrism>& children)
{
    Sequence s[3];
    const FreeSequences freeSequences{s};
    for (int b = 0; b < 3; ++b) {
        CPrismDCSequence sequence(region, b);
        sequence.MergeRepeatedDC(s[b]);
        Sequence kept;
        kept.reserve(s[b].size());  // the sorting below then cannot fail half done
        for (PrismDCItem* item : s[b]) {
            if (item->strBH == region.strBH)
                delete item;
            else
                kept.push_back(item);
        }
        s[b].swap(kept);
    }
    std::vector<_sLinkRegionPrism> lenses;
    AddTwoBoreholeLenses(region, s, lenses);
    AddOneBoreholeLenses(region, s, lenses);
    for (const _sLinkRegionPrism& lens : lenses)
        children.push_back(lens);
}

}  // namespace prism_detail
