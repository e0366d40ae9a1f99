/*
 * Runs strips of buttons along the edges of a frame, where a button slides out a popup window
 * holding a parked panel. The functions in the autohide namespace work out rectangles and hit
 * codes without touching a window, and the two window classes apply them. Hovering a button sends
 * kMsgSlideOut to its popup, which appears beside the strip and grows on a timer up to its target
 * size. Losing activation or focus posts a hide message, while a click on the pin asks the item's
 * owner bar to take the panel back. Strips own their items, items own their popups, and popups
 * merely point back to the strip.
 */
#include "stratomill/auto_hide_bar.h"

#include <algorithm>

#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"

namespace autohide {

namespace {

constexpr int kFirstOffset = 10;      // the first item starts this far into the strip
constexpr int kSeparatorAdvance = 10;
constexpr int kButtonAdvance = 16;    // beyond the text extent
constexpr int kButtonOverhang = 18;   // the button's far end beyond the text extent
constexpr int kPaintExtension = 5;    // painted buttons reach this far along the strip

bool Across(int side) { return side == kTop || side == kBottom; }

}  // namespace

// Returns one rectangle per item in the same order, because RecalcLayout assigns them by index.
// With client.left 0 and a text extent of 40, a first button on a top strip spans 8 to 68 and the
// next starts at 64, so neighbours overlap by 4.
std::vector<CRect> LayoutStrip(int side, const CRect& client, const std::vector<LayoutItem>& items) {
  std::vector<CRect> rects;
  int pos = (Across(side) ? client.left : client.top) + kFirstOffset;
  for (const LayoutItem& item : items) {
    if (item.flags & kSeparator) {
      // An empty rectangle keeps the indexes in step and contains no point, so a separator cannot
      // be hit.
      rects.emplace_back(0, 0, 0, 0);
      pos += kSeparatorAdvance;
      continue;
    }
    const int w = item.textExtent;
    if (Across(side))
      rects.emplace_back(pos - 2, client.top + 2, pos + w + kButtonOverhang, client.bottom - 2);
    else
      rects.emplace_back(client.left + 2, pos - 2, client.right - 2, pos + w + kButtonOverhang);
    pos += w + kButtonAdvance;
  }
  return rects;
}

// Used for painting alone; hit testing keeps the shorter stored rectangle. The next button,
// painted later, covers part of the extension.
CRect PaintedButton(int side, const CRect& button) {
  CRect r = button;
  if (Across(side))
    r.right += kPaintExtension;
  else
    r.bottom += kPaintExtension;
  return r;
}

// Walks backwards over a shrinking copy, so each test sees the earlier removals. Item, separator,
// separator, item gives {1}; item, separator, separator gives {2, 1}. The indexes come out in
// descending order and must be erased in that order.
std::vector<int> SuperfluousSeparators(const std::vector<UINT>& flags) {
  std::vector<UINT> items = flags;
  std::vector<int> removed;
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    if (!(items[static_cast<size_t>(i)] & kSeparator)) continue;
    const int last = static_cast<int>(items.size()) - 1;
    if (i == last || i == 0 || (items[static_cast<size_t>(i + 1)] & kSeparator)) {
      items.erase(items.begin() + i);
      removed.push_back(i);
    }
  }
  return removed;
}

// Cuts the strip off remaining, so call order decides the corners: a strip taken first runs the
// full length of its edge, and later ones get what is left.
CRect TakeStripRect(int side, CRect& remaining) {
  CRect r = remaining;
  switch (side) {
    case kTop:
      r.bottom = r.top + kStripThickness;
      remaining.top += kStripThickness;
      break;
    case kLeft:
      r.right = r.left + kStripThickness;
      remaining.left += kStripThickness;
      break;
    case kRight:
      r.left = r.right - kStripThickness;
      remaining.right -= kStripThickness;
      break;
    default:
      r.top = r.bottom - kStripThickness;
      remaining.bottom -= kStripThickness;
      break;
  }
  return r;
}

// The first visible rectangle, touching the strip's inner edge and in the strip's own coordinates;
// SlideStep grows it from there.
CRect SlideOutRect(int side, const CRect& strip, int target) {
  const int depth = std::min(target, kSlideStep);
  switch (side) {
    case kTop: return CRect(strip.left, strip.bottom, strip.right, strip.bottom + depth);
    case kLeft: return CRect(strip.right, strip.top, strip.right + kSlideStep, strip.bottom);
    case kRight: return CRect(strip.left - kSlideStep, strip.top, strip.left, strip.bottom);
    default: return CRect(strip.left, strip.top - depth, strip.right, strip.top);
  }
}

int SlideExtent(int side, const CRect& window) { return Across(side) ? window.Height() : window.Width(); }

// Moves the edge facing away from the strip and leaves the one beside it fixed. The last step is
// shortened to land exactly on target, and false tells the timer to stop; a window already deeper
// is not shrunk.
bool SlideStep(int side, CRect& window, int target) {
  const int extent = SlideExtent(side, window);
  if (extent >= target) return false;
  const int grow = std::min(target - extent, kSlideStep);
  switch (side) {
    case kTop: window.bottom += grow; break;
    case kLeft: window.right += grow; break;
    case kRight: window.left -= grow; break;
    default: window.top -= grow; break;
  }
  return true;
}

// The pin wins over everything. Of the other codes just the edge away from the strip survives:
// beside a left strip HTRIGHT passes, while HTTOP, HTCAPTION and HTCLIENT become HTNOWHERE.
int SlideHitCode(int side, int defaultCode, bool onPin) {
  if (onPin) return kHitPin;
  const int away = side == kTop ? HTBOTTOM : side == kLeft ? HTRIGHT : side == kRight ? HTLEFT : HTTOP;
  return defaultCode == away ? defaultCode : HTNOWHERE;
}

}  // namespace autohide

using namespace autohide;

namespace {

constexpr int kStripIdBase = 233;
constexpr int kStripFontHeight = 12;
constexpr int kCaptionFontTenths = 85;  // 8.5 points
constexpr int kGradientSteps = 64;
constexpr int kBlendIndent = 15;  // the caption's blend starts this far in from its left end
constexpr int kPopupRight = 190;
constexpr int kPopupBottom = 140;

/// The caption face of the slide-out window. The platform maps "宋体" onto an installed Chinese face, so the
/// "楷体" fallback of a system without it is never needed here.
const char* CaptionFace() { return "宋体"; }

void FillBlend(CDC* pDC, const CRect& rc, COLORREF from, COLORREF to) {
  const int width = rc.Width();
  if (width <= 0) return;
  for (int i = 0; i < kGradientSteps; ++i) {
    // Both edges come from the same formula, so one band ends where the next begins and rounding
    // leaves no gap. In a width below 64 some bands are empty and are skipped.
    const int a = width * i / kGradientSteps, b = width * (i + 1) / kGradientSteps;
    if (b <= a) continue;
    // Dividing by 63 makes step 0 exactly the first colour and step 63 exactly the second.
    auto mix = [i](int f, int t) { return f + (t - f) * i / (kGradientSteps - 1); };
    pDC->FillSolidRect(rc.left + a, rc.top, b - a, rc.Height(),
                       RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                           mix(GetBValue(from), GetBValue(to))));
  }
}

}  // namespace

// --- CAutoHideSlideWnd ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAutoHideSlideWnd, CWnd)

BEGIN_MESSAGE_MAP(CAutoHideSlideWnd, CWnd)
  ON_MESSAGE(kMsgSlideOut, OnSlideOut)
  ON_MESSAGE(kMsgHide, OnHideSlide)
  ON_MESSAGE(kMsgGiveBack, OnGiveBack)
END_MESSAGE_MAP()

CAutoHideSlideWnd::CAutoHideSlideWnd() : m_strFontFace(CaptionFace()) {}

CAutoHideSlideWnd::~CAutoHideSlideWnd() {
  if (m_hWnd != nullptr) DestroyWindow();
}

int CAutoHideSlideWnd::Side() const { return m_pStrip != nullptr ? m_pStrip->GetSide() : kTop; }

CRect CAutoHideSlideWnd::GetInnerRect() const {
  CRect rc;
  GetClientRect(&rc);
  rc.DeflateRect(kFrameBorder, kFrameBorder);
  rc.top += m_nCaptionHeight;
  // A window smaller than its borders and caption gives an empty rectangle rather than an inverted
  // one.
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  if (rc.right < rc.left) rc.right = rc.left;
  return rc;
}

int CAutoHideSlideWnd::HitTest(CPoint point) const {
  CRect rc;
  GetClientRect(&rc);
  // The code the window would have with a frame of its own: its border bands size it, the caption moves it.
  int code = HTCLIENT;
  // The side bands are tested before top and bottom, so corners count as left or right. Below a
  // top strip the bottom corners therefore do not size the window, since SlideHitCode drops those
  // codes.
  if (!rc.PtInRect(point))
    code = HTNOWHERE;
  else if (point.x < rc.left + kFrameBorder)
    code = HTLEFT;
  else if (point.x >= rc.right - kFrameBorder)
    code = HTRIGHT;
  else if (point.y < rc.top + kFrameBorder)
    code = HTTOP;
  else if (point.y >= rc.bottom - kFrameBorder)
    code = HTBOTTOM;
  else if (point.y < rc.top + kFrameBorder + m_nCaptionHeight)
    code = HTCAPTION;
  return SlideHitCode(Side(), code, m_btnPin.GetRect().PtInRect(point) != FALSE);
}

int CAutoHideSlideWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_szSelf = CSize(lpCreateStruct->cx, lpCreateStruct->cy);  // the creation size is no user's resize
  return 0;
}

// The size is noted before the move so that an OnSize reporting it, even once m_bAnimating is
// cleared, does not pass for a user's resize and change m_nTargetSize.
void CAutoHideSlideWnd::MoveSelf(const CRect& rc) {
  m_szSelf = rc.Size();
  MoveWindow(rc);
}

LRESULT CAutoHideSlideWnd::OnSlideOut(WPARAM, LPARAM) {
  // A popup already showing is left as it is, so a repeated message does not restart the slide.
  if (IsWindowVisible() || m_pStrip == nullptr) return 0;
  CRect strip;
  m_pStrip->GetWindowRect(&strip);
  const CRect rc = SlideOutRect(Side(), strip, m_nTargetSize);
  // Set before MoveSelf, since the size changes of the animation must not be stored as the target.
  m_bAnimating = TRUE;
  SetTimer(kSlideTimer, kFirstTickMs);
  MoveSelf(rc);
  ShowWindow(SW_SHOW);
  // Hiding is triggered by losing activation or focus, so the window has to gain them first or it
  // would stay open.
  SetActiveWindow();
  SetFocus();
  return 0;
}

void CAutoHideSlideWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kSlideTimer) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  // Each tick stops the timer and starts it again only if the window grew, so on reaching the
  // target the animation is already over and the flag cleared.
  m_bAnimating = FALSE;
  KillTimer(kSlideTimer);
  CRect rc;
  GetWindowRect(&rc);
  if (!SlideStep(Side(), rc, m_nTargetSize)) return;
  m_bAnimating = TRUE;
  MoveSelf(rc);
  SetTimer(kSlideTimer, kNextTickMs);
}

LRESULT CAutoHideSlideWnd::OnHideSlide(WPARAM, LPARAM) {
  // The window is hidden, not destroyed: the panel stays its child and the next slide-out reuses
  // both.
  ShowWindow(SW_HIDE);
  return 0;
}

LRESULT CAutoHideSlideWnd::OnGiveBack(WPARAM, LPARAM) {
  if (m_pStrip == nullptr) return 0;
  // The item whose panel lives in this window.
  for (int i = 0; i < m_pStrip->GetItemCount(); ++i) {
    CAutoHideItem* item = m_pStrip->GetItem(i);
    if (item->m_pPanel != nullptr && item->m_pPanel->GetParent() == this) {
      if (item->m_pOwnerBar != nullptr) item->m_pOwnerBar->RestoreFromStrip(m_pStrip);
      // Leaves without touching item again, because restoring may lead to RemoveItem, which erases
      // it from the strip.
      return 0;
    }
  }
  return 0;
}

void CAutoHideSlideWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  m_btnPin.Move(kFrameBorder, kFrameBorder);
  for (int i = 0; m_pStrip != nullptr && i < m_pStrip->GetItemCount(); ++i) {
    CWnd* panel = m_pStrip->GetItem(i)->m_pPanel;
    // The strip lists the panels of all its popups; the parent test picks the one living in this
    // window.
    if (panel != nullptr && panel->m_hWnd != nullptr && panel->GetParent() == this) panel->MoveWindow(GetInnerRect());
  }
  // A size the window did not give itself is the user's: the next slide-out goes as deep.
  if (!m_bAnimating && cx > 0 && cy > 0 && CSize(cx, cy) != m_szSelf) {
    // Depth is measured in the slide direction: 640 by 300 below a top strip stores 300, beside a
    // left strip 640.
    m_nTargetSize = (Side() == kTop || Side() == kBottom) ? cy : cx;
    m_szSelf = CSize(cx, cy);
  }
  Invalidate(FALSE);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CAutoHideSlideWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CAutoHideSlideWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
  dc.FillSolidRect(GetInnerRect(), RGB(255, 255, 255));
  const CRect band(rc.left + kFrameBorder, rc.top + kFrameBorder, rc.right - kFrameBorder,
                   rc.top + kFrameBorder + m_nCaptionHeight);
  const BOOL active = CWnd::GetActiveWindow() == this;
  // Leaves free the left end of the band, where OnSize places the pin button.
  const CRect blend(band.left + kBlendIndent, band.top, band.right, band.bottom);
  FillBlend(&dc, blend, ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION),
            ::GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
  CFont font;
  font.CreatePointFont(kCaptionFontTenths, m_strFontFace);
  CFont* old = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
  // The clip holds the title inside the blend and must be undone before the pin is painted, as the
  // pin starts outside it.
  dc.SaveDC();
  dc.IntersectClipRect(blend);
  dc.TextOut(blend.left + 2, blend.top, m_strTitle);
  dc.RestoreDC(-1);
  // The local font has to be out of the DC before its destructor runs.
  dc.SelectObject(old);
  m_btnPin.Paint(&dc);
}

void CAutoHideSlideWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bSizing) {
    // Only the edge facing away from the strip moves.
    CPoint screen = point;
    // Screen coordinates are needed because dragging a left or top edge moves the client origin.
    // The offset is taken from the start of the drag and applied to the starting rectangle, so
    // rounding or clamping does not build up between moves.
    ClientToScreen(&screen);
    const CSize delta = screen - m_ptDrag;
    CRect rc = m_rcDrag;
    switch (m_nSizingCode) {
      // The limits keep room for both borders, and for the caption when the height changes, so the
      // dragged edge cannot cross the opposite one.
      case HTBOTTOM: rc.bottom = std::max(rc.top + 2 * kFrameBorder + m_nCaptionHeight, rc.bottom + delta.cy); break;
      case HTRIGHT: rc.right = std::max(rc.left + 2 * kFrameBorder, rc.right + delta.cx); break;
      case HTLEFT: rc.left = std::min(rc.right - 2 * kFrameBorder, rc.left + delta.cx); break;
      default: rc.top = std::min(rc.bottom - 2 * kFrameBorder - m_nCaptionHeight, rc.top + delta.cy); break;
    }
    // Calls MoveWindow rather than MoveSelf on purpose: OnSize then sees a size not noted in
    // m_szSelf and keeps it as the new target.
    MoveWindow(rc);
    return;
  }
  const bool onPin = HitTest(point) == kHitPin;
  const BOOL pushed = onPin && (nFlags & MK_LBUTTON);
  const BOOL raised = onPin && !(nFlags & MK_LBUTTON);
  // Repaints on a change of state alone, not on every move across the pin.
  if (pushed != m_btnPin.m_bPushed || raised != m_btnPin.m_bRaised) {
    m_btnPin.m_bPushed = pushed;
    m_btnPin.m_bRaised = raised;
    InvalidateRect(m_btnPin.GetRect(), FALSE);
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CAutoHideSlideWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  const int code = HitTest(point);
  // SlideHitCode lets through one edge at most, so the code stored here also tells OnMouseMove
  // which side to move.
  if (code == HTLEFT || code == HTRIGHT || code == HTTOP || code == HTBOTTOM) {
    m_bSizing = TRUE;
    m_nSizingCode = code;
    m_ptDrag = point;
    ClientToScreen(&m_ptDrag);
    GetWindowRect(&m_rcDrag);
    // Capture keeps the moves coming when the pointer leaves the window; OnLButtonUp releases it.
    SetCapture();
    return;
  }
  if (code == kHitPin) {
    m_btnPin.m_bPushed = TRUE;
    InvalidateRect(m_btnPin.GetRect(), FALSE);
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CAutoHideSlideWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  // Checked first, so ending a drag over the pin does not give the panel back.
  if (m_bSizing) {
    m_bSizing = FALSE;
    ::ReleaseCapture();
    return;
  }
  // Posted, not sent: restoring the panel can destroy this window, which must wait until this
  // handler has returned.
  if (HitTest(point) == kHitPin) PostMessage(kMsgGiveBack);
  CWnd::OnLButtonUp(nFlags, point);
}

void CAutoHideSlideWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  // Posted so that the window is hidden after the activation change has run its course, not in the
  // middle of it.
  if (nState == WA_INACTIVE) PostMessage(kMsgHide);
}

void CAutoHideSlideWnd::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  // The focus moving into the panel keeps the window; moving anywhere else hides it.
  if (pNewWnd != nullptr && (pNewWnd == this || IsChild(pNewWnd))) return;
  if (IsWindowVisible() && !m_bSizing) PostMessage(kMsgHide);
}

// --- CAutoHideBar --------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAutoHideBar, CWnd)

CAutoHideBar::CAutoHideBar() {
  m_fontHorz.CreateFont(kStripFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN, "宋体");
  // 900 tenths of a degree turn the text by 90 degrees, so it runs upwards; OnPaint therefore
  // starts it near the button's bottom.
  m_fontVert.CreateFont(kStripFontHeight, 0, 900, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN, "宋体");
}

CAutoHideBar::~CAutoHideBar() {
  // Destroying the window runs OnDestroy, which walks m_arrItems. The members still exist here but
  // would be gone by the time the base destructor runs.
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CAutoHideBar::Create(int nSide, CWnd* pFrame) {
  m_nSide = nSide;
  LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                    static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
  // Created empty and without WS_VISIBLE; LayoutInFrame sizes and shows it once it has items.
  return CWnd::Create(cls, "tesT", WS_CHILD, CRect(10, 10, 10, 10), pFrame, static_cast<UINT>(kStripIdBase + nSide));
}

CAutoHideItem* CAutoHideBar::FindItem(const CWnd* pPanel) const {
  // Items may be stored without a panel, and a null argument would otherwise match the first of
  // them.
  if (pPanel == nullptr) return nullptr;
  for (const auto& item : m_arrItems)
    if (item->m_pPanel == pPanel) return item.get();
  return nullptr;
}

BOOL CAutoHideBar::AddItem(LPCTSTR lpszText, UINT nFlags, CWnd* pPanel, CWnd* pHome, const CRect& rcPanel,
                           CStripOwner* pOwnerBar, int nImage) {
  // Popups set aside by RemoveItem are finally deleted here, at the next add.
  m_retired.clear();
  auto item = std::make_unique<CAutoHideItem>();
  item->m_strText = lpszText != nullptr ? lpszText : "";
  item->m_nFlags = nFlags;
  item->m_pPanel = pPanel;
  item->m_pHome = pHome;
  item->m_rcPanel = rcPanel;
  item->m_pOwnerBar = pOwnerBar;
  item->m_nImage = nImage;
  if (!(nFlags & kSeparator)) {
    auto popup = std::make_unique<CAutoHideSlideWnd>();
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                      ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
    const int left = 5 * static_cast<int>(m_arrItems.size());
    // Set before CreateEx, because messages handled during creation may already ask for Side().
    popup->m_pStrip = this;
    popup->m_strTitle = item->m_strText;
    if (!popup->CreateEx(0, cls, item->m_strText, WS_POPUP | WS_BORDER | WS_THICKFRAME,
                         CRect(left, 0, kPopupRight, kPopupBottom), this, 0))
      return FALSE;
    if (pPanel != nullptr) {
      pPanel->SetParent(popup.get());
      // The depth follows the slide direction, width for left and right strips and height
      // otherwise. Adding both borders to a width of 200 leaves an inner width of 200.
      popup->m_nTargetSize = (m_nSide == kLeft || m_nSide == kRight) ? rcPanel.Width() + 2 * kFrameBorder
                                                                     : rcPanel.Height() + 2 * kFrameBorder;
      pPanel->MoveWindow(popup->GetInnerRect());
    }
    item->m_pPopup = std::move(popup);
  }
  m_arrItems.push_back(std::move(item));
  RecalcLayout();
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return TRUE;
}

void CAutoHideBar::RemoveItem(CWnd* pPanel) {
  auto it = std::find_if(m_arrItems.begin(), m_arrItems.end(),
                         [pPanel](const std::unique_ptr<CAutoHideItem>& item) { return item->m_pPanel == pPanel; });
  if (it == m_arrItems.end()) return;
  std::unique_ptr<CAutoHideItem> item = std::move(*it);
  m_arrItems.erase(it);
  // The panel goes home before the popup is destroyed, since destroying a parent window destroys
  // its children too.
  if (item->m_pPanel != nullptr && item->m_pHome != nullptr) item->m_pPanel->SetParent(item->m_pHome);
  if (item->m_pPopup != nullptr) {
    if (item->m_pPopup->m_hWnd != nullptr) item->m_pPopup->DestroyWindow();
    // The object is kept although its window is gone: removal can be reached from the popup's own
    // kMsgGiveBack handler, which still has to return through it.
    m_retired.push_back(std::move(item->m_pPopup));
  }
}

void CAutoHideBar::DropSuperfluousSeparators() {
  std::vector<UINT> flags;
  for (const auto& item : m_arrItems) flags.push_back(item->m_nFlags);
  // Works because the indexes descend, each one valid after the erasures before it.
  for (int index : SuperfluousSeparators(flags)) m_arrItems.erase(m_arrItems.begin() + index);
}

// Measures the texts in the font they are painted with, so it needs a window; without one the
// stored rectangles stay as they are.
void CAutoHideBar::RecalcLayout() {
  if (m_hWnd == nullptr) return;
  const bool vertical = m_nSide == kLeft || m_nSide == kRight;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(vertical ? &m_fontVert : &m_fontHorz);
  std::vector<LayoutItem> items;
  for (const auto& item : m_arrItems) items.push_back(LayoutItem{item->m_nFlags, dc.GetTextExtent(item->m_strText).cx});
  dc.SelectObject(old);
  CRect client;
  GetClientRect(&client);
  const std::vector<CRect> rects = LayoutStrip(m_nSide, client, items);
  for (size_t i = 0; i < rects.size(); ++i) m_arrItems[i]->m_rcButton = rects[i];
}

// The frame passes the same rectangle from strip to strip. An empty strip hides and takes no
// space; otherwise the space is cut off even if the strip has no window yet.
void CAutoHideBar::LayoutInFrame(CRect& remaining) {
  if (m_arrItems.empty()) {
    if (m_hWnd != nullptr && IsWindowVisible()) ShowWindow(SW_HIDE);
    return;
  }
  const CRect rc = TakeStripRect(m_nSide, remaining);
  if (m_hWnd == nullptr) return;
  MoveWindow(rc);
  ShowWindow(SW_SHOW);
}

void CAutoHideBar::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // Keeps the buttons in line with the strip after LayoutInFrame moves it.
  RecalcLayout();
}

void CAutoHideBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
  const bool vertical = m_nSide == kLeft || m_nSide == kRight;
  CFont* old = dc.SelectObject(vertical ? &m_fontVert : &m_fontHorz);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkMode(TRANSPARENT);
  CBrush frame(::GetSysColor(COLOR_GRAYTEXT));
  for (const auto& item : m_arrItems) {
    if (item->m_nFlags & kSeparator) continue;
    const CRect r = PaintedButton(m_nSide, item->m_rcButton);
    dc.FillSolidRect(r, ::GetSysColor(COLOR_HIGHLIGHT));
    dc.FrameRect(r, &frame);
    if (vertical)
      dc.TextOut(r.left + 3, r.bottom - 21, item->m_strText);
    else
      dc.TextOut(r.left + 21, r.top + 4, item->m_strText);
  }
  dc.SelectObject(old);
}

void CAutoHideBar::OnMouseMove(UINT nFlags, CPoint point) {
  for (int i = 0; i < GetItemCount(); ++i) {
    CAutoHideItem* item = m_arrItems[static_cast<size_t>(i)].get();
    if ((item->m_nFlags & kSeparator) || !item->m_rcButton.PtInRect(point)) continue;
    if (i != m_nHotItem) {
      m_nHotItem = i;
      RecalcLayout();
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      if (item->m_pPopup != nullptr) item->m_pPopup->SendMessage(kMsgSlideOut);
    } else if (item->m_pPopup != nullptr && !item->m_pPopup->IsWindowVisible()) {
      // m_nHotItem is not reset when a popup hides, so without this branch hovering over the same
      // button again would not bring it back.
      item->m_pPopup->SendMessage(kMsgSlideOut);
    }
    // Neighbouring rectangles overlap slightly; stopping here lets the earlier item win and opens
    // a single popup.
    break;
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CAutoHideBar::OnDestroy() {
  // The slide-out windows go before the strip; their panels go with them.
  for (auto& item : m_arrItems)
    if (item->m_pPopup != nullptr && item->m_pPopup->m_hWnd != nullptr) item->m_pPopup->DestroyWindow();
  CWnd::OnDestroy();
}
