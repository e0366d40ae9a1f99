// The component window: components drawn into their own drawings, painted over the window's drawings, and
// their grips dragged with the mouse.

#include "widgetry/graph_wnd.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/dc.h"
#include "widgetry/dxf_builder.h"

namespace {
/// Extra pixels around a component's area when it is repainted (pen widths, rounding).
constexpr int kRepaintMargin = 3;
}  // namespace

CGraphWnd::CGraphWnd() = default;

// The window owns its components, so each is deleted here. The drag ends first, which also gives
// up the mouse capture.
CGraphWnd::~CGraphWnd() {
  EndDrag();
  for (Item& item : m_aItems) delete item.gj;
}

// The sequence fills the low 24 bits, so the first id for type 2 is 0x02000001 and the next
// 0x02000002. After 0xFFFFFF the counter goes back to 1, so sequence 0 is not issued.
DWORD CGraphWnd::NewGouJianID(BYTE type) {
  DWORD& next = m_aNextSeq[type];
  const DWORD id = (static_cast<DWORD>(type) << 24) | (next & 0xFFFFFFu);
  next = next >= 0xFFFFFFu ? 1 : next + 1;
  return id;
}

int CGraphWnd::AddGouJian(CGouJian* gj) {
  if (gj == nullptr) return -1;
  // A component held twice would be deleted twice, so a second add is refused and the first entry
  // stays as it was.
  if (ItemOf(gj) != nullptr) return -1;
  m_aItems.push_back({gj, std::make_unique<CBase_SGT>(), CRect()});
  // The item must already be in the list, because both calls look the component up through ItemOf.
  RegenGouJian(gj);
  RedrawGouJian(gj);
  return GetGouJianCount() - 1;
}

CGouJian* CGraphWnd::GetGouJian(int i) const {
  return i >= 0 && i < GetGouJianCount() ? m_aItems[static_cast<size_t>(i)].gj : nullptr;
}

CGouJian* CGraphWnd::FindGouJian(DWORD id) const {
  for (const Item& item : m_aItems)
    if (item.gj->GetID() == id) return item.gj;
  return nullptr;
}

CGouJian* CGraphWnd::GetFirstGouJian(BYTE type) const {
  for (const Item& item : m_aItems)
    if (item.gj->GetGjlx() == type) return item.gj;
  return nullptr;
}

void CGraphWnd::RemoveAllGouJian() {
  // Clears the drag pointer before the components go, so a later mouse move cannot reach a deleted
  // one.
  EndDrag();
  for (Item& item : m_aItems) delete item.gj;
  m_aItems.clear();
  Repaint();
}

// The pointer leads into m_aItems, so it holds only until an item is added or the list is cleared.
CGraphWnd::Item* CGraphWnd::ItemOf(const CGouJian* gj) {
  for (Item& item : m_aItems)
    if (item.gj == gj) return &item;
  return nullptr;
}

const CGraphWnd::Item* CGraphWnd::ItemOf(const CGouJian* gj) const {
  for (const Item& item : m_aItems)
    if (item.gj == gj) return &item;
  return nullptr;
}

// Only the memory drawing is rebuilt. The screen and the item's painted area stay as they are
// until RedrawGouJian.
int CGraphWnd::RegenGouJian(CGouJian* gj) {
  Item* item = ItemOf(gj);
  if (item == nullptr) return 0;
  item->drawing->New_MemDxf();
  gj->Draw(item->drawing.get());
  return 1;
}

// Joins the extent of the drawing and of the grips in model units, then turns two opposite corners
// into pixels. Corners at (10,50) and (30,20) give 10,20,31,51, and the margin of 3 + 6 pixels on
// each side makes that 1,11,40,60.
CRect CGraphWnd::PixelRectOf(const Item& item) const {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  AddExtent(item.drawing.get(), any, x0, y0, x1, y1);
  CArray<CFPoint> points;
  item.gj->GetCatchPoint(points);
  for (int i = 0; i < points.GetSize(); ++i) {
    const CFPoint& p = points[i];
    // The first point sets the extent when the drawing gave none; otherwise the zero starting
    // values would pull the origin in.
    if (!any) x0 = x1 = p.x, y0 = y1 = p.y, any = true;
    x0 = std::min<double>(x0, p.x), x1 = std::max<double>(x1, p.x);
    y0 = std::min<double>(y0, p.y), y1 = std::max<double>(y1, p.y);
  }
  if (!any) return CRect();
  const CPoint a = ModelToClient(x0, y0), b = ModelToClient(x1, y1);
  // The corners are sorted again because the mapping may turn an axis over. The right and bottom
  // edges of a CRect are exclusive, hence the + 1.
  CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
  r.InflateRect(kRepaintMargin + kCatchPixels, kRepaintMargin + kCatchPixels);
  return r;
}

void CGraphWnd::RedrawGouJian(CGouJian* gj) {
  Item* item = ItemOf(gj);
  if (item == nullptr) return;
  // The old area (the component's last image) and the new one are painted again from the drawings.
  const CRect now = PixelRectOf(*item);
  CRect area;
  area.UnionRect(&item->painted, &now);
  // An empty side is left out: a first draw has no old area, and a component that now shows
  // nothing repaints just its old one.
  if (item->painted.IsRectEmpty()) area = now;
  if (now.IsRectEmpty()) area = item->painted;
  // Replaced only after the union has used the old area, or the previous image would stay on
  // screen.
  item->painted = now;
  if (m_rcDirty.IsRectEmpty())
    m_rcDirty = area;
  else if (!area.IsRectEmpty())
    m_rcDirty.UnionRect(&m_rcDirty, &area);
  if (GetSafeHwnd() == nullptr || area.IsRectEmpty()) return;
  InvalidateRect(&area, FALSE);
  // Paints at once instead of waiting for the queue, so a dragged component keeps up with the
  // mouse.
  UpdateWindow();
}

bool CGraphWnd::FindCatchPoint(double x, double y, CFPoint& found) const {
  // The pixel limit becomes a model distance: at scale 2, 6 pixels are 3 units. A scale of zero or
  // less counts as 1.
  const double scale = GetCoor().m_fScale > 0.0f ? GetCoor().m_fScale : 1.0;
  double best = kCatchPixels / scale;
  bool any = false;
  for (const Item& item : m_aItems) {
    CArray<CFPoint> points;
    item.gj->GetCatchPoint(points);
    for (int i = 0; i < points.GetSize(); ++i) {
      // The dragged grip lies close to the pointer and would otherwise snap to itself. Other grips
      // of the same component still count.
      if (item.gj == m_pDragGJ && i == m_nDragGrip) continue;
      const double d = std::hypot(points[i].x - x, points[i].y - y);
      // The limit itself is accepted, and between equal distances the later point wins. Without a
      // match, found keeps its value.
      if (d <= best) {
        best = d;
        found = points[i];
        any = true;
      }
    }
  }
  return any;
}

void CGraphWnd::ShowHint(CPoint point, const CString& text) {
  m_strHint = text;
  m_ptHint = point;
  Repaint();
}

bool CGraphWnd::GetBoundRect(double& x0, double& y0, double& x1, double& y1) const {
  bool any = CAdvDxfWnd::GetBoundRect(x0, y0, x1, y1);
  // Hidden components count too, since the status byte is not tested here.
  for (const Item& item : m_aItems) AddExtent(item.drawing.get(), any, x0, y0, x1, y1);
  return any;
}

// Does no harm without a drag. The fields are reset before the capture is released, so a message
// sent by the release finds no drag. The hint is emptied only if a drag was on, which leaves a
// text set through ShowHint alone.
void CGraphWnd::EndDrag() {
  const bool dragging = m_pDragGJ != nullptr;
  m_pDragGJ = nullptr;
  m_nDragGrip = -1;
  m_bFirstMove = false;
  if (dragging) {
    if (GetSafeHwnd() != nullptr && GetCapture() == this) ::ReleaseCapture();
    m_strHint.Empty();
  }
}

void CGraphWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_bDrawingFlag) {
    // The grip nearest the pixel within kCatchPixels, if any.
    double best = kCatchPixels + 0.5;
    // With the limit at 6.5 pixels, a press 4 and 5 pixels off (6.4) takes the grip and one 5 and
    // 5 off (7.07) does not. Between equal distances the first grip wins.
    for (Item& item : m_aItems) {
      CArray<CFPoint> points;
      item.gj->GetCatchPoint(points);
      for (int i = 0; i < points.GetSize(); ++i) {
        const CPoint p = ModelToClient(points[i].x, points[i].y);
        const double d = std::hypot(p.x - point.x, p.y - point.y);
        if (d < best) {
          best = d;
          m_pDragGJ = item.gj;
          m_nDragGrip = i;
        }
      }
    }
    if (m_pDragGJ != nullptr) {
      m_bFirstMove = true;
      m_ptMouse = point;
      // Capture keeps the moves and the release coming when the pointer leaves the window.
      if (IsWindowVisible()) SetCapture();
      Notify(KVDXFWND_LBUTTON, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
      return;
    }
  }
  CAdvDxfWnd::OnLButtonDown(nFlags, point);
}

void CGraphWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  // The base class did not get the press that began the drag, so it does not get the release
  // either.
  if (m_pDragGJ != nullptr || m_nDragGrip >= 0) {
    EndDrag();
    Repaint();
    return;
  }
  CAdvDxfWnd::OnLButtonUp(nFlags, point);
}

void CGraphWnd::OnMouseMove(UINT nFlags, CPoint point) {
  CGouJian* gj = m_pDragGJ;
  if (gj != nullptr && ItemOf(gj) != nullptr) {
    double x = 0, y = 0;
    ClientToModel(point, x, y);
    CFPoint snap;
    if (FindCatchPoint(x, y, snap)) x = snap.x, y = snap.y;
    CArray<CFPoint> points;
    gj->GetCatchPoint(points);
    // The grips are read afresh on each move, so the index is checked against their present
    // number.
    if (m_nDragGrip < points.GetSize()) {
      const CFPoint g = points[m_nDragGrip];
      const CPoint gPixel = ModelToClient(g.x, g.y);
      const CPoint target = ModelToClient(x, y);
      // Compared in pixels, so a move that leaves the grip on its own pixel changes nothing. This
      // also quiets the mouse move that setting the cursor position below brings about.
      if (target != gPixel) {
        ClearDirtyRect();
        m_bFirstMove = false;
        CString hint;
        // The offset runs from the grip's present place, not from where the press was: a grip at
        // (100,50) with the target at (110,45) gets 10 and -5.
        gj->MoveJiaDian(m_nDragGrip, static_cast<float>(x - g.x), static_cast<float>(y - g.y), 0.0f, hint);
        // Must come before RedrawGouJian, which measures the new area from the rebuilt drawing.
        RegenGouJian(gj);
        m_strHint = hint;
        m_ptHint = CPoint(point.x + kHintDx, point.y + kHintDy);
        RedrawGouJian(gj);
        // The hint box can lie outside the component's area, so the whole window is painted.
        if (!m_strHint.IsEmpty()) Repaint();
        // The pointer goes onto the grip's new place; nothing depends on it.
        CArray<CFPoint> moved;
        gj->GetCatchPoint(moved);
        if (m_nDragGrip < moved.GetSize() && GetSafeHwnd() != nullptr && IsWindowVisible()) {
          CPoint screen = ModelToClient(moved[m_nDragGrip].x, moved[m_nDragGrip].y);
          ClientToScreen(&screen);
          ::SetCursorPos(screen.x, screen.y);
        }
      }
    }
  }
  CAdvDxfWnd::OnMouseMove(nFlags, point);
}

void CGraphWnd::PaintOver(CDC& dc) {
  // Components are painted in the order they were added, later ones over earlier ones, and the
  // hint comes last, on top.
  for (Item& item : m_aItems)
    if (item.gj->get_m_byteStatus() != 2) PaintDrawing(dc, item.drawing.get());
  if (!m_strHint.IsEmpty()) {
    // The hint: black text on a pale yellow box.
    const CSize size = dc.GetTextExtent(m_strHint, m_strHint.GetLength());
    CRect box(m_ptHint.x - 2, m_ptHint.y - 2, m_ptHint.x + size.cx + 2, m_ptHint.y + size.cy + 2);
    dc.FillSolidRect(&box, RGB(255, 255, 225));
    dc.SetTextColor(RGB(0, 0, 0));
    // The hint point is to be the text's top left corner, whatever alignment the DC had; the old
    // one is put back afterwards.
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(m_ptHint.x, m_ptHint.y, m_strHint, m_strHint.GetLength());
    dc.SetTextAlign(oldAlign);
  }
}
