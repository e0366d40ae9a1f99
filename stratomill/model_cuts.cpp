// Cuts and excavations on the model: a model of the model tree cut by the cutting rectangle's plane, by
// the current excavation or by the imported building scene, the two results appended as children of the
// cut node.

#include <vector>

#include "boreframe/data/geo_stratum.h"

#include "boreframe/data/geo_values.h"
#include "boreframe/model3d/building_scene.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/plane3d.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/components/sb_records.h"
#include "scenecore/components/solid_boolean.h"
#include "scenecore/components/space_math.h"
#include "scenecore/view/progress_wnd.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_app.h"

namespace {

/// The half-space box of a stratum solid reaches this far beyond the solid's extent (as the box the
/// project object cuts by the plane).
constexpr double kHalfBoxMargin = 10.0;

/// The two result nodes of one cut.
struct CutResults {
  tagGeoModelNode* first = nullptr;   ///< "-1"
  tagGeoModelNode* second = nullptr;  ///< "-2"
};

/// One cut in progress: the project and its two result models.
struct CutContext {
  CAppGeoInfo& geo;
  CStratomillData* first;   ///< model of the "-1" node
  CStratomillData* second;  ///< model of the "-2" node
};

/// The solids of one component type of the model, in table order.
std::vector<CGouJian3D*> Components(CStratomillData* model, unsigned char type) {
  std::vector<CGouJian3D*> out;
  if (model == nullptr) return out;
  model->FormGjAry(type);
  const CGouJian3DArray& arr = model->m_aryGouJian[type];
  out.reserve(static_cast<size_t>(arr.GetSize()));
  for (int i = 0; i < arr.GetSize(); ++i) out.push_back(arr[i]);
  return out;
}

std::vector<CGjDiCeng3D*> Solids(CStratomillData* model, unsigned char type) {
  std::vector<CGjDiCeng3D*> out;
  for (CGouJian3D* gj : Components(model, type))
    if (CGjDiCeng3D* s = dynamic_cast<CGjDiCeng3D*>(gj)) out.push_back(s);
  return out;
}

/// The attributes a cut piece takes from the solid it was cut from.
void CopyAttributes(const CGjDiCeng3D& from, CGjDiCeng3D& to) {
  for (int k = 0; k < 3; ++k) to.m_fColor[k] = from.m_fColor[k];
  to.m_nDiCengIndex = from.m_nDiCengIndex;
  to.m_pDiCeng = from.m_pDiCeng;
  to.m_bTwoSide = from.m_bTwoSide;
  to.m_nSurfaceTexture = from.m_nSurfaceTexture;
  to.m_boxSurface = from.m_boxSurface;
}

/// Adds the boolean result, when it has faces, to the model as a stratum solid (or with `jichu` as a
/// foundation body, its outline rings searched) with the attributes of `from`.
void AddPiece(CAppGeoInfo& geo, const CKVSBObject3D* result, CStratomillData* model, const CGjDiCeng3D& from,
              int jichu) {
  if (result == nullptr || !result->IsValid()) return;
  CGjDiCeng3D* made = geo.KVSBObject3DToGeoDiCeng(*result, model, jichu);
  if (made == nullptr) return;
  CopyAttributes(from, *made);
  if (jichu != 0) made->FindOutLine(CAppGeoInfo::kCutJiChuOutlineAngle);
}

enum class Op { kDifference, kIntersection };

/// How the user knows the solid a boolean worked on: a stratum by its code and name, a foundation body
/// as such.
CString PartName(const CAppGeoInfo& geo, const CGjDiCeng3D& from, int jichu) {
  if (jichu != 0) return "基础";
  const CKvGeoDiCeng* st = from.m_pDiCeng != nullptr ? from.m_pDiCeng : geo.GetDiCeng(from.m_nDiCengIndex);
  if (st == nullptr) return "地层";
  CString name;
  name.Format("地层%s %s", static_cast<const char*>(st->GetCengHao(geo.m_cDCMap)),
              static_cast<const char*>(st->m_strName));
  return name;
}

/// Counts a boolean of the cut that answered 0 and keeps the name of its part (once) for the closing
/// message.
void CountFailure(CAppGeoInfo& geo, const CString& part) {
  ++geo.m_nFailedCutBooleans;
  for (const CString& p : geo.m_vecFailedCutParts)
    if (p == part) return;
  geo.m_vecFailedCutParts.push_back(part);
}

/// Starts a cut: nothing has failed yet.
void StartCut(CAppGeoInfo& geo) {
  geo.m_nFailedCutBooleans = 0;
  geo.m_vecFailedCutParts.clear();
}

/// Ends a cut: when a boolean failed, one message names every part whose result may be incomplete.
void TellFailedParts(const CAppGeoInfo& geo) {
  if (geo.m_vecFailedCutParts.empty()) return;
  CString text(CAppGeoInfo::kCutIncomplete);
  for (const CString& p : geo.m_vecFailedCutParts) text += "\n" + p;
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

/// Runs one operation on the boolean; an answer of 0 is counted on the project under `part`. \return the
/// result solid (owned by the boolean), which the caller uses when it has faces
const CKVSBObject3D* Run(CAppGeoInfo& geo, OldType::CKvSolidBoolean& boolean, Op op, const CString& part) {
  const int answer = op == Op::kDifference ? boolean.Diference_A_And_B() : boolean.Intersect_A_And_B();
  if (answer == 0) CountFailure(geo, part);
  return boolean.GetResult();
}

/// A minus B into "-2" and A intersected with B into "-1", both on one boolean.
void SplitInto(CutContext& cut, CKVSBObject3D* a, CKVSBObject3D* b, const CGjDiCeng3D& from, int jichu) {
  OldType::CKvSolidBoolean boolean(a, b);
  const CString part = PartName(cut.geo, from, jichu);
  AddPiece(cut.geo, Run(cut.geo, boolean, Op::kDifference, part), cut.second, from, jichu);
  AddPiece(cut.geo, Run(cut.geo, boolean, Op::kIntersection, part), cut.first, from, jichu);
}

/// The half-space box of the solid on the plane's far side, its octree bound set before its faces.
CKVSBObject3D* HalfBox(CAppGeoInfo& geo, CGjDiCeng3D* solid, OldType::CGeoVector& n, CGeoVertex& p) {
  double e[6];
  solid->GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  CKVSBObject3D* box = new CKVSBObject3D;
  box->SetOctaTreeBound(e[0] - kHalfBoxMargin, e[1] - kHalfBoxMargin, e[2] - kHalfBoxMargin, e[3] + kHalfBoxMargin,
                        e[4] + kHalfBoxMargin, e[5] + kHalfBoxMargin);
  geo.FormBox(solid, box, n, p);
  return box;
}

/// Adds one face per triangle with all three corners to the solid (its octree bound set by the caller).
void AddTriangles(CKVSBObject3D& solid, const std::vector<CGjTri3D*>& tris) {
  for (const CGjTri3D* t : tris) {
    if (t == nullptr || t->GetPt(0) == nullptr || t->GetPt(1) == nullptr || t->GetPt(2) == nullptr) continue;
    CGeoVertex c[3];
    for (int k = 0; k < 3; ++k) c[k] = CGeoVertex(t->GetPt(k)->GetX(), t->GetPt(k)->GetY(), t->GetPt(k)->GetZ());
    solid.AddFace(c[0], c[1], c[2]);
  }
}

/// Creates the "-1" and "-2" nodes (with a copy of the plane when one is given) as the last children of
/// the cut node, each with a new model, and makes "-2" the current node.
CutResults AddResultNodes(CAppGeoInfo& geo, tagGeoModelNode* node, const char* name1, const char* name2,
                          const OldType::CKvPlane3D* plane) {
  CutResults out;
  tagGeoModelNode* made[2] = {nullptr, nullptr};
  const char* names[2] = {name1, name2};
  for (int i = 0; i < 2; ++i) {
    tagGeoModelNode* rec = new tagGeoModelNode;
    rec->m_strName = names[i];
    if (plane != nullptr) rec->m_pPlane = new OldType::CKvPlane3D(*plane);
    rec->m_itNode = geo.m_ModelTree.append_child(node->m_itNode, rec);
    rec->m_pData = geo.NewModel();
    made[i] = rec;
  }
  out.first = made[0];
  out.second = made[1];
  geo.m_pCurModelNode = out.second;
  return out;
}

/// Plane cut of the stratum solids of `source` into the two result models, one progress step each.
void PlaneCutStrata(CutContext& cut, CStratomillData* source, OldType::CGeoVector& n, CGeoVertex& p,
                    CKvProgressWnd* progress) {
  for (CGjDiCeng3D* s : Solids(source, kTypeDiCeng3D)) {
    CKVSBObject3D* a = new CKVSBObject3D;
    cut.geo.GeoDiCengToKVSBObject3D(*s, *a);
    CKVSBObject3D* b = HalfBox(cut.geo, s, n, p);
    SplitInto(cut, a, b, *s, 0);
    delete a;
    delete b;
    progress->StepIt();
  }
}

/// Plane cut of the cut model's fault surfaces: the far side into "-1", the near side into "-2" (a
/// surface the plane misses gives an empty surface on one side).
void PlaneCutFaults(CutContext& cut, CStratomillData* model, OldType::CGeoVector& n, CGeoVertex& p,
                    CKvProgressWnd* progress) {
  const std::vector<CGouJian3D*> faults = Components(model, kTypeFault3D);
  progress->SetPos(0);
  progress->SetRange(static_cast<int>(faults.size()));
  for (CGouJian3D* gj : faults) {
    CGjFault3D* fault = dynamic_cast<CGjFault3D*>(gj);
    if (fault != nullptr) {
      std::vector<tagGeoTri*> near, far;
      cut.geo.CutQuMianByPlane(fault, n, p, near, far);
      cut.first->AddFault3D(fault->m_nFaultIndex, far, &cut.geo);
      cut.second->AddFault3D(fault->m_nFaultIndex, near, &cut.geo);
      for (tagGeoTri* t : near) delete t;
      for (tagGeoTri* t : far) delete t;
    }
    progress->StepIt();
  }
}

/// The stratum solids of the node model minus the foundation solid (one face per triangle component of
/// the foundation model), into a new model without frame link owned by the caller.
CStratomillData* SubtractFoundation(CAppGeoInfo& geo, CStratomillData* model, CKvProgressWnd* progress) {
  CStratomillData* found = geo.m_pJiChuData;
  const std::vector<CGouJian3D*> triComponents = Components(found, kTypeTriangle);
  std::vector<CGjTri3D*> tris;
  for (CGouJian3D* gj : triComponents)
    if (CGjTri3D* t = dynamic_cast<CGjTri3D*>(gj)) tris.push_back(t);

  CKVSBObject3D* f = new CKVSBObject3D;
  double e[6];
  found->GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  f->SetOctaTreeBound(e[0], e[1], e[2], e[3], e[4], e[5]);
  progress->SetRange(static_cast<int>(tris.size()));
  for (CGjTri3D* t : tris) {
    AddTriangles(*f, {t});
    progress->StepIt();
  }

  CStratomillData* temp = new CStratomillData;
  const std::vector<CGjDiCeng3D*> solids = Solids(model, kTypeDiCeng3D);
  progress->SetPos(0);
  progress->SetRange(static_cast<int>(solids.size()));
  for (CGjDiCeng3D* s : solids) {
    CKVSBObject3D* a = new CKVSBObject3D;
    geo.GeoDiCengToKVSBObject3D(*s, *a);
    CKVSBObject3D* b = f->Clone();
    {
      OldType::CKvSolidBoolean boolean(a, b);
      AddPiece(geo, Run(geo, boolean, Op::kDifference, PartName(geo, *s, 0)), temp, *s, 0);
    }
    delete a;
    delete b;
    progress->StepIt();
  }
  delete f;
  return temp;
}

/// The three plane cuts. `foundation` marks the vertical cut, the only one with the foundation steps.
int PlaneCut(CAppGeoInfo& geo, tagGeoModelNode* node, const char* name1, const char* name2, bool foundation) {
  if (node == nullptr || node->m_pData == nullptr) return 0;
  CStratomillData* model = node->m_pData;
  OldType::CGeoVector n;
  CGeoVertex p;
  if (CKvSpaceMath::PlaneFromPoints(model->m_PlaneCorner[0], model->m_PlaneCorner[1], model->m_PlaneCorner[2], n,
                                    p) == 0)
    return 0;  // a rectangle without area gives no plane: nothing to cut by
  const OldType::CKvPlane3D plane(n, p);

  StartCut(geo);
  const CutResults results = AddResultNodes(geo, node, name1, name2, &plane);
  CutContext cut{geo, results.first->m_pData, results.second->m_pData};

  CKvProgressWnd* progress = new CKvProgressWnd;
  const int solidCount = static_cast<int>(Solids(model, kTypeDiCeng3D).size());
  progress->Begin(foundation ? 10 : solidCount, geo.m_pFrame);

  CStratomillData* source = model;
  CStratomillData* temp = nullptr;
  if (foundation && geo.m_pJiChuData != nullptr && g_bJCSUB != 0 &&
      ((geo.m_ModelTree.begin() != nullptr && geo.m_ModelTree.begin()->data == node) || g_nXiangMu == 2)) {
    temp = SubtractFoundation(geo, model, progress);
    source = temp;
  }
  if (foundation) {
    progress->SetPos(0);
    progress->SetRange(static_cast<int>(Solids(source, kTypeDiCeng3D).size()));
  }
  PlaneCutStrata(cut, source, n, p, progress);
  delete temp;
  PlaneCutFaults(cut, model, n, p, progress);

  if (foundation && geo.m_pJiChuData != nullptr) {
    const std::vector<CGjDiCeng3D*> bodies = Solids(geo.m_pJiChuData, kTypeJiChu3D);
    progress->SetPos(0);
    progress->SetRange(static_cast<int>(bodies.size()));
    progress->SetText("剖分基础...");
    for (CGjDiCeng3D* j : bodies) {
      CKVSBObject3D* a = new CKVSBObject3D;
      geo.GeoDiCengToKVSBObject3D(*j, *a);
      CKVSBObject3D* b = HalfBox(geo, j, n, p);
      SplitInto(cut, a, b, *j, 1);
      delete a;
      delete b;
      progress->StepIt();
    }
  }
  progress->End();
  cut.first->CalExtent();
  cut.second->CalExtent();
  TellFailedParts(geo);
  return 1;
}

/// A fault surface's own faces split along the closed cutter: faces outside it into `outside`, faces
/// inside it into `inside`, as body triangles (values 0, kind 0). Faces lying on the cutter's surface go
/// where the boolean puts them: facing the same way with the intersection, the other way with the
/// difference. No face of the cutter is taken.
void SplitSheet(CAppGeoInfo& geo, CKVSBObject3D* sheet, CKVSBObject3D* cutter, std::vector<tagGeoTri*>& outside,
                std::vector<tagGeoTri*>& inside, const CString& part) {
  OldType::CKvSolidBoolean boolean(sheet, cutter);
  if (boolean.IsCutComplete() == 0) CountFailure(geo, part);
  for (const CKVSBFace* f : sheet->faces) {
    std::vector<tagGeoTri*>* to = nullptr;
    if (f->status == KVSBF_OUTSIDE || f->status == KVSBF_COPLANAR_OPPOSITE) to = &outside;
    else if (f->status == KVSBF_INSIDE || f->status == KVSBF_COPLANAR_SAME) to = &inside;
    if (to == nullptr) continue;
    tagGeoTri* t = new tagGeoTri;
    const CKVSBVertex* v[3] = {f->v1, f->v2, f->v3};
    for (int k = 0; k < 3; ++k) {
      t->x[k] = v[k]->x;
      t->y[k] = v[k]->y;
      t->z[k] = v[k]->z;
      t->v[k] = 0.0;
    }
    t->nMark = 0;
    to->push_back(t);
  }
}

}  // namespace

int CAppGeoInfo::CutModel_ShuQie(tagGeoModelNode* node) {
  return PlaneCut(*this, node, kShuQieName1, kShuQieName2, true);
}

int CAppGeoInfo::CutModel_PingQie(tagGeoModelNode* node) {
  return PlaneCut(*this, node, kPingQieName1, kPingQieName2, false);
}

int CAppGeoInfo::CutModel_AnyPlane(tagGeoModelNode* node) {
  return PlaneCut(*this, node, kAnyPlaneName1, kAnyPlaneName2, false);
}

int CAppGeoInfo::CutModel_Hole(tagGeoModelNode* node) {
  if (node == nullptr || node->m_pData == nullptr) return 0;
  CStratomillData* model = node->m_pData;
  if (model->m_pHoleAny == nullptr || model->m_pHoleAny->m_pSolid == nullptr) return 0;
  const CKVSBObject3D* hole = model->m_pHoleAny->m_pSolid;

  StartCut(*this);
  const CutResults results = AddResultNodes(*this, node, kHoleName1, kHoleName2, nullptr);
  CutContext cut{*this, results.first->m_pData, results.second->m_pData};

  const std::vector<CGjDiCeng3D*> solids = Solids(model, kTypeDiCeng3D);
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(static_cast<int>(solids.size()), m_pFrame);
  for (CGjDiCeng3D* s : solids) {
    CKVSBObject3D* a = new CKVSBObject3D;
    GeoDiCengToKVSBObject3D(*s, *a);
    CKVSBObject3D* b = hole->Clone();
    SplitInto(cut, a, b, *s, 0);
    delete a;
    delete b;
    progress->StepIt();
  }

  const std::vector<CGouJian3D*> faults = Components(model, kTypeFault3D);
  progress->SetPos(0);
  progress->SetRange(static_cast<int>(faults.size()));
  for (CGouJian3D* gj : faults) {
    if (CGjFault3D* fault = dynamic_cast<CGjFault3D*>(gj)) {
      std::vector<CGjTri3D*> tris;
      for (int i = 0; i < fault->m_aryTri.GetSize(); ++i) tris.push_back(fault->m_aryTri[i]);
      double e[6];
      fault->GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
      CKVSBObject3D* a = new CKVSBObject3D;
      a->SetOctaTreeBound(e[0], e[1], e[2], e[3], e[4], e[5]);
      AddTriangles(*a, tris);
      CKVSBObject3D* b = hole->Clone();
      std::vector<tagGeoTri*> outside, inside;
      CString part("断层");
      if (fault->m_pFault != nullptr) part += fault->m_pFault->m_strName;
      SplitSheet(*this, a, b, outside, inside, part);
      if (!outside.empty()) cut.second->AddFault3D(fault->m_nFaultIndex, outside, this);
      if (!inside.empty()) cut.first->AddFault3D(fault->m_nFaultIndex, inside, this);
      for (tagGeoTri* t : outside) delete t;
      for (tagGeoTri* t : inside) delete t;
      delete a;
      delete b;
    }
    progress->StepIt();
  }
  progress->End();
  cut.first->CalExtent();
  cut.second->CalExtent();
  TellFailedParts(*this);
  return 1;
}

int CAppGeoInfo::CutModel_3DS(tagGeoModelNode* node) {
  if (node == nullptr || node->m_pData == nullptr) return 0;
  CStratomillData* model = node->m_pData;
  CLoad3DSToSBObj& scene = model->m_3DSScene;
  if (scene.m_vecMesh.empty()) return 0;

  StartCut(*this);
  const CutResults results = AddResultNodes(*this, node, k3DSName1, k3DSName2, nullptr);
  CutContext cut{*this, results.first->m_pData, results.second->m_pData};

  const std::vector<CGjDiCeng3D*> solids = Solids(model, kTypeDiCeng3D);
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(static_cast<int>(solids.size()), m_pFrame);
  scene.UpdateDateObj();
  for (CGjDiCeng3D* s : solids) {
    CKVSBObject3D* a = new CKVSBObject3D;
    GeoDiCengToKVSBObject3D(*s, *a);
    // The remainder loses every mesh in turn; the removed part is taken per mesh from the whole stratum.
    CKVSBObject3D* rest = a->Clone();
    for (CSBObjMesh* mesh : scene.m_vecMesh) {
      if (mesh == nullptr || mesh->m_pSBObject == nullptr) continue;
      // A boolean cuts its solids in place: each mesh meets a fresh copy of the stratum.
      CKVSBObject3D* whole = a->Clone();
      CKVSBObject3D* b = mesh->m_pSBObject->Clone();
      {
        OldType::CKvSolidBoolean removed(whole, b);
        AddPiece(*this, Run(*this, removed, Op::kIntersection, PartName(*this, *s, 0)), cut.first, *s, 0);
      }
      delete whole;
      delete b;
      if (rest == nullptr) continue;
      b = mesh->m_pSBObject->Clone();
      CKVSBObject3D* next = nullptr;
      {
        OldType::CKvSolidBoolean remainder(rest, b);
        const CKVSBObject3D* r = Run(*this, remainder, Op::kDifference, PartName(*this, *s, 0));
        if (r != nullptr && r->IsValid()) next = r->Clone();
      }
      delete b;
      delete rest;
      rest = next;  // null: the meshes took the whole stratum
    }
    AddPiece(*this, rest, cut.second, *s, 0);
    delete rest;
    delete a;
    progress->StepIt();
  }
  progress->End();
  cut.first->CalExtent();
  cut.second->CalExtent();
  TellFailedParts(*this);
  return 1;
}
