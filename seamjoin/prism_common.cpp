// Common-layer split of a prism region: layers of one code found in all three boreholes are linked into
// triples; triples that cross are settled by the dip of the planes through the linked layers (the flatter
// link stays), rejected triples that cross nothing kept are restored, and every connected group of kept
// triples becomes one named child region. What lies above, between and below the children is returned as
// gap regions for the named or unnamed split.

#include <algorithm>
#include <cmath>
#include <vector>

#include "seamjoin/prism_engine.h"

namespace prism_detail {

namespace {

using DataType::_sLinkRegionPrism;

struct LayerTriple {
    int index[3] = {0, 0, 0};
    double dip = 0.0;
    bool removed = false;
    bool taken = false;
    CString code;
    double thickness = 0.0;
};

double LayerTop(int b, int layer) { return g_zkPrism[b].vecDC[static_cast<size_t>(layer)].dTop; }
double LayerBottom(int b, int layer) { return g_zkPrism[b].vecDC[static_cast<size_t>(layer)].dBottom; }

/// Smallest dip of the planes through the layer tops, the bottoms and the middles; the summed thickness.
void CalcTripleDip(LayerTriple& t)
{
    TriMesh::CGeoVector normal;  // shared by the three planes, starts at zero
    double tops[3], bottoms[3], middles[3];
    for (int b = 0; b < 3; ++b) {
        tops[b] = LayerTop(b, t.index[b]);
        bottoms[b] = LayerBottom(b, t.index[b]);
        middles[b] = (tops[b] + bottoms[b]) / 2.0;
    }
    const double dipTop = PlaneDip(tops, normal);
    const double dipBottom = PlaneDip(bottoms, normal);
    const double dipMiddle = PlaneDip(middles, normal);
    t.dip = std::min(dipTop, std::min(dipBottom, dipMiddle));
    t.thickness = 0.0;
    for (int b = 0; b < 3; ++b)
        t.thickness += tops[b] - bottoms[b];
}

bool Crossed(const LayerTriple& a, const LayerTriple& b)
{
    return IsLinkCrossed(a.index, b.index);
}

void FindCommonDCTriples(const _sLinkRegionPrism& region, std::vector<LayerTriple>& triples)
{
    for (int b = 0; b < 3; ++b) {
        if (!RangeHasLayers(region, b))
            return;
    }
    auto skip = [&](int b, int layer) { return region.bNamed && CodeOf(b, layer) == region.strBH; };
    const int* r0 = RangeOf(region, 0);
    const int* r1 = RangeOf(region, 1);
    const int* r2 = RangeOf(region, 2);
    for (int i = r0[0]; i < std::min(r0[1], LayerCount(0)); ++i) {
        if (skip(0, i))
            continue;
        for (int j = r1[0]; j < std::min(r1[1], LayerCount(1)); ++j) {
            if (skip(1, j) || !(CodeOf(0, i) == CodeOf(1, j)))
                continue;
            for (int k = r2[0]; k < std::min(r2[1], LayerCount(2)); ++k) {
                if (skip(2, k) || !(CodeOf(1, j) == CodeOf(2, k)))
                    continue;
                LayerTriple t;
                t.index[0] = i;
                t.index[1] = j;
                t.index[2] = k;
                t.code = CodeOf(2, k);
                CalcTripleDip(t);
                triples.push_back(t);
            }
        }
    }

    // Conflicts: of two crossing triples the flatter one stays (then the thicker, then the higher code). A
    // removed triple goes on removing later ones in its turn.
    for (size_t p = 0; p < triples.size(); ++p) {
        if (triples[p].removed)
            continue;
        for (size_t q = p + 1; q < triples.size(); ++q) {
            if (triples[q].removed || !Crossed(triples[p], triples[q]))
                continue;
            const LayerTriple& a = triples[p];
            const LayerTriple& b = triples[q];
            if (a.dip < b.dip || (a.dip == b.dip && a.thickness > b.thickness))
                triples[q].removed = true;
            else if (a.dip == b.dip && a.thickness == b.thickness && CompareDCCode(a.code, b.code) == 1)
                triples[q].removed = true;
            else
                triples[p].removed = true;
        }
    }

    // Rejected triples, walked from the last: one that crosses a kept triple is dropped for good; one that
    // shares no layer with any kept triple competes with dip 0.
    std::vector<size_t> rejected;
    for (size_t i = 0; i < triples.size(); ++i) {
        if (triples[i].removed)
            rejected.push_back(i);
    }
    for (size_t r = rejected.size(); r-- > 0;) {
        LayerTriple& q = triples[rejected[r]];
        int nearest[3] = {kNoPosition, kNoPosition, kNoPosition};
        bool anyKept = false, dropped = false;
        for (const LayerTriple& p : triples) {
            if (p.removed)
                continue;
            anyKept = true;
            if (Crossed(q, p)) {
                dropped = true;
                break;
            }
            for (int k = 0; k < 3; ++k)
                nearest[k] = std::min(nearest[k], std::abs(q.index[k] - p.index[k]));
        }
        if (dropped) {
            rejected.erase(rejected.begin() + static_cast<std::ptrdiff_t>(r));
            continue;
        }
        if (!anyKept || (nearest[0] != 0 && nearest[1] != 0 && nearest[2] != 0))
            q.dip = 0.0;
    }
    // Equal dips keep their list order, so the tree is the same on every run.
    std::stable_sort(rejected.begin(), rejected.end(),
                     [&](size_t a, size_t b) { return triples[a].dip < triples[b].dip; });
    for (size_t r = 0; r < rejected.size(); ++r) {
        bool blocked = false;
        for (size_t e = 0; e < r && !blocked; ++e) {
            const LayerTriple& earlier = triples[rejected[e]];
            blocked = !earlier.removed && Crossed(earlier, triples[rejected[r]]);
        }
        if (!blocked)
            triples[rejected[r]].removed = false;
    }
    triples.erase(std::remove_if(triples.begin(), triples.end(), [](const LayerTriple& t) { return t.removed; }),
                  triples.end());
}

/// Takes every untaken triple whose index in borehole c is `index`; max1 and max2 become the largest
/// indices in boreholes c + 1 and c + 2 (cyclic) among them.
bool TakeTripleGroup(std::vector<LayerTriple>& triples, int c, int index, int& max1, int& max2)
{
    max1 = max2 = -1;
    bool any = false;
    for (LayerTriple& t : triples) {
        if (t.taken || t.index[c] != index)
            continue;
        t.taken = true;
        any = true;
        max1 = std::max(max1, t.index[(c + 1) % 3]);
        max2 = std::max(max2, t.index[(c + 2) % 3]);
    }
    return any;
}

}  // namespace

void AddCommonDCRegions(const _sLinkRegionPrism& region, std::vector<_sLinkRegionPrism>& children)
{
    if (region.nType != PRISM_REGION)
        return;
    std::vector<LayerTriple> triples;
    FindCommonDCTriples(region, triples);
    for (size_t n = 0; n < triples.size(); ++n) {
        if (triples[n].taken)
            continue;
        const LayerTriple seed = triples[n];
        _sLinkRegionPrism child;
        child.nType = PRISM_REGION;
        child.bNamed = true;
        child.strBH = CodeOf(0, seed.index[0]);
        // The group's current layer in each borehole; a look-up led by borehole c takes the triples at
        // cur[c] and moves the other two boreholes to the deepest layers it took there.
        int cur[3] = {seed.index[0], seed.index[1], seed.index[2]};
        auto step = [&](int c) {
            int m1, m2;
            if (!TakeTripleGroup(triples, c, cur[c], m1, m2))
                return false;
            cur[(c + 1) % 3] = m1;
            cur[(c + 2) % 3] = m2;
            return true;
        };
        // Three passes, led by boreholes 0, 1 and 2 in turn, until no leading look-up takes anything.
        static const int kPassOrder[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
        for (bool led = true; led;) {
            led = false;
            for (const auto& order : kPassOrder) {
                led = step(order[0]) || led;
                step(order[1]);
                step(order[2]);
            }
        }
        const int h = cur[0], f = cur[1], g = cur[2];
        const int first[3] = {seed.index[0], seed.index[1], seed.index[2]};
        const int end[3] = {h + 1, f + 1, g + 1};
        for (int b = 0; b < 3; ++b) {
            RangeOf(child, b)[0] = first[b];
            RangeOf(child, b)[1] = end[b];
        }
        SetCornersFromRanges(child, region);
        children.push_back(child);
    }
}

void GetGapRegions(const _sLinkRegionPrism& region, const std::vector<_sLinkRegionPrism>& children, size_t firstCommon,
                   std::vector<_sLinkRegionPrism>& gaps)
{
    if (children.size() <= firstCommon)
        return;
    int start[3], end[3];
    for (int b = 0; b < 3; ++b) {
        const int* range = RangeOf(region, b);
        start[b] = range[0];
        end[b] = range[1];
        if (region.bNamed && range[0] >= 0 && range[0] < range[1] && range[0] < LayerCount(b) &&
            CodeOf(b, range[0]) == region.strBH)
            ++start[b];
        if (region.bNamed && range[1] - 1 >= 0 && range[0] < range[1] && range[1] - 1 < LayerCount(b) &&
            CodeOf(b, range[1] - 1) == region.strBH)
            --end[b];
    }
    auto gapOf = [&](const int first[3], const int last[3], const TriMesh::CKvPoint3d* top,
                     const TriMesh::CKvPoint3d* bottom) {
        _sLinkRegionPrism gap;
        gap.nType = PRISM_REGION;
        gap.bNamed = region.bNamed;
        gap.strBH = region.strBH;
        for (int b = 0; b < 3; ++b) {
            RangeOf(gap, b)[0] = first[b];
            RangeOf(gap, b)[1] = last[b];
            gap.ptTop[b] = top[b];
            gap.ptBottom[b] = bottom[b];
        }
        gaps.push_back(gap);
    };
    const _sLinkRegionPrism& firstChild = children[firstCommon];
    const _sLinkRegionPrism& lastChild = children.back();
    const int childFirst[3] = {firstChild.nRange1[0], firstChild.nRange2[0], firstChild.nRange3[0]};
    if (start[0] != childFirst[0] || start[1] != childFirst[1] || start[2] != childFirst[2])
        gapOf(start, childFirst, region.ptTop, firstChild.ptTop);
    for (size_t k = firstCommon; k + 1 < children.size(); ++k) {
        const _sLinkRegionPrism& a = children[k];
        const _sLinkRegionPrism& b = children[k + 1];
        const int from[3] = {a.nRange1[1], a.nRange2[1], a.nRange3[1]};
        const int to[3] = {b.nRange1[0], b.nRange2[0], b.nRange3[0]};
        gapOf(from, to, a.ptBottom, b.ptTop);
    }
    const int childEnd[3] = {lastChild.nRange1[1], lastChild.nRange2[1], lastChild.nRange3[1]};
    if (end[0] != childEnd[0] || end[1] != childEnd[1] || end[2] != childEnd[2])
        gapOf(childEnd, end, lastChild.ptBottom, region.ptBottom);
}

}  // namespace prism_detail
