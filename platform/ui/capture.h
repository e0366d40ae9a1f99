#pragma once
// Captures of a window's client area. A window's picture is what was drawn through its device contexts (the
// surface of dc.h); a window whose client area is a GL surface first paints itself synchronously and the
// GL back buffer is read before its SwapBuffers, so the capture holds the rendered scene. The picture can
// be written with platform/core/bmp_file.h (24-bit BMP) or platform/core/jpeg_writer.h.

#include "platform/core/rgb_image.h"
#include "platform/ui/platform_ui_export.h"

class CWnd;

namespace platform::ui {

/// The client area of pWnd (its whole client size). \return false without a window or for an empty client
/// area (picture then empty).
PLATFORM_UI_API bool CaptureClientArea(CWnd* pWnd, platform::RgbImage& picture);

}  // namespace platform::ui
