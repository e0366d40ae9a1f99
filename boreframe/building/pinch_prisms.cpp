// Pinch-out prisms of the sub-layer walk. A sub layer that a borehole holds and a neighbour lacks, while
// the neighbour holds the enclosing main layer, ends at a pinch-out point: part of the way towards the
// neighbour (the linking rule's distance ratio), at a level that follows the main layer as the rule's
// pinch-out mode says.
//
// The pinch-out point must not make the sub layer an over-sharp wedge: in the vertical section from the
// borehole to the point, the angle at the point between the lines to the layer's top and bottom at the
// borehole has to reach the rule's minimum angle. Where it does not, the point moves back towards the
// borehole in steps of 0.05 of the distance, which widens the angle, down to a ratio of 0.1.

#include <cmath>
#include <utility>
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

/// A layer end within this of its main layer's end lies at that end.
constexpr double kAtMainEnd = 0.001;
/// Ratios from this one up place the point at the neighbour itself: no wedge to check.
constexpr double kFullRatio = 0.99999;
/// The wedge check moves the pinch-out point back by this fraction of the distance per step ...
constexpr double kRatioStep = 0.05;
/// ... while the ratio is above this.
constexpr double kSmallestRatio = 0.1;
/// Degrees per radian as the wedge check has always taken them: 180 over pi in single precision
/// (57.29577791868205). Minimum angles stored in linking rules were chosen against this factor.
constexpr double kWedgeDegreesPerRadian = 180.0 / static_cast<double>(static_cast<float>(M_PI));

enum PinchMode { kFollowTop = 0, kFollowBottom = 1, kFollowMiddle = 2, kHorizontal = 3 };

/// Index of the first main stratum of main number `zcbh`; -1 when there is none.
int FirstMainStratum(const std::vector<CKvGeoDiCeng*>& strata, int zcbh) {
  for (size_t i = 0; i < strata.size(); ++i) {
    const CKvGeoDiCeng* s = strata[i];
    if (s != nullptr && s->IsMainLyer() && s->m_nZCBH == zcbh) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int CKvGeoInfoBase::GetYaCengJianMianLevel_New(CKvGeoZuanKong* first, CKvGeoZuanKong* second, CKvGeoZuanKongDC* layer,
                                               double& ratio, double top, double bottom, double& level) {
  if (first == nullptr || second == nullptr || layer == nullptr) return 0;
  const CKvGeoDiCeng* stratum = GetDiCeng(layer->m_nDiCengIndex);
  if (stratum == nullptr) return 0;
  const int main = FirstMainStratum(m_vecDiCeng, stratum->m_nZCBH);
  if (main < 0) return 0;

  // The main layer at both boreholes. A borehole without it keeps what the look-up leaves; one with an
  // empty main-layer list keeps the values it starts from: the layer itself at the first borehole, the
  // first borehole's main layer at the second (so that the level runs level towards it).
  double T1 = top, U1 = bottom;
  first->FindDiCengMain(main, T1, U1);
  double T2 = T1, U2 = U1;
  second->FindDiCengMain(main, T2, U2);
  const double D = widgetry::get_dist(first->m_dX, first->m_dY, second->m_dX, second->m_dY);

  int mode = m_cLianCengRule.m_nPinchMode;
  const bool atTop = std::fabs(top - T1) < kAtMainEnd, atBottom = std::fabs(bottom - U1) < kAtMainEnd;
  if (atTop && !atBottom && m_cLianCengRule.m_bFollowTop != 0) mode = kFollowTop;
  if (atBottom && !atTop && m_cLianCengRule.m_bFollowBottom != 0) mode = kFollowBottom;

  const double fallback = level;
  const auto levelAt = [&](double r) {
    switch (mode) {
      case kFollowTop: return top + r * (T2 - T1);
      case kFollowBottom: return bottom + r * (U2 - U1);
      case kFollowMiddle: return (top + bottom) / 2.0 + r * ((T2 + U2) / 2.0 - (T1 + U1) / 2.0);
      case kHorizontal: return (top + bottom) / 2.0;
      default: return fallback;  // a mode this program does not know keeps the caller's level
    }
  };
  // The wedge angle at the pinch-out point, in degrees, in the section plane (distance from the first
  // borehole, elevation), all in single precision.
  const auto wedgeAngle = [&](double r, double lv) {
    const float radians =
        widgetry::get_two_line_angle(0.0f, static_cast<float>(bottom), static_cast<float>(D * r),
                                     static_cast<float>(lv), 0.0f, static_cast<float>(top));
    return static_cast<float>(radians * kWedgeDegreesPerRadian);
  };

  double r = ratio;
  double lv = levelAt(r);
  if (r < kFullRatio) {
    float angle = wedgeAngle(r, lv);
    while (angle < m_cLianCengRule.m_dMinAngle && r > kSmallestRatio) {
      r -= kRatioStep;
      lv = levelAt(r);
      angle = wedgeAngle(r, lv);
    }
  }
  ratio = r;
  level = lv;
  return 1;
}

int CKvGeoInfoBase::FormPrismYaTwoJM(int a, int b, int c, double top, double bottom, CKvGeoZuanKongDC* layer,
                                     CKvGeoDiCeng* stratum, int stratumIndex, int fullB, int fullC) {
  if (m_pCurTriZK == nullptr || !UsableTriple(m_vecZuanKong, a, b, c)) return 0;
  if (layer == nullptr || stratum == nullptr || GetDiCeng(stratumIndex) != stratum) return 0;
  CKvGeoZuanKong* A = BoreholeAt(m_vecZuanKong, a);
  CKvGeoZuanKong* towards[2] = {BoreholeAt(m_vecZuanKong, b), BoreholeAt(m_vecZuanKong, c)};
  const int full[2] = {fullB, fullC};
  const double stratumValue = stratum->m_cValue.Get_CurValue(VALUE_WATER_CONTENT);

  CKvGeoPrism* prism = new CKvGeoPrism;
  SetCorner(prism, 0, A->m_dX, A->m_dY, top, bottom, LayerValue(layer));
  for (int k = 0; k < 2; ++k) {
    CKvGeoZuanKong* W = towards[k];
    double r = full[k] != 0 ? 1.0 : m_cLianCengRule.m_dPinchRatio;
    double level = (top + bottom) / 2.0;
    GetYaCengJianMianLevel_New(A, W, layer, r, top, bottom, level);
    SetCorner(prism, k + 1, A->m_dX + r * (W->m_dX - A->m_dX), A->m_dY + r * (W->m_dY - A->m_dY), level, level,
              stratumValue);
  }
  prism->m_bSurface = AtCollar(top, A) ? 1 : 0;
  StorePrism(m_pCurTriZK, stratum, stratumIndex, prism, a, b, c);
  return 1;
}

int CKvGeoInfoBase::FormPrismYaOneJM(int a, int b, int c, double topA, double bottomA, double topB, double bottomB,
                                     CKvGeoZuanKongDC* layerA, CKvGeoZuanKongDC* layerB, CKvGeoDiCeng* stratum,
                                     int stratumIndex) {
  if (m_pCurTriZK == nullptr || !UsableTriple(m_vecZuanKong, a, b, c)) return 0;
  if (layerA == nullptr || layerB == nullptr || stratum == nullptr || GetDiCeng(stratumIndex) != stratum) return 0;
  CKvGeoZuanKong* A = BoreholeAt(m_vecZuanKong, a);
  CKvGeoZuanKong* B = BoreholeAt(m_vecZuanKong, b);
  CKvGeoZuanKong* C = BoreholeAt(m_vecZuanKong, c);
  const double stratumValue = stratum->m_cValue.Get_CurValue(VALUE_WATER_CONTENT);

  // The pinch-out point of a layer from W (top to bottom) towards C; each starts from the rule's ratio.
  struct Point {
    double x, y, level;
  };
  const auto pinchTowardsC = [&](CKvGeoZuanKong* W, CKvGeoZuanKongDC* layer, double top, double bottom) {
    double r = m_cLianCengRule.m_dPinchRatio;
    double level = (top + bottom) / 2.0;
    GetYaCengJianMianLevel_New(W, C, layer, r, top, bottom, level);
    return Point{W->m_dX + r * (C->m_dX - W->m_dX), W->m_dY + r * (C->m_dY - W->m_dY), level};
  };
  const Point pAC = pinchTowardsC(A, layerA, topA, bottomA);
  const Point pBC = pinchTowardsC(B, layerB, topB, bottomB);

  CKvGeoPrism* first = new CKvGeoPrism;
  SetCorner(first, 0, A->m_dX, A->m_dY, topA, bottomA, LayerValue(layerA));
  SetCorner(first, 1, B->m_dX, B->m_dY, topB, bottomB, LayerValue(layerB));
  SetCorner(first, 2, pAC.x, pAC.y, pAC.level, pAC.level, stratumValue);
  first->m_bSurface = AtCollar(topA, A) && AtCollar(topB, B) ? 1 : 0;
  StorePrism(m_pCurTriZK, stratum, stratumIndex, first, a, b, c);

  // The second prism has no corner at A, yet it belongs to the same triangle: it keeps (a, b, c).
  CKvGeoPrism* second = new CKvGeoPrism;
  SetCorner(second, 0, B->m_dX, B->m_dY, topB, bottomB, LayerValue(layerB));
  SetCorner(second, 1, pBC.x, pBC.y, pBC.level, pBC.level, stratumValue);
  SetCorner(second, 2, pAC.x, pAC.y, pAC.level, pAC.level, stratumValue);
  second->m_bSurface = AtCollar(topB, B) ? 1 : 0;
  StorePrism(m_pCurTriZK, stratum, stratumIndex, second, a, b, c);
  return 1;
}

int CKvGeoInfoBase::GetYaCengJianMianLevel(CKvGeoZuanKong* first, CKvGeoZuanKong* second, CKvGeoZuanKongDC* layer,
                                           double ratio, double& level) {
  using boreframe::section_walk::Column;
  using boreframe::section_walk::DecideStep;
  using boreframe::section_walk::HoldTest;
  if (first == nullptr || second == nullptr || layer == nullptr) return 0;

  // The section walk from the top down; P is the borehole with more layers left.
  Column c1{first, 0, first->m_dLevel, -1.0};
  Column c2{second, 0, second->m_dLevel, -1.0};
  Column* P = &c1;
  Column* Q = &c2;
  if (c1.Count() < c2.Count()) std::swap(P, Q);
  while (P->Left() > 0 || Q->Left() > 0) {
    if (P->Left() < Q->Left()) std::swap(P, Q);
    CKvGeoZuanKongDC* layerP = P->zk->m_vecDC[static_cast<size_t>(P->index)];
    const int iP = P->StratumAt(P->index);
    const CKvGeoDiCeng* sP = GetDiCeng(iP);
    const double bottomP = layerP != nullptr ? layerP->m_dBottom : P->top;
    CKvGeoZuanKongDC* layerQ = nullptr;
    int iQ = -1;
    const CKvGeoDiCeng* sQ = nullptr;
    double bottomQ = Q->top;
    if (Q->Left() > 0) {
      layerQ = Q->zk->m_vecDC[static_cast<size_t>(Q->index)];
      iQ = Q->StratumAt(Q->index);
      sQ = GetDiCeng(iQ);
      if (layerQ != nullptr) bottomQ = layerQ->m_dBottom;
    }
    const int d = DecideStep(*P, *Q, iP, sP, iQ, sQ, HoldTest::kWholeList);

    // The given sub layer thinning out alone ends the walk.
    if (d != 0) {
      const CKvGeoZuanKongDC* alone = d < 0 ? layerP : layerQ;
      const CKvGeoDiCeng* aloneStratum = d < 0 ? sP : sQ;
      if (alone == layer && aloneStratum != nullptr && !aloneStratum->IsMainLyer()) {
        const Column& thin = d < 0 ? *P : *Q;
        const Column& other = d < 0 ? *Q : *P;
        const double T = static_cast<float>(thin.top), T2 = static_cast<float>(other.top);
        level = T + ratio * (T2 - T);
        return 1;
      }
    }
    if (d <= 0) {
      ++P->index;
      P->top = bottomP;
    }
    if (d >= 0) {
      ++Q->index;
      Q->top = bottomQ;
    }
  }
  return 0;
}
