// The self-painted progress bar with its two-coloured text.
#include "draftkit/view/text_progress_ctrl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "draftkit/view/offscreen_dc.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"

// The bar width starts at -1, which differs from an empty bar's 0, so the first SetPos paints even
// at the lower limit. The text colours swap the bar colours to keep the text readable on both
// parts.
CTextProgressCtrl::CTextProgressCtrl()
    : m_nCurPos(0),
      m_nStepSize(1),
      m_nUpper(100),
      m_nLower(0),
      m_bShowText(1),
      m_nBarWidth(-1),
      m_crFore(GetSysColor(COLOR_HIGHLIGHT)),
      m_crBack(GetSysColor(COLOR_WINDOW)),
      m_crTextFore(GetSysColor(COLOR_HIGHLIGHT)),
      m_crTextBack(GetSysColor(COLOR_WINDOW)) {}

CTextProgressCtrl::~CTextProgressCtrl() = default;

BOOL CTextProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CTextProgressCtrl::SetShowText(int bShow) {
  // Invalidate only marks the window for a later paint, which then sees the flag stored below.
  if (GetSafeHwnd() != nullptr && bShow != m_bShowText) Invalidate();
  m_bShowText = bShow;
}

void CTextProgressCtrl::SetRange(int nLower, int nUpper) {
  m_nLower = nLower;
  m_nUpper = nUpper;
}

// The result is not limited to 0..1: position 30 in 20..60 gives 0.25, position 70 gives 1.25.
// Converting before subtracting avoids integer overflow with distant limits.
double CTextProgressCtrl::Fraction() const {
  if (m_nUpper <= m_nLower) return 0.0;
  return (static_cast<double>(m_nCurPos) - m_nLower) / (static_cast<double>(m_nUpper) - m_nLower);
}

int CTextProgressCtrl::BarWidth(int clientWidth) const {
  // A range without width has no bar; a far position is held to what an int can carry.
  double w = clientWidth * Fraction();
  if (w > 1e9) w = 1e9;
  if (w < -1e9) w = -1e9;
  return static_cast<int>(w);
}

// Without a window the position stays unchanged and -1 is returned. Otherwise a repaint happens
// only when the bar's pixel width changes: in a 200 pixel client with range 0..1000, moving from 0
// to 4 paints nothing, moving to 5 does.
int CTextProgressCtrl::SetPos(int nPos) {
  if (GetSafeHwnd() == nullptr) return -1;
  const int previous = m_nCurPos;
  m_nCurPos = nPos;
  CRect rc;
  GetClientRect(&rc);
  const int w = BarWidth(rc.Width());
  if (w != m_nBarWidth) {
    m_nBarWidth = w;
    // RDW_UPDATENOW paints before returning, so progress shows even while the caller's loop
    // handles no messages.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  return previous;
}

int CTextProgressCtrl::SetStep(int nStep) {
  m_nStepSize = nStep;
  return m_nStepSize;
}

CString CTextProgressCtrl::DisplayText() const {
  if (!m_strDisplay.IsEmpty()) return m_strDisplay;
  char text[32];
  // Rounding down keeps "100%" from showing before the upper limit is reached: 199 of 200 gives
  // 99%.
  std::snprintf(text, sizeof(text), "%d%%", static_cast<int>(std::floor(Fraction() * 100.0)));
  return CString(text);
}

// Claims the erase without drawing, because OnPaint covers the client area itself and a separate
// erase would flicker.
BOOL CTextProgressCtrl::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void CTextProgressCtrl::OnSize(UINT nType, int cx, int cy) {
  CProgressCtrl::OnSize(nType, cx, cy);
  // Forgets the painted width, so the next SetPos repaints even if the new size yields the same
  // bar width.
  m_nBarWidth = -1;
}

void CTextProgressCtrl::OnPaint() {
  // The paint context validates the window whatever is painted, so an empty range asks for no repaint.
  CPaintDC paint(this);
  if (m_nLower >= m_nUpper) return;
  CRect client;
  GetClientRect(&client);
  // Declared after the paint context, so it is destroyed first, while that context still exists.
  COffscreenDC dc(&paint);
  const int right = client.left + BarWidth(client.Width());
  CRect bar(client.left, client.top, right, client.bottom);
  CRect rest(right, client.top, client.right, client.bottom);
  if (bar.right > bar.left) dc.FillSolidRect(&bar, m_crFore);
  if (rest.right > rest.left) dc.FillSolidRect(&rest, m_crBack);
  dc.SelectStockObject(NULL_BRUSH);
  dc.Draw3dRect(&client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
  if (!m_bShowText) return;
  CString text = DisplayText();
  dc.SetBkMode(TRANSPARENT);
  if (bar.right > bar.left) {
    // The text is drawn twice in the same full client rectangle, each time clipped to one part, so
    // the two colours meet exactly at the bar's edge. Restoring the DC drops the first clip;
    // otherwise the second would intersect it and leave nothing to draw on.
    dc.SaveDC();
    dc.IntersectClipRect(&bar);
    dc.SetTextColor(m_crTextBack);
    CRect all(client);
    dc.DrawText(text, text.GetLength(), &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(-1);
  }
  if (rest.right > rest.left) {
    dc.SaveDC();
    dc.IntersectClipRect(&rest);
    dc.SetTextColor(m_crTextFore);
    CRect all(client);
    dc.DrawText(text, text.GetLength(), &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(-1);
  }
}

LRESULT CTextProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    const LRESULT result = CProgressCtrl::WindowProc(message, wParam, lParam);
    const char* text = reinterpret_cast<const char*>(lParam);
    // Repaints only on a real change. A null or empty text clears the stored one, which brings the
    // percentage back.
    if ((text == nullptr && !m_strDisplay.IsEmpty()) || (text != nullptr && m_strDisplay != text)) {
      m_strDisplay = text != nullptr ? text : "";
      Invalidate();
    }
    return result;
  }
  // Answers with the stored text alone; while the percentage is displayed the result is empty.
  if (message == WM_GETTEXT) {
    char* buffer = reinterpret_cast<char*>(lParam);
    const int n = static_cast<int>(wParam);
    if (buffer == nullptr || n <= 0) return 0;
    // At most n - 1 bytes and a terminator, never half of a double-byte character.
    const char* src = m_strDisplay;
    const int length = m_strDisplay.GetLength();
    int copied = 0;
    while (copied < length) {
      const int step = (static_cast<unsigned char>(src[copied]) >= 0x81 && copied + 1 < length) ? 2 : 1;
      // With n = 3, a letter followed by a double-byte character copies only the letter, since 1 +
      // 2 exceeds the 2 bytes left beside the terminator.
      if (copied + step > n - 1) break;
      copied += step;
    }
    std::memcpy(buffer, src, static_cast<size_t>(copied));
    buffer[copied] = '\0';
    return copied;
  }
  return CProgressCtrl::WindowProc(message, wParam, lParam);
}
