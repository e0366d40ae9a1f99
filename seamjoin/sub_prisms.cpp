// Prisms of a triangle of boreholes: the sub-layer walk and its pinch-out wedges.
//
// Sub-layers (second or third number not 0) are lenses and interbeds inside a main layer, often found in
// one or two boreholes of the three. Where a sub-layer is missing at a borehole that has the sub-layer's
// main layer, the prism ends in a wedge whose tip lies part of the way towards that borehole and follows
// the main layer's shape; where the borehole lacks the main layer too, the prism thins to zero thickness
// at a level taken from that borehole's column.

#include <cmath>

#include "meshwork/planar_functions.h"
#include "seamjoin/triangle_prisms.h"

using DataType::_sPrism;
using DataType::_sPrismCorner;
using DataType::_sZK;
using DataType::_sZKDC;

namespace {

// Levels closer than this meet.
const double kLevelsMeet = 0.001;
// A ratio at or above this is used as it is.
const double kFullRatio = 0.99999;
// The ratio is not stepped down further once it is at or below this...
const double kSmallestRatio = 0.1;
// ...and steps down by this.
const double kRatioStep = 0.05;

/// The walk's position in one borehole. An exhausted borehole stands at its last layer, with top and
/// bottom both at that layer's bottom; a borehole without layers stands at its collar with no layer.
struct Cursor
{
    const _sZK* zk = nullptr;
    std::vector<int> subs;
    int pos = 0;
    bool exhausted = false;
    const _sZKDC* dc = nullptr;
    double top = 0.0;
    double bottom = 0.0;
    /// First index of the remainder: the current layer and everything below it (main layers included).
    int remainder = 0;

    void Update()
    {
        static const _sZKDC kNoLayer;
        exhausted = pos >= static_cast<int>(subs.size());
        if (!exhausted) {
            remainder = subs[pos];
            dc = &zk->vecDC[remainder];
            top = dc->dTop;
            bottom = dc->dBottom;
        } else if (!zk->vecDC.empty()) {
            remainder = static_cast<int>(zk->vecDC.size()) - 1;
            dc = &zk->vecDC.back();
            top = bottom = dc->dBottom;
        } else {
            remainder = 0;
            dc = &kNoLayer;
            top = bottom = zk->dLevel;
        }
    }

    /// How many layers of the remainder carry the code.
    int CountInRemainder(const CString& code) const
    {
        int count = 0;
        for (size_t i = static_cast<size_t>(remainder); i < zk->vecDC.size(); ++i) {
            if (zk->vecDC[i].strBH == code)
                ++count;
        }
        return count;
    }
    bool RemainderHolds(const CString& code) const { return CountInRemainder(code) > 0; }
};

_sPrismCorner Corner(const _sZK& zk, double top, double bottom)
{
    _sPrismCorner corner;
    corner.dX = zk.dX;
    corner.dY = zk.dY;
    corner.dTop = top;
    corner.dBottom = bottom;
    return corner;
}

_sPrismCorner Tip(const _sZK& from, const _sZK& towards, double ratio, double level)
{
    _sPrismCorner corner;
    corner.dX = from.dX + ratio * (towards.dX - from.dX);
    corner.dY = from.dY + ratio * (towards.dY - from.dY);
    corner.dTop = level;
    corner.dBottom = level;
    return corner;
}

/// (main, sub) of a code with exactly three parts, else (-1, -1).
void MainAndSub(const _sZKDC& dc, int& main, int& sub)
{
    int subSub = 0;
    main = -1;
    sub = -1;
    if (!dc.GetMainAndSubBH(main, sub, subSub)) {
        main = -1;
        sub = -1;
    }
}

/// Zero-thickness corner of a borehole K that does not advance in a step whose prism carries layer code
/// (m, s): at K's current top when K's current layer belongs to main layer m, else at the top of the first
/// layer of K after (m, s), or, when the advancing layer repeats further down, at the top of K's main
/// layer m.
_sPrismCorner Thinned(const Cursor& k, int m, int s, bool repeating)
{
    int mainK = 0;
    int subK = 0;
    int subSubK = 0;
    double h = 0.0;
    if (k.dc->GetMainAndSubBH(mainK, subK, subSubK) && mainK == m)
        h = k.top;
    else if (repeating && !k.exhausted)
        h = k.zk->GetLevelUpZCBH(m, s);
    else
        h = k.zk->GetLevelUnderZCBH(m, s);
    return Corner(*k.zk, h, h);
}

double PinchLevel(int mode, double r, double top, double bottom, double topP, double bottomP, double topR,
                  double bottomR)
{
    switch (mode) {
    case 0:
        return top + r * (topR - topP);
    case 1:
        return bottom + r * (bottomR - bottomP);
    case 2:
        return (top + bottom) / 2 + r * ((topR + bottomR) / 2 - (topP + bottomP) / 2);
    default:
        return (top + bottom) / 2;
    }
}

/// Which of A, B, C advance when their three current codes all differ.
void ChooseOfThree(const Cursor c[3], bool advance[3])
{
    const CString& a = c[0].dc->strBH;
    const CString& b = c[1].dc->strBH;
    const CString& code = c[2].dc->strBH;
    const bool aHoldsC = c[0].RemainderHolds(code) && !c[2].RemainderHolds(a);
    if (c[0].RemainderHolds(b) && !c[1].RemainderHolds(a)) {
        if (aHoldsC)
            advance[0] = true;
        else if (c[0].dc->IsUp(*c[2].dc))
            advance[0] = true;
        else
            advance[2] = true;
    } else if (aHoldsC) {
        advance[0] = true;
    } else {
        for (int i = 0; i < 3; ++i) {
            if (c[i].dc->IsUp(*c[(i + 1) % 3].dc) && c[i].dc->IsUp(*c[(i + 2) % 3].dc)) {
                advance[i] = true;
                break;
            }
        }
    }
}

/// Appends the prisms of one step of the sub-layer walk.
void AddStepPrisms(const Cursor c[3], const bool advance[3], std::vector<_sPrism>& prisms)
{
    const int count = advance[0] + advance[1] + advance[2];
    if (count == 3) {
        _sPrism prism;
        prism.strBH = c[0].dc->strBH;
        for (int i = 0; i < 3; ++i)
            prism.corner[i] = Corner(*c[i].zk, c[i].top, c[i].bottom);
        prisms.push_back(prism);
        return;
    }

    int coded = 0;        // the borehole whose layer names the prism
    int counted = 0;      // the borehole whose remainder decides whether the layer repeats
    if (count == 2) {
        const int z = !advance[0] ? 0 : (!advance[1] ? 1 : 2);
        const int first = advance[0] ? 0 : 1;
        if (HasMainDcOf(*c[z].zk, *c[first].dc)) {
            // Pairs (A, B) towards C, (C, A) towards B, (B, C) towards A.
            const int p = z == 2 ? 0 : (z == 1 ? 2 : 1);
            const int q = (p + 1) % 3;
            AddPinchPrismPair(*c[p].zk, *c[q].zk, *c[z].zk, c[p].top, c[p].bottom, c[q].top, c[q].bottom, *c[p].dc,
                              *c[q].dc, prisms);
            return;
        }
        coded = z == 2 ? 0 : (z == 1 ? 2 : 1);  // A for (A, B), C for (A, C), B for (B, C)
        counted = first;
    } else {
        const int p = advance[0] ? 0 : (advance[1] ? 1 : 2);
        const int q = (p + 1) % 3;
        const int r = (p + 2) % 3;
        const bool lackQ = !HasMainDcOf(*c[q].zk, *c[p].dc);
        const bool lackR = !HasMainDcOf(*c[r].zk, *c[p].dc);
        if (!lackQ || !lackR) {
            AddPinchPrism(*c[p].zk, *c[q].zk, *c[r].zk, c[p].top, c[p].bottom, *c[p].dc, lackQ, lackR, prisms);
            return;
        }
        coded = p;
        counted = p;
    }

    int m = -1;
    int s = -1;
    MainAndSub(*c[coded].dc, m, s);
    const bool repeats = c[counted].CountInRemainder(c[counted].dc->strBH) > 1;
    _sPrism prism;
    prism.strBH = c[coded].dc->strBH;
    for (int i = 0; i < 3; ++i)
        prism.corner[i] = advance[i] ? Corner(*c[i].zk, c[i].top, c[i].bottom) : Thinned(c[i], m, s, repeats);
    prisms.push_back(prism);
}

}  // namespace

bool IsMainDcOf(const _sZKDC& dc, int n)
{
    int main = 0;
    int sub = 0;
    int subSub = 0;
    return dc.GetMainAndSubBH(main, sub, subSub) && main == n && sub == 0 && subSub == 0;
}

bool HasMainDcOf(const _sZK& zk, const _sZKDC& dc)
{
    int main = 0;
    int sub = 0;
    int subSub = 0;
    if (!dc.GetMainAndSubBH(main, sub, subSub) || sub == 0)
        return false;
    for (const _sZKDC& layer : zk.vecDC) {
        if (IsMainDcOf(layer, main))
            return true;
    }
    return false;
}

bool GetMainDcLevels(const _sZK& zk, int n, double& top, double& bottom)
{
    for (const _sZKDC& layer : zk.vecDC) {
        if (IsMainDcOf(layer, n)) {
            top = layer.dTop;
            bottom = layer.dBottom;
            return true;
        }
    }
    return false;
}

void GetSubPinchPoint(const _sZK& zkP, const _sZK& zkR, const _sZKDC& dc, double& ratio, double top, double bottom,
                      double& level)
{
    int n = -1;
    int sub = 0;
    int subSub = 0;
    dc.GetMainAndSubBH(n, sub, subSub);
    double topP = 0.0, bottomP = 0.0, topR = 0.0, bottomR = 0.0;
    if (!GetMainDcLevels(zkP, n, topP, bottomP) || !GetMainDcLevels(zkR, n, topR, bottomR))
        return;
    const double dist = get_dist(zkP.dX, zkP.dY, zkR.dX, zkR.dY);

    const DataType::CKvAutoLianCengRule& rule = seamjoin::g_prismRule;
    int mode = rule.m_nPinchMode;
    const bool topMeets = std::fabs(top - topP) < kLevelsMeet;
    const bool bottomMeets = std::fabs(bottom - bottomP) < kLevelsMeet;
    if (topMeets && std::fabs(bottom - bottomP) > kLevelsMeet && rule.m_bFollowTop)
        mode = 0;
    if (bottomMeets && std::fabs(top - topP) > kLevelsMeet && rule.m_bFollowBottom)
        mode = 1;
    if (mode < 0 || mode > 3)
        return;

    level = PinchLevel(mode, ratio, top, bottom, topP, bottomP, topR, bottomR);
    if (ratio >= kFullRatio)
        return;
    for (;;) {
        // The wedge in the vertical section through P and R: P's layer on the axis, the tip at (r d, level).
        const double angle = GetTwoSegAngle(0.0, bottom, ratio * dist, level, 0.0, top) * seamjoin::kDegreesPerRadian;
        if (angle >= rule.m_dMinAngle || ratio <= kSmallestRatio)
            return;
        ratio -= kRatioStep;
        level = PinchLevel(mode, ratio, top, bottom, topP, bottomP, topR, bottomR);
    }
}

void AddPinchPrism(const _sZK& zkP, const _sZK& zkQ, const _sZK& zkR, double top, double bottom, const _sZKDC& dc,
                   bool lackQ, bool lackR, std::vector<_sPrism>& prisms)
{
    const DataType::CKvAutoLianCengRule& rule = seamjoin::g_prismRule;
    _sPrism prism;
    prism.strBH = dc.strBH;
    prism.corner[0] = Corner(zkP, top, bottom);
    const _sZK* towards[2] = {&zkQ, &zkR};
    const bool lacks[2] = {lackQ, lackR};
    for (int k = 0; k < 2; ++k) {
        double ratio = lacks[k] ? 1.0 : rule.m_dPinchRatio;
        double level = (top + bottom) / 2;
        GetSubPinchPoint(zkP, *towards[k], dc, ratio, top, bottom, level);
        prism.corner[k + 1] = Tip(zkP, *towards[k], ratio, level);
    }
    prisms.push_back(prism);
}

void AddPinchPrismPair(const _sZK& zkP, const _sZK& zkQ, const _sZK& zkR, double topP, double bottomP, double topQ,
                       double bottomQ, const _sZKDC& dcP, const _sZKDC& dcQ, std::vector<_sPrism>& prisms)
{
    double ratio = seamjoin::g_prismRule.m_dPinchRatio;

    double levelP = (topP + bottomP) / 2;
    GetSubPinchPoint(zkP, zkR, dcP, ratio, topP, bottomP, levelP);
    const _sPrismCorner tipP = Tip(zkP, zkR, ratio, levelP);
    _sPrism first;
    first.strBH = dcP.strBH;
    first.corner[0] = Corner(zkP, topP, bottomP);
    first.corner[1] = Corner(zkQ, topQ, bottomQ);
    first.corner[2] = tipP;
    prisms.push_back(first);

    double levelQ = (topQ + bottomQ) / 2;
    GetSubPinchPoint(zkQ, zkR, dcQ, ratio, topQ, bottomQ, levelQ);
    _sPrism second;
    second.strBH = dcQ.strBH;
    second.corner[0] = Corner(zkQ, topQ, bottomQ);
    second.corner[1] = Tip(zkQ, zkR, ratio, levelQ);
    second.corner[2] = tipP;
    prisms.push_back(second);
}

void ChooseByPairSub(const _sZK& zkX, const _sZK& zkY, const _sZK& zkZ, const std::vector<int>& subX, int posX,
                     const std::vector<int>& subY, int posY, const std::vector<int>& subZ, int posZ, double topX,
                     double topY, bool& advanceX, bool& advanceY, bool& advanceZ)
{
    const _sZKDC& dcX = zkX.vecDC[subX[posX]];
    const _sZKDC& dcY = zkY.vecDC[subY[posY]];
    const _sZKDC& dcZ = zkZ.vecDC[subZ[posZ]];
    const auto holds = [](const _sZK& zk, int from, const CString& code) {
        for (size_t i = static_cast<size_t>(from); i < zk.vecDC.size(); ++i) {
            if (zk.vecDC[i].strBH == code)
                return true;
        }
        return false;
    };
    const int countZ = static_cast<int>(subZ.size());

    bool pair = false;
    if (!holds(zkZ, subZ[posZ], dcX.strBH)) {
        pair = holds(zkX, subX[posX], dcZ.strBH) || dcX.IsUp(dcZ);
    } else if (!holds(zkX, subX[posX], dcZ.strBH) && !holds(zkY, subY[posY], dcZ.strBH)) {
        pair = false;
    } else if (posZ == countZ - 1) {
        pair = true;
    } else if (dcX.strBH == zkZ.vecDC[subZ[posZ + 1]].strBH && posZ != countZ - 2) {
        pair = false;
    } else if (posX > 0 && posY > 0
               && (dcZ.strBH == zkX.vecDC[subX[posX - 1]].strBH || dcZ.strBH == zkY.vecDC[subY[posY - 1]].strBH)) {
        pair = false;
    } else {
        pair = true;
    }

    advanceX = pair;
    advanceY = pair;
    advanceZ = !pair;
    if (pair && !CanLinkDc(zkX, dcX.cAttitude, topX, zkY, dcY.cAttitude, topY)) {
        advanceX = topX > topY;
        advanceY = !advanceX;
    }
}

bool BuildSubPrisms(const _sZK& zkA, const _sZK& zkB, const _sZK& zkC, std::vector<_sPrism>& prisms)
{
    Cursor c[3];
    const _sZK* zk[3] = {&zkA, &zkB, &zkC};
    for (int i = 0; i < 3; ++i) {
        c[i].zk = zk[i];
        zk[i]->GetAppointedDC(c[i].subs, false);
    }
    if (c[0].subs.empty() && c[1].subs.empty() && c[2].subs.empty())
        return false;

    for (;;) {
        for (Cursor& cursor : c)
            cursor.Update();
        if (c[0].exhausted && c[1].exhausted && c[2].exhausted)
            break;

        bool advance[3] = {false, false, false};
        if (c[0].exhausted) {
            ChooseOfTwo(zkB, zkC, c[1].exhausted, c[2].exhausted, c[1].dc, c[2].dc, c[1].top, c[2].top, advance[1],
                        advance[2]);
        } else if (c[1].exhausted) {
            ChooseOfTwo(zkA, zkC, false, c[2].exhausted, c[0].dc, c[2].dc, c[0].top, c[2].top, advance[0], advance[2]);
        } else if (c[2].exhausted) {
            ChooseOfTwo(zkA, zkB, false, false, c[0].dc, c[1].dc, c[0].top, c[1].top, advance[0], advance[1]);
        } else {
            const bool ab = c[0].dc->strBH == c[1].dc->strBH;
            const bool bc = c[1].dc->strBH == c[2].dc->strBH;
            const bool ca = c[2].dc->strBH == c[0].dc->strBH;
            if (ab && bc) {
                const bool linkAB = CanLinkDc(zkA, c[0].dc->cAttitude, c[0].top, zkB, c[1].dc->cAttitude, c[1].top);
                const bool linkBC = CanLinkDc(zkB, c[1].dc->cAttitude, c[1].top, zkC, c[2].dc->cAttitude, c[2].top);
                const bool linkAC = CanLinkDc(zkA, c[0].dc->cAttitude, c[0].top, zkC, c[2].dc->cAttitude, c[2].top);
                if (linkAB && !linkBC && !linkAC)
                    advance[1] = true;
                else if (!linkAB && !linkAC)
                    advance[0] = true;
                else if (!linkAB && linkAC && !linkBC)
                    advance[1] = true;
                else
                    advance[0] = advance[1] = advance[2] = true;
            } else if (ab) {
                ChooseByPairSub(zkA, zkB, zkC, c[0].subs, c[0].pos, c[1].subs, c[1].pos, c[2].subs, c[2].pos, c[0].top,
                                c[1].top, advance[0], advance[1], advance[2]);
            } else if (bc) {
                ChooseByPairSub(zkB, zkC, zkA, c[1].subs, c[1].pos, c[2].subs, c[2].pos, c[0].subs, c[0].pos, c[1].top,
                                c[2].top, advance[1], advance[2], advance[0]);
            } else if (ca) {
                ChooseByPairSub(zkC, zkA, zkB, c[2].subs, c[2].pos, c[0].subs, c[0].pos, c[1].subs, c[1].pos, c[2].top,
                                c[0].top, advance[2], advance[0], advance[1]);
            } else {
                ChooseOfThree(c, advance);
            }
        }
        if (!advance[0] && !advance[1] && !advance[2])
            break;

        AddStepPrisms(c, advance, prisms);
        for (int i = 0; i < 3; ++i) {
            if (advance[i])
                ++c[i].pos;
        }
    }
    return true;
}
