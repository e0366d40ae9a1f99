#pragma once
// COffscreenDC: a memory context over the target context's clip box that takes the target's coordinates;
// what is drawn on it reaches the target in one copy when the object goes, so painting does not flicker.
// Over a printing context it draws on the target directly.

#include "draftkit/draftkit_export.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"

class DRAFTKIT_API COffscreenDC : public CDC {
 public:
  explicit COffscreenDC(CDC* pDC);
  /// Copies the picture to the target (off screen), or lets the shared printing context go.
  ~COffscreenDC() override;
  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  const CRect& GetRect() const { return m_rect; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap;
  CDC* m_pDC;
  CRect m_rect;
  BOOL m_bMemDC;
};
