// The model building driver: the prisms that strata linking left in each stratum become closed bodies,
// the sub layers are merged into or cut out of their main layers, and every stratum's body is handed to
// the 3D model as one stratum solid.

#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/wnd.h"
#include "scenecore/view/progress_wnd.h"

int CKvGeoInfoBase::Form3DModel(CStratomillData* model, int surface, int boolean, int density, CWnd* parent) {
  if (model == nullptr) {
    AfxMessageBox("模型数据为空!", MB_OK);
    return 0;
  }
  if (m_bLinked == 0) {
    AfxMessageBox("生成失败,未进行剖面连层!", MB_OK);
    return 0;
  }
  m_nFailedSurfaces = 0;
  m_nFailedBooleans = 0;

  const int n = static_cast<int>(m_vecDiCeng.size());
  CKvProgressWnd* progress = nullptr;
  if (parent != nullptr) {
    progress = new CKvProgressWnd;
    progress->Begin(10, parent);
    progress->SetText("正在生成三维模型...");
    progress->SetRange(n + 1);
    progress->SetPos(0);
    progress->SetText("合并地质体单元...");
  }

  // Union: every stratum's prisms become body triangles.
  for (CKvGeoDiCeng* stratum : m_vecDiCeng) {
    if (progress != nullptr) progress->StepIt();
    if (stratum == nullptr) continue;
    UnionPrisms(stratum, surface, density);
    if (m_bSubLayerBody != 0) {
      UnionSubPrisms(stratum, surface, density);
      UnionInSubPrisms(stratum, surface, density);
    }
  }

  if (progress != nullptr) {
    progress->SetRange(n + 1);
    progress->SetPos(0);
    if (boolean != 0) progress->SetText("地层布尔运算...");
  }

  DiCengBianHao(0);
  for (int i = 0; i < n; ++i) {
    CKvGeoDiCeng* stratum = m_vecDiCeng[static_cast<size_t>(i)];
    if (stratum == nullptr) continue;
    if (progress != nullptr) {
      progress->StepIt();
      progress->SetText("地层%d-%d-%d...", stratum->m_nSaveZCBH, stratum->m_nSaveYCBH, stratum->m_nSaveCYCBH);
    }
    if (stratum->m_vecDCBody.empty()) {
      // Nothing to hand over; sub bodies left from the union would only be saved stale.
      stratum->ClearSubDCBody();
      stratum->ClearInSubDCBody();
      continue;
    }

    if (m_bSubLayerBody != 0) {
      // A boolean with an empty second body would only rebuild the main body as it is, at the cost of a
      // full solid boolean per stratum: it is left out.
      if (!stratum->m_vecSubDCBody.empty() && ZhuSubYa(stratum->m_vecDCBody, stratum->m_vecSubDCBody) < 0)
        ++m_nFailedBooleans;
      if (!stratum->m_vecInSubDCBody.empty() && ZhuPlusZhu(stratum->m_vecDCBody, stratum->m_vecInSubDCBody) < 0)
        ++m_nFailedBooleans;
      stratum->ClearSubDCBody();
      stratum->ClearInSubDCBody();
    } else if (stratum->IsMainLyer() && boolean != 0) {
      for (int j = 0; j < n; ++j) {
        CKvGeoDiCeng* other = m_vecDiCeng[static_cast<size_t>(j)];
        if (j == i || other == nullptr || other->IsMainLyer() || other->m_nZCBH != stratum->m_nZCBH) continue;
        if (progress != nullptr)
          progress->SetText("地层%d减地层%d-%d-%d", stratum->m_nSaveZCBH, other->m_nSaveZCBH, other->m_nSaveYCBH,
                            other->m_nSaveCYCBH);
        if (!other->m_vecDCBody.empty() && ZhuSubYa(stratum->m_vecDCBody, other->m_vecDCBody) < 0) ++m_nFailedBooleans;
      }
    }

    // Hand-over: the body triangles in order become one stratum solid.
    std::vector<CGjTri3D*> tris;
    tris.reserve(stratum->m_vecDCBody.size());
    for (const tagGeoTri* t : stratum->m_vecDCBody) {
      if (t == nullptr) continue;
      CGjTri3D* tri = model->AddTri(CDPoint(t->x[0], t->y[0], t->z[0]), CDPoint(t->x[1], t->y[1], t->z[1]),
                                    CDPoint(t->x[2], t->y[2], t->z[2]), this);
      if (tri != nullptr) tris.push_back(tri);
    }
    CGjDiCeng3D* solid = model->AddDiCeng3D(tris);
    if (solid != nullptr) {
      solid->m_bTwoSide = 0;
      solid->m_nDiCengIndex = i;
      for (int c = 0; c < 3; ++c) solid->m_fColor[c] = stratum->m_fColor[c];
      solid->m_pDiCeng = stratum;
    }
    stratum->ClearDCBody();
  }
  DiCengBianHao(1);

  delete progress;
  return 1;
}

int CKvGeoInfoBase::Generate3DModel(CStratomillData* model, int surface, int boolean, int density, CWnd* parent,
                                    int /*unused*/) {
  const int linked = FormPrismLianCeng(parent, 1);
  const int formed = Form3DModel(model, surface, boolean, density, parent);
  return linked & formed;
}
