// Two-borehole linking.
//
// The section between two boreholes is split top-down into regions, starting from the root that spans
// both columns. A region that holds layers of one code on each side is a leaf. A region in which some code
// occurs on both sides is split at those codes: equal-code layer pairs are formed, pairs whose links would
// cross are dropped (the one with the larger mid-level difference goes), and the remaining pairs are
// grouped into named regions by alternately taking every pair that shares a side-1 index and every pair
// that shares a side-2 index. The stretches between the groups ("gaps") are split like a region without
// common codes, and their children become children of the region itself. A region without common codes is
// cut into runs of equal codes on each side (a code repeated on one side is merged into one run first):
// in an unnamed region the runs of the two sides are interleaved by code order and each ends against a
// boundary of the other side; in a named region every run of another code pinches out between the
// boreholes, at a point found in the section plane (plan distance from borehole 1, level).
//
// The two boreholes live in library-wide working copies for the whole call, so the engine is not
// re-entrant. Every loop that takes pairs or merges runs consumes at least one entry per step, and the
// tree is walked with an explicit stack, so deep columns cannot exhaust the call stack.

#include "seamjoin/link_dc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "meshwork/compare.h"
#include "meshwork/planar_functions.h"
#include "meshwork/space_math_new.h"
#include "seamjoin/layer_code.h"
#include "seamjoin/link_boundaries.h"

using DataType::_sLinkRegion;
using DataType::_sZK;
using TriMesh::CKvPoint3d;
using seamjoin::BoundaryLevel;
using seamjoin::BoundaryToLayer;
using seamjoin::LayerToBoundary;

namespace seamjoin {

// The working boreholes of two-borehole linking and their plan distance; overwritten by every LinkDc.
_sZK g_zkLink1;
_sZK g_zkLink2;
double g_dLinkDist = 0.0;

}  // namespace seamjoin

namespace {

using seamjoin::g_dLinkDist;
using seamjoin::g_zkLink1;
using seamjoin::g_zkLink2;

// Region kinds.
const int kSplitRegion = 0;
const int kPinchOutRegion = 1;
const int kRunRegion = 2;

// A pinch-out is searched for up to this share of the distance between the boreholes...
const double kPinchSearchShare = 0.5;
// ...and pulled back to this share of the way to where the level line meets the region's top or bottom.
const double kPinchPullBack = 0.6;

const _sZK& Side(int side)
{
    return side == 0 ? g_zkLink1 : g_zkLink2;
}

const int* Range(const _sLinkRegion& region, int side)
{
    return side == 0 ? region.nRange1 : region.nRange2;
}

int* Range(_sLinkRegion& region, int side)
{
    return side == 0 ? region.nRange1 : region.nRange2;
}

int LayerCount(const _sZK& zk)
{
    return static_cast<int>(zk.vecDC.size());
}

const CString& CodeAt(const _sZK& zk, int layer)
{
    return zk.vecDC[static_cast<size_t>(layer)].strBH;
}

bool IsSameBH(const CString& a, const CString& b)
{
    return a == b;
}

/// Order of codes in a section: by their numbers, so 9-0-0 lies above 10-0-0.
int CompareBH(const CString& a, const CString& b)
{
    return seamjoin::CompareCodeNumbers(a, b);
}

/// The layers of a range that exist on the borehole: [first, end) clamped to the layer list.
void LayerSpan(const _sZK& zk, const int range[2], int& first, int& end)
{
    first = std::max(range[0], 0);
    end = std::min(range[1], LayerCount(zk));
}

bool RangeHasTwoCodes(const _sZK& zk, const int range[2])
{
    if (range[0] < 0 || range[0] >= range[1])
        return false;
    int first = 0;
    int end = 0;
    LayerSpan(zk, range, first, end);
    for (int k = first; k + 1 < end; ++k) {
        if (!IsSameBH(CodeAt(zk, k), CodeAt(zk, k + 1)))
            return true;
    }
    return false;
}

bool IsUniformRegion(const _sLinkRegion& region)
{
    return !RangeHasTwoCodes(g_zkLink1, region.nRange1) && !RangeHasTwoCodes(g_zkLink2, region.nRange2);
}

/// True when the layer must be left out of pairing in this region: a named region's own code.
bool IsOwnCode(const _sLinkRegion& region, const CString& code)
{
    return region.bNamed && IsSameBH(code, region.strBH);
}

bool HasCommonCode(const _sLinkRegion& region)
{
    if (region.nRange1[0] < 0 || region.nRange1[0] >= region.nRange1[1] || region.nRange2[0] < 0
        || region.nRange2[0] >= region.nRange2[1])
        return false;
    int f1 = 0, e1 = 0, f2 = 0, e2 = 0;
    LayerSpan(g_zkLink1, region.nRange1, f1, e1);
    LayerSpan(g_zkLink2, region.nRange2, f2, e2);
    for (int i = f1; i < e1; ++i) {
        const CString& code = CodeAt(g_zkLink1, i);
        if (IsOwnCode(region, code))
            continue;
        for (int j = f2; j < e2; ++j) {
            if (IsSameBH(code, CodeAt(g_zkLink2, j)))
                return true;
        }
    }
    return false;
}

/// The region's corners of a child: the region's plan positions with the levels of the child's range
/// boundaries on each side.
void SetCornersFromRanges(_sLinkRegion& child, const _sLinkRegion& region)
{
    for (int side = 0; side < 2; ++side) {
        const int* range = Range(child, side);
        child.ptTop[side] = CKvPoint3d(region.ptTop[side].x, region.ptTop[side].y, BoundaryLevel(Side(side), range[0]));
        child.ptBottom[side] =
            CKvPoint3d(region.ptBottom[side].x, region.ptBottom[side].y, BoundaryLevel(Side(side), range[1]));
    }
}

// ---- Layer pairs ----

struct LayerPair
{
    int nLayer1;
    int nLayer2;
    double dDiff;  // distance between the mid-levels of the two layers
    bool bMarked;
};

void SetPairDiff(LayerPair& pair)
{
    const DataType::_sZKDC& a = g_zkLink1.vecDC[static_cast<size_t>(pair.nLayer1)];
    const DataType::_sZKDC& b = g_zkLink2.vecDC[static_cast<size_t>(pair.nLayer2)];
    pair.dDiff = std::fabs((a.dTop + a.dBottom) / 2.0 - (b.dTop + b.dBottom) / 2.0);
}

bool PairsCross(const LayerPair& a, const LayerPair& b)
{
    return a.nLayer1 != b.nLayer1 && a.nLayer2 != b.nLayer2 && (a.nLayer1 < b.nLayer1) != (a.nLayer2 < b.nLayer2);
}

/// Equal-code pairs of the region's two ranges, without crossing links.
void BuildLayerPairs(const _sLinkRegion& region, std::vector<LayerPair>& pairs)
{
    if (region.nRange1[0] < 0 || region.nRange1[0] >= region.nRange1[1] || region.nRange2[0] < 0
        || region.nRange2[0] >= region.nRange2[1])
        return;
    int f1 = 0, e1 = 0, f2 = 0, e2 = 0;
    LayerSpan(g_zkLink1, region.nRange1, f1, e1);
    LayerSpan(g_zkLink2, region.nRange2, f2, e2);
    for (int i = f1; i < e1; ++i) {
        const CString& code = CodeAt(g_zkLink1, i);
        if (IsOwnCode(region, code))
            continue;
        for (int j = f2; j < e2; ++j) {
            const CString& other = CodeAt(g_zkLink2, j);
            if (IsOwnCode(region, other) || !IsSameBH(code, other))
                continue;
            LayerPair pair{i, j, 0.0, false};
            SetPairDiff(pair);
            pairs.push_back(pair);
        }
    }
    // Of two crossing links the one joining the more distant mid-levels goes (on a tie the later one).
    // A pair goes on being compared after it has been marked.
    for (size_t a = 0; a < pairs.size(); ++a) {
        if (pairs[a].bMarked)
            continue;
        for (size_t k = a + 1; k < pairs.size(); ++k) {
            if (pairs[k].bMarked || !PairsCross(pairs[a], pairs[k]))
                continue;
            if (pairs[a].dDiff > pairs[k].dDiff)
                pairs[a].bMarked = true;
            else
                pairs[k].bMarked = true;
        }
    }
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const LayerPair& p) { return p.bMarked; }),
                pairs.end());
}

/// Marks every unmarked pair whose side-1 index (bySide1) or side-2 index equals key; the partner is the
/// largest index on the other side among them. False (partner untouched) when none matched.
bool TakePairs(std::vector<LayerPair>& pairs, bool bySide1, int key, int& partner)
{
    bool found = false;
    for (LayerPair& pair : pairs) {
        if (pair.bMarked || (bySide1 ? pair.nLayer1 : pair.nLayer2) != key)
            continue;
        pair.bMarked = true;
        const int other = bySide1 ? pair.nLayer2 : pair.nLayer1;
        partner = found ? std::max(partner, other) : other;
        found = true;
    }
    return found;
}

/// The named groups of equal-code layers of a split region, top-down.
void SplitAtCommon(const _sLinkRegion& region, std::vector<_sLinkRegion>& out)
{
    if (region.nType != kSplitRegion)
        return;
    std::vector<LayerPair> pairs;
    BuildLayerPairs(region, pairs);
    for (size_t p = 0; p < pairs.size(); ++p) {
        if (pairs[p].bMarked)
            continue;
        _sLinkRegion child;
        child.nType = kSplitRegion;
        child.bNamed = true;
        child.strBH = CodeAt(g_zkLink1, pairs[p].nLayer1);
        int t = pairs[p].nLayer1;
        int o = pairs[p].nLayer2;
        child.nRange1[0] = LayerToBoundary(t, true);
        child.nRange2[0] = LayerToBoundary(o, true);
        // Each successful take marks at least one pair, so the growth ends within the pair count.
        for (;;) {
            int partner = 0;
            if (!TakePairs(pairs, true, t, partner))
                break;
            o = partner;
            if (!TakePairs(pairs, false, o, partner))
                break;
            t = partner;
        }
        child.nRange1[1] = LayerToBoundary(t, false);
        child.nRange2[1] = LayerToBoundary(o, false);
        SetCornersFromRanges(child, region);
        out.push_back(child);
    }
}

/// A gap region between two stretches; made only when wanted.
_sLinkRegion MakeGap(const _sLinkRegion& region, int f1, int e1, int f2, int e2, const CKvPoint3d top[2],
                     const CKvPoint3d bottom[2])
{
    _sLinkRegion gap;
    gap.nType = kSplitRegion;
    gap.bNamed = region.bNamed;
    gap.strBH = region.strBH;
    gap.nRange1[0] = f1;
    gap.nRange1[1] = e1;
    gap.nRange2[0] = f2;
    gap.nRange2[1] = e2;
    for (int side = 0; side < 2; ++side) {
        gap.ptTop[side] = top[side];
        gap.ptBottom[side] = bottom[side];
    }
    return gap;
}

bool BothSidesEmpty(int f1, int e1, int f2, int e2)
{
    return f1 >= e1 && f2 >= e2;
}

/// The stretches of the region above the first group, between groups and below the last group. A named
/// region's own layer at either end of a side is left out of the first and the last gap.
void BuildGaps(const _sLinkRegion& region, const std::vector<_sLinkRegion>& matched, std::vector<_sLinkRegion>& gaps)
{
    if (matched.empty())
        return;
    int start[2] = {region.nRange1[0], region.nRange2[0]};
    int stop[2] = {region.nRange1[1], region.nRange2[1]};
    if (region.bNamed) {
        for (int side = 0; side < 2; ++side) {
            const _sZK& zk = Side(side);
            if (start[side] >= 0 && start[side] < stop[side] && start[side] < LayerCount(zk)
                && IsSameBH(CodeAt(zk, start[side]), region.strBH))
                ++start[side];
        }
    }
    const _sLinkRegion& head = matched.front();
    if (!BothSidesEmpty(start[0], head.nRange1[0], start[1], head.nRange2[0]))
        gaps.push_back(MakeGap(region, start[0], head.nRange1[0], start[1], head.nRange2[0], region.ptTop, head.ptTop));

    for (size_t k = 1; k < matched.size(); ++k) {
        const _sLinkRegion& upper = matched[k - 1];
        const _sLinkRegion& lower = matched[k];
        gaps.push_back(MakeGap(region, upper.nRange1[1], lower.nRange1[0], upper.nRange2[1], lower.nRange2[0],
                               upper.ptBottom, lower.ptTop));
    }

    const _sLinkRegion& tail = matched.back();
    if (region.bNamed) {
        for (int side = 0; side < 2; ++side) {
            const _sZK& zk = Side(side);
            const int last = BoundaryToLayer(stop[side], false);
            if (last >= 0 && last >= Range(region, side)[0] && last < LayerCount(zk)
                && IsSameBH(CodeAt(zk, last), region.strBH))
                --stop[side];
        }
    }
    if (!BothSidesEmpty(tail.nRange1[1], stop[0], tail.nRange2[1], stop[1]))
        gaps.push_back(MakeGap(region, tail.nRange1[1], stop[0], tail.nRange2[1], stop[1], tail.ptBottom, region.ptBottom));
}

// ---- Runs ----

/// A run of one side: layers [nFirst, nEnd) of one code; bMerged when a repeated code was merged into it
/// (so other layers may lie inside).
struct DCRun
{
    int nFirst;
    int nEnd;
    CString strBH;
    bool bMerged;
};

/// The runs of one side of one region.
class CDCSequence
{
public:
    /// One run per layer of the region's range on that side (side1: the first borehole).
    void Init(const _sLinkRegion& region, bool side1)
    {
        Reset();
        m_pRegion = &region;
        m_pZK = side1 ? &g_zkLink1 : &g_zkLink2;
        const int* range = side1 ? region.nRange1 : region.nRange2;
        const int first = BoundaryToLayer(range[0], true);
        const int last = BoundaryToLayer(range[1], false);
        if (first < 0 || last < 0)
            return;
        const int end = std::min(LayerToBoundary(last, false), LayerCount(*m_pZK));
        for (int i = first; i < end; ++i)
            m_runs.push_back(DCRun{LayerToBoundary(i, true), LayerToBoundary(i, false), CodeAt(*m_pZK, i), false});
    }

    bool IsRepeated(const CString& code) const
    {
        int count = 0;
        for (const DCRun& run : m_runs) {
            if (IsSameBH(run.strBH, code) && ++count > 1)
                return true;
        }
        return false;
    }

    /// Top of the run's first layer minus the bottom of its last layer.
    double GetRunThick(int first, int end) const
    {
        const int top = BoundaryToLayer(first, true);
        const int bottom = BoundaryToLayer(end, false);
        if (top < 0 || bottom < 0 || top >= LayerCount(*m_pZK) || bottom >= LayerCount(*m_pZK))
            return 0.0;
        return m_pZK->vecDC[static_cast<size_t>(top)].dTop - m_pZK->vecDC[static_cast<size_t>(bottom)].dBottom;
    }

    /// 0 for equal codes; when both codes have more than one run, CompDouble of their summed thicknesses
    /// (1 when a's runs are thicker); else -2.
    int CompareThick(const CString& a, const CString& b) const
    {
        if (IsSameBH(a, b))
            return 0;
        double sumA = 0.0;
        double sumB = 0.0;
        int countA = 0;
        int countB = 0;
        for (const DCRun& run : m_runs) {
            if (IsSameBH(run.strBH, a)) {
                sumA += GetRunThick(run.nFirst, run.nEnd);
                ++countA;
            } else if (IsSameBH(run.strBH, b)) {
                sumB += GetRunThick(run.nFirst, run.nEnd);
                ++countB;
            }
        }
        if (countA > 1 && countB > 1)
            return CompDouble(sumA, sumB);
        return -2;
    }

    /// The repeated code to merge next: of the repeated codes (in the order of their first run, a named
    /// region's own code left out) only the last two compete; the second-to-last wins when its runs are
    /// thicker.
    bool ChooseMergeBH(CString& code) const
    {
        std::vector<CString> candidates;
        for (const DCRun& run : m_runs) {
            if (IsOwnCode(*m_pRegion, run.strBH) || !IsRepeated(run.strBH))
                continue;
            if (std::find(candidates.begin(), candidates.end(), run.strBH) == candidates.end())
                candidates.push_back(run.strBH);
        }
        if (candidates.empty())
            return false;
        if (candidates.size() == 1) {
            code = candidates.front();
            return true;
        }
        const CString& before = candidates[candidates.size() - 2];
        const CString& last = candidates.back();
        code = CompareThick(before, last) > 0 ? before : last;
        return true;
    }

    /// Merges the first and the last run of the code into one, dropping every run between them.
    void MergeBH(const CString& code)
    {
        int first = -1;
        int last = -1;
        for (size_t k = 0; k < m_runs.size(); ++k) {
            if (!IsSameBH(m_runs[k].strBH, code))
                continue;
            if (first < 0)
                first = static_cast<int>(k);
            last = static_cast<int>(k);
        }
        if (first < 0 || first == last)
            return;
        m_runs[static_cast<size_t>(first)].nEnd = m_runs[static_cast<size_t>(last)].nEnd;
        m_runs[static_cast<size_t>(first)].bMerged = true;
        m_runs.erase(m_runs.begin() + first + 1, m_runs.begin() + last + 1);
    }

    /// Merges repeated codes until none is left, then hands the runs over and empties the sequence.
    void TakeRuns(std::vector<DCRun>& out)
    {
        CString code;
        while (ChooseMergeBH(code)) {
            const size_t before = m_runs.size();
            MergeBH(code);
            if (m_runs.size() >= before)
                break;  // nothing merged: stop rather than choose the same code again
        }
        out.swap(m_runs);
        m_runs.clear();
    }

    void Reset()
    {
        m_pRegion = nullptr;
        m_pZK = nullptr;
        m_runs.clear();
    }

private:
    const _sLinkRegion* m_pRegion = nullptr;
    const _sZK* m_pZK = nullptr;
    std::vector<DCRun> m_runs;
};

void TakeSideRuns(const _sLinkRegion& region, std::vector<DCRun>& runs1, std::vector<DCRun>& runs2)
{
    CDCSequence sequence;
    sequence.Init(region, true);
    sequence.TakeRuns(runs1);
    sequence.Init(region, false);
    sequence.TakeRuns(runs2);
}

/// The runs of an unnamed region, both sides interleaved by code order (side 1 first on equal codes);
/// each run ends against the other side's boundary above its current run.
void SplitIntoRuns(const _sLinkRegion& region, std::vector<_sLinkRegion>& out)
{
    std::vector<DCRun> runs[2];
    TakeSideRuns(region, runs[0], runs[1]);
    size_t next[2] = {0, 0};
    while (next[0] < runs[0].size() || next[1] < runs[1].size()) {
        const int side = next[0] >= runs[0].size()
                                 || (next[1] < runs[1].size()
                                     && CompareBH(runs[0][next[0]].strBH, runs[1][next[1]].strBH) == 1)
                             ? 1
                             : 0;
        const int other = 1 - side;
        const DCRun& run = runs[side][next[side]];
        const int anchor = next[other] < runs[other].size() ? runs[other][next[other]].nFirst : Range(region, other)[1];
        _sLinkRegion child;
        child.nType = kRunRegion;
        child.bNamed = run.bMerged;
        child.strBH = run.strBH;
        Range(child, side)[0] = run.nFirst;
        Range(child, side)[1] = run.nEnd;
        Range(child, other)[0] = anchor;
        Range(child, other)[1] = anchor;
        SetCornersFromRanges(child, region);
        out.push_back(child);
        ++next[side];  // every step takes one run
    }
}

/// Where a run at p (on one borehole, at the run's mid-level) pinches out: on the plan line between the
/// boreholes, at half their distance unless the level line from p meets the region's top or bottom line
/// first, in which case it stops at 0.6 of the way to that meeting.
CKvPoint3d GetPinchPoint(const _sLinkRegion& region, const CKvPoint3d& p)
{
    const double x1 = g_zkLink1.dX;
    const double y1 = g_zkLink1.dY;
    const double x2 = g_zkLink2.dX;
    const double y2 = g_zkLink2.dY;
    if (CompDouble(g_dLinkDist, 0.0) == 0)
        return CKvPoint3d(p.x, p.y, p.z);  // both boreholes stand at one place: the run pinches out there

    // Section coordinates: plan distance from borehole 1 along x, level along y.
    auto toSection = [x1, y1](const CKvPoint3d& q) { return CKvPoint3d(get_dist(x1, y1, q.x, q.y), q.z, 0.0); };
    const CKvPoint3d start = toSection(p);
    double s = g_dLinkDist * kPinchSearchShare;
    const CKvPoint3d* lines[2][2] = {{&region.ptTop[0], &region.ptTop[1]}, {&region.ptBottom[0], &region.ptBottom[1]}};
    for (const auto& line : lines) {
        CKvPoint3d hit;
        CKvPoint3d spare;
        const CKvPoint3d end(s, p.z, 0.0);
        if (CKvSpaceMathNew::Test_Insertsect_Seg_And_Seg_2D(start, end, toSection(*line[0]), toSection(*line[1]), hit,
                                                            spare)
            == 1)
            s = start.x + kPinchPullBack * (hit.x - start.x);
    }
    return CKvPoint3d(x1 + (x2 - x1) * s / g_dLinkDist, y1 + (y2 - y1) * s / g_dLinkDist, p.z);
}

/// The runs of other codes inside a named region, each pinching out towards the other borehole: side-1
/// runs first, then side-2 runs.
void SplitIntoPinchOuts(const _sLinkRegion& region, std::vector<_sLinkRegion>& out)
{
    std::vector<DCRun> runs[2];
    TakeSideRuns(region, runs[0], runs[1]);
    for (int side = 0; side < 2; ++side) {
        const int other = 1 - side;
        const _sZK& zk = Side(side);
        for (const DCRun& run : runs[side]) {
            if (IsSameBH(run.strBH, region.strBH))
                continue;
            _sLinkRegion child;
            child.nType = kPinchOutRegion;
            child.bNamed = run.bMerged;
            child.strBH = run.strBH;
            Range(child, side)[0] = run.nFirst;
            Range(child, side)[1] = run.nEnd;
            const double top = BoundaryLevel(zk, run.nFirst);
            const double bottom = BoundaryLevel(zk, run.nEnd);
            child.ptTop[side] = CKvPoint3d(zk.dX, zk.dY, top);
            child.ptBottom[side] = CKvPoint3d(zk.dX, zk.dY, bottom);
            const CKvPoint3d pinch = GetPinchPoint(region, CKvPoint3d(zk.dX, zk.dY, (top + bottom) / 2.0));
            child.ptTop[other] = pinch;
            child.ptBottom[other] = pinch;
            out.push_back(child);
        }
    }
}

void SplitWithoutCommon(const _sLinkRegion& region, std::vector<_sLinkRegion>& out)
{
    if (region.bNamed)
        SplitIntoPinchOuts(region, out);
    else
        SplitIntoRuns(region, out);
}

/// The groups of equal codes, then the children of the gaps between them.
void SplitByCommon(const _sLinkRegion& region, std::vector<_sLinkRegion>& out)
{
    std::vector<_sLinkRegion> matched;
    SplitAtCommon(region, matched);
    std::vector<_sLinkRegion> gaps;
    BuildGaps(region, matched, gaps);
    out.insert(out.end(), matched.begin(), matched.end());
    for (const _sLinkRegion& gap : gaps)
        SplitWithoutCommon(gap, out);
}

/// Splits the region and, depth first, every child it gains.
void LinkRegion(_sLinkRegion& start)
{
    std::vector<_sLinkRegion*> pending{&start};
    while (!pending.empty()) {
        _sLinkRegion& region = *pending.back();
        pending.pop_back();
        if (IsUniformRegion(region))
            continue;
        const size_t before = region.vecChild.size();
        if (region.nType != kSplitRegion || !HasCommonCode(region))
            SplitWithoutCommon(region, region.vecChild);
        else
            SplitByCommon(region, region.vecChild);
        // Pointers into this vector stay valid: a child's split only grows the child's own list.
        for (size_t k = region.vecChild.size(); k > before; --k)
            pending.push_back(&region.vecChild[k - 1]);
    }
}

void InitRootRegion(_sLinkRegion& root)
{
    root.nType = kSplitRegion;
    root.bNamed = false;
    root.strBH.Empty();
    for (int side = 0; side < 2; ++side) {
        const _sZK& zk = Side(side);
        Range(root, side)[0] = 0;
        Range(root, side)[1] = LayerCount(zk);
        root.ptTop[side] = CKvPoint3d(zk.dX, zk.dY, zk.dLevel);
        root.ptBottom[side] = CKvPoint3d(zk.dX, zk.dY, zk.vecDC.empty() ? zk.dLevel : zk.vecDC.back().dBottom);
    }
}

}  // namespace

void LinkDc(const DataType::_sZK& first, const DataType::_sZK& second, DataType::_sLinkRegion& root)
{
    g_zkLink1 = first;  // assignment to the working object itself copies nothing
    g_zkLink2 = second;
    g_dLinkDist = get_dist(g_zkLink1.dX, g_zkLink1.dY, g_zkLink2.dX, g_zkLink2.dY);
    InitRootRegion(root);
    if (g_zkLink1.vecDC.empty() || g_zkLink2.vecDC.empty())
        return;  // nothing to link: the root spans the columns and has no children
    LinkRegion(root);
}
