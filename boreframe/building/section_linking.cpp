// Two-borehole section linking. The layers of two boreholes are walked from the top down; at each step the
// two current layers either join across the section or one of them thins out towards the other borehole.
// The steps become section triangles of a 3D model (the linking test draws every side of the triangulation
// this way) or section units; a triangle of three boreholes is linked by matching the units of its three
// sections that describe the same layer and turning each match into prisms.
//
// The walk keeps the borehole with more layers left as P. Its points are single-precision points, which is
// enough for model coordinates (survey coordinates less the plan origin).

#include <algorithm>
#include <utility>
#include <vector>

#include "boreframe/building/pou_mian_unit.h"
#include "boreframe/building/section_walk.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "widgetry/fpoint.h"

namespace {

using boreframe::section_walk::Column;
using boreframe::section_walk::DecideStep;
using boreframe::section_walk::IsMain;

// Takes a sum rather than two points, so the caller writes Half(pt1 + pt4). With z 10 and 8 the
// sum is 18 and the midpoint lies at 9.
CFPoint Half(const CFPoint& sum) { return CFPoint(sum.x / 2.0f, sum.y / 2.0f, sum.z / 2.0f); }

/// -(k + 1): the number of a thinning-out point at the borehole's current layer k.
int Pinch(int k) { return -(k + 1); }

// Each side of a unit is a vertical line at one place: the point gives x, y and top, and only the
// bottom is passed separately. Equal top and bottom make a side of zero thickness, where the layer
// has thinned out. The unit is allocated here and belongs to whoever receives the pointer.
tagGeoPouMianUnit* NewUnit(int n1, int n2, const CFPoint& a, float aBottom, const CFPoint& b, float bBottom, double v1,
                           double v2, int stratum, int subStratum) {
  tagGeoPouMianUnit* u = new tagGeoPouMianUnit;
  u->nIndex1 = n1;
  u->nIndex2 = n2;
  u->dSide1[0] = a.x;
  u->dSide1[1] = a.y;
  u->dSide1[2] = a.z;
  u->dSide1[3] = aBottom;
  u->dSide2[0] = b.x;
  u->dSide2[1] = b.y;
  u->dSide2[2] = b.z;
  u->dSide2[3] = bBottom;
  u->dValue1 = v1;
  u->dValue2 = v2;
  u->nDiCengIndex = stratum;
  u->nSubDiCengIndex = subStratum;
  return u;
}

/// The corners of a prism: x, y, top, bottom of a unit side, and its value.
struct Corner {
  // Points into the unit's own dSide1 or dSide2, so a Corner is valid only while that unit exists.
  const double* side;
  double value;
};

}  // namespace

// Turns the unit round in place. Numbers, sides and values must move together, since a number is
// later matched as the name of the side it stands for. The stratum indices do not depend on
// direction and stay.
void CKvGeoInfoBase::Swap_PouMianUnit(tagGeoPouMianUnit* unit) const {
  if (unit == nullptr) return;
  std::swap(unit->nIndex1, unit->nIndex2);
  for (int k = 0; k < 4; ++k) std::swap(unit->dSide1[k], unit->dSide2[k]);
  std::swap(unit->dValue1, unit->dValue2);
}

// Each pass of the loop consumes one layer or a joined pair and outputs the strip between the two
// boreholes, until both are used up. With a model the strips become triangles and units is
// ignored, even if given. Otherwise new units are appended to the list from top to bottom, and the
// caller must delete them. A null or empty borehole gives no output.
void CKvGeoInfoBase::ZKLianCeng(CKvGeoZuanKong* first, CKvGeoZuanKong* second, CStratomillData* model,
                                std::vector<tagGeoPouMianUnit*>* units) {
  if (first == nullptr || second == nullptr || first->m_vecDC.empty() || second->m_vecDC.empty()) return;
  if (model == nullptr && units == nullptr) return;

  Column c1{first, 0, first->m_dLevel, -1.0};
  Column c2{second, 0, second->m_dLevel, -1.0};
  Column* P = &c1;
  Column* Q = &c2;
  bool sameOrder = true;  // P is the first borehole
  if (c1.Count() < c2.Count()) {
    std::swap(P, Q);
    sameOrder = false;
  }

  // Model road: the triangles of one step become one two-sided solid of the stratum.
  const auto addSolid = [&](const std::vector<CGjTri3D*>& tris, int stratumIndex) {
    CKvGeoDiCeng* stratum = GetDiCeng(stratumIndex);
    CGjDiCeng3D* solid = model->AddDiCeng3D(tris);
    if (solid == nullptr) return;
    solid->m_bTwoSide = 1;
    solid->m_nDiCengIndex = stratumIndex;
    solid->m_pDiCeng = stratum;
    for (int k = 0; k < 3; ++k) solid->m_fColor[k] = stratum->m_fColor[k];
  };
  const auto tri = [&](std::vector<CGjTri3D*>& tris, const CFPoint& a, const CFPoint& b, const CFPoint& c) {
    CGjTri3D* t = model->AddTri(CDPoint(a), CDPoint(b), CDPoint(c), this);
    if (t != nullptr) tris.push_back(t);
  };
  // The geometry is built from P to Q, but P may be either borehole. Matching units round a
  // triangle needs the direction the caller asked for, so units are turned back when P is the
  // second borehole.
  const auto emit = [&](tagGeoPouMianUnit* unit) {
    if (!sameOrder) Swap_PouMianUnit(unit);  // the first side belongs to the first borehole
    units->push_back(unit);
  };

  while (P->Left() > 0 || Q->Left() > 0) {
    // After this exchange P is certain to have a layer, because the loop condition leaves at least
    // one borehole with some and P has no fewer than Q. That makes the unchecked access to layer i
    // valid. On a tie the roles stay. sameOrder has to flip with each exchange.
    if (P->Left() < Q->Left()) {
      std::swap(P, Q);
      sameOrder = !sameOrder;
    }
    const int i = P->index, j = Q->index;
    const CKvGeoZuanKongDC* layerP = P->zk->m_vecDC[static_cast<size_t>(i)];
    const int iP = P->StratumAt(i);
    const CKvGeoDiCeng* sP = GetDiCeng(iP);
    // A null layer entry gets zero thickness: its bottom is the current top, and the value read
    // last is carried on.
    const double bottomP = layerP != nullptr ? layerP->m_dBottom : P->top;
    if (layerP != nullptr) P->value = layerP->m_cValue.Get_CurValue(VALUE_WATER_CONTENT);
    int iQ = -1;
    const CKvGeoDiCeng* sQ = nullptr;
    double bottomQ = Q->top;  // Q without a layer left thins everything out to its current top
    if (Q->Left() > 0) {
      const CKvGeoZuanKongDC* layerQ = Q->zk->m_vecDC[static_cast<size_t>(j)];
      iQ = Q->StratumAt(j);
      sQ = GetDiCeng(iQ);
      if (layerQ != nullptr) {
        bottomQ = layerQ->m_dBottom;
        Q->value = layerQ->m_cValue.Get_CurValue(VALUE_WATER_CONTENT);
      }
    }
    const int d = DecideStep(*P, *Q, iP, sP, iQ, sQ);

    const CFPoint pt1(static_cast<float>(P->zk->m_dX), static_cast<float>(P->zk->m_dY), static_cast<float>(P->top));
    // pt1 and pt2 are the top and bottom of the layer at P, pt4 and pt3 those at Q. With P from 10
    // to 6 and Q's top at 8, X lies at 9 and M at (6 + 8) / 2 = 7, both halfway between the
    // boreholes.
    const CFPoint pt2(pt1.x, pt1.y, static_cast<float>(bottomP));
    const CFPoint pt4(static_cast<float>(Q->zk->m_dX), static_cast<float>(Q->zk->m_dY), static_cast<float>(Q->top));
    const CFPoint pt3(pt4.x, pt4.y, static_cast<float>(bottomQ));
    const CFPoint X = Half(pt1 + pt4);
    const CFPoint M = Half(pt2 + pt4);
    const CFPoint X2 = Half(pt4 + pt1);
    const CFPoint M2 = Half(pt1 + pt3);
    const double vP = P->value, vQ = Q->value, mean = (P->value + Q->value) / 2.0;

    const int stepIndex = d == 1 ? iQ : iP;
    const CKvGeoDiCeng* stepStratum = d == 1 ? sQ : sP;
    // Only a sub layer gets a surrounding main layer here; m stays -1 for a main layer or a step
    // without a stratum.
    const int m = stepStratum != nullptr && !stepStratum->IsMainLyer() ? GetMainLayer(stepStratum->m_nZCBH) : -1;
    if (model != nullptr) {
      // A layer that names no stratum has no solid to go into.
      if (stepStratum != nullptr) {
        std::vector<CGjTri3D*> tris, around;
        // A joined layer is a four-sided strip, cut along the diagonal from P's top to Q's bottom.
        if (d == 0) {
          tri(tris, pt1, pt2, pt3);
          tri(tris, pt1, pt3, pt4);
        } else if (d == -1 && IsMain(sP)) {
          // A main layer thins out over the full distance, down to a point at Q's current top.
          tri(tris, pt1, pt2, pt4);
        } else if (d == -1) {
          // A sub layer ends halfway at X. The triangle left between its lower edge and Q is given
          // to the main layer around it, as a second solid.
          tri(tris, pt1, pt2, X);
          if (m >= 0) tri(around, pt2, pt4, X);
        } else if (IsMain(sQ)) {
          tri(tris, pt4, pt3, pt1);
        } else {
          tri(tris, pt4, pt3, X2);
          if (m >= 0) tri(around, pt3, pt1, X2);
        }
        addSolid(tris, stepIndex);
        if (!around.empty()) addSolid(around, m);
      }
    } else {
      if (d == 0) {
        emit(NewUnit(i + 1, j + 1, pt1, pt2.z, pt4, pt3.z, vP, vQ, iP, -1));
      } else if (d == -1 && IsMain(sP)) {
        // The second side has top and bottom at pt4, yet keeps the ordinary number j + 1 because
        // it stands at the borehole itself. Negative numbers are used just for ends halfway
        // across.
        emit(NewUnit(i + 1, j + 1, pt1, pt2.z, pt4, pt4.z, vP, vQ, iP, -1));
      } else if (d == -1) {
        // The end at X gets a negative number. For i = 2 and j = 1 the unit runs from 3 to -2, so
        // it can meet only a unit of another section that thins out at the same layer of the same
        // borehole.
        emit(NewUnit(i + 1, Pinch(j), pt1, pt2.z, X, X.z, vP, vQ, iP, iP));
        if (m >= 0) {
          // The surrounding main layer is the triangle pt2, X, pt4. A unit has just two sides, so
          // it is split at the middle, where it reaches from X down to M: 9 to 7 in the numbers
          // above. The sub index iP keeps these pieces from matching ordinary units of the main
          // layer, which carry -1.
          emit(NewUnit(i + 1, Pinch(j), pt2, pt2.z, X, M.z, vP, mean, m, iP));
          emit(NewUnit(Pinch(i), j + 1, X, M.z, pt4, pt4.z, mean, vP, m, iP));
        }
      } else if (IsMain(sQ)) {
        emit(NewUnit(i + 1, j + 1, pt1, pt1.z, pt4, pt3.z, vP, vQ, iQ, -1));
      } else {
        emit(NewUnit(Pinch(i), j + 1, X2, X2.z, pt4, pt3.z, vP, vQ, iQ, iQ));
        if (m >= 0) {
          emit(NewUnit(i + 1, Pinch(j), pt1, pt1.z, X2, M2.z, vP, mean, m, iQ));
          emit(NewUnit(Pinch(i), j + 1, X2, M2.z, pt3, pt3.z, mean, vP, m, iQ));
        }
      }
    }

    // A join (0) passes both tests and advances both boreholes. After a one-sided step the other
    // borehole keeps its top, so the next strip starts on the line where this one ended. At least
    // one index grows each time, which ends the loop.
    if (d <= 0) {
      ++P->index;
      P->top = bottomP;
    }
    if (d >= 0) {
      ++Q->index;
      Q->top = bottomQ;
    }
  }
}

// The sections are walked as a ring, a to b, b to c, c to a, so the second side of each section
// stands at the borehole where the next one begins. The matching relies on this direction.
void CKvGeoInfoBase::ZKLianCeng_2To3(int a, int b, int c) {
  const auto at = [this](int k) -> CKvGeoZuanKong* {
    // An index out of range becomes null, which leaves both sections at that borehole empty. The
    // remaining section then finds no partners and no prism is made.
    return k >= 0 && k < static_cast<int>(m_vecZuanKong.size()) ? m_vecZuanKong[static_cast<size_t>(k)] : nullptr;
  };
  std::vector<tagGeoPouMianUnit*> ab, bc, ca;
  ZKLianCeng(at(a), at(b), nullptr, &ab);
  ZKLianCeng(at(b), at(c), nullptr, &bc);
  ZKLianCeng(at(c), at(a), nullptr, &ca);
  Unite_PouMianUnit_All(ab, bc, ca, a, b, c);
  // Starting from bc lets units of bc and ca join when they had no partner on ab.
  Unite_PouMianUnit_All(bc, ca, ab, a, b, c);
  Unite_PouMianUnit_All(ca, ab, bc, a, b, c);
  for (std::vector<tagGeoPouMianUnit*>* list : {&ab, &bc, &ca}) {
    // Units still listed here found no partner and produce no prism; the matched ones were already
    // deleted during the passes.
    for (tagGeoPouMianUnit* u : *list) delete u;
    list->clear();
  }
}

// For each unit of l1 it looks for the neighbour that continues at its second side in l2 and the
// one that arrives at its first side in l3. Both stratum and sub index must agree. The first hit
// is taken, which is the uppermost because the lists keep walk order. Matched units are removed
// and deleted, so none is used twice.
void CKvGeoInfoBase::Unite_PouMianUnit_All(std::vector<tagGeoPouMianUnit*>& l1, std::vector<tagGeoPouMianUnit*>& l2,
                                           std::vector<tagGeoPouMianUnit*>& l3, int a, int b, int c) {
  const auto sameStrata = [](const tagGeoPouMianUnit* x, const tagGeoPouMianUnit* y) {
    return x->nDiCengIndex == y->nDiCengIndex && x->nSubDiCengIndex == y->nSubDiCengIndex;
  };
  size_t k = 0;
  while (k < l1.size()) {
    tagGeoPouMianUnit* u = l1[k];
    if (u == nullptr) {
      ++k;
      continue;
    }
    const auto i2 = std::find_if(l2.begin(), l2.end(), [&](const tagGeoPouMianUnit* x) {
      return x != nullptr && x->nIndex1 == u->nIndex2 && sameStrata(x, u);
    });
    const auto i3 = std::find_if(l3.begin(), l3.end(), [&](const tagGeoPouMianUnit* x) {
      return x != nullptr && x->nIndex2 == u->nIndex1 && sameStrata(x, u);
    });
    tagGeoPouMianUnit* u2 = i2 != l2.end() ? *i2 : nullptr;
    tagGeoPouMianUnit* u3 = i3 != l3.end() ? *i3 : nullptr;
    // Must run before the deletions below, since the prism corners are read out of these units.
    Unite_PouMianUnit(u, u2, u3, a, b, c);
    if (u2 == nullptr && u3 == nullptr) {
      ++k;  // kept for the later rotations
      continue;
    }
    delete u;
    // Erasing moves the next unit into position k, so k is not advanced. If unit 1 of 0, 1, 2 is
    // matched, the former unit 2 is examined next at position 1.
    l1.erase(l1.begin() + static_cast<std::ptrdiff_t>(k));
    if (u2 != nullptr) {
      l2.erase(i2);
      delete u2;
    }
    if (u3 != nullptr) {
      l3.erase(i3);
      delete u3;
    }
  }
}

void CKvGeoInfoBase::Unite_PouMianUnit(const tagGeoPouMianUnit* u, const tagGeoPouMianUnit* u2,
                                       const tagGeoPouMianUnit* u3, int a, int b, int c) {
  if (u == nullptr || (u2 == nullptr && u3 == nullptr)) return;
  CKvGeoDiCeng* stratum = GetDiCeng(u->nDiCengIndex);
  // No prism is made for an index without a stratum, but the caller still consumes the matched
  // units.
  if (stratum == nullptr) return;

  const auto prism = [&](Corner c0, Corner c1, Corner c2) {
    CKvGeoPrism* p = new CKvGeoPrism;
    const Corner corners[3] = {c0, c1, c2};
    for (int i = 0; i < 3; ++i) {
      // The numbers are copied, so the prism outlives the units it was made from.
      for (int f = 0; f < 4; ++f) p->m_dCorner[i][f] = corners[i].side[f];
      p->m_dValue[i] = corners[i].value;
    }
    p->m_nDiCengIndex = u->nDiCengIndex;
    stratum->AddPrism(p, a, b, c);
    // Records the prism by its position at the end of the stratum's list, so this has to follow
    // AddPrism directly.
    if (m_pCurTriZK != nullptr)
      m_pCurTriZK->vecPrism.emplace_back(u->nDiCengIndex, static_cast<int>(stratum->m_vecPrism.size()) - 1);
  };
  const Corner U1{u->dSide1, u->dValue1}, U2_{u->dSide2, u->dValue2};
  if (u2 != nullptr && u3 != nullptr) {
    const Corner A1{u2->dSide1, u2->dValue1}, A2{u2->dSide2, u2->dValue2};
    const Corner B1{u3->dSide1, u3->dValue1}, B2{u3->dSide2, u3->dValue2};
    // Here the layer is missing at the borehole where u starts and ends halfway on both sections
    // leaving it. What remains is a four-sided area U1, U2_, A2, B2, cut into two prisms along U2_
    // to B2. The next two branches do the same for the other two boreholes.
    if (u->nIndex1 < 0 && u3->nIndex2 < 0) {
      prism(U1, U2_, B2);
      prism(U2_, A2, B2);
    } else if (u->nIndex2 < 0 && u2->nIndex1 < 0) {
      prism(U1, U2_, B1);
      prism(U2_, A1, B1);
    } else if (u2->nIndex2 < 0 || u3->nIndex1 < 0) {
      prism(U1, U2_, B1);
      prism(U2_, A2, B1);
    } else {
      // With no halfway ends the three first sides stand at the three boreholes, so one prism
      // covers the triangle.
      prism(U1, A1, B1);
    }
  } else if (u2 != nullptr) {
    const Corner A1{u2->dSide1, u2->dValue1}, A2{u2->dSide2, u2->dValue2};
    // u2 starts at the number where u ends, so a negative one means both units stop halfway along
    // their sections. Their ends are then different places and the area has four corners, needing
    // two prisms. Otherwise they meet at one borehole and three corners are enough.
    if (u2->nIndex1 < 0) {
      prism(U1, U2_, A1);
      prism(U1, A1, A2);
    } else {
      prism(U1, A1, A2);
    }
  } else {
    const Corner B1{u3->dSide1, u3->dValue1}, B2{u3->dSide2, u3->dValue2};
    // The same case at u's first side: a shared negative number gives two separate halfway points,
    // U1 and B2, and a second prism closes the area between them.
    if (u3->nIndex2 < 0) {
      prism(U1, U2_, B1);
      prism(U1, B1, B2);
    } else {
      prism(U1, U2_, B1);
    }
  }
}
