// Prisms of a triangle of boreholes: the main-layer walk, the dip and attitude check and the choices the
// walks share.

#include "seamjoin/triangle_prisms.h"

#include <cmath>

#include "meshwork/planar_functions.h"

using DataType::_sPrism;
using DataType::_sZK;
using DataType::_sZKDC;

namespace seamjoin {

// One shared, default-constructed rule that CanLinkDc reads for its dip switch and maximum, so
// both two-way and pair choices work to the same limit. The tests pin that limit at 45 degrees: a
// rise of 10 over 10 links, 10.001 does not.
const DataType::CKvAutoLianCengRule g_prismRule;

}  // namespace seamjoin

namespace {

bool Carries(const _sZK& zk, const CString& code)
{
    // Looks through the whole column, sub-layers and layers already passed by the walk included,
    // and compares the full code rather than the main number.
    for (const _sZKDC& dc : zk.vecDC) {
        if (dc.strBH == code)
            return true;
    }
    return false;
}

/// After CanLinkDc refused a link, only the borehole at the higher level advances (Y when equal).
void HigherOnly(double levelX, double levelY, bool& advanceX, bool& advanceY)
{
    advanceX = levelX > levelY;
    advanceY = !advanceX;
}

}  // namespace

bool CanLinkDc(const _sZK& zkX, const DataType::CKvDCAttitude& attX, double levelX, const _sZK& zkY,
               const DataType::CKvDCAttitude& attY, double levelY)
{
    // Attitudes can refuse a link only when both are valid; with one or none set, the dip alone
    // decides.
    if (attX.IsValid() && attY.IsValid() && !attX.IsSameMe(attY))
        return false;
    const double rise = std::fabs(levelX - levelY);
    const double dist = get_dist(zkX.dX, zkX.dY, zkY.dX, zkY.dY);
    // Stays 0 for equal levels at one plan position, which therefore link; dividing there would be
    // 0/0.
    double dip = 0.0;
    if (dist > 0.0)
        dip = std::atan(rise / dist) * seamjoin::kDegreesPerRadian;
    else if (rise > 0.0)
        dip = 90.0;  // one plan position: any difference of levels is a vertical link
    const DataType::CKvAutoLianCengRule& rule = seamjoin::g_prismRule;
    return !(rule.m_bCheckDip && dip > rule.m_dMaxDip);
}

void ChooseOfTwo(const _sZK& zkX, const _sZK& zkY, bool exhaustedX, bool exhaustedY, const _sZKDC* dcX,
                 const _sZKDC* dcY, double levelX, double levelY, bool& advanceX, bool& advanceY)
{
    advanceX = false;
    advanceY = false;
    // Exhaustion has to be tested first, because the caller passes a null layer for an exhausted
    // borehole and the later branches dereference both. The caller also guarantees that at least
    // one of the two still has a layer.
    if (exhaustedX) {
        advanceY = true;
    } else if (exhaustedY) {
        advanceX = true;
    } else if (dcX->strBH == dcY->strBH) {
        advanceX = true;
        advanceY = true;
        // Example: tops at 0 and 20, 10 apart, dip about 63 degrees, so only the borehole at 20
        // advances and the other keeps its layer for a later prism.
        if (!CanLinkDc(zkX, dcX->cAttitude, levelX, zkY, dcY->cAttitude, levelY))
            HigherOnly(levelX, levelY, advanceX, advanceY);
    } else if (dcX->IsUp(*dcY)) {
        advanceX = true;
    } else {
        advanceY = true;
    }
}

void ChooseByPair(const _sZK& zkX, const _sZK& zkY, const _sZK& zkZ, const std::vector<int>& mainX, int posX,
                  const std::vector<int>& mainY, int posY, const std::vector<int>& mainZ, int posZ, double levelX,
                  double levelY, bool& advanceX, bool& advanceY, bool& advanceZ)
{
    // Needs X and Y to stand at the same code and none of the three to be exhausted, as the
    // positions index without a check. X's code therefore speaks for Y's as well.
    const _sZKDC& dcX = zkX.vecDC[mainX[posX]];
    const _sZKDC& dcY = zkY.vecDC[mainY[posY]];
    const _sZKDC& dcZ = zkZ.vecDC[mainZ[posZ]];
    const int countZ = static_cast<int>(mainZ.size());

    bool pair = false;
    if (!Carries(zkZ, dcX.strBH)) {
        // Z never holds the pair's code, so waiting for Z gains nothing: the pair goes if X holds
        // Z's code somewhere or has the smaller main number.
        pair = Carries(zkX, dcZ.strBH) || dcX.IsMainDCLess(dcZ);
    } else if (!Carries(zkX, dcZ.strBH)) {
        // Z still has the pair's code but X lacks Z's. With the pair at 2-0-0 and Z at 1-0-0 above
        // its own 2-0-0, Z goes alone and all three can then meet at 2-0-0.
        pair = false;
    } else if (posZ == countZ - 1) {
        pair = true;
    } else {
        // Each side holds the other's code, so the neighbours decide. Z goes alone if its next
        // layer has the pair's code and is not its last, or if X or Y has just passed Z's code.
        // The read is in range because Z's last position was handled above.
        const CString& next = zkZ.vecDC[mainZ[posZ + 1]].strBH;
        if ((dcX.strBH == next || dcY.strBH == next) && posZ != countZ - 2)
            pair = false;
        else if (posX > 0 && zkX.vecDC[mainX[posX - 1]].strBH == dcZ.strBH)
            pair = false;
        else if (posY > 0 && zkY.vecDC[mainY[posY - 1]].strBH == dcZ.strBH)
            pair = false;
        else
            pair = true;
    }

    advanceX = pair;
    advanceY = pair;
    advanceZ = !pair;
    // A refused link splits only the pair; Z stays put in either case.
    if (pair && !CanLinkDc(zkX, dcX.cAttitude, levelX, zkY, dcY.cAttitude, levelY))
        HigherOnly(levelX, levelY, advanceX, advanceY);
}

bool BuildMainPrisms(const _sZK& zkA, const _sZK& zkB, const _sZK& zkC, std::vector<_sPrism>& prisms)
{
    // Walks the three columns downwards together, one prism per pass. Each borehole keeps a
    // running level, starting at its collar, and a position in its list of main layers; prisms are
    // appended, so earlier contents of the vector survive.
    const _sZK* zk[3] = {&zkA, &zkB, &zkC};
    std::vector<int> mains[3];
    for (int i = 0; i < 3; ++i)
        zk[i]->GetAppointedDC(mains[i], true);
    if (mains[0].empty() && mains[1].empty() && mains[2].empty())
        return false;

    double level[3];
    int pos[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        level[i] = zk[i]->dLevel;

    for (;;) {
        bool exhausted[3];
        const _sZKDC* dc[3];
        for (int i = 0; i < 3; ++i) {
            exhausted[i] = pos[i] >= static_cast<int>(mains[i].size());
            // Null marks an exhausted borehole; the choices below never let one advance, so dc is
            // safe to read wherever advance is set.
            dc[i] = exhausted[i] ? nullptr : &zk[i]->vecDC[mains[i][pos[i]]];
        }
        if (exhausted[0] && exhausted[1] && exhausted[2])
            break;

        bool advance[3] = {false, false, false};
        if (exhausted[0]) {
            ChooseOfTwo(zkB, zkC, exhausted[1], exhausted[2], dc[1], dc[2], level[1], level[2], advance[1], advance[2]);
        } else if (exhausted[1]) {
            ChooseOfTwo(zkA, zkC, false, exhausted[2], dc[0], dc[2], level[0], level[2], advance[0], advance[2]);
        } else if (exhausted[2]) {
            ChooseOfTwo(zkA, zkB, false, false, dc[0], dc[1], level[0], level[1], advance[0], advance[1]);
        } else {
            const bool ab = dc[0]->strBH == dc[1]->strBH;
            const bool bc = dc[1]->strBH == dc[2]->strBH;
            const bool ca = dc[2]->strBH == dc[0]->strBH;
            if (ab && bc) {
                const bool linkAB = CanLinkDc(zkA, dc[0]->cAttitude, level[0], zkB, dc[1]->cAttitude, level[1]);
                const bool linkBC = CanLinkDc(zkB, dc[1]->cAttitude, level[1], zkC, dc[2]->cAttitude, level[2]);
                const bool linkAC = CanLinkDc(zkA, dc[0]->cAttitude, level[0], zkC, dc[2]->cAttitude, level[2]);
                if (linkAB && !linkBC && !linkAC) {
                    advance[1] = true;
                } else if (!linkAB && !linkAC) {
                    advance[0] = true;
                } else if (!linkAB && linkAC && !linkBC) {
                    advance[1] = true;
                } else {
                    // Also reached when one side is too steep but the third borehole links to
                    // both: levels 0, 12 and 6 at (0,0), (10,0) and (5,5) give about 50 degrees
                    // for A-B but 40 for the others, and all advance.
                    advance[0] = advance[1] = advance[2] = true;
                }
            } else if (ab) {
                ChooseByPair(zkA, zkB, zkC, mains[0], pos[0], mains[1], pos[1], mains[2], pos[2], level[0], level[1],
                             advance[0], advance[1], advance[2]);
            } else if (bc) {
                // The equal pair comes first and the third borehole last; positions, levels and
                // advance flags must be rotated in the same way.
                ChooseByPair(zkB, zkC, zkA, mains[1], pos[1], mains[2], pos[2], mains[0], pos[0], level[1], level[2],
                             advance[1], advance[2], advance[0]);
            } else if (ca) {
                ChooseByPair(zkC, zkA, zkB, mains[2], pos[2], mains[0], pos[0], mains[1], pos[1], level[2], level[0],
                             advance[2], advance[0], advance[1]);
            } else {
                // The smallest main number advances alone; none when no number is smaller than both others.
                for (int i = 0; i < 3; ++i) {
                    if (dc[i]->IsMainDCLess(*dc[(i + 1) % 3]) && dc[i]->IsMainDCLess(*dc[(i + 2) % 3])) {
                        advance[i] = true;
                        break;
                    }
                }
            }
        }
        // Ends the walk when no borehole was chosen, since another pass would repeat the same
        // state for ever; prisms made so far are kept.
        if (!advance[0] && !advance[1] && !advance[2])
            break;

        _sPrism prism;
        for (int i = 0; i < 3; ++i) {
            if (advance[i])
                prism.strBH = dc[i]->strBH;
            DataType::_sPrismCorner& corner = prism.corner[i];
            corner.dX = zk[i]->dX;
            corner.dY = zk[i]->dY;
            corner.dTop = level[i];
            // A borehole that does not advance gets zero thickness at its running level. One that
            // does spans from that level to its layer's bottom, taking in skipped sub-layers:
            // after 1-0-0 down to -1, a 2-1-0 to -2 and a 2-0-0 to -4 give one corner -1..-4.
            corner.dBottom = advance[i] ? dc[i]->dBottom : level[i];
        }
        prisms.push_back(prism);
        for (int i = 0; i < 3; ++i) {
            if (advance[i]) {
                level[i] = dc[i]->dBottom;
                ++pos[i];
            }
        }
    }
    return true;
}

bool BuildTrianglePrisms(const _sZK& zkA, const _sZK& zkB, const _sZK& zkC, std::vector<_sPrism>& prisms)
{
    // Main prisms come first in the vector. The result reports on the sub-layer walk alone, so
    // false can still come with main prisms.
    BuildMainPrisms(zkA, zkB, zkC, prisms);
    return BuildSubPrisms(zkA, zkB, zkC, prisms);
}
