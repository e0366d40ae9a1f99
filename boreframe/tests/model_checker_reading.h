#pragma once
// Reads a built model and a project's boreholes into the model checker's terms. Only the stratum solids'
// triangle corners and the boreholes' logs are read; nothing of the model is computed here.

#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_checker.h"

namespace sitecheck {

/// The model's stratum solids, each with its stratum index.
inline std::vector<Solid> SolidsOf(CStratomillData& model) {
  model.FormGjAry(kTypeDiCeng3D);
  std::vector<Solid> out;
  for (int i = 0; i < model.m_aryGouJian[kTypeDiCeng3D].GetSize(); ++i) {
    const auto* s = static_cast<const CGjDiCeng3D*>(model.m_aryGouJian[kTypeDiCeng3D][i]);
    Solid solid;
    solid.stratum = s->m_nDiCengIndex;
    for (const CGjTri3D* t : s->m_vecTri) {
      Triangle tri;
      for (int k = 0; k < 3; ++k) tri[k] = {t->m_pPt[k]->GetX(), t->m_pPt[k]->GetY(), t->m_pPt[k]->GetZ()};
      solid.faces.push_back(tri);
    }
    out.push_back(std::move(solid));
  }
  return out;
}

/// The logs of the boreholes that take part in linking, in model coordinates.
inline std::vector<Borehole> BoreholesOf(const CKvGeoInfoBase& p) {
  std::vector<Borehole> out;
  for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
    if (zk == nullptr || zk->m_bLink == 0) continue;
    Borehole b;
    b.name = zk->m_strName.Str();
    b.x = zk->m_dX;
    b.y = zk->m_dY;
    for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) b.layers.push_back({dc->m_nDiCengIndex, dc->m_dTop, dc->m_dBottom});
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace sitecheck
