// The model building driver: the prisms that strata linking left in each stratum become closed bodies,
// the sub layers are merged into or cut out of their main layers, and every stratum's body is handed to
// the 3D model as one stratum solid.

#include <algorithm>
#include <utility>
#include <vector>

#include "boreframe/building/surface_refinement.h"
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

  // Union: every stratum's prisms become body triangles. Interpolated surfaces are shaped on the finished
  // bodies of all strata together (after the booleans), so the union gives straight prisms for them; a
  // density of 0 or below is refused by each group's surface as before.
  const bool shapeSurfaces = surface != 0 && density > 0;
  const int unionMethod = shapeSurfaces ? 0 : surface;
  for (CKvGeoDiCeng* stratum : m_vecDiCeng) {
    if (progress != nullptr) progress->StepIt();
    if (stratum == nullptr) continue;
    UnionPrisms(stratum, unionMethod, density);
    if (m_bSubLayerBody != 0) {
      UnionSubPrisms(stratum, unionMethod, density);
      UnionInSubPrisms(stratum, unionMethod, density);
    }
  }

  if (progress != nullptr) {
    progress->SetRange(n + 1);
    progress->SetPos(0);
    if (boolean != 0) progress->SetText("地层布尔运算...");
  }

  DiCengBianHao(0);
  // The booleans of every stratum run before any body is handed over, so a sub layer listed before its
  // main layer is still there to be cut out. Where a difference fails, the two bodies would cover the same
  // ground: the stratum cut out keeps only what lies outside the other (or no solid when that fails too),
  // and the user is told which strata.
  std::vector<std::pair<int, int>> unresolved;  // (inner stratum, outer stratum) whose difference failed
  std::vector<std::vector<tagGeoTri*>> apart(static_cast<size_t>(n));  // nested pieces kept as own solids
  CString report;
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
      int cut = 1;
      if (!stratum->m_vecSubDCBody.empty()) cut = ZhuSubYa(stratum->m_vecDCBody, stratum->m_vecSubDCBody);
      if (cut == 0) stratum->ClearDCBody();  // every piece lies inside an inner one
      if (cut < 0) {
        // The main body still holds the inner strata's pieces (and its own pieces nested in them, so the
        // union below is not wanted): the inner strata give way.
        ++m_nFailedBooleans;
        bool named = false;
        for (const CKvGeoPrism* prism : stratum->m_vecSubPrism) {
          const std::pair<int, int> pair(prism->m_nDiCengIndex, i);
          if (prism->m_nDiCengIndex < 0 || prism->m_nDiCengIndex >= n || prism->m_nDiCengIndex == i) continue;
          named = true;
          if (std::find(unresolved.begin(), unresolved.end(), pair) == unresolved.end()) unresolved.push_back(pair);
        }
        if (!named) {
          // No inner stratum to give way: the failure is still said.
          CString line;
          line.Format("地层%d-%d-%d减去内部地层的布尔运算失败\n", stratum->m_nSaveZCBH, stratum->m_nSaveYCBH,
                      stratum->m_nSaveCYCBH);
          report += line;
        }
      } else if (!stratum->m_vecInSubDCBody.empty()) {
        if (stratum->m_vecDCBody.empty()) {
          stratum->m_vecDCBody.swap(stratum->m_vecInSubDCBody);
        } else if (ZhuPlusZhu(stratum->m_vecDCBody, stratum->m_vecInSubDCBody) != 1) {
          // The nested pieces lie where the difference took the inner pieces out: as a solid of their
          // own they touch the rest of the stratum without covering anything twice.
          ++m_nFailedBooleans;
          apart[static_cast<size_t>(i)].swap(stratum->m_vecInSubDCBody);
          CString line;
          line.Format("地层%d-%d-%d合并嵌套部分的布尔运算失败,嵌套部分单独生成实体\n", stratum->m_nSaveZCBH,
                      stratum->m_nSaveYCBH, stratum->m_nSaveCYCBH);
          report += line;
        }
      }
      stratum->ClearSubDCBody();
      stratum->ClearInSubDCBody();
    } else if (stratum->IsMainLyer() && boolean != 0) {
      for (int j = 0; j < n; ++j) {
        CKvGeoDiCeng* other = m_vecDiCeng[static_cast<size_t>(j)];
        if (j == i || other == nullptr || other->IsMainLyer() || other->m_nZCBH != stratum->m_nZCBH) continue;
        if (progress != nullptr)
          progress->SetText("地层%d减地层%d-%d-%d", stratum->m_nSaveZCBH, other->m_nSaveZCBH, other->m_nSaveYCBH,
                            other->m_nSaveCYCBH);
        if (other->m_vecDCBody.empty() || stratum->m_vecDCBody.empty()) continue;
        const int cut = ZhuSubYa(stratum->m_vecDCBody, other->m_vecDCBody);
        if (cut == 0) stratum->ClearDCBody();  // the main layer lies wholly inside the sub layer
        if (cut < 0) {
          ++m_nFailedBooleans;
          unresolved.push_back({j, i});
        }
      }
    }
  }

  // A failed difference of an outer body O minus an inner body I leaves O whole: I := I minus O keeps the
  // inner stratum only where O does not reach; when that fails as well, I gets no solid.
  for (const std::pair<int, int>& pair : unresolved) {
    CKvGeoDiCeng* inner = m_vecDiCeng[static_cast<size_t>(pair.first)];
    const CKvGeoDiCeng* outer = m_vecDiCeng[static_cast<size_t>(pair.second)];
    if (inner == nullptr || outer == nullptr) continue;
    CString line;
    line.Format("地层%d-%d-%d减地层%d-%d-%d的布尔运算失败,", outer->m_nSaveZCBH, outer->m_nSaveYCBH,
                outer->m_nSaveCYCBH, inner->m_nSaveZCBH, inner->m_nSaveYCBH, inner->m_nSaveCYCBH);
    report += line;
    if (outer->m_vecDCBody.empty()) {
      // The outer stratum has given way itself (a failed difference of its own): the inner one stays.
      line.Format("两者重叠部分计入地层%d-%d-%d\n", inner->m_nSaveZCBH, inner->m_nSaveYCBH, inner->m_nSaveCYCBH);
      report += line;
      continue;
    }
    const int cut = inner->m_vecDCBody.empty() ? 0 : ZhuSubYa(inner->m_vecDCBody, outer->m_vecDCBody);
    if (cut >= 0) {
      if (cut == 0) inner->ClearDCBody();  // wholly inside the outer body
      line.Format("两者重叠部分计入地层%d-%d-%d\n", outer->m_nSaveZCBH, outer->m_nSaveYCBH, outer->m_nSaveCYCBH);
    } else {
      ++m_nFailedBooleans;
      inner->ClearDCBody();
      line.Format("地层%d-%d-%d未生成实体\n", inner->m_nSaveZCBH, inner->m_nSaveYCBH, inner->m_nSaveCYCBH);
    }
    report += line;
  }

  if (shapeSurfaces) {
    std::vector<building_detail::StratumBody> bodies;
    for (int i = 0; i < n; ++i) {
      CKvGeoDiCeng* stratum = m_vecDiCeng[static_cast<size_t>(i)];
      if (stratum == nullptr) continue;
      bodies.push_back({i, &stratum->m_vecDCBody});
      bodies.push_back({i, &apart[static_cast<size_t>(i)]});
    }
    building_detail::ShapeBodiesToSurfaces(bodies, m_vecZuanKong, density, m_nChaZhiMethod);
  }

  // Hand-over: each stratum's body triangles in order become one stratum solid (and nested pieces that
  // could not be merged a second one).
  for (int i = 0; i < n; ++i) {
    CKvGeoDiCeng* stratum = m_vecDiCeng[static_cast<size_t>(i)];
    if (stratum == nullptr) continue;
    for (std::vector<tagGeoTri*>* body : {&stratum->m_vecDCBody, &apart[static_cast<size_t>(i)]}) {
      if (body->empty()) continue;
      std::vector<CGjTri3D*> tris;
      tris.reserve(body->size());
      for (const tagGeoTri* t : *body) {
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
    }
    stratum->ClearDCBody();
    for (tagGeoTri* t : apart[static_cast<size_t>(i)]) delete t;
  }
  DiCengBianHao(1);
  if (!report.IsEmpty()) {
    report.TrimRight('\n');
    AfxMessageBox(report, MB_OK);
  }

  delete progress;
  return 1;
}

int CKvGeoInfoBase::Generate3DModel(CStratomillData* model, int surface, int boolean, int density, CWnd* parent,
                                    int /*unused*/) {
  const int linked = FormPrismLianCeng(parent, 1);
  const int formed = Form3DModel(model, surface, boolean, density, parent);
  return linked & formed;
}
