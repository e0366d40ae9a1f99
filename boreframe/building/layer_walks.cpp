// Main-layer and sub-layer linking walks: a borehole triangle linked by walking the layer lists of its
// three boreholes directly, from the top down. The main-layer walk runs over the boreholes' main-layer lists
// (one record per run of layers of one main number), the sub-layer walk over their sub-layer lists.
//
// Each step looks at the current layer of every borehole and consumes the layers of one, two or all three
// of them; the consumed layers become one prism of their stratum (or, in the sub-layer walk, the pinch-out
// prisms of pinch_prisms.cpp). The step decision goes in this order:
//   1. a borehole whose list is exhausted takes no part: the other two are decided as a pair;
//   2. three layers of one stratum join, unless the linking rule refuses a pair of them;
//   3. two layers of one stratum join, unless the third borehole's layer has to go first (it comes back
//      further down in the pair, or its next layer is theirs);
//   4. of three different strata the upper one goes first.
// Every step consumes at least one layer or ends the walk, so a walk takes at most as many steps as the
// three lists have records.

#include <climits>
#include <cmath>
#include <vector>

#include "boreframe/building/section_walk.h"
#include "boreframe/building/walk_prisms.h"
#include "boreframe/data/geo_info_base.h"
#include "widgetry/planar_functions.h"

using boreframe::layer_walk::AtCollar;
using boreframe::layer_walk::BoreholeAt;
using boreframe::layer_walk::LayerValue;
using boreframe::layer_walk::SetCorner;
using boreframe::layer_walk::StorePrism;
using boreframe::layer_walk::UsableTriple;

namespace {

/// Degrees per radian of the dip test.
constexpr double kDegreesPerRadian = 57.29577951308232;

/// One borehole of a walk: its walked list and position, and what the current step reads there.
struct Walker {
  int index = -1;                                          ///< borehole index in the project
  CKvGeoZuanKong* zk = nullptr;
  const std::vector<CKvGeoZuanKongDC*>* list = nullptr;    ///< the walked list
  int pos = 0;                                             ///< position of the current record
  bool ended = false;                                      ///< the walked list is exhausted
  CKvGeoZuanKongDC* record = nullptr;                      ///< current record; null once ended
  int stratumIndex = -1;
  CKvGeoDiCeng* stratum = nullptr;
  double level = 0.0;                                      ///< current level
  double bottom = 0.0;                                     ///< bottom of the current record
  double value = CKvGeoDiCengValue::kNoValue;

  int Count() const { return static_cast<int>(list->size()); }
  bool HasLeft() const { return pos < Count(); }
  /// Stratum index of the walked list's record at k; -1 outside the list.
  int StratumAt(int k) const {
    if (k < 0 || k >= Count() || (*list)[static_cast<size_t>(k)] == nullptr) return -1;
    return (*list)[static_cast<size_t>(k)]->m_nDiCengIndex;
  }
};

/// A stratum's main number; a layer naming no stratum sorts below every stratum.
int MainNumber(const CKvGeoDiCeng* s) { return s != nullptr ? s->m_nZCBH : INT_MAX; }

/// Does stratum x lie above stratum y? A stratum lies above a layer that names none.
bool Above(const CKvGeoDiCeng* x, const CKvGeoDiCeng* y) {
  if (x == nullptr) return false;
  if (y == nullptr) return true;
  return x->IsUp(y);
}

/// The record at k of a list, or null outside it.
CKvGeoZuanKongDC* RecordAt(const std::vector<CKvGeoZuanKongDC*>& list, int k) {
  return k >= 0 && k < static_cast<int>(list.size()) ? list[static_cast<size_t>(k)] : nullptr;
}

const CKvGeoAttitude& AttitudeOf(const CKvGeoZuanKongDC* record) {
  static const CKvGeoAttitude none;
  return record != nullptr ? record->m_cAttitude : none;
}

}  // namespace

// ---- Lookups ------------------------------------------------------------------------------------------------

CKvGeoZuanKongDC* CKvGeoInfoBase::GetZKMainLayer(CKvGeoZuanKong* zk, int zcbh) const {
  if (zk == nullptr) return nullptr;
  for (CKvGeoZuanKongDC* dc : zk->m_vecDC) {
    const CKvGeoDiCeng* s = dc != nullptr ? GetDiCeng(dc->m_nDiCengIndex) : nullptr;
    if (s != nullptr && s->IsMainLyer() && s->m_nZCBH == zcbh) return dc;
  }
  return nullptr;
}

int CKvGeoInfoBase::GetYaInZhuZK(CKvGeoZuanKong* zk, int zcbh) const {
  if (zk == nullptr) return 0;
  int count = 0;
  for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) {
    const CKvGeoDiCeng* s = dc != nullptr ? GetDiCeng(dc->m_nDiCengIndex) : nullptr;
    if (s != nullptr && !s->IsMainLyer() && s->m_nZCBH == zcbh) ++count;
  }
  return count;
}

int CKvGeoInfoBase::GetZuanKanFromBH(CString name) const {
  for (size_t i = 0; i < m_vecZuanKong.size(); ++i) {
    const CKvGeoZuanKong* zk = m_vecZuanKong[i];
    if (zk != nullptr && zk->m_strName.Compare(name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// ---- Pair decisions ---------------------------------------------------------------------------------------

int CKvGeoInfoBase::EnableLianCeng(int a, const CKvGeoAttitude& attitudeA, double levelA, int b,
                                   const CKvGeoAttitude& attitudeB, double levelB) {
  const CKvGeoZuanKong* A = BoreholeAt(m_vecZuanKong, a);
  const CKvGeoZuanKong* B = BoreholeAt(m_vecZuanKong, b);
  if (A == nullptr || B == nullptr) return 0;
  if (attitudeA.IsValid() && attitudeB.IsValid() && !attitudeA.IsSameMe(attitudeB)) return 0;
  if (m_cLianCengRule.m_nTerrainType != 0) {
    const double rise = std::fabs(static_cast<float>(levelA - levelB));
    const double run = widgetry::get_dist(A->m_dX, A->m_dY, B->m_dX, B->m_dY);
    // atan2 answers boreholes at one plan position too: a right angle for any rise, none for no rise.
    if (std::atan2(rise, run) * kDegreesPerRadian > m_cLianCengRule.m_dMaxDip) return 0;
  }
  return 1;
}

int CKvGeoInfoBase::DealOutLianCeng(int a, int b, int endA, int endB, CKvGeoDiCeng* stratumA, CKvGeoDiCeng* stratumB,
                                    CKvGeoZuanKongDC* layerA, CKvGeoZuanKongDC* layerB, double levelA, double levelB,
                                    int& useA, int& useB) {
  useA = useB = 0;
  if (endA != 0 && endB != 0) return 0;
  if (endA != 0) {
    useB = 1;
  } else if (endB != 0) {
    useA = 1;
  } else if (boreframe::section_walk::SameStratum(layerA != nullptr ? layerA->m_nDiCengIndex : -1, stratumA,
                                                  layerB != nullptr ? layerB->m_nDiCengIndex : -1, stratumB)) {
    if (EnableLianCeng(a, AttitudeOf(layerA), levelA, b, AttitudeOf(layerB), levelB) != 0) {
      useA = useB = 1;
    } else if (levelA > levelB) {
      useA = 1;
    } else {
      useB = 1;
    }
  } else if (Above(stratumA, stratumB)) {
    useA = 1;
  } else {
    useB = 1;
  }
  return 1;
}

namespace {

/// The pair rule's "link X and Y": both consumed when the rule allows it, else the one at the higher
/// current level (Y on a tie).
template <class Enable>
void LinkPair(Enable enable, double levelX, double levelY, int& useX, int& useY) {
  if (enable()) {
    useX = useY = 1;
  } else if (levelX > levelY) {
    useX = 1;
  } else {
    useY = 1;
  }
}

}  // namespace

int CKvGeoInfoBase::DealSameTwoLianCeng(int a, int b, int c, int sA, int sB, int sC, int /*nA*/, int /*nB*/, int nC,
                                        int i, int j, int k, double levelA, double levelB, int& useA, int& useB,
                                        int& useC) {
  useA = useB = useC = 0;
  CKvGeoZuanKong* X = BoreholeAt(m_vecZuanKong, a);
  CKvGeoZuanKong* Y = BoreholeAt(m_vecZuanKong, b);
  CKvGeoZuanKong* Z = BoreholeAt(m_vecZuanKong, c);
  if (X == nullptr || Y == nullptr || Z == nullptr) return 0;
  const auto holds = [](const CKvGeoZuanKong* w, int stratum) { return w->FindDiCengNum(stratum) > 0; };
  const auto mainAt = [](const CKvGeoZuanKong* w, int pos) {
    const CKvGeoZuanKongDC* r = RecordAt(w->m_vecMainDC, pos);
    return r != nullptr ? r->m_nDiCengIndex : -1;
  };
  const auto link = [&] {
    LinkPair(
        [&] {
          return EnableLianCeng(a, AttitudeOf(RecordAt(X->m_vecMainDC, i)), levelA, b,
                                AttitudeOf(RecordAt(Y->m_vecMainDC, j)), levelB) != 0;
        },
        levelA, levelB, useA, useB);
  };
  const bool zLast = k >= nC - 1;

  if (holds(Z, sA)) {
    if (!holds(X, sC)) {
      useC = 1;
    } else if (!zLast &&
               (((mainAt(Z, k + 1) == sA || mainAt(Z, k + 1) == sB) && k != nC - 2) ||
                (i > 0 && sC == mainAt(X, i - 1)) || (j > 0 && sC == mainAt(Y, j - 1)))) {
      useC = 1;
    } else {
      link();
    }
  } else if (!holds(X, sC)) {
    if (MainNumber(GetDiCeng(sA)) >= MainNumber(GetDiCeng(sC))) useC = 1;
    else link();
  } else if (!zLast && mainAt(Z, k + 1) == sA && k < nC - 2) {
    useC = 1;
  } else {
    link();
  }
  return 1;
}

int CKvGeoInfoBase::DealSameTwoLianCengYa(int a, int b, int c, int sA, int sB, int sC, int /*nA*/, int /*nB*/, int nC,
                                          int i, int j, int k, double levelA, double levelB, int& useA, int& useB,
                                          int& useC) {
  useA = useB = useC = 0;
  CKvGeoZuanKong* X = BoreholeAt(m_vecZuanKong, a);
  CKvGeoZuanKong* Y = BoreholeAt(m_vecZuanKong, b);
  CKvGeoZuanKong* Z = BoreholeAt(m_vecZuanKong, c);
  if (X == nullptr || Y == nullptr || Z == nullptr) return 0;
  // Sub-layer lists: a borehole holds a stratum further on when its sub list names it at its current
  // position or later.
  const auto holdsOn = [](const CKvGeoZuanKong* w, int stratum, int pos) { return w->FindDiCengNum_Ya(stratum, pos) > 0; };
  const auto subAt = [](const CKvGeoZuanKong* w, int pos) {
    const CKvGeoZuanKongDC* r = RecordAt(w->m_vecYaDC, pos);
    return r != nullptr ? r->m_nDiCengIndex : -1;
  };
  const auto link = [&] {
    LinkPair(
        [&] {
          return EnableLianCeng(a, AttitudeOf(RecordAt(X->m_vecYaDC, i)), levelA, b,
                                AttitudeOf(RecordAt(Y->m_vecYaDC, j)), levelB) != 0;
        },
        levelA, levelB, useA, useB);
  };
  const bool zLast = k >= nC - 1;

  if (holdsOn(Z, sA, k)) {
    if (!holdsOn(X, sC, i) && !holdsOn(Y, sC, j)) {
      useC = 1;
    } else if (!zLast && (((subAt(Z, k + 1) == sA || subAt(Z, k + 1) == sB) && k != nC - 2) ||
                          (i > 0 && j > 0 && (sC == subAt(X, i - 1) || sC == subAt(Y, j - 1))))) {
      useC = 1;
    } else {
      link();
    }
  } else if (holdsOn(X, sC, i)) {
    if (!zLast && subAt(Z, k + 1) == sA && k < nC - 2) useC = 1;
    else link();
  } else if (!Above(GetDiCeng(sA), GetDiCeng(sC))) {
    useC = 1;
  } else {
    link();
  }
  return 1;
}

// ---- The walks --------------------------------------------------------------------------------------------

namespace {

/// The step decision common to both walks. use[w] is set for every consumed borehole; all three stay 0
/// when the step consumes nothing. dealOut(x, y), enable(x, y) (may the current layers of x and y be
/// linked?), samePair(x, y, z) and allDiffer() decide the cases of the walk at hand.
template <class DealOut, class Enable, class SamePair, class AllDiffer>
void DecideWalkStep(const Walker w[3], int use[3], DealOut dealOut, Enable enable, SamePair samePair,
                    AllDiffer allDiffer) {
  use[0] = use[1] = use[2] = 0;
  if (w[0].ended) {
    dealOut(1, 2);
  } else if (w[1].ended) {
    dealOut(0, 2);
  } else if (w[2].ended) {
    dealOut(0, 1);
  } else {
    const auto same = [&](int x, int y) {
      return boreframe::section_walk::SameStratum(w[x].stratumIndex, w[x].stratum, w[y].stratumIndex, w[y].stratum);
    };
    const bool ab = same(0, 1), bc = same(1, 2), ca = same(2, 0);
    if (ab && bc) {
      const bool eAB = enable(0, 1);
      if (!eAB) {
        if (!enable(0, 2)) use[0] = 1;
        else if (!enable(1, 2)) use[1] = 1;
        else use[0] = use[1] = use[2] = 1;
      } else if (!enable(0, 2) && !enable(1, 2)) {
        use[2] = 1;  // C links with neither: it goes alone, as A or B does in the refused cases
      } else {
        use[0] = use[1] = use[2] = 1;
      }
    } else if (ab) {
      samePair(0, 1, 2);
    } else if (bc) {
      samePair(1, 2, 0);
    } else if (ca) {
      samePair(2, 0, 1);
    } else {
      allDiffer();
    }
  }
  // An exhausted list has no layer to consume.
  for (int k = 0; k < 3; ++k)
    if (w[k].ended) use[k] = 0;
}

}  // namespace

int CKvGeoInfoBase::ZKLianCengNew(int a, int b, int c, int withMain) {
  if (m_pCurTriZK == nullptr || !UsableTriple(m_vecZuanKong, a, b, c)) return 0;
  if (withMain != 0) ZKLianCengZhu(a, b, c);
  ZKLianCengYa(a, b, c);
  return 1;
}

int CKvGeoInfoBase::ZKLianCengZhu(int a, int b, int c) {
  if (m_pCurTriZK == nullptr || !UsableTriple(m_vecZuanKong, a, b, c)) return 0;
  Walker w[3];
  const int indices[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    w[k].index = indices[k];
    w[k].zk = BoreholeAt(m_vecZuanKong, indices[k]);
    w[k].list = &w[k].zk->m_vecMainDC;
    w[k].level = w[k].zk->m_dLevel;
  }

  const auto dealOut = [&](int* use) {
    return [&, use](int x, int y) {
      DealOutLianCeng(w[x].index, w[y].index, w[x].ended, w[y].ended, w[x].stratum, w[y].stratum, w[x].record,
                      w[y].record, w[x].level, w[y].level, use[x], use[y]);
    };
  };
  const auto enable = [&](int x, int y) {
    return EnableLianCeng(w[x].index, AttitudeOf(w[x].record), w[x].level, w[y].index, AttitudeOf(w[y].record),
                          w[y].level) != 0;
  };

  while (w[0].HasLeft() || w[1].HasLeft() || w[2].HasLeft()) {
    for (Walker& k : w) {
      k.ended = !k.HasLeft();
      if (k.ended) {  // keeps the value last read and its level; no current stratum
        k.record = nullptr;
        k.stratumIndex = -1;
        k.stratum = nullptr;
        k.bottom = k.level;
        continue;
      }
      k.record = (*k.list)[static_cast<size_t>(k.pos)];
      k.stratumIndex = k.record != nullptr ? k.record->m_nDiCengIndex : -1;
      k.stratum = GetDiCeng(k.stratumIndex);
      k.bottom = k.record != nullptr ? k.record->m_dBottom : k.level;
      k.value = LayerValue(k.record);
    }

    int use[3];
    DecideWalkStep(
        w, use, dealOut(use), enable,
        [&](int x, int y, int z) {
          DealSameTwoLianCeng(w[x].index, w[y].index, w[z].index, w[x].stratumIndex, w[y].stratumIndex,
                              w[z].stratumIndex, w[x].Count(), w[y].Count(), w[z].Count(), w[x].pos, w[y].pos,
                              w[z].pos, w[x].level, w[y].level, use[x], use[y], use[z]);
        },
        [&] {
          // The strictly smallest main number goes first; a shared smallest one stops the walk.
          int best = -1;
          bool shared = false;
          for (int k = 0; k < 3; ++k) {
            if (best < 0 || MainNumber(w[k].stratum) < MainNumber(w[best].stratum)) {
              best = k;
              shared = false;
            } else if (MainNumber(w[k].stratum) == MainNumber(w[best].stratum)) {
              shared = true;
            }
          }
          if (!shared) use[best] = 1;
        });
    if (use[0] == 0 && use[1] == 0 && use[2] == 0) break;

    // The prism of the step: consumed corners span their layers, the others stand at their levels.
    int stratumIndex = -1;
    bool allFlagged = true;
    CKvGeoPrism* prism = new CKvGeoPrism;
    for (int k = 0; k < 3; ++k) {
      SetCorner(prism, k, w[k].zk->m_dX, w[k].zk->m_dY, w[k].level, use[k] ? w[k].bottom : w[k].level, w[k].value);
      if (use[k] == 0) continue;
      stratumIndex = w[k].stratumIndex;
      if (w[k].record == nullptr || w[k].record->m_bYa == 0) allFlagged = false;
    }
    CKvGeoDiCeng* stratum = GetDiCeng(stratumIndex);
    if (allFlagged || stratum == nullptr) {
      delete prism;  // runs of sub layers without their main layer at any consumed borehole build no main prism
    } else {
      prism->m_bSurface = AtCollar(w[0].level, w[0].zk) && AtCollar(w[1].level, w[1].zk) && AtCollar(w[2].level, w[2].zk);
      StorePrism(m_pCurTriZK, stratum, stratumIndex, prism, a, b, c);
    }

    for (int k = 0; k < 3; ++k) {
      if (use[k] == 0) continue;
      ++w[k].pos;
      w[k].level = w[k].bottom;
    }
  }
  return 1;
}

int CKvGeoInfoBase::ZKLianCengYa(int a, int b, int c) {
  if (m_pCurTriZK == nullptr || !UsableTriple(m_vecZuanKong, a, b, c)) return 0;
  Walker w[3];
  const int indices[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    w[k].index = indices[k];
    w[k].zk = BoreholeAt(m_vecZuanKong, indices[k]);
    w[k].list = &w[k].zk->m_vecYaDC;
  }

  const auto dealOut = [&](int* use) {
    return [&, use](int x, int y) {
      DealOutLianCeng(w[x].index, w[y].index, w[x].ended, w[y].ended, w[x].stratum, w[y].stratum, w[x].record,
                      w[y].record, w[x].level, w[y].level, use[x], use[y]);
    };
  };
  const auto enable = [&](int x, int y) {
    return EnableLianCeng(w[x].index, AttitudeOf(w[x].record), w[x].level, w[y].index, AttitudeOf(w[y].record),
                          w[y].level) != 0;
  };
  // Does borehole x hold stratum s in its sub list from its current position on?
  const auto holdsOn = [&](int x, int s) { return w[x].zk->FindDiCengNum_Ya(s, w[x].pos) > 0; };

  while (w[0].HasLeft() || w[1].HasLeft() || w[2].HasLeft()) {
    for (Walker& k : w) {
      k.ended = !k.HasLeft();
      if (k.ended) {
        // The borehole's last layer stands for it: its stratum and value, and its bottom as the level.
        const CKvGeoZuanKongDC* last = k.zk->m_vecDC.back();
        k.record = nullptr;
        k.stratumIndex = last != nullptr ? last->m_nDiCengIndex : -1;
        k.stratum = GetDiCeng(k.stratumIndex);
        k.level = k.bottom = last != nullptr ? last->m_dBottom : k.zk->m_dLevel;
        k.value = LayerValue(last);
        continue;
      }
      k.record = (*k.list)[static_cast<size_t>(k.pos)];
      k.stratumIndex = k.record != nullptr ? k.record->m_nDiCengIndex : -1;
      k.stratum = GetDiCeng(k.stratumIndex);
      k.level = k.record != nullptr ? k.record->m_dTop : k.zk->m_dLevel;
      k.bottom = k.record != nullptr ? k.record->m_dBottom : k.level;
      k.value = LayerValue(k.record);
    }

    int use[3];
    DecideWalkStep(
        w, use, dealOut(use), enable,
        [&](int x, int y, int z) {
          DealSameTwoLianCengYa(w[x].index, w[y].index, w[z].index, w[x].stratumIndex, w[y].stratumIndex,
                                w[z].stratumIndex, w[x].Count(), w[y].Count(), w[z].Count(), w[x].pos, w[y].pos,
                                w[z].pos, w[x].level, w[y].level, use[x], use[y], use[z]);
        },
        [&] {
          const int sA = w[0].stratumIndex, sB = w[1].stratumIndex, sC = w[2].stratumIndex;
          if (holdsOn(0, sB) && !holdsOn(1, sA)) {
            if (holdsOn(0, sC) && !holdsOn(2, sA)) use[0] = 1;
            else if (Above(w[0].stratum, w[2].stratum)) use[0] = 1;
            else use[2] = 1;
          } else if (holdsOn(0, sC) && !holdsOn(2, sA)) {
            use[0] = 1;  // also when B holds sC further on and C does not hold sB: A goes first
          } else {
            for (int k = 0; k < 3; ++k) {
              if (Above(w[k].stratum, w[(k + 1) % 3].stratum) && Above(w[k].stratum, w[(k + 2) % 3].stratum)) {
                use[k] = 1;
                break;
              }
            }
          }
        });
    if (use[0] == 0 && use[1] == 0 && use[2] == 0) break;

    // Consumed layers share one stratum: that of the first consumed borehole.
    const int first = use[0] ? 0 : use[1] ? 1 : 2;
    const int stratumIndex = w[first].stratumIndex;
    CKvGeoDiCeng* stratum = w[first].stratum;
    if (stratum != nullptr) {
      const int M = stratum->m_nZCBH, N = stratum->m_nYCBH;
      bool hasMain[3];
      for (int k = 0; k < 3; ++k) hasMain[k] = GetZKMainLayer(w[k].zk, M) != nullptr;
      const bool repeats = w[first].zk->FindDiCengNum_Ya(stratumIndex, w[first].pos) > 1;
      // The level at which a borehole without the consumed layer closes its corner.
      const auto closingLevel = [&](const Walker& k) {
        if (k.stratum != nullptr && k.stratum->m_nZCBH == M) return k.level;
        if (!k.ended && repeats) return k.zk->GetLevelUpZCBH(m_vecDiCeng, M, N);
        return k.zk->GetLevelUnderZCBH(m_vecDiCeng, M, N);
      };
      const auto plainPrism = [&] {
        CKvGeoPrism* prism = new CKvGeoPrism;
        bool ground = true;
        for (int k = 0; k < 3; ++k) {
          const double top = use[k] ? w[k].level : closingLevel(w[k]);
          const double bottom = use[k] ? w[k].bottom : top;
          SetCorner(prism, k, w[k].zk->m_dX, w[k].zk->m_dY, top, bottom, w[k].value);
          ground = ground && AtCollar(top, w[k].zk);
        }
        prism->m_bSurface = ground ? 1 : 0;
        StorePrism(m_pCurTriZK, stratum, stratumIndex, prism, a, b, c);
      };
      // Two boreholes x, y hold the layer and z lacks it.
      const auto lens = [&](int x, int y, int z) {
        if (!hasMain[z]) {
          plainPrism();
          return;
        }
        FormPrismYaOneJM(w[x].index, w[y].index, w[z].index, w[x].level, w[x].bottom, w[y].level, w[y].bottom,
                         w[x].record, w[y].record, stratum, stratumIndex);
      };
      // Only x holds the layer; y and z follow it round the triangle.
      const auto single = [&](int x, int y, int z) {
        if (!hasMain[y] && !hasMain[z]) {
          plainPrism();
          return;
        }
        FormPrismYaTwoJM(w[x].index, w[y].index, w[z].index, w[x].level, w[x].bottom, w[x].record, stratum,
                         stratumIndex, hasMain[y] ? 0 : 1, hasMain[z] ? 0 : 1);
      };
      const int count = use[0] + use[1] + use[2];
      if (count == 3) plainPrism();
      else if (use[0] && use[1]) lens(0, 1, 2);
      else if (use[0] && use[2]) lens(2, 0, 1);
      else if (use[1] && use[2]) lens(1, 2, 0);
      else if (use[0]) single(0, 1, 2);
      else if (use[1]) single(1, 2, 0);
      else single(2, 0, 1);
    }

    for (int k = 0; k < 3; ++k)
      if (use[k] != 0) ++w[k].pos;
  }
  return 1;
}
