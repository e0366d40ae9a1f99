// Split of an unnamed prism region: each borehole's part of the region is viewed as a layer-name sequence;
// codes that two boreholes share are linked (crossing links settled by parentage, then by the dip of the
// plane through the linked tops, the flatter staying), and the three sequences are walked top-down together,
// one unit per step: a pair unit where two boreholes hold the same code (zero thickness at the third) or a
// single unit present at one borehole (zero thickness at the other two). Every wedge ends at a borehole
// corner; pinch points inside the triangle belong to the named split.

#include <algorithm>
#include <cmath>
#include <vector>

#include "seamjoin/prism_engine.h"

namespace prism_detail {

namespace {

using DataType::_sLinkRegionPrism;
using Sequence = std::vector<PrismDCItem*>;

struct PairLink {
    int pos[3] = {0, 0, 0};
    double measure = 0.0;
    bool removed = false;
    CString code;
};

double CalcTopsDip(double z0, double z1, double z2)
{
    TriMesh::CGeoVector normal;  // stays zero when the points give no plane: pi / 2
    const double levels[3] = {z0, z1, z2};
    return PlaneDip(levels, normal);
}

void FindPairDCLinks(const Sequence& a, const Sequence& b, const Sequence& c, int third, std::vector<PairLink>& links)
{
    const int nA = static_cast<int>(a.size()), nB = static_cast<int>(b.size()), nC = static_cast<int>(c.size());
    if (nA == 0 || nB == 0)
        return;
    const int boreA = (third + 1) % 3, boreB = (third + 2) % 3;
    for (int i = 0; i < nA; ++i) {
        for (int j = 0; j < nB; ++j) {
            if (!(a[static_cast<size_t>(i)]->strBH == b[static_cast<size_t>(j)]->strBH))
                continue;
            int f = 0;
            bool inside = true;
            while (f < nC && CompareDCCode(a[static_cast<size_t>(i)]->strBH, c[static_cast<size_t>(f)]->strBH) == 1)
                ++f;
            if (nC > 0 && f == nC) {
                inside = false;
                f = nC - 1;
            }
            PairLink link;
            link.pos[boreA] = i;
            link.pos[boreB] = j;
            link.pos[third] = (nC == 0 || !inside) ? kNoPosition : f;
            if (nC == 0) {
                link.measure = std::fabs(FirstLayerMiddle(boreA, *a[static_cast<size_t>(i)]) -
                                         FirstLayerMiddle(boreB, *b[static_cast<size_t>(j)]));
            } else {
                double z[3];
                z[boreA] = LevelAt(boreA, a[static_cast<size_t>(i)]->nTop);
                z[boreB] = LevelAt(boreB, b[static_cast<size_t>(j)]->nTop);
                const PrismDCItem& at = *c[static_cast<size_t>(f)];
                z[third] = LevelAt(third, inside ? at.nTop : at.nEnd);
                link.measure = CalcTopsDip(z[0], z[1], z[2]);
            }
            link.code = a[static_cast<size_t>(i)]->strBH;
            links.push_back(link);
        }
    }
    // Conflicts over the whole list: the main layer wins over its sub layers, else the smaller measure;
    // a removed link goes on removing later ones in its turn.
    for (size_t p = 0; p < links.size(); ++p) {
        if (links[p].removed)
            continue;
        for (size_t q = p + 1; q < links.size(); ++q) {
            if (links[q].removed || !IsLinkCrossed(links[p].pos, links[q].pos))
                continue;
            if (IsParentDC(links[p].code, links[q].code))
                links[q].removed = true;
            else if (IsParentDC(links[q].code, links[p].code))
                links[p].removed = true;
            else if (links[p].measure > links[q].measure)
                links[p].removed = true;
            else
                links[q].removed = true;
        }
    }
    links.erase(std::remove_if(links.begin(), links.end(), [](const PairLink& l) { return l.removed; }), links.end());
}

bool LessPairLink(const PairLink& a, const PairLink& b)
{
    for (int k = 0; k < 3; ++k) {
        if (a.pos[k] != b.pos[k])
            return a.pos[k] < b.pos[k];
    }
    return false;
}

/// A unit to emit: one sequence alone (single k), or the two sequences other than k (pair k).
struct Unit {
    bool paired = false;
    int which = -1;
};

struct Walk {
    const Sequence* s[3];
    int c[3];
    bool Exhausted(int k) const { return c[k] >= static_cast<int>(s[k]->size()); }
    const CString& Code(int k) const { return (*s[k])[static_cast<size_t>(c[k])]->strBH; }
    int Compare(int a, int b) const { return CompareDCCode(Code(a), Code(b)); }
};

Unit Single(int k) { return Unit{false, k}; }
Unit Pair(int k) { return Unit{true, k}; }

Unit DecideNextUnit(const Walk& w, const int m[3])
{
    const int* c = w.c;
    const bool reached = c[0] >= m[0] || c[1] >= m[1] || c[2] >= m[2];
    const bool allAt = c[0] == m[0] && c[1] == m[1] && c[2] == m[2];
    if (reached && !allAt) {
        if (c[0] < m[0] && c[1] < m[1]) {
            if (w.Exhausted(0)) return Single(1);
            if (w.Exhausted(1)) return Single(0);
            const int r = w.Compare(0, 1);
            return r == 0 ? Pair(2) : (r < 0 ? Single(0) : Single(1));
        }
        if (c[0] >= m[0] && c[1] < m[1] && c[2] < m[2]) {
            if (w.Exhausted(1)) return Single(2);
            if (w.Exhausted(2)) return Single(1);
            const int r = w.Compare(1, 2);
            return r == 0 ? Pair(0) : (r < 0 ? Single(1) : Single(2));
        }
        if (c[0] < m[0] && c[1] >= m[1] && c[2] < m[2]) {
            if (w.Exhausted(2)) return Single(0);
            if (w.Exhausted(0)) return Single(2);
            const int r = w.Compare(2, 0);
            return r == 0 ? Pair(1) : (r > 0 ? Single(0) : Single(2));
        }
        for (int k = 0; k < 3; ++k) {
            if (c[k] < m[k])
                return w.Exhausted(k) ? Pair(k) : Single(k);
        }
        return Unit{};  // every cursor beyond its link: no rule applies
    }
    const bool e0 = w.Exhausted(0), e1 = w.Exhausted(1), e2 = w.Exhausted(2);
    if (e0 && e1) return Single(2);
    if (e0 && e2) return Single(1);
    if (e1 && e2) return Single(0);
    if (e0) {
        const int r = w.Compare(1, 2);
        return r == 0 ? Pair(0) : (r < 0 ? Single(1) : Single(2));
    }
    if (e1) {
        const int r = w.Compare(2, 0);
        return r == 0 ? Pair(1) : (r < 0 ? Single(2) : Single(0));
    }
    if (e2) {
        const int r = w.Compare(0, 1);
        return r == 0 ? Pair(2) : (r < 0 ? Single(0) : Single(1));
    }
    if (w.Compare(0, 1) == 0)
        return w.Compare(1, 2) > 0 ? Single(2) : Pair(2);
    if (w.Compare(1, 2) == 0)
        return w.Compare(2, 0) > 0 ? Single(0) : Pair(0);
    if (w.Compare(2, 0) == 0)
        return w.Compare(0, 1) > 0 ? Single(1) : Pair(1);
    int smallest = 0;
    for (int k = 1; k < 3; ++k) {
        if (w.Compare(k, smallest) < 0)
            smallest = k;
    }
    return Single(smallest);
}

/// Whether the unit reads only entries that are still there. A unit that would read past a sequence is
/// replaced by the single unit of the remaining entry with the smallest code, so every step consumes one.
Unit Checked(const Walk& w, Unit unit)
{
    bool ok = unit.which >= 0;
    if (ok && unit.paired)
        ok = !w.Exhausted((unit.which + 1) % 3) && !w.Exhausted((unit.which + 2) % 3);
    else if (ok)
        ok = !w.Exhausted(unit.which);
    if (ok)
        return unit;
    int best = -1;
    for (int k = 0; k < 3; ++k) {
        if (!w.Exhausted(k) && (best < 0 || w.Compare(k, best) < 0))
            best = k;
    }
    return Single(best);
}

void AddUnit(const _sLinkRegionPrism& region, Walk& w, const Unit& unit, std::vector<_sLinkRegionPrism>& children)
{
    _sLinkRegionPrism node;
    node.nType = unit.paired ? PRISM_PAIR : PRISM_SINGLE;
    const int k = unit.which;
    const int p = (k + 1) % 3, q = (k + 2) % 3;
    const PrismDCItem& named = *(*w.s[unit.paired ? p : k])[static_cast<size_t>(w.c[unit.paired ? p : k])];
    node.strBH = named.strBH;
    node.bNamed = named.bMerged;
    if (unit.paired) {
        node.bNamed = node.bNamed || (*w.s[q])[static_cast<size_t>(w.c[q])]->bMerged;
    }
    for (int b = 0; b < 3; ++b) {
        const bool takesPart = unit.paired ? b != k : b == k;
        int* range = RangeOf(node, b);
        if (takesPart) {
            const PrismDCItem& item = *(*w.s[b])[static_cast<size_t>(w.c[b])];
            range[0] = item.nTop;
            range[1] = item.nEnd;
        } else {
            const int at = w.Exhausted(b) ? RangeOf(region, b)[1] : (*w.s[b])[static_cast<size_t>(w.c[b])]->nTop;
            range[0] = range[1] = at;
        }
    }
    SetCornersFromRanges(node, region);
    children.push_back(node);
    for (int b = 0; b < 3; ++b) {
        if (unit.paired ? b != k : b == k)
            ++w.c[b];
    }
}

}  // namespace

void SplitUnnamedPrismRegion(const _sLinkRegionPrism& region, std::vector<_sLinkRegionPrism>& children)
{
    Sequence s[3];
    const FreeSequences freeSequences{s};
    for (int b = 0; b < 3; ++b) {
        CPrismDCSequence sequence(region, b);
        sequence.MergeRepeatedDC(s[b]);
    }
    if (s[0].empty() && s[1].empty() && s[2].empty())
        return;
    std::vector<PairLink> links;
    FindPairDCLinks(s[0], s[1], s[2], 2, links);
    FindPairDCLinks(s[1], s[2], s[0], 0, links);
    FindPairDCLinks(s[2], s[0], s[1], 1, links);
    std::stable_sort(links.begin(), links.end(), LessPairLink);

    Walk w{{&s[0], &s[1], &s[2]}, {0, 0, 0}};
    size_t next = 0;  // first link still in the list
    while (!w.Exhausted(0) || !w.Exhausted(1) || !w.Exhausted(2)) {
        int m[3] = {kNoPosition, kNoPosition, kNoPosition};
        if (next < links.size()) {
            for (int k = 0; k < 3; ++k)
                m[k] = links[next].pos[k];
        }
        const Unit unit = Checked(w, DecideNextUnit(w, m));
        if (next < links.size()) {
            const int* c = w.c;
            const bool reached = (c[0] == m[0] && c[1] == m[1] && c[2] == m[2]) ||
                                 (m[0] == kNoPosition && c[1] == m[1] && c[2] == m[2]) ||
                                 (c[0] == m[0] && m[1] == kNoPosition && c[2] == m[2]) ||
                                 (c[0] == m[0] && c[1] == m[1] && m[2] == kNoPosition);
            if (reached)
                ++next;
        }
        AddUnit(region, w, unit, children);
    }
}

}  // namespace prism_detail
