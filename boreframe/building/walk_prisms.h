#pragma once
// Small helpers shared by the layer walks and their pinch-out prisms: borehole look-up by index, the
// refusal test of a borehole triple, layer values, and storing a prism with its (stratum, position) pair.

#include <cmath>
#include <vector>

#include "boreframe/building/link_records.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"

namespace boreframe {
namespace layer_walk {

/// The borehole at `index` of the list, or null.
inline CKvGeoZuanKong* BoreholeAt(const std::vector<CKvGeoZuanKong*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

/// True when all three indices name boreholes that have layer records: the walks and the prism builders
/// read the last layer record, the collar and the plan position of each.
inline bool UsableTriple(const std::vector<CKvGeoZuanKong*>& list, int a, int b, int c) {
  for (int index : {a, b, c}) {
    const CKvGeoZuanKong* zk = BoreholeAt(list, index);
    if (zk == nullptr || zk->m_vecDC.empty()) return false;
  }
  return true;
}

/// The current value of a layer record; -1.0 (no value) for none.
inline double LayerValue(const CKvGeoZuanKongDC* layer) {
  return layer != nullptr ? layer->m_cValue.Get_CurValue(VALUE_WATER_CONTENT) : CKvGeoDiCengValue::kNoValue;
}

/// True when a prism top lies at the borehole's collar.
inline bool AtCollar(double top, const CKvGeoZuanKong* zk) {
  return std::fabs(top - zk->m_dLevel) < CKvGeoZuanKong::kCollarTolerance;
}

/// Appends the prism to the stratum's main prism list with the boreholes (a, b, c) and its pair to the
/// linking triangle.
inline void StorePrism(tagGeoTriZK* tri, CKvGeoDiCeng* stratum, int stratumIndex, CKvGeoPrism* prism, int a, int b,
                       int c) {
  prism->m_nDiCengIndex = stratumIndex;
  stratum->AddPrism(prism, a, b, c);
  tri->vecPrism.emplace_back(stratumIndex, static_cast<int>(stratum->m_vecPrism.size()) - 1);
}

/// Sets corner i of the prism.
inline void SetCorner(CKvGeoPrism* prism, int i, double x, double y, double top, double bottom, double value) {
  prism->m_dCorner[i][CKvGeoPrism::CORNER_X] = x;
  prism->m_dCorner[i][CKvGeoPrism::CORNER_Y] = y;
  prism->m_dCorner[i][CKvGeoPrism::CORNER_TOP] = top;
  prism->m_dCorner[i][CKvGeoPrism::CORNER_BOTTOM] = bottom;
  prism->m_dValue[i] = value;
}

}  // namespace layer_walk
}  // namespace boreframe
