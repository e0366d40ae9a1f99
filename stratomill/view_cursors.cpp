#include "stratomill/view_cursors.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/pixel_picture.h"
#include "platform/ui/resources.h"
#include "scenecore/view/opengl_view.h"

namespace {

using platform::ui::PixelPicture;
using platform::ui::XpmStrip;

/// Black strokes with a white rim, so the cursors show on dark and light scenes alike. Built on each call:
/// the registration runs while the library loads, before this file's statics may be constructed.
std::vector<std::string> Palette() { return {"  c None", "k c #000000", "w c #FFFFFF"}; }
constexpr int kSide = 32;
constexpr int kCentre = 15;

/// Draws `shape` (which strokes with the character and offset it is given) in white around every pixel,
/// then in black on top.
XpmStrip Outlined(const std::function<void(PixelPicture&, char, int, int)>& shape) {
  PixelPicture p(kSide, kSide);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) shape(p, 'w', dx, dy);
  shape(p, 'k', 0, 0);
  return XpmStrip(Palette(), {p});
}

/// Pan: a cross of four arrows.
XpmStrip PanCursor() {
  return Outlined([](PixelPicture& p, char c, int dx, int dy) {
    const int x = kCentre + dx, y = kCentre + dy;
    p.Arrow(x, y, x, y - 12, c);
    p.Arrow(x, y, x, y + 12, c);
    p.Arrow(x, y, x - 12, y, c);
    p.Arrow(x, y, x + 12, y, c);
  });
}

/// Orbit: a circle broken at two points with an arrow head at each break.
XpmStrip OrbitCursor() {
  return Outlined([](PixelPicture& p, char c, int dx, int dy) {
    const int x = kCentre + dx, y = kCentre + dy;
    p.Ellipse(x, y, 10, 10, c, 20, 160, 2);
    p.Ellipse(x, y, 10, 10, c, 200, 340, 2);
    p.Arrow(x - 10, y - 4, x - 9, y - 3, c);  // the upper arc's end, pointing down the left side
    p.Arrow(x + 10, y + 4, x + 9, y + 3, c);  // the lower arc's end, pointing up the right side
    p.Dot(x, y, c);
  });
}

/// Zoom: a magnifying glass with a plus and a minus above and below its handle's line.
XpmStrip ZoomCursor() {
  return Outlined([](PixelPicture& p, char c, int dx, int dy) {
    const int x = 11 + dx, y = 11 + dy;
    p.Ellipse(x, y, 8, 8, c, 0, 360, 3);
    p.Line(x + 6, y + 6, x + 15, y + 15, c);
    p.Line(x + 7, y + 6, x + 16, y + 15, c);
    p.Line(x - 4, y, x + 4, y, c);  // plus
    p.Line(x, y - 4, x, y + 4, c);
    p.Line(x + 13, y + 3, x + 19, y + 3, c);  // minus, beside the handle
  });
}

/// Zoom window: cross hairs with a dashed rectangle below right of the hot spot.
XpmStrip ZoomWindowCursor() {
  return Outlined([](PixelPicture& p, char c, int dx, int dy) {
    const int x = kCentre + dx, y = kCentre + dy;
    p.Line(x - 8, y, x - 2, y, c);
    p.Line(x + 2, y, x + 8, y, c);
    p.Line(x, y - 8, x, y - 2, c);
    p.Line(x, y + 2, x, y + 8, c);
    for (int i = 0; i <= 12; i += 3) {
      p.Line(x + 4 + i, y + 4, x + 5 + i, y + 4, c);
      p.Line(x + 4 + i, y + 14, x + 5 + i, y + 14, c);
    }
    for (int i = 0; i <= 9; i += 3) {
      p.Line(x + 4, y + 4 + i, x + 4, y + 5 + i, c);
      p.Line(x + 16, y + 4 + i, x + 16, y + 5 + i, c);
    }
  });
}

}  // namespace

void RegisterViewCursors() {
  static const XpmStrip pan = PanCursor();
  static const XpmStrip orbit = OrbitCursor();
  static const XpmStrip zoom = ZoomCursor();
  static const XpmStrip zoomWindow = ZoomWindowCursor();
  platform::ui::RegisterCursor(IDC_KVVIEW_PAN, pan.Xpm(), kCentre, kCentre);
  platform::ui::RegisterCursor(IDC_KVVIEW_ORBIT, orbit.Xpm(), kCentre, kCentre);
  platform::ui::RegisterCursor(IDC_KVVIEW_ZOOM, zoom.Xpm(), 11, 11);
  platform::ui::RegisterCursor(IDC_KVVIEW_ZOOMWINDOW, zoomWindow.Xpm(), kCentre, kCentre);
}
