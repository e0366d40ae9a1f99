#pragma once
// The step decision of the two-borehole section walk, shared by the section linking and by the pinch-out
// level that walks a section to find where a sub layer thins out. Both walk the full layer lists of two
// boreholes P and Q from the top down; at each step the two current layers either join across the section
// or one of them thins out towards the other borehole.
//
// The two walks differ in one question only: whether the other borehole still holds a stratum. The section
// linking asks about the layers at or below the other borehole's current layer; the pinch-out walk asks
// about its whole layer list (a stratum already passed still counts).

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"

namespace boreframe {
namespace section_walk {

/// One borehole of the walk: its current layer and current top, and the value of its layer read last.
struct Column {
  CKvGeoZuanKong* zk;
  int index;
  double top;
  double value;

  int Count() const { return static_cast<int>(zk->m_vecDC.size()); }
  int Left() const { return Count() - index; }
  /// Stratum index of layer k; -1 outside the list.
  int StratumAt(int k) const {
    if (k < 0 || k >= Count() || zk->m_vecDC[static_cast<size_t>(k)] == nullptr) return -1;
    return zk->m_vecDC[static_cast<size_t>(k)]->m_nDiCengIndex;
  }
};

/// Which question "does the other borehole still hold this stratum" asks.
enum class HoldTest {
  kFromCurrent,  ///< a layer at or below the borehole's current layer names the stratum
  kWholeList     ///< any layer of the borehole names the stratum
};

/// Two layers name the same stratum: the same three numbers, or the same index where one names none.
inline bool SameStratum(int iP, const CKvGeoDiCeng* sP, int iQ, const CKvGeoDiCeng* sQ) {
  if (sP == nullptr || sQ == nullptr) return iP == iQ;
  return sP->IsSameLayer(sQ);
}

/// A layer naming no stratum counts as a main layer.
inline bool IsMain(const CKvGeoDiCeng* s) { return s == nullptr || s->IsMainLyer(); }

/// What the step consumes: 0 both layers, -1 P's layer (it thins out towards Q), 1 Q's layer. P has a
/// layer left; Q may have none (then P's layer goes alone). iP, sP, iQ, sQ: the current layers' stratum
/// indices and strata (null when the index names no stratum).
inline int DecideStep(const Column& P, const Column& Q, int iP, const CKvGeoDiCeng* sP, int iQ,
                      const CKvGeoDiCeng* sQ, HoldTest test = HoldTest::kFromCurrent) {
  const int i = P.index, j = Q.index, nP = P.Count(), nQ = Q.Count();
  const auto holds = [test](const Column& w, int stratum, int from) {
    return w.zk->FindDiCeng(stratum, test == HoldTest::kWholeList ? 0 : from);
  };
  if (Q.Left() <= 0) return -1;
  if (SameStratum(iP, sP, iQ, sQ)) {
    if (IsMain(sP) || (P.zk->FindDiCengNum(iP) <= 1 && Q.zk->FindDiCengNum(iQ) <= 1)) return 0;
    if (i == nP - 1) return 1;
    if (j == nQ - 1) return -1;
    if (P.StratumAt(i + 1) == Q.StratumAt(j + 1)) return 0;
    if (i == nP - 2) return 0;
    return P.StratumAt(i + 2) == iQ ? -1 : 0;
  }
  if (holds(Q, iP, j)) {
    if (!holds(P, iQ, i)) return 1;
    if (j == nQ - 1) return -1;
    if (i == 0) return -1;
    if (iP == Q.StratumAt(j + 1) && j != nQ - 2) return 1;
    if (iQ == P.StratumAt(i - 1)) return 1;
    return -1;
  }
  if (holds(P, iQ, i)) return -1;
  if (sP == nullptr || sQ == nullptr) return -1;
  if (sP->IsMainLyer() && sQ->IsMainLyer()) return sP->m_nZCBH > sQ->m_nZCBH ? 1 : -1;
  if (sP->m_nYCBH <= 0 && sQ->m_nYCBH > 0) return -1;
  if (sP->m_nYCBH > 0 && sQ->m_nYCBH <= 0) return 1;
  if (sP->m_nZCBH > sQ->m_nZCBH) return 1;
  if (sP->m_nZCBH < sQ->m_nZCBH) return -1;
  if (sP->m_nYCBH < sQ->m_nYCBH) return -1;
  return 1;
}

}  // namespace section_walk
}  // namespace boreframe
