/*
 * Copies a window's drawing surface into the caller's picture, which is emptied first so that a
 * failed capture leaves no old pixels.
 */
#include "platform/ui/capture.h"

#include "platform/ui/gdi_state.h"
#include "platform/ui/wnd.h"

namespace platform::ui {

bool CaptureClientArea(CWnd* pWnd, platform::RgbImage& picture) {
  picture.Clear();
  HDC h = detail::WindowDC(pWnd);
  detail::DcState* st = detail::StateOf(h);
  if (st == nullptr) return false;
  detail::SyncSurface(*st);
  detail::RefreshSource(*st);
  picture = st->surface;
  return !picture.IsEmpty();
}

}  // namespace platform::ui
