// Net line and region drawing, dialog placement, numbering and the store switch.
#include "draftkit/view/net_drawing.h"

#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/view/net_region.h"
#include "draftkit/view/view_kernel.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"

namespace {

constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

// Points the view at the store and forgets what its view port held.
void ShowStoreOn(CTqViewKernel* view, CGridDataBase* db) {
  // The store has one m_pFrame, so when two views are pointed at the same store the later call
  // decides which frame it keeps.
  view->m_pDataBase = db;
  view->GetViewPortMap().RemoveAll();
  db->m_pFrame = view->GetFrame();
}

}  // namespace

void PlaceDialog(CTqViewKernel* view, CDialog* dialog) {
  // Both windows must exist, because the position is worked out from their current screen
  // rectangles.
  if (view == nullptr || dialog == nullptr || view->GetSafeHwnd() == nullptr || dialog->GetSafeHwnd() == nullptr)
    return;
  CRect viewRect, dlgRect;
  view->GetWindowRect(&viewRect);
  dialog->GetWindowRect(&dlgRect);
  // With a view right edge at 1000 and a dialog 300 wide, the left edge goes to 700. SWP_NOSIZE
  // makes the two zero sizes ignored.
  dialog->SetWindowPos(&CWnd::wndTop, viewRect.right - dlgRect.Width(), viewRect.top + 2, 0, 0, SWP_NOSIZE);
}

void DrawNetLine(CTqViewKernel* view, CDC* dc, CGjNetLine* line) {
  if (view == nullptr || dc == nullptr || line == nullptr || line->m_pStartNode == nullptr ||
      line->m_pEndNode == nullptr)
    return;
  // The centre, radius and angles read below are derived values, so they are calculated before
  // IsRealArc and the drawing calls use them.
  line->OnCalcParameters();
  const CFCoor& coor = view->m_coor;
  const CPoint start = coor.FPtoDP(CFPoint(line->m_pStartNode->m_fX, line->m_pStartNode->m_fY, 0.0f));
  dc->MoveTo(start);
  if (!line->IsRealArc()) {
    dc->LineTo(coor.FPtoDP(CFPoint(line->m_pEndNode->m_fX, line->m_pEndNode->m_fY, 0.0f)));
    return;
  }
  const CPoint centre = coor.FPtoDP(CFPoint(line->m_fCenterX, line->m_fCenterY, 0.0f));
  // AngleArc takes a start angle and a sweep, not an end angle. An arc from pi/2 to pi is passed
  // as 90 and 90 degrees.
  dc->AngleArc(centre.x, centre.y, coor.FPtoDP(static_cast<double>(line->m_fR)),
               static_cast<float>(line->m_fStartAngle * kDegPerRad),
               static_cast<float>((static_cast<double>(line->m_fEndAngle) - line->m_fStartAngle) * kDegPerRad));
}

void DrawNetLine(CTqViewKernel* view, CDC* dc, float x1, float y1, float x2, float y2, int arc, float arcAngle) {
  CGjNetLine line;
  // The temporary line needs real nodes because the other overload reads the end points through
  // them. They belong to this function and are deleted once the drawing is done.
  line.m_pStartNode = new CGjNetNode;
  line.m_pStartNode->m_fX = x1;
  line.m_pStartNode->m_fY = y1;
  line.m_pEndNode = new CGjNetNode;
  line.m_pEndNode->m_fX = x2;
  line.m_pEndNode->m_fY = y2;
  line.m_bArc = arc;
  line.m_fArcAngle = arcAngle;
  line.OnCalcParameters();
  DrawNetLine(view, dc, &line);
  delete line.m_pStartNode;
  delete line.m_pEndNode;
}

void DrawRegion(const CFRegion& region, CPenSGT::ELINETYPE lineType, CPenSGT* pen, float scale, const char* layer) {
  const int n = region.GetSize();
  // The scale divides every coordinate below, so zero is turned away here.
  if (pen == nullptr || scale == 0.0f) return;
  for (int i = 0; i < n; ++i) {
    // The remainder closes the outline: with 4 vertices, edge 3 runs from vertex 3 back to vertex
    // 0. An empty region never reaches it, as the loop does not run.
    CGjNetLine* line = GetNetLineFromShoot(region[i], region[(i + 1) % n]);
    if (line->IsRealArc()) {
      // Unlike AngleArc, Draw_Arc is given the end angle itself, so an arc from pi/2 to pi is
      // passed as 90 and 180.
      pen->Draw_Arc(lineType, line->m_fCenterX / scale, line->m_fCenterY / scale, line->m_fR / scale,
                    static_cast<float>(line->m_fStartAngle * kDegPerRad),
                    static_cast<float>(line->m_fEndAngle * kDegPerRad), 1, nullptr, layer);
    } else {
      pen->Draw_Line(lineType, line->m_fStartX / scale, line->m_fStartY / scale, line->m_fEndX / scale,
                     line->m_fEndY / scale, 1, nullptr, layer);
    }
    DeleteNetLineObject(line);
  }
}

void ReArrangeByFemID(CArray<CGouJianEx*, CGouJianEx*>& components) {
  // Numbers follow the array position, so a null entry leaves a gap: {A, null, B} gives A number 1
  // and B number 3.
  for (int i = 0; i < components.GetSize(); ++i)
    if (components[i] != nullptr) components[i]->m_nFemID = i + 1;
}

void SwitchContainer(CGridDataBase* db, int refresh) {
  // The two globals change even for a null store or without a refresh; the test below guards just
  // the views.
  g_pCurDataBase = db;
  g_pCurGridData = db;
  if (db == nullptr || g_pCurViewKernel == nullptr || refresh != 1) return;
  CTqViewMgr* mgr = g_pCurViewMgr;
  if (mgr != nullptr) ShowStoreOn(mgr, db);
  // The last drawing view comes after the manager, so its frame is the one left in db->m_pFrame.
  ShowStoreOn(g_pCurViewKernel, db);
  if (mgr == nullptr || mgr->GetSafeHwnd() == nullptr) return;
  CRect rc;
  mgr->GetClientRect(&rc);
  // Device y grows downwards, so the bottom left and top right pixels give the lower left and
  // upper right model corners.
  const CFPoint a = mgr->m_coor.DPtoFP(CPoint(rc.left, rc.bottom));
  const CFPoint b = mgr->m_coor.DPtoFP(CPoint(rc.right, rc.top));
  mgr->_Fun_ShowRect(a, b, 1, 0);
}
