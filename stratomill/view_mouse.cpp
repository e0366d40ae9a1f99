// The main view's mouse: dragging the armed cutting plane, excavation or imported solid, picking and moving
// point components, clicks on section panels, the right button's cut, Esc, and the tooltip texts.

#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/cursor.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/goujian3d.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "stratomill/view_drag.h"
#include "stratomill/workspace_bar.h"
#include "utilkit/pp_tooltip.h"

using OldType::CGeoVector;

namespace {

/// Basic type of point components, the only components pick mode 1 holds and moves.
constexpr int kPointType = 1;
/// Component status: selected while held, highlighted once released, hidden by Esc.
constexpr BYTE kHeldStatus = 1;
constexpr BYTE kReleasedStatus = 5;
constexpr BYTE kPointsHidden = 2;

enum Operation { kOpNone = 0, kOpVertical = 1, kOpHorizontal = 2, kOpFreePlane = 3, kOpSquareShaft = 4,
                 kOpRoundShaft = 5, kOpFreeHole = 6, kOpSolid = 7, kOpFoundationPit = 8 };

}  // namespace

// Both drags come first because DragOperation measures the movement from m_ptLast, which must
// still hold the previous position; further down it is overwritten with the current one. An armed
// operation and a held point can be served by the same move.
void CStratomillView::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_nOperation != kOpNone) DragOperation(nFlags, point);
  if (m_nPickMode == 1 && m_pPickedGouJian != nullptr) DragPicked(nFlags, point);
  if ((nFlags & MK_LBUTTON) == 0) {
    // Hovering is tested only with the left button up, so the hot component stays the same during
    // a drag. The snap size is half the side of the search box: a size of 4 at (100, 50) searches
    // x from 96 to 104 and y from 46 to 54.
    const int s = m_pFrame != nullptr ? m_pFrame->GetSnapSize() : GetSnapSize();
    const CRect box(point.x - s, point.y - s, point.x + s, point.y + s);
    CGouJian3D* hot = GetTopObject(GetHitsInRect(box, 1));
    IViewPort* port = m_pFrame != nullptr && m_pFrame->m_pActiveViewPort != nullptr ? m_pFrame->m_pActiveViewPort
                                                                                      : this;
    // The view is redrawn only when the hot component changes; otherwise each small movement would
    // cost a full repaint.
    if (hot != port->m_pHotObject) {
      port->m_pHotObject = hot;
      Invalidate(TRUE);
    }
  }
  // While a component is held, or with Ctrl or Shift down, the base handler is skipped and the
  // position is recorded here instead. Without that, the next drag step would start from an
  // outdated point.
  if ((m_nPickMode != 0 && m_pPickedGouJian != nullptr) || (nFlags & (MK_CONTROL | MK_SHIFT)) != 0)
    m_ptLast = point;
  else
    CKvOpenGLView::OnMouseMove(nFlags, point);
}

// Turns the last and the current mouse position into world coordinates, lets PlanDrag work out the
// change from both pairs, and has ApplyDrag carry it out on the shown model. The view is redrawn
// only if ApplyDrag reports true.
void CStratomillView::DragOperation(UINT nFlags, CPoint point) {
  CStratomillData* model = ShownModel();
  if (model == nullptr) return;
  CGeoVector last(0.0, 0.0, 0.0);
  CGeoVector cur = last;
  m_cCamera.GetWorldCoord(m_ptLast.x, m_ptLast.y, 0, last);
  m_cCamera.GetWorldCoord(point.x, point.y, 0, cur);
  const viewdrag::DragPlan plan =
      viewdrag::PlanDrag(m_nOperation, nFlags, m_ptLast, point, last, cur, m_dDispScale[2]);
  if (viewdrag::ApplyDrag(*model, plan)) Invalidate(FALSE);
}

void CStratomillView::DragPicked(UINT nFlags, CPoint point) {
  // The held component can also be a section panel, which OnLButtonDown stores in the same member.
  // The type is therefore checked before the cast, and a panel is left where it is.
  auto* gj = m_pPickedGouJian != nullptr && m_pPickedGouJian->QueryBasicType() == kPointType
                 ? static_cast<CGjPoint3D*>(m_pPickedGouJian)
                 : nullptr;
  if (gj == nullptr) return;
  CGeoVector world;
  m_cCamera.GetWorldCoord(point.x, point.y, 0, world);
  // The camera sees display coordinates; the point keeps model coordinates.
  const CGeoVector target = viewdrag::WorldToModel(world, m_dDispOffset, m_dDispScale);
  const CGeoVector moved =
      viewdrag::DragPointTo(CGeoVector(gj->GetX(), gj->GetY(), gj->GetZ()), target, nFlags);
  gj->SetX(moved.x);
  gj->SetY(moved.y);
  gj->SetZ(moved.z);
  // The model finds shared points through an index of their positions: a moved point must be indexed where
  // it now lies, or the next triangle built there would get a second point instead of this one.
  auto* owner = dynamic_cast<CStratomillData*>(gj->m_pDataBase);
  // The cast gives null when the point's database is missing or of another class; the shown
  // model's index is then the one marked as outdated.
  if (owner == nullptr) owner = ShownModel();
  if (owner != nullptr) owner->InvalidatePointIndex();
  Invalidate(FALSE);
}

void CStratomillView::OnLButtonDown(UINT nFlags, CPoint point) {
  const int s = m_pFrame != nullptr ? m_pFrame->GetSnapSize() : GetSnapSize();
  const CRect box(point.x - s, point.y - s, point.x + s, point.y + s);
  if (m_nPickMode == 1) {
    // The component held here stays in m_pPickedGouJian until OnLButtonUp; a click that hits no
    // point stores null, and the moves that follow drag nothing.
    m_pPickedGouJian = GetTopObject(GetHitsInRect(box, 1), kPointType);
    if (m_pPickedGouJian != nullptr) m_pPickedGouJian->set_m_byteStatus(kHeldStatus);
    Invalidate(TRUE);
  }
  CMainFrame* frame = MainFrame();
  // The window handle is checked before visibility is asked, because the bar object can exist
  // without a window.
  if (frame != nullptr && frame->m_wndPouMianBar.GetSafeHwnd() != nullptr &&
      frame->m_wndPouMianBar.IsWindowVisible()) {
    m_pPickedGouJian = GetTopObject(GetHitsInRect(box, 1), kTypeDiCeng3D);
    auto* panel = dynamic_cast<CGjDiCeng3D*>(m_pPickedGouJian);
    // A tag of 0 is a valid edge; only negative tags mean that the panel belongs to none.
    if (panel != nullptr && panel->m_nTag >= 0) frame->m_wndPouMianBar.SelectEdge(panel->m_nTag);
  }
  CKvOpenGLView::OnLButtonDown(nFlags, point);
}

void CStratomillView::OnLButtonUp(UINT nFlags, CPoint point) {
  // One last drag step puts the point exactly where the button was released, even if no move
  // message arrived for that position. It has to run before the pointer is cleared below.
  if (m_nPickMode == 1 && m_pPickedGouJian != nullptr) DragPicked(nFlags, point);
  // A click that held nothing releases nothing.
  if (m_pPickedGouJian != nullptr) {
    m_pPickedGouJian->set_m_byteStatus(kReleasedStatus);
    m_pPickedGouJian = nullptr;
  }
  CKvOpenGLView::OnLButtonUp(nFlags, point);
}

// The result steers OnRButtonDown: a negative value means an unusable plane, 0 means nothing was
// cut, and other values make it select the project's current node in the tree.
int CStratomillView::CarryOutOperation(tagGeoModelNode* node) {
  if (g_pGeoInfo == nullptr || node == nullptr) return 0;
  switch (m_nOperation) {
    case kOpVertical: return g_pGeoInfo->CutModel_ShuQie(node);
    case kOpHorizontal: {
      CStratomillData* model = node->m_pData;
      if (model == nullptr) return 0;
      double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
      model->GetExtent(xmin, ymin, zmin, xmax, ymax, zmax);
      const double z = model->m_PlaneCorner[0].z;
      // A horizontal plane must touch the model. With heights from -30 to 5, a plane at -12 is
      // cut, one at 8 gives -1, and one exactly at 5 still passes.
      if (z < zmin || z > zmax) return -1;
      return g_pGeoInfo->CutModel_PingQie(node);
    }
    case kOpFreePlane: return g_pGeoInfo->CutModel_AnyPlane(node);
    case kOpSquareShaft:
    case kOpRoundShaft:
    case kOpFreeHole:
    case kOpFoundationPit: return g_pGeoInfo->CutModel_Hole(node);
    case kOpSolid: return g_pGeoInfo->CutModel_3DS(node);
    default: return 0;
  }
}

void CStratomillView::OnRButtonDown(UINT nFlags, CPoint point) {
  if (m_nOperation != kOpNone) {
    // Any answer but yes leaves the operation armed, so the shape can be dragged further and the
    // cut asked for again.
    if (platform::Ui().MessageBox("是否确定执行剖切命令?", "提示", MB_YESNO) != IDYES) return;
    CWorkspaceBar* bar = WorkspaceBar();
    tagGeoModelNode* node = bar != nullptr ? bar->GetSelectedNode() : nullptr;
    if (node != nullptr) {
      const int result = CarryOutOperation(node);
      // An invalid plane also returns before the operation is disarmed, which lets the user move
      // the plane and retry.
      if (result < 0) {
        platform::Ui().MessageBox("剖切平面无效!", "提示", MB_OK);
        return;
      }
      if (result != 0 && bar != nullptr && g_pGeoInfo != nullptr) {
        bar->SelectModelNode(g_pGeoInfo->m_pCurModelNode);
      }
    }
    // Reached after a cut, after a result of 0, and when no node was selected: in all three cases
    // the operation ends here.
    m_nOperation = kOpNone;
  }
  CKvOpenGLView::OnRButtonDown(nFlags, point);
}

BOOL CStratomillView::PreTranslateMessage(MSG* pMsg) {
  m_ToolTip.RelayEvent(pMsg);
  return CKvOpenGLView::PreTranslateMessage(pMsg);
}

void CStratomillView::OnDestroy() {
  m_ToolTip.HideTooltip();
  CKvOpenGLView::OnDestroy();
}

void CStratomillView::OnMButtonDown(UINT nFlags, CPoint point) { CWnd::OnMButtonDown(nFlags, point); }

BOOL CStratomillView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_hCursor != nullptr) {
    ::SetCursor(m_hCursor);
    // TRUE ends the handling of the message; passing it on could replace the cursor just set.
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CStratomillView::CancelOperation() {
  m_nOperation = kOpNone;
  // The pick mode has to be read before it is reset below, since only mode 1 has points to hide.
  if (m_nPickMode == 1) {
    if (CStratomillData* model = ShownModel()) model->SetGouJianState(kPointType, kPointsHidden);
  }
  m_nPickMode = 0;
  Invalidate(FALSE);
}

CString CStratomillView::ToolTipText() {
  // An armed operation takes precedence over the other texts. After it, work in progress, a hand
  // action, a missing project or the project's section model each give an empty text, and only
  // then is the hot component described.
  if (m_nOperation != kOpNone) return viewdrag::OperationTip(m_nOperation);
  if (m_pCurWork != nullptr || m_nHandAction != HAND_NONE) return CString();
  if (g_pGeoInfo == nullptr) return CString();
  CStratomillData* model = ShownModel();
  if (model != nullptr && model == g_pGeoInfo->MadePouMianModel()) return CString();
  return viewdrag::ComponentTip(m_pHotObject, g_pGeoInfo);
}

void CStratomillView::OnToolTipDisplay(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* display = reinterpret_cast<NM_PPTOOLTIP_DISPLAY*>(pNMHDR);
  const CString text = ToolTipText();
  // Without a text of ours the tooltip keeps what it was handed.
  if (!text.IsEmpty()) display->sText = text;
  if (pResult != nullptr) *pResult = 0;
}
