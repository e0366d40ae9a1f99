#pragma once
// Prisms of a triangle of boreholes (library-internal; the virtual borehole inside a triangle is cut from
// them). A prism is one layer between the three boreholes: each corner stands on a borehole (or, for a
// pinch-out wedge, part of the way towards one) with the layer's top and bottom there; a corner where the
// layer is missing has zero thickness. The main layers (codes n-0-0) are walked first, then the
// sub-layers; both walks go down the three columns at once and decide at each step which boreholes move
// on to their next layer.
//
// A borehole without layers stands at its collar in both walks: it never advances, and its corners are
// thinned at its collar level.

#include <vector>

#include "seamjoin/exchange_records.h"

namespace seamjoin {

/// The linking rule of the prism walks: the rule's defaults, made when the library loads; nothing changes
/// it (pinch-out ratio 0.5, mode 2, least wedge angle 5 degrees, follow top and bottom, dip check with
/// 45 degrees at most).
extern const DataType::CKvAutoLianCengRule g_prismRule;

/// Degrees per radian.
const double kDegreesPerRadian = 57.29577951308232;

}  // namespace seamjoin

/// \brief Every prism of the triangle: the main-layer prisms, then the sub-layer prisms, appended to prisms.
/// \return the sub-layer walk's answer (false when no borehole has a sub-layer)
bool BuildTrianglePrisms(const DataType::_sZK& zkA, const DataType::_sZK& zkB, const DataType::_sZK& zkC,
                         std::vector<DataType::_sPrism>& prisms);

/// \brief The main-layer prisms, appended to prisms, corners in the order A, B, C.
///
/// Each step's prism reaches, at every borehole, from its running level (the collar, then the bottom of
/// the last main layer it passed) down to the bottom of its current main layer when that borehole
/// advances, else it has zero thickness at the running level. The prism carries the code of the last
/// advancing borehole in the order A, B, C.
/// \retval false none of the three has a main layer; nothing appended
bool BuildMainPrisms(const DataType::_sZK& zkA, const DataType::_sZK& zkB, const DataType::_sZK& zkC,
                     std::vector<DataType::_sPrism>& prisms);

/// \brief Whether a layer may be linked between X and Y at these levels: not when both attitudes are valid
/// and differ, nor (with the rule's dip check) when the line between the levels dips more than the rule's
/// maximum (a dip equal to it passes). Boreholes at one plan position dip 90 degrees unless the levels are
/// equal.
bool CanLinkDc(const DataType::_sZK& zkX, const DataType::CKvDCAttitude& attX, double levelX,
               const DataType::_sZK& zkY, const DataType::CKvDCAttitude& attY, double levelY);

/// \brief Which of two boreholes advance when the third one is exhausted.
///
/// An exhausted X lets Y advance and the other way round (an exhausted borehole's layer is not read and
/// may be null). With the same code both advance, unless CanLinkDc refuses the link: then only the one at
/// the higher level (Y when equal). Otherwise the one whose layer lies higher by (main, sub) numbers
/// (IsUp) advances, else Y.
void ChooseOfTwo(const DataType::_sZK& zkX, const DataType::_sZK& zkY, bool exhaustedX, bool exhaustedY,
                 const DataType::_sZKDC* dcX, const DataType::_sZKDC* dcY, double levelX, double levelY,
                 bool& advanceX, bool& advanceY);

/// \brief Main-layer walk: X and Y are at the same code, Z at another one. Either X and Y advance (then
/// CanLinkDc may hold back the lower one) or Z alone advances.
/// \param mainX, mainY, mainZ  indices of each borehole's main layers; posX, posY, posZ their positions
///                             (none exhausted)
void ChooseByPair(const DataType::_sZK& zkX, const DataType::_sZK& zkY, const DataType::_sZK& zkZ,
                  const std::vector<int>& mainX, int posX, const std::vector<int>& mainY, int posY,
                  const std::vector<int>& mainZ, int posZ, double levelX, double levelY, bool& advanceX,
                  bool& advanceY, bool& advanceZ);

// ---- Sub-layers ----

/// \brief The sub-layer prisms (and pinch-out wedges), appended to prisms.
/// \retval false none of the three has a sub-layer; nothing appended
bool BuildSubPrisms(const DataType::_sZK& zkA, const DataType::_sZK& zkB, const DataType::_sZK& zkC,
                    std::vector<DataType::_sPrism>& prisms);

/// \brief Sub-layer walk: X and Y are at the same code, Z at another one. As ChooseByPair, but searching
/// each borehole's layers from its current layer down (main layers included).
/// \param subX, subY, subZ  indices of each borehole's sub-layers; posX, posY, posZ their positions
void ChooseByPairSub(const DataType::_sZK& zkX, const DataType::_sZK& zkY, const DataType::_sZK& zkZ,
                     const std::vector<int>& subX, int posX, const std::vector<int>& subY, int posY,
                     const std::vector<int>& subZ, int posZ, double topX, double topY, bool& advanceX,
                     bool& advanceY, bool& advanceZ);

/// True when the layer's code reads n-0-0 by its numbers.
bool IsMainDcOf(const DataType::_sZKDC& dc, int n);

/// True when dc is a sub-layer (its second number is not 0) and the borehole has the main layer n-0-0 of
/// dc's main number n. False for a borehole without layers.
bool HasMainDcOf(const DataType::_sZK& zk, const DataType::_sZKDC& dc);

/// \brief Top and bottom of the borehole's first layer coded n-0-0.
/// \retval false there is none (top and bottom untouched)
bool GetMainDcLevels(const DataType::_sZK& zk, int n, double& top, double& bottom);

/// \brief Level and distance ratio of the tip of a pinch-out wedge of P's layer towards R.
///
/// The tip stands at ratio times the way from P to R and follows the layer's main layer: its top (mode 0,
/// when only the layer's top meets the main layer's, within 0.001), its bottom (mode 1, likewise), its
/// mid-line (mode 2, the rule's default) or the layer's own mid-level (mode 3). Below a ratio of 0.99999
/// the ratio steps down by 0.05 while the wedge angle at the tip (in the vertical section through P and R)
/// is below the rule's least angle and the ratio is above 0.1. When P or R lacks the main layer nothing
/// changes; any other mode leaves the level as it came.
void GetSubPinchPoint(const DataType::_sZK& zkP, const DataType::_sZK& zkR, const DataType::_sZKDC& dc,
                      double& ratio, double top, double bottom, double& level);

/// \brief One wedge of P's layer from P towards Q and R: corners P (top to bottom), the tip towards Q and
/// the tip towards R (zero thickness). A tip towards a borehole that lacks the main layer stands at that
/// borehole (ratio 1) at the layer's mid-level in P.
void AddPinchPrism(const DataType::_sZK& zkP, const DataType::_sZK& zkQ, const DataType::_sZK& zkR, double top,
                   double bottom, const DataType::_sZKDC& dc, bool lackQ, bool lackR,
                   std::vector<DataType::_sPrism>& prisms);

/// \brief Two wedges of the layers of P and Q towards R, forming the quadrilateral P, Q, tip of Q, tip of
/// P: prism (P, Q, tip of P) with P's code and prism (Q, tip of Q, tip of P) with Q's. Both tips share one
/// ratio: the second starts from what the first left.
void AddPinchPrismPair(const DataType::_sZK& zkP, const DataType::_sZK& zkQ, const DataType::_sZK& zkR, double topP,
                       double bottomP, double topQ, double bottomQ, const DataType::_sZKDC& dcP,
                       const DataType::_sZKDC& dcQ, std::vector<DataType::_sPrism>& prisms);
