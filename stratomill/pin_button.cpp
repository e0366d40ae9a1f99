#include "stratomill/pin_button.h"

#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"

void CPinButton::Paint(CDC* pDC) const {
  const CRect box = GetRect();
  if (m_bPushed)
    pDC->Draw3dRect(box, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  else if (m_bRaised)
    pDC->Draw3dRect(box, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  // A pin lying on its side, from (x + 2, y + 2): a head, a collar across the shaft, and the needle.
  CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
  CPen* old = pDC->SelectObject(&pen);
  const int x = m_x + 2, y = m_y + 2;
  pDC->MoveTo(x + 4, y + 1);  // the head: an open box on the right
  pDC->LineTo(x + 7, y + 1);
  pDC->LineTo(x + 7, y + 5);
  pDC->LineTo(x + 4, y + 5);
  pDC->LineTo(x + 4, y + 1);
  pDC->MoveTo(x + 4, y + 4);  // the head's thick lower edge
  pDC->LineTo(x + 7, y + 4);
  pDC->MoveTo(x + 3, y);      // the collar
  pDC->LineTo(x + 3, y + 7);
  pDC->MoveTo(x, y + 3);      // the needle
  pDC->LineTo(x + 3, y + 3);
  pDC->SelectObject(old);
}
