/*
 * Keeps one geological model's components consistent with the structures derived from them.
 * Additions and deletions pass through the OnAdd and OnDel hooks, which keep the point index in
 * step, and a duplicate search rebuilds that index first if it was marked stale. The display
 * switches walk a type's table and set statuses, which the render pass reads when it sorts
 * components into runs. New components enter through Register, which gives them their id and
 * settles who owns them.
 */
#include "boreframe/model3d/stratomill_data.h"

#include <GL/gl.h>

#include <cfloat>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/solid_runs.h"
#include "boreframe/model3d/geo_kinds.h"
#include "scenecore/view/cad_frame_base.h"
#include "scenecore/view/progress_wnd.h"
#include "scenecore/view/viewport.h"

// The index starts valid because an empty index matches an empty point table, so the first points
// are filed as they are added, without a rebuild.
CStratomillData::CStratomillData()
    : m_bShowValue(0),
      m_dValueMax(DBL_MIN),
      m_dValueMin(DBL_MAX),
      m_pHoleAny(nullptr),
      m_bPointIndexValid(true) {}

CStratomillData::~CStratomillData() {
  ClearAnyHole();
  // The base's container deletes the components after this destructor: the point index is not told.
  m_bPointIndexValid = false;
}

void CStratomillData::DrawGL(UINT mode) {
  // With solids drawn singly, one borehole column is enough to take the run path, and the solids
  // then still draw themselves because the flag is passed on as false. With no column either, the
  // base's pass does the work.
  if (mode != GL_RENDER || (!m_bSolidsTogether && m_mapGouJian[kTypeZuanKong3D].GetCount() == 0)) {
    CKvCADDataBase::DrawGL(mode);
    return;
  }
  // Kept from one drawing to the next, since DrawInRuns compares the new looks with the stored
  // ones to decide whether the runs can be reused.
  if (m_pRuns == nullptr) m_pRuns = std::make_unique<model3d::SolidRuns>();
  model3d::DrawInRuns(*this, Drawables(), *m_pRuns, m_bSolidsTogether);
}

void CStratomillData::OnAddGouJian(CGouJian3D* pGouJian) {
  CKvCADDataBase::OnAddGouJian(pGouJian);
  // A stale index is left alone here: the rebuild reads the whole point table and picks this point
  // up then.
  if (m_bPointIndexValid && pGouJian->get_Gjlx() == scenecore::kTypePoint)
    if (CGjPoint3D* p = dynamic_cast<CGjPoint3D*>(pGouJian)) m_cPointIndex.Insert(p);
}

void CStratomillData::OnDelGouJian(CGouJian3D* pGouJian) {
  CKvCADDataBase::OnDelGouJian(pGouJian);
  // The component is still read after the base's removal, so it must outlive that call.
  if (m_bPointIndexValid && pGouJian->get_Gjlx() == scenecore::kTypePoint)
    if (CGjPoint3D* p = dynamic_cast<CGjPoint3D*>(pGouJian)) m_cPointIndex.Remove(p);
}

void CStratomillData::FormGjAry(unsigned char type) {
  CGouJian3DArray& ary = m_aryGouJian[type];
  const CGouJian3DMap& map = m_mapGouJian[type];
  ary.RemoveAll();
  // GetNextAssoc moves pos on, which is why the loop has no step expression.
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* gj;
    map.GetNextAssoc(pos, id, gj);
    ary.Add(gj);
  }
}

void CStratomillData::ClearGj(unsigned char type) {
  // The pointers are gathered first so that the deletions do not change the table while it is
  // being walked.
  FormGjAry(type);
  CGouJian3DArray& ary = m_aryGouJian[type];
  for (int i = 0; i < ary.GetSize(); ++i) DeleteGouJian(ary[i]);
}

void CStratomillData::ClearAnyHole() {
  delete m_pHoleAny;
  m_pHoleAny = nullptr;
}

CGjPoint3D* CStratomillData::FindDuplicatePoint(double x, double y, double z) {
  if (!m_bPointIndexValid) {
    m_cPointIndex.Clear();
    const CGouJian3DMap& points = m_mapGouJian[scenecore::kTypePoint];
    for (POSITION pos = points.GetStartPosition(); pos != nullptr;) {
      DWORD id;
      CGouJian3D* gj;
      points.GetNextAssoc(pos, id, gj);
      if (CGjPoint3D* p = dynamic_cast<CGjPoint3D*>(gj)) m_cPointIndex.Insert(p);
    }
    m_bPointIndexValid = true;
  }
  return m_cPointIndex.Find(x, y, z, kDuplicateTolerance);
}

CGjPoint3D* CStratomillData::FindDuplicatePoint(CGjPoint3D* p) {
  if (p == nullptr) return nullptr;
  return FindDuplicatePoint(p->GetX(), p->GetY(), p->GetZ());
}

void CStratomillData::InvalidatePointIndex() {
  m_cPointIndex.Clear();
  m_bPointIndexValid = false;
}

void CStratomillData::SetGouJianState(int type, BYTE status) {
  // The type indexes the table array directly, so a value outside it is ignored.
  if (type < 0 || type >= kTypeCount) return;
  const CGouJian3DMap& map = m_mapGouJian[type];
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* gj;
    map.GetNextAssoc(pos, id, gj);
    gj->set_m_byteStatus(status);
  }
}

void CStratomillData::ProcessAlfa(int on) {
  SetGouJianState(kTypeDiCeng3D, on ? kStatusTranslucent : kStatusNormal);
}

void CStratomillData::ProcessShuiWeiShow(int on) {
  SetGouJianState(kTypeShuiWei, on ? kStatusNormal : kStatusHidden);
}

void CStratomillData::ProcessZuanKongShow(int on) {
  SetGouJianState(kTypeZuanKong3D, on ? kStatusNormal : kStatusHidden);
}

void CStratomillData::ProcessVisible(CKvGeoInfoBase* geo) {
  if (geo == nullptr) return;
  const CGouJian3DMap& map = m_mapGouJian[kTypeDiCeng3D];
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* gj;
    map.GetNextAssoc(pos, id, gj);
    CGjDiCeng3D* solid = dynamic_cast<CGjDiCeng3D*>(gj);
    if (solid == nullptr) continue;
    // The stratum is looked up in the given project by the solid's index, not through the solid's
    // own stratum pointer.
    const CKvGeoDiCeng* stratum = geo->GetDiCeng(solid->m_nDiCengIndex);
    if (stratum == nullptr) continue;
    // Hidden wins over translucent, and the last branch resets any other status, a highlight
    // included, to normal.
    if (stratum->m_bVisible == 0)
      solid->set_m_byteStatus(kStatusHidden);
    else if (stratum->m_bTranslucent != 0)
      solid->set_m_byteStatus(kStatusTranslucent);
    else
      solid->set_m_byteStatus(kStatusNormal);
  }
}

void CStratomillData::FindDiCengAry(std::vector<CKvGeoDiCeng*>& out) {
  out.clear();
  std::vector<int> indexOf;  // stratum index of the solid that brought each entry
  const CGouJian3DMap& map = m_mapGouJian[kTypeDiCeng3D];
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* gj;
    map.GetNextAssoc(pos, id, gj);
    const CGjDiCeng3D* solid = dynamic_cast<CGjDiCeng3D*>(gj);
    if (solid == nullptr || solid->m_pDiCeng == nullptr) continue;
    bool present = false;
    // Entries are told apart by pointer, so two definitions with equal indexes both stay, and the
    // first solid met fixes a definition's index.
    for (const CKvGeoDiCeng* s : out) present = present || s == solid->m_pDiCeng;
    if (present) continue;
    // Insertion into sorted order, with indexOf kept parallel to out. Distinct definitions met
    // with indexes 3, 1, 3, 2 end as 1, 2, 3, 3: the 2 passes the 1 and stops at the first 3.
    // Passing equal indexes keeps them in the order met.
    size_t at = 0;
    while (at < out.size() && indexOf[at] <= solid->m_nDiCengIndex) ++at;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), solid->m_pDiCeng);
    indexOf.insert(indexOf.begin() + static_cast<std::ptrdiff_t>(at), solid->m_nDiCengIndex);
  }
}

void CStratomillData::FindDiCengOutLine(double angleDeg) {
  FormGjAry(kTypeDiCeng3D);
  CGouJian3DArray& solids = m_aryGouJian[kTypeDiCeng3D];
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(solids.GetSize() + 1, m_pFrame);
  progress->SetText("搜索地层外轮廓...");
  for (int i = 0; i < solids.GetSize(); ++i) {
    if (CGjDiCeng3D* solid = dynamic_cast<CGjDiCeng3D*>(solids[i])) solid->FindOutLine(angleDeg);
    // Stepped for every entry, solid or not, so progress follows the array's size.
    progress->StepIt();
  }
  delete progress;
}

void CStratomillData::DeleteTextureDC() {
  const CGouJian3DMap& map = m_mapGouJian[kTypeDiCeng3D];
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* gj;
    map.GetNextAssoc(pos, id, gj);
    if (CGjDiCeng3D* solid = dynamic_cast<CGjDiCeng3D*>(gj)) solid->DeleteTexture();
  }
}

void CStratomillData::ProcessDiCengText() { DeleteTextureDC(); }

void CStratomillData::GetDisplayTransform(double offset[3], double scale[3]) const {
  const IViewPort* view = GetFrameActiveViewPort(m_pFrame);
  for (int i = 0; i < 3; ++i) {
    offset[i] = view != nullptr ? view->m_dDispOffset[i] : 0.0;
    scale[i] = view != nullptr ? view->m_dDispScale[i] : 1.0;
  }
}

bool CStratomillData::Register(std::unique_ptr<CGouJian3D> gj, BYTE type) {
  if (IViewPort* view = GetFrameActiveViewPort(m_pFrame)) gj->m_pViewPort = view;
  const DWORD id = GetNextID(type);
  gj->set_m_dwGouJianID(id);
  gj->set_m_byteStatus(kStatusNormal);
  gj->set_m_dwGouJianNO(id & kGouJianSequenceMask);
  try {
    // On refusal the unique_ptr still owns the component and deletes it on return, so the caller
    // must not use its raw pointer unless this returns true.
    if (AddGouJian(gj.get()) == 0) return false;  // refused: it goes here
  } catch (...) {
    // Memory ran short on the way: a component the container holds already is the container's to free,
    // any other goes here.
    if (m_Contain.Contains(gj.get())) gj.release();
    throw;
  }
  gj.release();  // the model's now
  return true;
}
