#pragma once
// What the display shows of a GL window: its client area read back from the X server (the pixels a user
// sees, not the GL buffers), and the box of the pixels that differ from the background. Tests that include
// this link the toolkit (platform_ui_wx) and X11.

#include <wx/glcanvas.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ui/wnd.h"
#include "platform/ui/wx_bridge.h"
#include "platform/ui/win_app.h"

// The X headers come last: their macros (None, Bool, Status...) must not meet the layer's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screentest {

/// An RGB picture, rows from the top, pixels as 0xRRGGBB.
struct Screen {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

/// The pixels the X server shows of the GL surface of `window` (its whole client area), read once the
/// server has done everything asked of it. \return false when the window has no GL surface on screen
inline bool ReadScreen(CWnd* window, Screen& out) {
  out = Screen();
  auto* canvas = dynamic_cast<wxGLCanvas*>(platform::ui::GetInputWindow(window));
  Display* dpy = wxGetX11Display();
  if (canvas == nullptr || dpy == nullptr || canvas->GetXWindow() == 0) return false;
  XSync(dpy, False);
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(dpy, canvas->GetXWindow(), &root, &x, &y, &width, &height, &border, &depth)) return false;
  XImage* image = XGetImage(dpy, canvas->GetXWindow(), 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (unsigned row = 0; row < height; ++row)
    for (unsigned col = 0; col < width; ++col)
      out.pixels[static_cast<size_t>(row) * width + col] = static_cast<uint32_t>(XGetPixel(image, col, row) & 0xFFFFFF);
  XDestroyImage(image);
  return true;
}

/// A box of pixels, inclusive bounds; empty (x0 > x1) when it holds none.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  long count = 0;  ///< pixels counted into it
  bool Empty() const { return x0 > x1; }
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  Box Grown(int by) const {
    Box b = *this;
    if (!Empty()) b.x0 -= by, b.y0 -= by, b.x1 += by, b.y1 += by;
    return b;
  }
};

/// The box of the pixels of `picture` that differ from `background`, leaving out those inside `ignore`.
inline Box DrawnBox(const Screen& picture, uint32_t background, const Box& ignore = Box()) {
  Box box;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == background || ignore.Holds(x, y)) continue;
      box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
      ++box.count;
    }
  return box;
}

}  // namespace screentest
