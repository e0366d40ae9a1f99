#pragma once
// CKvMemDC: an off-screen drawing context for flicker-free painting. Drawing goes into a bitmap covering the
// target context's clip box, in the target's coordinates, and the bitmap is copied onto the target when the
// object goes. On a printing context it draws straight onto the target.

#include "platform/core/win_types.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "scenecore/scenecore_export.h"

class SCENECORE_API CKvMemDC : public CDC {
 public:
  explicit CKvMemDC(CDC* pDC);
  /// Copies the picture onto the target (in memory mode) and lets go of the borrowed handles (printing).
  ~CKvMemDC() override;
  CKvMemDC(const CKvMemDC&) = delete;
  CKvMemDC& operator=(const CKvMemDC&) = delete;

  CKvMemDC* operator->() { return this; }
  operator CKvMemDC*() { return this; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CDC* m_pDC = nullptr;
  CRect m_rect;
  BOOL m_bMemDC = FALSE;
};
