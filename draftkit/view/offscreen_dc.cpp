// The off-screen painting context.
#include "draftkit/view/offscreen_dc.h"

COffscreenDC::COffscreenDC(CDC* pDC) : m_oldBitmap(nullptr), m_pDC(pDC), m_rect(0, 0, 0, 0), m_bMemDC(FALSE) {
  if (pDC == nullptr) return;
  m_bMemDC = !pDC->IsPrinting();
  if (m_bMemDC) {
    pDC->GetClipBox(&m_rect);
    CreateCompatibleDC(pDC);
    // An empty clip box still gets a bitmap of 1 by 1 pixel.
    const int w = m_rect.Width() > 0 ? m_rect.Width() : 1;
    const int h = m_rect.Height() > 0 ? m_rect.Height() : 1;
    m_bitmap.CreateCompatibleBitmap(pDC, w, h);
    m_oldBitmap = SelectObject(&m_bitmap);
    // Moving the origin maps the clip box's upper left corner to bitmap pixel (0, 0).
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    m_bPrinting = pDC->m_bPrinting;
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
  }
}

COffscreenDC::~COffscreenDC() {
  if (m_pDC == nullptr) return;
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    // The bitmap member is destroyed before the CDC base, so it is deselected first, after the
    // copy that needs it.
    if (m_oldBitmap != nullptr) SelectObject(m_oldBitmap);
  } else {
    // The printing context belongs to the target.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}
