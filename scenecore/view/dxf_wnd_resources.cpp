// The DXF window's resources: toolbars 136 and 1006 with 16 x 16 button pictures drawn here at start-up
// into XPM pictures, and the strings of its own commands.

#include <string>
#include <vector>

#include "platform/ui/pixel_picture.h"
#include "platform/ui/resources.h"
#include "scenecore/view/camera.h"
#include "scenecore/view/dxf_wnd_gl.h"

namespace {

constexpr int kButton = 16;

using platform::ui::PixelPicture;

/// The toolbars' palette: ' ' transparent, black, blue, red, green and yellow.
const std::vector<std::string> kPalette = {"  c None",    "k c #202020", "b c #1E5AC8",
                                           "r c #C82828", "g c #28A03C", "y c #D2A01E"};

/// An empty button picture. Its lines step in whole pixels truncated toward their start, which gives the
/// slanted strokes of these pictures their shape.
PixelPicture NewPicture() { return PixelPicture(kButton, kButton, platform::ui::LineSteps::kTruncated); }

/// A cube with the face of a standard view marked.
PixelPicture Cube(int position) {
  PixelPicture p = NewPicture();
  p.Box(2, 5, 10, 13, 'k');
  p.Line(2, 5, 5, 2, 'k'), p.Line(10, 5, 13, 2, 'k'), p.Line(10, 13, 13, 10, 'k');
  p.Line(5, 2, 13, 2, 'k'), p.Line(13, 2, 13, 10, 'k');
  switch (position) {
    case CAMERA_FRONT: p.Fill(3, 6, 9, 12, 'b'); break;
    case CAMERA_BACK: p.Fill(6, 3, 12, 4, 'r'), p.Line(12, 5, 12, 9, 'r'); break;
    case CAMERA_TOP: p.Fill(5, 3, 12, 4, 'b'); break;
    case CAMERA_BOTTOM: p.Line(3, 14, 10, 14, 'r'), p.Line(3, 15, 11, 15, 'r'); break;
    case CAMERA_LEFT: p.Line(1, 6, 1, 12, 'r'), p.Line(0, 6, 0, 12, 'r'); break;
    case CAMERA_RIGHT: p.Line(11, 5, 11, 11, 'b'), p.Line(12, 4, 12, 10, 'b'); break;
    case CAMERA_ISO_FRONT: p.Line(0, 15, 7, 8, 'g'), p.Dot(7, 8, 'r'); break;
    case CAMERA_ISO_BACK: p.Line(15, 0, 9, 6, 'g'), p.Dot(9, 6, 'r'); break;
    default: break;
  }
  return p;
}

PixelPicture ButtonPicture(UINT id) {
  PixelPicture p = NewPicture();
  switch (id) {
    case ID_DXFWND_PERSPECTPROJ:
      p.Line(1, 2, 14, 5, 'k'), p.Line(1, 13, 14, 10, 'k'), p.Line(1, 2, 1, 13, 'k'), p.Line(14, 5, 14, 10, 'k');
      break;
    case ID_DXFWND_PARALLPROJ: p.Box(1, 5, 9, 13, 'k'), p.Box(6, 2, 14, 10, 'b'); break;
    case ID_DXFWND_TOPVIEW: return Cube(CAMERA_TOP);
    case ID_DXFWND_BOTTOMVIEW: return Cube(CAMERA_BOTTOM);
    case ID_DXFWND_LEFTVIEW: return Cube(CAMERA_LEFT);
    case ID_DXFWND_RIGHTVIEW: return Cube(CAMERA_RIGHT);
    case ID_DXFWND_FRONTVIEW: return Cube(CAMERA_FRONT);
    case ID_DXFWND_BACKVIEW: return Cube(CAMERA_BACK);
    case ID_DXFWND_ISOFRONTVIEW: return Cube(CAMERA_ISO_FRONT);
    case ID_DXFWND_ISOBACKVIEW: return Cube(CAMERA_ISO_BACK);
    case ID_DXFWND_ZOOMALL:
      p.Fill(5, 5, 10, 10, 'b');
      p.Line(0, 0, 3, 0, 'k'), p.Line(0, 0, 0, 3, 'k'), p.Line(15, 0, 12, 0, 'k'), p.Line(15, 0, 15, 3, 'k');
      p.Line(0, 15, 3, 15, 'k'), p.Line(0, 15, 0, 12, 'k'), p.Line(15, 15, 12, 15, 'k'), p.Line(15, 15, 15, 12, 'k');
      break;
    case ID_DXFWND_ZOOMRECT:
      for (int i = 1; i <= 14; i += 2) p.Dot(i, 2, 'k'), p.Dot(i, 13, 'k'), p.Dot(1, i, 'k'), p.Dot(14, i, 'k');
      p.Fill(5, 6, 10, 9, 'b');
      break;
    case ID_DXFWND_SHOWLEGEND:
      p.Fill(2, 1, 6, 4, 'r'), p.Fill(2, 6, 6, 9, 'y'), p.Fill(2, 11, 6, 14, 'b');
      p.Line(8, 2, 13, 2, 'k'), p.Line(8, 7, 13, 7, 'k'), p.Line(8, 12, 13, 12, 'k');
      break;
    case ID_DXFWND_OPTION:
      p.Box(1, 1, 14, 14, 'k'), p.Line(3, 4, 12, 4, 'k'), p.Line(3, 8, 12, 8, 'k'), p.Line(3, 12, 12, 12, 'k');
      p.Fill(8, 3, 9, 5, 'r'), p.Fill(4, 7, 5, 9, 'r'), p.Fill(10, 11, 11, 13, 'r');
      break;
    case ID_DXFWND_SAVEDXF:
      p.Box(1, 1, 14, 14, 'k'), p.Fill(4, 1, 11, 5, 'y'), p.Fill(3, 9, 12, 14, 'b'), p.Fill(9, 2, 10, 4, 'k');
      break;
    case ID_DXFWND_SELECT:
      p.Line(3, 1, 3, 13, 'k'), p.Line(3, 1, 12, 10, 'k'), p.Line(12, 10, 7, 10, 'k'), p.Line(7, 10, 10, 15, 'k');
      p.Line(3, 13, 6, 11, 'k'), p.Box(10, 1, 14, 5, 'r');
      break;
    default: p.Box(1, 1, 14, 14, 'y'); break;
  }
  return p;
}

/// The buttons' pictures side by side as one XPM (separators take none). The toolbar resource keeps the
/// pointers, so the strip lives as long as the library.
platform::ui::XpmStrip ToolBarPicture(const std::vector<UINT>& ids) {
  std::vector<PixelPicture> pictures;
  for (UINT id : ids)
    if (id != ID_SEPARATOR) pictures.push_back(ButtonPicture(id));
  return platform::ui::XpmStrip(kPalette, pictures);
}

const std::vector<UINT>& FullBarButtons() {
  static const std::vector<UINT> ids = {
      ID_DXFWND_PERSPECTPROJ, ID_DXFWND_PARALLPROJ, ID_SEPARATOR,         ID_DXFWND_TOPVIEW,
      ID_DXFWND_BOTTOMVIEW,   ID_DXFWND_LEFTVIEW,   ID_DXFWND_RIGHTVIEW,  ID_DXFWND_FRONTVIEW,
      ID_DXFWND_BACKVIEW,     ID_DXFWND_ISOFRONTVIEW, ID_DXFWND_ISOBACKVIEW, ID_SEPARATOR,
      ID_DXFWND_ZOOMALL,      ID_DXFWND_ZOOMRECT,   ID_SEPARATOR,         ID_DXFWND_SHOWLEGEND,
      ID_DXFWND_OPTION,       ID_DXFWND_SAVEDXF,    ID_DXFWND_SELECT};
  return ids;
}

/// The short bar: the full bar's first fourteen entries (up to the zoom window).
const std::vector<UINT>& ShortBarButtons() {
  static const std::vector<UINT> ids(FullBarButtons().begin(), FullBarButtons().begin() + 14);
  return ids;
}

struct Registration {
  Registration() {
    using namespace platform::ui;
    static const XpmStrip full = ToolBarPicture(FullBarButtons());
    static const XpmStrip shortBar = ToolBarPicture(ShortBarButtons());
    RegisterToolBar(IDR_DXFWND_TOOLBAR, ToolBarTemplate{kButton, kButton, FullBarButtons(), full.Xpm()});
    RegisterToolBar(IDR_DXFWND_SHORTBAR, ToolBarTemplate{kButton, kButton, ShortBarButtons(), shortBar.Xpm()});
    RegisterStrings({{ID_DXFWND_OPTION, "参数设置\n参数设置"},
                     {ID_DXFWND_SELECT, "允许鼠标右击拾取图元\n允许鼠标右击拾取图元"}});
  }
};
const Registration g_registration;

}  // namespace
