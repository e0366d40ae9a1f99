/*
 * Shows a grid of bitmap resources in one child window and turns a click into an index written
 * through the caller's int. Painting and hit testing both take their cells from GetItemRect, so a
 * click picks the picture drawn under it. The selector keeps no selection of its own: each paint
 * reads the bound int, so code that changes the int elsewhere must invalidate the window to move
 * the frame. The int must outlive its binding.
 */
#include "widgetry/easy_bmp_sel.h"

#include <algorithm>

#include "platform/ui/ctrl_types.h"
#include "platform/ui/dc.h"
#include "widgetry/view_wnds.h"

namespace {
constexpr int kFrame = 3;  // the chosen picture's frame, drawn inside its cell's border
}

void CEasyBmpSel::SetBmpData(int* pValue, int nCount, const UINT* pBmpIDs, int nLayout) {
  m_pValue = pValue;
  m_aBmpID.clear();
  if (pBmpIDs != nullptr)
    for (int i = 0; i < nCount; ++i) m_aBmpID.push_back(pBmpIDs[i]);
  // With layout 0, five pictures get 5 columns and an empty list gets 1, so m_nLayout is a usable
  // divisor in Rows and GetItemRect.
  m_nLayout = nLayout >= 1 ? nLayout : std::max(1, nCount);
  if (GetSafeHwnd() != nullptr) Invalidate();
}

int CEasyBmpSel::CreateOver(CWnd* pParent, UINT nPlaceholderID, UINT nWndID) {
  CRect rect;
  if (!PlaceholderRect(pParent, nPlaceholderID, rect)) return 0;
  const UINT id = nWndID != 0 ? nWndID : nPlaceholderID;
  return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, id) ? 1 : 0;
}

int CEasyBmpSel::Rows() const {
  const int n = GetCount();
  // Rounds up: 5 pictures at 2 per row give (5 + 1) / 2 = 3 rows.
  return n == 0 ? 0 : (n + m_nLayout - 1) / m_nLayout;
}

CRect CEasyBmpSel::GetItemRect(int i) const {
  if (i < 0 || i >= GetCount() || GetSafeHwnd() == nullptr) return CRect(0, 0, 0, 0);
  CRect client;
  GetClientRect(&client);
  // A layout wider than the list leaves no empty columns: 3 pictures with layout 8 each get a
  // third of the width.
  const int columns = std::min(m_nLayout, GetCount());
  // The remainder is dropped: 100 pixels in 3 columns give cells of 33, and HitTest returns -1 on
  // the last pixel column.
  const int cx = client.Width() / columns;
  const int cy = client.Height() / Rows();
  const int col = i % m_nLayout, row = i / m_nLayout;
  return CRect(client.left + col * cx, client.top + row * cy, client.left + (col + 1) * cx,
               client.top + (row + 1) * cy);
}

int CEasyBmpSel::HitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItemRect(i).PtInRect(point)) return i;
  return -1;
}

BOOL CEasyBmpSel::OnEraseBkgnd(CDC* pDC) {
  (void)pDC;
  return TRUE;  // the paint fills every pixel
}

void CEasyBmpSel::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  CDC mem;
  const bool haveMem = mem.CreateCompatibleDC(&dc) != FALSE;
  for (int i = 0; i < GetCount(); ++i) {
    const CRect cell = GetItemRect(i);
    CRect inner = cell;
    // One pixel of border plus three of frame, so the frame never covers the picture.
    inner.DeflateRect(kFrame + 1, kFrame + 1);
    CBitmap bitmap;
    BITMAP bm{};
    // A bitmap that fails to load leaves its cell blank, but the cell can still be clicked and
    // framed.
    if (haveMem && bitmap.LoadBitmap(m_aBmpID[static_cast<size_t>(i)]) && bitmap.GetBitmap(&bm) != 0) {
      CBitmap* old = mem.SelectObject(&bitmap);
      if (bm.bmWidth <= inner.Width() && bm.bmHeight <= inner.Height()) {
        dc.BitBlt(inner.left + (inner.Width() - bm.bmWidth) / 2, inner.top + (inner.Height() - bm.bmHeight) / 2,
                  bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
      } else if (inner.Width() > 0 && inner.Height() > 0) {
        // Too big for its cell: shrunk to fit, keeping its proportions.
        const double s = std::min(static_cast<double>(inner.Width()) / bm.bmWidth,
                                  static_cast<double>(inner.Height()) / bm.bmHeight);
        // A very flat or narrow bitmap could scale to 0 pixels; at least one is kept.
        const int w = std::max(1, static_cast<int>(bm.bmWidth * s));
        const int h = std::max(1, static_cast<int>(bm.bmHeight * s));
        dc.SetStretchBltMode(HALFTONE);
        dc.StretchBlt(inner.left + (inner.Width() - w) / 2, inner.top + (inner.Height() - h) / 2, w, h, &mem, 0, 0,
                      bm.bmWidth, bm.bmHeight, SRCCOPY);
      }
      // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
      // before bitmap is destroyed.
      mem.SelectObject(old);
    }
    if (i == GetCurSel()) {
      CRect frame = cell;
      frame.DeflateRect(1, 1);
      for (int k = 0; k < kFrame; ++k) {
        dc.Draw3dRect(&frame, RGB(0, 0, 255), RGB(0, 0, 255));
        frame.DeflateRect(1, 1);
      }
    }
  }
}

void CEasyBmpSel::OnLButtonDown(UINT nFlags, CPoint point) {
  (void)nFlags;
  const int i = HitTest(point);
  if (i < 0 || m_pValue == nullptr) return;
  // Compared before the store, so clicking the chosen picture again repaints without notifying the
  // parent. The parent's handler already reads the new index, because the message is sent after
  // the store.
  const bool changed = *m_pValue != i;
  *m_pValue = i;
  Invalidate();
  if (changed && GetParent() != nullptr)
    GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}
