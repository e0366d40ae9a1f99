// The dialog with its own dockable toolbar. The layout keeps the dialog's controls where the template put
// them relative to the area the toolbar leaves free: docking on the left or top shifts every child by the
// toolbar's extent, and the dialog grows by that extent on whichever side the toolbar takes.
//
// The drag frame is drawn into the dialog's own picture (its window context) rather than with XOR on the
// screen, which the toolkit cannot do; moving it repaints the old frame's area first.

#include "stratomill/toolbar_dialog.h"

#include <algorithm>

#include "platform/ui/cursor.h"
#include "platform/ui/wnd.h"

namespace {

/// Rows of the 8 x 8 one-bit pattern of the drag frame: a diagonal hatch.
constexpr WORD kDragHatch[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
/// Thickness of the drag frame's outline in pixels.
constexpr int kDragFrameWidth = 3;
/// The tool window is this much wider than the toolbar's maximum width.
constexpr int kFloatExtraWidth = 6;
/// Height of the tool window's caption strip and the size of its close box.
constexpr int kCaptionHeight = 16;
/// Where the tool window goes while its caption is dragged: out of sight but still mapped, since the toolkit
/// drops the mouse capture of a window that is hidden.
constexpr int kOutOfSight = -20000;

LPARAM PackPoint(CPoint pt) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(pt.x)), static_cast<WORD>(static_cast<short>(pt.y)));
}

CPoint UnpackPoint(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

}  // namespace

int ChooseToolbarDrop(CPoint pt, const CRect& client, CSize maxSize, CSize floatSize, CRect* pFrame) {
  const int longSide = std::max(maxSize.cx, maxSize.cy);
  const int shortSide = std::min(maxSize.cx, maxSize.cy);
  CSize size;
  int position;
  if (pt.y <= client.top + TOOLBAR_DOCK_ZONE) {
    size = CSize(longSide, shortSide);
    position = TOOLBAR_POS_TOP;
  } else if (pt.y >= client.bottom - TOOLBAR_DOCK_ZONE) {
    size = CSize(longSide, shortSide);
    position = TOOLBAR_POS_BOTTOM;
  } else if (pt.x <= client.left + TOOLBAR_DOCK_ZONE) {
    size = CSize(shortSide, longSide);
    position = TOOLBAR_POS_LEFT;
  } else if (pt.x < client.right - TOOLBAR_DOCK_ZONE) {
    size = floatSize;
    position = TOOLBAR_POS_FLOATING;
  } else {
    size = CSize(shortSide, longSide);
    position = TOOLBAR_POS_RIGHT;
  }
  if (pFrame != nullptr) *pFrame = CRect(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy);
  return position;
}

// --- CSmartToolbar ----------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSmartToolbar, CToolBar)

BEGIN_MESSAGE_MAP(CSmartToolbar, CToolBar)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CSmartToolbar::CSmartToolbar() = default;
CSmartToolbar::~CSmartToolbar() = default;

void CSmartToolbar::SetPosition(int p) {
  m_nPosition = p;
  if (p == TOOLBAR_POS_HIDDEN) {
    ShowWindow(SW_HIDE);
    return;
  }
  DWORD style = GetBarStyle();
  if (p == TOOLBAR_POS_FLOATING)
    style = (style & ~(CBRS_ALIGN_ANY | CBRS_GRIPPER)) | CBRS_ALIGN_TOP;
  else
    style = (style & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | static_cast<DWORD>(p) | CBRS_GRIPPER;
  SetBarStyle(style);
  ShowWindow(SW_SHOWNA);
}

CSize CSmartToolbar::GetMaxSize() const {
  const CSize row = const_cast<CSmartToolbar*>(this)->CalcFixedLayout(FALSE, TRUE);
  return CSize(std::max(row.cx, row.cy), std::min(row.cx, row.cy));
}

CSize CSmartToolbar::GetCurrentSize() const {
  const bool vertical = (GetBarStyle() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
  return const_cast<CSmartToolbar*>(this)->CalcFixedLayout(FALSE, vertical ? FALSE : TRUE);
}

LRESULT CSmartToolbar::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  // Buttons without an update handler keep their state: the dialog handles them in OnToolbarCommand, which
  // no command route can see.
  if (m_pOwner != nullptr && IsWindowVisible()) UpdateButtons(m_pOwner, FALSE);
  return 0;
}

void CSmartToolbar::NotifyOwner(UINT msg, CPoint point) {
  if (m_pOwner == nullptr || m_pOwner->m_hWnd == nullptr) return;
  ClientToScreen(&point);
  m_pOwner->ScreenToClient(&point);
  m_pOwner->SendMessage(msg, 0, PackPoint(point));
}

void CSmartToolbar::OnLButtonDown(UINT nFlags, CPoint point) {
  if (IsToolbarDocked(m_nPosition)) {
    const int hit = HitTest(point);
    if (hit < 0 || hit >= GetCount()) {
      SetCapture();
      m_bDragging = true;
      m_ptLast = point;
      NotifyOwner(TBD_DRAG_START, point);
    } else {
      m_bButtonPressed = 1;
    }
  }
  CToolBar::OnLButtonDown(nFlags, point);
}

void CSmartToolbar::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging && (nFlags & MK_LBUTTON) && !m_bButtonPressed) {
    m_ptLast = point;
    NotifyOwner(TBD_DRAG_MOVE, point);
  }
  CToolBar::OnMouseMove(nFlags, point);
}

void CSmartToolbar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bButtonPressed) {
    m_bButtonPressed = 0;
  } else if (m_bDragging) {
    m_bDragging = false;
    ReleaseCapture();
    NotifyOwner(TBD_DRAG_END, point);
  }
  CToolBar::OnLButtonUp(nFlags, point);
}

void CSmartToolbar::OnCaptureChanged(CWnd* pWnd) {
  if (m_bDragging) {
    m_bDragging = false;
    NotifyOwner(TBD_DRAG_END, m_ptLast);
  }
  CToolBar::OnCaptureChanged(pWnd);
}

// --- CFloatToolbarDlg -------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFloatToolbarDlg, CWnd)

BEGIN_MESSAGE_MAP(CFloatToolbarDlg, CWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFloatToolbarDlg::CFloatToolbarDlg() = default;
CFloatToolbarDlg::~CFloatToolbarDlg() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CFloatToolbarDlg::CreateFor(CToolbarDialog* pDialog, CSmartToolbar* pToolbar) {
  m_pDialog = pDialog;
  m_pToolbar = pToolbar;
  LPCTSTR cls = AfxRegisterWndClass(CS_OWNDC | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_APPSTARTING),
                                    ::GetSysColorBrush(COLOR_BTNFACE));
  const CSize max = pToolbar->GetMaxSize();
  // The window manager's caption would report no presses: the window draws its own (see the header).
  if (!CreateEx(WS_EX_TOOLWINDOW, cls, "Toolbar", WS_POPUP | WS_BORDER,
                CRect(0, 0, max.cx + kFloatExtraWidth, max.cy + kCaptionHeight), pDialog, 0))
    return FALSE;
  CRect client;
  GetClientRect(&client);
  CRect outer;
  GetWindowRect(&outer);
  // The client area below the caption strip is exactly as high as the toolbar.
  SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height() + (max.cy + kCaptionHeight - client.Height()),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow(pDialog);
  return TRUE;
}

CRect CFloatToolbarDlg::GetCaptionRect() const {
  CRect client;
  GetClientRect(&client);
  return CRect(0, 0, client.right, kCaptionHeight);
}

CRect CFloatToolbarDlg::GetCloseBoxRect() const {
  const CRect caption = GetCaptionRect();
  return CRect(caption.right - kCaptionHeight, 0, caption.right, kCaptionHeight);
}

void CFloatToolbarDlg::TakeToolbar() {
  if (m_pToolbar == nullptr || m_hWnd == nullptr) return;
  if (m_pToolbar->GetParent() != this) m_pToolbar->SetParent(this);
  RecalcLayout();
}

void CFloatToolbarDlg::RecalcLayout() {
  if (m_pToolbar == nullptr || m_pToolbar->m_hWnd == nullptr || m_pToolbar->GetParent() != this) return;
  CRect client;
  GetClientRect(&client);
  const CSize size = m_pToolbar->GetCurrentSize();
  m_pToolbar->MoveWindow(0, kCaptionHeight, std::max<int>(client.Width(), size.cx), size.cy);
}

CPoint CFloatToolbarDlg::CursorInDialog() const {
  const DWORD pos = ::GetMessagePos();
  CPoint pt(GET_X_LPARAM(static_cast<LPARAM>(pos)), GET_Y_LPARAM(static_cast<LPARAM>(pos)));
  if (m_pDialog != nullptr) m_pDialog->ScreenToClient(&pt);
  return pt;
}

LRESULT CFloatToolbarDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR && LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT &&
      reinterpret_cast<HWND>(wParam) == m_hWnd) {
    // The caption strip and its close box answer as a caption would.
    CPoint pt(GET_X_LPARAM(static_cast<LPARAM>(::GetMessagePos())), GET_Y_LPARAM(static_cast<LPARAM>(::GetMessagePos())));
    ScreenToClient(&pt);
    UINT hit = HTCLIENT;
    if (GetCloseBoxRect().PtInRect(pt))
      hit = HTCLOSE;
    else if (GetCaptionRect().PtInRect(pt))
      hit = HTCAPTION;
    lParam = MAKELPARAM(hit, HIWORD(static_cast<DWORD>(lParam)));
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CFloatToolbarDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (pWnd == this && nHitTest == HTCAPTION && message == WM_LBUTTONDOWN && m_pDialog != nullptr) {
    m_bDragging = 1;
    SetCapture();
    m_ptLast = CursorInDialog();
    GetWindowRect(&m_rcBeforeDrag);
    SetWindowPos(nullptr, kOutOfSight, kOutOfSight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pDialog->SendMessage(TBD_DRAG_START, 0, PackPoint(m_ptLast));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CFloatToolbarDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_bDragging && GetCloseBoxRect().PtInRect(point)) {
    SendMessage(WM_CLOSE);
    return;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CFloatToolbarDlg::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging && (nFlags & MK_LBUTTON) && m_pDialog != nullptr) {
    ClientToScreen(&point);
    m_pDialog->ScreenToClient(&point);
    m_ptLast = point;
    m_pDialog->SendMessage(TBD_DRAG_MOVE, 0, PackPoint(point));
    return;
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CFloatToolbarDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_bDragging = 0;
    ReleaseCapture();
    ClientToScreen(&point);
    if (m_pDialog != nullptr) m_pDialog->ScreenToClient(&point);
    EndDrag(point);
    return;
  }
  CWnd::OnLButtonUp(nFlags, point);
}

void CFloatToolbarDlg::OnCaptureChanged(CWnd* pWnd) {
  if (m_bDragging) {
    m_bDragging = 0;
    EndDrag(m_ptLast);
  }
  CWnd::OnCaptureChanged(pWnd);
}

void CFloatToolbarDlg::EndDrag(CPoint pt) {
  ShowWindow(SW_HIDE);
  SetWindowPos(nullptr, m_rcBeforeDrag.left, m_rcBeforeDrag.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_pDialog != nullptr) m_pDialog->SendMessage(TBD_DRAG_END, 0, PackPoint(pt));
}

void CFloatToolbarDlg::OnClose() {
  // The window stays: the dialog hides it with the toolbar and shows it again when the toolbar floats.
  if (m_pDialog != nullptr) m_pDialog->SendMessage(TBD_FLOAT_CLOSED);
}

BOOL CFloatToolbarDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(static_cast<DWORD>(wParam));
  if (lParam == 0 && m_pToolbar != nullptr && m_pToolbar->CommandToIndex(nID) >= 0 && m_pDialog != nullptr) {
    m_pDialog->SendMessage(TBD_FLOAT_COMMAND, nID);
    CWnd::OnCommand(wParam, lParam);
    return TRUE;  // the dialog ran it
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CFloatToolbarDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header != nullptr && header->code == TTN_NEEDTEXT && m_pDialog != nullptr) {
    *pResult = m_pDialog->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

LRESULT CFloatToolbarDlg::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
  SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, lParam, TRUE);
  return 0;
}

void CFloatToolbarDlg::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CFloatToolbarDlg::OnPaint() {
  CPaintDC dc(this);
  const CRect caption = GetCaptionRect();
  dc.FillSolidRect(&caption, ::GetSysColor(COLOR_ACTIVECAPTION));
  CString title;
  GetWindowText(title);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
  CRect text(caption.left + 3, caption.top, caption.right - kCaptionHeight, caption.bottom);
  dc.DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The close box: a cross.
  CRect box = GetCloseBoxRect();
  box.DeflateRect(4, 4);
  CPen pen(PS_SOLID, 2, ::GetSysColor(COLOR_CAPTIONTEXT));
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(box.left, box.top);
  dc.LineTo(box.right, box.bottom);
  dc.MoveTo(box.right, box.top);
  dc.LineTo(box.left, box.bottom);
  dc.SelectObject(old);
}

// --- CToolbarDialog ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CToolbarDialog, CDialog)

BEGIN_MESSAGE_MAP(CToolbarDialog, CDialog)
  ON_MESSAGE(TBD_DRAG_START, OnDragMove)
  ON_MESSAGE(TBD_DRAG_MOVE, OnDragMove)
  ON_MESSAGE(TBD_DRAG_END, OnDragEnd)
  ON_MESSAGE(TBD_FLOAT_CLOSED, OnFloatClosed)
  ON_MESSAGE(TBD_FLOAT_COMMAND, OnFloatCommand)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CToolbarDialog::CToolbarDialog(UINT nIDTemplate, CWnd* pParent, UINT nIDToolbar, int nPosition)
    : CDialog(nIDTemplate, pParent),
      m_pToolbar(new CSmartToolbar),
      m_nToolbarId(static_cast<int>(nIDToolbar)),
      m_nPosition(nPosition),
      m_pFloatWnd(new CFloatToolbarDlg) {
  CBitmap hatch;
  hatch.CreateBitmap(8, 8, 1, 1, kDragHatch);
  m_brushDrag.CreatePatternBrush(&hatch);
  m_rcDrag.SetRectEmpty();
}

CToolbarDialog::~CToolbarDialog() {
  // The tool window goes first: it may hold the toolbar's window.
  delete m_pFloatWnd;
  delete m_pToolbar;
}

int CToolbarDialog::OnToolbarCommand(UINT) { return 0; }

void CToolbarDialog::DoDataExchange(CDataExchange*) {}

BOOL CToolbarDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  const DWORD align = IsToolbarDocked(m_nPosition) ? static_cast<DWORD>(m_nPosition & TOOLBAR_POS_DOCKED) : CBRS_ALIGN_TOP;
  if (m_pToolbar->CreateEx(this, TBSTYLE_FLAT,
                           WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | align,
                           CRect(0, 0, 0, 0), AFX_IDW_CONTROLBAR_FIRST)) {
    m_pToolbar->LoadToolBar(static_cast<UINT>(m_nToolbarId));
    m_pToolbar->m_pOwner = this;
    m_pToolbar->SetOwner(this);
    m_pFloatWnd->CreateFor(this, m_pToolbar);
    LayoutToolbar(m_nPosition);
  }
  return result;
}

void CToolbarDialog::OnDestroy() {
  // Both windows belong to this dialog's run; the objects stay for the next one.
  if (m_pFloatWnd->m_hWnd != nullptr) m_pFloatWnd->DestroyWindow();
  m_rcDrag.SetRectEmpty();
  m_nOffsetX = m_nOffsetY = m_nExtraWidth = m_nExtraHeight = 0;
  CDialog::OnDestroy();
}

void CToolbarDialog::LayoutToolbar(int p) {
  if (m_hWnd == nullptr || m_pToolbar->m_hWnd == nullptr) return;
  // 1. The toolbar comes back from the tool window unless it floats.
  if (p != TOOLBAR_POS_FLOATING && m_pToolbar->GetParent() != this) {
    if (m_pFloatWnd->m_hWnd != nullptr) m_pFloatWnd->ShowWindow(SW_HIDE);
    m_pToolbar->SetParent(this);
  }
  // 2. Its position.
  m_pToolbar->SetPosition(p);
  // 3. The space it takes when docked.
  int offsetX = 0, offsetY = 0, extraWidth = 0, extraHeight = 0;
  const CSize bar = IsToolbarDocked(p) ? m_pToolbar->GetCurrentSize() : CSize(0, 0);
  if (p & TOOLBAR_POS_TOP) offsetY = extraHeight = bar.cy;
  if (p & TOOLBAR_POS_BOTTOM) extraHeight = bar.cy;
  if (p & TOOLBAR_POS_LEFT) offsetX = extraWidth = bar.cx;
  if (p & TOOLBAR_POS_RIGHT) extraWidth = bar.cx;
  // 4. Every other child moves with the offsets.
  const int dx = offsetX - m_nOffsetX, dy = offsetY - m_nOffsetY;
  if (dx != 0 || dy != 0) {
    for (CWnd* child = GetTopWindow(); child != nullptr; child = child->GetNextWindow()) {
      if (child == m_pToolbar) continue;
      CRect rc;
      child->GetWindowRect(&rc);
      ScreenToClient(&rc);
      child->SetWindowPos(nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // 5. The dialog grows or shrinks by the change of the toolbar's extent.
  const int dw = extraWidth - m_nExtraWidth, dh = extraHeight - m_nExtraHeight;
  if (dw != 0 || dh != 0) {
    CRect outer;
    GetWindowRect(&outer);
    SetWindowPos(nullptr, 0, 0, outer.Width() + dw, outer.Height() + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
  }
  // 6. A floating toolbar shows in the tool window.
  if (p == TOOLBAR_POS_FLOATING && m_pFloatWnd->m_hWnd != nullptr) {
    m_pFloatWnd->TakeToolbar();
    m_pFloatWnd->ShowWindow(SW_SHOWNA);
  }
  // 7. The docked toolbar along its side.
  m_nOffsetX = offsetX;
  m_nOffsetY = offsetY;
  m_nExtraWidth = extraWidth;
  m_nExtraHeight = extraHeight;
  RepositionToolbar();
}

void CToolbarDialog::RepositionToolbar() {
  const int p = m_pToolbar->m_nPosition;
  if (m_hWnd == nullptr || m_pToolbar->m_hWnd == nullptr || !IsToolbarDocked(p) || m_pToolbar->GetParent() != this)
    return;
  const CSize bar = m_pToolbar->GetCurrentSize();
  CRect rc;
  GetClientRect(&rc);
  if (p & TOOLBAR_POS_TOP) rc.bottom = rc.top + bar.cy;
  if (p & TOOLBAR_POS_BOTTOM) rc.top = rc.bottom - bar.cy;
  if (p & TOOLBAR_POS_LEFT) rc.right = rc.left + bar.cx;
  if (p & TOOLBAR_POS_RIGHT) rc.left = rc.right - bar.cx;
  m_pToolbar->MoveWindow(&rc);
}

void CToolbarDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  RepositionToolbar();
}

void CToolbarDialog::ShowDragFrame(const CRect& rcNew) {
  if (!m_rcDrag.IsRectEmpty()) {
    CRect old = m_rcDrag;
    old.InflateRect(1, 1);
    InvalidateRect(&old, TRUE);
    UpdateWindow();
  }
  if (!rcNew.IsRectEmpty()) {
    CClientDC dc(this);
    CBrush* oldBrush = dc.SelectObject(&m_brushDrag);
    const int w = std::min(kDragFrameWidth, std::max(1, std::min(rcNew.Width(), rcNew.Height()) / 2));
    dc.PatBlt(rcNew.left, rcNew.top, rcNew.Width(), w, PATCOPY);
    dc.PatBlt(rcNew.left, rcNew.bottom - w, rcNew.Width(), w, PATCOPY);
    dc.PatBlt(rcNew.left, rcNew.top + w, w, rcNew.Height() - 2 * w, PATCOPY);
    dc.PatBlt(rcNew.right - w, rcNew.top + w, w, rcNew.Height() - 2 * w, PATCOPY);
    dc.SelectObject(oldBrush);
  }
  m_rcDrag = rcNew;
}

LRESULT CToolbarDialog::OnDragMove(WPARAM, LPARAM lParam) {
  CRect client;
  GetClientRect(&client);
  CRect floatRect(0, 0, 0, 0);
  if (m_pFloatWnd->m_hWnd != nullptr) m_pFloatWnd->GetWindowRect(&floatRect);
  CRect frame;
  m_nPosition = ChooseToolbarDrop(UnpackPoint(lParam), client, m_pToolbar->GetMaxSize(), floatRect.Size(), &frame);
  ShowDragFrame(frame);
  return 0;
}

LRESULT CToolbarDialog::OnDragEnd(WPARAM, LPARAM) {
  LayoutToolbar(m_nPosition);
  if (m_nPosition == TOOLBAR_POS_FLOATING) {
    CRect rc = m_rcDrag;
    ClientToScreen(&rc);
    m_pFloatWnd->SetWindowPos(nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetFocus();
  }
  ShowDragFrame(CRect(0, 0, 0, 0));
  return 0;
}

LRESULT CToolbarDialog::OnFloatClosed(WPARAM, LPARAM) {
  m_nPosition = TOOLBAR_POS_HIDDEN;
  LayoutToolbar(m_nPosition);
  return 0;
}

LRESULT CToolbarDialog::OnFloatCommand(WPARAM wParam, LPARAM) {
  const UINT nID = static_cast<UINT>(wParam);
  OnToolbarCommand(nID);
  // The dialog's own command handlers run as they do for the docked toolbar: a floating button must not do
  // less than the same button docked.
  CDialog::OnCommand(MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
  return 0;
}

BOOL CToolbarDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(static_cast<DWORD>(wParam));
  const bool fromToolbar = m_pToolbar->m_hWnd != nullptr && m_pToolbar->GetParent() == this &&
                           (lParam == 0 || reinterpret_cast<HWND>(lParam) == m_pToolbar->m_hWnd) &&
                           m_pToolbar->CommandToIndex(nID) >= 0;
  if (fromToolbar) OnToolbarCommand(nID);
  return CDialog::OnCommand(wParam, lParam) || fromToolbar;
}

LRESULT CToolbarDialog::OnKickIdle(WPARAM, LPARAM) {
  if (m_pToolbar->m_hWnd == nullptr) return 0;
  if (m_pToolbar->GetParent() == this)
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  else if (m_pFloatWnd->m_hWnd != nullptr)
    m_pFloatWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  return 0;
}
