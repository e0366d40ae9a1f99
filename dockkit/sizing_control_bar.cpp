/*
 * Implements docking bars that draw their own caption band and close button inside their client
 * area. A size change is remembered for the bar's current side, then RecalcInner lets the virtual
 * NcCalcClient cut the band off the client rectangle, and the rest becomes m_rcInner. That
 * rectangle steers everything else: mouse messages outside it go to the OnNc handlers, and
 * painting rebuilds the band from it. Focus and hover are polled in the command-update pass, which
 * sends WM_NCPAINT when something changed. A dock context switches a bar between docked and
 * floating, and the mini frame writes its own size back into the bar.
 */
#include "dockkit/sizing_control_bar.h"

#include <wx/window.h>

#include <algorithm>

#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/wx_bridge.h"

namespace {

// Must stay equal to the 11 x 11 in CSCBButton::GetRect: this constant places the button and draws
// its cross, while GetRect decides what is hit.
constexpr int kButtonSize = 11;
constexpr int kCaptionFontTenths = 85;  // 8.5 points
constexpr int kGradientSteps = 64;
constexpr int kFloatOffset = 20;        // a bar floats this far right of and below where it was docked

/// The bar's first child window, or null.
CWnd* FirstChild(const CWnd* pWnd) {
  wxWindow* peer = pWnd->GetPeer();
  if (peer == nullptr) return nullptr;
  // Toolkit children with no CWnd behind them are skipped, so the result need not be the first
  // entry of the list.
  for (wxWindow* child : peer->GetChildren())
    if (CWnd* c = platform::ui::CWndFromPeer(child)) return c;
  return nullptr;
}

/// The window's top-left corner in screen coordinates.
CPoint WindowOrigin(const CWnd* pWnd) {
  CRect rc;
  pWnd->GetWindowRect(&rc);
  return rc.TopLeft();
}

// The first alignment bit found wins, in the order top, bottom, left, right; 0 means that none is
// set.
UINT SideOfAlignment(DWORD dwStyle) {
  if (dwStyle & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (dwStyle & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (dwStyle & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (dwStyle & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return 0;
}

}  // namespace

namespace dockkit {

void FillGradient(CDC* pDC, const CRect& rc, COLORREF clrFrom, COLORREF clrTo, int nSteps, BOOL bVertical) {
  if (nSteps <= 0 || rc.IsRectEmpty()) return;
  const int length = bVertical ? rc.Height() : rc.Width();
  for (int i = 0; i < nSteps; ++i) {
    // A step's end is computed exactly as the next step's start, so the bands meet without gaps or
    // overlap despite the integer division. With length 100 and 64 steps, step 0 covers 0 to 1 and
    // step 1 covers 1 to 3.
    const int a = length * i / nSteps, b = length * (i + 1) / nSteps;
    // With fewer pixels than steps some bands come out empty: at length 14 and 64 steps, steps 0
    // to 3 all run from 0 to 0.
    if (b <= a) continue;
    // Dividing by nSteps - 1 makes the last step hit the end colour exactly; the max avoids a
    // division by zero for a single step. From 0 to 255 in 64 steps, step 32 gives 255 * 32 / 63 =
    // 129.
    auto mix = [&](int from, int to) { return from + (to - from) * i / std::max(1, nSteps - 1); };
    const COLORREF c = RGB(mix(GetRValue(clrFrom), GetRValue(clrTo)), mix(GetGValue(clrFrom), GetGValue(clrTo)),
                           mix(GetBValue(clrFrom), GetBValue(clrTo)));
    if (bVertical)
      pDC->FillSolidRect(rc.left, rc.bottom - b, rc.Width(), b - a, c);  // upwards from the bottom
    else
      pDC->FillSolidRect(rc.left + a, rc.top, b - a, rc.Height(), c);
  }
}

}  // namespace dockkit

// --- CSCBDockContext -----------------------------------------------------------------------------------------------

CSCBDockContext::CSCBDockContext(CSizingControlBar* pBar) : m_pBar(pBar) {}

void CSCBDockContext::ToggleDocking() {
  CFrameWnd* frame = m_pBar->m_pDockSite;
  if (frame == nullptr) return;
  if (m_pBar->IsFloating()) {
    frame->DockControlBar(m_pBar, m_uMRUDockID);
    return;
  }
  const UINT side = m_pBar->GetDockBarID();
  // Only a real side is remembered. Neither 0 nor the floating code is a place to dock on again,
  // so an earlier side is kept in those cases.
  if (side != 0 && side != AFX_IDW_DOCKBAR_FLOAT) m_uMRUDockID = side;
  // The position is read while the bar is still docked, before FloatControlBar moves it.
  CPoint at = WindowOrigin(m_pBar) + CPoint(kFloatOffset, kFloatOffset);
  frame->FloatControlBar(m_pBar, at, CBRS_ALIGN_TOP);
}

// --- CSCBButton ----------------------------------------------------------------------------------------------------

void CSCBButton::Paint(CDC* pDC) const {
  const CRect rc = GetRect();
  if (bPushed)
    pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  else if (bRaised)
    pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  // The cross, two pixels thick, inside the box.
  CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
  CPen* old = pDC->SelectObject(&pen);
  // The cross spans n = 5 rows, inset 3 pixels from the box. The lines below aim one pixel past it
  // because GDI's LineTo leaves out its end point; the second pass repeats them one pixel to the
  // right for thickness.
  const int x = rc.left + 3, y = rc.top + 3, n = kButtonSize - 6;
  for (int d = 0; d < 2; ++d) {
    pDC->MoveTo(x + d, y);
    pDC->LineTo(x + n + d, y + n);
    pDC->MoveTo(x + n - 1 + d, y);
    pDC->LineTo(x - 1 + d, y + n);
  }
  // The old pen goes back before the local one is destroyed, since a GDI object must not be
  // deleted while selected.
  pDC->SelectObject(old);
}

// --- CSizingControlBar ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

CSizingControlBar::CSizingControlBar()
    : m_szHorz(200, 200),
      m_szVert(200, 200),
      m_szFloat(200, 200),
      m_szMinHorz(33, 32),
      m_szMinVert(33, 32),
      m_szMinFloat(37, 32) {}

CSizingControlBar::~CSizingControlBar() {
  // By now the derived parts are gone, so messages sent during destruction reach this class's
  // virtual methods, not the overrides. The dock context is deleted only after the window, whose
  // double-click handler uses it.
  if (m_hWnd != nullptr) DestroyWindow();
  delete m_pDockContext;
}

BOOL CSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  if (pParentWnd == nullptr) return FALSE;
  constexpr DWORD kBarBits = 0x0040FFFF;
  // The style is split in two: the masked bits stay in the bar, the others go to the window. They
  // are stored before the window is created because GetDockBarID falls back on their alignment
  // bits.
  m_dwStyle = dwStyle & kBarBits;
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                    ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
  return CWnd::Create(cls, lpszWindowName, (dwStyle & ~kBarBits) | WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                      pParentWnd, nID);
}

void CSizingControlBar::EnableDocking(DWORD dwDockStyle) {
  CControlBar::EnableDocking(dwDockStyle);
  // Created once, so calling this again to change the allowed sides keeps the remembered dock
  // side.
  if (m_pDockContext == nullptr) m_pDockContext = new CSCBDockContext(this);
}

UINT CSizingControlBar::GetDockBarID() const {
  if (m_hWnd == nullptr) return 0;
  if (IsFloating()) return AFX_IDW_DOCKBAR_FLOAT;
  UINT side = 0;
  // The frame's answer comes first. If there is no frame or it does not know the bar, the
  // alignment bits from Create decide, so a bar not yet laid out can already report a side.
  if (m_pDockSite != nullptr &&
      m_pDockSite->GetBarDockPosition(const_cast<CSizingControlBar*>(this), &side, nullptr, nullptr))
    return side;
  return SideOfAlignment(m_dwStyle);
}

BOOL CSizingControlBar::IsHorzDocked() const {
  const UINT side = GetDockBarID();
  return side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CSizingControlBar::IsVertDocked() const {
  const UINT side = GetDockBarID();
  return side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT;
}

// The requested length is ignored: the bar answers with the remembered size for the mode, and with
// the floating size when neither docking bit is set.
CSize CSizingControlBar::CalcDynamicLayout(int, DWORD dwMode) {
  if (dwMode & LM_HORZDOCK) return m_szHorz;
  if (dwMode & LM_VERTDOCK) return m_szVert;
  return m_szFloat;
}

void CSizingControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  if (m_hWnd == nullptr) return;
  BOOL repaint = FALSE;
  CWnd* focus = CWnd::GetFocus();
  // IsChild does not count the window itself, so focus on the bar is tested separately.
  const BOOL active = focus != nullptr && (focus == this || IsChild(focus));
  if (active != m_bActive) {
    m_bActive = active;
    repaint = TRUE;
  }
  // A highlighted button keeps being polled after the mouse has left the bar; otherwise it would
  // stay raised or pushed.
  if (HasCloseButton() && (MouseMayBeOver() || m_biHide.bPushed || m_biHide.bRaised)) {
    CPoint pt;
    ::GetCursorPos(&pt);
    const BOOL over = OnNcHitTest(pt) == HTCLOSE;
    // The high bit of GetAsyncKeyState tells whether the button is down at this moment.
    const BOOL down = over && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    const BOOL pushed = over && down, raised = over && !down;
    if (pushed != m_biHide.bPushed || raised != m_biHide.bRaised) {
      m_biHide.bPushed = pushed;
      m_biHide.bRaised = raised;
      repaint = TRUE;
    }
  }
  // One message covers both kinds of change; WindowProc turns it into an invalidation, so the
  // drawing happens later in OnPaint.
  if (repaint) SendMessage(WM_NCPAINT);
}

BOOL CSizingControlBar::MouseMayBeOver() const {
  const wxWindow* peer = GetPeer();
  // Climbs from the window that had the last mouse event through its parents, so an event in a
  // nested child counts too.
  for (const wxWindow* w = platform::ui::detail::LastMouseWindow(); w != nullptr && peer != nullptr; w = w->GetParent())
    if (w == peer) return TRUE;
  return FALSE;
}

// Leaves the rectangle whole, so for a plain bar the inner area equals the client area: ordinary
// clicks are not routed and WM_NCPAINT has nothing to repaint.
void CSizingControlBar::NcCalcClient(LPRECT, UINT) {}

void CSizingControlBar::NcPaintGripper(CDC*, CRect) {}

LRESULT CSizingControlBar::OnNcHitTest(CPoint point) {
  if (HasCloseButton()) {
    const CPoint origin = WindowOrigin(this);
    const CPoint rel(point.x - origin.x, point.y - origin.y);
    if (m_biHide.GetRect().PtInRect(rel)) return HTCLOSE;
  }
  return HTCLIENT;
}

// Does nothing, yet RouteNcMouse still reports the press as handled, so it does not reach
// CControlBar.
void CSizingControlBar::OnNcLButtonDown(UINT, CPoint) {}

void CSizingControlBar::OnNcLButtonUp(UINT nHitTest, CPoint) {
  if (nHitTest == HTCLOSE && m_pDockSite != nullptr) m_pDockSite->ShowControlBar(this, FALSE, FALSE);
}

void CSizingControlBar::OnNcLButtonDblClk(UINT nHitTest, CPoint) {
  // HTCLIENT means the caption band here, because RouteNcMouse has already turned away HTCLIENT
  // points within the inner area. A double click on the close button carries HTCLOSE and does not
  // toggle.
  if (nHitTest == HTCLIENT && m_pDockContext != nullptr) m_pDockContext->ToggleDocking();
}

void CSizingControlBar::OnNcMouseMove(UINT, CPoint) {}

BOOL CSizingControlBar::RouteNcMouse(UINT message, LPARAM lParam) {
  const CPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  CPoint screen = client;
  ClientToScreen(&screen);
  const UINT hit = static_cast<UINT>(OnNcHitTest(screen));
  // Both tests are needed: a derived bar may return its own hit code for a point within the inner
  // area, and that point must still be routed.
  if (hit == HTCLIENT && m_rcInner.PtInRect(client)) return FALSE;
  switch (message) {
    case WM_LBUTTONDOWN: OnNcLButtonDown(hit, screen); break;
    case WM_LBUTTONUP: OnNcLButtonUp(hit, screen); break;
    case WM_LBUTTONDBLCLK: OnNcLButtonDblClk(hit, screen); break;
    default: OnNcMouseMove(hit, screen); break;
  }
  return TRUE;
}

LRESULT CSizingControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      if (RouteNcMouse(message, lParam)) return 0;
      break;
    case WM_NCPAINT: {
      // Everything outside the inner area is the caption band and its buttons.
      CRect rc;
      GetClientRect(&rc);
      if (rc == m_rcInner) return 0;
      // No erase is requested, as the caption is painted over the old one, which avoids flicker.
      InvalidateRect(nullptr, FALSE);
      return 0;
    }
    default: break;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

void CSizingControlBar::RecalcInner() {
  CRect rc;
  GetClientRect(&rc);
  // Shrinks rc in place and, in captioned bars, also moves the close button, so the button and
  // m_rcInner change together.
  NcCalcClient(&rc, GetDockBarID());
  m_rcInner = rc;
  if (m_dwSCBStyle & SCBS_SIZECHILD)
    if (CWnd* child = FirstChild(this)) child->MoveWindow(m_rcInner);
  Invalidate(FALSE);
}

void CSizingControlBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // Empty or hidden states are not recorded; the 0 x 0 rectangle from Create would otherwise wipe
  // out the remembered size. A bar docked left and sized 180 x 400 changes m_szVert alone.
  if (cx > 0 && cy > 0 && m_pDockSite != nullptr && IsWindowVisible()) {
    // The size the bar is given is the size it keeps for where it is.
    const UINT side = GetDockBarID();
    if (side == AFX_IDW_DOCKBAR_FLOAT)
      m_szFloat = CSize(cx, cy);
    else if (side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM)
      m_szHorz = CSize(cx, cy);
    else if (side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT)
      m_szVert = CSize(cx, cy);
  }
  // Runs even when the size was not remembered, because the inner area must match the window in
  // every case.
  RecalcInner();
}

BOOL CSizingControlBar::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CSizingControlBar::OnPaint() {
  // Needed even if nothing is drawn: CPaintDC validates the update region, without which WM_PAINT
  // would keep coming.
  CPaintDC dc(this);
  NcPaintGripper(&dc, m_rcInner);
}

// --- CSizingControlBarG --------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSizingControlBarG, CSizingControlBar)

CSizingControlBarG::CSizingControlBarG() = default;
CSizingControlBarG::~CSizingControlBarG() = default;

void CSizingControlBarG::NcCalcClient(LPRECT pRc, UINT nDockBarID) {
  CRect rc(*pRc);
  const bool horzDocked = nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
  if (horzDocked) {
    rc.left += m_cyGripper;
    m_biHide.ptOrg = CPoint(rc.left - kButtonSize - 2, rc.top);
  } else {
    // Floating bars take this branch too. For a 200 x 300 client area and a 14-pixel band, the
    // inner area starts at y = 14 and the button sits at (188, 1).
    rc.top += m_cyGripper;
    m_biHide.ptOrg = CPoint(rc.right - kButtonSize - 1, rc.top - kButtonSize - 2);
  }
  // A bar smaller than its band gets an empty inner area, not an inverted one: at width 10 with a
  // band at the left, left is 14 and right is raised to 14.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  *pRc = rc;
}

// Reverses NcCalcClient by stepping back m_cyGripper from the inner edge, so both must choose the
// band's place by the same sides. An inner area from (0, 14) to (200, 300) gives a band from (0,
// 0) to (200, 14).
CRect CSizingControlBarG::CaptionBand(CRect rcClient) const {
  CRect full;
  GetClientRect(&full);
  const UINT side = GetDockBarID();
  if (side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM)
    return CRect(rcClient.left - m_cyGripper, full.top, rcClient.left, full.bottom);
  return CRect(full.left, rcClient.top - m_cyGripper, full.right, rcClient.top);
}

void CSizingControlBarG::NcPaintGripper(CDC* pDC, CRect rcClient) {
  // Two grip lines along the band, short of the close button.
  const CRect band = CaptionBand(rcClient);
  const COLORREF hi = ::GetSysColor(COLOR_BTNHIGHLIGHT), lo = ::GetSysColor(COLOR_BTNSHADOW);
  if (band.Width() < band.Height()) {
    // Centres two adjacent 3-pixel lines: in a band 14 wide they start 5 and 8 pixels from its
    // left edge.
    const int x = band.left + band.Width() / 2 - 2;
    const CRect r1(x, m_biHide.GetRect().bottom + 4, x + 3, band.bottom - 4);
    pDC->Draw3dRect(r1, hi, lo);
    pDC->Draw3dRect(r1 + CPoint(3, 0), hi, lo);
  } else {
    const int y = band.top + band.Height() / 2 - 2;
    const CRect r1(band.left + 4, y, m_biHide.GetRect().left - 4, y + 3);
    pDC->Draw3dRect(r1, hi, lo);
    pDC->Draw3dRect(r1 + CPoint(0, 3), hi, lo);
  }
  m_biHide.Paint(pDC);
}

// --- CSizingControlBarCF -------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSizingControlBarCF, CSizingControlBarG)

CSizingControlBarCF::CSizingControlBarCF() : m_sFontFace("宋体") {}
CSizingControlBarCF::~CSizingControlBarCF() = default;

void CSizingControlBarCF::NcPaintGripper(CDC* pDC, CRect rcClient) {
  CRect band = CaptionBand(rcClient);
  const bool vertical = band.Width() < band.Height();
  // The band stops short of the close button.
  if (vertical)
    band.top = m_biHide.GetRect().bottom + 2;
  else
    band.right = m_biHide.GetRect().left - 2;
  // Turned text runs upwards, so it starts at the bottom of a vertical band; level text starts at
  // the left.
  PaintCaptionBand(pDC, band, vertical ? CPoint(band.left + 1, band.bottom - 2) : CPoint(band.left + 2, band.top));
  m_biHide.Paint(pDC);
}

void CSizingControlBarCF::PaintCaptionBand(CDC* pDC, const CRect& band, CPoint textAt) {
  const bool vertical = band.Width() < band.Height();
  const COLORREF from = ::GetSysColor(m_bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  const COLORREF to = ::GetSysColor(m_bActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  dockkit::FillGradient(pDC, band, from, to, kGradientSteps, vertical);
  CFont base;
  base.CreatePointFont(kCaptionFontTenths, m_sFontFace);
  // CreatePointFont turns the point size into a height; reading the result back allows the same
  // font to be made again with a rotation. Escapement is in tenths of a degree, so 900 is a
  // quarter turn.
  LOGFONT lf{};
  base.GetLogFont(&lf);
  if (vertical) lf.lfEscapement = 900;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(::GetSysColor(m_bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  CString title;
  GetWindowText(title);
  pDC->SaveDC();
  pDC->IntersectClipRect(band);
  pDC->TextOut(textAt.x, textAt.y, title);
  // Undoes the clipping. The caption font was selected before SaveDC and is therefore still
  // selected here, so the old font must be put back separately before the local one is destroyed.
  pDC->RestoreDC(-1);
  pDC->SelectObject(old);
}

// --- CSCBMiniDockFrameWnd ------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSCBMiniDockFrameWnd, CMiniDockFrameWnd)

CSCBMiniDockFrameWnd::CSCBMiniDockFrameWnd() = default;
CSCBMiniDockFrameWnd::~CSCBMiniDockFrameWnd() = default;

CSizingControlBar* CSCBMiniDockFrameWnd::GetSizingControlBar() const {
  CControlBar* bar = GetBar();
  // The type is checked before the cast because a mini frame can hold a control bar of another
  // class.
  return bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(CSizingControlBar)) ? static_cast<CSizingControlBar*>(bar)
                                                                             : nullptr;
}

void CSCBMiniDockFrameWnd::RecalcLayout(BOOL bNotify) {
  CMiniDockFrameWnd::RecalcLayout(bNotify);
  // The mini frame's size is the bar's floating size from now on.
  if (CSizingControlBar* bar = GetSizingControlBar()) {
    CRect rc;
    GetClientRect(&rc);
    // Read after the base layout has run; an empty client area is ignored so that it cannot
    // replace a usable floating size.
    if (rc.Width() > 0 && rc.Height() > 0) bar->m_szFloat = rc.Size();
  }
}
