/*
 * Chooses between buffered and direct drawing at construction and settles it in the destructor,
 * with m_bMemDC recording which applies; the target context must therefore outlive this object.
 */
#include "scenecore/view/mem_dc.h"

CKvMemDC::CKvMemDC(CDC* pDC) : m_pDC(pDC) {
  if (pDC == nullptr) return;
  m_bMemDC = !pDC->IsPrinting();
  if (m_bMemDC) {
    pDC->GetClipBox(&m_rect);
    if (!CreateCompatibleDC(pDC) || !m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height())) {
      m_bMemDC = FALSE;
      return;
    }
    m_pOldBitmap = SelectObject(&m_bitmap);
    // Drawing uses the target's coordinates.
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    m_bPrinting = pDC->m_bPrinting;
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
  }
}

CKvMemDC::~CKvMemDC() {
  if (m_pDC == nullptr) return;
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    // GDI cannot delete a bitmap still selected into a context, so the original goes back before
    // m_bitmap is destroyed.
    SelectObject(m_pOldBitmap);
  } else if (m_hDC == m_pDC->m_hDC) {
    // The target's handles were borrowed: let go of them without deleting.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}
