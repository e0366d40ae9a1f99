#pragma once
// Mouse cursors and icons. A cursor handle stays valid until DestroyCursor; stock cursors (IDC_ARROW...) and
// registered resource cursors are shared and never destroyed.
//
// ::SetCursor shows a cursor at once over the window that has the mouse (or the capture); while a window
// handles WM_SETCURSOR, it sets that window's cursor, as an OnSetCursor handler expects.

#include <cstdint>

#include "platform/core/win_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

/// A stock cursor (hInstance null and an IDC_xxx name) or a cursor registered with
/// platform::ui::RegisterCursor (MAKEINTRESOURCE(id), any instance). \return null when there is none.
PLATFORM_UI_API HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
/// An icon registered with platform::ui::RegisterIcon, or null.
PLATFORM_UI_API HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
/// Shows hCursor (null hides the pointer over the window). \return the cursor shown before.
PLATFORM_UI_API HCURSOR SetCursor(HCURSOR hCursor);
PLATFORM_UI_API HCURSOR GetCursor();
PLATFORM_UI_API BOOL DestroyCursor(HCURSOR hCursor);
PLATFORM_UI_API BOOL DestroyIcon(HICON hIcon);

namespace platform::ui {

/// A cursor made from 0x00RRGGBB pixels, row by row from the top: pixels equal to `transparent` are
/// transparent, the others are shown in their colour; the hot spot is (hotX, hotY). This stands in for
/// CreateIconIndirect with a mask and a colour bitmap. \return null for an empty picture.
PLATFORM_UI_API HCURSOR CreateCursorFromPixels(int width, int height, const uint32_t* pixels,
                                               uint32_t transparent, int hotX, int hotY);

/// While it lives the busy cursor shows over every window (CWaitCursor).
class PLATFORM_UI_API WaitCursorScope {
 public:
  WaitCursorScope();
  ~WaitCursorScope();
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

}  // namespace platform::ui

/// MFC's wait cursor: the busy cursor for the life of the object.
class PLATFORM_UI_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};
